/*
 * Keeps HTTP requests in five maps, under a key made from the URL, and sends them one at a time on
 * a thread that lives only while there is work. XqueueRequest stores a request under requestLock
 * and uses running to decide whether the loop has to be started. run() takes one entry out, sends
 * it with XsendRequest, stores the parsed JSON and then calls the listeners. Transfers and
 * listener calls happen outside requestLock, so callers can go on queuing meanwhile. stopRequested
 * is set once and not cleared here, which makes a stop final.
 */
#include "net/XURLClientConnection.h"
#include "net/XHTTPTransfer.h"
#include "core/XLogger.h"
#include "core/XThreadName.h"
#include "core/XUtility.h"

XURLClientConnection::XURLClientConnection()
    : juce::Thread("URL Connection Thread"),
      connectTimeOut(XHTTPTransfer::C_connectTimeOutMilliseconds),
      transferTimeOut(XHTTPTransfer::C_transferTimeOutMilliseconds)
{
}

XURLClientConnection::~XURLClientConnection()
{
    // No time limit here: the loop uses the maps, locks and listener array, so it must have left
    // before they are destroyed.
    XstopConnection(-1);
}

long long XURLClientConnection::XrequestKey(const juce::String& url)
{
    unsigned long long key = 0;
    // The sum is unsigned so that a long URL wraps round instead of overflowing a signed type. For
    // "ab" the key goes from 0 to 97, then to 97 * 101 + 98 = 9895.
    for (auto c = url.getCharPointer(); !c.isEmpty(); ++c)
        key = key * 101u + (unsigned long long) *c;
    return (long long) key;
}

bool XURLClientConnection::XqueueRequest(const juce::String& url, bool isGet, const juce::String& method,
                                         const juce::String& headers, const juce::String& postData)
{
    const long long key = XrequestKey(url);
    bool startLoop = false;
    {
        const juce::ScopedLock guard(requestLock);
        // The key comes from the URL alone, so a POST is refused while a GET for the same URL
        // waits. run() removes the entry before sending, so the URL can be queued again while its
        // request is in progress.
        if (stopRequested.load() || requestURL.contains(key) || requestIsGet.contains(key))
            return false;
        requestURL.set(key, url);
        requestIsGet.set(key, isGet);
        requestCommand.set(key, isGet ? juce::String() : method);
        requestHeaders.set(key, isGet ? juce::String() : headers);
        requestPostData.set(key, isGet ? juce::String() : postData);
        // A running loop takes the request; otherwise the loop started below does.
        startLoop = !running;
        // Claimed in the same hold of the lock as the check, so of two callers queuing at once
        // only one starts the thread.
        if (startLoop)
            running = true;
    }
    if (!startLoop)
        return true;
    // A loop that has just found the queue empty may still be leaving its thread; a loop never
    // gets here (it is running), so this is not the connection's own thread.
    if (isThreadRunning() && !waitForThreadToExit(C_stopMilliseconds))
    {
        XLogger::Xlog(XLOG_ERROR, "XURLClientConnection->XqueueRequest: the previous request loop did not end");
        const juce::ScopedLock guard(requestLock);
        running = false;
        return true; // queued; the next request that finds the loop gone starts it
    }
    startThread();
    return true;
}

juce::String XURLClientConnection::XsendRequest(const juce::String& url, bool isGet, const juce::String& method,
                                                const juce::String& headers, const juce::String& postData, int& status,
                                                bool& jsonParsed, juce::var& json)
{
    // Set before the early returns, so that a refused request also reports no status and no JSON.
    status = 0;
    jsonParsed = false;
    if (stopRequested.load())
        return {};
    if (!XHTTPTransfer::XisHTTPURL(url))
    {
        XLogger::Xlog(XLOG_ERROR, "XURLClientConnection->XsendRequest: refused a URL that is not http or https");
        return {};
    }
    XHTTPPeerCheck check;
    CURL* handle = XHTTPTransfer::XcreateHandle(check);
    CURLM* multi = curl_multi_init();
    // Whichever handle was created has to be freed on this way out. The order of the tests keeps a
    // null handle away from XrefusePanelServices.
    if (handle == nullptr || multi == nullptr || !XHTTPTransfer::XrefusePanelServices(handle, check))
    {
        if (handle != nullptr)
            curl_easy_cleanup(handle);
        if (multi != nullptr)
            curl_multi_cleanup(multi);
        return {};
    }

    juce::MemoryOutputStream reply;
    // libcurl keeps only a pointer to this list, so it is freed at the end, after the handle.
    curl_slist* headerList = XHTTPTransfer::XcreateHeaderList(headers);
    curl_easy_setopt(handle, CURLOPT_URL, url.toRawUTF8());
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &XHTTPTransfer::XwriteReply);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, (long) connectTimeOut.load());
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, (long) transferTimeOut.load());
    if (isGet)
    {
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    }
    else
    {
        const juce::MemoryBlock body(postData.toRawUTF8(), postData.getNumBytesAsUTF8());
        // The size goes first, because libcurl uses it to know how many bytes the next option
        // copies. The copy is needed since body ends with this block, before the transfer starts.
        // The size counts bytes: "é" is 2.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t) body.getSize());
        curl_easy_setopt(handle, CURLOPT_COPYPOSTFIELDS, body.getSize() > 0 ? static_cast<const char*>(body.getData()) : "");
        // The body option already makes this a POST; the method only replaces the word sent, for
        // example with PUT.
        if (method.isNotEmpty())
            curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method.toRawUTF8());
    }

    // threadShouldExit reads the flag of this connection's thread even when the driver calls from
    // its own, so a stop ends both kinds of request.
    const CURLcode result = XHTTPTransfer::XdriveTransfer(
        multi, check, [this] { return stopRequested.load() || threadShouldExit(); }, {}, 0);
    juce::String body;
    // A transfer that broke off leaves status 0 and an empty body, even if part of the reply had
    // arrived.
    if (result == CURLE_OK)
    {
        status = XHTTPTransfer::XreplyStatus(handle);
        body = XHTTPTransfer::XreplyText(reply.getData(), reply.getDataSize());
    }
    else if (result != CURLE_ABORTED_BY_CALLBACK)
    {
        const juce::String reason = result == CURLE_WRITE_ERROR
                                        ? "reply larger than " + juce::String((juce::int64) XHTTPTransfer::C_maximumReplyBytes) + " bytes"
                                        : XHTTPTransfer::XerrorText(check, result);
        XLogger::Xlog(XLOG_ERROR, "XURLClientConnection->XsendRequest: transfer failed: " + reason);
    }
    curl_multi_cleanup(multi);
    curl_easy_cleanup(handle);
    curl_slist_free_all(headerList);

    jsonParsed = XreadReplyJSON(body, json);
    return body;
}

