/*
 * Turns mouse, key and popup actions on a container's views into changes of its model, grouped for
 * undo. A move runs in three stages: the start handler measures the selection and joins the mouse
 * filter, the drag handler limits each offset and posts it there, and the end handler applies the
 * last waiting step and cleans up. Arrow keys run the same stages in one call, without the filter.
 * moveState links the stages: 0 is idle, 1 is started and 2 is moving with its undo group
 * recorded. Finished gestures end by refreshing the shared property sheet.
 */
#include "gui/view/XBaseEditor.h"
#include "gui/editor/XComponentSelectionDisplay.h"
#include "gui/editor/XSidePanel.h"
#include "gui/property/XObjectPropertyDisplay.h"
#include "core/XLabelText.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "gui/view/XGUIConnectivityComponent.h"
#include "gui/view/XGUIConstant.h"
#include "gui/view/XGUIIO.h"
#include "gui/view/XGUILink.h"
#include "model/component/XIO.h"
#include "model/component/XLink.h"
#include "model/container/XNamedContainer.h"
#include "model/container/XProjectContainer.h"

namespace
{
/** v reduced toward zero to a multiple of the grid. */
int xtruncateToGrid(int v)
{
    // Integer division drops the remainder before the product: with a grid of 10, 27 gives 20 and
    // -27 gives -20, and an offset below one step gives 0 in both directions.
    return v / XBaseEditor::C_grid * XBaseEditor::C_grid;
}

/** Label table entries of the popup. */
constexpr int C_pasteLabel = 88;
constexpr int C_undoLabel = 526;
} // namespace

XBaseEditor::XBaseEditor(XBaseContainer* modelContainer) : XSelectableDisplay(modelContainer)
{
    setWantsKeyboardFocus(true);
    backgroundColour = XGUIConstant::C_editorColour;
    plainBackground = true;
    // Depends on two flags, so both setters work it out again.
    tiledBackground = editingState && supportDragAndDrop;

    // The nearest design project among the container and its ancestors, climbing while each
    // object is a component.
    XBaseObject* object = modelContainer != nullptr ? modelContainer->XgetContainerObject() : nullptr;
    // A null container or a climb that meets no project leaves projectContainer as it was.
    while (object != nullptr && dynamic_cast<XComponent*>(object) != nullptr)
    {
        if (auto* project = dynamic_cast<XProjectContainer*>(object))
        {
            projectContainer = project;
            break;
        }
        object = object->parent;
    }
}

XBaseEditor::~XBaseEditor()
{
    // The shared sheet outlives the editors: it lets go of this one's selection.
    if (XObjectPropertyPanel::C_Singleton != nullptr)
        XObjectPropertyPanel::C_Singleton->XgetDisplay().XforgetEditor(this);
    editorListeners.clear();
    outlineRectangles.clear();
    // The link views are only unhooked here, not deleted, so each must forget this editor as
    // listener before the editor is gone.
    for (auto* link : shownLinks)
    {
        link->listeners.remove(this);
        removeChildComponent(link);
    }
    shownLinks.clear();
    // The filter is shared and would otherwise go on calling a destroyed editor if a move was
    // still running.
    XMouseMoveEventFilter::XgetInstance()->XremoveMouseFilterListener(this);
}

// ------------------------------------------------------------------------------------------------
// Hosts and editing state

void XBaseEditor::XaddEditorListener(XEditorListener* listener)
{
    // Null and repeated hosts are ignored, so a host added twice is still told once and leaves
    // with one removal.
    if (listener != nullptr)
        editorListeners.addIfNotAlreadyThere(listener);
}

void XBaseEditor::XremoveEditorListener(XEditorListener* listener)
{
    editorListeners.removeAllInstancesOf(listener);
}

void XBaseEditor::xcallEditorListeners(const std::function<void(XEditorListener&)>& call)
{
    // A host may leave (or remove another) during its call: the others are still told, none twice.
    const auto snapshot = editorListeners;
    // The membership test comes before the pointer is used, so a host removed during the round is
    // skipped. A host added during the round is told from the next one on.
    for (int i = snapshot.size(); --i >= 0;)
        if (editorListeners.contains(snapshot.getUnchecked(i)))
            call(*snapshot.getUnchecked(i));
}

