// The Kaltor service's device role: start and stop, the service thread, the prepared messages
// (heartbeat, keep-alive reply, device-information request and reply), the broadcasts, the
// client side with its device-information fetch threads, the group-device tables and the reset
// thread. Received datagrams are in XKaltorServiceUDP.cpp, TCP frames in XKaltorServiceTCP.cpp.
#include "net/XKaltorService.h"

#include "net/XDatagramSocket.h"
#include "ids/XDeviceID.h"
#include "ids/XKaltorDeviceID.h"
#include "core/XLogger.h"
#include "net/XNetworkTimerManager.h"
#include "core/XSystemSetting.h"
#include "net/XTCPKaltorClient.h"
#include "net/XTCPKaltorClientConnection.h"
#include "net/XTCPServer.h"
#include "net/XUDPClient.h"
#include "net/XUDPServer.h"
#include "core/XUtility.h"

#include <cstring>

XKaltorService XKaltorService::C_Singleton;
const juce::String XKaltorService::C_broadcastAddress("255.255.255.255");

namespace
{
/** Appends a system target with a text as its data. */
void addTextSegment(XKaltorMessage& message, DormekKaltorCommandID command, int target, const juce::String& text)
{
    const char* name = XKaltorMessage::C_systemTarget[target];
    message.XaddSegment(command, reinterpret_cast<const unsigned char*>(name), (unsigned int) std::strlen(name),
                        reinterpret_cast<const unsigned char*>(text.toRawUTF8()), (unsigned int) text.getNumBytesAsUTF8());
}

juce::String flagText(bool flag)
{
    return flag ? "1" : "0";
}

/** A copy of a message's frame, taken under its own lock. */
juce::MemoryBlock frameOf(const XKaltorMessage& message)
{
    auto& shared = const_cast<XKaltorMessage&>(message);
    const juce::ScopedLock sl(shared.frameLock);
    if (shared.messageBuffer == nullptr || shared.messageLength == 0)
        return {};
    return juce::MemoryBlock(shared.messageBuffer.get(), shared.messageLength);
}
} // namespace

// ---------------------------------------------------------------- reset thread

XKaltorResetProcessor::XKaltorResetProcessor() : XNetworkThread("Kaltor Device Reset Thread", "Kaltor reset") {}

XKaltorResetProcessor::~XKaltorResetProcessor()
{
    XstopThread(-1);
}

bool XKaltorResetProcessor::XstartReset(const XKaltorListenerList<XKaltorControlCommandListener>* listeners)
{
    const XKaltorListenerList<XKaltorControlCommandListener>* none = nullptr;
    if (listeners == nullptr || !pendingListeners.compare_exchange_strong(none, listeners))
        return false;
    startThread();
    return true;
}

void XKaltorResetProcessor::xrun()
{
    if (!xpause(delayMilliseconds))
        return;
    if (const auto* listeners = pendingListeners.load())
        listeners->XcallEach([](XKaltorControlCommandListener& listener) { listener.XProcessDeviceReset(); });
    // The list stays marked: the reset runs once per run of the application.
}

// ---------------------------------------------------------------- device-information fetch threads

XKaltorDeviceInfoFetcher::XKaltorDeviceInfoFetcher(XKaltorService& owner, int number)
    : XNetworkThread("Kaltor Device Info Fetch " + juce::String(number), "Kaltor info " + juce::String(number)),
      service(owner)
{
}

XKaltorDeviceInfoFetcher::~XKaltorDeviceInfoFetcher()
{
    XstopThread(-1);
}

void XKaltorDeviceInfoFetcher::xrun()
{
    while (!threadShouldExit())
    {
        XKaltorDeviceInfoFetch fetch;
        if (service.xtakeDeviceInfoFetch(fetch, *this))
            service.xrunDeviceInfoFetch(fetch);
        else if (!xpause(-1)) // until a fetch is queued for this thread, or the stop
            break;
    }
}

XKaltorUpdateConnectionKeeper::XKaltorUpdateConnectionKeeper(XKaltorService& owner)
    : XNetworkThread("Kaltor Update Connection Keeper", "Kaltor updates"), service(owner)
{
}

XKaltorUpdateConnectionKeeper::~XKaltorUpdateConnectionKeeper()
{
    XstopThread(-1);
}

