#include "model/device/XBrivantaDSPDevice.h"
#include "core/XLogger.h"
#include "model/component/XIO.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XPanelDevicePush.h"
#include "model/dsp/XDSPModuleComponent.h"
#include "object/XDeviceModelDefinition.h"
#include "object/XKaltorDeviceDefinition.h"

const juce::String XBrivantaDSPDevice::C_deviceTag("BRIVANTA_DEVICE");
const juce::String XBrivantaDSPDevice::C_allowedXMLNode[1] = { "SCHEMATIC" };

XBrivantaDSPDevice::XBrivantaDSPDevice(XPhysicalDevice* device) : XBrivantaDevice(device)
{
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = 1;
}

void XBrivantaDSPDevice::XobjectInitialize()
{
    XBrivantaDevice::XobjectInitialize();
    XSizableComponent::width = C_componentWidth;
    XSizableComponent::height = C_componentHeight;
}

XBrivantaDSPDevice::~XBrivantaDSPDevice()
{
    xreleaseImages();
    thirdPartyNameChecker.XclearAllNames();
}

void XBrivantaDSPDevice::xreleaseImages()
{
    netlist = nullptr;
    preset = nullptr;
    schematicImage = nullptr;
    thirdPartyConfig = nullptr;
}

// ---------------------------------------------------------------------------------------- XML

bool XBrivantaDSPDevice::XloadXML(juce::XmlElement* element)
{
    // The card-based load binds a stored ID when mapOnLoad is set.
    const bool loaded = XBrivantaDevice::XloadXML(element);
    if (!loaded)
        return false;
    xupdateSchematicPhysicalIO();
    thirdPartyConfigCount = 0;
    Xcheck3rdPartyControlConfigCount(thirdPartyConfigCount);
    Xregenerate3rdPartyControlNameChecker();
    return true;
}

bool XBrivantaDSPDevice::XloadXMLAttribute(juce::XmlElement* element)
{
    XBrivantaDevice::XloadXMLAttribute(element);
    return true;
}

bool XBrivantaDSPDevice::XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third)
{
    return XPanelDevicePush::XwriteElement(*this, C_deviceTag, stream, first, second, third);
}

bool XBrivantaDSPDevice::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    return XBrivantaDevice::XupdateXMLAttribute(stream, second, third);
}

// ---------------------------------------------------------------------------------------- parent requests

bool XBrivantaDSPDevice::XpropagateParentCheck3rdPartyControlConfigNameRequest(unsigned short, juce::String& text)
{
    return XDSPDeviceSchematics::XforwardCheckNameRequest(parent, componentID, text);
}

bool XBrivantaDSPDevice::XpropagateParentCheck3rdPartyControlConfigCountRequest(unsigned short)
{
    return XDSPDeviceSchematics::XforwardCheckCountRequest(parent, componentID);
}

bool XBrivantaDSPDevice::XpropagateParentSet3rdPartyControlConfigRequest(int entry, unsigned short, unsigned short moduleID,
                                                                         juce::String& text)
{
    return XDSPDeviceSchematics::XforwardSetRequest(parent, entry, componentID, moduleID, text);
}

bool XBrivantaDSPDevice::XpropagateParentRemove3rdPartyControlConfigRequest(int entry, unsigned short, unsigned short moduleID)
{
    return XDSPDeviceSchematics::XforwardRemoveRequest(parent, entry, componentID, moduleID);
}

// ---------------------------------------------------------------------------------------- labels

bool XBrivantaDSPDevice::XtriggerConnectivityComponentLabelChange(bool, XComponent* point, XComponent*,
                                                                  bool byOrdinal, juce::String& label)
{
    if (!XDSPDeviceSchematics::XrelabelDevicePoint(inputPoints, outputPoints, point, byOrdinal, label))
        return false;
    sendChangeMessage();
    return true;
}

bool XBrivantaDSPDevice::XtriggerConnectivityComponentPostLabelChangeProcessing(bool, XComponent* point,
                                                                                XComponent*, juce::String& label)
{
    auto* schematic = xschematics().XgetFirstSchematic();
    const int ordinal = XDSPDeviceSchematics::XtypeOrdinal(inputPoints, outputPoints, point);
    if (schematic != nullptr && ordinal >= 0)
    {
        auto* io = static_cast<XIO*>(point);
        schematic->XsetIOModulePointLabel(io->ioPointType, io->ioBehavior, ordinal, label);
    }
    return true;
}

