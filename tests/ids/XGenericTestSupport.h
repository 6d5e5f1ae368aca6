#pragma once
// Helpers of the generic identity and protocol tests: elements parsed through the system's one
// XML reader, byte lists, and a comma-decimal locale for the process while a test runs.

#include <juce_core/juce_core.h>
#include <clocale>
#include <cstdlib>
#include <locale>
#include <vector>
#include "core/XXMLUtility.h"
#include "tests/ids/XParameterIDTestSupport.h"

// The test protocol of the generic service and proxy tests. Binary frames 02 ... 0d. Messages: 1 Start (S, sequence number), 2 Hello (H, sequence number),
// 3 Set (W, key, value, sequence number), 4 Get (R, key), 5 Level (L, key, value: received),
// 6 Ping (P, dynamic UDP port, 16 bits), 7 Any (any byte where 5 has L: value from that byte).
inline const char* const XGenericTestChannelKey = R"(
<KEY_PARAM_ID ID="0" PARAM_ID_D_TYPE="2" NAME="Channel" DEFAULT="1"></KEY_PARAM_ID>)";

inline const char* const XGenericTestMessages = R"(
<MSG ID="1" NAME="Start" IN_OUT="0">
<FIELD ID="0" WIDTH="1" FIELD_D_TYPE="0" DEFINED_V="02"></FIELD>
<FIELD ID="1" WIDTH="1" FIELD_D_TYPE="0" DEFINED_V="53"></FIELD>
<FIELD ID="2" IS_SEQUENCE_NUMBER="TRUE" WIDTH="1" FIELD_D_TYPE="10"></FIELD>
<FIELD ID="3" WIDTH="1" FIELD_D_TYPE="0" DEFINED_V="0d"></FIELD>
</MSG>
<MSG ID="2" NAME="Hello" IN_OUT="0">
<FIELD ID="0" WIDTH="1" FIELD_D_TYPE="0" DEFINED_V="02"></FIELD>
<FIELD ID="1" WIDTH="1" FIELD_D_TYPE="0" DEFINED_V="48"></FIELD>
<FIELD ID="2" IS_SEQUENCE_NUMBER="TRUE" WIDTH="1" FIELD_D_TYPE="10"></FIELD>
<FIELD ID="3" WIDTH="1" FIELD_D_TYPE="0" DEFINED_V="0d"></FIELD>
</MSG>
<MSG ID="3" NAME="Set" IN_OUT="0">
<FIELD ID="0" WIDTH="1" FIELD_D_TYPE="0" DEFINED_V="02"></FIELD>
<FIELD ID="1" WIDTH="1" FIELD_D_TYPE="0" DEFINED_V="57"></FIELD>
<FIELD ID="2" IS_KEY="TRUE" PARAM_NUM="0" WIDTH="1" FIELD_D_TYPE="10"></FIELD>
<FIELD ID="3" IS_VALUE="TRUE" WIDTH="1" FIELD_D_TYPE="10"></FIELD>
<FIELD ID="4" IS_SEQUENCE_NUMBER="TRUE" WIDTH="1" FIELD_D_TYPE="10"></FIELD>
<FIELD ID="5" WIDTH="1" FIELD_D_TYPE="0" DEFINED_V="0d"></FIELD>
</MSG>
<MSG ID="4" NAME="Get" IN_OUT="0">
<FIELD ID="0" WIDTH="1" FIELD_D_TYPE="0" DEFINED_V="02"></FIELD>
<FIELD ID="1" WIDTH="1" FIELD_D_TYPE="0" DEFINED_V="52"></FIELD>
<FIELD ID="2" IS_KEY="TRUE" PARAM_NUM="0" WIDTH="1" FIELD_D_TYPE="10"></FIELD>
<FIELD ID="3" WIDTH="1" FIELD_D_TYPE="0" DEFINED_V="0d"></FIELD>
</MSG>
<MSG ID="5" NAME="Level" IN_OUT="1">
<FIELD ID="0" WIDTH="1" FIELD_D_TYPE="0" VALIDATE="TRUE" DEFINED_V="02"></FIELD>
<FIELD ID="1" WIDTH="1" FIELD_D_TYPE="0" VALIDATE="TRUE" DEFINED_V="4c"></FIELD>
<FIELD ID="2" WIDTH="1" FIELD_D_TYPE="10"></FIELD>
<FIELD ID="3" WIDTH="1" FIELD_D_TYPE="10"></FIELD>
<FIELD ID="4" WIDTH="1" FIELD_D_TYPE="0" VALIDATE="TRUE" DEFINED_V="0d"></FIELD>
<PROCESS_PROXY ID="0" KEY_FIELDS="2" VALUE_FIELD="3" CREATE_PROXY_IF_NEEDED="TRUE"></PROCESS_PROXY>
</MSG>
<MSG ID="6" NAME="Ping" IN_OUT="0">
<FIELD ID="0" WIDTH="1" FIELD_D_TYPE="0" DEFINED_V="02"></FIELD>
<FIELD ID="1" WIDTH="1" FIELD_D_TYPE="0" DEFINED_V="50"></FIELD>
<FIELD ID="2" IS_DYNAMIC_UDP_PORT="TRUE" WIDTH="2" FIELD_D_TYPE="11"></FIELD>
<FIELD ID="3" WIDTH="1" FIELD_D_TYPE="0" DEFINED_V="0d"></FIELD>
</MSG>
<MSG ID="7" NAME="Any" IN_OUT="1">
<FIELD ID="0" WIDTH="1" FIELD_D_TYPE="0" VALIDATE="TRUE" DEFINED_V="02"></FIELD>
<FIELD ID="1" WIDTH="1" FIELD_D_TYPE="10"></FIELD>
<FIELD ID="2" WIDTH="1" FIELD_D_TYPE="10"></FIELD>
<FIELD ID="3" WIDTH="1" FIELD_D_TYPE="10"></FIELD>
<FIELD ID="4" WIDTH="1" FIELD_D_TYPE="0" VALIDATE="TRUE" DEFINED_V="0d"></FIELD>
<PROCESS_PROXY ID="0" KEY_FIELDS="2" VALUE_FIELD="1"></PROCESS_PROXY>
</MSG>
)";

