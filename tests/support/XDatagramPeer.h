#pragma once
// A UDP socket of a test, written on the system's socket calls alone (independent of the code it
// checks): sends datagrams to a server, or receives what a client or a broadcast sends, with
// bounded waits.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

class XDatagramPeer
{
public:
    /** Bound to the port (0: one the system chooses) on every local address, with address reuse so
        that it can share a port with the sockets under test. */
    explicit XDatagramPeer(int bindPort = 0)
    {
        handle = ::socket(AF_INET, SOCK_DGRAM, 0);
        const int on = 1;
        ::setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        ::setsockopt(handle, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons((uint16_t) bindPort);
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        bound = ::bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        socklen_t length = sizeof(address);
        ::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~XDatagramPeer() { ::close(handle); }

    bool sendTo(const std::string& bytes, int toPort, const char* toAddress = "127.0.0.1")
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons((uint16_t) toPort);
        ::inet_pton(AF_INET, toAddress, &address.sin_addr);
        return ::sendto(handle, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address),
                        sizeof(address))
               == (ssize_t) bytes.size();
    }

    /** The next datagram within the time, or false; where it came from when asked. */
    bool receive(std::string& bytes, int timeoutMilliseconds = 3000, std::string* sender = nullptr,
                 int* senderPort = nullptr)
    {
        pollfd entry { handle, POLLIN, 0 };
        if (::poll(&entry, 1, timeoutMilliseconds) != 1)
            return false;
        char buffer[70000];
        sockaddr_in from {};
        socklen_t fromLength = sizeof(from);
        const auto count = ::recvfrom(handle, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from),
                                      &fromLength);
        if (count < 0)
            return false;
        bytes.assign(buffer, (size_t) count);
        if (sender != nullptr)
        {
            char text[INET_ADDRSTRLEN] = {};
            ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof(text));
            *sender = text;
        }
        if (senderPort != nullptr)
            *senderPort = ntohs(from.sin_port);
        return true;
    }

    int handle = -1;
    int port = 0;
    bool bound = false;
};
