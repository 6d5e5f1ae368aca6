// The USB screen against the simulated QVL I/O unit on loopback: the state read at each activation
// of a unit online, the port switch, Apply with its read-back, the name rule, an offline unit that
// is sent nothing, and what a user who is not logged in may do; and the screen in a real window,
// typed into and clicked with xdotool.
#include <gtest/gtest.h>

#include "core/XLiteral.h"
#include "gui/dialog/XDeviceSetupUSBScreen.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "proxy/XKaltorQVLIODeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/gui/dialog/XDeviceSetupTestSupport.h"
#include "tests/model/component/XComponentTestSupport.h"

namespace
{
using XSimulatedQVL = XSimulatedUnit<XKaltorQVLIODeviceProxy, XKaltorQVLIOPhysicalDevice>;
using Writes = std::vector<std::string>;

/** The unit's USB port is off, named "Desk", as a line input and output. */
void XholdUSBState(XSimulatedQVL& qvl)
{
    // The tables are replaced whole under the lock, because the simulated unit answers reads from
    // them.
    std::lock_guard<std::mutex> guard(qvl.simulated.lock);
    // ID 2 appears in the type box as item 3. Items are numbered one higher than the unit's types
    // because JUCE keeps item ID 0 for "nothing selected".
    qvl.simulated.numeric = { { "/CPU/USB/Enable", "0" }, { "/CPU/USB/ID", "2" } };
    qvl.simulated.strings = { { "/CPU/USB/Name", "Desk" } };
}

struct XUSBScreenTest : ::testing::Test
{
    void SetUp() override
    {
        XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
        XholdUSBState(qvl);
        screen.setSize(588, 10);
    }
    void TearDown() override
    {
        // Unbinding comes first, then the queued reads are drained, and the singletons go last.
        screen.XdeActivateScreen();
        qvl.settle();
        XPhysicalDeviceManager::XdeleteInstance();
        XProxyProcessorPool::XdeleteInstance();
    }
    void activateOnline()
    {
        // The unit must be online before the activation, since that is when its state is read.
        // settle() then brings the answers to the screen, so a test can check the widgets right
        // after this call.
        qvl.unit.setOnline(true);
        screen.XactivateScreen(qvl.unit.device.get());
        qvl.settle();
    }

    XRecordingMessageBoxPresenter boxes;
    XSimulatedQVL qvl { "Desk unit", "QVL-IO-USB" };
    XDeviceSetupUSBScreen screen;
};
} // namespace

TEST_F(XUSBScreenTest, ApplyWithoutATypeSendsTheNameAndTheApplyAndReadsTheUnitBack)
{
    activateOnline();
    EXPECT_EQ(qvl.readsOf("/CPU/USB/Name"), 1);
    EXPECT_EQ(screen.nameEditor.getText(), "Desk");
    EXPECT_EQ(screen.connectionTypeBox.getSelectedId(), 3);
    EXPECT_EQ(screen.portButton.getButtonText(), "USB port Disabled");
    EXPECT_EQ(screen.getHeight(), 185);
    EXPECT_FALSE(screen.nameEditor.isEnabled());

    screen.buttonClicked(&screen.modifyButton);
    EXPECT_TRUE(screen.nameEditor.isEnabled() && screen.connectionTypeBox.isEnabled());
    EXPECT_TRUE(screen.applyButton.isVisible() && !screen.modifyButton.isVisible());
    screen.nameEditor.setText("Podium", false);
    // Item ID 0 clears the selection, so Apply has no type to send and the "/CPU/USB/ID" set is
    // missing from the writes below.
    screen.connectionTypeBox.setSelectedId(0, juce::dontSendNotification);
    screen.buttonClicked(&screen.applyButton);
    // The writes are compared before settle(): the sets have already arrived when buttonClicked()
    // returns, while the read-back is still to be waited for.
    EXPECT_EQ(qvl.writes(), (Writes { "SetStr /CPU/USB/Name:Podium", "Set /CPU/USB/ConfigApply:1" }));
    EXPECT_EQ(screen.cachedName, "Desk") << "the cached name follows the unit, not the typing";
    qvl.settle();
    // The first read came from the activation, the second from Apply.
    EXPECT_EQ(qvl.readsOf("/CPU/USB/Name"), 2);
    EXPECT_FALSE(screen.editing);

    // With a type chosen it goes between the two.
    screen.buttonClicked(&screen.modifyButton);
    // Item 2 stands for type 1, which is the value expected in the "/CPU/USB/ID" set.
    screen.connectionTypeBox.setSelectedId(2, juce::dontSendNotification);
    screen.buttonClicked(&screen.applyButton);
    const auto writes = qvl.writes();
    // writes() returns everything since the start: two from the first Apply and three from this
    // one. The size is asserted first because the next line steps over the first two.
    ASSERT_EQ(writes.size(), 5u);
    // The name sent is "Desk" although "Podium" was typed earlier, because the unit still answered
    // "Desk" to the read-back.
    EXPECT_EQ(Writes(writes.begin() + 2, writes.end()),
              (Writes { "SetStr /CPU/USB/Name:Desk", "Set /CPU/USB/ID:1", "Set /CPU/USB/ConfigApply:1" }));
}

