// The second half of a compile on real images: module records up to the section write limit, the
// core headers and size words, the I/O-pin, parameter and meter limits, the action-trigger table,
// the preset slots with the project's names, the 3rd-party table at its capacity, the refused core
// counts and the debug dump, each compared byte for byte with the netlist layout.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/XSystemSetting.h"
#include "ids/XDSPDormek3rdPartyControlConfig.h"
#include "ids/XDSPDormekNetlist.h"
#include "ids/XDSPDormekPreset.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/container/XSchematicContainer.h"
#include "model/dsp/XDSPActionTriggerCompilableComponent.h"
#include "object/XUniqueName.h"
#include "tests/model/dsp/XDSPNetlistTestSupport.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
// Distance from one core's area to the next in a Kaltor image, so core n starts at n times this
// value. The debug dump check relies on it being 8192 bytes, that is 2048 lines of four bytes.
constexpr unsigned int C_kaltorSection = XDSPKaltorNetlist::C_coreAreaSize;

// Reads a big-endian word, high byte first: bytes 0x12, 0x34 give 0x1234. Header fields, size
// words and the ID table are all read through it, and the caller must leave two readable bytes at
// p.
unsigned int xread16(const unsigned char* p)
{
    return ((unsigned int) p[0] << 8) | p[1];
}

/** A schematic of one DSP type with the compile state the netlist generation takes. */
struct XNetlistGenerationFixture
{
    // Sets up two definitions with different record sizes. The plain one declares no points and
    // gives 8-byte records, while the two declared inputs of the other bring its record to 12
    // bytes, which lets a section end on a multiple of 4 that 8-byte records alone cannot reach.
    explicit XNetlistGenerationFixture(int dspType, unsigned int cores = 1)
    {
        modules.page.dspType = dspType;
        modules.page.numDSPCores = cores;
        plain.name = "PLAIN___";
        plain.definitionID = 0x21;
        twoInputs.name = "TWOIN___";
        twoInputs.definitionID = 0x22;
        XdeclareTestPoints(twoInputs, 0, DORMEK_IO_LOCAL_AUDIO, DORMEK_IO_INPUT, 2);
    }

    /** A module of the definition on core `core` with the given point counts (no point objects). */
    XDSPCompilableComponent* add(XDSPModuleDefinition& definition, int core = 0, int inputs = 0, int outputs = 0)
    {
        // Created without point objects. The counts set below are bare numbers that feed the pin
        // total in the core header, so a module can claim 768 inputs while its record stays 8
        // bytes.
        auto* module = modules.add(definition, 0, 0);
        module->coreNumber = core;
        module->numInputPoints = inputs;
        module->numOutputPoints = outputs;
        return module;
    }

    /** A module of two linked-type audio input points: a 12-byte record. */
    XDSPCompilableComponent* addTwoInputs() { return modules.add(twoInputs, 2, 0); }

    /** A system module of the plain definition in the group's field. */
    XDSPCompilableComponent* system(std::unique_ptr<XCompilableComponent>& field, XDSPCompilableComponent* module = nullptr)
    {
        // A caller may hand in an object of a derived type, as the trigger fixture does; otherwise
        // a plain module is created. Either way the object must come from new, because the field
        // takes ownership of it below.
        auto* dsp = module != nullptr ? module : new XDSPCompilableComponent();
        dsp->objectID = 1;
        dsp->parent = &modules.page;
        dsp->XobjectInitialize();
        // Points at the fixture's shared definition, so parameters added to it later count for all
        // system modules made here.
        dsp->definition = &plain;
        // The type is copied at this moment. A test that changes the page's type afterwards has to
        // change the module's type as well.
        dsp->dspDeviceType = modules.page.dspType;
        dsp->currentValueSet = std::make_unique<XModulePreset>();
        // Ownership passes to the page's field, and the returned raw pointer is valid as long as
        // the field keeps this object. System modules do not enter the two module lists; the page
        // reaches them through its fields.
        field.reset(dsp);
        return dsp;
    }

    // Runs the netlist generation with the fixture's marks, maps and lists. Results come back in
    // three ways: the return value, the status, and text appended to the message.
    bool generate(XDSPDormekNetlist* netlist, unsigned int cores)
    {
        // The lists default to the order of adding, and only when both are empty. A test that
        // fills either one keeps full control of both, including leaving a module out of one list
        // on purpose.
        if (sequence.isEmpty() && byID.isEmpty())
            sequence = byID = modules.modules;
        return modules.page.xgenerateSchematicNetlist(nullptr, sequence, byID, netlist, cores, audioMark, logicMark,
                                                      interCoreAudioMark, interCoreLogicMark, cores > 1, audioMap,
                                                      logicMap, status, message);
    }

    // Declared before the modules that point at them, so these two definitions are destroyed after
    // those modules.
    XDSPModuleDefinition plain, twoInputs;
    XTestDSPModulesOn<XSchematicContainer> modules;
    // Two views of the same modules: the order in which records are written, and the order in
    // which parameters are written. Neither owns its modules.
    juce::Array<XDSPCompilableComponent*> sequence, byID;
    // ID high-water marks handed to the generation. With the Kaltor base of 0x1000, a mark of
    // 0x1002 becomes a header count of 3, because the base ID itself is counted.
    unsigned short audioMark = 0x1002, logicMark = 0x1002, interCoreAudioMark = 0x1001, interCoreLogicMark = 0x1001;
    juce::HashMap<short, short> audioMap, logicMap;
    DormekResultStatus status = 0;
    // Starts non-empty so that the comparisons prove messages are appended: an error has to read
    // "before:" plus its text, and a clean run has to leave exactly "before:".
    juce::String message { "before:" };
};

