/*
 * Turns drops, clicks and pointer moves over the routing matrix into requests to the Dante
 * devices, and draws the arrows, strips and squares that show their state. Views share no state
 * directly: pendingLink and hoverHighlight sit in the model ports and removalInProgress in the
 * cable, and each change is broadcast so that views can read it again. A request goes through
 * XhandleDropItem, which marks the receive port, configures the receiving device and asks the
 * editor to follow its routes. The mark is cleared later, when the route's own square attaches in
 * XreConnectGUILinks. Much of the port view branches on pointStyle, where 3 is the matrix strip,
 * so a change for the arrows has to be checked against the strips too.
 */
#include "gui/view/XGUISystemDanteConnectionDetailIO.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "gui/view/XBaseEditor.h"
#include "gui/view/XGUIConnectivityComponent.h"
#include "gui/view/XGUIConstant.h"
#include "model/component/XConnectivityComponent.h"
#include "model/component/XMessageBox.h"
#include "model/component/XSystemIO.h"
#include "model/component/XSystemLink.h"
#include "model/device/XDanteConnectionDetailDevice.h"
#include "model/device/XPhysicalDevice.h"

namespace
{
/** Literal entry of the sampling-rate warning. */
constexpr int C_rateMismatchLiteral = 220;
/** Longest single connection name kept. */
constexpr int C_maxConnectionNameLength = 255;
// Colour of the small arrow that paint lays over a receive port holding connection names.
const juce::Colour C_connectionMarkColour(0xFFD3D3D3u);

// Gives null both for a null port and for a port whose parent is some other kind of component, so
// callers need one test before they use the device.
XDanteConnectionDetailDevice* xdeviceOf(const XIO* port)
{
    return port != nullptr ? dynamic_cast<XDanteConnectionDetailDevice*>(port->parent) : nullptr;
}

/** Sets the hover flag of a connection-detail port, broadcasting only a change. */
void xsetHover(XSystemDanteConnectionDetailIO* port, juce::uint8 on)
{
    if (port == nullptr || port->hoverHighlight == on)
        return;
    port->hoverHighlight = on;
    port->sendChangeMessage();
}

// The value is the column's x in display coordinates, or -1 for no pending request. Unlike
// xsetHover it broadcasts even when the value stays the same.
void xsetPending(XSystemDanteConnectionDetailIO& port, int value)
{
    port.pendingLink = value;
    port.sendChangeMessage();
}

// Takes the top left corner, so (240, 125) gives a square reaching to (252, 137). The pending mark
// and the finished route both use it, which lets one replace the other without a visible jump.
juce::Path xsquare(int x, int y)
{
    juce::Path path;
    path.addRoundedRectangle((float) x, (float) y, (float) XGUISystemDanteConnectionDetailIO::C_squareSize,
                             (float) XGUISystemDanteConnectionDetailIO::C_squareSize,
                             XGUISystemDanteConnectionDetailIO::C_squareCorner);
    path.closeSubPath();
    return path;
}

/** Asks the editor to follow the routes the receiving device now reports. */
void xrequestRouteRefresh(XBaseEditor* editor, XDanteConnectionDetailDevice* receiver, int channel)
{
    // Without an editor or a receiver nothing is asked; the device request made before this call
    // still stands.
    if (editor != nullptr && receiver != nullptr)
        editor->XguiComponentDanteConnectionRequestHandler(receiver, channel, 0);
}
} // namespace

// The starting size of a point, from which paint also derives the proportions of the connection
// mark.
XGUISystemDanteConnectionDetailIO::XGUISystemDanteConnectionDetailIO(XComponent* m) : XGUISystemIO(m)
{
    pointWidth = 15;
    pointHeight = 10;
}

XGUISystemDanteConnectionDetailIO::~XGUISystemDanteConnectionDetailIO()
{
    // The filter listener base takes the view out of the filter (without making a filter that is
    // gone) before the point view part is destroyed. The pending square leaves the display it
    // lies on as it goes.
    pendingSquare.reset();
    connectionNames = {};
}

// Null when the model is missing or of another port type, so every caller has to be ready for
// null; xsetHover accepts it as it is.
XSystemDanteConnectionDetailIO* XGUISystemDanteConnectionDetailIO::XgetDetailPort() const
{
    return dynamic_cast<XSystemDanteConnectionDetailIO*>(model);
}

