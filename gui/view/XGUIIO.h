#pragma once
// The view of one connection point of a schematic block: a small box on the side of its block's
// view. In edit mode a press selects the point and a drag carries every selected point of the same
// side onto a point of another block, where the drop asks the model points for the links (after
// the signal-loop check). As its model point's listener it makes and removes the views of the
// links that leave it, and it answers the link router's questions about the routing channels its
// links use. Owned by its block view; owns the views of the links that leave it. Message thread
// only.

#include <juce_gui_basics/juce_gui_basics.h>
#include "gui/view/XGUIComponent.h"
#include "model/component/XIO.h"

class XGUIConnectivityComponent;
class XBaseEditor;

/** What a point view reports to the block views that own it; called on the message thread. */
class XGUIIOListener
{
public:
    virtual ~XGUIIOListener() = default;
    virtual void XguiIOStartSelectRequestHandler() = 0;
    virtual void XguiIOEndSelectRequestHandler() = 0;
    virtual void XguiIODeSelectRequestHandler(XBaseObject* point) = 0;
    virtual void XguiIOSingleSelectRequestHandler(XBaseObject* point) = 0;
    virtual void XguiIOMultipleSelectRequestHandler(XBaseObject* point) = 0;
    virtual void XguiIOToggleSelectRequestHandler(XBaseObject* point) = 0;
    virtual void XguiIOClearLinkSelectionHandler(XBaseObject* link) = 0;
    virtual void XguiIODanteConnectionSelectRequestHandler(XBaseObject* point, int a, int b) = 0;
    virtual void XguiIODanteLocateIOObjectRequestHandler(XBaseObject* point, int a, int b, XBaseObject*& found) = 0;
};

