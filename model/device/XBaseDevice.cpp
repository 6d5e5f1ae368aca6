#include "model/device/XBaseDevice.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "ids/XDeviceID.h"
#include "model/container/XSchematicIOBufferAllocators.h"
#include "model/device/XDSPBaseDevice.h"
#include "model/device/XPhysicalDevice.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "proxy/XDeviceProxy.h"

const juce::String XBaseDevice::C_deviceDefaultScreenName("Page 1");
const juce::String XBaseDevice::C_allowedXMLNode[C_allowedXMLNodeCount] = {
    "SCHEMATIC", "MINI_PANEL", "DADAZ_PANEL", "PC_PANEL", "WEB_SERVER", "THIRD_PARTY_CONTROL",
    "SCHEDULER", "KALTOR_PANEL", "EXPANABLE_PANEL"
};
const juce::String XBaseDevice::C_dormekVendorName("Dormek");
const juce::String XBaseDevice::C_deviceDefaultImageName("device_default_png");
const juce::String XBaseDevice::C_3rdPartyVendorName("Unknown");
const juce::Array<juce::uint64> XBaseDevice::C_emptyAvailableList;
const juce::String XBaseDevice::C_mappedDeviceIDTag(" MAPPED_DEVICE_ID=\"");
const juce::String XBaseDevice::C_mappedControlIPTag(" MAPPED_CONTROL_IP=\"");

namespace
{
/** What a schematic's compile and validation ask of the device they are given. */
XDeviceIOFigures xreadDeviceIOFigures(XBaseDevice& device)
{
    XDeviceIOFigures figures;
    figures.audio = device.XgetDeviceMaxAudioIO();
    figures.networkAudio = device.XgetDeviceMaxNetworkAudioIO();
    figures.logic = device.XgetDeviceMaxLogicIO();
    figures.control = device.XgetDeviceMaxControlIO();
    figures.trigger = device.XgetDeviceMaxTriggerIO();
    figures.reserved = device.XgetDeviceMaxReservedIO();
    return figures;
}

// Filled before any device exists: this file holds the base class every device is built on.
[[maybe_unused]] const bool C_deviceReaderFilled = (XDeviceIOFigures::C_deviceReader = &xreadDeviceIOFigures, true);
} // namespace

XBaseDevice::XBaseDevice(XPhysicalDevice* device)
{
    if (device != nullptr)
    {
        mappedPhysicalDevice = device;
        xregisterWith(device);
        if (device->proxy != nullptr)
            if (const auto record = device->proxy->XcopyDeviceID())
                mappedDeviceID = (juce::int64) record->deviceID;
    }
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = C_allowedXMLNodeCount;
}

XBaseDevice::~XBaseDevice()
{
    if (mappedPhysicalDevice != nullptr)
        xunregisterFrom(mappedPhysicalDevice);
    mappedDeviceID = 0;
    mappedPhysicalDevice = nullptr;
}

void XBaseDevice::xregisterWith(XPhysicalDevice* device)
{
    device->XaddStatusListener(this);
    if (device->XhasDanteSide())
    {
        device->XaddDanteStatusListener(this);
        device->XaddDanteDetailListener(this);
    }
}

void XBaseDevice::xunregisterFrom(XPhysicalDevice* device)
{
    device->XremoveStatusListener(this);
    // Taken out of both Dante lists whatever the device says now: a module detached since the
    // binding must not leave the model behind in them.
    device->XremoveDanteStatusListener(this);
    device->XremoveDanteDetailListener(this);
}

bool XBaseDevice::XhasBoundDanteDevice() const
{
    return mappedPhysicalDevice != nullptr && mappedPhysicalDevice->XhasDanteSide();
}

juce::String XBaseDevice::XgetDeviceModel()
{
    if (mappedPhysicalDevice != nullptr && mappedPhysicalDevice->proxy != nullptr)
        if (const auto record = mappedPhysicalDevice->proxy->XcopyDeviceID())
            return record->modelName;
    return {};
}

bool XBaseDevice::XisOnline()
{
    return mappedDeviceID != 0 && mappedPhysicalDevice != nullptr && mappedPhysicalDevice->proxy != nullptr
           && mappedPhysicalDevice->proxy->XisProxyOnline();
}

