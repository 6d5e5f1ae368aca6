/*
 * Turns definitions dropped on the project page into model objects and lays out the option-card
 * screen for a device. A drop runs from payload to definition to new object, which is named,
 * placed and, for a device with configurable slots, handed to the card dialog. Placement rebuilds
 * the object's points before the project receives it. The dialog and its screen are shared by all
 * devices, so preparing the screen has to undo whatever the previous device left on it. The editor
 * registers for the dialog's result at each opening and leaves again in the callback.
 */
#include "gui/editor/XProjectEditor.h"
#include "core/XLabelText.h"
#include "core/XLogger.h"
#include "gui/dialog/XDeviceCardConfigDialog.h"
#include "gui/toolkit/XDragAndDropData.h"
#include "gui/toolkit/XModalDialog.h"
#include "model/component/XSystemComponent.h"
#include "model/container/XProjectContainer.h"
#include "model/device/XKaltorBaseDevice.h"
#include "model/device/XKaltorDSPDevice.h"
#include "object/XKaltorDeviceDefinition.h"
#include "object/XSystemComponentDefinition.h"

namespace
{
/** Title of the option-card choice. */
constexpr int C_cardConfigTitleLabel = 674;
/** Layout of the option-card screen: the first group's top, a slot row, the Dante group and the
    system group heights. */
constexpr int C_firstGroupTop = 80;
constexpr int C_slotRow = 25;
constexpr int C_danteGroupHeight = 55;
constexpr int C_schedulerGroupHeight = 105;
constexpr int C_controllerGroupHeight = 180;
constexpr int C_groupGap = 10;

// Tries the accepted kinds in turn and returns the first that fits, or null. Points are among
// them, so such a drag is accepted while hovering even though the drop ignores it.
XDragAndDropData* xpayload(const juce::DragAndDropTarget::SourceDetails& details)
{
    for (auto kind : { XDRAG_DEVICE_DEFINITION, XDRAG_SYSTEM_DEFINITION, XDRAG_POINTS })
        if (auto* data = XDragAndDropData::XfromDescription(details.description, kind))
            return data;
    return nullptr;
}

/** Shows box (with the screen as its listener) or takes it off the screen. */
void xshowBox(XDeviceCardConfigScreen& screen, XPropertyInputBox& box, bool shown)
{
    if (shown)
    {
        // Added hidden first and then made visible through the box itself, so the box's own
        // visible state and the component agree.
        screen.addChildComponent(box.XgetPropertyUI());
        box.XsetVisible(true);
        box.listeners.add(&screen);
    }
    else
    {
        box.XsetVisible(false);
        screen.removeChildComponent(box.XgetPropertyUI());
        box.listeners.remove(&screen);
    }
}

void xshowText(XDeviceCardConfigScreen& screen, juce::Label& text, bool shown)
{
    if (shown)
        screen.addAndMakeVisible(text);
    else
        screen.removeChildComponent(&text);
}

void xofferOptions(XStringComboBox& box, int row, const XCardOptionList& options)
{
    // The row number travels with the box as its property ID, which keeps the slot rows and the
    // Dante row apart. The other fields are set each time because the boxes are reused from device
    // to device.
    box.propertyID = row;
    box.XsetEnable(true);
    box.multiple = false;
    box.sameValue = true;
    box.XsetOptions(options.optionTexts, options.itemIDs);
}
} // namespace

XProjectEditor::XProjectEditor(XBaseContainer* project) : XDocumentEditor(project)
{
    documentFrame = true;
    if (auto* design = dynamic_cast<XProjectContainer*>(project))
        design->addChangeListener(this);
}

XProjectEditor::~XProjectEditor()
{
    // The project is dereferenced here, so it must still exist when its editor is destroyed.
    if (auto* design = dynamic_cast<XProjectContainer*>(modelContainer))
        design->removeChangeListener(this);
}

// ------------------------------------------------------------------------------------------------
// Drops

bool XProjectEditor::isInterestedInDragSource(const SourceDetails& details)
{
    return editingState && supportDragAndDrop && xpayload(details) != nullptr;
}

