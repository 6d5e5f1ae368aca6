#pragma once
// A listening TCP socket of a test on 127.0.0.1 that stands for a remote device: accepts the
// connections a client under test makes, each as an XLoopbackPeer, with bounded waits.

#include <juce_core/juce_core.h>
#include <memory>

#include "tests/support/XLoopbackPeer.h"

class XLoopbackListener
{
public:
    /** On a port of the system's choice, or on the given one. */
    explicit XLoopbackListener(int fixedPort = 0)
    {
        listening = listener.createListener(fixedPort, "127.0.0.1");
        port = fixedPort != 0 ? fixedPort : listener.getBoundPort();
    }

    /** A connection that arrived within the time, or null. */
    std::unique_ptr<XLoopbackPeer> accept(int timeoutMilliseconds = 3000)
    {
        if (listener.waitUntilReady(true, timeoutMilliseconds) != 1)
            return nullptr;
        return std::make_unique<XLoopbackPeer>(listener.waitForNextConnection());
    }
    bool hasPendingConnection() { return listener.waitUntilReady(true, 0) == 1; }

    /** A port on which nothing listens: bound, never listened on, and closed again. */
    static int refusedPort()
    {
        juce::StreamingSocket probe;
        probe.createListener(0, "127.0.0.1");
        const int port = probe.getBoundPort();
        probe.close();
        return port;
    }

    juce::StreamingSocket listener;
    bool listening = false;
    int port = 0;
};