void XBaseEditor::XsetEditingState(bool editing)
{
    editingState = editing;
    tiledBackground = editingState && supportDragAndDrop;
    repaint();
}

void XBaseEditor::XsetSupportDragAndDrop(bool support)
{
    XSelectableDisplay::XsetSupportDragAndDrop(support);
    tiledBackground = editingState && supportDragAndDrop;
    repaint();
}

// On false nothing has taken the component, so it stays with the caller.
bool XBaseEditor::XdropOrPasteComponentToContainer(XSizableComponent* component)
{
    if (modelContainer == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XBaseEditor::XdropOrPasteComponentToContainer: Errro data Model Container is NULL");
        return false;
    }
    modelContainer->XaddChild(component);
    return true;
}

bool XBaseEditor::XloadPropertyAttributes(XPropertyDataList& list, bool editing, bool editable)
{
    // A container without a name adds no attributes, yet the load counts as done; the matching
    // update below answers false, as no object took the value.
    if (auto* named = dynamic_cast<XNamedContainer*>(modelContainer))
        return static_cast<XNamedComponent*>(named)->XloadPropertyAttributes(list, editing, editable);
    return true;
}

bool XBaseEditor::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    if (auto* named = dynamic_cast<XNamedContainer*>(modelContainer))
        return static_cast<XNamedComponent*>(named)->XupdatePropertyAttributes(id, value);
    return false;
}

bool XBaseEditor::isInterestedInDragSource(const SourceDetails&)
{
    // JUCE sends drag moves and drops only to a target that answers true here, so the two handlers
    // below stay idle unless a subclass overrides this.
    return false;
}

void XBaseEditor::itemDropped(const SourceDetails&) {}

void XBaseEditor::itemDragMove(const SourceDetails& details)
{
    // The position is already relative to this editor, and the hosts get it unchanged.
    const int x = details.localPosition.x, y = details.localPosition.y;
    xcallEditorListeners([x, y](XEditorListener& l) { l.XeditorDragMoveRequest(x, y); });
}

void XBaseEditor::xupdatePropertyEditor(bool editing)
{
    ++propertyRefreshCount;
    // Has to come first, because both panel singletons are dereferenced right after it.
    XcreateSidePanels();
    // Components, else links, else points, else the container itself through the canvas: the
    // sheet takes the first non-empty list, empties its rows and lets each object add its own.
    auto& sheet = XObjectPropertyPanel::C_Singleton->XgetDisplay();
    // A container that is not undoable goes in as null.
    sheet.XloadSelection(componentSelection, linkSelection, pointSelection, this,
                         dynamic_cast<XUndoableContainer*>(modelContainer), editing, supportDragAndDrop);
    if (modelContainer != nullptr)
        XComponentSelectionPanel::C_Singleton->XgetDisplay().XsetSelectionTree(modelContainer->treeKind);
}

// ------------------------------------------------------------------------------------------------
// Children

void XBaseEditor::XinstantiateContainerGUIComponent()
{
    XSelectableDisplay::XinstantiateContainerGUIComponent();
    // Only once every view exists can a link find the views at both of its ends.
    for (auto* child : XgetChildren())
        if (auto* block = dynamic_cast<XGUIConnectivityComponent*>(child))
            xreConnectBlockLinks(*block);
    // A link whose document holds no route (a cable saved without its ends) could not be routed
    // while its view was made, before the view at its far end: it is routed now.
    for (auto* link : juce::Array<XGUILink*>(shownLinks))
        link->XrouteIfNeverRouted();
    xupdatePropertyEditor(editingState);
}

