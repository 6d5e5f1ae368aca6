#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "core/XUtility.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
const char* const ctlWarning = "Detected writing numeric data to CTL and D_B target. Warning this can cause error !!!!";

std::string asText(const unsigned char* p, unsigned int n)
{
    return p == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(p), n);
}

struct Segment
{
    std::string target, data;
    bool dataIsNull;
};

// Reads every segment from position 0; the position where reading stopped is returned too.
std::vector<Segment> readAll(std::vector<unsigned char>& buffer, unsigned int& position)
{
    std::vector<Segment> segments;
    position = 0;
    unsigned char* target;
    unsigned char* data;
    unsigned int targetLength, dataLength;
    while (XUtility::XobtainNextTargetDataPairFromBuffer(buffer.data(), (unsigned int) buffer.size(), position,
                                                         target, targetLength, data, dataLength))
        segments.push_back({ asText(target, targetLength), asText(data, dataLength), data == nullptr });
    return segments;
}

std::vector<unsigned char> bytes(const std::string& s) { return std::vector<unsigned char>(s.begin(), s.end()); }
} // namespace

TEST(XUtilityCodec, AppendedSegmentsJoinWithSemicolonAndEndWithOneCR)
{
    std::vector<unsigned char> area(1024, 0xEE);
    unsigned int position = 0;
    const juce::String gain("/DSP/Gain1/5/12/0/0/3");
    ASSERT_TRUE(XUtility::XaddNextTargetNumericDataToBuffer(area.data(), (unsigned int) area.size(), position, gain, -20));
    EXPECT_EQ(position, (unsigned int) gain.length() + 5);
    EXPECT_EQ(asText(area.data(), position), "/DSP/Gain1/5/12/0/0/3:-20\r");

    ASSERT_TRUE(XUtility::XaddNextTargetNumericDataToBuffer(area.data(), (unsigned int) area.size(), position,
                                                            "/DSP/Mute1/5/13/0/0/1", std::numeric_limits<int>::min()));
    EXPECT_EQ(asText(area.data(), position), "/DSP/Gain1/5/12/0/0/3:-20;/DSP/Mute1/5/13/0/0/1:-2147483648\r");
    EXPECT_EQ(area[position], 0xEE) << "nothing written behind the list";

    std::vector<unsigned char> list(area.begin(), area.begin() + position);
    unsigned int end;
    const auto segments = readAll(list, end);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].target, "/DSP/Gain1/5/12/0/0/3");
    EXPECT_EQ(segments[0].data, "-20");
    EXPECT_EQ(segments[1].data, "-2147483648");
    EXPECT_EQ(end, position - 1) << "reading stops on the final CR";
}

TEST(XUtilityCodec, AppendHonoursTheCapacityToTheLastByte)
{
    const std::string target = "/DSP/Level/1/2";
    const std::string value = "123";
    const unsigned int exact = 10 + (unsigned int) (target.size() + value.size() + 2);
    std::vector<unsigned char> area(exact + 8, 0xEE);
    auto t = bytes(target), v = bytes(value);

    // One byte short: nothing written, position unchanged.
    unsigned int position = 10;
    area[9] = 0x0D;
    EXPECT_FALSE(XUtility::XaddNextNumericSegmentToBuffer(area.data(), exact - 1, position, t.data(), (unsigned int) t.size(),
                                                          v.data(), (unsigned int) v.size()));
    EXPECT_EQ(position, 10u);
    EXPECT_EQ(area[9], 0x0D);
    EXPECT_EQ(area[10], 0xEE);

    // Ending exactly at the capacity fits.
    EXPECT_TRUE(XUtility::XaddNextNumericSegmentToBuffer(area.data(), exact, position, t.data(), (unsigned int) t.size(),
                                                         v.data(), (unsigned int) v.size()));
    EXPECT_EQ(position, exact);
    EXPECT_EQ(area[9], ';');
    EXPECT_EQ(area[exact - 1], 0x0D);
    EXPECT_EQ(area[exact], 0xEE);

    // The value form keeps to the capacity its caller gives, small as it may be.
    std::vector<unsigned char> small(16, 0xEE);
    position = 0;
    EXPECT_FALSE(XUtility::XaddNextTargetNumericDataToBuffer(small.data(), 8, position, "/Dev/CurrentPreset", 3));
    EXPECT_EQ(position, 0u);
    EXPECT_EQ(small[0], 0xEE);
    EXPECT_FALSE(XUtility::XaddNextTargetNumericDataToBuffer(nullptr, 1024, position, "/Dev/Mute", 1));

    // A position near the top of the 32-bit range does not wrap past the check.
    position = 0xFFFFFFF0u;
    EXPECT_FALSE(XUtility::XaddNextNumericSegmentToBuffer(area.data(), 0xFFFFFFFFu, position, t.data(),
                                                          (unsigned int) t.size(), v.data(), (unsigned int) v.size()));
    EXPECT_EQ(position, 0xFFFFFFF0u);
}

