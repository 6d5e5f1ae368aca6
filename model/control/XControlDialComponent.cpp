/*
 * Holds the look, labels and optional second scale of a dial widget and lays them over the base
 * widget's copy, XML and property rows. With the remap on, a device number passes through
 * XremapFromDevice and xremapText to become text, and an entered number returns through
 * XremapToDevice before the base converts it; with the remap off the base does both alone. For
 * radio buttons, xaddRadioRows and xapplyRadioOption share xradioRange and xradioChoiceText, so
 * that a text offered in the list can be matched again when it is chosen.
 */
#include "model/control/XControlDialComponent.h"

#include <cmath>
#include <cstdio>

#include "core/XLogger.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "object/XParameterDefinition.h"
#include "object/XPropertyDataList.h"

// Each tag is written as it stands, blank and opening quote included, while loading looks for the
// bare attribute name inside it. Changing a name here makes existing designs lose that attribute.
const juce::String XControlDialComponent::C_dialTypeTag(" DIAL_TYPE=\"");
const juce::String XControlDialComponent::C_maxLabelTag(" MAX_LABEL=\"");
const juce::String XControlDialComponent::C_minLabelTag(" MIN_LABEL=\"");
const juce::String XControlDialComponent::C_optionLabelTag(" OPTION_LABEL=\"");
const juce::String XControlDialComponent::C_radioLabelTag(" RADIO_LABEL=\"");
const juce::String XControlDialComponent::C_knobColorNameTag(" KNOB_COLOR=\"");
const juce::String XControlDialComponent::C_railColorNameTag(" RAIL_COLOR=\"");
const juce::String XControlDialComponent::C_ctlRemapTag(" CTL_REMAP=\"");
const juce::String XControlDialComponent::C_ctlRemapMaxTag(" CTL_REMAP_MAX=\"");
const juce::String XControlDialComponent::C_ctlRemapMinTag(" CTL_REMAP_MIN=\"");
const juce::String XControlDialComponent::C_ctlRemapDecTag(" CTL_REMAP_DEC=\"");
const juce::String XControlDialComponent::C_ctlRemapUnitTag(" CTL_REMAP_UNIT=\"");
const juce::String XControlDialComponent::C_optionNotextInputTag(" NO_TEXT_INPUT=\"");
const juce::String XControlDialComponent::C_brvconsoleDialTypeTag(" DEF_NAME=\"");