// Tries every point even after a failure, so that one pass logs all broken ones; the result is
// true only when none failed. Null entries are skipped and do not count as failures.
bool XBaseEditor::xreConnectBlockLinks(XGUIConnectivityComponent& block)
{
    bool all = true;
    auto reConnect = [&all](const juce::Array<XGUIIO*>& points, const juce::String& failure)
    {
        for (int k = 0; k < points.size(); ++k)
            if (points[k] != nullptr && !points[k]->XreConnectGUIIOLinks())
            {
                XLogger::Xlog(XLOG_ERROR, failure + juce::String(k));
                all = false;
            }
    };
    reConnect(block.XgetOutputPoints(),
              "XGUIConnectivityComponent::XreConnectGUIComponentLinks: Error conencting GUI Output Point index:");
    reConnect(block.XgetInputPoints(),
              "XGUIConnectivityComponent::XreConnectGUIComponentLinks: Error conencting Input Point index:");
    if (!all)
    {
        // Stays empty for a model without a name, and the block is then known in the log by its ID
        // alone.
        juce::String name;
        if (auto* named = dynamic_cast<XNamedComponent*>(block.XgetModel()))
            name = named->name;
        else
            XLogger::Xlog(XLOG_ERROR, "XGUINamedComponent::XgetComponentName : Null data model");
        XLogger::Xlog(XLOG_ERROR, "XSelectableDisplay::XreConnectGUIChildComponentLinks: Error connecting component ID:"
                                      + juce::String(static_cast<XBaseObject&>(block).componentID)
                                      + " Component Name:" + name);
    }
    return all;
}

// Link views are kept in this class's own lists; all other views go to the base. Adding the same
// link again leaves one list entry and one listener registration.
void XBaseEditor::XaddChild(XBaseObject* object)
{
    auto* link = dynamic_cast<XGUILink*>(object);
    if (link == nullptr)
    {
        XSelectableDisplay::XaddChild(object);
        return;
    }
    addAndMakeVisible(link);
    // Puts the link above the views added so far, without taking the keyboard focus.
    link->toFront(false);
    shownLinks.addIfNotAlreadyThere(link);
    if (!link->listeners.contains(this))
        link->listeners.add(this);
    if (autoSelectNewViews)
    {
        // A link an undo, a paste or a drop brings is selected as a whole, both ends with it.
        link->XmarkFullySelected();
        link->listeners.call([link](XGUIComponentListener& l) { l.XguiLinkStartEndSelectRequestHandler(link); });
        link->listeners.call([link](XGUIComponentListener& l) { l.XguiLinkStartEndSelectRequestHandler(link); });
        XguiLinkMultipleSelectRequestHandler(link);
    }
}

void XBaseEditor::XremoveChild(XBaseObject* object)
{
    auto* link = dynamic_cast<XGUILink*>(object);
    if (link == nullptr)
    {
        // A point leaves the selection before the base removes its view, so the next move does not
        // reach a view that is gone.
        if (auto* point = dynamic_cast<XGUIIO*>(object))
            pointSelection.removeAllInstancesOf(point);
        XSelectableDisplay::XremoveChild(object);
        return;
    }
    // The view is taken off but not deleted. The lists below hold plain pointers, and moves and
    // deletions walk them, so a list added for link views needs its own removal here.
    removeChildComponent(link);
    link->listeners.remove(this);
    shownLinks.removeAllInstancesOf(link);
    linkSelection.removeAllInstancesOf(link);
    linkEndPoints.removeAllInstancesOf(link);
    attachedLinks.removeAllInstancesOf(link);
}

void XBaseEditor::XdeSelectEverything()
{
    xdeSelectAll();
}

void XBaseEditor::XcontainerSizeChangedHandler(int width, int height)
{
    setBounds(0, 0, width, height);
    // Sent after the new bounds are set, so a host that measures the editor during the call sees
    // the new size.
    xcallEditorListeners([width, height](XEditorListener& l) { l.XeditorSizeChangedRequest(width, height); });
}

// ------------------------------------------------------------------------------------------------
// Selection gestures

void XBaseEditor::XguiEndSelectRequestHandler()
{
    xupdatePropertyEditor(editingState);
}

void XBaseEditor::mouseUp(const juce::MouseEvent& e)
{
    // The base finishes the gesture first, so the sheet is filled from the final selection.
    XSelectableDisplay::mouseUp(e);
    xupdatePropertyEditor(editingState);
    // A component must be on screen to take the focus; with it, the next key press arrives in
    // keyPressed.
    if (isShowing())
        grabKeyboardFocus();
}

