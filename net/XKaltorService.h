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
#include <set>
#include <memory>

#include "ids/XKaltorFirmware.h"
#include "net/XKaltorMessage.h"
#include "net/XKaltorProtocolListener.h"
#include "net/XKaltorServiceListener.h"
#include "net/XMessageFilterListener.h"
#include "net/XNetworkThread.h"
#include "net/XServerListener.h"
#include "net/XServiceClients.h"
#include "net/XTCPKaltorClient.h"
#include "object/XUniqueName.h"

class XDeviceID;
class XKaltorDeviceID;
class XDSPParameterID;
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
    /** The heartbeat's status flags, reported with the device's online count once the fetch has
        ended. */
    unsigned int status = 0;
};

/** A thread "Kaltor Device Info Fetch N" (system name "Kaltor info N", N from 1) that takes
    queued device-information fetches from the service and runs each request and reply (up to the
    control pool's 55000 ms wait), so that a heartbeat never holds a UDP processor for that long.
    With nothing queued it sleeps until the service hands it a fetch. Created and stopped with the
    service's client side. */
class XKaltorDeviceInfoFetcher : public XNetworkThread
{
public:
    XKaltorDeviceInfoFetcher(XKaltorService& owner, int number);
    ~XKaltorDeviceInfoFetcher() override;

    /** Asleep for want of a fetch, so that a queued fetch wakes this thread and no other; under
        the service's fetchLock. */
    bool waiting = false;

protected:
    void xrun() override;

private:
    XKaltorService& service;
};

/** The thread "Kaltor Update Connection Keeper": every C_updateRemakeMilliseconds it makes the
    update connections again that the service wants and the update pool no longer holds (the
    device closed them, restarted, or was away), each with its start-up subscription, so that a
    device's values flow again soon after it listens again. A connect that makes it wait holds the
    device off in the pool as any other. While no update connection is wanted it sleeps until the
    first is. Created and stopped with the service's client side. */
class XKaltorUpdateConnectionKeeper : public XNetworkThread
{
public:
    explicit XKaltorUpdateConnectionKeeper(XKaltorService& owner);
    ~XKaltorUpdateConnectionKeeper() override;

protected:
    void xrun() override;
    void xwakeUp() override;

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
    /** Pause of the pools before a request answered busy is sent again; set before XstartClient. */
    int busyPauseMilliseconds = XTCPKaltorClient::C_busyPauseMilliseconds;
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
    /** Broadcasts the frame to 255.255.255.255 at the broadcast port from the UDP client's own
        local port; false (logged) without a client, for an empty frame or a failed send. Any thread. */
    bool xudpSendBroadcastCommandtoUniverse(XKaltorMessage* message);
    /** Broadcasts the frame to 255.255.255.255 through the local interface interfaceIP when that
        is one of the host's addresses, else through the default interface; false (logged) for an
        empty frame or a failed send. Any thread. */
    bool xudpSendBroadcastCommandToSpecificInterfaces(XKaltorMessage* message, const juce::String& interfaceIP);
    /** Starts a string message of the command with "/Int/SrcMac" (this panel's MAC) and
        "/Int/DestMac" (the device's MAC), in this order; false when either cannot be added. */
    static bool XinitializeMacAddressedMessage(XKaltorMessage& message, DormekKaltorCommandID command,
                                               unsigned long long destinationID);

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

    // ---------------------------------------------------------------- commands to devices
    // Static, on the service of the application; any thread but the message thread where a reply
    // is awaited. A device is an XKaltorDeviceID; every target and text value put into a frame is
    // refused (false, one log line, nothing sent) when it holds CR, ESC or NUL, which would end
    // the frame or start another one on the device.

