#pragma once
// The views of drawing items (labels, pictures, shapes, page buttons, web browsers) on control
// pages and panel drawings. A drawing view adds to the draggable view two full-size handles: the
// transparent editing handle, which takes the mouse over the whole view in edit mode so that
// selecting, moving, resizing and double clicks work anywhere on it, and the selection handle,
// which tints a selected view. In control mode it paints a half-transparent orange over a selected
// view, and in edit mode it offers copy, delete and the two z-order moves in its pop-up menu.
// XGUIDrawingInactiveComponent is the base of the passive views (labels, pictures, shapes): on a
// display in touch mode (the touch panel's pages) they let touches through to what lies under
// them, while their own children still receive them. Created by the object factory from the
// model's view object ID, owned by its display; message thread only.

#include "gui/view/XControlSelectThumb.h"
#include "gui/view/XGUIDragableComponent.h"

class XDrawingComponent;
class XSelectableDisplay;

class XGUIDrawingComponent : public XGUIDragableComponent
{
public:
    /** Painted over a selected view in control mode (orange at alpha 0x80). */
    static const juce::Colour C_controlSelectedTint;

    explicit XGUIDrawingComponent(XComponent* model);
    /** Deletes the selection handle, then the editing handle. */
    ~XGUIDrawingComponent() override;

    /** With a drawing model: the editing handle in edit mode, the model read, the bounds set.
        Anything else: nothing. */
    void XinstantiateGUIChildObject() override;
    /** A change of mode stores mode and flag; control mode takes the editing handle off the view
        (it stays alive), edit mode puts it on top. The same mode again changes nothing, not even
        the flag. */
    void XsetGUIOperatingMode(DormekGUIOperatingMode mode, bool supportDragAndDrop) override;
    /** The framework's selection, then on a change the selection handle shown on top or taken
        off (kept for the next selection). */
    void XsetSelectState(bool selected) override;
    /** Copy, Delete, Move to Top, Move to Back in edit mode with drag and drop on an editable
        drawing model; else nothing. Always true. */
    bool XpreparePopup(juce::PopupMenu* menu) override;
    /** Items 40 to 43 become delete, copy, move-to-top and move-to-back requests to every
        listener, last added first; anything else goes to the framework. */
    void XperformPopupAction(int itemID) override;

    /** The framework's body, then the control-mode selection tint. */
    void paint(juce::Graphics& g) override;
    /** Both handles (shown or not) cover the whole view. */
    void resized() override;

    /** The model as a drawing item, or null. */
    XDrawingComponent* XgetDrawingModel() const;
    /** The display in touch mode that shows the view, or null: on the touch panel's pages the
        passive views let touches through. */
    XSelectableDisplay* XgetTouchModeDisplay() const;
    /** Null until the view first enters edit mode after placing. */
    XControlSelectThumb* XgetEditingThumb() const { return editingThumb.get(); }
    /** Null until the view is first selected. */
    XControlSelectThumb* XgetSelectionThumb() const { return selectionThumb.get(); }

protected:
    /** The ARGB 80FFA500 tint over the whole view when selected in control mode. */
    void xpaintSelectionTint(juce::Graphics& g);
    /** Creates the handle of the kind when missing, sizes it, shows it as a child on top. */
    void xshowThumb(std::unique_ptr<XControlSelectThumb>& thumb, DormekControlThumbType kind);
    /** Takes the handle off the children when it is one; the object stays. */
    void xhideThumb(const std::unique_ptr<XControlSelectThumb>& thumb);

    std::unique_ptr<XControlSelectThumb> editingThumb;
    std::unique_ptr<XControlSelectThumb> selectionThumb;

private:
    JUCE_DECLARE_NON_COPYABLE(XGUIDrawingComponent)
};

/** The passive drawing views: no action of their own in control mode. */
class XGUIDrawingInactiveComponent : public XGUIDrawingComponent
{
public:
    using XGUIDrawingComponent::XGUIDrawingComponent;

    /** On a display in touch mode only a point over a visible child is hit (the view itself
        lets touches through); elsewhere the view's own test decides. */
    bool hitTest(int x, int y) override;

protected:
    /** Where the view takes the mouse away from touch mode: everywhere here; the shapes narrow it. */
    virtual bool xhitTestDrawing(int x, int y);
};
