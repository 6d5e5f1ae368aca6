// What a compiled DSP module writes into the device images: the module record and the parameter
// targets of the netlist of each family, the values of one preset and the 3rd-party control
// records, compared byte for byte. The XDSPImageLimits tests fill images to their exact capacity.
#include <gtest/gtest.h>
#include <iterator>

#include "ids/XDSPDormek3rdPartyControlConfig.h"
#include "ids/XDSPDormekPreset.h"
#include "object/XUniqueName.h"
#include "tests/model/dsp/XDSPNetlistTestSupport.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
constexpr unsigned int C_firstWord = XDSPDormekNetlist::C_coreHeaderSize;

struct XNetlistFixture
{
    XNetlistFixture()
    {
        definition.definitionID = 0x10042; // the record keeps the low 16 bits
        definition.name = "MIXER___";
    }
    XDSPModuleDefinition definition;
    XTestDSPSchematic schematic;
    juce::HashMap<short, short> audioMap, logicMap;
};

unsigned int xkey(int modType, int channel, int aux, int parameter)
{
    return ((unsigned int) modType << 24) | ((unsigned int) channel << 16) | ((unsigned int) aux << 8) | (unsigned int) parameter;
}

unsigned int xread32(const unsigned char* p)
{
    return ((unsigned int) p[0] << 24) | ((unsigned int) p[1] << 16) | ((unsigned int) p[2] << 8) | p[3];
}
} // namespace

//==================================================================================================
// Parameter targets

TEST(XDSPCompilableComponentNetlist, KaltorTargetsFollowTheDuplicatePolicies)
{
    struct Case
    {
        const char* what;
        int outGroups;
        juce::StringArray expected;
    };
    const Case cases[] = {
        { "two channels, one output group: CHANNEL per channel, MODULE once at 255, NONE never, CHANNEL_AUX per channel",
          1,
          { "/DSP/MIXER___/7/0/0/0/1:11", "/DSP/MIXER___/7/0/0/0/4:3", "/DSP/MIXER___/7/0/1/0/1:5",
            "/DSP/MIXER___/7/0/1/0/4:3", "/DSP/MIXER___/7/0/255/0/2:-2" } },
        { "three output groups: CHANNEL_AUX three times per channel, aux 0 to 2", 3,
          { "/DSP/MIXER___/7/0/0/0/1:11", "/DSP/MIXER___/7/0/0/0/4:3", "/DSP/MIXER___/7/0/0/1/4:3",
            "/DSP/MIXER___/7/0/0/2/4:3", "/DSP/MIXER___/7/0/1/0/1:5", "/DSP/MIXER___/7/0/1/0/4:3",
            "/DSP/MIXER___/7/0/1/1/4:3", "/DSP/MIXER___/7/0/1/2/4:3", "/DSP/MIXER___/7/0/255/0/2:-2" } },
    };
    for (const Case& c : cases)
    {
        XNetlistFixture f;
        XaddTestParameters(f.definition, { { 1, 2, 0, 5 }, { 2, 1, 0, -2 }, { 3, 0, 0, 9 }, { 4, 5, 0, 3 } });
        XTestDSPModule* module = XaddTestModule(f.schematic, f.definition, 1, 2, c.outGroups);
        ASSERT_TRUE(module->XsetCurrentValue(xkey(0, 0, 0, 1), 11)); // a held value wins over DEFAULT
        XDSPKaltorNetlist netlist;
        netlist.XinitializeNetlistHeader(0x1234, 1);
        unsigned int parameters = 0, readBacks = 0;
        ASSERT_TRUE(module->XwriteNetlistParam(parameters, readBacks, &netlist)) << c.what;
        EXPECT_EQ(XreadKaltorTargets(netlist).joinIntoString("|"), c.expected.joinIntoString("|")) << c.what;
        EXPECT_EQ(parameters, (unsigned int) c.expected.size()) << c.what;
        EXPECT_EQ(readBacks, 0u);
    }
}

