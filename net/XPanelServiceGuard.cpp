/*
 * Decides which ports belong to the panel and whether an address leads back to this machine, so
 * that guest sockets are kept off both. A port counts when it lies in a fixed service range or
 * when the registry holds a panel socket bound to it; XbindAs and XreleasePanelPort keep those
 * counts, so each successful panel bind needs one release with the same port and kind. Addresses
 * are compared with the interface list, read afresh for each question. XisPanelService and
 * XresolveOutsidePanel test the port first and go on to addresses only when it matches.
 */
#include "net/XPanelServiceGuard.h"
#include "core/XLogger.h"
#include "net/XBrivantaService.h"
#include "net/XKaltorService.h"

#include <arpa/inet.h>
#include <cstring>
#include <ifaddrs.h>
#include <map>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace
{
/** The addresses of this machine's interfaces, IPv4 broadcast addresses included. */
struct XInterfaceAddresses
{
    std::vector<in_addr> v4;
    std::vector<in6_addr> v6;

    XInterfaceAddresses()
    {
        ifaddrs* interfaces = nullptr;
        if (::getifaddrs(&interfaces) != 0)
            return;
        for (auto* entry = interfaces; entry != nullptr; entry = entry->ifa_next)
        {
            // An interface without an address is listed with a null pointer here.
            if (entry->ifa_addr == nullptr)
                continue;
            if (entry->ifa_addr->sa_family == AF_INET)
            {
                v4.push_back(reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr);
                // The flag has to be tested first: on a point-to-point interface the same field
                // holds the address of the other end.
                if ((entry->ifa_flags & IFF_BROADCAST) != 0 && entry->ifa_broadaddr != nullptr)
                    v4.push_back(reinterpret_cast<sockaddr_in*>(entry->ifa_broadaddr)->sin_addr);
            }
            else if (entry->ifa_addr->sa_family == AF_INET6)
            {
                v6.push_back(reinterpret_cast<sockaddr_in6*>(entry->ifa_addr)->sin6_addr);
            }
        }
        ::freeifaddrs(interfaces);
    }
};

bool xisOwnIPv4(in_addr address, const XInterfaceAddresses& own)
{
    const uint32_t value = ntohl(address.s_addr);
    if ((value >> 24) == 127 || (value >> 24) == 0 || value == 0xFFFFFFFFu)
        return true; // loopback range, the any-address (and its range), the limited broadcast
    if ((value >> 28) == 0xE)
        return true; // multicast: the panel's sockets bound to the any-address take it in as well
    // Both sides are in network order, so they compare without conversion.
    for (const auto& candidate : own.v4)
        if (candidate.s_addr == address.s_addr)
            return true;
    return false;
}

bool xisOwn(const sockaddr* address, const XInterfaceAddresses& own)
{
    if (address->sa_family == AF_INET)
        return xisOwnIPv4(reinterpret_cast<const sockaddr_in*>(address)->sin_addr, own);
    if (address->sa_family != AF_INET6)
        return true; // nothing else is expected from the resolver: refused rather than trusted
    const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
    if (IN6_IS_ADDR_LOOPBACK(&v6) || IN6_IS_ADDR_UNSPECIFIED(&v6) || IN6_IS_ADDR_MULTICAST(&v6))
        return true;
    static const unsigned char mappedPrefix[12] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF };
    static const unsigned char compatiblePrefix[12] = {};
    if (std::memcmp(v6.s6_addr, mappedPrefix, 12) == 0 || std::memcmp(v6.s6_addr, compatiblePrefix, 12) == 0)
    {
        in_addr embedded {};
        std::memcpy(&embedded.s_addr, v6.s6_addr + 12, 4);
        return xisOwnIPv4(embedded, own);
    }
    // Only the 16 address bytes count; the scope is left out, so a link-local address of one
    // interface matches whichever interface is named with it.
    for (const auto& candidate : own.v6)
        if (std::memcmp(candidate.s6_addr, v6.s6_addr, 16) == 0)
            return true;
    return false;
}

/** The resolver's addresses for the host, or null; numericOnly never looks a name up. */
addrinfo* xresolve(const juce::String& host, bool datagram, bool numericOnly)
{
    // On success the caller owns the returned list and must release it with freeaddrinfo.
    addrinfo hints {};
    // Datagrams go out on IPv4 sockets alone; connections try every family, as the socket does.
    hints.ai_family = datagram ? AF_INET : AF_UNSPEC;
    hints.ai_socktype = datagram ? SOCK_DGRAM : SOCK_STREAM;
    hints.ai_flags = numericOnly ? AI_NUMERICHOST : 0;
    addrinfo* found = nullptr;
    if (host.isEmpty() || ::getaddrinfo(host.toRawUTF8(), nullptr, &hints, &found) != 0)
        return nullptr;
    return found;
}

/** The ports the panel's sockets are bound to now, each with the number of its sockets there. */
struct XPanelPortRegistry
{
    juce::CriticalSection portLock;
    // A count rather than a flag, since several panel sockets may share one port. TCP and UDP are
    // kept apart because the same number is a separate port in each.
    std::map<int, int> datagramPorts;
    std::map<int, int> streamPorts;

