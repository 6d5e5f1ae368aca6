// Core placement and resource accounting of the pre-compile: per-core limits, output modules on the
// last core, feedback modules that never move, shared MIPS and memory groups, the MIPS spread, the
// inter-core surcharge, the MIPS and memory checks with their boxes, the Dalmirante audio-weaver
// rule, the resource report and the limited-power load.
#include <gtest/gtest.h>

#include "core/XSystemSetting.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XBaseDevice.h"
#include "object/XAWDSPModuleDefinition.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/model/dsp/XDSPCompileTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestXML.h"

namespace
{
// Serves both as the dspType given to a schematic and as the first index into a definition's
// per-family figures, such as perCoreLimit and memoryBase. A figure set under this index therefore
// counts for the schematics the tests build with the same value.
constexpr int C_kaltor = 1;
const juce::String C_designTooLarge = "Design exceed device limit. Please reduce design and try again.";
const juce::String C_cannotLoad =
    "The MIPs required by this design is above the maximum recommended limit. Cannot load design into device.";

/** A module definition whose modules need mips MIPS on every DSP family. */
void xsetMIPS(XDSPModuleDefinition& definition, int mips)
{
    // The loop variable is a reference, so the definition's own figures are overwritten. The same
    // definition can then be used with either dspType of the MIPS threshold cases.
    for (int& base : definition.mipsBase)
        base = mips;
}

/** Gives the schematic the access the tests need to its report. */
template <class Base>
struct XReportingSchematic : Base
{
    using Base::xreGenerateSchematicResource;
};

/** A schematic of test modules with a processor of cores cores and maxMIPS MIPS per core; every
    box asked while it runs is recorded and answered with answerYes. */
template <class Schematic = XSchematicContainer>
struct XPlacementFixture
{
    // No memory capacity is set here; a test that needs one writes memoryCapacity before calling
    // run. Tests about limits or memory pass 0 for maxMIPS, which raises no MIPS box even with the
    // report on.
    XPlacementFixture(int dspType, unsigned int cores, unsigned int maxMIPS)
    {
        schematic().dspType = dspType;
        schematic().numDSPCores = cores;
        schematic().mipsCapacity = maxMIPS;
        plain.description = "Mixer";
        source.signalSource = true;
        output.signalOutput = true;
    }

    Schematic& schematic() { return modules.page; }

    // The id becomes the module's objectID, apart from the definition it is built on. Tests of a
    // limited definition give all its modules one id of their own, such as 77, while modules added
    // without an id share the default 1.
    XTestDSPModule* add(XDSPModuleDefinition& definition, int inputs = 0, int outputs = 1, DormekObjectID id = 1)
    {
        auto* module = static_cast<XTestDSPModule*>(modules.add(definition, inputs, outputs));
        module->objectID = id;
        return module;
    }

    // Sets up everything a pre-compile needs in order: the presenter first, so that it is in place
    // for a box asked at any point, then the buffer allocators, then the call itself. Sequence,
    // status, message and boxes stay in the fixture for the test to check, while marks, counts and
    // buffer maps are dropped on return.
    bool run(bool report, bool answerYes = true)
    {
        XRecordingMessageBoxPresenter presenter(answerYes);
        XSchematicIOBufferAllocators allocators(schematic().deviceIOFigures);
        unsigned short audioMark = 0, logicMark = 0, interCoreAudio = 0, interCoreLogic = 0, count = 0, pins = 0;
        juce::HashMap<short, short> audioMap, logicMap;
        bool multiCore = false;
        // The marks and maps filled here are the same variables handed to the pre-compile below,
        // so this has to come first.
        allocators.Xinstall(schematic().dspType, audioMark, logicMark, audioMap, logicMap);
        const bool ok = schematic().xpreCompileSchematic(&device, sequence, count, pins, audioMark, logicMark,
                                                         interCoreAudio, interCoreLogic, multiCore, audioMap,
                                                         logicMap, report, status, message);
        // The presenter ends with this method, so its record is copied out to be readable
        // afterwards.
        boxes = presenter.boxes;
        return ok;
    }

