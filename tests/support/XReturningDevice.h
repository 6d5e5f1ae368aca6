#pragma once
// A device on 127.0.0.1 that goes away for a moment and listens again on the same port, as a
// device does that restarts or closes its port for a while: it answers every request (the bytes
// up to a terminator byte) with what its responder returns, on any number of connections. While
// it is away its port refuses connects and every connection it had is closed (an orderly close);
// switched off instead, its connects are never answered (they time out, as those of a device that
// does not answer ARP), and counted.
// Written on the system's socket calls alone; one thread accepts and each connection is read by a
// thread of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <linux/sock_diag.h>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/XLoopbackPeer.h"
#include "tests/support/XLoopbackSockets.h"

class XReturningDevice
{
public:
    using Responder = std::function<std::string(const std::string& request)>;

    XReturningDevice(char requestEnd, Responder answer) : terminator(requestEnd), responder(std::move(answer))
    {
        listener = xlisten(0);
        acceptor = std::thread([this] { xaccept(); });
    }

    ~XReturningDevice()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            stopping = true;
        }
        acceptor.join();
        std::vector<std::shared_ptr<Client>> open;
        {
            std::lock_guard<std::mutex> guard(lock);
            open = clients;
        }
        for (auto& client : open)
            ::shutdown(client->socket, SHUT_RDWR);
        for (auto& reader : readers)
            reader.join();
        for (auto& client : open)
            ::close(client->socket);
        if (listener >= 0)
            ::close(listener);
        if (offListener >= 0)
        {
            ::close(offFiller);
            ::close(offListener);
        }
    }

    /** Stops listening (connects are refused from now on) and closes every connection; returns
        once that is done. */
    void goAway() { xchangeAndWait(true, false); }
    /** Closes every connection and from then on answers no connect (each runs into its time-out);
        returns once that is so. listenAgain switches it on again. */
    void switchOff() { xchangeAndWait(true, true); }
    /** Listens again on the same port; returns once connects are accepted again. */
    void listenAgain() { xchangeAndWait(false, false); }

    /** Connect requests the device has seen while switched off this time: those its full
        listener dropped, as the system counts them (each connect's retries count apiece); 0 while
        it is not switched off. */
    int connectsWhileOff()
    {
        std::lock_guard<std::mutex> guard(lock);
        if (offListener < 0)
            return 0;
        uint32_t counts[SK_MEMINFO_VARS] = {};
        socklen_t size = sizeof(counts);
        if (::getsockopt(offListener, SOL_SOCKET, SO_MEMINFO, counts, &size) != 0 || size < sizeof(counts))
            return -1;
        return (int) counts[SK_MEMINFO_DROPS];
    }

    /** Connections accepted so far. */
    int accepted()
    {
        std::lock_guard<std::mutex> guard(lock);
        return acceptedCount;
    }
    /** Requests received so far, in arrival order. */
    std::vector<std::string> requests()
    {
        std::lock_guard<std::mutex> guard(lock);
        return received;
    }
    /** Writes the bytes on every connection open now, as a device pushes its meters. */
    void push(const std::string& bytes)
    {
        std::lock_guard<std::mutex> guard(lock);
        for (auto& client : clients)
            if (client->open)
                ::send(client->socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }

    int port = 0;

private:
    struct Client
    {
        int socket = -1;
        bool open = true; ///< under lock
    };

    int xlisten(int wantedPort, int backlog = 16)
    {
        const int handle = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons((uint16_t) wantedPort);
        if (::bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(handle, backlog) != 0)
        {
            ::close(handle);
            return -1;
        }
        if (wantedPort == 0)
        {
            // Only the constructor asks for a port of the system's choice; later the port stands.
            socklen_t length = sizeof(address);
            ::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length);
            port = ntohs(address.sin_port);
        }
        return handle;
    }

    void xchangeAndWait(bool away, bool off)
    {
        std::unique_lock<std::mutex> guard(lock);
        wantAway = away;
        wantOff = off;
        changed.wait(guard, [&] { return isAway == away || stopping; });
    }

    // Only this thread opens and closes the listener.
    void xaccept()
    {
        for (;;)
        {
            int current;
            {
                std::lock_guard<std::mutex> guard(lock);
                if (stopping)
                    return;
                if (wantAway && !isAway)
                {
                    ::close(listener);
                    listener = -1;
                    for (auto& client : clients)
                    {
                        ::shutdown(client->socket, SHUT_RDWR);
                        client->open = false;
                    }
                    if (wantOff)
                    {
                        // Room for one connection, taken at once and never accepted: the system
                        // drops every later connect request, which then runs into its time-out.
                        offListener = xlisten(port, 0);
                        offFiller = XconnectToLoopback(port);
                    }
                    isAway = true;
                    changed.notify_all();
                }
                else if (!wantAway && isAway)
                {
                    if (offListener >= 0)
                    {
                        ::close(offFiller);
                        ::close(offListener);
                        offFiller = offListener = -1;
                    }
                    listener = xlisten(port);
                    isAway = listener < 0;
                    if (!isAway)
                        changed.notify_all();
                }
                current = listener;
            }
            if (current < 0)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            pollfd waiting { current, POLLIN, 0 };
            if (::poll(&waiting, 1, 5) != 1)
                continue;
            const int socket = ::accept(current, nullptr, nullptr);
            if (socket < 0)
                continue;
            const int on = 1;
            ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
            auto client = std::make_shared<Client>();
            client->socket = socket;
            std::lock_guard<std::mutex> guard(lock);
            clients.push_back(client);
            ++acceptedCount;
            readers.emplace_back([this, client] { xserve(*client); });
        }
    }

    void xserve(Client& client)
    {
        std::string pending;
        char buffer[4096];
        for (;;)
        {
            const auto n = ::recv(client.socket, buffer, sizeof(buffer), 0);
            if (n <= 0)
            {
                std::lock_guard<std::mutex> guard(lock);
                client.open = false;
                return;
            }
            pending.append(buffer, (size_t) n);
            for (size_t end; (end = pending.find(terminator)) != std::string::npos;)
            {
                const std::string request = pending.substr(0, end + 1);
                pending.erase(0, end + 1);
                Responder answer;
                {
                    std::lock_guard<std::mutex> guard(lock);
                    answer = responder;
                    received.push_back(request);
                }
                const std::string reply = answer ? answer(request) : std::string();
                if (!reply.empty())
                {
                    std::lock_guard<std::mutex> guard(lock); // whole, and never inside a push
                    ::send(client.socket, reply.data(), reply.size(), MSG_NOSIGNAL);
                }
            }
        }
    }

    const char terminator;
    std::mutex lock;
    std::condition_variable changed;
    Responder responder;
    bool stopping = false;
    bool wantAway = false;
    bool wantOff = false;
    bool isAway = false;
    int listener = -1;
    int offListener = -1;
    int offFiller = -1;
    int acceptedCount = 0;
    std::vector<std::string> received;
    std::vector<std::shared_ptr<Client>> clients;
    std::vector<std::thread> readers;
    std::thread acceptor;
};

