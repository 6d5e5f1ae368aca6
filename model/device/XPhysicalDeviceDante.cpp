// The Dante status getters of a physical device: each reads the Dante proxy or its Dante record and
// gives its default without them.

#include "model/device/XPhysicalDevice.h"
#include "core/XLogger.h"
#include "ids/XDanteDeviceID.h"

std::unique_ptr<XDanteDeviceID> XPhysicalDevice::xdanteRecord() const
{
    auto* dante = xdanteProxy();
    if (dante == nullptr)
        return nullptr;
    auto record = dante->XcopyDeviceID();
    if (dynamic_cast<XDanteDeviceID*>(record.get()) == nullptr)
        return nullptr;
    return std::unique_ptr<XDanteDeviceID>(static_cast<XDanteDeviceID*>(record.release()));
}

const char* XPhysicalDevice::xinterfaceLogPrefix(bool) const { return "XPhysicalDevice->"; }

bool XPhysicalDevice::xcheckInterface(int n, const char* operation, bool clockGetter) const
{
    if (xdanteProxy() == nullptr)
        return false;
    if (n == 0 || n == 1)
        return true;
    XLogger::Xlog(XLOG_ERROR, juce::String(xinterfaceLogPrefix(clockGetter)) + operation + ": Invalid interface Number "
                                  + juce::String(n));
    return false;
}

namespace
{
template <class T, class F>
T xfromRecord(std::unique_ptr<XDanteDeviceID> record, T fallback, F read)
{
    return record != nullptr ? read(*record) : fallback;
}
} // namespace

#define DZ_RECORD_GETTER(type, op, fallback, expr) \
    type XPhysicalDevice::op() { return xfromRecord<type>(xdanteRecord(), fallback, [](const XDanteDeviceID& r) { return (type) (expr); }); }

DZ_RECORD_GETTER(juce::String, XgetDanteDeviceVendor, {}, r.vendor)
DZ_RECORD_GETTER(juce::String, XgetDanteDeviceProductType, {}, r.productType)
DZ_RECORD_GETTER(juce::String, XgetDanteDeviceProductVersion, {}, r.productVersion)
DZ_RECORD_GETTER(juce::String, XgetDanteDeviceModelName, {}, r.modelName)
DZ_RECORD_GETTER(juce::String, XgetDanteDeviceSWVersion, {}, r.softwareVersion)
DZ_RECORD_GETTER(juce::String, XgetDanteDeviceFWVersion, {}, r.firmwareVersion)
DZ_RECORD_GETTER(juce::uint64, XgetDanteDeviceSRate, 0, r.samplingRate)
DZ_RECORD_GETTER(juce::Array<juce::uint64>, XgetDanteDeviceAvailableSRate, C_emptyAvailableList, r.availableSamplingRates)
DZ_RECORD_GETTER(juce::uint64, XgetDanteDeviceEnc, 0, r.encoding)
DZ_RECORD_GETTER(juce::Array<juce::uint64>, XgetDanteDeviceAvailabeEnc, C_emptyAvailableList, r.availableEncodings)
DZ_RECORD_GETTER(juce::uint32, XgetDanteDeviceCapability, 0, r.capability)
DZ_RECORD_GETTER(bool, XgetDanteDeviceClockPreferredMaster, false, r.preferredMaster)
DZ_RECORD_GETTER(int, XgetDanteNumOfInterface, 0, r.numberOfInterfaces)
DZ_RECORD_GETTER(int, XgetDanteNumOfInput, 0, r.numberOfInputs)
DZ_RECORD_GETTER(int, XgetDanteNumOfOutput, 0, r.numberOfOutputs)
#undef DZ_RECORD_GETTER

juce::String XPhysicalDevice::XgetDanteDeviceName()
{
    auto* dante = xdanteProxy();
    return dante != nullptr ? dante->XgetDeviceName() : juce::String();
}

std::optional<XIPAddress> XPhysicalDevice::XgetDanteDeviceDNS(int n)
{
    if (!xcheckInterface(n, "XgetDanteDeviceDNS"))
        return std::nullopt;
    const auto record = xdanteRecord();
    if (record == nullptr)
        return std::nullopt;
    return XDeviceProxy::XtoIPAddress(record->dns[n]);
}

// Values kept by the Dante proxy itself.
#define DZ_PROXY_GETTER(type, op, fallback) \
    type XPhysicalDevice::op() { auto* d = xdanteProxy(); return d != nullptr ? (type) d->op() : (type) (fallback); }

DZ_PROXY_GETTER(juce::uint64, XgetDanteDeviceUnicastLatency, 0)
DZ_PROXY_GETTER(juce::uint64, XgetDanteDeviceLatencyFPP, 0)
DZ_PROXY_GETTER(juce::uint64, XgetDanteDeviceLatencyMin, 0)
DZ_PROXY_GETTER(juce::uint32, XgetDanteDeviceClockServoState, C_defaultServoState)
DZ_PROXY_GETTER(juce::String, XgetDanteDeviceClockServoStateName, juce::String())
DZ_PROXY_GETTER(int, XgetDanteDeviceClockDrift, 0)
DZ_PROXY_GETTER(int, XgetDanteDeviceClockMaxDrift, 0)
DZ_PROXY_GETTER(juce::uint16, XgetDanteDeviceClockCapabilityFlag, 0)
#undef DZ_PROXY_GETTER

