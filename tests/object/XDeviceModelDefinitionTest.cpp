#include <gtest/gtest.h>
#include "tests/object/XDefinitionTestSupport.h"
#include "object/XDeviceModelDefinition.h"

namespace
{
std::unique_ptr<juce::XmlElement> xmodel(unsigned int id, const juce::String& name, const juce::String& attributes)
{
    return XparseElement("<DEFINITION ID=\"" + juce::String(id) + "\" NAME=\"" + name + "\" " + attributes + "/>");
}
} // namespace

TEST(XDeviceModelDefinitionTest, BootIDIsTheLow16BitsOfItsHexadecimalDigits)
{
    struct Case { const char* text; unsigned short boot; };
    const Case cases[] = { { "0x5020", 0x5020 }, { "5020", 0x5020 }, { "0x15020", 0x5020 }, { "zz", 0 }, { "", 0 }, { "0X3f-a", 0x3fa } };
    for (const auto& c : cases)
    {
        XDeviceModelDefinition model;
        auto element = xmodel(240000, "M-", juce::String("BOOT_ID=\"") + c.text + "\"");
        EXPECT_EQ(model.XloadXML(element.get()), 240000u);
        EXPECT_EQ(model.bootID, c.boot) << c.text;
    }
}

TEST(XDeviceModelDefinitionTest, FieldsOfARowRead)
{
    XDeviceModelDefinition model;
    auto element = xmodel(245001, "KLT-DSP-", "BOOT_ID=\"0x5020\" CPU_FW=\"5_4_1\" ANALOG_FW=\"6:7\" PANEL_FW=\"255:255\" "
                                              "PROXY_ID=\"300007\" NV_GUI=\"\" T_1=\"A\" T_2=\"\" T_3=\"C\" T_16=\"P\" "
                                              "IO_BOARD_T_0=\"600105\" IO_BOARD_T_22=\"600143\" IO_BOARD_T_23=\"7\" MANUFACTURER=\"Dormek\"");
    model.XloadXML(element.get());
    EXPECT_EQ(model.cpuFirmware, "5_4_1");
    EXPECT_EQ(model.analogFirmware, "6:7");
    EXPECT_EQ(model.panelFirmware, "255:255");
    EXPECT_EQ(model.proxyID, 300007);
    EXPECT_EQ(model.networkViewID, 0);
    EXPECT_EQ(model.modelNames, juce::StringArray({ "A", "C", "P" }));
    EXPECT_EQ(model.manufacturer, "Dormek");
    EXPECT_EQ(model.XgetIOBoardDefinitionID(0), 600105);
    EXPECT_EQ(model.XgetIOBoardDefinitionID(22), 600143);
    EXPECT_EQ(model.XgetIOBoardDefinitionID(5), 0);
    EXPECT_EQ(model.XgetIOBoardDefinitionID(23), 0);
}

TEST(XDeviceModelDefinitionTest, DuplicateBootIDIsLoggedAndFoundByIDOnly)
{
    XDefinitionTestFolder folder;
    XDeviceModelDefinitionLibrary library;
    auto first = xmodel(243004, "PC-", "BOOT_ID=\"0x3004\"");
    auto second = xmodel(243005, "PC2-", "BOOT_ID=\"3004\"");
    EXPECT_TRUE(library.xloadComponentDefinition(first.get()));
    EXPECT_TRUE(library.xloadComponentDefinition(second.get()));
    EXPECT_EQ(library.XgetDefinitionByBootID(0x3004), library.XgetDefinition(243004u));
    EXPECT_NE(library.XgetDefinition(243005u), nullptr);
    EXPECT_NE(library.XgetDefinition("PC2-"), nullptr);
    EXPECT_TRUE(folder.messages().contains("XDeviceModelDefinitionLibrary::xloadComponentDefinition: try to add in duplicate boot ID=12292"));
}

