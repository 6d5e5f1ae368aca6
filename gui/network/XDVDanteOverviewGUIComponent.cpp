/*
 * Draws one Dante device as a tile with its name, interface columns and clock status, and lets the
 * user reorder tiles by dropping one on another. Painting reads the mapped physical device afresh,
 * so the detail listener just has to request a repaint. A drag carries a pointer to its source
 * tile; the tile under the mouse shows a bar at its upper or lower edge, and the drop turns that
 * half into a target order. Orders are kept in both view and model and rewritten together, and a
 * drop takes effect only when the tile's parent is a selectable display.
 */
#include "gui/network/XDVDanteOverviewGUIComponent.h"
#include "core/XLabelText.h"
#include "core/XLogger.h"
#include "gui/dialog/XDanteDeviceSetupDialog.h"
#include "gui/toolkit/XDragAndDropData.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "gui/view/XSelectableDisplay.h"
#include "model/device/XDanteConnectionDetailDevice.h"
#include "model/device/XPhysicalDevice.h"

namespace
{
/** Label entries of the tile. */
constexpr int C_linkText = 171, C_ipText = 22, C_clockText = 350, C_primaryText = 348, C_secondaryText = 349,
              C_preferredMasterText = 361, C_setupText = 185;
/** Clock state of an interface locked to the network clock. */
constexpr juce::uint32 C_clockStateSync = 6;
/** Clock servo state that also lights the dot. */
constexpr juce::uint32 C_servoStateLocked = 3;
const juce::String C_syncText = "SYNC", C_speedUnit = "Mbps";

// An unknown address gives an empty string, so its line on the tile stays blank.
juce::String xdotted(const std::optional<XIPAddress>& address)
{
    if (!address.has_value())
        return {};
    const auto& a = *address;
    return juce::String(a[0]) + "." + juce::String(a[1]) + "." + juce::String(a[2]) + "." + juce::String(a[3]);
}

/** The logged refusal of the device model's interface accessors beyond interfaces 0 and 1. */
void xlogInvalidInterface(const char* operation, int n)
{
    XLogger::Xlog(XLOG_ERROR, juce::String("XBaseDevice->") + operation + ": Invalid interface Number " + juce::String(n));
}
} // namespace

XDVDanteOverviewGUIComponent::XDVDanteOverviewGUIComponent(XComponent* m) : XDanteConnectionDetailDeviceGUIComponent(m)
{
    inputSide = 0;
    outputSide = 0;
    // The model keeps a pointer to this tile from here on; the destructor takes it out again, so
    // no update reaches a deleted tile.
    if (auto* detail = XgetDetailDevice())
        detail->detailListeners.addIfNotAlreadyThere(this);
}

XDVDanteOverviewGUIComponent::~XDVDanteOverviewGUIComponent()
{
    // Reads the model pointer once more, so the model must still exist, or the pointer be null,
    // when the tile goes.
    if (auto* detail = XgetDetailDevice())
        detail->detailListeners.removeAllInstancesOf(this);
}

XDanteConnectionDetailDevice* XDVDanteOverviewGUIComponent::XgetDetailDevice() const
{
    return dynamic_cast<XDanteConnectionDetailDevice*>(model);
}

void XDVDanteOverviewGUIComponent::XobjectInitialize()
{
    XDanteConnectionDetailDeviceGUIComponent::XobjectInitialize();
    // Set after the base's initialisation so that the tile's own flags and colour prevail.
    positionFromModel = false;
    sizeFromModel = false;
    baseColour = XGUIConstant::C_danteOverviewDeviceColour;
}

// The base's items are left out on purpose of this menu's contents: the set-up item is all that is
// added here. A null menu is accepted and still answered with true.
bool XDVDanteOverviewGUIComponent::XpreparePopup(juce::PopupMenu* menu)
{
    if (menu != nullptr)
        menu->addItem(C_menuDanteSetup, XLabelText::XgetText(C_setupText), true, false);
    return true;
}

