// The Bluetooth screen against the simulated QVL I/O unit on loopback: the state read at each
// activation of a unit online, the switches and the settings block as the unit receives them, the
// name rule by characters, the PIN code masked, sent as typed (an emptied field clears the unit's)
// and never logged, and what a user who is not logged in may do; and the screen in a real window,
// typed into and clicked with xdotool.
#include <gtest/gtest.h>

#include "core/XLiteral.h"
#include "gui/dialog/XDeviceSetupBluetoothScreen.h"
#include "model/component/XMessageBox.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "proxy/XKaltorQVLIODeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/gui/dialog/XDeviceSetupTestSupport.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/support/XFieldTyper.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
using XSimulatedQVL = XSimulatedUnit<XKaltorQVLIODeviceProxy, XKaltorQVLIOPhysicalDevice>;
using Writes = std::vector<std::string>;
// The code the unit holds before each test. The password field is filled from it, so an Apply that
// leaves the field alone sends it back, and the log check searches for it as literal text.
const std::string kPin = "5081Q";

/** What the simulated unit holds before a test: radio on, pairing and LED off, reconnect mode,
    all profiles, PIN on. */
void XholdBluetoothState(XSimulatedQVL& qvl)
{
    // The test thread replaces data that the simulated unit also uses while it answers, so both
    // maps change under the unit's own lock.
    std::lock_guard<std::mutex> guard(qvl.simulated.lock);
    // Numbers are the unit's raw values; the combo boxes show value + 1, because id 0 means no
    // choice in a JUCE ComboBox. ConnectionMode 1 therefore appears as id 2 and SupportedProfile 2
    // as id 3. Both maps are replaced whole, so no key from an earlier state survives.
    qvl.simulated.numeric = { { "/CPU/BT/Enable", "1" },         { "/CPU/BT/Pairing", "0" },
                              { "/CPU/BT/LED", "0" },            { "/CPU/BT/ConnectionMode", "1" },
                              { "/CPU/BT/SupportedProfile", "2" }, { "/CPU/BT/PIN", "1" } };
    qvl.simulated.strings = { { "/CPU/BT/BroadcastName", "Lobby BT" }, { "/CPU/BT/PinCode", kPin } };
}

// Each test gets a new simulated unit, screen and message recorder, all built before SetUp and
// destroyed after TearDown. Tests call the screen's handlers directly; settle() is what lets reads
// and reports finish before the screen is examined.
struct XBluetoothScreenTest : ::testing::Test
{
    void SetUp() override
    {
        XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
        XholdBluetoothState(qvl);
        // The height of 10 is only a starting value. The offline test finds 310 after activation,
        // which shows that the screen sets its own height.
        screen.setSize(588, 10);
    }
    // The order matters: the screen lets go of the device first, pending work is settled next, and
    // only then do the singletons go. The fixture's unit and screen are still alive at this point.
    void TearDown() override
    {
        screen.XdeActivateScreen();
        qvl.settle();
        XPhysicalDeviceManager::XdeleteInstance();
        XProxyProcessorPool::XdeleteInstance();
    }
    // The unit must be online before the activation, since activation is when the state is read
    // and an offline unit is not asked. After settle() the controls show what the simulated unit
    // holds, not the stored record.
    void activateOnline()
    {
        qvl.unit.setOnline(true);
        screen.XactivateScreen(qvl.unit.device.get());
        qvl.settle();
    }
    juce::StringArray messages() const
    {
        juce::StringArray texts;
        for (const auto& box : boxes.boxes)
            texts.add(box.message);
        return texts;
    }
    /** The writes the unit received after the first skip ones. */
    Writes writesFrom(size_t skip)
    {
        auto all = qvl.writes();
        // The min keeps the start inside the vector: with 4 writes and a skip of 6 the result is
        // empty, where an unchecked offset would point past the end.
        return Writes(all.begin() + (std::ptrdiff_t) std::min(skip, all.size()), all.end());
    }

