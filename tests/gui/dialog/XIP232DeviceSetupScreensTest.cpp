// The VO232 network and serial screens against a gateway on the test namespace's network: what
// they show from its record, the checks of addresses and ports before anything is sent, the
// configuration datagram the gateway receives on Apply (read from the wire format), and what
// Apply does with a record it cannot use.
#include <gtest/gtest.h>

#include <climits>

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "gui/dialog/XIP232DeviceSetupNetworkScreen.h"
#include "gui/dialog/XIP232DeviceSetupSerialScreen.h"
#include "ids/XKaltorDeviceID.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/gui/dialog/XIP232DeviceSetupTestSupport.h"
#include "tests/model/component/XComponentTestSupport.h"

namespace
{
// Each test activates a screen on a device, presses Change or Modify, puts text or choices into
// the fields and presses Apply by calling the handlers directly. Results are read in three places:
// the recorded message boxes, the screen's own fields, and the datagram that reaches the peer
// behind the gateway. Text 53 is the answer to a refused value, 54 to a configuration that was
// sent, and 55 to a device without a usable record. Activation has to come first, because it fills
// the fields and takes the copy of the record that Apply works from.
struct XIP232ScreensTest : ::testing::Test
{
    void SetUp() override
    {
        XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
        // The skip leaves SetUp at once and the test body does not run, but TearDown still does.
        // It therefore also deactivates screens that were never activated.
        if (!net.usable)
            GTEST_SKIP() << "no contained interface for broadcasts";
        net.gateway.setOnline(true);
        network.setSize(576, 10);
        serial.setSize(576, 10);
    }
    void TearDown() override
    {
        // The screens let go of their device while the gateway, a fixture member, still exists;
        // the two singletons are deleted after that.
        network.XdeActivateScreen();
        serial.XdeActivateScreen();
        XProxyProcessorPool::XdeleteInstance();
        XPhysicalDeviceManager::XdeleteInstance();
    }

    // Members are destroyed in reverse order, so both screens go before the gateway they were
    // shown on, and the box recorder goes last.
    XRecordingMessageBoxPresenter boxes;
    XGatewayOnTheNetwork net;
    XIP232DeviceSetupNetworkScreen network;
    XIP232DeviceSetupSerialScreen serial;
};
} // namespace

TEST(XIP232DeviceSetupNetworkScreenPort, PortTextsReadAsTheCLibraryReadsThemWithoutItsOverflow)
{
    // Reading stops at the first character that is not a digit, and text without digits gives 0.
    // 65536 comes back unchanged, so the reader does no port range check; that is left to Apply.
    // Numbers too long for an int end at its limits.
    const std::pair<const char*, int> cases[] = { { "8080abc", 8080 }, { "  42", 42 }, { "+7", 7 }, { "-3", -3 },
                                                  { "abc", 0 },         { "", 0 },      { "65536", 65536 },
                                                  { "99999999999999999999", INT_MAX }, { "-99999999999999999999", INT_MIN } };
    for (const auto& c : cases)
        EXPECT_EQ(XIP232DeviceSetupNetworkScreen::XreadPortText(c.first), c.second) << c.first;
}

