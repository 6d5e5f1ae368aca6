#pragma once
// The device proxy of a device on the Dante audio network: a store of its Dante state (latency,
// clocking, two network interfaces with their statistics, 128 transmit and 128 receive channels)
// beside the identity every device proxy owns, read through bounded getters by the physical devices
// of the design side. Created by the object factory (object ID 300006) and owned by its creator.
// It has no lock of its own: the Dante members are written by no one in this system but the
// periodic-statistics flag, and the identity is read under the device proxy's identity lock.

#include <array>
#include <optional>

#include "proxy/XDeviceProxy.h"

class XDanteDeviceID;

class XDanteDeviceProxy : public XDeviceProxy
{
public:
    /** Takes ownership of id; every Dante member at its initial value. */
    explicit XDanteDeviceProxy(XDeviceID* id);
    ~XDanteDeviceProxy() override;

    /** Stores the flag; when it changed sends "q" and joins (online) or leaves (offline) the
        network tick. true when it changed. */
    bool XsetProxyOnlineStatus(bool online) override;
    /** The first interface's MAC, IPv4 address and DHCP flag of the Dante identity; zeros (false)
        without one. */
    XMacAddress XgetDeviceMacAddress() override;
    XIPAddress XgetDeviceIPAddress() override;
    bool XgetDeviceDHCPEnableFlag() override;
    DormekObjectID XgetNetworkViewGUIObjectID() override { return C_danteNetworkViewID; }
    juce::String XgetDeviceImageName() override { return C_defaultDanteDeviceImageName; }
    /** Network-audio points (type 2): the inputs for behaviour 0, the outputs for behaviour 1;
        0 otherwise and without a Dante identity. */
    int XgetNumIOPoints(int type, int behaviour) override;
    /** Nothing: a Dante proxy goes offline only when told. */
    void XtimerCallback() override {}

    int XgetDanteNumOfInterface();
    int XgetDanteNumOfInput();
    int XgetDanteNumOfOutput();

    /** Interface n (0 or 1); any other n is logged and gives 0, nothing or false. */
    int XgetDanteInterfaceSpeed(int n);
    std::optional<XIPAddress> XgetDanteDeviceIp(int n);
    std::optional<XIPAddress> XgetDanteDeviceSubnetMask(int n);
    std::optional<XIPAddress> XgetDanteDeviceGateway(int n);
    bool XgetDanteDeviceDHCP(int n);
    std::optional<XMacAddress> XgetDanteDeviceMac(int n);

    /** Channel n (0 to 127, and below the identity's channel count when there is a Dante
        identity); a refused n is logged and gives the empty text, 0, muted or disabled. */
    const juce::String& XgetDanteTransmitChannelName(int n);
    const juce::String& XgetDanteTransmitChannelLabel(int n);
    int XgetDanteTransmitChannelSamplingRate(int n);
    bool XgetDanteTransmitChannelMuteState(int n);
    bool XgetDanteTransmitChannelEnableState(int n);
    const juce::String& XgetDanteReceiveChannelName(int n);
    int XgetDanteReceiveChannelSamplingRate(int n);
    bool XgetDanteReceiveChannelMuteState(int n);
    const juce::String& XgetDanteReceiveConnectionName(int n);

    static constexpr int C_channelCount = 128;
    static constexpr int C_interfaceCount = 2;
    using XChannelTexts = std::array<juce::String, C_channelCount>;
    using XChannelNumbers = std::array<int, C_channelCount>;
    using XChannelFlags = std::array<bool, C_channelCount>;

