/*
 * Shows a DSP module as a block and turns its property rows, context menu and dialogs into
 * changes. Work on the module's own values, such as file loads, copy, paste and reset, goes
 * straight to the model, while deletion, stacking order and presets are passed to the listeners as
 * requests. XpreparePopup decides which items appear and are enabled, and XperformPopupAction acts
 * on the same item IDs, so the two must be changed together. File choosers and the preset dialog
 * report through callbacks, and the file callbacks check that the view and its module still exist
 * before using them. The I/O and feedback variants paint the block first and add their own marks
 * on top.
 */
#include "gui/view/XGUIDSPModuleComponent.h"
#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XUtility.h"
#include "gui/dialog/XConsoleNewPresetDialog.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "gui/view/XSelectableDisplay.h"
#include "model/component/XMessageBox.h"
#include "model/component/XModulePreset.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/dsp/XDSPIOModuleComponent.h"
#include "model/dsp/XDSPModuleComponent.h"
#include "object/XDSPModuleDefinition.h"

namespace
{
/** Key of a module-wide binary value (mod type 0, channel 255, aux 0) of the parameter. */
constexpr unsigned int xmoduleBinaryKey(unsigned int parameterID)
{
    // Parameter 41 gives 0x00FF0029: channel 255 in the third byte and 41 in the lowest. The ID
    // must fit in 8 bits, or it would spill into the aux byte. xloadDataFile splits the key into
    // the same four bytes again.
    return (0u << 24) | (255u << 16) | (0u << 8) | parameterID;
}
constexpr unsigned int C_aecConfigParameter = 41;

/** The question box of the data-file loads: question icon, "Please Select", Ok and Cancel. */
bool xaskOkCancel(const juce::String& message)
{
    XMessageBoxContent box;
    box.icon = XMessageBoxContent::C_questionIcon;
    box.title = XLabelText::XgetText(85);
    box.message = message;
    box.firstButton = XLabelText::XgetText(79);
    box.secondButton = XLabelText::XgetText(80);
    return XMessageBox::XgetPresenter().XpresentModal(box);
}

/** The folder the design side's choosers open in. */
juce::File& xlastUsedFolder()
{
    // Returned by reference because the chooser callbacks assign to it, which makes the next
    // chooser open in the folder last picked.
    return XFileChooser::C_lastUsedFolder;
}

/** Whether the module holds values for the preset slot. */
bool xholdsPreset(const XDSPModuleComponent& module, int preset)
{
    // The range is tested before the array is read, since the slot may come from lastOffline,
    // which can hold a marker for no preset. A slot that exists but has no values counts as not
    // held.
    return preset >= 0 && preset < XCompilableComponent::C_numPresetSlots && module.presets[preset] != nullptr
           && module.presets[preset]->XgetNumValues() > 0;
}
} // namespace

XGUIDSPModuleComponent::XGUIDSPModuleComponent(XComponent* model) : XGUIModuleConnectivityComponent(model)
{
    sizeFromModel = true;
    positionFromModel = true;
    baseMinimumWidth = 100;
    baseMinimumHeight = 50;
    maximumWidth = 300;
    maximumHeight = 400;
    inputSide = 3;
    horizontalMargin = 3;
    outputSide = 4;
    verticalMargin = 35;
    pointStyle = 0;
}

XGUIDSPModuleComponent::~XGUIDSPModuleComponent() = default;

XDSPModuleComponent* XGUIDSPModuleComponent::XgetDSPModule() const
{
    // Cast on each call instead of being stored. A missing model and a model of another type both
    // give null, so callers need only one test.
    return dynamic_cast<XDSPModuleComponent*>(model);
}

XProjectPresetContainer* XGUIDSPModuleComponent::XgetProjectPresetList() const
{
    // Null when there is no model, no project above it or no list. The menu then leaves out its
    // preset entries, and xcreateNewPreset does nothing.
    auto* project = model != nullptr ? XProjectContainer::XfindAbove(*model) : nullptr;
    return project != nullptr ? project->XgetPresetList() : nullptr;
}

