// The Kaltor DSP device proxy: construction and destruction, the numbered commands, the upload
// gate, the periodic synchronisation on the network tick, the reported and firmware status flags,
// binding the device definition with its caches, and clearing the user data. The online
// synchronisation, the design upload and the firmware staging have their own sources.
#include "proxy/XKaltorDSPDeviceProxy.h"

#include "object/XDeviceModelDefinition.h"
#include "net/XKaltorServiceSegments.h"
#include "object/XKaltorDeviceDefinition.h"
#include "ids/XKaltorDeviceID.h"
#include "net/XKaltorService.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "proxy/XDeviceUploadUnit.h"

XKaltorDSPDeviceProxy::XKaltorDSPDeviceProxy(XDeviceID* id)
    : XKaltorDeviceProxy(id),
      netlistImage(new XDSPKaltorNetlist()),
      schematicImage(new XDSPDormekSchematic()),
      thirdPartyImage(new XDSPKaltor3rdPartyControlConfig()),
      presetImage(new XDSPKaltorPreset())
{
    thirdPartyImage->XinitializeBuffer();
    // The images carry the device ID from the start, so that their cache files can be written
    // before the device's definition is known.
    const auto deviceID = XgetDeviceKey();
    schematicImage->XsetDeviceID(deviceID, {}, XDSPDormekSchematic::C_defaultProjectPermID);
    presetImage->deviceID = deviceID;
    thirdPartyImage->deviceID = deviceID;
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    const int period = XSystemSetting::C_Singleton.dspPeriodicRead;
    syncPhase = period > 0 ? xdrawPhase(period) : 0;
}

XKaltorDSPDeviceProxy::~XKaltorDSPDeviceProxy()
{
    const juce::ScopedLock sl(heldProxyLock);
    xreleaseHeldValueProxies();
}

int XKaltorDSPDeviceProxy::xdrawPhase(int period)
{
    juce::Random random(juce::Time::currentTimeMillis());
    random.nextInt();
    const int drawn = std::abs(random.nextInt() % period);
    return -drawn;
}

int XKaltorDSPDeviceProxy::XgetProgressTotal() const
{
    const juce::ScopedLock sl(identityLock);
    return progressTotal;
}

int XKaltorDSPDeviceProxy::XgetHeldValueProxyCount() const
{
    const juce::ScopedLock sl(heldProxyLock);
    return heldValueProxies.size();
}

std::unique_ptr<XDeviceID> XKaltorDSPDeviceProxy::xdeviceAddress() const
{
    auto copy = xaddressCopy();
    if (dynamic_cast<XKaltorDeviceID*>(copy.get()) == nullptr)
        return nullptr;
    return copy;
}

bool XKaltorDSPDeviceProxy::xchangeKaltorRecord(const std::function<bool(XKaltorDeviceID&)>& change)
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    return kaltor != nullptr && change(*kaltor);
}

bool XKaltorDSPDeviceProxy::xsetLocalBit(juce::uint32 bit, bool set)
{
    const juce::ScopedLock sl(identityLock);
    const auto before = identity->localStatusFlags;
    identity->localStatusFlags = set ? (before | bit) : (before & ~bit);
    return identity->localStatusFlags != before;
}

bool XKaltorDSPDeviceProxy::xbeginOnlineAction()
{
    const juce::ScopedLock sl(deviceProxyLock);
    if (onlineActionBusy)
        return false;
    onlineActionBusy = true;
    C_onlineActionRanHere = true;
    return true;
}

void XKaltorDSPDeviceProxy::xendOnlineAction()
{
    const juce::ScopedLock sl(deviceProxyLock);
    onlineActionBusy = false;
}

bool XKaltorDSPDeviceProxy::XreadImages(const std::function<void(XDSPDormekSchematic&, XDSPKaltorPreset&)>& read)
{
    // Only the online actions replace the images: holding their flag keeps them still.
    const XOnlineActionScope onlineAction(*this);
    if (!onlineAction.XisHeld())
        return false;
    read(*schematicImage, *presetImage);
    return true;
}

