#include "net/XGenericDSPService.h"

#include "ids/XDSPGenericParameterID.h"
#include "ids/XGenericMessage.h"
#include "ids/XGenericMessageDescription.h"
#include "ids/XGenericMessageProcessingList.h"
#include "ids/XGenericProtocolDescription.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "net/XDeviceAbsenceWatch.h"
#include "net/XRequestOutcome.h"
#include "net/XTCPGenericClient.h"
#include "net/XUDPClient.h"
#include "net/XUDPGenericServer.h"
#include "net/XWireMoment.h"
#include "core/XUtility.h"

#include <limits>
#include <optional>

const char* const XGenericDSPService::C_threadName = "Generic Control Network Service";

XGenericDSPService XGenericDSPService::C_Singleton;

namespace
{
void xlog(const juce::String& text)
{
    XLogger::Xlog(XLOG_ERROR, text);
}

/** Clears a list's busy flag under the registry lock when it goes, also when a listener throws. */
struct XBusyRelease
{
    juce::CriticalSection& registryLock;
    juce::Array<XGenericMessageProcessingList*> lists;

    ~XBusyRelease()
    {
        const juce::ScopedLock registry(registryLock);
        for (auto* list : lists)
            list->busy = false;
    }
};

/** Copies of a start list's frames, so that they can be sent without the list. */
struct XStartFrames
{
    juce::Array<juce::MemoryBlock> blocks;
    juce::Array<const void*> frames;
    juce::Array<unsigned int> lengths;
    juce::Array<int> sendGaps;

    void take(const XGenericMessageProcessingList& list)
    {
        for (int i = 0; i < list.messages.size(); ++i)
        {
            blocks.add(juce::MemoryBlock(list.frames[i], (size_t) juce::jmax(0, list.frameLengths[i])));
            lengths.add((unsigned int) juce::jmax(0, list.frameLengths[i]));
            sendGaps.add(list.sendGaps[i]);
        }
        for (auto& block : blocks)
            frames.add(block.getData());
    }
};

/** Builds a message's frame for sending; null when loading or building fails. */
const unsigned char* xbuildFrame(XGenericMessage& message, XDSPGenericParameterID* identity,
                                 const juce::Array<juce::var*>* proxyValues, const juce::var& value,
                                 const juce::var& dynamicUDPPort, int& sequenceNumber, unsigned int& length)
{
    length = 0;
    if (!message.XloadMessageParamID(identity, proxyValues, value, dynamicUDPPort, sequenceNumber))
        return nullptr;
    return message.XgenerateMessageBuffer(length);
}
} // namespace

XGenericDSPService::XGenericDSPService()
    : XNetworkThread(C_threadName, "Generic svc"),
      clients([this](XTCPGenericClient& pool) {
          pool.idleLimitMilliseconds = C_tcpIdleLimitMilliseconds;
          pool.genericListeners.add(this);
      },
              [this](XTCPGenericClient& pool) { pool.genericListeners.removeAllInstancesOf(this); })
{
}

XGenericDSPService::~XGenericDSPService()
{
    // A singleton cannot be handed to the clean-up: its loop uses members of this class, so it is
    // waited for here (asked and woken by the stop; it waits only in xpause, never cancelled).
    XstopThread(-1);
    clients.XstopClients();
    {
        const juce::ScopedLock registry(registryLock);
        for (auto* map : { &tcpReceiveLists, &tcpStartLists, &tcpPeriodicLists, &udpReceiveLists, &udpPeriodicLists })
            xretireLists(*map);
    }
    xcheckAndCleanupProcessingList();
    {
        const juce::ScopedLock guard(listenerLock);
        listeners.clear();
    }
    const juce::ScopedLock sending(udpSendLock);
    const juce::ScopedLock registry(registryLock);
    for (juce::HashMap<juce::String, XUDPGenericServer*>::Iterator entry(udpServers); entry.next();)
    {
        entry.getValue()->XstopServer();
        XNetworkThread::XstopAndDelete(entry.getValue(), C_udpServerStopMilliseconds);
    }
    udpServers.clear();
}

juce::String XGenericDSPService::xkey(const juce::String& ipAddress, int port)
{
    return ipAddress + ":" + juce::String(port);
}

// ------------------------------------------------------------------------------------------------ clients

void XGenericDSPService::XstartClient()
{
    C_Singleton.clients.XstartClients();
}

