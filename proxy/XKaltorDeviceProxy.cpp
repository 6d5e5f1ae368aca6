#include "proxy/XKaltorDeviceProxy.h"

#include "object/XDefinitionLibraryManager.h"
#include "object/XDeviceModelDefinition.h"
#include "ids/XDormekFirmware.h"
#include "object/XKaltorDeviceDefinition.h"
#include "ids/XKaltorDeviceID.h"
#include "ids/XKaltorRecoveryFirmware.h"
#include "net/XKaltorDeviceTransferLock.h"
#include "net/XKaltorService.h"
#include "net/XKaltorServiceSegments.h"
#include "core/XLogger.h"
#include "object/XSystemComponentDefinition.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "proxy/XDeviceUploadUnit.h"

#include <chrono>
#include <cstring>

const juce::String XKaltorDeviceProxy::C_logfileFileName { "/root/tmp/dormek_runtime.log" };
const juce::String XKaltorDeviceProxy::C_diagnosticZipFileName { "/root/tmp/dormek_log.tar.gz" };

XKaltorDeviceProxy::XKaltorDeviceProxy(XDeviceID* id) : XBrivantaDeviceProxy(id), firmwareStagingPath("/root/tmp/Firmware.zip")
{
}

XKaltorDeviceProxy::~XKaltorDeviceProxy() = default;

XKaltorDeviceID* XKaltorDeviceProxy::xkaltorIdentity() const
{
    return dynamic_cast<XKaltorDeviceID*>(identity.get());
}

// ------------------------------------------------------------------------------------ commands
bool XKaltorDeviceProxy::XperformRemoteCommand(XProxyCommandType command)
{
    switch (command)
    {
        case PROXY_CMD_DEVICE_ONLINE:
            XsetDeviceDataStatus(1);
            return true;
        case PROXY_CMD_CLEAR_ALL_USER_DATA:
        {
            // Before or after a design upload of the device, never inside it.
            const XDeviceUploadUnit unit(XgetDeviceKey());
            if (!xperformClearAllUserData())
                return false;
            if (auto address = xkaltorAddress())
                XKaltorService::XdisconnectRemoteDevice(address.get(), true, false);
            XsetProxyOnlineStatus(false);
            return true;
        }
        case PROXY_CMD_READ_CLOCK:
            xreadClock();
            return true;
        case PROXY_CMD_QUERY_WAN_DEVICE_INFO:
        {
            // A copy: the reply reaches the proxy's own record through the manager's listener.
            auto address = xkaltorAddress();
            return address != nullptr && XKaltorService::XsendWanDeviceInfoQueryRequest(address.get());
        }
        default:
            return XBrivantaDeviceProxy::XperformRemoteCommand(command);
    }
}

bool XKaltorDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1)
{
    switch (command)
    {
        case PROXY_CMD_LOAD_USB_FIRMWARE:
        {
            auto* firmware = dynamic_cast<XDormekFirmware*>(a1.getObject());
            if (firmware != nullptr && firmware->XgetFirmwareType() == DORMEK_FIRMWARE_KALTOR)
                return xloadDeviceUSBFirmware(firmware);
            return true;
        }
        case PROXY_CMD_READ_RUNTIME_LOG:
            return xreadDeviceFileToLocalFile(C_logfileFileName, a1.toString(), false);
        case PROXY_CMD_READ_DIAGNOSTIC_ARCHIVE:
            return xreadDeviceFileToLocalFile(C_diagnosticZipFileName, a1.toString(), false);
        default:
            return XBrivantaDeviceProxy::XperformRemoteCommand(command, a1);
    }
}

bool XKaltorDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2)
{
    if (command == PROXY_CMD_ACCEPTED_WITHOUT_EFFECT)
        return true; // the values are not used by this family
    return XBrivantaDeviceProxy::XperformRemoteCommand(command, a1, a2);
}

// Three to seven arguments: no command of this family takes them; the base logs the number.
bool XKaltorDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                                               const juce::var& a3)
{
    XBrivantaDeviceProxy::XperformRemoteCommand(command, a1, a2, a3);
    return false;
}

