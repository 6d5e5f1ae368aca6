#pragma once
// Receiver of Kaltor frames that nobody waits for: what an asynchronous client connection reads on
// its own (value updates after a subscription) and the reply to each keep-alive of a synchronous
// one. Implemented by the Kaltor client pool, which passes each frame on to its own listeners, and
// by the Kaltor service.

#include <juce_core/juce_core.h>

class XKaltorProtocolListener
{
public:
    virtual ~XKaltorProtocolListener() = default;

    /** One complete frame (ESC to CR, the first length bytes of the block) arrived on the connection
        to that device ID, IP address and port. Called on the connection's own thread; the block is
        only valid during the call. */
    virtual void XkaltorMessageHandler(unsigned long long deviceID, const juce::String& ipAddress, int port,
                                       juce::MemoryBlock& frame, unsigned int length) = 0;
};
