// The forced-Dante network screen bound to family devices whose queued commands are recorded: every
// field and the combination checked before one Dante Ethernet configuration is queued with the
// secondary interface emptied, nothing typed written to the log, devices that cannot take the Dante
// settings (no family proxy, a Kaltor proxy), and a device outside the family never sent anything.
#include <gtest/gtest.h>

#include "core/XLiteral.h"
#include "core/XUtility.h"
#include "ids/XKaltorDeviceID.h"
#include "gui/dialog/XDeviceSetupForceDanteNetworkScreen.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/gui/dialog/XDanteDeviceSetupTestSupport.h"
#include "tests/gui/dialog/XForceDanteTestSupport.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/support/XRecordingProxy.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
using XRecordedDevice = XForceDanteDevice<Recording<XBrivantaDeviceProxy>, XBrivantaPhysicalDevice>;

struct XForceDanteScreenTest : ::testing::Test
{
    void SetUp() override
    {
        XGUIConstant::XinitializeConstant();
        XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
        device.setOnline(true);
        screen.setSize(576, 10);
    }
    void TearDown() override
    {
        screen.XdeActivateScreen();
        XPhysicalDeviceManager::XdeleteInstance();
        XProxyProcessorPool::XdeleteInstance();
    }
    /** Change, the three texts and the DHCP box as typed, then Apply. */
    void applyTyped(const char* ip, const char* mask, const char* gateway, bool dhcp)
    {
        screen.buttonClicked(&screen.changeButton);
        screen.ipEditor.setText(ip, false);
        screen.maskEditor.setText(mask, false);
        screen.gatewayEditor.setText(gateway, false);
        screen.dhcpToggle.setToggleState(dhcp, juce::sendNotificationSync);
        screen.buttonClicked(&screen.applyButton);
    }
    /** The network configurations queued so far. */
    std::vector<XDormekNetworkConfig::Ptr> queued()
    {
        XwaitForProxyCommands(*device.proxy);
        std::lock_guard<std::mutex> guard(device.proxy->lock);
        std::vector<XDormekNetworkConfig::Ptr> sent;
        for (const auto& c : device.proxy->commands)
        {
            EXPECT_EQ(c.number, PROXY_CMD_SET_ETHERNET);
            sent.push_back(dynamic_cast<XDormekNetworkConfig*>(c.values[0].getObject()));
        }
        return sent;
    }
    static juce::String address(const unsigned char* bytes) { return XUtility::XconvertIpAddressToString(bytes); }

    XRecordingMessageBoxPresenter boxes;
    XRecordedDevice device { "Rack 1" };
    XDeviceSetupForceDanteNetworkScreen screen;
};
} // namespace

