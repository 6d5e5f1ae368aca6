// The design upload of the Brivanta DSP device proxy (commands 13 and 14): what the device does
// not hold already is sent, read back and compared, stored in the proxy's images and caches, and
// followed by the preset enable mask, the name, the initialisation, the run request and a value
// read. Runs on a pooled proxy thread.
#include "proxy/XBrivantaDSPDeviceProxy.h"

#include <cstring>

#include "net/XBrivantaCPUDataLoadMessage.h"
#include "ids/XBrivantaDeviceID.h"
#include "net/XBrivantaService.h"
#include "ids/XDeviceImageCache.h"
#include "core/XLogger.h"

namespace
{
const juce::String C_prefix = "XBrivantaDSPDeviceProxy->xloadDeviceNetlistPresetSchematic: ";

void logError(const juce::String& text)
{
    XLogger::Xlog(XLOG_ERROR, text);
}
} // namespace

bool XBrivantaDSPDeviceProxy::xloadDeviceNetlistPresetSchematic(XDSPDormekNetlist* netlist, XDSPDormekPreset* preset,
                                                                XDSPDormekSchematic* schematic,
                                                                XDSPDormek3rdPartyControlConfig* config,
                                                                const juce::String& deviceName, bool force)
{
    if (netlist == nullptr || preset == nullptr || schematic == nullptr || config == nullptr)
    {
        logError(C_prefix + "Null netlist, preset, schematic or config passed in!");
        return false;
    }
    auto device = xaddressCopy();
    if (dynamic_cast<XBrivantaDeviceID*>(device.get()) == nullptr)
    {
        logError(C_prefix + "Invalid Device ID object");
        return false;
    }
    auto fail = [this](const juce::String& line) {
        logError(line);
        progressActive = false;
        return false;
    };

    bool designNeeded = true;
    if (!force)
    {
        juce::uint32 netlistNumber = 0, schematicNumber = 0;
        juce::String netlistText, schematicText;
        if (!XBrivantaService::XsendNetlistInfoRequest(device.get(), netlistNumber, netlistText)
            || !XBrivantaService::XsendSchematicInfoRequest(device.get(), schematicNumber, schematicText))
        {
            logError(C_prefix + "error reading Netlist or Schematic info!");
            return false;
        }
        designNeeded = !(netlistText == netlist->XgetHash() && schematicNumber == schematic->XgetBufferSize()
                         && schematicText == schematic->XgetHash());
    }

    preset->XgenerateAllHash();
    unsigned char mask[C_presetCount];
    bool changed[C_presetCount] = {};
    int changedCount = 0;
    for (unsigned short n = 0; n < C_presetCount; ++n)
    {
        if (!preset->XhasPreset(n))
        {
            mask[n] = 0xFF;
            continue;
        }
        mask[n] = 0x00;
        changed[n] = preset->XgetHash(n) != XgetPresetHash(n);
        changedCount += changed[n] ? 1 : 0;
    }
    const unsigned short configEntries = config->XgetNumOfConfig();
    const bool withConfig = configEntries != 0 && config->XgetBuffer() != nullptr && config->XgetBufferLength() > 0;

    if (designNeeded || changedCount > 0 || configEntries != 0)
    {
        XsetProgressTotal((designNeeded ? 5 : 1) + (configEntries != 0 ? 2 : 0) + 2 * changedCount);
        progressActive = true;

        if (designNeeded)
        {
            const bool sent =
                XBrivantaService::XloadNetlistInfoToDevice(device.get(), 0, {})
                && XBrivantaService::XloadSchematicInfoToDevice(device.get(), 0, {})
                && XBrivantaService::XloadNetlistToDevice(device.get(), netlist->XgetBuffer(), netlist->XgetUsedLength())
                && XBrivantaService::XloadSchematicToDevice(device.get(), schematic->XgetBuffer(),
                                                            schematic->XgetBufferSize())
                && XBrivantaService::XloadNetlistInfoToDevice(device.get(), C_netlistSize, netlist->XgetHash())
                && XBrivantaService::XloadSchematicInfoToDevice(device.get(), schematic->XgetBufferSize(),
                                                                schematic->XgetHash());
            if (!sent)
                return fail(C_prefix + "error updating device Netlist/Schematic!");
        }

        for (unsigned short n = 0; n < C_presetCount; ++n)
        {
            if (!changed[n])
                continue;
            unsigned int length = 0;
            unsigned char* record = preset->XgetFilledPresetBuffer(n, &length);
            bool sent = false;
            if (record != nullptr && length > 0)
            {
                XBrivantaCPUPresetLoadMessage segment;
                segment.XinitializeMessage(nullptr, nullptr, 0);
                segment.XloadCommand(BRIVANTA_CPU_CMD_PRESET_LOAD_DATA, n, 0);
                sent = XBrivantaService::xtcpSendCommandSequenceAndGetReply(
                    device.get(), BRIVANTA_SEQUENCE_LOAD, BRIVANTA_CPU_CMD_PRESET_LOAD_BEGIN,
                    BRIVANTA_CPU_CMD_PRESET_LOAD_END, BRIVANTA_DATA_LOAD_DEFAULT,
                    XBrivantaCPUPresetLoadPayload::C_segmentSize, &segment, record, length, false,
                    XLABEL_261_LOADING_PRESET);
            }
            if (!sent)
                return fail(C_prefix + "error loading preset data for Preset ID:" + juce::String(n));
        }

        if (withConfig
            && !XBrivantaService::Xload3rdPartyConfigToDevice(device.get(), config->XgetBuffer(),
                                                              config->XgetBufferLength()))
            return fail(C_prefix + "error updating device 3rd Party Config!");

        if (!xverifyUpload(designNeeded, netlist, preset, schematic, config, configEntries != 0))
        {
            progressActive = false;
            return false;
        }
    }

    if (!XBrivantaService::XloadPresetMaskToDevice(device.get(), mask))
        return fail(C_prefix + "error loading preset mask");
    if (!XBrivantaService::XsendDeviceNameChangeRequest(device.get(), deviceName))
        return fail(C_prefix + "error setting device name!");
    if (!XBrivantaService::xtcpSendSimpleCPUActionCommandMessage(device.get(), BRIVANTA_CPU_CMD_INITIALISE_DEVICE, 1))
        return fail(C_prefix + "error initializing device!");
    if (designNeeded && !XBrivantaService::XsendDeviceNetlistRunRequest(device.get()))
        return fail(C_prefix + "error issuing netlist run command to device!");
    if (!XupdateAllDSPValueFromNetwork())
        return fail(C_prefix + "error reading back current value from device!");
    XsetDeviceDataStatus(1);
    return true;
}

