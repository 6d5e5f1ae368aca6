#pragma once
// A device on loopback read line by line (each ending in "\n"), for the rows where writes flood
// beside a slow read: its first request "?" it works on for a while, reading nothing meanwhile
// (its receive buffer is small, so that what is written to it then soon fills the socket), and
// answers "A"; every later "?" it answers "B" at once; every other line it records, in order. It
// serves its first connection only; connects beyond it are counted, never served.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/XLoopbackPeer.h"
#include "tests/support/XLoopbackSockets.h"

class XSlowReadDevice
{
public:
    explicit XSlowReadDevice(int slowMilliseconds) : slow(slowMilliseconds)
    {
        listener = XlistenOnLoopback(port, 8, 4096);
        serving = std::thread([this] { serve(); });
    }
    ~XSlowReadDevice()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            stopping = true;
        }
        changed.notify_all();
        serving.join();
        if (peer >= 0)
            ::close(peer);
        ::close(listener);
    }

    /** Waits at most the time for the first request. */
    bool waitForRequest(int milliseconds)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return requested; });
    }
    /** The lines recorded so far, without their "\n". */
    std::vector<std::string> lines()
    {
        std::lock_guard<std::mutex> guard(lock);
        return recorded;
    }
    /** Connects made beyond the first (taken from the listener now and closed). */
    int extraConnections()
    {
        int extra = 0;
        for (pollfd waiting { listener, POLLIN, 0 }; ::poll(&waiting, 1, 0) == 1; waiting.revents = 0)
        {
            const int taken = ::accept(listener, nullptr, nullptr);
            if (taken < 0)
                break;
            ::close(taken);
            ++extra;
        }
        return extra;
    }

    int port = 0;

private:
    void serve()
    {
        pollfd incoming { listener, POLLIN, 0 };
        if (::poll(&incoming, 1, 5000) != 1 || (peer = ::accept(listener, nullptr, nullptr)) < 0)
            return;
        std::string pending;
        std::vector<char> buffer(65536);
        for (;;)
        {
            {
                std::lock_guard<std::mutex> guard(lock);
                if (stopping)
                    return;
            }
            pollfd readable { peer, POLLIN, 0 };
            if (::poll(&readable, 1, 20) != 1)
                continue;
            const auto count = ::recv(peer, buffer.data(), buffer.size(), 0);
            if (count <= 0)
                return;
            pending.append(buffer.data(), (size_t) count);
            for (size_t end; (end = pending.find('\n')) != std::string::npos;)
            {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (line != "?")
                {
                    std::lock_guard<std::mutex> guard(lock);
                    recorded.push_back(line);
                    continue;
                }
                bool first = false;
                {
                    std::unique_lock<std::mutex> guard(lock);
                    first = !requested;
                    requested = true;
                    changed.notify_all();
                    if (first) // busy with it, reading nothing
                        changed.wait_for(guard, std::chrono::milliseconds(slow), [this] { return stopping; });
                }
                ::send(peer, first ? "A\n" : "B\n", 2, MSG_NOSIGNAL);
            }
        }
    }

    const int slow;
    int listener = -1;
    int peer = -1;
    std::mutex lock;
    std::condition_variable changed;
    bool stopping = false;
    bool requested = false;
    std::vector<std::string> recorded;
    std::thread serving;
};

/** Writes flooding beside a slow read on a device's one connection. read(port) asks "?\n" and
    gives the reply it got ("" for none); write(port, message) writes one message that has no
    reply and tells whether it was told sent. While the device works on the read for 1 s, reading
    nothing, one thread writes a line of 1000 bytes every millisecond, and goes on for 300 ms after the
    read's answer. Every write told sent reaches the device whole and in order, and no other; the
    read gets its reply; the device sees one connection. The step after: a read and a write after
    the flood go at once on it. */
inline void XexpectWritesFloodingBesideASlowReadToArrive(const std::function<std::string(int)>& read,
                                                        const std::function<bool(int, const std::string&)>& write)
{
    using Clock = std::chrono::steady_clock;
    XSlowReadDevice device(1000);
    auto message = [](int index) {
        char head[16];
        std::snprintf(head, sizeof(head), "w%06d", index);
        std::string line(head);
        line.resize(999, 'x');
        return line + "\n";
    };
    auto asked = std::async(std::launch::async, [&] { return read(device.port); });
    ASSERT_TRUE(device.waitForRequest(3000));

    std::vector<int> told;
    int written = 0;
    std::atomic<bool> answered { false };
    std::thread flood([&] {
        const auto bound = Clock::now() + std::chrono::seconds(15);
        std::optional<Clock::time_point> until;
        for (int index = 0; Clock::now() < bound; ++index)
        {
            if (!until && answered)
                until = Clock::now() + std::chrono::milliseconds(300);
            if (until && Clock::now() >= *until)
                break;
            if (write(device.port, message(index)))
                told.push_back(index);
            written = index + 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(1)); // the writes' pace
        }
    });
    const std::string reply = asked.get();
    answered = true;
    flood.join();
    EXPECT_EQ(reply, "A\n") << "the read lost its reply";
    EXPECT_EQ((int) told.size(), written) << "writes told not sent on a device that reads again";

    // The step after.
    EXPECT_EQ(read(device.port), "B\n");
    if (write(device.port, message(written)))
        told.push_back(written);
    EXPECT_EQ(told.empty() ? -1 : told.back(), written);

    std::vector<int> received;
    XwaitUntil([&] { return device.lines().size() >= told.size(); }, 10000);
    for (const auto& line : device.lines())
        received.push_back(line.size() == 999 && line[0] == 'w' ? std::stoi(line.substr(1, 6)) : -1);
    EXPECT_EQ(received.size(), told.size()) << "of the writes told sent, others than those reached the device";
    EXPECT_TRUE(received == told) << "the device got other lines, or in another order, than the writes told sent";
    EXPECT_EQ(device.extraConnections(), 0);
}
