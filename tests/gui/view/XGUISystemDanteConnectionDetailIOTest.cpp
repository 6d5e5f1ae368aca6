// The Dante connection-detail ports and route squares in the Dante routing editor of the editor
// test host, with two Dante devices whose requests go to the physical device's recording stand-in:
// the sampling-rate check on an arrow dragged onto an arrow (xdotool), a crossing clicked in the
// matrix subscribing, the reported route becoming a square that a left release unsubscribes, the
// drop check and connection names of a receive arrow, the pending square, an in-out port, and the
// hover highlight following the pointer across the matrix; and a selected, a deselected and a
// pending square as the user sees them.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include "core/XLiteral.h"
#include "gui/view/XGUIConstant.h"
#include "model/component/XSystemIO.h"
#include "model/component/XSystemLink.h"
#include "tests/gui/network/XDanteViewTestSupport.h"

namespace
{
class XGUISystemDanteConnectionDetailIOTest : public XDanteRoutingFixture
{
protected:
    XSystemDanteConnectionDetailIO* receivePort(XDanteConnectionDetailDevice* model, int k)
    {
        return dynamic_cast<XSystemDanteConnectionDetailIO*>(model->inputPoints[k]);
    }
    XSystemDanteConnectionDetailIO* transmitPort(XDanteConnectionDetailDevice* model, int k)
    {
        return dynamic_cast<XSystemDanteConnectionDetailIO*>(model->outputPoints[k]);
    }
    /** The matrix column of Stage-A's transmit channel k / row of Stage-B's receive channel k. */
    XGUISystemDanteConnectionDetailIO* columnA(int k) { return port(routing->XgetDetailViews()[0]->XgetOutputPoints(), k); }
    XGUISystemDanteConnectionDetailIO* rowB(int k) { return port(routing->XgetDetailViews()[1]->XgetInputPoints(), k); }
    /** The crossing of Stage-B's row k and Stage-A's column j in the editor. */
    juce::Point<int> crossing(int k, int j) { return { centreOf(*columnA(j)).x, centreOf(*rowB(k)).y }; }
};
} // namespace

TEST_F(XGUISystemDanteConnectionDetailIOTest, ADifferentSamplingRateRefusesTheDroppedArrow)
{
    DZ_RUN_AS_WINDOW_TEST();
    addTwoDevices(48000, 96000);
    ASSERT_NE(openRouting(), nullptr);
    ASSERT_TRUE(host->XshowAt(20, 40));
    auto* arrow = port(strip(0)->XgetOutputPoints(), 0); // Stage-A's first transmit arrow
    auto* target = port(strip(3)->XgetInputPoints(), 2); // Stage-B's third receive arrow
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(arrow->getBounds(), juce::Rectangle<int>(10, strip(0)->getHeight() - 23, 12, 20));
    const auto from = routing->getLocalPoint(arrow, juce::Point<int>(6, 6));
    const auto to = routing->getLocalPoint(target, juce::Point<int>(12, 6));
    ASSERT_TRUE(XdragOnScreen(*routing, from, to, 8));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return presenter.shown.size() == 1; })) << log.lines().joinIntoString("\n");
    EXPECT_EQ(presenter.shown[0], XLiteral::XgetText(220) + "48000 -- 96000");
    EXPECT_EQ(log.count("XGUISystemDanteConnectionDetailIO::XhandleDropItem: mismatch on sampling rate :48000->96000"), 1);
    EXPECT_EQ(transmitPort(modelA, 0)->pendingLink, -1);
    EXPECT_EQ(receivePort(modelB, 2)->pendingLink, -1);
    EXPECT_TRUE(deviceB->danteRequests.isEmpty());
}

