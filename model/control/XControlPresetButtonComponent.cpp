#include "model/control/XControlPresetButtonComponent.h"

#include "core/XLogger.h"
#include "core/XXMLUtility.h"
#include "object/XPropertyDataList.h"

const juce::String XControlPresetButtonComponent::C_presetButtonNameTag(" PRESET_NAME=\"");
const juce::String XControlPresetButtonComponent::C_presetButtonIDTag(" PRESET_ID=\"");

void XControlPresetButtonComponent::XobjectInitialize()
{
    presetName.clear();
    presetID = C_noPreset;
    XControlBaseComponent::XobjectInitialize();
    forceSend = true;
    onlineState = false;
    width = C_defaultWidth;
    height = C_defaultHeight;
    if (auto* registry = dynamic_cast<XProjectPresetListenerRegistry*>(XgetContainerProject()))
        registry->XaddPresetListener(this);
}

void XControlPresetButtonComponent::XobjectClone(XBaseObject* target, bool deep)
{
    XControlBaseComponent::XobjectClone(target, deep);
    auto* button = dynamic_cast<XControlPresetButtonComponent*>(target);
    if (button == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XControlPresetButtonComponent::XobjectClone: Invalid object type!");
        return;
    }
    button->presetName = presetName;
    button->presetID = presetID;
}

bool XControlPresetButtonComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    if (!XControlBaseComponent::XloadXMLAttribute(element))
        return false;
    if (element == nullptr)
        return true;
    presetName = xreadTextAttribute(*element, C_presetButtonNameTag);
    presetID = (unsigned short) xreadIntAttribute(*element, C_presetButtonIDTag, C_noPreset);
    return true;
}

bool XControlPresetButtonComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool deviceForm, bool third)
{
    if (!XControlBaseComponent::XupdateXMLAttribute(stream, deviceForm, third))
        return false;
    if (presetName.isNotEmpty()
        && !xwriteAttribute(stream, C_presetButtonNameTag, XXMLUtility::XconvertTextForXML(presetName)))
        return false;
    return xwriteAttribute(stream, C_presetButtonIDTag, juce::String((unsigned int) presetID));
}

bool XControlPresetButtonComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XControlBaseComponent::XloadPropertyAttributes(list, first, second);
    for (DormekPropertyID hidden : { 23, 24, 25 })
        list.XremovePropertyData(hidden);
    return true;
}

void XControlPresetButtonComponent::XpresetModified(XBaseObject* source)
{
    presetName.clear();
    if (auto* presets = dynamic_cast<XProjectPresetNames*>(source))
        presetName = presets->XgetPresetName(presetID);
    sendChangeMessage();
}