void XGUISystemDanteConnectionDetailIO::XclearPendingLinkIndicator(XIO* port)
{
    if (auto* detail = dynamic_cast<XSystemDanteConnectionDetailIO*>(port))
        xsetPending(*detail, -1);
}

// ------------------------------------------------------------------------------------------------
// Model, names, painting

void XGUISystemDanteConnectionDetailIO::XobtainDataFromModel()
{
    // The pending square belongs to the receive row alone, so a transmit column or an arrow skips
    // this block even when its port carries a mark. The base call at the end runs in every case.
    auto* port = XgetDetailPort();
    if (pointStyle == 3 && port != nullptr && port->ioBehavior == DORMEK_IO_INPUT)
    {
        // Values below 1 mean no square, which covers the -1 written by xsetPending when a request
        // is dropped or fulfilled.
        const int P = port->pendingLink;
        if (P < 1)
            pendingSquare.reset(); // deleting it takes it off the display
        else
        {
            // The mark is the column's x in the display: the crossing lies on this row's line,
            // but not always within the row view (a column of a device placed earlier crosses the
            // row left of it), so the square lies on the display, over the matrix, as a route's
            // square does. A row outside a display keeps it itself.
            auto* owner = XgetOwner();
            juce::Component* display = owner != nullptr ? owner->getParentComponent() : nullptr;
            int rowX = 0, rowY = 0;
            if (display != nullptr)
                XgetContainerBasedPosition(rowX, rowY);
            else
                display = this;
            // The square is made once and then kept; a later mark only changes its path, so colour
            // and mouse settings are needed just here.
            if (pendingSquare == nullptr)
            {
                pendingSquare = std::make_unique<juce::DrawablePath>();
                pendingSquare->setFill(juce::FillType(XGUIConstant::C_danteConnectionLinkInProgressColour));
                pendingSquare->setStrokeThickness(1.0f);
                // The square takes clicks itself, so while a request is pending a click on it does
                // not reach the strip underneath and start the same request again.
                pendingSquare->setInterceptsMouseClicks(true, false);
                pendingSquare->setMouseCursor(juce::MouseCursor::PointingHandCursor);
            }
            // P is the column's x and rowY the row's y, both in the display. With P = 240 and a
            // row at y = 125 the square starts at (240, 125); in a row that has to hold it itself
            // rowY stays 0.
            pendingSquare->setPath(xsquare(P, rowY));
            // Comparing the parent keeps repeated model reads from adding the square again, yet
            // still moves it when the row has come to lie on another display.
            if (pendingSquare->getParentComponent() != display)
                display->addAndMakeVisible(pendingSquare.get());
            // Cables or boxes added since the last read could otherwise cover the square. The
            // false keeps it from taking the keyboard focus.
            pendingSquare->toFront(false);
        }
    }
    XGUISystemIO::XobtainDataFromModel();
}

void XGUISystemDanteConnectionDetailIO::XIOClearDanteConnectionName()
{
    connectionNames = {};
    repaint();
}

void XGUISystemDanteConnectionDetailIO::XIOAddDanteConnectionName(const juce::String& name)
{
    // Names come from the network: each is cut, and the whole stays bounded.
    const juce::String piece = name.substring(0, C_maxConnectionNameLength);
    // A name that does not fit is left out whole, not cut, and a later shorter one may still be
    // taken. The 1 stands for the line break and is counted for the first name too. Eight names of
    // 255 characters with their seven breaks make 2047, which fits in 2048; a ninth is dropped.
    if (connectionNames.length() + piece.length() + 1 > C_maxConnectionNamesLength)
        return;
    if (connectionNames.isNotEmpty())
        connectionNames << "\n";
    connectionNames << piece;
    repaint();
}

juce::String XGUISystemDanteConnectionDetailIO::getTooltip()
{
    return pointStyle == 2 ? connectionNames : juce::String();
}

