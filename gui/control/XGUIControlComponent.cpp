/*
 * Gives control views their common behaviour between a widget model and the listeners that act on
 * requests. Range, value and access state are copied from the model, and thumb handles are laid
 * over the view for its edit, selected and offline states. The pop-up menu is built from the
 * model's state, and the chosen item number comes back to XperformPopupAction, which calls the
 * listeners, changes the model or opens a modal dialog. An awaited dialog result returns through
 * XmodalDialogResultCallback. A drop is checked by one set of methods and carried out by another,
 * which copies the dragged parameters into the target model.
 */
#include "gui/control/XGUIControlComponent.h"
#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XSystemSetting.h"
#include "gui/dialog/XConsole3rdPartyControlConfigDialog.h"
#include "gui/dialog/XConsole3rdPartyDialog.h"
#include "gui/dialog/XConsoleGenericControlDialog.h"
#include "gui/dialog/XConsoleNativeControlStringDialog.h"
#include "gui/dialog/XConsoleNewPresetDialog.h"
#include "gui/toolkit/XDragAndDropData.h"
#include "gui/toolkit/XModalDialog.h"
#include "gui/view/XSelectableDisplay.h"
#include "ids/XDSP3rdPartyParameterID.h"
#include "ids/XDSPDalmiranteParameterID.h"
#include "ids/XDSPDormekParameterID.h"
#include "ids/XDSPGenericParameterID.h"
#include "model/component/XMessageBox.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/control/XControlBaseComponent.h"
#include "model/control/XControlButtonComponent.h"
#include "object/XParameterDefinition.h"

namespace
{
// Label and message table entries.
constexpr int C_labelNativeString = 659;
constexpr int C_labelClearControl = 283;
constexpr int C_labelSaveToPreset = 247;
constexpr int C_labelNewPreset = 299;
constexpr int C_labelRemoveFromPreset = 242;
constexpr int C_labelChange3rdParty = 499;
constexpr int C_labelRemove3rdParty = 500;
constexpr int C_labelCreate3rdParty = 501;
constexpr int C_labelKaltorTarget = 833;
constexpr int C_labelKaltorPrecision = 834;
constexpr int C_labelCopy = 87;
constexpr int C_labelDelete = 89;
constexpr int C_labelMoveToTop = 438;
constexpr int C_labelMoveToBack = 439;
constexpr int C_labelDetailConfig = 470;
constexpr int C_messageRemove3rdPartyFailed = 153;
constexpr int C_messageParameterLimit = 358;
// Dialogs whose results come back here.
constexpr int C_dialogNewPreset = 1;
constexpr int C_labelNewPresetTitle = 307;
constexpr int C_labelNewPresetHeading = 309;
constexpr int C_labelDeviceConfigTitle = 427;
constexpr int C_labelControlConfigTitle = 477;
constexpr int C_labelNativeStringTitle = 660;
constexpr int C_dialog3rdPartyDevice = 4;
constexpr int C_dialogGenericControl = 5;
constexpr int C_brivantaPresetCount = 70;

// Null both for an empty list and for a first parameter of another class, so callers need only one
// test.
XDSPDormekParameterID* XfirstDormek(const XControlBaseComponent& widget)
{
    return widget.parameterList.isEmpty() ? nullptr : dynamic_cast<XDSPDormekParameterID*>(widget.parameterList.getFirst());
}

bool XisDormekKind(const XControlBaseComponent& widget)
{
    return widget.controlKind == DORMEK_CONTROL_DSP || widget.controlKind == DORMEK_CONTROL_DALMIRANTE;
}
} // namespace

XGUIControlComponent::XGUIControlComponent(XComponent* boundModel) : XGUIDragableComponent(boundModel)
{
    if (auto* widget = XgetControlModel())
        widget->XaddControlListener(this);
}

XGUIControlComponent::~XGUIControlComponent()
{
    // The model is still read here, so the pointer must be valid or null when the view is
    // destroyed.
    if (auto* widget = XgetControlModel())
        widget->XremoveControlListener(this);
    // A view can be destroyed while it waits for a dialog. Without the removal the shared listener
    // list would keep a pointer to a dead object.
    XModalDialog::C_callbackListener.remove(this);
    offlineOverlay.reset();
    editHandle.reset();
    selectionHandle.reset();
}

XControlBaseComponent* XGUIControlComponent::XgetControlModel() const
{
    return dynamic_cast<XControlBaseComponent*>(model);
}

// ------------------------------------------------------------------------------------------------
// Model data and life cycle