void XKaltorUpdateConnectionKeeper::xrun()
{
    while (!threadShouldExit())
    {
        if (!service.xwantsUpdateConnections())
        {
            // No update connection is wanted: asleep until one is, or the stop.
            service.updatesWanted.wait(-1);
            continue;
        }
        if (!xpause(XKaltorService::C_updateRemakeMilliseconds))
            break;
        service.xremakeLostUpdateConnections();
    }
}

void XKaltorUpdateConnectionKeeper::xwakeUp()
{
    service.updatesWanted.signal();
}

// ---------------------------------------------------------------- construction

XKaltorService::XKaltorService()
    : XNetworkThread("Kaltor Network Service", "Kaltor svc"),
      clients([this](XTCPKaltorClient& pool) { xpreparePool(pool, false); }, {})
{
}

XKaltorService::~XKaltorService()
{
    resetProcessor.XstopThread(-1);
    XstopThread(-1);
    xstopServers();
    XstopClient();
}

XDeviceID* XKaltorService::xsettingsDevice()
{
    return XSystemSetting::C_Singleton.systemDevice.get();
}

// ---------------------------------------------------------------- client side

void XKaltorService::xpreparePool(XTCPKaltorClient& pool, bool asynchronous)
{
    pool.XaddKaltorMessageListener(this);
    const juce::ScopedLock sl(pool.poolLock);
    pool.asynchronous = asynchronous;
    pool.busyPauseMilliseconds = busyPauseMilliseconds;
    pool.keepAliveMessage = keepAliveStorage.getData();
    pool.keepAliveLength = (unsigned int) keepAliveStorage.getSize();
}

void XKaltorService::XstartClient()
{
    XstopClient();

    {
        const juce::ScopedLock sl(preparedMessageLock);
        keepAliveMessage.XinitializeMessage(DORMEK_KALTOR_CMD_KEEP_ALIVE, 0);
        keepAliveStorage = frameOf(keepAliveMessage);
    }

    clients.XstartClients();
    auto update = std::make_shared<XTCPKaltorClient>();
    xpreparePool(*update, true);
    {
        const juce::ScopedLock sl(update->poolLock);
        update->running = true;
    }
    if (auto* tick = XNetworkTimerManager::XgetInstance())
        tick->XaddTimerListener(update.get());
    {
        const juce::ScopedLock sl(updatePoolLock);
        updatePool = std::move(update);
    }

    juce::OwnedArray<XKaltorDeviceInfoFetcher> started;
    for (int i = 0; i < C_deviceInfoFetchers; ++i)
        started.add(new XKaltorDeviceInfoFetcher(*this, i + 1))->startThread();
    {
        const juce::ScopedLock sl(fetchLock);
        fetchers.swapWith(started);
    }
    updateKeeper = std::make_unique<XKaltorUpdateConnectionKeeper>(*this);
    updateKeeper->startThread();
}

void XKaltorService::XstopClient()
{
    // The fetch threads take no new fetch from now on; the one a thread runs ends when its pool
    // stops below, which ends the pool's exchanges.
    juce::OwnedArray<XKaltorDeviceInfoFetcher> stopping;
    {
        const juce::ScopedLock sl(fetchLock);
        stopping.swapWith(fetchers);
        fetchQueue.clearQuick();
        fetchesInProgress.clearQuick();
    }
    for (auto* fetcher : stopping)
        fetcher->XrequestStop();
    // The keeper makes no new connection from now on; one it is making ends with the pools' stop.
    auto keeper = std::move(updateKeeper);
    if (keeper != nullptr)
        keeper->XrequestStop();
    {
        const juce::ScopedLock sl(wantedUpdateLock);
        wantedUpdates.clear();
    }
    {
        // The next pools hold nothing off: a device heard from now on is heard anew.
        const juce::ScopedLock sl(heardLock);
        lastHeard.clear();
        lastHeartbeat.clear();
    }

    std::shared_ptr<XTCPKaltorClient> update;
    {
        const juce::ScopedLock sl(updatePoolLock);
        update = std::move(updatePool);
    }
    {
        const juce::ScopedLock sl(heardLock);
        answersAwaited.clear();
    }
    const auto control = clients.XgetTCPClient();
    for (auto* pool : { control.get(), update.get() })
    {
        if (pool == nullptr)
            continue;
        const juce::ScopedLock sl(pool->poolLock);
        for (juce::HashMap<juce::String, XTCPKaltorClientConnection*>::Iterator i(pool->connections); i.next();)
            i.getValue()->active = false;
    }
    clients.XstopClients();
    if (update != nullptr)
        update->XstopClient();

    for (auto* fetcher : stopping)
        fetcher->XstopThread(-1);
    stopping.clear();
    keeper.reset();

    const juce::ScopedLock sl(fetchLock);
    fetchQueue.clearQuick();
    fetchesInProgress.clearQuick();
}