// Family numbers match the DSP types given to the fixture: 0 is Brivanta, 1 is Kaltor, and other
// values give Dalmirante. Tests pass differing numbers to the two when they need a netlist that
// does not fit its schematic.
std::unique_ptr<XDSPDormekNetlist> xnetlist(int family, unsigned int cores)
{
    std::unique_ptr<XDSPDormekNetlist> netlist;
    if (family == 0)
        netlist = std::make_unique<XDSPBrivantaNetlist>();
    else if (family == 1)
        netlist = std::make_unique<XDSPKaltorNetlist>();
    else
        netlist = std::make_unique<XDSPDalmiranteNetlist>();
    // The header is set up before the image is handed out, since the tests expect defined
    // contents: zeroed core header bytes and 0xFF in the unused space.
    netlist->XinitializeNetlistHeader(77, cores);
    return netlist;
}
} // namespace

//==================================================================================================
// Module records and core sections

TEST(XSchematicContainerNetlist, RecordsEndingAtTheSectionWriteLimitOverflow)
{
    struct Case
    {
        const char* what;
        int family;
        int plainRecords;  // 8 bytes each
        int twoInputRecords; // 12 bytes each
        bool passes;
    };
    // Records start at 24: Kaltor 24 + 8 x 1020 = 8184, 24 + 8 x 1019 + 12 = 8188; Brivanta 24 +
    // 8 x 508 = 4088, 24 + 8 x 507 + 12 = 4092.
    const Case cases[] = {
        { "Kaltor records ending at 8184", 1, 1020, 0, true },
        { "Kaltor records ending at 8188", 1, 1019, 1, false },
        { "Brivanta records ending at 4088", 0, 508, 0, true },
        { "Brivanta records ending at 4092", 0, 507, 1, false },
    };
    for (const Case& c : cases)
    {
        // Must exist before the generation runs, as the log lines are counted from it afterwards.
        // A new one per case keeps the counts of earlier cases out.
        XTestLogCapture log;
        XNetlistGenerationFixture f(c.family);
        // No point counts are given, so that a thousand modules on one core run into the size
        // limit and not into the limit of 1536 pins.
        for (int i = 0; i < c.plainRecords; ++i)
            f.add(f.plain);
        for (int i = 0; i < c.twoInputRecords; ++i)
            f.addTwoInputs();
        auto netlist = xnetlist(c.family, 1);
        const bool ok = f.generate(netlist.get(), 1);
        EXPECT_EQ(ok, c.passes) << c.what;
        // Highest accepted end of the records. The last 4 bytes of a section hold the size words,
        // and a record that ends exactly where they begin is already refused: 8192 - 4 = 8188 for
        // Kaltor, 4096 - 4 = 4092 for Brivanta.
        const unsigned int end = c.family == 1 ? 8184u : 4088u;
        if (c.passes)
        {
            EXPECT_EQ(netlist->XgetNetlistPos(0), end) << c.what;
            EXPECT_EQ(f.message, "before:") << c.what;
            EXPECT_EQ(f.status, 0) << c.what;
            continue;
        }
        // The position has moved past the record that did not fit, so after a failure it tells
        // where the records would have ended: 8184 + 4 = 8188.
        EXPECT_EQ(netlist->XgetNetlistPos(0), end + 4) << c.what;
        EXPECT_EQ(f.message, "before:Design is too large to fit into the device. Please reduce number of DSP modules.\n")
            << c.what;
        EXPECT_EQ(f.status, 2) << c.what;
        EXPECT_EQ(log.count("XSchematicContainer::xgenerateSchematicNetlist: Netlist overflow"), 1) << c.what;
    }
}

TEST(XSchematicContainerNetlist, ARecordItsModuleCouldNotWriteFailsTheNetlist)
{
    // A feedback module writes no record on a netlist without core 2: its writer returns 0.
    XTestLogCapture log;
    // One core only, which is what makes the feedback module's writer refuse.
    XNetlistGenerationFixture f(1);
    XDSPModuleDefinition loop;
    loop.name = "AFB____0";
    // The name is set because the log line identifies the module by it.
    xaddFeedback(f.modules, loop, 1)->name = "Loop 1";
    auto netlist = xnetlist(1, 1);
    EXPECT_FALSE(f.generate(netlist.get(), 1));
    EXPECT_EQ(f.status, 2);
    EXPECT_EQ(f.message, "before:Internal Error. Code=SCH0013\n");
    EXPECT_EQ(log.count("XSchematicContainer::xgenerateSchematicNetlist: Module record not written:Loop 1"), 1);
    // The position still stands right behind the core header, so the refused record did not
    // advance it.
    EXPECT_EQ(netlist->XgetNetlistPos(0), XDSPDormekNetlist::C_coreHeaderSize);
}

