#include "net/XTCPClient.h"

#include "core/XLogger.h"
#include "net/XDeviceAbsenceWatch.h"
#include "net/XRequestOutcome.h"
#include "net/XTCPKaltorClientConnection.h"
#include "net/XTCPSocketUtility.h"
#include "net/XWireMoment.h"

#include <chrono>
#include <cstring>

namespace
{
constexpr int C_connectMilliseconds = 3000;
constexpr int C_replyPollMilliseconds = 20;
constexpr int C_replyMilliseconds = 55000;
constexpr int C_drainChunk = 4096;

void xlog(const juce::String& text)
{
    XLogger::Xlog(XLOG_ERROR, text);
}

juce::String xkey(const juce::String& ipAddress, int port)
{
    return ipAddress + ":" + juce::String(port);
}

/** Gives back a lock entered by the caller when it goes out of scope. */
struct XEnteredLock
{
    juce::CriticalSection& lock;
    ~XEnteredLock()
    {
        lock.exit();
        XTCPKaltorClientConnection::XnotifyTurn(); // a write waiting for the lock looks again
    }
};
} // namespace

// ------------------------------------------------------------------------------------------------ XTCPClientConnection

XTCPClientConnection::XTCPClientConnection(const juce::String& address, int remotePort)
    : ipAddress(address),
      port(remotePort)
{
    const juce::ScopedLock guard(sendLock);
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
    const juce::ScopedLock guard(sendLock);
    active = false;
    socket.reset();
}

bool XTCPClientConnection::xconnect()
{
    if (!XDeviceAbsenceWatch::XconnectWatched(absenceOwner.load(), ipAddress, port,
                                              [this] { return socket->connect(ipAddress, port, C_connectMilliseconds); }))
        return false;
    XTCPSocketUtility::XsetDeviceSocketOptions(*socket);
    return true;
}

void XTCPClientConnection::XcloseConnection()
{
    const juce::ScopedLock guard(sendLock);
    active = false;
    const juce::ScopedLock cutGuard(cutLock);
    readWaitingSince = 0;
    socket.reset();
}

bool XTCPClientConnection::XcutRead(juce::uint32 waitedMilliseconds)
{
    const juce::ScopedLock cutGuard(cutLock);
    return XTCPSocketUtility::XcutWaitingRead(socket.get(), readWaitingSince, replyComing.load(), waitedMilliseconds,
                                              readCut);
}

void XTCPClientConnection::xenterForWrite()
{
    // Only a read, which changes nothing on the device, is cut, and only once it has waited a moment.
    XTCPSocketUtility::XenterForWrite(sendLock, [this] { XcutRead(XTCPClient::C_readYieldMilliseconds); });
}

bool XTCPClientConnection::xendRead()
{
    return XTCPSocketUtility::XendWaitingRead(cutLock, readWaitingSince, readCut, closedByCut,
                                              [this] { XcloseConnection(); });
}

