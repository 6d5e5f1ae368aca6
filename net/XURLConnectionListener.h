#pragma once
// What the HTTP connections tell their owners: a finished background request of a URL client
// (XURLClientConnection) and each piece of a streamed reply of a libcurl connection
// (XURLCurlClientConnection). Implemented by the Dalmirante service and the Lua driver processor.

#include <juce_core/juce_core.h>
#include "core/XListenerCalls.h"

class XURLConnectionListener
{
public:
    virtual ~XURLConnectionListener() = default;

    /** A queued request of an XURLClientConnection finished; called on that connection's thread.
        connectionID: the connection's ID; requestValue: always 0; url and isGet: the request;
        status: the reply's HTTP status, 0 when no reply was received; jsonParsed: true when the
        body parsed as JSON; body: the reply body as received. */
    virtual void XURLCompleted(int connectionID, unsigned long long requestValue, juce::String url, bool isGet,
                               int status, bool& jsonParsed, juce::String body) = 0;
    /** A piece of the reply to an XURLCurlClientConnection's background request arrived; called on
        that connection's thread with its ID and device key, the reply's HTTP status (0 while none
        is known) and the text received since the previous call. */
    virtual void XHTTPAsyncMessageHandler(int connectionID, unsigned long long deviceKey, int status,
                                          juce::String data) = 0;
};

/** Calls call(listener) on every listener of the array, the last first (XcallListenersLastFirst). */
template <typename Call>
void XcallURLConnectionListeners(juce::CriticalSection& lock, const juce::Array<XURLConnectionListener*>& listeners,
                                 Call&& call)
{
    XcallListenersLastFirst(lock, listeners, std::forward<Call>(call));
}
