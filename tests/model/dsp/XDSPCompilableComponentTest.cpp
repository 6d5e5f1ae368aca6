#include <gtest/gtest.h>
#include "tests/model/dsp/XDSPCompileTestSupport.h"
#include "core/XUtility.h"
#include "model/component/XDSPComponentEditingAttributes.h"
#include "model/container/XSchematicContainer.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XPropertyDataList.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestXML.h"

namespace
{
XCompilableIO* xpoint(XIO* point)
{
    return dynamic_cast<XCompilableIO*>(point);
}

juce::Array<int> xhops(const juce::Array<XDSPCompilableComponent*>& modules)
{
    juce::Array<int> hops;
    for (auto* module : modules)
        hops.add(module->hopCount);
    return hops;
}
} // namespace

TEST(XDSPCompilableComponent, HopCountsFollowTheLinksAndOutputModulesComeLast)
{
    XTestDSPDefinitions kinds;
    XTestDSPSchematic page;
    // D is fed by A (hop 1) and C (hop 3).
    auto* a = page.add(kinds.source, 0, 2);
    auto* b = page.add(kinds.plain, 1, 1);
    auto* d = page.add(kinds.plain, 2, 1);
    auto* c = page.add(kinds.plain, 1, 1);
    auto* loose = page.add(kinds.plain, 2, 1); // inputs, none linked: a starting module
    auto* out = page.add(kinds.output, 2, 0);
    // A's first output reaches D before its second has ordered B and C.
    ASSERT_NE(XTestDSPSchematic::link(*a, 0, *d, 0), nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*a, 1, *b, 0), nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*b, 0, *c, 0), nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*c, 0, *d, 1), nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*d, 0, *out, 0), nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*loose, 0, *out, 1), nullptr);

    XUniqueKaltorAudioIOBufferID audio;
    XUniqueKaltorLogicIOBufferID logic;
    const XTestCompileResult result = XprepareTestCompile(page.modules, audio, logic);

    ASSERT_TRUE(result.valid);
    // A, B, D, C, loose, output: the output module ordered at 5 is put at N = 6.
    EXPECT_EQ(xhops(page.modules), juce::Array<int>({ 1, 2, 4, 3, 1, 6 }));
    EXPECT_EQ(result.sequence, juce::Array<XDSPCompilableComponent*>({ a, loose, b, c, d, out }));
    // D was reached first from A while C had no hop count, and finished when C reached it.
    EXPECT_EQ(d->compileCalls, 2);
    EXPECT_EQ(xpoint(d->inputPoints[1])->hopCount, 3);
    EXPECT_EQ(xpoint(out->inputPoints[0])->hopCount, 4);
}

TEST(XDSPCompilableComponent, TwoOutputsIntoOneModuleCompileItOnce)
{
    XTestDSPDefinitions kinds;
    XTestDSPSchematic page;
    auto* a = page.add(kinds.source, 0, 2);
    auto* b = page.add(kinds.plain, 2, 0);
    ASSERT_NE(XTestDSPSchematic::link(*a, 0, *b, 0), nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*a, 1, *b, 1), nullptr);
    unsigned short modules = 0, pins = 0;
    for (auto* module : page.modules)
        ASSERT_TRUE(module->XcompileInitialization(modules, pins));
    EXPECT_EQ(modules, 2);
    EXPECT_EQ(pins, 5 + 5); // a side without points counts the other side's: 2 + 2 + 1 each

    EXPECT_TRUE(a->XcompileObject());
    EXPECT_EQ(b->compileCalls, 1);
    EXPECT_EQ(b->hopCount, 2);
    EXPECT_TRUE(xpoint(a->outputPoints[1])->destinationsCompiled); // its destination came through output 0
}