TEST(XUtilityCodec, NumericDataForATextTargetWarnsOncePerSegmentAndIsWritten)
{
    XTestLogCapture log;
    std::vector<unsigned char> area(256);
    unsigned int position = 0;
    EXPECT_TRUE(XUtility::XaddNextTargetNumericDataToBuffer(area.data(), 256, position, "/CTL/Logic1/3", 1));
    EXPECT_TRUE(XUtility::XaddNextTargetNumericDataToBuffer(area.data(), 256, position, "/D_B/Text/2", 2));
    EXPECT_TRUE(XUtility::XaddNextTargetNumericDataToBuffer(area.data(), 256, position, "/CT", 3));
    EXPECT_TRUE(XUtility::XaddNextTargetNumericDataToBuffer(area.data(), 256, position, "/CTX/Logic", 4));
    EXPECT_EQ(asText(area.data(), position), "/CTL/Logic1/3:1;/D_B/Text/2:2;/CT:3;/CTX/Logic:4\r");
    EXPECT_EQ(log.count(ctlWarning), 2);
}

TEST(XUtilityCodec, ReaderCasesFromBuffers)
{
    struct Case
    {
        const char* name;
        std::string buffer;
        std::vector<Segment> expected;
        unsigned int stopPosition;
    };
    const std::string z(1, '\0');
    const std::vector<Case> cases = {
        { "empty numeric value", "/DSP/A/1:\r", { { "/DSP/A/1", "", true } }, 9 },
        { "two numeric segments", "/DSP/A/1:5;/DSP/B/2:-7\r", { { "/DSP/A/1", "5", false }, { "/DSP/B/2", "-7", false } }, 22 },
        { "text with ; and CR up to its zero", "/CTL/T/1:a;b\rc" + z + ";/DSP/A:1\r",
          { { "/CTL/T/1", "a;b\rc", false }, { "/DSP/A", "1", false } }, 24 },
        { "empty text", "/D_B/X:" + z + "\r", { { "/D_B/X", "", true } }, 8 },
        { "last text without zero stops before the last byte", "/CTL/T:abcd", { { "/CTL/T", "abc", false } }, 11 },
        { "short target is numeric", "/CT:a\r", { { "/CT", "a", false } }, 5 },
        { "first byte not a slash", "DSP/A:1\r", {}, 0 },
        { "target without colon before ;", "/DSP/A;/DSP/B:1\r", {}, 0 },
        { "target without colon before CR", "/DSP/A\r", {}, 0 },
        { "target reaching the end", "/DSP/A", {}, 0 },
        { "nothing after the colon", "/DSP/A:", {}, 0 },
        { "numeric value without terminator", "/DSP/A:12", {}, 0 },
        { "lone slash", "/", {}, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto buffer = bytes(c.buffer);
        unsigned int position;
        const auto segments = readAll(buffer, position);
        ASSERT_EQ(segments.size(), c.expected.size());
        for (size_t i = 0; i < segments.size(); ++i)
        {
            EXPECT_EQ(segments[i].target, c.expected[i].target);
            EXPECT_EQ(segments[i].data, c.expected[i].data);
            EXPECT_EQ(segments[i].dataIsNull, c.expected[i].dataIsNull);
        }
        EXPECT_EQ(position, c.stopPosition);
    }

    unsigned char* target = reinterpret_cast<unsigned char*>(1);
    unsigned char* data = target;
    unsigned int targetLength = 9, dataLength = 9, position = 0;
    EXPECT_FALSE(XUtility::XobtainNextTargetDataPairFromBuffer(nullptr, 10, position, target, targetLength, data, dataLength));
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(targetLength + dataLength, 0u);
}

TEST(XUtilityCodec, ManyValuesRoundTripThroughAFullArea)
{
    // A preset-sized list: write until the area is full, read everything back in order.
    std::vector<unsigned char> area(4096);
    unsigned int position = 0;
    std::vector<std::pair<std::string, int>> written;
    juce::Random random(7);
    for (int i = 0;; ++i)
    {
        const juce::String target = "/DSP/Module" + juce::String(i % 13) + "/" + juce::String(i) + "/0/0/" + juce::String(i % 7);
        const int value = random.nextInt();
        if (!XUtility::XaddNextTargetNumericDataToBuffer(area.data(), (unsigned int) area.size(), position, target, value))
            break;
        written.push_back({ target.toStdString(), value });
    }
    ASSERT_GT(written.size(), 50u);
    ASSERT_LE(position, area.size());
    area.resize(position);
    unsigned int end;
    const auto segments = readAll(area, end);
    ASSERT_EQ(segments.size(), written.size());
    for (size_t i = 0; i < segments.size(); ++i)
    {
        EXPECT_EQ(segments[i].target, written[i].first);
        EXPECT_EQ(segments[i].data, std::to_string(written[i].second));
    }
}
