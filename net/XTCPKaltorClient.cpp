#include "net/XTCPKaltorClient.h"
#include "net/XKaltorMessage.h"
#include "core/XLogger.h"
#include "net/XDeviceAbsenceWatch.h"
#include "net/XNetworkThreadCleanupManager.h"
#include "net/XRequestOutcome.h"
#include "net/XTCPKaltorClientConnection.h"
#include "net/XTCPSocketUtility.h"
#include "net/XTurnSignal.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace
{
const int tickMilliseconds = 1000;
const int pauseStepMilliseconds = 20;
const int stopRetryMilliseconds = 1000;
} // namespace

XTCPKaltorClient::XTCPKaltorClient() : gate(new XTCPKaltorClientConnection::ListenerGate(this)) {}

XTCPKaltorClient::~XTCPKaltorClient()
{
    XstopClient();
    gate->Xclose();
}

juce::String XTCPKaltorClient::XmakeKey(unsigned long long deviceID, const juce::String& ipAddress, int port)
{
    // Built in one buffer: a key is made for every request.
    juce::String key;
    key.preallocateBytes((size_t) ipAddress.getNumBytesAsUTF8() + 32);
    key << (juce::uint64) deviceID << ':' << ipAddress << ':' << port;
    return key;
}

void XTCPKaltorClient::XaddKaltorMessageListener(XKaltorProtocolListener* listener)
{
    const juce::ScopedLock sl(listenerLock);
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

void XTCPKaltorClient::XkaltorMessageHandler(unsigned long long deviceID, const juce::String& ipAddress, int port,
                                             juce::MemoryBlock& frame, unsigned int length)
{
    juce::Array<XKaltorProtocolListener*> current;
    {
        const juce::ScopedLock sl(listenerLock);
        current = listeners;
    }
    for (int i = current.size(); --i >= 0;)
        current.getUnchecked(i)->XkaltorMessageHandler(deviceID, ipAddress, port, frame, length);
}

// ---------------------------------------------------------------- hand-out and give-back

XTCPKaltorClientConnection* XTCPKaltorClient::xgetConnection(unsigned long long deviceID, const juce::String& ipAddress,
                                                             int port, bool countIdle, bool create, bool& created)
{
    created = false;
    XDeviceAbsenceWatch::XclearQuietFailure();
    const juce::String key = XmakeKey(deviceID, ipAddress, port);

    // Hands out an active pooled connection with one use taken; with poolLock held.
    auto takeUse = [countIdle](XTCPKaltorClientConnection* connection) -> XTCPKaltorClientConnection* {
        if (!connection->active)
            return nullptr; // the next tick removes it
        {
            const juce::ScopedLock cl(connection->countLock);
            ++connection->useCount;
        }
        connection->countIdle = countIdle;
        if (!connection->isThreadRunning() && connection->XneedsThread())
            connection->startThread();
        return connection;
    };

    bool newAsynchronous;
    juce::MemoryBlock newKeepAlive;
    {
        const juce::ScopedLock sl(poolLock);
        if (!running)
            return nullptr;
        if (auto* pooled = connections[key]) // one look-up: the pool holds no null connection
        {
            if (pooled->active)
                return takeUse(pooled);
            // Closed (a reply time-out, a failed keep-alive, a read error) or given up by its
            // owner: replaced now, not at the next tick.
            xretireConnection(key, pooled);
        }
        if (!create)
            return nullptr;
        // A device known away is not connected to: the watch looks at it for every pool.
        if (!XDeviceAbsenceWatch::XmayConnect(ipAddress, port))
            return nullptr;
        newAsynchronous = asynchronous;
        if (keepAliveMessage != nullptr && keepAliveLength > 0)
            newKeepAlive.append(keepAliveMessage, keepAliveLength);
    }

    // One connect to a key at a time: a device counts each connection it took, and one at its
    // limit resets a second. A caller that finds a connect on its way takes what it made.
    {
        std::unique_lock<std::mutex> guard(connectingLock);
        if (connecting.count(key) != 0)
        {
            connectEnded.wait(guard, [&] { return connecting.count(key) == 0; });
            guard.unlock();
            const juce::ScopedLock sl(poolLock);
            auto* made = running ? connections[key] : nullptr;
            return made != nullptr && made->active ? takeUse(made) : nullptr;
        }
        connecting.insert(key);
    }
    struct XConnectEnd
    {
        XTCPKaltorClient& pool;
        const juce::String& key;
        ~XConnectEnd()
        {
            {
                const std::lock_guard<std::mutex> guard(pool.connectingLock);
                pool.connecting.erase(key);
            }
            pool.connectEnded.notify_all();
        }
    } connectEnd { *this, key };

    // The connect runs without the pool's lock: a device that does not answer costs up to
    // 3000 ms, during which requests to other devices and the network tick must not wait.
    const auto connectStarted = juce::Time::getMillisecondCounter();
    auto* fresh = new XTCPKaltorClientConnection(deviceID, ipAddress, port, newAsynchronous,
                                                 newKeepAlive.isEmpty() ? nullptr : newKeepAlive.getData(),
                                                 (unsigned int) newKeepAlive.getSize());

    XDeviceAbsenceWatch::XafterConnect(this, ipAddress, port, fresh->active, connectStarted);
    const juce::ScopedLock sl(poolLock);
    if (!fresh->active)
    {
        created = true;
        xdisposeConnection(fresh);
        return nullptr;
    }
    if (!running)
    {
        xdisposeConnection(fresh);
        return nullptr;
    }
    if (auto* other = connections[key])
    {
        // Another caller connected the same key meanwhile: its connection serves both while it
        // stands.
        if (other->active)
        {
            xdisposeConnection(fresh);
            return takeUse(other);
        }
        xretireConnection(key, other);
    }
    created = true;
    fresh->absenceOwner = this;
    connections.set(key, fresh);
    fresh->XaddListener(gate.get());
    return takeUse(fresh);
}

void XTCPKaltorClient::xgiveBackConnection(XTCPKaltorClientConnection* connection)
{
    if (connection == nullptr)
        return;
    const juce::ScopedLock sl(poolLock);
    {
        const juce::ScopedLock cl(connection->countLock);
        --connection->useCount;
    }
    // The last holder of a connection replaced meanwhile lets it go.
    if (retired.contains(connection))
        xdisposeRetired();
}

void XTCPKaltorClient::xretireConnection(const juce::String& key, XTCPKaltorClientConnection* connection)
{
    connections.remove(key);
    retired.addIfNotAlreadyThere(connection);
    xdisposeRetired();
}

void XTCPKaltorClient::xdisposeRetired()
{
    // A connection's own thread may still take a use around a keep-alive; the clean-up stops that
    // thread before it deletes the connection.
    XTCPSocketUtility::XletGoOfUnheld(
        retired,
        [](XTCPKaltorClientConnection& connection) {
            const juce::ScopedLock cl(connection.countLock);
            return connection.useCount;
        },
        [this](XTCPKaltorClientConnection* connection) {
            connection->XremoveListener(gate.get());
            xdisposeConnection(connection);
        });
}

void XTCPKaltorClient::xdisposeConnection(XTCPKaltorClientConnection* connection)
{
    XNetworkThreadCleanupManager::XgetInstance()->XaddThreadToCleanup(connection);
}

void XTCPKaltorClient::xremoveConnection(const juce::String& key, XTCPKaltorClientConnection* connection)
{
    connections.remove(key);
    connection->XremoveListener(gate.get());
    xdisposeConnection(connection);
}

// ---------------------------------------------------------------- sending

template <class Send>
bool XTCPKaltorClient::xsendWithUse(unsigned long long deviceID, const juce::String& ipAddress, int port,
                                    const char* failureLine, bool namesAddress, Send&& send)
{
    return XTCPSocketUtility::XrepeatWhenUnwritten([&](bool& unwritten) {
        bool created = false;
        auto* connection = xgetConnection(deviceID, ipAddress, port, false, true, created);
        if (connection == nullptr)
        {
            if (!XDeviceAbsenceWatch::XfailureIsKnown())
                XLogger::Xlog(XLOG_ERROR, namesAddress
                                              ? juce::String(failureLine) + ipAddress + ":" + juce::String(port)
                                              : juce::String(failureLine));
            return false;
        }
        const bool result = send(*connection, unwritten);
        xgiveBackConnection(connection);
        return result;
    });
}

bool XTCPKaltorClient::XsendMessage(unsigned long long deviceID, const juce::String& ipAddress, int port, bool,
                                    const void* data, unsigned int length)
{
    juce::MemoryBlock answer;
    unsigned int answerLength = 0;
    const bool written = XsendMessageAndTakeAnswer(deviceID, ipAddress, port, data, length, answer, answerLength);
    if (answerLength > 0
        && XKaltorMessage::XobtainValidateCommandID(static_cast<const unsigned char*>(answer.getData()), answerLength)
               == DORMEK_KALTOR_CMD_ERROR)
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClient->XsendMessage: " + XmakeKey(deviceID, ipAddress, port)
                                      + " answered Error");
    return written;
}

