/*
 * Feeds small DEFINITION elements to device records and checks the fields, card lists and links to
 * other definitions that come out, then what the records write and clone. SetUp first fills the
 * shared manager with boards and one device model, because a record finds its cards, model and
 * processor there while it loads. All tests but the last build their records through xdevice,
 * giving just the attributes they need, and query them by slot and sampling rate. The manager is a
 * singleton shared by the whole process, so it is emptied before and after each test.
 */
#include <gtest/gtest.h>
#include "object/XDefinitionLibraryManager.h"
#include "tests/object/XDefinitionTestSupport.h"
#include "object/XKaltorDeviceDefinition.h"

namespace
{
/** The manager with a few I/O boards and device models loaded; emptied afterwards. */
class XKaltorDeviceDefinitionTest : public ::testing::Test
{
protected:
    // Empties the manager before loading, since other tests in the same process may have left
    // records in it. The last number given to xboard decides at which rates a board is offered: 0
    // and 1 tie it to a single rate, 4 fits each of the three rates used here, and 3 fits none of
    // them. The expected lists in the tests depend on these numbers.
    void SetUp() override
    {
        manager.XcleanupAllLibraries();
        xboard(600101, "CARD_ANALOG_IN_2", "Analog In 2", 4);
        xboard(600102, "CARD_ANALOG_OUT_2", "Analog Out 2", 4);
        xboard(600103, "CARD_AES_96", "AES 96k", 1);
        xboard(600104, "CARD_ODD_RATE", "Odd", 3);
        xboard(600110, "CARD_DANTE_N64x64_48K", "Dante 64x64 48k", 0);
        xboard(600111, "CARD_DANTE_N32x32_96K", "Dante 32x32 96k", 1);
        xboard(600112, "CARD_DANTE_ALL", "Dante any rate", 4);
        // BOOT_ID is the key by which a device record links to this model. PROXY_ID is read back
        // through that link to show that the right model was found.
        auto model = XparseElement("<DEFINITION ID=\"245000\" NAME=\"DANTE-\" BOOT_ID=\"0x4001\" PROXY_ID=\"300006\"/>");
        ASSERT_TRUE(manager.deviceModelLibrary.xloadComponentDefinition(model.get()));
    }
    void TearDown() override { manager.XcleanupAllLibraries(); }

    // gtest skips the test body after a fatal failure in SetUp, so a board that does not load
    // stops the test here instead of turning up later as a card missing from a list.
    void xboard(unsigned int id, const juce::String& name, const juce::String& description, int rate)
    {
        auto element = XparseElement("<DEFINITION ID=\"" + juce::String(id) + "\" NAME=\"" + name + "\" DESC=\"" + description
                                     + "\" SUPPORT_RATE=\"" + juce::String(rate) + "\"/>");
        ASSERT_TRUE(manager.ioBoardLibrary.xloadComponentDefinition(element.get()));
    }

    // Uses EXPECT because gtest's ASSERT macros need a function that returns void. The parsed
    // element is destroyed on return, so everything a test reads afterwards must be held by the
    // device itself.
    static std::unique_ptr<XKaltorDeviceDefinition> xdevice(const juce::String& attributes)
    {
        auto element = XparseElement("<DEFINITION ID=\"701008\" NAME=\"KLT-DSP-24\" " + attributes + "/>");
        auto device = std::make_unique<XKaltorDeviceDefinition>();
        EXPECT_EQ(device->XloadXML(element.get()), 701008u);
        return device;
    }

    static juce::StringArray xnames(const XCardOptionList& list) { return list.cardNames; }

    XDefinitionTestFolder folder;
    XDefinitionLibraryManager& manager = XDefinitionLibraryManager::C_Singleton;
};
} // namespace

