#pragma once
// The network server blocks of the byte-stream kind: a TCP server whose clients' chunks come out
// on "Rx" and which writes "Tx" to all clients or to the one that sent last, and a UDP server whose
// datagrams come out on its output. The servers call in on their own threads: what arrives waits
// in the block's receive queue until a pass moves it, one element per pass, into the value table.
// Also the receive queue that the network client blocks share. Every socket of a network block is
// a guest's (XSocketOwner::guest): it binds none of the panel's own ports and reaches none of them
// on this machine's addresses, as a Lua driver's sockets.

#include <deque>
#include "model/ctl/XCTLCompilableComponent.h"
#include "object/XUniqueName.h"
#include "net/XServerListener.h"

class XTCPServer;
class XUDPControllerServer;

/** Received byte blocks not yet passed on, oldest first, with their own lock (never held while
    calling out of the block). Written by network threads, read by passes. */
class XCTLReceiveQueue
{
public:
    /** Appends a copy of the first length bytes; nothing for length 0. */
    void Xpush(const void* data, unsigned int length);
    /** Moves the oldest block out; false when the queue is empty. */
    bool Xpop(juce::MemoryBlock& block);
    bool XhasData() const;
    void Xclear();

    /** Guards blocks. */
    juce::CriticalSection queueLock;

private:
    std::deque<juce::MemoryBlock> blocks;
};

/** What the network blocks share: asking the engine for a pass from a network thread, and moving
    the oldest received block to an output. */
class XCTLNetworkBlock : public XCTLCompilableComponent
{
public:
    /** The largest port number; a port outside 1 to this opens nothing. */
    static constexpr int C_highestPort = 65535;

    static bool XisValidPort(int port) { return port >= 1 && port <= C_highestPort; }

protected:
    /** Calls XprocessModuleRequest on every listener, the last first. Any thread. */
    void xrequestPassSoon();
    /** Moves the oldest received block into rxData and onto output pin, reporting it under
        target; then asks for a further pass when blocks are left. */
    void xpassOnReceived(int pin, juce::MemoryBlock& rxData, juce::String& target, juce::var** ioValues,
                         bool* ioValid, bool* ioChanged, juce::Array<juce::String*>& reportTargets,
                         juce::StringArray& reportValues);
    /** The bytes of a valid and changed input into data, reported under target; false (nothing
        taken) when the input is not both. A value that holds no bytes gives empty bytes. */
    bool xtakeChangedInput(int pin, juce::MemoryBlock& data, juce::String& target, juce::var** ioValues,
                           bool* ioValid, bool* ioChanged, juce::Array<juce::String*>& reportTargets,
                           juce::StringArray& reportValues);
    /** An integer setting from the current values (mod type 0, channel 255, aux 0). */
    int xintegerSetting(unsigned char parameter);
    juce::String xtextSetting(unsigned char parameter);

    XCTLReceiveQueue rxQueue;
};

/** BTCPIN_C: a TCP server on "TCP Port". */
class XCTLBTCPIN_CComponent : public XCTLNetworkBlock, public XServerListener
{
public:
    /** The connection time-outs of "Connection Timeout" 0 to 3, in ms; 0 never closes. */
    static const int C_timeoutTable[4];
    static constexpr int C_defaultPort = 1024;

    XCTLBTCPIN_CComponent();
    /** Stops the server first. */
    ~XCTLBTCPIN_CComponent() override;

    /** Starts the server from the current settings (port below 1 or above 65535: none). */
    void XinitializeProcessControl() override;
    /** Stops and deletes the server and empties the queue. */
    void XcleanupProcessControl() override;
    /** Due when a chunk waits or the Tx input changed; updatePending is not looked at. */
    bool XneedToProcessModule(bool* ioChanged) override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
    /** Channel 255: 4 the time-out (0 to 3, handed to the running server), 3 the Tx destination. */
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& value) override;

    void XtcpConnectionCreatedHandler(XTCPProcessor* processor, int port) override;
    void XtcpConnectionRemovedHandler(XTCPProcessor* processor, int port) override;
    void XtcpMessageHandler(int connectionId, juce::MemoryBlock& data, unsigned int length, juce::MemoryBlock& reply,
                            unsigned int* replyLength, unsigned char* flags) override;
    void XudpMessageHandler(juce::MemoryBlock&, unsigned int, unsigned char*) override {}

    juce::String txTarget, rxTarget;
    juce::MemoryBlock txData, rxData;
    int port = C_defaultPort;
    /** "To all connected client"; read and written by several threads. */
    std::atomic<bool> sendToAll { false };
    /** ms, 0 never; set from a pass or a network value and handed to the server. */
    std::atomic<int> idleTimeout { C_timeoutTable[0] };
    /** Connection ID of the client whose data arrived last; -1 none. Under connectionLock. */
    int lastConnectionId = -1;
    /** The running server; created and deleted under processLock. */
    std::unique_ptr<XTCPServer> server;
    /** Guards connections, connectionIds and lastConnectionId (server, connection and tick
        threads and passes). */
    juce::CriticalSection connectionLock;
    XUnique32BitID connectionIds;
    juce::HashMap<int, XTCPProcessor*> connections { 101 };

private:
    void xstopServer();
};

/** The blocks that receive on a UDP server of their own: datagrams are queued as they arrive. */
class XCTLUDPServerBlock : public XCTLNetworkBlock, public XServerListener
{
public:
    XCTLUDPServerBlock();
    ~XCTLUDPServerBlock() override;

    void XtcpConnectionCreatedHandler(XTCPProcessor*, int) override {}
    void XtcpConnectionRemovedHandler(XTCPProcessor*, int) override {}
    void XtcpMessageHandler(int, juce::MemoryBlock&, unsigned int, juce::MemoryBlock&, unsigned int*,
                            unsigned char*) override
    {
    }
    /** Queues a copy (nothing for an empty datagram) and asks for a pass. UDP processor threads. */
    void XudpMessageHandler(juce::MemoryBlock& data, unsigned int length, unsigned char* flag) override;

    std::unique_ptr<XUDPControllerServer> server;

protected:
    /** Under processLock: a server on the port (1 to 65535), listened to and started, with
        updatePending set; a port outside the range starts none and only sets updatePending; a
        server that cannot be set up is logged under operation and leaves updatePending clear. */
    void xstartServer(int port, const char* operation);
    /** Stops and deletes the server, then empties the queue. */
    void xstopServer();
};

/** BUDPIN_C: a UDP server on "UDP Port". */
class XCTLBUDPIN_CComponent : public XCTLUDPServerBlock
{
public:
    static constexpr int C_defaultPort = 1024;

    ~XCTLBUDPIN_CComponent() override;

    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    /** Due only while a datagram waits. */
    bool XneedToProcessModule(bool* ioChanged) override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;

    juce::String rxTarget;
    juce::MemoryBlock rxData;
    int port = C_defaultPort;
};
