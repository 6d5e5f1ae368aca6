// The Brivanta service's life cycle, its thread (heartbeat and device information in device mode),
// its UDP sends and the handling of frames that arrive on its UDP servers.
#include "net/XBrivantaService.h"

#include "ids/XBrivantaDeviceID.h"
#include "ids/XDSPDormekParameterID.h"
#include "core/XLogger.h"
#include "net/XNetworkTimerManager.h"
#include "core/XSystemSetting.h"
#include "net/XTCPClient.h"
#include "net/XTCPServer.h"
#include "net/XUDPClient.h"
#include "net/XUDPServer.h"

#include <cstring>

namespace
{
void logError(const juce::String& text)
{
    XLogger::Xlog(XLOG_ERROR, text);
}

/** Time a server thread is given to end when the service stops it. */
constexpr int C_serverStopMilliseconds = 120000;
// Longest wait of a repeated XstartService for the previous loop. When it runs out, the start is
// given up instead of running two loops.
constexpr int C_restartWaitMilliseconds = 5000;
// Pause between two heartbeats while sending is enabled. Otherwise xrun waits without this limit.
constexpr int C_threadWakeMilliseconds = 1000;

/** Stops a UDP server's loop and deletes it (handing it to the clean-up when it outlives the limit). */
void stopAndDelete(std::unique_ptr<XUDPBrivantaServer>& server)
{
    // A slot is null when its port never opened or an earlier stop emptied it, so stopping twice
    // does nothing the second time.
    if (server == nullptr)
        return;
    server->XstopServer();
    // release() empties the slot before the server is deleted. xopenUDPServers reads a null slot
    // as closed and opens the port again.
    XNetworkThread::XstopAndDelete(server.release(), C_serverStopMilliseconds);
}
} // namespace

XBrivantaService::XBrivantaService() : XNetworkThread("Brivanta Network Service", "Brivanta svc") {}

XBrivantaService::~XBrivantaService()
{
    // The thread uses the messages and clients: it ends before they go.
    stopRequested = true;
    if (!XhasEnded())
        XstopThread(-1);
    for (int kind = C_bulkLoadKindCount - 1; kind >= 0; --kind)
    {
        // The stream belongs to the state that this kind's lock guards, so it is closed under that
        // lock even here.
        const juce::ScopedLock guard(bulkLoads[kind].lock);
        bulkLoads[kind].stream.reset();
    }
    XstopClient();
    xstopServers();
}

// ------------------------------------------------------------------------------------------------ listeners

void XBrivantaService::XaddDeviceServiceListener(XBrivantaDeviceServiceListener* listener)
{
    // Null is ignored on registration. The duplicate check matters because xcallListeners would
    // call a listener held twice two times per event.
    if (listener != nullptr)
        deviceServiceListeners.addIfNotAlreadyThere(listener);
}

void XBrivantaService::XremoveDeviceServiceListener(XBrivantaDeviceServiceListener* listener)
{
    deviceServiceListeners.removeAllInstancesOf(listener);
}

void XBrivantaService::XaddDSPServiceListener(XBrivantaDSPServiceListener* listener)
{
    if (listener != nullptr)
        dspServiceListeners.addIfNotAlreadyThere(listener);
}

void XBrivantaService::XremoveDSPServiceListener(XBrivantaDSPServiceListener* listener)
{
    dspServiceListeners.removeAllInstancesOf(listener);
}


// ------------------------------------------------------------------------------------------------ interest set

void XBrivantaService::XaddInterestedDSPBroadcastDeviceID(juce::int64 deviceKey)
{
    const juce::ScopedLock guard(interestLock);
    // The set keeps one entry per key and counts nothing: after two adds of the same device, a
    // single remove ends the interest.
    interestedDevices.add(deviceKey);
}

void XBrivantaService::XremoveInterestedDSPBroadcastDeviceID(juce::int64 deviceKey)
{
    const juce::ScopedLock guard(interestLock);
    interestedDevices.removeValue(deviceKey);
}

bool XBrivantaService::xisInterested(juce::uint64 deviceKey)
{
    const juce::ScopedLock guard(interestLock);
    // The cast keeps the bit pattern, so an unsigned key read from a frame finds the entry stored
    // through the signed add method.
    return interestedDevices.contains((juce::int64) deviceKey);
}