bool XKaltorDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                                               const juce::var& a3, const juce::var& a4)
{
    XBrivantaDeviceProxy::XperformRemoteCommand(command, a1, a2, a3, a4);
    return false;
}

bool XKaltorDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                                               const juce::var& a3, const juce::var& a4, const juce::var& a5)
{
    XBrivantaDeviceProxy::XperformRemoteCommand(command, a1, a2, a3, a4, a5);
    return false;
}

bool XKaltorDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                                               const juce::var& a3, const juce::var& a4, const juce::var& a5,
                                               const juce::var& a6)
{
    XBrivantaDeviceProxy::XperformRemoteCommand(command, a1, a2, a3, a4, a5, a6);
    return false;
}

bool XKaltorDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                                               const juce::var& a3, const juce::var& a4, const juce::var& a5,
                                               const juce::var& a6, const juce::var& a7)
{
    XBrivantaDeviceProxy::XperformRemoteCommand(command, a1, a2, a3, a4, a5, a6, a7);
    return false;
}

std::unique_ptr<XDeviceID> XKaltorDeviceProxy::xkaltorAddress() const
{
    auto copy = xaddressCopy();
    if (dynamic_cast<XKaltorDeviceID*>(copy.get()) == nullptr)
        return nullptr;
    return copy;
}

bool XKaltorDeviceProxy::xreadClock()
{
    auto copy = xaddressCopy();
    if (dynamic_cast<XKaltorDeviceID*>(copy.get()) == nullptr)
        return false;
    juce::String clock;
    if (!XKaltorService::XreadDeviceRTClock(copy.get(), clock))
        return false;
    {
        const juce::ScopedLock sl(identityLock);
        if (auto* kaltor = xkaltorIdentity())
            kaltor->clockText = clock;
    }
    XsendAction(C_actionClock);
    return true;
}

// ------------------------------------------------------------------------------ status and identity
bool XKaltorDeviceProxy::XsetProxyOnlineStatus(bool online)
{
    if (proxyOnline.exchange(online) == online)
        return false;
    XsendAction(C_actionOnline);
    return true;
}

void XKaltorDeviceProxy::XresolveCardDefinitions(XKaltorDeviceID& record, const XDeviceModelDefinition* model)
{
    for (int slot = 0; slot < XKaltorDeviceID::C_slotCount; ++slot)
    {
        const int type = record.cardTypes[slot];
        record.cardIDs[slot] = model != nullptr && type >= 0 && type < XDeviceModelDefinition::C_ioBoardCodeCount
                                   ? model->ioBoardTable[type]
                                   : C_noDefinitionID;
    }
}

bool XKaltorDeviceProxy::XcheckAndUpdateDeviceID(XDeviceID* newID)
{
    bool cardsDiffer = false;
    {
        const juce::ScopedLock sl(identityLock);
        if (auto* held = xkaltorIdentity())
        {
            auto* incoming = dynamic_cast<XKaltorDeviceID*>(newID);
            cardsDiffer = incoming == nullptr;
            for (int slot = 0; !cardsDiffer && slot < XKaltorDeviceID::C_slotCount; ++slot)
                cardsDiffer = held->cardIDs[slot] != incoming->cardIDs[slot]
                              || held->cardTypes[slot] != incoming->cardTypes[slot];
        }
    }
    const bool changed = XBrivantaDeviceProxy::XcheckAndUpdateDeviceID(newID);
    if (changed)
    {
        {
            const juce::ScopedLock sl(identityLock);
            if (auto* held = xkaltorIdentity())
                if (auto* definition = dynamic_cast<XKaltorDeviceDefinition*>(
                        XDefinitionLibraryManager::C_Singleton.XgetDefinition(held->modelName)))
                    XresolveCardDefinitions(*held, definition->deviceModelDefinition);
        }
        XreconstructCachedIOPoints();
    }
    if (cardsDiffer)
        XsendAction(C_actionDetails);
    return changed;
}

bool XKaltorDeviceProxy::XisWanBasedDevice()
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    return kaltor != nullptr && kaltor->remote;
}

void XKaltorDeviceProxy::XsetDeviceAsWanBased(bool wideArea)
{
    {
        const juce::ScopedLock sl(identityLock);
        auto* kaltor = xkaltorIdentity();
        if (kaltor == nullptr)
            return;
        kaltor->remote = wideArea;
    }
    sendChangeMessage();
}

