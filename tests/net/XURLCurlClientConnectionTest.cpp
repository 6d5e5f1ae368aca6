// The libcurl HTTP connection against a real HTTPS server on loopback (a Python peer with a
// certificate made by openssl for the test): JSON requests, real statuses, bodies without a
// length, the device's key pinned at first contact and a changed key refused, a silent server that
// stalls nobody else, event streams piece by piece, cookies, passwords and the size cap.
#include <gtest/gtest.h>

#include <future>

#include "core/XSystemSetting.h"
#include "net/XURLCurlClientConnection.h"
#include "tests/support/XHTTPSTestPeer.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
// Bound of every wait for an event: generous, since a wait ends as soon as its event happens and a
// loaded machine (or a sanitizer build) can be slow.
const int C_eventWait = 60000;

// Collects the pieces of a background reply, as the Dalmirante service or a Lua driver would.
struct PieceRecorder : public XURLConnectionListener
{
    void XURLCompleted(int, unsigned long long, juce::String, bool, int, bool&, juce::String) override { ++completions; }
    void XHTTPAsyncMessageHandler(int id, unsigned long long key, int status, juce::String data) override
    {
        const juce::ScopedLock guard(lock);
        pieces.add(data);
        connectionIDs.addIfNotAlreadyThere(id);
        deviceKeys.addIfNotAlreadyThere(key);
        statuses.addIfNotAlreadyThere(status);
    }
    juce::String text()
    {
        const juce::ScopedLock guard(lock);
        return pieces.joinIntoString("");
    }
    bool received(const juce::String& part) { return text().contains(part); }

    juce::CriticalSection lock;
    juce::StringArray pieces;
    juce::Array<int> connectionIDs;
    juce::Array<unsigned long long> deviceKeys;
    juce::Array<int> statuses;
    std::atomic<int> completions { 0 };
};

// A connection whose time-outs leave room for a loaded machine; tests of the time-outs set theirs.
struct PatientConnection : public XURLCurlClientConnection
{
    PatientConnection() { XsetTimeOuts(30000, 60000); }
};

juce::var parse(const juce::String& text)
{
    juce::var value;
    return juce::JSON::parse(text, value).wasOk() ? value : juce::var();
}

// One HTTPS device on loopback with a self-signed certificate for 127.0.0.1, and no key pinned.
class XURLCurlClientConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        XSystemSetting::XloadPinnedPublicKeysText({});
        ASSERT_TRUE(XHTTPSTestPeer::makeCertificate(folder(), "device", "IP:127.0.0.1"));
        ASSERT_TRUE(peer.start(folder(), "device"));
    }
    void TearDown() override { XSystemSetting::XloadPinnedPublicKeysText({}); }

    juce::File folder() const { return juce::File(XSystemSetting::C_Singleton.applicationFolder); }

    /** One blocking request on the connection; the status through status. */
    static juce::String request(XURLCurlClientConnection& connection, const juce::String& url, int& status,
                                const juce::String& method = "GET", const juce::String& header = {},
                                const juce::String& body = {})
    {
        return connection.XsendURLRequest(url, method, header, body, status);
    }

    XIgnoredBrokenPipe ignoredBrokenPipe;
    XTestLogCapture log;
    XHTTPSTestPeer peer;
};
} // namespace

