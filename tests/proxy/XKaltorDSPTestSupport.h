#pragma once
// Shared pieces of the Kaltor DSP and QVL proxy tests: the device record, a design the simulated
// device runs, a design to upload, device definitions, firmware packages built from their layout
// (a CRC-32 and length headed image in a zip, written here without the system's firmware code),
// and the fixture of a proxy talking to the simulated device through the application's service.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "ids/XDSPDormek3rdPartyControlConfig.h"
#include "ids/XDSPDormekNetlist.h"
#include "ids/XDSPDormekPreset.h"
#include "ids/XDSPDormekSchematic.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "object/XKaltorDeviceDefinition.h"
#include "ids/XKaltorDeviceID.h"
#include "ids/XKaltorFirmware.h"
#include "net/XKaltorService.h"
#include "net/XTCPKaltorClient.h"
#include "proxy/XDSPProxyManager.h"
#include "proxy/XProxyProcessorPool.h"
#include "core/XSystemSetting.h"
#include "tests/support/XKaltorDSPDeviceModel.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

#include <condition_variable>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

namespace dsp_test
{
constexpr unsigned long long C_deviceID = 0x001A2B3C4D60ULL;

inline XKaltorDeviceID* record(const juce::String& model = "TK-DSP")
{
    auto* id = new XKaltorDeviceID();
    id->deviceID = C_deviceID;
    id->modelName = model;
    id->name = "Stage";
    id->ipText = "127.0.0.1";
    return id;
}

inline std::string bytesOf(const void* data, size_t size)
{
    return data == nullptr ? std::string() : std::string(static_cast<const char*>(data), size);
}
inline std::string bytesOf(XDSPDormekNetlist& netlist) { return bytesOf(netlist.XgetBuffer(), netlist.XgetUsedLength()); }
inline std::string bytesOf(XDSPDormekSchematic& schematic)
{
    return bytesOf(schematic.XgetBuffer(), schematic.XgetBufferSize());
}
inline std::string bytesOf(const juce::MemoryBlock& block) { return bytesOf(block.getData(), block.getSize()); }

/** The MD5 of a file as md5sum computes it. */
inline std::string md5sum(const juce::File& file)
{
    juce::ChildProcess md5;
    if (!md5.start(juce::StringArray { "md5sum", file.getFullPathName() }))
        return {};
    return md5.readAllProcessOutput().substring(0, 32).toStdString();
}

/** A netlist of one core with a few module words that differ by seed. */
inline XDSPKaltorNetlist::Ptr makeNetlist(int seed)
{
    XDSPKaltorNetlist::Ptr netlist(new XDSPKaltorNetlist());
    netlist->XinitializeNetlistHeader(C_deviceID, 1);
    for (int i = 0; i < 8; ++i)
        netlist->XwriteBinaryDataArray(0, (unsigned short) (seed * 100 + i));
    netlist->XsetHeaderNumOfModule(0, 2);
    netlist->XupdateNetlistSize();
    netlist->XgenerateHash();
    return netlist;
}

/** Presets in slots 0 to count-1 whose values differ by seed, hashed. */
inline XDSPKaltorPreset::Ptr makePresets(int count, int seed)
{
    XDSPKaltorPreset::Ptr preset(new XDSPKaltorPreset());
    preset->XinitializePresetHeader(C_deviceID);
    for (unsigned short slot = 0; slot < (unsigned short) count; ++slot)
    {
        preset->XenablePreset(slot, "Preset " + juce::String(slot), false);
        preset->XwriteNextPresetValue(slot, "/DSP/1/1/0/" + juce::String(slot), seed * 10 + slot);
        preset->XgenerateHash(slot);
    }
    return preset;
}

/** The design the simulated device runs: netlist, schematic and count presets. */
struct Design
{
    Design(XKaltorDSPDeviceModel& model, int presetCount)
    {
        auto netlist = makeNetlist(1);
        model.setDesign(bytesOf(*netlist), netlist->XgetHash().toStdString(),
                        "<?xml version=\"1.0\"?><DORMEK><SCHEMATIC NAME=\"device\"/></DORMEK>");
        auto presets = makePresets(presetCount, 1);
        std::lock_guard<std::mutex> guard(model.lock);
        for (unsigned short slot = 0; slot < (unsigned short) presetCount; ++slot)
        {
            unsigned int size = 0;
            auto* data = presets->XgetFilledPresetBuffer(slot, &size);
            model.presets[slot] = bytesOf(data, size);
        }
    }
};

/** A design to upload: another netlist and schematic, count presets, group IDs 12345 and on, an
    empty 3rd-party table. */
struct Upload
{
    explicit Upload(int presetCount, int groupCount = 1)
        : netlistImage(makeNetlist(2)), schematicImage(new XDSPDormekSchematic()),
          presetImage(makePresets(presetCount, 2)), configImage(new XDSPKaltor3rdPartyControlConfig())
    {
        schematicImage->XsetDeviceID(C_deviceID, "P9", 7);
        const std::string text = "<?xml version=\"1.0\"?><DORMEK><SCHEMATIC NAME=\"uploaded\"/></DORMEK>";
        std::memcpy(schematicImage->XcreateSchematicBuffer((unsigned int) text.size()), text.data(), text.size());
        schematicImage->XgenerateHash();
        juce::Array<juce::int64> groups;
        for (int i = 0; i < groupCount; ++i)
            groups.add(12345 + i);
        schematicImage->XsetProjectGroupID(groups);
        configImage->XinitializeBuffer();
    }
    juce::var netlist() { return juce::var(netlistImage.get()); }
    juce::var schematic() { return juce::var(schematicImage.get()); }
    juce::var preset() { return juce::var(presetImage.get()); }
    juce::var config() { return juce::var(configImage.get()); }

