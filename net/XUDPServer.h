#pragma once
// A UDP port on which the application listens: a thread that reads the datagrams of one bound
// socket, cuts them into frames of its protocol and hands each frame to one of a bounded set of
// XUDPProcessor threads, which deliver it to the registered XServerListeners; idle processors are
// retired on the network tick. Owned by a service, a control-logic block or a Lua driver, which
// constructs it, adds its listeners (and message filters), starts the thread, and at the end calls
// XstopServer, stops the thread and deletes it. Services also send from the server's socket, so
// that replies leave from the server's port.

#include <juce_core/juce_core.h>
#include <atomic>
#include <memory>

#include "net/XDatagramSocket.h"
#include "net/XMessageFilterListener.h"
#include "net/XNetworkProtocol.h"
#include "net/XNetworkThread.h"
#include "net/XNetworkTimerManager.h"
#include "net/XServerListener.h"
#include "net/XUDPProcessor.h"

class XLuaNetworkListener;

class XUDPServer : public XNetworkThread, public XServerProcessListener, public XNetworkTimerListener
{
public:
    /** Names the thread "UDP Server Thread :" and the port, creates a datagram socket of the
        owner with address reuse (and broadcast permission only when asked), and binds it to the
        port (0: one the system chooses, stored in port) on every local address; ok tells whether
        it is bound (a guest's server never is on a port of the panel). In the system the thread
        shows as "UDP srv :" and its processors as "UDP proc :" with the bound port, also the one
        chosen for 0. Does not start the thread. Owner's thread. */
    XUDPServer(int port, bool& ok, bool allowBroadcast = false, XSocketOwner owner = XSocketOwner::panel);
    /** Refuses further deliveries (waiting for those in progress), hands processors still held to
        the thread clean-up and closes the socket. The owner has stopped the thread. */
    ~XUDPServer() override;

    /** Retires processors idle for more than 10000 ms and logs datagrams dropped since the last
        tick. Network tick. */
    void XtimerCallback() override;
    /** Only logs: a UDP server receives no TCP messages. */
    void XincomingTCPMessageHandler(int connectionID, juce::MemoryBlock& message, unsigned int messageLength,
                                    juce::MemoryBlock& reply, unsigned int* replyLength,
                                    unsigned char* flags) override;
    /** Hands a frame to every XServerListener, the last registered first. Processor threads. */
    void XincomingUDPMessageHandler(juce::MemoryBlock& message, unsigned int messageLength,
                                    unsigned char* flags) override;

    /** Appends a filter listener unless it is there already; messageFilterEnabled is the owner's to
        set. Before the thread starts. */
    void XaddMessageFilterListener(XMessageFilterListener* listener);
    /** Hands every processor to the thread clean-up and sets the stop flag: no frame is handed on
        from now on and the receive loop ends within its 20 ms wait. Does not wait. Any thread. */
    void XstopServer();
    /** Sends one datagram of at most 2048 bytes from the server's socket to the address and port
        (3000 ms write readiness); true when sent, true at once for an empty one. Any thread. */
    bool XsendMessage(const juce::String& ipAddress, int remotePort, void* data, unsigned int length);

    /** The local port; when the server was created for port 0, the one the system chose. */
    int port = 0;
    /** Null when binding failed. Read by the server's thread, sent on by any thread. */
    std::unique_ptr<XDatagramSocket> socket;
    /** True until run starts; set by XstopServer; ends every loop. */
    std::atomic<bool> stopRequested { true };
    /** Set by the owner before the thread starts; only the Brivanta kind consults the filters. */
    bool messageFilterEnabled = false;
    /** Not owned; filled before the thread starts. */
    juce::Array<XMessageFilterListener*> messageFilterListeners;
    /** Guards processors. */
    juce::CriticalSection serverLock;
    /** The processors not yet retired, owned until handed to the thread clean-up. */
    juce::Array<XUDPProcessor*> processors;
    /** Not owned; filled by the owner before the thread starts, without duplicates. */
    juce::Array<XServerListener*> serverListeners;

    /** Most processors at one time; a frame that finds them all busy for C_processorWaitMilliseconds
        is dropped and counted. The owner may change it before the thread starts. */
    int maximumProcessors = C_maximumProcessors;
    /** Frames dropped because every processor stayed busy. */
    std::atomic<juce::uint64> droppedFrames { 0 };

