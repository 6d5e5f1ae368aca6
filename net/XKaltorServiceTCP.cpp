// The Kaltor service's TCP connections (control 19150, update 19151, group 19152): numbering of
// update connections, and the answer to every frame that arrives on the service's servers. Frames
// are handled on the processor thread of their connection, one at a time per connection, several
// connections in parallel. Listeners are called without any lock of the service.
#include "net/XKaltorService.h"

#include "ids/XDeviceID.h"
#include "net/XKaltorServiceSegments.h"
#include "core/XLogger.h"
#include "net/XTCPProcessor.h"

#include <cstring>
#include <limits>
#include <memory>

namespace
{
/** Copies a frame into the reply block (grown when smaller) and sets the reply length. */
void writeReply(const void* data, size_t length, juce::MemoryBlock& reply, unsigned int& replyLength)
{
    replyLength = 0;
    if (data == nullptr || length == 0)
        return;
    if (reply.getSize() < length)
        reply.setSize(length, false);
    std::memcpy(reply.getData(), data, length);
    replyLength = (unsigned int) length;
}

void writeReply(XKaltorMessage& message, juce::MemoryBlock& reply, unsigned int& replyLength)
{
    const juce::ScopedLock sl(message.frameLock);
    writeReply(message.messageBuffer.get(), message.messageLength, reply, replyLength);
}

/** "Error" with "/Int/Error" and the code in decimal; without the segment when bare. */
void writeErrorReply(int code, bool bare, juce::MemoryBlock& reply, unsigned int& replyLength)
{
    XKaltorNumericMessage error;
    error.XinitializeMessage(DORMEK_KALTOR_CMD_ERROR, 0);
    if (!bare)
        error.XaddNumericSystemSegment(DORMEK_KALTOR_CMD_ERROR, DORMEK_TARGET_INT_ERROR, code);
    writeReply(error, reply, replyLength);
}

/** "Ok" without segments. */
void writeOkReply(juce::MemoryBlock& reply, unsigned int& replyLength)
{
    XKaltorNumericMessage ok;
    ok.XinitializeMessage(DORMEK_KALTOR_CMD_OK, 0);
    writeReply(ok, reply, replyLength);
}

bool isInternalTarget(const unsigned char* target, unsigned int length)
{
    const unsigned int prefixLength = 5u * (unsigned int) juce::jmax(1, XKaltorMessage::C_internalTargetPrefixLength);
    return length > prefixLength && std::memcmp(target, "/Int/", 5) == 0;
}
} // namespace

// ---------------------------------------------------------------- connections

void XKaltorService::XtcpConnectionCreatedHandler(XTCPProcessor* processor, int port)
{
    if (dynamic_cast<XTCPKaltorProcessor*>(processor) == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::XtcpConnectionCreatedHandler: Invalid Protocol");
        return;
    }
    if (port != updatePortInUse.load() || port == 0)
    {
        XLogger::Xlog(XLOG_ERROR, "******* TCP other connection type setup -> At Port:" + juce::String(port));
        return;
    }

    unsigned int id;
    {
        const juce::ScopedLock sl(updateConnectionLock);
        for (auto& entry : updateConnections)
        {
            if (entry.second == processor)
            {
                XLogger::Xlog(XLOG_ERROR, "XKaltorService::XtcpConnectionCreatedHandler: duplicate update TCP connection detected. ignore this new one!");
                return;
            }
        }
        id = updateConnectionIDs.XnextID(processor);
        // The ID travels as an int; an ID that would read as a control connection is refused.
        if (id == 0 || id > (unsigned int) std::numeric_limits<int>::max() || updateConnections.count(id) > 0)
        {
            XLogger::Xlog(XLOG_ERROR, "XKaltorService::XtcpConnectionCreatedHandler: Cannot obtain next unique ID. ignore this connection");
            return;
        }
        processor->connectionID = (int) id;
        updateConnections[id] = processor;
    }
    XLogger::Xlog(XLOG_ERROR, "******* TCP Update connection setup ID " + juce::String(id) + " -> Port:" + juce::String(port));
    controlCommandListeners.XcallEach(
        [id](XKaltorControlCommandListener& listener) { listener.XUpdateTCPConnectionDetected((int) id); });
}

