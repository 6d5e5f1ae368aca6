/*
 * Shows the children of a model container as views and keeps three selection lists, for
 * components, points and links. The display listens to the container, so a child added to or
 * removed from the model reaches xcreateView and XaddChild, or XremoveChild. XaddChild also makes
 * the display a listener of the view, and the selection requests change the lists together with
 * the views' own selected state. Mouse presses on the display drive the rubber band or, in swipe
 * mode, a swipe, and the outcome goes to displayListeners. The preset requests at the end work on
 * the component selection.
 */
#include "gui/view/XSelectableDisplay.h"
#include "gui/view/XGUIConstant.h"
#include "gui/view/XGUIIO.h"
#include "gui/view/XGUILink.h"
#include "core/XLogger.h"
#include "model/component/XCompilableComponent.h"
#include "model/component/XNamedComponent.h"
#include "model/control/XControlBaseComponent.h"
#include "object/XParameterDefinition.h"
#include "model/container/XNamedContainer.h"

#include <map>

// Display name used when the model container is null or is not an XNamedComponent.
const juce::String XSelectableDisplay::C_emptyName("No Name");

// ------------------------------------------------------------------------------------------------
// Rubber band

XGUIRectangle::XGUIRectangle()
{
    // The transparent fill leaves the views under the band visible. The red, 2 thick stroke is
    // just the default; XSelectableDisplay changes its own band to blue, 1 thick.
    setFill(juce::FillType(juce::Colours::transparentBlack));
    setStrokeFill(juce::FillType(juce::Colours::red));
    setStrokeThickness(2.0f);
}

// Takes a corner and a signed size, so a drag to the left or upwards needs no sorting first. With
// a=100, b=80, c=-30, d=40 the three corners are (100,80), (70,80) and (100,120), a mirrored
// parallelogram that draws as the same rectangle.
void XGUIRectangle::XsetBand(int a, int b, int c, int d)
{
    bandX = a;
    bandY = b;
    bandWidth = c;
    bandHeight = d;
    const juce::Parallelogram<float> band({ (float) a, (float) b }, { (float) (a + c), (float) b },
                                          { (float) a, (float) (b + d) });
    if (!(getRectangle() == band))
        setRectangle(band);
}

// ------------------------------------------------------------------------------------------------
// Construction

XSelectableDisplay::XSelectableDisplay(XBaseContainer* container) : modelContainer(container)
{
    rubberBand.setStrokeFill(juce::FillType(juce::Colours::blue));
    rubberBand.setStrokeThickness(1.0f);
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
    // A display without a model is allowed. It registers nowhere and keeps its default size, and
    // the methods that read modelContainer test it for null first.
    if (modelContainer == nullptr)
        return;
    modelContainer->XaddContainerListener(this);
    XBaseContainer::XloadContainerSize(modelContainer->XgetContainerWidth(), modelContainer->XgetContainerHeight());
}

// Undoes both registrations before the members go, so neither the model container nor the shared
// mouse filter is left holding a pointer to a dead display.
XSelectableDisplay::~XSelectableDisplay()
{
    if (modelContainer != nullptr)
        modelContainer->XremoveContainerListener(this);
    // A display can be deleted between mouseDown and mouseUp, and then mouseUp never gets to take
    // it out of the filter.
    if (pressInProgress)
        XMouseMoveEventFilter::XgetInstance()->XremoveMouseFilterListener(this);
    modelContainer = nullptr;
    // The lists are emptied without calling XsetSelectState, so no view reacts to a deselection
    // while the display is being torn down.
    componentSelection.clear();
    pointSelection.clear();
    linkSelection.clear();
    linkEndPoints.clear();
    // The views leave the window part now; the container part deletes them after.
    removeAllChildren();
}

juce::String XSelectableDisplay::XgetDisplayName() const
{
    if (auto* named = dynamic_cast<XNamedComponent*>(modelContainer))
        return named->name;
    return C_emptyName;
}

// ------------------------------------------------------------------------------------------------
// Views of the model children