bool XBaseDevice::XcheckConfigIPUsed(juce::String&, juce::String&)
{
    return false;
}

// ---------------------------------------------------------------------- what the project asks

bool XBaseDevice::XtakesProject3rdPartyRequests()
{
    return XisDSPDevice() && dynamic_cast<XDSPBaseDevice*>(this) != nullptr;
}

bool XBaseDevice::XgetWebProjectDeviceID(juce::uint64& id)
{
    if (!XisDSPDevice() || dynamic_cast<XDSPBaseDevice*>(this) == nullptr)
        return false;
    id = (juce::uint64) mappedDeviceID;
    return true;
}

bool XBaseDevice::XcheckProject3rdPartyName(juce::String& name)
{
    auto* dsp = dynamic_cast<XDSPBaseDevice*>(this);
    return dsp != nullptr && dsp->Xcheck3rdPartyControlConfigName(name);
}

int XBaseDevice::XgetProject3rdPartyCount()
{
    auto* dsp = dynamic_cast<XDSPBaseDevice*>(this);
    return dsp != nullptr ? dsp->Xget3rdPartyControlConfigCount() : 0;
}

bool XBaseDevice::XsetProject3rdParty(int parameter, unsigned short moduleID, juce::String& name)
{
    auto* dsp = dynamic_cast<XDSPBaseDevice*>(this);
    return dsp != nullptr && dsp->Xset3rdPartyControlConfig(parameter, moduleID, name);
}

bool XBaseDevice::XremoveProject3rdParty(int parameter, unsigned short moduleID)
{
    auto* dsp = dynamic_cast<XDSPBaseDevice*>(this);
    return dsp != nullptr && dsp->Xremove3rdPartyControlConfig(parameter, moduleID);
}

bool XBaseDevice::XcheckProjectConfigIPUsed(juce::String& address, juce::String& message)
{
    return XisSupportControlMapping() && XcheckConfigIPUsed(address, message);
}

juce::String XBaseDevice::XgetProjectModuleName(unsigned short moduleID)
{
    auto* dsp = dynamic_cast<XDSPBaseDevice*>(this);
    return dsp != nullptr ? dsp->XgetDSPModuleName(moduleID) : juce::String();
}

juce::String XBaseDevice::XgetProjectModuleParamName(unsigned short moduleID, unsigned char paramID)
{
    auto* dsp = dynamic_cast<XDSPBaseDevice*>(this);
    return dsp != nullptr ? dsp->XgetDSPModuleParamName(moduleID, paramID) : juce::String();
}

void XBaseDevice::XgetProjectModuleParamRange(unsigned short moduleID, unsigned char paramID, double& maximum,
                                              double& minimum, int& rawMaximum, int& rawMinimum,
                                              juce::String& unit)
{
    if (auto* dsp = dynamic_cast<XDSPBaseDevice*>(this))
        dsp->XgetDSPModuleParameterRange(moduleID, paramID, maximum, minimum, rawMaximum, rawMinimum, unit);
}

bool XBaseDevice::XmapPhysicalDevice(juce::int64 deviceID)
{
    if (mappedPhysicalDevice != nullptr)
        XunMapPhysicalDevice();
    // XgetDevice holds the registry's device-map lock for the look-up alone. Devices are deleted
    // on the message thread only (under the message-manager lock), where this runs, so the device
    // found stays until its destroyed handler unbinds this model.
    XPhysicalDevice* device = XPhysicalDeviceManager::XgetInstance()->XgetDevice(deviceID);
    if (device == nullptr)
        return false;
    xregisterWith(device);
    mappedDeviceID = deviceID;
    mappedPhysicalDevice = device;
    xmarkDesignModified();
    return true;
}

bool XBaseDevice::XunMapPhysicalDevice()
{
    if (mappedPhysicalDevice != nullptr)
        xunregisterFrom(mappedPhysicalDevice);
    mappedDeviceID = 0;
    mappedPhysicalDevice = nullptr;
    xmarkDesignModified();
    return true;
}

bool XBaseDevice::XsetControlDeviceID(juce::String& text)
{
    xstoreControlText(text);
    xmarkDesignModified();
    return true;
}

