#pragma once
// The physical devices of the maker's own Brivanta and Kaltor families: log-in and password, main
// and Dante network settings, network tests, clock, DNS server and time zone, reset and clearing of
// user data, firmware upgrade and recovery, and what a Kaltor DSP processor or a QVL unit holds and
// takes. Each operation checks that the wrapped proxy is of the family class it needs and hands it a
// numbered command, run later on a pooled proxy thread (the QVL unit's settings go out at once
// through the Kaltor service instead); with a missing or foreign proxy it does nothing and gives its
// default. One leaf class per device kind. Message thread only.

#include <functional>

#include "ids/XBrivantaPanelConfig.h"
#include "ids/XKaltorDeviceID.h"
#include "ids/XDormekFirmware.h"
#include "ids/XKaltorFirmware.h"
#include "ids/XKaltorRecoveryFirmware.h"
#include "model/device/XPhysicalDevice.h"
#include "object/DormekDSPSamplingRate.h"

class XBrivantaDeviceProxy;
class XDSPBrivantaNetlist;
class XDSPBrivantaPreset;
class XDSPDormekSchematic;
class XKaltorDeviceDefinition;
class XIP232DeviceID;

/** How a QVL unit's Bluetooth reconnects, which profiles it offers and what its USB port is: the
    device's own numbers, sent unchanged. */
enum DormekBluetoothConnectMode : int
{
    DORMEK_BT_CONNECT_MANUAL = 0,
    DORMEK_BT_CONNECT_RECONNECT = 1
};
enum DormekBluetoothProfile : int
{
    DORMEK_BT_PROFILE_HFP = 0,
    DORMEK_BT_PROFILE_A2DP_AVRCP = 1,
    DORMEK_BT_PROFILE_HFP_A2DP_AVRCP = 2
};
enum DormekUSBConnectionType : int
{
    DORMEK_USB_SPEAKERPHONE_NO_AEC = 0,
    DORMEK_USB_SPEAKERPHONE_AEC = 1,
    DORMEK_USB_LINE_IN_OUT = 2
};

class XBrivantaPhysicalDevice : public XPhysicalDevice
{
public:
    static constexpr DormekObjectID C_objectID = 320001;
    static const juce::String C_dormekVendorName; // "Dormek"
    static constexpr int C_familyWidth = 250;
    static constexpr int C_familyHeight = 120;

    explicit XBrivantaPhysicalDevice(XDeviceProxy* deviceProxy);
    ~XBrivantaPhysicalDevice() override;

    /** The base's initialisation, then the family's tile size. */
    void XobjectInitialize() override;
    /** The USB status events "l", "m" and "n" of a family proxy, then the base's dispatch. */
    void actionListenerCallback(const juce::String& text) override;

    DormekObjectID XgetNetworkViewGUIObjectID() override { return 410001; }
    /** The vendor of the model's definition; "Dormek" without one. */
    juce::String XgetDeviceVendor() override;
    /** The proxy's picture; without a proxy the picture of this class's own definition. */
    juce::String XgetDeviceImageName() override;
    /** With a Dante module its interface n; else the family proxy's first Dante interface (the
        DHCP flag from its second), whatever n is. */
    std::optional<XIPAddress> XgetDanteDeviceIp(int n) override;
    std::optional<XIPAddress> XgetDanteDeviceSubnetMask(int n) override;
    std::optional<XIPAddress> XgetDanteDeviceGateway(int n) override;
    bool XgetDanteDeviceDHCP(int n) override;

    /** A wide-area device reconnects: never in this family. */
    virtual bool XreconnectWanDevice() { return false; }

