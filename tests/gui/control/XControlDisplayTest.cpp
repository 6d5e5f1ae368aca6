// The page display on real parts: widgets of a real Kaltor page on the value proxies of a
// simulated Kaltor device on loopback, whose update connection receives the Subscribe and
// Unsubscribe frames that showing and hiding the page sends; the page background; the relay of
// page buttons; the control mode of every view.
#include <gtest/gtest.h>

#include "gui/control/XControlDisplay.h"
#include "gui/control/XGUIControlMeterComponent.h"
#include "gui/view/XGUIDrawingImageComponent.h"
#include "gui/view/XViewObjectCreators.h"
#include "model/control/XControlMeterComponent.h"
#include "model/component/XDrawingImageComponent.h"
#include "proxy/XDSPDormekProxy.h"
#include "proxy/XDSPProxyManager.h"
#include "tests/gui/control/XControlViewTestSupport.h"
#include "tests/gui/view/XGUIViewTestSupport.h"
#include "tests/model/control/XControlPageTestSupport.h"
#include "tests/proxy/XValueProxyNetworkSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

using namespace control_test;
using namespace control_view_test;
using namespace proxy_test;

namespace
{
constexpr long long C_deviceKey = 0x0001000000000C11LL;

/** Puts a new meter on the page at the next display order; returns it (owned by the page). */
XControlMeterComponent* addMeter(XBaseContainer& page, XParameterDefinition& definition, unsigned short id,
                                 std::unique_ptr<XDSPDormekParameterID> parameter, int dataMode = DORMEK_DATA_ONLINE)
{
    auto* meter = dynamic_cast<XControlMeterComponent*>(XBaseObject::XcreateObject(112003, nullptr, nullptr));
    meter->componentID = id;
    meter->displayOrder = id - 1;
    meter->x = 10 * id;
    meter->width = 50;
    meter->height = 100;
    meter->cachedParameterDefinition = &definition;
    meter->dataMode = dataMode;
    control_test::bind(*meter, std::move(parameter));
    page.XaddChild(meter);
    return meter;
}

class PageDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        XViewObjectCreators::Xregister();
        device.announce();
        setRange(definition, 0, 1000, 1, 0, 0);
        page = makeKaltorPage();
        page->XsetContainerSize(400, 300);
    }

    /** Attaches every widget of the page to its proxies and marks the meters as broadcast. */
    void attachAll()
    {
        for (auto* child : page->XgetChildren())
            if (auto* widget = dynamic_cast<XControlBaseComponent*>(child))
            {
                widget->periodicBroadcast = true;
                widget->xremapAllDSPProxy();
            }
    }

    /** The update connection opens with the first message written on it, and the manager then
        subscribes again what it holds for the device: open it first, so that the frames counted are
        the ones the page sends. */
    void openUpdateConnection()
    {
        network.manager->XqueueSubscriptionMessage(XDSPDormekProxy::XfindDeviceID(C_deviceKey),
                                                   juce::StringArray("/DSP/Opening"), true);
        ASSERT_TRUE(network.manager->XwaitForUnsubscriptions(10000));
        ASSERT_TRUE(waitFor([&] { return device.update.connections() >= 1; }));
    }

    /** The frames of the word for the widget's first parameter that reached the device. */
    size_t frames(const std::string& word, XControlBaseComponent& widget)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        network.manager->XwaitForUnsubscriptions(10000);
        auto* id = dynamic_cast<XDSPDormekParameterID*>(widget.parameterList[0]);
        return device.framesOf(device.update, word, id->controlString.toStdString()).size();
    }

    XTestAppFolder folder;
    XTestLogCapture log;
    KaltorValueNetwork network;
    KaltorValueDevice device { C_deviceKey };
    XParameterDefinition definition;
    std::unique_ptr<XKaltorControlPanelContainer> page;
};
} // namespace

