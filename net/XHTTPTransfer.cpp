#include "net/XHTTPTransfer.h"
#include "core/XCallDeadline.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "net/XPanelServiceGuard.h"

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <chrono>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>
#include <vector>

const char* const XHTTPTransfer::C_allowedProtocols = "http,https";

namespace
{
// libcurl's process-wide set-up, once, before the first handle of any thread.
void initialiseLibcurlOnce()
{
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void) result;
}

// Chain errors that only say no known authority vouches for the certificate. A certificate with
// only these is the self-signed certificate of a device: trusted by its pinned key. Every other
// error (bad signature, outside its validity dates, wrong purpose) fails the check as usual.
bool isTrustError(int error)
{
    switch (error)
    {
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        case X509_V_ERR_CERT_UNTRUSTED:
            return true;
        default:
            return false;
    }
}

// Set while X509_verify_cert runs on this thread: whether the chain had trust errors.
thread_local bool* chainHadTrustError = nullptr;

int noteTrustErrors(int ok, X509_STORE_CTX* store)
{
    if (ok == 1)
        return 1;
    if (chainHadTrustError != nullptr && isTrustError(X509_STORE_CTX_get_error(store)))
    {
        *chainHadTrustError = true;
        return 1; // go on, so that the remaining checks of the chain still run
    }
    return 0;
}

// "sha256//" and the base64 SHA-256 of the certificate's public key (its DER SubjectPublicKeyInfo),
// the form libcurl and openssl use for pinned keys.
juce::String publicKeyPin(X509* certificate)
{
    EVP_PKEY* key = certificate != nullptr ? X509_get0_pubkey(certificate) : nullptr;
    if (key == nullptr)
        return {};
    const int length = i2d_PUBKEY(key, nullptr);
    if (length <= 0)
        return {};
    std::vector<unsigned char> der((size_t) length);
    unsigned char* end = der.data();
    if (i2d_PUBKEY(key, &end) != length)
        return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(der.data(), der.size(), digest, &digestLength, EVP_sha256(), nullptr) != 1)
        return {};
    return "sha256//" + juce::Base64::toBase64(digest, digestLength);
}
} // namespace

CURL* XHTTPTransfer::XcreateHandle(XHTTPPeerCheck& check)
{
    initialiseLibcurlOnce();
    CURL* handle = curl_easy_init();
    if (handle == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XHTTPTransfer::XcreateHandle: libcurl gave no handle");
        return nullptr;
    }
    check.handle = handle;
    check.errorText[0] = 0;

    const bool set = curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, C_allowedProtocols) == CURLE_OK
                     && curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, C_allowedProtocols) == CURLE_OK
                     && curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK
                     && curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK
                     && curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, &XHTTPTransfer::xsetUpContext) == CURLE_OK
                     && curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, &check) == CURLE_OK
                     && curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &XHTTPTransfer::xnoteReplyHeader) == CURLE_OK
                     && curl_easy_setopt(handle, CURLOPT_HEADERDATA, &check) == CURLE_OK
                     // a resumed session skips the certificate check, so every connection shows its key
                     && curl_easy_setopt(handle, CURLOPT_SSL_SESSIONID_CACHE, 0L) == CURLE_OK
                     && curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
                     && curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, (long) C_connectTimeOutMilliseconds) == CURLE_OK
                     && curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, (long) C_transferTimeOutMilliseconds) == CURLE_OK
                     && curl_easy_setopt(handle, CURLOPT_TCP_KEEPALIVE, 1L) == CURLE_OK
                     && curl_easy_setopt(handle, CURLOPT_TCP_KEEPIDLE, 10L) == CURLE_OK
                     && curl_easy_setopt(handle, CURLOPT_TCP_KEEPINTVL, 5L) == CURLE_OK
                     && curl_easy_setopt(handle, CURLOPT_MAXREDIRS, C_maximumRedirects) == CURLE_OK
                     && curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, check.errorText) == CURLE_OK;
    if (!set)
    {
        XLogger::Xlog(XLOG_ERROR, "XHTTPTransfer::XcreateHandle: libcurl refused a transfer rule");
        curl_easy_cleanup(handle);
        check.handle = nullptr;
        return nullptr;
    }
    return handle;
}

bool XHTTPTransfer::XrefusePanelServices(CURL* handle, XHTTPPeerCheck& check)
{
    if (handle != nullptr && curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, &XHTTPTransfer::xopenSocket) == CURLE_OK
        && curl_easy_setopt(handle, CURLOPT_OPENSOCKETDATA, &check) == CURLE_OK)
        return true;
    XLogger::Xlog(XLOG_ERROR, "XHTTPTransfer::XrefusePanelServices: libcurl refused the rule");
    return false;
}