bool XTCPKaltorClient::XsendMessageAndTakeAnswer(unsigned long long deviceID, const juce::String& ipAddress, int port,
                                                 const void* data, unsigned int length, juce::MemoryBlock& answer,
                                                 unsigned int& answerLength)
{
    answerLength = 0;
    return xsendWithUse(deviceID, ipAddress, port, "XTCPKaltorClient->XsendMessage: Failed to get connection! Aborted!",
                        false, [&](XTCPKaltorClientConnection& connection, bool& unwritten) {
                            if (connection.asynchronous)
                                return connection.XsendMessage(data, length, &unwritten);
                            return connection.XsendMessageAndTakeAnswer(data, length, answer, answerLength,
                                                                        C_answerMilliseconds, &unwritten);
                        });
}

bool XTCPKaltorClient::xisBusyReply(const juce::MemoryBlock& reply, unsigned int length)
{
    if (length == 0 || length > reply.getSize())
        return false;
    // Nearly every reply is something else than "Error": told from its command word alone,
    // without the copy and the parse below.
    if (XKaltorMessage::XobtainValidateCommandID(static_cast<const unsigned char*>(reply.getData()), length)
        != DORMEK_KALTOR_CMD_ERROR)
        return false;
    juce::MemoryBlock frame(reply.getData(), length);
    XKaltorNumericMessage message;
    if (!message.XinterpretMessageBuffer(static_cast<unsigned char*>(frame.getData()), length)
        || message.commandID != DORMEK_KALTOR_CMD_ERROR)
        return false;

    unsigned char* target = nullptr;
    unsigned char* data = nullptr;
    unsigned int targetLength = 0;
    unsigned int dataLength = 0;
    if (!message.XinterpretNextSegment(target, targetLength, data, dataLength))
        return false;
    const char* errorTarget = XKaltorMessage::C_systemTarget[DORMEK_TARGET_INT_ERROR];
    if (targetLength != std::strlen(errorTarget) || std::memcmp(target, errorTarget, targetLength) != 0)
        return false;

    unsigned int textLength = 0;
    while (textLength < dataLength && data[textLength] != 0)
        ++textLength;
    return textLength == 2 && data[0] == '1' && data[1] == '0';
}

