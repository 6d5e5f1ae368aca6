#include "net/XTCPGenericClient.h"

#include "ids/XGenericProtocolDescription.h"
#include "core/XLogger.h"
#include "net/XDeviceAbsenceWatch.h"
#include "net/XRequestOutcome.h"
#include "net/XTCPSocketUtility.h"

#include <chrono>

namespace
{
constexpr int C_pauseStepMilliseconds = 50;

// Waits the send gap between two start frames, measured by the clock; ends early when the
// connection is being stopped.
void xpause(const XTCPGenericClientConnection& connection, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (auto now = std::chrono::steady_clock::now(); now < end && !connection.stopRequested;
         now = std::chrono::steady_clock::now())
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count() + 1;
        juce::Thread::sleep((int) juce::jmin((long long) C_pauseStepMilliseconds, (long long) left));
    }
}
} // namespace

// ------------------------------------------------------------------------------------------------ connection

XTCPGenericClientConnection::XTCPGenericClientConnection(const juce::String& ipAddress, int port,
                                                         XGenericProtocolDescription* description)
    : XTCPReaderClientConnection("TCP_Generic_" + juce::String(port), "TCP gen :" + juce::String(port),
                                 "XTCPGenericClientConnection", ipAddress, port),
      protocolDescription(description)
{
    if (description == nullptr)
    {
        if (active)
            XLogger::Xlog(XLOG_ERROR, "XTCPGenericClientConnection->XTCPClientConnection: Null framing type! Abort!");
        XcloseConnection();
        return;
    }
    frameReader.XsetFraming(description);
    writesOnce = true; // a generic string may count or toggle on the device: never written twice
}

XTCPGenericClientConnection::~XTCPGenericClientConnection() = default;

int XTCPGenericClientConnection::xreadNextStartStopFramingMessage(unsigned char* destination,
                                                                  unsigned int silenceMilliseconds, int)
{
    return XreadNextFrame(destination, (int) juce::jmin(silenceMilliseconds, (unsigned int) 0x7fffffff));
}

int XTCPGenericClientConnection::xreadNextStopFramingMessage(unsigned char* destination,
                                                             unsigned int silenceMilliseconds, int)
{
    return XreadNextFrame(destination, (int) juce::jmin(silenceMilliseconds, (unsigned int) 0x7fffffff));
}

int XTCPGenericClientConnection::xreadNextIPFramingMessage(unsigned char* destination,
                                                           unsigned int silenceMilliseconds, int)
{
    return XreadNextFrame(destination, (int) juce::jmin(silenceMilliseconds, (unsigned int) 0x7fffffff));
}

// ------------------------------------------------------------------------------------------------ pool

XTCPGenericClient::~XTCPGenericClient()
{
    xendForDestruction();
}

XTCPReaderClientConnection* XTCPGenericClient::xcreateConnection(const juce::String& ipAddress, int port,
                                                                 XGenericProtocolDescription* description)
{
    return new XTCPGenericClientConnection(ipAddress, port, description);
}

void XTCPGenericClient::XgenericMessageHandler(DormekControlTransportType transport, juce::String& ipAddress, int port,
                                               const unsigned char* data, unsigned int length)
{
    int index = genericListeners.size() - 1;
    while (index >= 0)
    {
        genericListeners.getUnchecked(index)->XgenericMessageHandler(transport, ipAddress, port, data, length);
        index = juce::jmin(index, genericListeners.size()) - 1;
    }
}

XTCPGenericClientConnection* XTCPGenericClient::xgetConnection(const juce::String& ipAddress, int port,
                                                               XGenericProtocolDescription* description,
                                                               bool closeWhenIdle, bool create, bool& newConnection)
{
    newConnection = false;
    XDeviceAbsenceWatch::XclearQuietFailure();
    {
        const juce::ScopedLock guard(clientLock);
        if (!running)
        {
            XLogger::Xlog(XLOG_WARNING, "XTCPGenericClient->xgetConnection: TCP client service NOT running or exiting!");
            return nullptr;
        }
        auto* existing = static_cast<XTCPGenericClientConnection*>(connections[xkey(ipAddress, port)]);
        if (existing != nullptr && existing->active && existing->protocolDescription != description)
        {
            XLogger::Xlog(XLOG_ERROR, "XTCPGenericClient->xgetConnection: Detected a different protocol for connection. Abort!");
            return nullptr;
        }
    }
    // Without the pool's lock: the look-up connects a new connection without it.
    return static_cast<XTCPGenericClientConnection*>(xlookUp(ipAddress, port, closeWhenIdle, create, newConnection,
                                                             description));
}

bool XTCPGenericClient::XsendMessage(const juce::String& ipAddress, int port, XGenericProtocolDescription* description,
                                     bool closeWhenIdle, void* data, unsigned int length)
{
    return XTCPSocketUtility::XrepeatWhenUnwritten([&](bool& unwritten) {
        bool newConnection = false;
        auto* connection = xgetConnection(ipAddress, port, description, closeWhenIdle, true, newConnection);
        if (connection == nullptr)
        {
            if (!XDeviceAbsenceWatch::XfailureIsKnown())
                XLogger::Xlog(XLOG_ERROR, "XTCPGenericClient->XsendMessage: Failed to get connection! Aborted!");
            return false;
        }
        const bool written = connection->XsendMessage(data, length, &unwritten);
        XreleaseConnection(connection);
        return written;
    });
}