TEST(XDSPCompilableComponentNetlist, KaltorValueTextsAreConvertedFromTheirOwnType)
{
    struct Case
    {
        int id;
        DormekValueDataType type;
        juce::var value;  // the held value; void for none (the DEFAULT 0 of its type then)
        const char* text; // what the target carries after the colon
    };
    const unsigned char bytes[] = { 0x01, 0xAB, 0xFF };
    const Case cases[] = {
        { 1, X_VALUE_TYPE_BINARY, juce::var(juce::MemoryBlock(bytes, sizeof bytes)), "01abff" },
        { 2, X_VALUE_TYPE_DOUBLE, juce::var(1.5), "1.5" },
        { 3, X_VALUE_TYPE_STRING, juce::var("abc"), "abc" },
        { 4, X_VALUE_TYPE_INT, juce::var(12), "12" },
        { 5, X_VALUE_TYPE_BINARY, juce::var(), " " },
    };
    XNetlistFixture f;
    XaddTestParameters(f.definition, { { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 1 }, { 5, 1 } });
    XTestDSPModule* module = XaddTestModule(f.schematic, f.definition, 1, 1, 1);
    for (const Case& c : cases)
    {
        XParameterDefinition* parameter = f.definition.XgetParameter(c.id);
        parameter->valueType = c.type;
        parameter->defaultValue = c.type == X_VALUE_TYPE_BINARY ? juce::var(juce::MemoryBlock()) : juce::var(0);
        if (!c.value.isVoid())
            ASSERT_TRUE(module->XsetCurrentValue(xkey(0, 255, 0, c.id), c.value)) << c.id;
    }
    XDSPKaltorNetlist netlist;
    netlist.XinitializeNetlistHeader(0x1234, 1);
    unsigned int parameters = 0, readBacks = 0;
    ASSERT_TRUE(module->XwriteNetlistParam(parameters, readBacks, &netlist));
    const juce::StringArray targets = XreadKaltorTargets(netlist);
    ASSERT_EQ(targets.size(), (int) std::size(cases));
    for (int i = 0; i < targets.size(); ++i)
    {
        const Case& c = cases[i];
        EXPECT_EQ(targets[i].fromLastOccurrenceOf(":", false, false), juce::String(c.text)) << targets[i];
        // The device processes a binary value as such: its control string carries the binary tag.
        const juce::String target = juce::String(c.type == X_VALUE_TYPE_BINARY ? "/D_B/" : "/DSP/")
                                    + "MIXER___/7/0/255/0/" + juce::String(c.id);
        EXPECT_EQ(targets[i].upToLastOccurrenceOf(":", false, false), target);
    }
}

TEST(XDSPCompilableComponentNetlist, BrivantaEntriesFillTheSixTablesAndTheModuleIDs)
{
    XNetlistFixture f;
    XaddTestParameters(f.definition, { { 2, 1, 1, -7 }, { 9, 2, 0, 300 } });
    XTestDSPModule* module = XaddTestModule(f.schematic, f.definition, 0, 1, 0);
    module->dynamicID = 0x0203;
    XDSPBrivantaNetlist netlist;
    netlist.XinitializeNetlistHeader(0x42, 1);
    unsigned int parameters = 0, readBacks = 0;
    ASSERT_TRUE(module->XwriteNetlistParam(parameters, readBacks, &netlist));
    EXPECT_EQ(parameters, 2u);
    EXPECT_EQ(readBacks, 1u); // mod type 1 is read back
    const unsigned char* b = netlist.XgetBuffer();
    // Entry 0: parameter 9 on channel 0; entry 1: parameter 2 at module level.
    const unsigned char modules[] = { 0, 7, 0, 7 }, channels[] = { 0, 0, 0, 255 }, auxes[] = { 0, 0, 0, 0 },
                        ids[] = { 0, 9, 0, 2 }, modTypes[] = { 0, 1 };
    EXPECT_EQ(0, std::memcmp(b + XDSPBrivantaNetlist::C_moduleNumberSection, modules, 4));
    EXPECT_EQ(0, std::memcmp(b + XDSPBrivantaNetlist::C_channelNumberSection, channels, 4));
    EXPECT_EQ(0, std::memcmp(b + XDSPBrivantaNetlist::C_auxNumberSection, auxes, 4));
    EXPECT_EQ(0, std::memcmp(b + XDSPBrivantaNetlist::C_parameterNumberSection, ids, 4));
    EXPECT_EQ(0, std::memcmp(b + XDSPBrivantaNetlist::C_modTypeSection, modTypes, 2));
    EXPECT_EQ(xread32(b + XDSPBrivantaNetlist::C_defaultValueSection), 300u);
    EXPECT_EQ(xread32(b + XDSPBrivantaNetlist::C_defaultValueSection + 4), (unsigned int) -7);
    const unsigned char idBytes[] = { 0, 7 }, dynamicBytes[] = { 2, 3 };
    EXPECT_EQ(0, std::memcmp(b + XDSPBrivantaNetlist::C_permIDSection, idBytes, 2));
    EXPECT_EQ(0, std::memcmp(b + XDSPBrivantaNetlist::C_dynamicIDSection, dynamicBytes, 2));
    EXPECT_EQ(0, std::memcmp(b + XDSPBrivantaNetlist::C_moduleNameSection, "MIXER___", 8));
}

