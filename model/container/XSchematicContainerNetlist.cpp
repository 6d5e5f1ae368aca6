// The second half of a compile: the module records of every core section with the core headers,
// the parameter areas, the action-trigger table, the preset slots, the 3rd-party configuration and
// the closing steps of the netlist.

#include "model/container/XSchematicContainer.h"
#include "model/component/XCompileFailure.h"

#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "ids/XDSPDormek3rdPartyControlConfig.h"
#include "ids/XDSPDormekNetlist.h"
#include "ids/XDSPDormekPreset.h"
#include "model/component/XModulePreset.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/dsp/XDSPActionTriggerCompilableComponent.h"
#include "model/dsp/XDSPCompilableComponent.h"

namespace
{
// Message table entries.
constexpr int C_netlistOverflowText = 64;
constexpr int C_parameterCountText = 65;
constexpr int C_meterCountText = 66;
constexpr int C_presetFailureText = 94;
constexpr int C_thirdPartyFailureText = 157;
constexpr int C_reachedMaximumText = 164;
constexpr int C_ioPinCountText = 399;

// Added before the cut to 16 bits, this takes 0x1000 off a Kaltor or Dalmirante buffer mark:
// 0x1007 + 0xF000 + 1 is 0x10008, which leaves a count of 8.
constexpr unsigned int C_kaltorBufferCountOffset = 0xF000;
// Preset IDs run from 0 up to one below these counts, so a Brivanta project has the IDs 0 to 69
// looked at and the other types 0 to 199.
constexpr unsigned int C_brivantaPresetIDs = 70;
constexpr unsigned int C_presetIDs = 200;

/** Status 2, the log line and the user text: every failure of the netlist steps. */
/** The user text of a count over its limit: the count text, the count, the maximum. */
juce::String xoverLimit(int textEntry, unsigned int count, unsigned int limit)
{
    // Gives two lines, count first and maximum second, each ended by a line break so that further
    // text can follow.
    return XLiteral::XgetText(textEntry) + juce::String(count) + "\n" + XLiteral::XgetText(C_reachedMaximumText)
           + juce::String(limit) + "\n";
}
} // namespace

// The row number is the DSP type and the last row serves every other type, so a new family needs
// its row in front of the last one and a wider range test in XgetNetlistLimits.
const XSchematicContainer::XNetlistLimits XSchematicContainer::C_netlistLimits[4] = {
    { 4092, 4094, 1024, 1536 }, // 0 Brivanta
    { 8188, 16384, 2048, 1536 }, // 1 Kaltor
    { 8188, 16384, 2048, 1536 }, // 2 Dalmirante
    { 4092, 4094, 2048, 1536 }, // any other type
};

const XSchematicContainer::XNetlistLimits& XSchematicContainer::XgetNetlistLimits(int dspType)
{
    // Types below 0 or above 2 share row 3, which keeps the index inside the table: both -1 and 7
    // end there.
    return C_netlistLimits[dspType >= 0 && dspType <= 2 ? dspType : 3];
}

// A netlist at hand decides by its class, and the DSP type counts only while there is none. A
// Brivanta netlist therefore has one section even if the type says something else.
unsigned int XSchematicContainer::XgetNetlistCoreSections(const XDSPDormekNetlist* netlist, int dspType)
{
    if (netlist != nullptr)
        return dynamic_cast<const XDSPBrivantaNetlist*>(netlist) != nullptr ? 1u : XDSPDormekNetlist::C_maxCore;
    return dspType == 0 ? 1u : XDSPDormekNetlist::C_maxCore;
}

XProjectContainer* XSchematicContainer::xfindProject() const
{
    return XProjectContainer::XfindAbove(*this);
}

//==================================================================================================
// Netlist generation