    XDSPModuleDefinition plain, source, output;
    XTestDSPModulesOn<Schematic> modules;
    XBaseDevice device { nullptr };
    juce::Array<XDSPCompilableComponent*> sequence;
    std::vector<XMessageBoxContent> boxes;
    DormekResultStatus status = 0;
    juce::String message;
};

/** The core and module number of every module, in child order. */
template <class Fixture>
std::vector<std::pair<int, int>> xplaces(Fixture& f)
{
    // A module number carries its core: 4096 for each core plus the position on that core. The
    // second module on core 2 has 2 * 4096 + 1 = 8193.
    std::vector<std::pair<int, int>> places;
    for (auto* module : f.modules.modules)
        places.emplace_back(module->coreNumber, module->dynamicID);
    return places;
}

/** Turns the super-user setting on for its lifetime. */
struct XSuperUser
{
    // The old setting is read in the initialiser list, before the body overwrites it. As the
    // destructor puts it back, a test that leaves early through a failed ASSERT does not pass the
    // setting on to later tests.
    explicit XSuperUser(bool on) : previous(XSystemSetting::C_Singleton.superUser)
    {
        XSystemSetting::C_Singleton.superUser = on;
    }
    ~XSuperUser() { XSystemSetting::C_Singleton.superUser = previous; }
    bool previous;
};
} // namespace

// Three cores with a limit of two hold six modules, so a count of 6 just fits and 7 is one too
// many. Both values of report are run because the limit fails the pre-compile either way, and
// without showing a box.
TEST(XSchematicContainerPlacement, ALimitedDefinitionFillsEachCoreUpToItsLimitAndFailsBeyondTheLast)
{
    for (bool report : { false, true })
        for (int count : { 6, 7 })
        {
            XPlacementFixture<> f(C_kaltor, 3, 0);
            XDSPModuleDefinition limited;
            limited.description = "Limiter";
            limited.limited = true;
            limited.perCoreLimit[C_kaltor] = 2;
            for (int i = 0; i < count; ++i)
                f.add(limited, 0, 1, 77);
            const bool ok = f.run(report);
            const auto places = xplaces(f);
            // Each pair is core and module number. The position starts again at 0 on each core, so
            // the third module is { 1, 4096 } and the fifth { 2, 8192 }.
            const std::vector<std::pair<int, int>> firstSix { { 0, 0 }, { 0, 1 },    { 1, 4096 },
                                                              { 1, 4097 }, { 2, 8192 }, { 2, 8193 } };
            // The six first places must be the same in both counts: a seventh module that fails
            // does not disturb those placed before it. Both counts give at least six entries, so
            // the range is valid.
            const std::vector<std::pair<int, int>> placedFirst(places.begin(), places.begin() + 6);
            EXPECT_EQ(placedFirst, firstSix);
            EXPECT_EQ(ok, count == 6) << count << " " << report;
            EXPECT_TRUE(f.boxes.empty());
            if (count == 7)
            {
                EXPECT_EQ(f.status, 2);
                EXPECT_EQ(f.message, "Too Many DSP module of type :Limiter. Please reduce the number of DSP module of "
                                     "this type.");
                EXPECT_EQ(places[6].first, 2); // placed all the same
                // The validation fails the same way and leaves no allocator behind.
                DormekResultStatus status = 0;
                juce::String message;
                // Uses its own status and message, so the values checked here cannot be left over
                // from the run above.
                EXPECT_FALSE(f.schematic().XvalidateSchematic(&f.device, status, message));
                EXPECT_EQ(status, 2);
                EXPECT_TRUE(message.startsWith("Too Many DSP module of type :Limiter")) << message;
                // These pointers are static and thus shared by all schematics. One left set after
                // a failed validation would still be there for the next compile.
                EXPECT_EQ(XCompilableComponent::C_audioIOBufferSequencePtr, nullptr);
                EXPECT_EQ(XCompilableComponent::C_logicIOBufferSequencePtr, nullptr);
            }
        }
}

