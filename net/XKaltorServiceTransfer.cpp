// Device images, files and configuration moved between the application and one Kaltor device over
// its control connection: single-request image uploads, chunked file upload and download with the
// range in the file target, file information and deletion, and the read-backs of configuration,
// netlist, presets, 3rd-party configuration, current values and clock. Each operation blocks its
// caller (pooled proxy threads) request by request; progress goes to the device-service listeners
// on that thread.
#include "net/XKaltorService.h"

#include "ids/XKaltorDeviceID.h"
#include "net/XKaltorDeviceTransferLock.h"
#include "net/XKaltorServiceSegments.h"
#include "core/XLabelText.h"
#include "core/XLogger.h"
#include "core/XUtility.h"

#include <cstring>

namespace
{
constexpr size_t C_replyBlockSize = 1024;

/** Label entries of the progress texts. */
enum
{
    C_labelReadingCurrentValue = 256,
    C_labelLoadingNetlist = 257,
    C_labelReadingNetlist = 258,
    C_labelLoadingSchematic = 259,
    C_labelReadingSchematic = 260,
    C_labelLoadingFile = 281,
    C_labelReadingFile = 282,
    C_labelReadingPreset = 262,
    C_labelReading3rdPartyConfig = 488,
    C_labelLoading3rdPartyConfig = 489,
    C_labelLoadingCardConfig = 832
};

/** The first segment of a reply: target, its system target and the data. */
struct FirstSegment
{
    DormekSystemTargetID target = DORMEK_TARGET_NONE;
    unsigned char* data = nullptr;
    unsigned int dataLength = 0;
};

/** Parses the reply with a message of the request's kind and reads its first segment; false when
    the reply cannot be parsed or has no segment. */
bool readFirstSegment(XKaltorMessage& parser, unsigned char* reply, unsigned int length, FirstSegment& first)
{
    if (!parser.XinterpretMessageBuffer(reply, length))
        return false;
    unsigned char* target = nullptr;
    unsigned int targetLength = 0;
    if (!parser.XinterpretNextSegment(target, targetLength, first.data, first.dataLength))
        return false;
    first.target = XKaltorMessage::XdetermineTargetID(target, targetLength);
    return true;
}

/** Chunks of a file of size bytes, and the range [start, end) of chunk i. */
unsigned int chunkCount(unsigned int size)
{
    return size / XKaltorService::C_fileChunkSize + (size % XKaltorService::C_fileChunkSize != 0 ? 1 : 0);
}
void chunkRange(unsigned int i, unsigned int size, unsigned int& start, unsigned int& end)
{
    start = i * XKaltorService::C_fileChunkSize;
    end = juce::jmin(start + XKaltorService::C_fileChunkSize, size);
}
} // namespace

void XKaltorService::xreportProgress(unsigned long long deviceID, bool first, bool last, int labelEntry, double fraction)
{
    const juce::String& text = XLabelText::XgetText(labelEntry);
    deviceServiceListeners.XcallEach([&](XKaltorDeviceServiceListener& listener) {
        listener.XDeviceLocalProgressUpdate(deviceID, first, last, text, fraction);
    });
}

juce::String XKaltorService::XmakeFileChunkTarget(const juce::String& fileName, unsigned int start, unsigned int end,
                                                  unsigned int total)
{
    return fileName + "[" + juce::String(start) + " " + juce::String(end) + " " + juce::String(total) + "]";
}

// ---------------------------------------------------------------- uploads

namespace
{
bool uploadImage(XDeviceID* device, const char* target, int label, unsigned char* data, unsigned int size)
{
    auto* service = XKaltorService::XgetInstance();
    const auto key = XkaltorDeviceKey(device);
    service->xreportProgress(key, true, false, label, 0.0);
    if (!XKaltorService::XsendTCPBinaryCommand(device, DORMEK_KALTOR_CMD_UPLOAD, target, data, (int) size))
        return false;
    service->xreportProgress(key, false, true, label, 1.0);
    return true;
}
} // namespace

