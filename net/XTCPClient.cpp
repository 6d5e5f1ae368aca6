#include "net/XTCPClient.h"

#include "core/XLogger.h"
#include "net/XDeviceAbsenceWatch.h"
#include "net/XRequestOutcome.h"
#include "net/XTCPSocketUtility.h"
#include "net/XWireMoment.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <utility>

namespace
{
constexpr int C_connectMilliseconds = 3000;
constexpr int C_replyPollMilliseconds = 20;
constexpr int C_replyMilliseconds = 55000;
constexpr int C_drainChunk = 4096;
/** How soon a message beside a reply wait that took nothing tries again. */
constexpr int C_besideRetryMilliseconds = 20;

void xlog(const juce::String& text)
{
    XLogger::Xlog(XLOG_ERROR, text);
}

juce::String xkey(const juce::String& ipAddress, int port)
{
    return ipAddress + ":" + juce::String(port);
}

/** Gives back a lock entered by the caller when it goes out of scope (a write waiting for it
    looks again). */
struct XEnteredLock
{
    XTurnLock& lock;
    ~XEnteredLock() { lock.exit(); }
};
} // namespace

// ------------------------------------------------------------------------------------------------ XTCPClientConnection

XTCPClientConnection::XTCPClientConnection(const juce::String& address, int remotePort)
    : ipAddress(address),
      port(remotePort)
{
    const XTurnLock::ScopedLockType guard(sendLock);
    socket = std::make_unique<juce::StreamingSocket>();
    if (xconnect())
    {
        active = true;
        return;
    }
    // A device whose absence is known already was logged once for all its failed connects.
    if (!XDeviceAbsenceWatch::XisLogged(ipAddress, port))
        xlog("XTCPClientConnection->XTCPClientConnection: Cannot form connection to remore host " + ipAddress + ":"
             + juce::String(port));
    socket.reset();
    active = false;
}

XTCPClientConnection::~XTCPClientConnection()
{
    const XTurnLock::ScopedLockType guard(sendLock);
    active = false;
    socket.reset();
}

bool XTCPClientConnection::xconnect()
{
    carriedFrame = false;
    ++socketGeneration;
    if (!XDeviceAbsenceWatch::XconnectWatched(absenceOwner.load(), ipAddress, port,
                                              [this] { return socket->connect(ipAddress, port, C_connectMilliseconds); }))
        return false;
    XTCPSocketUtility::XsetDeviceSocketOptions(*socket);
    return true;
}

void XTCPClientConnection::XcloseConnection()
{
    const XTurnLock::ScopedLockType guard(sendLock);
    active = false;
    {
        const juce::ScopedLock socketGuard(socketLock);
        socket.reset();
    }
    // Nothing awaited on the socket can be answered now: every framed request on it ends.
    if (auto* framed = xline())
        framed->XendConnection();
}

long long XTCPClientConnection::XconnectedMilliseconds()
{
    auto* framed = xline();
    return framed != nullptr ? framed->XconnectedMilliseconds() : 0;
}

void XTCPClientConnection::XstopLine()
{
    if (auto* framed = xline())
        framed->Xstop();
}

bool XTCPClientConnection::XsendMessage(void* data, unsigned int length, bool* unwritten, bool writeOnce)
{
    const XTurnLock::ScopedLockType guard(sendLock);
    if (unwritten != nullptr)
        *unwritten = !active;
    if (!active)
    {
        xlog("XTCPClientConnection->XsendMessage: Connective already inactive. Waiting for cleanup");
        return false;
    }
    idleMilliseconds = 0;
    if (length == 0)
        return true;
    // A peer that has closed its end takes nothing more, also when bytes it sent before are still
    // unread: nobody awaits those (an exchange drops what came before its write), and the message
    // goes on a new connection.
    if (socket != nullptr && XTCPSocketUtility::XpeerHasClosed(*socket))
    {
        const juce::ScopedLock socketGuard(socketLock);
        socket->close();
    }
    return XTCPSocketUtility::XsendWithRetries("XTCPClientConnection", ipAddress, port, socket, carriedMessage, data,
                                               length, [this] { return xconnect(); }, [this] { XcloseConnection(); },
                                               nullptr, false, writeOnce);
}

void XTCPClientConnection::XbeginReplyWait()
{
    {
        const juce::ScopedLock guard(besideLock);
        replyWaiting = true;
    }
    XTurnSignal::Xnotify(sendLock.XturnKey()); // a message waiting for the send lock looks again
}

void XTCPClientConnection::XendReplyWait()
{
    const juce::ScopedLock guard(besideLock);
    replyWaiting = false;
}