TEST(XDSPCompilableComponent, AnOutputKeepsItsBufferUntilEveryModuleItFeedsHasItThenItIsReused)
{
    XTestDSPDefinitions kinds;
    XTestDSPSchematic page;
    auto* a = page.add(kinds.source, 0, 1);
    auto* b = page.add(kinds.plain, 1, 1);
    auto* c = page.add(kinds.plain, 1, 1);
    auto* d = page.add(kinds.plain, 1, 1);
    auto* e = page.add(kinds.plain, 2, 1); // input 1 unlinked
    auto* f = page.add(kinds.output, 2, 1); // output unlinked
    XCompilableLink* toB = XTestDSPSchematic::link(*a, 0, *b, 0);
    XCompilableLink* toC = XTestDSPSchematic::link(*a, 0, *c, 0);
    ASSERT_NE(toB, nullptr);
    ASSERT_NE(toC, nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*b, 0, *d, 0), nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*c, 0, *e, 0), nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*d, 0, *f, 0), nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*e, 0, *f, 1), nullptr);

    XUniqueKaltorAudioIOBufferID audio; // empty input 4096, empty output 4097, fresh from 4098
    XUniqueKaltorLogicIOBufferID logic;
    const XTestCompileResult result = XprepareTestCompile(page.modules, audio, logic);
    ASSERT_TRUE(result.valid);

    struct XPointCase
    {
        XIO* point;
        unsigned short buffer;
    };
    const XPointCase cases[] = {
        { a->outputPoints[0], 4098 },
        { b->inputPoints[0], 4098 },  { c->inputPoints[0], 4098 },
        { b->outputPoints[0], 4099 },
        { c->outputPoints[0], 4100 }, // 4098 still held: C had not taken it yet
        { d->outputPoints[0], 4098 }, // given back once C took it, and reused
        { e->inputPoints[1], 4096 },  // unlinked input
        { e->outputPoints[0], 4099 }, // given back by B once D took it
        { f->inputPoints[0], 4098 },  { f->inputPoints[1], 4099 },
        { f->outputPoints[0], 4097 }, // unlinked output
    };
    for (const auto& p : cases)
        EXPECT_EQ(xpoint(p.point)->ioBuffer, p.buffer) << p.point->parent->componentID << " point " << p.point->ioPointNum;
    EXPECT_EQ(toC->ioBuffer, 4098);
    EXPECT_EQ(result.highestAudioBuffer, 4100);
    EXPECT_EQ(result.highestLogicBuffer, 0);

    // Every linked output went back: the allocator hands out its first fresh buffer again. The
    // fixed buffers of unlinked points are never given back and stay held.
    for (auto* module : page.modules)
        for (auto* point : module->outputPoints)
            EXPECT_EQ(xpoint(point)->released, point->hasLink) << module->componentID;
    EXPECT_TRUE(toB->released && toC->released);
    EXPECT_EQ(audio.XgetNextIOBufferID(), 4098);
}

TEST(XDSPCompilableComponent, AChainClosedIntoALoopIsRefusedAndCannotBeSequenced)
{
    XTestDSPDefinitions kinds;
    XTestDSPSchematic page;
    auto* s = page.add(kinds.source, 0, 1);
    auto* a = page.add(kinds.plain, 2, 1);
    auto* b = page.add(kinds.plain, 1, 1);
    auto* c = page.add(kinds.plain, 1, 1);
    ASSERT_NE(XTestDSPSchematic::link(*s, 0, *a, 0), nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*a, 0, *b, 0), nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*b, 0, *c, 0), nullptr);
    EXPECT_FALSE(a->XcheckLinkLoop(c, false, 1));

    // Drawn anyway, the loop leaves A waiting for C and C for A.
    ASSERT_NE(XTestDSPSchematic::link(*c, 0, *a, 1), nullptr);
    XUniqueKaltorAudioIOBufferID audio;
    XUniqueKaltorLogicIOBufferID logic;
    const XTestCompileResult result = XprepareTestCompile(page.modules, audio, logic);
    EXPECT_FALSE(result.valid);
    EXPECT_EQ(result.sequence, juce::Array<XDSPCompilableComponent*>({ s }));
    EXPECT_EQ(xhops(page.modules), juce::Array<int>({ 1, -1, -1, -1 }));
}

