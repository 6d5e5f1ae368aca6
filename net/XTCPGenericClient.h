#pragma once
// The pool of TCP connections to devices of generic protocols, owned by the generic service: one
// connection per device address and port, tied to the protocol description it was opened for.
// A connection's reader thread cuts the byte stream into frames by the protocol's frame type and
// hands each to the pool, which passes it to its listeners (the service) with transport 0.

#include "net/XTCPReaderClient.h"

/** A connection of the generic pool (thread "TCP_Generic_" and the port). */
class XTCPGenericClientConnection : public XTCPReaderClientConnection
{
public:
    /** Connects to the address and port (3000 ms) for the protocol; without a description it logs
        "XTCPGenericClientConnection->XTCPClientConnection: Null framing type! Abort!" and is
        closed. The thread is not started. */
    XTCPGenericClientConnection(const juce::String& ipAddress, int port, XGenericProtocolDescription* description);
    ~XTCPGenericClientConnection() override;

    /** The framing readers by frame type: the next frame into the destination (room for 1024
        bytes) within the silence limit, or -1. Each reads with the connection's framing; the
        integer argument has no effect. Call with sendLock held. */
    int xreadNextStartStopFramingMessage(unsigned char* destination, unsigned int silenceMilliseconds, int unused);
    int xreadNextStopFramingMessage(unsigned char* destination, unsigned int silenceMilliseconds, int unused);
    int xreadNextIPFramingMessage(unsigned char* destination, unsigned int silenceMilliseconds, int unused);

    /** The protocol the connection was opened for; not owned. */
    XGenericProtocolDescription* const protocolDescription;
};

class XTCPGenericClient : public XTCPReaderClientPool
{
public:
    /** An empty, stopped pool with idle limit 2000. The service sets the idle limit, adds itself
        to genericListeners, registers the pool with the network tick and sets running. */
    XTCPGenericClient() = default;
    ~XTCPGenericClient() override;

    /** Passes a frame unchanged to every listener, the last first. Connection threads. */
    void XgenericMessageHandler(DormekControlTransportType transport, juce::String& ipAddress, int port, const unsigned char* data,
                                unsigned int length) override;

    /** The active connection for the address and port with one use taken, closeWhenIdle set from
        the caller and its thread started; with create set, a new one when there is none and the
        key is not held off (newConnection then reports true, also when its connect failed). An
        existing active connection of another protocol is refused with a log line; a closed one
        is replaced (XTCPReaderClientPool::xlookUp). Null when stopped
        (logged at level 2) or without a usable connection. */
    XTCPGenericClientConnection* xgetConnection(const juce::String& ipAddress, int port,
                                                XGenericProtocolDescription* description, bool closeWhenIdle,
                                                bool create, bool& newConnection);
    /** Writes the frame on the pooled connection (created when needed); true when written. A frame
        refused because its connection had been closed before anything was written goes on a new
        connection. */
    bool XsendMessage(const juce::String& ipAddress, int port, XGenericProtocolDescription* description,
                      bool closeWhenIdle, void* data, unsigned int length);
    /** On a connection created by this call sends the frames in order, pausing each frame's send
        gap (when above 0) after every frame but the last; on an existing one sends nothing. True
        when every frame was written (or none was due). */
    bool XsendStartupMessage(const juce::String& ipAddress, int port, XGenericProtocolDescription* description,
                             bool closeWhenIdle, const juce::Array<const void*>& frames,
                             const juce::Array<unsigned int>& lengths, const juce::Array<int>& sendGaps);
    /** One exchange of a command: on the pooled connection (created when needed) writes the
        frame and reads the next frame of the protocol's framing as the reply into the destination
        (room for XGenericFrameReader::C_bufferSize bytes), holding the connection's send lock
        throughout so that the background reader does not take the reply. A failed write, no
        complete frame within waitMilliseconds of silence, or a framing that reads no frames closes
        the connection. A request refused because its connection had been closed before anything
        was written goes once more on a new connection. Returns the reply's length, or -1. The
        caller's thread. */
    int XsendMessageAndGetReply(const juce::String& ipAddress, int port, XGenericProtocolDescription* description,
                                bool closeWhenIdle, const void* data, unsigned int length, unsigned char* reply,
                                int waitMilliseconds);
    /** Makes the existing connection for the address and port inactive, so that the tick removes
        it and the next request builds a new one. */
    void XreleaseConnection(const juce::String& ipAddress, int port, XGenericProtocolDescription* description);
    using XTCPReaderClientPool::XreleaseConnection;

    /** The generic service; not owned. */
    juce::Array<XGenericProtocolListener*> genericListeners;

protected:
    XTCPReaderClientConnection* xcreateConnection(const juce::String& ipAddress, int port,
                                                  XGenericProtocolDescription* description) override;

private:
    /** One exchange of XsendMessageAndGetReply on a connection held; unwritten tells that the
        connection had been closed before anything was written. */
    int xexchange(XTCPGenericClientConnection& connection, XGenericProtocolDescription* description, const void* data,
                  unsigned int length, unsigned char* reply, int waitMilliseconds, bool& unwritten);
};
