#pragma once
// One running Lua device driver for one device IP address: its sandboxed Lua state, the servers
// and clients its script opened, its message-thread timer, its console text and the value proxies
// its script fed. Created, started and deleted by XLuaDeviceDriverManager (message thread). Every
// entry into the state (start-up, each callback, the timer, the value-proxy write) runs under the
// global Lua lock on the thread that delivers the event, as one protected call limited in
// instructions, CPU and wall-clock time (waits in script functions included); a driver whose
// script runs away, outgrows its memory or holds the global lock most of a time window is
// stopped: timer stopped, servers and clients closed, state closed, no more callbacks until the
// next clearing. The script functions reach the driver through its state and act only on it, within
// per-driver caps on servers, clients, sockets and queued requests.

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
#include <atomic>
#include <map>
#include <memory>

#include "ids/XDeviceGenericParameterID.h"
#include "proxy/XLuaDeviceDriverListener.h"
#include "lua/XLuaDriverEventRelay.h"
#include "net/XLuaNetworkListener.h"
#include "lua/XLuaSandbox.h"
#include "net/XNetworkThread.h"
#include "net/XURLConnectionListener.h"
#include "object/XUniqueName.h"

class XLuaDeviceDriverDefinition;
class XTCPLuaServer;
class XTCPLuaClient;
class XUDPLuaServer;
class XUDPClient;
class XURLClientConnection;
class XURLCurlClientConnection;

/** One kind of server or client of a driver: its own IDs (1 first, released ones again) and the
    objects by ID, each with the relay its events go through. Under the global Lua lock. */
template <typename Object>
struct XLuaResourceTable
{
    struct Entry
    {
        std::unique_ptr<Object> object;
        std::shared_ptr<XLuaDriverEventRelay> relay;
    };
    XUnique32BitID ids;
    std::map<int, Entry> entries;
};

