// A Kaltor DSP device's compile: its schematic, the project's presets, the controller design and the
// associated control devices turned into the four images a download sends, compared with what the
// processor last reported; the option-card list of the netlist; validation before a save and the
// read-back of current values. Message thread only.

#include "model/device/XKaltorDSPDevice.h"
#include "model/device/XDSPDeviceSchematics.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "model/component/XCompileFailure.h"
#include "model/container/XControlPanelContainer.h"
#include "model/container/XControlSchematicContainer.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XKaltorControlDevice.h"
#include "model/device/XPanelDevicePush.h"
#include "object/XDeviceModelDefinition.h"
#include "object/XKaltorDeviceDefinition.h"
#include "proxy/XKaltorDSPDeviceProxy.h"

const juce::String XKaltorDSPDevice::C_pokanaConfigFileName { "PokanaConfig.xml" };
const juce::String XKaltorDSPDevice::C_schematicTempFileName { "Schematic.xml" };

namespace
{
constexpr const char* C_genericCompileLog = "XKaltorDSPDevice::XgenericCompileDSPDevice";
constexpr int C_notSupportedModulesText = 125;
constexpr int C_removeModulesText = 126;
constexpr int C_cannotLocateDesignText = 69;
constexpr int C_cannotObtainCompiledDataText = 68;

/** The processor's ID as its device record gives it, signed decimal; "0" without proxy or record. */
juce::String xrecordIDText(XPhysicalDevice* physicalDevice)
{
    if (physicalDevice != nullptr && physicalDevice->proxy != nullptr)
        if (const auto record = physicalDevice->proxy->XcopyDeviceID())
            return juce::String((juce::int64) record->deviceID);
    return "0";
}

juce::File xrecordFile(XPhysicalDevice* physicalDevice, const juce::String& namePart)
{
    return juce::File(XSystemSetting::C_Singleton.applicationFolder)
        .getChildFile(xrecordIDText(physicalDevice) + "temp_" + namePart);
}

bool xisOnline(XPhysicalDevice& physicalDevice)
{
    return physicalDevice.proxy != nullptr ? physicalDevice.proxy->XisProxyOnline() : physicalDevice.onlineStatus;
}
} // namespace

juce::File XKaltorDSPDevice::XgetPokanaConfigFile(XPhysicalDevice* physicalDevice)
{
    return xrecordFile(physicalDevice, C_pokanaConfigFileName);
}

void XKaltorDSPDevice::XreleaseCompiledImages()
{
    compiledNetlist = nullptr;
    compiledPreset = nullptr;
    compiledSchematic = nullptr;
    compiled3rdPartyControlConfig = nullptr;
    compiledPanelConfig.reset();
}

int XKaltorDSPDevice::XgetSchematicSamplingRate()
{
    auto* schematic = XDSPDeviceSchematics::XfirstSchematicChild(children);
    return schematic != nullptr ? (int) schematic->samplingRate : 0;
}

bool XKaltorDSPDevice::XcompileDevice(XDeviceIDMap&, XControlIDMap& projectGroup, XGenericKeyMap&, XDSPTypeMap&,
                                      bool& proceed, juce::String& deviceText, bool& online,
                                      DormekDSPNetlistModifiedType& modified, juce::String& message,
                                      DormekResultStatus& status)
{
    juce::String deviceName = name;
    auto* processor = dynamic_cast<XKaltorDSPPhysicalDevice*>(mappedPhysicalDevice);
    if (mappedDeviceID == 0 || processor == nullptr)
    {
        proceed = false;
        status = 1;
        return true;
    }
    proceed = true;
    deviceText = XPanelDevicePush::XboundDeviceName(processor);

    juce::String touchConfigHash;
    if (!xcompileDesign(processor, false, projectGroup, touchConfigHash, message, status))
        return false;
    auto* netlist = static_cast<XDSPKaltorNetlist*>(compiledNetlist.get());

    // Against what the processor last reported; an offline processor leaves online and modified
    // as the caller set them.
    if (!xisOnline(*processor))
        return true;
    online = true;
    if (XgetSchematicSamplingRate() != (int) processor->XgetPhysicalDeviceSamplingRate())
    {
        modified = 4;
        return true;
    }
    if (netlist->XgetHash() != processor->XgetPhysicalDeviceNetlistHash()
        || compiledSchematic->XgetHash() != processor->XgetPhysicalDeviceSchematicHash()
        || touchConfigHash != processor->XgetPhysicalPokanaConfigFileHash())
    {
        modified = 2;
        return true;
    }
    compiledPreset->XgenerateAllHash();
    if (modified == 2)
    {
        modified = 1;
        return true;
    }
    for (unsigned short slot = 0; slot < (unsigned short) XProjectPresetContainer::C_presetCount; ++slot)
        if (compiledPreset->XgetHash(slot) != processor->XgetPhysicalDevicePresetHash(slot))
        {
            modified = 2;
            return true;
        }
    modified = 1;
    return true;
}

