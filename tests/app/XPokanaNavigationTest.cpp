// Which page the running main component shows and who may see it: swipes, page passwords and
// logins, page logout, the return-home and logout time-outs, the panel's access password and its
// auto-lock. The periodic ticks are the main loop's own step, run by the test.
#include "tests/app/XPokanaPanelTestSupport.h"

#include "app/PokanaScreenSelectionDialog.h"
#include "core/XLabelText.h"
#include "core/XSettingTime.h"

namespace pokana_test
{
namespace
{
class XPokanaNavigationTest : public XPokanaPanelTest
{
protected:
    void TearDown() override
    {
        XSystemSetting::C_Singleton.dsp3rdPartyPeriodicRead = 5;
        XPokanaPanelTest::TearDown();
    }

    void load(const std::vector<XPageWanted>& design, const juce::String& accessPassword = {})
    {
        writePanel(design, DORMEK_XML_CONTROL_DEVICE, accessPassword);
        ASSERT_TRUE(panel->XloadControlPanelFromConfig());
    }

    /** One step of the main loop's periodic state, with the period in seconds. */
    void ticks(int count, int periodSeconds = 5)
    {
        XSystemSetting::C_Singleton.dsp3rdPartyPeriodicRead = periodSeconds;
        for (int i = 0; i < count; ++i)
        {
            ASSERT_EQ(panel->XgetNextTimerState(), XPokana::C_statePeriodic);
            panel->timerCallback();
        }
    }

    /** The dialog ID of the password dialog when it is over the panel; 0 when not. */
    int passwordAsked() const
    {
        auto* dialog = PokanaPasswordDialog::C_Singleton;
        return dialog != nullptr && dialog->getParentComponent() == panel.get() && panel->activeDialog == dialog
                   ? dialog->dialogID
                   : 0;
    }
    juce::String passwordMessage() const { return PokanaPasswordDialog::C_passwordScreen->message.getText(); }

    /** Types the text and confirms, as the password screen reports it. */
    void answer(const juce::String& text)
    {
        PokanaPasswordDialog::C_passwordScreen->passwordEditor.setText(text);
        PokanaPasswordDialog::XgetInstance()->XdialogScreenActionHandler(XSCREEN_ACTION_CONFIRM);
    }
    void cancel() { PokanaPasswordDialog::XgetInstance()->XdialogScreenActionHandler(XSCREEN_ACTION_CANCEL); }