TEST_F(XKaltorDeviceDefinitionTest, SlotChoicesFollowTheTokensPositionsAndTheRate)
{
    // The double space leaves an empty token, so the positions are CARD_ANALOG_IN_2 0, empty 1,
    // CARD_ANALOG_OUT_2 2, CARD_AES_96 3, CARD_ODD_RATE 4 and UNKNOWN 5. An item ID is the
    // position plus 2, with 1 kept for the no-card entry, so CARD_ANALOG_OUT_2 gets 4 and no entry
    // gets 3. The single token of SLOT_TYPE_3 follows these six at position 6, which gives slot 3
    // the extra ID 8.
    auto device = xdevice("IOCARD_MAX=\"4\" SLOT_TYPE=\"CARD_ANALOG_IN_2  CARD_ANALOG_OUT_2 CARD_AES_96 CARD_ODD_RATE UNKNOWN\" "
                          "SLOT_TYPE_3=\"CARD_ANALOG_IN_2\" IOCARD_2=\"CARD_ANALOG_IN_2\" IOCARD_1=\"NO_SUCH_CARD\"");
    // A free slot: the no-card entry, then the cards that work at the rate, with IDs of their positions.
    const auto& at48 = device->XgetSlotCardOptions(0, DORMEK_SAMPLING_RATE_48K);
    // Three tokens drop out at this rate: CARD_AES_96 works at 96K only, CARD_ODD_RATE has a rate
    // that matches none, and UNKNOWN names no loaded board.
    EXPECT_EQ(at48.cardNames, juce::StringArray({ "", "CARD_ANALOG_IN_2", "CARD_ANALOG_OUT_2" }));
    EXPECT_EQ(at48.optionTexts, juce::StringArray({ "None", "Analog In 2", "Analog Out 2" }));
    EXPECT_EQ(at48.itemIDs, juce::Array<int>({ 1, 2, 4 }));
    EXPECT_EQ(xnames(device->XgetSlotCardOptions(0, DORMEK_SAMPLING_RATE_96K)),
              juce::StringArray({ "", "CARD_ANALOG_IN_2", "CARD_ANALOG_OUT_2", "CARD_AES_96" }));
    // Filtering by rate does not renumber the entries: CARD_AES_96 at position 3 has ID 5, and the
    // other cards keep the IDs they had at 48K.
    EXPECT_EQ(device->XgetSlotCardOptions(0, DORMEK_SAMPLING_RATE_96K).itemIDs, juce::Array<int>({ 1, 2, 4, 5 }));
    EXPECT_EQ(xnames(device->XgetSlotCardOptions(0, DORMEK_SAMPLING_RATE_192K)),
              juce::StringArray({ "", "CARD_ANALOG_IN_2", "CARD_ANALOG_OUT_2" }));
    // A slot's own list adds to the shared one, so a card can be listed twice.
    EXPECT_EQ(device->XgetSlotCardOptions(3, DORMEK_SAMPLING_RATE_48K).itemIDs, juce::Array<int>({ 1, 2, 4, 8 }));
    // Fixed cards: one entry with ID 1; an unknown fixed card keeps its name with the text "None".
    const auto& fixed = device->XgetSlotCardOptions(2, DORMEK_SAMPLING_RATE_192K);
    // A fixed card replaces the whole choice: slot 2 offers neither the no-card entry nor the
    // other cards of SLOT_TYPE. Slots count from 0, and the number in IOCARD_2 is that same index.
    EXPECT_EQ(fixed.cardNames, juce::StringArray({ "CARD_ANALOG_IN_2" }));
    EXPECT_EQ(fixed.optionTexts, juce::StringArray({ "Analog In 2" }));
    EXPECT_EQ(device->XgetSlotCardOptions(1, DORMEK_SAMPLING_RATE_48K).optionTexts, juce::StringArray({ "None" }));
    EXPECT_EQ(device->XgetSlotCardOptions(1, DORMEK_SAMPLING_RATE_48K).cardNames, juce::StringArray({ "NO_SUCH_CARD" }));
    // A chosen item ID maps back to its card; out-of-range slots and rates give an empty list.
    EXPECT_EQ(at48.XgetCardName(4), "CARD_ANALOG_OUT_2");
    // ID 3 belongs to the empty token, so it is not in the list and the lookup answers with an
    // empty name.
    EXPECT_EQ(at48.XgetCardName(3), "");
    EXPECT_TRUE(device->XgetSlotCardOptions(24, DORMEK_SAMPLING_RATE_48K).itemIDs.isEmpty());
    EXPECT_TRUE(device->XgetSlotCardOptions(0, (DormekDSPSamplingRate) 3).itemIDs.isEmpty());
}