/** An element parsed from its text by XXMLUtility::XparseXML (null when it does not parse). */
inline std::unique_ptr<juce::XmlElement> XparseGeneric(const juce::String& text)
{
    return XXMLUtility::XparseXML(text.toRawUTF8(), text.getNumBytesAsUTF8(), "test element");
}

/** The bytes at data as a list, for comparisons. */
inline std::vector<int> XbyteList(const void* data, size_t size)
{
    std::vector<int> bytes;
    for (size_t i = 0; i < size; ++i)
        bytes.push_back(static_cast<const unsigned char*>(data)[i]);
    return bytes;
}

/** Switches the process to a locale whose decimal separator is a comma: the C library's numeric
    category (an installed locale, else one built with localedef into a temporary folder) and the
    global C++ locale (a comma numpunct). Restores "C" and the classic locale when it goes. */
class XCommaDecimalLocale
{
public:
    XCommaDecimalLocale()
    {
        struct Comma : std::numpunct<char>
        {
            char do_decimal_point() const override { return ','; }
            char do_thousands_sep() const override { return '.'; }
            std::string do_grouping() const override { return "\3"; }
        };
        std::locale::global(std::locale(std::locale::classic(), new Comma));
        cLibrary = xselectInstalled() || xbuildOwn();
    }

    ~XCommaDecimalLocale()
    {
        std::setlocale(LC_NUMERIC, "C");
        std::locale::global(std::locale::classic());
        if (hadLocPath)
            setenv("LOCPATH", oldLocPath.toRawUTF8(), 1);
        else
            unsetenv("LOCPATH");
        if (folder.exists())
            folder.deleteRecursively();
    }

    /** True when the C library itself formats and reads numbers with a comma now. */
    bool coversCLibrary() const { return cLibrary; }

private:
    static bool xisComma() { return std::localeconv()->decimal_point[0] == ','; }

    bool xselectInstalled()
    {
        for (auto* name : { "de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8" })
            if (std::setlocale(LC_NUMERIC, name) != nullptr && xisComma())
                return true;
        std::setlocale(LC_NUMERIC, "C");
        return false;
    }

    bool xbuildOwn()
    {
        const juce::File localedef("/usr/bin/localedef");
        if (!localedef.existsAsFile())
            return false;
        folder = juce::File::createTempFile("dozad-locale");
        folder.createDirectory();
        const juce::File source = folder.getChildFile("comma.src");
        source.replaceWithText("LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\nLC_NUMERIC\ndecimal_point \",\"\n"
                               "thousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n");
        juce::ChildProcess process;
        juce::StringArray command { localedef.getFullPathName(), "-c", "-i", source.getFullPathName(), "-f", "UTF-8",
                                    folder.getChildFile("xx_XX.UTF-8").getFullPathName() };
        if (!process.start(command, 0) || !process.waitForProcessToFinish(120000))
            return false;
        const char* old = std::getenv("LOCPATH");
        hadLocPath = old != nullptr;
        if (hadLocPath)
            oldLocPath = old;
        setenv("LOCPATH", folder.getFullPathName().toRawUTF8(), 1);
        return std::setlocale(LC_NUMERIC, "xx_XX.UTF-8") != nullptr && xisComma();
    }

    bool cLibrary = false;
    juce::File folder;
    bool hadLocPath = false;
    juce::String oldLocPath;
};
