/*
 * Resets, copies, loads, saves and edits a widget's threshold, colour name and inversion flag.
 * Loading, saving, copying and editing run the base version first and then deal with these three
 * fields. Saving leaves out a value equal to its default, so the fallbacks used when loading must
 * stay the same as the values skipped when saving. The property rows are listed and taken back
 * under the same ids.
 */
#include "model/control/XControlLedComponent.h"

#include "core/XLogger.h"
#include "core/XXMLUtility.h"
#include "object/XPropertyDataList.h"

const juce::String XControlLedComponent::C_ledThresholdTag(" THRESHOLD=\"");
const juce::String XControlLedComponent::C_ledledColorTag(" LED_COLOR=\"");
const juce::String XControlLedComponent::C_ledReverseTag(" REVERSE=\"");

void XControlLedComponent::XobjectInitialize()
{
    threshold = 0;
    ledColour.clear();
    reverse = false;
    XControlBaseComponent::XobjectInitialize();
    // Set after the base call, so these values stand whatever the base puts there.
    onlineState = false;
    width = C_defaultWidth;
    height = C_defaultHeight;
}

void XControlLedComponent::XobjectClone(XBaseObject* target, bool deep)
{
    XControlBaseComponent::XobjectClone(target, deep);
    // A null or non-LED target ends here with a log entry; the base part of the copy has already
    // run by then.
    auto* led = dynamic_cast<XControlLedComponent*>(target);
    if (led == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XControlLedComponent::XobjectClone: Invalid object type!");
        return;
    }
    led->threshold = threshold;
    led->ledColour = ledColour;
    led->reverse = reverse;
}

bool XControlLedComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    if (!XControlBaseComponent::XloadXMLAttribute(element))
        return false;
    if (element == nullptr)
        return true;
    threshold = xreadIntAttribute(*element, C_ledThresholdTag, 0);
    ledColour = xreadTextAttribute(*element, C_ledledColorTag);
    reverse = xreadFlagAttribute(*element, C_ledReverseTag);
    return true;
}

bool XControlLedComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool deviceForm, bool third)
{
    if (!XControlBaseComponent::XupdateXMLAttribute(stream, deviceForm, third))
        return false;
    // Zero writes nothing and comes back through the fallback 0 in loading; a threshold of 5 is
    // written.
    if (threshold != 0 && !xwriteAttribute(stream, C_ledThresholdTag, juce::String(threshold)))
        return false;
    // A colour is a name, but a design may bring any text: escaped so the file stays well-formed.
    if (ledColour.isNotEmpty() && !xwriteAttribute(stream, C_ledledColorTag, XXMLUtility::XconvertTextForXML(ledColour)))
        return false;
    return !reverse || xwriteAttribute(stream, C_ledReverseTag, "TRUE");
}

bool XControlLedComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XControlBaseComponent::XloadPropertyAttributes(list, first, second);
    const bool readOnly = xrowLockedUnlessEditable(first, second);
    list.XaddPropertyData(29, readOnly, juce::var(threshold));
    list.XaddPropertyData(30, readOnly, juce::var(ledColour));
    list.XaddPropertyData(32, readOnly, juce::var(reverse));
    return true;
}

bool XControlLedComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    // An id the base takes never reaches the rows below.
    if (XControlBaseComponent::XupdatePropertyAttributes(id, value))
        return true;
    if (id == 29)
        threshold = (int) value;
    else if (id == 30)
        ledColour = xcolourFromRow(value);
    else if (id == 32)
        reverse = (bool) value;
    else
        return false;
    // Reached only after one of the three rows was stored; an unknown id returns false before it.
    XpropagateParentModifiedState(true);
    return true;
}
