#pragma once
// The record of one device of the Kaltor family (DSP processors, wall-panel I/O devices and this
// application itself): ports, serial number, passwords, card slots, Dante interfaces, DNS, NTP,
// time zone, image sizes and hashes, and the run-time blocks the device proxies read.

#include "ids/XDeviceID.h"

class XKaltorDeviceID : public XDeviceID
{
public:
    XKaltorDeviceID();
    ~XKaltorDeviceID() override;

    bool XloadDeviceIDXMLAttribute(juce::XmlElement* element) override;
    bool XupdateDeviceIDXML(juce::FileOutputStream* stream) override;
    bool XupdateDeviceIDXMLAttribute(juce::FileOutputStream* stream) override;
    bool XisTheSameID(const XDeviceID* other) const override;
    void XcopyFromIDObject(const XDeviceID* other, bool keepImages) override;

    void XsetDeviceSerialNumber(const juce::String& serial) { serialNumber = serial; }
    void XsetDeviceMainBoardVersion(const juce::String& text) { versions[0] = text; }
    /** Version of option-card slot index 0 to 23 (slot 1 to 24). */
    void XsetCardVersion(uint32_t slotIndex, const juce::String& text);
    void XsetDeviceNetlistHash(const juce::String& hash) { netlistHash = hash; }
    void XsetDeviceSchematicHash(const juce::String& hash) { schematicHash = hash; }
    /** The main-board version: versions[0] before its first "-". */
    juce::String XextractMainBoardVersionFromVersionString() const;
    /** The front-panel version: versions[0] after its first "-". */
    juce::String XextractFrontPanelVersionFromVersionString() const;

    static constexpr int C_slotCount = 25; // index 0 the Dante card (main board), 1 to 24 the option slots

    struct XBluetoothBlock
    {
        bool enabled = false;
        juce::String broadcastName;
        bool pairing = false;
        bool led = false;
        int32_t connectionMode = 0;
        int32_t supportedProfile = 0;
        bool pinRequired = false;
        juce::String pinCode;
    };

    struct XUSBBlock
    {
        bool enabled = false;
        juce::String name;
        int32_t id = 0;
    };

    struct XAmplifierBlock
    {
        juce::String micName;
        juce::String channelName[4];
        int32_t inputStatus = 0;
        int32_t outputStatus[4] = {};
        int32_t outputConfig[4] = {};
        int32_t channelTest[4] = {};
        int32_t testTone = 0;
        int32_t testVolume = 0;
        int32_t startTest = 0;
        int32_t inputPower = 0;
        bool standby = false;
        int32_t channelImpedance[4] = {};
        bool masterMute = false;
        bool channelMute[4] = {};
    };

    uint32_t controlPort = 0;
    uint32_t updatePort = 0;
    juce::String serialNumber;
    juce::String localPassword;
    juce::String password;
    uint8_t lastRecalledPreset = 0;
    uint8_t uninitialised = 0;
    int32_t samplingRate = 0;
    bool rezidRecovery = false;
    bool thirdPartyControl = false;
    int32_t cardIDs[C_slotCount] = {};
    juce::String versions[C_slotCount];
    int32_t cardTypes[C_slotCount] = {};
    XDanteNetworkInterface dante[2];
    juce::String clockText;
    unsigned char dnsServer[4] = {};
    bool ntp = false;
    juce::String timeZone;
    uint32_t netlistSize = 0;
    juce::String netlistHash;
    uint32_t schematicSize = 0;
    juce::String schematicHash;
    int32_t resources[8] = {}; // DMDA 1, 2, PMDA 1, 2, external memory 1, 2, temperature, DSP write errors
    XBluetoothBlock bluetooth;
    XUSBBlock usb;
    XAmplifierBlock amplifier;
    bool schedulerEnabled = false;
    bool controllerEnabled = false;
    juce::String configurationHashes[4]; // scheduler, controller, project, touch-panel configuration
    bool upgrading = false;
    bool remote = false;
};