bool XTCPClientConnection::XsendBesideReplyWait(const void* data, unsigned int length, bool& sent)
{
    sent = false;
    const juce::ScopedLock guard(besideLock);
    // The exchange holds sendLock, so nobody else writes, closes or replaces the socket, and it
    // ends its reply wait before it touches the socket but to read. The message follows the
    // request in the socket's order.
    if (!replyWaiting || !active || length == 0 || length > C_besideLimit || socket == nullptr
        || !socket->isConnected())
        return false;
    if (!XTCPSocketUtility::XsendBesideRead(*socket, data, length,
                                            "XTCPClientConnection->XsendMessage: " + ipAddress + ":" + juce::String(port),
                                            sent))
        return false; // nothing went: it waits for the connection as before
    idleMilliseconds = 0;
    return true;
}

// ------------------------------------------------------------------------------------------------ framed exchanges

namespace
{
/** Longest single read of the reader's part. */
constexpr size_t C_readChunk = 4096;

XRequestLine::XKind xlineKind(XTCPClientConnection::XExchangeKind kind)
{
    switch (kind)
    {
        case XTCPClientConnection::XExchangeKind::read: return XRequestLine::XKind::read;
        case XTCPClientConnection::XExchangeKind::write: return XRequestLine::XKind::value;
        default: return XRequestLine::XKind::command;
    }
}

XTCPClientConnection::XOutcome xoutcome(XRequestLine::XOutcome outcome)
{
    using Line = XRequestLine::XOutcome;
    using Outcome = XTCPClientConnection::XOutcome;
    switch (outcome)
    {
        case Line::replied: return Outcome::replied;
        case Line::dropped: return Outcome::dropped;
        case Line::cut: return Outcome::cut;
        case Line::unwritten: return Outcome::unwritten;
        case Line::owed: return Outcome::owed;
        default: return Outcome::failed;
    }
}
} // namespace

XRequestLine& XTCPClientConnection::xlineFor(const XFramedReplies& framedReplies)
{
    const std::lock_guard<std::mutex> guard(lineLock);
    if (requestLine == nullptr)
    {
        replies = &framedReplies;
        requestLine = std::make_unique<XRequestLine>(framedReplies.fits, xkey(ipAddress, port).toStdString());
        requestLine->XsetWire(*this);
        if (!active)
            requestLine->XendConnection(); // closed before: its requests go on a new connection
    }
    return *requestLine;
}

XRequestLine* XTCPClientConnection::xline()
{
    const std::lock_guard<std::mutex> guard(lineLock);
    return requestLine.get();
}

size_t XTCPClientConnection::xreplyBound()
{
    const std::lock_guard<std::mutex> guard(capacityLock);
    return capacities.empty() ? C_shortReplyBound : juce::jmax(C_shortReplyBound, (size_t) *capacities.rbegin());
}

long long XTCPClientConnection::XreadStep(int milliseconds)
{
    if (heldGeneration != socketGeneration.load())
    {
        // Bytes held of the socket before it was connected again answer nothing on this one.
        held.clear();
        heldGeneration = socketGeneration.load();
    }
    unsigned char chunk[C_readChunk];
    int count = -1;
    {
        const juce::ScopedLock socketGuard(socketLock);
        if (socket != nullptr && active)
            count = XTCPSocketUtility::Xreceive(*socket, chunk, (int) sizeof(chunk), milliseconds);
    }
    if (count < 0)
    {
        if (active && carriedFrame)
            xlog("XTCPClientConnection->XexchangeFramed: Connection to " + xkey(ipAddress, port) + " lost while reading");
        else if (active)
            xlog("XTCPClientConnection->XexchangeFramed: " + xkey(ipAddress, port)
                 + " ended the connection as it was made; it is tried again at the next request");
        XcloseConnection();
        return -1;
    }
    if (count == 0)
        return (long long) held.size();
    idleMilliseconds = 0;
    held.insert(held.end(), chunk, chunk + count);
    auto* requestLine = xline();
    const auto bound = xreplyBound();
    for (;;)
    {
        juce::uint64 length = 0;
        const XTCPFrameCut frame = replies->cut(held.data(), held.size(), length);
        // A frame whose length field no reply can have (below the header, beyond every reply
        // awaited, or not ended where it says) leaves the stream without a known next frame.
        if (frame.tooLong || (replies->broken != nullptr && replies->broken(held.data(), held.size(), bound)))
        {
            xlog("XTCPClientConnection->XexchangeFramed: " + xkey(ipAddress, port) + " sent a broken frame (length field "
                 + juce::String((juce::int64) length) + "); the connection ends");
            XcloseConnection();
            return -1;
        }
        if (frame.skip > 0)
        {
            xlog("XTCPClientConnection->XexchangeFramed: Dropped " + juce::String((juce::int64) frame.skip)
                 + " bytes that " + xkey(ipAddress, port) + " sent outside a frame");
            held.erase(held.begin(), held.begin() + (long) frame.skip);
            continue;
        }
        if (frame.frameSize == 0)
            break;
        carriedFrame = true;
        const std::vector<unsigned char> whole(held.begin(), held.begin() + (long) frame.frameSize);
        held.erase(held.begin(), held.begin() + (long) frame.frameSize);
        if (requestLine != nullptr)
            requestLine->XframeCame(whole.data(), whole.size());
    }
    return (long long) held.size();
}