/** What a run of requests saw while the device was away and after it came back. */
struct XAbsenceRun
{
    /** Milliseconds from the device's return to the end of the first request through after it;
        -1 when none went through within the limit. */
    long long firstAfterReturn = -1;
    /** Requests that took 2500 ms or more (a connect that ran into its time-out). */
    int slowRequests = 0;
    /** Connections the device accepted from its return to that first request's end. */
    int acceptedAtReturn = 0;
};

/** A request every 100 ms, by the clock, while the device is away for awayMilliseconds (gone,
    refusing connects, or switched off, answering none) and after it listens again. request tells
    whether its request went through. */
inline XAbsenceRun XrunThroughAbsence(XReturningDevice& device, int awayMilliseconds, bool switchedOff,
                                      const std::function<bool()>& request, int limitMilliseconds = 20000)
{
    using Clock = std::chrono::steady_clock;
    std::atomic<bool> back { false };
    std::atomic<int> acceptedBefore { 0 };
    Clock::time_point backAt;
    if (switchedOff)
        device.switchOff();
    else
        device.goAway();
    std::thread returning([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(awayMilliseconds)); // the device's absence
        acceptedBefore = device.accepted();
        device.listenAgain();
        backAt = Clock::now();
        back = true;
    });
    XAbsenceRun run;
    auto next = Clock::now();
    const auto giveUp = Clock::now() + std::chrono::milliseconds(awayMilliseconds + limitMilliseconds);
    while (Clock::now() < giveUp)
    {
        std::this_thread::sleep_until(next); // the pace of the requests, not a wait for an effect
        next = std::max(next + std::chrono::milliseconds(100), Clock::now());
        const bool wasBack = back;
        const auto started = Clock::now();
        const bool through = request();
        if (Clock::now() - started >= std::chrono::milliseconds(2500))
            ++run.slowRequests;
        if (through && wasBack)
        {
            run.firstAfterReturn = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - backAt).count();
            run.acceptedAtReturn = device.accepted() - acceptedBefore;
            break;
        }
    }
    returning.join();
    return run;
}

