// The framing of generic-protocol frames over the bytes of successive reads: start and stop
// sequences, stop sequences only, one read per frame, frames split across reads, and the full
// buffer that holds no frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/XGenericFrameReader.h"
#include "ids/XGenericProtocolDescription.h"

namespace
{
std::string bytes(const juce::String& hex)
{
    juce::MemoryBlock block;
    block.loadFromHexString(hex);
    return block.isEmpty() ? std::string() : std::string(static_cast<const char*>(block.getData()), block.getSize());
}

std::string hex(const unsigned char* data, int length)
{
    return juce::String::toHexString(data, length).toStdString();
}

struct FramingCase
{
    const char* name;
    int frameType;
    const char* start;
    const char* stop;
    std::vector<const char*> reads; // hexadecimal bytes of each read
    const char* frames;             // every frame taken after each read, "|" after each; "!" an overflow
    const char* held;               // bytes held at the end
};

void PrintTo(const FramingCase& c, std::ostream* os)
{
    *os << c.name;
}

class XGenericFraming : public ::testing::TestWithParam<FramingCase>
{
};
} // namespace

TEST_P(XGenericFraming, CutsFramesFromSuccessiveReads)
{
    const auto& c = GetParam();
    const auto start = bytes(c.start), stop = bytes(c.stop);
    XGenericFrameReader reader;
    reader.XsetFraming(c.frameType, start.data(), (unsigned int) start.size(), stop.data(), (unsigned int) stop.size());

    std::string frames;
    unsigned char frame[XGenericFrameReader::C_bufferSize];
    for (const char* read : c.reads)
    {
        const auto data = bytes(read);
        size_t offset = 0;
        do
        {
            offset += reader.XaddRead(data.data() + offset, (unsigned int) (data.size() - offset));
            for (int length; (length = reader.XtakeNextFrame(frame)) != 0;)
                frames += length < 0 ? std::string("!") : hex(frame, length) + "|";
        } while (offset < data.size());
    }
    EXPECT_EQ(frames, c.frames);
    unsigned int room = 0;
    const auto* free = reader.XgetFreeSpace(room);
    EXPECT_EQ(hex(free - reader.XgetHeldBytes(), (int) reader.XgetHeldBytes()), c.held);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, XGenericFraming,
    ::testing::Values(
        FramingCase { "StopPairEndsEachFrame", 2, "", "0d0a", { "410d0a420d0a" }, "41 0d 0a|42 0d 0a|", "" },
        FramingCase { "StopPairStaysWhole", 2, "", "0d0a", { "41420d0a" }, "41 42 0d 0a|", "" },
        FramingCase { "StopPairSplitAcrossReads", 2, "", "0d0a", { "410d", "0a42" }, "41 0d 0a|", "42" },
        FramingCase { "BytesBeforeStartAreDropped", 1, "02", "03", { "55024103024203" }, "02 41 03|02 42 03|", "" },
        FramingCase { "RestStaysForTheNextFrame", 1, "02", "03", { "4102313203" "0233" }, "02 31 32 03|", "02 33" },
        FramingCase { "SameStartAndStopByte", 1, "7e", "7e", { "7e01027e" }, "7e 01 02 7e|", "" },
        FramingCase { "FrameSplitAcrossReadsIsKept", 1, "02", "03", { "0241", "", "4203" }, "02 41 42 03|", "" },
        FramingCase { "StartSequenceSplitAcrossReads", 1, "aabb", "03", { "11aa", "bb4103" }, "aa bb 41 03|", "" },
        FramingCase { "NoStartKeepsNothingButAPossibleStart", 1, "aabb", "03", { "010203aa" }, "", "aa" },
        FramingCase { "OneReadIsOneFrame", 4, "", "", { "616263", "6465" }, "61 62 63|64 65|", "" },
        FramingCase { "OtherFrameTypeReadsNothing", 3, "02", "03", { "024103" }, "", "" },
        FramingCase { "StartStopWithoutStopBytesReadsNothing", 1, "02", "", { "024103" }, "", "" }),
    [](const ::testing::TestParamInfo<FramingCase>& info) { return std::string(info.param.name); });

TEST(XGenericFrameReader, FullBufferWithoutAFrameIsDiscardedAndReadingGoesOn)
{
    XGenericFrameReader reader;
    reader.XsetFraming(2, nullptr, 0, "\n", 1);
    unsigned char frame[XGenericFrameReader::C_bufferSize];

    const std::string exact(1023, 'x');
    EXPECT_EQ(reader.XaddRead((exact + "\n").data(), 1024), 1024u);
    EXPECT_EQ(reader.XtakeNextFrame(frame), 1024); // the longest frame fits

    const std::string noStop(1500, 'y');
    EXPECT_EQ(reader.XaddRead(noStop.data(), (unsigned int) noStop.size()), 1024u);
    EXPECT_EQ(reader.XtakeNextFrame(frame), -1);
    EXPECT_EQ(reader.XgetHeldBytes(), 0u);
    // The rest of the overlong frame, up to its stop byte, goes with it.
    EXPECT_EQ(reader.XaddRead(noStop.data(), 476), 476u);
    EXPECT_EQ(reader.XtakeNextFrame(frame), 0);
    EXPECT_EQ(reader.XaddRead("yy\nok\n", 6), 6u);
    EXPECT_EQ(reader.XtakeNextFrame(frame), 3);
    EXPECT_EQ(std::string((const char*) frame, 3), "ok\n");
    EXPECT_EQ(reader.XgetOverflowText("XUDPGenericServer"),
              "XUDPGenericServer::xreadNextStopFramingMessage: Error Processing message. Buffer too small to hold "
              "message. Skipped!");

    reader.XsetFraming(1, "<", 1, ">", 1);
    const std::string open = "<" + std::string(1100, 'z');
    reader.XaddRead(open.data(), (unsigned int) open.size());
    EXPECT_EQ(reader.XtakeNextFrame(frame), -1);
}

TEST(XGenericFrameReader, FramingComesFromTheProtocolDescription)
{
    XGenericProtocolDescription description;
    EXPECT_EQ(description.frameType, 4);
    description.frameType = 1;
    description.startBytes.append("\x02", 1);
    description.stopBytes.append("\x0d\x0a", 2);
    XGenericFrameReader reader;
    reader.XsetFraming(&description);
    EXPECT_TRUE(reader.XreadsFrames());
    unsigned char frame[XGenericFrameReader::C_bufferSize];
    reader.XaddRead("\x02""A\x0d\x0a", 4);
    EXPECT_EQ(reader.XtakeNextFrame(frame), 4);
    reader.XsetFraming(nullptr);
    EXPECT_FALSE(reader.XreadsFrames());
}
