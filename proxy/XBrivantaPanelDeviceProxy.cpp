#include "proxy/XBrivantaPanelDeviceProxy.h"

#include "net/XBrivantaCPUDataLoadMessage.h"
#include "ids/XBrivantaDeviceID.h"
#include "net/XBrivantaService.h"
#include "core/XLogger.h"
#include "proxy/XOnlineActionGuard.h"

#include <memory>

namespace
{
void logError(const juce::String& text)
{
    XLogger::Xlog(XLOG_ERROR, text);
}

/** The record to talk to the device with, when the proxy holds a Brivanta record; else null. */
std::unique_ptr<XDeviceID> brivantaAddress(const XDeviceProxy& proxy)
{
    auto copy = proxy.XcopyDeviceID();
    if (dynamic_cast<XBrivantaDeviceID*>(copy.get()) == nullptr)
        return nullptr;
    return copy;
}
} // namespace

const XPanelUploadTexts XBrivantaPCDeviceProxy::C_uploadTexts {
    "XBrivantaPCDeviceProxy", "PCPanel.xml",
    "XBrivantaPCDeviceProxy->xloadDevicePanelConfig: error writing Schematic to cache file!"
};
const XPanelUploadTexts XBrivantaDadazDeviceProxy::C_uploadTexts {
    "XBrivantaDadazDeviceProxy", "DadazPanel.xml",
    "XBrivantaDadazDeviceProxy->xloadDevicePanelConfig: error writing Panel Schematic to cache file!"
};

// ------------------------------------------------------------------------------------------------ shared

bool XperformPanelOnlineCommand(XDeviceProxy& proxy, XProxyCommandType command, bool& result)
{
    if (command == PROXY_CMD_DEVICE_ONLINE)
        proxy.XsetDeviceDataStatus(1);
    else if (command != PROXY_CMD_DEVICE_OFFLINE)
        return false;
    result = true;
    return true;
}

bool XloadBrivantaPanelDesign(XBrivantaDeviceProxy& proxy, const XPanelUploadTexts& texts, XBrivantaPanelConfig* panel,
                              XBrivantaPanelImageConfig* images, const juce::String& deviceName)
{
    const juce::String prefix = juce::String(texts.className) + "::xloadDevicePanelConfig: ";
    const juce::String arrowPrefix = juce::String(texts.className) + "->xloadDevicePanelConfig: ";
    auto finish = [&proxy](bool result) {
        proxy.XsetDeviceDataStatus(result ? 1 : 2);
        return result;
    };
    auto device = brivantaAddress(proxy);
    if (device == nullptr)
    {
        logError(prefix + "Invalid Device ID object");
        return finish(false);
    }

    // The list is copied once: the design side may change its set while the transfer runs.
    juce::Array<juce::MemoryBlock*> imageList;
    if (images != nullptr)
    {
        imageList.addArray(images->images.begin(), images->images.size());
        proxy.XsetProgressTotal(imageList.size() + 1);
        proxy.progressActive = true;
    }
    auto failTransfer = [&](const juce::String& line) {
        logError(line);
        proxy.progressActive = false;
        return finish(false);
    };

    if (!XBrivantaService::XloadPCPanelConfigToDevice(device.get(), texts.deviceFile, panel->panelBuffer.get(),
                                                      panel->panelSize))
        return failTransfer(prefix + "error updating device Panel Config!");
    if (!panel->XwriteToCacheFile())
        return failTransfer(texts.cacheFailure);
    for (int i = 0; i < imageList.size(); ++i)
    {
        auto* image = imageList.getUnchecked(i);
        if (image == nullptr || image->getSize() == 0)
            continue;
        if (!XBrivantaService::XloadPCImageFileToDevice(device.get(), "PanelImage_" + juce::String(i + 1),
                                                        image->getData(), (juce::uint32) image->getSize()))
            return failTransfer(arrowPrefix + "error loading image to device!");
    }
    proxy.progressActive = false;

    if (!XBrivantaService::XsendDeviceNameChangeRequest(device.get(), deviceName))
    {
        logError(prefix + "error setting device name!");
        return finish(false);
    }
    if (!XBrivantaService::XsendRemoteResetRequest(device.get(), false, false))
    {
        logError(prefix + "error remote reset device!");
        return finish(false);
    }
    return finish(true);
}