TEST_F(XForceDanteScreenTest, ApplyQueuesOneDanteConfigurationOnlyWhenEveryFieldAndTheCombinationPass)
{
    const juce::String question = XLiteral::XgetText(108) + XLiteral::XgetText(36);
    struct Case
    {
        const char *ip, *mask, *gateway;
        bool dhcp;
        int message;     // the box after the question
        bool stillEditing;
        const char* shownMask; // the mask field afterwards
        const char* shownGateway;
    };
    const Case cases[] = {
        { "10.20.30.40", "255.255.0.0.1", "10.20.0.1", false, 53, false, "255.255.255.0", "10.20.0.1" },
        { "10.20.30.40", "255.255.0.0", "10.20", false, 53, false, "255.255.0.0", "192.168.10.1" },
        { "10.20.30.40", "255.255.255.0", "10.99.0.1", false, 352, true, "255.255.255.0", "10.99.0.1" },
        { "10.20.30.40", "255.255.0.0", "0.0.0.0", false, 351, true, "255.255.0.0", "0.0.0.0" },
        { "0.0.0.0", "0.0.0.0", "0.0.0.0", true, 231, false, "0.0.0.0", "0.0.0.0" },
        { "10.20.30.40", "255.255.0.0", "10.20.0.1", false, 231, false, "255.255.0.0", "10.20.0.1" },
    };
    XTestLogCapture log;
    screen.XactivateScreen(device.device.get());
    size_t sent = 0;
    for (const auto& c : cases)
    {
        boxes.boxes.clear();
        applyTyped(c.ip, c.mask, c.gateway, c.dhcp);
        EXPECT_EQ(boxes.messages(), juce::StringArray(question, XLiteral::XgetText(c.message))) << c.mask << c.gateway;
        EXPECT_EQ(screen.editing, c.stillEditing) << c.gateway;
        EXPECT_EQ(screen.maskEditor.getText(), c.shownMask) << c.gateway;
        EXPECT_EQ(screen.gatewayEditor.getText(), c.shownGateway) << c.gateway;
        EXPECT_EQ(screen.changeButton.getParentComponent() == &screen, !c.stillEditing);
        EXPECT_EQ(screen.ipEditor.isEnabled(), c.stillEditing && !c.dhcp);
        sent += c.message == 231 ? 1 : 0;
        ASSERT_EQ(queued().size(), sent) << c.gateway;
        if (c.stillEditing)
            screen.buttonClicked(&screen.cancelButton);
        // Apply reloads only a refused field; Cancel shows the device's values again.
        EXPECT_EQ(screen.ipEditor.getText(), c.stillEditing ? "192.168.10.50" : c.ip) << c.gateway;
    }
    // The DHCP set, then the static one: the device's main settings kept, the second interface
    // emptied with DHCP on.
    const auto configurations = queued();
    const auto& dhcpSet = *configurations[0];
    EXPECT_EQ(dhcpSet.danteDHCP[0], 1);
    const auto& staticSet = *configurations[1];
    EXPECT_EQ(address(staticSet.danteIPAddress[0]), "10.20.30.40");
    EXPECT_EQ(address(staticSet.danteSubnetMask[0]), "255.255.0.0");
    EXPECT_EQ(address(staticSet.danteGateway[0]), "10.20.0.1");
    EXPECT_EQ(staticSet.danteDHCP[0], 0);
    EXPECT_EQ(address(staticSet.danteIPAddress[1]) + " " + address(staticSet.danteSubnetMask[1]) + " "
                  + address(staticSet.danteGateway[1]),
              "0.0.0.0 0.0.0.0 0.0.0.0");
    EXPECT_EQ(staticSet.danteDHCP[1], 1);
    EXPECT_EQ(address(staticSet.ipAddress), "192.168.1.20");
    // Nothing typed reaches the log.
    for (const char* typed : { "10.20.30.40", "10.99.0.1", "255.255.0.0.1" })
        EXPECT_EQ(log.count(typed), 0) << typed;
}

TEST_F(XForceDanteScreenTest, ADeviceThatCannotTakeTheDanteSettingsShowsMessage55AndKeepsTheTypedValues)
{
    // A family device whose proxy is not a family proxy takes no command; a Kaltor proxy's
    // configuration has no Dante interface, so nothing is queued for it.
    XTileDevice<XDeviceProxy, XBrivantaDSPPhysicalDevice> foreign("Odd", false);
    XTileDevice<Recording<XKaltorDSPDeviceProxy>, XKaltorDSPPhysicalDevice, XKaltorDeviceID> kaltor("Rack K");
    for (XPhysicalDevice* unit : { (XPhysicalDevice*) foreign.device.get(), (XPhysicalDevice*) kaltor.device.get() })
    {
        boxes.boxes.clear();
        screen.XactivateScreen(unit);
        applyTyped("10.20.30.40", "255.255.0.0", "10.20.0.1", false);
        ASSERT_EQ(boxes.messages().size(), 2) << unit->name;
        EXPECT_EQ(boxes.messages()[1], XLiteral::XgetText(55)) << unit->name;
        EXPECT_FALSE(screen.editing);
        EXPECT_EQ(screen.ipEditor.getText(), "10.20.30.40");
    }
    XwaitForProxyCommands(*kaltor.proxy);
    EXPECT_EQ(kaltor.proxy->count(), 0u);
}

TEST_F(XForceDanteScreenTest, ADeviceOutsideTheFamilyIsNeverSentAnything)
{
    XDanteUnit dante("Stage");
    dante.setOnline(true);
    screen.XactivateScreen(dante.device.get());
    EXPECT_EQ(screen.ipEditor.getText(), "192.168.1.10") << "a Dante device reports its own interface";
    applyTyped("10.20.30.40", "255.255.0.0", "10.20.0.1", false);
    // Only the question, naming the Dante device; no success or failure message.
    EXPECT_EQ(boxes.messages(), juce::StringArray(XLiteral::XgetText(108) + "Stage" + XLiteral::XgetText(36)));
    EXPECT_TRUE(dante.recorder().calls.isEmpty());
    EXPECT_FALSE(screen.editing);
    EXPECT_EQ(screen.changeButton.getParentComponent(), &screen);
}
