// The setup dialog of a device with a paired Dante module: the eight tabs by model name, only the
// current tab's screen bound (device screens to the device, Dante screens to the dialog's own model,
// not standalone), Done, a second binding that lets the first model go only after its screen left
// it (late messages of the first device then reach nothing), the device's destruction; and in a
// real window the installer going through the tabs. (The tile's choice of dialog: the Brivanta-family
// tile's window test.)
#include <gtest/gtest.h>

#include "gui/toolkit/XLookAndFeel.h"

#include "gui/dialog/XDanteDeviceSetupChannelScreen.h"
#include "gui/dialog/XDanteDeviceSetupConfigScreen.h"
#include "gui/dialog/XDanteDeviceSetupDialog.h"
#include "gui/dialog/XDanteDeviceSetupGeneralScreen.h"
#include "gui/dialog/XDanteDeviceSetupNetworkScreen.h"
#include "gui/dialog/XDeviceSetupCardConfigScreen.h"
#include "gui/dialog/XDeviceSetupDialog.h"
#include "gui/dialog/XDeviceSetupBluetoothScreen.h"
#include "gui/dialog/XDeviceSetupGeneralScreen.h"
#include "gui/dialog/XDeviceSetupMorvaAmpScreen.h"
#include "gui/dialog/XDeviceSetupNetworkScreen.h"
#include "gui/dialog/XDeviceSetupResourceScreen.h"
#include "gui/dialog/XDeviceSetupUSBScreen.h"
#include "gui/dialog/XDeviceWithDanteSetupDialog.h"
#include "gui/network/XNVDeviceGUIComponent.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XKaltorQVLIODeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/gui/dialog/XDanteDeviceSetupTestSupport.h"
#include "tests/gui/dialog/XDeviceSetupTestSupport.h"
#include "tests/gui/dialog/XDialogTestSupport.h"
#include "tests/model/component/XComponentTestSupport.h"

namespace
{
using D = XDeviceWithDanteSetupDialog;
using XQVLUnit = XTileDevice<XKaltorQVLIODeviceProxy, XKaltorQVLIOPhysicalDevice, XKaltorDeviceID>;
using XProcessorUnit = XTileDevice<XKaltorDSPDeviceProxy, XKaltorDSPPhysicalDevice, XKaltorDeviceID>;

/** A Kaltor-family device of a model with a Dante module paired on the network. The module is
    declared first so that it outlives the device that follows it. */
template <class Unit>
struct XPaired
{
    XPaired(const juce::String& name, const juce::String& modelName) : module(name + " Dante"), unit(name)
    {
        unit.edit([&](XKaltorDeviceID& r) { r.modelName = modelName; });
        unit.device->XsetDanteAuxDeviceProxy(module.proxy.get());
    }
    XPhysicalDevice* device() { return unit.device.get(); }

    XDanteUnit module;
    Unit unit;
};

/** Records the button reports of a dialog outside a dialog window. */
struct XButtonReports : XDialogButtonListener
{
    void XdialogButtonPressedHandler(int dialogID, int button) override { reports.add({ dialogID, button }); }
    juce::Array<std::pair<int, int>> reports;
};

/** Notes, when a model goes, which of the dialog's Dante screens were still bound to it. */
struct XModelGoing : XComponentDestroyedListener
{
    explicit XModelGoing(XDanteConnectionDetailDevice* watched) : model(watched) { model->XaddDestroyedListener(this); }
    void XcomponentDestroyedHandler(XBaseObject*) override
    {
        gone = true;
        for (int i = D::C_firstDanteTab; i < D::C_tabCount; ++i)
            if (D::XdanteScreenOfTab(i)->XgetBoundModel() == model)
                stillBound << i;
    }
    XDanteConnectionDetailDevice* model;
    bool gone = false;
    juce::String stillBound;
};

struct XWithDanteSetupDialog : ::testing::Test
{
    void SetUp() override
    {
        XGUIConstant::XinitializeConstant();
        XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
    }
    void TearDown() override
    {
        XcloseSetupDialog<D>();
        XPhysicalDeviceManager::XdeleteInstance();
        XProxyProcessorPool::XdeleteInstance();
    }
};

/** The tabs whose screens are bound, as digits: device screens to device, Dante screens to model. */
juce::String xboundTabs(XPhysicalDevice* device, XDanteConnectionDetailDevice* model)
{
    const std::pair<int, XDeviceSetupScreen*> deviceScreens[] = {
        { 0, D::C_generalScreen }, { 1, D::C_networkScreen }, { 2, D::C_cardConfigScreen }, { 3, D::C_resourceScreen },
        { 3, D::C_bluetoothScreen }, { 3, D::C_usbScreen }, { 3, D::C_morvaAmpScreen } };
    juce::String tabs;
    for (const auto& screen : deviceScreens)
        if (device != nullptr && screen.second->XgetBoundDevice() == device)
            tabs << screen.first;
    for (int i = D::C_firstDanteTab; i < D::C_tabCount; ++i)
        if (model != nullptr && D::XdanteScreenOfTab(i)->XgetBoundModel() == model)
            tabs << i;
    return tabs;
}

juce::StringArray xtabsWithFourth(const char* fourth)
{
    return { "General", "Network", "Device Option Configuration", fourth, "Dante", "Dante Network Setup",
             "Dante Config", "Dante Channel Setup" };
}
} // namespace