TEST(XSchematicContainerNetlist, CoreHeadersCountBuffersFromTheFamilysFirstIDAndSizeWordsCloseEachSection)
{
    struct Case
    {
        const char* what;
        int family;
        unsigned int cores;
        // Marks given to the generation; the fields below are the header words expected from them.
        unsigned short audioMark, logicMark, interCoreAudioMark;
        unsigned int audioField, logicField, interCoreField;
    };
    // The count is the mark minus the family's base plus one. Kaltor and Dalmirante start at
    // 0x1000, so 0x1010 gives 16 + 1 = 17. Brivanta starts at 0, so mark 5 gives 6 and mark 0
    // still gives 1.
    const Case cases[] = {
        { "Kaltor, first general IDs", 1, 3, 0x1002, 0x1005, 0x1001, 3, 6, 2 },
        { "Dalmirante", 2, 2, 0x1010, 0x1002, 0x1003, 17, 3, 4 },
        { "Brivanta, mark 0", 0, 1, 0, 5, 0, 1, 6, 1 },
    };
    for (const Case& c : cases)
    {
        XNetlistGenerationFixture f(c.family, c.cores);
        // An arbitrary non-zero rate, so that byte 23 of the header cannot match by being left at
        // zero.
        f.modules.page.samplingRate = (DormekDSPSamplingRate) 2;
        f.audioMark = c.audioMark;
        f.logicMark = c.logicMark;
        f.interCoreAudioMark = c.interCoreAudioMark;
        // Core 0: a 3-pin module and a 6-pin one; the last core: one 3-pin module.
        f.add(f.plain, 0, 1, 1);
        f.add(f.plain, 0, 2, 3);
        // With three cores the middle one stays empty. It must still get a header with the same
        // mark fields and a size word covering just the 24 header bytes.
        if (c.cores > 1)
            f.add(f.plain, (int) c.cores - 1, 0, 1);
        auto netlist = xnetlist(c.family, c.cores);
        ASSERT_TRUE(f.generate(netlist.get(), c.cores)) << c.what << f.message;
        // Closing comes after a successful generation; the size words and the hash are checked on
        // the closed netlist.
        f.modules.page.xcloseSchematicNetlist(netlist.get());

        const unsigned int section = c.family == 0 ? 4096u : C_kaltorSection;
        for (unsigned int core = 0; core < c.cores; ++core)
        {
            // On a single-core netlist core 0 is also the last core, but it got no extra module,
            // so it must not count as last here.
            const bool last = c.cores > 1 && core == c.cores - 1;
            const unsigned int modules = core == 0 ? 2 : last ? 1 : 0;
            // Expected pins: 3 for one input and one output plus 6 for two inputs and three
            // outputs make 9 on core 0. The module with no input and one output is still expected
            // to count 3.
            const unsigned int pins = core == 0 ? 9 : last ? 3 : 0;
            const unsigned char* h = netlist->XgetBuffer() + core * section;
            // Pairs of byte offset and expected big-endian word. Offsets 2, 14 and 20 come from
            // the marks and are the same in each core's header, while 0 and 4 are counted per
            // core.
            const unsigned int expected[][2] = { { 0, modules },      { 2, c.audioField },     { 4, pins },
                                                 { 6, 0 },            { 8, 0 },                { 10, 0 },
                                                 { 12, 0 },           { 14, c.interCoreField }, { 16, 0 },
                                                 { 18, 0 },           { 20, c.logicField } };
            for (const auto& field : expected)
                EXPECT_EQ(xread16(h + field[0]), field[1]) << c.what << " core " << core << " offset " << field[0];
            EXPECT_EQ(h[22], 0) << c.what;
            EXPECT_EQ(h[23], 2) << c.what << ": the sampling rate";
            // Bytes in use: the 24-byte header plus 8 per module, so 40 on core 0, 32 on a last
            // core with one module and 24 on an empty one.
            const unsigned int used = 24 + 8 * modules;
            // The first of the two closing words holds the used length, and the second stays 0.
            EXPECT_EQ(xread16(h + section - 4), used) << c.what << " core " << core;
            EXPECT_EQ(xread16(h + section - 2), 0u) << c.what;
            // The gap between the last record and the size words must keep its 0xFF filler. ASSERT
            // stops at the first wrong byte, where EXPECT could report thousands.
            for (unsigned int p = used; p < section - 4; ++p)
                ASSERT_EQ(h[p], 0xFF) << c.what << " core " << core << " byte " << p;
        }
        EXPECT_EQ(netlist->XgetHash().length(), 32) << c.what;
    }
}

TEST(XSchematicContainerNetlist, NoCoresWritesNoHeaderAndCoreCountsBeyondTheFamilyAreRefusedBeforeAnyWrite)
{
    XNetlistGenerationFixture none(1);
    none.add(none.plain, 0, 1, 1);
    auto netlist = xnetlist(1, 1);
    // Zero cores is accepted as a run with nothing to do, even though a module sits on core 0: it
    // returns true and leaves the header bytes at zero.
    ASSERT_TRUE(none.generate(netlist.get(), 0)) << none.message;
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(netlist->XgetBuffer()[i], 0) << "header byte " << i;

    struct Case
    {
        const char* what;
        int family;
        // The netlist is set up with a core count its family accepts, and the generation is then
        // asked for one more than that.
        unsigned int netlistCores, cores;
    };
    const Case cases[] = {
        { "Brivanta, two cores", 0, 1, 2 },
        { "Kaltor, four cores", 1, 3, 4 },
        { "Dalmirante, four cores", 2, 3, 4 },
    };
    for (const Case& c : cases)
    {
        XTestLogCapture log;
        XNetlistGenerationFixture f(c.family, c.cores);
        f.add(f.plain, 0, 1, 1);
        f.add(f.plain, 1, 1, 1);
        auto image = xnetlist(c.family, c.netlistCores);
        // A copy of the whole image, not just the headers, so that a write anywhere in it before
        // the refusal would show up in the comparison below.
        const std::vector<unsigned char> before(image->XgetBuffer(), image->XgetBuffer() + image->XgetCapacity());
        EXPECT_FALSE(f.generate(image.get(), c.cores)) << c.what;
        EXPECT_EQ(f.status, 2) << c.what;
        EXPECT_EQ(f.message, "before:Internal Error. Code=SCH0009\n") << c.what;
        EXPECT_TRUE(std::equal(before.begin(), before.end(), image->XgetBuffer())) << c.what << ": nothing written";
    }
}