// ------------------------------------------------------------------------------------------------
// Moves

bool XBaseEditor::xmoves(XGUISizableComponent& view)
{
    // The start, step and end stages all ask this, so a view that is skipped when a move starts is
    // also skipped when it ends. A view whose model is not sizable never moves.
    auto* sizable = dynamic_cast<XSizableComponent*>(view.XgetModel());
    return sizable != nullptr && !sizable->nonEditable;
}

juce::Array<XGUILink*> XBaseEditor::xattachedLinks() const
{
    juce::Array<XGUILink*> attached;
    for (auto* link : shownLinks)
        for (auto* view : componentSelection)
            if (link->XgetSourceView() == view || link->XgetDestinationView() == view)
            {
                attached.add(link);
                // Stops at the first match, so a link with both ends on selected views is listed
                // once. A link that is itself selected can be listed too, which is why the callers
                // compare with linkSelection.
                break;
            }
    return attached;
}

void XBaseEditor::XguiComponentStartMoveResizeRequestHandler()
{
    // Only an idle editor is armed: a second start during a running move keeps state 2 and so
    // opens no second undo group.
    if (moveState == 0)
        moveState = 1;

    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    const int simplifyCount = XSystemSetting::C_Singleton.consoleEditingSimplifyCount;
    // With a count of 5, five views move live and six are replaced by outlines; a count of 0 or
    // less turns outlines off.
    simplifiedMove = simplifyCount >= 1 && componentSelection.size() > simplifyCount;

    attachedLinks = xattachedLinks();
    for (auto* link : linkSelection)
        link->XstartMoveResize();
    // A link that is both selected and attached was started by the loop above and must not start
    // twice.
    for (auto* link : attachedLinks)
        if (!linkSelection.contains(link))
            link->XstartMoveResize();
    for (auto* point : pointSelection)
        point->XstartMoveResize();

    // Outlines and origins are filled in the order of componentSelection, because each step pairs
    // them with the views by index.
    outlineRectangles.clear();
    outlineOrigins.clearQuick();
    for (auto* view : componentSelection)
    {
        if (simplifiedMove)
        {
            const auto box = view->XgetBox();
            auto* outline = outlineRectangles.add(new XGUIRectangle());
            outlineOrigins.add(box);
            outline->XsetBand(box.getX(), box.getY(), box.getWidth(), box.getHeight());
            // The outline lies on top and would otherwise catch the mouse events of the drag.
            outline->setInterceptsMouseClicks(false, false);
            addAndMakeVisible(outline);
            outline->toFront(false);
        }
        if (xmoves(*view))
        {
            if (simplifiedMove)
                view->setVisible(false);
            view->XstartMoveResize();
        }
    }

    if (modelContainer != nullptr)
    {
        moveContainerWidth = modelContainer->XgetContainerWidth();
        moveContainerHeight = modelContainer->XgetContainerHeight();
        // The box starts inside out, left and top at the container's far edges and right and
        // bottom at 0, so the first view measured can set all four edges. The size limits start at
        // no growth and at a shrink by the whole container.
        boxLeft = moveContainerWidth;
        boxTop = moveContainerHeight;
        boxRight = boxBottom = 0;
        growWidth = growHeight = 0;
        shrinkWidth = -moveContainerWidth;
        shrinkHeight = -moveContainerHeight;
        for (auto* view : componentSelection)
            view->XcalculateBoundingBox(boxLeft, boxTop, boxRight, boxBottom, growWidth, growHeight, shrinkWidth,
                                        shrinkHeight);
        for (auto* link : linkSelection)
            link->XcalculateBoundingBox(boxLeft, boxTop, boxRight, boxBottom, growWidth, growHeight, shrinkWidth,
                                        shrinkHeight);
    }

    // From here on posted steps come back through XmouseFilterEventHandler, until the end handler
    // leaves the filter.
    XMouseMoveEventFilter::XgetInstance()->XaddMouseFilterListener(this);
}

