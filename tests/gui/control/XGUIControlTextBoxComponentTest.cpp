// The text box view on a real text-box model whose values go into a DSP module of the design: a
// real double click in a real window opens the editor and the typed text goes out; a single click
// opens nothing; a value from the device replaces the text without going out again.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include <gtest/gtest.h>

#include "gui/control/XGUIControlTextBoxComponent.h"
#include "model/control/XControlTextBoxComponent.h"
#include "tests/gui/control/XControlViewTestSupport.h"
#include "tests/support/XTestWindow.h"

using namespace control_test;
using namespace control_view_test;

namespace
{
struct TextBox
{
    TextBox()
    {
        XControlObjectCreators::Xregister();
        model.reset(dynamic_cast<XControlBaseComponent*>(XBaseObject::XcreateObject(116004, nullptr, nullptr)));
        setRange(definition, 0, 1000, 1, 0, 0);
        model->cachedParameterDefinition = &definition;
        model->dataMode = DORMEK_DATA_OFFLINE;
        model->showUnit = false;
        model->width = 160;
        model->height = 40;
        model->currentValue = "Hall";
        control_test::bind(*model, kaltorParameterOn(0x10C01, 2));
        model->xattachOfflineDSPModule(&module);
        view = std::make_unique<XGUIControlTextBoxComponent>(model.get());
        view->XobjectInitialize();
        view->XsetGUIOperatingMode(XGUI_CONTROL_MODE, false);
        view->XinstantiateGUIChildObject();
    }
    ~TextBox() { model->xdetachOfflineDSPModule(); }

    XParameterDefinition definition;
    MapModule module;
    std::unique_ptr<XControlBaseComponent> model;
    std::unique_ptr<XGUIControlTextBoxComponent> view;
};
} // namespace

TEST(XGUIControlTextBoxComponentTest, ShowsTheValueAndFollowsTheModel)
{
    TextBox box;
    EXPECT_EQ(box.view->XgetLabel().getText(), "Hall");
    EXPECT_EQ(box.view->XgetLabel().getBounds(), box.view->getLocalBounds());
    EXPECT_TRUE(box.view->XgetLabel().isEditableOnDoubleClick());
    EXPECT_FALSE(box.view->XgetLabel().isEditableOnSingleClick());
    // Read-only: shown, never edited.
    box.model->nonControllable = true;
    box.view->XobtainDataFromModel();
    EXPECT_FALSE(box.view->XgetLabel().isEditableOnDoubleClick());
    // A font size of 0 gets the smallest height.
    box.model->fontSize = 0;
    box.view->XobtainDataFromModel();
    EXPECT_FLOAT_EQ(box.view->XgetLabel().getFont().getHeight(), 0.1f);
}

TEST(XGUIControlTextBoxComponentTest, DoubleClickEditSendsTheTextADeviceValueDoesNotEcho)
{
    DZ_RUN_AS_WINDOW_TEST();
    TextBox box;
    juce::Component window;
    window.setSize(200, 60);
    box.view->setTopLeftPosition(20, 10);
    window.addAndMakeVisible(box.view.get());
    const juce::Point<int> origin(1000, 900);
    ASSERT_TRUE(XshowTestWindow(window, origin.x, origin.y));
    const auto centre = origin + box.view->getBounds().getCentre();
    auto& label = box.view->XgetLabel();

    // A single click opens nothing.
    ASSERT_TRUE(Xxdotool({ "mousemove", juce::String(centre.x), juce::String(centre.y), "click", "1" }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
    EXPECT_EQ(label.getCurrentTextEditor(), nullptr);

    ASSERT_TRUE(Xxdotool({ "mousemove", juce::String(centre.x), juce::String(centre.y), "click", "--repeat", "2",
                           "--delay", "80", "1" }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return label.getCurrentTextEditor() != nullptr; }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return label.getCurrentTextEditor()->hasKeyboardFocus(false); }));
    ASSERT_TRUE(Xxdotool({ "key", "ctrl+a", "type", "Stage" }));
    ASSERT_TRUE(Xxdotool({ "key", "Return" }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return label.getCurrentTextEditor() == nullptr; }));
    ASSERT_EQ(box.module.stores.size(), 1u);
    EXPECT_EQ(box.module.stores[0].second.toString(), "Stage");
    EXPECT_EQ(label.getText(), "Stage");

    // The device reports another text: shown, not sent back.
    box.model->currentValue = "Lobby";
    box.model->XforceUpdateDisplayString();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    EXPECT_EQ(label.getText(), "Lobby");
    EXPECT_EQ(box.module.stores.size(), 1u);
    window.removeFromDesktop();
}
