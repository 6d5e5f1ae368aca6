// The Dormek value proxy against Kaltor devices that lose power with their control connection open
// (their packets dropped both ways: what is written stays unacknowledged), or that restart (they
// end the connection, then answer no connect for a while), while 200 of their controls are
// dragged: the threads of the process, sampled the whole time, and what reaches each device once
// it is back. In a network of the test's own, so that the dropped packets are the test's alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "ids/XKaltorDeviceID.h"
#include "proxy/XDSPDormekProxy.h"
#include "proxy/XDSPProxyManager.h"
#include "proxy/XOwedWriteWatch.h"
#include "tests/proxy/XValueProxyNetworkSupport.h"
#include "tests/proxy/XValueProxyTestSupport.h"
#include "tests/support/XOwnNetwork.h"
#include "tests/support/XReturningDevice.h"
#include "tests/support/XSilencedPort.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

using namespace proxy_test;

namespace
{
/** A Kaltor device whose control port can lose power with its connections open, lose its
    connections' state meanwhile (as a power cycle does), or restart; answers as
    KaltorValueDevice and records each Set with its arrival. */
struct PoweredKaltorDevice
{
    explicit PoweredKaltorDevice(long long deviceKey) : answers(deviceKey) { announce(); }

    std::string answer(const std::string& frame)
    {
        if (frame.rfind("\x1bSet ", 0) == 0)
        {
            std::lock_guard<std::mutex> guard(lock);
            sets.push_back({ std::chrono::steady_clock::now(), frame });
        }
        if (frame.rfind("\x1bGet ", 0) == 0)
        {
            {
                std::lock_guard<std::mutex> guard(lock);
                gets.push_back(frame);
            }
            // A device busy at its start answers each read late.
            std::this_thread::sleep_for(std::chrono::milliseconds(readMilliseconds));
        }
        return answers.answer(frame);
    }
    void announce()
    {
        auto record = std::make_unique<XKaltorDeviceID>();
        record->deviceID = (uint64_t) answers.key;
        record->modelName = "TK-Pokana";
        record->name = "Hall " + juce::String(answers.key);
        record->ipText = "127.0.0.1";
        record->controlPort = (uint32_t) control.port;
        record->updatePort = (uint32_t) answers.update.port;
        XKaltorDeviceProxyManager::XgetInstance()->XDeviceInfoReceived((unsigned long long) answers.key, record.get(),
                                                                       false, false);
    }
    /** The values of the Sets of the target that arrived since the time, in arrival order. */
    std::vector<std::string> valuesSince(const std::string& target, std::chrono::steady_clock::time_point since)
    {
        std::vector<std::string> values;
        std::lock_guard<std::mutex> guard(lock);
        for (auto& set : sets)
            if (set.time >= since && set.frame.find(" " + target + ":") != std::string::npos)
            {
                const auto colon = set.frame.rfind(':');
                values.push_back(set.frame.substr(colon + 1, set.frame.size() - colon - 2));
            }
        return values;
    }

    struct Set
    {
        std::chrono::steady_clock::time_point time;
        std::string frame;
    };
    /** Reads received, in arrival order. */
    std::vector<std::string> readsReceived()
    {
        std::lock_guard<std::mutex> guard(lock);
        return gets;
    }

    int readMilliseconds = 0;
    KaltorValueDevice answers;
    XReturningDevice control { '\r', [this](const std::string& frame) { return answer(frame); } };
    XSilencedPort power { control.port };
    std::mutex lock;
    std::vector<Set> sets;
    std::vector<std::string> gets;
};

/** How the devices go and come back. */
enum class Loss
{
    backWithItsConnection, ///< power lost with the connection open; back with it (no state lost)
    powerCycled,           ///< power lost with the connection open; back with its state lost
    restarted              ///< the connection ended first (a FIN); connects unanswered meanwhile
};

class DormekValueProxyKaltorPowerLost : public ::testing::Test
{
protected:
    XOwnNetwork ownNetwork; // first: every socket and thread of the test is made in it
    XTestAppFolder folder;
    XTestLogCapture log;
    std::unique_ptr<KaltorValueNetwork> network;
};
} // namespace

