// The response-graph view off screen: its curves from the band values (peaking, shelves, all-passes,
// crossovers, graphic EQ and the two FIR kinds) against numbers worked out from the filter formulas,
// the limits applied to the inputs and to the drawn curves, the scale selectors and switches with
// the settings they send back, and a narrow view without a plot.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "gui/control/XControlGraphThumb.h"
#include "model/component/XDSPComponentEditingAttributes.h"
#include "tests/gui/control/XGraphViewTestSupport.h"

using namespace graph_view_test;

namespace
{
constexpr int C_gain = XControlGraphID::C_gainPosition;
constexpr int C_freq = XControlGraphID::C_frequencyPosition;
constexpr int C_bw = XControlGraphID::C_bandwidthPosition;
constexpr int C_slope = XControlGraphID::C_slopePosition;
constexpr int C_angle = XControlGraphID::C_anglePosition;
constexpr int C_bypass = XControlGraphID::C_bypassPosition;
constexpr int C_filter = XControlGraphID::C_filterTypePosition;

std::vector<double> magnitudeOf(const XGUIControlGraphComponent& view)
{
    return { view.XgetFinalMagnitude(), view.XgetFinalMagnitude() + view.XgetPlotWidth() };
}

/** A block of 32-bit big-endian floats. */
juce::MemoryBlock bigEndianBlock(const std::vector<float>& values)
{
    juce::MemoryBlock block;
    for (float v : values)
    {
        juce::uint32 bits;
        std::memcpy(&bits, &v, 4);
        const unsigned char bytes[4] = { (unsigned char) (bits >> 24), (unsigned char) (bits >> 16), (unsigned char) (bits >> 8),
                                         (unsigned char) bits };
        block.append(bytes, 4);
    }
    return block;
}
} // namespace

TEST(XGUIControlGraphComponent, ACrossoverReadsItsPrototypesLossAtTheCorner)
{
    // Second order at 1000 Hz: Butterworth -3.01 dB, Bessel -4.8 dB at the corner; filter type 0
    // or a bypassed band draw nothing.
    struct Case { int filterType; int bypass; double expected; double tolerance; };
    for (const Case& c : { Case { 1, 0, -3.0, 0.1 }, Case { 3, 0, -4.8, 0.15 }, Case { 0, 0, 0.0, 0.0 }, Case { 1, 1, 0.0, 0.0 } })
    {
        GraphFixture f;
        f.present(DORMEK_GRAPH_LOW_PASS, 1);
        f.set(6, C_freq, 0, 1000);
        f.set(6, C_slope, 0, 1);
        f.set(6, C_filter, 0, c.filterType);
        f.set(6, C_bypass, 0, c.bypass);
        auto& view = f.makeView(300, 400);
        const int i = f.nearestPoint(1000.0);
        EXPECT_NEAR(XGUIControlGraphComponent::xaxisFrequency(i, 300), 1000.0, 25.0);
        EXPECT_NEAR(view.XgetFinalMagnitude()[i], c.expected, c.tolerance) << c.filterType << " " << c.bypass;
        if (c.expected == 0.0)
            for (int p = 0; p < 300; ++p)
                ASSERT_EQ(view.XgetFinalPhase()[p], 0.0) << p;
    }
}

TEST(XGUIControlGraphComponent, APeakingBandReachesItsGainAtItsCentreAndAFlatBandIsFlat)
{
    GraphFixture f;
    f.present(DORMEK_GRAPH_PEQ, 2);
    const double centre = XGUIControlGraphComponent::xaxisFrequency(150, 300); // 2000 Hz, on a point
    f.set(0, C_freq, 0, centre);
    f.set(0, C_gain, 0, 12.0);
    f.set(0, C_bw, 0, 1.0);
    f.set(0, C_freq, 1, 100);
    f.set(0, C_gain, 1, 0.0);
    f.set(0, C_bw, 1, 1.0);
    auto& view = f.makeView(300, 400);
    EXPECT_NEAR(view.XgetFinalMagnitude()[150], 12.0, 1e-6);
    // Far below the centre the response falls back to 0 dB.
    EXPECT_NEAR(view.XgetFinalMagnitude()[0], 0.0, 0.05);

    // The 12 dB band bypassed leaves the 0 dB band alone: flat everywhere.
    f.set(0, C_bypass, 0, 1);
    view.XcontrolGraphComponentValueChangedHandler(&f.graph, DORMEK_GRAPH_PEQ);
    for (int p = 0; p < 300; ++p)
    {
        ASSERT_NEAR(view.XgetFinalMagnitude()[p], 0.0, 1e-9) << p;
        ASSERT_NEAR(view.XgetFinalPhase()[p], 0.0, 1e-9) << p;
    }
}

