#pragma once
// The Dalmirante service: the singleton that speaks HTTPS and JSON to the devices of the Dalmirante
// family. Per device it owns one logged-on connection for requests and one for the device's event
// stream, reads the event stream and hands the values and status words it carries to its
// listeners, and, on its own thread ("Dalmirante Network Service"), turns devices announced on the
// network into heartbeats, event streams and device-information reads.
// The requests (write, current-value read, file upload) run on the caller's thread, a pooled proxy
// thread; the event stream is read on the thread of its connection; the connection maps are
// guarded by connectionLock and their entries are shared by reference count, so a disconnection
// never deletes a connection another thread is using. Lives from program start to program end.

#include <juce_core/juce_core.h>
#include <atomic>
#include <map>
#include <memory>

#include "net/XDalmiranteServiceListener.h"
#include "net/XNetworkThread.h"
#include "net/XURLConnectionListener.h"
#include "net/XURLCurlClientConnection.h"

class XDeviceID;

/** One device's connection of the service, with its logon state. Shared by the service's map and
    the callers using it; the last holder stops and deletes the connection. */
class XDalmiranteConnection : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<XDalmiranteConnection>;

    XDalmiranteConnection(unsigned long long deviceKey, XURLConnectionListener* listener);
    /** Removes the service from the connection's listeners, then ends and deletes it (waiting for
        its thread). */
    ~XDalmiranteConnection() override;

    const std::unique_ptr<XURLCurlClientConnection> connection;
    /** True once a logon succeeded; until then every use logs on again. */
    std::atomic<bool> loggedOn { false };
    /** One logon at a time on this connection. */
    juce::CriticalSection logonLock;

private:
    XURLConnectionListener* const listener;

    JUCE_DECLARE_NON_COPYABLE(XDalmiranteConnection)
};

/** One event of a device's event stream: its members in order, names and values as text, and the
    status word when the event carries an integer "/system/status" member. */
struct XDalmiranteEvent
{
    juce::StringArray names;
    juce::StringArray values;
    bool hasStatus = false;
    juce::uint32 status = 0;
};

/** What a device announced on the network: its instance description, its address and when it was
    last seen (milliseconds of the time of day). */
struct XDalmiranteServiceEntry
{
    juce::String description;
    juce::String address;
    juce::int64 lastSeen = 0;
};

class XDalmiranteService : public XNetworkThread, public XURLConnectionListener
{
public:
    XDalmiranteService();
    /** Stops the thread and releases every connection (each stopped and deleted once unused). */
    ~XDalmiranteService() override;

    static XDalmiranteService* XgetInstance() { return &C_Singleton; }
    static XDalmiranteService C_Singleton;

    // ---------------------------------------------------------------- fixed texts (data)
    static const juce::String C_httpPrefix;       // "https://"
    static const juce::String C_httpPortString;   // ":443"
    static const juce::String C_httpHeader;       // empty
    static const juce::String C_httpLogonHeader;  // "Content-Type: application/x-www-form-urlencoded"
    static const juce::String C_textPlainContent; // "Content-Type: text/plain"
    static const juce::String C_binaryContent;    // "Content-Type: application/octet-stream"
    static const juce::String C_httpGetCmd;       // "GET"
    static const juce::String C_httpPostCmd;      // "POST"
    /** The thread's snapshot of the announced devices, replaced on every pass; service thread. */
    static juce::Array<XDalmiranteServiceEntry> C_detectedServiceList;

    /** Status reported for a request that got no reply (no connection, refused certificate,
        time-out, the connection busy with its event stream). */
    static constexpr int C_noReplyStatus = 400;
    /** Longest wait for a device's request connection to end when it is disconnected. */
    static constexpr int C_disconnectMilliseconds = 10000;
    /** Longest unfinished event kept for the next piece of a stream. */
    static constexpr size_t C_maximumPendingEventBytes = 1024 * 1024;
    /** Devices seen longer ago than this before a pass get no heartbeat. */
    static constexpr int C_seenWithinMilliseconds = 1000;

