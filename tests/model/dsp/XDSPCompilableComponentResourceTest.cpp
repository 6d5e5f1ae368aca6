// Resource figures of compilable DSP modules from real library definitions: the linear rule, the
// fixed tables of the FIR filters and the room combiner, the sampling-rate scaling, the even
// rounding, the percentages, and counts that have no table entry.
#include <gtest/gtest.h>
#include <memory>
#include "model/dsp/XDSPCompilableComponent.h"
#include "object/XDSPModuleDefinition.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestXML.h"

namespace
{
/** A definition read from its library element. */
std::unique_ptr<XDSPModuleDefinition> xdefinition(const juce::String& text)
{
    // The result is never null. Text that does not parse fails the test here with the text shown,
    // and the caller still gets a definition in its default state, so later lines can dereference
    // it.
    auto definition = std::make_unique<XDSPModuleDefinition>();
    auto element = XtestParseXML(text);
    EXPECT_NE(element, nullptr) << text;
    if (element != nullptr)
        definition->XloadXML(element.get());
    return definition;
}

// FIR and room combiner as the library describes them: channel count from the input groups
// alone, table figures on Kaltor and Dalmirante; Brivanta has the same flags and no table values.
const char* const C_firText
    = "<DEFINITION ID=\"65\" NAME=\"FIR____0\" IS_MULTI_FREQUENCY=\"TRUE\">"
      "<DSP_BRIVANTA_MIPS CH_ONLY=\"TRUE\" MIPS_HARDCODE=\"TRUE\" DM_HARDCODE=\"TRUE\" MEM_BASE=\"0 8 0 0 0 0 2\"/>"
      "<DSP_KALTOR_MIPS CH_ONLY=\"TRUE\" MIPS_HARDCODE=\"TRUE\" DM_HARDCODE=\"TRUE\" MIPS_BASE=\"700\" MIPS_1_CH=\"50\""
      " MEM_BASE=\"0 8 0 0 0 0 2\"/>"
      "<DSP_FREQUENCY FRQ_1=\"TRUE\" FRQ_10=\"TRUE\" FRQ_12=\"TRUE\"/></DEFINITION>";
// MEM_1_CH gives a value for the first memory kind only, and the cases expect the kinds after it
// to stay 0. One room therefore needs 100 + 47 = 147, rounded up to 148.
const char* const C_roomText
    = "<DEFINITION ID=\"125\" NAME=\"ROOM_C_0\" IS_MULTI_FREQUENCY=\"TRUE\">"
      "<DSP_KALTOR_MIPS CH_ONLY=\"TRUE\" MIPS_HARDCODE=\"TRUE\" DM_HARDCODE=\"TRUE\" MIPS_BASE=\"300\" MIPS_1_CH=\"20\""
      " MEM_BASE=\"100 0 0 0 0 0 0\" MEM_1_CH=\"47\"/></DEFINITION>";
// A linear module: 3 inputs x 2 outputs x 2 bands = 12 channels.
const char* const C_linearText
    = "<DEFINITION ID=\"30\" NAME=\"EQ_____0\" IS_MULTI_FREQUENCY=\"TRUE\">"
      "<DSP_KALTOR_MIPS MIPS_BASE=\"100\" MIPS_1_CH=\"40\" MIPS_ADD_CH=\"10\""
      " MEM_BASE=\"147 1 0 0 0 0 3\" MEM_1_CH=\"0 0 0 0 0 0 2\" MEM_ADD_CH=\"0 2 0 0 0 0 1\"/></DEFINITION>";

// Builds an unplaced module with just the fields the resource calculation needs. The module keeps
// a bare pointer to the definition, so the caller must keep the definition alive as long as the
// module.
std::unique_ptr<XDSPCompilableComponent> xmodule(const XDSPModuleDefinition& definition, int dspType, int inputs,
                                                 int outputs, int bands)
{
    auto module = std::make_unique<XDSPCompilableComponent>();
    module->XobjectInitialize();
    // The cast is needed because the field is a pointer to non-const, while the tests share one
    // definition between several modules.
    module->definition = const_cast<XDSPModuleDefinition*>(&definition);
    module->dspDeviceType = dspType;
    module->numInGroup = inputs;
    module->numOutGroup = outputs;
    // The count goes through the setter, also for the out-of-range values 0, 13 and -4 that the
    // logging test passes.
    module->XsetNumFrequencyBands(bands);
    return module;
}

// One capacity for each memory kind, in the index order of memoryFigures. Kind 4 has none, which
// the zero-capacity test relies on, and kind 6 has 1000, so dividing by the wrong entry would
// show.
const unsigned int C_memoryCapacity[7] = { 8192, 8192, 8192, 8192, 0, 8192, 1000 };
} // namespace

