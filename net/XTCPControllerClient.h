#pragma once
// The controller and Lua TCP client pools: every read on a connection is one message. The
// controller pool serves a control-logic TCP client block and passes messages to its
// XGenericProtocolListeners; a Lua pool serves one TCP client of a Lua device driver, one address
// and port, and passes messages to the driver. Messages arrive on the connection's reader thread.
// Both are guests' pools: a connection to one of the panel's own services is refused
// (XPanelServiceGuard).

#include "net/XLuaNetworkListener.h"
#include "net/XTCPReaderClient.h"

/** A connection of the controller and Lua pools (thread "TCP_Controller_"). */
class XTCPControllerClientConnection : public XTCPReaderClientConnection
{
public:
    /** Connects to the address and port (3000 ms); the thread is not started. */
    XTCPControllerClientConnection(const juce::String& ipAddress, int port);
    ~XTCPControllerClientConnection() override;
};

class XTCPControllerClient : public XTCPReaderClientPool
{
public:
    /** An empty, stopped pool with idle limit 2000. The owning block adds itself to
        genericListeners, registers the pool with the network tick and sets running. */
    XTCPControllerClient() = default;
    ~XTCPControllerClient() override;

    /** Passes a message to every listener, the last added first. Connection threads. */
    void XgenericMessageHandler(DormekControlTransportType transport, juce::String& ipAddress, int port, const unsigned char* data,
                                unsigned int length) override;

    /** The active connection for the address and port with one use taken and its thread started,
        connecting one only when create is set; created tells whether a connect was tried (also
        one that failed). Null when stopped, held off after a failed connect, or without one. */
    XTCPControllerClientConnection* xgetConnection(const juce::String& ipAddress, int port, bool closeWhenIdle,
                                                   bool create, bool& created);
    /** Writes the message on the pooled connection (created when needed); true when written.
        created reports whether a connect was tried. */
    bool XsendMessage(const juce::String& ipAddress, int port, bool closeWhenIdle, void* data, unsigned int length,
                      bool& created);
    /** True when the pool holds a connected connection for the address and port; creates none. */
    bool XisConnected(const juce::String& ipAddress, int port);

    /** Not owned; filled by the owning block, without duplicates. */
    juce::Array<XGenericProtocolListener*> genericListeners;

protected:
    XTCPReaderClientConnection* xcreateConnection(const juce::String& ipAddress, int port,
                                                  XGenericProtocolDescription* description) override;
};

class XTCPLuaClient : public XTCPReaderClientPool
{
public:
    /** A stopped pool for the driver's one address and port; idle limit = the driver's time-out,
        and its connections close when idle only when that time-out is above 0. The driver gives
        the client ID, adds itself to luaListeners, registers the pool with the tick and sets
        running. */
    XTCPLuaClient(const juce::String& ipAddress, int port, int idleTimeoutMilliseconds);
    ~XTCPLuaClient() override;

    /** Calls XtcpLuaClientMessageHandler (client ID, data, length) on every Lua listener, the
        last first; the address and port are not passed on. Connection threads. */
    void XgenericMessageHandler(DormekControlTransportType transport, juce::String& ipAddress, int port, const unsigned char* data,
                                unsigned int length) override;

    /** As the controller pool's. */
    XTCPControllerClientConnection* xgetConnection(const juce::String& ipAddress, int port, bool closeWhenIdle,
                                                   bool create, bool& created);
    /** Writes the message on the connection to the client's own address and port (created when
        needed); without one logs "XTCPLuaClient->XsendMessage: Failed to get connection! Aborted!".
        True when written. */
    bool XsendMessage(void* data, unsigned int length);
    /** True when the client holds a connected connection to its address and port; creates none. */
    bool XisConnected();

    /** From the driver's ID allocator. */
    int clientID = 0;
    const juce::String remoteAddress;
    const int remotePort;
    /** The closeWhenIdle the driver's look-ups pass: true when the time-out is above 0. */
    const bool closeWhenIdleDefault;
    /** The driver processors; not owned. */
    juce::Array<XLuaNetworkListener*> luaListeners;

protected:
    /** Refuses (null, with a log line) the panel's own services on any of this machine's
        addresses, a name resolved first; connects to the checked numeric address. */
    XTCPReaderClientConnection* xcreateConnection(const juce::String& ipAddress, int port,
                                                  XGenericProtocolDescription* description) override;
};