TEST_F(PageDisplay, TwoMetersOnOneParameterSubscribeOnceAndUnsubscribeWithTheLast)
{
    auto* first = addMeter(*page, definition, 1, kaltorParameterOn(C_deviceKey, 5, 1));
    addMeter(*page, definition, 2, kaltorParameterOn(C_deviceKey, 5, 1));
    attachAll();
    ASSERT_EQ(first->proxyList.size(), 1);
    auto* proxy = dynamic_cast<XDSPDormekProxy*>(first->proxyList[0]);
    ASSERT_NE(proxy, nullptr);

    XControlDisplay display(page.get());
    display.XinstantiateContainerGUIComponent();
    ASSERT_EQ(display.getNumChildComponents(), 2);
    openUpdateConnection();

    display.XcheckControlDisplayKaltorSubscriptionState(true, true);
    EXPECT_EQ(proxy->XgetSubscriptionCount(), 2);
    ASSERT_TRUE(waitFor([&] { return frames("Subscribe", *first) >= 1; }));

    // Showing again sends nothing more.
    display.XcheckControlDisplayKaltorSubscriptionState(true, true);
    EXPECT_EQ(proxy->XgetSubscriptionCount(), 2);

    display.XcheckControlDisplayKaltorSubscriptionState(false, true);
    EXPECT_EQ(proxy->XgetSubscriptionCount(), 0);
    ASSERT_TRUE(waitFor([&] { return frames("Unsubscribe", *first) == 1; }));
    EXPECT_EQ(frames("Subscribe", *first), 1u);
}

TEST_F(PageDisplay, BrivantaOtherModuleTypesAndOfflineDesignNeverSubscribe)
{
    addMeter(*page, definition, 1, kaltorParameterOn(C_deviceKey, 6, 1, DORMEK_DSP_TYPE_BRIVANTA));
    addMeter(*page, definition, 2, kaltorParameterOn(C_deviceKey, 7, 5));
    addMeter(*page, definition, 3, kaltorParameterOn(C_deviceKey, 8, 1), DORMEK_DATA_OFFLINE);
    // A module type 9 is broadcast as well: it subscribes and shows the frames do reach the device.
    auto* nine = addMeter(*page, definition, 4, kaltorParameterOn(C_deviceKey, 9, 9));
    attachAll();
    XControlDisplay display(page.get());
    display.XinstantiateContainerGUIComponent();
    openUpdateConnection();

    display.XcheckControlDisplayKaltorSubscriptionState(true, true);
    ASSERT_TRUE(waitFor([&] { return frames("Subscribe", *nine) == 1; }));
    for (auto* child : page->XgetChildren())
    {
        auto* widget = dynamic_cast<XControlBaseComponent*>(child);
        for (auto* proxy : widget->proxyList)
            if (auto* dormek = dynamic_cast<XDSPDormekProxy*>(proxy))
                EXPECT_EQ(dormek->XgetSubscriptionCount(), widget == nine ? 1 : 0);
    }
    // Shown but not enabled is hidden: the one subscription goes.
    display.XcheckControlDisplayKaltorSubscriptionState(true, false);
    ASSERT_TRUE(waitFor([&] { return frames("Unsubscribe", *nine) == 1; }));
    for (auto* child : page->XgetChildren())
        if (auto* widget = dynamic_cast<XControlBaseComponent*>(child);
            widget != nine && dynamic_cast<XDSPDormekParameterID*>(widget->parameterList[0])->dspType != DORMEK_DSP_TYPE_BRIVANTA)
            for (const char* word : { "Subscribe", "Unsubscribe" })
                EXPECT_EQ(frames(word, *dynamic_cast<XControlBaseComponent*>(child)), 0u) << word;
}

TEST_F(PageDisplay, HidingAPageNeverShownSendsNothing)
{
    addMeter(*page, definition, 1, kaltorParameterOn(C_deviceKey, 5, 1));
    attachAll();
    XControlDisplay display(page.get());
    display.XinstantiateContainerGUIComponent();
    display.XcheckControlDisplayKaltorSubscriptionState(false, true);
    display.XcheckControlDisplayKaltorSubscriptionState(false, false);
    network.manager->XwaitForUnsubscriptions(10000);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(device.framesOf(device.update, "Unsubscribe").size(), 0u);
    EXPECT_FALSE(display.XisSubscribed());
}

TEST(XControlDisplayTest, EveryViewIsInControlModeAndTheModeStays)
{
    XViewObjectCreators::Xregister();
    auto page = makeKaltorPage();
    XParameterDefinition definition;
    addMeter(*page, definition, 1, kaltorParameterOn(0x10C01, 1, 1));
    XControlDisplay display(page.get());
    display.XinstantiateContainerGUIComponent();
    display.XsetGUIContainerMode(XGUI_EDIT_MODE);
    auto* view = dynamic_cast<XGUIControlMeterComponent*>(display.getChildComponent(0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->XgetGUIOperatingMode(), XGUI_CONTROL_MODE);
    EXPECT_EQ(view->XgetEditHandle(), nullptr);
    // A widget added later comes in control mode too.
    addMeter(*page, definition, 2, kaltorParameterOn(0x10C01, 2, 1));
    ASSERT_EQ(display.getNumChildComponents(), 2);
    auto* later = dynamic_cast<XGUIControlComponent*>(display.getChildComponent(1));
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->XgetGUIOperatingMode(), XGUI_CONTROL_MODE);
}

