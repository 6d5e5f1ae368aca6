#include "ids/XDeviceID.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"

#include <cstdlib>
#include <cstring>

XDeviceID::XDeviceID() = default;
XDeviceID::~XDeviceID() = default;

uint64_t XDeviceID::XdeviceIDFromMac(const unsigned char* bytes)
{
    uint64_t id = 0;
    for (int i = 0; i < 6; ++i)
        id = (id << 8) | bytes[i];
    return id;
}

// ------------------------------------------------------------------------------------------------
bool XDeviceID::xappendAttribute(juce::FileOutputStream* stream, const char* attribute, const juce::String& value)
{
    return XXMLUtility::XappendText(stream, " " + juce::String(attribute) + "=\"" + value + "\"");
}

juce::String XDeviceID::xflagText(bool flag)
{
    return flag ? XXMLUtility::C_strue : XXMLUtility::C_sfalse;
}

int64_t XDeviceID::xreadInteger(const juce::XmlElement* element, const char* attribute)
{
    return std::strtoll(element->getStringAttribute(attribute).toRawUTF8(), nullptr, 10);
}

bool XDeviceID::xreadFlag(const juce::XmlElement* element, const char* attribute)
{
    return element->getStringAttribute(attribute) == XXMLUtility::C_strue;
}

void XDeviceID::xreadIP(const juce::XmlElement* element, const char* attribute, unsigned char* bytes)
{
    if (!XUtility::XconvertStringToIPAddress(element->getStringAttribute(attribute), bytes))
        std::memset(bytes, 0, 4);
}

void XDeviceID::xreadMac(const juce::XmlElement* element, const char* attribute, unsigned char* bytes)
{
    if (!XUtility::XconvertStringToMacAddress(element->getStringAttribute(attribute), bytes))
        std::memset(bytes, 0, 6);
}

juce::String XDeviceID::xipText(const unsigned char* bytes)
{
    return XUtility::XconvertIpAddressToString(bytes);
}

juce::String XDeviceID::xmacText(const unsigned char* bytes)
{
    return XUtility::XconvertMacAddressToString(bytes);
}

void XDeviceID::xupdateBroadcast()
{
    for (int i = 0; i < 4; ++i)
        broadcast[i] = (unsigned char) ((ip[i] & subnetMask[i]) | (unsigned char) ~subnetMask[i]);
    broadcastText = xipText(broadcast);
}

// ------------------------------------------------------------------------------------------------
bool XDeviceID::XloadDeviceIDXML(juce::XmlElement* element)
{
    return XloadDeviceIDXMLAttribute(element);
}

bool XDeviceID::XloadDeviceIDXMLAttribute(juce::XmlElement* element)
{
    if (element == nullptr)
        return false;
    deviceID = XUtility::XconvertStringToUInt64(element->getStringAttribute("ID"));
    name = element->getStringAttribute("NAME");
    modelName = element->getStringAttribute("MODEL_NAME");
    version = element->getStringAttribute("VERSION");
    xreadMac(element, "MAC", mac);
    xreadIP(element, "IP", ip);
    xreadIP(element, "GATEWAY", gateway);
    xreadIP(element, "SUBNET_MASK", subnetMask);
    dhcp = (uint8_t) xreadInteger(element, "DHCP");
    ipText = xipText(ip);
    for (int n = 0; n < C_presetCount; ++n)
    {
        const juce::String hash = element->getStringAttribute("PRESET_HASH_" + juce::String(n));
        if (hash.isNotEmpty())
            presetHashes.set((uint16_t) n, hash);
        else
            presetHashes.remove((uint16_t) n);
    }
    xupdateBroadcast();
    return true;
}

bool XDeviceID::xupdateElement(juce::FileOutputStream* stream, const char* elementName)
{
    if (!XXMLUtility::XappendText(stream, "\n<" + juce::String(elementName)))
        return false;
    if (!XupdateDeviceIDXMLAttribute(stream))
        return false;
    return XXMLUtility::XappendText(stream, ">\n</" + juce::String(elementName) + ">");
}

bool XDeviceID::XupdateDeviceIDXML(juce::FileOutputStream* stream)
{
    return xupdateElement(stream, "DEVICE");
}

bool XDeviceID::XupdateDeviceIDXMLAttribute(juce::FileOutputStream* stream)
{
    if (!xappendAttribute(stream, "ID", juce::String(deviceID)))
        return false;
    if (name.isNotEmpty() && !xappendAttribute(stream, "NAME", XXMLUtility::XconvertTextForXML(name)))
        return false;
    if (modelName.isNotEmpty() && !xappendAttribute(stream, "MODEL_NAME", XXMLUtility::XconvertTextForXML(modelName)))
        return false;
    if (version.isNotEmpty() && !xappendAttribute(stream, "VERSION", XXMLUtility::XconvertTextForXML(version)))
        return false;
    if (!xappendAttribute(stream, "MAC", xmacText(mac)) || !xappendAttribute(stream, "IP", xipText(ip))
        || !xappendAttribute(stream, "GATEWAY", xipText(gateway))
        || !xappendAttribute(stream, "SUBNET_MASK", xipText(subnetMask))
        || !xappendAttribute(stream, "DHCP", juce::String((unsigned) dhcp)))
        return false;
    // Preset hashes come from devices on the network: escaped like every other text.
    for (int n = 0; n < C_presetCount; ++n)
        if (presetHashes.contains((uint16_t) n)
            && !xappendAttribute(stream, ("PRESET_HASH_" + juce::String(n)).toRawUTF8(),
                                 XXMLUtility::XconvertTextForXML(presetHashes[(uint16_t) n])))
            return false;
    return true;
}