    // Members are destroyed in reverse order, so the log capture, declared first, spans the whole
    // life of the unit and the screen.
    XTestLogCapture log;
    XRecordingMessageBoxPresenter boxes;
    XSimulatedQVL qvl { "Lobby", "QVL-IO-BT" };
    XDeviceSetupBluetoothScreen screen;
};
} // namespace

TEST_F(XBluetoothScreenTest, AnOfflineUnitShowsItsRecordAndIsAskedNothing)
{
    // These values differ from what the simulated unit holds ("Lobby BT", LED off), so the
    // expectations below can tell the stored record from a reading.
    qvl.unit.edit([](XKaltorDeviceID& r) {
        r.bluetooth.broadcastName = "Stored";
        r.bluetooth.led = true;
        r.bluetooth.connectionMode = 0;
        r.bluetooth.supportedProfile = 1;
    });
    screen.XactivateScreen(qvl.unit.device.get());
    qvl.settle();
    EXPECT_EQ(qvl.readsOf("/CPU/BT/"), 0);
    EXPECT_EQ(screen.nameEditor.getText(), "Stored");
    EXPECT_EQ(screen.ledButton.getButtonText(), "Bluetooth LED Enabled");
    EXPECT_EQ(screen.ledButton.findColour(juce::TextButton::buttonColourId), juce::Colours::blue);
    // The edit did not touch the radio, and the simulated unit has it on; "Disabled" is the
    // record's own value and one more sign that nothing was read.
    EXPECT_EQ(screen.radioButton.getButtonText(), "Radio Disabled");
    // Id is value + 1 again: the record's mode 0 selects id 1, and its profile 1 selects id 2.
    EXPECT_EQ(screen.connectionModeBox.getSelectedId(), 1);
    EXPECT_EQ(screen.profileBox.getSelectedId(), 2);
    EXPECT_EQ(screen.getHeight(), 310);
    EXPECT_EQ(screen.pinEditor.getPasswordCharacter(), XMessageBox::C_passwordCharacter);

    // Switches and actions of an offline unit send nothing and change nothing.
    for (auto* button : { &screen.radioButton, &screen.pairingButton, &screen.ledButton, &screen.clearPairingButton,
                          &screen.disconnectButton, &screen.modifyButton })
        screen.buttonClicked(button);
    // Calling buttonClicked directly bypasses a button's enabled state, so this shows that the
    // handler itself refuses to act on an offline unit.
    EXPECT_EQ(screen.radioButton.getButtonText(), "Radio Disabled");
    EXPECT_FALSE(screen.editing);
    EXPECT_TRUE(qvl.writes().empty());
}

TEST_F(XBluetoothScreenTest, TheSwitchesSendAtOnceAndTheLEDSwitchNamesItselfShortUntilTheRefresh)
{
    activateOnline();
    // Exactly one read: the activation must not ask twice.
    EXPECT_EQ(qvl.readsOf("/CPU/BT/Enable"), 1);
    EXPECT_EQ(screen.nameEditor.getText(), "Lobby BT");
    EXPECT_EQ(screen.radioButton.getButtonText(), "Radio Enabled");
    EXPECT_EQ(screen.connectionModeBox.getSelectedId(), 2);
    EXPECT_EQ(screen.profileBox.getSelectedId(), 3);
    EXPECT_EQ(screen.pinButton.getButtonText(), "PIN Code Enabled");

    screen.buttonClicked(&screen.radioButton);
    screen.buttonClicked(&screen.pairingButton);
    screen.buttonClicked(&screen.ledButton);
    screen.buttonClicked(&screen.clearPairingButton);
    screen.buttonClicked(&screen.disconnectButton);
    // The first three send the opposite of the state read (radio 1 to 0, pairing and LED 0 to 1),
    // while the last two are plain triggers that send 1. No settle() comes first, so the writes
    // must have reached the unit by the time each click returns.
    EXPECT_EQ(qvl.writes(), (Writes { "Set /CPU/BT/Enable:0", "Set /CPU/BT/Pairing:1", "Set /CPU/BT/LED:1",
                                      "Set /CPU/BT/ClearPairing:1", "Set /CPU/BT/Disconnect:1" }));
    EXPECT_EQ(screen.radioButton.getButtonText(), "Radio Disabled");
    EXPECT_EQ(screen.radioButton.findColour(juce::TextButton::buttonColourId), juce::Colours::grey);
    EXPECT_EQ(screen.ledButton.getButtonText(), "LED Enabled");

    // The unit is read again (it kept what was set): the long text is back.
    screen.XactivateScreen(qvl.unit.device.get());
    qvl.settle();
    EXPECT_EQ(screen.ledButton.getButtonText(), "Bluetooth LED Enabled");
}

