#include "proxy/XDanteDeviceProxy.h"
#include "ids/XDanteDeviceID.h"
#include "core/XLogger.h"
#include "core/XUtility.h"

const juce::String XDanteDeviceProxy::C_defaultDanteDeviceImageName { "device_dante_png" };
const juce::Array<juce::uint64> XDanteDeviceProxy::C_emptyAvailableList;

XDanteDeviceProxy::XDanteDeviceProxy(XDeviceID* id) : XDeviceProxy(id)
{
    transmitMuted.fill(true);
    receiveMuted.fill(true);
}

XDanteDeviceProxy::~XDanteDeviceProxy() = default;

template <typename T, typename F>
T XDanteDeviceProxy::xreadDante(T fallback, F read) const
{
    const juce::ScopedLock sl(identityLock);
    const auto* dante = dynamic_cast<const XDanteDeviceID*>(identity.get());
    return dante != nullptr ? read(*dante) : fallback;
}

bool XDanteDeviceProxy::XsetProxyOnlineStatus(bool online)
{
    if (!xchangeOnlineFlag(online, C_actionDanteOnline))
        return false;
    xsyncTickRegistration();
    return true;
}

XMacAddress XDanteDeviceProxy::XgetDeviceMacAddress()
{
    return xreadDante(XMacAddress {}, [](const XDanteDeviceID& d) { return XtoMacAddress(d.dante[0].mac); });
}

XIPAddress XDanteDeviceProxy::XgetDeviceIPAddress()
{
    return xreadDante(XIPAddress {}, [](const XDanteDeviceID& d) { return XtoIPAddress(d.dante[0].ip); });
}

bool XDanteDeviceProxy::XgetDeviceDHCPEnableFlag()
{
    return xreadDante(false, [](const XDanteDeviceID& d) { return d.dante[0].dhcp != 0; });
}

int XDanteDeviceProxy::XgetNumIOPoints(int type, int behaviour)
{
    if (type != 2 || (behaviour != 0 && behaviour != 1))
        return 0;
    return behaviour == 0 ? XgetDanteNumOfInput() : XgetDanteNumOfOutput();
}

int XDanteDeviceProxy::XgetDanteNumOfInterface()
{
    return xreadDante(0, [](const XDanteDeviceID& d) { return d.numberOfInterfaces; });
}

int XDanteDeviceProxy::XgetDanteNumOfInput()
{
    return xreadDante(0, [](const XDanteDeviceID& d) { return d.numberOfInputs; });
}

int XDanteDeviceProxy::XgetDanteNumOfOutput()
{
    return xreadDante(0, [](const XDanteDeviceID& d) { return d.numberOfOutputs; });
}

// ------------------------------------------------------------------------------------------------ interfaces

bool XDanteDeviceProxy::xcheckInterface(int n, const char* operation) const
{
    if (xvalid(n))
        return true;
    XLogger::Xlog(XLOG_ERROR, "XDanteDeviceProxy->" + juce::String(operation) + ": Invalid interface Number "
                                  + juce::String(n));
    return false;
}

int XDanteDeviceProxy::XgetDanteInterfaceSpeed(int n)
{
    return xcheckInterface(n, "XgetDanteInterfaceSpeed") ? interfaceSpeed[(size_t) n] : 0;
}

std::optional<XIPAddress> XDanteDeviceProxy::XgetDanteDeviceIp(int n)
{
    if (!xcheckInterface(n, "XgetDanteDeviceIp"))
        return std::nullopt;
    return xreadDante(std::optional<XIPAddress>(),
                      [n](const XDanteDeviceID& d) { return std::optional<XIPAddress>(XtoIPAddress(d.dante[n].ip)); });
}

std::optional<XIPAddress> XDanteDeviceProxy::XgetDanteDeviceSubnetMask(int n)
{
    if (!xcheckInterface(n, "XgetDanteDeviceSubnetMask"))
        return std::nullopt;
    return xreadDante(std::optional<XIPAddress>(), [n](const XDanteDeviceID& d) {
        return std::optional<XIPAddress>(XtoIPAddress(d.dante[n].subnetMask));
    });
}