TEST(XControlDisplayTest, BackgroundColourNames)
{
    auto page = makeKaltorPage();
    struct Case
    {
        const char* name;
        bool filled;
        juce::Colour colour;
    };
    const Case cases[] = {
        { "", false, {} },
        { "transparentBlack", false, {} },
        { "Transparent", true, juce::Colours::transparentBlack },
        { "TRANSPARENTWHITE", true, juce::Colours::transparentBlack },
        { "red", true, juce::Colours::red },
        { "no such colour", true, juce::Colours::transparentBlack },
    };
    for (const auto& c : cases)
    {
        page->backgroundColour = c.name;
        XControlDisplay display(page.get());
        EXPECT_EQ(display.XhasBackgroundColour(), c.filled) << c.name;
        if (c.filled)
            EXPECT_EQ(display.XgetBackgroundColour(), c.colour) << c.name;
    }
}

TEST(XControlDisplayTest, PageButtonsReachTheListenersUntilRemoved)
{
    struct Owner : XControlPanelPageChangeListener
    {
        void XpageChangeRequestHandler(const juce::String& name) override { calls.add("page " + name); }
        void XpageLogoutRequestHandler() override { calls.add("pageLogout"); }
        void XpanelLogoutRequestHandler() override { calls.add("panelLogout"); }
        juce::StringArray calls;
    } owner;
    auto page = makeKaltorPage();
    XControlDisplay display(page.get());
    display.XaddPageChangeListener(&owner);
    display.XaddPageChangeListener(&owner);

    XDrawingPageButtonComponent model;
    model.XobjectInitialize();
    model.pageName = "Lobby";
    auto* button = new XGUIDrawingPageButtonComponent(&model);
    button->XobjectInitialize();
    display.XaddChild(button);
    EXPECT_EQ(button->XgetGUIOperatingMode(), XGUI_CONTROL_MODE);
    // The release of the button in control mode, as the framework delivers it.
    button->xcontrolMouseUp(XmakeMouseEvent(*button, {}));
    display.XpanelLogoutPressedHandler();
    EXPECT_EQ(owner.calls, juce::StringArray({ "page Lobby", "panelLogout" })); // each listener once
    display.XremoveChild(button); // deletes the view
}

TEST(XControlDisplayTest, BackgroundPictureIsScaledToTheDesignSizeAndDrawnWhole)
{
    initViewConstants();
    auto page = makeKaltorPage();
    page->XsetContainerSize(400, 300);
    juce::Image picture(juce::Image::ARGB, 40, 30, true);
    juce::Graphics(picture).fillAll(juce::Colours::red);
    {
        juce::Graphics g(picture);
        g.setColour(juce::Colours::blue);
        g.fillRect(20, 15, 20, 15); // the bottom-right quarter
    }
    juce::MemoryOutputStream png;
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, png));
    page->backgroundImageData = png.getMemoryBlock();
    page->backgroundImageName = "hall.png";
    page->backgroundColour = "green";

    XControlDisplay display(page.get());
    ASSERT_TRUE(display.XgetBackgroundImage().isValid());
    EXPECT_EQ(display.XgetBackgroundImage().getBounds(), juce::Rectangle<int>(0, 0, 400, 300));
    EXPECT_FALSE(display.XhasBackgroundColour()); // a picture: no colour fill

    // Half the design size: the whole picture, scaled down.
    display.setSize(200, 150);
    const auto shot = display.createComponentSnapshot(display.getLocalBounds());
    EXPECT_EQ(shot.getPixelAt(50, 40), juce::Colours::red);
    EXPECT_EQ(shot.getPixelAt(150, 110), juce::Colours::blue);

    // A picture the page cannot load leaves the one shown.
    page->imageReload = true;
    page->backgroundImageName = "missing.png";
    juce::String colour = page->backgroundColour, name = page->backgroundImageName;
    display.XcontainerBackgroundChangedHandler(colour, name);
    EXPECT_EQ(display.XgetBackgroundImage().getWidth(), 400);
}
