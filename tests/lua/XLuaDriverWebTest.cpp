// The URL client, JSON look-up and HTTP client script functions against a real HTTPS server on
// loopback (the Python peer, on a certificate openssl makes for the test): real statuses, bodies
// read whole as bytes, JSON look-ups in the blocking and the background reply, cookies, basic
// authentication and a streamed reply piece by piece.
#include "tests/lua/XLuaDriverTestSupport.h"
#include "net/XHTTPTransfer.h"
#include "core/XSystemSetting.h"
#include "net/XURLClientConnection.h"
#include "tests/support/XHTTPSTestPeer.h"
#include "tests/support/XLoopbackSockets.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
class XLuaWebTest : public XLuaDriverHarness
{
protected:
    void SetUp() override
    {
        XSystemSetting::XloadPinnedPublicKeysText({});
        const juce::File folder(XSystemSetting::C_Singleton.applicationFolder);
        ASSERT_TRUE(XHTTPSTestPeer::makeCertificate(folder, "device", "IP:127.0.0.1"));
        ASSERT_TRUE(peer.start(folder, "device"));
        // Room for a loaded machine (or a sanitizer build): a wait ends when its reply comes.
        XLuaDeviceDriverManager::C_httpConnectMilliseconds = 30000;
        XLuaDeviceDriverManager::C_httpTransferMilliseconds = 60000;
        XLuaDriverHarness::SetUp();
    }
    void TearDown() override
    {
        XLuaDriverHarness::TearDown();
        XLuaDeviceDriverManager::C_httpConnectMilliseconds = XHTTPTransfer::C_connectTimeOutMilliseconds;
        XLuaDeviceDriverManager::C_httpTransferMilliseconds = XHTTPTransfer::C_transferTimeOutMilliseconds;
        XSystemSetting::XloadPinnedPublicKeysText({});
    }
    /** Asks the peer, outside the driver, how many requests hang. */
    int hangingRequests()
    {
        XURLClientConnection probe;
        int status = 0;
        bool parsed = false;
        juce::var stats;
        probe.XsendRequest(peer.url("/stats"), true, {}, {}, {}, status, parsed, stats);
        return parsed ? (int) stats["hung"] : -1;
    }
    /** The URL replies the script has been called with so far. */
    int countReplies()
    {
        const juce::String text = console.last();
        int count = 0;
        for (int at = text.indexOf("url reply"); at >= 0; at = text.indexOf(at + 1, "url reply"))
            ++count;
        return count;
    }
    /** A Lua string literal of the peer's URL for the path. */
    juce::String url(const juce::String& path) { return "'" + peer.url(path) + "'"; }

    XIgnoredBrokenPipe ignoredBrokenPipe;
    XTestLogCapture log;
    XHTTPSTestPeer peer;
};
} // namespace

