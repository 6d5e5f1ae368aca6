// The control-logic parameters of a controller design written into a real Kaltor netlist: the
// passes and channel bytes of each duplicate policy, values and defaults, the two counters with
// their limits and the three failure texts.
#include <gtest/gtest.h>

#include "ids/XDSPDormekNetlist.h"
#include "model/container/XControlSchematicContainer.h"
#include "model/ctl/XCTLCompilableComponent.h"
#include "tests/model/dsp/XDSPNetlistTestSupport.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
/** A design with blocks of test definitions and the Kaltor netlist they are written into. */
struct XDesignFixture
{
    XDesignFixture() { netlist->XinitializeNetlistHeader(0x42, 1); }

    /** A block of the definition with component ID id, channels and aux counts, added to the design. */
    XCTLCompilableComponent* add(XDSPModuleDefinition& definition, unsigned short id, int channels, int auxes)
    {
        auto* block = new XCTLCompilableComponent();
        block->definition = &definition;
        block->componentID = id;
        block->numInGroup = channels;
        block->auxCount = auxes;
        design.XaddChild(block);
        return block;
    }

    bool run()
    {
        return design.XgenerateNetlistParam(parameters, meters, 0, 0, netlist.get(), status, message);
    }

    juce::StringArray targets() { return XreadKaltorTargets(*netlist); }

    XControlSchematicContainer design;
    XDSPKaltorNetlist::Ptr netlist { new XDSPKaltorNetlist() };
    unsigned int parameters = 0, meters = 0;
    DormekResultStatus status = 0;
    juce::String message { "before|" };
};

std::unique_ptr<XDSPModuleDefinition> xdefinition(const char* name, std::initializer_list<XTestParameter> parameters)
{
    auto definition = std::make_unique<XDSPModuleDefinition>();
    definition->name = name;
    XaddTestParameters(*definition, parameters);
    return definition;
}
} // namespace

TEST(XControlSchematicContainerNetlist, EachPolicyIsWrittenInItsPassesWithItsChannelByte)
{
    // Policies: 1 MODULE, 2 CHANNEL, 3 AUX, 4 AUX_CHNL0, 5 CHANNEL_AUX, 0 never.
    struct Case { int policy, channels, auxes; std::vector<const char*> written; };
    const Case cases[] = {
        { 2, 0, 1, { "/CTL/LOGICAND/5/0/0/0/1:0" } },
        { 2, 1, 1, { "/CTL/LOGICAND/5/0/0/0/1:0" } },
        { 1, 0, 0, { "/CTL/LOGICAND/5/0/255/0/1:0" } },
        { 1, 3, 2, { "/CTL/LOGICAND/5/0/255/0/1:0" } },
        { 4, 1, 4, { "/CTL/LOGICAND/5/0/0/0/1:0", "/CTL/LOGICAND/5/0/0/1/1:0", "/CTL/LOGICAND/5/0/0/2/1:0",
                     "/CTL/LOGICAND/5/0/0/3/1:0" } },
        { 3, 2, 2, { "/CTL/LOGICAND/5/0/255/0/1:0", "/CTL/LOGICAND/5/0/255/1/1:0" } },
        { 5, 2, 2, { "/CTL/LOGICAND/5/0/0/0/1:0", "/CTL/LOGICAND/5/0/0/1/1:0", "/CTL/LOGICAND/5/0/1/0/1:0",
                     "/CTL/LOGICAND/5/0/1/1/1:0" } },
        { 2, 3, 1, { "/CTL/LOGICAND/5/0/0/0/1:0", "/CTL/LOGICAND/5/0/1/0/1:0", "/CTL/LOGICAND/5/0/2/0/1:0" } },
        { 0, 2, 2, {} },
    };
    for (const Case& c : cases)
    {
        auto definition = xdefinition("LOGICAND", { { 1, c.policy } });
        XDesignFixture f;
        f.add(*definition, 5, c.channels, c.auxes);
        ASSERT_TRUE(f.run()) << c.policy;
        juce::StringArray expected;
        for (const char* text : c.written)
            expected.add(text);
        EXPECT_EQ(f.targets(), expected) << "policy " << c.policy << ", " << c.channels << " channels";
        EXPECT_EQ(f.parameters, (unsigned int) c.written.size());
        EXPECT_EQ(f.status, 0);
        EXPECT_EQ(f.message, "before|");
    }
}