TEST(XDSPCompilableComponentNetlist, DalmiranteEntryCarriesAliasAddressCoreAndRange)
{
    XNetlistFixture f;
    f.definition.usesAux = true;
    f.definition.auxName = "Out";
    XaddTestParameters(f.definition, { { 2, 5, 0, 4 } });
    XTestDSPModule* module = XaddTestModule(f.schematic, f.definition, 2, 2, 1);
    module->name = "Matrix";
    module->dynamicID = 3;
    module->coreNumber = 1;
    XDSPDalmiranteNetlist netlist;
    netlist.XinitializeNetlistHeader(0x99, 2);
    unsigned int parameters = 0, readBacks = 0;
    ASSERT_TRUE(module->XwriteNetlistParam(parameters, readBacks, &netlist));
    // Channel 1, aux 0, parameter 2 of dynamic ID 3 is the second entry.
    const juce::String second = netlist.parameterText.fromFirstOccurrenceOf("},", false, false);
    EXPECT_EQ(second, "\n  {\n"
                      "    \"resource\":\"/DSP/MIXER___/7/0/1/0/2\",\n"
                      "    \"alias\":\"/DSP/Matrix/Ch2/Out1/P2\",\n"
                      "    \"dsp string\":\"0x0060200040000000\",\n"
                      "    \"target\":\"awdsp\",\n"
                      "    \"default\":\"4\",\n"
                      "    \"min\":\"-100\",\n"
                      "    \"max\":\"100\"\n"
                      "  }");
}

TEST(XDSPCompilableComponentNetlist, WrongFamilyOrMissingPartsFailWithTheirLines)
{
    XTestLogCapture log;
    XNetlistFixture f;
    XaddTestParameters(f.definition, { { 1, 1 } });
    XTestDSPModule* module = XaddTestModule(f.schematic, f.definition, 1, 1, 0);
    XDSPBrivantaNetlist brivanta;
    brivanta.XinitializeNetlistHeader(1, 1);
    unsigned int parameters = 0, readBacks = 0;
    EXPECT_FALSE(module->XwriteNetlistParam(parameters, readBacks, &brivanta));
    EXPECT_EQ(log.count("XDSPCompilableComponent::XwriteNetlistParam: Cannot determine what netlist to write to"), 1);
    EXPECT_FALSE(module->XwriteNetlistParam(parameters, readBacks, nullptr));
    EXPECT_EQ(log.count("XDSPCompilableComponent::XwriteNetlistParam: Cannot obtain Module Definition. Netlist build failed"), 1);
    EXPECT_EQ(module->XwriteNetlistData(nullptr, false, f.audioMap, f.logicMap), 0);
    EXPECT_EQ(log.count("XDSPCompilableComponent::XwriteNetlistData: null netlist parameter"), 1);
}

//==================================================================================================
// Module record

