#include "net/XTCPKaltorClientConnection.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "net/XTCPSocketUtility.h"

#include <cstring>
#include <unistd.h>

namespace
{
const unsigned char frameStart = 0x1B; // ESC
const unsigned char frameEnd = 0x0D;   // CR
const int connectMilliseconds = 3000;
const int writeReadyMilliseconds = 3000;
const int readStepMilliseconds = 20;
const int sendAttempts = 3;
const short shrinkAfterFrames = 10;
const unsigned int dumpLimit = 100;

juce::String destinationText(unsigned long long deviceID, const juce::String& ipAddress, int port)
{
    return juce::String(deviceID) + "@" + ipAddress + ":" + juce::String(port);
}
} // namespace

XTCPKaltorClientConnection::XTCPKaltorClientConnection(unsigned long long newDeviceID, const juce::String& newIPAddress,
                                                       int newPort, bool isAsynchronous, const void* keepAlive,
                                                       unsigned int keepAliveLength)
    : XNetworkThread("TCP_Kaltor_" + juce::String(newPort)),
      deviceID(newDeviceID),
      ipAddress(newIPAddress),
      port(newPort),
      asynchronous(isAsynchronous)
{
    receiveBlock.malloc(C_receiveBlockSize);
    receiveCapacity = C_receiveBlockSize;
    if (keepAlive != nullptr && keepAliveLength > 0)
        keepAliveMessage.append(keepAlive, keepAliveLength);

    const juce::ScopedLock sl(sendLock);
    if (xconnectSocket())
    {
        active = true;
        closed = false;
        return;
    }
    XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XTCPKaltorClientConnection: Cannot form connection to remore host "
                                  + ipAddress + ":" + juce::String(port));
    const juce::ScopedLock socketGuard(socketLock);
    socket.reset();
    active = false;
    closed = true;
}

XTCPKaltorClientConnection::~XTCPKaltorClientConnection()
{
    // Whoever deletes the connection has stopped its thread; this only guards against a thread
    // still reading members that are about to go.
    XstopThread(-1);
    XcloseConnection();
}

bool XTCPKaltorClientConnection::xconnectSocket()
{
    // Bytes held from an earlier connection are no answer to anything sent on the new one.
    heldBytes = 0;
    scannedBytes = 0;
    if (socket == nullptr)
    {
        const juce::ScopedLock socketGuard(socketLock);
        socket = std::make_unique<juce::StreamingSocket>();
    }
    blockingReads = false;
    if (!socket->connect(ipAddress, port, connectMilliseconds))
        return false;
    XTCPSocketUtility::XsetControlSocketOptions(*socket);
    blockingReads = XTCPSocketUtility::XsetReceiveTimeout(*socket, readStepMilliseconds);
    XwakeWait(); // a reader asleep on the former socket watches the new one
    return true;
}

void XTCPKaltorClientConnection::XcloseConnection()
{
    {
        const juce::ScopedLock sl(sendLock);
        closed = true;
        active = false;
        const juce::ScopedLock socketGuard(socketLock);
        if (socket != nullptr)
        {
            socket->close();
            socket.reset();
        }
    }
    // The thread may be sleeping until its next keep-alive or data: it ends its loop now.
    notify();
    XwakeWait();
}

void XTCPKaltorClientConnection::xwakeUp()
{
    const juce::ScopedLock socketGuard(socketLock);
    if (socket != nullptr)
        XTCPSocketUtility::XshutDown(*socket);
}

void XTCPKaltorClientConnection::XaddListener(ListenerGate* listener)
{
    const juce::ScopedLock sl(listenerLock);
    if (listener == nullptr)
        return;
    for (auto& gate : listeners)
        if (gate.get() == listener)
            return;
    listeners.add(listener);
}

void XTCPKaltorClientConnection::XremoveListener(ListenerGate* listener)
{
    const juce::ScopedLock sl(listenerLock);
    for (int i = listeners.size(); --i >= 0;)
        if (listeners.getReference(i).get() == listener)
            listeners.remove(i);
}

void XTCPKaltorClientConnection::xnotifyListeners(juce::MemoryBlock& frame, unsigned int length)
{
    juce::Array<ListenerGate::Ptr> current;
    {
        const juce::ScopedLock sl(listenerLock);
        current = listeners;
    }
    // The copy keeps each gate alive; a listener deleted meanwhile has closed its gate, which then
    // hands out no target.
    for (int i = current.size(); --i >= 0;)
    {
        const ListenerGate::ScopedDelivery delivery(*current.getReference(i));
        if (auto* listener = delivery.XgetTarget())
            listener->XkaltorMessageHandler(deviceID, ipAddress, port, frame, length);
    }
}

