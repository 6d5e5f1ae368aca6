#include "net/XTCPServer.h"

#include <limits>
#include <sys/socket.h>

#include "core/XLogger.h"
#include "net/XLuaNetworkListener.h"
#include "net/XNetworkThreadCleanupManager.h"
#include "core/XSystemSetting.h"
#include "net/XTCPProcessor.h"
#include "net/XTCPSocketUtility.h"

namespace
{
constexpr int C_listenTries = 3;
constexpr int C_listenBacklog = 128;
constexpr int C_failedWaitPauseMilliseconds = 100;
constexpr int C_writeWaitMilliseconds = 3000;

void xlog(const juce::String& text)
{
    XLogger::Xlog(XLOG_ERROR, text);
}
} // namespace

// ------------------------------------------------------------------------------------------------ XTCPServer

XTCPServer::XTCPServer(int listenPort, XNetworkProtocol serverProtocol, bool& ok)
    : XTCPServer(listenPort, serverProtocol, ok, C_listenTries)
{
}

XTCPServer::XTCPServer(int listenPort, XNetworkProtocol serverProtocol, bool& ok, XSocketOwner socketOwner)
    : XTCPServer(listenPort, serverProtocol, ok, C_listenTries, socketOwner)
{
}

XTCPServer::XTCPServer(int listenPort, XNetworkProtocol serverProtocol, bool& ok, int listenTries,
                       XSocketOwner socketOwner)
    : XNetworkThread("TCP Server Thread :" + juce::String(listenPort), "TCP srv :" + juce::String(listenPort)),
      port(listenPort),
      protocol(serverProtocol),
      owner(socketOwner)
{
    const int settingLimit = XSystemSetting::C_Singleton.maxConnectionsPerServer;
    maxConnections = settingLimit > 0 ? settingLimit : XSystemSetting::C_defaultMaxConnectionsPerServer;
    const juce::ScopedLock guard(processorLock);
    stopRequested = true;
    xlog("XTCPServer->XTCPServer: In New XTCPServer before new Streaming Socket port : " + juce::String(port));
    listeningSocket = std::make_unique<juce::StreamingSocket>();
    idleLimitMilliseconds = 10000;
    xlog("XTCPServer->XTCPServer: Trying to Listen on Port : " + juce::String(port));

    ok = false;
    bool refused = false;
    for (int tries = listenTries; tries > 0 && !refused; --tries)
    {
        if (xlisten(refused))
        {
            ok = true;
            break;
        }
        xlog("XTCPServer->XTCPServer: ****** Listen failed on Port : " + juce::String(port) + "  retry count : "
             + juce::String(tries));
        if (tries > 1 && !refused)
            juce::Thread::sleep(1000);
    }
    if (ok)
        xlog("XTCPServer->XTCPServer: Port listen successful on Port : " + juce::String(port));
    else
        listeningSocket.reset();
    xlog("XTCPServer->XTCPServer: Server setup completed on Port : " + juce::String(port)
         + (ok ? "  SUCCESSFUL" : " *** FAILED ***"));
}

XTCPServer::~XTCPServer()
{
    // The owner normally stopped the thread; the accept loop polls, so this wait is short.
    XstopThread(-1);
    juce::Array<XTCPProcessor*> remaining;
    {
        const juce::ScopedLock guard(processorLock);
        remaining.swapWith(processors);
    }
    for (auto* processor : remaining)
        processor->XrequestStop();
    for (auto* processor : remaining)
        XNetworkThread::XstopAndDelete(processor, C_processorStopMilliseconds);
    // The socket's close connects to the port to end an accept in progress (none is: the thread
    // has ended). Shut down first, the port refuses that connection at once rather than keeping it
    // waiting its second behind a backlog that clients have filled.
    if (listeningSocket != nullptr && listeningSocket->getRawSocketHandle() >= 0)
        ::shutdown(listeningSocket->getRawSocketHandle(), SHUT_RDWR);
    listeningSocket.reset();
    if (registeredPort > 0)
        XPanelServiceGuard::XreleasePanelPort(registeredPort, false);
}

