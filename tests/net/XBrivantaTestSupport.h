#pragma once
// An encoder of Brivanta frames written from the byte layout alone (start byte, length, additive
// checksum over offsets 1 to L without offset 3, header, payload, end byte), to check the message
// classes against, and small helpers shared by the Brivanta tests.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "net/XBrivantaMessage.h"

namespace brivanta_test
{
using Bytes = std::vector<unsigned char>;

inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes be16(unsigned value) { return { (unsigned char) (value >> 8), (unsigned char) value }; }
inline Bytes be32(uint32_t value)
{
    return { (unsigned char) (value >> 24), (unsigned char) (value >> 16), (unsigned char) (value >> 8),
             (unsigned char) value };
}
inline Bytes repeat(size_t n, unsigned char value) { return Bytes(n, value); }
/** The text's bytes in a field of width bytes, zero-filled. */
inline Bytes text(const std::string& s, size_t width)
{
    Bytes field(s.begin(), s.end());
    field.resize(width, 0);
    return field;
}

/** Parses "04 00 18 ..." into bytes. */
inline Bytes hex(const std::string& s)
{
    Bytes out;
    for (size_t i = 0; i < s.size();)
    {
        if (s[i] == ' ')
        {
            ++i;
            continue;
        }
        out.push_back((unsigned char) std::stoul(s.substr(i, 2), nullptr, 16));
        i += 2;
    }
    return out;
}

struct Header
{
    unsigned char transport = 1;
    Bytes source = Bytes(6, 0);
    Bytes destination = Bytes(6, 0);
    unsigned char payloadType = 1;
    unsigned char result = 0;
};

/** A whole frame from the layout; an extended frame writes 0xFFFF at offset 1 and the 32-bit
    length over payload bytes 2 to 5 (offsets 21 to 24). */
inline Bytes encodeFrame(const Header& h, const Bytes& payload, bool extended = false)
{
    const uint64_t length = 18 + payload.size();
    Bytes f { 0x04 };
    f = f + (extended ? Bytes { 0xFF, 0xFF } : be16((unsigned) length));
    f.push_back(0); // checksum, below
    f.push_back(h.transport);
    f = f + h.source + h.destination;
    f.push_back(h.payloadType);
    f.push_back(h.result);
    f = f + payload;
    if (extended)
        for (int i = 0; i < 4; ++i)
            f[21 + i] = be32((uint32_t) length)[i];
    f.push_back(0x05);
    unsigned sum = 0;
    for (uint64_t i = 1; i <= length; ++i)
        if (i != 3)
            sum += f[i];
    f[3] = (unsigned char) sum;
    return f;
}

/** CPU payload: command, preset number, payload sequence, command data. */
inline Bytes cpuPayload(unsigned command, unsigned preset, unsigned sequence, const Bytes& data = {})
{
    return be16(command) + be16(preset) + be16(sequence) + data;
}

inline Bytes mac(std::initializer_list<unsigned char> bytes) { return Bytes(bytes); }

/** The application's MAC and a device's, the two ends of most test frames. */
inline const Bytes C_ownMac = mac({ 0x02, 0x00, 0x00, 0x00, 0x00, 0x01 });
inline const Bytes C_deviceMac = mac({ 0x02, 0x00, 0x00, 0x00, 0x00, 0x2A });

inline Header header(const Bytes& source, const Bytes& destination, unsigned char payloadType = 1)
{
    Header h;
    h.source = source;
    h.destination = destination;
    h.payloadType = payloadType;
    return h;
}

/** Bytes of a message's buffer: the first n, or all. */
template <class Message>
Bytes bufferOf(const Message& m, size_t n)
{
    return m.buffer == nullptr ? Bytes() : Bytes(m.buffer, m.buffer + n);
}

/** Addresses a message from the application to the device over TCP and completes it. */
inline void complete(XBrivantaMessage& m)
{
    std::memcpy(m.sourceIDField, C_ownMac.data(), 6);
    std::memcpy(m.destinationIDField, C_deviceMac.data(), 6);
    *m.transportField = XBrivantaMessage::C_transportTCP;
    m.XupdateMessageLengthAndCRC();
}

/** The completed normal frame in a message's buffer. */
inline Bytes frameOf(const XBrivantaMessage& m)
{
    return bufferOf(m, XBrivantaMessage::XreadUInt16(m.lengthField) + 2u);
}

/** Repeatable pseudo-random bytes. */
inline Bytes randomBytes(size_t n, unsigned seed)
{
    std::mt19937 generator(seed);
    Bytes out(n);
    for (auto& b : out)
        b = (unsigned char) generator();
    return out;
}
} // namespace brivanta_test
