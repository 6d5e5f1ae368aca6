#pragma once
// The application's end of the Brivanta protocol. One static object, C_Singleton, with its own
// thread "Brivanta Network Service". It listens on three UDP ports for heartbeats, device
// information, test answers and DSP value broadcasts and hands them to its listeners (on the UDP
// processor threads); it owns the pooled TCP client and the UDP client through which every request
// to a device travels (static operations run on the caller's thread, usually a proxy worker); and
// in device mode it answers commands and uploads as a Brivanta device on a TCP server (on the TCP
// processor threads). The application starts, suspends, resumes and stops it from the message
// thread; the service thread itself only sends the heartbeat and the device information, and only
// in device mode, which this application never switches on: out of it the thread sleeps.

#include <juce_core/juce_core.h>
#include <atomic>
#include <memory>

#include "net/DormekBrivantaProtocol.h"
#include "net/XBrivantaServiceListener.h"
#include "core/XLabelTextID.h"
#include "net/XMessageFilterListener.h"
#include "net/XNetworkThread.h"
#include "net/XServerListener.h"

class XDeviceID;
class XDSPDormekParameterID;
class XBrivantaDSPMultiWriteMessage;
class XBrivantaDeviceID;
class XTCPClient;
class XTCPServer;
class XUDPClient;
class XUDPBrivantaServer;
class XDSPDormekParameterID;

/** Direction of a command sequence: the device sends the block, or the application does. */
enum XBrivantaCommandSequenceType
{
    BRIVANTA_SEQUENCE_READ = 0,
    BRIVANTA_SEQUENCE_LOAD = 1
};

/** The load-type byte of a begin message; every caller passes 0. */
enum XBrivantaDataLoadType
{
    BRIVANTA_DATA_LOAD_DEFAULT = 0
};

/** The kinds of bulk load the application receives as a device (index of C_receivingBulkLoadFileName). */
enum XBrivantaBulkLoadType
{
    BRIVANTA_BULK_NETLIST = 0,
    BRIVANTA_BULK_SCHEMATIC = 1,
    BRIVANTA_BULK_FIRMWARE = 2,
    BRIVANTA_BULK_PRESET = 3,
    BRIVANTA_BULK_FILE = 4,
    BRIVANTA_BULK_PANEL_MINI = 5
};

enum XBrivantaBulkLoadAction
{
    BRIVANTA_BULK_BEGIN = 0,
    BRIVANTA_BULK_SEGMENT = 1,
    BRIVANTA_BULK_END = 2
};

class XBrivantaService : public XNetworkThread, public XServerListener, public XMessageFilterListener
{
public:
    /** Every pointer null, every flag false; nothing runs until XstartService. */
    XBrivantaService();
    /** Ends the thread, then deletes the bulk-load streams, the messages, the clients and the
        servers (stopping whatever still runs). */
    ~XBrivantaService() override;

    // ---------------------------------------------------------------- life cycle (message thread)
    /** Starts the clients, builds the heartbeat and device-information messages, opens the UDP
        servers (ports that failed to open go into failedPorts) and starts the thread. */
    void XstartService();
    /** Stops sending, the clients and the servers; the thread sleeps until the resume. */
    void XsuspendService();
    /** Rebuilds the clients and servers that suspend took down. */
    void XresumeService();
    /** Stops and deletes the servers and ends the thread loop (the thread is woken, not waited for). */
    void XstopService();
    /** Replaces the TCP and UDP clients by new ones registered with the network tick and running. */
    void XstartClient();
    /** Stops and deletes both clients. */
    void XstopClient();

    /** Listener registration before the servers run; a listener already there is not added twice. */
    void XaddDeviceServiceListener(XBrivantaDeviceServiceListener* listener);
    void XremoveDeviceServiceListener(XBrivantaDeviceServiceListener* listener);
    void XaddDSPServiceListener(XBrivantaDSPServiceListener* listener);
    void XremoveDSPServiceListener(XBrivantaDSPServiceListener* listener);

    /** Devices whose DSP broadcasts on the broadcast port are passed on; any thread. */
    void XaddInterestedDSPBroadcastDeviceID(juce::int64 deviceKey);
    void XremoveInterestedDSPBroadcastDeviceID(juce::int64 deviceKey);

