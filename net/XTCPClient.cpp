#include "net/XTCPClient.h"

#include "core/XLogger.h"
#include "net/XDeviceAbsenceWatch.h"
#include "net/XRequestOutcome.h"
#include "net/XTCPSocketUtility.h"
#include "net/XWireMoment.h"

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
    // Nothing awaited on the socket can be answered now; those waiting for their turn go on a
    // new connection.
    {
        const std::lock_guard<std::mutex> wireGuard(wireLock);
        while (!onWire.empty())
            xfinishLocked(onWire.front(), XOutcome::failed);
        while (!line.empty())
            xfinishLocked(line.front(), XOutcome::unwritten);
    }
    wireChanged.notify_all();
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
/** One step of the framed reader: a reply that comes is taken within it, and a withdrawn reader
    hands its part on within it. */
constexpr int C_readStepMilliseconds = 50;
/** Longest sleep of a framed request waiting for its turn or its reply between two wake-ups:
    only a bound, so that a stop request of the thread is seen. */
constexpr auto C_wireWaitBound = std::chrono::milliseconds(50);
constexpr size_t C_readChunk = 4096;
} // namespace

bool XTCPClientConnection::xadmissibleLocked(const std::shared_ptr<XAwaited>& request) const
{
    const bool read = request->kind == XExchangeKind::read;
    for (const auto& admitted : onWire)
        if ((admitted->kind == XExchangeKind::read) == read)
            return false;
    for (const auto& waiting : line)
    {
        if (waiting == request)
            return true;
        if ((waiting->kind == XExchangeKind::read) == read)
            return false;
    }
    return false;
}

void XTCPClientConnection::xfinishLocked(const std::shared_ptr<XAwaited>& request, XOutcome outcome)
{
    const auto keep = request; // it may be the deque's own entry
    keep->outcome = outcome;
    keep->reply = nullptr;
    for (auto* queue : { &onWire, &line })
        for (auto at = queue->begin(); at != queue->end(); ++at)
            if (*at == keep)
            {
                queue->erase(at);
                break;
            }
    xheadLocked();
}

void XTCPClientConnection::xheadLocked()
{
    if (onWire.empty() || !onWire.front()->written || onWire.front()->headed)
        return;
    onWire.front()->headed = true;
    onWire.front()->deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(C_replyMilliseconds);
}

bool XTCPClientConnection::xwaitOnWire(std::unique_lock<std::mutex>& guard, const std::function<bool()>& done)
{
    for (;;)
    {
        if (done())
            return true;
        if (juce::Thread::currentThreadShouldExit())
            return false;
        if (!readerActive && !onWire.empty() && onWire.front()->written)
        {
            // Nobody reads for what is awaited: this thread does, a step at a time, until its own
            // wait ends; then another waiter takes the reader's part.
            readerActive = true;
            while (!done() && !juce::Thread::currentThreadShouldExit() && !onWire.empty() && onWire.front()->written)
            {
                const bool lookDue = xlookDueLocked();
                guard.unlock();
                if (lookDue)
                    xwriteLook();
                else
                    xreadStep();
                guard.lock();
            }
            readerActive = false;
            wireChanged.notify_all();
            continue;
        }
        wireChanged.wait_for(guard, C_wireWaitBound);
    }
}

