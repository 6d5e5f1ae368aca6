#include "model/device/XKaltorControlDevice.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "model/container/XControlPanelFile.h"
#include "model/container/XKaltorControlPanelContainer.h"
#include "model/control/XBlankSeparatedList.h"
#include "model/control/XControlBaseComponent.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XPanelDevicePush.h"
#include "proxy/XKaltorControlDeviceProxy.h"
#include "proxy/XPanelDeviceProxy.h"
#include "object/XPropertyDataList.h"

#include <map>

const juce::String XKaltorControlDevice::C_deviceTag("KALTOR_CONTROL_DEVICE");
const juce::String XKaltorControlDevice::C_allowedXMLNode[1] = { "KALTOR_PANEL" };
const juce::String XKaltorControlDevice::C_passwordTag(" PASSWORD=\"");
const juce::String XKaltorControlDevice::C_loadPasswordTag(" LOAD_PASSWORD=\"");
const juce::String XKaltorControlDevice::C_accessPasswordTag(" ACCESS_PASSWORD=\"");
const juce::String XKaltorControlDevice::C_accessTimeoutTag(" ACCESS_TIMEOUT=\"");
const juce::String XKaltorControlDevice::C_displayScreenMenuTag(" SCREEN_MENU=\"");
const juce::String XKaltorControlDevice::C_installedDriversTag(" INSTALLED_DRIVERS=\"");
const juce::String XKaltorControlDevice::C_dspDevicesTag(" DSP_DEVICES=\"");
const juce::String XKaltorControlDevice::C_dspHashTag(" DSP_HASH_");
const juce::String XKaltorControlDevice::C_exportFileName("PanelDevice.xml");
const juce::String XKaltorControlDevice::C_deviceFileName("KaltorControlDevice.xml");

namespace
{
bool xisKaltorPage(XBaseObject* child)
{
    return dynamic_cast<XKaltorControlPanelContainer*>(child) != nullptr;
}

bool xisControlTarget(XPhysicalDevice* device)
{
    return dynamic_cast<XKaltorControlPhysicalDevice*>(device) != nullptr
           || dynamic_cast<XPokanaPhysicalDevice*>(device) != nullptr;
}
} // namespace

XKaltorControlDevice::XKaltorControlDevice(XPhysicalDevice* device) : XKaltorBaseDevice(device)
{
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = 1;
}

void XKaltorControlDevice::XobjectInitialize()
{
    password.clear();
    loadPassword.clear();
    accessPassword.clear();
    accessTimeout = -1;
    displayScreenMenu = true;
    XKaltorBaseDevice::XobjectInitialize();
}

void XKaltorControlDevice::XobjectClone(XBaseObject* target, bool deep)
{
    XKaltorBaseDevice::XobjectClone(target, deep);
    if (dynamic_cast<XKaltorBaseDevice*>(target) == nullptr)
        return;
    auto* other = dynamic_cast<XKaltorControlDevice*>(target);
    if (other == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorControlDevice::XobjectClone: Invalid object type!");
        return;
    }
    other->password = password;
    other->loadPassword = loadPassword;
    other->displayScreenMenu = displayScreenMenu;
    other->accessPassword = accessPassword;
    other->accessTimeout = accessTimeout;
}

bool XKaltorControlDevice::XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third)
{
    return XPanelDevicePush::XwriteElement(*this, C_deviceTag, stream, first, second, third);
}

bool XKaltorControlDevice::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XKaltorBaseDevice::XupdateXMLAttribute(stream, second, third))
        return false;
    if (!XPanelDevicePush::XwriteTextAttribute(stream, C_passwordTag, password)
        || !XPanelDevicePush::XwriteTextAttribute(stream, C_loadPasswordTag, loadPassword)
        || !XPanelDevicePush::XwriteTextAttribute(stream, C_accessPasswordTag, accessPassword))
        return false;
    if (accessTimeout != -1 && !xwrite(stream, C_accessTimeoutTag + juce::String(accessTimeout) + C_endQuote))
        return false;
    if (displayScreenMenu && !xwrite(stream, C_displayScreenMenuTag + "TRUE" + C_endQuote))
        return false;
    if (!XPanelDevicePush::XwriteIDListAttribute(stream, C_installedDriversTag, installedDrivers))
        return false;
    if (!dspDevices.isEmpty())
    {
        juce::StringArray ids;
        for (juce::int64 id : dspDevices)
            ids.add(juce::String((juce::uint64) id));
        if (!xwrite(stream, C_dspDevicesTag + ids.joinIntoString(" ") + C_endQuote))
            return false;
    }
    // Hashes are escaped like every attribute text (a hash of hex digits is written unchanged).
    for (int i = 0; i < dspHashes.size(); ++i)
        if (!xwrite(stream, C_dspHashTag + juce::String(i) + C_equalQuote
                                + XXMLUtility::XconvertTextForXML(dspHashes[i]) + C_endQuote))
            return false;
    return true;
}