TEST_F(XWithDanteSetupDialog, TheFourthTabFollowsEachBindingAndGeneralIsCurrentAfterIt)
{
    XPaired<XQVLUnit> usb("Hall", "QVL-IO-USB");
    XPaired<XProcessorUnit> processor("Rack", "TK-DSP");
    auto* dialog = D::XgetInstance();
    EXPECT_EQ(dialog->getNumTabs(), 0);
    EXPECT_EQ(dialog->XgetActiveScreenIndex(), -1);
    EXPECT_EQ(dialog->getBounds(), juce::Rectangle<int>(0, 0, 600, 460));

    dialog->XsetupDevice(usb.device());
    EXPECT_EQ(dialog->getTabNames(), xtabsWithFourth("USB Config"));
    EXPECT_EQ(dialog->XgetFourthTabScreen(), D::C_usbScreen);
    auto* model = dialog->XgetDanteModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->mappedPhysicalDevice, usb.device());
    EXPECT_EQ(model->objectID, 702000);
    EXPECT_EQ(model->guiObjectID, 420001);
    EXPECT_EQ(xboundTabs(usb.device(), model), "0");

    // Wherever the installer was, the next binding shows General, active with the new device.
    for (int from : { 3, 6 })
    {
        dialog->setCurrentTabIndex(from);
        dialog->XsetupDevice(processor.device());
        EXPECT_EQ(dialog->getTabNames(), xtabsWithFourth("Resource Usage")) << from;
        EXPECT_EQ(dialog->XgetFourthTabScreen(), D::C_resourceScreen);
        EXPECT_EQ(dialog->getCurrentTabIndex(), 0);
        EXPECT_EQ(dialog->XgetActiveScreenIndex(), 0);
        EXPECT_EQ(xboundTabs(processor.device(), dialog->XgetDanteModel()), "0") << from;
        EXPECT_EQ(xboundTabs(usb.device(), nullptr), "");
        dialog->setCurrentTabIndex(3);
        EXPECT_EQ(D::C_resourceScreen->XgetBoundDevice(), processor.device());
        EXPECT_EQ(D::C_usbScreen->XgetBoundDevice(), nullptr) << "the USB screen is out of reach";
        dialog->XsetupDevice(usb.device());
    }

    // Without a proxy the model name is empty: the resource tab.
    XKaltorQVLIOPhysicalDevice bare(nullptr);
    dialog->XsetupDevice(&bare);
    EXPECT_EQ(dialog->getTabNames(), xtabsWithFourth("Resource Usage"));
    EXPECT_EQ(xboundTabs(&bare, dialog->XgetDanteModel()), "0");
    dialog->XsetupDevice(nullptr);
    EXPECT_EQ(dialog->XgetDanteModel(), nullptr);
    EXPECT_EQ(dialog->XgetBoundDevice(), nullptr);
    EXPECT_EQ(bare.XgetStatusListeners().size(), 0);
}