void XGUISystemDanteConnectionDetailIO::paint(juce::Graphics& g)
{
    // A strip is one flat colour and ignores hover, selection and link state; those show on the
    // arrows and squares.
    if (pointStyle == 3)
    {
        g.setColour(XGUIConstant::C_danteViewConnectionDetailIOColour);
        g.fillRect(0, 0, getWidth(), getHeight());
        return;
    }
    auto* port = XgetDetailPort();
    if (port == nullptr)
    {
        xpaintFallback(g);
        return;
    }
    // The tests run from the most passing state to the most lasting one, and the first that holds
    // wins. A port that is selected and has a link is therefore painted in the selection colour,
    // and turns red while the pointer is over its crossing.
    juce::Colour colour = XGUIConstant::C_danteConnectionIOColour;
    if (dropHighlight)
        colour = XGUIConstant::C_danteConnectionIOHighlightColour;
    else if (port->hoverHighlight != 0)
        colour = juce::Colours::red;
    else if (selectState)
        colour = juce::Colour(0xFF1187D4u);
    else if (port->hasLink)
        colour = XGUIConstant::C_datneConnectionIOConnectedColour;
    // The shape follows the model's behaviour, not pointStyle. Any behaviour other than input or
    // output has no arrow and gets the fallback rectangle below.
    const juce::Path* shape = port->ioBehavior == DORMEK_IO_OUTPUT  ? XGUIConstant::C_danteDetailTransmitPath
                              : port->ioBehavior == DORMEK_IO_INPUT ? XGUIConstant::C_danteDetailReceivePath
                                                                    : nullptr;
    if (shape == nullptr)
    {
        xpaintFallback(g);
        return;
    }
    g.setColour(colour);
    g.fillPath(*shape);
    // Names on a receive port mean that it already has a source. At 15 x 10 the mark is a line
    // from (15, 5) to (5, 5), pointing left, with a head 5 wide and 5 long.
    if (connectionNames.isNotEmpty() && port->ioBehavior == DORMEK_IO_INPUT)
    {
        const float W = (float) pointWidth, H = (float) pointHeight;
        g.setColour(C_connectionMarkColour);
        g.drawArrow(juce::Line<float>(W, H / 2.0f, W / 3.0f, H / 2.0f), 1.0f, H / 2.0f, W / 3.0f);
    }
}

// ------------------------------------------------------------------------------------------------
// Route requests

bool XGUISystemDanteConnectionDetailIO::XisDropOkay(XIO* other)
{
    if (!XGUISystemIO::XisDropOkay(other))
        return false;
    // A receive channel with names is already subscribed, so a drop on it is refused; a transmit
    // port may feed several receivers and has no such limit. The test uses the cached behaviour,
    // so the model must have been read before.
    return behavior != DORMEK_IO_INPUT || connectionNames.isEmpty();
}

