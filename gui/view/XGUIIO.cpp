/*
 * Joins a connection point of a block to its model point and to the link views drawn from it.
 * Links leaving the point are held in two lists, by behaviour, and those arriving are only
 * referred to. A mouse press sends selection requests to the listeners; a drag packs the selected
 * points of the block, each with its offset from the first. A point under the drag maps those
 * offsets onto its own block, checks every pair, and on the drop asks the model for the links,
 * whose creation and deletion handlers add and remove the views. The drag state is static, shared
 * by all points.
 */
#include "gui/view/XGUIIO.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "gui/toolkit/XDragAndDropData.h"
#include "gui/view/XBaseEditor.h"
#include "gui/view/XGUIConnectivityComponent.h"
#include "gui/view/XGUIConstant.h"
#include "gui/view/XGUILink.h"
#include "model/component/XConnectivityComponent.h"
#include "model/component/XMessageBox.h"

// Set by the first drag event and cleared when the left button is released, so the drag events in
// between do not start a second drag.
bool XGUIIO::C_draggingIO = false;
// The points being carried, refilled by XprepareDrag at each drag start. Not owned: a point takes
// itself out when it is destroyed.
juce::Array<XGUIIO*> XGUIIO::C_draggingPoints;
// The points that would receive the carried ones, kept so that xclearDropHighlights can reset them
// all, whichever point the mouse leaves. Not owned.
juce::Array<XGUIIO*> XGUIIO::C_draggingDestPoints;

namespace
{
/** Message entry of the signal-loop warning. */
constexpr int C_signalLoopLiteral = 163;

// Null for a null view and for a view that is not a link, so callers test the result before using
// it.
XGUILink* xasLink(XGUIComponent* view)
{
    return dynamic_cast<XGUILink*>(view);
}
} // namespace

// Listens to the model point from here until the destructor. With a model that is not an XIO
// nothing is registered, which is why the other methods test XgetIO() first.
XGUIIO::XGUIIO(XComponent* modelPoint) : XGUIComponent(modelPoint)
{
    if (auto* point = dynamic_cast<XIO*>(modelPoint))
        point->XaddIOListener(this);
}

XGUIIO::~XGUIIO()
{
    // The static lists outlive any single point; an entry left behind would have
    // xclearDropHighlights repaint a deleted view.
    C_draggingPoints.removeAllInstancesOf(this);
    C_draggingDestPoints.removeAllInstancesOf(this);
    // Only the views of leaving links are deleted. The arriving ones are left alone, as they stand
    // in the list of the point at their other end and would otherwise be deleted twice.
    for (auto* view : outputLinkViews)
        delete view;
    for (auto* view : inOutSourceLinkViews)
        delete view;
    outputLinkViews.clear();
    inOutSourceLinkViews.clear();
    if (auto* point = XgetIO())
        point->XremoveIOListener(this);
}

// Builds views only for the links that leave this point, so that a link joining two points gets
// one view and not two. The lists are emptied without deleting anything, so this must run before
// the point holds any view.
void XGUIIO::XobjectInitialize()
{
    // The point takes clicks itself, its child components do not.
    setInterceptsMouseClicks(true, false);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    inputLinkView = nullptr;
    dropHighlight = false;
    outputLinkViews.clear();
    inOutSourceLinkViews.clear();
    inOutDestLinkViews.clear();
    if (auto* point = XgetIO())
    {
        behavior = point->ioBehavior;
        auto makeViews = [this](const juce::Array<XLink*>& links, juce::Array<XGUIComponent*>& views)
        {
            for (auto* link : links)
                if (auto* view = xcreateLinkView(link))
                    views.addIfNotAlreadyThere(view);
        };
        if (behavior == DORMEK_IO_OUTPUT)
            makeViews(point->outputLinks, outputLinkViews);
        else if (behavior == DORMEK_IO_INPUT_OUTPUT)
            makeViews(point->inOutSourceLinks, inOutSourceLinkViews);
    }
    XGUIComponent::XobjectInitialize();
}

// The link names the class of its view by guiObjectID; the factory makes it with this point as
// parent and the link as model. Returns null for a null link or one without such an ID. The caller
// takes ownership of the result.
XGUIComponent* XGUIIO::xcreateLinkView(XBaseObject* link)
{
    if (link == nullptr || link->guiObjectID == XBaseObject::C_noObjectID)
        return nullptr;
    XBaseObject* made = XBaseObject::XcreateObject(link->guiObjectID, this, link);
    auto* view = dynamic_cast<XGUIComponent*>(made);
    // The factory may return an object that is not a view; nothing else would hold it, so it is
    // deleted here.
    if (view == nullptr)
        delete made;
    return view;
}

void XGUIIO::XobjectClone(XBaseObject*, bool)
{
    XLogger::Xlog(XLOG_ERROR, "XGUIIO::XobjectClone: Does NOT support object clone for GUI IO!");
}