TEST(XDSPCompilableComponentResource, FiguresFollowTheTablesOrTheLinearRuleAndTheSamplingRate)
{
    auto fir = xdefinition(C_firText);
    auto room = xdefinition(C_roomText);
    auto linear = xdefinition(C_linearText);
    // One module and its expected figures. dataA, dataB, programA and external are compared with
    // memoryFigures 0, 1, 2 and 6; the other kinds are not checked.
    struct XCase
    {
        const char* what;
        const XDSPModuleDefinition* definition;
        int dspType, inputs, outputs, bands;
        DormekDSPSamplingRate rate;
        // Expected values after scaling and rounding. The linear case has 100 + 40 + 11 * 10 = 250
        // MIPS, doubled at 96 kHz to 500. Its second memory kind is 1 + 11 * 2 = 23, rounded up to
        // 24 and not scaled by the rate.
        unsigned int mips, dataA, dataB, programA, external;
    };
    // External Mem follows the rate on the library's rule only; the table figures do not.
    const XCase cases[] = {
        { "FIR tap choice 10", fir.get(), 1, 1, 1, 10, DORMEK_SAMPLING_RATE_48K, 131554, 4116, 8, 4102, 2 },
        { "FIR at 96 kHz", fir.get(), 1, 1, 1, 10, DORMEK_SAMPLING_RATE_96K, 263108, 4116, 8, 4102, 4 },
        { "FIR, two groups at 192 kHz", fir.get(), 1, 2, 1, 12, DORMEK_SAMPLING_RATE_192K, 131554 * 2 * 4, 4115 * 2,
          8, 4102 * 2, 8 },
        { "FIR on Brivanta", fir.get(), 0, 1, 1, 10, DORMEK_SAMPLING_RATE_48K, 0, 0, 8, 0, 2 },
        { "FIR, one channel one band", fir.get(), 1, 1, 1, 1, DORMEK_SAMPLING_RATE_96K, 750 * 2, 0, 8, 0, 2 * 2 },
        { "room combiner of 8", room.get(), 1, 8, 1, 1, DORMEK_SAMPLING_RATE_48K, 24182, 1178, 0, 0, 0 },
        { "room combiner of 1", room.get(), 1, 1, 1, 1, DORMEK_SAMPLING_RATE_48K, 320, 148, 0, 0, 0 },
        { "linear, 12 channels", linear.get(), 1, 3, 2, 2, DORMEK_SAMPLING_RATE_96K, (140 + 11 * 10) * 2, 148,
          1 + 11 * 2 + 1, 0, (5 + 11) * 2 },
    };
    for (const auto& c : cases)
    {
        // A fresh module for each case, so that a figure left by the case before cannot pass for a
        // result.
        auto module = xmodule(*c.definition, c.dspType, c.inputs, c.outputs, c.bands);
        module->XcalculateModuleResource(1000000, C_memoryCapacity, c.rate);
        EXPECT_EQ(module->mipsFigure, c.mips) << c.what;
        EXPECT_EQ(module->memoryFigures[0], c.dataA) << c.what;
        EXPECT_EQ(module->memoryFigures[1], c.dataB) << c.what;
        EXPECT_EQ(module->memoryFigures[2], c.programA) << c.what;
        EXPECT_EQ(module->memoryFigures[6], c.external) << c.what;
        // Percentages come from the final figures and are not capped at 100: the two-group FIR at
        // 192 kHz needs 1052432 of 1000000, which is 105.2432 %.
        EXPECT_DOUBLE_EQ(module->mipsPercentage, c.mips / 1000000.0 * 100.0) << c.what;
        EXPECT_DOUBLE_EQ(module->memoryPercentages[0], c.dataA / 8192.0 * 100.0) << c.what;
        EXPECT_DOUBLE_EQ(module->memoryPercentages[6], c.external / 1000.0 * 100.0) << c.what;
    }
}

