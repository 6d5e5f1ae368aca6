/*
 * Draws one cable between two block views as a path of level and upright runs and lets the pointer
 * select, bend and split it. Route data is loaded from the model link, routed if it has no type
 * yet, turned into a path and written back after routing or a move. Both ends are read from the
 * attached block views, so attaching comes before routing. A move runs as start, drag, end: the
 * start takes a snapshot, drags offset it, and the end straightens the route and stores it.
 * Selection and move requests go out to the listeners, while the bend flags set here decide which
 * corners a move carries.
 */
#include "gui/view/XGUILink.h"
#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "gui/view/XBaseEditor.h"
#include "gui/view/XGUIConnectivityComponent.h"
#include "gui/view/XGUIIO.h"
#include "gui/view/XGUISizableComponent.h"
#include "model/component/XConnectivityComponent.h"
#include "model/component/XMessageBox.h"

// Shared by all link views, since one pointer gesture runs at a time. From the press on a corner
// or the start of a split until the button is released, this flag makes mouseDrag send plain move
// requests instead of trying another split.
bool XGUILink::C_splittingLink = false;
// Set while a pressed corner is held. Together with the splitting flag it tells
// XupdatePathPosition that the thumbs have to follow the bends on each redraw.
bool XGUILink::C_movingSingleCorner = false;

namespace
{
constexpr int C_tagNameProperty = 199;
// Item ids of the context menu. The chosen id comes back to XperformPopupAction, which passes ids
// it does not handle to the base class, so a new id here must not collide with one the base class
// uses.
constexpr int C_tagItem = 110;
constexpr int C_untagItem = 111;
constexpr int C_deleteItem = 40;
constexpr int C_tagNameTitleLiteral = 430;
constexpr int C_tagNamePromptLiteral = 431;
constexpr int C_tagNameUsedLiteral = 432;
constexpr int C_tagLabelText = 887;
constexpr int C_untagLabelText = 888;
constexpr int C_deleteLabelText = 89;

// Nearest multiple of ten for coordinates from zero up, with halves going up: 14 gives 10, 15
// gives 20. Bends and pointer positions use it, so a press at y 47 or 53 on a wire at y 50 still
// compares equal to 50 when the wire is split.
int xround10(int v)
{
    return (v + 5) / 10 * 10;
}

// Drops the last digit instead of rounding: 19 gives 10. Cable ends use it, and because the result
// is already a multiple of ten, a later xround10 on the bends leaves their shared y untouched.
int xsnap10(int v)
{
    return v / 10 * 10;
}

// Accepts the two limits in either order and counts both as inside, so a run drawn from right to
// left is hit like one drawn from left to right.
bool xwithin(int v, int a, int b)
{
    return (a <= v && v <= b) || (b <= v && v <= a);
}

// As xwithin but without the limits themselves. A split at exactly a corner or an end would
// produce a run of no length, so xsplitLink tests with this one.
bool xstrictlyBetween(int v, int a, int b)
{
    return (a < v && v < b) || (b < v && v < a);
}
} // namespace

XGUILink::XGUILink(XComponent* model) : XGUIComponent(model) {}

// The labels and thumbs are children of the editing canvas, not of this component, but they are
// owned here. Deleting a JUCE component takes it out of its parent, so no stale child stays on the
// canvas.
XGUILink::~XGUILink()
{
    endTagLabel.reset();
    startTagLabel.reset();
    for (int i = C_maxBends; --i >= 0;)
        thumbs[i].reset();
}

// Puts the view back to an unrouted, unselected and unattached state, then copies the ids and
// point indices from the model. Route and tag are not read here; XobtainDataFromModel loads them.
// Both block view pointers become null, so XreConnectGUILinks must run again before any routing.
void XGUILink::XobjectInitialize()
{
    setFill(juce::FillType(juce::Colours::transparentBlack));
    setStrokeThickness(1.0f);
    setInterceptsMouseClicks(true, false);
    setAlwaysOnTop(true);
    allCornersSelected = tagged = routed = startSelected = endSelected = false;
    linkBehavior = linkType = 0;
    sourceID = destinationID = 0;
    sourceIndex = destinationIndex = 0;
    startX = startY = endX = endY = 0;
    bendCount = 0;
    originX = originY = 0;
    for (int i = 0; i < C_maxBends; ++i)
    {
        bendX[i] = bendY[i] = 0;
        bendSelected[i] = false;
        thumbs[i].reset();
    }
    tagName = {};
    savedRoute = {};
    snapshot = {};
    startTagLabel.reset();
    endTagLabel.reset();
    sourceView = destinationView = nullptr;
    if (auto* link = XgetLink())
    {
        sourceID = link->srcCompID;
        destinationID = link->dstCompID;
        sourceIndex = link->srcOutIndex;
        destinationIndex = link->dstInIndex;
    }
    XGUIComponent::XobjectInitialize();
}

void XGUILink::XobjectClone(XBaseObject*, bool)
{
    XLogger::Xlog(XLOG_ERROR, "XGUILink::XobjectClone: Does NOT support object clone for GUI Link!");
}

XBaseEditor* XGUILink::XgetEditor()
{
    return dynamic_cast<XBaseEditor*>(XgetGUIContainerComponent());
}

// Looks the canvas up through the parent point view on first use and keeps it. The result can be
// null while there is no parent or the parent has no container yet; in that case nothing is cached
// and the next call tries again.
XComponent* XGUILink::XgetGUIContainerComponent()
{
    if (container == nullptr)
        if (auto* owner = dynamic_cast<XGUIComponent*>(parent))
            container = owner->XgetGUIContainerComponent();
    return container;
}

void XGUILink::xcallListeners(const std::function<void(XGUIComponentListener&)>& call)
{
    listeners.call([&call](XGUIComponentListener& l) { call(l); });
}

// ------------------------------------------------------------------------------------------------
// Container triggers and selection

void XGUILink::XtriggerContainerAutoSelectNewComponent(bool)
{
    XLogger::Xlog(XLOG_ERROR,
                  "XGUILink::XtriggerContainerAutoSelectNewComponent: Should not be called. Programming error!");
}

void XGUILink::XtriggerContainerMultiObjectUndo(bool)
{
    XLogger::Xlog(XLOG_ERROR, "XGUILink::XtriggerContainerMultiObjectUndo: Should not be called. Programming error!");
}

void XGUILink::XtriggerContainerSelect()
{
    // The corner flags are set before the listeners are called, because XsetSelectState reads them
    // to work out whether the whole wire is selected and which thumbs to show.
    for (int i = 0; i < bendCount; ++i)
        bendSelected[i] = true;
    xcallListeners([this](XGUIComponentListener& l) { l.XguiStartSelectRequestHandler(); });
    xcallListeners([this](XGUIComponentListener& l) { l.XguiLinkSingleSelectRequestHandler(this); });
    xcallListeners([](XGUIComponentListener& l) { l.XguiEndSelectRequestHandler(); });
}

void XGUILink::XtriggerContainerToggleSelect()
{
    // Each corner takes the state the wire will have after the toggle: an unselected wire gets all
    // its corners flagged, a selected one loses them.
    for (int i = 0; i < bendCount; ++i)
        bendSelected[i] = !selectState;
    xcallListeners([](XGUIComponentListener& l) { l.XguiStartSelectRequestHandler(); });
    xcallListeners([this](XGUIComponentListener& l) { l.XguiLinkToggleSelectRequestHandler(this); });
    xcallListeners([](XGUIComponentListener& l) { l.XguiEndSelectRequestHandler(); });
}