    // ---------------------------------------------------------------- server side
    /** The broadcast port's filter: drops Brivanta frames of devices outside the interest set and
        every frame of another protocol. UDP server thread. */
    void XcheckMessageFilter(XNetworkProtocol protocol, void* frame, unsigned int length, bool* drop) override;
    /** One datagram of the three UDP servers (length: the bytes held); writes the result code.
        UDP processor threads. */
    void XudpMessageHandler(juce::MemoryBlock& frame, unsigned int length, unsigned char* result) override;
    /** One frame on the device-mode TCP server (length: its length field); builds the reply into
        the reply block and sets its length (0: none). TCP processor threads. */
    void XtcpMessageHandler(int connectionID, juce::MemoryBlock& frame, unsigned int length, juce::MemoryBlock& reply,
                            unsigned int* replyLength, unsigned char* result) override;
    /** Numbers the connection, so that a bulk load stays with the connection that began it. */
    void XtcpConnectionCreatedHandler(XTCPProcessor* processor, int port) override;
    /** Abandons the bulk loads the leaving connection began. */
    void XtcpConnectionRemovedHandler(XTCPProcessor* processor, int port) override;

    /** One step of a bulk load received as a device; the result byte of the reply. The state of a
        kind belongs to the connection that began it. segment is given for action 1 only. */
    unsigned char xhandleBulkDataLoadMessage(XBrivantaBulkLoadType kind, XBrivantaBulkLoadAction action,
                                             XBrivantaCPUDataLoadMessage* segment, int connectionID = -1);

    // ---------------------------------------------------------------- UDP sends (any thread)
    /** Addresses, completes and sends a frame by UDP to the device (null: broadcast). */
    bool xudpSendCommand(XDeviceID* target, XBrivantaMessage* message);
    /** As xudpSendCommand; without target once by the default route and once per local interface. */
    bool xudpSendCommandToAllInterfaces(XDeviceID* target, XBrivantaMessage* message);
    /** Sends the UDP test answer 0x8037 to the device (null: broadcast); false only without UDP client. */
    bool XsendDeviceUDPTestResponse(XDeviceID* target);

    // ---------------------------------------------------------------- requests (caller's thread)
    /** One request and its reply, a framed exchange of the pool (XTCPClient::XexchangeFramed),
        each reply told by what it names (XBrivantaMessage::XanswersRequest). A single-parameter
        DSP read or a DSP multi-read is a read and a single-parameter DSP write a write to the
        pool (XTCPClient::XExchangeKind): the device's writes go before its reads asked after
        them, a write or a command asked while a read waits is written behind it on the same
        connection, and a read the device dropped is asked again at once. A read withdrawn for
        its caller's write (XmakeWayForWrite) is asked again after it, or, with returnWhenCut,
        fails at once without a line (XRequestOutcome::XwasCutForWrite): the caller's write then
        answers for it. */
    static bool xtcpSendCommandAndGetReply(XDeviceID* device, XBrivantaMessage* request, XBrivantaMessage* reply,
                                           bool returnWhenCut = false);

    // ---------------------------------------------------------------- parameter values (pooled proxy threads)
    /** Writes one parameter's value (a single-parameter DSP write, value 32-bit big-endian) and
        waits for the acknowledgement; false (logged) without TCP client or on any failure. */
    static bool XsendDSPWriteCommand(XDeviceID* device, XDSPDormekParameterID* parameter, int value);
    /** Reads one parameter's value; on success every DSP listener, the last registered first,
        gets XDSPBrivantaDataUpdated with the device's ID, the parameter and the value. */
    static bool XsendDSPReadCommand(XDeviceID* device, XDSPDormekParameterID* parameter, int& value);
    /** The parameter's read, waiting for its reply or for its turn on the device's connection,
        is withdrawn for the parameter's own write that waits for it (XTCPClient::XcutReadOnWay):
        the connection stays, the write goes behind the read, and the read's caller asks it
        again. Any thread. */
    static void XmakeWayForWrite(XDeviceID* device, XDSPDormekParameterID* parameter);
    /** The frame of that write (or read, without value) for display: the first device-ID field the
        device's MAC, the second this system's, transport byte 1, as lower-case hex pairs each
        followed by one space. Empty without device or parameter. */
    static juce::String XobtainDSPCommandText(XDeviceID* device, XDSPDormekParameterID* parameter, bool write,
                                              int value);
    static bool xtcpSendCommand(XDeviceID* device, XBrivantaMessage* request);
    static bool xtcpSendExtendedMessageCommandAndGetReply(XDeviceID* device, XBrivantaMessage* request,
                                                          XBrivantaMessage* reply);
    static bool xtcpSendCommandWithNoReply(XDeviceID* device, XBrivantaMessage* request);
    static bool xtcpSendSimpleCPUActionCommandMessage(XDeviceID* device, XBrivantaCPUCommand command,
                                                      unsigned char action);

