#include "model/device/XBrivantaPanelDevices.h"
#include "core/XLogger.h"
#include "model/container/XControlPanelDadazContainer.h"
#include "model/container/XControlPanelMiniContainer.h"
#include "model/container/XControlPanelPCContainer.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XPanelDevicePush.h"
#include "proxy/XBrivantaPanelDeviceProxy.h"


const juce::String XBrivantaDadazDevice::C_deviceTag("BRVPANEL_DADAZ_DEVICE");
const juce::String XBrivantaDadazDevice::C_allowedXMLNode[1] = { "DADAZ_PANEL" };
const juce::String XBrivantaDadazDevice::C_deviceFileName("PanelDevice.xml");
const juce::String XBrivantaMiniDevice::C_deviceTag("BRVPANEL_MINI_DEVICE");
const juce::String XBrivantaMiniDevice::C_allowedXMLNode[1] = { "MINI_PANEL" };
const juce::String XBrivantaMiniDevice::C_deviceFileName("PanelSchematic.xml");
const juce::String XBrivantaPCDevice::C_deviceTag("BRVPANEL_PC_DEVICE");
const juce::String XBrivantaPCDevice::C_allowedXMLNode[1] = { "PC_PANEL" };
const juce::String XBrivantaPCDevice::C_deviceFileName("PCPanelDevice.xml");

namespace
{
template <class Page>
bool xis(XBaseObject* child)
{
    return dynamic_cast<Page*>(child) != nullptr;
}

/** Compile step 1 of the panel devices: whether the model is bound to a device of its kind; if so
    proceed and the device name, else proceed false and status 1. */
template <class Physical>
bool xbindingForCompile(XBaseDevice& model, bool& proceed, juce::String& deviceText, DormekResultStatus& status)
{
    if (model.mappedDeviceID == 0 || dynamic_cast<Physical*>(model.mappedPhysicalDevice) == nullptr)
    {
        proceed = false;
        status = 1;
        return false;
    }
    proceed = true;
    deviceText = XPanelDevicePush::XboundDeviceName(model.mappedPhysicalDevice);
    return true;
}

/** The hand-over of a panel file and its picture set (command 17) to a device of kind Physical
    whose proxy is of kind Proxy. */
template <class Physical, class Proxy>
bool xhandOverPanelFile(const juce::String& deviceName, XPhysicalDevice* device, XBrivantaPanelConfig* config,
                        XBrivantaPanelImageConfig* images, juce::Array<XPhysicalDevice*>& devices,
                        juce::String& message)
{
    if (dynamic_cast<Physical*>(device) == nullptr)
    {
        XPanelDevicePush::XappendNotMapped(message, deviceName);
        return false;
    }
    if (config == nullptr || images == nullptr)
    {
        XPanelDevicePush::XappendFailure(message, 68, deviceName);
        return false;
    }
    devices.add(device);
    config->XgenerateHash();
    auto* proxy = dynamic_cast<Proxy*>(device->proxy);
    if (proxy != nullptr && XPanelDevicePush::XhandOver(*device, *proxy, [&] {
            return proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_UPLOAD_PANEL_CONFIG,
                                                juce::var(config), juce::var(images), deviceName);
        }))
        return true;
    XPanelDevicePush::XappendFailure(message, 75, deviceName);
    return false;
}

/** The page editors of the touch and PC panels: panel type 1, one per display order. */
bool xpageEditors(const juce::Array<XBaseObject*>& children, DormekObjectID editorID, XBaseObject* owner,
                  const std::function<bool(XBaseObject*)>& isPage, DormekEditingPanelType& panelType,
                  juce::Array<XBaseObject*>& editors)
{
    panelType = 1;
    XPanelDevicePush::XcreateEditorsByDisplayOrder(children, editorID, owner, isPage, editors);
    return true;
}

XBaseObject* xchildEditor(const juce::Array<XBaseObject*>& children, DormekObjectID editorID, XBaseObject* owner,
                          XBaseObject* child, bool isPage, const char* failure)
{
    if (child != nullptr && children.contains(child) && isPage)
        return XPanelDevicePush::XcreateEditor(editorID, owner, child);
    XLogger::Xlog(XLOG_ERROR, failure);
    return nullptr;
}
} // namespace