void XBrivantaService::XcheckMessageFilter(XNetworkProtocol protocol, void* frame, unsigned int length, bool* drop)
{
    // The method writes only true into drop. A frame that passes leaves the value untouched, so
    // the caller has to set it to false beforehand.
    if (drop == nullptr)
        return;
    // The length test also protects the subtraction below: from here on length is at least 2, so
    // length - 2 cannot wrap around.
    if (protocol != XNETWORK_PROTOCOL_BRIVANTA || frame == nullptr || length < XBrivantaMessage::C_headerLength + 2)
    {
        *drop = true;
        return;
    }
    // The key reader expects the length as the frame's length field counts it, two less than the
    // whole frame. The clamp comes before the narrowing: 65,540 bytes would give 65,538 and be cut
    // to 2, whereas clamped they give 65,535.
    const auto key = XBrivantaMessage::XgetDeviceID(frame, (unsigned short) juce::jmin(length - 2, 0xFFFFu));
    if (!xisInterested(key))
        *drop = true;
}

// ------------------------------------------------------------------------------------------------ clients

void XBrivantaService::XstartClient()
{
    // Any earlier clients are stopped and deleted first, so a repeated start or a resume never
    // leaves two pairs running.
    XstopClient();
    // The new clients join the tick after their locks are released: the tick holds its listener
    // lock while it calls them, and they take their own locks inside.
    tcpClient = std::make_unique<XTCPClient>();
    {
        const juce::ScopedLock guard(tcpClient->poolLock);
        tcpClient->running = true;
    }
    udpClient = std::make_unique<XUDPClient>();
    {
        const juce::ScopedLock guard(udpClient->clientLock);
        udpClient->running = true;
    }
    // Without a timer manager the clients still exist and are marked running, but they receive no
    // ticks.
    if (auto* timer = XNetworkTimerManager::XgetInstance())
    {
        timer->XaddTimerListener(tcpClient.get());
        timer->XaddTimerListener(udpClient.get());
    }
}

void XBrivantaService::XstopClient()
{
    if (tcpClient != nullptr)
    {
        tcpClient->XstopClient();
        tcpClient.reset();
    }
    if (udpClient != nullptr)
    {
        udpClient->XstopClient();
        udpClient.reset();
    }
}

// ------------------------------------------------------------------------------------------------ servers

void XBrivantaService::xopenUDPServers()
{
    // The list describes the latest call only. A port skipped below because its server is already
    // open does not appear in it.
    failedPorts.clear();
    // The order must match serverUDPPorts: entry 0 is the general port, entry 1 the filtered
    // broadcast port, entry 2 the third port. With the defaults these are 10002, 10006 and 10003.
    std::unique_ptr<XUDPBrivantaServer>* servers[3] = { &udpServer, &udpBroadcastServer, &udpThirdServer };
    for (int i = 0; i < 3; ++i)
    {
        auto& server = *servers[i];
        if (server != nullptr)
            continue; // already open (a resume without suspend)
        bool ok = false;
        auto created = std::make_unique<XUDPBrivantaServer>(serverUDPPorts[i], ok);
        if (!ok)
        {
            // A port that fails does not stop the others. Its slot stays null, so the next start
            // or resume tries it again.
            failedPorts.add(serverUDPPorts[i]);
            continue;
        }
        // Listener and filter are attached before startThread, so the first datagram already finds
        // its handler and, on the broadcast port, its filter.
        created->serverListeners.addIfNotAlreadyThere(this);
        // Only the broadcast port is filtered by the interest set. Frames on the other two ports
        // reach XudpMessageHandler from whatever device sent them.
        if (servers[i] == &udpBroadcastServer)
        {
            created->XaddMessageFilterListener(this);
            created->messageFilterEnabled = true;
        }
        created->startThread();
        server = std::move(created);
    }
}

void XBrivantaService::xcreateDeviceServer()
{
    // Called from XresumeService only. As XstartService clears deviceMode, this server appears
    // only when the flag is set after the start and a resume follows. An existing server is kept.
    if (!deviceMode || tcpServer != nullptr)
        return;
    bool ok = false;
    auto server = std::make_unique<XTCPServer>(deviceTCPPort, XNETWORK_PROTOCOL_BRIVANTA, ok);
    if (!ok)
    {
        // A failure here is logged and leaves tcpServer null. It is not added to failedPorts,
        // which holds UDP ports only.
        logError("XBrivantaService->XstartService: Cannot open TCP server on port " + juce::String(deviceTCPPort));
        return;
    }
    server->listeners.addIfNotAlreadyThere(this);
    server->startThread();
    tcpServer = std::move(server);
}

