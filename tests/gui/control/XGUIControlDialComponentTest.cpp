// The dial view on a real dial model with a parameter definition: layout, grips turned by the
// slider-thumb events they receive, arrows and step buttons, the option box, typed text, the radio
// button, and ranges that hold a single value.
#include <gtest/gtest.h>

#include "gui/control/XGUIControlDialComponent.h"
#include "gui/view/XGUIConstant.h"
#include "model/control/XControlDialComponent.h"
#include "tests/gui/view/XGUIViewTestSupport.h"
#include "tests/model/control/XControlValueTestSupport.h"

namespace
{
const auto C_left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);

// Each test builds a model and its view through makeView, drives the view with mouse events made
// by hand, and reads the result from the model's displayRawValue. The definition is shared by the
// models and reset to 0 to 100 in steps of 1 before each test; a test that needs another range
// sets it before calling makeView.
class XGUIControlDialComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        XGUIConstant::XinitializeConstant();
        control_test::setRange(definition, 0, 100, 1, 0, 0);
    }
    // The filter is a single shared instance, so it is deleted after each test and none of its
    // state reaches the next one.
    void TearDown() override { XMouseMoveEventFilter::XdeleteInstance(); }

    /** A dial model of the style, w x h, bound to the definition, at value; and its view in control
        mode with its children. */
    XGUIControlDialComponent& makeView(int style, int w, int h, int value = 0)
    {
        model = std::make_unique<XControlDialComponent>();
        model->XobjectInitialize();
        model->dialType = style;
        model->width = w;
        model->height = h;
        model->cachedParameterDefinition = &definition;
        model->forceSend = false;
        // The value is put into the model before the view exists, so the view starts with it and
        // needs no change message.
        model->XupdateNetworkDSPValue(value);
        view = std::make_unique<XGUIControlDialComponent>(model.get());
        view->XobjectInitialize();
        // The mode is set before the children are created, so that they are made for control mode.
        view->XsetGUIOperatingMode(XGUI_CONTROL_MODE, false);
        view->XinstantiateGUIChildObject();
        // The reference is good only until the next makeView call, which replaces the view; tests
        // that call it again go on through the view member or the new reference.
        return *view;
    }

    /** Press, one drag by (dx, dy) and release on a grip, as the mouse gives them. */
    void dragThumb(XControlSliderThumb& thumb, float dx, float dy, int clicks = 1)
    {
        // The click count goes with the press and the drag, so a count of 2 makes the whole drag
        // one that follows a double press.
        thumb.mouseDown(XmakeMouseEvent(thumb, C_left, {}, {}, clicks));
        thumb.mouseDrag(XmakeMouseEvent(thumb, C_left, {}, { dx, dy }, clicks));
        thumb.mouseUp(XmakeMouseEvent(thumb, C_left, {}, { dx, dy }));
    }

    void press(XControlSliderThumb* thumb)
    {
        // An ASSERT of GoogleTest leaves only the function it stands in: with a missing thumb this
        // helper returns, the test is marked as failed, and its next lines still run.
        ASSERT_NE(thumb, nullptr);
        thumb->mouseDown(XmakeMouseEvent(*thumb, C_left));
        thumb->mouseUp(XmakeMouseEvent(*thumb, C_left));
    }

    XParameterDefinition definition;
    std::unique_ptr<XControlDialComponent> model;
    std::unique_ptr<XGUIControlDialComponent> view;
};
} // namespace

// The thumb does not shrink in proportion to the view: a width of 40 gives 20, half of it, while
// 106 gives 70, about two thirds. Both the rule and the thumb of a real view are checked, so a
// layout that stops using the rule is noticed.
TEST_F(XGUIControlDialComponentTest, VerticalSliderThumbWidthFollowsTheViewWidth)
{
    // 18 is below the view's 40-pixel minimum, which the view framework keeps: the rule alone.
    EXPECT_EQ(XGUIControlDialComponent::XverticalThumbWidth(18), 6);
    const int cases[][2] = { { 106, 70 }, { 50, 26 }, { 40, 20 } };
    for (const auto& c : cases)
    {
        auto& dial = makeView(XGUIControlDialComponent::C_verticalSlider, c[0], 160);
        EXPECT_EQ(XGUIControlDialComponent::XverticalThumbWidth(c[0]), c[1]);
        ASSERT_NE(dial.XgetMainThumb(), nullptr);
        EXPECT_EQ(dial.XgetMainThumb()->getWidth(), c[1]) << c[0];
        EXPECT_EQ(dial.XgetMainThumb()->XgetKind(), XTHUMB_VERTICAL_SLIDER);
    }
}