namespace
{
const juce::String C_trueText("TRUE");
constexpr int C_dialWidth = 50;
constexpr int C_dialHeight = 100;

/** Dial types of the definition names of older files, in type order from 1. */
const char* const C_consoleTypeNames[] = { "Dial", "VerticalSlider", "HorizontalSlider", "TextDial",
                                           "UpDownDial", "UpDownScaleDial", "OptionDial" };

/** Six significant digits, no trailing zeros, exponent form for very small or large numbers. */
juce::String xgeneralNumber(double value)
{
    // For example, 2.50 becomes "2.5" and 1234567 becomes "1.23457e+06".
    char text[64];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

/** A double truncated toward zero into the 32-bit range; not-a-number gives fallback. */
int xtruncateToInt(double value, int fallback)
{
    // Tested first because not-a-number fails both comparisons below and would reach the cast.
    if (std::isnan(value))
        return fallback;
    // The limits are checked before the cast, since converting a double outside the int range is
    // undefined in C++. Inside the range the fraction is dropped: 2.9 gives 2 and -2.9 gives -2.
    if (value >= 2147483647.0)
        return 2147483647;
    // The lowest int is spelled as a difference because 2147483648 does not fit an int before the
    // minus sign is applied.
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return (int) value;
}
} // namespace

// ------------------------------------------------------------------------------------------------
// Life cycle

void XControlDialComponent::XobjectInitialize()
{
    dialType = 2;
    maxLabel.clear();
    minLabel.clear();
    optionLabel.clear();
    radioLabel.clear();
    knobColour.clear();
    railColour.clear();
    remapOn = false;
    // Equal limits describe an empty scale, for which XremapToDevice returns the bottom of the
    // device range.
    remapMax = 0.0;
    remapMin = 0.0;
    remapDecimals = 0;
    remapUnit.clear();
    remappedDisplayText.clear();
    noTextInput = false;
    XControlBaseComponent::XobjectInitialize();
    // Set after the base call so that the dial's own state and size stand, whatever the base
    // assigns.
    onlineState = false;
    width = C_dialWidth;
    height = C_dialHeight;
}

void XControlDialComponent::XobjectClone(XBaseObject* target, bool deep)
{
    XControlBaseComponent::XobjectClone(target, deep);
    // The base's fields are already copied at this point; a target that is no dial keeps them and
    // gets nothing more.
    auto* dial = dynamic_cast<XControlDialComponent*>(target);
    if (dial == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XControlDialComponent::XobjectClone: Invalid object type!");
        return;
    }
    dial->dialType = dialType;
    dial->maxLabel = maxLabel;
    dial->minLabel = minLabel;
    dial->optionLabel = optionLabel;
    dial->radioLabel = radioLabel;
    dial->knobColour = knobColour;
    dial->railColour = railColour;
    dial->noTextInput = noTextInput;
    dial->remapOn = remapOn;
    dial->remapMax = remapMax;
    dial->remapMin = remapMin;
    dial->remapDecimals = remapDecimals;
    dial->remapUnit = remapUnit;
    dial->remappedDisplayText = remappedDisplayText;
}

// ------------------------------------------------------------------------------------------------
// XML

bool XControlDialComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    const bool result = XControlBaseComponent::XloadXMLAttribute(element);
    if (!result || element == nullptr)
        return result;
    const juce::XmlElement& e = *element;
    // Zero marks a missing type and triggers the lookup by definition name further down.
    dialType = xreadIntAttribute(e, C_dialTypeTag, 0);
    maxLabel = xreadTextAttribute(e, C_maxLabelTag);
    minLabel = xreadTextAttribute(e, C_minLabelTag);
    optionLabel = xreadTextAttribute(e, C_optionLabelTag);
    radioLabel = xreadTextAttribute(e, C_radioLabelTag);
    knobColour = xreadTextAttribute(e, C_knobColorNameTag);
    railColour = xreadTextAttribute(e, C_railColorNameTag);
    noTextInput = xreadFlagAttribute(e, C_optionNotextInputTag);
    remapOn = xreadFlagAttribute(e, C_ctlRemapTag);
    const juce::String maxName = XDSPParameterID::XattributeNameOfTag(C_ctlRemapMaxTag);
    const juce::String minName = XDSPParameterID::XattributeNameOfTag(C_ctlRemapMinTag);
    // Missing limits load as a scale from 0 to 1, not as the 0 and 0 of a freshly initialized
    // dial. Saving writes the limits while the remap is on, so a dial saved with it off comes back
    // with 0 to 1.
    remapMax = e.hasAttribute(maxName) ? XUtility::XreadDouble(e.getStringAttribute(maxName)) : 1.0;
    remapMin = e.hasAttribute(minName) ? XUtility::XreadDouble(e.getStringAttribute(minName)) : 0.0;
    remapDecimals = xreadIntAttribute(e, C_ctlRemapDecTag, 0);
    remapUnit = xreadTextAttribute(e, C_ctlRemapUnitTag);
    consoleTypeName = xreadTextAttribute(e, C_brvconsoleDialTypeTag);
    // The position in the name table plus one is the type: "TextDial" stands at index 3 and gives
    // type 4. An explicit DIAL_TYPE takes precedence, and an unknown name leaves the type at 0.
    if (dialType == 0)
        for (int index = 0; index < (int) (sizeof(C_consoleTypeNames) / sizeof(C_consoleTypeNames[0])); ++index)
            if (consoleTypeName == C_consoleTypeNames[index])
                dialType = index + 1;
    return result;
}

bool XControlDialComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool deviceForm, bool third)
{
    if (!XControlBaseComponent::XupdateXMLAttribute(stream, deviceForm, third))
        return false;
    // An empty text counts as success without writing anything, so the chained calls below stop at
    // real write failures only.
    auto text = [stream](const juce::String& tag, const juce::String& value) {
        return value.isEmpty() || xwriteAttribute(stream, tag, XXMLUtility::XconvertTextForXML(value));
    };
    if (dialType != 0 && !xwriteAttribute(stream, C_dialTypeTag, juce::String(dialType)))
        return false;
    if (!text(C_maxLabelTag, maxLabel) || !text(C_minLabelTag, minLabel) || !text(C_optionLabelTag, optionLabel)
        || !text(C_radioLabelTag, radioLabel) || !text(C_knobColorNameTag, knobColour)
        || !text(C_railColorNameTag, railColour))
        return false;
    if (noTextInput && !xwriteAttribute(stream, C_optionNotextInputTag, C_trueText))
        return false;
    // The remap attributes are written as one group, the unit even when it is empty. The first
    // failure ends the chain and leaves the attributes before it in the stream.
    if (remapOn
        && (!xwriteAttribute(stream, C_ctlRemapTag, C_trueText)
            || !xwriteAttribute(stream, C_ctlRemapMaxTag, xgeneralNumber(remapMax))
            || !xwriteAttribute(stream, C_ctlRemapMinTag, xgeneralNumber(remapMin))
            || !xwriteAttribute(stream, C_ctlRemapDecTag, juce::String(remapDecimals))
            || !xwriteAttribute(stream, C_ctlRemapUnitTag, XXMLUtility::XconvertTextForXML(remapUnit))))
        return false;
    // The console type name comes from a design file like any text, so it is escaped as well.
    if (third && !text(C_brvconsoleDialTypeTag, consoleTypeName))
        return false;
    return true;
}

