// The Kaltor client pool against device peers on loopback that speak the wire format directly:
// ESC, the command word, a blank, segments "/target:data" joined by ";", and CR.
#include <gtest/gtest.h>

#include <future>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "net/XDeviceAbsenceWatch.h"
#include "net/XNetworkThreadCleanupManager.h"
#include "net/XTCPKaltorClient.h"
#include "net/XTCPKaltorClientConnection.h"
#include "tests/support/XKaltorDevicePeer.h"
#include "tests/support/XLoopbackPeer.h"
#include "tests/support/XLoopbackSockets.h"
#include "tests/support/XOwnNetwork.h"
#include "tests/support/XReturningDevice.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XThreadWakeUps.h"

namespace
{
using Clock = std::chrono::steady_clock;

std::string frame(const std::string& command, const std::string& segments)
{
    return "\x1b" + command + " " + segments + "\r";
}

std::string text(const juce::MemoryBlock& block, int length)
{
    return length > 0 ? std::string(static_cast<const char*>(block.getData()), (size_t) length) : std::string();
}

long long millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

/** Sends every byte without a broken-pipe signal; false when the connection went away. */
bool sendAll(int handle, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size())
    {
        const auto n = ::send(handle, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += (size_t) n;
    }
    return true;
}

// A Kaltor device on 127.0.0.1 with a port of the system's choice. Its thread accepts connections,
// cuts what arrives into CR-terminated frames, records them and writes back what the responder
// returns for each: a list of chunks written 50 ms apart, or the one chunk "close" to drop the
// connection instead of answering. A last chunk "close" or "reset" after others ends the
// connection right behind the answer, with an orderly close or with a reset.
class DevicePeer
{
public:
    using Responder = std::function<std::vector<std::string>(const std::string& frame, int index)>;

    explicit DevicePeer(bool listenNow = true)
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        if (listenNow)
            startListening();
        worker = std::thread([this] { loop(); });
    }

    ~DevicePeer()
    {
        stopping = true;
        worker.join();
        for (auto& c : clients)
            ::close(c.handle);
        if (listener >= 0)
            ::close(listener);
    }

    /** A bound socket refuses connects until it listens. */
    void startListening()
    {
        ::listen(listener, 16);
        listening = true;
    }

    void setResponder(Responder r)
    {
        std::lock_guard<std::mutex> guard(lock);
        responder = std::move(r);
    }

    /** Writes the chunks to the newest connection, 50 ms apart. */
    bool push(const std::vector<std::string>& chunks)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (clients.empty())
            return false;
        return writeChunks(clients.back().handle, chunks);
    }

    /** Closes every connection and the listening socket: nothing answers on the port any more. */
    void closeEverything()
    {
        std::lock_guard<std::mutex> guard(lock);
        for (auto& c : clients)
            ::close(c.handle);
        clients.clear();
        listening = false;
        ::close(listener);
        listener = -1;
    }

    bool waitForFrames(size_t count, int limitMilliseconds = 5000)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::milliseconds(limitMilliseconds), [&] { return received.size() >= count; });
    }

    std::vector<std::string> frames()
    {
        std::lock_guard<std::mutex> guard(lock);
        return received;
    }

    bool waitForAccepted(int count, int limitMilliseconds = 5000)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::milliseconds(limitMilliseconds), [&] { return acceptedCount >= count; });
    }

    int accepted()
    {
        std::lock_guard<std::mutex> guard(lock);
        return acceptedCount;
    }

    /** Waits until count frames have been answered and every byte written on the connections
        has reached the panel's side, waiting there to be read. */
    bool waitUntilAnsweredAndArrived(size_t count, int limitMilliseconds = 5000)
    {
        std::vector<int> handles;
        {
            std::unique_lock<std::mutex> guard(lock);
            if (!changed.wait_for(guard, std::chrono::milliseconds(limitMilliseconds), [&] { return answered >= count; }))
                return false;
            for (auto& c : clients)
                handles.push_back(c.handle);
        }
        for (const int handle : handles)
            if (!XwaitUntilAcknowledged(handle, limitMilliseconds))
                return false;
        return true;
    }

    int port = 0;

private:
    struct Client
    {
        int handle;
        std::string pending;
    };

    static bool writeChunks(int handle, const std::vector<std::string>& chunks)
    {
        for (size_t i = 0; i < chunks.size(); ++i)
        {
            if (i > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!sendAll(handle, chunks[i]))
                return false;
        }
        return true;
    }

    void loop()
    {
        while (!stopping)
        {
            std::vector<pollfd> entries;
            {
                std::lock_guard<std::mutex> guard(lock);
                if (listening && listener >= 0)
                    entries.push_back({ listener, POLLIN, 0 });
                for (auto& c : clients)
                    entries.push_back({ c.handle, POLLIN, 0 });
            }
            if (::poll(entries.data(), entries.size(), 10) <= 0)
                continue;
            for (auto& entry : entries)
            {
                if ((entry.revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                    continue;
                if (listening && entry.fd == listener)
                    acceptOne();
                else
                    readFrom(entry.fd);
            }
        }
    }

    void acceptOne()
    {
        const int handle = ::accept(listener, nullptr, nullptr);
        if (handle < 0)
            return;
        std::lock_guard<std::mutex> guard(lock);
        clients.push_back({ handle, {} });
        ++acceptedCount;
        changed.notify_all();
    }

    void readFrom(int handle)
    {
        char buffer[65536];
        const auto n = ::recv(handle, buffer, sizeof(buffer), MSG_DONTWAIT);
        std::unique_lock<std::mutex> guard(lock);
        auto it = std::find_if(clients.begin(), clients.end(), [&](const Client& c) { return c.handle == handle; });
        if (it == clients.end())
            return;
        if (n <= 0)
        {
            ::close(handle);
            clients.erase(it);
            return;
        }
        it->pending.append(buffer, (size_t) n);
        for (size_t end; (end = it->pending.find('\r')) != std::string::npos;)
        {
            const std::string one = it->pending.substr(0, end + 1);
            it->pending.erase(0, end + 1);
            const int index = (int) received.size();
            received.push_back(one);
            changed.notify_all();
            auto respond = responder;
            guard.unlock();
            const auto chunks = respond ? respond(one, index) : std::vector<std::string>();
            guard.lock();
            it = std::find_if(clients.begin(), clients.end(), [&](const Client& c) { return c.handle == handle; });
            if (it == clients.end())
                return;
            if (chunks.size() == 1 && chunks[0] == "close")
            {
                ::close(handle);
                clients.erase(it);
                return;
            }
            if (chunks.size() > 1 && (chunks.back() == "close" || chunks.back() == "reset"))
            {
                writeChunks(handle, std::vector<std::string>(chunks.begin(), chunks.end() - 1));
                if (chunks.back() == "reset")
                    XresetAndClose(handle);
                else
                    ::close(handle);
                clients.erase(it);
                ++answered;
                changed.notify_all();
                return;
            }
            writeChunks(handle, chunks);
            ++answered;
            changed.notify_all();
        }
    }

    int listener = -1;
    std::atomic<bool> listening { false };
    std::atomic<bool> stopping { false };
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Client> clients;
    std::vector<std::string> received;
    int acceptedCount = 0;
    size_t answered = 0;
    Responder responder;
    std::thread worker;
};

// A device on 127.0.0.1 with a small receive buffer that stops reading for a while in the middle of
// the first frame it gets, as a device does that is stopped for a few seconds: it takes the first
// bytes, reads nothing for the pause, then reads on, cuts what came into CR-terminated frames and
// answers each with "Ok".
class StallingDevice
{
public:
    StallingDevice(size_t bytesBeforePause, int pauseMilliseconds)
    {
        listener = XlistenOnLoopback(port, 4, 16384);
        worker = std::thread([this, bytesBeforePause, pauseMilliseconds] { serve(bytesBeforePause, pauseMilliseconds); });
    }
    ~StallingDevice()
    {
        stopping = true;
        worker.join();
        ::close(listener);
    }

    std::vector<std::string> frames()
    {
        std::lock_guard<std::mutex> guard(lock);
        return received;
    }

    int port = 0;

private:
    void serve(size_t bytesBeforePause, int pauseMilliseconds)
    {
        pollfd waiting { listener, POLLIN, 0 };
        while (!stopping && ::poll(&waiting, 1, 10) <= 0)
        {
        }
        if (stopping)
            return;
        const int handle = ::accept(listener, nullptr, nullptr);
        std::string pending;
        bool paused = false;
        char buffer[65536];
        while (!stopping)
        {
            if (!paused && pending.size() >= bytesBeforePause)
            {
                paused = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseMilliseconds)); // the device is stopped
            }
            pollfd readable { handle, POLLIN, 0 };
            if (::poll(&readable, 1, 10) <= 0)
                continue;
            const size_t wanted = paused ? sizeof(buffer) : juce::jmin(sizeof(buffer), bytesBeforePause - pending.size());
            const auto n = ::recv(handle, buffer, wanted, 0);
            if (n <= 0)
                break;
            pending.append(buffer, (size_t) n);
            for (size_t end; (end = pending.find('\r')) != std::string::npos;)
            {
                {
                    std::lock_guard<std::mutex> guard(lock);
                    received.push_back(pending.substr(0, end + 1));
                }
                pending.erase(0, end + 1);
                sendAll(handle, frame("Ok", ""));
            }
        }
        ::close(handle);
    }

    int listener = -1;
    std::atomic<bool> stopping { false };
    std::mutex lock;
    std::vector<std::string> received;
    std::thread worker;
};

