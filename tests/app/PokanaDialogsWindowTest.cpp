// The touch dialogs in a real window under the virtual display, each filling the panel's area as
// the main component shows it, driven by xdotool as a user would: typing a password with Return and
// Escape, touching "OK", "Cancel", a page picture and the done button. Every dialog is pictured at
// 800 x 480 and 480 x 800 and compared with the references beside this test. All input runs in one
// test so that nothing else moves the pointer meanwhile.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include <gtest/gtest.h>

#include "app/PokanaAboutDialog.h"
#include "app/PokanaConfigDialog.h"
#include "app/PokanaNetworkConfigDialog.h"
#include "app/PokanaPasswordDialog.h"
#include "app/PokanaScreenSelectionDialog.h"
#include "app/XControlExitDialog.h"
#include "core/XSystemSetting.h"
#include "gui/control/XControlDisplay.h"
#include "gui/toolkit/PokanaLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "gui/view/XViewObjectCreators.h"
#include "tests/model/control/XControlPageTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestWindow.h"

namespace
{
/** The panel's area: black, with the dialog over all of it. */
struct XPanelArea : juce::Component
{
    // With keepSize the dialog can be smaller than the area, and the black around it is then part
    // of the compared picture.
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
    /** The dialog over the whole area, or at its own size (keepSize), once it shows there. */
    void show(juce::Component& dialog, int w, int h, bool keepSize = false)
    {
        // One dialog is shown at a time. This only detaches the previous one and does not delete
        // it, as the dialogs are singletons that the test deletes at its end.
        removeAllChildren();
        setSize(w, h);
        dialog.setTopLeftPosition(0, 0);
        if (!keepSize)
            dialog.setSize(w, h);
        addAndMakeVisible(dialog);
        // A window is resized asynchronously, so the wait runs until the native window has the new
        // size too. A click sent earlier could land where the button no longer is.
        XwaitForWindowMessages([&] {
            return dialog.isShowing() && getPeer() != nullptr && getPeer()->getBounds().getWidth() == w
                   && getPeer()->getBounds().getHeight() == h;
        });
    }
};

struct XOwner : XDialogButtonListener
{
    void XdialogButtonPressedHandler(int id, int button) override
    {
        // The result is recorded before the callback runs, so a callback already finds it in the
        // list. The callback is optional and is used for reading a dialog's state at the very
        // moment of its report.
        results.add(juce::String(id) + "," + juce::String(button));
        if (onResult)
            onResult();
    }
    juce::StringArray results;
    std::function<void()> onResult;
};

/** The settings' touch look and feels for the test's lifetime (start-up makes them in the
    application). */
struct XTouchLooks
{
    XTouchLooks()
    {
        auto& s = XSystemSetting::C_Singleton;
        // The first look and feel stands for the whole set. If it is already there, neither the
        // constructor nor the destructor touches the settings, so looks made elsewhere outlive
        // this object.
        had = s.dadazLookAndFeel != nullptr;
        if (had)
            return;
        s.dadazLookAndFeel = std::make_shared<PokanaLookAndFeel>();
        s.smallLabelLookAndFeel = std::make_shared<PokanaSmallLabelLookAndFeel>();
        s.mediumLabelLookAndFeel = std::make_shared<PokanaMediumLabelLookAndFeel>();
        s.largeLabelLookAndFeel = std::make_shared<PokanaLargeLabelLookAndFeel>();
    }
    ~XTouchLooks()
    {
        if (had)
            return;
        auto& s = XSystemSetting::C_Singleton;
        s.dadazLookAndFeel.reset();
        s.smallLabelLookAndFeel.reset();
        s.mediumLabelLookAndFeel.reset();
        s.largeLabelLookAndFeel.reset();
    }
    // True when the settings had their looks before this object, which then must not reset them.
    bool had = false;
};

/** Compares the area's picture with the reference of that name beside this test, once the area
    shows it. */
void XexpectPicture(juce::Component& area, const juce::String& name)
{
    juce::String message;
    // The picture is passed as a function, so that it can be taken again while the area is still
    // being painted. The reference path is built from the name, so "AboutPortrait" means
    // tests/app/AboutPortrait.png.
    EXPECT_TRUE(XmatchesReferencePictureOnceShown([&] { return area.createComponentSnapshot(area.getLocalBounds()); },
                                                  "tests/app/" + name + ".png", 400, message))
        << name << ": " << message;
}

// Where the test window's top left corner is placed on the screen.
const juce::Point<int> C_origin(20, 20);
} // namespace

