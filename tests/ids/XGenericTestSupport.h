#pragma once
// Helpers of the generic identity and protocol tests: elements parsed through the system's one
// XML reader, byte lists, and a comma-decimal locale for the process while a test runs.

#include <juce_core/juce_core.h>
#include <clocale>
#include <cstdlib>
#include <locale>
#include <vector>
#include "XXMLUtility.h"
#include "XParameterIDTestSupport.h"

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