juce::String XKaltorDeviceProxy::XgetDeviceFullVersionString()
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    if (kaltor == nullptr)
        return {};
    return "CPU (" + kaltor->XgetDeviceVersion() + ") Main Board (" + kaltor->versions[0] + ")";
}

int XKaltorDeviceProxy::XgetNumIOPoints(int type, int behaviour)
{
    if (type < 0 || type >= C_ioTypeCount || behaviour < 0 || behaviour >= C_ioBehaviourCount)
        return 0;
    const juce::ScopedLock sl(ioPointLock);
    return ioPoints[type][behaviour];
}

bool XKaltorDeviceProxy::XsetDeviceIDStatusFlag(unsigned int flags)
{
    unsigned int previous;
    {
        const juce::ScopedLock sl(identityLock);
        previous = identity->statusFlags;
        if (previous == flags)
            return false;
        identity->statusFlags = flags;
        if (auto* kaltor = xkaltorIdentity(); kaltor != nullptr && ((previous ^ flags) & 0x40) != 0)
            kaltor->upgrading = (flags & 0x40) != 0;
    }
    XsendAction(C_actionStatusFlags);
    if (((previous ^ flags) & 0x40) != 0)
        sendChangeMessage();
    if ((previous & 0x100) != 0 && (flags & 0x100) == 0)
    {
        auto copy = xaddressCopy();
        XKaltorService::XsendDeviceInfoRequest(copy.get());
    }
    return true;
}

juce::String XKaltorDeviceProxy::XgetDevicePassword()
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    return kaltor != nullptr ? kaltor->password : juce::String();
}

juce::String XKaltorDeviceProxy::XgetDeviceLocalPassword()
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    return kaltor != nullptr ? kaltor->localPassword : juce::String();
}

bool XKaltorDeviceProxy::XisDeviceHasPassword()
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    return kaltor != nullptr && kaltor->password.isNotEmpty();
}

bool XKaltorDeviceProxy::XisDevicePasswordValid()
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    return kaltor != nullptr && (kaltor->password.isEmpty() || kaltor->localPassword == kaltor->password);
}

bool XKaltorDeviceProxy::XloginToDevice(const juce::String& password, bool force)
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    if (kaltor == nullptr)
        return false;
    kaltor->localPassword = password;
    return force || kaltor->password.isEmpty() || kaltor->password == password;
}

bool XKaltorDeviceProxy::XisFirmwareUpgrading()
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    return kaltor != nullptr && kaltor->upgrading;
}

std::optional<XMacAddress> XKaltorDeviceProxy::xdanteMac(int n)
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    if (kaltor == nullptr)
        return std::nullopt;
    XMacAddress out;
    std::copy(kaltor->dante[n].mac, kaltor->dante[n].mac + 6, out.begin());
    return out;
}

std::optional<XIPAddress> XKaltorDeviceProxy::xdanteAddress(int n, int part)
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    if (kaltor == nullptr)
        return std::nullopt;
    const auto& dante = kaltor->dante[n];
    const unsigned char* bytes = part == 0 ? dante.ip : part == 1 ? dante.subnetMask : dante.gateway;
    XIPAddress out;
    std::copy(bytes, bytes + 4, out.begin());
    return out;
}

bool XKaltorDeviceProxy::xdanteDHCP(int n)
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    return kaltor != nullptr && kaltor->dante[n].dhcp != 0;
}

std::optional<XIPAddress> XKaltorDeviceProxy::XgetDeviceDNSIP()
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    if (kaltor == nullptr)
        return std::nullopt;
    XIPAddress out;
    std::copy(kaltor->dnsServer, kaltor->dnsServer + 4, out.begin());
    return out;
}

bool XKaltorDeviceProxy::XgetDeviceNTPEnabled()
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    return kaltor != nullptr && kaltor->ntp;
}

juce::String XKaltorDeviceProxy::XgetDeviceTimeZone()
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    return kaltor != nullptr ? kaltor->timeZone : juce::String();
}

juce::String XKaltorDeviceProxy::XgetDeviceClockText()
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    return kaltor != nullptr ? kaltor->clockText : juce::String();
}