TEST(XDSPCompilableComponentNetlist, RecordWordsRenumberingAndPadding)
{
    struct Case
    {
        const char* what;
        int type;
        int inputs;
        unsigned short buffer;
        bool remap;
        std::vector<unsigned short> points; // the point words; a 0 padding word follows when the count is odd
    };
    const Case cases[] = {
        { "logic 5000, renumbering off", 1, 1, 5000, false, { 37768 } },
        { "logic 5000, renumbering on, not in the map", 1, 1, 5000, true, { 0x8000 } },
        { "logic 4200 in the map as 9", 1, 1, 4200, true, { 0x8009 } },
        { "audio 5000, renumbering on, not in the map", 0, 1, 5000, true, { 0 } },
        { "audio 4095 is below the renumbered range", 0, 1, 4095, true, { 4095 } },
        { "two audio inputs end at a multiple of 4", 0, 2, 17, false, { 17, 17 } },
    };
    for (const Case& c : cases)
    {
        XNetlistFixture f;
        f.logicMap.set(4200, 9);
        XdeclareTestPoints(f.definition, 1, c.type, 0, 1);
        XTestDSPModule* module = XaddTestModule(f.schematic, f.definition, 1, c.inputs, 0, c.inputs, 0);
        for (auto* point : module->inputPoints)
        {
            auto* io = dynamic_cast<XCompilableIO*>(point);
            io->ioPointType = c.type;
            io->ioBuffer = c.buffer;
        }
        XDSPKaltorNetlist netlist;
        netlist.XinitializeNetlistHeader(5, 1);
        const unsigned short end = module->XwriteNetlistData(&netlist, c.remap, f.audioMap, f.logicMap);
        std::vector<unsigned short> expected = { 0x0042, (unsigned short) c.inputs, 0, 0 };
        expected.insert(expected.end(), c.points.begin(), c.points.end());
        if (expected.size() % 2 != 0)
            expected.push_back(0);
        EXPECT_EQ(XreadCoreWords(netlist, 0), expected) << c.what;
        EXPECT_EQ(end, C_firstWord + 2 * expected.size()) << c.what;
        EXPECT_EQ(end % 4, 0) << c.what;
    }
}

TEST(XDSPCompilableComponentNetlist, PointOfAnotherTypeIsLoggedAndLeftOut)
{
    XTestLogCapture log;
    XNetlistFixture f;
    XdeclareTestPoints(f.definition, 1, 0, 0, 1);
    XdeclareTestPoints(f.definition, 1, 0, 1, 1);
    XTestDSPModule* module = XaddTestModule(f.schematic, f.definition, 1, 1, 0, 1, 1);
    dynamic_cast<XCompilableIO*>(module->inputPoints[0])->ioPointType = 1; // the definition says audio
    dynamic_cast<XCompilableIO*>(module->outputPoints[0])->ioBuffer = 12;
    XDSPKaltorNetlist netlist;
    netlist.XinitializeNetlistHeader(5, 1);
    module->XwriteNetlistData(&netlist, false, f.audioMap, f.logicMap);
    EXPECT_EQ(XreadCoreWords(netlist, 0), (std::vector<unsigned short> { 0x42, 1, 1, 0, 12, 0 }));
    EXPECT_EQ(log.count("XDSPCompilableComponent::XwriteNetlistData: unmatch Input point type:0"), 1);
}

TEST(XDSPImageLimits, KaltorParameterCountAtTheLimit)
{
    struct Case
    {
        unsigned int countBefore;
        bool written;
    };
    const Case cases[] = { { 16383, true }, { 16384, true }, { 16385, false } };
    for (const Case& c : cases)
    {
        XNetlistFixture f;
        XaddTestParameters(f.definition, { { 1, 1 } });
        XTestDSPModule* module = XaddTestModule(f.schematic, f.definition, 1, 1, 0);
        XDSPKaltorNetlist netlist;
        netlist.XinitializeNetlistHeader(5, 1);
        unsigned int parameters = c.countBefore, readBacks = 0;
        EXPECT_EQ(module->XwriteNetlistParam(parameters, readBacks, &netlist), c.written) << c.countBefore;
        EXPECT_EQ(XreadKaltorTargets(netlist).size(), c.written ? 1 : 0) << c.countBefore;
    }
}

