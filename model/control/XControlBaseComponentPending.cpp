// PLACEHOLDER BODIES, to be replaced by the second share of the widget model (value conversion
// and display text, value proxies and offline modules, the value road of a touch). They only let
// the layer link and keep a widget's proxies and module released when it is destroyed. Move each
// operation to its own file (XControlBaseComponentValue.cpp, XControlBaseComponentProxies.cpp,
// XControlBaseComponentUpdate.cpp) and delete this file.

#include "model/control/XControlBaseComponent.h"

#include "proxy/XDSPProxy.h"

// ---------------------------------------------------------------------- value conversion

void XControlBaseComponent::XcloneDynamicDisplayNames(XBaseObject* target)
{
    XExpandableComponent::XcloneDynamicDisplayNames(target);
}

void XControlBaseComponent::XclearDynamicDisplayNames()
{
    XExpandableComponent::XclearDynamicDisplayNames();
}

const juce::String& XControlBaseComponent::XgetDisplayString()
{
    return displayString;
}

const juce::StringArray& XControlBaseComponent::XgetParameterStringList()
{
    return C_emptyStringArray();
}

juce::String XControlBaseComponent::XgetDSPDisplayStringFromDSPValue(int)
{
    return {};
}

juce::String XControlBaseComponent::XgetDSPDisplayStirngFromDisplayRawValue(int)
{
    return {};
}

juce::var& XControlBaseComponent::XconvertDisplayDoubleToDSPRawValue(double)
{
    return currentValue;
}

int XControlBaseComponent::XconvertDisplayDoubleToDisplayRawValue(double)
{
    return displayRawValue;
}

int XControlBaseComponent::XconvertDisplayDoubleToDisplayRawValueWithoutMaxMinCheck(double)
{
    return displayRawValue;
}

double XControlBaseComponent::XconvertDisplayRawValueToDisplayDouble(int)
{
    return 0.0;
}

double XControlBaseComponent::XconvertDSPtoDoubleDisplayValue(int)
{
    return displayValue;
}

void XControlBaseComponent::XforceUpdateDisplayString()
{
    xnotifyValueChanged();
}

// Maps raw linearly from minValue..maxValue onto deviceMin..deviceMax. With a widget range of 0 to
// 100 and a device range of -600 to 200, raw 25 gives -600 + 800 * 25 / 100 = -400. Input outside
// the widget range is extrapolated, not limited to the device range.
int XControlBaseComponent::xlinearWidgetToDevice(int raw, int deviceMin, int deviceMax) const
{
    // The difference of two ints can need 33 bits and the product of two such differences more
    // than 64, hence the 128-bit arithmetic.
    const __int128 divisor = (__int128) maxValue - minValue;
    // An empty widget range has no slope, so each raw value maps to the device minimum instead of
    // dividing by zero.
    if (divisor == 0)
        return deviceMin;
    // Multiplying before dividing keeps the fraction: raw 1 of 0..3 onto 0..100 gives 100 * 1 / 3
    // = 33, while 1 / 3 taken first would give 0.
    const __int128 result = (__int128) deviceMin + ((__int128) deviceMax - deviceMin) * ((__int128) raw - minValue) / divisor;
    // An extrapolated result can leave the int range, so it is limited before the cast.
    return (int) juce::jlimit<__int128>(INT32_MIN, INT32_MAX, result);
}

// The inverse mapping. Both directions truncate, so a round trip can lose a step: with a widget
// range of 0..3 and a device range of 0..100, raw 1 becomes 33 and comes back as 3 * 33 / 100 = 0.
int XControlBaseComponent::xlinearDeviceToWidget(int value, int deviceMin, int deviceMax) const
{
    const __int128 divisor = (__int128) deviceMax - deviceMin;
    if (divisor == 0)
        return minValue;
    const __int128 result = (__int128) minValue + ((__int128) maxValue - minValue) * ((__int128) value - deviceMin) / divisor;
    return (int) juce::jlimit<__int128>(INT32_MIN, INT32_MAX, result);
}

// ---------------------------------------------------------------------- proxies and modules

void XControlBaseComponent::XsynchronizeWithProxyDSPValue() {}

void XControlBaseComponent::XsynchronizeWithRemoteDSPValue() {}

void XControlBaseComponent::XcomponentDestroyedHandler(XBaseObject* destroyed)
{
    if (offlineModule == (void*) destroyed)
        offlineModule = nullptr;
    if (pendingOfflineModule == (void*) destroyed)
        pendingOfflineModule = nullptr;
}

void XControlBaseComponent::XcurrentValueUpdatedHandler(unsigned int, bool) {}

void XControlBaseComponent::XnumOfFrequencyBandUpdatedHandler(unsigned int) {}

void XControlBaseComponent::XmoduleResourceUpdateRequestHandler(XBaseObject*) {}

void XControlBaseComponent::xattachOfflineDSPModule(XCompilableComponent*) {}

void XControlBaseComponent::xdetachOfflineDSPModule()
{
    offlineModule = nullptr;
}

void XControlBaseComponent::xdetachAllDSPProxy()
{
    // The widget stops listening before it gives up its use count, because that count is its hold
    // on the proxy.
    for (auto* proxy : proxyList)
    {
        proxy->removeChangeListener(this);
        proxy->removeActionListener(this);
        proxy->XdecreaseUseCount();
    }
    proxyList.clear();
}

bool XControlBaseComponent::xremapAllDSPProxy()
{
    xdetachAllDSPProxy();
    return true;
}

bool XControlBaseComponent::xremapAllDSPProxyToNewDevice(juce::int64, XDeviceGenericParameterID*)
{
    xdetachAllDSPProxy();
    return true;
}

void XControlBaseComponent::xupdateObjectDSPValue(juce::var& value)
{
    // An equal value returns early, so listeners hear of real changes only.
    if (value == currentValue)
        return;
    currentValue = value;
    xnotifyValueChanged();
}

// ---------------------------------------------------------------------- the value road of a touch

void XControlBaseComponent::XupdateNetworkDSPValue(int) {}

void XControlBaseComponent::XupdateNetworkDSPValue(juce::String&) {}