bool XKaltorService::XloadDeviceNetlist(XDeviceID* device, unsigned char* data, unsigned int size)
{
    return uploadImage(device, "/Dev/Netlist", C_labelLoadingNetlist, data, size);
}

bool XKaltorService::XloadDeviceSchematic(XDeviceID* device, unsigned char* data, unsigned int size)
{
    return uploadImage(device, "/Dev/Schematic", C_labelLoadingSchematic, data, size);
}

bool XKaltorService::XloadDevice3rdPartyConfig(XDeviceID* device, unsigned char* data, unsigned int size)
{
    return uploadImage(device, "/Dev/3rdPartyConfig", C_labelLoading3rdPartyConfig, data, size);
}

bool XKaltorService::XloadDeviceCardConfigInfo(XDeviceID* device, unsigned char* data, unsigned int size)
{
    return uploadImage(device, "/Dev/SlotInfo", C_labelLoadingCardConfig, data, size);
}

bool XKaltorService::XloadDeviceFile(XDeviceID* device, juce::String& fileName, unsigned char* data, unsigned int size)
{
    auto* service = XgetInstance();
    const auto key = XkaltorDeviceKey(device);
    // From the first chunk to the last no other transfer reaches the device: it appends a chunk to
    // whatever upload of the path its connection holds, whoever sent it.
    const XKaltorDeviceTransferLock transferring(key);
    service->xreportProgress(key, true, false, C_labelLoadingFile, 0.0);
    const unsigned int chunks = chunkCount(size);
    XKaltorBinaryMessage message;
    juce::MemoryBlock reply(C_replyBlockSize);
    for (unsigned int i = 0; i < chunks; ++i)
    {
        unsigned int start = 0, end = 0;
        chunkRange(i, size, start, end);
        if (i == 0)
            message.XinitializeMessage(DORMEK_KALTOR_CMD_UPLOAD_FILE, 0);
        else
            message.XresetMessage(DORMEK_KALTOR_CMD_UPLOAD_FILE);
        const auto added = XaddKaltorDataSegment(message, DORMEK_KALTOR_CMD_UPLOAD_FILE,
                                                 XmakeFileChunkTarget(fileName, start, end, size), data + start,
                                                 end - start, "XKaltorService->XloadDeviceFile");
        if (added == DORMEK_SEGMENT_REFUSED)
            return false;
        unsigned int replyLength = 0;
        if (added != DORMEK_SEGMENT_ADDED || !xtcpSendControlCommandAndGetReply(device, &message, reply, replyLength))
        {
            XLogger::Xlog(XLOG_ERROR, "XKaltorService->XloadDeviceFile: Error sending message");
            return false;
        }
        service->xreportProgress(key, false, false, C_labelLoadingFile, (double) (i + 1) / (double) chunks);
    }
    service->xreportProgress(key, false, true, C_labelLoadingFile, 1.0);
    return true;
}

// ---------------------------------------------------------------- downloads