// First of three steps for selecting several objects: start, one multiple-select request per
// object, end. The listeners get the same start and end calls around a single selection.
void XGUILink::XtriggerContainerStartMultipleSelect()
{
    xcallListeners([](XGUIComponentListener& l) { l.XguiStartSelectRequestHandler(); });
}

void XGUILink::XtriggerContainerMulitpleSelect()
{
    xcallListeners([this](XGUIComponentListener& l) { l.XguiLinkMultipleSelectRequestHandler(this); });
}

void XGUILink::XtriggerContainerEndMultipleSelect()
{
    xcallListeners([](XGUIComponentListener& l) { l.XguiEndSelectRequestHandler(); });
}

void XGUILink::XtriggerContainerDeSelect()
{
    for (int i = 0; i < bendCount; ++i)
        bendSelected[i] = false;
    xcallListeners([](XGUIComponentListener& l) { l.XguiStartSelectRequestHandler(); });
    xcallListeners([this](XGUIComponentListener& l) { l.XguiLinkDeSelectRequestHandler(this); });
    xcallListeners([](XGUIComponentListener& l) { l.XguiEndSelectRequestHandler(); });
}

void XGUILink::XsetSelectState(bool selected)
{
    // An unchanged state ends here, so changing corner flags on a wire that is already selected
    // does not rebuild its thumbs. Callers that need this, such as a press on a corner, call
    // xsetThumbVisible themselves.
    if (selected == selectState)
        return;
    selectState = selected;
    if (selected)
    {
        // Starts true and is cleared by the first unflagged corner, so a straight wire without
        // bends counts as fully selected.
        allCornersSelected = true;
        for (int i = 0; i < bendCount; ++i)
            allCornersSelected = allCornersSelected && bendSelected[i];
    }
    else
    {
        // Clears every slot, not just the bends in use, so a flag left from a longer route cannot
        // reappear when the wire gets more bends.
        for (auto& flag : bendSelected)
            flag = false;
        allCornersSelected = false;
    }
    xsetThumbVisible(selected);
}

// Marks both ends as well as the bends. The end flags are read by XcalculateBoundingBox, which
// otherwise leaves the ends out of the box.
void XGUILink::XmarkFullySelected()
{
    for (int i = 0; i < bendCount; ++i)
        bendSelected[i] = true;
    startSelected = endSelected = true;
}

void XGUILink::XcalculateBoundingBox(int& minX, int& minY, int& maxX, int& maxY, int&, int&, int&, int&)
{
    if (startSelected)
        minX = juce::jmin(minX, startX), minY = juce::jmin(minY, startY);
    if (endSelected)
        maxX = juce::jmax(maxX, endX), maxY = juce::jmax(maxY, endY);
    for (int i = 0; i < bendCount; ++i)
        if (bendSelected[i])
            minX = juce::jmin(minX, bendX[i]), minY = juce::jmin(minY, bendY[i]);
}

// Tests the wire against a selection rectangle and, if it is taken, asks the listeners to add it
// to the selection. With insideOnly a straight wire needs both ends inside and a bent one at least
// one corner; without it, a run that crosses the rectangle's border is enough too.
bool XGUILink::XcheckMultipleSelect(int left, int top, int right, int bottom, bool insideOnly)
{
    auto inside = [&](int px, int py) { return left <= px && px <= right && top <= py && py <= bottom; };
    // An interval from a to b along the wire; empty when the coordinate decreases.
    auto in = [](int v, int a, int b) { return a <= v && v <= b; };
    bool taken = false;
    if (bendCount == 0)
    {
        taken = inside(startX, startY) && inside(endX, endY);
        if (!taken && !insideOnly)
            taken = in(startY, top, bottom) && (in(left, startX, endX) || in(right, startX, endX));
    }
    else
    {
        // Corners inside the rectangle are flagged one by one, so a later move carries just those
        // corners while the rest of the wire adapts.
        for (int i = 0; i < bendCount; ++i)
            if (inside(bendX[i], bendY[i]))
                bendSelected[i] = taken = true;
        if (!taken && !insideOnly)
        {
            const int n = bendCount;
            if (in(startY, top, bottom) && (in(left, startX, bendX[0]) || in(right, startX, bendX[0])))
                taken = true;
            else if (in(endY, top, bottom) && (in(left, bendX[n - 1], endX) || in(right, bendX[n - 1], endX)))
                taken = true;
            else
                for (int i = 0; i + 1 < n && !taken; ++i)
                    taken = (i % 2 == 0)
                                ? in(bendX[i], left, right) && (in(top, bendY[i], bendY[i + 1]) || in(bottom, bendY[i], bendY[i + 1]))
                                : in(bendY[i], top, bottom) && (in(left, bendX[i], bendX[i + 1]) || in(right, bendX[i], bendX[i + 1]));
            // A wire that was merely crossed has no corner inside the rectangle to prefer, so all
            // its corners are flagged and it moves as a whole.
            if (taken)
                for (int i = 0; i < n; ++i)
                    bendSelected[i] = true;
        }
    }
    if (taken)
        xcallListeners([this](XGUIComponentListener& l) { l.XguiLinkMultipleSelectRequestHandler(this); });
    return taken;
}

// ------------------------------------------------------------------------------------------------
// Model

void XGUILink::XobtainDataFromModel()
{
    auto* link = XgetLink();
    if (link == nullptr)
        return;
    sourceID = link->srcCompID;
    destinationID = link->dstCompID;
    sourceIndex = link->srcOutIndex;
    destinationIndex = link->dstInIndex;
    linkBehavior = link->linkBehavior;
    linkType = link->linkType;
    startX = link->xStart, startY = link->yStart, endX = link->xEnd, endY = link->yEnd;
    routed = link->hasPoints;
    // The count comes from the model and is used as an array index below, so it is limited to the
    // slots available here.
    bendCount = juce::jlimit(0, C_maxBends, link->numPoints);
    originX = juce::jmin(startX, endX);
    originY = juce::jmin(startY, endY);
    for (int i = 0; i < bendCount; ++i)
    {
        bendX[i] = link->xPoints[i];
        bendY[i] = link->yPoints[i];
        originX = juce::jmin(originX, bendX[i]);
        originY = juce::jmin(originY, bendY[i]);
    }
    tagged = link->isTag;
    tagName = link->tagName;
    // Only labels that exist already are refreshed. Missing ones are made by XupdatePathPosition,
    // which takes the text from tagName.
    if (tagged)
        for (auto* label : { startTagLabel.get(), endTagLabel.get() })
            if (label != nullptr)
            {
                label->setText(tagName, juce::dontSendNotification);
                label->setTooltip(tagName);
            }
    // Comes last because it rebuilds the thumbs at the bend positions just read and chooses
    // between thumbs and labels by the tagged flag.
    xsetThumbVisible(selectState);
}

// Writes the route back but not the tag, which the menu and property actions change directly in
// the model.
void XGUILink::XupdateToDataModel()
{
    auto* link = XgetLink();
    if (link == nullptr)
        return;
    link->xStart = startX, link->yStart = startY, link->xEnd = endX, link->yEnd = endY;
    link->linkType = linkType;
    // The stored count follows from the type, while the loop below copies bendCount points.
    // Whoever changes the number of bends must set linkType to match, as xsetTypeFromCount does.
    link->numPoints = XLink::XbendPointsOfType(linkType);
    link->linkBehavior = linkBehavior;
    link->hasPoints = routed;
    for (int i = 0; i < juce::jmin(bendCount, C_maxBends); ++i)
    {
        link->xPoints[i] = bendX[i];
        link->yPoints[i] = bendY[i];
    }
}

