#include "net/XTCPKaltorClientConnection.h"
#include "core/XLogger.h"
#include "net/XDeviceAbsenceWatch.h"
#include "core/XUtility.h"
#include "net/XKaltorMessage.h"
#include "net/XTCPSocketUtility.h"
#include "net/XWireMoment.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;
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

/** A lock entered by hand, left at the end of the scope. */
struct XEnteredLock
{
    juce::CriticalSection& lock;
    ~XEnteredLock() { lock.exit(); }
};

/** The frame's command word is word, followed by its blank (or the frame's end). */
bool commandIs(const unsigned char* bytes, unsigned int length, const char* word)
{
    const auto size = (unsigned int) std::strlen(word);
    return length > size + 1 && std::memcmp(bytes + 1, word, size) == 0
           && (bytes[size + 1] == ' ' || bytes[size + 1] == frameEnd);
}
} // namespace

XTCPKaltorClientConnection::XTCPKaltorClientConnection(unsigned long long newDeviceID, const juce::String& newIPAddress,
                                                       int newPort, bool isAsynchronous, const void* keepAlive,
                                                       unsigned int keepAliveLength)
    : XNetworkThread("TCP_Kaltor_" + juce::String(newPort), "TCP kal :" + juce::String(newPort)),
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
        connectedOnce = true;
        return;
    }
    // A device whose absence is known already was logged once for all its failed connects.
    if (!XDeviceAbsenceWatch::XisLogged(ipAddress, port))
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
    if (!XDeviceAbsenceWatch::XconnectWatched(absenceOwner.load(), ipAddress, port,
                                              [this] { return socket->connect(ipAddress, port, connectMilliseconds); }))
        return false;
    XTCPSocketUtility::XsetDeviceSocketOptions(*socket);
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

XTCPKaltorClientConnection::XExchangeKind XTCPKaltorClientConnection::XkindOf(const void* frame, unsigned int length)
{
    const auto* bytes = static_cast<const unsigned char*>(frame);
    if (bytes == nullptr || length < 3 || bytes[0] != frameStart)
        return XExchangeKind::request;
    switch (bytes[1])
    {
        case 'D':
            if (commandIs(bytes, length, "Download") || commandIs(bytes, length, "DownloadFile"))
                return XExchangeKind::read;
            break;
        case 'G':
            if (commandIs(bytes, length, "Get") || commandIs(bytes, length, "GetStr")
                || commandIs(bytes, length, "GetFileInfo"))
                return XExchangeKind::read;
            break;
        case 'K':
            if (commandIs(bytes, length, "KeepAlive"))
                return XExchangeKind::read;
            break;
        case 'S':
            if (commandIs(bytes, length, "Set") || commandIs(bytes, length, "SetStr"))
                return XExchangeKind::write;
            break;
        default: break;
    }
    return XExchangeKind::request;
}

bool XTCPKaltorClientConnection::XcutRead(juce::uint32 waitedMilliseconds)
{
    const juce::ScopedLock socketGuard(socketLock);
    return XTCPSocketUtility::XcutWaitingRead(socket.get(), readWaitingSince, replyComing.load(), waitedMilliseconds,
                                              readCut);
}

void XTCPKaltorClientConnection::xenterForWrite()
{
    // Only a read, which changes nothing on the device, is cut, and only once it has waited a moment.
    XTCPSocketUtility::XenterForWrite(sendLock, [this] { XcutRead(C_readYieldMilliseconds); });
}

void XTCPKaltorClientConnection::XwaitStep(int& steps)
{
    constexpr int yields = 64, shortSteps = 40;
    const int step = steps++;
    if (step < yields)
        std::this_thread::yield();
    else if (step < yields + shortSteps)
        std::this_thread::sleep_for(std::chrono::microseconds(125));
    else
        juce::Thread::sleep(C_writeWaitStepMilliseconds);
}

