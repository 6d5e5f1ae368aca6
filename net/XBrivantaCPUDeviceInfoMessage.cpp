#include "net/XBrivantaCPUDeviceInfoMessage.h"
#include "ids/XBrivantaDeviceID.h"
#include "core/XLogger.h"

#include <cstring>

namespace
{
using Info = XBrivantaCPUDeviceInfoPayload;

constexpr unsigned char C_firmwareUpgradeSet = 1;
constexpr unsigned char C_firmwareUpgradeClear = 0xFF;

void writeAddresses(unsigned char* field, const unsigned char* ip, const unsigned char* gateway,
                    const unsigned char* subnetMask)
{
    std::memcpy(field, ip, 4);
    std::memcpy(field + 4, gateway, 4);
    std::memcpy(field + 8, subnetMask, 4);
}

void readAddresses(const unsigned char* field, XDanteNetworkInterface& dante)
{
    std::memcpy(dante.ip, field, 4);
    std::memcpy(dante.gateway, field + 4, 4);
    std::memcpy(dante.subnetMask, field + 8, 4);
}
} // namespace

// ---------------------------------------------------------------- device information

XBrivantaCPUDeviceInfoPayload::XBrivantaCPUDeviceInfoPayload() : XBrivantaCPUPayload(C_recordBytes) {}

void XBrivantaCPUDeviceInfoPayload::xlayOutCommandData(unsigned char* data)
{
    record = data;
}

XBrivantaCPUDeviceInfoMessage::XBrivantaCPUDeviceInfoMessage()
{
    payload = std::make_unique<XBrivantaCPUDeviceInfoPayload>();
}

void XBrivantaCPUDeviceInfoMessage::XloadDeviceInfo(const XBrivantaDeviceID* device)
{
    auto* info = XgetPayload<Info>();
    if (info == nullptr || info->record == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaCPUDeviceInfoMessage->XloadDeviceInfo: Null payload. Command aborted!");
        return;
    }
    if (device == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaCPUDeviceInfoMessage->XloadDeviceInfo: Null device. Command aborted!");
        return;
    }
    unsigned char* r = info->record;
    std::memset(r, 0, Info::C_recordBytes);
    r[Info::C_analogIDOffset] = device->analogID;
    r[Info::C_analogVersionOffset] = device->analogVersion;
    XwriteText(r + Info::C_modelNameOffset, Info::C_modelNameBytes, device->modelName);
    XwriteText(r + Info::C_versionOffset, Info::C_versionBytes, device->XgetDeviceVersion());
    XwriteText(r + Info::C_passwordOffset, Info::C_passwordBytes, device->devicePassword);
    std::memcpy(r + Info::C_macOffset, device->mac, 6);
    writeAddresses(r + Info::C_ipOffset, device->ip, device->gateway, device->subnetMask);
    XwriteText(r + Info::C_nameOffset, Info::C_nameBytes, device->name);
    r[Info::C_dhcpOffset] = device->dhcp != 0 ? 1 : 0;
    r[Info::C_lastRecalledPresetOffset] = device->lastRecalledPreset;
    r[Info::C_uninitialisedOffset] = device->uninitialised;
    XwriteUInt16(r + Info::C_bootIDOffset, device->bootID);
    r[Info::C_panelIDOffset] = device->panelID;
    r[Info::C_panelVersionOffset] = device->panelVersion;
    r[Info::C_extraByte1Offset] = device->extraByte1;
    r[Info::C_extraByte2Offset] = device->extraByte2;
    const auto& primary = device->dante[0];
    const auto& secondary = device->dante[1];
    writeAddresses(r + Info::C_dantePrimaryOffset, primary.ip, primary.gateway, primary.subnetMask);
    r[Info::C_dantePrimaryDHCPOffset] = primary.dhcp != 0 ? 1 : 0;
    writeAddresses(r + Info::C_danteSecondaryOffset, secondary.ip, secondary.gateway, secondary.subnetMask);
    r[Info::C_danteSecondaryDHCPOffset] = secondary.dhcp != 0 ? 1 : 0;
    r[Info::C_consoleApplicationOffset] = (unsigned char) (device->consoleApplication & 0xFF);
    r[Info::C_firmwareUpgradeOffset] = device->firmwareUpgrade ? C_firmwareUpgradeSet : C_firmwareUpgradeClear;
}

