// The Brivanta service as a device (device mode): frames received on its TCP server are DSP
// writes, CPU commands, bulk loads and whole-file uploads, each answered on the same connection.
// TCP processor threads; frames of one connection one after another, of different connections at
// once. Every frame is read through the one frame reader before anything in it is used.
#include "net/XBrivantaService.h"

#include "ids/XDSPDormekParameterID.h"
#include "ids/XDeviceID.h"
#include "core/XFileWrite.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "net/XTCPProcessor.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"

#include <cstring>

namespace
{
void logError(const juce::String& text)
{
    XLogger::Xlog(XLOG_ERROR, text);
}

/** Buffer of the streams that write received data. */
constexpr int C_fileBufferBytes = 32768;

juce::File applicationFile(const juce::String& name)
{
    return juce::File(XSystemSetting::C_Singleton.applicationFolder + "/" + name);
}

/** The kind and step of a bulk-load command; false for any other command. */
bool bulkCommand(unsigned short command, XBrivantaBulkLoadType& kind, XBrivantaBulkLoadAction& action)
{
    struct Entry
    {
        XBrivantaBulkLoadType kind;
        unsigned short begin, segment, end;
    };
    static const Entry table[] = {
        { BRIVANTA_BULK_NETLIST, BRIVANTA_CPU_CMD_NETLIST_LOAD_BEGIN, BRIVANTA_CPU_CMD_NETLIST_LOAD_DATA,
          BRIVANTA_CPU_CMD_NETLIST_LOAD_END },
        { BRIVANTA_BULK_SCHEMATIC, BRIVANTA_CPU_CMD_SCHEMATIC_LOAD_BEGIN, BRIVANTA_CPU_CMD_SCHEMATIC_LOAD_DATA,
          BRIVANTA_CPU_CMD_SCHEMATIC_LOAD_END },
        { BRIVANTA_BULK_FIRMWARE, BRIVANTA_CPU_CMD_FIRMWARE_LOAD_BEGIN, BRIVANTA_CPU_CMD_FIRMWARE_LOAD_DATA,
          BRIVANTA_CPU_CMD_FIRMWARE_LOAD_END },
        { BRIVANTA_BULK_PRESET, BRIVANTA_CPU_CMD_PRESET_LOAD_BEGIN, BRIVANTA_CPU_CMD_PRESET_LOAD_DATA,
          BRIVANTA_CPU_CMD_PRESET_LOAD_END },
        { BRIVANTA_BULK_FILE, BRIVANTA_CPU_CMD_FILE_LOAD_BEGIN, BRIVANTA_CPU_CMD_FILE_LOAD_DATA,
          BRIVANTA_CPU_CMD_FILE_LOAD_END },
        { BRIVANTA_BULK_PANEL_MINI, BRIVANTA_CPU_CMD_PANEL_MINI_LOAD_BEGIN, BRIVANTA_CPU_CMD_PANEL_MINI_LOAD_DATA,
          BRIVANTA_CPU_CMD_PANEL_MINI_LOAD_END },
    };
    for (const auto& entry : table)
    {
        kind = entry.kind;
        if (command == entry.begin)
            action = BRIVANTA_BULK_BEGIN;
        else if (command == entry.segment)
            action = BRIVANTA_BULK_SEGMENT;
        else if (command == entry.end)
            action = BRIVANTA_BULK_END;
        else
            continue;
        return true;
    }
    return false;
}

/** A CPU reply of the command with the request's two words. */
std::unique_ptr<XBrivantaMessage> cpuReply(unsigned short command, unsigned short preset, unsigned short sequence)
{
    auto reply = std::make_unique<XBrivantaCPUCommandMessage>();
    reply->XinitializeMessage(nullptr, nullptr, 0);
    reply->XloadCommand((XBrivantaCPUCommand) command, preset, sequence);
    return reply;
}
} // namespace

// ------------------------------------------------------------------------------------------------ connections

void XBrivantaService::XtcpConnectionCreatedHandler(XTCPProcessor* processor, int)
{
    if (processor != nullptr)
        processor->connectionID = nextConnectionID++;
}

void XBrivantaService::XtcpConnectionRemovedHandler(XTCPProcessor* processor, int)
{
    if (processor != nullptr)
        xabandonBulkLoads(processor->connectionID);
}

void XBrivantaService::xabandonBulkLoads(int connectionID)
{
    for (auto& load : bulkLoads)
    {
        const juce::ScopedLock guard(load.lock);
        if (load.inProgress && load.ownerConnection == connectionID)
        {
            load.inProgress = false;
            load.stream.reset();
            load.expectedSequence = 0;
        }
    }
}