void XGUIControlComponent::XobtainDataFromModel()
{
    if (auto* widget = XgetControlModel())
    {
        maximum = widget->maxValue;
        minimum = widget->minValue;
        step = widget->stepValue;
        if (auto* definition = widget->cachedParameterDefinition)
        {
            // The definition can only narrow the widget's range: 0 to 100 on the widget with 10 to
            // 80 in the definition gives 10 to 80. The step can only be coarsened: 1 against a
            // defined 5 becomes 5, while 10 stays 10. An unset step takes the defined one.
            maximum = juce::jmin(maximum, definition->maximum);
            minimum = juce::jmax(minimum, definition->minimum);
            if (step == XControlBaseComponent::C_unsetStep || step < definition->step)
                step = definition->step;
        }
        value = widget->displayRawValue;
        readOnly = widget->nonControllable || widget->offlineAttached;
    }
    XGUIDragableComponent::XobtainDataFromModel();
}

void XGUIControlComponent::XobjectInitialize()
{
    XobtainDataFromModel();
    XGUIDragableComponent::XobjectInitialize();
    // Worked out again in resized from the model's font size.
    labelHeight = 0;
    holdValue = C_noHoldValue;
}

// Creates the handle on first use and reuses it afterwards. The caller passes the owning pointer
// itself, so one method serves the edit, selection and offline handles while the view keeps
// ownership. The handle is sized to the view on each call because the view may have been resized
// since it was last shown.
XControlSelectThumb* XGUIControlComponent::xshowHandle(std::unique_ptr<XControlSelectThumb>& handle,
                                                       DormekControlThumbType kind)
{
    if (handle == nullptr)
        handle = std::make_unique<XControlSelectThumb>(kind, this);
    handle->XsetThumbSize(getWidth(), getHeight());
    handle->setVisible(true);
    if (handle->getParentComponent() != this)
        addAndMakeVisible(handle.get());
    // Passing false raises the handle without taking the keyboard focus.
    handle->toFront(false);
    return handle.get();
}

// Only detaches the handle from the view. The object is kept, and the next xshowHandle attaches it
// again.
void XGUIControlComponent::xhideHandle(std::unique_ptr<XControlSelectThumb>& handle)
{
    if (handle != nullptr && handle->getParentComponent() == this)
        removeChildComponent(handle.get());
}

void XGUIControlComponent::XinstantiateGUIChildObject()
{
    auto* widget = XgetControlModel();
    if (widget == nullptr)
    {
        XGUIDragableComponent::XinstantiateGUIChildObject();
        return;
    }
    // Edit mode wins over the offline state, so at most one of the two handles is shown here. A
    // subclass that adds its children before calling this method, as the script editor does, gets
    // the handle on top of them.
    if (operatingMode == XGUI_EDIT_MODE)
        xshowHandle(editHandle, XCONTROL_THUMB_EDITING);
    else if (widget->dataMode == DORMEK_DATA_ONLINE && (!widget->onlineState || widget->onlineDisabled))
        xshowHandle(offlineOverlay, XCONTROL_THUMB_OFFLINE);
    XobtainDataFromModel();
    // The position fields are read after the refresh above. A handle shown earlier in this method
    // was sized to the previous bounds; a change of size calls resized, which fits it again.
    setBounds(x, y, width, height);
}

void XGUIControlComponent::XsetGUIOperatingMode(DormekGUIOperatingMode mode, bool dragAndDrop)
{
    // Setting the current mode again does nothing, so the base class sees real mode changes only.
    if (mode == operatingMode)
        return;
    XGUIDragableComponent::XsetGUIOperatingMode(mode, dragAndDrop);
    if (mode == XGUI_CONTROL_MODE)
        xhideHandle(editHandle);
    else
        xshowHandle(editHandle, XCONTROL_THUMB_EDITING);
}

void XGUIControlComponent::XsetSelectState(bool selected)
{
    // Compared before the base call, because that call is handed the new state and may store it;
    // afterwards the two could look equal and the handle would not be updated.
    const bool changed = selected != selectState;
    XGUIDragableComponent::XsetSelectState(selected);
    if (!changed)
        return;
    if (selected)
        xshowHandle(selectionHandle, XCONTROL_THUMB_SELECTED);
    else
        xhideHandle(selectionHandle);
}

void XGUIControlComponent::XsetPresetHighlightState(bool highlighted)
{
    // Outside control mode the request is dropped, not stored for later.
    if (operatingMode != XGUI_CONTROL_MODE)
        return;
    if (highlighted == presetHighlight)
        return;
    presetHighlight = highlighted;
    repaint();
}

void XGUIControlComponent::resized()
{
    if (model == nullptr || XgetControlModel() == nullptr)
        return;
    // A handle that has not been needed yet is null and is skipped; xshowHandle sizes it when it
    // is created.
    for (auto* handle : { offlineOverlay.get(), editHandle.get(), selectionHandle.get() })
        if (handle != nullptr)
            handle->XsetThumbSize(getWidth(), getHeight());
    // The result is cut to a whole number: a font size of 15 gives 22.5 and so a label height of
    // 22.
    labelHeight = (int) (XgetControlModel()->fontSize * 1.5);
}

