// Two design uploads of one Kaltor DSP processor at once, against the simulated device through the
// application's Kaltor service: from two threads (through one proxy or two), and queued back to
// back as the design tool's push queues them. Every round checks that the design told done last
// stands whole on the device (netlist, schematic, presets, protocol file, groups, name), that the
// proxy's cache files are that design's, and that the upload-failed flag and the data status are
// those of a design told done.
#include <gtest/gtest.h>

#include "ids/XDeviceImageCache.h"
#include "proxy/XDeviceUploadUnit.h"
#include "tests/proxy/XKaltorDSPTestSupport.h"
#include "tests/proxy/XProxyTestSupport.h"
#include "tests/support/XProxyCommandWait.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <thread>

using namespace proxy_test;

namespace
{
const juce::String C_protocolPath = "/root/data/CustomGenericProtocolConf.xml";

/** A design as the design tool hands it to the proxy, and what the device should hold of it. */
struct XDesign
{
    XDesign(int seed, int presetCount, size_t protocolSize, const juce::Array<juce::int64>& groups, juce::String deviceName)
        : netlist(dsp_test::makeNetlist(seed)), schematic(new XDSPDormekSchematic()),
          preset(dsp_test::makePresets(presetCount, seed)), config(new XDSPKaltor3rdPartyControlConfig()),
          name(std::move(deviceName))
    {
        for (size_t i = 0; i < protocolSize; ++i)
            protocol += (char) ('a' + (i * 7 + (size_t) seed) % 26);
        if (!protocol.empty())
            std::memcpy(netlist->XcreateGenericProtocolBuffer((unsigned int) protocol.size()), protocol.data(),
                        protocol.size());
        schematic->XsetDeviceID(dsp_test::C_deviceID, "P" + juce::String(seed), 7);
        const std::string text = "<?xml version=\"1.0\"?><DORMEK><SCHEMATIC NAME=\"design " + std::to_string(seed)
                                 + "\"/></DORMEK>";
        std::memcpy(schematic->XcreateSchematicBuffer((unsigned int) text.size()), text.data(), text.size());
        schematic->XgenerateHash();
        schematic->XsetProjectGroupID(groups);
        config->XinitializeBuffer();
        for (int i = 0; i < groups.size(); ++i)
            for (int b = 0; b < 8; ++b)
                groupBytes += (char) ((juce::uint64) groups[i] >> (56 - 8 * b));
    }

    /** Command 14 with this design, in the given mode; the proxy's result. */
    bool send(XKaltorDSPDeviceProxy& proxy, XProxyProcessingMode mode)
    {
        return proxy.XprocessRemoteCommand(mode, PROXY_CMD_SEND_DESIGN_FULL, juce::var(netlist.get()),
                                           juce::var(schematic.get()), juce::var(preset.get()),
                                           juce::var(config.get()), false, name, "");
    }

    XDSPKaltorNetlist::Ptr netlist;
    XDSPDormekSchematic::Ptr schematic;
    XDSPKaltorPreset::Ptr preset;
    juce::ReferenceCountedObjectPtr<XDSPKaltor3rdPartyControlConfig> config;
    juce::String name;
    std::string protocol;
    std::string groupBytes;
};

/** The file's bytes; empty when it is missing. */
std::string bytesOfFile(const juce::File& file)
{
    juce::MemoryBlock block;
    return file.loadFileAsData(block) ? dsp_test::bytesOf(block) : std::string();
}

class KaltorDSPUploadsAtOnce : public KaltorDSPOnDevice
{
protected:
    void SetUp() override
    {
        KaltorDSPOnDevice::SetUp();
        XKaltorDSPDeviceProxy::C_proxyBehaviour = 0;
        dsp_test::Design running(model, 0);
    }

    /** Design A: two presets and a 5 KiB protocol file; design B: three presets and none. Their
        netlists, schematics, groups and names differ; each round's pair differs from the last. */
    static std::pair<std::unique_ptr<XDesign>, std::unique_ptr<XDesign>> designsOf(int round)
    {
        return { std::make_unique<XDesign>(10 + 2 * round, 2, 5120, juce::Array<juce::int64> { 111 }, "Hall A"),
                 std::make_unique<XDesign>(11 + 2 * round, 3, 0, juce::Array<juce::int64> { 222, 223 }, "Hall B") };
    }

