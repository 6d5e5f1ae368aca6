// The network setup screen bound to devices built from real family proxies whose queued commands
// are recorded: the groups each family and model gets, addresses checked before one configuration
// goes out, the time zone looked up and sent after the DNS server, commands that cannot be queued,
// and the loop test with its interface choice and histogram in a real window.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XSystemSetting.h"
#include "core/XTimeZone.h"
#include "core/XTooltips.h"
#include "gui/dialog/XDeviceSetupNetworkScreen.h"
#include "gui/dialog/XNetworkInterfaceSelectionDialog.h"
#include "ids/XKaltorDeviceID.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/gui/dialog/XDeviceSetupTestSupport.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/support/XRecordingProxy.h"

namespace
{
using XBrivantaSetupDevice = XTileDevice<Recording<XBrivantaDeviceProxy>, XBrivantaDSPPhysicalDevice>;
using XKaltorSetupDevice = XTileDevice<Recording<XKaltorDSPDeviceProxy>, XKaltorDSPPhysicalDevice, XKaltorDeviceID>;

struct XNetworkScreenTest : ::testing::Test
{
    void SetUp() override
    {
        XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
        XsetCapabilities(*brivanta.definition, true);
        brivanta.setOnline(true);
        screen.setSize(588, 10);
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
        savedInterfaces = XSystemSetting::C_Singleton.networkInterfaces;
    }
    void TearDown() override
    {
        screen.XdeActivateScreen();
        XSystemSetting::C_Singleton.networkInterfaces = savedInterfaces;
        XPhysicalDeviceManager::XdeleteInstance();
        XProxyProcessorPool::XdeleteInstance();
    }
    juce::StringArray messages() const
    {
        juce::StringArray texts;
        for (const auto& box : boxes.boxes)
            texts.add(box.message);
        return texts;
    }
    /** The recorded commands but the clock reads of the poll. */
    template <class D>
    std::vector<int> commandsOf(D& device)
    {
        XwaitForProxyCommands(*device.proxy);
        std::lock_guard<std::mutex> guard(device.proxy->lock);
        std::vector<int> numbers;
        for (const auto& c : device.proxy->commands)
            if (c.number != PROXY_CMD_READ_CLOCK)
                numbers.push_back(c.number);
        return numbers;
    }

    XRecordingMessageBoxPresenter boxes;
    XBrivantaSetupDevice brivanta { "Hall A" };
    XDeviceSetupNetworkScreen screen;
    juce::StringArray savedInterfaces;
};
} // namespace

TEST_F(XNetworkScreenTest, GroupsFollowTheFamilyAndTheModel)
{
    XKaltorSetupDevice kaltor("Rack 1");
    XsetCapabilities(*kaltor.definition, true);
    kaltor.setOnline(true);
    screen.XactivateScreen(kaltor.device.get());
    EXPECT_EQ(screen.getHeight(), 665);
    EXPECT_EQ(screen.networkDNSEditor.getParentComponent(), &screen);
    EXPECT_EQ(screen.timeDNSEditor.getParentComponent(), nullptr);
    EXPECT_TRUE(screen.changeNetworkButton.isEnabled());

    screen.XactivateScreen(brivanta.device.get());
    EXPECT_EQ(screen.getHeight(), 665);
    EXPECT_EQ(screen.networkDNSEditor.getParentComponent(), nullptr);
    EXPECT_EQ(screen.timeDNSEditor.getParentComponent(), &screen);

    XsetCapabilities(*brivanta.definition, false);
    screen.XactivateScreen(brivanta.device.get());
    EXPECT_EQ(screen.getHeight(), 200);
    EXPECT_FALSE(screen.changeNetworkButton.isEnabled());
    EXPECT_EQ(screen.changeNetworkButton.getTooltip(), XTooltips::XgetTooltip(177));
}