void XGUIControlComponent::paint(juce::Graphics& g)
{
    XGUIDragableComponent::paint(g);
    if (operatingMode != XGUI_CONTROL_MODE)
        return;
    // A half-transparent orange over what the base class has drawn. JUCE paints child components
    // after their parent, so this tint and the marker below lie underneath the children.
    if (selectState)
    {
        g.setColour(juce::Colour(0x80FFA500));
        g.fillRect(g.getClipBounds());
    }
    if (thirdPartyControlHighlight)
    {
        g.setColour(juce::Colours::white);
        g.drawEllipse(2.0f, 2.0f, 8.0f, 8.0f, 1.0f);
        g.setColour(juce::Colours::red);
        g.fillEllipse(3.0f, 3.0f, 6.0f, 6.0f);
    }
}

void XGUIControlComponent::XretypeControlComponent() {}

// Puts the handles back on top of the view's other children without creating or showing any. The
// selection handle comes last and so ends up above the edit or offline handle.
void XGUIControlComponent::xregenerateControlThumb()
{
    if (operatingMode == XGUI_CONTROL_MODE && offlineOverlay != nullptr)
        offlineOverlay->toFront(false);
    if (operatingMode == XGUI_EDIT_MODE && editHandle != nullptr)
        editHandle->toFront(false);
    if (selectState && selectionHandle != nullptr)
        selectionHandle->toFront(false);
}

// ------------------------------------------------------------------------------------------------
// Model notices and dialog results

void XGUIControlComponent::XcontrolComponentOnlineStatusChangedHandler(XBaseObject*, bool usable)
{
    if (usable)
        xhideHandle(offlineOverlay);
    else
        xshowHandle(offlineOverlay, XCONTROL_THUMB_OFFLINE);
}

void XGUIControlComponent::XcontrolComponentValueChangedHandler(XBaseObject*)
{
    if (isShowing())
        repaint();
}

// Call this before the dialog is shown, as the callers here do, so that its result cannot arrive
// unheard. The view remembers one ID at a time, and a second call replaces the first.
void XGUIControlComponent::xawaitDialogResult(int dialogID)
{
    awaitedDialogID = dialogID;
    XModalDialog::XaddDialogResultListener(this);
}

void XGUIControlComponent::XmodalDialogResultCallback(int dialogID, int result)
{
    // An ID of 0 means that the view is waiting for nothing. The result listener list is shared by
    // views, so each one has to pick out its own result.
    if (awaitedDialogID == 0 || !XModalDialog::XtakeOwnResult(this, dialogID, awaitedDialogID))
        return;
    // Cleared before the result is acted on, so a listener that opens another dialog can set a new
    // awaited ID without having it wiped afterwards.
    awaitedDialogID = 0;
    // For the new-preset dialog the result is the preset number itself, so 0 is a valid preset and
    // anything outside 0 to 199 is ignored. For the two configuration dialogs below, 0 is instead
    // the result that marks the parent as modified.
    if (dialogID == C_dialogNewPreset && result >= 0 && result < 200)
    {
        const auto preset = (unsigned short) result;
        listeners.call([preset](XGUIComponentListener& l) { l.XguiComponentCopyValueToPresetRequestHandler(preset); });
    }
    else if ((dialogID == C_dialog3rdPartyDevice || dialogID == C_dialogGenericControl) && result == 0)
    {
        if (auto* widget = XgetControlModel())
            widget->XpropagateParentModifiedState(true);
    }
}

// ------------------------------------------------------------------------------------------------
// Pop-up menu

int XGUIControlComponent::XgetPresetCount() const
{
    // Only the first parameter is looked at; a widget without parameters, or of another control
    // kind, gets the general preset count.
    auto* widget = XgetControlModel();
    if (widget != nullptr && XisDormekKind(*widget))
        if (auto* first = XfirstDormek(*widget))
            if (first->dspType == DORMEK_DSP_TYPE_BRIVANTA)
                return C_brivantaPresetCount;
    return XProjectPresetContainer::C_presetCount;
}

XProjectContainer* XGUIControlComponent::xfindProject() const
{
    auto* widget = XgetControlModel();
    return widget != nullptr ? dynamic_cast<XProjectContainer*>(widget->XgetDSPComponentProjectObject()) : nullptr;
}

void XGUIControlComponent::xmarkProjectModified(XProjectContainer* project)
{
    if (project == nullptr)
        return;
    if (!project->modified)
        project->modified = true;
    // Sent even when the flag was already set, so that listeners hear of each further change.
    project->sendChangeMessage();
}

int XGUIControlComponent::xselectedCountOnDisplay() const
{
    // Climbs the parent chain to the nearest selectable display. A view outside such a display
    // gives 0, which keeps the menu entries that demand exactly one selected view out of its menu.
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* display = dynamic_cast<XSelectableDisplay*>(parent))
            return display->XgetComponentSelection().size();
    return 0;
}

