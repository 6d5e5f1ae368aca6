#pragma once
// The transport of a generic-protocol device and of the frames it exchanges.

enum DormekControlTransportType : int
{
    DORMEK_CONTROL_TRANSPORT_TCP = 0,
    DORMEK_CONTROL_TRANSPORT_UDP = 1
};