TEST_F(XWithDanteSetupDialog, TabChangesMoveTheActiveScreenBetweenTheDeviceAndItsDanteModel)
{
    XPaired<XQVLUnit> hall("Hall", "QVL-IO-BT");
    auto* dialog = D::XgetInstance();
    dialog->XsetupDevice(hall.device());
    auto* model = dialog->XgetDanteModel();
    dialog->setCurrentTabIndex(1);
    EXPECT_EQ(xboundTabs(hall.device(), model), "1");
    EXPECT_FALSE(hall.module.proxy->periodicInterfaceQuery.load());

    dialog->setCurrentTabIndex(5);
    EXPECT_EQ(xboundTabs(hall.device(), model), "5");
    EXPECT_EQ(D::C_networkScreen->XgetBoundDevice(), nullptr);
    EXPECT_EQ(dialog->XgetActiveScreenIndex(), 5);
    EXPECT_TRUE(hall.module.proxy->periodicInterfaceQuery.load()) << "the Dante network screen queries the module";
    EXPECT_EQ(D::C_danteNetworkScreen->fields[0].ip.getText(), "192.168.1.10");

    dialog->setCurrentTabIndex(1);
    EXPECT_EQ(xboundTabs(hall.device(), model), "1");
    EXPECT_FALSE(hall.module.proxy->periodicInterfaceQuery.load());

    // The Dante module is set up as part of its device: the general tab offers no rename or reset.
    dialog->setCurrentTabIndex(4);
    EXPECT_EQ(xboundTabs(hall.device(), model), "4");
    EXPECT_FALSE(D::C_danteGeneralScreen->nameChangeable);
    EXPECT_FALSE(D::C_danteGeneralScreen->softResetOffered);
}

TEST_F(XWithDanteSetupDialog, DoneOnADanteTabLeavesTheModelBeforeDeletingIt)
{
    XPaired<XQVLUnit> hall("Hall", "MORVA-AMP");
    auto* dialog = D::XgetInstance();
    XButtonReports reports;
    dialog->XaddDialogButtonListener(&reports);
    dialog->XsetupDevice(hall.device());
    EXPECT_EQ(dialog->getTabNames()[3], "Amp Config");
    dialog->setCurrentTabIndex(7);
    XModelGoing going(dialog->XgetDanteModel());
    EXPECT_EQ(xboundTabs(hall.device(), going.model), "7");

    dialog->buttonClicked(&dialog->doneButton);
    EXPECT_TRUE(going.gone);
    EXPECT_EQ(going.stillBound, "");
    EXPECT_EQ(dialog->XgetDanteModel(), nullptr);
    EXPECT_EQ(dialog->XgetBoundDevice(), nullptr);
    EXPECT_EQ(dialog->XgetActiveScreenIndex(), -1);
    EXPECT_EQ(D::C_danteChannelScreen->XgetBoundModel(), nullptr);
    EXPECT_EQ(hall.device()->XgetStatusListeners().size(), 0);
    ASSERT_EQ(reports.reports.size(), 1);
    EXPECT_EQ(reports.reports[0], std::make_pair(-1, 0));

    // After Done a tab change binds nothing.
    dialog->setCurrentTabIndex(2);
    dialog->setCurrentTabIndex(5);
    EXPECT_EQ(dialog->XgetActiveScreenIndex(), -1);
    EXPECT_EQ(D::C_cardConfigScreen->XgetBoundDevice(), nullptr);
    EXPECT_EQ(D::C_danteNetworkScreen->XgetBoundModel(), nullptr);
    dialog->XremoveDialogButtonListener(&reports);
}