// Works in both directions: the port dropped on may be the transmitter or the receiver, and the
// request always goes to the receiver. It also serves clicks on a strip, where mouseDown passes
// the port found under the pointer.
void XGUISystemDanteConnectionDetailIO::XhandleDropItem(XGUIIO* other)
{
    auto* mine = XgetDetailPort();
    auto* otherView = dynamic_cast<XGUISystemDanteConnectionDetailIO*>(other);
    if (mine == nullptr || otherView == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XGUISystemDanteConnectionDetailIO::XhandleDropItem: Invalid IO point");
        return;
    }
    XGUISystemDanteConnectionDetailIO* transmitView = nullptr;
    XGUISystemDanteConnectionDetailIO* receiveView = nullptr;
    // Only this port's behaviour decides the roles, and the other view is taken as the opposite
    // end. The caller therefore has to hand over a counterpart, not a second port of the same
    // direction.
    if (mine->ioBehavior == DORMEK_IO_OUTPUT)
        transmitView = this, receiveView = otherView;
    else if (mine->ioBehavior == DORMEK_IO_INPUT)
        transmitView = otherView, receiveView = this;
    else
        return;
    auto* transmitPort = transmitView->XgetDetailPort();
    auto* receivePort = receiveView->XgetDetailPort();
    auto* transmitter = xdeviceOf(transmitPort);
    auto* receiver = xdeviceOf(receivePort);
    if (transmitter == nullptr || receiver == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XGUISystemDanteConnectionDetailIO::XhandleDropItem: Error obtaining IO information. "
                                  "Dante Config Abort!");
        return;
    }

    // The pending mark: the column's x in the display, where the receiving device's matrix row
    // draws its square, on the crossing.
    int columnX = 0, unusedY = 0;
    transmitView->XgetContainerBasedPosition(columnX, unusedY);
    auto* editor = XgetEditor();
    // The mark is set before the checks below, so a path that gives up after this point has to set
    // it back to -1, or the row keeps a square for a request that was never sent.
    xsetPending(*receivePort, columnX);

    XPhysicalDevice* source = transmitter->mappedPhysicalDevice;
    XPhysicalDevice* target = receiver->mappedPhysicalDevice;
    if (source != nullptr && target != nullptr)
    {
        const juce::uint64 sourceRate = source->XgetDanteDeviceSRate(), targetRate = target->XgetDanteDeviceSRate();
        // A rate of 0 on either side counts as unknown and skips the comparison. 48000 against
        // 96000 warns and stops, while 48000 against 0 goes on to the request.
        if (sourceRate != 0 && targetRate != 0 && sourceRate != targetRate)
        {
            XLogger::Xlog(XLOG_ERROR, "XGUISystemDanteConnectionDetailIO::XhandleDropItem: mismatch on sampling rate :"
                                          + juce::String(sourceRate) + "->" + juce::String(targetRate));
            XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_rateMismatchLiteral) + juce::String(sourceRate) + " -- "
                                             + juce::String(targetRate));
            // Both ends are reset before returning, so neither port is left with a pending mark.
            xsetPending(*transmitPort, -1);
            xsetPending(*receivePort, -1);
            return;
        }
    }
    // The source is named by its device name and channel name, whereas the receiver is addressed
    // by its channel number, so the transmit port's number has to be translated into a name first.
    const juce::String sourceName = source != nullptr ? source->XgetDanteDeviceName() : juce::String();
    const juce::String sourceChannel =
        source != nullptr ? source->XgetDanteTransmitChannelName(transmitPort->ioPointNum) : juce::String();
    receiver->XconfigConnectDeviceReceiveChannel((unsigned int) receivePort->ioPointNum, sourceName, sourceChannel);
    // The pending mark stays set on return. It goes when the cable for the reported route gets its
    // square and XreConnectGUILinks clears it.
    xrequestRouteRefresh(editor, receiver, receivePort->ioPointNum);
}

// ------------------------------------------------------------------------------------------------
// Cables: only the matrix shows their squares

void XGUISystemDanteConnectionDetailIO::XIONewInputAndOutputSourceLinkCreatedHandler(XBaseObject* link, unsigned short s,
                                                                                     int si, unsigned short d, int di)
{
    if (pointStyle == 3)
        XGUISystemIO::XIONewInputAndOutputSourceLinkCreatedHandler(link, s, si, d, di);
}

void XGUISystemDanteConnectionDetailIO::XIONewOutputSourceLinkCreatedHandler(XBaseObject* link, unsigned short s,
                                                                             int si, unsigned short d, int di)
{
    if (pointStyle == 3)
        XGUISystemIO::XIONewOutputSourceLinkCreatedHandler(link, s, si, d, di);
}

void XGUISystemDanteConnectionDetailIO::XIOInputAndOutputSourceLinkDeletedHandler(XBaseObject* link)
{
    if (pointStyle == 3)
        XGUISystemIO::XIOInputAndOutputSourceLinkDeletedHandler(link);
}

void XGUISystemDanteConnectionDetailIO::XIOOutputSourceLinkDeletedHandler(XBaseObject* link)
{
    if (pointStyle == 3)
        XGUISystemIO::XIOOutputSourceLinkDeletedHandler(link);
}

void XGUISystemDanteConnectionDetailIO::XinstantiateGUIChildObject()
{
    // An arrow keeps no squares: it would not hear of its cables' removal (only the matrix
    // strips follow them), and the column's square stands at the same place.
    if (pointStyle != 3)
    {
        for (auto* list : { &outputLinkViews, &inOutSourceLinkViews })
        {
            for (auto* view : *list)
            {
                // Each view is disconnected before it is deleted, and the lists are emptied before
                // the base call below, which would otherwise find pointers to deleted views.
                view->XdisconnectGUIComponent();
                delete view;
            }
            list->clear();
        }
    }
    XGUISystemIO::XinstantiateGUIChildObject();
}

// ------------------------------------------------------------------------------------------------
// Mouse

bool XGUISystemDanteConnectionDetailIO::isInterestedInDragSource(const SourceDetails& details)
{
    // A strip takes no drops, because routes are made there by a click on the crossing.
    return pointStyle != 3 && XGUISystemIO::isInterestedInDragSource(details);
}