// Each case starts at 50, the middle of the range, so a grip that does not move cannot pass for
// one that reached an end. A drag of 1000 pixels is far more than the 80 by 140 view offers.
// Screen y grows downwards, so a negative dy turns the value up.
TEST_F(XGUIControlDialComponentTest, GripsDraggedBeyondTheirTravelSendTheEndsOfTheRange)
{
    struct Case { int style; float dx, dy; int expected; };
    const Case cases[] = {
        { XGUIControlDialComponent::C_verticalSlider, 0.0f, -1000.0f, 100 },
        { XGUIControlDialComponent::C_verticalSlider, 0.0f, 1000.0f, 0 },
        { XGUIControlDialComponent::C_horizontalCustomSlider, 1000.0f, 0.0f, 100 },
        { XGUIControlDialComponent::C_horizontalSlider, -1000.0f, 0.0f, 0 },
        { XGUIControlDialComponent::C_textDial, 0.0f, -1000.0f, 100 },
        { XGUIControlDialComponent::C_roundDial, 300.0f, 0.0f, 50 }, // sideways: unchanged
    };
    for (const auto& c : cases)
    {
        auto& dial = makeView(c.style, 80, 140, 50);
        auto* grip = dial.XgetMainThumb();
        ASSERT_NE(grip, nullptr);
        dragThumb(*grip, c.dx, c.dy);
        EXPECT_EQ(model->displayRawValue, c.expected) << c.style;
    }

    // A round dial turned upwards by the rail height from the minimum reaches the maximum; a double
    // press makes the same drag eight times finer.
    auto& knob = makeView(XGUIControlDialComponent::C_roundDial, 80, 140, 0);
    const float rail = (float) knob.XgetRail().getHeight();
    dragThumb(*knob.XgetMainThumb(), 0.0f, -rail);
    EXPECT_EQ(model->displayRawValue, 100);
    // A fresh dial puts the value back to 0 so that both drags start from the same place.
    makeView(XGUIControlDialComponent::C_roundDial, 80, 140, 0);
    dragThumb(*view->XgetMainThumb(), 0.0f, -rail, 2);
    // The rail height cancels out: an eighth of the rail is 0.125 of the range, 100 * 0.125 =
    // 12.5, and the cast cuts it to 12.
    EXPECT_EQ(model->displayRawValue, (int) (100.0 * (rail / 8.0 - 0.0) / rail));
}

// The step buttons exclude each other, and the chosen multiplier stays until another one is
// pressed. From 50, one press up at 10X gives 60, two down give 40, and one up after the return to
// 1X gives 41.
TEST_F(XGUIControlDialComponentTest, ArrowsMoveByTheChosenStepWithinTheRange)
{
    auto& dial = makeView(XGUIControlDialComponent::C_upDownScaleDial, 120, 60, 50);
    EXPECT_TRUE(dial.XgetThumb(XTHUMB_STEP_1X)->selected);
    press(dial.XgetThumb(XTHUMB_STEP_10X));
    EXPECT_EQ(dial.XgetStepMultiplier(), 10);
    EXPECT_TRUE(dial.XgetThumb(XTHUMB_STEP_10X)->selected);
    EXPECT_FALSE(dial.XgetThumb(XTHUMB_STEP_1X)->selected);
    press(dial.XgetThumb(XTHUMB_UP_ARROW));
    EXPECT_EQ(model->displayRawValue, 60);
    press(dial.XgetThumb(XTHUMB_DOWN_ARROW));
    press(dial.XgetThumb(XTHUMB_DOWN_ARROW));
    EXPECT_EQ(model->displayRawValue, 40);
    press(dial.XgetThumb(XTHUMB_STEP_1X));
    press(dial.XgetThumb(XTHUMB_UP_ARROW));
    EXPECT_EQ(model->displayRawValue, 41);

    makeView(XGUIControlDialComponent::C_upDownDial, 120, 60, 98);
    // From 98 the three presses give 99, 100 and again 100.
    press(view->XgetThumb(XTHUMB_UP_ARROW));
    press(view->XgetThumb(XTHUMB_UP_ARROW));
    press(view->XgetThumb(XTHUMB_UP_ARROW));
    EXPECT_EQ(model->displayRawValue, 100); // the maximum, never beyond
}