TEST_F(XIP232ScreensTest, NetworkAddressesAndPortsAreCheckedBeforeAnythingIsSent)
{
    network.XactivateScreen(net.gateway.device.get());
    EXPECT_EQ(network.addressEditor.getText(), "192.168.1.20");
    EXPECT_EQ(network.portEditor.getText(), "5000");
    EXPECT_EQ(network.maskEditor.getText(), "255.255.255.0");
    EXPECT_EQ(network.gatewayEditor.getText(), "192.168.1.1");
    // SetUp gave the screen a height of 10, so 175 is the screen's own doing.
    EXPECT_EQ(network.getHeight(), 175);
    EXPECT_TRUE(network.changeButton.isEnabled());
    EXPECT_FALSE(network.addressEditor.isEnabled());

    struct Case
    {
        const char* address;
        const char* port;
        const char* mask;
        const char* shownAddress;
        const char* shownPort;
    };
    // Each row has one bad value: an address of three parts, a port just below and just above the
    // range 1 to 65535, and a mask of three parts. In the last row the typed port 5001 is good and
    // stays.
    const Case refused[] = { { "192.168.1", "5000", "255.255.255.0", "192.168.1.20", "5000" },
                             { "192.168.1.30", "0", "255.255.255.0", "192.168.1.30", "5000" },
                             { "192.168.1.30", "65536", "255.255.255.0", "192.168.1.30", "5000" },
                             { "192.168.1.30", "5001", "255.255.0", "192.168.1.30", "5001" } };
    for (const auto& c : refused)
    {
        // Each pass expects exactly one message, so those of the pass before must go.
        boxes.boxes.clear();
        network.buttonClicked(&network.changeButton);
        ASSERT_TRUE(network.editing);
        network.addressEditor.setText(c.address, false);
        network.portEditor.setText(c.port, false);
        network.maskEditor.setText(c.mask, false);
        network.buttonClicked(&network.applyButton);
        EXPECT_EQ(boxes.messages(), juce::StringArray({ XLiteral::XgetText(53) })) << c.address << " " << c.port;
        EXPECT_EQ(network.addressEditor.getText(), c.shownAddress);
        EXPECT_EQ(network.portEditor.getText(), c.shownPort);
        // A refusal also ends editing, which is why every pass has to press Change again.
        EXPECT_FALSE(network.editing);
        EXPECT_TRUE(network.changeButton.isVisible());
        EXPECT_EQ(network.maskEditor.getText(), "255.255.255.0");
        network.buttonClicked(&network.cancelButton);
    }
    // One check after the loop covers all four refusals; it waits 1.5 seconds for a datagram.
    EXPECT_FALSE(net.anyReceived());
}

TEST_F(XIP232ScreensTest, NetworkApplySendsTheDigitsOfAPortAndTheSerialSettingsHeldAtActivation)
{
    network.XactivateScreen(net.gateway.device.get());
    // The gateway's record changes after the activation: Apply sends the copy taken then.
    net.gateway.edit([](XIP232DeviceID& r) { r.baudRate = 600; });
    network.buttonClicked(&network.changeButton);
    network.addressEditor.setText("192.168.1.40", false);
    network.portEditor.setText("8080abc", false);
    network.maskEditor.setText("255.255.0.0", false);
    network.buttonClicked(&network.applyButton);
    EXPECT_EQ(boxes.messages(), juce::StringArray({ XLiteral::XgetText(54) }));
    XVO232Configuration sent;
    // Waits up to ten seconds for a 40-byte datagram that starts with this gateway's MAC, so
    // broadcasts of tests running alongside are passed over.
    ASSERT_TRUE(net.received(sent));
    EXPECT_EQ(sent.ip, "192.168.1.40");
    EXPECT_EQ(sent.devicePort, 8080);
    EXPECT_EQ(sent.mask, "255.255.0.0");
    EXPECT_EQ(sent.gateway, "192.168.1.1");
    // 9600 is the rate at activation; reading the live record here would give 600.
    EXPECT_EQ(sent.baudRate, 9600);
    EXPECT_EQ(sent.parameter, 0x1B);
    EXPECT_EQ(sent.target, "10.0.0.9");
    EXPECT_EQ(sent.targetPort, 4001);
    EXPECT_EQ(network.recordCopy->broadcastText, "192.168.255.255");
    EXPECT_EQ(network.portEditor.getText(), "8080abc") << "the typed values stay until the device broadcasts";
}

