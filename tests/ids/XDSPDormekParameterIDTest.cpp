#include <gtest/gtest.h>
#include "ids/XDSPDormekParameterID.h"
#include "tests/ids/XParameterIDTestSupport.h"

namespace
{
/** PEQ____0, module 12, mod type 0, channel 1, aux 3, parameter 2: the worked example. */
void xfillExample(XDSPDormekParameterID& id, DormekDSPType dspType)
{
    id.dspType = dspType;
    id.XsetModuleDefinitionName(juce::String("PEQ____0"));
    id.XsetModulePermID(12);
    id.XsetDSPModType(0);
    id.XsetDSPChannelID(1);
    id.XsetDSPAuxID(3);
    id.XsetDSPParamID(2);
}
} // namespace

TEST(XDSPDormekParameterID, ElementWritesAttributesInOrderAndReadsBack)
{
    XTestAppFolder folder;
    XDSPDormekParameterID id;
    xfillExample(id, DORMEK_DSP_TYPE_KALTOR);
    id.XsetDeviceProjectPermID(4);
    id.XsetDevicePhysicalID(0x0102030405060708ull);
    id.paramDescName = "Band 3";

    auto write = [&](juce::FileOutputStream* s) { return id.XupdateDSPParamXML(s); };
    EXPECT_EQ(XwriteToText(folder, write),
              "\n<DSP_CONTROL DSP_TYPE=\"1\" MN=\"PEQ____0\" MID=\"12\" DEVICE_PHYSICAL_ID=\"72623859790382856\" "
              "DEVICE_PERM_ID=\"4\" MT=\"0\" C=\"1\" A=\"3\" P=\"2\" DESC_NAME=\"Band 3\">\n</DSP_CONTROL>");

    // A process type other than 0 comes first, and any value is kept (5 builds a /DSP/ string).
    id.processType = (XKaltorProcessType) 5;
    const juce::String text = XwriteToText(folder, write);
    EXPECT_TRUE(text.startsWith("\n<DSP_CONTROL KLT_PROC_T=\"5\" DSP_TYPE=\"1\" MN="));

    auto element = XparseElement(text);
    ASSERT_NE(element, nullptr);
    XDSPDormekParameterID back;
    EXPECT_TRUE(back.XloadDSPParamXML(element.get()));
    EXPECT_EQ(back.processType, 5);
    EXPECT_EQ(back.controlString, "/DSP/PEQ____0/12/0/1/3/2");
    EXPECT_TRUE(back.XisTheSame(&id));
    EXPECT_EQ(back.proxyKey, -1);
    EXPECT_EQ(back.paramKey, -1);

    // Missing DSP_TYPE and KLT_PROC_T read as 0: no control string for the Brivanta wire.
    auto bare = Xelement("<DSP_CONTROL MOD_DEF_NAME=\"GEQ____1\" MOD_ID=\"3\" PARAM_ID=\"7\"/>");
    XDSPDormekParameterID brivanta;
    EXPECT_TRUE(brivanta.XloadDSPParamXML(bare.get()));
    EXPECT_EQ(brivanta.dspType, DORMEK_DSP_TYPE_BRIVANTA);
    EXPECT_EQ(brivanta.processType, KALTOR_PROCESS_DSP);
    EXPECT_TRUE(brivanta.controlString.isEmpty());
    EXPECT_EQ(brivanta.XgetModulePermID(), 3);
    EXPECT_EQ(brivanta.XgetDSPParamID(), 7);
}

TEST(XDSPDormekParameterID, AnyThirtyTwoBitTypeReadsBackAsWritten)
{
    // DSP_TYPE and KLT_PROC_T keep any 32-bit value; a type without a name builds no control
    // string, a process type without a name builds "/DSP/". Both enumerations hold every such
    // value, so none of them is an invalid enumeration value.
    XTestAppFolder folder;
    auto element = Xelement("<DSP_CONTROL DSP_TYPE=\"-2147483648\" KLT_PROC_T=\"2147483647\" MN=\"PEQ____0\" "
                            "DEVICE_PHYSICAL_ID=\"-1\"/>");
    XDSPDormekParameterID id;
    EXPECT_TRUE(id.XloadDSPParamXML(element.get()));
    EXPECT_EQ((int) id.dspType, -2147483647 - 1);
    EXPECT_EQ((int) id.processType, 2147483647);
    EXPECT_TRUE(id.controlString.isEmpty());
    EXPECT_EQ(id.XgetDevicePhysicalID(), 0xFFFFFFFFFFFFFFFFull);

    auto write = [&](juce::FileOutputStream* s) { return id.XupdateDSPParamXML(s); };
    const juce::String text = XwriteToText(folder, write);
    EXPECT_TRUE(text.startsWith("\n<DSP_CONTROL KLT_PROC_T=\"2147483647\" DSP_TYPE=\"-2147483648\" MN=\"PEQ____0\" "
                                "DEVICE_PHYSICAL_ID=\"18446744073709551615\"")) << text;
    XDSPDormekParameterID back;
    back.XloadDSPParamXML(XparseElement(text).get());
    EXPECT_TRUE(back.XisTheSame(&id));
}

