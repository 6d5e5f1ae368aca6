// The Lua drivers' queued URL client against a real HTTPS server on loopback (a Python peer with a
// certificate made by openssl for the test): finished requests reach the listener with their real
// status, bodies without a length are read whole and parsed, one URL is pending once, the thread
// ends with the queue and starts again, redirects stay on http and https, a device reached through
// a redirect is pinned and held to its key as one reached directly.
#include <gtest/gtest.h>

#include "core/XSystemSetting.h"
#include "net/XURLClientConnection.h"
#include "tests/support/XHTTPSTestPeer.h"
#include "tests/support/XLoopbackListener.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
// Bound of every wait for an event: generous, since a wait ends as soon as its event happens and a
// loaded machine (or a sanitizer build) can be slow.
const int C_eventWait = 60000;

struct Completion
{
    int connectionID = 0;
    unsigned long long requestValue = 1;
    juce::String url;
    bool isGet = false;
    int status = -1;
    bool jsonParsed = false;
    juce::String body;
};

// Records every finished request, as the Lua driver processor would receive it.
struct CompletionRecorder : public XURLConnectionListener
{
    void XURLCompleted(int id, unsigned long long value, juce::String url, bool isGet, int status, bool& jsonParsed,
                       juce::String body) override
    {
        const juce::ScopedLock guard(lock);
        completions.push_back({ id, value, url, isGet, status, jsonParsed, body });
    }
    void XHTTPAsyncMessageHandler(int, unsigned long long, int, juce::String) override { ++pieces; }

    size_t count()
    {
        const juce::ScopedLock guard(lock);
        return completions.size();
    }
    /** The completion of a URL; waits up to 10 s for it. */
    Completion of(const juce::String& url)
    {
        Completion found;
        XwaitUntil(
            [&] {
                const juce::ScopedLock guard(lock);
                for (const auto& c : completions)
                    if (c.url == url)
                    {
                        found = c;
                        return true;
                    }
                return false;
            },
            C_eventWait);
        return found;
    }

    juce::CriticalSection lock;
    std::vector<Completion> completions;
    std::atomic<int> pieces { 0 };
};

class XURLClientConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        XSystemSetting::XloadPinnedPublicKeysText({});
        ASSERT_TRUE(XHTTPSTestPeer::makeCertificate(folder(), "device", "IP:127.0.0.1"));
        ASSERT_TRUE(peer.start(folder(), "device"));
        client.connectionID = 3;
        client.XsetTimeOuts(30000, 60000); // room for a loaded machine
        client.XaddListener(&recorder);
    }
    void TearDown() override
    {
        client.XstopConnection(10000);
        XSystemSetting::XloadPinnedPublicKeysText({});
    }

    juce::File folder() const { return juce::File(XSystemSetting::C_Singleton.applicationFolder); }
    bool queueGet(const juce::String& url) { return client.XqueueRequest(url, true, {}, {}, {}); }
    /** Asks the peer, outside the client, how many requests hang. */
    int hangingRequests()
    {
        XURLClientConnection probe;
        probe.XsetTimeOuts(30000, 60000);
        int status = 0;
        bool parsed = false;
        juce::var stats;
        probe.XsendRequest(peer.url("/stats"), true, {}, {}, {}, status, parsed, stats);
        return parsed ? (int) stats["hung"] : -1;
    }

    XIgnoredBrokenPipe ignoredBrokenPipe;
    XTestLogCapture log;
    XHTTPSTestPeer peer;
    CompletionRecorder recorder;
    XURLClientConnection client;
};
} // namespace

