// The QVL I/O device proxy: the model's default design, the online action with the default-design
// reload, the netlist-only design upload, the value read, the Bluetooth, USB and amplifier state,
// and the unit's firmware steps. Runs on pooled proxy threads; XsetDeviceDefinitionCache on the
// device-proxy manager's thread.
#include "proxy/XKaltorQVLIODeviceProxy.h"

#include "object/XDeviceModelDefinition.h"
#include "object/XKaltorDeviceDefinition.h"
#include "ids/XKaltorDeviceID.h"
#include "ids/XKaltorFirmware.h"
#include "proxy/XKaltorFirmwareStaging.h"
#include "net/XKaltorService.h"
#include "net/XKaltorServiceSegments.h"
#include "core/XLogger.h"
#include "object/XObjectDefinitionLibrary.h"

namespace
{
const juce::String C_blankHash = juce::String::repeatedString(" ", 32);
constexpr unsigned int C_sizeNotReported = 0xFFFFFFFFu;
} // namespace

std::function<const char*(const char*, int&)> XKaltorQVLIODeviceProxy::C_resourceLookup =
    [](const char* name, int& size) { return XObjectDefinitionLibrary::XgetEmbeddedResource(name, size); };

XKaltorQVLIODeviceProxy::XKaltorQVLIODeviceProxy(XDeviceID* id)
    : XKaltorDSPDeviceProxy(id), defaultNetlist(new XDSPKaltorNetlist()), defaultSchematic(new XDSPDormekSchematic())
{
}

XKaltorQVLIODeviceProxy::~XKaltorQVLIODeviceProxy() = default;

bool XKaltorQVLIODeviceProxy::XperformRemoteCommand(XProxyCommandType command)
{
    switch (command)
    {
        case PROXY_CMD_READ_BLUETOOTH_INFO:
            if (xreadDeviceBluetoothInfo())
                return true;
            XLogger::Xlog(XLOG_ERROR, "XKaltorQVLIODeviceProxy->XperformRemoteCommand: Error reading device bluetooth info");
            return false;
        case PROXY_CMD_READ_USB_INFO:
            if (xreadDeviceUSBInfo())
                return true;
            XLogger::Xlog(XLOG_ERROR, "XKaltorQVLIODeviceProxy->XperformRemoteCommand: Error reading device usb info");
            return false;
        case PROXY_CMD_READ_AMPLIFIER_INFO:
            if (xreadDeviceAmpInfo())
                return true;
            XLogger::Xlog(XLOG_ERROR, "XKaltorQVLIODeviceProxy->XperformRemoteCommand: Error reading device Amp info");
            return false;
        default:
            return XKaltorDSPDeviceProxy::XperformRemoteCommand(command);
    }
}

// ------------------------------------------------------------------------------------ default design

void XKaltorQVLIODeviceProxy::XsetDeviceDefinitionCache(XKaltorDeviceDefinition* definition)
{
    XKaltorDSPDeviceProxy::XsetDeviceDefinitionCache(definition);
    juce::String model;
    juce::uint64 deviceID = 0;
    {
        const juce::ScopedLock sl(identityLock);
        auto* kaltor = xkaltorIdentity();
        if (kaltor == nullptr)
            return;
        model = kaltor->modelName;
        deviceID = kaltor->deviceID;
    }
    bluetoothFeature = usbFeature = amplifierFeature = false;
    const XModelRow* row = nullptr;
    for (int i = 0; i < C_modelTableSize && row == nullptr; ++i)
        if (model == C_modelTable[i].modelName)
            row = &C_modelTable[i];
    if (row == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorQVLIODeviceProxy->XKaltorQVLIODeviceProxy: Unexpected model name : " + model);
        return;
    }
    defaultDesign = row->defaultDesign;
    bluetoothFeature = row->feature == C_featureBluetooth;
    usbFeature = row->feature == C_featureUSB;
    amplifierFeature = row->feature == C_featureAmplifier;
    if (definition == nullptr)
        return;

    const int cores = definition->processorDefinition != nullptr ? definition->processorDefinition->dspCores : 1;
    defaultNetlist->XinitializeNetlistHeader(deviceID, (unsigned int) juce::jmax(1, cores));
    int size = 0;
    const char* bytes = C_resourceLookup(row->netlistResource, size);
    defaultNetlist->XloadFromMemoryBuffer(bytes, bytes != nullptr && size > 0 ? (size_t) size : 0);
    defaultNetlistHash = defaultNetlist->XgenerateHash();

    size = 0;
    bytes = C_resourceLookup(row->schematicResource, size);
    const unsigned int schematicSize = bytes != nullptr && size > 0 ? (unsigned int) size : 0;
    std::memcpy(defaultSchematic->XcreateSchematicBuffer(schematicSize), bytes != nullptr ? bytes : "", schematicSize);
    defaultSchematicHash = defaultSchematic->XgenerateHash();
    defaultNetlistSize = defaultNetlist->XgetUsedLength();
    defaultSchematicSize = schematicSize;
}

