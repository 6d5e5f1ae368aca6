// Parameter writes, reads and subscriptions of the Kaltor service: the wire end of the value road
// for Kaltor devices. Writes and reads block their caller (pooled proxy threads) until the device
// answers on its control connection; subscriptions are written on the device's update connection
// without waiting (message thread, network tick). Values read are handed to the DSP listeners on
// the calling thread.
#include "net/XKaltorService.h"

#include "ids/XDSPDormekParameterID.h"
#include "ids/XKaltorDeviceID.h"
#include "net/XKaltorServiceSegments.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "net/XRequestOutcome.h"
#include "net/XTCPKaltorClient.h"

namespace
{
constexpr size_t C_replyBlockSize = 1024;

/** The message's frame without its ESC and CR; empty for fewer than 3 bytes. */
juce::String commandTextOf(XKaltorMessage& message)
{
    const juce::ScopedLock sl(message.frameLock);
    if (message.messageBuffer == nullptr || message.messageLength < 3)
        return {};
    return XUtility::XconvertBytesToString(message.messageBuffer.get() + 1, (size_t) message.messageLength - 2);
}

/** Builds a message of one segment per target with empty data; false when one was refused. */
bool buildTargetList(XKaltorMessage& message, DormekKaltorCommandID command,
                     const juce::Array<juce::String*, juce::DummyCriticalSection, 0>& targets, const char* caller)
{
    if (!message.XinitializeMessage(command, 0))
        return false;
    for (auto* target : targets)
        if (target != nullptr && XaddKaltorDataSegment(message, command, *target, nullptr, 0, caller) != DORMEK_SEGMENT_ADDED)
            return false;
    return true;
}
} // namespace

bool XKaltorService::XsendDSPWrite(XDeviceID* device, juce::String& target, int value)
{
    return XsendTCPCommand(device, DORMEK_KALTOR_CMD_SET, target, juce::String(value));
}

namespace
{
/** One read of a target ("Get" or "GetStr"): the reply's first segment must name the expected key;
    its data as text. Log lines name the reads by their shared service operation. */
template <class Message>
bool readOneTarget(XDeviceID* device, DormekKaltorCommandID command, juce::String& target, long long expectedKey,
                   juce::String& value, const char* caller)
{
    Message message;
    message.XinitializeMessage(command, 0);
    if (XaddKaltorDataSegment(message, command, target, nullptr, 0, caller) == DORMEK_SEGMENT_REFUSED)
        return false;
    if (XasKaltorDevice(device) == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::XsendDSPRead: Null device to send to! Operation aborted!");
        return false;
    }
    juce::MemoryBlock reply(C_replyBlockSize);
    unsigned int replyLength = 0;
    if (!XKaltorService::XgetInstance()->xrequestWithReply(nullptr, device, message, reply, replyLength, true))
    {
        if (!XRequestOutcome::XwasCutForWrite())
            XLogger::Xlog(XLOG_ERROR, "XKaltorService->XsendDSPRead: Error sending message");
        return false;
    }
    Message answer;
    unsigned char* segmentTarget = nullptr;
    unsigned char* data = nullptr;
    unsigned int targetLength = 0, dataLength = 0;
    if (!answer.XinterpretMessageBuffer(static_cast<unsigned char*>(reply.getData()), replyLength)
        || !answer.XinterpretNextSegment(segmentTarget, targetLength, data, dataLength))
        return false;
    long long key = 0;
    XKaltorMessage::XdetermineTargetID(segmentTarget, targetLength, key);
    if (key != expectedKey)
        return false;
    value = XsegmentText(data, dataLength);
    return true;
}
} // namespace

bool XKaltorService::XsendCTLRead(XDeviceID* device, juce::String& target, long long expectedKey, juce::String& value)
{
    return readOneTarget<XKaltorStringMessage>(device, DORMEK_KALTOR_CMD_GET_STR, target, expectedKey, value,
                                               "XKaltorService::XsendCTLRead");
}

bool XKaltorService::XsendDSPRead(XDeviceID* device, juce::String& target, long long expectedKey, int& value)
{
    juce::String text;
    if (!readOneTarget<XKaltorNumericMessage>(device, DORMEK_KALTOR_CMD_GET, target, expectedKey, text,
                                              "XKaltorService::XsendDSPRead"))
        return false;
    // No data reads as 0; otherwise the leading decimal number.
    value = XUtility::XreadInt32(text);
    return true;
}

void XKaltorService::XmakeWayForWrite(XDeviceID* device, long long targetKey)
{
    auto* kaltor = XasKaltorDevice(device);
    if (kaltor == nullptr)
        return;
    if (const auto pool = XgetInstance()->xcontrolPool())
        pool->XcutReadOnWay(kaltor->deviceID, kaltor->ipText, (int) kaltor->controlPort,
                            XTCPKaltorClientConnection::C_readYieldMilliseconds, targetKey);
}