// ---------------------------------------------------------------- device role

juce::Array<int> XKaltorService::XstartService()
{
    XstopService();
    XDeviceID* device = nullptr;
    ownMacText.reset();
    {
        const juce::ScopedLock identity(XSystemSetting::C_Singleton.systemDeviceLock);
        device = xsettingsDevice();
        if (device != nullptr)
        {
            const juce::String mac = XUtility::XconvertMacAddressToString(device->mac).toUpperCase();
            ownMacText.append(mac.toRawUTF8(), mac.getNumBytesAsUTF8());
        }
    }
    ownDevice = device;

    {
        const juce::ScopedLock sl(preparedMessageLock);
        lastHeartbeatStatus = -1;
    }
    xupdateSystemHeartBeatAndKeepAliveMessage();

    if (device != nullptr)
    {
        const juce::ScopedLock sl(preparedMessageLock);
        deviceInfoRequest.XinitializeMessage(DORMEK_KALTOR_CMD_DEV_INFO, 0);
        addTextSegment(deviceInfoRequest, DORMEK_KALTOR_CMD_DEV_INFO, DORMEK_TARGET_INT_SRC_MAC,
                       XUtility::XconvertMacAddressToString(device->mac));
        addTextSegment(deviceInfoRequest, DORMEK_KALTOR_CMD_DEV_INFO, DORMEK_TARGET_INT_DEST_MAC,
                       XKaltorMessage::C_systemBroadcastMacString);
    }
    XupdateSystemDeviceInfoMessage();

    stopRequested = false;
    tcpServersStarted = true;
    deviceInfoFetchEnabled = true;

    juce::Array<int> failedPorts;
    controlServer.reset(xcreateTCPServer(controlServerPort, "Control", "control", true, failedPorts));
    XLogger::Xlog(XLOG_ERROR, "XKaltorService::XstartService: Starting TCP update server port " + juce::String(updateServerPort));
    updateServer.reset(xcreateTCPServer(updateServerPort, "Update", "update", true, failedPorts, &updatePortInUse));
    XLogger::Xlog(XLOG_ERROR, "XKaltorService::XstartService: Starting TCP group server port " + juce::String(groupServerPort));
    groupServer.reset(xcreateTCPServer(groupServerPort, "group", "group", true, failedPorts));
    xcreateUDPServer(failedPorts);

    heartbeatEnabled = true;
    return failedPorts;
}

XTCPServer* XKaltorService::xcreateTCPServer(int port, const char* kind, const char* kindLower, bool withLogs,
                                             juce::Array<int>& failedPorts, std::atomic<int>* boundPort)
{
    bool ok = false;
    auto server = std::make_unique<XTCPServer>(port, XNETWORK_PROTOCOL_KALTOR, ok);
    const juce::String portText(port);
    if (!ok)
    {
        if (withLogs)
            XLogger::Xlog(XLOG_ERROR, juce::String("XKaltorService::XstartService: TCP ") + kindLower
                                          + " server start failure port " + portText);
        failedPorts.add(port);
        return nullptr;
    }
    if (withLogs)
        XLogger::Xlog(XLOG_ERROR, juce::String("XKaltorService::XstartService: Successfully start TCP ") + kind
                                      + " Server port " + portText);
    // Its connections are told apart by the port, known before the first one is accepted.
    if (boundPort != nullptr)
        *boundPort = server->port;
    server->listeners.addIfNotAlreadyThere(this);
    server->startThread();
    if (withLogs)
        XLogger::Xlog(XLOG_ERROR, juce::String("XKaltorService::XstartService: Successfully start TCP ") + kind
                                      + " Server Thread port " + portText);
    return server.release();
}