unsigned short XKaltorDSPDeviceProxy::xdefinitionBootID() const
{
    auto* definition = definitionCache.load();
    return definition != nullptr ? definition->bootID : 0;
}

// ------------------------------------------------------------------------------------------ commands

bool XKaltorDSPDeviceProxy::XperformRemoteCommand(XProxyCommandType command)
{
    switch (command)
    {
        case PROXY_CMD_DEVICE_ONLINE:
        {
            xsetValueProxiesOnline(true);
            // The update connection is made at once, not at the first keep-alive of the control
            // connection (5 s after its first request): the meters follow as soon as the device
            // is back. A device whose status asks for none gets none.
            if ((XgetStatusFlags() & C_noUpdateConnectionFlag) == 0)
            {
                auto address = xaddressCopy();
                XKaltorService::XreconnectRemoteDeviceUpdateConnection(address.get());
            }
            const int behaviour = C_proxyBehaviour.load();
            if (behaviour != 0 && behaviour != 1)
            {
                XLogger::Xlog(XLOG_ERROR, "XKaltorDSPDeviceProxy->XperformRemoteCommand: Unknown proxy behaviour");
                return false;
            }
            for (int attempt = 0; attempt < 3; ++attempt)
            {
                const bool synchronised = behaviour == 0 ? xcheckDSPDeviceOnlineAction(false, true, true)
                                                         : xcheckDSPDeviceOnlineParticalReadAction();
                if (synchronised)
                {
                    XsetDeviceDataStatus(1);
                    return true;
                }
                juce::Thread::sleep(onlineRetryPauseMilliseconds);
            }
            XLogger::Xlog(XLOG_ERROR, behaviour == 0
                                          ? "XKaltorDSPDeviceProxy->XperformRemoteCommand: Online Full Read action failed after all retry."
                                          : "XKaltorDSPDeviceProxy->XperformRemoteCommand: Online Partial Read action failed after all retry.");
            return false;
        }
        case PROXY_CMD_DEVICE_OFFLINE:
        {
            xsetValueProxiesOnline(false);
            auto address = xaddressCopy();
            const bool disconnected = XKaltorService::XdisconnectRemoteDevice(address.get(), true, false);
            XsetDeviceIDStatusFlag(0);
            if (disconnected)
                return true;
            XLogger::Xlog(XLOG_ERROR, "XKaltorDSPDeviceProxy->XperformRemoteCommand: Error performing device offline action");
            return false;
        }
        case PROXY_CMD_READ_ALL_VALUES:
            return XupdateAllDSPValueFromNetwork();
        case PROXY_CMD_READ_RESOURCE_USAGE:
            return xreadResourceUsage();
        case PROXY_CMD_MAIN_BOARD_READY:
            xmainBoardReady();
            return true;
        default:
            return XKaltorDeviceProxy::XperformRemoteCommand(command);
    }
}

bool XKaltorDSPDeviceProxy::xreadResourceUsage()
{
    auto address = xaddressCopy();
    int32_t values[8] = {};
    if (!XKaltorService::XreadDeviceResourceInfo(address.get(), values))
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorDSPDeviceProxy->XperformRemoteCommand: Error reading device usage info");
        return false;
    }
    xchangeKaltorRecord([&](XKaltorDeviceID& record) {
        std::copy(values, values + 8, record.resources);
        return true;
    });
    XsendAction(C_actionStatusFlags);
    return true;
}

