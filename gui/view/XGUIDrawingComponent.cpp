/*
 * Keeps two handles in step with the view's state: the editing handle follows the operating mode,
 * the selection handle follows the selection. Each is created when first needed, then only added
 * to or taken off the children, so switching back and forth reuses the same object. Placing the
 * view, changing its mode and selecting it all go through the same show and hide helpers, while
 * resizing adjusts whichever handles exist. The passive variant changes hit testing alone, so that
 * touches can fall through to what lies beneath.
 */
#include "gui/view/XGUIDrawingComponent.h"
#include "core/XLabelText.h"
#include "gui/view/XSelectableDisplay.h"
#include "model/component/XDrawingComponent.h"

const juce::Colour XGUIDrawingComponent::C_controlSelectedTint(0x80ffa500u);

XGUIDrawingComponent::XGUIDrawingComponent(XComponent* boundModel) : XGUIDragableComponent(boundModel) {}

XGUIDrawingComponent::~XGUIDrawingComponent()
{
    // The handles hold a pointer to this view, so they go while it is still a complete drawing
    // view.
    selectionThumb.reset();
    editingThumb.reset();
}

XDrawingComponent* XGUIDrawingComponent::XgetDrawingModel() const
{
    // Null both for no model and for a model of another kind, so callers have to check.
    return dynamic_cast<XDrawingComponent*>(model);
}

XSelectableDisplay* XGUIDrawingComponent::XgetTouchModeDisplay() const
{
    // Only the nearest enclosing display counts: if it is not in touch mode the result is null,
    // even when a display further out is.
    auto* display = findParentComponentOfClass<XSelectableDisplay>();
    return display != nullptr && display->swipeMode ? display : nullptr;
}

// May be called again for a handle already shown: it is resized and raised, not duplicated. The
// kind matters only at the first call, when the handle is made.
void XGUIDrawingComponent::xshowThumb(std::unique_ptr<XControlSelectThumb>& thumb, DormekControlThumbType kind)
{
    if (thumb == nullptr)
        thumb = std::make_unique<XControlSelectThumb>(kind, this);
    thumb->XsetThumbSize(getWidth(), getHeight());
    thumb->setVisible(true);
    // Adding a child this way leaves its visibility alone, hence the explicit setVisible before
    // it.
    if (thumb->getParentComponent() != this)
        addChildComponent(thumb.get());
    // The handle shown last lies on top, so selecting a view in edit mode puts the selection
    // handle above the editing one. The false keeps keyboard focus where it is.
    thumb->toFront(false);
}

void XGUIDrawingComponent::xhideThumb(const std::unique_ptr<XControlSelectThumb>& thumb)
{
    if (thumb != nullptr && thumb->getParentComponent() == this)
        removeChildComponent(thumb.get());
}

void XGUIDrawingComponent::XinstantiateGUIChildObject()
{
    if (XgetDrawingModel() == nullptr)
        return;
    // A view already in edit mode needs its handle from here, since setting the same mode again
    // returns early.
    if (operatingMode == XGUI_EDIT_MODE)
        xshowThumb(editingThumb, XCONTROL_THUMB_EDITING);
    // Reading the model comes before placing, so that the bounds are the model's. The handle shown
    // above still has the old size; the resize that follows a changed size corrects it.
    XobtainDataFromModel();
    setBounds(x, y, width, height);
}

void XGUIDrawingComponent::XsetGUIOperatingMode(DormekGUIOperatingMode mode, bool dragAndDrop)
{
    if (mode == operatingMode)
        return;
    XGUIDragableComponent::XsetGUIOperatingMode(mode, dragAndDrop);
    if (mode == XGUI_CONTROL_MODE)
        xhideThumb(editingThumb);
    else if (mode == XGUI_EDIT_MODE)
        xshowThumb(editingThumb, XCONTROL_THUMB_EDITING);
}

void XGUIDrawingComponent::XsetSelectState(bool selected)
{
    const bool before = selectState;
    XGUIDragableComponent::XsetSelectState(selected);
    if (before == selectState)
        return;
    // Tests the state the framework left, not the argument, so the handle follows what was really
    // stored.
    if (selectState)
        xshowThumb(selectionThumb, XCONTROL_THUMB_SELECTED);
    else
        xhideThumb(selectionThumb);
}

bool XGUIDrawingComponent::XpreparePopup(juce::PopupMenu* menu)
{
    auto* drawing = XgetDrawingModel();
    // Leaving the menu untouched still counts as handled, hence true.
    if (menu == nullptr || drawing == nullptr || operatingMode == XGUI_CONTROL_MODE || !supportDragAndDrop
        || drawing->nonEditable)
        return true;
    menu->addSeparator();
    menu->addItem(C_menuCopy, XLabelText::XgetText(87));
    menu->addItem(C_menuDelete, XLabelText::XgetText(89));
    menu->addSeparator();
    menu->addItem(C_menuMoveToTop, XLabelText::XgetText(438));
    menu->addItem(C_menuMoveToBack, XLabelText::XgetText(439));
    return true;
}

void XGUIDrawingComponent::XperformPopupAction(int itemID)
{
    switch (itemID)
    {
        case C_menuDelete:
            listeners.call([](XGUIComponentListener& l) { l.XguiComponentDeleteRequestHandler(); });
            break;
        case C_menuCopy:
            listeners.call([](XGUIComponentListener& l) { l.XguiComponentCopyRequestHandler(); });
            break;
        case C_menuMoveToTop:
            listeners.call([](XGUIComponentListener& l) { l.XguiComponentMoveToTopRequestHandler(); });
            break;
        case C_menuMoveToBack:
            listeners.call([](XGUIComponentListener& l) { l.XguiComponentMoveToBackRequestHandler(); });
            break;
        default:
            // Calls the framework's base class by name, so an override in a class between the two
            // is not run.
            XGUIComponent::XperformPopupAction(itemID);
            break;
    }
}

// Has to run after the body is painted, or the body would cover the tint. JUCE draws child
// components after this, so they are not tinted.
void XGUIDrawingComponent::xpaintSelectionTint(juce::Graphics& g)
{
    if (operatingMode != XGUI_CONTROL_MODE || !selectState)
        return;
    g.setColour(C_controlSelectedTint);
    g.fillRect(getLocalBounds());
}

void XGUIDrawingComponent::paint(juce::Graphics& g)
{
    XGUIDragableComponent::paint(g);
    xpaintSelectionTint(g);
}

void XGUIDrawingComponent::resized()
{
    // A handle that is off the view is resized as well; one not yet created is skipped.
    for (auto* thumb : { editingThumb.get(), selectionThumb.get() })
        if (thumb != nullptr)
            thumb->XsetThumbSize(getWidth(), getHeight());
}

// ------------------------------------------------------------------------------------------------

bool XGUIDrawingInactiveComponent::hitTest(int px, int py)
{
    if (XgetTouchModeDisplay() == nullptr)
        return xhitTestDrawing(px, py);
    // The point is shifted into the child's own coordinates before the child is asked: with a
    // child at 10, 20 a touch at 15, 26 is tested as 5, 6. A child may thus refuse a point inside
    // its bounds.
    for (auto* child : getChildren())
        if (child->isVisible() && child->getBounds().contains(px, py)
            && child->hitTest(px - child->getX(), py - child->getY()))
            return true;
    // JUCE then looks for a component beneath this one, which is how the touch passes through.
    return false;
}

// Consulted only outside touch mode, so an override that narrows the area has no effect on a
// touch-mode display.
bool XGUIDrawingInactiveComponent::xhitTestDrawing(int, int)
{
    return true;
}
