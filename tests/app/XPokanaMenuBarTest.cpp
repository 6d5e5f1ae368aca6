// The menu bar: where its buttons go for each width and set of shown buttons, which listener hears
// a press first, its auto-hide time, invalid presses and page numbers; and, in a real window under
// the virtual display, a touch on a button and the page-size text as pictured.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include <gtest/gtest.h>

#include "app/XPokanaMenuBar.h"
#include "core/XOem.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestWindow.h"

namespace
{
/** Sets the brand for one test and puts the one before back. */
struct XScopedOem
{
    explicit XScopedOem(DormekOemID oem) { XOem::C_CurrentOEM = oem; }
    ~XScopedOem() { XOem::C_CurrentOEM = previous; }
    DormekOemID previous = XOem::C_CurrentOEM;
};

/** Writes what it hears to a shared record under its name; may leave the bar when it hears. */
struct XRecordingListener : XControlMenuBarListener
{
    XRecordingListener(const juce::String& n, juce::StringArray& r) : name(n), record(r) {}
    void XmenuButtonActionHandler(DormekControlMenuButtonID button) override
    {
        record.add(name + ":" + juce::String((int) button));
        if (leaveOnCall != nullptr)
            leaveOnCall->XremoveListener(this);
    }
    void XmenuPageChangeHandler(int) override {}
    juce::String name;
    juce::StringArray& record;
    XPokanaMenuBar* leaveOnCall = nullptr;
};

bool pumpMessagesUntil(const std::function<bool()>& done, int limitMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;
    while (!done() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    return done();
}

juce::String xPositions(XPokanaMenuBar& bar)
{
    juce::StringArray xs;
    for (auto* button : { &bar.configButton, &bar.networkConfigButton, &bar.aboutButton, &bar.screensButton,
                          &bar.lockButton, &bar.doneButton })
        if (button->isVisible() && button->getParentComponent() == &bar)
        {
            EXPECT_EQ(button->getY(), 20);
            EXPECT_EQ(button->getWidth(), 40);
            EXPECT_EQ(button->getHeight(), 40);
            xs.add(juce::String(button->getX()));
        }
    return xs.joinIntoString(" ");
}
} // namespace

TEST(XPokanaMenuBarTest, ButtonsAreCentredWhenTheyFitElseSpreadWithEqualGaps)
{
    struct Case
    {
        DormekOemID oem;
        bool screens, lock;
        int width;
        const char* xs;
    };
    const Case cases[] = {
        { 9, false, false, 800, "300 380 460" },            // n = 3 fits in 280
        { 9, false, false, 200, "20 80 140" },              // 200 < 280: gap (200 − 120) / 4
        { 9, false, false, 280, "40 120 200" },             // exactly (2n + 1) × 40
        { 9, false, false, 279, "39 118 197" },             // one short: gap 159 / 4 = 39
        { 9, true, false, 800, "260 340 420 500" },         // screens between About and done
        { 9, false, true, 480, "100 180 260 340" },         // lock takes the screens button's place
        { 0, true, true, 800, "180 260 340 420 500 580" },  // brand 0: all six
        { 0, true, true, 480, "34 108 182 256 330 404" },   // 480 < 520: gap 240 / 7 = 34
        { 0, false, false, 1280, "500 580 660 740" },       // network configuration after configuration
    };
    for (const auto& c : cases)
    {
        XScopedOem oem(c.oem);
        XPokanaMenuBar bar;
        EXPECT_EQ(bar.XhasNetworkConfigButton(), c.oem == 0);
        EXPECT_FALSE(bar.lockButton.isVisible()) << "the lock button starts hidden";
        bar.screensButton.setVisible(c.screens);
        bar.lockButton.setVisible(c.lock);
        bar.setBounds(0, 380, c.width, 100);
        EXPECT_EQ(xPositions(bar), c.xs) << "brand " << c.oem << ", width " << c.width;
    }
}

TEST(XPokanaMenuBarTest, OnlyABrandZeroBuildHasTheNetworkConfigurationButton)
{
    XScopedOem oem(9);
    XPokanaMenuBar bar;
    EXPECT_EQ(bar.networkConfigButton.getParentComponent(), nullptr);
    bar.XenableAllButtons(false);
    EXPECT_FALSE(bar.configButton.isEnabled() || bar.aboutButton.isEnabled() || bar.screensButton.isEnabled()
                 || bar.lockButton.isEnabled() || bar.doneButton.isEnabled());
    EXPECT_TRUE(bar.networkConfigButton.isEnabled()) << "never enabled or disabled by the bar";
    bar.XenableAllButtons(true);
    EXPECT_TRUE(bar.configButton.isEnabled() && bar.aboutButton.isEnabled() && bar.screensButton.isEnabled()
                && bar.lockButton.isEnabled() && bar.doneButton.isEnabled());

    XOem::C_CurrentOEM = 0;
    XPokanaMenuBar brandZero;
    EXPECT_EQ(brandZero.networkConfigButton.getParentComponent(), &brandZero);
    brandZero.XenableAllButtons(false);
    EXPECT_FALSE(brandZero.networkConfigButton.isEnabled());
}

TEST(XPokanaMenuBarTest, PressesReachTheLastRegisteredListenerFirstAndALeavingListenerLeavesNoGap)
{
    XTestLogCapture log;
    juce::StringArray record;
    XRecordingListener first("first", record), second("second", record), third("third", record);
    XPokanaMenuBar bar;
    bar.XaddListener(&first);
    bar.XaddListener(&second);
    bar.XaddListener(&third);
    bar.XaddListener(&second); // no duplicate
    bar.XaddListener(nullptr);

    struct Press
    {
        juce::Button* button;
        int id;
    };
    const Press presses[] = { { &bar.configButton, 1 }, { &bar.networkConfigButton, 2 }, { &bar.aboutButton, 3 },
                              { &bar.screensButton, 4 }, { &bar.lockButton, 5 },         { &bar.doneButton, 6 } };
    for (const auto& press : presses)
    {
        record.clear();
        bar.buttonClicked(press.button);
        const juce::String id(press.id);
        EXPECT_EQ(record.joinIntoString(" "), "third:" + id + " second:" + id + " first:" + id);
    }

    // The middle listener leaves while it is told: the one registered before it is still told.
    second.leaveOnCall = &bar;
    record.clear();
    bar.buttonClicked(&bar.aboutButton);
    EXPECT_EQ(record, juce::StringArray({ "third:3", "second:3", "first:3" }));
    record.clear();
    bar.buttonClicked(&bar.aboutButton);
    EXPECT_EQ(record, juce::StringArray({ "third:3", "first:3" }));
    // The last one told leaves too.
    first.leaveOnCall = &bar;
    record.clear();
    bar.buttonClicked(&bar.doneButton);
    bar.buttonClicked(&bar.doneButton);
    EXPECT_EQ(record, juce::StringArray({ "third:6", "first:6", "third:6" }));

    // A button that is not one of the bar's is logged and told to nobody.
    juce::TextButton stranger;
    record.clear();
    bar.buttonClicked(&stranger);
    EXPECT_TRUE(record.isEmpty());
    EXPECT_EQ(log.count("XPokanaMenuBar->buttonClicked: Invalid button!"), 1);
}

TEST(XPokanaMenuBarTest, AShownBarAsksToBeHiddenWhenItsTimeRunsOutAndAHiddenOneDoesNot)
{
    juce::StringArray record;
    XRecordingListener owner("owner", record);
    juce::Component page;
    page.setSize(800, 480);
    XPokanaMenuBar bar;
    bar.hideDelayMs = 30;
    bar.XaddListener(&owner);

    // Not shown: the time a press starts runs out and tells nobody (only the press is told).
    bar.buttonClicked(&bar.aboutButton);
    pumpMessagesUntil([] { return false; }, 300);
    EXPECT_EQ(record, juce::StringArray({ "owner:3" }));

    record.clear();
    bar.XshowOver(page);
    EXPECT_TRUE(bar.shown);
    EXPECT_EQ(bar.getParentComponent(), &page);
    EXPECT_TRUE(bar.isVisible());
    ASSERT_TRUE(pumpMessagesUntil([&] { return !record.isEmpty(); }, 5000));
    EXPECT_EQ(record, juce::StringArray({ "owner:6" }));
    pumpMessagesUntil([] { return false; }, 200);
    EXPECT_EQ(record.size(), 1) << "told once: the time stops when it runs out";

    // Hiding takes the bar away from the page and stops its time; a page it is not on is left alone.
    juce::Component otherPage;
    bar.XshowOver(page);
    bar.XhideFrom(otherPage);
    EXPECT_TRUE(bar.shown);
    bar.XhideFrom(page);
    EXPECT_FALSE(bar.shown);
    EXPECT_EQ(bar.getParentComponent(), nullptr);
    record.clear();
    pumpMessagesUntil([] { return false; }, 200);
    EXPECT_TRUE(record.isEmpty());
    EXPECT_EQ(bar.hideDelayMs, 30);
    EXPECT_EQ(XPokanaMenuBar::C_hideDelayMs, 10000);
}

TEST(XPokanaMenuBarTest, APressRestartsTheHideTime)
{
    juce::StringArray record;
    XRecordingListener owner("owner", record);
    juce::Component page;
    XPokanaMenuBar bar;
    bar.hideDelayMs = 2000;
    bar.XaddListener(&owner);
    bar.XshowOver(page);
    pumpMessagesUntil([] { return false; }, 1200);
    bar.buttonClicked(&bar.configButton);
    // 2400 ms after showing but 1200 ms after the press: not yet.
    pumpMessagesUntil([] { return false; }, 1200);
    EXPECT_EQ(record, juce::StringArray({ "owner:1" }));
    ASSERT_TRUE(pumpMessagesUntil([&] { return record.size() == 2; }, 10000));
    EXPECT_EQ(record[1], "owner:6");
}

TEST(XPokanaMenuBarTest, TheCurrentPageIsKeptOnlyWithinThePageCount)
{
    XTestLogCapture log;
    XPokanaMenuBar bar;
    EXPECT_EQ(bar.menuPage, -1);
    bar.pageCount = 3;
    bar.XsetCurrentPage(2);
    EXPECT_EQ(bar.menuPage, 2);
    for (int wrong : { 3, -1 })
    {
        bar.XsetCurrentPage(wrong);
        EXPECT_EQ(bar.menuPage, 2);
    }
    EXPECT_EQ(log.count("XPokanaMenuBar->XsetCurrentPage: Invalid page number:3"), 1);
    EXPECT_EQ(log.count("XPokanaMenuBar->XsetCurrentPage: Invalid page number:-1"), 1);
}

TEST(XPokanaMenuBarWindowTest, ATouchOnAButtonReachesTheListenersAndThePageSizeShowsInTheCorner)
{
    DZ_RUN_AS_WINDOW_TEST();
    XScopedOem oem(XOem::C_buildOEM);
    struct Page : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::darkslateblue); }
    } page;
    page.setSize(800, 480);
    XPokanaMenuBar bar;
    bar.barHeight = 100;
    bar.pageWidth = 800;
    bar.pageHeight = 480;
    bar.infoText = "Page Size: 800 x 480";
    bar.screensButton.setVisible(false);
    bar.setBounds(0, 380, 800, 100);
    EXPECT_EQ(xPositions(bar), "300 380 460");
    juce::StringArray record;
    XRecordingListener first("first", record), second("second", record);
    bar.XaddListener(&first);
    bar.XaddListener(&second);
    ASSERT_TRUE(XshowTestWindow(page, 20, 20));
    bar.XshowOver(page);

    juce::String message;
    EXPECT_TRUE(XmatchesReferencePictureOnceShown([&] { return page.createComponentSnapshot(page.getLocalBounds()); },
                                                  "tests/app/MenuBarLandscape.png", 200, message))
        << message;

    // Moves onto the About button (off the spot first) until the button has seen the pointer.
    const auto target = bar.aboutButton.localPointToGlobal(bar.aboutButton.getLocalBounds().getCentre());
    for (int attempt = 0; attempt < 3 && !bar.aboutButton.isMouseOver(true); ++attempt)
    {
        ASSERT_TRUE(Xxdotool({ "mousemove", juce::String(target.x + 1), juce::String(target.y + 1) }));
        ASSERT_TRUE(Xxdotool({ "mousemove", juce::String(target.x), juce::String(target.y) }));
        XwaitForWindowMessages([&] { return bar.aboutButton.isMouseOver(true); }, 5000);
    }
    ASSERT_TRUE(Xxdotool({ "click", "1" }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return record.size() == 2; }));
    EXPECT_EQ(record, juce::StringArray({ "second:3", "first:3" }));
    bar.XhideFrom(page);
}
