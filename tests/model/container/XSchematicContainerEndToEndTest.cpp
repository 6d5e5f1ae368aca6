// A small schematic of each DSP family compiled end to end into real images: the core header, the
// size words and the module records read field by field against the netlist layout, the
// parameters as the device reads them, and the netlist loaded back through its own reader.
#include <gtest/gtest.h>

#include "ids/XDSPDormek3rdPartyControlConfig.h"
#include "ids/XDSPDormekNetlist.h"
#include "ids/XDSPDormekParameterID.h"
#include "ids/XDSPDormekPreset.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XBaseDevice.h"
#include "tests/model/dsp/XDSPNetlistTestSupport.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
unsigned int xword(const unsigned char* p)
{
    return ((unsigned int) p[0] << 8) | p[1];
}

/** A device of 8 analog audio I/O and 2 reserved I/O, as the compile asks it. */
struct XEightAudioDevice : XBaseDevice
{
    XEightAudioDevice() : XBaseDevice(nullptr) {}
    juce::uint16 XgetDeviceMaxAudioIO() override { return 8; }
    juce::uint16 XgetDeviceMaxReservedIO() override { return 2; }
};

/** Source -> gain -> output on one core of a schematic of the family, with images for the device. */
template <class Schematic>
struct XEndToEndFixture
{
    explicit XEndToEndFixture(int dspType)
    {
        auto& page = modules.page;
        page.dspType = dspType;
        page.numDSPCores = 1;
        page.samplingRate = (DormekDSPSamplingRate) 1;
        xdefine(source, "SOURCE__", 0x31, 0, 1);
        source.signalSource = true;
        xdefine(gain, "GAIN____", 0x32, 1, 1);
        XaddTestParameters(gain, { { 1, 2, 0, 5 }, { 2, 1, 0, -3 } });
        xdefine(output, "OUTPUT__", 0x33, 1, 0);
        output.signalOutput = true;
        first = xadd(source, 0, 1);
        second = xadd(gain, 1, 1);
        third = xadd(output, 1, 0);
        XTestDSPModulesOn<Schematic>::link(*first, 0, *second, 0);
        XTestDSPModulesOn<Schematic>::link(*second, 0, *third, 0);
        juce::var eleven(11);
        second->currentValueSet->XsetValue(0, 0, 0, 1, eleven);
    }

    static void xdefine(XDSPModuleDefinition& definition, const char* name, int id, int inputs, int outputs)
    {
        definition.name = name;
        definition.definitionID = id;
        if (inputs > 0)
            XdeclareTestPoints(definition, 0, DORMEK_IO_LOCAL_AUDIO, DORMEK_IO_INPUT, inputs);
        if (outputs > 0)
            XdeclareTestPoints(definition, 0, DORMEK_IO_LOCAL_AUDIO, DORMEK_IO_OUTPUT, outputs);
    }

    XDSPCompilableComponent* xadd(XDSPModuleDefinition& definition, int inputs, int outputs)
    {
        auto* module = modules.add(definition, inputs, outputs);
        module->dspDeviceType = modules.page.dspType;
        module->currentValueSet = std::make_unique<XModulePreset>();
        return module;
    }

    bool compile(XDSPDormekNetlist& netlist, XDSPDormekPreset& preset, XDSPDormek3rdPartyControlConfig& thirdParty)
    {
        netlist.XinitializeNetlistHeader(0x5A, 1);
        preset.XinitializePresetHeader(0x5A);
        thirdParty.XinitializeBuffer();
        thirdParty.deviceID = 0x5A;
        return modules.page.XcompileSchematic(&device, &netlist, &preset, &thirdParty, status, message);
    }

    XTestAppFolder app;
    XDSPModuleDefinition source, gain, output;
    XTestDSPModulesOn<Schematic> modules;
    XDSPCompilableComponent *first = nullptr, *second = nullptr, *third = nullptr;
    XEightAudioDevice device;
    DormekResultStatus status = 0;
    juce::String message;
};

/** The module records of the core as words, from 24 to the size word's position. */
std::vector<unsigned int> xrecords(const unsigned char* core, unsigned int size)
{
    std::vector<unsigned int> words;
    for (unsigned int p = 24; p < size; p += 2)
        words.push_back(xword(core + p));
    return words;
}