class XLuaDeviceDriverProcessor : public XLuaNetworkListener,
                                  public XURLConnectionListener,
                                  public XNetworkThread,
                                  private juce::Timer
{
public:
    /** Copies the script and the parameter names of the definition and the parameter values (null:
        none), so that the driver does not depend on the design it came with. */
    XLuaDeviceDriverProcessor(const juce::String& ipAddress, XDeviceGenericParameterID* deviceParameters,
                              XLuaDeviceDriverDefinition* definition);
    /** Under the global Lua lock: closes everything, closes the state, gives back the value
        proxies; then stops the timer and the thread. Message thread. */
    ~XLuaDeviceDriverProcessor() override;

    /** Loads and initialises the script under the global Lua lock; failures go to the console. */
    void XstartProcessor(int processorID);
    /** Asks the driver to stop: no more entries, a sleeping script wakes, the timer stops. Any thread. */
    void XrequestDriverStop();
    /** True once the driver was asked to stop or was stopped by its limits. Any thread. */
    bool XisStopping() const { return stopFlag.load() || failed.load(); }
    /** The way its servers and clients reach the driver. */
    std::shared_ptr<XLuaDriverLink> XgetLink() const { return link; }
    /** True once the driver was stopped by its limits. Any thread. */
    bool XhasFailed() const { return failed.load(); }

    /** Appends to the console text (trimmed to about 3000 characters) and passes the whole text to
        every listener. Under the global Lua lock. */
    void XConsoleLog(juce::String text);
    /** Takes the string or number on top of the stack as text and pops it; false (popped) for
        another value. Under the global Lua lock. */
    bool xgetStringFromStack(juce::String& text);
    /** Closes every server and client (their threads end on the thread clean-up). Under the global
        Lua lock or while no script can run. */
    void xcleanupAllServersAndClients();

    /** The value-proxy write: calls LuaUIUpdatedCallback(key, value). Under the global Lua lock. */
    void XcallUIUpdatedCallback(const juce::String& key, const juce::String& value);

    // The events of the driver's servers and clients, delivered by its relays under the global lock.
    void XtcpLuaConnectionCreatedHandler(int serverID, int connectionID, XTCPProcessor* connection, int port) override;
    void XtcpLuaConnectionRemovedHandler(int serverID, int connectionID, XTCPProcessor* connection, int port) override;
    void XtcpLuaMessageHandler(int serverID, int connectionID, juce::MemoryBlock& data, unsigned int length) override;
    void XtcpLuaClientMessageHandler(int clientID, void* data, int length) override;
    void XudpLuaMessageHandler(int serverID, juce::MemoryBlock& data, unsigned int length) override;
    void XURLCompleted(int clientID, unsigned long long requestID, juce::String url, bool isGet, int status,
                       bool& jsonParsed, juce::String body) override;
    void XHTTPAsyncMessageHandler(int clientID, unsigned long long requestID, int code, juce::String text) override;

    /** The driver whose state (or coroutine of it) calls a script function, when the first argument
        is its own processor ID and it is not stopping; else null. */
    static XLuaDeviceDriverProcessor* XfindCaller(lua_State* state, int idIndex = 1);

    // Back-ends of the script functions; under the global Lua lock.
    int XTCPServerSetup(int port, int idleMilliseconds);
    bool XTCPServerClose(int serverID);
    bool XTCPServerReplyMessage(int serverID, int connectionID, const void* data, unsigned int length);
    int XTCPClientSetup(const juce::String& address, int port, int idleMilliseconds);
    bool XTCPClientClose(int clientID);
    bool XTCPClientIsConnected(int clientID);
    bool XTCPClientSendMessage(int clientID, const void* data, unsigned int length);
    int XUDPServerSetup(int port);
    bool XUDPServerClose(int serverID);
    bool XUDPServerSendMessage(int serverID, const juce::String& address, int port, const void* data, int length);
    bool XUDPClientSendMessage(const juce::String& address, int remotePort, int localPort, const void* data,
                               int length);
    int XURLClientSetup();
    bool XURLClientClose(int clientID);
    juce::String XURLSendRequest(int clientID, const juce::String& url, bool isGet, const juce::String& method,
                                 const juce::String& headers, const juce::String& body, int& status,
                                 bool& jsonParsed, const char* operation);
    bool XURLSendBackgroundRequest(int clientID, const juce::String& url, bool isGet, const juce::String& method,
                                   const juce::String& headers, const juce::String& body, const char* operation);
    /** The JSON value the look-ups read: the background reply's inside a reply callback, else the
        last blocking reply's; false (console line) for an unknown client. */
    bool XgetURLJson(int clientID, juce::var& json, const char* operation);
    /** The look-up behind the scripts' JSON getters: the first element of the array under the key
        of the JSON object; void when json is no object (an array neither), the key is empty or
        names no non-empty array. */
    static juce::var XfirstURLJsonEntry(const juce::var& json, const juce::String& key);
    int XHTTPClientSetup();
    bool XHTTPClientClose(int clientID);
    bool XHTTPSetPassword(int clientID, const juce::String& credentials);
    juce::MemoryBlock XHTTPSendRequest(int clientID, const juce::String& url, const juce::String& method,
                                       const juce::String& header, const juce::MemoryBlock& body, int& status);
    bool XHTTPSendAsyncRequest(int clientID, const juce::String& url, const juce::String& method,
                               const juce::String& header, const juce::String& body);
    bool XStartTimer(int intervalMilliseconds);
    /** Stops the timer; true. */
    bool XStopTimer();
    /** Sleeps (the global lock held) at most the rest of the entry's wall-clock time, unless the
        driver stops meanwhile; true. Refused on the message thread (false, a console line once per
        entry). */
    bool XSleep(int milliseconds);
    void XUIUpdateRequest(const juce::String& key, const juce::String& value);
    juce::String XUIGetStatus(const juce::String& key);

    int processorID = 0;
    const juce::String ipAddress;
    /** The device address as a number, first octet most significant; 0 when it does not parse. */
    const uint32_t ipNumber;
    /** Receivers of data updates, state queries and console text; the manager. Message thread. */
    juce::Array<XLuaDeviceDriverListener*> listeners;
    /** The driver's console; under the global Lua lock. */
    juce::String consoleText;

    /** The shortest timer interval a script may ask for. */
    static constexpr int C_minimumTimerInterval = 50;
    /** Retry of a timer tick that found the global lock held elsewhere. */
    static constexpr int C_timerRetryMilliseconds = 10;
    static constexpr int C_consoleLimit = 3000;
    static constexpr int C_consoleCut = 1500;

    // What one driver may hold at once: servers (TCP and UDP), clients (TCP, URL and HTTP),
    // sockets (the servers' and clients', and the pooled UDP client sockets), background URL
    // requests waiting in its clients' queues.
    static constexpr int C_maximumServers = 16;
    static constexpr int C_maximumClients = 16;
    static constexpr int C_maximumSockets = 32;
    static constexpr int C_maximumQueuedRequests = 64;

protected:
    /** Idles in 50 ms steps until asked to end, delivering deferred events; the scripts run on the
        threads that deliver events. */
    void xrun() override;
    void xwakeUp() override {}
    /** Delivers the events the relays could not deliver where they arose, under the global lock. */
    void xdeliverDeferredEvents();

private:
    void timerCallback() override;

    /** One argument of an entry into the state (plain data: read inside the protected call). */
    struct Argument
    {
        enum Type { C_number, C_bytes, C_boolean, C_table } type = C_number;
        double number = 0.0;
        bool flag = false;
        const char* bytes = nullptr;
        size_t length = 0;
    };
    /** One field of the parameter table (plain data). */
    struct Field
    {
        const char* name = nullptr;
        size_t nameLength = 0;
        Argument value;
    };
    struct Entry
    {
        const char* function = nullptr;
        const Argument* arguments = nullptr;
        int count = 0;
        const Field* fields = nullptr;
        int fieldCount = 0;
    };
    /** Calls the global function with the arguments as one protected call within the limits; the
        error line goes to the console (unknownName names the function in the "Unknown Error"
        line). False when nothing was called (stopped) or the call failed. Under the global lock. */
    bool xcallScript(const Entry& entry, const char* errorPrefix, const char* unknownName);
    static int xcallTrampoline(lua_State* state);
    /** Runs a loaded chunk or the error line of a failed step; see XstartProcessor. */
    void xreportStartError(const char* message);
    /** Around every entry into the state: the limits' counts start; at the end the hold of the
        global lock is counted in the driver's window (a driver over its share is stopped). */
    void xbeginEntry();
    void xendEntry();
    /** True, with the console line "operation: Error the driver has reached its limit of ...",
        when the servers, clients and sockets the driver would hold after the operation exceed one
        of its caps. */
    bool xrefuseOverCap(const char* operation, int servers, int clients, int sockets);
    /** True, with the failure text, address, port and the reserved-port text on the console,
        when a datagram to the address and port would reach the panel's own services (or a name
        on a panel port does not resolve); otherwise reached is where to send it: the address
        itself, or for a panel port its checked numeric form. */
    bool xrefusePanelDestination(const char* failureText, const juce::String& address, int port, juce::String& reached);
    int xcountServers() const;
    int xcountClients() const;
    int xcountSockets() const;
    /** After an entry: a driver its limits stopped is ended (console and log line). */
    void xcheckStopped();
    /** Calls a callback with the arguments by name. */
    void xcallback(const char* name, std::initializer_list<Argument> arguments, const char* unknownName = nullptr);
    static Argument xnumber(double value);
    static Argument xbytes(const void* data, size_t length);
    static Argument xtext(const juce::String& text, std::string& storage);
    static Argument xboolean(bool value);

    /** The entry of the table by ID; the console line of a missing one (cannot-find text or, for an
        empty entry, null text, which also removes the entry). */
    template <typename Object>
    Object* xfind(XLuaResourceTable<Object>& table, int id, const char* missingText, const char* nullText);
    template <typename Object>
    std::shared_ptr<XLuaDriverEventRelay> xadd(XLuaResourceTable<Object>& table, std::unique_ptr<Object> object, int& id);
    template <typename Object>
    typename XLuaResourceTable<Object>::Entry xtake(XLuaResourceTable<Object>& table, int id);

    /** The URL client by ID; the console lines name the operation. */
    XURLClientConnection* xfindURLClient(int clientID, const juce::String& operation);
    void xbuildIdentity(class XDSPGenericParameterID& identity, const juce::String& key, bool withDefinition);

    XDeviceGenericParameterID deviceParameters;
    bool hasDeviceParameters = false;
    juce::String script;
    juce::StringArray parameterNames;
    unsigned int definitionID = 0;

    std::shared_ptr<XLuaDriverLink> link;
    XLuaStateLimits limits;
    lua_State* state = nullptr;
    /** Entries in progress on this state (an event during an entry of the same state is dropped). */
    int entryDepth = 0;
    XLuaLockWindow lockWindow;
    int lockWindowAllowedMilliseconds = 0;
    /** Set once the entry's refused XSleep wrote its console line. */
    bool sleepRefusalWritten = false;

    XLuaResourceTable<XTCPLuaServer> tcpServers;
    XLuaResourceTable<XTCPLuaClient> tcpClients;
    XLuaResourceTable<XUDPLuaServer> udpServers;
    XLuaResourceTable<XURLClientConnection> urlClients;
    XLuaResourceTable<XURLCurlClientConnection> httpClients;
    std::unique_ptr<XUDPClient> udpClient;

    std::atomic<int> timerInterval { 0 };
    std::atomic<bool> stopFlag { false };
    std::atomic<bool> failed { false };
    bool failureReported = false;
    /** Set while LuaURLReplyCallback or LuaHTTPReplyCallback runs; under the global lock. */
    bool replyCallbackFlag = false;
    /** Wakes a sleeping script when the driver is asked to stop. */
    juce::WaitableEvent sleepWake;

    juce::CriticalSection proxyListLock;
    juce::Array<XDSPProxy*> proxyList;

    JUCE_DECLARE_NON_COPYABLE(XLuaDeviceDriverProcessor)
};
