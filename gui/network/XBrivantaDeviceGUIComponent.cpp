/*
 * Extends a device component's pop-up with preset, import, export and device mapping items, and
 * carries out the chosen one. Preparing the menu fills importCandidates, mappingCandidates and
 * cardMatchFlags; a later choice comes back as an item ID or dialog index into those lists, so
 * their order must not change in between. Changes to presets go out through the component's
 * listeners, while mapping and schematic transfer call the model directly. Dialogs answer later
 * through XmodalDialogResultCallback, for which the component registers itself before showing one.
 * Because devices and models can go while a menu or dialog is open, the actions look them up again
 * and give up quietly on null or a bad index.
 */
#include "gui/network/XBrivantaDeviceGUIComponent.h"

#include <stdlib.h>
#include <unistd.h>

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "gui/dialog/XConsoleNewPresetDialog.h"
#include "gui/dialog/XDeviceCardConfigWarningDialog.h"
#include "gui/network/XNVDeviceTileActions.h"
#include "gui/toolkit/XAsyncUserSelectionDialog.h"
#include "ids/XKaltorDeviceID.h"
#include "model/component/XDeviceIOCard.h"
#include "model/component/XMessageBox.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XDSPBaseDevice.h"
#include "model/device/XKaltorBaseDevice.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XKaltorDeviceDefinition.h"
#include "object/XSystemComponentDefinition.h"
#include "proxy/XKaltorDeviceProxy.h"

namespace
{
// Labels of the pop-up and its dialogs.
constexpr int C_copyToPresetText = 311, C_newPresetItemText = 299, C_newPresetTitle = 307, C_newPresetHeading = 309,
              C_removeFromPresetText = 242, C_remove3rdPartyText = 505, C_itemsText = 506, C_importFileText = 248,
              C_importDeviceText = 249, C_exportFileText = 250, C_noDeviceText = 255, C_mapText = 246,
              C_selectionTitle = 546, C_warningTitle = 700, C_mismatchNote = 675;
// Messages.
constexpr int C_exportFailed = 136, C_importQuestion = 138,
              C_importTitle = 139, C_importDone = 141, C_noSignature = 142, C_deviceOffline = 284,
              C_deviceImportDone = 285, C_noAccess = 395;

/** The name and MAC text of a network device as its items show them: name + " <" + MAC + ">". */
juce::String xdeviceText(const XPhysicalDevice& device)
{
    // Without a proxy neither name nor address is known and the text is just " <>".
    XDeviceProxy* proxy = device.proxy;
    juce::String text = proxy != nullptr ? proxy->XgetDeviceName() : juce::String();
    text << " <";
    if (proxy != nullptr)
        text << XUtility::XconvertMacAddressToString(proxy->XgetDeviceMacAddress().data());
    return text << ">";
}

bool xisOnline(const XPhysicalDevice& device)
{
    // The proxy's own state counts when there is one; the stored onlineStatus is only the
    // fallback.
    return device.proxy != nullptr ? device.proxy->XisProxyOnline() : device.onlineStatus;
}

/** A card object's definition ID; 0 for no card or the no-card ID. */
int xcardID(const XDeviceIOCard* card)
{
    // An empty slot and a card object carrying the no-card ID both become 0, so the card test has
    // a single value for "no card".
    if (card == nullptr || card->objectID == (DormekObjectID) XBrivantaDeviceGUIComponent::C_noCardID)
        return 0;
    return (int) card->objectID;
}

/** Removes a private folder and what it holds when it goes out of scope. */
struct XPrivateFolder
{
    ~XPrivateFolder()
    {
        // A default File means that no folder was made yet, and then nothing is deleted.
        if (folder != juce::File())
            folder.deleteRecursively();
    }
    juce::File folder;
};
} // namespace

const juce::String XBrivantaDeviceGUIComponent::C_unknownDeviceText = "Unknown device.";

XBrivantaDeviceGUIComponent::~XBrivantaDeviceGUIComponent()
{
    // A dialog opened from here may still be showing; without this its result would be sent to a
    // deleted component.
    XModalDialog::C_callbackListener.remove(this);
}

