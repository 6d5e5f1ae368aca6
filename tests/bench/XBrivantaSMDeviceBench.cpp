// A Brivanta site master whose web server holds 20 web pages (a label each) and whose scheduler
// holds 1,000 entries, compiled and pushed through the real site-master proxy to the simulated site
// master of the tests on loopback, which keeps every file (its copies are dropped before each
// round, so every file and asset is sent again); beside sending the same bytes (the listed files
// and embedded assets, read once beforehand) over a plain loopback connection to a sink. Run inside
// the network namespace of scripts/bench.sh (the compile alone is measured too):
//   bash scripts/bench.sh --benchmark_filter=SiteMaster
#include <benchmark/benchmark.h>

#include <csignal>
#include <memory>
#include <thread>

#include "model/container/XControlPanelWebContainer.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectScheduleContainer.h"
#include "model/container/XProjectWebServerContainer.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XBrivantaSMDevice.h"
#include "net/XBrivantaService.h"
#include "object/XDefinitionLibraryManager.h"
#include "proxy/XBrivantaSMDeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/bench/XBenchSiteSink.h"
#include "tests/net/XBrivantaDevicePeer.h"
#include "tests/proxy/XBrivantaDeviceRecord.h"
#include "tests/support/XTestAppFolder.h"

using namespace brivanta_test;

namespace
{
constexpr int C_pages = 20;
constexpr int C_schedules = 1000;
constexpr DormekObjectID C_labelID = 112100, C_scheduleEntryID = 114001, C_projectID = 130001;

struct XBenchSiteMaster
{
    XBenchSiteMaster()
    {
        std::signal(SIGPIPE, SIG_IGN); // as the application does: a closed peer is a failed write
        auto& service = XBrivantaService::C_Singleton;
        previousPort = service.deviceTCPPort;
        service.XstartClient();
        service.deviceTCPPort = device.peer.listener.port;
        if (!sink.listening)
        {
            setupError = "no loopback listener";
            return;
        }
        if (XDefinitionLibraryManager::C_Singleton.XgetDefinition(701500u) == nullptr)
            XDefinitionLibraryManager::C_Singleton.XloadEmbeddedLibraries();
        proxy = std::make_unique<XBrivantaSMDeviceProxy>(deviceRecord());
        physical = std::make_unique<XBrivantaSMPhysicalDevice>(proxy.get());
        project.reset(dynamic_cast<XProjectContainer*>(XBaseObject::XcreateObject(C_projectID, nullptr, nullptr)));
        model = dynamic_cast<XBrivantaSMDevice*>(XBaseObject::XcreateObject(700070, project.get(), nullptr));
        if (project == nullptr || model == nullptr)
        {
            setupError = "the factory made no project or site master";
            return;
        }
        model->XsetName("Site");
        project->XaddChild(model);
        auto* server = dynamic_cast<XProjectWebServerContainer*>(model->XcreateDefaultChild());
        auto* scheduler = XBrivantaSMDevice::XfindScheduler(model->XgetChildren());
        if (server == nullptr || scheduler == nullptr)
        {
            setupError = "no default documents";
            return;
        }
        for (int p = 1; p < C_pages; ++p)
            server->XcreateDefaultChild();
        for (int p = 0; p < C_pages; ++p)
        {
            auto* page = dynamic_cast<XControlPanelWebContainer*>(server->XgetChildren()[p]);
            XBaseObject* label = XBaseObject::XcreateObject(C_labelID, page, nullptr);
            if (page == nullptr || label == nullptr)
            {
                setupError = "no page or label";
                return;
            }
            page->XsetName("Page " + juce::String(p + 1));
            page->XaddChild(label);
        }
        for (int i = 0; i < C_schedules; ++i)
        {
            auto* entry = dynamic_cast<XProjectScheduleComponent*>(XBaseObject::XcreateObject(C_scheduleEntryID, nullptr, nullptr));
            if (entry == nullptr)
            {
                setupError = "no schedule entry";
                return;
            }
            entry->presetID = (unsigned short) (i % 70);
            entry->dateTime = 1709622270000LL + (juce::int64) i * 3600000;
            entry->endDate = entry->dateTime + 86400000LL * 30;
            entry->recurringType = (DormekScheduleRecurringType) (i % 5);
            scheduler->XaddChild(entry);
        }
        model->mappedDeviceID = (juce::int64) deviceKey();
        model->mappedPhysicalDevice = physical.get();
        if (!compileAndPush())
        {
            setupError = "the first compile or push failed: " + message;
            return;
        }
        baseline = xsiteBytes(*model->webFileList);
    }

