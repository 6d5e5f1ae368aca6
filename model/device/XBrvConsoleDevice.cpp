#include "model/device/XBrvConsoleDevice.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"
#include "model/component/XCompileFailure.h"
#include "model/container/XControlPanelDadazContainer.h"
#include "model/container/XControlPanelMiniContainer.h"
#include "model/container/XControlPanelPCContainer.h"
#include "model/container/XKaltorControlPanelContainer.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectThirdPartyControlContainer.h"
#include "model/container/XProjectScheduleContainer.h"
#include "model/container/XProjectWebServerContainer.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XBrivantaPanelDevices.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XBrivantaSMDevice.h"
#include "model/device/XDSPDeviceSchematics.h"
#include "model/device/XKaltorControlDevice.h"
#include "model/device/XPanelDevicePush.h"
#include "model/device/XPhysicalDevice.h"
#include "object/XKaltorDeviceDefinition.h"

const juce::String XBrvConsoleDevice::C_deviceTag("BRVCONSOLE_DEVICE");

namespace
{
/** The device file of a panel compile type: its name, document type, root element, first write
    flag and the log prefix of its save. */
struct XPanelFileKind
{
    int compileType;
    const juce::String* fileName;
    DormekXMLType xmlType;
    const juce::String* element;
    bool first;
    const char* logPrefix;
};

// Data: the device files of the panel compile types.
const XPanelFileKind C_panelFiles[] = {
    { XBrvConsoleDevice::C_compileTouch, &XBrivantaDadazDevice::C_deviceFileName, DORMEK_XML_CONTROL_DEVICE,
      &XBrivantaDadazDevice::C_deviceTag, true, "XBrvConsoleDevice::XsaveDadazDeviceXML" },
    { XBrvConsoleDevice::C_compileMini, &XBrivantaMiniDevice::C_deviceFileName, DORMEK_XML_MINI_PANEL,
      &XBrivantaMiniDevice::C_deviceTag, false, "XBrvConsoleDevice::XsaveMiniPanelDeviceXML" },
    { XBrvConsoleDevice::C_compilePC, &XBrivantaPCDevice::C_deviceFileName, DORMEK_XML_CONTROL_DEVICE,
      &XBrivantaPCDevice::C_deviceTag, false, "XBrvConsoleDevice::XsavePCDeviceXML" },
    { XBrvConsoleDevice::C_compileKaltorControl, &XKaltorControlDevice::C_deviceFileName, DORMEK_XML_CONTROL_DEVICE,
      &XKaltorControlDevice::C_deviceTag, true, "XBrvConsoleDevice::XsaveKaltorControlDeviceXML" },
};

const XPanelFileKind* xpanelFile(int compileType)
{
    for (const auto& kind : C_panelFiles)
        if (kind.compileType == compileType)
            return &kind;
    return nullptr;
}

constexpr int C_noCompiledDataText = 68; // "Cannot obtain compiled data for Device:"
constexpr int C_cannotSaveText = 70;     // "Cannot save design for Device:"
} // namespace

XBrvConsoleDevice::XBrvConsoleDevice(XPhysicalDevice* device) : XBrivantaBaseDevice(device)
{
    // The container keeps the device models' nine accepted child tags.
    XSizableComponent::width = C_defaultWidth;
    XSizableComponent::height = C_defaultHeight;
}

XBrvConsoleDevice::~XBrvConsoleDevice()
{
    xreleaseImages();
    thirdPartyNameChecker.XclearAllNames();
}

int XBrvConsoleDevice::XgetCompileType() const
{
    const auto* device = xbrivantaDefinition();
    return device != nullptr ? device->compileType : C_compileNone;
}

bool XBrvConsoleDevice::XisDSPDevice()
{
    return XgetCompileType() == C_compileDSP;
}

void XBrvConsoleDevice::xreleaseImages()
{
    netlist = nullptr;
    preset = nullptr;
    schematicImage = nullptr;
    thirdPartyConfig = nullptr;
    panelConfig = nullptr;
    miniPanelConfig = nullptr;
    panelImageConfig = nullptr;
    webFileList = nullptr;
}

// ------------------------------------------------------------------------------ XML

bool XBrvConsoleDevice::XloadXML(juce::XmlElement* element)
{
    const bool loaded = XModuleConnectivityComponent::XloadXML(element);
    if (!loaded)
        return false;
    if (mappedDeviceID > 0)
        XmapPhysicalDevice(mappedDeviceID);
    xupdateSchematicPhysicalIO();
    thirdPartyConfigCount = 0;
    Xcheck3rdPartyControlConfigCount(thirdPartyConfigCount);
    Xregenerate3rdPartyControlNameChecker();
    return loaded;
}