    /** Which of the two stands whole on the device and in the proxy's caches; null with a failure
        otherwise. */
    const XDesign* designStanding(const XDesign& a, const XDesign& b)
    {
        std::lock_guard<std::mutex> guard(model.lock);
        const XDesign* standing = model.netlist == dsp_test::bytesOf(*a.netlist)   ? &a
                                  : model.netlist == dsp_test::bytesOf(*b.netlist) ? &b
                                                                                   : nullptr;
        if (standing == nullptr)
        {
            ADD_FAILURE() << "the device's netlist is neither design's";
            return nullptr;
        }
        const auto& d = *standing;
        EXPECT_EQ(model.netlistHash, d.netlist->XgetHash().toStdString()) << "netlist info of another design";
        EXPECT_TRUE(model.schematic == dsp_test::bytesOf(*d.schematic)) << "the schematic of another design";
        std::map<int, std::string> presets;
        for (unsigned short slot = 0; slot < XDSPDormekPreset::C_maxSlot; ++slot)
            if (d.preset->XhasPreset(slot))
            {
                unsigned int size = 0;
                auto* data = d.preset->XgetFilledPresetBuffer(slot, &size);
                presets[slot] = dsp_test::bytesOf(data, size);
            }
        EXPECT_TRUE(model.presets == presets) << "presets of another design (" << model.presets.size() << " slots)";
        const auto protocol = model.files.find(C_protocolPath.toStdString());
        EXPECT_EQ(protocol != model.files.end(), !d.protocol.empty()) << "a protocol file of another design";
        if (protocol != model.files.end())
            EXPECT_TRUE(protocol->second == d.protocol) << "a protocol file of another design";
        EXPECT_TRUE(model.groupIDs == d.groupBytes) << "groups of another design";
        EXPECT_EQ(model.name, d.name.toStdString());

        // The proxy's caches, as the next start reads them.
        const auto cache = [](const XDeviceImageCacheKind& kind) {
            return XDeviceImageCache::XgetCacheFile(dsp_test::C_deviceID, kind.suffix);
        };
        EXPECT_TRUE(bytesOfFile(cache(XDSPDormekNetlist::C_cacheKind)) == dsp_test::bytesOf(*d.netlist))
            << "the netlist cache";
        EXPECT_TRUE(bytesOfFile(cache(XDSPDormekSchematic::C_cacheKind)) == dsp_test::bytesOf(*d.schematic))
            << "the schematic cache";
        EXPECT_TRUE(bytesOfFile(cache(XDSPDormek3rdPartyControlConfig::C_cacheKind)).size() >= 2)
            << "the 3rd-party cache";
        XDSPKaltorPreset::Ptr cached(new XDSPKaltorPreset());
        cached->deviceID = dsp_test::C_deviceID;
        EXPECT_TRUE(cached->XloadFromCacheFile());
        for (unsigned short slot = 0; slot < XDSPDormekPreset::C_maxSlot; ++slot)
        {
            EXPECT_EQ(cached->XhasPreset(slot), d.preset->XhasPreset(slot)) << "the preset cache, slot " << slot;
            if (d.preset->XhasPreset(slot))
                EXPECT_EQ(cached->XgenerateHash(slot), d.preset->XgetHash(slot)) << "the preset cache, slot " << slot;
        }
        return standing;
    }

    /** Another proxy of the same device, made as the fixture makes its own. */
    std::unique_ptr<RecordingDSPProxy> makeSecondProxy()
    {
        auto* id = dsp_test::record();
        id->controlPort = (uint32_t) model.device.port;
        id->updatePort = (uint32_t) model.update.port;
        auto made = std::make_unique<RecordingDSPProxy>(id);
        made->XobjectInitialize();
        made->XsetDeviceDefinitionCache(definition.get());
        made->uploadSlotPauseMilliseconds = 1;
        made->onlineWaitPauseMilliseconds = 2;
        return made;
    }