void XTCPKaltorClientConnection::xchangeUseCount(int delta)
{
    const juce::ScopedLock sl(countLock);
    useCount += delta;
}

// ---------------------------------------------------------------- writing

bool XTCPKaltorClientConnection::xwriteAttempt(const unsigned char* data, unsigned int length, int& lastResult,
                                               bool& broken)
{
    lastResult = 0;
    broken = false;
    if (socket == nullptr)
        return false;
    if (!socket->isConnected() || socket->getRawSocketHandle() < 0)
    {
        broken = true;
        return false;
    }

    // The send is tried first and the wait for writability comes only when the kernel took less
    // than everything: a request frame almost always fits the socket's buffer, so the common
    // exchange makes no poll before its write.
    unsigned int sent = 0;
    bool mayWrite = true;
    while (sent < length)
    {
        if (XstopRequested())
            return false;
        if (!mayWrite)
        {
            const int ready = XTCPSocketUtility::XwaitUntilReady(*socket, false, writeReadyMilliseconds);
            if (ready <= 0)
            {
                broken = ready < 0;
                return false;
            }
        }
        const int written = XTCPSocketUtility::XsendOnce(*socket, data + sent, (int) (length - sent));
        if (written < 0)
        {
            lastResult = -1;
            broken = true;
            return false;
        }
        lastResult = (int) written;
        sent += (unsigned int) written;
        mayWrite = false;
    }
    return true;
}

bool XTCPKaltorClientConnection::XsendMessage(const void* data, unsigned int length)
{
    const juce::ScopedLock sl(sendLock);
    if (!active)
    {
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessage: Connective already inactive. Waiting for cleanup");
        return false;
    }

    idleMilliseconds = 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (int attempt = 1; attempt <= sendAttempts; ++attempt)
    {
        int lastResult = 0;
        bool broken = false;
        bool threw = false;
        try
        {
            if (xwriteAttempt(bytes, length, lastResult, broken))
                return true;
        }
        catch (const std::exception&)
        {
            threw = true;
        }
        if (XstopRequested())
        {
            // Asked to stop: no retry and no reconnect.
            XcloseConnection();
            XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessage: Stopped while writing TCP message to "
                                          + destinationText(deviceID, ipAddress, port) + ". Inactivating the connection.");
            return false;
        }

        if (length <= dumpLimit)
            XUtility::XdumpBuffer("Error Sending Kaltor TCP Message:", data, length);
        else
            XUtility::XdumpBuffer("Error Sending Kaltor TCP Message first 100 Bytes:", data, dumpLimit);
        XLogger::Xlog(XLOG_ERROR, juce::String(threw ? "XTCPKaltorClientConnection->XsendMessage: Exception writing TCP message to "
                                                     : "XTCPKaltorClientConnection->XsendMessage: Error writing TCP message to ")
                                      + destinationText(deviceID, ipAddress, port) + " : error =" + juce::String(lastResult)
                                      + ". Retry " + juce::String(sendAttempts - attempt) + "...");

        if (socket != nullptr && broken)
        {
            if (!xconnectSocket())
            {
                XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessage: Cannot form connection to remote host "
                                              + destinationText(deviceID, ipAddress, port) + ". Abort message sent");
                XcloseConnection();
            }
        }
    }

    XcloseConnection();
    XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessage: All retry failed writing TCP message to " + ipAddress
                                  + ":" + juce::String(port) + ". Inactivating the connection.");
    return false;
}

// ---------------------------------------------------------------- request and reply

int XTCPKaltorClientConnection::XsendMessageAndGetReply(const void* data, unsigned int length, juce::MemoryBlock& reply,
                                                        unsigned int& replyLength, unsigned int waitMilliseconds)
{
    if (asynchronous)
    {
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessageAndGetReply: Trying to send message and get reply on "
                                  "an async connection. This operation is NOT supported. Abort send!");
        return -1;
    }

    const juce::ScopedLock sl(sendLock);
    replyLength = 0;
    if (!active)
    {
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessageAndGetReply: Connection already inactive. Waiting for cleanup");
        return -1;
    }
    if (!XsendMessage(data, length))
    {
        XcloseConnection();
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessageAndGetReply: Send Failure: Abort Read!");
        return -1;
    }

    int result = -1;
    try
    {
        result = xreadNextMessage(reply, replyLength, (int) juce::jmin(waitMilliseconds, (unsigned int) 0x7fffffff));
    }
    catch (const std::exception&)
    {
        XcloseConnection();
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessageAndGetReply: Read Exception: Abort Read!");
        return -1;
    }
    if (result <= 0)
    {
        XcloseConnection();
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessageAndGetReply: Timeout on Read. Abort Read!");
        return -1;
    }
    return result;
}

