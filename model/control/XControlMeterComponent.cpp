/*
 * Resets, copies, loads, saves and edits the settings of a segmented level display: segment count,
 * layout, two colour names, two labels and a console type name. The console name matters on
 * loading, where it selects the layout if no layout number was given. Saving skips values that
 * loading restores by itself, so the fallbacks of both sides belong together. Property edits pass
 * through the base first, and the parent is marked modified only when a row was accepted here.
 */
#include "model/control/XControlMeterComponent.h"

#include "core/XLogger.h"
#include "core/XXMLUtility.h"
#include "object/XPropertyDataList.h"

const juce::String XControlMeterComponent::C_numLEDTag(" NUM_LED=\"");
const juce::String XControlMeterComponent::C_meterTypeTag(" METER_TYPE=\"");
const juce::String XControlMeterComponent::C_ledColorTag(" LED_COLOR=\"");
const juce::String XControlMeterComponent::C_ledOffColorTag(" LED_OFF_COLOR=\"");
const juce::String XControlMeterComponent::C_maxLabelTag(" MAX_LABEL=\"");
const juce::String XControlMeterComponent::C_minLabelTag(" MIN_LABEL=\"");
const juce::String XControlMeterComponent::C_brvconsoleMeterTypeTag(" DEF_NAME=\"");

namespace
{
/** The layout a console type name stands for; 0 for any other name. */
int xmeterTypeOfName(const juce::String& name)
{
    struct Named { const char* name; int type; };
    static const Named names[] = { { "VerticalPeakMeter", XControlMeterComponent::C_verticalPeakMeter },
                                   { "VerticalMeter", XControlMeterComponent::C_verticalMeter },
                                   { "HorizontalPeakMeter", XControlMeterComponent::C_horizontalPeakMeter },
                                   { "HorizontalMeter", XControlMeterComponent::C_horizontalMeter } };
    // The match is exact and case-sensitive: "HorizontalMeter" gives 2, while "horizontalmeter"
    // falls through to 0.
    for (const Named& entry : names)
        if (name == entry.name)
            return entry.type;
    return XControlMeterComponent::C_meterTypeNone;
}
} // namespace

void XControlMeterComponent::XobjectInitialize()
{
    ledCount = C_defaultLEDCount;
    ledColour.clear();
    ledOffColour.clear();
    meterType = C_verticalMeter;
    maxLabel.clear();
    minLabel.clear();
    XControlBaseComponent::XobjectInitialize();
    // Follows the base call so that the offline state and the meter's own size are the final
    // values.
    onlineState = false;
    width = C_defaultWidth;
    height = C_defaultHeight;
}

void XControlMeterComponent::XobjectClone(XBaseObject* target, bool deep)
{
    XControlBaseComponent::XobjectClone(target, deep);
    // The cast also yields null for a null target; the meter fields are then skipped and the
    // mismatch is logged, after the base copy has run.
    auto* meter = dynamic_cast<XControlMeterComponent*>(target);
    if (meter == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XControlMeterComponent::XobjectClone: Invalid object type!");
        return;
    }
    meter->meterType = meterType;
    meter->ledColour = ledColour;
    meter->ledOffColour = ledOffColour;
    meter->ledCount = ledCount;
    meter->maxLabel = maxLabel;
    meter->minLabel = minLabel;
}