TEST(XDSPCompilableComponent, ProblemsAreLoggedAndTheOtherPointsServed)
{
    XTestLogCapture log;
    XTestDSPDefinitions kinds;
    XTestDSPSchematic page;
    auto* a = page.add(kinds.source, 0, 1);
    auto* b = page.add(kinds.plain, 1, 1);
    auto* c = page.add(kinds.plain, 1, 1);
    XCompilableLink* toB = XTestDSPSchematic::link(*a, 0, *b, 0);
    ASSERT_NE(toB, nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*a, 0, *c, 0), nullptr);
    unsigned short modules = 0, pins = 0;
    for (auto* module : page.modules)
        ASSERT_TRUE(module->XcompileInitialization(modules, pins));

    // A link that names an input B does not have: logged, neither hop nor buffer reaches B; C is
    // still served.
    toB->dstInIndex = 3;
    EXPECT_FALSE(a->XcompileObject());
    EXPECT_EQ(log.count("XCompilableComponent::XsetComponentInputHopCount: Invalid Input point index!"), 1);
    EXPECT_EQ(xpoint(b->inputPoints[0])->hopCount, -1);
    EXPECT_EQ(c->hopCount, 2);

    // Assignment: another hop does nothing and logs nothing; a module not in the sequence is logged.
    unsigned short highestAudio = 0, highestLogic = 0;
    const int before = log.lines().size();
    a->XassignIOBuffer(2, highestAudio, highestLogic);
    EXPECT_EQ(log.lines().size(), before);
    a->XassignIOBuffer(1, highestAudio, highestLogic);
    EXPECT_EQ(log.count("XCompilableComponent::XassignIOBuffer: Module not ready for assignment"), 1);
    EXPECT_EQ(xpoint(a->outputPoints[0])->ioBuffer, XCompilableIO::C_noIOBuffer);

    // A point of output behaviour among the inputs leaves its module unordered.
    b->inputPoints[0]->ioBehavior = DORMEK_IO_OUTPUT;
    b->inputHopKnown = false;
    EXPECT_FALSE(b->XcompileObject());
    EXPECT_EQ(log.count("XCompilableIO::XgetInputHopCount: Invalid IO point behaviour!"), 1);
    EXPECT_EQ(b->hopCount, -1);

    // A plain link among a module's links stops its reset.
    auto* plain = new XLink();
    plain->XobjectInitialize();
    c->outputPoints[0]->outputLinks.add(plain);
    EXPECT_FALSE(c->XcompileInitialization(modules, pins));
    EXPECT_EQ(log.count("XCompilableIO::XcompileInitialization: Error initialize link object"), 1);
}

TEST(XDSPCompilableComponent, ASourceCountsItsPinsOnItsCoreAndStartsWithClearedFigures)
{
    XTestLogCapture log;
    XTestDSPDefinitions kinds;
    XTestDSPSchematic page;
    auto* source = page.add(kinds.source, 0, 4);
    source->mipsFigure = 7;
    source->mipsPercentage = 3.5;
    source->memoryFigures[6] = 9;
    source->memoryPercentages[6] = 1.5;
    source->micPreampChannels = 8;
    unsigned short modules = 0, pins = 0;
    ASSERT_TRUE(source->XcompileInitialization(modules, pins));
    EXPECT_EQ(pins, 9); // 4 outputs, no inputs: 4 + 4 + 1
    EXPECT_TRUE(source->inputHopKnown); // no input points: nothing to wait for
    EXPECT_EQ(source->mipsFigure, 0u);
    EXPECT_EQ(source->mipsPercentage, 0.0);
    EXPECT_EQ(source->memoryFigures[6], 0u);
    EXPECT_EQ(source->memoryPercentages[6], 0.0);
    EXPECT_EQ(source->micPreampChannels, 8); // hardware counts stay

    unsigned short moduleCounts[2] = {}, pinCounts[2] = {};
    source->coreNumber = 1;
    source->XupdateModuleCountAndIOPin(moduleCounts, pinCounts, 2);
    EXPECT_EQ(moduleCounts[1], 1);
    EXPECT_EQ(pinCounts[1], 9);
    for (int core : { 2, -1 }) // a core from the file that the compile has no entry for
    {
        source->coreNumber = core;
        source->XupdateModuleCountAndIOPin(moduleCounts, pinCounts, 2);
    }
    EXPECT_EQ(moduleCounts[0] + moduleCounts[1], 1);
    EXPECT_EQ(log.count("XDSPCompilableComponent::XupdateModuleCountAndIOPin: Invalid core number :"), 2);
}