bool XGUIControlComponent::XpreparePopup(juce::PopupMenu* menu)
{
    auto* widget = XgetControlModel();
    if (widget == nullptr || menu == nullptr)
        return true;
    // The entry stays in the menu for a widget without parameters but is greyed out, as there is
    // nothing to clear.
    if (operatingMode != XGUI_CONTROL_MODE && xoffersClearControl())
    {
        menu->addSeparator();
        menu->addItem(C_itemClearControl, XLabelText::XgetText(C_labelClearControl), !widget->parameterList.isEmpty());
        menu->addSeparator();
    }
    if (operatingMode == XGUI_CONTROL_MODE)
    {
        if (widget->dataMode == DORMEK_DATA_ONLINE)
        {
            // The dialog behind this entry is set up with a single widget, so the entry needs a
            // DSP control with exactly one parameter that is the only view selected.
            if (XSystemSetting::C_Singleton.nativeControlStringMenu && widget->controlKind == DORMEK_CONTROL_DSP
                && widget->parameterList.size() == 1 && xselectedCountOnDisplay() == 1)
                menu->addItem(C_itemNativeString, XLabelText::XgetText(C_labelNativeString), true);
        }
        else if (widget->dataMode == DORMEK_DATA_OFFLINE)
        {
            xbuildOfflinePopup(*menu, *widget);
        }
        // Control mode ends here; the copy, delete and stacking entries below belong to the other
        // modes.
        return true;
    }
    if (supportDragAndDrop && !widget->nonEditable)
    {
        menu->addSeparator();
        menu->addItem(C_itemCopy, XLabelText::XgetText(C_labelCopy), true);
        menu->addItem(C_itemDelete, XLabelText::XgetText(C_labelDelete), true);
        menu->addSeparator();
        menu->addItem(C_itemMoveToTop, XLabelText::XgetText(C_labelMoveToTop), true);
        menu->addItem(C_itemMoveToBack, XLabelText::XgetText(C_labelMoveToBack), true);
    }
    return true;
}

void XGUIControlComponent::xbuildOfflinePopup(juce::PopupMenu& menu, XControlBaseComponent& widget)
{
    auto* definition = widget.cachedParameterDefinition;
    auto* project = xfindProject();
    auto* presets = project != nullptr ? project->XgetPresetList() : nullptr;
    // Presets are offered only when the parameter may be stored in one and the project has a
    // preset list. A widget without a cached definition gets no preset entries.
    if (!widget.periodicBroadcast && XisDormekKind(widget) && definition != nullptr && !definition->noPreset
        && presets != nullptr)
    {
        juce::PopupMenu sub;
        bool freeSlot = false;
        const int count = XgetPresetCount();
        for (int i = 0; i < count; ++i)
        {
            const auto* name = presets->XgetPresetNameEntry((unsigned short) i);
            // A slot without a name counts as free. It is not listed, but one such slot is enough
            // to offer the new-preset entry.
            if (name == nullptr || name->isEmpty())
            {
                freeSlot = true;
                continue;
            }
            // The label counts from 1 and the item ID from 0: slot 4 reads "(5) - name" and has
            // the ID C_itemFirstPreset + 4. The tick shows that the widget already has a value in
            // that preset.
            sub.addItem(C_itemFirstPreset + i, "(" + juce::String(i + 1) + ") - " + *name, true,
                        widget.XhasPresetDefined((unsigned short) i));
        }
        if (freeSlot)
        {
            sub.addSeparator();
            sub.addItem(C_itemNewPreset, XLabelText::XgetText(C_labelNewPreset), true);
        }
        menu.addSubMenu(XLabelText::XgetText(C_labelSaveToPreset), sub);
        const auto current = presets->lastOffline;
        // Enabled only when a preset is current and this widget has a value in it. The test
        // against C_noPreset comes first, so that marker is never passed on as a preset number.
        menu.addItem(C_itemRemoveFromPreset, XLabelText::XgetText(C_labelRemoveFromPreset),
                     current != XProjectPresetContainer::C_noPreset && widget.XhasPresetDefined(current));
        menu.addSeparator();
    }

    auto* first = XfirstDormek(widget);
    // These entries concern one configuration of one parameter, hence the demand for a single
    // parameter and a single selected view.
    if (XisDormekKind(widget) && first != nullptr
        && (first->processType == KALTOR_PROCESS_DSP || first->processType == KALTOR_PROCESS_DSP_BINARY)
        && widget.parameterList.size() == 1 && widget.Xget3rdPartyConfigDataType() != 0
        && xselectedCountOnDisplay() == 1)
    {
        juce::String name;
        // XgetConfigName is not asked unless a configuration exists. If either step fails, the
        // menu offers to create one and shows the remove entry greyed out.
        if (widget.Xhas3rdPartyConfigDefined() && widget.Xget3rdPartyConfigName(name))
        {
            menu.addItem(C_itemChange3rdParty, XLabelText::XgetText(C_labelChange3rdParty) + "\"" + name + "\"", true);
            menu.addItem(C_itemRemove3rdParty, XLabelText::XgetText(C_labelRemove3rdParty), true);
        }
        else
        {
            menu.addItem(C_itemCreate3rdParty, XLabelText::XgetText(C_labelCreate3rdParty), true);
            menu.addItem(C_itemRemove3rdParty, XLabelText::XgetText(C_labelRemove3rdParty), false);
        }
        const auto type = widget.XgetDSPDeviceType();
        if (type == DORMEK_DSP_TYPE_KALTOR || type == DORMEK_DSP_TYPE_DALMIRANTE)
        {
            menu.addItem(C_itemKaltorTarget, XLabelText::XgetText(C_labelKaltorTarget) + " : "
                                                 + widget.Xget3rdPartyKaltorControlTargetString(), true);
            menu.addItem(C_itemKaltorPrecision, XLabelText::XgetText(C_labelKaltorPrecision) + " : "
                                                    + widget.Xget3rdPartyKaltorControlPrecision(), true);
        }
    }
}