// ------------------------------------------------------------------------------ touch panel

XBrivantaDadazDevice::XBrivantaDadazDevice(XPhysicalDevice* device) : XBrivantaDevice(device)
{
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = 1;
}

bool XBrivantaDadazDevice::XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third)
{
    return XPanelDevicePush::XwriteElement(*this, C_deviceTag, stream, first, second, third);
}

XBaseObject* XBrivantaDadazDevice::XcreateDefaultChild()
{
    return XPanelDevicePush::XaddNamedPage<XControlPanelDadazContainer>(*this, XControlPanelDadazContainer::C_objectID);
}

bool XBrivantaDadazDevice::XcompileDevice(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs,
                                          XGenericKeyMap& genericKeys, XDSPTypeMap& dspTypes, bool& proceed,
                                          juce::String& deviceText, bool& online,
                                          DormekDSPNetlistModifiedType& modified, juce::String& detail,
                                          DormekResultStatus& status)
{
    if (!xbindingForCompile<XBrivantaDadazPhysicalDevice>(*this, proceed, deviceText, status))
        return true;
    panelImageConfig = new XBrivantaPanelImageConfig();
    panelImageConfig->deviceID = (uint64_t) mappedDeviceID;
    modified = 0;
    if (!XPanelDevicePush::XcompilePages(children, deviceIDs, controlIDs, genericKeys, dspTypes, status, detail,
                                         xis<XControlPanelDadazContainer>))
        return false;
    for (XBaseObject* child : children)
        if (auto* page = dynamic_cast<XControlPanelDadazContainer*>(child))
            page->XgenerateImageList(panelImageConfig.get(), status, detail);
    XPanelDevicePush::XmarkOnline(mappedPhysicalDevice, online);
    return true;
}

void XBrivantaDadazDevice::XsaveDevicePreProcessing(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs,
                                                    XGenericKeyMap& genericKeys, XDSPTypeMap& dspTypes)
{
    DormekResultStatus status = 0;
    juce::String detail;
    XPanelDevicePush::XcompilePages(children, deviceIDs, controlIDs, genericKeys, dspTypes, status, detail);
}

bool XBrivantaDadazDevice::XvalidateDeviceForSave(DormekResultStatus& status, juce::String&)
{
    status = 0;
    return true;
}

bool XBrivantaDadazDevice::XpushProjectToPhysicalDevice(juce::Array<XPhysicalDevice*>& devices, bool, bool second,
                                                        juce::String& message)
{
    bool pushed = false;
    if (mappedDeviceID == 0 || mappedPhysicalDevice == nullptr)
        XPanelDevicePush::XappendNotMapped(message, name);
    else if (XPanelDevicePush::XbuildPanelConfig(*this, C_deviceFileName, "XBrivantaDadazDevice::XsaveDadazDeviceXML",
                                                 DORMEK_XML_CONTROL_DEVICE, false, true, true, 74, panelConfig, message))
        pushed = XgenericPushProjectToPhysicalDevice(name, mappedPhysicalDevice, panelConfig.get(),
                                                     panelImageConfig.get(), devices, message);
    panelConfig = nullptr;
    panelImageConfig = nullptr;
    if (!pushed)
        return false;
    XKaltorBaseDevice::XpushProjectToPhysicalDevice(devices, false, second, message);
    return true;
}

bool XBrivantaDadazDevice::XgenericPushProjectToPhysicalDevice(const juce::String& deviceName, XPhysicalDevice* device,
                                                               XBrivantaPanelConfig* config,
                                                               XBrivantaPanelImageConfig* images,
                                                               juce::Array<XPhysicalDevice*>& devices,
                                                               juce::String& message)
{
    return xhandOverPanelFile<XBrivantaDadazPhysicalDevice, XBrivantaDadazDeviceProxy>(deviceName, device, config,
                                                                                      images, devices, message);
}

bool XBrivantaDadazDevice::XcreateObjectEditor(XBaseObject* owner, DormekEditingPanelType& panelType,
                                               juce::Array<XBaseObject*>& editors)
{
    return xpageEditors(children, C_pageEditorID, owner, xis<XControlPanelDadazContainer>, panelType, editors);
}

