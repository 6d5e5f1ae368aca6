#include "model/device/XBrivantaPhysicalDevice.h"
#include <cstring>
#include "core/XLogger.h"
#include "ids/XBrivantaDeviceID.h"
#include "ids/XDSPDormek3rdPartyControlConfig.h"
#include "ids/XDSPDormekNetlist.h"
#include "ids/XDSPDormekPreset.h"
#include "ids/XDSPDormekSchematic.h"
#include "ids/XDanteDeviceID.h"
#include "ids/XIP232DeviceID.h"
#include "ids/XKaltorDeviceID.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XKaltorDeviceDefinition.h"
#include "proxy/XBrivantaDSPDeviceProxy.h"
#include "proxy/XDalmiranteDSPDeviceProxy.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XIP232DeviceProxy.h"
#include "proxy/XKaltorDeviceProxy.h"

const juce::String XBrivantaPhysicalDevice::C_dormekVendorName("Dormek");

XBrivantaPhysicalDevice::XBrivantaPhysicalDevice(XDeviceProxy* deviceProxy) : XPhysicalDevice(deviceProxy)
{
    width = C_familyWidth;
    height = C_familyHeight;
}

XBrivantaPhysicalDevice::~XBrivantaPhysicalDevice()
{
    networkConfiguration = nullptr;
    firmware = nullptr;
}

void XBrivantaPhysicalDevice::XobjectInitialize()
{
    XPhysicalDevice::XobjectInitialize();
    width = C_familyWidth;
    height = C_familyHeight;
}

XBrivantaDeviceProxy* XBrivantaPhysicalDevice::xfamilyProxy() const { return dynamic_cast<XBrivantaDeviceProxy*>(proxy); }

template <class P, class... V>
bool XBrivantaPhysicalDevice::xqueue(int command, const V&... values) const
{
    auto* family = dynamic_cast<P*>(proxy);
    return family != nullptr
           && family->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, (XProxyCommandType) command, juce::var(values)...);
}

void XBrivantaPhysicalDevice::actionListenerCallback(const juce::String& text)
{
    if (xfamilyProxy() != nullptr)
    {
        // USB status: "l" neither flag, "m" the first, "n" the second.
        for (int entry = 11; entry <= 13; ++entry)
            if (text == XBaseProxy::C_actionText[entry])
            {
                const bool first = entry == 12, second = entry == 13;
                xnotifyStatus([&](XPhysicalDeviceStatusListener* l) { l->XdeviceUSBStatusChangedHandler(this, first, second); });
                sendChangeMessage();
                return;
            }
    }
    XPhysicalDevice::actionListenerCallback(text);
}

// ------------------------------------------------------------------------------------------ identity

XKaltorDeviceDefinition* XBrivantaPhysicalDevice::XgetDeviceDefinitionCache()
{
    auto* family = xfamilyProxy();
    return family != nullptr ? family->XgetDeviceDefinitionCache() : nullptr;
}

juce::String XBrivantaPhysicalDevice::XgetDeviceVendor()
{
    auto* definition = XgetDeviceDefinitionCache();
    return definition != nullptr ? definition->manufacturer : C_dormekVendorName;
}

juce::String XBrivantaPhysicalDevice::XgetDeviceImageName()
{
    if (proxy != nullptr)
        return proxy->XgetDeviceImageName();
    auto* own = dynamic_cast<XKaltorDeviceDefinition*>(XDefinitionLibraryManager::C_Singleton.XgetDefinition((unsigned int) objectID));
    return own != nullptr ? own->image : C_deviceDefaultImageName;
}

std::optional<XIPAddress> XBrivantaPhysicalDevice::XgetDanteDeviceIp(int n)
{
    if (danteAuxProxy != nullptr)
        return XPhysicalDevice::XgetDanteDeviceIp(n);
    auto* family = xfamilyProxy();
    return family != nullptr ? family->XgetDeviceDante1IPAddress() : std::nullopt;
}

std::optional<XIPAddress> XBrivantaPhysicalDevice::XgetDanteDeviceSubnetMask(int n)
{
    if (danteAuxProxy != nullptr)
        return XPhysicalDevice::XgetDanteDeviceSubnetMask(n);
    auto* family = xfamilyProxy();
    return family != nullptr ? family->XgetDeviceDante1SubnetMaskAddress() : std::nullopt;
}