void XBaseEditor::XguiComponentDragRequestHandler(int dx, int dy, int dw, int dh)
{
    if (!editingState || !supportDragAndDrop || moveState == 0)
        return;
    const int W = moveContainerWidth, H = moveContainerHeight;

    // The selection stays within the container.
    int movingX = dx == 0 ? 0 : 1;
    // A move past an edge is shortened to end on it: with W 500 and boxRight 480, dx 50 becomes
    // 20, and with boxLeft 30, dx -50 becomes -30. movingX takes the shortened value, so a box
    // already at the edge counts as not moving.
    if (dx < 0 && boxLeft + dx < 0)
        movingX = dx = -boxLeft;
    else if (dx > 0 && boxRight + dx > W)
        movingX = dx = W - boxRight;
    int movingY = dy == 0 ? 0 : 1;
    if (dy < 0 && boxTop + dy < 0)
        movingY = dy = -boxTop;
    else if (dy > 0 && boxBottom + dy > H)
        movingY = dy = H - boxBottom;

    // Whatever the position, the box may not become wider than the container.
    if (dw > 0 && (boxRight - boxLeft) + dw > W)
        dw = W - (boxRight - boxLeft);
    // Checked only without sideways movement: dx -10 with dw 10 leaves the right edge where it is,
    // so there the room to the right does not matter.
    if (dw > 0 && movingX == 0 && boxRight + dw > W)
        dw = W - boxRight;
    if (dh > 0 && (boxBottom - boxTop) + dh > H)
        dh = H - (boxBottom - boxTop);
    if (dh > 0 && movingY == 0 && boxBottom + dh > H)
        dh = H - boxBottom;
    // The shrink limit is applied last and wins if the two limits conflict.
    dw = juce::jmax(juce::jmin(dw, growWidth), shrinkWidth);
    dh = juce::jmax(juce::jmin(dh, growHeight), shrinkHeight);

    // Rounding comes after the limits and goes toward zero, so it cannot carry the box back over
    // an edge: with a grid of 10, a limited 27 becomes 20.
    dx = xtruncateToGrid(dx);
    dy = xtruncateToGrid(dy);
    dw = xtruncateToGrid(dw);
    dh = xtruncateToGrid(dh);
    // Compared with the last step applied. The end handler zeroes these values, so after a
    // finished move, a press that stays within the first grid step posts nothing and opens no undo
    // group.
    if (dx == lastDx && dy == lastDy && dw == lastDw && dh == lastDh)
        return;
    // Coalesced by the filter: at most one step per 40 ms reaches XmouseFilterEventHandler.
    XMouseMoveEventFilter::XgetInstance()->XpostMouseEvent(XMOUSE_EVENT_MOVED, dx, dy, dw, dh);
}

