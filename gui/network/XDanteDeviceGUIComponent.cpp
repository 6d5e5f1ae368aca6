/*
 * Extends the device card's pop-up with Dante mapping and a control IP address, and gives the
 * Dante views their reaction to model changes. Building the pop-up fills the candidate list, and a
 * chosen item's ID is turned back into an index into that same list. The control IP takes a longer
 * way: the card registers for the dialog's result, lends the dialog its list of descriptions, and
 * applies the address once the result arrives. A rejected address opens the dialog again.
 */
#include "gui/network/XDanteDeviceGUIComponent.h"
#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XUtility.h"
#include "gui/dialog/XConsoleDeviceIPMappingDialog.h"
#include "model/component/XMessageBox.h"
#include "model/device/XBaseDevice.h"
#include "model/device/XDantePhysicalDevice.h"
#include "model/device/XKaltorBaseDevice.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "proxy/XDeviceProxy.h"

namespace
{
/** Label entries of the pop-up and the dialog; literal entry of the address warning. */
constexpr int C_mapPhysicalDeviceText = 246, C_noDeviceText = 255, C_danteMappingText = 637,
              C_controlIPSettingText = 638, C_setupIPText = 639, C_controlIPTitleText = 640;
constexpr int C_invalidIPLiteral = 53;
// Starts with the closing bracket because the pop-up puts "(" and the current address in front,
// giving "(address) - Change IP setting ...".
const juce::String C_changeIPText = ") - Change IP setting ...";

/** "name <MAC>", and " [OFF]" while the device's proxy reports it offline. */
juce::String xdanteItemText(XPhysicalDevice& device)
{
    XDeviceProxy* proxy = device.proxy;
    // Without a proxy the item reads just " <>", and no [OFF] mark is added.
    juce::String text = proxy != nullptr ? proxy->XgetDeviceName() : juce::String();
    text << " <";
    if (proxy != nullptr)
        text << XUtility::XconvertMacAddressToString(proxy->XgetDeviceMacAddress().data());
    text << ">";
    if (proxy != nullptr && !proxy->XisProxyOnline())
        text << " [OFF]";
    return text;
}
} // namespace

XDanteDeviceGUIComponent::XDanteDeviceGUIComponent(XComponent* m) : XDeviceGUIComponent(m) {}

XDanteDeviceGUIComponent::~XDanteDeviceGUIComponent()
{
    // The dialog may still be open: its result must not reach a deleted card, and its screen must
    // not keep the list the card lent it.
    XModalDialog::C_callbackListener.remove(this);
    auto* screen = XConsoleDeviceIPMappingDialog::C_genericScreen;
    // Only this card's own list is withdrawn; the screen may meanwhile hold the list of another
    // card.
    if (screen != nullptr && screen->descriptions == &dialogDescriptions)
        screen->descriptions = nullptr;
}

void XDanteDeviceGUIComponent::paint(juce::Graphics& g)
{
    XDeviceGUIComponent::paint(g);
}

void XDanteDeviceGUIComponent::xaddDanteMappingItems(juce::PopupMenu& menu, XBaseDevice& device)
{
    // The list is inherited from the device card and rebuilt for each pop-up, so item IDs refer
    // only to the latest one built.
    mappingCandidates.clear();
    mappingCandidates.minimiseStorageOverheads();
    const int inputs = device.XgetNumIOPoints(2, 0), outputs = device.XgetNumIOPoints(2, 1);
    auto* manager = XPhysicalDeviceManager::XgetInstance();
    manager->XgetDeviceKeysWhere(
        [inputs, outputs](XPhysicalDevice& candidate)
        {
            // Both counts must be equal, not merely sufficient: a model with 32 inputs and 32
            // outputs is not offered a device with 64 and 64.
            return dynamic_cast<XDantePhysicalDevice*>(&candidate) != nullptr
                   && candidate.XgetDanteNumOfInput() == inputs && candidate.XgetDanteNumOfOutput() == outputs;
        },
        mappingCandidates);
    if (mappingCandidates.isEmpty())
    {
        menu.addItem(C_menuNoDevice, XLabelText::XgetText(C_noDeviceText), false, false);
        return;
    }
    for (int i = 0; i < mappingCandidates.size(); ++i)
    {
        const juce::int64 key = mappingCandidates.getUnchecked(i);
        auto* candidate = manager->XgetDevice(key);
        if (candidate == nullptr)
            continue; // gone in between: no item, the others keep their IDs
        // The ID carries the position in the candidate list, not the device key; the tick marks
        // the device the model is mapped to now.
        menu.addItem(C_menuFirstMappingCandidate + i, xdanteItemText(*candidate), true, key == device.mappedDeviceID);
    }
}

