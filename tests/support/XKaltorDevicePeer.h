#pragma once
// A simulated Kaltor device on loopback, written on the system's socket calls from the wire format:
// listens on 127.0.0.1 (port of the system's choice), accepts any number of connections, splits
// what arrives into frames at each CR (binary data is stuffed, so no CR occurs inside a frame),
// records every frame and answers it with what the test's responder returns (nothing for an
// empty answer). Frames can also be pushed to every connection, as a device pushes updates.
// Each connection is read by a thread of its own that waits in a blocking receive, as the
// simplest device would, so that a request costs the device no more than one wake-up; the
// destructor shuts the sockets down to wake the threads.

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/XLoopbackSockets.h"

class XKaltorDevicePeer
{
public:
    using Responder = std::function<std::string(const std::string& frame)>;

    explicit XKaltorDevicePeer(Responder answer = {}) : responder(std::move(answer))
    {
        listener = XlistenOnLoopback(port, 8);
        acceptor = std::thread([this] { acceptConnections(); });
    }

    /** The device's own time with a request, from its answer function: its reader is busy that
        long, as a device working on a slow request is, or until the device stops. */
    void work(int milliseconds)
    {
        std::unique_lock<std::mutex> guard(lock);
        backChanged.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return stopping; });
    }

    ~XKaltorDevicePeer()
    {
        std::vector<std::shared_ptr<Client>> open;
        {
            std::lock_guard<std::mutex> guard(lock);
            stopping = true;
            ::shutdown(listener, SHUT_RDWR);
            open = clients;
        }
        backChanged.notify_all();
        {
            std::lock_guard<std::mutex> guard(restartLock);
            if (restarter.joinable())
                restarter.join();
        }
        acceptor.join();
        for (auto& client : open)
            ::shutdown(client->socket, SHUT_RDWR);
        for (auto& reader : readers)
            reader.join();
        for (auto& client : open)
            ::close(client->socket);
        ::close(listener);
    }

    /** Decides on each connection accepted from now on whether the device takes it (true) or
        resets it at once (false), as a device with a limit on connections does; counted in
        resets(). Any thread. */
    void setAdmission(std::function<bool()> admitNext)
    {
        std::lock_guard<std::mutex> guard(lock);
        admit = std::move(admitNext);
    }
    /** Takes at most limit connections, as a device with a limit does: each counts until the
        device's reader of it comes to its close (a reader busy with a request finds the close only
        when it is done), and a connect beyond the limit is reset. Any thread. */
    void limitConnections(int limit)
    {
        setAdmission([this, limit] { return servingReaders() < limit; });
    }
    /** Connections whose reader has not yet come to their close. */
    int servingReaders()
    {
        std::lock_guard<std::mutex> guard(lock);
        return serving;
    }
    int resets()
    {
        std::lock_guard<std::mutex> guard(lock);
        return refused;
    }
    /** Connections whose client has not closed its end: the device finds an end closed as it
        accepts another, without waiting for the connection's reader. Any thread. */
    int openConnections()
    {
        std::lock_guard<std::mutex> guard(lock);
        int open = 0;
        for (auto& client : clients)
        {
            char byte = 0;
            const auto n = ::recv(client->socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
            if (client->open && !(n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)))
                ++open;
        }
        return open;
    }

    /** Replaces the responder; any thread. */
    void setResponder(Responder answer)
    {
        std::lock_guard<std::mutex> guard(lock);
        responder = std::move(answer);
    }

    /** Every frame received so far, in arrival order. */
    std::vector<std::string> frames()
    {
        std::lock_guard<std::mutex> guard(lock);
        return received;
    }

    /** Received frames whose command word is word. */
    std::vector<std::string> framesOf(const std::string& word)
    {
        std::vector<std::string> result;
        for (auto& frame : frames())
            if (frame.compare(1, word.size() + 1, word + " ") == 0)
                result.push_back(frame);
        return result;
    }

    int connections()
    {
        std::lock_guard<std::mutex> guard(lock);
        return accepted;
    }

    /** Writes the bytes on every open connection. */
    void push(const std::string& bytes)
    {
        std::vector<std::shared_ptr<Client>> open;
        {
            std::lock_guard<std::mutex> guard(lock);
            open = clients;
        }
        for (auto& client : open)
            client->write(bytes);
    }

    int port = 0;

