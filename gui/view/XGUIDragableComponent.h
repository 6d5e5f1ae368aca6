#pragma once
// The views that take part in drag and drop and act in two ways: drawing items of pages and design
// screens and every control widget view. For each mouse event it decides from the operating mode,
// the select state and the Ctrl or Command key whether the event is editing (select, move, resize,
// pop-up menu, as a sizable view does) or operation of the control (the xcontrol operations that
// control views override). In control mode a drag with Ctrl or Command held picks up the view and
// every other selected view for drag and drop. Owned by its display; message thread only.

#include "gui/view/XGUISizableComponent.h"

/** A sizable view that can be expanded; adds nothing. */
class XGUIExpandableComponent : public XGUISizableComponent
{
public:
    using XGUISizableComponent::XGUISizableComponent;
};

class XGUIDragableComponent : public XGUIExpandableComponent, public juce::DragAndDropContainer
{
public:
    explicit XGUIDragableComponent(XComponent* model);
    ~XGUIDragableComponent() override;

    virtual void xcontrolMouseDown(const juce::MouseEvent& e);
    virtual void xcontrolMouseUp(const juce::MouseEvent& e);
    virtual void xcontrolMouseDoubleClick(const juce::MouseEvent& e);
    virtual void xcontrolMosueDrag(const juce::MouseEvent& e);
    virtual void xeditMouseDown(const juce::MouseEvent& e);
    virtual void xeditMouseUp(const juce::MouseEvent& e);
    virtual void xeditMouseDoubleClick(const juce::MouseEvent& e);
    virtual void xeditMosueDrag(const juce::MouseEvent& e);

    /** Events of the control view's select thumb: 0 release, 1 press, 2 double click, 3 drag. */
    void XperformControlThumbAction(DormekControlSelectThumbAction action, const juce::MouseEvent& e) override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;

    /** Starts dragging this view and the rest of the selection, unless a drag is in progress. */
    void xstartDraggingComponent();

    /** A component drag is in progress: set at its start, cleared by the next release of any
        draggable view or of a select thumb. */
    static bool C_draggingComponent;
    /** The views of the current drag: the one that started it, then the other selected ones. The
        drag payload carries its own copy. */
    static juce::Array<XGUIDragableComponent*> C_draggingComponents;

private:
    /** Control mode, without Ctrl or Command. */
    bool xisControlEvent(const juce::MouseEvent& e) const;
    /** An edit-mode drag moves the selection, anything else starts a component drag. */
    void xeditOrDrag(const juce::MouseEvent& e);

    JUCE_DECLARE_NON_COPYABLE(XGUIDragableComponent)
};