int XTCPKaltorClient::XsendMessageAndGetReply(unsigned long long deviceID, const juce::String& ipAddress, int port, bool,
                                              const void* data, unsigned int length, juce::MemoryBlock& reply,
                                              unsigned int& replyLength, bool returnWhenCut)
{
    replyLength = 0;
    XRequestOutcome::XclearCutForWrite();
    const auto kind = XTCPKaltorClientConnection::XkindOf(data, length);
    const juce::String key = kind != XTCPKaltorClientConnection::XExchangeKind::request ? XmakeKey(deviceID, ipAddress, port)
                                                                                        : juce::String();
    // A write holds back the reads of its device asked after it, from the moment it comes until
    // it has gone.
    struct XWriteComing
    {
        XTCPKaltorClient* pool;
        const juce::String& key;
        juce::uint64 ticket;
        ~XWriteComing()
        {
            if (pool != nullptr)
                pool->xendWrite(key, ticket);
        }
    } writeComing { nullptr, key, 0 };
    if (kind == XTCPKaltorClientConnection::XExchangeKind::write)
    {
        writeComing.ticket = xbeginWrite(key);
        writeComing.pool = this;
    }
    const bool read = kind == XTCPKaltorClientConnection::XExchangeKind::read;

    XTCPKaltorClientConnection* connection = nullptr;
    int result = -1;
    const auto askedAt = juce::Time::getMillisecondCounter();
    int drops = 0;
    for (;;)
    {
        bool cut = false, dropped = false, fresh = false;
        if (read)
            xawaitWrites(key, xtakeTicket());
        // The connection is given back after the busy resends below: they go on the same one.
        xsendWithUse(deviceID, ipAddress, port, "XTCPKaltorClient->XsendMessageAndGetReply: Failed to get connection to IP :",
                     true, [&](XTCPKaltorClientConnection& pooled, bool& unwritten) {
                         result = pooled.XsendMessageAndGetReply(data, length, reply, replyLength,
                                                                 C_replyMilliseconds, &unwritten, &cut, &dropped);
                         fresh = dropped && pooled.XconnectedMilliseconds() < C_freshConnectionMilliseconds;
                         if (result > 0 && xisBusyReply(reply, (unsigned int) result))
                         {
                             const juce::ScopedLock sl(poolLock);
                             const juce::ScopedLock cl(pooled.countLock);
                             ++pooled.useCount; // held on for the resends
                             connection = &pooled;
                         }
                         return result > 0;
                     });
        if (!cut && !dropped)
            break;
        replyLength = 0;
        {
            const juce::ScopedLock sl(poolLock);
            if (!running)
                return -1;
        }
        if (juce::Thread::currentThreadShouldExit())
            return -1;
        if (dropped)
        {
            // The device answered the request behind it: asked again at once, within the reply
            // wait of the whole request. A device that drops it again has it asked at the pace
            // of the looks at an absent device, not as fast as it drops it, unless it was
            // connected to just now (it may be just back or starting: asked at once, each ask
            // waiting its look, so that its reads are found within seconds of its answering).
            if (juce::Time::getMillisecondCounter() - askedAt >= C_replyMilliseconds)
                return -1;
            bool withdrawn = false;
            if (++drops > 1 && !fresh)
            {
                XPausedRead paused { key, data, length };
                std::unique_lock<std::mutex> guard(writesLock);
                pausedReads.push_back(&paused);
                writesGone.wait_for(guard, std::chrono::milliseconds(C_droppedAgainMilliseconds),
                                    [&] { return stopped || paused.cut; });
                pausedReads.erase(std::remove(pausedReads.begin(), pausedReads.end(), &paused), pausedReads.end());
                if (stopped)
                    return -1;
                withdrawn = paused.cut;
            }
            if (!withdrawn)
                continue;
        }
        // Withdrawn for a write: asked again once the writes asked before it have gone, unless
        // the caller asks again itself.
        if (returnWhenCut)
        {
            XRequestOutcome::XmarkCutForWrite();
            return -1;
        }
    }
    if (connection != nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClient->XsendMessageAndGetReply: Detect device busy and temperory not accepting command. IP:"
                                      + ipAddress + ":" + juce::String(port));

        const auto busySince = juce::Time::getMillisecondCounter();
        int pause;
        {
            const juce::ScopedLock sl(poolLock);
            pause = busyPauseMilliseconds;
        }
        // The pause ends early when the pool stops or the connection or the calling thread is
        // asked to stop, so that stopping does not wait for it.
        auto stopping = [this, connection] {
            if (connection->XstopRequested())
                return true;
            const juce::ScopedLock sl(poolLock);
            return !running;
        };
        for (int waited = 0; waited < pause && !stopping(); waited += pauseStepMilliseconds)
            juce::Thread::sleep(juce::jmin(pauseStepMilliseconds, pause - waited));

        // The reply to a resend that went through is returned as it came, even a second busy
        // answer. A failed resend is repeated within a bound: a failure closes the connection,
        // so that later attempts on it would fail at once.
        for (int attempt = 1; !stopping(); ++attempt)
        {
            result = connection->XsendMessageAndGetReply(data, length, reply, replyLength, C_replyMilliseconds);
            if (result > 0 || attempt >= C_busyResendAttempts || !connection->active
                || juce::Time::getMillisecondCounter() - busySince >= C_replyMilliseconds)
                break;
        }
        xgiveBackConnection(connection);
    }
    return result;
}