TEST_F(XURLCurlClientConnectionTest, GetAndPostCarryJsonAndTheDeviceKeyIsPinnedAtFirstContact)
{
    PatientConnection connection;
    int status = -1;
    const juce::var reply = parse(request(connection, peer.url("/json"), status));
    EXPECT_EQ(status, 200);
    EXPECT_EQ((int) reply["volume"][0], 12);
    EXPECT_EQ(reply["name"][0].toString(), "Hall");

    // The key the device showed is the one openssl reads from its certificate, kept in the
    // settings and saved with them.
    const juce::String pin = XHTTPSTestPeer::publicKeyPin(folder().getChildFile("device.pem"));
    ASSERT_TRUE(pin.startsWith("sha256//"));
    EXPECT_EQ(XSystemSetting::XgetPinnedPublicKey(peer.hostKey()), pin);
    EXPECT_EQ(XSystemSetting::XgetPinnedPublicKeys()[peer.hostKey()], pin);
    EXPECT_TRUE(folder().getChildFile("Settings.xml").loadFileAsString().contains(peer.hostKey() + " " + pin));

    // A JSON body with non-ASCII text goes out whole, with the header line.
    const juce::String body = juce::String::fromUTF8(u8"{\"name\":\"Gr\u00fc\u00dfe \u266b\",\"level\":-3.5}");
    const juce::var echo = parse(request(connection, peer.url("/echo"), status, "POST", "Content-Type: application/json", body));
    EXPECT_EQ(status, 200);
    EXPECT_EQ(echo["method"].toString(), "POST");
    EXPECT_EQ(echo["body"].toString(), body);
    EXPECT_EQ((int) echo["bytes"], (int) body.getNumBytesAsUTF8());
    EXPECT_EQ(echo["contentType"].toString(), "application/json");

    // Another method, and a header text of two lines.
    const juce::var put = parse(request(connection, peer.url("/echo"), status, "PUT", "X-Dozad-Test: one\r\nX-Dozad-Second: two",
                                        "{\"preset\":3}"));
    EXPECT_EQ(status, 200);
    EXPECT_EQ(put["method"].toString(), "PUT");
    EXPECT_EQ(put["body"].toString(), "{\"preset\":3}");
    EXPECT_EQ(put["test"].toString(), "one");
    EXPECT_EQ(put["second"].toString(), "two");
}

TEST_F(XURLCurlClientConnectionTest, ErrorStatusesReachTheCallerWithTheServersBody)
{
    PatientConnection connection;
    for (int code : { 404, 400, 401, 500, 503 })
    {
        int status = -1;
        const juce::String body = request(connection, peer.url("/status/" + juce::String(code)), status);
        EXPECT_EQ(status, code);
        EXPECT_EQ(body, "{\"error\":\"status " + juce::String(code) + "\"}");
    }
    // A 302 is not followed by this connection: the caller sees it.
    int status = -1;
    request(connection, peer.url("/redirect?to=/json"), status);
    EXPECT_EQ(status, 302);
}

TEST_F(XURLCurlClientConnectionTest, BodiesWithoutLengthAreReadWhole)
{
    struct Case
    {
        const char* path;
        const char* body;
    };
    const Case cases[] = { { "/chunked", "{\"parts\":[\"one\",\"two\",\"three\"]}" },
                           { "/unframed", "{\"unframed\":[1,2,3]}" } };
    PatientConnection connection;
    for (const auto& c : cases)
    {
        int status = -1;
        EXPECT_EQ(request(connection, peer.url(c.path), status), c.body) << c.path;
        EXPECT_EQ(status, 200) << c.path;
    }
    int status = -1;
    EXPECT_EQ(request(connection, peer.url("/large?bytes=300000"), status), juce::String::repeatedString("a", 300000));
    EXPECT_EQ(request(connection, peer.url("/zero"), status), "abc"); // the body ends at a zero byte
}

TEST_F(XURLCurlClientConnectionTest, ReplyLargerThanTheCapFailsTheTransfer)
{
    PatientConnection connection;
    connection.XsetTimeOuts(30000, 120000); // 16 MiB may take a while in a sanitizer build
    int status = -1;
    const juce::String url = peer.url("/large?bytes=" + juce::String((juce::int64) XHTTPTransfer::C_maximumReplyBytes + 1));
    EXPECT_TRUE(request(connection, url, status).isEmpty());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(log.count("XURLCurlClientConnection->XsendURLRequest: transfer failed: reply larger than"), 1);
    // The connection is fine afterwards.
    request(connection, peer.url("/json"), status);
    EXPECT_EQ(status, 200);
}