TEST(XGUIControlGraphComponent, OutOfRangeInputsAreUsedAtTheirLimits)
{
    // Each pair draws the same curve: the first value is used as the second.
    struct Case { int type; int slot; double given; double used; };
    for (const Case& c : { Case { 0, C_bw, 10.0, 4.0 }, Case { 0, C_bw, 0.001, 0.009999999776482582 },
                           Case { 0, C_freq, 10.0, 20.0 }, Case { 0, C_freq, 30000.0, 20000.0 },
                           Case { 3, C_angle, 500.0, 179.9 }, Case { 3, C_angle, -20.0, 0.0 },
                           Case { 6, C_slope, 12.0, 7.0 } })
    {
        std::vector<double> curves[2];
        for (int k = 0; k < 2; ++k)
        {
            GraphFixture f;
            f.present(c.type, 1);
            f.set(c.type, C_gain, 0, 6.0);
            f.set(c.type, C_freq, 0, 500.0);
            f.set(c.type, C_bw, 0, 1.0);
            f.set(c.type, C_angle, 0, 90.0);
            f.set(c.type, C_filter, 0, 1);
            f.set(c.type, c.slot, 0, k == 0 ? c.given : c.used);
            f.makeView(300, 400);
            curves[k] = magnitudeOf(*f.view);
            const auto* phase = f.view->XgetFinalPhase();
            curves[k].insert(curves[k].end(), phase, phase + 300);
            for (double v : curves[k])
                ASSERT_TRUE(std::isfinite(v)) << c.type << " " << c.slot << " " << c.given;
        }
        EXPECT_EQ(curves[0], curves[1]) << c.type << " " << c.slot << " " << c.given;
    }
}

TEST(XGUIControlGraphComponent, AGraphicEqualiserPutsItsBandsOnTheFixedCentres)
{
    struct Case { int bands; double first; double last; };
    for (const Case& c : { Case { 10, 31.5, 16000.0 }, Case { 15, 25.0, 16000.0 }, Case { 31, 20.0, 20000.0 }, Case { 12, 20.0, 20.0 } })
    {
        GraphFixture f;
        f.present(DORMEK_GRAPH_GEQ, c.bands);
        f.makeView(300, 400);
        EXPECT_EQ(f.graph.graphRoundedDisplayValues[7][C_freq][0], c.first) << c.bands;
        EXPECT_EQ(f.graph.graphRoundedDisplayValues[7][C_freq][c.bands - 1], c.last) << c.bands;
    }
}

TEST(XGUIControlGraphComponent, TheDrawnCurvesAreClippedToTheScaleAndToPi)
{
    GraphFixture f;
    f.present(DORMEK_GRAPH_PEQ, 1);
    f.set(0, C_freq, 0, 1000);
    f.set(0, C_gain, 0, 55.0);
    f.set(0, C_bw, 0, 1.0);
    // Two all-passes whose phases add up beyond pi at the top of the axis.
    f.present(DORMEK_GRAPH_ALL_PASS_2, 1);
    f.set(4, C_freq, 0, 2000);
    f.set(4, C_bw, 0, 0.5);
    f.present(DORMEK_GRAPH_ALL_PASS_1, 1);
    f.set(3, C_freq, 0, 500);
    f.set(3, C_angle, 0, 90);
    auto& view = f.makeView(300, 400);
    const auto magnitude = magnitudeOf(view);
    EXPECT_EQ(*std::max_element(magnitude.begin(), magnitude.end()), 40.0);
    const double* phase = view.XgetFinalPhase();
    int atLimit = 0;
    for (int p = 0; p < 300; ++p)
    {
        ASSERT_LE(std::abs(phase[p]), 3.1415998935699463) << p;
        atLimit += std::abs(phase[p]) == 3.1415998935699463 ? 1 : 0;
    }
    EXPECT_GT(atLimit, 0);
}

