// The schematic's preset, current-value and 3rd-party control operations, each handed to its
// modules in module order.

#include "model/container/XSchematicContainer.h"

#include "model/dsp/XDSPModuleComponent.h"
#include "object/XUniqueName.h"

// The four fixed modules come first, in the order hardware, system, core 2 system, CPU, followed
// by the DSP modules in child order. A fixed module that is null is left out, as is a child of
// another type. With no core 2 module and children A (DSP), B (not DSP), C (DSP), the result is
// hardware, system, CPU, A, C. The list is built anew on each call and holds plain pointers, so it
// must not outlive a change to the modules.
juce::Array<XCompilableComponent*> XSchematicContainer::XgetModulesInModuleOrder()
{
    juce::Array<XCompilableComponent*> modules;
    for (XCompilableComponent* system : { hardwareModule.get(), systemModule.get(), core2SystemModule.get(), cpuModule.get() })
        if (system != nullptr)
            modules.add(system);
    for (XBaseObject* child : children)
        if (auto* module = dynamic_cast<XDSPModuleComponent*>(child))
            modules.add(module);
    return modules;
}

bool XSchematicContainer::XhasPresetDefined(unsigned short presetID)
{
    // The ID indexes the slot array directly below, so the range test has to come first; an ID
    // equal to the slot count is already outside.
    if (presetID >= XCompilableComponent::C_numPresetSlots)
        return false;
    for (XCompilableComponent* module : XgetModulesInModuleOrder())
        if (module->presets[presetID] != nullptr)
            return true;
    return false;
}

// Stops at the first module that refuses. Modules before it keep the change and those after it are
// not asked, so false can mean a partly updated schematic. No range test is made here: the ID goes
// to each module as given.
bool XSchematicContainer::XsetCurrentValueToPreset(unsigned short presetID)
{
    for (XCompilableComponent* module : XgetModulesInModuleOrder())
        if (!module->XsetCurrentValueToPreset(presetID))
            return false;
    return true;
}

// Works like XsetCurrentValueToPreset: the first refusal ends the round, and copies made in
// earlier modules stay.
bool XSchematicContainer::XcopyPresetValues(unsigned short fromID, unsigned short toID)
{
    for (XCompilableComponent* module : XgetModulesInModuleOrder())
        if (!module->XcopyPreset(fromID, toID))
            return false;
    return true;
}

void XSchematicContainer::XremovePresetValues(unsigned short presetID)
{
    if (presetID >= XCompilableComponent::C_numPresetSlots)
        return;
    // Emptying the slot is what makes the preset undefined, since XhasPresetDefined looks for a
    // slot that is not null. A slot already empty stays so.
    for (XCompilableComponent* module : XgetModulesInModuleOrder())
        module->presets[presetID].reset();
}

void XSchematicContainer::XapplyOfflinePreset(unsigned short presetID)
{
    if (presetID >= XCompilableComponent::C_numPresetSlots)
        return;
    for (XCompilableComponent* module : XgetModulesInModuleOrder())
    {
        XModulePreset* preset = module->presets[presetID].get();
        // A module without this preset keeps its current values and sends no notification, so a
        // preset that only some modules hold changes just those.
        if (preset == nullptr)
            continue;
        if (module->currentValueSet != nullptr)
            preset->XapplyPreset(module->currentValueSet.get());
        // Told after the values are applied, so that whoever reads them in response finds the new
        // ones. This and the modified mark also run when the module has no current value set.
        module->XnotifyCurrentValueUpdated(0, true);
        module->XpropagateParentModifiedState(true);
    }
}

void XSchematicContainer::XsetCurrentValueFromPhysicalDevice(unsigned long long deviceID)
{
    for (XCompilableComponent* module : XgetModulesInModuleOrder())
        module->xreGenerateCurrentValueList(false, true, deviceID);
}

void XSchematicContainer::XfillSchematicPresetList(juce::Array<XModuleValue*>& list, unsigned short presetID,
                                                   const juce::String& deviceName)
{
    for (XCompilableComponent* module : XgetModulesInModuleOrder())
        module->XfillModulePresetList(list, presetID, deviceName);
}

