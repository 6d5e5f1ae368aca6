/*
 * Keeps local copies of a DSP device's netlist, schematic and presets in step with the device, and
 * passes the device's current values to the value proxies. XsetDeviceDefinitionCache fills the
 * copies from cache files and clears the recorded hashes that do not fit them. The online read
 * then compares the device's hashes with the recorded ones and fetches what differs, and a value
 * read finds its parameters through the netlist or the existing proxies. The timer repeats the
 * value read while the device is online. imageLock guards the copies, identityLock the device's
 * record and proxyListLock the held value proxies; network reads run outside imageLock.
 */
#include "proxy/XBrivantaDSPDeviceProxy.h"

#include <cstring>

#include "net/XBrivantaCPUDataLoadMessage.h"
#include "ids/XBrivantaDeviceID.h"
#include "net/XBrivantaService.h"
#include "ids/XDSPDormekParameterID.h"
#include "proxy/XDSPProxy.h"
#include "proxy/XDSPProxyManager.h"
#include "object/XDeviceModelDefinition.h"
#include "object/XKaltorDeviceDefinition.h"
#include "core/XLogger.h"
#include "proxy/XOnlineActionGuard.h"
#include "core/XSystemSetting.h"

// Shared by all proxies of this class: 0 selects full reads of design and values, 1 reads only the
// values of parameters that already have a proxy. The online and renewal commands refuse other
// numbers.
int XBrivantaDSPDeviceProxy::C_proxyBehaviour = 0;