TEST_F(XNetworkScreenTest, AddressesAreCheckedBeforeOneConfigurationIsSent)
{
    struct Case
    {
        const char *ip, *mask, *gateway;
        bool dhcp;
        int message;
        bool stillEditing;
    };
    const Case cases[] = {
        { "192.168.1.10", "255.255.255.0", "192.168.2.1", false, 352, true },
        { "192.168.1.10", "255.255.255.0", "0.0.0.0", false, 351, true },
        { "10.0.0", "255.255.255.0", "192.168.1.1", false, 53, false },
        { "0.0.0.0", "0.0.0.0", "0.0.0.0", true, 54, false }, // DHCP: any address passes
        { "192.168.1.10", "255.255.255.0", "192.168.1.1", false, 54, false },
    };
    screen.XactivateScreen(brivanta.device.get());
    int sent = 0;
    for (const auto& c : cases)
    {
        boxes.boxes.clear();
        screen.buttonClicked(&screen.changeNetworkButton);
        EXPECT_FALSE(screen.tcpTestButton.isEnabled());
        screen.ipEditor.setText(c.ip, false);
        screen.maskEditor.setText(c.mask, false);
        screen.gatewayEditor.setText(c.gateway, false);
        screen.dhcpToggle.setToggleState(c.dhcp, juce::sendNotificationSync);
        EXPECT_EQ(screen.ipEditor.isEnabled(), !c.dhcp);
        screen.buttonClicked(&screen.networkApplyButton);
        EXPECT_EQ(messages(), juce::StringArray(XLiteral::XgetText(c.message))) << c.ip << " " << c.gateway;
        EXPECT_EQ(screen.editingNetwork, c.stillEditing) << c.ip;
        if (c.message == 53)
            EXPECT_EQ(screen.ipEditor.getText(), "192.168.1.20") << "the device's address again";
        if (c.message == 54)
            ++sent;
        if (c.stillEditing)
            screen.buttonClicked(&screen.networkCancelButton);
        screen.dhcpToggle.setToggleState(false, juce::sendNotificationSync);
        EXPECT_TRUE(screen.tcpTestButton.isEnabled());
    }
    EXPECT_EQ(commandsOf(brivanta), std::vector<int>(sent, PROXY_CMD_SET_ETHERNET));
}

TEST_F(XNetworkScreenTest, TimeSettingsSendTheDNSServerFirstAndOnlyASendableRule)
{
    brivanta.edit([](XBrivantaDeviceID& r) {
        const unsigned char dns[4] = { 8, 8, 4, 4 };
        std::copy(dns, dns + 4, r.dnsServer);
    });
    screen.XactivateScreen(brivanta.device.get());
    screen.buttonClicked(&screen.changeTimeButton);
    screen.buttonClicked(&screen.changeNetworkButton);
    screen.maskEditor.setText("255.255.0.0", false);

    // "10.0.0" is no address: the device's DNS server again; the mask being edited stays.
    screen.timeDNSEditor.setText("10.0.0", false);
    screen.textEditorReturnKeyPressed(screen.timeDNSEditor);
    EXPECT_EQ(messages(), juce::StringArray(XLiteral::XgetText(53)));
    EXPECT_EQ(screen.timeDNSEditor.getText(), "8.8.4.4");
    EXPECT_EQ(screen.maskEditor.getText(), "255.255.0.0");

    // A zone of the table sends its rule, whatever the custom editor shows.
    screen.timeDNSEditor.setText("1.1.1.1", false);
    screen.timeZoneBox.setSelectedId(6, juce::sendNotificationSync);
    screen.customZoneEditor.setText("ignored", false);
    screen.buttonClicked(&screen.timeApplyButton);
    // Both are queued, DNS first; the pooled workers may run them in either order.
    auto sent = commandsOf(brivanta);
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, std::vector<int>({ PROXY_CMD_SET_DNS, PROXY_CMD_SET_TIME_ZONE }));
    {
        std::lock_guard<std::mutex> guard(brivanta.proxy->lock);
        for (const auto& c : brivanta.proxy->commands)
        {
            if (c.number == PROXY_CMD_SET_DNS)
                EXPECT_EQ((int) c.values[0], 0x01010101);
            if (c.number == PROXY_CMD_SET_TIME_ZONE)
                EXPECT_EQ(c.values[1].toString(), XTimeZone::C_timeZoneList[5 * 3 + 2]);
        }
    }
    EXPECT_EQ(boxes.boxes.back().message, XLiteral::XgetText(486));

    // A custom rule with a control character is refused: message 55, nothing sent.
    screen.buttonClicked(&screen.changeTimeButton);
    screen.timeZoneBox.setSelectedId(1, juce::sendNotificationSync);
    EXPECT_TRUE(screen.customZoneEditor.isEnabled());
    screen.customZoneEditor.setText("EST+5\nrm", false);
    screen.buttonClicked(&screen.timeApplyButton);
    EXPECT_EQ(boxes.boxes.back().message, XLiteral::XgetText(55));
    EXPECT_EQ(commandsOf(brivanta).size(), 2u);
    EXPECT_FALSE(screen.editingTime);
}

