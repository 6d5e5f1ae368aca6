#pragma once
// The network service of other makers' devices whose protocols are described in XML: it registers
// each device a design uses (its protocol, a UDP server for its replies when the protocol asks for
// one, the messages its frames are tried against, its start messages and periodic messages), sends
// the periodic messages from its own thread every 200 ms (asleep while no device has any), turns
// the frames devices send into parameter values for its listeners, and writes and reads parameters
// for the value proxies.
// One static instance, thread "Generic Control Network Service", living for the whole program.
//
// Threads: the application's and device models' threads register, clear, start and stop; the
// service thread sends periodic messages and deletes retired lists; generic TCP connection threads
// and generic UDP server threads deliver frames (XgenericMessageHandler); pooled proxy threads run
// the commands. Locks: registryLock guards every map, the list of all lists, the lists' busy flags
// and processingEnabled; udpSendLock serialises UDP sending and the stopping of UDP servers and is
// taken before registryLock where both are held; the clients' own pointer lock is innermost. A list's busy flag keeps it to one thread and from being deleted.

#include <juce_core/juce_core.h>
#include <atomic>
#include <memory>

#include "ids/DormekControlTransportType.h"
#include "net/XGenericDSPServiceListener.h"
#include "ids/XGenericProtocolListener.h"
#include "net/XNetworkThread.h"
#include "net/XServiceClients.h"

class XDeviceGenericParameterID;
class XDSPGenericParameterID;
class XGenericMessage;
class XGenericMessageDescription;
class XGenericMessageProcessingList;
class XGenericProtocolDescription;
class XTCPGenericClient;
class XUDPGenericServer;

class XGenericDSPService : public XGenericProtocolListener, public XNetworkThread
{
public:
    XGenericDSPService();
    /** Deletes the retired lists, empties the maps and stops and deletes clients still held. */
    ~XGenericDSPService() override;

    /** The one instance. */
    static XGenericDSPService* XgetInstance() { return &C_Singleton; }

    /** Replaces both clients by new ones: the old TCP pool is stopped and unlinked, the old UDP
        client stopped, both deleted (once no command holds them any more); the new TCP pool gets
        the idle limit 500 ms and the service as its only listener; both join the network tick and
        run. Not on a connection or service thread. */
    static void XstartClient();
    /** Stops, unlinks and deletes both clients without making new ones. */
    static void XstopClient();

    /** Registers one device: its UDP server and receive list when the protocol needs a server, its
        periodic list, and for TCP its protocol, receive list and start list, whose frames are sent
        when a new connection had to be opened. True on success, also when the same TCP protocol is
        registered for the device already. False for a null protocol, and with the user's error
        text (message-table entries 236 to 239 and the address) when a UDP server cannot start,
        another protocol holds the device's address and port, or the start messages cannot be
        sent (the lists made stay registered then). */
    static bool XregisterGenericProtocolProcessing(const juce::String& ipAddress, XGenericProtocolDescription* protocol,
                                                   XDeviceGenericParameterID* deviceAttributes, juce::String& errorText);
    /** Unregisters every device: processing off, pooled TCP connections inactive, UDP servers
        stopped (120000 ms each) and deleted, every list retired and every map emptied; retired
        lists not busy are deleted at once, busy ones by a later clean-up. */
    static void XclearAllGenericProtocolProcessing();

    /** One frame from a device: recognised against the device's receive list (or decoded as a
        Varn frame) and handed to the listeners as parameter values. Frames from unregistered
        addresses, that match no message, or that find their list busy are dropped. On the
        delivering connection's or UDP server's thread. */
    void XgenericMessageHandler(DormekControlTransportType transport, juce::String& ipAddress, int port,
                                const unsigned char* data, unsigned int length) override;

    /** Reads one frame a device sent with the messages its protocol processes: the first message
        that takes the frame gives, through each of its processing proxies in turn, the parameter
        into identity and the value to the listeners. Never reads past length. The one reader of
        processed frames: the frame handler, the tests and fuzz targets call it. */
    void XreadProcessedFrame(const juce::OwnedArray<XGenericMessage>& messages, XDSPGenericParameterID* identity,
                             const unsigned char* data, unsigned int length);

    /** Decodes one Varn frame (0x01, two bytes not examined, then tagged items up to tag 2 or the
        end) into the working identity and hands every committed value to the listeners. Never
        reads past length; a frame shorter than 4 bytes or not starting with 0x01 gives nothing.
        The one reader of Varn frames: the frame handler, the tests and fuzz targets call it. */
    void xprocessDormekVarnMessage(XGenericProtocolDescription* protocol, XDSPGenericParameterID* identity,
                                   const unsigned char* data, unsigned int length);