    /** The proxy's log-in at once on this thread; then the device list file is rewritten in
        every case. */
    bool XloginToDevice(const juce::String& password, bool force);
    juce::String XgetDevicePassword();
    bool XsetDevicePassword(const juce::String& password);
    /** Builds a new network configuration (the module's current Dante settings included) and
        queues it; the record is kept even when no family proxy takes it. Addresses are 4 bytes. */
    bool XsetDeviceEthernet(const unsigned char* address, const unsigned char* mask, const unsigned char* gateway,
                            bool dhcp, const unsigned char* dns);
    /** The proxy's current main settings and the given settings of both Dante interfaces. */
    bool XsetDeviceDanteEthernet(const unsigned char* address1, const unsigned char* mask1,
                                 const unsigned char* gateway1, bool dhcp1, const unsigned char* address2,
                                 const unsigned char* mask2, const unsigned char* gateway2, bool dhcp2);
    void XremoteResetDevice();
    void XperformClearAllUserData();
    void XperformTCPTest();
    void XperformUDPTest();
    void XperformUDPLoopTestStart(const juce::String& interfaceName);
    void XperformUDPLoopTestStop();
    void XsynchroniseDeviceClock();
    /** Command 26 with the four bytes as one big-endian integer; null sends 0. */
    bool XsetDeviceDNS(const unsigned char* dns);
    bool XsetTimeZone(bool ntp, const juce::String& zone);
    std::optional<XIPAddress> XgetDeviceDNSIP();
    juce::uint16 XgetDeviceBootID();
    XKaltorDeviceDefinition* XgetDeviceDefinitionCache();
    /** Whether the model carries Dante: for a Kaltor device the option must be available and a
        Dante card installed. */
    bool XisDanteDefined();

    // ------------------------------------------------------------ firmware (message thread)
    // Each prepares an image from the file, keeps it in firmware and hands it to the family proxy
    // (command 23, or 24 for USB); true when the proxy took it. On false the error text holds the
    // reason or what the firmware loader wrote; some refusals leave it untouched.

    /** A normal upgrade over the network: the Brivanta form, the upgrade type unused. */
    virtual bool XperformDeviceFirmwareUpgrade(DormekFirmwareType type, DormekKaltorFWUpgradeType upgrade,
                                               const juce::File& file, juce::String& error);
    /** Recovery over the network: not supported by this family (entry 327). */
    virtual bool XperformDeviceNetworkRecovery(DormekFirmwareType type, const juce::File& file, juce::String& error);
    /** Recovery over a USB serial line: types 0 (the device's boot ID) and 1 (an image of boot ID
        0x4040, given the device's boot ID); any other type is refused without text. */
    virtual bool XperformDeviceUSBFirmwareRecovery(DormekKaltorRecoveryType recovery, const juce::String& portName,
                                                   const juce::File& file, juce::String& error);

    /** The record last built by the network operations; null before. */
    XDormekNetworkConfig::Ptr networkConfiguration;
    XDormekFirmware::Ptr firmware;

protected:
    /** The proxy as a family proxy, or null. */
    XBrivantaDeviceProxy* xfamilyProxy() const;
    /** Queues command with the values on a pooled thread when the proxy is of class P. */
    template <class P, class... V>
    bool xqueue(int command, const V&... values) const;
    /** Empties the firmware field; false. */
    bool xfailFirmware();
    /** Hands the held image to the family proxy as command 23 (or 24); the field is emptied when the
        proxy does not take it. */
    bool xsendFirmware(bool usb, juce::String& error);
    /** The proxy's record when it is a Kaltor record. */
    std::unique_ptr<XKaltorDeviceID> xkaltorRecord() const;
    /** Refusal of a type that would load nothing: the field emptied, kind and value named in error. */
    bool xrefuseUpgradeType(const char* kind, int value, juce::String& error);
};

class XBrivantaDSPPhysicalDevice : public XBrivantaPhysicalDevice
{
public:
    static constexpr DormekObjectID C_objectID = 320002;
    using XBrivantaPhysicalDevice::XBrivantaPhysicalDevice;
    DormekObjectID XgetNetworkViewGUIObjectID() override { return 410002; }
    /** The image hashes of the proxy's Brivanta record; empty without. */
    juce::String XgetPhysicalDeviceNetlistHash();
    juce::String XgetPhysicalDeviceSchematicHash();
    juce::String XgetPhysicalDevicePresetHash(juce::uint16 preset);
    bool XrecallDevicePreset(juce::uint16 preset, const juce::String& presetName);

    /** The design the device runs (its schematic copy with the current values and presets 0 to 69
        of the proxy's images) as a schematic file; false after a log line when the proxy, an image
        or the save fails, the file then left as it was. */
    bool XexportDeviceSchamaticAndPresetToFile(const juce::File& file);
    /** The same from the images given: the netlist names the parameters, whose values come from
        the preset image; deviceID is the device's for the current values. */
    static bool XexportImagesToFile(XDSPBrivantaNetlist& netlist, XDSPBrivantaPreset& presets,
                                    XDSPDormekSchematic& schematic, juce::uint64 deviceID, const juce::File& file);
};