    // ---------------------------------------------------------------- requests (caller's thread)
    /** Posts a set action writing the value text to the target; status: the device's HTTP status,
        or C_noReplyStatus without a reply. True for status 200. False at once (status untouched)
        for a device that is not a Dalmirante record. */
    static bool XsendDSPWrite(XDeviceID* device, juce::String& target, juce::String value, int& status);
    /** Reads the device's current-value document into response; true for status 200. */
    static bool XreadDeviceCurrentValue(XDeviceID* device, juce::String& response, int& status);
    /** Posts the bytes (sent as they are) to "/files" and the device path fileName (beginning with
        "/", percent-encoded, never containing ".."); true for status 200. Nothing is sent while
        the connection is busy with a background request (status C_noReplyStatus). */
    static bool XloadDeviceBinaryFile(XDeviceID* device, juce::String& fileName, unsigned char* bytes,
                                      unsigned int count, int& status);
    /** Posts a get action for the target and takes the value text from the reply: the text form
        of the reply object's member named by the target (empty when there is none). True for
        status 200 and a reply that parses; a reply that does not parse is logged with the
        parser's message. */
    static bool XsendDSPRead(XDeviceID* device, const juce::String& target, juce::String& valueText, int& status);
    /** The reader of a get action's reply text (the one XsendDSPRead hands it to): unescaped and
        parsed as JSON, valueText the text form of the member named by the target (empty when there
        is none). False, logged with the parser's message, when the reply does not parse. */
    static bool XreadValueReply(const juce::String& response, const juce::String& target, juce::String& valueText);
    /** The reader of a device-information reply text: unescaped, parsed as JSON and walked; false,
        logged, when it does not parse. */
    static bool XreadDeviceInfoReply(const juce::String& body);
    /** Posts the bytes (sent as they are, content type text/plain) to "/files" and the device path
        fileName, under the same rules as XloadDeviceBinaryFile; true for status 200. */
    static bool XloadDeviceFile(XDeviceID* device, juce::String& fileName, const void* bytes, size_t count,
                                int& status);
    /** Posts the command action recalling the preset of the name (the name and the target JSON
        encoded); true for status 200. */
    static bool XsendDevicePresetRecall(XDeviceID* device, const juce::String& presetName, int& status);
    /** The text form of a JSON value as the requests hand it on: strings as they are, numbers and
        flags as the toolkit writes them, objects and arrays as JSON. */
    static juce::String XvalueText(const juce::var& value);
    /** Entry of XDalmiranteMessage::C_systemTargetString that names the preset recall. */
    static constexpr int C_presetRecallTarget = 54;

    /** Ends the device's request connection (it is opened and logged on again by the next request)
        and stops its event stream (started again by the next event-stream check). Connections the
        device does not have are not opened for this. */
    static void XdisconnectRemoteDevice(XDeviceID* device);

    // ---------------------------------------------------------------- listeners
    /** Adds a listener unless it is there already; listeners are called the last added first,
        without a lock held. Any thread. */
    void XaddDeviceServiceListener(XDalmiranteDeviceServiceListener* listener);
    void XremoveDeviceServiceListener(XDalmiranteDeviceServiceListener* listener);
    void XaddDSPServiceListener(XDalmiranteDSPServiceListener* listener);
    void XremoveDSPServiceListener(XDalmiranteDSPServiceListener* listener);

    // ---------------------------------------------------------------- discovery
    /** Records (or refreshes) a device announced on the network, for the service thread's passes;
        wakes the thread when it sleeps for want of one. Any thread. */
    void XupdateDiscoveredService(const XDalmiranteServiceEntry& entry);

    // ---------------------------------------------------------------- the event stream
    /** Reads the text of an event stream (bytes, length): it must begin with the event opening;
        each event's data runs to the next opening or the end and is unescaped and parsed as JSON.
        Appends one event per object read, in order, and stops at the first that does not parse
        (error names why). With unfinished given, a last event that does not parse and is not ended
        by a blank line is no error: unfinished receives it, from its opening, to be completed by
        what arrives next. False when the text does not begin with the opening. */
    static bool XreadEventText(const void* bytes, size_t length, juce::Array<XDalmiranteEvent>& events,
                               juce::String& error, juce::String* unfinished = nullptr);
    /** Reads a piece of the device's event stream, after the unfinished event its last piece left,
        and calls the listeners for each event in order. The thread of the device's stream. */
    void XhandleEventText(unsigned long long key, const juce::String& text);

    /** XURLConnectionListener: not used by this service; only logs. */
    void XURLCompleted(int connectionID, unsigned long long requestValue, juce::String url, bool isGet, int status,
                       bool& jsonParsed, juce::String body) override;
    /** XURLConnectionListener: a piece of a device's event stream; its connection's thread. */
    void XHTTPAsyncMessageHandler(int connectionID, unsigned long long deviceKey, int status,
                                  juce::String data) override;

