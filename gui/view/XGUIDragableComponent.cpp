/*
 * Sorts each mouse event into operating the control or editing the view, then calls an xcontrol
 * hook or passes a request to the listeners or the sizable view. Events from a select thumb skip
 * that sorting and go straight to the editing side. Both routes meet in one drag method, which
 * moves the selection in edit mode and otherwise starts a drag and drop. Two static members
 * describe that drag for all views together, so there is one component drag at a time, and a
 * release has to clear the flag before the next can start.
 */
#include "gui/view/XGUIDragableComponent.h"
#include "gui/toolkit/XDragAndDropData.h"

bool XGUIDragableComponent::C_draggingComponent = false;
// Plain pointers without ownership, which is why the destructor takes its view out.
juce::Array<XGUIDragableComponent*> XGUIDragableComponent::C_draggingComponents;

XGUIDragableComponent::XGUIDragableComponent(XComponent* boundModel) : XGUIExpandableComponent(boundModel) {}

XGUIDragableComponent::~XGUIDragableComponent()
{
    // A view that goes away is no longer among the dragged ones.
    C_draggingComponents.removeAllInstancesOf(this);
}

// These hooks do nothing by default, so a view overrides just those it needs and has no base
// behaviour to call.
void XGUIDragableComponent::xcontrolMouseDown(const juce::MouseEvent&) {}
void XGUIDragableComponent::xcontrolMouseUp(const juce::MouseEvent&) {}
void XGUIDragableComponent::xcontrolMouseDoubleClick(const juce::MouseEvent&) {}
void XGUIDragableComponent::xcontrolMosueDrag(const juce::MouseEvent&) {}
void XGUIDragableComponent::xeditMouseDown(const juce::MouseEvent&) {}
void XGUIDragableComponent::xeditMouseUp(const juce::MouseEvent&) {}
void XGUIDragableComponent::xeditMouseDoubleClick(const juce::MouseEvent&) {}
void XGUIDragableComponent::xeditMosueDrag(const juce::MouseEvent&) {}

bool XGUIDragableComponent::xisControlEvent(const juce::MouseEvent& e) const
{
    // In edit mode this is false with or without a key, so each event there counts as editing.
    return operatingMode == XGUI_CONTROL_MODE && !(e.mods.isCtrlDown() || e.mods.isCommandDown());
}

void XGUIDragableComponent::mouseDown(const juce::MouseEvent& e)
{
    // A right press on a selected view is left out, so that it reaches the editing side even in
    // control mode without a key.
    if (xisControlEvent(e) && !(selectState && e.mods.isRightButtonDown()))
    {
        xcontrolMouseDown(e);
        listeners.call([](XGUIComponentListener& l) { l.XguiComponentGainFocusRequestHandler(); });
        return;
    }
    xeditMouseDownDefault(e);
}

void XGUIDragableComponent::mouseUp(const juce::MouseEvent& e)
{
    // Cleared ahead of the early returns below; otherwise a release handled as a control event
    // would leave the flag set and block later drags.
    C_draggingComponent = false;
    if (selectState && operatingMode == XGUI_CONTROL_MODE && e.mods.isRightButtonDown())
    {
        xeditMouseDownDefault(e);
        return;
    }
    if (xisControlEvent(e))
    {
        xcontrolMouseUp(e);
        return;
    }
    // JUCE hands a release the buttons held just before it, so this asks whether the left button
    // was the one let go.
    if (e.mods.isLeftButtonDown())
        listeners.call([](XGUIComponentListener& l) { l.XguiComponentEndMoveResizeRequestHandler(); });
}

void XGUIDragableComponent::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (xisControlEvent(e))
        xcontrolMouseDoubleClick(e);
    else
        listeners.call([this](XGUIComponentListener& l) { l.XguiComponentDoubleClickRequestHandler(this); });
}

void XGUIDragableComponent::mouseDrag(const juce::MouseEvent& e)
{
    if (xisControlEvent(e))
        xcontrolMosueDrag(e);
    else
        xeditOrDrag(e);
}

void XGUIDragableComponent::xeditOrDrag(const juce::MouseEvent& e)
{
    if (operatingMode == XGUI_EDIT_MODE)
    {
        // In edit mode a drag with another button does nothing.
        if (e.mods.isLeftButtonDown())
            xsendDragRequest(e);
    }
    else
    {
        xstartDraggingComponent();
    }
}

void XGUIDragableComponent::XperformControlThumbAction(DormekControlSelectThumbAction action, const juce::MouseEvent& e)
{
    switch (action)
    {
        case XCONTROL_THUMB_RELEASE:
            C_draggingComponent = false;
            if (e.mods.isLeftButtonDown())
                listeners.call([](XGUIComponentListener& l) { l.XguiComponentEndMoveResizeRequestHandler(); });
            break;
        case XCONTROL_THUMB_PRESS:
            xeditMouseDownDefault(e);
            break;
        case XCONTROL_THUMB_DOUBLE_CLICK:
            // Only here does an edit-mode double click reach the view's own hook; one that arrives
            // through mouseDoubleClick goes to the listeners.
            if (operatingMode == XGUI_EDIT_MODE)
                xeditMouseDoubleClick(e);
            else
                listeners.call([this](XGUIComponentListener& l) { l.XguiComponentDoubleClickRequestHandler(this); });
            break;
        case XCONTROL_THUMB_DRAG:
            xeditOrDrag(e);
            break;
        default:
            break;
    }
}

void XGUIDragableComponent::xstartDraggingComponent()
{
    // Drag events keep arriving while the button is held; only the first may start the drag.
    if (C_draggingComponent)
        return;
    C_draggingComponent = true;
    C_draggingComponents.clear();
    C_draggingComponents.add(this);

    // The view itself goes in first and the loop below starts at index 1. If view A starts the
    // drag and a listener appends A and B, the list is A, A, B and the drag holds A, B.
    juce::Array<XBaseObject*> selected;
    selected.add(this);
    listeners.call([&selected](XGUIComponentListener& l) { l.XguiComponentParentSelectedComponentRequestHandler(selected); });
    for (int i = 1; i < selected.size(); ++i)
        if (auto* view = dynamic_cast<XGUIDragableComponent*>(selected.getUnchecked(i)))
            C_draggingComponents.addIfNotAlreadyThere(view);

    // Built from the filtered list, so the payload has the same views in the same order, without
    // duplicates or selected objects that cannot be dragged.
    juce::Array<XBaseObject*> carried;
    for (auto* view : C_draggingComponents)
        carried.add(view);
    // JUCE now repeats drag events every 50 ms even while the mouse rests; repeats that come back
    // to this method stop at the flag.
    beginDragAutoRepeat(50);
    // The views go to another editor (a list editor beside the page, another page): the drag's
    // picture lies on the desktop so that every window's targets are found, not only the view's own.
    startDragging(XDragAndDropData::XmakeDescription(XDRAG_COMPONENTS, carried), this, juce::ScaledImage(), true,
                  nullptr, nullptr);
}
