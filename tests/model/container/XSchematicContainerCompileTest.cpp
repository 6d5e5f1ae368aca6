// The pre-compile of a schematic: processing order by hop count, buffer reuse, the failures that
// end a run (loops without a feedback module, unknown DSP types, exhausted allocators, no device)
// with the allocator pointers cleared, the multi-core renumbering marks and the allocator set-up.
#include <gtest/gtest.h>

#include "model/container/XSchematicContainer.h"
#include "model/device/XBaseDevice.h"
#include "model/dsp/XDSPFeedbackModuleComponent.h"
#include "model/dsp/XDSPPhysicalIOCardComponent.h"
#include "tests/model/dsp/XDSPCompileTestSupport.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
/** A schematic of test modules with a device and the state one pre-compile hands back. */
struct XPreCompileFixture
{
    // The default type 1 is the family whose general buffer IDs start at 0x1002, so tests that
    // leave it out can expect hexadecimal IDs.
    explicit XPreCompileFixture(int dspType = 1, unsigned int cores = 1)
    {
        modules.page.dspType = dspType;
        modules.page.numDSPCores = cores;
    }

    // The cast is unchecked. It relies on modules.add making XTestDSPModule objects, so a feedback
    // module has to come from xaddFeedback instead.
    XTestDSPModule* add(XDSPModuleDefinition& definition, int inputs, int outputs)
    {
        return static_cast<XTestDSPModule*>(modules.add(definition, inputs, outputs));
    }

    /** Installs the allocators of the schematic's DSP type and runs the pre-compile. */
    bool run()
    {
        // Xinstall publishes the addresses of these allocators through the static pointers of
        // XCompilableComponent, so the object has to stay alive until runInstalled has returned.
        // The result of Xinstall is dropped on purpose here: an unknown type then shows up as a
        // failed pre-compile.
        XSchematicIOBufferAllocators allocators(modules.page.deviceIOFigures);
        allocators.Xinstall(modules.page.dspType, audioMark, logicMark, audioMap, logicMap);
        return runInstalled();
    }

    // Split from run() so that a test can install the allocators itself, skip that step or drain
    // them before the pre-compile starts.
    bool runInstalled()
    {
        // The pre-compile moves audioMark forward through its reference, so the value at entry is
        // saved first. The two-core case compares the inter-core mark with it.
        entryAudioMark = audioMark;
        const bool ok = modules.page.xpreCompileSchematic(&device, sequence, moduleCount, pinCount, audioMark,
                                                          logicMark, interCoreAudioMark, interCoreLogicMark,
                                                          multiCore, audioMap, logicMap, false, status, message);
        // A successful run sets the flag without looking at the pointers, so it tells something
        // only after a failure. It is taken here, straight after the call, while the caller's
        // allocators still exist.
        pointersClearedOnFailure = ok || (XCompilableComponent::C_audioIOBufferSequencePtr == nullptr
                                          && XCompilableComponent::C_logicIOBufferSequencePtr == nullptr);
        return ok;
    }

    // The index has to be within the module's outputs, and the point has to be an XCompilableIO
    // because the cast result is not tested. The buffer is meaningful only after a run has
    // assigned it.
    static unsigned short outputBuffer(XCompilableComponent* module, int index = 0)
    {
        return dynamic_cast<XCompilableIO*>(module->outputPoints[index])->ioBuffer;
    }

    // Declared before modules and so destroyed after them: the modules hold plain pointers to
    // these definitions.
    XTestDSPDefinitions definitions;
    XTestDSPModulesOn<XSchematicContainer> modules;
    XBaseDevice device { nullptr };
    juce::Array<XDSPCompilableComponent*> sequence;
    unsigned short moduleCount = 0, pinCount = 0, audioMark = 0, logicMark = 0, entryAudioMark = 0;
    unsigned short interCoreAudioMark = 0, interCoreLogicMark = 0;
    bool multiCore = false, pointersClearedOnFailure = false;
    juce::HashMap<short, short> audioMap, logicMap;
    DormekResultStatus status = 0;
    // A text that is there at entry separates two behaviours: a successful run leaves the message
    // empty, while a failed one appends its text to "before".
    juce::String message { "before" };
};

} // namespace