TEST_F(DormekValueProxyKaltorPowerLost, TwoHundredControlsDraggedWhileTheirDevicesAreGoneCostAFewThreadsAndEachNewestGoesOnce)
{
    if (!ownNetwork.entered)
        GTEST_SKIP() << ownNetwork.why;
    struct Row
    {
        int devices;
        Loss loss;
        const char* what;
    };
    const Row rows[] = {
        { 1, Loss::backWithItsConnection, "one device, power lost with the connection open, back with it" },
        { 5, Loss::backWithItsConnection, "five devices, power lost with the connection open, back with it" },
        { 1, Loss::powerCycled, "one device, power cycled with the connection open" },
        { 5, Loss::powerCycled, "five devices, power cycled with the connection open" },
        { 1, Loss::restarted, "one device restarted: a FIN first, connects unanswered meanwhile" },
    };
    constexpr int C_controls = 200, C_silentTicks = 6;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        network = std::make_unique<KaltorValueNetwork>();
        std::vector<std::unique_ptr<PoweredKaltorDevice>> devices;
        for (int d = 0; d < row.devices; ++d)
            devices.push_back(std::make_unique<PoweredKaltorDevice>(0x0001000000007B01LL + d));
        std::vector<std::unique_ptr<XDSPDormekParameterID>> ids;
        std::vector<XDSPDormekProxy*> proxies;
        auto deviceOf = [&](int i) -> PoweredKaltorDevice& { return *devices[(size_t) (i % row.devices)]; };
        for (int i = 0; i < C_controls; ++i)
        {
            const long long key = deviceOf(i).answers.key;
            ids.push_back(kaltorParameter(key, i / row.devices));
            proxies.push_back(holdValueProxy<XDSPDormekProxy>(*network->manager, key, *ids.back()));
            ASSERT_NE(proxies.back(), nullptr);
            proxies.back()->afterWritePauseMilliseconds = XDSPProxy::C_afterWritePauseMilliseconds;
            juce::String heard = "0"; // the device is heard: the proxy is online
            network->manager->XDSPKaltorDataUpdated(key, ids.back()->XgenerateProxyKey(), heard);
        }
        auto target = [&](int i) { return ids[(size_t) i]->controlString.toStdString(); };
        auto touch = [&](int i, int value) {
            juce::var v(value);
            proxies[(size_t) i]->XupdateNetwork(v, false);
        };
        auto allDone = [&] {
            for (auto* proxy : proxies)
                if (proxy->XhasOwedWrite() || proxy->XgetWriteState() != XDSPProxy::C_stateIdle)
                    return false;
            return true;
        };
        // Each device answers a first write: its control connection is open.
        for (int d = 0; d < row.devices; ++d)
            touch(d, 1);
        ASSERT_TRUE(waitFor(allDone, 30000));

        const int threadsBefore = pooledWorkersOfProcess();
        const auto lost = std::chrono::steady_clock::now();
        for (auto& device : devices)
        {
            if (row.loss == Loss::restarted)
                device->control.switchOff();
            else
                ASSERT_TRUE(device->power.silence()) << device->power.why;
        }
        // A drag on each control: the newest of each is i + 1000.
        for (int i = 0; i < C_controls; ++i)
        {
            touch(i, i + 500);
            touch(i, i + 1000);
        }
        int mostThreads = pooledWorkersOfProcess();
        auto tickAndWatch = [&] {
            network->manager->XtimerCallback();
            for (int step = 0; step < 10; ++step) // the tick's second, watched
            {
                mostThreads = std::max(mostThreads, pooledWorkersOfProcess());
                juce::Thread::sleep(100);
            }
        };
        for (int tick = 0; tick < C_silentTicks; ++tick)
            tickAndWatch();
        EXPECT_LE(mostThreads, threadsBefore + 32) << "while the devices were gone";

        // Back: power again (a power cycle's device lost its connections meanwhile and resets them
        // at TCP's next retransmission), or the restarted device listens again.
        for (auto& device : devices)
        {
            if (row.loss == Loss::restarted)
                device->control.listenAgain();
            else
            {
                if (row.loss == Loss::powerCycled)
                {
                    device->control.goAway(); // its connections' state is gone: no packet of it passes
                    device->control.listenAgain();
                }
                ASSERT_TRUE(device->power.speak()) << device->power.why;
            }
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!allDone() && std::chrono::steady_clock::now() < deadline)
            tickAndWatch();
        ASSERT_TRUE(allDone());
        EXPECT_LE(mostThreads, threadsBefore + 32) << "through the return";
        // Each control's newest value arrived once; what went before it (the write on its way at
        // the loss) at most once, and nothing twice.
        for (int i = 0; i < C_controls; ++i)
        {
            const auto values = deviceOf(i).valuesSince(target(i), lost);
            ASSERT_FALSE(values.empty()) << i;
            EXPECT_EQ(values.back(), std::to_string(i + 1000)) << i;
            EXPECT_LE(values.size(), 2u) << i;
            EXPECT_EQ(std::set<std::string>(values.begin(), values.end()).size(), values.size()) << i;
        }

        // The user's next touch goes at once.
        const auto next = std::chrono::steady_clock::now();
        touch(7, 42);
        ASSERT_TRUE(waitFor([&] { return !deviceOf(7).valuesSince(target(7), next).empty(); }, 2000));
        EXPECT_EQ(deviceOf(7).valuesSince(target(7), next), std::vector<std::string> { "42" });
        ASSERT_TRUE(waitIdle(proxies[7]));

        for (auto* proxy : proxies)
            proxy->XdecreaseUseCount();
        network.reset();
        devices.clear();
    }
}