void XBaseEditor::XmouseFilterEventHandler(DormekMouseEventType type, int a, int b, int c, int d)
{
    // Selection rectangles come through the same filter and belong to the base, whatever the move
    // state.
    if (type == XMOUSE_EVENT_SELECTION_RECTANGLE)
    {
        XSelectableDisplay::XmouseFilterEventHandler(type, a, b, c, d);
        return;
    }
    // At state 0 a step has no move to belong to and is dropped.
    if (type != XMOUSE_EVENT_MOVED || moveState == 0)
        return;

    // Recording waits for the first step, so a click that moves nothing leaves no undo entry. It
    // must precede the changes below, while the models still hold their old positions.
    if (moveState == 1)
    {
        // The whole move is one undo group holding every moved object as it was before this step.
        moveState = 2;
        if (auto* undoable = dynamic_cast<XUndoableContainer*>(modelContainer))
        {
            undoable->XpushUndoBufferStart();
            undoable->groupHold = true;
            for (auto* link : linkSelection)
                if (link->XgetModel() != nullptr)
                    undoable->XpushUndoBuffer(DORMEK_UNDO_MODIFY, link->XgetModel());
            // Attached links change as well, since their ends follow the blocks; those also
            // selected were pushed just above.
            for (auto* link : attachedLinks)
                if (!linkSelection.contains(link) && link->XgetModel() != nullptr)
                    undoable->XpushUndoBuffer(DORMEK_UNDO_MODIFY, link->XgetModel());
            for (auto* view : componentSelection)
                if (view->XgetModel() != nullptr)
                    undoable->XpushUndoBuffer(DORMEK_UNDO_MODIFY, view->XgetModel());
            undoable->groupHold = false;
        }
    }

    lastDx = a;
    lastDy = b;
    lastDw = c;
    lastDh = d;

    for (int i = 0; i < componentSelection.size(); ++i)
    {
        auto* view = componentSelection.getUnchecked(i);
        if (simplifiedMove && i < outlineRectangles.size())
        {
            const auto origin = outlineOrigins[i];
            // The offsets count from the start of the move, not from the previous step: an origin
            // at x 40 with steps of 10 and then 20 gives 50 and then 60.
            outlineRectangles[i]->XsetBand(origin.getX() + a, origin.getY() + b, origin.getWidth() + c,
                                           origin.getHeight() + d);
        }
        if (xmoves(*view))
            view->XdragMoveResize(a, b, c, d, true);
    }
    // The last argument is false for a selected link that is also attached, because the loop below
    // places its ends.
    for (auto* link : linkSelection)
        link->XdragMoveResize(a, b, c, d, !attachedLinks.contains(link));
    // Runs after the views have moved, since the ends are taken from the points' new positions.
    for (auto* link : attachedLinks)
    {
        // Each end follows the point it is attached to, on the grid.
        link->XupdateStartPointPosition();
        link->XupdateEndPointPosition();
    }
}

void XBaseEditor::XguiComponentEndMoveResizeRequestHandler()
{
    // The release lands the selection where the pointer left it: a step still waiting in the
    // filter is applied first, not dropped.
    if (moveState != 0)
        XMouseMoveEventFilter::XgetInstance()->XdeliverPendingMouseEvent();
    // Cleared only after the delivery, because XmouseFilterEventHandler ignores a step at state 0.
    moveState = 0;
    for (int i = 0; i < componentSelection.size(); ++i)
    {
        auto* view = componentSelection.getUnchecked(i);
        if (simplifiedMove && i < outlineRectangles.size())
            removeChildComponent(outlineRectangles[i]);
        if (xmoves(*view))
        {
            if (simplifiedMove)
                view->setVisible(true);
            view->XendMoveResize();
        }
    }
    for (auto* link : linkSelection)
        link->XendMoveResize();
    for (auto* link : attachedLinks)
        if (!linkSelection.contains(link))
            link->XendMoveResize();
    // Also catches outlines that the loop above could not pair with a view because the selection
    // became shorter.
    for (auto* outline : outlineRectangles)
        removeChildComponent(outline);
    outlineRectangles.clear();
    outlineOrigins.clearQuick();
    attachedLinks.clearQuick();
    simplifiedMove = false;
    // The next move measures from its own start, so its first step must be compared with zero.
    lastDx = lastDy = lastDw = lastDh = 0;
    xupdatePropertyEditor(editingState);
    XMouseMoveEventFilter::XgetInstance()->XremoveMouseFilterListener(this);
}

// Runs a whole move within one key press, so each press that moves something is one undo group of
// its own.
void XBaseEditor::xmoveByKey(int dx, int dy)
{
    XguiComponentStartMoveResizeRequestHandler();
    bool allowed = false;
    // A key step is made in full or not at all, unlike a drag, which is shortened: with a grid of
    // 10 and boxTop 5, the up key does nothing.
    if (dy < 0)
        allowed = boxTop >= C_grid;
    else if (dy > 0)
        allowed = boxBottom + C_grid <= moveContainerHeight;
    else if (dx < 0)
        allowed = boxLeft >= C_grid;
    else
        allowed = boxRight + C_grid <= moveContainerWidth;
    // Calls the handler directly, so the step does not wait in the filter. Without a container the
    // box was not measured and the test above means nothing.
    if (allowed && modelContainer != nullptr)
        XmouseFilterEventHandler(XMOUSE_EVENT_MOVED, dx, dy, 0, 0);
    XguiComponentEndMoveResizeRequestHandler();
}

