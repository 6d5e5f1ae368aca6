// The Dormek value proxy's reads of Kaltor devices: devices that accept connections and answer
// nothing for a while (a device still starting, half up), then answer, whose controls of a page
// shown meanwhile are read once the device answers, a touch made then reaching it at once; a
// device that is slow to read; a device that takes only the connections a device is given; a
// multiple read a device leaves waiting; a drag, between whose writes the device's other controls
// are read. Reads never hold a touch up.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <thread>

#include "ids/XKaltorDeviceID.h"
#include "net/XKaltorMessage.h"
#include "net/XKaltorService.h"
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
    // run side by side). Once each answers: a touch made then reaches it within 2 s (it cuts the
    // read that waits, or finds the reads held), and every control of it is read within 5 s (the
    // reads whose wait ran out while it was silent are asked again). The untouched device keeps
    // the first read's whole reply wait: it showed nothing of dropping it; its controls are read
    // within 5 s of that wait's end. The network tick runs once a second throughout.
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
    const auto shownAt = Clock::now();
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
        const auto readFrom = entry.touches ? answersFrom
                                            : std::max(answersFrom, shownAt + std::chrono::milliseconds(
                                                                                  XTCPKaltorClient::C_replyMilliseconds));
        if (entry.allRead.has_value())
            EXPECT_LE(millisecondsFrom(readFrom, *entry.allRead), 5000.0) << "the controls were read late";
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

namespace
{
/** A Kaltor device on loopback whose every read takes its time (the device's own work: a read of
    the nth target of the list takes readSeconds[n]), while keep-alives and writes are answered at
    once. Stamps each Set and counts the Gets of each target. */
/** A device's work on a request, which a stop of the test ends early: waits on stopped under
    lock until stopping. */
struct StoppableWork
{
    void stop()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            stopping = true;
        }
        stopped.notify_all();
    }

    std::mutex lock;
    std::condition_variable stopped;
    bool stopping = false;
};

struct SlowReadingKaltorDevice : StoppableWork
{
    SlowReadingKaltorDevice(long long deviceKey, std::vector<std::string> readTargets, std::vector<int> readSeconds)
        : answers(deviceKey), targets(std::move(readTargets)), seconds(std::move(readSeconds))
    {
        answers.control.setResponder([this](const std::string& frame) { return answer(frame); });
        answers.announce();
    }
    ~SlowReadingKaltorDevice() { stop(); }

    std::string answer(const std::string& frame)
    {
        std::unique_lock<std::mutex> guard(lock);
        if (frame.rfind("\x1bSet ", 0) == 0)
            sets.push_back({ Clock::now(), frame });
        if (frame.rfind("\x1bGet ", 0) == 0)
            for (size_t i = 0; i < targets.size(); ++i)
                if (frame.find(" " + targets[i] + ":") != std::string::npos)
                {
                    ++gets[targets[i]];
                    lastGet = Clock::now();
                    // Working on the read; a stop of the test ends the work early.
                    stopped.wait_for(guard, std::chrono::seconds(seconds[i]), [this] { return stopping; });
                }
        guard.unlock();
        return answers.answer(frame);
    }


    int getsOf(const std::string& target)
    {
        std::lock_guard<std::mutex> guard(lock);
        return gets[target];
    }
    std::optional<Clock::time_point> lastGetAt()
    {
        std::lock_guard<std::mutex> guard(lock);
        return lastGet;
    }
    std::optional<Clock::time_point> firstSetOf(const std::string& target)
    {
        std::lock_guard<std::mutex> guard(lock);
        for (auto& set : sets)
            if (set.second.find(" " + target + ":") != std::string::npos)
                return set.first;
        return std::nullopt;
    }

    KaltorValueDevice answers;
    const std::vector<std::string> targets;
    const std::vector<int> seconds;
    std::map<std::string, int> gets;
    std::optional<Clock::time_point> lastGet;
    std::vector<std::pair<Clock::time_point, std::string>> sets;
};

class DormekValueProxyKaltorReads : public ::testing::Test
{
protected:
    XTestAppFolder folder;
    XTestLogCapture log;
    KaltorValueNetwork network;
};

/** The device's record as the panel knows it (its control and update ports on loopback). */
std::unique_ptr<XKaltorDeviceID> recordOf(KaltorValueDevice& device)
{
    auto record = std::make_unique<XKaltorDeviceID>();
    record->deviceID = (uint64_t) device.key;
    record->ipText = "127.0.0.1";
    record->controlPort = (uint32_t) device.control.port;
    record->updatePort = (uint32_t) device.update.port;
    return record;
}
} // namespace

