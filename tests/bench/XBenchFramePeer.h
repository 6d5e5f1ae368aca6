#pragma once
// A peer of the benchmarks on loopback, written on the system's socket calls alone: accepts one
// connection at a time on 127.0.0.1 (port of the system's choice) and answers each CR-terminated
// frame at once with a fixed reply frame.

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "tests/support/XLoopbackSockets.h"

class XBenchFramePeer
{
public:
    explicit XBenchFramePeer(std::string replyFrame) : reply(std::move(replyFrame))
    {
        listener = XlistenOnLoopback(port, 4);
        worker = std::thread([this] { serve(); });
    }

    ~XBenchFramePeer()
    {
        stopping = true;
        worker.join();
        ::close(listener);
    }

    int port = 0;

private:
    void serve()
    {
        int client = -1;
        std::string pending;
        char buffer[4096];
        while (!stopping)
        {
            pollfd entry { client >= 0 ? client : listener, POLLIN, 0 };
            if (::poll(&entry, 1, 10) <= 0)
                continue;
            if (client < 0)
            {
                client = ::accept(listener, nullptr, nullptr);
                const int on = 1;
                ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
                continue;
            }
            const auto n = ::recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0)
            {
                ::close(client);
                client = -1;
                continue;
            }
            pending.append(buffer, (size_t) n);
            for (size_t end; (end = pending.find('\r')) != std::string::npos;)
            {
                pending.erase(0, end + 1);
                ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
        }
        if (client >= 0)
            ::close(client);
    }

    const std::string reply;
    int listener = -1;
    std::atomic<bool> stopping { false };
    std::thread worker;
};

/** Sends the frame on a blocking socket and reads until the reply's CR; false on a failure. The
    plain baseline exchange of the benchmarks. */
inline bool XbenchExchange(int handle, const std::string& frame)
{
    size_t sent = 0;
    while (sent < frame.size())
    {
        const auto n = ::send(handle, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += (size_t) n;
    }
    char buffer[4096];
    for (;;)
    {
        const auto n = ::recv(handle, buffer, sizeof(buffer), 0);
        if (n <= 0)
            return false;
        if (buffer[n - 1] == '\r')
            return true;
    }
}
