// The amplifier screen against the simulated QVL I/O unit of model "MORVA-AMP" on loopback: what
// the status rows read, the state read at activation, Apply with the names that changed and all
// four loudspeaker configurations, the test tone's box while a channel plays, the channel name
// rule, the poll stopped with the screen; and the whole device setup dialog in a real window,
// opened for the unit and clicked through with xdotool.
#include <gtest/gtest.h>

#include "core/XLiteral.h"
#include "gui/dialog/XDeviceSetupDialog.h"
#include "gui/dialog/XDeviceSetupGeneralScreen.h"
#include "gui/dialog/XDeviceSetupMorvaAmpScreen.h"
#include "gui/network/XNVDeviceGUIComponent.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "proxy/XKaltorQVLIODeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/gui/dialog/XDeviceSetupTestSupport.h"
#include "tests/model/component/XComponentTestSupport.h"

namespace
{
using XSimulatedAmp = XSimulatedUnit<XKaltorQVLIODeviceProxy, XKaltorQVLIOPhysicalDevice>;
using Writes = std::vector<std::string>;
const std::string kAmp = "/CPU/MORVA-AMP/";

/** What the simulated amplifier holds before a test: PoE+, microphone port on, channel 1 two
    loudspeakers, 2 one, 3 none, 4 a fault; configurations 2, 3, 0 and one outside the list. */
void XholdAmpState(XSimulatedAmp& amp)
{
    std::lock_guard<std::mutex> guard(amp.simulated.lock);
    amp.simulated.numeric = { { kAmp + "InStatus", "1" },   { kAmp + "Out1Status", "2" }, { kAmp + "Out2Status", "3" },
                              { kAmp + "Out3Status", "0" }, { kAmp + "Out4Status", "1" }, { kAmp + "Out1Config", "2" },
                              { kAmp + "Out2Config", "3" }, { kAmp + "Out3Config", "0" }, { kAmp + "Out4Config", "7" },
                              { kAmp + "TestTone", "2" },   { kAmp + "TestVol", "20" },   { kAmp + "StartTest", "0" },
                              { kAmp + "InPower", "1" },    { kAmp + "Standby", "0" },    { kAmp + "MasterMute", "0" } };
    amp.simulated.strings = { { kAmp + "Ch1Name", "Stage L" }, { kAmp + "Ch2Name", "Stage R" },
                              { kAmp + "Ch3Name", "Bar" },     { kAmp + "Ch4Name", "Patio" } };
}

struct XMorvaAmpScreenTest : ::testing::Test
{
    void SetUp() override
    {
        XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
        XholdAmpState(amp);
        screen.setSize(588, 10);
    }
    void TearDown() override
    {
        screen.XdeActivateScreen();
        amp.settle();
        XPhysicalDeviceManager::XdeleteInstance();
        XProxyProcessorPool::XdeleteInstance();
    }
    void activateOnline()
    {
        amp.unit.setOnline(true);
        screen.XactivateScreen(amp.unit.device.get());
        amp.settle();
    }
    Writes writesFrom(size_t skip)
    {
        auto all = amp.writes();
        return Writes(all.begin() + (std::ptrdiff_t) std::min(skip, all.size()), all.end());
    }

    XRecordingMessageBoxPresenter boxes;
    XSimulatedAmp amp { "Hall Amp", "MORVA-AMP" };
    XDeviceSetupMorvaAmpScreen screen;
};
} // namespace

