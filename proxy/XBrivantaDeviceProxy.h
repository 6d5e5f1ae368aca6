#pragma once
// The device proxy of a Brivanta-family device and the common base of every Brivanta and Kaltor
// family proxy: the cached device definition, password and login, firmware status flags, Dante,
// DNS, NTP and time zone of the identity, the online and offline actions (commands 6 and 7 on
// pooled threads), UDP-test supervision on the network tick, and the numbered device commands.
// Commands run on pooled "Proxy_Processor" threads; the tick on the message thread; heartbeats,
// identity records and UDP-test replies arrive on the Brivanta service threads.

#include <optional>

#include "net/XBrivantaCPUCommand.h"
#include "proxy/XDeviceProxy.h"
#include "ids/XBrivantaPanelConfig.h"
#include "ids/XDormekFirmware.h"

class XBrivantaDeviceID;
class XKaltorDeviceDefinition;

class XBrivantaDeviceProxy : public XDeviceProxy
{
public:
    explicit XBrivantaDeviceProxy(XDeviceID* id);
    ~XBrivantaDeviceProxy() override;

    /** The base's initialisation, then the test states, counters and texts cleared. */
    void XobjectInitialize() override;

    using XBaseProxy::XperformRemoteCommand;
    bool XperformRemoteCommand(XProxyCommandType command) override;
    bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1) override;
    bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2) override;

    bool XsetProxyOnlineStatus(bool online) override;
    /** The base, then command 6 (came online) or 7 (went offline) queued when the flag changed. */
    void XsetDeviceOnlineStatus(bool online) override;
    bool XcheckAndUpdateDeviceID(XDeviceID* newID) override;
    juce::String XgetDeviceModelDescription() override;
    DormekObjectID XgetNetworkViewGUIObjectID() override;
    juce::String XgetDeviceImageName() override;
    juce::String XgetDeviceFullVersionString() override;
    int XgetNumIOPoints(int type, int behaviour) override;
    /** Countdown, then UDP-test supervision and the next interface probe. Message thread. */
    void XtimerCallback() override;

    /** Flags 0x04 and 0x08 from the model's expected version and the reported one; two "f". */
    virtual void XupdateDeviceFirmwareStatus();
    virtual juce::String XgetDevicePassword();
    virtual juce::String XgetDeviceLocalPassword();
    virtual bool XisDeviceHasPassword();
    virtual bool XisDevicePasswordValid();
    /** Stores password as the local one, then true when forced, when the device has none, or when
        it matches exactly. */
    virtual bool XloginToDevice(const juce::String& password, bool force);
    virtual bool XisFirmwareUpgrading();
    /** Brivanta identities carry no Dante MAC: always empty. */
    virtual std::optional<XMacAddress> XgetDeviceDante1MacAddress() { return std::nullopt; }
    virtual std::optional<XIPAddress> XgetDeviceDante1IPAddress();
    virtual std::optional<XIPAddress> XgetDeviceDante1SubnetMaskAddress();
    virtual std::optional<XIPAddress> XgetDeviceDante1GatewayAddress();
    virtual bool XgetDeviceDante1DHCPEnableFlag();
    virtual std::optional<XMacAddress> XgetDeviceDante2MacAddress() { return std::nullopt; }
    virtual std::optional<XIPAddress> XgetDeviceDante2IPAddress();
    virtual std::optional<XIPAddress> XgetDeviceDante2SubnetMaskAddress();
    virtual std::optional<XIPAddress> XgetDeviceDante2GatewayAddress();
    virtual bool XgetDeviceDante2DHCPEnableFlag();
    virtual std::optional<XIPAddress> XgetDeviceDNSIP();
    virtual bool XgetDeviceNTPEnabled();
    virtual juce::String XgetDeviceTimeZone();
    /** Stores the definition (not owned) and recomputes the firmware status. */
    virtual void XsetDeviceDefinitionCache(XKaltorDeviceDefinition* definition);
    /** The definition of the device's model; null before one is known. */
    XKaltorDeviceDefinition* XgetDeviceDefinitionCache() const { return definitionCache.load(); }

    // ------------------------------------------------------------ device operations (command threads)
    virtual bool xremoteResetDevice();
    virtual bool xperformClearAllUserData();
    virtual bool xperformTCPTest();
    virtual bool xperformUDPTest();
    virtual bool xperformUDPTestOnInterface(juce::String& interfaceName);
    virtual bool xsetDeviceName(const juce::String& name);
    virtual bool xsetDevicePassword(const juce::String& password);
    virtual bool xsetDeviceEthernet(XDormekNetworkConfig* configuration);
    virtual bool xflashDeviceFrontPanel(bool on);
    virtual bool xmuteDevice(bool on);
    virtual bool xsendUDPTestResponse();
    virtual bool xsyncDeviceRealTimeClock();
    virtual bool xsetDNSIP(unsigned int address);
    virtual bool xsetTimeZone(bool ntpEnabled, const juce::String& timeZone);
    virtual bool xcheckDNSTimeZoneFromDevice();
    virtual bool xloadDeviceFirmware(XDormekFirmware* firmware);
    virtual bool xloadDeviceUSBFirmware(XDormekFirmware* firmware);
    virtual bool xloadAndroidDeviceFirmware(XDormekFirmware* firmware);

    /** Queue command 23 or 24 with the firmware; false and the user's message when not queued. */
    bool XloadFirmwareFile(XDormekFirmware* firmware, juce::String& errorText);
    bool XloadUSBFirmwareFile(XDormekFirmware* firmware, juce::String& errorText);

    /** The device answered a UDP test (service thread, through the manager). */
    void XhandleUDPTestReply();
    /** The histogram counter of a reply time in milliseconds. */
    static int XgetReplyTimeBucket(juce::int64 milliseconds);

    // ------------------------------------------------------------ test state (read by screens)
    enum TestState
    {
        C_testNone = 0,
        C_testRunning = 1,
        C_testPassed = 2,
        C_testFailed = 3
    };
    static constexpr int C_histogramSize = 13;
    static constexpr int C_probeLostTicks = 4;
    static constexpr int C_udpTestFailTicks = 61;
    static constexpr int C_androidMinimumSize = 14;
    static constexpr int C_androidMaximumSize = 40000000;
    /** The file name an Android package travels under. */
    static constexpr const char* C_androidPackageName = "AndroidApp.zip";
    /** Local status flags of this family. */
    static constexpr juce::uint32 C_clockOutsideFlag = 0x02;
    static constexpr juce::uint32 C_firmwareOlderFlag = 0x04;
    static constexpr juce::uint32 C_firmwareMajorOlderFlag = 0x08;
    static constexpr juce::uint32 C_clockAheadFlag = 0x10;
    /** Entry of the message table shown when a firmware load cannot be queued. */
    static constexpr int C_firmwareQueueErrorEntry = 214;
    /** Data: the message-table entries of the test states 0 to 3 (ready, in progress, OK, failed). */
    static const juce::uint32 C_testStatusMessageID[4];

    std::atomic<int> tcpTestState { 0 };
    std::atomic<int> udpTestState { 0 };
    /** Ticks since the last probe; -1 when none is outstanding. */
    std::atomic<int> udpTestTicks { -1 };
    std::atomic<bool> interfaceTestRunning { false };
    std::atomic<juce::int64> probeSendTime { 0 };
    std::atomic<int> probesSent { 0 };
    std::atomic<int> repliesReceived { 0 };
    std::atomic<int> probesLost { 0 };
    std::atomic<int> replyHistogram[C_histogramSize] {};
    std::atomic<bool> usbLoading { false };

