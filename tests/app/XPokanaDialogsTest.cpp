// The menu bar's buttons carried out by the running main component and the answers of the dialogs
// it shows: configuration behind the design's password, About, the screen selection, and exit,
// which waits for the main loop to be idle before it quits.
#include "tests/app/XPokanaPanelTestSupport.h"

#include "app/PokanaAboutDialog.h"
#include "app/PokanaConfigDialog.h"
#include "app/PokanaScreenSelectionDialog.h"
#include "app/XControlExitDialog.h"
#include "core/XLabelText.h"
#include "core/XUtility.h"

namespace pokana_test
{
namespace
{
class XPokanaDialogsTest : public XPokanaPanelTest
{
protected:
    /** The dialog over the panel with its ID, or null. */
    template <typename Dialog>
    bool over(Dialog* dialog, int id) const
    {
        return dialog != nullptr && dialog->getParentComponent() == panel.get() && panel->activeDialog == dialog
               && dialog->dialogID == id && dialog->getBounds() == panel->getLocalBounds();
    }
    bool buttonsEnabled() const { return panel->menuBar->configButton.isEnabled() && panel->menuBar->doneButton.isEnabled(); }
    void answerPassword(const juce::String& text)
    {
        PokanaPasswordDialog::C_passwordScreen->passwordEditor.setText(text);
        PokanaPasswordDialog::XgetInstance()->XdialogScreenActionHandler(XSCREEN_ACTION_CONFIRM);
    }
};

/** The application, while it lives, as the panel asks it to quit: the requests it heard and whether
    the panel's network had started by the first. The panel's quit step leaves no trace of its own
    (its state passes on at once), so this is the effect a test waits for. */
class XQuitRequests : public juce::JUCEApplicationBase
{
public:
    explicit XQuitRequests(std::function<bool()> networkStarted) : networkStarted(std::move(networkStarted)) {}