int XBrivantaDeviceGUIComponent::xpresetRange() const
{
    auto* device = XgetDevice();
    // A missing device is treated like type 0 and gets that type's range.
    return device != nullptr && device->XgetDSPDeviceType() != 0 ? C_presetRange : C_presetRangeType0;
}

// ------------------------------------------------------------------------------------------------
// Pop-up

bool XBrivantaDeviceGUIComponent::XpreparePopup(juce::PopupMenu* menu)
{
    auto* device = XgetDevice();
    if (menu != nullptr && operatingMode != XGUI_CONTROL_MODE && device != nullptr)
    {
        // These items go in ahead of the base class's own. In control mode, or without a device,
        // the menu holds the base items alone.
        xaddDesignItems(*menu);
        if (device->XisSupportConfigMapping())
            xaddDeviceMappingItems(*menu);
    }
    return XDeviceGUIComponent::XpreparePopup(menu);
}

void XBrivantaDeviceGUIComponent::xaddDesignItems(juce::PopupMenu& menu)
{
    auto* device = XgetDevice();
    auto* dsp = dynamic_cast<XDSPBaseDevice*>(model);
    if (device == nullptr || dsp == nullptr || !device->XisDSPDevice())
        return;
    const bool importable = device->XisSupportImportDesign();
    const bool exportable = device->XisSupportExportDesign();
    const int range = xpresetRange();

    menu.addSeparator();
    if (auto* project = XProjectContainer::XfindAbove(*model))
    {
        auto* presets = project->XgetPresetList();
        juce::PopupMenu copyMenu;
        bool anyFree = false;
        for (int i = 0; i < range; ++i)
        {
            // A null name and an empty one both mean a free preset. Free presets get no item of
            // their own; they only make the new-preset item appear below.
            const juce::String* name = presets != nullptr ? presets->XgetPresetNameEntry((unsigned short) i) : nullptr;
            if (name == nullptr || name->isEmpty())
            {
                anyFree = true;
                continue;
            }
            // The ID carries the zero-based index and the text the number counted from one: index
            // 4 gets C_menuFirstPreset + 4 and reads "(5) - " and the name. The tick shows that
            // this device already has values in that preset.
            copyMenu.addItem(C_menuFirstPreset + i, "(" + juce::String(i + 1) + ") - " + *name, true,
                             dsp->XhasPresetDefined((unsigned short) i));
        }
        // With every preset in the range named there is no room for a new one, and the item is
        // left out.
        if (anyFree)
        {
            copyMenu.addSeparator();
            copyMenu.addItem(C_menuNewPreset, XLabelText::XgetText(C_newPresetItemText));
        }
        menu.addSubMenu(XLabelText::XgetText(C_copyToPresetText), copyMenu);
        // Removal acts on the project's lastOffline preset, not on one picked from the menu. The
        // item is greyed when no such preset is set or when this device has nothing in it; the
        // first tests also keep C_noPreset from being looked up as an index.
        const bool removable = presets != nullptr && presets->lastOffline != XProjectPresetContainer::C_noPreset
                               && dsp->XhasPresetDefined(presets->lastOffline);
        menu.addItem(C_menuRemoveFromPreset, XLabelText::XgetText(C_removeFromPresetText), removable);
    }

    // Only Kaltor devices of type 0 show this item; it stays visible but greyed when there is no
    // configuration to remove, and otherwise shows how many there are.
    if (auto* card = dynamic_cast<XKaltorBaseDevice*>(model); card != nullptr && card->XgetDSPDeviceType() == 0)
    {
        menu.addSeparator();
        if (dsp->Xhas3rdPartyConfigDefined())
            menu.addItem(C_menuRemove3rdParty, XLabelText::XgetText(C_remove3rdPartyText) + " - ("
                                                   + juce::String(dsp->Xget3rdPartyControlConfigCount()) + " "
                                                   + XLabelText::XgetText(C_itemsText) + ")");
        else
            menu.addItem(C_menuRemove3rdParty, XLabelText::XgetText(C_remove3rdPartyText), false);
    }

    menu.addSeparator();
    if (!importable && !exportable)
        return;
    if (importable)
    {
        menu.addItem(C_menuImportFile, XLabelText::XgetText(C_importFileText));
        // Rebuilt for each menu and kept afterwards, since the selection dialog's index refers to
        // this list.
        importCandidates.clear();
        // A false answer leaves the item out altogether, while a true answer with an empty list
        // shows it greyed.
        if (XPhysicalDeviceManager::XgetInstance()->XgetDeviceListForModel(device->XgetDevicePhysicalModelName(),
                                                                             importCandidates))
            menu.addItem(C_menuImportDevice, XLabelText::XgetText(C_importDeviceText), !importCandidates.isEmpty());
    }
    if (exportable)
        menu.addItem(C_menuExportFile, XLabelText::XgetText(C_exportFileText));
    menu.addSeparator();
}