TEST_F(XGUISystemDanteConnectionDetailIOTest, AClickedCrossingSubscribesAndTheSquareUnsubscribes)
{
    DZ_RUN_AS_WINDOW_TEST();
    addTwoDevices(0, 96000); // a transmitter reporting 0 is no mismatch
    ASSERT_NE(openRouting(), nullptr);
    ASSERT_TRUE(host->XshowAt(20, 40));

    // Stage-B's row 1 crosses Stage-A's column 2 on Stage-A's column bar.
    ASSERT_TRUE(XclickWhenSeen(*routing, crossing(1, 2)));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return deviceB->danteRequests.size() == 1; }));
    EXPECT_EQ(deviceB->danteRequests[0], "subscribe 1 A-Tx3@Stage-A");
    EXPECT_TRUE(presenter.shown.isEmpty());
    // The pending mark: the column's x in the editor, where the square shows on the crossing,
    // left of Stage-B's own view.
    EXPECT_EQ(receivePort(modelB, 1)->pendingLink, columnA(2)->getX() + routing->XgetDetailViews()[0]->getX());
    auto* pending = rowB(1)->XgetPendingSquare();
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->getParentComponent(), routing);
    EXPECT_TRUE(pending->isShowing());
    EXPECT_LE(pending->getBounds().getCentre().getDistanceFrom(crossing(1, 2)), 1);

    // The device reports the route: the editor follows it with the cable, whose square shows at
    // the crossing and takes the pending mark away.
    XDanteDeviceProxyTestAccess::setReceive(*proxyOf(deviceB), 1, "B-Rx2", "A-Tx3@Stage-A");
    routing->XrefreshRoutes(*modelB);
    auto* cable = dynamic_cast<XSystemDanteConnectionDetailLink*>(receivePort(modelB, 1)->inputLink);
    ASSERT_NE(cable, nullptr);
    EXPECT_EQ(cable->srcCompID, modelA->componentID);
    EXPECT_EQ(cable->srcOutIndex, 2);
    ASSERT_EQ(columnA(2)->outputLinkViews.size(), 1);
    auto* square = dynamic_cast<XGUISystemDanteConnectionDetailLink*>(columnA(2)->outputLinkViews[0]);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->getBounds().getCentre().x, crossing(1, 2).x);
    EXPECT_TRUE(XwaitForWindowMessages([&] { return receivePort(modelB, 1)->pendingLink == -1; }));

    // A right release does nothing; a left release asks for the removal and marks the square.
    const auto at = square->getBounds().getCentre();
    ASSERT_TRUE(Xxdotool({ "mousemove", juce::String(routing->localPointToGlobal(at).x),
                           juce::String(routing->localPointToGlobal(at).y), "click", "3" }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        modal->exitModalState(0);
    EXPECT_EQ(deviceB->danteRequests.size(), 1);
    ASSERT_TRUE(XclickWhenSeen(*routing, at));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return deviceB->danteRequests.size() == 2; }));
    EXPECT_EQ(deviceB->danteRequests[1], "unsubscribe 1");
    EXPECT_EQ(cable->removalInProgress, 1);
}

