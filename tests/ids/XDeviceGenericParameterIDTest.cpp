#include <gtest/gtest.h>
#include "ids/XDeviceGenericParameterID.h"
#include "tests/ids/XGenericTestSupport.h"
#include <limits>
#include "core/XUtility.h"

namespace
{
std::vector<int> xslot(const XGenericAttributeList& list, int index)
{
    return XbyteList(list.positionList[index], list.slotSizeList[index]);
}

/** Writes the key's DEV_ATTR elements inside a wrapper and reads them into a new key. */
void xroundTrip(const XTestAppFolder& folder, XDeviceGenericParameterID& key, XDeviceGenericParameterID& back,
                juce::String* written = nullptr)
{
    const juce::String text = XwriteToText(folder, [&](juce::FileOutputStream* s) { return key.XupdateDeviceParamXML(s); });
    if (written != nullptr)
        *written = text;
    auto element = XparseGeneric("<DEVICE>" + text + "</DEVICE>");
    ASSERT_NE(element, nullptr);
    back.XloadDeviceParamXMLAttribute(element.get());
}
} // namespace

TEST(XDeviceGenericParameterID, NewKeyIsEmptyAndWritesNothing)
{
    XTestAppFolder folder;
    XDeviceGenericParameterID key;
    EXPECT_EQ(key.deviceAttr.capacity, 128u);
    EXPECT_EQ(key.deviceAttr.usedLength, 0u);
    EXPECT_EQ(key.deviceAttr.count, 0);
    bool ok = false;
    EXPECT_EQ(XwriteToText(folder, [&](juce::FileOutputStream* s) { return key.XupdateDeviceParamXML(s); }, &ok), "");
    EXPECT_TRUE(ok);
}

TEST(XDeviceGenericParameterID, SlotsArePaddedAndWrittenInTheirExactForm)
{
    XTestAppFolder folder;
    XDeviceGenericParameterID key;
    key.XaddDeviceAttr((unsigned char) 171);
    EXPECT_EQ(key.deviceAttr.usedLength, 4u);
    EXPECT_EQ(xslot(key.deviceAttr, 0), (std::vector<int> { 0xAB, 0, 0, 0 }));
    const unsigned char five[] = { 1, 2, 3, 4, 5 };
    key.XaddDeviceAttr(five, 5);
    EXPECT_EQ(key.deviceAttr.slotSizeList[1], 8u);
    EXPECT_EQ(xslot(key.deviceAttr, 1), (std::vector<int> { 1, 2, 3, 4, 5, 0, 0, 0 }));
    EXPECT_EQ(key.deviceAttr.positionList[1], key.deviceAttr.buffer.get() + 4);
    EXPECT_EQ(key.deviceAttr.XgetValueText(0), "171");
    EXPECT_EQ(key.deviceAttr.XgetValueText(1), "01 02 03 04 05");

    const juce::String text = XwriteToText(folder, [&](juce::FileOutputStream* s) { return key.XupdateDeviceParamXML(s); });
    EXPECT_EQ(text, "\n<DEV_ATTR  T=\"2\" V=\"171\"> </DEV_ATTR>"
                    "\n<DEV_ATTR  T=\"1\" V=\"01 02 03 04 05\"> </DEV_ATTR>");
}

TEST(XDeviceGenericParameterID, BufferGrowsInStepsOf128AndPositionsFollow)
{
    XDeviceGenericParameterID text;
    text.XaddDeviceAttr(juce::String::repeatedString("x", 300));
    EXPECT_EQ(text.deviceAttr.capacity, 384u);
    EXPECT_EQ(text.deviceAttr.slotSizeList[0], 300u);

    XDeviceGenericParameterID numbers;
    for (unsigned int i = 0; i < 32; ++i)
        numbers.XaddDeviceAttr(i);
    EXPECT_EQ(numbers.deviceAttr.capacity, 128u);
    numbers.XaddDeviceAttr(32u);
    EXPECT_EQ(numbers.deviceAttr.capacity, 256u);
    for (int i = 0; i < 33; ++i)
    {
        EXPECT_EQ(numbers.deviceAttr.positionList[i], numbers.deviceAttr.buffer.get() + 4 * i);
        EXPECT_EQ(numbers.deviceAttr.XgetValueText(i), juce::String(i));
    }
}

