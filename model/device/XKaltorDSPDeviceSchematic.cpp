// A Kaltor DSP device and its schematic: the card, label and state hooks that keep the schematic in
// step with the device, the default schematic of a new device, and the schematic operations of a
// DSP-holding device (module names, presets, 3rd-party control configurations).

#include "model/device/XKaltorDSPDevice.h"
#include "core/XLogger.h"
#include "model/component/XIO.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XKaltorControlDevice.h"
#include "model/device/XPanelDevicePush.h"
#include "model/device/XDSPDeviceSchematics.h"
#include "model/dsp/XDSPCompilableComponent.h"
#include "model/dsp/XDSPModuleComponent.h"
#include "object/XDSPModuleDefinition.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XDeviceModelDefinition.h"
#include "object/XKaltorDeviceDefinition.h"
#include "object/XParameterDefinition.h"
#include "object/XSystemComponentDefinition.h"
#include "proxy/XKaltorDSPDeviceProxy.h"

namespace
{
const XIOBoardDefinition* xfindCard(const juce::String& name)
{
    if (name.isEmpty())
        return nullptr;
    return dynamic_cast<const XIOBoardDefinition*>(XDefinitionLibraryManager::C_Singleton.XgetDefinition(name));
}

/** count brought into the card's point range (unsigned comparison). */
juce::uint32 xclamp(juce::uint32 count, const XIOBoardDefinition& card)
{
    if (count < card.minNumOfPoints)
        return card.minNumOfPoints;
    return count > card.numOfPoints ? card.numOfPoints : count;
}
} // namespace

XSchematicContainer* XKaltorDSPDevice::XgetFirstSchematic() const
{
    return children.isEmpty() ? nullptr : dynamic_cast<XSchematicContainer*>(children.getFirst());
}

juce::Array<XSchematicContainer*> XKaltorDSPDevice::XgetSchematics() const
{
    juce::Array<XSchematicContainer*> schematics;
    for (XBaseObject* child : children)
        if (auto* schematic = dynamic_cast<XSchematicContainer*>(child))
            schematics.add(schematic);
    return schematics;
}

// ---------------------------------------------------------------------------------------- cards

int XKaltorDSPDevice::XgetComponentSamplingRate()
{
    const auto schematics = XgetSchematics();
    return schematics.isEmpty() ? 0 : (int) schematics.getFirst()->samplingRate;
}

void XKaltorDSPDevice::xpostCardSlotChangedAction(unsigned int slot, DormekObjectID cardModuleID, int count)
{
    if (auto* schematic = XgetFirstSchematic())
        schematic->XreplaceCardModuleToSchematic(cardModuleID, slot, (unsigned int) count);
}

namespace
{
void xnetworkCard(XKaltorDSPDevice& device, const XKaltorDeviceDefinition* model, DormekObjectID card,
                  unsigned int slot, int count)
{
    auto* schematic = device.XgetFirstSchematic();
    if (model != nullptr && !model->fixedArchitecture && schematic != nullptr)
        schematic->XreplaceNetworkCardModuleToSchematic(card, slot, (unsigned int) count);
}
} // namespace

void XKaltorDSPDevice::xpostDanteCardSlotChangedAction(DormekObjectID cardModuleID, int count)
{
    xnetworkCard(*this, xdeviceDefinition(), cardModuleID, C_danteSlot, count);
}

void XKaltorDSPDevice::xpostNetworkLogicCardSlotChangedAction(DormekObjectID cardModuleID, int count)
{
    xnetworkCard(*this, xdeviceDefinition(), cardModuleID, C_networkLogicSlot, count);
}

void XKaltorDSPDevice::xpostNetworkControlCardSlotChangedAction(DormekObjectID cardModuleID, int count)
{
    xnetworkCard(*this, xdeviceDefinition(), cardModuleID, C_networkControlSlot, count);
}

bool XKaltorDSPDevice::xconstructCardPoints(XDeviceIOCard* card, unsigned int requested, int slot,
                                            DormekIOCardAvailableType position, DormekIOType type,
                                            DormekIOBehavior behavior, juce::Array<XIO*>& existing,
                                            juce::Array<XIO*>& newList, int& cursor, int& count)
{
    XKaltorBaseDevice::xconstructCardPoints(card, requested, slot, position, type, behavior, existing, newList,
                                            cursor, count);
    xupdateSchematicPhysicalIO();
    return true;
}