// ------------------------------------------------------------------------------------------------
// Showing and following the ends

void XGUILink::XinstantiateGUIChildObject()
{
    // The model is read first, since its type decides whether the wire still needs a route. Type 0
    // means that none was chosen yet.
    XobtainDataFromModel();
    if (linkType == 0)
        xautoRouteLink();
    XupdatePathPosition();
}

// Gives a route to a wire whose type is still 0 once both block views are attached. If one of the
// four stored end coordinates is not 0, the wire is left as it was saved.
void XGUILink::XrouteIfNeverRouted()
{
    if (linkType != 0 || sourceView == nullptr || destinationView == nullptr)
        return;
    // A straight cable saved with its ends follows them as it is; only one saved without them is
    // routed anew.
    const XLink* link = XgetLink();
    if (link == nullptr || link->xStart != 0 || link->yStart != 0 || link->xEnd != 0 || link->yEnd != 0)
        return;
    xautoRouteLink();
    XupdatePathPosition();
}

void XGUILink::XunInstantiateGUIChildObject() {}

void XGUILink::XrefreshGUIObject()
{
    // Both updates are called before the test, so a successful start does not keep the end from
    // being updated. Each one that succeeds redraws the path itself, which leaves the extra redraw
    // for the case where neither end was found.
    const bool a = XupdateStartPointPosition();
    const bool b = XupdateEndPointPosition();
    if (!a && !b)
        XupdatePathPosition();
}

// Remembers a two-bend route before it is flattened to a straight line. The type is always stored
// as 2 because both callers check for that type first; a stored type of 0 means that nothing is
// saved.
void XGUILink::xsaveRoute()
{
    savedRoute.type = 2;
    savedRoute.count = bendCount;
    for (int i = 0; i < C_maxBends; ++i)
    {
        savedRoute.x[i] = bendX[i];
        savedRoute.y[i] = bendY[i];
        savedRoute.selected[i] = bendSelected[i];
    }
}

// Called after an end has moved. A two-bend wire whose ends became level, or a straight one whose
// ends no longer are, has the wrong shape and is routed again; any other route keeps its bends.
// For example, a wire bent at x 200 turns straight when both ends reach y 50 with the start on the
// left, and returns to x 200 when one end goes to y 90.
void XGUILink::xfollowEnds()
{
    if (linkType == 2 && startY == endY)
    {
        xsaveRoute();
        xautoRouteLink();
    }
    else if (linkType == 1 && startY != endY)
        xautoRouteLink();
    XupdatePathPosition();
    XupdateToDataModel();
}

bool XGUILink::XupdateStartPointPosition()
{
    if (sourceView == nullptr)
        return false;
    int px = 0, py = 0;
    bool found = false;
    // The behaviour tells where the source point is found: 0 starts at an output point, 1 at an
    // in-out point, which the block view keeps among its input points. With any other value the
    // start stays where it is.
    if (linkBehavior == 0)
        found = sourceView->XgetOutputPointContainerPosition(sourceIndex, px, py);
    else if (linkBehavior == 1)
        found = sourceView->XgetInputPointContainerPosition(sourceIndex, px, py);
    if (!found)
        return false;
    startX = xsnap10(px);
    startY = xsnap10(py);
    // The first run leaves the start point level, so the first bend must take over its y. Without
    // this the first run would slant.
    if (bendCount > 0)
        bendY[0] = startY;
    xfollowEnds();
    return true;
}

bool XGUILink::XupdateEndPointPosition()
{
    if (destinationView == nullptr)
        return false;
    int px = 0, py = 0;
    if (!destinationView->XgetInputPointContainerPosition(destinationIndex, px, py))
        return false;
    endX = xsnap10(px);
    endY = xsnap10(py);
    // The last run enters the end point level, so the last bend follows the end's y. Its x stays,
    // and the upright run before it becomes longer or shorter.
    if (bendCount > 0)
        bendY[bendCount - 1] = endY;
    xfollowEnds();
    return true;
}

std::unique_ptr<juce::Label> XGUILink::xmakeTagLabel()
{
    auto label = std::make_unique<juce::Label>(juce::String(), juce::String());
    label->setColour(juce::Label::backgroundColourId, juce::Colours::red);
    label->setColour(juce::Label::textColourId, juce::Colours::white);
    label->setText(tagName, juce::dontSendNotification);
    label->setTooltip(tagName);
    label->setJustificationType(juce::Justification::centred);
    // Clicks pass through the label to the wire below, whose hitTest counts the label's area as
    // part of the wire.
    label->setInterceptsMouseClicks(false, false);
    return label;
}

// Rebuilds the drawn path from the ends and bends, and makes or removes the tag labels to match
// the tagged flag. It needs the canvas as parent for the labels, so without an editor it logs and
// leaves the old path in place.
void XGUILink::XupdatePathPosition()
{
    originX = juce::jmin(startX, endX);
    originY = juce::jmin(startY, endY);
    auto* editor = XgetEditor();
    if (editor == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XGUILink->XupdatePathPosition : Null container to show label");
        return;
    }
    juce::Path path;
    path.startNewSubPath((float) startX, (float) startY);
    if (tagged)
    {
        // A tagged wire shows just a ten-pixel stub and a fifty-pixel label at each end. With the
        // start at x 100 the stub runs to 110 and the label from 110 to 160; with the end at x 300
        // the label covers 240 to 290 and the stub the rest. The bends are kept but not drawn.
        path.lineTo((float) (startX + 10), (float) startY);
        if (startTagLabel == nullptr)
        {
            startTagLabel = xmakeTagLabel();
            editor->addAndMakeVisible(startTagLabel.get());
        }
        startTagLabel->setBounds(startX + 10, startY - 5, 50, 10);
        path.startNewSubPath((float) (endX - 10), (float) endY);
        path.lineTo((float) endX, (float) endY);
        if (endTagLabel == nullptr)
        {
            endTagLabel = xmakeTagLabel();
            editor->addAndMakeVisible(endTagLabel.get());
        }
        endTagLabel->setBounds(endX - 60, endY - 5, 50, 10);
    }
    else
    {
        for (int i = 0; i < bendCount; ++i)
        {
            path.lineTo((float) bendX[i], (float) bendY[i]);
            originX = juce::jmin(originX, bendX[i]);
            originY = juce::jmin(originY, bendY[i]);
        }
        path.lineTo((float) endX, (float) endY);
        // The wire is drawn as a line again, so labels left from its tagged state are taken off
        // the canvas before they are deleted.
        for (auto* label : { &startTagLabel, &endTagLabel })
            if (*label != nullptr)
            {
                editor->removeChildComponent(label->get());
                label->reset();
            }
    }
    setPath(path.createPathWithRoundedCorners(10.0f));
    // Outside a corner drag or split the thumbs are not moved here; XendMoveResize and
    // xsetThumbVisible place them.
    if (C_splittingLink || C_movingSingleCorner)
        xupdateThumbPosition();
}

void XGUILink::XshowLinkLoop(bool highlight)
{
    setStrokeFill(juce::FillType(highlight ? juce::Colours::red : juce::Colours::black));
    setStrokeThickness(highlight ? 4.0f : 1.0f);
}

// ------------------------------------------------------------------------------------------------
// Attaching and detaching

