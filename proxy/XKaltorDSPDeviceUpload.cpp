// The Kaltor DSP device proxy's design upload: netlist, schematic, presets, 3rd-party control and
// the design's side files sent in order, then read back and compared, cached, and the design
// started. Runs on the pooled proxy thread of command 13 or 14, behind the upload gate; every
// request waits for its reply on the device's control connection.
#include "proxy/XKaltorDSPDeviceProxy.h"

#include "ids/XKaltorDeviceID.h"
#include "net/XKaltorService.h"
#include "core/XLabelText.h"
#include "core/XLogger.h"
#include "object/XLuaDeviceDriverDefinition.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"

#include <juce_cryptography/juce_cryptography.h>

namespace
{
/** Label entries of the progress texts. */
enum
{
    C_labelLoadingPreset = 261,
    C_labelLoadingGroupList = 697
};

const juce::String C_blankHash = juce::String::repeatedString(" ", 32);

/** Uploads a whole local file to the device path; false when it is missing, unreadable or the
    upload fails. */
bool uploadLocalFile(XDeviceID* device, const juce::File& local, const juce::String& devicePath)
{
    if (!local.existsAsFile())
        return false;
    juce::MemoryBlock content;
    if (!local.loadFileAsData(content))
        return false;
    juce::String path = devicePath;
    return XKaltorService::XloadDeviceFile(device, path, static_cast<unsigned char*>(content.getData()),
                                           (unsigned int) content.getSize());
}
} // namespace

bool XKaltorDSPDeviceProxy::xverifyByReadBack(bool force)
{
    // Another online action of this device returns at once without reading; the verification waits
    // until it has ended and reads itself, so that it never passes on stale images.
    for (;;)
    {
        C_onlineActionRanHere = false;
        const bool read = xcheckDSPDeviceOnlineAction(force, false, false);
        if (C_onlineActionRanHere || !read)
            return read;
        juce::Thread::sleep(onlineWaitPauseMilliseconds);
    }
}