TEST_F(XIP232ScreensTest, ABroadcastWhileEditingChangesNothingAndCancelShowsTheDevice)
{
    network.XactivateScreen(net.gateway.device.get());
    network.buttonClicked(&network.changeButton);
    network.addressEditor.setText("10.1.1.1", false);
    // The record is changed in place and the device then notifies its listeners synchronously,
    // which stands for a broadcast without any network traffic.
    net.gateway.edit([](XIP232DeviceID& r) {
        const unsigned char ip[4] = { 192, 168, 1, 77 };
        r.XsetDeviceIP(ip);
    });
    net.gateway.device->sendSynchronousChangeMessage();
    EXPECT_EQ(network.addressEditor.getText(), "10.1.1.1");
    network.buttonClicked(&network.cancelButton);
    // Cancel reads the record as it is now: the address is .77, not the .20 shown at activation.
    EXPECT_EQ(network.addressEditor.getText(), "192.168.1.77");
    // Showing, a broadcast refreshes at once.
    net.gateway.edit([](XIP232DeviceID& r) { r.devicePort = 6000; });
    net.gateway.device->sendSynchronousChangeMessage();
    EXPECT_EQ(network.portEditor.getText(), "6000");
    EXPECT_FALSE(net.anyReceived());
}

TEST_F(XIP232ScreensTest, SerialSettingsShowFromTheLineParameterAndGoBackAsOne)
{
    // The line parameter 0x1B splits into 3 in the low two bits (8 bits), a clear bit of value 4
    // (1 stop bit) and 0x18 (even parity).
    serial.XactivateScreen(net.gateway.device.get());
    EXPECT_EQ(serial.modeBox.getText(), XLabelText::XgetText(614));
    EXPECT_EQ(serial.baudRateBox.getText(), "9600");
    EXPECT_EQ(serial.dataSizeBox.getText(), "8 bits");
    EXPECT_EQ(serial.stopBitBox.getText(), "1 stop bit");
    EXPECT_EQ(serial.parityBox.getText(), "Even");
    EXPECT_TRUE(serial.targetAddressEditor.isVisible());
    EXPECT_EQ(serial.targetAddressEditor.getText(), "10.0.0.9");
    EXPECT_EQ(serial.targetPortEditor.getText(), "4001");
    EXPECT_EQ(serial.getHeight(), 420);

    serial.buttonClicked(&serial.modifyButton);
    // Item IDs are the code plus one, since a combo box keeps 0 for no selection: 7 bits is code 2
    // and ID 3, 2 stop bits is 4 and 5, odd parity is 8 and 9.
    serial.dataSizeBox.setSelectedId(3, juce::dontSendNotification);  // "7 bits"
    serial.stopBitBox.setSelectedId(5, juce::dontSendNotification);   // "2 stop bits"
    serial.parityBox.setSelectedId(9, juce::dontSendNotification);    // "Odd"
    serial.targetPortEditor.setText("65536", false);
    serial.buttonClicked(&serial.applyButton);
    EXPECT_EQ(boxes.messages(), juce::StringArray({ XLiteral::XgetText(53) }));
    EXPECT_EQ(serial.targetPortEditor.getText(), "4001");
    EXPECT_FALSE(net.anyReceived());

    boxes.boxes.clear();
    // The line settings are not chosen again after the refusal, so the datagram below also shows
    // that the boxes kept them.
    serial.buttonClicked(&serial.modifyButton);
    serial.targetPortEditor.setText("65535", false);
    serial.buttonClicked(&serial.applyButton);
    EXPECT_EQ(boxes.messages(), juce::StringArray({ XLiteral::XgetText(54) }));
    XVO232Configuration sent;
    ASSERT_TRUE(net.received(sent));
    // 2 for 7 bits, 4 for 2 stop bits and 8 for odd parity add up to 0x0E.
    EXPECT_EQ(sent.parameter, 0x0E);
    EXPECT_EQ(sent.mode, 1);
    EXPECT_EQ(sent.targetPort, 65535);
    EXPECT_EQ(sent.devicePort, 5000) << "the network settings go out as they were";
}