curl_socket_t XHTTPTransfer::xopenSocket(void* check, curlsocktype, curl_sockaddr* address)
{
    const sockaddr* target = &address->addr;
    if (!XPanelServiceGuard::XisPanelService(target))
        return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    char host[NI_MAXHOST] = {}, port[NI_MAXSERV] = {};
    const bool named = ::getnameinfo(target, address->addrlen, host, sizeof(host), port, sizeof(port),
                                     NI_NUMERICHOST | NI_NUMERICSERV) == 0;
    const juce::String shown = target->sa_family == AF_INET6 ? "[" + juce::String(host) + "]" : juce::String(host);
    static_cast<XHTTPPeerCheck*>(check)->refusedPanelService =
        named ? shown + ":" + juce::String(port) : juce::String("an address of another kind");
    return CURL_SOCKET_BAD; // libcurl tries the host's next address, if any, or fails the transfer
}

bool XHTTPTransfer::XisHTTPURL(const juce::String& url)
{
    const juce::String scheme = url.trimStart().upToFirstOccurrenceOf("://", false, false);
    return url.trimStart().contains("://") && (scheme.equalsIgnoreCase("http") || scheme.equalsIgnoreCase("https"));
}

curl_slist* XHTTPTransfer::XcreateHeaderList(const juce::String& headerText)
{
    juce::StringArray lines;
    lines.addTokens(headerText, "\r\n", "");
    curl_slist* list = nullptr;
    for (const auto& line : lines)
    {
        if (line.trim().isEmpty())
            continue;
        curl_slist* longer = curl_slist_append(list, line.toRawUTF8());
        if (longer == nullptr)
        {
            curl_slist_free_all(list);
            return nullptr;
        }
        list = longer;
    }
    return list;
}

size_t XHTTPTransfer::XwriteReply(char* data, size_t size, size_t count, void* block)
{
    auto* reply = static_cast<juce::MemoryOutputStream*>(block);
    const size_t bytes = size * count;
    if (reply == nullptr || bytes == 0)
        return bytes;
    if (reply->getDataSize() + bytes > C_maximumReplyBytes || !reply->write(data, bytes))
        return 0; // libcurl ends the transfer with CURLE_WRITE_ERROR
    return bytes;
}

juce::String XHTTPTransfer::XreplyText(const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};
    const auto* bytes = static_cast<const char*>(data);
    size_t length = 0;
    while (length < size && bytes[length] != 0)
        ++length;
    if (XUtility::XisValidUTF8(bytes, length))
        return XUtility::XconvertBytesToString(bytes, length);
    juce::String text;
    text.preallocateBytes(length * 2);
    for (size_t i = 0; i < length; ++i)
        text += juce::String::charToString((juce::juce_wchar) (unsigned char) bytes[i]);
    return text;
}

juce::String XHTTPTransfer::XerrorText(const XHTTPPeerCheck& check, CURLcode result)
{
    if (check.refusedPanelService.isNotEmpty())
        return "refused to connect to " + check.refusedPanelService + " (port used by the panel)";
    const char* text = check.errorText[0] != 0 ? check.errorText : curl_easy_strerror(result);
    return XUtility::XconvertBytesToString(text, strnlen(text, check.errorText[0] != 0 ? sizeof(check.errorText) : 256));
}

