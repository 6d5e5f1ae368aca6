// The Dante, VO232 and Dalmirante DSP tiles: their menus, the Dalmirante tile's double click and
// configuration button; and the tiles of the second group of families as the user sees them.
#include <gtest/gtest.h>

#include "gui/network/XNVDanteDeviceGUIComponent.h"
#include "gui/network/XNVKaltorControlDeviceGUIComponent.h"
#include "gui/network/XNVKaltorDSPDeviceGUIComponent.h"
#include "ids/XDalmiranteDeviceID.h"
#include "ids/XDanteDeviceID.h"
#include "ids/XIP232DeviceID.h"
#include "ids/XKaltorDeviceID.h"
#include "model/device/XDantePhysicalDevice.h"
#include "proxy/XDalmiranteDSPDeviceProxy.h"
#include "proxy/XDanteDeviceProxy.h"
#include "proxy/XIP232DeviceProxy.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XKaltorQVLIODeviceProxy.h"
#include "proxy/XPanelDeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/gui/network/XNVTileTestHost.h"
#include "tests/support/XRecordingProxy.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
using DanteDevice = XTileDevice<Recording<XDanteDeviceProxy>, XDantePhysicalDevice, XDanteDeviceID>;
using VO232Device = XTileDevice<Recording<XIP232DeviceProxy>, XIP232PhysicalDevice, XIP232DeviceID>;
using DalmiranteDevice = XTileDevice<Recording<XDalmiranteDSPDeviceProxy>, XDalmiranteDSPPhysicalDevice, XDalmiranteDeviceID>;

// The pool goes away after each test, once the devices in the test body have been destroyed, so
// commands do not carry over to the next test.
class XNVDanteTile : public ::testing::Test
{
protected:
    void TearDown() override { XProxyProcessorPool::XdeleteInstance(); }
};

// Calls the handler directly with a made-up event, so no window or real pointer is needed. The
// click count is 2, and the tile is given as both the event's component and its original
// component.
void xdoubleClick(XNVDeviceGUIComponent& tile)
{
    tile.mouseDoubleClick(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                           0.0f, 0.0f, &tile, &tile, juce::Time(), {}, juce::Time(), 2, false));
}
} // namespace

TEST_F(XNVDanteTile, SetUpIsAskedForFromTheMenuAndTheDoubleClickAndTheMenusShowIt)
{
    XTestLogCapture log;
    DanteDevice dante("Dante 1");
    VO232Device gateway("Gateway 1");
    DalmiranteDevice dalmirante("Dalmirante 1");
    XNVTileTestHost host;
    auto* danteTile = host.add(*dante.device);
    auto* gatewayTile = host.add(*gateway.device);
    auto* dalmiranteTile = host.add(*dalmirante.device);
    // Each tile is checked by its class first, so the menus below are known to come from the
    // intended kinds.
    ASSERT_NE(dynamic_cast<XNVDanteDeviceGUIComponent*>(danteTile), nullptr);
    ASSERT_NE(dynamic_cast<XNVIP232DeviceGUIComponent*>(gatewayTile), nullptr);
    ASSERT_NE(dynamic_cast<XNVDalmiranteDSPDeviceGUIComponent*>(dalmiranteTile), nullptr);

    for (auto* tile : { danteTile, gatewayTile })
        EXPECT_EQ(XmenuOf(*tile), juce::StringArray({ "3 Device Setup...", "-", "15 Remove Device From Designer" }));
    // Online, removal (15) disappears together with its separator, and only the set-up item is
    // left.
    dante.setOnline(true);
    gateway.setOnline(true);
    for (auto* tile : { danteTile, gatewayTile })
        EXPECT_EQ(XmenuOf(*tile), juce::StringArray({ "3 Device Setup..." }));

    // The set-up dialogs of the Dante tile and of the gateway open in windows of their own (their
    // window tests); the Dalmirante tile has no set-up.
    xdoubleClick(*dalmiranteTile);
    // The double click asks for action 3, which this tile does not know and logs once. The
    // listeners are told of the double click all the same.
    EXPECT_EQ(log.count("XGUIComponent->XperformPopupAction : Invalid Popup menu action ID=3"), 1);
    EXPECT_EQ(host.requests.calls, juce::StringArray({ "double-click" }));
    // Taken down before the counts are read, so that they are compared when the pool is no longer
    // at work.
    XProxyProcessorPool::XdeleteInstance();
    EXPECT_EQ(dante.proxy->count(), 0u);
    EXPECT_EQ(gateway.proxy->count(), 0u);
}