// ---------------------------------------------------------------- reading

unsigned int XTCPKaltorClientConnection::XtakeHeldFrame(unsigned char* held, unsigned int& heldBytes,
                                                        unsigned int& scannedBytes, juce::MemoryBlock& reply,
                                                        unsigned int& replyLength)
{
    if (heldBytes == 0)
        return 0;

    if (held[0] != frameStart)
    {
        unsigned int start = 1;
        while (start < heldBytes && held[start] != frameStart)
            ++start;
        heldBytes -= start;
        if (heldBytes > 0)
            std::memmove(held, held + start, heldBytes);
        scannedBytes = 0;
        if (heldBytes == 0)
            return 0;
    }

    unsigned int end = juce::jmax(scannedBytes, 1u);
    while (end < heldBytes && held[end] != frameEnd)
        ++end;
    if (end >= heldBytes)
    {
        scannedBytes = heldBytes;
        return 0;
    }

    const unsigned int frameLength = end + 1;
    if (reply.getSize() < frameLength)
        reply.setSize(frameLength, false);
    std::memcpy(reply.getData(), held, frameLength);
    replyLength = frameLength;

    heldBytes -= frameLength;
    scannedBytes = 0;
    if (heldBytes > 0)
        std::memmove(held, held + frameLength, heldBytes);
    return frameLength;
}

unsigned int XTCPKaltorClientConnection::xtakeHeldFrame(juce::MemoryBlock& reply, unsigned int& replyLength)
{
    const unsigned int frameLength = XtakeHeldFrame(receiveBlock.get(), heldBytes, scannedBytes, reply, replyLength);
    if (frameLength > 0 && heldBytes == 0 && shrinkCountdown >= 0 && --shrinkCountdown <= 0)
    {
        if (receiveCapacity > C_receiveBlockSize)
        {
            receiveBlock.realloc(C_receiveBlockSize);
            receiveCapacity = C_receiveBlockSize;
        }
        shrinkCountdown = -1;
    }
    return frameLength;
}

int XTCPKaltorClientConnection::xreadNextMessage(juce::MemoryBlock& reply, unsigned int& replyLength, int waitMilliseconds)
{
    try
    {
        const auto wanted = (unsigned int) juce::jlimit((size_t) C_receiveBlockSize, (size_t) C_maximumFrameLength, reply.getSize());
        if (receiveCapacity < wanted)
        {
            receiveBlock.realloc(wanted);
            receiveCapacity = wanted;
        }
        if (closed || socket == nullptr)
        {
            heldBytes = 0;
            scannedBytes = 0;
            return -1;
        }

        int waited = 0;
        for (;;)
        {
            if (const unsigned int length = xtakeHeldFrame(reply, replyLength))
                return (int) length;

            if (heldBytes == receiveCapacity)
            {
                // The held bytes start with ESC and hold no CR.
                if (receiveCapacity >= C_maximumFrameLength)
                {
                    XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection::xreadNextMessage: No frame end within "
                                                  + juce::String(C_maximumFrameLength) + " bytes from "
                                                  + destinationText(deviceID, ipAddress, port) + ". Closing connection.");
                    heldBytes = 0;
                    scannedBytes = 0;
                    XcloseConnection();
                    return -1;
                }
                const unsigned int grown = juce::jmin(receiveCapacity * 2, C_maximumFrameLength);
                receiveBlock.realloc(grown);
                receiveCapacity = grown;
                shrinkCountdown = shrinkAfterFrames;
            }

            if (waited >= waitMilliseconds || XstopRequested() || closed || socket == nullptr)
                break;

            // One wait per step: a blocking read bounded by the socket's time-out, so that a reply
            // costs one system call after the write (a poll where the socket took no time-out).
            auto* free = receiveBlock.get() + heldBytes;
            const int room = (int) (receiveCapacity - heldBytes);
            const int count = blockingReads ? XTCPSocketUtility::XreceiveWaiting(*socket, free, room, readStepMilliseconds)
                                            : XTCPSocketUtility::Xreceive(*socket, free, room, readStepMilliseconds);
            if (count < 0)
            {
                XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection::xreadNextMessage: Connection lost to "
                                              + destinationText(deviceID, ipAddress, port));
                heldBytes = 0;
                scannedBytes = 0;
                XcloseConnection();
                return -1;
            }
            if (count == 0)
            {
                waited += readStepMilliseconds;
            }
            else
            {
                waited = 0;
                heldBytes += (unsigned int) count;
            }
        }
        // No complete frame in time. A frame begun is kept: its rest may come with the next read.
        return -1;
    }
    catch (const std::exception&)
    {
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection::xreadNextStartStopFramingMessage: Exception detected! Skipping message...");
        heldBytes = 0;
        scannedBytes = 0;
        return -1;
    }
}