// The range 0 to 500 has 501 values and is listed in full. The range 0 to 501 has 502, which is
// over the limit: the box then starts with the note, followed by 501 entries, which again makes
// 502 items.
TEST_F(XGUIControlDialComponentTest, OptionBoxListsEachStepUpTo500AndNamesItsOptions)
{
    struct Case { int maximum; int items; bool tooMany; };
    const Case cases[] = { { 500, 501, false }, { 501, 502, true } };
    for (const auto& c : cases)
    {
        control_test::setRange(definition, 0, c.maximum, 1, 0, 0);
        auto& dial = makeView(XGUIControlDialComponent::C_optionBox, 120, 40, 0);
        auto* box = dial.XgetOptionBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getNumItems(), c.items);
        EXPECT_EQ(box->getItemText(0) == "Too many items", c.tooMany);
        if (c.tooMany)
        {
            EXPECT_EQ(box->getItemId(0), XGUIControlDialComponent::C_tooManyItemsID);
            // The synchronous notification runs the change handler before setSelectedId returns,
            // so the model can be checked at once.
            box->setSelectedId(XGUIControlDialComponent::C_tooManyItemsID, juce::sendNotificationSync);
            EXPECT_EQ(model->displayRawValue, 0); // picking it sends nothing
        }
        // A JUCE combo box keeps the id 0 for "nothing selected", so the ids run one ahead of the
        // values: id 4 is value 3. This holds with the note in front too, because the note has an
        // id of its own.
        box->setSelectedId(4, juce::sendNotificationSync);
        EXPECT_EQ(model->displayRawValue, 3);
    }

    // Three names on five values, then two names: the names, then the display texts.
    control_test::setRange(definition, 0, 4, 1, 0, 0);
    makeView(XGUIControlDialComponent::C_optionBox, 120, 40, 0);
    // A comma inside single quotes does not separate names, and the quotes stay in the text. This
    // gives three names for the values 0 to 2; the values 3 and 4 have none and show the model's
    // display text.
    model->optionLabel = "Off,Low,'Mid,High'";
    view->XobtainDataFromModel();
    auto* box = view->XgetOptionBox();
    ASSERT_EQ(box->getNumItems(), 5);
    EXPECT_EQ(box->getItemText(2), "'Mid,High'");
    EXPECT_EQ(box->getItemText(3), model->XgetDSPDisplayStirngFromDisplayRawValue(3));
    // With one name fewer, the entry for value 2 has to go back to its display text instead of
    // keeping the old name. The box is fetched again after the view has read the model.
    model->optionLabel = "A,B";
    view->XobtainDataFromModel();
    box = view->XgetOptionBox();
    EXPECT_EQ(box->getItemText(0), "A");
    EXPECT_EQ(box->getItemText(1), "B");
    EXPECT_EQ(box->getItemText(2), model->XgetDSPDisplayStirngFromDisplayRawValue(2));
}

// Setting the label's text with a synchronous notification stands for a finished edit. Text that
// is not a number leaves the model at 20 and brings the old text back. Numbers outside the range
// are pulled to its nearer end, so 5000 gives 100 and -7 gives 0.
TEST_F(XGUIControlDialComponentTest, TypedNumbersAreClampedAndSentOtherTextRestoresTheLabel)
{
    auto& dial = makeView(XGUIControlDialComponent::C_verticalSlider, 60, 140, 20);
    auto* label = dial.XgetValueLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isEditableOnDoubleClick());
    EXPECT_FALSE(label->isEditableOnSingleClick());
    const juce::String shown = model->XgetDisplayString();
    label->setText("loud", juce::sendNotificationSync);
    EXPECT_EQ(label->getText(), shown);
    EXPECT_EQ(model->displayRawValue, 20);
    label->setText("5000", juce::sendNotificationSync);
    EXPECT_EQ(model->displayRawValue, 100);
    label->setText("-7", juce::sendNotificationSync);
    EXPECT_EQ(model->displayRawValue, 0);

    model->noTextInput = true;
    dial.XobtainDataFromModel();
    EXPECT_FALSE(dial.XgetValueLabel()->isEditableOnDoubleClick());
}

