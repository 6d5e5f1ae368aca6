#pragma once
// The device proxy of a Kaltor-family device (DSP processors, wall controllers, touch panels and
// I/O devices speaking the Kaltor text protocol): the Brivanta proxy's commands and bookkeeping
// with the Kaltor identity record, the option-card I/O point cache, the real-time clock read and
// the fetching of device files into local files. Commands run on pooled proxy threads; identity
// and status updates on the Kaltor service threads; getters anywhere (copies under the identity
// lock).

#include "proxy/XBrivantaDeviceProxy.h"

class XKaltorDeviceID;
class XDeviceModelDefinition;

class XKaltorDeviceProxy : public XBrivantaDeviceProxy
{
public:
    explicit XKaltorDeviceProxy(XDeviceID* id);
    ~XKaltorDeviceProxy() override;

    using XBaseProxy::XperformRemoteCommand;
    bool XperformRemoteCommand(XProxyCommandType command) override;
    bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1) override;
    bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2) override;
    bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                               const juce::var& a3) override;
    bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                               const juce::var& a3, const juce::var& a4) override;
    bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                               const juce::var& a3, const juce::var& a4, const juce::var& a5) override;
    bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                               const juce::var& a3, const juce::var& a4, const juce::var& a5,
                               const juce::var& a6) override;
    bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                               const juce::var& a3, const juce::var& a4, const juce::var& a5, const juce::var& a6,
                               const juce::var& a7) override;

    /** Stores the flag; "c" and true when it changed. */
    bool XsetProxyOnlineStatus(bool online) override;
    /** The base's update; after a change the card definitions and the I/O cache are rebuilt;
        "k" when the cards differ. */
    bool XcheckAndUpdateDeviceID(XDeviceID* newID) override;
    bool XisWanBasedDevice() override;
    void XsetDeviceAsWanBased(bool wideArea) override;
    juce::String XgetDeviceFullVersionString() override;
    int XgetNumIOPoints(int type, int behaviour) override;
    /** "e" on a change; bit 6 mirrors the upgrading flag (change message); bit 8 falling asks the
        device for its information again. */
    bool XsetDeviceIDStatusFlag(unsigned int flags) override;
    juce::String XgetDevicePassword() override;
    juce::String XgetDeviceLocalPassword() override;
    bool XisDeviceHasPassword() override;
    bool XisDevicePasswordValid() override;
    bool XloginToDevice(const juce::String& password, bool force) override;
    bool XisFirmwareUpgrading() override;
    std::optional<XMacAddress> XgetDeviceDante1MacAddress() override { return xdanteMac(0); }
    std::optional<XIPAddress> XgetDeviceDante1IPAddress() override { return xdanteAddress(0, 0); }
    std::optional<XIPAddress> XgetDeviceDante1SubnetMaskAddress() override { return xdanteAddress(0, 1); }
    std::optional<XIPAddress> XgetDeviceDante1GatewayAddress() override { return xdanteAddress(0, 2); }
    bool XgetDeviceDante1DHCPEnableFlag() override { return xdanteDHCP(0); }
    std::optional<XMacAddress> XgetDeviceDante2MacAddress() override { return xdanteMac(1); }
    std::optional<XIPAddress> XgetDeviceDante2IPAddress() override { return xdanteAddress(1, 0); }
    std::optional<XIPAddress> XgetDeviceDante2SubnetMaskAddress() override { return xdanteAddress(1, 1); }
    std::optional<XIPAddress> XgetDeviceDante2GatewayAddress() override { return xdanteAddress(1, 2); }
    bool XgetDeviceDante2DHCPEnableFlag() override { return xdanteDHCP(1); }
    std::optional<XIPAddress> XgetDeviceDNSIP() override;
    bool XgetDeviceNTPEnabled() override;
    juce::String XgetDeviceTimeZone() override;
    /** The device clock text of the last read. */
    juce::String XgetDeviceClockText();
    /** Stores the definition, recomputes the firmware status, rebuilds the I/O point cache. */
    void XsetDeviceDefinitionCache(XKaltorDeviceDefinition* definition) override;

    /** The I/O point counts from the option cards (summed) or the Dante card (replacing the sums);
        nothing when the definition's cards are not configurable. */
    void XreconstructCachedIOPoints();
    /** Reads a device file (at most C_maxDeviceFileSize bytes) into a local file, unzipping the
        first entry of a zip when asked; false on any failure, including a local file that cannot
        be written. */
    bool xreadDeviceFileToLocalFile(const juce::String& deviceFile, const juce::String& localPath, bool unzip);

    // ------------------------------------------------------------ device operations (command threads)
    bool xremoteResetDevice() override;
    bool xperformClearAllUserData() override;
    bool xperformTCPTest() override;
    bool xperformUDPTest() override;
    bool xperformUDPTestOnInterface(juce::String& interfaceName) override;
    bool xsetDeviceName(const juce::String& name) override;
    bool xsetDevicePassword(const juce::String& password) override;
    bool xsetDeviceEthernet(XDormekNetworkConfig* configuration) override;
    bool xflashDeviceFrontPanel(bool on) override;
    bool xmuteDevice(bool on) override;
    bool xsyncDeviceRealTimeClock() override;
    bool xsetDNSIP(unsigned int address) override;
    bool xsetTimeZone(bool ntpEnabled, const juce::String& timeZone) override;
    /** Stages the image on the device, reads it back, compares, then asks the device to run it. */
    bool xloadDeviceFirmware(XDormekFirmware* firmware) override;
    /** Checks and announces a recovery image; nothing is loaded over a serial line here. */
    bool xloadDeviceUSBFirmware(XDormekFirmware* firmware) override;

    /** The card definition IDs of the identity's 25 raw card types from the model's board table:
        9999999 without a model record and for a type outside 0 to 22. */
    static void XresolveCardDefinitions(XKaltorDeviceID& identity, const XDeviceModelDefinition* model);

    static const juce::String C_logfileFileName;       // "/root/tmp/dormek_runtime.log"
    static const juce::String C_diagnosticZipFileName; // "/root/tmp/dormek_log.tar.gz"
    /** Device files larger than this are refused. */
    static constexpr unsigned int C_maxDeviceFileSize = 64u * 1024u * 1024u;
    static constexpr int C_ioTypeCount = 21;
    static constexpr int C_ioBehaviourCount = 3;
    static constexpr int C_noDefinitionID = 9999999;

    /** Longest a command that restarts the device holds the device's unit waiting for the
        device to answer again, measured from the command's last frame. */
    static constexpr int C_restartWaitMilliseconds = 60000;
    /** Pause between two looks at a restarting device. */
    static constexpr int C_restartLookPauseMilliseconds = 250;

    /** The device file firmware is staged under. */
    juce::String firmwareStagingPath;
    /** C_restartWaitMilliseconds, and the pause between looks; tests shorten them. */
    int restartWaitMilliseconds = C_restartWaitMilliseconds;
    int restartLookPauseMilliseconds = C_restartLookPauseMilliseconds;
    /** Host milliseconds of the last device-information request; the Kaltor device-proxy manager
        reads and sets it under its lock. */
    juce::int64 lastInfoRequestTime = 0;

