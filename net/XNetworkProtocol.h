#pragma once
// The framing of a connection or datagram handed to a processor.

/** Framing of a server's connections; the value selects the processor kind. 2 and 3 are unused;
    any value not listed is read as Brivanta frames. */
enum XNetworkProtocol
{
    XNETWORK_PROTOCOL_BRIVANTA = 0,           ///< Brivanta frames (0x04, length, ..., 0x05)
    XNETWORK_PROTOCOL_KALTOR = 1,             ///< Kaltor frames from ESC to CR
    XNETWORK_PROTOCOL_CONTROLLER = 4,         ///< every read of at most 1024 bytes is one message
    XNETWORK_PROTOCOL_KALTOR_3RD_PARTY = 5    ///< lines ended by CR
};