// Fills mappingCandidates and cardMatchFlags in step: entry i of both belongs to item
// C_menuFirstMappingCandidate + i, which is how xperformDeviceMapping finds its way back from the
// ID.
void XBrivantaDeviceGUIComponent::xaddDeviceMappingItems(juce::PopupMenu& menu)
{
    auto* device = XgetDevice();
    // Both the ID and the pointer must be set; an ID alone does not count as mapped and gives no
    // tick.
    const bool mapped = device->mappedDeviceID != 0 && device->mappedPhysicalDevice != nullptr;
    mappingCandidates.clear();
    cardMatchFlags.clear();
    auto* manager = XPhysicalDeviceManager::XgetInstance();
    juce::PopupMenu devices;
    if (!manager->XgetDeviceListForModel(device->XgetDevicePhysicalModelName(), mappingCandidates))
        devices.addItem(C_menuNoDevice, XLabelText::XgetText(C_noDeviceText), false);
    else
    {
        // Collected once before the loop, as the design side is the same for each candidate.
        const XDesignCards design = XcollectDesignCards(*device);
        for (int i = 0; i < mappingCandidates.size(); ++i)
        {
            const juce::int64 key = mappingCandidates.getUnchecked(i);
            // Looked up under the registry's lock; devices go only on the message thread, this one.
            auto* network = manager->XgetDevice(key);
            if (network == nullptr)
            {
                cardMatchFlags.add(false); // no item: the others keep their IDs
                continue;
            }
            const bool match = XcardsMatch(*network, design);
            const bool online = xisOnline(*network);
            juce::String text = xdeviceText(*network);
            // A matching online device shows its name and address alone, a matching offline one
            // adds "[OFF]", and a mismatch adds the note after it. A mismatched or offline device
            // can still be chosen; a mismatch leads to the warning in xperformDeviceMapping.
            if (match)
                text << (online ? "" : " [OFF]");
            else
                text << " " << (online ? "" : "[OFF] ") << XLabelText::XgetText(C_mismatchNote);
            cardMatchFlags.add(match);
            devices.addItem(C_menuFirstMappingCandidate + i, text, true, mapped && key == device->mappedDeviceID);
        }
    }
    menu.addSubMenu(XLabelText::XgetText(C_mapText), devices);
    menu.addSeparator();
}

// ------------------------------------------------------------------------------------------------
// Card test

XBrivantaDeviceGUIComponent::XDesignCards XBrivantaDeviceGUIComponent::XcollectDesignCards(XBaseDevice& model)
{
    // A model that is not a Kaltor device returns this as it stands. A device whose cards cannot
    // be configured gets no slots, only its Dante card, so the comparison then rests on that card
    // alone.
    XDesignCards cards;
    auto* card = dynamic_cast<XKaltorBaseDevice*>(&model);
    if (card == nullptr)
        return cards;
    if (auto* definition = dynamic_cast<XKaltorDeviceDefinition*>(card->definition);
        definition != nullptr && definition->ioCardConfigurable)
    {
        // A negative ioCardMax gives no slots and one above C_maxComparedSlots is cut to it.
        const int count = juce::jlimit(0, C_maxComparedSlots, definition->ioCardMax);
        // Empty slots are added as 0 rather than skipped, so that list position j remains slot j
        // for XcardsMatch.
        for (int j = 0; j < count; ++j)
            cards.slots.add(xcardID(card->slotCards[j].get()));
    }
    cards.dante = xcardID(card->danteCard.get());
    return cards;
}

