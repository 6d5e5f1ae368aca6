#pragma once
// A TCP port on which the application listens: a thread that accepts connections and gives each
// its own processor thread of the kind the protocol selects, hands every message to the
// registered XServerListeners and closes idle connections on the network tick. Owned by a service,
// a control-logic block or the Lua runtime, which constructs it, adds its listeners, starts the
// thread, and at the end calls XstopServer, stops the thread and deletes it (XNetworkThread::
// XstopAndDelete, or XstopThread and delete). At most maxConnections connections are open at once;
// one beyond is closed as soon as it is accepted, with a log line.

#include <juce_core/juce_core.h>
#include <atomic>
#include <memory>

#include "net/XNetworkProtocol.h"
#include "net/XNetworkThread.h"
#include "net/XNetworkTimerManager.h"
#include "net/XPanelServiceGuard.h"
#include "net/XServerListener.h"
#include "object/XUniqueName.h"

class XLuaNetworkListener;

class XTCPServer : public XNetworkThread, public XServerProcessListener, public XNetworkTimerListener
{
public:
    /** Listens on the port (0: a port the system chooses, stored in `port`) on every local address,
        with address reuse, trying 3 times 1 s apart; ok tells whether it listens. A server of the
        panel's services. Takes the bound on open connections from the settings. Does not start the
        thread. Owner's thread. */
    XTCPServer(int port, XNetworkProtocol protocol, bool& ok);
    /** As above for the owner: a guest's server (a control-logic block's) never listens on a port
        of the panel, and is not tried again there. */
    XTCPServer(int port, XNetworkProtocol protocol, bool& ok, XSocketOwner owner);
    /** As above with the number of listen tries (1 s apart). */
    XTCPServer(int port, XNetworkProtocol protocol, bool& ok, int listenTries,
               XSocketOwner owner = XSocketOwner::panel);
    /** Closes the listening socket. Processors still held (no XstopServer) are stopped and
        deleted without listener calls; the thread is waited for if it still runs. */
    ~XTCPServer() override;

    /** Removes processors whose thread ended and closes connections idle for more than the idle
        limit. Network tick. */
    void XtimerCallback() override;
    /** Hands a message on to every XServerListener, the last registered first; without listeners
        there is no reply. Processor threads. */
    void XincomingTCPMessageHandler(int connectionID, juce::MemoryBlock& message, unsigned int messageLength,
                                    juce::MemoryBlock& reply, unsigned int* replyLength,
                                    unsigned char* flags) override;
    /** Only logs: a TCP server receives no datagrams. */
    void XincomingUDPMessageHandler(juce::MemoryBlock& message, unsigned int messageLength,
                                    unsigned char* flags) override;

    /** Sets the stop flag (ending writes of XsendMessageTo... at their next chunk), stops every
        connection (each announced through XtcpConnectionRemovedHandler, its thread stopped with a
        120000 ms limit, then deleted, or handed to the thread clean-up when it outlives the
        limit) and wakes the accept loop. A connection whose creation the accept thread is still
        announcing is waited for (at most the same limit) and then removed like the others, so
        that no creation is announced once this has returned; past the limit, or called on the
        accept thread itself, the accept thread removes that one once its announcement is over.
        The owner then stops the thread and deletes the server. */
    void XstopServer();
    /** Writes the bytes on the connection whose processor carries the ID; true when all were
        written (3000 ms write readiness per chunk). Any thread. */
    bool XsendMessageToConnection(int connectionID, void* data, unsigned int length);
    /** Writes the bytes on every connection whose socket is connected, each as
        XsendMessageToConnection does; a failure ends only that connection's write. Returns how
        many connections got every byte. Without a listening socket only logs. Any thread. */
    int XsendMessageToAllConnections(void* data, unsigned int length);

    int port = 0;
    std::unique_ptr<juce::StreamingSocket> listeningSocket;
    XNetworkProtocol protocol;
    /** Processors of the open connections, owned until handed to the thread clean-up. */
    juce::Array<XTCPProcessor*> processors;
    /** Filled by the owner before the thread starts, without duplicates; not owned. */
    juce::Array<XServerListener*> listeners;
    /** Guards the processor array. */
    juce::CriticalSection processorLock;
    std::atomic<bool> stopRequested { true };
    /** Set by the owner, also while the thread runs (read on the network tick); 0 or less: the
        tick does nothing. */
    std::atomic<int> idleLimitMilliseconds { 10000 };
    /** Most connections open at once (processors not yet stopped); from the settings at
        construction, the owner may change it before starting the thread. */
    int maxConnections = 0;