TEST_F(XWithDanteSetupDialog, BindingTwiceLetsTheFirstModelGoAndLateMessagesOfTheFirstDeviceReachNothing)
{
    auto first = std::make_unique<XPaired<XQVLUnit>>("Hall", "QVL-IO-USB");
    XPaired<XQVLUnit> second("Foyer", "QVL-IO-USB");
    auto* dialog = D::XgetInstance();
    for (int danteTab = D::C_firstDanteTab; danteTab < D::C_tabCount; ++danteTab)
    {
        dialog->XsetupDevice(first->device());
        dialog->setCurrentTabIndex(danteTab);
        XModelGoing going(dialog->XgetDanteModel());
        EXPECT_EQ(xboundTabs(first->device(), going.model), juce::String(danteTab));
        dialog->XsetupDevice(second.device());
        dialog->XsetupDevice(second.device()); // twice in a row: the second model goes too
        EXPECT_TRUE(going.gone) << danteTab;
        EXPECT_EQ(going.stillBound, "") << danteTab;
        EXPECT_EQ(first->device()->XgetStatusListeners().size(), 0) << danteTab;
        EXPECT_TRUE(first->device()->XgetDanteStatusListeners().isEmpty()) << danteTab;
        EXPECT_TRUE(first->device()->XgetDanteDetailListeners().isEmpty()) << danteTab;
        EXPECT_FALSE(first->module.proxy->periodicInterfaceQuery.load()) << danteTab;
    }
    EXPECT_EQ(xboundTabs(second.device(), dialog->XgetDanteModel()), "0");

    // Late messages of the first device and its module, as their proxies announce them: detail,
    // channel name, module online, device status. Then the first device goes altogether.
    for (const char* text : { "t", "v@3", "A@2", "y@5", "q", "u" })
        first->module.proxy->sendActionMessage(text);
    first->unit.setOnline(true);
    first->unit.setStatus(0x4);
    XsettleReports();
    first.reset();
    EXPECT_EQ(dialog->XgetBoundDevice(), second.device());
    EXPECT_EQ(xboundTabs(second.device(), dialog->XgetDanteModel()), "0");

    // The bound device goes while a Dante tab is active: the dialog and that screen let go.
    dialog->setCurrentTabIndex(6);
    second.unit.device.reset();
    EXPECT_EQ(dialog->XgetBoundDevice(), nullptr);
    EXPECT_EQ(dialog->XgetActiveScreenIndex(), -1);
    EXPECT_EQ(D::C_danteConfigScreen->XgetBoundModel(), nullptr);
    dialog->setCurrentTabIndex(1);
    EXPECT_EQ(D::C_networkScreen->XgetBoundDevice(), nullptr);
    dialog->buttonClicked(&dialog->doneButton);
    EXPECT_EQ(dialog->XgetDanteModel(), nullptr);
}

TEST_F(XWithDanteSetupDialog, ScreensAre480WideBelowADialogWidthOf504)
{
    XPaired<XQVLUnit> hall("Hall", "QVL-IO-USB");
    auto* dialog = D::XgetInstance();
    dialog->XsetupDevice(hall.device());
    const std::pair<int, int> widths[] = { { 400, 480 }, { 504, 480 }, { 505, 481 }, { 600, 576 } };
    for (const auto& w : widths)
    {
        dialog->setSize(w.first, 460);
        for (juce::Component* screen : { (juce::Component*) D::C_usbScreen, (juce::Component*) D::C_danteGeneralScreen,
                                         (juce::Component*) D::C_danteChannelScreen })
            EXPECT_EQ(screen->getWidth(), w.second) << w.first;
        for (auto* scroll : { D::C_resourceScroll, D::C_danteChannelScroll })
            EXPECT_EQ(scroll->getBounds().getWidth(), w.first - 4);
        EXPECT_EQ(D::C_danteNetworkScroll->getHeight(), 460 - 79);
        EXPECT_EQ(dialog->doneButton.getBounds(), juce::Rectangle<int>((w.first - 74) / 2, 460 - 44, 70, 30));
    }
}

// ---------------------------------------------------------------- in a window

