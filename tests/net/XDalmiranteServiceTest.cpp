// The Dalmirante service against a real HTTPS device on loopback (a Python peer written from the
// device's interface, on port 443 of an address of its own with a certificate openssl makes for
// it): the logon form, the set body byte for byte, current values, uploads under "/files", the
// event stream with its values and status reaching the listeners, and the service thread's pass.
#include <gtest/gtest.h>

#include <random>

#include "ids/XDalmiranteDeviceID.h"
#include "net/XDalmiranteMessage.h"
#include "net/XDalmiranteService.h"
#include "ids/XKaltorDeviceID.h"
#include "core/XSystemSetting.h"
#include "tests/support/XDalmiranteDeviceTest.h"
#include "tests/support/XHTTPSTestPeer.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
const int C_eventWait = 60000;

// Listens to the service as the proxy managers do.
struct RecordingListener : public XDalmiranteDeviceServiceListener, public XDalmiranteDSPServiceListener
{
    void XDeviceHeartBeatReceived(unsigned long long key, bool&) override { add("heartbeat", key, {}, {}); }
    void XNewDeviceHeartBeatReceived(unsigned long long key, const juce::String&, const juce::String&,
                                     const juce::String&, const juce::String&, bool) override
    {
        add("new", key, {}, {});
    }
    void XupdateDeviceOnlineCount(unsigned long long key) override { add("online", key, {}, {}); }
    void XupdateDeviceStatus(unsigned long long key, unsigned int status) override
    {
        add("status", key, {}, juce::String(status));
    }
    void XDeviceInfoReceived(unsigned long long key, XDalmiranteDeviceID*, bool) override { add("info", key, {}, {}); }
    void XDeviceParameterUpdated(unsigned long long key, juce::String& target, juce::String& value) override
    {
        add("device", key, target, value);
    }
    void XDSPDalmiranteDataUpdated(long long key, juce::String& target, juce::String& value) override
    {
        add("dsp", (unsigned long long) key, target, value);
    }

    void add(const juce::String& kind, unsigned long long key, const juce::String& target, const juce::String& value)
    {
        const juce::ScopedLock guard(lock);
        calls.add(kind + " " + target + "=" + value);
        keys.add(key);
    }
    juce::StringArray snapshot()
    {
        const juce::ScopedLock guard(lock);
        return calls;
    }
    juce::CriticalSection lock;
    juce::StringArray calls;
    juce::Array<unsigned long long> keys;
};

class XDalmiranteServiceTest : public XDalmiranteDeviceTest
{
};

const juce::String C_event = "event: sse-message\ndata: ";
} // namespace

TEST_F(XDalmiranteServiceTest, AWriteLogsOnOnceWithTheFormAndPostsTheSetBodyExactly)
{
    juce::String target = "/xdsp/Gain_1/gain";
    int status = 0;
    ASSERT_TRUE(XDalmiranteService::XsendDSPWrite(&device, target, "12.5", status));
    EXPECT_EQ(status, 200);
    juce::String text = "/xdsp/Name_1/label";
    ASSERT_TRUE(XDalmiranteService::XsendDSPWrite(&device, text, "Hall \"A\"", status));

    const auto sent = requests();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0]["method"].toString(), "POST");
    EXPECT_EQ(sent[0]["path"].toString(), "/auth");
    EXPECT_EQ(sent[0]["body"].toString(), XSystemSetting::C_defaultDalmiranteLogonData);
    EXPECT_EQ(sent[0]["contentType"].toString(), "application/x-www-form-urlencoded");
    EXPECT_EQ(sent[1]["path"].toString(), "/api");
    EXPECT_EQ(sent[1]["body"].toString(), "{\n\"action\":\"set\",\n\"resource\":[{\"/xdsp/Gain_1/gain\":12.5}]\n}");
    EXPECT_TRUE(sent[1]["cookie"].toString().contains("dz-session"));
    // A text value goes as a JSON string: the body stays valid JSON.
    EXPECT_EQ(sent[2]["body"].toString(),
              "{\n\"action\":\"set\",\n\"resource\":[{\"/xdsp/Name_1/label\":\"Hall \\\"A\\\"\"}]\n}");
    EXPECT_EQ(juce::JSON::parse(sent[2]["body"].toString())["resource"][0]["/xdsp/Name_1/label"].toString(),
              "Hall \"A\"");
    // The logon form is a secret: never in the log.
    EXPECT_EQ(log.count(XSystemSetting::C_defaultDalmiranteLogonData), 0);
    EXPECT_EQ(log.count("sedaayyv"), 0);
}