void XKaltorDeviceProxy::XsetDeviceDefinitionCache(XKaltorDeviceDefinition* definition)
{
    XBrivantaDeviceProxy::XsetDeviceDefinitionCache(definition);
    XreconstructCachedIOPoints();
}

void XKaltorDeviceProxy::XreconstructCachedIOPoints()
{
    auto* definition = definitionCache.load();
    if (definition == nullptr || !definition->ioCardConfigurable)
        return;
    int cardIDs[XKaltorDeviceID::C_slotCount] {};
    bool haveIdentity;
    {
        const juce::ScopedLock sl(identityLock);
        auto* kaltor = xkaltorIdentity();
        haveIdentity = kaltor != nullptr;
        if (haveIdentity)
            std::copy(kaltor->cardIDs, kaltor->cardIDs + XKaltorDeviceID::C_slotCount, cardIDs);
    }
    int counts[C_ioTypeCount][C_ioBehaviourCount] {};
    auto board = [](int id) -> XIOBoardDefinition* {
        return id > 0 ? dynamic_cast<XIOBoardDefinition*>(XDefinitionLibraryManager::C_Singleton.XgetDefinition((unsigned int) id))
                      : nullptr;
    };
    auto points = [](const XIOBoardDefinition* b, int type, int behaviour) {
        return b->XgetPointCount(XConnectivityObjectDefinition::XgetDimensionIndex(0, type, behaviour));
    };
    if (haveIdentity)
    {
        for (int slot = 1; slot < XKaltorDeviceID::C_slotCount; ++slot)
            if (auto* b = board(cardIDs[slot]))
                for (int t = 0; t < C_ioTypeCount; ++t)
                    for (int d = 0; d < C_ioBehaviourCount; ++d)
                        counts[t][d] += points(b, t, d);
        // A Dante card carries the device's whole I/O: its counts replace the option-card sums.
        if (auto* b = board(cardIDs[0]))
            for (int t = 0; t < C_ioTypeCount; ++t)
                for (int d = 0; d < C_ioBehaviourCount; ++d)
                    counts[t][d] = points(b, t, d);
    }
    const juce::ScopedLock sl(ioPointLock);
    std::memcpy(ioPoints, counts, sizeof(ioPoints));
}

bool XKaltorDeviceProxy::xreadDeviceFileToLocalFile(const juce::String& deviceFile, const juce::String& localPath,
                                                    bool unzip)
{
    if (deviceFile.isEmpty() || localPath.isEmpty() || !juce::File::isAbsolutePath(localPath))
        return false;
    auto copy = xaddressCopy();
    if (dynamic_cast<XKaltorDeviceID*>(copy.get()) == nullptr)
        return false;
    // One fetch of the device at a time, from the file's information to its local copy: the copy
    // left is the file as the last fetch read it, whole, and never a mix of two fetches.
    const XKaltorDeviceTransferLock fetching(copy.get());
    juce::String fileName = deviceFile, hash;
    unsigned int size = 0;
    if (!XKaltorService::XreadDeviceFileInfo(copy.get(), fileName, size, hash) || size == 0)
        return false;
    if (size > C_maxDeviceFileSize)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorDeviceProxy->xreadDeviceFileToLocalFile: device file too large:" + deviceFile
                                      + " size " + juce::String(size));
        return false;
    }
    juce::HeapBlock<unsigned char> data(size);
    if (!XKaltorService::XreadDeviceFile(copy.get(), fileName, data.get(), size))
        return false;
    const juce::File local(localPath);
    if (!local.getParentDirectory().isDirectory())
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorDeviceProxy->xreadDeviceFileToLocalFile: error creating File:" + localPath);
        return false;
    }
    juce::MemoryBlock unzipped;
    const bool useUnzipped = unzip && XUtility::XisZipData(data.get(), size)
                             && XUtility::XunzipMemoryToMemory(data.get(), size, unzipped);
    // Written beside the target and moved over it once complete, so that a reader polling for the
    // file never meets it half written; a failure leaves the old file as it was.
    const bool written = XXMLUtility::XsafeSave(local, [&](juce::FileOutputStream* stream) {
        return useUnzipped ? stream->write(unzipped.getData(), unzipped.getSize()) : stream->write(data.get(), size);
    }, false);
    if (!written)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorDeviceProxy->xreadDeviceFileToLocalFile: error writing File:" + localPath);
        return false;
    }
    return true;
}