void XGUIDSPModuleComponent::XobjectInitialize()
{
    // The view flags are cleared before the base initialises and the colours are set after it, so
    // the base starts with both flags off and cannot overwrite the colours.
    cardView = false;
    audioWeaverView = false;
    XGUIModuleConnectivityComponent::XobjectInitialize();
    borderColour = juce::Colour(0xFF000000u);
    baseColour = XGUIConstant::C_dspModuleDefaultBaseColour;
}

void XGUIDSPModuleComponent::XobtainDataFromModel()
{
    XGUIModuleConnectivityComponent::XobtainDataFromModel();
    // A cached copy that the menu and the I/O block's paint test later. It keeps its former value
    // when the model is not a DSP module.
    if (auto* module = XgetDSPModule())
        dspType = module->XgetDSPDeviceType();
}

void XGUIDSPModuleComponent::paint(juce::Graphics& g)
{
    // The colour is derived from isValid on each paint, so a change of validity needs no more than
    // a repaint. It has to be set before the base paints. With either view flag set, baseColour is
    // left as it was.
    if (!cardView && !audioWeaverView)
        if (auto* module = XgetDSPModule())
            baseColour = module->isValid ? XGUIConstant::C_dspModuleDefaultBaseColour
                                         : XGUIConstant::C_dspModuleDisabledBaseColour;
    XGUIModuleConnectivityComponent::paint(g);
    // Drawn after the base so that it lies on top: a white ring 8 across and a red disc 6 across,
    // both centred on (6, 6), shown in edit mode only.
    if (operatingMode == XGUI_EDIT_MODE && thirdPartyControlHighlight)
    {
        g.setColour(juce::Colours::white);
        g.drawEllipse(2.0f, 2.0f, 8.0f, 8.0f, 1.0f);
        g.setColour(juce::Colour(0xFFFF0000u));
        g.fillEllipse(3.0f, 3.0f, 6.0f, 6.0f);
    }
}

// ------------------------------------------------------------------------------------------------
// Property actions

bool XGUIDSPModuleComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    // The base has first claim on a row. The count rows are handled there, and this branch only
    // adds what must follow a successful change.
    if (XGUIModuleConnectivityComponent::XupdatePropertyAttributes(id, value))
    {
        if (id == C_inputCountRow || id == C_outputCountRow || id == C_bandCountRow)
        {
            // A new shape changes the points or values an open editor of the module shows: it is
            // opened again.
            bool opened = false;
            xcallListeners([this, &opened](XGUIComponentListener& l) {
                bool thisOne = false;
                l.XguiComponentCheckChildEditorOpenedHandler(this, thisOne);
                // Combined with "or" so that one listener's yes is not lost when a later listener
                // answers no.
                opened = opened || thisOne;
            });
            // The request is sent only after all listeners have been asked, and it takes the same
            // path as a double click on the block.
            if (opened)
                xcallListeners([this](XGUIComponentListener& l) { l.XguiComponentDoubleClickRequestHandler(this); });
        }
        return true;
    }
    // False tells the caller that the row belongs to nobody here. The two file rows return true
    // even when there is no module or the user cancels, since the row itself was recognised.
    if (id != C_loadCoefficientsRow && id != C_modifyConfigRow)
        return false;
    if (XgetDSPModule() != nullptr)
        xloadDataFile(id);
    return true;
}

