/*
 * Turns mouse input and drags over a view into calls on that view. Mouse events share one path
 * through xforward, which drops them or passes them on in the owner's coordinates, while drags go
 * through xdropHost, which yields a target only for the editing kind. The kind is fixed at
 * construction and decides colour, forwarding and drops. The drop highlight is switched on by the
 * interest query and off again when the drag leaves or drops.
 */
#include "gui/view/XControlSelectThumb.h"
#include "gui/toolkit/XDragAndDropData.h"
#include "gui/view/XGUIConstant.h"

XControlSelectThumb::XControlSelectThumb(DormekControlThumbType thumbKind, XGUISizableComponent* thumbOwner)
    : kind(thumbKind), owner(thumbOwner)
{
    setMouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor);
    setInterceptsMouseClicks(true, false);
}

void XControlSelectThumb::XsetThumbSize(int w, int h)
{
    // The position is compared too, so a handle that was moved to (5, 0) goes back to the origin
    // even when its size is unchanged.
    if (w == thumbWidth && h == thumbHeight && getX() == 0 && getY() == 0)
        return;
    thumbWidth = w;
    thumbHeight = h;
    setBounds(0, 0, w, h);
}

juce::Colour XControlSelectThumb::XgetColour() const
{
    switch (kind)
    {
        case XCONTROL_THUMB_OFFLINE:
            return XGUIConstant::C_controlOffLineColour;
        case XCONTROL_THUMB_SELECTED:
            return XGUIConstant::C_controlSelectedColour;
        case XCONTROL_THUMB_EDITING:
        default:
            return dropHighlight ? XGUIConstant::C_controlAllowDropColour : XGUIConstant::C_controlEditingColour;
    }
}

bool XControlSelectThumb::hitTest(int, int)
{
    return true;
}

void XControlSelectThumb::paint(juce::Graphics& g)
{
    const auto colour = XgetColour();
    if (colour.isTransparent())
        return;
    g.setColour(colour);
    g.fillRect(0, 0, thumbWidth, thumbHeight);
}

void XControlSelectThumb::xforward(DormekControlSelectThumbAction action, const juce::MouseEvent& e)
{
    // Returning here still uses up the event, because JUCE delivers it to the component that was
    // hit and not to siblings behind it.
    if (kind == XCONTROL_THUMB_OFFLINE || owner == nullptr)
        return;
    owner->XperformControlThumbAction(action, e.getEventRelativeTo(owner));
}

void XControlSelectThumb::mouseDown(const juce::MouseEvent& e)
{
    xforward(XCONTROL_THUMB_PRESS, e);
}

void XControlSelectThumb::mouseDrag(const juce::MouseEvent& e)
{
    xforward(XCONTROL_THUMB_DRAG, e);
}

void XControlSelectThumb::mouseUp(const juce::MouseEvent& e)
{
    xforward(XCONTROL_THUMB_RELEASE, e);
}

void XControlSelectThumb::mouseDoubleClick(const juce::MouseEvent& e)
{
    xforward(XCONTROL_THUMB_DOUBLE_CLICK, e);
}

XControlSelectThumbHost* XControlSelectThumb::xdropHost() const
{
    if (kind != XCONTROL_THUMB_EDITING)
        return nullptr;
    return dynamic_cast<XControlSelectThumbHost*>(owner);
}

void XControlSelectThumb::xsetDropHighlight(bool on)
{
    // The interest query can run many times in one drag, so only a real change repaints.
    if (dropHighlight == on)
        return;
    dropHighlight = on;
    repaint();
}

namespace
{
/** The payload of a drag of any kind: which kinds the owner takes is for its own check. */
XDragAndDropData* xpayloadOf(const juce::DragAndDropTarget::SourceDetails& details)
{
    return dynamic_cast<XDragAndDropData*>(details.description.getObject());
}
} // namespace

bool XControlSelectThumb::isInterestedInDragSource(const SourceDetails& details)
{
    auto* host = xdropHost();
    auto* data = xpayloadOf(details);
    if (host == nullptr || data == nullptr || !host->xcheckDropOkay(data))
        return false;
    xsetDropHighlight(true);
    return true;
}

void XControlSelectThumb::itemDropped(const SourceDetails& details)
{
    auto* host = xdropHost();
    XDragAndDropData::Ptr data = xpayloadOf(details);
    // The checks run left to right: the payload is tested again just before the drop, and a
    // successful drop of a kind other than XDRAG_COMPONENTS skips the deselection.
    if (host != nullptr && data != nullptr && host->xcheckDropOkay(data.get()) && host->xperformDrop(data.get())
        && data->XgetKind() == XDRAG_COMPONENTS)
    {
        juce::Array<XGUIComponent*> dropped;
        if (data->XgetObjects(dropped))
            for (auto* view : dropped)
                if (dynamic_cast<XControlSelectThumbHost*>(view) != nullptr)
                    view->XtriggerContainerDeSelect();
    }
    // Runs for refused drops as well, otherwise the handle would keep the drop colour.
    xsetDropHighlight(false);
}

void XControlSelectThumb::itemDragExit(const SourceDetails&)
{
    xsetDropHighlight(false);
}
