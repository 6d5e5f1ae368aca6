// The LED, touch LED key and preset views on real widget models: when an LED lights, its colours,
// which buttons a key takes by drop, the key colours, and the preset a preset button recalls.
#include <gtest/gtest.h>

#include "gui/control/XGUIControlLedComponent.h"
#include "gui/toolkit/XDragAndDropData.h"
#include "gui/view/XGUIConstant.h"
#include "model/control/XControlButtonComponent.h"
#include "model/control/XControlDadazPanelLEDComponent.h"
#include "model/control/XControlLedComponent.h"
#include "model/control/XControlPresetButtonComponent.h"
#include "tests/gui/control/XControlViewTestSupport.h"
#include "tests/gui/view/XGUIViewTestSupport.h"
#include "tests/support/XTestWindow.h"

using namespace control_test;
using namespace control_view_test;

namespace
{
// Builds the widget through the same object factory as the program, by numeric object ID, after
// registering the control creators. The caller owns the result. It is null when the object made
// for the ID is not a Model, so ID and type must be changed together.
template <class Model>
std::unique_ptr<Model> makeModel(int objectID)
{
    XControlObjectCreators::Xregister();
    return std::unique_ptr<Model>(dynamic_cast<Model*>(XBaseObject::XcreateObject(objectID, nullptr, nullptr)));
}

// Takes a view through construction, initialisation, control mode and child creation, in that
// order, so tests start from a complete view. The view works on the model passed in and does not
// own it here: callers declare the model first, so that it is destroyed after the view.
template <class View>
std::unique_ptr<View> makeView(XComponent* model)
{
    initViewConstants();
    if (auto* widget = dynamic_cast<XControlBaseComponent*>(model))
        widget->onlineState = true; // no overlay over what the test looks at
    auto view = std::make_unique<View>(model);
    view->XobjectInitialize();
    view->XsetGUIOperatingMode(XGUI_CONTROL_MODE, false);
    view->XinstantiateGUIChildObject();
    return view;
}

// Coordinates are local to the view. The component is drawn into an image in memory, so this works
// without a window on screen.
juce::Colour pixelAt(juce::Component& view, int x, int y)
{
    return view.createComponentSnapshot(view.getLocalBounds()).getPixelAt(x, y);
}
} // namespace

TEST(XGUIControlLedComponentTest, LightsAtTheThresholdOrBelowItWhenReversed)
{
    // With the threshold at 0, the values -1, 0 and 50 cover just below, exactly on and well above
    // it. The threshold value itself counts as lit.
    auto led = makeModel<XControlLedComponent>(112006);
    led->threshold = 0;
    auto view = makeView<XGUIControlLedComponent>(led.get());
    const std::pair<int, bool> plain[] = { { -1, false }, { 0, true }, { 50, true } };
    for (auto [value, lit] : plain)
    {
        // Writing the raw value into the model does not tell the view, so the change handler is
        // called by hand. The reversed half below takes the other way in, a full reread of the
        // model, which also picks up the changed reverse flag.
        led->displayRawValue = value;
        view->XcontrolComponentValueChangedHandler(led.get());
        EXPECT_EQ(view->XisLit(), lit) << value;
    }
    // Reversed is the exact opposite, not a second inclusive comparison: 0 was lit before and is
    // dark now, and only values below the threshold light.
    led->reverse = true;
    const std::pair<int, bool> reversed[] = { { -1, true }, { 0, false }, { 50, false } };
    for (auto [value, lit] : reversed)
    {
        led->displayRawValue = value;
        view->XobtainDataFromModel();
        EXPECT_EQ(view->XisLit(), lit) << value;
    }
    // An unknown colour name shows red, and red at alpha 0x4C while off.
    led->ledColour = "no such colour";
    view->XobtainDataFromModel();
    EXPECT_EQ(view->XgetOnColour(), juce::Colours::red);
    EXPECT_EQ(view->XgetOffColour(), juce::Colour(0x4CFF0000));
    led->ledColour = "green";
    // The reverse flag is still set, so -5 is below the threshold of 0 and the LED is lit. The
    // pixel must therefore show the full colour and not the faded one.
    led->displayRawValue = -5;
    view->XobtainDataFromModel();
    EXPECT_EQ(pixelAt(*view, 12, view->getHeight() / 2), juce::Colours::green);
}