TEST_F(XNetworkScreenTest, TheDeviceRuleSelectsTheEarliestEqualEntryOrTheCustomZone)
{
    int shared = -1, sharedLater = -1;
    for (int i = 1; i < XTimeZone::C_entryCount && shared < 0; ++i)
        for (int j = i + 1; j < XTimeZone::C_entryCount; ++j)
            if (XTimeZone::C_timeZoneList[i * 3 + 2] == XTimeZone::C_timeZoneList[j * 3 + 2])
            {
                shared = i, sharedLater = j;
                break;
            }
    ASSERT_GT(sharedLater, shared) << "the table has rules shared by two entries";
    struct Case
    {
        juce::String rule;
        int id;
        juce::String custom;
    };
    const Case cases[] = {
        { XTimeZone::C_timeZoneList[5 * 3 + 2], 6, XTimeZone::C_timeZoneList[5 * 3 + 2] },
        { XTimeZone::C_timeZoneList[sharedLater * 3 + 2], shared + 1, XTimeZone::C_timeZoneList[shared * 3 + 2] },
        { "XYZ+01:00:00", 1, "" },
        { "", 1, "" },
    };
    for (const auto& c : cases)
    {
        brivanta.edit([&](XBrivantaDeviceID& r) { r.timeZone = c.rule; });
        screen.XactivateScreen(brivanta.device.get());
        EXPECT_EQ(screen.timeZoneBox.getSelectedId(), c.id) << c.rule;
        EXPECT_EQ(screen.customZoneEditor.getText(), c.custom) << c.rule;
    }
    EXPECT_EQ(screen.timeZoneBox.getItemText(0), "Custom TimeZone");
}

TEST_F(XNetworkScreenTest, ACommandThatCannotBeQueuedShowsTheDeviceValuesAgain)
{
    // A family device whose proxy is not a family proxy takes no command.
    XTileDevice<XDeviceProxy, XBrivantaDSPPhysicalDevice> foreign("Odd", false);
    foreign.setOnline(true);
    screen.XactivateScreen(foreign.device.get());
    screen.buttonClicked(&screen.changeNetworkButton);
    screen.ipEditor.setText("192.168.1.30", false);
    screen.gatewayEditor.setText("192.168.1.1", false);
    screen.buttonClicked(&screen.networkApplyButton);
    EXPECT_EQ(messages(), juce::StringArray(XLiteral::XgetText(55)));
    EXPECT_FALSE(screen.editingNetwork);
    EXPECT_EQ(screen.ipEditor.getText(), "192.168.1.20");
}

TEST_F(XNetworkScreenTest, TheLoopTestRunsOnTheOnlyInterfaceOrAsksWhichOne)
{
    screen.XactivateScreen(brivanta.device.get());
    XSystemSetting::C_Singleton.networkInterfaces = {};
    screen.buttonClicked(&screen.loopTestButton);
    EXPECT_FALSE(screen.loopTestRunning) << "no interface known: nothing happens";

    XSystemSetting::C_Singleton.networkInterfaces = { "127.0.0.1" };
    screen.buttonClicked(&screen.loopTestButton);
    EXPECT_TRUE(screen.loopTestRunning);
    EXPECT_EQ(screen.loopTestButton.getButtonText(), "Stop Network Statistic");
    EXPECT_EQ(commandsOf(brivanta), std::vector<int>({ PROXY_CMD_UDP_TEST_ON_INTERFACE }));
    screen.buttonClicked(&screen.loopTestButton);
    EXPECT_EQ(screen.loopTestButton.getButtonText(), "Start Network Statistic");
    EXPECT_EQ(commandsOf(brivanta), std::vector<int>({ PROXY_CMD_UDP_TEST_ON_INTERFACE, PROXY_CMD_END_UDP_TEST }));

    // Two interfaces: the choice comes back as the dialog's result; none chosen asks again.
    screen.interfaces = { "127.0.0.1", "127.0.0.2" };
    screen.XmodalDialogResultCallback(XDeviceSetupNetworkScreen::C_interfaceDialogID, 0);
    EXPECT_EQ(boxes.boxes.back().message, XLiteral::XgetText(365));
    EXPECT_FALSE(screen.loopTestRunning);
    screen.XmodalDialogResultCallback(XDeviceSetupNetworkScreen::C_interfaceDialogID, 2);
    EXPECT_TRUE(screen.loopTestRunning);
    XwaitForProxyCommands(*brivanta.proxy);
    std::lock_guard<std::mutex> guard(brivanta.proxy->lock);
    EXPECT_EQ(brivanta.proxy->commands.back().number, PROXY_CMD_UDP_TEST_ON_INTERFACE);
    EXPECT_EQ(brivanta.proxy->commands.back().values[0].toString(), "127.0.0.2");
}

