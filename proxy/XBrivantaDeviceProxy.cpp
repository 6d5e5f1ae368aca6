#include "proxy/XBrivantaDeviceProxy.h"
#include "ids/XBrivantaDeviceID.h"
#include "object/XDeviceModelDefinition.h"
#include "object/XKaltorDeviceDefinition.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "core/XUtility.h"

XBrivantaDeviceProxy::XBrivantaDeviceProxy(XDeviceID* id)
    : XDeviceProxy(id)
{
}

XBrivantaDeviceProxy::~XBrivantaDeviceProxy() = default;

void XBrivantaDeviceProxy::XobjectInitialize()
{
    XDeviceProxy::XobjectInitialize();
    {
        const juce::ScopedLock sl(identityLock);
        udpTestInterfaceName = {};
    }
    tcpTestState = C_testNone;
    udpTestState = C_testNone;
    udpTestTicks = -1;
    interfaceTestRunning = false;
    probeSendTime = 0;
    probesSent = 0;
    repliesReceived = 0;
    probesLost = 0;
    for (auto& counter : replyHistogram)
        counter = 0;
    usbLoading = false;
}

XBrivantaDeviceID* XBrivantaDeviceProxy::xbrivantaIdentity() const
{
    return dynamic_cast<XBrivantaDeviceID*>(identity.get());
}

void XBrivantaDeviceProxy::xsetLocalFlag(juce::uint32 flag, bool set)
{
    {
        const juce::ScopedLock sl(identityLock);
        if (set)
            identity->localStatusFlags |= flag;
        else
            identity->localStatusFlags &= ~flag;
    }
    XsendAction(C_actionLocalStatus);
}

// ------------------------------------------------------------------------------------------------ getters

juce::String XBrivantaDeviceProxy::XgetDeviceModelDescription()
{
    if (auto* definition = definitionCache.load())
        return definition->description;
    return XDeviceProxy::XgetDeviceModelDescription();
}

DormekObjectID XBrivantaDeviceProxy::XgetNetworkViewGUIObjectID()
{
    auto* definition = definitionCache.load();
    if (definition != nullptr && definition->deviceModelDefinition != nullptr)
        return definition->deviceModelDefinition->networkViewID;
    return C_genericNetworkViewID;
}

juce::String XBrivantaDeviceProxy::XgetDeviceImageName()
{
    if (auto* definition = definitionCache.load())
        return definition->image;
    return C_defaultDeviceImageName;
}

int XBrivantaDeviceProxy::XgetNumIOPoints(int type, int behaviour)
{
    auto* d = definitionCache.load();
    if (d == nullptr || (behaviour != 0 && behaviour != 1))
        return 0;
    const bool in = behaviour == 0;
    switch (type)
    {
        case 4: return in ? d->numIn : d->numOut;
        case 2: return in ? d->numNetIn : d->numNetOut;
        case 5: return in ? d->numLogicIn : d->numLogicOut;
        default: return 0;
    }
}

juce::String XBrivantaDeviceProxy::XgetDeviceFullVersionString()
{
    const juce::ScopedLock sl(identityLock);
    auto* id = xbrivantaIdentity();
    if (id == nullptr)
        return {};
    return "Digital(" + id->XgetDeviceVersion() + ") Analog(" + juce::String((unsigned) id->analogID) + ":"
           + juce::String((unsigned) id->analogVersion) + ") Panel(" + juce::String((unsigned) id->panelID) + ":"
           + juce::String((unsigned) id->panelVersion) + ")";
}

juce::String XBrivantaDeviceProxy::XgetDevicePassword()
{
    const juce::ScopedLock sl(identityLock);
    auto* id = xbrivantaIdentity();
    return id != nullptr ? id->devicePassword : juce::String();
}

juce::String XBrivantaDeviceProxy::XgetDeviceLocalPassword()
{
    const juce::ScopedLock sl(identityLock);
    auto* id = xbrivantaIdentity();
    return id != nullptr ? id->localPassword : juce::String();
}

bool XBrivantaDeviceProxy::XisDeviceHasPassword()
{
    return XgetDevicePassword().isNotEmpty();
}

