#pragma once
// What the network layer calls on a Lua device driver: connections and messages of its TCP
// servers, data of its TCP clients and datagrams of its UDP servers.

#include <juce_core/juce_core.h>

class XTCPProcessor;

class XLuaNetworkListener
{
public:
    virtual ~XLuaNetworkListener() = default;

    /** A connection was accepted on a Lua server; server thread. */
    virtual void XtcpLuaConnectionCreatedHandler(int luaServerID, int connectionID, XTCPProcessor* processor,
                                                 int port) = 0;
    /** A connection left a Lua server; the processor is deleted after this call returns. */
    virtual void XtcpLuaConnectionRemovedHandler(int luaServerID, int connectionID, XTCPProcessor* processor,
                                                 int port) = 0;
    /** One read on a Lua server's connection; processor thread. */
    virtual void XtcpLuaMessageHandler(int luaServerID, int connectionID, juce::MemoryBlock& message,
                                       unsigned int messageLength) = 0;
    /** Data arrived on a Lua TCP client connection; the connection's thread. */
    virtual void XtcpLuaClientMessageHandler(int clientID, void* data, int length) = 0;
    /** A datagram arrived on a Lua UDP server; a UDP processor thread. */
    virtual void XudpLuaMessageHandler(int luaServerID, juce::MemoryBlock& message, unsigned int messageLength) = 0;
};