// ---------------------------------------------------------------------------------------- schematic

void XBrivantaDSPDevice::xupdateSchematicPhysicalIO()
{
    const auto* model = xdeviceDefinition();
    if (model == nullptr)
        return;
    const auto* processor = model->processorDefinition;
    const int dspType = XgetDSPDeviceType();
    for (XSchematicContainer* schematic : xschematics().XgetSchematics())
    {
        XDSPDeviceSchematics::XapplySystemChannels(*schematic, model->hwPanelName, model->maxHWChannels,
                                                   model->maxSysChannels, model->maxCPUChannels,
                                                   model->maxHWMicPreChannels, model->maxHWLogicOutChannels);
        XDSPDeviceSchematics::XapplyDSPType(*schematic, dspType);
        schematic->numDSPCores = processor != nullptr ? (unsigned int) processor->dspCores : 1u;
        if (dspType == 0)
        {
            schematic->XsetAvailablePhysicalIO(4, model->numIn, model->numOut);
            schematic->XsetAvailablePhysicalIO(2, model->numNetIn, model->numNetOut);
            schematic->XsetAvailablePhysicalIO(5, model->numLogicIn, model->numLogicOut);
        }
        XDSPDeviceSchematics::XsetProcessorResources(*schematic, processor);
    }
}

XBaseObject* XBrivantaDSPDevice::XcreateDefaultChild()
{
    std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(C_schematicObjectID, this, nullptr));
    auto* schematic = dynamic_cast<XSchematicContainer*>(made.get());
    const auto* model = xdeviceDefinition();
    if (schematic == nullptr || model == nullptr || model->child.isEmpty()
        || !schematic->XloadContainerXMLFromResource(model->child.toRawUTF8()))
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaDSPDevice::XcreateDefaultChild: Error creating child schematic");
        return nullptr;
    }
    XaddChild(made.release());
    xupdateSchematicPhysicalIO();
    return schematic;
}

bool XBrivantaDSPDevice::XvalidateDeviceForSave(DormekResultStatus& status, juce::String& message)
{
    for (XSchematicContainer* schematic : xschematics().XgetSchematics())
        if (!schematic->XvalidateSchematic(this, status, message))
            return false;
    return true;
}

bool XBrivantaDSPDevice::XretreveDataFromPhysicalDevice(DormekResultStatus&, juce::String&)
{
    bool online = false;
    XPanelDevicePush::XmarkOnline(dynamic_cast<XBrivantaDSPPhysicalDevice*>(mappedPhysicalDevice), online);
    if (online)
        for (XSchematicContainer* schematic : xschematics().XgetSchematics())
            schematic->XsetCurrentValueFromPhysicalDevice((unsigned long long) mappedDeviceID);
    return true;
}

bool XBrivantaDSPDevice::XcreateObjectEditor(XBaseObject*, DormekEditingPanelType& panelType,
                                             juce::Array<XBaseObject*>&)
{
    // The schematic editor belongs to the design tool, which is not part of this build.
    panelType = 0;
    if (xschematics().XgetFirstSchematic() == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaDSPDevice::XcreateObjectEditor: Not able to obtain schematic for device");
        return false;
    }
    XLogger::Xlog(XLOG_ERROR, "XBrivantaDSPDevice::XcreateObjectEditor: no schematic editor available");
    return false;
}

XBaseObject* XBrivantaDSPDevice::XcreateObjectEditorForChild(XBaseObject*, XBaseObject* child)
{
    if (!children.contains(child) || dynamic_cast<XSchematicContainer*>(child) == nullptr)
        XLogger::Xlog(XLOG_ERROR, "XBrivantaDSPDevice->XcreateObjectEditorForChild: Child not found!");
    else
        XLogger::Xlog(XLOG_ERROR, "XBrivantaDSPDevice->XcreateObjectEditorForChild: no schematic editor available");
    return nullptr;
}