bool XBrivantaDeviceProxy::XisDevicePasswordValid()
{
    const juce::ScopedLock sl(identityLock);
    auto* id = xbrivantaIdentity();
    return id != nullptr && (id->devicePassword.isEmpty() || id->devicePassword == id->localPassword);
}

bool XBrivantaDeviceProxy::XloginToDevice(const juce::String& password, bool force)
{
    const juce::ScopedLock sl(identityLock);
    auto* id = xbrivantaIdentity();
    if (id == nullptr)
        return false;
    id->localPassword = password;
    return force || id->devicePassword.isEmpty() || id->devicePassword == password;
}

bool XBrivantaDeviceProxy::XisFirmwareUpgrading()
{
    const juce::ScopedLock sl(identityLock);
    auto* id = xbrivantaIdentity();
    return id != nullptr && id->upgrading;
}

namespace
{
std::optional<XIPAddress> addressOf(const unsigned char* bytes)
{
    XIPAddress out;
    std::copy(bytes, bytes + 4, out.begin());
    return out;
}
} // namespace

std::optional<XIPAddress> XBrivantaDeviceProxy::XgetDeviceDante1IPAddress()
{
    const juce::ScopedLock sl(identityLock);
    auto* id = xbrivantaIdentity();
    return id != nullptr ? addressOf(id->dante[0].ip) : std::nullopt;
}
std::optional<XIPAddress> XBrivantaDeviceProxy::XgetDeviceDante1SubnetMaskAddress()
{
    const juce::ScopedLock sl(identityLock);
    auto* id = xbrivantaIdentity();
    return id != nullptr ? addressOf(id->dante[0].subnetMask) : std::nullopt;
}
std::optional<XIPAddress> XBrivantaDeviceProxy::XgetDeviceDante1GatewayAddress()
{
    const juce::ScopedLock sl(identityLock);
    auto* id = xbrivantaIdentity();
    return id != nullptr ? addressOf(id->dante[0].gateway) : std::nullopt;
}
bool XBrivantaDeviceProxy::XgetDeviceDante1DHCPEnableFlag()
{
    const juce::ScopedLock sl(identityLock);
    auto* id = xbrivantaIdentity();
    return id != nullptr && id->dante[0].dhcp != 0;
}
std::optional<XIPAddress> XBrivantaDeviceProxy::XgetDeviceDante2IPAddress()
{
    const juce::ScopedLock sl(identityLock);
    auto* id = xbrivantaIdentity();
    return id != nullptr ? addressOf(id->dante[1].ip) : std::nullopt;
}
std::optional<XIPAddress> XBrivantaDeviceProxy::XgetDeviceDante2SubnetMaskAddress()
{
    const juce::ScopedLock sl(identityLock);
    auto* id = xbrivantaIdentity();
    return id != nullptr ? addressOf(id->dante[1].subnetMask) : std::nullopt;
}
std::optional<XIPAddress> XBrivantaDeviceProxy::XgetDeviceDante2GatewayAddress()
{
    const juce::ScopedLock sl(identityLock);
    auto* id = xbrivantaIdentity();
    return id != nullptr ? addressOf(id->dante[1].gateway) : std::nullopt;
}
bool XBrivantaDeviceProxy::XgetDeviceDante2DHCPEnableFlag()
{
    const juce::ScopedLock sl(identityLock);
    auto* id = xbrivantaIdentity();
    return id != nullptr && id->dante[1].dhcp != 0;
}
std::optional<XIPAddress> XBrivantaDeviceProxy::XgetDeviceDNSIP()
{
    const juce::ScopedLock sl(identityLock);
    auto* id = xbrivantaIdentity();
    return id != nullptr ? addressOf(id->dnsServer) : std::nullopt;
}
bool XBrivantaDeviceProxy::XgetDeviceNTPEnabled()
{
    const juce::ScopedLock sl(identityLock);
    auto* id = xbrivantaIdentity();
    return id != nullptr && id->ntp;
}
juce::String XBrivantaDeviceProxy::XgetDeviceTimeZone()
{
    const juce::ScopedLock sl(identityLock);
    auto* id = xbrivantaIdentity();
    return id != nullptr ? id->timeZone : juce::String();
}

// ------------------------------------------------------------------------------------------------ state changes

