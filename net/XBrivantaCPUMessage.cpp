#include "net/XBrivantaCPUMessage.h"
#include "core/XLogger.h"

namespace
{
constexpr unsigned short C_commandOffset = XBrivantaMessage::C_payloadOffset;       // 19
constexpr unsigned short C_presetNumberOffset = XBrivantaMessage::C_payloadOffset + 2; // 21
constexpr unsigned short C_sequenceOffset = XBrivantaMessage::C_payloadOffset + 4;     // 23

// A header word of a received frame whose length field is L: the word must lie wholly inside the
// payload (its last byte at an offset of at most L), else the reader logs and gives 0.
unsigned short readHeaderWord(void* frame, unsigned short length, unsigned short offset, const char* reader)
{
    if (frame == nullptr || (unsigned int) length < (unsigned int) offset + 1)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String("XBrivantaCPUMessage->") + reader + ": Message length too short %"
                                      + juce::String(length));
        return 0;
    }
    return XBrivantaMessage::XreadUInt16(static_cast<const unsigned char*>(frame) + offset);
}
} // namespace

// ---------------------------------------------------------------- CPU payload

XBrivantaCPUPayload::XBrivantaCPUPayload() : XBrivantaCPUPayload(0) {}

XBrivantaCPUPayload::XBrivantaCPUPayload(unsigned short dataBytes) : commandDataBytes(dataBytes) {}

void XBrivantaCPUPayload::XinitializeMessage(unsigned char* buffer, unsigned int size, unsigned short* position)
{
    command = xlayOutField(buffer, size, *position, 2);
    presetNumber = xlayOutField(buffer, size, *position, 2);
    payloadSequence = xlayOutField(buffer, size, *position, 2);
    xlayOutCommandData(commandDataBytes > 0 ? xlayOutField(buffer, size, *position, commandDataBytes) : nullptr);
}

void XBrivantaCPUPayload::xlayOutCommandData(unsigned char*) {}

unsigned short XBrivantaCPUPayload::XcalculateMessageLength()
{
    return (unsigned short) (C_headerBytes + commandDataBytes);
}

unsigned short XBrivantaCPUPayload::XcalculateMaxMessageLength()
{
    return (unsigned short) (C_headerBytes + commandDataBytes);
}

unsigned int XBrivantaCPUPayload::XcalculateExtendedMessageLength()
{
    return C_headerBytes;
}

// ---------------------------------------------------------------- CPU message

void XBrivantaCPUMessage::XinitializeMessage(unsigned short* position, void* givenBuffer, unsigned int size)
{
    XBrivantaMessage::XinitializeMessage(position, givenBuffer, size);
    if (payloadTypeField != nullptr)
        *payloadTypeField = 1;
}

XBrivantaCPUPayload* XBrivantaCPUMessage::xcpuPayload(const char* operation) const
{
    auto* cpu = XgetPayload<XBrivantaCPUPayload>();
    if (cpu == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String("XBrivantaCPUMessage->") + operation + ": Null payload. Command aborted!");
        return nullptr;
    }
    if (cpu->command == nullptr || cpu->presetNumber == nullptr || cpu->payloadSequence == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String("XBrivantaCPUMessage->") + operation
                                      + ": Buffer too short for the command. Command aborted!");
        return nullptr;
    }
    return cpu;
}

bool XBrivantaCPUMessage::xreceivedPayloadComplete(const char* caller) const
{
    unsigned int payloadLength = 0;
    if (!xreceivedPayloadLength(payloadLength, caller))
        return false;
    if (payload != nullptr && payloadLength < payload->XcalculateMessageLength())
    {
        XLogger::Xlog(XLOG_ERROR, juce::String(caller) + ": Payload of " + juce::String(payloadLength)
                                      + " bytes shorter than its " + juce::String(payload->XcalculateMessageLength())
                                      + " bytes of fields");
        return false;
    }
    return true;
}

void XBrivantaCPUMessage::XloadCommand(XBrivantaCPUCommand newCommand, unsigned short presetNumber,
                                       unsigned short payloadSequence)
{
    if (auto* cpu = xcpuPayload("XloadCommand"))
    {
        XwriteUInt16(cpu->command, (unsigned short) newCommand);
        XwriteUInt16(cpu->presetNumber, presetNumber);
        XwriteUInt16(cpu->payloadSequence, payloadSequence);
    }
}

bool XBrivantaCPUMessage::XreadCommand(unsigned short& commandRead, unsigned short& presetNumber)
{
    auto* cpu = xcpuPayload("XreadCommand");
    if (cpu == nullptr)
        return false;
    commandRead = XreadUInt16(cpu->command);
    presetNumber = XreadUInt16(cpu->presetNumber);
    return true;
}