void XGUIControlComponent::XperformPopupAction(int itemID)
{
    auto* widget = XgetControlModel();
    switch (itemID)
    {
        case C_itemClearControl:
            // Tests the same condition that put the entry into the menu, so an ID arriving by
            // another route cannot clear a widget that does not offer it.
            if (xoffersClearControl())
            {
                xclearControl();
                repaint();
            }
            return;
        case C_itemDelete:
            listeners.call([](XGUIComponentListener& l) { l.XguiComponentDeleteRequestHandler(); });
            return;
        case C_itemCopy:
            listeners.call([](XGUIComponentListener& l) { l.XguiComponentCopyRequestHandler(); });
            return;
        case C_itemMoveToTop:
            listeners.call([](XGUIComponentListener& l) { l.XguiComponentMoveToTopRequestHandler(); });
            return;
        case C_itemMoveToBack:
            listeners.call([](XGUIComponentListener& l) { l.XguiComponentMoveToBackRequestHandler(); });
            return;
        case C_itemRemoveFromPreset:
        {
            auto* project = xfindProject();
            auto* presets = project != nullptr ? project->XgetPresetList() : nullptr;
            if (presets == nullptr || presets->lastOffline == XProjectPresetContainer::C_noPreset)
                return;
            // Copied before the listeners run, so each of them gets the same number even if one
            // changes lastOffline.
            const auto preset = presets->lastOffline;
            listeners.call([preset](XGUIComponentListener& l) { l.XguiComponentRemovePresetRequestHandler(preset); });
            // The listeners do the removal; the project is marked afterwards, so its change
            // message follows the request.
            xmarkProjectModified(project);
            return;
        }
        case C_itemRemove3rdParty:
            if (widget != nullptr && !widget->Xremove3rdPartyConfigRequest())
                XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_messageRemove3rdPartyFailed));
            return;
        case C_itemCreate3rdParty:
        case C_itemChange3rdParty:
        {
            const int dialogID = itemID == C_itemCreate3rdParty ? XConsole3rdPartyControlConfigDialog::C_dialogIDCreate
                                                                 : XConsole3rdPartyControlConfigDialog::C_dialogIDChange;
            // The ID depends on the item chosen, and the same ID has to be awaited here and passed
            // to the dialog below, or the result would not be recognised.
            xawaitDialogResult(dialogID);
            auto* dialog = XConsole3rdPartyControlConfigDialog::XgetInstance();
            XConsole3rdPartyControlConfigDialog::XsetupDialog(widget);
            XModalDialog::XdisplayModalDialog(dialog, XLabelText::XgetText(C_labelControlConfigTitle), true, false,
                                              dialogID);
            return;
        }
        case C_itemNativeString:
        {
            // No result is awaited for this dialog, unlike for the configuration dialog above.
            auto* dialog = XConsoleNativeControlStringDialog::XgetInstance();
            XConsoleNativeControlStringDialog::XsetupDialog(widget);
            XModalDialog::XdisplayModalDialog(dialog, XLabelText::XgetText(C_labelNativeStringTitle), false, false,
                                              XConsoleNativeControlStringDialog::C_dialogID);
            return;
        }
        case C_itemNewPreset:
        {
            // The dialog adds the preset to the project; its number comes back as the result, and
            // the widget's value is then copied into it.
            auto* project = xfindProject();
            auto* presets = project != nullptr ? project->XgetPresetList() : nullptr;
            if (presets == nullptr)
                return;
            // Registered only after the preset list is known to exist, so the early return leaves
            // no view waiting for a dialog that never opens.
            xawaitDialogResult(C_dialogNewPreset);
            auto* dialog = XConsoleNewPresetDialog::XgetInstance();
            dialog->XsetupDialog(presets, (unsigned int) XgetPresetCount(), XLabelText::XgetText(C_labelNewPresetHeading));
            XModalDialog::XdisplayModalDialog(dialog, XLabelText::XgetText(C_labelNewPresetTitle), true, false,
                                              C_dialogNewPreset);
            return;
        }
        case C_itemKaltorTarget:
        case C_itemKaltorPrecision:
            return;
        default:
            break;
    }
    // Undoes the numbering of the preset submenu: C_itemFirstPreset + 4 gives preset 4. The named
    // items above have already returned.
    if (itemID >= C_itemFirstPreset && itemID <= C_itemLastPreset)
    {
        const auto preset = (unsigned short) (itemID - C_itemFirstPreset);
        listeners.call([preset](XGUIComponentListener& l) { l.XguiComponentCopyValueToPresetRequestHandler(preset); });
        xmarkProjectModified(xfindProject());
        return;
    }
    XGUIDragableComponent::XperformPopupAction(itemID);
}