bool XKaltorDSPDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1)
{
    switch (command)
    {
        case PROXY_CMD_READ_DIAGNOSTIC_REPORT:
            return xreadDeviceFileToLocalFile(C_diagnosticFileName, a1.toString(), false);
        case PROXY_CMD_SET_SAMPLING_RATE:
        {
            // The clear and the rate together, before or after a design upload, never inside it.
            // The device restarts into the new rate: the unit stays held until it answers again,
            // so that the work queued behind the change (a push) runs on the restarted device.
            const XDeviceUploadUnit unit(XgetDeviceKey());
            if (!xperformClearAllUserData())
                return false;
            juce::Thread::sleep(samplingRatePauseMilliseconds);
            auto address = xdeviceAddress();
            XKaltorNumericMessage message;
            message.XinitializeMessage(DORMEK_KALTOR_CMD_SET, 0);
            XaddKaltorTextSegment(message, DORMEK_KALTOR_CMD_SET, "/Dev/SamplingRate", juce::String((int) a1),
                                  "XKaltorDSPDeviceProxy->XperformRemoteCommand");
            return address != nullptr && XKaltorService::xtcpSendControlCommandNoReply(address.get(), &message)
                   && xawaitDeviceAnswerAfterRestart("the sampling rate change");
        }
        case PROXY_CMD_READ_PROJECT_BACKUP:
            return xreadDeviceFileToLocalFile(C_projectBackupFileName, a1.toString(), true);
        case PROXY_CMD_READ_PANEL_CONFIG:
            return xreadDeviceFileToLocalFile(C_pokanaConfigFileName, a1.toString(), false);
        default:
            return XKaltorDeviceProxy::XperformRemoteCommand(command, a1);
    }
}

bool XKaltorDSPDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2)
{
    if (command == PROXY_CMD_RECALL_PRESET)
    {
        auto address = xdeviceAddress();
        return address != nullptr
               && XKaltorService::XsendTCPCommand(address.get(), DORMEK_KALTOR_CMD_SET, "/Dev/CurrentPreset",
                                                  juce::String((int) a1));
    }
    return XKaltorDeviceProxy::XperformRemoteCommand(command, a1, a2);
}

bool XKaltorDSPDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                                                  const juce::var& a3, const juce::var& a4, const juce::var& a5,
                                                  const juce::var& a6, const juce::var& a7)
{
    if (command == PROXY_CMD_SEND_DESIGN || command == PROXY_CMD_SEND_DESIGN_FULL)
    {
        const juce::var arguments[7] = { a1, a2, a3, a4, a5, a6, a7 };
        return xuploadThroughGate(arguments, command == PROXY_CMD_SEND_DESIGN_FULL);
    }
    XKaltorDeviceProxy::XperformRemoteCommand(command, a1, a2, a3, a4, a5, a6, a7);
    return false;
}

bool XKaltorDSPDeviceProxy::xuploadThroughGate(const juce::var* arguments, bool force)
{
    auto* netlist = dynamic_cast<XDSPDormekNetlist*>(arguments[0].getObject());
    auto* schematic = dynamic_cast<XDSPDormekSchematic*>(arguments[1].getObject());
    auto* preset = dynamic_cast<XDSPDormekPreset*>(arguments[2].getObject());
    auto* config = dynamic_cast<XDSPDormek3rdPartyControlConfig*>(arguments[3].getObject());
    // The touch-panel configuration travels in the command: the bytes the push took when it queued
    // it, so that a push waiting for the one before it sends its own file, whatever was compiled
    // meanwhile. A plain true names a design with a configuration but brings none to send.
    const juce::MemoryBlock noPanelBytes;
    const juce::MemoryBlock* panelConfig = nullptr;
    if (const auto* bytes = arguments[4].getBinaryData())
        panelConfig = bytes;
    else if ((bool) arguments[4])
        panelConfig = &noPanelBytes;
    if (netlist == nullptr || schematic == nullptr || preset == nullptr || config == nullptr)
        return false;

    // The upload is one unit of the device: another design upload or firmware load of it (from
    // this proxy or another one) waits until this one has run, and those queued run in the order
    // queued (the queued command holds the unit already; this takes it again). It is taken before
    // the gate, so that an upload waiting for its device holds no slot another device could use,
    // and it covers the upload-failed flag, so that the flag left is that of the upload run last.
    // Nothing the read-back's online action runs waits for it.
    const XDeviceUploadUnit designing(XgetDeviceKey());
    for (bool admitted = false; !admitted;)
    {
        {
            const juce::ScopedLock sl(C_deviceLoadingLock);
            if (C_concurrentProcessing < C_maxConcurrentUploads)
            {
                ++C_concurrentProcessing;
                admitted = true;
            }
        }
        juce::Thread::sleep(uploadSlotPauseMilliseconds);
    }
    const bool loaded = xloadDeviceNetlistPresetSchematic(netlist, preset, schematic, config, panelConfig,
                                                          arguments[5].toString(), arguments[6].toString(), force);
    {
        const juce::ScopedLock sl(C_deviceLoadingLock);
        if (C_concurrentProcessing > 0)
            --C_concurrentProcessing;
    }
    xsetLocalBit(C_uploadFailedFlag, !loaded);
    XsendAction(C_actionLocalStatus);
    // The device may hold part of the design: whatever a read that ended meanwhile set, it is
    // not shown ready.
    if (!loaded)
        XsetDeviceDataStatus(2);
    return loaded;
}