class XGUIIO : public XGUIComponent,
               public XIOListener,
               public juce::Component,
               public juce::DragAndDropTarget,
               public juce::DragAndDropContainer
{
public:
    /** The behaviour before the model point was read. */
    static constexpr int C_unknownBehavior = 99;

    /** Binds the view to the model point and joins the point's listeners. */
    explicit XGUIIO(XComponent* model);
    /** Deletes the views of the links that leave the point and leaves the point's listeners. */
    ~XGUIIO() override;

    /** Pointing-hand cursor, lists emptied, then one link view per link leaving the point. */
    void XobjectInitialize() override;
    /** Point views are never cloned: one log line. */
    void XobjectClone(XBaseObject* target, bool deep) override;

    void XtriggerContainerAutoSelectNewComponent(bool on) override;
    void XtriggerContainerMultiObjectUndo(bool start) override;
    void XtriggerContainerSelect() override;
    void XtriggerContainerToggleSelect() override;
    void XtriggerContainerStartMultipleSelect() override;
    void XtriggerContainerMulitpleSelect() override;
    void XtriggerContainerEndMultipleSelect() override;
    void XtriggerContainerDeSelect() override;
    /** On an editing canvas: shows the views of the links that leave the point. */
    void XinstantiateGUIChildObject() override;
    /** On an editing canvas: takes every link view at the point off the canvas. */
    void XunInstantiateGUIChildObject() override;
    void XrefreshGUIObject() override;
    /** The cached display, else the block view's. */
    XComponent* XgetGUIContainerComponent() override;
    void XsetGUIOperatingMode(DormekGUIOperatingMode mode, bool supportDragAndDrop) override;
    /** Stores the state and tells every link at the point that this end is (de)selected. */
    void XsetSelectState(bool selected) override;
    /** Asks the views of the links that leave the point. */
    bool XcheckMultipleSelect(int left, int top, int right, int bottom, bool fullyInside) override;
    void XupdateToDataModel() override;
    void XobtainDataFromModel() override;
    /** Disconnects and deletes every link view at the point. */
    void XdisconnectGUIComponent() override;

    /** Whether a point described by other may be linked to this one. */
    virtual bool XisDropOkay(XIO* other);
    /** No link from an object to itself. */
    virtual bool XisDropParentOkay(XBaseObject* a, XBaseObject* b);
    /** Asks the model points for the link between source (the carried point) and this point. */
    virtual void XhandleDropItem(XGUIIO* source);

    void XIONewInputAndOutputSourceLinkCreatedHandler(XBaseObject* link, unsigned short sourceID, int sourceIndex,
                                                      unsigned short destinationID, int destinationIndex) override;
    void XIONewOutputSourceLinkCreatedHandler(XBaseObject* link, unsigned short sourceID, int sourceIndex,
                                              unsigned short destinationID, int destinationIndex) override;
    void XIOInputAndOutputSourceLinkDeletedHandler(XBaseObject* link) override;
    void XIOOutputSourceLinkDeletedHandler(XBaseObject* link) override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    bool hitTest(int x, int y) override;

    /** The first steps of a point drag: collects the selected points of this point's side into
        the carried points with their offsets from the first one and makes the drag description;
        false (and a log line) when the point has no block or no model point. */
    bool XprepareDrag(juce::var& description);
    /** Attaches every link view that leaves the point to its two ends; true when all did. */
    bool XreConnectGUIIOLinks();
    /** Walks downstream from the point; false when target was reached, marking the links on the
        way back red (highlight) or plain. */
    bool XhighlightLinkLoop(XGUIComponent* target, bool highlight, unsigned int pass);
    /** Whether a link at the point already runs a vertical segment at x / a horizontal one at y. */
    bool XisVerticalPositionUsed(int x);
    bool XisHorizontalPositionUsed(int y);
    /** The point's position in the container: the block's position plus the point's. */
    void XgetContainerBasedPosition(int& outX, int& outY);

    /** The model point, or null. */
    XIO* XgetIO() const { return dynamic_cast<XIO*>(model); }
    /** The block view that owns the point, or null. */
    XGUIConnectivityComponent* XgetOwner() const;
    /** The editing canvas that shows the point, or null. */
    XBaseEditor* XgetEditor();

    /** Removes every entry of link from the lists of the link views leaving the point / ending at
        it; false (and a log line) when the point did not hold it. */
    bool XremoveOutputLink(XGUIComponent* link);
    bool XremoveInOutSourceLink(XGUIComponent* link);
    bool XremoveInOutDestLink(XGUIComponent* link);

    /** Geometry inside the owner view; set by the owner's layout. */
    int pointWidth = 15, pointHeight = 10;
    int pointX = 0, pointY = 0;
    int pointStyle = 0;
    bool dropHighlight = false;
    int behavior = C_unknownBehavior;
    /** The block views told of the point's selection requests; not owned. */
    juce::Array<XGUIIOListener*> ioListeners;
    /** Owned: the views of the links that leave an output point. */
    juce::Array<XGUIComponent*> outputLinkViews;
    /** Not owned: the view of the one link that ends here (its source point owns it). */
    XGUIComponent* inputLinkView = nullptr;
    /** Owned: the views of the in-out links that start here. */
    juce::Array<XGUIComponent*> inOutSourceLinkViews;
    /** Not owned: the views of the in-out links that end here. */
    juce::Array<XGUIComponent*> inOutDestLinkViews;

    /** A point drag is in progress. */
    static bool C_draggingIO;
    /** The point views carried by the current drag. */
    static juce::Array<XGUIIO*> C_draggingPoints;
    /** The destination point views found by the interest checks since the last leave or drop. */
    static juce::Array<XGUIIO*> C_draggingDestPoints;

protected:
    /** The colour of the point in its state: red under a drag it accepts, the highlight when
        selected, else the connected or unconnected colour by the model point's link flag. */
    juce::Colour xstateColour(juce::Colour connected, juce::Colour unconnected) const;
    /** Fills the shape of the model point's behaviour (input, output, in-out) at the view's origin
        in the current colour; false, with nothing painted, without a model point, for any other
        behaviour or a missing shape. */
    bool xfillShapeByBehaviour(juce::Graphics& g, const juce::Path* input, const juce::Path* output,
                               const juce::Path* inOut) const;

    /** The view of a model link made by the factory with this point as parent, or null. */
    XGUIComponent* xcreateLinkView(XBaseObject* link);
    /** Whether a link at the point runs a vertical (x) or horizontal (y) routing channel at value. */
    bool xisChannelUsed(bool vertical, int value);
    /** Takes every entry of link out of views; false and the failure line when it was not there. */
    bool xremoveLinkView(juce::Array<XGUIComponent*>& views, XGUIComponent* link, const char* failure);
    /** Makes, attaches and shows the view of a link the model point reports as new. */
    void xshowNewLink(XBaseObject* link, juce::Array<XGUIComponent*>& views, const char* operation);
    /** The point view of the owner at index on this point's side, or null. */
    XGUIIO* xdestinationFor(XGUIConnectivityComponent& owner, int offset);
    /** Clears every drop highlight and empties the destinations. */
    void xclearDropHighlights();
    /** Start, the request for this point, end: to every IO listener, last added first. */
    void xsendSelectBatch(void (XGUIIOListener::*request)(XBaseObject*));
    void xcallIOListeners(const std::function<void(XGUIIOListener&)>& call);

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE(XGUIIO)
    JUCE_DECLARE_NON_COPYABLE(XGUIIO)
};