    XDSPKaltorNetlist::Ptr netlistImage;
    XDSPDormekSchematic::Ptr schematicImage;
    XDSPKaltorPreset::Ptr presetImage;
    juce::ReferenceCountedObjectPtr<XDSPKaltor3rdPartyControlConfig> configImage;
};

/** A device definition with a boot ID, not entered into any library. */
struct Definition
{
    explicit Definition(unsigned short bootID) : definition(std::make_unique<XKaltorDeviceDefinition>())
    {
        definition->bootID = bootID;
    }
    XKaltorDeviceDefinition* get() { return definition.get(); }
    std::unique_ptr<XKaltorDeviceDefinition> definition;
};

// ------------------------------------------------------------------------------ firmware packages

inline uint32_t crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes)
    {
        crc ^= byte;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}
inline std::string bigEndian32(uint32_t value)
{
    return { (char) (value >> 24), (char) (value >> 16), (char) (value >> 8), (char) value };
}
/** CRC-32 (over what follows it), length (of what follows it), boot ID, body. */
inline std::string kaltorImage(unsigned short bootID, size_t bodySize, int seed = 0)
{
    std::string rest { (char) (bootID >> 8), (char) bootID };
    for (size_t i = 0; i < bodySize; ++i)
        rest += (char) ((i * 37 + 11 + (size_t) seed) & 0xFF);
    const std::string tail = bigEndian32((uint32_t) rest.size()) + rest;
    return bigEndian32(crc32(tail)) + tail;
}
inline std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries)
{
    juce::ZipFile::Builder builder;
    for (auto& entry : entries)
        builder.addEntry(new juce::MemoryInputStream(entry.second.data(), entry.second.size(), true), 0,
                         entry.first, juce::Time(2026, 0, 1, 0, 0));
    juce::MemoryOutputStream out;
    builder.writeToStream(out, nullptr);
    return bytesOf(out.getData(), out.getDataSize());
}

/** A package of the unified CPU image of the boot ID, with a main-board entry of that version when
    the version is not empty; null when the system does not take it. */
inline XKaltorFirmware::Ptr combinedPackage(unsigned short bootID, const std::string& mainBoardVersion,
                                                        DormekKaltorFWUpgradeType upgrade, size_t bodySize = 3000)
{
    XKaltorFirmware::Ptr firmware(new XKaltorFirmware());
    juce::String error;
    if (mainBoardVersion.empty())
    {
        const auto package = zipOf({ { "image.bin", kaltorImage(bootID, bodySize) } });
        if (!firmware->XloadFirmwareData(DORMEK_FIRMWARE_KALTOR, package.data(), package.size(), error))
            return nullptr;
        return firmware;
    }
    std::string mainBoard;
    for (size_t i = 0; i < 700; ++i)
        mainBoard += (char) (i * 3 + mainBoardVersion.back());
    const auto package = zipOf({ { "kaltor_unified_v4.2.1.zip", zipOf({ { "cpu.bin", kaltorImage(bootID, bodySize) } }) },
                                 { "kaltor_zx_main_v" + mainBoardVersion + ".xfw", mainBoard } });
    if (!firmware->XisFirmwareIncludeCPUAndMainData(bootID, package.data(), package.size(), error)
        || !firmware->XloadFirmwareIncludeCPUAndMainData(bootID, upgrade, package.data(), package.size()))
        return nullptr;
    return firmware;
}
} // namespace dsp_test