void XTCPClientConnection::xreadStep()
{
    unsigned char chunk[C_readChunk];
    int count = -1;
    {
        const juce::ScopedLock socketGuard(socketLock);
        if (socket != nullptr && active)
            count = XTCPSocketUtility::Xreceive(*socket, chunk, (int) sizeof(chunk), C_readStepMilliseconds);
    }
    const XFramedReplies* replies = nullptr;
    bool timedOut = false;
    bool tooLong = false;
    bool changed = false;
    {
        const std::lock_guard<std::mutex> wireGuard(wireLock);
        if (onWire.empty())
            return;
        replies = onWire.front()->replies;
        if (count > 0)
        {
            idleMilliseconds = 0;
            held.insert(held.end(), chunk, chunk + count);
            for (;;)
            {
                juce::uint64 length = 0;
                const XTCPFrameCut frame = replies->cut(held.data(), held.size(), length);
                if (frame.tooLong)
                {
                    tooLong = true;
                    break;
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
                changed = true;
                xdispatchLocked(held.data(), frame.frameSize);
                held.erase(held.begin(), held.begin() + (long) frame.frameSize);
            }
        }
        timedOut = count >= 0 && !onWire.empty() && onWire.front()->headed
                   && std::chrono::steady_clock::now() >= onWire.front()->deadline;
    }
    if (changed)
        wireChanged.notify_all();
    if (count >= 0 && !timedOut && !tooLong)
        return;
    if (timedOut)
        xlog("XTCPClientConnection->XexchangeFramed: Timeout on waiting for remote reply from " + xkey(ipAddress, port));
    else if (tooLong)
        xlog("XTCPClientConnection->XexchangeFramed: " + xkey(ipAddress, port) + " announced a frame beyond the bound");
    else if (active && carriedFrame)
        xlog("XTCPClientConnection->XexchangeFramed: Connection to " + xkey(ipAddress, port) + " lost while reading");
    else if (active)
        xlog("XTCPClientConnection->XexchangeFramed: " + xkey(ipAddress, port)
             + " ended the connection as it was made; it is tried again at the next request");
    XcloseConnection();
}

void XTCPClientConnection::xdispatchLocked(const unsigned char* frame, size_t length)
{
    std::shared_ptr<XAwaited> answered;
    int written = 0;
    for (const auto& request : onWire)
    {
        if (!request->written)
            break;
        ++written;
        if (answered == nullptr
            && request->replies->answers(request->request.data(), request->request.size(), frame, length))
            answered = request;
    }
    // A frame that names nothing is the only awaited request's by its place after it.
    if (answered == nullptr && written == 1)
        answered = onWire.front();
    if (answered == nullptr)
    {
        xlog("XTCPClientConnection->XexchangeFramed: Dropped a frame of " + juce::String((juce::int64) length)
             + " bytes that " + xkey(ipAddress, port) + " sent unasked");
        return;
    }
    // The device answers in turn: what was written before the request answered was dropped.
    while (!onWire.empty() && onWire.front() != answered)
        xfinishLocked(onWire.front(), XOutcome::dropped);
    if (answered->live && answered->reply != nullptr)
    {
        answered->replyLength = (unsigned int) juce::jmin(length, (size_t) answered->capacity);
        std::memcpy(answered->reply, frame, answered->replyLength);
    }
    xfinishLocked(answered, XOutcome::replied);
}

bool XTCPClientConnection::xlookDueLocked() const
{
    if (onWire.size() != 1 || !held.empty())
        return false;
    const auto& read = onWire.front();
    if (read->kind != XExchangeKind::read || !read->written || !read->live || read->looked
        || read->outcome != XOutcome::waiting || read->replies == nullptr || read->replies->look == nullptr
        || juce::Time::getMillisecondCounter() - read->writtenAt < C_readLookMilliseconds)
        return false;
    // A request about to go behind the read tells by its reply what the look would.
    for (const auto& waiting : line)
        if (waiting->kind != XExchangeKind::read)
            return false;
    return true;
}

void XTCPClientConnection::xwriteLook()
{
    const XTurnLock::ScopedLockType sending(sendLock);
    auto look = std::make_shared<XAwaited>();
    {
        const std::lock_guard<std::mutex> wireGuard(wireLock);
        if (!active || socket == nullptr || !xlookDueLocked())
            return;
        const auto& read = onWire.front();
        read->looked = true;
        look->request.resize(C_keptRequestBytes);
        const size_t length =
            read->replies->look(read->request.data(), read->request.size(), look->request.data(), look->request.size());
        if (length == 0 || length > look->request.size())
            return;
        look->request.resize(length);
        look->live = false; // awaited by nobody: its reply is dropped when it comes
        look->replies = read->replies;
        onWire.push_back(look);
    }
    if (!XTCPSocketUtility::XsendAll(*socket, look->request.data(), (unsigned int) look->request.size(), 3000))
    {
        XcloseConnection();
        return;
    }
    {
        const std::lock_guard<std::mutex> wireGuard(wireLock);
        if (look->outcome == XOutcome::waiting)
        {
            look->written = true;
            look->writtenAt = juce::Time::getMillisecondCounter();
            xheadLocked();
        }
    }
    wireChanged.notify_all();
}

bool XTCPClientConnection::xwriteFramed(const std::shared_ptr<XAwaited>& request, const void* message,
                                        unsigned int length)
{
    bool alone = false;
    {
        const std::lock_guard<std::mutex> wireGuard(wireLock);
        // Written ones first, in the order written: this one goes behind them. It counts as
        // written once it is whole on the socket, so that no reader starts on the socket before.
        for (auto at = onWire.begin(); at != onWire.end(); ++at)
            if (*at == request)
            {
                onWire.erase(at);
                break;
            }
        auto behind = onWire.begin();
        while (behind != onWire.end() && (*behind)->written)
            ++behind;
        alone = behind == onWire.begin() && !readerActive;
        onWire.insert(behind, request);
        if (alone)
            held.clear(); // nothing is awaited: bytes held answer nothing
    }
    auto written = [&] {
        {
            const std::lock_guard<std::mutex> wireGuard(wireLock);
            request->written = true;
            request->writtenAt = juce::Time::getMillisecondCounter();
            xheadLocked();
        }
        wireChanged.notify_all();
        return true;
    };
    if (socket == nullptr)
        return false;
    bool ended = false;
    if (alone)
    {
        // Nothing awaited: whatever waits on the socket answers nothing written now.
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
        if (!carriedFrame)
            xlog("XTCPClientConnection->XexchangeFramed: " + xkey(ipAddress, port)
                 + " ended the connection as it was made; it is tried again at the next request");
        return false;
    }
    // Behind a request awaited, on this socket only: its reader waits on it. Alone, a
    // connection the device closed after it carried frames is connected again; a new one that
    // it ends before carrying one is not, until the caller's next try.
    // Its reply is awaited next: the reader finds a reset as the connection was taken.
    const bool sent = alone ? XTCPSocketUtility::XsendWithRetries(
                                  "XTCPClientConnection", ipAddress, port, socket, carriedMessage, message, length,
                                  [this] { return carriedFrame && xconnect(); }, [this] { XcloseConnection(); },
                                  nullptr, true)
                            : XTCPSocketUtility::XsendAll(*socket, message, length, 3000);
    return sent && written();
}

int XTCPClientConnection::XexchangeFramed(const void* message, unsigned int messageLength, void* reply,
                                          unsigned int replyCapacity, XExchangeKind kind,
                                          const XFramedReplies& replies, XOutcome& outcome)
{
    auto request = std::make_shared<XAwaited>();
    request->kind = kind;
    request->replies = &replies;
    request->reply = static_cast<unsigned char*>(reply);
    request->capacity = replyCapacity;
    const auto* bytes = static_cast<const unsigned char*>(message);
    request->request.assign(bytes, bytes + juce::jmin((size_t) messageLength, C_keptRequestBytes));

    // Its turn: the line, until its kind has room on the wire.
    {
        std::unique_lock<std::mutex> guard(wireLock);
        line.push_back(request);
        const bool admitted = xwaitOnWire(guard, [&] {
            return request->outcome != XOutcome::waiting || !active || xadmissibleLocked(request);
        });
        if (request->outcome != XOutcome::waiting)
        {
            outcome = request->outcome;
            return -1;
        }
        if (!admitted || !active)
        {
            xfinishLocked(request, admitted ? XOutcome::unwritten : XOutcome::failed);
            guard.unlock();
            wireChanged.notify_all();
            outcome = request->outcome;
            return -1;
        }
        for (auto at = line.begin(); at != line.end(); ++at)
            if (*at == request)
            {
                line.erase(at);
                break;
            }
        onWire.push_back(request);
    }
    wireChanged.notify_all();

    // The write, under the send lock: the order written is the order awaited.
    {
        const XTurnLock::ScopedLockType sending(sendLock);
        bool written = false;
        const bool closedBefore = !active;
        if (!closedBefore)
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
            written = xwriteFramed(request, frame, frameLength);
        }
        std::unique_lock<std::mutex> guard(wireLock);
        if (!written)
        {
            // Refused before a byte went (the connection was closed meanwhile): on a new one;
            // otherwise what it may have left on the wire cannot be told apart: the connection
            // closes.
            if (request->outcome == XOutcome::waiting)
                xfinishLocked(request, closedBefore ? XOutcome::unwritten : XOutcome::failed);
            guard.unlock();
            wireChanged.notify_all();
            if (active)
                XcloseConnection();
            outcome = request->outcome;
            return -1;
        }
    }
    wireChanged.notify_all();

    // Its reply, read by whichever thread waiting on the connection reads now.
    std::unique_lock<std::mutex> guard(wireLock);
    if (!xwaitOnWire(guard, [&] { return request->outcome != XOutcome::waiting || !request->live; }))
    {
        // Asked to stop: the request stays awaited by nobody, its reply dropped when it comes.
        request->live = false;
        request->reply = nullptr;
        outcome = XOutcome::failed;
        return -1;
    }
    // A withdrawn read stays awaited by nobody: its reply, should it come meanwhile, is dropped.
    outcome = request->live ? request->outcome : XOutcome::cut;
    request->live = false;
    request->reply = nullptr;
    return outcome == XOutcome::replied ? (int) request->replyLength : -1;
}