XGUIConnectivityComponent* XGUIIO::XgetOwner() const
{
    return dynamic_cast<XGUIConnectivityComponent*>(parent);
}

XBaseEditor* XGUIIO::XgetEditor()
{
    return dynamic_cast<XBaseEditor*>(XgetGUIContainerComponent());
}

// ------------------------------------------------------------------------------------------------
// Selection requests

void XGUIIO::xcallIOListeners(const std::function<void(XGUIIOListener&)>& call)
{
    for (int i = ioListeners.size(); --i >= 0;)
    {
        if (i >= ioListeners.size())
            continue;
        if (auto* listener = ioListeners[i])
            call(*listener);
    }
}

// Sends start, request and end in three full rounds: every listener has had the start before the
// first one sees the request, and the request before the first end.
void XGUIIO::xsendSelectBatch(void (XGUIIOListener::*request)(XBaseObject*))
{
    xcallIOListeners([](XGUIIOListener& l) { l.XguiIOStartSelectRequestHandler(); });
    xcallIOListeners([this, request](XGUIIOListener& l) { (l.*request)(this); });
    xcallIOListeners([](XGUIIOListener& l) { l.XguiIOEndSelectRequestHandler(); });
}

void XGUIIO::XtriggerContainerSelect()
{
    xsendSelectBatch(&XGUIIOListener::XguiIOSingleSelectRequestHandler);
}

void XGUIIO::XtriggerContainerToggleSelect()
{
    xsendSelectBatch(&XGUIIOListener::XguiIOToggleSelectRequestHandler);
}

void XGUIIO::XtriggerContainerDeSelect()
{
    xsendSelectBatch(&XGUIIOListener::XguiIODeSelectRequestHandler);
}

// Opens a batch that the caller fills with XtriggerContainerMulitpleSelect, once for each point,
// and closes with XtriggerContainerEndMultipleSelect. The single-point requests above send their
// own start and end and need no such frame.
void XGUIIO::XtriggerContainerStartMultipleSelect()
{
    xcallIOListeners([](XGUIIOListener& l) { l.XguiIOStartSelectRequestHandler(); });
}

void XGUIIO::XtriggerContainerMulitpleSelect()
{
    xcallIOListeners([this](XGUIIOListener& l) { l.XguiIOMultipleSelectRequestHandler(this); });
}

void XGUIIO::XtriggerContainerEndMultipleSelect()
{
    xcallIOListeners([](XGUIIOListener& l) { l.XguiIOEndSelectRequestHandler(); });
}

void XGUIIO::XtriggerContainerAutoSelectNewComponent(bool)
{
    XLogger::Xlog(XLOG_ERROR, "XGUIIO::XtriggerContainerAutoSelectNewComponent: Should not be called. Programming error!");
}

void XGUIIO::XtriggerContainerMultiObjectUndo(bool)
{
    XLogger::Xlog(XLOG_ERROR, "XGUIIO::XtriggerContainerMultiObjectUndo: Should not be called. Programming error!");
}

// ------------------------------------------------------------------------------------------------
// Showing

XComponent* XGUIIO::XgetGUIContainerComponent()
{
    // Looked up through the parent once and then kept; as long as the lookup gives null it is
    // tried again at the next call.
    if (container == nullptr)
        if (auto* owner = dynamic_cast<XGUIComponent*>(parent))
            container = owner->XgetGUIContainerComponent();
    return container;
}

// Does nothing until the point can reach an editor, since the link views are put on the editor's
// canvas and not inside the point.
void XGUIIO::XinstantiateGUIChildObject()
{
    auto* editor = XgetEditor();
    if (editor == nullptr)
        return;
    for (auto* list : { &outputLinkViews, &inOutSourceLinkViews })
        for (auto* view : juce::Array<XGUIComponent*>(*list))
        {
            editor->XaddChild(view);
            view->XinstantiateGUIChildObject();
        }
}

// Takes leaving and arriving link views off the canvas, because a wire cannot stay drawn when
// either of its ends goes. The views are not deleted and stay in their lists.
void XGUIIO::XunInstantiateGUIChildObject()
{
    auto* editor = XgetEditor();
    if (editor == nullptr)
        return;
    juce::Array<XGUIComponent*> views;
    views.addArray(outputLinkViews);
    views.addArray(inOutSourceLinkViews);
    if (inputLinkView != nullptr)
        views.add(inputLinkView);
    views.addArray(inOutDestLinkViews);
    for (auto* view : views)
    {
        view->XunInstantiateGUIChildObject();
        // The listeners drop the link from their selection while the view is still on the canvas,
        // so that no selection keeps a wire that is no longer shown.
        xcallIOListeners([view](XGUIIOListener& l) { l.XguiIOClearLinkSelectionHandler(view); });
        editor->XremoveChild(view);
    }
}