// ------------------------------------------------------------------------------------------------ frames

void XBrivantaService::XtcpMessageHandler(int connectionID, juce::MemoryBlock& frame, unsigned int length,
                                          juce::MemoryBlock& reply, unsigned int* replyLength, unsigned char* result)
{
    unsigned char ignoredResult = 0;
    unsigned int ignoredLength = 0;
    if (result == nullptr)
        result = &ignoredResult;
    if (replyLength == nullptr)
        replyLength = &ignoredLength;
    *replyLength = 0;

    auto* bytes = static_cast<unsigned char*>(frame.getData());
    const auto size = (unsigned int) juce::jmin((juce::uint64) length + 2, (juce::uint64) frame.getSize());
    juce::uint64 frameSize = 0;
    if (!XBrivantaMessage::XvalidateFrame(bytes, size, true, frameSize))
    {
        *result = C_resultUnexpectedPayload;
        return;
    }
    const auto held = (unsigned int) frameSize;
    const auto lengthField = XBrivantaMessage::XreadUInt16(bytes + 1);
    const juce::uint64 sourceKey = XBrivantaMessage::XgetDeviceID(bytes, lengthField);
    const unsigned char payloadType = XBrivantaMessage::XgetPayloadType(bytes, lengthField);

    std::unique_ptr<XBrivantaMessage> answer;
    switch (payloadType)
    {
        case 0:
        case 2:
        {
            auto dspReply = std::make_unique<XBrivantaDSPReadMessage>();
            dspReply->XinitializeMessage(nullptr, nullptr, 0);
            xhandleDSPWrite(bytes, held, sourceKey, payloadType == 2,
                            dspReply->XgetPayload<XBrivantaDSPReadPayload>());
            answer = std::move(dspReply);
            *result = C_resultDone;
            break;
        }
        case 1:
        {
            const unsigned short command = XBrivantaCPUMessage::XgetCPUCommand(bytes, lengthField);
            const unsigned short preset = XBrivantaCPUMessage::XgetCPUPresetNumber(bytes, lengthField);
            const unsigned short sequence = XBrivantaCPUMessage::XgetCPUPayloadSequence(bytes, lengthField);
            constexpr unsigned short replyFlag = XBrivantaCPUMessage::C_replyFlag;
            XBrivantaBulkLoadType kind = BRIVANTA_BULK_NETLIST;
            XBrivantaBulkLoadAction action = BRIVANTA_BULK_BEGIN;
            *result = C_resultDone;
            if (command == BRIVANTA_CPU_CMD_REMOTE_RESET || command == BRIVANTA_CPU_CMD_TCP_TEST)
            {
                answer = cpuReply(replyFlag | BRIVANTA_CPU_CMD_REMOTE_RESET, preset, sequence);
            }
            else if (command == BRIVANTA_CPU_CMD_SET_DEVICE_NAME)
            {
                XBrivantaCPUDeviceNameMessage request;
                juce::String name;
                if (request.XreadFrame(bytes, held))
                    name = XBrivantaMessage::XreadText(request.XgetPayload<XBrivantaCPUDeviceNamePayload>()->deviceName,
                                                       XBrivantaCPUDeviceNamePayload::C_nameBytes);
                // A name that could not be saved is not taken, and the sender is told.
                if (ownDevice != nullptr && !XSystemSetting::XrenameSystemDevice(ownDevice, name))
                    *result = C_resultFileFailed;
                answer = cpuReply(replyFlag | command, preset, sequence);
            }
            else if (command == BRIVANTA_CPU_CMD_FLASH_PANEL)
            {
                XBrivantaCPUActionMessage request;
                bool flash = false;
                if (request.XreadFrame(bytes, held))
                    flash = *request.XgetPayload<XBrivantaCPUActionPayload>()->action == 1;
                xcallListeners(deviceServiceListeners,
                                [&](XBrivantaDeviceServiceListener* l) { l->XDeviceFlashActionReceived(flash); });
                answer = cpuReply(replyFlag | command, preset, sequence);
            }
            else if (bulkCommand(command, kind, action))
            {
                XBrivantaCPUDataLoadMessage segment;
                const bool isSegment = action == BRIVANTA_BULK_SEGMENT;
                const bool segmentRead = isSegment && segment.XreadFrame(bytes, held);
                *result = xhandleBulkDataLoadMessage(kind, action, segmentRead ? &segment : nullptr, connectionID);
                answer = cpuReply(replyFlag | command, preset, sequence);
            }
            else
            {
                logError("XBrivantaService->xhandleTCPCPUMessage: Unexpected CPU command received :"
                         + juce::String::formatted("0x%4x", (unsigned int) command));
                *result = C_resultUnexpectedCommand;
            }
            break;
        }
        case 3:
            xhandleTCPPCConfigMessage(bytes, held, answer, result);
            break;
        default:
            logError("XBrivantaService->XtcpMessageHandler: Unexpected Payload :" + juce::String((int) payloadType));
            *result = C_resultUnexpectedPayload;
            break;
    }
    if (answer == nullptr || answer->buffer == nullptr)
        return;

    // The reply goes back to the request's sender, from the own device, with the result code.
    std::memcpy(answer->destinationIDField, bytes + 5, 6);
    answer->XloadSystemDeviceSourceID();
    *answer->transportField = XBrivantaMessage::C_transportTCP;
    *answer->resultCodeField = *result;
    answer->XupdateMessageLengthAndCRC();
    const unsigned int answerLength =
        juce::jmin((unsigned int) XBrivantaMessage::XreadUInt16(answer->lengthField) + 2u, answer->bufferSize);
    if (reply.getSize() < answerLength)
        reply.setSize(answerLength);
    reply.copyFrom(answer->buffer, 0, answerLength);
    *replyLength = answerLength;
}