    static void XsendDeviceInfoRequest();
    static bool XsendNetlistInfoRequest(XDeviceID* device, juce::uint32& netlistID, juce::String& name);
    static bool XsendSchematicInfoRequest(XDeviceID* device, juce::uint32& schematicID, juce::String& name);
    /** Fills entries 0 to 69 of the three arrays (each at least 70 long), ten per request. */
    static bool XsendPresetInfoRequest(XDeviceID* device, unsigned char* status, juce::String* firstTexts,
                                       juce::String* secondTexts);
    static bool XreadFileInfoFromDevice(XDeviceID* device, const juce::String& fileName, juce::String& hash,
                                        juce::uint32& size);
    static bool XreadDeviceRTClock(XDeviceID* device, juce::String& clock);
    static bool XloadNetlistInfoToDevice(XDeviceID* device, juce::uint32 netlistID, const juce::String& name);
    static bool XloadSchematicInfoToDevice(XDeviceID* device, juce::uint32 schematicID, const juce::String& name);
    static bool XloadPCPanelConfigToDevice(XDeviceID* device, const juce::String& name, const void* data,
                                           juce::uint32 size);
    static bool XloadPCImageFileToDevice(XDeviceID* device, const juce::String& name, const void* data,
                                         juce::uint32 size);
    static bool XloadAndroidFirmwareToDevice(XDeviceID* device, const juce::String& name, const void* data,
                                             juce::uint32 size);
    static bool XsendDeviceNetlistRunRequest(XDeviceID* device);
    static bool XsendDeviceNameChangeRequest(XDeviceID* device, const juce::String& name);
    /** TCP reset with acknowledgement, then (viaUDP) the same frame by UDP; true only when every
        attempted send succeeded. The first flag is accepted and not used. */
    static bool XsendRemoteResetRequest(XDeviceID* device, bool unused, bool viaUDP);
    static bool XsendDeviceFirmwareUpgradeRunRequest(XDeviceID* device);
    static bool XperformUdpTest(XDeviceID* device);
    /** The UDP test probe to the device through the local interface whose address text is
        interfaceName (the client's default interface when it is not one of this computer's), with
        the broadcast device ID as destination. False only without UDP client (a failed send is
        logged and still counts as a probe sent). */
    static bool XsendUDPTestToInterface(XDeviceID* device, const juce::String& interfaceName);
    /** A CPU command without data, answered by an acknowledgement (TCP test, clear user data). */
    static bool xtcpSendSimpleCPUCommandMessage(XDeviceID* device, XBrivantaCPUCommand command);
    static bool XsendDevicePasswordChangeRequest(XDeviceID* device, const juce::String& password);
    /** The main interface from the record's address fields, the Dante interfaces from its dante
        records. */
    static bool XsendDeviceEthernetSetupRequest(XDeviceID* device, const XBrivantaDeviceID* settings);
    static bool XsendDevicePresetRecallRequest(XDeviceID* device, unsigned short presetNumber);
    /** The preset enable mask: 70 bytes, byte n 0x00 when the design holds preset n, else 0xFF. */
    static bool XloadPresetMaskToDevice(XDeviceID* device, const unsigned char* mask);
    /** The site master's clear-configuration (0x0048) and reload-configuration (0x0047) commands. */
    static bool XsendDeviceSiteManagerClearConfigRequest(XDeviceID* device);
    static bool XsendDeviceSiteManagerConfigReloadRequest(XDeviceID* device);
    /** Reads the values of count parameters (1 to 70) in one multi-read request and hands each value
        of the reply to the DSP service listeners with the device's key. */
    static bool XsendDSPReadCommand(XDeviceID* device, XDSPDormekParameterID* const* parameters, int count);
    static bool XloadRTClockToDevice(XDeviceID* device, const juce::String& clock);
    static bool XloadDNSIPToDevice(XDeviceID* device, const unsigned char* dnsServer);
    static bool XloadTimeZoneToDevice(XDeviceID* device, bool ntp, const juce::String& timeZone);
    static bool XreadDeviceMiradoInfo(XDeviceID* device, bool& ntp, juce::String& timeZone, unsigned char* dnsServer,
                                      juce::StringArray& texts);