    /** The upload left nothing failed: no failure line, flag clear, data status 1, gate empty. */
    void expectToldDone(XKaltorDSPDeviceProxy& sender)
    {
        EXPECT_EQ(log.count("xloadDeviceNetlistPresetSchematic"), 0) << log.lines().joinIntoString("\n");
        EXPECT_EQ(sender.XgetLocalStatusFlags() & XKaltorDSPDeviceProxy::C_uploadFailedFlag, 0u);
        EXPECT_EQ(sender.XgetDeviceDataStatus(), 1);
        EXPECT_EQ(XKaltorDSPDeviceProxy::C_concurrentProcessing, 0);
        EXPECT_EQ(XDeviceUploadUnit::XdevicesInUse(), 0);
    }
};
} // namespace

// Two threads released together, through one proxy and through two proxies of the device.
TEST_F(KaltorDSPUploadsAtOnce, FromTwoThreadsTheDesignToldDoneLastStandsWhole)
{
    auto second = makeSecondProxy();
    for (int round = 0; round < 8; ++round)
    {
        const bool twoProxies = round % 2 != 0;
        SCOPED_TRACE("round " + std::to_string(round) + (twoProxies ? ", two proxies" : ", one proxy"));
        auto designs = designsOf(round);
        XDesign* sent[2] = { designs.first.get(), designs.second.get() };
        XKaltorDSPDeviceProxy* senders[2] = { proxy.get(), twoProxies ? second.get() : proxy.get() };
        bool done[2] = { false, false };
        std::chrono::steady_clock::time_point finished[2];
        std::mutex lock;
        std::condition_variable ready;
        int waiting = 0;
        std::vector<std::thread> threads;
        for (int i = 0; i < 2; ++i)
            threads.emplace_back([&, i] {
                {
                    std::unique_lock<std::mutex> guard(lock);
                    ++waiting;
                    ready.notify_all();
                    ready.wait(guard, [&] { return waiting == 2; });
                }
                done[i] = sent[(round / 2 + i) % 2]->send(*senders[i], PROXY_MODE_SYNCHRONOUS);
                finished[i] = std::chrono::steady_clock::now();
            });
        for (auto& thread : threads)
            thread.join();
        EXPECT_TRUE(done[0] && done[1]);
        const XDesign* last = sent[(round / 2 + (finished[0] > finished[1] ? 0 : 1)) % 2];
        EXPECT_EQ(designStanding(*designs.first, *designs.second), last) << "not the design told done last";
        expectToldDone(*senders[0]);
        expectToldDone(*senders[1]);
    }
}

TEST_F(KaltorDSPUploadsAtOnce, QueuedBackToBackTheOneQueuedLastStandsWhole)
{
    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        auto designs = designsOf(round);
        XDesign& first = round % 2 == 0 ? *designs.first : *designs.second;
        XDesign& second = round % 2 == 0 ? *designs.second : *designs.first;
        EXPECT_TRUE(first.send(*proxy, PROXY_MODE_ASYNCHRONOUS));
        EXPECT_TRUE(second.send(*proxy, PROXY_MODE_ASYNCHRONOUS));
        ASSERT_TRUE(XwaitForProxyCommandsWhileTheyMove(*proxy, [this] { return model.frames().size(); }));
        EXPECT_EQ(designStanding(*designs.first, *designs.second), &second) << "not the design queued last";
        expectToldDone(*proxy);
    }
}

