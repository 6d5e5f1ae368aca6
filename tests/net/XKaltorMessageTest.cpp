#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "net/XKaltorMessage.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
using Bytes = std::vector<unsigned char>;

Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
std::string text(const unsigned char* p, unsigned int n) { return p == nullptr ? std::string() : std::string((const char*) p, n); }

std::unique_ptr<XKaltorMessage> messageOfKind(int kind)
{
    switch (kind)
    {
        case DORMEK_KALTOR_STRING_MESSAGE: return std::make_unique<XKaltorStringMessage>();
        case DORMEK_KALTOR_BINARY_MESSAGE: return std::make_unique<XKaltorBinaryMessage>();
        default: return std::make_unique<XKaltorNumericMessage>();
    }
}

// The message's kind as a receiver picks it: from the command word of the frame.
std::unique_ptr<XKaltorMessage> messageForFrame(Bytes& frame)
{
    const auto command = XKaltorMessage::XobtainValidateCommandID(frame.data(), (unsigned int) frame.size());
    return messageOfKind(XKaltorMessage::C_protocolCommandMsgType[command]);
}

Bytes frameOf(const XKaltorMessage& m) { return Bytes(m.messageBuffer.get(), m.messageBuffer.get() + m.messageLength); }

struct SegmentRead
{
    std::string target;
    Bytes data;
    bool dataIsNull;
};

std::vector<SegmentRead> readSegments(XKaltorMessage& m)
{
    std::vector<SegmentRead> result;
    unsigned char* target;
    unsigned char* data;
    unsigned int targetLength, dataLength;
    while (m.XinterpretNextSegment(target, targetLength, data, dataLength))
        result.push_back({ text(target, targetLength), data == nullptr ? Bytes() : Bytes(data, data + dataLength),
                           data == nullptr });
    return result;
}

// Encoder written straight from the byte-by-byte description of the stuffing, to check the fast one.
Bytes referenceEncode(const Bytes& data)
{
    Bytes out(data.size() + data.size() / 254 + 1);
    size_t codePosition = 0, o = 1;
    unsigned int code = 1;
    for (unsigned char b : data)
    {
        if (b == 0)
        {
            out[codePosition] = (unsigned char) (code ^ 0x0D);
            codePosition = o++;
            code = 1;
            continue;
        }
        out[o++] = (unsigned char) (b ^ 0x0D);
        if (++code == 255)
        {
            out[codePosition] = 0xF2;
            codePosition = o++;
            code = 1;
        }
    }
    out[codePosition] = (unsigned char) (code ^ 0x0D);
    out.resize(o);
    return out;
}

Bytes encode(const Bytes& data)
{
    Bytes out(XKaltorBinaryMessage::XencodedLengthBound(data.size()));
    out.resize(XKaltorBinaryMessage::XencodeBuffer(data.data(), data.size(), out.data()));
    return out;
}

Bytes decode(const Bytes& encoded, bool* whole = nullptr)
{
    Bytes out(encoded.size() + 1);
    size_t n = 0;
    const bool ok = XKaltorBinaryMessage::XdecodeBuffer(encoded.data(), encoded.size(), out.data(), n);
    if (whole != nullptr)
        *whole = ok;
    out.resize(n);
    return out;
}

// Decoder written straight from the description, to check the fast one on damaged input too.
Bytes referenceDecode(const Bytes& encoded, bool& whole)
{
    Bytes out;
    size_t i = 0;
    whole = false;
    while (i < encoded.size())
    {
        const unsigned int code = encoded[i] ^ 0x0D;
        if (code == 0 || code - 1 > encoded.size() - i - 1)
            return out;
        for (unsigned int k = 1; k < code; ++k)
            out.push_back((unsigned char) (encoded[i + k] ^ 0x0D));
        i += code;
        if (code < 255)
            out.push_back(0);
    }
    if (out.size() >= 2)
        out.pop_back();
    whole = true;
    return out;
}

Bytes xored(Bytes data)
{
    for (auto& b : data)
        b ^= 0x0D;
    return data;
}

Bytes counting(unsigned int first, unsigned int last)
{
    Bytes b;
    for (unsigned int v = first; v <= last; ++v)
        b.push_back((unsigned char) v);
    return b;
}

const Bytes esc { 0x1B };
const Bytes cr { 0x0D };
const Bytes nul { 0x00 };

/** Runs check once with each stuffing coder this processor has, narrowest first; the coders are
    free again afterwards, also when an assertion ends check early. */