TEST_F(DormekValueProxyKaltorReads, ASlowReaderHasEachValueReadWithOneGetAndATouchMeanwhileReachesItAtOnce)
{
    // Reads of 6, 7 and 8 s each: every read keeps its whole reply wait, and none is asked twice.
    constexpr int C_read = 3;
    std::vector<std::unique_ptr<XDSPDormekParameterID>> ids;
    std::vector<std::string> targets;
    for (int i = 0; i <= C_read; ++i)
    {
        ids.push_back(kaltorParameter(0x0001000000007E11LL, i));
        targets.push_back(ids.back()->controlString.toStdString());
    }
    SlowReadingKaltorDevice device(0x0001000000007E11LL, { targets[0], targets[1], targets[2] }, { 6, 7, 8 });
    std::vector<XDSPDormekProxy*> proxies;
    for (int i = 0; i <= C_read; ++i)
    {
        device.answers.setValue(targets[(size_t) i], std::to_string(100 + i));
        proxies.push_back(holdValueProxy<XDSPDormekProxy>(*network.manager, device.answers.key, *ids[(size_t) i]));
        ASSERT_NE(proxies.back(), nullptr);
    }
    auto shows = [&](int i, int value) { return proxies[(size_t) i]->XhasValue() && (int) proxies[(size_t) i]->XgetCachedValue() == value; };

    for (int i = 0; i < C_read; ++i)
        proxies[(size_t) i]->XreadProxyDSPValueFromNetwork();
    EXPECT_TRUE(waitFor([&] { return shows(0, 100) && shows(1, 101) && shows(2, 102); }, 30000));
    for (int i = 0; i < C_read; ++i)
        EXPECT_EQ(device.getsOf(targets[(size_t) i]), 1) << "read " << i << " was asked again";
    EXPECT_EQ(device.answers.control.connections(), 1) << "the control connection was replaced";

    // The user's next step: the page is shown again after the device changed two values, and a
    // control is touched while the first read waits. The device takes no other request while it
    // works on a read: the touch goes behind that read on the same connection, reaches the device
    // as soon as the device is done with it, and goes before the read asked before it that had
    // not gone yet. No connection more, none closed; the screen shows what the device holds.
    device.answers.setValue(targets[0], "200");
    device.answers.setValue(targets[1], "201");
    const auto before = *device.lastGetAt();
    proxies[0]->XreadProxyDSPValueFromNetwork();
    proxies[1]->XreadProxyDSPValueFromNetwork();
    ASSERT_TRUE(waitFor([&] { return *device.lastGetAt() > before; }, 5000));
    const auto readBegan = *device.lastGetAt();
    ASSERT_TRUE(waitFor([&] { return Clock::now() - readBegan >= std::chrono::seconds(1); }, 3000));
    juce::var touched(77);
    proxies[C_read]->XupdateNetwork(touched, false);
    ASSERT_TRUE(waitFor([&] { return device.firstSetOf(targets[C_read]).has_value(); }, 10000));
    const auto setAt = *device.firstSetOf(targets[C_read]);
    EXPECT_LE(millisecondsFrom(readBegan + std::chrono::seconds(6), setAt), 500.0)
        << "the touch waited longer than the device's read";
    EXPECT_TRUE(waitIdle(proxies[C_read]));
    EXPECT_TRUE(waitFor([&] { return shows(0, 200) && shows(1, 201); }, 30000));
    EXPECT_GE(*device.lastGetAt(), setAt) << "the read asked before the touch went first";
    EXPECT_EQ(device.getsOf(targets[0]), 2) << "a read was asked again";
    EXPECT_EQ(device.getsOf(targets[1]), 2);
    EXPECT_EQ((int) proxies[C_read]->XgetCachedValue(), 77);
    EXPECT_EQ(device.answers.control.connections(), 1) << "the touch cost the device a connection";
    // A read given up for a write is no failure of the device's.
    for (const char* line : { "Timeout on Read", "Connection lost", "Error sending Kaltor DSP read command",
                              "Connection already inactive" })
        EXPECT_EQ(log.count(line), 0) << line;

    device.stop();
    for (auto* proxy : proxies)
        proxy->XdecreaseUseCount();
}

TEST_F(DormekValueProxyKaltorReads, ADeviceThatTakesOnlyItsControlAndUpdateConnectionsHasEveryReadWriteAndUpdateGoThrough)
{
    // The device resets any connect beyond the two a device is given: control and update.
    constexpr int C_controls = 33;
    KaltorValueDevice device(0x0001000000007E21LL);
    auto admit = [&] { return device.control.openConnections() + device.update.openConnections() < 2; };
    device.control.setAdmission(admit);
    device.update.setAdmission(admit);
    device.announce();
    std::vector<std::unique_ptr<XDSPDormekParameterID>> ids;
    std::vector<XDSPDormekProxy*> proxies;
    for (int i = 0; i < C_controls; ++i)
    {
        ids.push_back(kaltorParameter(device.key, i));
        device.setValue(ids.back()->controlString.toStdString(), std::to_string(100 + i));
        proxies.push_back(holdValueProxy<XDSPDormekProxy>(*network.manager, device.key, *ids.back()));
        ASSERT_NE(proxies.back(), nullptr);
    }
    auto record = recordOf(device);
    XKaltorService::XreconnectRemoteDeviceUpdateConnection(record.get());
    ASSERT_TRUE(waitFor([&] { return device.update.connections() == 1; }, 5000));

    // Reads, writes and an update, then a quiet while with the network tick running.
    for (auto* proxy : proxies)
        proxy->XreadProxyDSPValueFromNetwork();
    EXPECT_TRUE(waitFor([&] {
        for (int i = 0; i < C_controls; ++i)
            if (!proxies[(size_t) i]->XhasValue() || (int) proxies[(size_t) i]->XgetCachedValue() != 100 + i)
                return false;
        return true;
    }, 10000));
    for (int i = 0; i < 5; ++i)
    {
        juce::var value(300 + i);
        proxies[(size_t) i]->XupdateNetwork(value, false);
    }
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_TRUE(waitFor([&] { return !device.framesOf(device.control, "Set", ids[(size_t) i]->controlString.toStdString()).empty(); }));
        EXPECT_TRUE(waitIdle(proxies[(size_t) i]));
    }
    device.update.push(kaltor_wire::numericFrame("Update", { { ids[10]->controlString.toStdString(), "555" } }));
    EXPECT_TRUE(waitFor([&] { return (int) proxies[10]->XgetCachedValue() == 555; }));
    // The network tick's own watchdog line (no message loop runs in the test) is not the device's.
    auto deviceLines = [&] {
        juce::StringArray lines;
        for (auto& line : log.lines())
            if (!line.contains("Detected failed timer"))
                lines.add(line);
        return lines;
    };
    const int linesBefore = deviceLines().size();
    const auto quietUntil = Clock::now() + std::chrono::seconds(6);
    auto nextTick = Clock::now();
    waitFor([&] {
        if (Clock::now() >= nextTick)
        {
            network.manager->XtimerCallback();
            nextTick += std::chrono::seconds(1);
        }
        return Clock::now() >= quietUntil;
    }, 10000);
    const auto after = deviceLines();
    EXPECT_EQ(after.size(), linesBefore) << after.joinIntoString("\n");

    EXPECT_EQ(device.control.resets() + device.update.resets(), 0);
    EXPECT_EQ(device.control.connections(), 1);
    EXPECT_EQ(device.update.connections(), 1);
    for (auto* proxy : proxies)
        proxy->XdecreaseUseCount();
}