bool XGUILink::XreConnectGUILinks()
{
    // The block views are found among the canvas's children, so they must be on the canvas before
    // this is called.
    auto* editor = XgetEditor();
    auto* link = XgetLink();
    if (editor == nullptr || link == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XGUILink::XreConnectGUILinks: Error connecting GUI link. No editor found!");
        return false;
    }
    sourceID = link->srcCompID;
    if (sourceID != 0)
        if (auto* view = dynamic_cast<XGUIConnectivityComponent*>(editor->XgetChildComponent(sourceID)))
            sourceView = view;
    destinationID = link->dstCompID;
    auto* destination =
        destinationID != 0 ? dynamic_cast<XGUIConnectivityComponent*>(editor->XgetChildComponent(destinationID))
                           : nullptr;
    // A destination that is not on the canvas is no error here: the call returns true and leaves
    // destinationView as it was. Since routing needs both views, callers cannot take true to mean
    // that both ends are attached.
    if (destination == nullptr)
        return true;
    destinationIndex = link->dstInIndex;
    auto* destinationModel = dynamic_cast<XConnectivityComponent*>(destination->XgetModel());
    const auto& points = destination->XgetInputPoints();
    // The index is checked against both the model's points and the view's points, because the two
    // lists are separate and both are indexed with it.
    if (destinationModel == nullptr || destinationIndex < 0 || destinationIndex >= destinationModel->inputPoints.size()
        || destinationIndex >= points.size() || points[destinationIndex] == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XGUILink::XreConnectGUILinks: Input point index Not found for ID :"
                                      + juce::String(destinationID));
        return false;
    }
    auto* modelPoint = destinationModel->inputPoints[destinationIndex];
    // The model point's own behaviour, not this link's, decides which list of the destination the
    // link joins. A missing model point gives -1 and ends in the error branch.
    const int behaviour = modelPoint != nullptr ? modelPoint->ioBehavior : -1;
    if (behaviour == DORMEK_IO_INPUT)
    {
        if (!destination->XconnectInputPoint(destinationIndex, this))
        {
            XLogger::Xlog(XLOG_ERROR, "XGUILink::XreConnectGUILinks: Error connecting inputs for destination object :"
                                          + juce::String(destinationID));
            return false;
        }
    }
    else if (behaviour == DORMEK_IO_INPUT_OUTPUT)
    {
        if (!destination->XconnectInOutDestPoint(destinationIndex, this))
        {
            XLogger::Xlog(XLOG_ERROR, "XGUILink::XreConnectGUILinks: Error connecting inout for destination object :"
                                          + juce::String(destinationID));
            return false;
        }
    }
    else
    {
        XLogger::Xlog(XLOG_ERROR, "XGUILink::XreConnectGUILinks: Invlid type. Error connecting inputs for destination "
                                  "ID :"
                                      + juce::String(destinationID));
        return false;
    }
    // Stored once the point has accepted the link, so a refused link does not follow or later
    // disconnect from a block it never joined.
    destinationView = destination;
    return true;
}

// Detaches from the destination and then from the source, choosing the point list by linkBehavior.
// Each index is used before it is cleared, and the pointer is set to null afterwards, so a second
// call does nothing.
void XGUILink::XdisconnectGUIComponent()
{
    if (destinationView != nullptr)
    {
        if (linkBehavior == 1)
            destinationView->XdisconnectInOutDestPoint(destinationIndex, this);
        else if (linkBehavior == 0)
            destinationView->XdisconnectInputPoint(destinationIndex, this);
        destinationID = 0;
        destinationIndex = 0;
        destinationView = nullptr;
    }
    if (sourceView != nullptr)
    {
        if (linkBehavior == 1)
            sourceView->XdisconnectInOutSourcePoint(sourceIndex, this);
        else if (linkBehavior == 0)
            sourceView->XdisconnectOutputPoint(sourceIndex, this);
        sourceID = 0;
        sourceIndex = 0;
        sourceView = nullptr;
    }
}

// ------------------------------------------------------------------------------------------------
// Routing

void XGUILink::xautoRouteLink()
{
    auto* link = XgetLink();
    if (sourceView == nullptr || destinationView == nullptr)
        return;
    if (link != nullptr)
        destinationIndex = link->dstInIndex;
    int ex = 0, ey = 0;
    if (!destinationView->XgetInputPointContainerPosition(destinationIndex, ex, ey))
        return;
    if (link != nullptr)
        sourceIndex = link->srcOutIndex;
    int sx = 0, sy = 0;
    if (linkBehavior == 0)
    {
        if (!sourceView->XgetOutputPointContainerPosition(sourceIndex, sx, sy))
            return;
    }
    else if (linkBehavior != 1 || !sourceView->XgetInputPointContainerPosition(sourceIndex, sx, sy))
        return;
    startX = xsnap10(sx), startY = xsnap10(sy), endX = xsnap10(ex), endY = xsnap10(ey);

    // An existing route is kept so that corners placed by hand survive. The exceptions are the two
    // cases where moving an end made the shape wrong: a two-bend wire with level ends, and a
    // straight wire with ends at different heights.
    bool route = !routed;
    if (routed)
    {
        if (linkType == 2 && startY == endY)
        {
            xsaveRoute();
            route = true;
        }
        else if (linkType == 1 && startY != endY)
            route = true;
    }
    if (route)
    {
        auto usedAtDestinationInputs = [this](int value, bool vertical)
        {
            for (auto* point : destinationView->XgetInputPoints())
                if (point != nullptr
                    && (vertical ? point->XisVerticalPositionUsed(value) : point->XisHorizontalPositionUsed(value)))
                    return true;
            return false;
        };
        auto usedAtSourceInputs = [this](int value)
        {
            for (auto* point : sourceView->XgetInputPoints())
                if (point != nullptr && point->XisVerticalPositionUsed(value))
                    return true;
            return false;
        };
        // A straight line is used only when the end lies to the right of the start. Level ends in
        // the opposite order go on to the cases below.
        if (startY == endY && startX < endX)
        {
            linkType = 1;
            bendCount = 0;
        }
        else if (savedRoute.type != 0)
        {
            linkType = savedRoute.type;
            bendCount = savedRoute.count;
            for (int i = 0; i < C_maxBends; ++i)
            {
                bendX[i] = savedRoute.x[i];
                bendY[i] = savedRoute.y[i];
                bendSelected[i] = savedRoute.selected[i];
            }
            if (bendCount > 0)
            {
                // The ends may have moved since the route was saved, so the outer bends take the
                // present heights. Clearing the saved type afterwards makes the saved route good
                // for one use.
                bendY[0] = startY;
                bendY[bendCount - 1] = endY;
            }
            savedRoute.type = 0;
        }
        else if (startX < endX || linkBehavior == 1)
        {
            int channel = 0;
            if (startX < endX && linkBehavior == 0)
            {
                // The upright run starts its search 20 to the right of the output. Each channel
                // already used by a wire at one of the destination's inputs is given back to the
                // source view to get the next one. The search stops after 32 further tries and
                // then uses the last channel even if it is taken.
                channel = sourceView->XgetNextOutputVerticalPosition(startX + 20);
                for (int k = 0; k < 32 && usedAtDestinationInputs(channel, true); ++k)
                    channel = sourceView->XgetNextOutputVerticalPosition(channel);
            }
            else if (startX < endX)
            {
                // An in-out source is searched on the input side, so the channel starts 20 to the
                // left of the point instead of to its right.
                channel = sourceView->XgetNextInputVerticalPosition(startX - 20);
                for (int k = 0; k < 32 && usedAtDestinationInputs(channel, true); ++k)
                    channel = sourceView->XgetNextInputVerticalPosition(channel);
            }
            else
            {
                channel = destinationView->XgetNextInputVerticalPosition(startX - 20);
                for (int k = 0; k < 32 && usedAtSourceInputs(channel); ++k)
                    channel = destinationView->XgetNextInputVerticalPosition(channel);
            }
            linkType = 2;
            bendCount = 2;
            // Two bends share the channel's x. From (100,50) to (300,150) with channel 120 the
            // wire turns at (120,50) and (120,150).
            bendX[0] = channel, bendY[0] = startY;
            bendX[1] = channel, bendY[1] = endY;
        }
        else
        {
            // The end lies level with or left of the output, so the wire leaves to the right,
            // crosses above or below the source and comes back to the input with four bends. With
            // the start at (300,100), the end at (100,200) and channels 320, 150 and 80, the bends
            // are (320,100), (320,150), (80,150) and (80,200).
            const int xOut = sourceView->XgetNextOutputVerticalPositionRight(startX + 20);
            const bool above = endY < startY;
            int across = above ? sourceView->XgetNextOutputHorizontalPositionAbove(-1)
                               : sourceView->XgetNextOutputHorizontalPositionBelow(-1);
            for (int k = 0; k < 32 && usedAtDestinationInputs(across, false); ++k)
                across = above ? sourceView->XgetNextOutputHorizontalPositionAbove(across)
                               : sourceView->XgetNextOutputHorizontalPositionBelow(across);
            // Where the cross run lies between the heights of the two ends, the right-hand variant
            // of the destination's channel is asked for; a cross run beyond both ends takes the
            // left-hand one.
            const int xIn = xstrictlyBetween(across, startY, endY) ? destinationView->XgetNextInputVerticalPositionRight(0)
                                                                   : destinationView->XgetNextInputVerticalPositionLeft(0);
            linkType = 3;
            bendCount = 4;
            bendX[0] = xOut, bendY[0] = startY;
            bendX[1] = xOut, bendY[1] = across;
            bendX[2] = xIn, bendY[2] = across;
            bendX[3] = xIn, bendY[3] = endY;
        }
        // From here on the route counts as chosen, and later calls keep it unless the ends no
        // longer suit its type.
        routed = true;
    }
    // Channels from the block views need not lie on the grid of ten. Corners that share an x or y
    // round to the same value, so upright and level runs stay straight; the later split tests rely
    // on such exact equality.
    for (int i = 0; i < C_maxBends; ++i)
    {
        bendX[i] = xround10(bendX[i]);
        bendY[i] = xround10(bendY[i]);
    }
    XupdateToDataModel();
}