void XKaltorDSPDevice::xupdateSchematicPhysicalIO()
{
    const auto* model = xdeviceDefinition();
    if (model == nullptr)
        return;
    const auto* processor = model->processorDefinition;
    for (XSchematicContainer* schematic : XgetSchematics())
    {
        XDSPDeviceSchematics::XapplySystemChannels(*schematic, model->hwPanelName, model->maxHWChannels,
                                                   model->maxSysChannels, model->maxCPUChannels,
                                                   model->maxHWMicPreChannels, model->maxHWLogicOutChannels);
        XDSPDeviceSchematics::XapplyDSPType(*schematic, model->dspDeviceType);
        schematic->numDSPCores = processor != nullptr ? (unsigned int) processor->dspCores : 1u;
        XDSPDeviceSchematics::XsetProcessorResources(*schematic, processor);
    }
}

// ---------------------------------------------------------------------------------------- labels

bool XKaltorDSPDevice::XtriggerConnectivityComponentLabelChange(bool, XComponent* point, XComponent*, bool byOrdinal,
                                                                juce::String& label)
{
    if (!XDSPDeviceSchematics::XrelabelDevicePoint(inputPoints, outputPoints, point, byOrdinal, label))
        return false;
    sendChangeMessage();
    return true;
}

bool XKaltorDSPDevice::XtriggerConnectivityComponentPostLabelChangeProcessing(bool, XComponent* point, XComponent*,
                                                                              juce::String& label)
{
    auto* schematic = XgetFirstSchematic();
    const int ordinal = XDSPDeviceSchematics::XtypeOrdinal(inputPoints, outputPoints, point);
    if (schematic != nullptr && ordinal >= 0)
    {
        auto* io = static_cast<XIO*>(point);
        schematic->XsetPhysicalIOCardModulePointLabel(io->ioPointType, io->ioBehavior, ordinal, label);
    }
    return true;
}

// ---------------------------------------------------------------------------------------- parent and children

bool XKaltorDSPDevice::XpropagateParentCheck3rdPartyControlConfigNameRequest(unsigned short, juce::String& name)
{
    return XDSPDeviceSchematics::XforwardCheckNameRequest(parent, componentID, name);
}

bool XKaltorDSPDevice::XpropagateParentCheck3rdPartyControlConfigCountRequest(unsigned short)
{
    return XDSPDeviceSchematics::XforwardCheckCountRequest(parent, componentID);
}

bool XKaltorDSPDevice::XpropagateParentSet3rdPartyControlConfigRequest(int entry, unsigned short, unsigned short moduleID,
                                                                       juce::String& text)
{
    return XDSPDeviceSchematics::XforwardSetRequest(parent, entry, componentID, moduleID, text);
}

bool XKaltorDSPDevice::XpropagateParentRemove3rdPartyControlConfigRequest(int entry, unsigned short, unsigned short moduleID)
{
    return XDSPDeviceSchematics::XforwardRemoveRequest(parent, entry, componentID, moduleID);
}

bool XKaltorDSPDevice::XpropagateChildModifiedState(bool modified)
{
    XCardConnectivityComponent::XpropagateChildModifiedState(modified);
    for (XBaseObject* child : children)
        if (auto* component = dynamic_cast<XComponent*>(child))
            component->XpropagateChildModifiedState(modified);
    if (embeddedControlDevice != nullptr)
        embeddedControlDevice->XpropagateChildModifiedState(modified);
    return true;
}

bool XKaltorDSPDevice::XcreateObjectEditor(XBaseObject* parent, DormekEditingPanelType& panelType,
                                           juce::Array<XBaseObject*>& editors)
{
    panelType = 0;
    XSchematicContainer* schematic = XgetFirstSchematic();
    if (schematic == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorDSPDevice::XcreateObjectEditor: Not able to obtain schematic for device");
        return false;
    }
    // The factory's schematic editor takes the device model's and processor's names from this device.
    XBaseObject* editor = XPanelDevicePush::XcreateEditor(XSchematicContainer::C_editorObjectID, parent, schematic);
    if (editor == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorDSPDevice::XcreateObjectEditor: no schematic editor available");
        return false;
    }
    editors.add(editor);
    return true;
}