void XGUIIO::XrefreshGUIObject()
{
    repaint();
}

// Passes the mode on to leaving links only; an arriving link gets it from the point it leaves
// from.
void XGUIIO::XsetGUIOperatingMode(DormekGUIOperatingMode mode, bool support)
{
    XGUIComponent::XsetGUIOperatingMode(mode, support);
    for (auto* view : outputLinkViews)
        view->XsetGUIOperatingMode(mode, support);
    for (auto* view : inOutSourceLinkViews)
        view->XsetGUIOperatingMode(mode, support);
}

// Marks this end on each link touching the point: the start for leaving links, the end for
// arriving ones. Setting the state it already has does nothing, so the link listeners are not
// called again.
void XGUIIO::XsetSelectState(bool selected)
{
    if (selected == selectState)
        return;
    selectState = selected;
    auto tell = [selected](XGUIComponent* view, bool startEnd)
    {
        auto* link = xasLink(view);
        if (link == nullptr)
            return;
        (startEnd ? link->startSelected : link->endSelected) = selected;
        // A link counts as selected while at least one end is. With both ends selected,
        // deselecting the source point leaves endSelected true and the listeners get the select
        // request again; only when the second point is deselected do they get the deselect
        // request.
        const bool either = link->startSelected || link->endSelected;
        link->listeners.call(
            [link, either](XGUIComponentListener& l)
            {
                if (either)
                    l.XguiLinkStartEndSelectRequestHandler(link);
                else
                    l.XguiLinkStartEndDeSelectRequestHandler(link);
            });
    };
    for (auto* view : outputLinkViews)
        tell(view, true);
    for (auto* view : inOutSourceLinkViews)
        tell(view, true);
    if (inputLinkView != nullptr)
        tell(inputLinkView, false);
    for (auto* view : inOutDestLinkViews)
        tell(view, false);
    setMouseCursor(selected ? juce::MouseCursor::CopyingCursor : juce::MouseCursor::PointingHandCursor);
    repaint();
}

// Returns true when at least one leaving link reports a hit for the rectangle.
bool XGUIIO::XcheckMultipleSelect(int left, int top, int right, int bottom, bool fullyInside)
{
    bool any = false;
    for (auto* view : outputLinkViews)
        any = view->XcheckMultipleSelect(left, top, right, bottom, fullyInside) || any;
    for (auto* view : inOutSourceLinkViews)
        any = view->XcheckMultipleSelect(left, top, right, bottom, fullyInside) || any;
    return any;
}

void XGUIIO::XupdateToDataModel() {}

// Refreshes the copy of the behaviour that the drop rules and the loop walk use. The copy changes
// only here and in XobjectInitialize.
void XGUIIO::XobtainDataFromModel()
{
    if (auto* point = XgetIO())
        behavior = point->ioBehavior;
}

// Disconnects and deletes the views of leaving and arriving links alike, unlike the destructor,
// which deletes leaving ones only.
void XGUIIO::XdisconnectGUIComponent()
{
    juce::Array<XGUIComponent*> views;
    views.addArray(outputLinkViews);
    views.addArray(inOutSourceLinkViews);
    if (inputLinkView != nullptr)
        views.add(inputLinkView);
    views.addArray(inOutDestLinkViews);
    // The lists are emptied before the first view is deleted, so this point holds no pointer to a
    // view that is going away and the destructor finds nothing left to delete.
    outputLinkViews.clear();
    inOutSourceLinkViews.clear();
    inOutDestLinkViews.clear();
    inputLinkView = nullptr;
    for (auto* view : views)
    {
        view->XdisconnectGUIComponent();
        delete view;
    }
}

// ------------------------------------------------------------------------------------------------
// Link views leaving and arriving

bool XGUIIO::xremoveLinkView(juce::Array<XGUIComponent*>& views, XGUIComponent* link, const char* failure)
{
    if (!views.contains(link))
    {
        XLogger::Xlog(XLOG_ERROR, failure);
        return false;
    }
    views.removeAllInstancesOf(link);
    repaint();
    return true;
}

bool XGUIIO::XremoveOutputLink(XGUIComponent* link)
{
    return xremoveLinkView(outputLinkViews, link, "XGUIIO::XremoveOutputLink: Cannot remove output link");
}

bool XGUIIO::XremoveInOutSourceLink(XGUIComponent* link)
{
    return xremoveLinkView(inOutSourceLinkViews, link,
                           "XGUIIO::XremoveInOutSourceLink: Cannot remove input and output link");
}

bool XGUIIO::XremoveInOutDestLink(XGUIComponent* link)
{
    return xremoveLinkView(inOutDestLinkViews, link, "XGUIIO::XremoveInOutDestLink: Cannot remove input and output link");
}

