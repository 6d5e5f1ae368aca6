// Commands of the Kaltor service to other Kaltor devices: the two primitives on a device's control
// connection (with and without waiting for the reply), one-segment commands built on them and the
// commands with fixed targets. Every operation runs on its caller's thread (proxy workers, the
// message thread for user actions, the service's threads); messages and reply blocks live on that
// thread, and requests to one device are serialised by its pooled connection.
#include "net/XKaltorService.h"

#include <optional>

#include "ids/XKaltorDeviceID.h"
#include "net/XDeviceAbsenceWatch.h"
#include "net/XKaltorServiceSegments.h"
#include "net/XRequestOutcome.h"
#include "net/XWireMoment.h"
#include "core/XLogger.h"
#include "net/XTCPKaltorClient.h"
#include "core/XUtility.h"

const juce::String XKaltorService::C_firmwarePath = "/root/tmp/Firmware.zip";

namespace
{
/** Reply block of the commands that return no reply data. */
constexpr size_t C_replyBlockSize = 1024;
} // namespace

// ---------------------------------------------------------------- segment building

XKaltorDeviceID* XasKaltorDevice(XDeviceID* device)
{
    return dynamic_cast<XKaltorDeviceID*>(device);
}

unsigned long long XkaltorDeviceKey(XDeviceID* device)
{
    auto* kaltor = XasKaltorDevice(device);
    return kaltor != nullptr ? kaltor->deviceID : 0;
}

bool XKaltorService::xisFrameSafe(const juce::String& text, const char* caller)
{
    // juce::String ends at a NUL; the UTF-8 bytes are checked all the same, so that no form of
    // input lets a byte through that ends the frame (CR), starts a frame (ESC) or ends string data.
    const auto utf8 = text.toUTF8();
    for (auto* p = utf8.getAddress(); *p != 0; ++p)
        if (*p == '\r' || *p == '\x1b')
        {
            XLogger::Xlog(XLOG_ERROR, juce::String(caller) + ": target or value holds CR, ESC or NUL. Refused");
            return false;
        }
    return true;
}

DormekKaltorSegmentAdd XaddKaltorTextSegment(XKaltorMessage& message, DormekKaltorCommandID command,
                                             const juce::String& target, const juce::String& text, const char* caller)
{
    if (!XKaltorService::xisFrameSafe(text, caller))
        return DORMEK_SEGMENT_REFUSED;
    const auto utf8 = text.toUTF8();
    return XaddKaltorDataSegment(message, command, target, reinterpret_cast<const unsigned char*>(utf8.getAddress()),
                                 (unsigned int) utf8.sizeInBytes() - 1, caller);
}

DormekKaltorSegmentAdd XaddKaltorDataSegment(XKaltorMessage& message, DormekKaltorCommandID command,
                                             const juce::String& target, const unsigned char* data,
                                             unsigned int length, const char* caller)
{
    if (!XKaltorService::xisFrameSafe(target, caller))
        return DORMEK_SEGMENT_REFUSED;
    const auto utf8 = target.toUTF8();
    const unsigned int before = message.segmentCount;
    const unsigned char added = message.XaddSegment(command, reinterpret_cast<const unsigned char*>(utf8.getAddress()),
                                                    (unsigned int) utf8.sizeInBytes() - 1, data, length);
    return added == before + 1 ? DORMEK_SEGMENT_ADDED : DORMEK_SEGMENT_FAILED;
}

// ---------------------------------------------------------------- primitives

bool XKaltorService::xtcpSendControlCommandAndGetReply(XDeviceID* device, XKaltorMessage* message,
                                                       juce::MemoryBlock& reply, unsigned int& replyLength)
{
    if (message == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::xtcpSendControlCommandAndGetReply: Null device to send to! Operation aborted!");
        return false;
    }
    return XgetInstance()->xrequestWithReply("xtcpSendControlCommandAndGetReply", device, *message, reply, replyLength);
}

