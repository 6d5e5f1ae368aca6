// The configuration dialog on the real settings: what it shows of them, what OK writes into them and
// into "Settings.xml" (read back with the safe reader), that Cancel stores nothing, and the way
// between the basic, advanced and help screens.
#include <gtest/gtest.h>
#include "app/PokanaConfigDialog.h"
#include "core/XOem.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
// The dialog works on the process-wide settings singleton, so the fixture copies the settings it
// touches before a test and puts them back after it. A test writes values into the singleton,
// calls XloadDialogData to bring them to the screens, and calls buttonClicked itself, so no window
// or message loop takes part.
class ConfigDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& s = XSystemSetting::C_Singleton;
        // The order here is the order TearDown reads back by index: language, offline tolerance,
        // DSP re-sync, third-party polling. A value added in one place needs the same index in the
        // other.
        saved = { s.language, s.offlineTolerance, s.dspPeriodicRead, s.dsp3rdPartyPeriodicRead };
        savedIP = s.lastUsedIP;
        savedFull = s.fullParamRead;
    }
    void TearDown() override
    {
        // The instance goes after every test, so that the next fixture starts with a fresh dialog
        // instead of the screen and selections left by this one.
        PokanaConfigDialog::XdeleteInstance();
        auto& s = XSystemSetting::C_Singleton;
        s.language = saved[0];
        s.offlineTolerance = saved[1];
        s.dspPeriodicRead = saved[2];
        s.dsp3rdPartyPeriodicRead = saved[3];
        s.lastUsedIP = savedIP;
        s.fullParamRead = savedFull;
    }
    /** The saved settings element, or null. */
    std::unique_ptr<juce::XmlElement> savedSettings()
    {
        auto root = XXMLUtility::XparseXMLFile(folder.file("Settings.xml"));
        if (root == nullptr)
            return nullptr;
        auto* element = root->getChildByName("SYSTEM_SETTINGS");
        // The root owns its child elements and is freed on return, so the caller gets a copy that
        // it owns.
        return element != nullptr ? std::make_unique<juce::XmlElement>(*element) : nullptr;
    }
    juce::ComboBox& row(int r) { return PokanaConfigDialog::C_configAdvanceScreen->lists[r]; }

    // Declared before the dialog reference, so the test folder is already in place when
    // XgetInstance runs, and it is destroyed after the other members.
    XTestAppFolder folder;
    PokanaConfigDialog& dialog = *PokanaConfigDialog::XgetInstance();
    std::array<int, 4> saved {};
    juce::String savedIP;
    bool savedFull = false;
};
} // namespace

TEST_F(ConfigDialog, OkStoresTheMappedIntervalsAndKeepsWhatNoItemMaps)
{
    auto& s = XSystemSetting::C_Singleton;
    // Two kinds of value that no item equals: 20 matches nothing in the offline row and has to
    // survive OK as it is, while 45 falls under the one-minute item of the re-sync row and becomes
    // 60 on OK.
    s.offlineTolerance = 20;
    s.dspPeriodicRead = 45;
    s.dsp3rdPartyPeriodicRead = 0;
    s.fullParamRead = false;
    s.language = 5;
    s.lastUsedIP = "10.99.98.97"; // not an address of this computer
    dialog.XloadDialogData();

    using A = PokanaConfigAdvanceScreen;
    EXPECT_EQ(row(A::C_offlineRow).getSelectedId(), 0) << "20 s maps to no item";
    EXPECT_EQ(row(A::C_resyncRow).getText(), "1 Minute");
    EXPECT_EQ(row(A::C_pollingRow).getText(), "Disable");
    EXPECT_EQ(row(A::C_readModeRow).getText(), "Panel-Defined");
    auto& basic = *PokanaConfigDialog::C_configScreen;
    EXPECT_EQ(basic.languageList.getText(), "French");
    EXPECT_EQ(basic.languageList.getNumItems(), XOem::C_CurrentOEM == 0 ? 7 : 6);
    juce::StringArray addresses;
    XUtility::XgetSystemFilteredIPAddressList(addresses);
    // The stored address is not among the computer's own, so it is appended behind them. With two
    // local addresses the list has 3 items and the stored one is at index 2, which is
    // addresses.size().
    EXPECT_EQ(basic.ipList.getNumItems(), addresses.size() + 1);
    EXPECT_EQ(basic.ipList.getItemText(addresses.size()), "10.99.98.97");
    EXPECT_EQ(basic.ipList.getText(), "10.99.98.97");

    // Chosen without a notification, so that OK has to take the choice from the list itself. Item
    // 2 stands for fullParamRead being true.
    row(A::C_readModeRow).setSelectedId(2, juce::dontSendNotification);
    dialog.buttonClicked(&dialog.okButton);
    EXPECT_EQ(s.offlineTolerance, 20);
    EXPECT_EQ(s.dspPeriodicRead, 60);
    EXPECT_EQ(s.dsp3rdPartyPeriodicRead, 0);
    EXPECT_TRUE(s.fullParamRead);
    EXPECT_EQ(s.language, 5);
    EXPECT_EQ(s.lastUsedIP, "10.99.98.97");
    auto file = savedSettings();
    // Stops the test here if the file or its element is missing, because the next lines
    // dereference it.
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getIntAttribute("DSP_PERIODIC_READ"), 60);
    // The attribute name must match the written one letter by letter. For a name that is not there
    // getIntAttribute gives 0, so a mismatch would show as 0 instead of 20.
    EXPECT_EQ(file->getIntAttribute("OFFLINE_TORANCE"), 20);
    EXPECT_EQ(file->getStringAttribute("LAST_USED_IP"), "10.99.98.97");
}