/** Answers every frame with "Ok" carrying the index of the request. */
DevicePeer::Responder answerOk()
{
    return [](const std::string&, int index) { return std::vector<std::string> { frame("Ok", "/Int/Seq:" + std::to_string(index)) }; };
}

// Records what a pool hands to its listeners.
class FrameRecorder : public XKaltorProtocolListener
{
public:
    void XkaltorMessageHandler(unsigned long long deviceID, const juce::String& ipAddress, int port,
                               juce::MemoryBlock& block, unsigned int length) override
    {
        std::lock_guard<std::mutex> guard(lock);
        frames.push_back(std::string(static_cast<const char*>(block.getData()), length));
        lastDeviceID = deviceID;
        lastAddress = ipAddress;
        lastPort = port;
        changed.notify_all();
    }

    bool waitForFrames(size_t count, int limitMilliseconds = 5000)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::milliseconds(limitMilliseconds), [&] { return frames.size() >= count; });
    }

    std::vector<std::string> get()
    {
        std::lock_guard<std::mutex> guard(lock);
        return frames;
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> frames;
    unsigned long long lastDeviceID = 0;
    juce::String lastAddress;
    int lastPort = 0;
};

const juce::String loopback("127.0.0.1");

class XTCPKaltorClientTest : public ::testing::Test
{
protected:
    void SetUp() override { start(pool); }

    void TearDown() override
    {
        pool.XstopClient();
        XNetworkThreadCleanupManager::XshutdownInstance();
    }

    static void start(XTCPKaltorClient& client)
    {
        const juce::ScopedLock sl(client.poolLock);
        client.running = true;
    }

    /** Starts a request pool whose connections send the keep-alive frame (kept by the caller). */
    static void startWithKeepAlive(XTCPKaltorClient& client, const std::string& keepAlive)
    {
        const juce::ScopedLock sl(client.poolLock);
        client.keepAliveMessage = keepAlive.data();
        client.keepAliveLength = (unsigned int) keepAlive.size();
        client.running = true;
    }

    int request(unsigned long long deviceID, int port, const std::string& bytes)
    {
        replyLength = 99;
        return pool.XsendMessageAndGetReply(deviceID, loopback, port, false, bytes.data(), (unsigned int) bytes.size(),
                                            reply, replyLength);
    }

    XTestLogCapture log;
    XTCPKaltorClient pool;
    juce::MemoryBlock reply;
    unsigned int replyLength = 0;
};

// ---------------------------------------------------------------- keys

TEST_F(XTCPKaltorClientTest, OneConnectionPerDeviceAddressAndPort)
{
    DevicePeer first, second;
    first.setResponder(answerOk());
    second.setResponder(answerOk());
    EXPECT_FALSE(pool.XcheckTCPConnectionExists(5, loopback, first.port));

    bool created = false;
    auto* a = pool.xgetConnection(5, loopback, first.port, false, true, created);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(created);
    auto* again = pool.xgetConnection(5, loopback, first.port, false, true, created);
    EXPECT_EQ(again, a);
    EXPECT_FALSE(created);
    auto* otherPort = pool.xgetConnection(5, loopback, second.port, false, true, created);
    EXPECT_TRUE(created);
    EXPECT_NE(otherPort, a);
    auto* otherDevice = pool.xgetConnection(6, loopback, first.port, false, true, created);
    EXPECT_TRUE(created);
    EXPECT_NE(otherDevice, a);
    for (auto* c : { a, again, otherPort, otherDevice })
        pool.xgiveBackConnection(c);

    EXPECT_TRUE(pool.XcheckTCPConnectionExists(5, loopback, first.port));
    EXPECT_EQ(XTCPKaltorClient::XmakeKey(5, "10.0.0.7", 19150), "5:10.0.0.7:19150");
    EXPECT_EQ(a->getThreadName(), "TCP_Kaltor_" + juce::String(first.port));

    // Requests on the same key share the one connection.
    EXPECT_GT(request(5, first.port, frame("Get", "/Dev/Name:")), 0);
    EXPECT_GT(request(5, first.port, frame("Get", "/Dev/Model:")), 0);
    EXPECT_EQ(text(reply, (int) replyLength), frame("Ok", "/Int/Seq:1"));
    EXPECT_TRUE(first.waitForAccepted(2));
    EXPECT_TRUE(second.waitForAccepted(1));
    EXPECT_EQ(first.accepted(), 2); // device 5 and device 6
    EXPECT_EQ(second.accepted(), 1);

    pool.XstopClient();
    EXPECT_FALSE(pool.XcheckTCPConnectionExists(5, loopback, first.port));
    EXPECT_EQ(pool.xgetConnection(5, loopback, first.port, false, true, created), nullptr);
}

// Callers that find no connection to a device at the same moment make one connect between them:
// a device at its limit of one resets a second, and every caller gets the one connection.
TEST_F(XTCPKaltorClientTest, CallersFindingNoConnectionAtOnceMakeOneConnectBetweenThem)
{
    XKaltorDevicePeer device([](const std::string&) { return frame("Ok", "/Dev/Name:1"); });
    device.limitConnections(1);
    std::promise<void> go;
    std::shared_future<void> started = go.get_future().share();
    std::atomic<int> answered { 0 };
    std::vector<std::thread> callers;
    for (int caller = 0; caller < 8; ++caller)
        callers.emplace_back([&] {
            const auto get = frame("Get", "/Dev/Name:");
            juce::MemoryBlock block;
            unsigned int length = 0;
            started.wait();
            if (pool.XsendMessageAndGetReply(9, loopback, device.port, false, get.data(), (unsigned int) get.size(), block,
                                             length)
                > 0)
                ++answered;
        });
    go.set_value();
    for (auto& caller : callers)
        caller.join();
    EXPECT_EQ(answered.load(), 8);
    EXPECT_EQ(device.connections(), 1);
    EXPECT_EQ(device.resets(), 0);
}

// ---------------------------------------------------------------- refused connects

// A refused connect (the device restarts, or its port is closed for a while) cost nothing and
// holds nothing off: the first request once the device listens goes through, without a tick. The
// refusals are logged once, and the return once with their count.
TEST_F(XTCPKaltorClientTest, ARefusedConnectHoldsNothingOff)
{
    DevicePeer device(false); // bound, not listening: connects are refused
    device.setResponder(answerOk());
    const auto get = frame("Get", "/Dev/Name:");

    for (int attempt = 1; attempt <= 3; ++attempt)
    {
        const auto start = Clock::now();
        EXPECT_EQ(request(1, device.port, get), -1);
        EXPECT_LT(millisecondsSince(start), 500);
    }
    EXPECT_EQ(replyLength, 0u);
    EXPECT_EQ(log.count("XTCPKaltorClientConnection->XTCPKaltorClientConnection: Cannot form connection to remore host 127.0.0.1:"
                        + juce::String(device.port)),
              1);
    EXPECT_EQ(log.count("XTCPKaltorClient->XsendMessageAndGetReply: Failed to get connection to IP :127.0.0.1:"
                        + juce::String(device.port)),
              1);
    EXPECT_FALSE(pool.XcheckTCPConnectionExists(1, loopback, device.port));
    EXPECT_FALSE(XDeviceAbsenceWatch::XgetInstance()->XisAway(loopback, device.port));

    device.startListening();
    EXPECT_GT(request(1, device.port, get), 0);
    EXPECT_EQ(device.accepted(), 1);
    EXPECT_EQ(log.count("XDeviceAbsenceWatch: 127.0.0.1:" + juce::String(device.port)
                        + " is connected again after"),
              1);
    EXPECT_EQ(log.count("0 requests failed at once meanwhile, 3 connects refused"), 1);
}

// ---------------------------------------------------------------- framing of replies

TEST_F(XTCPKaltorClientTest, ReplyIsCutFromEscToCrAndWhatFollowsItIsNoLaterReply)
{
    DevicePeer device;
    const std::string big = frame("Ok", "/C:" + std::string(200000, 'x')); // names what it answers
    device.setResponder([&](const std::string&, int index) -> std::vector<std::string> {
        switch (index)
        {
            case 0: // garbage with a CR before the frame, the frame split over two writes, a second frame behind it
                return { "noise\r\x01", "\x1bOk /Int/Seq:0", "\r\x1bUpdate /P:7\r" };
            case 2: return { big };
            default: return { frame("Ok", "/Int/Seq:" + std::to_string(index)) };
        }
    });

    EXPECT_EQ(request(2, device.port, frame("Get", "/A:")), (int) frame("Ok", "/Int/Seq:0").size());
    EXPECT_EQ(text(reply, (int) replyLength), frame("Ok", "/Int/Seq:0"));
    // The frame that came behind the reply, held since, is dropped when the next request is
    // written; that request's reply is the device's answer to it.
    ASSERT_TRUE(device.waitUntilAnsweredAndArrived(1));
    EXPECT_EQ(request(2, device.port, frame("Get", "/B:")), (int) frame("Ok", "/Int/Seq:1").size());
    EXPECT_EQ(text(reply, (int) replyLength), frame("Ok", "/Int/Seq:1"));
    EXPECT_EQ(log.count("XTCPKaltorClientConnection->XsendMessageAndGetReply: Dropped "
                        + juce::String(frame("Update", "/P:7").size()) + " bytes that 2@127.0.0.1:" + juce::String(device.port)
                        + " sent before the request"),
              1);

    // A frame far beyond the first receive block grows it and the caller's block.
    EXPECT_EQ(request(2, device.port, frame("Get", "/C:")), (int) big.size());
    EXPECT_EQ(text(reply, (int) replyLength), big);
    EXPECT_EQ(request(2, device.port, frame("Get", "/D:")), (int) frame("Ok", "/Int/Seq:3").size());
    EXPECT_EQ(text(reply, (int) replyLength), frame("Ok", "/Int/Seq:3"));
    EXPECT_EQ(device.accepted(), 1);
}

