// The absence watch that every client pool shares, seen through two pools at once: a device
// switched off while many requests come for it from several threads.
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

// A wait that finds its connection silent asks the watch again and again (every 100 ms here): a
// device whose system answers the looks (accepting or refusing) is there at once; one heard
// meanwhile (a heartbeat) is there though no look is answered; one that answers nothing is away
// once C_suspicionMilliseconds have passed without an answer, logged once.
TEST(XDeviceAbsenceWatch, ASilentConnectionsDeviceIsAwayOnlyWhenNothingOfItIsHeard)
{
    using Silence = XDeviceAbsenceWatch::Silence;
    using Clock = std::chrono::steady_clock;
    XTestLogCapture log;
    auto* watch = XDeviceAbsenceWatch::XgetInstance();
    ASSERT_NE(watch, nullptr);
    XLoopbackListener listening;
    XUnansweredPort unanswered;
    const struct
    {
        const char* name;
        int port;
        bool heartbeats;
        bool away;
    } cases[] = {
        { "its system accepts the looks", listening.port, false, false },
        { "its system refuses the looks", XLoopbackListener::refusedPort(), false, false },
        { "no look is answered, heartbeats come", unanswered.port, true, false },
        { "nothing answers", unanswered.port, false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto started = Clock::now();
        Silence verdict = Silence::unsure;
        bool heard = false;
        while (verdict != Silence::away && Clock::now() - started < std::chrono::seconds(5))
        {
            if (c.heartbeats)
                watch->XnoteHeard("127.0.0.1");
            verdict = watch->XjudgeSilence("127.0.0.1", c.port);
            heard = heard || verdict == Silence::heard;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_EQ(verdict == Silence::away, c.away);
        if (!c.away)
            EXPECT_TRUE(heard);
        if (c.away)
            EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(XDeviceAbsenceWatch::C_suspicionMilliseconds));
        // Each ends as it began: nothing at the address is away for the next.
        watch->XnoteHeard("127.0.0.1");
    }
    EXPECT_EQ(log.count("XDeviceAbsenceWatch->XnoteSilent: 127.0.0.1:" + juce::String(unanswered.port)), 1);
}
