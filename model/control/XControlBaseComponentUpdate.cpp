// The road of a value the user sets on a view: onto the control's step grid, into the device value
// of the bound parameter by control kind, the display forms renewed, then to every attached value
// proxy (online) or into the current values of the attached DSP module (offline edit). Message
// thread; the proxies take the write over on their own threads.

#include "model/control/XControlBaseComponent.h"

#include <cmath>

#include "core/XLogger.h"
#include "core/XUtility.h"
#include "ids/XDSP3rdPartyParameterID.h"
#include "ids/XDSPGenericParameterID.h"
#include "model/component/XCompilableComponent.h"
#include "object/XParameterDefinition.h"
#include "proxy/XDSPProxy.h"

namespace
{
double xdecimalScale(int decimals)
{
    static const double table[] = { 1.0, 10.0, 100.0, 1000.0, 10000.0 };
    return decimals >= 1 && decimals <= 4 ? table[decimals] : 1.0;
}
} // namespace

int XControlBaseComponent::xsnapToStepGrid(int value) const
{
    int bottom = minValue;
    int top = maxValue;
    int step = stepValue;
    if (auto* definition = cachedParameterDefinition)
    {
        bottom = juce::jmax(minValue, definition->minimum);
        top = juce::jmin(maxValue, definition->maximum);
        step = stepValue == C_unsetStep ? definition->step : juce::jmax(stepValue, definition->step);
    }
    else if (xcachedThirdParty() == nullptr && xcachedGeneric() == nullptr)
        return value;
    else if (stepValue == C_unsetStep)
        return value;
    if (step <= 0 || value <= bottom || value >= top)
        return value;
    // Counted from the bottom in 64 bits: the distance of two ints takes 33 bits.
    const juce::int64 offGrid = ((juce::int64) value - bottom) % step;
    return (int) (value - offGrid);
}

void XControlBaseComponent::XupdateNetworkDSPValue(int raw)
{
    const int value = xsnapToStepGrid(raw);
    if (value == displayRawValue && !forceSend)
        return;

    auto* definition = cachedParameterDefinition;
    const bool dspKind = controlKind == DORMEK_CONTROL_DSP || controlKind == DORMEK_CONTROL_DALMIRANTE;
    displayRawValue = value;
    if (dspKind && definition != nullptr)
    {
        currentValue = value;
        displayValue = value / std::pow(10.0, (int) definition->precision);
        roundedDisplayValue = definition->XconvertDSPtoDoubleDisplayValueWithCorrectDecimal(value);
        displayString = definition->XconvertRawValueToDisplayString(value);
        if (showUnit)
            displayString += definition->unit;
    }
    else if (auto* thirdParty = xcachedThirdParty())
    {
        currentValue = xlinearWidgetToDevice(value, thirdParty->dspMin, thirdParty->dspMax);
        displayValue = roundedDisplayValue = value / xdecimalScale(thirdParty->dspDecimal);
        displayString = thirdParty->XconvertUIRawToUIString(value);
        if (showUnit)
            displayString += thirdParty->displayUnit;
    }
    else if (auto* generic = xcachedGeneric())
    {
        currentValue = xgenericWidgetToDevice(*generic, value);
        displayValue = roundedDisplayValue = value / xdecimalScale(generic->dspDecimal);
        displayString = generic->XconvertUIRawToUIString(value);
        if (showUnit)
            displayString += generic->displayUnit;
    }
    else
        currentValue = value;

    xsendCurrentValue(juce::var(displayRawValue));
}

void XControlBaseComponent::XupdateNetworkDSPValue(juce::String& text)
{
    if (currentValue.toString() == text && !forceSend)
        return;
    const bool dspKind = controlKind == DORMEK_CONTROL_DSP || controlKind == DORMEK_CONTROL_DALMIRANTE;
    const juce::String* unit = nullptr;
    if (dspKind && cachedParameterDefinition != nullptr)
        unit = &cachedParameterDefinition->unit;
    else if (auto* generic = xcachedGeneric())
        unit = &generic->displayUnit;
    if (unit == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR,
                      "XControlBaseComponent->XupdateNetworkDSPValue: String type not supported other than Generic parameter");
        return;
    }
    displayRawValue = 0;
    currentValue = text;
    displayValue = roundedDisplayValue = 0.0;
    displayString = showUnit ? text + *unit : text;
    xsendCurrentValue(currentValue);
}