bool XTCPClientConnection::XwriteLook(const unsigned char* read, size_t readLength, std::vector<unsigned char>& look)
{
    if (replies == nullptr || replies->look == nullptr)
        return false;
    look.assign(C_keptRequestBytes, 0);
    const size_t length = replies->look(read, readLength, look.data(), look.size());
    if (length == 0 || length > look.size())
        return false;
    look.resize(length);
    const XTurnLock::ScopedLockType sending(sendLock);
    if (!active || socket == nullptr)
        return false;
    if (!XTCPSocketUtility::XsendAll(*socket, look.data(), (unsigned int) look.size(), 3000))
    {
        XcloseConnection();
        return false;
    }
    idleMilliseconds = 0;
    return true;
}

void XTCPClientConnection::XgiveUp()
{
    XcloseConnection();
}

bool XTCPClientConnection::xwriteFramed(const void* message, unsigned int length, bool& anyByte, bool& refusedAsMade)
{
    anyByte = false;
    refusedAsMade = false;
    if (socket == nullptr)
        return false;
    // Nothing awaited (and so nobody reading): whatever waits on the socket answers nothing
    // written now.
    const bool alone = !requestLine->XisAwaiting();
    bool ended = false;
    if (alone)
    {
        held.clear();
        char stale[C_drainChunk];
        const size_t dropped = XTCPSocketUtility::XdropWaiting(*socket, stale, sizeof(stale), ended);
        if (dropped > 0)
            xlog("XTCPClientConnection->XexchangeFramed: Dropped " + juce::String((juce::int64) dropped) + " bytes that "
                 + xkey(ipAddress, port) + " sent before the request");
    }
    else
    {
        ended = XTCPSocketUtility::XpeerHasEnded(*socket);
    }
    if (ended && (!carriedFrame || !alone))
    {
        // Ended before a frame came on it, the device refused it and would refuse another now;
        // behind a request still awaited, the connection cannot be replaced.
        refusedAsMade = !carriedFrame;
        if (refusedAsMade)
            xlog("XTCPClientConnection->XexchangeFramed: " + xkey(ipAddress, port)
                 + " ended the connection as it was made; it is tried again at the next request");
        return false;
    }
    // Behind a request awaited, on this socket only: its reader waits on it. Alone, a
    // connection the device closed after it carried frames is connected again (a new request
    // line's turn, as the device answers in turn until found otherwise); a new one that it ends
    // before carrying one is not, until the caller's next try.
    anyByte = true; // a send that fails may have left part of the frame on the wire
    if (!alone)
        return XTCPSocketUtility::XsendAll(*socket, message, length, 3000);
    return XTCPSocketUtility::XsendWithRetries(
        "XTCPClientConnection", ipAddress, port, socket, carriedMessage, message, length,
        [this] {
            if (!carriedFrame || !xconnect())
                return false;
            requestLine->XrenewConnection();
            return true;
        },
        [this] { XcloseConnection(); }, nullptr, true);
}