TEST_F(DormekValueProxyKaltorReads, AMultipleReadTheDeviceLeftWaitingHoldsNoTouchAndIsAskedAgainAfterIt)
{
    // The reads of a device just back (restarted, or a design just run) go in one multi-segment
    // Get on the control connection; the device drops the first and answers the rest.
    constexpr int C_controls = 5;
    KaltorValueDevice device(0x0001000000007E31LL);
    std::mutex lock;
    std::vector<std::pair<Clock::time_point, std::string>> frames;
    device.control.setResponder([&](const std::string& frame) {
        const bool get = frame.rfind("\x1bGet ", 0) == 0;
        {
            std::lock_guard<std::mutex> guard(lock);
            frames.push_back({ Clock::now(), frame });
            if (get && device.framesOf(device.control, "Get").size() == 1)
                return std::string();
        }
        if (!get)
        {
            // A Set is held from then on, as a device holds it.
            if (frame.rfind("\x1bSet ", 0) == 0)
            {
                XKaltorWireSegments set;
                const auto blank = frame.find(' ');
                XsplitKaltorSegments(frame.substr(blank + 1, frame.size() - blank - 2), set);
                for (auto& segment : set)
                    device.setValue(segment.first, segment.second);
            }
            return device.answer(frame);
        }
        // Every target asked for, with its value.
        XKaltorWireSegments asked, answered;
        const auto blank = frame.find(' ');
        XsplitKaltorSegments(frame.substr(blank + 1, frame.size() - blank - 2), asked);
        std::lock_guard<std::mutex> guard(device.lock);
        for (auto& segment : asked)
            answered.push_back({ segment.first, device.values[segment.first] });
        return kaltor_wire::numericFrame("Ok", answered);
    });
    device.announce();
    std::vector<std::unique_ptr<XDSPDormekParameterID>> ids;
    std::vector<XDSPDormekProxy*> proxies;
    juce::Array<XDSPParameterID*, juce::DummyCriticalSection, 0> list;
    for (int i = 0; i < C_controls; ++i)
    {
        ids.push_back(kaltorParameter(device.key, i));
        device.setValue(ids.back()->controlString.toStdString(), std::to_string(100 + i));
        proxies.push_back(holdValueProxy<XDSPDormekProxy>(*network.manager, device.key, *ids.back()));
        ASSERT_NE(proxies.back(), nullptr);
        list.add(ids.back().get());
    }
    auto record = recordOf(device);
    std::atomic<int> result { -1 };
    std::thread reader([&] { result = XKaltorService::XsendDeviceDSPMultipleRead(record.get(), list) ? 1 : 0; });
    // The keep-alive behind the dropped read may have found it out already: asked again.
    ASSERT_TRUE(waitFor([&] { return !device.framesOf(device.control, "Get").empty(); }, 5000));
    const auto getAt = Clock::now();
    ASSERT_TRUE(waitFor([&] { return Clock::now() - getAt >= std::chrono::seconds(1); }, 3000));

    juce::var touched(77);
    const auto touchedAt = Clock::now();
    proxies[0]->XupdateNetwork(touched, false);
    const auto target = ids[0]->controlString.toStdString();
    ASSERT_TRUE(waitFor([&] { return !device.framesOf(device.control, "Set", target).empty(); }, 5000));
    std::optional<Clock::time_point> setAt;
    {
        std::lock_guard<std::mutex> guard(lock);
        for (auto& frame : frames)
            if (!setAt && frame.second.rfind("\x1bSet ", 0) == 0)
                setAt = frame.first;
    }
    EXPECT_LE(millisecondsFrom(touchedAt, *setAt), 500.0) << "the touch reached the device late";
    EXPECT_TRUE(waitFor([&] { return result.load() >= 0; }, 5000)) << "the multiple read was not asked again";
    reader.join();
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(device.framesOf(device.control, "Get").size(), 2u);
    EXPECT_TRUE(waitIdle(proxies[0]));
    for (int i = 1; i < C_controls; ++i)
        EXPECT_EQ((int) proxies[(size_t) i]->XgetCachedValue(), 100 + i) << i;
    // The user's next step: another touch goes at once.
    juce::var again(78);
    proxies[1]->XupdateNetwork(again, false);
    EXPECT_TRUE(waitFor([&] { return !device.framesOf(device.control, "Set", ids[1]->controlString.toStdString()).empty(); }, 2000));
    EXPECT_EQ(log.count("Timeout on Read"), 0);
    for (auto* proxy : proxies)
        proxy->XdecreaseUseCount();
}

