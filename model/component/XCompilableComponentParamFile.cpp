// The module parameter file: the current values of one DSP module, written for another design and
// read back into a module of the same definition and shape. Also the import of a module's built-in
// defaults from an embedded resource of the same form.
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <mutex>
#include <set>

#include "core/XLiteral.h"
#include "core/XFileWrite.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "model/component/XCompilableComponent.h"
#include "model/component/XCompileFailure.h"
#include "model/component/XModulePreset.h"
#include "object/XDSPModuleDefinition.h"
#include "object/XParameterDefinition.h"
#include "object/XObjectDefinitionLibrary.h"

namespace
{
const juce::String C_paramElementName("DSP_PARAMETER");
const juce::String C_paramFileName("DSPParameter.xml");

// Entries of the message table.
constexpr int C_wrongFileTypeText = 291;
constexpr int C_notFittingText = 292;

bool xwriteText(juce::FileOutputStream& stream, const juce::String& text)
{
    return stream.write(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::String xattribute(const char* name, const juce::String& value)
{
    return juce::String(" ") + name + "=\"" + value + "\"";
}

/** Puts the complete file in place of target through a safe save of its bytes beside the target,
    whichever file system holds it: the target keeps the mode, owner and group of the file it
    replaces, and stays whole until the new one stands. */
bool xmoveOnto(const juce::File& complete, const juce::File& target)
{
    juce::FileInputStream input(complete);
    return input.openedOk() && XXMLUtility::XsafeSave(target, [&input](juce::FileOutputStream* stream) {
               return stream->writeFromInputStream(input, -1) == input.getTotalLength();
           });
}

/** The export's temporary file, made anew and readable by its owner alone (the values may come
    from an owner-only file); false when it cannot be made. Removed when the export ends, however
    it ends. */
bool xmakeTemporary(const juce::File& temp)
{
    const std::string path = temp.getFullPathName().toStdString();
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
        ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    ::close(fd);
    return temp.existsAsFile();
}

/** Text that is one whole number for the reader (blanks around it allowed), as the integer or the
    double asked for. */
template <typename Number>
bool xreadWhole(const juce::String& text, Number& value)
{
    const std::string bytes = text.trim().toStdString();
    size_t used = 0;
    return !bytes.empty() && XUtility::XreadNumber(bytes.data(), bytes.size(), value, &used) && used == bytes.size();
}

/** One byte of a value's key: a decimal from 0 to 255, or nothing (which the loader reads as 0). */
bool xreadKeyByte(const juce::XmlElement& value, const juce::String& name, unsigned int& byte)
{
    const juce::String text = value.getStringAttribute(name);
    juce::int64 number = 0;
    if (text.isNotEmpty() && (!xreadWhole(text, number) || number < 0 || number > 255))
        return false;
    byte = (unsigned int) number;
    return true;
}

/** Whether the parameter takes the value text of the data type: an integer within its range, a
    flag "0" or "1", a finite number, any text, or hexadecimal pairs. */
bool xacceptsValueText(const XParameterDefinition& parameter, int type, const juce::String& text)
{
    switch (type)
    {
        case X_VALUE_TYPE_INT:
        {
            juce::int64 number = 0;
            const bool ranged = parameter.minimum <= parameter.maximum;
            return xreadWhole(text, number) && (!ranged || (number >= parameter.minimum && number <= parameter.maximum));
        }
        case X_VALUE_TYPE_BOOL:
            return text == "0" || text == "1";
        case X_VALUE_TYPE_DOUBLE:
        {
            double number = 0.0;
            return xreadWhole(text, number) && std::isfinite(number);
        }
        case X_VALUE_TYPE_STRING:
            return true;
        case X_VALUE_TYPE_BINARY:
            return text.length() % 2 == 0 && text.containsOnly("0123456789abcdefABCDEF");
        default:
            return false;
    }
}

/** Why a stored value set does not fit the module, or empty when it fits: no more values than
    the module's current-value set holds, each under a key of that set, of the data type of its
    parameter (or of the value held under that key) and with a value the parameter takes, and
    every key of that set given a value (the set read replaces the module's whole). */
juce::String xmisfitOf(const juce::XmlElement& preset, const XDSPModuleDefinition& dsp, const XModulePreset& current)
{
    std::set<unsigned int> covered;
    int count = 0;
    for (auto* value : preset.getChildIterator())
    {
        if (value->getTagName() != XDormekModuleValue::C_elementName)
            continue; // as the loader passes them by
        if (++count > current.XgetNumValues())
            return "more than the module's " + juce::String(current.XgetNumValues()) + " values";
        // The key's attributes as the loader reads them: the long names when the value names its
        // module definition.
        using Names = XDSPParameterDescription;
        const bool longForm = value->getStringAttribute(XDSPModuleDescription::C_longModuleNameTag).isNotEmpty();
        unsigned int bytes[4] = {};
        const juce::String* names[4] = { longForm ? &Names::C_longModTypeTag : &Names::C_modTypeTag,
                                         longForm ? &Names::C_longChannelTag : &Names::C_channelTag,
                                         longForm ? &Names::C_longAuxTag : &Names::C_auxTag,
                                         longForm ? &Names::C_longParamTag : &Names::C_paramTag };
        for (int i = 0; i < 4; ++i)
            if (!xreadKeyByte(*value, *names[i], bytes[i]))
                return "value " + juce::String(count) + " has a key byte outside 0 to 255";
        const unsigned int key = XModuleValue::XmakeParamKey((unsigned char) bytes[0], (unsigned char) bytes[1],
                                                             (unsigned char) bytes[2], (unsigned char) bytes[3]);
        const XModuleValue* held = current.XfindValue(key);
        const XParameterDefinition* parameter = dsp.XgetParameter((int) bytes[3]);
        if (held == nullptr || parameter == nullptr)
            return "value " + juce::String(count) + " has a key the module does not have";
        const int type = XXMLUtility::XatoiText(value->getStringAttribute("VT"));
        if ((type != (int) parameter->valueType && type != held->valueDataType)
            || !xacceptsValueText(*parameter, type, value->getStringAttribute("V")))
            return "value " + juce::String(count) + " is not one its parameter takes";
        covered.insert(key);
    }
    if ((int) covered.size() < current.XgetNumValues())
        return "values for " + juce::String((int) covered.size()) + " of the module's "
               + juce::String(current.XgetNumValues()) + " parameters";
    return {};
}
} // namespace

bool XCompilableComponent::XexportCurrentValueToFile(juce::File target, juce::String& error)
{
    auto* dsp = XgetDSPModuleDefinition();
    if (dsp == nullptr || currentValueSet == nullptr)
    {
        error = XinternalErrorText("DSP0009");
        return false;
    }
    // Every export goes through the one temporary file of the application folder: one at a time.
    static std::mutex exportLock;
    const std::lock_guard<std::mutex> exporting(exportLock);
    const juce::File temp(XSystemSetting::C_Singleton.applicationFolder + "/temp_" + C_paramFileName);
    if (!xmakeTemporary(temp))
    {
        error = XinternalErrorText("DSP0009");
        return false;
    }
    // A failed export leaves no part of its file behind; a complete one has been copied.
    struct TemporaryGone
    {
        const juce::File& file;
        ~TemporaryGone() { file.deleteFile(); }
    } gone { temp };

    const char* failure = nullptr;
    {
        juce::FileOutputStream stream(temp, 32768);
        if (!stream.openedOk())
            failure = "DSP0002";
        else if (!stream.setPosition(0) || stream.truncate().failed()
                 || !XXMLUtility::XwriteXMLHeader(&stream, DORMEK_XML_CURRENT_VALUE))
        {
            XLogger::Xlog(XLOG_ERROR, "XCompilableComponent::XexportCurrentValueToFile: Error writing header");
            failure = "DSP0003";
        }
        // The definition name is escaped: a name with a quote or an ampersand still gives a
        // document that the import can read.
        else if (!xwriteText(stream, "\n<" + C_paramElementName + " "
                                         + xattribute("DSP_DEF_NAME", XXMLUtility::XconvertTextForXML(dsp->name))
                                         + xattribute("NUM_IN_GROUP", juce::String(numInGroup))
                                         + xattribute("NUM_OUT_GROUP", juce::String(numOutGroup))
                                         + xattribute("NUM_AUX", juce::String(auxCount)) + ">"))
            failure = "DSP0004";
        else if (!currentValueSet->XupdateXML(&stream, true, false, true))
            failure = "DSP0005";
        else if (!xwriteText(stream, "\n</" + C_paramElementName + ">\n"))
            failure = "DSP0006";
        else if (juce::String why; !XXMLUtility::XwriteXMLFooter(&stream) || !XFileWrite::XfinishStream(stream, why))
        {
            // A last write cut short (a full disk) is seen by the finishing check, not by the flush.
            XLogger::Xlog(XLOG_ERROR, "XCompilableComponent::XexportCurrentValueToFile: Error writing footer " + why);
            failure = "DSP0007";
        }
    }
    if (failure != nullptr)
    {
        error = XinternalErrorText(failure);
        return false;
    }
    if (!xmoveOnto(temp, target))
    {
        XLogger::Xlog(XLOG_ERROR, "XCompilableComponent::XexportCurrentValueToFile: Error copying temp file");
        error = XinternalErrorText("DSP0008");
        return false;
    }
    return true;
}

bool XCompilableComponent::XimportCurrentValueFromFile(juce::File file, juce::String& error)
{
    if (XgetDSPModuleDefinition() == nullptr || currentValueSet == nullptr || file.getFullPathName().isEmpty()
        || !file.existsAsFile())
    {
        error = XinternalErrorText("DSP0010");
        return false;
    }
    juce::String consoleApp, appVersion;
    DormekOemID oem {};
    if (XXMLUtility::XretrieverDormekXMLType(file, consoleApp, appVersion, oem) != DORMEK_XML_CURRENT_VALUE)
    {
        error = XLiteral::XgetText(C_wrongFileTypeText);
        return false;
    }
    juce::String notADocument;
    const auto root = XXMLUtility::XparseXMLFile(file, &notADocument);
    if (root == nullptr)
    {
        error = XinternalErrorText("DSP0010");
        return false;
    }
    return xtakeCurrentValuesFromDocument(*root, error);
}

void XCompilableComponent::XimportCurrentValueFromResource(juce::String& resourceName, juce::String& error)
{
    if (XgetDSPModuleDefinition() == nullptr || currentValueSet == nullptr)
    {
        error = XinternalErrorText("DSP0010");
        return;
    }
    int size = 0;
    const char* bytes = XObjectDefinitionLibrary::XgetEmbeddedResource(resourceName.toRawUTF8(), size);
    juce::String parseError;
    const auto root = XXMLUtility::XparseXML(bytes != nullptr ? bytes : "", bytes != nullptr ? (size_t) size : 0,
                                             resourceName, &parseError);
    if (root == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XCompilableComponent::XimportCurrentValueFromResource: Cannot Parse XML from resource:"
                                      + resourceName + " *** Error : " + parseError);
        return;
    }
    xtakeCurrentValuesFromDocument(*root, error);
}

bool XCompilableComponent::xtakeCurrentValuesFromDocument(const juce::XmlElement& root, juce::String& error)
{
    auto* dsp = XgetDSPModuleDefinition();
    for (auto* element : root.getChildIterator())
    {
        if (!element->getTagName().equalsIgnoreCase(C_paramElementName))
            continue;
        if (element->getStringAttribute("DSP_DEF_NAME") != dsp->name
            || XXMLUtility::XatoiText(element->getStringAttribute("NUM_IN_GROUP")) != numInGroup
            || XXMLUtility::XatoiText(element->getStringAttribute("NUM_OUT_GROUP")) != numOutGroup
            || XXMLUtility::XatoiText(element->getStringAttribute("NUM_AUX")) != auxCount)
        {
            error = XLiteral::XgetText(C_notFittingText);
            return false;
        }
        for (auto* child : element->getChildIterator())
        {
            if (!child->getTagName().equalsIgnoreCase(XModulePreset::C_elementName))
                continue;
            auto preset = xmakePreset(0);
            preset->XloadXMLAttribute(child);
            if (preset->presetID != C_currentValuePresetID)
                continue;
            // Checked before anything is loaded: a set that does not fit changes nothing.
            const juce::String misfit = xmisfitOf(*child, *dsp, *currentValueSet);
            if (misfit.isNotEmpty())
            {
                XLogger::Xlog(XLOG_ERROR,
                              "XCompilableComponent::xtakeCurrentValuesFromDocument: values refused: " + misfit);
                error = XLiteral::XgetText(C_notFittingText);
                return false;
            }
            if (preset->XloadXML(child))
            {
                currentValueSet = std::move(preset);
                return true;
            }
        }
    }
    error = XinternalErrorText("DSP0010");
    return false;
}