void XKaltorService::XtcpConnectionRemovedHandler(XTCPProcessor* processor, int port)
{
    XLogger::Xlog(XLOG_ERROR, "*** Detected TCP connection removed : Port: " + juce::String(port));
    if (dynamic_cast<XTCPKaltorProcessor*>(processor) == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::XtcpConnectionRemovedHandler: Invalid Protocol");
        return;
    }
    if (port != updatePortInUse.load() || port == 0)
        return;

    const int id = processor->connectionID;
    XLogger::Xlog(XLOG_ERROR, "****** TCP connection removed ID " + juce::String(id) + " -> Port:" + juce::String(port));
    {
        const juce::ScopedLock sl(updateConnectionLock);
        // A connection that never got an ID (-1) gives nothing back: the allocator would hand
        // out the ID that reads as -1 later.
        const auto found = id > 0 ? updateConnections.find((unsigned int) id) : updateConnections.end();
        if (found == updateConnections.end() || found->second != processor)
        {
            XLogger::Xlog(XLOG_ERROR, "XKaltorService::XtcpConnectionRemovedHandler: Cannot location connection to remote. Ignore!");
            return;
        }
    }
    controlCommandListeners.XcallEach(
        [id](XKaltorControlCommandListener& listener) { listener.XUpdateTCPConnectionDisconnected(id); });
    const juce::ScopedLock sl(updateConnectionLock);
    updateConnections.erase((unsigned int) id);
    updateConnectionIDs.XreleaseID((unsigned int) id);
}

// ---------------------------------------------------------------- frames

void XKaltorService::XtcpMessageHandler(int connectionID, juce::MemoryBlock& message, unsigned int messageLength,
                                        juce::MemoryBlock& reply, unsigned int* replyLength, unsigned char*)
{
    unsigned int length = 0;
    const auto frameLength = (unsigned int) juce::jmin((size_t) messageLength, message.getSize());
    XhandleTCPFrame(connectionID, static_cast<unsigned char*>(message.getData()), frameLength, reply, length);
    if (replyLength != nullptr)
        *replyLength = length;
}

void XKaltorService::XhandleTCPFrame(int connectionID, unsigned char* frame, unsigned int length,
                                     juce::MemoryBlock& reply, unsigned int& replyLength)
{
    replyLength = 0;
    const DormekKaltorCommandID command = XKaltorMessage::XobtainValidateCommandID(frame, length);
    switch (command)
    {
        case DORMEK_KALTOR_CMD_NONE:
            XLogger::Xlog(XLOG_ERROR, "XKaltorService->XtcpMessageHandler: Invalid command. Skipping message");
            return;

        case DORMEK_KALTOR_CMD_KEEP_ALIVE:
        {
            xupdateSystemHeartBeatAndKeepAliveMessage();
            const juce::MemoryBlock keepAlive = XgetKeepAliveReplyFrame();
            writeReply(keepAlive.getData(), keepAlive.getSize(), reply, replyLength);
            return;
        }

        case DORMEK_KALTOR_CMD_DEV_INFO:
        {
            XKaltorStringMessage request;
            if (!request.XinterpretMessageBuffer(frame, length))
            {
                XLogger::Xlog(XLOG_ERROR, "XKaltorService->XtcpMessageHandler: Error processing device info request message");
                writeErrorReply(0, false, reply, replyLength);
                return;
            }
            const juce::MemoryBlock deviceInfo = XgetDeviceInfoReplyFrame();
            writeReply(deviceInfo.getData(), deviceInfo.getSize(), reply, replyLength);
            return;
        }

        case DORMEK_KALTOR_CMD_PROJECT_GROUP:
            xhandleProjectGroup(frame, length, reply, replyLength);
            return;

        case DORMEK_KALTOR_CMD_GET:
        case DORMEK_KALTOR_CMD_GET_STR:
        case DORMEK_KALTOR_CMD_SET:
        case DORMEK_KALTOR_CMD_SET_STR:
        case DORMEK_KALTOR_CMD_SUBSCRIBE:
        case DORMEK_KALTOR_CMD_UNSUBSCRIBE:
        case DORMEK_KALTOR_CMD_UPDATE:
        case DORMEK_KALTOR_CMD_UPDATE_STR:
        case DORMEK_KALTOR_CMD_UPLOAD:
        case DORMEK_KALTOR_CMD_DOWNLOAD:
        case DORMEK_KALTOR_CMD_LOCK:
        case DORMEK_KALTOR_CMD_UNLOCK:
        case DORMEK_KALTOR_CMD_RUN:
            xhandleSegmentRequest(connectionID, command, frame, length, reply, replyLength);
            return;

        case DORMEK_KALTOR_CMD_GET_FILE_INFO:
        case DORMEK_KALTOR_CMD_UPLOAD_FILE:
        case DORMEK_KALTOR_CMD_DOWNLOAD_FILE:
        case DORMEK_KALTOR_CMD_DELETE_FILE:
            xhandleFileRequest(command, frame, length, reply, replyLength);
            return;

        case DORMEK_KALTOR_CMD_RESET:
        {
            bool notStarted = false;
            if (resetStarted.compare_exchange_strong(notStarted, true))
                resetProcessor.XstartReset(&controlCommandListeners);
            writeOkReply(reply, replyLength);
            return;
        }

        default: // "Ok", "Error", "HeartBeat", "SetEthernet"
            XLogger::Xlog(XLOG_ERROR, "XKaltorService->XtcpMessageHandler: Unexpected Message Command for TCP:"
                                          + juce::String((int) command));
            writeErrorReply(2, false, reply, replyLength);
            return;
    }
}

