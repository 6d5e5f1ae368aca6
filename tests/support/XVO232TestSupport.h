#pragma once
// Shared pieces of the VO232 tests: whether the test namespace has the contained interface that
// broadcasts need, and a bounded wait for the datagram a test expects on a peer bound to port 1500.

#include <functional>
#include <string>

#include "net/XDatagramSocket.h"
#include "tests/support/XDatagramPeer.h"

namespace vo232_test
{
/** The discovery request as the gateways expect it. */
const std::string C_discovery = "0123456789012345678901234567890123456789";

inline bool haveContainedInterface()
{
    return XDatagramSocket::XinterfaceBroadcastAddress("198.51.100.2").isNotEmpty();
}

/** Waits (30 s at most) for a datagram on the peer that satisfies the test (other tests may
    broadcast to the same port meanwhile). */
inline bool receiveMatching(XDatagramPeer& peer, const std::function<bool(const std::string&)>& wanted,
                            std::string& bytes, int limitMilliseconds = 30000, int* senderPort = nullptr)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) limitMilliseconds;
    while (juce::Time::getMillisecondCounter() < deadline)
        if (peer.receive(bytes, 1000, nullptr, senderPort) && wanted(bytes))
            return true;
    return false;
}
} // namespace vo232_test