bool XKaltorDSPDevice::xcompileDesign(XPhysicalDevice* processor, bool dalmirante, XControlIDMap& projectGroup,
                                      juce::String& touchConfigHash, juce::String& message,
                                      DormekResultStatus& status)
{
    juce::String deviceName = name;
    XProjectContainer* project = xfindProject();
    XProjectPresetContainer* presets = project != nullptr ? project->XgetPresetList() : nullptr;
    const XKaltorDeviceDefinition* model = xdeviceDefinition();
    if (presets == nullptr || model == nullptr)
    {
        status = 2;
        return false;
    }
    juce::Array<juce::int64> groups;
    for (XControlIDMap::Iterator entry(projectGroup); entry.next();)
        groups.add(entry.getValue());

    // Fresh images every time: a reused netlist would append to the previous program.
    XDSPDormekNetlist* netlist = dalmirante ? (XDSPDormekNetlist*) new XDSPDalmiranteNetlist()
                                            : (XDSPDormekNetlist*) new XDSPKaltorNetlist();
    compiledNetlist = netlist;
    netlist->XinitializeNetlistHeader((uint64_t) mappedDeviceID,
                                      model->processorDefinition != nullptr
                                          ? (unsigned int) model->processorDefinition->dspCores
                                          : 1u);
    compiledPreset = dalmirante ? (XDSPDormekPreset*) new XDSPDalmirantePreset()
                                : (XDSPDormekPreset*) new XDSPKaltorPreset();
    compiledPreset->XinitializePresetHeader((uint64_t) mappedDeviceID);
    compiledSchematic = new XDSPDormekSchematic();
    compiledSchematic->XsetDeviceID((uint64_t) mappedDeviceID, project->projectID, project->powerOnPreset);
    compiledSchematic->XsetProjectGroupID(groups);
    compiled3rdPartyControlConfig = new XDSPKaltor3rdPartyControlConfig();
    compiled3rdPartyControlConfig->XinitializeBuffer();
    compiled3rdPartyControlConfig->deviceID = (uint64_t) mappedDeviceID;
    xmakeSiteImages();

    for (unsigned short slot = 0; slot < (unsigned short) XProjectPresetContainer::C_presetCount; ++slot)
    {
        const juce::String* presetName = presets->XgetPresetNameEntry(slot);
        XProjectPreset* entry = presets->XgetProjectPreset(slot);
        if (presetName != nullptr && presetName->isNotEmpty() && entry != nullptr)
            compiledPreset->XenablePreset(slot, *presetName, entry->noMute);
        else
            compiledPreset->XclearPreset(slot);
    }

    if (embeddedControlDevice != nullptr)
        for (XBaseObject* child : embeddedControlDevice->XgetChildren())
            if (auto* page = dynamic_cast<XControlPanelContainer*>(child))
                page->XupdateKaltorControlObjectTargetDeviceID(componentID, mappedDeviceID);

    bool compiled = true;
    if (controllerOption)
        if (XControlSchematicContainer* controller = project->XgetControllerDesign())
        {
            unsigned int parameterCount = 0, meterCount = 0;
            compiled = controller->XgenerateNetlistParam(parameterCount, meterCount, 0, 0, netlist, status, message);
        }
    if (compiled)
        compiled = XgenericCompileDSPDevice(this, children, deviceName, processor, netlist, compiledPreset.get(),
                                            compiledSchematic.get(), compiled3rdPartyControlConfig.get(),
                                            associatedControlDeviceList, touchConfigHash, compiledPanelConfig,
                                            status, message);
    if (!compiled)
    {
        XreleaseCompiledImages();
        return false;
    }
    auto* blocks = dynamic_cast<XKaltorNetlistSideBlocks*>(netlist);
    blocks->webEnabled = webOption;
    blocks->schedulerEnabled = scheduleOption;
    blocks->controllerEnabled = controllerOption;
    xgenerateDeviceCardConfigInfo(netlist);
    return true;
}

