#pragma once
// A simulated Kaltor device on loopback, written on the system's socket calls from the wire format:
// listens on 127.0.0.1 (port of the system's choice), accepts any number of connections, splits
// what arrives into frames at each CR (binary data is stuffed, so no CR occurs inside a frame),
// records every frame and answers it with what the test's responder returns (nothing for an
// empty answer). Frames can also be pushed to every connection, as a device pushes updates.

#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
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
        worker = std::thread([this] { serve(); });
    }

    ~XKaltorDevicePeer()
    {
        stopping = true;
        worker.join();
        for (auto& client : clients)
            ::close(client.socket);
        ::close(listener);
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
        std::lock_guard<std::mutex> guard(lock);
        pushes.push_back(bytes);
    }

    int port = 0;

private:
    struct Client
    {
        int socket = -1;
        std::string pending;
    };

    void serve()
    {
        char buffer[65536];
        while (!stopping)
        {
            std::vector<pollfd> entries { { listener, POLLIN, 0 } };
            for (auto& client : clients)
                entries.push_back({ client.socket, POLLIN, 0 });
            const int ready = ::poll(entries.data(), (nfds_t) entries.size(), 5);
            flushPushes();
            if (ready <= 0)
                continue;
            if (entries[0].revents & POLLIN)
            {
                const int socket = ::accept(listener, nullptr, nullptr);
                if (socket >= 0)
                {
                    const int on = 1;
                    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
                    clients.push_back({ socket, {} });
                    std::lock_guard<std::mutex> guard(lock);
                    ++accepted;
                }
            }
            for (size_t i = 1; i < entries.size(); ++i)
            {
                if ((entries[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                    continue;
                auto& client = clients[i - 1];
                const auto n = ::recv(client.socket, buffer, sizeof(buffer), 0);
                if (n <= 0)
                {
                    ::close(client.socket);
                    client.socket = -1;
                    continue;
                }
                client.pending.append(buffer, (size_t) n);
                for (size_t end; (end = client.pending.find('\r')) != std::string::npos;)
                {
                    const std::string frame = client.pending.substr(0, end + 1);
                    client.pending.erase(0, end + 1);
                    Responder answer;
                    {
                        std::lock_guard<std::mutex> guard(lock);
                        received.push_back(frame);
                        answer = responder;
                    }
                    const std::string reply = answer ? answer(frame) : std::string();
                    sendAll(client.socket, reply);
                }
            }
            std::vector<Client> open;
            for (auto& client : clients)
                if (client.socket >= 0)
                    open.push_back(std::move(client));
            clients.swap(open);
        }
    }

    void flushPushes()
    {
        std::vector<std::string> due;
        {
            std::lock_guard<std::mutex> guard(lock);
            due.swap(pushes);
        }
        for (auto& bytes : due)
            for (auto& client : clients)
                sendAll(client.socket, bytes);
    }

    static void sendAll(int socket, const std::string& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size())
        {
            const auto n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += (size_t) n;
        }
    }

    std::mutex lock;
    Responder responder;
    std::vector<std::string> received;
    std::vector<std::string> pushes;
    int accepted = 0;
    std::vector<Client> clients; // the worker's own
    int listener = -1;
    std::atomic<bool> stopping { false };
    std::thread worker;
};
