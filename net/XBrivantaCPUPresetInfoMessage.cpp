#include "XBrivantaCPUPresetInfoMessage.h"
#include "XLogger.h"

namespace
{
// Lengths of a message made of its own payload and the member payloads behind it.
template <class Members>
unsigned short slotsLength(XBrivantaPayload* own, Members& members, bool maximum)
{
    const unsigned int ownLength = own == nullptr ? 0u
                                   : maximum      ? own->XcalculateMaxMessageLength()
                                                  : own->XcalculateMessageLength();
    const unsigned int memberLength =
        maximum ? members[0].XcalculateMaxMessageLength() : members[0].XcalculateMessageLength();
    const unsigned int header = maximum ? XBrivantaMessage::C_headerLength + 2u : XBrivantaMessage::C_headerLength;
    return (unsigned short) juce::jmin(ownLength + header + (unsigned int) members.size() * memberLength, 0xFFFFu);
}

template <class Members>
void layOutMembers(unsigned char* buffer, unsigned int size, unsigned short& position, Members& members)
{
    for (auto& member : members)
        member.XinitializeMessage(buffer, size, &position);
}

// A received frame must hold all ten slots.
bool slotsPresent(unsigned int payloadLength, unsigned int slotBytes, const char* caller)
{
    const unsigned int needed = slotBytes * XBrivantaCPUPresetInfoMultiRequestMessage::C_slotCount;
    if (payloadLength >= needed)
        return true;
    XLogger::Xlog(XLOG_ERROR, juce::String(caller) + ": Payload of " + juce::String(payloadLength)
                                  + " bytes shorter than its ten slots of " + juce::String(slotBytes));
    return false;
}
} // namespace

// ---------------------------------------------------------------- slot

XBrivantaCPUPresetInfoPayload::XBrivantaCPUPresetInfoPayload() : XBrivantaCPUPayload(1 + 2 * C_textBytes) {}

void XBrivantaCPUPresetInfoPayload::xlayOutCommandData(unsigned char* data)
{
    status = data;
    firstText = data == nullptr ? nullptr : data + 1;
    hash = data == nullptr ? nullptr : data + 1 + C_textBytes;
}

// ---------------------------------------------------------------- request

XBrivantaCPUPresetInfoMultiRequestMessage::XBrivantaCPUPresetInfoMultiRequestMessage()
{
    payload = std::make_unique<XBrivantaCPUPayload>();
}

unsigned short XBrivantaCPUPresetInfoMultiRequestMessage::XcalculateMessageLength()
{
    return slotsLength(payload.get(), members, false);
}

unsigned short XBrivantaCPUPresetInfoMultiRequestMessage::XcalculateMaxMessageLength()
{
    return slotsLength(payload.get(), members, true);
}

void XBrivantaCPUPresetInfoMultiRequestMessage::xlayOutPayload(unsigned short& position)
{
    XBrivantaCPUMessage::xlayOutPayload(position);
    layOutMembers(buffer, bufferSize, position, members);
}

bool XBrivantaCPUPresetInfoMultiRequestMessage::xvalidateReceivedPayload(unsigned int payloadLength)
{
    return slotsPresent(payloadLength, XBrivantaCPUPayload::C_headerBytes,
                        "XBrivantaCPUPresetInfoMultiRequestMessage->XreadFrame");
}

void XBrivantaCPUPresetInfoMultiRequestMessage::XloadMultiCommand(XBrivantaCPUCommand command, unsigned short firstPreset)
{
    XloadCommand(command, firstPreset, 0);
    for (int k = 1; k < C_slotCount; ++k)
    {
        const int preset = firstPreset + k;
        if (preset - 1 >= C_lastPreset)
            break;
        auto& member = members[(size_t) (k - 1)];
        XwriteUInt16(member.command, (unsigned short) command);
        XwriteUInt16(member.presetNumber, (unsigned short) preset);
        XwriteUInt16(member.payloadSequence, 0);
    }
}

// ---------------------------------------------------------------- response

XBrivantaCPUPresetInfoMultiResponseMessage::XBrivantaCPUPresetInfoMultiResponseMessage()
{
    payload = std::make_unique<XBrivantaCPUPresetInfoPayload>();
}

unsigned short XBrivantaCPUPresetInfoMultiResponseMessage::XcalculateMessageLength()
{
    return slotsLength(payload.get(), members, false);
}

unsigned short XBrivantaCPUPresetInfoMultiResponseMessage::XcalculateMaxMessageLength()
{
    return slotsLength(payload.get(), members, true);
}

void XBrivantaCPUPresetInfoMultiResponseMessage::xlayOutPayload(unsigned short& position)
{
    XBrivantaCPUMessage::xlayOutPayload(position);
    layOutMembers(buffer, bufferSize, position, members);
}

bool XBrivantaCPUPresetInfoMultiResponseMessage::xvalidateReceivedPayload(unsigned int payloadLength)
{
    return slotsPresent(payloadLength, members[0].XcalculateMessageLength(),
                        "XBrivantaCPUPresetInfoMultiResponseMessage->XreadFrame");
}

bool XBrivantaCPUPresetInfoMultiResponseMessage::XreadPresetInfo(unsigned short firstPreset, unsigned char* status,
                                                                 juce::String* firstTexts, juce::String* hashes)
{
    const char* caller = "XBrivantaCPUPresetInfoMultiResponseMessage->XreadPresetInfo";
    if (status == nullptr || firstTexts == nullptr || hashes == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String(caller) + ": Null array. Command aborted!");
        return false;
    }
    unsigned int payloadLength = 0;
    if (!xreceivedPayloadLength(payloadLength, caller)
        || !slotsPresent(payloadLength, members[0].XcalculateMessageLength(), caller))
        return false;

    auto readSlot = [&](const XBrivantaCPUPresetInfoPayload& slot, int k) {
        const size_t entry = (size_t) firstPreset + (size_t) k;
        status[entry] = slot.status == nullptr ? 0 : *slot.status;
        firstTexts[entry] = XreadText(slot.firstText, XBrivantaCPUPresetInfoPayload::C_textBytes);
        hashes[entry] = XreadText(slot.hash, XBrivantaCPUPresetInfoPayload::C_textBytes);
    };
    if (auto* own = XgetPayload<XBrivantaCPUPresetInfoPayload>())
        readSlot(*own, 0);
    for (int k = 1; k < C_slotCount; ++k)
        readSlot(members[(size_t) (k - 1)], k);
    return true;
}
