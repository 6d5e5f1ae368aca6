// The schematic's preset and current-value operations, each handed to its modules in module order.

#include "model/container/XSchematicContainer.h"

#include "model/dsp/XDSPModuleComponent.h"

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
    if (presetID >= XCompilableComponent::C_numPresetSlots)
        return false;
    for (XCompilableComponent* module : XgetModulesInModuleOrder())
        if (module->presets[presetID] != nullptr)
            return true;
    return false;
}

bool XSchematicContainer::XsetCurrentValueToPreset(unsigned short presetID)
{
    for (XCompilableComponent* module : XgetModulesInModuleOrder())
        if (!module->XsetCurrentValueToPreset(presetID))
            return false;
    return true;
}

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
        if (preset == nullptr)
            continue;
        if (module->currentValueSet != nullptr)
            preset->XapplyPreset(module->currentValueSet.get());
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

void XSchematicContainer::XsetDataValueToPreset(unsigned short presetID, unsigned short componentID, unsigned char k1,
                                                unsigned char k2, unsigned char k3, unsigned char k4, juce::var& value)
{
    for (XCompilableComponent* module : XgetModulesInModuleOrder())
    {
        if (module->componentID != componentID)
            continue;
        if (presetID >= XCompilableComponent::C_numPresetSlots)
            return;
        if (module->presets[presetID] == nullptr)
            module->xcreateEmptyPreset(presetID);
        module->presets[presetID]->XsetValue(k1, k2, k3, k4, value);
        return;
    }
}
