// The cutting of TCP byte streams into frames, over held bytes alone (the connection loops call
// the same functions after every read).
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "net/XTCPProcessor.h"

namespace
{
// The bytes in a heap block of exactly their size, so that a read past them is a fault under the
// address sanitizer.
struct Exact
{
    explicit Exact(const std::string& text) : bytes(new unsigned char[text.size() + 1]), size(text.size())
    {
        std::memcpy(bytes.get(), text.data(), text.size());
    }
    std::unique_ptr<unsigned char[]> bytes;
    size_t size;
};

// One call of XcutLineFrame and what it must return. skip counts the held bytes to drop before the
// frame; frameSize counts the frame with its closing CR, and 0 means no whole frame is held yet.
// needed is counted from the frame's start, after the skip: "z" ESC "Get" holds 5 bytes, skips 1,
// has 4 left and so needs 5.
struct LineCase
{
    const char* name;
    std::string held;
    bool frameStartsAtEscape;
    size_t skip, frameSize, needed;
};

// Strings of their own rather than escapes inside longer literals: a hex escape takes in every hex
// digit that follows, so "\x1ba" would be one character and not ESC and "a".
const std::string ESC = "\x1b", CR = "\r";

// Builds a frame of length + 2 bytes: the start byte 0x04, the length with its high byte first,
// filler, and the end byte. The length counts its own two bytes and the filler, so brivanta(20) is
// 22 bytes: 0x04, 0x00, 0x14, 18 times 'x', and the end byte at index 21. The length must be at
// least 2, or the end byte falls on the length field.
std::string brivanta(unsigned length, unsigned char end = 0x05)
{
    std::string frame(length + 2, 'x');
    frame[0] = 0x04;
    frame[1] = (char) (length >> 8);
    frame[2] = (char) length;
    frame[length + 1] = (char) end;
    return frame;
}
} // namespace