namespace
{
/** Steps of the pause after a busy answer, so that a stopping pool does not wait for it. */
constexpr int C_busyPauseStepMilliseconds = 20;

/** Waits out the pool's pause after a busy answer, ending early when the pool stops. */
void pauseAfterBusyAnswer(XTCPKaltorClient& pool)
{
    int pause;
    {
        const juce::ScopedLock sl(pool.poolLock);
        pause = pool.busyPauseMilliseconds;
    }
    auto stopping = [&pool] {
        const juce::ScopedLock sl(pool.poolLock);
        return !pool.running;
    };
    for (int waited = 0; waited < pause && !stopping(); waited += C_busyPauseStepMilliseconds)
        juce::Thread::sleep(juce::jmin(C_busyPauseStepMilliseconds, pause - waited));
}
} // namespace

bool XKaltorService::xtcpSendControlCommandNoReply(XDeviceID* device, XKaltorMessage* message)
{
    auto* kaltor = XasKaltorDevice(device);
    if (kaltor == nullptr || message == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::xtcpSendControlCommandNoReply: Null device to send to! Operation aborted!");
        return false;
    }
    const auto pool = XgetInstance()->xcontrolPool();
    bool written = false;
    XDeviceAbsenceWatch::XclearQuietFailure();
    juce::MemoryBlock answer(C_replyBlockSize);
    unsigned int answerLength = 0;
    if (pool != nullptr)
    {
        const juce::ScopedLock sl(message->frameLock);
        // The device answers what it does not restart for: the answer is awaited a short time, so
        // that it is never taken as the next request's reply. No answer in that time is the
        // restart the command asks for.
        auto send = [&] {
            return pool->XsendMessageAndTakeAnswer(kaltor->deviceID, kaltor->ipText, (int) kaltor->controlPort,
                                                   message->messageBuffer.get(), message->messageLength, answer,
                                                   answerLength);
        };
        written = send();
        // A busy device is given the pool's pause and the frame again, as a request is; the
        // answer to the resend stands as it comes (a second busy answer is a refusal). A resend
        // that could not be written is tried again a few times.
        if (written && XTCPKaltorClient::xisBusyReply(answer, answerLength))
        {
            XLogger::Xlog(XLOG_ERROR, "XKaltorService->xtcpSendControlCommandNoReply: " + kaltor->ipText
                                          + " is busy and not accepting the command now. Sending it again");
            pauseAfterBusyAnswer(*pool);
            written = false;
            for (int attempt = 0; !written && attempt < XTCPKaltorClient::C_busyResendAttempts; ++attempt)
                written = send();
        }
    }
    if (!written)
    {
        if (!XDeviceAbsenceWatch::XfailureIsKnown())
            XLogger::Xlog(XLOG_ERROR, "XKaltorService->xtcpSendControlCommandNoReply: Error writing TCP message to "
                                      "remote. Checking whether need to retry...");
        return false;
    }
    if (answerLength > 0 && answerLength <= answer.getSize()
        && XKaltorMessage::XobtainValidateCommandID(static_cast<const unsigned char*>(answer.getData()), answerLength)
               == DORMEK_KALTOR_CMD_ERROR)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService->xtcpSendControlCommandNoReply: " + kaltor->ipText
                                      + " refused the command with Error");
        return false;
    }
    return true;
}