TEST(XGUIControlLedComponentTest, KeyTakesOneToggleOrMomentaryButtonOnly)
{
    auto key = makeModel<XControlDadazPanelLEDComponent>(113006);
    auto keyView = makeView<XGUIControlDadazPanelLEDComponent>(key.get());
    auto button = makeModel<XControlButtonComponent>(112005);
    // The button carries a parameter, so the refusals below come from its type and not from having
    // nothing to hand over.
    control_test::bind(*button, kaltorParameterOn(0x10C01, 2));
    auto buttonView = makeView<XGUIControlComponent>(button.get());
    // The drop carries the button's view, not its model. One drop object serves the whole test,
    // because the key looks at the button's current type on each call.
    XDragAndDropData drop(XDRAG_COMPONENTS, juce::Array<XBaseObject*>({ buttonView.get() }));

    // Both calls are checked for each type, because xperformDrop has to refuse by itself and not
    // rely on an earlier xcheckDropOkay. The empty parameter list after the loop shows that no
    // refused drop left anything behind.
    for (int type : { 1, 2, 3, 7, 9, 14 })
    {
        button->buttonType = type;
        EXPECT_FALSE(keyView->xcheckDropOkay(&drop)) << type;
        EXPECT_FALSE(keyView->xperformDrop(&drop)) << type;
    }
    EXPECT_TRUE(key->parameterList.isEmpty());
    EXPECT_EQ(keyView->XgetKeyColour(), juce::Colour(0xFFD3D3D3)); // no parameter: light grey

    // Type 4 is accepted with the same drop object, so the type alone made the difference.
    button->buttonType = 4;
    EXPECT_TRUE(keyView->xcheckDropOkay(&drop));
    EXPECT_TRUE(keyView->xperformDrop(&drop));
    EXPECT_EQ(key->parameterList.size(), 1);
    EXPECT_EQ(key->targetValue, -1);
    EXPECT_NE(key->ledLabel, "Priority : 1");
    // A bound key takes nothing more.
    EXPECT_FALSE(keyView->xcheckDropOkay(&drop));
    EXPECT_FALSE(keyView->xperformDrop(&drop));

    // "Clear Control" only outside control mode, enabled while bound; it unbinds.
    juce::PopupMenu control;
    keyView->XpreparePopup(&control);
    EXPECT_FALSE(itemIDs(control).contains(XGUIControlDadazPanelLEDComponent::C_itemClearControl));
    keyView->XsetGUIOperatingMode(XGUI_EDIT_MODE, true);
    juce::PopupMenu edit;
    keyView->XpreparePopup(&edit);
    EXPECT_TRUE(itemIDs(edit).contains(XGUIControlDadazPanelLEDComponent::C_itemClearControl));
    // Clearing must undo what the drop did: the parameter goes and the label returns to the
    // default that the drop had replaced.
    keyView->XperformPopupAction(XGUIControlDadazPanelLEDComponent::C_itemClearControl);
    EXPECT_TRUE(key->parameterList.isEmpty());
    EXPECT_EQ(key->ledLabel, "Priority : 1");
}

TEST(XGUIControlLedComponentTest, KeyColoursWithAmberDrawnAmber)
{
    auto key = makeModel<XControlDadazPanelLEDComponent>(113006);
    // The key is bound first, since an unbound key is light grey and its colour index would not
    // show.
    control_test::bind(*key, kaltorParameterOn(0x10C01, 2));
    auto view = makeView<XGUIControlDadazPanelLEDComponent>(key.get());
    const std::pair<int, juce::Colour> cases[] = {
        { 0, juce::Colours::red },
        { 4, juce::Colours::blue },
        { 6, XGUIControlDadazPanelLEDComponent::C_amberColour },
        { 9, XGUIConstant::C_componentDefaultBodyColour },
    };
    // No refresh is needed between the rounds: XgetKeyColour works from the model's index at the
    // time of the call. Index 9 shows the fallback to the default body colour.
    for (auto [index, colour] : cases)
    {
        key->ledColour = (juce::uint8) index;
        EXPECT_EQ(view->XgetKeyColour(), colour) << index;
    }
    key->ledColour = 6;
    // An empty label keeps text away from the centre pixel read next.
    key->ledLabel = {};
    EXPECT_EQ(pixelAt(*view, view->getWidth() / 2, view->getHeight() / 2), XGUIControlDadazPanelLEDComponent::C_amberColour);
    EXPECT_NE(XGUIControlDadazPanelLEDComponent::C_amberColour, juce::Colours::black);
}