bool XKaltorService::XsendDeviceDSPMultipleRead(XDeviceID* device,
                                                juce::Array<XDSPParameterID*, juce::DummyCriticalSection, 0>& parameters)
{
    if (parameters.isEmpty())
        return true;
    XLogger::Xlog(XLOG_ERROR, "KaltorService::XsendDeviceDSPMultipleRead: ************ Using DSP Periodic Sync "
                              "************ Trying to sync number of parameters : "
                                  + juce::String(parameters.size()));
    auto* kaltor = XasKaltorDevice(device);
    if (kaltor == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::XsendDeviceDSPMultipleRead: Null device to send to! Operation aborted!");
        return false;
    }
    auto* service = XgetInstance();
    XKaltorNumericMessage message;
    juce::MemoryBlock reply(C_replyBlockSize);
    for (int first = 0; first < parameters.size(); first += C_multiReadBatch)
    {
        message.XinitializeMessage(DORMEK_KALTOR_CMD_GET, 0);
        for (int i = first; i < juce::jmin(first + C_multiReadBatch, parameters.size()); ++i)
        {
            auto* parameter = dynamic_cast<XDSPDormekParameterID*>(parameters.getUnchecked(i));
            if (parameter == nullptr || parameter->dspType != DORMEK_DSP_TYPE_KALTOR
                || parameter->controlString.isEmpty())
                continue;
            // A target that would break the frame is left out of the batch, as an empty entry is.
            XaddKaltorDataSegment(message, DORMEK_KALTOR_CMD_GET, parameter->controlString, nullptr, 0,
                                  "XKaltorService::XsendDeviceDSPMultipleRead");
        }
        unsigned int replyLength = 0;
        if (!service->xrequestWithReply(nullptr, device, message, reply, replyLength))
        {
            XLogger::Xlog(XLOG_ERROR, "XKaltorService->XsendDeviceDSPMultipleRead: Error sending message");
            return false;
        }
        XKaltorNumericMessage answer;
        if (!service->xreportReadValues(answer, reply, replyLength, (long long) kaltor->deviceID))
            return false;
        juce::Thread::sleep(C_multiReadPauseMilliseconds);
    }
    return true;
}

void XKaltorService::XobtainDSPWriteCommandString(XDeviceID*, juce::String& target, int value, juce::String& text)
{
    XKaltorNumericMessage message;
    message.XinitializeMessage(DORMEK_KALTOR_CMD_SET, 0);
    text = XaddKaltorTextSegment(message, DORMEK_KALTOR_CMD_SET, target, juce::String(value),
                                 "XKaltorService::XobtainDSPWriteCommandString")
                   == DORMEK_SEGMENT_ADDED
               ? commandTextOf(message)
               : juce::String();
}

void XKaltorService::XobtainDSPReadCommandString(XDeviceID*, juce::String& target, juce::String& text)
{
    XKaltorNumericMessage message;
    message.XinitializeMessage(DORMEK_KALTOR_CMD_GET, 0);
    text = XaddKaltorDataSegment(message, DORMEK_KALTOR_CMD_GET, target, nullptr, 0,
                                 "XKaltorService::XobtainDSPReadCommandString")
                   == DORMEK_SEGMENT_ADDED
               ? commandTextOf(message)
               : juce::String();
}

void XKaltorService::XsendDSPSubscriptionMessage(XDeviceID* device,
                                                 juce::Array<juce::String*, juce::DummyCriticalSection, 0>& targets)
{
    if (device == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::XsendDSPSubscriptionMessage: Null device to send to! Operation aborted!");
        return;
    }
    if (targets.isEmpty())
        return; // nothing to subscribe
    XKaltorNumericMessage message;
    if (buildTargetList(message, DORMEK_KALTOR_CMD_SUBSCRIBE, targets, "XKaltorService::XsendDSPSubscriptionMessage"))
        xtcpSendUpdateAysncCommand(device, &message);
}

void XKaltorService::XsendDSPUnsubscriptionMessage(XDeviceID* device,
                                                   juce::Array<juce::String*, juce::DummyCriticalSection, 0>& targets)
{
    if (device == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::XsendDSPUnsubscriptionMessage: Null device to send to! Operation aborted!");
        return;
    }
    if (targets.isEmpty())
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::XsendDSPUnsubscriptionMessage: empty subscription list! Operation aborted!");
        return;
    }
    XKaltorNumericMessage message;
    if (buildTargetList(message, DORMEK_KALTOR_CMD_UNSUBSCRIBE, targets, "XKaltorService::XsendDSPUnsubscriptionMessage"))
        xtcpSendUpdateAysncCommand(device, &message);
}

bool XKaltorService::xtcpSendUpdateAysncCommand(XDeviceID* device, XKaltorMessage* message)
{
    auto* kaltor = XasKaltorDevice(device);
    if (kaltor == nullptr || message == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::xtcpSendAysncCommand: Null device to send to! Operation aborted!");
        return false;
    }
    static const char* const failure =
        "XKaltorService::xtcpSendAysncCommand: Error writing TCP async message to remote, null connection or ID";
    auto* service = XgetInstance();
    const auto pool = service->xupdatePool();
    if (pool == nullptr || kaltor->deviceID == 0)
    {
        XLogger::Xlog(XLOG_ERROR, failure);
        return false;
    }
    const juce::String ipAddress = kaltor->ipText;
    service->xcheckAndCreateUpdateTCPConnection(kaltor->deviceID, ipAddress, (int) kaltor->updatePort);
    bool written = false;
    {
        const juce::ScopedLock sl(message->frameLock);
        written = pool->XsendMessage(kaltor->deviceID, ipAddress, (int) kaltor->updatePort, false,
                                     message->messageBuffer.get(), message->messageLength);
    }
    if (!written)
        XLogger::Xlog(XLOG_ERROR, failure);
    return written;
}