TEST(XDSPDormekParameterID, ControlStringsByProcessType)
{
    EXPECT_EQ(XDSPDormekParameterID::XgenerateProtocolTargetString(KALTOR_PROCESS_DSP, "PEQ____0", 12, 0, 1, 3, 2),
              "/DSP/PEQ____0/12/0/1/3/2");
    EXPECT_EQ(XDSPDormekParameterID::XgenerateProtocolTargetString(KALTOR_PROCESS_CTL, "AND____C", 12, 9, 3, 0, 0),
              "/CTL/AND____C/12/9/3/0/0");
    EXPECT_EQ(XDSPDormekParameterID::XgenerateProtocolTargetString(KALTOR_PROCESS_DSP_BINARY, "FIR____0", 65535, 255,
                                                                   255, 255, 255),
              "/D_B/FIR____0/65535/255/255/255/255");
    EXPECT_EQ(XDSPDormekParameterID::XgenerateProtocolTargetString((XKaltorProcessType) 7, "X", 0, 0, 0, 0, 0),
              "/DSP/X/0/0/0/0/0");

    // The string follows field changes; a process-type change needs the stale flag.
    XDSPDormekParameterID id;
    xfillExample(id, DORMEK_DSP_TYPE_DALMIRANTE);
    id.XupdateDormekControlString();
    EXPECT_EQ(id.controlString, "/DSP/PEQ____0/12/0/1/3/2");
    id.XsetDSPChannelID(4);
    id.XupdateDormekControlString();
    EXPECT_EQ(id.controlString, "/DSP/PEQ____0/12/0/4/3/2");
    id.processType = KALTOR_PROCESS_CTL;
    id.XupdateDormekControlString();
    EXPECT_EQ(id.controlString, "/DSP/PEQ____0/12/0/4/3/2");
    id.controlStringStale = true;
    id.XupdateDormekControlString();
    EXPECT_EQ(id.controlString, "/CTL/PEQ____0/12/0/4/3/2");

    // The Brivanta wire has no control string.
    XDSPDormekParameterID brivanta;
    xfillExample(brivanta, DORMEK_DSP_TYPE_BRIVANTA);
    brivanta.XupdateDormekControlString();
    EXPECT_TRUE(brivanta.controlString.isEmpty());
}

namespace
{
struct DecodeCase
{
    const char* name;
    int dspType;
    const char* text;
    bool result;
    int processType;
    const char* moduleName;
    int modulePermID, modType, channel, aux, param;
    const char* held; // control string afterwards
};

// Start state of every case: process type 0, "OLD", 99, 99, 99, 99, 99, control string "before".
const DecodeCase C_decodeCases[] = {
    { "canonical DSP", 1, "/DSP/PEQ____0/12/0/1/3/2", true, 0, "PEQ____0", 12, 0, 1, 3, 2, "/DSP/PEQ____0/12/0/1/3/2" },
    { "leading zeros become canonical", 1, "/DSP/PEQ____0/012/0/1/3/2", true, 0, "PEQ____0", 12, 0, 1, 3, 2,
      "/DSP/PEQ____0/12/0/1/3/2" },
    { "CTL", 1, "/CTL/NADD___0/7/9/3/0/0", true, 1, "NADD___0", 7, 9, 3, 0, 0, "/CTL/NADD___0/7/9/3/0/0" },
    { "D_B on Dalmirante", 2, "/D_B/FIR____0/1/2/3/4/5", true, 2, "FIR____0", 1, 2, 3, 4, 5, "/D_B/FIR____0/1/2/3/4/5" },
    { "numbers keep their low bits", 1, "/DSP/A/65537/256/-1/x/300", true, 0, "A", 1, 0, 255, 0, 44,
      "/DSP/A/1/0/255/0/44" },
    { "ends after the aux separator", 1, "/DSP/PEQ____0/12/0/1/3/", false, 0, "PEQ____0", 12, 0, 1, 3, 99, "before" },
    { "missing separator after the name", 1, "/CTL/NADD", false, 1, "OLD", 99, 99, 99, 99, 99, "before" },
    { "too short", 1, "/DSP/", false, 0, "OLD", 99, 99, 99, 99, 99, "before" },
    { "other prefix", 1, "/awdsp/Gain1/gain/2", false, 0, "OLD", 99, 99, 99, 99, 99, "before" },
    { "Brivanta type decodes nothing", 0, "/CTL/NADD___0/7/9/3/0/0", false, 0, "OLD", 99, 99, 99, 99, 99, "before" },
};
} // namespace