int XTCPClientConnection::XexchangeFramed(const void* message, unsigned int messageLength, void* reply,
                                          unsigned int replyCapacity, XExchangeKind kind,
                                          const XFramedReplies& framedReplies, XOutcome& outcome)
{
    auto& line = xlineFor(framedReplies);
    // Its capacity bounds the frames the reader takes while it stands in the line.
    struct XCounted
    {
        XTCPClientConnection& connection;
        std::multiset<unsigned int>::iterator at;
        XCounted(XTCPClientConnection& owner, unsigned int capacity) : connection(owner)
        {
            const std::lock_guard<std::mutex> guard(connection.capacityLock);
            at = connection.capacities.insert(capacity);
        }
        ~XCounted()
        {
            const std::lock_guard<std::mutex> guard(connection.capacityLock);
            connection.capacities.erase(at);
        }
    } counted(*this, replyCapacity);

    const auto ticket = line.XaskTurn(xlineKind(kind), static_cast<const unsigned char*>(message), messageLength,
                                      (unsigned int) C_replyMilliseconds);
    if (!line.XisMyTurn(ticket))
    {
        outcome = xoutcome(line.XoutcomeOf(ticket));
        return -1;
    }

    // The write, under the send lock: the order written is the order awaited.
    bool whole = false, anyByte = false, refusedAsMade = false;
    {
        const XTurnLock::ScopedLockType sending(sendLock);
        if (active)
        {
            idleMilliseconds = 0;
            // The wire moment: a value write waiting on this thread takes its newest value now,
            // after every wait for the connection.
            juce::MemoryBlock newest;
            const void* frame = message;
            unsigned int frameLength = messageLength;
            if (XWireMoment::XatWire(message, newest))
            {
                frame = newest.getData();
                frameLength = (unsigned int) newest.getSize();
            }
            whole = xwriteFramed(frame, frameLength, anyByte, refusedAsMade);
        }
        line.XwriteEnded(ticket, whole, anyByte);
    }
    if (!whole)
    {
        // What it may have left on the wire cannot be told apart from a reply's cause: the
        // connection closes, and every request on it ends.
        if (active)
            XcloseConnection();
        outcome = refusedAsMade ? XOutcome::failed : xoutcome(line.XoutcomeOf(ticket));
        return -1;
    }

    // Its reply, read by whichever thread waiting on the line reads now.
    std::vector<unsigned char> answer;
    outcome = xoutcome(line.XawaitReply(ticket, answer));
    if (outcome != XOutcome::replied)
        return -1;
    const auto length = (unsigned int) juce::jmin(answer.size(), (size_t) replyCapacity);
    if (length > 0)
        std::memcpy(reply, answer.data(), length);
    return (int) length;
}

bool XTCPClientConnection::XcutRead(juce::uint32 waitedMilliseconds,
                                    const std::function<bool(const unsigned char*, size_t)>& which)
{
    auto* framed = xline();
    return framed != nullptr && framed->XcutRead(waitedMilliseconds, which);
}

// ------------------------------------------------------------------------------------------------ XTCPClient

XTCPClient::XTCPClient() = default;

XTCPClient::~XTCPClient()
{
    const juce::ScopedLock guard(poolLock);
    for (juce::HashMap<juce::String, XTCPClientConnection*>::Iterator entry(connections); entry.next();)
        delete entry.getValue();
    connections.clear();
    for (auto* connection : retired)
        delete connection;
    retired.clear();
}

XTCPClientConnection* XTCPClient::xgetConnection(const juce::String& ipAddress, int port, bool closeWhenIdle)
{
    const juce::String key = xkey(ipAddress, port);
    XDeviceAbsenceWatch::XclearQuietFailure();

    // Hands out a pooled connection with one use taken; with poolLock held.
    auto takeUse = [closeWhenIdle](XTCPClientConnection* connection) {
        {
            const juce::ScopedLock countGuard(connection->countLock);
            ++connection->useCount;
        }
        connection->closeWhenIdle = closeWhenIdle;
        return connection;
    };

    bool reserved = false;
    auto* pooled = connecting.XwaitOrReserve<XTCPClientConnection>(
        poolLock, key, ipAddress, port, C_connectMilliseconds + C_connectMilliseconds / 2, reserved,
        [&](XTCPClientConnection*& found) {
            if (!running)
                return true;
            XTCPClientConnection* connection = connections[key];
            if (connection != nullptr && !connection->active)
            {
                // Closed by a time-out or a failed write: replaced now, not at the next tick.
                connections.remove(key);
                retired.addIfNotAlreadyThere(connection);
                xdeleteRetired();
                connection = nullptr;
            }
            found = connection != nullptr ? takeUse(connection) : nullptr;
            return connection != nullptr;
        });
    if (!reserved)
        return pooled;

    // The connect runs without the pool's lock: a device that does not answer costs up to
    // 3000 ms, during which requests to other devices and the network tick must not wait.
    const auto connectStarted = juce::Time::getMillisecondCounter();
    auto created = std::make_unique<XTCPClientConnection>(ipAddress, port);
    XDeviceAbsenceWatch::XafterConnect(this, ipAddress, port, created->active, connectStarted);

    const juce::ScopedLock guard(poolLock);
    connecting.Xrelease(key);
    if (!created->active || !running)
        return nullptr;
    created->absenceOwner = this;
    auto* connection = created.release();
    connections.set(key, connection);
    return takeUse(connection);
}

void XTCPClient::XreleaseConnection(XTCPClientConnection* connection)
{
    if (connection == nullptr)
        return;
    const juce::ScopedLock guard(poolLock);
    {
        const juce::ScopedLock countGuard(connection->countLock);
        --connection->useCount;
    }
    if (retired.contains(connection))
        xdeleteRetired();
}

