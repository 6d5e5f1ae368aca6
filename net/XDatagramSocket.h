#pragma once
// One IPv4 datagram socket of the UDP servers and the UDP client pool: created with address reuse
// (so that several sockets of this process, and other programs, can bind one port and each receive
// the broadcasts sent to it), bound to a port on every local address or on one interface address,
// with bounded waits and a send that never blocks. Reads and sends are single system calls on a
// descriptor that stays the same until the socket is closed, so one thread may read while others
// send; closing is left to the owner, once no other thread uses the socket. A socket of the
// panel's services enters the port it is bound to into the panel's port registry; a guest's socket
// (a Lua driver's, a control-logic block's) binds none of the panel's ports and sends to none.

#include <juce_core/juce_core.h>

#include "net/XPanelServiceGuard.h"

class XDatagramSocket
{
public:
    /** Creates the socket (broadcast permission when asked) with address reuse. On Linux that is
        SO_REUSEADDR alone: its SO_REUSEPORT would spread unicast datagrams of one port over all
        sockets bound to it. Elsewhere SO_REUSEPORT is set as well. XisOpen() tells the outcome. */
    explicit XDatagramSocket(bool allowBroadcast, XSocketOwner owner = XSocketOwner::panel);
    /** Closes the socket. */
    ~XDatagramSocket();

    bool XisOpen() const { return handle >= 0; }
    /** The descriptor, to wait on together with others; -1 when closed. */
    int XgetHandle() const { return handle; }

    /** Binds to the port (0: one the system chooses) on the interface address, or on every local
        address when the text is empty, through the panel's port registry (XPanelServiceGuard::
        XbindAs). False when the socket is closed, the address is not an IPv4 address, the bind
        fails or a guest asks for a port of the panel. */
    bool Xbind(int port, const juce::String& interfaceAddress = {});
    /** The local port the socket is bound to, or -1. */
    int XgetBoundPort() const;

    /** Waits at most waitMilliseconds until a datagram can be read (forReading) or one can be
        sent: 1 ready, 0 time-out, -1 socket closed or failed. */
    int XwaitUntilReady(bool forReading, int waitMilliseconds) const;

    /** Reads the next datagram without waiting; a longer one is cut to maxBytes. The count read
        (a datagram may be empty: 0), or -1 when nothing was waiting or the read failed. The
        sender's address and port are stored when asked for. */
    int Xreceive(void* buffer, int maxBytes, juce::String* senderAddress = nullptr, int* senderPort = nullptr);

    /** Sends the bytes as one datagram to the IPv4 address (dotted text; a host name is looked
        up) and port without waiting. The count sent, or -1 on a failure; a guest's datagram to a
        port of the panel on one of this machine's addresses (as looked up) is refused so, with a
        log line. */
    int XsendTo(const juce::String& address, int port, const void* data, int length);

    /** Waits at most waitMilliseconds for the socket to take a datagram, then sends the bytes as
        one. True when all were sent; otherwise errorValue is -1 after a failed send, else 0. */
    bool XsendDatagram(const juce::String& address, int port, const void* data, int length, int waitMilliseconds,
                       int& errorValue);

    /** Closes the socket; the owner makes sure no other thread uses it. */
    void Xclose();

    /** The directed broadcast address of the local interface that holds the address, as text, or
        empty when no interface with a broadcast address holds it. */
    static juce::String XinterfaceBroadcastAddress(const juce::String& interfaceAddress);

private:
    int handle = -1;
    const XSocketOwner owner;
    /** The port a panel socket entered into the registry; 0 when none. */
    int registeredPort = 0;

    JUCE_DECLARE_NON_COPYABLE(XDatagramSocket)
};