// ------------------------------------------------------------------------------------------------
// The remapped scale

int XControlDialComponent::XgetRemapDecimals() const
{
    // The stored count stays as it is and is limited at each use. The lower limit matters because
    // printf ignores a negative precision and would print six decimals.
    return juce::jlimit(0, C_maxRemapDecimals, remapDecimals);
}

// Maps the device range linearly onto the remap scale. With a device range of 0 to 200 and a scale
// of 0 to 10, the value 50 gives 0 + 10 * 50 / 200 = 2.5. Values outside the device range are
// extended along the same line, so 300 gives 15.
double XControlDialComponent::XremapFromDevice(int value)
{
    const juce::int64 bottom = XgetDSPMinValue();
    // Taken in 64 bits because the distance between two ints can exceed the int range.
    const juce::int64 width = (juce::int64) XgetDSPMaxValue() - bottom;
    // A device range of a single value would divide by zero below.
    if (width == 0)
        return remapMin;
    return remapMin + (remapMax - remapMin) * (double) ((juce::int64) value - bottom) / (double) width;
}

int XControlDialComponent::XremapToDevice(double value)
{
    const int bottom = XgetDSPMinValue();
    const double remapWidth = remapMax - remapMin;
    // An empty or undefined scale has no inverse, so every entry lands on the bottom of the device
    // range.
    if (remapWidth == 0.0 || std::isnan(remapWidth))
        return bottom;
    const double width = (double) ((juce::int64) XgetDSPMaxValue() - bottom);
    // The fraction is cut, not rounded: 2.49 on that scale gives 49.8 and so 49. An entry that is
    // not a number falls back to the bottom.
    return xtruncateToInt((value - remapMin) * width / remapWidth + bottom, bottom);
}

juce::String XControlDialComponent::xformatRemapped(double value) const
{
    // Wide enough for any double in fixed notation with up to nine decimals.
    char text[400];
    // The largest double needs 309 digits before the point; with sign, point, nine decimals and
    // the terminator that makes 321 characters.
    std::snprintf(text, sizeof(text), "%.*f", XgetRemapDecimals(), value);
    return text;
}

// Formats into the member and returns a reference to it, so the next call changes the text behind
// a reference obtained earlier. Copy the text if it has to outlive another formatting call.
const juce::String& XControlDialComponent::xremapText(int value)
{
    remappedDisplayText = xformatRemapped(XremapFromDevice(value));
    if (showUnit)
        remappedDisplayText += remapUnit;
    return remappedDisplayText;
}

const juce::String& XControlDialComponent::XgetDisplayString()
{
    if (!remapOn)
        return XControlBaseComponent::XgetDisplayString();
    return xremapText(xcurrentValueAsInt());
}

// Returns a copy, yet with the remap on it also overwrites remappedDisplayText, which
// XgetDisplayString hands out by reference.
juce::String XControlDialComponent::XgetDSPDisplayStringFromDSPValue(int value)
{
    if (!remapOn)
        return XControlBaseComponent::XgetDSPDisplayStringFromDSPValue(value);
    return xremapText(value);
}

juce::var& XControlDialComponent::XconvertDisplayDoubleToDSPRawValue(double value)
{
    // An entry on the remap scale is first turned into a device number and then into the base's
    // display double, because the base conversion expects its own scale. The 2.5 of the example
    // above goes in as the display value of device number 50.
    if (remapOn)
        value = XconvertDSPtoDoubleDisplayValue(XremapToDevice(value));
    return XControlBaseComponent::XconvertDisplayDoubleToDSPRawValue(value);
}

int XControlDialComponent::XconvertDisplayDoubleToDisplayRawValue(double value)
{
    // The widget's own conversion of the display double, without taking it off the remap scale
    // a second time.
    return xkeepDisplayRawInRange(XconvertDisplayDoubleToDisplayRawValueWithoutMaxMinCheck(value));
}