TEST(XDeviceSetupMorvaAmpScreenRows, StatusRowsReadAsTheInstallerExpects)
{
    using S = XDeviceSetupMorvaAmpScreen;
    // Offline (or not a QVL unit): "Off" for status and power, nothing for the input power.
    EXPECT_EQ(S::XampStatusText(false, 1u << 14), "Off");
    EXPECT_EQ(S::XampStatusColour(false, 0), juce::Colours::lightgrey);
    EXPECT_EQ(S::XampPowerText(false, true), "Off");
    EXPECT_EQ(S::XinputPowerText(false, 1), "");
    struct Case
    {
        uint32_t flags;
        const char* text;
        juce::Colour colour;
    };
    const Case cases[] = {
        { 0, "Active", juce::Colours::green },
        { 1u << 19, "Over Temperature Warning", juce::Colours::yellow },
        { (1u << 19) | (1u << 20), "Amp Shutdown", juce::Colours::red },
        { (1u << 16) | (1u << 15) | (1u << 20), "Over Current Fault", juce::Colours::red },
        { (1u << 14) | (1u << 18), "Output DC Voltage Fault", juce::Colours::red },
        { (1u << 17) | (1u << 18), "Under Voltage Fault", juce::Colours::red },
        { 1u << 18, "Over Temperature Shutdown", juce::Colours::red },
        { 1u << 13, "Active", juce::Colours::green },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(S::XampStatusText(true, c.flags), c.text) << c.flags;
        EXPECT_EQ(S::XampStatusColour(true, c.flags), c.colour) << c.flags;
    }
    EXPECT_EQ(S::XampPowerText(true, false), "On");
    EXPECT_EQ(S::XampPowerText(true, true), "Standby");
    const juce::StringArray power { "PoE", "PoE+", "PoE++", "" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(S::XinputPowerText(true, i), power[i]);
}

TEST_F(XMorvaAmpScreenTest, AnOfflineUnitIsAskedNothingAndItsClicksDoNothing)
{
    amp.unit.edit([](XKaltorDeviceID& r) {
        r.amplifier.channelName[0] = "Stored";
        r.amplifier.outputConfig[0] = 3;
    });
    screen.XactivateScreen(amp.unit.device.get());
    amp.settle();
    EXPECT_EQ(amp.readsOf(kAmp), 0);
    EXPECT_EQ(screen.nameEditor[0].getText(), "Stored");
    EXPECT_EQ(screen.configBox[0].getSelectedId(), 4);
    EXPECT_EQ(screen.getHeight(), 530);
    EXPECT_TRUE(screen.isTimerRunning());
    for (auto* button : { &screen.modifyButton, &screen.autoDetectButton, &screen.powerButton, &screen.masterMuteButton })
    {
        EXPECT_FALSE(button->isEnabled()) << button->getButtonText();
        screen.buttonClicked(button);
    }
    EXPECT_FALSE(screen.editing);
    EXPECT_TRUE(amp.writes().empty());
    screen.XdeActivateScreen();
    EXPECT_FALSE(screen.isTimerRunning());
}

TEST_F(XMorvaAmpScreenTest, ApplySendsTheChangedNamesAndAllFourConfigurations)
{
    activateOnline();
    EXPECT_GT(amp.readsOf(kAmp + "Out1Status"), 0);
    EXPECT_EQ(screen.nameEditor[1].getText(), "Stage R");
    EXPECT_EQ(screen.outputStatus[0], 2);
    EXPECT_EQ(screen.inputPower, 1);
    // 2 two loudspeakers (ID 3), 3 one (ID 4), 0 none (ID 1), 7 no item.
    EXPECT_EQ(screen.configBox[0].getText(), "2 Speakers");
    EXPECT_EQ(screen.configBox[1].getText(), "1 Speaker");
    EXPECT_EQ(screen.configBox[2].getText(), "No Speaker");
    EXPECT_EQ(screen.configBox[3].getSelectedId(), 0);
    EXPECT_EQ(screen.testToneBox.getText(), "1KHz");
    EXPECT_EQ((int) screen.volumeSlider.getValue(), 20);

    screen.buttonClicked(&screen.modifyButton);
    ASSERT_TRUE(screen.editing);
    EXPECT_TRUE(screen.applyButton.isVisible() && screen.cancelButton.isVisible());
    EXPECT_FALSE(screen.modifyButton.isVisible());
    EXPECT_FALSE(screen.autoDetectButton.isEnabled());
    screen.nameEditor[2].setText("Lounge", false);
    screen.configBox[0].setSelectedId(4, juce::dontSendNotification); // "1 Speaker"
    screen.configBox[1].setSelectedId(3, juce::dontSendNotification); // "2 Speakers"
    screen.buttonClicked(&screen.applyButton);
    const Writes sent = amp.writes();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "SetStr " + kAmp + "Ch3Name:Lounge");
    EXPECT_EQ(sent[1], "Set " + kAmp + "Out1Config:3;" + kAmp + "Out2Config:2;" + kAmp + "Out3Config:0;" + kAmp
                           + "Out4Config:-1;" + kAmp + "ConfigApply:1");
    EXPECT_FALSE(screen.editing);
    EXPECT_EQ(screen.nameEditor[2].getText(), "Lounge");
}