template <class Check>
void forEveryCoder(Check check)
{
    struct Lift
    {
        ~Lift() { XKaltorBinaryMessage::XlimitStuffingCoder(DORMEK_STUFFING_AVX512VBMI); }
    } lift;
    const int widest = XKaltorBinaryMessage::XgetStuffingCoder();
    for (int coder = DORMEK_STUFFING_SSE2; coder <= widest; ++coder)
    {
        XKaltorBinaryMessage::XlimitStuffingCoder((DormekStuffingCoder) coder);
        SCOPED_TRACE(XKaltorBinaryMessage::XstuffingCoderName((DormekStuffingCoder) coder));
        ASSERT_EQ(XKaltorBinaryMessage::XgetStuffingCoder(), coder) << "the limit picks each coder below the widest";
        check();
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

class XBinaryMessageWithTextWriter : public XKaltorBinaryMessage
{
public:
    using XKaltorBinaryMessage::xwriteData;
};
} // namespace

TEST(XKaltorMessage, WorkedFramesAreBuiltByteForByteAndReadBack)
{
    struct Segment
    {
        std::string target;
        Bytes data;
    };
    struct Case
    {
        const char* name;
        DormekKaltorCommandID command;
        unsigned int messageID;
        std::vector<Segment> segments;
        Bytes frame;
    };
    const std::vector<Case> cases = {
        { "numeric Set", DORMEK_KALTOR_CMD_SET, 0, { { "/Dev/CurrentPreset", bytes("3") } },
          esc + bytes("Set /Dev/CurrentPreset:3") + cr },
        { "message ID", DORMEK_KALTOR_CMD_SET, 12, { { "/Dev/CurrentPreset", bytes("3") } },
          esc + bytes("Set <12>/Dev/CurrentPreset:3") + cr },
        { "two numeric segments", DORMEK_KALTOR_CMD_SET, 0, { { "/Dev/Mute", bytes("1") }, { "/Dev/CurrentPreset", bytes("3") } },
          esc + bytes("Set /Dev/Mute:1;/Dev/CurrentPreset:3") + cr },
        { "string segment", DORMEK_KALTOR_CMD_SET_STR, 0, { { "/Dev/Name", bytes("Lobby") } },
          esc + bytes("SetStr /Dev/Name:Lobby") + nul + cr },
        { "two string segments with ; and : inside", DORMEK_KALTOR_CMD_SET_STR, 0,
          { { "/Dev/Name", bytes("Lobby") }, { "/Dev/Password", bytes("a;b:c") } },
          esc + bytes("SetStr /Dev/Name:Lobby") + nul + bytes(";/Dev/Password:a;b:c") + nul + cr },
        { "reply without segments", DORMEK_KALTOR_CMD_OK, 0, {}, esc + bytes("Ok ") + cr },
        { "error reply", DORMEK_KALTOR_CMD_ERROR, 0, { { "/Int/Error", bytes("10") } }, esc + bytes("Error /Int/Error:10") + cr },
        { "upload", DORMEK_KALTOR_CMD_UPLOAD, 0, { { "/Dev/Netlist", Bytes { 0x11, 0x00, 0x22, 0x33, 0x00 } } },
          esc + bytes("Upload /Dev/Netlist:") + Bytes { 0x0F, 0x1C, 0x0E, 0x2F, 0x3E, 0x0C } + cr },
        { "empty numeric data", DORMEK_KALTOR_CMD_GET, 0, { { "/Dev/Mute", {} }, { "/Dev/Flash", {} } },
          esc + bytes("Get /Dev/Mute:;/Dev/Flash:") + cr },
        { "empty string data", DORMEK_KALTOR_CMD_GET_STR, 0, { { "/Dev/Name", {} } }, esc + bytes("GetStr /Dev/Name:") + nul + cr },
        { "empty binary data", DORMEK_KALTOR_CMD_DOWNLOAD, 7, { { "/Dev/Netlist", {} } },
          esc + bytes("Download <7>/Dev/Netlist:") + cr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto sender = messageOfKind(XKaltorMessage::C_protocolCommandMsgType[c.command]);
        ASSERT_TRUE(sender->XinitializeMessage(c.command, c.messageID));
        EXPECT_EQ(sender->replyErrorCode, 1);
        unsigned char count = 0;
        for (const auto& s : c.segments)
            count = sender->XaddSegment(c.command, (const unsigned char*) s.target.data(), (unsigned int) s.target.size(),
                                        s.data.empty() ? nullptr : s.data.data(), (unsigned int) s.data.size());
        EXPECT_EQ(count, (unsigned char) c.segments.size());
        Bytes frame = frameOf(*sender);
        EXPECT_EQ(frame, c.frame);

        auto receiver = messageForFrame(frame);
        ASSERT_TRUE(receiver->XinterpretMessageBuffer(frame.data(), (unsigned int) frame.size()));
        EXPECT_EQ(receiver->commandID, c.command);
        EXPECT_EQ(receiver->messageID, c.messageID);
        const auto read = readSegments(*receiver);
        ASSERT_EQ(read.size(), c.segments.size());
        for (size_t i = 0; i < read.size(); ++i)
        {
            EXPECT_EQ(read[i].target, c.segments[i].target);
            EXPECT_EQ(read[i].data, c.segments[i].data);
            EXPECT_EQ(read[i].dataIsNull, c.segments[i].data.empty());
        }
    }
}

TEST(XKaltorMessage, StuffingWorkedExamples)
{
    struct Case
    {
        const char* name;
        Bytes data, encoded;
    };
    const std::vector<Case> cases = {
        { "zeros end runs", { 0x11, 0x00, 0x22, 0x33, 0x00 }, { 0x0F, 0x1C, 0x0E, 0x2F, 0x3E, 0x0C } },
        { "one zero", { 0x00 }, { 0x0C, 0x0C } },
        { "one byte", { 0x05 }, { 0x0F, 0x08 } },
        { "CR becomes 00 on the wire", { 0x0D, 0x00 }, { 0x0F, 0x00, 0x0C } },
        { "full run of 254", counting(1, 254), Bytes { 0xF2 } + xored(counting(1, 254)) + Bytes { 0x0C } },
        { "full run and one more", counting(1, 255), Bytes { 0xF2 } + xored(counting(1, 254)) + Bytes { 0x0F, 0xF2 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encode(c.data), c.encoded);
        EXPECT_EQ(decode(c.encoded), c.data);
    }
    EXPECT_EQ(encode(counting(1, 254)).size(), 256u);
    EXPECT_EQ(encode(counting(1, 255)).size(), 257u);
    EXPECT_EQ(decode({ 0x0C }), Bytes { 0x00 }) << "a lone code 1 keeps its zero";
}

TEST(XKaltorMessage, StuffingRoundTripsDataOfManyLengthsWithoutCR)
{
    juce::Random random(1234);
    auto pattern = [&random](int kind, size_t length) {
        Bytes d(length);
        for (size_t i = 0; i < length; ++i)
        {
            switch (kind)
            {
                case 0: d[i] = (unsigned char) random.nextInt(256); break;           // random
                case 1: d[i] = (unsigned char) (1 + random.nextInt(255)); break;     // no zero: 254-byte runs
                case 2: d[i] = 0; break;                                             // all zero
                case 3: d[i] = (i / 300) % 2 == 0 ? 0 : 0x0D; break;                 // long runs of zeros and CRs
                case 4: d[i] = random.nextInt(8) == 0 ? 0 : (unsigned char) random.nextInt(256); break; // dense zeros
                case 5: d[i] = 1 + (unsigned char) random.nextInt(255); break;     // runs cut below
                case 6: // stretches of short runs with full runs between them
                    d[i] = (i / 400) % 4 == 3 ? (unsigned char) (1 + random.nextInt(255))
                                              : (unsigned char) (random.nextBool() ? 0 : random.nextInt(256));
                    break;
                default: // half of the bytes 0x00 or CR
                    d[i] = random.nextBool() ? (unsigned char) (random.nextBool() ? 0 : 0x0D) : (unsigned char) random.nextInt(256);
                    break;
            }
        }
        // Runs of 236 to 259 bytes, so that every distance of a 0x00 to the longest run occurs.
        if (kind == 5)
            for (size_t at = 236, run = 0; at < length; at += 237 + (++run % 24))
                d[at] = 0;
        return d;
    };
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 1100; ++n)
        lengths.push_back(n);
    for (size_t n : { 2031u, 2032u, 2033u, 4064u, 5000u, 8191u })
        lengths.push_back(n);

    std::vector<std::vector<Bytes>> data(8);
    for (int kind = 0; kind < 8; ++kind)
        for (size_t length : lengths)
            data[(size_t) kind].push_back(pattern(kind, length));
    forEveryCoder([&] {
        for (int kind = 0; kind < 8; ++kind)
            for (const Bytes& original : data[(size_t) kind])
            {
                const size_t length = original.size();
                const Bytes encoded = encode(original);
                ASSERT_EQ(encoded, referenceEncode(original)) << "kind " << kind << " length " << length;
                ASSERT_LE(encoded.size(), XKaltorBinaryMessage::XencodedLengthBound(length));
                ASSERT_EQ(std::count(encoded.begin(), encoded.end(), 0x0D), 0) << "kind " << kind << " length " << length;
                bool whole = false;
                ASSERT_EQ(decode(encoded, &whole), length == 0 ? Bytes { 0x00 } : original)
                    << "kind " << kind << " length " << length;
                ASSERT_TRUE(whole);
            }
    });

    // Through a message and back, with the frame checked for a single CR at its end.
    XKaltorBinaryMessage sender;
    for (size_t length : { 1u, 253u, 254u, 255u, 508u, 509u, 3000u })
    {
        const Bytes data = pattern(4, length);
        ASSERT_TRUE(sender.XinitializeMessage(DORMEK_KALTOR_CMD_UPLOAD_FILE, 0));
        const std::string target = "/CPU/File/Upload";
        ASSERT_EQ(sender.XaddSegment(DORMEK_KALTOR_CMD_UPLOAD_FILE, (const unsigned char*) target.data(),
                                     (unsigned int) target.size(), data.data(), (unsigned int) data.size()), 1);
        Bytes frame = frameOf(sender);
        EXPECT_EQ(std::count(frame.begin(), frame.end(), 0x0D), 1);
        XKaltorBinaryMessage receiver;
        ASSERT_TRUE(receiver.XinterpretMessageBuffer(frame.data(), (unsigned int) frame.size()));
        const auto read = readSegments(receiver);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].data, data) << "length " << length;
    }
}