bool XURLClientConnection::XreadReplyJSON(const juce::String& body, juce::var& json)
{
    if (body.isEmpty())
        return false;
    juce::var parsed;
    if (!XUtility::XparseJSON(XUtility::XunescapeString(body), parsed).wasOk())
        return false;
    json = parsed;
    return true;
}

juce::var XURLClientConnection::XgetBackgroundJSON()
{
    const juce::ScopedLock guard(jsonLock);
    // run() assigns a new value rather than editing the old one, so a copy handed out earlier
    // keeps its own arrays and objects.
    return backgroundJSON;
}

bool XURLClientConnection::XstopConnection(int timeoutMilliseconds)
{
    // Set before running is cleared: a caller that gets requestLock after the block below is then
    // refused instead of starting the loop again.
    stopRequested = true;
    {
        const juce::ScopedLock guard(requestLock);
        running = false;
    }
    signalThreadShouldExit();
    // Cuts short the pause between two requests in run().
    notify();
    return waitForThreadToExit(timeoutMilliseconds);
}

void XURLClientConnection::XsetTimeOuts(int connectMilliseconds, int transferMilliseconds)
{
    // libcurl takes 0 as its default connect limit and as no limit at all for the whole transfer,
    // so 0 or -5 becomes 1 ms.
    connectTimeOut = juce::jmax(1, connectMilliseconds);
    transferTimeOut = juce::jmax(1, transferMilliseconds);
}

void XURLClientConnection::XaddListener(XURLConnectionListener* listener)
{
    const juce::ScopedLock guard(listenerLock);
    if (listener != nullptr)
        urlListeners.addIfNotAlreadyThere(listener);
}

void XURLClientConnection::XremoveListener(XURLConnectionListener* listener)
{
    const juce::ScopedLock guard(listenerLock);
    urlListeners.removeFirstMatchingValue(listener);
}

void XURLClientConnection::xnotifyCompleted(const juce::String& url, bool isGet, int status, bool jsonParsed,
                                            const juce::String& body)
{
    XcallURLConnectionListeners(listenerLock, urlListeners, [&](XURLConnectionListener& listener) {
        // The listener gets a reference it can write to; a fresh copy for each call keeps one
        // listener's change from the next.
        bool parsed = jsonParsed;
        listener.XURLCompleted(connectionID, 0, url, isGet, status, parsed, body);
    });
}

void XURLClientConnection::run()
{
    XThreadName::XnameCurrentThread("URL conn");
    {
        const juce::ScopedLock guard(requestLock);
        // Decided again here because a stop may have come between the queuing call and
        // startThread, which clears the thread's own exit flag. The first pass then ends the loop.
        running = !stopRequested.load();
    }
    for (;;)
    {
        juce::String url, method, headers, postData;
        bool isGet = false;
        bool found = false;
        {
            const juce::ScopedLock guard(requestLock);
            if (!running || stopRequested.load() || threadShouldExit())
            {
                running = false;
                return;
            }
            // The empty check and the clearing of running share one hold of the lock; otherwise a
            // request stored in between would wait with no loop to serve it.
            if (requestURL.size() == 0)
            {
                running = false; // a request queued from now on starts the loop again
                return;
            }
            // Entries come in the map's own order, not the order of queuing. The chosen one is
            // removed during the walk, so the break has to come before the iterator moves on.
            for (juce::HashMap<long long, juce::String>::Iterator i(requestURL); i.next();)
            {
                const long long key = i.getKey();
                if (!requestIsGet.contains(key))
                    continue;
                url = i.getValue();
                isGet = requestIsGet[key];
                method = requestCommand[key];
                headers = requestHeaders[key];
                postData = requestPostData[key];
                for (auto* map : { &requestURL, &requestCommand, &requestHeaders, &requestPostData })
                    map->remove(key);
                requestIsGet.remove(key);
                found = true;
                break;
            }
        }
        if (!found)
        {
            wait(C_requestGapMilliseconds);
            continue;
        }

        int status = 0;
        bool jsonParsed = false;
        juce::var parsed;
        const juce::String body = XsendRequest(url, isGet, method, headers, postData, status, jsonParsed, parsed);
        if (stopRequested.load() || threadShouldExit())
            continue; // closed meanwhile: nobody is told
        // Stored before the listeners are called, so a listener can fetch this reply with
        // XgetBackgroundJSON. A reply that did not parse leaves the earlier value in place.
        if (jsonParsed)
        {
            const juce::ScopedLock guard(jsonLock);
            backgroundJSON = parsed;
        }
        xnotifyCompleted(url, isGet, status, jsonParsed, body);
        // running stays true during the pause, so a request queued within these 50 ms is taken by
        // this thread without a new start.
        wait(C_requestGapMilliseconds);
    }
}