    /** Sends the frame on the device's control connection and waits for the reply (55000 ms, busy
        answers resent by the pool); true for an "Ok" reply, which stays in reply, its length in
        replyLength. */
    static bool xtcpSendControlCommandAndGetReply(XDeviceID* device, XKaltorMessage* message, juce::MemoryBlock& reply,
                                                  unsigned int& replyLength);
    /** Writes the frame on the device's control connection without awaiting a reply, but takes
        the device's answer within a short time (XTCPKaltorClient::C_answerMilliseconds): false
        when the frame was not written or the device answered "Error"; no answer in that time is
        the restart the command may cause (the connection is then replaced at the next request).
        A busy answer is waited out (the pool's busy pause) and the frame sent again once; the
        answer to that stands. */
    static bool xtcpSendControlCommandNoReply(XDeviceID* device, XKaltorMessage* message);
    /** Sends the keep-alive on the device's control connection and takes its answer within
        XTCPKaltorClient::C_answerMilliseconds: true when the device answered with a frame that is
        not a busy answer. A device that cannot be connected to, or is silent, is not answering
        (false, after the pool's log line). */
    static bool XcheckDeviceAnswers(XDeviceID* device);
    /** "Set" (whatever command is given) with one segment; true for "Ok". */
    static bool XsendTCPCommand(XDeviceID* device, DormekKaltorCommandID command, const juce::String& target,
                                const juce::String& value);
    /** A string-kind command with one segment; true for "Ok". */
    static bool XsendTCPStringCommand(XDeviceID* device, DormekKaltorCommandID command, const juce::String& target,
                                      const juce::String& value);
    /** A string-kind command of the command word alone (no segment); true for "Ok". */
    static bool XsendSimpleTCPStringCommand(XDeviceID* device, DormekKaltorCommandID command);
    /** Broadcasts the UDP-test request ("Run", "/Int/UdpTest" "1") for the device on every
        interface (XperformUdpTest) or on one (XperformUdpTestOnInterface); false (logged) only
        without a Kaltor device, whatever the send gave otherwise. */
    static bool XperformUdpTest(XDeviceID* device);
    static bool XperformUdpTestOnInterface(XDeviceID* device, juce::String& interfaceIP);
    /** A binary-kind command with one segment of the bytes; true for "Ok". */
    static bool XsendTCPBinaryCommand(XDeviceID* device, DormekKaltorCommandID command, const juce::String& target,
                                      const unsigned char* data, int length);
    /** A string-kind command with one segment, not waiting for a reply. */
    static bool XsendTCPStringCommandNoReply(XDeviceID* device, DormekKaltorCommandID command,
                                             const juce::String& target, const juce::String& value);
    /** A binary-kind command with one segment, not waiting for a reply. */
    static bool XsendTCPBinaryCommandNoReply(XDeviceID* device, DormekKaltorCommandID command,
                                             const juce::String& target, const unsigned char* data, int length);
    /** Asks the device for its information and hands the reply to the device-information handler. */
    static bool XsendDeviceInfoRequest(XDeviceID* device);
    /** "Set" "/Dev/PowerOnPreset". */
    static bool XsendDevicePowerOnPresetRequest(XDeviceID* device, unsigned short preset);
    /** One "SetStr" with project ID, netlist hash and size, schematic hash and size. */
    static bool XsetDeviceConfigInfo(XDeviceID* device, const juce::String& projectID, const juce::String& netlistHash,
                                     unsigned int netlistSize, const juce::String& schematicHash,
                                     unsigned int schematicSize);
    /** One "Set" with a "/Dev/PresetDelete" segment per preset, in order. */
    static bool XremoveDevicePreset(XDeviceID* device, const juce::Array<unsigned short>& presets);
    /** "SetStr" "/Dev/FirmwareRun" with the type 0 to 8, no reply awaited. */
    static bool XsendDeviceFirmwareUpgradeSetRequest(XDeviceID* device, DormekKaltorFWUpgradeType type);
    /** "Run" "/Dev/FirmwareRun" with the uploaded firmware's path, no reply awaited. */
    static bool XsendDeviceFirmwareUpgradeRunRequest(XDeviceID* device);
    /** Where the firmware is uploaded on the device before it is run. */
    static const juce::String C_firmwarePath;