void XKaltorService::xhandleSegmentRequest(int connectionID, DormekKaltorCommandID command, unsigned char* frame,
                                           unsigned int length, juce::MemoryBlock& reply, unsigned int& replyLength)
{
    const bool updateConnection = connectionID >= 0;
    auto request = XmakeKaltorMessageFor(command);
    if (!request->XinterpretMessageBuffer(frame, length))
    {
        if (!updateConnection)
        {
            XLogger::Xlog(XLOG_ERROR, "XKaltorService->XtcpMessageHandler: Error processing request message");
            writeErrorReply(1, false, reply, replyLength);
        }
        return;
    }

    auto answer = XmakeKaltorMessageFor(command);
    answer->XinitializeMessage(DORMEK_KALTOR_CMD_OK, 0);

    unsigned char* target = nullptr;
    unsigned char* data = nullptr;
    unsigned int targetLength = 0;
    unsigned int dataLength = 0;
    while (request->XinterpretNextSegment(target, targetLength, data, dataLength))
    {
        if (target == nullptr || targetLength == 0)
            continue;
        if (isInternalTarget(target, targetLength))
        {
            if (XKaltorMessage::XdetermineTargetID(target, targetLength) == DORMEK_TARGET_INT_TCP_TEST)
                answer->replyErrorCode = 0;
            continue;
        }
        if (updateConnection)
            controlCommandListeners.XcallEach([&](XKaltorControlCommandListener& listener) {
                listener.XProcessUpdateTCPCommandTarget(connectionID, command, target, targetLength, data, dataLength);
            });
        else
            controlCommandListeners.XcallEach([&](XKaltorControlCommandListener& listener) {
                listener.XProcessTCPCommandTarget(command, target, targetLength, data, dataLength, answer.get());
            });
    }

    if (updateConnection)
        return;
    if (answer->replyErrorCode != 0)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService->XtcpMessageHandler: Error processing request message");
        writeErrorReply(answer->replyErrorCode, false, reply, replyLength);
        return;
    }
    writeReply(*answer, reply, replyLength);
}