bool XKaltorQVLIODeviceProxy::xreloadDefaultNetlistSchematic()
{
    const char* const prefix = "XKaltorQVLIODeviceProxy->xreloadDefaultNetlistSchematic: ";
    auto address = xdeviceAddress();
    if (address == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String(prefix) + "Invalid Device ID object");
        return false;
    }
    XDeviceID* device = address.get();
    XsetProgressTotal(XgetProgressTotal());
    progressActive = true;
    if (!XKaltorService::XsendTCPStringCommand(device, DORMEK_KALTOR_CMD_RUN, "/Dev/NetlistInit", "1")
        || !XKaltorService::XsetDeviceConfigInfo(device, {}, C_blankHash, 0, C_blankHash, 0)
        || !XKaltorService::XloadDeviceNetlist(device, defaultNetlist->XgetBuffer(), defaultNetlistSize)
        || !XKaltorService::XsetDeviceConfigInfo(device, {}, defaultNetlistHash, defaultNetlistSize,
                                                 defaultSchematicHash, defaultSchematicSize))
    {
        XLogger::Xlog(XLOG_ERROR, juce::String(prefix) + "error updating device Netlist!");
        progressActive = false;
        return false;
    }
    xchangeKaltorRecord([this](XKaltorDeviceID& record) {
        record.netlistHash = defaultNetlistHash;
        record.netlistSize = defaultNetlistSize;
        return true;
    });
    XsendAction(C_actionDesign);
    const bool run = XKaltorService::XsendTCPStringCommand(device, DORMEK_KALTOR_CMD_RUN, "/Dev/NetlistRun", "1");
    if (!run)
        XLogger::Xlog(XLOG_ERROR, juce::String(prefix) + "error issuing netlist run command to device!");
    progressActive = false;
    return run;
}

// ------------------------------------------------------------------------------------- online action

