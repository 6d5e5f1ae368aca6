#include "gui/view/XBaseEditor.h"
#include "core/XLogger.h"
#include "gui/view/XGUIConnectivityComponent.h"
#include "gui/view/XGUIIO.h"
#include "gui/view/XGUILink.h"

XBaseEditor::XBaseEditor(XBaseContainer* modelContainer) : XSelectableDisplay(modelContainer)
{
    setWantsKeyboardFocus(true);
}

XBaseEditor::~XBaseEditor()
{
    for (auto* link : shownLinks)
    {
        link->listeners.remove(this);
        removeChildComponent(link);
    }
    shownLinks.clear();
    pointSelection.clear();
    linkSelection.clear();
}

// ------------------------------------------------------------------------------------------------
// Children

void XBaseEditor::XinstantiateContainerGUIComponent()
{
    XSelectableDisplay::XinstantiateContainerGUIComponent();
    for (auto* child : XgetChildren())
        if (auto* block = dynamic_cast<XGUIConnectivityComponent*>(child))
            for (auto* side : { &block->XgetInputPoints(), &block->XgetOutputPoints() })
                for (auto* point : *side)
                    if (point != nullptr)
                        point->XreConnectGUIIOLinks();
}

void XBaseEditor::XaddChild(XBaseObject* object)
{
    auto* link = dynamic_cast<XGUILink*>(object);
    if (link == nullptr)
    {
        XSelectableDisplay::XaddChild(object);
        return;
    }
    addAndMakeVisible(link);
    link->toFront(false);
    shownLinks.addIfNotAlreadyThere(link);
    if (!link->listeners.contains(this))
        link->listeners.add(this);
    if (autoSelectNewViews)
        XguiLinkMultipleSelectRequestHandler(link);
}

void XBaseEditor::XremoveChild(XBaseObject* object)
{
    auto* link = dynamic_cast<XGUILink*>(object);
    if (link == nullptr)
    {
        if (auto* point = dynamic_cast<XGUIIO*>(object))
            pointSelection.removeAllInstancesOf(point);
        XSelectableDisplay::XremoveChild(object);
        return;
    }
    removeChildComponent(link);
    link->listeners.remove(this);
    shownLinks.removeAllInstancesOf(link);
    linkSelection.removeAllInstancesOf(link);
}

// ------------------------------------------------------------------------------------------------
// Point and link selection

void XBaseEditor::xclearPointSelection()
{
    const auto points = pointSelection;
    pointSelection.clear();
    for (auto* point : points)
        point->XsetSelectState(false);
}

void XBaseEditor::xclearLinkSelection()
{
    const auto links = linkSelection;
    linkSelection.clear();
    for (auto* link : links)
        link->XsetSelectState(false);
}

void XBaseEditor::XdeSelectEverything()
{
    xdeSelectAll();
    xclearPointSelection();
    xclearLinkSelection();
}

void XBaseEditor::XguiIODeSelectRequestHandler(XBaseObject* object)
{
    if (auto* point = dynamic_cast<XGUIIO*>(object))
    {
        pointSelection.removeAllInstancesOf(point);
        point->XsetSelectState(false);
    }
}

void XBaseEditor::XguiIOSingleSelectRequestHandler(XBaseObject* object)
{
    auto* point = dynamic_cast<XGUIIO*>(object);
    if (point == nullptr)
        return;
    xdeSelectAll();
    xclearLinkSelection();
    for (auto* other : juce::Array<XGUIIO*>(pointSelection))
        if (other != point)
            XguiIODeSelectRequestHandler(other);
    XguiIOMultipleSelectRequestHandler(point);
}

void XBaseEditor::XguiIOMultipleSelectRequestHandler(XBaseObject* object)
{
    if (auto* point = dynamic_cast<XGUIIO*>(object))
    {
        pointSelection.addIfNotAlreadyThere(point);
        point->XsetSelectState(true);
    }
}

void XBaseEditor::XguiIOToggleSelectRequestHandler(XBaseObject* object)
{
    if (auto* point = dynamic_cast<XGUIIO*>(object))
    {
        if (pointSelection.contains(point))
            XguiIODeSelectRequestHandler(point);
        else
            XguiIOMultipleSelectRequestHandler(point);
    }
}