// ---------------------------------------------------------------- frames no request asked for

TEST_F(XTCPKaltorClientTest, AFrameThatCameBeforeARequestIsNeverItsReply)
{
    const auto seq = [](int index) { return frame("Ok", "/Int/Seq:" + std::to_string(index)); };
    const auto mute = frame("Update", "/Dev/Mute:1");
    const struct
    {
        const char* name;
        std::vector<std::string> firstAnswer; // to the first request
        std::vector<std::string> whileIdle;   // sent by the device between the requests
        std::string firstReply;
    } cases[] = {
        { "a reply sent twice", { seq(0), seq(0) }, {}, seq(0) },
        { "a reply followed by a notification", { seq(0) + mute }, {}, seq(0) },
        { "a notification while idle", { seq(0) }, { mute }, seq(0) },
        { "a refused request answered late", { frame("Error", "/Int/Error:3"), frame("Ok", "") }, {},
          frame("Error", "/Int/Error:3") },
    };
    unsigned long long deviceID = 60;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DevicePeer device;
        device.setResponder([&](const std::string&, int index) { return index == 0 ? c.firstAnswer : std::vector<std::string> { seq(index) }; });
        const int droppedBefore = log.count("XTCPKaltorClientConnection->XsendMessageAndGetReply: Dropped ");
        ++deviceID;
        EXPECT_EQ(text(reply, request(deviceID, device.port, frame("Set", "/Dev/Mute:1"))), c.firstReply);
        ASSERT_TRUE(device.waitUntilAnsweredAndArrived(1));
        if (!c.whileIdle.empty())
        {
            ASSERT_TRUE(device.push(c.whileIdle));
            ASSERT_TRUE(device.waitUntilAnsweredAndArrived(1));
        }
        // Every later request gets the device's answer to itself, not one behind.
        for (int index = 1; index <= 3; ++index)
            EXPECT_EQ(text(reply, request(deviceID, device.port, frame("Get", "/Dev/Mute:"))), seq(index));
        EXPECT_EQ(log.count("XTCPKaltorClientConnection->XsendMessageAndGetReply: Dropped "), droppedBefore + 1);
        EXPECT_EQ(device.accepted(), 1);
    }
}

TEST_F(XTCPKaltorClientTest, ARequestWithAMessageIDTakesNoReplyNamingAnother)
{
    const struct
    {
        const char* frameText;
        long long id;
    } frames[] = {
        { "\x1bSet <12>/Dev/CurrentPreset:3\r", 12 },
        { "\x1bOk <0>\r", 0 },
        { "\x1bSet /Dev/CurrentPreset:3\r", 0 },
        { "\x1bOk \r", 0 },
        { "\x1bSet <x>/Dev/Mute:1\r", 0 },
        { "\x1bSet <12/Dev/Mute:1\r", 0 },
        { "\x1bSet 12>/Dev/Mute:1\r", 0 },
    };
    for (const auto& f : frames)
        EXPECT_EQ(XTCPKaltorClientConnection::XframeMessageID(f.frameText, (unsigned int) std::strlen(f.frameText)), f.id)
            << f.frameText;

    const struct
    {
        std::string request;
        std::vector<std::string> answer;
        std::string reply;
    } cases[] = {
        // The answer to an earlier request of ID 6 comes first: not this one's.
        { "\x1bSet <7>/Dev/Mute:1\r", { "\x1bOk <6>\r", "\x1bOk <7>\r" }, "\x1bOk <7>\r" },
        // A reply that names no ID, and a request that names none, keep the first frame after the write.
        { "\x1bSet <7>/Dev/Mute:1\r", { frame("Ok", "") }, frame("Ok", "") },
        { frame("Set", "/Dev/Mute:1"), { "\x1bOk <6>\r" }, "\x1bOk <6>\r" },
    };
    unsigned long long deviceID = 70;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.request + " answered by " + c.answer.front());
        DevicePeer device;
        device.setResponder([&](const std::string&, int index) {
            return index == 0 ? c.answer : std::vector<std::string> { frame("Ok", "/Int/Seq:" + std::to_string(index)) };
        });
        EXPECT_EQ(text(reply, request(++deviceID, device.port, c.request)), c.reply);
        EXPECT_EQ(text(reply, request(deviceID, device.port, frame("Get", "/Dev/Mute:"))), frame("Ok", "/Int/Seq:1"));
    }
}

TEST_F(XTCPKaltorClientTest, AKeepAliveTakesItsOwnReplyAndLeavesNothingBehind)
{
    XTCPKaltorClient control;
    FrameRecorder recorder;
    const auto keepAlive = frame("KeepAlive", "");
    const auto keepAliveReply = frame("KeepAlive", "/Sys/UpdatePort:19151;/Sys/Status:1");
    startWithKeepAlive(control, keepAlive);
    control.XaddKaltorMessageListener(&recorder);
    DevicePeer device;
    device.setResponder([&](const std::string& f, int index) {
        return std::vector<std::string> { f == keepAlive ? keepAliveReply : frame("Ok", "/Int/Seq:" + std::to_string(index)) };
    });
    auto exchange = [&](const std::string& bytes) {
        return text(reply, control.XsendMessageAndGetReply(13, loopback, device.port, false, bytes.data(), (unsigned int) bytes.size(),
                                                           reply, replyLength));
    };

    const auto get = frame("Get", "/Dev/Name:");
    ASSERT_TRUE(exchange(get).find("/Int/Seq:") != std::string::npos);
    // A keep-alive may have gone at once, before the request; the next comes 5000 ms after it.
    const size_t before = recorder.get().size();
    ASSERT_TRUE(device.waitUntilAnsweredAndArrived(device.frames().size()));
    ASSERT_TRUE(device.push({ frame("Update", "/Dev/Mute:1") }));
    ASSERT_TRUE(device.waitUntilAnsweredAndArrived(device.frames().size()));

    ASSERT_TRUE(recorder.waitForFrames(before + 1, XTCPKaltorClientConnection::C_keepAliveMilliseconds + 3000));
    EXPECT_EQ(recorder.get()[before], keepAliveReply);
    // The request after it gets the device's answer to itself.
    const size_t asked = device.frames().size();
    EXPECT_EQ(exchange(get), frame("Ok", "/Int/Seq:" + std::to_string(asked)));
    EXPECT_EQ(device.accepted(), 1);
    control.XstopClient();
}

// ---------------------------------------------------------------- ends the device closed

TEST_F(XTCPKaltorClientTest, RequestsEveryTenthOfASecondGoThroughWhenTheDeviceEndsItsConnections)
{
    for (const std::string ending : { "close", "reset" })
    {
        SCOPED_TRACE("the device ends a connection with " + ending + " behind every fifth reply");
        DevicePeer device;
        device.setResponder([&](const std::string&, int index) {
            std::vector<std::string> answer { frame("Ok", "/Int/Seq:" + std::to_string(index)) };
            if (index % 5 == 4)
                answer.push_back(ending);
            return answer;
        });
        const unsigned long long deviceID = ending == "close" ? 80 : 81;
        auto next = Clock::now();
        int answered = 0;
        for (int index = 0; index < 25; ++index)
        {
            std::this_thread::sleep_until(next); // the pace of the requests, not a wait for an effect
            next += std::chrono::milliseconds(100);
            if (text(reply, request(deviceID, device.port, frame("Set", "/Dev/Mute:" + std::to_string(index % 2))))
                == frame("Ok", "/Int/Seq:" + std::to_string(index)))
                ++answered;
        }
        EXPECT_EQ(answered, 25);
        EXPECT_EQ(device.accepted(), 5);
        EXPECT_EQ(log.count("XTCPKaltorClientConnection->XsendMessage: " + juce::String(deviceID) + "@127.0.0.1:"
                            + juce::String(device.port) + " has closed the connection. Connecting again."),
                  4);
    }
}

TEST_F(XTCPKaltorClientTest, FrameWithoutCrBeyondTheBoundClosesTheConnection)
{
    DevicePeer device;
    device.setResponder([](const std::string&, int index) -> std::vector<std::string> {
        if (index == 0)
            return { "\x1bOk /Dev/Data:" + std::string(XTCPKaltorClientConnection::C_maximumFrameLength, 'A') };
        return { frame("Ok", "") };
    });

    EXPECT_EQ(request(3, device.port, frame("Get", "/Dev/Data:")), -1);
    EXPECT_EQ(log.count("XTCPKaltorClientConnection::xreadNextMessage: No frame end within 4194304 bytes from 3@127.0.0.1:"
                        + juce::String(device.port) + ". Closing connection."),
              1);
    EXPECT_TRUE(pool.XcheckTCPConnectionExists(3, loopback, device.port));
    pool.XtimerCallback();
    EXPECT_FALSE(pool.XcheckTCPConnectionExists(3, loopback, device.port));

    // The next request builds a new connection.
    EXPECT_GT(request(3, device.port, frame("Get", "/Dev/Name:")), 0);
    EXPECT_EQ(device.accepted(), 2);
}

// ---------------------------------------------------------------- missing replies and broken connections

