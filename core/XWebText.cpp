/*
 * Prepares the texts, names and files of a web site. Each text helper fits one destination (script
 * string, HTML, URL or file name), and the escapes are not interchangeable. A writer opens a file
 * with XopenReplacedFile, sends its text through Xwrite and ends with the replacement's Xcommit;
 * destroying the replacement without that leaves the old file in place. Brand, application name
 * and folder are read afresh from XOem and XSystemSetting on each call.
 */
#include "core/XWebText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/XOem.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"

juce::String XWebText::XescapeScriptText(const juce::String& text)
{
    // This test must name every character the switch below escapes: one missing here would pass
    // unescaped in a text holding none of the others.
    if (!text.containsAnyOf("\\\"'<\n\r") && !text.containsChar((juce::juce_wchar) 0x2028)
        && !text.containsChar((juce::juce_wchar) 0x2029))
        return text;
    juce::String escaped;
    escaped.preallocateBytes(text.getNumBytesAsUTF8() + 16);
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const juce::juce_wchar c = *p;
        switch (c)
        {
            case '\\': escaped << "\\\\"; break;
            case '"': escaped << "\\\""; break;
            case '\'': escaped << "\\'"; break;
            case '<': escaped << "\\x3C"; break;
            case '\n': escaped << "\\n"; break;
            case '\r': escaped << "\\r"; break;
            case 0x2028: escaped << "\\u2028"; break;
            case 0x2029: escaped << "\\u2029"; break;
            default: escaped << juce::String::charToString(c); break;
        }
    }
    return escaped;
}

juce::String XWebText::XescapeHTMLText(const juce::String& text)
{
    if (!text.containsAnyOf("&<>\"'"))
        return text;
    // The ampersand goes first; replaced later, it would escape the references just made, turning
    // "<" into "&amp;lt;".
    return text.replace("&", "&amp;")
        .replace("<", "&lt;")
        .replace(">", "&gt;")
        .replace("\"", "&quot;")
        .replace("'", "&#39;");
}

juce::String XWebText::XpageFileName(const juce::String& pageName)
{
    // One character for one: "Hall 1/2" becomes "Hall_1_2".
    return pageName.replaceCharacter(' ', '_').replaceCharacter('/', '_').replaceCharacter('\\', '_');
}

juce::String XWebText::XurlEncoded(const juce::String& text)
{
    static const char* const hex = "0123456789ABCDEF";
    juce::String encoded;
    for (auto p = text.toRawUTF8(); *p != 0; ++p)
    {
        // Unsigned, so that a byte above 0x7F gives table indexes from 0 to 15: "é" is C3 A9 and
        // becomes "%C3%A9".
        const auto c = (unsigned char) *p;
        if (juce::CharacterFunctions::isLetterOrDigit((char) c) && c < 0x80)
            encoded << (char) c;
        else if (c == '-' || c == '.' || c == '_' || c == '~')
            encoded << (char) c;
        else
            encoded << '%' << hex[c >> 4] << hex[c & 15];
    }
    return encoded;
}

juce::File XWebText::XfileInFolder(const juce::File& folder, const juce::String& name)
{
    // The toolkit reads a child name beginning with "~" as a home folder; a joined full path is
    // taken as it stands.
    return juce::File(folder.getFullPathName() + "/" + name);
}

std::unique_ptr<XSafeReplacement> XWebText::XopenReplacedFile(const juce::File& file, bool ownerOnly)
{
    // A folder under the name is left alone (the move would not replace it).
    struct stat info {};
    // lstat does not follow a link, so a link to a folder passes this test and is itself replaced.
    if (::lstat(file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR(info.st_mode))
        return nullptr;
    auto replacement = std::make_unique<XSafeReplacement>(file, ownerOnly);
    if (!replacement->XisOpen())
        return nullptr;
    return replacement;
}

void XWebText::Xwrite(juce::OutputStream* stream, const juce::String& text)
{
    if (stream != nullptr)
        stream->write(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::String XWebText::XdeviceIDText(juce::uint64 id)
{
    // Padded with zeros, never cut: 0x1A2B gives "000000001A2B", and an ID above 48 bits takes up
    // to 16 digits.
    return juce::String::formatted("%012llX", (unsigned long long) id);
}

juce::String XWebText::XbrandName()
{
    return XOem::C_oemName[XOem::C_CurrentOEM != 0 ? XOem::C_buildOEM : 0];
}

juce::String XWebText::XapplicationName()
{
    // Loads the settings on first use, so this may be called before anything else has touched
    // them.
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    return XSystemSetting::C_Singleton.applicationName;
}

const char* const XWebText::C_webFolderName = "web";

juce::File XWebText::XwebFolder()
{
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    return juce::File(XSystemSetting::C_Singleton.applicationFolder).getChildFile(C_webFolderName);
}