void XProjectEditor::itemDropped(const SourceDetails& details)
{
    // Checked again because the editing state may have changed between hovering and dropping.
    if (!editingState || !supportDragAndDrop)
        return;
    XDragAndDropData* data = xpayload(details);
    if (data == nullptr)
        return;
    // The kind decides whether this pointer may be used as a definition. For points the kind test
    // below fails first and returns before the pointer is dereferenced, so keep that order of
    // conditions.
    auto* definition = static_cast<XObjectDefinition*>(data->XgetItem());
    bool wantsDialog = false;
    if (data->XgetKind() == XDRAG_DEVICE_DEFINITION)
    {
        auto* device = dynamic_cast<XKaltorDeviceDefinition*>(definition);
        if (device == nullptr)
            return;
        wantsDialog = device->ioCardConfigurable;
    }
    else if (data->XgetKind() != XDRAG_SYSTEM_DEFINITION || dynamic_cast<XSystemComponentDefinition*>(definition) == nullptr)
    {
        return; // dropped points change nothing here
    }

    XBaseObject* object = xcreateFromDefinition(*definition);
    if (object == nullptr)
        return;
    // An object that cannot be placed is still owned here and is deleted. This happens before
    // xbeginDrop, so every drop that is begun is also ended.
    if (dynamic_cast<XSizableComponent*>(object) == nullptr)
    {
        delete object;
        return;
    }
    xbeginDrop();
    if (auto* named = dynamic_cast<XNamedComponent*>(object))
        named->name = definition->description;
    // From here on the object is used only when it was placed.
    const bool placed = xplaceOrDestroy(object, details.localPosition);
    xendDrop();
    if (placed && wantsDialog)
        if (auto* device = dynamic_cast<XKaltorBaseDevice*>(object))
            XopenCardConfigDialog(*device);
}

// ------------------------------------------------------------------------------------------------
// Placement

bool XProjectEditor::XdropOrPasteComponentToContainer(XSizableComponent* component)
{
    // A false result leaves the component with the caller, neither added nor deleted.
    if (component == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XProjectEditor::XdropOrPasteComponentToContainer: Null object or container");
        return false;
    }
    if (auto* device = dynamic_cast<XKaltorBaseDevice*>(component))
    {
        // The points are rebuilt before the device joins the project. A pasted device that brings
        // its own children keeps them; one with none gets the defaults.
        device->XreConstructIOPointsFromDefinition();
        if (device->XgetChildren().isEmpty())
            device->XcreateDefaultChild();
    }
    else if (auto* system = dynamic_cast<XSystemComponent*>(component))
    {
        system->XreConstructIOPointsFromDefinition();
    }
    if (modelContainer == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XProjectEditor::XdropOrPasteComponentToContainer: Null object or container");
        return false;
    }
    // The position is corrected first, so the project receives the component already in its final
    // place.
    xkeepOnPage(*component);
    modelContainer->XaddChild(component);
    return true;
}

// ------------------------------------------------------------------------------------------------
// Option-card choice

