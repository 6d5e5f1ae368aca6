/*
 * Sends HTTP requests over one long-lived easy handle, either blocking on the caller's thread or
 * as a single background stream driven by run(). Both ways set the handle up in xprepareRequest
 * and collect bytes in received, so they exclude each other through transfersRunning. requestLock
 * makes callers take turns; C_backgroundListLock guards the flags and the buffer and is taken
 * inside requestLock, not the other way round. During a stream, xdeliverReceived moves the text
 * out of the buffer and passes it to the listeners.
 */
#include "net/XURLCurlClientConnection.h"
#include "core/XLogger.h"
#include "core/XThreadName.h"
#include "net/XWireMoment.h"

juce::CriticalSection& XURLCurlClientConnection::C_backgroundListLock = *new juce::CriticalSection();

XURLCurlClientConnection::XURLCurlClientConnection()
    : juce::Thread("URL Curl Connection Thread")
{
    easyHandle = XHTTPTransfer::XcreateHandle(peerCheck);
    multiHandle = curl_multi_init();
    // A handle that cannot be given this refusal is dropped, so xprepareRequest turns down every
    // later request.
    if (easyHandle != nullptr && !XHTTPTransfer::XrefusePanelServices(easyHandle, peerCheck))
    {
        curl_easy_cleanup(easyHandle);
        easyHandle = nullptr;
    }
    if (easyHandle != nullptr)
    {
        curl_easy_setopt(easyHandle, CURLOPT_WRITEFUNCTION, &XURLCurlClientConnection::XcurlWriteFunction);
        // The handle writes into this one stream for its whole life, so each request has to empty
        // it before and after use.
        curl_easy_setopt(easyHandle, CURLOPT_WRITEDATA, &received);
        curl_easy_setopt(easyHandle, CURLOPT_COOKIEFILE, "");
    }
    if (easyHandle == nullptr || multiHandle == nullptr)
        XLogger::Xlog(XLOG_ERROR, "XURLCurlClientConnection->XURLCurlClientConnection: libcurl gave no handle");
}

XURLCurlClientConnection::~XURLCurlClientConnection()
{
    XstopConnection(-1);
    // XstopConnection waits only for the background thread. Taking requestLock also waits for a
    // blocking request on another thread to let go of the handles.
    const juce::ScopedLock exchange(requestLock);
    if (multiHandle != nullptr)
        curl_multi_cleanup(multiHandle);
    if (easyHandle != nullptr)
        curl_easy_cleanup(easyHandle);
    curl_slist_free_all(headerList);
}

size_t XURLCurlClientConnection::XcurlWriteFunction(char* data, size_t size, size_t count, void* block)
{
    // libcurl calls this on whichever thread drives the transfer, so the lock covers just the
    // append. Returning fewer bytes than offered makes libcurl end the transfer with
    // CURLE_WRITE_ERROR.
    const juce::ScopedLock flags(C_backgroundListLock);
    return XHTTPTransfer::XwriteReply(data, size, count, block);
}

bool XURLCurlClientConnection::xprepareRequest(const char* operation, const juce::String& url,
                                               const juce::String& method, const juce::String& header,
                                               const void* body, size_t bodySize, bool stream)
{
    if (easyHandle == nullptr || multiHandle == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String("XURLCurlClientConnection->") + operation + ": no libcurl handle");
        return false;
    }
    if (!XHTTPTransfer::XisHTTPURL(url))
    {
        XLogger::Xlog(XLOG_ERROR, juce::String("XURLCurlClientConnection->") + operation
                                      + ": refused a URL that is not http or https");
        return false;
    }
    // peerCheck outlives the request, so a refusal noted for an earlier one must not be carried
    // into this one.
    peerCheck.refusedPanelService.clear();
    curl_slist* previousList = headerList;
    headerList = XHTTPTransfer::XcreateHeaderList(header);
    // The handle holds only a pointer to its header list, so the new list goes in before the old
    // one is freed.
    curl_easy_setopt(easyHandle, CURLOPT_HTTPHEADER, headerList);
    curl_slist_free_all(previousList);

    // Options stay on the handle between requests. Null removes the method of the request before,
    // such as DELETE, and the body option below then gives POST.
    curl_easy_setopt(easyHandle, CURLOPT_CUSTOMREQUEST, method.isEmpty() ? nullptr : method.toRawUTF8());
    curl_easy_setopt(easyHandle, CURLOPT_URL, url.toRawUTF8());
    // Must come before the copy, which takes exactly this many bytes; without it the body would
    // end at its first zero byte. A copy is needed because XsendAsyncURLRequest returns while its
    // thread may still be sending.
    curl_easy_setopt(easyHandle, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t) bodySize);
    curl_easy_setopt(easyHandle, CURLOPT_COPYPOSTFIELDS, body != nullptr ? static_cast<const char*>(body) : "");
    if (credentials.isNotEmpty())
    {
        curl_easy_setopt(easyHandle, CURLOPT_HTTPAUTH, (long) CURLAUTH_BASIC);
        curl_easy_setopt(easyHandle, CURLOPT_USERPWD, credentials.toRawUTF8());
    }
    else
    {
        // Takes off the credentials of an earlier request, which the handle would otherwise go on
        // sending.
        curl_easy_setopt(easyHandle, CURLOPT_USERPWD, nullptr);
    }
    curl_easy_setopt(easyHandle, CURLOPT_CONNECTTIMEOUT_MS, (long) connectTimeOut.load());
    // A stream has no overall limit: the loop limits the wait for its reply to begin instead.
    curl_easy_setopt(easyHandle, CURLOPT_TIMEOUT_MS, stream ? 0L : (long) transferTimeOut.load());
    return true;
}

