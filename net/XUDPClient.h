#pragma once
// The pool of outgoing UDP sockets: one bound socket per remote address, local interface address,
// remote port and local port, shared by every caller that sends with that key, closed by the
// network tick when unused for longer than the idle limit. Its sockets have no thread: callers
// send on their own threads. Owned by a service, a control-logic block or a Lua driver; its owner
// registers it with the network tick and sets it running, and calls XstopClient before deleting it.

#include <juce_core/juce_core.h>
#include <atomic>
#include <memory>

#include "net/XDatagramSocket.h"
#include "net/XNetworkTimerManager.h"

/** One pooled socket. Sends on it are serialised by its send lock. */
class XUDPClientConnection
{
public:
    /** Creates the owner's socket with broadcast permission and address reuse and binds it to the
        local port (0: any free one) on the interface address (empty: every local address);
        inactive, with a log line, when that fails. */
    XUDPClientConnection(const juce::String& remoteAddress, const juce::String& interfaceAddress, int remotePort,
                         int localPort, XSocketOwner owner = XSocketOwner::panel);
    ~XUDPClientConnection();

    /** Sends one datagram of at most 2048 bytes (3000 ms write readiness). A failed send closes the
        socket and leaves the connection inactive, for the tick to remove. True when sent; true at
        once for an empty one. Any thread. */
    bool XsendMessage(void* data, unsigned int length);
    /** Under the send lock: inactive, socket closed and deleted. */
    void XcloseConnection();

    const juce::String remoteAddress;
    const juce::String interfaceAddress;
    const int remotePort;
    /** Where the datagrams go: the remote address, except that a limited broadcast sent through a
        named interface goes to that interface's directed broadcast address, which is what makes it
        leave by that interface. */
    const juce::String destinationAddress;
    /** Under sendLock; null once closed. */
    std::unique_ptr<XDatagramSocket> socket;
    /** Set to 0 by every send; advanced by the tick while nobody uses the socket. */
    std::atomic<int> idleMilliseconds { 0 };
    /** Callers holding the connection; under useCountLock. */
    int useCount = 0;
    std::atomic<bool> active { false };
    /** Held during one send and while closing. */
    juce::CriticalSection sendLock;
    juce::CriticalSection useCountLock;

    /** The limited broadcast address callers pass to broadcast. */
    static const char* const C_broadcastIP; // "255.255.255.255"
    /** No interface: the socket is bound to every local address. */
    static const char* const C_emptyInterfaceIP; // ""
    static constexpr unsigned int C_maximumLength = 2048;

private:
    JUCE_DECLARE_NON_COPYABLE(XUDPClientConnection)
};

class XUDPClient : public XNetworkTimerListener
{
public:
    /** An empty, stopped pool whose sockets are the owner's: a guest's (a Lua driver's, a
        control-logic block's) bind none of the panel's ports and send to none. */
    explicit XUDPClient(XSocketOwner owner = XSocketOwner::panel);
    /** Deletes the sockets still held; the owner called XstopClient before. */
    ~XUDPClient() override;

    /** Closes sockets unused for longer than the idle limit and removes inactive ones. Network tick. */
    void XtimerCallback() override;

    /** The active socket for the key with one use taken, created and bound when there is none;
        null when the pool is not running or the key's socket is inactive (a failed bind or send;
        the tick removes it). The caller gives the use back with XreleaseConnection. */
    XUDPClientConnection* xgetConnection(const juce::String& remoteAddress, const juce::String& interfaceAddress,
                                         int remotePort, int localPort);
    /** Gives back one use: under the pool's lock, then the connection's count lock. */
    void XreleaseConnection(XUDPClientConnection* connection);

    /** Sends one datagram from the socket bound to the local port on every address; true when
        sent. Any thread. */
    bool XsendMessage(const juce::String& remoteAddress, int remotePort, int localPort, void* data,
                      unsigned int length);
    /** Sends one datagram from the socket bound to the interface address and interfaceLocalPort;
        true when sent. Any thread. */
    bool XsendMessageToInterface(const juce::String& remoteAddress, const juce::String& interfaceAddress,
                                 int remotePort, void* data, unsigned int length);
    /** True when the pool holds the socket that XsendMessage with this address and these ports
        uses (a send creates none then). Any thread. */
    bool XholdsSocketFor(const juce::String& remoteAddress, int remotePort, int localPort);
    /** Leaves the network tick, stops the pool, closes the sockets as they become free (waiting
        in 1 s steps for those in use) and deletes them all. */
    void XstopClient();

    /** Guards the map, running and the hand-out and give-back of uses. */
    juce::CriticalSection clientLock;
    /** Keyed by remote address ":" interface address ":" remote port ":" local port; owned. */
    juce::HashMap<juce::String, XUDPClientConnection*> connections { 101 };
    int idleLimitMilliseconds = 2000;
    /** Set by the owner after registering with the tick; while false nothing is found or created. */
    bool running = false;
    /** The local port of the sockets XsendMessageToInterface uses; 0: any free one. */
    int interfaceLocalPort = 0;
    /** Whose the pool's sockets are. */
    const XSocketOwner owner;

private:
    static juce::String xkey(const juce::String& remoteAddress, const juce::String& interfaceAddress, int remotePort,
                             int localPort);
    bool xsend(const juce::String& remoteAddress, const juce::String& interfaceAddress, int remotePort,
               int localPort, void* data, unsigned int length, const char* failureText);

    JUCE_DECLARE_NON_COPYABLE(XUDPClient)
};