bool XBrivantaDSPDeviceProxy::xverifyUpload(bool designNeeded, XDSPDormekNetlist* netlist, XDSPDormekPreset* preset,
                                            XDSPDormekSchematic* schematic, XDSPDormek3rdPartyControlConfig* config,
                                            bool withConfig)
{
    const juce::String netlistError = C_prefix + "Netlist verification error";
    // A running online read is waited for, then the design is read back: never passed unread.
    if (!xonlineAction(designNeeded, false, false, true))
    {
        logError(netlistError);
        return false;
    }
    juce::String netlistHash, schematicHash;
    juce::uint32 schematicSize = 0;
    {
        const juce::ScopedLock sl(imageLock);
        netlistHash = netlistImage->XgetHash();
        schematicHash = schematicImage->XgetHash();
        schematicSize = schematicImage->XgetBufferSize();
        presetImage->XgenerateAllHash();
    }
    if (netlistHash != netlist->XgetHash() || schematicHash != schematic->XgetHash())
    {
        logError(netlistError);
        return false;
    }
    for (unsigned short n = 0; n < C_presetCount; ++n)
        if (preset->XhasPreset(n) && XgetPresetHash(n) != preset->XgetHash(n))
        {
            logError(C_prefix + "Preset:" + juce::String(n) + " verification error!");
            return false;
        }

    auto device = xaddressCopy();
    if (withConfig)
    {
        const juce::uint32 length = XDSPBrivanta3rdPartyControlConfig::C_bufferLength;
        juce::HeapBlock<unsigned char> block(length);
        const bool read = XBrivantaService::Xread3rdPartyConfigFromDevice(device.get(), block.get(), length);
        juce::String deviceHash;
        if (read)
        {
            const juce::ScopedLock sl(imageLock);
            std::memcpy(thirdPartyImage->XgetBuffer(), block.get(),
                        juce::jmin(length, thirdPartyImage->XgetBufferLength()));
            deviceHash = XDeviceImageCache::XgenerateMD5Text(thirdPartyImage->XgetBuffer(),
                                                              thirdPartyImage->XgetBufferLength());
        }
        if (!read
            || deviceHash != XDeviceImageCache::XgenerateMD5Text(config->XgetBuffer(), config->XgetBufferLength()))
        {
            logError(C_prefix + "3rd party config verification error!");
            return false;
        }
    }

    bool cached;
    {
        const juce::ScopedLock sl(imageLock);
        cached = netlistImage->XwriteToCacheFile() && schematicImage->XwriteToCacheFile()
                 && presetImage->XwriteToCacheFile() && thirdPartyImage->XwriteToCacheFile();
    }
    if (!cached)
    {
        logError(C_prefix + "error saving netlist, schematic, preset or 3rd party config to cache file!");
        return false;
    }
    XchangeDeviceID([&](XDeviceID& record) {
        if (auto* brivanta = dynamic_cast<XBrivantaDeviceID*>(&record))
        {
            brivanta->netlistHash = netlistHash;
            brivanta->netlistSize = C_netlistSize;
            brivanta->schematicHash = schematicHash;
            brivanta->schematicSize = (int32_t) schematicSize;
        }
        return true;
    });
    XsendAction(C_actionDesign);
    return true;
}
