#include "model/device/XDSPDeviceSchematics.h"
#include "ids/XDSPDormekSchematic.h"
#include "model/component/XCompileFailure.h"
#include "model/component/XIO.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XBaseDevice.h"
#include "model/device/XDSPBaseDevice.h"
#include "model/device/XPanelDevicePush.h"
#include "model/dsp/XDSPCompilableComponent.h"
#include "model/dsp/XDSPModuleComponent.h"
#include "object/XDSPModuleDefinition.h"
#include "object/XDeviceModelDefinition.h"
#include "object/XParameterDefinition.h"
#include "object/XUniqueName.h"
#include "core/XLiteral.h"

const juce::String XDSPDeviceSchematics::C_importCreateFailed = "Error loading design from file. Please retry.";
const juce::String XDSPDeviceSchematics::C_importLoadFailed = "Error Loading in design for device. Please retry.";
const juce::String XDSPDeviceSchematics::C_importTypeRefused =
    "The device design is NOT suitable for this type of device. Please select a matching design for this device.";

XDSPDeviceSchematics::XDSPDeviceSchematics(const juce::Array<XBaseObject*>& children_, XUniqueName& names,
                                           juce::uint32& count)
    : children(children_), thirdPartyNames(names), thirdPartyCount(count)
{
}

XSchematicContainer* XDSPDeviceSchematics::XgetFirstSchematic() const
{
    return children.isEmpty() ? nullptr : dynamic_cast<XSchematicContainer*>(children.getFirst());
}

juce::Array<XSchematicContainer*> XDSPDeviceSchematics::XgetSchematics() const
{
    juce::Array<XSchematicContainer*> schematics;
    for (XBaseObject* child : children)
        if (auto* schematic = dynamic_cast<XSchematicContainer*>(child))
            schematics.add(schematic);
    return schematics;
}

bool XDSPDeviceSchematics::XexportSchematic(juce::File& file) const
{
    auto* schematic = XgetFirstSchematic();
    return schematic != nullptr && schematic->XsaveSchematicXML(file, true);
}

juce::String XDSPDeviceSchematics::XgetDSPModuleName(unsigned short moduleID) const
{
    auto* schematic = XgetFirstSchematic();
    return schematic != nullptr && schematic->XgetChildComponent(moduleID) != nullptr
               ? schematic->XgetChildComponentName(moduleID)
               : juce::String();
}

namespace
{
XDSPModuleComponent* xmodule(XSchematicContainer* schematic, unsigned short moduleID)
{
    return schematic != nullptr ? dynamic_cast<XDSPModuleComponent*>(schematic->XgetChildComponent(moduleID))
                                : nullptr;
}
} // namespace

juce::String XDSPDeviceSchematics::XgetDSPModuleParamName(unsigned short moduleID, unsigned char paramID) const
{
    auto* module = xmodule(XgetFirstSchematic(), moduleID);
    const auto* moduleDefinition = module != nullptr ? module->XgetDSPModuleDefinition() : nullptr;
    const auto* parameter = moduleDefinition != nullptr ? moduleDefinition->XgetParameter(paramID) : nullptr;
    return parameter != nullptr ? parameter->name : juce::String();
}

void XDSPDeviceSchematics::XgetDSPModuleParameterRange(unsigned short moduleID, unsigned char paramID,
                                                       double& maximum, double& minimum, int& rawMaximum,
                                                       int& rawMinimum, juce::String& unit) const
{
    if (auto* module = xmodule(XgetFirstSchematic(), moduleID))
        module->XgetModuleParameterRange(paramID, maximum, minimum, rawMaximum, rawMinimum, unit);
}

bool XDSPDeviceSchematics::XactivateOfflinePreset(unsigned short presetID) const
{
    for (auto* schematic : XgetSchematics())
        schematic->XapplyOfflinePreset(presetID);
    return true;
}

bool XDSPDeviceSchematics::XhasPresetDefined(unsigned short presetID) const
{
    for (auto* schematic : XgetSchematics())
        if (schematic->XhasPresetDefined(presetID))
            return true;
    return false;
}

bool XDSPDeviceSchematics::Xhas3rdPartyConfigDefined() const
{
    for (auto* schematic : XgetSchematics())
        if (schematic->Xhas3rdPartyConfigDefined())
            return true;
    return false;
}