    std::map<int, int>& ports(bool datagram) { return datagram ? datagramPorts : streamPorts; }

    /** Never destroyed: sockets of singletons give their ports back while statics end. */
    static XPanelPortRegistry& XgetInstance()
    {
        static auto* registry = new XPanelPortRegistry();
        return *registry;
    }
};

bool xanyOwn(const addrinfo* found)
{
    const XInterfaceAddresses own;
    for (auto* entry = found; entry != nullptr; entry = entry->ai_next)
        if (entry->ai_addr == nullptr || xisOwn(entry->ai_addr, own))
            return true;
    return false;
}
} // namespace

bool XPanelServiceGuard::XisServicePort(int port)
{
    // Both ranges include their ends and every port between them, for TCP and UDP alike, whether
    // or not a socket is bound there.
    return (port >= XKaltorService::C_controlPort && port <= XKaltorService::C_udpPort)
           || (port >= XBrivantaService::C_deviceTCPPort && port <= XBrivantaService::C_broadcastUDPPort);
}

bool XPanelServiceGuard::XisPanelPort(int port, bool datagram)
{
    if (XisServicePort(port))
        return true;
    auto& registry = XPanelPortRegistry::XgetInstance();
    const juce::ScopedLock guard(registry.portLock);
    return registry.ports(datagram).count(port) != 0;
}

int XPanelServiceGuard::XbindAs(XSocketOwner owner, bool datagram, int port, const std::function<int()>& bind,
                                bool* refused)
{
    auto& registry = XPanelPortRegistry::XgetInstance();
    // Held across the test and the bind, so that no panel socket can register a port between a
    // guest's test and its bind. The bind function must therefore not wait for a thread that needs
    // this lock.
    const juce::ScopedLock guard(registry.portLock);
    if (refused != nullptr)
        *refused = false;
    if (owner == XSocketOwner::guest)
    {
        // Port 0 takes a port the system chooses, which no socket holds.
        if (port != 0 && (XisServicePort(port) || registry.ports(datagram).count(port) != 0))
        {
            if (refused != nullptr)
                *refused = true;
            XLogger::Xlog(XLOG_ERROR, "XPanelServiceGuard->XbindAs: Refused " + juce::String(datagram ? "UDP" : "TCP")
                                          + " port " + juce::String(port) + " (port used by the panel)");
            return -1;
        }
        // A guest's port is not registered, so it does not become a panel port.
        return bind();
    }
    // The function returns the port really bound, which is what gets counted: a request for port 0
    // that ends up on 40123 is entered as 40123. Zero or a negative result leaves the registry as
    // it was.
    const int bound = bind();
    if (bound > 0)
        ++registry.ports(datagram)[bound];
    return bound;
}

void XPanelServiceGuard::XreleasePanelPort(int port, bool datagram)
{
    auto& registry = XPanelPortRegistry::XgetInstance();
    const juce::ScopedLock guard(registry.portLock);
    auto& ports = registry.ports(datagram);
    auto found = ports.find(port);
    // With two sockets on a port the first release leaves 1 and the second erases the entry. It
    // must go at zero, because the port tests ask only whether an entry exists. A port without an
    // entry is ignored.
    if (found != ports.end() && --found->second <= 0)
        ports.erase(found);
}

bool XPanelServiceGuard::XisOwnAddress(const juce::String& address)
{
    // Numeric text only: a host name gives false here without a lookup.
    addrinfo* found = xresolve(address, false, true);
    if (found == nullptr)
        return false;
    const bool own = xanyOwn(found);
    ::freeaddrinfo(found);
    return own;
}

bool XPanelServiceGuard::XisPanelService(const sockaddr* address, bool datagram)
{
    // A missing address or an unknown family counts as the panel's, so what cannot be judged is
    // not let through.
    if (address == nullptr)
        return true;
    int port = 0;
    if (address->sa_family == AF_INET)
        port = ntohs(reinterpret_cast<const sockaddr_in*>(address)->sin_port);
    else if (address->sa_family == AF_INET6)
        port = ntohs(reinterpret_cast<const sockaddr_in6*>(address)->sin6_port);
    else
        return true;
    if (!XisPanelPort(port, datagram))
        return false;
    const XInterfaceAddresses own;
    return xisOwn(address, own);
}

bool XPanelServiceGuard::XresolveOutsidePanel(const juce::String& host, int port, bool datagram, juce::String& address)
{
    // On a port that is not the panel's, the host goes back unresolved with true. After false it
    // still holds the host, so the caller must go by the result.
    address = host;
    if (!XisPanelPort(port, datagram))
        return true;
    addrinfo* found = xresolve(host, datagram, false);
    if (found == nullptr)
        return false;
    char text[NI_MAXHOST] = {};
    // All results must lie outside, though only the first is handed back. It is returned as
    // numeric text so that the caller uses the address tested here; a second lookup of the name
    // could give another.
    const bool outside = !xanyOwn(found)
                         && ::getnameinfo(found->ai_addr, found->ai_addrlen, text, sizeof(text), nullptr, 0,
                                          NI_NUMERICHOST) == 0;
    ::freeaddrinfo(found);
    if (outside)
        address = juce::String(text);
    return outside;
}