void XBrivantaService::xstopServers()
{
    // Cleared before any server goes down, so the service loop sends no further heartbeat for a
    // service that no longer listens.
    sendingEnabled = false;
    // Stopping takes two passes: first all servers are told to stop, then each is waited for and
    // deleted. They wind down side by side instead of one starting only after another's wait. The
    // UDP servers get XstopServer a second time in stopAndDelete.
    if (tcpServer != nullptr)
        tcpServer->XstopServer();
    if (udpServer != nullptr)
        udpServer->XstopServer();
    if (udpBroadcastServer != nullptr)
    {
        udpBroadcastServer->messageFilterListeners.removeAllInstancesOf(this);
        udpBroadcastServer->XstopServer();
    }
    if (udpThirdServer != nullptr)
        udpThirdServer->XstopServer();
    if (tcpServer != nullptr)
        XNetworkThread::XstopAndDelete(tcpServer.release(), C_serverStopMilliseconds);
    stopAndDelete(udpServer);
    stopAndDelete(udpBroadcastServer);
    stopAndDelete(udpThirdServer);
}

// ------------------------------------------------------------------------------------------------ life cycle

void XBrivantaService::XstartService()
{
    // The lock is re-entrant, which this method needs: it calls XstopService further down, and
    // that takes the same lock on the same thread.
    const juce::ScopedLock guard(lifecycleLock);
    XstartClient();

    // The settings must be initialised before systemDevice is read from them.
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    XDeviceID* systemDevice = XSystemSetting::C_Singleton.systemDevice.get();
    const juce::uint32 remembered = lastStatusFlags;
    // This takes down servers, not clients, so the clients created above survive it. If the start
    // is given up below, they keep running while the servers stay closed.
    XstopService();
    // A second start: the loop of the first ends before the new one begins; a loop still late
    // keeps the service stopped rather than leaving two starts to race.
    if (!XstopThread(C_restartWaitMilliseconds))
    {
        logError("XBrivantaService->XstartService: The previous service loop has not ended. Not started");
        return;
    }
    lastStatusFlags = 0;

    heartbeatMessage.XinitializeMessage(nullptr, nullptr, 0);
    heartbeatMessage.XloadCommand(BRIVANTA_CPU_CMD_HEART_BEAT, 0, (unsigned short) remembered);

    deviceInfoMessage.XinitializeMessage(nullptr, nullptr, 0);
    // Built with the reply flag although nobody need have asked: a receiver handles the
    // announcement through the same case as an answer to its own request.
    deviceInfoMessage.XloadCommand((XBrivantaCPUCommand) (BRIVANTA_CPU_CMD_DEVICE_INFO | XBrivantaCPUMessage::C_replyFlag),
                                   0, 0);
    // The cast gives null when there is no system device or it is of another kind. The message
    // then goes without a device record.
    if (auto* brivanta = dynamic_cast<XBrivantaDeviceID*>(systemDevice))
        deviceInfoMessage.XloadDeviceInfo(brivanta);

    // XstopService has just set this flag. It is cleared again before the thread starts, since the
    // loop ends as soon as it sees it.
    stopRequested = false;
    deviceMode = false;
    answerDeviceInfoRequests = false;

    xopenUDPServers();

    ownDevice = systemDevice;
    XBrivantaMessage::C_systemDevice = systemDevice;
    // Both flags were cleared a few lines above, so a start always ends with sending off. Only
    // XresumeService can turn it on, once both have been set.
    sendingEnabled = deviceMode && answerDeviceInfoRequests;
    startThread();
}

void XBrivantaService::XresumeService()
{
    const juce::ScopedLock guard(lifecycleLock);
    stopRequested = false;
    XstartClient();
    // No thread is started on a resume. It relies on the loop that XsuspendService left waiting;
    // after XstopService that loop ends, and only XstartService begins a new one.
    xcreateDeviceServer();
    xopenUDPServers();
    sendingEnabled = deviceMode && answerDeviceInfoRequests;
    // The loop may be in its unlimited wait, chosen while sending was off. Without this call it
    // would not notice the new value of sendingEnabled.
    notify(); // the heartbeats go on at once
}