namespace
{
void logError(const juce::String& text)
{
    XLogger::Xlog(XLOG_ERROR, text);
}

const juce::String C_onlinePrefix = "XBrivantaDSPDeviceProxy->xcheckDSPDeviceOnlineAction: ";
const juce::String C_applyPrefix = "XBrivantaDSPDeviceProxy->xapplyDeviceCurrentValueToDSPProxy: ";
const juce::String C_commandPrefix = "XBrivantaDSPDeviceProxy->XperformRemoteCommand: ";
const juce::String C_cachePrefix = "XBrivantaDSPDeviceProxy::XsetDeviceDefinitionCache: ";

int periodicReadTicks()
{
    // The settings are loaded on first use, so a proxy built before anything else has asked for
    // them still gets the configured period.
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    return XSystemSetting::C_Singleton.dspPeriodicRead;
}

int readInt32(const unsigned char* p)
{
    // Most significant byte first: 00 00 01 02 gives 258 and FF FF FF FE gives -2. The bytes are
    // widened to unsigned before the shift, because shifting a first byte of 80 or more as an int
    // would run into the sign bit.
    return (int) (((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3]);
}
} // namespace

XBrivantaDSPDeviceProxy::XBrivantaDSPDeviceProxy(XDeviceID* id)
    : XBrivantaDeviceProxy(id),
      netlistImage(new XDSPBrivantaNetlist()),
      schematicImage(new XDSPDormekSchematic()),
      thirdPartyImage(new XDSPBrivanta3rdPartyControlConfig()),
      presetImage(new XDSPBrivantaPreset())
{
    // The other three images are prepared in XsetDeviceDefinitionCache, once the device's ID is
    // known.
    thirdPartyImage->XinitializeBuffer();
    const int period = periodicReadTicks();
    // A phase of zero or below is a random delay before the first periodic read: a period of 60
    // gives -59 to 0. The test also keeps a period of 0 out of the modulo.
    syncPhase = period > 0 ? (int) -(xrandom() % period) : 0;
}

XBrivantaDSPDeviceProxy::~XBrivantaDSPDeviceProxy()
{
    const juce::ScopedLock sl(proxyListLock);
    // The held pointers are followed only while the manager they came from is still the current
    // one; after a replacement they may point to deleted proxies.
    if (heldManager != nullptr && XDSPProxyManager::C_Singleton.load() == heldManager)
        for (auto* proxy : heldValueProxies)
            proxy->XdecreaseUseCount(); // at 0 the manager's next cleanup pass deletes it
    heldValueProxies.clear();
}

juce::int64 XBrivantaDSPDeviceProxy::xrandom()
{
    juce::Random random(juce::Time::currentTimeMillis());
    // Widened before abs: the lowest int, -2147483648, has no positive int counterpart but becomes
    // 2147483648 here. Callers rely on a result that is never negative.
    return std::abs((juce::int64) random.nextInt());
}

// Sleeps in slices so that a thread asked to stop does not sit out the whole pause. False means it
// was asked to stop; a pause of zero or less returns true at once.
bool XBrivantaDSPDeviceProxy::xpause(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax(0, milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
    {
        if (juce::Thread::currentThreadShouldExit())
            return false;
        // At most 20 ms a slice, else the rest plus one: a pause of 50 ms sleeps about 20, 20 and
        // 11. The extra millisecond keeps the last slice from being a sleep of 0.
        juce::Thread::sleep(juce::jmin(20, (int) (end - juce::Time::getMillisecondCounter()) + 1));
    }
    return true;
}

// ------------------------------------------------------------------------------------------------ copies

juce::String XBrivantaDSPDeviceProxy::XgetNetlistHash() const
{
    const juce::ScopedLock sl(imageLock);
    return netlistImage->XgetHash();
}

// Lets a caller see all three images in one consistent state. The callback runs under imageLock,
// so it should be short and must not keep the references: once it returns, another thread may
// overwrite the images.
void XBrivantaDSPDeviceProxy::XreadImages(
    const std::function<void(XDSPBrivantaNetlist&, XDSPBrivantaPreset&, XDSPDormekSchematic&)>& read)
{
    const juce::ScopedLock sl(imageLock);
    read(*netlistImage, *presetImage, *schematicImage);
}

juce::String XBrivantaDSPDeviceProxy::XgetSchematicHash() const
{
    const juce::ScopedLock sl(imageLock);
    return schematicImage->XgetHash();
}

juce::String XBrivantaDSPDeviceProxy::XgetPresetHash(unsigned short slot) const
{
    const juce::ScopedLock sl(imageLock);
    return presetImage->XgetHash(slot);
}

bool XBrivantaDSPDeviceProxy::XhasPreset(unsigned short slot) const
{
    const juce::ScopedLock sl(imageLock);
    return presetImage->XhasPreset(slot);
}

int XBrivantaDSPDeviceProxy::XgetHeldValueProxyCount() const
{
    // The list has its own lock, so counting does not wait for work on the images.
    const juce::ScopedLock sl(proxyListLock);
    return heldValueProxies.size();
}

// ------------------------------------------------------------------------------------------------ commands

bool XBrivantaDSPDeviceProxy::XperformRemoteCommand(XProxyCommandType command)
{
    switch (command)
    {
        case PROXY_CMD_DEVICE_ONLINE:
        {
            // The value proxies are set online before any read, and they stay so when all the
            // tries below fail.
            XDSPProxyManager::XgetInstance()->XupdateDSPProxyOnlineStatus((long long) XgetDeviceKey(), true);
            // Copied once, so that every try and the final message follow the same behaviour even
            // if the shared setting changes meanwhile.
            const int behaviour = C_proxyBehaviour;
            if (behaviour != 0 && behaviour != 1)
            {
                logError(C_commandPrefix + "Unknown proxy behaviour");
                return false;
            }
            // The pause follows each failed try, the last one included. A stop request during it
            // ends the loop early, with the same log entry and false as when the tries run out.
            for (int attempt = 1; attempt <= C_onlineTries; ++attempt)
            {
                const bool done = behaviour == 0 ? xcheckDSPDeviceOnlineAction(false, true, true)
                                                 : xcheckDSPDeviceOnlineParticalReadAction();
                if (done)
                {
                    XsetDeviceDataStatus(1);
                    return true;
                }
                if (!xpause(onlineRetryPauseMilliseconds.load()))
                    break;
            }
            logError(C_commandPrefix
                     + (behaviour == 0 ? "Online Full Read action failed after all retry."
                                       : "Online Partial Read action failed after all retry."));
            return false;
        }
        case PROXY_CMD_DEVICE_OFFLINE:
            XDSPProxyManager::XgetInstance()->XupdateDSPProxyOnlineStatus((long long) XgetDeviceKey(), false);
            return true;
        case PROXY_CMD_NETLIST_RENEWED:
        {
            bool done;
            // Unlike going online this is a single try. Behaviour 0 compares the whole design
            // again; behaviour 1 leaves the images alone and reads only values.
            if (C_proxyBehaviour == 0)
                done = xcheckDSPDeviceOnlineAction(false, true, true);
            else if (C_proxyBehaviour == 1)
                done = XupdateAllDSPValueFromNetwork();
            else
            {
                logError(C_commandPrefix + "Unknown proxy behaviour");
                return false;
            }
            if (done)
                XsetDeviceDataStatus(1);
            return done;
        }
        case PROXY_CMD_READ_ALL_VALUES: return XupdateAllDSPValueFromNetwork();
        default: return XBrivantaDeviceProxy::XperformRemoteCommand(command);
    }
}

bool XBrivantaDSPDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2)
{
    if (command != PROXY_CMD_RECALL_PRESET)
        return XBrivantaDeviceProxy::XperformRemoteCommand(command, a1, a2);
    // The request works on a copy of the address, so no lock is held here while the device
    // answers. The second argument is not used.
    auto device = xaddressCopy();
    // The service logs a refused or unanswered recall; the values follow the device's own report.
    return XBrivantaService::XsendDevicePresetRecallRequest(device.get(), (unsigned short) (int) a1);
}

bool XBrivantaDSPDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1,
                                                    const juce::var& a2, const juce::var& a3, const juce::var& a4,
                                                    const juce::var& a5)
{
    if (command != PROXY_CMD_SEND_DESIGN && command != PROXY_CMD_SEND_DESIGN_FULL)
        return XBrivantaDeviceProxy::XperformRemoteCommand(command, a1, a2, a3, a4, a5);
    // getObject gives a pointer without ownership; the arguments keep the objects alive during the
    // call. An empty argument or one of another type gives null, and the command is refused before
    // it waits for its turn at the device.
    auto* netlist = dynamic_cast<XDSPDormekNetlist*>(a1.getObject());
    auto* schematic = dynamic_cast<XDSPDormekSchematic*>(a2.getObject());
    auto* preset = dynamic_cast<XDSPDormekPreset*>(a3.getObject());
    auto* config = dynamic_cast<XDSPDormek3rdPartyControlConfig*>(a4.getObject());
    if (netlist == nullptr || schematic == nullptr || preset == nullptr || config == nullptr)
        return false;
    // One unit of the device (see XDeviceUploadUnit): another design upload of it waits, so that
    // what it holds and the caches written are one design's.
    const XDeviceUploadUnit designing(XgetDeviceKey());
    // The handler takes the preset before the schematic, while the command carries the schematic
    // second and the preset third. The last argument is true only for the full variant.
    return xloadDeviceNetlistPresetSchematic(netlist, preset, schematic, config, a5.toString(),
                                             command == PROXY_CMD_SEND_DESIGN_FULL);
}

