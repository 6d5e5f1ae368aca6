// The widget's value in its three forms and as text: conversions between device values, display
// raw values and shown numbers, the display text, the recomputation from the current value, and
// the dynamic display names together with the widget's range. Message thread.

#include "model/control/XControlBaseComponent.h"

#include <cmath>
#include <limits>

#include "core/XLogger.h"
#include "core/XUtility.h"
#include "ids/XDSP3rdPartyParameterID.h"
#include "ids/XDSPGenericParameterID.h"
#include "ids/XGenericValueTable.h"
#include "object/XParameterDefinition.h"

namespace
{
double xpowerOfTen(int exponent)
{
    static const double table[] = { 1.0, 10.0, 100.0, 1000.0, 10000.0 };
    if (exponent >= 0 && exponent <= 4)
        return table[exponent];
    return std::pow(10.0, exponent);
}

/** The divisor of a display double for an identity's decimals: 10^decimals for 1 to 4, else 1. */
double xdecimalScale(int decimals)
{
    return decimals >= 1 && decimals <= 4 ? xpowerOfTen(decimals) : 1.0;
}

const juce::String& xunitWhenShown(bool showUnit, const juce::String& unit)
{
    static const juce::String none;
    return showUnit ? unit : none;
}
} // namespace

XDSP3rdPartyParameterID* XControlBaseComponent::xcachedThirdParty() const
{
    return controlKind == DORMEK_CONTROL_3RD_PARTY ? cachedThirdPartyParameter : nullptr;
}

XDSPGenericParameterID* XControlBaseComponent::xcachedGeneric() const
{
    return controlKind == DORMEK_CONTROL_GENERIC || controlKind == DORMEK_CONTROL_LUA_DRIVER ? cachedGenericParameter
                                                                                            : nullptr;
}

int XControlBaseComponent::xlinearWidgetToDevice(int raw, int deviceMin, int deviceMax) const
{
    return XUtility::XmapLinearToInt(raw, minValue, maxValue, deviceMin, deviceMax);
}

int XControlBaseComponent::xlinearDeviceToWidget(int value, int deviceMin, int deviceMax) const
{
    return XUtility::XmapLinearToInt(value, deviceMin, deviceMax, minValue, maxValue);
}

int XControlBaseComponent::xgenericDeviceToWidget(XDSPGenericParameterID& generic, int value) const
{
    int raw = 0;
    if (auto* table = generic.XgetValueTable(); table != nullptr && table->XlookupRawToUI(value, raw))
        return raw;
    return xlinearDeviceToWidget(value, generic.dspMin, generic.dspMax);
}

int XControlBaseComponent::xgenericWidgetToDevice(XDSPGenericParameterID& generic, int raw) const
{
    int value = 0;
    if (auto* table = generic.XgetValueTable(); table != nullptr && table->XlookupUIToRaw(raw, value))
        return value;
    return xlinearWidgetToDevice(raw, generic.dspMin, generic.dspMax);
}

// ------------------------------------------------------------------------------------------------
// Texts

const juce::String& XControlBaseComponent::XgetDisplayString()
{
    return displayString;
}

const juce::StringArray& XControlBaseComponent::XgetParameterStringList()
{
    if (cachedParameterDefinition != nullptr)
        return cachedParameterDefinition->optionTexts;
    return C_emptyStringArray();
}

juce::String XControlBaseComponent::xdefinitionText(int value) const
{
    if (hasDynName && value >= 0 && value < dynDisplayNames.size() && dynDisplayNames[value].isNotEmpty())
        return dynDisplayNames[value];
    // The unit goes with the value text whatever SHOW_UNIT says.
    return cachedParameterDefinition->XconvertRawValueToDisplayString(value) + cachedParameterDefinition->unit;
}

juce::String XControlBaseComponent::XgetDSPDisplayStringFromDSPValue(int value)
{
    if (cachedParameterDefinition != nullptr)
        return xdefinitionText(value);
    if (auto* thirdParty = xcachedThirdParty())
    {
        const int raw = xlinearDeviceToWidget(value, thirdParty->dspMin, thirdParty->dspMax);
        if (thirdParty->valueFormat == DORMEK_3RD_VALUE_STRING_DECIMAL && thirdParty->dspDecimal >= 1
            && thirdParty->dspDecimal <= 3)
            return XUtility::XformatScaledDecimal(raw, thirdParty->dspDecimal);
        return juce::String(raw);
    }
    if (auto* generic = xcachedGeneric())
        return generic->XconvertDSPRawToUIString(maxValue, minValue, value);
    return {};
}

juce::String XControlBaseComponent::XgetDSPDisplayStirngFromDisplayRawValue(int raw)
{
    if (cachedParameterDefinition != nullptr)
        return xdefinitionText(raw);
    if (auto* thirdParty = xcachedThirdParty())
        return thirdParty->XconvertUIRawToUIString(raw);
    if (auto* generic = xcachedGeneric())
        return generic->XconvertUIRawToUIString(raw);
    return {};
}

// ------------------------------------------------------------------------------------------------
// Shown numbers to values

juce::var& XControlBaseComponent::XconvertDisplayDoubleToDSPRawValue(double value)
{
    if (auto* definition = cachedParameterDefinition)
    {
        const int raw = XUtility::XroundHalfUpToInt(value * xpowerOfTen(definition->precision));
        if (raw >= juce::jmax(minValue, definition->minimum) && raw <= juce::jmin(maxValue, definition->maximum))
            currentValue = raw;
    }
    else if (auto* generic = xcachedGeneric())
    {
        const int raw = XUtility::XroundHalfUpToInt(value * xdecimalScale(generic->dspDecimal));
        currentValue = xgenericWidgetToDevice(*generic, raw);
    }
    else if (auto* thirdParty = xcachedThirdParty())
    {
        const int raw = XUtility::XroundHalfUpToInt(value * xdecimalScale(thirdParty->dspDecimal));
        currentValue = xlinearWidgetToDevice(raw, thirdParty->dspMin, thirdParty->dspMax);
    }
    return currentValue;
}