bool XDanteDeviceGUIComponent::XpreparePopup(juce::PopupMenu* menu)
{
    if (menu == nullptr)
        return true;
    auto* device = XgetDevice();
    // In control mode, or without a device model, the pop-up holds only what the base card adds.
    if (operatingMode != XGUI_CONTROL_MODE && device != nullptr)
    {
        const bool configMapping = device->XisSupportConfigMapping();
        const bool controlMapping = device->XisSupportControlMapping();
        juce::PopupMenu mapping;
        if (configMapping)
        {
            juce::PopupMenu dante;
            xaddDanteMappingItems(dante, *device);
            mapping.addSubMenu(XLabelText::XgetText(C_danteMappingText), dante);
        }
        if (controlMapping)
        {
            juce::PopupMenu control;
            const juce::String& address = device->controlDeviceText;
            if (address.isEmpty())
                control.addItem(C_menuControlIP, XLabelText::XgetText(C_setupIPText), true, false);
            else
                control.addItem(C_menuControlIP, "(" + address + C_changeIPText, true, true);
            mapping.addSubMenu(XLabelText::XgetText(C_controlIPSettingText), control);
        }
        // A model that supports neither mapping gets no empty sub-menu and no separator.
        if (configMapping || controlMapping)
        {
            menu->addSubMenu(XLabelText::XgetText(C_mapPhysicalDeviceText), mapping);
            menu->addSeparator();
        }
    }
    return XDeviceGUIComponent::XpreparePopup(menu);
}

void XDanteDeviceGUIComponent::XperformPopupAction(int itemID)
{
    auto* device = XgetDevice();
    // With three candidates, offset 2 picks the last key, while offset 3 fails this test and is
    // swallowed by the next one.
    if (itemID >= C_menuFirstMappingCandidate && itemID - C_menuFirstMappingCandidate < mappingCandidates.size())
    {
        if (device == nullptr)
            return;
        const juce::int64 key = mappingCandidates.getUnchecked(itemID - C_menuFirstMappingCandidate);
        // Choosing the ticked device again removes the mapping, so one item serves both to map and
        // to unmap.
        if (key == device->mappedDeviceID)
            device->XunMapPhysicalDevice();
        else
            device->XmapPhysicalDevice(key);
        repaint();
        return;
    }
    // This test runs before the control IP one, so the control IP item is reached only while its
    // ID stays below C_menuNoDevice.
    if (itemID >= C_menuNoDevice)
        return; // the placeholder, or an item that names no candidate
    if (itemID == C_menuControlIP)
    {
        if (device != nullptr)
            XopenControlIPDialog();
        return;
    }
    XDeviceGUIComponent::XperformPopupAction(itemID);
}