// ------------------------------------------------------------------------------------------------ tick

void XBrivantaDSPDeviceProxy::XtimerCallback()
{
    XBrivantaDeviceProxy::XtimerCallback();
    const int period = periodicReadTicks();
    if (period <= 0)
    {
        // With periodic reading off, a phase that had begun to count goes back to between -59 and
        // 0, so switching it on again starts with a fresh delay. The fixed 60 stands in for the
        // period, which cannot be a divisor here.
        if (syncPhase.load() > 0)
            syncPhase = (int) -(xrandom() % 60);
        return;
    }
    if (XgetOfflineCountdown() > 0)
    {
        // Online ticks count the phase up. With a period of 60 and a phase of -20, 81 ticks bring
        // it to 61 and the next one starts a read; from 0, a read then starts every 62 ticks.
        if (syncPhase.load() > period)
        {
            // Reset before queuing, so a command that could not be queued is tried again a whole
            // period later and not on the next tick. The read is queued so that the timer does not
            // wait for the network.
            syncPhase = 0;
            if (!XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_READ_ALL_VALUES))
                logError("XBrivantaDSPDeviceProxy::timerCallback: Error trying to sync DSP data!");
        }
        else
            ++syncPhase;
    }
    else if (syncPhase.load() > 0)
        syncPhase = (int) -(xrandom() % period);
}

// ------------------------------------------------------------------------------------------------ definition cache