void XControlBaseComponent::XupdateNetworkDSPValue(double number)
{
    const bool heldNumber = currentValue.isInt() || currentValue.isInt64() || currentValue.isDouble();
    if (heldNumber && !std::isnan(number) && !std::isnan((double) currentValue) && (double) currentValue == number && !forceSend)
        return;
    const bool dspKind = controlKind == DORMEK_CONTROL_DSP || controlKind == DORMEK_CONTROL_DALMIRANTE;
    const bool genericKind = controlKind == DORMEK_CONTROL_GENERIC || controlKind == DORMEK_CONTROL_LUA_DRIVER;
    const juce::String* unit = nullptr;
    if (dspKind && cachedParameterDefinition != nullptr)
        unit = &cachedParameterDefinition->unit;
    else if (auto* generic = genericKind ? xcachedGeneric() : nullptr)
        unit = &generic->displayUnit;
    if (unit == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR,
                      "XControlBaseComponent->XupdateNetworkDSPValue: Double type not supported other than Generic parameter");
        return;
    }
    displayRawValue = (int) juce::jlimit(-2147483648.0, 2147483647.0, std::trunc(std::isnan(number) ? 0.0 : number));
    currentValue = number;
    displayValue = roundedDisplayValue = number;
    displayString = showUnit ? currentValue.toString() + *unit : currentValue.toString();
    xsendCurrentValue(currentValue);
}

void XControlBaseComponent::XupdateNetworkDSPValue(const juce::MemoryBlock& bytes)
{
    if (const auto* held = currentValue.getBinaryData(); held != nullptr && *held == bytes && !forceSend)
        return;
    const bool dspKind = controlKind == DORMEK_CONTROL_DSP || controlKind == DORMEK_CONTROL_DALMIRANTE;
    if (!dspKind || cachedParameterDefinition == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR,
                      "XControlBaseComponent->XupdateNetworkDSPValue: String type not supported other than Generic parameter");
        return;
    }
    displayRawValue = 0;
    currentValue = juce::var(bytes);
    displayValue = roundedDisplayValue = 0.0;
    displayString = XUtility::XconvertMemoryBlockToDisplayString(bytes);
    xsendCurrentValue(currentValue);
}

void XControlBaseComponent::xsendCurrentValue(const juce::var& offlineValue)
{
    if (dataMode == DORMEK_DATA_ONLINE)
    {
        // A proxy may be let go of while it is handed the value: the count is read each time.
        for (int index = 0; index < proxyList.size(); ++index)
            if (auto* proxy = proxyList[index])
            {
                juce::var value = currentValue;
                proxy->XupdateNetwork(value, forceSend, networkDelay);
            }
        return;
    }
    if (dataMode != DORMEK_DATA_OFFLINE)
    {
        XLogger::Xlog(XLOG_ERROR, "XControlBaseComponent->XupdateNetworkDSPValue: Invalid Data Value Mode");
        return;
    }
    if (offlineModule == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR,
                      "XControlBaseComponent->XupdateNetworkDSPValue: Error DSP module object null under offline edit mode");
        return;
    }
    for (int index = 0; index < parameterList.size(); ++index)
    {
        auto* id = parameterList[index];
        // The module's listeners run in between and may detach this widget from it.
        auto* module = offlineModule;
        if (id == nullptr || module == nullptr)
            continue;
        const auto key = (unsigned int) id->XgenerateParamKey();
        if (!module->XsetCurrentValue(key, offlineValue))
            continue;
        module->XnotifyCurrentValueUpdated(key, false);
        module->XpropagateParentModifiedState(true);
    }
}
