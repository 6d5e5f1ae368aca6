// The response graph in a real window under the virtual display: its scale drawn 50 pixels apart
// for +-40 dB over 400 pixels (reference picture), and band handles dragged by xdotool, a single
// press moving frequency and gain by the pixels moved, a double press eight times finer, side
// discs that stop at the bandwidth limits, and a value beyond the parameter's range sent as its
// limit.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include <gtest/gtest.h>

#include <cmath>

#include "gui/control/XControlGraphThumb.h"
#include "tests/gui/control/XGraphViewTestSupport.h"
#include "tests/support/XTestWindow.h"

using namespace graph_view_test;

namespace
{
constexpr int C_gain = XControlGraphID::C_gainPosition;
constexpr int C_freq = XControlGraphID::C_frequencyPosition;
constexpr int C_bw = XControlGraphID::C_bandwidthPosition;

/** A parametric EQ of one band: gain -40.0 to +15.0 dB in 0.1, frequency 20 to 20000 Hz in 1,
    bandwidth 0.01 to 4.00 octaves in 0.01. */
struct DraggedGraph : GraphFixture
{
    DraggedGraph()
    {
        control_test::setRange(gainDefinition, -400, 150, 1, 1, 1, "dB");
        control_test::setRange(frequencyDefinition, 20, 20000, 1, 0, 0, "Hz");
        control_test::setRange(bandwidthDefinition, 1, 400, 1, 2, 2);
        graph.graphParameterDefinitions[0][C_gain] = &gainDefinition;
        graph.graphParameterDefinitions[0][C_freq] = &frequencyDefinition;
        graph.graphParameterDefinitions[0][C_bw] = &bandwidthDefinition;
        present(DORMEK_GRAPH_PEQ, 1);
        set(0, C_freq, 0, 1000);
        set(0, C_gain, 0, 0);
        set(0, C_bw, 0, 1.0);
    }
    XDSPParameterDefinition gainDefinition, frequencyDefinition, bandwidthDefinition;
};

/** The raw forms the handle sends for a position of the plot (precision 1 gain, 0 frequency). */
int rawGain(double y, int h) { return (int) std::floor((40.0 - 80.0 * (y - 20) / h) * 10 + 0.5); }
int rawFrequency(double x, int w) { return (int) std::floor(std::pow(10.0, (x - 30) * 3 / w + std::log10(20.0)) + 0.5); }

/** Press at the point (screen), move by (dx, dy) in eight steps, wait past the 40 ms filter and
    release; clicks before the press make a double or triple press. */
bool drag(juce::Point<int> at, int dx, int dy, int clicksBefore = 0)
{
    juce::StringArray words { "mousemove", juce::String(at.x), juce::String(at.y), "sleep", "0.2" };
    for (int c = 0; c < clicksBefore; ++c)
        words.addArray({ "click", "1" });
    words.addArray({ "mousedown", "1" });
    for (int step = 1; step <= 8; ++step)
        words.addArray({ "mousemove", juce::String(at.x + dx * step / 8), juce::String(at.y + dy * step / 8), "sleep", "0.03" });
    words.addArray({ "sleep", "0.2", "mouseup", "1", "sleep", "0.6" }); // past the double-click time
    return Xxdotool(words);
}
} // namespace

TEST(XGUIControlGraphComponentWindowTest, TheScaleLinesOfFortyDecibelsOverFourHundredPixelsAreFiftyApart)
{
    DZ_RUN_AS_WINDOW_TEST();
    DraggedGraph f;
    f.set(0, C_gain, 0, 6.0);
    auto& view = f.makeView(300, 400);
    ASSERT_TRUE(XshowTestWindow(view, 100, 100));
    const juce::Image picture = view.createComponentSnapshot(view.getLocalBounds(), true, 1.0f);
    // Nine pink lines from y = 20 to 420, between the 20 Hz and 30 Hz grid lines (the fifth, 0 dB,
    // lies under the curve's edge).
    for (int k = 0; k <= 8; ++k)
    {
        if (k == 4)
            continue;
        const juce::Colour line = picture.getPixelAt(33, 20 + 50 * k);
        EXPECT_EQ(line, juce::Colours::pink) << k;
    }
    EXPECT_NE(picture.getPixelAt(33, 45), juce::Colours::pink);
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePicture(picture, "tests/gui/control/XGUIControlGraphComponent.png", 200, message))
        << message;
    view.removeFromDesktop();
}

TEST(XGUIControlGraphComponentWindowTest, HandlesDragFrequencyGainAndBandwidthWithinTheirLimits)
{
    DZ_RUN_AS_WINDOW_TEST();
    DraggedGraph f;
    auto& view = f.makeView(300, 400);
    const juce::Point<int> origin(100, 100);
    ASSERT_TRUE(XshowTestWindow(view, origin.x, origin.y));
    auto* thumb = view.XgetThumb(0, 0);
    ASSERT_NE(thumb, nullptr);
    const auto& values = f.graph.graphValues[0];

    // A single press: 60 pixels right and 30 down.
    juce::Point<int> centre(thumb->centreX, thumb->centreY);
    ASSERT_TRUE(drag(origin + centre, 60, 30));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return values[C_freq][0] == rawFrequency(centre.x + 60, 300); }))
        << values[C_freq][0] << " " << rawFrequency(centre.x + 60, 300) << " " << values[C_gain][0] << " " << centre.x
        << " blocked " << thumb->blocked << " active " << thumb->active << " screen " << thumb->getScreenBounds().toString()
        << " view " << view.getScreenBounds().toString() << " hit " << (int) (view.getComponentAt(centre) == thumb);
    EXPECT_EQ(values[C_gain][0], rawGain(centre.y + 30, 400));
    EXPECT_TRUE(thumb->active);

    // A double press: the same movement moves by 7.5 and 3.75 pixels.
    centre = { thumb->centreX, thumb->centreY };
    ASSERT_TRUE(drag(origin + centre, 60, 30, 1));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return values[C_freq][0] == rawFrequency(centre.x + 7.5, 300); }))
        << values[C_freq][0] << " " << rawFrequency(centre.x + 7.5, 300);
    EXPECT_EQ(values[C_gain][0], rawGain(centre.y + 3.75, 400));

    // The right side disc far out: 4.00 octaves; the left one dragged across the centre: 0.01.
    ASSERT_TRUE(XwaitForWindowMessages([&] { return thumb->active && thumb->sideOffset > 30; }));
    centre = { thumb->centreX, thumb->centreY };
    ASSERT_TRUE(drag(origin + centre + juce::Point<int>(thumb->sideOffset, 0), 150, 0));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return values[C_bw][0] == 400; })) << values[C_bw][0];
    // 4.00 octaves put the side discs trunc(55 (4 - 0.01) / 3.99 + 30) = 84 pixels out.
    ASSERT_TRUE(XwaitForWindowMessages([&] { return thumb->sideOffset == 84; })) << thumb->sideOffset;
    ASSERT_TRUE(drag(origin + centre - juce::Point<int>(thumb->sideOffset, 0), 150, 0));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return values[C_bw][0] == 1; })) << values[C_bw][0];
    EXPECT_EQ(thumb->centreX, centre.x); // the band itself stayed

    // Up past the top: +40 dB is beyond the definition's +15.0 and is sent as 150.
    centre = { thumb->centreX, thumb->centreY };
    ASSERT_TRUE(drag(origin + centre, 0, -400));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return values[C_gain][0] == 150; })) << values[C_gain][0];
    view.removeFromDesktop();
}