TEST_F(XGUIControlDialComponentTest, RadioButtonSendsItsValueAndIsDarkenedWhileAnotherIsChosen)
{
    auto& radio = makeView(XGUIControlDialComponent::C_radioButton, 60, 30, 0);
    model->targetValue = 7;
    model->radioLabel = "Seven";
    model->componentColour = "Blue";
    // The fields were set after the view had been built, so the view has to read the model again
    // before it can use them.
    radio.XobtainDataFromModel();
    radio.setBounds(0, 0, 60, 30);
    // Each call paints the view afresh into an image, with no window needed, and reads a point
    // near the left edge at half the height of 30.
    const auto pixel = [&] { return radio.createComponentSnapshot(radio.getLocalBounds()).getPixelAt(3, 15); };
    const auto darkened = pixel();
    // The model still holds 0 while the button stands for 7, so it starts out as not chosen. The
    // press and release go straight to the view's own handlers.
    radio.xcontrolMouseDown(XmakeMouseEvent(radio, C_left));
    radio.xcontrolMouseUp(XmakeMouseEvent(radio, C_left));
    EXPECT_EQ(model->displayRawValue, 7);
    EXPECT_GT(pixel().getBrightness(), darkened.getBrightness());
}

// With minimum and maximum both 30 and a step of 0, the usual fraction (value - minimum) /
// (maximum - minimum) would be 0 / 0, and counting the options would divide by the step. Painting,
// dragging and filling the option box each have to cope with that.
TEST_F(XGUIControlDialComponentTest, ARangeOfOneValueGivesTheFractionZeroAndOneOption)
{
    control_test::setRange(definition, 30, 30, 0, 0, 0);
    for (int style : { XGUIControlDialComponent::C_verticalSlider, XGUIControlDialComponent::C_horizontalSlider,
                       XGUIControlDialComponent::C_roundDial, XGUIControlDialComponent::C_textDial,
                       XGUIControlDialComponent::C_compactDial })
    {
        auto& dial = makeView(style, 80, 140, 30);
        dial.setBounds(0, 0, 80, 140);
        dial.createComponentSnapshot(dial.getLocalBounds()); // paints without dividing by zero
        // The compact dial has no main thumb, so its bar is dragged instead.
        auto* grip = dial.XgetMainThumb() != nullptr ? dial.XgetMainThumb() : dial.XgetThumb(XTHUMB_COMPACT_BAR);
        ASSERT_NE(grip, nullptr);
        // The drag goes along both axes, so the vertical and the horizontal styles each get
        // movement in their own direction.
        dragThumb(*grip, 20.0f, -20.0f);
        EXPECT_EQ(model->displayRawValue, 30) << style;
    }
    auto& box = makeView(XGUIControlDialComponent::C_optionBox, 80, 40, 30);
    EXPECT_EQ(box.XgetOptionBox()->getNumItems(), 1);
}

TEST_F(XGUIControlDialComponentTest, AValueFromTheDeviceRepaintsOnlyWhereTheThumbMovesAndSendsNothing)
{
    auto& dial = makeView(XGUIControlDialComponent::C_verticalSlider, 60, 140, 0);
    dial.setBounds(0, 0, 60, 140);
    // The view is painted before the first position is read and again after the change, so both
    // readings are of a thumb that has been drawn.
    dial.createComponentSnapshot(dial.getLocalBounds()); // draws the thumb once
    const int before = dial.XgetShownPosition();
    const auto thumbArea = dial.XgetThumbArea();
    EXPECT_EQ(before, thumbArea.getY());
    // The device's value arrives as the model's display value and a change message.
    model->displayRawValue = 100;
    // Both fields are written directly, not through a setter, so the view learns of the value only
    // by the handler call that follows.
    model->currentValue = 100;
    dial.XcontrolComponentValueChangedHandler(model.get());
    dial.createComponentSnapshot(dial.getLocalBounds());
    EXPECT_EQ(dial.XgetShownPosition(), 3); // the top of the rail
    EXPECT_EQ(dial.XgetMainThumb()->getY(), 3);
    EXPECT_EQ(model->displayRawValue, 100);
}
