#pragma once
// The block views of the modules of a DSP schematic: processing modules, I/O modules (with their
// physical-I/O note on Brivanta schematics) and feedback modules. Beyond the block view they colour
// the block by the module's validity, mark a module under 3rd-party control, offer the module's
// menu (values into project presets, a new preset, 3rd-party configuration, parameter copy, paste,
// reset, parameter-file export and import, copy, delete and z-order) and load FIR coefficients and
// echo-canceller configurations from files. Made by the object factory, owned by their display;
// message thread only.

#include "gui/toolkit/XFileChooser.h"
#include "gui/toolkit/XModalDialog.h"
#include "gui/view/XGUIConnectivityComponent.h"

class XDSPModuleComponent;
class XProjectPresetContainer;

class XGUIDSPModuleComponent : public XGUIModuleConnectivityComponent, public XModalDialogResultListener
{
public:
    /** Menu item IDs. */
    enum PopupItem
    {
        C_deleteItem = 40,
        C_copyItem = 41,
        C_moveToTopItem = 42,
        C_moveToBackItem = 43,
        C_removeFromPresetItem = 80,
        C_remove3rdPartyItem = 81,
        C_copyParametersItem = 82,
        C_pasteParametersItem = 83,
        C_resetParametersItem = 84,
        C_exportParametersItem = 85,
        C_importParametersItem = 86,
        C_firstPresetItem = 200,
        C_lastPresetItem = 399,
        C_newPresetItem = 401,
    };
    /** Property rows acted on. */
    static constexpr DormekPropertyID C_inputCountRow = 10;
    static constexpr DormekPropertyID C_outputCountRow = 11;
    static constexpr DormekPropertyID C_bandCountRow = 12;
    static constexpr DormekPropertyID C_loadCoefficientsRow = 181;
    static constexpr DormekPropertyID C_modifyConfigRow = 211;
    /** The dialog ID the new preset dialog is shown with. */
    static constexpr int C_newPresetDialogID = 1;
    /** Preset numbers offered on Brivanta devices (DSP type 0) and on the others. */
    static constexpr int C_brivantaPresetLimit = 70;
    static constexpr int C_presetLimit = 200;

    explicit XGUIDSPModuleComponent(XComponent* model);
    ~XGUIDSPModuleComponent() override;

    /** Flags cleared, the block view's initialisation, black border, default module colour. */
    void XobjectInitialize() override;
    /** Hands the edit to the model (an input, output or band count reopens an open editor of the
        module); otherwise rows 181 and 211 load FIR coefficients or an echo-canceller configuration
        from a file the user chooses. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    /** The module's menu; nothing in control mode or without a DSP module. Always true. */
    bool XpreparePopup(juce::PopupMenu* menu) override;
    void XperformPopupAction(int itemID) override;
    /** The block view's step, then the module's DSP type. */
    void XobtainDataFromModel() override;
    /** The validity colour (unless a card or audio-weaver view chose its own), the block, and the
        3rd-party marker in edit mode. */
    void paint(juce::Graphics& g) override;
    /** The new preset dialog's result: a preset number 0 to 199 of dialog 1 takes the module's
        values. The view leaves the result listeners first. */
    void XmodalDialogResultCallback(int dialogID, int result) override;

    /** The module, or null when the model is none. */
    XDSPModuleComponent* XgetDSPModule() const;
    /** The preset list of the project the module lies in, or null. */
    XProjectPresetContainer* XgetProjectPresetList() const;
    /** 70 on Brivanta devices, else 200. */
    int XgetPresetLimit() const { return dspType == 0 ? C_brivantaPresetLimit : C_presetLimit; }
    int XgetDSPType() const { return dspType; }

protected:
    /** Set by the card view and the audio-weaver view: painting keeps their base colour. */
    bool cardView = false;
    bool audioWeaverView = false;
    /** The model's DSP type (0 Brivanta, 1 Kaltor, 2 Dalmirante). */
    int dspType = 0;

private:
    /** Asks before a data file is loaded into the module, lets the user choose it and stores it
        under the parameter: FIR coefficients (row 181) or the echo-canceller configuration (211). */
    void xloadDataFile(DormekPropertyID row);
    /** Exports (85) or imports (86) the module's parameter file through a file chooser. */
    void xexportParameters();
    void ximportParameters();
    /** Opens the new preset dialog for the module's project. */
    void xcreateNewPreset();
    /** True when the view's display has exactly one component selected. */
    bool xoneSelected() const;
    /** True when the copy buffer holds values of a module of this module's definition and shape. */
    bool xpasteAllowed() const;

    JUCE_DECLARE_WEAK_REFERENCEABLE(XGUIDSPModuleComponent)
    JUCE_DECLARE_NON_COPYABLE(XGUIDSPModuleComponent)
};

/** An I/O module: not copied or deleted, and on a Brivanta schematic a note whether physical
    points back it. */
class XGUIDSPIOModuleComponent : public XGUIDSPModuleComponent
{
public:
    explicit XGUIDSPIOModuleComponent(XComponent* model);
    /** The physical point counts into the shaded point rows, then the module view's step. */
    void XobtainDataFromModel() override;
    void paint(juce::Graphics& g) override;
    bool XallowDelete() override { return false; }
    bool XallowCopy() override { return false; }
};

/** A feedback module: a grey bar down the block. */
class XGUIDSPFeedbackModuleComponent : public XGUIDSPModuleComponent
{
public:
    explicit XGUIDSPFeedbackModuleComponent(XComponent* model);
    void paint(juce::Graphics& g) override;
};