    // ---------------------------------------------------------------- command sequences (caller's thread)
    static bool xtcpSendCommandSequenceAndGetReply(XDeviceID* device, XBrivantaCommandSequenceType type,
                                                   XBrivantaCPUCommand beginCommand, XBrivantaCPUCommand endCommand,
                                                   XBrivantaDataLoadType loadType, unsigned short segmentSize,
                                                   XBrivantaCPUDataLoadMessage* dataMessage, unsigned char* block,
                                                   juce::uint32 length, bool exactSizeReplies, XLabelTextID label);
    static bool XreadNetlistFromDevice(XDeviceID* device, unsigned char* block, juce::uint32 length);
    static bool XloadNetlistToDevice(XDeviceID* device, unsigned char* block, juce::uint32 length);
    static bool XreadSchematicFromDevice(XDeviceID* device, unsigned char* block, juce::uint32 length);
    static bool XloadSchematicToDevice(XDeviceID* device, unsigned char* block, juce::uint32 length);
    static bool Xread3rdPartyConfigFromDevice(XDeviceID* device, unsigned char* block, juce::uint32 length);
    static bool Xload3rdPartyConfigToDevice(XDeviceID* device, unsigned char* block, juce::uint32 length);
    static bool XreadMiniPanelConfigFromDevice(XDeviceID* device, unsigned char* block, juce::uint32 length);
    static bool XreadPresetDataFromDevice(XDeviceID* device, unsigned short presetNumber, unsigned char* block,
                                          juce::uint32 length);
    static bool XreadFirmwareFromDevice(XDeviceID* device, unsigned char* block, juce::uint32 length,
                                        unsigned short segmentSize);
    static bool XreadZipFirmwareFromDevice(XDeviceID* device, unsigned char* block, juce::uint32 length,
                                           unsigned short segmentSize);
    /** Loads a named file with the 32 hexadecimal digits of its MD5. */
    static bool XloadFileToDevice(XDeviceID* device, const juce::String& fileName, const juce::String& hash,
                                  const unsigned char* data, juce::uint32 length);

    // ---------------------------------------------------------------- data
    static XBrivantaService* XgetInstance() { return &C_Singleton; }
    static XBrivantaService C_Singleton;
    /** Data: the temporary files of the six bulk-load kinds, in kind order. */
    static const juce::String C_receivingBulkLoadFileName[6];
    static constexpr int C_bulkLoadKindCount = 6;

    static constexpr int C_deviceTCPPort = 10001;
    static constexpr int C_deviceUDPPort = 10002;
    static constexpr int C_broadcastUDPPort = 10006;
    static constexpr int C_thirdUDPPort = 10003;
    /** Pause before the one retry of a busy request, and after a second busy answer. */
    static constexpr int C_busyRetryMilliseconds = 2000;
    static constexpr unsigned char C_resultDone = 0;
    static constexpr unsigned char C_resultNonZeroReceived = 0x80;
    static constexpr unsigned char C_resultDeviceInfoMismatch = 0x81;
    static constexpr unsigned char C_resultUnexpectedPayload = 0x82;
    static constexpr unsigned char C_resultUnexpectedCommand = 0x83;
    static constexpr unsigned char C_resultLoadInProgress = 0x85;
    static constexpr unsigned char C_resultNoLoad = 0x86;
    static constexpr unsigned char C_resultFileFailed = 0x87;
    static constexpr unsigned char C_resultBadSegment = 0x88;
    static constexpr unsigned char C_resultRemoveFailed = 0x89;

    // ---------------------------------------------------------------- members
    /** The application's own identity (the settings' system device); not owned; null until started. */
    XDeviceID* ownDevice = nullptr;
    /** Heartbeats and the start-up device information are sent only while true. */
    std::atomic<bool> sendingEnabled { false };
    std::atomic<bool> stopRequested { false };
    /** The device-mode TCP server exists only while true. Set before start or resume. */
    bool deviceMode = false;
    /** A device-information request received by UDP is answered only while true. */
    bool answerDeviceInfoRequests = false;

    std::unique_ptr<XTCPServer> tcpServer;
    std::unique_ptr<XTCPClient> tcpClient;
    std::unique_ptr<XUDPBrivantaServer> udpServer;          // heartbeats, device information, CPU messages
    std::unique_ptr<XUDPBrivantaServer> udpBroadcastServer; // DSP value broadcasts, filtered
    std::unique_ptr<XUDPBrivantaServer> udpThirdServer;     // handled like udpServer
    std::unique_ptr<XUDPClient> udpClient;

    /** Filled before the servers run; not owned; never locked (calls re-read the size). */
    juce::Array<XBrivantaDeviceServiceListener*> deviceServiceListeners;
    juce::Array<XBrivantaDSPServiceListener*> dspServiceListeners;

    /** Guards interestedDevices. */
    juce::CriticalSection interestLock;
    juce::SortedSet<juce::int64> interestedDevices;

    XBrivantaCPUCommandMessage heartbeatMessage;
    XBrivantaCPUDeviceInfoMessage deviceInfoMessage;
    /** The own device's status flags as last written into the heartbeat. */
    juce::uint32 lastStatusFlags = 0;