// ------------------------------------------------------------------------------ device operations
bool XKaltorDeviceProxy::xremoteResetDevice()
{
    auto address = xkaltorAddress();
    if (address == nullptr)
        return false;
    if (XKaltorService::XsendSimpleTCPStringCommand(address.get(), DORMEK_KALTOR_CMD_RESET))
        return true;
    // The control connection refused or failed: the reset goes out by broadcast, addressed by MAC.
    XKaltorStringMessage message;
    if (!XKaltorService::XinitializeMacAddressedMessage(message, DORMEK_KALTOR_CMD_RESET, address->deviceID))
        return false;
    auto* service = XKaltorService::XgetInstance();
    const bool sent = service->xudpSendBroadcastCommandToAllInterfaces(&message);
    service->xudpSendBroadcastCommandtoUniverse(&message);
    return sent;
}

bool XKaltorDeviceProxy::xawaitDeviceAnswerAfterRestart(const char* command)
{
    using Clock = std::chrono::steady_clock;
    const auto bound = std::chrono::milliseconds(juce::jmax(0, restartWaitMilliseconds));
    const auto since = Clock::now();
    for (;;)
    {
        auto address = xkaltorAddress();
        if (address == nullptr)
            return false;
        if (XKaltorService::XcheckDeviceAnswers(address.get()))
            return true;
        const auto waited = Clock::now() - since;
        if (waited >= bound || XKaltorService::XgetInstance()->xcontrolPool() == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, "XKaltorDeviceProxy->xawaitDeviceAnswerAfterRestart: " + address->name + " did not answer within "
                                          + juce::String((int) bound.count()) + " ms after " + command);
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(bound - waited).count();
        juce::Thread::sleep((int) juce::jmin((long long) juce::jmax(1, restartLookPauseMilliseconds), (long long) left));
    }
}

bool XKaltorDeviceProxy::xperformUDPTest()
{
    xarmUDPTestProbe();
    auto address = xaddressCopy();
    return xudpTestSent(XKaltorService::XperformUdpTest(address.get()));
}

bool XKaltorDeviceProxy::xperformUDPTestOnInterface(juce::String& interfaceIP)
{
    xarmUDPTestProbe();
    auto address = xaddressCopy();
    return xudpTestSent(XKaltorService::XperformUdpTestOnInterface(address.get(), interfaceIP));
}

bool XKaltorDeviceProxy::xsetDeviceEthernet(XDormekNetworkConfig* config)
{
    auto address = xkaltorAddress();
    if (config == nullptr || address == nullptr)
        return false;
    // IP, gateway, subnet mask, DHCP flag, DNS server: each address first octet first.
    unsigned char record[17];
    std::memcpy(record, config->ipAddress, 4);
    std::memcpy(record + 4, config->gateway, 4);
    std::memcpy(record + 8, config->subnetMask, 4);
    record[12] = config->dhcp != 0 ? 1 : 0;
    std::memcpy(record + 13, config->dnsServer, 4);
    bool sent = XKaltorService::XsendTCPBinaryCommand(address.get(), DORMEK_KALTOR_CMD_UPLOAD, "/Sys/NetworkConfig",
                                                      record, (int) sizeof(record));
    if (!sent)
    {
        XKaltorStringMessage message;
        const char* caller = "XKaltorDeviceProxy::xsetDeviceEthernet";
        const std::pair<const char*, juce::String> settings[] = {
            { "/Sys/Ip", XUtility::XconvertIpAddressToString(config->ipAddress) },
            { "/Sys/Gateway", XUtility::XconvertIpAddressToString(config->gateway) },
            { "/Sys/Subnet", XUtility::XconvertIpAddressToString(config->subnetMask) },
            { "/Sys/Dhcp", config->dhcp != 0 ? "1" : "0" },
            { "/Sys/DNSIp", XUtility::XconvertIpAddressToString(config->dnsServer) },
        };
        bool built = XKaltorService::XinitializeMacAddressedMessage(message, DORMEK_KALTOR_CMD_SET_ETHERNET,
                                                                    address->deviceID);
        for (auto& setting : settings)
            built = built
                    && XaddKaltorTextSegment(message, DORMEK_KALTOR_CMD_SET_ETHERNET, setting.first, setting.second, caller)
                           == DORMEK_SEGMENT_ADDED;
        if (!built)
            return false;
        auto* service = XKaltorService::XgetInstance();
        sent = service->xudpSendBroadcastCommandToAllInterfaces(&message);
        service->xudpSendBroadcastCommandtoUniverse(&message);
    }
    return sent && XKaltorService::XsendDeviceInfoRequest(address.get());
}

