// The absence watch that every client pool shares, seen through two pools at once (a device
// switched off while many requests come for it from several threads), and by tests that each
// enter a network of their own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ids/XGenericProtocolDescription.h"
#include "net/XDeviceAbsenceWatch.h"
#include "net/XTCPClient.h"
#include "net/XTCPGenericClient.h"
#include "tests/support/XLoopbackListener.h"
#include "tests/support/XOwnNetwork.h"
#include "tests/support/XPoolTestSupport.h"
#include "tests/support/XReturningDevice.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
/** Frames end with a newline. */
struct LineFraming : XGenericProtocolDescription
{
    LineFraming()
    {
        frameType = 2;
        stopBytes.loadFromHexString("0a");
    }
};

/** The figure before " looks" in the return line of the absence watch; -1 without one. */
int looksLogged(const XTestLogCapture& log, const juce::String& port)
{
    for (const auto& line : log.lines())
        if (line.contains("XDeviceAbsenceWatch: " + port + " ") && line.contains(" looks"))
            return line.upToLastOccurrenceOf(" looks", false, false).fromLastOccurrenceOf(" ", false, false).getIntValue();
    return -1;
}
} // namespace

// Six threads ask every 20 ms, through the plain and the generic pool, while the device is switched
// off for 6 s. Only requests begun before the device was known away wait for a connect; those
// after fail at once. It is looked at once a second whatever the requests, its absence and return
// are logged once, and at its return it sees the look and one connection per pool, each pool
// through within 2 s.
TEST(XDeviceAbsenceWatch, ManyRequestsThroughTwoPoolsCostTheDeviceOneLookASecond)
{
    using Clock = std::chrono::steady_clock;
    XTestLogCapture log;
    XReturningDevice device('\n', [](const std::string&) { return std::string("ok\n"); });
    XTCPClient plain;
    XstartPool(plain, plain.poolLock);
    XTCPGenericClient generic;
    XstartPool(generic, generic.clientLock);
    LineFraming framing;
    auto request = [&](int thread) {
        char reply[16];
        if (thread % 2 == 0)
            return plain.XsendMessageAndGetReply("127.0.0.1", device.port, true, (void*) "q\n", 2, reply, sizeof(reply),
                                                 false, true, '\n')
                   == 3;
        unsigned char frame[XGenericFrameReader::C_bufferSize];
        return generic.XsendMessageAndGetReply("127.0.0.1", device.port, &framing, true, "q\n", 2, frame, 2000) == 3;
    };
    for (int thread = 0; thread < 2; ++thread)
        ASSERT_TRUE(request(thread));

    constexpr int C_offMilliseconds = 6000;
    std::atomic<bool> off { true }, stop { false };
    std::atomic<int> acceptedBefore { 0 };
    Clock::time_point offAt = Clock::now(), backAt;
    std::mutex lock;
    std::vector<std::pair<long long, long long>> failures; // began after the switch-off, took
    std::vector<long long> throughAfterReturn(6, -1);
    device.switchOff();
    offAt = Clock::now();
    std::vector<std::thread> requesters;
    for (int thread = 0; thread < 6; ++thread)
        requesters.emplace_back([&, thread] {
            while (!stop)
            {
                const bool wasOff = off;
                const auto began = Clock::now();
                const bool through = request(thread);
                const auto ms = [](Clock::duration d) {
                    return (long long) std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
                };
                if (!wasOff && through)
                {
                    std::lock_guard<std::mutex> guard(lock);
                    throughAfterReturn[(size_t) thread] = ms(Clock::now() - backAt);
                    return;
                }
                if (wasOff && !through)
                {
                    std::lock_guard<std::mutex> guard(lock);
                    failures.emplace_back(ms(began - offAt), ms(Clock::now() - began));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the requests' pace
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(C_offMilliseconds)); // the device switched off
    acceptedBefore = device.accepted();
    device.listenAgain();
    {
        std::lock_guard<std::mutex> guard(lock);
        backAt = Clock::now();
    }
    off = false;
    const bool allThrough = XwaitUntil(
        [&] {
            std::lock_guard<std::mutex> guard(lock);
            for (auto ms : throughAfterReturn)
                if (ms < 0)
                    return false;
            return true;
        },
        10000);
    stop = true;
    for (auto& requester : requesters)
        requester.join();

    ASSERT_TRUE(allThrough);
    for (auto ms : throughAfterReturn)
        EXPECT_LE(ms, 2000);
    // One connect time-out (3000 ms) tells the device away; a request begun after it fails at once.
    int slow = 0;
    for (const auto& failure : failures)
    {
        if (failure.second >= 2500)
            ++slow;
        if (failure.first >= 3500)
            EXPECT_LT(failure.second, 500) << "began " << failure.first << " ms after the switch-off";
    }
    EXPECT_GE(slow, 1);
    EXPECT_GT(failures.size(), 100u);
    const juce::String port = "127.0.0.1:" + juce::String(device.port);
    EXPECT_EQ(log.count("XDeviceAbsenceWatch->XnoteUnanswered: " + port), 1);
    EXPECT_EQ(log.count("XDeviceAbsenceWatch: " + port), 1);
    const int looks = looksLogged(log, port);
    EXPECT_GE(looks, 1);
    EXPECT_LE(looks, C_offMilliseconds / 1000);
    EXPECT_LE(device.accepted() - acceptedBefore, 3); // the look, and one connection per pool
    EXPECT_LE(log.count("Failed to get connection"), 2);

    plain.XstopClient();
    generic.XstopClient();
}

// Tests that enter networks of their own one after another share the one watch: in each network in
// turn, a device switched off for 3 s is looked at there, so that only the request that found it
// away paid a connect time-out and the first request after its return goes through within 2 s.
TEST(XDeviceAbsenceWatch, EachNetworkATestEntersInTurnHasItsAwayDevicesLookedAtThere)
{
    for (int round = 1; round <= 2; ++round)
    {
        SCOPED_TRACE("network " + std::to_string(round));
        XOwnNetwork network;
        if (!network.entered)
            GTEST_SKIP() << network.why;
        XReturningDevice device('\n', [](const std::string&) { return std::string("ok\n"); });
        XTCPClient plain;
        XstartPool(plain, plain.poolLock);
        XexpectReachedSoonAfterBeingSwitchedOff(
            device,
            [&] {
                char reply[16];
                return plain.XsendMessageAndGetReply("127.0.0.1", device.port, true, (void*) "q\n", 2, reply,
                                                     sizeof(reply), false, true, '\n')
                       == 3;
            },
            { 3000 });
        plain.XstopClient();
    }
}