private:
    struct Client
    {
        int socket = -1;
        std::mutex writeLock; // replies and pushes go out whole, one after the other
        bool open = true;

        void write(const std::string& bytes)
        {
            std::lock_guard<std::mutex> guard(writeLock);
            size_t sent = 0;
            while (open && sent < bytes.size())
            {
                const auto n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    return;
                sent += (size_t) n;
            }
        }
    };

    void acceptConnections()
    {
        for (;;)
        {
            const int socket = ::accept(xcurrentListener(), nullptr, nullptr);
            std::unique_lock<std::mutex> guard(lock);
            if (stopping)
            {
                if (socket >= 0)
                    ::close(socket);
                return;
            }
            if (socket < 0)
            {
                xawaitReturn(guard);
                continue;
            }
            const bool taken = !admit || xadmitUnlocked(guard);
            if (stopping)
            {
                ::close(socket);
                return;
            }
            if (!taken)
            {
                // Reset, as a device does with a connection beyond its limit.
                const linger reset { 1, 0 };
                ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
                ::close(socket);
                ++refused;
                continue;
            }
            const int on = 1;
            ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
            // The port can be listened on again while connections of before are winding down.
            ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
            auto client = std::make_shared<Client>();
            client->socket = socket;
            clients.push_back(client);
            ++accepted;
            ++serving;
            readers.emplace_back([this, client] { serve(*client); });
        }
    }

    void serve(Client& client)
    {
        std::string pending;
        std::vector<char> buffer(65536);
        for (;;)
        {
            const auto n = ::recv(client.socket, buffer.data(), buffer.size(), 0);
            if (n <= 0)
                break;
            pending.append(buffer.data(), (size_t) n);
            for (size_t end; (end = pending.find('\r')) != std::string::npos;)
            {
                std::string frame = pending.substr(0, end + 1);
                pending.erase(0, end + 1);
                Responder answer;
                {
                    std::lock_guard<std::mutex> guard(lock);
                    answer = responder;
                    received.push_back(frame);
                }
                const std::string reply = answer ? answer(frame) : std::string();
                client.write(reply);
            }
        }
        {
            std::lock_guard<std::mutex> guard(client.writeLock);
            client.open = false;
        }
        std::lock_guard<std::mutex> guard(lock);
        --serving;
    }

    /** The admission is asked without lock: it may count this and other devices' connections. */
    bool xadmitUnlocked(std::unique_lock<std::mutex>& guard)
    {
        auto decide = admit;
        guard.unlock();
        const bool taken = decide();
        guard.lock();
        return taken;
    }

    std::mutex lock;
    std::function<bool()> admit;
    int refused = 0;
    Responder responder;
    std::vector<std::string> received;
    int accepted = 0;
    int serving = 0; // readers that have not come to their connection's close
    std::vector<std::shared_ptr<Client>> clients; // every connection accepted, open or not
    std::vector<std::thread> readers;             // the acceptor's; joined by the destructor
    bool stopping = false;
    int listener = -1;
    std::thread acceptor;

    // ------------------------------------------------------------ going away and coming back
public:
    /** The device goes away as one that restarts: it stops listening at once (a connect is
        refused), ends every open connection, and listens again on the same port after the given
        time, on a thread of its own (this returns at once). Ignored while it is away already. Any
        thread, the responder's too. */
    void goAway(int milliseconds)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (stopping || away)
                return;
            away = true;
            ::shutdown(listener, SHUT_RDWR); // the acceptor closes it
            for (auto& client : clients)
                ::shutdown(client->socket, SHUT_RDWR);
        }
        std::lock_guard<std::mutex> guard(restartLock);
        if (restarter.joinable())
            restarter.join(); // its return has been made: it is away only once at a time
        restarter = std::thread([this, milliseconds] {
            std::unique_lock<std::mutex> guard(lock);
            backChanged.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return stopping; });
            backChanged.wait(guard, [this] { return stopping || listener < 0; });
            if (stopping)
                return;
            listener = xlistenOnPort(port);
            away = false;
            ++returns;
            backChanged.notify_all();
        });
    }
    /** Times the device came back from going away. */
    int timesBack()
    {
        std::lock_guard<std::mutex> guard(lock);
        return returns;
    }

private:
    int xcurrentListener()
    {
        std::lock_guard<std::mutex> guard(lock);
        return listener;
    }
    /** A failed accept: while the device is away, closes its old listener and waits for the new
        one. With lock. */
    void xawaitReturn(std::unique_lock<std::mutex>& guard)
    {
        if (!away)
            return;
        if (listener >= 0)
            ::close(listener);
        listener = -1;
        backChanged.notify_all();
        backChanged.wait(guard, [this] { return stopping || !away; });
    }
    /** A listener on 127.0.0.1 at the given port again. */
    static int xlistenOnPort(int at)
    {
        const int handle = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons((uint16_t) at);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(handle, 8);
        return handle;
    }

    std::condition_variable backChanged; // with lock: the device went away, or came back
    bool away = false;
    int returns = 0;
    std::mutex restartLock; // guards restarter
    std::thread restarter;
};