TEST_F(DormekValueProxyKaltorReads, ABlockOrFileReadTheDeviceLeftWaitingHoldsNoTouchAndIsAskedAgainAfterIt)
{
    // The other reads on the control connection of a device just back or of a design just run:
    // the block of current values, a file's chunk, the clock. The device drops the first request
    // of the kind and answers the rest; a touch meanwhile goes at once.
    const std::string content = "current values";
    const struct
    {
        const char* what;
        const char* word;
        std::function<bool(XKaltorDeviceID&)> read;
    } rows[] = {
        { "the current-value block", "Download",
          [](XKaltorDeviceID& record) {
              unsigned char buffer[256];
              unsigned int length = sizeof(buffer);
              return XKaltorService::XreadDeviceCurrentDSPValue(&record, buffer, length) && length > 0;
          } },
        { "a file's chunk", "DownloadFile",
          [&content](XKaltorDeviceID& record) {
              juce::String name = "/root/data.bin";
              std::string buffer(content.size(), '\0');
              return XKaltorService::XreadDeviceFile(&record, name, reinterpret_cast<unsigned char*>(&buffer[0]),
                                                     (unsigned int) buffer.size())
                     && buffer == content;
          } },
        { "the clock", "GetStr",
          [](XKaltorDeviceID& record) {
              juce::String clock;
              return XKaltorService::XreadDeviceRTClock(&record, clock) && clock == "12:00";
          } },
    };
    long long key = 0x0001000000007E40LL;
    for (const auto& row : rows)
    {
        KaltorValueDevice device(++key);
        const std::string word = "\x1b" + std::string(row.word) + " ";
        device.control.setResponder([&](const std::string& frame) {
            using namespace kaltor_wire;
            if (frame.rfind(word, 0) != 0)
                return device.answer(frame);
            if (device.framesOf(device.control, row.word).size() == 1)
                return std::string(); // taken, never answered
            if (std::string(row.word) == "GetStr")
                return stringFrame("Ok", { { "/Sys/Clock", "12:00" } });
            const std::string target = binaryOf(frame).first;
            if (std::string(row.word) == "Download")
                return binaryFrame("Ok", target, content);
            juce::Array<unsigned int> range;
            unsigned int nameLength = 0;
            XKaltorMessage::XinterpretFileTargetInfo(reinterpret_cast<const unsigned char*>(target.data()),
                                                     (unsigned int) target.size(), nameLength, range);
            return binaryFrame("Ok", target, content.substr(range[0], range[1] - range[0]));
        });
        device.announce();
        auto id = kaltorParameter(device.key, 1);
        auto* proxy = holdValueProxy<XDSPDormekProxy>(*network.manager, device.key, *id);
        ASSERT_NE(proxy, nullptr) << row.what;
        auto record = recordOf(device);
        std::atomic<int> result { -1 };
        std::thread reader([&] { result = row.read(*record) ? 1 : 0; });
        // The keep-alive behind the dropped read may have found it out already: asked again.
        ASSERT_TRUE(waitFor([&] { return !device.framesOf(device.control, row.word).empty(); }, 5000)) << row.what;
        const auto askedAt = Clock::now();
        ASSERT_TRUE(waitFor([&] { return Clock::now() - askedAt >= std::chrono::seconds(1); }, 3000));

        juce::var touched(77);
        proxy->XupdateNetwork(touched, false);
        const auto target = id->controlString.toStdString();
        EXPECT_TRUE(waitFor([&] { return !device.framesOf(device.control, "Set", target).empty(); }, 500))
            << row.what << ": the touch did not reach the device within 0.5 s";
        ASSERT_TRUE(waitFor([&] { return !device.framesOf(device.control, "Set", target).empty(); }, 60000))
            << row.what;
        EXPECT_TRUE(waitFor([&] { return result.load() >= 0; }, 5000)) << row.what << ": the read was not asked again";
        reader.join();
        EXPECT_EQ(result.load(), 1) << row.what;
        EXPECT_EQ(device.framesOf(device.control, row.word).size(), 2u) << row.what;
        EXPECT_TRUE(waitIdle(proxy)) << row.what;
        // The user's next step: another touch goes at once.
        juce::var again(78);
        proxy->XupdateNetwork(again, false);
        EXPECT_TRUE(waitFor([&] { return device.framesOf(device.control, "Set", target).size() == 2; }, 2000))
            << row.what;
        EXPECT_TRUE(waitIdle(proxy)) << row.what;
        proxy->XdecreaseUseCount();
    }
    EXPECT_EQ(log.count("Timeout on Read"), 0);
}

