#pragma once
// The record of one IP-to-serial gateway: the common identity plus its version, target address and
// port, own port, operating mode, serial settings and identifier. Shared by reference count between
// the discovery listeners and the setup screens; the count is atomic, the fields carry no lock.

#include "ids/XDeviceID.h"

class XIP232DeviceID : public XDeviceID, public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<XIP232DeviceID>;

    XIP232DeviceID();
    ~XIP232DeviceID() override;

    bool XloadDeviceIDXMLAttribute(juce::XmlElement* element) override;
    bool XupdateDeviceIDXML(juce::FileOutputStream* stream) override;
    bool XupdateDeviceIDXMLAttribute(juce::FileOutputStream* stream) override;
    bool XisTheSameID(const XDeviceID* other) const override;
    void XcopyFromIDObject(const XDeviceID* other, bool identityOnly) override;
    /** The gateway's version text, in place of the common version. */
    const juce::String& XgetDeviceVersion() const override;

    static const unsigned char C_defaultIPAddress[4];
    static const juce::String C_defaultIPAddressString;
    static const juce::String C_defaultManufacture;

    uint8_t versionNumber = 0; // high four bits major, low four bits minor
    juce::String versionText;
    juce::String targetIPText;
    unsigned char targetIP[4] = {};
    int16_t targetPort = 0;
    int16_t devicePort = 0;
    uint8_t mode = 2;
    int32_t baudRate = 115200;
    uint8_t serialParameters = 3;
    uint16_t identifier = 0;
    uint8_t identifierType = 0;
};
