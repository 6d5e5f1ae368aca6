// The feedback module: a loop through it is accepted and compiles with the module at hop 1 and at
// the last hop; its two netlist records, one per half on cores 0 and 2, compared word for word.
#include <gtest/gtest.h>

#include "model/dsp/XDSPFeedbackModuleComponent.h"
#include "tests/model/dsp/XDSPNetlistTestSupport.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
struct XLoopFixture
{
    XLoopFixture()
    {
        feedbackDefinition.name = "AFB____0";
        feedbackDefinition.signalSource = feedbackDefinition.signalOutput = true;
    }
    /** Compiles as the compiler does and writes the sequence's records into a three-core netlist. */
    std::vector<std::vector<unsigned short>> compileAndWrite(XTestCompileResult& result, bool remap = false)
    {
        XPlainAudioIDs audio;
        XPlainLogicIDs logic;
        result = XprepareTestCompile(schematic.modules, audio, logic);
        XDSPKaltorNetlist netlist;
        netlist.XinitializeNetlistHeader(1, 3);
        for (auto* module : result.sequence)
            if (auto* loop = dynamic_cast<XDSPFeedbackModuleComponent*>(module))
                loop->XwriteNetlistData(&netlist, remap, audioMap, logicMap);
        return { XreadCoreWords(netlist, 0), XreadCoreWords(netlist, 2) };
    }
    XTestDSPDefinitions definitions;
    XDSPModuleDefinition feedbackDefinition;
    XTestDSPSchematic schematic;
    juce::HashMap<short, short> audioMap, logicMap;
};
} // namespace

TEST(XDSPFeedbackModuleComponent, ALoopThroughItCompilesWithBothHalvesInTheSequence)
{
    XLoopFixture f;
    XDSPCompilableComponent* a = f.schematic.add(f.definitions.plain, 1, 1);
    XDSPFeedbackModuleComponent* loop = xaddFeedback(f.schematic, f.feedbackDefinition, 1);
    ASSERT_NE(XTestDSPSchematic::link(*a, 0, *loop, 0), nullptr);
    EXPECT_TRUE(loop->XcheckLinkLoop(a, true, 77)) << "the closing link is accepted";
    ASSERT_NE(XTestDSPSchematic::link(*loop, 0, *a, 0), nullptr);

    XTestCompileResult result;
    const auto records = f.compileAndWrite(result);
    ASSERT_TRUE(result.valid) << "placed entries equal the counted modules";
    EXPECT_EQ(result.moduleCount, 3);
    ASSERT_EQ(result.sequence.size(), 3);
    EXPECT_EQ(result.sequence[0], loop);
    EXPECT_EQ(result.sequence[1], a);
    EXPECT_EQ(result.sequence[2], loop);
    const unsigned short toA = dynamic_cast<XCompilableIO*>(loop->outputPoints[0])->ioBuffer;
    const unsigned short fromA = dynamic_cast<XCompilableIO*>(a->outputPoints[0])->ioBuffer;
    EXPECT_EQ(dynamic_cast<XCompilableIO*>(a->inputPoints[0])->ioBuffer, toA);
    EXPECT_NE(toA, fromA) << "the loop's buffers stay reserved";
    EXPECT_EQ(records[0], (std::vector<unsigned short> { 150, 1, 1, 0, 128, toA }));
    EXPECT_EQ(records[1], (std::vector<unsigned short> { 150, 1, 1, 0, fromA, 128 }));
    EXPECT_FALSE(loop->writingInputHalf) << "the toggle ends where it started";

    XTestCompileResult again;
    EXPECT_EQ(f.compileAndWrite(again), records) << "a second compilation writes the same records";
}

TEST(XDSPFeedbackModuleComponent, UnlinkedModuleListsEveryChannel)
{
    struct Case
    {
        int channels;
        size_t words;
    };
    for (const Case c : { Case { 3, 10 }, Case { 16, 36 } })
    {
        XLoopFixture f;
        xaddFeedback(f.schematic, f.feedbackDefinition, c.channels);
        XTestCompileResult result;
        const auto records = f.compileAndWrite(result);
        ASSERT_TRUE(result.valid);
        ASSERT_EQ(records[0].size(), c.words) << c.channels;
        ASSERT_EQ(records[1].size(), c.words) << c.channels;
        for (int i = 0; i < c.channels; ++i)
        {
            EXPECT_EQ(records[0][4 + 2 * i], 128 + i);
            EXPECT_EQ(records[0][5 + 2 * i], 9001) << "the empty output buffer";
            EXPECT_EQ(records[1][4 + 2 * i], 9000) << "the empty input buffer";
            EXPECT_EQ(records[1][5 + 2 * i], 128 + i);
        }
    }
}

TEST(XDSPFeedbackModuleComponent, RemappedBuffersAndPadding)
{
    XLoopFixture f;
    XDSPFeedbackModuleComponent* loop = xaddFeedback(f.schematic, f.feedbackDefinition, 2);
    XTestCompileResult result;
    f.compileAndWrite(result);
    dynamic_cast<XCompilableIO*>(loop->outputPoints[0])->ioBuffer = 4096;
    dynamic_cast<XCompilableIO*>(loop->outputPoints[1])->ioBuffer = 5000;
    f.audioMap.set(5000, 44);
    XDSPKaltorNetlist netlist;
    netlist.XinitializeNetlistHeader(1, 3);
    netlist.XwriteBinaryDataArray(0, 0xAAAA); // the array is not at a multiple of 4 bytes
    loop->writingInputHalf = false;
    loop->XwriteNetlistData(&netlist, true, f.audioMap, f.logicMap);
    EXPECT_EQ(XreadCoreWords(netlist, 0), (std::vector<unsigned short> { 0xAAAA, 150, 2, 2, 0, 128, 0, 129, 44, 0 }));
}

TEST(XDSPFeedbackModuleComponent, ANetlistWithoutThirdCoreRefusesTheModule)
{
    XTestLogCapture log;
    XLoopFixture f;
    XDSPFeedbackModuleComponent* loop = xaddFeedback(f.schematic, f.feedbackDefinition, 1);
    loop->name = "Loop 1";
    XDSPKaltorNetlist netlist;
    netlist.XinitializeNetlistHeader(1, 2);
    EXPECT_FALSE(loop->XvalidateCoreCount(2));
    EXPECT_TRUE(loop->XvalidateCoreCount(3));
    EXPECT_EQ(loop->XwriteNetlistData(&netlist, false, f.audioMap, f.logicMap), 0);
    EXPECT_EQ(netlist.XgetNetlistPos(0), XDSPDormekNetlist::C_coreHeaderSize) << "no half is written";
    EXPECT_EQ(log.count("XDSPFeedbackModuleComponent::XvalidateCoreCount: module \"Loop 1\" needs a device with 3 DSP "
                        "cores, this one has 2"),
              2);
    EXPECT_EQ(loop->XwriteNetlistData(nullptr, false, f.audioMap, f.logicMap), 0);
    EXPECT_EQ(log.count("XDSPFeedbackModuleComponent::XwriteNetlistData: null netlist parameter"), 1);
}