    ~XBenchSiteMaster()
    {
        XProxyProcessorPool::XdeleteInstance();
        if (model != nullptr)
            model->mappedPhysicalDevice = nullptr;
        project.reset();
        physical.reset();
        proxy.reset();
        auto& service = XBrivantaService::C_Singleton;
        service.XstopClient();
        service.deviceTCPPort = previousPort;
    }

    /** The device's copies dropped, then compile and push, waiting for the upload's outcome. */
    bool compileAndPush()
    {
        device.edit([](SimulatedDevice::State& s) { s.files.clear(); });
        if (!compile())
            return false;
        juce::Array<XPhysicalDevice*> pushed;
        if (!model->XpushProjectToPhysicalDevice(pushed, false, false, message))
            return false;
        while (proxy->XgetPendingCommandCount() > 0 || proxy->XgetDeviceDataStatus() == 3)
            std::this_thread::yield();
        return proxy->XgetDeviceDataStatus() == 1;
    }

    /** The compile alone: the site, the scheduler and the translator file written. */
    bool compile()
    {
        XDeviceIDMap deviceIDs;
        XControlIDMap controlIDs;
        XGenericKeyMap keys;
        XDSPTypeMap types;
        bool proceed = false, online = false;
        juce::String deviceText;
        DormekDSPNetlistModifiedType modified = 0;
        DormekResultStatus status = 0;
        message = {};
        return model->XcompileDevice(deviceIDs, controlIDs, keys, types, proceed, deviceText, online, modified,
                                     message, status)
               && proceed;
    }

    bool sendPlain() { return xsendAll(sink.port(), baseline); }

    XTestAppFolder folder;
    SimulatedDevice device;
    XBenchSink sink;
    int previousPort = 0;
    std::unique_ptr<XBrivantaSMDeviceProxy> proxy;
    std::unique_ptr<XBrivantaSMPhysicalDevice> physical;
    std::unique_ptr<XProjectContainer> project;
    XBrivantaSMDevice* model = nullptr; ///< owned by the project
    juce::Array<juce::MemoryBlock> baseline;
    juce::String message;
    juce::String setupError;
};

void xrunOnSiteMaster(benchmark::State& state, bool (XBenchSiteMaster::*step)(), const char* failure)
{
    static XBenchSiteMaster design;
    if (!XrunSiteStep(state, design, step, failure))
        return;
    size_t bytes = 0;
    for (const auto& block : design.baseline)
        bytes += block.getSize();
    state.SetBytesProcessed((int64_t) (state.iterations() * bytes));
}
} // namespace

static void BM_SiteMasterCompileAndPush(benchmark::State& state)
{
    xrunOnSiteMaster(state, &XBenchSiteMaster::compileAndPush, "the compile or push failed: ");
}
BENCHMARK(BM_SiteMasterCompileAndPush)->Unit(benchmark::kMillisecond)->UseRealTime();

/** The baseline: the same site bytes over a plain loopback connection. */
static void BM_SiteMasterSiteOverPlainSocket(benchmark::State& state)
{
    xrunOnSiteMaster(state, &XBenchSiteMaster::sendPlain, "the plain send failed");
}
BENCHMARK(BM_SiteMasterSiteOverPlainSocket)->Unit(benchmark::kMillisecond)->UseRealTime();

/** The part of the first that is the compile. */
static void BM_SiteMasterCompileAlone(benchmark::State& state)
{
    xrunOnSiteMaster(state, &XBenchSiteMaster::compile, "the compile failed: ");
}
BENCHMARK(BM_SiteMasterCompileAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