TEST_F(XKaltorDeviceDefinitionTest, DanteCardsPerRateOnlyWhenTheOptionIsAvailable)
{
    auto device = xdevice("DANTE_OPTION_AVAILABLE=\"TRUE\" DANTE_DEFAULT_TYPE=\"CARD_DANTE_N64x64_48K CARD_DANTE_N32x32_96K\" "
                          "DANTE_TYPE=\"CARD_DANTE_N64x64_48K CARD_DANTE_N32x32_96K CARD_DANTE_ALL\"");
    // Each rate takes the first card of DANTE_DEFAULT_TYPE that works at it. No card in that list
    // supports the third rate, so its default stays empty.
    EXPECT_EQ(device->danteDefaultCard[0], "CARD_DANTE_N64x64_48K");
    EXPECT_EQ(device->danteDefaultCard[1], "CARD_DANTE_N32x32_96K");
    EXPECT_EQ(device->danteDefaultCard[2], "");
    // The numbering is the same as for slots: positions 0, 1 and 2 give IDs 2, 3 and 4, and the
    // 48K card with ID 2 drops out at 96K.
    EXPECT_EQ(device->XgetDanteCardOptions(DORMEK_SAMPLING_RATE_96K).itemIDs, juce::Array<int>({ 1, 3, 4 }));
    EXPECT_EQ(xnames(device->XgetDanteCardOptions(DORMEK_SAMPLING_RATE_192K)), juce::StringArray({ "", "CARD_DANTE_ALL" }));

    // Without DANTE_OPTION_AVAILABLE the choices stay empty at each rate, yet the defaults are
    // still read. The any-rate card comes first and takes all three places; the 48K card after it
    // does not replace it.
    auto anyRateFirst = xdevice("DANTE_DEFAULT_TYPE=\"CARD_DANTE_ALL CARD_DANTE_N64x64_48K\" DANTE_TYPE=\"CARD_DANTE_ALL\"");
    for (int rate = 0; rate < 3; ++rate)
    {
        EXPECT_EQ(anyRateFirst->danteDefaultCard[rate], "CARD_DANTE_ALL");
        EXPECT_TRUE(anyRateFirst->XgetDanteCardOptions((DormekDSPSamplingRate) rate).itemIDs.isEmpty());
    }
}