XGUIComponent* XSelectableDisplay::xcreateView(XBaseObject* child)
{
    // C_noObjectID marks a model child that has no view, so this is a normal result and is not
    // logged.
    if (child == nullptr || child->guiObjectID == XBaseObject::C_noObjectID)
        return nullptr;
    // The factory hands its data argument to the view's constructor as the model component.
    auto* model = dynamic_cast<XComponent*>(child);
    if (model == nullptr)
        return nullptr;
    XBaseObject* object = XBaseObject::XcreateObject(child->guiObjectID, static_cast<XComponent*>(this), model);
    if (object == nullptr)
        return nullptr;
    auto* view = dynamic_cast<XGUIComponent*>(object);
    // An object of some other type would have no owner once this method returns null, so it is
    // deleted here.
    if (view == nullptr)
        delete object;
    return view;
}

// Builds the views for the children the model already has; later ones come through
// XchildAddedHandler. Children with a negative display order get no view, and of two with the same
// order the first in the model's list wins. Orders 0, 1, 3, 3 give three views, for 0, 1 and the
// first 3.
void XSelectableDisplay::XinstantiateContainerGUIComponent()
{
    if (modelContainer == nullptr)
        return;
    // The first child of each display order, in ascending order; a gap is skipped (and logged
    // once), so children after it still get their views.
    std::map<int, XBaseObject*> byOrder;
    for (auto* child : modelContainer->XgetChildren())
        if (child != nullptr && child->displayOrder >= 0 && byOrder.find(child->displayOrder) == byOrder.end())
            byOrder[child->displayOrder] = child;
    int expected = 0;
    bool gapLogged = false;
    for (const auto& [order, child] : byOrder)
    {
        // The map is walked in ascending order, so a mismatch means a gap. With orders 0, 1, 3 the
        // value expected is 2 when 3 arrives, and 2 is the order named in the log.
        if (order != expected && !gapLogged)
        {
            XLogger::Xlog(XLOG_ERROR, "XSelectableDisplay::XinstantiateContainerGUIComponent: No child of display order "
                                          + juce::String(expected) + ", later children shown");
            gapLogged = true;
        }
        expected = order + 1;

        XGUIComponent* view = xcreateView(child);
        if (view == nullptr)
            continue;
        // The view joins the display before it builds its own content, so it already has a parent
        // and a listener when XinstantiateGUIChildObject runs.
        XaddChild(view);
        view->XinstantiateGUIChildObject();
        if (auto* sizableView = dynamic_cast<XGUISizableComponent*>(view))
        {
            // Size and position come from the model, so the refresh is made just for a model that
            // is an XSizableComponent. Otherwise the view stays as it is and the log tells of it.
            if (dynamic_cast<XSizableComponent*>(sizableView->XgetModel()) == nullptr)
                XLogger::Xlog(XLOG_ERROR, "XGUIComponent->XobtainSizePositionFromDataModel : Null data model");
            else
                sizableView->XrefreshGUIObject();
        }
    }
}

// Called when the model container gains a child while the display exists. Children that are not an
// XSizableComponent are passed over without a log entry.
void XSelectableDisplay::XchildAddedHandler(XBaseObject* child)
{
    if (dynamic_cast<XSizableComponent*>(child) == nullptr)
        return;
    XGUIComponent* view = xcreateView(child);
    if (view == nullptr)
        return;
    XaddChild(view);
    // This view was not there when XsetGUIContainerMode went through the children, so it gets the
    // current mode here, before it builds its content.
    view->XsetGUIOperatingMode(operatingMode, supportDragAndDrop);
    view->XinstantiateGUIChildObject();
}

// Takes down the view of a removed model child. The view is looked up by the model's componentID,
// so this relies on a view being filed under the same ID as its model.
void XSelectableDisplay::XchildRemovedHandler(XBaseObject* child)
{
    if (dynamic_cast<XComponent*>(child) == nullptr)
        return;
    auto* view = dynamic_cast<XGUIComponent*>(XgetChildComponent(child->componentID));
    if (view == nullptr)
        return;
    // Deselecting comes first, while the view is still complete and in the display, because it
    // calls XsetSelectState on the view. XremoveChild must be last, as the view may not be used
    // after it.
    XguiComponentDeSelectRequestHandler(view);
    view->XunInstantiateGUIChildObject();
    if (dynamic_cast<XGUISizableComponent*>(view) != nullptr)
        view->XdisconnectGUIComponent();
    XremoveChild(view);
}