/** The Kaltor parameter entries of a netlist buffer: control string and value, up to the CR. */
juce::StringArray xkaltorEntries(const unsigned char* section, unsigned int room)
{
    juce::StringArray entries;
    unsigned int start = 0;
    for (unsigned int i = 0; i + 1 < room; ++i)
        if (section[i] == 0)
        {
            entries.add(juce::String::fromUTF8((const char*) section + start, (int) (i - start)));
            if (section[i + 1] == 0x0D)
                break;
            start = i + 2;
            ++i;
        }
    return entries;
}

/** The core header of the three modules (nine pins, three per module; the audio and inter-core
    fields audioField as one core has no crossing buffers; the logic field logicField; rate 1), the
    size word and its zero word, and the module records: definition ID, inputs, outputs, bands, then
    the buffers, each record padded to 4 bytes. */
void xexpectCore(const unsigned char* core, unsigned int sectionSize, unsigned int audioField,
                 unsigned int logicField, const std::vector<unsigned int>& records)
{
    EXPECT_EQ(xword(core + 0), 3u);
    EXPECT_EQ(xword(core + 2), audioField);
    EXPECT_EQ(xword(core + 4), 9u);
    for (int offset : { 6, 8, 10, 12, 16, 18 })
        EXPECT_EQ(xword(core + offset), 0u) << offset;
    EXPECT_EQ(xword(core + 14), audioField);
    EXPECT_EQ(xword(core + 20), logicField);
    EXPECT_EQ(core[22], 0);
    EXPECT_EQ(core[23], 1);
    const unsigned int size = xword(core + sectionSize - 4);
    EXPECT_EQ(size, 24u + 2 * (unsigned int) records.size());
    EXPECT_EQ(xword(core + sectionSize - 2), 0u);
    EXPECT_EQ(xrecords(core, size), records);
    EXPECT_EQ(core[size], 0xFF); // the fill up to the size word
}

/** The netlist loaded back through its own reader: the module count of the header and the dynamic
    ID of every module under its perm ID. */
template <class Netlist, class Fixture>
void xexpectReadBack(Netlist& netlist, Netlist& read, Fixture& f)
{
    read.XinitializeNetlistHeader(0x5A, 1);
    ASSERT_TRUE(read.XloadFromMemoryBuffer(netlist.XgetBuffer(), netlist.XgetUsedLength()));
    EXPECT_EQ(read.XgetNumOfModule(0), 3);
    for (auto* module : { f.first, f.second, f.third })
    {
        unsigned short dynamicID = 0;
        ASSERT_TRUE(read.XgetDynamicID(module->componentID, dynamicID)) << module->componentID;
        EXPECT_EQ(dynamicID, module->dynamicID);
    }
}

int xread32(const unsigned char* p)
{
    return (int) (((uint32_t) p[0] << 24) | ((uint32_t) p[1] << 16) | ((uint32_t) p[2] << 8) | p[3]);
}
} // namespace

TEST(XSchematicContainerEndToEnd, AKaltorSchematicCompilesIntoTheNetlistLayoutAndReadsBack)
{
    XEndToEndFixture<XSchematicContainer> f(1);
    XDSPKaltorNetlist netlist;
    XDSPKaltorPreset preset;
    XDSPKaltor3rdPartyControlConfig thirdParty;
    ASSERT_TRUE(f.compile(netlist, preset, thirdParty)) << f.message;
    EXPECT_EQ(f.status, 0);
    // Buffers 0x1002 and 0x1003: the audio mark 0x1003 + 0xF000 + 1 gives 4; the logic mark stays
    // at the first general ID 0x1002, giving 3.
    xexpectCore(netlist.XgetBuffer(), 8192, 4, 3,
                { 0x31, 0, 1, 0, 0x1002, 0, 0x32, 1, 1, 0, 0x1002, 0x1003, 0x33, 1, 0, 0, 0x1003, 0 });
    XDSPKaltorNetlist read;
    xexpectReadBack(netlist, read, f);
    const juce::String id(f.second->componentID);
    EXPECT_EQ(xkaltorEntries(read.XgetBuffer() + read.parameterSection, XDSPKaltorNetlist::C_parameterRoom),
              (juce::StringArray { "/DSP/GAIN____/" + id + "/0/0/0/1:11", "/DSP/GAIN____/" + id + "/0/255/0/2:-3" }));
    EXPECT_EQ(netlist.XgetHash().length(), 32);
}