TEST_F(XBluetoothScreenTest, ApplySendsTheBlockInOrderWithoutTheModesNotChosenAndThePINAsTheFieldHoldsIt)
{
    activateOnline();
    screen.buttonClicked(&screen.modifyButton);
    ASSERT_TRUE(screen.editing);
    EXPECT_TRUE(screen.applyButton.isVisible() && screen.cancelButton.isVisible());
    EXPECT_FALSE(screen.modifyButton.isVisible());
    EXPECT_TRUE(screen.nameEditor.isEnabled() && screen.pinEditor.isEnabled() && screen.profileBox.isEnabled());
    screen.nameEditor.setText("Foyer", false);
    // Id 0 clears the choice. There is no mode value to send then, so Apply must leave out both
    // mode writes and the block shrinks from six writes to four.
    screen.connectionModeBox.setSelectedId(0, juce::dontSendNotification);
    screen.profileBox.setSelectedId(0, juce::dontSendNotification);
    screen.buttonClicked(&screen.pinButton); // PIN use off: sent with Apply only
    EXPECT_TRUE(qvl.writes().empty());
    screen.buttonClicked(&screen.applyButton);
    // The PIN code goes out although nobody typed in its field, because the field still holds the
    // unit's code. ConfigApply comes last, after the settings it applies to.
    EXPECT_EQ(qvl.writes(), (Writes { "SetStr /CPU/BT/BroadcastName:Foyer", "SetStr /CPU/BT/PinCode:" + kPin,
                                      "Set /CPU/BT/PIN:0", "Set /CPU/BT/ConfigApply:1" }));
    EXPECT_FALSE(screen.editing);
    // An Apply makes the sent name the cached one, which is the name put back when a later one is
    // refused.
    EXPECT_EQ(screen.cachedName, "Foyer");

    // With both modes chosen and a new PIN; the next Apply sends that PIN again.
    screen.buttonClicked(&screen.modifyButton);
    // Ids 1 and 2 go out as values 0 and 1.
    screen.connectionModeBox.setSelectedId(1, juce::dontSendNotification);
    screen.profileBox.setSelectedId(2, juce::dontSendNotification);
    screen.pinEditor.setText("7731", false);
    screen.buttonClicked(&screen.applyButton);
    screen.buttonClicked(&screen.modifyButton);
    screen.buttonClicked(&screen.applyButton);
    // The first Apply made 4 writes, so they are skipped; two full blocks of 6 follow. The second
    // is identical although nothing was changed in between: Apply sends the whole block, not just
    // the differences, and PIN use stays off from the earlier click.
    EXPECT_EQ(writesFrom(4), (Writes { "SetStr /CPU/BT/BroadcastName:Foyer", "Set /CPU/BT/ConnectionMode:0",
                                       "Set /CPU/BT/SupportedProfile:1", "SetStr /CPU/BT/PinCode:7731",
                                       "Set /CPU/BT/PIN:0", "Set /CPU/BT/ConfigApply:1",
                                       "SetStr /CPU/BT/BroadcastName:Foyer", "Set /CPU/BT/ConnectionMode:0",
                                       "Set /CPU/BT/SupportedProfile:1", "SetStr /CPU/BT/PinCode:7731",
                                       "Set /CPU/BT/PIN:0", "Set /CPU/BT/ConfigApply:1" }));

    // Neither PIN shows in the log, whatever the unit answered.
    {
        // An error answer is a likely moment for a command's text to be logged, so the PIN write
        // is made to meet one. The inner scope releases the lock before the Apply below needs the
        // unit to answer.
        std::lock_guard<std::mutex> guard(qvl.simulated.lock);
        qvl.simulated.errorOn = "PinCode";
    }
    screen.buttonClicked(&screen.modifyButton);
    screen.pinEditor.setText("9944", false);
    screen.buttonClicked(&screen.applyButton);
    // Waits at most 20 times 50 ms, one second, and stops as soon as a line is there.
    for (int i = 0; i < 20 && log.lines().isEmpty(); ++i)
        juce::Thread::sleep(50); // the log line reaches its file a moment later
    // Covers the code the unit started with, the one set by a successful Apply and the one whose
    // write met the error.
    for (const auto& line : log.lines())
        for (auto* secret : { kPin.c_str(), "7731", "9944" })
            EXPECT_FALSE(line.contains(secret)) << line;
}