// Both framings of XcutLineFrame: with frameStartsAtEscape everything before the first ESC is
// skipped, without it only leading CRs are. Bytes behind the first whole frame stay uncounted:
// "\r\rPOWER\rVOL" gives skip 2 and frameSize 6, and "VOL" is left for the next cut.
TEST(XTCPFrameCut, LineFramesStartAtEscapeOrAfterCRsAndEndAtTheNextCR)
{
    const LineCase cases[] = {
        { "nothing held", "", true, 0, 0, 0 },
        { "no ESC: everything goes", "abc\r", true, 4, 0, 0 },
        { "bytes before ESC skipped", "ab" + ESC + "Ok " + CR + "x", true, 2, 5, 0 },
        { "ESC without CR waits for one more byte", "z" + ESC + "Get", true, 1, 0, 5 },
        { "second ESC inside the frame belongs to it", ESC + "a" + ESC + "b" + CR, true, 0, 5, 0 },
        { "leading CRs skipped on lines", "\r\rPOWER\rVOL", false, 2, 6, 0 },
        { "only CRs: everything goes", "\r\r\r", false, 3, 0, 0 },
        { "line without CR waits", "VOL 5", false, 0, 0, 6 },
        { "one byte and its CR", "A\r", false, 0, 2, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Exact held(c.held);
        // The search position is carried from call to call, so each row, being a stream of its
        // own, starts it at 0.
        size_t scanned = 0;
        const auto cut = XTCPProcessor::XcutLineFrame(held.bytes.get(), held.size, c.frameStartsAtEscape, scanned);
        EXPECT_EQ(cut.skip, c.skip);
        EXPECT_EQ(cut.frameSize, c.frameSize);
        EXPECT_EQ(cut.needed, c.needed);
        EXPECT_FALSE(cut.tooLong);
    }
}

TEST(XTCPFrameCut, FirstBytesOfAnotherProtocolAreForeignAndDecidedOnce)
{
    using O = XTCPOpening;
    const std::string head = "POST / HTTP/1.1\r\nHost: 198.51.100.2:19152\r\nContent-Type: text/plain\r\n\r\n";
    // What settles each protocol. Kaltor passes over leading CRs and LFs, then ESC must come
    // first. Brivanta needs 0x04 as its very first byte, so even a CR before it is foreign. The
    // third-party lines can begin with almost anything, so only a method, one space, a target, one
    // space and "HTTP/" make them foreign, in lower case too and before the line ends; "SET MASTER
    // HTTP 5" stays a command. An unfinished "GET /aaa" is undecided at one byte below
    // C_maxOpeningLine and foreign from that size on.
    const struct
    {
        XNetworkProtocol protocol;
        std::string held;
        XTCPOpening opening;
    } cases[] = {
        { XNETWORK_PROTOCOL_KALTOR, ESC + "Ok " + CR, O::protocol },
        { XNETWORK_PROTOCOL_KALTOR, "\r\n\r" + ESC + "Ok " + CR, O::protocol },
        { XNETWORK_PROTOCOL_KALTOR, "\r\n", O::undecided },
        { XNETWORK_PROTOCOL_KALTOR, "POST / HTTP/1.1\r\n", O::foreign },
        { XNETWORK_PROTOCOL_KALTOR, "Content-Type: text/plain\r\n\r\n" + ESC + "Run /Dev/Flash:1" + CR, O::foreign },
        { XNETWORK_PROTOCOL_KALTOR, "\r\n" + std::string(1, '\0') + ESC, O::foreign },
        { XNETWORK_PROTOCOL_BRIVANTA, "", O::undecided },
        { XNETWORK_PROTOCOL_BRIVANTA, brivanta(20), O::protocol },
        { XNETWORK_PROTOCOL_BRIVANTA, head + brivanta(20), O::foreign },
        { XNETWORK_PROTOCOL_BRIVANTA, "\r" + brivanta(20), O::foreign },
        { XNETWORK_PROTOCOL_KALTOR_3RD_PARTY, "", O::undecided },
        { XNETWORK_PROTOCOL_KALTOR_3RD_PARTY, "POWER ON\r", O::protocol },
        { XNETWORK_PROTOCOL_KALTOR_3RD_PARTY, "\r\rPOWER\rVOL 5\r", O::protocol },
        { XNETWORK_PROTOCOL_KALTOR_3RD_PARTY, "\r\r\n\r", O::protocol }, // a blank line is a command line
        { XNETWORK_PROTOCOL_KALTOR_3RD_PARTY, "GET VOL 5\r", O::protocol },
        { XNETWORK_PROTOCOL_KALTOR_3RD_PARTY, "SET MASTER HTTP\r", O::protocol },
        { XNETWORK_PROTOCOL_KALTOR_3RD_PARTY, "SET MASTER HTTP 5\r", O::protocol },
        { XNETWORK_PROTOCOL_KALTOR_3RD_PARTY, "GET  / HTTP/1.1\r", O::protocol },
        { XNETWORK_PROTOCOL_KALTOR_3RD_PARTY, "MUTE\tON\r", O::protocol },
        { XNETWORK_PROTOCOL_KALTOR_3RD_PARTY, "POWER ON", O::undecided }, // a command line still coming
        { XNETWORK_PROTOCOL_KALTOR_3RD_PARTY, "POST / HTT", O::undecided },
        { XNETWORK_PROTOCOL_KALTOR_3RD_PARTY, head + "POWER ON\r", O::foreign },
        { XNETWORK_PROTOCOL_KALTOR_3RD_PARTY, "GET /index.html HTTP/1.0\r\n", O::foreign },
        { XNETWORK_PROTOCOL_KALTOR_3RD_PARTY, "\r\nOPTIONS * HTTP/1.1\r\n", O::foreign },
        { XNETWORK_PROTOCOL_KALTOR_3RD_PARTY, "put http://198.51.100.2:19152/a?b=c HTTP/", O::foreign },
        { XNETWORK_PROTOCOL_KALTOR_3RD_PARTY, "GET /" + std::string(XTCPProcessor::C_maxOpeningLine - 6, 'a'), O::undecided },
        { XNETWORK_PROTOCOL_KALTOR_3RD_PARTY, "GET /" + std::string(XTCPProcessor::C_maxOpeningLine - 5, 'a'), O::foreign },
        { XNETWORK_PROTOCOL_KALTOR_3RD_PARTY, "GET /" + std::string(XTCPProcessor::C_maxOpeningLine, 'a') + CR, O::foreign },
        { XNETWORK_PROTOCOL_CONTROLLER, head, O::protocol },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.protocol) + ": " + c.held.substr(0, 24));
        Exact held(c.held);
        EXPECT_EQ(XTCPProcessor::XjudgeOpening(c.protocol, held.bytes.get(), held.size), c.opening);
        // Every shorter start is undecided or decided alike: more bytes never change a decision.
        for (size_t size = 0; size < held.size && size < 64; ++size)
        {
            // The starts run from the empty one to 63 bytes, which takes in the point of decision
            // of the HTTP heads, whose request line is 17 bytes with its CR LF, without judging
            // every start of the rows near C_maxOpeningLine.
            Exact start(c.held.substr(0, size));
            const XTCPOpening early = XTCPProcessor::XjudgeOpening(c.protocol, start.bytes.get(), size);
            EXPECT_TRUE(early == O::undecided || early == c.opening) << size;
        }
    }
}

