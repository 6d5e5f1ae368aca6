#pragma once
// The view of one wire on an editing canvas: an orthogonal polyline on the 10-pixel grid from the
// source point through up to six bend points to the destination point. It follows its two end
// points, routes itself around the channels of other wires at the same blocks, lets the user select
// the wire or single corners, drag corners, split a segment into a detour, show the wire as two
// named tags, and delete it; every change of the route is written back into the model link, which
// saves it. Made by the object factory with the source point view as parent, which owns it.
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>
#include "gui/view/XGUIComponent.h"
#include "model/component/XLink.h"

class XGUIConnectivityComponent;
class XGUIThumb;
class XBaseEditor;

class XGUILink : public XGUIComponent, public juce::DrawablePath
{
public:
    static constexpr int C_maxBends = 6;

    explicit XGUILink(XComponent* model);
    ~XGUILink() override;

    void XobjectInitialize() override;
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** Property 199 renames the wire tag; others go to the model link. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;

    void XtriggerContainerAutoSelectNewComponent(bool on) override;
    void XtriggerContainerMultiObjectUndo(bool start) override;
    void XtriggerContainerSelect() override;
    void XtriggerContainerToggleSelect() override;
    void XtriggerContainerStartMultipleSelect() override;
    void XtriggerContainerMulitpleSelect() override;
    void XtriggerContainerEndMultipleSelect() override;
    void XtriggerContainerDeSelect() override;
    /** Reads the model, routes a new wire, builds the path. */
    void XinstantiateGUIChildObject() override;
    void XunInstantiateGUIChildObject() override;
    void XrefreshGUIObject() override;
    XComponent* XgetGUIContainerComponent() override;
    void XsetSelectState(bool selected) override;
    /** Marks every bend point, the start and the end selected (the select state is the
        canvas's to set). */
    void XmarkFullySelected();
    void XcalculateBoundingBox(int& minX, int& minY, int& maxX, int& maxY, int& growW, int& growH, int& shrinkW,
                               int& shrinkH) override;
    bool XcheckMultipleSelect(int left, int top, int right, int bottom, bool insideOnly) override;
    void XstartMoveResize() override;
    void XendMoveResize() override;
    void XdragMoveResize(int dx, int dy, int dw, int dh, bool update) override;
    void XperformThumbAction(DormekThumbType kind, DormekThumbAction action, double dx, double dy, int index) override;
    bool XpreparePopup(juce::PopupMenu* menu) override;
    void XperformPopupAction(int itemID) override;
    void XupdateToDataModel() override;
    void XobtainDataFromModel() override;
    void XdisconnectGUIComponent() override;

    /** Finds the two block views and registers with the destination point. */
    virtual bool XreConnectGUILinks();
    /** Red and thick on a loop, black and thin otherwise. */
    virtual void XshowLinkLoop(bool highlight);
    /** Rebuilds the drawn path (and the tag labels). */
    virtual void XupdatePathPosition();
    /** Follow the start / end point; false when its position is not found. */
    bool XupdateStartPointPosition();
    bool XupdateEndPointPosition();
    /** Lays the bend points out (see the router). */
    void xautoRouteLink();
    /** A link saved with neither a route nor its ends is routed from its points as a new link is,
        and drawn, once both block views are known. Others are left as they are. */
    void XrouteIfNeverRouted();
    /** Splits the segment at the grab point (a, b) with a detour through (c, d); true when split. */
    bool xsplitLink(int a, int b, int c, int d);
    void xsetThumbVisible(bool show);
    void xupdateThumbPosition();
    void xhideShowThumbs(bool show);
    static void XpopupMenuCallback(int result, XGUILink* view);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    bool hitTest(int x, int y) override;

    /** The model link, or null. */
    XLink* XgetLink() const { return dynamic_cast<XLink*>(model); }
    XBaseEditor* XgetEditor();
    XGUIConnectivityComponent* XgetSourceView() const { return sourceView; }
    XGUIConnectivityComponent* XgetDestinationView() const { return destinationView; }
    int XgetBendCount() const { return bendCount; }
    int XgetLinkType() const { return linkType; }
    int XgetBendX(int i) const { return i >= 0 && i < C_maxBends ? bendX[i] : 0; }
    int XgetBendY(int i) const { return i >= 0 && i < C_maxBends ? bendY[i] : 0; }
    bool XisBendSelected(int i) const { return i >= 0 && i < C_maxBends && bendSelected[i]; }
    juce::Point<int> XgetStart() const { return { startX, startY }; }
    juce::Point<int> XgetEnd() const { return { endX, endY }; }
    bool XisTagged() const { return tagged; }
    juce::Label* XgetStartTagLabel() const { return startTagLabel.get(); }
    juce::Label* XgetEndTagLabel() const { return endTagLabel.get(); }
    XGUIThumb* XgetThumb(int i) const { return i >= 0 && i < C_maxBends ? thumbs[i].get() : nullptr; }
    int XgetSourceIndex() const { return sourceIndex; }
    int XgetDestinationIndex() const { return destinationIndex; }
    DormekLinkBehavior XgetLinkBehavior() const { return linkBehavior; }

    /** Set by the point views at the two ends. */
    bool startSelected = false;
    bool endSelected = false;

    /** From a press on a corner or the start of a split until the release. */
    static bool C_splittingLink;
    /** From a press on a corner until the release. */
    static bool C_movingSingleCorner;

protected:
    /** The source model point found by behaviour and source index, or null. */
    XIO* xsourcePoint() const;
    void xcallListeners(const std::function<void(XGUIComponentListener&)>& call);
    void xsaveRoute();
    /** After an end moved: a three-segment wire whose ends came level, or a straight one whose
        ends parted, is routed again; then the path is rebuilt and the model written. */
    void xfollowEnds();
    /** Whether (px, py) lies within 5 of S, E or a bend point. */
    bool xnearAnyCorner(int px, int py) const;
    bool xsplitAllowed();
    /** The warning box of a refused tag name. */
    static void xshowTagNameRefused(const juce::String& name);
    void xsetTypeFromCount();
    std::unique_ptr<juce::Label> xmakeTagLabel();

    XGUIConnectivityComponent* sourceView = nullptr;
    XGUIConnectivityComponent* destinationView = nullptr;
    bool allCornersSelected = false;
    DormekLinkBehavior linkBehavior = 0;
    int linkType = 0;
    unsigned short sourceID = 0, destinationID = 0;
    int sourceIndex = 0, destinationIndex = 0;
    int startX = 0, startY = 0, endX = 0, endY = 0;
    int bendX[C_maxBends] = {}, bendY[C_maxBends] = {};
    int bendCount = 0;
    bool tagged = false;
    juce::String tagName;
    bool bendSelected[C_maxBends] = {};
    std::unique_ptr<XGUIThumb> thumbs[C_maxBends];
    std::unique_ptr<juce::Label> startTagLabel, endTagLabel;
    int originX = 0, originY = 0;
    bool routed = false;
    struct XSavedRoute
    {
        int type = 0;
        int x[C_maxBends] = {}, y[C_maxBends] = {};
        int count = 0;
        bool selected[C_maxBends] = {};
    } savedRoute;
    struct XMoveSnapshot
    {
        int sourceIndex = 0, destinationIndex = 0;
        int startX = 0, startY = 0, grabX = 0, grabY = 0, endX = 0, endY = 0;
        int x[C_maxBends] = {}, y[C_maxBends] = {};
    } snapshot;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE(XGUILink)
    JUCE_DECLARE_NON_COPYABLE(XGUILink)
};