    static constexpr int C_maximumProcessors = 16;
    static constexpr int C_processorWaitMilliseconds = 10;
    /** Largest datagram sent. */
    static constexpr unsigned int C_maximumSendLength = 2048;
    /** The pause of a receive loop after its wait failed, so that a broken socket never spins. */
    static constexpr int C_failedWaitPauseMilliseconds = 20;

protected:
    /** The receive loop of the server's kind. Own thread. */
    void xrun() override = 0;
    /** The common start of a receive loop: false (with the kind's log line) without a socket;
        otherwise clears the stop flag unless XstopServer came first and, when asked, registers
        with the network tick. */
    bool xbeginRun(const char* notRunningText, bool registerWithTick);
    /** Unregisters from the network tick when xbeginRun registered. */
    void xendRun();
    /** True while the receive loop should go on. */
    bool xkeepRunning() const { return !threadShouldExit() && !stopRequested; }
    /** The wait of every receive loop: sleeps until a datagram waits (1) or a stop request or
        XstopServer wakes it (0); -1 after a failed wait and a pause. Server thread only. */
    int xwaitForDatagram();
    /** Hands one frame to an idle processor, or to a new one while there are fewer than
        maximumProcessors; at the bound waits up to C_processorWaitMilliseconds for one to become
        idle, then drops and counts the frame. False when not handed on. Server thread only. */
    bool xassignProcessor(XNetworkProtocol protocol, const unsigned char* frame, unsigned int length);
    /** When the filter is enabled, asks every filter listener, the last first, with one drop flag;
        true when the frame is to be discarded. */
    bool xfilterDrops(XNetworkProtocol protocol, unsigned char* frame, unsigned int length);
    /** The loop of the controller and Lua kinds: every datagram, cut to 1024 bytes, is one frame
        of protocol 4. The class name begins its log lines. */
    void xrunControllerLoop(const char* className);
    /** Ends the thread (asks, then waits) and closes the processors' way in, waiting for
        deliveries in progress, before a kind's own members go. First thing of every kind's
        destructor. */
    void xendForDestruction();

private:
    XUDPServerGate::Ptr gate;
    /** Set by XstopServer under serverLock: run no longer clears the stop flag. */
    bool stopCalled = false;
    bool registeredWithTick = false;
    /** Drops already logged; network tick only. */
    juce::uint64 droppedReported = 0;

    JUCE_DECLARE_NON_COPYABLE(XUDPServer)
};

/** Kaltor frames from ESC to CR, several per datagram, on port 19153; protocol 1. */
class XUDPKaltorServer : public XUDPServer
{
public:
    using XUDPServer::XUDPServer;
    ~XUDPKaltorServer() override;

    /** The frames of one datagram: finds the next frame (ESC up to and including CR) at or after
        position and moves position past it. Bytes before an ESC are skipped; a frame without CR
        is not one. False when no complete frame is left. */
    static bool XfindNextFrame(const unsigned char* datagram, unsigned int length, unsigned int& position,
                               unsigned int& frameStart, unsigned int& frameLength);

    static const char* const C_serverName; // "Kaltor_UDP"
    static constexpr unsigned int C_bufferSize = 2048;

protected:
    void xrun() override;
};

/** One Brivanta frame (0x04, length L, ..., 0x05 at L + 1) per datagram; protocol 0; consults the
    message filters when they are enabled. */
class XUDPBrivantaServer : public XUDPServer
{
public:
    using XUDPServer::XUDPServer;
    ~XUDPBrivantaServer() override;

    /** The frame at the start of a datagram: L + 2 when the first byte is 0x04, the big-endian
        length L in bytes 1 and 2 fits the datagram (L + 2 bytes) and byte L + 1 is 0x05; else 0. */
    static unsigned int XgetFrameLength(const unsigned char* datagram, unsigned int length);

    static const char* const C_serverName; // "Brivanta_UDP"
    static constexpr unsigned int C_bufferSize = 2048;

protected:
    void xrun() override;
};

/** Control-logic UDP blocks: every datagram (cut to 1024 bytes) is one message; protocol 4. A
    guest's server: it binds none of the panel's ports and sends to none. */
class XUDPControllerServer : public XUDPServer
{
public:
    XUDPControllerServer(int port, bool& ok);
    ~XUDPControllerServer() override;

    static const char* const C_serverName; // "Controller_UDP"

protected:
    void xrun() override;
};

/** A UDP server of a Lua device driver: as the controller kind (a guest's server), but every
    datagram goes to the Lua listeners with the server's ID. */
class XUDPLuaServer : public XUDPServer
{
public:
    XUDPLuaServer(int port, bool& ok);
    ~XUDPLuaServer() override;
    /** Calls XudpLuaMessageHandler (server ID, data, length) on every Lua listener, the last
        first. Processor threads. */
    void XincomingUDPMessageHandler(juce::MemoryBlock& message, unsigned int messageLength,
                                    unsigned char* flags) override;

    /** Given by the Lua driver after construction. */
    unsigned int luaServerID = 0;
    /** Filled by the Lua driver before the thread starts; not owned. */
    juce::Array<XLuaNetworkListener*> luaListeners;
    /** Keeps what luaListeners point to alive until the server is deleted, which is only once its
        thread has ended (set by the Lua driver when it closes the server). */
    std::shared_ptr<XLuaNetworkListener> luaListenerHold;

    static const char* const C_serverName; // "Lua_UDP"

protected:
    void xrun() override;
};

/** The reply port of the VO232 discovery: every datagram (cut to 1024 bytes) is one gateway
    answer, handed to the listeners (the VO232 service) as a frame of protocol 4. */
class XUDPIP232Server : public XUDPServer
{
public:
    using XUDPServer::XUDPServer;
    ~XUDPIP232Server() override;

    static const char* const C_serverName; // "VO232_UDP"

protected:
    void xrun() override;
};