TEST(XKaltorMessage, StuffingDecodeAgreesWithThePlainDecoderOnCutAndDamagedInput)
{
    forEveryCoder([] {
        juce::Random random(4321);
        for (int round = 0; round < 3000; ++round)
        {
            // Every fourth round is longer, with stretches of short runs and full runs between them;
            // the round after it has long runs with a short run or two among them here and there.
            const bool stretches = round % 4 == 0;
            const bool fewShort = round % 4 == 1;
            Bytes data((size_t) random.nextInt(stretches || fewShort ? 4000 : 700));
            const int zeroEvery = 1 + random.nextInt(300);
            for (size_t i = 0; i < data.size(); ++i)
                data[i] = (stretches ? (i / 400) % 4 != 3 && random.nextBool()
                           : fewShort ? i % 200 == 199 || (i % 200 == 190 && random.nextBool()) || (i % 200 == 185 && random.nextInt(4) == 0)
                                      : random.nextInt(zeroEvery) == 0)
                              ? 0
                              : (unsigned char) random.nextInt(256);
            Bytes encoded = encode(data);
            if (!encoded.empty() && random.nextBool())
                encoded[(size_t) random.nextInt((int) encoded.size())] = (unsigned char) random.nextInt(256);
            if (!encoded.empty() && random.nextBool())
                encoded.resize((size_t) random.nextInt((int) encoded.size() + 1));
            bool expectedWhole = false, whole = false;
            const Bytes expected = referenceDecode(encoded, expectedWhole);
            // Exactly the room the reader promises to stay inside: the encoded length.
            Bytes out(encoded.size());
            size_t n = 0;
            whole = XKaltorBinaryMessage::XdecodeBuffer(encoded.data(), encoded.size(), out.data(), n);
            out.resize(n);
            ASSERT_EQ(whole, expectedWhole) << "round " << round;
            ASSERT_EQ(out, expected) << "round " << round;
        }
    });
}