// The hop of a module is one more than the highest hop among its feeders. Here source is 1, a is
// 2, b is 3 and c is 4. The output would get 2 from its feeder, but is moved behind the rest to 5.
TEST(XSchematicContainerCompile, OrdersModulesByHopWithOutputsLastAndChildOrderWithinAHop)
{
    XPreCompileFixture f;
    auto& d = f.definitions;
    // An output fed only by the source comes last, after a chain of three.
    auto* source = f.add(d.source, 0, 2);
    // The output is added second and c before b, so a sequence that followed the order of the
    // children would be wrong in two places.
    auto* output = f.add(d.output, 1, 0);
    auto* a = f.add(d.plain, 1, 2);
    auto* c = f.add(d.plain, 2, 1);
    auto* b = f.add(d.plain, 1, 1);
    XTestDSPSchematic::link(*source, 0, *output, 0);
    XTestDSPSchematic::link(*source, 1, *a, 0);
    XTestDSPSchematic::link(*a, 0, *c, 0); // a feeds c and b, b feeds c: c waits for b
    XTestDSPSchematic::link(*a, 1, *b, 0);
    XTestDSPSchematic::link(*b, 0, *c, 1);
    ASSERT_TRUE(f.run()) << f.message;
    EXPECT_EQ(f.moduleCount, 5);
    EXPECT_EQ(f.sequence, (juce::Array<XDSPCompilableComponent*> { source, a, b, c, output }));
    EXPECT_EQ(output->hopCount, 5);
    // The input point keeps the hop of the source that feeds it, although the module itself was
    // moved from 2 to 5. The two values must not be taken for the same thing.
    EXPECT_EQ(dynamic_cast<XCompilableIO*>(output->inputPoints[0])->hopCount, 1);
    EXPECT_EQ(c->hopCount, 4);
    EXPECT_EQ(f.status, 0);
    EXPECT_EQ(f.message, "");

    // Modules of one hop keep the order of the children.
    XPreCompileFixture g;
    // Without inputs the three modules have the same hop, so nothing but the order of adding can
    // decide between them.
    auto* first = g.add(g.definitions.plain, 0, 1);
    auto* second = g.add(g.definitions.plain, 0, 1);
    auto* third = g.add(g.definitions.plain, 0, 1);
    ASSERT_TRUE(g.run());
    EXPECT_EQ(g.sequence, (juce::Array<XDSPCompilableComponent*> { first, second, third }));
}

// A module gets its output buffers while its inputs are still held, so it never writes over what
// it reads. A buffer goes back once its last reader is sequenced, and the next module may then
// take it.
TEST(XSchematicContainerCompile, KaltorBuffersAreReusedOnceEveryReaderIsSequenced)
{
    XPreCompileFixture f;
    auto& d = f.definitions;
    auto* source = f.add(d.source, 0, 1);
    auto* x = f.add(d.plain, 2, 1);
    auto* y = f.add(d.plain, 1, 1);
    auto* z = f.add(d.plain, 1, 2);
    auto* output = f.add(d.output, 2, 0);
    XTestDSPSchematic::link(*source, 0, *x, 0); // x's second input stays unconnected
    XTestDSPSchematic::link(*x, 0, *y, 0);
    XTestDSPSchematic::link(*y, 0, *z, 0); // z's second output stays unconnected
    XTestDSPSchematic::link(*z, 0, *output, 0);
    XTestDSPSchematic::link(*source, 0, *output, 1); // the source's buffer is read until the output runs
    ASSERT_TRUE(f.run()) << f.message;
    // The sequence is source, x, y, z, output. The source takes the first general ID 0x1002, and x
    // takes 0x1003 because it is still reading 0x1002.
    EXPECT_EQ(XPreCompileFixture::outputBuffer(source), 0x1002);
    EXPECT_EQ(XPreCompileFixture::outputBuffer(x), 0x1003);
    EXPECT_EQ(XPreCompileFixture::outputBuffer(y), 0x1004); // 0x1002 is still read by the output
    // The buffer of x was free again after y, its one reader, so z takes 0x1003 and no fourth
    // general buffer is needed.
    EXPECT_EQ(XPreCompileFixture::outputBuffer(z), 0x1003);
    // Unconnected points share two fixed IDs that are never handed out as general buffers: 0x1001
    // for outputs and 0x1000 for inputs.
    EXPECT_EQ(XPreCompileFixture::outputBuffer(z, 1), 0x1001);
    EXPECT_EQ(dynamic_cast<XCompilableIO*>(x->inputPoints[1])->ioBuffer, 0x1000);
    // The mark is the highest ID in use, not the next free one. Counted from 0x1000 it gives 4100
    // - 4095 = 5 buffers: the two for unconnected points and three general ones.
    EXPECT_EQ(f.audioMark, 0x1004);
    EXPECT_EQ(f.modules.page.audioIOBufferCount, 0x1004 - 4095);

    // Without the second reader the source's buffer goes back as soon as x has run.
    XPreCompileFixture g;
    auto* s2 = g.add(g.definitions.source, 0, 1);
    auto* x2 = g.add(g.definitions.plain, 1, 1);
    auto* y2 = g.add(g.definitions.plain, 1, 1);
    auto* o2 = g.add(g.definitions.output, 1, 0);
    XTestDSPSchematic::link(*s2, 0, *x2, 0);
    XTestDSPSchematic::link(*x2, 0, *y2, 0);
    XTestDSPSchematic::link(*y2, 0, *o2, 0);
    ASSERT_TRUE(g.run());
    EXPECT_EQ(XPreCompileFixture::outputBuffer(s2), 0x1002);
    EXPECT_EQ(XPreCompileFixture::outputBuffer(x2), 0x1003);
    // y2 gets 0x1002 back, where y above had to take 0x1004. The only difference that matters is
    // the missing second reader of the source.
    EXPECT_EQ(XPreCompileFixture::outputBuffer(y2), 0x1002);
}

