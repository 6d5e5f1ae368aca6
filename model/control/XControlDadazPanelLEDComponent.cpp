/*
 * Adds a panel number, a label and a colour index to the base widget and carries them through
 * reset, copy, XML and the property rows. The colour is stored and saved as an index but shown and
 * edited by name, with C_colourName translating both ways. Loading replaces an index outside that
 * table by 0. The label is kept text, so XupdataLEDLabelName has to be called again whenever the
 * bound parameters or the LED number change.
 */
#include "model/control/XControlDadazPanelLEDComponent.h"

#include "core/XLogger.h"
#include "core/XXMLUtility.h"
#include "object/XPropertyDataList.h"

const juce::String XControlDadazPanelLEDComponent::C_ledIDTag(" LED_ID=\"");
const juce::String XControlDadazPanelLEDComponent::C_ledLabelTag(" LED_LABEL=\"");
const juce::String XControlDadazPanelLEDComponent::C_ledColourTag(" LED_COLOUR=\"");
// Saved designs hold the position in this table, so reordering the names would recolour existing
// LEDs.
const juce::String XControlDadazPanelLEDComponent::C_colourName[C_colourCount] = {
    "Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Amber", "Green"
};

void XControlDadazPanelLEDComponent::XobjectInitialize()
{
    ledID = 0;
    ledLabel.clear();
    ledColour = 0;
    XControlBaseComponent::XobjectInitialize();
}

void XControlDadazPanelLEDComponent::XobjectClone(XBaseObject* target, bool deep)
{
    XControlBaseComponent::XobjectClone(target, deep);
    // A target of another kind has already received the base's fields when this check ends the
    // copy.
    auto* led = dynamic_cast<XControlDadazPanelLEDComponent*>(target);
    if (led == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XControlDadazPanelLEDComponent::XobjectClone: Invalid object type!");
        return;
    }
    led->ledID = ledID;
    led->ledLabel = ledLabel;
    led->ledColour = ledColour;
}

bool XControlDadazPanelLEDComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    if (!XControlBaseComponent::XloadXMLAttribute(element))
        return false;
    if (element == nullptr)
        return true;
    ledID = (juce::uint8) xreadIntAttribute(*element, C_ledIDTag, 0);
    ledLabel = xreadTextAttribute(*element, C_ledLabelTag);
    ledColour = (juce::uint8) xreadIntAttribute(*element, C_ledColourTag, 0);
    if (ledColour >= C_colourCount)
    {
        // Every user of the colour indexes the name table: nothing beyond it is kept.
        XLogger::Xlog(XLOG_ERROR, "XControlDadazPanelLEDComponent->XloadXMLAttribute: Invalid LED colour "
                                      + juce::String((int) ledColour) + ", red taken");
        ledColour = 0;
    }
    return true;
}

bool XControlDadazPanelLEDComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool deviceForm, bool third)
{
    if (!XControlBaseComponent::XupdateXMLAttribute(stream, deviceForm, third))
        return false;
    // Zero and empty values are left out, which matches the defaults used on loading.
    if (ledID != 0 && !xwriteAttribute(stream, C_ledIDTag, juce::String((unsigned int) ledID)))
        return false;
    // The label is free text, so characters such as a quote or an ampersand must be escaped to
    // keep the attribute well formed.
    if (ledLabel.isNotEmpty() && !xwriteAttribute(stream, C_ledLabelTag, XXMLUtility::XconvertTextForXML(ledLabel)))
        return false;
    return ledColour == 0 || xwriteAttribute(stream, C_ledColourTag, juce::String((unsigned int) ledColour));
}

void XControlDadazPanelLEDComponent::XupdataLEDLabelName()
{
    // The number shown counts from 1: ledID 0 gives "Priority : 1".
    if (parameterList.isEmpty())
        ledLabel = "Priority : " + juce::String((int) ledID + 1);
    else
        ledLabel = XgetFirstControlParamDescriptionName();
}

const juce::String& XControlDadazPanelLEDComponent::XgetColourName() const
{
    // The field is public and can be set without the check made on loading, so the index is tested
    // again; 9 would give the name at 0, "Red".
    return C_colourName[ledColour < C_colourCount ? ledColour : 0];
}

bool XControlDadazPanelLEDComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XControlBaseComponent::XloadPropertyAttributes(list, first, second);
    list.XaddPropertyData(C_colourRow, xrowLockedUnlessBoth(first, second), juce::var(XgetColourName()));
    // Removal comes after the base call, because the base is what supplies these rows.
    for (DormekPropertyID hidden : { 95, 23, 24, 25, 161 })
        list.XremovePropertyData(hidden);
    return true;
}

bool XControlDadazPanelLEDComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    // The base gets the first chance at each row; the colour is tried when it reports false.
    if (XControlBaseComponent::XupdatePropertyAttributes(id, value))
        return true;
    if (id != C_colourRow)
        return false;
    const juce::String name = value.toString();
    // The comparison is exact and case-sensitive: "Blue" gives index 4, while "blue" matches
    // nothing and leaves the colour as it was.
    for (int index = 0; index < C_colourCount; ++index)
        if (C_colourName[index] == name)
        {
            ledColour = (juce::uint8) index;
            XpropagateParentModifiedState(true);
            return true;
        }
    return false;
}
