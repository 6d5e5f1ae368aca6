#pragma once
// The application's end of the Kaltor protocol: the one static service object (C_Singleton) that
// makes the application a device of the Kaltor family on the network and lets the rest of the
// application reach other Kaltor devices.
//
// As a device it owns the three Kaltor TCP servers (control 19150, update 19151, group 19152) and
// the Kaltor UDP server (19153); its thread "Kaltor Network Service" broadcasts the heartbeat once
// a second and counts the group devices' online counts down. It answers the frames of its TCP
// connections on their processor threads and the datagrams of its UDP server on the UDP processor
// threads, and hands what is meant for the application to its listeners (XKaltorServiceListener.h).
//
// Threads that call in: the message thread (start, stop, suspend, resume, listener registration),
// the service thread (heartbeat), TCP and UDP processor threads (received frames), the reset
// thread, the device-information fetch threads and the client connection threads (frames nobody
// waits for). Which lock guards what is said at each member.

#include <juce_core/juce_core.h>
#include <atomic>
#include <map>
#include <memory>

#include "XKaltorMessage.h"
#include "XKaltorProtocolListener.h"
#include "XKaltorServiceListener.h"
#include "XMessageFilterListener.h"
#include "XNetworkThread.h"
#include "XServerListener.h"
#include "XServiceClients.h"
#include "XUniqueName.h"

class XDeviceID;
class XKaltorService;
class XTCPKaltorClient;
class XTCPProcessor;
class XTCPServer;
class XUDPClient;
class XUDPKaltorServer;

/** A list of listeners that the service calls the last registered first. Registration takes the
    list's lock; calls run on a copy, without the lock, so a listener may be called from several
    threads at once. A listener leaves the list before it is destroyed, and only once the service's
    threads can no longer be calling it (the application removes its listeners at quit, after it
    stopped the service). */
template <class Listener>
class XKaltorListenerList
{
public:
    /** Adds the listener unless it is null or in the list already. */
    void Xadd(Listener* listener)
    {
        const juce::ScopedLock sl(lock);
        if (listener != nullptr)
            listeners.addIfNotAlreadyThere(listener);
    }
    void Xremove(Listener* listener)
    {
        const juce::ScopedLock sl(lock);
        listeners.removeFirstMatchingValue(listener);
    }
    /** The listeners, in registration order. */
    juce::Array<Listener*> Xsnapshot() const
    {
        const juce::ScopedLock sl(lock);
        return listeners;
    }
    /** Calls the function on every listener, the last registered first. */
    template <class Function>
    void XcallEach(Function&& function) const
    {
        const auto current = Xsnapshot();
        for (int i = current.size(); --i >= 0;)
            function(*current.getUnchecked(i));
    }

private:
    juce::CriticalSection lock;
    juce::Array<Listener*> listeners;
};

/** The thread "Kaltor Device Reset Thread": carries out a reset requested over TCP 5 s after the
    request, on its own thread. Owned by the service; runs at most once per run of the application. */
class XKaltorResetProcessor : public XNetworkThread
{
public:
    XKaltorResetProcessor();
    ~XKaltorResetProcessor() override;

    /** Starts the countdown for the listeners (the service's control-command listeners). False
        when it was started before. Any thread. */
    bool XstartReset(const XKaltorListenerList<XKaltorControlCommandListener>* listeners);

    /** Time from the request to the reset; tests shorten it before the first start. */
    int delayMilliseconds = C_delayMilliseconds;
    static constexpr int C_delayMilliseconds = 5000;

protected:
    /** Waits the delay (a stop request ends the wait, and no reset follows), then calls
        XProcessDeviceReset on every listener, the last registered first. */
    void xrun() override;

private:
    /** The listeners to reset; null while no reset is pending. Set before the thread starts. */
    std::atomic<const XKaltorListenerList<XKaltorControlCommandListener>*> pendingListeners { nullptr };
};

/** One device whose device information is to be fetched: the values of its heartbeat. */
struct XKaltorDeviceInfoFetch
{
    unsigned long long deviceID = 0;
    juce::String ipAddress;
    int controlPort = 0;
    juce::String gateway;
    juce::String subnetMask;
    bool dhcp = false;
};