TEST(XDSPImageLimits, BrivantaTablesAndFullCoreStopAtTheirCapacity)
{
    XNetlistFixture f;
    XaddTestParameters(f.definition, { { 1, 2 } });
    // 4094 channels fill the six tables exactly; the module-level pass finds them full.
    XTestDSPModule* module = XaddTestModule(f.schematic, f.definition, 0, 4094, 0);
    XaddTestParameters(f.definition, { { 2, 1 } });
    XDSPBrivantaNetlist netlist;
    netlist.XinitializeNetlistHeader(5, 1);
    unsigned int parameters = 0, readBacks = 0;
    EXPECT_FALSE(module->XwriteNetlistParam(parameters, readBacks, &netlist));
    EXPECT_EQ(netlist.moduleNumberCount, XDSPBrivantaNetlist::C_maxParamIndex);
    EXPECT_EQ(netlist.defaultValueCount, XDSPBrivantaNetlist::C_maxParamIndex);
    EXPECT_EQ(netlist.XgetBuffer()[XDSPBrivantaNetlist::C_modTypeSection + XDSPBrivantaNetlist::C_maxParamIndex], 0xFF);

    // A module record into a full core keeps the position at the core's size.
    XdeclareTestPoints(f.definition, 1, 0, 0, 1);
    XTestDSPModule* wide = XaddTestModule(f.schematic, f.definition, 0, 3000, 0, 3000, 0);
    const unsigned short end = wide->XwriteNetlistData(&netlist, false, f.audioMap, f.logicMap);
    EXPECT_EQ(end, XDSPBrivantaNetlist::C_coreAreaSize);
}

//==================================================================================================
// Presets

TEST(XDSPCompilableComponentNetlist, PresetValuesInEachFamilysForm)
{
    XNetlistFixture f;
    XaddTestParameters(f.definition, { { 1, 2, 0, 5 }, { 2, 1, 0, 0, true }, { 3, 1, 0, 8 } });
    XTestDSPModule* module = XaddTestModule(f.schematic, f.definition, 2, 1, 0);
    module->presets[4] = std::make_unique<XModulePreset>();
    juce::var first(-12), second(30);
    module->presets[4]->XsetValue(0, 0, 0, 1, first);
    module->presets[4]->XsetValue(0, 255, 0, 3, second);
    juce::var skipped(1);
    module->presets[4]->XsetValue(0, 255, 0, 2, skipped); // NO_PRESET: never in a preset

    XDSPDalmirantePreset dalmirante;
    ASSERT_TRUE(module->XwritePresetData(4, &dalmirante));
    EXPECT_EQ(dalmirante.presetTexts[4], "      {\"/DSP/MIXER___/7/0/0/0/1\":\"-12\"},\n"
                                         "      {\"/DSP/MIXER___/7/0/255/0/3\":\"30\"}");

    module->dspDeviceType = 1;
    XDSPKaltorPreset kaltor;
    kaltor.XenablePreset(4, "P", false);
    ASSERT_TRUE(module->XwritePresetData(4, &kaltor));
    unsigned int size = 0;
    const unsigned char* data = kaltor.XgetFilledPresetBuffer(4, &size);
    ASSERT_NE(data, nullptr);
    constexpr int headerSize = 80; // the slot record's header; the text data follows
    const juce::String text = juce::String::fromUTF8(reinterpret_cast<const char*>(data) + headerSize, kaltor.XgetFillSize(4));
    EXPECT_TRUE(text.contains("/DSP/MIXER___/7/0/0/0/1")) << text;
    EXPECT_TRUE(text.contains("/DSP/MIXER___/7/0/255/0/3")) << text;
    EXPECT_FALSE(text.contains("/DSP/MIXER___/7/0/255/0/2")) << text;

    // The netlist has the NO_PRESET parameter among its targets.
    XDSPKaltorNetlist netlist;
    netlist.XinitializeNetlistHeader(5, 1);
    unsigned int parameters = 0, readBacks = 0;
    ASSERT_TRUE(module->XwriteNetlistParam(parameters, readBacks, &netlist));
    EXPECT_TRUE(XreadKaltorTargets(netlist).contains("/DSP/MIXER___/7/0/255/0/2:0"));
}