bool XKaltorDSPDeviceProxy::xloadDeviceNetlistPresetSchematic(XDSPDormekNetlist* netlist, XDSPDormekPreset* preset,
                                                              XDSPDormekSchematic* schematic,
                                                              XDSPDormek3rdPartyControlConfig* config,
                                                              const juce::MemoryBlock* panelConfig,
                                                              const juce::String& deviceName,
                                                              const juce::String& backupRequest, bool force)
{
    const juce::String prefix = "XKaltorDSPDeviceProxy->xloadDeviceNetlistPresetSchematic: ";
    auto log = [&](const juce::String& text) { XLogger::Xlog(XLOG_ERROR, prefix + text); };
    auto address = xuploadAddress(netlist, preset, schematic, config, prefix);
    if (address == nullptr)
        return false;
    XDeviceID* device = address.get();
    // A group list the device cannot take fails the upload before anything is sent: an empty one,
    // or one longer than a message holds (never cut).
    const auto& groups = schematic->XgetProjectGroupID();
    if (groups.size() < 1)
    {
        log("error updating empty device group ID!");
        return false;
    }
    if (groups.size() > C_maxGroupIDs)
    {
        log("error updating device group ID! " + juce::String(groups.size()) + " IDs, at most "
            + juce::String(C_maxGroupIDs));
        return false;
    }
    auto* kaltorNetlist = dynamic_cast<XKaltorNetlistSideBlocks*>(netlist);
    // 2. What the device holds already.
    XUploadFigures figures;
    if (!xcompareWithDevice(device, netlist, schematic, force, prefix, figures))
        return false;
    const bool uploadDesign = !figures.sameDesign;
    const juce::String& netlistHash = figures.netlistHash;
    const unsigned int netlistSize = figures.netlistSize;
    const juce::String& schematicHash = figures.schematicHash;
    const unsigned int schematicSize = figures.schematicSize;

    // 3. Presets that changed and presets to delete.
    juce::Array<unsigned short> changedSlots, deleteSlots;
    for (unsigned short slot = 0; slot < XDSPDormekPreset::C_maxSlot; ++slot)
    {
        const bool present = preset->XhasPreset(slot);
        const juce::String hash = present ? preset->XgenerateHash(slot) : juce::String();
        const juce::String cached = presetImage->XgetHash(slot);
        if (!present && cached.isNotEmpty())
            deleteSlots.add(slot);
        else if (present && hash != cached)
            changedSlots.add(slot);
    }
    const bool presetsChanged = !changedSlots.isEmpty() || !deleteSlots.isEmpty();

    // 4. An empty table travels as its two-byte count.
    unsigned char emptyTable[2];
    unsigned char* tableData = nullptr;
    unsigned int tableLength = 0;
    xthirdPartyPayload(config, emptyTable, tableData, tableLength);

    // 5. Progress.
    XsetProgressTotal(3 + (uploadDesign ? 4 : 0) + (presetsChanged ? 2 * changedSlots.size() : 0));
    progressActive = true;
    auto failAndRelease = [&](const juce::String& text) {
        log(text);
        progressActive = false;
        return false;
    };
    const auto deviceKey = device->deviceID;
    auto* service = XKaltorService::XgetInstance();

    // 6. Netlist and schematic.
    if (uploadDesign)
    {
        if (!XKaltorService::XsendTCPStringCommand(device, DORMEK_KALTOR_CMD_RUN, "/Dev/NetlistInit", "1")
            || !XKaltorService::XsetDeviceConfigInfo(device, {}, C_blankHash, 0, C_blankHash, 0)
            || !XKaltorService::XloadDeviceNetlist(device, netlist->XgetBuffer(), netlistSize)
            || !XKaltorService::XloadDeviceSchematic(device, schematic->XgetBuffer(), schematicSize)
            || !XKaltorService::XsetDeviceConfigInfo(device, schematic->XgetDeviceName(), netlistHash, netlistSize,
                                                     schematicHash, schematicSize))
            return failAndRelease("error updating device Netlist/Schematic!");
        if (kaltorNetlist != nullptr && kaltorNetlist->cardCount > 0)
        {
            // The entries as they lie in memory, four bytes each.
            const unsigned int count = juce::jmin(kaltorNetlist->cardCount, XKaltorNetlistSideBlocks::C_maxCard);
            if (!XKaltorService::XloadDeviceCardConfigInfo(
                    device, reinterpret_cast<unsigned char*>(kaltorNetlist->cardConfig), count * 4))
                return failAndRelease("error loading card config to device");
        }
    }

    // 7. Changed presets in ascending order, then the deletions.
    for (auto slot : changedSlots)
    {
        unsigned int size = 0;
        auto* data = preset->XgetFilledPresetBuffer(slot, &size);
        bool sent = false;
        if (data != nullptr && size > 0)
        {
            service->xreportProgress(deviceKey, true, false, C_labelLoadingPreset, 0.0);
            sent = XKaltorService::XsendTCPBinaryCommand(device, DORMEK_KALTOR_CMD_UPLOAD,
                                                         "/Dev/Preset/" + juce::String(slot + 1), data, (int) size);
            if (sent)
                service->xreportProgress(deviceKey, false, true, C_labelLoadingPreset, 1.0);
        }
        if (!sent)
            return failAndRelease("error loading preset data for Preset ID:" + juce::String(slot));
    }
    if (!deleteSlots.isEmpty() && !XKaltorService::XremoveDevicePreset(device, deleteSlots))
        return failAndRelease("error deleting old preset data");

    // 8. 3rd-party control.
    if (!XKaltorService::XloadDevice3rdPartyConfig(device, tableData, tableLength))
        return failAndRelease("error updating device 3rd Party Config!");

    // 9. Network logic and voltage configurations (failures only logged).
    if (kaltorNetlist != nullptr)
    {
        juce::String logicPath = "/root/data/NetworkLogicConfig.xml", voltagePath = "/root/data/NetworkVoltageConfig.xml";
        if (kaltorNetlist->networkLogicSize != 0
            && !XKaltorService::XloadDeviceFile(device, logicPath, kaltorNetlist->networkLogicConfig,
                                                juce::jmin(kaltorNetlist->networkLogicSize,
                                                           XKaltorNetlistSideBlocks::C_networkBlockSize)))
            log("error uploading Logic network config buffer");
        if (kaltorNetlist->networkVoltageSize != 0
            && !XKaltorService::XloadDeviceFile(device, voltagePath, kaltorNetlist->networkVoltageConfig,
                                                juce::jmin(kaltorNetlist->networkVoltageSize,
                                                           XKaltorNetlistSideBlocks::C_networkBlockSize)))
            log("error uploading Voltage network config buffer");
    }

    // 10. Project group list (checked before anything was sent).
    {
        juce::HeapBlock<unsigned char> ids((size_t) groups.size() * 8);
        for (int i = 0; i < groups.size(); ++i)
            for (int b = 0; b < 8; ++b)
                ids[(size_t) i * 8 + (size_t) b] = (unsigned char) ((juce::uint64) groups[i] >> (56 - 8 * b));
        service->xreportProgress(deviceKey, true, false, C_labelLoadingGroupList, 0.0);
        if (!XKaltorService::XsendTCPBinaryCommand(device, DORMEK_KALTOR_CMD_PROJECT_GROUP, "/Dev/GroupID", ids.get(),
                                                   groups.size() * 8))
            return failAndRelease("error updating device group ID!");
        service->xreportProgress(deviceKey, false, true, C_labelLoadingGroupList, 1.0);
    }

    // 11, 12. Scheduler and controller files, when the design runs them and they exist here.
    const juce::File folder(XSystemSetting::C_Singleton.applicationFolder);
    const bool scheduler = kaltorNetlist != nullptr && kaltorNetlist->schedulerEnabled;
    const bool controller = kaltorNetlist != nullptr && kaltorNetlist->controllerEnabled;
    if (scheduler)
    {
        const auto local = folder.getChildFile("systemScheduler.conf");
        if (local.existsAsFile() && !uploadLocalFile(device, local, "/root/data/scheduler.conf"))
            return failAndRelease("error loading scheduler config file");
    }
    if (controller)
    {
        const auto local = folder.getChildFile("ProjectControlSchematic.xml");
        if (local.existsAsFile() && !uploadLocalFile(device, local, "/root/data/ProjectControlSchematic.xml"))
            return failAndRelease("error loading controller config file");
    }

    // 13. Generic protocols.
    {
        juce::String path = "/root/data/CustomGenericProtocolConf.xml";
        if (kaltorNetlist != nullptr && kaltorNetlist->genericProtocolSize > 0
            && kaltorNetlist->genericProtocolBuffer != nullptr)
        {
            if (!XKaltorService::XloadDeviceFile(device, path, kaltorNetlist->genericProtocolBuffer.get(),
                                                 kaltorNetlist->genericProtocolSize))
            {
                XLogger::Xlog(XLOG_ERROR, "XKaltorDSPDeviceProxy::xloadDeviceNetlistPresetSchematic error updating "
                                          "device generic protocol definition!");
                progressActive = false;
                return false;
            }
        }
        else if (!XKaltorService::XdeleteDeviceFile(device, path))
            return failAndRelease("error deleting device generic protocol definition!");
    }

    // 14. Lua drivers (failures only logged).
    if (kaltorNetlist != nullptr && kaltorNetlist->luaDriverList.isNotEmpty())
    {
        juce::StringArray tokens;
        tokens.addTokens(kaltorNetlist->luaDriverList, " \n\r\t", "");
        tokens.removeEmptyStrings();
        for (const auto& token : tokens)
        {
            const auto id = (unsigned int) XUtility::XreadInt64(token);
            unsigned char* data = nullptr;
            unsigned int size = 0;
            if (!XUtility::XloadDataFromFile(XLuaDeviceDriverDefinition::XgetLuaDriverCachedFileFullName(id), data, size))
            {
                log("error updating Lua device driver definition!");
                continue;
            }
            std::unique_ptr<unsigned char[]> owned(data);
            juce::String path = "/root/data/LuaDriverCache/" + XLuaDeviceDriverDefinition::XgetLuaDriverCachedFileName(id);
            if (!XKaltorService::XloadDeviceFile(device, path, owned.get(), size))
                log("error updating Lua device driver definition!");
        }
    }

    // 15. Option flags.
    if (!XKaltorService::XsendTCPCommand(device, DORMEK_KALTOR_CMD_SET, "/Dev/Scheduler/Enable", scheduler ? "1" : "0")
        || !XKaltorService::XsendTCPCommand(device, DORMEK_KALTOR_CMD_SET, "/Dev/Controller/Enable", controller ? "1" : "0"))
        return failAndRelease("Device option setup error");

    juce::String backupHash, panelHash;
    xchangeKaltorRecord([&](XKaltorDeviceID& record) {
        backupHash = record.configurationHashes[2];
        panelHash = record.configurationHashes[3];
        return false;
    });

    // 16. Project backup.
    if (scheduler && backupRequest.isNotEmpty())
    {
        const auto local = folder.getChildFile("TempProjectXML.zip");
        if (local.existsAsFile() && XUtility::XgenerateFileHashCode(local) != backupHash
            && !uploadLocalFile(device, local, C_projectBackupFileName))
            return failAndRelease("error loading project backup file");
    }

    // 17. Touch-panel configuration: the push's own bytes, sent when the device holds other ones.
    if (panelConfig != nullptr)
    {
        juce::MemoryBlock bytes(*panelConfig);
        const juce::String hash = bytes.getSize() > 0 ? juce::MD5(bytes).toHexString() : juce::String();
        juce::String path = C_pokanaConfigFileName;
        if (bytes.getSize() > 0 && hash != panelHash
            && !XKaltorService::XloadDeviceFile(device, path, static_cast<unsigned char*>(bytes.getData()),
                                                (unsigned int) bytes.getSize()))
            return failAndRelease("error loading touch panel configuration file");
    }
    else if (panelConfigurationPresent.load())
    {
        juce::String path = C_pokanaConfigFileName;
        XKaltorService::XdeleteDeviceFile(device, path);
    }

    // 18. Read back netlist and schematic.
    if (!xverifyByReadBack(uploadDesign) || netlistImage->XgetHash() != netlistHash
        || schematicImage->XgetHash() != schematicHash)
        return failAndRelease("Netlist verification error");

    // 19. Presets. The read-back holds the device's presets; one the design lacks that step 3 did
    // not know of (sent meanwhile through another proxy of the device, whose cache this one never
    // saw) is deleted now, so that a design told done stands with its own presets alone.
    presetImage->XgenerateAllHash();
    juce::Array<unsigned short> strayed;
    for (unsigned short slot = 0; slot < XDSPDormekPreset::C_maxSlot; ++slot)
    {
        if (preset->XhasPreset(slot) && preset->XgetHash(slot) != presetImage->XgetHash(slot))
            return failAndRelease("Preset:" + juce::String(slot) + " verification error!");
        if (!preset->XhasPreset(slot) && presetImage->XgetHash(slot).isNotEmpty())
            strayed.add(slot);
    }
    if (!strayed.isEmpty())
    {
        if (!XKaltorService::XremoveDevicePreset(device, strayed))
            return failAndRelease("error deleting old preset data");
        for (auto slot : strayed)
            presetImage->XclearPreset(slot);
        xchangeKaltorRecord([&](XKaltorDeviceID& record) {
            for (auto slot : strayed)
                record.presetHashes.remove(slot);
            return true;
        });
    }

    // 20. 3rd-party control.
    if (!xverifyThirdParty(device, config))
        return failAndRelease("3rd party config verification error!");

    // 21. Caches (the progress stays with the next value read).
    if (!netlistImage->XwriteToCacheFile() || !schematicImage->XwriteToCacheFile() || !presetImage->XwriteToCacheFile()
        || !thirdPartyImage->XwriteToCacheFile())
    {
        log("error saving netlist, schematic, preset or 3rd party config to cache file!");
        return false;
    }

    // 22. The design in the record.
    const juce::String verifiedNetlistHash = netlistImage->XgetHash();
    const juce::String verifiedSchematicHash = schematicImage->XgetHash();
    const unsigned int verifiedSchematicSize = schematicImage->XgetBufferSize();
    bool wideArea = false;
    xchangeKaltorRecord([&](XKaltorDeviceID& record) {
        record.netlistHash = verifiedNetlistHash;
        record.schematicHash = verifiedSchematicHash;
        record.netlistSize = netlistSize;
        record.schematicSize = verifiedSchematicSize;
        wideArea = record.remote;
        return true;
    });
    XsendAction(C_actionDesign);

    // 23 to 26. Power-on preset, name, run, update connection of a wide-area device.
    if (!XKaltorService::XsendDevicePowerOnPresetRequest(device, schematic->XgetProjectPermID()))
    {
        log("error setting device power on preset!");
        return false;
    }
    if (!XKaltorService::XsendTCPStringCommand(device, DORMEK_KALTOR_CMD_SET_STR, "/Dev/Name", deviceName))
    {
        log("error setting device name!");
        return false;
    }
    if (uploadDesign && !XKaltorService::XsendTCPStringCommand(device, DORMEK_KALTOR_CMD_RUN, "/Dev/NetlistRun", "1"))
    {
        log("error issuing netlist run command to device!");
        return false;
    }
    if (wideArea)
    {
        XKaltorService::XdisconnectRemoteDevice(device, false, false);
        XKaltorService::XreconnectRemoteDeviceUpdateConnection(device);
    }

    // 27, 28.
    if (!XupdateAllDSPValueFromNetwork())
    {
        log("error reading back current value from device!");
        return false;
    }
    XsetDeviceDataStatus(1);
    return true;
}

