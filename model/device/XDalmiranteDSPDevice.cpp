// A Dalmirante DSP device as an object: construction with its two child elements, the web option of
// a new device, copies, the default schematic and web server of a newly placed device, the look-up
// of the web server and of the fixed system modules, and preset activation.

#include "model/device/XDalmiranteDSPDevice.h"
#include "core/XLogger.h"
#include "model/container/XControlPanelWebContainer.h"
#include "model/container/XProjectWebServerContainer.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/dsp/XDSPCompilableComponent.h"
#include "object/XKaltorDeviceDefinition.h"
#include "proxy/XDalmiranteDSPDeviceProxy.h"

const juce::String XDalmiranteDSPDevice::C_allowedXMLNode[2] = { "DALMIRANTE_SCHEMATIC", "DALMIRANTE_WEB_SERVER" };

XDalmiranteDSPDevice::XDalmiranteDSPDevice(XPhysicalDevice* discovered) : XKaltorDSPDevice(discovered)
{
    compiledWebFileList = nullptr;
    compiledPanelImages = nullptr;
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = 2;
}

XDalmiranteDSPDevice::~XDalmiranteDSPDevice()
{
    compiledPanelImages = nullptr;
    compiledWebFileList = nullptr;
}

void XDalmiranteDSPDevice::XobjectInitialize()
{
    XKaltorDSPDevice::XobjectInitialize();
    webOption = true;
    XpropagateParentModifiedState(true);
}

void XDalmiranteDSPDevice::XobjectClone(XBaseObject* target, bool flag)
{
    XKaltorDSPDevice::XobjectClone(target, flag);
    if (dynamic_cast<XDalmiranteDSPDevice*>(target) == nullptr)
        XLogger::Xlog(XLOG_ERROR, "XDalmiranteDSPDevice::XobjectClone: Invalid object type!");
}

bool XDalmiranteDSPDevice::XloadXMLAttribute(juce::XmlElement* element)
{
    XKaltorDSPDevice::XloadXMLAttribute(element);
    return true;
}

bool XDalmiranteDSPDevice::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    return XKaltorDSPDevice::XupdateXMLAttribute(stream, second, third);
}

bool XDalmiranteDSPDevice::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XKaltorDSPDevice::XloadPropertyAttributes(list, first, second);
    return true;
}

bool XDalmiranteDSPDevice::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    return XKaltorDSPDevice::XupdatePropertyAttributes(id, value);
}

XBaseObject* XDalmiranteDSPDevice::XcreateDefaultChild()
{
    std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(C_schematicObjectID, this, nullptr));
    auto* schematic = dynamic_cast<XDalmiranteSchematicContainer*>(made.get());
    const auto* model = xdeviceDefinition();
    if (schematic == nullptr || model == nullptr || model->child.isEmpty()
        || !schematic->XloadContainerXMLFromResource(model->child.toRawUTF8()))
    {
        XLogger::Xlog(XLOG_ERROR, "XDalmiranteDSPDevice::XcreateDefaultChild: Error creating child schematic");
        return nullptr;
    }
    schematic->pureAW = model->fixedArchitecture;
    XaddChild(made.release());
    xupdateSchematicPhysicalIO();
    xplaceDefaultNetworkCard(*schematic);

    // The web server makes its own first page.
    std::unique_ptr<XBaseObject> server(XBaseObject::XcreateObject(C_webServerObjectID, this, nullptr));
    if (auto* webServer = dynamic_cast<XDalmiranteWebServerContainer*>(server.get()))
    {
        webServer->XcreateDefaultChild();
        XaddChild(server.release());
    }
    return schematic;
}

XDalmiranteWebServerContainer* XDalmiranteDSPDevice::XgetWebServerContainer() const
{
    for (XBaseObject* child : children)
        if (auto* server = dynamic_cast<XDalmiranteWebServerContainer*>(child))
            return server;
    return nullptr;
}

void XDalmiranteDSPDevice::XgetSystemModules(XDSPCompilableComponent*& hardware, XDSPCompilableComponent*& system,
                                             XDSPCompilableComponent*& cpu) const
{
    hardware = nullptr;
    system = nullptr;
    cpu = nullptr;
    for (XBaseObject* child : children)
        if (auto* schematic = dynamic_cast<XSchematicContainer*>(child))
        {
            hardware = dynamic_cast<XDSPCompilableComponent*>(schematic->hardwareModule.get());
            system = dynamic_cast<XDSPCompilableComponent*>(schematic->systemModule.get());
            cpu = dynamic_cast<XDSPCompilableComponent*>(schematic->cpuModule.get());
            return;
        }
}

bool XDalmiranteDSPDevice::XactivateDevicePreset(bool online, unsigned short presetID, juce::String presetName)
{
    if (!online)
        return xschematics().XactivateOfflinePreset(presetID);
    auto* processor = dynamic_cast<XDalmiranteDSPPhysicalDevice*>(mappedPhysicalDevice);
    if (processor == nullptr)
        return true;
    auto* proxy = dynamic_cast<XDalmiranteDSPDeviceProxy*>(processor->proxy);
    if (proxy == nullptr)
        return false;
    return proxy->XprocessRemoteCommand((XProxyProcessingMode) 0, (XProxyCommandType) C_proxyActivatePresetCommand,
                                        juce::var((int) presetID), juce::var(presetName));
}