void XKaltorService::xcreateUDPServer(juce::Array<int>& failedPorts)
{
    if (udpServer != nullptr)
    {
        udpServer->XstopServer();
        XNetworkThread::XstopAndDelete(udpServer.release(), C_serverStopMilliseconds);
    }
    bool ok = false;
    auto server = std::make_unique<XUDPKaltorServer>(udpServerPort, ok);
    if (!ok)
    {
        failedPorts.add(udpServerPort);
        return;
    }
    server->serverListeners.addIfNotAlreadyThere(this);
    server->startThread();
    udpServer = std::move(server);
}

void XKaltorService::xsendHeartbeatNow()
{
    if (clients.XgetUDPClient() == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService->XsendSystemHeartBeat: UDP Client not available. Send Aborted!");
        return;
    }
    xupdateSystemHeartBeatAndKeepAliveMessage();
    if (!xudpSendBroadcastCommand(&heartbeatMessage, false))
        XLogger::Xlog(XLOG_ERROR, "XKaltorService->XsendSystemHeartBeat: Error writing UDP message to remote");
}

void XKaltorService::XforceBraodcastDeviceHeartbeatAndStatusFlag()
{
    xsendHeartbeatNow();
}

void XKaltorService::xstopServers()
{
    if (heartbeatEnabled)
        xsendHeartbeatNow();
    heartbeatEnabled = false;

    // Every server is told to stop before any is waited for, so that their connections close
    // together.
    if (tcpServersStarted)
        for (auto* server : { controlServer.get(), updateServer.get(), groupServer.get() })
            if (server != nullptr)
                server->XstopServer();
    if (udpServer != nullptr)
        udpServer->XstopServer();

    if (tcpServersStarted)
        for (auto* server : { &controlServer, &updateServer, &groupServer })
            if (*server != nullptr)
                XNetworkThread::XstopAndDelete(server->release(), C_serverStopMilliseconds);
    if (udpServer != nullptr)
        XNetworkThread::XstopAndDelete(udpServer.release(), C_serverStopMilliseconds);
    updatePortInUse = 0;
}

void XKaltorService::XstopServers()
{
    xstopServers();
}

void XKaltorService::XstopService()
{
    xstopServers();
    stopRequested = true;
    notify();
}

juce::Array<int> XKaltorService::XresumeServers()
{
    stopRequested = false;
    juce::Array<int> failedPorts;
    if (tcpServersStarted)
    {
        controlServer.reset(xcreateTCPServer(controlServerPort, "Control", "control", false, failedPorts));
        updateServer.reset(xcreateTCPServer(updateServerPort, "Update", "update", false, failedPorts, &updatePortInUse));
        groupServer.reset(xcreateTCPServer(groupServerPort, "group", "group", false, failedPorts));
    }
    xcreateUDPServer(failedPorts);
    heartbeatEnabled = true;
    return failedPorts;
}

namespace
{
template <class Server>
int portOf(const std::unique_ptr<Server>& server)
{
    return server != nullptr ? server->port : 0;
}
} // namespace

int XKaltorService::XgetControlServerPort() const { return portOf(controlServer); }
int XKaltorService::XgetUpdateServerPort() const { return portOf(updateServer); }
int XKaltorService::XgetGroupServerPort() const { return portOf(groupServer); }
int XKaltorService::XgetUDPServerPort() const { return portOf(udpServer); }

int XKaltorService::XgetDeviceInfoFetchesInProgress() const
{
    const juce::ScopedLock sl(fetchLock);
    return fetchesInProgress.size();
}

// ---------------------------------------------------------------- service thread

void XKaltorService::xrun()
{
    stopRequested = false;
    try
    {
        while (!threadShouldExit() && !stopRequested)
        {
            if (!xpause(C_heartbeatMilliseconds) || stopRequested)
                break;

            if (heartbeatEnabled && ownDevice.load() != nullptr)
            {
                if (clients.XgetUDPClient() != nullptr)
                {
                    xupdateSystemHeartBeatAndKeepAliveMessage();
                    if (!xudpSendBroadcastCommand(&heartbeatMessage, false))
                        XLogger::Xlog(XLOG_ERROR, "XKaltorService->XsendSystemHeartBeat: Error writing UDP message to remote");
                }
                else
                {
                    XLogger::Xlog(XLOG_ERROR, "XKaltorService->XsendSystemHeartBeat: UDP Client not available. Send Aborted!");
                }
            }
            xcountDownGroupDevices();
        }
    }
    catch (const std::exception&)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService->run: Exception detected! Skipping...");
    }
}