TEST_F(XNVDanteTile, DalmiranteButtonWaitsForAnOnlineReadyDevice)
{
    DalmiranteDevice dalmirante("Dalmirante 1");
    XNVTileTestHost host;
    auto* tile = dynamic_cast<XNVDalmiranteDSPDeviceGUIComponent*>(host.add(*dalmirante.device));
    ASSERT_NE(tile, nullptr);
    auto& button = tile->XgetConfigurationButton();
    EXPECT_FALSE(button.isEnabled());
    // The button is disabled from the start, but its tooltip is written only when a report
    // arrives, so it is still empty here.
    EXPECT_EQ(button.getTooltip(), "") << "no tooltip before the first change";
    EXPECT_EQ(XmenuOf(*tile), juce::StringArray({ "15 Remove Device From Designer" }));
    dalmirante.setOnline(true);
    XsettleReports();
    // Being online gives the first tooltip but does not enable the button; that takes ready state
    // 1 as well.
    EXPECT_EQ(button.getTooltip(), "Device not Ready.");
    EXPECT_FALSE(button.isEnabled());
    dalmirante.setReady(1);
    XsettleReports();
    EXPECT_EQ(button.getTooltip(), "Open device to control the DSP modules");
    EXPECT_TRUE(button.isEnabled());
    // An uneven position that no layout is likely to give, so the request can only carry 321 and
    // 17 if it was read from the tile itself.
    tile->setTopLeftPosition(321, 17);
    // The click handler is called directly, since the tile is not shown in a window here.
    tile->buttonClicked(&button);
    EXPECT_EQ(host.requests.calls, juce::StringArray({ "configure Dalmirante 1 321 17" })) << "the tile's own place";
}

TEST(XNVDanteTileWindowTest, FamiliesShowTheirTilesAndTheQVLUnitOpensItsConfiguration)
{
    DZ_RUN_AS_WINDOW_TEST();
    XTileDevice<Recording<XKaltorDSPDeviceProxy>, XKaltorDSPPhysicalDevice, XKaltorDeviceID> dsp("Kaltor DSP 1");
    // Set before the tile is made, as are all the states in this test, so the picture shows what
    // the tiles read when they were built and no later change.
    dsp.edit([](XKaltorDeviceID& r) { r.localStatusFlags = 0x8; });
    dsp.setOnline(true);
    dsp.setReady(1);
    XTileDevice<Recording<XKaltorQVLIODeviceProxy>, XKaltorQVLIOPhysicalDevice, XKaltorDeviceID> qvl("QVL 1");
    qvl.setOnline(true);
    qvl.setReady(1);
    XTileDevice<Recording<XPlavoDeviceProxy>, XPlavoPhysicalDevice, XKaltorDeviceID> wall("Wall 1");
    wall.edit([](XKaltorDeviceID& r) { r.upgrading = true; });
    wall.setOnline(true);
    DanteDevice dante("Dante 1");
    // Bit 12 is 0x1000. This device is the only one of the four that is left offline.
    dante.edit([](XDanteDeviceID& r) { r.statusFlags = 1u << 12; });

    XNVTileTestHost host;
    // The QVL unit must stay at index 1, where the click below looks for it.
    XNVDeviceGUIComponent* tiles[] = { host.add(*dsp.device), host.add(*qvl.device), host.add(*wall.device),
                                       host.add(*dante.device) };
    for (auto* tile : tiles)
        ASSERT_NE(tile, nullptr);
    XsettleReports();
    ASSERT_TRUE(XshowTestWindow(host, 100, 600));
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePictureOnceShown([&] { return XwindowPicture(host); },
                                                  "tests/gui/network/XNVFamilyTiles.png", 300, message)) << message;

    auto* qvlTile = dynamic_cast<XNVKaltorQVLIODeviceGUIComponent*>(tiles[1]);
    ASSERT_TRUE(qvlTile->XgetConfigurationButton().isEnabled());
    ASSERT_TRUE(XclickWhenSeen(qvlTile->XgetConfigurationButton()));
    // The request arrives through the message loop after the real click, so the list has to be
    // waited for before its first entry is read.
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !host.requests.calls.isEmpty(); }, 10000));
    // The request begins with "qvl" and not with "configure" as for the DSP tiles, so this unit
    // asks for a configuration of its own kind, again with the tile's position.
    EXPECT_EQ(host.requests.calls[0], "qvl QVL 1 " + juce::String(qvlTile->getX()) + " " + juce::String(qvlTile->getY()));
}
