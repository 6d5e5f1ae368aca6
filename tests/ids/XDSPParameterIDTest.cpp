#include <gtest/gtest.h>
#include "ids/XControlGraphID.h"
#include "ids/XDSP3rdPartyParameterID.h"
#include "ids/XDSPDalmiranteParameterID.h"
#include "ids/XDSPDormekParameterID.h"
#include "tests/ids/XParameterIDTestSupport.h"

TEST(XDSPParameterID, TextHashesFoldCodePoints)
{
    EXPECT_EQ(XDSPParameterID::Xgenerate64BitTextHash(""), 0);
    EXPECT_EQ(XDSPParameterID::Xgenerate32BitTextHash(""), 0);
    EXPECT_EQ(XDSPParameterID::Xgenerate64BitTextHash("abc"), 999494);
    EXPECT_EQ(XDSPParameterID::Xgenerate32BitTextHash("abc"), 96354);
    // A non-ASCII character counts once, by its code point, not by its UTF-8 bytes.
    EXPECT_EQ(XDSPParameterID::Xgenerate64BitTextHash(juce::String::fromUTF8("a\xc3\xa9")), 97 * 101 + 0xE9);
}

namespace
{
struct LeafCase
{
    const char* name;
    std::function<std::unique_ptr<XDSPParameterID>()> make;
    const char* tag;
};

const LeafCase C_leaves[] = {
    { "Dormek", [] { return std::make_unique<XDSPDormekParameterID>(); }, "DSP_CONTROL" },
    { "Dalmirante", [] { return std::make_unique<XDSPDalmiranteParameterID>(); }, "DALMIRANTE_CONTROL" },
    { "local", [] { return std::make_unique<XDSPDalmiranteLocalParameterID>(); }, "DALMIRANTE_CONTROL" },
    { "3rd-party", [] { return std::make_unique<XDSP3rdPartyParameterID>(); }, "THIRD_PARTY_CONTROL" },
};
} // namespace

TEST(XDSPParameterID, DescriptionNameIsTheLastAttributeEscapedAndOnlyWhenSet)
{
    XTestAppFolder folder;
    for (const auto& leaf : C_leaves)
    {
        SCOPED_TRACE(leaf.name);
        auto id = leaf.make();
        juce::String text = XwriteToText(folder, [&](juce::FileOutputStream* s) { return id->XupdateDSPParamXML(s); });
        EXPECT_TRUE(text.startsWith(juce::String("\n<") + leaf.tag + " "));
        EXPECT_TRUE(text.endsWith(juce::String(">\n</") + leaf.tag + ">"));
        EXPECT_FALSE(text.contains("DESC_NAME"));

        id->XsetParameterDescriptionName("Gain \"A\" & <B>");
        text = XwriteToText(folder, [&](juce::FileOutputStream* s) { return id->XupdateDSPParamXML(s); });
        EXPECT_TRUE(text.contains(" DESC_NAME=\"Gain &quot;A&quot; &amp; &lt;B&gt;\">\n</"));
        auto element = XparseElement(text);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->getTagName(), leaf.tag);
        EXPECT_EQ(XattributeNames(*element).strings.getLast(), "DESC_NAME");

        auto back = leaf.make();
        EXPECT_TRUE(back->XloadDSPParamXML(element.get()));
        EXPECT_EQ(back->paramDescName, "Gain \"A\" & <B>");

        // An element without DESC_NAME empties an earlier name.
        element->removeAttribute("DESC_NAME");
        EXPECT_TRUE(back->XloadDSPParamXML(element.get()));
        EXPECT_TRUE(back->paramDescName.isEmpty());
    }
}

TEST(XDSPParameterID, WritersStopAtTheFirstFailedWrite)
{
    XTestAppFolder folder;
    XDSPDormekParameterID dormek;
    dormek.processType = KALTOR_PROCESS_CTL;
    dormek.dspType = DORMEK_DSP_TYPE_KALTOR;
    dormek.moduleDescription = { 7, 3, 12, "PEQ____0" };
    dormek.paramDescName = "name";
    XDSPDalmiranteParameterID dalmirante;
    dalmirante.moduleDescription.moduleDefinitionName = "AW";
    dalmirante.awParamDescription.moduleName = "Gain1";
    XDSP3rdPartyParameterID third;
    third.deviceIP = "10.0.0.1";
    third.readEnable = true;
    third.readRawString = "GET";
    third.checkSumType = DORMEK_3RD_CHECKSUM_VARN_DUSK;
    third.displayUnit = "dB";
    XControlGraphID graph;
    graph.parameterIDs[0] = 2;
    graph.numOfBand = 3;

    EXPECT_EQ(XfirstBudgetThatDoesNotStop(folder, [&](auto* s) { return dormek.XupdateDSPParamXML(s); }), -1);
    EXPECT_EQ(XfirstBudgetThatDoesNotStop(folder, [&](auto* s) { return dalmirante.XupdateDSPParamXML(s); }), -1);
    EXPECT_EQ(XfirstBudgetThatDoesNotStop(folder, [&](auto* s) { return third.XupdateDSPParamXML(s); }), -1);
    EXPECT_EQ(XfirstBudgetThatDoesNotStop(folder, [&](auto* s) { return graph.XupdateControlGraphParamXML(s); }), -1);
}