TEST(XKaltorBinaryMessage, OneMebibyteUploadStaysInsideItsBufferAndReadsBack)
{
    // Data without zeros stuff to the most bytes: one code byte per 254 data bytes.
    const size_t length = 1 << 20;
    Bytes data(length);
    juce::Random random(99);
    for (auto& b : data)
        b = (unsigned char) (1 + random.nextInt(255));
    for (size_t i = 500000; i < 500600; ++i)
        data[i] = 0; // and one run of zeros

    const std::string target = "/Dev/Netlist";
    XKaltorBinaryMessage sender;
    ASSERT_TRUE(sender.XinitializeMessage(DORMEK_KALTOR_CMD_UPLOAD, 0));
    ASSERT_EQ(sender.XaddSegment(DORMEK_KALTOR_CMD_UPLOAD, (const unsigned char*) target.data(), (unsigned int) target.size(),
                                 data.data(), (unsigned int) length), 1);
    const size_t encodedLength = referenceEncode(data).size();
    EXPECT_GT(encodedLength, length + 4000);
    EXPECT_EQ(sender.messageLength, 1 + 6 + 1 + target.size() + 1 + encodedLength + 1);
    EXPECT_LE(sender.messageLength, sender.bufferSize);
    EXPECT_EQ(sender.bufferSize % 128, 0u);

    Bytes frame = frameOf(sender);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 0x0D), 1);
    XKaltorBinaryMessage receiver;
    ASSERT_TRUE(receiver.XinterpretMessageBuffer(frame.data(), (unsigned int) frame.size()));
    const auto read = readSegments(receiver);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].target, target);
    EXPECT_TRUE(read[0].data == data);
}