// ---------------------------------------------------------------- look-up, release, tick, stop

bool XTCPKaltorClient::XcheckTCPConnectionExists(unsigned long long deviceID, const juce::String& ipAddress, int port)
{
    const juce::ScopedLock sl(poolLock);
    return running && connections.contains(XmakeKey(deviceID, ipAddress, port));
}

bool XTCPKaltorClient::XholdsActiveConnection(unsigned long long deviceID, const juce::String& ipAddress, int port)
{
    const juce::ScopedLock sl(poolLock);
    auto* connection = running ? connections[XmakeKey(deviceID, ipAddress, port)] : nullptr;
    return connection != nullptr && connection->active;
}

void XTCPKaltorClient::XnoteWriteComing(unsigned long long deviceID, const juce::String& ipAddress, int port,
                                        bool coming)
{
    const auto key = XmakeKey(deviceID, ipAddress, port);
    if (coming)
    {
        xbeginWrite(key);
        return;
    }
    juce::uint64 oldest = 0;
    {
        const std::lock_guard<std::mutex> guard(writesLock);
        auto found = writesComing.find(key);
        if (found == writesComing.end() || found->second.empty())
            return;
        oldest = *found->second.begin();
    }
    xendWrite(key, oldest);
}

juce::uint64 XTCPKaltorClient::xtakeTicket()
{
    const std::lock_guard<std::mutex> guard(writesLock);
    return ++lastTicket;
}