TEST(XSchematicContainerCompile, AFeedbackModuleStandsTwiceAndALoopWithoutOneFails)
{
    XPreCompileFixture f;
    XDSPModuleDefinition feedbackDefinition;
    feedbackDefinition.name = "AFB____0";
    // The module carries both marks, as it has to stand once beside the source and once beside the
    // output.
    feedbackDefinition.signalSource = feedbackDefinition.signalOutput = true;
    auto* source = f.add(f.definitions.source, 0, 1);
    auto* feedback = xaddFeedback(f.modules, feedbackDefinition, 1);
    auto* output = f.add(f.definitions.output, 1, 0);
    XTestDSPSchematic::link(*source, 0, *feedback, 0);
    XTestDSPSchematic::link(*feedback, 0, *output, 0);
    ASSERT_TRUE(f.run()) << f.message;
    // Three modules give a count of 4, so moduleCount counts places in the sequence and not
    // distinct modules.
    EXPECT_EQ(f.moduleCount, 4);
    ASSERT_EQ(f.sequence.size(), 4);
    // The order within each pair is left open. What counts is that one entry comes in the first
    // half and the other in the second.
    EXPECT_TRUE(f.sequence[0] == feedback || f.sequence[1] == feedback);
    EXPECT_TRUE(f.sequence[2] == feedback || f.sequence[3] == feedback);

    XTestLogCapture log;
    XPreCompileFixture g;
    // p waits for q and q waits for p, so neither can be given a hop and no valid sequence exists.
    auto* p = g.add(g.definitions.plain, 1, 1);
    auto* q = g.add(g.definitions.plain, 1, 1);
    XTestDSPSchematic::link(*p, 0, *q, 0);
    XTestDSPSchematic::link(*q, 0, *p, 0);
    EXPECT_FALSE(g.run());
    EXPECT_EQ(g.status, 2);
    EXPECT_TRUE(g.message.endsWith("SCH0002\n")) << g.message;
    EXPECT_EQ(log.count("XSchematicContainer::xpreCompileSchematic: Invalid Sequence!"), 1);
}