// ------------------------------------------------------------------------------------------------
// Keys

bool XBaseEditor::keyPressed(const juce::KeyPress& key)
{
    // Each path returns true, so no key pressed here travels on to a parent component. Outside the
    // editing state only Escape has an effect.
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::escapeKey)
    {
        xdeSelectAll();
        return true;
    }
    if (!editingState)
        return true;

    if (code == juce::KeyPress::upKey)
        xmoveByKey(0, -C_grid);
    else if (code == juce::KeyPress::downKey)
        xmoveByKey(0, C_grid);
    else if (code == juce::KeyPress::leftKey)
        xmoveByKey(-C_grid, 0);
    else if (code == juce::KeyPress::rightKey)
        xmoveByKey(C_grid, 0);
    else if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
        XguiComponentDeleteRequestHandler();
    else if (key.getModifiers().withoutMouseButtons() == juce::ModifierKeys(juce::ModifierKeys::commandModifier))
    {
        // The command key alone: with Shift or any other key added nothing happens.
        switch (juce::CharacterFunctions::toUpperCase((juce::juce_wchar) code))
        {
            case 'C': XcopySelectedDataModelComponents(); break;
            case 'V': XpasteSelectedDataModelComponents(); break;
            case 'X':
                // The copy has to be taken while the selected objects still exist.
                XcopySelectedDataModelComponents();
                XguiComponentDeleteRequestHandler();
                break;
            case 'Z':
                if (auto* undoable = dynamic_cast<XUndoableContainer*>(modelContainer))
                    undoable->XperformUndoAction();
                break;
            default: break;
        }
    }
    return true;
}

// ------------------------------------------------------------------------------------------------
// Delete

void XBaseEditor::XguiComponentDeleteRequestHandler()
{
    if (!editingState || !supportDragAndDrop || modelContainer == nullptr)
        return;
    auto* undoable = dynamic_cast<XUndoableContainer*>(modelContainer);
    if (undoable != nullptr)
    {
        // Links and components go into one group, so a single undo brings both back. groupHold is
        // lowered at the end of the method; a return added in between would leave it up.
        undoable->XpushUndoBufferStart();
        undoable->groupHold = true;
    }

    // Works on a copy, because deleting a link takes its view out of linkSelection during the
    // loop. Links go before components, while the source views that lead to their start points
    // still exist.
    const auto links = linkSelection;
    for (auto* linkView : links)
    {
        auto* link = linkView->XgetLink();
        auto* source = linkView->XgetSourceView();
        if (link == nullptr || source == nullptr)
            continue;
        // Behaviour 1 starts at an input point of the source view, the others at an output point.
        const bool inOut = linkView->XgetLinkBehavior() == 1;
        const auto& points = inOut ? source->XgetInputPoints() : source->XgetOutputPoints();
        // An index out of range gives null with a JUCE array, and the link is then skipped.
        XGUIIO* startView = points[linkView->XgetSourceIndex()];
        auto* start = startView != nullptr ? dynamic_cast<XIO*>(startView->XgetModel()) : nullptr;
        if (start == nullptr)
            continue;
        // Done while linkView can still be used; the notification below may end its life.
        attachedLinks.removeAllInstancesOf(linkView);
        link->XdisconnectComponent();
        // The start point's view drops the link view.
        if (inOut)
            start->XnotifyInputAndOutputLinkDeleted(link);
        else
            start->XnotifyOutputLinkDeleted(link);
        start->XpropagateParentModifiedState(true);
        // A link an undo entry holds stays for the undo.
        if (!link->deleted)
            delete link;
    }
    linkSelection.clear();

    // Copied for the same reason: the loop takes each deleted view out of the selection.
    const auto views = componentSelection;
    for (auto* view : views)
    {
        auto* model = view->XgetModel();
        auto* sizable = dynamic_cast<XSizableComponent*>(model);
        // Locked components and those that refuse deletion stay in the container and lose only
        // their selection at the end.
        if (sizable == nullptr || sizable->nonEditable || !sizable->XallowDelete())
            continue;
        // Read in advance, because removing the model's child can take the view with it. The hosts
        // therefore get the ID and not the view.
        const unsigned short id = static_cast<XBaseObject*>(view)->componentID;
        componentSelection.removeAllInstancesOf(view);
        modelContainer->XremoveChild(id);
        xcallEditorListeners([id](XEditorListener& l) { l.XeditorChildDeletedRequest(id); });
    }

    xdeSelectAll();
    if (undoable != nullptr)
        undoable->groupHold = false;
}