bool XTCPServer::xlisten(bool& refused)
{
    // createListener closes any previous socket and sets address reuse before binding.
    const int bound = XPanelServiceGuard::XbindAs(owner, false, port, [this] {
        return listeningSocket->createListener(port) ? listeningSocket->getBoundPort() : -1;
    }, &refused);
    if (bound <= 0)
        return false;
    ::listen(listeningSocket->getRawSocketHandle(), C_listenBacklog);
    if (owner == XSocketOwner::panel)
        registeredPort = bound;
    if (port == 0)
        port = bound;
    return true;
}

void XTCPServer::xrun()
{
    if (listeningSocket == nullptr)
    {
        xlog("XTCPServer->run: Not able to run TCP Server Thread on port " + juce::String(port));
        return;
    }
    {
        // A stop that came before the thread began holds: the loop then ends at once.
        const juce::ScopedLock guard(processorLock);
        if (!stopCalled)
            stopRequested = false;
    }
    xlog("XTCPServer->run: starting TCP Server processing for port " + juce::String(port));
    if (auto* timer = XNetworkTimerManager::XgetInstance())
        timer->XaddTimerListener(this);

    while (!threadShouldExit() && !stopRequested)
    {
        try
        {
            xacceptOne();
        }
        catch (const std::exception&)
        {
            xlog("XTCPServer->run: Exception detected! Skipping message...");
        }
    }

    if (auto* timer = XNetworkTimerManager::XgetInstance())
        timer->XremoveTimerListener(this);
    xlog("XTCPServer->run: Stopped TCP Server Thread on port " + juce::String(port));
}

void XTCPServer::xacceptOne()
{
    xlog("XTCPServer->run: waiting for new connection from port " + juce::String(port));
    // Sleeps until a connection waits or the stop wakes the wait (XstopServer or a stop request),
    // so that a stop ends the loop promptly, also while clients keep the backlog full.
    int ready = 0;
    while (!threadShouldExit() && !stopRequested
           && (ready = xwaitForHandle(listeningSocket->getRawSocketHandle(), true, -1)) == 0)
    {
    }
    if (ready != 1)
    {
        if (ready < 0)
            wait(C_failedWaitPauseMilliseconds); // never a busy loop on a failed socket
        return;
    }

    std::unique_ptr<juce::StreamingSocket> accepted(listeningSocket->waitForNextConnection());
    xlog("XTCPServer->run: detected new connection from port " + juce::String(port));
    if (accepted == nullptr || stopRequested)
        return; // a client that came as the server stopped: closed without a processor

    int open;
    {
        const juce::ScopedLock guard(processorLock);
        open = xcountOpenConnections();
    }
    if (open >= maxConnections)
    {
        xlog("XTCPServer->run: Connection limit of " + juce::String(maxConnections) + " reached on port "
             + juce::String(port) + ". Closing connection from " + accepted->getHostName());
        accepted->close();
        return;
    }

    // Taken over in every case: a stop that came meanwhile has it deleted.
    auto* processor = xcreateProcessor(accepted.release());
    if (processor == nullptr)
    {
        if (!stopRequested)
            xlog("XTCPServer->run: Cannot create TCP Processor on port " + juce::String(port));
        return;
    }
    xendAnnouncement(processor);
}

void XTCPServer::xendAnnouncement(XTCPProcessor* processor)
{
    bool leftHere = false;
    {
        const juce::ScopedLock guard(processorLock);
        // Started only while still in the array: a stop that came in between has taken it over.
        if (processors.contains(processor))
            processor->startThread();
        leftHere = announcingLeftToAcceptThread;
        announcing = nullptr;
        announcingLeftToAcceptThread = false;
    }
    announcementEnded.signal();
    if (!leftHere)
        return;
    // The stop went on without it; its listeners hear of the removal after the creation, as always.
    xannounceProcessorRemoved(processor);
    XNetworkThread::XstopAndDelete(processor, C_processorStopMilliseconds);
}

