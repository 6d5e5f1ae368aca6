// The site-master device model: its three documents, editors, compile and push.

#include "model/device/XBrivantaSMDevice.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "core/XWebText.h"
#include "model/component/XNamedComponent.h"
#include "model/container/XControlPanelWebContainer.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectScheduleContainer.h"
#include "model/container/XProjectThirdPartyControlContainer.h"
#include "model/container/XProjectWebServerContainer.h"
#include "model/device/XBaseDevice.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XPanelDevicePush.h"
#include "net/XBrivantaService.h"
#include "proxy/XBrivantaSMDeviceProxy.h"
#include "proxy/XDeviceProxy.h"

namespace
{
constexpr int C_errorLoadingPanelText = 75; // "Error Loading Panel Config to Device:"
constexpr int C_deviceText = 12;            // "Device \""
/** Follows text entry 12 and the name of a DSP that the pushed site cannot reach. */
const char* const C_unlistedText =
    "\" has no network address yet: the site cannot reach it until pushed again once the device is found.";

template <class Document>
Document* xfirst(const juce::Array<XBaseObject*>& children)
{
    for (XBaseObject* child : children)
        if (auto* document = dynamic_cast<Document*>(child))
            return document;
    return nullptr;
}

/** The address list of the site: "devices.conf" in the application folder, one DEVICE element per
    DSP of the project that is bound to a device with an address, giving that address and the port
    on which this computer speaks to the devices. The site master's server scripts reach the DSPs
    by it; it is written at each push, so that it holds the addresses the devices have then.
    unlisted receives the project names of the bound DSPs left out for want of an address (not
    found yet, or found without one). False (logged) when the file cannot be made. */
bool xwriteDeviceAddresses(XProjectContainer& project, juce::StringArray& unlisted)
{
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    const juce::File file = juce::File(XSystemSetting::C_Singleton.applicationFolder).getChildFile("devices.conf");
    auto stream = XWebText::XopenReplacedFile(file);
    if (stream == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaSMDevice::XpushProjectToPhysicalDevice: Cannot create the device address list!");
        return false;
    }
    const juce::String port(XBrivantaService::C_Singleton.deviceTCPPort);
    XWebText::Xwrite(stream.get(), "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<DORMEK>\n");
    for (XBaseObject* child : project.XgetChildren())
    {
        auto* dsp = dynamic_cast<XBaseDevice*>(child);
        juce::uint64 id = 0;
        if (dsp == nullptr || !dsp->XgetWebProjectDeviceID(id) || id == 0)
            continue;
        const juce::String address = dsp->mappedPhysicalDevice != nullptr && dsp->mappedPhysicalDevice->proxy != nullptr
                                         ? dsp->mappedPhysicalDevice->proxy->XgetDeviceIPAddressString()
                                         : juce::String();
        if (!juce::IPAddress(address).toString().equalsIgnoreCase(address) || juce::IPAddress(address).isNull())
        {
            const auto* named = dynamic_cast<XNamedComponent*>(child);
            unlisted.add(named != nullptr ? named->name : "0x" + XWebText::XdeviceIDText(id));
            continue;
        }
        XWebText::Xwrite(stream.get(), "    <DEVICE ID=\"0x" + XWebText::XdeviceIDText(id) + "\" IP=\"" + address
                                           + "\" PORT=\"" + port + "\"></DEVICE>\n");
    }
    XWebText::Xwrite(stream.get(), "</DORMEK>\n");
    return true;
}
} // namespace

XBrivantaSMDevice::XBrivantaSMDevice(XPhysicalDevice* device) : XBrivantaDevice(device)
{
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = 3;
    XSizableComponent::width = C_defaultWidth;
    XSizableComponent::height = C_defaultHeight;
}

XBrivantaSMDevice::~XBrivantaSMDevice()
{
    webFileList = nullptr;
    panelImageConfig = nullptr;
}

XProjectWebServerContainer* XBrivantaSMDevice::XfindWebServer(const juce::Array<XBaseObject*>& children)
{
    return xfirst<XProjectWebServerContainer>(children);
}

XProjectScheduleContainer* XBrivantaSMDevice::XfindScheduler(const juce::Array<XBaseObject*>& children)
{
    return xfirst<XProjectScheduleContainer>(children);
}

XProjectThirdPartyControlContainer* XBrivantaSMDevice::XfindThirdPartyList(const juce::Array<XBaseObject*>& children)
{
    return xfirst<XProjectThirdPartyControlContainer>(children);
}

// ------------------------------------------------------------------------------ documents and XML

bool XBrivantaSMDevice::XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third)
{
    return XPanelDevicePush::XwriteElement(*this, C_deviceTag, stream, first, second, third);
}