// ------------------------------------------------------------------------------------------------
// Detail-configuration row

bool XGUIControlComponent::xloadDetailConfigRows(XPropertyDataList& list, bool first, bool second, bool thirdPartyToo)
{
    if (!XGUIDragableComponent::XloadPropertyAttributes(list, first, second))
        return false;
    auto* widget = XgetControlModel();
    // With no parameter to configure, the rows the base class loaded are the whole result, and
    // that is still a success.
    if (widget == nullptr || widget->parameterList.isEmpty())
        return true;
    auto* parameter = widget->parameterList.getFirst();
    const bool thirdParty = thirdPartyToo && dynamic_cast<XDSP3rdPartyParameterID*>(parameter) != nullptr;
    // A generic parameter gets the row only on a widget of the generic kind and only for a super
    // user.
    const bool generic = dynamic_cast<XDSPGenericParameterID*>(parameter) != nullptr
                         && widget->controlKind == DORMEK_CONTROL_GENERIC && XSystemSetting::C_Singleton.superUser;
    if (thirdParty || generic)
    {
        list.XaddPropertyData(C_detailConfigRow, true, XLabelText::XgetText(C_labelDetailConfig));
    }
    return true;
}

bool XGUIControlComponent::xupdateDetailConfigRow(DormekPropertyID id, juce::var& newValue, bool thirdPartyToo)
{
    // The base class has the first go at the property; what follows handles only the detail row
    // that xloadDetailConfigRows added.
    if (XGUIDragableComponent::XupdatePropertyAttributes(id, newValue))
        return true;
    auto* widget = XgetControlModel();
    if (id != C_detailConfigRow || widget == nullptr || widget->parameterList.isEmpty())
        return false;
    auto* parameter = widget->parameterList.getFirst();
    // With thirdPartyToo false the cast is not tried at all, and control falls through to the
    // generic test.
    if (auto* thirdParty = thirdPartyToo ? dynamic_cast<XDSP3rdPartyParameterID*>(parameter) : nullptr)
    {
        // Both kinds of access start as allowed, and xthirdPartyAccess may change them before the
        // screen is loaded.
        bool readAllowed = true, writeAllowed = true;
        xthirdPartyAccess(readAllowed, writeAllowed);
        auto* dialog = XConsole3rdPartyDialog::XgetInstance();
        dialog->widgetModel = widget;
        dialog->parameterID = thirdParty;
        XConsole3rdPartyDialog::C_3rdPartyScreen->XloadScreen(thirdParty, widget, readAllowed, writeAllowed);
        xawaitDialogResult(C_dialog3rdPartyDevice);
        XModalDialog::XdisplayModalDialog(dialog, XLabelText::XgetText(C_labelDeviceConfigTitle), false, false,
                                          C_dialog3rdPartyDevice);
    }
    else if (auto* generic = dynamic_cast<XDSPGenericParameterID*>(parameter))
    {
        auto* dialog = XConsoleGenericControlDialog::XgetInstance();
        dialog->XsetupDialog(widget, generic);
        xawaitDialogResult(C_dialogGenericControl);
        XModalDialog::XdisplayModalDialog(dialog, XLabelText::XgetText(C_labelDeviceConfigTitle), false, false,
                                          C_dialogGenericControl);
    }
    // Also reached after a dialog was opened: the row itself changes no attribute. The modified
    // state follows later, when the dialog reports 0 to XmodalDialogResultCallback.
    return false;
}

// ------------------------------------------------------------------------------------------------
// Drop of dragged views