TEST(PokanaDialogsWindowTest, TouchDialogsAnswerRealInputAndLookAsPictured)
{
    DZ_RUN_AS_WINDOW_TEST();
    XTestAppFolder folder;
    // The constants and the looks are set up before the first XgetInstance below, so that the
    // dialogs find them when they are built.
    XGUIConstant::XinitializeConstant();
    XTouchLooks looks;
    // Fixed texts, so that a picture showing them does not change with the build.
    XSystemSetting::C_Singleton.softwareVersion = "4.11.1";
    XSystemSetting::C_Singleton.applicationTitle = "Control Panel";
    XPanelArea area;
    area.setSize(800, 480);
    ASSERT_TRUE(XshowTestWindow(area, C_origin.x, C_origin.y));
    XOwner owner;

    // ---------------------------------------------------------------- password: Return and Escape
    auto& password = *PokanaPasswordDialog::XgetInstance();
    auto& entry = *PokanaPasswordDialog::C_passwordScreen;
    password.dialogID = 6;
    password.XaddDialogButtonListener(&owner);
    PokanaPasswordDialog::XsetMessage("Enter page password", true);
    area.show(password, 800, 480);
    juce::String readByOwner;
    // Reads the entry from inside the report. Once the report is over the dialog empties the
    // editor, so reading it after the wait would find nothing. The two checks after Return cover
    // both halves of this.
    owner.onResult = [&] { readByOwner = entry.XgetEntry(); };
    ASSERT_TRUE(XclickToFocus(entry.passwordEditor));
    ASSERT_TRUE(Xxdotool({ "type", "--delay", "40", "--", "pw 42" }));
    // The key strokes arrive through the window system one after another. Waiting for the whole
    // text keeps the picture from being taken with fewer than five bullets.
    ASSERT_TRUE(XwaitForWindowMessages([&] { return entry.XgetEntry() == "pw 42"; }, 5000)) << entry.XgetEntry();
    XexpectPicture(area, "PasswordLandscape"); // five bullets, never the text
    ASSERT_TRUE(Xxdotool({ "key", "Return" }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return owner.results.size() == 1; }));
    EXPECT_EQ(readByOwner, "pw 42");
    EXPECT_TRUE(entry.XgetEntry().isEmpty()) << "emptied once the owner has read it";
    ASSERT_TRUE(Xxdotool({ "key", "Escape" }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return owner.results.size() == 2; }));
    // The first number is the dialogID set above, the second the answer: Return gives 0 and Escape
    // 1. The meaning of the second number belongs to each dialog; the configuration dialog, for
    // one, reports 0 for Cancel.
    EXPECT_EQ(owner.results, juce::StringArray({ "6,0", "6,1" }));
    // Puts text into the editor without a user, to show that setting a new message also clears
    // whatever was typed before it.
    entry.passwordEditor.setText("left over", false);
    PokanaPasswordDialog::XsetMessage("Incorrect password", false);
    EXPECT_TRUE(entry.XgetEntry().isEmpty());
    // Later dialogs report to the same owner, and the password entry must not be read again for
    // them.
    owner.onResult = nullptr;
    area.show(password, 480, 800);
    EXPECT_EQ(entry.okButton.getBounds(), juce::Rectangle<int>(65, 560, 168, 55));
    EXPECT_EQ(entry.cancelButton.getBounds(), juce::Rectangle<int>(247, 560, 168, 55));
    XexpectPicture(area, "PasswordPortrait");

    // ---------------------------------------------------------------- About
    auto& about = *PokanaAboutDialog::XgetInstance();
    auto& aboutScreen = *PokanaAboutDialog::C_aboutScreen;
    about.dialogID = 11;
    about.XaddDialogButtonListener(&owner);
    area.show(about, 800, 480);
    // The logo keeps its proportions in both orientations: 139 x 32 here and 224 x 52 in portrait
    // are both about 4.3 to 1.
    EXPECT_EQ(aboutScreen.logoArea, juce::Rectangle<int>(190, 56, 139, 32));
    EXPECT_EQ(aboutScreen.versionArea.getPosition(), juce::Point<int>(85, 398));
    EXPECT_EQ(aboutScreen.okButton.getBounds(), juce::Rectangle<int>(548, 212, 224, 55));
    XexpectPicture(area, "AboutLandscape");
    area.show(about, 480, 800);
    EXPECT_EQ(aboutScreen.logoArea, juce::Rectangle<int>(128, 154, 224, 52));
    EXPECT_EQ(aboutScreen.okButton.getBounds(), juce::Rectangle<int>(48, 591, 384, 55));
    EXPECT_EQ(aboutScreen.versionArea.getPosition(), juce::Point<int>(65, 723));
    XexpectPicture(area, "AboutPortrait");
    ASSERT_TRUE(XclickWhenSeen(aboutScreen.okButton));
    // The results add up over the whole test, so each part waits for the next total: two from the
    // password dialog, the third from About, the fourth from the exit question. A new touch put in
    // between shifts the counts and indexes after it.
    ASSERT_TRUE(XwaitForWindowMessages([&] { return owner.results.size() == 3; }));
    EXPECT_EQ(owner.results[2], "11,0");

    // ---------------------------------------------------------------- exit question
    auto& exitQuestion = *XControlExitDialog::XgetInstance();
    exitQuestion.dialogID = 10;
    exitQuestion.XaddDialogButtonListener(&owner);
    area.show(exitQuestion, 800, 480);
    XexpectPicture(area, "ExitLandscape"); // black text on the dialog colour, not on black
    area.show(exitQuestion, 480, 800);
    XexpectPicture(area, "ExitPortrait");
    ASSERT_TRUE(XclickWhenSeen(exitQuestion.buttons.cancelButton));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return owner.results.size() == 4; }));
    EXPECT_EQ(owner.results[3], "10,1");

    // ---------------------------------------------------------------- screen selection
    XViewObjectCreators::Xregister();
    const char* colours[] = { "red", "green", "blue" };
    // The pages own the models and the displays are built on raw pointers to them. Declared first,
    // the pages are destroyed last. pageArray merely refers to the displays and owns none.
    std::vector<std::unique_ptr<XKaltorControlPanelContainer>> pages;
    juce::OwnedArray<XControlDisplay> displays;
    juce::Array<XControlDisplay*> pageArray;
    for (int i = 0; i < 3; ++i)
    {
        pages.push_back(control_test::makeKaltorPage());
        pages.back()->XsetName("Page " + juce::String(i + 1));
        // A different colour for each page, so that a picture in the wrong place is seen in the
        // comparison.
        pages.back()->backgroundColour = colours[i];
        auto* display = displays.add(new XControlDisplay(pages.back().get()));
        display->setSize(800, 480);
        pageArray.add(display);
    }
    auto& selection = *PokanaScreenSelectionDialog::XgetInstance();
    selection.dialogID = 3;
    selection.XaddDialogButtonListener(&owner);
    // The dialog chooses its own size here, 20 less than the given room in both directions. It is
    // therefore shown with keepSize, as the area would otherwise stretch it.
    selection.XsetScreensSelection(&pageArray, 800, 480);
    EXPECT_EQ(selection.getWidth(), 780);
    EXPECT_EQ(selection.getHeight(), 460);
    area.show(selection, 800, 480, true);
    auto& pictures = PokanaScreenSelectionDialog::C_selectionScreen->pictures;
    ASSERT_EQ(pictures.size(), 3);
    EXPECT_EQ(PokanaScreenSelectionDialog::C_selectionScroll->getWidth(), 507);
    EXPECT_EQ(pictures[0]->getBounds(), juce::Rectangle<int>(20, 20, 160, 96));
    EXPECT_EQ(pictures[1]->getBounds(), juce::Rectangle<int>(200, 20, 160, 96));
    // The third picture would reach 380 + 160 = 540, beyond the 507 wide scroll area, so it starts
    // the second row at 20 + 96 + 20 = 136. A size of 160 x 96 keeps the 5 to 3 shape of the 800 x
    // 480 pages.
    EXPECT_EQ(pictures[2]->getBounds(), juce::Rectangle<int>(380, 20, 160, 96).withPosition(20, 136));
    XexpectPicture(area, "ScreenSelectionLandscape");
    auto& third = *PokanaScreenSelectionDialog::C_selectionScreen->thumbs[2];
    ASSERT_TRUE(XclickWhenSeen(third, third.getLocalBounds().getCentre()));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return owner.results.size() == 5; }));
    // The touch reports on the press; once the release has come too, nothing more has come.
    ASSERT_TRUE(XwaitForWindowMessages([] { return !juce::Desktop::getInstance().getMainMouseSource().isDragging(); }));
    EXPECT_EQ(owner.results.size(), 5) << "the release reports nothing";
    // The touched picture has index 2 and is reported as 3, so pages are counted from one. The
    // first 3 is the dialogID.
    EXPECT_EQ(owner.results[4], "3,3");
    // The size and the pictures' places are worked out for a given room, so a turned panel needs
    // the selection set again before it is shown.
    selection.XsetScreensSelection(&pageArray, 480, 800);
    area.show(selection, 480, 800, true);
    XexpectPicture(area, "ScreenSelectionPortrait");
    // A null array is allowed: it empties the pictures but still sizes the dialog. The name
    // pictures is a reference to the screen's own array and so shows the change.
    selection.XsetScreensSelection(nullptr, 800, 480);
    EXPECT_TRUE(pictures.isEmpty());
    EXPECT_EQ(selection.getWidth(), 780);

    // ---------------------------------------------------------------- network selection
    auto& network = *PokanaNetworkSelectionDialog::XgetInstance();
    auto& networkScreen = *PokanaNetworkSelectionDialog::C_networkScreen;
    network.dialogID = 5;
    network.XaddDialogButtonListener(&owner);
    PokanaNetworkSelectionDialog::XsetSelectionStringArray("Pick the address", { "10.0.0.5", "", "192.168.1.7" });
    EXPECT_EQ(networkScreen.addressList.getNumItems(), 2);
    // Three strings gave two items, and the one at index 1 has id 3. An id is therefore the
    // string's place in the given array counted from one, not its row in the list, and a choice
    // can be traced back to the array.
    EXPECT_EQ(networkScreen.addressList.getItemId(1), 3);
    area.show(network, 460, 250);
    // Labels and list are stacked with gaps of 5: 40 + 60 + 5 = 105, then 105 + 60 + 5 = 170. The
    // list ends at 210, which leaves the same 40 below as above. The button is centred in the
    // height: (250 - 70) / 2 = 90.
    EXPECT_EQ(networkScreen.titleLabel.getBounds(), juce::Rectangle<int>(15, 40, 269, 60));
    EXPECT_EQ(networkScreen.messageLabel.getBounds(), juce::Rectangle<int>(15, 105, 269, 60));
    EXPECT_EQ(networkScreen.addressList.getBounds(), juce::Rectangle<int>(15, 170, 269, 40));
    EXPECT_EQ(networkScreen.doneButton.getBounds(), juce::Rectangle<int>(344, 90, 70, 70));
    ASSERT_TRUE(XclickWhenSeen(networkScreen.doneButton));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return owner.results.size() == 6; }));
    EXPECT_EQ(owner.results[5], "5,1");
    area.show(network, 800, 480);
    XexpectPicture(area, "NetworkSelectionLandscape");
    area.show(network, 480, 800);
    XexpectPicture(area, "NetworkSelectionPortrait");

    // ---------------------------------------------------------------- configuration screens
    auto& config = *PokanaConfigDialog::XgetInstance();
    // Fills the lists from the settings before the first picture. No owner is added from here on,
    // since these parts compare pictures and the screens are changed by direct calls instead of
    // the pointer.
    config.XloadDialogData();
    area.show(config, 800, 480);
    XexpectPicture(area, "ConfigurationLandscape");
    config.buttonClicked(&config.advancedButton);
    XexpectPicture(area, "ConfigurationAdvancedLandscape");
    config.XdialogScreenActionHandler(XSCREEN_ACTION_HELP_OFFLINE);
    XexpectPicture(area, "ConfigurationHelpLandscape");
    // Leaving the help leads back to the advanced screen it was opened over, so the basic button
    // is needed as well before the portrait picture.
    config.XdialogScreenActionHandler(XSCREEN_ACTION_LEAVE_HELP);
    config.buttonClicked(&config.basicButton);
    area.show(config, 480, 800);
    XexpectPicture(area, "ConfigurationPortrait");

    auto& networkConfig = *PokanaNetworkConfigDialog::XgetInstance();
    PokanaNetworkConfigDialog::C_networkConfigScreen->XloadDialogData();
    area.show(networkConfig, 800, 480);
    XexpectPicture(area, "NetworkConfigurationLandscape");
    area.show(networkConfig, 480, 800);
    XexpectPicture(area, "NetworkConfigurationPortrait");
    networkConfig.XdialogScreenActionHandler(XSCREEN_ACTION_CHOICE); // no password: the confirmation
    XexpectPicture(area, "NetworkConfigurationConfirmPortrait");
    networkConfig.XdialogScreenActionHandler(XSCREEN_ACTION_CANCEL);

    // The area lets go of the last dialog and closes its window before anything is deleted. The
    // displays can go next, as the selection dialog dropped its pictures when it was given null.
    area.removeAllChildren();
    area.removeFromDesktop();
    displays.clear();
    // The dialogs are deleted by hand while the owner, the looks and the folder still exist. Those
    // are locals and would otherwise be gone before the singletons that use them.
    PokanaPasswordDialog::XdeleteInstance();
    PokanaAboutDialog::XdeleteInstance();
    XControlExitDialog::XdeleteInstance();
    PokanaScreenSelectionDialog::XdeleteInstance();
    PokanaNetworkSelectionDialog::XdeleteInstance();
    PokanaConfigDialog::XdeleteInstance();
    PokanaNetworkConfigDialog::XdeleteInstance();
}
