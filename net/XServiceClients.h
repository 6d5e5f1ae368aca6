#pragma once
// The two clients a service sends through, a pool of TCP connections and a UDP client, as the
// service owns them: replaced as a whole when the service starts its clients, stopped and given up
// when it stops them, and shared with every command that uses them, so that a command in progress
// keeps a replaced client alive (stopped: it finds and creates nothing) until it lets go. Owned by
// the service; any thread.

#include <juce_core/juce_core.h>
#include <functional>
#include <memory>

#include "net/XNetworkTimerManager.h"
#include "net/XTCPClient.h"
#include "net/XTCPKaltorClient.h"
#include "net/XTCPReaderClient.h"
#include "net/XUDPClient.h"

template <class TCPPool>
class XServiceClients
{
public:
    /** What a service does to its TCP pool beyond the common start and stop. */
    using Hook = std::function<void(TCPPool&)>;

    /** prepare is called on each new TCP pool before it runs (idle limit, listeners); unlink on
        each old one after it stopped. */
    XServiceClients(Hook prepareHook, Hook unlinkHook) : prepare(std::move(prepareHook)), unlink(std::move(unlinkHook)) {}
    /** Stops clients still held. */
    ~XServiceClients() { XstopClients(); }

    /** Replaces both clients: the old ones are stopped; the new ones join the network tick and run. */
    void XstartClients()
    {
        const juce::ScopedLock changing(changeLock);
        xstopHeld();
        auto tcp = std::make_shared<TCPPool>();
        if (prepare)
            prepare(*tcp);
        xrun(*tcp, xlockOf(*tcp));
        auto udp = std::make_shared<XUDPClient>();
        xrun(*udp, udp->clientLock);
        const juce::ScopedLock guard(pointerLock);
        tcpClient = std::move(tcp);
        udpClient = std::move(udp);
    }

    /** Stops both clients and gives them up. */
    void XstopClients()
    {
        const juce::ScopedLock changing(changeLock);
        xstopHeld();
    }

    /** The current clients; null when there are none. */
    std::shared_ptr<TCPPool> XgetTCPClient()
    {
        const juce::ScopedLock guard(pointerLock);
        return tcpClient;
    }
    std::shared_ptr<XUDPClient> XgetUDPClient()
    {
        const juce::ScopedLock guard(pointerLock);
        return udpClient;
    }

private:
    static juce::CriticalSection& xlockOf(XTCPClient& pool) { return pool.poolLock; }
    static juce::CriticalSection& xlockOf(XTCPReaderClientPool& pool) { return pool.clientLock; }
    static juce::CriticalSection& xlockOf(XTCPKaltorClient& pool) { return pool.poolLock; }

    /** Sets the client running under its lock and registers it with the network tick outside it:
        the tick holds its own lock while it takes the client's. */
    template <class Client>
    static void xrun(Client& client, juce::CriticalSection& clientLock)
    {
        {
            const juce::ScopedLock guard(clientLock);
            client.running = true;
        }
        if (auto* timer = XNetworkTimerManager::XgetInstance())
            timer->XaddTimerListener(&client);
    }

    /** Takes the clients out (under pointerLock) and stops them outside it. */
    void xstopHeld()
    {
        std::shared_ptr<TCPPool> tcp;
        std::shared_ptr<XUDPClient> udp;
        {
            const juce::ScopedLock guard(pointerLock);
            tcp = std::move(tcpClient);
            udp = std::move(udpClient);
        }
        if (tcp != nullptr)
        {
            tcp->XstopClient();
            if (unlink)
                unlink(*tcp);
        }
        if (udp != nullptr)
            udp->XstopClient();
    }

    const Hook prepare;
    const Hook unlink;
    /** Guards the two pointers only; innermost. */
    juce::CriticalSection pointerLock;
    /** Serialises starting and stopping. */
    juce::CriticalSection changeLock;
    std::shared_ptr<TCPPool> tcpClient;
    std::shared_ptr<XUDPClient> udpClient;

    JUCE_DECLARE_NON_COPYABLE(XServiceClients)
};