juce::uint64 XTCPKaltorClient::xbeginWrite(const juce::String& key)
{
    const std::lock_guard<std::mutex> guard(writesLock);
    const auto ticket = ++lastTicket;
    writesComing[key].insert(ticket);
    return ticket;
}

void XTCPKaltorClient::xendWrite(const juce::String& key, juce::uint64 ticket)
{
    {
        const std::lock_guard<std::mutex> guard(writesLock);
        auto found = writesComing.find(key);
        if (found != writesComing.end())
        {
            found->second.erase(ticket);
            if (found->second.empty())
                writesComing.erase(found);
        }
    }
    XTurnSignal::Xnotify({ this, key }); // the reads of this device waiting for it look again
}

bool XTCPKaltorClient::XcutReadOnWay(unsigned long long deviceID, const juce::String& ipAddress, int port,
                                     juce::uint32 waitedMilliseconds, long long targetKey)
{
    {
        // A read paused between two asks is withdrawn at once: nothing of it is on the wire.
        const auto key = XmakeKey(deviceID, ipAddress, port);
        bool withdrawn = false;
        {
            const std::lock_guard<std::mutex> guard(writesLock);
            for (auto* paused : pausedReads)
                if (!paused->cut && paused->key == key
                    && XTCPKaltorClientConnection::XreadIsFor(paused->data, paused->length, targetKey))
                    paused->cut = withdrawn = true;
        }
        if (withdrawn)
        {
            writesGone.notify_all();
            return true;
        }
    }
    const juce::ScopedLock sl(poolLock);
    auto* connection = running ? connections[XmakeKey(deviceID, ipAddress, port)] : nullptr;
    return connection != nullptr && connection->XcutRead(waitedMilliseconds, targetKey);
}