void XBrivantaService::xhandleTCPPCConfigMessage(unsigned char* bytes, unsigned int size,
                                                 std::unique_ptr<XBrivantaMessage>& answer, unsigned char* result)
{
    const juce::String prefix = "XBrivantaService::xhandleTCPPCConfigMessage: ";
    // The command word is read within the frame: an extended frame's length field says 0xFFFF,
    // which is no bound of the bytes at hand.
    const auto lengthField = (unsigned short) juce::jmin(size >= 2 ? size - 2 : 0u, 0xFFFFu);
    const unsigned short command = XBrivantaCPUMessage::XgetCPUCommand(bytes, lengthField);
    juce::String fileName, removalLine;
    juce::uint16 replyCommand = 0;
    bool firmware = false;
    switch (command)
    {
        case BRIVANTA_CPU_CMD_PC_PANEL_CONFIG:
            fileName = "ControlPanelConfig.xml";
            removalLine = prefix + "error removing old config File:";
            break;
        case BRIVANTA_CPU_CMD_PC_IMAGE_FILE:
            removalLine = prefix + "error removing old iamge File:";
            break;
        case BRIVANTA_CPU_CMD_PC_ANDROID_FIRMWARE:
            fileName = "KaltorControlFW.zip";
            removalLine = prefix + "error removing old firmware File:";
            firmware = true;
            break;
        default:
            logError("XBrivantaService->xhandleTCPPCConfigMessage: Unexpected CPU command received :"
                     + juce::String::formatted("0x%4x", (unsigned int) command));
            *result = C_resultUnexpectedCommand;
            return;
    }
    replyCommand = (juce::uint16) (command + 1);
    answer = cpuReply(replyCommand, 0, 0);

    // The declared size must be the data the frame carries.
    XBrivantaCPUPCDataLoadMessage upload;
    juce::String uploadedName;
    juce::uint32 dataSize = 0;
    unsigned char* data = nullptr;
    if (!upload.XreadFrame(bytes, size) || !upload.XgetDataSizeAndBufferFromMessage(uploadedName, dataSize, data))
    {
        *result = C_resultBadSegment;
        return;
    }
    if (fileName.isEmpty())
    {
        // A name from the wire is a picture's bare name inside the application folder, read from
        // the whole name field: never one of the panel's own files, never a name cut short.
        const auto* payload = upload.XgetPayload<XBrivantaCPUPCDataLoadPayload>();
        if (!XBrivantaCPUPCDataLoadPayload::XreadPictureFileName(payload->fileName,
                                                                 XBrivantaCPUPCDataLoadPayload::C_fileNameBytes, fileName))
        {
            logError(prefix + "refused file name:" + uploadedName);
            *result = C_resultFileFailed;
            return;
        }
    }

    const juce::File target = applicationFile(fileName);
    if (target.isDirectory())
    {
        logError(removalLine + fileName);
        *result = C_resultRemoveFailed;
        return;
    }
    // Written beside the target and moved over it: a failed write leaves the old file as it was.
    const bool existed = target.existsAsFile();
    XUtility::XcreateFolder(target.getParentDirectory());
    const bool written = XXMLUtility::XsafeSave(target, [&](juce::FileOutputStream* stream) {
        return dataSize == 0 || stream->write(data, dataSize);
    });
    if (!written)
    {
        logError((existed ? removalLine : prefix + "error writing File:") + fileName);
        *result = existed ? C_resultRemoveFailed : C_resultFileFailed;
        return;
    }
    xcallListeners(deviceServiceListeners, [&](XBrivantaDeviceServiceListener* l) {
        if (firmware)
            l->XAndroidFirmwareLoadReceived();
        else
            l->XConfigReLoadReceived();
    });
    *result = C_resultDone;
}