TEST_F(XUSBScreenTest, ThePortSwitchSendsAtOnceAndItsColourFollowsTheState)
{
    activateOnline();
    EXPECT_EQ(screen.portButton.findColour(juce::TextButton::buttonColourId), juce::Colours::grey);
    // The switch sends the opposite of the state it holds: the unit reported 0, so 1 goes out.
    // Text and colour change at once, with no settle() in between.
    screen.buttonClicked(&screen.portButton);
    EXPECT_EQ(qvl.writes(), Writes { "Set /CPU/USB/Enable:1" });
    EXPECT_EQ(screen.portButton.getButtonText(), "USB port Enabled");
    EXPECT_EQ(screen.portButton.findColour(juce::TextButton::buttonColourId), juce::Colours::green);
}

TEST_F(XUSBScreenTest, AnOfflineUnitIsSentNothingAndTheTypedNameStays)
{
    activateOnline();
    screen.buttonClicked(&screen.modifyButton);
    // The unit goes offline while editing is open, so Apply still closes the editing but sends
    // nothing. With no read-back either, the typed name is not replaced.
    qvl.unit.setOnline(false);
    screen.nameEditor.setText("Typed offline", false);
    screen.buttonClicked(&screen.applyButton);
    screen.buttonClicked(&screen.portButton);
    EXPECT_TRUE(qvl.writes().empty());
    EXPECT_FALSE(screen.editing);
    EXPECT_EQ(screen.nameEditor.getText(), "Typed offline");
    // Modify does not open editing while the unit is offline.
    screen.buttonClicked(&screen.modifyButton);
    EXPECT_FALSE(screen.editing);
}

TEST_F(XUSBScreenTest, ALongNameBringsTheCachedNameBack)
{
    activateOnline();
    screen.buttonClicked(&screen.modifyButton);
    // Each pair is a typed name and the number of the expected message text, with 0 for a name
    // that is accepted. The limit lies between 32 and 33 characters, and an empty name is refused
    // with a message of its own.
    const std::pair<juce::String, int> cases[] = { { juce::String::repeatedString("u", 32), 0 },
                                                   { juce::String::repeatedString("u", 33), 491 },
                                                   { "", 490 } };
    for (const auto& c : cases)
    {
        // Cleared for each case, so the count of 1 below means one box for this name alone.
        boxes.boxes.clear();
        screen.nameEditor.setText(c.first, false);
        // Called directly because this test has no window in which the editor could lose the
        // focus.
        screen.textEditorFocusLost(screen.nameEditor);
        if (c.second == 0)
        {
            EXPECT_TRUE(boxes.boxes.empty());
            EXPECT_EQ(screen.nameEditor.getText(), c.first);
            continue;
        }
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].message, "USB " + XLiteral::XgetText(c.second));
        // "Desk" returns even though the 32-letter name was accepted just before: leaving the
        // editor checks the text but does not change the cached name.
        EXPECT_EQ(screen.nameEditor.getText(), "Desk");
    }
}