void XBrivantaCPUMessage::XloadPayloadNubmer(unsigned short payloadSequence)
{
    if (auto* cpu = xcpuPayload("XloadPayloadNubmer"))
        XwriteUInt16(cpu->payloadSequence, payloadSequence);
}

unsigned short XBrivantaCPUMessage::XgetCPUCommand(void* frame, unsigned short length)
{
    return readHeaderWord(frame, length, C_commandOffset, "XgetCPUCommand");
}

unsigned short XBrivantaCPUMessage::XgetCPUPresetNumber(void* frame, unsigned short length)
{
    return readHeaderWord(frame, length, C_presetNumberOffset, "XgetCPUPresetNumber");
}

unsigned short XBrivantaCPUMessage::XgetCPUPayloadSequence(void* frame, unsigned short length)
{
    return readHeaderWord(frame, length, C_sequenceOffset, "XgetCPUPayloadSequence");
}

XBrivantaCPUCommandMessage::XBrivantaCPUCommandMessage()
{
    payload = std::make_unique<XBrivantaCPUPayload>();
}

// ---------------------------------------------------------------- fixed command data
// Each payload's command data, field by field, at the offsets of its layout.

namespace
{
unsigned char* at(unsigned char* data, int offset)
{
    return data == nullptr ? nullptr : data + offset;
}
} // namespace

XBrivantaCPUActionPayload::XBrivantaCPUActionPayload() : XBrivantaCPUPayload(1) {}
void XBrivantaCPUActionPayload::xlayOutCommandData(unsigned char* data)
{
    action = data;
}
XBrivantaCPUActionMessage::XBrivantaCPUActionMessage()
{
    payload = std::make_unique<XBrivantaCPUActionPayload>();
}

XBrivantaCPUDeviceNamePayload::XBrivantaCPUDeviceNamePayload() : XBrivantaCPUPayload(C_nameBytes) {}
void XBrivantaCPUDeviceNamePayload::xlayOutCommandData(unsigned char* data)
{
    deviceName = data;
}
XBrivantaCPUDeviceNameMessage::XBrivantaCPUDeviceNameMessage()
{
    payload = std::make_unique<XBrivantaCPUDeviceNamePayload>();
}

XBrivantaCPUPasswordPayload::XBrivantaCPUPasswordPayload() : XBrivantaCPUPayload(C_passwordBytes) {}
void XBrivantaCPUPasswordPayload::xlayOutCommandData(unsigned char* data)
{
    password = data;
}
XBrivantaCPUPasswordMessage::XBrivantaCPUPasswordMessage()
{
    payload = std::make_unique<XBrivantaCPUPasswordPayload>();
}

XBrivantaCPUDeviceDNSSetupPayload::XBrivantaCPUDeviceDNSSetupPayload() : XBrivantaCPUPayload(4) {}
void XBrivantaCPUDeviceDNSSetupPayload::xlayOutCommandData(unsigned char* data)
{
    dnsServer = data;
}
XBrivantaCPUDeviceDNSSetupMessage::XBrivantaCPUDeviceDNSSetupMessage()
{
    payload = std::make_unique<XBrivantaCPUDeviceDNSSetupPayload>();
}

XBrivantaCPUDeviceTimeZoneSetupPayload::XBrivantaCPUDeviceTimeZoneSetupPayload()
    : XBrivantaCPUPayload(1 + C_timeZoneBytes)
{
}
void XBrivantaCPUDeviceTimeZoneSetupPayload::xlayOutCommandData(unsigned char* data)
{
    ntp = data;
    timeZone = at(data, 1);
}
XBrivantaCPUDeviceTimeZoneSetupMessage::XBrivantaCPUDeviceTimeZoneSetupMessage()
{
    payload = std::make_unique<XBrivantaCPUDeviceTimeZoneSetupPayload>();
}

namespace
{
constexpr int C_interfaceBlockBytes = 13;
}

XBrivantaCPUEthernetInfoPayload::XBrivantaCPUEthernetInfoPayload()
    : XBrivantaCPUPayload(C_interfaceCount * C_interfaceBlockBytes)
{
}
void XBrivantaCPUEthernetInfoPayload::xlayOutCommandData(unsigned char* data)
{
    for (int i = 0; i < C_interfaceCount; ++i)
    {
        unsigned char* block = at(data, i * C_interfaceBlockBytes);
        ip[i] = block;
        gateway[i] = at(block, 4);
        subnetMask[i] = at(block, 8);
        dhcp[i] = at(block, 12);
    }
}
XBrivantaCPUEthernetInfoMessage::XBrivantaCPUEthernetInfoMessage()
{
    payload = std::make_unique<XBrivantaCPUEthernetInfoPayload>();
}