TEST_F(DormekValueProxyKaltorReads, FiveDevicesWhoseReadsWaitAndFiveSwitchedOffLogAFewLinesAMinute)
{
    // Five devices answer keep-alives and writes but no read; five more were switched off after
    // they were found. A page shows three controls of each, with the network tick once a second,
    // for a minute and a bit: no line per control, no line per second, a few per reply wait.
    constexpr int C_devices = 5, C_controls = 3;
    struct Device
    {
        std::unique_ptr<KaltorValueDevice> device;
        std::vector<std::unique_ptr<XDSPDormekParameterID>> ids;
        std::vector<XDSPDormekProxy*> proxies;
    };
    std::vector<Device> devices;
    for (int d = 0; d < 2 * C_devices; ++d)
    {
        auto& entry = devices.emplace_back();
        entry.device = std::make_unique<KaltorValueDevice>(0x0001000000007F00LL + d);
        auto* values = entry.device.get();
        values->control.setResponder([values](const std::string& frame) {
            return frame.rfind("\x1bGet ", 0) == 0 ? std::string() : values->answer(frame);
        });
        values->announce();
        for (int i = 0; i < C_controls; ++i)
        {
            entry.ids.push_back(kaltorParameter(values->key, i));
            entry.proxies.push_back(holdValueProxy<XDSPDormekProxy>(*network.manager, values->key, *entry.ids.back()));
            ASSERT_NE(entry.proxies.back(), nullptr);
        }
    }
    // Switched off: nothing listens on their ports any more.
    for (int d = C_devices; d < 2 * C_devices; ++d)
        devices[(size_t) d].device.reset();

    auto bytesLogged = [&] {
        size_t bytes = 0;
        for (auto& line : log.lines())
            if (!line.contains("Detected failed timer")) // the test's missing message loop
                bytes += (size_t) line.getNumBytesAsUTF8() + 1;
        return bytes;
    };
    for (auto& entry : devices)
        for (auto* proxy : entry.proxies)
            proxy->XreadProxyDSPValueFromNetwork();
    auto nextTick = Clock::now();
    auto runFor = [&](std::chrono::seconds span) {
        const auto until = Clock::now() + span;
        waitFor([&] {
            if (Clock::now() >= nextTick)
            {
                network.manager->XtimerCallback();
                nextTick += std::chrono::seconds(1);
            }
            return Clock::now() >= until;
        }, (int) std::chrono::milliseconds(span).count() + 5000);
    };
    // The switched-off devices' first refusals are logged once, as they are found; then a minute,
    // in which each waiting device's read runs out of its reply wait once.
    runFor(std::chrono::seconds(10));
    const size_t before = bytesLogged();
    runFor(std::chrono::seconds(60));
    const size_t logged = bytesLogged() - before;
    EXPECT_LE(logged, (size_t) 3072) << log.lines().joinIntoString("\n");
    EXPECT_EQ(log.count("No answer from"), 0);

    // The user's next step: a touch of a device whose read waits again reaches it at once.
    auto& waiting = devices.front();
    const auto target = waiting.ids[0]->controlString.toStdString();
    juce::var value(9);
    waiting.proxies[0]->XupdateNetwork(value, false);
    EXPECT_TRUE(waitFor([&] { return !waiting.device->framesOf(waiting.device->control, "Set", target).empty(); }, 1000));
    EXPECT_TRUE(waitIdle(waiting.proxies[0]));
    for (auto& entry : devices)
        for (auto* proxy : entry.proxies)
            proxy->XdecreaseUseCount();
}

namespace
{
/** A Kaltor device whose reader is busy the given time with each Get before it answers, stamping
    when it answered each Get's target and when each Set came with its value. */
struct PacedReadingKaltorDevice : StoppableWork
{
    PacedReadingKaltorDevice(long long deviceKey, std::chrono::milliseconds perRead) : answers(deviceKey), readTime(perRead)
    {
        answers.control.setResponder([this](const std::string& frame) { return answer(frame); });
        answers.announce();
    }
    ~PacedReadingKaltorDevice() { stop(); }

    std::string answer(const std::string& frame)
    {
        std::unique_lock<std::mutex> guard(lock);
        if (frame.rfind("\x1bSet ", 0) == 0)
        {
            const auto colon = frame.rfind(':');
            sets.push_back({ Clock::now(), std::atoi(frame.substr(colon + 1).c_str()) });
        }
        if (frame.rfind("\x1bGet ", 0) == 0)
        {
            // Working on the read; a stop of the test ends the work early.
            stopped.wait_for(guard, readTime, [this] { return stopping; });
            const auto blank = frame.find(' '), colon = frame.find(':');
            read[frame.substr(blank + 1, colon - blank - 1)] = Clock::now();
        }
        guard.unlock();
        return answers.answer(frame);
    }
    std::optional<Clock::time_point> readAt(const std::string& target)
    {
        std::lock_guard<std::mutex> guard(lock);
        const auto found = read.find(target);
        return found == read.end() ? std::nullopt : std::optional<Clock::time_point>(found->second);
    }
    std::vector<std::pair<Clock::time_point, int>> setsSoFar()
    {
        std::lock_guard<std::mutex> guard(lock);
        return sets;
    }

    KaltorValueDevice answers;
    const std::chrono::milliseconds readTime;
    std::map<std::string, Clock::time_point> read;
    std::vector<std::pair<Clock::time_point, int>> sets;
};

/** A finger dragging a control: a new value every 20 ms, on a thread of its own, for the given
    time; the last value it gave and when it lifted. */
struct DraggingFinger : StoppableWork
{
    DraggingFinger(XDSPDormekProxy* proxy, std::chrono::milliseconds length)
    {
        finger = std::thread([this, proxy, length] {
            const auto until = Clock::now() + length;
            std::unique_lock<std::mutex> guard(lock);
            for (int value = 1; Clock::now() < until && !stopping; ++value)
            {
                guard.unlock();
                juce::var moved(value);
                proxy->XupdateNetwork(moved, false);
                guard.lock();
                last = value;
                stopped.wait_for(guard, std::chrono::milliseconds(20), [this] { return stopping; }); // the finger's pace
            }
            lifted = Clock::now();
        });
    }
    ~DraggingFinger()
    {
        stop();
        if (finger.joinable())
            finger.join();
    }
    void awaitLift() { finger.join(); }

    int last = 0;
    Clock::time_point lifted;
    std::thread finger;
};
} // namespace