// Each row breaks one precondition of an otherwise valid source-to-output schematic, so the code
// at the end of the message shows which check ended the run.
TEST(XSchematicContainerCompile, RefusesRunsWithoutDeviceAllocatorsOrBuffersAndClearsThePointers)
{
    XTestLogCapture log;
    struct Case
    {
        const char* name;
        int dspType;
        bool install, noDevice, exhaust;
        const char* code;
    };
    const Case cases[] = {
        { "unknown DSP type", 5, true, false, false, "SCH0004" },
        { "allocators not installed", 1, false, false, false, "SCH0004" },
        { "no device", 1, true, true, false, "SCH0001" },
        { "allocator exhausted", 1, true, false, true, "SCH0012" },
    };
    for (const auto& c : cases)
    {
        XPreCompileFixture f(c.dspType);
        auto* source = f.add(f.definitions.source, 0, 1);
        auto* output = f.add(f.definitions.output, 1, 0);
        XTestDSPSchematic::link(*source, 0, *output, 0);
        XSchematicIOBufferAllocators allocators(f.modules.page.deviceIOFigures);
        // Types 0, 1 and 2 are accepted. The row with type 5 expects a refusal here and still goes
        // on, to show that the pre-compile fails by itself.
        if (c.install)
            EXPECT_EQ(allocators.Xinstall(c.dspType, f.audioMark, f.logicMark, f.audioMap, f.logicMap),
                      c.dspType <= 2)
                << c.name;
        // 0xFFFF is the answer of an allocator that has no ID left. Draining it here means that
        // the source's output, the first to ask, gets no buffer.
        if (c.exhaust)
            while (allocators.kaltorAudio.XgetNextIOBufferID() != 0xFFFF) {}
        bool ok = true;
        // runInstalled passes the fixture's device, so the null device needs its own call. That
        // call leaves pointersClearedOnFailure at false, which is why the flag is not tested for
        // this row.
        if (c.noDevice)
            ok = f.modules.page.xpreCompileSchematic(nullptr, f.sequence, f.moduleCount, f.pinCount, f.audioMark,
                                                     f.logicMark, f.interCoreAudioMark, f.interCoreLogicMark,
                                                     f.multiCore, f.audioMap, f.logicMap, false, f.status, f.message);
        else
            ok = f.runInstalled();
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(f.status, 2) << c.name;
        EXPECT_EQ(f.message, juce::String("beforeInternal Error. Code=") + c.code + "\n") << c.name;
        if (c.exhaust)
            EXPECT_TRUE(f.pointersClearedOnFailure) << c.name;
    }
    // The allocators of the loop are destroyed by now, so a pointer that was still set would
    // dangle and could be picked up by the next test.
    EXPECT_EQ(XCompilableComponent::C_audioIOBufferSequencePtr, nullptr);
    EXPECT_EQ(XCompilableComponent::C_logicIOBufferSequencePtr, nullptr);
}

// The inter-core mark tells how far the buffers shared between cores reach. With one core it
// equals the final audio mark. With two cores and no crossing link it stays one below the entry
// mark: 0x1002 - 1 = 0x1001.
TEST(XSchematicContainerCompile, MultiCoreMarksFollowTheCoreCount)
{
    for (unsigned int cores : { 1u, 2u })
    {
        XPreCompileFixture f(1, cores);
        auto* source = f.add(f.definitions.source, 0, 1);
        auto* sink = f.add(f.definitions.plain, 1, 0);
        XTestDSPSchematic::link(*source, 0, *sink, 0);
        ASSERT_TRUE(f.run()) << f.message;
        EXPECT_EQ(f.multiCore, cores > 1);
        if (cores == 1)
            EXPECT_EQ(f.interCoreAudioMark, f.audioMark);
        else // both on core 0: nothing crosses
            EXPECT_EQ(f.interCoreAudioMark, f.entryAudioMark - 1);
    }
}