TEST_F(XGUISystemDanteConnectionDetailIOTest, DropChecksNamesAndThePendingSquare)
{
    addTwoDevices(48000, 48000);
    ASSERT_NE(openRouting(), nullptr);
    auto* transmitArrow = port(strip(0)->XgetOutputPoints(), 0);
    auto* receiveArrow = port(strip(3)->XgetInputPoints(), 0);

    // A receive arrow with connection names refuses a drop; the names are its tooltip.
    EXPECT_TRUE(receiveArrow->XisDropOkay(transmitArrow->XgetIO()));
    receiveArrow->XIOAddDanteConnectionName("A");
    receiveArrow->XIOAddDanteConnectionName("B");
    EXPECT_EQ(receiveArrow->getTooltip(), "A\nB");
    EXPECT_FALSE(receiveArrow->XisDropOkay(transmitArrow->XgetIO()));
    EXPECT_EQ(transmitArrow->getTooltip(), "");
    EXPECT_EQ(rowB(0)->getTooltip(), "");
    receiveArrow->XIOClearDanteConnectionName();
    EXPECT_TRUE(receiveArrow->XisDropOkay(transmitArrow->XgetIO()));

    // The pending square: none for 0, 12 x 12 from x = 40 of the editor on the row's line for 40.
    auto* row = rowB(0);
    auto* model = receivePort(modelB, 0);
    model->pendingLink = 0;
    row->XobtainDataFromModel();
    EXPECT_EQ(row->XgetPendingSquare(), nullptr);
    model->pendingLink = 40;
    model->sendChangeMessage();
    ASSERT_TRUE(XwaitForWindowMessages([&] { return row->XgetPendingSquare() != nullptr; }));
    const int rowY = routing->getLocalPoint(row, juce::Point<int>()).y;
    EXPECT_EQ(row->XgetPendingSquare()->getPath().getBounds(), juce::Rectangle<float>(40.0f, (float) rowY, 12.0f, 12.0f));
    model->pendingLink = -1;
    row->XobtainDataFromModel();
    EXPECT_EQ(row->XgetPendingSquare(), nullptr);

    // An in-out port takes nothing and says nothing.
    const int lines = log.lines().size();
    model->ioBehavior = 2;
    receiveArrow->XhandleDropItem(transmitArrow);
    model->ioBehavior = DORMEK_IO_INPUT;
    EXPECT_TRUE(deviceB->danteRequests.isEmpty());
    EXPECT_EQ(log.lines().size(), lines);
    // Something that is no connection-detail port is refused with the log line.
    receiveArrow->XhandleDropItem(nullptr);
    EXPECT_EQ(log.count("XGUISystemDanteConnectionDetailIO::XhandleDropItem: Invalid IO point"), 1);
}

TEST_F(XGUISystemDanteConnectionDetailIOTest, TheHoverHighlightFollowsThePointerAcrossTheMatrix)
{
    DZ_RUN_AS_WINDOW_TEST();
    addTwoDevices(48000, 48000);
    ASSERT_NE(openRouting(), nullptr);
    ASSERT_TRUE(host->XshowAt(20, 40));
    auto columnModel = [&](int j) { return transmitPort(modelA, j); };
    // Onto Stage-A's column 3 at Stage-B's first row: the column and the row it crosses light up.
    auto pointAt = [&](XGUIIO& view, juce::Point<int> inEditor) { return XpointWhenSeen(view, view.getLocalPoint(routing, inEditor)); };
    ASSERT_TRUE(pointAt(*columnA(3), crossing(0, 3)));
    EXPECT_TRUE(XwaitForWindowMessages([&] { return columnModel(3)->hoverHighlight == 1 && receivePort(modelB, 0)->hoverHighlight == 1; }));
    // On to column 5: the highlight moves with the pointer.
    ASSERT_TRUE(pointAt(*columnA(5), crossing(0, 5)));
    EXPECT_TRUE(XwaitForWindowMessages([&] { return columnModel(5)->hoverHighlight == 1 && columnModel(3)->hoverHighlight == 0; }));
    EXPECT_EQ(receivePort(modelB, 0)->hoverHighlight, 1);
    // Off the matrix onto an arrow: both cleared.
    auto* arrow = port(strip(0)->XgetOutputPoints(), 0);
    ASSERT_TRUE(XpointWhenSeen(*arrow, { 6, 6 }));
    EXPECT_TRUE(XwaitForWindowMessages([&] { return columnModel(5)->hoverHighlight == 0 && receivePort(modelB, 0)->hoverHighlight == 0; }));
}