// ------------------------------------------------------------------------------------------------ PC and touch

bool XBrivantaPanelFileDeviceProxy::XperformRemoteCommand(XProxyCommandType command)
{
    bool result = false;
    return XperformPanelOnlineCommand(*this, command, result) ? result : XBrivantaDeviceProxy::XperformRemoteCommand(command);
}

bool XBrivantaPanelFileDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1,
                                                          const juce::var& a2, const juce::var& a3)
{
    if (command != PROXY_CMD_UPLOAD_PANEL_CONFIG)
        return XBrivantaDeviceProxy::XperformRemoteCommand(command, a1, a2, a3);
    auto* panel = dynamic_cast<XBrivantaPanelConfig*>(a1.getObject());
    auto* images = dynamic_cast<XBrivantaPanelImageConfig*>(a2.getObject());
    if (panel == nullptr || images == nullptr)
        return false;
    return XloadBrivantaPanelDesign(*this, uploadTexts, panel, images, a3.toString());
}

// ------------------------------------------------------------------------------------------------ mini panel

XBrivantaMiniDeviceProxy::XBrivantaMiniDeviceProxy(XDeviceID* id)
    : XBrivantaDeviceProxy(id), miniPanel(new XBrivantaMiniPanelConfig()), schematic(new XDSPDormekSchematic())
{
    uint64_t deviceID = 0;
    juce::String recordHash;
    bool brivanta = false;
    {
        const juce::ScopedLock sl(identityLock);
        if (auto* record = xbrivantaIdentity())
        {
            brivanta = true;
            deviceID = record->deviceID;
            recordHash = record->netlistHash;
        }
        else
            deviceID = identity->deviceID;
    }
    bool loaded = false;
    if (brivanta)
    {
        miniPanel->deviceID = deviceID;
        // A file longer than the table is refused before anything is copied (size 0, not loaded).
        loaded = miniPanel->XloadFromCacheFile();
    }
    const juce::String cacheHash = loaded ? miniPanel->XgenerateHash() : juce::String();
    if (!loaded || cacheHash != recordHash)
    {
        logError("XBrivantaMiniDeviceProxy::XBrivantaMiniDeviceProxy: panel mini local cache and hash mismatch");
        logError("Cache File Hash:" + cacheHash);
        logError("DeviceID Hash:" + recordHash);
    }
    schematic->XsetDeviceID(deviceID, {}, XDSPDormekSchematic::C_defaultProjectPermID);
}

XBrivantaMiniDeviceProxy::~XBrivantaMiniDeviceProxy() = default;

juce::String XBrivantaMiniDeviceProxy::XgetMiniPanelHash() const
{
    const juce::ScopedLock sl(imageLock);
    return miniPanel->hash;
}

unsigned int XBrivantaMiniDeviceProxy::XgetMiniPanelSize() const
{
    const juce::ScopedLock sl(imageLock);
    return miniPanel->dataSize;
}

juce::String XBrivantaMiniDeviceProxy::XgetSchematicHash() const
{
    const juce::ScopedLock sl(imageLock);
    return schematic->XgetHash();
}

bool XBrivantaMiniDeviceProxy::XperformRemoteCommand(XProxyCommandType command)
{
    bool result = false;
    return XperformPanelOnlineCommand(*this, command, result) ? result : XBrivantaDeviceProxy::XperformRemoteCommand(command);
}

