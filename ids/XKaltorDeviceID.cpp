#include "ids/XKaltorDeviceID.h"
#include "core/XXMLUtility.h"

#include <cstring>

XKaltorDeviceID::XKaltorDeviceID() = default;
XKaltorDeviceID::~XKaltorDeviceID() = default;

void XKaltorDeviceID::XsetCardVersion(uint32_t slotIndex, const juce::String& text)
{
    if (slotIndex < (uint32_t) C_slotCount - 1)
        versions[slotIndex + 1] = text;
}

juce::String XKaltorDeviceID::XextractMainBoardVersionFromVersionString() const
{
    const int dash = versions[0].indexOfChar('-');
    return dash < 0 ? versions[0] : versions[0].substring(0, dash);
}

juce::String XKaltorDeviceID::XextractFrontPanelVersionFromVersionString() const
{
    const int dash = versions[0].indexOfChar('-');
    return dash < 0 ? juce::String() : versions[0].substring(dash + 1);
}

bool XKaltorDeviceID::XupdateDeviceIDXML(juce::FileOutputStream* stream)
{
    return xupdateElement(stream, "DEVICE_KALTOR");
}

bool XKaltorDeviceID::XupdateDeviceIDXMLAttribute(juce::FileOutputStream* stream)
{
    if (!XDeviceID::XupdateDeviceIDXMLAttribute(stream))
        return false;
    auto text = [](const juce::String& value) { return XXMLUtility::XconvertTextForXML(value); };
    auto optional = [stream](bool written, const char* attribute, const juce::String& value) {
        return !written || xappendAttribute(stream, attribute, value);
    };

    bool ok = optional(controlPort != 0, "CONTROL_PORT", juce::String(controlPort))
              && optional(updatePort != 0, "UPDATE_PORT", juce::String(updatePort))
              && optional(serialNumber.isNotEmpty(), "SERIAL_NO", text(serialNumber))
              && optional(localPassword.isNotEmpty(), "LOCAL_PASS", text(localPassword))
              && optional(password.isNotEmpty(), "PASSWORD0", text(password))
              && optional(versions[0].isNotEmpty(), "MAIN_VER", text(versions[0]))
              && xappendAttribute(stream, "LAST_RECALLED_PRESET", juce::String((unsigned) lastRecalledPreset))
              && xappendAttribute(stream, "UNINIT", juce::String((unsigned) uninitialised))
              && xappendDanteAttributes(stream, dante[0], 1, true) && xappendDanteAttributes(stream, dante[1], 2, true)
              && xappendAttribute(stream, "DNS_IP", xipText(dnsServer))
              && optional(remote, "REMOTE", XXMLUtility::C_strue)
              && xappendAttribute(stream, "NTP", xflagText(ntp))
              && optional(timeZone.isNotEmpty(), "TIMEZONE", text(timeZone))
              && xappendAttribute(stream, "SCHEDULER", xflagText(schedulerEnabled))
              && xappendAttribute(stream, "SCH_HASH", text(configurationHashes[0]))
              && xappendAttribute(stream, "CONTROLLER", xflagText(controllerEnabled))
              && xappendAttribute(stream, "CTL_HASH", text(configurationHashes[1]))
              && xappendAttribute(stream, "PRJ_HASH", text(configurationHashes[2]))
              && xappendAttribute(stream, "QZ_HASH", text(configurationHashes[3]))
              && xappendAttribute(stream, "NETLIST_SIZE", juce::String(netlistSize))
              && xappendAttribute(stream, "NETLIST_HASH", text(netlistHash))
              && xappendAttribute(stream, "SCHEMATIC_SIZE", juce::String(schematicSize))
              && xappendAttribute(stream, "SCHEMATIC_HASH", text(schematicHash))
              && xappendAttribute(stream, "SAMPLING_RATE", juce::String(samplingRate))
              && optional(rezidRecovery, "REZID_RECOVERY", XXMLUtility::C_strue)
              && optional(thirdPartyControl, "TRD_PARTY_CTL", XXMLUtility::C_strue)
              && optional(upgrading, "UPGRADING", XXMLUtility::C_strue);
    for (int n = 1; ok && n < C_slotCount; ++n)
    {
        if (cardIDs[n] == 0)
            continue;
        const juce::String number(n);
        ok = xappendAttribute(stream, ("CARD_" + number).toRawUTF8(), juce::String(cardIDs[n]))
             && xappendAttribute(stream, ("CARDTYPE_" + number).toRawUTF8(), juce::String(cardTypes[n]))
             && xappendAttribute(stream, ("CARD_VER_" + number).toRawUTF8(), text(versions[n]));
    }
    return ok && optional(cardIDs[0] != 0, "CARD_DANTE", juce::String(cardIDs[0]))
           && optional(cardTypes[0] != 0, "CARD_DANTETYPE", juce::String(cardTypes[0]));
}