bool XKaltorDSPDevice::XgenericCompileDSPDevice(XBaseDevice* device, juce::Array<XBaseObject*>& children,
                                                juce::String& deviceName, XPhysicalDevice* physicalDevice,
                                                XDSPDormekNetlist* netlist, XDSPDormekPreset* preset,
                                                XDSPDormekSchematic* schematic,
                                                XDSPDormek3rdPartyControlConfig* thirdParty,
                                                juce::Array<XBaseDevice*>& associated, juce::String& touchConfigHash,
                                                juce::MemoryBlock& panelConfig, DormekResultStatus& status,
                                                juce::String& message)
{
    if (dynamic_cast<XKaltorDSPPhysicalDevice*>(physicalDevice) == nullptr
        && dynamic_cast<XDalmiranteDSPPhysicalDevice*>(physicalDevice) == nullptr)
    {
        XPanelDevicePush::XappendNotMapped(message, deviceName);
        return false;
    }
    const juce::File schematicFile = xrecordFile(physicalDevice, C_schematicTempFileName);
    XSchematicContainer* design = XDSPDeviceSchematics::XfirstSchematicChild(children);
    if (design == nullptr)
    {
        XPanelDevicePush::XappendFailure(message, C_cannotLocateDesignText, deviceName);
        status = 2;
        return false;
    }
    auto* kaltorDevice = dynamic_cast<XKaltorDSPDevice*>(device);
    const XKaltorDeviceDefinition* model = kaltorDevice != nullptr ? kaltorDevice->xdeviceDefinition() : nullptr;
    if (device != nullptr)
        XDSPDeviceSchematics::XprepareForCompile(*design, *device, model != nullptr ? model->maxPhantom : 0u);

    juce::String moduleList;
    if (!design->XvalidateDSPModules(device, physicalDevice, moduleList))
    {
        message = XLiteral::XgetText(C_notSupportedModulesText) + "\"" + deviceName + "\"\n\n" + moduleList
                  + XLiteral::XgetText(C_removeModulesText);
        return false;
    }
    if (!design->XcompileSchematic(device, netlist, preset, thirdParty, status, message))
        return false;

    // The schematic copy the processor keeps: saved, read back within bounds, removed.
    if (!XDSPDeviceSchematics::XcaptureSchematicCopy(*design, schematicFile, XKaltorDSPDeviceProxy::C_maxSchematicSize,
                                                     *schematic, deviceName, C_genericCompileLog, status, message))
        return false;
    touchConfigHash = juce::String();

    // The touch-panel configuration holds the associated panels' codes: an old copy goes first,
    // the new one is written owner-only through safe saving, hashed, read back into panelConfig
    // and removed at once, so that no file with the codes outlives the compile (a push that
    // follows carries the bytes; no push, no file).
    panelConfig.reset();
    const juce::File configFile = XgetPokanaConfigFile(physicalDevice);
    configFile.deleteFile();
    if (associated.isEmpty())
        return true;
    if (!XPanelDevicePush::XsaveDeviceFile(configFile, C_genericCompileLog, DORMEK_XML_SETTINGS,
                                           [&associated](juce::FileOutputStream* stream) {
                                               for (XBaseDevice* entry : associated)
                                                   if (auto* panel = dynamic_cast<XKaltorControlDevice*>(entry))
                                                       panel->XupdateXML(stream, true, false, false);
                                               return true;
                                           }))
    {
        configFile.deleteFile();
        return false;
    }
    touchConfigHash = XUtility::XgenerateFileHashCode(configFile);
    if (!XPanelDevicePush::XreadBackAndDelete(configFile, panelConfig))
    {
        touchConfigHash = juce::String();
        XLogger::Xlog(XLOG_ERROR, juce::String(C_genericCompileLog) + ": cannot read back " + configFile.getFullPathName());
        XPanelDevicePush::XappendFailure(message, C_cannotObtainCompiledDataText, deviceName);
        return false;
    }
    return true;
}

void XKaltorDSPDevice::xgenerateDeviceCardConfigInfo(XDSPDormekNetlist* netlist)
{
    auto* kaltor = dynamic_cast<XDSPKaltorNetlist*>(netlist);
    const XKaltorDeviceDefinition* model = xdeviceDefinition();
    if (kaltor == nullptr || model == nullptr || (!model->ioCardConfigurable && model->ioCardHardcodeIDs.isEmpty()))
        return;
    kaltor->xresetCards();
    if (!model->ioCardHardcodeIDs.isEmpty())
    {
        if (model->ioCardHardcodeIDs.size() > (int) XKaltorNetlistSideBlocks::C_maxCard)
            return;
        for (int value : model->ioCardHardcodeIDs)
            kaltor->cardConfig[kaltor->cardCount++] = (uint32_t) value;
        return;
    }
    for (int slot = 0; slot < C_slotCount && slot < model->ioCardMax; ++slot)
    {
        const XDeviceIOCard* card = slotCards[slot].get();
        kaltor->cardConfig[kaltor->cardCount++] = card != nullptr ? (uint32_t) card->objectID : C_emptyCardEntry;
    }
}

bool XKaltorDSPDevice::XvalidateDeviceForSave(DormekResultStatus& status, juce::String& message)
{
    for (XSchematicContainer* schematic : XgetSchematics())
        if (!schematic->XvalidateSchematic(this, status, message))
            return false;
    return true;
}

bool XKaltorDSPDevice::XretreveDataFromPhysicalDevice(DormekResultStatus&, juce::String&)
{
    auto* processor = dynamic_cast<XKaltorDSPPhysicalDevice*>(mappedPhysicalDevice);
    if (processor != nullptr && xisOnline(*processor))
        for (XSchematicContainer* schematic : XgetSchematics())
            schematic->XsetCurrentValueFromPhysicalDevice((unsigned long long) mappedDeviceID);
    return true;
}