TEST(XGUIControlLedComponentTest, PresetButtonRecallsItsPresetOnReleaseAndFramesItRed)
{
    auto preset = makeModel<XControlPresetButtonComponent>(112012);
    XParameterDefinition definition;
    setRange(definition, 0, 1000, 1, 0, 0);
    preset->cachedParameterDefinition = &definition;
    // The preset ID 7 lies inside the 0 to 1000 range of the definition, so limiting to that range
    // leaves it as it is.
    preset->presetID = 7;
    // The size is set on the model before the view is built, because the view takes its size from
    // there. The frame pixel (1, 20) relies on it: left edge, half of the height of 40.
    preset->width = 80;
    preset->height = 40;
    auto view = makeView<XGUIControlPresetButtonComponent>(preset.get());
    ASSERT_EQ(view->getWidth(), 80);
    const auto frame = [&] { return pixelAt(*view, 1, 20); };
    EXPECT_NE(frame(), juce::Colours::red);

    // The handlers are called directly with made-up mouse events, so no window is needed. After
    // the release the displayed value equals the button's preset ID, and the frame turns red.
    view->xcontrolMouseDown(XmakeMouseEvent(*view, {}));
    EXPECT_TRUE(view->XisPressed());
    view->xcontrolMouseUp(XmakeMouseEvent(*view, {}));
    EXPECT_FALSE(view->XisPressed());
    EXPECT_EQ(preset->displayRawValue, 7);
    EXPECT_EQ(frame(), juce::Colours::red);
}

TEST(XGUIControlLedComponentTest, OfflineWidgetIsWashedAndTakesNoTouchUntilOnline)
{
    DZ_RUN_AS_WINDOW_TEST();
    initViewConstants();
    auto preset = makeModel<XControlPresetButtonComponent>(112012);
    XParameterDefinition definition;
    setRange(definition, 0, 1000, 1, 0, 0);
    preset->cachedParameterDefinition = &definition;
    preset->presetID = 9;
    preset->width = 80;
    preset->height = 40;
    preset->componentColour = "black";
    // The view is built step by step here because makeView would set the widget online.
    preset->onlineState = false; // its device is offline
    auto view = std::make_unique<XGUIControlPresetButtonComponent>(preset.get());
    view->XobjectInitialize();
    view->XsetGUIOperatingMode(XGUI_CONTROL_MODE, false);
    view->XinstantiateGUIChildObject();
    juce::Component window;
    window.setSize(120, 60);
    view->setTopLeftPosition(20, 10);
    // The window only shows the view and does not own it; the unique_ptr still does.
    window.addAndMakeVisible(view.get());
    const juce::Point<int> origin(1000, 900);
    ASSERT_TRUE(XshowTestWindow(window, origin.x, origin.y));
    // Screen position of the view's middle: 1000 + 20 + 40 = 1060 across and 900 + 10 + 20 = 930
    // down.
    const auto centre = origin + view->getBounds().getCentre();
    const auto click = [&] {
        return Xxdotool({ "mousemove", juce::String(centre.x), juce::String(centre.y), "click", "1" });
    };

    // Washed white at 0xB2 over the black body, and a touch does nothing.
    const auto washed = pixelAt(*view, 40, 35);
    // White at alpha 0xB2 (178 of 255) over black gives 178 in each channel; the margin of 2
    // allows for rounding in the blend.
    EXPECT_NEAR(washed.getRed(), 0xB2, 2);
    ASSERT_TRUE(click());
    // That nothing happens cannot be waited for as a condition, so messages are dispatched for a
    // fixed 300 ms to let the click arrive before the value is checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
    EXPECT_NE(preset->displayRawValue, 9);

    // The device comes online: the wash goes and the touch recalls the preset.
    preset->onlineState = true;
    // Setting the field alone does not notify the view, so the handler is called as well.
    view->XcontrolComponentOnlineStatusChangedHandler(preset.get(), true);
    EXPECT_EQ(pixelAt(*view, 40, 35), juce::Colours::black);
    ASSERT_TRUE(click());
    ASSERT_TRUE(XwaitForWindowMessages([&] { return preset->displayRawValue == 9; }));
    window.removeFromDesktop();
}