    // ---------------------------------------------------------------- parameters
    /** Writes the value with "Set"; true when the device answered "Ok". */
    static bool XsendDSPWrite(XDeviceID* device, juce::String& target, int value);
    /** Reads one value with "GetStr"; true when the reply's first segment has the expected key. */
    static bool XsendCTLRead(XDeviceID* device, juce::String& target, long long expectedKey, juce::String& value);
    /** Reads one DSP value with "Get"; true when the reply's first segment has the expected key
        (no data reads as 0, else its leading decimal number). XsendCTLRead and XsendDSPRead go on
        the device's control connection, after the writes asked before them: one that a write of
        its value withdraws (XmakeWayForWrite) fails at once, without a line, with
        XRequestOutcome::XwasCutForWrite set: the write's answer stands for it. */
    static bool XsendDSPRead(XDeviceID* device, juce::String& target, long long expectedKey, int& value);
    /** Withdraws the read of the target key (0: any) awaited on the device's control connection,
        or waiting for its turn there, once it has waited a moment
        (XTCPKaltorClientConnection::C_readYieldMilliseconds), for a write of the same value
        coming: the write goes behind it on the same connection. Any thread. */
    static void XmakeWayForWrite(XDeviceID* device, long long targetKey = 0);
    /** The next frame heard from the device (a keep-alive reply, an update, a heartbeat) is told
        once to the DSP listeners (XKaltorDSPServiceListener::XDSPKaltorDeviceAnswered): the
        reads of the device that it left unanswered may go again. Any thread. */
    static void XawaitAnswerFrom(unsigned long long deviceID);
    /** Reads the Kaltor parameters of the list in "Get" batches of C_multiReadBatch entries and hands
        each value to the DSP listeners (XDSPKaltorDataUpdated) on the calling thread. */
    static bool XsendDeviceDSPMultipleRead(XDeviceID* device,
                                           juce::Array<XDSPParameterID*, juce::DummyCriticalSection, 0>& parameters);
    /** One "GetStr" with a segment (empty data) per control-logic parameter of the list; every
        segment of the reply goes to the DSP listeners (XDSPKaltorDataUpdated) on the calling
        thread. True when the reply came back and was parsed; an empty list sends nothing. */
    static bool XsendDeviceCTLMultipleRead(XDeviceID* device,
                                           juce::Array<XDSPParameterID*, juce::DummyCriticalSection, 0>& parameters);
    /** One "Get" of the eight resource-usage targets; values (DMDA 1, 2, PMDA 1, 2, external
        memory 1, 2, temperature, DSP write errors) all 0 first, then those the reply carries. */
    static bool XreadDeviceResourceInfo(XDeviceID* device, int32_t (&values)[8]);
    /** The command text of a write and a read, without ESC and CR; empty when refused. */
    static void XobtainDSPWriteCommandString(XDeviceID* device, juce::String& target, int value, juce::String& text);
    static void XobtainDSPReadCommandString(XDeviceID* device, juce::String& target, juce::String& text);
    /** One "Subscribe" / "Unsubscribe" with all targets on the device's update connection; an
        empty list sends nothing. */
    static void XsendDSPSubscriptionMessage(XDeviceID* device,
                                            juce::Array<juce::String*, juce::DummyCriticalSection, 0>& targets);
    static void XsendDSPUnsubscriptionMessage(XDeviceID* device,
                                              juce::Array<juce::String*, juce::DummyCriticalSection, 0>& targets);
    /** Writes a finished frame on the device's update connection, opening it first when missing. */
    static bool xtcpSendUpdateAysncCommand(XDeviceID* device, XKaltorMessage* message);

    /** Entries of a "Get" batch, and the pause after each batch. */
    static constexpr int C_multiReadBatch = 20;
    static constexpr int C_multiReadPauseMilliseconds = 20;

    /** True when the text may stand in a frame: no CR, ESC or NUL. Logs "caller: ..." otherwise. */
    static bool xisFrameSafe(const juce::String& text, const char* caller);