std::optional<XIPAddress> XBrivantaPhysicalDevice::XgetDanteDeviceGateway(int n)
{
    if (danteAuxProxy != nullptr)
        return XPhysicalDevice::XgetDanteDeviceGateway(n);
    auto* family = xfamilyProxy();
    return family != nullptr ? family->XgetDeviceDante1GatewayAddress() : std::nullopt;
}

bool XBrivantaPhysicalDevice::XgetDanteDeviceDHCP(int n)
{
    if (danteAuxProxy != nullptr)
        return XPhysicalDevice::XgetDanteDeviceDHCP(n);
    auto* family = xfamilyProxy();
    return family != nullptr && family->XgetDeviceDante2DHCPEnableFlag();
}

std::optional<XIPAddress> XBrivantaPhysicalDevice::XgetDeviceDNSIP()
{
    auto* family = xfamilyProxy();
    return family != nullptr ? family->XgetDeviceDNSIP() : std::nullopt;
}

juce::uint16 XBrivantaPhysicalDevice::XgetDeviceBootID()
{
    auto* definition = XgetDeviceDefinitionCache();
    return definition != nullptr ? definition->bootID : 0;
}

bool XBrivantaPhysicalDevice::XisDanteDefined()
{
    auto* definition = XgetDeviceDefinitionCache();
    if (definition == nullptr)
        return false;
    const auto record = proxy->XcopyDeviceID();
    if (const auto* kaltor = dynamic_cast<const XKaltorDeviceID*>(record.get()))
        return definition->dante && definition->danteOptionAvailable && kaltor->cardIDs[0] != 0;
    return definition->dante;
}

// ------------------------------------------------------------------------------------------ operations

bool XBrivantaPhysicalDevice::XloginToDevice(const juce::String& password, bool force)
{
    auto* family = xfamilyProxy();
    const bool result = family != nullptr && family->XloginToDevice(password, force);
    XPhysicalDeviceManager::XgetInstance()->xupdateDeviceListXML();
    return result;
}

juce::String XBrivantaPhysicalDevice::XgetDevicePassword()
{
    auto* family = xfamilyProxy();
    return family != nullptr ? family->XgetDevicePassword() : juce::String();
}

bool XBrivantaPhysicalDevice::XsetDevicePassword(const juce::String& password)
{
    return xqueue<XBrivantaDeviceProxy>(PROXY_CMD_SET_DEVICE_PASSWORD, password);
}

namespace
{
void xcopy4(unsigned char* to, const unsigned char* from)
{
    if (from != nullptr)
        std::memcpy(to, from, 4);
}
void xcopy4(unsigned char* to, const std::optional<XIPAddress>& from)
{
    if (from)
        std::memcpy(to, from->data(), 4);
}
} // namespace

bool XBrivantaPhysicalDevice::XsetDeviceEthernet(const unsigned char* address, const unsigned char* mask,
                                                 const unsigned char* gateway, bool dhcp, const unsigned char* dns)
{
    networkConfiguration = new XDormekNetworkConfig();
    auto& c = *networkConfiguration;
    xcopy4(c.ipAddress, address);
    xcopy4(c.subnetMask, mask);
    xcopy4(c.gateway, gateway);
    c.dhcp = dhcp ? 1 : 0;
    xcopy4(c.dnsServer, dns);
    if (danteAuxProxy != nullptr)
    {
        const auto record = danteAuxProxy->XcopyDeviceID();
        const auto* dante = dynamic_cast<const XDanteDeviceID*>(record.get());
        const int count = dante != nullptr ? juce::jlimit(0, 2, dante->numberOfInterfaces) : 0;
        for (int i = 0; i < count; ++i)
        {
            xcopy4(c.danteIPAddress[i], danteAuxProxy->XgetDanteDeviceIp(i));
            xcopy4(c.danteSubnetMask[i], danteAuxProxy->XgetDanteDeviceSubnetMask(i));
            xcopy4(c.danteGateway[i], danteAuxProxy->XgetDanteDeviceGateway(i));
            c.danteDHCP[i] = danteAuxProxy->XgetDanteDeviceDHCP(i) ? 1 : 0;
        }
    }
    return xqueue<XBrivantaDeviceProxy>(PROXY_CMD_SET_ETHERNET, networkConfiguration.get());
}