// ------------------------------------------------------------------------------------- network tick

void XKaltorDSPDeviceProxy::XtimerCallback()
{
    XBrivantaDeviceProxy::XtimerCallback();

    const int period = XSystemSetting::C_Singleton.dspPeriodicRead;
    const int countdown = XgetOfflineCountdown();
    if (period <= 0)
    {
        if (syncPhase.load() > 0)
            syncPhase = xdrawPhase(60);
        return;
    }
    if (countdown > 0)
    {
        const int remembered = syncPhase.fetch_add(1);
        if (remembered > period)
        {
            syncPhase = 0;
            if (!XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_READ_ALL_VALUES))
                XLogger::Xlog(XLOG_ERROR, "XKaltorDSPDeviceProxy::timerCallback: Error trying to sync DSP data!");
        }
    }
    else if (syncPhase.load() > 0)
        syncPhase = xdrawPhase(period);
}

// ------------------------------------------------------------------------------------- status flags

bool XKaltorDSPDeviceProxy::XsetDeviceIDStatusFlag(unsigned int flags)
{
    const unsigned int previous = XgetStatusFlags();
    if (!XKaltorDeviceProxy::XsetDeviceIDStatusFlag(flags))
        return false;
    if ((flags & C_mainBoardOlderFlag) == 0 && (previous & C_mainBoardOlderFlag) != 0)
    {
        // Heartbeats arrive on service threads: the reads of this reaction go to a pooled worker.
        if (!XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_MAIN_BOARD_READY))
            XLogger::Xlog(XLOG_ERROR, "XKaltorDSPDeviceProxy::XsetDeviceIDStatusFlag: Error queuing the value read");
    }
    if ((flags & C_customDesignFlag) == 0 && (previous & C_customDesignFlag) != 0)
    {
        auto address = xaddressCopy();
        XKaltorService::XdisconnectRemoteDevice(address.get(), true, false);
    }
    return true;
}

void XKaltorDSPDeviceProxy::xmainBoardReady()
{
    auto address = xaddressCopy();
    XKaltorService::XdisconnectRemoteDevice(address.get(), false, false);
    bool changed = false;
    xcheckDSPDeviceConfigFileStatus(changed);
    XKaltorService::XreconnectRemoteDeviceUpdateConnection(address.get());
    if (changed)
        XsendAction(C_actionDesign);
    XupdateAllDSPValueFromNetwork();
}

