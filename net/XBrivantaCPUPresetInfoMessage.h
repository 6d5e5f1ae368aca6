#pragma once
// The preset-information exchange (CPU command 15): a request of ten CPU headers asking for ten
// consecutive presets, and a response of ten preset-information slots (status, first text, preset
// hash). Slot k of either message is preset first + k.

#include "XBrivantaCPUMessage.h"

#include <array>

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

/** Ten CPU headers: the message's own payload (slot 0) and nine member payloads laid out behind it. */
class XBrivantaCPUPresetInfoMultiRequestMessage : public XBrivantaCPUMessage
{
public:
    XBrivantaCPUPresetInfoMultiRequestMessage();

    /** The own payload's length plus 18 plus nine times a member's: 78. */
    unsigned short XcalculateMessageLength() override;
    /** The own payload's maximum plus 20 plus nine times a member's. */
    unsigned short XcalculateMaxMessageLength() override;

    /** Writes the command, preset number first + k and sequence 0 into slot k, from slot 0 on,
        stopping after slot 9 or after the slot whose preset number is 69 or more; slots not
        written keep what they held. */
    void XloadMultiCommand(XBrivantaCPUCommand command, unsigned short firstPreset);

    static constexpr int C_slotCount = 10;
    /** The last preset number a slot asks for. */
    static constexpr unsigned short C_lastPreset = 69;
    std::array<XBrivantaCPUPayload, C_slotCount - 1> members;

protected:
    void xlayOutPayload(unsigned short& position) override;
    bool xvalidateReceivedPayload(unsigned int payloadLength) override;
};

/** Ten preset-information slots: the own payload (slot 0) and nine members. */
class XBrivantaCPUPresetInfoMultiResponseMessage : public XBrivantaCPUMessage
{
public:
    XBrivantaCPUPresetInfoMultiResponseMessage();

    /** 728 for a full response. */
    unsigned short XcalculateMessageLength() override;
    unsigned short XcalculateMaxMessageLength() override;

    /** For k = 0 to 9, entry first + k of each array receives slot k's status, first text and
        hash (the arrays hold at least first + 10 entries; the slots' own preset numbers are not
        compared). False (log) when an array is missing or the received frame does not hold the ten
        slots. */
    bool XreadPresetInfo(unsigned short firstPreset, unsigned char* status, juce::String* firstTexts,
                         juce::String* hashes);

    static constexpr int C_slotCount = 10;
    std::array<XBrivantaCPUPresetInfoPayload, C_slotCount - 1> members;

protected:
    void xlayOutPayload(unsigned short& position) override;
    bool xvalidateReceivedPayload(unsigned int payloadLength) override;
};