TEST(XDSPDormekParameterID, DecodesControlStrings)
{
    for (const auto& c : C_decodeCases)
    {
        SCOPED_TRACE(c.name);
        XDSPDormekParameterID id;
        id.dspType = (DormekDSPType) c.dspType;
        id.moduleDescription = { 0, 0, 99, "OLD" };
        id.paramDescription = { 99, 99, 99, 99 };
        id.controlString = "before";
        id.controlStringStale = false;
        id.cachedModuleDefinitionName = "OLD";
        id.cachedModulePermID = 99;
        id.cachedModType = id.cachedChannelID = id.cachedAuxID = id.cachedParamID = 99;

        juce::String text(c.text);
        EXPECT_EQ(id.XdecodeParameterFromControlString(text), c.result);
        EXPECT_EQ((int) id.processType, c.processType);
        EXPECT_EQ(id.moduleDescription.moduleDefinitionName, c.moduleName);
        EXPECT_EQ(id.moduleDescription.modulePermID, c.modulePermID);
        EXPECT_EQ(id.paramDescription.modType, c.modType);
        EXPECT_EQ(id.paramDescription.channelID, c.channel);
        EXPECT_EQ(id.paramDescription.auxID, c.aux);
        EXPECT_EQ(id.paramDescription.paramID, c.param);
        EXPECT_EQ(id.controlString, c.held);
        EXPECT_EQ(id.proxyKey, -1);
    }
}

TEST(XDSPDormekParameterID, KeysOfTheWorkedExamples)
{
    XDSPDormekParameterID brivanta;
    xfillExample(brivanta, DORMEK_DSP_TYPE_BRIVANTA);
    EXPECT_EQ(XDSPParameterID::Xgenerate64BitTextHash("PEQ____012"), (juce::int64) 0xC8B9C002AD1FE0DDull);
    EXPECT_EQ(brivanta.XgenerateParamKey(), 0x00010302);
    EXPECT_EQ(brivanta.XgenerateProxyKey(), (juce::int64) 0xAD1FE0DD00010302ull);

    XDSPDormekParameterID negative;
    xfillExample(negative, DORMEK_DSP_TYPE_BRIVANTA);
    negative.XsetDSPModType(200);
    EXPECT_EQ(negative.XgenerateProxyKey(), (juce::int64) 0xAD1FE0DCC8010302ull);
    EXPECT_EQ(negative.paramKey, (int) 0xC8010302u);

    XDSPDormekParameterID kaltor;
    xfillExample(kaltor, DORMEK_DSP_TYPE_KALTOR);
    EXPECT_EQ(kaltor.XgenerateProxyKey(), (juce::int64) 0xC318E11AFB4A539Full);
    EXPECT_EQ(kaltor.controlString, "/DSP/PEQ____0/12/0/1/3/2");

    // A decoded target finds the same key as the identity that built it.
    XDSPDormekParameterID decoded;
    decoded.dspType = DORMEK_DSP_TYPE_KALTOR;
    juce::String text("/DSP/PEQ____0/012/0/1/3/2");
    ASSERT_TRUE(decoded.XdecodeParameterFromControlString(text));
    EXPECT_EQ(decoded.XregenerateProxyKey(), kaltor.XgenerateProxyKey());

    // The description name is not part of the identity.
    XDSPDormekParameterID named;
    xfillExample(named, DORMEK_DSP_TYPE_KALTOR);
    named.paramDescName = "other";
    EXPECT_TRUE(named.XisTheSame(&kaltor));
    EXPECT_EQ(named.XgenerateProxyKey(), kaltor.XgenerateProxyKey());
    EXPECT_EQ(named.XgenerateParamKey(), kaltor.XgenerateParamKey());
}