TEST(XGUIControlGraphComponent, FIRCornersAreRaisedToTheFloorsOfTheirTapCount)
{
    struct Row { int taps; int highFloor; int lowFloor; };
    const Row rows[] = { { 127, 1200, 607 }, { 255, 400, 209 }, { 383, 335, 180 }, { 511, 250, 139 }, { 639, 180, 102 },
                         { 767, 155, 91 },   { 1023, 110, 68 }, { 2047, 68, 50 },   { 3071, 38, 33 },  { 4095, 26, 26 } };
    for (int l = 1; l <= 10; ++l)
    {
        double high, low;
        XGUIControlGraphComponent::xfirCorners(l, 0.0, 0.0, high, low);
        EXPECT_EQ(high, rows[l - 1].highFloor) << l;
        EXPECT_EQ(low, rows[l - 1].lowFloor) << l;
        EXPECT_EQ(XGUIControlGraphComponent::xdesignFIR(l, true, false, 0.0, 0.0), rows[l - 1].taps);
    }
    // 127 taps: a low-pass at 100 Hz is designed at 607 Hz, a high-pass at 300 Hz at 1200 Hz.
    for (bool high : { false, true })
    {
        XGUIControlGraphComponent::xdesignFIR(1, high, !high, high ? 300.0 : 0.0, high ? 0.0 : 100.0);
        const std::vector<float> given(XGUIControlGraphComponent::C_nFIRCoefReg, XGUIControlGraphComponent::C_nFIRCoefReg + 127);
        XGUIControlGraphComponent::xdesignFIR(1, high, !high, high ? 1200.0 : 0.0, high ? 0.0 : 607.0);
        const std::vector<float> floor(XGUIControlGraphComponent::C_nFIRCoefReg, XGUIControlGraphComponent::C_nFIRCoefReg + 127);
        EXPECT_EQ(given, floor) << high;
        // Linear phase: the taps mirror around the centre tap 63.
        for (int k = 0; k < 63; ++k)
            ASSERT_EQ(floor[(size_t) k], floor[(size_t) (126 - k)]) << k;
    }
    // Out-of-range length indices are used as 1 and 10; nothing is written past the register.
    EXPECT_EQ(XGUIControlGraphComponent::xdesignFIR(0, true, true, 100.0, 5000.0), 127);
    EXPECT_EQ(XGUIControlGraphComponent::xdesignFIR(11, true, true, 100.0, 5000.0), 4095);
}