void XBrivantaDSPDeviceProxy::XsetDeviceDefinitionCache(XKaltorDeviceDefinition* definition)
{
    XBrivantaDeviceProxy::XsetDeviceDefinitionCache(definition);
    uint64_t deviceID = 0;
    juce::String netlistHash, schematicHash;
    int schematicSize = 0;
    {
        // The record's fields are copied and the lock is let go before imageLock is taken. The two
        // are not nested here, so no order between them has to be kept.
        const juce::ScopedLock sl(identityLock);
        auto* record = xbrivantaIdentity();
        if (record == nullptr)
            return;
        deviceID = record->deviceID;
        netlistHash = record->netlistHash;
        schematicHash = record->schematicHash;
        schematicSize = record->schematicSize;
    }
    // One core is assumed when the definition or its processor part is missing.
    const unsigned int cores = definition != nullptr && definition->processorDefinition != nullptr
                                   ? (unsigned int) definition->processorDefinition->dspCores
                                   : 1u;
    bool clearNetlistHash, clearSchematicHash;
    {
        const juce::ScopedLock sl(imageLock);
        // Another core count is refused (logged) by the image and leaves its header as it was.
        netlistImage->XinitializeNetlistHeader(deviceID, cores);
        const bool netlistLoaded = netlistImage->XloadFromCacheFile();
        // A cache file counts only when it loads and its freshly generated hash equals the
        // recorded one. After a failed load the hash is not generated at all.
        clearNetlistHash = !netlistLoaded || netlistImage->XgenerateHash() != netlistHash;

        schematicImage->XsetDeviceID(deviceID, {}, XDSPDormekSchematic::C_defaultProjectPermID);
        const bool schematicLoaded = schematicImage->XloadFromCacheFile();
        // The schematic must also have the recorded size, so a matching hash alone does not save
        // it.
        clearSchematicHash = !schematicLoaded || schematicImage->XgenerateHash() != schematicHash
                             || (int) schematicImage->XgetBufferSize() != schematicSize;

        // The device's 70 slots, so that the cache holds the records the device has.
        presetImage->XinitializePresetHeader(deviceID);
        // A missing preset cache is only logged. There is no recorded hash to clear for it,
        // because the online read compares each slot with the image itself.
        if (!presetImage->XloadFromCacheFile())
            logError(C_cachePrefix + "Error loading preset local cache");
        presetImage->XgenerateAllHash();
        thirdPartyImage->deviceID = deviceID;
    }
    if (clearNetlistHash)
    {
        logError(C_cachePrefix + "netlist local cache and hash mismatch");
        logError(C_cachePrefix + "clearing device ID hash value");
    }
    if (clearSchematicHash)
    {
        logError(C_cachePrefix + "schematic local cache and hash mismatch");
        logError(C_cachePrefix + "clearing device ID schematic hash value");
    }
    // Called after imageLock is released. An emptied hash differs from any non-empty hash the
    // device reports, so the next online read fetches that part whole instead of relying on the
    // cache.
    XchangeDeviceID([&](XDeviceID& record) {
        if (auto* brivanta = dynamic_cast<XBrivantaDeviceID*>(&record))
        {
            if (clearNetlistHash)
                brivanta->netlistHash.clear();
            if (clearSchematicHash)
                brivanta->schematicHash.clear();
        }
        return true;
    });
}

// ------------------------------------------------------------------------------------------------ online read

bool XBrivantaDSPDeviceProxy::xcheckDSPDeviceOnlineAction(bool forceRead, bool readValues, bool updateCache)
{
    return xonlineAction(forceRead, readValues, updateCache, false);
}

bool XBrivantaDSPDeviceProxy::xcheckDSPDeviceOnlineParticalReadAction()
{
    // Takes the same guard as the full action, so the two do not overlap on this proxy. When it is
    // already taken, the call counts as done.
    XOnlineActionGuard guard(*this, false);
    if (!guard.XisTaken())
        return true;
    return XupdateAllDSPValueFromNetwork();
}