void XBaseEditor::XguiLinkDeSelectRequestHandler(XBaseObject* object)
{
    if (auto* link = dynamic_cast<XGUILink*>(object))
    {
        linkSelection.removeAllInstancesOf(link);
        link->XsetSelectState(false);
    }
}

void XBaseEditor::XguiLinkSingleSelectRequestHandler(XBaseObject* object)
{
    auto* link = dynamic_cast<XGUILink*>(object);
    if (link == nullptr)
        return;
    xdeSelectAll();
    xclearPointSelection();
    for (auto* other : juce::Array<XGUILink*>(linkSelection))
        if (other != link)
            XguiLinkDeSelectRequestHandler(other);
    XguiLinkMultipleSelectRequestHandler(link);
}

void XBaseEditor::XguiLinkMultipleSelectRequestHandler(XBaseObject* object)
{
    if (auto* link = dynamic_cast<XGUILink*>(object))
    {
        linkSelection.addIfNotAlreadyThere(link);
        link->XsetSelectState(true);
    }
}

void XBaseEditor::XguiLinkToggleSelectRequestHandler(XBaseObject* object)
{
    if (auto* link = dynamic_cast<XGUILink*>(object))
    {
        if (linkSelection.contains(link))
            XguiLinkDeSelectRequestHandler(link);
        else
            XguiLinkMultipleSelectRequestHandler(link);
    }
}

void XBaseEditor::XguiComponentClearIOSelectionHandler(XBaseObject* object)
{
    if (auto* point = dynamic_cast<XGUIIO*>(object))
        pointSelection.removeAllInstancesOf(point);
}

void XBaseEditor::XguiComponentClearLinkSelectionHandler(XBaseObject* object)
{
    if (auto* link = dynamic_cast<XGUILink*>(object))
        linkSelection.removeAllInstancesOf(link);
}

// ------------------------------------------------------------------------------------------------
// Moves

juce::Array<XGUILink*> XBaseEditor::xattachedLinks() const
{
    juce::Array<XGUILink*> attached;
    for (auto* link : shownLinks)
        for (auto* view : componentSelection)
            if (link->XgetSourceView() == view || link->XgetDestinationView() == view)
                attached.addIfNotAlreadyThere(link);
    return attached;
}

void XBaseEditor::XguiComponentStartMoveResizeRequestHandler()
{
    moveStarted = true;
    lastDx = lastDy = lastDw = lastDh = 0;
    const auto attached = xattachedLinks();
    for (auto* link : linkSelection)
        link->XstartMoveResize();
    for (auto* link : attached)
        if (!linkSelection.contains(link))
            link->XstartMoveResize();
    for (auto* view : componentSelection)
        view->XstartMoveResize();
}

void XBaseEditor::XguiComponentDragRequestHandler(int dx, int dy, int dw, int dh)
{
    if (!moveStarted || !supportDragAndDrop)
        return;
    dx = dx / 10 * 10;
    dy = dy / 10 * 10;
    dw = dw / 10 * 10;
    dh = dh / 10 * 10;
    if (dx == lastDx && dy == lastDy && dw == lastDw && dh == lastDh)
        return;
    lastDx = dx;
    lastDy = dy;
    lastDw = dw;
    lastDh = dh;
    const auto attached = xattachedLinks();
    for (auto* view : componentSelection)
        view->XdragMoveResize(dx, dy, dw, dh, true);
    for (auto* link : linkSelection)
        link->XdragMoveResize(dx, dy, dw, dh, !attached.contains(link));
    for (auto* link : attached)
    {
        link->XupdateStartPointPosition();
        link->XupdateEndPointPosition();
    }
}

void XBaseEditor::XguiComponentEndMoveResizeRequestHandler()
{
    if (!moveStarted)
        return;
    moveStarted = false;
    const auto attached = xattachedLinks();
    for (auto* view : componentSelection)
        view->XendMoveResize();
    for (auto* link : linkSelection)
        link->XendMoveResize();
    for (auto* link : attached)
        if (!linkSelection.contains(link))
            link->XendMoveResize();
    lastDx = lastDy = lastDw = lastDh = 0;
}