// ------------------------------------------------------------------------------------------------
// Thumbs

void XGUILink::xsetThumbVisible(bool show)
{
    auto* editor = XgetEditor();
    if (editor == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XGUILink->xsetThumbVisible : Null container to show Thumb");
        return;
    }
    for (auto& thumb : thumbs)
    {
        if (thumb != nullptr)
            editor->removeChildComponent(thumb.get());
        thumb.reset();
    }
    // The bends of a tagged wire are not drawn, so it gets no thumbs; the colour of its labels
    // shows the selection instead.
    if (tagged)
    {
        for (auto* label : { startTagLabel.get(), endTagLabel.get() })
            if (label != nullptr)
                label->setColour(juce::Label::backgroundColourId,
                                 show ? juce::Colours::red : juce::Colours::firebrick);
        return;
    }
    if (!show)
        return;
    for (int i = 0; i < bendCount; ++i)
    {
        thumbs[i] = std::make_unique<XGUIThumb>(XTHUMB_FREE_MOVE, juce::Colours::red, 8, 8, this);
        thumbs[i]->index = i;
        // The thumb is 8 by 8, so subtracting 4 centres it on the corner: a bend at (200,90) puts
        // its top left at (196,86).
        thumbs[i]->setTopLeftPosition(bendX[i] - 4, bendY[i] - 4);
        editor->addChildComponent(thumbs[i].get());
        thumbs[i]->setVisible(bendSelected[i]);
    }
}

// Moves the existing thumbs without making or deleting any, so it can run on every drag step.
// Thumbs beyond the present number of bends are hidden, which matters after a route has been
// simplified.
void XGUILink::xupdateThumbPosition()
{
    for (int i = 0; i < C_maxBends; ++i)
    {
        if (thumbs[i] == nullptr)
            continue;
        if (i >= bendCount)
        {
            thumbs[i]->setVisible(false);
            continue;
        }
        thumbs[i]->setVisible(bendSelected[i]);
        thumbs[i]->setTopLeftPosition(bendX[i] - 4, bendY[i] - 4);
    }
}

void XGUILink::xhideShowThumbs(bool show)
{
    for (int i = 0; i < C_maxBends; ++i)
        if (thumbs[i] != nullptr)
            thumbs[i]->setVisible(show && bendSelected[i]);
}

// Turns a thumb's press, drag and release into move requests to the listeners. No bend changes
// here; that happens in XdragMoveResize. The drag distance loses its fraction when it becomes an
// integer.
void XGUILink::XperformThumbAction(DormekThumbType, DormekThumbAction action, double dx, double dy, int)
{
    switch (action)
    {
        case XTHUMB_PRESS:
            xcallListeners([](XGUIComponentListener& l) { l.XguiComponentStartMoveResizeRequestHandler(); });
            break;
        case XTHUMB_RELEASE:
            xcallListeners([](XGUIComponentListener& l) { l.XguiComponentEndMoveResizeRequestHandler(); });
            break;
        case XTHUMB_DRAG:
            xcallListeners([dx, dy](XGUIComponentListener& l)
                           { l.XguiComponentDragRequestHandler((int) dx, (int) dy, 0, 0); });
            break;
        default:
            XLogger::Xlog(XLOG_ERROR, "XGUILink->XperformThumbAction : Invalid Thumb action:" + juce::String((int) action));
    }
}

// ------------------------------------------------------------------------------------------------
// Hit testing and the pointer

bool XGUILink::xnearAnyCorner(int px, int py) const
{
    auto near = [px, py](int cx, int cy) { return std::abs(px - cx) <= 5 && std::abs(py - cy) <= 5; };
    if (near(startX, startY) || near(endX, endY))
        return true;
    for (int i = 0; i < bendCount; ++i)
        if (near(bendX[i], bendY[i]))
            return true;
    return false;
}

// A split needs this canvas to have exactly one selected link, a type from 1 to 3, and a grab
// position away from every corner and end. The grab position is the one mouseDown stored, not the
// pointer's present place. Type 4 is left out, which limits splitting to routes of up to four
// bends.
bool XGUILink::xsplitAllowed()
{
    auto* editor = XgetEditor();
    return editor != nullptr && editor->XgetSelectedLinkCount() == 1 && linkType >= 1 && linkType <= 3
           && !xnearAnyCorner(snapshot.grabX, snapshot.grabY);
}

