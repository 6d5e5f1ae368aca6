#pragma once
// A peer of the benchmarks on loopback, written on the system's socket calls alone: accepts one
// connection at a time on 127.0.0.1 (port of the system's choice) and answers each CR-terminated
// frame at once with a fixed reply frame. It waits in blocking accept and recv calls, as the
// simplest device would, so that the baselines measured against it add no wait of their own; the
// destructor shuts the sockets down to wake it.

#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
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
        {
            const std::lock_guard<std::mutex> guard(clientLock);
            stopping = true;
            ::shutdown(listener, SHUT_RDWR);
            if (client >= 0)
                ::shutdown(client, SHUT_RDWR);
        }
        worker.join();
        ::close(listener);
    }

    int port = 0;

private:
    void serve()
    {
        std::string pending;
        char buffer[4096];
        for (;;)
        {
            const int accepted = ::accept(listener, nullptr, nullptr);
            {
                const std::lock_guard<std::mutex> guard(clientLock);
                if (stopping)
                {
                    if (accepted >= 0)
                        ::close(accepted);
                    return;
                }
                client = accepted;
            }
            if (accepted < 0)
                continue;
            const int on = 1;
            ::setsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
            pending.clear();
            for (;;)
            {
                const auto n = ::recv(accepted, buffer, sizeof(buffer), 0);
                if (n <= 0)
                    break;
                pending.append(buffer, (size_t) n);
                for (size_t end; (end = pending.find('\r')) != std::string::npos;)
                {
                    pending.erase(0, end + 1);
                    ::send(accepted, reply.data(), reply.size(), MSG_NOSIGNAL);
                }
            }
            {
                const std::lock_guard<std::mutex> guard(clientLock);
                client = -1;
            }
            ::close(accepted);
        }
    }

    const std::string reply;
    int listener = -1;
    /** Guards client and stopping: the destructor shuts down the connection being served. */
    std::mutex clientLock;
    int client = -1;
    bool stopping = false;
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