bool XKaltorDeviceID::XloadDeviceIDXMLAttribute(juce::XmlElement* element)
{
    if (!XDeviceID::XloadDeviceIDXMLAttribute(element))
        return false;
    controlPort = (uint32_t) xreadInteger(element, "CONTROL_PORT");
    updatePort = (uint32_t) xreadInteger(element, "UPDATE_PORT");
    samplingRate = (int32_t) xreadInteger(element, "SAMPLING_RATE");
    netlistSize = (uint32_t) xreadInteger(element, "NETLIST_SIZE");
    schematicSize = (uint32_t) xreadInteger(element, "SCHEMATIC_SIZE");
    cardIDs[0] = (int32_t) xreadInteger(element, "CARD_DANTE");
    cardTypes[0] = (int32_t) xreadInteger(element, "CARD_DANTETYPE");
    for (int n = 1; n < C_slotCount; ++n)
    {
        const juce::String number(n);
        cardIDs[n] = (int32_t) xreadInteger(element, ("CARD_" + number).toRawUTF8());
        cardTypes[n] = (int32_t) xreadInteger(element, ("CARDTYPE_" + number).toRawUTF8());
        versions[n] = element->getStringAttribute("CARD_VER_" + number);
    }
    serialNumber = element->getStringAttribute("SERIAL_NO");
    localPassword = element->getStringAttribute("LOCAL_PASS");
    password = element->getStringAttribute("PASSWORD0");
    versions[0] = element->getStringAttribute("MAIN_VER");
    timeZone = element->getStringAttribute("TIMEZONE");
    netlistHash = element->getStringAttribute("NETLIST_HASH");
    schematicHash = element->getStringAttribute("SCHEMATIC_HASH");
    configurationHashes[0] = element->getStringAttribute("SCH_HASH");
    configurationHashes[1] = element->getStringAttribute("CTL_HASH");
    configurationHashes[2] = element->getStringAttribute("PRJ_HASH");
    configurationHashes[3] = element->getStringAttribute("QZ_HASH");
    rezidRecovery = xreadFlag(element, "REZID_RECOVERY");
    thirdPartyControl = xreadFlag(element, "TRD_PARTY_CTL");
    remote = xreadFlag(element, "REMOTE");
    ntp = xreadFlag(element, "NTP");
    schedulerEnabled = xreadFlag(element, "SCHEDULER");
    controllerEnabled = xreadFlag(element, "CONTROLLER");
    upgrading = xreadFlag(element, "UPGRADING");
    xreadDanteAttributes(element, dante[0], 1, true);
    xreadDanteAttributes(element, dante[1], 2, true);
    xreadIP(element, "DNS_IP", dnsServer);
    return true;
}

bool XKaltorDeviceID::XisTheSameID(const XDeviceID* other) const
{
    const auto* k = dynamic_cast<const XKaltorDeviceID*>(other);
    if (k == nullptr || !XDeviceID::XisTheSameID(other))
        return false;
    if (password != k->password || controlPort != k->controlPort || updatePort != k->updatePort
        || serialNumber != k->serialNumber || versions[0] != k->versions[0]
        || !dante[0].XisSame(k->dante[0], true) || !dante[1].XisSame(k->dante[1], true) || remote != k->remote
        || std::memcmp(dnsServer, k->dnsServer, 4) != 0 || ntp != k->ntp || timeZone != k->timeZone
        || upgrading != k->upgrading || samplingRate != k->samplingRate || rezidRecovery != k->rezidRecovery
        || thirdPartyControl != k->thirdPartyControl || cardIDs[0] != k->cardIDs[0] || cardTypes[0] != k->cardTypes[0])
        return false;
    for (int n = 1; n < C_slotCount; ++n)
        if (cardIDs[n] != k->cardIDs[n] || cardTypes[n] != k->cardTypes[n] || versions[n] != k->versions[n])
            return false;
    return true;
}

void XKaltorDeviceID::XcopyFromIDObject(const XDeviceID* other, bool keepImages)
{
    XDeviceID::XcopyFromIDObject(other, keepImages);
    const auto* k = dynamic_cast<const XKaltorDeviceID*>(other);
    if (k == nullptr || k == this)
        return;
    controlPort = k->controlPort;
    updatePort = k->updatePort;
    serialNumber = k->serialNumber;
    for (int n = 0; n < C_slotCount; ++n)
    {
        versions[n] = k->versions[n];
        cardIDs[n] = k->cardIDs[n];
        cardTypes[n] = k->cardTypes[n];
    }
    localPassword = k->localPassword;
    password = k->password;
    samplingRate = k->samplingRate;
    rezidRecovery = k->rezidRecovery;
    thirdPartyControl = k->thirdPartyControl;
    dante[0] = k->dante[0];
    dante[1] = k->dante[1];
    remote = k->remote;
    std::memcpy(dnsServer, k->dnsServer, 4);
    ntp = k->ntp;
    timeZone = k->timeZone;
    std::memcpy(resources, k->resources, sizeof(int32_t) * 7); // never the DSP write-error count
    bluetooth = k->bluetooth;
    usb = k->usb;
    amplifier = k->amplifier;
    if (!keepImages)
    {
        netlistSize = k->netlistSize;
        netlistHash = k->netlistHash;
        schematicSize = k->schematicSize;
        schematicHash = k->schematicHash;
        schedulerEnabled = k->schedulerEnabled;
        controllerEnabled = k->controllerEnabled;
        for (int i = 0; i < 4; ++i)
            configurationHashes[i] = k->configurationHashes[i];
    }
}
