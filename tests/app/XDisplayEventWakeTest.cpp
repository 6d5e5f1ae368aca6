// The display's events that a request took off the connection are read once the wake has looked:
// a message sent to the application's own window and pulled into the client library's queue by a
// round trip stays there while the display is quiet, and is read after XwakeIfEventsWait.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/XDisplayEventWake.h"
#include "tests/support/XTestWindow.h"

namespace
{
int queuedEvents(::Display* display)
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    return juce::X11Symbols::getInstance()->xEventsQueued(display, QueuedAlready);
}
} // namespace

TEST(XDisplayEventWake, AnEventWaitingInTheClientQueueIsReadAfterTheWake)
{
    DZ_RUN_AS_WINDOW_TEST();
    juce::DocumentWindow window("Wake", juce::Colours::black, 0, true);
    window.setBounds(0, 0, 200, 100);
    window.setVisible(true);
    auto* manager = juce::MessageManager::getInstance();
    manager->runDispatchLoopUntil(300);

    ::Display* display = juce::XWindowSystem::getInstance()->getDisplay();
    ASSERT_NE(display, nullptr);
    ASSERT_NE(window.getPeer(), nullptr);

    auto* x11 = juce::X11Symbols::getInstance();
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = (::Window) window.getPeer()->getNativeHandle();
        event.xclient.message_type = x11->xInternAtom(display, "DZ_TEST_MESSAGE", False);
        event.xclient.format = 32;
        x11->xSendEvent(display, event.xclient.window, False, NoEventMask, &event);
        // The round trip reads the message off the connection along with its own reply.
        x11->xSync(display, False);
    }
    ASSERT_GT(queuedEvents(display), 0);
    // Without the wake it stays unread while the display sends nothing else.
    manager->runDispatchLoopUntil(500);
    EXPECT_GT(queuedEvents(display), 0);

    // With it the framework sees a readable connection again: the wake's timer looks by itself
    // within its period.
    XDisplayEventWake wake(window);
    const auto start = juce::Time::getMillisecondCounter();
    while (queuedEvents(display) > 0 && juce::Time::getMillisecondCounter() - start < 3000)
        manager->runDispatchLoopUntil(10);
    EXPECT_EQ(queuedEvents(display), 0);
}

TEST(XDisplayEventWake, LooksOftenForAWhileAfterActivityAndSeldomWhileThePanelIsStill)
{
    DZ_RUN_AS_WINDOW_TEST();
    juce::Component panel;
    panel.setSize(200, 100);
    XDisplayEventWake wake(panel);
    EXPECT_TRUE(wake.XisWatching()); // from its start
    EXPECT_TRUE(XwaitForWindowMessages([&] { return !wake.XisWatching(); }));
    XDisplayEventWake::XnotePaint();
    EXPECT_TRUE(wake.XisWatching());
    EXPECT_TRUE(XwaitForWindowMessages([&] { return !wake.XisWatching(); }));
}