void XGUIDSPModuleComponent::xloadDataFile(DormekPropertyID row)
{
    // The caller has checked that the module is not null; the coefficient branch relies on it.
    auto* module = XgetDSPModule();
    const bool coefficients = row == C_loadCoefficientsRow;
    int maxTaps = 0;
    if (coefficients)
    {
        // numFrequencyBands serves as a one-based choice of filter length. A value of 3 reads
        // table index 2, while 0 or less is raised to 1 and anything too large falls back to the
        // last entry, so the index stays inside the table. The limit is the entry plus one.
        const int choice = juce::jlimit(1, XDSPModuleComponent::C_firTapChoices, module->numFrequencyBands);
        maxTaps = XDSPModuleComponent::C_firTapTable[choice - 1] + 1;
    }
    const juce::String question = coefficients
                                      ? XLiteral::XgetText(405) + juce::String(maxTaps) + XLiteral::XgetText(406)
                                      : juce::String("Please select the config file for ADI AEC.");
    if (!xaskOkCancel(question))
        return;
    // The block may be deleted while the chooser is open, so the callback holds a weak reference
    // and no raw pointer. The tap limit is captured by value and stays the one named in the
    // question, even if the choice changes meanwhile.
    juce::WeakReference<XGUIDSPModuleComponent> weak(this);
    XFileChooser::XchooseFile(
        XFileChooser::XMode::XopenFile, XLabelText::XgetText(847), xlastUsedFolder(), "*",
        [weak, coefficients, maxTaps](const juce::File& chosen) {
            auto* view = weak.get();
            auto* module = view != nullptr ? view->XgetDSPModule() : nullptr;
            // An empty file means nothing was chosen, and a null module that the view or its model
            // has gone; either way nothing is changed.
            if (chosen == juce::File() || module == nullptr)
                return;
            // Stored before loading, so the folder is remembered even if the file turns out to be
            // unusable.
            xlastUsedFolder() = chosen.getParentDirectory();
            juce::MemoryBlock block;
            juce::String error;
            const bool loaded = coefficients ? XUtility::XloadFIRCoefficientFromFile(chosen, block, maxTaps, error)
                                             : XUtility::XloadAECADIConfigFromFile(chosen, block, error);
            // The loader supplies the error text, and returning here leaves the module's current
            // value untouched.
            if (!loaded)
            {
                XMessageBox::XshowWarningMessage(error);
                return;
            }
            // Must be read before the block is moved into the var on the next line; the final
            // message still needs the size.
            const size_t size = block.getSize();
            juce::var data(std::move(block));
            const unsigned int key = coefficients ? XDSPModuleComponent::C_coefficientKey
                                                  : xmoduleBinaryKey(C_aecConfigParameter);
            // The casts keep the low byte of each shift, so 0x00FF0029 is passed as 0, 255, 0 and
            // 41: mod type, channel, aux and parameter.
            if (!module->XsetCurrentValue((unsigned char) (key >> 24), (unsigned char) (key >> 16),
                                          (unsigned char) (key >> 8), (unsigned char) key, data))
            {
                XMessageBox::XshowWarningMessage(XLiteral::XgetText(407));
                return;
            }
            // Each coefficient takes four bytes, so a block of 1024 bytes is reported as 256.
            XMessageBox::XshowInfoMessage(coefficients ? XLiteral::XgetText(408) + juce::String((int) (size / 4))
                                                       : juce::String("Imported config file successfully."));
        });
}

// ------------------------------------------------------------------------------------------------
// Menu

bool XGUIDSPModuleComponent::xoneSelected() const
{
    // A block whose parent is not a selectable display gives false, which greys the parameter
    // items in the menu.
    auto* display = dynamic_cast<XSelectableDisplay*>(getParentComponent());
    return display != nullptr && display->XgetComponentSelection().size() == 1;
}

bool XGUIDSPModuleComponent::xpasteAllowed() const
{
    auto* module = XgetDSPModule();
    auto* definition = module != nullptr ? module->XgetDSPModuleDefinition() : nullptr;
    const auto& buffer = XModuleParamCopyBuffer::XgetGlobal();
    // Values fit only a module of the same definition and the same shape, so the group and aux
    // counts must match as well as the name. The name is also tested for being empty, because an
    // unfilled buffer would otherwise match a definition without a name.
    return definition != nullptr && buffer.definitionName.isNotEmpty() && buffer.definitionName == definition->name
           && buffer.numInGroup == module->numInGroup && buffer.numOutGroup == module->numOutGroup
           && buffer.auxCount == module->auxCount;
}