TEST(XDeviceGenericParameterID, ReplacingBytesResizesTheSlotAndMovesLaterOnes)
{
    struct Case
    {
        unsigned int newLength;
        unsigned int slot;
        int move;
    } cases[] = { { 6, 8, 4 }, { 1, 4, 0 }, { 0, 0, -4 } };
    for (auto& c : cases)
    {
        XDeviceGenericParameterID key;
        const unsigned char three[] = { 9, 8, 7 };
        key.XaddDeviceAttr(three, 3);
        key.XaddDeviceAttr(0x11223344u);
        key.XaddDeviceAttr(juce::String("end"));
        const unsigned char* before = key.deviceAttr.positionList[1];
        const unsigned char six[] = { 1, 2, 3, 4, 5, 6 };
        key.XreplaceDeviceAttr(0, six, c.newLength);
        EXPECT_EQ(key.deviceAttr.slotSizeList[0], c.slot);
        EXPECT_EQ(key.deviceAttr.lengthList[0], c.newLength);
        EXPECT_EQ(key.deviceAttr.positionList[1], before + c.move);
        EXPECT_EQ(key.deviceAttr.usedLength, c.slot + 8u);
        EXPECT_EQ(key.deviceAttr.XgetValueText(1), "287454020");
        EXPECT_EQ(key.deviceAttr.XgetValueText(2), "end");
        EXPECT_EQ(key.deviceAttr.XgetValueText(0), XUtility::XformatHexStringData(six, c.newLength));
    }
}

TEST(XDeviceGenericParameterID, ReplaceWithTheOtherTypeLeavesTheKeyUnchanged)
{
    XDeviceGenericParameterID key;
    const unsigned char one[] = { 5 };
    key.XaddDeviceAttr(one, 1);
    key.XaddDeviceAttr(juce::String("abc"));
    key.XreplaceDeviceAttr(1, one, 1);
    key.XreplaceDeviceAttr(0, juce::String("zz"));
    key.XreplaceDeviceAttr(7, juce::String("zz"));
    EXPECT_EQ(key.deviceAttr.XgetValueText(0), "05");
    EXPECT_EQ(key.deviceAttr.XgetValueText(1), "abc");
    EXPECT_EQ(key.deviceAttr.usedLength, 8u);
}

TEST(XDeviceGenericParameterID, ReadingFollowsTheRulesOfEachType)
{
    auto element = XparseGeneric(
        "<D><DEV_ATTR T=\"1\" V=\"01  02 \"/><DEV_ATTR V=\"x\"/><DEV_ATTR T=\"20\" V=\"7\"/>"
        "<dev_attr T=\"11\" V=\"true\"/><DEV_ATTR T=\"11\" V=\"TRUE\"/><DEV_ATTR T=\"3\" V=\"70000\"/>"
        "<DEV_ATTR T=\"6\" V=\"-5\"/><DEV_ATTR T=\"12\" V=\"\"/><DEV_ATTR T=\"1\" V=\"0x1F zz\"/><OTHER T=\"2\"/></D>");
    ASSERT_NE(element, nullptr);
    XDeviceGenericParameterID key;
    key.XaddDeviceAttr(99); // replaced by the reading
    key.XloadDeviceParamXMLAttribute(element.get());
    const auto& list = key.deviceAttr;
    ASSERT_EQ(list.count, 9);
    EXPECT_EQ(XbyteList(list.positionList[0], list.lengthList[0]), (std::vector<int> { 1, 0, 2, 0 }));
    EXPECT_EQ(list.typeList[1], 0u);
    EXPECT_EQ(list.slotSizeList[1], 0u);
    EXPECT_EQ(list.typeList[2], 20u);
    EXPECT_EQ(list.lengthList[2], 0u);
    EXPECT_EQ(list.positionList[3][0], 0);
    EXPECT_EQ(list.positionList[4][0], 1);
    EXPECT_EQ(list.XgetValueText(5), "4464");
    EXPECT_EQ(list.XgetValueText(6), "-5");
    EXPECT_EQ(list.typeList[7], 12u);
    EXPECT_EQ(list.lengthList[7], 0u);
    EXPECT_EQ(XbyteList(list.positionList[8], list.lengthList[8]), (std::vector<int> { 0x1F, 0 }));
}