bool XGUIControlComponent::xcheckDropOkay(XDragAndDropData* data)
{
    auto* widget = XgetControlModel();
    if (widget == nullptr || widget->nonControllable || data == nullptr || data->XgetKind() != XDRAG_COMPONENTS)
        return false;
    juce::Array<XGUIControlComponent*> dragged;
    if (!data->XgetObjects(dragged))
        return false;
    for (auto* view : dragged)
    {
        auto* other = view->XgetControlModel();
        if (other == nullptr)
            return false;
        // Only the first parameters are compared. If either widget has none there is nothing to
        // compare, and that view does not block the drop; a single dissimilar view refuses the
        // whole drop.
        if (!widget->parameterList.isEmpty() && !other->parameterList.isEmpty()
            && !widget->parameterList.getFirst()->XisSimilarModuleParamType(other->parameterList.getFirst()))
            return false;
    }
    return true;
}

// Copies the parameters of one dragged widget into the target. Returns 1 when the target is
// already full and the user has been warned, 0 when something was added or passed over, and -1
// when the target's kind is unsuitable or nothing came of it.
int XGUIControlComponent::xdropOne(XControlBaseComponent& target, XControlBaseComponent& dragged, bool& added)
{
    if (target.parameterList.size() > C_maxParameters - 1)
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_messageParameterLimit));
        return 1;
    }
    if (target.controlKind != DORMEK_CONTROL_DSP && target.controlKind != DORMEK_CONTROL_GENERIC
        && target.controlKind != DORMEK_CONTROL_LUA_DRIVER && target.controlKind != DORMEK_CONTROL_DALMIRANTE)
        return -1;
    // Taken once, so the whole call follows one path. With 0 at the start, each source chooses the
    // control kind by its own class, even after the first one has been added; with 1 or more, the
    // target keeps its kind.
    const int before = target.parameterList.size();
    added = false;
    bool passedOver = false;
    for (auto* source : dragged.parameterList)
    {
        if (source == nullptr)
            continue;
        XDSPParameterID* created = nullptr;
        if (before > 0)
        {
            bool duplicate = false;
            // The comparison covers the parameters the target had before this call.
            for (int i = 0; i < before && !duplicate; ++i)
                duplicate = target.parameterList.getUnchecked(i) != nullptr
                            && target.parameterList.getUnchecked(i)->XisTheSame(source);
            if (duplicate)
                continue;
            // The new object's class follows the target's kind, not the source's class. The last
            // branch serves the generic and the Lua driver kinds, the only ones left after the
            // check at the top.
            if (target.controlKind == DORMEK_CONTROL_DSP)
                created = new XDSPDormekParameterID();
            else if (target.controlKind == DORMEK_CONTROL_DALMIRANTE)
                created = new XDSPDalmiranteParameterID();
            else
                created = new XDSPGenericParameterID();
        }
        else if (dynamic_cast<XDSPDalmiranteParameterID*>(source) != nullptr)
        {
            target.controlKind = DORMEK_CONTROL_DALMIRANTE;
            created = new XDSPDalmiranteParameterID();
        }
        else if (dynamic_cast<XDSPDormekParameterID*>(source) != nullptr)
        {
            target.controlKind = DORMEK_CONTROL_DSP;
            created = new XDSPDormekParameterID();
        }
        else if (auto* generic = dynamic_cast<XDSPGenericParameterID*>(source))
        {
            // The ranges include their lower end and exclude their upper one: 3999999 still makes
            // a generic control, 4000000 a Lua driver.
            if (generic->protocol >= 2000000 && generic->protocol < 4000000)
                target.controlKind = DORMEK_CONTROL_GENERIC;
            else if (generic->protocol >= 4000000 && generic->protocol < 6000000)
                target.controlKind = DORMEK_CONTROL_LUA_DRIVER;
            created = new XDSPGenericParameterID();
        }
        else
        {
            // A source of an unknown class is skipped, but it makes the call return 0 instead of
            // -1, so xperformDrop goes on with the next view.
            passedOver = true;
            continue;
        }
        // The target gets an object of its own, and the dragged widget keeps its parameter.
        created->XcopyFromIDObject(source);
        target.parameterList.add(created);
        // The key is generated from the new object, so this has to follow the copy. Each key is
        // stored as its own value, which makes the map serve as a set.
        const int key = created->XgenerateParamKey();
        target.parameterKeySet.set(key, key);
        added = true;
    }
    // Run once after the loop, so the cache is rebuilt from the complete list.
    target.XupdateDSPParameterCache();
    target.XpropagateParentModifiedState(true);
    // If every source was a duplicate, nothing was added or passed over and the result is -1.
    return added || passedOver ? 0 : -1;
}

bool XGUIControlComponent::xisToggleOrMomentaryButton(const XControlBaseComponent& widget)
{
    // A widget that is not a button gives a null pointer here and counts as unsuitable.
    const auto* button = dynamic_cast<const XControlButtonComponent*>(&widget);
    if (button == nullptr)
        return false;
    switch (button->buttonType)
    {
        case 4: case 5: case 6: case 8: case 10: case 11: case 12: case 13: return true;
        default: return false;
    }
}

