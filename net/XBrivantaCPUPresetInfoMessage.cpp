/*
 * Builds and reads CPU frames that carry ten equal slots: the base message's own payload as slot 0
 * and nine member payloads right behind it. Each derived class passes in a factory for the slot
 * class, and the length sums and the presence check rely on all ten having the same size. A
 * request has to be laid out before XloadMultiCommand can fill it, because the slots hold pointers
 * into the frame buffer. A response goes through XreadFrame first, then XreadPresetInfo copies its
 * slots into the caller's arrays.
 */
#include "net/XBrivantaCPUPresetInfoMessage.h"
#include "core/XLogger.h"

// ---------------------------------------------------------------- slot

XBrivantaCPUPresetInfoPayload::XBrivantaCPUPresetInfoPayload() : XBrivantaCPUPayload(1 + 2 * C_textBytes) {}

// The 65 command bytes split into the status at 0, the first text at 1 to 32 and the hash at 33 to
// 64. Null data leaves all three pointers null, so no offset is added to a missing buffer.
void XBrivantaCPUPresetInfoPayload::xlayOutCommandData(unsigned char* data)
{
    status = data;
    firstText = data == nullptr ? nullptr : data + 1;
    hash = data == nullptr ? nullptr : data + 1 + C_textBytes;
}

// ---------------------------------------------------------------- ten slots

XBrivantaCPUPresetInfoMultiMessage::XBrivantaCPUPresetInfoMultiMessage(
    const std::function<std::unique_ptr<XBrivantaCPUPayload>()>& makeSlot)
{
    payload = makeSlot();
    for (auto& member : members)
        member = makeSlot();
}

XBrivantaCPUPayload* XBrivantaCPUPresetInfoMultiMessage::XgetSlot(int k) const
{
    if (k == 0)
        return XgetPayload<XBrivantaCPUPayload>();
    return k > 0 && k < C_slotCount ? members[(size_t) (k - 1)].get() : nullptr;
}

unsigned short XBrivantaCPUPresetInfoMultiMessage::XcalculateMessageLength()
{
    const unsigned int own = payload == nullptr ? 0u : payload->XcalculateMessageLength();
    // One member stands for all nine, as they come from the same factory. The request gives 6 + 18
    // + 9 * 6 = 78.
    const unsigned int length = own + C_headerLength + (unsigned int) members.size() * members[0]->XcalculateMessageLength();
    return (unsigned short) juce::jmin(length, 0xFFFFu);
}

unsigned short XBrivantaCPUPresetInfoMultiMessage::XcalculateMaxMessageLength()
{
    const unsigned int own = payload == nullptr ? 0u : payload->XcalculateMaxMessageLength();
    const unsigned int length =
        own + C_headerLength + 2u + (unsigned int) members.size() * members[0]->XcalculateMaxMessageLength();
    return (unsigned short) juce::jmin(length, 0xFFFFu);
}

void XBrivantaCPUPresetInfoMultiMessage::xlayOutPayload(unsigned short& position)
{
    XBrivantaCPUMessage::xlayOutPayload(position);
    // Each member advances the shared position, so the next one starts where it ended. The own
    // payload has to go first to be slot 0.
    for (auto& member : members)
        member->XinitializeMessage(buffer, bufferSize, &position);
}

bool XBrivantaCPUPresetInfoMultiMessage::xslotsPresent(unsigned int payloadLength, const char* caller) const
{
    const unsigned int slotBytes = members[0]->XcalculateMessageLength();
    // A response needs 10 * 71 = 710 payload bytes; a longer payload is accepted.
    if (payloadLength >= slotBytes * C_slotCount)
        return true;
    XLogger::Xlog(XLOG_ERROR, juce::String(caller) + ": Payload of " + juce::String(payloadLength)
                                  + " bytes shorter than its ten slots of " + juce::String(slotBytes));
    return false;
}

bool XBrivantaCPUPresetInfoMultiMessage::xvalidateReceivedPayload(unsigned int payloadLength)
{
    return xslotsPresent(payloadLength, "XBrivantaCPUPresetInfoMultiMessage->XreadFrame");
}

// ---------------------------------------------------------------- request

XBrivantaCPUPresetInfoMultiRequestMessage::XBrivantaCPUPresetInfoMultiRequestMessage()
    : XBrivantaCPUPresetInfoMultiMessage([] { return std::make_unique<XBrivantaCPUPayload>(); })
{
}

void XBrivantaCPUPresetInfoMultiRequestMessage::XloadMultiCommand(XBrivantaCPUCommand command, unsigned short firstPreset)
{
    XloadCommand(command, firstPreset, 0);
    for (int k = 1; k < C_slotCount; ++k)
    {
        const int preset = firstPreset + k;
        // Preset 70 ends the loop. With firstPreset 65, slots 1 to 4 ask for 66 to 69 and slots 5
        // to 9 stay untouched. Slot 0 is loaded before this test, whatever firstPreset is.
        if (preset - 1 >= C_lastPreset)
            break;
        auto* slot = XgetSlot(k);
        XwriteUInt16(slot->command, (unsigned short) command);
        XwriteUInt16(slot->presetNumber, (unsigned short) preset);
        XwriteUInt16(slot->payloadSequence, 0);
    }
}

// ---------------------------------------------------------------- response

XBrivantaCPUPresetInfoMultiResponseMessage::XBrivantaCPUPresetInfoMultiResponseMessage()
    : XBrivantaCPUPresetInfoMultiMessage([] { return std::make_unique<XBrivantaCPUPresetInfoPayload>(); })
{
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
    // Both checks come before the loop, so a short or missing frame leaves the arrays unchanged.
    if (!xreceivedPayloadLength(payloadLength, caller) || !xslotsPresent(payloadLength, caller))
        return false;

    // Slot 0 is read only when the own payload is a preset-information slot.
    for (int k = 0; k < C_slotCount; ++k)
    {
        const auto* slot = dynamic_cast<const XBrivantaCPUPresetInfoPayload*>(XgetSlot(k));
        if (slot == nullptr)
            continue;
        // The arrays are indexed by preset number, not by slot: firstPreset 20 fills entries 20 to
        // 29.
        const size_t entry = (size_t) firstPreset + (size_t) k;
        status[entry] = slot->status == nullptr ? 0 : *slot->status;
        firstTexts[entry] = XreadText(slot->firstText, XBrivantaCPUPresetInfoPayload::C_textBytes);
        hashes[entry] = XreadText(slot->hash, XBrivantaCPUPresetInfoPayload::C_textBytes);
    }
    return true;
}
