// The Dante routing detail views and channel strips in the Dante routing editor of the editor test
// host: the same-device notice over the device's own crossings, the strips' name columns and rows
// on the 13-pixel pitch from 10 in, labels shown in place of names, an unbound model, the routing
// view as the user sees it (compared with a picture), the notice taking the click over its square,
// and a device going away while its strips show its names.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include "tests/gui/network/XDanteViewTestSupport.h"

namespace
{
class XDVDanteDetailGUIComponentTest : public XDanteRoutingFixture
{
};
} // namespace

TEST_F(XDVDanteDetailGUIComponentTest, TheNoticeAndTheStripsLineUpWithTheChannels)
{
    addTwoDevices(48000, 48000);
    auto* unbound = addDetailModel(nullptr, 0, 0, "Spare");
    ASSERT_NE(openRouting(), nullptr);
    ASSERT_EQ(routing->XgetDetailViews().size(), 3);
    ASSERT_EQ(routing->XgetStrips().size(), 6);

    auto* detailA = dynamic_cast<XDVDanteDetailGUIComponent*>(routing->XgetDetailViews()[0]);
    ASSERT_NE(detailA, nullptr);
    ASSERT_NE(detailA->XgetNotice(), nullptr);
    EXPECT_EQ(detailA->XgetNotice()->getBounds(), juce::Rectangle<int>(10, 10, 104, 52));
    EXPECT_EQ(detailA->XgetNotice()->getText(), "Cannot connect to same device.");

    // Transmitter strip: columns 13 wide from x = 10, between y = 30 and y = H - 23.
    auto* transmitter = strip(0);
    const int H = transmitter->getHeight();
    EXPECT_EQ(transmitter->XgetChannelList()->getBoundsInParent(), juce::Rectangle<int>(10, 30, 104, H - 53));
    EXPECT_EQ(transmitter->XgetNameLabel()->text, "Stage-A");
    // Receiver strip: rows 13 high from y = 10.
    auto* receiver = strip(1);
    EXPECT_EQ(receiver->XgetChannelList()->getBoundsInParent().getY(), 10);
    EXPECT_EQ(receiver->XgetChannelList()->getBoundsInParent().getBottom(), 62);
    EXPECT_EQ(receiver->XgetChannelNames(), juce::StringArray({ "A-Rx1", "A-Rx2", "A-Rx3", "A-Rx4" }));
    // A label stands in for its name; an empty label shows the name. The list reads the strip's
    // own copies.
    auto* list = transmitter->XgetChannelList();
    ASSERT_EQ(list->rowCount, 8);
    EXPECT_EQ(list->rowTexts, transmitter->XgetChannelNames().begin());
    EXPECT_EQ(list->rowTexts[2], "A-Tx3");
    EXPECT_EQ(list->alternativeRowTexts[2], "Vox");
    EXPECT_EQ(list->alternativeRowTexts[0], "");

    // Without a device: a 0 x 0 notice, empty lists, the name still shown.
    auto* spare = dynamic_cast<XDVDanteDetailGUIComponent*>(routing->XgetDetailViews()[2]);
    ASSERT_NE(spare, nullptr);
    EXPECT_EQ(spare->XgetNotice()->getBounds().getWidth(), 0);
    EXPECT_EQ(spare->XgetNotice()->getBounds().getHeight(), 0);
    EXPECT_EQ(strip(4)->XgetChannelList()->rowCount, 0);
    EXPECT_EQ(strip(5)->XgetNameLabel()->text, "Spare");
    juce::ignoreUnused(unbound);

    // None of the views takes a click itself.
    bool selfClicks = true, childClicks = false;
    detailA->getInterceptsMouseClicks(selfClicks, childClicks);
    EXPECT_FALSE(selfClicks);
    EXPECT_TRUE(childClicks);
}

TEST_F(XDVDanteDetailGUIComponentTest, TheRoutingViewAsTheUserSeesIt)
{
    DZ_RUN_AS_WINDOW_TEST();
    addTwoDevices(48000, 48000);
    ASSERT_NE(openRouting(), nullptr);
    // Stage-B's second receive arrow has connections: the light-grey mark over it.
    auto* arrow = port(strip(3)->XgetInputPoints(), 1);
    ASSERT_NE(arrow, nullptr);
    arrow->XIOAddDanteConnectionName("A-Tx1@Stage-A");
    ASSERT_TRUE(host->XshowAt(20, 40));
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePictureOnceShown([&] { return screenPicture(*routing, { 0, 0, 360, 320 }); },
                                                  "tests/gui/network/XDanteRoutingView.png", 300, message))
        << message;

    // The notice takes the click over the device's own crossings: nothing is asked of the device.
    auto* detailA = routing->XgetDetailViews()[0];
    const auto inside = routing->getLocalPoint(detailA, juce::Point<int>(60, 30));
    auto* notice = dynamic_cast<XDVDanteDetailGUIComponent*>(detailA)->XgetNotice();
    EXPECT_EQ(routing->getComponentAt(inside), notice);
    ASSERT_TRUE(XclickWhenSeen(*routing, inside));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    EXPECT_TRUE(deviceA->danteRequests.isEmpty()) << deviceA->danteRequests.joinIntoString("|");

    // Stage-A goes away while its strips show its names: they keep showing their own copies
    // (run under DOZAD_SANITIZE=address to see that nothing reads the device's arrays).
    auto* transmitter = strip(0);
    registry()->XproxyRemovedHandler(proxyOf(deviceA));
    deviceA = nullptr;
    transmitter->repaint();
    routing->repaint();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
    auto* list = transmitter->XgetChannelList();
    EXPECT_TRUE(list->rowTexts == nullptr || list->rowTexts == transmitter->XgetChannelNames().begin());
    EXPECT_FALSE(screenPicture(*routing, { 0, 0, 360, 320 }).isNull());
}
