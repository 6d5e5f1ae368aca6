#pragma once
// The identity and network record of one device (ID, names, version, MAC, IPv4 set-up, preset
// hashes, run-time status). A plain value object: filled field by field, compared, copied and saved
// as one XML element. No lock of its own; its owner serialises access.

#include <juce_core/juce_core.h>
#include <cstdint>

/** Bits of the local status flags that the device proxies keep for the user interface. */
enum DormekDeviceLocalStatusFlag
{
    DORMEK_LOCAL_STATUS_PROGRESS = 1 << 0,
    DORMEK_LOCAL_STATUS_PUSH_FAILED = 1 << 6
};

/** The network set-up of one Dante interface of a device. */
struct XDanteNetworkInterface
{
    unsigned char mac[6] = {};
    unsigned char ip[4] = {};
    unsigned char gateway[4] = {};
    unsigned char subnetMask[4] = {};
    uint8_t dhcp = 1;

    bool XisSame(const XDanteNetworkInterface& other, bool withMac) const;
};

class XDeviceID
{
public:
    XDeviceID();
    virtual ~XDeviceID();

    virtual bool XloadDeviceIDXML(juce::XmlElement* element);
    virtual bool XloadDeviceIDXMLAttribute(juce::XmlElement* element);
    virtual bool XupdateDeviceIDXML(juce::FileOutputStream* stream);
    virtual bool XupdateDeviceIDXMLAttribute(juce::FileOutputStream* stream);
    virtual bool XisTheSameID(const XDeviceID* other) const;
    virtual void XcopyFromIDObject(const XDeviceID* other, bool keepPresetHashes);
    virtual const juce::String& XgetDeviceVersion() const;

    void XsetDeviceName(const juce::String& name);
    void XsetDeviceIP(const unsigned char* ip);
    void XsetDeviceSubnetMask(const unsigned char* mask);
    void XsetDevicePresetHash(uint16_t preset, const juce::String& hash);

    /** The device ID of a MAC address: its six bytes as one 48-bit big-endian number. */
    static uint64_t XdeviceIDFromMac(const unsigned char* mac);

    static constexpr int C_presetCount = 200;

    uint64_t deviceID = 0;
    juce::String name;
    juce::String modelName;
    juce::String version;
    juce::String ipText;
    juce::String broadcastText { "255.255.255.255" };
    unsigned char mac[6] = {};
    unsigned char ip[4] = {};
    unsigned char gateway[4] = {};
    unsigned char subnetMask[4] = {};
    unsigned char broadcast[4] = { 255, 255, 255, 255 };
    uint8_t dhcp = 1;
    juce::HashMap<uint16_t, juce::String> presetHashes;
    uint32_t statusFlags = 0;
    uint32_t localStatusFlags = 0;
    juce::String progressText;
    double progressFraction = 0.0;

protected:
    /** Writes the whole element: a line feed and "<name", the attributes, ">", a line feed and the end tag. */
    bool xupdateElement(juce::FileOutputStream* stream, const char* elementName);
    void xupdateBroadcast();

    // Attribute writing and reading shared by the family records.
    static bool xappendAttribute(juce::FileOutputStream* stream, const char* name, const juce::String& value);
    static juce::String xflagText(bool flag);
    static int64_t xreadInteger(const juce::XmlElement* element, const char* name);
    static bool xreadFlag(const juce::XmlElement* element, const char* name);
    static void xreadIP(const juce::XmlElement* element, const char* name, unsigned char* bytes);
    static void xreadMac(const juce::XmlElement* element, const char* name, unsigned char* bytes);
    static juce::String xipText(const unsigned char* bytes);
    static juce::String xmacText(const unsigned char* bytes);

    /** Writes the Dante attributes of interface n ("_1", "_2"), with or without its MAC. */
    static bool xappendDanteAttributes(juce::FileOutputStream* stream, const XDanteNetworkInterface& dante, int n,
                                       bool withMac);
    static void xreadDanteAttributes(const juce::XmlElement* element, XDanteNetworkInterface& dante, int n,
                                     bool withMac);
};
