// The dialog base and the option-selection dialog: listeners told (dialog ID, button) last added
// first, once each, and never while the dialog sits in a modal dialog window; the option list, the
// index the owner reads and the layout's column.
#include <gtest/gtest.h>
#include "gui/toolkit/XAsyncUserSelectionDialog.h"

namespace
{
// Appends "name dialogID,button" to a list that several logs share, so one comparison shows who
// was told, what, and in which order.
struct XResultLog : XDialogButtonListener
{
    XResultLog(juce::StringArray& log, const char* tag) : calls(log), name(tag) {}
    void XdialogButtonPressedHandler(int dialogID, int button) override
    {
        calls.add(name + " " + juce::String(dialogID) + "," + juce::String(button));
    }
    juce::StringArray& calls;
    juce::String name;
};

// Deleting the singleton after each test keeps its options, size and listeners out of the next;
// gtest builds a new fixture per test, which binds the reference afresh.
struct XAsyncUserSelectionDialogTest : ::testing::Test
{
    void TearDown() override { XAsyncUserSelectionDialog::XdeleteInstance(); }
    XAsyncUserSelectionDialog& dialog = *XAsyncUserSelectionDialog::XgetInstance();
};
} // namespace

TEST(XBaseDialogTest, ListenersHearTheResultLastAddedFirstOnceEachUntilRemoved)
{
    juce::Component self;
    XBaseDialog dialog;
    juce::StringArray calls;
    XResultLog first(calls, "first"), second(calls, "second");
    dialog.dialogID = 10;
    dialog.XaddDialogButtonListener(&first);
    dialog.XaddDialogButtonListener(&second);
    // Adding first again neither moves nor doubles it: a move would put it ahead of second, a
    // double would give three calls.
    dialog.XaddDialogButtonListener(&first);
    dialog.XaddDialogButtonListener(nullptr);
    EXPECT_TRUE(dialog.XreportDialogResult(self, 1));
    EXPECT_EQ(calls, juce::StringArray({ "second 10,1", "first 10,1" }));

    calls.clear();
    dialog.XremoveDialogButtonListener(&second);
    dialog.XreportDialogResult(self, 0);
    EXPECT_EQ(calls, juce::StringArray({ "first 10,0" }));
}

TEST(XBaseDialogTest, ADialogInsideAModalWindowNeverCallsItsListeners)
{
    // Neither put on the desktop nor run modally: being the parent of content is enough for the
    // result to be withheld.
    juce::DialogWindow window("options", juce::Colours::grey, true, false);
    auto* content = new juce::Component();
    window.setContentOwned(content, false);
    XBaseDialog dialog;
    juce::StringArray calls;
    XResultLog listener(calls, "owner");
    dialog.XaddDialogButtonListener(&listener);
    EXPECT_FALSE(dialog.XreportDialogResult(*content, 0));
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(XAsyncUserSelectionDialogTest, EmptyOptionsGetNoItemAndTheIndexIsThePositionAmongTheItemsShown)
{
    // An item's ID is its position in the given list plus one, so the empty text uses up 2 and "C"
    // gets 3. The third argument, 2, does not decide the preselection.
    dialog.XsetOptionList("Pick", { "A", "", "C" }, 2);
    ASSERT_EQ(dialog.optionList.getNumItems(), 2);
    EXPECT_EQ(dialog.optionList.getItemId(0), 1);
    EXPECT_EQ(dialog.optionList.getItemId(1), 3);
    EXPECT_EQ(dialog.selectedIndex, 0);
    EXPECT_EQ(dialog.optionList.getSelectedId(), 1);

    juce::StringArray calls;
    XResultLog owner(calls, "owner");
    dialog.dialogID = 4;
    dialog.XaddDialogButtonListener(&owner);
    // ID 3 is the second item shown, so Ok stores index 1, not 2.
    dialog.optionList.setSelectedId(3, juce::dontSendNotification);
    dialog.buttonClicked(&dialog.buttons.okButton);
    EXPECT_EQ(dialog.selectedIndex, 1);
    dialog.buttonClicked(&dialog.buttons.cancelButton);
    EXPECT_EQ(dialog.selectedIndex, -1);
    EXPECT_EQ(calls, juce::StringArray({ "owner 4,0", "owner 4,1" }));

    // A second list replaces the first whole, its first option preselected whatever the third
    // argument; an empty list leaves "Ok" with −1.
    dialog.XsetOptionList("Again", { "X", "Y" }, 1);
    EXPECT_EQ(dialog.optionList.getNumItems(), 2);
    EXPECT_EQ(dialog.optionList.getText(), "X");
    dialog.XsetOptionList("None", {}, 0);
    dialog.buttonClicked(&dialog.buttons.okButton);
    EXPECT_EQ(dialog.selectedIndex, -1);
}

TEST_F(XAsyncUserSelectionDialogTest, TheColumnIsSixtyNarrowerBelow460AndAt400Above)
{
    const struct
    {
        int width, x, column;
    } cases[] = { { 300, 30, 240 }, { 600, 100, 400 } };
    // Width 300 gives 300 - 60 = 240 from x 30; 600 gives 400 from (600 - 400) / 2 = 100.
    for (const auto& c : cases)
    {
        dialog.setSize(c.width, 200);
        EXPECT_EQ(dialog.titleLabel.getBounds(), juce::Rectangle<int>(c.x, 42, c.column, 25)) << c.width;
        EXPECT_EQ(dialog.optionList.getBounds(), juce::Rectangle<int>(c.x, 79, c.column, 25)) << c.width;
    }
    // These hold for the size the loop set last, 600 by 200: the pair spans 190 to 410, centred on
    // 300. A case appended above would change them.
    EXPECT_EQ(dialog.buttons.okButton.getBounds(), juce::Rectangle<int>(190, 160, 70, 30));
    EXPECT_EQ(dialog.buttons.cancelButton.getBounds(), juce::Rectangle<int>(340, 160, 70, 30));
}