TEST_F(XBluetoothScreenTest, ThePINCodeIsSentAsTypedAndAnEmptiedFieldClearsTheUnitsCode)
{
    activateOnline();
    // An empty code, punctuation, a space, 17 characters and a non-ASCII letter: none may be
    // refused or altered. The last literal is split in two because a hex escape takes in all the
    // hex digits after it, so "123" would otherwise become part of the escape.
    const char* codes[] = { "", "12;34", "12 34", "0123456789abcdefX", "\xc3\xa9" "123" };
    for (auto* code : codes)
    {
        const size_t before = qvl.writes().size();
        screen.buttonClicked(&screen.modifyButton);
        screen.pinEditor.setText(juce::String::fromUTF8(code), false);
        screen.buttonClicked(&screen.applyButton);
        EXPECT_TRUE(boxes.boxes.empty()) << code;
        EXPECT_FALSE(screen.editing) << code;
        const auto sent = writesFrom(before);
        // Both modes are chosen here, so a block has six writes and the PIN code is at index 3,
        // after the name and the two modes. The assertion also guards that index.
        ASSERT_EQ(sent.size(), 6u) << code;
        EXPECT_EQ(sent[3], "SetStr /CPU/BT/PinCode:" + std::string(code));
    }
}

TEST_F(XBluetoothScreenTest, NamesAreCheckedByCharactersWhateverTheirBytes)
{
    activateOnline();
    screen.buttonClicked(&screen.modifyButton);
    const juce::String twoBytes = juce::String::charToString((juce::juce_wchar) 0xe9); // "é", two bytes
    struct Case
    {
        juce::String name;
        int message; // 0: accepted
    };
    const Case cases[] = {
        { juce::String::repeatedString("a", 32), 0 },
        { juce::String::repeatedString("a", 33), 491 },
        { juce::String::repeatedString(twoBytes, 17), 0 }, // 17 characters, 34 bytes
        { juce::String::repeatedString(twoBytes, 32), 0 },
        { juce::String::repeatedString(twoBytes, 33), 491 },
        { "", 490 },
    };
    for (const auto& c : cases)
    {
        boxes.boxes.clear();
        screen.nameEditor.setText(c.name, false);
        // Return in the PIN editor is enough to run the name check, and the name set silently
        // above is what it examines.
        screen.textEditorReturnKeyPressed(screen.pinEditor); // the rule always checks the name editor
        if (c.message == 0)
        {
            EXPECT_TRUE(boxes.boxes.empty()) << c.name;
            EXPECT_EQ(screen.nameEditor.getText(), c.name);
            continue;
        }
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes.boxes[0].message, "Bluetooth " + XLiteral::XgetText(c.message));
        EXPECT_EQ(boxes.boxes[0].title, "Warning Detected.");
        // Return does not cache a name it accepts: the 32 letters passed in the first case, yet
        // the refused 33 bring back "Lobby BT" and not those 32. Only Apply moves the cached name
        // on.
        EXPECT_EQ(screen.nameEditor.getText(), "Lobby BT") << "the cached name is back";
    }
    EXPECT_EQ(XLiteral::XgetText(491), ".name cannot be more than 32 characters");

    // Apply with a name too long sends the cached one, as leaving the editor would have.
    screen.nameEditor.setText(juce::String::repeatedString("b", 40), false);
    // The text was set without a notification and no Return was pressed, so Apply has to check the
    // name by itself: 40 characters are refused and the cached name is sent.
    screen.buttonClicked(&screen.applyButton);
    ASSERT_FALSE(qvl.writes().empty());
    EXPECT_EQ(qvl.writes()[0], "SetStr /CPU/BT/BroadcastName:Lobby BT");
}

