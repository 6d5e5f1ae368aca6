/*
 * Checks that gaining the focus selects the whole text after a delay, even when the focus is lost
 * again before the delay ends.
 */
#include <gtest/gtest.h>
#include "gui/toolkit/XTextEditor.h"
#include "tests/support/XTestWindow.h"

TEST(XTextEditor, FocusGainedAndLostWithinTheDelayStillEndsAllSelected)
{
    XTextEditor editor;
    editor.setText("twelve chars");
    editor.focusGained(juce::Component::focusChangedByTabKey);
    editor.focusLost(juce::Component::focusChangedByTabKey);
    EXPECT_TRUE(editor.getHighlightedRegion().isEmpty());
    EXPECT_TRUE(XwaitForWindowMessages([&] { return !editor.getHighlightedRegion().isEmpty(); }));
    // The text has 12 characters, so this range is all of it.
    EXPECT_EQ(editor.getHighlightedRegion(), juce::Range<int>(0, 12));
}