bool XSchematicContainer::xgenerateSchematicNetlist(XBaseDevice*, juce::Array<XDSPCompilableComponent*>& sequence,
                                                    juce::Array<XDSPCompilableComponent*>& byID,
                                                    XDSPDormekNetlist* netlist, unsigned int coreCount,
                                                    unsigned short audioMark, unsigned short logicMark,
                                                    unsigned short& interCoreAudioMark, unsigned short&,
                                                    bool multiCore, juce::HashMap<short, short>& audioMap,
                                                    juce::HashMap<short, short>& logicMap, DormekResultStatus& status,
                                                    juce::String& message)
{
    // The steps run in a fixed order: module records, parameters of the system modules, action
    // triggers, parameters of the DSP modules, then the core headers. The headers come last
    // because they need the module and pin counts gathered during the records. A failing step
    // returns at once and leaves what was written before it in the netlist.
    const char* const logName = "XSchematicContainer::xgenerateSchematicNetlist: ";
    // Every write below lands in a core section the family has: a larger count is refused first.
    const unsigned int sections = XgetNetlistCoreSections(netlist, dspType);
    // With one section a core count of 2 is refused here, before any module is touched. A count of
    // 0 passes and is dealt with after the parameters.
    if (coreCount > sections)
        return XfailCompile(status, message,
            juce::String(logName) + "Number of DSP cores exceeds the netlist sections:" + juce::String(coreCount),
            XinternalErrorText("SCH0009"));

    const XNetlistLimits& limits = XgetNetlistLimits(dspType);
    // One tally per possible core: a feedback module counts its second half on entry 2 whatever
    // the core count; only the entries of existing cores are read.
    unsigned short moduleCounts[C_maxCores] = {};
    // Pins are tallied per core like the modules, but only the pins are held against a limit,
    // further down.
    unsigned short pinCounts[C_maxCores] = {};

    // Module records, in sequence order.
    for (auto* module : sequence)
    {
        if (module == nullptr)
            continue;
        // Both tallies get the full array length and not the core count, as entries beyond the
        // existing cores may be written too.
        module->XupdateModuleCountAndIOPin(moduleCounts, pinCounts, C_maxCores);
        const unsigned short position = module->XwriteNetlistData(netlist, multiCore, audioMap, logicMap);
        // No record starts before the core header: 0 is a writer that could not write its record.
        if (position == 0)
            return XfailCompile(status, message,
                                juce::String(logName) + "Module record not written:" + module->name,
                                XinternalErrorText("SCH0013"));
        // The limit itself is already refused: with a limit of 4092 the highest position that
        // passes is 4091.
        if (position >= limits.sectionWriteLimit)
            return XfailCompile(status, message,
                                juce::String(logName) + "Netlist overflow",
                                XLiteral::XgetText(C_netlistOverflowText) + "\n");
    }

    // The two counts run on through the system modules and then the DSP modules, so their limits
    // hold for the whole design and not for one module or core.
    unsigned int parameterCount = 0, meterCount = 0;
    // Finds the reason after a writer has reported failure. It captures by reference and so sees
    // the counts as they stand at that moment. Too many parameters is tested before too many
    // meters, and the code passed in shows up only when neither count is over. A count equal to
    // its limit is not blamed.
    auto parameterFailure = [&](const char* code) {
        if (parameterCount > limits.parameterLimit)
            return XfailCompile(status, message,
                juce::String(logName) + "Parameter count exceed system limit. Count is:" + juce::String(parameterCount),
                xoverLimit(C_parameterCountText, parameterCount, limits.parameterLimit));
        if (meterCount > limits.meterLimit)
            return XfailCompile(status, message,
                juce::String(logName) + "Meter count exceed system limit. Count is:" + juce::String(meterCount),
                xoverLimit(C_meterCountText, meterCount, limits.meterLimit));
        return XfailCompile(status, message,
                            juce::String(logName) + "Unknown compile error!",
                            XinternalErrorText(code));
    };

    // The parameters of the system modules: CPU, hardware, system, core-2 system.
    for (int group = 0; group < 4; ++group)
        if (auto* system = dynamic_cast<XDSPCompilableComponent*>(xgroupModule(group).get()))
            if (!system->XwriteNetlistParam(parameterCount, meterCount, netlist))
                return parameterFailure("SCH0005");

    // The action-trigger table of a Kaltor CPU module.
    auto* triggers = dynamic_cast<XDSPActionTriggerCompilableComponent*>(cpuModule.get());
    // An absent CPU module, or one without triggers, gives a null cast result, and the whole step
    // is skipped without an error.
    if (dspType == 1 && triggers != nullptr)
    {
        const juce::String triggerFailure = juce::String(logName) + "error generating action trigger parameter!";
        // The cast also yields null for a null netlist, so a Kaltor CPU module with triggers needs
        // a real Kaltor netlist even when its group turns out to be empty.
        if (dynamic_cast<XDSPKaltorNetlist*>(netlist) == nullptr)
            return XfailCompile(status, message, triggerFailure, XinternalErrorText("SCH0008"));
        if (triggers->numInGroup > 0 && triggers->currentValueSet != nullptr)
        {
            // Values are keyed by an 8-bit channel: no channel beyond 255 can hold a trigger.
            const int channels = juce::jmin(triggers->numInGroup, 256);
            // The bound of 256 also keeps the cast to an 8-bit channel from wrapping: channel 256
            // would read the values of channel 0 again.
            for (int c = 0; c < channels; ++c)
            {
                juce::var inUse, value;
                auto* values = triggers->currentValueSet.get();
                // A channel is passed over when either value is missing or when its trigger type
                // is something other than a preset trigger. Only the remaining channels are
                // written, so the table may have gaps.
                if (!values->XgetValue(XDSPActionTriggerCompilableComponent::C_triggerModType, (unsigned char) c, 0,
                                       XDSPActionTriggerCompilableComponent::C_triggerTypeParameter, inUse)
                    || !values->XgetValue(XDSPActionTriggerCompilableComponent::C_triggerModType, (unsigned char) c, 0,
                                          XDSPActionTriggerCompilableComponent::C_presetNumberParameter, value)
                    || (int) inUse != XDSPActionTriggerCompilableComponent::C_presetTrigger)
                    continue;
                // The channel is the table position and the preset number its content: channel 5
                // set to preset 12 writes 12 at position 5.
                if (!netlist->XwriteActionTrigger((unsigned int) c, (unsigned short) (int) value))
                    return XfailCompile(status, message, triggerFailure, XinternalErrorText("SCH0008"));
            }
        }
    }

    // The parameters of the modules, by ascending component ID.
    for (auto* module : byID)
        if (module != nullptr && !module->XwriteNetlistParam(parameterCount, meterCount, netlist))
            return parameterFailure("SCH0006");

    // Without cores there is no header to fill and no pin tally to test, yet the records and
    // parameters above have been written and the result is a success.
    if (coreCount == 0)
        return true;

    // Each core is measured alone, so two cores with 1000 pins each pass a limit of 1536 although
    // they have 2000 together.
    for (unsigned int core = 0; core < coreCount; ++core)
        if (pinCounts[core] > limits.ioPinLimit)
            return XfailCompile(status, message,
                                juce::String(logName) + "Maximum # of IO pin has reached per core limit!",
                                xoverLimit(C_ioPinCountText, pinCounts[core], limits.ioPinLimit));

    // Core headers: buffer counts from the family's first buffer ID up to the marks.
    const unsigned int offset = dspType == 1 || dspType == 2 ? C_kaltorBufferCountOffset : 0;
    // A mark is the last ID in use, so the count is one more than its distance from the first ID.
    // For Brivanta the offset is 0 and mark 7 gives 8. For Kaltor a mark of 0x0FFF, one below the
    // first ID, wraps to 0x10000 and gives 0. The cast to 16 bits is part of the calculation and
    // must stay.
    const auto audioBuffers = (unsigned short) (audioMark + offset + 1);
    const auto logicBuffers = (unsigned short) (logicMark + offset + 1);
    const auto interCoreAudioBuffers = (unsigned short) (interCoreAudioMark + offset + 1);
    // The null test stands behind the pin check, so a run without a netlist still reports too many
    // pins.
    if (netlist == nullptr)
        return true;
    for (unsigned int core = 0; core < coreCount; ++core)
    {
        // Module and pin counts are the core's own, while the three buffer counts are the same in
        // every header because the marks cover the whole design.
        netlist->XsetHeaderNumOfModule(core, moduleCounts[core]);
        netlist->XsetHeaderNumOfAudioIOBuffer(core, audioBuffers);
        netlist->XsetHeaderNumOfLogicIOBuffer(core, logicBuffers);
        netlist->XsetHeaderNumOfIOPin(core, pinCounts[core]);
        netlist->XsetHeaderNumOfEQ(core, 0);
        netlist->XsetHeaderNumOfBand(core, 0);
        netlist->XsetHeaderNumOfInterCoreAudioBuffer(core, interCoreAudioBuffers);
        netlist->XsetHeaderNumOfIIR(core, 0);
        netlist->XsetHeaderNumOfFIR(core, 0);
        // The header takes the sampling rate value as one byte, so it has to lie between 0 and
        // 255.
        netlist->XsetHeaderSamplingRate(core, (unsigned char) samplingRate);
    }
    return true;
}