#define DZ_PHYSICAL_LEAF(Class, Base, objectID, viewID)                                    \
    class Class : public Base                                                              \
    {                                                                                      \
    public:                                                                                \
        static constexpr DormekObjectID C_objectID = objectID;                             \
        using Base::Base;                                                                  \
        DormekObjectID XgetNetworkViewGUIObjectID() override { return viewID; }            \
    };

DZ_PHYSICAL_LEAF(XBrivantaMiniPhysicalDevice, XBrivantaPhysicalDevice, 320003, 410003)
DZ_PHYSICAL_LEAF(XBrivantaDadazPhysicalDevice, XBrivantaPhysicalDevice, 320004, 410004)
DZ_PHYSICAL_LEAF(XBrivantaPCPhysicalDevice, XBrivantaPhysicalDevice, 320005, 410005)
DZ_PHYSICAL_LEAF(XBrivantaSMPhysicalDevice, XBrivantaPhysicalDevice, 320006, 410006)
DZ_PHYSICAL_LEAF(XKaltorControlPhysicalDevice, XBrivantaPhysicalDevice, 320009, 410009)

/** The Kaltor family: wide-area reconnect and the diagnostic file. Never created itself. */
class XKaltorPhysicalDevice : public XBrivantaPhysicalDevice
{
public:
    using XBrivantaPhysicalDevice::XBrivantaPhysicalDevice;
    /** Command 39 when the proxy is wide-area based; false otherwise. */
    bool XreconnectWanDevice() override;
    void XreadDiagnosticZipFile(const juce::String& localPath);

    /** A Kaltor CPU package; for firmware type 4 the image must be made for the device's boot ID. */
    bool XperformDeviceFirmwareUpgrade(DormekFirmwareType type, DormekKaltorFWUpgradeType upgrade,
                                       const juce::File& file, juce::String& error) override;
    /** A Kaltor (type 4) or Rudor module (type 5) recovery file made for the device's boot ID. */
    bool XperformDeviceNetworkRecovery(DormekFirmwareType type, const juce::File& file, juce::String& error) override;
    /** A recovery file for the device's boot ID (types 4, 5 and 9 to 13 take any boot ID). */
    bool XperformDeviceUSBFirmwareRecovery(DormekKaltorRecoveryType recovery, const juce::String& portName,
                                           const juce::File& file, juce::String& error) override;
protected:
    /** The upgrade of the QVL units, whose family proxy is a P: firmware type 4 with a combined
        package of the device's parts; every other type is refused and names itself in error. */
    template <class P>
    bool xupgradeQVL(DormekFirmwareType type, DormekKaltorFWUpgradeType upgrade, const juce::File& file,
                     juce::String& error);
};

/** The Kaltor DSP processor: what the device holds (image hashes, sampling rate, Dante card), the
    sampling rate and the project backup. Every operation needs a Kaltor DSP family proxy. */
class XKaltorDSPPhysicalDevice : public XKaltorPhysicalDevice
{
public:
    static constexpr DormekObjectID C_objectID = 320008;
    using XKaltorPhysicalDevice::XKaltorPhysicalDevice;
    DormekObjectID XgetNetworkViewGUIObjectID() override { return 410008; }

    /** The hashes of the images the device holds; empty without a Kaltor record. */
    juce::String XgetPhysicalDeviceNetlistHash();
    juce::String XgetPhysicalDeviceSchematicHash();
    juce::String XgetPhysicalDevicePresetHash(juce::uint16 preset);
    juce::String XgetPhysicalPokanaConfigFileHash();
    DormekDSPSamplingRate XgetPhysicalDeviceSamplingRate();
    bool XhasDanteOptionCardInstalled();
    /** Command 36 with the rate's number. */
    void XsetDeviceSamplingRate(DormekDSPSamplingRate rate);
    /** Command 37: the proxy reads the device's project backup file into localPath. */
    void XreadProjectBackupFile(const juce::String& localPath);
    /** The design the device runs (its schematic copy with the current values and every preset of
        the proxy's images, without option cards unless the model's card list is fixed) as a
        schematic file; false after a log line when the proxy, an image or the save fails, the file
        then left as it was. A preset whose pairs cannot be read is logged and left out. */
    bool XexportDeviceSchamaticAndPresetToFile(const juce::File& file);
    /** The one reader of a Kaltor preset slot record from the device: record holds length bytes, an
        80-byte header and then (target, value) pairs, of which the slot's recorded length fills
        recordedLength bytes. take gets each pair's target and value (decimal text, 0 when empty)
        until the pairs end; nothing is read past either length. A recorded length beyond the
        record gives the "BufferIndex out of range" line and no pair. */
    static void XreadPresetSlotPairs(unsigned char* record, size_t length, int recordedLength,
                                     const std::function<void(const juce::String& target, int value)>& take);