bool XTCPKaltorClientConnection::xendRead()
{
    return XTCPSocketUtility::XendWaitingRead(socketLock, readWaitingSince, readCut, closedByCut,
                                              [this] { XcloseConnection(); });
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

bool XTCPKaltorClientConnection::xwriteAttempt(const unsigned char* data, unsigned int length, unsigned int& sent,
                                               int& lastResult, bool& broken)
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

bool XTCPKaltorClientConnection::XsendMessage(const void* data, unsigned int length, bool* unwritten)
{
    return xsendFrame(data, length, true, unwritten);
}

bool XTCPKaltorClientConnection::xsendFrame(const void* data, unsigned int length, bool checkEnd, bool* unwritten)
{
    const juce::ScopedLock sl(sendLock);
    if (unwritten != nullptr)
        *unwritten = !active;
    if (!active)
    {
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessage: Connective already inactive. Waiting for cleanup");
        return false;
    }

    idleMilliseconds = 0;
    if (checkEnd && !asynchronous && !xreplaceEndedConnection(false))
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Bytes of the frame the device has been given on the connection as it stands. An attempt
    // after a stall goes on from the first byte not yet sent, so that the device never sees part
    // of a frame followed by the whole frame; only a new connection gets the frame from its start.
    unsigned int sent = 0;
    for (int attempt = 1; attempt <= sendAttempts; ++attempt)
    {
        int lastResult = 0;
        bool broken = false;
        bool threw = false;
        try
        {
            if (xwriteAttempt(bytes, length, sent, lastResult, broken))
            {
                lastWrittenMilliseconds = juce::Time::getMillisecondCounter();
                return true;
            }
        }
        catch (const std::exception&)
        {
            // Where the send stopped is unknown: the stream cannot be continued.
            threw = true;
            broken = true;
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

        // The last attempt is followed by no connect: nothing would be written on it.
        if (attempt < sendAttempts && socket != nullptr && broken)
        {
            sent = 0;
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

bool XTCPKaltorClientConnection::xreplaceEndedConnection(bool ended)
{
    // A device that restarts or ends idle connections closes its end; a frame written into that
    // connection is lost and its reply never comes. On a request connection the frame goes on a
    // new one at once. An asynchronous connection is left to its reader, which closes it when it
    // finds the end: whoever made it subscribed on it, and a new one is made and subscribed anew.
    if (socket == nullptr || XstopRequested())
        return true;
    // Bytes the device sent before its close answer nothing about to be written: an exchange
    // drops them before its write all the same.
    if (!ended && !XTCPSocketUtility::XpeerHasClosed(*socket))
        return true;
    XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessage: " + destinationText(deviceID, ipAddress, port)
                                  + " has closed the connection. Connecting again.");
    if (xconnectSocket())
        return true;
    XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessage: Cannot form connection to remote host "
                                  + destinationText(deviceID, ipAddress, port) + ". Abort message sent");
    XcloseConnection();
    XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessage: All retry failed writing TCP message to " + ipAddress
                                  + ":" + juce::String(port) + ". Inactivating the connection.");
    return false;
}

// ---------------------------------------------------------------- request and reply

bool XTCPKaltorClientConnection::xdropStaleBytes()
{
    // A reply cannot come before its request has been written: whatever has come by now (a second
    // answer to an earlier request, a late answer to a refused one, a frame the device sent of its
    // own accord) answers nothing that is about to be written.
    size_t dropped = heldBytes;
    heldBytes = 0;
    scannedBytes = 0;
    bool ended = false;
    if (socket != nullptr)
        dropped += XTCPSocketUtility::XdropWaiting(*socket, receiveBlock.get(), receiveCapacity, ended);
    if (dropped > 0)
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessageAndGetReply: Dropped " + juce::String((juce::int64) dropped)
                                      + " bytes that " + destinationText(deviceID, ipAddress, port)
                                      + " sent before the request");
    return ended;
}

long long XTCPKaltorClientConnection::XframeMessageID(const void* frame, unsigned int length)
{
    const auto* bytes = static_cast<const unsigned char*>(frame);
    if (bytes == nullptr || length < 2 || bytes[0] != frameStart)
        return 0;
    unsigned int at = 1;
    while (at < length && bytes[at] != ' ' && bytes[at] != frameEnd)
        ++at;
    if (at + 1 >= length || bytes[at] != ' ' || bytes[at + 1] != '<')
        return 0;
    long long id = 0;
    unsigned int digits = 0;
    for (at += 2; at < length && bytes[at] >= '0' && bytes[at] <= '9'; ++at, ++digits)
        if (digits < 18)
            id = id * 10 + (bytes[at] - '0');
    return at < length && bytes[at] == '>' ? id : 0;
}

bool XTCPKaltorClientConnection::XisNotificationFrame(const void* frame, unsigned int length)
{
    const auto* bytes = static_cast<const unsigned char*>(frame);
    // Nearly every frame is a reply: told by its first letter, without looking the word up.
    if (bytes == nullptr || length < 2 || (bytes[1] != 'U' && bytes[1] != 'H'))
        return false;
    const auto command = XKaltorMessage::XobtainValidateCommandID(bytes, length);
    return command == DORMEK_KALTOR_CMD_UPDATE || command == DORMEK_KALTOR_CMD_UPDATE_STR
           || command == DORMEK_KALTOR_CMD_HEART_BEAT;
}

void XTCPKaltorClientConnection::xnotifyCollected(const juce::Array<juce::MemoryBlock>& notifications)
{
    for (const auto& frame : notifications)
    {
        juce::MemoryBlock copy(frame);
        xnotifyListeners(copy, (unsigned int) copy.getSize());
    }
}

int XTCPKaltorClientConnection::XsendMessageAndGetReply(const void* data, unsigned int length, juce::MemoryBlock& reply,
                                                        unsigned int& replyLength, unsigned int waitMilliseconds,
                                                        bool* unwritten, bool* cut)
{
    if (unwritten != nullptr)
        *unwritten = false;
    if (cut != nullptr)
        *cut = false;
    if (asynchronous)
    {
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessageAndGetReply: Trying to send message and get reply on "
                                  "an async connection. This operation is NOT supported. Abort send!");
        return -1;
    }

    juce::Array<juce::MemoryBlock> notifications;
    Exchange outcome;
    {
        if (XkindOf(data, length) == XExchangeKind::write)
            xenterForWrite();
        else
            sendLock.enter();
        const XEnteredLock held { sendLock };
        outcome = xexchange(data, length, reply, replyLength, waitMilliseconds, unwritten, notifications);
        if (xendRead())
        {
            // Given up for a write: no failure of the device's, and nothing to log.
            if (cut != nullptr)
                *cut = outcome != Exchange::replied;
        }
        else if (outcome == Exchange::unanswered)
        {
            XcloseConnection();
            XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessageAndGetReply: Timeout on Read. Abort Read!");
        }
    }
    xnotifyCollected(notifications);
    return outcome == Exchange::replied ? (int) replyLength : -1;
}

