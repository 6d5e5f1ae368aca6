/*
 * Feeds small hand-written DEFINITION elements to XDSPModuleDefinition and checks the figures,
 * options, flags and parameters it takes from them. Most tests go through the xmodule helper,
 * which loads an element with a valid ID; the rejection tests build their own element without one.
 * The cases fix the reading rules: tag names ignore case, flag values must be exactly TRUE, and
 * parameter IDs are cut to a signed 8-bit key. Tests that expect log lines collect them through
 * XDefinitionTestFolder.
 */
#include <gtest/gtest.h>
#include "tests/object/XDefinitionTestSupport.h"
#include "object/XDSPModuleDefinition.h"

namespace
{
// Wraps the body and extra attributes in an element with ID 7 and loads it. XloadXML returns the
// ID it read, so 7 means accepted, while 0 is the answer for a rejected element. The parsed
// element is gone when this returns, so tests see just what the module kept.
std::unique_ptr<XDSPModuleDefinition> xmodule(const juce::String& body, const juce::String& attributes = {})
{
    auto element = XparseElement("<DEFINITION ID=\"7\" NAME=\"Pol____0\" " + attributes + ">" + body + "</DEFINITION>");
    auto module = std::make_unique<XDSPModuleDefinition>();
    EXPECT_EQ(module->XloadXML(element.get()), 7u);
    return module;
}
} // namespace

TEST(XDSPModuleDefinitionTest, WithoutFamilyBlocksEveryFigureIsZero)
{
    auto module = xmodule("");
    for (int f = 0; f < XDSPModuleDefinition::C_familyCount; ++f)
    {
        // Adding the figures up gives one check per family; with no block read, each of them stays
        // zero.
        EXPECT_EQ(module->mipsBase[f] + module->mipsFirstChannel[f] + module->mipsAdditionalChannel[f] + module->perCoreLimit[f], 0);
        EXPECT_FALSE(module->channelOnly[f] || module->mipsHardcoded[f] || module->memoryHardcoded[f] || module->singleMIPS[f]);
        for (int m = 0; m < XDSPModuleDefinition::C_memoryCount; ++m)
            EXPECT_EQ(module->memoryBase[f][m] + module->memoryFirstChannel[f][m] + module->memoryAdditionalChannel[f][m], 0);
    }
}

TEST(XDSPModuleDefinitionTest, FamilyBlocksReadTheirFiguresByTagIgnoringCase)
{
    // The blocks fill index 1 (kaltor), 0 (Brivanta) and 2 (DALMIRANTE), whatever their order in
    // the body. Attribute names, unlike tags, are matched with case, so the lower-case
    // mips_base="99" does not replace the 5. An empty figure reads as 0, and "12" followed by a
    // line break and blanks still reads as 12.
    auto module = xmodule("<dsp_kaltor_mips MIPS_BASE=\"5\" MIPS_1_CH=\"\" MIPS_ADD_CH=\"12\n   \" mips_base=\"99\""
                          " MEM_BASE=\"6\" MEM_1_CH=\"1 2 3 4 5 6 7 8\" PER_CORE_LIMIT=\"4\" CH_ONLY=\"TRUE\" DM_HARDCODE=\"true\"/>"
                          "<DSP_Brivanta_MIPS SINGLE_MIPS=\"TRUE\" SINGLE_MIPS_GROUP=\"53\" SINGLE_DM_BASE=\"9  8\"/>"
                          "<DSP_DALMIRANTE_MIPS MEM_ADD_CH=\"1 1\"/><DSP_DALMIRANTE_MIPS MEM_ADD_CH=\"2\"/>");
    EXPECT_EQ(module->mipsBase[1], 5);
    EXPECT_EQ(module->mipsFirstChannel[1], 0);
    EXPECT_EQ(module->mipsAdditionalChannel[1], 12);
    EXPECT_EQ(module->memoryBase[1][0], 6);
    // A list shorter than the number of memories fills from the front: the single 6 goes to slot 0
    // and the rest stay zero.
    for (int m = 1; m < 7; ++m)
        EXPECT_EQ(module->memoryBase[1][m], 0);
    for (int m = 0; m < 7; ++m)
        EXPECT_EQ(module->memoryFirstChannel[1][m], m + 1);
    EXPECT_EQ(module->perCoreLimit[1], 4);
    EXPECT_TRUE(module->channelOnly[1]);
    // DM_HARDCODE was given as lower-case "true", which does not count as set.
    EXPECT_FALSE(module->memoryHardcoded[1]);
    EXPECT_TRUE(module->singleMIPS[0]);
    EXPECT_EQ(module->singleMIPSGroup[0], 53);
    EXPECT_EQ(module->singleMemoryBase[0][0], 9);
    EXPECT_EQ(module->singleMemoryBase[0][1], 0); // two blanks: an empty token in between
    EXPECT_EQ(module->singleMemoryBase[0][2], 8);
    // A later block of the same family overwrites only the figures it gives.
    EXPECT_EQ(module->memoryAdditionalChannel[2][0], 2);
    EXPECT_EQ(module->memoryAdditionalChannel[2][1], 1);
}