TEST_F(XLuaWebTest, BlockingURLRequestsGiveBodyRealStatusAndJSONForTheLookUps)
{
    EXPECT_EQ(run("return XURLClientSetup(driver), XHTTPClientSetup(driver)"), "1.0,1.0"); // separate IDs
    EXPECT_EQ(run("return XURLSendGetRequest(driver, 1, " + url("/json") + ")"),
              "{\"volume\":[12],\"name\":[\"Hall\"],\"gain\":[-3.5]},200.0,true");
    EXPECT_EQ(run("return XURLJsonGetInteger(driver, 1, 'volume')"), "true,12.0");
    EXPECT_EQ(run("return XURLJsonGetString(driver, 1, 'name')"), "true,Hall");
    EXPECT_EQ(run("return XURLJsonGetDouble(driver, 1, 'gain')"), "true,-3.5");
    EXPECT_EQ(run("return XURLJsonGetDouble(driver, 1, 'volume')"), "false,0.0");
    EXPECT_EQ(run("return XURLJsonGetString(driver, 1, 'Name')"), "false,");

    // A quoted body is unquoted for the JSON, the script gets it as sent.
    EXPECT_EQ(run("return XURLSendGetRequest(driver, 1, " + url("/quoted") + ")"), "\"{\\\"a\\\":[1]}\",200.0,true");
    EXPECT_EQ(run("return XURLJsonGetInteger(driver, 1, 'a')"), "true,1.0");
    // JSON that is an array at the top has no members to look up.
    EXPECT_EQ(run("return select(3, XURLSendGetRequest(driver, 1, " + url("/array") + "))"), "true");
    EXPECT_EQ(run("return XURLJsonGetInteger(driver, 1, 'volume')"), "false,0.0");
    EXPECT_EQ(run("return XURLJsonGetString(driver, 1, 'volume')"), "false,");
    // A chunked body is read whole; a 404 is a 404 and its JSON replaces the last one.
    EXPECT_EQ(run("return select(2, XURLSendGetRequest(driver, 1, " + url("/chunked") + "))"), "200.0,true");
    EXPECT_EQ(run("return #XURLSendGetRequest(driver, 1, " + url("/chunked") + ")"), "31");
    EXPECT_EQ(run("return select(2, XURLSendGetRequest(driver, 1, " + url("/status/404") + "))"), "404.0,true");
    EXPECT_EQ(run("return XURLJsonGetInteger(driver, 1, 'a')"), "false,0.0");

    // Method, headers and body go out as given.
    const juce::String echo = run("local b = XURLSendRequest(driver, 1, " + url("/echo")
                                  + ", 'PUT', 'X-Dozad-Test: one\\nX-Dozad-Second: two', 'Gr\\195\\188\\195\\159e'); return b");
    juce::var reply;
    ASSERT_TRUE(juce::JSON::parse(echo, reply).wasOk()) << echo;
    EXPECT_EQ(reply["method"].toString(), "PUT");
    EXPECT_EQ((int) reply["bytes"], 7);
    EXPECT_EQ(reply["test"].toString(), "one");
    EXPECT_EQ(reply["second"].toString(), "two");

    // Unknown client, wrong argument type, a scheme other than http(s).
    EXPECT_EQ(run("return XURLSendGetRequest(driver, 5, " + url("/json") + ")"), ",400.0,false");
    EXPECT_TRUE(console.seen("XLuaDeviceDriverProcessor::XURLSendGetRequest: Error cannot find client ID : 5"));
    EXPECT_EQ(run("return XURLSendGetRequest(driver, 'one', " + url("/json") + ")"), ",200.0,false");
    EXPECT_EQ(run("return select(3, XURLSendGetRequest(driver, 1, 'file:///etc/passwd'))"), "false");
    EXPECT_EQ(run("return XURLClientClose(driver, 1)"), "true");
    EXPECT_EQ(run("return XURLClientClose(driver, 1)"), "false");
    EXPECT_TRUE(console.seen("XURLClientClose: Error cannot find client ID : 1"));
}

TEST_F(XLuaWebTest, BackgroundURLRepliesReachTheCallbackWhichReadsTheirJSON)
{
    ASSERT_EQ(run("return XURLClientSetup(driver)"), "1.0");
    ASSERT_EQ(run("return select(2, XURLSendGetRequest(driver, 1, " + url("/status/404") + "))"), "404.0,true");
    EXPECT_EQ(run("return XURLSendBackgroundGetRequest(driver, 1, " + url("/json") + ")"), "true");
    ASSERT_TRUE(waitFor("url reply 1.0,200.0,true,true,12.0\n"));
    // Outside the callback the look-ups read the blocking reply again.
    EXPECT_EQ(run("return XURLJsonGetInteger(driver, 1, 'volume')"), "false,0.0");

    // While the client's thread hangs on one request, a URL already queued is refused once.
    EXPECT_EQ(run("return XURLSendBackgroundGetRequest(driver, 1, " + url("/hang") + ")"), "true");
    ASSERT_TRUE(XwaitUntil([&] { return hangingRequests() == 1; }, 20000));
    EXPECT_EQ(run("return XURLSendBackgroundRequest(driver, 1, " + url("/echo") + ", 'POST', '', 'x')"), "true");
    EXPECT_EQ(run("return XURLSendBackgroundRequest(driver, 1, " + url("/echo") + ", 'POST', '', 'x')"), "false");
    // Closing while a request is in hand: true at once, and no callback follows.
    const int replies = countReplies();
    EXPECT_EQ(run("return XURLClientClose(driver, 1)"), "true");
    XwaitWithMessages([] { return false; }, 1000);
    EXPECT_EQ(countReplies(), replies);
}

