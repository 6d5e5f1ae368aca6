// The Kaltor request line against device peers on loopback that answer out of turn, late, with an
// error or not at all, or end a connection under a waiting write; each followed by the next step.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/XNetworkThreadCleanupManager.h"
#include "net/XTCPKaltorClient.h"
#include "net/XTCPKaltorClientConnection.h"
#include "tests/support/XKaltorDevicePeer.h"
#include "tests/support/XLoopbackPeer.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
using Clock = std::chrono::steady_clock;
const juce::String loopback("127.0.0.1");

std::string frame(const std::string& command, const std::string& segments)
{
    return "\x1b" + command + " " + segments + "\r";
}

const std::string keepAlive = frame("KeepAlive", "");
const std::string keepAliveAnswer = frame("KeepAlive", "/Sys/Status:0");

long long millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

/** A control pool whose connections send the keep-alive, as the Kaltor service runs it. */
class XKaltorRequestLineTest : public ::testing::Test
{
protected:
    void SetUp() override { start(pool); }
    void TearDown() override
    {
        pool.XstopClient();
        XNetworkThreadCleanupManager::XshutdownInstance();
    }

    /** Starts a pool as the fixture's is started. */
    static void start(XTCPKaltorClient& client)
    {
        const juce::ScopedLock sl(client.poolLock);
        client.keepAliveMessage = keepAlive.data();
        client.keepAliveLength = (unsigned int) keepAlive.size();
        client.running = true;
    }

    /** One request through the pool; the reply's text, empty for -1. */
    std::string ask(unsigned long long deviceID, int port, const std::string& bytes) { return ask(pool, deviceID, port, bytes); }
    static std::string ask(XTCPKaltorClient& client, unsigned long long deviceID, int port, const std::string& bytes)
    {
        juce::MemoryBlock reply;
        unsigned int length = 0;
        const int result = client.XsendMessageAndGetReply(deviceID, loopback, port, false, bytes.data(),
                                                        (unsigned int) bytes.size(), reply, length);
        return result > 0 ? std::string(static_cast<const char*>(reply.getData()), (size_t) result) : std::string();
    }

    /** Frames of the word the device received. */
    static int count(XKaltorDevicePeer& device, const std::string& word) { return (int) device.framesOf(word).size(); }

    XTestLogCapture log;
    XTCPKaltorClient pool;
};

/** Sends the bytes to every connection of the device after a pause, on a thread of its own, as a
    device that answers a request after others asked after it. */
class XLateAnswers
{
public:
    void after(XKaltorDevicePeer& device, int milliseconds, const std::string& bytes)
    {
        const std::lock_guard<std::mutex> guard(lock);
        threads.emplace_back([&device, milliseconds, bytes] {
            device.work(milliseconds); // the device's lateness; ends early when it stops
            device.push(bytes);
        });
    }
    ~XLateAnswers()
    {
        // A device thread may still add one meanwhile: taken under the lock until none is left.
        for (;;)
        {
            std::vector<std::thread> ending;
            {
                const std::lock_guard<std::mutex> guard(lock);
                ending.swap(threads);
            }
            if (ending.empty())
                return;
            for (auto& thread : ending)
                thread.join();
        }
    }

private:
    std::mutex lock;
    std::vector<std::thread> threads;
};
} // namespace