// Goes on after a failure so that the other links are still reconnected, and returns false if at
// least one failed. The number in the log is the position within its own list and starts at 0
// again for the second one.
bool XGUIIO::XreConnectGUIIOLinks()
{
    bool all = true;
    for (auto* list : { &outputLinkViews, &inOutSourceLinkViews })
        for (int i = 0; i < list->size(); ++i)
        {
            auto* link = xasLink((*list)[i]);
            if (link != nullptr && !link->XreConnectGUILinks())
            {
                XLogger::Xlog(XLOG_ERROR, "XGUIIO::XreConnectGUIIOLinks: Error reconnecting GUI link number:"
                                              + juce::String(i));
                all = false;
            }
        }
    return all;
}

void XGUIIO::XIONewOutputSourceLinkCreatedHandler(XBaseObject* link, unsigned short, int, unsigned short, int)
{
    xshowNewLink(link, outputLinkViews, "XGUIIO::XIONewOutputSourceLinkCreatedHandler");
}

void XGUIIO::XIONewInputAndOutputSourceLinkCreatedHandler(XBaseObject* link, unsigned short, int, unsigned short,
                                                          int)
{
    xshowNewLink(link, inOutSourceLinkViews, "XGUIIO::XIONewInputAndOutputSourceLinkCreatedHandler");
}

// Gives a link just added to the model its view, in the list the calling handler names. Without a
// model point, an editor or a component as link, an error is logged and nothing changes. A link
// that names no view class is passed over silently.
void XGUIIO::xshowNewLink(XBaseObject* link, juce::Array<XGUIComponent*>& views, const char* operation)
{
    auto* editor = XgetEditor();
    if (XgetIO() == nullptr || editor == nullptr || dynamic_cast<XComponent*>(link) == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String(operation)
                                      + ": Error adding output GUI link! Data Model or Editor does not exists");
        return;
    }
    auto* view = xcreateLinkView(link);
    if (view == nullptr)
        return;
    views.addIfNotAlreadyThere(view);
    // The wire has to be attached to the views at its ends before it is shown.
    if (auto* linkView = xasLink(view))
        linkView->XreConnectGUILinks();
    view->XinstantiateGUIChildObject();
    editor->XaddChild(view);
}

namespace
{
/** Takes the view of link out of views, off the canvas, and deletes it; false when none holds it. */
bool xdeleteLinkView(juce::Array<XGUIComponent*>& views, XBaseObject* link)
{
    // Finds the view by its model link. The loop is left right after the removal, as the array it
    // walks has changed by then.
    for (auto* view : views)
        if (view != nullptr && view->XgetModel() == link)
        {
            view->XunInstantiateGUIChildObject();
            view->XdisconnectGUIComponent();
            views.removeAllInstancesOf(view);
            if (auto* linkView = dynamic_cast<XGUILink*>(view))
                if (auto* editor = linkView->XgetEditor())
                    editor->XremoveChild(view);
            // Deleted last, when neither the list nor the canvas refers to the view.
            delete view;
            return true;
        }
    return false;
}
} // namespace

void XGUIIO::XIOOutputSourceLinkDeletedHandler(XBaseObject* link)
{
    if (!xdeleteLinkView(outputLinkViews, link))
        XLogger::Xlog(XLOG_ERROR, "XGUIIO::XIOOutputSourceLinkDeletedHandler: Error deleting Output GUI link object!");
}

void XGUIIO::XIOInputAndOutputSourceLinkDeletedHandler(XBaseObject* link)
{
    if (!xdeleteLinkView(inOutSourceLinkViews, link))
        XLogger::Xlog(XLOG_ERROR,
                      "XGUIIO::XIOInputAndOutputSourceLinkDeletedHandler: Error deleting Output GUI link object!");
}

// ------------------------------------------------------------------------------------------------
// Drop rules and link creation

bool XGUIIO::XisDropOkay(XIO* other)
{
    auto* point = XgetIO();
    if (point == nullptr || other == nullptr || other->ioPointType != point->ioPointType)
        return false;
    const int theirs = other->ioBehavior;
    switch (behavior)
    {
        case DORMEK_IO_INPUT:
            // An input takes a single link, so one that already has its link refuses. An output
            // has no such limit.
            return (theirs == DORMEK_IO_OUTPUT || theirs == DORMEK_IO_INPUT_OUTPUT) && point->inputLink == nullptr;
        case DORMEK_IO_OUTPUT:
            return theirs == DORMEK_IO_INPUT || theirs == DORMEK_IO_INPUT_OUTPUT;
        case DORMEK_IO_INPUT_OUTPUT:
            return theirs == DORMEK_IO_INPUT || theirs == DORMEK_IO_INPUT_OUTPUT || theirs == 3
                   || (theirs == DORMEK_IO_OUTPUT && inputLinkView == nullptr);
        default:
            return false;
    }
}