    // ---------------------------------------------------------------- update connections
    /** A device's reply to the device-information request, parsed as a string message: the way
        in of the device records of other devices. Fetch threads and XsendDeviceInfoRequest. */
    void xhandleDeviceInfoReplyMessage(XKaltorMessage* reply);
    /** Asks a device reached by address (not by heartbeats) for its information at the control
        port and brings the record up to date from the reply; a matching reply from the device
        itself goes to the device-service listeners and opens the update connection. False only
        for a missing or non-Kaltor device; a missing reply is logged. Any thread but the message
        thread. */
    static bool XsendWanDeviceInfoQueryRequest(XDeviceID* device);
    /** The walk of a wide-area information reply over the record (see above). */
    void xhandleWanDeviceInfoReply(XKaltorDeviceID& identity, XKaltorMessage& reply);
    static constexpr unsigned int C_wanReplyBlockSize = 1024;
    /** Opens the device's update connection with its start-up subscription unless the update pool
        holds one; false when it existed, or when nothing could be sent without a subscription. */
    bool xcheckAndCreateUpdateTCPConnection(unsigned long long deviceID, const juce::String& ipAddress, int port);
    /** Unsubscribes and releases the device's update connection, and its control connection when
        asked. False for a missing or non-Kaltor device. */
    static bool XdisconnectRemoteDevice(XDeviceID* device, bool releaseControl, bool unused);
    /** Opens the device's update connection again (with its start-up subscription). */
    static void XreconnectRemoteDeviceUpdateConnection(XDeviceID* device);
    /** Makes again, with its start-up subscription, every update connection the service opened
        (or was asked to open) and that the update pool no longer holds active; one released by
        XdisconnectRemoteDevice is no longer wanted. The keeper thread. */
    void xremakeLostUpdateConnections();
    /** True while an update connection is wanted: the keeper has something to watch. */
    bool xwantsUpdateConnections();
    /** The device's update connections are no longer wanted (it was released, or its keep-alive
        reply asks for none): the keeper makes none of them again. Any thread. */
    void xforgetUpdateConnections(unsigned long long deviceID);
    /** Pace of the keeper thread. */
    static constexpr int C_updateRemakeMilliseconds = 1000;
    /** A heartbeat (byHeartbeat) or a frame of the device came. When nothing had come from it for
        C_silenceMilliseconds or longer before (or ever), the absence watch looks at its away
        ports at once. When its heartbeats come again after such a gap, its update connections
        are given up and made again by the keeper (one the device lost in its silence would
        carry nothing), which reads its values again (xnoteUpdateConnectionMade). Any thread. */
    void xnoteDeviceHeard(unsigned long long deviceID, const juce::String& ipAddress, bool byHeartbeat);
    /** Gives up the device's wanted update connections, for the keeper to make again. */
    void xrenewUpdateConnections(unsigned long long deviceID);
    /** A new update connection for the key has been made and its first frame written; when the
        key's connection had been made before (it was lost and is made again), the device may have
        restarted: XDeviceMayHaveRestarted on the device-service listeners, once. */
    void xnoteUpdateConnectionMade(const juce::String& key, unsigned long long deviceID);
    /** A device heard again after this long without a heartbeat or frame had gone away. */
    static constexpr juce::uint32 C_silenceMilliseconds = 3000;
    /** Port of device control connections whose keep-alive replies are read (19150); tests set the
        port of their simulated device. */
    int deviceControlPort = C_controlPort;
    /** Device ID whose keep-alive replies never open an update connection. */
    static constexpr unsigned long long C_noUpdateDeviceID = 99;