// A slow Get with the keep-alive the line looks behind it with, and a Set asked meanwhile; the
// device answers out of turn, late, with an error, or not at all.
TEST_F(XKaltorRequestLineTest, EveryReadShowsItsOwnValueAndNoWriteIsShownRefusedWhateverOrderTheDeviceAnswersIn)
{
    enum class KeepAliveAnswer
    {
        atOnce,     ///< before the slow Get's value: out of turn
        late,       ///< 2 s after it came
        error,      ///< "Error", in turn
        never
    };
    const struct
    {
        const char* name;
        bool getOutOfTurn; ///< the Get's value comes 1.5 s later, after what came behind it
        int getMilliseconds;
        KeepAliveAnswer keepAliveAnswer;
        bool setBehind;
    } rows[] = {
        { "a keep-alive and a Set answered before a slow Get", true, 1500, KeepAliveAnswer::atOnce, true },
        { "a keep-alive answered 2 s late", false, 1200, KeepAliveAnswer::late, false },
        { "a keep-alive answered Error beside a Set", false, 1200, KeepAliveAnswer::error, true },
        { "a keep-alive never answered, reads of 1.3 s", false, 1300, KeepAliveAnswer::never, false },
    };
    unsigned long long deviceID = 700;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        ++deviceID;
        XTCPKaltorClient control;
        start(control);
        std::atomic<int> reads { 0 };
        std::atomic<int> sets { 0 };
        XKaltorDevicePeer device;
        XLateAnswers late; // its answers end before the device does
        device.setResponder([&](const std::string& f) -> std::string {
            if (f == keepAlive)
            {
                switch (row.keepAliveAnswer)
                {
                    case KeepAliveAnswer::atOnce: return keepAliveAnswer;
                    case KeepAliveAnswer::late: late.after(device, 2000, keepAliveAnswer); return {};
                    case KeepAliveAnswer::error: return frame("Error", "");
                    case KeepAliveAnswer::never: return {};
                }
            }
            if (f.rfind("\x1bGet ", 0) == 0)
            {
                const auto value = frame("Ok", "/P/A:" + std::to_string(++reads));
                if (row.getOutOfTurn)
                {
                    late.after(device, row.getMilliseconds, value);
                    return {};
                }
                device.work(row.getMilliseconds);
                return value;
            }
            ++sets;
            return frame("Ok", "");
        });

        const auto get = frame("Get", "/P/A:");
        for (int round = 1; round <= 3; ++round)
        {
            std::string readReply;
            std::thread reader([&] { readReply = ask(control, deviceID, device.port, get); });
            if (row.setBehind && round == 1)
            {
                // Behind the read, once the line has had its look written.
                ASSERT_TRUE(XwaitUntil([&] { return count(device, "KeepAlive") >= 1; }));
                const auto sentAt = Clock::now();
                EXPECT_EQ(ask(control, deviceID, device.port, frame("Set", "/P/B:" + std::to_string(round))), frame("Ok", ""))
                    << "a write the device applied was shown refused";
                EXPECT_LE(millisecondsSince(sentAt), 3000);
            }
            reader.join();
            // The device's answer to this read, never another request's frame. A device that
            // answers out of turn has its first reads asked again, and their answers may be
            // those of the read asked before (its value of the same control, a moment older).
            if (row.getOutOfTurn)
            {
                bool named = false;
                for (int n = 1; n <= reads.load(); ++n)
                    named = named || readReply == frame("Ok", "/P/A:" + std::to_string(n));
                EXPECT_TRUE(named) << "round " << round << ": " << readReply.substr(1);
            }
            else
            {
                EXPECT_EQ(readReply, frame("Ok", "/P/A:" + std::to_string(reads.load()))) << "round " << round;
            }
        }
        if (row.setBehind)
            EXPECT_GE(sets.load(), 1);
        EXPECT_EQ(log.count("Timeout on Read"), 0);
        control.XstopClient();
    }
}

// A write or a command written behind a read on a connection the device then ends: the value goes
// again on the next connection, the command is told failed and never sent twice.
TEST_F(XKaltorRequestLineTest, AWriteBehindAReadOnAConnectionTheDeviceEndsGoesAgainAndACommandIsNotSentTwice)
{
    const struct
    {
        const char* name;
        std::string behind;
        bool goesAgain;
    } rows[] = {
        { "a value set outright", frame("Set", "/P/Gain:5"), true },
        { "a preset recalled", frame("Set", "/Dev/CurrentPreset:3"), false },
    };
    unsigned long long deviceID = 800;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        ++deviceID;
        std::atomic<bool> ending { true };
        XKaltorDevicePeer device;
        device.setResponder([&](const std::string& f) -> std::string {
            if (f == keepAlive)
                return keepAliveAnswer;
            if (f.rfind("\x1bGet ", 0) == 0)
            {
                // Busy with the read while the request behind it comes, then gone for a moment.
                device.work(300);
                if (ending.exchange(false))
                {
                    device.goAway(0);
                    return {};
                }
                return frame("Ok", "/P/A:1");
            }
            return frame("Ok", "");
        });
        std::string readReply;
        std::thread reader([&] { readReply = ask(deviceID, device.port, frame("Get", "/P/A:")); });
        ASSERT_TRUE(XwaitUntil([&] { return count(device, "Get") == 1; }));
        const auto answer = ask(deviceID, device.port, row.behind);
        reader.join();
        EXPECT_EQ(readReply, "");
        EXPECT_EQ(answer, row.goesAgain ? frame("Ok", "") : "");
        ASSERT_TRUE(XwaitUntil([&] { return device.connections() >= 2 || !row.goesAgain; }));
        const auto word = row.behind.substr(1, 3);
        // The one written on the connection that ended (if the device took it off the socket as
        // it went), and a value's second on the next connection (its answer above); a command
        // never twice.
        if (row.goesAgain)
            EXPECT_GE(count(device, word), 1) << "what the device got of it";
        else
            EXPECT_LE(count(device, word), 1) << "what the device got of it";
        // The step after, once the device is back: the next read and write go on a new connection.
        ASSERT_TRUE(XwaitUntil([&] { return device.timesBack() >= 1; }));
        EXPECT_EQ(ask(deviceID, device.port, frame("Get", "/P/A:")), frame("Ok", "/P/A:1"));
        EXPECT_EQ(ask(deviceID, device.port, frame("Set", "/P/Gain:6")), frame("Ok", ""));
    }
}