TEST_F(XUSBScreenTest, AUserNotLoggedInGetsThePortSwitchAndModifyOnlyAfterTheNextActivation)
{
    // A password on the unit with no equal localPassword means not logged in. Setting both to the
    // same value below logs the user in.
    qvl.unit.edit([](XKaltorDeviceID& r) { r.password = "1234"; });
    activateOnline();
    EXPECT_FALSE(screen.portButton.isEnabled());
    EXPECT_FALSE(screen.modifyButton.isEnabled());
    qvl.unit.edit([](XKaltorDeviceID& r) { r.localPassword = "1234"; });
    qvl.unit.proxy->XsendAction(XDeviceProxy::C_actionStatusFlags);
    XsettleReports();
    // The status notification alone does not enable the buttons; only the activation below looks
    // at the login again.
    EXPECT_FALSE(screen.modifyButton.isEnabled());
    screen.XactivateScreen(qvl.unit.device.get());
    EXPECT_TRUE(screen.portButton.isEnabled());
    EXPECT_TRUE(screen.modifyButton.isEnabled());
}

// ---------------------------------------------------------------- in a window

TEST(XDeviceSetupUSBScreenWindow, TheInstallerRenamesThePortAndTheUnitIsReadBack)
{
    DZ_RUN_AS_WINDOW_TEST();
    XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
    {
        XRecordingMessageBoxPresenter boxes;
        XSimulatedQVL qvl("Desk unit", "QVL-IO-USB");
        XholdUSBState(qvl);
        qvl.unit.setOnline(true);
        XDeviceSetupUSBScreen screen;
        XSetupScreenHost host(screen);
        screen.XactivateScreen(qvl.unit.device.get());
        ASSERT_TRUE(XshowTestWindow(host, 40, 40));
        // The first read has to be in before typing starts, or its late answer could replace the
        // typed name.
        ASSERT_TRUE(XwaitForWindowMessages([&] { return screen.nameEditor.getText() == "Desk"; }));

        ASSERT_TRUE(XclickAndWait(screen.modifyButton, [&] { return screen.applyButton.isShowing(); }));
        ASSERT_TRUE(XclickToFocus(screen.nameEditor));
        // Real key presses go to whatever has the focus, hence the click before. Ctrl+A selects
        // "Desk" so that the typing replaces it instead of adding to it.
        ASSERT_TRUE(Xxdotool({ "key", "ctrl+a", "type", "Podium" }));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return screen.nameEditor.getText() == "Podium"; }));
        juce::String message;
        EXPECT_TRUE(XmatchesReferencePictureOnceShown(
            [&] { return XwindowPicture(host).getClippedImage(screen.getBounds()); },
            "tests/gui/dialog/XDeviceSetupUSBScreen.png", 400, message))
            << message;

        // The unit takes the name: the read-back shows it.
        {
            std::lock_guard<std::mutex> guard(qvl.simulated.lock);
            // This has to happen before Apply: the read-back is answered from this table and would
            // otherwise return "Desk".
            qvl.simulated.strings["/CPU/USB/Name"] = "Podium";
        }
        ASSERT_TRUE(XclickWhenSeen(screen.applyButton));
        // The second read only shows that the unit was asked again; the cached name shows that the
        // answer has reached the screen.
        ASSERT_TRUE(XwaitForWindowMessages([&] { return qvl.readsOf("/CPU/USB/Name") >= 2 && screen.cachedName == "Podium"; }));
        // The type was not touched, so item 3 from the first read goes back as 2.
        EXPECT_EQ(qvl.writes(), (Writes { "SetStr /CPU/USB/Name:Podium", "Set /CPU/USB/ID:2", "Set /CPU/USB/ConfigApply:1" }));
        EXPECT_TRUE(screen.modifyButton.isShowing());
        EXPECT_TRUE(boxes.boxes.empty());
        screen.XdeActivateScreen();
    }
    XPhysicalDeviceManager::XdeleteInstance();
    XProxyProcessorPool::XdeleteInstance();
}