TEST_F(XURLClientConnectionTest, QueuedRequestsReachTheListenerWithTheirRealStatus)
{
    const juce::String json = peer.url("/json"), put = peer.url("/echo?as=put"), post = peer.url("/echo?as=post"),
                       missing = peer.url("/status/404");
    EXPECT_TRUE(queueGet(json));
    EXPECT_TRUE(client.XqueueRequest(put, false, "PUT", "Content-Type: application/json\nX-Dozad-Test: one",
                                     "{\"preset\":3}"));
    EXPECT_TRUE(client.XqueueRequest(post, false, "", "", juce::String::fromUTF8(u8"{\"name\":\"Gr\u00fc\u00dfe\"}")));
    EXPECT_TRUE(queueGet(missing));

    const Completion got = recorder.of(json);
    EXPECT_EQ(got.connectionID, 3);
    EXPECT_EQ(got.requestValue, 0u);
    EXPECT_TRUE(got.isGet);
    EXPECT_EQ(got.status, 200);
    EXPECT_TRUE(got.jsonParsed);
    EXPECT_EQ(got.body, "{\"volume\":[12],\"name\":[\"Hall\"],\"gain\":[-3.5]}");

    const Completion putDone = recorder.of(put);
    EXPECT_FALSE(putDone.isGet);
    EXPECT_EQ(putDone.status, 200);
    juce::var echo;
    ASSERT_TRUE(juce::JSON::parse(putDone.body, echo).wasOk());
    EXPECT_EQ(echo["method"].toString(), "PUT");
    EXPECT_EQ(echo["body"].toString(), "{\"preset\":3}");
    EXPECT_EQ(echo["contentType"].toString(), "application/json");
    EXPECT_EQ(echo["test"].toString(), "one");

    const Completion postDone = recorder.of(post); // an empty method is a POST
    ASSERT_TRUE(juce::JSON::parse(postDone.body, echo).wasOk());
    EXPECT_EQ(echo["method"].toString(), "POST");
    EXPECT_EQ(echo["body"].toString(), juce::String::fromUTF8(u8"{\"name\":\"Gr\u00fc\u00dfe\"}"));
    EXPECT_EQ((int) echo["bytes"], 18); // all UTF-8 bytes

    const Completion notFound = recorder.of(missing);
    EXPECT_EQ(notFound.status, 404);
    EXPECT_EQ(notFound.body, "{\"error\":\"status 404\"}");

    ASSERT_TRUE(XwaitUntil([&] { return !client.isThreadRunning(); }, C_eventWait));
    EXPECT_EQ(recorder.count(), 4u);
    EXPECT_EQ(recorder.pieces.load(), 0);
}

TEST_F(XURLClientConnectionTest, BodiesWithoutLengthAreReadWholeAndParsed)
{
    struct Case
    {
        const char* path;
        const char* property;
        int items;
    };
    const Case cases[] = { { "/chunked", "parts", 3 }, { "/unframed", "unframed", 3 } };
    for (const auto& c : cases)
    {
        // Queued: the background JSON; blocking: the JSON the caller gives.
        ASSERT_TRUE(queueGet(peer.url(c.path)));
        const Completion done = recorder.of(peer.url(c.path));
        EXPECT_EQ(done.status, 200) << c.path;
        EXPECT_TRUE(done.jsonParsed) << c.path;
        ASSERT_TRUE(XwaitUntil([&] { return !client.isThreadRunning(); }, C_eventWait));
        EXPECT_EQ(client.XgetBackgroundJSON()[c.property].size(), c.items) << c.path;

        int status = 0;
        bool parsed = false;
        const juce::String body = client.XsendRequest(peer.url(c.path), true, {}, {}, {}, status, parsed, client.foregroundJSON);
        EXPECT_EQ(body, done.body) << c.path;
        EXPECT_TRUE(parsed);
        EXPECT_EQ(client.foregroundJSON[c.property].size(), c.items) << c.path;
    }
}

TEST_F(XURLClientConnectionTest, QuotedJsonIsUnescapedWhileTheBodyKeepsItsQuotes)
{
    ASSERT_TRUE(queueGet(peer.url("/quoted")));
    const Completion done = recorder.of(peer.url("/quoted"));
    EXPECT_EQ(done.body, "\"{\\\"a\\\":[1]}\"");
    EXPECT_TRUE(done.jsonParsed);
    ASSERT_TRUE(XwaitUntil([&] { return !client.isThreadRunning(); }, C_eventWait));
    EXPECT_EQ((int) client.XgetBackgroundJSON()["a"][0], 1);

    // A body that is not JSON leaves the background JSON as it was; a zero byte ends the body.
    ASSERT_TRUE(queueGet(peer.url("/zero")));
    const Completion zero = recorder.of(peer.url("/zero"));
    EXPECT_EQ(zero.body, "abc");
    EXPECT_FALSE(zero.jsonParsed);
    ASSERT_TRUE(XwaitUntil([&] { return !client.isThreadRunning(); }, C_eventWait));
    EXPECT_EQ((int) client.XgetBackgroundJSON()["a"][0], 1);
}

TEST_F(XURLClientConnectionTest, OneURLIsPendingOnceAndTheLoopStartsAgainAfterItEnds)
{
    // The loop is held by a silent server, so that the next requests stay queued.
    client.XsetTimeOuts(15000, 15000);
    ASSERT_TRUE(queueGet(peer.url("/hang")));
    ASSERT_TRUE(XwaitUntil([&] { return hangingRequests() >= 1; }, C_eventWait)) << log.lines().joinIntoString("\n");
    EXPECT_TRUE(queueGet(peer.url("/json")));
    EXPECT_FALSE(queueGet(peer.url("/json")));
    EXPECT_FALSE(client.XqueueRequest(peer.url("/json"), false, "POST", "", "{}"));

    // The silent request times out with status 0; the queued one follows.
    const Completion hung = recorder.of(peer.url("/hang"));
    EXPECT_EQ(hung.status, 0);
    EXPECT_TRUE(hung.body.isEmpty());
    EXPECT_FALSE(hung.jsonParsed);
    EXPECT_EQ(recorder.of(peer.url("/json")).status, 200);

    // The queue is empty: the thread ends; queuing the same URL again starts it and is served.
    ASSERT_TRUE(XwaitUntil([&] { return !client.isThreadRunning(); }, C_eventWait));
    EXPECT_FALSE(client.running);
    EXPECT_TRUE(queueGet(peer.url("/json")));
    ASSERT_TRUE(XwaitUntil([&] { return recorder.count() == 3; }, C_eventWait));
    EXPECT_EQ(recorder.completions.back().status, 200);
}

