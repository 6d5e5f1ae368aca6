#include "net/XTCPReaderClient.h"

#include "core/XCallDeadline.h"
#include "core/XLogger.h"
#include "net/XDeviceAbsenceWatch.h"
#include "net/XNetworkThreadCleanupManager.h"
#include "net/XTCPSocketUtility.h"
#include "net/XWireMoment.h"

#include <chrono>

namespace
{
constexpr int C_connectMilliseconds = 3000;
constexpr int C_tickMilliseconds = 1000;
constexpr int C_stopRetryMilliseconds = 1000;

void xlog(const juce::String& text)
{
    XLogger::Xlog(XLOG_ERROR, text);
}
} // namespace

// ------------------------------------------------------------------------------------------------ connection

XTCPReaderClientConnection::XTCPReaderClientConnection(const juce::String& threadName, const juce::String& systemName,
                                                       const char* name, const juce::String& ipAddress, int port)
    : XNetworkThread(threadName, systemName),
      remoteAddress(ipAddress),
      remotePort(port),
      className(name)
{
    const juce::ScopedLock guard(sendLock);
    socket = std::make_unique<juce::StreamingSocket>();
    if (xconnect())
    {
        active = true;
        return;
    }
    // A device whose absence is known already was logged once for all its failed connects.
    if (!XDeviceAbsenceWatch::XisLogged(remoteAddress, remotePort))
        xlog(juce::String(className) + "->XTCPClientConnection: Cannot form connection to remore host " + remoteAddress
             + ":" + juce::String(remotePort));
    socket.reset();
    active = false;
    stopRequested = true;
}

XTCPReaderClientConnection::~XTCPReaderClientConnection()
{
    // Whoever deletes the connection has stopped its thread; this only guards against a thread
    // still reading members that are about to go.
    XstopThread(-1);
    XcloseConnection();
}

bool XTCPReaderClientConnection::xconnect()
{
    frameReader.Xclear(); // bytes of an earlier connection continue nothing on a new one
    // A caller that must be back by a deadline (a driver's script) waits at most until it.
    if (XCallDeadline::XhasPassed()
        || !XDeviceAbsenceWatch::XconnectWatched(absenceOwner.load(), remoteAddress, remotePort, [this] {
               return socket->connect(remoteAddress, remotePort,
                                      juce::jmax(1, XCallDeadline::XclampWait(C_connectMilliseconds)));
           }))
        return false;
    XTCPSocketUtility::XsetDeviceSocketOptions(*socket);
    return true;
}

void XTCPReaderClientConnection::XcloseConnection()
{
    const juce::ScopedLock guard(sendLock);
    stopRequested = true;
    active = false;
    socket.reset();
    frameReader.Xclear();
}

bool XTCPReaderClientConnection::XisConnected()
{
    const juce::ScopedLock guard(sendLock);
    return socket != nullptr && socket->isConnected();
}

void XTCPReaderClientConnection::xwakeUp()
{
    stopRequested = true;
}

void XTCPReaderClientConnection::XaddListener(PoolGate* pool)
{
    const juce::ScopedLock guard(listenerLock);
    for (auto& listener : genericListeners)
        if (listener.get() == pool)
            return;
    genericListeners.add(pool);
}

void XTCPReaderClientConnection::XremoveListener(PoolGate* pool)
{
    const juce::ScopedLock guard(listenerLock);
    for (int index = genericListeners.size(); --index >= 0;)
        if (genericListeners.getReference(index).get() == pool)
            genericListeners.remove(index);
}

void XTCPReaderClientConnection::xchangeUseCount(int delta)
{
    const juce::ScopedLock guard(useCountLock);
    useCount += delta;
}

void XTCPReaderClientConnection::XbeginReplyWait()
{
    const juce::ScopedLock guard(besideLock);
    replyWaiting = true;
}

void XTCPReaderClientConnection::XendReplyWait()
{
    const juce::ScopedLock guard(besideLock);
    replyWaiting = false;
}