TEST_F(XMorvaAmpScreenTest, APlayingTestToneLocksItsBoxAndTheSwitchesSendAtOnce)
{
    activateOnline();
    EXPECT_TRUE(screen.testToneBox.isEnabled());
    screen.buttonClicked(&screen.testButton[1]);
    EXPECT_EQ(screen.testButton[1].getButtonText(), "Testing");
    EXPECT_FALSE(screen.testToneBox.isEnabled());
    for (auto& button : screen.testButton)
        EXPECT_TRUE(button.isEnabled());
    screen.buttonClicked(&screen.muteButton[3]);
    screen.buttonClicked(&screen.masterMuteButton);
    screen.buttonClicked(&screen.powerButton);
    EXPECT_EQ(amp.writes(), (Writes { "Set " + kAmp + "Ch2Test:1", "Set " + kAmp + "Ch4Mute:1",
                                      "Set " + kAmp + "MasterMute:1", "Set " + kAmp + "Standby:1" }));
    EXPECT_EQ(screen.muteButton[3].getButtonText(), "Unmute");
    EXPECT_EQ(screen.masterMuteButton.getButtonText(), "Master Unmute");
    EXPECT_EQ(screen.powerButton.getButtonText(), "Power On");

    // Auto-detection runs: the configuration, tests and Modify stay locked until it is read back
    // finished.
    screen.buttonClicked(&screen.autoDetectButton);
    EXPECT_EQ(writesFrom(4), (Writes { "Set " + kAmp + "StartTest:1" }));
    EXPECT_EQ(screen.autoDetectButton.getButtonText(), "Test In Progress");
    EXPECT_FALSE(screen.modifyButton.isVisible());
    EXPECT_FALSE(screen.testButton[0].isEnabled());
}

TEST_F(XMorvaAmpScreenTest, ChannelNamesOverThirtyTwoCharactersAreRefusedWithTheChannelsNumber)
{
    activateOnline();
    screen.buttonClicked(&screen.modifyButton);
    screen.nameEditor[2].setText(juce::String::repeatedString("a", 32), false);
    screen.textEditorReturnKeyPressed(screen.nameEditor[2]);
    EXPECT_TRUE(boxes.boxes.empty());
    screen.nameEditor[2].setText(juce::String::repeatedString("a", 33), false);
    screen.textEditorFocusLost(screen.nameEditor[2]);
    screen.nameEditor[0].setText("", false);
    screen.textEditorEscapeKeyPressed(screen.nameEditor[0]);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].message, "Channel 3 " + XLiteral::XgetText(491));
    EXPECT_EQ(boxes.boxes[0].title, "Warning Detected.");
    EXPECT_EQ(boxes.boxes[1].message, "Channel 1 " + XLiteral::XgetText(490));
    EXPECT_EQ(screen.nameEditor[2].getText(), "Bar");
    EXPECT_EQ(screen.nameEditor[0].getText(), "Stage L");
    // Characters are counted, not their bytes: 32 characters of two bytes each pass, 33 do not.
    const juce::String twoBytes = juce::String::charToString((juce::juce_wchar) 0xe9);
    screen.nameEditor[1].setText(juce::String::repeatedString(twoBytes, 32), false);
    screen.textEditorReturnKeyPressed(screen.nameEditor[1]);
    EXPECT_EQ(boxes.boxes.size(), 2u);
    screen.nameEditor[1].setText(juce::String::repeatedString(twoBytes, 33), false);
    screen.textEditorReturnKeyPressed(screen.nameEditor[1]);
    EXPECT_EQ(boxes.boxes.size(), 3u);
    EXPECT_TRUE(amp.writes().empty());
}

TEST_F(XMorvaAmpScreenTest, ADeviceDestroyedWhileBoundStopsThePoll)
{
    XSimulatedAmp other("Other", "MORVA-AMP");
    XDeviceSetupMorvaAmpScreen bound;
    other.unit.setOnline(true);
    bound.XactivateScreen(other.unit.device.get());
    other.settle();
    ASSERT_TRUE(bound.isTimerRunning());
    other.unit.device.reset();
    EXPECT_FALSE(bound.isTimerRunning());
    EXPECT_EQ(bound.XgetBoundDevice(), nullptr);
    XsettleReports();
    bound.timerCallback(); // a tick already queued reads nothing
}