TEST(XDSPCompilableComponentNetlist, BrivantaPresetWritesADisabledPositionPerMissingValue)
{
    XNetlistFixture f;
    XaddTestParameters(f.definition, { { 1, 2 }, { 2, 1 } });
    XTestDSPModule* module = XaddTestModule(f.schematic, f.definition, 0, 2, 0);
    module->presets[1] = std::make_unique<XModulePreset>();
    juce::var value(0x01020304);
    module->presets[1]->XsetValue(0, 1, 0, 1, value);
    struct Case
    {
        unsigned short preset;
        std::vector<unsigned char> enableBytes; // 0x00 a value written, 0xFF a disabled position
    };
    // Three values in order: channel 0, channel 1, module level; each takes a position.
    for (const Case& c : { Case { 0, { 0xFF, 0xFF, 0xFF, 0xFF } }, Case { 1, { 0xFF, 0x00, 0xFF, 0xFF } } })
    {
        XDSPBrivantaPreset image;
        image.XinitializePresetHeader(9);
        image.XenablePreset(c.preset, "P", false);
        ASSERT_TRUE(module->XwritePresetData(c.preset, &image));
        EXPECT_EQ(image.XgetFillSize(c.preset), 3) << c.preset;
        unsigned int size = 0;
        const unsigned char* record = image.XgetEntirePresetBuffer(c.preset, &size);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(std::vector<unsigned char>(record + XDSPBrivantaPreset::C_enableOffset,
                                             record + XDSPBrivantaPreset::C_enableOffset + 4),
                  c.enableBytes)
            << c.preset;
        if (c.preset == 1)
            EXPECT_EQ(xread32(record + XDSPBrivantaPreset::C_valueOffset + 4), 0x01020304u);
    }
}

//==================================================================================================
// 3rd-party control records

namespace
{
/** A module with two parameters named in its 3rd-party list. */
struct XThirdPartyFixture : XNetlistFixture
{
    explicit XThirdPartyFixture(int dspType)
    {
        XaddTestParameters(definition, { { 3, 2, 1 }, { 4, 1, 0 } });
        auto* gain = dynamic_cast<XDSPParameterDefinition*>(definition.XgetParameter(3));
        gain->thirdPartyType = 3;
        gain->thirdPartyIncrement = true;
        gain->thirdPartyStringType = 2;
        gain->displayDecimals = 1;
        gain->precision = 2;
        gain->minimum = -1000;
        gain->maximum = 120;
        module = XaddTestModule(schematic, definition, dspType, 2, 0);
    }
    bool name(unsigned int key, const juce::String& text)
    {
        juce::String copy(text);
        return module->Xset3rdPartyConfig((int) key, copy, names, count);
    }
    XTestDSPModule* module = nullptr;
    XUniqueName names;
    unsigned int count = 0;
};
} // namespace

TEST(XDSPCompilableComponentNetlist, ThirdPartyRecordsOfBothLayouts)
{
    XThirdPartyFixture brivanta(0);
    ASSERT_TRUE(brivanta.name(xkey(1, 1, 2, 3), "Gain"));
    XDSPBrivanta3rdPartyControlConfig small;
    ASSERT_TRUE(brivanta.module->Xwrite3rdPartyControlConfigData(&small));
    const unsigned char* b = small.XgetBuffer();
    EXPECT_EQ(b[0], 1);
    unsigned char expected[64] = { 'G', 'a', 'i', 'n' };
    expected[33] = (3 << 2) | 2; // number, increment; mod type 1 adds nothing
    expected[34] = 2;
    expected[35] = 1;
    const unsigned int fields[] = { 100, (unsigned int) -1000, 120, 7, 1, 2, 3 };
    for (int i = 0; i < 7; ++i)
        for (int k = 0; k < 4; ++k)
            expected[36 + 4 * i + k] = (unsigned char) (fields[i] >> (8 * (3 - k)));
    EXPECT_EQ(0, std::memcmp(b + 1, expected, 64));
    EXPECT_EQ(b[65], 0xFF);

    XThirdPartyFixture kaltor(1);
    ASSERT_TRUE(kaltor.name(xkey(0, 0, 0, 4), "Mute"));
    XDSPKaltor3rdPartyControlConfig large;
    ASSERT_TRUE(kaltor.module->Xwrite3rdPartyControlConfigData(&large));
    const unsigned char* k = large.XgetBuffer();
    EXPECT_EQ(k[0], 0);
    EXPECT_EQ(k[1], 1);
    EXPECT_EQ(k[2 + 33], 16); // mod type 0 adds 16
    unsigned char control[64] = {};
    std::memcpy(control, "/DSP/MIXER___/7/0/0/0/4", 23);
    EXPECT_EQ(0, std::memcmp(k + 2 + 48, control, 64));
    for (int i = 112; i < 128; ++i)
        EXPECT_EQ(k[2 + i], 0xFF) << i;

    XThirdPartyFixture empty(1);
    EXPECT_TRUE(empty.module->Xwrite3rdPartyControlConfigData(nullptr)); // no list: nothing to write
}

