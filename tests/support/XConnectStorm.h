#pragma once
// Clients that connect to a loopback port as fast as they can, each writing a few bytes (when
// given) and closing at once, on threads of their own, while a test stops and starts the server
// behind the port. Bounded by a count of connections and by the clock; stops by itself.

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/XLoopbackPeer.h"

class XConnectStorm
{
public:
    XConnectStorm(int port, std::string bytes = {}, int threadCount = 3, int connectionLimit = 20000,
                  int timeLimitMilliseconds = 60000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimitMilliseconds);
        for (int i = 0; i < threadCount; ++i)
            threads.emplace_back([this, port, bytes, connectionLimit, deadline] {
                while (!finish && connected.load() < connectionLimit && std::chrono::steady_clock::now() < deadline)
                {
                    const int handle = xconnect(port);
                    if (handle < 0)
                    {
                        ++refused; // between a stop and the next start, or behind a full backlog
                        std::this_thread::yield();
                        continue;
                    }
                    ++connected;
                    if (!bytes.empty())
                        ::send(handle, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                    ::close(handle);
                }
            });
    }
    ~XConnectStorm() { stop(); }

    /** Ends every client thread and waits for them. */
    void stop()
    {
        finish = true;
        for (auto& thread : threads)
            if (thread.joinable())
                thread.join();
    }

    /** Waits (bounded) until the clients have made more connections than now: a stop that follows
        lands while they connect. */
    bool waitForMore(int count, int timeoutMilliseconds = 10000)
    {
        const int from = connected.load();
        return XwaitUntil([&] { return connected.load() >= from + count; }, timeoutMilliseconds);
    }

    std::atomic<int> connected { 0 };
    std::atomic<int> refused { 0 };

private:
    /** A connection to 127.0.0.1 on the port, given up after a short wait: behind a full backlog
        the system would resend the first packet only after a second. -1 when none. */
    static int xconnect(int port)
    {
        const int handle = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (handle < 0)
            return -1;
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons((uint16_t) port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        {
            pollfd entry { handle, POLLOUT, 0 };
            int error = 0;
            socklen_t size = sizeof(error);
            if (errno != EINPROGRESS || ::poll(&entry, 1, C_connectWaitMilliseconds) != 1
                || ::getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
            {
                ::close(handle);
                return -1;
            }
        }
        return handle;
    }

    static constexpr int C_connectWaitMilliseconds = 50;

    std::atomic<bool> finish { false };
    std::vector<std::thread> threads;
};