TEST_F(DormekValueProxyKaltorReads, ADragReadsTheDevicesOtherControlsBetweenItsWritesOnOneConnection)
{
    // One device, 21 controls: control 0 dragged for 8 s while the other 20 are read once at the
    // drag's start; the device's reader is busy 300 ms with each Get. The reads go between the
    // drag's writes: each is answered during the drag, on the one connection, and the drag's Sets
    // keep going, the last one the value where the finger lifted.
    constexpr int C_controls = 21;
    PacedReadingKaltorDevice device(0x0001000000007E31LL, std::chrono::milliseconds(300));
    std::vector<std::unique_ptr<XDSPDormekParameterID>> ids;
    std::vector<std::string> targets;
    std::vector<XDSPDormekProxy*> proxies;
    for (int i = 0; i < C_controls; ++i)
    {
        ids.push_back(kaltorParameter(device.answers.key, i));
        targets.push_back(ids.back()->controlString.toStdString());
        device.answers.setValue(targets.back(), std::to_string(100 + i));
        proxies.push_back(holdValueProxy<XDSPDormekProxy>(*network.manager, device.answers.key, *ids.back()));
        ASSERT_NE(proxies.back(), nullptr);
    }
    proxies[0]->afterWritePauseMilliseconds = XDSPProxy::C_afterWritePauseMilliseconds; // as the panel spaces them
    proxies[0]->XreadProxyDSPValueFromNetwork();
    ASSERT_TRUE(waitFor([&] { return proxies[0]->XhasValue(); }, 5000));

    const auto began = Clock::now();
    std::optional<DraggingFinger> finger;
    finger.emplace(proxies[0], std::chrono::seconds(8));
    for (int i = 1; i < C_controls; ++i)
        proxies[(size_t) i]->XreadProxyDSPValueFromNetwork();
    finger->awaitLift();
    const auto lifted = finger->lifted;
    const int last = finger->last;

    int readDuring = 0;
    for (int i = 1; i < C_controls; ++i)
    {
        const auto at = device.readAt(targets[(size_t) i]);
        readDuring += at.has_value() && *at <= lifted ? 1 : 0;
    }
    EXPECT_EQ(readDuring, C_controls - 1) << "controls left unread during the drag";
    EXPECT_TRUE(waitFor([&] {
        for (int i = 1; i < C_controls; ++i)
            if (!proxies[(size_t) i]->XhasValue() || (int) proxies[(size_t) i]->XgetCachedValue() != 100 + i)
                return false;
        return true;
    }, 5000));
    ASSERT_TRUE(waitFor([&] {
        const auto sets = device.setsSoFar();
        return !sets.empty() && sets.back().second == last;
    }, 2000)) << "the value where the finger lifted did not reach the device";
    EXPECT_TRUE(waitIdle(proxies[0]));

    const auto sets = device.setsSoFar();
    int during = 0;
    double longestGap = 0;
    for (size_t i = 0; i < sets.size(); ++i)
    {
        during += sets[i].first <= lifted ? 1 : 0;
        if (i > 0 && sets[i].first <= lifted)
            longestGap = std::max(longestGap, millisecondsFrom(sets[i - 1].first, sets[i].first));
    }
    std::cout << "[ measured ] " << readDuring << " of " << C_controls - 1 << " read during the drag, " << during
              << " Sets in " << millisecondsFrom(began, lifted) << " ms, longest gap " << longestGap << " ms, "
              << device.answers.control.connections() << " connections\n";
    EXPECT_LE(longestGap, 1000.0) << "the drag's Sets stopped behind the reads";
    EXPECT_GE(during, 16);
    EXPECT_EQ(device.answers.control.connections(), 1);
    EXPECT_EQ(device.answers.control.resets(), 0);
    for (auto* proxy : proxies)
        proxy->XdecreaseUseCount();
}

namespace
{
/** A Kaltor device that works on one request at a time (on whatever connection it comes) and
    takes each Get the time given for its target, answering keep-alives and writes at once; it
    holds what a Set sets. Stamps every Get (its arrival and answer) and every Set (arrival and
    value). */
struct BusyReadingKaltorDevice : StoppableWork
{
    BusyReadingKaltorDevice(long long deviceKey, std::map<std::string, int> readMilliseconds, bool twoConnections)
        : answers(deviceKey), readTimes(std::move(readMilliseconds))
    {
        if (twoConnections)
        {
            // Any connect beyond the two a device is given (control and update) is reset.
            auto admit = [this] { return answers.control.openConnections() + answers.update.openConnections() < 2; };
            answers.control.setAdmission(admit);
            answers.update.setAdmission(admit);
        }
        answers.control.setResponder([this](const std::string& frame) { return answer(frame); });
        answers.announce();
    }
    ~BusyReadingKaltorDevice() { stop(); }

    std::string answer(const std::string& frame)
    {
        std::unique_lock<std::mutex> device(work); // one request at a time
        const auto blank = frame.find(' '), colon = frame.find(':');
        const std::string target = colon == std::string::npos ? std::string() : frame.substr(blank + 1, colon - blank - 1);
        if (frame.rfind("\x1bSet ", 0) == 0)
        {
            const int value = std::atoi(frame.substr(colon + 1).c_str());
            answers.setValue(target, std::to_string(value));
            std::lock_guard<std::mutex> guard(lock);
            sets.push_back({ Clock::now(), value });
        }
        else if (frame.rfind("\x1bGet ", 0) == 0)
        {
            std::unique_lock<std::mutex> guard(lock);
            gets.push_back({ target, Clock::now(), Clock::time_point::max() });
            const size_t at = gets.size() - 1;
            stopped.wait_for(guard, std::chrono::milliseconds(readTimes[target]), [this] { return stopping; });
            gets[at].answered = Clock::now();
        }
        return answers.answer(frame);
    }