void XKaltorService::xhandleFileRequest(DormekKaltorCommandID command, unsigned char* frame, unsigned int length,
                                        juce::MemoryBlock& reply, unsigned int& replyLength)
{
    auto request = XmakeKaltorMessageFor(command);
    unsigned char* target = nullptr;
    unsigned char* data = nullptr;
    unsigned int targetLength = 0;
    unsigned int dataLength = 0;
    if (!request->XinterpretMessageBuffer(frame, length)
        || !request->XinterpretNextSegment(target, targetLength, data, dataLength) || target == nullptr)
    {
        writeErrorReply(1, false, reply, replyLength);
        return;
    }

    auto answer = XmakeKaltorMessageFor(command);
    answer->XinitializeMessage(DORMEK_KALTOR_CMD_OK, 0);
    if (command == DORMEK_KALTOR_CMD_UPLOAD_FILE || command == DORMEK_KALTOR_CMD_DOWNLOAD_FILE)
    {
        unsigned int pathLength = 0;
        juce::Array<unsigned int> offsets;
        if (!XKaltorMessage::XinterpretFileTargetInfo(target, targetLength, pathLength, offsets))
        {
            writeErrorReply(1, false, reply, replyLength);
            return;
        }
        controlCommandListeners.XcallEach([&](XKaltorControlCommandListener& listener) {
            if (command == DORMEK_KALTOR_CMD_UPLOAD_FILE)
                listener.XProcessFileUploadRequest(target, pathLength, data, dataLength, offsets, answer.get());
            else
                listener.XProcessFileDownloadRequest(target, pathLength, data, dataLength, offsets, answer.get());
        });
    }
    else
    {
        controlCommandListeners.XcallEach([&](XKaltorControlCommandListener& listener) {
            if (command == DORMEK_KALTOR_CMD_GET_FILE_INFO)
                listener.XProcessFileInfoRequest(target, targetLength, answer.get());
            else
                listener.XProcessFileDeleteRequest(target, targetLength, answer.get());
        });
    }
    writeReply(*answer, reply, replyLength);
}

void XKaltorService::xhandleProjectGroup(unsigned char* frame, unsigned int length, juce::MemoryBlock& reply,
                                         unsigned int& replyLength)
{
    XKaltorBinaryMessage request;
    unsigned char* target = nullptr;
    unsigned char* data = nullptr;
    unsigned int targetLength = 0;
    unsigned int dataLength = 0;
    DormekSystemTargetID targetID = DORMEK_TARGET_NONE;
    if (request.XinterpretMessageBuffer(frame, length)
        && request.XinterpretNextSegment(target, targetLength, data, dataLength) && target != nullptr)
        targetID = XKaltorMessage::XdetermineTargetID(target, targetLength);
    if (targetID == DORMEK_TARGET_NONE || data == nullptr || dataLength == 0)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService->XtcpMessageHandler: Error processing project group setup message");
        writeErrorReply(0, true, reply, replyLength);
        return;
    }
    if (targetID != DORMEK_TARGET_DEV_GROUP_ID)
    {
        writeErrorReply(0, true, reply, replyLength);
        return;
    }

    XclearAllGroupDevices();
    controlCommandListeners.XcallEach([](XKaltorControlCommandListener& listener) { listener.XClearAllGroupDeviceRequest(); });

    const XDeviceID* own = ownDevice.load();
    const unsigned long long ownID = own != nullptr ? own->deviceID : 0;
    juce::Array<unsigned long long> joined;
    for (unsigned int offset = 0; offset + 8 <= dataLength; offset += 8)
    {
        unsigned long long deviceID = 0;
        for (unsigned int i = 0; i < 8; ++i)
            deviceID = (deviceID << 8) | data[offset + i];
        const juce::ScopedLock sl(groupLock);
        if (deviceID == ownID || groupDeviceOnlineCounts.contains(deviceID))
            continue;
        groupDeviceIPs.set(deviceID, juce::String());
        groupDeviceOnlineCounts.set(deviceID, -1);
        joined.add(deviceID);
    }
    if (!joined.isEmpty())
        controlCommandListeners.XcallEach([&joined](XKaltorControlCommandListener& listener) {
            listener.XUpdateGroupDeviceRequest(joined.getRawDataPointer(), joined.size());
        });

    writeOkReply(reply, replyLength);
}