TEST_F(XTCPKaltorClientTest, MissingReplyReturnsMinusOneAndClosesTheConnection)
{
    DevicePeer device;
    device.setResponder([](const std::string&, int index) -> std::vector<std::string> {
        if (index == 0)
            return {};
        if (index == 1)
            return { "close" };
        return { frame("Ok", "") };
    });

    bool created = false;
    auto* connection = pool.xgetConnection(4, loopback, device.port, false, true, created);
    ASSERT_NE(connection, nullptr);
    const auto get = frame("Get", "/Dev/Name:");
    const auto start = Clock::now();
    EXPECT_EQ(connection->XsendMessageAndGetReply(get.data(), (unsigned int) get.size(), reply, replyLength, 200), -1);
    EXPECT_GE(millisecondsSince(start), 200);
    EXPECT_FALSE(connection->active);
    EXPECT_EQ(log.count("XTCPKaltorClientConnection->XsendMessageAndGetReply: Timeout on Read. Abort Read!"), 1);
    pool.xgiveBackConnection(connection);

    pool.XtimerCallback();
    EXPECT_FALSE(pool.XcheckTCPConnectionExists(4, loopback, device.port));

    // A device that drops the connection instead of answering fails the request at once.
    const auto dropped = Clock::now();
    EXPECT_EQ(request(4, device.port, get), -1);
    EXPECT_LT(millisecondsSince(dropped), 5000);
    EXPECT_EQ(log.count("XTCPKaltorClientConnection::xreadNextMessage: Connection lost to 4@127.0.0.1:"), 1);

    pool.XtimerCallback();
    EXPECT_GT(request(4, device.port, get), 0);
    EXPECT_EQ(device.accepted(), 3);
}

TEST_F(XTCPKaltorClientTest, WritingToAVanishedPeerFailsAndInactivatesTheConnection)
{
    std::signal(SIGPIPE, SIG_DFL); // a broken-pipe signal would end this test process
    DevicePeer device;
    device.setResponder(answerOk());
    const auto set = frame("Set", "/Dev/Flash:1");
    ASSERT_GT(request(5, device.port, set), 0);

    device.closeEverything();
    bool failed = false;
    const auto start = Clock::now();
    while (!failed && millisecondsSince(start) < 5000)
    {
        failed = !pool.XsendMessage(5, loopback, device.port, false, set.data(), (unsigned int) set.size());
        if (!failed)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(failed);
    // Found by the send's own look at the connection, or by the write's answer wait, after which
    // the look-up's new connect fails.
    EXPECT_GE(log.count("XTCPKaltorClientConnection->XsendMessage: Cannot form connection to remote host 5@127.0.0.1:")
                  + log.count("XTCPKaltorClientConnection->XTCPKaltorClientConnection: Cannot form connection to remore host "
                              "127.0.0.1:"),
              1);
    pool.XtimerCallback();
    EXPECT_FALSE(pool.XcheckTCPConnectionExists(5, loopback, device.port));
}

// ---------------------------------------------------------------- busy answers

TEST_F(XTCPKaltorClientTest, BusyAnswerIsSentAgainAfterThePause)
{
    struct Case
    {
        std::string answer;
        bool resent;
    };
    const Case cases[] = {
        { frame("Error", "/Int/Error:10"), true },
        { frame("Error", "/Int/Error:10;/Int/Note:2"), true },
        { frame("Error", "/Int/Error:010"), false },
        { frame("Error", "/Int/Error:10 "), false },
        { frame("Error", "/Int/Error:1"), false },
        { frame("Error", "/Int/Error:"), false },
        { frame("Error", "/Int/Errors:10"), false },
        { frame("Ok", "/Int/Error:10"), false },
    };
    pool.busyPauseMilliseconds = 100;
    for (const auto& c : cases)
    {
        DevicePeer device;
        device.setResponder([&](const std::string&, int index) -> std::vector<std::string> {
            return { index == 0 ? c.answer : frame("Ok", "/Int/Seq:" + std::to_string(index)) };
        });
        const auto start = Clock::now();
        const int result = request(7, device.port, frame("Set", "/Dev/Flash:1"));
        const auto expected = c.resent ? frame("Ok", "/Int/Seq:1") : c.answer;
        EXPECT_EQ(text(reply, result), expected) << c.answer;
        EXPECT_EQ(device.frames().size(), c.resent ? 2u : 1u) << c.answer;
        if (c.resent)
            EXPECT_GE(millisecondsSince(start), 100) << c.answer;
    }
    EXPECT_EQ(log.count("XTCPKaltorClient->XsendMessageAndGetReply: Detect device busy and temperory not accepting command. IP:127.0.0.1:"), 2);
}

TEST_F(XTCPKaltorClientTest, BusyAnswerToTheResendIsReturnedAndAFailedResendEndsTheRequest)
{
    pool.busyPauseMilliseconds = 50;
    const auto busy = frame("Error", "/Int/Error:10");
    const auto set = frame("Set", "/Dev/Flash:1");
    {
        DevicePeer device;
        device.setResponder([&](const std::string&, int) { return std::vector<std::string> { busy }; });
        EXPECT_EQ(text(reply, request(8, device.port, set)), busy);
        EXPECT_EQ(device.frames().size(), 2u);
    }
    {
        DevicePeer device;
        device.setResponder([&](const std::string&, int index) {
            return index == 0 ? std::vector<std::string> { busy } : std::vector<std::string> { "close" };
        });
        const auto start = Clock::now();
        EXPECT_EQ(request(9, device.port, set), -1);
        EXPECT_LT(millisecondsSince(start), 5000);
        EXPECT_EQ(device.frames().size(), 2u);
        EXPECT_EQ(device.accepted(), 1);
    }
}

// ---------------------------------------------------------------- stalls and trickles

TEST_F(XTCPKaltorClientTest, AWriteStalledForSecondsInTheMiddleOfAFrameGoesOnAndTheFrameArrivesOnceWhole)
{
    // Far more than the sockets' buffers hold, so that the write stalls while the device reads nothing.
    const std::string large = frame("UploadFile", "/./Design.xml:" + std::string(16u << 20, 'n'));
    for (const int pause : { 4000, 6000 })
    {
        SCOPED_TRACE("device stopped for " + std::to_string(pause) + " ms");
        StallingDevice device(1u << 20, pause);
        const int before = log.count("XTCPKaltorClientConnection->XsendMessage: Error writing TCP message to");
        const unsigned long long deviceID = 20 + (unsigned long long) pause;
        EXPECT_EQ(pool.XsendMessageAndGetReply(deviceID, loopback, device.port, false, large.data(),
                                               (unsigned int) large.size(), reply, replyLength),
                  (int) frame("Ok", "").size());
        EXPECT_EQ(text(reply, (int) replyLength), frame("Ok", ""));
        const auto frames = device.frames();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_TRUE(frames[0] == large) << "the device got " << frames[0].size() << " bytes for a frame of " << large.size();
        // The stall reached the retries: an attempt ran out of its wait for writability.
        EXPECT_GT(log.count("XTCPKaltorClientConnection->XsendMessage: Error writing TCP message to"), before);
        EXPECT_EQ(log.count("All retry failed"), 0);
        pool.XreleaseConnection(deviceID, loopback, device.port);
        pool.XtimerCallback();
    }
}

TEST_F(XTCPKaltorClientTest, AReplyWaitEndsByTheClockWhateverBytesTrickleInAndAReplyBegunInTimeIsNotCut)
{
    const std::vector<std::string> trickle(60, "x"); // a byte every 50 ms for 3 s
    std::vector<std::string> endless { "\x1bOk /Dev/Data:" };
    endless.insert(endless.end(), trickle.begin(), trickle.end());
    std::vector<std::string> slow { "\x1bOk /Dev/Data:" }; // 96 KiB over 600 ms, then the end
    for (int i = 0; i < 12; ++i)
        slow.push_back(std::string(8192, 'a'));
    slow.push_back("\r");
    const struct
    {
        const char* name;
        std::vector<std::string> answer;
        long long limitMilliseconds; // -1: the reply comes
    } cases[] = {
        { "stray bytes without a frame start", trickle, 400 + 300 },
        { "a frame that never ends", endless, 2 * 400 + 300 },
        { "a large reply at a device's pace", slow, -1 },
    };
    const int wait = 400;
    unsigned long long deviceID = 30;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DevicePeer device;
        device.setResponder([&](const std::string&, int index) {
            return index == 0 ? c.answer : std::vector<std::string> { frame("Ok", "/Int/Seq:" + std::to_string(index)) };
        });
        bool created = false;
        auto* connection = pool.xgetConnection(++deviceID, loopback, device.port, false, true, created);
        ASSERT_NE(connection, nullptr);
        const auto get = frame("Get", "/Dev/Data:");
        const auto start = Clock::now();
        const int result = connection->XsendMessageAndGetReply(get.data(), (unsigned int) get.size(), reply, replyLength, wait);
        const auto took = millisecondsSince(start);
        pool.xgiveBackConnection(connection);
        if (c.limitMilliseconds < 0)
        {
            std::string expected;
            for (const auto& piece : c.answer)
                expected += piece;
            EXPECT_EQ(text(reply, result), expected);
            continue;
        }
        EXPECT_EQ(result, -1);
        EXPECT_GE(took, wait);
        EXPECT_LT(took, c.limitMilliseconds);

        // The next request to the device builds a new connection and gets its answer.
        pool.XtimerCallback();
        EXPECT_EQ(text(reply, request(deviceID, device.port, get)), frame("Ok", "/Int/Seq:1"));
    }
}

// ---------------------------------------------------------------- frames nobody waits for