bool XTCPReaderClientConnection::xsendBesideReplyWait(const void* data, unsigned int length, bool& sent)
{
    sent = false;
    const juce::ScopedLock guard(besideLock);
    // The exchange holds sendLock and leaves the socket alone but for its close, which it makes
    // under besideLock. The message follows the request in the socket's order.
    if (!replyWaiting || !active || length > C_besideLimit || socket == nullptr || !socket->isConnected())
        return false;
    if (!XTCPSocketUtility::XsendBesideRead(*socket, data, length,
                                            juce::String(className) + "->XsendMessage: " + remoteAddress + ":"
                                                + juce::String(remotePort),
                                            sent))
        return false; // nothing went: it waits for the connection as before
    idleMilliseconds = 0;
    return true;
}

bool XTCPReaderClientConnection::XsendMessage(const void* data, unsigned int length, bool* unwritten,
                                             bool replyFollows)
{
    juce::Array<juce::MemoryBlock> before;
    bool written = false;
    juce::MemoryBlock newestBeside;
    if (replyWaiting.load() && length > 0)
    {
        // The wire moment comes before the look, outside every lock: the writer may keep its
        // spacing there.
        if (XWireMoment::XatWire(data, newestBeside))
        {
            data = newestBeside.getData();
            length = (unsigned int) newestBeside.getSize();
        }
        bool sent = false;
        if (xsendBesideReplyWait(data, length, sent))
        {
            if (unwritten != nullptr)
                *unwritten = false;
            return sent;
        }
    }
    {
        const juce::ScopedLock guard(sendLock);
        if (unwritten != nullptr)
            *unwritten = !active;
        if (!active)
        {
            xlog(juce::String(className) + "->XsendMessage: Connective already inactive. Waiting for cleanup");
            return false;
        }
        idleMilliseconds = 0;
        if (length == 0)
            return true;
        // A peer that has closed its end takes nothing more: the frames it sent before its close
        // are taken now (the listeners get them below, as from the reader), which leaves the
        // socket closed, and the message goes on a new connection.
        if (socket != nullptr && XTCPSocketUtility::XpeerHasClosed(*socket))
            XtakeFramesBeforeRequest(before);
        // The wire moment: a value write waiting on this thread takes its newest value and its
        // spacing now, after the wait for this connection.
        juce::MemoryBlock newest;
        if (XWireMoment::XatWire(data, newest))
        {
            data = newest.getData();
            length = (unsigned int) newest.getSize();
        }
        written = XTCPSocketUtility::XsendWithRetries(className, remoteAddress, remotePort, socket, carriedMessage,
                                                      data, length,
                                                      [this] { return xconnect(); }, [this] { XcloseConnection(); },
                                                      [this] { return stopRequested.load(); }, replyFollows,
                                                      writesOnce);
    }
    XdeliverFrames(before);
    return written;
}

int XTCPReaderClientConnection::XreadNextFrame(unsigned char* destination, int silenceMilliseconds)
{
    // Silence is measured by the clock since the last data came, and the whole call by the clock
    // since it began: data keeps the wait going for at most twice the limit, so that a peer that
    // trickles bytes that never make a frame cannot hold a caller without end. The bytes of a
    // frame begun stay held for the next call.
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const auto limit = std::chrono::milliseconds(juce::jmax(0, silenceMilliseconds));
    auto lastData = started;
    for (;;)
    {
        const int length = frameReader.XtakeNextFrame(destination);
        if (length > 0)
            return length;
        if (length < 0)
        {
            xlog(frameReader.XgetOverflowText(className));
            continue;
        }
        const auto now = Clock::now();
        if (socket == nullptr || !socket->isConnected() || now - lastData >= limit || now - started >= 2 * limit
            || stopRequested || XstopRequested())
            return -1;

        unsigned int room = 0;
        auto* free = frameReader.XgetFreeSpace(room);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - (now - lastData)).count() + 1;
        const int count = XTCPSocketUtility::Xreceive(*socket, free, (int) room,
                                                      (int) juce::jmin((long long) C_readerSilenceMilliseconds, (long long) left));
        if (count < 0)
        {
            // The peer closed: what it left unfinished is no frame. The next send reconnects.
            {
                const juce::ScopedLock beside(besideLock);
                socket->close();
            }
            frameReader.Xclear();
            return -1;
        }
        if (count > 0)
        {
            lastData = Clock::now();
            frameReader.XcommitRead((unsigned int) count);
        }
    }
}