void XTCPClient::xdeleteRetired()
{
    // A plain connection has no thread of its own: at 0 nobody holds it.
    XTCPSocketUtility::XletGoOfUnheld(
        retired,
        [](XTCPClientConnection& connection) {
            const juce::ScopedLock countGuard(connection.countLock);
            return connection.useCount;
        },
        [](XTCPClientConnection* connection) { delete connection; });
}

bool XTCPClient::XsendMessage(const juce::String& ipAddress, int port, bool closeWhenIdle, void* data,
                              unsigned int length)
{
    return XTCPSocketUtility::XrepeatWhenUnwritten([&](bool& unwritten) {
        auto* connection = xgetConnection(ipAddress, port, closeWhenIdle);
        if (connection == nullptr)
        {
            if (!XDeviceAbsenceWatch::XfailureIsKnown())
                xlog("XTCPClient->XsendMessage: Failed to get connection! Aborted!");
            return false;
        }
        const bool written = connection->XsendMessage(data, length, &unwritten);
        XreleaseConnection(connection);
        return written;
    });
}

int XTCPClient::XsendMessageAndGetReply(const juce::String& ipAddress, int port, bool closeWhenIdle, void* message,
                                        unsigned int messageLength, void* reply, unsigned int replyCapacity,
                                        bool drain, bool terminated, unsigned char terminator)
{
    return XTCPSocketUtility::XrepeatWhenUnwritten([&](bool& unwritten) {
        auto* connection = xgetConnection(ipAddress, port, closeWhenIdle);
        if (connection == nullptr)
        {
            if (!XDeviceAbsenceWatch::XfailureIsKnown())
                xlog("XTCPClient->XsendMessageAndGetReply: Failed to get connection! Aborted!");
            return -1;
        }
        const int count = xexchange(*connection, message, messageLength, reply, replyCapacity, drain, terminated,
                                    terminator, unwritten);
        XreleaseConnection(connection);
        return count;
    });
}

int XTCPClient::XexchangeFramed(const juce::String& ipAddress, int port, bool closeWhenIdle, const void* message,
                                unsigned int messageLength, void* reply, unsigned int replyCapacity,
                                XExchangeKind kind, const XFramedReplies& replies, bool returnWhenCut)
{
    XRequestOutcome::XclearCutForWrite();
    // A write holds the reads of its device back from the moment it comes until it has gone.
    struct XWriteComing
    {
        XTCPClient* pool;
        const juce::String& ipAddress;
        int port;
        ~XWriteComing()
        {
            if (pool != nullptr)
                pool->XnoteWriteComing(ipAddress, port, false);
        }
    } writeComing { nullptr, ipAddress, port };
    if (kind == XExchangeKind::write)
    {
        XnoteWriteComing(ipAddress, port, true);
        writeComing.pool = this;
    }

    bool replaced = false;
    int drops = 0;
    const auto askedAt = std::chrono::steady_clock::now();
    for (;;)
    {
        if (kind == XExchangeKind::read)
            xawaitWrites(xkey(ipAddress, port));
        auto* connection = xgetConnection(ipAddress, port, closeWhenIdle);
        if (connection == nullptr)
        {
            if (!XDeviceAbsenceWatch::XfailureIsKnown())
                xlog("XTCPClient->XsendMessageAndGetReply: Failed to get connection! Aborted!");
            return -1;
        }
        auto outcome = XTCPClientConnection::XOutcome::failed;
        const int count =
            connection->XexchangeFramed(message, messageLength, reply, replyCapacity, kind, replies, outcome);
        const bool fresh = outcome == XTCPClientConnection::XOutcome::dropped
                           && connection->XconnectedMilliseconds() < C_freshConnectionMilliseconds;
        XreleaseConnection(connection);
        switch (outcome)
        {
            case XTCPClientConnection::XOutcome::replied:
                return count;
            case XTCPClientConnection::XOutcome::unwritten:
                // Closed while this waited for its turn: once on a new connection.
                if (std::exchange(replaced, true))
                    return -1;
                break;
            case XTCPClientConnection::XOutcome::dropped:
                // The device dropped the read: asked again at once, within the reply wait of the
                // whole request; dropped again, at the pace of the absence watch's looks, unless
                // the device was connected to just now (it may be just back or starting: asked
                // at once, each ask waiting its look).
                if (std::chrono::steady_clock::now() - askedAt >= std::chrono::milliseconds(C_replyMilliseconds))
                    return -1;
                if (++drops > 1 && !fresh)
                {
                    bool withdrawn = false;
                    if (!xpauseRead(xkey(ipAddress, port), message, messageLength, withdrawn))
                        return -1;
                    if (withdrawn && returnWhenCut)
                    {
                        // Withdrawn for its caller's write while it paused, as on the wire.
                        XRequestOutcome::XmarkCutForWrite();
                        return -1;
                    }
                }
                break;
            case XTCPClientConnection::XOutcome::cut:
                // Withdrawn for its caller's write: asked again once the device's writes have
                // gone, unless the caller asks again itself.
                if (returnWhenCut)
                {
                    XRequestOutcome::XmarkCutForWrite();
                    return -1;
                }
                break;
            default:
                return -1;
        }
        {
            const juce::ScopedLock guard(poolLock);
            if (!running)
                return -1;
        }
        if (juce::Thread::currentThreadShouldExit())
            return -1;
    }
}