TEST_F(ConfigDialog, IntervalsSelectTheFirstItemTheyStayUnder)
{
    // Most cases lie one second above an item, where the choice has to move on: 6 is past 5 and
    // gives 10 seconds, 31 is past 30 and gives one minute. The limit itself still belongs to its
    // item, as 300 shows.
    const struct
    {
        int seconds;
        const char* shown;
    } cases[] = { { 0, "Disable" }, { 1, "5 Seconds" }, { 6, "10 Seconds" }, { 11, "30 Seconds" }, { 31, "1 Minute" },
                  { 61, "2 Minutes" }, { 121, "5 Minutes" }, { 300, "5 Minutes" } };
    for (const auto& c : cases)
    {
        XSystemSetting::C_Singleton.dsp3rdPartyPeriodicRead = c.seconds;
        dialog.XloadDialogData();
        EXPECT_EQ(row(PokanaConfigAdvanceScreen::C_pollingRow).getText(), c.shown) << c.seconds;
    }
    // One second past the largest item nothing is selected anew. The text seen here is the
    // selection of the last loop case, 300, so this check has to follow the loop.
    XSystemSetting::C_Singleton.dsp3rdPartyPeriodicRead = 301;
    dialog.XloadDialogData();
    EXPECT_EQ(row(PokanaConfigAdvanceScreen::C_pollingRow).getText(), "5 Minutes") << "kept from before";
}

TEST_F(ConfigDialog, CancelStoresNothingAndTheNextOpeningShowsTheStoredValues)
{
    auto& s = XSystemSetting::C_Singleton;
    s.dspPeriodicRead = 10;
    dialog.XloadDialogData();
    juce::StringArray calls;
    struct Owner : XDialogButtonListener
    {
        juce::StringArray* log = nullptr;
        void XdialogButtonPressedHandler(int id, int button) override { log->add(juce::String(id) + "," + juce::String(button)); }
    } owner;
    owner.log = &calls;
    dialog.dialogID = 1;
    dialog.XaddDialogButtonListener(&owner);
    // An unsaved choice that differs from the stored 10 seconds. It must reach neither the
    // settings nor the next opening.
    row(PokanaConfigAdvanceScreen::C_resyncRow).setSelectedId(7, juce::dontSendNotification);
    dialog.buttonClicked(&dialog.advancedButton);
    dialog.buttonClicked(&dialog.cancelButton);
    EXPECT_EQ(s.dspPeriodicRead, 10);
    EXPECT_FALSE(folder.file("Settings.xml").exists());
    EXPECT_TRUE(dialog.basicShown) << "closed on the basic screen";
    dialog.XloadDialogData();
    EXPECT_EQ(row(PokanaConfigAdvanceScreen::C_resyncRow).getText(), "10 Seconds");
    // One entry in the log: dialogID 1 and button 0 for Cancel. Changing to the advanced screen
    // was not reported to the owner.
    EXPECT_EQ(calls, juce::StringArray({ "1,0" }));
}