bool XTCPClientConnection::XcutRead(juce::uint32 waitedMilliseconds,
                                    const std::function<bool(const unsigned char*, size_t)>& which)
{
    bool cut = false;
    {
        const std::lock_guard<std::mutex> wireGuard(wireLock);
        const auto now = juce::Time::getMillisecondCounter();
        auto picked = [&](const std::shared_ptr<XAwaited>& request) {
            return request->kind == XExchangeKind::read && request->live && request->outcome == XOutcome::waiting
                   && which(request->request.data(), request->request.size());
        };
        for (const auto& request : line)
            if (picked(request))
            {
                xfinishLocked(request, XOutcome::cut);
                cut = true;
                break;
            }
        // A written read with a reply on its way is left to finish.
        const bool replyComing = !held.empty();
        for (size_t at = 0; !cut && at < onWire.size(); ++at)
        {
            const auto& request = onWire[at];
            if (!request->written || !picked(request) || now - request->writtenAt < waitedMilliseconds
                || (at == 0 && replyComing))
                continue;
            request->live = false; // stays awaited: its reply is dropped when it comes
            request->reply = nullptr;
            cut = true;
        }
    }
    if (cut)
        wireChanged.notify_all();
    return cut;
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
                break; // the device dropped the read: asked again at once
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
    std::vector<juce::String> awaited;
    {
        const juce::ScopedLock guard(poolLock);
        running = false;
        for (const auto& coming : writesComing)
            awaited.push_back(coming.first);
    }
    for (const auto& key : awaited)
        XTurnSignal::Xnotify({ this, key }); // the reads waiting for writes of the device end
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