// Refuses a link between two points of the same block.
bool XGUIIO::XisDropParentOkay(XBaseObject* a, XBaseObject* b)
{
    return a != b;
}

// The link's direction follows from the behaviours and not from the way the mouse went: an output
// dropped on an input and an input dropped on an output both give a link that starts at the
// output.
void XGUIIO::XhandleDropItem(XGUIIO* source)
{
    XIO* s = source != nullptr ? source->XgetIO() : nullptr;
    XIO* d = XgetIO();
    if (s == nullptr || d == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XGUIIO->XhandleDropItem : Cannot create link");
        return;
    }
    auto ownerID = [](XIO* point) -> unsigned short
    {
        auto* component = dynamic_cast<XComponent*>(point->parent);
        return component != nullptr ? component->componentID : 0;
    };
    // Read from the model points, not from the copy kept in the view.
    const int db = d->ioBehavior, sb = s->ioBehavior;
    enum class Call { none, output, inOut } call = Call::none;
    XIO* from = nullptr;
    XIO* to = nullptr;
    if (db == DORMEK_IO_INPUT && sb == DORMEK_IO_OUTPUT)
        call = Call::output, from = s, to = d;
    else if (db == DORMEK_IO_INPUT && sb == DORMEK_IO_INPUT_OUTPUT)
        call = Call::inOut, from = s, to = d;
    else if (db == DORMEK_IO_OUTPUT && (sb == DORMEK_IO_INPUT || sb == DORMEK_IO_INPUT_OUTPUT))
        call = Call::output, from = d, to = s;
    else if ((db == DORMEK_IO_INPUT_OUTPUT || db == 3) && sb == DORMEK_IO_INPUT)
        call = Call::inOut, from = d, to = s;
    else if ((db == DORMEK_IO_INPUT_OUTPUT || db == 3) && sb == DORMEK_IO_OUTPUT)
        call = Call::output, from = s, to = d;
    else if ((db == DORMEK_IO_INPUT_OUTPUT || db == 3) && sb == DORMEK_IO_INPUT_OUTPUT)
        call = Call::inOut, from = s, to = d;
    if (call == Call::none)
    {
        XLogger::Xlog(XLOG_ERROR, "XGUIIO->XhandleDropItem : Invalid Drop IO type. Add aborted!");
        return;
    }
    if (call == Call::output)
    {
        if (from->XcreateNewOutputLink(ownerID(from), from->ioPointNum, ownerID(to), to->ioPointNum) == nullptr)
            XLogger::Xlog(XLOG_ERROR, "XGUIIO::XcreateNewOutputLink: Error adding output GUI link! Data Model or "
                                      "Editor does not exists");
    }
    else if (from->XcreateNewInputAndOutputSourceLink(ownerID(from), from->ioPointNum, ownerID(to), to->ioPointNum)
             == nullptr)
        XLogger::Xlog(XLOG_ERROR, "XGUIIO::XcreateNewInputAndOutputSourceLink: Error adding output GUI link! Data "
                                  "Model or Editor does not exists");
}

// ------------------------------------------------------------------------------------------------
// Drag and drop

XGUIIO* XGUIIO::xdestinationFor(XGUIConnectivityComponent& owner, int offset)
{
    if (offset == 0)
        return this;
    auto* point = XgetIO();
    if (point == nullptr)
        return nullptr;
    const bool inputs = behavior == DORMEK_IO_INPUT || behavior == DORMEK_IO_INPUT_OUTPUT;
    if (!inputs && behavior != DORMEK_IO_OUTPUT)
        return nullptr;
    const int index = point->ioPointNum + offset;
    const int count = inputs ? owner.XgetInputCount() : owner.XgetOutputCount();
    const auto& views = inputs ? owner.XgetInputPoints() : owner.XgetOutputPoints();
    // The index must name a point the block has (0 to count - 1) and a view of its list.
    if (index < 0 || index >= count || index >= views.size())
        return nullptr;
    return views[index];
}

// Accepts a drag only when every carried point that has a model finds a partner here and both
// agree, so a group is taken whole or not at all. Accepting has side effects: the partners are
// recorded and highlighted until xclearDropHighlights runs.
bool XGUIIO::isInterestedInDragSource(const SourceDetails& details)
{
    auto* payload = XDragAndDropData::XfromDescription(details.description, XDRAG_POINTS);
    auto* owner = XgetOwner();
    if (!supportDragAndDrop || payload == nullptr || owner == nullptr)
        return false;
    juce::Array<XGUIIO*> carried;
    payload->XgetObjects(carried);
    if (!carried.isEmpty())
    {
        // Testing the first point is enough, as XprepareDrag gathers the points from one block.
        auto* first = carried.getFirst()->XgetIO();
        auto* mine = XgetIO();
        if (first != nullptr && mine != nullptr && !XisDropParentOkay(first->parent, mine->parent))
            return false;
        for (auto* source : carried)
        {
            auto* sourcePoint = source != nullptr ? source->XgetIO() : nullptr;
            if (sourcePoint == nullptr)
                continue;
            XGUIIO* destination = xdestinationFor(*owner, sourcePoint->ioDragOffset);
            if (destination == nullptr || destination == source)
                return false;
            if (!destination->XisDropOkay(sourcePoint) || !source->XisDropOkay(destination->XgetIO()))
                return false;
            C_draggingDestPoints.add(destination);
        }
    }
    dropHighlight = true;
    repaint();
    for (auto* point : C_draggingDestPoints)
    {
        point->dropHighlight = true;
        point->repaint();
    }
    return true;
}