XBaseObject* XKaltorDSPDevice::XcreateObjectEditorForChild(XBaseObject* parent, XBaseObject* child)
{
    if (!children.contains(child) || dynamic_cast<XSchematicContainer*>(child) == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorDSPDevice->XcreateObjectEditorForChild: Child not found!");
        return nullptr;
    }
    XBaseObject* editor = XPanelDevicePush::XcreateEditor(XSchematicContainer::C_editorObjectID, parent, child);
    if (editor == nullptr)
        XLogger::Xlog(XLOG_ERROR, "XKaltorDSPDevice->XcreateObjectEditorForChild: no schematic editor available");
    return editor;
}

// ---------------------------------------------------------------------------------------- default child

XBaseObject* XKaltorDSPDevice::XcreateDefaultChild()
{
    return xcreateDefaultSchematic(true, "XKaltorDSPDevice::XcreateDefaultChild");
}

XBaseObject* XKaltorQVLIODevice::XcreateDefaultChild()
{
    return xcreateDefaultSchematic(false, "XKaltorQVLIODevice::XcreateDefaultChild");
}

void XKaltorQVLIODevice::XgetSystemModules(XDSPCompilableComponent*& hardware, XDSPCompilableComponent*& system,
                                           XDSPCompilableComponent*& cpu) const
{
    hardware = system = cpu = nullptr;
    auto* schematic = XgetFirstSchematic();
    if (schematic == nullptr)
        return;
    hardware = dynamic_cast<XDSPCompilableComponent*>(schematic->hardwareModule.get());
    system = dynamic_cast<XDSPCompilableComponent*>(schematic->systemModule.get());
    cpu = dynamic_cast<XDSPCompilableComponent*>(schematic->cpuModule.get());
}

XBaseObject* XKaltorDSPDevice::xcreateDefaultSchematic(bool withNetworkCards, const char* logPrefix)
{
    auto fail = [logPrefix]() -> XBaseObject* {
        XLogger::Xlog(XLOG_ERROR, juce::String(logPrefix) + ": Error creating child schematic");
        return nullptr;
    };
    std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(C_schematicObjectID, this, nullptr));
    auto* schematic = dynamic_cast<XSchematicContainer*>(made.get());
    const auto* model = xdeviceDefinition();
    if (schematic == nullptr || model == nullptr || model->child.isEmpty()
        || !schematic->XloadContainerXMLFromResource(model->child.toRawUTF8()))
        return fail();
    XaddChild(made.release());
    xupdateSchematicPhysicalIO();
    xplaceDefaultNetworkCard(*schematic);
    if (!withNetworkCards)
        return schematic;
    xplaceNetworkAndTriggerCards(*schematic);
    return schematic;
}

void XKaltorDSPDevice::xplaceDefaultNetworkCard(XSchematicContainer& schematic)
{
    const auto* model = xdeviceDefinition();
    if (model == nullptr || model->danteOptionAvailable)
        return;
    int rate = XgetComponentSamplingRate();
    if (rate < 0 || rate > 2)
        rate = 0;
    if (const auto* card = xfindCard(model->danteDefaultCard[rate]))
    {
        dantePointCount = (int) xclamp((juce::uint32) dantePointCount, *card);
        if (!model->fixedArchitecture)
            schematic.XreplaceNetworkCardModuleToSchematic((DormekObjectID) card->cardModuleID, C_danteSlot,
                                                           (unsigned int) dantePointCount);
    }
}

void XKaltorDSPDevice::xplaceNetworkAndTriggerCards(XSchematicContainer& schematic)
{
    const auto* model = xdeviceDefinition();
    if (model == nullptr)
        return;
    if (!model->fixedArchitecture && model->networkGPIOAvailable)
    {
        if (const auto* card = xfindCard(model->networkLogicType))
        {
            networkLogicPointCount = (int) xclamp((juce::uint32) networkLogicPointCount, *card);
            schematic.XreplaceNetworkCardModuleToSchematic((DormekObjectID) card->cardModuleID, C_networkLogicSlot,
                                                           (unsigned int) networkLogicPointCount);
        }
        if (const auto* card = xfindCard(model->networkVoltageType))
        {
            networkControlPointCount = (int) xclamp((juce::uint32) networkControlPointCount, *card);
            schematic.XreplaceNetworkCardModuleToSchematic((DormekObjectID) card->cardModuleID, C_networkControlSlot,
                                                           (unsigned int) networkControlPointCount);
        }
    }
    if (!model->fixedModules && model->presetTrigger)
        schematic.XreplaceCardModuleToSchematic(C_actionTriggerCardModule, C_actionTriggerSlot, C_actionTriggerPoints);
}

