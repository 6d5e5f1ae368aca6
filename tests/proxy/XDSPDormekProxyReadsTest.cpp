// The Dormek value proxy's reads of Kaltor devices that accept connections and answer nothing for a
// while (a device still starting, half up), then answer: the controls of a page shown meanwhile
// are read once the device answers, and a touch made then reaches it at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "ids/XKaltorDeviceID.h"
#include "proxy/XDSPDormekProxy.h"
#include "proxy/XDSPProxyManager.h"
#include "tests/proxy/XValueProxyNetworkSupport.h"
#include "tests/proxy/XValueProxyTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

using namespace proxy_test;

namespace
{
using Clock = std::chrono::steady_clock;

/** A Kaltor device that accepts every connection and answers nothing it receives (no read, no
    keep-alive, no write) until its time to answer comes; from then on it answers as
    KaltorValueDevice. Stamps the arrival of each Set. */
struct HalfUpKaltorDevice
{
    HalfUpKaltorDevice(long long deviceKey, std::chrono::milliseconds silence)
        : answers(deviceKey), answersFrom(Clock::now() + silence)
    {
        answers.control.setResponder([this](const std::string& frame) { return answer(frame); });
        answers.announce();
    }

    std::string answer(const std::string& frame)
    {
        if (frame.rfind("\x1bSet ", 0) == 0)
        {
            std::lock_guard<std::mutex> guard(lock);
            sets.push_back({ Clock::now(), frame });
        }
        if (Clock::now() < answersFrom)
            return {}; // taken, never answered
        return answers.answer(frame);
    }

    /** When the first Set of the target arrived, if one did. */
    std::optional<Clock::time_point> firstSetOf(const std::string& target)
    {
        std::lock_guard<std::mutex> guard(lock);
        for (auto& set : sets)
            if (set.second.find(" " + target + ":") != std::string::npos)
                return set.first;
        return std::nullopt;
    }

    KaltorValueDevice answers;
    const Clock::time_point answersFrom;
    std::mutex lock;
    std::vector<std::pair<Clock::time_point, std::string>> sets;
};

class DormekValueProxyKaltorHalfUp : public ::testing::Test
{
protected:
    XTestAppFolder folder;
    XTestLogCapture log;
    KaltorValueNetwork network;
};

double millisecondsFrom(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}
} // namespace

TEST_F(DormekValueProxyKaltorHalfUp, ADeviceThatAnsweredNoReadHoldsNoTouchOnceItAnswersAndEachOfItsControlsIsReadSoonAfter)
{
    // A page with 20 controls of each device is shown as the design starts, while one device is
    // silent for 30 s, another for 2 minutes, and a third for 30 s that nobody touches (the rows
    // run side by side). Once each answers: a touch made then reaches it within 2 s, and every
    // control of it is read within 5 s (the reads whose wait ran out while it was silent are asked
    // again), touched or not. The network tick runs once a second throughout.
    struct Row
    {
        std::chrono::seconds silence;
        bool touched;
        const char* what;
    };
    const Row rows[] = { { std::chrono::seconds(30), true, "silent for 30 s, touched as it answers" },
                         { std::chrono::seconds(120), true, "silent for 2 minutes, touched as it answers" },
                         { std::chrono::seconds(30), false, "silent for 30 s, untouched" } };
    constexpr int C_controls = 20, C_touched = 13;
    struct Device
    {
        std::unique_ptr<HalfUpKaltorDevice> device;
        std::vector<std::unique_ptr<XDSPDormekParameterID>> ids;
        std::vector<XDSPDormekProxy*> proxies;
        const char* what = "";
        bool touches = true;
        bool touched = false;
        std::optional<Clock::time_point> allRead;
    };
    std::vector<Device> devices;
    long long key = 0x0001000000007E01LL;
    for (const auto& row : rows)
    {
        auto& entry = devices.emplace_back();
        entry.what = row.what;
        entry.touches = row.touched;
        entry.device = std::make_unique<HalfUpKaltorDevice>(key++, row.silence);
        auto& values = entry.device->answers;
        for (int i = 0; i < C_controls; ++i)
        {
            entry.ids.push_back(kaltorParameter(values.key, i));
            values.setValue(entry.ids.back()->controlString.toStdString(), std::to_string(100 + i));
            entry.proxies.push_back(holdValueProxy<XDSPDormekProxy>(*network.manager, values.key, *entry.ids.back()));
            ASSERT_NE(entry.proxies.back(), nullptr);
        }
    }
    // The page shows: each control asks for its value.
    for (auto& entry : devices)
        for (auto* proxy : entry.proxies)
            proxy->XreadProxyDSPValueFromNetwork();

    auto readAll = [](const Device& entry) {
        for (auto* proxy : entry.proxies)
            if (!proxy->XhasValue())
                return false;
        return true;
    };
    auto lastAnswer = Clock::now();
    for (auto& entry : devices)
        lastAnswer = std::max(lastAnswer, entry.device->answersFrom);
    const auto deadline = lastAnswer + std::chrono::seconds(10);
    auto nextTick = Clock::now();
    while (Clock::now() < deadline)
    {
        const auto now = Clock::now();
        if (now >= nextTick)
        {
            network.manager->XtimerCallback();
            nextTick += std::chrono::seconds(1);
        }
        bool settled = true;
        for (auto& entry : devices)
        {
            if (entry.touches && !entry.touched && now >= entry.device->answersFrom)
            {
                // The user touches a control as soon as the device answers.
                juce::var value(77);
                entry.proxies[C_touched]->XupdateNetwork(value, false);
                entry.touched = true;
            }
            if (!entry.allRead && readAll(entry))
                entry.allRead = now;
            settled = settled && entry.allRead
                      && (!entry.touches
                          || entry.device->firstSetOf(entry.ids[C_touched]->controlString.toStdString()));
        }
        if (settled)
            break;
        juce::Thread::sleep(10); // the poll's step
    }
    for (auto& entry : devices)
    {
        SCOPED_TRACE(entry.what);
        const auto answersFrom = entry.device->answersFrom;
        const auto set = entry.device->firstSetOf(entry.ids[C_touched]->controlString.toStdString());
        // Each row is judged on its own: a failure of one leaves the others' results to see.
        if (entry.touches)
        {
            EXPECT_TRUE(set.has_value()) << "the touch never reached the device";
            if (set.has_value())
                EXPECT_LE(millisecondsFrom(answersFrom, *set), 2000.0) << "the touch reached the device late";
        }
        EXPECT_TRUE(entry.allRead.has_value()) << "a control was never read";
        if (entry.allRead.has_value())
            EXPECT_LE(millisecondsFrom(answersFrom, *entry.allRead), 5000.0) << "the controls were read late";
        for (int i = 0; i < C_controls; ++i)
            if (i != C_touched || !entry.touches)
                EXPECT_EQ((int) entry.proxies[(size_t) i]->XgetCachedValue(), 100 + i) << i;

        // The user's next step: another touch goes at once.
        juce::var value(78);
        entry.proxies[C_touched + 1]->XupdateNetwork(value, false);
        const auto target = entry.ids[C_touched + 1]->controlString.toStdString();
        EXPECT_TRUE(waitFor([&] { return entry.device->firstSetOf(target).has_value(); }, 2000));
        EXPECT_TRUE(waitIdle(entry.proxies[C_touched + 1]));
    }
    for (auto& entry : devices)
        for (auto* proxy : entry.proxies)
            proxy->XdecreaseUseCount();
}
