#pragma once
// A TCP port on this host that falls silent as a device does that loses power with its
// connections open: from silence() on, every packet to or from the port is dropped, so the bytes
// written on a connection to it stay unacknowledged and are sent again by TCP, and nothing the
// device sends arrives; the connections stay open on both sides. No echo passes meanwhile either
// (the host on 127.0.0.1 answers none, as a device without power answers none). speak() lets
// packets pass again, and TCP's next retransmission arrives. Made with routing rules (blackhole, by port) of the
// calling thread's network, which is the test's own (XOwnNetwork): the rules go before the local
// table, whose lookup moves behind them. ip(8) runs as a child of the calling thread, so it sees
// that thread's network, and is the one XsystemTool finds, whatever the caller's search path. The
// rules go with the object.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include "tests/support/XTestTools.h"

#include <mutex>

class XSilencedPort
{
public:
    explicit XSilencedPort(int tcpPort) : port(tcpPort) {}
    ~XSilencedPort()
    {
        if (silent)
            speak();
    }

    /** Drops the port's packets from now on; false (and why) when the rules could not be made. */
    bool silence()
    {
        juce::String rules;
        if (!xrun("ip rule show pref 0", &rules))
            return false;
        // Added before the old one is removed: loopback never goes without its table. Another
        // silenced port of the network may have moved it already.
        if (rules.contains("lookup local")
            && (!xrun("ip rule add pref 100 lookup local") || !xrun("ip rule del pref 0 lookup local")))
            return false;
        silent = xrun("ip rule add pref " + juce::String(C_firstPref) + " ipproto tcp dport " + juce::String(port)
                      + " blackhole")
                 && xrun("ip rule add pref " + juce::String(C_firstPref + 1) + " ipproto tcp sport "
                         + juce::String(port) + " blackhole");
        echoSilenced = silent && xsilenceEcho(true);
        silent = echoSilenced;
        return silent;
    }
    /** The port's packets pass again. */
    bool speak()
    {
        silent = false;
        const bool to = xrun("ip rule del pref " + juce::String(C_firstPref) + " ipproto tcp dport " + juce::String(port)
                             + " blackhole");
        const bool from = xrun("ip rule del pref " + juce::String(C_firstPref + 1) + " ipproto tcp sport "
                               + juce::String(port) + " blackhole");
        const bool echo = !echoSilenced || xsilenceEcho(false);
        echoSilenced = false;
        return to && from && echo;
    }

    /** What the last rule that failed said. */
    juce::String why;

private:
    /** The echo of the network's host is silenced by the first port silenced and passes again
        once the last speaks. */
    bool xsilenceEcho(bool silenced)
    {
        static std::mutex countLock;
        static int count = 0;
        const std::lock_guard<std::mutex> guard(countLock);
        count += silenced ? 1 : -1;
        if (count != (silenced ? 1 : 0))
            return true;
        const bool done = xrun(juce::String("ip rule ") + (silenced ? "add" : "del") + " pref "
                               + juce::String(C_firstPref + 2) + " ipproto icmp blackhole");
        if (!done && silenced)
            count = 0;
        return done;
    }

    bool xrun(const juce::String& command, juce::String* said = nullptr)
    {
        juce::StringArray words = juce::StringArray::fromTokens(command, " ", "");
        const juce::String tool = XsystemTool(words[0]);
        if (tool.isEmpty())
        {
            why = command + ": iproute2 is not installed (ip is in none of the search path, /usr/local/sbin, "
                            "/usr/sbin and /sbin): apt-get install iproute2";
            return false;
        }
        words.set(0, tool);
        juce::ChildProcess child;
        if (!child.start(words))
        {
            why = command + ": cannot be started";
            return false;
        }
        const auto output = child.readAllProcessOutput();
        child.waitForProcessToFinish(10000);
        if (said != nullptr)
            *said = output;
        if (child.getExitCode() == 0)
            return true;
        why = command + ": " + output.trim();
        return false;
    }

    static constexpr int C_firstPref = 10;
    const int port;
    bool silent = false;
    bool echoSilenced = false;
};
