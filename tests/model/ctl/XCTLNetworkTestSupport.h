#pragma once
// For the tests of the network blocks: free loopback ports, a listener that counts the blocks'
// requests for a pass, stored settings, and the bytes of byte-stream values.

#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include "model/ctl/XCTLModuleComponent.h"
#include "tests/proxy/XProxyTestSupport.h"

namespace ctl_network_test
{
using proxy_test::waitFor;

/** A port that was free a moment ago for the socket type (SOCK_STREAM or SOCK_DGRAM). */
inline int freePort(int type)
{
    const int handle = ::socket(AF_INET, type, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(handle);
    return ntohs(address.sin_port);
}

/** Counts the requests for a pass (from any thread). */
struct PassRequests : XCTLModuleListener
{
    void XprocessModuleRequest() override { ++count; }
    std::atomic<int> count { 0 };
};

/** Stores settings (mod type 0, channel 255, aux 0) into a block's current values. */
template <typename Block>
std::function<void(Block&)> settings(std::vector<std::pair<int, juce::var>> values)
{
    return [values](Block& block) {
        for (auto entry : values)
            block.XsetCurrentValue(0, 255, 0, (unsigned char) entry.first, entry.second);
    };
}

inline juce::var bytes(const std::string& text)
{
    return juce::var(juce::MemoryBlock(text.data(), text.size()));
}

inline std::string bytesOf(const juce::var& value)
{
    const auto* block = value.getBinaryData();
    return block != nullptr ? std::string(static_cast<const char*>(block->getData()), block->getSize()) : std::string();
}

/** Reads up to n bytes from a socket within the time. */
inline std::string readSome(int handle, size_t n, int timeoutMilliseconds = 3000)
{
    std::string out;
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
    while (out.size() < n && juce::Time::getMillisecondCounter() < until)
    {
        timeval wait { 0, 50000 };
        ::setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
        char buffer[4096];
        const auto got = ::recv(handle, buffer, std::min(sizeof(buffer), n - out.size()), 0);
        if (got == 0)
            break;
        if (got > 0)
            out.append(buffer, (size_t) got);
    }
    return out;
}
} // namespace ctl_network_test