bool XGUIDSPModuleComponent::XpreparePopup(juce::PopupMenu* menu)
{
    auto* module = XgetDSPModule();
    // Returns true with the menu unchanged: in control mode, or without a DSP module, this class
    // contributes no items.
    if (menu == nullptr || operatingMode == XGUI_CONTROL_MODE || module == nullptr)
        return true;
    menu->addSeparator();
    const int limit = XgetPresetLimit();
    auto* presets = XgetProjectPresetList();
    auto* definition = module->XgetDSPModuleDefinition();
    if (presets != nullptr && definition != nullptr && !definition->noPreset)
    {
        juce::PopupMenu presetMenu;
        bool anyFree = false;
        for (int p = 0; p < limit; ++p)
        {
            // Slots without a name are not listed; they only record that there is room for a new
            // preset. If all slots below the limit are named, the item for a new one is left out.
            const juce::String* name = presets->XgetPresetNameEntry((unsigned short) p);
            if (name == nullptr || name->isEmpty())
            {
                anyFree = true;
                continue;
            }
            // The slot travels in the item ID, so the IDs must stay between C_firstPresetItem and
            // C_lastPresetItem. Slot 0 has the ID C_firstPresetItem and is shown as "(1)". The
            // tick marks slots for which this module already holds values.
            presetMenu.addItem(C_firstPresetItem + p, "(" + juce::String(p + 1) + ") - " + *name, true,
                               xholdsPreset(*module, p));
        }
        if (anyFree)
        {
            presetMenu.addSeparator();
            presetMenu.addItem(C_newPresetItem, XLabelText::XgetText(299));
        }
        menu->addSubMenu(XLabelText::XgetText(241), presetMenu);
        const int current = presets->lastOffline;
        // Enabled only if the current slot lies inside the project's list and this module holds
        // values in it.
        menu->addItem(C_removeFromPresetItem, XLabelText::XgetText(242),
                      current <= XProjectPresetContainer::C_presetCount - 1 && xholdsPreset(*module, current));
    }
    if (dspType == 0)
    {
        menu->addSeparator();
        const int entries = module->XgetNum3rdPartyConfig();
        // With no entries the item stays in the menu but is greyed, and its text carries no count.
        if (entries > 0)
            menu->addItem(C_remove3rdPartyItem, XLabelText::XgetText(505) + " - (" + juce::String(entries) + " "
                                                    + XLabelText::XgetText(506) + ")");
        else
            menu->addItem(C_remove3rdPartyItem, XLabelText::XgetText(505), false);
    }
    menu->addSeparator();
    // The copy, paste, reset, export and import items all depend on a single selected component,
    // so the answer is worked out once.
    const bool one = xoneSelected();
    menu->addItem(C_copyParametersItem, XLabelText::XgetText(243), one);
    menu->addItem(C_pasteParametersItem, XLabelText::XgetText(244), one && xpasteAllowed());
    menu->addItem(C_resetParametersItem, XLabelText::XgetText(245), one);
    if (definition != nullptr && definition->supportsExport)
    {
        menu->addSeparator();
        menu->addItem(C_exportParametersItem, XLabelText::XgetText(737), one);
        menu->addItem(C_importParametersItem, XLabelText::XgetText(738), one);
    }
    if (supportDragAndDrop)
    {
        menu->addSeparator();
        menu->addItem(C_copyItem, XLabelText::XgetText(87), XallowCopy());
        menu->addItem(C_deleteItem, XLabelText::XgetText(89), XallowDelete());
        menu->addSeparator();
        menu->addItem(C_moveToTopItem, XLabelText::XgetText(438));
        menu->addItem(C_moveToBackItem, XLabelText::XgetText(439));
    }
    return true;
}