    /** The whole stores, for the physical device's own getters. */
    juce::uint64 XgetDanteDeviceUnicastLatency() const { return unicastLatency; }
    juce::uint64 XgetDanteDeviceLatencyFPP() const { return latencyFramesPerPacket; }
    juce::uint64 XgetDanteDeviceLatencyMin() const { return minimumLatency; }
    int XgetDanteDeviceClockState(int n) const { return xvalid(n) ? clockState[(size_t) n] : 0; }
    const juce::String& XgetDanteDeviceClockStateName(int n) const;
    int XgetDanteDeviceClockServoState() const { return clockServoState; }
    const juce::String& XgetDanteDeviceClockServoStateName() const { return clockServoStateName; }
    int XgetDanteDeviceClockDrift() const { return clockDrift; }
    int XgetDanteDeviceClockMaxDrift() const { return clockMaxDrift; }
    juce::uint16 XgetDanteDeviceClockCapabilityFlag() const { return clockCapabilityFlags; }
    bool XgetDanteInterfaceOnline(int n) const { return xvalid(n) && interfaceOnline[(size_t) n]; }
    int XgetDanteInterfaceTxUtil(int n) const { return xvalid(n) ? transmitUtilisation[(size_t) n] : 0; }
    int XgetDanteInterfaceRxUtil(int n) const { return xvalid(n) ? receiveUtilisation[(size_t) n] : 0; }
    int XgetDanteInterfaceTxError(int n) const { return xvalid(n) ? transmitErrors[(size_t) n] : 0; }
    int XgetDanteInterfaceRxError(int n) const { return xvalid(n) ? receiveErrors[(size_t) n] : 0; }
    juce::uint16 XgetDanteInterfaceFlags(int n) const { return xvalid(n) ? interfaceFlags[(size_t) n] : 0; }
    const XChannelTexts& XgetDanteTransmitChannelNames() const { return transmitNames; }
    const XChannelTexts& XgetDanteTransmitChannelLabels() const { return transmitLabels; }
    const XChannelNumbers& XgetDanteTransmitChannelSamplingRates() const { return transmitRates; }
    const XChannelFlags& XgetDanteTransmitChannelEnableStates() const { return transmitEnabled; }
    const XChannelFlags& XgetDanteTransmitChannelMuteStates() const { return transmitMuted; }
    const XChannelTexts& XgetDanteReceiveChannelNames() const { return receiveNames; }
    const XChannelTexts& XgetDanteReceiveConnectionNames() const { return receiveConnections; }
    const XChannelNumbers& XgetDanteReceiveChannelSamplingRates() const { return receiveRates; }
    const XChannelFlags& XgetDanteReceiveChannelMuteStates() const { return receiveMuted; }

    /** Set by the physical device that wants the interface statistics read periodically. */
    std::atomic<bool> periodicInterfaceQuery { false };

    static const juce::String C_defaultDanteDeviceImageName; // "device_dante_png"
    /** The list of sampling rates or encodings handed out for a proxy without a Dante identity. */
    static const juce::Array<juce::uint64> C_emptyAvailableList;
    static constexpr DormekObjectID C_danteNetworkViewID = 410007;
    /** Entry of C_actionText sent on an online change ("q"). */
    static constexpr int C_actionDanteOnline = 16;

private:
    /** The tests write the stores as a Dante service would report them. */
    friend class XDanteDeviceProxyTestAccess;

    static bool xvalid(int n) { return n >= 0 && n < C_interfaceCount; }
    /** Runs read on the Dante identity under the identity lock; fallback without one. */
    template <typename T, typename F>
    T xreadDante(T fallback, F read) const;
    /** false (logged with the operation's text and n) for an interface other than 0 and 1. */
    bool xcheckInterface(int n, const char* operation) const;
    /** false (logged) for a channel outside 0 to 127 or, with a Dante identity, not below its
        number of outputs (transmit) or inputs (receive). */
    bool xcheckChannel(int n, bool transmit, const char* operation);

protected:
    // The Dante state: nothing in this system discovers Dante devices, so whoever controls one
    // (a derived proxy) writes these; the getters above only read them.
    std::array<bool, C_interfaceCount> interfaceOnline {};
    juce::uint64 unicastLatency = 0;
    juce::uint64 latencyFramesPerPacket = 0;
    juce::uint64 minimumLatency = 0;
    std::array<int, C_interfaceCount> clockState {};
    std::array<juce::String, C_interfaceCount> clockStateName;
    int clockServoState = 6;
    juce::String clockServoStateName;
    int clockDrift = 0;
    int clockMaxDrift = 0;
    juce::uint16 clockCapabilityFlags = 0;
    std::array<int, C_interfaceCount> transmitUtilisation {};
    std::array<int, C_interfaceCount> receiveUtilisation {};
    std::array<int, C_interfaceCount> transmitErrors {};
    std::array<int, C_interfaceCount> receiveErrors {};
    std::array<juce::uint16, C_interfaceCount> interfaceFlags {};
    std::array<int, C_interfaceCount> interfaceSpeed {};
    XChannelTexts transmitNames;
    XChannelTexts transmitLabels;
    XChannelNumbers transmitRates {};
    XChannelFlags transmitEnabled {};
    XChannelFlags transmitMuted {};
    XChannelTexts receiveNames;
    XChannelTexts receiveConnections;
    XChannelNumbers receiveRates {};
    XChannelFlags receiveMuted {};

private:
    JUCE_DECLARE_NON_COPYABLE(XDanteDeviceProxy)
};