// Resets this point and the recorded partners, then empties the shared list, so that the next
// target starts with none. Runs when the drag leaves and at the end of a drop.
void XGUIIO::xclearDropHighlights()
{
    dropHighlight = false;
    repaint();
    for (auto* point : C_draggingDestPoints)
    {
        point->dropHighlight = false;
        point->repaint();
    }
    C_draggingDestPoints.clear();
    C_draggingDestPoints.minimiseStorageOverheads();
}

void XGUIIO::itemDragExit(const SourceDetails&)
{
    xclearDropHighlights();
}

void XGUIIO::itemDropped(const SourceDetails& details)
{
    if (!supportDragAndDrop)
        return;
    auto* payload = XDragAndDropData::XfromDescription(details.description, XDRAG_POINTS);
    auto* owner = XgetOwner();
    if (payload != nullptr && owner != nullptr)
    {
        // Paired with the false call further down, which also runs when a loop stops the drop. A
        // return between the two would leave the pair open.
        owner->XtriggerContainerMultiObjectUndo(true);
        juce::Array<XGUIIO*> carried;
        payload->XgetObjects(carried);
        if (!carried.isEmpty())
        {
            auto* sourceOwner = carried.getFirst()->XgetOwner();
            bool loop = false;
            // The loop test is made only when this point is a plain input or a plain output.
            // Signal runs from upstream to downstream, so an input here makes this block
            // downstream, and an output here makes the dragged block downstream.
            if (behavior != DORMEK_IO_INPUT_OUTPUT)
            {
                XGUIConnectivityComponent* downstream = behavior == DORMEK_IO_INPUT ? owner : sourceOwner;
                XGUIConnectivityComponent* upstream = behavior == DORMEK_IO_INPUT ? sourceOwner : owner;
                auto* downModel = downstream != nullptr ? dynamic_cast<XConnectivityComponent*>(downstream->XgetModel())
                                                        : nullptr;
                if (sourceOwner == nullptr)
                    loop = true; // nothing to link from: no link is made
                else if (downModel != nullptr)
                {
                    const unsigned int pass = juce::Time::getMillisecondCounter();
                    // False means that the downstream block already feeds the upstream one, so the
                    // new link would close a circle. Example: with links A to B and B to C,
                    // dragging C's output to A's input makes A downstream and C upstream; A
                    // reaches C, and the link is refused.
                    if (!downModel->XcheckLinkLoop(upstream->XgetModel(), true, pass))
                    {
                        loop = true;
                        if (pass != downstream->loopWalkStamp)
                        {
                            downstream->loopWalkStamp = pass;
                            // For a block linked to itself there is no chain of wires between the
                            // two to mark.
                            if (downstream != upstream)
                                for (auto* point : downstream->XgetOutputPoints())
                                    if (point != nullptr && !point->XhighlightLinkLoop(upstream, true, pass))
                                        break;
                        }
                        // The wires of the loop are marked before the message is shown, so the
                        // user can see them beside it; the call after it takes the marking away.
                        XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_signalLoopLiteral));
                        // A fresh pass number: the walk above marked the views with its own.
                        downstream->XcheckLinkLoop(upstream, false, pass + 1);
                    }
                }
            }
            if (!loop)
            {
                owner->XtriggerContainerAutoSelectNewComponent(true);
                // Height of a point on the canvas: its place in the block plus the block's own.
                // The two points may belong to different blocks, so pointY alone would not
                // compare.
                auto rowOf = [](XGUIIO* point)
                {
                    auto* o = point->XgetOwner();
                    return o != nullptr ? point->pointY + o->XgetBox().getY() : 0;
                };
                const int ty = rowOf(this), sy = rowOf(carried.getFirst());
                // Links are made from the last carried point to the first when the target lies
                // lower and is not an output, or lies higher and is an output. Example: three
                // points from row 80 dropped on an input at row 120 are linked in the order 2, 1,
                // 0; on an input at row 40, in the order 0, 1, 2.
                const bool reverse = (ty < sy && behavior == DORMEK_IO_OUTPUT)
                                     || (ty > sy && behavior != DORMEK_IO_OUTPUT);
                const int n = carried.size();
                for (int i = 0; i < n; ++i)
                {
                    XGUIIO* source = carried[reverse ? n - 1 - i : i];
                    auto* sourcePoint = source != nullptr ? source->XgetIO() : nullptr;
                    if (sourcePoint == nullptr)
                        continue;
                    if (XGUIIO* destination = xdestinationFor(*owner, sourcePoint->ioDragOffset))
                        destination->XhandleDropItem(source);
                }
                owner->XtriggerContainerAutoSelectNewComponent(false);
            }
        }
        owner->XtriggerContainerMultiObjectUndo(false);
    }
    xclearDropHighlights();
}