TEST_F(XTCPKaltorClientTest, AsynchronousConnectionHandsEveryFrameToTheListeners)
{
    // The pool passes a frame to its listeners, the last registered first, each once.
    struct Named : XKaltorProtocolListener
    {
        Named(std::string n, std::vector<std::string>& c) : name(std::move(n)), calls(c) {}
        void XkaltorMessageHandler(unsigned long long, const juce::String&, int, juce::MemoryBlock&, unsigned int) override
        {
            calls.push_back(name);
        }
        std::string name;
        std::vector<std::string>& calls;
    };
    {
        std::vector<std::string> calls;
        Named a("A", calls), b("B", calls);
        XTCPKaltorClient fan;
        fan.XaddKaltorMessageListener(&a);
        fan.XaddKaltorMessageListener(&b);
        fan.XaddKaltorMessageListener(&a);
        juce::MemoryBlock block(frame("Update", "/P:0").data(), 12);
        fan.XkaltorMessageHandler(1, loopback, 19151, block, 12);
        EXPECT_EQ(calls, (std::vector<std::string> { "B", "A" }));
    }

    XTCPKaltorClient updates;
    FrameRecorder recorder;
    const auto keepAlive = frame("KeepAlive", "");
    {
        const juce::ScopedLock sl(updates.poolLock);
        updates.asynchronous = true;
        updates.keepAliveMessage = keepAlive.data();
        updates.keepAliveLength = (unsigned int) keepAlive.size();
        updates.running = true;
    }
    updates.XaddKaltorMessageListener(&recorder);

    DevicePeer device;
    device.setResponder([&](const std::string& f, int) {
        return f == keepAlive ? std::vector<std::string> { frame("Ok", "") } : std::vector<std::string>();
    });

    bool created = false;
    auto* connection = updates.xgetConnection(42, loopback, device.port, false, true, created);
    ASSERT_NE(connection, nullptr);
    updates.xgiveBackConnection(connection);

    // The keep-alive goes out at once; its answer arrives like any other frame.
    ASSERT_TRUE(device.waitForFrames(1));
    EXPECT_EQ(device.frames()[0], keepAlive);
    ASSERT_TRUE(recorder.waitForFrames(1));

    // Two frames in one write, then one frame split over two writes 50 ms apart.
    ASSERT_TRUE(device.push({ frame("Update", "/P:1") + frame("Update", "/P:2") }));
    ASSERT_TRUE(device.push({ "\x1bUpdate /P:", "3\r" }));
    ASSERT_TRUE(recorder.waitForFrames(4));
    EXPECT_EQ(recorder.get(), (std::vector<std::string> { frame("Ok", ""), frame("Update", "/P:1"), frame("Update", "/P:2"),
                                                          frame("Update", "/P:3") }));
    EXPECT_EQ(recorder.lastDeviceID, 42u);
    EXPECT_EQ(recorder.lastAddress, loopback);
    EXPECT_EQ(recorder.lastPort, device.port);

    // No request with reply on an asynchronous connection: nothing is written for it.
    const auto get = frame("Get", "/Dev/Name:");
    EXPECT_EQ(updates.XsendMessageAndGetReply(42, loopback, device.port, false, get.data(), (unsigned int) get.size(), reply,
                                              replyLength),
              -1);
    EXPECT_EQ(log.count("XTCPKaltorClientConnection->XsendMessageAndGetReply: Trying to send message and get reply on an async "
                        "connection. This operation is NOT supported. Abort send!"),
              1);
    const auto subscribe = frame("Subscribe", "/P:1");
    EXPECT_TRUE(updates.XsendMessage(42, loopback, device.port, false, subscribe.data(), (unsigned int) subscribe.size()));
    ASSERT_TRUE(device.waitForFrames(2));
    EXPECT_EQ(device.frames()[1], subscribe);

    updates.XstopClient();
}

TEST_F(XTCPKaltorClientTest, ARequestConnectionWithoutKeepAliveSleepsUntilItIsUsedOrStopped)
{
    DevicePeer device;
    device.setResponder(answerOk());
    const auto threadsBefore = XwakeUpsByThread();
    ASSERT_GT(request(9, device.port, frame("Set", "/Dev/Flash:1")), 0);
    // A connection with nothing to send of its own (no keep-alive) holds no thread: the request
    // added none.
    const auto added = XthreadsAddedSince(threadsBefore);
    EXPECT_TRUE(added.empty());
    // Half a second of nothing: a thread stepping every 20 ms would wake about 25 times.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_LE(XwakeUpsSince(added), 10);
    // Still in service, still without a thread.
    EXPECT_GT(request(9, device.port, frame("Set", "/Dev/Flash:0")), 0);
    EXPECT_TRUE(XthreadsAddedSince(threadsBefore).empty());
}

TEST_F(XTCPKaltorClientTest, AnAsynchronousConnectionSleepsUntilAFrameComesAndHandsItOnAtOnce)
{
    XTCPKaltorClient updates;
    FrameRecorder recorder;
    {
        const juce::ScopedLock sl(updates.poolLock);
        updates.asynchronous = true;
        updates.running = true;
    }
    updates.XaddKaltorMessageListener(&recorder);
    DevicePeer device;
    const auto threadsBefore = XwakeUpsByThread();
    bool created = false;
    auto* connection = updates.xgetConnection(42, loopback, device.port, false, true, created);
    ASSERT_NE(connection, nullptr);
    updates.xgiveBackConnection(connection);
    const auto added = XthreadsAddedSince(threadsBefore);
    ASSERT_FALSE(added.empty());

    // Half a second without data: a reader stepping every 20 ms would wake about 25 times.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_LE(XwakeUpsSince(added), 10);
    ASSERT_TRUE(device.push({ frame("Update", "/P:1") }));
    ASSERT_TRUE(recorder.waitForFrames(1));
    EXPECT_EQ(recorder.get(), (std::vector<std::string> { frame("Update", "/P:1") }));
    // The stop wakes the sleeping reader: the pool's stop waits for it to end.
    updates.XstopClient();
}

TEST_F(XTCPKaltorClientTest, KeepAliveReplyOnARequestConnectionReachesTheListeners)
{
    XTCPKaltorClient control;
    FrameRecorder recorder;
    const auto keepAlive = frame("KeepAlive", "");
    startWithKeepAlive(control, keepAlive);
    control.XaddKaltorMessageListener(&recorder);

    DevicePeer device;
    device.setResponder([&](const std::string& f, int index) {
        return std::vector<std::string> { f == keepAlive ? frame("Ok", "/Int/Alive:1") : frame("Ok", "/Int/Seq:" + std::to_string(index)) };
    });
    const auto get = frame("Get", "/Dev/Name:");
    const int result = control.XsendMessageAndGetReply(11, loopback, device.port, false, get.data(), (unsigned int) get.size(),
                                                       reply, replyLength);
    ASSERT_GT(result, 0);
    // The keep-alive goes at once, or 5000 ms after the request when the request went first.
    ASSERT_TRUE(recorder.waitForFrames(1, 10000));
    EXPECT_EQ(recorder.get()[0], frame("Ok", "/Int/Alive:1"));
    // Whichever went first, the request got its own answer, not the keep-alive's.
    EXPECT_TRUE(text(reply, result).find("/Int/Seq:") != std::string::npos);
    control.XstopClient();
}

TEST_F(XTCPKaltorClientTest, AConnectionCarryingRequestsGetsNoKeepAliveBetweenThem)
{
    XTCPKaltorClient control;
    const auto keepAlive = frame("KeepAlive", "");
    startWithKeepAlive(control, keepAlive);
    DevicePeer device;
    device.setResponder(answerOk());

    // Requests one after another for longer than the keep-alive's period, as an upload's chunks go:
    // a frame written whole tells that the device takes frames, so no keep-alive (with a reply
    // wait of its own) comes between them; at most the first, at once.
    const auto get = frame("Get", "/Dev/Name:");
    const auto start = Clock::now();
    while (millisecondsSince(start) < XTCPKaltorClientConnection::C_keepAliveMilliseconds + 1500)
        ASSERT_GT(control.XsendMessageAndGetReply(12, loopback, device.port, false, get.data(), (unsigned int) get.size(),
                                                  reply, replyLength),
                  0);
    const auto frames = device.frames();
    const auto keepAlives = std::count(frames.begin(), frames.end(), keepAlive);
    EXPECT_LE(keepAlives, 1);
    if (keepAlives == 1)
        EXPECT_EQ(frames[0], keepAlive);

    // Once the requests stop, the keep-alive comes 5000 ms after the last one.
    const size_t before = frames.size();
    ASSERT_TRUE(device.waitForFrames(before + 1, XTCPKaltorClientConnection::C_keepAliveMilliseconds + 2000));
    EXPECT_EQ(device.frames()[before], keepAlive);
    control.XstopClient();
}

// ---------------------------------------------------------------- the tick