TEST(XDSPModuleDefinitionTest, OptionsAndFlagsRead)
{
    auto module = xmodule("<DSP_FREQUENCY FRQ_31=\"TRUE\" FRQ_10=\"TRUE\" FRQ_15=\"TRUE\" FRQ_33=\"TRUE\" FRQ_2=\"true\"/>"
                          "<DSP_DELAY DELAY_8=\"TRUE\" DELAY_1=\"TRUE\"/>",
                          "IS_SIGNAL_SOURCE=\"TRUE\" IS_SIGNAL_OUTPUT=\"True\" OBSOLETE=\"TRUE\" NO_PRESET=\"TRUE\" "
                          "EXCLUSIVE_MOD_ID=\"53 55\t151\" AUX_NAME=\"Band\" IS_SIGNAL_INPUT=\"TRUE\"");
    // The options come out ascending although FRQ_31 is written first. FRQ_33 and the lower-case
    // FRQ_2 leave no entry.
    EXPECT_EQ(module->frequencyOptions, juce::Array<int>({ 10, 15, 31 }));
    EXPECT_EQ(module->frequencyOptionTexts, juce::StringArray({ "10", "15", "31" }));
    EXPECT_EQ(module->delayOptions, juce::Array<int>({ 1, 8 }));
    EXPECT_TRUE(module->signalSource && module->obsolete && module->noPreset);
    // "True" in mixed case is not TRUE, so the flag stays off.
    EXPECT_FALSE(module->signalOutput);
    // Blanks and tabs both separate the IDs.
    EXPECT_EQ(module->exclusiveModuleIDs, juce::Array<int>({ 53, 55, 151 }));
    EXPECT_EQ(module->auxName, "Band");
}

TEST(XDSPModuleDefinitionTest, ParameterKeysAreTheLow8BitsAndDuplicatesAreDropped)
{
    XDefinitionTestFolder folder;
    auto module = xmodule("<CTL_PARAMETER ID=\"5\" NAME=\"ctl\"/>"
                          "<DSP_PARAMETER ID=\"3\" NAME=\"first\"/><DSP_PARAMETER ID=\"3\" NAME=\"second\"/>"
                          "<DSP_PARAMETER ID=\"200\" NAME=\"negative\"/><DSP_PARAMETER NAME=\"no id\"/>"
                          "<dsp_parameter ID=\"259\" NAME=\"wraps to 3\"/>");
    // The key is the ID as a signed char: 259 is 256 + 3 and collides with 3, while 200 becomes
    // -56 and is refused with the same message. A missing ID counts as 0. The CTL parameter stands
    // first in the body but is listed last.
    EXPECT_EQ(module->parameterOrder, juce::Array<signed char>({ 3, 0, 5 })); // DSP parameters first
    EXPECT_EQ(module->XgetParameter(3)->name, "first");
    EXPECT_EQ(module->XgetParameter(0)->name, "no id");
    EXPECT_NE(dynamic_cast<XDSPParameterDefinition*>(module->XgetParameter(3)), nullptr);
    EXPECT_NE(dynamic_cast<XCTLParameterDefinition*>(module->XgetParameter(5)), nullptr);
    EXPECT_EQ(folder.messages(), juce::StringArray({ "XDSPModuleDefinition->XloadXML: Duplicate parameter ID :3",
                                                     "XDSPModuleDefinition->XloadXML: Duplicate parameter ID :-56",
                                                     "XDSPModuleDefinition->XloadXML: Duplicate parameter ID :3" }));
}