TEST_F(ConfigDialog, HelpOpenedFromTheAdvancedScreenReturnsToIt)
{
    dialog.setSize(800, 480);
    dialog.buttonClicked(&dialog.advancedButton);
    EXPECT_EQ(dialog.screenIndex, 1);
    // The help button belongs to the advanced screen, so the click is given to that screen, and
    // the dialog has to follow it to index 2.
    PokanaConfigDialog::C_configAdvanceScreen->buttonClicked(
        &PokanaConfigDialog::C_configAdvanceScreen->helpButtons[PokanaConfigAdvanceScreen::C_resyncRow]);
    EXPECT_EQ(dialog.screenIndex, 2);
    EXPECT_TRUE(PokanaConfigDialog::C_helpScreen->isVisible());
    EXPECT_FALSE(dialog.okButton.isVisible());
    EXPECT_EQ(PokanaConfigDialog::C_helpScreen->title.getText(), "DSP Re-sync Interval:");
    EXPECT_TRUE(PokanaConfigDialog::C_helpScreen->text.getText().startsWith("The DSP Re-Sync Interval governs"));

    PokanaConfigDialog::C_helpScreen->buttonClicked(&PokanaConfigDialog::C_helpScreen->okButton);
    // Back to 1 and not to 0: the dialog has to remember which screen the help was opened from.
    EXPECT_EQ(dialog.screenIndex, 1);
    EXPECT_FALSE(PokanaConfigDialog::C_helpScreen->isVisible());
    EXPECT_TRUE(PokanaConfigDialog::C_configAdvanceScroll->isVisible());
    // The casts give the braced list one element type. Without them the loop could not deduce it
    // from the different component classes.
    for (juce::Component* c : { (juce::Component*) &dialog.basicButton, (juce::Component*) &dialog.okButton,
                                (juce::Component*) &dialog.cancelButton, (juce::Component*) &dialog.notice })
        EXPECT_TRUE(c->isVisible());
    EXPECT_FALSE(dialog.advancedButton.isVisible());
}

TEST_F(ConfigDialog, LandscapeAndPortraitLayouts)
{
    dialog.setSize(800, 480);
    // The scroll area takes 520 of the 800 pixels and the button column the other 280, where a 252
    // wide button leaves 14 on either side: 520 + 14 = 534. The content is 15 narrower than the
    // scroll area.
    EXPECT_EQ(PokanaConfigDialog::C_configScroll->getBounds(), juce::Rectangle<int>(0, 0, 520, 480));
    EXPECT_EQ(PokanaConfigDialog::C_configScreen->getBounds().getWidth(), 505);
    EXPECT_EQ(PokanaConfigDialog::C_configScreen->getHeight(), 434);
    EXPECT_EQ(dialog.advancedButton.getBounds(), juce::Rectangle<int>(534, 112, 252, 55));
    EXPECT_EQ(PokanaConfigDialog::C_configScreen->languageCaption.getBounds(), juce::Rectangle<int>(77, 30, 350, 25));
    // The list follows its caption after one row gap: 30 + 25 + 12 = 67.
    EXPECT_EQ(PokanaConfigDialog::C_configScreen->languageList.getBounds(), juce::Rectangle<int>(77, 67, 350, 40));

    dialog.setSize(480, 800);
    // In portrait the buttons move below the scroll area, 55 high with gaps of 10: 516, then 516 +
    // 65 = 581, then 646. OK and Cancel share the 350 wide column as 168 + 14 + 168, centred at
    // (480 - 350) / 2 = 65.
    EXPECT_EQ(PokanaConfigDialog::C_configScroll->getBounds(), juce::Rectangle<int>(0, 0, 480, 516));
    EXPECT_EQ(dialog.advancedButton.getBounds(), juce::Rectangle<int>(65, 516, 350, 55));
    EXPECT_EQ(dialog.okButton.getBounds(), juce::Rectangle<int>(65, 581, 168, 55));
    EXPECT_EQ(dialog.cancelButton.getBounds(), juce::Rectangle<int>(247, 581, 168, 55));
    EXPECT_EQ(dialog.notice.getBounds(), juce::Rectangle<int>(65, 646, 350, 60));
}