bool XKaltorQVLIODeviceProxy::xcheckDSPDeviceOnlineAction(bool force, bool readValues, bool updateCache)
{
    const XOnlineActionScope onlineAction(*this);
    if (!onlineAction.XisHeld())
        return true;

    const juce::String prefix = "XKaltorQVLIODeviceProxy->xcheckDSPDeviceOnlineAction: ";
    auto address = xdeviceAddress();
    if (address == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, prefix + "Invalid Device ID object");
        return false;
    }
    XDeviceID* device = address.get();
    bool changed = false;
    auto finish = [&](bool result) {
        if (changed)
            XsendAction(C_actionDesign);
        return result;
    };

    juce::String projectID, netlistHash, schematicHash;
    unsigned int netlistSize = 0, schematicSize = 0;
    auto readConfiguration = [&] {
        if (XKaltorService::XreadDeviceConfigInfo(device, projectID, netlistHash, netlistSize, schematicHash,
                                                  schematicSize)
            && netlistSize != C_sizeNotReported)
            return true;
        XLogger::Xlog(XLOG_ERROR, prefix + "error reading device config!");
        XsetDeviceDataStatus(2);
        XsendAction(C_actionDesign);
        return false;
    };
    if (!readConfiguration())
        return false;

    xcheckDSPDeviceConfigFileStatus(changed);
    if (bluetoothFeature.load())
        xreadDeviceBluetoothInfo();
    if (usbFeature.load())
        xreadDeviceUSBInfo();
    if (amplifierFeature.load())
        xreadDeviceAmpInfo();

    juce::String recordHash;
    xchangeKaltorRecord([&](XKaltorDeviceID& record) {
        recordHash = record.netlistHash;
        return false;
    });
    const auto hasNetlist = [&] { return netlistSize != 0 && netlistHash.isNotEmpty(); };
    if (hasNetlist() && (force || netlistHash != recordHash))
    {
        if (!xreadNetlistImage(device, netlistSize))
        {
            XLogger::Xlog(XLOG_ERROR, prefix + "error reading Netlist Data from Device!");
            XsendAction(C_actionDesign);
            return false;
        }
        const juce::String hash = netlistImage->XgenerateHash();
        if (updateCache)
        {
            xchangeKaltorRecord([&](XKaltorDeviceID& record) {
                record.XsetDeviceNetlistHash(hash);
                record.netlistSize = netlistSize;
                return true;
            });
            changed = true;
            if (!netlistImage->XwriteToCacheFile())
                XLogger::Xlog(XLOG_ERROR, prefix + "error writing Netlist to cache file!");
        }
    }
    xchangeKaltorRecord([&](XKaltorDeviceID& record) {
        record.XsetDeviceNetlistHash(netlistHash);
        return true;
    });

    // The default design: a unit without a netlist gets it loaded, then is read again.
    if (!defaultDesign.load())
    {
        xsetLocalBit(C_customDesignFlag, false);
        XsendAction(C_actionLocalStatus);
    }
    else if (hasNetlist())
    {
        xsetLocalBit(C_customDesignFlag, netlistHash != defaultNetlistHash);
        XsendAction(C_actionLocalStatus);
    }
    else
    {
        if (xreloadDefaultNetlistSchematic())
        {
            xsetLocalBit(C_customDesignFlag, false);
            XsendAction(C_actionLocalStatus);
        }
        if (!readConfiguration())
            return false;
    }

    if (defaultDesign.load() && !hasNetlist())
    {
        presetImage->XclearAllPreset();
        if (updateCache)
            presetImage->XwriteToCacheFile();
        XsetDeviceDataStatus(3);
        return finish(false);
    }
    xchangeKaltorRecord([](XKaltorDeviceID& record) {
        record.presetHashes.clear();
        return true;
    });
    if (readValues && !XupdateAllDSPValueFromNetwork())
    {
        XLogger::Xlog(XLOG_ERROR, prefix + "error reading or applying Current Value from Device!");
        return finish(false);
    }
    return finish(true);
}

// -------------------------------------------------------------------------------------- design upload