bool XGUIControlComponent::xcheckDraggedControls(XDragAndDropData* data,
                                                 const std::function<bool(XControlBaseComponent&)>& suitable) const
{
    auto* widget = XgetControlModel();
    if (widget == nullptr || data == nullptr || data->XgetKind() != XDRAG_COMPONENTS)
        return false;
    juce::Array<XGUIControlComponent*> dragged;
    if (!data->XgetObjects(dragged))
        return false;
    // A target without parameters sets no standard of its own, so the first dragged widget becomes
    // the reference and the others are compared with it.
    XControlBaseComponent* reference = widget->parameterList.isEmpty() ? nullptr : widget;
    for (auto* view : dragged)
    {
        auto* other = view->XgetControlModel();
        // The extra test is optional: an empty function lets each widget through to the similarity
        // check.
        if (other == nullptr || (suitable != nullptr && !suitable(*other)))
            return false;
        if (reference == nullptr)
            reference = other;
        else if (!reference->parameterList.isEmpty() && !other->parameterList.isEmpty()
                 && !reference->parameterList.getFirst()->XisSimilarModuleParamType(other->parameterList.getFirst()))
            return false;
    }
    return true;
}

XProjectPreset* XGUIControlComponent::xdraggedPreset(XDragAndDropData* data)
{
    juce::Array<XProjectPreset*> presets;
    // The kind is checked before the objects are fetched. If several presets are dragged, only the
    // first is used.
    if (data == nullptr || data->XgetKind() != XDRAG_PRESET || !data->XgetObjects(presets) || presets.isEmpty())
        return nullptr;
    return presets.getFirst();
}

bool XGUIControlComponent::xbindPresetRecall(XControlBaseComponent& widget, const XProjectPreset& preset)
{
    // Only a widget without parameters can become a recall control; an existing assignment is
    // never overwritten.
    if (!widget.parameterList.isEmpty())
        return false;
    auto recall = std::make_unique<XDSPDormekParameterID>();
    recall->XsetDeviceProjectPermID(0);
    recall->XsetModulePermID(1);
    recall->XsetModuleDefinitionName(XControlBaseComponent::C_brivantaPresetModuleDefName());
    recall->XsetDSPModType(7);
    recall->XsetDSPChannelID(255);
    recall->XsetDSPAuxID(0);
    recall->XsetDSPParamID(0);
    // If the widget refuses the parameter, the unique pointer still owns it and deletes it on
    // return. A refusal must therefore mean that the widget has kept no pointer to it.
    if (!widget.XaddDSPParameter(recall.get()))
        return false;
    recall.release(); // the widget owns it now
    // Set only after the parameter was accepted, so a refused one leaves these two fields as they
    // were.
    widget.toAllDevices = true;
    widget.targetValue = preset.presetID;
    return true;
}

bool XGUIControlComponent::xperformDrop(XDragAndDropData* data)
{
    auto* widget = XgetControlModel();
    if (widget == nullptr || data == nullptr)
        return false;
    juce::Array<XGUIComponent*> dragged;
    if (!data->XgetObjects(dragged))
        return false;
    for (auto* view : dragged)
    {
        auto* control = dynamic_cast<XGUIControlComponent*>(view);
        auto* other = control != nullptr ? control->XgetControlModel() : nullptr;
        if (other == nullptr)
            return false;
        bool added = false;
        const int outcome = xdropOne(*widget, *other, added);
        // A full target ends the drop as handled, without the selection step below. Whether the
        // drop ends here or with the failure below, parameters taken from earlier views stay in
        // the target.
        if (outcome == 1)
            return true;
        if (outcome < 0)
            return false;
    }
    // The single selection is sent between a start and an end notice, in that order, and names
    // this view as the one to select.
    listeners.call([](XGUIComponentListener& l) { l.XguiStartSelectRequestHandler(); });
    listeners.call([this](XGUIComponentListener& l) { l.XguiComponentSingleSelectRequestHandler(this); });
    listeners.call([](XGUIComponentListener& l) { l.XguiEndSelectRequestHandler(); });
    return true;
}

// ------------------------------------------------------------------------------------------------
// Combo box

void XControlComboBox::mouseDown(const juce::MouseEvent& e)
{
    // A click with Ctrl or Command goes to the owning view as a press on its thumb, and the list
    // does not open. The event is converted to the owner's coordinates, because the combo box may
    // not start at the owner's top left corner. If the owner is not sizable, the click is handled
    // as an ordinary one.
    if (e.mods.isCtrlDown() || e.mods.isCommandDown())
        if (auto* sizable = dynamic_cast<XGUISizableComponent*>(owner))
        {
            sizable->XperformControlThumbAction(XCONTROL_THUMB_PRESS, e.getEventRelativeTo(sizable));
            return;
        }
    juce::ComboBox::mouseDown(e);
}
