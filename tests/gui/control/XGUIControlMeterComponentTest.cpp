// The meter view on real meter models: its layout, the segments lit for a value, the labels at the
// ends of the range, and (in a real window, where value changes reach a showing view) the red peak
// segment held until 2000 ms after the last new peak.
#include <gtest/gtest.h>

#include "gui/control/XGUIControlMeterComponent.h"
#include "gui/view/XGUIConstant.h"
#include "model/control/XControlMeterComponent.h"
#include "tests/gui/control/XControlViewTestSupport.h"
#include "tests/support/XTestWindow.h"

using namespace control_test;

namespace
{
struct Meter
{
    Meter(int type, int leds, int w, int h, int fontSize = 10)
    {
        control_view_test::initViewConstants();
        XControlObjectCreators::Xregister();
        model.reset(dynamic_cast<XControlMeterComponent*>(XBaseObject::XcreateObject(112003, nullptr, nullptr)));
        setRange(definition, 0, 1000, 1, 0, 0);
        model->cachedParameterDefinition = &definition;
        model->meterType = type;
        model->ledCount = leds;
        model->width = w;
        model->height = h;
        model->fontSize = fontSize;
        model->onlineState = true;
        view = std::make_unique<XGUIControlMeterComponent>(model.get());
        view->XobjectInitialize();
        view->XsetGUIOperatingMode(XGUI_CONTROL_MODE, false);
        view->XinstantiateGUIChildObject();
    }
    /** The device reports value: the model's display value and its listeners follow. */
    void deviceValue(int value)
    {
        model->currentValue = value;
        model->XforceUpdateDisplayString();
    }
    juce::Colour pixelOfSegment(int index)
    {
        const auto snapshot = view->createComponentSnapshot(view->getLocalBounds());
        const auto centre = view->XgetSegmentBounds(index).getCentre();
        return snapshot.getPixelAt(centre.x, centre.y);
    }

    XParameterDefinition definition;
    std::unique_ptr<XControlMeterComponent> model;
    std::unique_ptr<XGUIControlMeterComponent> view;
};
} // namespace

TEST(XGUIControlMeterComponentTest, LayoutOfTheSegments)
{
    struct Case
    {
        int type, leds, w, h;
        int wantCount, wantWidth, wantHeight;
    };
    const Case cases[] = {
        // font 10: label height 15; vertical area height = 200 - 15 - 10 = 175.
        { 1, 0, 50, 200, 16, 40, (175 - 32 + 2) / 16 },  // NUM_LED 0 gives 16
        { 3, 10, 50, 200, 10, 40, (175 - 20 + 2) / 10 },
        { 1, 32, 50, 60, 35 / 4, 40, 2 },                // too small: 2-pixel segments, area / 4 of them
        { 2, 8, 200, 60, 8, (190 - 16 + 2) / 8, 35 },   // horizontal
        { 4, 32, 60, 60, 50 / 4, 2, 35 },
    };
    for (const auto& c : cases)
    {
        Meter meter(c.type, c.leds, c.w, c.h);
        EXPECT_EQ(meter.view->XgetSegmentCount(), c.wantCount) << c.type << " " << c.leds;
        EXPECT_EQ(meter.view->XgetSegmentWidth(), c.wantWidth) << c.type << " " << c.leds;
        EXPECT_EQ(meter.view->XgetSegmentHeight(), c.wantHeight) << c.type << " " << c.leds;
    }
}

TEST(XGUIControlMeterComponentTest, LitSegmentsFollowTheValueWithinTheRange)
{
    Meter meter(1, 10, 50, 200);
    const std::pair<int, int> cases[] = { { 0, 0 }, { 99, 0 }, { 100, 1 }, { 550, 5 }, { 1000, 10 } };
    for (auto [value, lit] : cases)
    {
        meter.deviceValue(value);
        EXPECT_EQ(meter.view->XcomputeLitCount(), lit) << value;
    }
    meter.deviceValue(1000);
    EXPECT_EQ(meter.pixelOfSegment(9), XGUIConstant::C_componentMeterLedOnColour);
    meter.deviceValue(0);
    EXPECT_EQ(meter.pixelOfSegment(0), XGUIConstant::C_componentMeterLedOffColour);

    // An empty range lights nothing and divides by nothing.
    meter.model->maxValue = 300;
    meter.model->minValue = 300;
    meter.view->XobtainDataFromModel();
    meter.deviceValue(300);
    EXPECT_EQ(meter.view->XcomputeLitCount(), 0);
    meter.view->createComponentSnapshot(meter.view->getLocalBounds());
}

TEST(XGUIControlMeterComponentTest, PeakSegmentStaysRedUntilTwoSecondsAfterTheLastPeak)
{
    DZ_RUN_AS_WINDOW_TEST();
    Meter meter(3, 0, 50, 200);
    meter.view->setTopLeftPosition(0, 0);
    ASSERT_TRUE(XshowTestWindow(*meter.view, 100, 100));

    const auto peakTime = juce::Time::getMillisecondCounter(); // the peak comes after it
    meter.deviceValue(625); // 10 of 16 segments
    EXPECT_EQ(meter.view->XgetPeak(), 10);
    XwaitForWindowMessages([&] { return meter.view->XgetLitCount() == 10; });
    meter.deviceValue(0);
    EXPECT_EQ(meter.view->XgetPeak(), 10);
    EXPECT_EQ(meter.pixelOfSegment(9), XGUIConstant::C_componentMeterLedPeakColour);
    EXPECT_EQ(meter.pixelOfSegment(8), XGUIConstant::C_componentMeterLedOffColour);

    ASSERT_TRUE(XwaitForWindowMessages([&] { return meter.view->XgetPeak() == -1; }, 10000));
    EXPECT_GE(juce::Time::getMillisecondCounter() - peakTime, (juce::uint32) XGUIControlMeterComponent::C_peakHoldMs);
    EXPECT_EQ(meter.pixelOfSegment(9), XGUIConstant::C_componentMeterLedOffColour);

    // Types without peak hold never hold one.
    Meter plain(1, 0, 50, 200);
    ASSERT_TRUE(XshowTestWindow(*plain.view, 200, 100));
    plain.deviceValue(625);
    EXPECT_EQ(plain.view->XgetPeak(), -1);
}