// The commands that clear the device's user data: the sampling-rate change (which clears first)
// asked while an upload reads its design back and right before an upload is queued, two rounds
// each, then the clear itself during a read-back (it lets the device's connection go, as the device
// goes offline after it, so it comes last). Each runs after or before the upload, never between its
// steps, and what the device holds and shows follows that order.
TEST_F(KaltorDSPUploadsAtOnce, AClearAskedAroundAnUploadRunsBeforeOrAfterItNeverInside)
{
    proxy->samplingRatePauseMilliseconds = 1;
    struct Case
    {
        const char* what;
        XProxyCommandType command;
        bool before;
    };
    const Case cases[] = {
        { "sampling rate asked during the read-back", PROXY_CMD_SET_SAMPLING_RATE, false },
        { "sampling rate asked before the upload", PROXY_CMD_SET_SAMPLING_RATE, true },
        { "sampling rate asked during the read-back", PROXY_CMD_SET_SAMPLING_RATE, false },
        { "sampling rate asked before the upload", PROXY_CMD_SET_SAMPLING_RATE, true },
        { "clear asked during the read-back", PROXY_CMD_CLEAR_ALL_USER_DATA, false },
    };
    const auto ask = [this](XProxyCommandType command) {
        return command == PROXY_CMD_SET_SAMPLING_RATE
                   ? proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, command, 48000)
                   : proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, command);
    };
    std::atomic<int> armed { -1 }; // the command to ask at the next read-back
    {
        std::lock_guard<std::mutex> guard(model.lock);
        model.beforeAnswer = [&](const std::string& frame) {
            if (frame.find("Download /Dev/Netlist") == std::string::npos)
                return;
            const int command = armed.exchange(-1);
            if (command >= 0)
                EXPECT_TRUE(ask((XProxyCommandType) command));
        };
    }
    for (int round = 0; round < (int) std::size(cases); ++round)
    {
        const Case& c = cases[round];
        SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));
        auto designs = designsOf(round);
        XDesign& design = *designs.first;
        const auto before = model.steps().size();
        if (c.before)
            EXPECT_TRUE(ask(c.command));
        else
            armed = (int) c.command;
        EXPECT_TRUE(design.send(*proxy, PROXY_MODE_ASYNCHRONOUS));
        ASSERT_TRUE(XwaitForProxyCommandsWhileTheyMove(*proxy, [this] { return model.frames().size(); }));
        EXPECT_EQ(armed.load(), -1) << "the upload never read back";

        const auto all = model.steps();
        const std::vector<std::string> sent(all.begin() + (long) before, all.end());
        const auto clear = std::find(sent.begin(), sent.end(), "Run /Dev/ClearData");
        const auto start = std::find(sent.begin(), sent.end(), "Run /Dev/NetlistInit");
        ASSERT_NE(clear, sent.end());
        ASSERT_NE(start, sent.end());
        ASSERT_NE(std::find(sent.begin(), sent.end(), "SetStr /Dev/Name"), sent.end());
        {
            std::lock_guard<std::mutex> guard(model.lock);
            if (c.before)
            {
                // The clear came first: the device holds the design told done, and says so.
                EXPECT_LT(clear, start) << "the clear ran inside the upload";
                EXPECT_TRUE(model.netlist == dsp_test::bytesOf(*design.netlist)) << "the design told done is gone";
                EXPECT_EQ(model.presets.size(), 2u);
                EXPECT_EQ(proxy->XgetDeviceDataStatus(), 1);
            }
            else
            {
                // The clear came after the upload's last step (only the rate follows it): the
                // device is empty, and says so.
                for (auto after = clear + 1; after != sent.end(); ++after)
                    EXPECT_EQ(*after, "Set /Dev/SamplingRate") << "the clear ran inside the upload";
                EXPECT_TRUE(model.netlist.empty() && model.presets.empty()) << "a design left after the clear";
                EXPECT_EQ(proxy->XgetDeviceDataStatus(), 3);
            }
        }
        EXPECT_EQ(log.count("xloadDeviceNetlistPresetSchematic"), 0) << log.lines().joinIntoString("\n");
        EXPECT_EQ(proxy->XgetLocalStatusFlags() & XKaltorDSPDeviceProxy::C_uploadFailedFlag, 0u);
        EXPECT_EQ(XDeviceUploadUnit::XdevicesInUse(), 0);
    }
    std::lock_guard<std::mutex> guard(model.lock);
    model.beforeAnswer = nullptr;
}

