#pragma once
// The full-size handle of a view: a rectangle that covers its owner view and lies in front of the
// owner's other children. The editing handle (transparent) takes the mouse in edit mode and hands
// press, drag, release and double click to the owner's XperformControlThumbAction, so selecting,
// moving and resizing work over the whole view; the selection handle paints the selected colour
// over the view and forwards the same way; the offline overlay swallows the mouse. Owned by its
// view; message thread only.

#include "gui/view/XGUISizableComponent.h"

class XDragAndDropData;

/** The kind of a full-size handle: 0 offline overlay, 1 selection, 2 editing. */
enum DormekControlThumbType
{
    XCONTROL_THUMB_OFFLINE = 0,
    XCONTROL_THUMB_SELECTED = 1,
    XCONTROL_THUMB_EDITING = 2,
};

/** An owner view that takes dropped views on its editing handle (the control views). */
class XControlSelectThumbHost
{
public:
    virtual ~XControlSelectThumbHost() = default;
    /** Whether the payload may be dropped on the owner. */
    virtual bool xcheckDropOkay(XDragAndDropData* data) = 0;
    /** Drops the payload on the owner; true when it took it. */
    virtual bool xperformDrop(XDragAndDropData* data) = 0;
};

class XControlSelectThumb : public juce::Component, public juce::DragAndDropTarget
{
public:
    /** Size 0 by 0 until the owner sizes it; the four-way move cursor. The owner may be null. */
    XControlSelectThumb(DormekControlThumbType kind, XGUISizableComponent* owner);

    /** Gives the handle the area (0, 0, w, h); an unchanged area is left alone. */
    void XsetThumbSize(int w, int h);

    DormekControlThumbType XgetKind() const { return kind; }
    int XgetWidth() const { return thumbWidth; }
    int XgetHeight() const { return thumbHeight; }
    /** The colour the handle paints: transparent (editing), selected colour or offline cover. */
    juce::Colour XgetColour() const;

    /** Every point of the area: the handle takes every click there. */
    bool hitTest(int x, int y) override;
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

    /** Only the editing handle of an owner that takes drops: a payload the owner accepts lights
        the handle green. */
    bool isInterestedInDragSource(const SourceDetails& details) override;
    /** Drops on the owner; the dropped views are deselected when it took them. */
    void itemDropped(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    bool XgetDropHighlight() const { return dropHighlight; }

private:
    /** The owner as a drop host when this is its editing handle, else null. */
    XControlSelectThumbHost* xdropHost() const;
    void xsetDropHighlight(bool on);

    /** Kinds 1 and 2 with an owner hand the event on; kind 0 swallows it. */
    void xforward(DormekControlSelectThumbAction action, const juce::MouseEvent& e);

    const DormekControlThumbType kind;
    XGUISizableComponent* const owner; // not owned; owns the handle
    int thumbWidth = 0;
    int thumbHeight = 0;
    bool dropHighlight = false;

    JUCE_DECLARE_NON_COPYABLE(XControlSelectThumb)
};