XBaseObject* XBrivantaDadazDevice::XcreateObjectEditorForChild(XBaseObject* owner, XBaseObject* child)
{
    return xchildEditor(children, C_pageEditorID, owner, child, xis<XControlPanelDadazContainer>(child),
                        "XBrivantaDadazDevice->XcreateObjectEditorForChild: Child not found!");
}

// ------------------------------------------------------------------------------ mini panel

XBrivantaMiniDevice::XBrivantaMiniDevice(XPhysicalDevice* device) : XBrivantaDevice(device)
{
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = 1;
    XSizableComponent::width = C_defaultWidth;
    XSizableComponent::height = C_defaultHeight;
}

bool XBrivantaMiniDevice::XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third)
{
    return XPanelDevicePush::XwriteElement(*this, C_deviceTag, stream, first, second, third);
}

XBaseObject* XBrivantaMiniDevice::XcreateDefaultChild()
{
    XBaseObject* page = XPanelDevicePush::XcreateDefaultPageFromResource(*this, XControlPanelMiniContainer::C_objectID,
                                                                         xdeviceDefinition());
    if (page == nullptr)
        XLogger::Xlog(XLOG_ERROR, "XBrivantaMiniDevice::XcreateDefaultChild: Error creating child mini panel");
    return page;
}

bool XBrivantaMiniDevice::XcompileDevice(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs,
                                         XGenericKeyMap& genericKeys, XDSPTypeMap& dspTypes, bool& proceed,
                                         juce::String& deviceText, bool& online,
                                         DormekDSPNetlistModifiedType& modified, juce::String& detail,
                                         DormekResultStatus& status)
{
    if (!xbindingForCompile<XBrivantaMiniPhysicalDevice>(*this, proceed, deviceText, status))
        return true;
    miniPanelConfig = new XBrivantaMiniPanelConfig();
    miniPanelConfig->deviceID = (uint64_t) mappedDeviceID;
    schematicImage = new XDSPDormekSchematic();
    schematicImage->XsetDeviceID((uint64_t) mappedDeviceID, {}, XDSPDormekSchematic::C_defaultProjectPermID);
    modified = 0;
    if (!XgenericCompileMiniDevice(deviceIDs, controlIDs, genericKeys, dspTypes, children, name, mappedPhysicalDevice,
                                   miniPanelConfig.get(), status, detail))
    {
        miniPanelConfig = nullptr;
        schematicImage = nullptr;
        return false;
    }
    XPanelDevicePush::XmarkOnline(mappedPhysicalDevice, online);
    return true;
}

bool XBrivantaMiniDevice::XgenericCompileMiniDevice(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs,
                                                    XGenericKeyMap& genericKeys, XDSPTypeMap& dspTypes,
                                                    const juce::Array<XBaseObject*>& children,
                                                    const juce::String& deviceName, XPhysicalDevice* device,
                                                    XBrivantaMiniPanelConfig* config, DormekResultStatus& status,
                                                    juce::String& message)
{
    if (dynamic_cast<XBrivantaMiniPhysicalDevice*>(device) == nullptr)
    {
        XPanelDevicePush::XappendNotMapped(message, deviceName);
        return false;
    }
    for (XBaseObject* child : children)
        if (auto* page = dynamic_cast<XControlPanelMiniContainer*>(child))
            if (!page->XcompileMiniPanel(deviceIDs, controlIDs, genericKeys, dspTypes, config, status, message))
                return false;
    return true;
}

bool XBrivantaMiniDevice::XvalidateDeviceForSave(DormekResultStatus& status, juce::String&)
{
    status = 0;
    return true;
}