void XBrivantaService::XsuspendService()
{
    const juce::ScopedLock guard(lifecycleLock);
    sendingEnabled = false;
    XstopClient();
    xstopServers();
}

void XBrivantaService::XstopService()
{
    const juce::ScopedLock guard(lifecycleLock);
    xstopServers();
    // Set before the notify: a loop woken first could find the flag still false and go back to an
    // unlimited wait.
    stopRequested = true;
    notify(); // the loop ends at once instead of after its second
}

// ------------------------------------------------------------------------------------------------ thread

void XBrivantaService::xrun()
{
    stopRequested = false;
    // The try encloses the whole loop, so a std::exception from any send ends the loop after one
    // log line, not just that one heartbeat.
    try
    {
        if (sendingEnabled)
            xsendSystemDeviceInfo();
        while (!threadShouldExit() && !stopRequested)
        {
            // While the panel sends nothing as a Brivanta device the thread sleeps until sending
            // is enabled or its stop comes (both wake it).
            if (!xpause(sendingEnabled ? C_threadWakeMilliseconds : -1) || stopRequested)
                break;
            // Both conditions are tested after the wait because a suspend may have come during it.
            // xsendSystemHeartBeat uses ownDevice without a check of its own and depends on this
            // one.
            if (sendingEnabled && ownDevice != nullptr)
                xsendSystemHeartBeat();
        }
    }
    catch (const std::exception&)
    {
        logError("XBrivantaService->run: Exception detected! Skipping...");
    }
}

void XBrivantaService::xsendSystemDeviceInfo()
{
    if (udpClient == nullptr || ownDevice == nullptr)
    {
        logError("XBrivantaService->xsendSystemDeviceInfo: UDP Client not available. Send Aborted!");
        return;
    }
    if (!xudpSendCommandToAllInterfaces(nullptr, &deviceInfoMessage))
        logError("XBrivantaService->xsendSystemDeviceInfo: Error writing UDP message to remote");
}

void XBrivantaService::xsendSystemHeartBeat()
{
    if (udpClient == nullptr)
    {
        logError("XBrivantaService->xsendSystemHeartBeat: UDP Client not available. Send Aborted!");
        return;
    }
    const juce::uint32 flags = ownDevice->statusFlags;
    // The command is written again only when the flags change. IDs, length and checksum are
    // renewed on each send by xcompleteUDPFrame.
    if (flags != lastStatusFlags)
    {
        lastStatusFlags = flags;
        // The message carries only the low 16 bits: flags of 0x00012345 are sent as 0x2345.
        heartbeatMessage.XloadCommand(BRIVANTA_CPU_CMD_HEART_BEAT, 0, (unsigned short) flags);
    }
    // Sent by the default route only, unlike the device information. A failure is logged and the
    // loop carries on with its next heartbeat.
    if (!xudpSendCommand(nullptr, &heartbeatMessage))
        logError("XBrivantaService->xsendSystemHeartBeat: Error writing UDP message to remote");
}

// ------------------------------------------------------------------------------------------------ UDP sends

namespace
{
// Destination ID written when no target device is given, matching the broadcast IP address that
// xcompleteUDPFrame chooses in that case.
const unsigned char C_broadcastDeviceID[6] = { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF };
}

// Changes the message's own buffer, so length and checksum have to be completed afterwards and an
// earlier addressing is overwritten. A field the message does not have is skipped.
void XBrivantaService::xaddressRequest(XDeviceID* device, XBrivantaMessage* message, unsigned char transport)
{
    if (message->destinationIDField != nullptr)
        std::memcpy(message->destinationIDField, device != nullptr ? device->mac : C_broadcastDeviceID, 6);
    message->XloadSystemDeviceSourceID();
    if (message->transportField != nullptr)
        *message->transportField = transport;
}