TEST(XDSPCompilableComponent, OutputBuffersAreRenumberedCrossCoreFirstAndOncePerBuffer)
{
    XTestLogCapture log;
    XTestDSPDefinitions kinds;
    XTestDSPSchematic page;
    auto* a = page.add(kinds.source, 0, 4);
    auto* local = page.add(kinds.plain, 4, 2);
    auto* far = page.add(kinds.plain, 2, 0);
    far->coreNumber = 1;
    ASSERT_NE(XTestDSPSchematic::link(*a, 0, *local, 0), nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*a, 1, *far, 0), nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*a, 2, *local, 1), nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*a, 3, *local, 2), nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*local, 0, *local, 3), nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*local, 1, *far, 1), nullptr);
    auto output = [](XCompilableComponent* module, int index) { return dynamic_cast<XCompilableIO*>(module->outputPoints[index]); };
    output(a, 0)->ioBuffer = 4098;
    output(a, 1)->ioBuffer = 4099;
    output(a, 2)->ioBuffer = 4098; // the same buffer on two outputs
    output(a, 3)->ioPointType = DORMEK_IO_LOCAL_CONTROL;
    output(a, 3)->ioBuffer = 4098; // a logic-kind buffer of the same number
    output(local, 0)->ioBuffer = 5000;
    output(local, 1)->ioBuffer = 5001;
    output(local, 1)->ioPointType = DORMEK_IO_NETWORK_AUDIO; // no buffer kind: logged, kept

    juce::HashMap<short, short> audio, logic;
    unsigned short nextAudio = 10, nextLogic = 50;
    for (auto* module : { a, local })
        module->XreMapInterCoreIOBuffers(audio, nextAudio, logic, nextLogic);
    EXPECT_EQ(audio.size(), 1);
    EXPECT_EQ(audio[(short) 4099], 10);
    EXPECT_EQ(logic.size(), 0);
    EXPECT_EQ(log.count("XDSPCompilableComponent::XreMapInterCoreIOBuffers: Invalid point type!"), 1);
    for (auto* module : { a, local })
        module->XreMapOtherIOBuffers(audio, nextAudio, logic, nextLogic);
    EXPECT_EQ(audio.size(), 3);
    EXPECT_EQ(audio[(short) 4099], 10); // kept its first number
    EXPECT_EQ(audio[(short) 4098], 11);
    EXPECT_EQ(audio[(short) 5000], 12);
    EXPECT_EQ(nextAudio, 13);
    EXPECT_EQ(logic.size(), 1);
    EXPECT_EQ(logic[(short) 4098], 50);

    // A module whose links all stay on its core: nothing crosses, every output is renumbered.
    juce::HashMap<short, short> ownAudio, ownLogic;
    unsigned short ownNextAudio = 0, ownNextLogic = 0;
    output(local, 1)->ioPointType = DORMEK_IO_LOCAL_AUDIO;
    far->coreNumber = 0;
    local->XreMapInterCoreIOBuffers(ownAudio, ownNextAudio, ownLogic, ownNextLogic);
    EXPECT_EQ(ownAudio.size(), 0);
    local->XreMapOtherIOBuffers(ownAudio, ownNextAudio, ownLogic, ownNextLogic);
    EXPECT_EQ(ownAudio.size(), 2);
}

TEST(XDSPCompilableComponent, CoreAndPercentagesAreReadWrittenShownAndCopied)
{
    XTestAppFolder app;
    struct XCase
    {
        const char* attributes;
        int core;
        double mips;
        double memory[7];
    };
    // Every module starts from 5 % in each memory kind: kinds without a token keep it.
    const XCase cases[] = {
        { "Memory=\"10 20\"", 0, 0, { 10, 20, 5, 5, 5, 5, 5 } },
        { "CORE=\"2\" MIPS=\"12.5\" Memory=\"1 2 3 4 5 6 7 8 9\"", 2, 12.5, { 1, 2, 3, 4, 5, 6, 7 } },
        { "MIPS=\"many\" Memory=\" x\t 2.25\n\"", 0, 0, { 0, 2.25, 5, 5, 5, 5, 5 } },
    };
    for (const auto& c : cases)
    {
        XDSPCompilableComponent module;
        module.XobjectInitialize();
        for (double& m : module.memoryPercentages)
            m = 5;
        ASSERT_TRUE(module.XloadXMLAttribute(XtestParseXML("<COMPONENT " + juce::String(c.attributes) + "/>").get()));
        EXPECT_EQ(module.coreNumber, c.core) << c.attributes;
        EXPECT_EQ(module.mipsPercentage, c.mips) << c.attributes;
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ(module.memoryPercentages[k], c.memory[k]) << c.attributes << " kind " << k;

        const juce::File file = app.file("module.xml");
        file.deleteFile();
        {
            juce::FileOutputStream stream(file);
            ASSERT_TRUE(module.XupdateXMLAttribute(&stream, false, false));
        }
        const juce::String text = file.loadFileAsString();
        juce::String memory;
        for (double m : c.memory)
            memory << XUtility::XformatGeneralDouble(m) << " ";
        EXPECT_TRUE(text.endsWith(" NUM_FRQ=\"0\" CORE=\"" + juce::String(c.core) + "\" MIPS=\""
                                  + XUtility::XformatGeneralDouble(c.mips) + "\" Memory=\"" + memory + "\""))
            << text;

        XPropertyDataList rows;
        module.XloadPropertyAttributes(rows, true, true);
        EXPECT_EQ((int) rows.rows[60].value, c.core + 1);
        EXPECT_EQ((double) rows.rows[61].value, c.mips);
        EXPECT_EQ((double) rows.rows[63].value, c.memory[1]);
        EXPECT_TRUE(rows.rows[68].present && rows.rows[68].readOnly);

        XDSPCompilableComponent copy;
        copy.XobjectInitialize();
        module.mipsFigure = 77;
        module.hardwareLogicOutputs = 3;
        module.XobjectClone(&copy, true);
        EXPECT_EQ(copy.coreNumber, c.core);
        EXPECT_EQ(copy.memoryPercentages[6], c.memory[6]);
        EXPECT_EQ(copy.mipsFigure, 0u);
        EXPECT_EQ(copy.hardwareLogicOutputs, 0);
    }
}