// ---------------------------------------------------------------------------------------- schematic operations

XDSPDeviceSchematics XBrivantaDSPDevice::xschematics()
{
    return XDSPDeviceSchematics(children, thirdPartyNameChecker, thirdPartyConfigCount);
}

bool XBrivantaDSPDevice::XexportSchematic(juce::File& file) { return xschematics().XexportSchematic(file); }

bool XBrivantaDSPDevice::XimportSchematic(juce::File& file, juce::String& message)
{
    std::optional<int> accepted;
    if (xdeviceDefinition() != nullptr)
        accepted = XgetDSPDeviceType();
    return XDSPDeviceSchematics::XimportSchematic(*this, file, message, accepted,
                                                  [this] { xupdateSchematicPhysicalIO(); });
}

juce::String XBrivantaDSPDevice::XgetDSPModuleName(unsigned short moduleID)
{
    return xschematics().XgetDSPModuleName(moduleID);
}

juce::String XBrivantaDSPDevice::XgetDSPModuleParamName(unsigned short moduleID, unsigned char paramID)
{
    return xschematics().XgetDSPModuleParamName(moduleID, paramID);
}

void XBrivantaDSPDevice::XgetDSPModuleParameterRange(unsigned short moduleID, unsigned char paramID,
                                                     double& maximum, double& minimum, int& rawMaximum,
                                                     int& rawMinimum, juce::String& unit)
{
    xschematics().XgetDSPModuleParameterRange(moduleID, paramID, maximum, minimum, rawMaximum, rawMinimum, unit);
}

bool XBrivantaDSPDevice::XactivateDevicePreset(bool online, unsigned short presetID, juce::String presetName)
{
    if (!online)
        return xschematics().XactivateOfflinePreset(presetID);
    auto* processor = dynamic_cast<XBrivantaDSPPhysicalDevice*>(mappedPhysicalDevice);
    return processor == nullptr || processor->XrecallDevicePreset(presetID, presetName);
}

bool XBrivantaDSPDevice::XhasPresetDefined(unsigned short presetID)
{
    return xschematics().XhasPresetDefined(presetID);
}

bool XBrivantaDSPDevice::Xhas3rdPartyConfigDefined() { return xschematics().Xhas3rdPartyConfigDefined(); }

bool XBrivantaDSPDevice::XsetCurrentValueToPreset(unsigned short presetID)
{
    return xschematics().XsetCurrentValueToPreset(presetID);
}

bool XBrivantaDSPDevice::XcopyPresetValues(unsigned short fromID, unsigned short toID)
{
    return xschematics().XcopyPresetValues(fromID, toID);
}

bool XBrivantaDSPDevice::XremovePresetValues(unsigned short presetID)
{
    return xschematics().XremovePresetValues(presetID);
}

bool XBrivantaDSPDevice::Xcheck3rdPartyControlConfigName(juce::String& text)
{
    return xschematics().Xcheck3rdPartyControlConfigName(text);
}

void XBrivantaDSPDevice::Xcheck3rdPartyControlConfigCount(unsigned int& count)
{
    xschematics().Xcheck3rdPartyControlConfigCount(count);
}

void XBrivantaDSPDevice::Xregenerate3rdPartyControlNameChecker()
{
    xschematics().Xregenerate3rdPartyControlNameChecker();
}

void XBrivantaDSPDevice::XfillDevice3rdPartyControlConfigList(juce::Array<XDSP3rdPartyConfigData*>& list)
{
    xschematics().XfillDevice3rdPartyControlConfigList(list, componentID, name);
}

void XBrivantaDSPDevice::XfillDevicePresetList(juce::Array<XModuleValue*>& list, unsigned short presetID)
{
    xschematics().XfillDevicePresetList(list, presetID, name);
}

bool XBrivantaDSPDevice::Xset3rdPartyControlConfig(int parameter, unsigned short moduleID, juce::String& text)
{
    return xschematics().Xset3rdPartyControlConfig(parameter, moduleID, text);
}

bool XBrivantaDSPDevice::Xremove3rdPartyControlConfig(int parameter, unsigned short moduleID)
{
    return xschematics().Xremove3rdPartyControlConfig(parameter, moduleID);
}