/** A thread "Kaltor Device Info Fetch" that takes queued device-information fetches from the
    service and runs each request and reply (up to the control pool's 55000 ms wait), so that a
    heartbeat never holds a UDP processor for that long. Created and stopped with the service's
    client side. */
class XKaltorDeviceInfoFetcher : public XNetworkThread
{
public:
    explicit XKaltorDeviceInfoFetcher(XKaltorService& owner);
    ~XKaltorDeviceInfoFetcher() override;

protected:
    void xrun() override;

private:
    XKaltorService& service;
};

class XKaltorService : public XNetworkThread,
                       public XServerListener,
                       public XKaltorProtocolListener,
                       public XMessageFilterListener
{
public:
    /** Every pointer null, every flag false, the last heartbeat status 0. Starts nothing. */
    XKaltorService();
    /** Stops the reset thread, the fetch threads, the servers and the client side, and deletes
        them with the prepared messages. Listeners are not owned. */
    ~XKaltorService() override;

    /** The service of the application, from program start to program exit. */
    static XKaltorService C_Singleton;
    static XKaltorService* XgetInstance() { return &C_Singleton; }
    /** "255.255.255.255". */
    static const juce::String C_broadcastAddress;

    static constexpr int C_controlPort = 19150;
    static constexpr int C_updatePort = 19151;
    static constexpr int C_groupPort = 19152;
    static constexpr int C_udpPort = 19153;
    /** The service thread's pass: one heartbeat, one countdown of the group devices. */
    static constexpr int C_heartbeatMilliseconds = 1000;
    /** Time given to a server thread to end when the device role stops. */
    static constexpr int C_serverStopMilliseconds = 120000;
    /** Threads that fetch device information; fetches to one device are never stacked. */
    static constexpr int C_deviceInfoFetchers = 4;
    /** Most devices waiting for a fetch; a heartbeat that finds the queue full is not fetched for
        (its next heartbeat asks again). */
    static constexpr int C_deviceInfoQueueLimit = 256;

    // ---------------------------------------------------------------- ports
    // The ports the device role opens, set before XstartService. They stay the fixed Kaltor ports
    // in the application; tests set 0 (a port the system chooses) to run beside other tests.
    int controlServerPort = C_controlPort;
    int updateServerPort = C_updatePort;
    int groupServerPort = C_groupPort;
    int udpServerPort = C_udpPort;
    /** Where broadcasts go. */
    int broadcastPort = C_udpPort;

    // ---------------------------------------------------------------- client side
    /** Creates the control pool (request and reply), the update pool (asynchronous) and the UDP
        client, each registered with the network tick and running, and the device-information
        fetch threads; what existed before is stopped and deleted first. Message thread. */
    void XstartClient();
    /** Stops the fetch threads, both pools (every connection made inactive first) and the UDP
        client, and deletes them. Message thread. */
    void XstopClient();

    // ---------------------------------------------------------------- device role
    /** Starts the device role: the own device from the settings, the prepared messages, the three
        TCP servers and the UDP server, and the heartbeat. A second start tears the first down.
        Returns the ports whose server failed to open. Message thread, before the thread starts. */
    juce::Array<int> XstartService();
    /** Sends a last heartbeat, stops and deletes the servers and asks the thread to leave its loop.
        Message thread; the caller then stops the thread (10000 ms). */
    void XstopService();
    /** The suspend of the application: the last heartbeat, heartbeat off, servers stopped and
        deleted, without asking the thread to end. Message thread. */
    void XstopServers();
    /** The resume of the application: clears the stop request, re-creates the servers (the TCP
        servers only when they were started once) without log lines and switches the heartbeat on
        again. Returns the ports that failed. The caller starts the client side first. */
    juce::Array<int> XresumeServers();

    /** The ports the servers listen on now (0 when the server is not open). Message thread. */
    int XgetControlServerPort() const;
    int XgetUpdateServerPort() const;
    int XgetGroupServerPort() const;
    int XgetUDPServerPort() const;
    /** Devices whose device-information fetch is queued or running. */
    int XgetDeviceInfoFetchesInProgress() const;

    // ---------------------------------------------------------------- prepared messages
    /** Rebuilds the heartbeat and the keep-alive reply when the own device's status flags changed. */
    void xupdateSystemHeartBeatAndKeepAliveMessage();
    /** Rebuilds the device-information reply (after a change of the own device's name). */
    void XupdateSystemDeviceInfoMessage();
    /** Brings the heartbeat up to date and broadcasts it at once. */
    void XforceBraodcastDeviceHeartbeatAndStatusFlag();
    /** The frame of a prepared message as it stands, copied under the lock of the prepared
        messages, so that it is never taken half rebuilt. */
    juce::MemoryBlock XgetHeartbeatFrame() const;
    juce::MemoryBlock XgetDeviceInfoReplyFrame() const;
    juce::MemoryBlock XgetKeepAliveReplyFrame() const;
    juce::MemoryBlock XgetDeviceInfoRequestFrame() const;

    // ---------------------------------------------------------------- broadcasts
    /** Broadcasts the frame to the own device's broadcast address and, when that is another, to
        255.255.255.255, both to the broadcast port. The flag has no effect. Any thread. */
    bool xudpSendBroadcastCommand(XKaltorMessage* message, bool unused);
    /** Broadcasts the frame on every local address of the application (to each interface's
        broadcast address); true unless the frame is empty or, without local addresses, the one
        send failed. Any thread. */
    bool xudpSendBroadcastCommandToAllInterfaces(XKaltorMessage* message);

    // ---------------------------------------------------------------- received datagrams
    /** The sender's MAC value of a "/Int/SrcMac" text: false for the own MAC text or a text that is
        no MAC address; otherwise the six bytes as a big-endian 48-bit number. */
    bool xcheckUDPSourceMac(const unsigned char* text, unsigned int length, unsigned long long& macValue) const;
    /** Reads and acts on one received datagram frame (ESC to CR): heartbeats of other devices,
        UDP tests, resets and Ethernet set-up. The one reader of Kaltor datagrams. */
    void XhandleUDPFrame(const unsigned char* frame, unsigned int length);

    // ---------------------------------------------------------------- TCP connections
    /** Reads and answers one frame of a control, group (connectionID -1) or update connection:
        the reply frame lands at the start of reply (grown when needed), its length in
        replyLength, 0 when nothing is to be sent. The frame bytes may be changed (binary data is
        decoded in place). The one reader of frames on the service's TCP servers. */
    void XhandleTCPFrame(int connectionID, unsigned char* frame, unsigned int length, juce::MemoryBlock& reply,
                         unsigned int& replyLength);

    // ---------------------------------------------------------------- XServerListener
    void XtcpConnectionCreatedHandler(XTCPProcessor* processor, int port) override;
    void XtcpConnectionRemovedHandler(XTCPProcessor* processor, int port) override;
    void XtcpMessageHandler(int connectionID, juce::MemoryBlock& message, unsigned int messageLength,
                            juce::MemoryBlock& reply, unsigned int* replyLength, unsigned char* flags) override;
    void XudpMessageHandler(juce::MemoryBlock& message, unsigned int messageLength, unsigned char* flags) override;

    // ---------------------------------------------------------------- XKaltorProtocolListener
    /** Frames of the client pools that nobody waits for (keep-alive replies, value updates): the
        way in of update connections and subscriptions. Client connection threads. */
    void XkaltorMessageHandler(unsigned long long deviceID, const juce::String& ipAddress, int port,
                               juce::MemoryBlock& frame, unsigned int length) override;
    /** Leaves the drop flag alone: the service drops no datagram through a filter. */
    void XcheckMessageFilter(XNetworkProtocol protocol, void* frame, unsigned int length, bool* drop) override;

    // ---------------------------------------------------------------- listeners
    void XaddDeviceServiceListener(XKaltorDeviceServiceListener* listener) { deviceServiceListeners.Xadd(listener); }
    void XremoveDeviceServiceListener(XKaltorDeviceServiceListener* listener) { deviceServiceListeners.Xremove(listener); }
    void XaddDSPServiceListener(XKaltorDSPServiceListener* listener) { dspServiceListeners.Xadd(listener); }
    void XremoveDSPServiceListener(XKaltorDSPServiceListener* listener) { dspServiceListeners.Xremove(listener); }
    void XaddControlCommandListener(XKaltorControlCommandListener* listener) { controlCommandListeners.Xadd(listener); }
    void XremoveControlCommandListener(XKaltorControlCommandListener* listener)
    {
        controlCommandListeners.Xremove(listener);
    }

    // ---------------------------------------------------------------- group devices
    /** Empties both group-device tables. */
    void XclearAllGroupDevices();
    /** A heartbeat of the device: a group device gets the online count of the settings' offline
        tolerance and the IP address text; other devices are left alone. */
    void xupdateGroupDeviceOnlineStatus(unsigned long long deviceID, const juce::String& ipAddress);
    /** One pass of the service thread: every online count of 0 or more becomes one less. */
    void xcountDownGroupDevices();
    /** The online count of a group device; false when it is not in the group. */
    bool XgetGroupDeviceOnlineCount(unsigned long long deviceID, int& count) const;

    // ---------------------------------------------------------------- state (read by tests)
    std::atomic<bool> heartbeatEnabled { false };
    std::atomic<bool> stopRequested { false };
    std::atomic<bool> tcpServersStarted { false };
    std::atomic<bool> deviceInfoFetchEnabled { false };
    std::atomic<bool> resetStarted { false };
    /** The thread that carries out a TCP reset. */
    XKaltorResetProcessor resetProcessor;

protected:
    /** The service thread: a heartbeat and a countdown every second until asked to stop. */
    void xrun() override;

    /** A device's reply to the device-information request, parsed as a string message: the way
        in of the device records of other devices. Fetch threads. */
    void xhandleDeviceInfoReplyMessage(XKaltorMessage* reply);

private:
    friend class XKaltorDeviceInfoFetcher;

    // ---------------------------------------------------------------- datagrams
    void xhandleHeartBeat(unsigned char* frame, unsigned int length);
    void xhandleUDPTest(unsigned char* frame, unsigned int length);
    void xhandleReset(unsigned char* frame, unsigned int length);
    void xhandleEthernetSetup(unsigned char* frame, unsigned int length);
    /** True when the "/Int/DestMac" data addresses this application (its own MAC text or the
        broadcast MAC text, byte for byte). */
    bool xisAddressedHere(const unsigned char* data, unsigned int length) const;
    /** Queues a device-information fetch unless one for the device is queued or running. */
    void xqueueDeviceInfoFetch(const XKaltorDeviceInfoFetch& fetch);
    /** The next queued fetch, marked running; false when none waits. Fetch threads. */
    bool xtakeDeviceInfoFetch(XKaltorDeviceInfoFetch& fetch);
    /** Runs one fetch and forgets the device's running mark. Fetch threads. */
    void xrunDeviceInfoFetch(const XKaltorDeviceInfoFetch& fetch);

    // ---------------------------------------------------------------- TCP frames
    void xhandleSegmentRequest(int connectionID, DormekKaltorCommandID command, unsigned char* frame,
                               unsigned int length, juce::MemoryBlock& reply, unsigned int& replyLength);
    void xhandleFileRequest(DormekKaltorCommandID command, unsigned char* frame, unsigned int length,
                            juce::MemoryBlock& reply, unsigned int& replyLength);
    void xhandleProjectGroup(unsigned char* frame, unsigned int length, juce::MemoryBlock& reply,
                             unsigned int& replyLength);

    // ---------------------------------------------------------------- servers and messages
    /** Creates one TCP server with the service as its listener and starts it; logs as asked. The
        bound port is stored where asked before the server's thread starts. */
    XTCPServer* xcreateTCPServer(int port, const char* kind, const char* kindLower, bool withLogs,
                                 juce::Array<int>& failedPorts, std::atomic<int>* boundPort = nullptr);
    /** Creates the UDP server with the service as its listener and starts it. */
    void xcreateUDPServer(juce::Array<int>& failedPorts);
    /** Steps 1 to 4 of the stop: the last heartbeat, heartbeat off, servers stopped and deleted. */
    void xstopServers();
    /** The forced broadcast of the heartbeat, with its two log lines. */
    void xsendHeartbeatNow();
    /** Readies a new pool of the service before it runs: the service as its listener, its kind and
        the keep-alive frame. */
    void xpreparePool(XTCPKaltorClient& pool, bool asynchronous);
    /** Sends the frame with the UDP client to the address and the broadcast port. */
    bool xsendFrame(const juce::String& address, const juce::MemoryBlock& frame);
    /** The settings' own device identity, or null. */
    static XDeviceID* xsettingsDevice();

    // ---------------------------------------------------------------- members
    /** The own device identity, which the settings hold; null until XstartService. */
    std::atomic<XDeviceID*> ownDevice { nullptr };
    /** The own MAC text (upper case, "-" separated, 17 bytes); written only by XstartService. */
    juce::MemoryBlock ownMacText;

    /** The servers, created and deleted on the message thread only; the pointers are read there. */
    std::unique_ptr<XTCPServer> controlServer;
    std::unique_ptr<XTCPServer> updateServer;
    std::unique_ptr<XTCPServer> groupServer;
    std::unique_ptr<XUDPKaltorServer> udpServer;
    /** The bound port of the update server, by which its connections are told apart. */
    std::atomic<int> updatePortInUse { 0 };

    /** The control pool (request and reply) and the UDP client; users hold them by shared
        pointer, so that a stop never deletes one in use. */
    XServiceClients<XTCPKaltorClient> clients;
    /** The update pool (asynchronous), held as the control pool is; the lock guards the pointer. */
    juce::CriticalSection updatePoolLock;
    std::shared_ptr<XTCPKaltorClient> updatePool;

    /** Guards the queued and running device-information fetches. */
    juce::CriticalSection fetchLock;
    juce::Array<XKaltorDeviceInfoFetch> fetchQueue;
    /** Devices whose fetch is queued or running. */
    juce::SortedSet<unsigned long long> fetchesInProgress;
    /** Started by XstartClient, stopped by XstopClient (message thread); the array is changed
        under fetchLock. */
    juce::OwnedArray<XKaltorDeviceInfoFetcher> fetchers;

    XKaltorListenerList<XKaltorDeviceServiceListener> deviceServiceListeners;
    XKaltorListenerList<XKaltorDSPServiceListener> dspServiceListeners;
    XKaltorListenerList<XKaltorControlCommandListener> controlCommandListeners;

    /** Guards the prepared messages below and the last heartbeat status: a rebuild and every copy
        of a frame for sending take it, so that no frame is sent half rebuilt. */
    juce::CriticalSection preparedMessageLock;
    XKaltorNumericMessage keepAliveMessage;
    /** The keep-alive frame the pools point to (each connection copies it when it is made);
        replaced only while no pool runs (XstartClient). */
    juce::MemoryBlock keepAliveStorage;
    XKaltorNumericMessage keepAliveReply;
    XKaltorStringMessage deviceInfoRequest;
    XKaltorStringMessage deviceInfoReply;
    XKaltorStringMessage heartbeatMessage;
    long long lastHeartbeatStatus = 0;

    /** Guards the update-connection IDs and map. */
    juce::CriticalSection updateConnectionLock;
    XUnique32BitID updateConnectionIDs;
    std::map<unsigned int, XTCPProcessor*> updateConnections;

    /** Guards the group-device tables (recursive). */
    juce::CriticalSection groupLock;
    juce::HashMap<unsigned long long, juce::String> groupDeviceIPs { 101 };
    juce::HashMap<unsigned long long, int> groupDeviceOnlineCounts { 101 };

    JUCE_DECLARE_NON_COPYABLE(XKaltorService)
};
