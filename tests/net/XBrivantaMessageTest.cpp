/*
 * Checks that the XBrivantaMessage classes build, complete, validate and read back wire frames,
 * mostly by comparing them with bytes from a separate encoder, encodeFrame. The building tests
 * follow one order: initialise the message over its own or a lent buffer, load the fields, then
 * write length and checksum last, since both depend on the finished content. They share the static
 * C_systemDevice pointer, which the fixture sets and clears around each test. The reader tests
 * need no such device: they feed good, damaged and randomly mutated frames to the readers and
 * check the result, the log line and often that the input bytes stay unchanged. The last test
 * covers how a reply is matched to its request.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include "net/DormekBrivantaProtocol.h"
#include "ids/XBrivantaDeviceID.h"
#include "ids/XDSPDormekParameterID.h"
#include "tests/fuzz/XFuzzBrivanta.h"
#include "tests/net/XBrivantaTestSupport.h"
#include "tests/support/XTestLogCapture.h"

using namespace brivanta_test;

namespace
{
// The worked example: command 39 over TCP from 02-00-00-00-00-01 to 02-00-00-00-00-2A.
const Bytes C_runNetlistFrame = hex("04 00 18 70 01 02 00 00 00 00 01 02 00 00 00 00 2A 01 00 00 27 00 00 00 00 05");

// Application to device, with payload type 1 for CPU commands by default. The tests also pass 0
// for DSP frames, 2 for a counted list of records and 3 for extended data loads.
Header tcpHeader(unsigned char payloadType = 1)
{
    return header(C_ownMac, C_deviceMac, payloadType);
}

// The application's own record as the source of every frame it builds.
class BrivantaFrame : public ::testing::Test
{
protected:
    // C_systemDevice is static and outlives the test, while it points at a member of this fixture.
    // TearDown therefore has to reset it, or the next test would read a destroyed record.
    void SetUp() override
    {
        std::memcpy(own.mac, C_ownMac.data(), 6);
        XBrivantaMessage::C_systemDevice = &own;
    }
    void TearDown() override { XBrivantaMessage::C_systemDevice = nullptr; }

    // A message of the worked example, completed with the source ID of the own record.
    void buildRunNetlist(XBrivantaCPUCommandMessage& m)
    {
        m.XinitializeMessage(nullptr, nullptr, 0);
        m.XloadCommand(BRIVANTA_CPU_CMD_RUN_NETLIST, 0, 0);
        complete(m);
        // Zeroed first so that the source bytes compared later can only come from the own record
        // through XloadSystemDeviceSourceID.
        std::memset(m.sourceIDField, 0, 6);
        m.XloadSystemDeviceSourceID();
        // Length and checksum are written again because the source ID lies under the checksum;
        // without this the frame would keep a sum that no longer matches its bytes.
        m.XupdateMessageLengthAndCRC();
    }

    XDeviceID own;
};
} // namespace

// The 26 bytes are: start byte at 0, 16-bit length at 1, checksum at 3, transport at 4, source ID
// at 5 to 10, destination ID at 11 to 16, payload type at 17, result code at 18, then command,
// preset and sequence as 16-bit words at 19, 21 and 23, and the end byte at 25. Words are
// big-endian. The length leaves out the start and end bytes, so it is 24 and also equals the
// offset of the last payload byte.
TEST_F(BrivantaFrame, WorkedExampleIsBuiltByteForByteAndReadBack)
{
    XBrivantaCPUCommandMessage m;
    buildRunNetlist(m);
    ASSERT_EQ(m.bufferSize, 26u);
    EXPECT_EQ(bufferOf(m, 26), C_runNetlistFrame);
    EXPECT_EQ(encodeFrame(tcpHeader(), cpuPayload(39, 0, 0)), C_runNetlistFrame) << "the test's own encoder agrees";
    EXPECT_TRUE(m.XvalidateMessageCRC());

    Bytes received = C_runNetlistFrame;
    XBrivantaCPUCommandMessage r;
    ASSERT_TRUE(r.XreadFrame(received.data(), (unsigned int) received.size()));
    // The preset starts at 99 so that the 0 expected below proves XreadCommand wrote it.
    unsigned short command = 0, preset = 99;
    ASSERT_TRUE(r.XreadCommand(command, preset));
    EXPECT_EQ(command, 39);
    EXPECT_EQ(preset, 0);
    EXPECT_EQ(received, C_runNetlistFrame) << "reading writes nothing into the frame";

    void* f = received.data();
    // The static readers take the value of the length field, 24, whereas XreadFrame takes the
    // number of bytes received, 26.
    EXPECT_EQ(XBrivantaMessage::XgetDeviceID(f, 24), 0x020000000001ull);
    EXPECT_EQ(XBrivantaMessage::XgetPayloadType(f, 24), 1);
    EXPECT_EQ(XBrivantaMessage::XgetResultCode(f, 24), 0);
    EXPECT_EQ(XBrivantaCPUMessage::XgetCPUCommand(f, 24), 39);
    EXPECT_EQ(XBrivantaCPUMessage::XgetCPUPresetNumber(f, 24), 0);
    EXPECT_EQ(XBrivantaCPUMessage::XgetCPUPayloadSequence(f, 24), 0);
}

// The stored checksum stays 112 (0x70) while one covered byte at a time changes. An XOR with 0x5A
// alters a byte by less than 256 and never by 0, so no change can vanish in a one-byte sum.
// Offsets 4 to 24 give 21 failures and 21 log lines; the computed sum differs from line to line,
// so the counted text stops before it.
TEST_F(BrivantaFrame, EveryChangedByteAtOffsets4To24FailsTheChecksumWithBothSumsLogged)
{
    XTestLogCapture log;
    XBrivantaCPUCommandMessage m;
    buildRunNetlist(m);
    for (int i = 4; i <= 24; ++i)
    {
        const unsigned char kept = m.buffer[i];
        m.buffer[i] = (unsigned char) (kept ^ 0x5A);
        EXPECT_FALSE(m.XvalidateMessageCRC()) << "offset " << i;
        m.buffer[i] = kept;
    }
    // Passes only if every byte was restored, and must log nothing, or the count below would not
    // be 21.
    EXPECT_TRUE(m.XvalidateMessageCRC());
    EXPECT_EQ(log.count("XBrivantaMessage->XvalidateMessageCRC: Invalid CRC value 112 expected "), 21);
}

TEST_F(BrivantaFrame, StartEndAndChecksumBytesStayOutOfTheSum)
{
    XBrivantaCPUCommandMessage m;
    buildRunNetlist(m);
    // Validation of the checksum alone accepts wrong start and end bytes. XreadFrame tests those
    // two separately, each with its own log line.
    m.buffer[0] = 0x77;
    m.buffer[25] = 0x77;
    EXPECT_TRUE(m.XvalidateMessageCRC());
    // The length bytes do count: 0x18 from offsets 1 and 2 plus 0x58 from offsets 4 to 24 gives
    // 0x70. The checksum byte at 3 is skipped, so clearing it below leaves the result the same.
    EXPECT_EQ(XBrivantaMessage::XcalculateChecksum(m.buffer, 24), 0x70);
    m.buffer[3] = 0;
    EXPECT_EQ(XBrivantaMessage::XcalculateChecksum(m.buffer, 24), 0x70);

    // Random payloads: the message's checksum and the encoder's agree.
    for (unsigned seed = 1; seed <= 20; ++seed)
    {
        // The worked example adds up to just 112, which fits in one byte. 32 random bytes usually
        // push the sum beyond 255, so here both sides must also agree on how it is cut down to a
        // byte.
        const Bytes name = randomBytes(32, seed);
        XBrivantaCPUDeviceNameMessage n;
        n.XinitializeMessage(nullptr, nullptr, 0);
        n.XloadCommand(BRIVANTA_CPU_CMD_SET_DEVICE_NAME, (unsigned short) seed, (unsigned short) (seed * 7));
        std::memcpy(n.XgetPayload<XBrivantaCPUDeviceNamePayload>()->deviceName, name.data(), 32);
        std::memcpy(n.destinationIDField, C_deviceMac.data(), 6);
        n.XloadSystemDeviceSourceID();
        *n.transportField = 1;
        n.XupdateMessageLengthAndCRC();
        EXPECT_EQ(bufferOf(n, n.bufferSize), encodeFrame(tcpHeader(), cpuPayload(11, seed, seed * 7, name)));
    }
}

// Without a payload the last counted byte is the result code at offset 18, so the length is 18 and
// the whole frame, with start and end byte, is 20. This is also the form of a DSP acknowledgement.
TEST_F(BrivantaFrame, FrameWithoutPayloadIsTwentyBytes)
{
    XBrivantaMessage bare;
    bare.XinitializeMessage(nullptr, nullptr, 0);
    EXPECT_EQ(bare.XcalculateMessageLength(), 18);
    EXPECT_EQ(bare.XcalculateMaxMessageLength(), 20);
    EXPECT_EQ(bare.XcalculateExtendedMessageLength(), 18u);
    bare.XupdateMessageLengthAndCRC();
    EXPECT_EQ(bufferOf(bare, 20), encodeFrame(Header { 0, Bytes(6, 0), Bytes(6, 0), 0, 0 }, {}));

    XBrivantaDSPMessage acknowledgement;
    acknowledgement.XinitializeMessage(nullptr, nullptr, 0);
    acknowledgement.XloadSystemDeviceSourceID();
    std::memcpy(acknowledgement.destinationIDField, C_deviceMac.data(), 6);
    *acknowledgement.transportField = 1;
    acknowledgement.XupdateMessageLengthAndCRC();
    ASSERT_EQ(acknowledgement.bufferSize, 20u);
    EXPECT_EQ(bufferOf(acknowledgement, 20), encodeFrame(tcpHeader(0), {}));
    // The 32-bit length would occupy offsets 21 to 24, beyond this buffer, so its field pointer
    // stays null and must be checked before use.
    EXPECT_EQ(acknowledgement.extendedLengthField, nullptr) << "a 20-byte buffer has no room for a 32-bit length";
}

TEST_F(BrivantaFrame, CompletingNeedsRoomForTheWholeFrame)
{
    XTestLogCapture log;
    Bytes exact(26, 0xEE);
    XBrivantaCPUCommandMessage fits;
    fits.XinitializeMessage(nullptr, exact.data(), 26);
    // A lent buffer remains the caller's; the message writes into it but does not own it.
    EXPECT_FALSE(fits.bufferOwned);
    fits.XloadCommand(BRIVANTA_CPU_CMD_RUN_NETLIST, 0, 0);
    fits.XupdateMessageLengthAndCRC();
    EXPECT_EQ(exact[0], 0x04);
    EXPECT_EQ(exact[25], 0x05);
    EXPECT_TRUE(fits.XvalidateMessageCRC());

    Bytes tooSmall(25, 0xEE);
    XBrivantaCPUCommandMessage tight;
    tight.XinitializeMessage(nullptr, tooSmall.data(), 25);
    tight.XloadCommand(BRIVANTA_CPU_CMD_RUN_NETLIST, 0, 0);
    // Copied after XloadCommand, which may write fields into the lent buffer. The comparison is
    // thus about the completing step alone, which must write nothing when the 26-byte frame does
    // not fit in 25 bytes.
    const Bytes before = tooSmall;
    tight.XupdateMessageLengthAndCRC();
    EXPECT_EQ(tooSmall, before);
    EXPECT_EQ(log.count("XBrivantaMessage->XupdateMessageLengthAndCRC: Message length larger than buffer"), 1);

    // A borrowed buffer shorter than a header is refused outright.
    Bytes headerOnly(19, 0xEE);
    XBrivantaCPUCommandMessage none;
    // The smallest frame has 20 bytes, so with 19 the message takes no buffer at all. Completing
    // and validating must then cope with a null buffer: the first logs and returns, the second
    // answers false.
    none.XinitializeMessage(nullptr, headerOnly.data(), 19);
    EXPECT_EQ(none.buffer, nullptr);
    EXPECT_EQ(headerOnly, Bytes(19, 0xEE));
    none.XupdateMessageLengthAndCRC();
    EXPECT_EQ(log.count("XBrivantaMessage->XupdateMessageLengthAndCRC: Invalid Buffer"), 1);
    EXPECT_FALSE(none.XvalidateMessageCRC());
}

// An extended frame puts 0xFFFF in the 16-bit length and the real length in 32 bits at offsets 21
// to 24, where an ordinary CPU frame has its preset and sequence. The command stays at 19, the
// 32-byte name starts at 25, the data size at 57 and the data at 61. For 300 bytes of data the
// length is 360, the end byte sits at 361 and the frame has 362 bytes.
TEST_F(BrivantaFrame, ExtendedFrameCarriesItsLengthBehindTheHeader)
{
    const Bytes data = randomBytes(300, 7);
    // 400 bytes, more than the 362 the frame needs, so the comparisons below take only the frame's
    // part of the buffer.
    Bytes frameBuffer(data.size() + 100, 0);
    XBrivantaCPUPCDataLoadMessage m;
    unsigned short position = 0;
    m.XinitializeMessage(&position, frameBuffer.data(), (unsigned int) frameBuffer.size());
    // The position returned is the offset just behind the fixed fields: 19 header bytes, then 6
    // for the CPU fields, 32 for the name and 4 for the size. The data begins there.
    EXPECT_EQ(position, 19 + 42);
    // 0xFFFF marks the frame as extended and is not a byte count. Only
    // XcalculateExtendedMessageLength gives the true length of such a message.
    EXPECT_EQ(m.XcalculateMessageLength(), 0xFFFF);
    EXPECT_EQ(m.XcalculateMaxMessageLength(), 0xFFFF);
    m.XloadCommand(BRIVANTA_CPU_CMD_PC_PANEL_CONFIG, 0, 0);
    ASSERT_TRUE(m.XloadData("ControlPanelConfig.xml", data.data(), (juce::uint32) data.size()));
    std::memcpy(m.destinationIDField, C_deviceMac.data(), 6);
    m.XloadSystemDeviceSourceID();
    *m.transportField = 1;
    // Must come after the data and both IDs are in place, since it sums over them, and it is the
    // variant that fills in the 32-bit length.
    m.XupdateExtendedMessageLengthAndCRC();

    const size_t n = data.size();
    EXPECT_EQ(m.XcalculateExtendedMessageLength(), n + 60);
    EXPECT_EQ(frameBuffer[1], 0xFF);
    EXPECT_EQ(frameBuffer[2], 0xFF);
    EXPECT_EQ(Bytes(frameBuffer.begin() + 21, frameBuffer.begin() + 25), be32((uint32_t) (n + 60)));
    EXPECT_EQ(frameBuffer[n + 61], 0x05) << "the frame is n + 62 bytes";
    const Bytes expected = encodeFrame(tcpHeader(3), cpuPayload(0x8200, 0, 0, text("ControlPanelConfig.xml", 32)
                                                                                    + be32((uint32_t) n) + data),
                                       true);
    ASSERT_EQ(expected.size(), n + 62);
    EXPECT_EQ(Bytes(frameBuffer.begin(), frameBuffer.begin() + (long) (n + 62)), expected);
    EXPECT_TRUE(m.XvalidateMessageCRC());

    // Read back by a receiver given the frame's bytes only.
    Bytes received = expected;
    XBrivantaCPUPCDataLoadMessage r;
    ASSERT_TRUE(r.XreadFrame(received.data(), (unsigned int) received.size()));
    juce::String name;
    juce::uint32 size = 0;
    unsigned char* bytes = nullptr;
    ASSERT_TRUE(r.XgetDataSizeAndBufferFromMessage(name, size, bytes));
    EXPECT_EQ(name, "ControlPanelConfig.xml");
    ASSERT_EQ(size, n);
    EXPECT_EQ(Bytes(bytes, bytes + size), data);
    // The mark passed as a length satisfies the reader's minimum of 20, and the command is found
    // at the same offset as in an ordinary frame.
    EXPECT_EQ(XBrivantaCPUMessage::XgetCPUCommand(received.data(), 0xFFFF), 0x8200);
}

// XinitializeMessage prepares a message for sending and sets the result code to 0. Laid over a
// received frame it would turn a busy answer, code 20, into a success, so received bytes have to
// go through XreadFrame, which leaves them alone.
TEST_F(BrivantaFrame, InitialisingOverAReceivedFrameClearsItsResultCode)
{
    Header busy = tcpHeader();
    busy.result = XBrivantaMessage::C_resultBusy;
    Bytes received = encodeFrame(busy, cpuPayload(0x8027, 0, 0));
    EXPECT_EQ(XBrivantaMessage::XgetResultCode(received.data(), 24), 20);

    XBrivantaCPUCommandMessage reader;
    ASSERT_TRUE(reader.XreadFrame(received.data(), (unsigned int) received.size()));
    EXPECT_EQ(*reader.resultCodeField, 20) << "reading leaves the received result code";

    XBrivantaCPUCommandMessage laidOver;
    unsigned short position = 0;
    laidOver.XinitializeMessage(&position, received.data(), (unsigned int) received.size());
    EXPECT_EQ(received[18], 0);
    EXPECT_EQ(position, 25);
}

TEST_F(BrivantaFrame, WithoutSystemDeviceTheSourceIDIsZero)
{
    XBrivantaMessage::C_systemDevice = nullptr;
    XBrivantaCPUCommandMessage m;
    m.XinitializeMessage(nullptr, nullptr, 0);
    // Filled with 0xAB so that the zeros must come from XloadSystemDeviceSourceID itself. The
    // start byte is still 0 as well, because the message has not been completed.
    std::memset(m.sourceIDField, 0xAB, 6);
    m.XloadSystemDeviceSourceID();
    EXPECT_EQ(bufferOf(m, 11), Bytes({ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
}

// A length of n means that offset n is the last byte before the end byte. From the payload type
// on, each reader therefore needs a length equal to the offset of its field's last byte: 17, 18,
// 20, 22 and 24. One less must give the fallback and a log line instead of a read.
TEST(BrivantaFrameReaders, StaticReadersRefuseLengthsTooShortForTheirField)
{
    XTestLogCapture log;
    Bytes frame = C_runNetlistFrame;
    void* f = frame.data();
    struct Case
    {
        const char* name;
        // Wraps readers with different return types into one signature. The 48-bit device ID is
        // cut to its low 16 bits to fit, so 0x020000000001 appears as 1.
        std::function<unsigned(unsigned short)> read;
        unsigned short tooShort;
        unsigned fallback;
        unsigned short enough;
        unsigned value;
        const char* line;
    };
    // The payload type falls back to 99, since 0 is a valid type. For the result code and the
    // preset both fallback and real value are 0, so there only the log line shows that the short
    // length was refused.
    const Case cases[] = {
        { "device ID", [f](unsigned short l) { return (unsigned) (XBrivantaMessage::XgetDeviceID(f, l) & 0xFFFF); }, 10,
          0, 11, 0x0001, "XBrivantaMessage->XgetDeviceID: Message length too short %10" },
        { "payload type", [f](unsigned short l) { return (unsigned) XBrivantaMessage::XgetPayloadType(f, l); }, 16, 99,
          17, 1, "XBrivantaMessage->XgetPayloadType: Message length too short 16" },
        { "result code", [f](unsigned short l) { return (unsigned) XBrivantaMessage::XgetResultCode(f, l); }, 17, 0, 18,
          0, "XBrivantaMessage->XgetResultCode: Message length too short 17" },
        { "CPU command", [f](unsigned short l) { return (unsigned) XBrivantaCPUMessage::XgetCPUCommand(f, l); }, 19, 0,
          20, 39, "XBrivantaCPUMessage->XgetCPUCommand: Message length too short %19" },
        { "preset", [f](unsigned short l) { return (unsigned) XBrivantaCPUMessage::XgetCPUPresetNumber(f, l); }, 21, 0,
          22, 0, "XBrivantaCPUMessage->XgetCPUPresetNumber: Message length too short %21" },
        { "sequence", [f](unsigned short l) { return (unsigned) XBrivantaCPUMessage::XgetCPUPayloadSequence(f, l); },
          23, 0, 24, 0, "XBrivantaCPUMessage->XgetCPUPayloadSequence: Message length too short %23" },
    };
    frame[23] = 0x12; // a sequence word that is not 0, so that a read of the end byte would show
    frame[24] = 0x34;
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.read(c.tooShort), c.fallback) << c.name;
        EXPECT_EQ(log.count(c.line), 1) << c.name;
        EXPECT_EQ(c.read(c.enough), std::string(c.name) == "sequence" ? 0x1234u : c.value) << c.name;
    }
}

// ---------------------------------------------------------------- refused frames

TEST(BrivantaFrameReaders, MalformedFramesAreRefusedWithALogLine)
{
    XTestLogCapture log;
    const Bytes good = encodeFrame(tcpHeader(), cpuPayload(0x8027, 3, 4));
    // Works on a copy and does not recompute the checksum. The length cases therefore rely on the
    // length being checked before the sum; otherwise they would report a CRC error.
    auto with = [&good](std::function<void(Bytes&)> change) {
        Bytes f = good;
        change(f);
        return f;
    };
    auto setLength = [](Bytes& f, unsigned l) {
        f[1] = (unsigned char) (l >> 8);
        f[2] = (unsigned char) l;
    };
    struct Case
    {
        const char* name;
        Bytes frame;
        const char* line;
    };
    // Length 25 would need 27 bytes where 26 are present, and 17 is below the 18 of an empty
    // frame. The end byte lies outside the sum, so changing it passes the checksum and reaches its
    // own test. The last two frames come from the encoder with a matching checksum, so they are
    // refused for their type and their 2-byte payload.
    const Case cases[] = {
        { "empty", {}, "XBrivantaMessage->XvalidateFrame: Frame of 0 bytes shorter than a header" },
        { "short", Bytes(good.begin(), good.begin() + 19), "Frame of 19 bytes shorter than a header" },
        { "cut before the end byte", Bytes(good.begin(), good.end() - 1), "larger than the 25 bytes received" },
        { "wrong start byte", with([](Bytes& f) { f[0] = 0x1B; }), "Invalid start byte 27" },
        { "wrong checksum", with([](Bytes& f) { f[3] ^= 1; }), "Invalid CRC value" },
        { "wrong end byte", with([](Bytes& f) { f[25] = 0x0D; }), "Invalid end byte 13" },
        { "length beyond the bytes", with([&](Bytes& f) { setLength(f, 25); }), "larger than the 26 bytes received" },
        { "length below the header", with([&](Bytes& f) { setLength(f, 17); }), "Message length too short 17" },
        { "length zero", with([&](Bytes& f) { setLength(f, 0); }), "Message length too short 0" },
        { "extended mark on a CPU command", with([&](Bytes& f) { setLength(f, 0xFFFF); }), "not accepted here" },
        { "DSP payload type", encodeFrame(tcpHeader(0), cpuPayload(0x8027, 3, 4)), "Unexpected payload type 0 expected 1" },
        { "CPU payload shorter than its header", encodeFrame(tcpHeader(), be16(0x8027)),
          "XBrivantaPayload->XvalidateReceivedPayload: Payload of 2 bytes shorter than its 6 bytes of fields" },
    };
    for (const auto& c : cases)
    {
        Bytes copy = c.frame;
        XBrivantaCPUCommandMessage m;
        EXPECT_FALSE(m.XreadFrame(copy.empty() ? nullptr : copy.data(), (unsigned int) copy.size())) << c.name;
        EXPECT_EQ(m.buffer, nullptr) << c.name;
        // The capture collects lines over the whole loop, so a count of 1 also means that no
        // earlier case produced this text.
        EXPECT_EQ(log.count(c.line), 1) << c.name;
        EXPECT_EQ(copy, c.frame) << c.name;
    }
    Bytes stillGood = good;
    XBrivantaCPUCommandMessage m;
    // The unchanged frame is accepted, which ties the refusals above to the changes made.
    EXPECT_TRUE(m.XreadFrame(stillGood.data(), (unsigned int) stillGood.size()));
}

TEST(BrivantaFrameReaders, TrailingBytesBehindTheFrameAreNotPartOfIt)
{
    Bytes datagram = encodeFrame(tcpHeader(), cpuPayload(0x8027, 3, 4)) + Bytes { 0xAA, 0xBB };
    XBrivantaCPUCommandMessage m;
    ASSERT_TRUE(m.XreadFrame(datagram.data(), (unsigned int) datagram.size()));
    // 28 bytes arrive, but the length field of 24 sets the size to 26. Surplus bytes are
    // tolerated, missing ones are not.
    EXPECT_EQ(m.bufferSize, 26u);
}

// With 40 data bytes the frame has 102 bytes and an extended length of 100, stored in the byte at
// 24. Raising it by one asks for 103 bytes. A length of 23 would end before the length field
// itself does, at offset 24, and a frame of 24 bytes cuts that field short.
TEST(BrivantaFrameReaders, ExtendedFramesWithLyingLengthsAreRefused)
{
    XTestLogCapture log;
    const Bytes data = randomBytes(40, 3);
    const Bytes good = encodeFrame(tcpHeader(3), cpuPayload(0x8202, 0, 0, text("logo.png", 32) + be32(40) + data), true);
    auto with = [&good](std::function<void(Bytes&)> change) {
        Bytes f = good;
        change(f);
        return f;
    };
    struct Case
    {
        const char* name;
        Bytes frame;
        const char* line;
    };
    // In the two data size cases the frame is otherwise consistent, so only the comparison of the
    // size field with the bytes carried can refuse them. It demands equality: 39 is refused just
    // like 41.
    const Case cases[] = {
        { "extended length beyond the bytes", with([](Bytes& f) { f[24] += 1; }), "larger than the 102 bytes received" },
        { "extended length below its own field", with([](Bytes& f) { f[21] = f[22] = f[23] = 0, f[24] = 23; }),
          "Extended message length too short 23" },
        { "header only", Bytes(good.begin(), good.begin() + 24), "Extended frame of 24 bytes not accepted here" },
        // The data size claims more than the frame carries, with length and checksum made consistent.
        { "data size above the frame", encodeFrame(tcpHeader(3), cpuPayload(0x8202, 0, 0, text("logo.png", 32) + be32(41) + data), true),
          "Data size 41 differs from the 40 bytes of the frame" },
        { "data size below the frame", encodeFrame(tcpHeader(3), cpuPayload(0x8202, 0, 0, text("logo.png", 32) + be32(39) + data), true),
          "Data size 39 differs from the 40 bytes of the frame" },
    };
    for (const auto& c : cases)
    {
        Bytes copy = c.frame;
        XBrivantaCPUPCDataLoadMessage m;
        EXPECT_FALSE(m.XreadFrame(copy.data(), (unsigned int) copy.size())) << c.name;
        EXPECT_EQ(log.count(c.line), 1) << c.name;
    }
    Bytes copy = good;
    XBrivantaCPUPCDataLoadMessage m;
    EXPECT_TRUE(m.XreadFrame(copy.data(), (unsigned int) copy.size()));
}

TEST(BrivantaFrameReaders, AReplyInTheMessagesOwnBufferIsReadInPlace)
{
    XTestLogCapture log;
    XBrivantaCPUNetlistInfoMessage reply;
    reply.XinitializeMessage(nullptr, nullptr, 0);
    unsigned char* own = reply.buffer;
    const unsigned int size = reply.bufferSize;
    // 19 header bytes, 6 CPU fields, 4 for the size, 32 for the text and the end byte.
    ASSERT_EQ(size, 62u);

    // What a transport writes into the buffer: a good answer, then one whose checksum is wrong.
    const Bytes answer = encodeFrame(tcpHeader(), cpuPayload(0x8011, 0, 0, be32(4096) + text("abc", 32)));
    std::memcpy(own, answer.data(), answer.size());
    // Passing the message its own buffer must neither free nor replace it: the field pointers of
    // the payload refer into that memory.
    ASSERT_TRUE(reply.XreadFrame(reply.buffer, size));
    EXPECT_EQ(reply.buffer, own);
    EXPECT_TRUE(reply.bufferOwned);
    auto* info = reply.XgetPayload<XBrivantaCPUNetlistInfoPayload>();
    EXPECT_EQ(XBrivantaMessage::XreadUInt32(info->size), 4096u);

    // Offset 30 is the second character of the text, so the frame keeps its shape and only the
    // checksum fails.
    own[30] ^= 1;
    EXPECT_FALSE(reply.XreadFrame(reply.buffer, size));
    EXPECT_EQ(reply.buffer, own) << "a refused frame leaves the message its buffer";
    EXPECT_TRUE(reply.bufferOwned);
    EXPECT_EQ(reply.bufferSize, size);
    // The payload's field pointers survive the refusal too; the size still points to offset 25,
    // right behind the CPU fields.
    EXPECT_EQ(info->size, own + 25);
    EXPECT_EQ(log.count("XBrivantaMessage->XvalidateFrame: Invalid CRC value"), 1);

    // The length given never reaches beyond the buffer.
    own[30] ^= 1;
    EXPECT_TRUE(reply.XreadFrame(reply.buffer, size + 1000));
}

// ---------------------------------------------------------------- every reader over mutated frames

namespace
{
// Valid frames of every kind, the seeds of the mutations.
std::vector<Bytes> seedFrames()
{
    std::vector<Bytes> seeds;
    seeds.push_back(encodeFrame(tcpHeader(), cpuPayload(0x8027, 0, 0)));
    seeds.push_back(encodeFrame(tcpHeader(), cpuPayload(0x800E, 0, 0, randomBytes(1024, 1))));
    seeds.push_back(encodeFrame(tcpHeader(), cpuPayload(0x804F, 0, 0, randomBytes(1024, 2))));
    Bytes slots;
    // Ten complete CPU payloads of 71 bytes each, with presets 60 to 69, follow one another in a
    // single frame.
    for (int k = 0; k < 10; ++k)
        slots = slots + cpuPayload(0x800F, 60 + k, 0, randomBytes(65, 3 + k));
    seeds.push_back(encodeFrame(tcpHeader(), slots));
    seeds.push_back(encodeFrame(tcpHeader(), cpuPayload(0x801D, 0, 2, randomBytes(276, 4))));
    seeds.push_back(encodeFrame(tcpHeader(3), cpuPayload(0x8202, 0, 0, text("a.png", 32) + be32(50) + randomBytes(50, 5)), true));
    seeds.push_back(encodeFrame(tcpHeader(0), randomBytes(18, 6)));
    // A 16-bit count, then that many 18-byte records: 14 bytes that identify the parameter and a
    // 4-byte value.
    Bytes records = be16(5);
    for (int k = 0; k < 5; ++k)
        records = records + randomBytes(18, 7 + k);
    seeds.push_back(encodeFrame(tcpHeader(2), records));
    return seeds;
}
} // namespace

// There are no expectations on results; the test fails through a crash or a sanitizer report. The
// unchanged seeds run first, then 4000 frames with one to four mutations each. The fixed generator
// seed repeats the same sequence, so a failing round can be reproduced.
TEST(BrivantaFrameReaders, EveryReaderSurvivesMutatedFrames)
{
    std::mt19937 generator(1234);
    const auto seeds = seedFrames();
    for (const auto& seed : seeds)
    {
        Bytes copy = seed;
        XreadBrivantaFrameEveryWay(copy.data(), (unsigned int) copy.size());
    }
    for (int round = 0; round < 4000; ++round)
    {
        Bytes f = seeds[(size_t) generator() % seeds.size()];
        const int mutations = 1 + (int) (generator() % 4);
        for (int k = 0; k < mutations; ++k)
        {
            switch (generator() % 4)
            {
                case 0: f[(size_t) generator() % f.size()] = (unsigned char) generator(); break;
                // May cut the frame to nothing. The loop then has to stop, because the next
                // mutation could take a remainder by a size of 0.
                case 1: f.resize((size_t) generator() % (f.size() + 1)); break;
                case 2: // a lying count, sequence or size word in the payload
                    if (f.size() > 26)
                    {
                        // Offsets 19 to 26, hence the guard for more than 26 bytes. They hold the
                        // command, preset and sequence of a CPU frame, the record count of a type
                        // 2 frame or the 32-bit length of an extended one.
                        const size_t at = 19 + (size_t) generator() % 8;
                        f[at] = (unsigned char) generator();
                    }
                    break;
                default:
                    if (f.size() > 3)
                    {
                        // Picks lengths from 0 to 39 above the frame's size, so both too short and
                        // too long claims occur.
                        const auto l = (unsigned) generator() % (f.size() + 40);
                        f[1] = (unsigned char) (l >> 8);
                        f[2] = (unsigned char) l;
                    }
                    break;
            }
            if (f.empty())
                break;
        }
        // A changed byte alone already fails the checksum and would rarely get past it. Half of
        // the rounds are therefore repaired so that the mutated content reaches the code behind
        // that check. The frame may be empty here.
        if (generator() % 2 == 0)
            XrepairBrivantaFrame(f.data(), f.size());
        // An exact-size heap copy, so that the sanitizer sees any read past the end.
        std::unique_ptr<unsigned char[]> exact(new unsigned char[f.size()]);
        if (!f.empty())
            std::memcpy(exact.get(), f.data(), f.size());
        XreadBrivantaFrameEveryWay(f.empty() ? nullptr : exact.get(), (unsigned int) f.size());
    }
}

// The verdict has three grades: names when the reply identifies the request, couldBe when it is
// compatible but does not prove it, as with an error that carries no payload, and fitsNot when it
// must belong to something else.
TEST(BrivantaFrameReaders, AReplyIsTakenByTheRequestItNames)
{
    // A read record and the same record as the device answers it: the write flag set or not.
    const Bytes record = text("Mixer", 8) + Bytes { 4, 0x01, 0x23, 2, 1, 7 };
    Bytes flagged = record;
    // The write flag is the top bit of byte 9, turning 0x01 into 0x81. A read accepts its record
    // with or without the flag, whereas one different byte elsewhere, 8 for 7 at offset 13, makes
    // it another parameter.
    flagged[9] |= 0x80;
    Bytes otherRecord = record;
    otherRecord[13] = 8;
    auto frame = [](unsigned char type, const Bytes& payload, unsigned char result = 0) {
        Header h = header(C_deviceMac, C_ownMac, type);
        h.result = result;
        return encodeFrame(h, payload);
    };
    const Bytes read = frame(0, record);
    const Bytes write = frame(0, flagged + be32(5));
    const Bytes multiRead = frame(2, be16(1) + record);
    const Bytes command = frame(1, cpuPayload(BRIVANTA_CPU_CMD_READ_RTC, 0, 0));
    using Fit = XRequestLine::XFit;
    struct Case
    {
        const char* name;
        // Held by reference, so the requests have to be named variables that outlive the table;
        // the replies are stored by value.
        const Bytes& request;
        Bytes reply;
        Fit fit;
    };
    // An empty DSP frame with result 0 acknowledges a write and nothing else, so it names the
    // write but fits neither reads nor commands. With an error code the same empty frame could
    // belong to a read, a write or a multi-read. A multi-read also compares the count: two records
    // do not fit a request for one, even if the first matches.
    const Case cases[] = {
        { "a read by its record with the value", read, frame(0, record + be32(9)), Fit::names },
        { "a read by its record with the write flag", read, frame(0, flagged + be32(9)), Fit::names },
        { "a read by another record", read, frame(0, otherRecord + be32(9)), Fit::fitsNot },
        { "a read by an error without payload", read, frame(0, {}, 7), Fit::couldBe },
        { "a read by a write's acknowledgement", read, frame(0, {}), Fit::fitsNot },
        { "a read by a CPU reply", read, frame(1, cpuPayload(0x8046, 0, 0)), Fit::fitsNot },
        { "a write by its acknowledgement", write, frame(0, {}), Fit::names },
        { "a write by an error without payload", write, frame(0, {}, 7), Fit::couldBe },
        { "a write by a read's reply", write, frame(0, record + be32(9)), Fit::fitsNot },
        { "a multi-read by its values", multiRead, frame(2, be16(1) + record + be32(9)), Fit::names },
        { "a multi-read by another parameter's values", multiRead, frame(2, be16(1) + otherRecord + be32(9)), Fit::fitsNot },
        { "a multi-read by values of another count", multiRead, frame(2, be16(2) + record + be32(9) + record + be32(9)), Fit::fitsNot },
        { "a multi-read by an error without payload", multiRead, frame(0, {}, 20), Fit::couldBe },
        { "a multi-read by a write's acknowledgement", multiRead, frame(0, {}), Fit::fitsNot },
        { "a command by its CPU reply", command, frame(1, cpuPayload(0x8046, 0, 0)), Fit::names },
        { "a command by another command's CPU reply", command, frame(1, cpuPayload(0x8027, 0, 0)), Fit::couldBe },
        { "a command by a DSP acknowledgement", command, frame(0, {}), Fit::fitsNot },
        { "a frame shorter than a header", read, Bytes(read.begin(), read.begin() + 19), Fit::fitsNot },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XBrivantaMessage::XanswersRequest(c.request.data(), c.request.size(), c.reply.data(), c.reply.size()),
                  c.fit);
    }
    // A request cut short names nothing.
    EXPECT_EQ(XBrivantaMessage::XanswersRequest(read.data(), 19, read.data(), read.size()), Fit::fitsNot);
}