bool XControlMeterComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    if (!XControlBaseComponent::XloadXMLAttribute(element))
        return false;
    if (element == nullptr)
        return true;
    // Caps the count from above only: 40 loads as 32, 20 stays 20.
    ledCount = juce::jmin(xreadIntAttribute(*element, C_numLEDTag, C_defaultLEDCount), (int) C_maxLEDCount);
    ledColour = xreadTextAttribute(*element, C_ledColorTag);
    ledOffColour = xreadTextAttribute(*element, C_ledOffColorTag);
    // The fallback is "not given" rather than vertical, because the check below must be able to
    // tell a missing layout from a chosen one.
    meterType = xreadIntAttribute(*element, C_meterTypeTag, C_meterTypeNone);
    maxLabel = xreadTextAttribute(*element, C_maxLabelTag);
    minLabel = xreadTextAttribute(*element, C_minLabelTag);
    consoleTypeName = xreadTextAttribute(*element, C_brvconsoleMeterTypeTag);
    // An explicit layout wins: METER_TYPE 2 with the name "VerticalPeakMeter" stays 2, but without
    // METER_TYPE the same name gives 3. An unlisted name leaves the layout at 0. The name has to
    // be read before this test.
    if (meterType == C_meterTypeNone && consoleTypeName.isNotEmpty())
        meterType = xmeterTypeOfName(consoleTypeName);
    return true;
}

bool XControlMeterComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool deviceForm, bool third)
{
    if (!XControlBaseComponent::XupdateXMLAttribute(stream, deviceForm, third))
        return false;
    // Returns true for a skipped value as well, so that the chain below goes on; false means a
    // failed write only.
    auto number = [stream](const juce::String& tag, int value, int absent) {
        return value == absent || xwriteAttribute(stream, tag, juce::String(value));
    };
    // Every text is escaped: colours and the console name are plain words, which stay as they are.
    auto text = [stream](const juce::String& tag, const juce::String& value) {
        return value.isEmpty() || xwriteAttribute(stream, tag, XXMLUtility::XconvertTextForXML(value));
    };
    // The && chain fixes the attribute order and stops at the first failed write. A count of 16 is
    // left out because loading falls back to 16. The layout is left out only at 0, so vertical (1)
    // is written even though it is the initial layout; without it, loading would yield 0 or the
    // layout of the console name.
    return number(C_numLEDTag, ledCount, C_defaultLEDCount) && number(C_meterTypeTag, meterType, C_meterTypeNone)
           && text(C_ledColorTag, ledColour) && text(C_ledOffColorTag, ledOffColour) && text(C_maxLabelTag, maxLabel)
           && text(C_minLabelTag, minLabel) && (!third || text(C_brvconsoleMeterTypeTag, consoleTypeName));
}

bool XControlMeterComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XControlBaseComponent::XloadPropertyAttributes(list, first, second);
    const bool readOnly = xrowLockedUnlessEditable(first, second);
    // These ids are the ones the switch in XupdatePropertyAttributes answers to; a row added here
    // needs its case there.
    list.XaddPropertyData(87, readOnly, juce::var(meterType));
    list.XaddPropertyData(75, readOnly, juce::var(ledCount));
    list.XaddPropertyData(76, readOnly, juce::var(ledColour));
    list.XaddPropertyData(77, readOnly, juce::var(ledOffColour));
    list.XaddPropertyData(90, readOnly, juce::var(maxLabel));
    list.XaddPropertyData(91, readOnly, juce::var(minLabel));
    return true;
}

bool XControlMeterComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    if (XControlBaseComponent::XupdatePropertyAttributes(id, value))
        return true;
    // Stores the text and reports whether it differed, which lets the label rows refuse an edit
    // that changes nothing.
    auto changeText = [&value](juce::String& field) {
        if (field == value.toString())
            return false;
        field = value.toString();
        return true;
    };
    switch (id)
    {
        case 75: ledCount = (int) value; break;
        case 76: ledColour = xcolourFromRow(value); break;
        case 77: ledOffColour = xcolourFromRow(value); break;
        case 87:
            // An unchanged layout returns false, the same answer as for an unknown id, and leaves
            // the parent's modified state alone.
            if (meterType == (int) value)
                return false;
            meterType = (int) value;
            break;
        case 90:
            if (!changeText(maxLabel))
                return false;
            break;
        case 91:
            if (!changeText(minLabel))
                return false;
            break;
        default: return false;
    }
    // Every case that breaks out of the switch ends here; the early returns bypass it.
    XpropagateParentModifiedState(true);
    return true;
}
