#pragma once
// The record of one device of the Brivanta family: board identities and versions, passwords, the
// two Dante interfaces, DNS, NTP, time zone, console application, image sizes and hashes.

#include "ids/XDeviceID.h"

class XBrivantaDeviceID : public XDeviceID
{
public:
    XBrivantaDeviceID();
    ~XBrivantaDeviceID() override;

    bool XloadDeviceIDXMLAttribute(juce::XmlElement* element) override;
    bool XupdateDeviceIDXML(juce::FileOutputStream* stream) override;
    bool XupdateDeviceIDXMLAttribute(juce::FileOutputStream* stream) override;
    bool XisTheSameID(const XDeviceID* other) const override;
    void XcopyFromIDObject(const XDeviceID* other, bool keepLocal) override;

    void XsetDeviceNetlistHash(const juce::String& hash) { netlistHash = hash; }
    void XsetDeviceSchematicHash(const juce::String& hash) { schematicHash = hash; }

    juce::String localPassword;
    juce::String devicePassword;
    uint16_t bootID = 0;
    uint8_t analogID = 0;
    uint8_t analogVersion = 0;
    uint8_t panelID = 0;
    uint8_t panelVersion = 0;
    uint8_t extraByte1 = 0xFF; // carried in the device-information record, never saved
    uint8_t extraByte2 = 1;
    uint8_t lastRecalledPreset = 0;
    uint8_t uninitialised = 0;
    XDanteNetworkInterface dante[2]; // no MAC addresses in this family
    unsigned char dnsServer[4] = {};
    bool ntp = false;
    juce::String timeZone;
    int32_t consoleApplication = 0;
    int32_t netlistSize = 0;
    juce::String netlistHash;
    int32_t schematicSize = 0;
    juce::String schematicHash;
    bool firmwareUpgrade = false;
    bool upgrading = false;
};