TEST_F(XTCPKaltorClientTest, TickRemovesConnectionsNobodyUses)
{
    DevicePeer device;
    device.setResponder(answerOk());
    const auto get = frame("Get", "/Dev/Name:");
    bool created = false;

    // Idle limit -1: a connection given back goes at the next tick.
    XTCPKaltorClient oneShot;
    oneShot.idleLimitMilliseconds = -1;
    start(oneShot);
    ASSERT_GT(oneShot.XsendMessageAndGetReply(1, loopback, device.port, false, get.data(), (unsigned int) get.size(), reply,
                                              replyLength),
              0);
    EXPECT_TRUE(oneShot.XcheckTCPConnectionExists(1, loopback, device.port));
    oneShot.XtimerCallback();
    EXPECT_FALSE(oneShot.XcheckTCPConnectionExists(1, loopback, device.port));
    oneShot.XstopClient();

    // A connection in use stays, even when it is closed.
    auto* held = pool.xgetConnection(2, loopback, device.port, true, true, created);
    ASSERT_NE(held, nullptr);
    held->XcloseConnection();
    pool.XtimerCallback();
    EXPECT_TRUE(pool.XcheckTCPConnectionExists(2, loopback, device.port));
    pool.xgiveBackConnection(held);
    pool.XtimerCallback();
    EXPECT_FALSE(pool.XcheckTCPConnectionExists(2, loopback, device.port));

    // Counting idle time, the connection goes once its idle time exceeds 2000 ms: at the third tick.
    auto* idle = pool.xgetConnection(3, loopback, device.port, true, true, created);
    ASSERT_NE(idle, nullptr);
    pool.xgiveBackConnection(idle);
    pool.XtimerCallback();
    pool.XtimerCallback();
    EXPECT_TRUE(pool.XcheckTCPConnectionExists(3, loopback, device.port));
    pool.XtimerCallback();
    EXPECT_FALSE(pool.XcheckTCPConnectionExists(3, loopback, device.port));

    // Without idle counting it stays until its owner releases it.
    ASSERT_GT(request(4, device.port, get), 0);
    for (int tick = 0; tick < 5; ++tick)
        pool.XtimerCallback();
    EXPECT_TRUE(pool.XcheckTCPConnectionExists(4, loopback, device.port));
    pool.XreleaseConnection(99, loopback, device.port); // no such key: nothing happens
    pool.XtimerCallback();
    EXPECT_TRUE(pool.XcheckTCPConnectionExists(4, loopback, device.port));
    pool.XreleaseConnection(4, loopback, device.port);
    EXPECT_TRUE(pool.XcheckTCPConnectionExists(4, loopback, device.port));
    pool.XtimerCallback();
    EXPECT_FALSE(pool.XcheckTCPConnectionExists(4, loopback, device.port));
}

TEST_F(XTCPKaltorClientTest, StopWaitsForHoldersToGiveTheirConnectionsBack)
{
    DevicePeer device;
    device.setResponder(answerOk());
    bool created = false;
    auto* held = pool.xgetConnection(1, loopback, device.port, false, true, created);
    ASSERT_NE(held, nullptr);

    std::atomic<bool> givenBack { false };
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        givenBack = true;
        pool.xgiveBackConnection(held);
    });
    pool.XstopClient();
    EXPECT_TRUE(givenBack);
    holder.join();
    EXPECT_FALSE(pool.XcheckTCPConnectionExists(1, loopback, device.port));
}