void XDanteDeviceGUIComponent::XopenControlIPDialog()
{
    auto* device = XgetDevice();
    if (device == nullptr)
        return;
    // Registered only once a device is certain, since without one no dialog opens and no result
    // would follow.
    XModalDialog::XaddDialogResultListener(this);
    // Refilled on each opening, so that entries of an earlier opening are not shown twice. Only
    // the pointers are copied here.
    dialogDescriptions.clearQuick();
    if (auto* descriptions = device->XgetGenericControlDeviceParamDescription())
        for (auto* description : *descriptions)
            dialogDescriptions.add(description);
    auto* dialog = XConsoleDeviceIPMappingDialog::XgetInstance();
    juce::String address = device->controlDeviceText;
    // An empty list is passed as null, and the height set below then counts zero descriptions.
    dialog->XsetupDialog(address, device->XgetGenericControlDeviceParameter(),
                         dialogDescriptions.isEmpty() ? nullptr : &dialogDescriptions);
    dialog->setSize(C_controlIPDialogWidth, XConsoleDeviceIPMappingDialog::XgetDialogHeight(dialogDescriptions.size()));
    XModalDialog::XdisplayModalDialog(dialog, XLabelText::XgetText(C_controlIPTitleText), true, false,
                                      C_controlIPDialogID);
}

void XDanteDeviceGUIComponent::XmodalDialogResultCallback(int dialogID, int result)
{
    // Results that are not for this card's control IP dialog end here.
    if (!XModalDialog::XtakeOwnResult(this, dialogID, C_controlIPDialogID))
        return;
    if (result == XConsoleDeviceIPMappingDialog::C_cancelResult)
        return;
    auto* screen = XConsoleDeviceIPMappingDialog::C_genericScreen;
    juce::String address = screen != nullptr ? screen->controlIP : juce::String();
    auto* kaltor = dynamic_cast<XKaltorBaseDevice*>(XgetDevice());
    if (kaltor == nullptr)
    {
        repaint();
        return;
    }
    // An empty address means that the control device is to be removed, so it skips the format
    // check. An address equal to the stored one only reports the modified state.
    if (address.isEmpty())
    {
        kaltor->XclearControlDeviceID();
        kaltor->XpropagateParentModifiedState(true);
    }
    else if (address == kaltor->controlDeviceText)
        kaltor->XpropagateParentModifiedState(true);
    else
    {
        juce::String message;
        unsigned char bytes[4] = {};
        const bool valid = XUtility::XconvertStringToIPAddress(address, bytes);
        // The order matters: the parent is asked about use of the address only when it is well
        // formed. A true answer refuses the address, and the message filled in by the request is
        // then shown; a malformed address gets the literal text instead.
        if (valid && !kaltor->XpropagateParentCheckConfigIPUsedRequest(address, message))
        {
            kaltor->XsetControlDeviceID(address);
            kaltor->XpropagateParentModifiedState(true);
        }
        else
        {
            XMessageBox::XshowWarningMessage(valid ? message : XLiteral::XgetText(C_invalidIPLiteral));
            // The dialog starts again from the model's stored address, not from the rejected
            // entry, because opening it reads controlDeviceText afresh.
            XopenControlIPDialog();
        }
    }
    repaint();
}

// ------------------------------------------------------------------------------------------------

void XDanteConnectionDetailDeviceGUIComponent::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // The model is read before the view is refreshed, and the display is asked to repaint last, so
    // that it draws the new state.
    XobtainDataFromModel();
    XrefreshGUIObject();
    xrequestContainerRepaint();
}

void XDanteConnectionDetailDeviceGUIComponent::xrequestContainerRepaint()
{
    xcallListenersChecked([](XGUIComponentListener& l) { l.XguiComponentParentContainerRepaintRequestHandler(); });
}

void XDanteConnectionDetailDeviceGUIComponent::XplaceView(juce::Rectangle<int> box)
{
    x = box.getX();
    y = box.getY();
    // The inner jmax keeps the upper limit from falling below the lower one, which jlimit
    // requires. With limits 100 and 300, a box 350 wide gives 300 and one 40 wide gives 100; with
    // a maximum of 80 the result is 100.
    width = juce::jlimit(minimumWidth, juce::jmax(minimumWidth, maximumWidth), box.getWidth());
    height = juce::jlimit(minimumHeight, juce::jmax(minimumHeight, maximumHeight), box.getHeight());
    // Called after all four values are set, so that the refresh sees the complete new box.
    XrefreshGUIObject();
}