    /** Only firmware type 4. Upgrade types 0 and 3 (".xfw" parts) need CPU version 4.1.0 and a main
        board that takes network upgrades, 1 a CPU package, 2 a combined package or a CPU package,
        7 a plain archive of I/O card images; every other type is refused and names itself in error. */
    bool XperformDeviceFirmwareUpgrade(DormekFirmwareType type, DormekKaltorFWUpgradeType upgrade,
                                       const juce::File& file, juce::String& error) override;

protected:
    /** The proxy's record when the proxy is a Kaltor DSP proxy and the record a Kaltor one. */
    std::unique_ptr<XKaltorDeviceID> xdspRecord() const;
};

/** The QVL wall-panel I/O unit: Bluetooth, USB and amplifier settings sent at once on the device's
    control connection; each call waits for the device's reply (bounded by the Kaltor service's
    time-out) and is true only when the device answered "Ok". The amplifier operations first write
    the value into the proxy's record (kept when the exchange then fails) and need a Kaltor record. */
class XKaltorQVLIOPhysicalDevice : public XKaltorDSPPhysicalDevice
{
public:
    static constexpr DormekObjectID C_objectID = 320013;
    using XKaltorDSPPhysicalDevice::XKaltorDSPPhysicalDevice;
    DormekObjectID XgetNetworkViewGUIObjectID() override { return 410012; }

    bool XsetPhysicalDeviceBTBroadcastName(const juce::String& name);
    bool XsetPhysicalDeviceBTConnectionMode(DormekBluetoothConnectMode mode);
    bool XsetPhysicalDeviceBTSupportedProfile(DormekBluetoothProfile profile);
    bool XsetPhysicalDeviceBTPINEnable(bool enable);
    bool XsetPhysicalDeviceBTPINCode(const juce::String& code);
    bool XsetPhysicalDeviceBTClearPairing();
    bool XsetPhysicalDeviceBTDisconnect();
    bool XsetPhysicalDeviceBTConfigApply();
    bool XsetPhysicalDeviceUSBConnectionType(DormekUSBConnectionType type);

    /** One "Set" of the four output configurations and the apply flag. */
    bool XsetPhysicalDeviceAmpChannelConfig(int out1, int out2, int out3, int out4);
    bool XsetPhysicalDeviceAmpCh1Name(const juce::String& name) { return xsetChannelName(0, name); }
    bool XsetPhysicalDeviceAmpCh2Name(const juce::String& name) { return xsetChannelName(1, name); }
    bool XsetPhysicalDeviceAmpCh3Name(const juce::String& name) { return xsetChannelName(2, name); }
    bool XsetPhysicalDeviceAmpCh4Name(const juce::String& name) { return xsetChannelName(3, name); }
    bool XsetPhysicalDeviceAmpMasterMute(bool mute);
    bool XsetPhysicalDeviceAmpCh1Mute(bool mute) { return xsetChannelMute(0, mute); }
    bool XsetPhysicalDeviceAmpCh2Mute(bool mute) { return xsetChannelMute(1, mute); }
    bool XsetPhysicalDeviceAmpCh3Mute(bool mute) { return xsetChannelMute(2, mute); }
    bool XsetPhysicalDeviceAmpCh4Mute(bool mute) { return xsetChannelMute(3, mute); }
    bool XsetPhysicalDeviceAmpCh1Test(int value) { return xsetChannelTest(0, value); }
    bool XsetPhysicalDeviceAmpCh2Test(int value) { return xsetChannelTest(1, value); }
    bool XsetPhysicalDeviceAmpCh3Test(int value) { return xsetChannelTest(2, value); }
    bool XsetPhysicalDeviceAmpCh4Test(int value) { return xsetChannelTest(3, value); }
    bool XsetPhysicalDeviceAmpTestTone(int tone);
    bool XsetPhysicalDeviceAmpTestVolume(int volume);
    /** Always sends "1" and marks the test started; the argument is not used. */
    bool XsetPhysicalDeviceAmpStartTest(int unused);
    /** Uploads the power-test block; a block of any size but C_powerTestLength sends nothing. */
    bool XsetPhysicalDeviceAmpTestCmd(const juce::MemoryBlock& block);