int XControlBaseComponent::XconvertDisplayDoubleToDisplayRawValueWithoutMaxMinCheck(double value)
{
    if (auto* definition = cachedParameterDefinition)
        return XUtility::XroundHalfUpToInt(value * xpowerOfTen(definition->precision));
    if (auto* thirdParty = xcachedThirdParty())
        return XUtility::XroundHalfUpToInt(value * xdecimalScale(thirdParty->dspDecimal));
    if (auto* generic = xcachedGeneric())
        return generic->XconvertUIDoubleToUIRaw(value);
    return displayRawValue;
}

int XControlBaseComponent::XconvertDisplayDoubleToDisplayRawValue(double value)
{
    return xkeepDisplayRawInRange(XconvertDisplayDoubleToDisplayRawValueWithoutMaxMinCheck(value));
}

int XControlBaseComponent::xkeepDisplayRawInRange(int raw) const
{
    if (auto* definition = cachedParameterDefinition)
        return raw >= juce::jmax(minValue, definition->minimum) && raw <= juce::jmin(maxValue, definition->maximum)
                   ? raw
                   : displayRawValue;
    if (xcachedThirdParty() != nullptr || xcachedGeneric() != nullptr)
        return raw >= minValue && raw <= maxValue ? raw : displayRawValue;
    return displayRawValue;
}

// ------------------------------------------------------------------------------------------------
// Values to shown numbers

double XControlBaseComponent::XconvertDisplayRawValueToDisplayDouble(int raw)
{
    if (auto* definition = cachedParameterDefinition)
        return definition->XconvertDSPtoDoubleDisplayValueWithCorrectDecimal(raw);
    if (auto* thirdParty = xcachedThirdParty())
        return raw / xdecimalScale(thirdParty->dspDecimal);
    if (auto* generic = xcachedGeneric())
        return raw / xdecimalScale(generic->dspDecimal);
    return 0.0;
}

double XControlBaseComponent::XconvertDSPtoDoubleDisplayValue(int value)
{
    if (auto* definition = cachedParameterDefinition)
        return definition->XconvertDSPtoDoubleDisplayValueWithCorrectDecimal(value);
    if (auto* thirdParty = xcachedThirdParty())
        return xlinearDeviceToWidget(value, thirdParty->dspMin, thirdParty->dspMax)
               / xdecimalScale(thirdParty->dspDecimal);
    if (auto* generic = xcachedGeneric())
        return xgenericDeviceToWidget(*generic, value) / xdecimalScale(generic->dspDecimal);
    return displayValue;
}

int XControlBaseComponent::xcurrentValueAsInt() const
{
    // A device may report a decimal or a 64-bit number (generic and Lua devices): it is clamped
    // into the int range, never wrapped (a plain cast of an out-of-range double is undefined).
    if (currentValue.isDouble())
        return XUtility::XtruncateToInt((double) currentValue);
    if (currentValue.isInt64())
        return (int) juce::jlimit<juce::int64>(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                               (juce::int64) currentValue);
    return (int) currentValue;
}

bool XControlBaseComponent::xrenewDisplayFromCurrentValue()
{
    const int value = xcurrentValueAsInt();
    if (auto* definition = cachedParameterDefinition)
    {
        displayRawValue = value;
        displayValue = value / xpowerOfTen(definition->precision);
        roundedDisplayValue = definition->XconvertDSPtoDoubleDisplayValueWithCorrectDecimal(value);
        // The definition's value text, not the dynamic display names.
        displayString = definition->XconvertRawValueToDisplayString(value) + xunitWhenShown(showUnit, definition->unit);
        return true;
    }
    if (auto* generic = xcachedGeneric())
    {
        displayRawValue = xgenericDeviceToWidget(*generic, value);
        displayValue = roundedDisplayValue = displayRawValue / xdecimalScale(generic->dspDecimal);
        displayString = generic->XconvertUIRawToUIString(displayRawValue) + xunitWhenShown(showUnit, generic->displayUnit);
        return true;
    }
    if (auto* thirdParty = xcachedThirdParty())
    {
        displayRawValue = xlinearDeviceToWidget(value, thirdParty->dspMin, thirdParty->dspMax);
        displayValue = roundedDisplayValue = displayRawValue / xdecimalScale(thirdParty->dspDecimal);
        displayString = thirdParty->XconvertUIRawToUIString(displayRawValue)
                        + xunitWhenShown(showUnit, thirdParty->displayUnit);
        return true;
    }
    return false;
}

void XControlBaseComponent::XforceUpdateDisplayString()
{
    xrenewDisplayFromCurrentValue();
    xnotifyValueChanged();
}

// ------------------------------------------------------------------------------------------------
// Dynamic display names and the range

void XControlBaseComponent::XcloneDynamicDisplayNames(XBaseObject* target)
{
    XExpandableComponent::XcloneDynamicDisplayNames(target);
    auto* widget = dynamic_cast<XControlBaseComponent*>(target);
    if (widget == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XExpandableComponent::XcloneDynamicDisplayNames: Invalid object type!");
        return;
    }
    widget->maxValue = maxValue;
    widget->minValue = minValue;
    widget->stepValue = stepValue;
}

void XControlBaseComponent::XclearDynamicDisplayNames()
{
    XExpandableComponent::XclearDynamicDisplayNames();
    maxValue = C_unsetMax;
    minValue = C_unsetMin;
    stepValue = C_unsetStep;
    targetValue = C_unsetTarget;
}