    /** Time a processor is given to end when the server stops. */
    static constexpr int C_processorStopMilliseconds = 120000;

protected:
    /** The accept loop: registers with the network tick and accepts until told to exit or
        stopped. Own thread. */
    void xrun() override;
    /** Creates, registers and announces the processor for an accepted socket (not started). Takes
        the socket in every case: null (the socket deleted) when the server is stopping. Accept
        thread only. */
    virtual XTCPProcessor* xcreateProcessor(juce::StreamingSocket* acceptedSocket);
    /** Adds a new processor to the array and marks its creation as being announced, which lasts
        until the accept loop has started it: a stop waits for that, and the tick leaves it alone.
        When the stop flag is set, deletes the processor (with its socket) instead and returns
        false. Accept thread only, from xcreateProcessor. */
    bool xregisterProcessor(XTCPProcessor* processor);
    /** Takes a processor out of the array, announces it and hands it to the thread clean-up. */
    virtual void xremoveProcessor(XTCPProcessor* processor);
    /** Announces a processor that is leaving the server, before it is deleted. */
    virtual void xannounceProcessorRemoved(XTCPProcessor* processor);
    /** Calls XtcpConnectionCreatedHandler on every listener, the last registered first. */
    void xannounceProcessorCreated(XTCPProcessor* processor);
private:
    /** Listens through the panel's port registry; refused is set when a guest asked for a port of
        the panel. */
    bool xlisten(bool& refused);
    /** Whose the listening socket is. */
    const XSocketOwner owner;
    /** The port a panel server entered into the registry; 0 when none. */
    int registeredPort = 0;
    void xacceptOne();
    /** Ends the announcement of the processor's creation: starts it while it is still in the array
        and wakes a stop that waits. When that stop gave up waiting, announces its removal and
        deletes it, as the stop would have. Accept thread. */
    void xendAnnouncement(XTCPProcessor* processor);
    /** Waits until no creation is being announced; false when it still is after the limit. */
    bool xwaitForAnnouncement(int limitMilliseconds);
    /** Set by XstopServer: run no longer clears the stop flag. With processorLock. */
    bool stopCalled = false;
    /** The processor whose creation the accept thread is announcing; null when none. With
        processorLock. */
    XTCPProcessor* announcing = nullptr;
    /** Set by a stop that gave up waiting for that announcement: the accept thread removes the
        processor itself once the announcement has returned. With processorLock. */
    bool announcingLeftToAcceptThread = false;
    /** Signalled whenever an announcement of a created processor has ended. */
    juce::WaitableEvent announcementEnded;
    /** Connections open now: processors in the array not yet stopped. With processorLock. */
    int xcountOpenConnections() const;
    /** Writes to one processor's connection under its lock; true when every byte was written.
        With processorLock. */
    bool xsendToProcessor(XTCPProcessor& processor, void* data, unsigned int length);
};

/** A controller-protocol server of a Lua device driver: numbers its connections and reports them
    and their messages to its Lua listeners, which answer through XsendMessageToConnection. */
class XTCPLuaServer : public XTCPServer
{
public:
    /** As XTCPServer with one listen try (a driver's script waits for no port; it may try again
        itself), a guest's server; the Lua runtime passes the controller protocol (4). */
    XTCPLuaServer(int port, XNetworkProtocol protocol, bool& ok);

    /** Hands the message to every Lua listener with the server and connection IDs; no automatic
        reply. Processor threads. */
    void XincomingTCPMessageHandler(int connectionID, juce::MemoryBlock& message, unsigned int messageLength,
                                    juce::MemoryBlock& reply, unsigned int* replyLength,
                                    unsigned char* flags) override;

    /** Given by the Lua runtime after construction. */
    unsigned int luaServerID = 0;
    /** Filled by the Lua runtime before the thread starts; not owned. */
    juce::Array<XLuaNetworkListener*> luaListeners;
    /** Keeps what luaListeners point to alive until the server is deleted, which is only once its
        threads have ended (set by the Lua runtime when it closes the server). */
    std::shared_ptr<XLuaNetworkListener> luaListenerHold;

protected:
    XTCPProcessor* xcreateProcessor(juce::StreamingSocket* acceptedSocket) override;
    void xannounceProcessorRemoved(XTCPProcessor* processor) override;

private:
    // Connection IDs: a released ID is given again first (lowest first), else the next free one
    // from 1. Under processorLock.
    XUnique32BitID connectionIDs;
};
