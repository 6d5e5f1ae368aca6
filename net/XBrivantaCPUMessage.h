#pragma once
// Brivanta CPU messages: frames of payload type 1 whose payload starts with three big-endian words
// (command, preset number, payload sequence) followed by the command data of the payload class.
// One message class per kind of command data; each creates and owns its payload. The fields of
// the command data are pointers into the frame buffer (null when the buffer is too short for the
// field); texts are UTF-8 cut to the field and zero-filled, read up to the first 0x00 or 0xFF.

#include "net/XBrivantaMessage.h"
#include "net/XBrivantaCPUCommand.h"

/** The CPU payload header; a message of class XBrivantaCPUCommandMessage carries only this. */
class XBrivantaCPUPayload : public XBrivantaPayload
{
public:
    XBrivantaCPUPayload();

    /** Sets the three header pointers and the command-data fields; advances by 6 plus the command
        data bytes. */
    void XinitializeMessage(unsigned char* buffer, unsigned int size, unsigned short* position) override;
    /** 6 plus the command data bytes. */
    unsigned short XcalculateMessageLength() override;
    unsigned short XcalculateMaxMessageLength() override;
    /** 6 for every CPU payload but the PC data payload. */
    unsigned int XcalculateExtendedMessageLength() override;

    unsigned char* command = nullptr;         // payload offset 0
    unsigned char* presetNumber = nullptr;    // payload offset 2: 0 to 69, 70 the current values
    unsigned char* payloadSequence = nullptr; // payload offset 4: segment number, heartbeat status

    static constexpr unsigned short C_headerBytes = 6;

protected:
    /** A payload whose fixed command data of commandDataBytes follows the header. */
    explicit XBrivantaCPUPayload(unsigned short commandDataBytes);
    /** Sets the command-data field pointers from data, which is null when the command data does
        not lie wholly inside the buffer. */
    virtual void xlayOutCommandData(unsigned char* data);

    const unsigned short commandDataBytes;
};

class XBrivantaCPUMessage : public XBrivantaMessage
{
public:
    /** Lays the frame out as XBrivantaMessage does and writes payload type 1. */
    void XinitializeMessage(unsigned short* position, void* buffer, unsigned int size) override;

    /** Writes the three header words. */
    void XloadCommand(XBrivantaCPUCommand command, unsigned short presetNumber, unsigned short payloadSequence);
    /** Reads the command and preset words of the message's own payload; false (log) without them. */
    bool XreadCommand(unsigned short& command, unsigned short& presetNumber);
    /** Writes the payload-sequence word. */
    void XloadPayloadNubmer(unsigned short payloadSequence);

    /** Command of a received frame whose length field is L; 0 (log) when L is below 20. */
    static unsigned short XgetCPUCommand(void* frame, unsigned short length);
    /** Preset number of a received frame; 0 (log) when L is below 22. */
    static unsigned short XgetCPUPresetNumber(void* frame, unsigned short length);
    /** Payload sequence of a received frame; 0 (log) when L is below 24. */
    static unsigned short XgetCPUPayloadSequence(void* frame, unsigned short length);

    /** Bit 15 of the command word marks a reply. */
    static constexpr unsigned short C_replyFlag = 0x8000;

protected:
    int xexpectedPayloadType() const override { return 1; }
    /** The CPU payload, or null after logging "XBrivantaCPUMessage-><operation>: Null payload.
        Command aborted!". */
    XBrivantaCPUPayload* xcpuPayload(const char* operation) const;
    /** True when the frame in the buffer (by its length field) holds the whole payload of this
        class; otherwise logs "<caller>: ..." and gives false. */
    bool xreceivedPayloadComplete(const char* caller) const;
};

/** A CPU command without data, and the acknowledgement of most commands. */
class XBrivantaCPUCommandMessage : public XBrivantaCPUMessage
{
public:
    XBrivantaCPUCommandMessage();
};

// ---------------------------------------------------------------- fixed command data