TEST(XControlSchematicContainerNetlist, ValuesComeFromTheCurrentValuesElseTheDefaultAndEmptyTextIsOneBlank)
{
    auto definition = xdefinition("NUMCONST", { { 1, 2, 0, 7 }, { 2, 1, 5, 3 }, { 3, 1 }, { 4, 1 }, { 6, 1 } });
    // Parameter 3 is a text whose value is empty; 4 is not a current value; 5 has no definition.
    definition->XgetParameter(3)->valueType = X_VALUE_TYPE_STRING;
    definition->XgetParameter(4)->nonCurrentValue = true;
    definition->XgetParameter(6)->valueType = X_VALUE_TYPE_BOOL;
    definition->parameterOrder.insert(4, (signed char) 5);
    XDesignFixture f;
    auto* block = f.add(*definition, 9, 2, 1);
    block->currentValueSet = std::make_unique<XModulePreset>();
    juce::var eleven(11), empty { juce::String() }, on(true);
    block->currentValueSet->XsetValue(0, 1, 0, 1, eleven);
    block->currentValueSet->XsetValue(0, 255, 0, 3, empty);
    block->currentValueSet->XsetValue(0, 255, 0, 6, on);
    // A child that is no control-logic block is passed over.
    f.design.XaddChild(new XDSPCompilableComponent());
    XTestLogCapture log;
    ASSERT_TRUE(f.run());
    EXPECT_EQ(f.targets(), (juce::StringArray { "/CTL/NUMCONST/9/0/0/0/1:7", "/CTL/NUMCONST/9/0/1/0/1:11",
                                                 "/CTL/NUMCONST/9/5/255/0/2:3", "/CTL/NUMCONST/9/0/255/0/3: ",
                                                 "/CTL/NUMCONST/9/0/255/0/6:1" }));
    EXPECT_EQ(log.count("XCTLCompilableComponent::XwriteNetlistParam: Not able to locate parameter Definition "
                        "for ID:5"), 3); // once in each of the three passes
    EXPECT_EQ(f.parameters, 5u);
    EXPECT_EQ(f.meters, 1u); // parameter 2 has mod type 5

    // Without current values every parameter takes its default.
    XDesignFixture g;
    g.add(*definition, 9, 1, 1);
    ASSERT_TRUE(g.run());
    EXPECT_EQ(g.targets()[0], "/CTL/NUMCONST/9/0/0/0/1:7");
    EXPECT_EQ(g.targets()[2], "/CTL/NUMCONST/9/0/255/0/3:0");
}