TEST(XDeviceModelDefinitionTest, BootIDMapHoldsOnlyRecordsTheLibraryKeeps)
{
    XDefinitionTestFolder folder;
    XDeviceModelDefinitionLibrary library;
    auto first = xmodel(245001, "KLT-DSP-", "BOOT_ID=\"0x5020\"");
    auto sameID = xmodel(245001, "OTHER-", "BOOT_ID=\"0x5021\"");
    auto sameName = xmodel(245002, "KLT-DSP-", "BOOT_ID=\"0x5022\"");
    EXPECT_TRUE(library.xloadComponentDefinition(first.get()));
    EXPECT_TRUE(library.xloadComponentDefinition(sameID.get()));
    EXPECT_TRUE(library.xloadComponentDefinition(sameName.get()));
    // The record refused for its ID is gone and left no boot-ID entry behind; the one whose
    // name was taken is kept, found by ID and boot ID but not by name.
    EXPECT_EQ(library.XgetDefinitionByBootID(0x5021), nullptr);
    ASSERT_NE(library.XgetDefinitionByBootID(0x5022), nullptr);
    EXPECT_EQ(library.XgetDefinitionByBootID(0x5022), library.XgetDefinition(245002u));
    EXPECT_EQ(library.XgetDefinition("KLT-DSP-"), library.XgetDefinition(245001u));
    EXPECT_NE(library.XgetDefinitionByBootID(0x5020), nullptr);

    // A removed record is no longer found by boot ID; a clean-up empties the map.
    auto* model = library.XgetDefinitionByBootID(0x5020);
    library.xremoveDefinition(model);
    EXPECT_EQ(library.XgetDefinitionByBootID(0x5020), nullptr);
    auto again = xmodel(245003, "KLT-DSP2-", "BOOT_ID=\"0x5021\"");
    EXPECT_TRUE(library.xloadComponentDefinition(again.get()));
    library.XcleanupLibraries();
    EXPECT_EQ(library.XgetDefinitionByBootID(0x5021), nullptr);
    EXPECT_TRUE(library.bootIDMap.size() == 0);
}

TEST(XDeviceModelDefinitionTest, RejectedRowEndsTheElementWithTheLibraryLine)
{
    XDefinitionTestFolder folder;
    XDeviceModelDefinitionLibrary library;
    auto element = XparseElement("<DEFINITION NAME=\"X-\" BOOT_ID=\"0x1\"/>");
    EXPECT_FALSE(library.xloadComponentDefinition(element.get()));
    EXPECT_EQ(library.XgetDefinitionByBootID(1), nullptr);
    EXPECT_TRUE(folder.messages().contains(
        "XDeviceModelDefinitionLibrary->xloadComponentDefinition: Invalid definition detected!! Skipping definition!"));
}

TEST(XDeviceModelDefinitionTest, ProcessorReadsCoresMemoryAndRates)
{
    struct Case { const char* attributes; int cores; std::vector<int> memory; };
    const Case cases[] = {
        { "MAX_MEM=\"1 2 3\"", 1, { 1, 2, 3, 0, 0, 0, 0 } },
        { "NUM_OF_DSP_CORE=\"4\" MAX_MEM=\"1 2 3 4 5 6 7 8 9\"", 4, { 1, 2, 3, 4, 5, 6, 7 } },
        { "NUM_OF_DSP_CORE=\"\"", 0, { 0, 0, 0, 0, 0, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        XDeviceProcessorDefinition processor;
        auto element = XparseElement(juce::String("<DEFINITION ID=\"1\" NAME=\"P\" ") + c.attributes + "/>");
        EXPECT_EQ(processor.XloadXML(element.get()), 1u);
        EXPECT_EQ(processor.dspCores, c.cores) << c.attributes;
        for (int m = 0; m < 7; ++m)
            EXPECT_EQ(processor.maxMemory[m], c.memory[(size_t) m]) << c.attributes;
    }

    XDeviceProcessorDefinition processor;
    auto element = XparseElement("<DEFINITION ID=\"2\" NAME=\"KLT-SHARC-2\" MAX_MIPS=\"400000\" MAX_AUDIO_IO=\"65637\" "
                                 "HW_MOD_DEF=\"65519\" SAMPLE_RATES=\"0\t1\n2\" DALMIRANTE_DSPC=\"TRUE\" DALMIRANTE_DORMEK=\"true\"/>");
    processor.XloadXML(element.get());
    EXPECT_EQ(processor.maxMIPS, 400000);
    EXPECT_EQ(processor.maxAudioIO, 101); // low 16 bits
    EXPECT_EQ(processor.hwModuleDefinition, 65519);
    EXPECT_EQ(processor.samplingRates.size(), 3);
    EXPECT_EQ(processor.samplingRates[2], DORMEK_SAMPLING_RATE_192K);
    EXPECT_TRUE(processor.dalmiranteDSPC);
    EXPECT_FALSE(processor.dalmiranteDormek);
}
