#pragma once
// Where the panel's own services can be reached: their named ports (the control, update, group and
// datagram ports of the Kaltor service, the device ports of the Brivanta service) and every port a
// socket of a service is bound to at run time (the VO232 reply port, the generic devices' port,
// the pooled client sockets), on this machine's addresses. The sockets of guests (Lua drivers and
// control-logic blocks) may not bind those ports and may not reach them, so that no script or
// design acts on the panel through the panel's own sockets. The run-time ports are kept in a
// registry under one lock; any thread.

#include <juce_core/juce_core.h>
#include <functional>

struct sockaddr;

/** Whose a socket is: one of the panel's own services' (its port enters the registry when it
    binds) or a guest's, a Lua driver's or a control-logic block's (it binds and reaches none of the
    panel's ports). */
enum class XSocketOwner
{
    panel,
    guest
};

class XPanelServiceGuard
{
public:
    /** A named port of the panel's own services: 19150 to 19153 and 10001 to 10006. */
    static bool XisServicePort(int port);
    /** A port of the panel for sockets of the kind (datagram or stream): a named port, or one a
        socket of the panel of that kind is bound to now. */
    static bool XisPanelPort(int port, bool datagram);

    /** Binds a socket of the kind for its owner, under the registry's lock, so that what is checked
        is what is bound. bind binds and gives the port bound to, or -1. A panel socket's port
        enters the registry (the caller gives it back with XreleasePanelPort when the socket
        closes); a guest is refused a port of the panel (refused set, with a log line, and bind
        not called). The port bound to, or -1. */
    static int XbindAs(XSocketOwner owner, bool datagram, int port, const std::function<int()>& bind,
                       bool* refused = nullptr);
    /** Gives back a port a panel socket took by XbindAs, once the socket is closed. */
    static void XreleasePanelPort(int port, bool datagram);

    /** True when the text is a numeric address (IPv4 in every form the resolver reads, IPv6,
        IPv4 within IPv6) that reaches this machine: the loopback range, the any-address, the
        limited broadcast, a multicast group (224.0.0.0/4, ff00::/8: the panel's sockets bound to
        the any-address receive what is sent to a group on their port), or an address or
        broadcast address of one of its interfaces. No name is looked up, so the call never
        waits. */
    static bool XisOwnAddress(const juce::String& address);

    /** True when a socket address (IPv4 or IPv6, as a connection is about to be opened to it or a
        datagram sent to it) is one of the panel's sockets of the kind on one of this machine's
        addresses, as XisPanelPort and XisOwnAddress judge them; also true for any other address
        family. The check of the HTTP clients and of the guests' datagram sockets, made on the
        address really reached, whatever the host's spelling or a redirect. */
    static bool XisPanelService(const sockaddr* address, bool datagram = false);

    /** The address a guest's client is to send to for this host and port. For a port that is
        not the panel's (XisPanelPort): the host as it stands, true. For one of the panel's: the
        host resolved (a name waits for the resolver) as numeric text of its first address, true
        only when it resolved and none of its addresses is this machine's. The caller sends to
        that numeric address, so that what was checked is what is reached. */
    static bool XresolveOutsidePanel(const juce::String& host, int port, bool datagram, juce::String& address);
};
