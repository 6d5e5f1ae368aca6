#include "XXMLUtility.h"

#include "XLogger.h"

#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

const juce::String XXMLUtility::C_sspace = " ";
const juce::String XXMLUtility::C_strue = "TRUE";
const juce::String XXMLUtility::C_sfalse = "FALSE";
const juce::String XXMLUtility::C_sequal = "=";
const juce::String XXMLUtility::C_snewline = "\n";
const juce::String XXMLUtility::C_squot = "\"";
const juce::String XXMLUtility::C_slt = "<";
const juce::String XXMLUtility::C_sgt = ">";
const juce::String XXMLUtility::C_scloselt = "</";
const juce::String XXMLUtility::C_quot = "\"";
const juce::String XXMLUtility::C_amp = "&";
const juce::String XXMLUtility::C_apos = "'";
const juce::String XXMLUtility::C_lt = "<";
const juce::String XXMLUtility::C_gt = ">";
const juce::String XXMLUtility::C_XMLquot = "&quot;";
const juce::String XXMLUtility::C_XMLamp = "&amp;";
const juce::String XXMLUtility::C_XMLapos = "&apos;";
const juce::String XXMLUtility::C_XMLlt = "&lt;";
const juce::String XXMLUtility::C_XMLgt = "&gt;";
const char* const XXMLUtility::C_consoleApp = "KaltorConsole";
const char* const XXMLUtility::C_brvConsoleApp = "BrvConsole";
const char* const XXMLUtility::C_appVersion = "4.11.1";

bool XXMLUtility::XappendText(juce::FileOutputStream* stream, juce::String text)
{
    if (stream == nullptr)
        return false;
    const char* utf8 = text.toRawUTF8();
    return stream->write(utf8, strlen(utf8));
}

bool XXMLUtility::XwriteXMLHeader(juce::FileOutputStream* stream, DormekXMLType type)
{
    const juce::String pieces[] = {
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n",
        "<DORMEK>\n",
        "  <DORMEK_HEADER",
        " XML_TYPE=\"" + juce::String((int) type) + "\"",
        " XML_CONSOLE_APP=\"" + juce::String(C_consoleApp) + "\"",
        " XML_APP_VERSION=\"" + juce::String(C_appVersion) + "\"",
        " XML_OEM_ID=\"" + juce::String((int) XOem::C_CurrentOEM) + "\"",
        "></DORMEK_HEADER>",
    };
    for (const auto& piece : pieces)
        if (!XappendText(stream, piece))
            return false;
    return true;
}

bool XXMLUtility::XwriteXMLFooter(juce::FileOutputStream* stream)
{
    return XappendText(stream, "</DORMEK>");
}

juce::String XXMLUtility::XconvertTextForXML(const juce::String& text)
{
    return text.replace(C_amp, C_XMLamp)
        .replace(C_quot, C_XMLquot)
        .replace(C_apos, C_XMLapos)
        .replace(C_lt, C_XMLlt)
        .replace(C_gt, C_XMLgt);
}

namespace
{
std::unique_ptr<juce::XmlElement> refuseDocument(const juce::String& operation, const juce::String& reason,
                                                 juce::String* error)
{
    if (error != nullptr)
        *error = reason;
    else
        XLogger::Xlog(XLOG_ERROR, "XXMLUtility::" + operation + ": " + reason);
    return nullptr;
}
}

std::unique_ptr<juce::XmlElement> XXMLUtility::XparseXML(const void* data, size_t size, const juce::String& source,
                                                         juce::String* error)
{
    if (data == nullptr || size == 0 || size > (size_t) std::numeric_limits<int>::max())
        return refuseDocument("XparseXML", "No document in " + source, error);
    juce::XmlDocument document(juce::String::fromUTF8(static_cast<const char*>(data), (int) size));
    std::unique_ptr<juce::XmlElement> root(document.getDocumentElement());
    if (root == nullptr)
        return refuseDocument("XparseXML", "Cannot parse " + source + ": " + document.getLastParseError(), error);
    return root;
}

std::unique_ptr<juce::XmlElement> XXMLUtility::XparseXMLFile(const juce::File& file, juce::String* error)
{
    juce::MemoryBlock bytes;
    if (!file.existsAsFile() || !file.loadFileAsData(bytes))
        return refuseDocument("XparseXMLFile", "Cannot read " + file.getFullPathName(), error);
    return XparseXML(bytes.getData(), bytes.getSize(), file.getFullPathName(), error);
}

int XXMLUtility::XatoiText(const juce::String& text)
{
    return std::atoi(text.toRawUTF8());
}

int XXMLUtility::XretrieverDormekXMLType(juce::File& file, juce::String& consoleApp, juce::String& appVersion,
                                         DormekOemID& oemID)
{
    if (file.getFullPathName().isEmpty() || !file.exists() || file.isDirectory())
        return DORMEK_XML_INVALID;

    juce::String notADocument; // telling a file's type is no failure
    std::unique_ptr<juce::XmlElement> root = XparseXMLFile(file, &notADocument);
    if (root == nullptr || !root->getTagName().equalsIgnoreCase("DORMEK"))
        return DORMEK_XML_INVALID;

    const juce::XmlElement* header = nullptr;
    for (auto* child : root->getChildIterator())
        if (child->getTagName().equalsIgnoreCase("DORMEK_HEADER"))
        {
            header = child;
            break;
        }
    if (header == nullptr)
        return DORMEK_XML_INVALID;

    int type = XatoiText(header->getStringAttribute("XML_TYPE"));
    consoleApp = header->getStringAttribute("XML_CONSOLE_APP");
    appVersion = header->getStringAttribute("XML_APP_VERSION");

    const juce::String oemName = header->getStringAttribute("XML_OEM");
    int oem = -1;
    if (oemName.isNotEmpty())
        for (int i = 0; i < XOem::C_oemCount; ++i)
            if (oemName == XOem::C_oemName[i])
            {
                oem = i;
                break;
            }
    if (oem < 0)
        oem = XatoiText(header->getStringAttribute("XML_OEM_ID"));
    oemID = oem;

    if (consoleApp.isNotEmpty() && consoleApp != C_brvConsoleApp && consoleApp != C_consoleApp)
        type = DORMEK_XML_OTHER_APPLICATION;
    return type;
}

bool XXMLUtility::XsafeSave(const juce::File& target, const std::function<bool(juce::FileOutputStream*)>& write,
                            bool ownerOnly)
{
    const juce::File temp = target.getSiblingFile("temp_" + target.getFileName());
    if (temp.existsAsFile())
        temp.deleteFile();
    if (ownerOnly)
    {
        // Created readable by its owner alone from the first moment, never widened and then
        // narrowed; a name that still exists (or a link planted there) is not followed.
        temp.getParentDirectory().createDirectory();
        const int fd = ::open(temp.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              S_IRUSR | S_IWUSR);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    else
    {
        temp.create();
    }
    if (!temp.existsAsFile())
        return false;

    bool ok = false;
    {
        juce::FileOutputStream stream(temp, 32768);
        if (!stream.openedOk())
            return false;
        ok = write(&stream);
        if (ok)
        {
            stream.flush();
            ok = stream.getStatus().wasOk();
        }
    }
    return ok && temp.moveFileTo(target);
}