bool XTCPKaltorClientConnection::XsendMessageAndTakeAnswer(const void* data, unsigned int length,
                                                           juce::MemoryBlock& answer, unsigned int& answerLength,
                                                           unsigned int waitMilliseconds, bool* unwritten)
{
    if (unwritten != nullptr)
        *unwritten = false;
    answerLength = 0;
    if (asynchronous)
        return XsendMessage(data, length, unwritten); // its answer reaches the connection's reader

    juce::Array<juce::MemoryBlock> notifications;
    Exchange outcome;
    {
        const juce::ScopedLock sl(sendLock);
        outcome = xexchange(data, length, answer, answerLength, waitMilliseconds, unwritten, notifications);
        const bool cutForWrite = xendRead();
        if (outcome == Exchange::unanswered && cutForWrite)
        {
            answerLength = 0; // given up for a write, which closed the connection
        }
        else if (outcome == Exchange::unanswered)
        {
            // Taken as the device's restart (it answers nothing it restarts for); an answer that
            // came later would be taken for the next request's reply on this connection.
            answerLength = 0;
            XcloseConnection();
            XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessage: No answer from "
                                          + destinationText(deviceID, ipAddress, port) + " within "
                                          + juce::String(waitMilliseconds) + " ms. Closing the connection.");
        }
    }
    xnotifyCollected(notifications);
    return outcome != Exchange::failed;
}

