#pragma once
// The editor of one device's DSP schematic: DSP modules, audio-weaver super modules and system
// components dragged in from the object library tree or pasted, placed under the rules of the
// device (a fixed-architecture model takes and gives up no module; the processor and sampling rate
// a module needs are warned about; per-design instance limits and mutually exclusive module kinds
// refuse), and the device's option cards checked when the schematic's sampling rate or a card slot
// is changed from the property sheet. The rest is the document editor's. Owned by its host;
// message thread only.

#include "gui/editor/XDocumentEditor.h"

class XDSPModuleComponent;
class XSchematicContainer;

class XSchematicEditor : public XDocumentEditor
{
public:
    /** Property rows it checks first: the sampling rate and the 24 card slots. */
    static constexpr DormekPropertyID C_samplingRateRow = 43;
    static constexpr DormekPropertyID C_firstSlotRow = 114;
    static constexpr DormekPropertyID C_lastSlotRow = 137;

    /** The title block on; both names empty. */
    explicit XSchematicEditor(XBaseContainer* schematic);
    ~XSchematicEditor() override;

    /** The definition name of the device model and the name of its DSP processor, which the
        module rules use; given by whoever makes the editor for a device's schematic. */
    void XsetDeviceNames(const juce::String& deviceModel, const juce::String& processor);
    const juce::String& XgetDeviceModelName() const { return deviceModelName; }
    const juce::String& XgetProcessorName() const { return processorName; }

    /** A fixed-architecture device's selection is not deleted (a box says so); else the canvas's. */
    void XguiComponentDeleteRequestHandler() override;
    /** The module rules (fixed architecture, processor and rate warnings, instance limit,
        co-existence), the page rule, the schematic takes it and the project completes its preset
        entries. False, with a box or a log line, when refused. */
    bool XdropOrPasteComponentToContainer(XSizableComponent* component) override;
    /** The sampling rate (asking before cards that do not suit the new rate go) and the card slots
        (refused above the analog maxima) before the document editor's rows. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    /** While editing with drag and drop on: a system component, a DSP module, dragged points or an
        audio-weaver super module. */
    bool isInterestedInDragSource(const SourceDetails& details) override;
    /** Places a dropped definition; dropped points change nothing. */
    void itemDropped(const SourceDetails& details) override;

private:
    XSchematicContainer* xschematic() const;
    /** Whether the device model name names a Kaltor device definition with FIXED_MODS. */
    bool xisFixedArchitecture() const;
    /** The module rules of the placement; false when the module is refused. */
    bool xacceptModule(XDSPModuleComponent& module, XSchematicContainer& schematic);
    bool xchangeSamplingRate(juce::var& value);

    juce::String deviceModelName;
    juce::String processorName;

    JUCE_DECLARE_NON_COPYABLE(XSchematicEditor)
};
