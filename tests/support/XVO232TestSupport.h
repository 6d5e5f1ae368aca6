#pragma once
// Shared pieces of the VO232 tests: whether the test namespace has the contained interface that
// broadcasts need, a bounded wait for the datagram a test expects on a peer bound to port 1500, and
// the gateways the service reports, marked by the last byte of their MAC.

#include <functional>
#include <string>

#include "net/XDatagramSocket.h"
#include "net/XIP232DeviceServiceListener.h"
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
/** 40 bytes of one letter: what the VO232 reply socket reads as a gateway's answer (35 bytes and
    more), with the letter as the last byte of the gateway's MAC. */
inline std::string answerMarked(char mark)
{
    return std::string(40, mark);
}

/** The gateways the VO232 service reports, by the last byte of their MAC; any thread. */
struct GatewayMarks : XIP232DeviceServiceListener
{
    void XDeviceInfoReceived(unsigned long long id, XIP232DeviceID*, bool) override
    {
        const juce::ScopedLock guard(lock);
        marks.add((char) (id & 0xFF));
    }
    bool seen(char mark)
    {
        const juce::ScopedLock guard(lock);
        return marks.contains(mark);
    }
    juce::CriticalSection lock;
    juce::Array<char> marks;
};
} // namespace vo232_test