bool XTCPGenericClient::XsendStartupMessage(const juce::String& ipAddress, int port,
                                            XGenericProtocolDescription* description, bool closeWhenIdle,
                                            const juce::Array<const void*>& frames,
                                            const juce::Array<unsigned int>& lengths, const juce::Array<int>& sendGaps)
{
    bool newConnection = false;
    auto* connection = xgetConnection(ipAddress, port, description, closeWhenIdle, true, newConnection);
    if (connection == nullptr)
    {
        if (!XDeviceAbsenceWatch::XfailureIsKnown())
            XLogger::Xlog(XLOG_ERROR, "XTCPGenericClient->XsendStartupMessage: Failed to get connection! Aborted!");
        return false;
    }
    bool allWritten = true;
    if (newConnection)
    {
        const int count = juce::jmin(frames.size(), lengths.size());
        for (int index = 0; index < count; ++index)
        {
            allWritten = connection->XsendMessage(frames[index], lengths[index]) && allWritten;
            if (index + 1 < count)
                xpause(*connection, sendGaps[index]);
        }
    }
    XreleaseConnection(connection);
    return allWritten;
}

int XTCPGenericClient::XsendMessageAndGetReply(const juce::String& ipAddress, int port,
                                              XGenericProtocolDescription* description, bool closeWhenIdle,
                                              const void* data, unsigned int length, unsigned char* reply,
                                              int waitMilliseconds)
{
    return XTCPSocketUtility::XrepeatWhenUnwritten([&](bool& unwritten) {
        bool newConnection = false;
        auto* connection = xgetConnection(ipAddress, port, description, closeWhenIdle, true, newConnection);
        if (connection == nullptr)
        {
            if (!XDeviceAbsenceWatch::XfailureIsKnown())
                XLogger::Xlog(XLOG_ERROR, "XTCPGenericClient->XsendMessageAndGetReply: Failed to get connection! Aborted!");
            return -1;
        }
        const int replyLength = xexchange(*connection, description, data, length, reply, waitMilliseconds, unwritten);
        XreleaseConnection(connection);
        return replyLength;
    });
}

int XTCPGenericClient::xexchange(XTCPGenericClientConnection& connection, XGenericProtocolDescription* description,
                                 const void* data, unsigned int length, unsigned char* reply, int waitMilliseconds,
                                 bool& unwritten)
{
    int replyLength = -1;
    // Frames that came before the request: the listeners' as the reader would have handed them
    // on, never the request's reply.
    juce::Array<juce::MemoryBlock> stale;
    {
        // Held from the write until the reply is read: the background reader takes the same lock
        // for each frame, so the reply reaches this caller and not the pool's listeners.
        const juce::ScopedLock exchange(connection.sendLock);
        unwritten = !connection.active;
        if (connection.active)
            connection.XtakeFramesBeforeRequest(stale);
        if (!connection.active)
        {
            XLogger::Xlog(XLOG_ERROR, "XTCPGenericClientConnection->XsendMessageAndGetReply: Connective already inactive. "
                                      "Waiting for cleanup");
        }
        else if (!connection.XsendMessage(data, length, nullptr, true))
        {
            connection.XcloseConnection();
            XLogger::Xlog(XLOG_ERROR, "XTCPGenericClientConnection->XsendMessageAndGetReply: Send Failure: Abort Read!");
        }
        else
        {
            const int frameType = description != nullptr ? description->frameType : 0;
            if (frameType == DORMEK_GENERIC_FRAME_START_STOP || frameType == DORMEK_GENERIC_FRAME_STOP
                || frameType == DORMEK_GENERIC_FRAME_ONE_READ)
            {
                // A write meanwhile goes behind the request instead of waiting out the reply.
                connection.XbeginReplyWait();
                replyLength = connection.XreadNextFrame(reply, waitMilliseconds);
                connection.XendReplyWait();
            }
            if (replyLength <= 0)
            {
                XRequestOutcome::XmarkMayHaveReached(); // written whole: the device may have taken it
                replyLength = -1;
                connection.XcloseConnection();
                XLogger::Xlog(XLOG_ERROR, "XTCPGenericClientConnection->XsendMessageAndGetReply: Timeout on Read. "
                                          "Abort Read!");
            }
        }
    }
    connection.XdeliverFrames(stale);
    return replyLength;
}

void XTCPGenericClient::XreleaseConnection(const juce::String& ipAddress, int port,
                                           XGenericProtocolDescription* description)
{
    const juce::ScopedLock guard(clientLock);
    bool newConnection = false;
    auto* connection = xgetConnection(ipAddress, port, description, true, false, newConnection);
    if (connection == nullptr)
        return;
    connection->active = false;
    XreleaseConnection(connection);
}