// Per-interface values: interface 0 or 1, else logged.
#define DZ_INTERFACE_GETTER(type, op, fallback, clock) \
    type XPhysicalDevice::op(int n) { return xcheckInterface(n, #op, clock) ? (type) xdanteProxy()->op(n) : (type) (fallback); }

DZ_INTERFACE_GETTER(juce::uint32, XgetDanteDeviceClockState, 0, true)
DZ_INTERFACE_GETTER(juce::String, XgetDanteDeviceClockStateName, juce::String(), true)
DZ_INTERFACE_GETTER(bool, XgetDanteInterfaceOnline, false, false)
DZ_INTERFACE_GETTER(std::optional<XIPAddress>, XgetDanteDeviceIp, std::nullopt, false)
DZ_INTERFACE_GETTER(std::optional<XIPAddress>, XgetDanteDeviceSubnetMask, std::nullopt, false)
DZ_INTERFACE_GETTER(std::optional<XIPAddress>, XgetDanteDeviceGateway, std::nullopt, false)
DZ_INTERFACE_GETTER(bool, XgetDanteDeviceDHCP, false, false)
DZ_INTERFACE_GETTER(std::optional<XMacAddress>, XgetDanteDeviceMac, std::nullopt, false)
DZ_INTERFACE_GETTER(int, XgetDanteInterfaceSpeed, 0, false)
DZ_INTERFACE_GETTER(int, XgetDanteInterfaceTxUtil, 0, false)
DZ_INTERFACE_GETTER(int, XgetDanteInterfaceTxError, 0, false)
DZ_INTERFACE_GETTER(int, XgetDanteInterfaceRxUtil, 0, false)
DZ_INTERFACE_GETTER(int, XgetDanteInterfaceRxError, 0, false)
DZ_INTERFACE_GETTER(juce::uint16, XgetDanteInterfaceFlags, 0, false)
#undef DZ_INTERFACE_GETTER

// The per-channel arrays, by address.
#define DZ_ARRAY_GETTER(type, op) \
    const XDanteDeviceProxy::type* XPhysicalDevice::op() { auto* d = xdanteProxy(); return d != nullptr ? &d->op() : nullptr; }

DZ_ARRAY_GETTER(XChannelTexts, XgetDanteTransmitChannelNames)
DZ_ARRAY_GETTER(XChannelTexts, XgetDanteTransmitChannelLabels)
DZ_ARRAY_GETTER(XChannelFlags, XgetDanteTransmitChannelMuteStates)
DZ_ARRAY_GETTER(XChannelFlags, XgetDanteTransmitChannelEnableStates)
DZ_ARRAY_GETTER(XChannelNumbers, XgetDanteTransmitChannelSamplingRates)
DZ_ARRAY_GETTER(XChannelTexts, XgetDanteReceiveChannelNames)
DZ_ARRAY_GETTER(XChannelTexts, XgetDanteReceiveConnectionNames)
DZ_ARRAY_GETTER(XChannelFlags, XgetDanteReceiveChannelMuteStates)
DZ_ARRAY_GETTER(XChannelNumbers, XgetDanteReceiveChannelSamplingRates)
#undef DZ_ARRAY_GETTER

// One channel; the proxy checks the range.
#define DZ_CHANNEL_GETTER(type, op, fallback) \
    type XPhysicalDevice::op(int c) { auto* d = xdanteProxy(); return d != nullptr ? (type) d->op(c) : (type) (fallback); }

DZ_CHANNEL_GETTER(juce::String, XgetDanteTransmitChannelName, juce::String())
DZ_CHANNEL_GETTER(juce::String, XgetDanteTransmitChannelLabel, juce::String())
DZ_CHANNEL_GETTER(bool, XgetDanteTransmitChannelMuteState, true)
DZ_CHANNEL_GETTER(bool, XgetDanteTransmitChannelEnableState, false)
DZ_CHANNEL_GETTER(int, XgetDanteTransmitChannelSamplingRate, 0)
DZ_CHANNEL_GETTER(juce::String, XgetDanteReceiveChannelName, juce::String())
DZ_CHANNEL_GETTER(juce::String, XgetDanteReceiveConnectionName, juce::String())
DZ_CHANNEL_GETTER(bool, XgetDanteReceiveChannelMuteState, true)
DZ_CHANNEL_GETTER(int, XgetDanteReceiveChannelSamplingRate, 0)
#undef DZ_CHANNEL_GETTER

// ------------------------------------------------------------------------------------------------
// Routing requests: no Dante control protocol runs on this side, so the requests are written down
// for whoever inspects the device (the Dante views' tests) and logged.

void XPhysicalDevice::XconfigConnectDeviceReceiveChannel(unsigned int channel, const juce::String& sourceDevice,
                                                         const juce::String& sourceChannel)
{
    const juce::String request = "subscribe " + juce::String(channel) + " " + sourceChannel + "@" + sourceDevice;
    danteRequests.add(request);
    XLogger::Xlog(XLOG_INFO, "XPhysicalDevice::XconfigConnectDeviceReceiveChannel: " + request);
}

void XPhysicalDevice::XconfigClearDeviceReceiveChannel(unsigned int channel)
{
    const juce::String request = "unsubscribe " + juce::String(channel);
    danteRequests.add(request);
    XLogger::Xlog(XLOG_INFO, "XPhysicalDevice::XconfigClearDeviceReceiveChannel: " + request);
}