protected:
    /** The bookkeeping after a UDP-test request: when none could be requested, the armed probe is
        taken back and the test fails at once (state 3, no probe outstanding). */
    /** Arms the test for a probe about to be sent: its answer may come back before the send returns. */
    void xarmUDPTestProbe();
    bool xudpTestSent(bool requested);
    /** The held identity as a Brivanta record, null for a foreign one. Under identityLock. */
    XBrivantaDeviceID* xbrivantaIdentity() const;
    /** A copy of the identity to talk to the device with, taken under identityLock. */
    std::unique_ptr<XDeviceID> xaddressCopy() const { return XcopyDeviceID(); }
    void xsetLocalFlag(juce::uint32 flag, bool set);
    /** Refuses (logged, false) an image whose format checks fail before anything is sent. */
    bool xcheckFirmwareIntegrity(XDormekFirmware* firmware, const juce::String& operation);
    void xstartInterfaceTest(const juce::String& interfaceName);
    /** The identity's UPGRADING flag. */
    void xsetUpgrading(bool upgrading);

    juce::String udpTestInterfaceName;
    /** Not owned; lives in the definition library. */
    std::atomic<XKaltorDeviceDefinition*> definitionCache { nullptr };

private:
    JUCE_DECLARE_NON_COPYABLE(XBrivantaDeviceProxy)
};
