// The Kaltor DSP device proxy's online synchronisation: the touch-panel configuration check, the
// full online read (clock, configuration files, netlist, schematic, presets, values) and the
// partial read. Runs on pooled proxy threads under the device's online-action flag; every request
// waits for its reply on the device's control connection.
#include "proxy/XKaltorDSPDeviceProxy.h"

#include "ids/XKaltorDeviceID.h"
#include "net/XKaltorService.h"
#include "net/XKaltorServiceSegments.h"
#include "core/XLogger.h"
#include "core/XUtility.h"

namespace
{
const juce::String C_schedulerFileName { "/root/data/scheduler.conf" };
const juce::String C_controllerFileName { "/root/data/ProjectControlSchematic.xml" };
constexpr unsigned int C_sizeNotReported = 0xFFFFFFFFu;

/** Get of one enable flag ("1" is on); on success the file's hash when it is on. Any failure
    leaves enabled false and the hash empty. */
void readOptionState(XDeviceID* address, const char* target, const juce::String& file, const char* hashError,
                     bool& enabled, juce::String& hash)
{
    enabled = false;
    hash.clear();
    XKaltorNumericMessage message;
    message.XinitializeMessage(DORMEK_KALTOR_CMD_GET, 0);
    if (XaddKaltorTextSegment(message, DORMEK_KALTOR_CMD_GET, target, "0", "XKaltorDSPDeviceProxy") != DORMEK_SEGMENT_ADDED)
        return;
    juce::MemoryBlock reply(1024);
    unsigned int replyLength = 0;
    if (!XKaltorService::xtcpSendControlCommandAndGetReply(address, &message, reply, replyLength))
        return;
    XKaltorNumericMessage answer;
    if (!answer.XinterpretMessageBuffer(static_cast<unsigned char*>(reply.getData()), replyLength))
        return;
    XKaltorSegmentReader reader(answer);
    XKaltorSegment segment;
    bool on = false;
    while (reader.Xnext(segment))
        if (XUtility::XconvertBytesToString(segment.targetText, segment.targetLength) == target)
            on = XsegmentText(segment.data, segment.dataLength) == "1";
    if (!on)
        return;
    juce::String path = file, fileHash;
    unsigned int size = 0;
    if (!XKaltorService::XreadDeviceFileInfo(address, path, size, fileHash))
    {
        XLogger::Xlog(XLOG_ERROR, hashError);
        return;
    }
    enabled = true;
    hash = fileHash;
}
} // namespace

bool XKaltorDSPDeviceProxy::xreadConfigInfo(XDeviceID* address, juce::String& projectID, juce::String& netlistHash,
                                            unsigned int& netlistSize, juce::String& schematicHash,
                                            unsigned int& schematicSize)
{
    return XKaltorService::XreadDeviceConfigInfo(address, projectID, netlistHash, netlistSize, schematicHash,
                                                 schematicSize)
           && netlistSize != C_sizeNotReported && schematicSize != C_sizeNotReported;
}

void XKaltorDSPDeviceProxy::xcheckDSPDeviceConfigFileStatus(bool& changed)
{
    auto address = xdeviceAddress();
    if (address == nullptr)
        return;
    juce::String path = C_pokanaConfigFileName, hash;
    unsigned int size = 0;
    const bool read = XKaltorService::XreadDeviceFileInfo(address.get(), path, size, hash);
    panelConfigurationPresent = read && size != 0;
    if (!read)
        hash.clear();
    if (xchangeKaltorRecord([&](XKaltorDeviceID& record) {
            if (record.configurationHashes[2].isEmpty() && record.configurationHashes[3] == hash)
                return false;
            record.configurationHashes[2].clear();
            record.configurationHashes[3] = hash;
            return true;
        }))
        changed = true;
}

bool XKaltorDSPDeviceProxy::xcheckDSPDeviceOnlineParticalReadAction()
{
    const XOnlineActionScope onlineAction(*this);
    if (!onlineAction.XisHeld())
        return true;
    bool changed = false;
    xcheckDSPDeviceConfigFileStatus(changed);
    if (changed)
        XsendAction(C_actionDesign);
    return XupdateAllDSPValueFromNetwork();
}