    /** Writes or reads one parameter over TCP: builds the frame of message (none: nothing is
        written) from the identity, proxy values and value, sends the device's start messages when a
        new connection opens, sends the frame, and when a reply message is given waits up to
        10000 ms for the reply and hands its values to the listeners. True when sent and, with a
        reply message, a matching reply arrived. A pooled proxy thread. */
    static bool XsendDSPTCPCommand(XGenericProtocolDescription* protocol, XGenericMessageDescription* message,
                                   XGenericMessageDescription* replyMessage, XDSPGenericParameterID* identity,
                                   const juce::Array<juce::var*>* proxyValues, const juce::var& value);
    /** Writes or reads one parameter by UDP; replies arrive as frames through the device's UDP
        server. True when the datagram was sent. A pooled proxy thread. */
    static bool XsendDSPUDPCommand(XGenericProtocolDescription* protocol, XGenericMessageDescription* message,
                                   XDSPGenericParameterID* identity, const juce::Array<juce::var*>* proxyValues,
                                   const juce::var& value);

    /** Appends a listener unless it is there already. Any thread. */
    void XaddListener(XGenericDSPServiceListener* listener);
    /** Removes a listener; a call to it that has begun may still finish. Any thread. */
    void XremoveListener(XGenericDSPServiceListener* listener);

    /** The current clients (null when none); a holder keeps a replaced client alive until it lets
        go. Any thread. */
    std::shared_ptr<XTCPGenericClient> XgetTCPClient() { return clients.XgetTCPClient(); }
    std::shared_ptr<XUDPClient> XgetUDPClient() { return clients.XgetUDPClient(); }

    /** Set by the owner to end the thread's loop and abandon frame processing; cleared when the
        thread starts. */
    std::atomic<bool> exitFlag { false };

    static XGenericDSPService C_Singleton;

    static const char* const C_threadName; // "Generic Control Network Service"
    /** The pause of the thread's loop. */
    static constexpr int C_loopMilliseconds = 200;
    /** The loop's running total after which retired lists are deleted (about once a minute). */
    static constexpr int C_cleanupTicks = 59800;
    static constexpr int C_tcpIdleLimitMilliseconds = 500;
    static constexpr int C_replyWaitMilliseconds = 10000;
    static constexpr int C_udpServerStopMilliseconds = 120000;
    /** Message-table entries of the registration errors. */
    static constexpr int C_multipleProtocolText = 236, C_cannotConnectText = 237, C_connectionHeldText = 238,
                         C_udpServerText = 239;

protected:
    /** Every 200 ms while a registered device has periodic or start-offset messages ahead: the
        due ones of every TCP and UDP device; about once a minute the clean-up. With none ahead it
        cleans up and sleeps until a registration or its stop. Own thread. */
    void xrun() override;
    /** Ends the sleep of a thread with nothing to send (its stop). */
    void xwakeUp() override;

private:
    using ListMap = juce::HashMap<juce::String, XGenericMessageProcessingList*>;