bool XKaltorService::XcheckDeviceAnswers(XDeviceID* device)
{
    auto* kaltor = XasKaltorDevice(device);
    auto* service = XgetInstance();
    const auto pool = service->xcontrolPool();
    juce::MemoryBlock keepAlive;
    {
        const juce::ScopedLock sl(service->preparedMessageLock);
        keepAlive = service->keepAliveStorage;
    }
    if (kaltor == nullptr || pool == nullptr || keepAlive.isEmpty())
        return false;
    // The keep-alive: a request every device answers at once and that changes nothing on it. The
    // wait for the answer is short, so that a device still starting costs the caller little.
    juce::MemoryBlock answer(C_replyBlockSize);
    unsigned int answerLength = 0;
    return pool->XsendMessageAndTakeAnswer(kaltor->deviceID, kaltor->ipText, (int) kaltor->controlPort,
                                           keepAlive.getData(), (unsigned int) keepAlive.getSize(), answer,
                                           answerLength)
           && answerLength > 0 && answerLength <= answer.getSize()
           && XKaltorMessage::XobtainValidateCommandID(static_cast<const unsigned char*>(answer.getData()), answerLength)
                  != DORMEK_KALTOR_CMD_NONE
           && !XTCPKaltorClient::xisBusyReply(answer, answerLength);
}

// ---------------------------------------------------------------- one-segment commands

namespace
{
/** Builds one message of one segment and sends it with or without reply; logs failureLine when
    the segment cannot be added or the send fails (a refused text has logged already). A value
    write whose writer waits on this thread is built again at its wire moment with the writer's
    newest value text. */
template <class Message>
bool sendOneSegment(XDeviceID* device, Message& message, DormekKaltorCommandID command,
                    const juce::String& target, const juce::String* text, const unsigned char* data, int length,
                    bool awaitReply, const char* caller, const char* failureLine)
{
    if (!message.XinitializeMessage(command, 0))
    {
        XLogger::Xlog(XLOG_ERROR, failureLine);
        return false;
    }
    const auto added = text != nullptr
                           ? XaddKaltorTextSegment(message, command, target, *text, caller)
                           : XaddKaltorDataSegment(message, command, target, data, (unsigned int) juce::jmax(0, length),
                                                   caller);
    if (added == DORMEK_SEGMENT_REFUSED)
        return false;
    bool sent = false;
    if (added == DORMEK_SEGMENT_ADDED)
    {
        if (awaitReply)
        {
            juce::MemoryBlock reply(C_replyBlockSize);
            unsigned int replyLength = 0;
            std::optional<XWireMoment::XFrameScope> atWire;
            if (text != nullptr && XWireMoment::XhasWriter())
                atWire.emplace(message.messageBuffer.get(),
                               [command, &target, caller](const juce::var&, const juce::String& newest, juce::MemoryBlock& frame) {
                                   Message again;
                                   if (!again.XinitializeMessage(command, 0)
                                       || XaddKaltorTextSegment(again, command, target, newest, caller)
                                              != DORMEK_SEGMENT_ADDED)
                                       return false;
                                   frame.append(again.messageBuffer.get(), again.messageLength);
                                   return true;
                               });
            sent = XKaltorService::xtcpSendControlCommandAndGetReply(device, &message, reply, replyLength);
        }
        else
        {
            sent = XKaltorService::xtcpSendControlCommandNoReply(device, &message);
        }
    }
    if (!sent && !XDeviceAbsenceWatch::XfailureIsKnown())
        XLogger::Xlog(XLOG_ERROR, failureLine);
    return sent;
}
} // namespace

bool XKaltorService::XsendTCPCommand(XDeviceID* device, DormekKaltorCommandID, const juce::String& target,
                                     const juce::String& value)
{
    XKaltorNumericMessage message;
    return sendOneSegment(device, message, DORMEK_KALTOR_CMD_SET, target, &value, nullptr, 0, true,
                          "XKaltorService->XsendTCPCommand", "XKaltorService->XsendTCPCommand: Error sending message");
}

bool XKaltorService::XsendTCPStringCommand(XDeviceID* device, DormekKaltorCommandID command, const juce::String& target,
                                           const juce::String& value)
{
    XKaltorStringMessage message;
    return sendOneSegment(device, message, command, target, &value, nullptr, 0, true,
                          "XKaltorService->XsendTCPStringCommand",
                          "XKaltorService->XsendTCPStringCommand: Error sending message");
}