TEST(XSchematicContainerPlacement, OutputModulesRunOnTheLastCoreAndCrossingBuffersCostEveryCore)
{
    struct Case
    {
        unsigned int cores;
        int links;
        std::pair<int, int> outputPlace;
        double mips[3]; // after the surcharge of 300 MIPS per crossing buffer (1000 MIPS per core)
    };
    // Source and output need no MIPS themselves, so each figure is the reserve of 150 plus 300 per
    // crossing buffer, over 1000. Three links on two cores give 150 + 900 = 1050, or 105 %; one
    // link on three cores gives 150 + 300 = 450, or 45 % on each core, including the one that
    // holds no module.
    const Case cases[] = {
        { 1, 1, { 0, 1 }, { 15, 0, 0 } },           // one core: no surcharge
        { 2, 3, { 1, 4096 }, { 105, 105, 0 } },     // three buffers cross: 900 MIPS
        { 3, 1, { 2, 8192 }, { 45, 45, 45 } },      // core 1 passed over: the reserve only, 15 %
    };
    for (const Case& c : cases)
    {
        XPlacementFixture<> f(C_kaltor, c.cores, 1000);
        auto* source = f.add(f.source, 0, c.links);
        auto* output = f.add(f.output, c.links, 0);
        // Each link starts at an output of its own, so the number of links is also the number of
        // separate buffers that cross.
        for (int i = 0; i < c.links; ++i)
            XTestDSPSchematic::link(*source, i, *output, i);
        ASSERT_TRUE(f.run(false)) << f.message;
        EXPECT_EQ(source->coreNumber, 0);
        EXPECT_EQ(std::make_pair(output->coreNumber, (int) output->dynamicID), c.outputPlace) << c.cores;
        for (unsigned int core = 0; core < c.cores; ++core)
            EXPECT_DOUBLE_EQ(f.schematic().mipsUse[core], c.mips[core]) << c.cores << " core " << core;
    }
}

// The middle module needs 200 of a memory with 100 per core, so it fits on neither core. An
// ordinary module is moved from core 0 to the last core and stays there; a feedback module stays
// on core 0. The run still succeeds because the report is off, and the memory check does not
// refuse the design then.
TEST(XSchematicContainerPlacement, AModuleThatNoLongerFitsMovesOnButAFeedbackModuleNever)
{
    for (bool feedback : { false, true })
    {
        XPlacementFixture<> f(C_kaltor, 2, 0);
        f.schematic().memoryCapacity[1] = 100;
        XDSPModuleDefinition big;
        // A definition that is both signal source and signal output is what makes the feedback
        // case; with both flags false it is an ordinary module.
        big.signalSource = big.signalOutput = feedback;
        big.memoryBase[C_kaltor][1] = 200;
        auto* source = f.add(f.source, 0, 1);
        XDSPCompilableComponent* middle = feedback ? (XDSPCompilableComponent*) xaddFeedback(f.modules, big, 1)
                                                   : f.add(big, 1, 1);
        auto* output = f.add(f.output, 1, 0);
        XTestDSPSchematic::link(*source, 0, *middle, 0);
        XTestDSPSchematic::link(*middle, 0, *output, 0);
        ASSERT_TRUE(f.run(false)) << f.message;
        EXPECT_EQ(middle->coreNumber, feedback ? 0 : 1) << feedback;
        EXPECT_EQ(output->coreNumber, 1);
        // Three modules are added in both cases, so the feedback case has one sequence entry more
        // than it has modules.
        EXPECT_EQ(f.sequence.size(), feedback ? 4 : 3);
    }
}