bool XBrvConsoleDevice::XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third)
{
    return XXMLUtility::XappendText(stream, "\n<" + C_deviceTag)
           && XModuleConnectivityComponent::XupdateXML(stream, first, second, third)
           && XXMLUtility::XappendText(stream, "\n</" + C_deviceTag + ">");
}

bool XBrvConsoleDevice::XupdateXMLWithNodeName(juce::FileOutputStream* stream, const juce::String& tag, bool first,
                                               bool, bool)
{
    return XXMLUtility::XappendText(stream, "\n<" + tag)
           && XModuleConnectivityComponent::XupdateXML(stream, false, first, true)
           && XXMLUtility::XappendText(stream, "\n</" + tag + ">");
}

// ------------------------------------------------------------------------------ device side

juce::String XBrvConsoleDevice::XgetDeviceVendor()
{
    const auto* device = xbrivantaDefinition();
    return device != nullptr ? device->manufacturer : C_dormekVendorName;
}

juce::String XBrvConsoleDevice::XgetDeviceImageName()
{
    if (mappedPhysicalDevice != nullptr)
        return mappedPhysicalDevice->XgetDeviceImageName();
    const auto* device = xbrivantaDefinition();
    return device != nullptr && device->image.isNotEmpty() ? device->image : C_deviceDefaultImageName;
}

XBaseObject* XBrvConsoleDevice::XcreateDefaultChild()
{
    const auto* device = xbrivantaDefinition();
    if (device == nullptr)
        return nullptr;
    switch (device->compileType)
    {
        case C_compileDSP:
        {
            XBaseObject* schematic =
                XPanelDevicePush::XcreateDefaultPageFromResource(*this, *this, XDSPDeviceSchematics::C_schematicObjectID, device->child);
            if (schematic == nullptr)
                XLogger::Xlog(XLOG_ERROR, "XBrvConsoleDevice::XcreateDefaultChild: Error creating child schematic");
            else
                xupdateSchematicPhysicalIO();
            return schematic;
        }
        case C_compileMini:
        {
            XBaseObject* page = XPanelDevicePush::XcreateDefaultPageFromResource(
                *this, *this, XControlPanelMiniContainer::C_objectID, device->child);
            if (page == nullptr)
                XLogger::Xlog(XLOG_ERROR, "XBrvConsoleDevice::XcreateDefaultChild: Error creating child mini panel");
            return page;
        }
        case C_compileTouch:
            return XPanelDevicePush::XaddNamedPage<XControlPanelDadazContainer>(*this, XControlPanelDadazContainer::C_objectID);
        case C_compileKaltorControl:
            return XPanelDevicePush::XaddNamedPage<XKaltorControlPanelContainer>(*this,
                                                                                XKaltorControlPanelContainer::C_objectID);
        case C_compilePC:
        {
            XBaseObject* page = XBaseObject::XcreateObject(XControlPanelPCContainer::C_objectID, this, nullptr);
            auto* named = dynamic_cast<XControlPanelContainer*>(page);
            if (named == nullptr)
            {
                delete page;
                XLogger::Xlog(XLOG_ERROR, "XBrvConsoleDevice::XcreateDefaultChild: Error creating child PC panel");
                return nullptr;
            }
            named->XsetName(C_deviceDefaultScreenName);
            XaddChild(page);
            return page;
        }
        case C_compileSiteManager:
            return XBrivantaSMDevice::XcreateSiteDocuments(
                *this, *this, "XBrvConsoleDevice::XcreateDefaultChild: Error creating child web panel");
        default:
            return nullptr;
    }
}

void XBrvConsoleDevice::XsaveDevicePreProcessing(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs,
                                                 XGenericKeyMap& genericKeys, XDSPTypeMap& dspTypes)
{
    const int type = XgetCompileType();
    if (type != C_compileTouch && type != C_compilePC && type != C_compileKaltorControl)
        return;
    DormekResultStatus status = 0;
    juce::String detail;
    XPanelDevicePush::XcompilePages(children, deviceIDs, controlIDs, genericKeys, dspTypes, status, detail);
}

// ------------------------------------------------------------------------------ compile