TEST(XKaltorMessage, ReceivedFramesEdgeCases)
{
    XTestLogCapture log;
    struct Case
    {
        const char* name;
        Bytes frame;
        bool interpreted;
        DormekKaltorCommandID command;
        unsigned int messageID;
        std::vector<std::pair<std::string, std::string>> segments;
    };
    const std::vector<Case> cases = {
        { "ok without segments", esc + bytes("Ok ") + cr, true, DORMEK_KALTOR_CMD_OK, 0, {} },
        { "no ESC", bytes("Ok ") + cr, false, DORMEK_KALTOR_CMD_NONE, 0, {} },
        { "no CR", esc + bytes("Ok "), false, DORMEK_KALTOR_CMD_NONE, 0, {} },
        { "ESC CR", esc + cr, false, DORMEK_KALTOR_CMD_NONE, 0, {} },
        { "star", esc + bytes("* ") + cr, false, DORMEK_KALTOR_CMD_NONE, 0, {} },
        { "unknown word", esc + bytes("Sets /Dev/Mute:1") + cr, false, DORMEK_KALTOR_CMD_NONE, 0, {} },
        { "over-long word", esc + bytes("UnsubscribeXY /Dev/Mute:1") + cr, false, DORMEK_KALTOR_CMD_NONE, 0, {} },
        { "longest word", esc + bytes("ProjectGroup ") + cr, true, DORMEK_KALTOR_CMD_PROJECT_GROUP, 0, {} },
        { "message ID", esc + bytes("Set <12>/Dev/Mute:1") + cr, true, DORMEK_KALTOR_CMD_SET, 12, { { "/Dev/Mute", "1" } } },
        { "message ID not a number", esc + bytes("Set <x>/Dev/Mute:1") + cr, true, DORMEK_KALTOR_CMD_SET, 0, { { "/Dev/Mute", "1" } } },
        { "string without NUL", esc + bytes("SetStr /Dev/Name:Lobby") + cr, true, DORMEK_KALTOR_CMD_SET_STR, 0, { { "/Dev/Name", "" } } },
        { "target without colon skips to the next segment", esc + bytes("Set /Dev/Mute;/Dev/Flash:1") + cr, true,
          DORMEK_KALTOR_CMD_SET, 0, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes frame = c.frame;
        EXPECT_EQ(XKaltorMessage::XobtainValidateCommandID(frame.data(), (unsigned int) frame.size()), c.command);
        auto m = messageForFrame(frame);
        ASSERT_EQ(m->XinterpretMessageBuffer(frame.data(), (unsigned int) frame.size()), c.interpreted);
        if (!c.interpreted)
            continue;
        EXPECT_EQ(m->messageID, c.messageID);
        const auto read = readSegments(*m);
        ASSERT_EQ(read.size(), c.segments.size());
        for (size_t i = 0; i < read.size(); ++i)
        {
            EXPECT_EQ(read[i].target, c.segments[i].first);
            EXPECT_EQ(text(read[i].data.data(), (unsigned int) read[i].data.size()), c.segments[i].second);
        }
    }
    EXPECT_EQ(log.lines().size(), 0) << "only the frames below write log lines";

    // The cursor stands behind the ";" of a target without data: the next call reads on.
    Bytes frame = esc + bytes("Set /Dev/Mute;/Dev/Flash:1") + cr;
    XKaltorNumericMessage m;
    ASSERT_TRUE(m.XinterpretMessageBuffer(frame.data(), (unsigned int) frame.size()));
    unsigned char* target;
    unsigned char* data;
    unsigned int targetLength, dataLength;
    EXPECT_FALSE(m.XinterpretNextSegment(target, targetLength, data, dataLength));
    ASSERT_TRUE(m.XinterpretNextSegment(target, targetLength, data, dataLength));
    EXPECT_EQ(text(target, targetLength), "/Dev/Flash");

    Bytes unterminated = esc + bytes("Set <12/Dev/Mute:1") + cr;
    EXPECT_FALSE(m.XinterpretMessageBuffer(unterminated.data(), (unsigned int) unterminated.size()));
    EXPECT_EQ(log.count("XKaltorMessage::XinterpretMessageBuffer: cannot find message ID termination char"), 1);

    // A stuffed run reaching past the end keeps what was decoded before it.
    Bytes chopped = esc + bytes("Upload /Dev/Netlist:") + Bytes { 0x0F, 0x1C, 0x08, 0x4C } + cr;
    XKaltorBinaryMessage binary;
    ASSERT_TRUE(binary.XinterpretMessageBuffer(chopped.data(), (unsigned int) chopped.size()));
    const auto read = readSegments(binary);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].data, (Bytes { 0x11, 0x00 }));
    EXPECT_EQ(log.count("XKaltorBinaryMessage::xdecodeBuffer: Got unexpected encoded message! message chopped"), 1);
}