bool XKaltorService::XsendSimpleTCPStringCommand(XDeviceID* device, DormekKaltorCommandID command)
{
    XKaltorStringMessage message;
    bool sent = false;
    if (message.XinitializeMessage(command, 0))
    {
        juce::MemoryBlock reply(C_replyBlockSize);
        unsigned int replyLength = 0;
        sent = xtcpSendControlCommandAndGetReply(device, &message, reply, replyLength);
    }
    if (!sent)
        XLogger::Xlog(XLOG_ERROR, "XKaltorService->XsendSimpleTCPStringCommand: Error sending message");
    return sent;
}

bool XKaltorService::XsendTCPBinaryCommand(XDeviceID* device, DormekKaltorCommandID command, const juce::String& target,
                                           const unsigned char* data, int length)
{
    XKaltorBinaryMessage message;
    return sendOneSegment(device, message, command, target, nullptr, data, length, true,
                          "XKaltorService->XsendTCPBinaryCommand",
                          "XKaltorService->XsendTCPBinaryCommand: Error sending message");
}

bool XKaltorService::XsendTCPStringCommandNoReply(XDeviceID* device, DormekKaltorCommandID command,
                                                  const juce::String& target, const juce::String& value)
{
    XKaltorStringMessage message;
    return sendOneSegment(device, message, command, target, &value, nullptr, 0, false,
                          "XKaltorService->XsendTCPStringCommandNoReply",
                          "XKaltorService->XsendTCPStringCommandNoReply: Error sending message");
}

bool XKaltorService::XsendTCPBinaryCommandNoReply(XDeviceID* device, DormekKaltorCommandID command,
                                                  const juce::String& target, const unsigned char* data, int length)
{
    XKaltorBinaryMessage message;
    return sendOneSegment(device, message, command, target, nullptr, data, length, false,
                          "XKaltorService->XsendTCPBinaryCommandNoReply",
                          "XKaltorService->XsendTCPBinaryCommandNoReply: Error sending message");
}

// ---------------------------------------------------------------- datagram commands to one device

namespace
{
juce::String macTextOf(unsigned long long value)
{
    unsigned char mac[6];
    for (int i = 0; i < 6; ++i)
        mac[i] = (unsigned char) (value >> (8 * (5 - i)));
    return XUtility::XconvertMacAddressToString(mac).toUpperCase();
}
} // namespace

bool XKaltorService::XinitializeMacAddressedMessage(XKaltorMessage& message, DormekKaltorCommandID command,
                                                    unsigned long long destinationID)
{
    auto* own = xsettingsDevice();
    if (own == nullptr || !message.XinitializeMessage(command, 0))
        return false;
    const char* caller = "XKaltorService::XinitializeMacAddressedMessage";
    return XaddKaltorTextSegment(message, command, "/Int/SrcMac",
                                 XUtility::XconvertMacAddressToString(own->mac).toUpperCase(), caller)
               == DORMEK_SEGMENT_ADDED
           && XaddKaltorTextSegment(message, command, "/Int/DestMac", macTextOf(destinationID), caller)
                  == DORMEK_SEGMENT_ADDED;
}

namespace
{
/** The UDP-test request for the device, sent on every interface or on interfaceIP. */
bool performUdpTest(XDeviceID* device, const juce::String* interfaceIP, const char* operation)
{
    auto* kaltor = XasKaltorDevice(device);
    if (kaltor == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::" + juce::String(operation) + ": Null device to send to! Operation aborted!");
        return false;
    }
    XKaltorStringMessage message;
    const bool built = XKaltorService::XinitializeMacAddressedMessage(message, DORMEK_KALTOR_CMD_RUN, kaltor->deviceID)
                       && XaddKaltorTextSegment(message, DORMEK_KALTOR_CMD_RUN, "/Int/UdpTest", "1", operation)
                              == DORMEK_SEGMENT_ADDED;
    // An unbuilt message is refused (and logged) by the send as an empty one; the test then
    // runs into its time-out like a lost probe.
    XKaltorStringMessage unbuilt;
    auto* toSend = built ? &message : &unbuilt;
    auto* service = XKaltorService::XgetInstance();
    if (interfaceIP == nullptr)
        service->xudpSendBroadcastCommandToAllInterfaces(toSend);
    else
        service->xudpSendBroadcastCommandToSpecificInterfaces(toSend, *interfaceIP);
    return true;
}
} // namespace

