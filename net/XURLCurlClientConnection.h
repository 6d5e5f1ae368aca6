#pragma once
// One HTTP or HTTPS client connection on a libcurl easy handle that it keeps for its whole life,
// so that a cookie a reply sets (the logon's) goes with its later requests. Callers on any thread
// make blocking requests (XsendURLRequest); one background request at a time (an event stream)
// runs on the connection's own thread "URL Curl Connection Thread", which hands every piece of the
// reply, as it arrives, to the listeners. Used by the Dalmirante service (one connection per device
// for requests, one for its event stream) and by the Lua drivers' HTTP clients. Transfers follow
// the rules of XHTTPTransfer: http and https only, certificates verified (a device's self-signed
// certificate by its pinned key), time-outs, capped replies; and no connection reaches the panel's
// own services (XHTTPTransfer::XrefusePanelServices).
// Owned by its creator, which ends the background request and stops the thread (XstopConnection)
// before deleting it; the thread never deletes itself. A creator that must not wait for the thread
// (a Lua driver closing under the script lock that a listener call may be waiting for) removes its
// listener, calls XstopAsyncRequest and hands the connection to XNetworkThreadCleanupManager.

#include <juce_core/juce_core.h>
#include <atomic>

#include "net/XHTTPTransfer.h"
#include "net/XURLConnectionListener.h"

class XURLCurlClientConnection : public juce::Thread
{
public:
    /** Creates the easy handle (cookie engine on, no cookie file, write function into received)
        and the multi handle. Connection ID and device key 0; not running; the thread not started. */
    XURLCurlClientConnection();
    /** Stops the thread (waiting for it) and cleans up both handles. */
    ~XURLCurlClientConnection() override;

    /** One request, waited for on the calling thread: the method (empty: POST), the header line
        (several lines allowed), the body (its UTF-8 bytes, sent for every method). Returns the
        reply body (up to its first zero byte) and sets status to the reply's HTTP status, whatever
        it is (404 stays 404). status 0 and an empty body when no complete reply arrived (no
        connection, refused certificate, time-out, reply larger than the cap, a URL that is not
        http or https) or while a background request runs on this connection (then nothing is
        sent). Requests of several threads on one connection take turns; requests on different
        connections run side by side. Any thread. */
    juce::String XsendURLRequest(const juce::String& url, const juce::String& method, const juce::String& header,
                                 const juce::String& body, int& status);
    /** The same with a body of bytes, sent as they are (zero bytes included), for file uploads. */
    juce::String XsendURLRequestData(const juce::String& url, const juce::String& method, const juce::String& header,
                                     const void* body, size_t bodySize, int& status);
    /** Starts the background request and returns at once; its reply reaches the listeners piece by
        piece from the connection's thread. The request waits at most the transfer time-out for its
        reply to begin; after that it lasts until the server ends it or the owner ends it. False
        (nothing started) while another background request runs (also when called from a listener),
        for a URL that is not http or https, and after XstopConnection. Any thread. */
    bool XsendAsyncURLRequest(const juce::String& url, const juce::String& method, const juce::String& header,
                              const juce::String& body);
    /** Ends the background request: clears running under C_backgroundListLock and wakes the thread,
        which ends after its current pass. The connection stays usable. Any thread. */
    void XstopAsyncRequest();
    /** For good: ends the background request and a blocking request in progress, refuses further
        requests, and waits up to timeoutMilliseconds (-1: as long as it takes) for the thread to
        end. True when the thread is not running. Any thread but the connection's own. */
    bool XstopConnection(int timeoutMilliseconds);

    /** Basic authentication for every later request ("user:password"); empty: none. Any thread. */
    void XsetPassword(const juce::String& credentials);
    /** Connect and overall time-outs of later requests (at least 1 ms each); the overall one is
        also how long a background request waits for its reply to begin. Any thread. */
    void XsetTimeOuts(int connectMilliseconds, int transferMilliseconds);

    /** Adds a listener unless it is there already. Any thread. */
    void XaddListener(XURLConnectionListener* listener);
    /** Removes a listener; it is not called after this returns, unless a call had begun already. */
    void XremoveListener(XURLConnectionListener* listener);

    /** libcurl write function: under C_backgroundListLock appends the bytes to the received
        stream (the write data), taking none once it would pass XHTTPTransfer::C_maximumReplyBytes. */
    static size_t XcurlWriteFunction(char* data, size_t size, size_t count, void* block);

    /** The background loop: drives the transfer in passes of at most 20 ms, hands what arrived to
        the listeners after each pass, ends with the transfer, a stop or the reply time-out. */
    void run() override;

    /** Set by the owner before the first request; passed to the listeners. */
    int connectionID = 0;
    /** Set by the owner before the first request (the Dalmirante service: the device's ID). */
    unsigned long long deviceKey = 0;
    /** True while the background request should go on; the owner clears it (under
        C_backgroundListLock) to end the request. */
    std::atomic<bool> running { false };
    /** 1 from the start of a background request until its loop has ended; 0 otherwise. */
    std::atomic<int> transfersRunning { 0 };
    /** Bytes received and not yet taken; under C_backgroundListLock. */
    juce::MemoryOutputStream received;

    /** One lock for the flags and received blocks of every connection, held only briefly: never
        during a transfer, so a silent server stalls no other connection. Never destroyed, so that
        service singletons ending their connections at exit can still take it. */
    static juce::CriticalSection& C_backgroundListLock;

    /** Longest wait for a finished background loop to leave its thread before a new one starts. */
    static constexpr int C_stopMilliseconds = 10000;

private:
    /** Sets URL, method, headers, credentials, body and time-outs on the easy handle; false
        (logged) for a URL that is not http or https or without a handle. Call with requestLock. */
    bool xprepareRequest(const char* operation, const juce::String& url, const juce::String& method,
                         const juce::String& header, const void* body, size_t bodySize, bool stream);
    /** Hands the complete characters received so far to the listeners, the last first. */
    void xdeliverReceived();
    void xlogFailure(const char* operation, CURLcode result);

    /** Serialises whatever sets options on or drives the easy handle from callers' threads. */
    juce::CriticalSection requestLock;
    XHTTPPeerCheck peerCheck;
    CURL* easyHandle = nullptr;
    CURLM* multiHandle = nullptr;
    /** The header list the easy handle points to; replaced by each request. Under requestLock. */
    curl_slist* headerList = nullptr;
    /** Under requestLock. */
    juce::String credentials;
    std::atomic<int> connectTimeOut { XHTTPTransfer::C_connectTimeOutMilliseconds };
    std::atomic<int> transferTimeOut { XHTTPTransfer::C_transferTimeOutMilliseconds };
    /** Set by XstopConnection: every transfer ends and no new one starts. */
    std::atomic<bool> stopRequested { false };

    juce::CriticalSection listenerLock;
    /** Not owned; their owners remove them before they go. Under listenerLock. */
    juce::Array<XURLConnectionListener*> listeners;

    JUCE_DECLARE_NON_COPYABLE(XURLCurlClientConnection)
};
