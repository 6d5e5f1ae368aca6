#include "gui/view/XBaseEditor.h"
#include "core/XLogger.h"
#include "gui/view/XGUIConnectivityComponent.h"
#include "gui/view/XGUIIO.h"
#include "gui/view/XGUILink.h"
#include "model/component/XNamedComponent.h"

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
}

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
    {
        // A link an undo or a drop brings back is selected as a whole, both ends with it.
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
        if (auto* point = dynamic_cast<XGUIIO*>(object))
            pointSelection.removeAllInstancesOf(point);
        XSelectableDisplay::XremoveChild(object);
        return;
    }
    removeChildComponent(link);
    link->listeners.remove(this);
    shownLinks.removeAllInstancesOf(link);
    linkSelection.removeAllInstancesOf(link);
    linkEndPoints.removeAllInstancesOf(link);
}

void XBaseEditor::XdeSelectEverything()
{
    xdeSelectAll();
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