TEST(XDSPParameterID, CopyAcrossKindsTakesTheDescriptionNameOnly)
{
    XDSPDormekParameterID dormek;
    dormek.paramDescName = "from dormek";
    dormek.moduleDescription.moduleDefinitionName = "PEQ____0";
    dormek.paramDescription.paramID = 4;

    XDSP3rdPartyParameterID third;
    third.deviceIP = "10.0.0.9";
    third.XcopyFromIDObject(&dormek);
    EXPECT_EQ(third.paramDescName, "from dormek");
    EXPECT_EQ(third.deviceIP, "10.0.0.9");

    XDSPDalmiranteParameterID dalmirante;
    dalmirante.XcopyFromIDObject(&dormek);
    EXPECT_EQ(dalmirante.paramDescName, "from dormek");
    EXPECT_TRUE(dalmirante.XgetModuleDefinitionName().isEmpty());

    dalmirante.XcopyFromIDObject(nullptr);
    EXPECT_EQ(dalmirante.paramDescName, "from dormek");

    // Comparisons across kinds and with null are false.
    EXPECT_FALSE(dormek.XisTheSame(&third));
    EXPECT_FALSE(dormek.XisTheSame(nullptr));
    EXPECT_FALSE(third.XisTheSame(&dormek));
    EXPECT_FALSE(dalmirante.XisTheSameDevice(&dormek));
}

namespace
{
/** An identity kind written later overrides the device setter with the 64-bit type it names. */
struct XDeviceKeyedParameterID : public XDSPParameterID
{
    void XsetDevicePhysicalID(unsigned long long id) override { deviceID = id; }
    bool XvalidateDataValueRange(juce::var&) override { return true; }
    unsigned long long deviceID = 0;
};
} // namespace

TEST(XDSPParameterID, DeviceSetterTakesTheFull64BitValue)
{
    XDeviceKeyedParameterID keyed;
    XDSPParameterID& root = keyed;
    root.XsetDevicePhysicalID(0xFFEEDDCCBBAA9988ull);
    EXPECT_EQ(keyed.deviceID, 0xFFEEDDCCBBAA9988ull);

    XDSPDormekParameterID dormek;
    static_cast<XDSPParameterID&>(dormek).XsetDevicePhysicalID(0x8000000000000001ull);
    EXPECT_EQ(dormek.XgetDevicePhysicalID(), 0x8000000000000001ull);
}

TEST(XDSPParameterID, RootGettersAndSettersOfLeavesThatKeepThem)
{
    XDSP3rdPartyParameterID third;
    third.XsetModulePermID(5);
    third.XsetModuleDefinitionName(juce::String("NAME"));
    third.XsetDSPModType(1);
    third.XsetDSPChannelID(2);
    third.XsetDSPAuxID(3);
    third.XsetDSPParamID(4);
    EXPECT_EQ(third.XgetModulePermID(), 0);
    EXPECT_TRUE(third.XgetModuleDefinitionName().isEmpty());
    EXPECT_EQ(third.XgetDSPModType(), 0);
    EXPECT_EQ(third.XgetDSPChannelID(), 0);
    EXPECT_EQ(third.XgetDSPAuxID(), 0);
    EXPECT_EQ(third.XgetDSPParamID(), 0);
    EXPECT_FALSE(third.XisPeriodicBroadcastFromNetwork());
    EXPECT_TRUE(third.XneedPeriodicQueryFromNetwork());

    XDSPDalmiranteParameterID dalmirante;
    auto element = Xelement("<DALMIRANTE_CONTROL MN=\"AW\" MID=\"12\"/>");
    dalmirante.XloadDSPParamXML(element.get());
    EXPECT_EQ(dalmirante.moduleDescription.modulePermID, 12);
    EXPECT_EQ(dalmirante.XgetModulePermID(), 0);
    dalmirante.XsetModuleDefinitionName(juce::String("OTHER"));
    EXPECT_EQ(dalmirante.XgetModuleDefinitionName(), "AW");
}