TEST(XControlSchematicContainerNetlist, CountersRefuseOnlyOnceAboveTheirLimitsAndTheMessageNamesTheCount)
{
    auto definition = xdefinition("LOGICOR_", { { 1, 1 }, { 2, 1, 9 } });
    struct Case
    {
        unsigned int parameters, meters;
        bool ok;
        std::vector<const char*> written;
        unsigned int parametersAfter, metersAfter;
        const char* text;
    };
    const Case cases[] = {
        // Two blocks of two parameters, the second a meter. The 16385th parameter is still written
        // (the first block's second); the next fails with the counter at 16386.
        { 16383, 0, false, { "/CTL/LOGICOR_/3/0/255/0/1:0", "/CTL/LOGICOR_/3/9/255/0/2:0" }, 16386, 1,
          "Parameter count exceed system limit. Count is: 16386\n has reached the maximum: 100\n" },
        { 16380, 0, true, { "/CTL/LOGICOR_/3/0/255/0/1:0", "/CTL/LOGICOR_/3/9/255/0/2:0" }, 16382, 1, "" },
        // A meter over the limit is written before the failure.
        { 10, 2049, false, { "/CTL/LOGICOR_/3/0/255/0/1:0", "/CTL/LOGICOR_/3/9/255/0/2:0" }, 12, 2050,
          "Meter count exceed system limit. Count is: 2050\n has reached the maximum: 100\n" },
        { 10, 2047, true, { "/CTL/LOGICOR_/3/0/255/0/1:0", "/CTL/LOGICOR_/3/9/255/0/2:0" }, 12, 2048, "" },
    };
    for (const Case& c : cases)
    {
        XDesignFixture f;
        f.add(*definition, 3, 1, 1);
        f.add(*definition, 4, 1, 1);
        f.parameters = c.parameters;
        f.meters = c.meters;
        XTestLogCapture log;
        EXPECT_EQ(f.run(), c.ok) << c.parameters;
        juce::StringArray expected;
        for (const char* text : c.written)
            expected.add(text);
        if (c.ok)
            expected.addArray(juce::StringArray { "/CTL/LOGICOR_/4/0/255/0/1:0", "/CTL/LOGICOR_/4/9/255/0/2:0" });
        EXPECT_EQ(f.targets(), expected) << c.parameters;
        EXPECT_EQ(f.parameters, c.ok ? c.parametersAfter + 2 : c.parametersAfter);
        EXPECT_EQ(f.meters, c.ok ? c.metersAfter + 1 : c.metersAfter);
        EXPECT_EQ(f.status, c.ok ? 0 : 2);
        EXPECT_EQ(f.message, juce::String("before|") + c.text);
    }
}

TEST(XControlSchematicContainerNetlist, FailuresReportTheCountAboveOneHundredElseAnInternalError)
{
    auto definition = xdefinition("LOGICOR_", { { 1, 1 } });
    struct Case { unsigned int parameters, meters; bool kaltorNetlist, withDefinition; const char* text; const char* line; };
    const Case cases[] = {
        { 150, 0, true, false, "Parameter count exceed system limit. Count is: 150\n has reached the maximum: 100\n",
          "XControlSchematicContainer::XgenerateNetlistParam: Parameter count exceed system limit. Count is:150" },
        { 100, 101, true, false, "Meter count exceed system limit. Count is: 101\n has reached the maximum: 100\n",
          "XControlSchematicContainer::XgenerateNetlistParam: Meter count exceed system limit. Count is:101" },
        { 100, 100, true, false, "Internal Error. Code=SCH0006\n",
          "XControlSchematicContainer::XgenerateNetlistParam: Unknown compile error!" },
        // A netlist without a parameter section for targets is refused like a missing one.
        { 0, 0, false, true, "Internal Error. Code=SCH0006\n",
          "XCTLCompilableComponent::XwriteNetlistParam: Cannot obtain Module Definition. Netlist build failed" },
    };
    for (const Case& c : cases)
    {
        XDesignFixture f;
        auto* block = f.add(*definition, 3, 1, 1);
        if (!c.withDefinition)
            block->definition = nullptr;
        f.parameters = c.parameters;
        f.meters = c.meters;
        XDSPDalmiranteNetlist::Ptr other(new XDSPDalmiranteNetlist());
        XTestLogCapture log;
        const bool ok = c.kaltorNetlist ? f.run()
                                        : f.design.XgenerateNetlistParam(f.parameters, f.meters, 0, 0, other.get(),
                                                                         f.status, f.message);
        EXPECT_FALSE(ok);
        EXPECT_EQ(f.status, 2);
        EXPECT_EQ(f.message, juce::String("before|") + c.text);
        EXPECT_TRUE(log.count(c.line) > 0) << c.line;
        EXPECT_EQ(f.parameters, c.parameters);
        EXPECT_EQ(f.meters, c.meters);
    }

    // A design without blocks writes nothing and leaves the counters.
    XDesignFixture empty;
    empty.parameters = 7;
    empty.meters = 3;
    EXPECT_TRUE(empty.run());
    EXPECT_EQ(empty.parameters, 7u);
    EXPECT_EQ(empty.meters, 3u);
    EXPECT_EQ(empty.netlist->parameterTargetLength, 0u);
    EXPECT_TRUE(empty.design.XgenerateNetlistParam(empty.parameters, empty.meters, 0, 0, nullptr, empty.status,
                                                   empty.message));
}
