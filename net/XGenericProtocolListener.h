#pragma once
// Receiver of the frames of a generic protocol (and of the controller reads of control-logic TCP
// clients): implemented by the generic service, by the client pools that pass their connections'
// frames on, and by the control-logic network blocks.

#include <juce_core/juce_core.h>

#include "DormekControlTransportType.h"

class XGenericProtocolListener
{
public:
    virtual ~XGenericProtocolListener() = default;

    /** One frame from the device at the address, on the TCP connection to (transport 0) or the UDP
        server on (transport 1) the port. The bytes are valid only during the call. Called on the
        connection's or the UDP server's thread. */
    virtual void XgenericMessageHandler(DormekControlTransportType transport, juce::String& ipAddress, int port,
                                        void* data, unsigned int length) = 0;
};
