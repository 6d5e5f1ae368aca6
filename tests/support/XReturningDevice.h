#pragma once
// A device on 127.0.0.1 that goes away for a moment and listens again on the same port, as a
// device does that restarts or closes its port for a while: it answers every request (the bytes
// up to a terminator byte) with what its responder returns, on any number of connections. While
// it is away its port refuses connects and every connection it had is closed (an orderly close);
// switched off instead, its connects are never answered (they time out, as those of a device that
// does not answer ARP), and counted. Losing its power instead, it forgets every connection without a
// word on the wire (each is closed with a reset, which a black hole of the test, XPortBlackHole,
// keeps from arriving), so that, back, its system answers a segment of an old connection with a
// reset, as a device does that restarted with all its state lost.
// It may also pause as a whole (its one program busy: it neither accepts nor reads meanwhile, so
// that connects beyond its small listen backlog are dropped), or take one connection only, as a
// serial-to-network bridge does.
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
#include "tests/support/XPortBlackHole.h"

class XReturningDevice
{
public:
    using Responder = std::function<std::string(const std::string& request)>;

    /** receiveBufferBytes, when given, is the receive buffer of its connections (a device with a
        window of a few KB); listenBacklog the connects its system holds for it to accept;
        everyAddress listens on every address of its network, not on 127.0.0.1 alone (a device in a
        network of its own, XDelayedLink). */
    XReturningDevice(char requestEnd, Responder answer, int receiveBufferBytes = 0, int listenBacklog = 16,
                     bool everyAddress = false)
        : terminator(requestEnd), responder(std::move(answer)), receiveBuffer(receiveBufferBytes), backlog(listenBacklog),
          listenAddress(everyAddress ? INADDR_ANY : INADDR_LOOPBACK)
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
        changed.notify_all(); // a pause ends
        acceptor.join();
        std::vector<std::shared_ptr<Client>> open;
        {
            std::lock_guard<std::mutex> guard(lock);
            open = clients;
            for (auto& client : open)
                if (client->socket >= 0)
                    ::shutdown(client->socket, SHUT_RDWR);
        }
        for (auto& reader : readers)
            reader.join();
        for (auto& client : open)
            if (client->socket >= 0)
                ::close(client->socket);
        for (const int ignored : ignoredSockets)
            ::close(ignored);
        if (listener >= 0)
            ::close(listener);
        if (offListener >= 0)
        {
            ::close(offFiller);
            ::close(offListener);
        }
    }

    /** From now on it stops reading for milliseconds once it holds afterBytes of a request, on
        every everyNth request of a connection (the first is 1), as a device busy writing its
        flash: its receive window stays shut meanwhile, and its system answers the window probes. */
    void pauseReading(size_t afterBytes, int milliseconds, int everyNth = 1)
    {
        std::lock_guard<std::mutex> guard(lock);
        pause = { afterBytes, milliseconds, std::max(1, everyNth) };
    }
    /** As pauseReading, but the whole device pauses: while one of its connections pauses it also
        accepts no connection (its system holds the listen backlog's connects, and drops those
        beyond). */
    void pauseWholly(size_t afterBytes, int milliseconds, int everyNth = 1)
    {
        std::lock_guard<std::mutex> guard(lock);
        pause = { afterBytes, milliseconds, std::max(1, everyNth), true };
    }

    /** What a device that takes one connection only does with a second while it has one. */
    enum class Second
    {
        any,        ///< takes it as well (not a one-connection device)
        refused,    ///< accepts it and resets it at once
        dropsOlder, ///< closes the connection it had and serves the new one
        ignored     ///< accepts it and never reads it
    };
    /** From now on a connection made while another is open meets the policy. */
    void takeOneConnection(Second policy)
    {
        std::lock_guard<std::mutex> guard(lock);
        second = policy;
    }

    /** Stops listening (connects are refused from now on) and closes every connection; returns
        once that is done. */
    void goAway() { xchangeAndWait(true, false); }
    /** Closes every connection and from then on answers no connect (each runs into its time-out);
        returns once that is so. listenAgain switches it on again. */
    void switchOff() { xchangeAndWait(true, true); }
    /** Forgets every connection and stops listening, sending nothing the peer is meant to see:
        each connection is closed with a reset (kept off the wire by the caller's black hole) and
        its state is gone; returns once that is so. Its clients' ports at that moment are in
        lostPeerPorts. listenAgain starts it afresh. */
    void loseMains() { xchangeAndWait(true, false, true); }
    /** The ports of the panel's ends of the connections that the last loseMains forgot. */
    std::vector<int> lostPeerPorts()
    {
        std::lock_guard<std::mutex> guard(lock);
        return lostPorts;
    }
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
        /** Closed by its reader, with a reset, once the device lost its power; -1 then. */
        bool lost = false;
        int peerPort = 0;
    };

    int xlisten(int wantedPort) { return xlisten(wantedPort, backlog); }
    int xlisten(int wantedPort, int listenBacklog)
    {
        const int handle = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        if (receiveBuffer > 0) // before listening: the window is offered in the handshake
            ::setsockopt(handle, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(listenAddress);
        address.sin_port = htons((uint16_t) wantedPort);
        if (::bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
            || ::listen(handle, listenBacklog) != 0)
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

    void xchangeAndWait(bool away, bool off, bool lose = false)
    {
        std::unique_lock<std::mutex> guard(lock);
        wantAway = away;
        wantOff = off;
        wantLost = lose;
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
                    lostPorts.clear();
                    for (auto& client : clients)
                    {
                        if (wantLost && client->open)
                        {
                            // No close on the wire: the reader, woken by the shut-down of the
                            // reading side alone (which sends nothing), closes with a reset.
                            const linger abort { 1, 0 };
                            ::setsockopt(client->socket, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
                            client->lost = true;
                            lostPorts.push_back(client->peerPort);
                            ::shutdown(client->socket, SHUT_RD);
                        }
                        else if (client->socket >= 0)
                        {
                            ::shutdown(client->socket, SHUT_RDWR);
                        }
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
                current = wholePauses > 0 ? -1 : listener; // paused as a whole: nothing is accepted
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
            sockaddr_in peer {};
            socklen_t peerLength = sizeof(peer);
            if (::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0)
                client->peerPort = ntohs(peer.sin_port);
            std::lock_guard<std::mutex> guard(lock);
            ++acceptedCount;
            const auto held = std::find_if(clients.begin(), clients.end(), [](const auto& c) { return c->open; });
            if (second != Second::any && held != clients.end())
            {
                if (second == Second::refused)
                {
                    const linger abort { 1, 0 };
                    ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
                    ::close(socket);
                    continue;
                }
                if (second == Second::ignored)
                {
                    ignoredSockets.push_back(socket);
                    continue;
                }
                ::shutdown((*held)->socket, SHUT_RDWR); // drops the older: its reader ends
                (*held)->open = false;
            }
            clients.push_back(client);
            readers.emplace_back([this, client] { xserve(*client); });
        }
    }

    void xserve(Client& client)
    {
        std::string pending;
        char buffer[4096];
        int requestNumber = 1;
        bool pausedThisRequest = false;
        for (;;)
        {
            Pause now;
            {
                std::lock_guard<std::mutex> guard(lock);
                now = pause;
            }
            const bool pauseDue = now.milliseconds > 0 && !pausedThisRequest && requestNumber % now.every == 0;
            size_t wanted = sizeof(buffer);
            if (pauseDue && pending.size() < now.afterBytes)
                wanted = std::min(wanted, now.afterBytes - pending.size());
            else if (pauseDue)
            {
                pausedThisRequest = true;
                std::unique_lock<std::mutex> guard(lock);
                wholePauses += now.whole ? 1 : 0;
                changed.wait_for(guard, std::chrono::milliseconds(now.milliseconds), [&] { return stopping; });
                wholePauses -= now.whole ? 1 : 0;
                continue;
            }
            const auto n = ::recv(client.socket, buffer, wanted, 0);
            if (n <= 0)
            {
                std::lock_guard<std::mutex> guard(lock);
                client.open = false;
                if (client.lost)
                {
                    ::close(client.socket);
                    client.socket = -1;
                }
                return;
            }
            pending.append(buffer, (size_t) n);
            for (size_t end; (end = pending.find(terminator)) != std::string::npos;)
            {
                const std::string request = pending.substr(0, end + 1);
                pending.erase(0, end + 1);
                ++requestNumber;
                pausedThisRequest = false;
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

    struct Pause
    {
        size_t afterBytes = 0;
        int milliseconds = 0;
        int every = 1;
        bool whole = false;
    };

    const char terminator;
    std::mutex lock;
    std::condition_variable changed;
    Responder responder;
    const int receiveBuffer;
    const int backlog;
    const in_addr_t listenAddress;
    Pause pause; ///< under lock
    /** Connections of the device's whole pause now; under lock. */
    int wholePauses = 0;
    Second second = Second::any; ///< under lock
    /** Connections taken and never read (Second::ignored); under lock. */
    std::vector<int> ignoredSockets;
    bool stopping = false;
    bool wantAway = false;
    bool wantOff = false;
    bool wantLost = false;
    std::vector<int> lostPorts;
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
    /** Milliseconds of the longest request. */
    long long longestRequest = 0;
    /** Connections the device accepted from its return to that first request's end. */
    int acceptedAtReturn = 0;
};

/** A request every 100 ms, by the clock, from goAway() on, while the device is away for
    awayMilliseconds, and after comeBack() (called from another thread). request tells whether its
    request went through. */
inline XAbsenceRun XrunThroughAbsenceOf(XReturningDevice& device, int awayMilliseconds,
                                        const std::function<void()>& goAway, const std::function<void()>& comeBack,
                                        const std::function<bool()>& request, int limitMilliseconds = 20000)
{
    using Clock = std::chrono::steady_clock;
    std::atomic<bool> back { false };
    std::atomic<int> acceptedBefore { 0 };
    Clock::time_point backAt;
    goAway();
    std::thread returning([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(awayMilliseconds)); // the device's absence
        acceptedBefore = device.accepted();
        comeBack();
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
        run.longestRequest = std::max(
            run.longestRequest,
            (long long) std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count());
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

/** A request every 100 ms, by the clock, while the device is away for awayMilliseconds (gone,
    refusing connects, or switched off, answering none) and after it listens again. request tells
    whether its request went through. */
inline XAbsenceRun XrunThroughAbsence(XReturningDevice& device, int awayMilliseconds, bool switchedOff,
                                      const std::function<bool()>& request, int limitMilliseconds = 20000)
{
    return XrunThroughAbsenceOf(
        device, awayMilliseconds, [&] { switchedOff ? device.switchOff() : device.goAway(); },
        [&] { device.listenAgain(); }, request, limitMilliseconds);
}

/** A real power cycle with the connection open, a request every 100 ms: the device loses its
    power (cut from the network by the hole, every connection it had forgotten) for offMilliseconds
    and comes back restarted on its port. With resetComes its system answers a segment of an old
    connection with a reset, at that connection's next retransmission; without, such segments stay
    unanswered for ever. */
inline XAbsenceRun XrunThroughPowerCycle(XReturningDevice& device, XPortBlackHole& hole, int offMilliseconds,
                                         bool resetComes, const std::function<bool()>& request,
                                         int limitMilliseconds = 20000)
{
    return XrunThroughAbsenceOf(
        device, offMilliseconds,
        [&] {
            EXPECT_TRUE(hole.open()) << hole.why;
            device.loseMains();
        },
        [&] {
            device.listenAgain();
            EXPECT_TRUE(hole.close(resetComes ? std::vector<int>() : device.lostPeerPorts())) << hole.why;
        },
        request, limitMilliseconds);
}

/** For each power cycle of 10 s and of 40 s with the connection open, the reset of an old
    connection coming at its next retransmission and never (a request every 100 ms meanwhile): no
    request waits longer than 6 s (what was written into the silence fails once it stays
    unacknowledged, whatever the reply wait), the first request after the device's return goes
    through within 2 s, and the next at once. Needs
    a network of the test's own (XOwnNetwork), entered before the device and the pool were made. */
inline void XexpectReachedSoonAfterAPowerCycle(XReturningDevice& device, const std::function<bool()>& request)
{
    // Where nothing can cut the port, no power can be lost: the test is skipped, naming what it
    // lacks.
    const auto noCut = XPortBlackHole::XwhyNoneCanBeCut();
    if (noCut.isNotEmpty())
        GTEST_SKIP() << noCut.toStdString();
    XPortBlackHole hole(device.port);
    struct Cycle
    {
        int off;
        bool resetComes;
    };
    for (const Cycle cycle : { Cycle { 10000, true }, Cycle { 10000, false }, Cycle { 40000, true } })
    {
        SCOPED_TRACE("power lost for " + std::to_string(cycle.off) + " ms, "
                     + (cycle.resetComes ? "the old connection reset at its next retransmission"
                                         : "the old connection never answered"));
        ASSERT_TRUE(request()); // the connection is open when the power goes
        const auto run = XrunThroughPowerCycle(device, hole, cycle.off, cycle.resetComes, request);
        EXPECT_GE(run.firstAfterReturn, 0);
        EXPECT_LE(run.firstAfterReturn, 2000);
        EXPECT_LE(run.longestRequest, 6000);
        // The user's next request goes through at once.
        EXPECT_TRUE(request());
    }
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

/** Many devices of one pool switched off at once while the pool holds no connection to them (as
    after its idle connections were let go), a request every 100 ms to each and to one device of
    the same pool that stays up, and the pool's tick every 250 ms on a thread of its own (standing
    for the message thread, which runs it): no tick is held longer than 500 ms, the device that
    stays up answers every request within 1 s, and the first switched-off device, switched on
    again after 10 s, gets its first request through within 2 s of its return; then the user's
    next requests to both go through. request(port) tells whether its request went through. */
inline void XexpectManyDevicesSwitchedOffAtOnceHoldNoOther(char terminator, const std::string& answer, int count,
                                                           const std::function<bool(int)>& request,
                                                           const std::function<void()>& tick)
{
    using Clock = std::chrono::steady_clock;
    auto responder = [answer](const std::string&) { return answer; };
    XReturningDevice up(terminator, responder);
    std::vector<std::unique_ptr<XReturningDevice>> off;
    for (int i = 0; i < count; ++i)
        off.push_back(std::make_unique<XReturningDevice>(terminator, responder));
    ASSERT_TRUE(request(up.port));
    for (auto& device : off)
        device->switchOff();

    auto since = [](Clock::time_point start) {
        return (long long) std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    };
    auto raise = [](std::atomic<long long>& most, long long value) {
        for (long long seen = most; value > seen && !most.compare_exchange_weak(seen, value);)
        {
        }
    };
    std::atomic<bool> stop { false }, back { false };
    std::atomic<long long> longestTick { 0 }, longestUp { 0 }, firstAfterReturn { -1 };
    std::atomic<int> upFailed { 0 }, upRequests { 0 };
    Clock::time_point backAt;
    // Each at its pace by the clock; the pace is no wait for an effect.
    auto paced = [&stop](int milliseconds, const std::function<void()>& step) {
        for (auto next = Clock::now(); !stop; next += std::chrono::milliseconds(milliseconds))
        {
            std::this_thread::sleep_until(next);
            step();
            next = std::max(next, Clock::now() - std::chrono::milliseconds(milliseconds));
        }
    };
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        paced(250, [&] {
            const auto started = Clock::now();
            tick();
            raise(longestTick, since(started));
        });
    });
    threads.emplace_back([&] {
        paced(100, [&] {
            const auto started = Clock::now();
            if (!request(up.port))
                ++upFailed;
            ++upRequests;
            raise(longestUp, since(started));
        });
    });
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&, i] {
            const int port = off[(size_t) i]->port;
            paced(100, [&] {
                const bool wasBack = back;
                if (request(port) && i == 0 && wasBack && firstAfterReturn < 0)
                    firstAfterReturn = since(backAt);
            });
        });

    std::this_thread::sleep_for(std::chrono::seconds(10)); // the devices' time switched off
    backAt = Clock::now();
    off[0]->listenAgain();
    back = true;
    // A bounded poll on the effect: the returned device's first request through.
    while (firstAfterReturn < 0 && since(backAt) < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop = true;
    for (auto& thread : threads)
        thread.join();

    EXPECT_LE(longestTick.load(), 500);
    EXPECT_LE(longestUp.load(), 1000);
    EXPECT_EQ(upFailed.load(), 0) << "of " << upRequests.load();
    EXPECT_GE(firstAfterReturn.load(), 0);
    EXPECT_LE(firstAfterReturn.load(), 2000);
    EXPECT_TRUE(request(up.port));
    EXPECT_TRUE(request(off[0]->port));
}