bool XDSPDeviceSchematics::XsetCurrentValueToPreset(unsigned short presetID) const
{
    for (auto* schematic : XgetSchematics())
        if (!schematic->XsetCurrentValueToPreset(presetID))
            return false;
    return true;
}

bool XDSPDeviceSchematics::XcopyPresetValues(unsigned short fromID, unsigned short toID) const
{
    for (auto* schematic : XgetSchematics())
        if (!schematic->XcopyPresetValues(fromID, toID))
            return false;
    return true;
}

bool XDSPDeviceSchematics::XremovePresetValues(unsigned short presetID) const
{
    for (auto* schematic : XgetSchematics())
        schematic->XremovePresetValues(presetID);
    return true;
}

bool XDSPDeviceSchematics::Xcheck3rdPartyControlConfigName(const juce::String& name) const
{
    return !thirdPartyNames.XisNameUsed(name);
}

void XDSPDeviceSchematics::Xcheck3rdPartyControlConfigCount(unsigned int& count) const
{
    for (auto* schematic : XgetSchematics())
        schematic->Xcheck3rdPartyControlConfigCount(count);
}

void XDSPDeviceSchematics::Xregenerate3rdPartyControlNameChecker() const
{
    thirdPartyNames.XclearAllNames();
    for (auto* schematic : XgetSchematics())
        schematic->Xregenerate3rdPartyControlNameChecker(thirdPartyNames);
}

void XDSPDeviceSchematics::XfillDevice3rdPartyControlConfigList(juce::Array<XDSP3rdPartyConfigData*>& list,
                                                                unsigned short deviceID,
                                                                const juce::String& deviceName) const
{
    int counter = 0;
    for (auto* schematic : XgetSchematics())
        schematic->XfillSchematic3rdPartyControlConfigList(list, counter, deviceID, deviceName);
}

void XDSPDeviceSchematics::XfillDevicePresetList(juce::Array<XModuleValue*>& list, unsigned short presetID,
                                                 const juce::String& deviceName) const
{
    for (auto* schematic : XgetSchematics())
        schematic->XfillSchematicPresetList(list, presetID, deviceName);
}

bool XDSPDeviceSchematics::Xset3rdPartyControlConfig(int parameter, unsigned short moduleID, juce::String& name) const
{
    for (auto* schematic : XgetSchematics())
        if (!schematic->Xset3rdPartyControlConfig(parameter, moduleID, name, thirdPartyNames, thirdPartyCount))
            return false;
    return true;
}

bool XDSPDeviceSchematics::Xremove3rdPartyControlConfig(int parameter, unsigned short moduleID) const
{
    for (auto* schematic : XgetSchematics())
        if (!schematic->Xremove3rdPartyControlConfig(parameter, moduleID, thirdPartyNames, thirdPartyCount))
            return false;
    return true;
}

bool XDSPDeviceSchematics::XimportSchematic(XBaseDevice& device, juce::File& file, juce::String& message,
                                            std::optional<int> acceptedDSPType,
                                            const std::function<void()>& updatePhysicalIO)
{
    auto* self = dynamic_cast<XBaseObject*>(&device);
    std::unique_ptr<XBaseObject> made(self != nullptr ? XBaseObject::XcreateObject(C_schematicObjectID, self, nullptr)
                                                      : nullptr);
    auto* schematic = dynamic_cast<XSchematicContainer*>(made.get());
    if (schematic == nullptr)
    {
        message = C_importCreateFailed;
        return false;
    }
    if (!schematic->XloadSchematicXML(file))
    {
        message = C_importLoadFailed;
        return false;
    }
    if (!acceptedDSPType.has_value())
    {
        message = C_importCreateFailed;
        return false;
    }
    if (schematic->dspType != *acceptedDSPType)
    {
        message = C_importTypeRefused;
        return false;
    }
    const juce::Array<XBaseObject*> old = device.XgetChildren();
    for (XBaseObject* child : old)
        device.XremoveChild(child);
    device.XaddChild(made.release());
    if (updatePhysicalIO)
        updatePhysicalIO();
    XregenerateProjectPresets(*self);
    return true;
}