bool XKaltorControlDevice::XloadXMLAttribute(juce::XmlElement* element)
{
    XKaltorBaseDevice::XloadXMLAttribute(element);
    password = element->getStringAttribute("PASSWORD");
    loadPassword = element->getStringAttribute("LOAD_PASSWORD");
    accessPassword = element->getStringAttribute("ACCESS_PASSWORD");
    accessTimeout = element->hasAttribute("ACCESS_TIMEOUT")
                        ? XXMLUtility::XatoiText(element->getStringAttribute("ACCESS_TIMEOUT"))
                        : -1;
    displayScreenMenu = element->getStringAttribute("SCREEN_MENU") == "TRUE";

    installedDrivers = XPanelDevicePush::XreadIDList(element->getStringAttribute("INSTALLED_DRIVERS"));

    dspDevices.clearQuick();
    dspHashes.clearQuick();
    const juce::String devices = element->getStringAttribute("DSP_DEVICES");
    if (devices.isNotEmpty())
    {
        const auto tokens = XBlankSeparatedList::Xsplit(devices);
        for (int i = 0; i < tokens.size(); ++i)
        {
            dspDevices.add(XUtility::XreadInt64(tokens[i]));
            dspHashes.add(element->getStringAttribute("DSP_HASH_" + juce::String(i)));
        }
    }
    return true;
}

bool XKaltorControlDevice::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XKaltorBaseDevice::XloadPropertyAttributes(list, first, second);
    const bool readOnly = !(first && second) || nonEditable;
    list.XaddPropertyData(69, readOnly, juce::var(password));
    list.XaddPropertyData(173, readOnly, juce::var(loadPassword));
    list.XaddPropertyData(174, readOnly, juce::var(accessPassword));
    list.XaddPropertyData(175, readOnly, juce::var(accessTimeout));
    list.XaddPropertyData(200, readOnly, juce::var(displayScreenMenu));
    return true;
}

bool XKaltorControlDevice::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    if (XCardConnectivityComponent::XupdatePropertyAttributes(id, value))
        return true;
    switch (id)
    {
        case 69: password = value.toString(); break;
        case 173: loadPassword = value.toString(); break;
        case 174: accessPassword = value.toString(); break;
        case 175: accessTimeout = (int) value; break;
        case 200: displayScreenMenu = (bool) value; break;
        default: return false;
    }
    XpropagateParentModifiedState(true);
    return true;
}

XBaseObject* XKaltorControlDevice::xcreateKaltorPage()
{
    return XPanelDevicePush::XaddNamedPage<XKaltorControlPanelContainer>(*this, XKaltorControlPanelContainer::C_objectID);
}

XBaseObject* XKaltorControlDevice::XcreateDefaultChild()
{
    return xcreateKaltorPage();
}

juce::Array<XKaltorControlPanelContainer*> XKaltorControlDevice::XgetPagesInDisplayOrder() const
{
    // Every child holds its place in the order (an LED page too), so that only a missing order
    // counts as a gap; only the Kaltor pages are returned.
    std::multimap<int, XKaltorControlPanelContainer*> byOrder;
    for (XBaseObject* child : children)
        byOrder.emplace(child->displayOrder, dynamic_cast<XKaltorControlPanelContainer*>(child));
    juce::Array<XKaltorControlPanelContainer*> pages;
    int expected = 0;
    bool gapLogged = false;
    for (const auto& [order, page] : byOrder)
    {
        if (order > expected && !gapLogged)
        {
            XLogger::Xlog(XLOG_ERROR, "XKaltorControlDevice->XgetPagesInDisplayOrder: No page of display order "
                                          + juce::String(expected));
            gapLogged = true;
        }
        if (page != nullptr)
            pages.add(page);
        expected = order + 1;
    }
    return pages;
}

bool XKaltorControlDevice::XloadKaltorControlDeviceXML(juce::File file)
{
    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorControlDevice::XloadKaltorControlDeviceXML: Panel Device file does not exists!");
        return false;
    }
    juce::String error;
    const auto root = XXMLUtility::XparseXMLFile(file, &error, XControlPanelFile::C_maxDocumentSize);
    if (root == nullptr)
        return false;
    for (auto* child : root->getChildIterator())
        if (child->getTagName().equalsIgnoreCase(C_deviceTag))
        {
            XControlPanelFile::XboundDesignItems(*child, "XKaltorControlDevice::XloadKaltorControlDeviceXML");
            return XloadXML(child);
        }
    return false;
}

bool XKaltorControlDevice::XexportUniversalControlDesign(juce::File file)
{
    return XPanelDevicePush::XsaveDeviceFile(file, "XKaltorControlDevice::XexportUniversalControlDesign",
                                             DORMEK_XML_CONTROL_DEVICE, [this](juce::FileOutputStream* stream) {
                                                 return XupdateContainerXML(stream, false, false, false);
                                             });
}

// ------------------------------------------------------------------------------ compile and push