// Puts a view into three places that have to agree: the container's child list, the JUCE component
// tree and the view's listener list. XremoveChild undoes all three.
void XSelectableDisplay::XaddChild(XBaseObject* object)
{
    auto* view = dynamic_cast<XGUISizableComponent*>(object);
    if (view == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XBaseEditor::XaddChild: Invalid GUI component type to add! Skipped!");
        return;
    }
    XBaseContainer::XaddChild(view);
    addAndMakeVisible(view);
    // The argument false raises the view without giving it keyboard focus.
    view->toFront(false);
    if (!view->listeners.contains(this))
        view->listeners.add(this);
    // The flag is on during an undo operation, or when set by request, so views created meanwhile
    // end up selected together.
    if (autoSelectNewViews)
        XguiComponentMultipleSelectRequestHandler(view);
}

void XSelectableDisplay::XremoveChild(XBaseObject* object)
{
    auto* view = dynamic_cast<XGUISizableComponent*>(object);
    if (view == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XBaseEditor::XremoveChild: Invalid GUI component type to remove! Skipped!");
        return;
    }
    removeChildComponent(view);
    view->listeners.remove(this);
    // No deleted view may stay selected, whoever removes it.
    componentSelection.removeAllInstancesOf(view);
    // Last, because the container part deletes the view; the steps above still need the pointer.
    XBaseContainer::XremoveChild(view);
}

// Removes the children from the model, not the views directly: the views go when the model
// container reports each removal to XchildRemovedHandler.
void XSelectableDisplay::XclearAllComponents()
{
    if (modelContainer == nullptr)
        return;
    // A copy of the list, since the removals below change the display's own children while the
    // loop runs.
    const juce::Array<XBaseObject*> views = XgetChildren();
    xdeSelectAll();
    // The cast selects the componentID of the XBaseObject base, the ID under which the model knows
    // the child.
    for (auto* object : views)
        if (auto* view = dynamic_cast<XGUISizableComponent*>(object))
            modelContainer->XremoveChild(static_cast<XBaseObject*>(view)->componentID);
}

// ------------------------------------------------------------------------------------------------
// Mode, size, background

void XSelectableDisplay::XsetGUIContainerMode(DormekGUIOperatingMode mode)
{
    operatingMode = mode;
    for (auto* child : XgetChildren())
        if (auto* view = dynamic_cast<XGUIComponent*>(child))
            view->XsetGUIOperatingMode(mode, supportDragAndDrop);
    repaint();
}

// Just stores the flag. Existing views learn of it with the next XsetGUIContainerMode, so set it
// before the mode.
void XSelectableDisplay::XsetSupportDragAndDrop(bool support)
{
    supportDragAndDrop = support;
}

void XSelectableDisplay::XsetContainerSize(int w, int h)
{
    if (w != XgetContainerWidth() || h != XgetContainerHeight())
        XBaseContainer::XsetContainerSize(w, h);
    // The window part is resized even if the container part already had this size, as the two can
    // differ. The position is kept, unlike in XcontainerSizeChangedHandler, which also moves the
    // display to 0, 0.
    setSize(w, h);
}

void XSelectableDisplay::XcontainerSizeChangedHandler(int w, int h)
{
    setBounds(0, 0, w, h);
}

void XSelectableDisplay::XcontainerBackgroundChangedHandler(juce::String&, juce::String&) {}

// Chooses one background: tiles in edit mode, else the plain colour if it is on, and with
// pageFrame neither of them but a white page. Only the clip area is filled, so a small repaint
// stays cheap.
void XSelectableDisplay::paint(juce::Graphics& g)
{
    const auto clip = g.getClipBounds();
    const juce::Image& tile = darkTiles ? XGUIConstant::C_editorTileBlackImageData : XGUIConstant::C_editorTileImageData;
    // Before the tiles are loaded the plain colour stands in for them.
    if (tiledBackground && operatingMode == XGUI_EDIT_MODE && !pageFrame && tile.isValid())
    {
        g.setTiledImageFill(tile, 0, 0, 1.0f);
        g.fillRect(clip);
    }
    else if (plainBackground && !pageFrame)
    {
        g.setColour(backgroundColour);
        g.fillRect(clip);
    }
    if (pageFrame && modelContainer != nullptr)
    {
        g.setColour(juce::Colours::white);
        g.fillRect(clip);
        g.setColour(juce::Colours::grey);
        // Corner size 0 gives square corners. The 5 thick line is centred on the edge, so where
        // the display has the container's size about 2.5 of it is visible inside.
        g.drawRoundedRectangle(0.0f, 0.0f, (float) modelContainer->XgetContainerWidth(),
                               (float) modelContainer->XgetContainerHeight(), 0.0f, 5.0f);
    }
}