bool XKaltorService::XreadDeviceFile(XDeviceID* device, juce::String& fileName, unsigned char* buffer, unsigned int size)
{
    static const char* const operation = "XreadDeviceFile";
    if (XasKaltorDevice(device) == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::XreadDeviceFile: Null device to send to! Operation aborted!");
        return false;
    }
    if (!xisFrameSafe(fileName, "XKaltorService->XreadDeviceFile"))
        return false;
    auto* service = XgetInstance();
    const auto key = XkaltorDeviceKey(device);
    const XKaltorDeviceTransferLock transferring(key);
    service->xreportProgress(key, true, false, C_labelReadingFile, 0.0);
    const unsigned int chunks = chunkCount(size);
    XKaltorBinaryMessage message;
    juce::MemoryBlock reply(C_fileChunkSize);
    for (unsigned int i = 0; i < chunks; ++i)
    {
        unsigned int start = 0, end = 0;
        chunkRange(i, size, start, end);
        message.XinitializeMessage(DORMEK_KALTOR_CMD_DOWNLOAD_FILE, 0);
        unsigned int replyLength = 0;
        if (XaddKaltorDataSegment(message, DORMEK_KALTOR_CMD_DOWNLOAD_FILE,
                                  XmakeFileChunkTarget(fileName, start, end, size), nullptr, 0, operation)
                != DORMEK_SEGMENT_ADDED
            || !service->xrequestWithReply(operation, device, message, reply, replyLength))
            return false;
        // A chunk that cannot be read fails the transfer, as one of the wrong length does.
        unsigned int chunkLength = end - start;
        if (buffer == nullptr
            || !XreadDownloadReply(static_cast<unsigned char*>(reply.getData()), replyLength, DORMEK_TARGET_NONE, true,
                                   buffer + start, chunkLength))
        {
            XLogger::Xlog(XLOG_ERROR, "XKaltorService->XreadDeviceFile: Error reading back firmware data");
            return false;
        }
        service->xreportProgress(key, false, false, C_labelReadingFile, (double) (i + 1) / (double) chunks);
    }
    service->xreportProgress(key, false, true, C_labelReadingFile, 1.0);
    return true;
}

namespace
{
/** "Download" of one target into the caller's buffer; capacity in, bytes copied out. */
bool readBlock(const char* operation, XDeviceID* device, DormekSystemTargetID target, int label,
               const char* readBackError, unsigned char* buffer, unsigned int& size)
{
    auto* service = XKaltorService::XgetInstance();
    if (XasKaltorDevice(device) == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::" + juce::String(operation) + ": Null device to send to! Operation aborted!");
        return false;
    }
    const auto key = XkaltorDeviceKey(device);
    service->xreportProgress(key, true, false, label, 0.0);
    XKaltorBinaryMessage message;
    message.XinitializeMessage(DORMEK_KALTOR_CMD_DOWNLOAD, 0);
    message.XaddSegment(DORMEK_KALTOR_CMD_DOWNLOAD, reinterpret_cast<const unsigned char*>(XKaltorMessage::C_systemTarget[target]),
                        (unsigned int) XKaltorMessage::C_systemTargetSize[target], nullptr, 0);
    juce::MemoryBlock reply(juce::jmax(C_replyBlockSize, (size_t) size));
    unsigned int replyLength = 0;
    if (!service->xrequestWithReply(operation, device, message, reply, replyLength))
        return false;
    // A reply that cannot be parsed is a failed read, not an empty success.
    if (!XKaltorService::XreadDownloadReply(static_cast<unsigned char*>(reply.getData()), replyLength, target, false,
                                            buffer, size))
    {
        XLogger::Xlog(XLOG_ERROR, readBackError);
        return false;
    }
    service->xreportProgress(key, false, true, label, 1.0);
    return true;
}
} // namespace

bool XKaltorService::XreadDeviceNetlist(XDeviceID* device, unsigned char* buffer, unsigned int size)
{
    return readBlock("XreadDeviceNetlist", device, DORMEK_TARGET_DEV_NETLIST, C_labelReadingNetlist,
                     "XKaltorService->XreadDeviceNetlist: Error reading back Netlist data", buffer, size);
}

bool XKaltorService::XreadDeviceSchematic(XDeviceID* device, unsigned char* buffer, unsigned int size)
{
    // The caller sized the buffer from the size the device reported: a reply of any other length
    // would leave bytes of the buffer unset or not fit, so it fails the read.
    unsigned int copied = size;
    if (!readBlock("XreadDeviceSchematic", device, DORMEK_TARGET_DEV_SCHEMATIC, C_labelReadingSchematic,
                   "XKaltorService->XreadDeviceSchematic: Error reading back Schematic data", buffer, copied))
        return false;
    if (copied != size)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService->XreadDeviceSchematic: Schematic size " + juce::String(copied)
                                      + " differs from the reported size " + juce::String(size));
        return false;
    }
    return true;
}

