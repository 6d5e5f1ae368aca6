#pragma once
// The CPU module of a card-based DSP schematic: a compilable DSP module whose input group count is
// the number of the device's action triggers and whose per-channel current values say for each
// trigger n whether it recalls a preset and which one. The schematic compiler knows it by its type
// and turns those settings into the netlist's action-trigger table; the trigger-action card block
// puts back the settings its point count no longer covers. Created by the object factory, held by
// the schematic as its CPU module; message thread only.

#include "model/dsp/XDSPCompilableComponent.h"

class XDSPActionTriggerCompilableComponent : public XDSPCompilableComponent
{
public:
    /** The trigger settings are current values under (C_triggerModType, trigger n, 0, parameter). */
    static constexpr unsigned char C_triggerModType = 7;
    /** "Trigger Type": 0 "Disabled", 1 "Preset Trigger". */
    static constexpr unsigned char C_triggerTypeParameter = 7;
    /** "Preset No.": -1 (none) to 199. */
    static constexpr unsigned char C_presetNumberParameter = 8;
    static constexpr int C_presetTrigger = 1;
    /** Triggers 0 to 63 can be enabled: the device's table holds 64 records. */
    static constexpr int C_maxTriggers = 64;

    XDSPActionTriggerCompilableComponent() = default;
    ~XDSPActionTriggerCompilableComponent() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE(XDSPActionTriggerCompilableComponent)
};