bool XBrivantaDeviceGUIComponent::XcardFits(int physical, int design)
{
    // An empty physical slot fits whatever the design asks for, and so does the identical card.
    if (physical == 0 || physical == design)
        return true;
    // Only a positive ID is looked up. A card with no board definition cannot be judged and counts
    // as fitting.
    auto* board = physical > 0 ? dynamic_cast<XIOBoardDefinition*>(
                                     XDefinitionLibraryManager::C_Singleton.XgetDefinition((unsigned int) physical))
                               : nullptr;
    // The test goes from the physical board to the design, not the other way round. With physical
    // 12 and design 7, board 12 must list 7; with an empty design slot it must list 0.
    return board == nullptr || board->affiliates.contains(design);
}

bool XBrivantaDeviceGUIComponent::XcardsMatch(XPhysicalDevice& device, const XDesignCards& design)
{
    // A device that cannot be compared, for want of a Kaltor proxy, a definition or configurable
    // cards, is reported as matching, so that no warning appears without evidence.
    auto* proxy = dynamic_cast<XKaltorDeviceProxy*>(device.proxy);
    auto* definition = proxy != nullptr ? proxy->XgetDeviceDefinitionCache() : nullptr;
    if (dynamic_cast<XKaltorPhysicalDevice*>(&device) == nullptr || definition == nullptr
        || !definition->ioCardConfigurable)
        return true;
    // The copy owns the ID that record points into and has to live until the last comparison. If
    // it is of another type, record is null, all cards read as 0 and the device fits.
    const auto copy = proxy->XcopyDeviceID();
    const auto* record = dynamic_cast<const XKaltorDeviceID*>(copy.get());
    // Record index 0 is the Dante card; slot j is index j + 1. At most 24 slots are compared.
    const int slots = juce::jmin(design.slots.size(), C_maxComparedSlots, XKaltorDeviceID::C_slotCount - 1);
    // The loop covers the design's slots; further slots on the network device are not looked at.
    // The first card that does not fit settles the answer.
    for (int j = 0; j < slots; ++j)
        if (!XcardFits(record != nullptr ? record->cardIDs[j + 1] : 0, design.slots.getUnchecked(j)))
            return false;
    return XcardFits(record != nullptr ? record->cardIDs[0] : 0, design.dante);
}

// ------------------------------------------------------------------------------------------------
// Actions

void XBrivantaDeviceGUIComponent::XperformPopupAction(int itemID)
{
    // The ID ranges are tested before the single items: first the presets, then the mapping
    // candidates, then the rest by switch. The subtraction undoes the addition made when the menu
    // was built.
    if (itemID >= C_menuFirstPreset && itemID <= C_menuLastPreset)
    {
        const auto preset = (unsigned short) (itemID - C_menuFirstPreset);
        xcallListenersChecked([preset](XGUIComponentListener& l) { l.XguiComponentCopyValueToPresetRequestHandler(preset); });
        return;
    }
    // This range has no upper end here; xperformDeviceMapping refuses an index past its lists.
    if (itemID >= C_menuFirstMappingCandidate)
    {
        xperformDeviceMapping(itemID - C_menuFirstMappingCandidate);
        return;
    }
    if (itemID > C_menuNoDevice)
        return; // nothing of this card's between 1000 and the first candidate
    auto* dsp = dynamic_cast<XDSPBaseDevice*>(model);
    switch (itemID)
    {
        case C_menuNoDevice:
        case 52:
            return;
        case C_menuNewPreset:
            xshowNewPresetDialog();
            return;
        case C_menuRemoveFromPreset:
            if (dsp != nullptr)
                if (auto* project = dynamic_cast<XProjectContainer*>(model->XgetContainerProject()))
                    if (auto* presets = project->XgetPresetList();
                        presets != nullptr && presets->lastOffline != XProjectPresetContainer::C_noPreset)
                    {
                        // Copied before the listeners run, so that each is told the same preset
                        // even if one of them changes lastOffline.
                        const unsigned short current = presets->lastOffline;
                        xcallListenersChecked([current](XGUIComponentListener& l) { l.XguiComponentRemovePresetRequestHandler(current); });
                    }
            return;
        case C_menuRemove3rdParty:
            if (dsp != nullptr)
                model->XpropagateParentRemove3rdPartyControlConfigRequest(-1, XBaseObject::componentID, 0);
            return;
        case C_menuImportFile:
            ximportFromFile();
            return;
        case C_menuImportDevice:
            xshowDeviceSelection();
            return;
        case C_menuExportFile:
            xexportToFile();
            return;
        default:
            // Whatever is not handled above belongs to the base class's items.
            XDeviceGUIComponent::XperformPopupAction(itemID);
    }
}

