// The console device in its DSP compile type: the schematic brought in line with the definition,
// its compile into the four images of a Brivanta DSP processor and their push, the point labels,
// the 3rd-party requests of the schematic and the schematic operations of a DSP-holding device.
// Every operation here answers its "not available" value for the other compile types.

#include "model/device/XBrvConsoleDevice.h"
#include "model/component/XIO.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XBrivantaDSPDevice.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XDSPDeviceSchematics.h"
#include "model/device/XPanelDevicePush.h"
#include "model/dsp/XDSPCompilableComponent.h"
#include "model/dsp/XDSPModuleComponent.h"
#include "object/XKaltorDeviceDefinition.h"

XProjectContainer* XBrvConsoleDevice::xproject() const
{
    return XProjectContainer::XfindAbove(*this);
}

XDSPDeviceSchematics XBrvConsoleDevice::xdsp()
{
    return XDSPDeviceSchematics(children, thirdPartyNameChecker, thirdPartyConfigCount);
}

// ------------------------------------------------------------------------------ schematic and definition

void XBrvConsoleDevice::xupdateSchematicPhysicalIO()
{
    const auto* device = xbrivantaDefinition();
    if (device == nullptr || device->compileType != C_compileDSP)
        return;
    for (XSchematicContainer* schematic : xdsp().XgetSchematics())
    {
        XDSPDeviceSchematics::XapplySystemChannels(*schematic, device->hwPanelName, device->maxHWChannels,
                                                   device->maxSysChannels, device->maxCPUChannels);
        XDSPDeviceSchematics::XapplyDSPType(*schematic, device->dspDeviceType);
        schematic->numDSPCores = 1;
        if (device->dspDeviceType == 0)
        {
            schematic->XsetAvailablePhysicalIO(4, device->numIn, device->numOut);
            schematic->XsetAvailablePhysicalIO(2, device->numNetIn, device->numNetOut);
            schematic->XsetAvailablePhysicalIO(5, device->numLogicIn, device->numLogicOut);
        }
        unsigned int memory[XSchematicContainer::C_memoryKinds] = { (unsigned int) device->maxDM,
                                                                    (unsigned int) device->maxPM,
                                                                    (unsigned int) device->maxEM };
        schematic->XsetDeviceResource((unsigned int) device->maxMIPS, memory, device->maxIO, device->maxNetworkIO,
                                      schematic->allowedSamplingRates);
    }
}

// ------------------------------------------------------------------------------ compile and push

bool XBrvConsoleDevice::xcompileDSP(juce::String& detail, bool& online, DormekDSPNetlistModifiedType& modified,
                                    DormekResultStatus& status)
{
    auto* target = dynamic_cast<XBrivantaDSPPhysicalDevice*>(mappedPhysicalDevice);
    XProjectContainer* project = xproject();
    const XProjectPresetContainer* presets = project != nullptr ? project->XgetPresetList() : nullptr;
    if (target == nullptr || presets == nullptr)
    {
        status = 2;
        return false;
    }
    XBrivantaDSPDevice::XcreateCompileImages((juce::uint64) mappedDeviceID, XgetDeviceProjectPermID(), *presets,
                                             netlist, preset, schematicImage, thirdPartyConfig);
    if (!XBrivantaDSPDevice::XgenericCompileDSPDevice(this, children, name, target, netlist.get(), preset.get(),
                                                      schematicImage.get(), thirdPartyConfig.get(), status, detail))
    {
        netlist = nullptr;
        preset = nullptr;
        schematicImage = nullptr;
        thirdPartyConfig = nullptr;
        return false;
    }
    bool isOnline = false;
    XPanelDevicePush::XmarkOnline(target, isOnline);
    if (isOnline)
    {
        online = true;
        // Presets are not compared: the console's design is reloaded only for its netlist or schematic.
        modified = netlist->XgetHash() == target->XgetPhysicalDeviceNetlistHash()
                           && schematicImage->XgetHash() == target->XgetPhysicalDeviceSchematicHash()
                       ? 1
                       : 2;
    }
    return true;
}

bool XBrvConsoleDevice::xpushDSP(juce::Array<XPhysicalDevice*>& pushed, bool force, juce::String& message)
{
    return XBrivantaDSPDevice::XgenericPushProjectToPhysicalDevice(name, children, mappedPhysicalDevice, netlist.get(),
                                                                   preset.get(), schematicImage.get(),
                                                                   thirdPartyConfig.get(), pushed, force, message);
}

// ------------------------------------------------------------------------------ 3rd-party requests

bool XBrvConsoleDevice::XpropagateParentCheck3rdPartyControlConfigNameRequest(unsigned short, juce::String& name)
{
    return XisDSPDevice() && XDSPDeviceSchematics::XforwardCheckNameRequest(parent, componentID, name);
}

bool XBrvConsoleDevice::XpropagateParentCheck3rdPartyControlConfigCountRequest(unsigned short)
{
    return XisDSPDevice() && XDSPDeviceSchematics::XforwardCheckCountRequest(parent, componentID);
}

bool XBrvConsoleDevice::XpropagateParentSet3rdPartyControlConfigRequest(int parameter, unsigned short, unsigned short module,
                                                                        juce::String& name)
{
    return XisDSPDevice() && XDSPDeviceSchematics::XforwardSetRequest(parent, parameter, componentID, module, name);
}

bool XBrvConsoleDevice::XpropagateParentRemove3rdPartyControlConfigRequest(int parameter, unsigned short, unsigned short module)
{
    return XisDSPDevice() && XDSPDeviceSchematics::XforwardRemoveRequest(parent, parameter, componentID, module);
}

// ------------------------------------------------------------------------------ point labels