bool XBrivantaPhysicalDevice::XsetDeviceDanteEthernet(const unsigned char* address1, const unsigned char* mask1,
                                                      const unsigned char* gateway1, bool dhcp1,
                                                      const unsigned char* address2, const unsigned char* mask2,
                                                      const unsigned char* gateway2, bool dhcp2)
{
    auto* family = xfamilyProxy();
    if (family == nullptr)
        return false;
    // A Kaltor device's network record has no Dante part: the command would load only the main
    // settings again, with no DNS server, and the Dante ones would be lost.
    if (dynamic_cast<XKaltorDeviceProxy*>(family) != nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaPhysicalDevice::XsetDeviceDanteEthernet: the network record of "
                                      + name + " carries no Dante settings");
        return false;
    }
    networkConfiguration = new XDormekNetworkConfig();
    auto& c = *networkConfiguration;
    xcopy4(c.ipAddress, family->XgetDeviceIPAddress().data());
    xcopy4(c.subnetMask, family->XgetDeviceSubnetMaskAddress().data());
    xcopy4(c.gateway, family->XgetDeviceGatewayAddress().data());
    c.dhcp = family->XgetDeviceDHCPEnableFlag() ? 1 : 0;
    const unsigned char* given[2][3] = { { address1, mask1, gateway1 }, { address2, mask2, gateway2 } };
    const bool dhcp[2] = { dhcp1, dhcp2 };
    for (int i = 0; i < 2; ++i)
    {
        xcopy4(c.danteIPAddress[i], given[i][0]);
        xcopy4(c.danteSubnetMask[i], given[i][1]);
        xcopy4(c.danteGateway[i], given[i][2]);
        c.danteDHCP[i] = dhcp[i] ? 1 : 0;
    }
    return xqueue<XBrivantaDeviceProxy>(PROXY_CMD_SET_ETHERNET, networkConfiguration.get());
}

void XBrivantaPhysicalDevice::XremoteResetDevice() { xqueue<XBrivantaDeviceProxy>(PROXY_CMD_REMOTE_RESET); }
void XBrivantaPhysicalDevice::XperformClearAllUserData() { xqueue<XBrivantaDeviceProxy>(PROXY_CMD_CLEAR_ALL_USER_DATA); }
void XBrivantaPhysicalDevice::XperformTCPTest() { xqueue<XBrivantaDeviceProxy>(PROXY_CMD_TCP_TEST); }
void XBrivantaPhysicalDevice::XperformUDPTest() { xqueue<XBrivantaDeviceProxy>(PROXY_CMD_UDP_TEST); }
void XBrivantaPhysicalDevice::XperformUDPLoopTestStart(const juce::String& interfaceName)
{
    xqueue<XBrivantaDeviceProxy>(PROXY_CMD_UDP_TEST_ON_INTERFACE, interfaceName);
}
void XBrivantaPhysicalDevice::XperformUDPLoopTestStop() { xqueue<XBrivantaDeviceProxy>(PROXY_CMD_END_UDP_TEST); }
void XBrivantaPhysicalDevice::XsynchroniseDeviceClock() { xqueue<XBrivantaDeviceProxy>(PROXY_CMD_SYNC_CLOCK); }

bool XBrivantaPhysicalDevice::XsetDeviceDNS(const unsigned char* dns)
{
    juce::uint32 value = 0;
    if (dns != nullptr)
        value = ((juce::uint32) dns[0] << 24) | ((juce::uint32) dns[1] << 16) | ((juce::uint32) dns[2] << 8) | dns[3];
    return xqueue<XBrivantaDeviceProxy>(PROXY_CMD_SET_DNS, (int) value);
}

bool XBrivantaPhysicalDevice::XsetTimeZone(bool ntp, const juce::String& zone)
{
    return xqueue<XBrivantaDeviceProxy>(PROXY_CMD_SET_TIME_ZONE, ntp, zone);
}

// ------------------------------------------------------------------------------------------ leaves

namespace
{
/** The proxy's record when it is a Brivanta one. */
std::unique_ptr<XDeviceID> xbrivantaRecord(XDeviceProxy* proxy)
{
    if (dynamic_cast<XBrivantaDSPDeviceProxy*>(proxy) == nullptr)
        return nullptr;
    auto record = proxy->XcopyDeviceID();
    return dynamic_cast<XBrivantaDeviceID*>(record.get()) != nullptr ? std::move(record) : nullptr;
}
} // namespace