// Only the first module in module order with the given component ID is written; when none has it,
// nothing happens.
void XSchematicContainer::XsetDataValueToPreset(unsigned short presetID, unsigned short componentID, unsigned char k1,
                                                unsigned char k2, unsigned char k3, unsigned char k4, juce::var& value)
{
    for (XCompilableComponent* module : XgetModulesInModuleOrder())
    {
        if (module->componentID != componentID)
            continue;
        if (presetID >= XCompilableComponent::C_numPresetSlots)
            return;
        // The slot is filled on demand, because the write below dereferences it. Storing one value
        // in an unused preset therefore also makes XhasPresetDefined answer true for that ID.
        if (module->presets[presetID] == nullptr)
            module->xcreateEmptyPreset(presetID);
        module->presets[presetID]->XsetValue(k1, k2, k3, k4, value);
        return;
    }
}

// ------------------------------------------------------------------------------------ 3rd-party control

namespace
{
/** The DSP modules among the modules, in module order. */
juce::Array<XDSPModuleComponent*> xdspModules(const juce::Array<XCompilableComponent*>& modules)
{
    // The cast picks by actual type and keeps the order, so the 3rd-party operations below visit
    // the DSP modules in the same sequence as the preset operations.
    juce::Array<XDSPModuleComponent*> dsp;
    for (XCompilableComponent* module : modules)
        if (auto* found = dynamic_cast<XDSPModuleComponent*>(module))
            dsp.add(found);
    return dsp;
}
} // namespace

bool XSchematicContainer::Xhas3rdPartyConfigDefined()
{
    for (XDSPModuleComponent* module : xdspModules(XgetModulesInModuleOrder()))
        if (module->XgetNum3rdPartyConfig() > 0)
            return true;
    return false;
}

// Adds to count and never resets it, so the caller chooses the start: with 5 passed in and modules
// holding 2 and 3 configurations, it ends at 10.
void XSchematicContainer::Xcheck3rdPartyControlConfigCount(unsigned int& count)
{
    for (XDSPModuleComponent* module : xdspModules(XgetModulesInModuleOrder()))
        count += (unsigned int) module->XgetNum3rdPartyConfig();
}

void XSchematicContainer::Xregenerate3rdPartyControlNameChecker(XUniqueName& names)
{
    // The names are added to whatever the checker already holds; clearing it first is up to the
    // caller. A module without a 3rd-party list adds none.
    for (XDSPModuleComponent* module : xdspModules(XgetModulesInModuleOrder()))
        if (module->thirdPartyList != nullptr)
            for (const auto& entry : module->thirdPartyList->entries)
                names.XaddName(entry.second->name);
}

void XSchematicContainer::XfillSchematic3rdPartyControlConfigList(juce::Array<XDSP3rdPartyConfigData*>& list,
                                                                  int& counter, unsigned short deviceID,
                                                                  const juce::String& deviceName)
{
    // The same list and counter pass through every module, so each one carries on from where the
    // module before it left them.
    for (XDSPModuleComponent* module : xdspModules(XgetModulesInModuleOrder()))
        module->XfillModule3rdPartyControlConfigList(list, counter, deviceID, deviceName);
}

bool XSchematicContainer::Xset3rdPartyControlConfig(int parameter, unsigned short componentID, juce::String& name,
                                                    XUniqueName& names, unsigned int& count)
{
    // The first DSP module with the ID gives the answer. False can mean that no module matched or
    // that the module itself refused.
    for (XDSPModuleComponent* module : xdspModules(XgetModulesInModuleOrder()))
        if (module->componentID == componentID)
            return module->Xset3rdPartyConfig(parameter, name, names, count);
    return false;
}

bool XSchematicContainer::Xremove3rdPartyControlConfig(int parameter, unsigned short componentID, XUniqueName& names,
                                                       unsigned int& count)
{
    const auto modules = xdspModules(XgetModulesInModuleOrder());
    // Component ID 0 addresses every DSP module. The single answers are dropped and the result is
    // true even if no module held the parameter, whereas a particular ID returns that module's own
    // answer.
    if (componentID == 0)
    {
        for (XDSPModuleComponent* module : modules)
            module->Xremove3rdPartyConfig(parameter, names, count);
        return true;
    }
    for (XDSPModuleComponent* module : modules)
        if (module->componentID == componentID)
            return module->Xremove3rdPartyConfig(parameter, names, count);
    return false;
}
