#include <gtest/gtest.h>
#include "ids/XDSPGenericParameterID.h"
#include "ids/XDSP3rdPartyParameterID.h"
#include "ids/XGenericValueTable.h"
#include "tests/ids/XGenericTestSupport.h"
#include <limits>

namespace
{
juce::String xwrite(const XTestAppFolder& folder, XDSPGenericParameterID& id)
{
    return XwriteToText(folder, [&](juce::FileOutputStream* s) { return id.XupdateDSPParamXML(s); });
}

std::unique_ptr<XDSPGenericParameterID> xread(const juce::String& text)
{
    auto element = XparseGeneric(text);
    auto id = std::make_unique<XDSPGenericParameterID>();
    EXPECT_NE(element, nullptr);
    EXPECT_TRUE(id->XloadDSPParamXML(element.get()));
    return id;
}
} // namespace

TEST(XDSPGenericParameterID, NewIdentityWithAnAddressWritesOnlyTheAddress)
{
    XTestAppFolder folder;
    XDSPGenericParameterID id;
    EXPECT_EQ(id.proxyKey, -1);
    EXPECT_EQ(id.paramKey, -1);
    EXPECT_EQ(id.keyAttr.capacity, 128u);
    id.deviceIP = "10.0.0.1";
    EXPECT_EQ(xwrite(folder, id), "\n<GENERIC_CONTROL IP=\"10.0.0.1\">\n</GENERIC_CONTROL>");
}

TEST(XDSPGenericParameterID, FullElementIsWrittenInOrderAndReadsBackToTheSameBytes)
{
    XTestAppFolder folder;
    XDSPGenericParameterID id;
    id.deviceIP = "192.168.1.10";
    id.periodicRead = false;
    id.devicePermID = 12;
    id.protocol = 2000001;
    id.writeMsgID = 1;
    id.writeReplyID = 2;
    id.readMsgID = 3;
    id.readReplyID = 4;
    id.dspMax = 100;
    id.dspMin = -100;
    id.dspDecimal = 1;
    id.displayUnit = "dB";
    id.XsetParameterDescriptionName("Gain \"A\"");
    id.XaddKeyAttr(juce::String("ch1"));
    const unsigned char address[] = { 0x0A };
    id.XaddKeyAttr(address, 1);
    id.XaddDeviceAttr(7);

    const juce::String text = xwrite(folder, id);
    EXPECT_EQ(text, "\n<GENERIC_CONTROL IP=\"192.168.1.10\" PERIODIC_READ=\"FALSE\" DEVICE_PERM_ID=\"12\""
                    " PROTOCOL=\"2000001\" WRITE_MSG_ID=\"1\" WRITE_REPLY_ID=\"2\" READ_MSG_ID=\"3\""
                    " READ_REPLY_ID=\"4\" DSP_MAX=\"100\" DSP_MIN=\"-100\" DSP_DECIMAL=\"1\" DSP_UNIT=\"dB\""
                    " DESC_NAME=\"Gain &quot;A&quot;\">"
                    "\n<KEY_ATTR T=\"12\" V=\"ch1\" > </KEY_ATTR>"
                    "\n<KEY_ATTR T=\"1\" V=\"0a\" > </KEY_ATTR>"
                    "\n<DEV_ATTR  T=\"8\" V=\"7\"> </DEV_ATTR>"
                    "\n</GENERIC_CONTROL>");

    auto back = xread(text);
    EXPECT_EQ(back->paramDescName, "Gain \"A\"");
    EXPECT_FALSE(back->periodicRead);
    EXPECT_EQ(back->protocol, 2000001u);
    EXPECT_EQ(back->dspMin, -100);
    EXPECT_EQ(back->keyAttr.count, 2);
    EXPECT_EQ(back->deviceAttr.count, 1);
    EXPECT_EQ(back->proxyKey, -1);
    EXPECT_EQ(xwrite(folder, *back), text);
}