XBaseObject* XBrivantaSMDevice::XcreateSiteDocuments(XBaseObject& owner, XBaseContainer& into, const char* failureLine)
{
    // The web server, the 3rd-party control list and the scheduler, all or none.
    const DormekObjectID ids[3] = { XProjectWebServerContainer::C_objectID, C_thirdPartyListObjectID,
                                    C_scheduleListObjectID };
    std::unique_ptr<XBaseObject> documents[3];
    for (int i = 0; i < 3; ++i)
    {
        documents[i].reset(XBaseObject::XcreateObject(ids[i], &owner, nullptr));
        if (dynamic_cast<XBaseContainer*>(documents[i].get()) == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, failureLine);
            return nullptr;
        }
    }
    dynamic_cast<XBaseContainer*>(documents[0].get())->XcreateDefaultChild();
    XBaseObject* webServer = documents[0].get();
    for (auto& document : documents)
        into.XaddChild(document.release());
    return webServer;
}

XBaseObject* XBrivantaSMDevice::XcreateDefaultChild()
{
    return XcreateSiteDocuments(*this, *this, "XBrivantaSMDevice::XcreateDefaultChild: Error creating child web panel");
}

bool XBrivantaSMDevice::XvalidateDeviceForSave(DormekResultStatus& status, juce::String&)
{
    status = 0;
    return true;
}

bool XBrivantaSMDevice::XcreateObjectEditor(XBaseObject* parent, DormekEditingPanelType& panelType,
                                            juce::Array<XBaseObject*>& editors)
{
    if (auto* webServer = XfindWebServer(children))
        webServer->XcreateObjectEditor(parent, panelType, editors);
    // The lists give one editor each: the first they make.
    const auto addFirst = [&](XBaseContainer* list) {
        if (list == nullptr)
            return;
        juce::Array<XBaseObject*> made;
        DormekEditingPanelType kind = 0;
        list->XcreateObjectEditor(parent, kind, made);
        if (!made.isEmpty())
            editors.add(made.getFirst());
        for (int i = 1; i < made.size(); ++i)
            delete made.getUnchecked(i);
    };
    addFirst(XfindScheduler(children));
    addFirst(XfindThirdPartyList(children));
    panelType = 2;
    return true;
}

// ------------------------------------------------------------------------------ compile

void XBrivantaSMDevice::XcreateSiteLists(juce::int64 deviceID, XBrivantaWebFileListConfig::Ptr& files,
                                         XBrivantaPanelImageConfig::Ptr& images)
{
    files = new XBrivantaWebFileListConfig();
    files->deviceID = (uint64_t) deviceID;
    files->XclearArrays();
    images = new XBrivantaPanelImageConfig();
    images->deviceID = (uint64_t) deviceID;
    images->images.clear();
}

void XBrivantaSMDevice::XgenericGenerateImageList(const juce::Array<XBaseObject*>& pages,
                                                  XBrivantaPanelImageConfig* images, DormekResultStatus& status,
                                                  juce::String& message)
{
    for (XBaseObject* child : pages)
        if (auto* page = dynamic_cast<XControlPanelWebContainer*>(child))
            page->XgenerateImageList(images, status, message);
}

bool XBrivantaSMDevice::XcompileDevice(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs,
                                       XGenericKeyMap& genericKeys, XDSPTypeMap& dspTypes, bool& proceed,
                                       juce::String& deviceText, bool& online, DormekDSPNetlistModifiedType& modified,
                                       juce::String& detail, DormekResultStatus& status)
{
    if (mappedDeviceID == 0 || dynamic_cast<XBrivantaSMPhysicalDevice*>(mappedPhysicalDevice) == nullptr)
    {
        proceed = false;
        status = 1;
        return true;
    }
    proceed = true;
    deviceText = XPanelDevicePush::XboundDeviceName(mappedPhysicalDevice);
    XcreateSiteLists(mappedDeviceID, webFileList, panelImageConfig);
    modified = 0;

    XProjectContainer* project = XProjectContainer::XfindAbove(*this);
    XProjectWebServerContainer* webServer = XfindWebServer(children);
    XProjectScheduleContainer* scheduler = XfindScheduler(children);
    XProjectThirdPartyControlContainer* thirdParty = XfindThirdPartyList(children);
    if (project == nullptr || webServer == nullptr || scheduler == nullptr || thirdParty == nullptr)
        return false;

    juce::Array<XBaseObject*> pages = webServer->XgetChildren();
    XgenericGenerateImageList(pages, panelImageConfig.get(), status, detail);
    if (!XgenericCompileWebPanels(project, deviceIDs, controlIDs, genericKeys, dspTypes, pages, status, detail)
        || !XgenericCompileScheduler(scheduler->XgetChildren(), status, detail)
        || !XgenericCompile3rdPartyControl(thirdParty->XgetChildren(), deviceIDs, status, detail))
        return false;
    XPanelDevicePush::XmarkOnline(mappedPhysicalDevice, online);
    return true;
}

// ------------------------------------------------------------------------------ push

