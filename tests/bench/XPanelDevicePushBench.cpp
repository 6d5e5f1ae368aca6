// A control-device design of 50 pages x 20 widgets pushed up to the queued command (device file
// saved owner-only, read back, hashed and removed, then command 19 handed to a control proxy whose
// handler does nothing), against writing the same element (header, element, footer) to a file
// alone, in the same run. The application folder is a temporary folder. Run (no sockets are opened):
//   build/tests/dozad_bench --benchmark_filter=PanelDevicePush
#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>
#include <memory>

#include "core/XSystemSetting.h"
#include "core/XXMLUtility.h"
#include "ids/XBrivantaDeviceID.h"
#include "model/container/XKaltorControlPanelContainer.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XKaltorControlDevice.h"
#include "proxy/XKaltorControlDeviceProxy.h"
#include "tests/bench/XBenchPanelFile.h"

namespace
{
/** A control proxy whose upload returns at once. */
struct QuietControlProxy : XKaltorControlDeviceProxy
{
    using XKaltorControlDeviceProxy::XKaltorControlDeviceProxy;
    using XKaltorControlDeviceProxy::XperformRemoteCommand;
    bool XperformRemoteCommand(XProxyCommandType, const juce::var&, const juce::var&) override { return true; }
};

std::unique_ptr<XKaltorControlDevice> xdesign()
{
    auto device = std::unique_ptr<XKaltorControlDevice>(
        dynamic_cast<XKaltorControlDevice*>(XBaseObject::XcreateObject(701012, nullptr, nullptr)));
    bench_panel::xaddPages(*device);
    device->password = "1234";
    return device;
}

const juce::File& xfolder()
{
    static const juce::TemporaryFile temporary;
    static const bool made = temporary.getFile().createDirectory().wasOk();
    juce::ignoreUnused(made);
    return temporary.getFile();
}
} // namespace

static void PanelDevicePush_ControlDesignToQueuedCommand(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    XSystemSetting::C_Singleton.applicationFolder = xfolder().getFullPathName();
    // The proxy outlives every queued command: it is never deleted.
    static auto* proxy = new QuietControlProxy(new XBrivantaDeviceID());
    static auto* physical = new XKaltorControlPhysicalDevice(proxy);
    auto device = xdesign();
    device->mappedDeviceID = 99;
    device->mappedPhysicalDevice = physical;
    for (auto _ : state)
    {
        juce::Array<XPhysicalDevice*> pushed;
        juce::String message;
        if (!device->XpushProjectToPhysicalDevice(pushed, false, true, message))
            state.SkipWithError("the push failed");
    }
    device->mappedPhysicalDevice = nullptr;
}
BENCHMARK(PanelDevicePush_ControlDesignToQueuedCommand)->Unit(benchmark::kMillisecond);

static void PanelDevicePush_WriteElementBaseline(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto device = xdesign();
    const juce::File file = xfolder().getChildFile("baseline.xml");
    for (auto _ : state)
    {
        file.deleteFile();
        juce::FileOutputStream stream(file, 32768);
        if (!(XXMLUtility::XwriteXMLHeader(&stream, DORMEK_XML_CONTROL_DEVICE)
              && device->XupdateXML(&stream, false, false, false) && XXMLUtility::XwriteXMLFooter(&stream)))
            state.SkipWithError("the element was not written");
    }
    file.deleteFile();
}
BENCHMARK(PanelDevicePush_WriteElementBaseline)->Unit(benchmark::kMillisecond);
