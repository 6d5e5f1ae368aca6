#pragma once
// The UDP server of one generic-protocol device: it cuts the datagrams it receives into frames of
// the protocol (a frame may span datagrams) and hands each frame itself, on its own thread, to its
// XGenericProtocolListeners with transport 1, the device's address and the server's port. It has
// no processors and no tick. Owned by the generic service, which gives it the description and the
// device address before starting the thread.

#include "net/XGenericFrameReader.h"
#include "ids/XGenericProtocolListener.h"
#include "net/XUDPServer.h"

class XGenericProtocolDescription;

class XUDPGenericServer : public XUDPServer
{
public:
    /** As XUDPServer (port 0: one the system chooses). */
    XUDPGenericServer(int port, bool& ok);
    ~XUDPGenericServer() override;

    /** Given by the creator before the thread starts. */
    juce::String deviceAddress;
    /** The protocol whose framing cuts the frames; not owned; set before the thread starts. */
    XGenericProtocolDescription* protocolDescription = nullptr;
    /** Not owned; filled before the thread starts, without duplicates. */
    juce::Array<XGenericProtocolListener*> genericListeners;

    /** Address used for a device on this machine. */
    static const char* const C_localHostIPString; // "127.0.0.1"
    /** Largest datagram read; a frame is never longer than the reader's 1024 bytes. */
    static constexpr unsigned int C_datagramSize = 2048;

protected:
    /** Reads datagrams (20 ms waits) until stopped and delivers their frames. Own thread. */
    void xrun() override;

private:
    /** Hands every complete frame held to the listeners, the last first. */
    void xdeliverFrames();

    XGenericFrameReader frameReader;
    unsigned char frame[XGenericFrameReader::C_bufferSize];
};