// ---------------------------------------------------------------- prepared messages

void XKaltorService::xupdateSystemHeartBeatAndKeepAliveMessage()
{
    const juce::ScopedLock sl(preparedMessageLock);
    XDeviceID* device = xsettingsDevice();
    if (device == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::xupdateSystemHeartBeatAndKeepAliveMessage: cannot create system heartbeat message");
        return;
    }
    // The panel's commands change the identity on connection threads (preparedMessageLock first).
    const juce::ScopedLock identity(XSystemSetting::C_Singleton.systemDeviceLock);
    // The panel changes the flags on the message thread while this runs on others: one load.
    const juce::uint32 status = __atomic_load_n(&device->statusFlags, __ATOMIC_RELAXED);
    if ((long long) status == lastHeartbeatStatus)
        return;

    const auto command = DORMEK_KALTOR_CMD_HEART_BEAT;
    heartbeatMessage.XinitializeMessage(command, 0);
    addTextSegment(heartbeatMessage, command, DORMEK_TARGET_INT_SRC_MAC, XUtility::XconvertMacAddressToString(device->mac));
    addTextSegment(heartbeatMessage, command, DORMEK_TARGET_INT_DEST_MAC, XKaltorMessage::C_systemBroadcastMacString);
    addTextSegment(heartbeatMessage, command, DORMEK_TARGET_SYS_CTRL_PORT, juce::String(C_controlPort));
    addTextSegment(heartbeatMessage, command, DORMEK_TARGET_SYS_STATUS, juce::String(status));
    addTextSegment(heartbeatMessage, command, DORMEK_TARGET_SYS_IP, XUtility::XconvertIpAddressToString(device->ip));
    addTextSegment(heartbeatMessage, command, DORMEK_TARGET_DEV_MODEL, device->modelName);
    addTextSegment(heartbeatMessage, command, DORMEK_TARGET_SYS_GATEWAY, XUtility::XconvertIpAddressToString(device->gateway));
    addTextSegment(heartbeatMessage, command, DORMEK_TARGET_SYS_SUBNET, XUtility::XconvertIpAddressToString(device->subnetMask));
    addTextSegment(heartbeatMessage, command, DORMEK_TARGET_SYS_DHCP, flagText(device->dhcp != 0));

    keepAliveReply.XinitializeMessage(DORMEK_KALTOR_CMD_KEEP_ALIVE, 0);
    keepAliveReply.replyErrorCode = 0;
    keepAliveReply.XaddNumericSystemSegment(DORMEK_KALTOR_CMD_KEEP_ALIVE, DORMEK_TARGET_SYS_UPDATE_PORT, C_updatePort);
    keepAliveReply.XaddNumericSystemSegment(DORMEK_KALTOR_CMD_KEEP_ALIVE, DORMEK_TARGET_SYS_STATUS, (int) status);

    lastHeartbeatStatus = status;
}