// ---------------------------------------------------------------- in a window

TEST(XDeviceSetupNetworkScreenWindow, TwoInterfacesOpenTheChoiceAndTheHistogramShowsItsCounts)
{
    DZ_RUN_AS_WINDOW_TEST();
    XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
    XRecordingMessageBoxPresenter boxes;
    XBrivantaSetupDevice device("Hall A");
    XsetCapabilities(*device.definition, true);
    device.setOnline(true);
    device.edit([](XBrivantaDeviceID& r) { r.timeZone = XTimeZone::C_timeZoneList[5 * 3 + 2]; });
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    XSystemSetting::C_Singleton.networkInterfaces = { "127.0.0.1", "127.0.0.2" };
    XDeviceSetupNetworkScreen screen;
    XSetupScreenHost host(screen);
    screen.XactivateScreen(device.device.get());
    ASSERT_TRUE(XshowTestWindow(host, 20, 20));

    ASSERT_TRUE(XclickWhenSeen(screen.loopTestButton));
    auto* dialog = XNetworkInterfaceSelectionDialog::XgetInstance();
    ASSERT_TRUE(XwaitForWindowMessages([&] { return dialog->isShowing(); }));
    auto& box = XNetworkInterfaceSelectionDialog::C_networkScreen->interfaceBox;
    EXPECT_EQ(box.getNumItems(), 2);
    box.setSelectedId(2, juce::dontSendNotification);
    ASSERT_TRUE(XclickWhenSeen(dialog->okButton));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return screen.loopTestRunning; }));
    // The choice's window must be gone before the host's pixels are read.
    ASSERT_TRUE(XwaitForWindowMessages([&] {
        return !dialog->isShowing() && juce::Component::getCurrentlyModalComponent() == nullptr;
    }));
    XwaitForProxyCommands(*device.proxy);
    {
        std::lock_guard<std::mutex> guard(device.proxy->lock);
        EXPECT_EQ(device.proxy->commands.back().values[0].toString(), "127.0.0.2");
    }

    // Three probes sent, one answered within 10 ms: a 32-high bar over "10" and "33.0%".
    device.proxy->probesSent = 3;
    device.proxy->replyHistogram[4] = 1;
    screen.repaint();
    const int step = (screen.getWidth() - 265) / 13, x = 196 + 4 * step + step / 2, base = screen.testTop + 209;
    juce::Image picture;
    XwaitForWindowMessages([&] {
        picture = XwindowPicture(host);
        return picture.getPixelAt(x, base - 30).getARGB() == juce::Colours::lightblue.getARGB();
    });
    EXPECT_EQ(picture.getPixelAt(x, base - 1).getARGB(), juce::Colours::lightblue.getARGB());
    EXPECT_EQ(picture.getPixelAt(x, base - 30).getARGB(), juce::Colours::lightblue.getARGB());
    EXPECT_EQ(picture.getPixelAt(x - step, base - 1).getARGB(), juce::Colours::white.getARGB()) << "bin 3 is empty";
    juce::String message;
    // The screen alone: the closing choice window may still stand beside it on a busy display.
    EXPECT_TRUE(XmatchesReferencePicture(picture.getClippedImage(screen.getBounds()),
                                         "tests/gui/dialog/XDeviceSetupNetworkScreen.png", 400, message))
        << message;
    screen.XdeActivateScreen();
    XNetworkInterfaceSelectionDialog::XdeleteInstance();
    XPhysicalDeviceManager::XdeleteInstance();
    XProxyProcessorPool::XdeleteInstance();
}