void XURLCurlClientConnection::xlogFailure(const char* operation, CURLcode result)
{
    juce::String reason = result == CURLE_WRITE_ERROR
                              ? "reply larger than " + juce::String((juce::int64) XHTTPTransfer::C_maximumReplyBytes) + " bytes"
                              : XHTTPTransfer::XerrorText(peerCheck, result);
    XLogger::Xlog(XLOG_ERROR, juce::String("XURLCurlClientConnection->") + operation + ": transfer failed: " + reason);
}

juce::String XURLCurlClientConnection::XsendURLRequest(const juce::String& url, const juce::String& method,
                                                       const juce::String& header, const juce::String& body, int& status)
{
    return XsendURLRequestData(url, method, header, body.toRawUTF8(), body.getNumBytesAsUTF8(), status);
}

juce::String XURLCurlClientConnection::XsendURLRequestData(const juce::String& url, const juce::String& method,
                                                           const juce::String& header, const void* body,
                                                           size_t bodySize, int& status)
{
    status = 0;
    // Held for the whole transfer, so another caller may wait here until this request has finished
    // or timed out.
    const juce::ScopedLock exchange(requestLock);
    {
        const juce::ScopedLock flags(C_backgroundListLock);
        // The answer stays valid after the flags lock is released: a background request can start
        // only under requestLock, which this call keeps.
        if (transfersRunning.load() != 0 || stopRequested.load())
            return {}; // the handle is busy with a background request: nothing is sent
        received.reset();
    }
    // A value write waiting on this thread takes its newest value now that the connection is its.
    juce::MemoryBlock newest;
    if (XWireMoment::XatWire(body, newest))
    {
        // newest lives until the function returns, so the pointer is still good when
        // xprepareRequest copies the bytes.
        body = newest.getData();
        bodySize = newest.getSize();
    }
    if (!xprepareRequest("XsendURLRequest", url, method, header, body, bodySize, false))
        return {};

    // Only stopRequested is tested, so XstopAsyncRequest does not cut a blocking request short;
    // XstopConnection does.
    const CURLcode result = XHTTPTransfer::XdriveTransfer(multiHandle, peerCheck, [this] { return stopRequested.load(); },
                                                          {}, 0);
    juce::String reply;
    {
        const juce::ScopedLock flags(C_backgroundListLock);
        if (result == CURLE_OK)
        {
            status = XHTTPTransfer::XreplyStatus(easyHandle);
            reply = XHTTPTransfer::XreplyText(received.getData(), received.getDataSize());
        }
        // Emptied after a failure too, so that part of a broken reply does not stay in memory.
        received.reset();
    }
    if (result != CURLE_OK)
        xlogFailure("XsendURLRequest", result);
    return reply;
}

bool XURLCurlClientConnection::XsendAsyncURLRequest(const juce::String& url, const juce::String& method,
                                                    const juce::String& header, const juce::String& body)
{
    // Waits its turn here while a blocking request is using the handle.
    const juce::ScopedLock exchange(requestLock);
    bool ending = false;
    {
        const juce::ScopedLock flags(C_backgroundListLock);
        if (stopRequested.load())
            return false;
        // transfersRunning 0 means idle, 1 with running true means a live stream, and 1 with
        // running false means a stream told to end but not yet gone. Only the live one is refused
        // at once; the ending one is waited for below.
        ending = transfersRunning.load() != 0 && !running.load();
        if (transfersRunning.load() != 0 && !ending)
        {
            XLogger::Xlog(XLOG_ERROR, "XURLCurlClientConnection->XsendAsyncURLRequest: a background request runs already");
            return false;
        }
    }
    // A loop that was told to end, or that has just ended, may still be leaving its thread: the
    // new request starts once it has left (within one pass). Never on the loop's own thread, where
    // transfersRunning is still 1 and running still true.
    if ((ending || isThreadRunning()) && (getCurrentThreadId() == getThreadId() || !waitForThreadToExit(C_stopMilliseconds)))
    {
        XLogger::Xlog(XLOG_ERROR, "XURLCurlClientConnection->XsendAsyncURLRequest: the previous background request did not end");
        return false;
    }
    // Allowed only now that the old loop has left its thread, because run() uses the handle
    // without requestLock.
    if (!xprepareRequest("XsendAsyncURLRequest", url, method, header, body.toRawUTF8(), body.getNumBytesAsUTF8(), true))
        return false;
    {
        const juce::ScopedLock flags(C_backgroundListLock);
        received.reset();
        // Both flags are set before the thread starts: run() takes a false running as a request to
        // end and would stop at once.
        transfersRunning = 1;
        running = true;
    }
    startThread();
    return true;
}