XTCPKaltorClientConnection::Exchange XTCPKaltorClientConnection::xexchange(const void* data, unsigned int length,
                                                                          juce::MemoryBlock& reply,
                                                                          unsigned int& replyLength,
                                                                          unsigned int waitMilliseconds, bool* unwritten,
                                                                          juce::Array<juce::MemoryBlock>& notifications)
{
    replyLength = 0;
    readCut = false;
    replyComing = false;
    if (!active)
    {
        if (unwritten != nullptr)
            *unwritten = true;
        // A connection closed for a write that cut its read is replaced by that write: no fault.
        if (!closedByCut.load())
            XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessageAndGetReply: Connection already inactive. Waiting for cleanup");
        return Exchange::failed;
    }
    // Dropped immediately before the write, under the same lock: nothing can be read between the
    // two, and a reply cannot arrive before its request.
    const bool ended = xdropStaleBytes();
    const bool ready = !ended || xreplaceEndedConnection(true);
    // The wire moment: a value write waiting on this thread takes its newest value and its
    // spacing now, after every wait for the connection.
    juce::MemoryBlock newest;
    if (ready && XWireMoment::XatWire(data, newest))
    {
        data = newest.getData();
        length = (unsigned int) newest.getSize();
    }
    if (!ready || !xsendFrame(data, length, false))
    {
        XcloseConnection();
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessageAndGetReply: Send Failure: Abort Read!");
        return Exchange::failed;
    }

    if (XkindOf(data, length) == XExchangeKind::read)
    {
        // From now on the read only waits: a write may cut it (XcutRead).
        const juce::ScopedLock socketGuard(socketLock);
        readWaitingSince = juce::jmax((juce::uint32) 1, juce::Time::getMillisecondCounter());
    }
    int result = -1;
    try
    {
        const long long requestID = XframeMessageID(data, length);
        const int wait = (int) juce::jmin(waitMilliseconds, (unsigned int) 0x7fffffff);
        const auto deadline = Clock::now() + std::chrono::milliseconds(wait);
        for (int left = wait;;)
        {
            result = xreadNextMessage(reply, replyLength, left);
            if (result <= 0)
                break;
            if (XisNotificationFrame(reply.getData(), (unsigned int) result))
            {
                // Sent by the device of its own accord: its listeners' frame, and not the reply.
                notifications.add(juce::MemoryBlock(reply.getData(), (size_t) result));
            }
            else
            {
                const long long replyID = requestID == 0 ? 0 : XframeMessageID(reply.getData(), (unsigned int) result);
                if (replyID == 0 || replyID == requestID)
                    break;
                // An answer to another request: not this one's.
                XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessageAndGetReply: Dropped a frame of message ID "
                                              + juce::String(replyID) + " from " + destinationText(deviceID, ipAddress, port)
                                              + " awaiting message ID " + juce::String(requestID));
            }
            result = -1;
            replyLength = 0;
            const auto rest = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            left = (int) juce::jmax((long long) 0, (long long) rest);
        }
    }
    catch (const std::exception&)
    {
        XcloseConnection();
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessageAndGetReply: Read Exception: Abort Read!");
        return Exchange::failed;
    }
    // No reply in time, or the device ended the connection after the write (it restarts).
    return result > 0 ? Exchange::replied : Exchange::unanswered;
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

        // The wait is measured by the clock from its start: stray bytes before a frame's ESC never
        // lengthen it. A frame whose ESC comes during the wait gets the whole time again from that
        // moment and one second more for every C_minimumFramePace bytes of it that have come, so
        // a reply the device began in time is not cut while it comes at least at that pace, and
        // a frame that trickles without end holds the caller little longer than twice the time.
        const auto started = Clock::now();
        const auto wait = std::chrono::milliseconds(juce::jmax(0, waitMilliseconds));
        auto deadline = started + wait;
        auto frameStart = started;
        bool frameBegun = false;
        for (;;)
        {
            if (const unsigned int length = xtakeHeldFrame(reply, replyLength))
                return (int) length;

            const auto now = Clock::now();
            if (heldBytes > 0)
            {
                // The held bytes start with ESC: a frame has begun, and all of them are its own.
                if (!frameBegun)
                {
                    frameStart = now;
                    replyComing = true; // a read whose reply comes is never cut
                }
                frameBegun = true;
                const auto paced = std::chrono::milliseconds((long long) heldBytes * 1000 / C_minimumFramePace);
                deadline = juce::jmax(deadline, frameStart + wait + paced);
            }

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

            if (now >= deadline || XstopRequested() || closed || socket == nullptr)
                break;

            // One wait per step: a blocking read bounded by the socket's time-out, so that a reply
            // costs one system call after the write (a poll where the socket took no time-out, or
            // where less than a step is left).
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
            auto* free = receiveBlock.get() + heldBytes;
            const int room = (int) (receiveCapacity - heldBytes);
            const int count = blockingReads && left >= readStepMilliseconds
                                  ? XTCPSocketUtility::XreceiveWaiting(*socket, free, room, readStepMilliseconds)
                                  : XTCPSocketUtility::Xreceive(*socket, free, room,
                                                                (int) juce::jmin((long long) readStepMilliseconds, (long long) left));
            if (count < 0)
            {
                // A read cut for a write ends here, by the shut-down of its own socket.
                if (!readCut.load())
                    XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection::xreadNextMessage: Connection lost to "
                                                  + destinationText(deviceID, ipAddress, port));
                heldBytes = 0;
                scannedBytes = 0;
                XcloseConnection();
                return -1;
            }
            heldBytes += (unsigned int) count;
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
        {
            watched = ::dup(socket->getRawSocketHandle());
            // Bytes still waiting for the device: its silence is looked at by the next read.
            if (XTCPSocketUtility::XisSending(*socket))
                limitMilliseconds = limitMilliseconds < 0 ? XTCPSocketUtility::C_silenceLookMilliseconds
                                                          : juce::jmin(limitMilliseconds, (int) XTCPSocketUtility::C_silenceLookMilliseconds);
        }
    }
    if (watched < 0)
    {
        wait(readStepMilliseconds);
        return;
    }
    xwaitForHandle(watched, true, limitMilliseconds);
    ::close(watched);
}