TEST(XSchematicContainerPlacement, GroupsPayTheirSharedFiguresOncePerCore)
{
    // Memory: four members, two per core; each core pays the group's 100 once, not 4 x 40.
    for (int group : { 0, 7 })
    {
        // Group 0 means no group: two members on a core pay 2 * 40 = 80 of 1000, or 8 %. In group
        // 7 the shared 100 replaces the members' own 40s instead of being added to them, which
        // gives 10 %.
        XPlacementFixture<> f(C_kaltor, 2, 0);
        f.schematic().memoryCapacity[2] = 1000;
        XDSPModuleDefinition member;
        member.limited = true;
        // The limit is here only to split the four members two and two, so that the shared figure
        // is seen to be paid again on the second core.
        member.perCoreLimit[C_kaltor] = 2;
        member.memoryBase[C_kaltor][2] = 40;
        member.singleMemoryGroup[C_kaltor] = group;
        member.singleMemoryBase[C_kaltor][0] = 10;
        member.singleMemoryBase[C_kaltor][2] = 100;
        for (int i = 0; i < 4; ++i)
            f.add(member, 0, 1, 88);
        ASSERT_TRUE(f.run(false)) << f.message;
        EXPECT_EQ(xplaces(f)[2].first, 1);
        for (int core : { 0, 1 })
            EXPECT_DOUBLE_EQ(f.schematic().memoryUse[core][2], group != 0 ? 10.0 : 8.0) << group << " core " << core;
    }
    // MIPS: three members of a MIPS group on one core pay 100 once.
    for (bool single : { false, true })
    {
        // The reserve grows with the processor: 15 % of 10000 is 1500. With the shared figure the
        // core carries 1500 + 100 = 1600, or 16 %; without it 1500 + 3 * 100 = 1800, or 18 %. The
        // group number is set in both cases, so the singleMIPS flag alone makes the difference.
        XPlacementFixture<> f(C_kaltor, 1, 10000);
        XDSPModuleDefinition member;
        xsetMIPS(member, 100);
        member.singleMIPS[C_kaltor] = single;
        member.singleMIPSGroup[C_kaltor] = 3;
        for (int i = 0; i < 3; ++i)
            f.add(member);
        ASSERT_TRUE(f.run(false)) << f.message;
        EXPECT_DOUBLE_EQ(f.schematic().mipsUse[0], single ? 16.0 : 18.0);
    }
}

TEST(XSchematicContainerPlacement, ACoreAboveTheEvenShareHandsTheNextModuleOnOnlyWhenTheMemoryLeftFits)
{
    // Five modules of 200 MIPS on two cores of 1000: the even share is 650 with the reserve of 150.
    // External memory the processor gives no capacity for never fits the next core: no spreading,
    // and the MIPS rule is not asked either.
    struct Case
    {
        int externalMemory;
        std::vector<int> cores;
        double mips[2];
    };
    // In the first case core 0 goes from 150 to 350, 550 and 750; only the third module takes it
    // past 650, so the fourth starts core 1. That leaves 750 and 150 + 400 = 550, or 75 % and 55
    // %. In the second case all five stay: 150 + 1000 = 1150, or 115 %. The expected 0.15f is
    // widened from float because the double 0.15 differs from it by more than EXPECT_DOUBLE_EQ
    // allows.
    for (const Case& c : { Case { 0, { 0, 0, 0, 1, 1 }, { 75, 55 } }, Case { 2, { 0, 0, 0, 0, 0 }, { 115, (double) 0.15f } } })
    {
        XPlacementFixture<> f(C_kaltor, 2, 1000);
        XDSPModuleDefinition module;
        xsetMIPS(module, 200);
        module.memoryBase[C_kaltor][6] = c.externalMemory;
        for (int i = 0; i < 5; ++i)
            f.add(module);
        ASSERT_TRUE(f.run(false)) << f.message;
        std::vector<int> cores;
        for (const auto& place : xplaces(f))
            cores.push_back(place.first);
        EXPECT_EQ(cores, c.cores) << c.externalMemory;
        if (c.externalMemory == 0)
            EXPECT_EQ(xplaces(f)[3].second, 4096);
        EXPECT_DOUBLE_EQ(f.schematic().mipsUse[0], c.mips[0]); // nothing crosses: no surcharge
        // A core nothing was placed on keeps the reserve fraction it was given before placing.
        EXPECT_DOUBLE_EQ(f.schematic().mipsUse[1], c.mips[1]);
    }
}