bool XBrivantaDeviceProxy::XsetProxyOnlineStatus(bool online)
{
    return xchangeOnlineFlag(online, C_actionOnline);
}

void XBrivantaDeviceProxy::XsetDeviceOnlineStatus(bool online)
{
    xsetDeviceOnlineStatusWithCommands(online);
}

bool XBrivantaDeviceProxy::XcheckAndUpdateDeviceID(XDeviceID* newID)
{
    if (newID == nullptr)
        return false;
    bool upgradingChanged = false, changed = false, idChanged = false, nameChanged = false;
    {
        const juce::ScopedLock sl(identityLock);
        auto* held = xbrivantaIdentity();
        auto* incoming = dynamic_cast<XBrivantaDeviceID*>(newID);
        if (held != nullptr && incoming != nullptr)
            upgradingChanged = held->upgrading != incoming->upgrading;
        if (!identity->XisTheSameID(newID))
        {
            changed = true;
            nameChanged = identity->name != newID->name;
            idChanged = identity->deviceID != newID->deviceID;
            identity->XcopyFromIDObject(newID, true);
        }
    }
    if (changed)
    {
        if (idChanged)
            XsendAction(C_actionIdentity);
        if (nameChanged)
            XsendAction(C_actionName);
        XupdateDeviceFirmwareStatus();
    }
    if (upgradingChanged)
        XsendAction(C_actionFirmware);
    return changed;
}

void XBrivantaDeviceProxy::XsetDeviceDefinitionCache(XKaltorDeviceDefinition* definition)
{
    definitionCache = definition;
    XupdateDeviceFirmwareStatus();
}

namespace
{
/** The decimal value of the text before the first version separator (0 when it starts with one). */
int majorNumber(const juce::String& version)
{
    const int end = version.indexOfAnyOf(XUtility::C_versionSeparatorChar);
    return XUtility::XreadInt32(end < 0 ? version : version.substring(0, end));
}
} // namespace

void XBrivantaDeviceProxy::XupdateDeviceFirmwareStatus()
{
    auto* definition = definitionCache.load();
    if (definition == nullptr)
        return;
    const juce::String required =
        definition->deviceModelDefinition != nullptr ? definition->deviceModelDefinition->cpuFirmware : juce::String();
    const juce::String reported = XgetDeviceVersionString();

    bool older = false, majorOlder = false;
    if (XUtility::XcheckDeviceVersion(required, reported))
        ;
    else if (reported.isEmpty())
        majorOlder = true;
    else if (majorNumber(required) <= majorNumber(reported))
        older = true;
    else
        majorOlder = true;
    xsetLocalFlag(C_firmwareOlderFlag, older);
    xsetLocalFlag(C_firmwareMajorOlderFlag, majorOlder);
}

// ------------------------------------------------------------------------------------------------ tick

void XBrivantaDeviceProxy::XtimerCallback()
{
    XDeviceProxy::XtimerCallback();

    // The reply may end the wait (-1) on the network thread while the tick counts: every step moves
    // on only from the count read here, so an answered probe is never counted lost.
    int before = udpTestTicks.load();
    if (udpTestState.load() == C_testRunning && before >= 0)
    {
        const int limit = interfaceTestRunning.load() ? C_probeLostTicks : C_udpTestFailTicks;
        if (before < limit)
            udpTestTicks.compare_exchange_strong(before, before + 1);
        else if (udpTestTicks.compare_exchange_strong(before, -1))
        {
            if (interfaceTestRunning.load())
            {
                ++probesLost;
                ++replyHistogram[C_histogramSize - 1];
            }
            else
                udpTestState = C_testFailed;
            XsendAction(C_actionUDPTest);
        }
    }
    if (interfaceTestRunning.load() && udpTestTicks.load() == -1)
    {
        juce::String name;
        {
            const juce::ScopedLock sl(identityLock);
            name = udpTestInterfaceName;
        }
        xperformUDPTestOnInterface(name);
    }
}

// ------------------------------------------------------------------------------------------------ commands