bool XTCPServer::xwaitForAnnouncement(int limitMilliseconds)
{
    const auto start = juce::Time::getMillisecondCounter();
    for (;;)
    {
        {
            const juce::ScopedLock guard(processorLock);
            if (announcing == nullptr)
                return true;
        }
        const int waited = (int) (juce::Time::getMillisecondCounter() - start);
        if (waited >= limitMilliseconds)
            return false;
        announcementEnded.wait(limitMilliseconds - waited);
    }
}

XTCPProcessor* XTCPServer::xcreateProcessor(juce::StreamingSocket* acceptedSocket)
{
    XTCPProcessor* processor = nullptr;
    switch (protocol)
    {
        case XNETWORK_PROTOCOL_KALTOR: processor = new XTCPKaltorProcessor(acceptedSocket, this); break;
        case XNETWORK_PROTOCOL_CONTROLLER: processor = new XTCPControllerProcessor(acceptedSocket, this); break;
        case XNETWORK_PROTOCOL_KALTOR_3RD_PARTY:
            processor = new XTCPKaltor3rdPartyControlProcessor(acceptedSocket, this);
            break;
        case XNETWORK_PROTOCOL_BRIVANTA:
        default: processor = new XTCPBrivantaProcessor(acceptedSocket, this); break;
    }
    processor->port = port; // the listener's own number, also when the system chose it
    processor->stopped = false; // about to start: the tick must not take it for an ended one
    if (!xregisterProcessor(processor))
        return nullptr;
    xannounceProcessorCreated(processor);
    return processor;
}

bool XTCPServer::xregisterProcessor(XTCPProcessor* processor)
{
    {
        const juce::ScopedLock guard(processorLock);
        // The stop sets the flag before it takes the array: a processor added after that would
        // be announced to listeners that were already told the server's connections are gone.
        if (!stopRequested)
        {
            processors.add(processor);
            announcing = processor;
            announcingLeftToAcceptThread = false;
            return true;
        }
    }
    delete processor; // never started; closes the socket
    return false;
}

void XTCPServer::xannounceProcessorCreated(XTCPProcessor* processor)
{
    int index = listeners.size() - 1;
    while (index >= 0)
    {
        listeners.getUnchecked(index)->XtcpConnectionCreatedHandler(processor, processor->port);
        index = juce::jmin(index, listeners.size()) - 1;
    }
}

void XTCPServer::xannounceProcessorRemoved(XTCPProcessor* processor)
{
    int index = listeners.size() - 1;
    while (index >= 0)
    {
        listeners.getUnchecked(index)->XtcpConnectionRemovedHandler(processor, processor->port);
        index = juce::jmin(index, listeners.size()) - 1;
    }
}

void XTCPServer::xremoveProcessor(XTCPProcessor* processor)
{
    if (processor == nullptr)
        return;
    {
        const juce::ScopedLock guard(processorLock);
        if (!processors.contains(processor))
            return;
        processors.removeFirstMatchingValue(processor);
    }
    xannounceProcessorRemoved(processor);
    // Asked at once, so that the connection closes now; the clean-up waits for the thread and
    // deletes the processor.
    processor->XrequestStop();
    XNetworkThreadCleanupManager::XgetInstance()->XaddThreadToCleanup(processor);
}

int XTCPServer::xcountOpenConnections() const
{
    int open = 0;
    for (auto* processor : processors)
        if (!processor->stopped)
            ++open;
    return open;
}