bool XBrivantaMiniDevice::XpushProjectToPhysicalDevice(juce::Array<XPhysicalDevice*>& devices, bool, bool second,
                                                       juce::String& message)
{
    // The images of the last compile go with this push, whatever its outcome.
    const XBrivantaMiniPanelConfig::Ptr config = miniPanelConfig;
    const XDSPDormekSchematic::Ptr schematic = schematicImage;
    miniPanelConfig = nullptr;
    schematicImage = nullptr;
    if (mappedDeviceID == 0 || mappedPhysicalDevice == nullptr)
    {
        XPanelDevicePush::XappendNotMapped(message, name);
        return false;
    }
    if (config == nullptr || schematic == nullptr)
    {
        XPanelDevicePush::XappendFailure(message, 68, name);
        return false;
    }
    juce::MemoryBlock bytes;
    const int built = XPanelDevicePush::XbuildDeviceBytes(
        XPanelDevicePush::XdeviceFile(mappedDeviceID, C_deviceFileName), "XBrivantaMiniDevice::XsaveMiniPanelDeviceXML",
        DORMEK_XML_MINI_PANEL, [this](juce::FileOutputStream* stream) { return XupdateXML(stream, false, false, false); },
        bytes);
    if (built != 1)
        XpropagateChildModifiedState(false);
    if (built != 0)
    {
        XPanelDevicePush::XappendFailure(message, built == 1 ? 70 : 68, name);
        return false;
    }
    schematic->XloadFromMemoryBuffer(bytes.getData(), bytes.getSize());
    schematic->XgenerateHash();
    if (!XgenericPushProjectToPhysicalDevice(name, mappedPhysicalDevice, config.get(), schematic.get(), devices, message))
        return false;
    XKaltorBaseDevice::XpushProjectToPhysicalDevice(devices, false, second, message);
    return true;
}

bool XBrivantaMiniDevice::XgenericPushProjectToPhysicalDevice(const juce::String& deviceName, XPhysicalDevice* device,
                                                              XBrivantaMiniPanelConfig* config,
                                                              XDSPDormekSchematic* schematic,
                                                              juce::Array<XPhysicalDevice*>& devices,
                                                              juce::String& message)
{
    if (dynamic_cast<XBrivantaMiniPhysicalDevice*>(device) == nullptr)
    {
        XPanelDevicePush::XappendNotMapped(message, deviceName);
        return false;
    }
    if (config == nullptr || schematic == nullptr)
    {
        XPanelDevicePush::XappendFailure(message, 68, deviceName);
        return false;
    }
    devices.add(device);
    config->XgenerateHash();
    auto* proxy = dynamic_cast<XBrivantaMiniDeviceProxy*>(device->proxy);
    if (proxy != nullptr && XPanelDevicePush::XhandOver(*device, *proxy, [&] {
            return proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_UPLOAD_MINI_PANEL_CONFIG,
                                                juce::var(config), juce::var(schematic), deviceName, true);
        }))
        return true;
    XPanelDevicePush::XappendFailure(message, 67, deviceName);
    return false;
}

bool XBrivantaMiniDevice::XcreateObjectEditor(XBaseObject* owner, DormekEditingPanelType& panelType,
                                              juce::Array<XBaseObject*>& editors)
{
    panelType = 0;
    XBaseObject* page = children.isEmpty() ? nullptr : children.getFirst();
    if (!xis<XControlPanelMiniContainer>(page))
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaMiniDevice::XcreateObjectEditor: Not able to obtain mini panel for device");
        return false;
    }
    if (XBaseObject* editor = XPanelDevicePush::XcreateEditor(C_pageEditorID, owner, page))
        editors.add(editor);
    return true;
}

XBaseObject* XBrivantaMiniDevice::XcreateObjectEditorForChild(XBaseObject* owner, XBaseObject* child)
{
    return xchildEditor(children, C_pageEditorID, owner, child, xis<XControlPanelMiniContainer>(child),
                        "XBrivantaMiniDevice->XcreateObjectEditorForChild: Child not found!");
}

// ------------------------------------------------------------------------------ PC panel

XBrivantaPCDevice::XBrivantaPCDevice(XPhysicalDevice* device) : XBrivantaDevice(device)
{
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = 1;
    XSizableComponent::width = C_defaultWidth;
    XSizableComponent::height = C_defaultHeight;
}

bool XBrivantaPCDevice::XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third)
{
    return XPanelDevicePush::XwriteElement(*this, C_deviceTag, stream, first, second, third);
}

XBaseObject* XBrivantaPCDevice::XcreateDefaultChild()
{
    XBaseObject* page = XBaseObject::XcreateObject(XControlPanelPCContainer::C_objectID, this, nullptr);
    if (page == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaPCDevice::XcreateDefaultChild: Error creating child PC panel");
        return nullptr;
    }
    if (auto* named = dynamic_cast<XControlPanelContainer*>(page))
        named->XsetName(C_deviceDefaultScreenName);
    XaddChild(page);
    return page;
}