bool XTCPClient::xpauseRead(const juce::String& key, const void* message, unsigned int length, bool& withdrawn)
{
    XPausedRead paused { key, message, length };
    const XTurnSignal::XKey wake { &pausedReads, key };
    XTurnSignal::XWaiter waiter(wake);
    {
        const juce::ScopedLock guard(poolLock);
        pausedReads.push_back(&paused);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(C_droppedAgainMilliseconds);
    bool going = true;
    for (;;)
    {
        {
            const juce::ScopedLock guard(poolLock);
            going = running && !juce::Thread::currentThreadShouldExit();
            if (!going || paused.cut || std::chrono::steady_clock::now() >= end)
            {
                pausedReads.erase(std::remove(pausedReads.begin(), pausedReads.end(), &paused), pausedReads.end());
                withdrawn = paused.cut;
                break;
            }
        }
        waiter.XwaitFor(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                        + std::chrono::milliseconds(1));
    }
    return going;
}

void XTCPClient::XnoteWriteComing(const juce::String& ipAddress, int port, bool coming)
{
    const auto key = xkey(ipAddress, port);
    const juce::ScopedLock guard(poolLock);
    auto& count = writesComing[key];
    count += coming ? 1 : -1;
    if (count <= 0)
        writesComing.erase(key);
    if (!coming)
        XTurnSignal::Xnotify({ this, key }); // the reads of the device waiting for it look again
}

bool XTCPClient::XcutReadOnWay(const juce::String& ipAddress, int port, juce::uint32 waitedMilliseconds,
                               const std::function<bool(const unsigned char*, size_t)>& which)
{
    const auto key = xkey(ipAddress, port);
    bool pausedCut = false;
    {
        // A read paused between two asks is withdrawn at once: nothing of it is on the wire.
        const juce::ScopedLock guard(poolLock);
        for (auto* paused : pausedReads)
            if (!paused->cut && paused->key == key
                && which(static_cast<const unsigned char*>(paused->data), paused->length))
                paused->cut = pausedCut = true;
    }
    if (pausedCut)
    {
        XTurnSignal::Xnotify({ &pausedReads, key });
        return true;
    }
    const juce::ScopedLock guard(poolLock);
    auto* connection = running ? connections[xkey(ipAddress, port)] : nullptr;
    return connection != nullptr && connection->XcutRead(waitedMilliseconds, which);
}

void XTCPClient::xawaitWrites(const juce::String& key)
{
    XTCPSocketUtility::XawaitWritesGone(poolLock, { this, key },
                                        [&] { return running && writesComing.count(key) > 0; },
                                        (juce::uint32) C_replyMilliseconds);
}

int XTCPClient::xexchange(XTCPClientConnection& connection, void* message, unsigned int messageLength, void* reply,
                          unsigned int replyCapacity, bool drain, bool terminated, unsigned char terminator,
                          bool& unwritten)
{
    juce::MemoryBlock newestBeside;
    if (replyCapacity == 0 && messageLength > 0 && messageLength <= XTCPClientConnection::C_besideLimit)
    {
        // A message without a reply goes behind the request of an exchange waiting for its reply
        // instead of waiting out the reply; until the exchange waits, or the send lock is free, it
        // sleeps on the send lock's key until either may have come (the lock's release and the
        // reply wait's beginning notify it). A reply wait that took nothing beside it (its socket
        // full, or gone) is looked at again after C_besideRetryMilliseconds: nothing tells when
        // its socket takes bytes again.
        bool askedAtWire = false;
        XTurnSignal::XWaiter waiter(connection.sendLock.XturnKey());
        while (!connection.sendLock.tryEnter())
        {
            if (!connection.XisReplyWaiting())
            {
                waiter.Xwait();
                continue;
            }
            // The wire moment comes before, outside every lock: the writer may keep its spacing
            // there.
            if (!std::exchange(askedAtWire, true) && XWireMoment::XatWire(message, newestBeside))
            {
                message = newestBeside.getData();
                messageLength = (unsigned int) newestBeside.getSize();
            }
            bool sent = false;
            if (connection.XsendBesideReplyWait(message, messageLength, sent))
            {
                unwritten = false;
                return sent ? 0 : -1;
            }
            waiter.XwaitFor(std::chrono::milliseconds(C_besideRetryMilliseconds));
        }
    }
    else
        connection.sendLock.enter();
    // The whole exchange under the send lock; released before the pool's lock is taken.
    const XEnteredLock exchangeGuard { connection.sendLock };
    unwritten = !connection.active;
    if (unwritten)
    {
        xlog("XTCPClientConnection->XsendMessageAndGetReply: Connective already inactive. Waiting for cleanup");
        return 0;
    }
    auto& socket = connection.socket;
    // A reply cannot come before its request has been written: whatever is waiting now (a second
    // answer to an earlier request, a late one, bytes the device sent of its own accord) answers
    // nothing, and is dropped immediately before the write, under the same lock. A device that
    // closed its end meanwhile is found here too; the write then goes on a new connection.
    // Where replies end with a terminator, dropped bytes that do not end with it are a frame the
    // device has begun: its tail, up to the terminator, comes after the write and is no reply.
    bool tailToSkip = false;
    if ((drain || replyCapacity > 0) && socket != nullptr && socket->isConnected())
    {
        char stale[C_drainChunk];
        bool ended = false;
        int lastByte = -1;
        const size_t dropped = XTCPSocketUtility::XdropWaiting(*socket, stale, sizeof(stale), ended, &lastByte);
        if (dropped > 0)
            XLogger::Xlog(XLOG_ERROR, "XTCPClientConnection->XsendMessageAndGetReply: Dropped "
                                          + juce::String((juce::int64) dropped) + " bytes that "
                                          + xkey(connection.ipAddress, connection.port) + " sent before the request");
        if (ended)
        {
            const juce::ScopedLock socketGuard(connection.socketLock);
            socket->close(); // the write connects again
        }
        else
            tailToSkip = terminated && replyCapacity > 0 && dropped > 0 && lastByte != (int) terminator;
    }

    // The wire moment: a value write waiting on this thread takes its newest value and its
    // spacing now, after every wait for the connection.
    juce::MemoryBlock newest;
    if (XWireMoment::XatWire(message, newest))
    {
        message = newest.getData();
        messageLength = (unsigned int) newest.getSize();
    }
    if (!connection.XsendMessage(message, messageLength, nullptr, true))
    {
        connection.XcloseConnection();
        xlog("XTCPClientConnection->XsendMessageAndGetReply: Send Failure: Abort Read!");
        return -1;
    }
    if (replyCapacity == 0)
        return 0;

    auto* bytes = static_cast<unsigned char*>(reply);
    unsigned int received = 0;
    unsigned int skipped = 0;
    // Where the reply ends: the capacity, or, when terminated, one past its first terminator.
    auto replyEnd = [&]() -> unsigned int {
        if (!terminated)
            return received >= replyCapacity ? replyCapacity : 0;
        for (unsigned int at = 0; at < received; ++at)
            if (bytes[at] == terminator)
                return at + 1;
        return received >= replyCapacity ? replyCapacity : 0;
    };
    int result = 0;
    try
    {
        // The reply wait is measured by the clock from its start, however long each poll took.
        bool readEnded = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(C_replyMilliseconds);
        unsigned int end = 0;
        // A message without a reply asked meanwhile goes behind the request; the wait ends before
        // the socket is touched but to read.
        struct XReplyWait
        {
            XTCPClientConnection& connection;
            explicit XReplyWait(XTCPClientConnection& waiting) : connection(waiting) { connection.XbeginReplyWait(); }
            ~XReplyWait() { connection.XendReplyWait(); }
        };
        std::optional<XReplyWait> replyWait;
        replyWait.emplace(connection);
        while (!readEnded && std::chrono::steady_clock::now() < deadline)
        {
            if (tailToSkip)
            {
                // The begun frame's tail runs to the first terminator.
                for (unsigned int at = 0; at < received && tailToSkip; ++at)
                    if (bytes[at] == terminator)
                    {
                        skipped += at + 1;
                        received -= at + 1;
                        std::memmove(bytes, bytes + at + 1, received);
                        tailToSkip = false;
                    }
                if (tailToSkip)
                {
                    skipped += received;
                    received = 0;
                }
            }
            if (!tailToSkip && (end = replyEnd()) > 0)
                break;
            if (socket == nullptr || !socket->isConnected() || juce::Thread::currentThreadShouldExit())
                break;
            const int count = XTCPSocketUtility::Xreceive(*socket, bytes + received, (int) (replyCapacity - received),
                                                          C_replyPollMilliseconds);
            if (count < 0)
                readEnded = true;
            else
                received += (unsigned int) count;
            connection.idleMilliseconds = 0;
        }
        replyWait.reset();
        if (end == 0 && !tailToSkip)
            end = replyEnd();
        if (skipped > 0)
            xlog("XTCPClientConnection->XsendMessageAndGetReply: Dropped " + juce::String(skipped)
                 + " bytes of a frame that " + xkey(connection.ipAddress, connection.port) + " began before the request");
        if (end > 0 && end < received)
            xlog("XTCPClientConnection->XsendMessageAndGetReply: Dropped " + juce::String(received - end)
                 + " bytes that " + xkey(connection.ipAddress, connection.port) + " sent behind the reply");
        result = (int) (end > 0 ? end : received);
        if (end == 0)
        {
            XRequestOutcome::XmarkMayHaveReached(); // written whole: the device may have taken it
            xlog("XTCPClientConnection->XsendMessageAndGetReply: Timeout on waiting for remote reply. Only "
                 + juce::String(received) + " bytes read");
            connection.XcloseConnection();
        }
    }
    catch (const std::exception&)
    {
        connection.XcloseConnection();
        XRequestOutcome::XmarkMayHaveReached();
        xlog("XTCPClientConnection->XsendMessageAndGetReply: Read Exception: Abort Read!");
        result = -1;
    }
    return result;
}

bool XTCPClient::XtestTCPConnection(const juce::String& ipAddress, int port)
{
    juce::StreamingSocket probe;
    const bool connected = probe.connect(ipAddress, port, C_connectMilliseconds);
    probe.close();
    return connected;
}

void XTCPClient::XstopClient()
{
    XNetworkTimerManager::XremoveFromExistingTick(this); // a pool that stops never starts the tick
    XDeviceAbsenceWatch::XforgetPool(this);
    std::vector<juce::String> awaited, pausedKeys;
    {
        const juce::ScopedLock guard(poolLock);
        running = false;
        for (const auto& coming : writesComing)
            awaited.push_back(coming.first);
        for (auto* paused : pausedReads)
            pausedKeys.push_back(paused->key);
        // Every framed request waiting on a connection ends now, not at its reply wait.
        for (juce::HashMap<juce::String, XTCPClientConnection*>::Iterator entry(connections); entry.next();)
            entry.getValue()->XstopLine();
        for (auto* connection : retired)
            connection->XstopLine();
    }
    for (const auto& key : awaited)
        XTurnSignal::Xnotify({ this, key }); // the reads waiting for writes of the device end
    for (const auto& key : pausedKeys)
        XTurnSignal::Xnotify({ &pausedReads, key }); // and those paused between two asks
    for (;;)
    {
        bool inUse = false;
        bool connects = false;
        {
            const juce::ScopedLock guard(poolLock);
            connects = connecting.XisConnecting(); // a connect in flight finds the pool stopped and lets go
            inUse = connects;
            for (juce::HashMap<juce::String, XTCPClientConnection*>::Iterator entry(connections); entry.next();)
            {
                const juce::ScopedLock countGuard(entry.getValue()->countLock);
                inUse = inUse || entry.getValue()->useCount > 0;
            }
            for (auto* connection : retired)
            {
                const juce::ScopedLock countGuard(connection->countLock);
                inUse = inUse || connection->useCount > 0;
            }
        }
        if (!inUse)
            break;
        juce::Thread::sleep(connects ? 20 : 1000);
    }
    const juce::ScopedLock guard(poolLock);
    xdeleteRetired();
    for (juce::HashMap<juce::String, XTCPClientConnection*>::Iterator entry(connections); entry.next();)
    {
        entry.getValue()->XcloseConnection();
        delete entry.getValue();
    }
    connections.clear();
}

void XTCPClient::XtimerCallback()
{
    const juce::ScopedLock guard(poolLock);
    juce::StringArray leaving;
    for (juce::HashMap<juce::String, XTCPClientConnection*>::Iterator entry(connections); entry.next();)
    {
        auto* connection = entry.getValue();
        {
            const juce::ScopedLock countGuard(connection->countLock);
            if (connection->useCount > 0)
                continue;
        }
        if (!connection->active || idleLimitMilliseconds == -1)
        {
            leaving.add(entry.getKey());
            continue;
        }
        if (!connection->closeWhenIdle)
            continue;
        connection->idleMilliseconds += 1000;
        if (connection->idleMilliseconds > idleLimitMilliseconds)
        {
            connection->XcloseConnection();
            leaving.add(entry.getKey());
        }
    }
    for (const auto& key : leaving)
    {
        delete connections[key];
        connections.remove(key);
    }
    xdeleteRetired();
}