// Tells whether the pointer is on the wire, allowing 3 pixels beside a run and 5 around tag
// labels, and sets the cursor on a hit as a side effect. Runs are checked from the start, then at
// the end, then between the bends.
bool XGUILink::hitTest(int lx, int ly)
{
    // The component sits at the path's bounds: local positions are relative to them.
    const int px = lx + getX(), py = ly + getY();
    bool hit = false, corner = false;
    const int n = bendCount;
    if (tagged)
        hit = (std::abs(py - startY) <= 5 && startX <= px && px <= startX + 60)
              || (std::abs(py - endY) <= 5 && endX - 60 <= px && px <= endX);
    else if (n == 0)
        hit = std::abs(py - startY) <= 3 && xwithin(px, startX, endX);
    else if (std::abs(py - startY) <= 3
             && ((startX <= px && px <= bendX[0] + 3) || (bendX[0] - 3 <= px && px <= startX)))
        hit = true, corner = std::abs(px - bendX[0]) <= 5;
    else if (std::abs(py - endY) <= 3
             && ((bendX[n - 1] - 3 <= px && px <= endX) || (endX <= px && px <= bendX[n - 1] + 3)))
        hit = true, corner = std::abs(px - bendX[n - 1]) <= 5;
    else
        for (int i = 0; i + 1 < n; ++i)
        {
            // Runs alternate: from an even bend to the next the wire is upright, from an odd one
            // it is level. Hit testing, splitting, dragging and simplifying all depend on this
            // order.
            if (i % 2 == 1)
            {
                if (std::abs(py - bendY[i + 1]) <= 3
                    && ((bendX[i] - 3 <= px && px <= bendX[i + 1] + 3) || (bendX[i + 1] - 3 <= px && px <= bendX[i] + 3)))
                    hit = true, corner = std::abs(px - bendX[i]) <= 5 || std::abs(px - bendX[i + 1]) <= 5;
            }
            else if (std::abs(px - bendX[i + 1]) <= 3
                     && ((bendY[i] - 3 <= py && py <= bendY[i + 1] + 3) || (bendY[i + 1] - 3 <= py && py <= bendY[i] + 3)))
                hit = true, corner = std::abs(py - bendY[i]) <= 5 || std::abs(py - bendY[i + 1]) <= 5;
        }
    if (hit)
    {
        // The copying cursor announces a split, so it is limited to places away from corners. The
        // move cursor appears on a corner or when the whole wire is selected.
        if (!tagged && !corner && xsplitAllowed())
            setMouseCursor(juce::MouseCursor::CopyingCursor);
        else if (corner || allCornersSelected)
            setMouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor);
        else
            setMouseCursor(juce::MouseCursor());
    }
    return hit;
}

void XGUILink::mouseDown(const juce::MouseEvent& e)
{
    // The wire is selected before the menu is built, because the tag entries appear only when
    // exactly one link is selected.
    if (e.mods.isRightButtonDown())
    {
        xcallListeners([](XGUIComponentListener& l) { l.XguiStartSelectRequestHandler(); });
        xcallListeners([this](XGUIComponentListener& l) { l.XguiLinkSingleSelectRequestHandler(this); });
        xcallListeners([](XGUIComponentListener& l) { l.XguiEndSelectRequestHandler(); });
        juce::PopupMenu menu;
        if (XpreparePopup(&menu))
        {
            // The menu returns at once and answers later, when this view may already be deleted.
            // The weak reference then yields null and the choice is dropped.
            juce::WeakReference<XGUILink> self(this);
            menu.showMenuAsync(juce::PopupMenu::Options(),
                               [self](int result)
                               {
                                   if (auto* view = self.get())
                                       XpopupMenuCallback(result, view);
                               });
        }
        return;
    }
    if (!e.mods.isLeftButtonDown())
        return;
    if (e.mods.isCtrlDown() || e.mods.isCommandDown())
    {
        for (int i = 0; i < bendCount; ++i)
            bendSelected[i] = !selectState;
        xcallListeners([](XGUIComponentListener& l) { l.XguiStartSelectRequestHandler(); });
        xcallListeners([this](XGUIComponentListener& l) { l.XguiLinkToggleSelectRequestHandler(this); });
        xcallListeners([](XGUIComponentListener& l) { l.XguiEndSelectRequestHandler(); });
        return;
    }
    const auto local = e.getPosition();
    const int px = local.x + getX(), py = local.y + getY();
    bool cornerHit = false;
    // A press within 5 pixels of a corner flags that corner and starts a move right away; a corner
    // that is not hit loses its flag. With no corner hit, the block after the loop flags all of
    // them.
    for (int i = 0; i < bendCount; ++i)
    {
        if (std::abs(px - bendX[i]) <= 5 && std::abs(py - bendY[i]) <= 5)
        {
            bendSelected[i] = true;
            cornerHit = true;
            C_splittingLink = true;
            xcallListeners([](XGUIComponentListener& l) { l.XguiStartSelectRequestHandler(); });
            xcallListeners([this](XGUIComponentListener& l) { l.XguiLinkSingleSelectRequestHandler(this); });
            xcallListeners([](XGUIComponentListener& l) { l.XguiEndSelectRequestHandler(); });
            xcallListeners([](XGUIComponentListener& l) { l.XguiComponentStartMoveResizeRequestHandler(); });
            C_movingSingleCorner = true;
            // A wire that was already selected gets no new thumbs from XsetSelectState, so they
            // are built here to show the pressed corner.
            xsetThumbVisible(true);
        }
        else
            bendSelected[i] = false;
    }
    if (!cornerHit)
    {
        for (int i = 0; i < bendCount; ++i)
            bendSelected[i] = true;
        xcallListeners([](XGUIComponentListener& l) { l.XguiStartSelectRequestHandler(); });
        xcallListeners([this](XGUIComponentListener& l) { l.XguiLinkSingleSelectRequestHandler(this); });
        xcallListeners([](XGUIComponentListener& l) { l.XguiEndSelectRequestHandler(); });
    }
    // Stored on the grid of ten so that the split can compare it exactly with the coordinates of
    // the runs.
    snapshot.grabX = xround10(px);
    snapshot.grabY = xround10(py);
}

void XGUILink::mouseDrag(const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown())
        return;
    // Measured from the press, not from the last event. XdragMoveResize relies on this, as it adds
    // the distance to the snapshot instead of to the present bends.
    const auto distance = e.getOffsetFromDragStart();
    if (C_splittingLink)
    {
        xcallListeners([distance](XGUIComponentListener& l)
                       { l.XguiComponentDragRequestHandler(distance.x, distance.y, 0, 0); });
        return;
    }
    // More than 5 pixels of travel are needed, so a slight movement during a click does not add
    // corners to the wire.
    if (!(std::abs(distance.x) > 5 || std::abs(distance.y) > 5) || !xsplitAllowed())
        return;
    C_splittingLink = true;
    if (xsplitLink(snapshot.grabX, snapshot.grabY, xround10(snapshot.grabX + distance.x),
                   xround10(snapshot.grabY + distance.y)))
    {
        // The split added two bends and left one flagged, so the thumbs are rebuilt before the
        // wire is reported as selected and the move is started.
        xsetThumbVisible(true);
        xcallListeners([](XGUIComponentListener& l) { l.XguiStartSelectRequestHandler(); });
        xcallListeners([this](XGUIComponentListener& l) { l.XguiLinkMultipleSelectRequestHandler(this); });
        xcallListeners([](XGUIComponentListener& l) { l.XguiEndSelectRequestHandler(); });
        xcallListeners([](XGUIComponentListener& l) { l.XguiComponentStartMoveResizeRequestHandler(); });
    }
}

void XGUILink::mouseUp(const juce::MouseEvent& e)
{
    // For a button release JUCE reports the buttons held just before it, so this test sees the
    // left button that was let go.
    if (!e.mods.isLeftButtonDown())
        return;
    if (C_splittingLink)
    {
        C_splittingLink = false;
        xcallListeners([](XGUIComponentListener& l) { l.XguiComponentEndMoveResizeRequestHandler(); });
        snapshot.grabX = snapshot.grabY = 0;
    }
    C_movingSingleCorner = false;
}

// ------------------------------------------------------------------------------------------------
// Splitting and moving bend points