bool XKaltorService::XreadDevice3rdPartyConfig(XDeviceID* device, unsigned char* buffer, unsigned int size)
{
    return readBlock("XreadDevice3rdPartyConfig", device, DORMEK_TARGET_DEV_3RD_PARTY_CONFIG,
                     C_labelReading3rdPartyConfig,
                     "XKaltorService->XreadDevice3rdPartyConfig: Error reading back 3rd party config data", buffer, size);
}

bool XKaltorService::XreadDevicePresetData(XDeviceID* device, unsigned short preset, unsigned char* buffer,
                                           unsigned int size)
{
    if (preset >= XDeviceID::C_presetCount)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService->XreadDevicePresetData: Error reading back preset data");
        return false;
    }
    return readBlock("XreadDevicePresetData", device, (DormekSystemTargetID) (DORMEK_TARGET_DEV_PRESET_1 + preset),
                     C_labelReadingPreset, "XKaltorService->XreadDevicePresetData: Error reading back preset data",
                     buffer, size);
}

bool XKaltorService::XreadDeviceCurrentDSPValue(XDeviceID* device, unsigned char* buffer, unsigned int& size)
{
    unsigned int copied = size;
    const bool read = readBlock("XreadDeviceCurrentDSPValue", device, DORMEK_TARGET_DEV_CURRENT_VALUE,
                                C_labelReadingCurrentValue,
                                "XKaltorService->XreadDeviceCurrentDSPValue: Error reading back current value data",
                                buffer, copied);
    size = read ? copied : 0;
    return read;
}

// ---------------------------------------------------------------- information and deletion

bool XKaltorService::XdeleteDeviceFile(XDeviceID* device, juce::String& fileName)
{
    XKaltorStringMessage message;
    message.XinitializeMessage(DORMEK_KALTOR_CMD_DELETE_FILE, 0);
    const auto added = XaddKaltorTextSegment(message, DORMEK_KALTOR_CMD_DELETE_FILE, fileName, "0",
                                             "XKaltorService->XdeleteDeviceFile");
    if (added == DORMEK_SEGMENT_REFUSED)
        return false;
    juce::MemoryBlock reply(C_replyBlockSize);
    unsigned int replyLength = 0;
    if (added == DORMEK_SEGMENT_ADDED && xtcpSendControlCommandAndGetReply(device, &message, reply, replyLength))
        return true;
    XLogger::Xlog(XLOG_ERROR, "XKaltorService->XdeleteDeviceFile: Error sending file delete message");
    return false;
}

namespace
{
/** Sends a string-kind "GetStr"/"GetFileInfo" of the targets (data "0") and receives the reply. */
bool askStrings(const char* operation, XDeviceID* device, DormekKaltorCommandID command,
                const juce::StringArray& targets, juce::MemoryBlock& reply, unsigned int& replyLength)
{
    if (XasKaltorDevice(device) == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::" + juce::String(operation) + ": Null device to send to! Operation aborted!");
        return false;
    }
    XKaltorStringMessage message;
    message.XinitializeMessage(command, 0);
    for (const auto& target : targets)
        if (XaddKaltorTextSegment(message, command, target, "0", operation) != DORMEK_SEGMENT_ADDED)
            return false;
    return XKaltorService::XgetInstance()->xrequestWithReply(operation, device, message, reply, replyLength);
}

unsigned char* bytesOf(juce::MemoryBlock& reply) { return static_cast<unsigned char*>(reply.getData()); }

unsigned int unsignedOf(const XKaltorSegment& segment)
{
    return (unsigned int) XUtility::XreadInt64(XUtility::XconvertBytesToString(segment.data, segment.dataLength));
}
} // namespace

bool XKaltorService::XreadDeviceFileInfo(XDeviceID* device, juce::String& fileName, unsigned int& size, juce::String& hash)
{
    size = 0;
    hash.clear();
    juce::MemoryBlock reply(C_replyBlockSize);
    unsigned int replyLength = 0;
    return askStrings("XreadDeviceFileInfo", device, DORMEK_KALTOR_CMD_GET_FILE_INFO, { fileName }, reply, replyLength)
           && XreadFileInfoReply(bytesOf(reply), replyLength, size, hash);
}