// ------------------------------------------------------------------------------------------------
// Mouse and painting

void XGUIIO::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::red);
    g.fillRect(0, 0, pointWidth, pointHeight);
}

// The first state that applies wins: a possible drop target, then a selected point, then whether
// the point has a link. A selected point under a drag therefore shows the drop colour.
juce::Colour XGUIIO::xstateColour(juce::Colour connected, juce::Colour unconnected) const
{
    if (dropHighlight)
        return XGUIConstant::C_allowDropIOColour;
    if (selectState)
        return XGUIConstant::C_highlightedIOColour;
    const XIO* point = XgetIO();
    return point != nullptr && point->hasLink ? connected : unconnected;
}

// Returns false, with nothing drawn, when there is no model point, the behaviour is not one of the
// three, or the caller gave no shape for it.
bool XGUIIO::xfillShapeByBehaviour(juce::Graphics& g, const juce::Path* input, const juce::Path* output,
                                   const juce::Path* inOut) const
{
    const XIO* point = XgetIO();
    if (point == nullptr)
        return false;
    const juce::Path* shape = point->ioBehavior == DORMEK_IO_INPUT          ? input
                              : point->ioBehavior == DORMEK_IO_OUTPUT        ? output
                              : point->ioBehavior == DORMEK_IO_INPUT_OUTPUT ? inOut
                                                                             : nullptr;
    if (shape == nullptr)
        return false;
    g.fillPath(*shape);
    return true;
}

bool XGUIIO::hitTest(int px, int py)
{
    return px >= 0 && px <= pointWidth && py >= 0 && py <= pointHeight;
}

// Reacts to the left button alone. With Ctrl or Command held, the point is toggled and the rest of
// the selection can stay; otherwise it is requested as the single selection. This comes before a
// drag, and XprepareDrag carries only selected points.
void XGUIIO::mouseDown(const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown() || e.mods.isRightButtonDown())
        return;
    xsendSelectBatch(e.mods.isCtrlDown() || e.mods.isCommandDown() ? &XGUIIOListener::XguiIOToggleSelectRequestHandler
                                                                    : &XGUIIOListener::XguiIOSingleSelectRequestHandler);
}

// In a mouse-up event the modifiers still name the button being released, so this test is true for
// the left one.
void XGUIIO::mouseUp(const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown())
        C_draggingIO = false;
}

void XGUIIO::mouseDrag(const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown() || C_draggingIO)
        return;
    C_draggingIO = true;
    juce::var description;
    // On failure C_draggingIO stays set, so the error is logged once and not at every mouse move
    // until the button is released.
    if (!XprepareDrag(description))
        return;
    // Repeats the drag event every 50 ms while the button is held, even when the mouse rests. The
    // C_draggingIO test above makes these repeats harmless here.
    beginDragAutoRepeat(50);
    // The drag runs in the canvas: a container finds drop targets only inside itself, and this
    // point is too small to hold any other point.
    juce::DragAndDropContainer* dragContainer = juce::DragAndDropContainer::findParentDragContainerFor(getParentComponent());
    if (dragContainer == nullptr)
        dragContainer = this;
    dragContainer->startDragging(description, this, juce::ScaledImage(), false);
}

