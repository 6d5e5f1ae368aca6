/*
 * Adds a one-byte control number to the base widget and carries it through reset, copy, load, save
 * and the property rows. Zero doubles as the default: it is left out when saving, and a missing
 * attribute loads as 0, so the number survives a round trip.
 */
#include "model/control/XControlCANControlComponent.h"

#include "core/XLogger.h"
#include "object/XPropertyDataList.h"

const juce::String XControlCANControlComponent::C_canControlIDTag(" CONTROL_ID=\"");

void XControlCANControlComponent::XobjectInitialize()
{
    controlID = 0;
    XControlBaseComponent::XobjectInitialize();
}

void XControlCANControlComponent::XobjectClone(XBaseObject* target, bool deep)
{
    XControlBaseComponent::XobjectClone(target, deep);
    // The base part is already copied here, so a target of another kind keeps that copy and lacks
    // just the number.
    auto* control = dynamic_cast<XControlCANControlComponent*>(target);
    if (control == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XControlCANControlComponent::XobjectClone: Invalid object type!");
        return;
    }
    control->controlID = controlID;
}

bool XControlCANControlComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    const bool result = XControlBaseComponent::XloadXMLAttribute(element);
    if (!result || element == nullptr)
        return result;
    // The cast keeps the low byte: 258 is stored as 2.
    controlID = (juce::uint8) xreadIntAttribute(*element, C_canControlIDTag, 0);
    return result;
}

bool XControlCANControlComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool deviceForm, bool third)
{
    if (!XControlBaseComponent::XupdateXMLAttribute(stream, deviceForm, third))
        return false;
    return controlID == 0 || xwriteAttribute(stream, C_canControlIDTag, juce::String((unsigned int) controlID));
}

bool XControlCANControlComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XControlBaseComponent::XloadPropertyAttributes(list, first, second);
    // Must follow the base call, which supplies the rows.
    list.XremovePropertyData(95);
    return true;
}