bool XBrvConsoleDevice::XtriggerConnectivityComponentLabelChange(bool, XComponent* point, XComponent*,
                                                                 bool byTypeIndex, juce::String& label)
{
    if (!XisDSPDevice() || !XDSPDeviceSchematics::XrelabelDevicePoint(inputPoints, outputPoints, point, byTypeIndex, label))
        return false;
    sendChangeMessage();
    return true;
}

bool XBrvConsoleDevice::XtriggerConnectivityComponentPostLabelChangeProcessing(bool, XComponent* point, XComponent*,
                                                                               juce::String& label)
{
    if (!XisDSPDevice())
        return false;
    auto* schematic = xdsp().XgetFirstSchematic();
    const int ordinal = XDSPDeviceSchematics::XtypeOrdinal(inputPoints, outputPoints, point);
    if (schematic != nullptr && ordinal >= 0)
    {
        auto* io = static_cast<XIO*>(point);
        schematic->XsetIOModulePointLabel(io->ioPointType, io->ioBehavior, ordinal, label);
    }
    return true;
}

// ------------------------------------------------------------------------------ schematic operations

bool XBrvConsoleDevice::XexportSchematic(juce::File& file)
{
    return XisDSPDevice() && xdsp().XexportSchematic(file);
}

bool XBrvConsoleDevice::XimportSchematic(juce::File& file, juce::String& message)
{
    if (!XisDSPDevice())
    {
        message = XDSPDeviceSchematics::C_importCreateFailed;
        return false;
    }
    // A console takes Brivanta designs (DSP type 0) alone.
    return XDSPDeviceSchematics::XimportSchematic(*this, file, message, 0, [this] { xupdateSchematicPhysicalIO(); });
}

juce::String XBrvConsoleDevice::XgetDSPModuleName(unsigned short moduleID)
{
    return XisDSPDevice() ? xdsp().XgetDSPModuleName(moduleID) : juce::String();
}

juce::String XBrvConsoleDevice::XgetDSPModuleParamName(unsigned short moduleID, unsigned char paramID)
{
    return XisDSPDevice() ? xdsp().XgetDSPModuleParamName(moduleID, paramID) : juce::String();
}

void XBrvConsoleDevice::XgetDSPModuleParameterRange(unsigned short moduleID, unsigned char paramID, double& maximum,
                                                    double& minimum, int& rawMaximum, int& rawMinimum,
                                                    juce::String& unit)
{
    if (XisDSPDevice())
        xdsp().XgetDSPModuleParameterRange(moduleID, paramID, maximum, minimum, rawMaximum, rawMinimum, unit);
}

bool XBrvConsoleDevice::XactivateDevicePreset(bool online, unsigned short presetID, juce::String presetName)
{
    if (!XisDSPDevice())
        return true;
    if (!online)
        return xdsp().XactivateOfflinePreset(presetID);
    auto* processor = dynamic_cast<XBrivantaDSPPhysicalDevice*>(mappedPhysicalDevice);
    return processor == nullptr || processor->XrecallDevicePreset(presetID, presetName);
}

bool XBrvConsoleDevice::XhasPresetDefined(unsigned short presetID)
{
    return XisDSPDevice() && xdsp().XhasPresetDefined(presetID);
}

bool XBrvConsoleDevice::Xhas3rdPartyConfigDefined()
{
    return XisDSPDevice() && xdsp().Xhas3rdPartyConfigDefined();
}

bool XBrvConsoleDevice::XsetCurrentValueToPreset(unsigned short presetID)
{
    return XisDSPDevice() && xdsp().XsetCurrentValueToPreset(presetID);
}

bool XBrvConsoleDevice::XcopyPresetValues(unsigned short fromID, unsigned short toID)
{
    return !XisDSPDevice() || xdsp().XcopyPresetValues(fromID, toID);
}

bool XBrvConsoleDevice::XremovePresetValues(unsigned short presetID)
{
    return !XisDSPDevice() || xdsp().XremovePresetValues(presetID);
}

bool XBrvConsoleDevice::Xcheck3rdPartyControlConfigName(juce::String& name)
{
    return XisDSPDevice() && xdsp().Xcheck3rdPartyControlConfigName(name);
}

void XBrvConsoleDevice::Xcheck3rdPartyControlConfigCount(unsigned int& count)
{
    if (XisDSPDevice())
        xdsp().Xcheck3rdPartyControlConfigCount(count);
}

void XBrvConsoleDevice::Xregenerate3rdPartyControlNameChecker()
{
    if (XisDSPDevice())
        xdsp().Xregenerate3rdPartyControlNameChecker();
}

void XBrvConsoleDevice::XfillDevice3rdPartyControlConfigList(juce::Array<XDSP3rdPartyConfigData*>& list)
{
    if (XisDSPDevice())
        xdsp().XfillDevice3rdPartyControlConfigList(list, componentID, name);
}

void XBrvConsoleDevice::XfillDevicePresetList(juce::Array<XModuleValue*>& list, unsigned short presetID)
{
    if (XisDSPDevice())
        xdsp().XfillDevicePresetList(list, presetID, name);
}

int XBrvConsoleDevice::Xget3rdPartyControlConfigCount()
{
    return XisDSPDevice() ? (int) thirdPartyConfigCount : 0;
}

bool XBrvConsoleDevice::Xset3rdPartyControlConfig(int parameter, unsigned short moduleID, juce::String& name)
{
    return XisDSPDevice() && xdsp().Xset3rdPartyControlConfig(parameter, moduleID, name);
}

bool XBrvConsoleDevice::Xremove3rdPartyControlConfig(int parameter, unsigned short moduleID)
{
    return XisDSPDevice() && xdsp().Xremove3rdPartyControlConfig(parameter, moduleID);
}