void XBaseDevice::xstoreControlText(const juce::String& text)
{
    controlDeviceText = text;
    unsigned char address[4] = {};
    controlDeviceID = C_controlIDMarker;
    if (XUtility::XconvertStringToIPAddress(text, address))
        controlDeviceID |= ((juce::uint64) address[0] << 24) | ((juce::uint64) address[1] << 16)
                           | ((juce::uint64) address[2] << 8) | (juce::uint64) address[3];
}

bool XBaseDevice::XclearControlDeviceID()
{
    controlDeviceText = juce::String();
    controlDeviceID = 0;
    xmarkDesignModified();
    return true;
}

void XBaseDevice::xloadBindingAttributes(const juce::XmlElement& element)
{
    mappedDeviceID = XUtility::XreadInt64(element.getStringAttribute("MAPPED_DEVICE_ID"));
    xstoreControlText(element.getStringAttribute("MAPPED_CONTROL_IP"));
}

bool XBaseDevice::xwriteBindingAttributes(juce::FileOutputStream* stream) const
{
    if (mappedDeviceID != 0 && !XXMLUtility::XappendText(stream, C_mappedDeviceIDTag + juce::String(mappedDeviceID) + "\""))
        return false;
    // Written escaped like every attribute text: a valid address is unchanged, and no text typed or
    // read from a file can end the attribute early.
    return controlDeviceText.isEmpty()
           || XXMLUtility::XappendText(stream, C_mappedControlIPTag + XXMLUtility::XconvertTextForXML(controlDeviceText) + "\"");
}

void XBaseDevice::XdeviceDestroyedHandler(XComponent* device)
{
    if (device != nullptr && device == static_cast<XComponent*>(mappedPhysicalDevice))
        XunMapPhysicalDevice();
}

void XBaseDevice::XupdateDanteIONamesFromPhysicalDevice(int&, int&) {}

juce::String XBaseDevice::XgetDeviceImageName()
{
    return mappedPhysicalDevice != nullptr ? mappedPhysicalDevice->XgetDeviceImageName() : C_deviceDefaultImageName;
}

int XBaseDevice::XgetNumIOPoints(int type, int behaviour)
{
    return mappedPhysicalDevice != nullptr ? mappedPhysicalDevice->XgetNumIOPoints(type, behaviour) : 0;
}

void XBaseDevice::XsaveDevicePreProcessing(XDeviceIDMap&, XControlIDMap&, XGenericKeyMap&, XDSPTypeMap&) {}

bool XBaseDevice::XcompileDevice(XDeviceIDMap&, XControlIDMap&, XGenericKeyMap&, XDSPTypeMap&, bool&, juce::String&,
                                 bool&, DormekDSPNetlistModifiedType&, juce::String&, DormekResultStatus&)
{
    return true;
}

namespace
{
/** Interface 0 and 1 pass; any other number is logged under the getter's name. */
bool xvalidInterface(int n, const char* getter)
{
    if (n < 2)
        return true;
    XLogger::Xlog(XLOG_ERROR, juce::String("XBaseDevice->") + getter + ": Invalid interface Number " + juce::String(n));
    return false;
}
} // namespace

std::optional<XIPAddress> XBaseDevice::XgetDanteDeviceIp(XPhysicalDevice* device, int n)
{
    if (device == nullptr || !xvalidInterface(n, "XgetDanteDeviceIp"))
        return std::nullopt;
    return device->XgetDanteDeviceIp(n);
}

std::optional<XIPAddress> XBaseDevice::XgetDanteDeviceSubnetMask(XPhysicalDevice* device, int n)
{
    if (device == nullptr || !xvalidInterface(n, "XgetDanteDeviceSubnetMask"))
        return std::nullopt;
    return device->XgetDanteDeviceSubnetMask(n);
}

std::optional<XIPAddress> XBaseDevice::XgetDanteDeviceGateway(XPhysicalDevice* device, int n)
{
    if (device == nullptr || !xvalidInterface(n, "XgetDanteDeviceGateway"))
        return std::nullopt;
    return device->XgetDanteDeviceGateway(n);
}

std::optional<bool> XBaseDevice::XgetDanteDeviceDHCP(XPhysicalDevice* device, int n)
{
    if (device == nullptr || !xvalidInterface(n, "XgetDanteDeviceDHCP"))
        return std::nullopt;
    return device->XgetDanteDeviceDHCP(n);
}
