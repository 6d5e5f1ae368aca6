#pragma once
// The network client blocks of the byte-stream kind, each talking to the one remote end its
// settings name: a TCP client connection ("Tx" out, "Rx" in, with "Connecting" and "Connected"), a
// UDP client that sends every input value as a datagram, and a UDP server that also sends its "Tx"
// values from its own port. Settings changed over the network take effect at the next
// initialisation.

#include "model/ctl/XCTLNetworkServerBlocks.h"
#include "ids/XGenericProtocolListener.h"

class XTCPControllerClient;
class XUDPClient;

/** BTCPOUTC: a TCP connection opened by the first Tx value. Runs in every pass, since it watches
    its connection. */
class XCTLBTCPOUTCComponent : public XCTLNetworkBlock, public XGenericProtocolListener
{
public:
    static constexpr int C_defaultPort = 1024;

    XCTLBTCPOUTCComponent();
    ~XCTLBTCPOUTCComponent() override;

    /** The client pool from "IP Address" and "TCP Port"; none (with a log line) without an address
        or with a port outside 1 to 65535. */
    void XinitializeProcessControl() override;
    /** Stops the pool (waiting for connections in use) and empties the queue. */
    void XcleanupProcessControl() override;
    bool XneedToProcessModule(bool* ioChanged) override;
    /** Rx (one chunk), Tx, then Connecting and Connected. */
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;

    /** A chunk from the remote end (transport 0 only); connection reader thread. */
    void XgenericMessageHandler(DormekControlTransportType transport, juce::String& address, int port,
                                const unsigned char* data, unsigned int length) override;

    juce::String txTarget, rxTarget, connectingTarget, connectedTarget;
    juce::MemoryBlock txData, rxData;
    bool connecting = false;
    bool connected = false;
    juce::String remoteAddress;
    int remotePort = C_defaultPort;
    bool keepConnected = true;
    std::unique_ptr<XTCPControllerClient> client;
};

/** BUDPOUTC: every input value as one datagram to "IP Address":"UDP Remote Port", from "UDP Local
    Port" (0: a port the system chooses). */
class XCTLBUDPOUTCComponent : public XCTLNetworkBlock
{
public:
    static constexpr int C_defaultPort = 1024;

    XCTLBUDPOUTCComponent();
    ~XCTLBUDPOUTCComponent() override;

    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;

    juce::String txTarget;
    juce::MemoryBlock txData;
    juce::String remoteAddress;
    int remotePort = C_defaultPort;
    int localPort = 0;
    std::unique_ptr<XUDPClient> client;
};

/** BUDPIO_C: a UDP server on "UDP Local/Server Port" whose datagrams come out on "Rx", and which
    sends "Tx" values from that port to "Remote IP Address":"UDP Remote Port". */
class XCTLBUDPIO_CComponent : public XCTLUDPServerBlock
{
public:
    static constexpr int C_defaultPort = 1024;

    ~XCTLBUDPIO_CComponent() override;

    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    /** Due while a datagram waits, with updatePending or a changed Tx input. */
    bool XneedToProcessModule(bool* ioChanged) override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;

    juce::String txTarget, rxTarget;
    juce::MemoryBlock txData, rxData;
    juce::String remoteAddress;
    int remotePort = C_defaultPort;
    int localPort = 0;
};