juce::String XBrivantaDSPPhysicalDevice::XgetPhysicalDeviceNetlistHash()
{
    const auto record = xbrivantaRecord(proxy);
    return record != nullptr ? static_cast<XBrivantaDeviceID*>(record.get())->netlistHash : juce::String();
}

juce::String XBrivantaDSPPhysicalDevice::XgetPhysicalDeviceSchematicHash()
{
    const auto record = xbrivantaRecord(proxy);
    return record != nullptr ? static_cast<XBrivantaDeviceID*>(record.get())->schematicHash : juce::String();
}

juce::String XBrivantaDSPPhysicalDevice::XgetPhysicalDevicePresetHash(juce::uint16 preset)
{
    const auto record = xbrivantaRecord(proxy);
    if (record == nullptr || !record->presetHashes.contains(preset))
        return {};
    return record->presetHashes[preset];
}

bool XBrivantaDSPPhysicalDevice::XrecallDevicePreset(juce::uint16 preset, const juce::String& presetName)
{
    return xqueue<XBrivantaDSPDeviceProxy>(PROXY_CMD_RECALL_PRESET, (int) preset, presetName);
}

bool XKaltorPhysicalDevice::XreconnectWanDevice()
{
    auto* kaltor = dynamic_cast<XKaltorDeviceProxy*>(proxy);
    if (kaltor == nullptr || !kaltor->XisWanBasedDevice())
        return false;
    xqueue<XKaltorDeviceProxy>(PROXY_CMD_QUERY_WAN_DEVICE_INFO);
    return true;
}

void XKaltorPhysicalDevice::XreadDiagnosticZipFile(const juce::String& localPath)
{
    xqueue<XKaltorDeviceProxy>(PROXY_CMD_READ_DIAGNOSTIC_ARCHIVE, localPath);
}

void XKaltorDSPPhysicalDevice::XsetDeviceSamplingRate(DormekDSPSamplingRate rate)
{
    xqueue<XKaltorDSPDeviceProxy>(PROXY_CMD_SET_SAMPLING_RATE, (int) rate);
}

void XKaltorDSPPhysicalDevice::XreadProjectBackupFile(const juce::String& localPath)
{
    xqueue<XKaltorDSPDeviceProxy>(PROXY_CMD_READ_PROJECT_BACKUP, localPath);
}

XIP232PhysicalDevice::XIP232PhysicalDevice(XDeviceProxy* deviceProxy) : XPhysicalDevice(deviceProxy)
{
    width = XBrivantaPhysicalDevice::C_familyWidth;
    height = XBrivantaPhysicalDevice::C_familyHeight;
}

void XIP232PhysicalDevice::XobjectInitialize()
{
    XPhysicalDevice::XobjectInitialize();
    width = XBrivantaPhysicalDevice::C_familyWidth;
    height = XBrivantaPhysicalDevice::C_familyHeight;
}

juce::String XIP232PhysicalDevice::XgetDeviceVendor() { return XIP232DeviceID::C_defaultManufacture; }

bool XIP232PhysicalDevice::XconfigVO232Device(XIP232DeviceID* record)
{
    auto* gateway = dynamic_cast<XIP232DeviceProxy*>(proxy);
    return gateway != nullptr
           && gateway->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_SEND_IP232_CONFIG,
                                             record != nullptr ? juce::var(record) : juce::var());
}

bool XDalmiranteDSPPhysicalDevice::XloadDeviceNetlistSchematic(
    XDSPDormekNetlist* netlist, XDSPDormekPreset* preset, XDSPDormekSchematic* schematic,
    XDSPDormek3rdPartyControlConfig* thirdParty, XBrivantaWebFileListConfig* webFiles, XBrivantaPanelImageConfig* images,
    bool flag, const juce::String& text1, const juce::String& text2, bool second)
{
    auto* dsp = dynamic_cast<XDalmiranteDSPDeviceProxy*>(proxy);
    if (dsp == nullptr)
        return false;
    const auto command = second ? PROXY_CMD_SEND_DESIGN_FULL : PROXY_CMD_SEND_DESIGN;
    if (!dsp->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, command, juce::var(netlist), juce::var(schematic),
                                    juce::var(preset), juce::var(thirdParty), juce::var(webFiles), juce::var(images),
                                    flag, text1, text2))
        return false;
    readyStatus = 3;
    dsp->XsetDeviceDataStatus(3); // sends "b" when it changed; the dispatch then finds no change
    return true;
}