void XKaltorService::XupdateSystemDeviceInfoMessage()
{
    const juce::ScopedLock sl(preparedMessageLock);
    XDeviceID* device = ownDevice.load();
    if (device == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::XupdateSystemDeviceInfoMessage: cannot create system device info message");
        return;
    }
    const juce::ScopedLock identity(XSystemSetting::C_Singleton.systemDeviceLock);

    const auto command = DORMEK_KALTOR_CMD_OK;
    auto& m = deviceInfoReply;
    const juce::String mac = XUtility::XconvertMacAddressToString(device->mac);
    m.XinitializeMessage(command, 0);
    addTextSegment(m, command, DORMEK_TARGET_INT_SRC_MAC, mac);
    addTextSegment(m, command, DORMEK_TARGET_INT_DEST_MAC, XKaltorMessage::C_systemBroadcastMacString);
    addTextSegment(m, command, DORMEK_TARGET_SYS_IP, XUtility::XconvertIpAddressToString(device->ip));
    addTextSegment(m, command, DORMEK_TARGET_SYS_GATEWAY, XUtility::XconvertIpAddressToString(device->gateway));
    addTextSegment(m, command, DORMEK_TARGET_SYS_SUBNET, XUtility::XconvertIpAddressToString(device->subnetMask));
    addTextSegment(m, command, DORMEK_TARGET_SYS_DHCP, flagText(device->dhcp != 0));
    addTextSegment(m, command, DORMEK_TARGET_SYS_MAC, mac);
    addTextSegment(m, command, DORMEK_TARGET_DEV_MODEL, device->modelName);
    addTextSegment(m, command, DORMEK_TARGET_DEV_NAME, device->name);
    addTextSegment(m, command, DORMEK_TARGET_SYS_CTRL_PORT, juce::String(C_controlPort));
    addTextSegment(m, command, DORMEK_TARGET_SYS_UPDATE_PORT, juce::String(C_updatePort));
    addTextSegment(m, command, DORMEK_TARGET_SYS_VERSION, device->XgetDeviceVersion());

    auto* kaltor = dynamic_cast<XKaltorDeviceID*>(device);
    if (kaltor == nullptr)
        return;
    addTextSegment(m, command, DORMEK_TARGET_SYS_DNS_IP, XUtility::XconvertIpAddressToString(kaltor->dnsServer));
    addTextSegment(m, command, DORMEK_TARGET_SYS_TIME_ZONE, kaltor->timeZone);
    addTextSegment(m, command, DORMEK_TARGET_SYS_NTP_ENABLE, flagText(kaltor->ntp));
    if (kaltor->serialNumber.isNotEmpty())
        addTextSegment(m, command, DORMEK_TARGET_DEV_SERIAL_NUMBER, kaltor->serialNumber);
    addTextSegment(m, command, DORMEK_TARGET_DEV_PASSWORD, kaltor->password);
    addTextSegment(m, command, DORMEK_TARGET_DEV_MAIN_BOARD_VERSION, kaltor->versions[0]);
    addTextSegment(m, command, DORMEK_TARGET_DEV_CARD_ID_DANTE, juce::String(kaltor->cardIDs[0]));
    for (int slot = 1; slot < XKaltorDeviceID::C_slotCount; ++slot)
        if (kaltor->cardIDs[slot] != 0)
            addTextSegment(m, command, DORMEK_TARGET_DEV_CARD_ID_1 + slot - 1, juce::String(kaltor->cardIDs[slot]));
    addTextSegment(m, command, DORMEK_TARGET_SYS_DANTE1_MAC, XUtility::XconvertMacAddressToString(kaltor->dante[0].mac));
    for (int slot = 1; slot < XKaltorDeviceID::C_slotCount; ++slot)
        if (kaltor->cardIDs[slot] != 0)
            addTextSegment(m, command, DORMEK_TARGET_DEV_CARD_VERSION_1 + slot - 1, kaltor->versions[slot]);
    addTextSegment(m, command, DORMEK_TARGET_DEV_SAMPLING_RATE, juce::String(kaltor->samplingRate));
    if (kaltor->rezidRecovery)
        addTextSegment(m, command, DORMEK_TARGET_DEV_REZID_RECOVERY, "1");
    if (kaltor->thirdPartyControl)
        addTextSegment(m, command, DORMEK_TARGET_DEV_3RD_PARTY_CTL, "1");
}

juce::MemoryBlock XKaltorService::XgetHeartbeatFrame() const
{
    const juce::ScopedLock sl(preparedMessageLock);
    return frameOf(heartbeatMessage);
}

juce::MemoryBlock XKaltorService::XgetDeviceInfoReplyFrame() const
{
    const juce::ScopedLock sl(preparedMessageLock);
    return frameOf(deviceInfoReply);
}

juce::MemoryBlock XKaltorService::XgetKeepAliveReplyFrame() const
{
    const juce::ScopedLock sl(preparedMessageLock);
    return frameOf(keepAliveReply);
}

juce::MemoryBlock XKaltorService::XgetDeviceInfoRequestFrame() const
{
    const juce::ScopedLock sl(preparedMessageLock);
    return frameOf(deviceInfoRequest);
}

// ---------------------------------------------------------------- broadcasts

bool XKaltorService::xsendFrame(const juce::String& address, const juce::MemoryBlock& frame)
{
    const auto udpClient = clients.XgetUDPClient();
    if (udpClient == nullptr)
        return false;
    int localPort;
    {
        const juce::ScopedLock sl(udpClient->clientLock);
        localPort = udpClient->interfaceLocalPort;
    }
    return udpClient->XsendMessage(address, broadcastPort, localPort, const_cast<void*>(frame.getData()),
                                   (unsigned int) frame.getSize());
}