std::optional<XIPAddress> XDanteDeviceProxy::XgetDanteDeviceGateway(int n)
{
    if (!xcheckInterface(n, "XgetDanteDeviceGateway"))
        return std::nullopt;
    return xreadDante(std::optional<XIPAddress>(), [n](const XDanteDeviceID& d) {
        return std::optional<XIPAddress>(XtoIPAddress(d.dante[n].gateway));
    });
}

bool XDanteDeviceProxy::XgetDanteDeviceDHCP(int n)
{
    if (!xcheckInterface(n, "XgetDanteDeviceDHCP"))
        return false;
    return xreadDante(false, [n](const XDanteDeviceID& d) { return d.dante[n].dhcp != 0; });
}

std::optional<XMacAddress> XDanteDeviceProxy::XgetDanteDeviceMac(int n)
{
    if (!xcheckInterface(n, "XgetDanteDeviceMac"))
        return std::nullopt;
    return xreadDante(std::optional<XMacAddress>(),
                      [n](const XDanteDeviceID& d) { return std::optional<XMacAddress>(XtoMacAddress(d.dante[n].mac)); });
}

const juce::String& XDanteDeviceProxy::XgetDanteDeviceClockStateName(int n) const
{
    return xvalid(n) ? clockStateName[(size_t) n] : XUtility::C_stringEmpty;
}

// ------------------------------------------------------------------------------------------------ channels

bool XDanteDeviceProxy::xcheckChannel(int n, bool transmit, const char* operation)
{
    bool valid = n >= 0 && n < C_channelCount;
    if (valid)
        valid = xreadDante(true, [n, transmit](const XDanteDeviceID& d) {
            return n < (transmit ? d.numberOfOutputs : d.numberOfInputs);
        });
    if (!valid)
        XLogger::Xlog(XLOG_ERROR, "XDanteDeviceProxy->" + juce::String(operation) + ": Invalid "
                                      + (transmit ? "Output" : "Input") + " Channel Number " + juce::String(n));
    return valid;
}

const juce::String& XDanteDeviceProxy::XgetDanteTransmitChannelName(int n)
{
    return xcheckChannel(n, true, "XgetDanteTransmitChannelName") ? transmitNames[(size_t) n] : XUtility::C_stringEmpty;
}

const juce::String& XDanteDeviceProxy::XgetDanteTransmitChannelLabel(int n)
{
    return xcheckChannel(n, true, "XgetDanteTransmitChannelLabel") ? transmitLabels[(size_t) n] : XUtility::C_stringEmpty;
}

int XDanteDeviceProxy::XgetDanteTransmitChannelSamplingRate(int n)
{
    return xcheckChannel(n, true, "XgetDanteTransmitChannelSamplingRate") ? transmitRates[(size_t) n] : 0;
}

bool XDanteDeviceProxy::XgetDanteTransmitChannelMuteState(int n)
{
    return xcheckChannel(n, true, "XgetDanteTransmitChannelMuteState") ? transmitMuted[(size_t) n] : true;
}

bool XDanteDeviceProxy::XgetDanteTransmitChannelEnableState(int n)
{
    return xcheckChannel(n, true, "XgetDanteTransmitChannelEnableState") && transmitEnabled[(size_t) n];
}

const juce::String& XDanteDeviceProxy::XgetDanteReceiveChannelName(int n)
{
    return xcheckChannel(n, false, "XgetDanteReceiveChannelName") ? receiveNames[(size_t) n] : XUtility::C_stringEmpty;
}

int XDanteDeviceProxy::XgetDanteReceiveChannelSamplingRate(int n)
{
    return xcheckChannel(n, false, "XgetDanteReceiveChannelSamplingRate") ? receiveRates[(size_t) n] : 0;
}

bool XDanteDeviceProxy::XgetDanteReceiveChannelMuteState(int n)
{
    return xcheckChannel(n, false, "XgetDanteReceiveChannelMuteState") ? receiveMuted[(size_t) n] : true;
}

const juce::String& XDanteDeviceProxy::XgetDanteReceiveConnectionName(int n)
{
    return xcheckChannel(n, false, "XgetDanteReceiveConnectionName") ? receiveConnections[(size_t) n]
                                                                      : XUtility::C_stringEmpty;
}