    int pagesOnPanel() const
    {
        int n = 0;
        for (auto* display : panel->pageDisplays)
            n += display->getParentComponent() == panel.get() ? 1 : 0;
        return n;
    }
    bool selectionWaits() const
    {
        auto* selection = PokanaScreenSelectionDialog::C_Singleton;
        return selection != nullptr && selection->getParentComponent() == panel.get() && selection->dialogID == 3;
    }
    bool barShown() const { return panel->menuBar->getParentComponent() == panel.get() && panel->menuBar->shown; }
};
} // namespace

TEST_F(XPokanaNavigationTest, SwipesTurnPagesWithoutWrappingAndOnlyWhileTheMenuBarIsHidden)
{
    startPanel();
    load({ { 0, "A" }, { 1, "B" }, { 2, "C" } });
    ASSERT_EQ(shownPage(), "A");
    ASSERT_NE(panel->menuBar, nullptr);
    EXPECT_EQ(panel->menuBar->pageCount, 3);
    EXPECT_TRUE(panel->menuBar->screensButton.isVisible()) << "SCREEN_MENU is on";
    EXPECT_FALSE(panel->menuBar->networkConfigButton.isShowing()) << "not in this brand";

    const struct
    {
        DormekSwipeType swipe;
        const char* shown;
        bool bar;
    } steps[] = {
        { XSWIPE_RIGHT, "A", false }, { XSWIPE_LEFT, "B", false }, { XSWIPE_LEFT, "C", false },
        { XSWIPE_LEFT, "C", false },  { XSWIPE_UP, "C", true },    { XSWIPE_RIGHT, "C", true },
        { XSWIPE_UP, "C", true },     { XSWIPE_DOWN, "C", false }, { XSWIPE_RIGHT, "B", false },
    };
    int step = 0;
    for (const auto& s : steps)
    {
        SCOPED_TRACE(step++);
        panel->XdisplaySwipeRequest(s.swipe);
        EXPECT_EQ(shownPage(), s.shown);
        EXPECT_EQ(barShown(), s.bar);
        EXPECT_EQ(pagesOnPanel(), 1);
        EXPECT_EQ(panel->menuBar->menuPage, panel->currentPage);
        // Only the shown page reports its swipes here, and only it is subscribed.
        for (int i = 0; i < panel->pageDisplays.size(); ++i)
            EXPECT_EQ(panel->pageDisplays[i]->XisSubscribed(), i == panel->currentPage) << i;
    }
    // The bar's hide button (and its time-out) takes it away.
    panel->XdisplaySwipeRequest(XSWIPE_UP);
    EXPECT_TRUE(barShown());
    panel->XmenuButtonActionHandler(XMENU_BUTTON_HIDE);
    EXPECT_FALSE(barShown());
    EXPECT_EQ(shownPage(), "B");
}

TEST_F(XPokanaNavigationTest, APagePasswordIsAskedUntilGivenAndTheLoginLastsUntilLogout)
{
    startPanel();
    load({ { 0, "A" }, { 1, "B", "s3cr3t" }, { 2, "C" } });
    ASSERT_EQ(shownPage(), "A");

    panel->XdisplaySwipeRequest(XSWIPE_LEFT);
    EXPECT_EQ(passwordAsked(), 6);
    EXPECT_EQ(passwordMessage(), XLiteral::XgetText(28));
    EXPECT_EQ(pagesOnPanel(), 0);

    answer("s3cr3");
    EXPECT_EQ(passwordAsked(), 6);
    EXPECT_EQ(passwordMessage(), XLabelText::XgetText(948));
    EXPECT_TRUE(PokanaPasswordDialog::C_passwordScreen->XgetEntry().isEmpty());

    answer("s3cr3t");
    EXPECT_EQ(passwordAsked(), 0);
    EXPECT_EQ(shownPage(), "B");
    EXPECT_TRUE(panel->menuBar->lockButton.isVisible());
    EXPECT_FALSE(panel->dialogShown);

    // Logged in: back and forth without a question; the lock button only on the logged-in page.
    panel->XdisplaySwipeRequest(XSWIPE_LEFT);
    EXPECT_EQ(shownPage(), "C");
    EXPECT_FALSE(panel->menuBar->lockButton.isVisible());
    panel->XdisplaySwipeRequest(XSWIPE_RIGHT);
    EXPECT_EQ(shownPage(), "B");
    EXPECT_EQ(passwordAsked(), 0);

    // The lock button logs out and shows the next open page; B asks again.
    panel->XmenuButtonActionHandler(XMENU_BUTTON_LOGOUT);
    EXPECT_EQ(shownPage(), "C");
    EXPECT_TRUE(panel->pageLogins[1].isEmpty());
    panel->XpageChangeRequestHandler("B");
    EXPECT_EQ(passwordAsked(), 6);
    cancel();
    EXPECT_EQ(shownPage(), "C");
    EXPECT_EQ(logCount("s3cr3"), 0) << "passwords never reach the log";
}

TEST_F(XPokanaNavigationTest, AnAutoLogoutPageAsksAgainOnceLeft)
{
    startPanel();
    XPageWanted locked { 1, "B", "pw" };
    locked.autoLogout = true;
    load({ { 0, "A" }, locked, { 2, "C" } });
    panel->XmenuPageChangeHandler(1);
    answer("pw");
    ASSERT_EQ(shownPage(), "B");
    panel->XdisplaySwipeRequest(XSWIPE_LEFT);
    ASSERT_EQ(shownPage(), "C");
    panel->XdisplaySwipeRequest(XSWIPE_RIGHT);
    EXPECT_EQ(passwordAsked(), 6);
}

TEST_F(XPokanaNavigationTest, LogoutShowsTheNextOpenPageOrWaitsForALogin)
{
    startPanel();
    // Four pages, 1 and 2 with passwords, both logged in; logout on 2 goes on to 3.
    load({ { 0, "A" }, { 1, "B", "b" }, { 2, "C", "c" }, { 3, "D" } });
    panel->XmenuPageChangeHandler(1);
    answer("b");
    panel->XmenuPageChangeHandler(2);
    answer("c");
    ASSERT_EQ(shownPage(), "C");
    EXPECT_EQ(panel->xsearchNextUnlockedPage(3), 3);
    panel->XpageLogoutRequestHandler();
    EXPECT_EQ(shownPage(), "D");
    EXPECT_EQ(panel->pageLogins[1], "b");

    // Page 0 where every other page is locked: the page goes and the screen selection waits above
    // the menu-bar area; cancelling it brings it straight back.
    load({ { 0, "A" }, { 1, "B", "b" }, { 2, "C", "c" } });
    ASSERT_EQ(shownPage(), "A");
    EXPECT_EQ(panel->xsearchNextUnlockedPage(1), -1);
    panel->XmenuButtonActionHandler(XMENU_BUTTON_LOGOUT);
    EXPECT_EQ(panel->currentPage, -1);
    EXPECT_EQ(pagesOnPanel(), 0);
    ASSERT_TRUE(selectionWaits());
    auto* selection = PokanaScreenSelectionDialog::C_Singleton;
    EXPECT_EQ(selection->getBounds(), juce::Rectangle<int>(0, 0, panel->getWidth(), panel->getHeight() - panel->menuBarHeight));
    panel->XdialogButtonPressedHandler(3, 0);
    EXPECT_TRUE(selectionWaits());
    // Choosing a locked page asks for its password; the right one shows it.
    panel->XdialogButtonPressedHandler(3, 2);
    EXPECT_EQ(passwordAsked(), 6);
    answer("b");
    EXPECT_EQ(shownPage(), "B");
}

TEST_F(XPokanaNavigationTest, TimeOutsReturnHomeOrLogOutButNeverShowALockedPage)
{
    startPanel();
    struct Case
    {
        const char* what;
        std::vector<XPageWanted> design;
        int enter;       // page entered (its password given when it has one)
        int ticksBefore; // ticks with the page still shown
        const char* after;
        bool waits;      // the screen selection waits for a login instead
    };
    XPageWanted home { 1, "B" };
    home.timeoutHome = true;
    XPageWanted both { 1, "B", "b" };
    both.timeoutHome = both.timeoutLogout = true;
    XPageWanted logout { 1, "B", "b" };
    logout.timeoutLogout = true;
    logout.timeoutTime = 10;
    XPageWanted homeFrom2 { 2, "C" };
    homeFrom2.timeoutHome = true;
    XPageWanted home0 { 0, "A" };
    home0.timeoutHome = true;
    const Case cases[] = {
        { "home on the 24th tick", { { 0, "A" }, home }, 1, 23, "A", false },
        { "page 0 itself stays", { home0, { 1, "B" } }, 0, 30, "A", false },
        { "home and logout: home, the login kept", { { 0, "A" }, both }, 1, 23, "A", false },
        { "logout after its time", { { 0, "A" }, logout, { 2, "C" } }, 1, 1, "C", false },
        { "a locked page 0 is passed over", { { 0, "A", "a" }, { 1, "B" }, homeFrom2 }, 2, 23, "B", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        load(c.design);
        panel->XmenuPageChangeHandler(c.enter);
        if (passwordAsked() == 6)
            answer(panel->pagePasswords[c.enter]);
        const juce::String entered = dynamic_cast<XNamedComponent*>(panel->pageDisplays[c.enter]->XgetModelContainer())->name;
        ASSERT_EQ(shownPage(), entered);
        ticks(c.ticksBefore);
        EXPECT_EQ(shownPage(), entered);
        ticks(1);
        EXPECT_EQ(shownPage(), c.after);
        EXPECT_EQ(passwordAsked(), 0);
        EXPECT_EQ(selectionWaits(), c.waits);
        if (juce::String(c.what).contains("login kept"))
            EXPECT_EQ(panel->pageLogins[1], "b");
    }
    // A locked home page and the shown page the only open one: it stays.
    XPageWanted lockedHome { 1, "B", "b" };
    lockedHome.timeoutHome = true;
    load({ { 0, "A", "a" }, lockedHome });
    panel->XmenuPageChangeHandler(1);
    answer("b");
    ASSERT_EQ(shownPage(), "B");
    ticks(24);
    // B, logged in, is the only open page: it stays rather than showing A without its login.
    EXPECT_EQ(shownPage(), "B");
    EXPECT_EQ(passwordAsked(), 0);
}

TEST_F(XPokanaNavigationTest, TheAccessPasswordLocksEveryPageAndTheAutoLockTakesItBack)
{
    startPanel();
    designSettings = [](XKaltorControlDevice& device) { device.accessTimeout = 3000; };
    load({ { 0, "A" }, { 1, "B" } }, "1234");
    ASSERT_EQ(passwordAsked(), 8);
    EXPECT_EQ(passwordMessage(), XLiteral::XgetText(487));
    EXPECT_EQ(pagesOnPanel(), 0);

    // Cancel: no page usable; a tap brings the bar, and every page request asks again.
    cancel();
    EXPECT_EQ(pagesOnPanel(), 0);
    panel->XdisplaySwipeRequest(XSWIPE_UP);
    EXPECT_TRUE(barShown());
    panel->XmenuButtonActionHandler(XMENU_BUTTON_SCREENS);
    ASSERT_TRUE(selectionWaits());
    panel->XdialogButtonPressedHandler(3, 2);
    EXPECT_EQ(passwordAsked(), 8);
    answer("12345");
    EXPECT_EQ(passwordMessage(), XLiteral::XgetText(488));
    EXPECT_EQ(pagesOnPanel(), 0);
    // The time-outs wait while the panel is locked.
    cancel();
    ticks(3, 1);
    EXPECT_EQ(pagesOnPanel(), 0);
    EXPECT_EQ(passwordAsked(), 0);

    panel->XmenuPageChangeHandler(1);
    answer("1234");
    ASSERT_EQ(shownPage(), "B");
    ticks(2, 1);
    EXPECT_EQ(shownPage(), "B");
    ticks(1, 1);
    EXPECT_EQ(passwordAsked(), 8);
    EXPECT_EQ(pagesOnPanel(), 0);
    EXPECT_FALSE(panel->panelAccessGranted);
    answer("1234");
    EXPECT_EQ(shownPage(), "B");

    // A panel logout on a design without an access password: an empty entry lets it back in.
    designSettings = nullptr;
    load({ { 0, "A" } });
    panel->XpanelLogoutRequestHandler();
    EXPECT_EQ(passwordAsked(), 8);
    answer("");
    EXPECT_EQ(shownPage(), "A");
    EXPECT_EQ(logCount("1234"), 0);
}

TEST_F(XPokanaNavigationTest, TheAutoLockGoesOnCountingWhileAPeerKeepsIdentifyOn)
{
    startPanel();
    designSettings = [](XKaltorControlDevice& device) { device.accessTimeout = 8000; };
    load({ { 0, "A" } }, "1234");
    XLoopbackPeer peer(controlPort);
    ASSERT_EQ(request(peer, kaltor_wire::numericFrame("Set", { { "/Dev/Flash", "1" } })).word, "Ok");
    ASSERT_TRUE(pumpUntil([this] { return panel->XgetNextTimerState() == XPokana::C_stateIdentifyBlink; }));
    answer("1234");
    ASSERT_EQ(shownPage(), "A");

    // The blink steps, one second each, run here; the period is 5 s.
    panel->periodicIntervalMs = 5000;
    for (int second = 1; second <= 10; ++second)
    {
        ASSERT_EQ(passwordAsked(), 0) << "after " << second - 1 << " s";
        ASSERT_EQ(panel->XgetNextTimerState(), XPokana::C_stateIdentifyBlink);
        panel->timerCallback();
    }
    EXPECT_EQ(passwordAsked(), 8);
    EXPECT_FALSE(panel->panelAccessGranted);
    EXPECT_EQ(panel->XgetNextTimerState(), XPokana::C_stateIdentifyBlink) << "the identify goes on";
}

TEST(XPokanaTimes, SecondsBecomeMillisecondsWithinTheLongestTime)
{
    constexpr int longest = XSettingTime::C_longestTimeSeconds;
    const struct
    {
        int seconds;
        int milliseconds;
        bool clamped;
    } cases[] = {
        { 120, 120000, false },
        { 0, 0, false },
        { longest, longest * 1000, false },
        { longest + 1, longest * 1000, true },
        { std::numeric_limits<int>::max(), longest * 1000, true },
        { -5, 0, true },
        { std::numeric_limits<int>::min(), 0, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        bool clamped = !c.clamped;
        EXPECT_EQ(XSettingTime::XclampedMilliseconds(c.seconds, clamped), c.milliseconds);
        EXPECT_EQ(clamped, c.clamped);
    }
}

TEST_F(XPokanaNavigationTest, TimesOutOfRangeAreClampedAndLoggedOnce)
{
    startPanel();
    XPageWanted endless { 1, "B" };
    endless.timeoutHome = true;
    endless.timeoutTime = std::numeric_limits<int>::max();
    load({ { 0, "A" }, endless });
    panel->XmenuPageChangeHandler(1);
    panel->XmenuPageChangeHandler(0);
    panel->XmenuPageChangeHandler(1);
    EXPECT_EQ(panel->homeCountdownMs, XSettingTime::C_longestTimeSeconds * 1000);

    // A negative period counts as none (10 s); the longest period ends the longest time-out.
    ticks(2, std::numeric_limits<int>::min());
    EXPECT_EQ(panel->homeCountdownMs, XSettingTime::C_longestTimeSeconds * 1000 - 20000);
    ticks(1, std::numeric_limits<int>::max());
    EXPECT_EQ(panel->periodicIntervalMs, XSettingTime::C_longestTimeSeconds * 1000);
    EXPECT_EQ(shownPage(), "A");
    EXPECT_EQ(logCount("TIMEOUT_TIME of 2147483647 s is out of range"), 1);
    EXPECT_EQ(logCount("DSP_3RD_PARTY_PERIODIC_READ of "), 1);
}

TEST_F(XPokanaNavigationTest, ASuspendForgetsTheLoginsOfTimeOutPagesAndTheResumeMovesOn)
{
    startPanel();
    XPageWanted timed { 1, "B", "b" };
    timed.timeoutLogout = true;
    load({ { 0, "A" }, timed, { 2, "C", "c" }, { 3, "D" } });
    panel->XmenuPageChangeHandler(2);
    answer("c");
    panel->XmenuPageChangeHandler(1);
    answer("b");
    ASSERT_EQ(shownPage(), "B");
    panel->XsuspendNetwork();
    EXPECT_TRUE(panel->pageLogins[1].isEmpty());
    EXPECT_FALSE(panel->pageVisited[1]);
    EXPECT_EQ(panel->pageLogins[2], "c") << "no time-out, the login stays";
    panel->XresumeNetwork();
    EXPECT_EQ(shownPage(), "C");

    // With no page open after it and none before: the page goes and a login is waited for.
    load({ timed });
    ASSERT_TRUE(selectionWaits());
    panel->XdialogButtonPressedHandler(3, 1);
    answer("b");
    ASSERT_EQ(shownPage(), "B");
    panel->XsuspendNetwork();
    panel->XresumeNetwork();
    EXPECT_EQ(panel->currentPage, -1);
    EXPECT_EQ(pagesOnPanel(), 0);
    EXPECT_TRUE(selectionWaits());
}
} // namespace pokana_test