// ------------------------------------------------------------------------- steps shared with QVL units

std::unique_ptr<XDeviceID> XKaltorDSPDeviceProxy::xuploadAddress(XDSPDormekNetlist* netlist, XDSPDormekPreset* preset,
                                                                 XDSPDormekSchematic* schematic,
                                                                 XDSPDormek3rdPartyControlConfig* config,
                                                                 const juce::String& prefix)
{
    if (netlist == nullptr || preset == nullptr || schematic == nullptr || config == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, prefix + "Null netlist, preset, schematic or config passed in!");
        return nullptr;
    }
    auto address = xdeviceAddress();
    if (address == nullptr)
        XLogger::Xlog(XLOG_ERROR, prefix + "Invalid Device ID object");
    return address;
}

bool XKaltorDSPDeviceProxy::xcompareWithDevice(XDeviceID* device, XDSPDormekNetlist* netlist,
                                               XDSPDormekSchematic* schematic, bool force, const juce::String& prefix,
                                               XUploadFigures& figures)
{
    figures.netlistHash = netlist->XgenerateHash();
    figures.netlistSize = netlist->XgetUsedLength();
    figures.schematicHash = schematic->XgenerateHash();
    figures.schematicSize = schematic->XgetBufferSize();
    figures.sameNetlist = figures.sameDesign = false;
    if (force)
        return true;
    juce::String projectID, netlistHash, schematicHash;
    unsigned int netlistSize = 0, schematicSize = 0;
    if (!XKaltorService::XreadDeviceConfigInfo(device, projectID, netlistHash, netlistSize, schematicHash, schematicSize))
    {
        XLogger::Xlog(XLOG_ERROR, prefix + "error reading Netlist or Schematic info!");
        return false;
    }
    // The device keeps its project ID across uploads that do not replace the design.
    schematic->XsetDeviceID(schematic->XgetDeviceID(), projectID, schematic->XgetProjectPermID());
    figures.sameNetlist = netlistHash == figures.netlistHash;
    figures.sameDesign = figures.sameNetlist && schematicSize == figures.schematicSize
                         && schematicHash == figures.schematicHash;
    return true;
}

void XKaltorDSPDeviceProxy::xthirdPartyPayload(XDSPDormek3rdPartyControlConfig* config, unsigned char (&empty)[2],
                                               unsigned char*& data, unsigned int& length)
{
    empty[0] = empty[1] = 0;
    const bool entries = config->XgetNumOfConfig() != 0;
    data = entries ? config->XgetBuffer() : empty;
    length = entries ? config->XgetBufferLength() : 2u;
}

bool XKaltorDSPDeviceProxy::xverifyThirdParty(XDeviceID* device, XDSPDormek3rdPartyControlConfig* uploaded)
{
    const unsigned short count = uploaded->XgetNumOfConfig();
    const auto* read = thirdPartyImage->XgetBuffer();
    return XKaltorService::XreadDevice3rdPartyConfig(device, thirdPartyImage->XgetBuffer(),
                                                     thirdPartyImage->XgetBufferLength())
           && (unsigned short) ((read[0] << 8) | read[1]) == count
           && (count == 0 || uploaded->XgenerateHash() == thirdPartyImage->XgenerateHash());
}