unsigned int XBrivantaService::xcompleteUDPFrame(XDeviceID* target, XBrivantaMessage* message, juce::String& address)
{
    address = target != nullptr ? target->ipText : juce::String(XUDPClientConnection::C_broadcastIP);
    if (message == nullptr || message->buffer == nullptr || message->lengthField == nullptr)
        return 0;
    xaddressRequest(target, message, XBrivantaMessage::C_transportUDP);
    // Must follow the addressing: a checksum calculated before the IDs and transport byte were
    // written would belong to the old contents.
    message->XupdateMessageLengthAndCRC();
    // The length field counts two bytes less than the frame, so a field of 30 means 32 bytes to
    // send. The limit keeps the send within the buffer.
    return juce::jmin((unsigned int) XBrivantaMessage::XreadUInt16(message->lengthField) + 2u, message->bufferSize);
}

bool XBrivantaService::xudpSendCommand(XDeviceID* target, XBrivantaMessage* message)
{
    juce::String address;
    const unsigned int length = xcompleteUDPFrame(target, message, address);
    // A length of 0 means there was no usable frame. The order of the tests keeps the client and
    // message->buffer untouched in that case.
    if (length > 0 && udpClient != nullptr && udpClient->XsendMessage(address, deviceUDPPort, 0, message->buffer, length))
        return true;
    logError("XBrivantaService->xudpSendCommand: Error writing UDP message to remote");
    return false;
}

bool XBrivantaService::xudpSendCommandToAllInterfaces(XDeviceID* target, XBrivantaMessage* message)
{
    const juce::String genericFailure =
        "XBrivantaService::xudpSendCommandToAllInterfaces: *** Error writing UDP message to generic interface";
    juce::String address;
    const unsigned int length = xcompleteUDPFrame(target, message, address);
    if (length == 0)
    {
        logError("XBrivantaService::xudpSendCommandToAllInterfaces: empty message. Abort!");
        return false;
    }
    auto* client = udpClient.get();
    if (client == nullptr)
    {
        logError(genericFailure);
        return false;
    }
    // Only a broadcast takes this extra send by the default route, and its failure ends the method
    // before any interface is tried. A frame for one device goes straight to the interfaces.
    if (target == nullptr && !client->XsendMessage(address, deviceUDPPort, 0, message->buffer, length))
    {
        logError(genericFailure);
        return false;
    }
    // A copy, so the loop below walks its own list even if the settings get a new one meanwhile.
    const juce::StringArray interfaces = XSystemSetting::C_Singleton.networkInterfaces;
    if (interfaces.isEmpty())
    {
        // For a frame with a target this is the only send when no interface is known.
        if (client->XsendMessage(address, deviceUDPPort, 0, message->buffer, length))
            return true;
        logError(genericFailure);
        return false;
    }
    // One failing interface does not keep the frame from the others. The result does not show it
    // either: with two failures among three interfaces there are two log lines and the method
    // returns true.
    for (const auto& interfaceAddress : interfaces)
        if (!client->XsendMessageToInterface(address, interfaceAddress, deviceUDPPort, message->buffer, length))
            logError("XBrivantaService::xudpSendCommandToAllInterfaces: *** Error writing UDP message to interface :"
                     + interfaceAddress);
    return true;
}

bool XBrivantaService::XsendDeviceUDPTestResponse(XDeviceID* target)
{
    if (udpClient == nullptr)
    {
        logError("XBrivantaService->XsendDeviceUDPTestResponse: UDP Client not available. Send Aborted!");
        return false;
    }
    XBrivantaCPUCommandMessage answer;
    answer.XinitializeMessage(nullptr, nullptr, 0);
    answer.XloadCommand((XBrivantaCPUCommand) (BRIVANTA_CPU_CMD_UDP_TEST | XBrivantaCPUMessage::C_replyFlag), 0, 0);
    if (!xudpSendCommand(target, &answer))
        logError("XBrivantaService->XsendDeviceUDPTestResponse: Error writing UDP message to remote");
    // Reached after a failed send as well: the result says that a client was there, not that the
    // answer left.
    return true;
}

// ------------------------------------------------------------------------------------------------ UDP frames