TEST_F(XLuaWebTest, HTTPRequestsGiveTheRealStatusBytesCookiesAndCredentials)
{
    ASSERT_EQ(run("return XHTTPClientSetup(driver), XHTTPClientSetup(driver)"), "1.0,2.0");
    EXPECT_EQ(run("return XHTTPSendRequest(driver, 1, " + url("/status/404") + ", 'GET', '', '')"),
              "{\"error\":\"status 404\"},404.0");
    EXPECT_EQ(run("return XHTTPSendRequest(driver, 1, " + url("/zero") + ", 'GET', '', '')"), "abc,200.0");

    const juce::String echoBody = "return XHTTPSendRequest(driver, %c, " + url("/echo")
                                  + ", 'POST', 'Content-Type: text/plain', 'Gr\\195\\188\\0e')";
    run("XHTTPSendRequest(driver, 1, " + url("/cookie/set") + ", 'GET', '', '')");
    EXPECT_EQ(run("return XHTTPSetPassword(driver, 1, 'admin:secret')"), "true");
    const juce::String first = run(echoBody.replace("%c", "1"));
    const juce::String second = run(echoBody.replace("%c", "2"));
    EXPECT_TRUE(first.contains("\"bytes\": 6,")) << first; // every byte, the zero byte included
    EXPECT_TRUE(first.contains("\"cookie\": \"session=abc123\"")) << first;
    EXPECT_TRUE(first.contains("\"authorization\": \"Basic " + juce::Base64::toBase64("admin:secret") + "\"")) << first;
    EXPECT_TRUE(second.contains("\"cookie\": \"\", \"authorization\": \"\"")) << second; // the other client has neither

    int closedPort = 0;
    ::close(XlistenOnLoopback(closedPort, 1));
    EXPECT_EQ(run("return XHTTPSendRequest(driver, 1, 'http://127.0.0.1:" + juce::String(closedPort) + "/', 'GET', '', '')"),
              ",400.0");
    EXPECT_EQ(run("return XHTTPSendRequest(driver, 'x', " + url("/json") + ", 'GET', '', '')"), ",400.0");
    EXPECT_EQ(run("return XHTTPSendRequest(driver + 1, 1, " + url("/json") + ", 'GET', '', '')"), ",200.0");
    EXPECT_EQ(run("return XHTTPSetPassword(driver, 9, 'a:b')"), "false");
    EXPECT_TRUE(console.seen("XLuaDeviceDriverProcessor::XHTTPClientSetPassword: Error detected null URL client object for client ID : 9"));
    EXPECT_EQ(run("return XHTTPClientClose(driver, 9)"), "false");
    EXPECT_TRUE(console.seen("XHTTLClientClose: Error cannot find client ID : 9"));
}

TEST_F(XLuaWebTest, AStreamedHTTPReplyArrivesPieceByPiece)
{
    ASSERT_EQ(run("return XHTTPClientSetup(driver), XHTTPClientSetup(driver)"), "1.0,2.0");
    EXPECT_EQ(run("return XHTTPSendBackgroundRequest(driver, 1, " + url("/sse") + ", 'GET', '', '')"), "true");
    ASSERT_TRUE(waitFor("http piece 1.0\n"));
    EXPECT_EQ(run("return XHTTPSendRequest(driver, 1, " + url("/json") + ", 'GET', '', '')"), ",400.0"); // busy
    for (int n = 2; n <= 3; ++n)
    {
        // The second client lets the stream send its next event.
        EXPECT_EQ(run("return select(2, XHTTPSendRequest(driver, 2, " + url("/sse/next") + ", 'GET', '', ''))"), "200.0");
        ASSERT_TRUE(XwaitWithMessages([&] { return run("return httpText:find('\"n\":" + juce::String(n) + "') ~= nil") == "true"; }));
    }
    EXPECT_EQ(run("return XHTTPClientClose(driver, 1)"), "true");
}

