#pragma once
// A device on the network as the design side sees it: it wraps one device proxy (not owned), turns
// the proxy's change and action messages into calls on its status listeners, and answers identity
// and Dante questions. A Dormek device may carry the proxy of its Dante module beside its own
// (danteAuxProxy, not owned). Owned by the physical-device registry. Message thread only; no locks
// (listener lists change on the message thread only).

#include <optional>
#include <juce_core/juce_core.h>
#include "model/component/XNamedComponent.h"
#include "model/device/XPhysicalDeviceStatusListener.h"
#include "proxy/XDanteDeviceProxy.h"

class XDeviceProxy;
class XDanteDeviceID;

class XPhysicalDevice : public XNamedComponent
{
public:
    /** Object ID of this class in the factory's table. */
    static constexpr DormekObjectID C_objectID = 320000;
    static const juce::String C_deviceDefaultImageName; // "device_default_png"
    static const juce::String C_3rdPartyVendorName;     // "Unknown"
    /** The sampling-rate and encoding lists handed out without a Dante record. */
    static const juce::Array<juce::uint64> C_emptyAvailableList;
    /** Servo state reported without a Dante proxy. */
    static constexpr int C_defaultServoState = 6;
    /** The tile size of a device. */
    static constexpr int C_width = 200;
    static constexpr int C_height = 300;

    /** With a proxy: follows its change and action messages and takes its online flag and ready
        status. */
    explicit XPhysicalDevice(XDeviceProxy* deviceProxy);
    /** Tells every status listener (last added first) that the device goes, then leaves the
        proxies. */
    ~XPhysicalDevice() override;

    /** The named component's initialisation and the tile size, then the name of the proxy's
        record (no unique-name check). */
    void XobjectInitialize() override;
    /** Physical devices are never copied: one log line, nothing changes. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The proxy's events to the listeners; the only road from the proxy to them. */
    void actionListenerCallback(const juce::String& text) override;

    // ---------------------------------------------------------------------------------- identity
    virtual DormekObjectID XgetNetworkViewGUIObjectID();
    virtual juce::String XgetDeviceVendor();
    virtual juce::String XgetDeviceImageName();
    virtual juce::String XgetDeviceSerialNumber();
    virtual juce::String XgetDeviceVersionString();
    virtual juce::String XgetDeviceFullVersionString();

