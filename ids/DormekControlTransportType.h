#pragma once
// The transport of a generic protocol and of the frames it receives.

/** TRANSPORT of a generic protocol. */
enum DormekControlTransportType : int
{
    DORMEK_CONTROL_TRANSPORT_TCP = 0,
    DORMEK_CONTROL_TRANSPORT_UDP = 1
};