void XTCPKaltorClientConnection::xhandOnFrame(juce::MemoryBlock& frameBlock, size_t sizeBefore, unsigned int length,
                                              short& frameShrinkCountdown)
{
    if (frameBlock.getSize() > sizeBefore)
        frameShrinkCountdown = shrinkAfterFrames;
    xnotifyListeners(frameBlock, length);
}

void XTCPKaltorClientConnection::xsendKeepAlive(juce::MemoryBlock& frameBlock, short& frameShrinkCountdown)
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
                                        C_keepAliveReplyMilliseconds)
                > 0)
                xhandOnFrame(frameBlock, sizeBefore, length, frameShrinkCountdown);
        }
    }
    catch (const std::exception&)
    {
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->run: Exception detected! Skipping message...");
    }
    xchangeUseCount(-1);
}

void XTCPKaltorClientConnection::xrun()
{
    {
        const juce::ScopedLock sl(sendLock);
        if (socket == nullptr)
        {
            // A connection closed before its thread came to run (a request held it until its
            // reply wait ran out) has been logged for that already.
            if (!connectedOnce)
                XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->run: Not able to run background processing Thread on TCP port "
                                              + juce::String(port));
            return;
        }
        closed = false;
    }

    juce::MemoryBlock frameBlock(C_receiveBlockSize);
    short frameShrinkCountdown = -1;
    // The first keep-alive goes at the first pass, unless a caller has had a frame written on the
    // connection already.
    auto nextCheck = juce::Time::getMillisecondCounter();
    juce::uint32 neverWritten = 0;
    lastWrittenMilliseconds.compare_exchange_strong(neverWritten, nextCheck - (juce::uint32) C_keepAliveMilliseconds);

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
                    xhandOnFrame(frameBlock, sizeBefore, length, frameShrinkCountdown);
                }
            }
            catch (const std::exception&)
            {
                XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->run: Exception detected! Skipping message...");
            }
            xchangeUseCount(-1);
        }

        // The keep-alive is due 5000 ms after the connection last had a frame written whole (a
        // request or a keep-alive), so that an idle connection gets one every 5000 ms. It is not
        // sent while another caller holds the send lock (a frame part-written, or a request
        // waiting for its reply): that caller's own waits judge the device then, and a device
        // stalled for a few seconds in the middle of an upload is not also given a keep-alive
        // with a reply wait of its own that would close the connection under the upload.
        const auto now = juce::Time::getMillisecondCounter();
        if (keepAliveMessage.getSize() > 0 && (int) (now - nextCheck) >= 0)
        {
            const auto due = lastWrittenMilliseconds.load() + (juce::uint32) C_keepAliveMilliseconds;
            if ((int) (now - due) < 0)
            {
                nextCheck = due;
            }
            else
            {
                nextCheck = now + (juce::uint32) C_keepAliveMilliseconds;
                const juce::ScopedTryLock tryLock(sendLock);
                if (!tryLock.isLocked())
                    nextCheck = now + (juce::uint32) C_keepAliveBusyMilliseconds;
                else if (active)
                    xsendKeepAlive(frameBlock, frameShrinkCountdown);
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
            // nothing to do until its next keep-alive check (or, without one, until it is stopped
            // or closed, which wakes it), so it sleeps until then instead of waking every step.
            const auto untilCheck = juce::jmax(1, (int) (nextCheck - juce::Time::getMillisecondCounter()));
            if (asynchronous)
                xwaitForData(keepAliveMessage.getSize() > 0 ? untilCheck : -1);
            else if (keepAliveMessage.getSize() > 0)
                wait(untilCheck);
            else
                wait(-1);
        }
    }
}
