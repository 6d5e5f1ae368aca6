#pragma once
// The network service of parameters controlled by raw 3rd-party command strings: it owns the
// pooled TCP client and the UDP client through which the 3rd-party value proxies and their test
// processor send writes, reads and test writes on their own threads, and the listeners to which
// a read's reply is delivered. Its thread, "3rd Party Network Service", only sleeps. One static
// instance for the whole program; the application starts and stops it.

#include <juce_core/juce_core.h>
#include <atomic>
#include <memory>

#include "net/X3rdPartyDSPServiceListener.h"
#include "net/XNetworkThread.h"
#include "net/XServiceClients.h"

class XDSP3rdPartyParameterID;

class X3rdPartyService : public XNetworkThread
{
public:
    X3rdPartyService();
    /** Empties the listeners and stops and deletes the clients still held. */
    ~X3rdPartyService() override;

    /** The one instance. */
    static X3rdPartyService* XgetInstance() { return &C_Singleton; }

    /** Replaces both clients: the old ones are stopped and deleted (once no command holds them
        any more); a new TCP pool with the idle limit 100 ms and a new UDP client join the network
        tick and run. Not on a pooled proxy thread. */
    static void XstartClient();
    /** Stops and deletes both clients; commands made afterwards find none and fail. The owner
        calls it after stopping the thread. */
    static void XstopClient();

    /** The current clients, null when there are none; the holder keeps a replaced client alive
        until it lets go. Any thread. */
    static std::shared_ptr<XTCPClient> XgetTCPClient();
    static std::shared_ptr<XUDPClient> XgetUDPClient();

    /** Appends a listener unless it is there already. Any thread. */
    void XaddListener(X3rdPartyDSPServiceListener* listener);
    /** Removes a listener; a call to it that has begun may still finish. Any thread. */
    void XremoveListener(X3rdPartyDSPServiceListener* listener);
    /** Hands a read's accepted reply to every listener, the last registered first, outside the
        listener lock. The reading proxy's thread. */
    void XdeliverDataUpdate(XDSP3rdPartyParameterID* identity, juce::MemoryBlock& reply);

    /** Set by the owner to end the thread; cleared when the thread starts. */
    std::atomic<bool> exitFlag { false };

    static X3rdPartyService C_Singleton;

    static const char* const C_threadName; // "3rd Party Network Service"
    static constexpr int C_tcpIdleLimitMilliseconds = 100;

protected:
    /** Sleeps, without waking, until asked to end (XstopThread). Own thread. */
    void xrun() override;

private:
    /** The TCP pool (idle limit 100 ms) and the UDP client. */
    XServiceClients<XTCPClient> clients;

    /** Not owned; guarded by listenerLock, called outside it. */
    juce::Array<X3rdPartyDSPServiceListener*> listeners;
    juce::CriticalSection listenerLock;

    JUCE_DECLARE_NON_COPYABLE(X3rdPartyService)
};
