#pragma once
// One user-described protocol of another maker's device: how the device is reached and how its
// frames are delimited. Held by value in its generic-protocol definition; read without a lock by
// the generic service, the generic TCP connections and the generic UDP servers once loaded.
// This holds the transport and framing members the transport reads; the XML form, the messages,
// tables, parameter-ID descriptions and message lists join it with the protocol descriptions.

#include <juce_core/juce_core.h>

#include "DormekControlTransportType.h"

class XGenericProtocolDescription
{
public:
    /** Frame types: a frame from the start bytes to the stop bytes, up to the stop bytes, or what
        one read returns. Any other value reads no frames. */
    static constexpr int C_frameTypeStartStop = 1;
    static constexpr int C_frameTypeStop = 2;
    static constexpr int C_frameTypeOneRead = 4;

    DormekControlTransportType transport = DORMEK_CONTROL_TRANSPORT_TCP;
    int remotePort = 0;
    int localUDPPort = 0;
    /** TCP: the connection is kept however long it is idle. */
    bool keepTCPConnection = true;
    bool needUDPServer = false;
    int udpServerPort = 0;
    int frameType = C_frameTypeOneRead;
    /** The byte sequences that open and close a frame (at most 30 bytes each). */
    juce::MemoryBlock startBytes;
    juce::MemoryBlock stopBytes;
    int fixedLength = 0;
    int lengthSize = 0;
    int lengthStart = -1;
};