bool XKaltorService::XreadFileInfoReply(unsigned char* reply, unsigned int length, unsigned int& size, juce::String& hash)
{
    size = 0;
    hash.clear();
    XKaltorStringMessage parser;
    if (!parser.XinterpretMessageBuffer(reply, length))
        return false;
    const juce::String info = XKaltorMessage::C_systemTarget[DORMEK_TARGET_CPU_FILE_INFO];
    const juce::String sizeTarget = info + "/size", hashTarget = info + "/hash";
    bool sizeSeen = false, hashSeen = false;
    XKaltorSegmentReader reader(parser);
    XKaltorSegment segment;
    while (reader.Xnext(segment))
    {
        const auto target = XUtility::XconvertBytesToString(segment.targetText, segment.targetLength);
        if (target == sizeTarget)
            size = unsignedOf(segment), sizeSeen = true;
        else if (target == hashTarget)
            hash = XUtility::XconvertBytesToString(segment.data, segment.dataLength), hashSeen = true;
    }
    return sizeSeen && hashSeen;
}

bool XKaltorService::XreadDeviceConfigInfo(XDeviceID* device, juce::String& projectID, juce::String& netlistHash,
                                           unsigned int& netlistSize, juce::String& schematicHash,
                                           unsigned int& schematicSize)
{
    projectID.clear(), netlistHash.clear(), schematicHash.clear();
    netlistSize = schematicSize = 0;
    juce::MemoryBlock reply(C_replyBlockSize);
    unsigned int replyLength = 0;
    return askStrings("XreadDeviceConfigInfo", device, DORMEK_KALTOR_CMD_GET_STR,
                      { "/Dev/ProjectID", "/Dev/Netlist/Hash", "/Dev/Netlist/Size", "/Dev/Schematic/Hash",
                        "/Dev/Schematic/Size" },
                      reply, replyLength)
           && XreadConfigInfoReply(bytesOf(reply), replyLength, projectID, netlistHash, netlistSize, schematicHash,
                                   schematicSize);
}

bool XKaltorService::XreadConfigInfoReply(unsigned char* reply, unsigned int length, juce::String& projectID,
                                          juce::String& netlistHash, unsigned int& netlistSize,
                                          juce::String& schematicHash, unsigned int& schematicSize)
{
    projectID.clear(), netlistHash.clear(), schematicHash.clear();
    netlistSize = schematicSize = 0;
    XKaltorStringMessage parser;
    if (!parser.XinterpretMessageBuffer(reply, length))
        return false;
    XKaltorSegmentReader reader(parser);
    XKaltorSegment segment;
    while (reader.Xnext(segment))
    {
        const auto text = XUtility::XconvertBytesToString(segment.data, segment.dataLength);
        switch (segment.target)
        {
            case DORMEK_TARGET_DEV_PROJECT_ID: projectID = text; break;
            case DORMEK_TARGET_DEV_NETLIST_HASH: netlistHash = text; break;
            case DORMEK_TARGET_DEV_NETLIST_SIZE: netlistSize = unsignedOf(segment); break;
            case DORMEK_TARGET_DEV_SCHEMATIC_HASH: schematicHash = text; break;
            case DORMEK_TARGET_DEV_SCHEMATIC_SIZE: schematicSize = unsignedOf(segment); break;
            default: break;
        }
    }
    return true;
}

bool XKaltorService::XreadDeviceRTClock(XDeviceID* device, juce::String& clock)
{
    juce::MemoryBlock reply(C_replyBlockSize);
    unsigned int replyLength = 0;
    return askStrings("XreadDeviceRTClock", device, DORMEK_KALTOR_CMD_GET_STR, { "/Sys/Clock" }, reply, replyLength)
           && XreadRTClockReply(bytesOf(reply), replyLength, clock);
}

