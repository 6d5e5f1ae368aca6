// An 8 MiB Kaltor CPU package prepared for a Kaltor DSP processor's CPU upgrade (loaded, its image's
// CRC-32, length and boot ID checked, queued to the device's proxy), against reading the same file
// into memory. The proxy takes the queued command without a device. Run (no sockets):
//   build/tests/dozad_bench --benchmark_filter=FirmwareUpgrade
#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include "ids/XKaltorDeviceID.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "object/XKaltorDeviceDefinition.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"

namespace
{
constexpr unsigned short C_bootID = 0x5020;
constexpr size_t C_imageBytes = 8u << 20;

/** A Kaltor DSP proxy whose firmware command ends at once. */
struct TakingProxy : XKaltorDSPDeviceProxy
{
    using XKaltorDSPDeviceProxy::XKaltorDSPDeviceProxy;
    using XKaltorDSPDeviceProxy::XperformRemoteCommand;
    bool XperformRemoteCommand(XProxyCommandType, const juce::var&) override { return true; }
};

void bigEndian(juce::MemoryOutputStream& out, juce::uint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.writeByte((char) (value >> shift));
}

/** A CPU package (stored zip) of one image: CRC-32 of what follows, length, boot ID, body. */
juce::File xwritePackage(const juce::File& folder)
{
    juce::MemoryOutputStream rest;
    rest.writeByte((char) (C_bootID >> 8));
    rest.writeByte((char) (C_bootID & 0xFF));
    for (size_t i = 0; i < C_imageBytes; ++i)
        rest.writeByte((char) ((i * 37 + 11) & 0xFF));
    juce::MemoryOutputStream tail;
    bigEndian(tail, (juce::uint32) rest.getDataSize());
    tail.write(rest.getData(), rest.getDataSize());
    juce::MemoryOutputStream image;
    juce::MemoryBlock tailBlock(tail.getData(), tail.getDataSize());
    juce::uint32 crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < tailBlock.getSize(); ++i)
    {
        crc ^= (juce::uint8) tailBlock[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    bigEndian(image, ~crc);
    image.write(tailBlock.getData(), tailBlock.getSize());

    juce::ZipFile::Builder builder;
    builder.addEntry(new juce::MemoryInputStream(image.getData(), image.getDataSize(), true), 0, "image.bin",
                     juce::Time(2026, 0, 1, 0, 0));
    const auto file = folder.getChildFile("cpu.zip");
    juce::FileOutputStream out(file);
    out.truncate();
    builder.writeToStream(out, nullptr);
    return file;
}

struct BenchFolder
{
    BenchFolder() { folder.createDirectory(); }
    ~BenchFolder() { folder.deleteRecursively(); }
    juce::File folder { juce::File::createTempFile("dozad-firmware-bench") };
};
} // namespace

static void FirmwareUpgrade_PrepareCPUPackage(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchFolder folder;
    const auto file = xwritePackage(folder.folder);
    XKaltorDeviceDefinition definition;
    definition.bootID = C_bootID;
    {
        TakingProxy proxy(new XKaltorDeviceID());
        proxy.XsetDeviceDefinitionCache(&definition);
        proxy.XsetProxyOnlineStatus(true);
        XKaltorDSPPhysicalDevice device(&proxy);
        juce::String error;
        for (auto _ : state)
        {
            if (!device.XperformDeviceFirmwareUpgrade(DORMEK_FIRMWARE_KALTOR, KALTOR_FW_UPGRADE_CPU, file, error))
                state.SkipWithError(error.toRawUTF8());
        }
        state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) file.getSize());
        XProxyProcessorPool::XdeleteInstance();
        device.firmware = nullptr;
        proxy.XsetDeviceDefinitionCache(nullptr);
    }
}
BENCHMARK(FirmwareUpgrade_PrepareCPUPackage)->Unit(benchmark::kMillisecond);

static void FirmwareUpgrade_ReadFileBaseline(benchmark::State& state)
{
    BenchFolder folder;
    const auto file = xwritePackage(folder.folder);
    for (auto _ : state)
    {
        juce::MemoryBlock block;
        if (!file.loadFileAsData(block))
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(block.getData());
    }
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) file.getSize());
}
BENCHMARK(FirmwareUpgrade_ReadFileBaseline)->Unit(benchmark::kMillisecond);