    // ------------------------------------------------------------------------------ Dante status
    // Answered by the Dante proxy (danteAuxProxy here, the device's own proxy for a Dante device)
    // and its Dante record; each gives its default without them. The per-interface getters take
    // 0 and 1; any other number is logged and gives the default.
    juce::String XgetDanteDeviceName();
    juce::String XgetDanteDeviceVendor();
    juce::String XgetDanteDeviceProductType();
    juce::String XgetDanteDeviceProductVersion();
    juce::String XgetDanteDeviceModelName();
    juce::String XgetDanteDeviceSWVersion();
    juce::String XgetDanteDeviceFWVersion();
    juce::uint64 XgetDanteDeviceSRate();
    juce::Array<juce::uint64> XgetDanteDeviceAvailableSRate();
    juce::uint64 XgetDanteDeviceEnc();
    juce::Array<juce::uint64> XgetDanteDeviceAvailabeEnc();
    juce::uint64 XgetDanteDeviceUnicastLatency();
    juce::uint64 XgetDanteDeviceLatencyFPP();
    juce::uint64 XgetDanteDeviceLatencyMin();
    juce::uint32 XgetDanteDeviceCapability();
    juce::uint32 XgetDanteDeviceClockState(int n);
    juce::uint32 XgetDanteDeviceClockServoState();
    juce::String XgetDanteDeviceClockStateName(int n);
    juce::String XgetDanteDeviceClockServoStateName();
    bool XgetDanteDeviceClockPreferredMaster();
    int XgetDanteDeviceClockDrift();
    int XgetDanteDeviceClockMaxDrift();
    juce::uint16 XgetDanteDeviceClockCapabilityFlag();
    int XgetDanteNumOfInterface();
    bool XgetDanteInterfaceOnline(int n);
    virtual std::optional<XIPAddress> XgetDanteDeviceIp(int n);
    virtual std::optional<XIPAddress> XgetDanteDeviceSubnetMask(int n);
    virtual std::optional<XIPAddress> XgetDanteDeviceGateway(int n);
    std::optional<XIPAddress> XgetDanteDeviceDNS(int n);
    virtual bool XgetDanteDeviceDHCP(int n);
    std::optional<XMacAddress> XgetDanteDeviceMac(int n);
    int XgetDanteInterfaceSpeed(int n);
    int XgetDanteInterfaceTxUtil(int n);
    int XgetDanteInterfaceTxError(int n);
    int XgetDanteInterfaceRxUtil(int n);
    int XgetDanteInterfaceRxError(int n);
    juce::uint16 XgetDanteInterfaceFlags(int n);
    int XgetDanteNumOfInput();
    int XgetDanteNumOfOutput();
    /** The Dante proxy's own per-channel arrays; null without a Dante proxy. Read them while the
        proxy lives; do not keep them. */
    const XDanteDeviceProxy::XChannelTexts* XgetDanteTransmitChannelNames();
    const XDanteDeviceProxy::XChannelTexts* XgetDanteTransmitChannelLabels();
    const XDanteDeviceProxy::XChannelFlags* XgetDanteTransmitChannelMuteStates();
    const XDanteDeviceProxy::XChannelFlags* XgetDanteTransmitChannelEnableStates();
    const XDanteDeviceProxy::XChannelNumbers* XgetDanteTransmitChannelSamplingRates();
    const XDanteDeviceProxy::XChannelTexts* XgetDanteReceiveChannelNames();
    const XDanteDeviceProxy::XChannelTexts* XgetDanteReceiveConnectionNames();
    const XDanteDeviceProxy::XChannelFlags* XgetDanteReceiveChannelMuteStates();
    const XDanteDeviceProxy::XChannelNumbers* XgetDanteReceiveChannelSamplingRates();
    /** One channel; the range check is the proxy's. Mute states read muted without a proxy. */
    juce::String XgetDanteTransmitChannelName(int channel);
    juce::String XgetDanteTransmitChannelLabel(int channel);
    bool XgetDanteTransmitChannelMuteState(int channel);
    bool XgetDanteTransmitChannelEnableState(int channel);
    int XgetDanteTransmitChannelSamplingRate(int channel);
    juce::String XgetDanteReceiveChannelName(int channel);
    juce::String XgetDanteReceiveConnectionName(int channel);
    bool XgetDanteReceiveChannelMuteState(int channel);
    int XgetDanteReceiveChannelSamplingRate(int channel);

    virtual int XgetNumIOPoints(int type, int behaviour);

    // ---------------------------------------------------------------------------- Dante commands
    /** Stores the flag in the Dante proxy's periodic-statistics switch; nothing without one. */
    virtual void XenableDanteIfstatPeriodicQuery(bool enable);
    // The device commands and Dante settings below have no effect on this side.
    virtual void XcleanupAndDisconnectDevice() {}
    virtual void XsendDeviceSoftReset() {}
    virtual void XsendDeviceIdentify() {}
    virtual void XsendDeviceIfstatQuery() {}
    virtual void XsendDeviceIfstatClearError() {}
    virtual void XconfigDeviceClockingPerferredMaster(bool) {}
    virtual void XconfigDeviceClockingSlaveOnly(bool) {}
    virtual void XconfigDeviceSamplingRate(juce::uint64) {}
    virtual void XconfigDeviceEncodingFormat(juce::uint64) {}
    virtual void XconfigDeviceInterfaceDynamic(unsigned int) {}
    virtual void XconfigDeviceInterfaceStatic(unsigned int, int, int, int, int) {}
    virtual void XconfigDeviceUnicastPerformance(juce::uint64, juce::uint64) {}
    /** Routing requests go to this side's stand-in of the device's Dante operations: each is
        written into danteRequests ("subscribe <channel> <source channel>@<source device>",
        "unsubscribe <channel>") and logged; nothing is sent. */
    virtual void XconfigConnectDeviceReceiveChannel(unsigned int channel, const juce::String& sourceDevice,
                                                    const juce::String& sourceChannel);
    virtual void XconfigClearDeviceReceiveChannel(unsigned int channel);
    virtual void XconfigSetDeviceReceiveChannelName(unsigned int, const juce::String&) {}
    virtual void XconfigSetDeviceTransmitChannelLabel(unsigned int, const juce::String&) {}
    virtual void XconfigSetDeviceReceiveChannelMute(unsigned int, bool) {}
    virtual void XconfigSetDeviceTransmitChannelMute(unsigned int, bool) {}
    virtual void XconfigSetDeviceTransmitChannelEnable(unsigned int, bool) {}
    virtual void XconfigSetDeviceName(const juce::String&) {}