TEST(XDSPDormekParameterID, GenerateKeepsTheCachedKeysRegenerateRecomputes)
{
    for (DormekDSPType type : { DORMEK_DSP_TYPE_BRIVANTA, DORMEK_DSP_TYPE_KALTOR })
    {
        XDSPDormekParameterID id;
        xfillExample(id, type);
        const juce::int64 before = id.XgenerateProxyKey();
        const int keyBefore = id.XgenerateParamKey();
        id.XsetDSPChannelID(9);
        EXPECT_EQ(id.XgenerateProxyKey(), before);
        EXPECT_EQ(id.XgenerateParamKey(), keyBefore);
        const juce::int64 after = id.XregenerateProxyKey();
        EXPECT_NE(after, before);
        EXPECT_EQ(id.XgenerateProxyKey(), after);
        EXPECT_EQ(id.XregenerateParamKey(), 0x00090302);

        // A copy carries the fields but keeps its own cached keys.
        XDSPDormekParameterID copy;
        copy.proxyKey = 42;
        copy.XcopyFromIDObject(&id);
        EXPECT_EQ(copy.proxyKey, 42);
        EXPECT_EQ(copy.paramKey, -1);
        EXPECT_TRUE(copy.XisTheSame(&id));
        EXPECT_EQ(copy.controlString, id.controlString);
        EXPECT_EQ(copy.XregenerateProxyKey(), after);
    }

    // An unknown DSP type has no string; regenerate answers the cached key.
    XDSPDormekParameterID unknown;
    xfillExample(unknown, (DormekDSPType) 3);
    EXPECT_EQ(unknown.XgenerateProxyKey(), 0);
    unknown.proxyKey = 77;
    EXPECT_EQ(unknown.XregenerateProxyKey(), 77);
}

TEST(XDSPDormekParameterID, ComparisonsNeedModuleNames)
{
    XDSPDormekParameterID a, b;
    xfillExample(a, DORMEK_DSP_TYPE_KALTOR);
    xfillExample(b, DORMEK_DSP_TYPE_KALTOR);
    EXPECT_TRUE(a.XisTheSame(&b));
    EXPECT_TRUE(a.XisSimilarModuleParamType(&b));

    b.XsetDSPChannelID(2);
    b.XsetDeviceProjectPermID(1);
    EXPECT_FALSE(a.XisTheSame(&b));
    EXPECT_FALSE(a.XisTheSameChannel(&b));
    EXPECT_FALSE(a.XisTheSameDevice(&b));
    EXPECT_TRUE(a.XisTheSameAux(&b));
    EXPECT_TRUE(a.XisTheSameParamID(&b));
    EXPECT_TRUE(a.XisTheSameModulePermID(&b));
    EXPECT_TRUE(a.XisSimilarModuleType(&b));

    XDSPDormekParameterID c, d;
    EXPECT_FALSE(c.XisTheSame(&d));
    EXPECT_FALSE(c.XisSimilarModuleType(&d));
    EXPECT_FALSE(c.XisSimilarModuleParamType(&d));

    c.XsetDSPModType(1);
    EXPECT_TRUE(c.XisPeriodicBroadcastFromNetwork());
    EXPECT_FALSE(c.XneedPeriodicQueryFromNetwork());
}

TEST(XDSPDormekParameterID, ModuleNameFromAWireField)
{
    struct Case
    {
        const char* bytes;
        const wchar_t* expected;
    };
    const Case cases[] = {
        { "PEQ____0X", L"PEQ____0" },                // 9 bytes: the first 8
        { "ABC\xff" "DEFGHIJK", L"ABC" },            // cut before 0xFF within the first 8
        { "AB\xff" "CDEF", L"AB\u00ff" L"CDEF" },    // 7 bytes: taken whole, 0xFF as y-diaeresis
        { "", L"" },
    };
    for (const auto& c : cases)
    {
        XDSPDormekParameterID id;
        id.XsetModuleDefinitionName(c.bytes);
        EXPECT_EQ(id.XgetModuleDefinitionName(), juce::String(c.expected));
    }
}