bool XBrivantaMiniDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1,
                                                     const juce::var& a2, const juce::var& a3, const juce::var& a4)
{
    if (command != PROXY_CMD_UPLOAD_MINI_PANEL_CONFIG)
        return XBrivantaDeviceProxy::XperformRemoteCommand(command, a1, a2, a3, a4);
    auto* config = dynamic_cast<XBrivantaMiniPanelConfig*>(a1.getObject());
    auto* design = dynamic_cast<XDSPDormekSchematic*>(a2.getObject());
    if (config == nullptr || design == nullptr)
        return false;
    return xloadDeviceMiniPanelConfig(config, design, a3.toString(), (bool) a4);
}

bool XBrivantaMiniDeviceProxy::xcheckMiniDeviceOnlineAction(bool, bool)
{
    const juce::String prefix = "XBrivantaMiniDeviceProxy::xcheckMiniDeviceOnlineAction: ";
    XOnlineActionGuard guard(*this, true);
    if (!guard.XisTaken())
        return false;
    auto device = brivantaAddress(*this);
    if (device == nullptr)
    {
        logError(prefix + "Invalid Device ID object");
        return false;
    }
    juce::uint32 configSize = 0, schematicSize = 0;
    juce::String configText, schematicText;
    if (!XBrivantaService::XsendNetlistInfoRequest(device.get(), configSize, configText)
        || !XBrivantaService::XsendSchematicInfoRequest(device.get(), schematicSize, schematicText))
    {
        logError(prefix + "error reading Config or Schematic info!");
        return false;
    }
    if (configSize == 0xFFFFFFFFu || schematicSize == 0xFFFFFFFFu)
    {
        XsetDeviceDataStatus(3);
        return false;
    }
    // Sizes come from the device: checked against the table and the schematic limit before any copy.
    if (configSize > XBrivantaMiniPanelConfig::C_dataAreaSize)
    {
        logError(prefix + "error reading Config Data from Device! Size:" + juce::String(configSize));
        return false;
    }
    if (schematicSize > C_maxSchematicSize)
    {
        logError(prefix + "error reading Schematic Data from Device! Size:" + juce::String(schematicSize));
        return false;
    }
    // Read into local blocks, then taken over under the image lock.
    juce::HeapBlock<unsigned char> table(XBrivantaMiniPanelConfig::C_dataAreaSize);
    std::memset(table.get(), 0xFF, XBrivantaMiniPanelConfig::C_dataAreaSize);
    if (!XBrivantaService::XreadMiniPanelConfigFromDevice(device.get(), table.get(), configSize))
    {
        logError(prefix + "error reading Config Data from Device!");
        return false;
    }
    juce::HeapBlock<unsigned char> design(juce::jmax(1u, schematicSize));
    if (!XBrivantaService::XreadSchematicFromDevice(device.get(), design.get(), schematicSize))
    {
        logError(prefix + "error reading Schematic Data from Device!");
        return false;
    }
    const juce::ScopedLock sl(imageLock);
    std::memcpy(miniPanel->dataArea, table.get(), XBrivantaMiniPanelConfig::C_dataAreaSize);
    miniPanel->XsetDataSize(configSize);
    miniPanel->XgenerateHash();
    schematic->XloadFromMemoryBuffer(design.get(), schematicSize);
    schematic->XgenerateHash();
    return true;
}

