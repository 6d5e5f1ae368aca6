#pragma once
// Plain loopback sockets on the system's calls alone, for peers and baselines that must not share
// code with what they measure or check: a listener on 127.0.0.1 at a port of the system's choice,
// a connected client socket with Nagle's delay off, and a listener on every address at a given
// port, standing where the panel listens.

#include <arpa/inet.h>
#include <chrono>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <thread>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

/** Waits, by the clock and at most limitMilliseconds, until the peer's system has acknowledged
    every byte written on the socket, so that they wait in the peer's receive queue; true then. */
inline bool XwaitUntilAcknowledged(int handle, int limitMilliseconds = 5000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMilliseconds);
    for (;;)
    {
        int outstanding = 0;
        if (::ioctl(handle, SIOCOUTQ, &outstanding) != 0)
            return false;
        if (outstanding == 0)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

/** Closes the socket with a reset in place of the orderly close, as a device does that drops
    its connections. */
inline void XresetAndClose(int handle)
{
    const linger abort { 1, 0 };
    ::setsockopt(handle, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
    ::close(handle);
}

/** A listening socket on 127.0.0.1; port receives the bound port. A receive buffer size above 0
    is set before listening (accepted sockets inherit it). -1 on failure. */
inline int XlistenOnLoopback(int& port, int backlog, int receiveBufferBytes = 0)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBufferBytes > 0)
        ::setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof(receiveBufferBytes));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    ::listen(listener, backlog);
    return listener;
}

/** A socket connected to 127.0.0.1 on the port, without Nagle's delay; -1 on failure. */
inline int XconnectToLoopback(int port)
{
    const int handle = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons((uint16_t) port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        ::close(handle);
        return -1;
    }
    const int on = 1;
    ::setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    return handle;
}

/** A listener at the port on every address of the machine (IPv6 and IPv4 on one dual-stack
    socket, or IPv4 alone without IPv6), as the running panel listens; -1 when the port is taken
    (then something else listens there). Non-blocking, so that a check for a connection that should
    never have come does not wait. */
inline int XlistenEverywhere(int port)
{
    const int on = 1, off = 0;
    int listener = ::socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (listener >= 0)
    {
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        ::setsockopt(listener, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof(off));
        sockaddr_in6 address {};
        address.sin6_family = AF_INET6;
        address.sin6_port = htons((uint16_t) port);
        address.sin6_addr = in6addr_any;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && ::listen(listener, 16) == 0)
            return listener;
        ::close(listener);
    }
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons((uint16_t) port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && ::listen(listener, 16) == 0)
        return listener;
    ::close(listener);
    return -1;
}

/** How many connections wait on a non-blocking listener (taken and closed). */
inline int XtakeConnections(int listener)
{
    int taken = 0;
    for (int accepted; (accepted = ::accept(listener, nullptr, nullptr)) >= 0; ++taken)
        ::close(accepted);
    return taken;
}