// ---------------------------------------------------------------- thread

void XTCPKaltorClientConnection::xwaitForData(int limitMilliseconds)
{
    // The socket may be closed or connected anew by another thread meanwhile: the wait watches a
    // copy of the descriptor, and both changes wake it.
    int watched = -1;
    {
        const juce::ScopedLock socketGuard(socketLock);
        if (active && socket != nullptr && socket->isConnected())
            watched = ::dup(socket->getRawSocketHandle());
    }
    if (watched < 0)
    {
        wait(readStepMilliseconds);
        return;
    }
    xwaitForHandle(watched, true, limitMilliseconds);
    ::close(watched);
}

void XTCPKaltorClientConnection::xrun()
{
    {
        const juce::ScopedLock sl(sendLock);
        if (socket == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->run: Not able to run background processing Thread on TCP port "
                                          + juce::String(port));
            return;
        }
        closed = false;
    }

    juce::MemoryBlock frameBlock(C_receiveBlockSize);
    short frameShrinkCountdown = -1;
    auto nextKeepAlive = juce::Time::getMillisecondCounter();

    while (!threadShouldExit() && !closed)
    {
        bool frameCame = false;
        if (asynchronous && active)
        {
            xchangeUseCount(1);
            try
            {
                unsigned int length = 0;
                const size_t sizeBefore = frameBlock.getSize();
                int result;
                {
                    const juce::ScopedLock sl(sendLock);
                    result = xreadNextMessage(frameBlock, length, readStepMilliseconds);
                }
                if (result > 0)
                {
                    frameCame = true;
                    if (frameBlock.getSize() > sizeBefore)
                        frameShrinkCountdown = shrinkAfterFrames;
                    xnotifyListeners(frameBlock, length);
                }
            }
            catch (const std::exception&)
            {
                XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->run: Exception detected! Skipping message...");
            }
            xchangeUseCount(-1);
        }

        const auto now = juce::Time::getMillisecondCounter();
        if (keepAliveMessage.getSize() > 0 && (int) (now - nextKeepAlive) >= 0)
        {
            nextKeepAlive = now + (juce::uint32) C_keepAliveMilliseconds;
            if (active)
            {
                xchangeUseCount(1);
                try
                {
                    const auto keepAliveLength = (unsigned int) keepAliveMessage.getSize();
                    if (asynchronous)
                    {
                        XsendMessage(keepAliveMessage.getData(), keepAliveLength);
                    }
                    else
                    {
                        unsigned int length = 0;
                        const size_t sizeBefore = frameBlock.getSize();
                        if (XsendMessageAndGetReply(keepAliveMessage.getData(), keepAliveLength, frameBlock, length,
                                                    C_keepAliveReplyMilliseconds) > 0)
                        {
                            if (frameBlock.getSize() > sizeBefore)
                                frameShrinkCountdown = shrinkAfterFrames;
                            xnotifyListeners(frameBlock, length);
                        }
                    }
                }
                catch (const std::exception&)
                {
                    XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->run: Exception detected! Skipping message...");
                }
                xchangeUseCount(-1);
            }
        }

        if (frameCame && frameShrinkCountdown >= 0 && --frameShrinkCountdown <= 0)
        {
            if (frameBlock.getSize() > C_receiveBlockSize)
                frameBlock.setSize(C_receiveBlockSize);
            frameShrinkCountdown = -1;
        }

        if (!frameCame)
        {
            // An asynchronous connection reads again after a step. A request connection has
            // nothing to do until its next keep-alive (or, without one, until it is stopped or
            // closed, which wakes it), so it sleeps until then instead of waking every step.
            if (asynchronous)
                xwaitForData(keepAliveMessage.getSize() > 0
                                 ? juce::jmax(1, (int) (nextKeepAlive - juce::Time::getMillisecondCounter()))
                                 : -1);
            else if (keepAliveMessage.getSize() > 0)
                wait(juce::jmax(1, (int) (nextKeepAlive - juce::Time::getMillisecondCounter())));
            else
                wait(-1);
        }
    }
}