TEST(XDeviceGenericParameterID, EveryTypeSurvivesWritingAndReading)
{
    XTestAppFolder folder;
    XDeviceGenericParameterID key;
    const unsigned char bytes[] = { 0xDE, 0xAD, 0x00 };
    key.XaddDeviceAttr(bytes, 3);
    key.XaddDeviceAttr((unsigned char) 255);
    key.XaddDeviceAttr((unsigned short) 65535);
    key.XaddDeviceAttr(4294967295u);
    key.XaddDeviceAttr(18446744073709551615ULL); // above the signed range: reads back unchanged
    key.XaddDeviceAttr((signed char) -128);
    key.XaddDeviceAttr((short) -32768);
    key.XaddDeviceAttr(std::numeric_limits<int>::min());
    key.XaddDeviceAttr(std::numeric_limits<long long>::min());
    key.XaddDeviceAttr(0.1);
    key.XaddDeviceAttr(true);
    key.XaddDeviceAttr(juce::String::fromUTF8("a\"b<c>&d'e \xc3\xa9"));
    key.XaddDeviceAttr(2.5f);

    XDeviceGenericParameterID back;
    juce::String written;
    xroundTrip(folder, key, back, &written);
    EXPECT_TRUE(written.contains("V=\"a&quot;b&lt;c&gt;&amp;d&apos;e"));
    EXPECT_TRUE(written.contains("V=\"18446744073709551615\""));
    ASSERT_EQ(back.deviceAttr.count, key.deviceAttr.count);
    EXPECT_EQ(back.deviceAttr.usedLength, key.deviceAttr.usedLength);
    EXPECT_EQ(XbyteList(back.deviceAttr.buffer.get(), back.deviceAttr.usedLength),
              XbyteList(key.deviceAttr.buffer.get(), key.deviceAttr.usedLength));
    for (int i = 0; i < key.deviceAttr.count; ++i)
        EXPECT_EQ(back.deviceAttr.typeList[i], key.deviceAttr.typeList[i]) << i;
}

TEST(XDeviceGenericParameterID, FloatingPointIsWrittenWithSixSignificantDigits)
{
    struct Case
    {
        double value;
        const char* text;
    } cases[] = { { 0.1, "0.1" }, { 1234567.0, "1.23457e+06" }, { 0.0001, "0.0001" }, { 0.00001234, "1.234e-05" },
                  { 123456.0, "123456" }, { -2.5, "-2.5" }, { 3.14159265358979, "3.14159" } };
    XTestAppFolder folder;
    for (auto& c : cases)
    {
        XDeviceGenericParameterID key;
        key.XaddDeviceAttr(c.value);
        EXPECT_EQ(key.deviceAttr.XgetValueText(0), c.text);
        XDeviceGenericParameterID back;
        xroundTrip(folder, key, back);
        double read = 0;
        std::memcpy(&read, back.deviceAttr.positionList[0], 8);
        EXPECT_EQ(read, juce::String(c.text).getDoubleValue());
    }
}

TEST(XDeviceGenericParameterID, CopyIsExactWhateverTheCapacities)
{
    XDeviceGenericParameterID source;
    source.XaddDeviceAttr(juce::String::repeatedString("y", 200));
    source.XaddDeviceAttr(-7);
    XDeviceGenericParameterID target;
    target.XaddDeviceAttr(1.5);
    target.XcopyFromDeviceIDObject(&source);
    EXPECT_EQ(target.deviceAttr.capacity, source.deviceAttr.capacity);
    EXPECT_EQ(target.deviceAttr.count, 2);
    EXPECT_EQ(target.deviceAttr.positionList[1], target.deviceAttr.buffer.get() + 200);
    EXPECT_EQ(target.deviceAttr.XgetValueText(1), "-7");
    target.XcopyFromDeviceIDObject(nullptr);
    target.XcopyFromDeviceIDObject(&target);
    EXPECT_EQ(target.deviceAttr.XgetValueText(1), "-7");
}

TEST(XDeviceGenericParameterID, WriterStopsAtItsFirstFailedWrite)
{
    XTestAppFolder folder;
    XDeviceGenericParameterID key;
    key.XaddDeviceAttr(juce::String("abc"));
    key.XaddDeviceAttr(12);
    EXPECT_EQ(XfirstBudgetThatDoesNotStop(folder, [&](juce::FileOutputStream* s) { return key.XupdateDeviceParamXML(s); }),
              -1);
}

TEST(XDeviceGenericParameterID, TypeNamesAreTheFourteenDisplayTexts)
{
    EXPECT_EQ(XDeviceGenericParameterID::C_paramTypeName[0], "Unknown");
    EXPECT_EQ(XDeviceGenericParameterID::C_paramTypeName[3], "Unsigend 16 bit Integer");
    EXPECT_EQ(XDeviceGenericParameterID::C_paramTypeName[11], "Boolean (0/1)");
    EXPECT_EQ(XDeviceGenericParameterID::C_paramTypeName[13], "Float 32 bit");
}