TEST(XDSPCompilableComponentResource, ACapacityOfZeroKeepsItsPercentage)
{
    auto linear = xdefinition(C_linearText);
    // One input, one output and one band make a single channel, so the MIPS are 100 + 40 = 140
    // with no added channels.
    auto module = xmodule(*linear, 1, 1, 1, 1);
    // Values the calculation would not produce itself, so finding them afterwards shows that they
    // were left alone.
    module->mipsPercentage = 12.5;
    module->memoryPercentages[4] = 3.0;
    // A MIPS capacity of 0 skips only the division; the figure itself is still calculated.
    module->XcalculateModuleResource(0, C_memoryCapacity, DORMEK_SAMPLING_RATE_48K);
    EXPECT_EQ(module->mipsFigure, 140u);
    EXPECT_EQ(module->mipsPercentage, 12.5);
    EXPECT_EQ(module->memoryPercentages[4], 3.0); // capacity 0
    // The base of 1 is rounded up to 2 before the percentage is taken, and the zero in kind 4 does
    // not stop the kinds with a capacity.
    EXPECT_DOUBLE_EQ(module->memoryPercentages[1], 2 / 8192.0 * 100.0);
    // With a null capacity array the memory percentages stay as the first call left them, while
    // the MIPS percentage is renewed: 140 of 200 is 70 %.
    module->XcalculateModuleResource(200, nullptr, DORMEK_SAMPLING_RATE_48K); // no memory capacities
    EXPECT_DOUBLE_EQ(module->mipsPercentage, 70.0);
    EXPECT_DOUBLE_EQ(module->memoryPercentages[1], 2 / 8192.0 * 100.0);
}

TEST(XDSPCompilableComponentResource, CountsWithoutATableEntryAreLoggedAndKeepTheFigure)
{
    // Must exist before the first calculation, since the checks count the lines it has captured.
    XTestLogCapture log;
    auto fir = xdefinition(C_firText);
    auto room = xdefinition(C_roomText);
    struct XCase
    {
        const char* what;
        const XDSPModuleDefinition* definition;
        int dspType, inputs, bands;
        // Text looked for in the log; it ends in the rejected number where there is one, so the
        // message must report the value actually passed.
        const char* line;
    };
    const XCase cases[] = {
        { "tap choice 0", fir.get(), 1, 2, 0, "FIR exceed number of Frequency Band :!0" },
        { "tap choice 13", fir.get(), 1, 1, 13, "FIR exceed number of Frequency Band :!13" },
        { "tap choice -4", fir.get(), 1, 2, -4, "FIR exceed number of Frequency Band :!-4" },
        { "FIR without channels", fir.get(), 1, 0, 5, "FIR without channels!" },
        { "33 rooms", room.get(), 1, 33, 1, "Room combiner exceed number of channels :!33" },
        { "no rooms", room.get(), 1, 0, 4, "Room combiner exceed number of channels :!0" },
        { "DSP type 7", fir.get(), 7, 1, 10, "Invalid DSP type :7" },
        { "DSP type -1", room.get(), -1, 8, 1, "Invalid DSP type :-1" },
    };
    for (const auto& c : cases)
    {
        auto module = xmodule(*c.definition, c.dspType, c.inputs, 1, c.bands);
        module->mipsFigure = 1001; // the rounding raises a kept odd figure, the rate leaves it
        module->memoryFigures[0] = 501;
        // The capture spans all cases, so each case compares with the count just before its own
        // call. More than one new line is accepted.
        const int before = log.count(c.line);
        // 48 kHz is the rate at which the figures are not multiplied.
        module->XcalculateModuleResource(1000, C_memoryCapacity, DORMEK_SAMPLING_RATE_48K);
        EXPECT_GE(log.count(c.line), before + 1) << c.what;
        EXPECT_EQ(module->mipsFigure, 1001u) << c.what;
        // Kept and rounded up to even; an unknown DSP type touches nothing.
        EXPECT_EQ(module->memoryFigures[0], c.dspType >= 0 && c.dspType <= 2 ? 502u : 501u) << c.what;
    }
    // This module is given no definition. The calculation logs that and returns with the figure
    // untouched, even though the capacities are valid.
    auto bare = std::make_unique<XDSPCompilableComponent>();
    bare->XobjectInitialize();
    bare->mipsFigure = 9;
    bare->XcalculateModuleResource(1000, C_memoryCapacity, DORMEK_SAMPLING_RATE_48K);
    EXPECT_EQ(bare->mipsFigure, 9u);
    // Exactly one line: the modules in the loop all had a definition, so only this call may log
    // it.
    EXPECT_EQ(log.count("XDSPCompilableComponent::XcalculateModuleResource: Connot obtain module definition!"), 1);
}
