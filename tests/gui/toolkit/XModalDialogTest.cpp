#include <gtest/gtest.h>
#include "gui/toolkit/XModalDialog.h"
#include "tests/support/XTestWindow.h"

namespace
{
/** Records every result it hears as "name:ID=result"; may leave the list in its call. */
struct XRecordingListener : XModalDialogResultListener
{
    XRecordingListener(juce::String listenerName, juce::StringArray& sharedLog, bool leaves = false)
        : name(std::move(listenerName)), log(sharedLog), leavesInCall(leaves)
    {
    }
    void XmodalDialogResultCallback(int dialogID, int result) override
    {
        log.add(name + ":" + juce::String(dialogID) + "=" + juce::String(result));
        if (leavesInCall)
            XModalDialog::C_callbackListener.remove(this);
    }
    juce::String name;
    juce::StringArray& log;
    bool leavesInCall;
};

/** A user of the helper as the views and editors are: registers, shows its dialog with its own
    ID, and acts only on the result carrying that ID. */
struct XDialogUser : XModalDialogResultListener
{
    explicit XDialogUser(int id) : ownID(id) {}
    void Xshow(juce::Component& content, bool escapeKeyCloses)
    {
        XModalDialog::XaddDialogResultListener(this);
        XModalDialog::XdisplayModalDialog(&content, "Dialog " + juce::String(ownID), escapeKeyCloses, false, ownID);
    }
    void XmodalDialogResultCallback(int dialogID, int result) override
    {
        if (XModalDialog::XtakeOwnResult(this, dialogID, ownID))
            results.add(result);
    }
    int ownID;
    juce::Array<int> results;
};

/** A dialog's content. */
struct XDialogContent : juce::Component
{
    XDialogContent() { setSize(240, 120); }
};

/** Records the keys a window passes on (those it does not use itself). */
struct XKeyRecorder : juce::KeyListener
{
    bool keyPressed(const juce::KeyPress& key, juce::Component*) override
    {
        keys.add(key.getTextDescription());
        return false;
    }
    juce::StringArray keys;
};
} // namespace

TEST(XModalDialog, ListenersHearEachResultOnceLastFirstAndMayLeaveDuringTheirCall)
{
    juce::StringArray log;
    XRecordingListener first("first", log), second("second", log), leaving("leaving", log, true);
    XModalDialog::XaddDialogResultListener(&first);
    XModalDialog::XaddDialogResultListener(&second);
    XModalDialog::XaddDialogResultListener(&second);
    XModalDialog::XaddDialogResultListener(nullptr);
    XModalDialog::XaddDialogResultListener(&leaving);

    XModalDialog::XdialogExitCallback(7, 5); // result first, dialog ID second
    EXPECT_EQ(log, juce::StringArray({ "leaving:5=7", "second:5=7", "first:5=7" }));
    log.clear();
    XModalDialog::XdialogExitCallback(1, 6);
    EXPECT_EQ(log, juce::StringArray({ "second:6=1", "first:6=1" }));
}

TEST(XModalDialog, EachOfTwoOpenDialogsReachesItsOwnListener)
{
    XDialogUser five(5), six(6);
    XModalDialog::XaddDialogResultListener(&five);
    XModalDialog::XaddDialogResultListener(&six);
    XModalDialog::XdialogExitCallback(3, 5);
    XModalDialog::XdialogExitCallback(0, 6);
    EXPECT_EQ(five.results, juce::Array<int>({ 3 }));
    EXPECT_EQ(six.results, juce::Array<int>({ 0 }));
    EXPECT_EQ(XModalDialog::C_callbackListener.size(), 0);
}