TEST_F(XDalmiranteServiceTest, TheLogonFormComesFromTheSettings)
{
    const juce::String installed = "user=install&password=Zk%26q";
    ASSERT_TRUE(startPeer(0, installed));
    XSystemSetting::XsetDalmiranteLogonData(installed);
    juce::String target = "/xdsp/Gain_1/gain";
    int status = 0;
    const bool written = XDalmiranteService::XsendDSPWrite(&device, target, "1", status);
    XSystemSetting::XsetDalmiranteLogonData({});
    EXPECT_TRUE(written);
    ASSERT_FALSE(requests().isEmpty());
    EXPECT_EQ(requests()[0]["body"].toString(), installed);
    EXPECT_EQ(log.count("Zk%26q"), 0);
}

TEST(XDalmiranteMessage, ValuesAreEncodedAsJSONWithNumbersKeptByteForByte)
{
    struct Case
    {
        const char* value;
        const char* encoded;
    };
    const Case cases[] = {
        { "12.5", "12.5" },       { "-0.50", "-0.50" },         { "1e3", "1e3" },       { "0", "0" },
        { "true", "true" },       { "null", "null" },           { "007", "\"007\"" },   { "12.", "\"12.\"" },
        { "\"Hall\"", "\"Hall\"" }, { "Hall", "\"Hall\"" },     { "a\"b\\c", "\"a\\\"b\\\\c\"" },
        { "", "\"\"" },           { "\"unterminated", "\"\\\"unterminated\"" },
        // Control characters: the short escapes JSON has, every other one as \u00 and hex.
        { "bell\a", "\"bell\\u0007\"" }, { "\"x\\u0007\"", "\"x\\u0007\"" }, { "\x1b", "\"\\u001b\"" },
        { "tab\tline\n", "\"tab\\tline\\n\"" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(XDalmiranteMessage::XencodeValue(c.value), c.encoded) << c.value;
        const juce::String body = XDalmiranteMessage::XcreateSetActionBody("/xdsp/x", c.value);
        juce::var parsed;
        EXPECT_TRUE(juce::JSON::parse(body, parsed).wasOk()) << body;
    }
    EXPECT_EQ(XDalmiranteMessage::C_getActionPrefix + XDalmiranteMessage::XcreateResourceEntry("/xdsp/x", "1")
                  + XDalmiranteMessage::C_getActionSuffix,
              "{\n\"action\":\"get\",\n\"resource\":[{\"/xdsp/x\":1}]\n}");
    EXPECT_EQ(XDalmiranteMessage::C_sseReplyPrefixLen, 25);
}

TEST_F(XDalmiranteServiceTest, AnHTTPErrorStatusIsAFailure)
{
    juce::String target = "/xdsp/fail";
    int status = 0;
    EXPECT_FALSE(XDalmiranteService::XsendDSPWrite(&device, target, "1", status));
    EXPECT_EQ(status, 500);
}

TEST_F(XDalmiranteServiceTest, AFailedLogonIsTriedAgainAtTheNextUse)
{
    ASSERT_TRUE(startPeer(1)); // the device refuses the first logon
    juce::String target = "/xdsp/Gain_1/gain";
    int status = 0;
    EXPECT_FALSE(XDalmiranteService::XsendDSPWrite(&device, target, "1", status));
    EXPECT_EQ(status, 401);
    EXPECT_EQ(log.count("XDalmiranteService::xgetHTTPClientConnection: Failed to logon to the device"), 1);

    EXPECT_TRUE(XDalmiranteService::XsendDSPWrite(&device, target, "2", status));
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(XDalmiranteService::XsendDSPWrite(&device, target, "3", status));
    EXPECT_EQ(countRequests("POST", "/auth"), 2);
    EXPECT_EQ(countRequests("POST", "/api"), 3);
}

TEST_F(XDalmiranteServiceTest, TheCurrentValueDocumentIsReadAndLogged)
{
    juce::String response;
    int status = 0;
    ASSERT_TRUE(XDalmiranteService::XreadDeviceCurrentValue(&device, response, status));
    EXPECT_EQ(status, 200);
    EXPECT_EQ(response, "{\"/system/device.currentvalue\":{\"/xdsp/Gain_1/gain\":-3.5,\"/device/name\":\"Hall\"}}");
    EXPECT_EQ(countRequests("GET", "/system/device.currentvalue"), 1);
    EXPECT_EQ(log.count("Current Value returned "), 1);
}

TEST_F(XDalmiranteServiceTest, UploadsGoUnderFilesWithTheNamePercentEncodedAndTheBytesAsTheyAre)
{
    juce::MemoryBlock bytes;
    for (int i = 0; i < 70000; ++i)
        bytes.append("\0\x01\xff", (size_t) (1 + i % 3));
    juce::String name = "/presets/Main Hall #1.bin";
    int status = 0;
    ASSERT_TRUE(XDalmiranteService::XloadDeviceBinaryFile(&device, name, static_cast<unsigned char*>(bytes.getData()),
                                                          (unsigned int) bytes.getSize(), status));
    EXPECT_EQ(status, 200);
    const auto sent = requests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1]["path"].toString(), "/files/presets/Main%20Hall%20%231.bin");
    EXPECT_EQ(sent[1]["contentType"].toString(), "application/octet-stream");
    EXPECT_EQ((int) sent[1]["bytes"], (int) bytes.getSize());
    const juce::File copy = folder().getChildFile("upload.bin");
    ASSERT_TRUE(copy.replaceWithData(bytes.getData(), bytes.getSize()));
    juce::String digest;
    ASSERT_TRUE(XrunTestTool({ "md5sum", copy.getFullPathName() }, folder(), digest));
    EXPECT_EQ(sent[1]["md5"].toString(), digest.upToFirstOccurrenceOf(" ", false, false));

    // Names that could leave "/files" or do not name a device path are refused before any request.
    for (const char* refused : { "/../etc/passwd", "/presets/..", "presets/a.bin", "" })
    {
        juce::String bad = refused;
        status = 0;
        EXPECT_FALSE(XDalmiranteService::XloadDeviceBinaryFile(&device, bad, static_cast<unsigned char*>(bytes.getData()),
                                                               4, status))
            << refused;
    }
    EXPECT_EQ(requests().size(), 2);
}