void XTCPServer::XtimerCallback()
{
    const int idleLimit = idleLimitMilliseconds.load();
    if (idleLimit <= 0)
        return;
    // Held through the removals and their listener calls: a stop or a send on another thread must
    // not see the array change under it. Handing a processor over does not wait for it.
    const juce::ScopedLock guard(processorLock);
    for (int index = processors.size() - 1; index >= 0; --index)
    {
        if (index >= processors.size())
        {
            index = processors.size();
            continue;
        }
        auto* processor = processors.getUnchecked(index);
        // Its creation is still being announced: removed only once it has been, and started.
        if (processor == announcing)
            continue;
        if (processor->XcheckAndCloseIdleProcessor(idleLimit))
            xremoveProcessor(processor);
    }
}

void XTCPServer::XincomingTCPMessageHandler(int connectionID, juce::MemoryBlock& message, unsigned int messageLength,
                                            juce::MemoryBlock& reply, unsigned int* replyLength, unsigned char* flags)
{
    if (listeners.isEmpty())
    {
        *replyLength = 0; // nobody to answer: the reply block holds nothing worth sending
        return;
    }
    int index = listeners.size() - 1;
    while (index >= 0)
    {
        listeners.getUnchecked(index)->XtcpMessageHandler(connectionID, message, messageLength, reply, replyLength,
                                                          flags);
        index = juce::jmin(index, listeners.size()) - 1;
    }
}

void XTCPServer::XincomingUDPMessageHandler(juce::MemoryBlock&, unsigned int, unsigned char*)
{
    xlog("XTCPServer->XincomingUDPMessageHandler: Unexpected UDP message");
}

void XTCPServer::XstopServer()
{
    // Before the lock: a write of XsendMessageTo... that holds it ends at its next chunk.
    if (listeningSocket != nullptr)
        stopRequested = true;
    juce::Array<XTCPProcessor*> stopping;
    XTCPProcessor* inFlight = nullptr;
    {
        const juce::ScopedLock guard(processorLock);
        if (listeningSocket == nullptr)
        {
            xlog("XTCPServer->XstopServer: No socket to stop on port " + juce::String(port));
            return;
        }
        stopping.swapWith(processors);
        stopCalled = true;
        stopRequested = true;
        inFlight = announcing;
    }
    XwakeWait(); // the accept loop sleeps until a connection or this comes

    // Outside the lock: stopping a processor may wait for a handler that sends on this server.
    for (auto* processor : stopping)
        processor->XrequestStop();

    // A connection whose creation the accept thread is announcing is removed only after that
    // announcement, so that no listener hears of it after its removal and it is not deleted under
    // the announcement. The wait holds no lock; on the accept thread itself (a listener that stops
    // its server) and past the limit the accept thread removes it once it has announced it.
    if (inFlight != nullptr)
    {
        const bool onAcceptThread = juce::Thread::getCurrentThread() == this;
        if (!xwaitForAnnouncement(onAcceptThread ? 0 : C_processorStopMilliseconds))
        {
            const juce::ScopedLock guard(processorLock);
            if (announcing == inFlight)
            {
                announcingLeftToAcceptThread = true;
                stopping.removeFirstMatchingValue(inFlight);
                xlog("XTCPServer->XstopServer: A connection is still being announced on port " + juce::String(port)
                     + "; the accept thread removes it");
            }
        }
    }

    for (auto* processor : stopping)
    {
        processor->XstopThread(C_processorStopMilliseconds);
        // Listeners may hold the processor: they let go of it before it is deleted.
        xannounceProcessorRemoved(processor);
        // Deleted when it has ended, else handed to the clean-up, which deletes it once it has.
        XNetworkThread::XstopAndDelete(processor, 0);
    }
    // No connection to the own port wakes the accept loop: the wake above does, and a connection
    // could wait out its whole limit behind a backlog that clients connecting at once have filled.
}