bool XKaltorService::XperformUdpTest(XDeviceID* device)
{
    return performUdpTest(device, nullptr, "XperformUdpTest");
}

bool XKaltorService::XperformUdpTestOnInterface(XDeviceID* device, juce::String& interfaceIP)
{
    return performUdpTest(device, &interfaceIP, "XperformUdpTestOnInterface");
}

// ---------------------------------------------------------------- commands with fixed targets

bool XKaltorService::XsendDeviceInfoRequest(XDeviceID* device)
{
    auto* kaltor = XasKaltorDevice(device);
    if (kaltor == nullptr)
        return false;
    auto* service = XgetInstance();
    const juce::MemoryBlock request = service->XgetDeviceInfoRequestFrame();
    juce::MemoryBlock reply(C_replyBlockSize);
    unsigned int replyLength = 0;
    int result = -1;
    if (const auto pool = service->xcontrolPool(); pool != nullptr && !request.isEmpty())
        result = pool->XsendMessageAndGetReply(kaltor->deviceID, kaltor->ipText, (int) kaltor->controlPort, false,
                                               request.getData(), (unsigned int) request.getSize(), reply, replyLength);
    if (result > 0 && replyLength > 0 && replyLength <= reply.getSize())
    {
        XKaltorStringMessage message;
        if (message.XinterpretMessageBuffer(static_cast<unsigned char*>(reply.getData()), replyLength))
        {
            service->xhandleDeviceInfoReplyMessage(&message);
            return true;
        }
    }
    XLogger::Xlog(XLOG_ERROR, "XKaltorService::XsendDeviceInfoRequest: Error getting device info from device");
    return false;
}

bool XKaltorService::XsendDevicePowerOnPresetRequest(XDeviceID* device, unsigned short preset)
{
    return XsendTCPCommand(device, DORMEK_KALTOR_CMD_SET, "/Dev/PowerOnPreset", juce::String((int) preset));
}

bool XKaltorService::XsetDeviceConfigInfo(XDeviceID* device, const juce::String& projectID,
                                          const juce::String& netlistHash, unsigned int netlistSize,
                                          const juce::String& schematicHash, unsigned int schematicSize)
{
    static const char* const failure = "XKaltorService->XsendTCPMultiSegmentStringCommand: Error sending message";
    XKaltorStringMessage message;
    const std::pair<const char*, juce::String> segments[] = { { "/Dev/ProjectID", projectID },
                                                              { "/Dev/Netlist/Hash", netlistHash },
                                                              { "/Dev/Netlist/Size", juce::String(netlistSize) },
                                                              { "/Dev/Schematic/Hash", schematicHash },
                                                              { "/Dev/Schematic/Size", juce::String(schematicSize) } };
    bool built = message.XinitializeMessage(DORMEK_KALTOR_CMD_SET_STR, 0);
    for (const auto& segment : segments)
    {
        if (!built)
            break;
        const auto added = XaddKaltorTextSegment(message, DORMEK_KALTOR_CMD_SET_STR, segment.first, segment.second,
                                                 "XKaltorService->XsetDeviceConfigInfo");
        if (added == DORMEK_SEGMENT_REFUSED)
            return false;
        built = added == DORMEK_SEGMENT_ADDED;
    }
    juce::MemoryBlock reply(C_replyBlockSize);
    unsigned int replyLength = 0;
    if (built && xtcpSendControlCommandAndGetReply(device, &message, reply, replyLength))
        return true;
    XLogger::Xlog(XLOG_ERROR, failure);
    return false;
}