void XBrivantaDeviceGUIComponent::xperformDeviceMapping(int index)
{
    // The choice arrives after the menu was built, so the index is checked against both lists
    // before use.
    auto* device = XgetDevice();
    if (device == nullptr || !juce::isPositiveAndBelow(index, mappingCandidates.size())
        || !juce::isPositiveAndBelow(index, cardMatchFlags.size()))
        return;
    const juce::int64 key = mappingCandidates.getUnchecked(index);
    const bool mapped = device->mappedDeviceID != 0 && device->mappedPhysicalDevice != nullptr;
    // Choosing the device that is already mapped, the ticked item, removes the mapping; choosing
    // another one maps that instead.
    if (mapped && key == device->mappedDeviceID)
        device->XunMapPhysicalDevice();
    else
    {
        device->XmapPhysicalDevice(key);
        auto* design = dynamic_cast<XKaltorBaseDevice*>(model);
        // Looked up by key again, as the device may have left the network since the menu opened;
        // the result is then null and no warning is shown.
        auto* physical = dynamic_cast<XKaltorPhysicalDevice*>(XPhysicalDeviceManager::XgetInstance()->XgetDevice(key));
        // The flag is the one worked out when the menu was built; the cards are not compared a
        // second time.
        if (!cardMatchFlags.getUnchecked(index) && design != nullptr && physical != nullptr)
        {
            // The mapping stays whatever the user does with the warning.
            auto* warning = XDeviceCardConfigWarningDialog::XgetInstance();
            XDeviceCardConfigWarningDialog::C_warningScreen->XactivateScreen(design, physical);
            XModalDialog::XdisplayModalDialog(warning, XLabelText::XgetText(C_warningTitle), true, false,
                                              C_cardWarningDialogID);
        }
    }
    repaint();
}

void XBrivantaDeviceGUIComponent::xshowNewPresetDialog()
{
    if (dynamic_cast<XDSPBaseDevice*>(model) == nullptr)
        return;
    auto* project = XProjectContainer::XfindAbove(*model);
    auto* presets = project != nullptr ? project->XgetPresetList() : nullptr;
    if (presets == nullptr)
        return;
    auto* card = dynamic_cast<XKaltorBaseDevice*>(model);
    // Follows the same rule as xpresetRange: only a Kaltor model of a type other than 0 gets
    // C_presetRange.
    const int range = card != nullptr && card->XgetDSPDeviceType() != 0 ? C_presetRange : C_presetRangeType0;
    // Registered before the dialog is shown; XmodalDialogResultCallback takes the registration
    // back, so each showing needs its own.
    XModalDialog::XaddDialogResultListener(this);
    auto* dialog = XConsoleNewPresetDialog::XgetInstance();
    dialog->XsetupDialog(presets, (unsigned int) range, XLabelText::XgetText(C_newPresetHeading));
    XModalDialog::XdisplayModalDialog(dialog, XLabelText::XgetText(C_newPresetTitle), true, false, C_newPresetDialogID);
}