    // ---------------------------------------------------------------- file and configuration transfer
    static bool XloadDeviceNetlist(XDeviceID* device, unsigned char* data, unsigned int size);
    static bool XloadDeviceSchematic(XDeviceID* device, unsigned char* data, unsigned int size);
    static bool XloadDevice3rdPartyConfig(XDeviceID* device, unsigned char* data, unsigned int size);
    static bool XloadDeviceCardConfigInfo(XDeviceID* device, unsigned char* data, unsigned int size);
    /** Uploads the file in chunks of C_fileChunkSize, each with its range in the target, holding
        the device's transfer lock (XKaltorDeviceTransferLock) from the first chunk to the last. */
    static bool XloadDeviceFile(XDeviceID* device, juce::String& fileName, unsigned char* data, unsigned int size);
    /** Downloads a file of the given size in chunks into the buffer, under the device's transfer
        lock as the upload. */
    static bool XreadDeviceFile(XDeviceID* device, juce::String& fileName, unsigned char* buffer, unsigned int size);
    static bool XdeleteDeviceFile(XDeviceID* device, juce::String& fileName);
    static bool XreadDeviceFileInfo(XDeviceID* device, juce::String& fileName, unsigned int& size, juce::String& hash);
    static bool XreadDeviceConfigInfo(XDeviceID* device, juce::String& projectID, juce::String& netlistHash,
                                      unsigned int& netlistSize, juce::String& schematicHash,
                                      unsigned int& schematicSize);
    static bool XreadDeviceNetlist(XDeviceID* device, unsigned char* buffer, unsigned int size);
    static bool XreadDevice3rdPartyConfig(XDeviceID* device, unsigned char* buffer, unsigned int size);
    /** "Download" "/Dev/Schematic" into the buffer, which must be filled exactly (size bytes);
        progress with label 260 at 0.0 and 1.0. */
    static bool XreadDeviceSchematic(XDeviceID* device, unsigned char* buffer, unsigned int size);
    static bool XreadDevicePresetData(XDeviceID* device, unsigned short preset, unsigned char* buffer,
                                      unsigned int size);
    /** size: the capacity on entry, the bytes copied on success, 0 on failure. */
    static bool XreadDeviceCurrentDSPValue(XDeviceID* device, unsigned char* buffer, unsigned int& size);
    /** Four arrays of 200 entries: status (0 present, 0xFF absent), size, two texts. */
    static bool XreadDevicePresetInfo(XDeviceID* device, unsigned char* status, int* sizes, juce::String* firstTexts,
                                      juce::String* secondTexts, unsigned short unused);
    static bool XreadDeviceRTClock(XDeviceID* device, juce::String& clock);
    /** "name[start end total]". */
    static juce::String XmakeFileChunkTarget(const juce::String& fileName, unsigned int start, unsigned int end,
                                             unsigned int total);
    /** Reads the 80-byte preset information records (the one reader of that reply's data). */
    static void XinterpretPresetInfo(const unsigned char* data, unsigned int length, unsigned char* status, int* sizes,
                                     juce::String* firstTexts, juce::String* secondTexts);
    static constexpr unsigned int C_fileChunkSize = 1048576;
    static constexpr int C_presetInfoRecordSize = 80;

    // The readers of the transfer replies: each takes the reply as received (its bytes, which the
    // message reader unstuffs in place, and its length, never read past) and is the one reader of
    // that reply, for the transfers above as for the tests.
    /** A "Download" or "DownloadFile" reply: the data of its first segment copied into the buffer
        when the segment names the target (any with DORMEK_TARGET_NONE), has data and fits the
        capacity, or, with exact, has exactly that length. size: the capacity in, the bytes
        copied out. */
    static bool XreadDownloadReply(unsigned char* reply, unsigned int length, DormekSystemTargetID target, bool exact,
                                   unsigned char* buffer, unsigned int& size);
    /** A "GetFileInfo" reply: true when it gave both the size and the hash. */
    static bool XreadFileInfoReply(unsigned char* reply, unsigned int length, unsigned int& size, juce::String& hash);
    /** A "GetStr" reply of the configuration targets: true when the reply reads (targets it
        lacks stay empty or 0). */
    static bool XreadConfigInfoReply(unsigned char* reply, unsigned int length, juce::String& projectID,
                                     juce::String& netlistHash, unsigned int& netlistSize, juce::String& schematicHash,
                                     unsigned int& schematicSize);
    /** A "GetStr" reply of "/Sys/Clock": true when it gave the clock. */
    static bool XreadRTClockReply(unsigned char* reply, unsigned int length, juce::String& clock);
    /** A "Download" reply of "/Dev/PresetInfo": its records into the four arrays of
        XDeviceID::C_presetCount entries (presets it lacks untouched); false when it is no such
        reply or holds no whole record. */
    static bool XreadPresetInfoReply(unsigned char* reply, unsigned int length, unsigned char* status, int* sizes,
                                     juce::String* firstTexts, juce::String* secondTexts);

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


private:
    friend class XKaltorDeviceInfoFetcher;
    friend class XKaltorUpdateConnectionKeeper;

    // ---------------------------------------------------------------- datagrams
    void xhandleHeartBeat(unsigned char* frame, unsigned int length);
    void xhandleUDPTest(unsigned char* frame, unsigned int length);
    void xhandleReset(unsigned char* frame, unsigned int length);
    void xhandleEthernetSetup(unsigned char* frame, unsigned int length);
    /** True when the "/Int/DestMac" data addresses this application (its own MAC text or the
        broadcast MAC text, byte for byte). */
    bool xisAddressedHere(const unsigned char* data, unsigned int length) const;
    /** Queues a device-information fetch unless one for the device is queued or running; true
        when queued. */
    bool xqueueDeviceInfoFetch(const XKaltorDeviceInfoFetch& fetch);
    /** The next queued fetch, marked running; false when none waits, the fetcher then marked
        waiting for one. Fetch threads. */
    bool xtakeDeviceInfoFetch(XKaltorDeviceInfoFetch& fetch, XKaltorDeviceInfoFetcher& fetcher);
    /** Runs one fetch, reports the device's online count with the heartbeat's status (as the
        heartbeat would have after an exchange of its own) and forgets the device's running mark.
        Fetch threads. */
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
    /** The message's frame as it stands (empty for none), copied under the lock of the prepared
        messages, which may be one of them. */
    juce::MemoryBlock xcopyFrame(XKaltorMessage* message);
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