TEST(XDSPCompilableComponentNetlist, ThirdPartyNamesAreCutAtACharacterBoundary)
{
    struct Case
    {
        juce::String name;
        juce::String kept; // the bytes that stay, zero-filled to 33
    };
    const Case cases[] = {
        { juce::String::repeatedString("abcd", 10), juce::String::repeatedString("abcd", 8) + "a" },
        { "Ten chars.", "Ten chars." },
        // 32 ASCII bytes and a two-byte character: the character does not fit whole.
        { juce::String::repeatedString("x", 32) + juce::String::fromUTF8("\xc3\xa9"), juce::String::repeatedString("x", 32) },
        { juce::String::repeatedString("x", 31) + juce::String::fromUTF8("\xc3\xa9"),
          juce::String::repeatedString("x", 31) + juce::String::fromUTF8("\xc3\xa9") },
    };
    for (const Case& c : cases)
    {
        XThirdPartyFixture f(0);
        ASSERT_TRUE(f.name(xkey(1, 0, 0, 3), c.name));
        XDSPBrivanta3rdPartyControlConfig image;
        ASSERT_TRUE(f.module->Xwrite3rdPartyControlConfigData(&image));
        unsigned char expected[33] = {};
        std::memcpy(expected, c.kept.toRawUTF8(), c.kept.getNumBytesAsUTF8());
        EXPECT_EQ(0, std::memcmp(image.XgetBuffer() + 1, expected, 33)) << c.name;
    }
}

TEST(XDSPImageLimits, ThirdPartyTableFullAtItsMaximum)
{
    XTestLogCapture log;
    XThirdPartyFixture f(0);
    ASSERT_TRUE(f.name(xkey(1, 0, 0, 3), "One"));
    ASSERT_TRUE(f.name(xkey(1, 1, 0, 3), "Two"));
    XDSPBrivanta3rdPartyControlConfig image;
    image.XgetBuffer()[0] = 99; // 99 records of other modules
    EXPECT_FALSE(f.module->Xwrite3rdPartyControlConfigData(&image));
    EXPECT_EQ(image.XgetNumOfConfig(), 100);
    EXPECT_EQ(image.XgetBuffer()[1 + 64 * 100], 0xFF); // nothing behind the last record
    EXPECT_EQ(log.count("XDSPBrivanta3rdPartyControlConfig->XwriteBrivantaNextConfigValue: reached max number of 3rd "
                        "Party control config :100"),
              1);

    XThirdPartyFixture k(1);
    ASSERT_TRUE(k.name(xkey(0, 0, 0, 4), "A"));
    ASSERT_TRUE(k.name(xkey(0, 1, 0, 4), "B"));
    XDSPKaltor3rdPartyControlConfig large;
    large.XgetBuffer()[0] = 999 >> 8;
    large.XgetBuffer()[1] = 999 & 0xFF;
    EXPECT_FALSE(k.module->Xwrite3rdPartyControlConfigData(&large));
    EXPECT_EQ(large.XgetNumOfConfig(), 1000);
}