class XBrivantaCPUActionPayload : public XBrivantaCPUPayload
{
public:
    XBrivantaCPUActionPayload();
    unsigned char* action = nullptr; // 1 byte
protected:
    void xlayOutCommandData(unsigned char* data) override;
};

class XBrivantaCPUActionMessage : public XBrivantaCPUMessage
{
public:
    XBrivantaCPUActionMessage();
};

class XBrivantaCPUDeviceNamePayload : public XBrivantaCPUPayload
{
public:
    XBrivantaCPUDeviceNamePayload();
    unsigned char* deviceName = nullptr; // 32 bytes of text
    static constexpr int C_nameBytes = 32;
protected:
    void xlayOutCommandData(unsigned char* data) override;
};

class XBrivantaCPUDeviceNameMessage : public XBrivantaCPUMessage
{
public:
    XBrivantaCPUDeviceNameMessage();
};

class XBrivantaCPUPasswordPayload : public XBrivantaCPUPayload
{
public:
    XBrivantaCPUPasswordPayload();
    unsigned char* password = nullptr; // 8 bytes of text
    static constexpr int C_passwordBytes = 8;
protected:
    void xlayOutCommandData(unsigned char* data) override;
};

class XBrivantaCPUPasswordMessage : public XBrivantaCPUMessage
{
public:
    XBrivantaCPUPasswordMessage();
};

class XBrivantaCPUDeviceDNSSetupPayload : public XBrivantaCPUPayload
{
public:
    XBrivantaCPUDeviceDNSSetupPayload();
    unsigned char* dnsServer = nullptr; // 4 bytes, first number first
protected:
    void xlayOutCommandData(unsigned char* data) override;
};

class XBrivantaCPUDeviceDNSSetupMessage : public XBrivantaCPUMessage
{
public:
    XBrivantaCPUDeviceDNSSetupMessage();
};

class XBrivantaCPUDeviceTimeZoneSetupPayload : public XBrivantaCPUPayload
{
public:
    XBrivantaCPUDeviceTimeZoneSetupPayload();
    unsigned char* ntp = nullptr;      // 1 on, 0 off
    unsigned char* timeZone = nullptr; // 80 bytes of text
    static constexpr int C_timeZoneBytes = 80;
protected:
    void xlayOutCommandData(unsigned char* data) override;
};

class XBrivantaCPUDeviceTimeZoneSetupMessage : public XBrivantaCPUMessage
{
public:
    XBrivantaCPUDeviceTimeZoneSetupMessage();
};

/** Three blocks of 13 bytes (IP, gateway, subnet mask, DHCP flag): the main interface, the Dante
    primary and the Dante secondary interface. */
class XBrivantaCPUEthernetInfoPayload : public XBrivantaCPUPayload
{
public:
    XBrivantaCPUEthernetInfoPayload();
    static constexpr int C_interfaceCount = 3;
    unsigned char* ip[C_interfaceCount] = {};
    unsigned char* gateway[C_interfaceCount] = {};
    unsigned char* subnetMask[C_interfaceCount] = {};
    unsigned char* dhcp[C_interfaceCount] = {};
protected:
    void xlayOutCommandData(unsigned char* data) override;
};

class XBrivantaCPUEthernetInfoMessage : public XBrivantaCPUMessage
{
public:
    XBrivantaCPUEthernetInfoMessage();
};

class XBrivantaCPURTCPayload : public XBrivantaCPUPayload
{
public:
    XBrivantaCPURTCPayload();
    unsigned char* clockText = nullptr; // "%Y-%m-%d %H:%M:%S", 19 bytes
    static constexpr int C_clockBytes = 19;
protected:
    void xlayOutCommandData(unsigned char* data) override;
};

class XBrivantaCPURTCMessage : public XBrivantaCPUMessage
{
public:
    XBrivantaCPURTCMessage();
};