TEST_F(XTCPKaltorClientTest, StopEndsAWriteToADeviceThatReadsSlowly)
{
    // A device that takes in about 200 KiB/s.
    juce::StreamingSocket listener;
    ASSERT_TRUE(listener.createListener(0, "127.0.0.1"));
    const int port = listener.getBoundPort();
    std::atomic<bool> finish { false };
    std::atomic<size_t> taken { 0 };
    std::thread device([&] {
        std::unique_ptr<juce::StreamingSocket> socket(listener.waitForNextConnection());
        char buffer[4096];
        while (!finish && socket != nullptr)
        {
            const int ready = socket->waitUntilReady(true, 10);
            if (ready < 0)
                break;
            if (ready == 1)
            {
                const int count = socket->read(buffer, sizeof(buffer), false);
                if (count <= 0)
                    break;
                taken += (size_t) count;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    const std::string large = frame("SetStr", "/Dev/Name:" + std::string(16u << 20, 'n'));
    std::atomic<int> result { 2 };
    std::thread caller([&] {
        result = pool.XsendMessage(7, loopback, port, false, large.data(), (unsigned int) large.size()) ? 1 : 0;
    });
    const auto start = Clock::now();
    while (taken.load() == 0 && millisecondsSince(start) < 20000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GT(taken.load(), 0u);

    // The stop shuts the connection down; the write ends instead of going on for a minute and more.
    pool.XstopClient();
    caller.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(log.count("XTCPKaltorClientConnection->XsendMessage: Stopped while writing TCP message to 7@127.0.0.1:"
                        + juce::String(port)),
              1);
    finish = true;
    device.join();
}

// ---------------------------------------------------------------- a connection the panel gave up

/** count requests of their own, sent period apart from threads of their own; how many failed. */
int failedOfRequestsApart(XTCPKaltorClient& client, unsigned long long deviceID, int port, int count, int periodMilliseconds)
{
    std::vector<std::thread> callers;
    std::atomic<int> failed { 0 };
    const auto get = frame("Get", "/Dev/Name:");
    const auto begin = Clock::now();
    for (int i = 0; i < count; ++i)
    {
        std::this_thread::sleep_until(begin + std::chrono::milliseconds(i * periodMilliseconds)); // the sending pace
        callers.emplace_back([&] {
            juce::MemoryBlock answer;
            unsigned int answerLength = 0;
            if (client.XsendMessageAndGetReply(deviceID, loopback, port, false, get.data(), (unsigned int) get.size(), answer,
                                               answerLength)
                <= 0)
                ++failed;
        });
    }
    for (auto& caller : callers)
        caller.join();
    return failed.load();
}

// After a request's time-out and after a keep-alive the device answers too late, the closed
// connection costs no request: 20 requests 100 ms apart all go through, with no tick between them.
// The two cases run side by side, each on a device of its own.
TEST_F(XTCPKaltorClientTest, RequestsAfterATimeOutOrALateKeepAliveAnswerGoOnANewConnectionAtOnce)
{
    // A request the device leaves unanswered.
    XKaltorDevicePeer silentOnce;
    std::atomic<bool> answeredNothing { false };
    silentOnce.setResponder([&](const std::string&) {
        return answeredNothing.exchange(true) ? frame("Ok", "/Dev/Name:A") : std::string();
    });

    // A device that answers its first keep-alive after 3.5 s, beyond the keep-alive's 3000 ms.
    XTCPKaltorClient control;
    const auto keepAlive = frame("KeepAlive", "");
    startWithKeepAlive(control, keepAlive);
    XKaltorDevicePeer busyOnce;
    std::atomic<bool> lateAnswerSent { false };
    busyOnce.setResponder([&](const std::string& f) {
        if (f == keepAlive && !lateAnswerSent.exchange(true))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(3500)); // the device is busy
            return frame("KeepAlive", "/Sys/Status:0");
        }
        return f == keepAlive ? frame("KeepAlive", "/Sys/Status:0") : frame("Ok", "/Dev/Name:B");
    });

    std::thread timedOut([&] {
        bool created = false;
        auto* connection = pool.xgetConnection(21, loopback, silentOnce.port, false, true, created);
        ASSERT_NE(connection, nullptr);
        juce::MemoryBlock answer;
        unsigned int answerLength = 0;
        const auto get = frame("Get", "/Dev/Name:");
        EXPECT_EQ(connection->XsendMessageAndGetReply(get.data(), (unsigned int) get.size(), answer, answerLength, 200), -1);
        pool.xgiveBackConnection(connection);
        EXPECT_EQ(failedOfRequestsApart(pool, 21, silentOnce.port, 20, 100), 0) << "after the time-out";
        EXPECT_EQ(silentOnce.connections(), 2);
    });
    std::thread lateKeepAlive([&] {
        // The connection's thread sends its first keep-alive at once; the requests queue behind it.
        bool created = false;
        control.xgiveBackConnection(control.xgetConnection(22, loopback, busyOnce.port, false, true, created));
        const auto begin = Clock::now();
        while (busyOnce.framesOf("KeepAlive").empty() && millisecondsSince(begin) < 5000)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_FALSE(busyOnce.framesOf("KeepAlive").empty());
        EXPECT_EQ(failedOfRequestsApart(control, 22, busyOnce.port, 20, 100), 0) << "behind the late keep-alive";
        EXPECT_GE(busyOnce.connections(), 2);
    });
    timedOut.join();
    lateKeepAlive.join();
    EXPECT_EQ(log.count("Failed to get connection"), 0);
    control.XstopClient();
}

// A look-up that finds the pooled connection given up replaces it at once, whether or not another
// holder still uses it; the replaced one goes when its last holder gives it back, and the tick
// then has nothing left of it.
TEST_F(XTCPKaltorClientTest, AGivenUpConnectionIsReplacedByTheNextLookUpAndGoesWithItsLastHolder)
{
    XKaltorDevicePeer device([](const std::string&) { return frame("Ok", "/Int/Seq:1"); });
    bool created = false;
    auto* first = pool.xgetConnection(23, loopback, device.port, false, true, created);
    ASSERT_NE(first, nullptr);
    pool.XreleaseConnection(23, loopback, device.port); // as a clear gives the device's connection up
    EXPECT_FALSE(first->active);

    auto* second = pool.xgetConnection(23, loopback, device.port, false, true, created);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(created);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->active);
    pool.xgiveBackConnection(first); // the replaced connection's last holder: it goes now
    {
        const juce::ScopedLock sl(pool.poolLock);
        EXPECT_EQ(pool.connections.size(), 1);
        EXPECT_EQ(pool.connections[XTCPKaltorClient::XmakeKey(23, loopback, device.port)], second);
    }
    pool.xgiveBackConnection(second);
    pool.XtimerCallback();
    EXPECT_TRUE(pool.XcheckTCPConnectionExists(23, loopback, device.port));
    EXPECT_GT(request(23, device.port, frame("Get", "/Dev/Name:")), 0);
    EXPECT_EQ(device.connections(), 2);
}

// A value update the device sends while a request waits is its listeners', and the request gets
// the device's answer to itself.
TEST_F(XTCPKaltorClientTest, AnUpdateArrivingWhileARequestWaitsGoesToTheListenersAndTheRequestWaitsOn)
{
    FrameRecorder recorder;
    pool.XaddKaltorMessageListener(&recorder);
    DevicePeer device;
    device.setResponder([](const std::string&, int index) {
        return std::vector<std::string> { frame("Update", "/Dev/Mute:1"), frame("Ok", "/Int/Seq:" + std::to_string(index)) };
    });
    EXPECT_EQ(text(reply, request(24, device.port, frame("Get", "/Dev/Name:"))), frame("Ok", "/Int/Seq:0"));
    ASSERT_TRUE(recorder.waitForFrames(1));
    EXPECT_EQ(recorder.get(), std::vector<std::string> { frame("Update", "/Dev/Mute:1") });
}

// ---------------------------------------------------------------- a device away for a moment

// A request every 100 ms while the device is away (its port refuses connects, its connections
// closed) and after it listens again: the first request after its return goes through at once.
TEST_F(XTCPKaltorClientTest, ADeviceAwayForAMomentIsReachedWithinTwoSecondsOfListeningAgain)
{
    XReturningDevice device('\r', [](const std::string&) { return frame("Ok", "/Dev/Name:Stage"); });
    const auto get = frame("Get", "/Dev/Name:");
    XexpectReachedSoonAfterEachAbsence(device, [&] { return request(44, device.port, get) > 0; });
    EXPECT_FALSE(XDeviceAbsenceWatch::XgetInstance()->XisAway(loopback, device.port));
}

// A device switched off (its connects time out) for 10 s and for 40 s, a request every 100 ms
// meanwhile: only the first pays the connect time-out, and the first after it is switched on
// again goes through within 2 s.
TEST_F(XTCPKaltorClientTest, ADeviceSwitchedOffIsReachedWithinTwoSecondsOfAnsweringAgain)
{
    XReturningDevice device('\r', [](const std::string&) { return frame("Ok", "/Dev/Name:Stage"); });
    const auto get = frame("Get", "/Dev/Name:");
    XexpectReachedSoonAfterBeingSwitchedOff(device, [&] { return request(45, device.port, get) > 0; }, { 10000, 40000 });
}

// A real power cycle with the control connection open (no close or reset arrives while the
// device is off): the request written into the silence fails once its bytes stay
// unacknowledged, not at its 55 s reply wait, the device is known away, and the first request
// after its return goes through within 2 s.
TEST_F(XTCPKaltorClientTest, ADeviceThatLostPowerWithItsConnectionOpenIsReachedWithinTwoSecondsOfItsReturn)
{
    XOwnNetwork network;
    if (!network.entered)
        GTEST_SKIP() << network.why;
    XReturningDevice device('\r', [](const std::string&) { return frame("Ok", "/Dev/Name:Stage"); });
    const auto get = frame("Get", "/Dev/Name:");
    XexpectReachedSoonAfterAPowerCycle(device, [&] { return request(45, device.port, get) > 0; });
}

// A connection the device has closed (its close came, or a reset) before the request is written
// counts as closed: the request goes on a new connection, for a request with reply and for a
// frame sent without awaiting one, also when the device sent something before its close.
TEST_F(XTCPKaltorClientTest, ARequestAfterTheDeviceClosedItsConnectionGoesOnANewOne)
{
    struct Case
    {
        const char* name;
        std::string before; ///< what the device sends just before it ends the connection
        bool reset;
        bool withReply;
    };
    const Case cases[] = {
        { "close, request with reply", "", false, true },
        { "close behind an update, request with reply", frame("Update", "/Dev/Mute:1"), false, true },
        { "reset, request with reply", "", true, true },
        { "close, frame without reply", "", false, false },
        { "close behind an update, frame without reply", frame("Update", "/Dev/Mute:1"), false, false },
        { "reset, frame without reply", "", true, false },
    };
    unsigned long long deviceID = 50;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ++deviceID;
        int port = 0;
        const int listener = XlistenOnLoopback(port, 8);
        ASSERT_GE(listener, 0);
        std::atomic<int> served { 0 };
        std::atomic<bool> endNow { false }, ended { false };
        std::vector<int> peers;
        std::mutex peersLock;
        std::thread serving([&] {
            // The first connection is ended by the device after its first answer; the second
            // answers every request.
            for (int accepted = 0; accepted < 2; ++accepted)
            {
                pollfd waiting { listener, POLLIN, 0 };
                if (::poll(&waiting, 1, 5000) != 1)
                    return;
                const int peer = ::accept(listener, nullptr, nullptr);
                {
                    std::lock_guard<std::mutex> guard(peersLock);
                    peers.push_back(peer);
                }
                char buffer[256];
                const auto n = ::recv(peer, buffer, sizeof(buffer), 0);
                if (n <= 0)
                    return;
                sendAll(peer, frame("Ok", "/Int/Seq:" + std::to_string(served++)));
                if (accepted == 0)
                {
                    XwaitUntil([&] { return endNow.load(); });
                    if (!c.before.empty())
                        sendAll(peer, c.before);
                    XwaitUntilAcknowledged(peer);
                    if (c.reset)
                    {
                        std::lock_guard<std::mutex> guard(peersLock);
                        XresetAndClose(peer);
                        peers.front() = -1;
                    }
                    else
                    {
                        ::shutdown(peer, SHUT_RDWR);
                    }
                    ended = true;
                }
            }
        });
        EXPECT_EQ(text(reply, request(deviceID, port, frame("Get", "/Dev/Name:"))), frame("Ok", "/Int/Seq:0"));
        // The device's end has come before the next request is written.
        endNow = true;
        ASSERT_TRUE(XwaitUntil([&] { return ended.load(); }));
        const auto next = frame("Set", "/Dev/Mute:0");
        if (c.withReply)
        {
            EXPECT_EQ(text(reply, request(deviceID, port, next)), frame("Ok", "/Int/Seq:1"));
        }
        else
        {
            juce::MemoryBlock answer;
            unsigned int answerLength = 0;
            EXPECT_TRUE(pool.XsendMessageAndTakeAnswer(deviceID, loopback, port, next.data(), (unsigned int) next.size(),
                                                       answer, answerLength));
            EXPECT_EQ(text(answer, (int) answerLength), frame("Ok", "/Int/Seq:1"));
        }
        serving.join();
        EXPECT_EQ(served.load(), 2);
        for (const int peer : peers)
            if (peer >= 0)
                ::close(peer);
        ::close(listener);
    }
}

// A frame written without awaiting a reply on a request connection takes the device's answer, so
// that it is never the next request's reply: an answer that comes after a while, and none at all
// (the connection is replaced then, for the next request).
TEST_F(XTCPKaltorClientTest, AFrameSentWithoutReplyTakesItsAnswerSoTheNextRequestGetsItsOwn)
{
    std::atomic<int> answerDelay { 150 };
    std::atomic<bool> answerSet { true };
    XKaltorDevicePeer device([&](const std::string& f) {
        if (f.find("/Dev/SamplingRate") == std::string::npos)
            return frame("Ok", "/Dev/Name:Stage");
        std::this_thread::sleep_for(std::chrono::milliseconds(answerDelay.load())); // the device takes its time
        return answerSet ? frame("Error", "") : std::string();
    });
    const auto set = frame("Set", "/Dev/SamplingRate:96000");
    juce::MemoryBlock answer;
    unsigned int answerLength = 0;
    EXPECT_TRUE(pool.XsendMessageAndTakeAnswer(25, loopback, device.port, set.data(), (unsigned int) set.size(), answer,
                                               answerLength));
    EXPECT_EQ(text(answer, (int) answerLength), frame("Error", ""));
    EXPECT_EQ(text(reply, request(25, device.port, frame("Get", "/Dev/Name:"))), frame("Ok", "/Dev/Name:Stage"));

    answerSet = false;
    answerDelay = 0;
    const auto start = Clock::now();
    EXPECT_TRUE(pool.XsendMessage(25, loopback, device.port, false, set.data(), (unsigned int) set.size()));
    EXPECT_GE(millisecondsSince(start), (long long) XTCPKaltorClient::C_answerMilliseconds);
    EXPECT_FALSE(pool.XholdsActiveConnection(25, loopback, device.port));
    EXPECT_EQ(text(reply, request(25, device.port, frame("Get", "/Dev/Name:"))), frame("Ok", "/Dev/Name:Stage"));
    EXPECT_EQ(device.connections(), 2);
}
} // namespace

// ---------------------------------------------------------------- a read left waiting