TEST_F(XDalmiranteServiceTest, ARecordOfAnotherFamilyIsRefusedWithoutARequestOrALogLine)
{
    XKaltorDeviceID other;
    other.ipText = host;
    juce::String target = "/xdsp/Gain_1/gain", response;
    int status = 7;
    EXPECT_FALSE(XDalmiranteService::XsendDSPWrite(&other, target, "1", status));
    EXPECT_FALSE(XDalmiranteService::XreadDeviceCurrentValue(&other, response, status));
    EXPECT_FALSE(XDalmiranteService::XloadDeviceBinaryFile(&other, target, nullptr, 0, status));
    EXPECT_EQ(status, 7);
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(XDalmiranteServiceTest, ADisconnectedDeviceIsLoggedOnAgainByItsNextRequest)
{
    juce::String target = "/xdsp/Gain_1/gain";
    int status = 0;
    ASSERT_TRUE(XDalmiranteService::XsendDSPWrite(&device, target, "1", status));
    XDalmiranteService::XdisconnectRemoteDevice(&device);
    ASSERT_TRUE(XDalmiranteService::XsendDSPWrite(&device, target, "2", status));
    EXPECT_EQ(countRequests("POST", "/auth"), 2);
}

TEST_F(XDalmiranteServiceTest, TheEventStreamDeliversEachEventsValuesAndTheStatusFlagToTheListeners)
{
    writeEvents({ C_event + "{\"/xdsp/Gain_1/gain\":-3.5,\"/device/name\":\"Hall\",\"/other/x\":1}\n\n" + C_event
                      + "{\"/awdsp/Mix/level\":2,\"/Int/Temp\":41}\n\n",
                  C_event + "{\"/system/status\":5}\n\n" });
    RecordingListener listener;
    auto& service = XDalmiranteService::C_Singleton;
    service.XaddDeviceServiceListener(&listener);
    service.XaddDSPServiceListener(&listener);

    bool streamStarted = false;
    ASSERT_TRUE(service.xcheckSSEClientConnection(device.deviceID, host, streamStarted));
    EXPECT_TRUE(streamStarted);
    const bool arrived = XwaitUntil([&] { return listener.snapshot().contains("status =5"); }, C_eventWait);
    bool again = true;
    EXPECT_TRUE(service.xcheckSSEClientConnection(device.deviceID, host, again)); // runs already
    EXPECT_FALSE(again);
    service.XremoveDeviceServiceListener(&listener);
    service.XremoveDSPServiceListener(&listener);
    ASSERT_TRUE(arrived);

    EXPECT_EQ(listener.snapshot(), juce::StringArray({ "dsp /xdsp/Gain_1/gain=-3.5", "device /device/name=Hall",
                                                       "dsp /awdsp/Mix/level=2", "device /Int/Temp=41", "status =5" }));
    for (auto key : listener.keys)
        EXPECT_EQ(key, device.deviceID);
    EXPECT_EQ(log.count("*** Status flag received :5"), 1);
    EXPECT_EQ(countRequests("GET", "/sse"), 1);
    EXPECT_EQ(countRequests("POST", "/auth"), 1); // the event-stream connection logged on
}

TEST_F(XDalmiranteServiceTest, AnUnreachableDeviceFailsTheEventStreamCheckEachTime)
{
    peer.stop();
    bool streamStarted = true;
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        EXPECT_FALSE(XDalmiranteService::C_Singleton.xcheckSSEClientConnection(device.deviceID, host, streamStarted));
        EXPECT_FALSE(streamStarted);
    }
    EXPECT_EQ(log.count("XDalmiranteService::xcheckSSEClientConnection: Error connecting to " + host + " http service!"),
              2);
    // Each use tried the logon again, and an address that is not one is refused outright.
    EXPECT_EQ(log.count("XDalmiranteService::xgetSSEClientConnection: Failed to logon to the device"), 2);
    EXPECT_FALSE(XDalmiranteService::C_Singleton.xcheckSSEClientConnection(device.deviceID, "host/../x", streamStarted));
    EXPECT_EQ(log.count("XDalmiranteService::xcheckSSEClientConnection: Error getting sse connection client."), 1);
}