TEST_F(XBluetoothScreenTest, AStatusChangeWhileEditingReplacesTheTypedValues)
{
    activateOnline();
    screen.buttonClicked(&screen.modifyButton);
    screen.nameEditor.setText("Typed", false);
    screen.profileBox.setSelectedId(1, juce::dontSendNotification);
    // The read runs asynchronously; settle() waits for it and for the report that refills the
    // controls. Profile id 1, chosen but not applied, goes back to 3, the unit's value 2 plus 1.
    qvl.unit.proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_READ_BLUETOOTH_INFO);
    qvl.settle();
    EXPECT_EQ(screen.nameEditor.getText(), "Lobby BT");
    EXPECT_EQ(screen.profileBox.getSelectedId(), 3);
    // The refresh replaces the values but does not end the edit, so the editors must stay enabled.
    EXPECT_TRUE(screen.editing);
    EXPECT_TRUE(screen.nameEditor.isEnabled());

    // Cancel leaves editing and shows the unit's values again.
    screen.nameEditor.setText("Typed again", false);
    screen.buttonClicked(&screen.cancelButton);
    EXPECT_FALSE(screen.editing);
    EXPECT_EQ(screen.nameEditor.getText(), "Lobby BT");
    EXPECT_FALSE(screen.nameEditor.isEnabled());
    EXPECT_TRUE(screen.modifyButton.isVisible());
    EXPECT_TRUE(qvl.writes().empty());
}

TEST_F(XBluetoothScreenTest, AUserNotLoggedInGetsTheSwitchesOnlyAfterTheNextActivation)
{
    // The unit has a password and the record holds no matching local one, which counts as not
    // logged in; giving both the same text below is the login.
    qvl.unit.edit([](XKaltorDeviceID& r) { r.password = "1234"; });
    activateOnline();
    for (auto* button : { &screen.radioButton, &screen.pairingButton, &screen.ledButton, &screen.clearPairingButton,
                          &screen.disconnectButton, &screen.modifyButton })
        EXPECT_FALSE(button->isEnabled()) << button->getButtonText();
    qvl.unit.edit([](XKaltorDeviceID& r) { r.localPassword = "1234"; }); // logged in now
    qvl.unit.proxy->XsendAction(XDeviceProxy::C_actionStatusFlags);
    XsettleReports();
    // The report has arrived, but the buttons' enabled state is decided at activation, so a login
    // during an open screen shows only after the next one.
    EXPECT_FALSE(screen.radioButton.isEnabled());
    screen.XactivateScreen(qvl.unit.device.get());
    qvl.settle();
    for (auto* button : { &screen.radioButton, &screen.pairingButton, &screen.ledButton, &screen.clearPairingButton,
                          &screen.disconnectButton, &screen.modifyButton })
        EXPECT_TRUE(button->isEnabled()) << button->getButtonText();
}

// ---------------------------------------------------------------- in a window