/** A request every 100 ms while the device is away for awayMilliseconds and after it listens
    again: XrunThroughAbsence's firstAfterReturn. */
inline long long XfirstAnswerAfterAbsence(XReturningDevice& device, int awayMilliseconds,
                                          const std::function<bool()>& request, int limitMilliseconds = 20000)
{
    return XrunThroughAbsence(device, awayMilliseconds, false, request, limitMilliseconds).firstAfterReturn;
}

/** For each absence of 300 ms and of 3 s (a request every 100 ms meanwhile), the first request
    after the device listens again goes through within 2 s. request tells whether its request went
    through; one goes through before each absence. */
inline void XexpectReachedSoonAfterEachAbsence(XReturningDevice& device, const std::function<bool()>& request)
{
    for (const int away : { 300, 3000 })
    {
        SCOPED_TRACE("away for " + std::to_string(away) + " ms");
        ASSERT_TRUE(request());
        const auto afterReturn = XfirstAnswerAfterAbsence(device, away, request);
        EXPECT_GE(afterReturn, 0);
        EXPECT_LE(afterReturn, 2000);
    }
}

/** For each time switched off (a request every 100 ms meanwhile): the first request after the
    device is switched on again goes through within 2 s, only the first request of the absence
    pays the connect time-out that tells the device away, and the device sees no more than the
    absence watch's look and the pool's own connection at its return. */
inline void XexpectReachedSoonAfterBeingSwitchedOff(XReturningDevice& device, const std::function<bool()>& request,
                                                    std::initializer_list<int> offMilliseconds)
{
    for (const int off : offMilliseconds)
    {
        SCOPED_TRACE("switched off for " + std::to_string(off) + " ms");
        ASSERT_TRUE(request());
        const auto run = XrunThroughAbsence(device, off, true, request);
        EXPECT_GE(run.firstAfterReturn, 0);
        EXPECT_LE(run.firstAfterReturn, 2000);
        EXPECT_LE(run.slowRequests, 1);
        EXPECT_LE(run.acceptedAtReturn, 3);
        // The user's next request goes through at once.
        EXPECT_TRUE(request());
    }
}

/** A device ending the connection it accepted: sends before (when not empty), waits until its
    bytes are acknowledged, and closes, with a reset in place of the orderly close when asked. */
inline bool XendConnectionAfter(XLoopbackPeer& peer, const std::string& before, bool reset)
{
    const int handle = peer.get().getRawSocketHandle();
    if (!before.empty() && !peer.send(before))
        return false;
    XwaitUntilAcknowledged(handle);
    const linger abort { 1, 0 };
    if (reset)
        ::setsockopt(handle, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
    peer.close();
    return true;
}

/** A port on 127.0.0.1 whose connects are never answered, as those of a device that is switched
    off: it listens with room for one connection, which it never accepts and which is taken at
    once, so that the system drops every later connect request and a connect runs into its
    time-out. */
class XUnansweredPort
{
public:
    XUnansweredPort()
    {
        listener = XlistenOnLoopback(port, 0);
        filler = XconnectToLoopback(port);
    }
    ~XUnansweredPort()
    {
        ::close(filler);
        ::close(listener);
    }

    int port = 0;

private:
    int listener = -1;
    int filler = -1;
};