bool XDeviceID::XisTheSameID(const XDeviceID* other) const
{
    if (other == nullptr)
        return false;
    return deviceID == other->deviceID && name == other->name && modelName == other->modelName
           && version == other->version && std::memcmp(mac, other->mac, 6) == 0 && std::memcmp(ip, other->ip, 4) == 0
           && std::memcmp(gateway, other->gateway, 4) == 0 && std::memcmp(subnetMask, other->subnetMask, 4) == 0
           && dhcp == other->dhcp;
}

void XDeviceID::XcopyFromIDObject(const XDeviceID* other, bool keepPresetHashes)
{
    if (other == nullptr || other == this)
        return;
    deviceID = other->deviceID;
    name = other->name;
    modelName = other->modelName;
    version = other->version;
    ipText = other->ipText;
    broadcastText = other->broadcastText;
    std::memcpy(mac, other->mac, 6);
    std::memcpy(ip, other->ip, 4);
    std::memcpy(gateway, other->gateway, 4);
    std::memcpy(subnetMask, other->subnetMask, 4);
    std::memcpy(broadcast, other->broadcast, 4);
    dhcp = other->dhcp;
    if (!keepPresetHashes)
    {
        presetHashes.clear();
        for (juce::HashMap<uint16_t, juce::String>::Iterator it(other->presetHashes); it.next();)
            presetHashes.set(it.getKey(), it.getValue());
    }
}

const juce::String& XDeviceID::XgetDeviceVersion() const
{
    return version;
}

void XDeviceID::XsetDeviceName(const juce::String& newName)
{
    name = newName;
}

void XDeviceID::XsetDeviceIP(const unsigned char* bytes)
{
    std::memcpy(ip, bytes, 4);
    ipText = xipText(ip);
    xupdateBroadcast();
}

void XDeviceID::XsetDeviceSubnetMask(const unsigned char* bytes)
{
    std::memcpy(subnetMask, bytes, 4);
    xupdateBroadcast();
}

void XDeviceID::XsetDevicePresetHash(uint16_t preset, const juce::String& hash)
{
    if (preset >= C_presetCount)
        return;
    presetHashes.set(preset, hash);
}

// ------------------------------------------------------------------------------------------------
bool XDanteNetworkInterface::XisSame(const XDanteNetworkInterface& other, bool withMac) const
{
    return (!withMac || std::memcmp(mac, other.mac, 6) == 0) && std::memcmp(ip, other.ip, 4) == 0
           && std::memcmp(gateway, other.gateway, 4) == 0 && std::memcmp(subnetMask, other.subnetMask, 4) == 0
           && dhcp == other.dhcp;
}

bool XDeviceID::xappendDanteAttributes(juce::FileOutputStream* stream, const XDanteNetworkInterface& dante, int n,
                                       bool withMac)
{
    const juce::String suffix = "_" + juce::String(n);
    auto attribute = [&suffix](const char* stem) { return (juce::String(stem) + suffix).toStdString(); };
    return (!withMac || xappendAttribute(stream, attribute("DANTE_MAC").c_str(), xmacText(dante.mac)))
           && xappendAttribute(stream, attribute("DANTE_IP").c_str(), xipText(dante.ip))
           && xappendAttribute(stream, attribute("DANTE_GATEWAY").c_str(), xipText(dante.gateway))
           && xappendAttribute(stream, attribute("DANTE_SUBNET").c_str(), xipText(dante.subnetMask))
           && xappendAttribute(stream, attribute("DANTE_DHCP").c_str(), juce::String((unsigned) dante.dhcp));
}

void XDeviceID::xreadDanteAttributes(const juce::XmlElement* element, XDanteNetworkInterface& dante, int n,
                                     bool withMac)
{
    const juce::String suffix = "_" + juce::String(n);
    auto attribute = [&suffix](const char* stem) { return (juce::String(stem) + suffix).toStdString(); };
    if (withMac)
        xreadMac(element, attribute("DANTE_MAC").c_str(), dante.mac);
    xreadIP(element, attribute("DANTE_IP").c_str(), dante.ip);
    xreadIP(element, attribute("DANTE_GATEWAY").c_str(), dante.gateway);
    xreadIP(element, attribute("DANTE_SUBNET").c_str(), dante.subnetMask);
    dante.dhcp = (uint8_t) xreadInteger(element, attribute("DANTE_DHCP").c_str());
}