// Gathers the selected points on the same side of the block as this one and packs them for the
// drag. False only when the owner or the model point is missing; with an unknown behaviour the
// error is logged and the description carries no points.
bool XGUIIO::XprepareDrag(juce::var& description)
{
    auto* owner = XgetOwner();
    auto* point = XgetIO();
    if (owner == nullptr || point == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XGUIIO->mouseDrag : Dragging IO from non Connectivity component! Abort Operation!");
        return false;
    }
    C_draggingPoints.clear();
    const int side = point->ioBehavior;
    if (side == DORMEK_IO_INPUT || side == DORMEK_IO_INPUT_OUTPUT || side == DORMEK_IO_OUTPUT)
    {
        const bool inputs = side != DORMEK_IO_OUTPUT;
        const auto& views = inputs ? owner->XgetInputPoints() : owner->XgetOutputPoints();
        const int count = inputs ? owner->XgetInputCount() : owner->XgetOutputCount();
        int first = -1;
        for (int i = 0; i <= count && i < views.size(); ++i)
        {
            XGUIIO* view = views[i];
            if (view == nullptr || !view->XgetSelectState() || view->XgetIO() == nullptr)
                continue;
            if (first < 0)
                first = i;
            C_draggingPoints.add(view);
            // The offset counts from the first selected point, not from the one under the mouse.
            // With points 1, 3 and 4 selected the offsets are 0, 2 and 3, so the gaps are kept at
            // the target.
            view->XgetIO()->ioDragOffset = i - first;
        }
    }
    else
        XLogger::Xlog(XLOG_ERROR, "XGUIConnectivityComponent::XgetSelectedIOPointInfo: Error invalid IO Behavior :"
                                      + juce::String(side));
    juce::Array<XBaseObject*> carried;
    for (auto* view : C_draggingPoints)
        carried.add(view);
    description = XDragAndDropData::XmakeDescription(XDRAG_POINTS, carried);
    return true;
}

// ------------------------------------------------------------------------------------------------
// Loops and routing queries

bool XGUIIO::XhighlightLinkLoop(XGUIComponent* target, bool highlight, unsigned int pass)
{
    if (behavior == DORMEK_IO_OUTPUT)
    {
        for (auto* view : outputLinkViews)
        {
            auto* link = xasLink(view);
            if (link == nullptr)
                continue;
            auto* next = link->XgetDestinationView();
            // A block stamped with this pass has been visited already. Without the test, a circle
            // in the existing links would keep the walk going forever. Each walk therefore needs a
            // new pass number.
            if (next == nullptr || next->loopWalkStamp == pass)
                continue;
            next->loopWalkStamp = pass;
            if (next == target)
            {
                link->XshowLinkLoop(highlight);
                return false;
            }
            for (auto* point : next->XgetOutputPoints())
                if (point != nullptr && !point->XhighlightLinkLoop(target, highlight, pass))
                {
                    link->XshowLinkLoop(highlight);
                    return false;
                }
        }
        return true;
    }
    // From a point that is not an output the walk crosses its own block and goes on from the
    // block's outputs.
    auto* owner = XgetOwner();
    if (owner == nullptr || owner->loopWalkStamp == pass)
        return true;
    owner->loopWalkStamp = pass;
    if (owner == target)
        return false;
    for (auto* point : owner->XgetOutputPoints())
        if (point != nullptr && !point->XhighlightLinkLoop(target, highlight, pass))
            return false;
    return true;
}

bool XGUIIO::XisVerticalPositionUsed(int px)
{
    return xisChannelUsed(true, px);
}

bool XGUIIO::XisHorizontalPositionUsed(int py)
{
    return xisChannelUsed(false, py);
}

// Tells whether a wire of this point already bends at the given coordinate, so that another can be
// kept off it. The bend count is tested before a bend is read, since a short wire does not have
// the one asked for.
bool XGUIIO::xisChannelUsed(bool vertical, int value)
{
    // Vertical: the first (leaving) or last (arriving) bend x; horizontal: the second or
    // second-last bend y, which only wires with at least four bend points have.
    const int least = vertical ? 1 : 4;
    auto leaving = [&](XGUIComponent* view)
    {
        auto* link = xasLink(view);
        return link != nullptr && link->XgetBendCount() >= least
               && (vertical ? link->XgetBendX(0) : link->XgetBendY(1)) == value;
    };
    if (behavior != DORMEK_IO_INPUT && behavior != DORMEK_IO_INPUT_OUTPUT)
        return std::any_of(outputLinkViews.begin(), outputLinkViews.end(), leaving)
               || std::any_of(inOutSourceLinkViews.begin(), inOutSourceLinkViews.end(), leaving);
    if (auto* link = xasLink(inputLinkView))
    {
        // Counted from the arriving end: with 6 bends, the vertical test reads the x of bend 5 and
        // the horizontal one the y of bend 4.
        const int n = link->XgetBendCount();
        if (n >= (vertical ? 2 : 4) && (vertical ? link->XgetBendX(n - 1) : link->XgetBendY(n - 2)) == value)
            return true;
    }
    return std::any_of(inOutDestLinkViews.begin(), inOutDestLinkViews.end(), leaving);
}

// Adds the point's place in its block to the block's place on the canvas: a block at (200, 100)
// with the point at (4, 30) gives (204, 130). Without an owner both results are 0, which cannot be
// told from a real position at the origin.
void XGUIIO::XgetContainerBasedPosition(int& outX, int& outY)
{
    auto* owner = XgetOwner();
    if (owner == nullptr)
    {
        outX = outY = 0;
        return;
    }
    outX = owner->XgetBox().getX() + pointX;
    outY = owner->XgetBox().getY() + pointY;
}