/** The Kaltor DSP proxy under test records the progress it announced when its closing value read
    starts (the value read gives the progress back). */
struct RecordingDSPProxy : XKaltorDSPDeviceProxy
{
    using XKaltorDSPDeviceProxy::XKaltorDSPDeviceProxy;
    bool XupdateAllDSPValueFromNetwork() override
    {
        announcedSteps = XgetProgressTotal();
        return XKaltorDSPDeviceProxy::XupdateAllDSPValueFromNetwork();
    }
    std::atomic<int> announcedSteps { -1 };

    /** What the last sampling-rate change was told: -1 none yet, 0 failed, 1 done. */
    bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1) override
    {
        const bool told = XKaltorDSPDeviceProxy::XperformRemoteCommand(command, a1);
        if (command == PROXY_CMD_SET_SAMPLING_RATE)
            rateChangeTold = told ? 1 : 0;
        return told;
    }
    using XKaltorDSPDeviceProxy::XperformRemoteCommand;
    std::atomic<int> rateChangeTold { -1 };
};

/** The network tick of the service's control pool, which the application's message thread gives
    every second, given by a thread of the test ten times as often, so that connections the
    device closed while it restarts leave the pool soon. Ends with the scope. */
class XControlPoolTicks
{
public:
    explicit XControlPoolTicks(XKaltorService& service)
        : thread([this, &service] {
              std::unique_lock<std::mutex> guard(lock);
              while (!changed.wait_for(guard, std::chrono::milliseconds(100), [this] { return stopping; }))
                  if (auto pool = service.xcontrolPool())
                      pool->XtimerCallback();
          })
    {
    }
    ~XControlPoolTicks()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            stopping = true;
        }
        changed.notify_all();
        thread.join();
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    bool stopping = false;
    std::thread thread;
};

/** A Kaltor DSP proxy talking to the simulated device through the application's Kaltor service. */
class KaltorDSPOnDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
        behaviour = XKaltorDSPDeviceProxy::C_proxyBehaviour.load();
        XKaltorDSPDeviceProxy::C_proxyBehaviour = 1;
        service.busyPauseMilliseconds = 200;
        service.deviceControlPort = model.device.port;
        service.XstartClient();
        auto* id = dsp_test::record();
        id->controlPort = (uint32_t) model.device.port;
        id->updatePort = (uint32_t) model.update.port;
        proxy = std::make_unique<RecordingDSPProxy>(id);
        proxy->XobjectInitialize();
        proxy->XsetDeviceDefinitionCache(definition.get());
        proxy->uploadSlotPauseMilliseconds = 1;
        proxy->onlineWaitPauseMilliseconds = 2;
    }
    void TearDown() override
    {
        if (HasFailure())
            for (auto& line : log.lines())
                std::cout << "log: " << line << std::endl;
        XProxyProcessorPool::XdeleteInstance();
        proxy.reset();
        XDSPProxyManager::XdeleteInstance();
        service.XstopClient();
        service.busyPauseMilliseconds = XTCPKaltorClient::C_busyPauseMilliseconds;
        service.deviceControlPort = XKaltorService::C_controlPort;
        XKaltorDSPDeviceProxy::C_proxyBehaviour = behaviour;
    }

    /** A file of the application folder in effect (the log capture's own). */
    static juce::File appFile(const juce::String& name)
    {
        return juce::File(XSystemSetting::C_Singleton.applicationFolder).getChildFile(name);
    }

    XKaltorService& service = XKaltorService::C_Singleton;
    XTestAppFolder folder;
    XTestLogCapture log; // after the folder: the log goes to its own application folder
    XKaltorDSPDeviceModel model;
    dsp_test::Definition definition { 0x5020 };
    std::unique_ptr<RecordingDSPProxy> proxy;
    int behaviour = 1;
};