void XGenericDSPService::XstopClient()
{
    C_Singleton.clients.XstopClients();
}

// ------------------------------------------------------------------------------------------------ listeners

void XGenericDSPService::XaddListener(XGenericDSPServiceListener* listener)
{
    const juce::ScopedLock guard(listenerLock);
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

void XGenericDSPService::XremoveListener(XGenericDSPServiceListener* listener)
{
    const juce::ScopedLock guard(listenerLock);
    listeners.removeAllInstancesOf(listener);
}

void XGenericDSPService::xnotifyListeners(XDSPGenericParameterID* identity, juce::var& value, bool createIfNeeded)
{
    juce::Array<XGenericDSPServiceListener*> current;
    {
        const juce::ScopedLock guard(listenerLock);
        current = listeners;
    }
    for (int index = current.size(); --index >= 0;)
        current.getUnchecked(index)->XDSPGenericDataUpdated(identity, value, createIfNeeded);
}

// ------------------------------------------------------------------------------------------------ registration

XGenericMessageProcessingList* XGenericDSPService::xcreateList(XGenericProtocolDescription* protocol,
                                                               const juce::String& ipAddress, int port,
                                                               int localUDPPort,
                                                               XDeviceGenericParameterID* deviceAttributes)
{
    auto* list = allLists.add(new XGenericMessageProcessingList(protocol, ipAddress, port, localUDPPort));
    list->parameterID = std::make_unique<XDSPGenericParameterID>();
    protocol->XinitializeParameterIDData(list->parameterID.get());
    if (deviceAttributes != nullptr)
        list->parameterID->XcopyFromDeviceIDObject(deviceAttributes);
    list->parameterID->deviceIP = ipAddress;
    return list;
}

bool XGenericDSPService::xstartUDPServer(const juce::String& udpKey, const juce::String& ipAddress,
                                         XGenericProtocolDescription* protocol, int& actualPort)
{
    actualPort = -1;
    if (udpServers.contains(udpKey) || udpServerPorts.contains(udpKey))
    {
        xlog("XGenericDSPService::xstartUDPServer: *** UDP port already used" + juce::String(protocol->udpServerPort));
        return false;
    }
    bool ok = false;
    auto server = std::make_unique<XUDPGenericServer>(protocol->udpServerPort, ok);
    if (!ok)
        return false;
    server->protocolDescription = protocol;
    server->deviceAddress = ipAddress;
    actualPort = server->socket != nullptr ? server->socket->XgetBoundPort() : -1;
    server->genericListeners.addIfNotAlreadyThere(this);
    server->startThread();
    auto* started = server.release();
    udpServers.set(udpKey, started);
    udpServerPorts.set(udpKey, actualPort);
    if (!udpServersByPort.contains(actualPort))
    {
        udpServersByPort.set(actualPort, started);
        udpKeysByServerPort.set(actualPort, udpKey);
    }
    return true;
}

void XGenericDSPService::xregisterProcessingMessage(DormekControlTransportType transport, const juce::String& ipAddress,
                                                    int port, const juce::String& key,
                                                    XGenericProtocolDescription* protocol,
                                                    XDeviceGenericParameterID* deviceAttributes)
{
    const juce::ScopedLock registry(registryLock);
    auto& lists = transport == DORMEK_CONTROL_TRANSPORT_TCP ? tcpReceiveLists : udpReceiveLists;
    if (lists.contains(key))
        return;
    auto* list = xcreateList(protocol, ipAddress, port, 0, deviceAttributes);
    for (auto* description : protocol->processMessageList)
    {
        if (description == nullptr)
            continue;
        // Built without values: its frame holds the defined values only; it serves to recognise.
        auto* message = new XGenericMessage(description);
        unsigned int length = 0;
        message->XgenerateMessageBuffer(length);
        list->XaddProcessingMessage(message, -1, -1, -1);
    }
    lists.set(key, list);
}

void XGenericDSPService::xregisterReceiving(DormekControlTransportType transport, const juce::String& ipAddress,
                                            int port, const juce::String& key, XGenericProtocolDescription* protocol,
                                            XDeviceGenericParameterID* deviceAttributes)
{
    const bool tcp = transport == DORMEK_CONTROL_TRANSPORT_TCP;
    (tcp ? tcpProtocols : udpProtocols).set(key, protocol);
    (tcp ? tcpSequenceNumbers : udpSequenceNumbers).set(key, 0);
    xregisterProcessingMessage(transport, ipAddress, port, key, protocol, deviceAttributes);
}

void XGenericDSPService::xregisterStartMessage(const juce::String& ipAddress, const juce::String& key,
                                               XGenericProtocolDescription* protocol,
                                               XDeviceGenericParameterID* deviceAttributes)
{
    const juce::ScopedLock registry(registryLock);
    if (tcpStartLists.contains(key))
        return;
    auto* list = xcreateList(protocol, ipAddress, protocol->remotePort, 0, deviceAttributes);
    int sequenceNumber = tcpSequenceNumbers.contains(key) ? tcpSequenceNumbers[key] : 0;
    for (auto* entry : protocol->tcpStartMessageList)
    {
        if (entry == nullptr || entry->message == nullptr)
            continue;
        auto message = std::make_unique<XGenericMessage>(entry->message);
        unsigned int length = 0;
        if (xbuildFrame(*message, list->parameterID.get(), nullptr, juce::var(), juce::var(), sequenceNumber, length)
            == nullptr)
            continue;
        list->XaddProcessingMessage(message.release(), -1, entry->startOffset, entry->sendGap);
    }
    tcpStartLists.set(key, list);
    tcpSequenceNumbers.set(key, sequenceNumber);
}

void XGenericDSPService::xregisterPeriodicMessage(DormekControlTransportType transport, const juce::String& ipAddress,
                                                  int port, const juce::String& key,
                                                  XGenericProtocolDescription* protocol,
                                                  XDeviceGenericParameterID* deviceAttributes, int dynamicUDPPort)
{
    const juce::ScopedLock registry(registryLock);
    auto& lists = transport == DORMEK_CONTROL_TRANSPORT_TCP ? tcpPeriodicLists : udpPeriodicLists;
    if (lists.contains(key))
        return;
    auto* list = xcreateList(protocol, ipAddress, port, dynamicUDPPort, deviceAttributes);
    const auto& entries = transport == DORMEK_CONTROL_TRANSPORT_TCP ? protocol->tcpPeriodicMessageList
                                                                   : protocol->udpPeriodicMessageList;
    for (auto* entry : entries)
    {
        if (entry == nullptr || entry->message == nullptr)
            continue;
        auto message = std::make_unique<XGenericMessage>(entry->message);
        int sequenceNumber = 0;
        unsigned int length = 0;
        if (xbuildFrame(*message, list->parameterID.get(), nullptr, juce::var(), juce::var(dynamicUDPPort),
                        sequenceNumber, length)
            == nullptr)
            continue;
        list->XaddProcessingMessage(message.release(), entry->periodicTime, entry->startOffset, entry->sendGap);
    }
    lists.set(key, list);
}

bool XGenericDSPService::xsendStartupMessages(XTCPGenericClient& client, const juce::String& ipAddress,
                                              XGenericProtocolDescription* protocol, const juce::String& key)
{
    XStartFrames start;
    {
        // Copied under the lock: a clear-all may retire and the clean-up delete the list meanwhile.
        const juce::ScopedLock registry(registryLock);
        auto* list = tcpStartLists[key];
        if (list == nullptr)
            return true;
        start.take(*list);
    }
    return client.XsendStartupMessage(ipAddress, protocol->remotePort, protocol, !protocol->tcpKeep, start.frames,
                                      start.lengths, start.sendGaps);
}

bool XGenericDSPService::XregisterGenericProtocolProcessing(const juce::String& ipAddress,
                                                            XGenericProtocolDescription* protocol,
                                                            XDeviceGenericParameterID* deviceAttributes,
                                                            juce::String& errorText)
{
    if (protocol == nullptr)
        return false;
    auto& service = C_Singleton;
    // Held for the whole registration, the sending of start messages included, so that a clear-all
    // never interleaves with it. Frames of the device wait for it meanwhile.
    const juce::ScopedLock registry(service.registryLock);

    juce::String udpKey;
    int dynamicUDPPort = 0;
    if (protocol->needUDPServer)
    {
        udpKey = xkey(ipAddress, protocol->udpServerPort);
        if (!service.xstartUDPServer(udpKey, ipAddress, protocol, dynamicUDPPort))
        {
            errorText = XLiteral::XgetText(C_udpServerText) + udpKey;
            return false;
        }
        service.xregisterReceiving(DORMEK_CONTROL_TRANSPORT_UDP, ipAddress, protocol->udpServerPort, udpKey, protocol,
                                   deviceAttributes);
    }

    if (protocol->transport == DORMEK_CONTROL_TRANSPORT_UDP)
    {
        // Without a server of its own a device's periodic list is kept under its address and
        // remote port, so that every such device has one.
        const juce::String periodicKey = protocol->needUDPServer ? udpKey : xkey(ipAddress, protocol->remotePort);
        service.xregisterPeriodicMessage(DORMEK_CONTROL_TRANSPORT_UDP, ipAddress, protocol->remotePort, periodicKey,
                                         protocol, deviceAttributes, dynamicUDPPort);
    }
    else if (protocol->transport == DORMEK_CONTROL_TRANSPORT_TCP)
    {
        const juce::String tcpKey = xkey(ipAddress, protocol->remotePort);
        if (service.tcpProtocols.contains(tcpKey))
        {
            if (service.tcpProtocols[tcpKey] == protocol)
            {
                service.processingEnabled = true;
                service.registered.signal();
                return true;
            }
            xlog("XGenericDSPService::XregisterGenericProtocolProcessing: *** multiple TCP protocol registered to same IP "
                 "address:"
                 + tcpKey);
            errorText = XLiteral::XgetText(C_multipleProtocolText) + ipAddress;
            return false;
        }
        service.xregisterReceiving(DORMEK_CONTROL_TRANSPORT_TCP, ipAddress, protocol->remotePort, tcpKey, protocol,
                                   deviceAttributes);
        service.xregisterStartMessage(ipAddress, tcpKey, protocol, deviceAttributes);
        service.xregisterPeriodicMessage(DORMEK_CONTROL_TRANSPORT_TCP, ipAddress, protocol->remotePort, tcpKey,
                                         protocol, deviceAttributes, dynamicUDPPort);

        auto client = service.XgetTCPClient();
        if (client != nullptr && service.tcpStartLists.contains(tcpKey)
            && !service.xsendStartupMessages(*client, ipAddress, protocol, tcpKey))
        {
            xlog("XGenericDSPService->XregisterGenericProtocolProcessing: Error sending TCP Startup message! Skipping");
            errorText = XLiteral::XgetText(C_cannotConnectText) + tcpKey + XLiteral::XgetText(C_connectionHeldText);
            client->XreleaseConnection(ipAddress, protocol->remotePort, protocol);
            return false;
        }
    }

    service.processingEnabled = true;
    service.registered.signal(); // the thread sends the device's periodic messages from now on
    return true;
}

// ------------------------------------------------------------------------------------------------ clear and clean-up

void XGenericDSPService::xretireLists(ListMap& lists)
{
    for (ListMap::Iterator entry(lists); entry.next();)
        entry.getValue()->retired = true;
    lists.clear();
}

void XGenericDSPService::XclearAllGenericProtocolProcessing()
{
    auto& service = C_Singleton;
    {
        const juce::ScopedLock registry(service.registryLock);
        service.processingEnabled = false;
    }
    if (auto client = service.XgetTCPClient())
    {
        const juce::ScopedLock pool(client->clientLock);
        for (juce::HashMap<juce::String, XTCPReaderClientConnection*>::Iterator entry(client->connections);
             entry.next();)
            entry.getValue()->active = false;
    }
    {
        const juce::ScopedLock sending(service.udpSendLock);
        juce::Array<XUDPGenericServer*> servers;
        {
            const juce::ScopedLock registry(service.registryLock);
            for (juce::HashMap<juce::String, XUDPGenericServer*>::Iterator entry(service.udpServers); entry.next();)
                servers.add(entry.getValue());
            service.udpServers.clear();
            service.udpServerPorts.clear();
            service.udpServersByPort.clear();
            service.udpKeysByServerPort.clear();
        }
        // Without the registry lock: a server thread delivering a frame may be waiting for it.
        for (auto* server : servers)
        {
            server->XstopServer();
            XNetworkThread::XstopAndDelete(server, C_udpServerStopMilliseconds);
        }
    }
    {
        const juce::ScopedLock registry(service.registryLock);
        for (auto* map : { &service.tcpReceiveLists, &service.tcpStartLists, &service.tcpPeriodicLists,
                           &service.udpReceiveLists, &service.udpPeriodicLists })
            xretireLists(*map);
        service.tcpProtocols.clear();
        service.udpProtocols.clear();
        service.tcpSequenceNumbers.clear();
        service.udpSequenceNumbers.clear();
    }
    service.xcheckAndCleanupProcessingList();
}

void XGenericDSPService::xcheckAndCleanupProcessingList()
{
    const juce::ScopedLock registry(registryLock);
    for (int index = allLists.size(); --index >= 0;)
    {
        auto* list = allLists.getUnchecked(index);
        if (list->retired && !list->busy)
            allLists.remove(index, true);
    }
    allLists.minimiseStorageOverheads();
}

// ------------------------------------------------------------------------------------------------ thread

void XGenericDSPService::xrun()
{
    exitFlag = false;
    int ticks = 0;
    try
    {
        while (!threadShouldExit() && !exitFlag)
        {
            if (!xhasSendsAhead())
            {
                // Nothing to send: the retired lists go now, and the thread sleeps until a device
                // registers (or, while a retired list is still busy, looks again a step later).
                xcheckAndCleanupProcessingList();
                ticks = 0;
                if (xhasRetiredLists())
                {
                    if (!xpause(C_loopMilliseconds))
                        break;
                }
                else
                {
                    registered.wait(-1);
                }
                continue;
            }
            if (!xpause(C_loopMilliseconds))
                break;
            xsendPeriodicMessages(DORMEK_CONTROL_TRANSPORT_TCP);
            xsendPeriodicMessages(DORMEK_CONTROL_TRANSPORT_UDP);
            if (ticks > C_cleanupTicks)
            {
                xcheckAndCleanupProcessingList();
                ticks = 0;
            }
            else
            {
                ticks += C_loopMilliseconds;
            }
        }
    }
    catch (const std::exception&)
    {
        xlog("XGenericDSPService->run: Exception detected! Skipping...");
    }
}

bool XGenericDSPService::xhasSendsAhead()
{
    const juce::ScopedLock registry(registryLock);
    if (!processingEnabled)
        return false;
    for (auto* lists : { &tcpPeriodicLists, &udpPeriodicLists })
        for (ListMap::Iterator entry(*lists); entry.next();)
            if (entry.getValue()->XhasSendsAhead())
                return true;
    return false;
}

bool XGenericDSPService::xhasRetiredLists()
{
    const juce::ScopedLock registry(registryLock);
    for (auto* list : allLists)
        if (list->retired)
            return true;
    return false;
}

void XGenericDSPService::xwakeUp()
{
    registered.signal();
}

void XGenericDSPService::xsendPeriodicMessages(DormekControlTransportType transport)
{
    const bool tcp = transport == DORMEK_CONTROL_TRANSPORT_TCP;
    std::shared_ptr<XTCPGenericClient> tcpPool;
    std::shared_ptr<XUDPClient> udpPool;
    XBusyRelease collected { registryLock, {} };
    {
        const juce::ScopedLock registry(registryLock);
        if (!processingEnabled)
            return;
        if (tcp)
            tcpPool = XgetTCPClient();
        else
            udpPool = XgetUDPClient();
        if (tcpPool == nullptr && udpPool == nullptr)
            return;
        for (ListMap::Iterator entry(tcp ? tcpPeriodicLists : udpPeriodicLists); entry.next();)
        {
            auto* list = entry.getValue();
            if (list->busy)
                continue;
            list->busy = true;
            collected.lists.add(list);
        }
    }

    for (auto* list : collected.lists)
    {
        std::unique_ptr<juce::ScopedLock> sending;
        if (!tcp)
            sending = std::make_unique<juce::ScopedLock>(udpSendLock);
        const int count = list->messages.size();
        for (int index = 0; index < count && !threadShouldExit() && !exitFlag; ++index)
        {
            if (!list->XisTimeout(index, 0))
                continue;
            if (tcp)
                tcpPool->XsendMessage(list->ip, list->port, list->protocolDescription, false,
                                      (void*) list->frames[index], (unsigned int) juce::jmax(0, list->frameLengths[index]));
            else
                xsendPeriodicUDPFrame(udpPool.get(), *list, index);
            if (index + 1 < count && list->sendGaps[index] > 0)
                xpause(list->sendGaps[index]);
        }
    }
}

void XGenericDSPService::xsendPeriodicUDPFrame(XUDPClient* client, const XGenericMessageProcessingList& list, int index)
{
    auto* frame = (void*) list.frames[index];
    const auto length = (unsigned int) juce::jmax(0, list.frameLengths[index]);
    XUDPGenericServer* server = nullptr;
    if (list.localUDPPort > 0)
    {
        const juce::ScopedLock registry(registryLock);
        server = udpServersByPort[list.localUDPPort];
    }
    // The server stays while udpSendLock is held: servers are deleted only under it.
    if (server != nullptr)
        server->XsendMessage(list.ip, list.port, frame, length);
    else
        client->XsendMessage(list.ip, list.port, juce::jmax(0, list.localUDPPort), frame, length);
}

// ------------------------------------------------------------------------------------------------ received frames

void XGenericDSPService::XgenericMessageHandler(DormekControlTransportType transport, juce::String& ipAddress, int port,
                                                const unsigned char* data, unsigned int length)
{
    if (data == nullptr || length == 0)
        return;
    XBusyRelease busy { registryLock, {} };
    XGenericProtocolDescription* protocol = nullptr;
    XGenericMessageProcessingList* list = nullptr;
    {
        const juce::ScopedLock registry(registryLock);
        juce::String key = xkey(ipAddress, port);
        if (transport == DORMEK_CONTROL_TRANSPORT_TCP)
        {
            protocol = tcpProtocols[key];
            list = tcpReceiveLists[key];
        }
        else if (transport == DORMEK_CONTROL_TRANSPORT_UDP)
        {
            // A server registered on port 0 delivers with the port it actually listens on.
            if (!udpProtocols.contains(key) && udpKeysByServerPort.contains(port))
                key = udpKeysByServerPort[port];
            protocol = udpProtocols[key];
            list = udpReceiveLists[key];
        }
        if (protocol == nullptr || list == nullptr || list->parameterID == nullptr || list->busy)
            return;
        list->busy = true;
        busy.lists.add(list);
    }

    auto* identity = list->parameterID.get();
    protocol->XinitializeParameterIDData(identity);
    identity->XsetDevicePhysicalID(XUtility::XconvertStringToIPAddress(ipAddress));

    if (protocol->varnSpecialHandle)
    {
        xprocessDormekVarnMessage(protocol, identity, data, length);
        return;
    }
    XreadProcessedFrame(list->messages, identity, data, length);
}

void XGenericDSPService::XreadProcessedFrame(const juce::OwnedArray<XGenericMessage>& messages,
                                             XDSPGenericParameterID* identity, const unsigned char* data,
                                             unsigned int length)
{
    if (identity == nullptr || data == nullptr)
        return;
    const int frameLength = (int) juce::jmin(length, (unsigned int) std::numeric_limits<int>::max());
    for (auto* message : messages)
    {
        if (exitFlag)
            return;
        if (message == nullptr || message->messageDescription == nullptr
            || !message->XinterpretMessageBuffer(data, frameLength))
            continue;
        // One value shared by the proxies of the frame: a proxy without a value field passes on the
        // previous proxy's value.
        juce::var value;
        for (auto* proxy : message->messageDescription->processingProxyList)
        {
            message->XreadMessageProxyParam(proxy, identity, value);
            identity->XregenerateProxyKey();
            xnotifyListeners(identity, value, proxy->createProxyIfNeeded);
        }
        return;
    }
}

void XGenericDSPService::xprocessDormekVarnMessage(XGenericProtocolDescription*, XDSPGenericParameterID* identity,
                                                   const unsigned char* data, unsigned int length)
{
    if (identity == nullptr || data == nullptr || length < 4 || data[0] != 0x01)
        return;
    auto& keys = identity->keyAttr;
    juce::var value;
    unsigned int position = 3;
    while (position < length)
    {
        const unsigned int tag = data[position];
        const unsigned int left = length - position;
        if (tag == 2)
            return;
        if (tag >= 3 && tag <= 7)
        {
            if (left < tag + 2)
                return;
            identity->XreplaceKeyAttr(0, data + position + 1, tag + 1);
            position += tag + 2;
        }
        else if (tag >= 8 && tag <= 12)
        {
            if (left < 2)
                return;
            if (tag != 8)
            {
                static const int attributeOfTag[] = { 3, 4, 1, 2 }; // tags 9, 10, 11, 12
                const int attribute = attributeOfTag[tag - 9];
                if (attribute < keys.count && keys.typeList[attribute] == DORMEK_GENERIC_ATTR_UINT8
                    && keys.lengthList[attribute] >= 1)
                    keys.positionList[attribute][0] = (unsigned char) (data[position + 1] - 32);
            }
            position += 2;
        }
        else if (tag >= 16 && tag <= 24)
        {
            const unsigned int digits = tag - 15;
            if (left < digits + 1)
                return;
            uint32_t number = 0; // modulo 2^32
            for (unsigned int i = 1; i <= digits; ++i)
                number = number * 96u + (uint32_t) (data[position + i] - 32);
            value = juce::var((int) (int32_t) number);
            position += digits + 1;
        }
        else if (tag == 31)
        {
            identity->XregenerateProxyKey();
            xnotifyListeners(identity, value, false);
            position += 1;
        }
        else
        {
            position += 1;
        }
    }
}

// ------------------------------------------------------------------------------------------------ commands

bool XGenericDSPService::XsendDSPTCPCommand(XGenericProtocolDescription* protocol, XGenericMessageDescription* message,
                                            XGenericMessageDescription* replyMessage, XDSPGenericParameterID* identity,
                                            const juce::Array<juce::var*>* proxyValues, const juce::var& value)
{
    auto& service = C_Singleton;
    auto client = service.XgetTCPClient();
    if (client == nullptr)
    {
        xlog("XGenericDSPService->XsendDSPTCPCommand: TCP Client not started yet!");
        return false;
    }
    if (protocol == nullptr || identity == nullptr)
    {
        xlog("XGenericDSPService->XsendDSPTCPCommand: Protocol not registered yet, skipping TCP out message!");
        return false;
    }
    const juce::String ipAddress = identity->deviceIP;
    const juce::String key = xkey(ipAddress, protocol->remotePort);

    std::unique_ptr<XGenericMessage> outgoing;
    const unsigned char* frame = nullptr;
    unsigned int frameLength = 0;
    int frameSequence = 0;
    {
        // The sequence number is read, used and stored back under the lock, so that concurrent
        // commands to one device never share a number.
        const juce::ScopedLock registry(service.registryLock);
        if (!service.tcpProtocols.contains(key))
        {
            xlog("XGenericDSPService->XsendDSPTCPCommand: Protocol not registered yet, skipping TCP out message!");
            return false;
        }
        if (message != nullptr)
        {
            int sequenceNumber = service.tcpSequenceNumbers.contains(key) ? service.tcpSequenceNumbers[key] : 0;
            const int before = sequenceNumber;
            frameSequence = before;
            outgoing = std::make_unique<XGenericMessage>(message);
            frame = xbuildFrame(*outgoing, identity, proxyValues, value, juce::var(), sequenceNumber, frameLength);
            if (frame == nullptr)
            {
                xlog("XGenericDSPService->XsendDSPTCPCommand: Error preparing out Message. Aborted!");
                return false;
            }
            if (sequenceNumber != before)
                service.tcpSequenceNumbers.set(key, sequenceNumber);
        }
    }

    // A device known away was logged once by the absence watch: its failures here add no line.
    if (!service.xsendStartupMessages(*client, ipAddress, protocol, key) && !XDeviceAbsenceWatch::XfailureIsKnown())
        xlog("XGenericDSPService->XsendDSPReadCommand: Error sending TCP Startup message! Skipping");

    // A value proxy's write takes its newest value when the frame goes on the wire: built again
    // with the sequence number this frame took.
    std::optional<XWireMoment::XFrameScope> atWire;
    if (frame != nullptr && XWireMoment::XhasWriter())
        atWire.emplace(frame, [message, identity, proxyValues, sequence = frameSequence](
                                  const juce::var& newest, const juce::String&, juce::MemoryBlock& bytes) {
            XGenericMessage again(message);
            int number = sequence;
            unsigned int length = 0;
            const unsigned char* built = xbuildFrame(again, identity, proxyValues, newest, juce::var(), number, length);
            if (built == nullptr)
                return false;
            bytes.append(built, length);
            return true;
        });
    const bool closeWhenIdle = !protocol->tcpKeep;
    // What became of the frame is its own: a start message that failed before it tells nothing
    // of it.
    XRequestOutcome::XbeginRequest();
    if (replyMessage == nullptr)
    {
        if (!client->XsendMessage(ipAddress, protocol->remotePort, protocol, closeWhenIdle, (void*) frame, frameLength))
        {
            XRequestOutcome::XmarkUnreached();
            if (!XDeviceAbsenceWatch::XfailureIsKnown())
                xlog("XGenericDSPService->XsendDSPReadCommand: Error sending DSP outGoing TCP command. Send Aborted!");
            return false;
        }
        return true;
    }

    unsigned char reply[XGenericFrameReader::C_bufferSize];
    const int replyLength = client->XsendMessageAndGetReply(ipAddress, protocol->remotePort, protocol, closeWhenIdle,
                                                            frame, frameLength, reply, C_replyWaitMilliseconds);
    XGenericMessage incoming(replyMessage);
    if (replyLength <= 0 || !incoming.XinterpretMessageBuffer(reply, replyLength))
    {
        if (replyLength <= 0)
            XRequestOutcome::XmarkUnreached(); // not written, connection lost or no reply in time
        if (replyLength > 0 || !XDeviceAbsenceWatch::XfailureIsKnown())
            xlog("XGenericDSPService->XsendDSPTCPCommand: Error reading back message. Aborted!");
        return false;
    }
    XDSPGenericParameterID replied;
    replied.XcopyFromIDObject(identity);
    juce::var repliedValue;
    for (auto* proxy : replyMessage->processingProxyList)
    {
        incoming.XreadMessageProxyParam(proxy, &replied, repliedValue);
        replied.XregenerateProxyKey();
        service.xnotifyListeners(&replied, repliedValue, false);
    }
    return true;
}

bool XGenericDSPService::XsendDSPUDPCommand(XGenericProtocolDescription* protocol, XGenericMessageDescription* message,
                                            XDSPGenericParameterID* identity,
                                            const juce::Array<juce::var*>* proxyValues, const juce::var& value)
{
    if (message == nullptr || protocol == nullptr || identity == nullptr)
    {
        xlog("XGenericDSPService->XsendDSPUDPCommand: Error sending DSP outGoing UDP command. Send Aborted!");
        return false;
    }
    auto& service = C_Singleton;
    const juce::String ipAddress = identity->deviceIP;
    const juce::String key = xkey(ipAddress, protocol->udpServerPort);
    int localPort = protocol->localUDPPort;

    XGenericMessage outgoing(message);
    const unsigned char* frame = nullptr;
    unsigned int frameLength = 0;
    {
        const juce::ScopedLock registry(service.registryLock);
        if (protocol->needUDPServer && protocol->localUDPPort == 0 && protocol->udpServerPort == 0)
            localPort = service.udpServerPorts.contains(key) ? juce::jmax(0, service.udpServerPorts[key]) : 0;
        int sequenceNumber = service.udpSequenceNumbers.contains(key) ? service.udpSequenceNumbers[key] : 0;
        const int before = sequenceNumber;
        frame = xbuildFrame(outgoing, identity, proxyValues, value, juce::var(protocol->localUDPPort), sequenceNumber,
                            frameLength);
        if (frame == nullptr)
        {
            xlog("XGenericDSPService->XsendDSPUDPCommand: Error preparing out Message. Aborted!");
            return false;
        }
        if (sequenceNumber != before)
            service.udpSequenceNumbers.set(key, sequenceNumber);
    }

    bool sent = false;
    {
        const juce::ScopedLock sending(service.udpSendLock);
        XUDPGenericServer* server = nullptr;
        if (localPort > 0)
        {
            const juce::ScopedLock registry(service.registryLock);
            server = service.udpServersByPort[localPort];
        }
        if (server != nullptr)
            sent = server->XsendMessage(ipAddress, protocol->remotePort, (void*) frame, frameLength);
        else if (auto client = service.XgetUDPClient())
            sent = client->XsendMessage(ipAddress, protocol->remotePort, localPort, (void*) frame, frameLength);
    }
    if (!sent)
    {
        XRequestOutcome::XmarkUnreached();
        xlog("XGenericDSPService->XsendDSPUDPCommand: Error sending DSP outGoing UDP command. Send Aborted!");
    }
    return sent;
}