// Adds the box's place in the display, the strip's place in the box and the pointer's place in the
// strip. A box at (200, 100), a strip at (0, 30) and a pointer at (50, 4) give (250, 134). Without
// an owner the box part is left at zero.
juce::Point<int> XGUISystemDanteConnectionDetailIO::xdisplayPosition(const juce::MouseEvent& e) const
{
    auto* owner = XgetOwner();
    const juce::Point<int> origin = owner != nullptr ? owner->XgetBox().getPosition() : juce::Point<int>();
    return origin + getPosition() + e.getPosition();
}

// Asks the listeners, the last added first, and lets them fill in found. The loop does not stop at
// the first answer, so an earlier added listener can still replace it.
XGUIIO* XGUISystemDanteConnectionDetailIO::xlocate(int x, int y)
{
    XBaseObject* found = nullptr;
    for (int i = ioListeners.size(); --i >= 0;)
    {
        // A listener may take itself or others off the list during its call, so the index is
        // checked against the present size before each access.
        if (i >= ioListeners.size())
            continue;
        if (auto* listener = ioListeners.getUnchecked(i))
            listener->XguiIODanteLocateIOObjectRequestHandler(this, x, y, found);
    }
    return dynamic_cast<XGUIIO*>(found);
}

void XGUISystemDanteConnectionDetailIO::mouseDown(const juce::MouseEvent& e)
{
    if (pointStyle != 3)
    {
        XGUISystemIO::mouseDown(e);
        return;
    }
    // Other buttons make no request on a strip.
    if (!e.mods.isLeftButtonDown())
        return;
    const auto at = xdisplayPosition(e);
    // The strip is one end of the route and the port located under the pointer the other; a click
    // away from any crossing finds nothing and does nothing.
    if (auto* found = xlocate(at.x, at.y))
        XhandleDropItem(found);
}

void XGUISystemDanteConnectionDetailIO::mouseDrag(const juce::MouseEvent& e)
{
    if (pointStyle != 3)
        XGUISystemIO::mouseDrag(e);
}

// A null or foreign view leaves the present highlight alone; clearing it is left to xforgetHover.
// The old port is switched off before the new one is switched on, so two located ports are not lit
// together.
void XGUISystemDanteConnectionDetailIO::xmoveHover(XGUIIO* found)
{
    auto* port = dynamic_cast<XGUISystemDanteConnectionDetailIO*>(found);
    if (port == nullptr || port == hoveredPort.getComponent())
        return;
    if (auto* previous = hoveredPort.getComponent())
        xsetHover(previous->XgetDetailPort(), 0);
    hoveredPort = port;
    xsetHover(port->XgetDetailPort(), 1);
}

void XGUISystemDanteConnectionDetailIO::xforgetHover()
{
    // The safe pointer turns null when the view it points to is deleted, so a port view removed
    // while highlighted is simply skipped.
    if (auto* previous = hoveredPort.getComponent())
        xsetHover(previous->XgetDetailPort(), 0);
    hoveredPort = nullptr;
}

void XGUISystemDanteConnectionDetailIO::mouseEnter(const juce::MouseEvent& e)
{
    if (pointStyle != 3)
        return;
    // Two ports are lit at once: the strip's own and the one located across from it. The first is
    // lit directly here and the second tracked in hoveredPort, which is why mouseExit clears both.
    xsetHover(XgetDetailPort(), 1);
    const auto at = xdisplayPosition(e);
    xmoveHover(xlocate(at.x, at.y));
    // From here until mouseExit the filter reports the moves, and XmouseFilterEventHandler shifts
    // the highlight along the strip.
    XMouseMoveEventFilter::XgetInstance()->XaddMouseFilterListener(this);
}

void XGUISystemDanteConnectionDetailIO::mouseMove(const juce::MouseEvent& e)
{
    if (pointStyle != 3)
        return;
    // Only the newest position is kept; the filter's timer delivers it once per 40 ms.
    const auto at = xdisplayPosition(e);
    // The position is turned into display coordinates before posting, since the event is gone by
    // the time the filter delivers it.
    XMouseMoveEventFilter::XgetInstance()->XpostMouseEvent(XMOUSE_EVENT_MOVED, at.x, at.y, 0, 0);
}