void XTCPKaltorClient::xawaitWrites(const juce::String& key, juce::uint64 asked)
{
    // Sleeps until every write asked before the read has gone (each wakes it as it goes), the
    // pool stops (it wakes it) or the reply wait has passed; a stop request of the calling thread
    // is looked at between wake-ups.
    // Its wake-up is the device's own: other devices' writes do not wake it.
    const auto since = std::chrono::steady_clock::now();
    const auto limit = since + std::chrono::milliseconds((long long) C_replyMilliseconds);
    XTurnSignal::XWaiter waiter({ this, key });
    for (;;)
    {
        {
            const std::lock_guard<std::mutex> guard(writesLock);
            auto found = writesComing.find(key);
            if (stopped || found == writesComing.end() || found->second.empty() || *found->second.begin() > asked)
                return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (juce::Thread::currentThreadShouldExit() || now >= limit)
            return;
        waiter.XwaitFor(std::chrono::ceil<std::chrono::milliseconds>(limit - now));
    }
}

void XTCPKaltorClient::XreleaseConnection(unsigned long long deviceID, const juce::String& ipAddress, int port)
{
    const juce::ScopedLock sl(poolLock);
    bool created = false;
    auto* connection = xgetConnection(deviceID, ipAddress, port, true, false, created);
    if (connection == nullptr)
        return;
    const juce::ScopedLock cl(connection->countLock);
    connection->active = false;
    --connection->useCount;
}

void XTCPKaltorClient::XtimerCallback()
{
    const juce::ScopedLock sl(poolLock);

    juce::StringArray goneKeys;
    juce::Array<XTCPKaltorClientConnection*> gone;
    for (juce::HashMap<juce::String, XTCPKaltorClientConnection*>::Iterator i(connections); i.next();)
    {
        auto* connection = i.getValue();
        {
            const juce::ScopedLock cl(connection->countLock);
            if (connection->useCount > 0)
                continue;
        }
        if (idleLimitMilliseconds == -1 || !connection->active)
        {
            goneKeys.add(i.getKey());
            gone.add(connection);
        }
        else if (connection->countIdle)
        {
            connection->idleMilliseconds += tickMilliseconds;
            if (connection->idleMilliseconds > idleLimitMilliseconds)
            {
                // The connection's own thread may have begun a keep-alive since its use count was
                // read; the tick runs on the message thread and does not wait for that exchange.
                if (connection->sendLock.tryEnter())
                {
                    connection->XcloseConnection();
                    connection->sendLock.exit();
                    goneKeys.add(i.getKey());
                    gone.add(connection);
                }
            }
        }
    }
    for (int i = 0; i < gone.size(); ++i)
        xremoveConnection(goneKeys[i], gone.getUnchecked(i));
    // A replaced connection whose holder's thread gave its own use back last.
    xdisposeRetired();
}

void XTCPKaltorClient::XstopClient()
{
    XNetworkTimerManager::XremoveFromExistingTick(this);
    XDeviceAbsenceWatch::XforgetPool(this);

    {
        const juce::ScopedLock sl(poolLock);
        running = false;
    }
    std::vector<juce::String> awaited;
    {
        const std::lock_guard<std::mutex> guard(writesLock);
        stopped = true;
        for (const auto& coming : writesComing)
            awaited.push_back(coming.first);
    }
    writesGone.notify_all(); // the reads paused between two asks end
    for (const auto& key : awaited)
        XTurnSignal::Xnotify({ this, key }); // and those waiting for writes of their device

    // The threads are stopped without the pool's lock: a listener called on a connection thread
    // may itself use this pool (to send or give back a connection) while that thread winds down.
    // No connection enters the pool once running is false. A stop also ends the exchanges of
    // callers on the connections, which then give their uses back.
    auto snapshot = [this] {
        juce::Array<XTCPKaltorClientConnection*> current;
        const juce::ScopedLock sl(poolLock);
        for (juce::HashMap<juce::String, XTCPKaltorClientConnection*>::Iterator i(connections); i.next();)
            current.addIfNotAlreadyThere(i.getValue());
        for (auto* connection : retired)
            current.addIfNotAlreadyThere(connection);
        return current;
    };
    const auto stopping = snapshot();
    for (auto* connection : stopping)
        connection->XrequestStop();
    for (auto* connection : stopping)
        connection->XstopThread(C_stopMilliseconds);

    // A connection is deleted only once nobody holds it.
    for (;;)
    {
        bool inUse = false;
        for (auto* connection : snapshot())
        {
            const juce::ScopedLock cl(connection->countLock);
            inUse = inUse || connection->useCount >= 1;
        }
        if (!inUse)
            break;
        juce::Thread::sleep(stopRetryMilliseconds);
    }

    juce::Array<XTCPKaltorClientConnection*> current;
    {
        const juce::ScopedLock sl(poolLock);
        current = snapshot();
        connections.clear();
        retired.clear();
    }
    // Ended threads are deleted here; one that outlived its limit goes to the thread clean-up,
    // which deletes it once it has ended.
    for (auto* connection : current)
    {
        connection->XremoveListener(gate.get());
        XNetworkThread::XstopAndDelete(connection, 0);
    }
}
