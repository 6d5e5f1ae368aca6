// A Dalmirante DSP device of the embedded library (DALMIRANTE-DSP-8) whose schematic holds 300 gain
// modules and whose web server holds 5 web pages, compiled and pushed, with the queued download
// carried out by a proxy that sends every listed site file, style and script resource over a plain
// loopback TCP connection to a sink that reads and drops it (in place of the processor's HTTPS
// upload, which needs the Python peer of the tests); beside sending the same bytes, read once
// beforehand, over the same kind of connection. Run inside the network namespace of
// scripts/bench.sh:
//   bash scripts/bench.sh --benchmark_filter=DalmiranteDSPDevice
#include <benchmark/benchmark.h>

#include <csignal>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "ids/XBrivantaPanelConfig.h"
#include "ids/XDalmiranteDeviceID.h"
#include "model/container/XControlPanelWebContainer.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectWebServerContainer.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XDalmiranteDSPDevice.h"
#include "object/XDefinitionLibraryManager.h"
#include "proxy/XDalmiranteDSPDeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/bench/XBenchSiteSink.h"

namespace
{
constexpr int C_modules = 300;
constexpr int C_pages = 5;
constexpr juce::int64 C_deviceID = 0x001dc1000061LL;

/** A Dalmirante DSP proxy whose design download sends the site over the plain connection. */
struct XBenchSiteProxy : XDalmiranteDSPDeviceProxy
{
    XBenchSiteProxy(XDeviceID* id, int sinkPort) : XDalmiranteDSPDeviceProxy(id), port(sinkPort) {}
    using XDalmiranteDSPDeviceProxy::XperformRemoteCommand;
    bool XperformRemoteCommand(XProxyCommandType, const juce::var&, const juce::var&, const juce::var&,
                               const juce::var&, const juce::var& webFiles, const juce::var&, const juce::var&,
                               const juce::var&, const juce::var&) override
    {
        auto* list = dynamic_cast<XBrivantaWebFileListConfig*>(webFiles.getObject());
        return list != nullptr && xsendAll(port, xsiteBytes(*list));
    }
    int port;
};

struct XBenchDesign
{
    XBenchDesign()
    {
        std::signal(SIGPIPE, SIG_IGN); // as the application does: a closed peer is a failed write
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
        XSystemSetting::C_Singleton.applicationFolder = folder.getFile().getFullPathName();
        if (!sink.listening)
        {
            setupError = "no loopback listener";
            return;
        }
        if (!folder.getFile().createDirectory())
        {
            setupError = "no application folder";
            return;
        }
        if (XDefinitionLibraryManager::C_Singleton.XgetDefinition(701500u) == nullptr)
            XDefinitionLibraryManager::C_Singleton.XloadEmbeddedLibraries();
        auto* record = new XDalmiranteDeviceID();
        record->deviceID = (juce::uint64) C_deviceID;
        record->ipText = "127.0.0.1";
        proxy = std::make_unique<XBenchSiteProxy>(record, sink.port());
        physical = std::make_unique<XDalmiranteDSPPhysicalDevice>(proxy.get());
        project.reset(dynamic_cast<XProjectContainer*>(XBaseObject::XcreateObject(130001, nullptr, nullptr)));
        device = dynamic_cast<XDalmiranteDSPDevice*>(XBaseObject::XcreateObject(701500, project.get(), nullptr));
        if (project == nullptr || device == nullptr)
        {
            setupError = "the factory made no project or device";
            return;
        }
        project->XaddChild(device);
        auto* schematic = dynamic_cast<XSchematicContainer*>(device->XcreateDefaultChild());
        if (schematic == nullptr)
        {
            setupError = "no default schematic";
            return;
        }
        device->mappedDeviceID = C_deviceID;
        device->mappedPhysicalDevice = physical.get();
        for (int i = 0; i < C_modules; ++i)
        {
            auto* module = XBaseObject::XcreateObject(5, schematic, nullptr); // gain
            if (module == nullptr)
            {
                setupError = "no gain module";
                return;
            }
            schematic->XaddChild(module);
        }
        auto* server = device->XgetWebServerContainer();
        for (int p = 1; p < C_pages; ++p)
            server->XcreateDefaultChild();
        for (int p = 0; p < C_pages; ++p)
            dynamic_cast<XControlPanelWebContainer*>(server->XgetChildren()[p])->name = "Page " + juce::String(p + 1);
        groups.set(1, 12345);
        if (!compileAndPush())
        {
            setupError = "the first compile or push failed: " + message;
            return;
        }
        baseline = xsiteBytes(*device->compiledWebFileList);
    }

    ~XBenchDesign()
    {
        XProxyProcessorPool::XdeleteInstance();
        project.reset();
        physical.reset();
        proxy.reset();
    }

    /** Compile, then push with the download run at once on this thread; false with the message kept. */
    bool compileAndPush()
    {
        XDeviceIDMap deviceIDs;
        XGenericKeyMap keys;
        XDSPTypeMap types;
        bool mapped = false, online = false;
        juce::String deviceText;
        DormekDSPNetlistModifiedType modified = 0;
        DormekResultStatus status = 0;
        message = {};
        juce::Array<XPhysicalDevice*> pushed;
        if (!device->XcompileDevice(deviceIDs, groups, keys, types, mapped, deviceText, online, modified, message,
                                    status))
            return false;
        // The push queues the download on a pooled thread; the benchmark waits for it.
        if (!device->XpushProjectToPhysicalDevice(pushed, true, false, message))
            return false;
        while (proxy->XgetPendingCommandCount() > 0)
            std::this_thread::yield();
        return true;
    }

    bool sendPlain() { return xsendAll(sink.port(), baseline); }

    juce::TemporaryFile folder;
    XBenchSink sink;
    std::unique_ptr<XBenchSiteProxy> proxy;
    std::unique_ptr<XDalmiranteDSPPhysicalDevice> physical;
    std::unique_ptr<XProjectContainer> project;
    XDalmiranteDSPDevice* device = nullptr; ///< owned by the project
    XControlIDMap groups;
    juce::Array<juce::MemoryBlock> baseline;
    juce::String message;
    juce::String setupError;
};

void xrunOnDesign(benchmark::State& state, bool (XBenchDesign::*step)(), const char* failure)
{
    static XBenchDesign design;
    XrunSiteStep(state, design, step, failure);
}
} // namespace

static void BM_DalmiranteDSPDeviceCompileAndPush(benchmark::State& state)
{
    xrunOnDesign(state, &XBenchDesign::compileAndPush, "the compile or push failed: ");
}
BENCHMARK(BM_DalmiranteDSPDeviceCompileAndPush)->Unit(benchmark::kMillisecond)->UseRealTime();

/** The baseline: the same site bytes over a plain loopback connection. */
static void BM_DalmiranteDSPDeviceSiteOverPlainSocket(benchmark::State& state)
{
    xrunOnDesign(state, &XBenchDesign::sendPlain, "the plain send failed");
}
BENCHMARK(BM_DalmiranteDSPDeviceSiteOverPlainSocket)->Unit(benchmark::kMillisecond)->UseRealTime();