//==================================================================================================
// Presets, 3rd-party configuration and the closing steps

bool XSchematicContainer::xgenerateSchematicDeviceData(juce::Array<XDSPCompilableComponent*>& byID,
                                                       XDSPDormekNetlist* netlist, XDSPDormekPreset* preset,
                                                       XDSPDormek3rdPartyControlConfig* thirdParty,
                                                       DormekResultStatus& status, juce::String& message)
{
    // The configuration is written only once the presets have succeeded, and the netlist is closed
    // only after both. A failure in either returns before the size and the hash are produced.
    if (!xgeneratePresetData(byID, preset, status, message)
        || !xgenerate3rdPartyConfigData(byID, thirdParty, status, message))
        return false;
    xcloseSchematicNetlist(netlist);
    return true;
}

// Goes through the preset IDs in ascending order and, for each named one, lets the four system
// modules and then the DSP modules write their values. The first writer that fails ends the run,
// and the presets already written stay in the data.
bool XSchematicContainer::xgeneratePresetData(juce::Array<XDSPCompilableComponent*>& byID, XDSPDormekPreset* preset,
                                              DormekResultStatus& status, juce::String& message)
{
    XProjectContainer* project = xfindProject();
    // A schematic outside a project, or a project without a preset list, has nothing to write,
    // which counts as success.
    if (project == nullptr || project->XgetPresetList() == nullptr)
        return true;
    const XProjectPresetContainer& presets = *project->XgetPresetList();
    const unsigned int presetIDs = dspType == 0 ? C_brivantaPresetIDs : C_presetIDs;
    const juce::String failure = XLiteral::XgetText(C_presetFailureText);
    for (unsigned int id = 0; id < presetIDs; ++id)
    {
        // The list decides which presets exist: an ID with no entry or an empty name is skipped,
        // so the IDs in use need not be consecutive.
        const juce::String* name = presets.XgetPresetNameEntry((unsigned short) id);
        if (name == nullptr || name->isEmpty())
            continue;
        // The device model enables a slot for every preset it knows; a name without a slot has
        // nowhere to go and must never land in another slot.
        if (preset != nullptr && !preset->XisPresetEnabled((unsigned short) id))
        {
            // This is logged as an error but does not stop the compile; the remaining presets are
            // still written.
            XLogger::Xlog(XLOG_ERROR, "XSchematicContainer::xgeneratePresetData: No enabled preset slot for preset ID:"
                                          + juce::String(id));
            continue;
        }
        for (int group = 0; group < 4; ++group)
            if (auto* system = dynamic_cast<XDSPCompilableComponent*>(xgroupModule(group).get()))
                if (!system->XwritePresetData((unsigned short) id, preset))
                    return XfailCompile(status, message,
                        "XSchematicContainer::xgeneratePresetData: Error generating system module preset",
                        failure);
        // Null entries are tolerated here, as in the parameter step.
        for (auto* module : byID)
            if (module != nullptr && !module->XwritePresetData((unsigned short) id, preset))
                return XfailCompile(status, message,
                                    "XSchematicContainer::xgeneratePresetData: Error generating DSP  module preset",
                                    failure);
    }
    return true;
}