// Takes the entry off the remap scale and leaves the range check to the caller.
// XconvertDisplayDoubleToDisplayRawValue builds on this, so the scale must be undone here and not
// there as well.
int XControlDialComponent::XconvertDisplayDoubleToDisplayRawValueWithoutMaxMinCheck(double value)
{
    if (remapOn)
        value = XconvertDSPtoDoubleDisplayValue(XremapToDevice(value));
    return XControlBaseComponent::XconvertDisplayDoubleToDisplayRawValueWithoutMaxMinCheck(value);
}

double XControlDialComponent::XconvertDisplayRawValueToDisplayDouble(int raw)
{
    if (!remapOn)
        return XControlBaseComponent::XconvertDisplayRawValueToDisplayDouble(raw);
    return XremapFromDevice(raw);
}

// ------------------------------------------------------------------------------------------------
// Property rows

bool XControlDialComponent::xradioRange(juce::int64& bottom, juce::int64& step, juce::int64& count) const
{
    // The sums run in 64 bits so that the width of a full int range does not overflow.
    juce::int64 top = maxValue;
    bottom = minValue;
    step = stepValue;
    if (auto* definition = cachedParameterDefinition)
    {
        // Choices lie where the widget's range and the parameter's range overlap. A widget range
        // of 0 to 10 and a parameter range of 2 to 8 give 2 to 8.
        bottom = juce::jmax((juce::int64) minValue, (juce::int64) definition->minimum);
        top = juce::jmin((juce::int64) maxValue, (juce::int64) definition->maximum);
        // A widget step that is unset or finer than the parameter's is replaced by the parameter's
        // step; a coarser one is kept.
        if (stepValue == C_unsetStep || stepValue < definition->step)
            step = definition->step;
    }
    // No divisor or an empty range: no choices to generate.
    if (step <= 0 || top < bottom)
        return false;
    // The number of steps, one less than the number of choices: 2 to 8 in steps of 2 gives 3 and
    // the choices 2, 4, 6 and 8. A remainder is dropped, so 0 to 10 in steps of 4 ends at 8.
    count = (top - bottom) / step;
    return true;
}

juce::String XControlDialComponent::xradioChoiceText(int value)
{
    // The number in parentheses keeps choices with equal display texts apart. The text is also the
    // key by which xapplyRadioOption finds the value again, so both uses must keep the same form.
    return XgetDSPDisplayStirngFromDisplayRawValue(value) + " (" + juce::String(value) + ")";
}

// Offers the target value in one of three forms: a number row when the parameter has no texts, the
// parameter's own option list when the range starts below zero, and otherwise a generated list of
// the reachable values.
void XControlDialComponent::xaddRadioRows(XPropertyDataList& list, bool locked)
{
    const juce::StringArray& texts = XgetParameterStringList();
    juce::int64 bottom = minValue, step = 0, count = 0;
    const bool choices = xradioRange(bottom, step, count);
    if (texts.isEmpty())
    {
        list.XaddPropertyData(26, locked, XgetDSPDisplayStringFromDSPValue(targetValue));
    }
    else if (bottom < 0)
    {
        list.XaddPropertyData(27, locked, XgetDSPDisplayStirngFromDisplayRawValue(targetValue));
        list.XsetPropertyOptions(27, texts,
                                 cachedParameterDefinition != nullptr ? cachedParameterDefinition->optionIDs
                                                                      : C_emptyValueArray());
    }
    else
    {
        juce::StringArray optionTexts;
        juce::Array<int> optionIDs;
        // Runs from the highest value down. Without a usable range it starts at -1, so the list
        // stays empty.
        for (juce::int64 k = choices ? count : -1; k >= 0; --k)
        {
            const int value = (int) (bottom + k * step);
            optionTexts.add(xradioChoiceText(value));
            // The value plus one: since bottom is not negative in this branch, the IDs start at 1
            // or higher.
            optionIDs.add(value + 1);
        }
        list.XaddPropertyData(27, locked, xradioChoiceText(targetValue));
        list.XsetPropertyOptions(27, optionTexts, optionIDs);
    }
    list.XaddPropertyData(204, locked, radioLabel);
    list.XremovePropertyData(145);
}