void XBrivantaDeviceGUIComponent::xshowDeviceSelection()
{
    juce::StringArray options;
    auto* manager = XPhysicalDeviceManager::XgetInstance();
    for (const auto key : importCandidates)
    {
        auto* device = manager->XgetDevice(key);
        // A device that has gone still gets a line, because the selected index is used directly on
        // importCandidates. If the second of three is gone, the third must remain index 2.
        options.add(device != nullptr ? xdeviceText(*device) : C_unknownDeviceText);
    }
    auto* dialog = XAsyncUserSelectionDialog::XgetInstance();
    dialog->XsetOptionList(XLabelText::XgetText(C_importDeviceText), options, 0);
    XModalDialog::XaddDialogResultListener(this);
    XModalDialog::XdisplayModalDialog(dialog, XLabelText::XgetText(C_selectionTitle), false, false,
                                      C_deviceSelectionDialogID);
}

void XBrivantaDeviceGUIComponent::ximportFromFile()
{
    if (XgetDevice() == nullptr || dynamic_cast<XDSPBaseDevice*>(model) == nullptr)
        return;
    // The question comes before the file chooser, so a refusal ends the import without a file
    // being picked.
    if (!XMessageBox::XshowYesNoMessage(XLiteral::XgetText(C_importQuestion)))
        return;
    // The answer is used only while the card lives; the model is asked for again then.
    XNVDeviceTileActions::XchooseFile(
        XFileChooser::XMode::XopenFile, XLiteral::XgetText(C_importTitle), "*.sxml", this,
        [this](const juce::File& chosen) {
            auto* device = XgetDevice();
            auto* dsp = dynamic_cast<XDSPBaseDevice*>(model);
            if (device == nullptr || dsp == nullptr)
                return;
            juce::File file = chosen;
            // A fixed-architecture device takes only a file whose signature validates. A file that
            // exists but fails gets the signature message, one that is not there gets the access
            // message.
            if (device->XisDeviceFixedArchitecture() && !XUtility::XvalidateFileSignature(file))
            {
                XMessageBox::XshowWarningMessage(
                    XLiteral::XgetText(file.existsAsFile() ? C_noSignature : C_noAccess));
                return;
            }
            // Child editors are asked to close before the import changes the schematic they show;
            // this comes after the signature test, so a refused file leaves them open.
            xcallListenersChecked([this](XGUIComponentListener& l) { l.XguiComponentDestroyChildEditorRequestHandler(this); });
            juce::String error;
            // The import reports its reason through error, which becomes the warning text.
            if (dsp->XimportSchematic(file, error))
                XMessageBox::XshowInfoMessage(XLiteral::XgetText(C_importDone));
            else
                XMessageBox::XshowWarningMessage(error);
        });
}

void XBrivantaDeviceGUIComponent::xexportToFile()
{
    if (dynamic_cast<XDSPBaseDevice*>(model) == nullptr)
        return;
    // Save mode asks before it overwrites; the model writes through the safe save.
    XNVDeviceTileActions::XexportDesign(this, [this](const juce::File& chosen) {
        // Fetched again because the chooser answers later; false tells the caller that nothing was
        // saved.
        auto* dsp = dynamic_cast<XDSPBaseDevice*>(model);
        juce::File file = chosen;
        return dsp != nullptr && dsp->XexportSchematic(file);
    });
}

void XBrivantaDeviceGUIComponent::XmodalDialogResultCallback(int dialogID, int result)
{
    // Leaves the list before acting, so the component is not called for dialogs opened by others,
    // and an action started from here can register afresh.
    XModalDialog::C_callbackListener.remove(this);
    // For this dialog the result is itself the preset index: 0 copies to the first preset, and a
    // negative result does nothing.
    if (dialogID == C_newPresetDialogID && result >= 0 && result < XProjectPresetContainer::C_presetCount)
    {
        const auto preset = (unsigned short) result;
        xcallListenersChecked([preset](XGUIComponentListener& l) { l.XguiComponentCopyValueToPresetRequestHandler(preset); });
    }
    else if (dialogID == C_deviceSelectionDialogID && result >= 0)
        ximportFromDevice(XAsyncUserSelectionDialog::XgetInstance()->selectedIndex);
}