// ------------------------------------------------------------------------------------------------
// Front and back

void XBaseEditor::xrenumberChildOrders()
{
    // Expects a container; both callers have checked for null.
    modelContainer->XrenumberDisplayOrders();
    if (auto* named = dynamic_cast<XNamedContainer*>(modelContainer))
    {
        // The document changed; the mark stays with this container.
        named->modified = true;
        named->sendChangeMessage();
    }
}

void XBaseEditor::XguiComponentMoveToTopRequestHandler()
{
    if (!editingState || !supportDragAndDrop || modelContainer == nullptr)
        return;
    // Each view takes the next higher order in turn, so the one selected last ends up in front.
    for (auto* view : componentSelection)
    {
        if (XBaseObject* child = modelContainer->XgetChildComponent(static_cast<XBaseObject*>(view)->componentID))
            child->displayOrder = modelContainer->XtakeNextDisplayOrder();
        view->toFront(false);
    }
    xrenumberChildOrders();
}

void XBaseEditor::XguiComponentMoveToBackRequestHandler()
{
    if (!editingState || !supportDragAndDrop || modelContainer == nullptr)
        return;
    for (auto* view : componentSelection)
    {
        XBaseObject* child = modelContainer->XgetChildComponent(static_cast<XBaseObject*>(view)->componentID);
        // Makes room at 0 by raising the others: with A 0, B 1 and C 2, sending C back gives A 1,
        // B 2 and C 0. Negative orders are left alone. With several views selected, the last one
        // ends up rearmost.
        for (auto* other : modelContainer->XgetChildren())
            if (other != child && other->displayOrder >= 0)
                ++other->displayOrder;
        if (child != nullptr)
            child->displayOrder = 0;
        // An always-on-top view goes only behind the other always-on-top views.
        view->toBack();
    }
    // Sending B back in that example gives B 0, A 1 and C 3, so the orders are numbered again once
    // the whole selection is done.
    xrenumberChildOrders();
}

// ------------------------------------------------------------------------------------------------
// Popup

bool XBaseEditor::XprepareDisplayPopup(juce::PopupMenu* menu)
{
    // Outside the editing state the menu gets no entries from here, but the answer is still true.
    if (!editingState || menu == nullptr)
        return true;
    menu->addItem(C_pasteItem, XLabelText::XgetText(C_pasteLabel), !C_globalCopyBuffer.isEmpty());
    menu->addSeparator();
    bool canUndo = false;
    if (auto* undoable = dynamic_cast<XUndoableContainer*>(modelContainer))
    {
        // A group that recorded nothing (a paste that pasted nothing) would make Undo do nothing.
        undoable->XdropLoneGroupMarker();
        // Read after the marker is dropped, so a stack that held nothing else counts as empty. A
        // container without undo keeps the entry greyed out.
        canUndo = !undoable->XgetUndoStack().empty();
    }
    menu->addItem(C_undoItem, XLabelText::XgetText(C_undoLabel), canUndo);
    return true;
}

void XBaseEditor::XperformDisplayPopupAction(int itemID)
{
    // Only the two entries added above are handled here; other IDs go to the base.
    if (itemID == C_pasteItem)
        XguiComponentPasteRequestHandler();
    else if (itemID == C_undoItem)
    {
        if (auto* undoable = dynamic_cast<XUndoableContainer*>(modelContainer))
            undoable->XperformUndoAction();
    }
    else
        XSelectableDisplay::XperformDisplayPopupAction(itemID);
}
