#pragma once
// A Lua driver's URL client: a queue of HTTP requests that the connection's own thread ("URL
// Connection Thread") sends one after the other. Each reply body is read whole (also one without a
// length, chunked or ended by the close), parsed as JSON into the background JSON value, and every
// finished request is reported to the listeners through XURLConnectionListener::XURLCompleted
// with its real HTTP status. The thread runs only while requests are pending and ends when the
// queue is empty; queuing starts it again. The driver's blocking requests (XsendRequest) run on
// its own thread with the same reading. Transfers follow the rules of XHTTPTransfer (http and
// https only, also for redirects; certificates verified, a device's self-signed one by its pinned
// key; time-outs; capped replies), and none reaches the panel's own services
// (XHTTPTransfer::XrefusePanelServices). Owned by the Lua driver, which stops it before deleting it, or,
// when it must not wait for the thread (closing under the script lock that a listener call may be
// waiting for), removes its listener and hands it to XNetworkThreadCleanupManager; a request in
// hand then ends at once and is not reported.

#include <juce_core/juce_core.h>
#include <atomic>

#include "net/XURLConnectionListener.h"

class XURLClientConnection : public juce::Thread
{
public:
    XURLClientConnection();
    /** Stops the thread (waiting for it) and releases the queue. */
    ~XURLClientConnection() override;

    /** The 64-bit key of a URL: h = 101 * h + character code over its characters, from 0. */
    static long long XrequestKey(const juce::String& url);

    /** Queues a request and makes sure the thread serves it: GET (method, headers and body unused)
        or a request with a body (method empty: POST; headers: extra header lines). False when the
        same URL is already pending or the connection was stopped. Any thread, also a listener
        during its call. */
    bool XqueueRequest(const juce::String& url, bool isGet, const juce::String& method, const juce::String& headers,
                       const juce::String& postData);

    /** One request now, on the calling thread, read as the queued ones are: returns the body (up to
        its first zero byte), sets status (0 without a reply) and jsonParsed, and on success replaces
        json with the parsed body (its one layer of enclosing quotes removed first). Used by run()
        with backgroundJSON and by the driver's blocking requests with foregroundJSON. */
    juce::String XsendRequest(const juce::String& url, bool isGet, const juce::String& method,
                              const juce::String& headers, const juce::String& postData, int& status,
                              bool& jsonParsed, juce::var& json);

    /** The reader of a reply's body: its one layer of enclosing quotes removed, then parsed as
        JSON into json (left alone, false, when the body is empty or does not parse). */
    static bool XreadReplyJSON(const juce::String& body, juce::var& json);

    /** A copy of backgroundJSON, read under jsonLock (the thread replaces it under that lock). */
    juce::var XgetBackgroundJSON();

    /** For good: clears running, ends a request in progress, refuses further requests and waits up
        to timeoutMilliseconds (-1: as long as it takes) for the thread to end. True when it is not
        running. Any thread but the connection's own. */
    bool XstopConnection(int timeoutMilliseconds);

    /** Connect and overall time-outs of later requests, at least 1 ms each. Any thread. */
    void XsetTimeOuts(int connectMilliseconds, int transferMilliseconds);

    /** Adds a listener unless it is there already. */
    void XaddListener(XURLConnectionListener* listener);
    /** Removes a listener; it is not called after this returns, unless a call had begun already. */
    void XremoveListener(XURLConnectionListener* listener);

    /** The request loop; see the class comment. */
    void run() override;

    /** Guards the five request maps and running. */
    juce::CriticalSection requestLock;
    juce::HashMap<long long, juce::String> requestURL { 101 };
    juce::HashMap<long long, bool> requestIsGet { 101 };
    juce::HashMap<long long, juce::String> requestCommand { 101 };
    juce::HashMap<long long, juce::String> requestHeaders { 101 };
    juce::HashMap<long long, juce::String> requestPostData { 101 };

    /** JSON of the driver's last blocking request; written and read on the driver's thread only. */
    juce::var foregroundJSON;
    /** JSON of the last background reply that parsed; under jsonLock. */
    juce::var backgroundJSON;
    juce::CriticalSection jsonLock;

    /** Set by the driver before the first request; passed to the listeners. */
    int connectionID = 0;
    /** True while the loop serves the queue; under requestLock. */
    bool running = false;

    /** Pause between two requests of the loop. */
    static constexpr int C_requestGapMilliseconds = 50;
    /** Longest wait for a loop that found the queue empty to leave its thread. */
    static constexpr int C_stopMilliseconds = 10000;

private:
    /** Hands a finished request to every listener, the last first, without a lock held. */
    void xnotifyCompleted(const juce::String& url, bool isGet, int status, bool jsonParsed, const juce::String& body);

    std::atomic<bool> stopRequested { false };
    std::atomic<int> connectTimeOut;
    std::atomic<int> transferTimeOut;

    juce::CriticalSection listenerLock;
    /** Not owned; under listenerLock. */
    juce::Array<XURLConnectionListener*> urlListeners;

    JUCE_DECLARE_NON_COPYABLE(XURLClientConnection)
};
