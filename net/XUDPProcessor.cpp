#include "net/XUDPProcessor.h"

#include <cstring>

namespace
{
constexpr int C_tickMilliseconds = 1000;
} // namespace

XUDPProcessor::XUDPProcessor(XUDPServerGate* serverGate, const juce::String& systemName)
    : XNetworkThread("UDP Processor Thread", systemName),
      datagram(C_datagramBlockSize),
      gate(serverGate)
{
}

XUDPProcessor::~XUDPProcessor()
{
    // Whoever deletes the processor has stopped it; this only guards members its thread reads.
    XstopThread(-1);
}

bool XUDPProcessor::XassignFrame(XNetworkProtocol frameProtocol, const unsigned char* frame, unsigned int frameLength)
{
    if (frameLength == 0)
        return false;
    {
        const juce::ScopedLock guard(processorLock);
        if (!active || busy)
            return false;
        busy = true;
        protocol = frameProtocol;
        length = frameLength;
        if (datagram.getSize() < frameLength)
            datagram.setSize(frameLength);
        std::memcpy(datagram.getData(), frame, frameLength);
    }
    notify();
    return true;
}

bool XUDPProcessor::XcountIdleTick()
{
    const juce::ScopedLock guard(processorLock);
    if (active && !busy)
    {
        const int before = idleMilliseconds;
        idleMilliseconds += C_tickMilliseconds;
        if (before > C_idleLimitMilliseconds)
            active = false;
    }
    return !active;
}

void XUDPProcessor::xwakeUp()
{
    {
        const juce::ScopedLock guard(processorLock); // never held while the thread waits
        active = false;
    }
    stopRequested = true;
}

void XUDPProcessor::xrun()
{
    while (!threadShouldExit() && !stopRequested)
    {
        unsigned int pending = 0;
        {
            const juce::ScopedLock guard(processorLock);
            if (active && busy)
                pending = length;
        }
        if (pending > 0)
        {
            // The server does not touch the frame while the processor is busy.
            unsigned char flag = 0;
            {
                const XUDPServerGate::ScopedDelivery delivery(*gate);
                if (auto* server = delivery.XgetTarget())
                    server->XincomingUDPMessageHandler(datagram, pending, &flag);
            }
            {
                const juce::ScopedLock guard(processorLock);
                length = 0;
                busy = false;
                idleMilliseconds = 0;
            }
            gate->processorFreed.signal();
        }
        // The event keeps a notification that came before the wait, so neither a frame nor the stop
        // request is missed.
        if (!stopRequested && !xpause(-1))
            break;
    }
}