bool XBrivantaCPUDeviceInfoMessage::XreadDeviceInfo(XBrivantaDeviceID* device)
{
    const char* caller = "XBrivantaCPUDeviceInfoMessage->XreadDeviceInfo";
    auto* info = XgetPayload<Info>();
    if (info == nullptr || info->record == nullptr || device == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String(caller) + ": Null payload. Command aborted!");
        return false;
    }
    if (!xreceivedPayloadComplete(caller))
        return false;

    const unsigned char* r = info->record;
    std::memcpy(device->mac, r + Info::C_macOffset, 6);
    device->deviceID = XDeviceID::XdeviceIDFromMac(device->mac);
    device->name = XreadText(r + Info::C_nameOffset, Info::C_nameBytes);
    device->modelName = XreadText(r + Info::C_modelNameOffset, Info::C_modelNameBytes);
    device->version = XreadText(r + Info::C_versionOffset, Info::C_versionBytes);
    device->devicePassword = XreadText(r + Info::C_passwordOffset, Info::C_passwordBytes);
    device->XsetDeviceIP(r + Info::C_ipOffset);
    std::memcpy(device->gateway, r + Info::C_gatewayOffset, 4);
    device->XsetDeviceSubnetMask(r + Info::C_subnetMaskOffset);
    device->dhcp = r[Info::C_dhcpOffset] != 0 ? 1 : 0;
    device->bootID = XreadUInt16(r + Info::C_bootIDOffset);
    device->analogID = r[Info::C_analogIDOffset];
    device->analogVersion = r[Info::C_analogVersionOffset];
    device->panelID = r[Info::C_panelIDOffset];
    device->panelVersion = r[Info::C_panelVersionOffset];
    device->extraByte1 = r[Info::C_extraByte1Offset];
    device->extraByte2 = r[Info::C_extraByte2Offset];
    device->lastRecalledPreset = r[Info::C_lastRecalledPresetOffset];
    device->uninitialised = r[Info::C_uninitialisedOffset];
    readAddresses(r + Info::C_dantePrimaryOffset, device->dante[0]);
    device->dante[0].dhcp = r[Info::C_dantePrimaryDHCPOffset] != 0 ? 1 : 0;
    readAddresses(r + Info::C_danteSecondaryOffset, device->dante[1]);
    device->dante[1].dhcp = r[Info::C_danteSecondaryDHCPOffset] != 0 ? 1 : 0;
    device->consoleApplication = r[Info::C_consoleApplicationOffset];
    device->firmwareUpgrade = r[Info::C_firmwareUpgradeOffset] == C_firmwareUpgradeSet;
    return true;
}

// ---------------------------------------------------------------- DNS, NTP and time zone

XBrivantaCPUDeviceMiradoInfoPayload::XBrivantaCPUDeviceMiradoInfoPayload() : XBrivantaCPUPayload(C_recordBytes) {}

void XBrivantaCPUDeviceMiradoInfoPayload::xlayOutCommandData(unsigned char* data)
{
    record = data;
}

XBrivantaCPUDeviceMiradoInfoMessage::XBrivantaCPUDeviceMiradoInfoMessage()
{
    payload = std::make_unique<XBrivantaCPUDeviceMiradoInfoPayload>();
}

bool XBrivantaCPUDeviceMiradoInfoMessage::XreadMiradoInfo(bool& ntp, juce::String& timeZone,
                                                          unsigned char* dnsServer, juce::StringArray& texts)
{
    using Mirado = XBrivantaCPUDeviceMiradoInfoPayload;
    const char* caller = "XBrivantaCPUDeviceMiradoInfoMessage->XreadMiradoInfo";
    auto* info = XgetPayload<Mirado>();
    if (info == nullptr || info->record == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String(caller) + ": Null payload. Command aborted!");
        return false;
    }
    if (!xreceivedPayloadComplete(caller))
        return false;

    const unsigned char* r = info->record;
    ntp = r[Mirado::C_ntpOffset] == 1;
    timeZone = XreadText(r + Mirado::C_timeZoneOffset, Mirado::C_timeZoneBytes);
    if (dnsServer != nullptr)
        std::memcpy(dnsServer, r + Mirado::C_dnsServerOffset, 4);
    texts.clear();
    for (int offset : Mirado::C_textOffsets)
        texts.add(XreadText(r + offset, Mirado::C_textBytes));
    return true;
}

// ---------------------------------------------------------------- short device information

XBrivantaCPUShortDeviceInfoPayload::XBrivantaCPUShortDeviceInfoPayload() : XBrivantaCPUPayload(128) {}

void XBrivantaCPUShortDeviceInfoPayload::xlayOutCommandData(unsigned char* data)
{
    for (int i = 0; i < C_fieldCount; ++i)
        fields[i] = data == nullptr ? nullptr : data + C_fieldOffsets[i];
}

XBrivantaCPUShortDeviceInfoMessage::XBrivantaCPUShortDeviceInfoMessage()
{
    payload = std::make_unique<XBrivantaCPUShortDeviceInfoPayload>();
}