bool XControlDialComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    // The base fills the list first, because later steps take rows out again.
    XControlBaseComponent::XloadPropertyAttributes(list, first, second);
    const bool locked = xrowLockedUnlessEditable(first, second);
    const bool remapLocked = xrowLockedUnlessBoth(first, second);
    list.XaddPropertyData(86, locked, dialType);
    if (dialType != C_radioButton)
    {
        list.XaddPropertyData(90, locked, maxLabel);
        list.XaddPropertyData(91, locked, minLabel);
    }
    if (dialType != C_optionBox && dialType != C_radioButton)
        list.XaddPropertyData(164, locked, noTextInput);
    if (dialType >= 9 && dialType <= 11)
    {
        list.XaddPropertyData(93, locked, knobColour);
        list.XaddPropertyData(94, locked, railColour);
    }
    // The test relies on the control kinds between these two enumerators being contiguous.
    if (dialType == C_optionBox && controlKind >= DORMEK_CONTROL_3RD_PARTY && controlKind <= DORMEK_CONTROL_LUA_DRIVER)
        list.XaddPropertyData(92, locked, optionLabel);
    if (dialType == C_radioButton)
        xaddRadioRows(list, locked);
    if (remapOn)
    {
        list.XaddPropertyData(169, remapLocked, xformatRemapped(remapMax));
        list.XaddPropertyData(170, remapLocked, xformatRemapped(remapMin));
        // Skipped
        list.XaddPropertyData(171, remapLocked, remapDecimals + 1);
        list.XaddPropertyData(172, remapLocked, remapUnit);
        // Also takes out the label rows 90 and 91, which were added above for dials other than
        // radio buttons.
        for (int id : { 23, 24, 25, 90, 91 })
            list.XremovePropertyData(id);
    }
    return true;
}

// Turns the chosen text back into a value by rebuilding each choice text and comparing. It must
// branch on the sign of bottom just as xaddRadioRows does, because that decides which kind of list
// was offered.
bool XControlDialComponent::xapplyRadioOption(const juce::var& value)
{
    const juce::StringArray& texts = XgetParameterStringList();
    juce::int64 bottom = minValue, step = 0, count = 0;
    if (texts.isEmpty() || !xradioRange(bottom, step, count))
        return false;
    if (bottom < 0)
        return xapplyControlActionOption(value);
    const juce::String chosen = value.toString();
    bool matched = false;
    // Each choice text ends in its own number, so at most one candidate can match.
    for (juce::int64 k = count; k >= 0; --k)
    {
        const int candidate = (int) (bottom + k * step);
        if (xradioChoiceText(candidate) == chosen)
        {
            targetValue = candidate;
            matched = true;
        }
    }
    // A match counts as a change even when it equals the present target value; without one, the
    // target stays untouched.
    if (matched)
        XpropagateParentModifiedState(true);
    return matched;
}

bool XControlDialComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    // Rows the base accepts end here; the rest are tried against the dial's own fields.
    if (XControlBaseComponent::XupdatePropertyAttributes(id, value))
        return true;
    const juce::String text = value.toString();
    bool changed = false;
    // Keeps the outcome of the assignment for the common end of the method, where a change marks
    // the parent as modified.
    auto assign = [&changed](auto& field, auto newValue) { changed = xassign(field, newValue); };
    switch (id)
    {
    // Rows 26 and 27 return directly and bypass the common end; for generated choices,
    // xapplyRadioOption marks the change itself.
    case 26: return xapplyControlActionNumber(value);
    case 27: return xapplyRadioOption(value);
    case 86: assign(dialType, (int) value); break;
    case 90: assign(maxLabel, text); break;
    case 91: assign(minLabel, text); break;
    case 92: assign(optionLabel, text); break;
    case 93: assign(knobColour, xcolourFromRow(value)); break;
    case 94: assign(railColour, xcolourFromRow(value)); break;
    case 164: assign(noTextInput, (bool) value); break;
    case 169:
    {
        const double number = XUtility::XreadDouble(text);
        // The upper limit must stay above the lower one: with a scale of 0 to 10, an upper limit
        // of 0 is refused. Not-a-number fails the comparison and is refused too.
        if (number != remapMax && number > remapMin)
            assign(remapMax, number);
        break;
    }
    case 170:
    {
        const double number = XUtility::XreadDouble(text);
        // The mirror rule for the lower limit: with an upper limit of 10, an entry of 10 or more
        // is refused.
        if (number != remapMin && number < remapMax)
            assign(remapMin, number);
        break;
    }
    case 171:
        // The row counts from 1, so 3 stands for two decimals. The number is stored unchecked, and
        // XgetRemapDecimals limits it when text is formatted.
        if ((int) value != remapDecimals + 1)
            assign(remapDecimals, (int) value - 1);
        break;
    case 172: assign(remapUnit, text); break;
    case 204: assign(radioLabel, text); break;
    default: return false;
    }
    if (changed)
        XpropagateParentModifiedState(true);
    // False covers an unchanged or refused entry as well as a row that is not the dial's.
    return changed;
}