bool XBrivantaSMDevice::XpushProjectToPhysicalDevice(juce::Array<XPhysicalDevice*>& devices, bool, bool second,
                                                     juce::String& message)
{
    if (mappedDeviceID == 0 || mappedPhysicalDevice == nullptr)
    {
        XPanelDevicePush::XappendNotMapped(message, name);
        return false;
    }
    XProjectWebServerContainer* webServer = XfindWebServer(children);
    if (webServer == nullptr)
    {
        message += "Error getting web server config container";
        return false;
    }
    // Each push fills a list of its own: an upload still running on a proxy thread reads the list
    // it was given, and a second push of the same compile must neither change nor double it.
    if (webFileList != nullptr)
    {
        XBrivantaWebFileListConfig::Ptr fresh = new XBrivantaWebFileListConfig();
        fresh->deviceID = webFileList->deviceID;
        webFileList = fresh;
    }
    XProjectContainer* project = XProjectContainer::XfindAbove(*this);
    juce::StringArray unlisted;
    if (webFileList != nullptr && (project == nullptr || !xwriteDeviceAddresses(*project, unlisted)))
    {
        XPanelDevicePush::XappendFailure(message, C_errorLoadingPanelText, name);
        return false;
    }
    if (!XgenericPushProjectToPhysicalDevice(name, mappedPhysicalDevice, webServer->XgetChildren(), webFileList.get(),
                                             panelImageConfig.get(), devices, message))
        return false;
    XKaltorBaseDevice::XpushProjectToPhysicalDevice(devices, false, second, message);
    if (unlisted.isEmpty())
        return true;
    // The site still goes out (its pages, schedule and translations are worth having, and the next
    // push writes the list anew), but every data request for a DSP it does not list fails: the push
    // is not a success, and says which DSPs and what to do.
    XLogger::Xlog(XLOG_ERROR, "XBrivantaSMDevice::XpushProjectToPhysicalDevice: No address for DSP \""
                                  + unlisted.joinIntoString("\", \"") + "\" in the device address list of \"" + name + "\"");
    for (const auto& dsp : unlisted)
        message << XLiteral::XgetText(C_deviceText) << dsp << C_unlistedText << "\n";
    return false;
}

bool XBrivantaSMDevice::XgenericPushProjectToPhysicalDevice(const juce::String& deviceName, XPhysicalDevice* device,
                                                            const juce::Array<XBaseObject*>& pages,
                                                            XBrivantaWebFileListConfig* files,
                                                            XBrivantaPanelImageConfig* images,
                                                            juce::Array<XPhysicalDevice*>& devices,
                                                            juce::String& message)
{
    if (dynamic_cast<XBrivantaSMPhysicalDevice*>(device) == nullptr)
    {
        XPanelDevicePush::XappendNotMapped(message, deviceName);
        return false;
    }
    if (files == nullptr)
        return false;

    // Local paths come from the fixed names below and the page files the site compiler named; the
    // password list goes to the configuration folder, outside the device's web root.
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    const juce::String application = XSystemSetting::C_Singleton.applicationFolder;
    const juce::String web = application + "/" + "web" + "/";
    const juce::String scripts = web + "javascript" + "/";
    files->XaddFileNameToList(application + "/" + "project.conf", "../conf/project.conf");
    files->XaddFileNameToList(application + "/" + "devices.conf", "../conf/devices.conf");
    files->XaddFileNameToList(web + "webserver.conf", "../conf/webserver.conf");
    files->XaddFileNameToList(application + "/" + "translator.conf", "../conf/translator.conf");
    files->XaddFileNameToList(application + "/" + "scheduler.conf", "../conf/scheduler.conf");
    files->XaddFileNameToList(web + "index.html", "index.html");
    files->XaddFileNameToList(web + "password.conf", "../conf/password.conf");
    for (const auto& style : C_styleFileList)
        files->XaddResourceNameToList(style, "styles/" + style);
    for (const auto& script : C_javascriptFileList)
        files->XaddResourceNameToList(script, "javascript/" + script);
    for (const auto& cgi : C_cgiFileList)
        files->XaddResourceNameToList(cgi, "cgi/" + cgi);
    int n = 0;
    for (XBaseObject* child : pages)
    {
        auto* page = dynamic_cast<XControlPanelWebContainer*>(child);
        if (page == nullptr)
            continue;
        const juce::String pageFile = XWebText::XpageFileName(page->name) + ".html";
        const juce::String scriptFile = "XObjectList_" + juce::String(n++) + ".js";
        files->XaddFileNameToList(web + pageFile, pageFile);
        files->XaddFileNameToList(scripts + scriptFile, "javascript/" + scriptFile);
    }

    devices.add(device);
    auto* proxy = dynamic_cast<XBrivantaSMDeviceProxy*>(device->proxy);
    if (proxy != nullptr && XPanelDevicePush::XhandOver(*device, *proxy, [&] {
            return proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_UPLOAD_SITE_MASTER_DESIGN,
                                                juce::var(files), juce::var(images), deviceName);
        }))
        return true;
    XPanelDevicePush::XappendFailure(message, C_errorLoadingPanelText, deviceName);
    return false;
}
