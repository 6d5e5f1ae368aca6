#include <gtest/gtest.h>
#include <cmath>
#include "model/ctl/XCTLConvertorBlocks.h"
#include "tests/model/ctl/XCTLTestSupport.h"

namespace
{
constexpr int C_in = XCTLBlockTest::C_firstInput;
constexpr int C_out = XCTLBlockTest::C_firstOutput;

/** Sends parameter = text for the whole block. */
void xsetting(XCTLModuleComponent& block, unsigned char parameter, const juce::String& text)
{
    juce::String value(text);
    block.XupdateModuleParamFromNetwork(255, 0, parameter, value);
}

juce::String xhex(const juce::var& value)
{
    const juce::MemoryBlock* bytes = value.getBinaryData();
    return bytes != nullptr ? juce::String::toHexString(bytes->getData(), (int) bytes->getSize(), 0) : "<none>";
}
} // namespace

class XCTLConvertorBlocksTest : public XCTLBlockTest
{
protected:
    XCTLTableDriver table;
};

TEST_F(XCTLConvertorBlocksTest, LogicToNumberConvertsOnChangeOrAfterAnUpdate)
{
    auto lton = xplaced(table, 800501, 1);
    ASSERT_NE(dynamic_cast<XCTLLTON___CComponent*>(lton.get()), nullptr);
    xsetting(*lton, 2, "10");
    xsetting(*lton, 3, "-10");
    table.set(C_in, true);
    EXPECT_EQ(table.pass(1000), juce::StringArray({ "/CTL/LTON___C/12/9/0/0/0=1", "/CTL/LTON___C/12/9/0/0/1=10" }));
    table.hold(C_in, false);
    EXPECT_TRUE(table.pass(1001).isEmpty()); // valid, unchanged, nothing pending
    table.set(C_in, false);
    table.pass(1002);
    EXPECT_EQ((double) table.value(C_out), -10.0);
    xsetting(*lton, 3, "-4");
    table.hold(C_in, false);
    EXPECT_EQ(table.pass(1003), juce::StringArray({ "/CTL/LTON___C/12/9/0/0/1=-4" }));
}

TEST_F(XCTLConvertorBlocksTest, LogicToNumberSettingsReadATenDigitExponentWhole)
{
    auto lton = xplaced(table, 800501, 1);
    xsetting(*lton, 2, "5e-4294967297");
    table.set(C_in, true);
    table.pass(1000);
    EXPECT_EQ((double) table.value(C_out), 0.0);
}

TEST_F(XCTLConvertorBlocksTest, NumberToLogicComparesThousandths)
{
    struct XCase
    {
        double input;
        bool result;
    };
    const XCase cases[] = { { 1.0004, true }, { 1.001, true }, { 1.002, false }, { 1e300, false }, { NAN, false } };
    for (const auto& c : cases)
    {
        XCTLTableDriver local;
        auto ntol = xplaced(local, 800503, 1);
        xsetting(*ntol, 3, "1.0");
        local.set(C_in, c.input);
        local.pass(1000);
        EXPECT_EQ((bool) local.value(C_out), c.result) << c.input;
    }
    auto ntol = xplaced(table, 800503, 1);
    table.set(C_in, 2);
    EXPECT_EQ(table.pass(1000)[0], "/CTL/NTOL___C/12/9/0/0/0=2.000");
    // A constant beyond the 64-bit integers: every comparison is false.
    xsetting(*ntol, 2, "1");
    xsetting(*ntol, 3, "1e300");
    table.set(C_in, 5);
    table.pass(1001);
    EXPECT_FALSE((bool) table.value(C_out));
}

TEST_F(XCTLConvertorBlocksTest, NumberToBytesByDataType)
{
    struct XCase
    {
        int type;
        bool swap;
        double input;
        const char* hex;
    };
    const XCase cases[] = {
        { 1, false, 258, "0201" },    { 1, true, 258, "0102" },        { 1, false, -1, "ffff" },
        { 0, false, 300, "2c" },      { 2, false, 1.9, "01000000" },   { 2, false, -1.9, "ffffffff" },
        { 3, false, 1, "0000803f" },  { 4, true, 1, "3ff0000000000000" }, { 7, false, 1, "" },
        { 2, false, 3e9, "" },        { 1, false, NAN, "" },
    };
    for (const auto& c : cases)
    {
        XCTLTableDriver local;
        auto ntob = xplaced(local, 800504, 1);
        ASSERT_NE(dynamic_cast<XCTLNTOB___CComponent*>(ntob.get()), nullptr);
        xsetting(*ntob, 2, juce::String(c.type));
        xsetting(*ntob, 3, c.swap ? "1" : "0");
        local.set(C_in, c.input);
        const auto reports = local.pass(1000);
        EXPECT_EQ(xhex(local.value(C_out)), c.hex) << c.type << " " << c.input;
        EXPECT_EQ(reports[reports.size() - 1], "/CTL/NTOB___C/12/9/0/0/1=" + juce::String(c.hex));
    }
}

TEST_F(XCTLConvertorBlocksTest, NumberToTextBytesFormatsAndRefusesBadDecimalPoints)
{
    struct XCase
    {
        int points, width;
        bool left;
        double input;
        const char* text;
    };
    const XCase cases[] = {
        { 2, 0, false, 3.14159, "3.14" }, { 2, 6, false, 3.14159, "  3.14" }, { 2, 6, true, 3.14159, "3.14  " },
        { 1, 2, false, 1234.5, "1234.5" },
    };
    for (const auto& c : cases)
    {
        XCTLTableDriver local;
        auto ntobs = xplaced(local, 800505, 1);
        xsetting(*ntobs, 2, juce::String(c.points));
        xsetting(*ntobs, 3, juce::String(c.width));
        xsetting(*ntobs, 4, c.left ? "1" : "0");
        local.set(C_in, c.input);
        local.pass(1000);
        const juce::MemoryBlock* bytes = local.value(C_out).getBinaryData();
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(bytes->toString(), c.text);
    }
    auto ntobs = xplaced(table, 800505, 1);
    xsetting(*ntobs, 2, "2");
    table.pass(1000);
    xsetting(*ntobs, 2, "-3");
    xsetting(*ntobs, 3, "-2147483648");
    EXPECT_FALSE(ntobs->XisUpdatePending());
    table.set(C_in, 3.14159);
    EXPECT_EQ(table.pass(1001)[1], "/CTL/NTOBS__C/12/9/0/0/1=332e3134");
}

TEST_F(XCTLConvertorBlocksTest, PerChannelValuesForChannel255OrBeyondAreIgnored)
{
    auto ntob = xplaced(table, 800504, 2);
    table.pass(1000);
    for (unsigned char channel : { 2, 255 })
        for (unsigned char parameter : { 0, 1 })
        {
            juce::String text("5");
            ntob->XupdateModuleParamFromNetwork(channel, 0, parameter, text);
            EXPECT_FALSE(ntob->XisUpdatePending()) << (int) channel << "/" << (int) parameter;
        }
}
