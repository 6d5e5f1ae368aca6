#pragma once
// Shared by the tests of the Brivanta family proxies: a fixture with a temporary application folder
// and log, the Brivanta service's TCP client running, the network tick run by a thread of the test,
// and a simulated device on loopback whose TCP port the service talks to.

#include <gtest/gtest.h>
#include <cstring>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "ids/XBrivantaDeviceID.h"
#include "net/XBrivantaService.h"
#include "net/XNetworkTimerManager.h"
#include "net/XTCPClient.h"
#include "core/XSystemSetting.h"
#include "tests/net/XBrivantaDevicePeer.h"
#include "tests/proxy/XBrivantaDeviceRecord.h"
#include "tests/proxy/XProxyTestSupport.h"
#include "tests/support/XTestLogCapture.h"

namespace brivanta_test
{
class BrivantaFamilyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& s = XBrivantaService::C_Singleton;
        previousPort = s.deviceTCPPort;
        // The TCP client alone, running but not on the tick: the tick below runs on a thread of the
        // test, and the client's start takes its own lock before the tick's (on the message thread
        // in the application, where both are one thread).
        s.XstopClient();
        s.tcpClient = std::make_unique<XTCPClient>();
        {
            const juce::ScopedLock guard(s.tcpClient->poolLock);
            s.tcpClient->running = true;
        }
        s.deviceTCPPort = device.peer.listener.port;
        // The network tick as the message thread would run it: these tests do not run the message
        // loop, and a silent tick would make the timer's watchdog log while the test's log capture
        // still changes the logging switch.
        tickFeeder = std::thread([this] {
            while (!stopTicks.load())
            {
                if (auto* timer = XNetworkTimerManager::XgetInstance())
                    timer->timerCallback();
                std::unique_lock<std::mutex> guard(tickLock);
                tickWake.wait_for(guard, std::chrono::milliseconds(C_tickMilliseconds), [this] { return stopTicks.load(); });
            }
        });
    }
    void TearDown() override
    {
        {
            std::lock_guard<std::mutex> guard(tickLock);
            stopTicks = true;
        }
        tickWake.notify_all();
        tickFeeder.join();
        auto& s = XBrivantaService::C_Singleton;
        s.XstopClient();
        s.deviceTCPPort = previousPort;
    }

    juce::File appFolder() const { return juce::File(XSystemSetting::C_Singleton.applicationFolder); }
    juce::File cacheFile(const char* suffix) const
    {
        return appFolder().getChildFile(juce::String(deviceKey()) + suffix);
    }

    static constexpr int C_tickMilliseconds = 500;

    XTestLogCapture log;
    SimulatedDevice device;
    int previousPort = 0;
    std::thread tickFeeder;
    std::atomic<bool> stopTicks { false };
    std::mutex tickLock;
    std::condition_variable tickWake;
};
} // namespace brivanta_test