TEST(XGUIControlGraphComponent, FIRCurvesFollowTheirTaps)
{
    // Designed: both switches off is flat at 0 dB with phase 0; a band-pass whose corners cross
    // after the floors has no taps and reads -80 dB everywhere.
    GraphFixture f;
    f.present(DORMEK_GRAPH_FIR_DESIGN, 1);
    auto& view = f.makeView(300, 400);
    for (int p = 0; p < 300; ++p)
    {
        ASSERT_NEAR(view.XgetFinalMagnitude()[p], 0.0, 1e-6) << p;
        ASSERT_NEAR(view.XgetFinalPhase()[p], 0.0, 1e-6) << p;
    }
    f.set(8, 7, 0, 1);
    f.set(8, 8, 0, 1);
    f.set(8, 9, 0, 5000);
    f.set(8, 10, 0, 2000);
    view.XcontrolGraphComponentValueChangedHandler(&f.graph, DORMEK_GRAPH_FIR_DESIGN);
    for (int p = 0; p < 300; ++p)
        ASSERT_EQ(view.XgetTypeMagnitude(8)[p], -80.0) << p;

    // From a block: two taps of 1 give |1 + e^-jw|^2 = 2 + 2 cos w at w = 2 pi trunc(f) / 48000,
    // phase -w / 2; 64 coefficients with L = 1 leave taps 64 to 127 at 0.
    GraphFixture twoTaps;
    twoTaps.present(DORMEK_GRAPH_FIR_COEFFICIENT, 1);
    twoTaps.graph.graphBinaryValues[9][0] = bigEndianBlock({ 1.0f, 1.0f });
    auto& blockView = twoTaps.makeView(300, 400);
    for (int p : { 0, 100, 200, 299 })
    {
        const double w = std::trunc(XGUIControlGraphComponent::xaxisFrequency(p, 300)) * 2 * juce::MathConstants<double>::pi / 48000;
        EXPECT_NEAR(blockView.XgetFinalMagnitude()[p], 10 * std::log10(2 + 2 * std::cos(w)), 1e-4) << p;
        EXPECT_NEAR(blockView.XgetFinalPhase()[p], -w / 2, 1e-5) << p;
    }
    std::vector<float> coefficients(64);
    for (size_t k = 0; k < coefficients.size(); ++k)
        coefficients[k] = 0.5f + (float) k;
    const auto block = bigEndianBlock(coefficients);
    EXPECT_EQ(XGUIControlGraphComponent::xloadFIR(1, block.getData(), block.getSize()), 128);
    for (int k = 0; k < 128; ++k)
        ASSERT_EQ(XGUIControlGraphComponent::C_nFIRCoefReg[k], k < 64 ? 0.5f + (float) k : 0.0f) << k;

    // An empty block reads -80 dB with phase 0; a block longer than the register is cut to it.
    EXPECT_EQ(XGUIControlGraphComponent::xloadFIR(1, nullptr, 0), 128);
    double magnitude = 0, phase = 1;
    const double at = 1000.0;
    XGUIControlGraphComponent::xevaluateFIR(128, &at, 1, &magnitude, &phase);
    EXPECT_EQ(magnitude, -80.0);
    EXPECT_EQ(phase, 0.0);
    const auto longBlock = bigEndianBlock(std::vector<float>(5000, 2.0f));
    EXPECT_EQ(XGUIControlGraphComponent::xloadFIR(10, longBlock.getData(), longBlock.getSize()), 4096);
    EXPECT_EQ(XGUIControlGraphComponent::C_nFIRCoefReg[XGUIControlGraphComponent::C_firRegisterSize - 1], 2.0f);
}

TEST(XGUIControlGraphComponent, TheScaleSelectorsFollowTheStoredSettingsAndSendThemBack)
{
    // Stored maximum and minimum -> selected entries; after the asynchronous notification the
    // scale takes the entries' values and the settings go back to the module.
    struct Case { double storedMax; double storedMin; int maxID; int minID; double max; double min; };
    for (const Case& c : { Case { 45.0, -40.0, 4, 4, 50.0, -40.0 }, Case { 90.0, -5.0, 4, 3, 50.0, -30.0 },
                           Case { 0.0, -80.0, 9, 8, 0.0, -80.0 }, Case { 10.0, -15.0, 8, 1, 10.0, -10.0 } })
    {
        GraphFixture f;
        f.present(DORMEK_GRAPH_PEQ, 1);
        auto* attributes = dynamic_cast<XDSPComponentEditingAttributes*>(f.module.XcreateEditingAttributes());
        ASSERT_NE(attributes, nullptr);
        attributes->graphMax = c.storedMax;
        attributes->graphMin = c.storedMin;
        auto& view = f.makeView(300, 400);
        EXPECT_EQ(view.XgetMaximumSelector().getSelectedId(), c.maxID) << c.storedMax;
        EXPECT_EQ(view.XgetMinimumSelector().getSelectedId(), c.minID) << c.storedMin;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        EXPECT_EQ(view.XgetMaximumGain(), c.max);
        EXPECT_EQ(view.XgetMinimumGain(), c.min);
        EXPECT_EQ(attributes->graphMax, c.max);
        EXPECT_EQ(attributes->graphMin, c.min);
        EXPECT_EQ(attributes->showMagnitude, DORMEK_BOOLEAN_TRUE);
        EXPECT_EQ(attributes->showPhase, DORMEK_BOOLEAN_FALSE); // default for an EQ alone
    }
}