TEST_F(XURLCurlClientConnectionTest, ChangedCertificateAfterPinningIsRefusedUntilTheInstallerForgetsTheKey)
{
    PatientConnection connection;
    int status = -1;
    request(connection, peer.url("/json"), status);
    ASSERT_EQ(status, 200);
    const juce::String firstPin = XSystemSetting::XgetPinnedPublicKey(peer.hostKey());
    ASSERT_TRUE(firstPin.isNotEmpty());

    // Another device (a new key) answers at the same address and port.
    const int port = peer.port;
    peer.stop();
    ASSERT_TRUE(XHTTPSTestPeer::makeCertificate(folder(), "impostor", "IP:127.0.0.1"));
    ASSERT_TRUE(peer.start(folder(), "impostor", port));

    PatientConnection fresh;
    for (auto* c : { &connection, &fresh })
    {
        status = -1;
        EXPECT_TRUE(request(*c, peer.url("/json"), status).isEmpty());
        EXPECT_EQ(status, 0);
    }
    EXPECT_GE(log.count("shows another public key than the one pinned at first contact"), 2);
    EXPECT_EQ(XSystemSetting::XgetPinnedPublicKey(peer.hostKey()), firstPin);

    // The installer forgets the old key: the next contact pins the new one.
    EXPECT_TRUE(XSystemSetting::XremovePinnedPublicKey(peer.hostKey()));
    request(fresh, peer.url("/json"), status);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(XSystemSetting::XgetPinnedPublicKey(peer.hostKey()),
              XHTTPSTestPeer::publicKeyPin(folder().getChildFile("impostor.pem")));
}

TEST_F(XURLCurlClientConnectionTest, CertificateForAnotherHostIsRefusedAndNotPinned)
{
    const int port = peer.port;
    peer.stop();
    ASSERT_TRUE(XHTTPSTestPeer::makeCertificate(folder(), "elsewhere", "DNS:elsewhere.invalid"));
    ASSERT_TRUE(peer.start(folder(), "elsewhere", port));

    PatientConnection connection;
    int status = -1;
    EXPECT_TRUE(request(connection, peer.url("/json"), status).isEmpty());
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(XSystemSetting::XgetPinnedPublicKey(peer.hostKey()).isEmpty());
    EXPECT_EQ(log.count("XURLCurlClientConnection->XsendURLRequest: transfer failed"), 1);
}

