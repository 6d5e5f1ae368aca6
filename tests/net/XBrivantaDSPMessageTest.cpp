/*
 * Checks the DSP read and write messages byte for byte against frames built on their own by the
 * test helpers, in both directions: a message filled through its payload must produce the expected
 * frame, and a device's frame must come back as the same parameter and value. Type 0 frames carry
 * a single record, type 2 frames a count word and up to 70 records. A received frame enters a
 * message either through XreadFrame or by a copy into the message's own buffer, and the tests
 * check refusals on both paths.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <vector>
#include "net/DormekBrivantaProtocol.h"
#include "ids/XDSPDormekParameterID.h"
#include "tests/net/XBrivantaTestSupport.h"
#include "tests/support/XTestLogCapture.h"

using namespace brivanta_test;

namespace
{
// The arguments stand in the order of the record's fields. The caller keeps ownership: the tests
// hand messages a raw pointer from get(), so the returned pointer has to outlive each load call.
std::unique_ptr<XDSPDormekParameterID> parameter(const juce::String& name, unsigned char type, unsigned short permID,
                                                 unsigned char channel, unsigned char aux, unsigned char id)
{
    auto p = std::make_unique<XDSPDormekParameterID>();
    p->XsetModuleDefinitionName(name);
    p->XsetDSPModType(type);
    p->XsetModulePermID(permID);
    p->XsetDSPChannelID(channel);
    p->XsetDSPAuxID(aux);
    p->XsetDSPParamID(id);
    return p;
}

// A record from the layout: name (8), type, permanent-ID word, channel, aux, parameter[, value].
Bytes record(const std::string& name, unsigned char type, unsigned permWord, unsigned char channel, unsigned char aux,
             unsigned char id)
{
    // Adds up to 14 bytes: 8 + 1 + 2 + 3. The permanent-ID word goes in as given, so a caller who
    // wants bit 15 set must pass it set; 0x1234 becomes 12 34.
    return text(name, 8) + Bytes { type } + be16(permWord) + Bytes { channel, aux, id };
}

// Joins all six fields into one string, so a single comparison covers them and a failure shows
// which field differs. The numbers are decimal: a permanent ID of 0x1234 reads 4660.
std::string describe(XDSPDormekParameterID& p)
{
    return p.XgetModuleDefinitionName().toStdString() + "/" + std::to_string(p.XgetDSPModType()) + "/"
           + std::to_string(p.XgetModulePermID()) + "/" + std::to_string(p.XgetDSPChannelID()) + "/"
           + std::to_string(p.XgetDSPAuxID()) + "/" + std::to_string(p.XgetDSPParamID());
}
} // namespace

TEST(BrivantaDSPMessage, SingleReadAndWriteRecordsAreTheWorkedExample)
{
    auto eq = parameter("EQ1", 5, 0x1234, 2, 0, 7);
    XBrivantaDSPReadMessage read;
    read.XinitializeMessage(nullptr, nullptr, 0);
    read.XgetPayload<XBrivantaDSPReadPayload>()->XloadDSPParameter(eq.get());
    complete(read);
    const Bytes readRecord = hex("45 51 31 00 00 00 00 00 05 12 34 02 00 07");
    // Ties the record helper to the hand-written bytes, since the later tests build their expected
    // frames with it.
    EXPECT_EQ(record("EQ1", 5, 0x1234, 2, 0, 7), readRecord);
    EXPECT_EQ(frameOf(read), encodeFrame(header(C_ownMac, C_deviceMac, 0), readRecord));
    // 14 record bytes plus 20 bytes of framing: 19 in front of the payload and one end byte.
    EXPECT_EQ(read.bufferSize, 34u);

    XBrivantaDSPWriteMessage write;
    write.XinitializeMessage(nullptr, nullptr, 0);
    auto* payload = write.XgetPayload<XBrivantaDSPWritePayload>();
    payload->XloadDSPParameter(eq.get());
    // The loaded parameter supplies the first 14 bytes of the record; the value behind them is
    // written separately, straight into the message buffer that the payload points into.
    XBrivantaMessage::XwriteUInt32(payload->value, (juce::uint32) -1);
    complete(write);
    // The write record sets bit 15 of the permanent-ID word, so 0x1234 goes out as 92 34. The
    // value -1 is sent as its two's complement, FF FF FF FF.
    const Bytes writeRecord = hex("45 51 31 00 00 00 00 00 05 92 34 02 00 07 FF FF FF FF");
    EXPECT_EQ(frameOf(write), encodeFrame(header(C_ownMac, C_deviceMac, 0), writeRecord));

    // The device answers a read with the write record and the current value; bit 15 is dropped.
    Bytes answer = encodeFrame(header(C_deviceMac, C_ownMac, 0), writeRecord);
    XBrivantaDSPWriteMessage reply;
    ASSERT_TRUE(reply.XreadFrame(answer.data(), (unsigned int) answer.size()));
    XDSPDormekParameterID got;
    int value = 0;
    ASSERT_TRUE(reply.XreadDSPParameter(&got, &value));
    EXPECT_EQ(describe(got), "EQ1/5/4660/2/0/7");
    EXPECT_EQ(value, -1);
}

TEST(BrivantaDSPMessage, ModuleNameIsCutToEightBytesWithoutTerminator)
{
    auto p = parameter("PARAMEQ12", 1, 3, 0, 0, 1);
    XBrivantaDSPWriteMessage write;
    write.XinitializeMessage(nullptr, nullptr, 0);
    auto* payload = write.XgetPayload<XBrivantaDSPWritePayload>();
    payload->XloadDSPParameter(p.get());
    XBrivantaMessage::XwriteUInt32(payload->value, 1000);
    complete(write);
    // Compares nine bytes on purpose: the ninth is the type field right behind the name. A name
    // copied with its ninth character or a terminator would overwrite the 1 there.
    EXPECT_EQ(Bytes(payload->moduleName, payload->moduleName + 9), text("PARAMEQ1", 8) + Bytes { 1 });

    Bytes received = frameOf(write);
    XBrivantaDSPWriteMessage reader;
    ASSERT_TRUE(reader.XreadFrame(received.data(), (unsigned int) received.size()));
    XDSPDormekParameterID got;
    int value = 0;
    ASSERT_TRUE(reader.XreadDSPParameter(&got, &value));
    EXPECT_EQ(got.XgetModuleDefinitionName(), "PARAMEQ1");
    EXPECT_EQ(value, 1000);
}

TEST(BrivantaDSPMessage, SeventyOneValuesTakeTwoMultiReadRequests)
{
    std::vector<std::unique_ptr<XDSPDormekParameterID>> list;
    // The names repeat every ten entries, so the permanent ID (100 to 170) and the channel (0 to
    // 70) are what tell the records apart and expose a wrong index.
    for (int i = 0; i < 71; ++i)
        list.push_back(parameter("GAIN" + juce::String(i % 10), 2, (unsigned short) (100 + i), (unsigned char) i, 1, 3));

    std::vector<int> values;
    size_t next = 0;
    int requests = 0;
    while (next < list.size())
    {
        XBrivantaDSPMultiReadMessage request;
        request.XinitializeMessage(nullptr, nullptr, 0);
        XBrivantaDSPMultiWriteMessage reply;
        reply.XinitializeMessage(nullptr, nullptr, 0);
        unsigned short n = 0;
        Bytes expectedRecords, answerRecords;
        // Here next runs on across requests while n restarts as the record index within one
        // request: the first pass takes entries 0 to 69, the second only entry 70.
        for (; next < list.size() && n < 70; ++next, ++n)
        {
            ASSERT_TRUE(request.XloadDSPParameter(n, list[next].get()));
            const int i = (int) next;
            expectedRecords = expectedRecords + record("GAIN" + std::to_string(i % 10), 2, 100 + i, (unsigned char) i, 1, 3);
            answerRecords = answerRecords + record("GAIN" + std::to_string(i % 10), 2, 100 + i, (unsigned char) i, 1, 3)
                            + be32((uint32_t) (i * 1000 - 35000));
        }
        // Loading records leaves the count word alone, so it is written here once n is final. The
        // reply needs its count before the next step, which sizes its buffer to match the expected
        // answer.
        XBrivantaMessage::XwriteUInt16(request.XgetPayload<XBrivantaDSPMultiReadPayload>()->count, n);
        XBrivantaMessage::XwriteUInt16(reply.XgetPayload<XBrivantaDSPMultiWritePayload>()->count, n);
        reply.XregenerateMessageBufferFromMessageLength();
        complete(request);
        ++requests;

        // The length is the frame size less 2, hence 18 bytes besides the payload. 70 records give
        // 18 + 2 + 980 = 1000, the single record of the second request gives 34.
        EXPECT_EQ(XBrivantaMessage::XreadUInt16(request.lengthField), 18 + 2 + 14 * n);
        EXPECT_EQ(frameOf(request), encodeFrame(header(C_ownMac, C_deviceMac, 2), be16(n) + expectedRecords));
        if (n == 70)
            EXPECT_EQ(XBrivantaMessage::XreadUInt16(request.lengthField), 1000);

        // The device's answer goes into the reply's buffer of exactly the expected size.
        const Bytes answer = encodeFrame(header(C_deviceMac, C_ownMac, 2), be16(n) + answerRecords);
        // Has to stop the test on a mismatch, because the copy below writes answer.size() bytes
        // into this buffer. For 70 records that is 20 + 2 + 70 * 18 = 1282.
        ASSERT_EQ(reply.bufferSize, answer.size());
        if (n == 70)
            EXPECT_EQ(answer.size(), 1282u) << "L = 1280";
        std::memcpy(reply.buffer, answer.data(), answer.size());
        ASSERT_TRUE(reply.XvalidateMessageCRC());
        const unsigned short count = reply.XreadRecordCount();
        ASSERT_EQ(count, n);
        for (unsigned short k = 0; k < count; ++k)
        {
            XDSPDormekParameterID got;
            int value = 0;
            ASSERT_TRUE(reply.XreadDSPParameter(k, &got, &value));
            // The size of values is the overall index, because the value is appended only after
            // this line; k alone would start again at 0 in the second reply.
            EXPECT_EQ(describe(got), describe(*list[values.size()]));
            values.push_back(value);
        }
    }
    EXPECT_EQ(requests, 2);
    ASSERT_EQ(values.size(), 71u);
    EXPECT_EQ(values.front(), -35000);
    EXPECT_EQ(values.back(), 35000);
}

// Valid record indexes are 0 to 69. A refused load must leave the whole buffer as it was, and a
// refused read must leave both the parameter and the value as they were.
TEST(BrivantaDSPMessage, IndexSeventyChangesNothing)
{
    auto p = parameter("EQ1", 5, 0x1234, 2, 0, 7);
    XBrivantaDSPMultiReadMessage request;
    request.XinitializeMessage(nullptr, nullptr, 0);
    const Bytes before = bufferOf(request, request.bufferSize);
    EXPECT_FALSE(request.XloadDSPParameter(70, p.get()));
    EXPECT_FALSE(request.XloadDSPParameter(0, nullptr));
    EXPECT_EQ(bufferOf(request, request.bufferSize), before);
    EXPECT_TRUE(request.XloadDSPParameter(69, p.get()));
    EXPECT_EQ(XBrivantaMessage::XreadUInt16(request.XgetPayload<XBrivantaDSPMultiReadPayload>()->count), 0)
        << "the count is the caller's";

    XBrivantaDSPMultiWriteMessage reply;
    reply.XinitializeMessage(nullptr, nullptr, 0);
    XDSPDormekParameterID untouched;
    untouched.XsetModuleDefinitionName("KEEP");
    int value = 5;
    EXPECT_FALSE(reply.XreadDSPParameter(70, &untouched, &value));
    EXPECT_EQ(untouched.XgetModuleDefinitionName(), "KEEP");
    EXPECT_EQ(value, 5);
}

TEST(BrivantaDSPMessage, ValuesReportedByADeviceAreRead)
{
    // One value: a type-0 frame with a write record (bit 15 clear, as devices send it).
    Bytes single = encodeFrame(header(C_deviceMac, Bytes(6, 0xFF), 0), record("VOL", 9, 0x0042, 1, 0, 2) + be32(12345));
    XBrivantaDSPWriteMessage one;
    ASSERT_TRUE(one.XreadFrame(single.data(), (unsigned int) single.size()));
    XDSPDormekParameterID got;
    int value = 0;
    ASSERT_TRUE(one.XreadDSPParameter(&got, &value));
    EXPECT_EQ(describe(got), "VOL/9/66/1/0/2");
    EXPECT_EQ(value, 12345);
    // The second argument is the frame's length field, 36, not its size of 38 bytes.
    EXPECT_EQ(XBrivantaMessage::XgetDeviceID(single.data(), 36), 0x02000000002Aull);

    // Several: a type-2 frame with a count and write records.
    Bytes records = be16(3);
    // Permanent ID, channel and value all change with k, so a record read from the wrong offset
    // cannot match. The values are 0, -1 and -2, which also covers the sign.
    for (int k = 0; k < 3; ++k)
        records = records + record("MTR", 1, (unsigned) (10 + k), (unsigned char) k, 0, 0) + be32((uint32_t) (-k));
    Bytes several = encodeFrame(header(C_deviceMac, Bytes(6, 0xFF), 2), records);
    XBrivantaDSPMultiWriteMessage multi;
    ASSERT_TRUE(multi.XreadFrame(several.data(), (unsigned int) several.size()));
    ASSERT_EQ(multi.XreadRecordCount(), 3);
    for (unsigned short k = 0; k < 3; ++k)
    {
        ASSERT_TRUE(multi.XreadDSPParameter(k, &got, &value));
        EXPECT_EQ(describe(got), "MTR/1/" + std::to_string(10 + k) + "/" + std::to_string(k) + "/0/0");
        EXPECT_EQ(value, -k);
    }
    // Index 3 is below the limit of 70 but would need 2 + 4 * 18 = 74 payload bytes, and the frame
    // has 56.
    EXPECT_FALSE(multi.XreadDSPParameter(3, &got, &value)) << "no fourth record in the frame";
}

TEST(BrivantaDSPMessage, CountsAndRecordsBeyondTheFrameAreRefused)
{
    XTestLogCapture log;
    // Writes the count independently of the records present, so the two can disagree. The payload
    // is 2 + 18 * present bytes: 56 for 3 records, 1280 for 71.
    auto records = [](unsigned count, int present) {
        Bytes r = be16(count);
        for (int k = 0; k < present; ++k)
            r = r + record("MTR", 1, 1, 0, 0, 0) + be32(0);
        return r;
    };
    struct Case
    {
        const char* name;
        Bytes payload;
        const char* line;
    };
    // In the second case count and size agree, as 2 + 71 * 18 is 1280, so only the limit of 70 can
    // refuse it. In the third the payload is too short for the count word, which is reported as 0.
    const Case cases[] = {
        { "count above the records", records(5, 3), "Count 5 does not match the 56 bytes of the payload" },
        { "count above 70", records(71, 71), "Count 71 does not match the 1280 bytes of the payload" },
        { "no count", Bytes { 0 }, "Count 0 does not match the 1 bytes of the payload" },
    };
    for (const auto& c : cases)
    {
        Bytes frame = encodeFrame(header(C_deviceMac, C_ownMac, 2), c.payload);
        XBrivantaDSPMultiWriteMessage m;
        EXPECT_FALSE(m.XreadFrame(frame.data(), (unsigned int) frame.size())) << c.name;
        EXPECT_EQ(log.count(c.line), 1) << c.name;
    }

    // The same lying count in a reply that the transport wrote into the message's own buffer.
    XBrivantaDSPMultiWriteMessage reply;
    reply.XinitializeMessage(nullptr, nullptr, 0);
    const Bytes lying = encodeFrame(header(C_deviceMac, C_ownMac, 2), records(5, 3));
    // This path does not go through XreadFrame, so the read methods must check the sizes
    // themselves. The initialised buffer has to hold the 76 bytes copied here.
    std::memcpy(reply.buffer, lying.data(), lying.size());
    EXPECT_EQ(reply.XreadRecordCount(), 0);
    XDSPDormekParameterID got;
    int value = 0;
    // A single record is checked against the payload length, not the count word: record 2 ends
    // exactly at byte 56 and is readable although the count was refused, while record 3 lies
    // beyond.
    EXPECT_TRUE(reply.XreadDSPParameter(2, &got, &value));
    EXPECT_FALSE(reply.XreadDSPParameter(3, &got, &value));
    EXPECT_EQ(log.count("XBrivantaDSPMultiWriteMessage->XreadDSPParameter: Record beyond the 56 bytes of the payload"), 1);

    // A single write frame that carries only a read record.
    Bytes shortWrite = encodeFrame(header(C_deviceMac, C_ownMac, 0), record("VOL", 9, 1, 0, 0, 0));
    XBrivantaDSPWriteMessage single;
    EXPECT_FALSE(single.XreadFrame(shortWrite.data(), (unsigned int) shortWrite.size()));
    XBrivantaDSPWriteMessage ownBuffer;
    ownBuffer.XinitializeMessage(nullptr, nullptr, 0);
    std::memcpy(ownBuffer.buffer, shortWrite.data(), shortWrite.size());
    EXPECT_FALSE(ownBuffer.XreadDSPParameter(&got, &value));
    EXPECT_EQ(log.count("XBrivantaDSPWriteMessage->XreadDSPParameter: Record beyond the 14 bytes of the payload"), 1);

    // A count above 70 written by a sender never becomes a frame.
    XBrivantaDSPMultiReadMessage request;
    request.XinitializeMessage(nullptr, nullptr, 0);
    // 5000 records would need a length of 18 + 2 + 70000 = 70020, more than the 16-bit length
    // field can hold. The update leaves the length at 0 and logs the refusal instead of writing a
    // wrapped number.
    XBrivantaMessage::XwriteUInt16(request.XgetPayload<XBrivantaDSPMultiReadPayload>()->count, 5000);
    request.XupdateMessageLengthAndCRC();
    EXPECT_EQ(XBrivantaMessage::XreadUInt16(request.lengthField), 0);
    EXPECT_EQ(log.count("XBrivantaMessage->XupdateMessageLengthAndCRC: Message length larger than buffer"), 1);
}