TEST(XDeviceWithDanteSetupDialogWindow, TheInstallerGoesFromTheDeviceTabsToTheDanteTabsAndIsDone)
{
    DZ_RUN_AS_WINDOW_TEST();
    XGUIConstant::XinitializeConstant();
    XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
    {
        XDanteUnit module("Hall Dante", 8, 8);
        XSimulatedUnit<XKaltorQVLIODeviceProxy, XKaltorQVLIOPhysicalDevice> hall("Hall", "QVL-IO-USB");
        hall.unit.device->XsetDanteAuxDeviceProxy(module.proxy.get());
        hall.unit.setOnline(true);
        module.setOnline(true);
        XNVTileTestHost host;
        auto* tile = host.add(*hall.unit.device);
        ASSERT_NE(tile, nullptr);
        ASSERT_TRUE(XshowTestWindow(host, 40, 40));
        ASSERT_TRUE(XchooseTileMenuItem(*tile, XNVDeviceGUIComponent::C_setupItem));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return D::C_Singleton != nullptr && D::C_Singleton->isShowing(); }));
        auto* dialog = D::C_Singleton;
        auto* model = dialog->XgetDanteModel();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(dialog->XgetBoundDevice(), hall.unit.device.get());
        EXPECT_EQ(dialog->getTabNames(), xtabsWithFourth("USB Config"));
        auto* window = dialog->findParentComponentOfClass<juce::DialogWindow>();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getName(), "Device Setup");
        auto& tabs = dialog->getTabbedButtonBar();

        // Network, then Dante Network Setup: the device's screen leaves, the module's comes.
        ASSERT_TRUE(XclickAndWait(*tabs.getTabButton(1), [&] { return dialog->getCurrentTabIndex() == 1; }));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return D::C_networkScreen->isShowing(); }));
        EXPECT_EQ(xboundTabs(hall.unit.device.get(), model), "1");
        ASSERT_TRUE(XclickAndWait(*tabs.getTabButton(5), [&] { return dialog->getCurrentTabIndex() == 5; }));
        auto* danteNetwork = D::C_danteNetworkScreen;
        ASSERT_TRUE(XwaitForWindowMessages([&] { return danteNetwork->isShowing(); }));
        EXPECT_EQ(xboundTabs(hall.unit.device.get(), model), "5");
        EXPECT_EQ(danteNetwork->fields[1].ip.getText(), "10.0.0.10");
        const auto shown = dialog->getScreenBounds() - window->getScreenPosition();
        juce::String message;
        EXPECT_TRUE(XmatchesReferencePictureOnceShown([&] { return XwindowPicture(*window).getClippedImage(shown); },
                                                      "tests/gui/dialog/XDeviceWithDanteSetupDialog.png", 100, message))
            << message;
        // Eight tabs share the bar: no word of a tab's label is cut ("General" is drawn smaller).
        for (int i = 0; i < tabs.getNumTabs(); ++i)
        {
            auto* tab = tabs.getTabButton(i);
            const auto area = tab->getTextArea().toFloat();
            const juce::Font font(XLookAndFeel::XtabTextSize(tab->getButtonText(), area.getWidth(), area.getHeight()));
            for (const auto& word : juce::StringArray::fromTokens(tab->getButtonText().trim(), " ", ""))
                EXPECT_LE(font.getStringWidthFloat(word), area.getWidth()) << word;
        }

        // Back to the device's USB tab, then the channels; Done there closes the window and
        // deletes the model after the channel screen left it.
        ASSERT_TRUE(XclickAndWait(*tabs.getTabButton(3), [&] { return dialog->getCurrentTabIndex() == 3; }));
        EXPECT_EQ(xboundTabs(hall.unit.device.get(), model), "3");
        EXPECT_FALSE(module.proxy->periodicInterfaceQuery.load());
        ASSERT_TRUE(XclickAndWait(*tabs.getTabButton(7), [&] { return dialog->getCurrentTabIndex() == 7; }));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return D::C_danteChannelScreen->isShowing(); }));
        EXPECT_EQ(xboundTabs(hall.unit.device.get(), model), "7");
        XModelGoing going(model);
        ASSERT_TRUE(XclickAndWait(dialog->doneButton, [&] { return !dialog->isShowing(); }));
        EXPECT_TRUE(going.gone);
        EXPECT_EQ(going.stillBound, "");
        EXPECT_EQ(dialog->XgetDanteModel(), nullptr);
        EXPECT_EQ(dialog->XgetBoundDevice(), nullptr);
        XcloseSetupDialog<D>();
        hall.unit.device->XsetDanteAuxDeviceProxy(nullptr);
    }
    XPhysicalDeviceManager::XdeleteInstance();
    XProxyProcessorPool::XdeleteInstance();
}