TEST_F(XURLCurlClientConnectionTest, SilentServerTimesOutWhileOtherConnectionsAreServed)
{
    PatientConnection silent;
    silent.XsetTimeOuts(15000, 15000);
    auto hung = std::async(std::launch::async, [&] {
        int status = -1;
        const juce::String body = request(silent, peer.url("/hang"), status);
        return std::make_pair(status, body);
    });

    // While the silent server holds one request, another connection is served, request by request.
    PatientConnection other;
    int hanging = 0;
    ASSERT_TRUE(XwaitUntil(
        [&] {
            int status = -1;
            hanging = (int) parse(request(other, peer.url("/stats"), status))["hung"];
            return status == 200 && hanging >= 1;
        },
        C_eventWait));
    int status = -1;
    EXPECT_EQ((int) parse(request(other, peer.url("/json"), status))["volume"][0], 12);
    EXPECT_EQ(status, 200);
    EXPECT_NE(hung.wait_for(std::chrono::seconds(0)), std::future_status::ready);

    // The silent request ends by its time-out: no reply, status 0.
    ASSERT_EQ(hung.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const auto result = hung.get();
    EXPECT_EQ(result.first, 0);
    EXPECT_TRUE(result.second.isEmpty());
    EXPECT_EQ(log.count("XURLCurlClientConnection->XsendURLRequest: transfer failed"), 1);
}

TEST_F(XURLCurlClientConnectionTest, EventStreamDeliversEventsOneByOne)
{
    PieceRecorder recorder;
    PatientConnection stream;
    stream.connectionID = 7;
    stream.deviceKey = 0x00a1b2c3d4e5ULL;
    stream.XaddListener(&recorder);
    stream.XaddListener(&recorder); // once only
    PatientConnection requests;

    ASSERT_TRUE(stream.XsendAsyncURLRequest(peer.url("/sse"), "GET", "Accept: text/event-stream", ""));
    ASSERT_TRUE(XwaitUntil([&] { return recorder.received("data: {\"n\":1}\n\n"); }, C_eventWait));
    EXPECT_FALSE(recorder.received("\"n\":2"));

    // The stream holds its connection: a blocking request there is refused at once, not queued.
    int status = -1;
    EXPECT_TRUE(request(stream, peer.url("/json"), status).isEmpty());
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(stream.XsendAsyncURLRequest(peer.url("/sse"), "GET", "", ""));

    for (int n = 2; n <= 3; ++n)
    {
        request(requests, peer.url("/sse/next"), status);
        ASSERT_EQ(status, 200);
        ASSERT_TRUE(XwaitUntil([&] { return recorder.received("data: {\"n\":" + juce::String(n) + "}\n\n"); }, C_eventWait));
        EXPECT_FALSE(recorder.received("\"n\":" + juce::String(n + 1)));
    }

    // The server ended the stream: the loop ends and the connection takes requests again.
    ASSERT_TRUE(XwaitUntil([&] { return !stream.isThreadRunning(); }, C_eventWait));
    EXPECT_EQ(stream.transfersRunning.load(), 0);
    EXPECT_FALSE(stream.running.load());
    EXPECT_EQ(recorder.text(), "event: status\ndata: {\"n\":1}\n\nevent: status\ndata: {\"n\":2}\n\n"
                               "event: status\ndata: {\"n\":3}\n\n");
    EXPECT_EQ(recorder.connectionIDs, juce::Array<int>({ 7 }));
    EXPECT_EQ(recorder.deviceKeys, juce::Array<unsigned long long>({ 0x00a1b2c3d4e5ULL }));
    EXPECT_EQ(recorder.statuses, juce::Array<int>({ 200 }));
    EXPECT_EQ(recorder.completions.load(), 0);
    request(stream, peer.url("/json"), status);
    EXPECT_EQ(status, 200);
}

TEST_F(XURLCurlClientConnectionTest, StreamTextIsNotCutInsideACharacter)
{
    // Each piece the server sends ends inside a character; a listener only ever sees whole ones.
    PieceRecorder recorder;
    PatientConnection stream, requests;
    stream.XaddListener(&recorder);
    int status = -1;
    ASSERT_TRUE(stream.XsendAsyncURLRequest(peer.url("/utf8"), "GET", "", ""));
    ASSERT_TRUE(XwaitUntil([&] { return recorder.text().isNotEmpty(); }, C_eventWait));
    EXPECT_EQ(recorder.text(), "{\"name\":[\"Gr");
    request(requests, peer.url("/sse/next"), status);
    ASSERT_TRUE(XwaitUntil([&] { return recorder.text().length() > 12; }, C_eventWait));
    EXPECT_EQ(recorder.text(), juce::String::fromUTF8(u8"{\"name\":[\"Gr\u00fc\u00dfe "));
    request(requests, peer.url("/sse/next"), status);
    ASSERT_TRUE(XwaitUntil([&] { return !stream.isThreadRunning(); }, C_eventWait));
    EXPECT_EQ(recorder.text(), juce::String::fromUTF8(u8"{\"name\":[\"Gr\u00fc\u00dfe \u266b\"]}"));
    EXPECT_EQ(recorder.pieces.size(), 3);
}

TEST_F(XURLCurlClientConnectionTest, StreamsToASilentServerEndByStopOrByTheirReplyTimeOut)
{
    PieceRecorder recorder;
    PatientConnection stream;
    stream.XaddListener(&recorder);
    PatientConnection requests;
    int status = -1;

    // Stopped by its owner: the thread ends, and the connection is usable again.
    ASSERT_TRUE(stream.XsendAsyncURLRequest(peer.url("/hang"), "GET", "", ""));
    ASSERT_TRUE(XwaitUntil([&] { return (int) parse(request(requests, peer.url("/stats"), status))["hung"] >= 1; }, C_eventWait));
    EXPECT_TRUE(stream.isThreadRunning());
    stream.XstopAsyncRequest();
    ASSERT_TRUE(XwaitUntil([&] { return !stream.isThreadRunning(); }, C_eventWait));
    request(stream, peer.url("/json"), status);
    EXPECT_EQ(status, 200);

    // Left alone: it gives up when no reply has begun within the time-out.
    stream.XsetTimeOuts(15000, 1500);
    ASSERT_TRUE(stream.XsendAsyncURLRequest(peer.url("/hang"), "GET", "", ""));
    ASSERT_TRUE(XwaitUntil([&] { return !stream.isThreadRunning(); }, 20000));
    EXPECT_EQ(log.count("XURLCurlClientConnection->run: transfer failed"), 1);
    EXPECT_TRUE(recorder.pieces.isEmpty());

    // A new stream on the same connection, then the connection stopped for good.
    stream.XsetTimeOuts(15000, 30000);
    ASSERT_TRUE(stream.XsendAsyncURLRequest(peer.url("/sse"), "GET", "", ""));
    ASSERT_TRUE(XwaitUntil([&] { return recorder.received("\"n\":1"); }, C_eventWait));
    EXPECT_TRUE(stream.XstopConnection(10000));
    EXPECT_FALSE(stream.XsendAsyncURLRequest(peer.url("/sse"), "GET", "", ""));
    EXPECT_TRUE(request(stream, peer.url("/json"), status).isEmpty());
    EXPECT_EQ(status, 0);
}

TEST_F(XURLCurlClientConnectionTest, OnlyHttpAndHttpsAreSent)
{
    PatientConnection connection;
    const juce::String port(peer.port);
    const juce::StringArray refused { "ftp://127.0.0.1:" + port + "/json", "file:///etc/hostname",
                                      "gopher://127.0.0.1:" + port + "/", "127.0.0.1:" + port + "/json",
                                      "dict://127.0.0.1:1/", "javascript://127.0.0.1/" };
    for (const auto& url : refused)
    {
        int status = -1;
        EXPECT_TRUE(request(connection, url, status).isEmpty()) << url;
        EXPECT_EQ(status, 0) << url;
        EXPECT_FALSE(connection.XsendAsyncURLRequest(url, "GET", "", "")) << url;
    }
    EXPECT_EQ(log.count("refused a URL that is not http or https"), 2 * refused.size());
    // The scheme is read without regard to case.
    int status = -1;
    EXPECT_EQ((int) parse(request(connection, "HTTPS://127.0.0.1:" + port + "/stats", status))["requests"], 1);
}

TEST_F(XURLCurlClientConnectionTest, CookiesAndPasswordsStayWithTheirConnection)
{
    PatientConnection logon, other;
    int status = -1;
    request(logon, peer.url("/cookie/set"), status, "POST", "", "user=panel");
    ASSERT_EQ(status, 200);
    logon.XsetPassword("installer:s3cret");

    EXPECT_EQ(parse(request(logon, peer.url("/echo"), status))["cookie"].toString(), "session=abc123");
    EXPECT_EQ(parse(request(logon, peer.url("/echo"), status))["authorization"].toString(),
              "Basic " + juce::Base64::toBase64("installer:s3cret"));
    const juce::var elsewhere = parse(request(other, peer.url("/echo"), status));
    EXPECT_EQ(elsewhere["cookie"].toString(), "");
    EXPECT_EQ(elsewhere["authorization"].toString(), "");

    logon.XsetPassword({});
    EXPECT_EQ(parse(request(logon, peer.url("/echo"), status))["authorization"].toString(), "");
}
