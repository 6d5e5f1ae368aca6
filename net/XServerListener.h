#pragma once
// The two interfaces between a server, its connection processors and the services that own it.

#include <juce_core/juce_core.h>

class XTCPProcessor;

/** What a processor calls on the server that created it. Implemented by the TCP and UDP servers;
    called on the processor's thread. */
class XServerProcessListener
{
public:
    virtual ~XServerProcessListener() = default;

    /** One received message: the message block holds it from its start, messageLength bytes long.
        On entry *replyLength holds what the processor's framing gives (the reply block's size, or 0
        for controller connections); a handler that answers writes its reply at the start of the
        reply block (which it may grow) and stores its length, one that does not stores 0. The flag
        byte is the handler's own. */
    virtual void XincomingTCPMessageHandler(int connectionID, juce::MemoryBlock& message, unsigned int messageLength,
                                            juce::MemoryBlock& reply, unsigned int* replyLength,
                                            unsigned char* flags) = 0;
    /** One received datagram. */
    virtual void XincomingUDPMessageHandler(juce::MemoryBlock& message, unsigned int messageLength,
                                            unsigned char* flags) = 0;
};

/** What a server calls on its owners (services, control-logic network blocks). Listeners must be
    safe to call from several processor threads at once. */
class XServerListener
{
public:
    virtual ~XServerListener() = default;

    /** A connection was accepted and its processor added to the server; server thread. The
        listener may give the processor its connection ID here. */
    virtual void XtcpConnectionCreatedHandler(XTCPProcessor* processor, int port) = 0;
    /** The processor is leaving the server; it is deleted after this call returns, so a listener
        forgets it here. Network tick, or the thread that stops the server. */
    virtual void XtcpConnectionRemovedHandler(XTCPProcessor* processor, int port) = 0;
    /** One message on a connection, with the contract of XincomingTCPMessageHandler; processor thread. */
    virtual void XtcpMessageHandler(int connectionID, juce::MemoryBlock& message, unsigned int messageLength,
                                    juce::MemoryBlock& reply, unsigned int* replyLength, unsigned char* flags) = 0;
    /** One datagram handed on by a UDP server; UDP processor thread. */
    virtual void XudpMessageHandler(juce::MemoryBlock& message, unsigned int messageLength, unsigned char* flags) = 0;
};