void XGUIDSPModuleComponent::XperformPopupAction(int itemID)
{
    auto* module = XgetDSPModule();
    // Preset items form a range of computed IDs, so they are caught before the switch. Subtracting
    // the first ID gives back the slot that XpreparePopup put in.
    if (itemID >= C_firstPresetItem && itemID <= C_lastPresetItem)
    {
        const auto preset = (unsigned short) (itemID - C_firstPresetItem);
        xcallListeners([preset](XGUIComponentListener& l) { l.XguiComponentCopyValueToPresetRequestHandler(preset); });
        return;
    }
    switch (itemID)
    {
        case C_deleteItem:
            xcallListeners([](XGUIComponentListener& l) { l.XguiComponentDeleteRequestHandler(); });
            return;
        case C_copyItem:
            xcallListeners([](XGUIComponentListener& l) { l.XguiComponentCopyRequestHandler(); });
            return;
        case C_moveToTopItem:
            xcallListeners([](XGUIComponentListener& l) { l.XguiComponentMoveToTopRequestHandler(); });
            return;
        case C_moveToBackItem:
            xcallListeners([](XGUIComponentListener& l) { l.XguiComponentMoveToBackRequestHandler(); });
            return;
        case C_removeFromPresetItem:
            // The current preset is read again here instead of being carried over from the menu,
            // so the marker for no preset has to be excluded once more.
            if (auto* presets = XgetProjectPresetList(); presets != nullptr && presets->lastOffline != XProjectPresetContainer::C_noPreset)
            {
                // Copied to a local first, so that all listeners get the same slot even if one of
                // them changes lastOffline.
                const unsigned short current = presets->lastOffline;
                xcallListeners([current](XGUIComponentListener& l) { l.XguiComponentRemovePresetRequestHandler(current); });
            }
            return;
        case C_remove3rdPartyItem:
            if (module != nullptr)
                module->XpropagateParentRemove3rdPartyControlConfigRequest(-1, 0, module->componentID);
            return;
        case C_copyParametersItem:
            // A missing module and a failed copy end in the same warning; the null test comes
            // first and skips the call.
            if (module == nullptr || !module->XsetCurrentValueToParamCopyBuffer())
                XMessageBox::XshowWarningMessage(XLiteral::XgetText(161));
            return;
        case C_pasteParametersItem:
            // The paste can still fail although the menu offered it, so its result is checked and
            // a refusal is reported.
            if (module == nullptr || !module->XapplyParamCopyBuffer())
                XMessageBox::XshowWarningMessage(XLiteral::XgetText(162));
            return;
        case C_resetParametersItem:
            if (module != nullptr)
                module->XapplyDefaultValueToModule();
            return;
        case C_exportParametersItem:
            xexportParameters();
            return;
        case C_importParametersItem:
            ximportParameters();
            return;
        case C_newPresetItem:
            xcreateNewPreset();
            return;
        default:
            // Items not listed above belong to the base class, so a new ID here must not clash
            // with the base's IDs or with the preset range.
            XGUIModuleConnectivityComponent::XperformPopupAction(itemID);
            return;
    }
}

void XGUIDSPModuleComponent::xexportParameters()
{
    juce::WeakReference<XGUIDSPModuleComponent> weak(this);
    // The chooser asks before an existing file is replaced; the export writes a temporary file and
    // moves it into place, so a failed export leaves the old file as it was.
    XFileChooser::XchooseFile(XFileChooser::XMode::XsaveFile, XLiteral::XgetText(288), xlastUsedFolder(), "*.dspxml",
                              [weak](const juce::File& chosen) {
                                  auto* view = weak.get();
                                  auto* module = view != nullptr ? view->XgetDSPModule() : nullptr;
                                  // Neither a cancelled chooser nor a block deleted in the
                                  // meantime should write a file or change the remembered folder.
                                  if (chosen == juce::File() || module == nullptr)
                                      return;
                                  xlastUsedFolder() = chosen.getParentDirectory();
                                  juce::String error;
                                  if (module->XexportCurrentValueToFile(chosen, error))
                                      XMessageBox::XshowInfoMessage(XLiteral::XgetText(289) + chosen.getFileName());
                                  else
                                      XMessageBox::XshowWarningMessage(error);
                              });
}

void XGUIDSPModuleComponent::ximportParameters()
{
    juce::WeakReference<XGUIDSPModuleComponent> weak(this);
    XFileChooser::XchooseFile(XFileChooser::XMode::XopenFile, XLiteral::XgetText(288), xlastUsedFolder(), "*.dspxml",
                              [weak](const juce::File& chosen) {
                                  auto* view = weak.get();
                                  // Tested before the listeners are called, so a cancelled import
                                  // does not close an open editor.
                                  if (chosen == juce::File() || view == nullptr || view->XgetDSPModule() == nullptr)
                                      return;
                                  xlastUsedFolder() = chosen.getParentDirectory();
                                  // An open editor of the module goes before its values change.
                                  view->xcallListeners([view](XGUIComponentListener& l) {
                                      l.XguiComponentDestroyChildEditorRequestHandler(view);
                                  });
                                  // Fetched again because the listeners have just run and may have
                                  // changed what the view points to.
                                  auto* module = view->XgetDSPModule();
                                  juce::String error;
                                  if (module != nullptr && module->XimportCurrentValueFromFile(chosen, error))
                                      XMessageBox::XshowInfoMessage(XLiteral::XgetText(290));
                                  else
                                      XMessageBox::XshowWarningMessage(error);
                              });
}