void XBrivantaService::XudpMessageHandler(juce::MemoryBlock& frame, unsigned int length, unsigned char* result)
{
    unsigned char ignored = 0;
    if (result == nullptr)
        result = &ignored;
    auto* bytes = static_cast<unsigned char*>(frame.getData());
    // The smaller of the two counts: a length of 100 with a block of 64 bytes is read as 64.
    const unsigned int size = (unsigned int) juce::jmin((size_t) length, frame.getSize());

    // One reader for every frame: start byte, length, end byte and checksum within what arrived.
    XBrivantaMessage received;
    // Everything below depends on this success, since it uses received.lengthField and
    // received.sourceIDField without a null check.
    if (!received.XreadFrame(bytes, size))
    {
        *result = C_resultUnexpectedPayload;
        return;
    }
    // The size comes from the frame's own length field, not from the datagram: with 64 bytes
    // received and a field of 50, 52 are handled and the rest ignored.
    const unsigned int frameSize = (unsigned int) XBrivantaMessage::XreadUInt16(received.lengthField) + 2u;
    const auto lengthField = (unsigned short) (frameSize - 2);
    const juce::uint64 sourceKey = XBrivantaMessage::XgetDeviceID(bytes, lengthField);

    // The service's broadcasts can come back to its own ports. They are dropped without writing a
    // result, so the caller's value remains.
    if (ownDevice != nullptr && std::memcmp(received.sourceIDField, ownDevice->mac, 6) == 0)
        return; // the application's own broadcast

    // For types 0 and 2 the result is done even when the values could not be read, because
    // xhandleDSPWrite reports nothing back. No reply record is passed, as a DSP write by UDP is
    // not acknowledged.
    switch (XBrivantaMessage::XgetPayloadType(bytes, lengthField))
    {
        case 0:
            xhandleDSPWrite(bytes, frameSize, sourceKey, false, nullptr);
            *result = C_resultDone;
            break;
        case 1:
            xhandleUDPCPUMessage(bytes, frameSize, sourceKey, result);
            break;
        case 2:
            xhandleDSPWrite(bytes, frameSize, sourceKey, true, nullptr);
            *result = C_resultDone;
            break;
        // Type 3, a whole-file upload, is acted on only by the TCP side. Here it counts as done
        // and is not passed on.
        case 3:
            *result = C_resultDone;
            break;
        default:
            *result = C_resultUnexpectedPayload;
            break;
    }
}

void XBrivantaService::xhandleDSPWrite(unsigned char* bytes, unsigned int size, juce::uint64 sourceKey, bool multiple,
                                       XBrivantaDSPReadPayload* replyRecord)
{
    if (!multiple)
    {
        XBrivantaDSPWriteMessage write;
        XDSPDormekParameterID parameter;
        int value = 0;
        // The frame is read again as the specific message type. If the parameter cannot be read,
        // the write is dropped without a log line.
        if (!write.XreadFrame(bytes, size) || !write.XreadDSPParameter(&parameter, &value))
            return;
        parameter.XregenerateProxyKey();
        // The parameter is a local object, so its pointer is valid only during the call. A
        // listener that needs it later must copy it.
        xcallListeners(dspServiceListeners, [&](XBrivantaDSPServiceListener* l) {
            l->XDSPBrivantaDataUpdated(sourceKey, &parameter, value);
        });
        if (replyRecord != nullptr)
            replyRecord->XloadDSPParameter(&parameter);
        return;
    }

    XBrivantaDSPMultiWriteMessage write;
    if (!write.XreadFrame(bytes, size))
        return;
    bool interested = false;
    // All listeners are asked with the same variable, so one interested listener is enough. If
    // none is, the frame is dropped before any record is read. A single write is passed on without
    // this question.
    xcallListeners(dspServiceListeners, [&](XBrivantaDSPServiceListener* l) {
        l->XDSPQueryInterestedInDevice(sourceKey, interested);
    });
    if (!interested)
        return;
    // The count is checked against the records the frame holds (at most 70).
    xpassOnDSPValues(sourceKey, write, write.XreadRecordCount(), replyRecord);
}