void XDSPDeviceSchematics::XregenerateProjectPresets(XBaseObject& device)
{
    if (auto* project = XProjectContainer::XfindAbove(device))
        project->XregenerateMissingPresetEntry([](XBaseObject& child, unsigned short presetID) {
            auto* dsp = dynamic_cast<XDSPBaseDevice*>(&child);
            return dsp != nullptr && dsp->XhasPresetDefined(presetID);
        });
}

bool XDSPDeviceSchematics::XrelabelDevicePoint(const juce::Array<XIO*>& inputs, const juce::Array<XIO*>& outputs,
                                               XComponent* point, bool byOrdinal, const juce::String& label)
{
    auto* io = dynamic_cast<XIO*>(point);
    if (io == nullptr || (io->ioBehavior != DORMEK_IO_INPUT && io->ioBehavior != DORMEK_IO_OUTPUT))
        return false;
    const auto& points = io->ioBehavior == DORMEK_IO_INPUT ? inputs : outputs;
    XIO* target = nullptr;
    if (!byOrdinal)
        target = points[io->ioPointNum];
    else
    {
        int ordinal = 0;
        for (XIO* candidate : points)
            if (candidate != nullptr && candidate->ioBehavior == io->ioBehavior
                && candidate->ioPointType == io->ioPointType && ordinal++ == io->ioPointNum)
            {
                target = candidate;
                break;
            }
    }
    if (target == nullptr)
        return false;
    target->ioLabel = label.trim().isEmpty() ? juce::String() : label;
    return true;
}

int XDSPDeviceSchematics::XtypeOrdinal(const juce::Array<XIO*>& inputs, const juce::Array<XIO*>& outputs,
                                       XComponent* point)
{
    auto* io = dynamic_cast<XIO*>(point);
    if (io == nullptr || (io->ioBehavior != DORMEK_IO_INPUT && io->ioBehavior != DORMEK_IO_OUTPUT))
        return -1;
    int ordinal = 0;
    for (XIO* other : io->ioBehavior == DORMEK_IO_INPUT ? inputs : outputs)
    {
        if (other == io)
            return ordinal;
        if (other != nullptr && other->ioBehavior == io->ioBehavior && other->ioPointType == io->ioPointType)
            ++ordinal;
    }
    return -1;
}

bool XDSPDeviceSchematics::XforwardCheckNameRequest(XBaseObject* parent, unsigned short deviceID, juce::String& name)
{
    auto* up = dynamic_cast<XComponent*>(parent);
    return up != nullptr && up->XpropagateParentCheck3rdPartyControlConfigNameRequest(deviceID, name);
}

bool XDSPDeviceSchematics::XforwardCheckCountRequest(XBaseObject* parent, unsigned short deviceID)
{
    auto* up = dynamic_cast<XComponent*>(parent);
    return up != nullptr && up->XpropagateParentCheck3rdPartyControlConfigCountRequest(deviceID);
}

bool XDSPDeviceSchematics::XforwardSetRequest(XBaseObject* parent, int entry, unsigned short deviceID,
                                              unsigned short moduleID, juce::String& name)
{
    auto* up = dynamic_cast<XComponent*>(parent);
    return up != nullptr && up->XpropagateParentSet3rdPartyControlConfigRequest(entry, deviceID, moduleID, name);
}

bool XDSPDeviceSchematics::XforwardRemoveRequest(XBaseObject* parent, int entry, unsigned short deviceID,
                                                 unsigned short moduleID)
{
    auto* up = dynamic_cast<XComponent*>(parent);
    return up != nullptr && up->XpropagateParentRemove3rdPartyControlConfigRequest(entry, deviceID, moduleID);
}

