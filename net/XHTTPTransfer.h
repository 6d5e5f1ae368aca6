#pragma once
// The rules every HTTP and HTTPS transfer of the panel follows, kept in one place for both HTTP
// connection classes, and the loop that drives one transfer on the calling thread.
// - Only http and https, for the request and for every redirect.
// - Peer and host verification are always on. A device whose certificate no known authority signed
//   (the self-signed certificate most devices carry) is trusted by the public key it showed at
//   first contact: that key is pinned in the settings (XSystemSetting), shown to the installer, and
//   from then on the device must show the same key, whoever signed its certificate.
// - Every transfer has a connect time-out and an overall time-out (a stream: a time-out until its
//   reply begins, then TCP keep-alive probes notice a peer that has gone).
// - Replies are collected up to C_maximumReplyBytes; a larger one fails the transfer.
// Static operations; any thread. A handle and its XHTTPPeerCheck are used by one thread at a time.

#include <juce_core/juce_core.h>
#include <curl/curl.h>
#include <functional>

/** What the certificate check of one easy handle saw. Owned next to the handle and set on it by
    XHTTPTransfer::XcreateHandle; read and written only by the thread that drives the handle. */
struct XHTTPPeerCheck
{
    /** The handle this check belongs to (its effective URL names the host being verified). */
    CURL* handle = nullptr;
    /** First contact with a host whose certificate no known authority signed: its "host:port" and
        key, pinned when the reply on that connection begins (so a host that fails the name check
        is not). Each host a redirect leads to is a contact of its own. */
    juce::String firstContactHost;
    juce::String firstContactKey;
    /** libcurl's text for the last failure of the handle. */
    char errorText[CURL_ERROR_SIZE] = {};
    /** "address:port" of a panel service the handle was kept from (XrefusePanelServices); the
        owner clears it before each transfer of a handle it reuses. */
    juce::String refusedPanelService;
};

class XHTTPTransfer
{
public:
    /** Connect time-out of every transfer unless the owner sets another. */
    static constexpr int C_connectTimeOutMilliseconds = 5000;
    /** Overall time-out of a request, and how long a stream may wait for its reply to begin. */
    static constexpr int C_transferTimeOutMilliseconds = 30000;
    /** Largest reply body (or unread stream text) kept; a larger one fails the transfer. */
    static constexpr size_t C_maximumReplyBytes = 16u * 1024u * 1024u;
    /** Longest wait of one pass of the transfer loop for network activity. */
    static constexpr int C_passMilliseconds = 20;
    /** Redirects followed where a connection follows them. */
    static constexpr long C_maximumRedirects = 5;
    /** The schemes allowed for requests and redirects. */
    static const char* const C_allowedProtocols; // "http,https"

    /** A new easy handle with the rules applied and the check attached; null (logged) when libcurl
        gives none or refuses a rule. The check must outlive the handle. The handle's header function
        is part of the rules (it pins first contacts): callers leave CURLOPT_HEADERFUNCTION and
        CURLOPT_HEADERDATA as they are. */
    static CURL* XcreateHandle(XHTTPPeerCheck& check);
    /** Keeps every connection the handle opens (to the requested host, to each host a redirect
        leads to, to a proxy) off the panel's own services (XPanelServiceGuard::XisPanelService),
        judged on the address about to be connected, so that no spelling of a host and no redirect
        gets past it. A refused connection fails the transfer and leaves its address in the
        check. The rule of the HTTP clients a driver script uses. False (logged) when libcurl
        refuses the option. */
    static bool XrefusePanelServices(CURL* handle, XHTTPPeerCheck& check);
    /** True for a URL whose scheme is http or https (either case). */
    static bool XisHTTPURL(const juce::String& url);
    /** A header list with one entry per non-empty line of the text (CR and LF both end a line);
        null for a text without any. The caller frees it with curl_slist_free_all. */
    static curl_slist* XcreateHeaderList(const juce::String& headerText);
    /** libcurl write function over a juce::MemoryOutputStream (which grows its space in steps, not
        by each piece): appends the bytes, or takes none (which fails the transfer) when the reply
        would grow beyond C_maximumReplyBytes. */
    static size_t XwriteReply(char* data, size_t size, size_t count, void* block);
    /** Reply bytes as text: up to the first zero byte; UTF-8 when they are valid UTF-8, otherwise
        one character per byte (bytes above 127 as U+0080 to U+00FF), so no byte is lost. */
    static juce::String XreplyText(const void* data, size_t size);
    /** The text of a failed transfer: the refused panel service, else the check's own text when
        it has one, else libcurl's. */
    static juce::String XerrorText(const XHTTPPeerCheck& check, CURLcode result);
    /** How many of the bytes can be taken now without cutting a UTF-8 character in two: all of them
        but a multi-byte character whose last bytes have not arrived yet. */
    static size_t XcompleteTextLength(const void* data, size_t size);
    /** The HTTP status of the handle's last reply; 0 when no reply was received. */
    static int XreplyStatus(CURL* handle);

    /** Drives the handle's transfer on the calling thread through the multi handle: passes of at
        most C_passMilliseconds until the transfer ends, stopRequested() holds or the calling thread's
        XCallDeadline has passed (both checked every pass)
        or, with replyTimeOutMilliseconds above 0, no reply has begun within that time. afterPass
        (may be empty) runs after every pass, also the last. Every host met for the first time, the
        requested one and each one a redirect leads to, is pinned as soon as its own reply begins.
        Returns libcurl's result; CURLE_ABORTED_BY_CALLBACK after a stop, CURLE_OPERATION_TIMEDOUT
        after the reply time-out. */
    static CURLcode XdriveTransfer(CURLM* multi, XHTTPPeerCheck& check, const std::function<bool()>& stopRequested,
                                   const std::function<void()>& afterPass, int replyTimeOutMilliseconds);

    /** "host:port" of a URL (lower case, the scheme's port when none is given); empty when the URL
        cannot be read. The key under which a host's pinned public key is kept. */
    static juce::String XhostKeyOfURL(const char* url);

private:
    static curl_socket_t xopenSocket(void* check, curlsocktype purpose, struct curl_sockaddr* address);
    static CURLcode xsetUpContext(CURL* handle, void* context, void* check);
    static int xverifyPeer(struct x509_store_ctx_st* store, void* check);
    static void xpinFirstContact(XHTTPPeerCheck& check);
    static size_t xnoteReplyHeader(char* line, size_t size, size_t count, void* check);
};