void XDVDanteOverviewGUIComponent::XperformPopupAction(int itemID)
{
    auto* detail = XgetDetailDevice();
    if (itemID != C_menuDanteSetup || detail == nullptr)
        return;
    // The single Dante set-up dialog edits the tile's own model, on its current tab.
    XDanteDeviceSetupDialog::XopenForModel(detail);
}

void XDVDanteOverviewGUIComponent::XdanteDeviceDetailUpdatedHandler()
{
    repaint();
}

void XDVDanteOverviewGUIComponent::paint(juce::Graphics& g)
{
    auto* detail = XgetDetailDevice();
    if (detail == nullptr)
        return;
    XPhysicalDevice* P = detail->mappedPhysicalDevice;
    // Without a mapped device the count is 0, so the column loop below never runs and P is not
    // used there.
    const int N = P != nullptr ? P->XgetDanteNumOfInterface() : 0;
    const int W = getWidth(), H = getHeight();
    // Shares the width left after the spare part evenly among the interfaces; the lower bound of 1
    // avoids a division by zero when there are none.
    const int C = (W - C_columnSpareWidth) / juce::jmax(N, 1);

    g.setColour(baseColour);
    g.fillRoundedRectangle(0.0f, 0.0f, (float) W, (float) H, 5.0f);
    if (!borderColour.isTransparent())
    {
        g.setColour(borderColour);
        g.drawRoundedRectangle(1.0f, 1.0f, (float) (W - 1), (float) (H - 1), 5.0f, 1.0f);
    }

    int y = 2;
    g.setColour(XGUIConstant::C_danteOverviewNameBackgroundColour);
    g.fillRoundedRectangle(3.0f, (float) y, (float) (W - 6), 30.0f, 5.0f);
    g.setColour(juce::Colours::grey);
    g.drawRoundedRectangle(3.0f, (float) y, (float) (W - 6), 30.0f, 5.0f, 1.0f);
    g.setColour(XGUIConstant::C_danteNameTextColour);
    g.setFont(XLookAndFeel::C_fontSizeMedium);
    // Drawn as plain text: the name comes from the network.
    g.drawFittedText(detail->name, 3, 4, W - 6, 30, juce::Justification::centredTop, 2);

    y = 34;
    g.setColour(juce::Colours::lightgrey);
    g.setFont(XLookAndFeel::C_fontSizeLarge);
    g.drawText(XLabelText::XgetText(C_linkText), 3, y + 15, 60, 15, juce::Justification::right, true);
    g.drawText(XLabelText::XgetText(C_ipText), 3, y + 30, 60, 15, juce::Justification::right, true);
    g.drawText(XLabelText::XgetText(C_clockText), 3, y + 45, 60, 15, juce::Justification::right, true);

    for (int i = 0; i < N; ++i)
    {
        const int x = C_firstColumnX + i * C;
        g.setColour(juce::Colours::grey);
        // Interface 0 gets the primary caption and any later one the secondary caption.
        g.drawText(XLabelText::XgetText(i == 0 ? C_primaryText : C_secondaryText), x, 32, C, 15,
                   juce::Justification::left, true);
        bool online = false;
        int speed = 0;
        std::optional<XIPAddress> address;
        // The device is asked about interfaces 0 and 1 only. A later one logs three errors on each
        // paint and is drawn as offline, without speed or address, though its clock state name is
        // still requested.
        if (i <= 1)
        {
            online = P->XgetDanteInterfaceOnline(i);
            speed = P->XgetDanteInterfaceSpeed(i);
            address = P->XgetDanteDeviceIp(i);
        }
        else
        {
            xlogInvalidInterface("XgetDanteInterfaceOnline", i);
            xlogInvalidInterface("XgetDanteInterfaceSpeed", i);
            xlogInvalidInterface("XgetDanteDeviceIp", i);
        }
        g.setColour(juce::Colours::white);
        const juce::Image& port = online ? XGUIConstant::C_interfaceOnImageData : XGUIConstant::C_interfaceOffImageData;
        if (port.isValid())
            g.drawImageAt(port, x, 49);
        if (online)
            g.drawText(juce::String(speed) + C_speedUnit, x + 30, 49, C, 15, juce::Justification::left, true);
        g.drawText(xdotted(address), x, 64, C, 15, juce::Justification::left, true);
        g.drawText(P->XgetDanteDeviceClockStateName(i), x, 79, C, 15, juce::Justification::left, true);
    }

    // Moves to the status row at 94, where the dot drawn further down, from 96 to 108, sits beside
    // the 15 pixel high text.
    y += 60;
    bool sync = false;
    // One synchronised interface is enough, so the search stops at the first.
    for (int i = 0; P != nullptr && i < N && !sync; ++i)
        sync = P->XgetDanteDeviceClockState(i) == C_clockStateSync;
    // The sync text takes precedence over the servo state's name; without a device the status is
    // empty.
    const juce::String status = sync ? C_syncText : (P != nullptr ? P->XgetDanteDeviceClockServoStateName() : juce::String());
    g.setColour(juce::Colours::white);
    g.drawText(status, 83, y, 55, 15, juce::Justification::left, true);
    if (P != nullptr && P->XgetDanteDeviceClockPreferredMaster())
    {
        if (XGUIConstant::C_readyIconImageData.isValid())
            g.drawImageAt(XGUIConstant::C_readyIconImageData, 138, y);
        g.drawText(XLabelText::XgetText(C_preferredMasterText), 158, y, 100, 15, juce::Justification::left, true);
    }
    // The dot can be lime while the text shows a servo state, because a locked servo counts here
    // even when no interface reports sync.
    const bool lime = P != nullptr && (sync || P->XgetDanteDeviceClockServoState() == C_servoStateLocked);
    g.setColour(lime ? juce::Colours::lime : juce::Colours::yellow);
    g.fillRoundedRectangle(68.0f, 96.0f, 12.0f, 12.0f, 5.0f);

    // Drawn after the contents so that the selection frame lies over them.
    if (selectState)
    {
        g.setColour(juce::Colours::red);
        g.drawRoundedRectangle(0.0f, 0.0f, (float) W, (float) H, 5.0f, 4.0f);
    }
    if (XGUIConstant::C_danteOverviewIOPath != nullptr)
    {
        g.setColour(XGUIConstant::C_danteOverviewIOColour);
        g.fillPath(*XGUIConstant::C_danteOverviewIOPath);
    }
    if (aboveIndicator || belowIndicator)
    {
        g.setColour(juce::Colours::red);
        // The bar is 10 high and keeps 2 pixels from the edge: on a tile 110 high it spans 2 to 12
        // for a drop above and 98 to 108 for a drop below.
        g.fillRoundedRectangle(2.0f, aboveIndicator ? 2.0f : (float) (H - 12), (float) (W - 4), 10.0f, 5.0f);
    }
}