XBrivantaCPURTCPayload::XBrivantaCPURTCPayload() : XBrivantaCPUPayload(C_clockBytes) {}
void XBrivantaCPURTCPayload::xlayOutCommandData(unsigned char* data)
{
    clockText = data;
}
XBrivantaCPURTCMessage::XBrivantaCPURTCMessage()
{
    payload = std::make_unique<XBrivantaCPURTCPayload>();
}

XBrivantaCPUNetlistInfoPayload::XBrivantaCPUNetlistInfoPayload() : XBrivantaCPUPayload(4 + C_hashBytes) {}
void XBrivantaCPUNetlistInfoPayload::xlayOutCommandData(unsigned char* data)
{
    size = data;
    hash = at(data, 4);
}
XBrivantaCPUNetlistInfoMessage::XBrivantaCPUNetlistInfoMessage()
{
    payload = std::make_unique<XBrivantaCPUNetlistInfoPayload>();
}

XBrivantaCPUSchematicInfoPayload::XBrivantaCPUSchematicInfoPayload() = default;
XBrivantaCPUSchematicInfoMessage::XBrivantaCPUSchematicInfoMessage()
{
    payload = std::make_unique<XBrivantaCPUSchematicInfoPayload>();
}

XBrivantaCPUFileInfoReadPayload::XBrivantaCPUFileInfoReadPayload() : XBrivantaCPUPayload(C_fileNameBytes) {}
void XBrivantaCPUFileInfoReadPayload::xlayOutCommandData(unsigned char* data)
{
    fileName = data;
}
XBrivantaCPUFileInfoReadMessage::XBrivantaCPUFileInfoReadMessage()
{
    payload = std::make_unique<XBrivantaCPUFileInfoReadPayload>();
}

XBrivantaCPUFileInfoPayload::XBrivantaCPUFileInfoPayload() : XBrivantaCPUPayload(C_hashBytes + 4) {}
void XBrivantaCPUFileInfoPayload::xlayOutCommandData(unsigned char* data)
{
    hash = data;
    size = at(data, C_hashBytes);
}
XBrivantaCPUFileInfoMessage::XBrivantaCPUFileInfoMessage()
{
    payload = std::make_unique<XBrivantaCPUFileInfoPayload>();
}

XBrivantaCPUFileLoadBeginPayload::XBrivantaCPUFileLoadBeginPayload()
    : XBrivantaCPUPayload(C_fileNameBytes + C_hashBytes + 4)
{
}
void XBrivantaCPUFileLoadBeginPayload::xlayOutCommandData(unsigned char* data)
{
    fileName = data;
    hash = at(data, C_fileNameBytes);
    totalSize = at(data, C_fileNameBytes + C_hashBytes);
}
XBrivantaCPUFileLoadBeginMessage::XBrivantaCPUFileLoadBeginMessage()
{
    payload = std::make_unique<XBrivantaCPUFileLoadBeginPayload>();
}

XBrivantaCPULoadBeginPayload::XBrivantaCPULoadBeginPayload() : XBrivantaCPUPayload(1) {}
void XBrivantaCPULoadBeginPayload::xlayOutCommandData(unsigned char* data)
{
    loadType = data;
}
XBrivantaCPULoadBeginMessage::XBrivantaCPULoadBeginMessage()
{
    payload = std::make_unique<XBrivantaCPULoadBeginPayload>();
}

void XBrivantaCPULoadBeginMessage::XloadLoadType(unsigned char type)
{
    auto* begin = XgetPayload<XBrivantaCPULoadBeginPayload>();
    if (begin == nullptr || begin->loadType == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaCPUNetlistLoadMessage->XloadLoadType: Null payload. Command aborted!");
        return;
    }
    *begin->loadType = type;
}

XBrivantaCPUPresetEnableMaskPayload::XBrivantaCPUPresetEnableMaskPayload() : XBrivantaCPUPayload(C_maskBytes) {}
void XBrivantaCPUPresetEnableMaskPayload::xlayOutCommandData(unsigned char* data)
{
    mask = data;
}
XBrivantaCPUPresetEnableMaskMessage::XBrivantaCPUPresetEnableMaskMessage()
{
    payload = std::make_unique<XBrivantaCPUPresetEnableMaskPayload>();
}
