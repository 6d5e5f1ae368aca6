// The processing order of a pre-compile on large and on irregular schematics. A schematic file
// holding one long chain of DSP modules: written, read back through the safe reader and
// pre-compiled on a thread with a small stack, where a call per module in the hop walk would
// overflow it; the order, hops and the two buffers the chain takes turn about are checked.
// (Reading a file costs time that grows with the square of its modules, as every added child
// resizes the document over all children: the chain is kept at a few thousand modules, and the
// longest chain a schematic holds is pre-compiled in the benchmark.) Seeded random schematics:
// the pre-compile, which asks only the modules of each hop, places and buffers them as asking
// every module at every hop does.
// A copy of a chain: its links join the copied modules and leave the original chain alone.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include "model/component/XCompilableIO.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XBaseDevice.h"
#include "model/dsp/XDSPCompilableComponent.h"
#include "object/XDefinitionLibraryManager.h"
#include "tests/model/dsp/XDSPCompileTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestXML.h"

namespace
{
constexpr DormekObjectID C_plainID = 65, C_sourceID = 66, C_outputID = 68;

/** The three module definitions of the chain in the DSP library for one test. */
struct XChainDefinitions
{
    XChainDefinitions()
    {
        manager.XcleanupAllLibraries();
        const char* const texts[] = {
            "<DEFINITION ID=\"66\" NAME=\"SOURCE__\" IS_SIGNAL_SOURCE=\"TRUE\"><IO G_0_T_0_OUT=\"1\"/></DEFINITION>",
            "<DEFINITION ID=\"65\" NAME=\"PLAIN___\"><IO G_0_T_0_IN=\"1\" G_0_T_0_OUT=\"1\"/></DEFINITION>",
            "<DEFINITION ID=\"68\" NAME=\"OUTPUT__\" IS_SIGNAL_OUTPUT=\"TRUE\"><IO G_0_T_0_IN=\"1\"/></DEFINITION>",
        };
        for (const char* text : texts)
            loaded &= manager.dspLibrary.xloadComponentDefinition(XtestParseXML(juce::String(text)).get());
    }
    ~XChainDefinitions() { manager.XcleanupAllLibraries(); }

    XDefinitionLibraryManager& manager = XDefinitionLibraryManager::C_Singleton;
    bool loaded = true;
};

std::unique_ptr<XSchematicContainer> xmakeSchematic()
{
    return std::unique_ptr<XSchematicContainer>(
        dynamic_cast<XSchematicContainer*>(XBaseObject::XcreateObject(130005, nullptr, nullptr)));
}

/** Writes a Kaltor schematic file of count modules in a row (source, plain ones, output), each
    module and link as the schematic's own writer puts them. */
bool xwriteChain(const juce::File& file, int count)
{
    juce::FileOutputStream out(file);
    if (!out.openedOk() || !out.setPosition(0) || !out.truncate().wasOk())
        return false;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<DORMEK>\n"
        << "<SCHEMATIC DEF_ID=\"130005\" NAME=\"Chain\" DSP_TYPE=\"1\" NUM_DSP_CORE=\"1\" SAMPLING_RATE=\"0\">\n";
    for (int i = 0; i < count; ++i)
    {
        const int id = i + 1;
        const bool first = i == 0, last = i == count - 1;
        out << "<COMPONENT DEF_ID=\"" << (int) (first ? C_sourceID : last ? C_outputID : C_plainID) << "\" COMP_ID=\""
            << id << "\" DISPLAY_ORDER=\"" << i << "\" NAME=\"Stage " << id << "\""
            << (first ? "" : " NUM_IN_IO=\"1\"") << (last ? "" : " NUM_OUT_IO=\"1\"") << " CH_OFFSET_DONE=\"TRUE\""
            << (first ? "" : " IN_OFFSET=\"1\"") << (last ? "" : " OUT_OFFSET=\"1\"") << " DSP_TYPE=\"1\">\n";
        if (!first)
            out << "<LA_IN DEF_ID=\"280000\"></LA_IN>\n";
        if (!last)
            out << "<LA_OUT DEF_ID=\"280000\" IO=\"1\">\n<LA_LNK DEF_ID=\"290000\" SRCID=\"" << id << "\" DSTID=\""
                << id + 1 << "\">\n</LA_LNK></LA_OUT>\n";
        out << "</COMPONENT>\n";
    }
    out << "</SCHEMATIC></DORMEK>\n";
    out.flush();
    return out.getStatus().wasOk();
}

/** One pre-compile of the schematic on a thread with a stack of stackBytes. */
struct XPreCompileThread : juce::Thread
{
    XPreCompileThread(XSchematicContainer& s, size_t stackBytes) : juce::Thread("pre-compile", stackBytes), schematic(s) {}

    void run() override
    {
        XSchematicIOBufferAllocators allocators(schematic.deviceIOFigures);
        allocators.Xinstall(schematic.dspType, audioMark, logicMark, audioMap, logicMap);
        XBaseDevice device(nullptr);
        unsigned short interCoreAudio = 0, interCoreLogic = 0;
        bool multiCore = false;
        DormekResultStatus status = 0;
        ok = schematic.xpreCompileSchematic(&device, sequence, moduleCount, pinCount, audioMark, logicMark,
                                            interCoreAudio, interCoreLogic, multiCore, audioMap, logicMap, false,
                                            status, message);
    }