// ------------------------------------------------------------------------------------------------
// Reordering by drag and drop

void XDVDanteOverviewGUIComponent::mouseDrag(const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown())
        return;
    // The drag runs in the display, which holds the other tiles (or in a container above it): a
    // container finds drop targets only inside itself. The search starts at the tile's parent, the
    // display; the tile's own container part serves only when it stands alone.
    juce::DragAndDropContainer* dragContainer = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (dragContainer == nullptr)
        dragContainer = this;
    // Mouse drag events keep coming while the button is held; without this test each would try to
    // start another drag.
    if (dragContainer->isDragAndDropActive())
        return;
    // The payload refers to the tile itself, which the drop side unpacks again. With an empty
    // image JUCE drags a snapshot of the tile.
    dragContainer->startDragging(XDragAndDropData::XmakeDescription(XDRAG_DANTE_DEVICE, juce::Array<XBaseObject*> { this }),
                                 this, juce::ScaledImage(), false);
}

// Null unless the payload is of the Dante device kind and holds exactly one overview tile, which
// keeps other drags and multiple selections out.
XDVDanteOverviewGUIComponent* XDVDanteOverviewGUIComponent::xsourceTile(const SourceDetails& details)
{
    auto* payload = XDragAndDropData::XfromDescription(details.description, XDRAG_DANTE_DEVICE);
    juce::Array<XDVDanteOverviewGUIComponent*> tiles;
    if (payload == nullptr || !payload->XgetObjects(tiles) || tiles.size() != 1)
        return nullptr;
    return tiles.getFirst();
}