void XBrivantaService::xhandleUDPCPUMessage(unsigned char* bytes, unsigned int size, juce::uint64 sourceKey,
                                            unsigned char* result)
{
    // Cannot wrap around: the caller forms size as a length field plus 2.
    const auto lengthField = (unsigned short) (size - 2);
    // Checked before the command is looked at, so a message that reports an error reaches no
    // listener, whatever its command.
    if (XBrivantaMessage::XgetResultCode(bytes, lengthField) != 0)
    {
        *result = C_resultNonZeroReceived;
        return;
    }
    const unsigned short command = XBrivantaCPUMessage::XgetCPUCommand(bytes, lengthField);
    constexpr unsigned short reply = XBrivantaCPUMessage::C_replyFlag;
    *result = C_resultDone;
    switch (command)
    {
        case BRIVANTA_CPU_CMD_DEVICE_INFO:
            // The answer is a broadcast through all interfaces, not a reply to the asker alone.
            if (answerDeviceInfoRequests)
                xsendSystemDeviceInfo();
            return;
        // These need no action, but are listed so that they do not end in the default case, which
        // logs an error and returns another result.
        case BRIVANTA_CPU_CMD_UDP_IGNORED:
        case reply | BRIVANTA_CPU_CMD_REMOTE_RESET:
        case reply | BRIVANTA_CPU_CMD_UDP_IGNORED:
            return;
        case BRIVANTA_CPU_CMD_UDP_TEST:
            // The handler is given no sender address, so the answer goes out as a broadcast.
            XsendDeviceUDPTestResponse(nullptr);
            return;
        case BRIVANTA_CPU_CMD_HEART_BEAT:
        {
            // In a heartbeat the sequence field carries the sender's status flags, the counterpart
            // of what xsendSystemHeartBeat loads.
            const auto flags = XBrivantaCPUMessage::XgetCPUPayloadSequence(bytes, lengthField);
            xcallListeners(deviceServiceListeners, [&](XBrivantaDeviceServiceListener* l) {
                l->XDeviceHeartBeatReceived(sourceKey, flags);
            });
            return;
        }
        case reply | BRIVANTA_CPU_CMD_PRESET_RECALLED:
            xcallListeners(deviceServiceListeners,
                          [&](XBrivantaDeviceServiceListener* l) { l->XDevicePresetRecalled(sourceKey); });
            return;
        case reply | BRIVANTA_CPU_CMD_NETLIST_RENEWED:
            xcallListeners(deviceServiceListeners,
                          [&](XBrivantaDeviceServiceListener* l) { l->XDeviceNetlistRenewed(sourceKey); });
            return;
        case reply | BRIVANTA_CPU_CMD_UDP_TEST:
            xcallListeners(deviceServiceListeners,
                          [&](XBrivantaDeviceServiceListener* l) { l->XDeviceUDPTestResultReceived(sourceKey); });
            return;
        case reply | BRIVANTA_CPU_CMD_DEVICE_INFO:
        {
            XBrivantaCPUDeviceInfoMessage info;
            XBrivantaDeviceID record;
            if (!info.XreadFrame(bytes, size) || !info.XreadDeviceInfo(&record))
            {
                *result = C_resultDeviceInfoMismatch;
                return;
            }
            // The device ID appears twice, in the frame's source field and inside the record. They
            // must agree, or listeners would file one device's data under another's key.
            if (record.deviceID != sourceKey)
            {
                logError("XBrivantaService->xhandleUDPCPUMessage: Received invalid Device Info Message : id="
                         + juce::String(sourceKey) + " Not match with Device Info Data! Skipping Device Info");
                *result = C_resultDeviceInfoMismatch;
                return;
            }
            xcallListeners(deviceServiceListeners, [&](XBrivantaDeviceServiceListener* l) {
                l->XDeviceInfoReceived(sourceKey, &record, true);
            });
            return;
        }
        default:
            logError("XBrivantaService->xhandleUDPCPUMessage: Unexpected CPU command received :"
                     + juce::String::formatted("0x%4x", (unsigned int) command));
            *result = C_resultUnexpectedCommand;
            return;
    }
}

void XBrivantaService::xpassOnDSPValues(juce::uint64 sourceKey, XBrivantaDSPMultiWriteMessage& write,
                                        unsigned short count, XBrivantaDSPReadPayload* replyRecord)
{
    for (unsigned short slot = 0; slot < count; ++slot)
    {
        XDSPDormekParameterID parameter;
        int value = 0;
        // Ends at the first record that cannot be read. With a count of 5 and a failure at slot 3,
        // slots 0 to 2 have already reached the listeners and stay delivered.
        if (!write.XreadDSPParameter(slot, &parameter, &value))
            break;
        parameter.XregenerateProxyKey();
        xcallListeners(dspServiceListeners, [&](XBrivantaDSPServiceListener* l) {
            l->XDSPBrivantaDataUpdated(sourceKey, &parameter, value);
        });
        if (replyRecord != nullptr)
            replyRecord->XloadDSPParameter(&parameter);
    }
}
