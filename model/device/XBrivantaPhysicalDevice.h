#pragma once
// The physical devices of the maker's own Brivanta and Kaltor families: log-in and password, main
// and Dante network settings, network tests, clock, DNS server and time zone, reset and clearing of
// user data. Each operation checks that the wrapped proxy is of the family class it needs and hands
// it a numbered command, run later on a pooled proxy thread; with a missing or foreign proxy it
// does nothing and gives its default. One leaf class per device kind. Message thread only.

#include "ids/XBrivantaPanelConfig.h"
#include "ids/XDormekFirmware.h"
#include "model/device/XPhysicalDevice.h"

class XBrivantaDeviceProxy;
class XKaltorDeviceDefinition;
class XIP232DeviceID;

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

    /** The record last built by the network operations; null before. */
    XDormekNetworkConfig::Ptr networkConfiguration;
    XDormekFirmware::Ptr firmware;

protected:
    /** The proxy as a family proxy, or null. */
    XBrivantaDeviceProxy* xfamilyProxy() const;
    /** Queues command with the values on a pooled thread when the proxy is of class P. */
    template <class P, class... V>
    bool xqueue(int command, const V&... values) const;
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
};

DZ_PHYSICAL_LEAF(XKaltorDSPPhysicalDevice, XKaltorPhysicalDevice, 320008, 410008)
DZ_PHYSICAL_LEAF(XKaltorQVLIOPhysicalDevice, XKaltorDSPPhysicalDevice, 320013, 410012)
DZ_PHYSICAL_LEAF(XPokanaPhysicalDevice, XKaltorPhysicalDevice, 320011, 410009)
DZ_PHYSICAL_LEAF(XPlavoPhysicalDevice, XKaltorPhysicalDevice, 320012, 410011)
DZ_PHYSICAL_LEAF(XQVLBrynaPhysicalDevice, XPlavoPhysicalDevice, 320014, 410011)
#undef DZ_PHYSICAL_LEAF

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