TEST(XGUIControlGraphComponent, TheSwitchesShowTheirCurvesAndMoveTheZeroLine)
{
    struct Case { int type; bool magnitude; bool phase; };
    for (const Case& c : { Case { DORMEK_GRAPH_ALL_PASS_2, false, true }, Case { DORMEK_GRAPH_PEQ, true, false },
                           Case { DORMEK_GRAPH_HIGH_PASS, true, true } })
    {
        GraphFixture f;
        f.present(c.type, 1);
        auto& view = f.makeView(300, 400);
        EXPECT_EQ(view.XshowsMagnitude(), c.magnitude) << c.type;
        EXPECT_EQ(view.XshowsPhase(), c.phase) << c.type;
    }
    GraphFixture f;
    f.present(DORMEK_GRAPH_HIGH_PASS, 1);
    auto& view = f.makeView(300, 400);
    f.graph.width = 450;
    juce::Image picture(juce::Image::ARGB, 450, 450, true);
    juce::Graphics g(picture);
    view.paint(g);
    EXPECT_EQ(view.XgetZeroLine(), 200); // 0 dB of +-40 over 400 pixels
    view.XgetMinimumSelector().setSelectedId(8, juce::sendNotificationSync);
    view.paint(g);
    EXPECT_EQ(view.XgetZeroLine(), 133); // trunc(400 - 80 * 400 / 120)
    view.XgetMagnitudeSwitch().setToggleState(false, juce::sendNotificationSync);
    view.paint(g);
    EXPECT_EQ(view.XgetZeroLine(), 200);
    auto* attributes = dynamic_cast<XDSPComponentEditingAttributes*>(f.module.editingAttributes.get());
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(attributes->showMagnitude, DORMEK_BOOLEAN_FALSE);
    EXPECT_EQ(attributes->showPhase, DORMEK_BOOLEAN_TRUE);
    EXPECT_EQ(attributes->graphMin, -80.0);

    // A stored scale whose top equals its bottom divides nothing by zero: handles stay in the plot.
    view.XgetMagnitudeSwitch().setToggleState(true, juce::sendNotificationSync);
    attributes->graphMax = attributes->graphMin = 0.0;
    f.present(DORMEK_GRAPH_PEQ, 1);
    view.setSize(460, 450);
    view.XobtainDataFromModel();
    view.paint(g);
    auto* thumb = view.XgetThumb(DORMEK_GRAPH_PEQ, 0);
    ASSERT_NE(thumb, nullptr);
    EXPECT_GE(thumb->centreY, 20);
    EXPECT_LE(thumb->centreY, 420);
    for (int p = 0; p < view.XgetPlotWidth(); ++p)
        ASSERT_TRUE(std::isfinite(view.XgetFinalMagnitude()[p])) << p;
}

TEST(XGUIControlGraphComponent, ANarrowViewHasNoPlotAndAResizeLeavesFlatCurves)
{
    GraphFixture f;
    f.present(DORMEK_GRAPH_PEQ, 1);
    f.set(0, C_freq, 0, 1000);
    f.set(0, C_gain, 0, 10);
    f.set(0, C_bw, 0, 1);
    auto& view = f.makeView(300, 400);
    view.setSize(150, 450);
    EXPECT_EQ(view.XgetPlotWidth(), 0);
    juce::Image picture(juce::Image::ARGB, 150, 450, true);
    juce::Graphics g(picture);
    view.paint(g); // only the legend: no plot, nothing read out of bounds
    view.XcontrolGraphComponentValueChangedHandler(&f.graph, DORMEK_GRAPH_ALL);

    view.setSize(450, 450);
    ASSERT_NE(view.XgetFinalMagnitude(), nullptr);
    ASSERT_NE(view.XgetThumb(0, 0), nullptr);
    EXPECT_EQ(*std::max_element(view.XgetFinalMagnitude(), view.XgetFinalMagnitude() + 300), 0.0);
    view.XcontrolGraphComponentValueChangedHandler(&f.graph, DORMEK_GRAPH_ALL);
    EXPECT_GT(*std::max_element(view.XgetFinalMagnitude(), view.XgetFinalMagnitude() + 300), 9.0);
}