bool XKaltorService::XsendDeviceCTLMultipleRead(XDeviceID* device,
                                                juce::Array<XDSPParameterID*, juce::DummyCriticalSection, 0>& parameters)
{
    if (parameters.isEmpty())
        return true;
    auto* kaltor = XasKaltorDevice(device);
    if (kaltor == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::XsendDeviceCTLMultipleRead: Null device to send to! Operation aborted!");
        return false;
    }
    XKaltorStringMessage message;
    message.XinitializeMessage(DORMEK_KALTOR_CMD_GET_STR, 0);
    for (auto* entry : parameters)
    {
        auto* parameter = dynamic_cast<XDSPDormekParameterID*>(entry);
        if (parameter == nullptr || parameter->controlString.isEmpty())
            continue;
        // A target that would break the frame is left out, as an empty entry is.
        XaddKaltorDataSegment(message, DORMEK_KALTOR_CMD_GET_STR, parameter->controlString, nullptr, 0,
                              "XKaltorService::XsendDeviceCTLMultipleRead");
    }
    auto* service = XgetInstance();
    juce::MemoryBlock reply(C_replyBlockSize);
    unsigned int replyLength = 0;
    if (!service->xrequestWithReply(nullptr, device, message, reply, replyLength))
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService->XsendDeviceCTLMultipleRead: Error sending message");
        return false;
    }
    XKaltorStringMessage answer;
    return service->xreportReadValues(answer, reply, replyLength, (long long) kaltor->deviceID);
}

bool XKaltorService::xreportReadValues(XKaltorMessage& answer, juce::MemoryBlock& reply, unsigned int replyLength,
                                       long long deviceKey)
{
    if (!answer.XinterpretMessageBuffer(static_cast<unsigned char*>(reply.getData()), replyLength))
        return false;
    unsigned char* target = nullptr;
    unsigned char* data = nullptr;
    unsigned int targetLength = 0, dataLength = 0;
    while (answer.XinterpretNextSegment(target, targetLength, data, dataLength))
    {
        long long key = 0;
        XKaltorMessage::XdetermineTargetID(target, targetLength, key);
        juce::String value = XsegmentText(data, dataLength);
        dspServiceListeners.XcallEach([&](XKaltorDSPServiceListener& listener) {
            listener.XDSPKaltorDataUpdated(deviceKey, key, value);
        });
    }
    return true;
}

bool XKaltorService::XreadDeviceResourceInfo(XDeviceID* device, int32_t (&values)[8])
{
    // Wire order of the request; the values are stored in the record's order (DMDA before PMDA).
    static const std::pair<DormekSystemTargetID, int> targets[8] = {
        { DORMEK_TARGET_CPU_PMDA_USED_1, 2 },     { (DormekSystemTargetID) (DORMEK_TARGET_CPU_PMDA_USED_1 + 1), 3 },
        { DORMEK_TARGET_CPU_DMDA_USED_1, 0 },     { (DormekSystemTargetID) (DORMEK_TARGET_CPU_DMDA_USED_1 + 1), 1 },
        { DORMEK_TARGET_CPU_EXT_MEM_USED_1, 4 },  { (DormekSystemTargetID) (DORMEK_TARGET_CPU_EXT_MEM_USED_1 + 1), 5 },
        { DORMEK_TARGET_CPU_TEMPERATURE, 6 },     { DORMEK_TARGET_CPU_DSP_ERR_WRITE, 7 },
    };
    static const char* const operation = "XreadDeviceResourceInfo";
    XKaltorNumericMessage message;
    message.XinitializeMessage(DORMEK_KALTOR_CMD_GET, 0);
    for (auto& target : targets)
        XaddKaltorTextSegment(message, DORMEK_KALTOR_CMD_GET, XKaltorMessage::C_systemTarget[target.first], "0", operation);
    juce::MemoryBlock reply(C_replyBlockSize);
    unsigned int replyLength = 0;
    if (!XgetInstance()->xrequestWithReply(operation, device, message, reply, replyLength))
        return false;
    int32_t read[8] = {};
    XKaltorNumericMessage answer;
    if (answer.XinterpretMessageBuffer(static_cast<unsigned char*>(reply.getData()), replyLength))
    {
        XKaltorSegmentReader reader(answer);
        XKaltorSegment segment;
        while (reader.Xnext(segment))
            for (auto& target : targets)
                if (segment.target == target.first)
                    read[target.second] = XUtility::XreadInt32(XsegmentText(segment.data, segment.dataLength));
    }
    std::copy(read, read + 8, values);
    return true;
}