TEST(XDSPGenericParameterID, ReadingDefaults)
{
    auto id = xread("<GENERIC_CONTROL IP=\"1.2.3.4\" PERIODIC_READ=\"false\" DEVICE_PERM_ID=\"70000\">"
                    "<key_attr T=\"12\" V=\"x\"/><KEY_ATTR/></GENERIC_CONTROL>");
    EXPECT_TRUE(id->periodicRead);
    EXPECT_EQ(id->devicePermID, 4464);
    EXPECT_EQ(id->dspMax, 1);
    EXPECT_EQ(id->dspMin, 0);
    EXPECT_EQ(id->protocol, 0u);
    ASSERT_EQ(id->keyAttr.count, 2);
    EXPECT_EQ(id->keyAttr.typeList[1], 0u);
    XTestAppFolder folder;
    EXPECT_FALSE(xwrite(folder, *id).contains("DSP_MAX"));
}

TEST(XDSPGenericParameterID, TextsFromOutsideAreEscapedAndReadBackUnchanged)
{
    XTestAppFolder folder;
    XDSPGenericParameterID id;
    id.deviceIP = "10.0.0.1\"/><EVIL a=\"";
    id.displayUnit = "<&>";
    id.XaddKeyAttr(juce::String("a\"b'c<d>e&f"));
    const juce::String text = xwrite(folder, id);
    EXPECT_FALSE(text.contains("<EVIL"));
    auto back = xread(text);
    EXPECT_EQ(back->deviceIP, id.deviceIP);
    EXPECT_EQ(back->displayUnit, "<&>");
    juce::String key;
    EXPECT_TRUE(back->XreadKeyAttr(0, key));
    EXPECT_EQ(key, "a\"b'c<d>e&f");
}

TEST(XDSPGenericParameterID, KeysAreHashesOfTheKeyBytesAlone)
{
    XDSPGenericParameterID id;
    id.deviceIP = "192.168.1.10";
    id.XaddKeyAttr(juce::String("abc"));
    id.XaddDeviceAttr(42); // device attributes are not hashed
    EXPECT_EQ(XbyteList(id.keyAttr.buffer.get(), id.keyAttr.usedLength), (std::vector<int> { 0x61, 0x62, 0x63, 0 }));
    EXPECT_EQ((uint64_t) id.XgenerateProxyKey(), 0x9EA235896BC86811ULL);
    EXPECT_EQ((uint32_t) id.XgenerateParamKey(), 0x5395C799u);
    EXPECT_EQ(id.XgetDevicePhysicalID(), 0x0F000000C0A8010AULL);

    XDSPGenericParameterID other;
    other.deviceIP = "10.0.0.9";
    other.protocol = 77;
    other.XaddKeyAttr(juce::String("abc"));
    EXPECT_EQ(other.XregenerateProxyKey(), id.proxyKey);
    EXPECT_NE(other.XgetDevicePhysicalID(), id.XgetDevicePhysicalID());
    EXPECT_TRUE(other.XisTheSame(&id));
    EXPECT_FALSE(other.XisTheSameDevice(&id));

    XDSPGenericParameterID fresh1, fresh2;
    EXPECT_TRUE(fresh1.XisTheSame(&fresh2));
    XDSP3rdPartyParameterID third;
    EXPECT_FALSE(fresh1.XisTheSame(&third));
    EXPECT_FALSE(fresh1.XisTheSame(nullptr));

    XDSPGenericParameterID invalid;
    invalid.deviceIP = "not an address";
    invalid.XregenerateProxyKey();
    EXPECT_EQ(invalid.XgetDevicePhysicalID(), 0x0F00000000000000ULL);
}

TEST(XDSPGenericParameterID, CachedKeysStayUntilRegenerated)
{
    XDSPGenericParameterID id;
    id.XaddKeyAttr(juce::String("abc"));
    const juce::int64 first = id.XgenerateProxyKey();
    EXPECT_TRUE(id.XreplaceKeyAttr(0, juce::String("abcd")));
    EXPECT_EQ(id.XgenerateProxyKey(), first);
    EXPECT_NE(id.XregenerateProxyKey(), first);
}