TEST_F(XURLClientConnectionTest, RequestsAndRedirectsStayOnHttpAndHttps)
{
    const juce::String toJson = peer.url("/redirect?to=" + juce::URL::addEscapeChars(peer.url("/json"), true));
    const juce::String toFile = peer.url("/redirect?to=file:///etc/hostname");
    const juce::String toFtp = peer.url("/redirect?to=ftp://127.0.0.1:" + juce::String(peer.port) + "/json");
    const juce::String direct = "file:///etc/hostname";
    for (const auto& url : { toJson, toFile, toFtp, direct })
        ASSERT_TRUE(queueGet(url));

    const Completion followed = recorder.of(toJson);
    EXPECT_EQ(followed.status, 200);
    EXPECT_TRUE(followed.jsonParsed);
    for (const auto& url : { toFile, toFtp, direct })
    {
        const Completion refused = recorder.of(url);
        EXPECT_EQ(refused.status, 0) << url;
        EXPECT_TRUE(refused.body.isEmpty()) << url;
    }
    EXPECT_EQ(log.count("XURLClientConnection->XsendRequest: refused a URL that is not http or https"), 1);
    EXPECT_EQ(log.count("XURLClientConnection->XsendRequest: transfer failed"), 2);
}

TEST_F(XURLClientConnectionTest, DeviceReachedThroughARedirectIsPinnedAndHeldToItsKey)
{
    // A plain HTTP server on loopback whose every answer is a redirect to the HTTPS device.
    XLoopbackListener redirector;
    ASSERT_TRUE(redirector.listening);
    auto visitThroughRedirect = [&](const juce::String& path) {
        const juce::String url = "http://127.0.0.1:" + juce::String(redirector.port) + path;
        EXPECT_TRUE(queueGet(url));
        const auto connection = redirector.accept(C_eventWait);
        if (connection == nullptr)
            return Completion();
        std::string request;
        while (request.find("\r\n\r\n") == std::string::npos)
        {
            const std::string byte = connection->read(1, C_eventWait);
            if (byte.empty())
                break;
            request += byte;
        }
        connection->send("HTTP/1.1 302 Found\r\nLocation: " + peer.url("/json").toStdString()
                         + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return recorder.of(url);
    };

    // First contact through the redirect: the device's key is pinned.
    const Completion first = visitThroughRedirect("/first");
    EXPECT_EQ(first.status, 200);
    EXPECT_TRUE(first.jsonParsed);
    const juce::String pin = XHTTPSTestPeer::publicKeyPin(folder().getChildFile("device.pem"));
    ASSERT_TRUE(pin.startsWith("sha256//"));
    EXPECT_EQ(XSystemSetting::XgetPinnedPublicKey(peer.hostKey()), pin);

    // Another device (a new key) answers at the same address and port: refused through the
    // redirect as it is directly, and the first key stays pinned.
    const int port = peer.port;
    peer.stop();
    ASSERT_TRUE(XHTTPSTestPeer::makeCertificate(folder(), "impostor", "IP:127.0.0.1"));
    ASSERT_TRUE(peer.start(folder(), "impostor", port));
    const Completion second = visitThroughRedirect("/second");
    EXPECT_EQ(second.status, 0);
    EXPECT_TRUE(second.body.isEmpty());
    EXPECT_GE(log.count("shows another public key than the one pinned at first contact"), 1);
    const juce::String direct = peer.url("/json");
    ASSERT_TRUE(queueGet(direct));
    EXPECT_EQ(recorder.of(direct).status, 0);
    EXPECT_GE(log.count("shows another public key than the one pinned at first contact"), 2);
    EXPECT_EQ(XSystemSetting::XgetPinnedPublicKey(peer.hostKey()), pin);
}

TEST_F(XURLClientConnectionTest, StoppingEndsTheRequestInHandWithoutReport)
{
    ASSERT_TRUE(queueGet(peer.url("/hang")));
    ASSERT_TRUE(queueGet(peer.url("/json")));
    ASSERT_TRUE(XwaitUntil([&] { return hangingRequests() >= 1; }, C_eventWait));
    EXPECT_TRUE(client.XstopConnection(10000));
    EXPECT_FALSE(client.isThreadRunning());
    EXPECT_EQ(recorder.count(), 0u);
    EXPECT_FALSE(queueGet(peer.url("/other")));
}