TEST(XKaltorMessage, BuildingRulesAndRefusals)
{
    XTestLogCapture log;
    const std::string mute = "/Dev/Mute";
    const auto* t = (const unsigned char*) mute.data();
    const auto* one = (const unsigned char*) "1";

    XKaltorNumericMessage fresh;
    EXPECT_EQ(fresh.XaddSegment(DORMEK_KALTOR_CMD_SET, t, 9, one, 1), 0) << "never initialised";
    EXPECT_EQ(fresh.messageBuffer.get(), nullptr);

    XKaltorNumericMessage m;
    EXPECT_FALSE(m.XinitializeMessage(DORMEK_KALTOR_CMD_SET_STR, 0));
    EXPECT_EQ(m.messageBuffer.get(), nullptr) << "a refused command leaves the message as it was";
    ASSERT_TRUE(m.XinitializeMessage(DORMEK_KALTOR_CMD_SET, 0));
    EXPECT_EQ(frameOf(m), esc + bytes("Set ") + cr);
    EXPECT_EQ(m.XaddSegment(DORMEK_KALTOR_CMD_SET_STR, t, 9, one, 1), 0) << "command of another kind";
    EXPECT_EQ(m.XaddSegment(DORMEK_KALTOR_CMD_SET, t, 9, one, 1), 1);
    EXPECT_EQ(m.XaddSegment(DORMEK_KALTOR_CMD_SET, t, 9, one, 1), 2);
    EXPECT_EQ(m.XaddSegment(DORMEK_KALTOR_CMD_SET, t, 9, one, 1), 3);
    EXPECT_EQ(frameOf(m), esc + bytes("Set /Dev/Mute:1;/Dev/Mute:1;/Dev/Mute:1") + cr);

    // Reset keeps the command, empties the segments and forgets the message ID.
    ASSERT_TRUE(m.XinitializeMessage(DORMEK_KALTOR_CMD_SET, 4711));
    EXPECT_EQ(frameOf(m), esc + bytes("Set <4711>") + cr);
    m.replyErrorCode = 0;
    m.XresetMessage(DORMEK_KALTOR_CMD_SET);
    EXPECT_EQ(m.messageID, 0u);
    EXPECT_EQ(m.replyErrorCode, 1);
    EXPECT_EQ(frameOf(m), esc + bytes("Set ") + cr);
    EXPECT_EQ(m.XaddNumericSystemSegment(DORMEK_KALTOR_CMD_SET, DORMEK_TARGET_DEV_CURRENT_PRESET, -5), 1);
    EXPECT_EQ(frameOf(m), esc + bytes("Set /Dev/CurrentPreset:-5") + cr);
    m.XresetMessage(DORMEK_KALTOR_CMD_GET);
    EXPECT_EQ(log.count("XKaltorMessage::XresetMessage: reset a message to a different command is invalid"), 1);
    EXPECT_EQ(frameOf(m), esc + bytes("Set /Dev/CurrentPreset:-5") + cr);

    // A long target grows the buffer in whole multiples of 128 bytes.
    const std::string longTarget = "/DSP/" + std::string(300, 'x');
    EXPECT_EQ(m.XaddSegment(DORMEK_KALTOR_CMD_SET, (const unsigned char*) longTarget.data(), (unsigned int) longTarget.size(),
                            one, 1), 2);
    EXPECT_EQ(m.bufferSize % 128, 0u);
    EXPECT_GE(m.bufferSize, m.messageLength);
    EXPECT_EQ(frameOf(m), esc + bytes("Set /Dev/CurrentPreset:-5;" + longTarget + ":1") + cr);

    // The grown buffer serves 3601 resets after the initialisation (one of them above); the 3602nd
    // starts afresh with 128 bytes.
    const unsigned int grown = m.bufferSize;
    for (int i = 2; i <= 3601; ++i)
        m.XresetMessage(DORMEK_KALTOR_CMD_SET);
    EXPECT_EQ(m.bufferSize, grown);
    m.XresetMessage(DORMEK_KALTOR_CMD_SET);
    EXPECT_EQ(m.bufferSize, 128u);
    EXPECT_EQ(frameOf(m), esc + bytes("Set ") + cr);

    // Which kind takes which command; command 0 is logged by the kind that refuses it.
    XKaltorStringMessage s;
    XBinaryMessageWithTextWriter b;
    EXPECT_TRUE(m.XvalidateMessageCommandType(DORMEK_KALTOR_CMD_ERROR));
    EXPECT_FALSE(s.XvalidateMessageCommandType(DORMEK_KALTOR_CMD_ERROR));
    EXPECT_FALSE(b.XvalidateMessageCommandType(DORMEK_KALTOR_CMD_ERROR));
    for (XKaltorMessage* kind : std::initializer_list<XKaltorMessage*> { &m, &s, &b })
    {
        EXPECT_TRUE(kind->XvalidateMessageCommandType(DORMEK_KALTOR_CMD_OK));
        EXPECT_FALSE(kind->XvalidateMessageCommandType((DormekKaltorCommandID) 26));
        EXPECT_FALSE(kind->XvalidateMessageCommandType(DORMEK_KALTOR_CMD_NONE));
    }
    for (int command = 1; command < DORMEK_KALTOR_COMMAND_COUNT; ++command)
    {
        const int kind = XKaltorMessage::C_protocolCommandMsgType[command];
        EXPECT_EQ(m.XvalidateMessageCommandType((DormekKaltorCommandID) command), command == 1 || kind == 0) << command;
        EXPECT_EQ(s.XvalidateMessageCommandType((DormekKaltorCommandID) command), command == 1 || kind == 1) << command;
        EXPECT_EQ(b.XvalidateMessageCommandType((DormekKaltorCommandID) command), command == 1 || kind == 2) << command;
    }
    EXPECT_EQ(log.count("XKaltorNumericMessage::XvalidateMessageCommandType: Invalid Command!"), 1);
    EXPECT_EQ(log.count("XKaltorStringMessage::XvalidateMessageCommandType: Invalid Command!"), 1);
    EXPECT_EQ(log.count("XKaltorBinaryMessage::XvalidateMessageCommandType: Invalid Command!"), 1);

    EXPECT_FALSE(b.xwriteData(juce::String("text")));
    EXPECT_EQ(log.count("XKaltorBinaryMessage::xwriteData: Binary message does not support string data"), 1);
}