bool XKaltorControlDevice::XcompileDevice(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs,
                                          XGenericKeyMap& genericKeys, XDSPTypeMap& dspTypes, bool& proceed,
                                          juce::String& deviceText, bool& online,
                                          DormekDSPNetlistModifiedType& modified, juce::String& detail,
                                          DormekResultStatus& status)
{
    const bool target = mappedDeviceID != 0 && xisControlTarget(mappedPhysicalDevice);
    if (target)
    {
        proceed = true;
        deviceText = XPanelDevicePush::XboundDeviceName(mappedPhysicalDevice);
    }
    else
    {
        proceed = false;
        status = 1;
    }
    modified = 0;
    if (!XPanelDevicePush::XcompilePages(children, deviceIDs, controlIDs, genericKeys, dspTypes, status, detail))
        return false;
    juce::Array<DormekObjectID> drivers;
    XPanelDevicePush::XforEachWidget(children, xisKaltorPage,
                                     [&drivers](XControlBaseComponent& widget) { widget.XdetermineLuaDriverProtocol(drivers); });
    installedDrivers = XPanelDevicePush::XdistinctIDs(drivers);
    online = false;
    if (target)
        XPanelDevicePush::XmarkOnline(mappedPhysicalDevice, online);
    return true;
}

void XKaltorControlDevice::XsaveDevicePreProcessing(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs,
                                                    XGenericKeyMap& genericKeys, XDSPTypeMap& dspTypes)
{
    DormekResultStatus status = 0;
    juce::String detail;
    XPanelDevicePush::XcompilePages(children, deviceIDs, controlIDs, genericKeys, dspTypes, status, detail);
}

bool XKaltorControlDevice::XvalidateDeviceForSave(DormekResultStatus& status, juce::String&)
{
    status = 0;
    return true;
}

bool XKaltorControlDevice::XpushProjectToPhysicalDevice(juce::Array<XPhysicalDevice*>& devices, bool, bool second,
                                                        juce::String& message)
{
    if (mappedDeviceID == 0 || mappedPhysicalDevice == nullptr)
    {
        XPanelDevicePush::XappendNotMapped(message, name);
        return false;
    }
    // The device file holds the panel's passwords: written owner-only, removed on every path.
    if (!XPanelDevicePush::XbuildPanelConfig(*this, C_deviceFileName, "XKaltorControlDevice::XsaveKaltorControlDeviceXML",
                                             DORMEK_XML_CONTROL_DEVICE, false, false, false, 74, panelConfig, message))
        return false;
    XPanelDevicePush::XaddGenericProtocols(*this, xisKaltorPage, *panelConfig);

    const bool pushed = XgenericPushProjectToPhysicalDevice(name, mappedPhysicalDevice, panelConfig.get(), devices,
                                                            XPanelDevicePush::XdriverListText(installedDrivers), message);
    panelConfig = nullptr;
    if (!pushed)
        return false;
    XKaltorBaseDevice::XpushProjectToPhysicalDevice(devices, false, second, message);
    return true;
}

bool XKaltorControlDevice::XgenericPushProjectToPhysicalDevice(const juce::String& deviceName, XPhysicalDevice* device,
                                                               XBrivantaPanelConfig* config,
                                                               juce::Array<XPhysicalDevice*>& devices,
                                                               const juce::String& driverList, juce::String& message)
{
    if (!xisControlTarget(device))
    {
        XPanelDevicePush::XappendNotMapped(message, deviceName);
        return false;
    }
    if (config == nullptr)
    {
        XPanelDevicePush::XappendFailure(message, 68, deviceName);
        return false;
    }
    devices.add(device);
    config->XgenerateHash();
    bool queued = false;
    if (dynamic_cast<XKaltorControlPhysicalDevice*>(device) != nullptr)
    {
        if (auto* proxy = dynamic_cast<XKaltorControlDeviceProxy*>(device->proxy))
            queued = XPanelDevicePush::XhandOver(*device, *proxy, [&] {
                return proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_UPLOAD_CONTROL_DESIGN,
                                                    juce::var(config), deviceName);
            });
    }
    else if (auto* proxy = dynamic_cast<XPokanaDeviceProxy*>(device->proxy))
        queued = XPanelDevicePush::XhandOver(*device, *proxy, [&] {
            return proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_UPLOAD_CONTROL_DESIGN,
                                                juce::var(config), driverList, deviceName);
        });
    if (queued)
        return true;
    XPanelDevicePush::XappendFailure(message, 75, deviceName);
    return false;
}

bool XKaltorControlDevice::XcreateObjectEditor(XBaseObject* owner, DormekEditingPanelType& panelType,
                                               juce::Array<XBaseObject*>& editors)
{
    panelType = 1;
    XPanelDevicePush::XcreateEditorsByDisplayOrder(children, C_pageEditorID, owner, xisKaltorPage, editors);
    return true;
}

XBaseObject* XKaltorControlDevice::XcreateObjectEditorForChild(XBaseObject* owner, XBaseObject* child)
{
    if (child != nullptr && children.contains(child) && xisKaltorPage(child))
        return XPanelDevicePush::XcreateEditor(C_pageEditorID, owner, child);
    XLogger::Xlog(XLOG_ERROR, "XKaltorControlDevice->XcreateObjectEditorForChild: Child not found!");
    return nullptr;
}