// Besides answering, this sets the drop bar from the mouse position. On a tile 110 high, y 54
// marks the upper half and y 55 the lower. The dragged tile refuses itself and so shows no bar.
bool XDVDanteOverviewGUIComponent::isInterestedInDragSource(const SourceDetails& details)
{
    auto* source = xsourceTile(details);
    if (source == nullptr || source == this)
        return false;
    aboveIndicator = details.localPosition.y < getHeight() / 2;
    belowIndicator = !aboveIndicator;
    repaint();
    return true;
}

void XDVDanteOverviewGUIComponent::itemDragExit(const SourceDetails&)
{
    aboveIndicator = belowIndicator = false;
    repaint();
}

void XDVDanteOverviewGUIComponent::itemDropped(const SourceDetails& details)
{
    auto* source = xsourceTile(details);
    // Uses the same split as the bar, so the drop lands on the side that was marked.
    const bool lower = details.localPosition.y >= getHeight() / 2;
    aboveIndicator = belowIndicator = false;
    repaint();
    // The parent test is a precondition of xreorder, which uses the display without checking it
    // again.
    if (source == nullptr || source == this || model == nullptr
        || dynamic_cast<XSelectableDisplay*>(getParentComponent()) == nullptr)
        return;
    // The upper half takes this tile's own order, pushing this tile down; the lower half takes the
    // next one.
    xreorder(*source, model->displayOrder + (lower ? 1 : 0));
    xrequestContainerRepaint();
}

// Moves the source to the target order and then renumbers without gaps. With A0 B1 C2 D3, dropping
// A on the lower half of C gives target 3: D rises to 4 and A becomes 3, so B1 C2 A3 D4 ends as B0
// C1 A2 D3. Expects orders from 0 up.
void XDVDanteOverviewGUIComponent::xreorder(XDVDanteOverviewGUIComponent& source, int target)
{
    auto* display = dynamic_cast<XSelectableDisplay*>(getParentComponent());
    const juce::Array<XBaseObject*> children = display->XgetChildren();
    const int n = children.size();
    juce::Array<XGUIComponent*> participants;
    // Children that are not views or have no model take no part, but they still count in n.
    for (auto* child : children)
        if (auto* view = dynamic_cast<XGUIComponent*>(child); view != nullptr && view->XgetModel() != nullptr)
            participants.add(view);
    // The order lives in the view and in its model; both are always written together.
    auto setOrder = [](XGUIComponent& view, int order)
    {
        view.displayOrder = order;
        view.XgetModel()->displayOrder = order;
    };
    // Opens a free place at the target by moving up everything at or after it; the source is
    // skipped as it gets its order next.
    for (auto* view : participants)
        if (view != &source && view->XgetModel()->displayOrder >= target)
            setOrder(*view, view->XgetModel()->displayOrder + 1);
    if (source.XgetModel() != nullptr)
        setOrder(source, target);
    // Raising each order by n lifts it clear of the final ranks 0 to n-1, so the loop below can
    // tell views still waiting from those already ranked.
    int largest = 0;
    for (auto* view : participants)
    {
        largest = juce::jmax(largest, view->XgetModel()->displayOrder);
        setOrder(*view, view->XgetModel()->displayOrder + n);
    }
    // Ranks 0 to n-1 by the raised orders, ties by child order: the relative order is kept and the
    // gaps close.
    for (int rank = 0; rank < n; ++rank)
    {
        // One above the highest raised order, so a waiting view always beats it. In the example n
        // is 4 and the largest order 4, giving 9 against a highest raised order of 8.
        int best = n + largest + 1;
        XGUIComponent* chosen = nullptr;
        for (auto* view : participants)
        {
            const int order = view->XgetModel()->displayOrder;
            // The strict comparison lets the earlier child win a tie.
            if (order >= n && order < best)
            {
                best = order;
                chosen = view;
            }
        }
        // When some children take no part, the last ranks find no view and are passed over.
        if (chosen != nullptr)
            setOrder(*chosen, rank);
    }
    // Runs last, once views and models carry their new orders.
    display->XrenumberDisplayOrders();
}