// ------------------------------------------------------------------------------------------------
// Pop-up menu

bool XSelectableDisplay::XprepareDisplayPopup(juce::PopupMenu*)
{
    // With false, mouseDown shows no menu on a right click.
    return false;
}

void XSelectableDisplay::XperformDisplayPopupAction(int itemID)
{
    // JUCE reports 0 when a menu is closed without a choice, so that is no error.
    if (itemID != 0)
        XLogger::Xlog(XLOG_ERROR,
                      "XGUIComponent->XperformDisplayPopupAction : Invalid Popup menu action ID=" + juce::String(itemID));
}

// Runs after the menu has closed, perhaps long after the click. The display is null if it was
// deleted in the meantime, because the caller holds it by weak reference.
void XSelectableDisplay::XpopupMenuCallback(int result, XSelectableDisplay* display)
{
    if (display != nullptr)
        display->XperformDisplayPopupAction(result);
}

// ------------------------------------------------------------------------------------------------
// Mouse

void XSelectableDisplay::mouseDown(const juce::MouseEvent& e)
{
    // Registered before the button is tested, for whichever button was pressed, because mouseUp
    // takes the display out of the filter before its own button test. Keep the two in step, along
    // with pressInProgress for the destructor.
    XMouseMoveEventFilter::XgetInstance()->XaddMouseFilterListener(this);
    pressInProgress = true;
    if (e.mods.isRightButtonDown())
    {
        juce::PopupMenu menu;
        if (XprepareDisplayPopup(&menu))
        {
            juce::WeakReference<XSelectableDisplay> weak(this);
            menu.showMenuAsync(juce::PopupMenu::Options(), [weak](int result) { XpopupMenuCallback(result, weak.get()); });
        }
        return;
    }
    if (!e.mods.isLeftButtonDown())
        return;
    // Kept for the whole press: mouseDrag and xselectByRectangle both measure from this point.
    pressPoint = { juce::roundToInt(e.mouseDownPosition.x), juce::roundToInt(e.mouseDownPosition.y) };
    if (swipeMode)
        return;
    // Reset to 1 by 1 before it is shown, so the band of the previous drag does not flash up.
    rubberBand.XsetBand(pressPoint.x, pressPoint.y, 1, 1);
    addAndMakeVisible(rubberBand);
    rubberBand.toFront(false);
}

void XSelectableDisplay::mouseDrag(const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown())
        return;
    const auto d = e.position - e.mouseDownPosition;
    // The band is not moved here. The press point and the signed distance go through the mouse
    // filter, and XmouseFilterEventHandler sets the band when the filter calls back.
    XMouseMoveEventFilter::XgetInstance()->XpostMouseEvent(XMOUSE_EVENT_SELECTION_RECTANGLE, pressPoint.x, pressPoint.y,
                                                           juce::roundToInt(d.x), juce::roundToInt(d.y));
}

void XSelectableDisplay::XmouseFilterEventHandler(DormekMouseEventType type, int a, int b, int c, int d)
{
    if (type == XMOUSE_EVENT_SELECTION_RECTANGLE)
        rubberBand.XsetBand(a, b, c, d);
}