    XSchematicContainer& schematic;
    juce::Array<XDSPCompilableComponent*> sequence;
    unsigned short moduleCount = 0, pinCount = 0, audioMark = 0, logicMark = 0;
    juce::HashMap<short, short> audioMap, logicMap;
    juce::String message;
    std::atomic<bool> ok { false };
};

unsigned short xoutputBuffer(XBaseObject* module)
{
    return dynamic_cast<XCompilableIO*>(dynamic_cast<XCompilableComponent*>(module)->outputPoints[0])->ioBuffer;
}
} // namespace

TEST(XSchematicContainerOrder, AChainReadBackFromAFilePreCompilesOnASmallStack)
{
    constexpr int C_chain = 3000;
    XTestAppFolder folder;
    XChainDefinitions definitions;
    ASSERT_TRUE(definitions.loaded);
    const juce::File file = folder.file("chain.xml");
    ASSERT_TRUE(xwriteChain(file, C_chain));

    auto schematic = xmakeSchematic();
    ASSERT_NE(schematic, nullptr);
    ASSERT_TRUE(schematic->XloadSchematicXML(file));
    ASSERT_EQ(schematic->XgetChildren().size(), C_chain);
    EXPECT_EQ(schematic->dspType, 1);

    // 128 KB: a hop walk nested call by call, two frames per module, would need more for 3,000.
    XPreCompileThread thread(*schematic, 128 * 1024);
    ASSERT_TRUE(thread.startThread());
    ASSERT_TRUE(thread.waitForThreadToExit(120000));
    ASSERT_TRUE(thread.ok) << thread.message;
    EXPECT_EQ(thread.moduleCount, C_chain);
    ASSERT_EQ(thread.sequence.size(), C_chain);
    const auto& children = schematic->XgetChildren();
    for (int i = 0; i < C_chain; ++i)
    {
        ASSERT_EQ((XBaseObject*) thread.sequence[i], children[i]) << i;
        ASSERT_EQ(thread.sequence[i]->hopCount, i + 1) << i;
    }
    // Each module's output buffer goes back once the next one has run: two buffers turn about.
    for (int i : { 0, 1, 2, 1499, C_chain - 2 })
        EXPECT_EQ(xoutputBuffer(children[i]), 0x1002 + i % 2) << i;
    EXPECT_EQ(thread.audioMark, 0x1003);
}

TEST(XSchematicContainerOrder, RandomSchematicsAreSequencedAsWhenEveryModuleIsAskedAtEveryHop)
{
    int valid = 0;
    for (int seed = 1; seed <= 120; ++seed)
    {
        XTestDSPDefinitions kinds;
        XTestDSPModulesOn<XSchematicContainer> modules;
        modules.page.dspType = 1;
        ASSERT_TRUE(XbuildTestGraph(modules, kinds, XrandomTestGraph(seed))) << "seed " << seed;

        XPreCompileThread run(modules.page, 0);
        run.run(); // on this thread
        const juce::Array<XDSPCompilableComponent*> sequence = run.sequence;
        juce::Array<int> buffers;
        for (auto* module : modules.modules)
            for (auto* point : module->outputPoints)
                buffers.add(dynamic_cast<XCompilableIO*>(point)->ioBuffer);

        XUniqueKaltorAudioIOBufferID audio;
        XUniqueKaltorLogicIOBufferID logic;
        const XTestCompileResult everyHop = XprepareTestCompile(modules.modules, audio, logic);
        EXPECT_EQ(sequence, everyHop.sequence) << "seed " << seed;
        EXPECT_EQ(run.ok.load(), everyHop.valid) << "seed " << seed;
        int k = 0;
        for (auto* module : modules.modules)
            for (auto* point : module->outputPoints)
                EXPECT_EQ(buffers[k++], dynamic_cast<XCompilableIO*>(point)->ioBuffer) << "seed " << seed;
        valid += everyHop.valid ? 1 : 0;
    }
    EXPECT_GT(valid, 40);
    EXPECT_LT(valid, 120);
}

TEST(XSchematicContainerOrder, ACopyOfAChainJoinsItsLinksToTheCopiedModulesOnly)
{
    XTestAppFolder folder;
    XChainDefinitions definitions;
    ASSERT_TRUE(definitions.loaded);
    const juce::File file = folder.file("chain.xml");
    ASSERT_TRUE(xwriteChain(file, 3));
    auto schematic = xmakeSchematic();
    ASSERT_TRUE(schematic->XloadSchematicXML(file));

    auto copy = xmakeSchematic();
    schematic->XcontainerClone(copy.get());
    for (unsigned short id : { 1, 2 })
    {
        auto* source = dynamic_cast<XCompilableComponent*>(copy->XgetChildComponent(id));
        auto* destination = dynamic_cast<XCompilableComponent*>(copy->XgetChildComponent(id + 1));
        ASSERT_TRUE(source != nullptr && destination != nullptr) << id;
        ASSERT_EQ(source->outputPoints[0]->outputLinks.size(), 1) << id;
        XLink* link = source->outputPoints[0]->outputLinks[0];
        // Modules, points and links of the copy belong to the copy, and the copied link reaches
        // the copied module; the original keeps its own link.
        for (XComponent* part : { (XComponent*) source, (XComponent*) source->outputPoints[0], (XComponent*) link })
            EXPECT_EQ(part->parentContainer, copy->XgetContainerComponentSide()) << id;
        EXPECT_EQ(destination->inputPoints[0]->inputLink, link) << id;
        auto* original = dynamic_cast<XCompilableComponent*>(schematic->XgetChildComponent(id + 1));
        EXPECT_NE(original->inputPoints[0]->inputLink, link) << id;
    }
}
