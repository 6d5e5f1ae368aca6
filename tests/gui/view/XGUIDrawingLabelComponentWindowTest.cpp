// A label view in a real window under the virtual display: a real double click opens its editor,
// real keys type into it, Return commits the text to the item and Escape discards it.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include <gtest/gtest.h>
#include "tests/gui/view/XGUIDrawingTestSupport.h"
#include "tests/support/XTestWindow.h"
#include "gui/view/XGUIDrawingLabelComponent.h"
#include "model/component/XDrawingLabelComponent.h"

TEST(XGUIDrawingLabelComponentWindowTest, DoubleClickTypeAndReturnCommitsEscapeDiscards)
{
    DZ_RUN_AS_WINDOW_TEST();

    auto item = XmakeDrawingItem<XDrawingLabelComponent>(10, 10, 160, 30);
    item->labelText = "Hall";
    auto view = XmakeDrawingView<XGUIDrawingLabelComponent>(item.get(), XGUI_EDIT_MODE);
    juce::Component window;
    window.setSize(200, 60);
    window.addAndMakeVisible(view.get());
    // The bottom-right corner of the screen, away from the panel windows of other tests.
    const juce::Point<int> origin(1000, 900);
    ASSERT_TRUE(XshowTestWindow(window, origin.x, origin.y));

    const auto centre = origin + view->getBounds().getCentre();
    const auto typeInto = [&](const juce::String& text, const juce::String& key) {
        if (!Xxdotool({ "mousemove", juce::String(centre.x), juce::String(centre.y), "click", "--repeat", "2",
                        "--delay", "80", "1" }))
            return false;
        if (!XwaitForWindowMessages([&] { return view->XgetLabel()->getCurrentTextEditor() != nullptr; }, 15000))
            return false;
        if (!XwaitForWindowMessages([&] { return view->XgetLabel()->getCurrentTextEditor()->hasKeyboardFocus(false); },
                                    15000))
            return false;
        return Xxdotool({ "key", "ctrl+a", "type", text }) && Xxdotool({ "key", key })
               && XwaitForWindowMessages([&] { return view->XgetLabel()->getCurrentTextEditor() == nullptr; }, 15000);
    };

    ASSERT_TRUE(typeInto("Stage", "Escape"));
    EXPECT_EQ(item->labelText, "Hall");
    EXPECT_EQ(view->XgetLabel()->getText(), "Hall");

    ASSERT_TRUE(typeInto("Stage B", "Return"));
    EXPECT_EQ(item->labelText, "Stage B");
    // Closed again: the next double click reaches the editing handle behind the label.
    EXPECT_EQ(view->getChildComponent(view->getNumChildComponents() - 1), view->XgetEditingThumb());
    window.removeFromDesktop();
}