    struct Get
    {
        std::string target;
        Clock::time_point arrived, answered;
    };
    std::vector<Get> getsSoFar()
    {
        std::lock_guard<std::mutex> guard(lock);
        return gets;
    }
    std::vector<std::pair<Clock::time_point, int>> setsSoFar()
    {
        std::lock_guard<std::mutex> guard(lock);
        return sets;
    }
    /** The end of the Get the device was working on at the moment, or the moment itself. A Get
        that arrived within 250 ms after it was on its way already (a quick device's read goes
        between two writes). */
    Clock::time_point busyUntil(Clock::time_point at)
    {
        std::lock_guard<std::mutex> guard(lock);
        auto until = at;
        for (auto& get : gets)
            if (get.arrived <= at + std::chrono::milliseconds(250) && get.answered > until)
                until = get.answered;
        return until;
    }

    KaltorValueDevice answers;
    std::mutex work;
    std::map<std::string, int> readTimes;
    std::vector<Get> gets;
    std::vector<std::pair<Clock::time_point, int>> sets;
};
} // namespace

TEST_F(DormekValueProxyKaltorReads, TouchesAfterADesignRunWaitOnlyForTheReadTheDeviceIsBusyWithAndTheOtherControlsAreReadAfterThem)
{
    // A design run asks each control of a page for its value (the slider first); a second after
    // the device began on the slider's read, the slider is touched once a second, twelve times.
    // Each touch reaches the device within 500 ms of the end of the read it was busy with when
    // the touch was made (a read cut for the touch of its control is not asked again; a device
    // whose reads are slow, or not known yet, has its other reads wait for the touches); the
    // slider ends where the device holds it, and the other controls are read after the touches.
    struct Row
    {
        const char* what;
        std::vector<int> readMilliseconds; // the slider's, then each other control's
        bool twoConnections;
    };
    const Row rows[] = {
        { "reads of 6-8 s", { 7000, 6000, 8000, 6500 }, false },
        { "reads of 6-8 s, two connections", { 6500, 8000, 6000, 7000 }, true },
        { "reads of 1-2 s", { 1000, 2000, 1500, 1200 }, false },
        { "reads of 1-2 s, two connections", { 2000, 1000, 1800, 1300 }, true },
    };
    constexpr int C_touches = 12;
    auto runRow = [&](const Row& row, long long key) {
        SCOPED_TRACE(row.what);
        const int controls = (int) row.readMilliseconds.size();
        std::vector<std::unique_ptr<XDSPDormekParameterID>> ids;
        std::map<std::string, int> readTimes;
        for (int i = 0; i < controls; ++i)
        {
            ids.push_back(kaltorParameter(key, i));
            readTimes[ids.back()->controlString.toStdString()] = row.readMilliseconds[(size_t) i];
        }
        BusyReadingKaltorDevice device(key, readTimes, row.twoConnections);
        std::vector<XDSPDormekProxy*> proxies;
        for (int i = 0; i < controls; ++i)
        {
            // The panel held each value before the design run; the device holds others now.
            device.answers.setValue(ids[(size_t) i]->controlString.toStdString(), std::to_string(200 + i));
            proxies.push_back(holdValueProxy<XDSPDormekProxy>(*network.manager, key, *ids[(size_t) i]));
            ASSERT_NE(proxies.back(), nullptr);
            juce::var held(100 + i);
            proxies.back()->XupdateUIObject(held);
            proxies.back()->XsetProxyOnlineStatus(true);
            proxies.back()->XmarkHasValue();
        }
        const auto slider = ids[0]->controlString.toStdString();
        for (auto* proxy : proxies)
            proxy->XreadProxyDSPValueFromNetwork();
        ASSERT_TRUE(waitFor([&] { return !device.getsSoFar().empty(); }, 5000));
        const auto firstGet = device.getsSoFar().front().arrived;

        std::vector<Clock::time_point> touches;
        for (int t = 0; t < C_touches; ++t)
        {
            const auto at = firstGet + std::chrono::seconds(1 + t);
            waitFor([&] { return Clock::now() >= at; }, 3000);
            touches.push_back(Clock::now());
            juce::var value(1 + t);
            proxies[0]->XupdateNetwork(value, false);
        }
        const auto lastTouch = touches.back();
        ASSERT_TRUE(waitFor([&] {
            const auto sets = device.setsSoFar();
            return !sets.empty() && sets.back().second == C_touches;
        }, 12000)) << "the last touch did not reach the device";
        EXPECT_TRUE(waitIdle(proxies[0]));
        EXPECT_EQ((int) proxies[0]->XgetCachedValue(), C_touches) << "the slider does not show what the device holds";

        // Every other control read after the touches, at the device's pace.
        int total = 0;
        for (int i = 1; i < controls; ++i)
            total += row.readMilliseconds[(size_t) i];
        EXPECT_TRUE(waitFor([&] {
            for (int i = 1; i < controls; ++i)
                if ((int) proxies[(size_t) i]->XgetCachedValue() != 200 + i)
                    return false;
            return true;
        }, total + 15000)) << "a control was not read after the touches";

        const auto sets = device.setsSoFar();
        int late = 0, withinHalfSecond = 0;
        for (const auto& touched : touches)
        {
            std::optional<Clock::time_point> first;
            for (auto& set : sets)
                if (set.first >= touched)
                {
                    first = set.first;
                    break;
                }
            if (!first.has_value())
            {
                ++late;
                continue;
            }
            withinHalfSecond += millisecondsFrom(touched, *first) <= 500.0 ? 1 : 0;
            late += millisecondsFrom(device.busyUntil(touched), *first) > 500.0 ? 1 : 0;
        }
        int sliderGets = 0;
        std::optional<Clock::time_point> firstOtherAfterTouches;
        for (auto& get : device.getsSoFar())
            sliderGets += get.target == slider ? 1 : 0;
        for (auto& get : device.getsSoFar())
            if (get.target != slider && get.arrived > touches.front() && !firstOtherAfterTouches)
                firstOtherAfterTouches = get.arrived;
        std::cout << "[ measured ] " << row.what << ": " << withinHalfSecond << " of " << C_touches
                  << " touches reached the device within 500 ms, " << sets.size() << " Sets, " << sliderGets
                  << " Gets of the slider, " << device.answers.control.connections() << " connections\n";
        EXPECT_EQ(late, 0) << "a touch waited beyond the read the device was busy with";
        EXPECT_EQ(sliderGets, 1) << "the slider's read was asked again after its write";
        EXPECT_EQ(device.answers.control.resets(), 0);
        EXPECT_EQ(device.answers.control.connections(), 1);

        // The user's next step: a touch of another control goes at once.
        juce::var other(999);
        const auto againAt = Clock::now();
        proxies[1]->XupdateNetwork(other, false);
        ASSERT_TRUE(waitFor([&] {
            const auto now = device.setsSoFar();
            return !now.empty() && now.back().second == 999;
        }, 2000));
        EXPECT_LE(millisecondsFrom(againAt, device.setsSoFar().back().first), 500.0);
        EXPECT_TRUE(waitIdle(proxies[1]));
        (void) lastTouch;
        device.stop();
        for (auto* proxy : proxies)
            proxy->XdecreaseUseCount();
    };
    std::vector<std::thread> running;
    long long key = 0x0001000000007E61LL;
    for (const auto& row : rows)
        running.emplace_back([&, key = key++] { runRow(row, key); });
    for (auto& thread : running)
        thread.join();
}