juce::MemoryBlock XKaltorService::xcopyFrame(XKaltorMessage* message)
{
    if (message == nullptr)
        return {};
    const juce::ScopedLock sl(preparedMessageLock);
    return frameOf(*message);
}

bool XKaltorService::xudpSendBroadcastCommand(XKaltorMessage* message, bool)
{
    const juce::MemoryBlock frame = xcopyFrame(message);
    juce::String address;
    {
        const juce::ScopedLock identity(XSystemSetting::C_Singleton.systemDeviceLock);
        if (auto* device = xsettingsDevice())
            address = device->broadcastText;
    }

    if (frame.isEmpty() || !xsendFrame(address, frame))
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::xudpSendBroadcastCommand: Error writing UDP message to remote");
        return false;
    }
    if (address != C_broadcastAddress && !xsendFrame(C_broadcastAddress, frame))
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::xudpSendBroadcastCommand: Error writing UDP message to 255.255.255.255");
        return false;
    }
    return true;
}

bool XKaltorService::xudpSendBroadcastCommandToAllInterfaces(XKaltorMessage* message)
{
    const juce::MemoryBlock frame = xcopyFrame(message);
    if (frame.isEmpty())
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::xudpSendBroadcastCommandToAllInterfaces: empty message. Abort!");
        return false;
    }

    // The list is replaced only on the message thread, at start-up.
    const juce::StringArray localAddresses = XSystemSetting::C_Singleton.networkInterfaces;
    if (localAddresses.isEmpty())
    {
        if (!xsendFrame(juce::String(), frame))
        {
            XLogger::Xlog(XLOG_ERROR, "XKaltorService::xudpSendBroadcastCommandToAllInterfaces: *** Error writing UDP message to generic interface");
            return false;
        }
        return true;
    }
    const auto udpClient = clients.XgetUDPClient();
    if (udpClient == nullptr)
        return false;
    auto* data = const_cast<void*>(frame.getData());
    const auto length = (unsigned int) frame.getSize();
    for (auto& local : localAddresses)
    {
        juce::String broadcast = XDatagramSocket::XinterfaceBroadcastAddress(local);
        if (broadcast.isEmpty())
            broadcast = "0.0.0.0";
        if (!udpClient->XsendMessageToInterface(broadcast, local, broadcastPort, data, length))
            XLogger::Xlog(XLOG_ERROR, "XKaltorService::xudpSendBroadcastCommandToAllInterfaces: *** Error writing UDP message to interface :"
                                          + local);
    }
    return true;
}

bool XKaltorService::xudpSendBroadcastCommandtoUniverse(XKaltorMessage* message)
{
    const juce::MemoryBlock frame = xcopyFrame(message);
    if (frame.isEmpty() || !xsendFrame(C_broadcastAddress, frame))
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::xudpSendBroadcastCommandtoUniverse: Error writing UDP message to remote");
        return false;
    }
    return true;
}

bool XKaltorService::xudpSendBroadcastCommandToSpecificInterfaces(XKaltorMessage* message, const juce::String& interfaceIP)
{
    const juce::MemoryBlock frame = xcopyFrame(message);
    if (frame.isEmpty())
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::xudpSendBroadcastCommandToSpecificInterfaces: empty message. Abort!");
        return false;
    }
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    // An address that is not one of the host's goes out through the default interface.
    const juce::String local = XSystemSetting::C_Singleton.networkInterfaces.contains(interfaceIP)
                                   ? interfaceIP
                                   : juce::String(XUDPClientConnection::C_emptyInterfaceIP);
    const auto udpClient = clients.XgetUDPClient();
    if (udpClient == nullptr
        || !udpClient->XsendMessageToInterface(XUDPClientConnection::C_broadcastIP, local, broadcastPort,
                                               const_cast<void*>(frame.getData()), (unsigned int) frame.getSize()))
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::xudpSendBroadcastCommandToSpecificInterfaces: *** Error writing UDP message to interface :"
                                      + interfaceIP);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- device-information fetches

bool XKaltorService::xqueueDeviceInfoFetch(const XKaltorDeviceInfoFetch& fetch)
{
    const juce::ScopedLock sl(fetchLock);
    if (fetchers.isEmpty() || fetchesInProgress.contains(fetch.deviceID) || fetchQueue.size() >= C_deviceInfoQueueLimit)
        return false;
    fetchesInProgress.add(fetch.deviceID);
    fetchQueue.add(fetch);
    // Wakes one thread that sleeps for want of a fetch; with none asleep, a busy one takes it
    // when its own fetch ends.
    for (auto* fetcher : fetchers)
        if (fetcher->waiting)
        {
            fetcher->waiting = false;
            fetcher->notify();
            break;
        }
    return true;
}

