// What a page of dials and buttons looks like: the views the object factory makes for the dial and
// button models, side by side at chosen values, drawn and compared with a reference picture kept
// beside the test (DZ_RENEW_PICTURES=1 writes it anew after an intended change).
#include <gtest/gtest.h>

#include "gui/control/XGUIControlButtonComponent.h"
#include "gui/control/XGUIControlDialComponent.h"
#include "gui/view/XGUIConstant.h"
#include "gui/view/XViewObjectCreators.h"
#include "model/control/XControlButtonComponent.h"
#include "model/control/XControlDialComponent.h"
#include "model/control/XControlObjectCreators.h"
#include "tests/model/control/XControlValueTestSupport.h"
#include "tests/support/XTestWindow.h"

// Renders fourteen widgets, nine dials and five buttons, onto one off-screen page and compares the
// image with a stored picture. The dial and button helpers set up a model and hand it to place,
// which fixes its geometry and value, has the object factory make the view for a numeric id and
// keeps both objects. Each view gets a raw pointer to its model, and the models share one
// parameter definition, so the views have to go first. The picture is taken once all widgets are
// placed.
TEST(XGUIControlViewPictureTest, DialsAndButtonsDrawTheirStylesAndValues)
{
    XGUIConstant::XinitializeConstant();
    XViewObjectCreators::Xregister();
    XParameterDefinition definition;
    control_test::setRange(definition, 0, 100, 1, 0, 0);

    juce::Component page;
    page.setSize(640, 300);
    std::vector<std::unique_ptr<XControlBaseComponent>> models;
    std::vector<std::unique_ptr<XGUIControlComponent>> views;
    auto place = [&](std::unique_ptr<XControlBaseComponent> model, DormekObjectID viewID, int x, int y, int w, int h,
                     int value) {
        model->x = x;
        model->y = y;
        model->width = w;
        model->height = h;
        model->cachedParameterDefinition = &definition;
        model->dataMode = DORMEK_DATA_OFFLINE; // a design: no offline cover over the views
        model->XupdateNetworkDSPValue(value);
        std::unique_ptr<XGUIControlComponent> view(
            dynamic_cast<XGUIControlComponent*>(XBaseObject::XcreateObject(viewID, nullptr, model.get())));
        // A fatal assertion returns only from this lambda, so the test would go on with the
        // remaining widgets.
        ASSERT_NE(view, nullptr);
        view->XobjectInitialize();
        view->XsetGUIOperatingMode(XGUI_CONTROL_MODE, false);
        page.addAndMakeVisible(*view);
        view->XinstantiateGUIChildObject();
        // Moving the unique_ptr leaves the model at its address, so the pointer given to the view
        // stays valid, also when the vector grows.
        models.push_back(std::move(model));
        views.push_back(std::move(view));
    };
    auto dial = [&](int style, int x, int y, int w, int h, int value, std::function<void(XControlDialComponent&)> set = {}) {
        auto model = std::make_unique<XControlDialComponent>();
        model->XobjectInitialize();
        model->dialType = style;
        model->componentColour = "lightgrey";
        model->textColour = "black";
        // An empty std::function would throw when called. The hook runs after the defaults and
        // before place, so it can override them and the view is made from the final settings.
        if (set)
            set(*model);
        place(std::move(model), 501301, x, y, w, h, value);
    };
    auto button = [&](int type, int x, int y, int value, std::function<void(XControlButtonComponent&)> set = {}) {
        auto model = std::make_unique<XControlButtonComponent>();
        model->XobjectInitialize();
        model->buttonType = type;
        model->offText = "Off";
        model->onText = "On";
        model->componentColour = "orange";
        model->textColour = "black";
        if (set)
            set(*model);
        place(std::move(model), 501303, x, y, 90, 40, value);
    };

    dial(XGUIControlDialComponent::C_roundDial, 10, 10, 80, 110, 30);
    dial(XGUIControlDialComponent::C_verticalSlider, 100, 10, 50, 200, 70);
    dial(XGUIControlDialComponent::C_horizontalSlider, 160, 10, 200, 60, 40);
    dial(XGUIControlDialComponent::C_textDial, 160, 80, 120, 40, 75);
    dial(XGUIControlDialComponent::C_upDownScaleDial, 370, 10, 150, 70, 50);
    dial(XGUIControlDialComponent::C_compactDial, 370, 90, 150, 40, 60);
    dial(XGUIControlDialComponent::C_customRoundDial, 10, 130, 80, 110, 100, [](XControlDialComponent& d) {
        d.knobColour = "navy";
        d.railColour = "gold";
    });
    dial(XGUIControlDialComponent::C_verticalCustomSlider, 530, 10, 50, 200, 20, [](XControlDialComponent& d) {
        d.knobColour = "teal";
        d.railColour = "black";
    });
    dial(XGUIControlDialComponent::C_radioButton, 290, 80, 70, 40, 10, [](XControlDialComponent& d) {
        // The dial's value is 10, so it does not match this target and the picture holds the
        // non-matching state.
        d.targetValue = 20;
        d.radioLabel = "Scene";
    });
    button(1, 160, 140, 0);
    button(4, 260, 140, 100);
    button(6, 360, 140, 0);
    button(10, 460, 140, 100);
    button(13, 160, 190, 0);

    // A wrong view type from the factory is reported here by itself, before it can show up as a
    // mere picture difference.
    for (auto& view : views)
        EXPECT_NE(dynamic_cast<XGUIControlDialComponent*>(view.get()) != nullptr
                      || dynamic_cast<XGUIControlButtonComponent*>(view.get()) != nullptr,
                  false);
    // The snapshot paints the page and its children into an image at scale 1, 640 x 300 pixels, so
    // no window is needed.
    const juce::Image picture = page.createComponentSnapshot(page.getLocalBounds(), true, 1.0f);
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePicture(picture, "tests/gui/control/XGUIControlDialsAndButtons.png", 300, message))
        << message;
    // The views go while the page and their models still exist.
    views.clear();
}