TEST(XKaltorMessage, SystemTargetsAreFoundByHashAndConfirmedByText)
{
    XTestLogCapture log;
    XKaltorNumericMessage m;
    ASSERT_TRUE(m.XinitializeMessage(DORMEK_KALTOR_CMD_OK, 0));

    // Every row finds itself, every hash is distinct, and the numbered runs sit where they should.
    EXPECT_EQ(XKaltorMessage::C_systemTargetHashMap.size(), (int) DORMEK_SYSTEM_TARGET_COUNT);
    for (int id = 0; id < DORMEK_SYSTEM_TARGET_COUNT; ++id)
    {
        const auto* row = (const unsigned char*) XKaltorMessage::C_systemTarget[id];
        ASSERT_EQ(XKaltorMessage::XdetermineTargetID(row, (unsigned int) XKaltorMessage::C_systemTargetSize[id]), id);
        ASSERT_LE(XKaltorMessage::C_systemTargetSize[id], 27);
        ASSERT_EQ(XKaltorMessage::C_systemTargetString[id], juce::String(XKaltorMessage::C_systemTarget[id]));
    }
    for (int n = 1; n <= 200; ++n)
        EXPECT_EQ(juce::String(XKaltorMessage::C_systemTarget[124 + n]), "/Dev/Preset/" + juce::String(n));
    EXPECT_STREQ(XKaltorMessage::C_systemTarget[DORMEK_TARGET_CPU_LOGIC_CONTROL_OUT_1 + 127], "/CPU/Logic/ControlOut/128");
    EXPECT_STREQ(XKaltorMessage::C_systemTarget[DORMEK_TARGET_CPU_MORVA_AMP_CH1_IMPEDANCE + 3], "/CPU/MORVA-AMP/Ch4Impedance");
    EXPECT_STREQ(XKaltorMessage::C_systemTarget[731], "/CPU/Log/Prepare");
    EXPECT_EQ(XKaltorMessage::C_protocolCommandMaxSize, 12);

    long long hash = -1;
    const std::string ip = "/Sys/Ip:";
    EXPECT_EQ(XKaltorMessage::XdetermineTargetID((const unsigned char*) ip.data(), 7, hash), DORMEK_TARGET_SYS_IP);
    EXPECT_EQ((juce::uint64) hash, XKaltorMessage::XhashTargetText((const unsigned char*) ip.data(), 7));
    const std::string withNul("/Sys/Ip\0xyz", 11);
    EXPECT_EQ(XKaltorMessage::XdetermineTargetID((const unsigned char*) withNul.data(), 11), DORMEK_TARGET_SYS_IP);

    // Same hash as "/Sys/Ip" ('J' * 101 + 11 == 'I' * 101 + 'p'), other text: no system target.
    const std::string twin = "/Sys/J\x0b";
    long long twinHash = 0;
    EXPECT_EQ(XKaltorMessage::XdetermineTargetID((const unsigned char*) twin.data(), 7, twinHash), DORMEK_TARGET_NONE);
    EXPECT_EQ(twinHash, hash);

    const std::string unknown = "/Dev/NoSuchThing";
    EXPECT_EQ(XKaltorMessage::XdetermineTargetID((const unsigned char*) unknown.data(), (unsigned int) unknown.size()),
              DORMEK_TARGET_NONE);
    EXPECT_EQ(log.count("XKaltorMessage::XdetermineTargetID: Invalid Target Parsing"), 0);

    const std::string tooLong(201, 'a');
    EXPECT_EQ(XKaltorMessage::XdetermineTargetID((const unsigned char*) tooLong.data(), 201, hash), DORMEK_TARGET_NONE);
    EXPECT_EQ(hash, 0);
    EXPECT_EQ(XKaltorMessage::XdetermineTargetID(nullptr, 5), DORMEK_TARGET_NONE);
    EXPECT_EQ(log.count("XKaltorMessage::XdetermineTargetID: Invalid Target Parsing"), 2);
}

namespace
{
struct FileTargetCase
{
    std::string target;
    bool valid;
    unsigned int nameLength;
    std::vector<unsigned int> numbers;
};

void expectFileTarget(const FileTargetCase& c)
{
    SCOPED_TRACE(c.target.substr(0, 40));
    unsigned int nameLength = 0;
    juce::Array<unsigned int> info;
    EXPECT_EQ(XKaltorMessage::XinterpretFileTargetInfo((const unsigned char*) c.target.data(), (unsigned int) c.target.size(),
                                                       nameLength, info),
              c.valid);
    EXPECT_EQ(nameLength, c.nameLength);
    EXPECT_EQ(std::vector<unsigned int>(info.begin(), info.end()), c.numbers);
}

void expectFileTargets(const std::vector<FileTargetCase>& cases)
{
    for (const auto& c : cases)
        expectFileTarget(c);
}
} // namespace