void XDSPDeviceSchematics::XapplySystemChannels(XSchematicContainer& schematic, const juce::String& hardwarePanelName,
                                                unsigned short hardwareChannels, unsigned short systemChannels,
                                                unsigned short cpuChannels,
                                                std::optional<unsigned short> micPreampChannels,
                                                std::optional<unsigned short> logicOutputs)
{
    // A fixed module's channel count is its input-group count; its points follow it.
    const auto setChannels = [](XCompilableComponent* module, int channels) {
        if (module == nullptr)
            return;
        module->numInGroup = channels;
        module->XreConstructIOPointsFromDefinition();
    };
    schematic.hardwarePanelName = hardwarePanelName;
    setChannels(schematic.hardwareModule.get(), hardwareChannels);
    if (auto* hardware = dynamic_cast<XDSPCompilableComponent*>(schematic.hardwareModule.get()))
    {
        if (micPreampChannels)
            hardware->micPreampChannels = *micPreampChannels;
        if (logicOutputs)
            hardware->hardwareLogicOutputs = *logicOutputs;
    }
    setChannels(schematic.systemModule.get(), systemChannels);
    setChannels(schematic.core2SystemModule.get(), systemChannels);
    setChannels(schematic.cpuModule.get(), cpuChannels);
}

void XDSPDeviceSchematics::XapplyDSPType(XSchematicContainer& schematic, int dspType)
{
    schematic.dspType = dspType;
    for (auto* module : { schematic.hardwareModule.get(), schematic.systemModule.get(),
                          schematic.core2SystemModule.get(), schematic.cpuModule.get() })
        if (module != nullptr)
            module->dspDeviceType = dspType;
    for (XBaseObject* child : schematic.XgetChildren())
        if (auto* module = dynamic_cast<XDSPModuleComponent*>(child))
            module->dspDeviceType = dspType;
}

void XDSPDeviceSchematics::XsetProcessorResources(XSchematicContainer& schematic,
                                                  const XDeviceProcessorDefinition* processor)
{
    unsigned int memory[XSchematicContainer::C_memoryKinds] = {};
    juce::Array<DormekDSPSamplingRate> rates;
    if (processor != nullptr)
    {
        for (int i = 0; i < XSchematicContainer::C_memoryKinds; ++i)
            memory[i] = (unsigned int) processor->maxMemory[i];
        rates = processor->samplingRates;
    }
    schematic.XsetDeviceResource(processor != nullptr ? (unsigned int) processor->maxMIPS : 0u, memory,
                                 processor != nullptr ? processor->maxAudioIO : 0u,
                                 processor != nullptr ? processor->maxNetworkIO : 0u, rates);
}

XSchematicContainer* XDSPDeviceSchematics::XfirstSchematicChild(const juce::Array<XBaseObject*>& children)
{
    for (XBaseObject* child : children)
        if (auto* schematic = dynamic_cast<XSchematicContainer*>(child))
            return schematic;
    return nullptr;
}

void XDSPDeviceSchematics::XprepareForCompile(XSchematicContainer& schematic, XBaseDevice& device,
                                              unsigned int limitedPowerCapacity)
{
    schematic.processorName = device.XgetDevicePhysicalProcessorName();
    schematic.limitedPowerCapacity = limitedPowerCapacity;
}

namespace
{
constexpr int C_noCompiledDataText = 68; // "Cannot obtain compiled data for Device:"
constexpr int C_saveFailedText = 70;     // "Cannot save design for Device:"

juce::String xfailureText(int entry, const juce::String& name) { return XLiteral::XgetText(entry) + name + "\n"; }
} // namespace

bool XDSPDeviceSchematics::XcaptureSchematicCopy(XSchematicContainer& schematic, const juce::File& file,
                                                 juce::int64 limit, XDSPDormekSchematic& image,
                                                 const juce::String& deviceName, const juce::String& logPrefix,
                                                 int& status, juce::String& message)
{
    file.deleteFile();
    if (!schematic.XsaveSchematicXML(file, false))
    {
        file.deleteFile();
        return XfailCompile(status, message, logPrefix + ": cannot save " + file.getFullPathName(),
                            xfailureText(C_saveFailedText, deviceName));
    }
    if (!file.existsAsFile())
        return XfailCompileInternal(status, message, logPrefix + ": Schematic temp file not found. Abort!", "DSP0001");
    juce::MemoryBlock bytes;
    if (!XPanelDevicePush::XreadBackAndDelete(file, bytes, limit) || bytes.getSize() == 0
        || !image.XloadFromMemoryBuffer(bytes.getData(), bytes.getSize()))
        return XfailCompile(status, message, logPrefix + ": cannot read back the schematic of " + deviceName,
                            xfailureText(C_noCompiledDataText, deviceName));
    image.XgenerateHash();
    return true;
}