TEST(XDSPModuleDefinitionTest, RejectedElementReadsNothingFurther)
{
    XDefinitionTestFolder folder;
    // Without an ID the load returns 0 before it looks at attributes or children; the flag and the
    // parameter are there to reveal any further reading.
    auto element = XparseElement("<DEFINITION NAME=\"x\" IS_SIGNAL_SOURCE=\"TRUE\"><DSP_PARAMETER ID=\"1\"/></DEFINITION>");
    XDSPModuleDefinition module;
    EXPECT_EQ(module.XloadXML(element.get()), 0u);
    EXPECT_FALSE(module.signalSource);
    EXPECT_TRUE(module.parameterOrder.isEmpty());
}

TEST(XDSPModuleDefinitionTest, ProcessorAndSamplingRateSupport)
{
    struct Case { const char* attributes; const char* processor; bool supported; };
    // An empty processor name is unsupported even without lists. A supported list takes precedence
    // over an excluded one, as the third case shows. Names match as a whole: KLT-SHARC is not
    // found in "(KLT-SHARC-2)" although it is the beginning of that name.
    const Case cases[] = {
        { "", "KLT-SHARC-2", true },
        { "", "", false },
        { "SUPPORTED_PROCESSOR=\"(KLT-SHARC-2)\" EXCLUDED_PROCESSOR=\"(KLT-SHARC-2)\"", "KLT-SHARC-2", true },
        { "SUPPORTED_PROCESSOR=\"(KLT-SHARC-2)\"", "KLT-SHARC", false },
        { "EXCLUDED_PROCESSOR=\"(A)(B)\"", "B", false },
        { "EXCLUDED_PROCESSOR=\"(A)(B)\"", "C", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(xmodule("", c.attributes)->XisModuleSupportByProcessor(c.processor), c.supported) << c.attributes << c.processor;

    // This exclusion list blocks 96K and 192K and leaves 48K usable; without a list, 192K is
    // accepted too.
    auto excluded = xmodule("", "EXCLUDED_SAMPLING_RATE=\"1 2\"");
    EXPECT_TRUE(excluded->XisModuleSupportSamplingRate(DORMEK_SAMPLING_RATE_48K));
    EXPECT_FALSE(excluded->XisModuleSupportSamplingRate(DORMEK_SAMPLING_RATE_96K));
    EXPECT_FALSE(excluded->XisModuleSupportSamplingRate(DORMEK_SAMPLING_RATE_192K));
    EXPECT_TRUE(xmodule("")->XisModuleSupportSamplingRate(DORMEK_SAMPLING_RATE_192K));
}

TEST(XDSPModuleDefinitionTest, LibrariesRejectAnElementWithoutIDWithTheirOwnLine)
{
    XDefinitionTestFolder folder;
    auto element = XparseElement("<DEFINITION NAME=\"x\"/>");
    XDSPDefinitionLibrary dsp;
    XCTLDefinitionLibrary ctl;
    EXPECT_FALSE(dsp.xloadComponentDefinition(element.get()));
    EXPECT_FALSE(ctl.xloadComponentDefinition(element.get()));
    const auto messages = folder.messages();
    // Both libraries get the same element, so the class name at the start of the line is what
    // tells their messages apart.
    EXPECT_TRUE(messages.contains("XDSPDefinitionLibrary->xloadComponentDefinition: Invalid definition detected!! Skipping definition!"));
    EXPECT_TRUE(messages.contains("XCTLDefinitionLibrary->xloadComponentDefinition: Invalid definition detected!! Skipping definition!"));
}