bool XKaltorService::XremoveDevicePreset(XDeviceID* device, const juce::Array<unsigned short>& presets)
{
    XKaltorNumericMessage message;
    bool built = message.XinitializeMessage(DORMEK_KALTOR_CMD_SET, 0);
    for (int i = 0; built && i < presets.size(); ++i)
        built = XaddKaltorTextSegment(message, DORMEK_KALTOR_CMD_SET, "/Dev/PresetDelete", juce::String((int) presets[i]),
                                      "XKaltorService->XremoveDevicePreset")
                == DORMEK_SEGMENT_ADDED;
    juce::MemoryBlock reply(C_replyBlockSize);
    unsigned int replyLength = 0;
    if (built && xtcpSendControlCommandAndGetReply(device, &message, reply, replyLength))
        return true;
    XLogger::Xlog(XLOG_ERROR, "XKaltorService->XremoveDevicePreset: Error sending message");
    return false;
}

bool XKaltorService::XsendDeviceFirmwareUpgradeSetRequest(XDeviceID* device, DormekKaltorFWUpgradeType type)
{
    if ((int) type < 0 || (int) type > (int) KALTOR_FW_UPGRADE_8)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService->XsendDeviceFirmwareUpgradeSetRequest: Error invalid Kaltor FW upgrade type");
        return false;
    }
    return XsendTCPStringCommandNoReply(device, DORMEK_KALTOR_CMD_SET_STR, "/Dev/FirmwareRun", juce::String((int) type));
}

bool XKaltorService::XsendDeviceFirmwareUpgradeRunRequest(XDeviceID* device)
{
    return XsendTCPStringCommandNoReply(device, DORMEK_KALTOR_CMD_RUN, "/Dev/FirmwareRun", C_firmwarePath);
}

bool XKaltorService::xrequestWithReply(const char* operation, XDeviceID* device, XKaltorMessage& message,
                                       juce::MemoryBlock& reply, unsigned int& replyLength, bool valueRead)
{
    auto* kaltor = XasKaltorDevice(device);
    if (kaltor == nullptr)
    {
        if (operation != nullptr)
            XLogger::Xlog(XLOG_ERROR, "XKaltorService::" + juce::String(operation)
                                          + ": Null device to send to! Operation aborted!");
        return false;
    }
    int result = -1;
    replyLength = 0;
    XDeviceAbsenceWatch::XclearQuietFailure();
    if (const auto pool = xcontrolPool())
    {
        const juce::ScopedLock sl(message.frameLock);
        result = pool->XsendMessageAndGetReply(kaltor->deviceID, kaltor->ipText, (int) kaltor->controlPort, false,
                                               message.messageBuffer.get(), message.messageLength, reply, replyLength,
                                               valueRead);
    }
    if (result > 0 && replyLength > 0 && replyLength <= reply.getSize()
        && XKaltorMessage::XobtainValidateCommandID(static_cast<const unsigned char*>(reply.getData()), replyLength)
               == DORMEK_KALTOR_CMD_OK)
        return true;
    if (result <= 0 && XRequestOutcome::XwasCutForWrite())
        return false; // given up for a write, before the device answered: its caller asks again
    if (result <= 0)
        XRequestOutcome::XmarkUnreached(); // no reply: not written, connection lost or timed out
    // A device known away was logged once by the absence watch: a request refused there adds no line.
    if (operation != nullptr && !(result <= 0 && XDeviceAbsenceWatch::XfailureIsKnown()))
        XLogger::Xlog(XLOG_ERROR, "XKaltorService->" + juce::String(operation)
                                      + ": Error writing TCP message to remote. Checking whether need to retry...");
    return false;
}