// For type 0 the IDs follow the device: 8 inputs, 8 outputs and 2 reserved take 0 to 17, the empty
// input is 18, the empty output 19 and the first general ID 20. Types 1 and 2 start at the fixed
// 0x1002 whatever the figures are.
TEST(XSchematicContainerCompile, AllocatorsStartTheMarksOfTheirFamily)
{
    XDeviceIOFigures figures;
    figures.audio = 8;
    figures.reserved = 2;
    XSchematicIOBufferAllocators allocators(figures);
    unsigned short audio = 0, logic = 0;
    juce::HashMap<short, short> audioMap, logicMap;
    ASSERT_TRUE(allocators.Xinstall(0, audio, logic, audioMap, logicMap));
    EXPECT_EQ(audio, 20);
    EXPECT_EQ(allocators.brivantaAudio.emptyInputID, 18);
    EXPECT_EQ(audioMap.size(), 0);
    EXPECT_EQ(XCompilableComponent::C_audioIOBufferSequencePtr, &allocators.brivantaAudio);
    // The marks and maps are carried over from the type 0 install, so this also shows that a later
    // install replaces the old mark of 20.
    for (int type : { 1, 2 })
    {
        ASSERT_TRUE(allocators.Xinstall(type, audio, logic, audioMap, logicMap));
        EXPECT_EQ(audio, 0x1002);
        EXPECT_EQ(logic, 0x1002);
        for (auto* map : { &audioMap, &logicMap })
        {
            // The two IDs for unconnected points map to themselves. A missing key would read as 0
            // from a juce::HashMap and fail the comparison.
            EXPECT_EQ((*map)[0x1000], 0x1000);
            EXPECT_EQ((*map)[0x1001], 0x1001);
        }
    }
    EXPECT_FALSE(allocators.Xinstall(5, audio, logic, audioMap, logicMap));
}

TEST(XSchematicContainerCompile, PhysicalCardsTakeTheBufferPositionOfTheirClass)
{
    XSchematicContainer schematic;
    // A position is not unique to a class: audio, logic, relay and serial cards all stand at 0. A
    // new card class needs its own row here.
    const std::pair<XDSPPhysicalIOCardComponent*, int> cards[] = {
        { new XDSPAudioPhysicalIOCardComponent(), 0 },         { new XDSPNetworkPhysicalIOCardComponent(), 64 },
        { new XDSPNetworkLogicPhysicalIOCardComponent(), 64 }, { new XDSPNetworkControlPhysicalIOCardComponent(), 320 },
        { new XDSPLogicPhysicalIOCardComponent(), 0 },         { new XDSPRelayPhysicalOutputCardComponent(), 0 },
        { new XDSPTriggerActionIOCardComponent(), 128 },       { new XDSPControlPhysicalIOCardComponent(), 256 },
        { new XDSPSerialPhysicalIOCardComponent(), 0 },
    };
    for (const auto& [card, position] : cards)
    {
        // No row expects 999, so a card that the update passes over is noticed even where the
        // right position is 0.
        card->ioBufferBase = 999;
        schematic.XaddChild(card);
    }
    schematic.xupdatePhysicalIOCardIOBufferPosition();
    for (const auto& [card, position] : cards)
        EXPECT_EQ(card->ioBufferBase, position) << card->cardIOType;
}

// An empty list puts no limit on the rate, so 1 stays. The list { 2, 0 } does not hold 1, so the
// rate becomes 2, the first entry and not the lowest.
TEST(XSchematicContainerCompile, DeviceResourcesKeepTheRateOnlyWhenTheListAllowsIt)
{
    XSchematicContainer schematic;
    schematic.samplingRate = (DormekDSPSamplingRate) 1;
    unsigned int memory[7] = { 1, 2, 3, 4, 5, 6, 7 };
    juce::Array<DormekDSPSamplingRate> empty;
    schematic.XsetDeviceResource(400, memory, 16, 32, empty);
    EXPECT_EQ(schematic.samplingRate, 1);
    EXPECT_EQ(schematic.mipsCapacity, 400u);
    // The last of the seven entries is tested, which a copy that stops short would miss.
    EXPECT_EQ(schematic.memoryCapacity[6], 7u);
    EXPECT_EQ(schematic.deviceFigures[1], 32u);
    juce::Array<DormekDSPSamplingRate> rates { (DormekDSPSamplingRate) 2, (DormekDSPSamplingRate) 0 };
    schematic.XsetDeviceResource(400, memory, 16, 32, rates);
    EXPECT_EQ(schematic.samplingRate, 2);
    EXPECT_EQ(schematic.allowedSamplingRates, rates);
    // The schematic's own list is handed back to it. Code that cleared the member before reading a
    // reference argument would lose the rates.
    schematic.XsetDeviceResource(400, memory, 16, 32, schematic.allowedSamplingRates);
    EXPECT_EQ(schematic.allowedSamplingRates, rates);
}

