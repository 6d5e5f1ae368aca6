// The panel's tooltip window looks at the pointer only while the pointer moves over the panel:
// asleep from the start, woken by real pointer movement (xdotool), asleep again once the pointer
// has rested with no tip, and showing a tip while awake.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/XSleepingTooltipWindow.h"
#include "tests/support/XTestWindow.h"

TEST(XSleepingTooltipWindow, SleepsAtRestWakesWhenThePointerMovesOverThePanelAndStillShowsTips)
{
    DZ_RUN_AS_WINDOW_TEST();
    juce::Component panel;
    panel.setSize(300, 200);
    juce::TextButton button("Mute");
    button.setTooltip("Mutes the lobby");
    button.setBounds(20, 20, 100, 40);
    panel.addAndMakeVisible(button);
    XSleepingTooltipWindow tooltip(panel);
    EXPECT_TRUE(tooltip.XisAsleep());
    ASSERT_TRUE(XshowTestWindow(panel, 20, 20));

    // Over the panel where nothing has a tip: awake, then asleep once the pointer has rested.
    ASSERT_TRUE(XpointWhenSeen(panel, { 250, 150 }));
    EXPECT_FALSE(tooltip.XisAsleep());
    EXPECT_TRUE(XwaitForWindowMessages([&] { return tooltip.XisAsleep(); }));

    // Onto the button: awake again, and its tip shows.
    ASSERT_TRUE(XpointWhenSeen(button, { 50, 20 }));
    EXPECT_FALSE(tooltip.XisAsleep());
    EXPECT_TRUE(XwaitForWindowMessages([&] { return tooltip.isVisible(); }));
    panel.removeFromDesktop();
}