/** Size (0xFFFFFFFF: none held) and hash text of the netlist a device holds. */
class XBrivantaCPUNetlistInfoPayload : public XBrivantaCPUPayload
{
public:
    XBrivantaCPUNetlistInfoPayload();
    unsigned char* size = nullptr; // unsigned 32-bit
    unsigned char* hash = nullptr; // 32 bytes of text
    static constexpr int C_hashBytes = 32;
protected:
    void xlayOutCommandData(unsigned char* data) override;
};

class XBrivantaCPUNetlistInfoMessage : public XBrivantaCPUMessage
{
public:
    XBrivantaCPUNetlistInfoMessage();
};

/** Size and hash text of the schematic a device holds; the layout of the netlist information. */
class XBrivantaCPUSchematicInfoPayload : public XBrivantaCPUNetlistInfoPayload
{
public:
    XBrivantaCPUSchematicInfoPayload();
};

class XBrivantaCPUSchematicInfoMessage : public XBrivantaCPUMessage
{
public:
    XBrivantaCPUSchematicInfoMessage();
};

class XBrivantaCPUFileInfoReadPayload : public XBrivantaCPUPayload
{
public:
    XBrivantaCPUFileInfoReadPayload();
    unsigned char* fileName = nullptr; // 120 bytes of text
    static constexpr int C_fileNameBytes = 120;
protected:
    void xlayOutCommandData(unsigned char* data) override;
};

class XBrivantaCPUFileInfoReadMessage : public XBrivantaCPUMessage
{
public:
    XBrivantaCPUFileInfoReadMessage();
};

class XBrivantaCPUFileInfoPayload : public XBrivantaCPUPayload
{
public:
    XBrivantaCPUFileInfoPayload();
    unsigned char* hash = nullptr; // MD5 as 32 hexadecimal characters
    unsigned char* size = nullptr; // unsigned 32-bit
    static constexpr int C_hashBytes = 32;
protected:
    void xlayOutCommandData(unsigned char* data) override;
};

class XBrivantaCPUFileInfoMessage : public XBrivantaCPUMessage
{
public:
    XBrivantaCPUFileInfoMessage();
};

class XBrivantaCPUFileLoadBeginPayload : public XBrivantaCPUPayload
{
public:
    XBrivantaCPUFileLoadBeginPayload();
    unsigned char* fileName = nullptr;  // 120 bytes of text
    unsigned char* hash = nullptr;      // MD5 of the content, 32 hexadecimal characters
    unsigned char* totalSize = nullptr; // unsigned 32-bit
    static constexpr int C_fileNameBytes = 120;
    static constexpr int C_hashBytes = 32;
protected:
    void xlayOutCommandData(unsigned char* data) override;
};

class XBrivantaCPUFileLoadBeginMessage : public XBrivantaCPUMessage
{
public:
    XBrivantaCPUFileLoadBeginMessage();
};

class XBrivantaCPULoadBeginPayload : public XBrivantaCPUPayload
{
public:
    XBrivantaCPULoadBeginPayload();
    unsigned char* loadType = nullptr; // always 0
protected:
    void xlayOutCommandData(unsigned char* data) override;
};

/** Begin message of every segmented transfer but the file load. */
class XBrivantaCPULoadBeginMessage : public XBrivantaCPUMessage
{
public:
    XBrivantaCPULoadBeginMessage();
    /** Writes the load-type byte; logs and changes nothing without a load-begin payload. */
    void XloadLoadType(unsigned char loadType);
};

/** Byte n for preset n (0 to 69): 0 the design holds preset n, 0xFF it holds none. */
class XBrivantaCPUPresetEnableMaskPayload : public XBrivantaCPUPayload
{
public:
    XBrivantaCPUPresetEnableMaskPayload();
    unsigned char* mask = nullptr; // 70 bytes
    static constexpr int C_maskBytes = 70;
protected:
    void xlayOutCommandData(unsigned char* data) override;
};

class XBrivantaCPUPresetEnableMaskMessage : public XBrivantaCPUMessage
{
public:
    XBrivantaCPUPresetEnableMaskMessage();
};