TEST(XDSPGenericParameterID, ByteKeyGrowsAndMovesTheKeysAfterIt)
{
    XDSPGenericParameterID id;
    const unsigned char one[] = { 5 };
    id.XaddKeyAttr(one, 1);
    id.XaddKeyAttr(juce::String("tail"));
    EXPECT_EQ(XbyteList(id.keyAttr.buffer.get(), 4), (std::vector<int> { 5, 0, 0, 0 }));
    const unsigned char five[] = { 5, 6, 7, 8, 9 };
    id.XreplaceKeyAttr(0, five, 5);
    EXPECT_EQ(id.keyAttr.slotSizeList[0], 8u);
    EXPECT_EQ(id.keyAttr.positionList[1], id.keyAttr.buffer.get() + 8);
    juce::String text = "untouched";
    EXPECT_FALSE(id.XreadKeyAttr(0, text));
    EXPECT_EQ(text, "untouched");
    EXPECT_FALSE(id.XreadKeyAttr(9, text));
    EXPECT_TRUE(id.XreadKeyAttr(1, text));
    EXPECT_EQ(text, "tail");
    EXPECT_FALSE(id.XreplaceKeyAttr(0, juce::String("x")));
}

TEST(XDSPGenericParameterID, SettingThePhysicalIDSetsTheAddressAndMarksTheID)
{
    XDSPGenericParameterID id;
    id.XsetDevicePhysicalID(0x12345678C0A8010AULL);
    EXPECT_EQ(id.deviceIP, "192.168.1.10");
    EXPECT_EQ(id.XgetDevicePhysicalID(), 0x0F00000000000000ULL);
    id.XregenerateProxyKey();
    EXPECT_EQ(id.XgetDevicePhysicalID(), 0x0F000000C0A8010AULL);
}

TEST(XDSPGenericParameterID, CopyTakesEverythingButTheCachedProxyKey)
{
    XDSPGenericParameterID source;
    source.deviceIP = "10.1.1.1";
    source.protocol = 2000005;
    source.writeMsgID = 9;
    source.dspMax = 50;
    source.displayUnit = "%";
    source.XaddKeyAttr(juce::String::repeatedString("k", 150));
    source.XaddDeviceAttr(3.0);
    source.XregenerateParamKey();

    XDSPGenericParameterID target;
    target.XaddKeyAttr(juce::String("old"));
    const juce::int64 oldKey = target.XgenerateProxyKey();
    target.XcopyFromIDObject(&source);
    EXPECT_EQ(target.proxyKey, oldKey);
    EXPECT_EQ(target.paramKey, source.paramKey);
    EXPECT_EQ(target.deviceIP, "10.1.1.1");
    EXPECT_EQ(target.keyAttr.capacity, source.keyAttr.capacity);
    EXPECT_EQ(target.deviceAttr.count, 1);
    EXPECT_TRUE(target.XisSimilarModuleParamType(&source));
    EXPECT_EQ(target.XregenerateProxyKey(), source.XregenerateProxyKey());

    target.dspMin = -1;
    EXPECT_FALSE(target.XisSimilarModuleParamType(&source));
}