TEST(XDSPCompilableComponentNetlist, ThirdPartyListRegistryAndCount)
{
    XThirdPartyFixture f(1);
    ASSERT_TRUE(f.name(xkey(0, 0, 0, 4), "Mute"));
    EXPECT_FALSE(f.name(xkey(0, 0, 0, 4), "MUTE")) << "a case-only rename is refused";
    EXPECT_TRUE(f.name(xkey(0, 0, 0, 4), "Mute"));
    EXPECT_EQ(f.count, 1u);
    ASSERT_TRUE(f.name(xkey(0, 1, 0, 4), "Mute 2"));
    ASSERT_TRUE(f.name(xkey(1, 1, 0, 3), "Gain 2"));
    EXPECT_TRUE(f.module->Xremove3rdPartyConfig(-1, f.names, f.count));
    EXPECT_EQ(f.count, 0u);
    EXPECT_EQ(f.module->XgetNum3rdPartyConfig(), 0);
    EXPECT_TRUE(f.name(xkey(0, 0, 0, 4), "Mute")) << "the names were released";
    EXPECT_TRUE(f.module->Xremove3rdPartyConfig(-1, f.names, f.count));
    EXPECT_TRUE(f.module->Xremove3rdPartyConfig(-1, f.names, f.count)) << "an empty list";

    // The limit is checked against the schematic's total: 100 entries elsewhere in a Brivanta one.
    XThirdPartyFixture brivanta(0);
    brivanta.count = 100;
    EXPECT_FALSE(brivanta.name(xkey(0, 0, 0, 4), "First"));
    brivanta.count = 100;
    XThirdPartyFixture kaltor(1);
    kaltor.count = 100;
    EXPECT_TRUE(kaltor.name(xkey(0, 0, 0, 4), "First"));
}

TEST(XDSPCompilableComponentNetlist, PhysicalIOModulesPairEachPointWithItsDeviceSide)
{
    struct Case
    {
        const char* what;
        int dspType;
        bool networkIO;
        int type;
        std::vector<unsigned short> points; // after the four header words
    };
    const Case cases[] = {
        { "network I/O, audio: 64 + repetition after inputs and before outputs", 1, true, 0, { 10, 64, 64, 20, 10, 65, 65, 20 } },
        { "network I/O, control: 320 + repetition", 2, true, 6, { 0x800A, 320, 320, 0x8014, 0x800A, 321, 321, 0x8014 } },
        { "not wired to a card: the allocators' unconnected buffers", 1, false, 0, { 10, 9001, 9000, 20, 10, 9001, 9000, 20 } },
        { "not wired to a card, logic", 1, false, 1, { 0x800A, 0x8000 | 7001, 0x8000 | 7000, 0x8014, 0x800A, 0x8000 | 7001,
                                                       0x8000 | 7000, 0x8014 } },
    };
    for (const Case& c : cases)
    {
        XNetlistFixture f;
        f.definition.physicalIO = true;
        f.definition.ioCardNetworkIO = c.networkIO;
        XdeclareTestPoints(f.definition, 1, c.type, 0, 1);
        XdeclareTestPoints(f.definition, 1, c.type, 1, 1);
        XTestDSPModule* module = XaddTestModule(f.schematic, f.definition, c.dspType, 2, 0, 2, 2);
        for (auto* point : module->inputPoints)
        {
            dynamic_cast<XCompilableIO*>(point)->ioPointType = c.type;
            dynamic_cast<XCompilableIO*>(point)->ioBuffer = 10;
        }
        for (auto* point : module->outputPoints)
        {
            dynamic_cast<XCompilableIO*>(point)->ioPointType = c.type;
            dynamic_cast<XCompilableIO*>(point)->ioBuffer = 20;
        }
        XPlainAudioIDs audio;
        XPlainLogicIDs logic;
        XCompilableComponent::C_audioIOBufferSequencePtr = &audio;
        XCompilableComponent::C_logicIOBufferSequencePtr = &logic;
        XDSPKaltorNetlist netlist;
        netlist.XinitializeNetlistHeader(5, 1);
        module->XwriteNetlistData(&netlist, false, f.audioMap, f.logicMap);
        XCompilableComponent::C_audioIOBufferSequencePtr = nullptr;
        XCompilableComponent::C_logicIOBufferSequencePtr = nullptr;
        std::vector<unsigned short> expected = { 0x42, 2, 2, 0 };
        expected.insert(expected.end(), c.points.begin(), c.points.end());
        EXPECT_EQ(XreadCoreWords(netlist, 0), expected) << c.what;
    }
}