// Ends a press as a swipe, a rectangle selection or a plain click. A click or a rectangle first
// clears the old selection, then asks for this display to become the selected one.
void XSelectableDisplay::mouseUp(const juce::MouseEvent& e)
{
    XMouseMoveEventFilter::XgetInstance()->XremoveMouseFilterListener(this);
    pressInProgress = false;
    // In JUCE the modifiers of a mouseUp still include the button just released, so this test is
    // true for the end of a left press.
    if (!e.mods.isLeftButtonDown())
        return;
    const auto d = e.position - e.mouseDownPosition;
    const int dx = juce::roundToInt(d.x), dy = juce::roundToInt(d.y);
    if (swipeMode)
    {
        // A swipe needs at least 50 pixels in one direction. The larger distance decides: dx=-80,
        // dy=30 is a swipe to the left. On a tie the vertical one wins, so dx=60, dy=60 is a swipe
        // down.
        if (std::abs(dx) < 50 && std::abs(dy) < 50)
            return;
        DormekSwipeType swipe;
        if (std::abs(dx) > std::abs(dy))
            swipe = dx > 0 ? XSWIPE_RIGHT : XSWIPE_LEFT;
        else
            swipe = dy > 0 ? XSWIPE_DOWN : XSWIPE_UP;
        displayListeners.call([swipe](XSelectableDisplayListener& l) { l.XdisplaySwipeRequest(swipe); });
        return;
    }
    removeChildComponent(&rubberBand);
    xdeSelectAll();
    // Both sides must reach 10 pixels, so a slightly shaky click is not taken for a rectangle. A
    // drag of 200 by 5 selects nothing and just clears the selection.
    if (std::abs(dx) >= 10 && std::abs(dy) >= 10)
        xselectByRectangle(dx, dy);
    xsetDisplaySelected();
}

void XSelectableDisplay::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Inertial events go on after the fingers have left the trackpad; dropping them stops the zoom
    // and the scrolling at once.
    if (wheel.isInertial)
        return;
    if ((e.mods.isCtrlDown() || e.mods.isCommandDown()) && wheel.deltaY != 0.0f)
    {
        // The sign of the wheel movement counts, not its size: a deltaY of 0.3 and one of 0.05
        // both ask for a step of 0.01.
        const float step = wheel.deltaY > 0.0f ? 0.01f : -0.01f;
        displayListeners.call([step](XSelectableDisplayListener& l) { l.XdisplayZoomChangeRequest(step); });
        return;
    }
    // The JUCE default hands the event to the parent component, so a surrounding viewport can
    // scroll.
    juce::Component::mouseWheelMove(e, wheel);
}

void XSelectableDisplay::xsetDisplaySelected()
{
    displayListeners.call([this](XSelectableDisplayListener& l) { l.XdisplaySelectedRequest(this); });
}

// Marks the display as modified and passes the change on to its own change listeners, whoever sent
// it.
void XSelectableDisplay::changeListenerCallback(juce::ChangeBroadcaster*)
{
    modified = true;
    sendChangeMessage();
}

// ------------------------------------------------------------------------------------------------
// Selection

void XSelectableDisplay::xselectByRectangle(int dx, int dy)
{
    // The distances are signed, so the edges are sorted first. A press at (100,80) with dx=-30,
    // dy=40 gives left 70, right 100, top 80, bottom 120.
    const int left = juce::jmin(pressPoint.x, pressPoint.x + dx), right = juce::jmax(pressPoint.x, pressPoint.x + dx);
    const int top = juce::jmin(pressPoint.y, pressPoint.y + dy), bottom = juce::jmax(pressPoint.y, pressPoint.y + dy);
    // The vertical drag direction picks the mode: downwards passes true for enclosedOnly, upwards
    // passes false.
    const bool enclosedOnly = dy > 0;
    // Works on a copy of the child list, so a view that reacts to its selection cannot disturb the
    // loop.
    for (auto* child : juce::Array<XBaseObject*>(XgetChildren()))
        if (auto* view = dynamic_cast<XGUIComponent*>(child))
            view->XcheckMultipleSelect(left, top, right, bottom, enclosedOnly);
}

namespace
{
/** Deselects every view of a selection list in order, then empties it. */
template <class View>
void xdeSelectList(juce::Array<View*>& list)
{
    // XsetSelectState may lead a view to call back into the display and change the list, so the
    // loop runs over a copy.
    const auto selected = list;
    for (auto* view : selected)
        if (view != nullptr)
            view->XsetSelectState(false);
    list.clear();
}
} // namespace

// Clears the selection of all three kinds, telling the views. linkEndPoints is emptied without a
// call to its links, as being listed there does not set their selected state.
void XSelectableDisplay::xdeSelectAll()
{
    xdeSelectList(componentSelection);
    xdeSelectList(pointSelection);
    xdeSelectList(linkSelection);
    linkEndPoints.clear();
}

void XSelectableDisplay::XguiAutoSelectNewlyCreatedComponentRequestHandler(bool on)
{
    autoSelectNewViews = on;
}

