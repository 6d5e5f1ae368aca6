// The site-master device model: its three documents, editors, compile and push.

#include "model/device/XBrivantaSMDevice.h"
#include "core/XXMLUtility.h"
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

#include <set>
#include <vector>

namespace
{
constexpr int C_errorLoadingPanelText = 75; // "Error Loading Panel Config to Device:"
constexpr int C_deviceText = 12;            // "Device \""

/** A DSP of the project, bound to a device, that the site's address list leaves out. */
struct XUnlistedDSP
{
    /** The ID of the device it is bound to, as the site names it. */
    juce::uint64 id = 0;
    /** The DSP's project name (its ID when it has none). */
    juce::String name;
    /** Whether its device is found on the network: then it has no usable address. */
    bool found = false;
    /** The address text its device gives (empty: none). */
    juce::String address;
    /** Whether a page of the site reads or writes one of its parameters. */
    bool onPage = true;
};

template <class Document>
Document* xfirst(const juce::Array<XBaseObject*>& children)
{
    for (XBaseObject* child : children)
        if (auto* document = dynamic_cast<Document*>(child))
            return document;
    return nullptr;
}

/** Whether the text is written as the IP address it reads ("localhost", "10.0.0" or " 10.0.0.1"
    are none). */
bool xreadsAsAddress(const juce::String& text)
{
    return text.isNotEmpty() && juce::IPAddress(text).toString().equalsIgnoreCase(text);
}

/** Whether the text is an IP address the site master can reach a device at: it reads as one, and
    not as the null address. */
bool xisIPAddress(const juce::String& text)
{
    return xreadsAsAddress(text) && !juce::IPAddress(text).isNull();
}

/** The address list of the site: "devices.conf" in the application folder, one DEVICE element per
    DSP of the project that is bound to a device with an IP address, giving that address and the
    port on which this computer speaks to the devices. The site master's server scripts reach the
    DSPs by it; it is written at each push, so that it holds the addresses the devices have then.
    unlisted receives, in project order, the bound DSPs left out: not found yet, or found without
    an address (no proxy, none, or a text that is no IP address). False (logged) when the file
    cannot be made. */
bool xwriteDeviceAddresses(XProjectContainer& project, std::vector<XUnlistedDSP>& unlisted)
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
    XWebText::Xwrite(stream->Xstream(), "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<DORMEK>\n");
    for (XBaseObject* child : project.XgetChildren())
    {
        auto* dsp = dynamic_cast<XBaseDevice*>(child);
        juce::uint64 id = 0;
        if (dsp == nullptr || !dsp->XgetWebProjectDeviceID(id) || id == 0)
            continue;
        XPhysicalDevice* device = dsp->mappedPhysicalDevice;
        const juce::String address =
            device != nullptr && device->proxy != nullptr ? device->proxy->XgetDeviceIPAddressString() : juce::String();
        if (!xisIPAddress(address))
        {
            const auto* named = dynamic_cast<XNamedComponent*>(child);
            XUnlistedDSP left;
            left.id = id;
            left.name = named != nullptr ? named->name : "0x" + XWebText::XdeviceIDText(id);
            left.found = device != nullptr;
            left.address = address;
            unlisted.push_back(left);
            continue;
        }
        XWebText::Xwrite(stream->Xstream(), "    <DEVICE ID=\"0x" + XWebText::XdeviceIDText(id) + "\" IP=\"" + address
                                           + "\" PORT=\"" + port + "\"></DEVICE>\n");
    }
    XWebText::Xwrite(stream->Xstream(), "</DORMEK>\n");
    // Written beside the old list and put in place whole (the safe save logs the file and why).
    if (!stream->Xcommit())
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaSMDevice::XpushProjectToPhysicalDevice: Cannot write the device address list!");
        return false;
    }
    return true;
}

/** Marks the DSPs of unlisted that no page of the compiled site reads or writes: those the DSP
    entries of the server configuration ("webserver.conf" of the web folder, which the server
    scripts grant each page's parameters by) do not name. A configuration that cannot be read
    leaves every DSP marked as on a page. */
void xmarkPageDevices(std::vector<XUnlistedDSP>& unlisted)
{
    const auto configuration = juce::parseXML(XWebText::XwebFolder().getChildFile("webserver.conf"));
    if (configuration == nullptr)
        return;
    std::set<juce::uint64> onPages;
    for (auto* data : configuration->getChildWithTagNameIterator("DSP_DATA"))
        for (auto* entry : data->getChildWithTagNameIterator("DSP"))
            if (const juce::String dev = entry->getStringAttribute("DEV"); dev.startsWithIgnoreCase("0x"))
                onPages.insert((juce::uint64) dev.substring(2).getHexValue64());
    for (auto& dsp : unlisted)
        dsp.onPage = onPages.count(dsp.id) != 0;
}

/** The message line of a DSP a page uses and the site left out: the case, the site master whose
    upload the site was handed to, what to do. */
juce::String xunlistedLine(const XUnlistedDSP& dsp, const juce::String& siteMaster)
{
    return XLiteral::XgetText(C_deviceText) + dsp.name
           + (dsp.found ? "\" has no network address" : "\" is not found on the network yet")
           + ": the site is handed over for upload to \"" + siteMaster + "\" without it; push again once the device "
           + (dsp.found ? "has one." : "is found.");
}

/** The left-out DSP for the log line: its name and why, and whether no page uses it. */
juce::String xunlistedLogEntry(const XUnlistedDSP& dsp)
{
    const juce::String why = !dsp.found                     ? "not found"
                             : dsp.address.isEmpty()        ? "no address"
                             : xreadsAsAddress(dsp.address) ? "address \"" + dsp.address + "\" is the null address"
                                                            : "address \"" + dsp.address + "\" is no IP address";
    return "\"" + dsp.name + "\" (" + why + (dsp.onPage ? "" : ", on no page") + ")";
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
    std::vector<XUnlistedDSP> unlisted;
    if (webFileList != nullptr && (project == nullptr || !xwriteDeviceAddresses(*project, unlisted)))
    {
        XPanelDevicePush::XappendFailure(message, C_errorLoadingPanelText, name);
        return false;
    }
    if (!XgenericPushProjectToPhysicalDevice(name, mappedPhysicalDevice, webServer->XgetChildren(), webFileList.get(),
                                             panelImageConfig.get(), devices, message))
        return false;
    XKaltorBaseDevice::XpushProjectToPhysicalDevice(devices, false, second, message);
    if (unlisted.empty())
        return true;
    // The site still goes out (its pages, schedule and translations are worth having, and the next
    // push writes the list anew), but every data request for a DSP it does not list fails: when a
    // page reads or writes such a DSP the push is not a success, and says which and what to do. A
    // DSP no page uses costs the site nothing: the log alone names it.
    xmarkPageDevices(unlisted);
    juce::StringArray logged;
    bool missed = false;
    for (const auto& dsp : unlisted)
    {
        logged.add(xunlistedLogEntry(dsp));
        if (!dsp.onPage)
            continue;
        message << xunlistedLine(dsp, name) << "\n";
        missed = true;
    }
    XLogger::Xlog(XLOG_ERROR, "XBrivantaSMDevice::XpushProjectToPhysicalDevice: The device address list of \"" + name
                                  + "\" leaves out DSP " + logged.joinIntoString(", "));
    return !missed;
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
    const juce::String web = application + "/" + XWebText::C_webFolderName + "/";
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

    // The upload may wait for another one of the device while the site and its address list are
    // written anew: the push takes its files with it.
    XPanelDevicePush::XtakeWebFileContents(*files, (juce::int64) 0xFFFFFFFFu);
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