// A read the device leaves stuck: when its reply wait ends, the write behind it is owed (it goes
// on the next connection at once), a command already written is told failed.
TEST_F(XKaltorRequestLineTest, AStuckReadEndsAtItsReplyWaitAndTheWriteBehindItGoesOnTheNextConnection)
{
    std::atomic<bool> stuck { true };
    XKaltorDevicePeer device([&](const std::string& f) -> std::string {
        if (stuck.load())
            return {}; // nothing more on this connection, the keep-alive included
        if (f == keepAlive)
            return keepAliveAnswer;
        return f.rfind("\x1bGet ", 0) == 0 ? frame("Ok", "/P/A:9") : frame("Ok", "");
    });
    XTCPKaltorClientConnection connection(900, loopback, device.port, false, keepAlive.data(), (unsigned int) keepAlive.size());
    ASSERT_TRUE(connection.active.load());
    struct XResult
    {
        int result = 0;
        bool unwritten = false;
    };
    auto exchange = [&](const std::string& bytes, unsigned int wait) {
        XResult result;
        juce::MemoryBlock reply;
        unsigned int length = 0;
        result.result = connection.XsendMessageAndGetReply(bytes.data(), (unsigned int) bytes.size(), reply, length, wait,
                                                           &result.unwritten);
        return result;
    };
    XResult read, write;
    const auto askedAt = Clock::now();
    std::thread reader([&] { read = exchange(frame("Get", "/P/A:"), 1500); });
    ASSERT_TRUE(XwaitUntil([&] { return count(device, "Get") == 1; }));
    std::thread writer([&] { write = exchange(frame("Set", "/P/Gain:5"), 30000); });
    reader.join();
    writer.join();
    EXPECT_LT(millisecondsSince(askedAt), 5000) << "the write was held beyond the read's reply wait";
    EXPECT_EQ(read.result, -1);
    EXPECT_EQ(write.result, -1);
    EXPECT_TRUE(write.unwritten) << "the write was failed, not owed";
    EXPECT_FALSE(connection.active.load());

    // The step after: on the next connection the write goes, with the device answering again.
    stuck = false;
    EXPECT_EQ(ask(901, device.port, frame("Set", "/P/Gain:5")), frame("Ok", ""));
}

// A device that answers keep-alives and drops a Get. On a connection that has stood a while the
// read is asked again once, then at the pace of the looks at an absent device, not once a second;
// on one made just now (a device just back or starting) it is asked again at once, each ask
// waiting its look, so that the read has its value within about a second of the device's
// answering. Either way, once the device answers, the read has its value.
TEST_F(XKaltorRequestLineTest, ADroppedReadIsAskedAgainOnceThenAtTheAbsenceWatchsPace)
{
    for (const bool standing : { true, false })
    {
        SCOPED_TRACE(standing ? "a connection that has stood" : "a connection made just now");
        std::atomic<bool> answering { false };
        XKaltorDevicePeer device([&](const std::string& f) -> std::string {
            if (f == keepAlive)
                return keepAliveAnswer;
            if (f.find("/P/B:") != std::string::npos)
                return frame("Ok", "/P/B:1");
            return answering.load() ? frame("Ok", "/P/A:4") : std::string();
        });
        const unsigned long long id = standing ? 1000 : 1001;
        // Another control's read makes the connection and is answered.
        ASSERT_EQ(ask(id, device.port, frame("Get", "/P/B:")), frame("Ok", "/P/B:1"));
        const auto connected = Clock::now();
        if (standing)
            XwaitUntil([&] {
                return millisecondsSince(connected) > XTCPKaltorClient::C_freshConnectionMilliseconds + 200;
            }, (int) XTCPKaltorClient::C_freshConnectionMilliseconds + 5000);
        std::string readReply;
        std::thread reader([&] { readReply = ask(id, device.port, frame("Get", "/P/A:")); });
        const auto askedAt = Clock::now();
        constexpr int window = 7500;
        XwaitUntil([&] { return millisecondsSince(askedAt) >= window; }, window + 2000); // the device's drops
        const int asked = count(device, "Get") - 1;
        if (standing)
        {
            // Each ask waits its look (1 s); the first again at once, the later ones after the pace.
            EXPECT_GE(asked, 2);
            EXPECT_LE(asked, 1 + 1 + window / (XTCPKaltorClient::C_droppedAgainMilliseconds + 1000) + 1);
        }
        else
        {
            EXPECT_GE(asked, window / (XTCPKaltorClientConnection::C_readLookMilliseconds + 200));
            EXPECT_LE(asked, window / XTCPKaltorClientConnection::C_readLookMilliseconds + 1);
        }
        const auto answeredFrom = Clock::now();
        answering = true;
        reader.join();
        EXPECT_EQ(readReply, frame("Ok", "/P/A:4"));
        if (!standing)
            EXPECT_LT(millisecondsSince(answeredFrom), 1600) << "the device's read was found late";
        // The step after: the next read is answered at once.
        EXPECT_EQ(ask(id, device.port, frame("Get", "/P/A:")), frame("Ok", "/P/A:4"));
    }
}