TEST(XTCPFrameCut, LineSearchGoesOnWhereItStoppedAndEndsAtTheBound)
{
    // A frame arriving in pieces: the search does not start again at its first byte.
    std::string stream = ESC + std::string(100, 'a') + CR;
    // Shared by the next two calls: the first leaves it at 60, and the second goes on from there
    // to the CR at index 101, giving a frame of 102 bytes. That holds only while the bytes already
    // searched stay at the front of what is held.
    size_t scanned = 0;
    Exact first(stream.substr(0, 60));
    auto cut = XTCPProcessor::XcutLineFrame(first.bytes.get(), first.size, true, scanned);
    EXPECT_EQ(cut.frameSize, 0u);
    EXPECT_EQ(scanned, 60u);
    Exact whole(stream);
    cut = XTCPProcessor::XcutLineFrame(whole.bytes.get(), whole.size, true, scanned);
    EXPECT_EQ(cut.frameSize, stream.size());

    // A line of the bound's length without CR closes the connection; one byte less waits.
    std::string longLine(XTCPProcessor::C_maxLineFrameSize, 'a');
    // Another stream begins here; a count left from the one before could make the search pass over
    // bytes it has not looked at.
    scanned = 0;
    cut = XTCPProcessor::XcutLineFrame(reinterpret_cast<const unsigned char*>(longLine.data()), longLine.size(), false,
                                       scanned);
    EXPECT_TRUE(cut.tooLong);
    scanned = 0;
    cut = XTCPProcessor::XcutLineFrame(reinterpret_cast<const unsigned char*>(longLine.data()), longLine.size() - 1,
                                       false, scanned);
    EXPECT_FALSE(cut.tooLong);
    EXPECT_EQ(cut.needed, longLine.size());
}

// The cut reads the length field, waits for length + 2 bytes and then checks the end byte. A wrong
// start or end byte drops everything held, as there is no other mark to find the next frame by.
TEST(XTCPFrameCut, BrivantaFramesByTheirLengthField)
{
    struct Case
    {
        const char* name;
        std::string held;
        size_t skip, frameSize, needed;
        bool tooLong;
        unsigned long long length;
    };
    // 0xFFFF in the length field says that the real length is in bytes 21 to 24, highest byte
    // first. Here they give 40, so the frame is still 42 bytes and its end byte at index 41 still
    // fits.
    std::string extended = brivanta(40);
    extended[1] = extended[2] = (char) 0xFF;
    extended[21] = extended[22] = extended[23] = 0;
    extended[24] = 40;
    std::string hugeExtended = extended;
    hugeExtended[21] = 0x01; // 16 MiB + 40
    // needed grows as the header comes in: 1 byte for the start, 3 for the length field, 25 for an
    // extended length (index 24 is its last byte), then length + 2. An extended length above the
    // bound is refused from those 25 bytes, without waiting for the body. With length 0 the end
    // byte would be at index 1, which is the length's own high byte, 0x00. A count behind a
    // literal keeps its zero bytes, at which the string would otherwise end.
    const Case cases[] = {
        { "nothing held", "", 0, 0, 1, false, 0 },
        { "stray first byte: everything goes", std::string("\x05\x04\x00\x14", 4), 4, 0, 0, false, 0 },
        { "start byte alone", "\x04", 0, 0, 3, false, 0 },
        { "length known, body missing", brivanta(20).substr(0, 10), 0, 0, 22, false, 20 },
        { "whole frame, bytes of the next behind it", brivanta(20) + "\x04\x00", 0, 22, 0, false, 20 },
        { "wrong end byte: everything goes", brivanta(20, 0x06), 22, 0, 0, false, 20 },
        { "extended length waits for byte 24", extended.substr(0, 20), 0, 0, 25, false, 0xFFFF },
        { "extended frame", extended, 0, 42, 0, false, 40 },
        { "extended length above the bound", hugeExtended.substr(0, 25), 0, 0, 0, true, 0x1000028 },
        { "zero length cannot end in 0x05", std::string("\x04\x00\x00", 3), 3, 0, 0, false, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Exact held(c.held);
        // Starts at 0, which is what the rows without a complete length field expect to find
        // afterwards.
        juce::uint64 length = 0;
        const auto cut = XTCPProcessor::XcutBrivantaFrame(held.bytes.get(), held.size, length);
        EXPECT_EQ(cut.skip, c.skip);
        EXPECT_EQ(cut.frameSize, c.frameSize);
        EXPECT_EQ(cut.needed, c.needed);
        EXPECT_EQ(cut.tooLong, c.tooLong);
        EXPECT_EQ(length, c.length);
    }
}
