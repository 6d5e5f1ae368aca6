#pragma once
// The views of the Dante routing: a connection-detail port (one Dante channel) drawn as a transmit
// arrow (style 1), a receive arrow (style 2) or a whole matrix row or column (style 3), and the
// square of a route (a connection-detail cable) where its row meets its column. Dropping one arrow
// on another or clicking a crossing asks the receiving device to subscribe, after the sampling-rate
// check; releasing the left button on a square asks it to unsubscribe. The views never make or
// delete a cable: they mark the request as pending and ask their editor to follow the routes the
// receiving device reports. Made by the object factory (views 501112 and 501212) and owned as
// every point and cable view is. Message thread only (the mouse-move filter's lock is taken inside
// the filter).

#include "gui/toolkit/XMouseMoveEventFilter.h"
#include "gui/view/XGUISystemComponent.h"
#include "gui/view/XGUISystemLink.h"

class XDanteConnectionDetailDevice;
class XSystemDanteConnectionDetailIO;

class XGUISystemDanteConnectionDetailIO : public XGUISystemIO,
                                          public XMouseFilterEventListener,
                                          public juce::TooltipClient
{
public:
    /** Side of the pending square and of a route's square; the rounding of their corners. */
    static constexpr int C_squareSize = 12;
    static constexpr float C_squareCorner = 4.0f;

    explicit XGUISystemDanteConnectionDetailIO(XComponent* model);
    /** Deletes the pending square; the filter listener base then leaves the mouse-move filter. */
    ~XGUISystemDanteConnectionDetailIO() override;

    /** A matrix row shows the port's pending mark as a square; then the behaviour is cached. */
    void XobtainDataFromModel() override;
    /** The point view's check; a receive port also needs empty connection names. */
    bool XisDropOkay(XIO* other) override;
    /** The route request between this port and other (see the class comment). */
    void XhandleDropItem(XGUIIO* other) override;

    /** Only a matrix strip passes cables added or removed on to the point view. */
    void XIONewInputAndOutputSourceLinkCreatedHandler(XBaseObject* link, unsigned short sourceID, int sourceIndex,
                                                      unsigned short destinationID, int destinationIndex) override;
    void XIONewOutputSourceLinkCreatedHandler(XBaseObject* link, unsigned short sourceID, int sourceIndex,
                                              unsigned short destinationID, int destinationIndex) override;
    void XIOInputAndOutputSourceLinkDeletedHandler(XBaseObject* link) override;
    void XIOOutputSourceLinkDeletedHandler(XBaseObject* link) override;
    /** An arrow drops the squares its initialisation made; a matrix strip shows them. */
    void XinstantiateGUIChildObject() override;
    void XIOClearDanteConnectionName() override;
    void XIOAddDanteConnectionName(const juce::String& name) override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void XmouseFilterEventHandler(DormekMouseEventType type, int x, int y, int c, int d) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseMove(const juce::MouseEvent& e) override;
    /** The connection names of a receive arrow; empty for every other style. */
    juce::String getTooltip() override;

    /** The port's pending mark cleared (with its change broadcast); nothing for other points. */
    static void XclearPendingLinkIndicator(XIO* port);

    const juce::String& XgetConnectionNames() const { return connectionNames; }
    juce::DrawablePath* XgetPendingSquare() const { return pendingSquare.get(); }
    XGUISystemDanteConnectionDetailIO* XgetHoveredPort() const { return hoveredPort.getComponent(); }
    XSystemDanteConnectionDetailIO* XgetDetailPort() const;

    /** Longest connection-name text kept (names come from the network). */
    static constexpr int C_maxConnectionNamesLength = 2048;

private:
    /** The view under (x, y) in display coordinates, as the point listeners locate it, or null. */
    XGUIIO* xlocate(int x, int y);
    /** The pointer position of e in display coordinates. */
    juce::Point<int> xdisplayPosition(const juce::MouseEvent& e) const;
    /** Moves the hover highlight to found when it is another connection-detail port view. */
    void xmoveHover(XGUIIO* found);
    void xforgetHover();

    juce::String connectionNames;
    /** The port view the pointer was last found over; not owned (a view that goes clears it). */
    juce::Component::SafePointer<XGUISystemDanteConnectionDetailIO> hoveredPort;
    std::unique_ptr<juce::DrawablePath> pendingSquare;

    JUCE_DECLARE_NON_COPYABLE(XGUISystemDanteConnectionDetailIO)
};

class XGUISystemDanteConnectionDetailLink : public XGUISystemLink
{
public:
    explicit XGUISystemDanteConnectionDetailLink(XComponent* model) : XGUISystemLink(model) {}

    void XobjectInitialize() override;
    /** The cable view's model read; the square is never routed. */
    void XobtainDataFromModel() override;
    void XrefreshGUIObject() override;
    void XsetSelectState(bool selected) override;
    /** The square at the crossing of the transmit column and the receive row. */
    void XupdatePathPosition() override;
    /** The link view's re-attachment; the receive port's pending mark goes once the square shows. */
    bool XreConnectGUILinks() override;
    void mouseDown(const juce::MouseEvent&) override {}
    void mouseDrag(const juce::MouseEvent&) override {}
    /** Left button: asks the receiving device to unsubscribe and marks the removal in progress. */
    void mouseUp(const juce::MouseEvent& e) override;
    bool hitTest(int, int) override { return true; }
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;

private:
    void xsetFillByState();
    void xsetEndHighlight(juce::uint8 on);
};