// A device that pauses whole for 5 s on a Set (it reads and answers nothing meanwhile, keep-alives
// included), a keep-alive beside it on the connection, and two more Sets asked during the pause:
// each value reaches the device once, in the order set, on the one connection, and every Set is
// answered Ok. The step after: the next Set is answered at once.
TEST_F(XKaltorRequestLineTest, ADevicePausedWholeUnderAWriteTakesEachValueOnceInOrder)
{
    std::atomic<bool> pauseNext { true };
    XKaltorDevicePeer* peer = nullptr;
    XKaltorDevicePeer device([&](const std::string& f) -> std::string {
        if (f == keepAlive)
            return keepAliveAnswer;
        if (f.rfind("\x1bSet ", 0) == 0 && pauseNext.exchange(false))
            peer->work(5000);
        return frame("Ok", "");
    });
    peer = &device;
    ASSERT_EQ(ask(1200, device.port, frame("Get", "/P/Gain:")), frame("Ok", ""));
    std::vector<std::string> replies(3);
    std::vector<std::thread> writers;
    writers.emplace_back([&] { replies[0] = ask(1200, device.port, frame("Set", "/P/Gain:40")); });
    ASSERT_TRUE(XwaitUntil([&] { return count(device, "Set") == 1; }));
    for (int i = 1; i < 3; ++i)
        writers.emplace_back([&, i] { replies[(size_t) i] = ask(1200, device.port, frame("Set", "/P/Gain:4" + std::to_string(i))); });
    for (auto& writer : writers)
        writer.join();
    for (const auto& reply : replies)
        EXPECT_EQ(reply, frame("Ok", ""));
    // The first before the two asked meanwhile (by two callers at once, in either order).
    auto sets = device.framesOf("Set");
    ASSERT_EQ(sets.size(), 3u) << "a value was applied twice, or lost";
    EXPECT_EQ(sets[0], frame("Set", "/P/Gain:40"));
    std::sort(sets.begin() + 1, sets.end());
    EXPECT_EQ(sets[1], frame("Set", "/P/Gain:41"));
    EXPECT_EQ(sets[2], frame("Set", "/P/Gain:42"));
    EXPECT_EQ(device.connections(), 1);
    const auto stepAt = Clock::now();
    EXPECT_EQ(ask(1200, device.port, frame("Set", "/P/Gain:43")), frame("Ok", ""));
    EXPECT_LT(millisecondsSince(stepAt), 500);
}

// The stop of a pool whose devices hold reads, some of them ending their connections just before
// it: every caller ends at once and no thread is left turning.
TEST_F(XKaltorRequestLineTest, AStopEndsEveryRequestAtOnceWhenDevicesEndedTheirHeldReadsJustBefore)
{
    constexpr int devices = 6;
    std::vector<std::unique_ptr<XKaltorDevicePeer>> peers;
    for (int i = 0; i < devices; ++i)
        peers.push_back(std::make_unique<XKaltorDevicePeer>(
            [](const std::string& f) { return f == keepAlive ? keepAliveAnswer : std::string(); }));
    std::vector<std::thread> callers;
    std::atomic<int> ended { 0 };
    for (int i = 0; i < devices; ++i)
        for (const auto& bytes : { frame("Get", "/P/A:"), frame("Set", "/P/B:1") })
            callers.emplace_back([&, i, bytes] {
                ask(1100 + (unsigned long long) i, peers[(size_t) i]->port, bytes);
                ++ended;
            });
    EXPECT_TRUE(XwaitUntil([&] {
        for (auto& peer : peers)
            if (peer->framesOf("Set").empty())
                return false;
        return true;
    })) << "a Set never reached its device";
    for (int i = 0; i < devices; i += 2)
        peers[(size_t) i]->goAway(60000);
    const auto stopAt = Clock::now();
    pool.XstopClient();
    EXPECT_TRUE(XwaitUntil([&] { return ended.load() == (int) callers.size(); }, 3000));
    EXPECT_LT(millisecondsSince(stopAt), 3000);
    for (auto& caller : callers)
        caller.join();
}
