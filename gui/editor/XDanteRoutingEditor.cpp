/*
 * Draws Dante routing as a matrix, with transmit channels as columns and receive channels as rows,
 * and keeps its cables in step with what the devices report. Building the page gives each device a
 * detail view inside the matrix and two strips along its edges. The strips report to this editor
 * as a listener. One handler finds the column or row under a position, and another compares a
 * receiver's ports with its device and replaces the cables that differ.
 */
#include "gui/editor/XDanteRoutingEditor.h"
#include "core/XLogger.h"
#include "gui/network/XDVDanteDetailGUIComponent.h"
#include "model/component/XComponentContainer.h"
#include "model/component/XSystemIO.h"
#include "model/component/XSystemLink.h"
#include "model/device/XDanteConnectionDetailDevice.h"
#include "model/device/XPhysicalDevice.h"
#include "proxy/XDeviceProxy.h"

namespace
{
constexpr DormekObjectID C_detailViewID = 420001, C_transmitterViewID = 420002, C_receiverViewID = 420003;

// Returns null when the created object is not of the expected view type, and deletes that object
// first so it does not leak.
XDanteConnectionDetailDeviceGUIComponent* xmakeView(DormekObjectID id, XComponent* parentDisplay,
                                                    XDanteConnectionDetailDevice* device)
{
    XBaseObject* made = XBaseObject::XcreateObject(id, parentDisplay, device);
    auto* view = dynamic_cast<XDanteConnectionDetailDeviceGUIComponent*>(made);
    if (view == nullptr)
        delete made;
    return view;
}
} // namespace

XDanteRoutingEditor::XDanteRoutingEditor(XBaseContainer* container) : XBaseEditor(container) {}

XDanteRoutingEditor::~XDanteRoutingEditor()
{
    xclearStrips();
}

void XDanteRoutingEditor::xclearStrips()
{
    // The strips were added as plain child components rather than through XaddChild, so their
    // listener entry and their place on the canvas are undone here by hand.
    for (auto* strip : strips)
    {
        strip->XunInstantiateGUIChildObject();
        strip->listeners.remove(this);
        removeChildComponent(strip);
    }
    strips.clear();
}

XDanteConnectionDetailDevice* XDanteRoutingEditor::xdevice(unsigned short componentID) const
{
    if (modelContainer == nullptr)
        return nullptr;
    return dynamic_cast<XDanteConnectionDetailDevice*>(modelContainer->XgetChildComponent(componentID));
}

void XDanteRoutingEditor::XinstantiateContainerGUIComponent()
{
    if (modelContainer == nullptr)
        return;
    juce::Array<XDanteConnectionDetailDevice*> devices;
    for (auto* child : modelContainer->XgetChildren())
        if (auto* device = dynamic_cast<XDanteConnectionDetailDevice*>(child))
            devices.add(device);
    // The sort is stable, so devices with equal displayOrder keep the container's order and the
    // matrix looks the same on every build.
    std::stable_sort(devices.begin(), devices.end(),
                     [](const XDanteConnectionDetailDevice* a, const XDanteConnectionDetailDevice* b)
                     { return a->displayOrder < b->displayOrder; });
    // The totals are needed before any view is placed, because every detail box reaches to the
    // right and bottom edges of the whole matrix.
    int columns = 0, rows = 0;
    for (auto* device : devices)
    {
        columns += device->outputPoints.size();
        rows += device->inputPoints.size();
    }
    const int right = C_matrixLeft + C_first + C_pitch * columns + C_first;
    const int bottom = C_matrixTop + C_first + C_pitch * rows + C_first;

    int columnStart = C_matrixLeft + C_first, rowStart = C_matrixTop + C_first;
    for (auto* device : devices)
    {
        const int transmit = device->outputPoints.size(), receive = device->inputPoints.size();
        // The box starts at the device's own first column and row. With devices of 2 and 3
        // outputs, the second box starts 2 * C_pitch further right than the first, yet both end at
        // the same right edge.
        const juce::Rectangle<int> detailBox(columnStart - C_first, rowStart - C_first, right - (columnStart - C_first),
                                             bottom - (rowStart - C_first));
        if (auto* detail = xmakeView(C_detailViewID, this, device))
        {
            XaddChild(detail);
            detail->XplaceView(detailBox);
            detail->XinstantiateGUIChildObject();
            detailViews.add(detail);
        }
        const juce::Rectangle<int> transmitterBox(columnStart - C_first, C_matrixTop - C_stripDepth,
                                                  C_pitch * transmit + 2 * C_first, C_stripDepth);
        const juce::Rectangle<int> receiverBox(C_matrixLeft - C_stripDepth, rowStart - C_first, C_stripDepth,
                                               C_pitch * receive + 2 * C_first);
        for (auto [id, box] : { std::pair<DormekObjectID, juce::Rectangle<int>>(C_transmitterViewID, transmitterBox),
                                std::pair<DormekObjectID, juce::Rectangle<int>>(C_receiverViewID, receiverBox) })
            if (auto* strip = xmakeView(id, this, device))
            {
                strips.add(strip);
                addAndMakeVisible(strip);
                strip->listeners.add(this);
                strip->XplaceView(box);
                strip->XinstantiateGUIChildObject();
            }
        // Advances even when a view could not be made, so the following devices keep their places.
        columnStart += C_pitch * transmit;
        rowStart += C_pitch * receive;
    }
    // Only once every view exists can a square find the views at both of its ends.
    for (auto* detail : detailViews)
        for (auto* column : detail->XgetOutputPoints())
            if (column != nullptr)
            {
                column->XreConnectGUIIOLinks();
                for (auto* square : column->outputLinkViews)
                    square->XrefreshGUIObject();
            }
    XsetGUIContainerMode(operatingMode);
}