size_t XHTTPTransfer::XcompleteTextLength(const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (bytes == nullptr)
        return 0;
    // Look back over at most three continuation bytes for the lead byte of the last character.
    for (size_t back = 1; back <= 4 && back <= size; ++back)
    {
        const unsigned char byte = bytes[size - back];
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte
        const size_t needed = (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3 : (byte & 0xF8) == 0xF0 ? 4 : 1;
        return needed > back ? size - back : size;
    }
    return size;
}

int XHTTPTransfer::XreplyStatus(CURL* handle)
{
    long status = 0;
    if (handle == nullptr || curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK)
        return 0;
    return (int) status;
}

juce::String XHTTPTransfer::XhostKeyOfURL(const char* url)
{
    if (url == nullptr)
        return {};
    CURLU* parts = curl_url();
    if (parts == nullptr)
        return {};
    juce::String key;
    char* host = nullptr;
    char* port = nullptr;
    if (curl_url_set(parts, CURLUPART_URL, url, 0) == CURLUE_OK
        && curl_url_get(parts, CURLUPART_HOST, &host, 0) == CURLUE_OK
        && curl_url_get(parts, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
        key = XUtility::XconvertBytesToString(host, std::strlen(host)).toLowerCase() + ":"
              + XUtility::XconvertBytesToString(port, std::strlen(port));
    curl_free(host);
    curl_free(port);
    curl_url_cleanup(parts);
    return key;
}

CURLcode XHTTPTransfer::xsetUpContext(CURL*, void* context, void* check)
{
    // libcurl has set peer verification on this connection's context; the check below replaces
    // OpenSSL's chain check with one that also knows the pinned keys.
    SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(context), &XHTTPTransfer::xverifyPeer, check);
    return CURLE_OK;
}

int XHTTPTransfer::xverifyPeer(X509_STORE_CTX* store, void* argument)
{
    auto* check = static_cast<XHTTPPeerCheck*>(argument);
    char* url = nullptr;
    if (check == nullptr || check->handle == nullptr
        || curl_easy_getinfo(check->handle, CURLINFO_EFFECTIVE_URL, &url) != CURLE_OK)
        return 0;
    const juce::String hostKey = XhostKeyOfURL(url);

    bool trustError = false;
    chainHadTrustError = &trustError;
    X509_STORE_CTX_set_verify_cb(store, &noteTrustErrors);
    const int verified = X509_verify_cert(store);
    chainHadTrustError = nullptr;
    if (verified != 1)
        return 0;

    const juce::String key = publicKeyPin(X509_STORE_CTX_get0_cert(store));
    const juce::String pinned = XSystemSetting::XgetPinnedPublicKey(hostKey);
    if (pinned.isNotEmpty())
    {
        if (key.isNotEmpty() && key == pinned)
        {
            X509_STORE_CTX_set_error(store, X509_V_OK);
            return 1;
        }
        XLogger::Xlog(XLOG_ERROR, "XHTTPTransfer::xverifyPeer: " + hostKey
                                      + " shows another public key than the one pinned at first contact. Refused!");
        X509_STORE_CTX_set_error(store, X509_V_ERR_CERT_REJECTED);
        return 0;
    }
    if (!trustError)
        return 1; // a certificate that a known authority signed needs no pin
    if (hostKey.isEmpty() || key.isEmpty())
    {
        X509_STORE_CTX_set_error(store, X509_V_ERR_CERT_UNTRUSTED);
        return 0;
    }
    // First contact: accept the key for this connection; it is pinned once its reply begins.
    check->firstContactHost = hostKey;
    check->firstContactKey = key;
    X509_STORE_CTX_set_error(store, X509_V_OK);
    return 1;
}

void XHTTPTransfer::xpinFirstContact(XHTTPPeerCheck& check)
{
    if (check.firstContactKey.isEmpty())
        return;
    // A key that could not be saved stays pinned for this run; XaddPinnedPublicKey logged why.
    if (XSystemSetting::XaddPinnedPublicKey(check.firstContactHost, check.firstContactKey))
        XLogger::Xlog(XLOG_INFO, "XHTTPTransfer::xpinFirstContact: pinned the public key of " + check.firstContactHost);
    check.firstContactHost = {};
    check.firstContactKey = {};
}

size_t XHTTPTransfer::xnoteReplyHeader(char* line, size_t size, size_t count, void* check)
{
    // libcurl hands over the status line of every reply, each one a redirect leads to included,
    // once that connection's handshake and host name check are through: the host that reply
    // comes from is pinned now, before a redirect takes the transfer to the next host.
    const size_t bytes = size * count;
    if (check != nullptr && line != nullptr && bytes >= 5 && std::memcmp(line, "HTTP/", 5) == 0)
        xpinFirstContact(*static_cast<XHTTPPeerCheck*>(check));
    return bytes;
}

CURLcode XHTTPTransfer::XdriveTransfer(CURLM* multi, XHTTPPeerCheck& check, const std::function<bool()>& stopRequested,
                                       const std::function<void()>& afterPass, int replyTimeOutMilliseconds)
{
    check.firstContactHost = {};
    check.firstContactKey = {};
    check.errorText[0] = 0;
    if (multi == nullptr || check.handle == nullptr || curl_multi_add_handle(multi, check.handle) != CURLM_OK)
        return CURLE_FAILED_INIT;

    const auto started = std::chrono::steady_clock::now();
    CURLcode result = CURLE_OK;
    bool replied = false;
    for (;;)
    {
        bool done = false;
        int stillRunning = 0;
        if (curl_multi_perform(multi, &stillRunning) != CURLM_OK)
        {
            result = CURLE_FAILED_INIT;
            done = true;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued))
            if (message->msg == CURLMSG_DONE && message->easy_handle == check.handle)
            {
                result = message->data.result;
                done = true;
            }
        if (!replied && XreplyStatus(check.handle) > 0)
            replied = true; // from here on the reply time-out no longer applies
        if (afterPass)
            afterPass();
        if (done)
            break;
        if (XCallDeadline::XhasPassed() || (stopRequested && stopRequested()))
        {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        if (!replied && replyTimeOutMilliseconds > 0 && waited.count() > replyTimeOutMilliseconds)
        {
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, C_passMilliseconds, nullptr);
    }
    curl_multi_remove_handle(multi, check.handle);
    check.firstContactHost = {};
    check.firstContactKey = {};
    return result;
}