TEST(XDeviceSetupBluetoothScreenWindow, TheInstallerGivesTheUnitA32CharacterNameAndClearsItsPIN)
{
    DZ_RUN_AS_WINDOW_TEST();
    XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
    {
        // This block ends the life of the screen, its host and the unit before the singletons are
        // deleted below. There is no fixture here, so the test does its own clean-up.
        XRecordingMessageBoxPresenter boxes;
        XSimulatedQVL qvl("Lobby", "QVL-IO-BT");
        XholdBluetoothState(qvl);
        qvl.unit.setOnline(true);
        XDeviceSetupBluetoothScreen screen;
        XSetupScreenHost host(screen);
        screen.XactivateScreen(qvl.unit.device.get());
        ASSERT_TRUE(XshowTestWindow(host, 40, 40));
        // The activation came before the window was shown, and its readings arrive through
        // messages. Waiting for the unit's name keeps the picture from being compared while the
        // fields are still unfilled.
        ASSERT_TRUE(XwaitForWindowMessages([&] { return screen.nameEditor.getText() == "Lobby BT"; }));
        juce::String message;
        EXPECT_TRUE(XmatchesReferencePictureOnceShown(
            [&] { return XwindowPicture(host).getClippedImage(screen.getBounds()); },
            "tests/gui/dialog/XDeviceSetupBluetoothScreen.png", 400, message))
            << message;

        ASSERT_TRUE(XclickAndWait(screen.modifyButton, [&] { return screen.editing && screen.applyButton.isShowing(); }));
        // 32 characters of two bytes each pass the name rule, Return and all.
        const juce::String name = juce::String::repeatedString(juce::String::charToString((juce::juce_wchar) 0xe9), 32);
        // The select-all after this click makes the first typed character replace "Lobby BT"
        // instead of adding to it, which would push the name over the limit.
        ASSERT_TRUE(XclickToFocus(screen.nameEditor));
        ASSERT_TRUE(Xxdotool({ "key", "ctrl+a" }));
        ASSERT_TRUE(XtypeEachCharacter(screen.nameEditor, name)) << "typed: " << screen.nameEditor.getText();
        ASSERT_EQ(screen.nameEditor.getText(), name);
        ASSERT_TRUE(Xxdotool({ "key", "Return" }));
        // The PIN field emptied: the unit's code is cleared.
        ASSERT_TRUE(XclickToFocus(screen.pinEditor));
        // A refused name would have been replaced by "Lobby BT" on Return or on leaving the
        // editor, so finding it unchanged here shows that 32 characters in 64 bytes passed.
        ASSERT_TRUE(XwaitForWindowMessages([&] { return screen.nameEditor.getText() == name; }));
        ASSERT_TRUE(Xxdotool({ "key", "ctrl+a", "BackSpace" }));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return screen.pinEditor.isEmpty(); }));
        // Six writes make a full block with both modes chosen; waiting for the count avoids
        // comparing a block that is still arriving.
        ASSERT_TRUE(XclickAndWait(screen.applyButton, [&] { return qvl.writes().size() >= 6; }));
        // An emptied field sends an empty code, not no code at all. PIN use is a separate setting
        // and stays at 1.
        EXPECT_EQ(qvl.writes(), (Writes { "SetStr /CPU/BT/BroadcastName:" + name.toStdString(),
                                          "Set /CPU/BT/ConnectionMode:1", "Set /CPU/BT/SupportedProfile:2",
                                          "SetStr /CPU/BT/PinCode:", "Set /CPU/BT/PIN:1",
                                          "Set /CPU/BT/ConfigApply:1" }));
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_TRUE(screen.modifyButton.isShowing());
        // The screen releases the device while both still exist; at the end of the block the host
        // goes first, then the screen, then the unit.
        screen.XdeActivateScreen();
    }
    XPhysicalDeviceManager::XdeleteInstance();
    XProxyProcessorPool::XdeleteInstance();
}