TEST(XSchematicContainerEndToEnd, ABrivantaSchematicCompilesIntoItsTablesAndReadsBack)
{
    XEndToEndFixture<XSchematicContainer> f(0);
    XDSPBrivantaNetlist netlist;
    XDSPBrivantaPreset preset;
    XDSPBrivanta3rdPartyControlConfig thirdParty;
    ASSERT_TRUE(f.compile(netlist, preset, thirdParty)) << f.message;
    // Buffers after 8 inputs, 8 outputs, 2 reserved, the empty input 18 and output 19: 20 and 21,
    // so 22 audio buffers; logic: the empty input 0, output 1 and general from 2, so 3.
    xexpectCore(netlist.XgetBuffer(), 4096, 22, 3,
                { 0x31, 0, 1, 0, 20, 0, 0x32, 1, 1, 0, 20, 21, 0x33, 1, 0, 0, 21, 0 });
    XDSPBrivantaNetlist read;
    xexpectReadBack(netlist, read, f);
    EXPECT_EQ(read.XgetModuleName(f.second->componentID), "GAIN____");
    struct Entry { unsigned char channel, parameter; int value; };
    const Entry entries[] = { { 0, 1, 11 }, { 255, 2, -3 } };
    for (unsigned int index = 0; index < 2; ++index)
    {
        XDSPDormekParameterID id;
        ASSERT_TRUE(read.XobtainParamIDFromIndex(index, id));
        EXPECT_EQ(id.moduleDescription.modulePermID, f.second->componentID);
        EXPECT_EQ(id.paramDescription.channelID, entries[index].channel);
        EXPECT_EQ(id.paramDescription.paramID, entries[index].parameter);
        EXPECT_EQ(xread32(read.XgetBuffer() + XDSPBrivantaNetlist::C_defaultValueSection + 4 * index),
                  entries[index].value);
    }
    XDSPDormekParameterID none;
    EXPECT_FALSE(read.XobtainParamIDFromIndex(2, none));
}

TEST(XSchematicContainerEndToEnd, ADalmiranteSchematicCompilesWithItsParameterList)
{
    XEndToEndFixture<XDalmiranteSchematicContainer> f(2);
    XDSPDalmiranteNetlist netlist;
    XDSPDalmirantePreset preset;
    XDSPKaltor3rdPartyControlConfig thirdParty;
    ASSERT_TRUE(f.compile(netlist, preset, thirdParty)) << f.message;
    xexpectCore(netlist.XgetBuffer(), 8192, 4, 3,
                { 0x31, 0, 1, 0, 0x1002, 0, 0x32, 1, 1, 0, 0x1002, 0x1003, 0x33, 1, 0, 0, 0x1003, 0 });
    XDSPDalmiranteNetlist read;
    xexpectReadBack(netlist, read, f);
    juce::var list;
    ASSERT_TRUE(juce::JSON::parse("[" + netlist.parameterText + "]", list).wasOk()) << netlist.parameterText;
    ASSERT_EQ(list.size(), 2);
    const juce::String id(f.second->componentID);
    EXPECT_EQ(list[0]["resource"].toString(), "/DSP/GAIN____/" + id + "/0/0/0/1");
    EXPECT_EQ(list[0]["default"].toString(), "11");
    EXPECT_EQ(list[0]["target"].toString(), "xdsp1");
    EXPECT_EQ(list[1]["resource"].toString(), "/DSP/GAIN____/" + id + "/0/255/0/2");
    EXPECT_EQ(list[1]["default"].toString(), "-3");
    EXPECT_TRUE(netlist.parameterText.startsWith("  {\n")) << netlist.parameterText;
    EXPECT_TRUE(netlist.parameterText.contains("  },\n  {\n")) << netlist.parameterText;
    EXPECT_EQ(netlist.awFilePath, "");
}