bool XGUILink::xsplitLink(int a, int b, int c, int d)
{
    if (linkType == 0 || linkType == 4)
        return false;
    int selected = 0;
    if (linkType == 1)
    {
        if (b != startY || !xstrictlyBetween(a, startX, endX))
            return false;
        // A straight wire gets a four-bend bulge. From (100,50) to (300,50), grabbed at (200,50)
        // and pulled to (240,90), the bends are (200,50), (200,90), (240,90) and (240,50). Bend 2,
        // at the pulled position, is the one flagged.
        bendX[0] = a, bendY[0] = b;
        bendX[1] = a, bendY[1] = d;
        bendX[2] = c, bendY[2] = d;
        bendX[3] = c, bendY[3] = b;
        bendCount = 4;
        linkType = 3;
        selected = 2;
    }
    else
    {
        const int n = bendCount;
        // Index at which the two new bends go in; -1 means that no run was found. The last run
        // gives n, so nothing has to be shifted for it.
        int e = -1;
        enum class Kind { first, last, vertical, horizontal } kind = Kind::first;
        if (b == startY && xstrictlyBetween(a, startX, bendX[0]))
            e = 0, kind = Kind::first;
        else if (b == endY && xstrictlyBetween(a, bendX[n - 1], endX))
            e = n, kind = Kind::last;
        else
            for (int i = 0; i + 1 < n; ++i)
            {
                if (i % 2 == 0 && a == bendX[i] && xstrictlyBetween(b, bendY[i], bendY[i + 1]))
                    e = i + 1, kind = Kind::vertical;
                else if (i % 2 == 1 && b == bendY[i] && xstrictlyBetween(a, bendX[i], bendX[i + 1]))
                    e = i + 1, kind = Kind::horizontal;
            }
        if (e < 0)
            return false;
        // Runs from the back so that no bend is overwritten before it is copied. A four-bend wire
        // fills slots up to index 5 here, so the arrays must hold at least six bends.
        for (int i = n - 1; i >= e; --i)
        {
            bendX[i + 2] = bendX[i];
            bendY[i + 2] = bendY[i];
        }
        switch (kind)
        {
            case Kind::first:
                // With the start at (100,50) and bends (200,50) and (200,150), a grab at (150,50)
                // pulled down to y 80 gives (150,50), (150,80), (200,80) and (200,150). The old
                // first bend moves to the new height, which keeps the run between them level.
                bendX[0] = a, bendY[0] = b;
                bendX[1] = a, bendY[1] = d;
                bendY[2] = d;
                selected = 1;
                break;
            case Kind::last:
                // Mirror of the first case: the old last bend takes the new height, the wire runs
                // level to the grab position and returns there to the end's height.
                bendY[n - 1] = d;
                bendX[n] = a, bendY[n] = d;
                bendX[n + 1] = a, bendY[n + 1] = b;
                selected = n;
                break;
            case Kind::vertical:
                // The part of the upright run after the grab point moves sideways. Bends (200,50)
                // and (200,150), grabbed at y 100 and pulled to x 240, become (200,50), (200,100),
                // (240,100) and (240,150).
                bendX[e] = a, bendY[e] = b;
                bendX[e + 1] = c, bendY[e + 1] = b;
                bendX[e + 2] = c;
                // Picks which of the two new corners the drag carries: the further one when the
                // pull goes the same way as the wire from start to end, otherwise the nearer one.
                selected = ((c > a && endX > startX) || (c < a && endX < startX)) ? e + 1 : e;
                break;
            case Kind::horizontal:
                // The same step turned by ninety degrees: the part of the level run after the grab
                // point moves up or down, and the following old bend takes the new height.
                bendX[e] = a, bendY[e] = b;
                bendX[e + 1] = a, bendY[e + 1] = d;
                bendY[e + 2] = d;
                selected = ((d > b && endY > startY) || (d < b && endY < startY)) ? e + 1 : e;
                break;
        }
        // Adding two bends keeps their number even and the alternation of upright and level runs
        // intact. The type goes from 2 to 3, and from 3 to 4, which cannot be split again.
        bendCount = n + 2;
        linkType = linkType == 2 ? 3 : 4;
    }
    for (int i = 0; i < bendCount; ++i)
        bendSelected[i] = i == selected;
    XupdatePathPosition();
    return true;
}

// Must run before the first drag step, since XdragMoveResize computes positions from this snapshot
// and XendMoveResize compares against it. The grab position in the snapshot is left alone, as it
// belongs to the pointer handling.
void XGUILink::XstartMoveResize()
{
    xhideShowThumbs(false);
    if (auto* link = XgetLink())
    {
        sourceIndex = link->srcOutIndex;
        destinationIndex = link->dstInIndex;
    }
    snapshot.sourceIndex = sourceIndex;
    snapshot.destinationIndex = destinationIndex;
    snapshot.startX = startX, snapshot.startY = startY, snapshot.endX = endX, snapshot.endY = endY;
    for (int i = 0; i < C_maxBends; ++i)
        snapshot.x[i] = bendX[i], snapshot.y[i] = bendY[i];
}

// Moves the flagged bends to their snapshot position plus the distance, so repeated calls in one
// drag do not add up. A straight wire has no bends and is left alone. With update false the bends
// change but the path is not redrawn.
void XGUILink::XdragMoveResize(int dx, int dy, int, int, bool update)
{
    const int n = bendCount;
    if (n == 0)
        return;
    bool moved = false;
    for (int j = 0; j < n; ++j)
    {
        if (!bendSelected[j])
            continue;
        // The first and last bends share their height with the cable's ends, so they move sideways
        // only.
        const bool tiedY = j == 0 || j == n - 1;
        bendX[j] = snapshot.x[j] + dx;
        // Bends 0 and 1, 2 and 3 and so on share an upright run, so an unflagged partner takes the
        // same x. A flagged partner is moved by its own turn in the loop.
        const int xPartner = (j % 2 == 1) ? j - 1 : j + 1;
        if (xPartner >= 0 && xPartner < n && !bendSelected[xPartner])
            bendX[xPartner] = bendX[j];
        if (!tiedY)
        {
            bendY[j] = snapshot.y[j] + dy;
            // Bends 1 and 2, 3 and 4 and so on share a level run. If bend 2 of four stood at
            // (240,90) and moves by (10,20), it goes to (250,110), bend 3 takes x 250 and bend 1
            // takes y 110.
            const int yPartner = (j % 2 == 1) ? j + 1 : j - 1;
            if (yPartner >= 0 && yPartner < n && !bendSelected[yPartner])
                bendY[yPartner] = bendY[j];
        }
        moved = true;
    }
    if (moved && update)
        XupdatePathPosition();
}