void XGUIDSPModuleComponent::xcreateNewPreset()
{
    auto* presets = XgetProjectPresetList();
    if (presets == nullptr)
        return;
    // Registered before the dialog is shown, so that its result cannot be missed.
    // XmodalDialogResultCallback takes the registration away again.
    XModalDialog::XaddDialogResultListener(this);
    auto* dialog = XConsoleNewPresetDialog::XgetInstance();
    // The dialog is given this project's list and preset limit before it is displayed. The ID
    // passed to the display call comes back with the result and identifies it.
    dialog->XsetupDialog(presets, (unsigned int) XgetPresetLimit(), XLabelText::XgetText(309));
    XModalDialog::XdisplayModalDialog(dialog, XLabelText::XgetText(307), true, false, C_newPresetDialogID);
}

void XGUIDSPModuleComponent::XmodalDialogResultCallback(int dialogID, int result)
{
    // Removed before the ID is looked at, so one result ends the registration whichever dialog
    // sent it. The next new-preset request registers again.
    XModalDialog::C_callbackListener.remove(this);
    // The range test must precede the cast to unsigned short: a result of -1 would otherwise
    // become slot 65535.
    if (dialogID == C_newPresetDialogID && result >= 0 && result < XProjectPresetContainer::C_presetCount)
    {
        const auto preset = (unsigned short) result;
        xcallListeners([preset](XGUIComponentListener& l) { l.XguiComponentCopyValueToPresetRequestHandler(preset); });
    }
}

// ------------------------------------------------------------------------------------------------
// I/O and feedback modules

XGUIDSPIOModuleComponent::XGUIDSPIOModuleComponent(XComponent* model) : XGUIDSPModuleComponent(model) {}

void XGUIDSPIOModuleComponent::XobtainDataFromModel()
{
    if (auto* io = dynamic_cast<XDSPIOModuleComponent*>(model))
    {
        // Taken before the base reads the model, so the counts are current for anything the base
        // call sets off. paint uses them only to tell whether a physical link exists.
        highlightedInputCount = io->XgetPhysicalInputConnection();
        highlightedOutputCount = io->XgetPhysicalOutputConnection();
    }
    XGUIDSPModuleComponent::XobtainDataFromModel();
}

void XGUIDSPIOModuleComponent::paint(juce::Graphics& g)
{
    XGUIDSPModuleComponent::paint(g);
    // The message is left out while the block is being moved.
    if (moving || dspType != 0)
        return;
    g.setFont(XLookAndFeel::C_fontSizeSmall);
    // One connection in either direction is enough to switch both the text and its colour to the
    // connected state.
    const bool physical = highlightedInputCount > 0 || highlightedOutputCount > 0;
    g.setColour(physical ? juce::Colour(0xFF00FF00u) : XGUIConstant::C_dspModuleBackgroundMessageColour);
    // A strip 15 high starting at y 20, with a margin of 3 on each side: in a block 100 wide the
    // text runs from x 3 to 97.
    g.drawText(XLabelText::XgetText(physical ? 441 : 240), 3, 20, getWidth() - 6, 15, juce::Justification::centred,
               true);
}

XGUIDSPFeedbackModuleComponent::XGUIDSPFeedbackModuleComponent(XComponent* model) : XGUIDSPModuleComponent(model) {}

void XGUIDSPFeedbackModuleComponent::paint(juce::Graphics& g)
{
    XGUIDSPModuleComponent::paint(g);
    g.setColour(juce::Colour(0xFF808080u));
    // Drawn over the finished block as a bar 10 thick. In a block of 100 by 50 it covers x 45 to
    // 55 and y 20 to 47. The halving is done in integers, so a width of 101 also centres the bar
    // on 50.
    g.drawLine((float) (getWidth() / 2), 20.0f, (float) (getWidth() / 2), (float) (getHeight() - 3), 10.0f);
}
