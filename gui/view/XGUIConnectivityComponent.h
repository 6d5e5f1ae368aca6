#pragma once
// The on-screen box of a schematic block that has connection points: the name bar and icon, one
// point view per input and output of its model laid out along the sides, the point labels, the
// point selection passed on to the canvas, and what the link views ask of a block: where a point
// lies in container coordinates, which point a link attaches to, which routing channel beside the
// box is free, and which blocks lie on a loop of links. Made by the object factory and owned by
// its display; owns its point views. Message thread only.

#include "gui/view/XGUIIO.h"
#include "gui/view/XGUISizableComponent.h"

/** A sizable view that paints its model's name bar and the view's icon. */
class XGUINamedComponent : public XGUISizableComponent
{
public:
    explicit XGUINamedComponent(XComponent* model);
    void paint(juce::Graphics& g) override;

    /** 1 bar across the top, 2 vertical at the left, 3 vertical at the right, other: no bar. */
    int namePlacement = 1;
};

class XGUIConnectivityComponent : public XGUINamedComponent, public XGUIIOListener
{
public:
    /** Points per side that the view handles. */
    static constexpr int C_maxPointsPerSide = 256;

    explicit XGUIConnectivityComponent(XComponent* model);
    /** Deletes its point views. */
    ~XGUIConnectivityComponent() override;

    /** The first point views, the minimum size, the sizable initialisation, white labels. */
    void XobjectInitialize() override;
    void XinstantiateGUIChildObject() override;
    void XunInstantiateGUIChildObject() override;
    void XrefreshGUIObject() override;
    void XsetGUIOperatingMode(DormekGUIOperatingMode mode, bool supportDragAndDrop) override;
    /** Selecting the block selects all its points. */
    void XsetSelectState(bool selected) override;
    bool XcheckMultipleSelect(int left, int top, int right, int bottom, bool fullyInside) override;
    void XstartMoveResize() override;
    void XendMoveResize() override;
    void XupdateToDataModel() override;
    /** Rebuilds the point arrays when the model's points changed, then re-lays them out and
        re-anchors the links of the kept points. */
    void XobtainDataFromModel() override;
    void XdisconnectGUIComponent() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    void XguiIOStartSelectRequestHandler() override;
    void XguiIOEndSelectRequestHandler() override;
    void XguiIODeSelectRequestHandler(XBaseObject* point) override;
    void XguiIOSingleSelectRequestHandler(XBaseObject* point) override;
    void XguiIOMultipleSelectRequestHandler(XBaseObject* point) override;
    void XguiIOToggleSelectRequestHandler(XBaseObject* point) override;
    void XguiIOClearLinkSelectionHandler(XBaseObject* link) override;
    void XguiIODanteConnectionSelectRequestHandler(XBaseObject* point, int a, int b) override;
    void XguiIODanteLocateIOObjectRequestHandler(XBaseObject* point, int a, int b, XBaseObject*& found) override;

    /** Rebuilds one point array (behaviour 0 or 2: inputs; else outputs) to count entries, reusing
        the views whose model points come in the same order; false when the model array has a hole.
        kept gets the reused views; changed is set when anything changed. */
    virtual bool xreConstructIOPoints(DormekIOBehavior behavior, int count, juce::Array<XGUIIO*>& points,
                                      juce::Array<XGUIIO*>& kept, bool& changed);

    /** End point of input link index / start point of output link index in container
        coordinates; false (and a log line) for a missing point, x and y untouched. */
    bool XgetInputPointContainerPosition(int index, int& outX, int& outY);
    bool XgetOutputPointContainerPosition(int index, int& outX, int& outY);
    /** Attaches a link view to input point index (an existing other one stays). */
    bool XconnectInputPoint(int index, XGUIComponent* link);
    bool XconnectInOutDestPoint(int index, XGUIComponent* link);
    /** Detaches a link view from the point lists; false (and log lines) when it was not there. */
    bool XdisconnectInputPoint(int index, XGUIComponent* link);
    bool XdisconnectOutputPoint(int index, XGUIComponent* link);
    bool XdisconnectInOutSourcePoint(int index, XGUIComponent* link);
    bool XdisconnectInOutDestPoint(int index, XGUIComponent* link);
    /** Walks a would-be loop again and clears its highlight. */
    void XcheckLinkLoop(XGUIComponent* start, bool highlight, unsigned int pass);