TEST(XDalmiranteEventText, EventsAreReadInOrderAndAMalformedOneEndsTheText)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool framed;
        int events;
        bool error;
    };
    const std::string e = "event: sse-message\ndata: ";
    const Case cases[] = {
        { "two events", e + "{\"/xdsp/a\":1}\n\n" + e + "{\"/xdsp/b\":2}\n\n", true, 2, false },
        { "quoted data", e + "\"{\\\"/xdsp/a\\\":1}\"\n\n", true, 1, false },
        { "not an event", "data: {\"/xdsp/a\":1}\n\n", false, 0, false },
        { "malformed second", e + "{\"/xdsp/a\":1}\n\n" + e + "{\"/xdsp/b\":\n\n" + e + "{\"/xdsp/c\":3}", true, 1, true },
        { "array data ignored", e + "[1,2]\n\n", true, 0, false },
        { "opening only", e, true, 0, false },
    };
    for (const auto& c : cases)
    {
        juce::Array<XDalmiranteEvent> events;
        juce::String error;
        EXPECT_EQ(XDalmiranteService::XreadEventText(c.text.data(), c.text.size(), events, error), c.framed) << c.name;
        EXPECT_EQ(events.size(), c.events) << c.name;
        EXPECT_EQ(error.isNotEmpty(), c.error) << c.name;
    }

    // The status word: only an integer member named exactly "/system/status".
    const std::string status = e + "{\"/system/status\":4294967295,\"/system/statusText\":\"x\"}";
    juce::Array<XDalmiranteEvent> events;
    juce::String error;
    ASSERT_TRUE(XDalmiranteService::XreadEventText(status.data(), status.size(), events, error));
    ASSERT_EQ(events.size(), 1);
    EXPECT_TRUE(events[0].hasStatus);
    EXPECT_EQ(events[0].status, 4294967295u);
    const std::string text = e + "{\"/system/status\":\"5\"}";
    events.clear();
    ASSERT_TRUE(XDalmiranteService::XreadEventText(text.data(), text.size(), events, error));
    EXPECT_FALSE(events[0].hasStatus);
}