bool XBrivantaMiniDeviceProxy::xloadDeviceMiniPanelConfig(XBrivantaMiniPanelConfig* config,
                                                          XDSPDormekSchematic* design, const juce::String& deviceName,
                                                          bool force)
{
    const juce::String prefix = "XBrivantaMiniDeviceProxy::xloadDeviceMiniPanelConfig: ";
    auto device = brivantaAddress(*this);
    if (device == nullptr)
    {
        logError("XBrivantaMiniDeviceProxy::xloadDevicePanelConfig: Invalid Device ID object");
        return false;
    }
    // The table's size field is the design's: never more than the table holds.
    if (config->dataSize > XBrivantaMiniPanelConfig::C_dataAreaSize)
    {
        logError(prefix + "configuration size too large:" + juce::String(config->dataSize));
        return false;
    }
    const juce::uint32 size = config->XgetRoundedSize();
    const juce::String configHash = config->XgenerateHash();
    const juce::uint32 schematicSize = design->XgetBufferSize();
    const juce::String schematicHash = design->XgenerateHash();

    if (!force)
    {
        juce::uint32 deviceSize = 0, deviceSchematicSize = 0;
        juce::String deviceHash, deviceSchematicHash;
        if (!XBrivantaService::XsendNetlistInfoRequest(device.get(), deviceSize, deviceHash)
            || !XBrivantaService::XsendSchematicInfoRequest(device.get(), deviceSchematicSize, deviceSchematicHash))
        {
            logError(prefix + "error reading Config or Schematic info!");
            return false;
        }
        if (deviceSize == size && deviceHash == configHash && deviceSchematicSize == schematicSize
            && deviceSchematicHash == schematicHash)
            return true;
    }

    XsetProgressTotal(4);
    progressActive = true;
    auto fail = [this](const juce::String& line) {
        logError(line);
        progressActive = false;
        return false;
    };

    XBrivantaCPUPanelMiniLoadMessage segment;
    segment.XinitializeMessage(nullptr, nullptr, 0);
    segment.XloadCommand(BRIVANTA_CPU_CMD_PANEL_MINI_LOAD_DATA, 0, 0);
    const bool sent =
        XBrivantaService::XloadNetlistInfoToDevice(device.get(), 0, {})
        && XBrivantaService::XloadSchematicInfoToDevice(device.get(), 0, {})
        && XBrivantaService::xtcpSendCommandSequenceAndGetReply(
            device.get(), BRIVANTA_SEQUENCE_LOAD, BRIVANTA_CPU_CMD_PANEL_MINI_LOAD_BEGIN,
            BRIVANTA_CPU_CMD_PANEL_MINI_LOAD_END, BRIVANTA_DATA_LOAD_DEFAULT,
            XBrivantaCPUPanelMiniLoadPayload::C_segmentSize, &segment, config->dataArea, size, false,
            XLABEL_279_LOAD_MINI_PANEL)
        && XBrivantaService::XloadSchematicToDevice(device.get(), design->XgetBuffer(), schematicSize)
        && XBrivantaService::XloadNetlistInfoToDevice(device.get(), size, configHash)
        && XBrivantaService::XloadSchematicInfoToDevice(device.get(), schematicSize, schematicHash);
    if (!sent)
        return fail(prefix + "error updating device Panel Config!");

    if (!xcheckMiniDeviceOnlineAction(false, false) || XgetMiniPanelHash() != configHash
        || XgetSchematicHash() != schematicHash)
        return fail(prefix + "error reading device Panel Config!");
    progressActive = false;

    bool cached;
    juce::uint32 readSchematicSize;
    juce::String readSchematicHash;
    {
        const juce::ScopedLock sl(imageLock);
        cached = miniPanel->XwriteToCacheFile() && schematic->XwriteToCacheFile();
        readSchematicSize = schematic->XgetBufferSize();
        readSchematicHash = schematic->XgetHash();
    }
    if (!cached)
    {
        logError("XBrivantaMiniDeviceProxy->xloadDeviceMiniPanelConfig: error saving config to cache file!");
        return false;
    }
    XchangeDeviceID([&](XDeviceID& record) {
        if (auto* brivanta = dynamic_cast<XBrivantaDeviceID*>(&record))
        {
            brivanta->netlistHash = configHash;
            brivanta->netlistSize = (int32_t) size;
            brivanta->schematicHash = readSchematicHash;
            brivanta->schematicSize = (int32_t) readSchematicSize;
        }
        return true;
    });
    XsendAction(C_actionDesign);

    if (!XBrivantaService::XsendDeviceNameChangeRequest(device.get(), deviceName))
    {
        logError(prefix + "error setting device name!");
        return false;
    }
    if (!XBrivantaService::XsendRemoteResetRequest(device.get(), false, false))
    {
        logError(prefix + "error remote reset device!");
        return false;
    }
    return true;
}