bool XKaltorService::XreadRTClockReply(unsigned char* reply, unsigned int length, juce::String& clock)
{
    XKaltorStringMessage parser;
    if (!parser.XinterpretMessageBuffer(reply, length))
        return false;
    XKaltorSegmentReader reader(parser);
    XKaltorSegment segment;
    while (reader.Xnext(segment))
        if (XUtility::XconvertBytesToString(segment.targetText, segment.targetLength) == "/Sys/Clock")
        {
            clock = XUtility::XconvertBytesToString(segment.data, segment.dataLength);
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- preset information

void XKaltorService::XinterpretPresetInfo(const unsigned char* data, unsigned int length, unsigned char* status,
                                          int* sizes, juce::String* firstTexts, juce::String* secondTexts)
{
    if (data == nullptr)
        return;
    for (unsigned int offset = 0; length - offset >= (unsigned int) C_presetInfoRecordSize && offset < length;
         offset += (unsigned int) C_presetInfoRecordSize)
    {
        const unsigned char* record = data + offset;
        const unsigned int preset = ((unsigned int) record[0] << 8) | record[1];
        const unsigned int size = ((unsigned int) record[2] << 24) | ((unsigned int) record[3] << 16)
                                  | ((unsigned int) record[4] << 8) | record[5];
        if (preset >= (unsigned int) XDeviceID::C_presetCount || size == 0)
            continue;
        status[preset] = 0;
        sizes[preset] = (int) size;
        firstTexts[preset] = XUtility::XconvertBytesToString(record + 7, 32);
        secondTexts[preset] = XUtility::XconvertBytesToString(record + 39, 32);
    }
}

bool XKaltorService::XreadDevicePresetInfo(XDeviceID* device, unsigned char* status, int* sizes,
                                           juce::String* firstTexts, juce::String* secondTexts, unsigned short)
{
    for (int i = 0; i < XDeviceID::C_presetCount; ++i)
    {
        status[i] = 0xFF;
        sizes[i] = 0;
        firstTexts[i].clear();
        secondTexts[i].clear();
    }
    static const char* const operation = "XreadDevicePresetInfo";
    if (XasKaltorDevice(device) == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::XreadDevicePresetInfo: Null device to send to! Operation aborted!");
        return false;
    }
    XKaltorBinaryMessage message;
    message.XinitializeMessage(DORMEK_KALTOR_CMD_DOWNLOAD, 0);
    XaddKaltorDataSegment(message, DORMEK_KALTOR_CMD_DOWNLOAD, "/Dev/PresetInfo", nullptr, 0, operation);
    juce::MemoryBlock reply(C_replyBlockSize);
    unsigned int replyLength = 0;
    if (!XgetInstance()->xrequestWithReply(operation, device, message, reply, replyLength))
        return false;
    XreadPresetInfoReply(bytesOf(reply), replyLength, status, sizes, firstTexts, secondTexts);
    return true;
}

bool XKaltorService::XreadPresetInfoReply(unsigned char* reply, unsigned int length, unsigned char* status, int* sizes,
                                          juce::String* firstTexts, juce::String* secondTexts)
{
    XKaltorBinaryMessage parser;
    FirstSegment first;
    if (!readFirstSegment(parser, reply, length, first) || first.target != DORMEK_TARGET_DEV_PRESET_INFO
        || first.dataLength < (unsigned int) C_presetInfoRecordSize)
        return false;
    XinterpretPresetInfo(first.data, first.dataLength, status, sizes, firstTexts, secondTexts);
    return true;
}

bool XKaltorService::XreadDownloadReply(unsigned char* reply, unsigned int length, DormekSystemTargetID target,
                                        bool exact, unsigned char* buffer, unsigned int& size)
{
    XKaltorBinaryMessage parser;
    FirstSegment first;
    if (buffer == nullptr || !readFirstSegment(parser, reply, length, first)
        || (target != DORMEK_TARGET_NONE && first.target != target) || first.data == nullptr || first.dataLength == 0
        || first.dataLength > size || (exact && first.dataLength != size))
        return false;
    std::memcpy(buffer, first.data, first.dataLength);
    size = first.dataLength;
    return true;
}