TEST(XSchematicContainerNetlist, IOPinsPerCoreAreLimitedTo1536)
{
    struct Case
    {
        int inputs, outputs;
        bool passes;
    };
    // A module counts its inputs, its outputs and one more here: 767 + 768 + 1 = 1536 just fits,
    // and 768 + 768 + 1 = 1537 is one too many.
    for (const Case& c : { Case { 767, 768, true }, Case { 768, 768, false } })
    {
        XTestLogCapture log;
        XNetlistGenerationFixture f(1, 2);
        // Three pins on the first core. If the limit were applied to the whole netlist, the
        // passing case would come to 1539 and fail.
        f.add(f.plain, 0, 1, 1);
        f.add(f.plain, 1, c.inputs, c.outputs); // the second core carries the pins
        auto netlist = xnetlist(1, 2);
        EXPECT_EQ(f.generate(netlist.get(), 2), c.passes) << c.inputs;
        if (c.passes)
        {
            // The pin count is the word at offset 4 of the second core's header.
            EXPECT_EQ(xread16(netlist->XgetBuffer() + C_kaltorSection + 4), 1536u);
            continue;
        }
        EXPECT_EQ(f.message, "before:Number of IO pins exceed system limit. Count is: 1537\n has reached the maximum: 1536\n");
        EXPECT_EQ(f.status, 2);
        EXPECT_EQ(log.count("XSchematicContainer::xgenerateSchematicNetlist: Maximum # of IO pin has reached per core limit!"), 1);
        // Core 0 is within its limit, yet its header is still zero as well. The pin counts of the
        // cores are therefore checked before a header goes out.
        EXPECT_EQ(xread16(netlist->XgetBuffer() + 4), 0u) << "no header is written";
    }
}

//==================================================================================================
// Parameters

TEST(XSchematicContainerNetlist, RefusedParameterWritesReportTheCountOverItsLimitOrAnInternalCode)
{
    struct Case
    {
        const char* what;
        int family;
        unsigned char modType; // 1: every parameter is also a meter
        bool systemModule;     // the failing module is the hardware module
        bool withoutDefinition;
        juce::String text;
    };
    // The texts carry the exact count at which the generation gave up: 4095 for parameters, one
    // over the limit, but 2050 for meters, two over it. The internal codes tell a system module
    // (SCH0005) from an ordinary one (SCH0006).
    const Case cases[] = {
        { "Brivanta parameters over 4094", 0, 0, false, false,
          "Parameter count exceed system limit. Count is: 4095\n has reached the maximum: 4094\n" },
        { "Kaltor meters over 2048", 1, 1, false, false,
          "Meter count exceed system limit. Count is: 2050\n has reached the maximum: 2048\n" },
        { "a module without definition", 1, 0, false, true, "Internal Error. Code=SCH0006\n" },
        { "a system module without definition", 1, 0, true, true, "Internal Error. Code=SCH0005\n" },
    };
    for (const Case& c : cases)
    {
        XTestLogCapture log;
        XNetlistGenerationFixture f(c.family);
        XDSPModuleDefinition wide;
        wide.name = "WIDE____";
        XaddTestParameters(wide, { { 1, 5, c.modType } }); // per channel and aux: 64 x 64 values
        auto* module = f.add(wide);
        // 64 x 64 = 4096 values exceed both the 4094 parameters of Brivanta and the 2048 meters of
        // Kaltor, so one module is enough for either case.
        module->numInGroup = 64;
        module->numOutGroup = 64;
        if (c.withoutDefinition)
        {
            // The system module is found through the page's field, so it needs no list entry. The
            // ordinary one is added to the ID list further down.
            XDSPCompilableComponent* failing =
                c.systemModule ? f.system(f.modules.page.hardwareModule) : f.add(f.plain);
            failing->definition = nullptr;
            // The failing module is kept out of the record sequence, so that the record pass
            // succeeds and the missing definition is first met when the parameters are written.
            // Filling the lists here also stops generate() from replacing them with all modules.
            f.sequence.add(module);
            f.byID.add(module);
            if (!c.systemModule)
                f.byID.add(failing);
            // Cut down to a single value, so that the count limits cannot fail the run ahead of
            // the missing definition.
            module->numInGroup = module->numOutGroup = 1;
        }
        auto netlist = xnetlist(c.family, 1);
        EXPECT_FALSE(f.generate(netlist.get(), 1)) << c.what;
        EXPECT_EQ(f.message, "before:" + c.text) << c.what;
        EXPECT_EQ(f.status, 2) << c.what;
        // The logged texts have no space before the count, unlike the messages shown to the user,
        // so the two cannot share one string.
        const char* line = c.withoutDefinition ? "XSchematicContainer::xgenerateSchematicNetlist: Unknown compile error!"
                           : c.modType == 1    ? "XSchematicContainer::xgenerateSchematicNetlist: Meter count exceed system limit. Count is:2050"
                                               : "XSchematicContainer::xgenerateSchematicNetlist: Parameter count exceed system limit. Count is:4095";
        EXPECT_EQ(log.count(line), 1) << c.what;
    }
}