bool XTCPClientConnection::XsendMessage(void* data, unsigned int length, bool* unwritten)
{
    const juce::ScopedLock guard(sendLock);
    if (unwritten != nullptr)
        *unwritten = !active;
    if (!active)
    {
        // A connection closed for a write that cut its read is replaced by that write: no fault.
        if (!closedByCut.load())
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
        socket->close();
    return XTCPSocketUtility::XsendWithRetries("XTCPClientConnection", ipAddress, port, socket, carriedMessage, data,
                                               length, [this] { return xconnect(); }, [this] { XcloseConnection(); });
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
                                        bool drain, bool terminated, unsigned char terminator, XExchangeKind kind,
                                        bool returnWhenCut)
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

    for (;;)
    {
        if (kind == XExchangeKind::read)
            xawaitWrites(xkey(ipAddress, port));
        bool cut = false;
        const int result = XTCPSocketUtility::XrepeatWhenUnwritten([&](bool& unwritten) {
            auto* connection = xgetConnection(ipAddress, port, closeWhenIdle);
            if (connection == nullptr)
            {
                if (!XDeviceAbsenceWatch::XfailureIsKnown())
                    xlog("XTCPClient->XsendMessageAndGetReply: Failed to get connection! Aborted!");
                return -1;
            }
            const int count = xexchange(*connection, message, messageLength, reply, replyCapacity, drain, terminated,
                                        terminator, kind, unwritten, cut);
            XreleaseConnection(connection);
            return count;
        });
        if (!cut)
            return result;
        // Cut for a write: asked again once the device's writes have gone, unless the caller asks
        // again itself.
        if (returnWhenCut)
        {
            XRequestOutcome::XmarkCutForWrite();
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
        XTCPKaltorClientConnection::XnotifyTurn(); // the reads waiting for it look again
}

bool XTCPClient::XcutReadOnWay(const juce::String& ipAddress, int port, juce::uint32 waitedMilliseconds)
{
    const juce::ScopedLock guard(poolLock);
    auto* connection = running ? connections[xkey(ipAddress, port)] : nullptr;
    return connection != nullptr && connection->XcutRead(waitedMilliseconds);
}

void XTCPClient::xawaitWrites(const juce::String& key)
{
    XTCPSocketUtility::XawaitWritesGone(poolLock, [&] { return running && writesComing.count(key) > 0; },
                                        (juce::uint32) C_replyMilliseconds);
}

int XTCPClient::xexchange(XTCPClientConnection& connection, void* message, unsigned int messageLength, void* reply,
                          unsigned int replyCapacity, bool drain, bool terminated, unsigned char terminator,
                          XExchangeKind kind, bool& unwritten, bool& cut)
{
    // The whole exchange under the send lock; released before the pool's lock is taken. A write
    // does not wait behind a read left waiting for its reply.
    if (kind == XExchangeKind::write)
        connection.xenterForWrite();
    else
        connection.sendLock.enter();
    const XEnteredLock exchangeGuard { connection.sendLock };
    cut = false;
    unwritten = !connection.active;
    if (unwritten)
    {
        // A connection closed for a write that cut its read is replaced by that write: no fault.
        if (!connection.closedByCut.load())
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
            socket->close(); // the write connects again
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
    if (!connection.XsendMessage(message, messageLength))
    {
        connection.XcloseConnection();
        xlog("XTCPClientConnection->XsendMessageAndGetReply: Send Failure: Abort Read!");
        return -1;
    }
    if (replyCapacity == 0)
        return 0;
    const bool read = kind == XExchangeKind::read;
    if (read)
    {
        // From now on the read only waits: a write may cut it (XcutRead).
        connection.readCut = false;
        connection.replyComing = false;
        const juce::ScopedLock cutGuard(connection.cutLock);
        connection.readWaitingSince = juce::jmax((juce::uint32) 1, juce::Time::getMillisecondCounter());
    }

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
            if (count > 0 && read)
                connection.replyComing = true; // a reply on its way is never cut
            connection.idleMilliseconds = 0;
        }
        if (end == 0 && !tailToSkip)
            end = replyEnd();
        if (read && connection.xendRead() && end == 0)
        {
            // Given up for a write before the device answered: no failure of the device's, and
            // nothing to log; the connection is closed already.
            cut = true;
            return -1;
        }
        if (skipped > 0)
            xlog("XTCPClientConnection->XsendMessageAndGetReply: Dropped " + juce::String(skipped)
                 + " bytes of a frame that " + xkey(connection.ipAddress, connection.port) + " began before the request");
        if (end > 0 && end < received)
            xlog("XTCPClientConnection->XsendMessageAndGetReply: Dropped " + juce::String(received - end)
                 + " bytes that " + xkey(connection.ipAddress, connection.port) + " sent behind the reply");
        result = (int) (end > 0 ? end : received);
        if (end == 0)
        {
            xlog("XTCPClientConnection->XsendMessageAndGetReply: Timeout on waiting for remote reply. Only "
                 + juce::String(received) + " bytes read");
            connection.XcloseConnection();
        }
    }
    catch (const std::exception&)
    {
        connection.XcloseConnection();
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
    {
        const juce::ScopedLock guard(poolLock);
        running = false;
    }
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