    /** The ports the servers use and requests go to: the protocol's ports; tests choose others
        (0 lets the system choose a server port). Set before start or resume. */
    int deviceTCPPort = C_deviceTCPPort;
    int deviceUDPPort = C_deviceUDPPort;
    int serverUDPPorts[3] = { C_deviceUDPPort, C_broadcastUDPPort, C_thirdUDPPort };
    /** The UDP ports whose servers failed to open at the last start or resume, for the application
        to show. */
    juce::Array<int> failedPorts;

protected:
    /** Sends the device information once, then a heartbeat every second while sending is on. */
    void xrun() override;

private:
    /** State of one bulk-load kind; everything under its lock. */
    struct BulkLoad
    {
        juce::CriticalSection lock;
        bool inProgress = false;
        std::unique_ptr<juce::FileOutputStream> stream;
        juce::uint16 expectedSequence = 0;
        /** The connection that began the load. */
        int ownerConnection = -1;
    };

    void xopenUDPServers();
    void xstopServers();
    void xcreateDeviceServer();
    void xsendSystemDeviceInfo();
    void xsendSystemHeartBeat();
    void xhandleUDPCPUMessage(unsigned char* bytes, unsigned int size, juce::uint64 sourceKey, unsigned char* result);
    /** Passes the values of a single or multiple DSP write on; each parameter read is also written
        into replyRecord when one is given (the device-mode acknowledgement names the last one). */
    void xhandleDSPWrite(unsigned char* bytes, unsigned int size, juce::uint64 sourceKey, bool multiple,
                         XBrivantaDSPReadPayload* replyRecord);
    /** Hands the first count records of a received multiple write to the DSP listeners, each also
        written into replyRecord when one is given; stops at a record the frame does not hold. */
    void xpassOnDSPValues(juce::uint64 sourceKey, XBrivantaDSPMultiWriteMessage& write, unsigned short count,
                          XBrivantaDSPReadPayload* replyRecord);
    bool xisInterested(juce::uint64 deviceKey);
    void xnotifyProgress(XDeviceID* device, unsigned int segment, unsigned int count, XLabelTextID label);

    /** A whole-file upload (payload type 3) of held bytes; the reply is left in answer. */
    void xhandleTCPPCConfigMessage(unsigned char* bytes, unsigned int size, std::unique_ptr<XBrivantaMessage>& answer,
                                   unsigned char* result);
    void xabandonBulkLoads(int connectionID);

    /** The request side's common exchange, shared by the three request forms. */
    static bool xexchange(XDeviceID* device, XBrivantaMessage* request, XBrivantaMessage* reply, bool extended,
                          bool checkTooLarge, bool checkReplyBuffer, const juce::String& prefix,
                          const juce::String& writeError, bool returnWhenCut = false);
    static void xaddressRequest(XDeviceID* device, XBrivantaMessage* request, unsigned char transport);
    /** Addresses and completes a frame for UDP; the bytes to send (0 without a frame) and the
        destination address (the device's, or the limited broadcast). */
    static unsigned int xcompleteUDPFrame(XDeviceID* target, XBrivantaMessage* message, juce::String& address);
    /** The begin, segments and end of one command sequence; prefix starts every log line. */
    static bool xrunSequence(XDeviceID* device, XBrivantaCommandSequenceType type, XBrivantaCPUMessage& beginMessage,
                             XBrivantaCPUMessage& endMessage, XBrivantaCPUDataLoadMessage* dataMessage,
                             unsigned char* block, juce::uint32 length, unsigned short segmentSize,
                             bool exactSizeReplies, XLabelTextID label, const juce::String& prefix);
    /** Waits on the calling thread, in short steps that notice a stop request; false when asked to stop. */
    static bool xpauseCaller(int milliseconds);

    /** Calls every listener of the array, the last registered first. The arrays are not locked:
        the size is read again before each call and the walk goes on from the lower of its
        position and the size. */
    template <class Listener, class Call>
    static void xcallListeners(juce::Array<Listener*>& listeners, Call call)
    {
        for (int i = listeners.size(); --i >= 0;)
        {
            i = juce::jmin(i, listeners.size() - 1);
            if (i < 0)
                break;
            if (auto* listener = listeners[i])
                call(listener);
        }
    }

    BulkLoad bulkLoads[C_bulkLoadKindCount];
    std::atomic<int> nextConnectionID { 1 };
    /** Serialises start, suspend, resume and stop against each other. */
    juce::CriticalSection lifecycleLock;

    JUCE_DECLARE_NON_COPYABLE(XBrivantaService)
};