void XKaltorDSPDeviceProxy::XupdateDeviceFirmwareStatus()
{
    XBrivantaDeviceProxy::XupdateDeviceFirmwareStatus();
    auto* definition = definitionCache.load();
    if (definition == nullptr)
        return;
    juce::String deviceMainBoard;
    {
        const juce::ScopedLock sl(identityLock);
        auto* kaltor = xkaltorIdentity();
        if (kaltor == nullptr)
            return;
        deviceMainBoard = kaltor->XextractMainBoardVersionFromVersionString();
    }
    const juce::String required = definition->deviceModelDefinition != nullptr
                                      ? definition->deviceModelDefinition->analogFirmware
                                      : juce::String();
    xsetLocalBit(C_mainBoardOlderFlag, !XUtility::XcheckDeviceVersion(required, deviceMainBoard));
    XsendAction(C_actionLocalStatus);
}

// ------------------------------------------------------------------------------- definition and caches

void XKaltorDSPDeviceProxy::XsetDeviceDefinitionCache(XKaltorDeviceDefinition* definition)
{
    definitionCache = definition;
    XupdateDeviceFirmwareStatus();
    XreconstructCachedIOPoints();

    juce::uint64 deviceID = 0;
    juce::String name, netlistHash, schematicHash;
    unsigned int schematicSize = 0;
    {
        const juce::ScopedLock sl(identityLock);
        auto* kaltor = xkaltorIdentity();
        if (kaltor == nullptr)
            return;
        deviceID = kaltor->deviceID;
        name = kaltor->name;
        netlistHash = kaltor->netlistHash;
        schematicHash = kaltor->schematicHash;
        schematicSize = kaltor->schematicSize;
    }

    const int cores = definition != nullptr && definition->processorDefinition != nullptr
                          ? definition->processorDefinition->dspCores
                          : 1;
    netlistImage->XinitializeNetlistHeader(deviceID, (unsigned int) juce::jmax(1, cores));
    if (!netlistImage->XloadFromCacheFile() || netlistImage->XgenerateHash() != netlistHash)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorDSPDeviceProxy::XsetDeviceDefinitionCache: netlist local cache and hash mismatch. Device : " + name);
        XLogger::Xlog(XLOG_ERROR, "XKaltorDSPDeviceProxy::XsetDeviceDefinitionCache: clearing device ID netlist hash value");
        xchangeKaltorRecord([](XKaltorDeviceID& record) {
            record.netlistHash.clear();
            return true;
        });
    }

    schematicImage->XsetDeviceID(deviceID, {}, XDSPDormekSchematic::C_defaultProjectPermID);
    if (!schematicImage->XloadFromCacheFile() || schematicImage->XgenerateHash() != schematicHash
        || schematicImage->XgetBufferSize() != schematicSize)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorDSPDeviceProxy::XsetDeviceDefinitionCache: schematic local cache and hash mismatch. Device : " + name);
        XLogger::Xlog(XLOG_ERROR, "XKaltorDSPDeviceProxy::XsetDeviceDefinitionCache: clearing device ID schematic hash value");
        xchangeKaltorRecord([](XKaltorDeviceID& record) {
            record.schematicHash.clear();
            return true;
        });
    }

    presetImage->deviceID = deviceID;
    if (!presetImage->XloadFromCacheFile())
        XLogger::Xlog(XLOG_ERROR, "XKaltorDSPDeviceProxy::XsetDeviceDefinitionCache: Error loading preset local cache");
    for (unsigned short slot = 0; slot < XDSPDormekPreset::C_maxSlot; ++slot)
        presetImage->XgenerateHash(slot);

    thirdPartyImage->deviceID = deviceID;
}

bool XKaltorDSPDeviceProxy::xperformClearAllUserData()
{
    auto address = xdeviceAddress();
    const bool cleared = address != nullptr
                         && XKaltorService::XsendTCPStringCommand(address.get(), DORMEK_KALTOR_CMD_RUN,
                                                                  "/Dev/ClearData", "1");
    XsetDeviceDataStatus(3);
    if (cleared)
        for (unsigned short slot = 0; slot < XDSPDormekPreset::C_maxSlot; ++slot)
            presetImage->XclearPreset(slot);
    return cleared;
}