bool XBrivantaPCDevice::XcompileDevice(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs,
                                       XGenericKeyMap& genericKeys, XDSPTypeMap& dspTypes, bool& proceed,
                                       juce::String& deviceText, bool& online, DormekDSPNetlistModifiedType& modified,
                                       juce::String& detail, DormekResultStatus& status)
{
    if (!xbindingForCompile<XBrivantaPCPhysicalDevice>(*this, proceed, deviceText, status))
        return true;
    panelImageConfig = new XBrivantaPanelImageConfig();
    panelImageConfig->deviceID = (uint64_t) mappedDeviceID;
    modified = 0;
    if (!XPanelDevicePush::XcompilePages(children, deviceIDs, controlIDs, genericKeys, dspTypes, status, detail))
        return false;
    XPanelDevicePush::XmarkOnline(mappedPhysicalDevice, online);
    return true;
}

void XBrivantaPCDevice::XsaveDevicePreProcessing(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs,
                                                 XGenericKeyMap& genericKeys, XDSPTypeMap& dspTypes)
{
    DormekResultStatus status = 0;
    juce::String detail;
    XPanelDevicePush::XcompilePages(children, deviceIDs, controlIDs, genericKeys, dspTypes, status, detail);
}

bool XBrivantaPCDevice::XvalidateDeviceForSave(DormekResultStatus& status, juce::String&)
{
    status = 0;
    return true;
}

bool XBrivantaPCDevice::XpushProjectToPhysicalDevice(juce::Array<XPhysicalDevice*>& devices, bool, bool second,
                                                     juce::String& message)
{
    if (mappedDeviceID == 0 || mappedPhysicalDevice == nullptr)
    {
        XPanelDevicePush::XappendNotMapped(message, name);
        return false;
    }
    if (!XPanelDevicePush::XbuildPanelConfig(*this, C_deviceFileName, "XBrivantaPCDevice::XsavePCDeviceXML",
                                             DORMEK_XML_CONTROL_DEVICE, false, false, true, 74, panelConfig, message))
        return false;
    const bool pushed = XgenericPushProjectToPhysicalDevice(name, mappedPhysicalDevice, panelConfig.get(),
                                                            panelImageConfig.get(), devices, message);
    panelConfig = nullptr;
    if (!pushed)
        return false;
    XKaltorBaseDevice::XpushProjectToPhysicalDevice(devices, false, second, message);
    return true;
}

void XBrivantaPCDevice::XgenericGenerateImageList(const juce::Array<XBaseObject*>& children,
                                                  XBrivantaPanelImageConfig* images, DormekResultStatus& status,
                                                  juce::String& message)
{
    for (XBaseObject* child : children)
        if (auto* page = dynamic_cast<XControlPanelContainer*>(child))
            page->XgenerateImageList(images, status, message);
}

bool XBrivantaPCDevice::XgenericPushProjectToPhysicalDevice(const juce::String& deviceName, XPhysicalDevice* device,
                                                            XBrivantaPanelConfig* config,
                                                            XBrivantaPanelImageConfig* images,
                                                            juce::Array<XPhysicalDevice*>& devices,
                                                            juce::String& message)
{
    return xhandOverPanelFile<XBrivantaPCPhysicalDevice, XBrivantaPCDeviceProxy>(deviceName, device, config, images,
                                                                                devices, message);
}

bool XBrivantaPCDevice::XcreateObjectEditor(XBaseObject* owner, DormekEditingPanelType& panelType,
                                            juce::Array<XBaseObject*>& editors)
{
    return xpageEditors(children, C_pageEditorID, owner, xis<XControlPanelPCContainer>, panelType, editors);
}

XBaseObject* XBrivantaPCDevice::XcreateObjectEditorForChild(XBaseObject* owner, XBaseObject* child)
{
    return xchildEditor(children, C_pageEditorID, owner, child, xis<XControlPanelPCContainer>(child),
                        "XBrivantaPCDevice->XcreateObjectEditorForChild: Child not found!");
}
