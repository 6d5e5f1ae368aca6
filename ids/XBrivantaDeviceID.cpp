#include "ids/XBrivantaDeviceID.h"
#include "core/XXMLUtility.h"

#include <cstring>

XBrivantaDeviceID::XBrivantaDeviceID() = default;
XBrivantaDeviceID::~XBrivantaDeviceID() = default;

bool XBrivantaDeviceID::XupdateDeviceIDXML(juce::FileOutputStream* stream)
{
    return xupdateElement(stream, "DEVICE_BRIVANTA");
}

bool XBrivantaDeviceID::XupdateDeviceIDXMLAttribute(juce::FileOutputStream* stream)
{
    if (!XDeviceID::XupdateDeviceIDXMLAttribute(stream))
        return false;
    auto text = [](const juce::String& value) { return XXMLUtility::XconvertTextForXML(value); };
    auto number = [](unsigned value) { return juce::String(value); };
    return (localPassword.isEmpty() || xappendAttribute(stream, "LOCAL_PASS", text(localPassword)))
           && (devicePassword.isEmpty() || xappendAttribute(stream, "PASSWORD0", text(devicePassword)))
           && xappendAttribute(stream, "BOOT_ID", number(bootID))
           && xappendAttribute(stream, "ANALOG_ID", number(analogID))
           && xappendAttribute(stream, "ANALOG_VERSION", number(analogVersion))
           && xappendAttribute(stream, "PANEL_ID", number(panelID))
           && xappendAttribute(stream, "PANEL_VERSION", number(panelVersion))
           && xappendAttribute(stream, "LAST_RECALLED_PRESET", number(lastRecalledPreset))
           && xappendAttribute(stream, "UNINIT", number(uninitialised))
           && xappendDanteAttributes(stream, dante[0], 1, false) && xappendDanteAttributes(stream, dante[1], 2, false)
           && xappendAttribute(stream, "DNS_IP", xipText(dnsServer))
           && xappendAttribute(stream, "NTP", xflagText(ntp))
           && (timeZone.isEmpty() || xappendAttribute(stream, "TIMEZONE", text(timeZone)))
           && xappendAttribute(stream, "CONSOLE_APP", juce::String(consoleApplication))
           && xappendAttribute(stream, "NETLIST_SIZE", juce::String(netlistSize))
           && xappendAttribute(stream, "NETLIST_HASH", text(netlistHash))
           && xappendAttribute(stream, "SCHEMATIC_SIZE", juce::String(schematicSize))
           && xappendAttribute(stream, "SCHEMATIC_HASH", text(schematicHash))
           && (!firmwareUpgrade || xappendAttribute(stream, "FW_UPGRADE", XXMLUtility::C_strue))
           && (!upgrading || xappendAttribute(stream, "UPGRADING", XXMLUtility::C_strue));
}

bool XBrivantaDeviceID::XloadDeviceIDXMLAttribute(juce::XmlElement* element)
{
    if (!XDeviceID::XloadDeviceIDXMLAttribute(element))
        return false;
    localPassword = element->getStringAttribute("LOCAL_PASS");
    devicePassword = element->getStringAttribute("PASSWORD0");
    timeZone = element->getStringAttribute("TIMEZONE");
    netlistHash = element->getStringAttribute("NETLIST_HASH");
    schematicHash = element->getStringAttribute("SCHEMATIC_HASH");
    bootID = (uint16_t) xreadInteger(element, "BOOT_ID");
    analogID = (uint8_t) xreadInteger(element, "ANALOG_ID");
    analogVersion = (uint8_t) xreadInteger(element, "ANALOG_VERSION");
    panelID = (uint8_t) xreadInteger(element, "PANEL_ID");
    panelVersion = (uint8_t) xreadInteger(element, "PANEL_VERSION");
    lastRecalledPreset = (uint8_t) xreadInteger(element, "LAST_RECALLED_PRESET");
    uninitialised = (uint8_t) xreadInteger(element, "UNINIT");
    consoleApplication = (int32_t) xreadInteger(element, "CONSOLE_APP");
    netlistSize = (int32_t) xreadInteger(element, "NETLIST_SIZE");
    schematicSize = (int32_t) xreadInteger(element, "SCHEMATIC_SIZE");
    xreadDanteAttributes(element, dante[0], 1, false);
    xreadDanteAttributes(element, dante[1], 2, false);
    xreadIP(element, "DNS_IP", dnsServer);
    ntp = xreadFlag(element, "NTP");
    firmwareUpgrade = xreadFlag(element, "FW_UPGRADE");
    upgrading = xreadFlag(element, "UPGRADING");
    return true;
}

bool XBrivantaDeviceID::XisTheSameID(const XDeviceID* other) const
{
    const auto* b = dynamic_cast<const XBrivantaDeviceID*>(other);
    if (b == nullptr || !XDeviceID::XisTheSameID(other))
        return false;
    return devicePassword == b->devicePassword && bootID == b->bootID && analogID == b->analogID
           && analogVersion == b->analogVersion && panelID == b->panelID && panelVersion == b->panelVersion
           && dante[0].XisSame(b->dante[0], false) && dante[1].XisSame(b->dante[1], false)
           && std::memcmp(dnsServer, b->dnsServer, 4) == 0 && ntp == b->ntp && timeZone == b->timeZone
           && consoleApplication == b->consoleApplication && firmwareUpgrade == b->firmwareUpgrade
           && upgrading == b->upgrading;
}

void XBrivantaDeviceID::XcopyFromIDObject(const XDeviceID* other, bool keepLocal)
{
    XDeviceID::XcopyFromIDObject(other, keepLocal);
    const auto* b = dynamic_cast<const XBrivantaDeviceID*>(other);
    if (b == nullptr || b == this)
        return;
    if (!keepLocal)
        localPassword = b->localPassword;
    devicePassword = b->devicePassword;
    bootID = b->bootID;
    analogID = b->analogID;
    analogVersion = b->analogVersion;
    panelID = b->panelID;
    panelVersion = b->panelVersion;
    extraByte1 = b->extraByte1;
    extraByte2 = b->extraByte2;
    lastRecalledPreset = b->lastRecalledPreset;
    uninitialised = b->uninitialised;
    dante[0] = b->dante[0];
    dante[1] = b->dante[1];
    std::memcpy(dnsServer, b->dnsServer, 4);
    ntp = b->ntp;
    timeZone = b->timeZone;
    consoleApplication = b->consoleApplication;
    netlistSize = b->netlistSize;
    netlistHash = b->netlistHash;
    schematicSize = b->schematicSize;
    schematicHash = b->schematicHash;
    firmwareUpgrade = b->firmwareUpgrade;
    upgrading = b->upgrading;
}