// Reads the design out of a network device into a private folder, then imports it as if from a
// file. The steps run from the least to the most disruptive, so that a failure before the import
// leaves the current schematic alone.
void XBrivantaDeviceGUIComponent::ximportFromDevice(int index)
{
    if (!juce::isPositiveAndBelow(index, importCandidates.size()))
        return;
    // Key 0 stands for no device and is not looked up.
    const juce::int64 key = importCandidates.getUnchecked(index);
    auto* physical = key != 0 ? XPhysicalDeviceManager::XgetInstance()->XgetDevice(key) : nullptr;
    auto* dsp = dynamic_cast<XDSPBaseDevice*>(model);
    if (physical == nullptr || dsp == nullptr)
        return;
    auto* brivanta = dynamic_cast<XBrivantaDSPPhysicalDevice*>(physical);
    auto* kaltor = dynamic_cast<XKaltorDSPPhysicalDevice*>(physical);
    // Only these two device classes can hand out their design; any other is refused with the same
    // message as an offline one.
    if (!xisOnline(*physical) || (brivanta == nullptr && kaltor == nullptr))
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_deviceOffline));
        return;
    }

    // The design goes to a folder made for this read alone, owner-only, in the application folder:
    // no other card and no file planted there can meet it. It goes on every path.
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    // Declared ahead of the returns below: its destructor clears up after each of them, and does
    // nothing as long as no folder has been made.
    XPrivateFolder scratch;
    // With key 42 the pattern ends in "temp_42_XXXXXX" and the file inside is
    // "temp_42_Schematic.xml".
    const juce::String prefix = "temp_" + juce::String((juce::uint64) key) + "_";
    juce::String pattern = juce::File(XSystemSetting::C_Singleton.applicationFolder)
                               .getChildFile(prefix + "XXXXXX")
                               .getFullPathName();
    // mkdtemp replaces the six X characters in the buffer it is given, so it needs a writable
    // copy, and path holds the real folder name only after the call.
    std::string path = pattern.toStdString();
    // The empty setting is tested first, so that no folder is created when there is no application
    // folder to hold it.
    if (XSystemSetting::C_Singleton.applicationFolder.isEmpty() || mkdtemp(path.data()) == nullptr)
    {
        XMessageBox::XshowInfoMessage(XLiteral::XgetText(C_exportFailed));
        return;
    }
    scratch.folder = juce::File(juce::String(path));
    juce::File file = scratch.folder.getChildFile(prefix + "Schematic.xml");

    // The Brivanta class is preferred; kaltor is not null in the other branch because the test
    // above refused devices that are neither.
    const bool read = brivanta != nullptr ? brivanta->XexportDeviceSchamaticAndPresetToFile(file)
                                          : kaltor->XexportDeviceSchamaticAndPresetToFile(file);
    if (!read)
    {
        XMessageBox::XshowInfoMessage(XLiteral::XgetText(C_exportFailed));
        return;
    }
    // Closing waits until the device has been read, so a failed read leaves the user's editors
    // open.
    xcallListenersChecked([this](XGUIComponentListener& l) { l.XguiComponentDestroyChildEditorRequestHandler(this); });
    juce::String error;
    if (file.existsAsFile() && dsp->XimportSchematic(file, error))
        XMessageBox::XshowInfoMessage(XLiteral::XgetText(C_deviceImportDone));
    else
        XMessageBox::XshowWarningMessage(error);
}

// ------------------------------------------------------------------------------------------------
// Brivanta DSP card

void XBrivantaDSPDeviceGUIComponent::paint(juce::Graphics& g)
{
    // The base paints first, so that the marker ends up on top.
    XBrivantaDeviceGUIComponent::paint(g);
    // The marker appears only in edit mode and only while the third-party highlight is on.
    if (operatingMode != XGUI_EDIT_MODE || !Xget3rdPartyControlHighlightState())
        return;
    g.setColour(juce::Colours::white);
    // Ring and disc share the centre (6, 6): the ring is 8 wide starting at 2, the disc 6 wide
    // starting at 3, which leaves a white rim around the red.
    g.drawEllipse(2.0f, 2.0f, 8.0f, 8.0f, 1.0f);
    g.setColour(juce::Colours::red);
    g.fillEllipse(3.0f, 3.0f, 6.0f, 6.0f);
}