bool XKaltorQVLIODeviceProxy::xloadDeviceNetlistPresetSchematic(XDSPDormekNetlist* netlist, XDSPDormekPreset* preset,
                                                                XDSPDormekSchematic* schematic,
                                                                XDSPDormek3rdPartyControlConfig* config,
                                                                const juce::MemoryBlock*,
                                                                const juce::String& deviceName, const juce::String&,
                                                                bool force)
{
    const juce::String prefix = "XKaltorQVLIODeviceProxy->xloadDeviceNetlistPresetSchematic: ";
    auto log = [&](const juce::String& text) { XLogger::Xlog(XLOG_ERROR, prefix + text); };
    auto address = xuploadAddress(netlist, preset, schematic, config, prefix);
    if (address == nullptr)
        return false;
    XDeviceID* device = address.get();
    XUploadFigures figures;
    if (!xcompareWithDevice(device, netlist, schematic, force, prefix, figures))
        return false;
    const bool netlistChanged = !figures.sameNetlist;
    const juce::String& netlistHash = figures.netlistHash;
    const unsigned int netlistSize = figures.netlistSize;

    unsigned char emptyTable[2];
    unsigned char* tableData = nullptr;
    unsigned int tableLength = 0;
    xthirdPartyPayload(config, emptyTable, tableData, tableLength);

    XsetProgressTotal(netlistChanged ? 3 : 1);
    progressActive = true;
    auto failAndRelease = [&](const juce::String& text) {
        log(text);
        progressActive = false;
        return false;
    };

    if (netlistChanged
        && (!XKaltorService::XsendTCPStringCommand(device, DORMEK_KALTOR_CMD_RUN, "/Dev/NetlistInit", "1")
            || !XKaltorService::XsetDeviceConfigInfo(device, {}, C_blankHash, 0, C_blankHash, 0)
            || !XKaltorService::XloadDeviceNetlist(device, netlist->XgetBuffer(), netlistSize)
            || !XKaltorService::XsetDeviceConfigInfo(device, schematic->XgetDeviceName(), netlistHash, netlistSize,
                                                     figures.schematicHash, figures.schematicSize)))
        return failAndRelease("error updating device Netlist!");

    bool thirdParty = false;
    xchangeKaltorRecord([&](XKaltorDeviceID& record) {
        thirdParty = record.thirdPartyControl;
        return false;
    });
    if (thirdParty && tableLength > 0 && !XKaltorService::XloadDevice3rdPartyConfig(device, tableData, tableLength))
        return failAndRelease("error updating device 3rd Party Config!");

    if (!xverifyByReadBack(netlistChanged) || netlistImage->XgetHash() != netlistHash)
        return failAndRelease("Netlist verification error");

    if (thirdParty && !xverifyThirdParty(device, config))
        return failAndRelease("3rd party config verification error!");

    if (!netlistImage->XwriteToCacheFile() || !thirdPartyImage->XwriteToCacheFile())
        return failAndRelease("error saving netlist, preset or 3rd party config to cache file!");

    const juce::String verifiedHash = netlistImage->XgetHash();
    xchangeKaltorRecord([&](XKaltorDeviceID& record) {
        record.XsetDeviceNetlistHash(verifiedHash);
        record.netlistSize = netlistSize;
        return true;
    });
    XsendAction(C_actionDesign);
    progressActive = false;

    if (!XKaltorService::XsendTCPStringCommand(device, DORMEK_KALTOR_CMD_SET_STR, "/Dev/Name", deviceName))
    {
        log("error setting device name!");
        return false;
    }
    if (netlistChanged && !XKaltorService::XsendTCPStringCommand(device, DORMEK_KALTOR_CMD_RUN, "/Dev/NetlistRun", "1"))
    {
        log("error issuing netlist run command to device!");
        return false;
    }
    if (!XupdateAllDSPValueFromNetwork())
    {
        log("error reading back current value from device!");
        return false;
    }
    XsetDeviceDataStatus(1);
    return true;
}

bool XKaltorQVLIODeviceProxy::XupdateAllDSPValueFromNetwork()
{
    return xreadAllValues(false);
}

// ------------------------------------------------------------------------------------------- firmware

bool XKaltorQVLIODeviceProxy::xloadDeviceFirmware(XDormekFirmware* firmware)
{
    auto* package = dynamic_cast<XKaltorFirmware*>(firmware);
    if (package == nullptr || package->XgetFirmwareType() != DORMEK_FIRMWARE_KALTOR)
        return false;
    XKaltorFirmwareStaging::XNetworkUpgrade how;
    how.prefix = "XKaltorQVLIODeviceProxy::xloadDeviceFirmware: ";
    how.frontPanel = true;
    return XKaltorFirmwareStaging::XloadQVLNetworkFirmware(*this, package, xdefinitionBootID(), how);
}

bool XKaltorQVLIODeviceProxy::xloadDeviceUSBFirmware(XDormekFirmware* firmware)
{
    return XKaltorFirmwareStaging::XprepareUSBRecovery(*this, firmware, "XKaltorQVLIODeviceProxy::xloadDeviceUSBFirmware: ", 0);
}