bool XKaltorDeviceProxy::xperformClearAllUserData()
{
    auto address = xkaltorAddress();
    const bool sent = address != nullptr
                      && XKaltorService::XsendTCPStringCommand(address.get(), DORMEK_KALTOR_CMD_RUN, "/Dev/ClearData", "1");
    XsetDeviceDataStatus(3);
    return sent;
}

bool XKaltorDeviceProxy::xperformTCPTest()
{
    tcpTestState = C_testRunning;
    auto address = xkaltorAddress();
    const bool passed = address != nullptr
                        && XKaltorService::XsendTCPStringCommand(address.get(), DORMEK_KALTOR_CMD_RUN, "/Int/TcpTest", "1");
    tcpTestState = passed ? C_testPassed : C_testFailed;
    XsendAction(C_actionTCPTest);
    return passed;
}

bool XKaltorDeviceProxy::xsetDeviceName(const juce::String& name)
{
    auto address = xkaltorAddress();
    if (address == nullptr || !XKaltorService::XsendTCPStringCommand(address.get(), DORMEK_KALTOR_CMD_SET_STR, "/Dev/Name", name))
        return false;
    return XKaltorService::XsendDeviceInfoRequest(address.get());
}

bool XKaltorDeviceProxy::xsetDevicePassword(const juce::String& password)
{
    auto address = xkaltorAddress();
    return address != nullptr
           && XKaltorService::XsendTCPStringCommand(address.get(), DORMEK_KALTOR_CMD_SET_STR, "/Dev/Password", password);
}

bool XKaltorDeviceProxy::xflashDeviceFrontPanel(bool on)
{
    auto address = xkaltorAddress();
    return address != nullptr
           && XKaltorService::XsendTCPCommand(address.get(), DORMEK_KALTOR_CMD_SET, "/Dev/Flash", on ? "1" : "0");
}

bool XKaltorDeviceProxy::xmuteDevice(bool on)
{
    auto address = xkaltorAddress();
    return address != nullptr
           && XKaltorService::XsendTCPCommand(address.get(), DORMEK_KALTOR_CMD_SET, "/Dev/Mute", on ? "1" : "0");
}

bool XKaltorDeviceProxy::xsetDNSIP(unsigned int dns)
{
    auto address = xkaltorAddress();
    if (address == nullptr)
        return false;
    const unsigned char bytes[4] = { (unsigned char) (dns >> 24), (unsigned char) (dns >> 16), (unsigned char) (dns >> 8),
                                     (unsigned char) dns };
    return XKaltorService::XsendTCPStringCommand(address.get(), DORMEK_KALTOR_CMD_SET_STR, "/Sys/DNSIp",
                                                 XUtility::XconvertIpAddressToString(bytes));
}

bool XKaltorDeviceProxy::xsetTimeZone(bool ntpEnabled, const juce::String& timeZone)
{
    auto address = xkaltorAddress();
    if (address == nullptr
        || !XKaltorService::XsendTCPStringCommand(address.get(), DORMEK_KALTOR_CMD_SET_STR, "/Sys/TimeZone", timeZone))
        return false;
    return XKaltorService::XsendTCPCommand(address.get(), DORMEK_KALTOR_CMD_SET, "/Sys/NTPEnable", ntpEnabled ? "1" : "0");
}