void XURLCurlClientConnection::XstopAsyncRequest()
{
    {
        const juce::ScopedLock flags(C_backgroundListLock);
        running = false;
    }
    // curl_multi_wakeup may be called from another thread while the transfer is being driven; it
    // ends a wait in curl_multi_poll early.
    if (multiHandle != nullptr)
        curl_multi_wakeup(multiHandle);
}

bool XURLCurlClientConnection::XstopConnection(int timeoutMilliseconds)
{
    // Set first, so that a request arriving during the rest of the stop is already refused. It is
    // not cleared again.
    stopRequested = true;
    XstopAsyncRequest();
    signalThreadShouldExit();
    return waitForThreadToExit(timeoutMilliseconds);
}

void XURLCurlClientConnection::XsetPassword(const juce::String& newCredentials)
{
    const juce::ScopedLock exchange(requestLock);
    // Read by the next xprepareRequest; a stream already running keeps the credentials it started
    // with.
    credentials = newCredentials;
}

void XURLCurlClientConnection::XsetTimeOuts(int connectMilliseconds, int transferMilliseconds)
{
    connectTimeOut = juce::jmax(1, connectMilliseconds);
    // Besides libcurl's limit this is the reply wait that run() passes on, and libcurl would take
    // 0 as no limit.
    transferTimeOut = juce::jmax(1, transferMilliseconds);
}

void XURLCurlClientConnection::XaddListener(XURLConnectionListener* listener)
{
    const juce::ScopedLock guard(listenerLock);
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

void XURLCurlClientConnection::XremoveListener(XURLConnectionListener* listener)
{
    const juce::ScopedLock guard(listenerLock);
    listeners.removeFirstMatchingValue(listener);
}

void XURLCurlClientConnection::xdeliverReceived()
{
    juce::String text;
    {
        const juce::ScopedLock flags(C_backgroundListLock);
        const size_t held = received.getDataSize();
        // If "caf" and the first of the two bytes of "é" have arrived, held is 4 and complete is
        // 3: "caf" goes out now and the odd byte waits for its partner.
        const size_t complete = XHTTPTransfer::XcompleteTextLength(received.getData(), held);
        if (complete == 0)
            return;
        text = XHTTPTransfer::XreplyText(received.getData(), complete);
        // Keep the first bytes of a character whose last bytes are still on their way.
        const juce::MemoryBlock rest(static_cast<const char*>(received.getData()) + complete, held - complete);
        // rest has its own copy, so the stream can be emptied. Doing this at each delivery means
        // the size cap applies to bytes not yet delivered, not to the whole length of a stream.
        received.reset();
        received.write(rest.getData(), rest.getSize());
    }
    // Text ends at the first zero byte, so a piece that starts with one gives nothing to report.
    if (text.isEmpty())
        return;
    const int status = XHTTPTransfer::XreplyStatus(easyHandle);

    // Called after the flags lock is released: every connection shares that lock, and a slow
    // listener would hold them all up.
    XcallURLConnectionListeners(listenerLock, listeners, [&](XURLConnectionListener& listener) {
        listener.XHTTPAsyncMessageHandler(connectionID, deviceKey, status, text);
    });
}

void XURLCurlClientConnection::run()
{
    XThreadName::XnameCurrentThread("URL curl");
    // The time-out is read once, so a later XsetTimeOuts does not change a stream that is already
    // running.
    const CURLcode result = XHTTPTransfer::XdriveTransfer(
        multiHandle, peerCheck, [this] { return !running.load() || stopRequested.load() || threadShouldExit(); },
        [this] { xdeliverReceived(); }, transferTimeOut.load());
    // A stop by the owner ends in CURLE_ABORTED_BY_CALLBACK and is not logged as a failure.
    if (result != CURLE_OK && result != CURLE_ABORTED_BY_CALLBACK)
        xlogFailure("run", result);

    // The buffer and both flags change in one hold of the lock, so a caller that finds
    // transfersRunning 0 does not meet bytes of the old reply. An unfinished character at the end
    // is dropped.
    const juce::ScopedLock flags(C_backgroundListLock);
    received.reset();
    running = false;
    transfersRunning = 0;
}