void XProjectEditor::XprepareCardConfigScreen(XDeviceCardConfigScreen& screen, XKaltorBaseDevice& device)
{
    // The screen stores plain pointers to the device and its definition, so both must live as long
    // as the screen shows them.
    screen.device = &device;
    // Null when the definition is of another type. No group is then shown, and the screen shrinks
    // to C_emptyScreenHeight.
    screen.definition = dynamic_cast<const XKaltorDeviceDefinition*>(device.definition);
    screen.slotCount = 0;
    screen.ioCardGroupShown = screen.danteGroupShown = screen.systemGroupShown = false;
    // The card options offered below are those for the rate currently chosen on the screen.
    const auto rate = (DormekDSPSamplingRate) screen.XgetRateIndex();
    const auto* definition = screen.definition;
    const bool dsp = dynamic_cast<XKaltorDSPDevice*>(&device) != nullptr;

    int y = C_firstGroupTop;
    if (definition != nullptr)
    {
        if (definition->ioCardConfigurable && definition->ioCardMax > 0)
        {
            // The group is as high as the definition's slot count says; rows and boxes exist for the
            // device's 24 slots only.
            screen.slotCount = definition->ioCardMax;
            for (int s = 0; s < screen.XgetShownSlotCount(); ++s)
                xofferOptions(screen.slotBoxes[s], XDeviceCardConfigScreen::C_firstSlotRow + s,
                              definition->XgetSlotCardOptions(s, rate));
            screen.ioCardGroupShown = true;
            screen.ioCardTop = C_firstGroupTop;
            screen.ioCardHeight = C_slotRow * screen.slotCount + 30;
            // Four slots give a group from 80 with height 130, ending at 210; the next group
            // starts at 25 * 4 + 120 = 220, which leaves the usual gap of 10.
            y = C_slotRow * screen.slotCount + 120;
        }
        if (definition->danteOptionAvailable)
        {
            xofferOptions(screen.danteBox, XDeviceCardConfigScreen::C_danteRow, definition->XgetDanteCardOptions(rate));
            screen.danteBox.XgetComboBox().setColour(juce::ComboBox::backgroundColourId,
                                                     XPropertyInputBox::C_enabledBackgroundColour);
            screen.danteGroupShown = true;
            // After four slots this group starts at 220 and moves y on to 285; without a slot
            // group it starts at 80 and y becomes 145.
            screen.danteTop = y;
            screen.danteHeight = C_danteGroupHeight;
            y += C_danteGroupHeight + C_groupGap;
        }
        if (dsp && (definition->scheduler || definition->controller))
        {
            screen.systemGroupShown = true;
            screen.systemTop = y;
            // The controller height also applies when the definition has both a scheduler and a
            // controller. Following the four-slot example, the group starts at 285 and y ends at
            // 475.
            screen.systemHeight = definition->controller ? C_controllerGroupHeight : C_schedulerGroupHeight;
            y += screen.systemHeight + C_groupGap;
        }
    }

    // Goes over every box, not just those needed now, so that rows left from a device with more
    // slots are taken off.
    for (int s = 0; s < XDeviceCardConfigScreen::C_slotBoxCount; ++s)
        xshowBox(screen, screen.slotBoxes[s], s < screen.XgetShownSlotCount());
    xshowBox(screen, screen.danteBox, screen.danteGroupShown);
    // systemGroupShown is true only with a definition, so testing it first keeps a null definition
    // from being dereferenced.
    const bool scheduler = dsp && screen.systemGroupShown && definition->scheduler;
    const bool controller = dsp && screen.systemGroupShown && definition->controller;
    xshowBox(screen, screen.schedulerBox, scheduler);
    xshowText(screen, screen.schedulerText, scheduler);
    xshowBox(screen, screen.controllerBox, controller);
    xshowText(screen, screen.controllerText, controller);

    // Comes after the boxes were given their options, so the device's choices are shown against
    // the new lists.
    screen.XupdateCardSelection();

    int height = y;
    if (!screen.ioCardGroupShown && !screen.danteGroupShown)
        height = screen.systemGroupShown ? y : C_emptyScreenHeight;
    screen.setBounds(0, 0, screen.getWidth(), height);
    // Called explicitly because two devices can need the same height with different groups, and
    // unchanged bounds trigger no layout in JUCE.
    screen.resized();
    screen.repaint();
}

void XProjectEditor::XopenCardConfigDialog(XKaltorBaseDevice& device)
{
    // Registered before the dialog is shown so that its result cannot be missed. The screen is
    // also prepared beforehand, so the dialog opens with its final height.
    XModalDialog::XaddDialogResultListener(this);
    auto* dialog = XDeviceCardConfigDialog::XgetInstance();
    XprepareCardConfigScreen(*XDeviceCardConfigDialog::C_configScreen, device);
    XModalDialog::XdisplayModalDialog(dialog, XLabelText::XgetText(C_cardConfigTitleLabel), false, false,
                                      C_cardConfigDialogID);
}

void XProjectEditor::XmodalDialogResultCallback(int dialogID, int)
{
    // Leaves for any dialog ID, since each opening registers anew. The result value is ignored:
    // the panels are refreshed however the dialog was closed.
    XModalDialog::C_callbackListener.remove(this);
    if (dialogID == C_cardConfigDialogID || dialogID == C_otherDeviceDialogID)
        xupdatePropertyEditor(editingState);
    else if (dialogID == C_documentDialogID)
        repaint();
}