// Brings the copies up to date in a fixed order: netlist, schematic, presets, then values, which
// are located through the netlist just taken over. A part is fetched when it differs from what is
// recorded, or when a read is forced. A failure ends the action, and parts already taken over
// stay.
bool XBrivantaDSPDeviceProxy::xonlineAction(bool forceRead, bool readValues, bool updateCache, bool waitWhenBusy)
{
    XOnlineActionGuard guard(*this, waitWhenBusy);
    if (!guard.XisTaken())
        return !waitWhenBusy; // busy: done at once; a verification asked to stop while waiting: not done
    auto device = xaddressCopy();
    juce::String idNetlistHash, idSchematicHash;
    juce::int64 idSchematicSize = 0;
    {
        const juce::ScopedLock sl(identityLock);
        auto* record = xbrivantaIdentity();
        if (record == nullptr)
        {
            logError(C_onlinePrefix + "Invalid Device ID object");
            return false;
        }
        // Copied together under the lock, so the comparisons below use one state of the record
        // while network requests run without it.
        idNetlistHash = record->netlistHash;
        idSchematicHash = record->schematicHash;
        idSchematicSize = record->schematicSize;
    }
    const uint64_t deviceID = device->deviceID;

    juce::uint32 netlistNumber = 0, schematicNumber = 0;
    juce::String netlistText, schematicText;
    if (!XBrivantaService::XsendNetlistInfoRequest(device.get(), netlistNumber, netlistText)
        || !XBrivantaService::XsendSchematicInfoRequest(device.get(), schematicNumber, schematicText))
    {
        logError(C_onlinePrefix + "error reading Netlist or Schematic info!");
        XsetDeviceDataStatus(2);
        return false;
    }
    // This number from either request ends the action before anything is fetched or compared, with
    // a data status of its own.
    if (netlistNumber == 0xFFFFFFFFu || schematicNumber == 0xFFFFFFFFu)
    {
        XsetDeviceDataStatus(3);
        return false;
    }
    // Both flags feed the one notification at the end. designReplaced is set only when the cache
    // is updated too; a read without updateCache changes the image in memory but not the record.
    bool designReplaced = false, presetsChanged = false;

    // Netlist: read whole into a local block, then taken over under the image lock.
    if (forceRead || netlistText != idNetlistHash)
    {
        constexpr juce::uint32 size = XDSPBrivantaNetlist::C_coreAreaSize + XDSPBrivantaNetlist::C_sectionsCapacity;
        juce::HeapBlock<unsigned char> block(size);
        // Read without imageLock, so users of the images do not wait for the network, and a
        // transfer that breaks off leaves the old netlist whole.
        if (!XBrivantaService::XreadNetlistFromDevice(device.get(), block.get(), size))
        {
            logError(C_onlinePrefix + "error reading Netlist Data from Device!");
            XsetDeviceDataStatus(2);
            return false;
        }
        juce::String hash;
        bool written = true;
        {
            const juce::ScopedLock sl(imageLock);
            // The copy below writes size bytes, so the image must own a buffer of just that
            // capacity; one that is missing or of another size is set up anew for one core.
            if (netlistImage->XgetBuffer() == nullptr || netlistImage->XgetCapacity() != size)
                netlistImage->XinitializeNetlistHeader(deviceID, 1);
            std::memcpy(netlistImage->XgetBuffer(), block.get(), size);
            netlistImage->XUpdateCacheFromBuffer(size);
            hash = netlistImage->XgenerateHash();
            if (updateCache)
                written = netlistImage->XwriteToCacheFile();
        }
        if (updateCache)
        {
            XchangeDeviceID([&](XDeviceID& record) {
                if (auto* brivanta = dynamic_cast<XBrivantaDeviceID*>(&record))
                {
                    // The recorded hash is the one generated from the bytes received, the same
                    // kind that XsetDeviceDefinitionCache later compares with the cache file.
                    brivanta->netlistHash = hash;
                    brivanta->netlistSize = C_netlistSize;
                }
                return true;
            });
            // Logged but not fatal, as the image in memory is complete. The stale file no longer
            // fits the new hash, so the next load of the cache finds the mismatch and clears the
            // hash.
            if (!written)
                logError(C_onlinePrefix + "error writing Netlist to cache file!");
            designReplaced = true;
        }
    }

    // Schematic: its size comes from the device and is checked before anything is allocated.
    if (forceRead || (juce::int64) schematicNumber != idSchematicSize || schematicText != idSchematicHash)
    {
        const juce::String readError = C_onlinePrefix + "error reading Schematic Data from Device!";
        // The size is a number sent by the device; the limit keeps a wrong one from asking for a
        // huge block.
        if (schematicNumber > C_maxSchematicSize)
        {
            logError(readError + " Size:" + juce::String(schematicNumber));
            XsetDeviceDataStatus(2);
            return false;
        }
        // At least one byte, so that a schematic of size 0 still has a block to pass on.
        juce::HeapBlock<unsigned char> block(juce::jmax(1u, schematicNumber));
        if (!XBrivantaService::XreadSchematicFromDevice(device.get(), block.get(), schematicNumber))
        {
            logError(readError);
            XsetDeviceDataStatus(2);
            return false;
        }
        juce::String hash;
        bool firstWrite = true, secondWrite = true;
        {
            const juce::ScopedLock sl(imageLock);
            schematicImage->XloadFromMemoryBuffer(block.get(), schematicNumber);
            // The file is written before the hash is generated and again afterwards. The second
            // write is skipped when the first failed, and without updateCache neither takes place.
            if (updateCache)
                firstWrite = schematicImage->XwriteToCacheFile();
            hash = schematicImage->XgenerateHash();
            if (updateCache && firstWrite)
                secondWrite = schematicImage->XwriteToCacheFile();
        }
        // Returns before the record is changed. Its old hash and size stay, so a difference seen
        // now is seen again at the next online action.
        if (!firstWrite)
        {
            logError(readError);
            XsetDeviceDataStatus(2);
            return false;
        }
        if (updateCache)
        {
            XchangeDeviceID([&](XDeviceID& record) {
                if (auto* brivanta = dynamic_cast<XBrivantaDeviceID*>(&record))
                {
                    brivanta->schematicHash = hash;
                    brivanta->schematicSize = (int32_t) schematicNumber;
                }
                return true;
            });
            // At this point the record already carries the new hash and size; only the file is
            // behind, and the action ends as failed without reading presets or values.
            if (!secondWrite)
            {
                logError(C_onlinePrefix + "error writing Schematic to cache file!");
                return false;
            }
            designReplaced = true;
        }
    }

    // Presets.
    unsigned char status[C_presetCount];
    juce::String names[C_presetCount], hashes[C_presetCount];
    if (!XBrivantaService::XsendPresetInfoRequest(device.get(), status, names, hashes))
    {
        logError(C_onlinePrefix + "error reading preset info!");
        return false;
    }
    // The lock is taken slot by slot and not around the loop, since a slot may need a network read
    // in the middle.
    for (unsigned short n = 0; n < C_presetCount; ++n)
    {
        bool held;
        juce::String slotHash;
        {
            const juce::ScopedLock sl(imageLock);
            held = presetImage->XhasPreset(n);
            slotHash = presetImage->XgetHash(n);
        }
        // FF marks a slot the device does not have, so a held copy is cleared. Otherwise the
        // hashes decide: device "" against "ab" clears the slot, "cd" against "ab" reads it again,
        // and equal hashes leave it alone.
        const bool clear = (status[n] == 0xFF && held) || (status[n] != 0xFF && hashes[n] != slotHash
                                                           && hashes[n].isEmpty() && slotHash.isNotEmpty());
        if (clear)
        {
            const juce::ScopedLock sl(imageLock);
            presetImage->XclearPreset(n);
            presetsChanged = true;
        }
        else if (status[n] != 0xFF && hashes[n] != slotHash && hashes[n].isNotEmpty())
        {
            // The record arrives in its own block first; a failed read returns with this slot's
            // old content untouched.
            juce::HeapBlock<unsigned char> record(XDSPBrivantaPreset::C_slotLength);
            if (!XBrivantaService::XreadPresetDataFromDevice(device.get(), n, record.get(),
                                                             XDSPBrivantaPreset::C_slotLength))
            {
                logError(C_onlinePrefix + "error reading preset data!");
                return false;
            }
            const juce::ScopedLock sl(imageLock);
            unsigned int length = 0;
            // Copies no more than both the slot and the record hold. A null slot is skipped.
            if (unsigned char* slot = presetImage->XgetEntirePresetBuffer(n, &length))
                std::memcpy(slot, record.get(), juce::jmin(length, XDSPBrivantaPreset::C_slotLength));
            // Generated from the bytes just copied, so the next pass compares the device's hash
            // with what is really held.
            presetImage->XgenerateHash(n);
            presetsChanged = true;
        }
    }
    // Gathered under imageLock and handed over after its release, so the lock is not held while
    // the record is changed. The texts kept are the device's own hashes, not the generated ones.
    std::vector<std::pair<unsigned short, juce::String>> identityHashes;
    {
        const juce::ScopedLock sl(imageLock);
        if (presetsChanged && updateCache)
            presetImage->XwriteToCacheFile(); // its result is not used
        for (unsigned short n = 0; n < C_presetCount; ++n)
            if (presetImage->XhasPreset(n) && hashes[n].isNotEmpty())
                identityHashes.emplace_back(n, hashes[n]);
    }
    XchangeDeviceID([&](XDeviceID& record) {
        // The list is rebuilt from nothing, so slots the device has dropped vanish from the record
        // as well.
        record.presetHashes.clear();
        for (auto& [n, hash] : identityHashes)
            record.XsetDevicePresetHash(n, hash);
        return true;
    });

    // Comes last because the full read finds each value's parameter through the netlist image,
    // which must match the device by now.
    if (readValues && !XupdateAllDSPValueFromNetwork())
    {
        logError(C_onlinePrefix + "error reading or applying Current Value from Device!");
        return false;
    }
    // Listeners hear of a change only when something was replaced or cleared; a run that finds
    // everything equal stays silent.
    if (designReplaced || presetsChanged)
        XsendAction(C_actionDesign);
    return true;
}