    int heard = 0;
    bool startedFirst = false;

private:
    const juce::String getApplicationName() override { return "quit requests"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise(const juce::String&) override {}
    void shutdown() override {}
    void anotherInstanceStarted(const juce::String&) override {}
    void systemRequestedQuit() override
    {
        if (heard++ == 0)
            startedFirst = networkStarted();
    }
    void suspended() override {}
    void resumed() override {}
    void unhandledException(const std::exception*, const juce::String&, int) override {}

    std::function<bool()> networkStarted;
};
} // namespace

TEST_F(XPokanaDialogsTest, ConfigurationOpensAtOnceWithoutAPasswordAndOtherwiseOnlyWithTheRightOne)
{
    startPanel();
    writePanel({ { 0, "A" } });
    ASSERT_TRUE(panel->XloadControlPanelFromConfig());
    auto* config = PokanaConfigDialog::XgetInstance();

    panel->XmenuButtonActionHandler(XMENU_BUTTON_CONFIGURATION);
    ASSERT_TRUE(over(config, 1));
    EXPECT_EQ(panel->pageDisplays[0]->getParentComponent(), nullptr);
    EXPECT_FALSE(buttonsEnabled());
    // A second dialog is not opened over it.
    panel->XmenuButtonActionHandler(XMENU_BUTTON_ABOUT);
    EXPECT_EQ(panel->activeDialog, config);
    config->buttonClicked(&config->cancelButton);
    EXPECT_EQ(panel->activeDialog, nullptr);
    EXPECT_EQ(shownPage(), "A");
    EXPECT_TRUE(buttonsEnabled());

    designSettings = [](XKaltorControlDevice& device) { device.password = "cfg"; };
    writePanel({ { 0, "A" } });
    ASSERT_TRUE(panel->XloadControlPanelFromConfig());
    const struct
    {
        const char* typed;
        bool opens;
    } answers[] = { { "cfx", false }, { "", false }, { "cfg", true } };
    for (const auto& a : answers)
    {
        SCOPED_TRACE(a.typed);
        panel->XmenuButtonActionHandler(XMENU_BUTTON_CONFIGURATION);
        ASSERT_TRUE(over(PokanaPasswordDialog::C_Singleton, 7));
        EXPECT_EQ(PokanaPasswordDialog::C_passwordScreen->message.getText(), XLabelText::XgetText(952));
        answerPassword(a.typed);
        EXPECT_EQ(over(config, 1), a.opens);
        EXPECT_EQ(panel->pageDisplays[0]->getParentComponent() == panel.get(), !a.opens);
        EXPECT_TRUE(PokanaPasswordDialog::C_passwordScreen->XgetEntry().isEmpty());
    }
    config->buttonClicked(&config->okButton);
    EXPECT_EQ(shownPage(), "A");
    EXPECT_EQ(logCount("cfg"), 0);
}

TEST_F(XPokanaDialogsTest, AboutAndScreenSelectionGiveThePageBackOrChangeIt)
{
    startPanel();
    writePanel({ { 0, "A" }, { 1, "B" } });
    ASSERT_TRUE(panel->XloadControlPanelFromConfig());

    panel->XdisplaySwipeRequest(XSWIPE_UP);
    panel->XmenuButtonActionHandler(XMENU_BUTTON_ABOUT);
    auto* about = PokanaAboutDialog::C_Singleton;
    ASSERT_TRUE(over(about, 4));
    EXPECT_EQ(panel->menuBar->getParentComponent(), nullptr) << "the bar goes with the dialog";
    PokanaAboutDialog::C_aboutScreen->buttonClicked(&PokanaAboutDialog::C_aboutScreen->okButton);
    EXPECT_EQ(shownPage(), "A");

    panel->XmenuButtonActionHandler(XMENU_BUTTON_SCREENS);
    auto* selection = PokanaScreenSelectionDialog::C_Singleton;
    ASSERT_TRUE(over(selection, 3));
    panel->XdialogButtonPressedHandler(3, 1); // the page already shown: nothing changes
    EXPECT_EQ(shownPage(), "A");
    panel->XmenuButtonActionHandler(XMENU_BUTTON_SCREENS);
    panel->XdialogButtonPressedHandler(3, 2);
    EXPECT_EQ(shownPage(), "B");

    panel->XmenuButtonActionHandler((DormekControlMenuButtonID) 7);
    EXPECT_EQ(logCount("XPokana->XmenuButtonActionHandler: Invalid Button ID"), 1);
    EXPECT_EQ(shownPage(), "B");
}

// A locked panel keeps its page hidden after a cancelled access password: choosing that same page
// from the screen selection is the operator's way back to the access password, not a dead end.
TEST_F(XPokanaDialogsTest, ChoosingTheHiddenPageOfALockedPanelAsksForTheAccessPassword)
{
    startPanel();
    writePanel({ { 0, "A" }, { 1, "B" } }, DORMEK_XML_CONTROL_DEVICE, "1357");
    ASSERT_TRUE(panel->XloadControlPanelFromConfig());
    auto* password = PokanaPasswordDialog::XgetInstance();
    ASSERT_TRUE(over(password, 8));
    password->XdialogScreenActionHandler(XSCREEN_ACTION_CANCEL);
    EXPECT_EQ(panel->activeDialog, nullptr);
    EXPECT_FALSE(panel->panelAccessGranted);

    panel->XmenuButtonActionHandler(XMENU_BUTTON_SCREENS);
    ASSERT_TRUE(over(PokanaScreenSelectionDialog::C_Singleton, 3));
    panel->XdialogButtonPressedHandler(3, panel->currentPage + 1);
    ASSERT_TRUE(over(password, 8));
    answerPassword("1357");
    EXPECT_TRUE(panel->panelAccessGranted);
    EXPECT_EQ(shownPage(), "A");
}

TEST_F(XPokanaDialogsTest, ExitAsksFirstAndQuitsOnlyFromAnIdleMainLoop)
{
    startPanel();
    writePanel({ { 0, "A" } });
    ASSERT_TRUE(panel->XloadControlPanelFromConfig());
    auto* exitDialog = XControlExitDialog::XgetInstance();

    panel->XmenuButtonActionHandler(XMENU_BUTTON_EXIT);
    ASSERT_TRUE(over(exitDialog, 10));
    exitDialog->buttonClicked(&exitDialog->buttons.cancelButton);
    EXPECT_EQ(shownPage(), "A");
    EXPECT_FALSE(panel->messageLabel.isVisible() && panel->messageLabel.getParentComponent() == panel.get());

    // In the periodic state "Ok" shows the shutdown message and quits at once.
    panel->XmenuButtonActionHandler(XMENU_BUTTON_EXIT);
    exitDialog->buttonClicked(&exitDialog->buttons.okButton);
    EXPECT_EQ(panel->messageLabel.getParentComponent(), panel.get());
    EXPECT_EQ(panel->messageLabel.getText(), XLiteral::XgetText(21));
    EXPECT_EQ(panel->XgetNextTimerState(), XPokana::C_stateQuit);
    EXPECT_EQ(exitDialog->getParentComponent(), panel.get()) << "the question stays under the message";
    panel.reset();

    // Confirmed while the panel still starts up: remembered, carried out once start-up is over,
    // when the panel asks the application to quit, once.
    panel = std::make_unique<XPokana>();
    XQuitRequests application([this] { return panel->networkStarted; });
    panel->XstartMainLoop(XPokana::C_stateStartUp, 0);
    panel->XmenuButtonActionHandler(XMENU_BUTTON_EXIT);
    exitDialog->buttonClicked(&exitDialog->buttons.okButton);
    EXPECT_EQ(panel->XgetNextTimerState(), XPokana::C_stateStartUp);
    EXPECT_TRUE(panel->exitRequested);
    juce::Array<int> states;
    ASSERT_TRUE(pumpUntil([&] {
        states.addIfNotAlreadyThere(panel->XgetNextTimerState());
        return application.heard > 0;
    }, 60000)) << "states seen: " << [&] { juce::String seen; for (int state : states) seen << state << " "; return seen; }()
               << ", dialog shown: " << (panel->activeDialog != nullptr ? panel->activeDialog->getName() : juce::String("none"));
    EXPECT_TRUE(application.startedFirst) << "the network start (state 2) ran first";
    EXPECT_FALSE(panel->exitRequested);
    EXPECT_EQ(application.heard, 1);
    // The panel goes before the application it asks.
    panel.reset();
}

TEST_F(XPokanaDialogsTest, AFirstStartShowsAboutAndItsAnswerGoesOnWithTheStart)
{
    // The settings of the fresh HOME as they are, the licence not yet taken.
    KaltorControlApplication::XreleaseLookAndFeels();
    XSystemSetting::XsingletonInitialization();
    KaltorControlApplication::XprepareStartUp();
    ASSERT_NE(XSystemSetting::C_Singleton.eulaVersion, 1);

    panel = std::make_unique<XPokana>();
    panel->XstartMainLoop(XPokana::C_stateStartUp, 0);
    ASSERT_TRUE(pumpUntil([this] { return over(PokanaAboutDialog::C_Singleton, 11); }));
    EXPECT_EQ(panel->XgetNextTimerState(), XPokana::C_stateNone) << "the start waits for the answer";
    EXPECT_FALSE(panel->networkStarted);
    EXPECT_TRUE(appFolder().getChildFile(XSystemSetting::C_settingsFileName).loadFileAsString().contains("EULA_VERSIOIN=\"1\""));

    PokanaAboutDialog::C_aboutScreen->buttonClicked(&PokanaAboutDialog::C_aboutScreen->okButton);
    EXPECT_EQ(panel->activeDialog, nullptr);
    ASSERT_TRUE(pumpUntil([this] { return panel->XgetNextTimerState() == XPokana::C_statePeriodic; }));
    EXPECT_TRUE(panel->networkStarted);
    EXPECT_EQ(PokanaAboutDialog::C_Singleton->getParentComponent(), nullptr) << "shown once";
}

TEST_F(XPokanaDialogsTest, TheChosenNetworkAddressBecomesTheOwnIdentityWithItsMacAddress)
{
    juce::StringArray addresses, macs;
    XUtility::XgetSystemFilteredIPAddressList(addresses);
    XUtility::XgetSystemFilteredMacAddressList(macs);
    if (addresses.isEmpty())
        GTEST_SKIP() << "no network address in this namespace";
    panel = std::make_unique<XPokana>();

    // The last address chosen: its own MAC address (the first one when the list is shorter).
    XSystemSetting::C_Singleton.lastUsedMAC = "no-such-mac";
    panel->XdialogButtonPressedHandler(5, addresses.size());
    EXPECT_EQ(XSystemSetting::C_Singleton.lastUsedIP, addresses[addresses.size() - 1]);
    const juce::String expected = macs.isEmpty() ? juce::String("00-00-00-00-00-66")
                                                 : macs[addresses.size() - 1 < macs.size() ? addresses.size() - 1 : 0];
    EXPECT_EQ(XSystemSetting::C_Singleton.lastUsedMAC, expected);
    EXPECT_EQ(panel->XgetNextTimerState(), XPokana::C_stateNetworkStart);
}
} // namespace pokana_test