    /** Attaches a Dante module's proxy (null detaches): leaves the previous one, follows the new
        one and tells every status listener (last added first), also for null. */
    void XsetDanteAuxDeviceProxy(XDanteDeviceProxy* danteProxy);

    // ------------------------------------------------------------------------------- listeners
    /** Each list takes a listener once; removing takes it out. */
    void XaddStatusListener(XPhysicalDeviceStatusListener* listener);
    void XremoveStatusListener(XPhysicalDeviceStatusListener* listener);
    void XaddDanteStatusListener(XPhysicalDanteDeviceStatusListener* listener);
    void XremoveDanteStatusListener(XPhysicalDanteDeviceStatusListener* listener);
    void XaddDanteDetailListener(XPhysicalDanteDeviceStatusListener* listener);
    void XremoveDanteDetailListener(XPhysicalDanteDeviceStatusListener* listener);

    /** Whether device models bound to it also follow its Dante events. */
    virtual bool XhasDanteSide() const { return danteAuxProxy != nullptr; }

    const juce::Array<XPhysicalDeviceStatusListener*>& XgetStatusListeners() const { return statusListeners; }
    const juce::Array<XPhysicalDanteDeviceStatusListener*>& XgetDanteStatusListeners() const { return danteStatusListeners; }
    const juce::Array<XPhysicalDanteDeviceStatusListener*>& XgetDanteDetailListeners() const { return danteDetailListeners; }

    XDeviceProxy* proxy = nullptr;
    XDanteDeviceProxy* danteAuxProxy = nullptr;
    bool onlineStatus = false;
    /** The routing requests the stand-in received, oldest first. */
    juce::StringArray danteRequests;
    DormekDeviceReadyStatus readyStatus = 0;

protected:
    /** Where the Dante values come from: the auxiliary Dante proxy here. */
    virtual XDanteDeviceProxy* xdanteProxy() const { return danteAuxProxy; }
    /** The prefix of the invalid-interface line of a per-interface getter. */
    virtual const char* xinterfaceLogPrefix(bool clockGetter) const;
    /** A copy of the Dante proxy's record when it is a Dante record. */
    std::unique_ptr<XDanteDeviceID> xdanteRecord() const;
    /** With a Dante proxy: true for interface 0 or 1, else the invalid-interface line and false.
        Without one: false, no line. */
    bool xcheckInterface(int n, const char* operation, bool clockGetter = false) const;
    /** Calls call on every status listener, last added first; a listener removed meanwhile (by
        itself or another) is skipped. */
    void xnotifyStatus(const std::function<void(XPhysicalDeviceStatusListener*)>& call);
    void xnotifyDante(const std::function<void(XPhysicalDanteDeviceStatusListener*)>& call, bool detail = false);
    /** Leaves a proxy's change and action broadcasters. */
    void xstopListening(XDeviceProxy* source);

private:
    /** The Dante part of the dispatch; true when the text was one of its events. */
    bool xdispatchDante(const juce::String& text);
    void xonlineChanged();

    juce::Array<XPhysicalDeviceStatusListener*> statusListeners;
    juce::Array<XPhysicalDanteDeviceStatusListener*> danteStatusListeners;
    juce::Array<XPhysicalDanteDeviceStatusListener*> danteDetailListeners;

    JUCE_DECLARE_NON_COPYABLE(XPhysicalDevice)
};