// Empties the selection and turns on selecting in XaddChild, so what the undo brings back is
// selected afterwards. XcontainerUndoOperationEnd must follow, or later views would be selected as
// well.
void XSelectableDisplay::XcontainerUndoOperationStart()
{
    xdeSelectAll();
    autoSelectNewViews = true;
}

void XSelectableDisplay::XcontainerUndoOperationEnd()
{
    autoSelectNewViews = false;
}

// Brackets a change to several objects. A call with true has to be paired with one with false,
// which releases groupHold. The buffer start is pushed before the hold is set. Containers that are
// not an XUndoableContainer are left alone.
void XSelectableDisplay::XguiContainerMultiObjectUndo(bool start)
{
    auto* undoable = dynamic_cast<XUndoableContainer*>(modelContainer);
    if (undoable == nullptr)
        return;
    if (start)
    {
        undoable->XpushUndoBufferStart();
        undoable->groupHold = true;
    }
    else
    {
        undoable->groupHold = false;
    }
}

// The same four requests work on each of the three selection lists. The view's state changes
// before the list does, so a view reacting to its new state finds the list as it was.

template <class View>
void XSelectableDisplay::xdeSelectIn(juce::Array<View*>& list, XBaseObject* object, const char* failure)
{
    auto* view = dynamic_cast<View*>(object);
    if (view == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, failure);
        return;
    }
    // A view that is not in the list gets no state call, so repeated requests do no harm.
    if (!list.contains(view))
        return;
    view->XsetSelectState(false);
    list.removeAllInstancesOf(view);
}

template <class View>
void XSelectableDisplay::xsingleSelectIn(juce::Array<View*>& list, XBaseObject* object)
{
    // A press on a view that is already selected keeps the others, so they can be dragged along.
    auto* view = dynamic_cast<View*>(object);
    // A wrong type is ignored without a log entry here, unlike in the other three requests.
    if (view == nullptr || list.contains(view))
        return;
    // Clears all three lists, not just this one. With A and B selected, a press on C leaves C
    // alone and drops selected points and links too, while a press on B changes nothing.
    xdeSelectAll();
    view->XsetSelectState(true);
    list.add(view);
    xsetDisplaySelected();
}

// Adds to the selection and leaves the rest untouched. It sends no xsetDisplaySelected, so a
// rectangle that selects many views makes one such request, at the end of mouseUp.
template <class View>
void XSelectableDisplay::xmultipleSelectIn(juce::Array<View*>& list, XBaseObject* object, const char* failure)
{
    auto* view = dynamic_cast<View*>(object);
    if (view == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, failure);
        return;
    }
    if (list.contains(view))
        return;
    view->XsetSelectState(true);
    list.add(view);
}

template <class View>
void XSelectableDisplay::xtoggleSelectIn(juce::Array<View*>& list, XBaseObject* object, const char* failure)
{
    auto* view = dynamic_cast<View*>(object);
    if (view == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, failure);
        return;
    }
    // Read once before the state call, so the list change below matches the state given to the
    // view even if the view reacts.
    const bool selected = list.contains(view);
    view->XsetSelectState(!selected);
    if (selected)
        list.removeAllInstancesOf(view);
    else
        list.add(view);
    xsetDisplaySelected();
}

// The element type of the list decides what a request accepts: for componentSelection the object
// must be an XGUISizableComponent, or the text given here is logged and nothing changes.
void XSelectableDisplay::XguiComponentDeSelectRequestHandler(XBaseObject* object)
{
    xdeSelectIn(componentSelection, object,
                "XBaseEditor::XguiComponentDeSelectRequestHandler: Trying to handle non-GUI object. Skipped!");
}

void XSelectableDisplay::XguiComponentSingleSelectRequestHandler(XBaseObject* object)
{
    xsingleSelectIn(componentSelection, object);
}

void XSelectableDisplay::XguiComponentMultipleSelectRequestHandler(XBaseObject* object)
{
    xmultipleSelectIn(componentSelection, object,
                      "XBaseEditor::XguiComponentMultipleSelectRequestHandler: Trying to handle non-GUI object. Skipped!");
}

void XSelectableDisplay::XguiComponentToggleSelectRequestHandler(XBaseObject* object)
{
    xtoggleSelectIn(componentSelection, object,
                    "XBaseEditor::XguiComponentToggleSelectRequestHandler: Trying to handle non-GUI object. Skipped!");
}