void XTCPReaderClientConnection::XtakeFramesBeforeRequest(juce::Array<juce::MemoryBlock>& stale)
{
    const juce::ScopedLock guard(sendLock);
    unsigned char frame[XGenericFrameReader::C_bufferSize];
    // Bounded: a peer that never stops sending cannot hold the request back.
    for (size_t taken = 0; taken < XTCPSocketUtility::C_dropLimit;)
    {
        for (int length; (length = frameReader.XtakeNextFrame(frame)) != 0;)
        {
            if (length > 0)
                stale.add(juce::MemoryBlock(frame, (size_t) length));
            else
                xlog(frameReader.XgetOverflowText(className));
        }
        if (socket == nullptr || !socket->isConnected())
            break;
        unsigned int room = 0;
        auto* free = frameReader.XgetFreeSpace(room);
        const int count = XTCPSocketUtility::Xreceive(*socket, free, (int) room, 0);
        if (count < 0)
        {
            socket->close(); // the peer has gone: the write connects again
            break;
        }
        if (count == 0)
            break;
        frameReader.XcommitRead((unsigned int) count);
        taken += (size_t) count;
    }
    // The rest of a frame begun now would arrive after the write and be taken for its reply.
    if (const unsigned int partial = frameReader.XgetHeldBytes())
        XLogger::Xlog(XLOG_ERROR, juce::String(className) + "->XsendMessageAndGetReply: Dropped " + juce::String(partial)
                                      + " bytes of a frame that " + remoteAddress + ":" + juce::String(remotePort)
                                      + " began before the request");
    frameReader.XdropBegunFrame();
}

void XTCPReaderClientConnection::XdeliverFrames(const juce::Array<juce::MemoryBlock>& frames)
{
    for (const auto& frame : frames)
    {
        juce::MemoryBlock copy(frame);
        try
        {
            xdeliver(static_cast<unsigned char*>(copy.getData()), (unsigned int) copy.getSize());
        }
        catch (const std::exception&)
        {
            xlog(juce::String(className) + "->run: Exception detected! Skipping message...");
        }
    }
}

void XTCPReaderClientConnection::xdeliver(unsigned char* frame, unsigned int length)
{
    juce::Array<PoolGate::Ptr> pools;
    {
        const juce::ScopedLock guard(listenerLock);
        pools = genericListeners;
    }
    juce::String address(remoteAddress);
    for (int index = pools.size(); --index >= 0;)
    {
        const PoolGate::ScopedDelivery delivery(*pools.getReference(index));
        if (auto* pool = delivery.XgetTarget())
            pool->XgenericMessageHandler(DORMEK_CONTROL_TRANSPORT_TCP, address, remotePort, frame, length);
    }
}

void XTCPReaderClientConnection::xrun()
{
    {
        const juce::ScopedLock guard(sendLock);
        if (socket == nullptr)
        {
            // One closed before its thread ran (its device refused it as it was made) was logged.
            if (!stopRequested)
                xlog(juce::String(className) + "->run: Not able to run background processing Thread on TCP port "
                     + juce::String(remotePort));
            return;
        }
    }

    unsigned char frame[XGenericFrameReader::C_bufferSize];
    while (!threadShouldExit() && !stopRequested)
    {
        if (!active)
        {
            xpause(C_readerPauseMilliseconds);
            continue;
        }
        int length = -1;
        {
            // A close waits for this read (it takes the same lock), so the read needs no use of
            // its own: the tick ages an idle connection on every tick.
            const juce::ScopedLock guard(sendLock);
            length = XreadNextFrame(frame, C_readerSilenceMilliseconds);
            if (length > 0)
                xchangeUseCount(1); // the tick leaves a connection alone while it delivers
        }
        if (length > 0)
        {
            // Outside the lock: a listener may send on this connection from its call.
            try
            {
                xdeliver(frame, (unsigned int) length);
            }
            catch (const std::exception&)
            {
                xlog(juce::String(className) + "->run: Exception detected! Skipping message...");
            }
            xchangeUseCount(-1);
        }
        // A frame may follow at once (several can arrive in one read); the pause is for silence.
        if (length <= 0 && !stopRequested)
            xpause(C_readerPauseMilliseconds);
    }
}

