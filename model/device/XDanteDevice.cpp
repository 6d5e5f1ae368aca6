#include "model/device/XDanteDevice.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"
#include "lua/XLuaDeviceDriverManager.h"
#include "model/container/XKaltorControlPanelContainer.h"
#include "model/device/XDevicePanelFile.h"
#include "model/device/XPhysicalDevice.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XGenericProtocolDefinition.h"
#include "object/XKaltorDeviceDefinition.h"
#include "object/XLuaDeviceDriverDefinition.h"
#include "object/XObjectDefinitionLibrary.h"
#include "net/XGenericDSPService.h"
#include "core/XUtility.h"

const juce::String XDanteDevice::C_deviceTag("DANTE_DEVICE");

namespace
{
/** The generic protocol definition of that ID; null for another kind or none. */
XGenericProtocolDefinition* xgenericProtocol(int id)
{
    return dynamic_cast<XGenericProtocolDefinition*>(XDefinitionLibraryManager::C_Singleton.XgetDefinition((unsigned int) id));
}

/** The Lua driver definition of that ID; null when none is installed. */
XLuaDeviceDriverDefinition* xluaDriver(int id)
{
    return id < 0 ? nullptr : XDefinitionLibraryManager::XgetLuaDeviceDriverDefinition((unsigned int) id);
}
} // namespace

XDanteDevice::XDanteDevice(XPhysicalDevice* device) : XKaltorBaseDevice(device)
{
    XSizableComponent::width = C_defaultWidth;
    XSizableComponent::height = C_defaultHeight;
}

void XDanteDevice::XobjectInitialize()
{
    XKaltorBaseDevice::XobjectInitialize();
    masterCardHasDantePoints = true;
    XSizableComponent::width = C_defaultWidth;
    XSizableComponent::height = C_defaultHeight;
}

bool XDanteDevice::XloadXML(juce::XmlElement* element)
{
    const bool loaded = XKaltorBaseDevice::XloadXML(element);
    if (loaded)
        if (auto* key = XgetGenericControlDeviceParameter())
            key->XloadDeviceParamXMLAttribute(element);
    return loaded;
}

bool XDanteDevice::XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third)
{
    if (!xwrite(stream, "\n<" + C_deviceTag) || !XKaltorBaseDevice::XupdateXML(stream, first, second, third))
        return false;
    if (genericControlParameter != nullptr && !genericControlParameter->XupdateDeviceParamXML(stream))
        return false;
    return xwrite(stream, "\n</" + C_deviceTag + ">");
}

bool XDanteDevice::XpushProjectToPhysicalDevice(juce::Array<XPhysicalDevice*>& devices, bool, bool second,
                                                juce::String& message)
{
    XKaltorBaseDevice::XpushProjectToPhysicalDevice(devices, false, second, message);
    const auto* device = xdeviceDefinition();
    if (!XisSupportControlMapping() || device == nullptr)
        return true;
    const int protocolID = device->ctlProtocolID;
    if (controlDeviceText.isEmpty() || protocolID == XCardBasedDeviceDefinition::C_noProtocol)
        return true;
    if (device->ctlDriverType == C_genericProtocolDriver)
    {
        auto* protocol = xgenericProtocol(protocolID);
        if (protocol == nullptr)
            return true;
        return XGenericDSPService::XregisterGenericProtocolProcessing(controlDeviceText, &protocol->description,
                                                                      XgetGenericControlDeviceParameter(), message);
    }
    if (device->ctlDriverType == C_luaDriver)
    {
        auto* driver = xluaDriver(protocolID);
        if (driver == nullptr)
            return true;
        juce::String address = controlDeviceText;
        return XLuaDeviceDriverManager::XgetInstance()->XregisterLuaDeviceDriverProcessing(
            address, driver, XgetGenericControlDeviceParameter(), message);
    }
    return true;
}

void XDanteDevice::XsetNumOfDanteInputOutput(int interfaceCount, int receiveCount, int transmitCount)
{
    if (interfaceCount < 0)
        interfaceCount = mappedPhysicalDevice != nullptr ? mappedPhysicalDevice->XgetDanteNumOfInterface() : 0;
    xsetDantePoints(interfaceCount, receiveCount, transmitCount, DORMEK_CARD_DANTE);
}

void XDanteDevice::xsetDantePoints(int interfaceCount, int receiveCount, int transmitCount, int position)
{
    // Counts come from the device: they are kept within what one card carries per side, as the
    // card refuses counts from a definition beyond it.
    const int limit = XDeviceIOCard::C_maxPointsPerSide;
    interfaceCount = juce::jlimit(0, limit, interfaceCount);
    receiveCount = juce::jlimit(0, limit - interfaceCount, receiveCount);
    transmitCount = juce::jlimit(0, limit, transmitCount);
    int inputs[XDeviceIOCard::C_cardTypeCount] = {};
    int inOuts[XDeviceIOCard::C_cardTypeCount] = {};
    int outputs[XDeviceIOCard::C_cardTypeCount] = {};
    inputs[DORMEK_CARD_NETWORK] = interfaceCount;
    inputs[position] = receiveCount;
    outputs[position] = transmitCount;
    XsetCustomMasterCardConfig(inputs, inOuts, outputs);
}