// Three outcomes are told apart: up to 100 % passes silently, above that the user is asked, and
// above the threshold the design is refused with an alert, whatever the answer would be. Declining
// the question gives the same status and message as the alert.
TEST(XSchematicContainerPlacement, MIPSOverTheThresholdIsRefusedAndAboveTheMaximumQuestioned)
{
    enum Box { C_none, C_alert, C_question };
    struct Case
    {
        int dspType;
        int mips; // of the one module, with the reserve on one core of 1000 MIPS
        bool superUser, answerYes, report;
        bool ok;
        Box box;
    };
    // For dspType 1 the percentage is (mips + 150) / 10, so 1150 sits exactly on 130 % and is
    // still a question. The dspType 0 rows rest on a smaller reserve: with 150, the 1071 row would
    // come to 122 % and be refused.
    const Case cases[] = {
        { 1, 1160, false, true, true, false, C_alert },     // 131 %
        { 1, 1150, false, false, true, false, C_question }, // 130 %: only asked; No refuses
        { 1, 1100, false, true, true, true, C_question },   // 125 %, Yes
        { 1, 850, false, true, true, true, C_none },        // 100 %
        { 1, 2840, true, true, true, true, C_question },    // 299 % for a super user
        { 1, 2860, true, true, true, false, C_alert },      // 301 %
        { 0, 1081, false, true, true, false, C_alert },     // Brivanta: 121 % over 120 %
        { 0, 1071, false, true, true, true, C_question },   // 120 %
        { 1, 1160, false, true, false, true, C_none },      // report off: an over-budget design passes
    };
    for (const Case& c : cases)
    {
        // Made anew in each round, so the super-user rows do not affect the ones after them.
        XSuperUser superUser(c.superUser);
        XPlacementFixture<> f(c.dspType, 1, 1000);
        XDSPModuleDefinition heavy;
        xsetMIPS(heavy, c.mips);
        f.add(heavy);
        const juce::String label = juce::String(c.mips) + (c.superUser ? " super user" : "");
        EXPECT_EQ(f.run(c.report, c.answerYes), c.ok) << label;
        EXPECT_EQ(f.status, c.ok ? 0 : 2) << label;
        EXPECT_EQ(f.message, c.ok ? juce::String() : C_designTooLarge) << label;
        ASSERT_EQ(f.boxes.size(), c.box == C_none ? 0u : 1u) << label;
        if (c.box == C_alert)
        {
            // The expected text is built from the schematic's own figure and cut to a whole
            // number, so it follows the stored value even if that falls slightly below the round
            // percentage.
            const double percentage = f.schematic().mipsUse[0];
            EXPECT_EQ(f.boxes[0].icon, XMessageBoxContent::C_warningIcon);
            EXPECT_EQ(f.boxes[0].title, "Warning Detected.");
            EXPECT_EQ(f.boxes[0].firstButton + "/" + f.boxes[0].secondButton, "Ok/Cancel");
            EXPECT_EQ(f.boxes[0].message, "\nCalculated design required MIPs is over the device maximum MIPs\n\n"
                                          "Design MIPs is " + juce::String((int) percentage) + "%\n\n" + C_cannotLoad)
                << label;
        }
        if (c.box == C_question)
        {
            EXPECT_EQ(f.boxes[0].icon, XMessageBoxContent::C_questionIcon);
            EXPECT_EQ(f.boxes[0].message, "The MIPs required by this design is above the maximum recommended limit "
                                          "and may result in unexpected performance.\n\n\nDo you still want to proceed?");
        }
    }
}