// A clear gives the device's control connection up, as the device goes offline after it. A push
// queued right behind the clear, and one sent from 0 to 1500 ms after the clear returned, runs and
// is told done while the device listens: the given-up connection costs none of its requests.
TEST_F(KaltorDSPUploadsAtOnce, APushBehindAClearRunsWhole)
{
    const int delays[] = { -1, -1, 0, 0, 100, 250, 500, 1000, 1500 }; // -1: queued behind the clear
    for (int round = 0; round < (int) std::size(delays); ++round)
    {
        const int delay = delays[round];
        SCOPED_TRACE((delay < 0 ? std::string("queued behind the clear") : "sent " + std::to_string(delay) + " ms after it")
                     + ", round " + std::to_string(round));
        auto designs = designsOf(round);
        XDesign& design = round % 2 == 0 ? *designs.first : *designs.second;
        if (delay < 0)
        {
            EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_CLEAR_ALL_USER_DATA));
            EXPECT_TRUE(design.send(*proxy, PROXY_MODE_ASYNCHRONOUS));
            ASSERT_TRUE(XwaitForProxyCommandsWhileTheyMove(*proxy, [this] { return model.frames().size(); }));
        }
        else
        {
            EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_CLEAR_ALL_USER_DATA));
            std::this_thread::sleep_for(std::chrono::milliseconds(delay)); // the designer's pause, the case's input
            EXPECT_TRUE(design.send(*proxy, PROXY_MODE_SYNCHRONOUS));
        }
        EXPECT_EQ(designStanding(*designs.first, *designs.second), &design);
        expectToldDone(*proxy);
        EXPECT_EQ(log.count("Failed to get connection"), 0);
    }
}

// A push that fails half-way (the device refuses its name) leaves the device shown as failed, also
// when an online read that ended while the push ran had set it ready meanwhile; the next push that
// goes through shows it ready again.
TEST_F(KaltorDSPUploadsAtOnce, APushThatFailsHalfWayIsNotShownReady)
{
    auto designs = designsOf(0);
    {
        std::lock_guard<std::mutex> guard(model.lock);
        model.errorOn = "/Dev/Name";
        model.beforeAnswer = [this](const std::string& frame) {
            if (frame.find("SetStr /Dev/Name") != std::string::npos)
                proxy->XsetDeviceDataStatus(1); // as an online read that ends now sets it
        };
    }
    EXPECT_FALSE(designs.first->send(*proxy, PROXY_MODE_SYNCHRONOUS));
    EXPECT_EQ(proxy->XgetDeviceDataStatus(), 2);
    EXPECT_NE(proxy->XgetLocalStatusFlags() & XKaltorDSPDeviceProxy::C_uploadFailedFlag, 0u);
    {
        std::lock_guard<std::mutex> guard(model.lock);
        model.errorOn.clear();
        model.beforeAnswer = nullptr;
    }
    EXPECT_TRUE(designs.second->send(*proxy, PROXY_MODE_SYNCHRONOUS));
    EXPECT_EQ(proxy->XgetDeviceDataStatus(), 1);
    EXPECT_EQ(proxy->XgetLocalStatusFlags() & XKaltorDSPDeviceProxy::C_uploadFailedFlag, 0u);
}

// A sampling-rate change on a device that restarts into the new rate (its ports close at once and
// listen again 1 ms or 3 s later), with a push queued right behind it as the design tool queues
// them, once after a busy answer to the change: the change is told done once the device answers
// again, the push runs on the restarted device only, is told done and stands; then a second push
// and a clear, as the user goes on. A connect refused while the device is away holds the device's
// key off for 30 ticks of the control pool (the test ticks it ten times as fast as the application
// does), which the change's wait outlasts: what is shown here is that the push never meets the
// device away, whatever a refused connect costs.
TEST_F(KaltorDSPUploadsAtOnce, APushBehindARateChangeRunsOnTheRestartedDeviceAndStands)
{
    proxy->samplingRatePauseMilliseconds = 1;
    const XControlPoolTicks ticks(service);
    struct Case
    {
        int awayMilliseconds;
        int busyAnswers;
        int rate;
    };
    const Case cases[] = { { 1, 0, 48000 }, { 3000, 0, 96000 }, { 1, 1, 44100 } };
    for (int round = 0; round < (int) std::size(cases); ++round)
    {
        const Case& c = cases[round];
        SCOPED_TRACE("away " + std::to_string(c.awayMilliseconds) + " ms, " + std::to_string(c.busyAnswers)
                     + " busy answers, round " + std::to_string(round));
        const int rate = c.rate;
        const int backBefore = model.device.timesBack();
        {
            std::lock_guard<std::mutex> guard(model.lock);
            model.restartMilliseconds = c.awayMilliseconds;
            model.samplingRateBusyAnswers = c.busyAnswers;
        }
        const int pushMissesBefore = log.count("XsendMessageAndGetReply: Failed to get connection");
        proxy->rateChangeTold = -1;
        auto designs = designsOf(round);
        XDesign& design = round % 2 == 0 ? *designs.first : *designs.second;
        EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_SET_SAMPLING_RATE, rate));
        EXPECT_TRUE(design.send(*proxy, PROXY_MODE_ASYNCHRONOUS));
        ASSERT_TRUE(XwaitForProxyCommandsWhileTheyMove(*proxy, [this] { return model.frames().size(); }));

        EXPECT_EQ(proxy->rateChangeTold.load(), 1);
        EXPECT_EQ(model.device.timesBack(), backBefore + 1);
        EXPECT_EQ(model.count("Set /Dev/SamplingRate:" + std::to_string(rate)), 1 + c.busyAnswers);
        // Every request of the push reached the device: none met it away.
        EXPECT_EQ(log.count("XsendMessageAndGetReply: Failed to get connection"), pushMissesBefore);
        EXPECT_EQ(log.count("did not answer within"), 0);
        EXPECT_EQ(designStanding(*designs.first, *designs.second), &design);
        expectToldDone(*proxy);
        {
            std::lock_guard<std::mutex> guard(model.lock);
            EXPECT_EQ(model.numeric["/Dev/SamplingRate"], std::to_string(rate)) << "not in the new rate";
        }
        // The restarted device then takes the next push and a clear.
        EXPECT_TRUE(designs.second->send(*proxy, PROXY_MODE_SYNCHRONOUS));
        EXPECT_EQ(designStanding(*designs.first, *designs.second), designs.second.get());
        expectToldDone(*proxy);
        EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_CLEAR_ALL_USER_DATA));
        {
            std::lock_guard<std::mutex> guard(model.lock);
            EXPECT_TRUE(model.netlist.empty() && model.presets.empty()) << "a design left after the clear";
        }
        dsp_test::Design running(model, 0);
    }
}