TEST(XKaltorMessage, FileTargetChunks)
{
    expectFileTargets({
        { "Config1.xml[0 1024 4096]", true, 11, { 0, 1024, 4096 } },
        { "Config1.xml[0 1048576 2000000]", true, 11, { 0, 1048576, 2000000 } },
        { "Config1.xml[100 100 200]", false, 11, { 100, 100, 200 } },
        { "Config1.xml[0 10 5]", false, 11, { 0, 10, 5 } },
        { "Config1.xml[0 1048577 2000000]", false, 11, { 0, 1048577, 2000000 } },
        { "Config1.xml[0 1024]", false, 19, {} },
        { "Config1.xml", false, 11, {} },
        { "[]", false, 2, {} },
        { "a[b c]d[5 9 20]", true, 7, { 5, 9, 20 } },
        // Bytes that are not UTF-8 are read as bytes, never past the target.
        { "Conf\xC3.xml[0 5\xFF 9]", true, 9, { 0, 5, 9 } },
        { "x[\xE2\x82 1 2]", true, 1, { 0, 1, 2 } },
    });
}

namespace
{
// The split of a file target as the format describes it, written the plain way (every "[" tokenised
// afresh): the reference the one-pass reader is compared with on small inputs.
bool referenceFileTargetInfo(const std::string& target, unsigned int& nameLength, std::vector<unsigned int>& numbers)
{
    const auto length = (unsigned int) target.size();
    nameLength = length;
    if (length == 0 || target[length - 1] != ']' || length == 2)
        return false;
    for (unsigned int open = 0; open + 3 <= length; ++open)
    {
        if (target[open] != '[')
            continue;
        juce::String inside;
        for (unsigned int i = open + 1; i < length - 1 && target[i] != 0; ++i)
            inside += juce::String::charToString((juce::juce_wchar) (unsigned char) target[i]);
        juce::StringArray tokens;
        tokens.addTokens(inside, " \t\r\n", "\"");
        if (tokens.size() != 3)
            continue;
        numbers.clear();
        for (auto& token : tokens)
        {
            // Leading blanks, a sign, digits up to the first other character.
            const std::string t = token.toStdString();
            size_t i = 0;
            while (i < t.size() && std::strchr(" \t\n\r\v\f", t[i]) != nullptr && t[i] != 0)
                ++i;
            bool negative = false;
            if (i < t.size() && (t[i] == '-' || t[i] == '+'))
                negative = t[i++] == '-';
            unsigned long long value = 0;
            for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
                value = value * 10 + (unsigned long long) (t[i] - '0');
            numbers.push_back(negative ? (unsigned int) (0 - value) : (unsigned int) value);
        }
        nameLength = open;
        return numbers[0] < numbers[1] && numbers[1] <= numbers[2] && numbers[1] - numbers[0] <= 0x100000u;
    }
    return false;
}
} // namespace

TEST(XKaltorMessage, FileTargetChunksAgreeWithThePlainSplitOnRandomTargets)
{
    // Short targets over the characters that matter: brackets, separators, quotes, NUL, digits.
    std::string alphabet = "[[]  \t\"\"0123456789-x\n\r\v\xc3";
    alphabet += '\0';
    juce::Random random(14);
    for (int round = 0; round < 20000; ++round)
    {
        std::string target;
        const int size = random.nextInt(24);
        for (int i = 0; i < size; ++i)
            target += alphabet[(size_t) random.nextInt((int) alphabet.size())];
        if (random.nextBool())
            target += ']';

        unsigned int expectedName = 0;
        std::vector<unsigned int> expectedNumbers;
        const bool expected = referenceFileTargetInfo(target, expectedName, expectedNumbers);
        unsigned int nameLength = 0;
        juce::Array<unsigned int> info;
        const bool result = XKaltorMessage::XinterpretFileTargetInfo((const unsigned char*) target.data(),
                                                                     (unsigned int) target.size(), nameLength, info);
        ASSERT_EQ(result, expected) << juce::String::toHexString(target.data(), (int) target.size());
        ASSERT_EQ(nameLength, expectedName) << juce::String::toHexString(target.data(), (int) target.size());
        ASSERT_EQ(std::vector<unsigned int>(info.begin(), info.end()), expectedNumbers)
            << juce::String::toHexString(target.data(), (int) target.size());
    }
}

TEST(XKaltorMessage, FileTargetOfAFullSizeFrameIsSplit)
{
    // As long as the largest frame a connection takes (4 MiB); the plain split needs about n^2 / 2
    // steps for these, hours at this length.
    const size_t size = 4u << 20;
    const std::string brackets(size, '['), quotes(size, '"');
    expectFileTarget({ brackets + "]", false, (unsigned int) size + 1, {} });
    expectFileTarget({ brackets + "0 1024 4096]", true, 0, { 0, 1024, 4096 } });
    expectFileTarget({ quotes + "[1 2 3]", true, (unsigned int) size, { 1, 2, 3 } });
    expectFileTarget({ "Config.xml" + std::string(size, ' ') + "[0 1 2]", true, (unsigned int) size + 10, { 0, 1, 2 } });
    expectFileTarget({ "a[" + quotes + " 5 9]", true, 1, { 0, 5, 9 } });
    expectFileTarget({ "a[" + quotes.substr(1) + " 5 9]", false, (unsigned int) size + 6, {} });
}