void XGUILink::XendMoveResize()
{
    if (auto* link = XgetLink())
    {
        // Compared before the route is simplified, because that step rewrites bends even when
        // nothing was dragged. The document is thus marked as modified only for a real difference
        // from the snapshot.
        bool changed = snapshot.startX != startX || snapshot.startY != startY || snapshot.endX != endX
                       || snapshot.endY != endY;
        for (int i = 0; i < C_maxBends; ++i)
            changed = changed || snapshot.x[i] != bendX[i] || snapshot.y[i] != bendY[i];
        if (changed)
            link->XpropagateParentModifiedState(true);
    }
    if (linkType != 1)
    {
        bool simplified = false;
        bool allLevel = startY == endY;
        for (int i = 0; i < bendCount && allLevel; ++i)
            allLevel = bendY[i] == startY;
        // Both ends and all bends at one height make a straight line, so the bends are dropped and
        // the type becomes 1.
        if (allLevel)
        {
            for (int i = 0; i < C_maxBends; ++i)
                bendX[i] = bendY[i] = 0, bendSelected[i] = false;
            bendCount = 0;
            simplified = true;
        }
        else if (bendCount >= 3)
        {
            for (int i = 0; i + 2 < bendCount; ++i)
            {
                // Three bends in a row on one line mean that the run between two parallel runs has
                // shrunk to nothing or folded back on itself. Even positions are compared by x,
                // odd ones by y.
                const bool line = (i % 2 == 0) ? bendX[i] == bendX[i + 1] && bendX[i + 1] == bendX[i + 2]
                                               : bendY[i] == bendY[i + 1] && bendY[i + 1] == bendY[i + 2];
                if (!line)
                    continue;
                // Drops the second and third of the three bends by moving the later ones down two
                // places. Bends (200,50), (200,90), (200,90) and (200,120) become (200,50) and
                // (200,120). Removing two at a time keeps the alternation of upright and level
                // runs.
                for (int k = i + 1; k + 2 < bendCount; ++k)
                {
                    bendX[k] = bendX[k + 2];
                    bendY[k] = bendY[k + 2];
                    bendSelected[k] = bendSelected[k + 2];
                }
                bendSelected[bendCount - 1] = bendSelected[bendCount - 2] = false;
                bendCount -= 2;
                simplified = true;
            }
        }
        if (simplified)
        {
            // The type has to match the new count before the data goes to the model, which derives
            // its number of points from the type.
            xsetTypeFromCount();
            XupdatePathPosition();
        }
    }
    XupdateToDataModel();
    // Shows the flagged thumbs that the start of the move hid; the next call then places them and
    // hides those whose bend was removed.
    xhideShowThumbs(true);
    xupdateThumbPosition();
    snapshot = {};
}

// Maps 0, 2 and 4 bends to types 1, 2 and 3, and any other count to 4. Type 0, the unrouted state,
// is not produced here.
void XGUILink::xsetTypeFromCount()
{
    linkType = bendCount == 0 ? 1 : bendCount == 2 ? 2 : bendCount == 4 ? 3 : 4;
}

// ------------------------------------------------------------------------------------------------
// Context menu and wire tags

XIO* XGUILink::xsourcePoint() const
{
    auto* link = XgetLink();
    auto* source = link != nullptr ? link->srcComponent : nullptr;
    if (source == nullptr)
        return nullptr;
    return linkBehavior == 0 ? source->XgetOutputPoint(link->srcOutIndex) : source->XgetInputPoint(link->srcOutIndex);
}

bool XGUILink::XpreparePopup(juce::PopupMenu* menu)
{
    if (menu == nullptr || operatingMode == XGUI_CONTROL_MODE || !supportDragAndDrop)
        return true;
    auto* editor = XgetEditor();
    auto* link = XgetLink();
    // Tagging is offered for a single selected link that runs from an output point to an input
    // point. In-out links get the delete entry alone.
    if (editor != nullptr && editor->XgetSelectedLinkCount() == 1 && link != nullptr
        && dynamic_cast<XConnectivityComponent*>(link->srcComponent) != nullptr)
    {
        XIO* source = xsourcePoint();
        XIO* destination = link->dstComponent != nullptr ? link->dstComponent->XgetInputPoint(link->dstInIndex) : nullptr;
        if (source != nullptr && source->ioBehavior == DORMEK_IO_OUTPUT && destination != nullptr
            && destination->ioBehavior == DORMEK_IO_INPUT)
        {
            if (tagged)
                menu->addItem(C_untagItem, XLabelText::XgetText(C_untagLabelText));
            else
                menu->addItem(C_tagItem, XLabelText::XgetText(C_tagLabelText));
            menu->addSeparator();
        }
    }
    menu->addItem(C_deleteItem, XLabelText::XgetText(C_deleteLabelText));
    return true;
}

void XGUILink::xshowTagNameRefused(const juce::String& name)
{
    XMessageBox::XshowWarningMessage("\"" + name + "\" " + XLiteral::XgetText(C_tagNameUsedLiteral));
}

void XGUILink::XperformPopupAction(int itemID)
{
    auto* link = XgetLink();
    if (itemID == C_untagItem)
    {
        if (link == nullptr)
            return;
        link->isTag = false;
        link->tagName = {};
        // A wire shown again as a line is an edit of the document like any other.
        link->XpropagateParentModifiedState(true);
        link->sendChangeMessage();
        return;
    }
    if (itemID == C_tagItem)
    {
        if (link == nullptr)
            return;
        XIO* source = xsourcePoint();
        if (source != nullptr && source->ioBehavior == DORMEK_IO_OUTPUT)
        {
            // If one link of this output already has a tag, its name is taken over without asking,
            // so the tagged links of one output share a name.
            for (auto* sibling : source->outputLinks)
                if (sibling != nullptr && sibling->isTag)
                {
                    link->isTag = true;
                    link->tagName = sibling->tagName;
                    link->XpropagateParentModifiedState(true);
                    link->sendChangeMessage();
                    return;
                }
        }
        else
            XLogger::Xlog(XLOG_ERROR, "XIO::XhasLinkTag: Trying to check name tag for an input point");
        // Reached when no link of the source carries a tag yet. Cancelling the prompt leaves the
        // link unchanged, and a name the model rejects is reported to the user instead of being
        // stored.
        juce::String name;
        if (!XMessageBox::XgetUserStringInput(XLiteral::XgetText(C_tagNameTitleLiteral),
                                              XLiteral::XgetText(C_tagNamePromptLiteral), name, false))
            return;
        if (link->XcheckLinkTagName(name))
        {
            link->isTag = true;
            link->tagName = name;
            link->XpropagateParentModifiedState(true);
            link->sendChangeMessage();
        }
        else
            xshowTagNameRefused(name);
        return;
    }
    if (itemID == C_deleteItem)
    {
        xcallListeners([](XGUIComponentListener& l) { l.XguiComponentDeleteRequestHandler(); });
        return;
    }
    XGUIComponent::XperformPopupAction(itemID);
}

// Receives the view as a pointer that may be null, and ignores the menu result in that case.
void XGUILink::XpopupMenuCallback(int result, XGUILink* view)
{
    if (view != nullptr)
        view->XperformPopupAction(result);
}

bool XGUILink::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    auto* link = XgetLink();
    // Properties other than the tag name are handled by the model link; without one they are
    // refused.
    if ((int) id != C_tagNameProperty)
        return link != nullptr ? link->XupdatePropertyAttributes(id, value) : false;
    if (link == nullptr)
        return false;
    juce::String name = value.toString();
    XIO* source = xsourcePoint();
    if (link->XcheckLinkTagName(name) && source != nullptr)
    {
        if (source->ioBehavior == DORMEK_IO_OUTPUT)
        {
            // The new name goes to every tagged link of the same output, which keeps their shared
            // name consistent. Untagged links are skipped and stay drawn as lines.
            for (auto* sibling : source->outputLinks)
                if (sibling != nullptr && sibling->isTag)
                {
                    sibling->tagName = name;
                    sibling->sendChangeMessage();
                }
            link->XpropagateParentModifiedState(true);
            return true;
        }
        XLogger::Xlog(XLOG_ERROR, "XIO::XapplyLinkTagName: Trying to modify name tag for an input point");
    }
    // Reached for a rejected name as well as for a source that is missing or not an output; the
    // user sees the same message in each case and no name is changed.
    xshowTagNameRefused(name);
    return false;
}