TEST_F(XKaltorDeviceDefinitionTest, IdentityAndControlFieldsRead)
{
    auto device = xdevice("BOOT_ID=\"0x14001\" IOCARD_HARDCODE=\"600117 600118 \" CTL_DRIVER_TYPE=\"1\" PHYSICAL_MODEL=\"KLT-DSP-24\" "
                          "SERIES_MODEL=\"A  B\" FWTYPE=\"Kaltor_xfw\" MAX_ANALOG_IN=\"65537\" SCHEDULER=\"TRUE\" PROCESSOR=\"KLT-SHARC-2\"");
    // Only the low 16 bits are kept: 0x14001 becomes 0x4001, which is the boot ID of the model
    // loaded in SetUp.
    EXPECT_EQ(device->bootID, 0x4001);
    ASSERT_NE(device->deviceModelDefinition, nullptr);
    EXPECT_EQ(device->deviceModelDefinition->proxyID, 300006);
    EXPECT_TRUE(device->ioCardHardcoded);
    // The trailing space in IOCARD_HARDCODE leaves an empty last token, which is read as 0.
    EXPECT_EQ(device->ioCardHardcodeIDs, juce::Array<int>({ 600117, 600118, 0 }));
    EXPECT_EQ(device->ctlDriverType, 1);
    // 9999999 is the value for an absent CTL_PCOL; an attribute that is present but empty gives 0,
    // as the bare record shows.
    EXPECT_EQ(device->ctlProtocolID, 9999999);
    EXPECT_EQ(device->seriesModels, juce::StringArray({ "A", "", "B" }));
    EXPECT_EQ(device->firmwareType, 4);
    // The value is cut to 16 bits: 65537 is 65536 + 1, so 1 remains.
    EXPECT_EQ(device->maxAnalogIn, 1);
    EXPECT_TRUE(device->scheduler);
    // No processor definition is loaded in this test, so the name links nothing, and without a
    // processor there are no sampling rates.
    EXPECT_EQ(device->processorDefinition, nullptr);
    EXPECT_TRUE(device->XgetSamplingRates().isEmpty());

    auto bare = xdevice("CTL_PCOL=\"\" IOCARD_HARDCODE=\"\" PROCESSOR=\"\" FWTYPE=\"kaltor_xfw\" BOOT_ID=\"0x7777\"");
    EXPECT_EQ(bare->ctlProtocolID, 0);
    EXPECT_FALSE(bare->ioCardHardcoded);
    EXPECT_EQ(bare->processorName, "");
    // The firmware type is matched with its case: Kaltor_xfw gives 4, kaltor_xfw gives 0.
    EXPECT_EQ(bare->firmwareType, 0);
    EXPECT_EQ(bare->deviceModelDefinition, nullptr); // an unknown boot ID links nothing and logs nothing
    EXPECT_EQ(xdevice("")->processorName, "NO_PROCESSOR");
    EXPECT_EQ(folder.messages(), juce::StringArray());
}

TEST_F(XKaltorDeviceDefinitionTest, ProcessorIsLinkedByNameWhenItIsAProcessorDefinition)
{
    auto processor = XparseElement("<DEFINITION ID=\"1\" NAME=\"KLT-SHARC-2\" NUM_OF_DSP_CORE=\"2\" SAMPLE_RATES=\"0 1\"/>");
    // Must come before xdevice, because the device looks up its processor while it loads.
    ASSERT_TRUE(manager.deviceProcessorLibrary.xloadComponentDefinition(processor.get()));
    auto device = xdevice("PROCESSOR=\"KLT-SHARC-2\"");
    ASSERT_NE(device->processorDefinition, nullptr);
    EXPECT_EQ(device->processorDefinition->dspCores, 2);
    EXPECT_EQ(device->XgetSamplingRates().size(), 2);
    // A name that finds another kind of definition links no processor.
    EXPECT_EQ(xdevice("PROCESSOR=\"CARD_AES_96\"")->processorDefinition, nullptr);
}