bool XKaltorDeviceProxy::xsyncDeviceRealTimeClock()
{
    const juce::String now = juce::Time::getCurrentTime().formatted(XUtility::C_timeFormat);
    auto address = xkaltorAddress();
    if (address == nullptr || !XKaltorService::XsendTCPStringCommand(address.get(), DORMEK_KALTOR_CMD_SET_STR, "/Sys/Clock", now))
        return false;
    juce::String clock;
    if (!XKaltorService::XreadDeviceRTClock(address.get(), clock))
        return false;
    bool ahead = false;
    const bool valid = XUtility::XvalidateTimeWithSystemClock(clock, ahead);
    xsetLocalFlag(C_clockOutsideFlag, !valid);
    xsetLocalFlag(C_clockAheadFlag, ahead);
    return true;
}

bool XKaltorDeviceProxy::xloadDeviceFirmware(XDormekFirmware* firmware)
{
    const char* refusal = nullptr;
    std::unique_ptr<XDeviceID> address;
    if (firmware == nullptr)
        refusal = "Null firmware data passed in!";
    else if (firmware->XgetFirmwareType() != DORMEK_FIRMWARE_POKANA && firmware->XgetFirmwareType() != DORMEK_FIRMWARE_KALTOR)
        refusal = "Invalid firmware type.";
    else if ((address = xkaltorAddress()) == nullptr)
        refusal = "Invalid Device ID object";
    else if (firmware->XgetDataLength() == 0)
        refusal = "Invalid buffer size!";
    if (refusal != nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String("XKaltorDeviceProxy::xloadDeviceFirmware: ") + refusal);
        return false;
    }
    // The staging, its read-back and its run request are one unit of the device: another staging
    // or design upload of it waits, so that the image run is the one this staging sent.
    const XDeviceUploadUnit loading(address.get());
    const auto size = firmware->XgetDataLength();
    XsetProgressTotal(2);
    juce::String path = firmwareStagingPath;
    juce::HeapBlock<unsigned char> readBack(size);
    if (!XKaltorService::XloadDeviceFile(address.get(), path, const_cast<unsigned char*>(firmware->XgetDataBytes()), size)
        || !XKaltorService::XreadDeviceFile(address.get(), path, readBack.get(), size))
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorDeviceProxy::xloadDeviceFirmware: error loading device firmware!");
        progressActive = false;
        return false;
    }
    const unsigned char* sent = firmware->XgetDataBytes();
    for (uint32_t i = 0; i < size; ++i)
        if (sent[i] != readBack[i])
        {
            XLogger::Xlog(XLOG_ERROR, "XKaltorDeviceProxy::xloadDeviceFirmware: Validation error at positoin :" + juce::String(i)
                                          + " value:" + juce::String((int) sent[i]) + " device value:"
                                          + juce::String((int) readBack[i]));
            progressActive = false;
            return false;
        }
    if (!XKaltorService::XsendDeviceFirmwareUpgradeRunRequest(address.get()))
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorDeviceProxy::xloadDeviceFirmware: error sending upgrade run command!");
        progressActive = false;
        return false;
    }
    progressActive = false;
    XsendAction(C_actionFirmware);
    return true;
}

bool XKaltorDeviceProxy::xloadDeviceUSBFirmware(XDormekFirmware* firmware)
{
    auto* recovery = dynamic_cast<XKaltorRecoveryFirmware*>(firmware);
    if (recovery == nullptr || recovery->XgetSerialPortName().isEmpty())
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorDeviceProxy::xloadDeviceUSBFirmware: Null firmware data or null serial port passed in!");
        return false;
    }
    if (usbLoading.load())
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorDeviceProxy::xloadDeviceUSBFirmware: Loading already in progress! Abort!");
        return false;
    }
    if (xkaltorAddress() == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorDeviceProxy::xloadDeviceUSBFirmware: Invalid Device ID object");
        return false;
    }
    auto setUpgrading = [this](bool upgrading) {
        const juce::ScopedLock sl(identityLock);
        if (auto* kaltor = xkaltorIdentity())
            kaltor->upgrading = upgrading;
    };
    usbLoading = true;
    setUpgrading(true);
    XsendAction(C_actionFirmware);
    setUpgrading(false);
    usbLoading = false;
    const int type = (int) recovery->XgetRecoveryType();
    return type >= 2 && type <= 5;
}