    /** Free routing channels beside the view (see the link router). */
    int XgetNextOutputVerticalPosition(int x);
    int XgetNextInputVerticalPosition(int x);
    int XgetNextOutputVerticalPositionRight(int x);
    int XgetNextInputVerticalPositionRight(int ignored);
    int XgetNextInputVerticalPositionLeft(int ignored);
    int XgetNextOutputHorizontalPositionAbove(int y);
    int XgetNextOutputHorizontalPositionBelow(int y);

    void xaddInputPoints(int index, XGUIIO* point);
    void xaddOutputPoints(int index, XGUIIO* point);
    void xremoveInputPoints(XGUIIO* point);
    void xremoveOutputPoints(XGUIIO* point);

    const juce::Array<XGUIIO*>& XgetInputPoints() const { return inputPoints; }
    const juce::Array<XGUIIO*>& XgetOutputPoints() const { return outputPoints; }
    int XgetInputCount() const { return inputCount; }
    int XgetOutputCount() const { return outputCount; }
    int XgetMinimumWidth() const { return minimumWidth; }
    int XgetMinimumHeight() const { return minimumHeight; }
    int XgetPaintCursor() const { return paintCursor; }

    int inputSide = 3;
    int outputSide = 4;
    int horizontalMargin = 3;
    int verticalMargin = 35;
    int highlightedInputCount = 0;
    int highlightedOutputCount = 0;
    int pointStyle = 0;
    juce::Colour labelColour;
    /** Pass number of the last link-loop walk that visited this view. */
    unsigned int loopWalkStamp = 0;

protected:
    /** Computes the minimum size from the point counts. */
    void xcomputeMinimumSize();
    /** Makes the view of a model point with this view's point style, or null. */
    XGUIIO* xcreatePointView(XIO* point);
    /** The point width and height used by the layout. */
    void xpointSize(int& w, int& h) const;
    int xpitch() const { return pointStyle != 0 ? 13 : 10; }
    /** The routing search shared by the seven channel queries. */
    int xsearchChannel(const juce::Array<XGUIIO*>& side, bool vertical, int first, int step, bool bounded, int bound,
                       bool clamp);
    void xforEachPoint(const std::function<void(XGUIIO&)>& call);
    void xcallListeners(const std::function<void(XGUIComponentListener&)>& call);
    /** The editing items of a block's or card's pop-up: "Copy", "Delete", a separator, "Move to
        Top", "Move to Back", all enabled. */
    void xaddEditingItems(juce::PopupMenu& menu);
    /** Hands the request of an editing item to the listeners; false for any other item. */
    bool xperformEditingAction(int itemID);
    /** Hands a request to every listener, the last added first. The list is read again after each
        call (a listener may leave it), and the walk stops when a call deleted the view. */
    void xcallListenersChecked(const std::function<void(XGUIComponentListener&)>& call);
    void xdestroyPoint(XGUIIO* point, bool input);

    int inputCount = 0;
    int outputCount = 0;
    juce::Array<XGUIIO*> inputPoints;
    juce::Array<XGUIIO*> outputPoints;
};

/** The common base of the module and system block views. */
class XGUIModuleConnectivityComponent : public XGUIConnectivityComponent
{
public:
    explicit XGUIModuleConnectivityComponent(XComponent* model) : XGUIConnectivityComponent(model) {}

    /** Whether the block's pop-up menu offers Delete / Copy enabled. */
    virtual bool XallowDelete() { return true; }
    virtual bool XallowCopy() { return true; }

protected:
    /** The block layout of the system and control-logic blocks: inputs in a column along the left
        edge, outputs along the right edge, 3 in from the edge, the first 35 below the top, plain
        points; with the given base minimum and maximum size. */
    void xsetBlockLayout(int minimumW, int minimumH, int maximumW, int maximumH);
};