bool XBrivantaDeviceProxy::XperformRemoteCommand(XProxyCommandType command)
{
    switch (command)
    {
        case PROXY_CMD_REMOTE_RESET: return xremoteResetDevice();
        case PROXY_CMD_TCP_TEST:
        {
            const bool result = xperformTCPTest();
            XsendAction(C_actionTCPTest);
            return result;
        }
        case PROXY_CMD_UDP_TEST:
        {
            const bool result = xperformUDPTest();
            XsendAction(C_actionUDPTest);
            return result;
        }
        case PROXY_CMD_END_UDP_TEST:
            interfaceTestRunning = false;
            udpTestState = C_testNone;
            XsendAction(C_actionUDPTest);
            return true;
        case PROXY_CMD_CLEAR_ALL_USER_DATA:
        {
            // Before or after a design upload of the device, never inside it.
            const XDeviceUploadUnit unit(XgetDeviceKey());
            return xperformClearAllUserData();
        }
        case PROXY_CMD_SYNC_CLOCK: return xsyncDeviceRealTimeClock();
        default: return XDeviceProxy::XperformRemoteCommand(command);
    }
}

bool XBrivantaDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1)
{
    switch (command)
    {
        case PROXY_CMD_SET_DEVICE_NAME:
        {
            // An upload writes the design's name: a rename goes before or after it.
            const XDeviceUploadUnit unit(XgetDeviceKey());
            return xsetDeviceName(a1.toString());
        }
        case PROXY_CMD_FLASH_FRONT_PANEL: return xflashDeviceFrontPanel((bool) a1);
        case PROXY_CMD_MUTE_DEVICE: return xmuteDevice((bool) a1);
        case PROXY_CMD_SET_DEVICE_PASSWORD: return xsetDevicePassword(a1.toString());
        case PROXY_CMD_SET_ETHERNET:
        {
            auto* configuration = dynamic_cast<XDormekNetworkConfig*>(a1.getObject());
            return configuration != nullptr && xsetDeviceEthernet(configuration);
        }
        case PROXY_CMD_DEVICE_ONLINE:
            XsetDeviceDataStatus(1);
            return true;
        case PROXY_CMD_UDP_TEST_ON_INTERFACE:
        {
            xstartInterfaceTest(a1.toString());
            juce::String name = a1.toString();
            const bool result = xperformUDPTestOnInterface(name);
            XsendAction(C_actionUDPTest);
            return result;
        }
        case PROXY_CMD_LOAD_FIRMWARE:
        {
            auto* firmware = dynamic_cast<XDormekFirmware*>(a1.getObject());
            if (firmware == nullptr)
                return true;
            return firmware->XgetFirmwareType() == DORMEK_FIRMWARE_POKANA ? xloadAndroidDeviceFirmware(firmware)
                                                                          : xloadDeviceFirmware(firmware);
        }
        case PROXY_CMD_LOAD_USB_FIRMWARE:
        {
            auto* firmware = dynamic_cast<XDormekFirmware*>(a1.getObject());
            if (firmware == nullptr || firmware->XgetFirmwareType() != DORMEK_FIRMWARE_BRIVANTA)
                return true;
            return xloadDeviceUSBFirmware(firmware);
        }
        case PROXY_CMD_SET_DNS: return xsetDNSIP((unsigned int) (juce::int64) a1);
        default: return XDeviceProxy::XperformRemoteCommand(command, a1);
    }
}

bool XBrivantaDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2)
{
    if (command == PROXY_CMD_SET_TIME_ZONE)
        return xsetTimeZone((bool) a1, a2.toString());
    return XDeviceProxy::XperformRemoteCommand(command, a1, a2);
}

bool XBrivantaDeviceProxy::XloadFirmwareFile(XDormekFirmware* firmware, juce::String& errorText)
{
    if (firmware == nullptr)
        return false;
    if (XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_LOAD_FIRMWARE,
                              juce::var(static_cast<juce::ReferenceCountedObject*>(firmware))))
        return true;
    errorText = XLiteral::XgetText(C_firmwareQueueErrorEntry);
    return false;
}

bool XBrivantaDeviceProxy::XloadUSBFirmwareFile(XDormekFirmware* firmware, juce::String& errorText)
{
    if (firmware == nullptr)
        return false;
    if (XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_LOAD_USB_FIRMWARE,
                              juce::var(static_cast<juce::ReferenceCountedObject*>(firmware))))
        return true;
    errorText = XLiteral::XgetText(C_firmwareQueueErrorEntry);
    return false;
}