TEST(XDSPCompilableComponent, ASchematicFileKeepsTheModuleAndTheSchematicKeepsItsFiguresCurrent)
{
    XTestAppFolder app;
    auto& manager = XDefinitionLibraryManager::C_Singleton;
    manager.XcleanupAllLibraries();
    auto definition = XtestParseXML(juce::String(
        "<DEFINITION ID=\"65\" NAME=\"FIR____0\" IS_MULTI_FREQUENCY=\"TRUE\"><DSP_KALTOR_MIPS CH_ONLY=\"TRUE\""
        " MIPS_HARDCODE=\"TRUE\" DM_HARDCODE=\"TRUE\"/><DSP_FREQUENCY FRQ_1=\"TRUE\" FRQ_10=\"TRUE\"/></DEFINITION>"));
    ASSERT_TRUE(manager.dspLibrary.xloadComponentDefinition(definition.get()));
    {
        std::unique_ptr<XSchematicContainer> schematic(
            dynamic_cast<XSchematicContainer*>(XBaseObject::XcreateObject(130005, nullptr, nullptr)));
        ASSERT_NE(schematic, nullptr);
        schematic->dspType = 1;
        schematic->mipsCapacity = 1000000;
        auto* module = dynamic_cast<XDSPCompilableComponent*>(
            XBaseObject::XcreateObject(65, schematic->XgetContainerObject(), nullptr));
        ASSERT_NE(module, nullptr);
        module->numInGroup = 1;
        schematic->XaddChild(module); // figures taken on entry
        EXPECT_EQ(module->mipsFigure, 0u); // one channel, one band: the library's base figures
        juce::var tenTaps(10);
        ASSERT_TRUE(module->XupdatePropertyAttributes(180, tenTaps)); // asks the schematic again
        EXPECT_EQ(module->mipsFigure, 131554u);
        EXPECT_DOUBLE_EQ(module->mipsPercentage, 13.1554);
        juce::var twoGroups(2);
        ASSERT_TRUE(module->XupdatePropertyAttributes(10, twoGroups)); // new points, new figures
        EXPECT_EQ(module->mipsFigure, 2 * 131554u);

        // As a placement leaves it: the report is current (one out of date would put the module
        // back on core 0 before it is written).
        schematic->resourceStale = false;
        module->coreNumber = 1;
        module->isValid = false;
        module->memoryPercentages[1] = 2.5;
        auto* graph = dynamic_cast<XDSPComponentEditingAttributes*>(module->XcreateEditingAttributes());
        ASSERT_NE(graph, nullptr);
        graph->graphMax = 20;
        graph->graphMin = -60;
        graph->showMagnitude = graph->showPhase = DORMEK_BOOLEAN_TRUE;
        ASSERT_TRUE(schematic->XsaveSchematicXML(app.file("s.xml"), true));
    }
    XSchematicContainer* loaded = dynamic_cast<XSchematicContainer*>(XBaseObject::XcreateObject(130005, nullptr, nullptr));
    std::unique_ptr<XSchematicContainer> owner(loaded);
    ASSERT_TRUE(loaded->XloadSchematicXML(app.file("s.xml")));
    ASSERT_EQ(loaded->XgetChildren().size(), 1);
    auto* module = dynamic_cast<XDSPCompilableComponent*>(loaded->XgetChildren()[0]);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->numFrequencyBands, 10);
    EXPECT_EQ(module->coreNumber, 1);
    EXPECT_FALSE(module->isValid);
    EXPECT_EQ(module->memoryPercentages[1], 2.5);
    auto* graph = dynamic_cast<XDSPComponentEditingAttributes*>(module->editingAttributes.get());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->graphMax, 20);
    EXPECT_EQ(graph->graphMin, -60);
    EXPECT_EQ(graph->showPhase, DORMEK_BOOLEAN_TRUE);
    EXPECT_TRUE(module->resourceListeners.contains(loaded));
    owner.reset();
    manager.XcleanupAllLibraries();
}