// The point requests accept an XGUIIO and work on pointSelection.
void XSelectableDisplay::XguiIODeSelectRequestHandler(XBaseObject* object)
{
    xdeSelectIn(pointSelection, object,
                "XBaseEditor::XguiIODeSelectRequestHandler: Trying to handle non-GUI object. Skipped!");
}

void XSelectableDisplay::XguiIOSingleSelectRequestHandler(XBaseObject* object)
{
    xsingleSelectIn(pointSelection, object);
}

void XSelectableDisplay::XguiIOMultipleSelectRequestHandler(XBaseObject* object)
{
    xmultipleSelectIn(pointSelection, object,
                      "XBaseEditor::XguiIOMultipleSelectRequestHandler: Trying to handle non-GUI object. Skipped!");
}

void XSelectableDisplay::XguiIOToggleSelectRequestHandler(XBaseObject* object)
{
    xtoggleSelectIn(pointSelection, object,
                    "XBaseEditor::XguiIOToggleSelectRequestHandler: Trying to handle non-GUI object. Skipped!");
}

// The link requests accept an XGUILink and work on linkSelection; linkEndPoints is kept apart, by
// the two start and end requests.
void XSelectableDisplay::XguiLinkDeSelectRequestHandler(XBaseObject* object)
{
    xdeSelectIn(linkSelection, object,
                "XBaseEditor::XguiLinkDeSelectRequestHandler: Trying to handle non-GUI object. Skipped!");
}

void XSelectableDisplay::XguiLinkSingleSelectRequestHandler(XBaseObject* object)
{
    xsingleSelectIn(linkSelection, object);
}

void XSelectableDisplay::XguiLinkMultipleSelectRequestHandler(XBaseObject* object)
{
    xmultipleSelectIn(linkSelection, object,
                      "XBaseEditor::XguiLinkMultipleSelectRequestHandler: Trying to handle non-GUI object. Skipped!");
}

void XSelectableDisplay::XguiLinkToggleSelectRequestHandler(XBaseObject* object)
{
    xtoggleSelectIn(linkSelection, object,
                    "XBaseEditor::XguiLinkToggleSelectRequestHandler: Trying to handle non-GUI object. Skipped!");
}

// Records the link in linkEndPoints without changing its selected state. A link can be in this
// list and in linkSelection at once; a repeated request adds nothing.
void XSelectableDisplay::XguiLinkStartEndSelectRequestHandler(XBaseObject* object)
{
    auto* link = dynamic_cast<XGUILink*>(object);
    if (link == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR,
                      "XBaseEditor::XguiLinkStartEndSelectRequestHandler: Trying to handle non-GUI object. Skipped!");
        return;
    }
    linkEndPoints.addIfNotAlreadyThere(link);
}

void XSelectableDisplay::XguiLinkStartEndDeSelectRequestHandler(XBaseObject* object)
{
    auto* link = dynamic_cast<XGUILink*>(object);
    if (link == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR,
                      "XBaseEditor::XguiLinkStartEndDeSelectRequestHandler: Trying to handle non-GUI object. Skipped!");
        return;
    }
    linkEndPoints.removeAllInstancesOf(link);
}

// Drops the view from the list without calling XsetSelectState, unlike a deselect request. The
// same holds for the point and link versions below.
void XSelectableDisplay::XguiComponentClearSelectionHandler(XBaseObject* object)
{
    if (auto* view = dynamic_cast<XGUISizableComponent*>(object))
        componentSelection.removeAllInstancesOf(view);
}

void XSelectableDisplay::XguiComponentClearIOSelectionHandler(XBaseObject* object)
{
    if (auto* point = dynamic_cast<XGUIIO*>(object))
        pointSelection.removeAllInstancesOf(point);
}

void XSelectableDisplay::XguiComponentClearLinkSelectionHandler(XBaseObject* object)
{
    if (auto* link = dynamic_cast<XGUILink*>(object))
    {
        // A link may be held in both lists, so it has to leave both or one would keep the pointer.
        linkSelection.removeAllInstancesOf(link);
        linkEndPoints.removeAllInstancesOf(link);
    }
}

void XSelectableDisplay::XguiComponentParentContainerRepaintRequestHandler()
{
    repaint();
}