// ------------------------------------------------------------------------------------------------ pool

XTCPReaderClientPool::XTCPReaderClientPool()
    : gate(new XTCPReaderClientConnection::PoolGate(this))
{
}

XTCPReaderClientPool::~XTCPReaderClientPool()
{
    xendForDestruction();
    const juce::ScopedLock guard(clientLock);
    for (juce::HashMap<juce::String, XTCPReaderClientConnection*>::Iterator entry(connections); entry.next();)
        xhandOver(entry.getValue());
    connections.clear();
    for (auto* connection : retired)
        xhandOver(connection);
    retired.clear();
}

void XTCPReaderClientPool::xendForDestruction()
{
    gate->Xclose();
}

juce::String XTCPReaderClientPool::xkey(const juce::String& ipAddress, int port)
{
    return ipAddress + ":" + juce::String(port);
}

void XTCPReaderClientPool::xhandOver(XTCPReaderClientConnection* connection)
{
    connection->XrequestStop();
    XNetworkThreadCleanupManager::XgetInstance()->XaddThreadToCleanup(connection);
}

XTCPReaderClientConnection* XTCPReaderClientPool::xlookUp(const juce::String& ipAddress, int port,
                                                          bool closeWhenIdle, bool create, bool& created,
                                                          XGenericProtocolDescription* description)
{
    const juce::String key = xkey(ipAddress, port);
    XDeviceAbsenceWatch::XclearQuietFailure();
    created = false;

    // Hands out a pooled connection with one use taken, its thread started; with clientLock held.
    auto takeUse = [closeWhenIdle](XTCPReaderClientConnection* connection) {
        {
            const juce::ScopedLock countGuard(connection->useCountLock);
            ++connection->useCount;
        }
        connection->closeWhenIdle = closeWhenIdle;
        connection->startThread(); // no effect while it runs
        return connection;
    };

    bool reserved = false;
    auto* pooled = connecting.XwaitOrReserve<XTCPReaderClientConnection>(
        clientLock, key, ipAddress, port, C_connectMilliseconds + C_connectMilliseconds / 2, reserved,
        [&](XTCPReaderClientConnection*& found) {
            found = nullptr;
            if (!running)
                return true;
            XTCPReaderClientConnection* connection = connections[key];
            if (connection != nullptr && !connection->active)
            {
                // Closed by a time-out, a failed write or its owner: replaced now, not at the next tick.
                connections.remove(key);
                connection->XremoveListener(gate.get());
                retired.addIfNotAlreadyThere(connection);
                xhandOverRetired();
                connection = nullptr;
            }
            if (connection != nullptr)
                found = takeUse(connection);
            return connection != nullptr || refusedAddresses.contains(key) || !create;
        });
    if (!reserved)
        return pooled;

    // The connect (and a name's look-up) runs without the pool's lock: a device that does not
    // answer costs up to 3000 ms, during which requests to other devices and the network tick
    // must not wait.
    const auto connectStarted = juce::Time::getMillisecondCounter();
    XTCPReaderClientConnection* connection = xcreateConnection(ipAddress, port, description);
    created = true;
    if (connection != nullptr)
        XDeviceAbsenceWatch::XafterConnect(this, ipAddress, port, connection->active, connectStarted);

    const juce::ScopedLock guard(clientLock);
    connecting.Xrelease(key);
    if (connection == nullptr)
    {
        refusedAddresses.set(key, C_refusedTicks);
        return nullptr;
    }
    if (!connection->active || !running)
    {
        xhandOver(connection); // never started: the clean-up only deletes it
        return nullptr;
    }
    connection->absenceOwner = this;
    connections.set(key, connection);
    connection->XaddListener(gate.get());
    return takeUse(connection);
}

void XTCPReaderClientPool::XreleaseConnection(XTCPReaderClientConnection* connection)
{
    if (connection == nullptr)
        return;
    const juce::ScopedLock guard(clientLock);
    {
        const juce::ScopedLock countGuard(connection->useCountLock);
        --connection->useCount;
    }
    if (retired.contains(connection))
        xhandOverRetired();
}