    static constexpr size_t C_powerTestLength = 8;

    /** Only firmware type 4 with a combined package of the device's parts; every other type is
        refused and names itself in error. */
    bool XperformDeviceFirmwareUpgrade(DormekFirmwareType type, DormekKaltorFWUpgradeType upgrade,
                                       const juce::File& file, juce::String& error) override;

private:
    bool xsetChannelName(int channel, const juce::String& name);
    bool xsetChannelMute(int channel, bool mute);
    bool xsetChannelTest(int channel, int value);
    /** Writes the record's amplifier field with change, then sends value to target; false and
        nothing sent without a QVL proxy or a Kaltor record. */
    bool xsetAmplifier(int target, const juce::String& value,
                       const std::function<void(XKaltorDeviceID::XAmplifierBlock&)>& change);
    /** One "Set" (or "SetStr") of value to the system target; false without a QVL proxy. */
    bool xsend(int target, const juce::String& value, bool text);
};

/** The touch panel: its upgrade takes a panel image (firmware type 3) and nothing else. */
class XPokanaPhysicalDevice : public XKaltorPhysicalDevice
{
public:
    static constexpr DormekObjectID C_objectID = 320011;
    using XKaltorPhysicalDevice::XKaltorPhysicalDevice;
    DormekObjectID XgetNetworkViewGUIObjectID() override { return 410009; }
    bool XperformDeviceFirmwareUpgrade(DormekFirmwareType type, DormekKaltorFWUpgradeType upgrade,
                                       const juce::File& file, juce::String& error) override;
};

DZ_PHYSICAL_LEAF(XPlavoPhysicalDevice, XKaltorPhysicalDevice, 320012, 410011)
#undef DZ_PHYSICAL_LEAF

/** The QVL Bryna unit: upgraded like the QVL I/O unit. */
class XQVLBrynaPhysicalDevice : public XPlavoPhysicalDevice
{
public:
    static constexpr DormekObjectID C_objectID = 320014;
    using XPlavoPhysicalDevice::XPlavoPhysicalDevice;
    DormekObjectID XgetNetworkViewGUIObjectID() override { return 410011; }
    bool XperformDeviceFirmwareUpgrade(DormekFirmwareType type, DormekKaltorFWUpgradeType upgrade,
                                       const juce::File& file, juce::String& error) override;
};

/** The IP-to-serial gateway: its configuration is sent as one record. */
class XIP232PhysicalDevice : public XPhysicalDevice
{
public:
    static constexpr DormekObjectID C_objectID = 320010;
    explicit XIP232PhysicalDevice(XDeviceProxy* deviceProxy);
    void XobjectInitialize() override;
    DormekObjectID XgetNetworkViewGUIObjectID() override { return 410010; }
    juce::String XgetDeviceVendor() override;
    /** Command 22 with the record (a reference held for the command; null passes an empty value). */
    bool XconfigVO232Device(XIP232DeviceID* record);
};

class XDSPDormekNetlist;
class XDSPDormekPreset;
class XDSPDormekSchematic;
class XDSPDormek3rdPartyControlConfig;

/** The Dalmirante DSP device: loads a design through its proxy. */
class XDalmiranteDSPPhysicalDevice : public XPhysicalDevice
{
public:
    static constexpr DormekObjectID C_objectID = 320015;
    using XPhysicalDevice::XPhysicalDevice;
    DormekObjectID XgetNetworkViewGUIObjectID() override { return 410013; }
    /** Command 14 (second) or 13 with the nine values; once taken, the ready status reads 3 here
        and on the proxy. */
    bool XloadDeviceNetlistSchematic(XDSPDormekNetlist* netlist, XDSPDormekPreset* preset,
                                     XDSPDormekSchematic* schematic, XDSPDormek3rdPartyControlConfig* thirdParty,
                                     XBrivantaWebFileListConfig* webFiles, XBrivantaPanelImageConfig* images,
                                     bool flag, const juce::String& text1, const juce::String& text2, bool second);
};