// 2010 of 2000 is 100.5 %, close enough to the limit that a check on whole percentages could miss
// it. The text keeps the decimal, and memory kinds without a capacity are listed as 0 %.
TEST(XSchematicContainerPlacement, MemoryOfExactlyTheCapacityPassesAndAboveItIsRefused)
{
    for (int figure : { 2000, 2010 })
    {
        XPlacementFixture<> f(C_kaltor, 1, 0);
        f.schematic().memoryCapacity[1] = 2000;
        XDSPModuleDefinition large;
        large.memoryBase[C_kaltor][1] = figure;
        f.add(large);
        const bool over = figure > 2000;
        EXPECT_EQ(f.run(true), !over) << figure;
        EXPECT_EQ(f.message, over ? C_designTooLarge : juce::String());
        ASSERT_EQ(f.boxes.size(), over ? 1u : 0u);
        if (over)
            EXPECT_EQ(f.boxes[0].message,
                      "Design memory requirement is higher than device maximum.\n\nDesign memory : Data Mem A 0% : Data "
                      "Mem B 100.5% : Program Mem A 0% : Program Mem B 0% : Instruction Mem A 0% : Instruction Mem B "
                      "0% : External Mem 0%\n\n"
                          + C_cannotLoad);
    }
}

TEST(XSchematicContainerPlacement, AMixedDalmiranteDesignStartsANewCoreAfterAnAudioWeaverModule)
{
    struct Case
    {
        bool pureAW;
        unsigned int cores;
        bool ok;
        int followerCore;
    };
    // After the audio-weaver module on core 0, the plain module needs a core of its own. With one
    // core there is none, so the run fails and the module stays on core 0; with two it goes to
    // core 1. When the schematic is marked pureAW the rule does not apply and both share core 0.
    for (const Case& c : { Case { false, 1, false, 0 }, Case { false, 2, true, 1 }, Case { true, 1, true, 0 } })
    {
        XPlacementFixture<XDalmiranteSchematicContainer> f(2, c.cores, 0);
        f.schematic().pureAW = c.pureAW;
        XAWDSPModuleDefinition weaver;
        f.add(weaver, 0, 1, 91);
        auto* follower = f.add(f.plain, 0, 1, 92);
        EXPECT_EQ(f.run(false), c.ok) << c.pureAW << " " << c.cores;
        EXPECT_EQ(follower->coreNumber, c.followerCore);
        // No limit is set on the plain definition. The failure uses the same text as an exceeded
        // limit and names the module that found no core, here by the description the fixture gives
        // it.
        if (!c.ok)
            EXPECT_EQ(f.message, "Too Many DSP module of type :Mixer. Please reduce the number of DSP module of this "
                                 "type.");
    }
}

TEST(XSchematicContainerPlacement, TheReportAveragesTheTotalsOverTheCoresOnlyWhenOutOfDate)
{
    struct Case
    {
        unsigned int maxAudio;
        double dataMemoryA;
    };
    // Data memory A of 10000 less 64 per buffer; with more buffers than it holds the kind is over.
    for (const Case& c : { Case { 16, 1000.0 * 100.0 / 2.0 / (10000 - 64 * 32) }, Case { 150, (1000.0 / 2.0 + 64 * 166) * 100.0 / 10000 } })
    {
        XTestDSPModulesOn<XReportingSchematic<XSchematicContainer>> modules;
        auto& schematic = modules.page;
        schematic.dspType = C_kaltor;
        schematic.numDSPCores = 2;
        XDSPModuleDefinition definition;
        xsetMIPS(definition, 100);
        definition.memoryBase[C_kaltor][0] = 500;
        definition.memoryBase[C_kaltor][1] = 100;
        // The modules start on core 1 so that the check below for core 0 proves the report moved
        // them; a core number that was already 0 would prove nothing.
        for (int i = 0; i < 2; ++i)
            modules.add(definition, 0, 1)->coreNumber = 1;
        unsigned int memory[7] = { 10000, 1000, 0, 0, 0, 0, 0 };
        juce::Array<DormekDSPSamplingRate> rates;
        schematic.XsetDeviceResource(1000, memory, c.maxAudio, 16, rates);
        EXPECT_FALSE(schematic.resourceStale);
        for (int core : { 0, 1 })
        {
            EXPECT_DOUBLE_EQ(schematic.mipsUse[core], 25.0); // (300 reserve + 200) / 2 cores of 1000
            EXPECT_DOUBLE_EQ(schematic.memoryUse[core][0], c.dataMemoryA) << c.maxAudio;
            EXPECT_DOUBLE_EQ(schematic.memoryUse[core][1], 10.0);
            EXPECT_EQ(modules.modules[core]->coreNumber, 0);
        }
        // Core 2 lies beyond the two cores of this schematic and gets no share of the average.
        EXPECT_DOUBLE_EQ(schematic.mipsUse[2], 0.0);

        // Up to date: nothing is computed, and the totals come back as they were given.
        schematic.mipsUse[0] = 1;
        // The totals start at 7, a value the computation would not give, so an untouched argument
        // can be told from a computed one.
        unsigned int total = 7, totals[7] = {};
        schematic.xreGenerateSchematicResource(true, 0, 0, total, totals);
        EXPECT_EQ(schematic.mipsUse[0], 1);
        EXPECT_EQ(total, 7u);
        // Marking the figures out of date is enough for the next call to compute again. The totals
        // it returns are for the whole design, before averaging: 2 * 150 reserve + 2 * 100 = 500
        // MIPS, and 2 * 500 = 1000 of data memory A without the buffers.
        schematic.resourceStale = true;
        schematic.xreGenerateSchematicResource(false, 0, 0, total, totals);
        EXPECT_EQ(total, 500u);
        EXPECT_EQ(totals[0], 1000u);
    }
}