    // ---------------------------------------------------------------- connections
    /** The device's request connection, created on first use; logged on unless it is already (a
        failed logon is logged and tried again at the next use). Null for an address that is not a
        dotted IPv4 address. Any thread. */
    XDalmiranteConnection::Ptr xgetHTTPClientConnection(unsigned long long key, const juce::String& address);
    /** The same for the device's event-stream connection. */
    XDalmiranteConnection::Ptr xgetSSEClientConnection(unsigned long long key, const juce::String& address);
    /** Posts the logon form (from the settings) to the device; true for status 200. */
    bool xlogonClientConnection(XURLCurlClientConnection* connection, const juce::String& address);
    /** Makes sure the device's event stream runs: true when it runs now; started tells whether this
        call started it. An address whose port 443 refuses connections fails (logged). */
    bool xcheckSSEClientConnection(unsigned long long key, const juce::String& address, bool& started);
    /** One pass of the service thread at the time of day now (milliseconds). */
    void xrunPass(juce::int64 now);

    /** "https://", the address, ":443" and the path; false for an address that is not a dotted
        IPv4 address. */
    static bool xdeviceURL(const juce::String& address, const juce::String& path, juce::String& url);
    /** The path of an upload: "/files" and the percent-encoded file name; false for a name that
        does not begin with "/" or contains "..". */
    static bool xfilePath(const juce::String& fileName, juce::String& path);

    /** Set by the owner to end the thread; cleared when it starts. */
    std::atomic<bool> stopRequested { false };
    /** Held during each pass of the service thread. */
    juce::CriticalSection serviceLock;

protected:
    /** A pass about every C_passMilliseconds while a device has been announced within
        C_seenWithinMilliseconds; otherwise asleep until an announcement (a pass at once) or the
        stop. Own thread. */
    void xrun() override;
    /** Ends the sleep for want of an announcement (the stop). */
    void xwakeUp() override { announced.signal(); }

private:
    using ConnectionMap = std::map<unsigned long long, XDalmiranteConnection::Ptr>;

    XDalmiranteConnection::Ptr xgetConnection(ConnectionMap& map, unsigned long long key, const juce::String& address,
                                              const char* failureText);
    /** The device's request connection and the URL of the path; null (logged for the operation)
        for an address that is not a dotted IPv4 address. */
    XDalmiranteConnection::Ptr xrequestConnection(unsigned long long key, const juce::String& address,
                                                  const juce::String& path, const char* operation, juce::String& url);
    /** One request of a Dalmirante device to the path (method, header, body): status is the HTTP
        status or C_noReplyStatus, response the reply's text when given; true for status 200. False,
        with status untouched, for a record of another family or without a connection (logged for
        the operation). The caller's thread. */
    static bool xsendRequest(XDeviceID* device, const juce::String& path, const char* operation,
                             const juce::String& method, const juce::String& header, const juce::String& body,
                             int& status, juce::String* response = nullptr);
    /** Posts the bytes with the header to "/files" and the device path fileName (see
        XloadDeviceBinaryFile); false, logged for the operation, for a name that is no device path. */
    static bool xpostFile(XDeviceID* device, juce::String& fileName, const char* operation, const juce::String& header,
                          const void* bytes, size_t count, int& status);
    /** The connection of the map without creating one. */
    XDalmiranteConnection::Ptr xfindConnection(ConnectionMap& map, unsigned long long key);
    /** Reads and reports the device information of a device whose event stream was just started. */
    void xsendDeviceInfoRequest(unsigned long long key, const juce::String& address);

    /** Guards both connection maps; held only to look up, add or take out an entry. */
    juce::CriticalSection connectionLock;
    ConnectionMap httpConnections;
    ConnectionMap sseConnections;

    juce::CriticalSection listenerLock;
    /** Not owned; under listenerLock. */
    juce::Array<XDalmiranteDeviceServiceListener*> deviceListeners;
    juce::Array<XDalmiranteDSPServiceListener*> dspListeners;

    juce::CriticalSection pendingLock;
    /** Per device key, the unfinished last event of its stream's last piece; under pendingLock. */
    std::map<unsigned long long, juce::String> pendingEvents;

    juce::CriticalSection discoveryLock;
    /** The announced devices; under discoveryLock. */
    juce::Array<XDalmiranteServiceEntry> discoveryList;
    /** Signalled by each announcement and the stop; the thread sleeps on it while no device has
        been announced lately. A signal given before it sleeps is kept. */
    juce::WaitableEvent announced;
    /** True when an announced device was seen within C_seenWithinMilliseconds before now. */
    bool xhasFreshAnnouncement(juce::int64 now);

    JUCE_DECLARE_NON_COPYABLE(XDalmiranteService)
};