// A device that does not answer again within the bound after a sampling-rate change: the change is
// told failed at the bound (not at the device's return), and the push queued behind it runs then
// (and fails, the device being away still). Once the device is back, the user's next push goes
// through and stands.
TEST_F(KaltorDSPUploadsAtOnce, ARateChangeWhoseDeviceStaysAwayIsToldFailedAndTheLineGoesOn)
{
    proxy->samplingRatePauseMilliseconds = 1;
    proxy->restartWaitMilliseconds = 1000;
    const XControlPoolTicks ticks(service);
    {
        std::lock_guard<std::mutex> guard(model.lock);
        model.restartMilliseconds = 5000;
    }
    auto designs = designsOf(0);
    EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_SET_SAMPLING_RATE, 48000));
    EXPECT_TRUE(designs.first->send(*proxy, PROXY_MODE_ASYNCHRONOUS));
    ASSERT_TRUE(XwaitForProxyCommandsWhileTheyMove(*proxy, [this] { return model.frames().size(); }));
    EXPECT_EQ(model.device.timesBack(), 0) << "the line waited for the device's return";
    EXPECT_EQ(proxy->rateChangeTold.load(), 0);
    EXPECT_EQ(log.count("XKaltorDeviceProxy->xawaitDeviceAnswerAfterRestart: Stage did not answer within 1000 ms "
                        "after the sampling rate change"),
              1);
    EXPECT_EQ(proxy->XgetDeviceDataStatus(), 2);
    EXPECT_NE(proxy->XgetLocalStatusFlags() & XKaltorDSPDeviceProxy::C_uploadFailedFlag, 0u);
    EXPECT_EQ(XDeviceUploadUnit::XdevicesInUse(), 0);

    // The user pushes again once the device is seen answering again.
    auto address = proxy->XcopyDeviceID();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!XKaltorService::XcheckDeviceAnswers(address.get()) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(model.device.timesBack(), 1);
    EXPECT_TRUE(designs.second->send(*proxy, PROXY_MODE_SYNCHRONOUS));
    EXPECT_EQ(designStanding(*designs.first, *designs.second), designs.second.get());
    EXPECT_EQ(proxy->XgetLocalStatusFlags() & XKaltorDSPDeviceProxy::C_uploadFailedFlag, 0u);
    EXPECT_EQ(proxy->XgetDeviceDataStatus(), 1);
    EXPECT_EQ(XKaltorDSPDeviceProxy::C_concurrentProcessing, 0);
}