bool XBrvConsoleDevice::XcompileDevice(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs,
                                       XGenericKeyMap& genericKeys, XDSPTypeMap& dspTypes, bool& proceed,
                                       juce::String& deviceText, bool& online, DormekDSPNetlistModifiedType& modified,
                                       juce::String& detail, DormekResultStatus& status)
{
    if (mappedDeviceID == 0 || mappedPhysicalDevice == nullptr)
    {
        proceed = false;
        status = 1;
        return true;
    }
    proceed = true;
    deviceText = XPanelDevicePush::XboundDeviceName(mappedPhysicalDevice);
    const auto* device = xbrivantaDefinition();
    if (device == nullptr || xproject() == nullptr)
        return XfailCompileInternal(status, detail,
                                    "XBrvConsoleDevice::XcompileDevice: no device definition or project for " + name,
                                    "COM0001");
    const int type = device->compileType;
    if (type == C_compileDSP)
        return xcompileDSP(detail, online, modified, status);
    if (type < C_compileTouch || type > C_compileKaltorControl)
        return true;
    if (type == C_compileSiteManager)
    {
        if (!xcompileSiteManager(deviceIDs, controlIDs, genericKeys, dspTypes, detail, status))
            return false;
    }
    else if (!xcompilePanels(type, deviceIDs, controlIDs, genericKeys, dspTypes, detail, status))
        return false;
    if (dynamic_cast<XBrivantaPhysicalDevice*>(mappedPhysicalDevice) != nullptr)
        XPanelDevicePush::XmarkOnline(mappedPhysicalDevice, online);
    return true;
}

bool XBrvConsoleDevice::xcompilePanels(int type, XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs,
                                       XGenericKeyMap& genericKeys, XDSPTypeMap& dspTypes, juce::String& detail,
                                       DormekResultStatus& status)
{
    const auto deviceID = (uint64_t) mappedDeviceID;
    if (type == C_compileMini)
    {
        miniPanelConfig = new XBrivantaMiniPanelConfig();
        miniPanelConfig->deviceID = deviceID;
        schematicImage = new XDSPDormekSchematic();
        schematicImage->XsetDeviceID(deviceID, {}, XgetDeviceProjectPermID());
        if (XBrivantaMiniDevice::XgenericCompileMiniDevice(deviceIDs, controlIDs, genericKeys, dspTypes, children, name,
                                                           mappedPhysicalDevice, miniPanelConfig.get(), status, detail))
            return true;
        miniPanelConfig = nullptr;
        schematicImage = nullptr;
        return false;
    }
    panelConfig = new XBrivantaPanelConfig();
    panelConfig->deviceID = deviceID;
    if (type != C_compileKaltorControl)
    {
        panelImageConfig = new XBrivantaPanelImageConfig();
        panelImageConfig->deviceID = deviceID;
    }
    if (!XPanelDevicePush::XcompilePages(children, deviceIDs, controlIDs, genericKeys, dspTypes, status, detail))
    {
        panelConfig = nullptr;
        panelImageConfig = nullptr;
        return false;
    }
    if (type != C_compileKaltorControl)
        XBrivantaPCDevice::XgenericGenerateImageList(children, panelImageConfig.get(), status, detail);
    return true;
}

bool XBrvConsoleDevice::xcompileSiteManager(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs,
                                            XGenericKeyMap& genericKeys, XDSPTypeMap& dspTypes, juce::String& detail,
                                            DormekResultStatus& status)
{
    XBrivantaSMDevice::XcreateSiteLists(mappedDeviceID, webFileList, panelImageConfig);
    // The documents as the site master finds them: the first of each kind. A missing one fails.
    auto* webServer = XBrivantaSMDevice::XfindWebServer(children);
    auto* scheduler = XBrivantaSMDevice::XfindScheduler(children);
    auto* thirdParty = XBrivantaSMDevice::XfindThirdPartyList(children);
    bool compiled = webServer != nullptr && scheduler != nullptr && thirdParty != nullptr;
    if (compiled)
    {
        juce::Array<XBaseObject*> pages = webServer->XgetChildren();
        compiled = XBrivantaSMDevice::XgenericCompileWebPanels(xproject(), deviceIDs, controlIDs, genericKeys, dspTypes,
                                                               pages, status, detail);
        if (compiled)
        {
            XBrivantaSMDevice::XgenericGenerateImageList(pages, panelImageConfig.get(), status, detail);
            compiled = XBrivantaSMDevice::XgenericCompileScheduler(scheduler->XgetChildren(), status, detail)
                       && XBrivantaSMDevice::XgenericCompile3rdPartyControl(thirdParty->XgetChildren(), deviceIDs,
                                                                            status, detail);
        }
    }
    if (compiled)
        return true;
    webFileList = nullptr;
    panelImageConfig = nullptr;
    detail += XinternalErrorText("COM0001");
    status = 2;
    return false;
}