    /** One update connection the service wants, by the update pool's key. */
    struct XUpdateLink
    {
        unsigned long long deviceID = 0;
        juce::String ipAddress;
        int port = 0;
        /** Made once already: a new connection is one made again. */
        bool made = false;
    };
    /** Guards wantedUpdates. */
    juce::CriticalSection wantedUpdateLock;
    /** Noted by xcheckAndCreateUpdateTCPConnection, dropped by XdisconnectRemoteDevice and by
        XstopClient. */
    std::map<juce::String, XUpdateLink> wantedUpdates;
    /** Signalled when the first update connection is wanted and at the keeper's stop: what the
        keeper sleeps on while none is. */
    juce::WaitableEvent updatesWanted;
    /** Started by XstartClient, stopped by XstopClient (message thread). */
    std::unique_ptr<XKaltorUpdateConnectionKeeper> updateKeeper;
    /** Guards lastHeard, lastHeartbeat and answersAwaited. */
    juce::CriticalSection heardLock;
    /** Millisecond counter when each device was last heard (xnoteDeviceHeard), and when its
        last heartbeat came. */
    std::map<unsigned long long, juce::uint32> lastHeard;
    std::map<unsigned long long, juce::uint32> lastHeartbeat;
    /** Devices whose next frame heard is told to the DSP listeners (XawaitAnswerFrom). */
    std::set<unsigned long long> answersAwaited;

    XKaltorListenerList<XKaltorDeviceServiceListener> deviceServiceListeners;
    XKaltorListenerList<XKaltorDSPServiceListener> dspServiceListeners;
    XKaltorListenerList<XKaltorControlCommandListener> controlCommandListeners;

public:
    /** Progress of a transfer to every device-service listener, the last registered first. */
    void xreportProgress(unsigned long long deviceID, bool first, bool last, int labelEntry, double fraction);
    /** The device as a Kaltor record with the control pool, or null after the operation's log line. */
    std::shared_ptr<XTCPKaltorClient> xcontrolPool() { return clients.XgetTCPClient(); }
    std::shared_ptr<XTCPKaltorClient> xupdatePool()
    {
        const juce::ScopedLock sl(updatePoolLock);
        return updatePool;
    }
    /** Sends the frame and waits for an "Ok" reply on the control pool, logging
        "XKaltorService::op: Null device..." or "XKaltorService->op: Error writing TCP message..."
        on failure. valueRead: a read given up for a write fails at once without a line
        (XRequestOutcome::XwasCutForWrite); the caller's write answers for it. */
    bool xrequestWithReply(const char* operation, XDeviceID* device, XKaltorMessage& message, juce::MemoryBlock& reply,
                           unsigned int& replyLength, bool valueRead = false);

    /** Parses a read's reply with the message (of the request's kind) and hands every segment's
        value to the DSP listeners (XDSPKaltorDataUpdated), on the calling thread; false when the
        reply does not parse. */
    bool xreportReadValues(XKaltorMessage& answer, juce::MemoryBlock& reply, unsigned int replyLength,
                           long long deviceKey);

private:
    /** Reads one value of "Update"/"UpdateStr" frames and keep-alive replies. */
    void xhandleUpdateFrame(unsigned long long deviceID, unsigned char* frame, unsigned int length,
                            DormekKaltorCommandID command);
    void xhandleKeepAliveReply(unsigned long long deviceID, const juce::String& ipAddress, unsigned char* frame,
                               unsigned int length);
    /** The start-up subscription targets of the device from the DSP listeners, as texts. */
    juce::StringArray xobtainStartupSubscriptions(unsigned long long deviceID);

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