// ---------------------------------------------------------------------------------------- schematic operations

XDSPDeviceSchematics XKaltorDSPDevice::xschematics()
{
    return XDSPDeviceSchematics(children, thirdPartyNameChecker, thirdPartyControlConfigCount);
}

juce::String XKaltorDSPDevice::XgetDSPModuleName(unsigned short moduleID)
{
    return xschematics().XgetDSPModuleName(moduleID);
}

juce::String XKaltorDSPDevice::XgetDSPModuleParamName(unsigned short moduleID, unsigned char paramID)
{
    return xschematics().XgetDSPModuleParamName(moduleID, paramID);
}

void XKaltorDSPDevice::XgetDSPModuleParameterRange(unsigned short moduleID, unsigned char paramID, double& maximum,
                                                   double& minimum, int& rawMaximum, int& rawMinimum,
                                                   juce::String& unit)
{
    xschematics().XgetDSPModuleParameterRange(moduleID, paramID, maximum, minimum, rawMaximum, rawMinimum, unit);
}

bool XKaltorDSPDevice::XactivateDevicePreset(bool online, unsigned short presetID, juce::String presetName)
{
    if (!online)
        return xschematics().XactivateOfflinePreset(presetID);
    auto* processor = dynamic_cast<XKaltorDSPPhysicalDevice*>(mappedPhysicalDevice);
    if (processor == nullptr)
        return true;
    auto* proxy = dynamic_cast<XKaltorDSPDeviceProxy*>(processor->proxy);
    if (proxy == nullptr)
        return false;
    return proxy->XprocessRemoteCommand((XProxyProcessingMode) 0, (XProxyCommandType) C_proxyActivatePresetCommand,
                                        juce::var((int) presetID), juce::var(presetName));
}

bool XKaltorDSPDevice::XhasPresetDefined(unsigned short presetID) { return xschematics().XhasPresetDefined(presetID); }

bool XKaltorDSPDevice::Xhas3rdPartyConfigDefined() { return xschematics().Xhas3rdPartyConfigDefined(); }

bool XKaltorDSPDevice::XsetCurrentValueToPreset(unsigned short presetID)
{
    return xschematics().XsetCurrentValueToPreset(presetID);
}

bool XKaltorDSPDevice::XcopyPresetValues(unsigned short fromID, unsigned short toID)
{
    return xschematics().XcopyPresetValues(fromID, toID);
}

bool XKaltorDSPDevice::XremovePresetValues(unsigned short presetID)
{
    return xschematics().XremovePresetValues(presetID);
}

bool XKaltorDSPDevice::Xcheck3rdPartyControlConfigName(juce::String& name)
{
    return xschematics().Xcheck3rdPartyControlConfigName(name);
}

void XKaltorDSPDevice::Xcheck3rdPartyControlConfigCount(unsigned int& count)
{
    xschematics().Xcheck3rdPartyControlConfigCount(count);
}

void XKaltorDSPDevice::Xregenerate3rdPartyControlNameChecker() { xschematics().Xregenerate3rdPartyControlNameChecker(); }

void XKaltorDSPDevice::XfillDevice3rdPartyControlConfigList(juce::Array<XDSP3rdPartyConfigData*>& list)
{
    xschematics().XfillDevice3rdPartyControlConfigList(list, componentID, name);
}

void XKaltorDSPDevice::XfillDevicePresetList(juce::Array<XModuleValue*>& list, unsigned short presetID)
{
    xschematics().XfillDevicePresetList(list, presetID, name);
}

bool XKaltorDSPDevice::Xset3rdPartyControlConfig(int parameter, unsigned short moduleID, juce::String& text)
{
    return xschematics().Xset3rdPartyControlConfig(parameter, moduleID, text);
}

bool XKaltorDSPDevice::Xremove3rdPartyControlConfig(int parameter, unsigned short moduleID)
{
    return xschematics().Xremove3rdPartyControlConfig(parameter, moduleID);
}