// Receives display coordinates as posted by mouseMove and can pass them straight to xlocate.
// Unlike xmoveHover alone, it also drops the highlight when the pointer is over no port.
void XGUISystemDanteConnectionDetailIO::XmouseFilterEventHandler(DormekMouseEventType type, int x, int y, int, int)
{
    if (pointStyle != 3 || type != XMOUSE_EVENT_MOVED)
        return;
    auto* found = dynamic_cast<XGUISystemDanteConnectionDetailIO*>(xlocate(x, y));
    if (found == hoveredPort.getComponent() && found != nullptr)
        return;
    if (found != nullptr)
        xmoveHover(found);
    else
        xforgetHover();
}

void XGUISystemDanteConnectionDetailIO::mouseExit(const juce::MouseEvent&)
{
    if (pointStyle != 3)
        return;
    auto* filter = XMouseMoveEventFilter::XgetInstance();
    filter->XcancelMouseEvent();
    // The view leaves the filter before the highlights are cleared. A move delivered afterwards
    // would light a port again, with no further exit to switch it off.
    filter->XremoveMouseFilterListener(this);
    xsetHover(XgetDetailPort(), 0);
    xforgetHover();
}

// ------------------------------------------------------------------------------------------------
// Square of a route

void XGUISystemDanteConnectionDetailLink::xsetFillByState()
{
    // The fill is read from the cable each time and not kept in the view, so it has to be called
    // again after any change of removalInProgress. A model of another type gets the ordinary route
    // colour.
    auto* cable = dynamic_cast<XSystemDanteConnectionDetailLink*>(model);
    setFill(juce::FillType(cable != nullptr && cable->removalInProgress != 0
                               ? XGUIConstant::C_danteConnectionLinkInProgressColour
                               : XGUIConstant::C_danteConnectionLinkColour));
}

void XGUISystemDanteConnectionDetailLink::XobjectInitialize()
{
    // The base initialisation runs first, so that the fill, stroke and link type set below are the
    // ones that remain.
    XGUISystemLink::XobjectInitialize();
    xsetFillByState();
    setStrokeThickness(1.0f);
    setInterceptsMouseClicks(true, false);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    linkType = 5;
}

void XGUISystemDanteConnectionDetailLink::XobtainDataFromModel()
{
    XGUISystemLink::XobtainDataFromModel();
    linkType = 5; // a square is never routed
    xsetFillByState();
}

void XGUISystemDanteConnectionDetailLink::XrefreshGUIObject()
{
    // The fill comes first because a removal mark changes the colour without moving either end.
    // The path is rebuilt explicitly only when neither end update returns true.
    xsetFillByState();
    const bool start = XupdateStartPointPosition();
    const bool end = XupdateEndPointPosition();
    if (!start && !end)
        XupdatePathPosition();
}

void XGUISystemDanteConnectionDetailLink::XsetSelectState(bool selected)
{
    // A repeated call with the same state returns early and so leaves the present outline as it
    // is.
    if (selected == selectState)
        return;
    XGUISystemLink::XsetSelectState(selected);
    // A square left out of the selection is outlined in the network's cable colour, not in the
    // cable's own: it takes that again at the next change of its cable.
    if (!allCornersSelected)
        xsetStroke(XGUIConstant::C_networkLinkColour, 1.0f);
}

// Takes x from the transmit column and y from the receive row, each as the point's place in its
// box plus the box's place in the display. A column at 40 in a box at 200 and a row at 25 in a box
// at 100 put the square at (240, 125).
void XGUISystemDanteConnectionDetailLink::XupdatePathPosition()
{
    auto* cable = XgetLink();
    if (sourceView == nullptr || destinationView == nullptr || cable == nullptr)
        return;
    // The indices are read from the cable on each call. An index out of range or an empty slot is
    // logged and leaves the square where it was.
    const int sourceIndexNow = cable->srcOutIndex;
    const auto& columns = sourceView->XgetOutputPoints();
    if (!juce::isPositiveAndBelow(sourceIndexNow, columns.size()) || columns[sourceIndexNow] == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XGUIConnectivityComponent::XgetOutputPointContainerStartPosition: Error getting "
                                  "Output Point index:"
                                      + juce::String(sourceIndexNow));
        return;
    }
    const int x = columns[sourceIndexNow]->getX() + sourceView->XgetBox().getX();
    const int destinationIndexNow = cable->dstInIndex;
    const auto& rows = destinationView->XgetInputPoints();
    if (!juce::isPositiveAndBelow(destinationIndexNow, rows.size()) || rows[destinationIndexNow] == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XGUIConnectivityComponent::XgetInputPointContainerStartPosition: Error getting input "
                                  "Point index:"
                                      + juce::String(destinationIndexNow));
        return;
    }
    const int y = rows[destinationIndexNow]->getY() + destinationView->XgetBox().getY();
    // Both ends share one point, as the square has no length to route.
    startX = endX = x;
    startY = endY = y;
    setPath(xsquare(x, y));
}