TEST_F(XLuaWebTest, NoURLOrHTTPClientReachesThePanelsOwnServicesByAnySpellingOrRedirect)
{
    const int listener = XlistenEverywhere(19150);
    ASSERT_GE(listener, 0) << "port 19150 is taken: run the test isolated";
    // The listener sees a connection that does come.
    ::close(XconnectToLoopback(19150));
    ASSERT_TRUE(XwaitUntil([&] { return XtakeConnections(listener) == 1; }, 20000));

    ASSERT_EQ(run("return XURLClientSetup(driver), XHTTPClientSetup(driver)"), "1.0,1.0");
    // IPv4 in its decimal, octal, hexadecimal and short forms, names, IPv6 loopback and IPv4
    // within IPv6, the any-address and the address of the machine's other interface.
    juce::StringArray hosts { "127.0.0.1", "127.1", "127.0.1", "2130706433", "0177.0.0.1", "0x7f.0.0.1",
                              "0x7f000001", "017700000001", "127.9.8.7", "localhost", "LocalHost",
                              "[::1]", "[0:0:0:0:0:0:0:1]", "[::ffff:127.0.0.1]", "[::ffff:7f00:1]", "0.0.0.0", "0" };
    for (const auto& address : juce::IPAddress::getAllAddresses(false))
        if (!address.isNull() && address.toString() != "127.0.0.1")
            hosts.add(address.toString());
    for (const auto& host : hosts)
    {
        SCOPED_TRACE(host.toStdString());
        const juce::String target = "'http://" + host + ":19150/'";
        // A control frame in the body of a POST and a PUT, as a script would carry one.
        EXPECT_EQ(run("return select(2, XURLSendRequest(driver, 1, " + target + ", 'POST', '', '\\27SetStr /./x\\r'))"),
                  "0.0,false");
        EXPECT_EQ(run("return select(2, XHTTPSendRequest(driver, 1, " + target + ", 'PUT', '', '\\27Run\\r'))"), "400.0");
        EXPECT_EQ(XtakeConnections(listener), 0);
    }
    EXPECT_GT(log.count("refused to connect to 127.0.0.1:19150 (port used by the panel)"), 0);
    EXPECT_GT(log.count("refused to connect to [::1]:19150 (port used by the panel)"), 0);

    // A redirect from an outside service to the panel is refused where it leads (the URL client
    // follows redirects); the HTTP client hands the redirect itself to the script.
    const juce::String redirect = url("/redirect?to=http://localhost:19150/");
    EXPECT_EQ(run("return select(2, XURLSendRequest(driver, 1, " + redirect + ", 'POST', '', 'x'))"), "0.0,false");
    EXPECT_EQ(run("return select(2, XHTTPSendRequest(driver, 1, " + redirect + ", 'GET', '', ''))"), "302.0");

    // The background requests of both kinds are refused the same way.
    EXPECT_EQ(run("return XURLSendBackgroundRequest(driver, 1, 'http://127.1:19150/', 'POST', '', 'x')"), "true");
    EXPECT_TRUE(waitFor("url reply 1.0,0.0,false"));
    const int refusedBefore = log.count("(port used by the panel)");
    EXPECT_EQ(run("return XHTTPSendBackgroundRequest(driver, 1, 'http://[::ffff:127.0.0.1]:19150/', 'GET', '', '')"),
              "true");
    EXPECT_TRUE(XwaitUntil([&] { return log.count("(port used by the panel)") > refusedBefore; }, 20000));
    EXPECT_EQ(XtakeConnections(listener), 0);

    // The same clients still reach a service on another port of the machine.
    EXPECT_EQ(run("return select(2, XHTTPSendRequest(driver, 1, " + url("/json") + ", 'GET', '', ''))"), "200.0");
    ::close(listener);
}