void XTCPReaderClientPool::xhandOverRetired()
{
    // A connection's reader takes a use while it delivers a frame; the clean-up stops the reader
    // before it deletes the connection.
    XTCPSocketUtility::XletGoOfUnheld(
        retired,
        [](XTCPReaderClientConnection& connection) {
            const juce::ScopedLock countGuard(connection.useCountLock);
            return connection.useCount;
        },
        [this](XTCPReaderClientConnection* connection) { xhandOver(connection); });
}

void XTCPReaderClientPool::XtimerCallback()
{
    juce::Array<XTCPReaderClientConnection*> leaving;
    {
        const juce::ScopedLock guard(clientLock);
        juce::StringArray leavingKeys;
        for (juce::HashMap<juce::String, XTCPReaderClientConnection*>::Iterator entry(connections); entry.next();)
        {
            auto* connection = entry.getValue();
            {
                const juce::ScopedLock countGuard(connection->useCountLock);
                if (connection->useCount > 0)
                    continue;
            }
            if (idleLimitMilliseconds != -1 && connection->active)
            {
                if (!connection->closeWhenIdle)
                    continue;
                connection->idleMilliseconds += C_tickMilliseconds;
                if (connection->idleMilliseconds <= idleLimitMilliseconds)
                    continue;
                connection->XcloseConnection();
            }
            leavingKeys.add(entry.getKey());
            leaving.addIfNotAlreadyThere(connection);
        }
        for (const auto& key : leavingKeys)
            connections.remove(key);
        xhandOverRetired();

        // Each refusal counts down one tick and ends at 1.
        juce::StringArray expired;
        for (juce::HashMap<juce::String, int>::Iterator entry(refusedAddresses); entry.next();)
            if (entry.getValue() > 1)
                refusedAddresses.set(entry.getKey(), entry.getValue() - 1);
            else
                expired.add(entry.getKey());
        for (const auto& key : expired)
            refusedAddresses.remove(key);
    }
    for (auto* connection : leaving)
    {
        connection->XremoveListener(gate.get());
        xhandOver(connection);
    }
}

void XTCPReaderClientPool::XstopClient()
{
    XNetworkTimerManager::XremoveFromExistingTick(this);
    XDeviceAbsenceWatch::XforgetPool(this);
    {
        const juce::ScopedLock guard(clientLock);
        running = false;
    }

    // The threads are stopped without the pool's lock: a listener called on a connection thread
    // may send through this pool (which takes the lock) while the thread winds down. No
    // connection enters the pool once running is false.
    for (;;)
    {
        juce::Array<XTCPReaderClientConnection*> current;
        bool finished = true;
        {
            const juce::ScopedLock guard(clientLock);
            finished = !connecting.XisConnecting(); // a connect in flight finds the pool stopped and lets go
            for (juce::HashMap<juce::String, XTCPReaderClientConnection*>::Iterator entry(connections); entry.next();)
                current.addIfNotAlreadyThere(entry.getValue());
            for (auto* connection : retired)
                current.addIfNotAlreadyThere(connection);
        }
        for (auto* connection : current)
            connection->XrequestStop();
        for (auto* connection : current)
        {
            if (!connection->XstopThread(C_stopMilliseconds))
                finished = false;
            const juce::ScopedLock countGuard(connection->useCountLock);
            if (connection->useCount >= 1)
                finished = false;
        }
        if (finished)
            break;
        juce::Thread::sleep(C_stopRetryMilliseconds);
    }

    const juce::ScopedLock guard(clientLock);
    juce::Array<XTCPReaderClientConnection*> current;
    for (juce::HashMap<juce::String, XTCPReaderClientConnection*>::Iterator entry(connections); entry.next();)
        current.addIfNotAlreadyThere(entry.getValue());
    for (auto* connection : retired)
        current.addIfNotAlreadyThere(connection);
    connections.clear();
    retired.clear();
    for (auto* connection : current)
    {
        connection->XremoveListener(gate.get());
        delete connection;
    }
}