TEST_F(XIP232ScreensTest, ModeThreeHidesTheTargetAndSendsNone)
{
    // The mode has to be in the record before activation, when the screen reads it.
    net.gateway.edit([](XIP232DeviceID& r) { r.mode = 3; });
    serial.XactivateScreen(net.gateway.device.get());
    EXPECT_FALSE(serial.targetAddressEditor.isVisible());
    EXPECT_FALSE(serial.targetGroupShown);
    EXPECT_EQ(serial.modifyButton.getY(), 265 + 20);

    // Choosing label 614 while editing shows the target group at once.
    serial.buttonClicked(&serial.modifyButton);
    // ID 2 is mode 1. The synchronous notification runs the screen's handler before the call
    // returns, so the next line already sees the new layout.
    serial.modeBox.setSelectedId(2, juce::sendNotificationSync);
    EXPECT_TRUE(serial.targetGroupShown);
    EXPECT_TRUE(serial.targetAddressEditor.isVisible());
    serial.modeBox.setSelectedId(4, juce::sendNotificationSync);
    EXPECT_FALSE(serial.targetAddressEditor.isVisible());
    serial.targetAddressEditor.setText("not an address", false);
    serial.buttonClicked(&serial.applyButton);
    XVO232Configuration sent;
    ASSERT_TRUE(net.received(sent));
    EXPECT_EQ(sent.mode, 3);
    EXPECT_EQ(sent.target, "0.0.0.0");
    EXPECT_EQ(sent.targetPort, 0);
}

TEST_F(XIP232ScreensTest, AValueOutsideItsListShowsNoItemAndApplyKeepsTheRecordsValue)
{
    net.gateway.edit([](XIP232DeviceID& r) {
        r.baudRate = 4800;
        r.serialParameters = 0x13; // parity code 16: no item
    });
    serial.XactivateScreen(net.gateway.device.get());
    // ID 0 means that nothing is selected, as 4800 is not in the list.
    EXPECT_EQ(serial.baudRateBox.getSelectedId(), 0);
    EXPECT_EQ(serial.parityBox.getSelectedId(), 0);
    EXPECT_EQ(serial.dataSizeBox.getText(), "8 bits");
    serial.buttonClicked(&serial.modifyButton);
    serial.stopBitBox.setSelectedId(5, juce::dontSendNotification);
    serial.buttonClicked(&serial.applyButton);
    XVO232Configuration sent;
    ASSERT_TRUE(net.received(sent));
    EXPECT_EQ(sent.baudRate, 4800);
    // The new stop bit adds 4 to the record's 0x13. The parity code 16, which no item can express,
    // survives because the unselected box falls back to the record.
    EXPECT_EQ(sent.parameter, 0x17);
}

TEST_F(XIP232ScreensTest, WithoutAGatewayRecordTheDefaultsShowAndApplySendsNothing)
{
    // This device carries an ID of another type, so the screens find no gateway record in it.
    XTileDevice<XIP232DeviceProxy, XIP232PhysicalDevice, XKaltorDeviceID> odd("Odd");
    odd.setOnline(true);
    serial.XactivateScreen(odd.device.get());
    EXPECT_EQ(serial.modeBox.getSelectedId(), 2);
    EXPECT_EQ(serial.baudRateBox.getText(), "600");
    EXPECT_EQ(serial.dataSizeBox.getText(), "8 bits");
    EXPECT_EQ(serial.stopBitBox.getText(), "1 stop bit");
    EXPECT_EQ(serial.parityBox.getText(), "None");
    EXPECT_EQ(serial.targetAddressEditor.getText(), "0.0.0.0");
    EXPECT_EQ(serial.targetPortEditor.getText(), "0");
    serial.buttonClicked(&serial.modifyButton);
    // 80 is a valid port, so the refusal comes from the record and not from the value check.
    serial.targetPortEditor.setText("80", false);
    serial.buttonClicked(&serial.applyButton);
    network.XactivateScreen(odd.device.get());
    network.buttonClicked(&network.changeButton);
    network.portEditor.setText("80", false);
    network.buttonClicked(&network.applyButton);
    // One message from each screen; both report to the same recorder.
    EXPECT_EQ(boxes.messages(), juce::StringArray(XLiteral::XgetText(55), XLiteral::XgetText(55)));
    EXPECT_FALSE(net.anyReceived());
    // The device is local to this test and is gone before TearDown runs, so both screens must let
    // go of it here.
    serial.XdeActivateScreen();
    network.XdeActivateScreen();
}