XBaseObject* XDanteDevice::XcreateDefaultChild()
{
    const auto* device = xdeviceDefinition();
    if (device == nullptr)
        return nullptr;
    if (device->child.isNotEmpty())
    {
        std::unique_ptr<juce::XmlElement> root;
        int size = 0;
        const juce::String resource = XUtility::XconvertFileNameToResourceName(device->child);
        if (const char* bytes = XObjectDefinitionLibrary::XgetEmbeddedResource(resource.toRawUTF8(), size))
            root = XXMLUtility::XparseXML(bytes, (size_t) size, resource);
        else
            root = XDevicePanelFile::XreadPanelFile(device->child);
        if (root == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, "XDanteDevice::XcreateDefaultChild: Cannot locate panel config. Aborted!");
            return nullptr;
        }
        bool failed = false;
        return XDevicePanelFile::XloadPages(*this, this, *root, "KALTOR_PANEL",
                                            "XDanteDevice::XcreateDefaultChild: Error loading panel. Aborted!", failed);
    }
    if (device->ctlDriverType == C_luaDriver && device->ctlProtocolID >= C_firstLuaDriverID
        && device->ctlProtocolID <= C_lastLuaDriverID)
        return xcreateLuaDriverPages((unsigned int) device->ctlProtocolID);
    return nullptr;
}

XBaseObject* XDanteDevice::xcreateLuaDriverPages(unsigned int driverID)
{
    // The driver file is taken from the driver cache by ID alone, and read by the safe reader.
    const juce::String path = XLuaDeviceDriverDefinition::XgetLuaDriverCachedFileFullName(driverID);
    const juce::File file(path);
    if (path.isEmpty() || !file.existsAsFile())
        return nullptr;
    auto root = XXMLUtility::XparseXMLFile(file);
    juce::String consoleApp, appVersion;
    DormekOemID oem {};
    if (root == nullptr
        || XXMLUtility::XretrieverDormekXMLType(root.get(), consoleApp, appVersion, oem) != XLuaDeviceDriverDefinition::C_driverXMLType
        || !root->getTagName().equalsIgnoreCase("DORMEK"))
        return nullptr;
    XBaseObject* last = nullptr;
    for (auto* library : root->getChildIterator())
    {
        if (library->getTagName() != "LIBRARY")
            continue;
        for (auto* driver : library->getChildIterator())
        {
            if (driver->getTagName() != "LUA_INTERFACE_DEF")
                continue;
            bool failed = false;
            XBaseObject* page = XDevicePanelFile::XloadPages(
                *this, this, *driver, "LUA_PANEL",
                "XDanteDevice::XcreateDefaultChild: Error loading Lua driver panel. Aborted!", failed);
            if (failed)
                return nullptr;
            if (page != nullptr)
                last = page;
        }
    }
    return last;
}

bool XDanteDevice::XisOnline()
{
    return !XisSupportConfigMapping() || XKaltorBaseDevice::XisOnline();
}

XDeviceGenericParameterID* XDanteDevice::XgetGenericControlDeviceParameter()
{
    if (genericControlParameter != nullptr)
        return genericControlParameter.get();
    const auto* device = xdeviceDefinition();
    if (device == nullptr || device->ctlProtocolID == XCardBasedDeviceDefinition::C_noProtocol)
        return nullptr;
    if (device->ctlDriverType == C_luaDriver)
    {
        auto* driver = xluaDriver(device->ctlProtocolID);
        if (driver == nullptr || driver->deviceParamList.isEmpty())
            return nullptr;
        genericControlParameter = std::make_unique<XDeviceGenericParameterID>();
        driver->XinitializeDeviceParameterIDData(genericControlParameter.get());
        return genericControlParameter.get();
    }
    if (device->ctlDriverType == C_genericProtocolDriver)
    {
        auto* protocol = xgenericProtocol(device->ctlProtocolID);
        if (protocol == nullptr || protocol->description.deviceParamList.isEmpty())
            return nullptr;
        genericControlParameter = std::make_unique<XDeviceGenericParameterID>();
        protocol->description.XinitializeDeviceParameterIDData(genericControlParameter.get());
        return genericControlParameter.get();
    }
    return nullptr;
}

juce::OwnedArray<XGenericParameterIDDescription>* XDanteDevice::XgetGenericControlDeviceParamDescription()
{
    const auto* device = xdeviceDefinition();
    if (device == nullptr || device->ctlProtocolID == XCardBasedDeviceDefinition::C_noProtocol)
        return nullptr;
    if (device->ctlDriverType == C_luaDriver)
    {
        auto* driver = xluaDriver(device->ctlProtocolID);
        return driver != nullptr ? &driver->deviceParamList : nullptr;
    }
    if (device->ctlDriverType == C_genericProtocolDriver)
    {
        auto* protocol = xgenericProtocol(device->ctlProtocolID);
        return protocol != nullptr ? &protocol->description.deviceParamList : nullptr;
    }
    return nullptr;
}

bool XDanteDevice::XcreateObjectControlPanel(XBaseObject* listener, juce::Array<XBaseObject*>& displays,
                                             juce::StringArray& names)
{
    for (int order = 0;; ++order)
    {
        XBaseObject* found = nullptr;
        for (XBaseObject* child : XgetChildren())
            if (child != nullptr && child->displayOrder == order)
            {
                found = child;
                break;
            }
        if (found == nullptr)
            return true;
        auto* page = dynamic_cast<XKaltorControlPanelContainer*>(found);
        if (page == nullptr)
            continue;
        XBaseObject* display = page->XcreateControlDisplay(listener);
        if (display == nullptr)
            continue;
        names.add(page->name);
        displays.add(display);
    }
}

void XDanteDevice::XdeviceDanteNumberIOChangedHandler(int receiveCount, int transmitCount)
{
    XsetNumOfDanteInputOutput(-1, receiveCount, transmitCount);
    sendChangeMessage();
}
