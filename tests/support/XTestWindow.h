#pragma once
// Window tests: a real component in a real window under the virtual display, driven by xdotool as a
// user would, and pictures compared with references kept beside the test.
//
// The virtual display runs no window manager, so the window-manager atoms that the toolkit looks up
// (without creating them) when its display connection opens do not exist, and putting a window on
// screen fails. A window test first moves to a virtual display of its own (xvfb-run), so the panel
// windows of the application tests running beside it cannot take its focus and keys. There it runs
// in two halves: the parent creates those atoms (xprop), keeps them alive through its own
// connection, takes the display's input lock (so no other window test of any process moves the
// pointer or types meanwhile) and runs the test again in a child of itself, which opens its
// connection after the atoms exist and does the real work.
//
//     TEST(XFooWindowTest, TypesAndClicks)
//     {
//         DZ_RUN_AS_WINDOW_TEST();
//         ... // runs in the child only
//     }

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

/** True when xdotool, xprop and a display are there. */
bool XhaveWindowTools();
/** True in the child half of a window test. */
bool XisWindowTestChild();
/** The parent half: makes the atoms, takes the input lock and runs the test named testName
    ("Suite.Name") in a child; true when the child ran it and it passed. output gets the child's. */
bool XrunWindowTestChild(const juce::String& testName, juce::String& output);

/** Runs xdotool with the words (for example { "mousemove", "10", "20", "click", "1" }), running
    the message loop meanwhile; true when it succeeded. */
bool Xxdotool(const juce::StringArray& words);

/** Starts xdotool with the words and returns at once (for input into a window whose modal loop
    the caller is about to run); null when it could not start. Destroying it ends xdotool. */
std::unique_ptr<juce::ChildProcess> XstartXdotool(const juce::StringArray& words);

/** Runs the message loop until done() or the time has passed (long enough for a sanitizer build on a
    loaded machine; it returns as soon as done() holds); done()'s last answer. Meanwhile it wakes the
    framework, as the application's XDisplayEventWake does, for display events that a request (in
    done() or in the program) took off the connection, so that input among them is read at once. */
bool XwaitForWindowMessages(const std::function<bool()>& done, int timeoutMs = 15000);

/** Puts the component on the desktop at (x, y) with its current size, always on top, and waits
    until it shows and has the keyboard focus; false when it did not show. */
bool XshowTestWindow(juce::Component& window, int x, int y);

/** Brings the component's window to the front with the keyboard focus and waits until the display
    says it has it; false when it did not come. A pop-up menu closes by itself once no window of the
    program has the focus, and a window or pop-up that went while the display was busy can leave the
    focus on the desktop: give the focus back before opening a menu or typing. */
bool XgiveKeyboardTo(juce::Component& c);

/** Clicks on the component until done() holds (three tries, each waiting as long as
    XwaitForWindowMessages does): a click that came before the window could take input is lost.
    done()'s last answer. */
bool XclickAndWait(juce::Component& c, const std::function<bool()>& done);

/** Clicks into the component until it has the keyboard focus, its window given the focus first each
    time (a click that came before the window could take input, or a window left without the
    focus, leaves it unfocused); false when it never took it. */
bool XclickToFocus(juce::Component& c, int attempts = 3);

/** Moves the pointer onto the component at the local point, off the spot first, until the
    component has seen it there (a window's keys are lost before that); false when xdotool failed or
    it was not seen. */
bool XpointWhenSeen(juce::Component& c, juce::Point<int> at);

/** Clicks on the component at the local point (its centre without one): the pointer is moved,
    off the spot first, until the component has seen it at that point (a busy display can take a
    while; a pointer already elsewhere over the component moves too), and only then pressed. False
    when xdotool failed. */
bool XclickWhenSeen(juce::Component& c, juce::Point<int> at);
bool XclickWhenSeen(juce::Component& c);

/** Drags with the left button on the component from one local point to another in the given number
    of steps, and releases, after a pause, once the program has seen the pointer at the end. After
    the release the pointer moves a pixel away and back, 0.3 s apart, as a hand always moves on:
    while a drag runs the toolkit asks the server for the buttons, and that answer can read the
    release into the connection's queue, where it would wait for the next event. False when xdotool
    failed. */
bool XdragOnScreen(juce::Component& c, juce::Point<int> from, juce::Point<int> to, int steps = 4);

/** Compares picture with the reference PNG (path relative to the source root) channel by channel
    with a tolerance of 16 and allows at most maxDiffering differing pixels. With DZ_RENEW_PICTURES
    set, writes the picture as the new reference first. message says what differs. Fails at once,
    naming the package, where the test fonts are missing (tests/support/XTestFonts.h). */
bool XmatchesReferencePicture(const juce::Image& picture, const juce::String& reference, int maxDiffering,
                              juce::String& message);

/** Clicks an item of a shown pop-up menu until menuClosed() holds: after each click the pointer
    moves a pixel on, and once the program has seen that move it has seen the click too, so a menu
    still open ignored the click (the toolkit's menu takes no release in its first moments) and the
    item is clicked again (five tries). False when xdotool failed or the menu stayed open. */
bool XclickMenuItem(juce::Component& item, const std::function<bool()>& menuClosed);

/** Right-clicks the owner at its centre and follows the path of item texts through the menu
    windows the toolkit shows for menu (the menu that right-click opens, as its owner fills it):
    each sub-menu opened by pointing at its item, the last item clicked; a menu left open by a lost
    step is closed and the whole path tried again (three tries). False when a menu or item did not
    show. */
bool XchooseMenuPath(juce::Component& owner, const juce::PopupMenu& menu, const juce::StringArray& path);

/** XmatchesReferencePicture on the picture that take() returns once the window shows what is
    expected: take() is called again while the message loop runs until its picture matches, or the
    wait of XwaitForWindowMessages has passed (a busy display paints late), and the last picture is
    compared. With DZ_RENEW_PICTURES set, the picture written is the first one that agrees with the
    one taken before it. Use it instead of a fixed pause before a picture. */
bool XmatchesReferencePictureOnceShown(const std::function<juce::Image()>& take, const juce::String& reference,
                                       int maxDiffering, juce::String& message);

/** Skips without the tools; in the parent runs the current test as a window test and returns. */
#define DZ_RUN_AS_WINDOW_TEST()                                                                          \
    do                                                                                                   \
    {                                                                                                    \
        if (!XhaveWindowTools())                                                                         \
            GTEST_SKIP() << "xdotool, xprop or a display is missing (scripts/deps.sh installs them)";    \
        if (!XisWindowTestChild())                                                                       \
        {                                                                                                \
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();                  \
            juce::String childOutput;                                                                    \
            EXPECT_TRUE(XrunWindowTestChild(juce::String(info->test_suite_name()) + "." + info->name(),  \
                                            childOutput))                                                \
                << childOutput;                                                                          \
            return;                                                                                      \
        }                                                                                                \
    } while (false)