    /** Opens, starts and records the UDP server of a device under the UDP key; false (logged when
        the key is taken) when it cannot. Under registryLock. */
    bool xstartUDPServer(const juce::String& udpKey, const juce::String& ipAddress, XGenericProtocolDescription* protocol,
                         int& actualPort);
    /** A device's protocol under the key, its sequence number set to 0, and its receive list.
        Under registryLock. */
    void xregisterReceiving(DormekControlTransportType transport, const juce::String& ipAddress, int port,
                            const juce::String& key, XGenericProtocolDescription* protocol,
                            XDeviceGenericParameterID* deviceAttributes);
    /** The device's receive list for the transport under the key, made once. Under registryLock. */
    void xregisterProcessingMessage(DormekControlTransportType transport, const juce::String& ipAddress, int port,
                                    const juce::String& key, XGenericProtocolDescription* protocol,
                                    XDeviceGenericParameterID* deviceAttributes);
    /** The device's periodic list for the transport under the key, made once; its messages carry
        the dynamic UDP port. Under registryLock. */
    void xregisterPeriodicMessage(DormekControlTransportType transport, const juce::String& ipAddress, int port,
                                  const juce::String& key, XGenericProtocolDescription* protocol,
                                  XDeviceGenericParameterID* deviceAttributes, int dynamicUDPPort);
    /** The TCP start list of a device under the key, made once, its sequence numbers continuing the
        device's. Under registryLock. */
    void xregisterStartMessage(const juce::String& ipAddress, const juce::String& key,
                               XGenericProtocolDescription* protocol, XDeviceGenericParameterID* deviceAttributes);
    /** A new list of the device with its working identity: the protocol's defaults, the device's
        attributes when given, the device's address. Owned by allLists. */
    XGenericMessageProcessingList* xcreateList(XGenericProtocolDescription* protocol, const juce::String& ipAddress,
                                               int port, int localUDPPort, XDeviceGenericParameterID* deviceAttributes);
    /** Sends the start frames of the device's start list, if it has one, on a new connection only
        (the frames are copied under registryLock and sent without taking it again). True when there
        was nothing to send or every frame was written. */
    bool xsendStartupMessages(XTCPGenericClient& client, const juce::String& ipAddress,
                              XGenericProtocolDescription* protocol, const juce::String& key);
    /** True while processing is enabled and a periodic list has a message that will fall due (a
        period, or a start offset not yet passed). Takes registryLock. Own thread. */
    bool xhasSendsAhead();
    /** True while a retired list waits for the clean-up. Takes registryLock. */
    bool xhasRetiredLists();
    /** The periodic messages due in this loop of one transport. Own thread. */
    void xsendPeriodicMessages(DormekControlTransportType transport);
    /** Sends one periodic frame of a UDP list: from the UDP server on the list's local port when
        there is one, otherwise through the UDP client. Under udpSendLock. */
    void xsendPeriodicUDPFrame(XUDPClient* client, const XGenericMessageProcessingList& list, int index);
    /** Deletes the retired lists that are not busy. Takes registryLock (which also keeps it from
        racing a registration). */
    void xcheckAndCleanupProcessingList();
    /** Hands (identity, value, createIfNeeded) to every listener, the last registered first. */
    void xnotifyListeners(XDSPGenericParameterID* identity, juce::var& value, bool createIfNeeded);
    /** Marks every list of the map retired and empties the map. Under registryLock. */
    static void xretireLists(ListMap& lists);

    static juce::String xkey(const juce::String& ipAddress, int port);

    /** Set by each successful registration, cleared by the clear-all; periodic messages go out only
        while set. Under registryLock. */
    bool processingEnabled = false;

    /** The TCP pool (idle limit 500 ms, the service its only listener) and the UDP client. */
    XServiceClients<XTCPGenericClient> clients;

    /** The protocol of each registered TCP device, by IP ":" REMOTE_PORT; not owned. */
    juce::HashMap<juce::String, XGenericProtocolDescription*> tcpProtocols { 101 };
    /** The protocol of each device's UDP server, by IP ":" UDP_SERVER_PORT; not owned. */
    juce::HashMap<juce::String, XGenericProtocolDescription*> udpProtocols { 101 };
    juce::HashMap<juce::String, int> tcpSequenceNumbers { 101 };
    juce::HashMap<juce::String, int> udpSequenceNumbers { 101 };
    /** The UDP server of each device, by UDP key; owned, deleted under udpSendLock. */
    juce::HashMap<juce::String, XUDPGenericServer*> udpServers { 101 };
    /** The local port each device's server actually listens on, by UDP key. */
    juce::HashMap<juce::String, int> udpServerPorts { 101 };
    /** The server that sends from a local port. */
    juce::HashMap<int, XUDPGenericServer*> udpServersByPort { 101 };
    /** The UDP key of the server on a local port: a server delivers its frames with the port it
        actually listens on, which differs from the registered one when that was 0. */
    juce::HashMap<int, juce::String> udpKeysByServerPort { 101 };
    juce::CriticalSection udpSendLock;

    ListMap tcpReceiveLists { 101 };
    ListMap tcpStartLists { 101 };
    ListMap tcpPeriodicLists { 101 };
    ListMap udpReceiveLists { 101 };
    ListMap udpPeriodicLists { 101 };
    /** Every list made, until the clean-up deletes it. */
    juce::OwnedArray<XGenericMessageProcessingList> allLists;
    juce::CriticalSection registryLock;
    /** Signalled by each successful registration and by the stop: what the thread with nothing to
        send sleeps on. A signal given before it sleeps is kept. */
    juce::WaitableEvent registered;

    /** Not owned; guarded by listenerLock, called outside it. */
    juce::Array<XGenericDSPServiceListener*> listeners;
    juce::CriticalSection listenerLock;

    JUCE_DECLARE_NON_COPYABLE(XGenericDSPService)
};
