#pragma once
// The preset-information exchange (CPU command 15): a request of ten CPU headers asking for ten
// consecutive presets, and a response of ten preset-information slots (status, first text, preset
// hash). Slot k of either message is preset first + k.

#include "net/XBrivantaCPUMessage.h"

#include <array>
#include <functional>
#include <memory>

/** One preset slot: status (0xFF: no preset), first text (32 bytes), preset hash (32 bytes). */
class XBrivantaCPUPresetInfoPayload : public XBrivantaCPUPayload
{
public:
    XBrivantaCPUPresetInfoPayload();
    unsigned char* status = nullptr;
    unsigned char* firstText = nullptr;
    unsigned char* hash = nullptr;

    static constexpr int C_textBytes = 32;
    static constexpr unsigned char C_statusEmpty = 0xFF;

protected:
    void xlayOutCommandData(unsigned char* data) override;
};

/** Ten slots: the message's own payload (slot 0) and nine member payloads of the same class laid
    out one after the other behind it. */
class XBrivantaCPUPresetInfoMultiMessage : public XBrivantaCPUMessage
{
public:
    /** The own payload's length plus 18 plus nine times a member's. */
    unsigned short XcalculateMessageLength() override;
    /** The own payload's maximum plus 20 plus nine times a member's. */
    unsigned short XcalculateMaxMessageLength() override;

    /** Slot k: the own payload for 0, member k - 1 for 1 to 9; null beyond. */
    XBrivantaCPUPayload* XgetSlot(int k) const;

    static constexpr int C_slotCount = 10;

protected:
    /** Makes the own payload and the nine members with makeSlot. */
    explicit XBrivantaCPUPresetInfoMultiMessage(const std::function<std::unique_ptr<XBrivantaCPUPayload>()>& makeSlot);
    void xlayOutPayload(unsigned short& position) override;
    /** A received frame must hold all ten slots. */
    bool xvalidateReceivedPayload(unsigned int payloadLength) override;
    /** The same check, logging with the caller's name. */
    bool xslotsPresent(unsigned int payloadLength, const char* caller) const;

    std::array<std::unique_ptr<XBrivantaCPUPayload>, C_slotCount - 1> members;
};

/** Ten CPU headers asking for ten consecutive presets (78 = L). */
class XBrivantaCPUPresetInfoMultiRequestMessage : public XBrivantaCPUPresetInfoMultiMessage
{
public:
    XBrivantaCPUPresetInfoMultiRequestMessage();

    /** Writes the command, preset number first + k and sequence 0 into slot k, from slot 0 on,
        stopping after slot 9 or after the slot whose preset number is 69 or more; slots not
        written keep what they held. */
    void XloadMultiCommand(XBrivantaCPUCommand command, unsigned short firstPreset);

    /** The last preset number a slot asks for. */
    static constexpr unsigned short C_lastPreset = 69;
};

/** Ten preset-information slots (728 = L). */
class XBrivantaCPUPresetInfoMultiResponseMessage : public XBrivantaCPUPresetInfoMultiMessage
{
public:
    XBrivantaCPUPresetInfoMultiResponseMessage();

    /** For k = 0 to 9, entry first + k of each array receives slot k's status, first text and
        hash (the arrays hold at least first + 10 entries; the slots' own preset numbers are not
        compared). False (log) when an array is missing or the received frame does not hold the ten
        slots. */
    bool XreadPresetInfo(unsigned short firstPreset, unsigned char* status, juce::String* firstTexts,
                         juce::String* hashes);
};