TEST(XSchematicContainerNetlist, SystemModuleParametersComeFirstInTheirOrderThenModulesByID)
{
    XNetlistGenerationFixture f(1);
    XDSPModuleDefinition withParameter;
    withParameter.name = "ONEPAR__";
    // Parameter 1 with the value 4, which reads "1:4" at the end of a target; the plain
    // definition's parameter 2 with the value 6 reads "2:6".
    XaddTestParameters(withParameter, { { 1, 1, 0, 4 } });
    XaddTestParameters(f.plain, { { 2, 1, 0, 6 } });
    auto* later = f.add(withParameter);
    auto* earlier = f.add(withParameter);
    // The component IDs run against the order of adding, so that output in the order of creation
    // would be noticed.
    later->componentID = 40;
    earlier->componentID = 30;
    // The two lists disagree on purpose. The expected targets follow the ID list, 30 before 40,
    // and not the record sequence.
    f.sequence = { later, earlier };
    f.byID = { earlier, later };
    // The system modules are created in a mixed order, with IDs numbered by the expected output
    // order: CPU, hardware, system, core 2. A result of 1, 2, 3, 4 shows that the page's fixed
    // order decides and not the order of creation.
    f.system(f.modules.page.core2SystemModule)->componentID = 4;
    f.system(f.modules.page.hardwareModule)->componentID = 2;
    f.system(f.modules.page.cpuModule)->componentID = 1;
    f.system(f.modules.page.systemModule)->componentID = 3;
    auto netlist = xnetlist(1, 1);
    ASSERT_TRUE(f.generate(netlist.get(), 1)) << f.message;
    auto& kaltor = static_cast<XDSPKaltorNetlist&>(*netlist);
    // A target is built from the definition name, the component ID, three address numbers, and the
    // parameter with its value.
    EXPECT_EQ(XreadKaltorTargets(kaltor),
              (juce::StringArray { "/DSP/PLAIN___/1/0/255/0/2:6", "/DSP/PLAIN___/2/0/255/0/2:6",
                                   "/DSP/PLAIN___/3/0/255/0/2:6", "/DSP/PLAIN___/4/0/255/0/2:6",
                                   "/DSP/ONEPAR__/30/0/255/0/1:4", "/DSP/ONEPAR__/40/0/255/0/1:4" }));
    // The ID section lists the component IDs as 16-bit words in the same order as the targets.
    const unsigned char* perm = netlist->XgetBuffer() + netlist->permIDSection;
    const unsigned int expected[] = { 1, 2, 3, 4, 30, 40 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(xread16(perm + 2 * i), expected[i]) << i;
    // Six IDs take 12 bytes, so the word behind them must still be filler. This catches a seventh
    // entry.
    EXPECT_EQ(xread16(perm + 12), 0xFFFFu);
}

TEST(XSchematicContainerNetlist, AWrittenNetlistReadsBackThroughItsOwnReader)
{
    XNetlistGenerationFixture f(1, 2);
    XDSPModuleDefinition withParameter;
    withParameter.name = "ONEPAR__";
    XaddTestParameters(withParameter, { { 1, 1, 0, 4 } });
    auto* first = f.add(withParameter, 0, 1, 1);
    auto* second = f.add(withParameter, 1, 1, 1);
    first->componentID = 30;
    // The dynamic IDs differ from the component IDs and from each other, so that a lookup
    // returning the wrong field or the wrong module is noticed.
    first->dynamicID = 0x0402;
    second->componentID = 40;
    second->dynamicID = 0x0403;
    f.system(f.modules.page.cpuModule)->componentID = 1;
    f.system(f.modules.page.hardwareModule)->componentID = 2;
    f.system(f.modules.page.systemModule)->componentID = 3;
    auto netlist = xnetlist(1, 2);
    ASSERT_TRUE(f.generate(netlist.get(), 2)) << f.message;
    // The close has to come before the length is taken and the bytes are copied, so that the
    // reader gets the finished image.
    f.modules.page.xcloseSchematicNetlist(netlist.get());
    // A device's netlist is taken as written: the sections up to the end of the parameter text.
    const unsigned int length = netlist->parameterSection + static_cast<XDSPKaltorNetlist&>(*netlist).parameterTargetLength;
    XDSPKaltorNetlist back;
    // The reading side gets the same header setup, with the same number and core count, before the
    // bytes are loaded over it.
    back.XinitializeNetlistHeader(77, 2);
    ASSERT_TRUE(back.XloadFromMemoryBuffer(netlist->XgetBuffer(), length));
    EXPECT_EQ(back.XgetNumOfModule(0), 1);
    EXPECT_EQ(back.XgetNumOfModule(1), 1);
    unsigned short dynamicID = 0;
    // Looked up by component ID, first the module on core 1 and then the one on core 0, so the
    // search must cover both sections.
    ASSERT_TRUE(back.XgetDynamicID(40, dynamicID));
    EXPECT_EQ(dynamicID, 0x0403);
    ASSERT_TRUE(back.XgetDynamicID(30, dynamicID));
    EXPECT_EQ(dynamicID, 0x0402);
    // The text length is carried over by hand before the targets of the loaded copy are read.
    back.parameterTargetLength = static_cast<XDSPKaltorNetlist&>(*netlist).parameterTargetLength;
    EXPECT_EQ(XreadKaltorTargets(back), XreadKaltorTargets(static_cast<XDSPKaltorNetlist&>(*netlist)));
    // Guards the comparison above against two empty lists. The three system modules add nothing,
    // because their plain definition has no parameters in this test.
    EXPECT_EQ(XreadKaltorTargets(back).size(), 2);
    EXPECT_EQ(0, std::memcmp(back.XgetBuffer(), netlist->XgetBuffer(), 2 * C_kaltorSection)) << "the core sections";
}

//==================================================================================================
// Action triggers

namespace
{
struct XTriggerFixture : XNetlistGenerationFixture
{
    explicit XTriggerFixture(int channels) : XNetlistGenerationFixture(1)
    {
        // The cast is valid because system() returns the very object it was given. The page's CPU
        // field owns it, and this pointer merely refers to it.
        cpu = static_cast<XDSPActionTriggerCompilableComponent*>(
            system(modules.page.cpuModule, new XDSPActionTriggerCompilableComponent()));
        // The input group size is the number of trigger channels the module offers.
        cpu->numInGroup = channels;
    }
    // Stores the two values that make up a trigger on a channel: parameter 7 is the type, where 0
    // means disabled, and parameter 8 is the preset number. An entry is filled when the type is
    // enabled and the preset is present.
    void set(int channel, int type, int preset)
    {
        juce::var t(type), p(preset);
        cpu->currentValueSet->XsetValue(7, (unsigned char) channel, 0, 7, t);
        cpu->currentValueSet->XsetValue(7, (unsigned char) channel, 0, 8, p);
    }
    XDSPActionTriggerCompilableComponent* cpu = nullptr;
};
} // namespace

TEST(XSchematicContainerNetlist, ActionTriggersFillTheirEntriesAfterTheCoreSections)
{
    XTriggerFixture f(64);
    f.set(3, 1, 5);
    f.set(63, 1, 0x1234);
    f.set(4, 0, 9); // disabled
    juce::var onlyType(1);
    f.cpu->currentValueSet->XsetValue(7, 5, 0, 7, onlyType); // no preset number
    auto netlist = xnetlist(1, 2);
    ASSERT_TRUE(f.generate(netlist.get(), 2)) << f.message;
    // The table starts 8192 bytes behind the last core section. The next line checks that the
    // netlist reports the same offset, so the two must be changed together.
    const unsigned char* table = netlist->XgetBuffer() + 2 * C_kaltorSection + 8192;
    ASSERT_EQ(netlist->actionTriggerSection, 2 * C_kaltorSection + 8192);
    // Copies one 256-byte entry; channel 3 covers bytes 768 to 1023 of the table.
    auto entry = [&](int channel) { return std::vector<unsigned char>(table + 256 * channel, table + 256 * channel + 256); };
    std::vector<unsigned char> three(256, 0xFF), last(256, 0xFF);
    // An entry holds the type in byte 0 and the preset number high byte first in bytes 1 and 2, so
    // 0x1234 becomes 0x12, 0x34. The remaining 253 bytes keep their 0xFF filler.
    three[0] = 1, three[1] = 0, three[2] = 5;
    last[0] = 1, last[1] = 0x12, last[2] = 0x34;
    EXPECT_EQ(entry(3), three);
    EXPECT_EQ(entry(63), last);
    // Channel 0 was not set, 4 is disabled, 5 has no preset number, and 62 lies next to the last
    // entry, where a wrong offset would show first.
    for (int untouched : { 0, 4, 5, 62 })
        EXPECT_EQ(entry(untouched), std::vector<unsigned char>(256, 0xFF)) << untouched;
}

TEST(XSchematicContainerNetlist, ActionTriggerFailures)
{
    struct Case
    {
        const char* what;
        // A trigger channel of -1 sets no trigger. The schematic stays Kaltor in all three cases,
        // while the netlist family may differ from it.
        int channels, triggerChannel, netlistFamily;
    };
    // The table has entries for channels 0 to 63, so channel 64 is the first one outside. The
    // other two cases fail on the type of netlist, even when no trigger is in use.
    const Case cases[] = {
        { "a trigger on channel 64", 65, 64, 1 },
        { "a netlist that is no Kaltor netlist, no trigger in use", 8, -1, 2 },
        { "a Brivanta netlist", 8, 2, 0 },
    };
    for (const Case& c : cases)
    {
        XTestLogCapture log;
        XTriggerFixture f(c.channels);
        if (c.triggerChannel >= 0)
            f.set(c.triggerChannel, 1, 2);
        auto netlist = xnetlist(c.netlistFamily, 1);
        EXPECT_FALSE(f.generate(netlist.get(), 1)) << c.what;
        EXPECT_EQ(f.message, "before:Internal Error. Code=SCH0008\n") << c.what;
        EXPECT_EQ(f.status, 2) << c.what;
        EXPECT_EQ(log.count("XSchematicContainer::xgenerateSchematicNetlist: error generating action trigger parameter!"), 1)
            << c.what;
    }
    // The same module in a Brivanta schematic has no table to fill.
    XTriggerFixture brivanta(8);
    // The fixture was built as Kaltor, and the CPU module copied that type, so both have to be
    // switched to get a consistent Brivanta schematic.
    brivanta.modules.page.dspType = 0;
    brivanta.cpu->dspDeviceType = 0;
    brivanta.set(2, 1, 2);
    auto netlist = xnetlist(0, 1);
    EXPECT_TRUE(brivanta.generate(netlist.get(), 1)) << brivanta.message;
}

//==================================================================================================
// Presets and 3rd-party configuration

namespace
{
/** A schematic in a project, with one module of one MODULE parameter whose presets hold values. */
struct XPresetFixture : XNetlistGenerationFixture
{
    explicit XPresetFixture(int dspType, bool inProject = true) : XNetlistGenerationFixture(dspType)
    {
        // The factory returns a base object that the fixture owns from here on. The project exists
        // in either mode, and only the parent link below decides whether the schematic belongs to
        // it.
        project.reset(dynamic_cast<XProjectContainer*>(XBaseObject::XcreateObject(130001, nullptr, nullptr)));
        if (inProject)
            modules.page.parent = project.get();
        XaddTestParameters(valued, { { 1, 1, 0, 0 }, { 2, 1, 0, 0 } });
        valued.name = "VALUED__";
        module = add(valued);
        module->componentID = 9;
        sequence = byID = { module };
    }
    // Gives the project a named preset. The ASSERT leaves just this helper, not the calling test.
    void name(unsigned short id, const juce::String& text)
    {
        ASSERT_TRUE(project->XgetPresetList()->XaddProjectPresetData(id, "P" + juce::String(id), true));
        // The name is overwritten after adding, which also lets a test produce a listed preset
        // whose name is empty.
        project->XgetPresetList()->XgetProjectPreset(id)->name = text;
    }
    void value(unsigned short id, int parameter, int number)
    {
        // The value set is created on first use and then kept, so several parameters can be stored
        // under one preset ID.
        if (module->presets[id] == nullptr)
            module->presets[id] = std::make_unique<XModulePreset>();
        juce::var v(number);
        // The address 0, 255, 0 and the parameter number reappear in the preset text as
        // "/0/255/0/1".
        module->presets[id]->XsetValue(0, 255, 0, (unsigned char) parameter, v);
    }
    // Runs the device data step alone, on a fresh netlist and without generating module records
    // first.
    bool write(XDSPDormekPreset* preset, XDSPDormek3rdPartyControlConfig* thirdParty)
    {
        auto netlist = xnetlist(modules.page.dspType, 1);
        return modules.page.xgenerateSchematicDeviceData(byID, netlist.get(), preset, thirdParty, status, message);
    }
    std::unique_ptr<XProjectContainer> project;
    XDSPModuleDefinition valued;
    XDSPCompilableComponent* module = nullptr;
};

juce::String xslotText(XDSPDormekPreset& image, unsigned short slot)
{
    unsigned int size = 0;
    const unsigned char* record = image.XgetFilledPresetBuffer(slot, &size);
    return record == nullptr ? "<none>" : juce::String::fromUTF8((const char*) record + 80, image.XgetFillSize(slot));
}
} // namespace

TEST(XSchematicContainerNetlist, KaltorPresetsGoToTheEnabledSlotsOfNamedPresetsOnly)
{
    XTestLogCapture log;
    XPresetFixture f(1);
    f.system(f.modules.page.hardwareModule)->componentID = 2;
    f.name(0, "Morning");
    f.name(2, ""); // a preset whose name was emptied
    f.name(5, "No slot");
    // All four IDs hold values, so what is missing from the image is missing because of the name
    // or the slot. ID 0 has both, 2 has an empty name, 5 has no enabled slot, and 7 is unknown to
    // the project.
    for (unsigned short id : { 0, 2, 5, 7 })
        f.value(id, 1, 10 + id);
    f.value(0, 2, -3);
    juce::var hardwareValue(8);
    f.modules.page.hardwareModule->presets[0] = std::make_unique<XModulePreset>();
    XaddTestParameters(f.plain, { { 4, 1, 0, 0 } });
    f.modules.page.hardwareModule->presets[0]->XsetValue(0, 255, 0, 4, hardwareValue);
    XDSPKaltorPreset image;
    image.XinitializePresetHeader(77);
    // ID 5 is left out on purpose, to reach the case of a named preset without a slot.
    for (unsigned short id : { 0, 2, 7 })
        image.XenablePreset(id, "P", false);
    XDSPKaltor3rdPartyControlConfig thirdParty;
    ASSERT_TRUE(f.write(&image, &thirdParty)) << f.message;
    // The system module comes first, entries are joined by semicolons, and a carriage return ends
    // the text.
    EXPECT_EQ(xslotText(image, 0), "/DSP/PLAIN___/2/0/255/0/4:8;/DSP/VALUED__/9/0/255/0/1:10;/DSP/VALUED__/9/0/255/0/2:-3\r");
    EXPECT_EQ(image.XgetFillSize(2), 0);
    EXPECT_EQ(image.XgetFillSize(7), 0);
    EXPECT_FALSE(image.XisPresetEnabled(5));
    // A missing slot is logged and skipped. The run still returns true with status 0, and the
    // writer does not enable the slot by itself.
    EXPECT_EQ(log.count("XSchematicContainer::xgeneratePresetData: No enabled preset slot for preset ID:5"), 1);
    EXPECT_EQ(f.status, 0);
}

TEST(XSchematicContainerNetlist, BrivantaPresetsStopAtSeventyAndDalmirantePresetsAreTexts)
{
    XTestLogCapture log;
    XPresetFixture brivanta(0);
    brivanta.name(3, "Three");
    brivanta.name(4, "Four");
    brivanta.name(75, "Far");
    brivanta.value(3, 1, 6);
    XDSPBrivantaPreset small;
    small.XinitializePresetHeader(77);
    small.XenablePreset(3, "Three", false);
    XDSPBrivanta3rdPartyControlConfig smallTable;
    ASSERT_TRUE(brivanta.write(&small, &smallTable)) << brivanta.message;
    // Parameter 1 has a value and parameter 2 has none, but it still takes a position. The
    // Brivanta format goes by position, so leaving one out would shift those behind it.
    EXPECT_EQ(small.XgetFillSize(3), 2); // a value and a disabled position
    EXPECT_EQ(log.count("No enabled preset slot for preset ID:4"), 1);
    EXPECT_EQ(log.count("No enabled preset slot for preset ID:75"), 0) << "IDs from 70 on are not considered";

    XPresetFixture dalmirante(2);
    dalmirante.name(3, "Three");
    dalmirante.value(3, 1, 1);
    dalmirante.value(3, 2, -2);
    XDSPDalmirantePreset texts;
    texts.XinitializePresetHeader(77);
    texts.XenablePreset(3, "Three", false);
    XDSPKaltor3rdPartyControlConfig table;
    ASSERT_TRUE(dalmirante.write(&texts, &table)) << dalmirante.message;
    // The Dalmirante form is one quoted address and value pair per line, joined by a comma and a
    // line end, with no comma after the last pair. Numbers are written as strings, including the
    // sign.
    EXPECT_EQ(texts.presetTexts[3], "      {\"/DSP/VALUED__/9/0/255/0/1\":\"1\"},\n"
                                    "      {\"/DSP/VALUED__/9/0/255/0/2\":\"-2\"}");
    // The text is kept beside the binary image, so the slot itself stays empty.
    EXPECT_EQ(texts.XgetFillSize(3), 0);
}

TEST(XSchematicContainerNetlist, WithoutAProjectNoPresetIsWrittenButThe3rdPartyTableIs)
{
    XPresetFixture f(1, false);
    f.value(0, 1, 4);
    XUniqueName names;
    unsigned int count = 0;
    juce::String entryName = "Level";
    // The key packs the same address as the preset values into one number: 0 in the top byte, 255
    // in the next and parameter 1 at the bottom, giving 0x00FF0001.
    ASSERT_TRUE(f.module->Xset3rdPartyConfig((0 << 24) | (255 << 16) | 1, entryName, names, count));
    XDSPKaltorPreset image;
    image.XinitializePresetHeader(77);
    // The slot is enabled and the module has a value for preset 0, so the missing project is the
    // one reason left for the slot to stay empty.
    image.XenablePreset(0, "P", false);
    XDSPKaltor3rdPartyControlConfig thirdParty;
    ASSERT_TRUE(f.write(&image, &thirdParty)) << f.message;
    EXPECT_EQ(image.XgetFillSize(0), 0);
    EXPECT_EQ(thirdParty.XgetNumOfConfig(), 1);
    // The entry's name starts at byte 2 of the record.
    EXPECT_EQ(juce::String((const char*) thirdParty.XgetBuffer() + 2, 5), "Level");
}

TEST(XSchematicContainerNetlist, AFull3rdPartyTableOrAFailedPresetEndsTheCompile)
{
    struct Case
    {
        const char* what;
        int family;
        int filled; // entries already in the table
        bool presetFails;
        // A null text marks the case that passes.
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        { "Kaltor table of 1000", 1, 1000, false, "Error Generating DSP module 3rd party config data",
          "XSchematicContainer::xgenerate3rdPartyConfigData: Error generating DSP  module config" },
        { "Brivanta table of 100", 0, 100, false, "Error Generating DSP module 3rd party config data",
          "XSchematicContainer::xgenerate3rdPartyConfigData: Error generating DSP  module config" },
        { "Kaltor table of 999", 1, 999, false, nullptr, nullptr },
        { "a preset the module cannot write", 1, 0, true, "Error Generating DSP module preset data",
          "XSchematicContainer::xgeneratePresetData: Error generating DSP  module preset" },
    };
    for (const Case& c : cases)
    {
        XTestLogCapture log;
        XPresetFixture f(c.family);
        XUniqueName names;
        unsigned int count = 0;
        juce::String entryName = "Level";
        // The module contributes exactly one entry, so a table filled to 999 ends at 1000 and one
        // that is already full has no room left.
        ASSERT_TRUE(f.module->Xset3rdPartyConfig((0 << 24) | (255 << 16) | 1, entryName, names, count));
        std::unique_ptr<XDSPDormek3rdPartyControlConfig> table;
        if (c.family == 1)
            table = std::make_unique<XDSPKaltor3rdPartyControlConfig>();
        else
            table = std::make_unique<XDSPBrivanta3rdPartyControlConfig>();
        // The prefilled records stay blank and merely use up capacity. The ASSERT makes sure that
        // each of them still fits, so the refusal later comes from the module's own entry.
        for (int i = 0; i < c.filled; ++i)
            ASSERT_NE(table->XappendConfigRecord(), nullptr);
        std::unique_ptr<XDSPDormekPreset> image;
        if (c.family == 1)
            image = std::make_unique<XDSPKaltorPreset>();
        else
            image = std::make_unique<XDSPBrivantaPreset>();
        image->XinitializePresetHeader(77);
        if (c.presetFails)
        {
            // The preset needs both a name and an enabled slot. Without either it would be passed
            // over, and the module without a definition would not be asked to write.
            f.name(0, "Zero");
            image->XenablePreset(0, "Zero", false);
            f.module->definition = nullptr;
        }
        const bool ok = f.write(image.get(), table.get());
        if (c.text == nullptr)
        {
            EXPECT_TRUE(ok) << c.what << f.message;
            EXPECT_EQ(table->XgetNumOfConfig(), 1000) << c.what;
            continue;
        }
        EXPECT_FALSE(ok) << c.what;
        // These two messages end without a line end, unlike those of the netlist generation.
        EXPECT_EQ(f.message, juce::String("before:") + c.text) << c.what;
        EXPECT_EQ(f.status, 2) << c.what;
        // The logged text has two spaces before "module" and has to be matched as it stands.
        EXPECT_EQ(log.count(c.line), 1) << c.what;
    }
}

//==================================================================================================
// Closing steps

TEST(XSchematicContainerNetlist, TheDebugDumpWritesEveryCoreSectionFourBytesALine)
{
    XTestAppFolder folder;
    XNetlistGenerationFixture f(1, 2);
    f.add(f.plain, 0, 1, 1);
    auto netlist = xnetlist(1, 2);
    ASSERT_TRUE(f.generate(netlist.get(), 2)) << f.message;
    // Old content, longer than nothing and shorter than a dump: if the close appended to the file,
    // the first line and its comparison would differ.
    folder.file("DSP_debug_1.txt").replaceWithText("stale");
    // The switch is shared by the whole process, so its old value is put back right after the
    // close. No ASSERT stands in between that could return early and leave it on for later tests.
    const bool previous = XSystemSetting::C_Singleton.logDSPDebug;
    XSystemSetting::C_Singleton.logDSPDebug = true;
    f.modules.page.xcloseSchematicNetlist(netlist.get());
    XSystemSetting::C_Singleton.logDSPDebug = previous;

    for (unsigned int core = 0; core < 2; ++core)
    {
        const juce::String text = folder.read("DSP_debug_" + juce::String(core) + ".txt");
        juce::StringArray lines;
        // Splitting at the line feed leaves the carriage return on each line, which is why the
        // expected lines below end in one.
        lines.addTokens(text, "\n", "");
        // ASSERT, because the lines are indexed up to 2048 below.
        ASSERT_EQ(lines.size(), 2049) << core; // 2048 lines and what follows the last line end
        EXPECT_EQ(lines[2048], "");
        const unsigned char* section = netlist->XgetBuffer() + core * C_kaltorSection;
        for (int i : { 0, 1, 2, 7, 2047 })
            EXPECT_EQ(lines[i], juce::String::formatted("0x%02x%02x%02x%02x,\r", section[4 * i], section[4 * i + 1],
                                                        section[4 * i + 2], section[4 * i + 3]))
                << core << " line " << i;
    }
    // Two lines of 13 characters. The first holds 1 module and the audio count 3 from mark 0x1002;
    // the second holds 3 pins and the zero word at offset 6.
    EXPECT_EQ(folder.read("DSP_debug_0.txt").substring(0, 26), juce::String("0x00010003,\r\n0x00030000,\r\n"));
    EXPECT_FALSE(folder.file("DSP_debug_2.txt").exists());
    EXPECT_TRUE(folder.file("DSP_paramDebug.txt").exists());
}