bool XGUISystemDanteConnectionDetailLink::XreConnectGUILinks()
{
    // When the base cannot attach the cable the pending mark is left in place, so the crossing
    // keeps showing that the request is open.
    if (!XGUISystemLink::XreConnectGUILinks())
        return false;
    if (destinationView != nullptr)
    {
        const auto& rows = destinationView->XgetInputPoints();
        if (juce::isPositiveAndBelow(destinationIndex, rows.size()) && rows[destinationIndex] != nullptr)
            XGUISystemDanteConnectionDetailIO::XclearPendingLinkIndicator(rows[destinationIndex]->XgetIO());
    }
    return true;
}

void XGUISystemDanteConnectionDetailLink::mouseUp(const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown())
        return;
    auto* cable = dynamic_cast<XSystemDanteConnectionDetailLink*>(model);
    auto* component = destinationView != nullptr ? dynamic_cast<XConnectivityComponent*>(destinationView->XgetModel())
                                                 : nullptr;
    // The port is looked up in the destination's model, not in its views, and stays null when the
    // cable, the component or the index does not fit. That null then ends in the single error exit
    // below.
    XIO* port = nullptr;
    if (cable != nullptr && component != nullptr && juce::isPositiveAndBelow(cable->dstInIndex, component->inputPoints.size()))
        port = component->inputPoints[cable->dstInIndex];
    auto* receiver = dynamic_cast<XSystemDanteConnectionDetailIO*>(port) != nullptr ? xdeviceOf(port) : nullptr;
    if (receiver == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XGUISystemDanteConnectionDetailLink::mouseUp: Cannot obtain dante information to "
                                  "remove link. Abort!");
        return;
    }
    // The binding is asked for before mappedPhysicalDevice is used, as a receiver may have no
    // physical device behind it.
    if (receiver->XhasBoundDanteDevice())
        receiver->mappedPhysicalDevice->XconfigClearDeviceReceiveChannel((unsigned int) cable->dstInIndex);
    // The cable is only marked here, and the broadcast lets its square take the in-progress
    // colour. It stays until the routes reported by the device bring its removal.
    cable->removalInProgress = 1;
    cable->sendChangeMessage();
    xrequestRouteRefresh(XgetEditor(), receiver, cable->dstInIndex);
}

void XGUISystemDanteConnectionDetailLink::xsetEndHighlight(juce::uint8 on)
{
    auto* cable = XgetLink();
    if (cable == nullptr)
        return;
    // Finds a port through the view's model and gives null for a missing view, a bad index or
    // another port type, which xsetHover ignores. One end can therefore light up without the
    // other.
    auto portAt = [](XGUIConnectivityComponent* view, bool inputs, int index) -> XSystemDanteConnectionDetailIO*
    {
        auto* component = view != nullptr ? dynamic_cast<XConnectivityComponent*>(view->XgetModel()) : nullptr;
        if (component == nullptr)
            return nullptr;
        const auto& list = inputs ? component->inputPoints : component->outputPoints;
        return juce::isPositiveAndBelow(index, list.size()) ? dynamic_cast<XSystemDanteConnectionDetailIO*>(list[index])
                                                            : nullptr;
    };
    // With a linkBehavior of 1 the source index counts in the input list of its component,
    // otherwise in the output list. The destination is an input in both cases.
    xsetHover(portAt(sourceView, cable->linkBehavior == 1, cable->srcOutIndex), on);
    xsetHover(portAt(destinationView, true, cable->dstInIndex), on);
}

void XGUISystemDanteConnectionDetailLink::mouseEnter(const juce::MouseEvent&)
{
    xsetEndHighlight(1);
}

void XGUISystemDanteConnectionDetailLink::mouseExit(const juce::MouseEvent&)
{
    xsetEndHighlight(0);
}