// A device that takes one connection, counted until its reader comes to its close, and works on
// one request at a time. A read waits on that connection: a write, a command or the keep-alive
// goes behind it on the same connection, and each reply reaches the request it answers. Rows:
// the device drops the read (it answers nothing for it), works on it for 1.5 s, or answers it with
// a bare "Ok" that names nothing; with a write, a command or nothing behind it (the keep-alive
// then finds out at once whether the device still works on the read). The step after: the read
// the device dropped is asked again and answered, and the next read goes on the same connection.
TEST_F(XTCPKaltorClientTest, ARequestGoesBehindAReadLeftWaitingOnTheOneConnectionAndEachReplyReachesItsRequest)
{
    enum class Read
    {
        dropped,
        slow,
        bare
    };
    struct Row
    {
        Read read;
        std::string behind; // the request after the read; empty: none
        std::string behindAnswer;
        const char* what;
    };
    const std::string set = frame("Set", "/Dev/Mute:1"), devInfo = frame("DevInfo", "/Dev/Name:");
    const Row rows[] = {
        { Read::dropped, set, frame("Ok", ""), "a write behind a dropped read" },
        { Read::dropped, devInfo, frame("Ok", "/Dev/Name:Stage"), "a command behind a dropped read" },
        { Read::dropped, "", "", "nothing behind a dropped read" },
        { Read::slow, set, frame("Ok", ""), "a write behind a read of 1.5 s" },
        { Read::slow, devInfo, frame("Ok", "/Dev/Name:Stage"), "a command behind a read of 1.5 s" },
        { Read::bare, set, frame("Ok", ""), "a write behind a read answered with a bare Ok" },
    };
    const auto keepAlive = frame("KeepAlive", "");
    const auto get = frame("Get", "/Dev/Gain:");
    const auto value = frame("Ok", "/Dev/Gain:7");
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        XTCPKaltorClient control;
        startWithKeepAlive(control, keepAlive);
        std::atomic<int> gets { 0 };
        XKaltorDevicePeer device([&](const std::string& f) -> std::string {
            if (f == keepAlive)
                return frame("KeepAlive", "/Sys/Status:0");
            if (f == get)
            {
                if (++gets > 1)
                    return value;
                if (row.read == Read::slow)
                {
                    device.work(1500);
                    return value;
                }
                return row.read == Read::bare ? frame("Ok", "") : std::string();
            }
            return f == set ? frame("Ok", "") : frame("Ok", "/Dev/Name:Stage");
        });
        device.limitConnections(1);

        std::string readReply;
        long long readMilliseconds = 0;
        const auto askedAt = Clock::now();
        std::thread reader([&] {
            juce::MemoryBlock block;
            unsigned int length = 0;
            const int result = control.XsendMessageAndGetReply(30, loopback, device.port, false, get.data(),
                                                               (unsigned int) get.size(), block, length);
            readReply = text(block, result);
            readMilliseconds = millisecondsSince(askedAt);
        });
        ASSERT_TRUE(XwaitUntil([&] { return !device.framesOf("Get").empty(); }));
        if (!row.behind.empty())
        {
            juce::MemoryBlock block;
            unsigned int length = 0;
            const auto sentAt = Clock::now();
            const int result = control.XsendMessageAndGetReply(30, loopback, device.port, false, row.behind.data(),
                                                               (unsigned int) row.behind.size(), block, length);
            const auto took = millisecondsSince(sentAt);
            EXPECT_EQ(text(block, result), row.behindAnswer);
            if (row.read == Read::slow)
                EXPECT_LE(millisecondsSince(askedAt), 2000) << "the request waited beyond the device's read";
            else
                EXPECT_LE(took, 500) << "the request waited out a read the device had left";
        }
        reader.join();
        EXPECT_EQ(readReply, row.read == Read::bare ? frame("Ok", "") : value);
        EXPECT_EQ(gets.load(), row.read == Read::dropped ? 2 : 1) << "asked again: only a read the device dropped";
        if (row.read == Read::dropped && row.behind.empty())
            EXPECT_LE(readMilliseconds, 2500) << "the keep-alive found the dropped read late";

        // The step after: the next read on the same connection, answered.
        juce::MemoryBlock block;
        unsigned int length = 0;
        const int result = control.XsendMessageAndGetReply(30, loopback, device.port, false, get.data(),
                                                           (unsigned int) get.size(), block, length);
        EXPECT_EQ(text(block, result), value);
        EXPECT_EQ(device.connections(), 1) << "a connection was made for the request behind the read";
        EXPECT_EQ(device.resets(), 0);
        control.XstopClient();
    }
    for (const char* line : { "Timeout on Read", "Connection lost", "Dropped", "Failed to get connection" })
        EXPECT_EQ(log.count(line), 0) << line;
}

// Reads asked after a write wait for it; one asked before it that is on the wire holds it only as
// long as the device works on it. A device that answers each request after 300 ms: a write asked
// while a read is on the wire is answered right after that read, before a read asked after it.
TEST_F(XTCPKaltorClientTest, AWriteGoesBeforeTheReadsAskedAfterItAndBehindTheReadOnTheWire)
{
    const auto keepAlive = frame("KeepAlive", "");
    XTCPKaltorClient control;
    startWithKeepAlive(control, keepAlive);
    std::mutex orderLock;
    std::vector<std::string> order;
    XKaltorDevicePeer device([&](const std::string& f) -> std::string {
        if (f == keepAlive)
            return frame("KeepAlive", "/Sys/Status:0");
        device.work(300);
        {
            std::lock_guard<std::mutex> guard(orderLock);
            order.push_back(f.substr(1, f.find(':') - 1));
        }
        return f.rfind("\x1bSet ", 0) == 0 ? frame("Ok", "") : frame("Ok", f.substr(5, f.find(':') - 5) + ":1");
    });
    device.limitConnections(1);
    auto ask = [&](const std::string& request) {
        return std::thread([&, request] {
            juce::MemoryBlock block;
            unsigned int length = 0;
            EXPECT_GT(control.XsendMessageAndGetReply(31, loopback, device.port, false, request.data(),
                                                      (unsigned int) request.size(), block, length),
                      0)
                << request;
        });
    };
    auto first = ask(frame("Get", "/Dev/A:"));
    EXPECT_TRUE(XwaitUntil([&] { return !device.framesOf("Get").empty(); }));
    auto write = ask(frame("Set", "/Dev/B:1"));
    EXPECT_TRUE(XwaitUntil([&] { return !device.framesOf("Set").empty(); }));
    auto later = ask(frame("Get", "/Dev/C:"));
    first.join();
    write.join();
    later.join();
    EXPECT_EQ(order, (std::vector<std::string> { "Get /Dev/A", "Set /Dev/B", "Get /Dev/C" }));
    EXPECT_EQ(device.connections(), 1);
    control.XstopClient();
}

// A device that takes one connection and works on each read for seconds, several reads waiting
// for their turn on it: a write asked meanwhile waits only for the read the device is busy with,
// and goes before the reads still waiting; they are each asked once, after it.
TEST_F(XTCPKaltorClientTest, AWriteWaitsOnlyForTheReadTheDeviceIsBusyWithWhileSeveralReadsWait)
{
    constexpr int C_readMilliseconds = 2000;
    const auto keepAlive = frame("KeepAlive", "");
    XTCPKaltorClient control;
    startWithKeepAlive(control, keepAlive);
    std::mutex orderLock;
    std::vector<std::pair<Clock::time_point, std::string>> order;
    XKaltorDevicePeer device([&](const std::string& f) -> std::string {
        if (f == keepAlive)
            return frame("KeepAlive", "/Sys/Status:0");
        {
            std::lock_guard<std::mutex> guard(orderLock);
            order.push_back({ Clock::now(), f.substr(1, f.find(':') - 1) });
        }
        if (f.rfind("\x1bSet ", 0) == 0)
            return frame("Ok", "");
        device.work(C_readMilliseconds);
        return frame("Ok", f.substr(5, f.find(':') - 5) + ":1");
    });
    device.limitConnections(1);
    auto ask = [&](const std::string& request) {
        return std::thread([&, request] {
            juce::MemoryBlock block;
            unsigned int length = 0;
            EXPECT_GT(control.XsendMessageAndGetReply(32, loopback, device.port, false, request.data(),
                                                      (unsigned int) request.size(), block, length),
                      0)
                << request;
        });
    };
    std::vector<std::thread> readers;
    readers.push_back(ask(frame("Get", "/Dev/A:")));
    ASSERT_TRUE(XwaitUntil([&] { return !device.framesOf("Get").empty(); }));
    const auto busySince = Clock::now();
    readers.push_back(ask(frame("Get", "/Dev/B:")));
    readers.push_back(ask(frame("Get", "/Dev/C:")));
    // The reads behind the first are waiting for their turn before the touch comes.
    ASSERT_TRUE(XwaitUntil([&] { return millisecondsSince(busySince) >= 500; }));
    const auto touchedAt = Clock::now();
    auto write = ask(frame("Set", "/Dev/D:1"));
    ASSERT_TRUE(XwaitUntil([&] { return !device.framesOf("Set").empty(); }, 20000));
    write.join();
    for (auto& reader : readers)
        reader.join();
    std::optional<Clock::time_point> setAt;
    std::vector<std::string> words;
    {
        std::lock_guard<std::mutex> guard(orderLock);
        for (auto& entry : order)
        {
            words.push_back(entry.second);
            if (entry.second == "Set /Dev/D")
                setAt = entry.first;
        }
    }
    ASSERT_TRUE(setAt.has_value());
    std::cout << "[ measured ] the write reached the device "
              << std::chrono::duration_cast<std::chrono::milliseconds>(*setAt - touchedAt).count()
              << " ms after it was asked\n";
    EXPECT_LE(std::chrono::duration_cast<std::chrono::milliseconds>(*setAt - busySince).count(),
              C_readMilliseconds + 500)
        << "the write waited for more than the read the device was busy with";
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0], "Get /Dev/A");
    EXPECT_EQ(words[1], "Set /Dev/D");
    for (const char* read : { "Get /Dev/A", "Get /Dev/B", "Get /Dev/C" })
        EXPECT_EQ(std::count(words.begin(), words.end(), read), 1) << read;
    // The step after: the next read goes at the device's pace on the same connection.
    auto next = ask(frame("Get", "/Dev/E:"));
    next.join();
    EXPECT_EQ(device.connections(), 1);
    EXPECT_EQ(device.resets(), 0);
    control.XstopClient();
}
