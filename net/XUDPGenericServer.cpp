/*
 * Reads datagrams, cuts them into frames and calls the listeners, all on one thread, so a slow
 * listener delays the next read. xrun feeds the bytes to frameReader in portions, and after each
 * portion xdeliverFrames drains the frames that are complete. An exception costs the bytes still
 * held, so that framing starts afresh with the next datagram.
 */
#include "net/XUDPGenericServer.h"

#include "ids/XGenericProtocolDescription.h"
#include "core/XLogger.h"

const char* const XUDPGenericServer::C_localHostIPString = "127.0.0.1";

XUDPGenericServer::XUDPGenericServer(int serverPort, bool& ok)
    : XUDPServer(serverPort, ok)
{
}

XUDPGenericServer::~XUDPGenericServer()
{
    // The thread uses frameReader and frame, which are gone before the base destructor runs, so it
    // has to end here.
    xendForDestruction();
}

void XUDPGenericServer::xrun()
{
    if (!xbeginRun("XUDPGenericServer->run: Not able to run UDP Server Thread on port ", false))
        return;
    frameReader.XsetFraming(protocolDescription);

    juce::HeapBlock<unsigned char> datagram(C_datagramSize);
    while (xkeepRunning())
    {
        if (xwaitForDatagram() != 1)
            continue;
        int count = socket->Xreceive(datagram.get(), (int) C_datagramSize);
        if (count <= 0 || !xkeepRunning())
            continue;
        if (!frameReader.XreadsFrames())
            continue; // read and forgotten: no frames are cut for this protocol
        try
        {
            // One read is one frame: a datagram is cut to the longest frame.
            if (frameReader.XgetFrameType() == DORMEK_GENERIC_FRAME_ONE_READ)
                count = juce::jmin(count, (int) XGenericFrameReader::C_bufferSize);
            unsigned int offset = 0;
            while (offset < (unsigned int) count)
            {
                // XaddRead may take only part of the bytes; delivering after each portion empties
                // the reader before the rest is offered.
                offset += frameReader.XaddRead(datagram.get() + offset, (unsigned int) count - offset);
                xdeliverFrames();
            }
        }
        catch (const std::exception&)
        {
            XLogger::Xlog(XLOG_ERROR, "XUDPGenericServer->run: Exception detected! Skipping message...");
            frameReader.Xclear();
        }
    }
}

void XUDPGenericServer::xdeliverFrames()
{
    for (;;)
    {
        const int length = frameReader.XtakeNextFrame(frame);
        if (length == 0)
            return;
        // A negative length reports an overflow, not the end: later frames may still be held, so
        // the loop goes on.
        if (length < 0)
        {
            XLogger::Xlog(XLOG_ERROR, frameReader.XgetOverflowText("XUDPGenericServer"));
            continue;
        }
        int index = genericListeners.size() - 1;
        while (index >= 0)
        {
            genericListeners.getUnchecked(index)->XgenericMessageHandler(DORMEK_CONTROL_TRANSPORT_UDP, deviceAddress,
                                                                       port, frame, (unsigned int) length);
            index = juce::jmin(index, genericListeners.size()) - 1;
        }
    }
}