bool XKaltorService::xtakeDeviceInfoFetch(XKaltorDeviceInfoFetch& fetch, XKaltorDeviceInfoFetcher& fetcher)
{
    const juce::ScopedLock sl(fetchLock);
    if (fetchQueue.isEmpty())
    {
        // Marked under the lock: a fetch queued before its sleep begins leaves its wake-up set.
        fetcher.waiting = true;
        return false;
    }
    fetcher.waiting = false;
    fetch = fetchQueue.removeAndReturn(0);
    return true;
}

void XKaltorService::xrunDeviceInfoFetch(const XKaltorDeviceInfoFetch& fetch)
{
    const juce::MemoryBlock request = XgetDeviceInfoRequestFrame();
    juce::MemoryBlock reply(1024);
    unsigned int replyLength = 0;
    int result = -1;
    {
        // Held here, the pool outlives a stop of the client side, which ends the exchange.
        const auto pool = clients.XgetTCPClient();
        if (pool != nullptr && !request.isEmpty())
            result = pool->XsendMessageAndGetReply(fetch.deviceID, fetch.ipAddress, fetch.controlPort, false,
                                                   request.getData(), (unsigned int) request.getSize(), reply,
                                                   replyLength);
    }

    bool handled = false;
    if (result > 0 && replyLength > 0 && replyLength <= reply.getSize())
    {
        XKaltorStringMessage message;
        if (message.XinterpretMessageBuffer(static_cast<unsigned char*>(reply.getData()), replyLength))
        {
            xhandleDeviceInfoReplyMessage(&message);
            handled = true;
        }
    }
    if (!handled)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::xhandleHeartBeatMessage: Error getting device info from device");
        deviceServiceListeners.XcallEach([&fetch](XKaltorDeviceServiceListener& listener) {
            listener.XUpdateDeviceIPConfigAfterFailed(fetch.deviceID, fetch.ipAddress, fetch.gateway, fetch.subnetMask,
                                                      fetch.dhcp);
        });
    }
    deviceServiceListeners.XcallEach([&fetch](XKaltorDeviceServiceListener& listener) {
        listener.XupdateDeviceOnlineCount(fetch.deviceID, fetch.status);
    });

    const juce::ScopedLock sl(fetchLock);
    fetchesInProgress.removeValue(fetch.deviceID);
}

void XKaltorService::XcheckMessageFilter(XNetworkProtocol, void*, unsigned int, bool*) {}

// ---------------------------------------------------------------- group devices

void XKaltorService::XclearAllGroupDevices()
{
    const juce::ScopedLock sl(groupLock);
    groupDeviceIPs.clear();
    groupDeviceOnlineCounts.clear();
}

void XKaltorService::xupdateGroupDeviceOnlineStatus(unsigned long long deviceID, const juce::String& ipAddress)
{
    const juce::ScopedLock sl(groupLock);
    if (groupDeviceOnlineCounts.contains(deviceID))
        groupDeviceOnlineCounts.set(deviceID, XSystemSetting::C_Singleton.offlineTolerance);
    if (groupDeviceIPs.contains(deviceID) && groupDeviceIPs[deviceID] != ipAddress)
        groupDeviceIPs.set(deviceID, ipAddress);
}

void XKaltorService::xcountDownGroupDevices()
{
    const juce::ScopedLock sl(groupLock);
    juce::Array<unsigned long long> counting;
    for (juce::HashMap<unsigned long long, int>::Iterator i(groupDeviceOnlineCounts); i.next();)
        if (i.getValue() >= 0)
            counting.add(i.getKey());
    for (auto deviceID : counting)
        groupDeviceOnlineCounts.set(deviceID, groupDeviceOnlineCounts[deviceID] - 1);
}

bool XKaltorService::XgetGroupDeviceOnlineCount(unsigned long long deviceID, int& count) const
{
    const juce::ScopedLock sl(groupLock);
    if (!groupDeviceOnlineCounts.contains(deviceID))
        return false;
    count = groupDeviceOnlineCounts[deviceID];
    return true;
}