// ------------------------------------------------------------------------------------------------ bulk loads

unsigned char XBrivantaService::xhandleBulkDataLoadMessage(XBrivantaBulkLoadType kind, XBrivantaBulkLoadAction action,
                                                           XBrivantaCPUDataLoadMessage* segment, int connectionID)
{
    const juce::String prefix = "XBrivantaService->xhandleBulkDataLoadMessage: ";
    if ((int) kind < 0 || (int) kind >= C_bulkLoadKindCount)
    {
        logError(prefix + "Unexpected Action :" + juce::String((int) action));
        return C_resultUnexpectedCommand;
    }
    auto& load = bulkLoads[kind];
    // Held while the segment is written: the file's state and the stream change together, and a
    // second connection's frame of the same kind waits for it.
    const juce::ScopedLock guard(load.lock);
    auto abandon = [&load] {
        load.inProgress = false;
        load.stream.reset();
        load.expectedSequence = 0;
        load.ownerConnection = -1;
    };

    switch (action)
    {
        case BRIVANTA_BULK_BEGIN:
        {
            if (load.inProgress)
                return C_resultLoadInProgress;
            load.inProgress = true;
            load.expectedSequence = 0;
            load.ownerConnection = connectionID;
            const juce::File file = applicationFile(C_receivingBulkLoadFileName[kind]);
            const juce::String path = file.getFullPathName();
            if (file.existsAsFile() && !file.deleteFile())
            {
                logError(prefix + "Error deleting old temp file :" + path);
                abandon();
                return C_resultFileFailed;
            }
            XUtility::XcreateFolder(file.getParentDirectory());
            auto stream = std::make_unique<juce::FileOutputStream>(file, C_fileBufferBytes);
            if (!stream->openedOk())
            {
                stream.reset();
                logError(prefix + "Error opening temp file :" + path);
                abandon();
                return C_resultFileFailed;
            }
            load.stream = std::move(stream);
            return C_resultDone;
        }
        case BRIVANTA_BULK_SEGMENT:
        {
            // A load belongs to the connection that began it.
            if (!load.inProgress || load.ownerConnection != connectionID)
                return C_resultNoLoad;
            if (load.stream == nullptr)
            {
                abandon();
                return C_resultFileFailed;
            }
            if (segment == nullptr || segment->XgetPayload<XBrivantaCPUDataLoadPayload>() == nullptr)
            {
                logError("XBrivantaCPUDataLoadMessage->XgetDataSegmentSizeAndBufferFromMessage: Null payload. Command "
                         "aborted!");
                return C_resultBadSegment;
            }
            unsigned char* data = nullptr;
            const unsigned short dataSize = segment->XgetDataSegmentSizeAndBufferFromMessage(&data);
            const unsigned short received =
                XBrivantaMessage::XreadUInt16(segment->XgetPayload<XBrivantaCPUDataLoadPayload>()->payloadSequence);
            if (received != load.expectedSequence || dataSize == 0 || data == nullptr)
            {
                logError(prefix + "Invalid sequence with size:" + juce::String(dataSize) + " Expecting sequence:"
                         + juce::String(load.expectedSequence) + " Got sequence:" + juce::String(received));
                return C_resultBadSegment;
            }
            if (!load.stream->write(data, dataSize))
            {
                logError(prefix + "Error writing temp file :"
                         + applicationFile(C_receivingBulkLoadFileName[kind]).getFullPathName());
                abandon();
                return C_resultFileFailed;
            }
            load.expectedSequence = (juce::uint16) (load.expectedSequence + 1);
            return C_resultDone;
        }
        case BRIVANTA_BULK_END:
        {
            if (!load.inProgress || load.ownerConnection != connectionID)
                return C_resultNoLoad;
            // Synced, and as long as every segment taken: the stream's flush drops a last short write.
            bool written = true;
            juce::String why;
            if (load.stream != nullptr)
                written = XFileWrite::XfinishStream(*load.stream, why);
            abandon();
            if (!written)
            {
                logError(prefix + "Error writing temp file :"
                         + applicationFile(C_receivingBulkLoadFileName[kind]).getFullPathName() + " (" + why + ")");
                return C_resultFileFailed;
            }
            return C_resultDone;
        }
        default:
            logError(prefix + "Unexpected Action :" + juce::String((int) action));
            return C_resultUnexpectedCommand;
    }
}