// Each module is asked once, since the configuration does not depend on a preset. The order is
// again system modules first, then DSP modules by ID, and the first failure ends the step.
bool XSchematicContainer::xgenerate3rdPartyConfigData(juce::Array<XDSPCompilableComponent*>& byID,
                                                      XDSPDormek3rdPartyControlConfig* thirdParty,
                                                      DormekResultStatus& status, juce::String& message)
{
    const juce::String failure = XLiteral::XgetText(C_thirdPartyFailureText);
    for (int group = 0; group < 4; ++group)
        if (auto* system = dynamic_cast<XDSPCompilableComponent*>(xgroupModule(group).get()))
            if (!system->Xwrite3rdPartyControlConfigData(thirdParty))
                return XfailCompile(status, message,
                    "XSchematicContainer::xgenerate3rdPartyConfigData: Error generating system module config",
                    failure);
    for (auto* module : byID)
        if (module != nullptr && !module->Xwrite3rdPartyControlConfigData(thirdParty))
            return XfailCompile(status, message,
                                "XSchematicContainer::xgenerate3rdPartyConfigData: Error generating DSP  module config",
                                failure);
    return true;
}

// The size is brought up to date before the hash is generated, and the dumps follow both so that
// the log shows the netlist in its final state. Data meant for the netlist has to be written
// before this call.
void XSchematicContainer::xcloseSchematicNetlist(XDSPDormekNetlist* netlist)
{
    if (netlist == nullptr)
        return;
    netlist->XupdateNetlistSize();
    netlist->XgenerateHash();
    if (!XSystemSetting::C_Singleton.logDSPDebug)
        return;
    // Both bounds are needed: the schematic may have more cores than the netlist has sections, or
    // fewer. Three cores with a one-section netlist dump section 0 only.
    for (unsigned int core = 0; core < numDSPCores && core < netlist->XgetNumOfCore(); ++core)
        netlist->XdumpCoreSection(core);
    netlist->XdumpParamSection();
}