// ---------------------------------------------------------------- in a window

TEST(XDeviceSetupMorvaAmpScreenWindow, TheInstallerOpensTheAmplifierTabRenamesAChannelAndIsDone)
{
    DZ_RUN_AS_WINDOW_TEST();
    XGUIConstant::XinitializeConstant();
    XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
    {
        XRecordingMessageBoxPresenter boxes;
        XSimulatedAmp amp("Hall Amp", "MORVA-AMP");
        XholdAmpState(amp);
        amp.unit.setOnline(true);
        // Opened as the installer opens it: the set-up item of the unit's tile.
        XNVTileTestHost host;
        auto* tile = host.add(*amp.unit.device);
        ASSERT_NE(tile, nullptr);
        ASSERT_TRUE(XshowTestWindow(host, 40, 40));
        ASSERT_TRUE(XchooseTileMenuItem(*tile, XNVDeviceGUIComponent::C_setupItem));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return XDeviceSetupDialog::C_Singleton != nullptr
                                                        && XDeviceSetupDialog::C_Singleton->isShowing(); }));
        auto* dialog = XDeviceSetupDialog::C_Singleton;
        EXPECT_EQ(dialog->XgetBoundDevice(), amp.unit.device.get());
        EXPECT_EQ(dialog->getCurrentTabIndex(), 0);
        EXPECT_EQ(dialog->getTabNames()[3], "Amp Config");
        auto* screen = XDeviceSetupDialog::C_morvaAmpScreen;

        ASSERT_TRUE(XclickAndWait(*dialog->getTabbedButtonBar().getTabButton(3),
                                 [&] { return dialog->getCurrentTabIndex() == 3; }));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return screen->isShowing() && screen->nameEditor[0].getText() == "Stage L"; }));
        EXPECT_EQ(dialog->XgetActiveScreenIndex(), 3);
        EXPECT_EQ(XDeviceSetupDialog::C_generalScreen->XgetBoundDevice(), nullptr);
        juce::String message;
        auto* window = dialog->findParentComponentOfClass<juce::DialogWindow>();
        ASSERT_NE(window, nullptr);
        const auto shown = XDeviceSetupDialog::C_morvaAmpScroll->getScreenBounds() - window->getScreenPosition();
        EXPECT_TRUE(XmatchesReferencePictureOnceShown([&] { return XwindowPicture(*window).getClippedImage(shown); },
                                                      "tests/gui/dialog/XDeviceSetupMorvaAmpScreen.png", 400, message))
            << message;

        // The poll brings what the unit now holds.
        {
            std::lock_guard<std::mutex> guard(amp.simulated.lock);
            amp.simulated.numeric[kAmp + "Out3Status"] = "3";
        }
        EXPECT_TRUE(XwaitForWindowMessages([&] { return screen->outputStatus[2] == 3; }, 5000));

        ASSERT_TRUE(XclickAndWait(screen->modifyButton, [&] { return screen->editing && screen->applyButton.isShowing(); }));
        ASSERT_TRUE(XclickToFocus(screen->nameEditor[1]));
        ASSERT_TRUE(Xxdotool({ "key", "ctrl+a", "type", "Choir" }));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return screen->nameEditor[1].getText() == "Choir"; }));
        ASSERT_TRUE(XclickAndWait(screen->applyButton, [&] { return amp.writes().size() >= 2; }));
        EXPECT_EQ(amp.writes()[0], "SetStr " + kAmp + "Ch2Name:Choir");
        EXPECT_TRUE(boxes.boxes.empty());

        ASSERT_TRUE(XclickAndWait(dialog->doneButton, [&] { return !dialog->isShowing(); }));
        EXPECT_EQ(dialog->XgetActiveScreenIndex(), -1);
        EXPECT_EQ(screen->XgetBoundDevice(), nullptr);
        EXPECT_FALSE(screen->isTimerRunning());
        XcloseSetupDialog<XDeviceSetupDialog>();
    }
    XPhysicalDeviceManager::XdeleteInstance();
    XProxyProcessorPool::XdeleteInstance();
}
