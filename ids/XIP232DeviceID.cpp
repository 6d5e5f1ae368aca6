#include "ids/XIP232DeviceID.h"
#include "core/XXMLUtility.h"

#include <cstring>

const unsigned char XIP232DeviceID::C_defaultIPAddress[4] = { 0, 0, 0, 0 };
const juce::String XIP232DeviceID::C_defaultIPAddressString = "0.0.0.0";
const juce::String XIP232DeviceID::C_defaultManufacture = "Dormek";

XIP232DeviceID::XIP232DeviceID()
{
    name = "VOR-516";
    modelName = "VOR-516";
    dhcp = 0;
}

XIP232DeviceID::~XIP232DeviceID() = default;

const juce::String& XIP232DeviceID::XgetDeviceVersion() const
{
    return versionText;
}

bool XIP232DeviceID::XloadDeviceIDXMLAttribute(juce::XmlElement* element)
{
    if (!XDeviceID::XloadDeviceIDXMLAttribute(element))
        return false;
    versionNumber = (uint8_t) xreadInteger(element, "VO232_VER");
    xreadIP(element, "TARGET_IP", targetIP);
    targetPort = (int16_t) xreadInteger(element, "TARGET_PORT");
    devicePort = (int16_t) xreadInteger(element, "DEVICE_PORT");
    mode = (uint8_t) xreadInteger(element, "VO232_MODE");
    baudRate = (int32_t) xreadInteger(element, "BAUDRATE");
    serialParameters = (uint8_t) xreadInteger(element, "VO232_PARAM");
    identifier = (uint16_t) xreadInteger(element, "VO232_ID");
    identifierType = (uint8_t) xreadInteger(element, "VO232_IDTYPE");
    targetIPText = xipText(targetIP);
    return true;
}

bool XIP232DeviceID::XupdateDeviceIDXML(juce::FileOutputStream* stream)
{
    return xupdateElement(stream, "DEVICE_VO232");
}

bool XIP232DeviceID::XupdateDeviceIDXMLAttribute(juce::FileOutputStream* stream)
{
    if (!XDeviceID::XupdateDeviceIDXMLAttribute(stream))
        return false;
    return xappendAttribute(stream, "VO232_VER", juce::String((unsigned) versionNumber))
           && xappendAttribute(stream, "TARGET_IP", xipText(targetIP))
           && xappendAttribute(stream, "TARGET_PORT", juce::String((int) targetPort))
           && xappendAttribute(stream, "DEVICE_PORT", juce::String((int) devicePort))
           && xappendAttribute(stream, "VO232_MODE", juce::String((unsigned) mode))
           && xappendAttribute(stream, "BAUDRATE", juce::String(baudRate))
           && xappendAttribute(stream, "VO232_PARAM", juce::String((unsigned) serialParameters))
           && xappendAttribute(stream, "VO232_ID", juce::String((unsigned) identifier))
           && xappendAttribute(stream, "VO232_IDTYPE", juce::String((unsigned) identifierType));
}

bool XIP232DeviceID::XisTheSameID(const XDeviceID* other) const
{
    const auto* g = dynamic_cast<const XIP232DeviceID*>(other);
    return g != nullptr && XDeviceID::XisTheSameID(other) && versionNumber == g->versionNumber
           && std::memcmp(targetIP, g->targetIP, 4) == 0 && targetPort == g->targetPort
           && devicePort == g->devicePort && mode == g->mode && baudRate == g->baudRate
           && serialParameters == g->serialParameters && identifier == g->identifier
           && identifierType == g->identifierType;
}

void XIP232DeviceID::XcopyFromIDObject(const XDeviceID* other, bool identityOnly)
{
    if (other == nullptr)
        return;
    XDeviceID::XcopyFromIDObject(other, identityOnly);
    const auto* g = dynamic_cast<const XIP232DeviceID*>(other);
    if (g == nullptr || g == this)
        return;
    versionNumber = g->versionNumber;
    versionText = g->versionText;
    std::memcpy(targetIP, g->targetIP, 4);
    targetPort = g->targetPort;
    targetIPText = g->targetIPText;
    devicePort = g->devicePort;
    mode = g->mode;
    baudRate = g->baudRate;
    serialParameters = g->serialParameters;
    identifier = g->identifier;
    identifierType = g->identifierType;
}
