#pragma once
// Where the panel's own services can be reached: their ports (the control, update, group and
// datagram ports of the Kaltor service, the device ports of the Brivanta service) on this
// machine's addresses. A Lua driver's servers may not take those ports and its clients may not
// reach them, so that no script acts on the panel through the panel's own control connection.
// Stateless; any thread.

#include <juce_core/juce_core.h>

struct sockaddr;

class XPanelServiceGuard
{
public:
    /** A port the panel's own services listen on: 19150 to 19153 and 10001 to 10006. */
    static bool XisServicePort(int port);

    /** True when the text is a numeric address (IPv4 in every form the resolver reads, IPv6,
        IPv4 within IPv6) that reaches this machine: the loopback range, the any-address, the
        limited broadcast, a multicast group (224.0.0.0/4, ff00::/8: the panel's sockets bound to
        the any-address receive what is sent to a group on their port), or an address or
        broadcast address of one of its interfaces. No name is looked up, so the call never
        waits. */
    static bool XisOwnAddress(const juce::String& address);

    /** True when a socket address (IPv4 or IPv6, as a connection is about to be opened to it) is
        one of the panel's services on one of this machine's addresses, as XisServicePort and
        XisOwnAddress judge them; also true for any other address family. The check of the HTTP
        clients, made on the address really connected, whatever the host's spelling or a
        redirect. */
    static bool XisPanelService(const sockaddr* address);

    /** The address a driver's client is to send to for this host and port. For a port that is
        not the panel's: the host as it stands, true. For one of the panel's: the host resolved
        (a name waits for the resolver) as numeric text of its first address, true only when it
        resolved and none of its addresses is this machine's. The caller sends to that numeric
        address, so that what was checked is what is reached. */
    static bool XresolveOutsidePanel(const juce::String& host, int port, bool datagram, juce::String& address);
};