TEST(XModalDialogWindowTest, RealDialogsCloseByEscapeOrTheirOwnEndAndReportToTheirOwnListener)
{
    DZ_RUN_AS_WINDOW_TEST();
    XDialogContent contentFive, contentSix, contentNone;
    XDialogUser five(5), six(6);
    juce::StringArray everything;
    XRecordingListener all("all", everything);
    XModalDialog::XaddDialogResultListener(&all);

    five.Xshow(contentFive, false); // Escape does not close this one
    six.Xshow(contentSix, true);
    XModalDialog::XdisplayModalDialog(&contentNone, "No result", true, false, 0);
    ASSERT_TRUE(XwaitForWindowMessages([&] { return contentNone.isShowing() && contentNone.getPeer() != nullptr; }));
    auto* windowFive = contentFive.findParentComponentOfClass<juce::DialogWindow>();
    ASSERT_NE(windowFive, nullptr);
    EXPECT_EQ(windowFive->getName(), "Dialog 5");

    // All three are centred on the screen; the newest is on top and modal.
    const auto centre = contentNone.getScreenBounds().getCentre();
    const auto escape = [&](juce::Component& content, const std::function<bool()>& done) {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
        const auto window = juce::String((juce::pointer_sized_int) content.getPeer()->getNativeHandle());
        EXPECT_TRUE(Xxdotool({ "mousemove", juce::String(centre.x), juce::String(centre.y), "windowfocus", "--sync",
                               window, "key", "Escape" }));
        EXPECT_TRUE(XwaitForWindowMessages(done));
    };
    escape(contentNone, [&] { return !contentNone.isShowing(); });
    escape(contentSix, [&] { return !six.results.isEmpty(); });
    // Escape does not close a dialog shown without it: the window passes the key on.
    XKeyRecorder passedOn;
    windowFive->addKeyListener(&passedOn);
    escape(contentFive, [&] { return passedOn.keys.contains("escape"); });
    EXPECT_TRUE(contentFive.isShowing());
    EXPECT_TRUE(five.results.isEmpty());
    windowFive->removeKeyListener(&passedOn);

    windowFive->exitModalState(3);
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !five.results.isEmpty(); }));
    EXPECT_EQ(five.results, juce::Array<int>({ 3 }));
    EXPECT_EQ(six.results, juce::Array<int>({ 0 }));
    // The dialog shown with ID 0 reached no listener.
    EXPECT_EQ(everything, juce::StringArray({ "all:6=0", "all:5=3" }));
    XModalDialog::C_callbackListener.remove(&all);
}

TEST(XModalDialogWindowTest, ContentShownAgainKeepsOneWindowAndLeavesAClosingOneBehind)
{
    DZ_RUN_AS_WINDOW_TEST();
    XDialogContent content;
    XDialogUser user(7);
    juce::StringArray everything;
    XRecordingListener all("all", everything);
    XModalDialog::XaddDialogResultListener(&all);
    user.Xshow(content, true);
    ASSERT_TRUE(XwaitForWindowMessages([&] { return content.isShowing() && content.getPeer() != nullptr; }));
    auto* first = content.findParentComponentOfClass<juce::DialogWindow>();
    ASSERT_NE(first, nullptr);

    // Shown again while open: the same window, with the new title, and one result.
    XModalDialog::XaddDialogResultListener(&user);
    XModalDialog::XdisplayModalDialog(&content, "Again", true, false, 7);
    EXPECT_EQ(content.findParentComponentOfClass<juce::DialogWindow>(), first);
    EXPECT_EQ(first->getName(), "Again");
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);

    // Shown again while its window is closing: a new window takes it at once, and the old one's
    // later deletion leaves it where it is.
    first->exitModalState(2);
    juce::Component::SafePointer<juce::DialogWindow> closing(first);
    XModalDialog::XdisplayModalDialog(&content, "Third", true, false, 0);
    auto* second = content.findParentComponentOfClass<juce::DialogWindow>();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    ASSERT_TRUE(XwaitForWindowMessages([&] { return closing == nullptr && content.isShowing(); }));
    EXPECT_EQ(content.findParentComponentOfClass<juce::DialogWindow>(), second);
    EXPECT_EQ(user.results, juce::Array<int>({ 2 }));
    EXPECT_FALSE(XModalDialog::C_callbackListener.contains(&user));
    EXPECT_EQ(everything, juce::StringArray({ "all:7=2" })) << "shown twice, delivered once";
    second->exitModalState(0);
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !content.isShowing(); }));
    XModalDialog::C_callbackListener.remove(&all);
}
