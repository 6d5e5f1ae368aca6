#pragma once
// The far end of a loopback TCP connection in a test, speaking whatever bytes the test writes
// from the wire format, with bounded waits for what comes back.

#include <juce_core/juce_core.h>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/XTCPSocketUtility.h"

/** Polls the condition every 2 ms until it holds or the time is up; true when it held. */
inline bool XwaitUntil(const std::function<bool()>& condition, int timeoutMilliseconds = 5000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

/** Restores the default broken-pipe action (ending the process) while it lives: the test runner
    may have inherited an ignored one, which would hide a write that raises the signal. */
class XDefaultBrokenPipeAction
{
public:
    XDefaultBrokenPipeAction() : previous(std::signal(SIGPIPE, SIG_DFL)) {}
    ~XDefaultBrokenPipeAction() { std::signal(SIGPIPE, previous); }

private:
    void (*previous)(int);
};

class XLoopbackPeer
{
public:
    /** Connects to 127.0.0.1 on the port. */
    explicit XLoopbackPeer(int port) { connected = socket.connect("127.0.0.1", port, 3000); }
    /** Adopts a socket accepted by a test listener. */
    explicit XLoopbackPeer(juce::StreamingSocket* accepted) : adopted(accepted) { connected = accepted != nullptr; }

    juce::StreamingSocket& get() { return adopted != nullptr ? *adopted : socket; }

    /** Sends all bytes; false when the other end took none of them for readyMilliseconds. */
    bool send(const std::string& bytes, int readyMilliseconds = 3000) { return send(bytes.data(), bytes.size(), readyMilliseconds); }
    bool send(const void* data, size_t length, int readyMilliseconds = 3000)
    {
        auto* p = static_cast<const char*>(data);
        while (length > 0)
        {
            if (get().waitUntilReady(false, readyMilliseconds) != 1)
                return false;
            const int written = XTCPSocketUtility::XsendOnce(get(), p, (int) juce::jmin(length, (size_t) 65536));
            if (written <= 0)
                return false;
            p += written;
            length -= (size_t) written;
        }
        return true;
    }

    /** Reads until `count` bytes arrived or the time is up; returns what arrived. */
    std::string read(size_t count, int timeoutMilliseconds = 5000)
    {
        std::string result;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
        while (result.size() < count && std::chrono::steady_clock::now() < deadline)
        {
            if (get().waitUntilReady(true, 10) != 1)
                continue;
            char buffer[4096];
            const int got = get().read(buffer, (int) juce::jmin(sizeof(buffer), count - result.size()), false);
            if (got <= 0)
                break;
            result.append(buffer, (size_t) got);
        }
        return result;
    }

    /** True when the other end closes the connection within the time (data before it is skipped). */
    bool waitForClose(int timeoutMilliseconds = 5000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
        while (std::chrono::steady_clock::now() < deadline)
        {
            const int ready = get().waitUntilReady(true, 10);
            if (ready < 0)
                return true;
            if (ready == 0)
                continue;
            char buffer[4096];
            if (get().read(buffer, sizeof(buffer), false) <= 0)
                return true;
        }
        return false;
    }

    void close() { get().close(); }

    bool connected = false;

private:
    juce::StreamingSocket socket;
    std::unique_ptr<juce::StreamingSocket> adopted;
};

/** Connects to the port and sends the pieces one after another (the other end may close before
    the last one): true when the connection is closed without a byte coming back. */
inline bool XclosedWithoutAnswer(int port, const std::vector<std::string>& pieces)
{
    XLoopbackPeer peer(port);
    if (!peer.connected)
        return false;
    for (const auto& bytes : pieces)
        peer.send(bytes);
    return peer.read(1).empty() && peer.waitForClose();
}
