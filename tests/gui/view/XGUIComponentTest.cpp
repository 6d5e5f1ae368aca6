/*
 * Checks how a view is tied to its model: bounds and ID are taken at initialisation, later changes
 * arrive through asynchronous change messages, and the link is cut when the model is destroyed.
 * The remaining tests cover a view without a model, the logging of unknown popup actions and the
 * order in which listeners are told.
 */
#include <gtest/gtest.h>
#include "tests/gui/view/XGUIViewTestSupport.h"
#include "tests/support/XTestLogCapture.h"
#include "object/XPropertyDataList.h"

TEST(XGUIComponentTest, ViewFollowsItsModelAndOutlivesItQuietly)
{
    auto model = XmakeSizableModel(20, 30, 100, 50, 42);
    XTestSizableView view(model.get());
    view.XinstantiateGUIChildObject();
    // The cast selects the ID in XBaseObject, since juce::Component has a component ID of its own.
    EXPECT_EQ(static_cast<XBaseObject&>(view).componentID, 42);
    EXPECT_EQ(view.getBounds(), juce::Rectangle<int>(20, 30, 100, 50));

    // The model moves and says so: the view's bounds follow on the message loop.
    model->x = 60;
    model->width = 120;
    model->sendChangeMessage();
    ASSERT_TRUE(XwaitForMessages([&] { return view.getBounds() == juce::Rectangle<int>(60, 30, 120, 50); }));

    // A change still pending when the model goes is never delivered; the view keeps running.
    model->x = 500;
    model->sendChangeMessage();
    model.reset();
    // Runs the loop long enough for a stale message to arrive; x staying at 60 instead of 500
    // shows that none was applied.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(view.XgetModel(), nullptr);
    EXPECT_EQ(view.getX(), 60);
    view.changeListenerCallback(nullptr); // reads nothing
    view.XstartMoveResize();               // reads nothing (logs), does not fail
    view.XdragMoveResize(5, 5, 0, 0, true);
    view.XendMoveResize();

    XPropertyDataList rows;
    // Loading still reports success without a model; the absence shows only in the rows, none of
    // which may be marked present.
    EXPECT_TRUE(view.XloadPropertyAttributes(rows, false, false));
    for (const auto& row : rows.rows)
        EXPECT_FALSE(row.present);
    juce::var value(3);
    EXPECT_FALSE(view.XupdatePropertyAttributes(3, value));

    // Another object's destruction leaves a bound model alone.
    auto other = XmakeSizableModel(0, 0, 10, 10);
    // Both models have the same bounds, so only the object's identity can tell the view that the
    // destroyed one is not its own.
    auto kept = XmakeSizableModel(0, 0, 10, 10);
    XTestSizableView second(kept.get());
    second.XcomponentDestroyedHandler(other.get());
    EXPECT_EQ(second.XgetModel(), kept.get());
}

TEST(XGUIComponentTest, NullModelInitialisesEmpty)
{
    XTestSizableView view(nullptr);
    EXPECT_EQ(static_cast<XBaseObject&>(view).componentID, 0);
    XPropertyDataList rows;
    EXPECT_TRUE(view.XloadPropertyAttributes(rows, false, false));
    juce::var value(1);
    EXPECT_FALSE(view.XupdatePropertyAttributes(3, value));
}

TEST(XGUIComponentTest, UnhandledPopupActionIsLoggedToTheLogFile)
{
    XTestLogCapture log;
    auto model = XmakeSizableModel(0, 0, 50, 50);
    XTestSizableView view(model.get());
    view.XperformPopupAction(0);
    view.XperformPopupAction(7);
    // The shorter text matches an entry for any action ID. One match in total, and one for ID 7,
    // means action 0 logged nothing.
    EXPECT_EQ(log.count("XGUIComponent->XperformPopupAction : Invalid Popup menu action ID="), 1);
    EXPECT_EQ(log.count("XGUIComponent->XperformPopupAction : Invalid Popup menu action ID=7"), 1);
}

TEST(XGUIComponentTest, ListenersAreToldLastAddedFirstAndOnce)
{
    auto model = XmakeSizableModel(0, 0, 50, 50);
    XTestSizableView view(model.get());
    juce::StringArray order;
    XRequestRecorder first("first"), second("second");
    // Both recorders write to one array, which makes the order between them visible.
    first.shared = second.shared = &order;
    view.listeners.add(&first);
    view.listeners.add(&second);
    view.listeners.add(&first); // twice: told once
    view.XtriggerContainerSelect();
    EXPECT_EQ(order, juce::StringArray({ "second:single", "first:single" }));
}
