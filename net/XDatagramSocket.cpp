#include "net/XDatagramSocket.h"
#include "core/XLogger.h"
#include "net/XTCPSocketUtility.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
bool xsetOption(int handle, int option)
{
    const int on = 1;
    return ::setsockopt(handle, SOL_SOCKET, option, &on, sizeof(on)) == 0;
}

bool xparseAddress(const juce::String& text, in_addr& address)
{
    return ::inet_pton(AF_INET, text.toRawUTF8(), &address) == 1;
}

bool xresolveAddress(const juce::String& text, in_addr& address)
{
    if (xparseAddress(text, address))
        return true;
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(text.toRawUTF8(), nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return true;
}
} // namespace

XDatagramSocket::XDatagramSocket(bool allowBroadcast, XSocketOwner socketOwner) : owner(socketOwner)
{
    handle = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (handle < 0)
        return;
    bool ok = xsetOption(handle, SO_REUSEADDR);
#if defined(SO_REUSEPORT) && !defined(__linux__)
    ok = ok && xsetOption(handle, SO_REUSEPORT);
#endif
    if (allowBroadcast)
        ok = ok && xsetOption(handle, SO_BROADCAST);
    if (!ok)
        Xclose();
}

XDatagramSocket::~XDatagramSocket()
{
    Xclose();
}

void XDatagramSocket::Xclose()
{
    if (handle >= 0)
        ::close(handle);
    handle = -1;
    if (registeredPort > 0)
        XPanelServiceGuard::XreleasePanelPort(registeredPort, true);
    registeredPort = 0;
}

bool XDatagramSocket::Xbind(int port, const juce::String& interfaceAddress)
{
    if (handle < 0 || port < 0 || port > 65535)
        return false;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons((uint16_t) port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (interfaceAddress.isNotEmpty() && !xparseAddress(interfaceAddress, address.sin_addr))
        return false;
    const int bound = XPanelServiceGuard::XbindAs(owner, true, port, [&] {
        return ::bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 ? XgetBoundPort() : -1;
    });
    if (bound > 0 && owner == XSocketOwner::panel)
        registeredPort = bound;
    return bound > 0;
}

int XDatagramSocket::XgetBoundPort() const
{
    if (handle < 0)
        return -1;
    sockaddr_in address {};
    socklen_t length = sizeof(address);
    if (::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    return ntohs(address.sin_port);
}

int XDatagramSocket::XwaitUntilReady(bool forReading, int waitMilliseconds) const
{
    if (handle < 0)
        return -1;
    const short wanted = forReading ? POLLIN : POLLOUT;
    short revents = 0;
    const int result = XTCPSocketUtility::XpollHandle(handle, wanted, waitMilliseconds, revents);
    if (result < 0 || (revents & POLLNVAL) != 0)
        return -1;
    if (result == 0)
        return 0;
    // A pending error (an ICMP reply to an earlier send) makes the socket "ready": the next read
    // or send reports and clears it.
    return (revents & (wanted | POLLERR)) != 0 ? 1 : 0;
}

int XDatagramSocket::Xreceive(void* buffer, int maxBytes, juce::String* senderAddress, int* senderPort)
{
    if (handle < 0 || maxBytes < 0)
        return -1;
    sockaddr_in sender {};
    socklen_t senderLength = sizeof(sender);
    ssize_t count = 0;
    do
        count = ::recvfrom(handle, buffer, (size_t) maxBytes, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sender),
                           &senderLength);
    while (count < 0 && errno == EINTR);
    if (count < 0)
        return -1;
    if (senderAddress != nullptr)
    {
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &sender.sin_addr, text, sizeof(text));
        *senderAddress = juce::String(text);
    }
    if (senderPort != nullptr)
        *senderPort = ntohs(sender.sin_port);
    return (int) count;
}

int XDatagramSocket::XsendTo(const juce::String& address, int port, const void* data, int length)
{
    if (handle < 0 || length < 0 || port < 0 || port > 65535)
        return -1;
    sockaddr_in destination {};
    destination.sin_family = AF_INET;
    destination.sin_port = htons((uint16_t) port);
    if (!xresolveAddress(address, destination.sin_addr))
        return -1;
    if (owner == XSocketOwner::guest
        && XPanelServiceGuard::XisPanelService(reinterpret_cast<const sockaddr*>(&destination), true))
    {
        XLogger::Xlog(XLOG_ERROR, "XDatagramSocket->XsendTo: Refused a datagram to " + address + ":" + juce::String(port)
                                      + " (port used by the panel)");
        return -1;
    }
    ssize_t count = 0;
    do
        count = ::sendto(handle, data, (size_t) length, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&destination),
                         sizeof(destination));
    while (count < 0 && errno == EINTR);
    return count < 0 ? -1 : (int) count;
}

bool XDatagramSocket::XsendDatagram(const juce::String& address, int port, const void* data, int length,
                                    int waitMilliseconds, int& errorValue)
{
    errorValue = 0;
    if (XwaitUntilReady(false, waitMilliseconds) != 1)
        return false;
    const int sent = XsendTo(address, port, data, length);
    if (sent == length)
        return true;
    errorValue = sent < 0 ? -1 : sent;
    return false;
}

juce::String XDatagramSocket::XinterfaceBroadcastAddress(const juce::String& interfaceAddress)
{
    in_addr wanted {};
    if (!xparseAddress(interfaceAddress, wanted))
        return {};
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0)
        return {};
    juce::String result;
    for (auto* entry = interfaces; entry != nullptr; entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET
            || (entry->ifa_flags & IFF_BROADCAST) == 0 || entry->ifa_broadaddr == nullptr)
            continue;
        if (reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr != wanted.s_addr)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(entry->ifa_broadaddr)->sin_addr, text, sizeof(text));
        result = juce::String(text);
        break;
    }
    ::freeifaddrs(interfaces);
    return result;
}