bool XBrvConsoleDevice::XvalidateDeviceForSave(DormekResultStatus& status, juce::String& message)
{
    const auto* device = xbrivantaDefinition();
    if (device == nullptr)
    {
        message += XinternalErrorText("VAL0001");
        status = 2;
        return false;
    }
    const int type = device->compileType;
    if (type >= C_compileTouch && type <= C_compileKaltorControl)
    {
        status = 0;
        return true;
    }
    if (type == C_compileDSP)
        for (XSchematicContainer* schematic : xdsp().XgetSchematics())
            if (!schematic->XvalidateSchematic(this, status, message))
                return false;
    return true;
}

bool XBrvConsoleDevice::XretreveDataFromPhysicalDevice(DormekResultStatus&, juce::String&)
{
    if (XisDSPDevice() && dynamic_cast<XBrivantaDSPPhysicalDevice*>(mappedPhysicalDevice) != nullptr)
    {
        bool online = false;
        XPanelDevicePush::XmarkOnline(mappedPhysicalDevice, online);
        if (online)
            for (XSchematicContainer* schematic : xdsp().XgetSchematics())
                schematic->XsetCurrentValueFromPhysicalDevice((unsigned long long) mappedDeviceID);
    }
    return true;
}

// ------------------------------------------------------------------------------ push

bool XBrvConsoleDevice::XpushProjectToPhysicalDevice(juce::Array<XPhysicalDevice*>& pushed, bool force, bool,
                                                     juce::String& message)
{
    bool done = false;
    if (mappedDeviceID == 0 || mappedPhysicalDevice == nullptr)
        XPanelDevicePush::XappendNotMapped(message, name);
    else if (xbrivantaDefinition() == nullptr)
        message += XinternalErrorText("PSH0001");
    else
    {
        const int type = XgetCompileType();
        if (type == C_compileDSP)
            done = xpushDSP(pushed, force, message);
        else if (xpanelFile(type) != nullptr)
            done = xpushPanel(type, pushed, message);
        else if (type == C_compileSiteManager)
        {
            // What a site-manager console sends is not settled: nothing goes out, the push fails.
            if (webFileList == nullptr || panelImageConfig == nullptr)
                XPanelDevicePush::XappendFailure(message, C_noCompiledDataText, name);
        }
        else
            done = true;
    }
    // The images of the last compile go with this push, whatever its outcome.
    xreleaseImages();
    if (!done)
        return false;
    XBrivantaBaseDevice::XpushProjectToPhysicalDevice(pushed, false, false, message);
    return true;
}

bool XBrvConsoleDevice::xpushPanel(int type, juce::Array<XPhysicalDevice*>& pushed, juce::String& message)
{
    const XPanelFileKind& kind = *xpanelFile(type);
    const bool mini = type == C_compileMini;
    const bool haveImages = mini ? (miniPanelConfig != nullptr && schematicImage != nullptr)
                                 : (panelConfig != nullptr && (type == C_compileKaltorControl || panelImageConfig != nullptr));
    if (!haveImages)
    {
        XPanelDevicePush::XappendFailure(message, C_noCompiledDataText, name);
        return false;
    }
    juce::MemoryBlock bytes;
    const int built = XPanelDevicePush::XbuildDeviceBytes(
        XPanelDevicePush::XdeviceFile(mappedDeviceID, *kind.fileName), kind.logPrefix, kind.xmlType,
        [&](juce::FileOutputStream* stream) { return XupdateXMLWithNodeName(stream, *kind.element, kind.first, false, true); },
        bytes);
    if (built != 0)
    {
        XPanelDevicePush::XappendFailure(message, built == 1 ? C_cannotSaveText : C_noCompiledDataText, name);
        return false;
    }
    if (mini)
    {
        schematicImage->XloadFromMemoryBuffer(bytes.getData(), bytes.getSize());
        schematicImage->XgenerateHash();
        return XBrivantaMiniDevice::XgenericPushProjectToPhysicalDevice(name, mappedPhysicalDevice, miniPanelConfig.get(),
                                                                        schematicImage.get(), pushed, message);
    }
    XPanelDevicePush::XsetPanelBytes(*panelConfig, bytes);
    switch (type)
    {
        case C_compileTouch:
            return XBrivantaDadazDevice::XgenericPushProjectToPhysicalDevice(name, mappedPhysicalDevice, panelConfig.get(),
                                                                             panelImageConfig.get(), pushed, message);
        case C_compilePC:
            return XBrivantaPCDevice::XgenericPushProjectToPhysicalDevice(name, mappedPhysicalDevice, panelConfig.get(),
                                                                          panelImageConfig.get(), pushed, message);
        default:
            return XKaltorControlDevice::XgenericPushProjectToPhysicalDevice(name, mappedPhysicalDevice, panelConfig.get(),
                                                                             pushed, juce::String(), message);
    }
}