bool XKaltorDSPDeviceProxy::xcheckDSPDeviceOnlineAction(bool force, bool readValues, bool updateCache)
{
    const XOnlineActionScope onlineAction(*this);
    if (!onlineAction.XisHeld())
        return true;

    const char* const prefix = "XKaltorDSPDeviceProxy->xcheckDSPDeviceOnlineAction: ";
    auto address = xdeviceAddress();
    if (address == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String(prefix) + "Invalid Device ID object");
        return false;
    }
    XDeviceID* device = address.get();

    // Clock.
    juce::String clock;
    if (XKaltorService::XreadDeviceRTClock(device, clock))
    {
        bool early = false;
        const bool valid = XUtility::XvalidateTimeWithSystemClock(clock, early);
        xsetLocalBit(C_clockOutsideFlag, !valid);
        XsendAction(C_actionLocalStatus);
        xsetLocalBit(C_clockAheadFlag, early);
        XsendAction(C_actionLocalStatus);
    }
    else
    {
        xsetLocalBit(C_clockOutsideFlag, true);
        XsendAction(C_actionLocalStatus);
        xsetLocalBit(C_clockAheadFlag, false);
        XsendAction(C_actionLocalStatus);
    }

    bool changed = false, presetsChanged = false;
    xcheckDSPDeviceConfigFileStatus(changed);
    auto fail = [&](const char* text) {
        if (text != nullptr)
            XLogger::Xlog(XLOG_ERROR, juce::String(prefix) + text);
        if (changed || presetsChanged)
            XsendAction(C_actionDesign);
        return false;
    };

    juce::String projectID, netlistHash, schematicHash;
    unsigned int netlistSize = 0, schematicSize = 0;
    if (!xreadConfigInfo(device, projectID, netlistHash, netlistSize, schematicHash, schematicSize))
    {
        XsetDeviceDataStatus(2);
        return fail("error reading device config!");
    }

    // Scheduler and controller.
    bool schedulerOn = false, controllerOn = false;
    juce::String schedulerHash, controllerHash;
    readOptionState(device, "/Dev/Scheduler/Enable", C_schedulerFileName,
                    "XKaltorService->XreadDeviceSchedulerInfo: Error reading file hash", schedulerOn, schedulerHash);
    readOptionState(device, "/Dev/Controller/Enable", C_controllerFileName,
                    "XKaltorService->XreadDeviceControllerInfo: Error reading file hash", controllerOn, controllerHash);
    if (xchangeKaltorRecord([&](XKaltorDeviceID& record) {
            if (record.schedulerEnabled == schedulerOn && record.configurationHashes[0] == schedulerHash
                && record.controllerEnabled == controllerOn && record.configurationHashes[1] == controllerHash)
                return false;
            record.schedulerEnabled = schedulerOn;
            record.configurationHashes[0] = schedulerHash;
            record.controllerEnabled = controllerOn;
            record.configurationHashes[1] = controllerHash;
            return true;
        }))
        changed = true;

    juce::String recordNetlistHash, recordSchematicHash;
    unsigned int recordSchematicSize = 0;
    xchangeKaltorRecord([&](XKaltorDeviceID& record) {
        recordNetlistHash = record.netlistHash;
        recordSchematicHash = record.schematicHash;
        recordSchematicSize = record.schematicSize;
        return false;
    });

    // Netlist.
    if (netlistSize != 0 && netlistHash.isNotEmpty() && (force || netlistHash != recordNetlistHash))
    {
        if (!xreadNetlistImage(device, netlistSize))
            return fail("error reading Netlist Data from Device!");
        const juce::String hash = netlistImage->XgenerateHash();
        if (updateCache)
        {
            xchangeKaltorRecord([&](XKaltorDeviceID& record) {
                record.netlistHash = hash;
                record.netlistSize = netlistSize;
                return true;
            });
            changed = true;
            if (!netlistImage->XwriteToCacheFile())
                XLogger::Xlog(XLOG_ERROR, juce::String(prefix) + "error writing Netlist to cache file!");
        }
    }
    xchangeKaltorRecord([&](XKaltorDeviceID& record) {
        record.netlistHash = netlistHash;
        return true;
    });

    // Schematic.
    if (schematicSize != 0 && schematicHash.isNotEmpty()
        && (force || schematicSize != recordSchematicSize || schematicHash != recordSchematicHash))
    {
        if (schematicSize > C_maxSchematicSize)
            return fail("error reading Schematic Data from Device!");
        auto* buffer = schematicImage->XcreateSchematicBuffer(schematicSize);
        if (!XKaltorService::XreadDeviceSchematic(device, buffer, schematicSize))
            return fail("error reading Schematic Data from Device!");
        // The hash always follows the bytes: a verification compares it whether or not the cache
        // is written.
        const juce::String hash = schematicImage->XgenerateHash();
        if (updateCache)
        {
            if (!schematicImage->XwriteToCacheFile())
                return fail("error reading Schematic Data from Device!");
            xchangeKaltorRecord([&](XKaltorDeviceID& record) {
                record.schematicHash = hash;
                record.schematicSize = schematicSize;
                return true;
            });
            changed = true;
            if (!schematicImage->XwriteToCacheFile())
            {
                XLogger::Xlog(XLOG_ERROR, juce::String(prefix) + "error writing Schematic to cache file!");
                XsendAction(C_actionDesign);
                return false;
            }
        }
    }

    // No design.
    if (netlistSize == 0 || netlistHash.isEmpty() || schematicSize == 0 || schematicHash.isEmpty())
    {
        presetImage->XclearAllPreset();
        if (updateCache)
            presetImage->XwriteToCacheFile();
        XsetDeviceDataStatus(3);
        return fail(nullptr);
    }

    // Presets.
    unsigned char status[XDeviceID::C_presetCount];
    int sizes[XDeviceID::C_presetCount];
    juce::String names[XDeviceID::C_presetCount], hashes[XDeviceID::C_presetCount];
    if (!XKaltorService::XreadDevicePresetInfo(device, status, sizes, names, hashes, 0))
        return fail("error reading preset info!");
    for (unsigned short slot = 0; slot < XDeviceID::C_presetCount; ++slot)
    {
        if (status[slot] == 0xFF || sizes[slot] < 1)
        {
            if (presetImage->XgetFillSize(slot) > 0)
            {
                presetImage->XclearPreset(slot);
                presetsChanged = true;
            }
            continue;
        }
        if (presetImage->XgetHash(slot) == hashes[slot])
            continue;
        if (hashes[slot].isEmpty())
        {
            presetImage->XclearPreset(slot);
            presetsChanged = true;
            continue;
        }
        unsigned int capacity = 0;
        auto* buffer = presetImage->XgetEntirePresetBuffer(slot, &capacity);
        if (buffer == nullptr || !XKaltorService::XreadDevicePresetData(device, slot, buffer, capacity)
            || !presetImage->XupdatePresetDataSize(slot, sizes[slot]))
        {
            presetsChanged = true;
            return fail("error reading preset data!");
        }
        presetImage->XgenerateHash(slot);
        presetsChanged = true;
    }
    if (presetsChanged && updateCache)
        presetImage->XwriteToCacheFile();
    xchangeKaltorRecord([&](XKaltorDeviceID& record) {
        record.presetHashes.clear();
        for (unsigned short slot = 0; slot < XDeviceID::C_presetCount; ++slot)
            if (presetImage->XgetFillSize(slot) > 0 && hashes[slot].isNotEmpty())
                record.presetHashes.set(slot, hashes[slot]);
        return true;
    });

    if (readValues && !XupdateAllDSPValueFromNetwork())
        return fail("error reading or applying Current Value from Device!");

    if (changed || presetsChanged)
        XsendAction(C_actionDesign);
    return true;
}

bool XKaltorDSPDeviceProxy::xreadNetlistImage(XDeviceID* device, unsigned int reportedSize)
{
    if (netlistImage->XgetBuffer() == nullptr)
        netlistImage->XinitializeNetlistHeader(device->deviceID, 1);
    // A size the buffer cannot hold is refused before anything is read.
    return reportedSize <= netlistImage->XgetCapacity()
           && XKaltorService::XreadDeviceNetlist(device, netlistImage->XgetBuffer(), netlistImage->XgetCapacity())
           && netlistImage->XUpdateCacheFromBuffer(reportedSize);
}
