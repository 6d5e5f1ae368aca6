// The module parameter file: the current values of one DSP module, written for another design and
// read back into a module of the same definition and shape. Also the import of a module's built-in
// defaults from an embedded resource of the same form.
#include <cstdio>

#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "core/XXMLUtility.h"
#include "model/component/XCompilableComponent.h"
#include "model/component/XCompileFailure.h"
#include "object/XDSPModuleDefinition.h"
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

/** Puts the complete file in place of target: a rename when both are on one file system, else a
    copy beside the target that is then renamed over it. An existing target is replaced only by a
    complete file; the copy is removed when it cannot be put in place. */
bool xmoveOnto(const juce::File& complete, const juce::File& target)
{
    if (std::rename(complete.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
        return true;
    const juce::File beside = target.getSiblingFile("temp_" + target.getFileName());
    if (beside.exists() && !beside.deleteFile())
        return false;
    if (complete.copyFileTo(beside)
        && std::rename(beside.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
    {
        complete.deleteFile();
        return true;
    }
    beside.deleteFile();
    return false;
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
    const juce::File temp(XSystemSetting::C_Singleton.applicationFolder + "/temp_" + C_paramFileName);
    if (temp.existsAsFile())
        temp.deleteFile();
    temp.create();
    if (!temp.existsAsFile())
    {
        error = XinternalErrorText("DSP0009");
        return false;
    }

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
        else if (!XXMLUtility::XwriteXMLFooter(&stream) || (stream.flush(), stream.getStatus().failed()))
        {
            XLogger::Xlog(XLOG_ERROR, "XCompilableComponent::XexportCurrentValueToFile: Error writing footer");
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
            if (preset->XloadXML(child) && preset->presetID == C_currentValuePresetID)
            {
                currentValueSet = std::move(preset);
                return true;
            }
        }
    }
    error = XinternalErrorText("DSP0010");
    return false;
}
