#pragma once
// The checks of a value proxy whose device resets every connect for a while, as a device at its
// limit of connections does, and then takes connections again, or pauses whole for a while: what
// the kinds of value proxy whose writes go on the shared pools' connections share.

#include <chrono>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "proxy/XDSPProxy.h"
#include "tests/proxy/XValueProxyTestSupport.h"

namespace proxy_test
{
/** A device of the proxy's as the check sees it: admit(true) lets it take connections again (one
    at a time), admit(false) makes it reset every connect; resets() counts the connects it reset;
    tick() is the network tick; received() the values the device took, in order. */
struct ResettingDevice
{
    std::function<void(bool)> admit;
    std::function<int()> resets;
    std::function<void()> tick;
    std::function<std::vector<int>()> received;
};

/** The device resets every connect for 4 s, then takes them again, while the network tick runs
    once a second. Touches 40, 41 and 42 meanwhile: the device is tried about once a second at
    most (the touches' writes, then an owed write a tick), never in a storm, and nothing reaches it
    twice. Where its reset answered a write untaken, the write is owed and its newest value reaches
    the device within 2 s of its next acceptance; where the device's system took the write before
    the reset, it was told written and is lost with the connection. Either way the user's next
    touch, once the device takes connections again, reaches it at once. */
inline void expectOwedWriteReachesAResettingDevice(XDSPProxy* proxy, const ResettingDevice& device)
{
    using Clock = std::chrono::steady_clock;
    auto touch = [proxy](int to) {
        juce::var value(to);
        proxy->XupdateNetwork(value, false);
    };
    auto settled = [proxy] { return !proxy->XisWriterActive() && proxy->XgetWriteState() == XDSPProxy::C_stateIdle; };
    device.admit(false);
    const int resetsBefore = device.resets();
    touch(40);
    ASSERT_TRUE(waitFor([&] { return !proxy->XisWriterActive(); }));
    touch(41);
    touch(42);

    const auto refusingUntil = Clock::now() + std::chrono::seconds(4);
    auto nextTick = Clock::now();
    while (Clock::now() < refusingUntil)
    {
        if (Clock::now() >= nextTick)
        {
            device.tick();
            nextTick += std::chrono::seconds(1);
        }
        waitFor([&] { return Clock::now() >= std::min(nextTick, refusingUntil); });
    }
    // The touches' writes, then one a tick (0, 1, 2, 3 and perhaps 4 s), with one tick's
    // jitter to spare; connects made again at once would double it.
    EXPECT_LE(device.resets() - resetsBefore, 7) << "the refusing device was tried in a storm";
    EXPECT_GE(device.resets() - resetsBefore, 1) << "the refusing device was not tried";
    const bool owed = proxy->XhasOwedWrite();
    device.admit(true);
    const auto takenAt = Clock::now();
    if (owed)
    {
        while (device.received().empty() && Clock::now() - takenAt < std::chrono::seconds(3))
        {
            device.tick();
            waitFor([&] { return !device.received().empty(); }, 1000);
        }
        ASSERT_EQ(device.received(), std::vector<int> { 42 }) << "the owed value never reached the device";
        const double afterAcceptance = std::chrono::duration<double, std::milli>(Clock::now() - takenAt).count();
        EXPECT_LE(afterAcceptance, 2000.0);
    }
    else
        EXPECT_TRUE(device.received().empty());
    ASSERT_TRUE(waitFor(settled));
    EXPECT_FALSE(proxy->XhasOwedWrite());

    const auto before = device.received().size();
    touch(43);
    ASSERT_TRUE(waitFor([&] { return device.received().size() == before + 1; }, 1000));
    EXPECT_EQ(device.received().back(), 43);
    ASSERT_TRUE(waitIdle(proxy));
}

/** A device of the proxy's that can pause: pauseAtNextWrite(ms) makes it work that long on the
    next write it reads, reading and answering nothing meanwhile (as a device busy with its flash
    does); tick() is the network tick; received() the values the device took, in order. */
struct PausingDevice
{
    std::function<void(int)> pauseAtNextWrite;
    std::function<void()> tick;
    std::function<std::vector<int>()> received;
};

/** The device pauses whole at the touch 40 for pauseMilliseconds (beyond the write's reply wait,
    where the write awaits a reply), the network tick running once a second, and goes on: it has
    taken 40 once, and not again within 2 s of going on (a string may count or toggle on its
    device: one that may have reached it is never sent again). The step after: touches 41 and 42
    reach it at once, in order, once each. */
inline void expectNoWriteAppliedTwiceAcrossAPause(XDSPProxy* proxy, const PausingDevice& device, int pauseMilliseconds)
{
    using Clock = std::chrono::steady_clock;
    auto touch = [proxy](int to) {
        juce::var value(to);
        proxy->XupdateNetwork(value, false);
    };
    device.pauseAtNextWrite(pauseMilliseconds);
    touch(40);
    // Owed writes are tried again at the tick: 2 s of ticks after the device goes on would send 40
    // again if it were owed.
    const auto until = Clock::now() + std::chrono::milliseconds(pauseMilliseconds + 2500);
    for (auto nextTick = Clock::now(); Clock::now() < until;)
    {
        if (Clock::now() >= nextTick)
        {
            device.tick();
            nextTick += std::chrono::seconds(1);
        }
        waitFor([&] { return device.received().size() > 1 || Clock::now() >= std::min(nextTick, until); });
    }
    EXPECT_EQ(device.received(), std::vector<int> { 40 }) << "the write was applied twice, or never";
    ASSERT_TRUE(waitIdle(proxy));

    touch(41);
    ASSERT_TRUE(waitFor([&] { return device.received().size() >= 2; }, 5000));
    touch(42);
    ASSERT_TRUE(waitFor([&] { return device.received().size() >= 3; }, 5000));
    EXPECT_EQ(device.received(), (std::vector<int> { 40, 41, 42 }));
    ASSERT_TRUE(waitIdle(proxy));
}
} // namespace proxy_test