bool XTCPServer::XsendMessageToConnection(int connectionID, void* data, unsigned int length)
{
    // Held for the whole write: the processor and its socket stay alive only while they are in the
    // array, which the tick and the stop change under this lock.
    const juce::ScopedLock guard(processorLock);
    if (listeningSocket == nullptr || processors.isEmpty())
        return false;
    XTCPProcessor* target = nullptr;
    for (auto* processor : processors)
    {
        if (processor->connectionID == connectionID)
        {
            target = processor;
            break;
        }
    }
    if (target == nullptr)
        return false;
    return xsendToProcessor(*target, data, length);
}

int XTCPServer::XsendMessageToAllConnections(void* data, unsigned int length)
{
    const juce::ScopedLock guard(processorLock);
    if (listeningSocket == nullptr)
    {
        xlog("XTCPServer->XsendMessageToAllConnections: No socket to send on port " + juce::String(port));
        return 0;
    }
    int written = 0;
    for (auto* processor : processors)
        if (xsendToProcessor(*processor, data, length))
            ++written;
    return written;
}

bool XTCPServer::xsendToProcessor(XTCPProcessor& processor, void* data, unsigned int length)
{
    // The processor's lock keeps its thread from closing the socket during the write.
    const juce::ScopedLock processorGuard(processor.processorLock);
    if (processor.socket == nullptr || !processor.socket->isConnected())
        return false;
    if (length == 0)
        return true;
    // The server lock is held throughout: a stop of the server ends the write at its next chunk.
    return XTCPSocketUtility::XsendAll(*processor.socket, data, length, C_writeWaitMilliseconds,
                                       [this] { return stopRequested.load(); });
}

// ------------------------------------------------------------------------------------------------ XTCPLuaServer

XTCPLuaServer::XTCPLuaServer(int listenPort, XNetworkProtocol serverProtocol, bool& ok)
    : XTCPServer(listenPort, serverProtocol, ok, 1, XSocketOwner::guest)
{
}

XTCPProcessor* XTCPLuaServer::xcreateProcessor(juce::StreamingSocket* acceptedSocket)
{
    // Until the accept loop ends the announcement, a stop waits before it removes the processor:
    // the ID is given and the Lua listeners told before they can hear of its removal.
    auto* processor = XTCPServer::xcreateProcessor(acceptedSocket);
    if (processor == nullptr)
        return nullptr;
    unsigned int connectionID = 0;
    {
        const juce::ScopedLock guard(processorLock);
        connectionID = connectionIDs.XnextID(processor);
        processor->connectionID = (int) connectionID;
    }
    int index = luaListeners.size() - 1;
    while (index >= 0)
    {
        luaListeners.getUnchecked(index)->XtcpLuaConnectionCreatedHandler((int) luaServerID, (int) connectionID,
                                                                          processor, port);
        index = juce::jmin(index, luaListeners.size()) - 1;
    }
    return processor;
}

void XTCPLuaServer::xannounceProcessorRemoved(XTCPProcessor* processor)
{
    const int connectionID = processor->connectionID;
    XTCPServer::xannounceProcessorRemoved(processor);
    int index = luaListeners.size() - 1;
    while (index >= 0)
    {
        luaListeners.getUnchecked(index)->XtcpLuaConnectionRemovedHandler((int) luaServerID, connectionID, processor,
                                                                          port);
        index = juce::jmin(index, luaListeners.size()) - 1;
    }
    const juce::ScopedLock guard(processorLock);
    if (connectionID > 0)
        connectionIDs.XreleaseID((unsigned int) connectionID);
}

void XTCPLuaServer::XincomingTCPMessageHandler(int connectionID, juce::MemoryBlock& message,
                                               unsigned int messageLength, juce::MemoryBlock&, unsigned int*,
                                               unsigned char*)
{
    int index = luaListeners.size() - 1;
    while (index >= 0)
    {
        luaListeners.getUnchecked(index)->XtcpLuaMessageHandler((int) luaServerID, connectionID, message,
                                                                messageLength);
        index = juce::jmin(index, luaListeners.size()) - 1;
    }
}