TEST_F(DormekValueProxyKaltorPowerLost, ADesignStartingWithElevenDevicesReadsItsControlsWithAFewThreadsEachDeviceInTheOrderAsked)
{
    // 11 devices and 211 controls, each read once as a page shows it (and the first 11 once more,
    // as a second widget of the same value asks again), while the devices answer each read 20 ms
    // late: every value shows, the reads of each device arrive in the order asked, and the
    // threads stay few.
    if (!ownNetwork.entered)
        GTEST_SKIP() << ownNetwork.why;
    constexpr int C_devices = 11, C_controls = 211;
    network = std::make_unique<KaltorValueNetwork>();
    std::vector<std::unique_ptr<PoweredKaltorDevice>> devices;
    for (int d = 0; d < C_devices; ++d)
        devices.push_back(std::make_unique<PoweredKaltorDevice>(0x0001000000007C01LL + d));
    std::vector<std::unique_ptr<XDSPDormekParameterID>> ids;
    std::vector<XDSPDormekProxy*> proxies;
    auto target = [&](int i) { return ids[(size_t) i]->controlString.toStdString(); };
    for (int i = 0; i < C_controls; ++i)
    {
        auto& device = *devices[(size_t) (i % C_devices)];
        ids.push_back(kaltorParameter(device.answers.key, i / C_devices));
        device.answers.setValue(ids.back()->controlString.toStdString(), std::to_string(i + 3));
        proxies.push_back(holdValueProxy<XDSPDormekProxy>(*network->manager, device.answers.key, *ids.back()));
        ASSERT_NE(proxies.back(), nullptr);
    }
    // Each device answers a first write: its control connection is open.
    for (int d = 0; d < C_devices; ++d)
    {
        juce::var first(1);
        proxies[(size_t) d]->XupdateNetwork(first, false);
    }
    ASSERT_TRUE(waitFor([&] {
        for (int d = 0; d < C_devices; ++d)
            if (proxies[(size_t) d]->XgetWriteState() != XDSPProxy::C_stateIdle)
                return false;
        return true;
    }));
    for (auto& device : devices)
        device->readMilliseconds = 20;

    const int threadsBefore = pooledWorkersOfProcess();
    for (int i = 0; i < C_controls; ++i)
        proxies[(size_t) i]->XreadProxyDSPValueFromNetwork();
    for (int d = 0; d < C_devices; ++d)
        proxies[(size_t) d]->XreadProxyDSPValueFromNetwork();
    int mostThreads = pooledWorkersOfProcess();
    ASSERT_TRUE(waitFor([&] {
        mostThreads = std::max(mostThreads, pooledWorkersOfProcess());
        for (int i = C_devices; i < C_controls; ++i)
            if (!proxies[(size_t) i]->XhasValue())
                return false;
        return true;
    }, 30000));
    EXPECT_LE(mostThreads, threadsBefore + 2 * C_devices + 2);
    for (int i = C_devices; i < C_controls; ++i)
        EXPECT_EQ((int) proxies[(size_t) i]->XgetCachedValue(), i + 3) << i;
    // Each device's reads, in the order asked (the two that go at once may meet the connection
    // either way round).
    for (int d = 0; d < C_devices; ++d)
    {
        SCOPED_TRACE("device " + std::to_string(d));
        ASSERT_TRUE(
            waitFor([&] { return devices[(size_t) d]->readsReceived().size() >= (size_t) (C_controls / C_devices); }));
        const auto reads = devices[(size_t) d]->readsReceived();
        std::vector<int> asked;
        for (int i = d; i < C_controls; i += C_devices)
            asked.push_back(i);
        for (size_t k = 0; k < reads.size() && k < asked.size(); ++k)
        {
            bool near = false;
            for (size_t j = k > 0 ? k - 1 : 0; j <= k + 1 && j < asked.size(); ++j)
                near = near || reads[k].find(" " + target(asked[j]) + ":") != std::string::npos;
            EXPECT_TRUE(near) << k << ": " << reads[k];
        }
    }

    // The user's next touch goes at once.
    const auto next = std::chrono::steady_clock::now();
    juce::var value(42);
    proxies[20]->XupdateNetwork(value, false);
    auto& device20 = *devices[20 % C_devices];
    ASSERT_TRUE(waitFor([&] { return !device20.valuesSince(target(20), next).empty(); }, 2000));
    for (auto* proxy : proxies)
        proxy->XdecreaseUseCount();
    network.reset();
}