// The two cores end up with different figures, 75 and 55, so a reader that averaged them or
// swapped the cores would be noticed. The copy is not pre-compiled here, so its figures do not
// come from a new placement.
TEST(XSchematicContainerPlacement, PlacedFiguresSurviveASaveAndReadBack)
{
    XTestAppFolder folder;
    XPlacementFixture<> f(C_kaltor, 2, 1000);
    XDSPModuleDefinition module;
    xsetMIPS(module, 200);
    for (int i = 0; i < 5; ++i)
        f.add(module);
    ASSERT_TRUE(f.run(false));
    const juce::File file = folder.file("placed.xml");
    ASSERT_TRUE(f.schematic().XsaveSchematicXML(file, false));
    XSchematicContainer copy;
    ASSERT_TRUE(copy.XloadSchematicXML(file));
    EXPECT_DOUBLE_EQ(copy.mipsUse[0], 75.0);
    EXPECT_DOUBLE_EQ(copy.mipsUse[1], 55.0);
}

TEST(XSchematicContainerPlacement, TheLimitedPowerLoadIsComputedForDevicesThatGiveTheirCapacity)
{
    auto element = XtestParseXML("<DEFINITION ID=\"7\" NAME=\"Input\">"
                                 "<DSP_PARAMETER ID=\"3\" NAME=\"phantom\" LIMIT=\"TRUE\" DUPLICATE_POLICY=\"CHANNEL\"/>"
                                 "</DEFINITION>");
    XDSPModuleDefinition hardware;
    ASSERT_EQ(hardware.XloadXML(element.get()), 7u);
    // A capacity of 0 stands for a device that gives none, and the load is then -1 rather than a
    // percentage. With a capacity of 4 and one value switched on, the load is 1 / 4, or 25 %.
    for (unsigned int capacity : { 0u, 4u })
    {
        XPlacementFixture<> f(C_kaltor, 1, 0);
        f.add(f.plain);
        auto* module = new XTestDSPModule();
        module->XobjectInitialize();
        // The definition and the group size have to be in place before the value list is
        // generated, and the list has to exist before a value can be set in it. The value set
        // below belongs to parameter 3, the one the definition marks with LIMIT.
        module->definition = &hardware;
        module->numInGroup = 2;
        module->xreGenerateCurrentValueList(false, false, 0);
        juce::var on(1);
        module->currentValueSet->XsetValue(0, 1, 0, 3, on);
        // The schematic takes ownership of the module here, so the test does not delete it.
        f.schematic().hardwareModule.reset(module);
        f.schematic().limitedPowerCapacity = capacity;
        // Starts at 50, which neither case expects, so a load that was never computed or never
        // reset fails the check.
        f.schematic().phantomLoad = 50;
        ASSERT_TRUE(f.run(true));
        EXPECT_EQ(f.schematic().phantomLoad, capacity == 0 ? -1.0 : 25.0);
    }
}