TEST(XDalmiranteEventText, AHostileNumberEndsTheTextOrReadsAsItsValue)
{
    const std::string e = "event: sse-message\ndata: ";
    // A minus sign before a non-digit: the event is malformed, and the status word is not read.
    const std::string sign = e + "{\"/system/status\":-?999999999999999999}\n\n" + e + "{\"/xdsp/b\":2}\n\n";
    juce::Array<XDalmiranteEvent> events;
    juce::String error;
    ASSERT_TRUE(XDalmiranteService::XreadEventText(sign.data(), sign.size(), events, error));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(error.isNotEmpty());

    // An exponent beyond every integer: a number too large for any double.
    const std::string exponent = e + "{\"/xdsp/a\":1.e2147483648}\n\n";
    error.clear();
    ASSERT_TRUE(XDalmiranteService::XreadEventText(exponent.data(), exponent.size(), events, error));
    EXPECT_TRUE(error.isEmpty());
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].values, juce::StringArray("inf"));
}

TEST(XDalmiranteEventText, MalformedTextIsLoggedAndReachesNobody)
{
    XTestLogCapture log;
    RecordingListener listener;
    XDalmiranteService service;
    service.XaddDeviceServiceListener(&listener);
    service.XaddDSPServiceListener(&listener);
    service.XhandleEventText(1, "data: {}");
    service.XhandleEventText(1, C_event + "{\"/device/a\":1}\n\n" + C_event + "{oops}\n\n");
    EXPECT_EQ(log.count("XDalmiranteService::XHTTPAsyncMessageHandler: invalid sse data format: NOT starting with: "),
              1);
    EXPECT_EQ(log.count("XDalmiranteService::XHTTPAsyncMessageHandler: invalid data format: "), 1);
    EXPECT_EQ(listener.snapshot(), juce::StringArray({ "device /device/a=1" }));
}

TEST(XDalmiranteEventText, AnEventCutBetweenTwoPiecesOfTheStreamIsReadWhenItsRestArrives)
{
    XTestLogCapture log;
    RecordingListener listener;
    XDalmiranteService service;
    service.XaddDSPServiceListener(&listener);
    service.XhandleEventText(7, C_event + "{\"/xdsp/a\":1}\n\n" + C_event + "{\"/xdsp/b\":");
    EXPECT_EQ(listener.snapshot(), juce::StringArray({ "dsp /xdsp/a=1" }));
    service.XhandleEventText(8, C_event + "{\"/xdsp/other\":3}\n\n"); // another device's stream
    service.XhandleEventText(7, "2,\"/xdsp/c\":");
    service.XhandleEventText(7, "4}\n\n" + C_event + "{\"/xdsp/d\":5}\n\n");
    EXPECT_EQ(listener.snapshot(), juce::StringArray({ "dsp /xdsp/a=1", "dsp /xdsp/other=3", "dsp /xdsp/b=2",
                                                       "dsp /xdsp/c=4", "dsp /xdsp/d=5" }));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(XDalmiranteServiceTest, APassGivesDevicesSeenInTheLastSecondAHeartbeatTheirStreamAndAnInformationRead)
{
    writeEvents({});
    RecordingListener listener;
    XDalmiranteService service; // a service of its own: the pass is run here, not by its thread
    service.XaddDeviceServiceListener(&listener);
    const juce::int64 now = juce::Time::currentTimeMillis();
    service.XupdateDiscoveredService({ "Dalmirante-00:1D:C1:0A:0B:0C@" + host, host, now - 200 });
    service.XupdateDiscoveredService({ "Dalmirante-00:1D:C1:0A:0B:0D@127.27.0.1", "127.27.0.1", now - 1000 });
    service.xrunPass(now);

    const unsigned long long key = 0x001dc10a0b0cull;
    EXPECT_EQ(listener.snapshot(), juce::StringArray({ "heartbeat =", "online =" }));
    for (auto seen : listener.keys)
        EXPECT_EQ(seen, key);
    EXPECT_EQ(countRequests("GET", "/sse"), 1);
    EXPECT_EQ(countRequests("GET", "/system/device.info"), 1);
    EXPECT_EQ(log.count("DeviceInfo returned:"), 1);

    // The next pass finds the stream running and reads no information again.
    service.XupdateDiscoveredService({ "Dalmirante-00:1D:C1:0A:0B:0C@" + host, host, now + 1000 });
    service.xrunPass(now + 1000);
    EXPECT_EQ(countRequests("GET", "/system/device.info"), 1);
    EXPECT_EQ(listener.snapshot().size(), 4);
}