TEST(XDSPGenericParameterID, DisplayConversionsWithoutATable)
{
    XDSPGenericParameterID id;
    const struct
    {
        int decimals;
        int raw;
        const char* text;
    } texts[] = { { 2, 1234, "12.34" }, { 0, 1234, "1234" }, { 4, 1234, "1234" }, { 1, -5, "-0.5" },
                  { 3, 7, "0.007" }, { 1, 0, "0.0" } };
    for (auto& c : texts)
    {
        id.dspDecimal = c.decimals;
        EXPECT_EQ(id.XconvertUIRawToUIString(c.raw), c.text);
    }
    const struct
    {
        int decimals;
        double shown;
        int raw;
    } raws[] = { { 1, 1.25, 13 }, { 1, -1.25, -12 }, { 0, 2.5, 3 }, { 4, 1.23456, 12346 }, { 5, 2.4, 2 },
                 { 0, 1e20, std::numeric_limits<int>::max() }, { 0, std::nan(""), 0 } };
    for (auto& c : raws)
    {
        id.dspDecimal = c.decimals;
        EXPECT_EQ(id.XconvertUIDoubleToUIRaw(c.shown), c.raw) << c.shown;
    }

    id.dspMin = 0;
    id.dspMax = 1000;
    EXPECT_EQ(id.XconvertDSPRawToUIString(100, 0, 50), "5");
    EXPECT_EQ(id.XconvertDSPRawToUIString(100, 0, -15), "-1");
    // A one-point device range divides by nothing: the UI minimum is shown.
    id.dspMax = 0;
    EXPECT_EQ(id.XconvertDSPRawToUIString(100, -20, 50), "-20");
    // Differences beyond 32 bits multiply without overflow.
    id.dspMin = std::numeric_limits<int>::min();
    id.dspMax = std::numeric_limits<int>::max();
    EXPECT_EQ(id.XconvertDSPRawToUIString(std::numeric_limits<int>::max(), std::numeric_limits<int>::min(),
                                          std::numeric_limits<int>::max()),
              juce::String(std::numeric_limits<int>::max()));
}

TEST(XDSPGenericParameterID, DisplayConversionsThroughAValueTable)
{
    auto element = XparseGeneric("<VALUE_TABLE TABLE_ID=\"1\" NUM_DECIMAL=\"2\">"
                                 "<ENTRY DSP=\"100\" UI=\"1\" DS=\"0.5\"/><ENTRY DSP=\"200\" UI=\"2\" DS=\"1.25\"/>"
                                 "</VALUE_TABLE>");
    XGenericValueTable table;
    table.XloadXML(element.get());
    XDSPGenericParameterID id;
    id.XsetValueTable(&table);
    id.dspDecimal = 3;
    EXPECT_EQ(id.XconvertUIRawToUIString(2), "1.25");
    EXPECT_EQ(id.XconvertUIRawToUIString(3), "");
    EXPECT_EQ(id.XconvertDSPRawToUIString(10, 0, 100), "0.5");
    EXPECT_EQ(id.XconvertDSPRawToUIString(10, 0, 150), "");
    EXPECT_EQ(id.XconvertUIDoubleToUIRaw(1.25), 2);
    EXPECT_EQ(id.XconvertUIDoubleToUIRaw(0.57), 1);
    // No hit in the table: the identity's own decimals round the number.
    EXPECT_EQ(id.XconvertUIDoubleToUIRaw(3.0), 3000);
}

TEST(XDSPGenericParameterID, DisplayUnitReportsAChange)
{
    XDSPGenericParameterID id;
    bool changed = true;
    juce::String unit;
    id.XsetDisplayUnit(unit, changed);
    EXPECT_FALSE(changed);
    unit = "Hz";
    id.XsetDisplayUnit(unit, changed);
    EXPECT_TRUE(changed);
    unit = "hz";
    id.XsetDisplayUnit(unit, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(id.displayUnit, "hz");
}

TEST(XDSPGenericParameterID, ClearEmptiesKeysAndDeviceAttributes)
{
    XDSPGenericParameterID id;
    id.XaddKeyAttr(juce::String::repeatedString("z", 200));
    id.XaddDeviceAttr(1);
    id.XclearData();
    EXPECT_EQ(id.keyAttr.count, 0);
    EXPECT_EQ(id.keyAttr.usedLength, 0u);
    EXPECT_EQ(id.keyAttr.capacity, 256u);
    EXPECT_EQ(id.deviceAttr.count, 0);
}

TEST(XDSPGenericParameterID, WriterStopsAtItsFirstFailedWrite)
{
    XTestAppFolder folder;
    XDSPGenericParameterID id;
    id.deviceIP = "1.2.3.4";
    id.protocol = 3;
    id.XaddKeyAttr(juce::String("a"));
    id.XaddDeviceAttr(2);
    EXPECT_EQ(XfirstBudgetThatDoesNotStop(folder, [&](juce::FileOutputStream* s) { return id.XupdateDSPParamXML(s); }),
              -1);
}