void XDanteRoutingEditor::XguiComponentDanteLocateIOObjectRequestHandler(XBaseObject* point, int x, int y,
                                                                         XBaseObject*& found)
{
    found = nullptr;
    auto* asking = dynamic_cast<XGUIIO*>(point);
    auto* port = asking != nullptr ? asking->XgetIO() : nullptr;
    if (port == nullptr || (port->ioBehavior != DORMEK_IO_INPUT && port->ioBehavior != DORMEK_IO_OUTPUT))
        return;
    // An input port looks for a column to connect to, an output port for a row.
    const bool wantColumn = port->ioBehavior == DORMEK_IO_INPUT;
    for (auto* view : detailViews)
    {
        const auto box = view->XgetBox();
        for (auto* candidate : wantColumn ? view->XgetOutputPoints() : view->XgetInputPoints())
        {
            if (candidate == nullptr)
                continue;
            // Along its own axis only: a column is found at its x anywhere down the matrix, a row
            // at its y anywhere across it.
            const auto bounds = candidate->getBounds() + box.getPosition();
            // The far edge is excluded, so a position on the border of two adjoining columns
            // matches only the second.
            if (wantColumn ? (x >= bounds.getX() && x < bounds.getRight()) : (y >= bounds.getY() && y < bounds.getBottom()))
            {
                found = candidate;
                return;
            }
        }
    }
}

void XDanteRoutingEditor::XguiComponentDanteConnectionRequestHandler(XBaseObject* device, int, int)
{
    if (auto* receiver = dynamic_cast<XDanteConnectionDetailDevice*>(device))
        XrefreshRoutes(*receiver);
}

void XDanteRoutingEditor::XrefreshRoutes(XDanteConnectionDetailDevice& receiver)
{
    XPhysicalDevice* device = receiver.mappedPhysicalDevice;
    // Without an online device there is no report to compare with, so the existing cables stay as
    // they are.
    if (device == nullptr || device->proxy == nullptr || !device->proxy->XisProxyOnline() || modelContainer == nullptr)
        return;
    for (int k = 0; k < receiver.inputPoints.size(); ++k)
    {
        auto* port = dynamic_cast<XSystemDanteConnectionDetailIO*>(receiver.inputPoints[k]);
        if (port == nullptr)
            continue;
        // "channel@device"; the device name is the part after the last '@'.
        const juce::String reported = device->XgetDanteReceiveConnectionName(k);
        // "Mic@2@Stage" splits into channel "Mic@2" and device "Stage". Without an '@', or with
        // one at position 0, both names stay empty, which counts as not connected and removes an
        // existing cable.
        const int at = reported.lastIndexOfChar('@');
        const juce::String channelName = at > 0 ? reported.substring(0, at) : juce::String();
        const juce::String deviceName = at > 0 ? reported.substring(at + 1) : juce::String();

        XDanteConnectionDetailDevice* transmitter = nullptr;
        int column = -1;
        if (channelName.isNotEmpty() && deviceName.isNotEmpty())
            for (auto* child : modelContainer->XgetChildren())
            {
                auto* candidate = dynamic_cast<XDanteConnectionDetailDevice*>(child);
                XPhysicalDevice* source = candidate != nullptr ? candidate->mappedPhysicalDevice : nullptr;
                if (source == nullptr || source->XgetDanteDeviceName() != deviceName)
                    continue;
                // The first channel with the reported name wins. If a device has the right name
                // but no such channel, column stays -1 and the search goes on to the next device.
                for (int j = 0; j < candidate->outputPoints.size() && column < 0; ++j)
                    if (source->XgetDanteTransmitChannelName(j) == channelName)
                        transmitter = candidate, column = j;
                if (column >= 0)
                    break;
            }

        XLink* existing = port->inputLink;
        // A cable that already matches is left alone, so repeated refreshes do not rebuild it. If
        // the second channel is reported, column is 1 and a cable from that transmitter with
        // srcOutIndex 1 stays.
        if (existing != nullptr && transmitter != nullptr && existing->srcCompID == transmitter->componentID
            && existing->srcOutIndex == column)
            continue;
        if (existing != nullptr)
        {
            auto* owner = xdevice(existing->srcCompID);
            XIO* start = owner != nullptr && juce::isPositiveAndBelow(existing->srcOutIndex, owner->outputPoints.size())
                             ? owner->outputPoints[existing->srcOutIndex]
                             : nullptr;
            // The transmit port has to be told of the removal. When it cannot be found, the port
            // is skipped entirely, so no second cable is made beside the kept one.
            if (start == nullptr)
            {
                XLogger::Xlog(XLOG_ERROR, "XDanteRoutingEditor::XrefreshRoutes: Cable without its transmit port, kept");
                continue;
            }
            existing->XdisconnectComponent();
            start->XnotifyOutputLinkDeleted(existing);
            start->XpropagateParentModifiedState(true);
            // A cable already flagged as deleted is not deleted again here. Otherwise the undo
            // record must drop it first, or it would keep a dangling pointer.
            if (!existing->deleted)
            {
                if (auto* container = dynamic_cast<XComponentContainer*>(existing->XgetContainerComponent()))
                    container->XforgetUndoObject(existing);
                delete existing;
            }
        }
        // A transmitter is only ever set together with its column, so the index is valid here.
        // With no match, the port simply ends up without a cable.
        if (transmitter != nullptr)
            if (XIO* start = transmitter->outputPoints[column])
                start->XcreateNewOutputLink(transmitter->componentID, column, receiver.componentID, k);
    }
}