protected:
    /** The held identity as a Kaltor record, null for a foreign one. Under identityLock. */
    XKaltorDeviceID* xkaltorIdentity() const;

    /** Where a panel keeps the files of its design. */
    struct XPanelDesignFiles
    {
        const char* className;       ///< the class named in the log lines
        juce::String panelConfig;     ///< the panel configuration file
        juce::String genericProtocol; ///< the custom generic-protocol file
        juce::String luaDriverFolder; ///< the folder of the Lua driver cache files, with its "/"
    };
    /** The panel design upload of the Plavo and Pokana proxies (command 19): the configuration,
        the generic-protocol file (or its deletion), the Lua drivers of the list in order, the
        local cache, the name, and the run request, all under the device's transfer lock, so that
        two designs sent to one device go one after the other; the data status becomes 1 on
        success, 2 on failure. False at once, status untouched, when the first argument is no panel
        configuration. On the pooled proxy thread of the command. */
    bool xloadDevicePanelConfig(const XPanelDesignFiles& files, const juce::var& config, const juce::String& luaDrivers,
                                const juce::String& deviceName);
    /** After a command that restarts the device (its name in the log line): waits, on the
        command's thread and by the clock, until the device answers on its control port again
        (XKaltorService::XcheckDeviceAnswers), so that the unit the command holds goes to the next
        work of the device only once the device can take it. A look that finds the device refusing
        or silent counts as "not back yet". False, with one log line, when the device has not
        answered within restartWaitMilliseconds (the wait may end up to one look later: a look
        costs at most a connect and an answer wait) or the Kaltor service stopped meanwhile. */
    bool xawaitDeviceAnswerAfterRestart(const char* command);
    /** Commands 6 and 7 with a panel's meaning: online is in step (data status 1), offline needs
        nothing. False when the command is another. */
    bool xperformPanelOnlineCommand(XProxyCommandType command, bool& result);

private:
    bool xreadClock();
    /** A copy of the Kaltor identity to talk to the device with; null for a foreign one. */
    std::unique_ptr<XDeviceID> xkaltorAddress() const;
    std::optional<XMacAddress> xdanteMac(int n);
    /** part 0 IP, 1 subnet mask, 2 gateway. */
    std::optional<XIPAddress> xdanteAddress(int n, int part);
    bool xdanteDHCP(int n);

    /** Guards ioPoints. */
    mutable juce::CriticalSection ioPointLock;
    int ioPoints[C_ioTypeCount][C_ioBehaviourCount] {};

    JUCE_DECLARE_NON_COPYABLE(XKaltorDeviceProxy)
};
