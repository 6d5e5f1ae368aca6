// The interface selection dialog: IDs that keep each entry's position when empty entries are left
// out, the result it ends with inside a real dialog window and without one, and its layout.
#include <gtest/gtest.h>

#include "gui/dialog/XNetworkInterfaceSelectionDialog.h"
#include "gui/toolkit/XModalDialog.h"
#include "gui/toolkit/XScrollWindow.h"
#include "tests/gui/dialog/XDialogTestSupport.h"
#include "tests/support/XTestWindow.h"

namespace
{
// Checks the dialog in two ways: without a window, by calling its button handler and collecting
// results from a button listener, and inside a real window, where OK is clicked and this listener
// receives the result. Both tests fill the list before using the dialog, and both delete the
// dialog instance at the end, so neither leaves its entries to the next.
struct XRecordedResult : XModalDialogResultListener
{
    void XmodalDialogResultCallback(int dialogID, int result) override
    {
        // The 1 matches the dialog ID given to XdisplayModalDialog below; a result that is not
        // taken as this listener's own is not recorded.
        if (XModalDialog::XtakeOwnResult(this, dialogID, 1))
            results.add(result);
    }
    juce::Array<int> results;
};
} // namespace

TEST(XNetworkInterfaceSelectionDialog, EmptyEntriesKeepTheIDsOfTheOthersAndNoneEndsWithZero)
{
    auto& dialog = XdialogInstance<XNetworkInterfaceSelectionDialog>();
    XDialogResults results;
    dialog.XaddDialogButtonListener(&results);
    auto& box = XNetworkInterfaceSelectionDialog::C_networkScreen->interfaceBox;

    XNetworkInterfaceSelectionDialog::XsetSelectionStringArray("Which one?", { "192.168.1.5", "", "10.0.0.7" });
    EXPECT_EQ(box.getNumItems(), 2);
    EXPECT_EQ(box.getItemId(0), 1);
    // An ID is the position in the given list plus one, so the third entry keeps 3 although it is
    // the second item shown.
    EXPECT_EQ(box.getItemId(1), 3);
    EXPECT_EQ(box.getSelectedId(), 1);
    EXPECT_EQ(XNetworkInterfaceSelectionDialog::C_networkScreen->messageLabel.getText(), "Which one?");
    box.setSelectedId(3, juce::dontSendNotification);
    dialog.buttonClicked(&dialog.okButton);

    XNetworkInterfaceSelectionDialog::XsetSelectionStringArray("Which one?", {});
    EXPECT_EQ(box.getNumItems(), 0);
    // With no entries nothing can be selected, and OK reports 0.
    dialog.buttonClicked(&dialog.okButton);
    EXPECT_EQ(results.results, juce::Array<int>({ 3, 0 }));

    // Narrower than the label: the label takes the full width, the box 50 in from each side.
    dialog.setSize(300, 250);
    auto& screen = *XNetworkInterfaceSelectionDialog::C_networkScreen;
    EXPECT_EQ(screen.messageLabel.getBounds(), juce::Rectangle<int>(0, screen.topOffset + 20, 300, 90));
    // The width is 300 less 50 on each side, which leaves 200.
    EXPECT_EQ(screen.interfaceBox.getBounds(), juce::Rectangle<int>(50, screen.topOffset + 130, 200, 25));
    // Centred and near the bottom: (300 - 70) / 2 is 115, and 250 - 40 is 210.
    EXPECT_EQ(dialog.okButton.getBounds(), juce::Rectangle<int>(115, 210, 70, 30));
    // The listener is a local object, so it is taken off before it goes.
    dialog.XremoveDialogButtonListener(&results);
    XNetworkInterfaceSelectionDialog::XdeleteInstance();
}

TEST(XNetworkInterfaceSelectionDialogWindow, OkEndsTheDialogWindowWithTheChosenID)
{
    DZ_RUN_AS_WINDOW_TEST();
    auto& dialog = XdialogInstance<XNetworkInterfaceSelectionDialog>();
    XRecordedResult listener;
    XModalDialog::XaddDialogResultListener(&listener);
    XNetworkInterfaceSelectionDialog::XsetSelectionStringArray("Which one?", { "192.168.1.5", "", "10.0.0.7" });
    XModalDialog::XdisplayModalDialog(&dialog, "Network Interface Selection", false, false, 1);
    ASSERT_TRUE(XwaitForWindowMessages([&] { return dialog.isShowing(); }));
    auto& box = XNetworkInterfaceSelectionDialog::C_networkScreen->interfaceBox;
    // No notification is sent, so the result must come from the box's selection when OK is
    // pressed.
    box.setSelectedId(3, juce::dontSendNotification);
    ASSERT_TRUE(XclickWhenSeen(dialog.okButton));
    // The result arrives while window messages are handled, so the test waits for it instead of
    // checking right after the click.
    ASSERT_TRUE(XwaitForWindowMessages([&] { return listener.results.size() == 1; }));
    EXPECT_EQ(listener.results[0], 3);
    XNetworkInterfaceSelectionDialog::XdeleteInstance();
}
