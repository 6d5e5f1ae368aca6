#pragma once
// Told of every frame that arrives from a device spoken to through a generic protocol: by the
// generic TCP client connections (transport TCP, the connection's remote IP and port) and the
// generic UDP servers (transport UDP, the sender's IP and the server's port). Called on the
// connection's or UDP server's thread; the bytes are valid only during the call.

#include <juce_core/juce_core.h>
#include "ids/DormekControlTransportType.h"

class XGenericProtocolListener
{
public:
    virtual ~XGenericProtocolListener() = default;

    /** One frame from the device at ip, received on the connection or server of port. */
    virtual void XgenericMessageHandler(DormekControlTransportType transport, juce::String& ip, int port,
                                        const unsigned char* data, unsigned int length) = 0;
};