// One failing module does not end the check: each adds its line, in the order of the children.
// Type 0 leaves the sampling rate out of this check, so D1 is reported for type 1 alone.
TEST(XSchematicContainerCompile, ModuleChecksListEveryFailingModuleAndTestRatesByType)
{
    const juce::String noModel = " is not supported by device model \n";
    const juce::String noRate = " is not supported for device sampling rate : 192KHz\n";
    for (int type : { 0, 1 })
    {
        XPreCompileFixture f(type);
        XDSPModuleDefinition otherCore, noHighRate;
        otherCore.description = "Mixer";
        otherCore.supportedProcessors = "(CORE-Y)";
        noHighRate.description = "Delay";
        // The excluded rate is written as text and matches the page's samplingRate of 2 set below.
        noHighRate.excludedSamplingRates = "2";
        const std::pair<XDSPModuleDefinition*, const char*> rows[] = {
            { &otherCore, "M1" }, { &otherCore, "M2" }, { &noHighRate, "D1" }, { nullptr, "U1" }
        };
        juce::Array<XDSPCompilableComponent*> made;
        for (const auto& [definition, name] : rows)
        {
            auto* module = f.add(definition != nullptr ? *definition : f.definitions.plain, 0, 1);
            // add() needs a definition, so U1 is made from the plain one and loses it only here.
            // This replaces the pointer for every row.
            module->definition = definition;
            module->name = name;
            made.add(module);
        }
        f.modules.page.processorName = "CORE-X";
        f.modules.page.samplingRate = (DormekDSPSamplingRate) 2;
        juce::String message;
        EXPECT_FALSE(f.modules.page.XvalidateDSPModules(&f.device, nullptr, message));
        juce::String expected = "\"M1\" -- DSP module type \"Mixer\"" + noModel + "\"M2\" -- DSP module type \"Mixer\""
                                + noModel;
        if (type == 1)
            expected += "\"D1\" -- DSP module type \"Delay\"" + noRate;
        expected += "\"U1\" -- DSP module type \"\"" + noModel;
        EXPECT_EQ(message, expected) << type;
        EXPECT_FALSE(made[0]->isValid);
        EXPECT_FALSE(made[1]->isValid);
        EXPECT_EQ(made[2]->isValid, type == 0);
        // U1 is listed in the message yet keeps its valid flag, so the flags alone do not tell
        // whether the check passed.
        EXPECT_TRUE(made[3]->isValid);

        // The re-validation tests the rate whatever the type.
        juce::String again;
        // The processor passed in is now CORE-Y, which M1 and M2 support, so they drop out. D1
        // still fails on its rate, and the result stays false.
        EXPECT_FALSE(f.modules.page.XreValidateDSPModule("CORE-Y", again));
        EXPECT_TRUE(again.contains("\"D1\" -- DSP module type \"Delay\"" + noRate)) << again;
        EXPECT_FALSE(again.contains("M1")) << again;
    }
    juce::String none;
    XSchematicContainer schematic;
    // The second argument is null in the calls above too, so it is the missing device that causes
    // this refusal.
    EXPECT_FALSE(schematic.XvalidateDSPModules(nullptr, nullptr, none));
    EXPECT_EQ(none, "Internal Error. Code=SCH0007\n");
}

// XvalidateSchematic needs no allocators from the caller, and the pointers are null again
// afterwards, on success as well.
TEST(XSchematicContainerCompile, ValidationRunsThePreCompileAndRefusesUnknownTypes)
{
    for (int type : { 0, 1, 5 })
    {
        XPreCompileFixture f(type);
        auto* source = f.add(f.definitions.source, 0, 1);
        auto* output = f.add(f.definitions.output, 1, 0);
        XTestDSPSchematic::link(*source, 0, *output, 0);
        DormekResultStatus status = 0;
        juce::String message;
        EXPECT_EQ(f.modules.page.XvalidateSchematic(&f.device, status, message), type != 5) << type;
        EXPECT_EQ(status, type == 5 ? 2 : 0);
        // Hop 2 for the output, one after the source, proves that the pre-compile ran. With type 5
        // the hop is still -1, so the refusal comes before any hop is given.
        EXPECT_EQ(output->hopCount, type == 5 ? -1 : 2) << type;
        EXPECT_EQ(XCompilableComponent::C_audioIOBufferSequencePtr, nullptr);
    }
}