// ------------------------------------------------------------------------------------------------ value read

bool XBrivantaDSPDeviceProxy::XupdateAllDSPValueFromNetwork()
{
    // One value read at a time: the exchange lets a single thread in, and a second caller gets
    // true at once, without waiting for the read that is running.
    if (valueReadBusy.exchange(true))
        return true;
    // Clears the flag on every way out, an exception included; left set, it would turn all later
    // reads into empty successes.
    struct Release
    {
        std::atomic<bool>& flag;
        ~Release() { flag = false; }
    } release { valueReadBusy };
    auto device = xaddressCopy();
    return C_proxyBehaviour == 1 ? xreadAllValuesPartial(device.get()) : xreadAllValuesFull(device.get());
}

bool XBrivantaDSPDeviceProxy::xreadAllValuesPartial(XDeviceID* device)
{
    const auto key = (long long) device->deviceID;
    juce::Array<XDSPParameterID*, juce::DummyCriticalSection, 0> listed;
    XDSPProxyManager::XgetInstance()->XgetAllDSPProxyParametersForDevice(key, listed);
    // No proxies means nothing to refresh, which counts as success.
    if (listed.isEmpty())
        return true;
    // Copies at once: the identities belong to their proxies.
    std::vector<std::unique_ptr<XDSPDormekParameterID>> parameters;
    parameters.reserve((size_t) listed.size());
    // Identities of another kind are passed over, so the copies may be fewer than the list.
    for (auto* id : listed)
        if (auto* dormek = dynamic_cast<XDSPDormekParameterID*>(id))
        {
            auto copy = std::make_unique<XDSPDormekParameterID>();
            copy->XcopyFromIDObject(dormek);
            parameters.push_back(std::move(copy));
        }
    std::vector<XDSPDormekParameterID*> batch;
    // The inner loop moves next on, so 25 parameters with a batch limit of 10 go out as 10, 10 and
    // 5. The limit must be above 0, or next would never advance. The first refused batch ends the
    // read; earlier ones are not undone.
    for (size_t next = 0; next < parameters.size();)
    {
        batch.clear();
        for (; next < parameters.size() && (int) batch.size() < C_partialReadBatch; ++next)
            batch.push_back(parameters[next].get());
        if (!XBrivantaService::XsendDSPReadCommand(device, batch.data(), (int) batch.size()))
            return false;
    }
    return true;
}