TEST_F(XGUISystemDanteConnectionDetailIOTest, SelectedDeselectedAndPendingSquaresAsTheUserSeesThem)
{
    DZ_RUN_AS_WINDOW_TEST();
    addTwoDevices(48000, 48000);
    ASSERT_NE(openRouting(), nullptr);
    ASSERT_TRUE(host->XshowAt(20, 40));
    // Stage-B reports two routes from Stage-A, which stands earlier in the editor.
    XDanteDeviceProxyTestAccess::setReceive(*proxyOf(deviceB), 0, "B-Rx1", "A-Tx1@Stage-A");
    XDanteDeviceProxyTestAccess::setReceive(*proxyOf(deviceB), 3, "B-Rx4", "A-Tx6@Stage-A");
    routing->XrefreshRoutes(*modelB);
    const auto squareOf = [&](int column) {
        return columnA(column)->outputLinkViews.isEmpty()
                   ? nullptr
                   : dynamic_cast<XGUISystemDanteConnectionDetailLink*>(columnA(column)->outputLinkViews[0]);
    };
    auto* early = squareOf(0);
    auto* late = squareOf(5);
    ASSERT_NE(early, nullptr);
    ASSERT_NE(late, nullptr);
    const auto stroke = [](XGUISystemDanteConnectionDetailLink* square) { return square->getStrokeFill().colour; };

    // A band drawn up and to the left from the empty canvas takes the squares whose corner it
    // reaches; Escape lets them go.
    const juce::Point<int> canvas(600, 500);
    ASSERT_TRUE(XdragOnScreen(*routing, canvas, early->getPosition() - juce::Point<int>(2, 2), 8));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return stroke(early) == XGUIConstant::C_highlightedLinkColour; }));
    EXPECT_EQ(stroke(late), XGUIConstant::C_highlightedLinkColour);
    ASSERT_TRUE(XgiveKeyboardTo(*routing));
    ASSERT_TRUE(Xxdotool({ "key", "Escape" }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return stroke(early) == XGUIConstant::C_networkLinkColour; }))
        << stroke(early).toDisplayString(true);
    EXPECT_EQ(stroke(late), XGUIConstant::C_networkLinkColour);
    EXPECT_EQ(early->getStrokeType().getStrokeThickness(), 1.0f);

    // A click on the crossing of Stage-B's third row and Stage-A's fourth column asks for a route:
    // its pending square shows there until the device reports it.
    ASSERT_TRUE(XclickWhenSeen(*routing, crossing(2, 3)));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return deviceB->danteRequests.size() == 1; }));
    EXPECT_EQ(deviceB->danteRequests[0], "subscribe 2 A-Tx4@Stage-A");
    ASSERT_TRUE(XwaitForWindowMessages(
        [&] { return rowB(2)->XgetPendingSquare() != nullptr && rowB(2)->XgetPendingSquare()->isShowing(); }));
    EXPECT_LE(rowB(2)->XgetPendingSquare()->getBounds().getCentre().getDistanceFrom(crossing(2, 3)), 1);

    // A band drawn down and to the left from the canvas beside the matrix around the later square
    // (a band drawn down takes only what it encloses) selects that square alone.
    const auto& matrix = routing->XgetDetailViews();
    const juce::Point<int> beside(juce::jmax(matrix[0]->getRight(), matrix[1]->getRight()) + 20, late->getY() - 20);
    ASSERT_TRUE(XdragOnScreen(*routing, beside, late->getBounds().getBottomLeft() + juce::Point<int>(-3, 3), 8));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return stroke(late) == XGUIConstant::C_highlightedLinkColour; }));
    EXPECT_EQ(late->getStrokeType().getStrokeThickness(), 4.0f);
    EXPECT_EQ(stroke(early), XGUIConstant::C_networkLinkColour);

    // The pointer goes back to the empty canvas, so that no column or row is lit for the picture:
    // a selected square in orange, a deselected one in dark grey, both lime inside, and the
    // translucent red pending square.
    ASSERT_TRUE(XpointWhenSeen(*routing, canvas));
    ASSERT_TRUE(XwaitForWindowMessages([&] {
        for (int k = 0; k < 4; ++k)
            if (receivePort(modelB, k)->hoverHighlight != 0)
                return false;
        for (int j = 0; j < 8; ++j)
            if (transmitPort(modelA, j)->hoverHighlight != 0)
                return false;
        return true;
    }));
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePictureOnceShown([&] { return screenPicture(*routing, { 160, 160, 180, 150 }); },
                                                  "tests/gui/view/XDanteRoutingSquares.png", 60, message))
        << message;
}
