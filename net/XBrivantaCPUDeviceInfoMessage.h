#pragma once
// The device records of Brivanta CPU messages: the 1024-byte device-information record (reply
// 0x800E, and the application's own broadcast), the 1024-byte DNS, NTP and time-zone record
// (reply to command 79) and the 128-byte short device information.

#include "net/XBrivantaCPUMessage.h"

class XBrivantaDeviceID;

/** The device-information record; its layout is the table of C_ offsets below. */
class XBrivantaCPUDeviceInfoPayload : public XBrivantaCPUPayload
{
public:
    XBrivantaCPUDeviceInfoPayload();
    unsigned char* record = nullptr; // 1024 bytes

    static constexpr int C_recordBytes = 1024;
    // Data: offsets of the record's fields.
    static constexpr int C_analogIDOffset = 0;
    static constexpr int C_analogVersionOffset = 1;
    static constexpr int C_modelNameOffset = 2;         // 32 bytes of text
    static constexpr int C_versionOffset = 34;          // 16 bytes of text
    static constexpr int C_passwordOffset = 50;         // 8 bytes of text
    static constexpr int C_macOffset = 114;             // 6 bytes; 58 to 113 zero, not read
    static constexpr int C_ipOffset = 120;
    static constexpr int C_gatewayOffset = 124;
    static constexpr int C_subnetMaskOffset = 128;
    static constexpr int C_nameOffset = 132;            // 32 bytes of text
    static constexpr int C_dhcpOffset = 164;
    static constexpr int C_lastRecalledPresetOffset = 165;
    static constexpr int C_uninitialisedOffset = 166;
    static constexpr int C_bootIDOffset = 167;          // unsigned 16-bit
    static constexpr int C_panelIDOffset = 169;
    static constexpr int C_panelVersionOffset = 170;
    static constexpr int C_extraByte1Offset = 171;
    static constexpr int C_extraByte2Offset = 172;
    static constexpr int C_dantePrimaryOffset = 173;    // IP, gateway, subnet mask
    static constexpr int C_dantePrimaryDHCPOffset = 185;
    static constexpr int C_danteSecondaryOffset = 186;  // IP, gateway, subnet mask
    static constexpr int C_danteSecondaryDHCPOffset = 198;
    static constexpr int C_consoleApplicationOffset = 199;
    static constexpr int C_firmwareUpgradeOffset = 200; // 1 set, 0xFF clear; 201 to 1023 zero
    static constexpr int C_modelNameBytes = 32;
    static constexpr int C_versionBytes = 16;
    static constexpr int C_passwordBytes = 8;
    static constexpr int C_nameBytes = 32;

protected:
    void xlayOutCommandData(unsigned char* data) override;
};

class XBrivantaCPUDeviceInfoMessage : public XBrivantaCPUMessage
{
public:
    XBrivantaCPUDeviceInfoMessage();

    /** Fills the record from a device's identity record: a zeroed record, texts cut to their
        fields, the boot ID big-endian, the DHCP flags as 0 or 1, the firmware-upgrade flag as 1 or
        0xFF. Logs and changes nothing without record or identity. */
    void XloadDeviceInfo(const XBrivantaDeviceID* device);
    /** Builds an identity record from the record of a received frame (the device ID from the
        MAC, the IP address through the setter, the broadcast address recomputed). False (log) when
        the frame in the buffer does not hold the whole record. The caller checks the record's
        device ID against the frame's source device ID before using it. */
    bool XreadDeviceInfo(XBrivantaDeviceID* device);
};

/** The DNS, NTP and time-zone record: NTP flag (1 on), time-zone name (80 bytes of text), DNS
    server address, then fields read as texts of at most 33 bytes from offsets 85, 118, 151, 184,
    190 and 223 (the one at 184 is 6 bytes wide and runs into the next without a terminator). */
class XBrivantaCPUDeviceMiradoInfoPayload : public XBrivantaCPUPayload
{
public:
    XBrivantaCPUDeviceMiradoInfoPayload();
    unsigned char* record = nullptr; // 1024 bytes

    static constexpr int C_recordBytes = 1024;
    static constexpr int C_ntpOffset = 0;
    static constexpr int C_timeZoneOffset = 1;
    static constexpr int C_timeZoneBytes = 80;
    static constexpr int C_dnsServerOffset = 81;
    static constexpr int C_textCount = 6;
    static constexpr int C_textOffsets[C_textCount] = { 85, 118, 151, 184, 190, 223 };
    static constexpr int C_textBytes = 33;

protected:
    void xlayOutCommandData(unsigned char* data) override;
};

class XBrivantaCPUDeviceMiradoInfoMessage : public XBrivantaCPUMessage
{
public:
    XBrivantaCPUDeviceMiradoInfoMessage();

    /** Reads the NTP flag (1 on, anything else off), the time-zone name, the DNS address (4
        bytes into dnsServer) and the six texts of a received record. False (log) when the frame
        in the buffer does not hold the whole record. */
    bool XreadMiradoInfo(bool& ntp, juce::String& timeZone, unsigned char* dnsServer, juce::StringArray& texts);
};

/** Short device information: fields of 1, 32, 6, 4, 4 and 81 bytes, laid out but not interpreted. */
class XBrivantaCPUShortDeviceInfoPayload : public XBrivantaCPUPayload
{
public:
    XBrivantaCPUShortDeviceInfoPayload();
    static constexpr int C_fieldCount = 6;
    static constexpr int C_fieldOffsets[C_fieldCount] = { 0, 1, 33, 39, 43, 47 };
    unsigned char* fields[C_fieldCount] = {};

protected:
    void xlayOutCommandData(unsigned char* data) override;
};

class XBrivantaCPUShortDeviceInfoMessage : public XBrivantaCPUMessage
{
public:
    XBrivantaCPUShortDeviceInfoMessage();
};