TEST_F(XKaltorDeviceDefinitionTest, WriterGivesTheIdentityAttributesOnly)
{
    auto device = xdevice("IOCARD_MAX=\"4\" SLOT_TYPE=\"CARD_ANALOG_IN_2\"");
    // The ID is set before the record is prepared for a Lua driver, and it comes out again as
    // CTL_PCOL in place of the 9999999 read earlier.
    device->definitionID = 4500000;
    device->XinitDefinitionForLuaDriver();
    const juce::File file = folder.file("out.txt");
    {
        // The inner block destroys the stream, which flushes its buffer, before the file is read
        // back.
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(device->XupdateXML(&stream));
    }
    const juce::String text = file.loadFileAsString();
    // The text ends after the last attribute with no closing bracket, so whoever calls the writer
    // has to finish the element.
    EXPECT_TRUE(text.endsWith(" MASTER_IO_CARD=\"CARD_CUSTOM_MASTER\" BOOT_ID=\"0x4001\" CTL_MAP=\"TRUE\" "
                              "CTL_DRIVER_TYPE=\"1\" CTL_PCOL=\"4500000\""))
        << text;
    EXPECT_FALSE(text.contains("SLOT_TYPE") || text.contains("IOCARD"));
    EXPECT_EQ(device->category1, "Custom Defined");
    EXPECT_EQ(device->manufacturer, "User Defined");

    XKaltorDeviceDefinition empty;
    const juce::File second = folder.file("empty.txt");
    {
        juce::FileOutputStream stream(second);
        ASSERT_TRUE(empty.XupdateXML(&stream));
    }
    // A record that never loaded anything has protocol ID 0, so 9999999 comes from reading and not
    // from construction. CTL_MAP is left out here.
    EXPECT_TRUE(second.loadFileAsString().endsWith(" BOOT_ID=\"0x0000\" CTL_DRIVER_TYPE=\"0\" CTL_PCOL=\"0\""));
}

TEST_F(XKaltorDeviceDefinitionTest, CloneCopiesCardsButKeepsTheTargetsDragData)
{
    auto source = xdevice("IOCARD_MAX=\"2\" SLOT_TYPE=\"CARD_ANALOG_IN_2\" DANTE=\"TRUE\" IMAGE=\"a_png\"");
    XKaltorDeviceDefinition target;
    target.image = "b_png";
    source->XcloneObject(&target);
    EXPECT_EQ(target.ioCardMax, 2);
    // The card lists must be part of the copy, since the target never read any XML of its own.
    EXPECT_EQ(target.XgetSlotCardOptions(1, DORMEK_SAMPLING_RATE_48K).cardNames, juce::StringArray({ "", "CARD_ANALOG_IN_2" }));
    EXPECT_EQ(target.name, "KLT-DSP-24");
    EXPECT_EQ(target.image, "b_png");
    target.XupdateDefinitionForLuaDriverSave();
    EXPECT_TRUE(target.confMap);
    // Cloning a record onto itself must not clear it before copying.
    source->XcloneObject(source.get());
    EXPECT_EQ(source->ioCardMax, 2);
}

TEST_F(XKaltorDeviceDefinitionTest, BrivantaRecordReadsItsOwnCopiesAndCompileType)
{
    // BOOT_ID has no 0x prefix here but is still read as hexadecimal, otherwise the record would
    // not link to the model 0x4001.
    auto element = XparseElement("<DEFINITION ID=\"700000\" NAME=\"BRV-DSP88-A\" BOOT_ID=\"4001\" COMPILE_TYPE=\"BRIVANTA_DSP\" "
                                 "MAX_MIPS=\"200000\" HW_MOD_DEF=\"65531\" FWTYPE=\"Brivanta_zip\"/>");
    XBrivantaDeviceDefinition device;
    EXPECT_EQ(device.XloadXML(element.get()), 700000u);
    EXPECT_EQ(device.compileType, 1);
    EXPECT_EQ(device.processorName, "NO_PROCESSOR");
    EXPECT_EQ(device.ctlProtocolID, 9999999);
    // These fields hold more than signed 16 bits: cut to 16 bits, 200000 would become 3392, and
    // 65531 read as signed would be -5.
    EXPECT_EQ(device.maxMIPS, 200000);
    EXPECT_EQ(device.hwModuleDefinition, 65531);
    EXPECT_EQ(device.firmwareType, 2);
    EXPECT_NE(device.deviceModelDefinition, nullptr);

    auto trailing = XparseElement("<DEFINITION ID=\"700001\" NAME=\"X\" COMPILE_TYPE=\"BRIVANTA_DSP \"/>");
    XBrivantaDeviceDefinition other;
    other.XloadXML(trailing.get());
    // COMPILE_TYPE is compared without trimming, so one trailing space is enough to give 0.
    EXPECT_EQ(other.compileType, 0);
}