bool XBrivantaDSPDeviceProxy::xreadAllValuesFull(XDeviceID* device)
{
    // A progress display that is already running keeps its total; otherwise this read opens one
    // with a total of 1.
    if (!progressActive.load())
        XsetProgressTotal(1);
    juce::HeapBlock<unsigned char> block(C_valueBlockSize);
    XBrivantaCPUPresetLoadMessage segment;
    segment.XinitializeMessage(nullptr, nullptr, 0);
    segment.XloadCommand(BRIVANTA_CPU_CMD_PRESET_READ_DATA, C_currentValuePreset, 0);
    const bool read = XBrivantaService::xtcpSendCommandSequenceAndGetReply(
        device, BRIVANTA_SEQUENCE_READ, BRIVANTA_CPU_CMD_PRESET_READ_BEGIN, BRIVANTA_CPU_CMD_PRESET_READ_END,
        BRIVANTA_DATA_LOAD_DEFAULT, XBrivantaCPUPresetLoadPayload::C_segmentSize, &segment, block.get(),
        C_valueBlockSize, false, XLABEL_256_READING_CURRENT_VALUE);
    // The block is looked at only after the whole transfer succeeded. The progress is closed below
    // in either case.
    const bool applied = read && xapplyDeviceCurrentValueToDSPProxy(block.get(), C_valueBlockSize);
    progressActive = false;
    XsetProgressTotal(0);
    return applied;
}