// Appends to the caller's array: entries already there stay, and a view that is already listed is
// not added twice.
void XSelectableDisplay::XguiComponentParentSelectedComponentRequestHandler(juce::Array<XBaseObject*>& views)
{
    for (auto* view : componentSelection)
        if (view != nullptr)
            views.addIfNotAlreadyThere(view);
}

void XSelectableDisplay::XguiComponentGainFocusRequestHandler()
{
    xsetDisplaySelected();
}

// ------------------------------------------------------------------------------------------------
// Presets of the selection. Of the selected views, controls bound offline to a DSP module take
// part; views of DSP modules and device cards join when their classes exist.

XControlBaseComponent* XSelectableDisplay::xofflineControlModel(XGUISizableComponent* view)
{
    // Returns the control's model, or null if it takes no part in presets. A result that is not
    // null has a non-null offlineModule, which the two preset methods below use without testing it
    // again.
    auto* widget = view != nullptr ? dynamic_cast<XControlBaseComponent*>(view->XgetModel()) : nullptr;
    if (widget == nullptr || widget->dataMode != DORMEK_DATA_OFFLINE || widget->offlineModule == nullptr)
        return nullptr;
    if (widget->controlKind != DORMEK_CONTROL_DSP && widget->controlKind != DORMEK_CONTROL_DALMIRANTE)
        return nullptr;
    return widget;
}

// Stores the current value of each of the control's parameters in the module's preset. Nothing is
// stored if the parameter definition is missing or has noPreset set.
void XSelectableDisplay::xcopyControlValuesToPreset(XControlBaseComponent& widget, unsigned short presetID)
{
    const auto* definition = widget.cachedParameterDefinition;
    if (definition == nullptr || definition->noPreset)
        return;
    XCompilableComponent* module = widget.offlineModule;
    XModulePreset* preset = nullptr;
    for (auto* id : widget.parameterList)
    {
        if (id == nullptr)
            continue;
        const int key = id->XgenerateParamKey();
        juce::var value;
        // A parameter whose value cannot be read is skipped and the others are still stored.
        if (!module->XgetCurrentValue((unsigned int) key, value))
            continue;
        // The preset is obtained at the first readable value, so a control with none does not
        // cause one to be made. If the second of three parameters is unreadable, the first obtains
        // the preset and the third reuses it.
        if (preset == nullptr)
            preset = module->xobtainPreset(presetID);
        if (preset == nullptr)
            return; // an ID beyond the slots, logged by the module
        preset->XsetValue(key, value);
    }
}

void XSelectableDisplay::xremoveControlValuesFromPreset(XControlBaseComponent& widget, unsigned short presetID)
{
    // The ID indexes the slots directly below, so it must be checked here first.
    if (presetID >= XCompilableComponent::C_numPresetSlots)
        return;
    // A reference, so the reset below empties the module's own slot.
    auto& slot = widget.offlineModule->presets[presetID];
    for (auto* id : widget.parameterList)
    {
        // Tested on every pass, since the slot may be empty from the start or become so in the
        // loop.
        if (slot == nullptr)
            return;
        if (id != nullptr)
            slot->XtakeValue((unsigned int) id->XgenerateParamKey());
        // A preset without values is not kept. If it held two values and both belong to this
        // control, the second pass brings the count to 0 and frees the slot, and a third pass
        // would return above.
        if (slot->XgetNumValues() == 0)
            slot.reset();
    }
}

void XSelectableDisplay::XguiComponentCopyValueToPresetRequestHandler(unsigned short presetID)
{
    for (auto* view : componentSelection)
        if (auto* widget = xofflineControlModel(view))
            xcopyControlValuesToPreset(*widget, presetID);
    // Sent once after the whole selection, even if no selected view took part.
    displayListeners.call([presetID](XSelectableDisplayListener& l) { l.XdisplayPresetModifiedRequest(presetID); });
}

void XSelectableDisplay::XguiComponentRemovePresetRequestHandler(unsigned short presetID)
{
    for (auto* view : componentSelection)
        if (auto* widget = xofflineControlModel(view))
            xremoveControlValuesFromPreset(*widget, presetID);
    displayListeners.call([presetID](XSelectableDisplayListener& l) { l.XdisplayPresetModifiedRequest(presetID); });
}