TEST_F(DormekValueProxyKaltorReads, AReadWithdrawnForItsControlsWriteIsAskedAgainOnlyWhenTheDeviceRefusesTheWrite)
{
    // The control's read takes the device 1.5 s; the control is touched 400 ms into it. The
    // write goes behind the read; the read is given up for it. Answered, the write tells what the
    // device holds: no read more. Refused, the device's own value must show: the read is asked
    // again, once.
    const struct
    {
        const char* what;
        bool refused;
    } rows[] = { { "the write answered", false }, { "the write refused", true } };
    long long key = 0x0001000000007E71LL;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        KaltorValueDevice device(++key);
        auto refuseWrites = [&device](bool refuse) {
            std::lock_guard<std::mutex> guard(device.lock);
            device.refuseWrites = refuse;
        };
        refuseWrites(row.refused);
        auto id = kaltorParameter(device.key, 2);
        const auto target = id->controlString.toStdString();
        device.setValue(target, "100");
        device.control.setResponder([&](const std::string& frame) {
            if (frame.rfind("\x1bGet ", 0) == 0)
                device.control.work(1500);
            return device.answer(frame);
        });
        device.announce();
        auto* proxy = holdValueProxy<XDSPDormekProxy>(*network.manager, device.key, *id);
        ASSERT_NE(proxy, nullptr);
        juce::var held(100);
        proxy->XupdateUIObject(held);
        proxy->XmarkHasValue();
        proxy->XreadProxyDSPValueFromNetwork();
        ASSERT_TRUE(waitFor([&] { return !device.framesOf(device.control, "Get", target).empty(); }, 5000));
        const auto getAt = Clock::now();
        waitFor([&] { return Clock::now() - getAt >= std::chrono::milliseconds(400); }, 2000);
        juce::var touched(77);
        proxy->XupdateNetwork(touched, false);
        ASSERT_TRUE(waitFor([&] { return !device.framesOf(device.control, "Set", target).empty(); }, 5000));
        EXPECT_TRUE(waitIdle(proxy));
        if (row.refused)
        {
            EXPECT_TRUE(waitFor([&] { return device.framesOf(device.control, "Get", target).size() == 2; }, 5000))
                << "the read was not asked again after the refusal";
            EXPECT_TRUE(waitFor([&] { return (int) proxy->XgetCachedValue() == 100; }, 5000))
                << "the control does not show what the device holds";
        }
        else
        {
            // Longer than the device takes for a read asked again.
            const auto idleAt = Clock::now();
            waitFor([&] { return Clock::now() - idleAt >= std::chrono::milliseconds(2500); }, 4000);
            EXPECT_EQ(device.framesOf(device.control, "Get", target).size(), 1u) << "the read was asked again";
            EXPECT_EQ((int) proxy->XgetCachedValue(), 77);
        }
        EXPECT_TRUE(proxy->XhasValue());
        // The user's next step: the page is shown again, and the control is read at once.
        device.setValue(target, "120");
        refuseWrites(false);
        proxy->XreadProxyDSPValueFromNetwork();
        EXPECT_TRUE(waitFor([&] { return (int) proxy->XgetCachedValue() == 120; }, 5000));
        EXPECT_EQ(log.count("Error sending Kaltor DSP read command"), 0);
        proxy->XdecreaseUseCount();
    }
}