// Pairs each parameter of the netlist with its number in the block, without touching any proxy. On
// false the list is empty, so a caller never sees part of the values.
bool XBrivantaDSPDeviceProxy::XreadCurrentValueBlock(XDSPBrivantaNetlist& netlist, const unsigned char* block,
                                                     size_t length,
                                                     std::vector<std::pair<XDSPDormekParameterID, int>>& values)
{
    values.clear();
    unsigned int modules = 0;
    for (unsigned int c = 0; c < netlist.XgetNumOfCore() && c < XDSPDormekNetlist::C_maxCore; ++c)
        modules += netlist.XgetNumOfModule(c);
    // Both counts are tested in 16 bits. No core gives 0, and so do 128 cores, as 128 * 512 is
    // 65536; one core gives 512 and passes.
    if ((unsigned short) (netlist.XgetNumOfCore() * 512u) == 0 || (unsigned short) modules == 0)
    {
        logError(C_applyPrefix + "Invalid Netlist Data");
        return false;
    }
    if (block == nullptr || length == 0 || block[0] != 0x00)
    {
        logError(C_applyPrefix + "Current Preset Value not enabled");
        return false;
    }
    values.reserve(C_maxValues);
    for (unsigned int i = 0; i < C_maxValues; ++i)
    {
        XDSPDormekParameterID parameter;
        // The netlist sets the number of values: the first index it does not know ends the list
        // normally, and C_maxValues is the upper bound.
        if (!netlist.XobtainParamIDFromIndex(i, parameter))
            break;
        const size_t at = (size_t) C_valueOffset + 4 * (size_t) i;
        // The first test must come first: the sizes are unsigned, so length - at would wrap to a
        // huge number once at is past the end. With 102 bytes and at 100, 2 are left and the block
        // is refused.
        if (at > length || length - at < 4)
        {
            logError(C_applyPrefix + "Current value block of " + juce::String((juce::int64) length)
                     + " bytes ends before value " + juce::String(i));
            values.clear();
            return false;
        }
        values.emplace_back(std::move(parameter), readInt32(block + at));
    }
    return true;
}

bool XBrivantaDSPDeviceProxy::xapplyDeviceCurrentValueToDSPProxy(const unsigned char* block, size_t length)
{
    std::vector<std::pair<XDSPDormekParameterID, int>> values;
    long long key = 0;
    {
        // Only the decoding needs the image. The lock is gone before the values are applied, so it
        // is not held during calls into the manager and the value proxies.
        const juce::ScopedLock sl(imageLock);
        if (!XreadCurrentValueBlock(*netlistImage, block, length, values))
            return false;
        key = (long long) netlistImage->XgetDeviceID();
    }
    // A netlist that carries no device ID falls back on this proxy's own key.
    if (key == 0)
        key = (long long) XgetDeviceKey();
    for (auto& [parameter, value] : values)
        xapplyValue(key, parameter, value);
    return true;
}

void XBrivantaDSPDeviceProxy::xapplyValue(long long deviceKey, XDSPDormekParameterID& parameter, int value)
{
    auto* manager = XDSPProxyManager::XgetInstance();
    // Only a proxy missing so far is held for good by this device proxy; those that exist already
    // are merely updated below.
    if (!manager->XhasDSPProxy(deviceKey, &parameter))
    {
        // Created here: this proxy holds one use of it from now on (held under the manager's lock).
        if (auto* created = manager->XholdDSPProxyObject(deviceKey, &parameter))
        {
            const juce::ScopedLock sl(proxyListLock);
            if (heldManager != manager)
            {
                // Proxies of a manager that was replaced went with it.
                heldValueProxies.clear();
                heldManager = manager;
            }
            // The hold just taken is one too many when the proxy is already listed, so it is given
            // back: each listed proxy stands for one use, which the destructor returns once.
            if (heldValueProxies.contains(created))
                created->XdecreaseUseCount();
            else
                heldValueProxies.add(created);
        }
    }
    // Held for the update, so that no cleanup pass can take it meanwhile.
    auto* proxy = manager->XholdDSPProxyObject((long long) parameter.XgetDevicePhysicalID(), &parameter);
    // Without a proxy the value is dropped quietly and the remaining values still go on.
    if (proxy == nullptr)
        return;
    juce::var held(value);
    proxy->XupdateUIObject(held);
    proxy->XsetProxyOnlineStatus(true);
    proxy->XmarkHasValue();
    // Gives back only the hold taken for this update. A proxy created above keeps its other one,
    // so it stays in use between reads.
    proxy->XdecreaseUseCount();
}