TEST_F(DormekValueProxyKaltorPowerLost, ADragOverEightControlsOfADeviceThatAnswersGoesAsPromptlyAsEachControlsSpacingAllows)
{
    // Eight controls of one device moved together (a group) every 30 ms for 600 ms, as a finger
    // drags: while one write of the device waits for its answer, the others wait only for that
    // answer, so each control's Sets still go about every 100 ms and its last value soon after the
    // drag ends.
    constexpr int C_controls = 8, C_steps = 20;
    network = std::make_unique<KaltorValueNetwork>();
    PoweredKaltorDevice device(0x0001000000007D01LL);
    std::vector<std::unique_ptr<XDSPDormekParameterID>> ids;
    std::vector<XDSPDormekProxy*> proxies;
    for (int i = 0; i < C_controls; ++i)
    {
        ids.push_back(kaltorParameter(device.answers.key, i));
        proxies.push_back(holdValueProxy<XDSPDormekProxy>(*network->manager, device.answers.key, *ids.back()));
        ASSERT_NE(proxies.back(), nullptr);
        proxies.back()->afterWritePauseMilliseconds = XDSPProxy::C_afterWritePauseMilliseconds;
    }
    const auto began = std::chrono::steady_clock::now();
    auto next = began;
    for (int step = 1; step <= C_steps; ++step)
    {
        std::this_thread::sleep_until(next); // the drag's pace
        next += std::chrono::milliseconds(30);
        for (auto* proxy : proxies)
        {
            juce::var value(step);
            proxy->XupdateNetwork(value, false);
        }
    }
    const auto ended = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitFor([&] {
        for (auto* proxy : proxies)
            if (proxy->XhasOwedWrite() || proxy->XgetWriteState() != XDSPProxy::C_stateIdle)
                return false;
        return true;
    }));
    for (int i = 0; i < C_controls; ++i)
    {
        SCOPED_TRACE("control " + std::to_string(i));
        const auto target = ids[(size_t) i]->controlString.toStdString();
        const auto values = device.valuesSince(target, began);
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(values.back(), std::to_string(C_steps));
        // 600 ms of drag at one write per 100 ms: five or more writes, not one or two.
        EXPECT_GE(values.size(), 5u);
        EXPECT_EQ(std::set<std::string>(values.begin(), values.end()).size(), values.size());
        std::vector<PoweredKaltorDevice::Set> sets;
        {
            std::lock_guard<std::mutex> guard(device.lock);
            for (auto& set : device.sets)
                if (set.time >= began && set.frame.find(" " + target + ":") != std::string::npos)
                    sets.push_back(set);
        }
        using Milliseconds = std::chrono::duration<double, std::milli>;
        for (size_t k = 1; k < sets.size(); ++k)
            EXPECT_GE(Milliseconds(sets[k].time - sets[k - 1].time).count(), 99.0) << k;
        EXPECT_LE(Milliseconds(sets.back().time - ended).count(), 400.0);
    }
    for (auto* proxy : proxies)
        proxy->XdecreaseUseCount();
    network.reset();
}
