// The generic DSP service against devices on loopback that speak the protocols' frames from their
// wire format: TCP devices that accept the service's connections, record every frame and answer
// reads, and UDP devices on sockets of their own. Registration and its errors, start messages once
// per new connection with their gap, periodic messages, received frames and Varn frames turned into
// parameter values, commands with and without replies, time-outs and reconnection, and clear-all.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include "ids/XDSPGenericParameterID.h"
#include "net/XGenericDSPService.h"
#include "ids/XGenericProtocolDescription.h"
#include "core/XLiteral.h"
#include "net/XTCPGenericClient.h"
#include "tests/ids/XGenericTestSupport.h"
#include "tests/support/XDatagramPeer.h"
#include "tests/support/XLoopbackListener.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
const char* const C_deviceIP = "127.0.0.1";

std::string xbytes(const char* hex)
{
    juce::MemoryBlock block;
    block.loadFromHexString(hex);
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

std::string xhex(const std::string& bytes)
{
    return juce::String::toHexString(bytes.data(), (int) bytes.size()).toStdString();
}

double xnow()
{
    return juce::Time::getMillisecondCounterHiRes();
}

// ------------------------------------------------------------------------------------------------ protocols

/** A protocol read from its XML: the attributes and children given, the key attributes, then the
    messages above. */
std::unique_ptr<XGenericProtocolDescription> xprotocol(const juce::String& attributes, const juce::String& children = {},
                                                       const juce::String& keys = XGenericTestChannelKey)
{
    auto element = XparseGeneric("<DEFINITION " + attributes + ">" + children + keys + XGenericTestMessages + "</DEFINITION>");
    EXPECT_NE(element, nullptr);
    auto protocol = std::make_unique<XGenericProtocolDescription>();
    if (element != nullptr)
        protocol->XloadXML(element.get());
    return protocol;
}

juce::String xtcp(int port, const char* more = "")
{
    return "REMOTE_PORT=\"" + juce::String(port) + "\" TRANSPORT=\"0\" FRAME_TYPE=\"1\" START_BYTES=\"02\" "
           "STOP_BYTES=\"0d\" PROCESS_MESSAGE_ID_LIST=\"5 7\" "
           + juce::String(more);
}

juce::String xudp(int port, const char* more = "")
{
    return "REMOTE_PORT=\"" + juce::String(port) + "\" TRANSPORT=\"1\" FRAME_TYPE=\"1\" START_BYTES=\"02\" "
           "STOP_BYTES=\"0d\" PROCESS_MESSAGE_ID_LIST=\"5\" "
           + juce::String(more);
}

const char* const C_startMessages = R"(<TCP_START_MESSAGE>
<OUT_MESSAGE MESSAGE_ID="1" MSG_SEND_GAP="800"></OUT_MESSAGE>
<OUT_MESSAGE MESSAGE_ID="2"></OUT_MESSAGE>
</TCP_START_MESSAGE>)";

XGenericMessageDescription* xmessage(XGenericProtocolDescription& protocol, int id)
{
    auto found = protocol.messageMap.find(id);
    return found != protocol.messageMap.end() ? found->second.get() : nullptr;
}

/** The identity of the device's parameter on channel key. */
std::unique_ptr<XDSPGenericParameterID> xparameter(XGenericProtocolDescription& protocol, int key)
{
    auto identity = std::make_unique<XDSPGenericParameterID>();
    protocol.XinitializeParameterIDData(identity.get());
    identity->deviceIP = C_deviceIP;
    identity->keyAttr.positionList[0][0] = (unsigned char) key;
    return identity;
}

// ------------------------------------------------------------------------------------------------ devices

/** A TCP device on loopback: accepts connections, cuts the bytes it receives into frames ending in
    the stop byte, records them with their arrival time and connection number, and answers each
    frame with what the answer function returns (nothing when it returns an empty text). */
class XTCPTestDevice
{
public:
    struct Frame
    {
        int connection;
        std::string bytes;
        double time;
    };

    explicit XTCPTestDevice(unsigned char stop = 0x0d) : stopByte(stop)
    {
        worker = std::thread([this] { xloop(); });
    }
    ~XTCPTestDevice()
    {
        stopping = true;
        worker.join();
    }

    int port() const { return listener.port; }

    void setAnswer(std::function<std::string(const std::string&)> function)
    {
        std::lock_guard<std::mutex> guard(lock);
        answer = std::move(function);
    }
    std::vector<Frame> frames()
    {
        std::lock_guard<std::mutex> guard(lock);
        return received;
    }
    std::vector<std::string> frameTexts()
    {
        std::vector<std::string> texts;
        for (auto& frame : frames())
            texts.push_back(std::to_string(frame.connection) + ": " + xhex(frame.bytes));
        return texts;
    }
    int connections()
    {
        std::lock_guard<std::mutex> guard(lock);
        return (int) peers.size();
    }
    bool closed(int connection)
    {
        std::lock_guard<std::mutex> guard(lock);
        return connection < (int) peers.size() && peers[(size_t) connection].closed;
    }
    /** Sends the bytes on the latest connection. */
    bool sendOnLatest(const std::string& bytes)
    {
        std::lock_guard<std::mutex> guard(lock);
        return !peers.empty() && peers.back().peer->send(bytes);
    }

private:
    struct Peer
    {
        std::unique_ptr<XLoopbackPeer> peer;
        std::string pending;
        bool closed = false;
    };

    void xloop()
    {
        while (!stopping)
        {
            if (auto accepted = listener.accept(5))
            {
                std::lock_guard<std::mutex> guard(lock);
                peers.push_back({ std::move(accepted), {}, false });
            }
            std::lock_guard<std::mutex> guard(lock);
            for (size_t index = 0; index < peers.size(); ++index)
                xread(peers[index], (int) index);
        }
    }

    void xread(Peer& peer, int connection)
    {
        if (peer.closed || peer.peer->get().waitUntilReady(true, 0) != 1)
            return;
        char buffer[2048];
        const int count = peer.peer->get().read(buffer, (int) sizeof(buffer), false);
        if (count <= 0)
        {
            peer.closed = true;
            return;
        }
        peer.pending.append(buffer, (size_t) count);
        size_t end;
        while ((end = peer.pending.find((char) stopByte)) != std::string::npos)
        {
            const std::string frame = peer.pending.substr(0, end + 1);
            peer.pending.erase(0, end + 1);
            received.push_back({ connection, frame, xnow() });
            if (answer)
            {
                const std::string reply = answer(frame);
                if (!reply.empty())
                    peer.peer->send(reply);
            }
        }
    }

    const unsigned char stopByte;
    XLoopbackListener listener;
    std::mutex lock;
    std::vector<Peer> peers;
    std::vector<Frame> received;
    std::function<std::string(const std::string&)> answer;
    std::atomic<bool> stopping { false };
    std::thread worker;
};

/** One datagram with the sender's port, read on the peer's socket with the system's calls. */
bool xreceiveFrom(XDatagramPeer& peer, std::string& bytes, int& senderPort, int timeoutMilliseconds = 5000)
{
    pollfd entry { peer.handle, POLLIN, 0 };
    if (::poll(&entry, 1, timeoutMilliseconds) != 1)
        return false;
    char buffer[4096];
    sockaddr_in from {};
    socklen_t fromLength = sizeof(from);
    const auto count = ::recvfrom(peer.handle, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (count < 0)
        return false;
    bytes.assign(buffer, (size_t) count);
    senderPort = ntohs(from.sin_port);
    return true;
}

// ------------------------------------------------------------------------------------------------ listener

/** Records every update as "IP [key attributes] value create|keep" with the identity's device ID. */
class XRecordingServiceListener : public XGenericDSPServiceListener
{
public:
    void XDSPGenericDataUpdated(XDSPGenericParameterID* identity, juce::var& value, bool createIfNeeded) override
    {
        juce::StringArray keys;
        for (int i = 0; i < identity->keyAttr.count; ++i)
            keys.add(identity->keyAttr.XgetValueText(i));
        const juce::String text = identity->deviceIP + " [" + keys.joinIntoString(",") + "] " + value.toString()
                                  + (createIfNeeded ? " create" : " keep");
        std::lock_guard<std::mutex> guard(lock);
        updates.push_back(text.toStdString());
        deviceIDs.push_back(identity->XgetDevicePhysicalID());
        proxyKeys.push_back(identity->XgenerateProxyKey());
    }

    std::vector<std::string> received()
    {
        std::lock_guard<std::mutex> guard(lock);
        return updates;
    }
    size_t count() { return received().size(); }
    std::vector<uint64_t> devices()
    {
        std::lock_guard<std::mutex> guard(lock);
        return deviceIDs;
    }
    std::vector<juce::int64> keys()
    {
        std::lock_guard<std::mutex> guard(lock);
        return proxyKeys;
    }

private:
    std::mutex lock;
    std::vector<std::string> updates;
    std::vector<uint64_t> deviceIDs;
    std::vector<juce::int64> proxyKeys;
};

// ------------------------------------------------------------------------------------------------ fixture

/** The service as the application starts it, with a recording listener; stopped as it stops it. */
class XGenericDSPServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        XGenericDSPService::XstartClient();
        service.exitFlag = true;
        XGenericDSPService::XclearAllGenericProtocolProcessing();
        service.exitFlag = false;
        service.startThread();
        service.XaddListener(&listener);
    }

    void TearDown() override
    {
        service.XremoveListener(&listener);
        service.exitFlag = true;
        XGenericDSPService::XclearAllGenericProtocolProcessing();
        EXPECT_TRUE(service.XstopThread(10000));
        XGenericDSPService::XstopClient();
    }

    bool registerDevice(XGenericProtocolDescription& protocol, juce::String* errorText = nullptr,
                        const char* ip = C_deviceIP)
    {
        juce::String text;
        const bool result = XGenericDSPService::XregisterGenericProtocolProcessing(ip, &protocol, nullptr, text);
        if (errorText != nullptr)
            *errorText = text;
        return result;
    }

    /** Keeps a protocol until the service has been cleared and stopped, as the definition
        library keeps it in the application. */
    XGenericProtocolDescription* keep(std::unique_ptr<XGenericProtocolDescription> protocol)
    {
        kept.push_back(std::move(protocol));
        return kept.back().get();
    }

    std::vector<std::unique_ptr<XGenericProtocolDescription>> kept;
    XGenericDSPService& service = *XGenericDSPService::XgetInstance();
    XRecordingServiceListener listener;
    XTestLogCapture log;
};
} // namespace

TEST(XGenericDSPServiceSingleton, ThreadNameAndNoClientsBeforeStart)
{
    auto& service = *XGenericDSPService::XgetInstance();
    EXPECT_EQ(&service, &XGenericDSPService::C_Singleton);
    EXPECT_EQ(service.getThreadName(), "Generic Control Network Service");
    EXPECT_EQ(service.XgetTCPClient(), nullptr);
    EXPECT_EQ(service.XgetUDPClient(), nullptr);

    XTestLogCapture log;
    auto protocol = xprotocol(xtcp(4000));
    auto identity = xparameter(*protocol, 1);
    EXPECT_FALSE(XGenericDSPService::XsendDSPTCPCommand(protocol.get(), xmessage(*protocol, 3), nullptr, identity.get(),
                                                        nullptr, juce::var(1)));
    EXPECT_EQ(log.count("XGenericDSPService->XsendDSPTCPCommand: TCP Client not started yet!"), 1);

    // Starting twice replaces the clients; stopping leaves none.
    XGenericDSPService::XstartClient();
    auto first = service.XgetTCPClient();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->idleLimitMilliseconds, 500);
    EXPECT_EQ(first->genericListeners, juce::Array<XGenericProtocolListener*>({ &service }));
    XGenericDSPService::XstartClient();
    EXPECT_NE(service.XgetTCPClient(), first);
    EXPECT_FALSE(first->running);
    EXPECT_TRUE(first->genericListeners.isEmpty());
    XGenericDSPService::XstopClient();
    EXPECT_EQ(service.XgetTCPClient(), nullptr);
    EXPECT_EQ(service.XgetUDPClient(), nullptr);
}

TEST_F(XGenericDSPServiceTest, StartMessagesOncePerNewConnectionSpacedByTheirGap)
{
    XTCPTestDevice device;
    auto* protocol = keep(xprotocol(xtcp(device.port()), C_startMessages));
    ASSERT_TRUE(registerDevice(*protocol));
    ASSERT_TRUE(XwaitUntil([&] { return device.frames().size() == 2; }));
    auto frames = device.frames();
    EXPECT_EQ(device.frameTexts(), (std::vector<std::string> { "0: 02 53 00 0d", "0: 02 48 01 0d" }));
    // The gap of 800 ms after the first (with room for a device that reads late under load).
    EXPECT_GE(frames[1].time - frames[0].time, 500.0);

    // The same device and protocol again: success, and nothing sent on the open connection; a
    // write goes out on it without start messages, its sequence number continuing theirs.
    ASSERT_TRUE(registerDevice(*protocol));
    auto identity = xparameter(*protocol, 5);
    EXPECT_TRUE(XGenericDSPService::XsendDSPTCPCommand(protocol, xmessage(*protocol, 3), nullptr, identity.get(),
                                                       nullptr, juce::var(42)));
    EXPECT_TRUE(XGenericDSPService::XsendDSPTCPCommand(protocol, xmessage(*protocol, 3), nullptr, identity.get(),
                                                       nullptr, juce::var(43)));
    ASSERT_TRUE(XwaitUntil([&] { return device.frames().size() == 4; }));
    EXPECT_EQ(device.frameTexts(), (std::vector<std::string> { "0: 02 53 00 0d", "0: 02 48 01 0d",
                                                               "0: 02 57 05 2a 02 0d", "0: 02 57 05 2b 03 0d" }));
    EXPECT_EQ(device.connections(), 1);
}

TEST_F(XGenericDSPServiceTest, RegistrationErrorsCarryTheUserTexts)
{
    XTCPTestDevice device;
    auto* protocol = keep(xprotocol(xtcp(device.port())));
    auto* other = keep(xprotocol(xtcp(device.port())));
    juce::String error;
    ASSERT_TRUE(registerDevice(*protocol, &error));
    EXPECT_TRUE(registerDevice(*protocol, &error));
    EXPECT_FALSE(registerDevice(*other, &error));
    EXPECT_EQ(error, XLiteral::XgetText(236) + "127.0.0.1");
    EXPECT_EQ(log.count("XGenericDSPService::XregisterGenericProtocolProcessing: *** multiple TCP protocol registered to "
                        "same IP address:127.0.0.1:"
                        + juce::String(device.port())),
              1);

    // A UDP server's key is taken by the first registration: the second fails.
    XDatagramPeer udpDevice;
    auto* udp = keep(xprotocol(xudp(udpDevice.port, "NEED_UDP_SERVER=\"TRUE\" UDP_SERVER_PORT=\"0\"")));
    ASSERT_TRUE(registerDevice(*udp, &error));
    EXPECT_FALSE(registerDevice(*udp, &error));
    EXPECT_EQ(error, "Cannot start UDP server at IP port:127.0.0.1:0");
    EXPECT_EQ(log.count("XGenericDSPService::xstartUDPServer: *** UDP port already used0"), 1);

    // Start messages that cannot be delivered: the user is told, and the device stays registered,
    // so that its frames are still turned into values.
    const int refused = XLoopbackListener::refusedPort();
    auto* unreachable = keep(xprotocol(xtcp(refused), C_startMessages));
    EXPECT_FALSE(registerDevice(*unreachable, &error));
    EXPECT_EQ(error, "Cannot connect to the device at 127.0.0.1:" + juce::String(refused)
                         + "\n This could be because the TCP connection is being held by another application. Please "
                           "exit any other control applications and retry.");
    EXPECT_EQ(log.count("XGenericDSPService->XregisterGenericProtocolProcessing: Error sending TCP Startup message! "
                        "Skipping"),
              1);
    juce::String ip(C_deviceIP);
    const std::string level = xbytes("024c07090d");
    service.XgenericMessageHandler(DORMEK_CONTROL_TRANSPORT_TCP, ip, refused, (const unsigned char*) level.data(),
                                   (unsigned int) level.size());
    EXPECT_EQ(listener.received(), (std::vector<std::string> { "127.0.0.1 [7] 9 create" }));

    EXPECT_FALSE(XGenericDSPService::XregisterGenericProtocolProcessing(C_deviceIP, nullptr, nullptr, error));
}

TEST_F(XGenericDSPServiceTest, ReceivedFramesBecomeParameterValues)
{
    XTCPTestDevice device;
    auto* protocol = keep(xprotocol(xtcp(device.port()), C_startMessages));
    ASSERT_TRUE(registerDevice(*protocol));
    ASSERT_TRUE(XwaitUntil([&] { return device.frames().size() == 2; }));

    // Noise before the frame, a level frame that messages 5 and 7 both accept (only 5 is used), a
    // frame that only 7 accepts, and one that none accepts.
    ASSERT_TRUE(device.sendOnLatest(xbytes("55024c052a0d" "020102030d" "02010203050d")));
    ASSERT_TRUE(XwaitUntil([&] { return listener.count() == 2; })) << ::testing::PrintToString(listener.received());
    ASSERT_TRUE(device.sendOnLatest(xbytes("024c062b0d")));
    ASSERT_TRUE(XwaitUntil([&] { return listener.count() == 3; }));
    EXPECT_EQ(listener.received(),
              (std::vector<std::string> { "127.0.0.1 [5] 42 create", "127.0.0.1 [2] 1 keep", "127.0.0.1 [6] 43 create" }));
    for (auto id : listener.devices())
        EXPECT_EQ(id, 0x0F0000007F000001ULL);
    EXPECT_EQ(listener.keys()[0], xparameter(*protocol, 5)->XregenerateProxyKey());

    // From an address without registration nothing is delivered.
    juce::String stranger("127.0.0.2");
    const std::string level = xbytes("024c052a0d");
    service.XgenericMessageHandler(DORMEK_CONTROL_TRANSPORT_TCP, stranger, device.port(),
                                   (const unsigned char*) level.data(), (unsigned int) level.size());
    EXPECT_EQ(listener.count(), 3u);
}

TEST_F(XGenericDSPServiceTest, ReadReplyWithinTheTimeOutUpdatesTheListener)
{
    XTCPTestDevice device;
    device.setAnswer([](const std::string& frame) {
        // Get (02 52 key 0d) is answered with Level (02 4c key 2a+key 0d).
        if (frame.size() == 4 && frame[1] == 0x52)
            return std::string { 0x02, 0x4c, frame[2], (char) (0x2a + frame[2]), 0x0d };
        return std::string();
    });
    auto* protocol = keep(xprotocol(xtcp(device.port()), C_startMessages));
    ASSERT_TRUE(registerDevice(*protocol));
    auto identity = xparameter(*protocol, 3);
    EXPECT_TRUE(XGenericDSPService::XsendDSPTCPCommand(protocol, xmessage(*protocol, 4), xmessage(*protocol, 5),
                                                       identity.get(), nullptr, juce::var()));
    // Delivered by the command itself (never create), not by the background reader.
    EXPECT_EQ(listener.received(), (std::vector<std::string> { "127.0.0.1 [3] 45 keep" }));
    EXPECT_EQ(listener.devices(), (std::vector<uint64_t> { 0x0F0000007F000001ULL }));
    juce::Thread::sleep(200);
    EXPECT_EQ(listener.count(), 1u);

    // A reply that is not the reply message fails the read.
    device.setAnswer([](const std::string&) { return xbytes("020102030d"); });
    EXPECT_FALSE(XGenericDSPService::XsendDSPTCPCommand(protocol, xmessage(*protocol, 4), xmessage(*protocol, 5),
                                                        identity.get(), nullptr, juce::var()));
    EXPECT_EQ(log.count("XGenericDSPService->XsendDSPTCPCommand: Error reading back message. Aborted!"), 1);
}

TEST_F(XGenericDSPServiceTest, NoReplyTimesOutAndTheNextCommandReconnectsWithStartMessages)
{
    XTCPTestDevice device; // answers nothing
    auto* protocol = keep(xprotocol(xtcp(device.port()), C_startMessages));
    ASSERT_TRUE(registerDevice(*protocol));
    ASSERT_TRUE(XwaitUntil([&] { return device.frames().size() == 2; }));
    auto identity = xparameter(*protocol, 3);
    EXPECT_FALSE(XGenericDSPService::XsendDSPTCPCommand(protocol, xmessage(*protocol, 4), xmessage(*protocol, 5),
                                                        identity.get(), nullptr, juce::var()));
    EXPECT_EQ(log.count("XTCPGenericClientConnection->XsendMessageAndGetReply: Timeout on Read. Abort Read!"), 1);
    EXPECT_EQ(log.count("XGenericDSPService->XsendDSPTCPCommand: Error reading back message. Aborted!"), 1);
    EXPECT_TRUE(listener.received().empty());
    ASSERT_TRUE(XwaitUntil([&] { return device.closed(0); }));

    // The network tick removes the closed connection; the next command opens a new one, which
    // gets the start messages before the command's frame.
    service.XgetTCPClient()->XtimerCallback();
    EXPECT_TRUE(XGenericDSPService::XsendDSPTCPCommand(protocol, xmessage(*protocol, 3), nullptr, identity.get(),
                                                       nullptr, juce::var(7)));
    ASSERT_TRUE(XwaitUntil([&] { return device.frames().size() == 6; }));
    EXPECT_EQ(device.frameTexts(), (std::vector<std::string> { "0: 02 53 00 0d", "0: 02 48 01 0d", "0: 02 52 03 0d",
                                                               "1: 02 53 00 0d", "1: 02 48 01 0d",
                                                               "1: 02 57 03 07 02 0d" }));
}

TEST_F(XGenericDSPServiceTest, APeriodicMessageOfOneSecondGoesOutAboutEverySecondUntilCleared)
{
    XTCPTestDevice device;
    auto* protocol = keep(xprotocol(xtcp(device.port()), R"(<TCP_PERIODIC_MESSAGE>
<OUT_MESSAGE MESSAGE_ID="6" PERIODIC_TIME="1000"></OUT_MESSAGE>
</TCP_PERIODIC_MESSAGE>)"));
    ASSERT_TRUE(registerDevice(*protocol));
    ASSERT_TRUE(XwaitUntil([&] { return device.frames().size() >= 4; }, 20000));
    auto frames = device.frames();
    // Five 200 ms loops lie between two sendings; the bounds leave room for a device that reads
    // late on a loaded machine.
    for (size_t i = 0; i < frames.size(); ++i)
    {
        EXPECT_EQ(xhex(frames[i].bytes), "02 50 00 00 0d");
        if (i > 0)
            EXPECT_GE(frames[i].time - frames[i - 1].time, 600.0);
    }
    EXPECT_GE((frames.back().time - frames.front().time) / (double) (frames.size() - 1), 850.0);

    XGenericDSPService::XclearAllGenericProtocolProcessing();
    const size_t sent = device.frames().size();
    juce::Thread::sleep(1600);
    EXPECT_LE(device.frames().size(), sent + 1); // at most one that was on its way
    const size_t afterClear = device.frames().size();
    juce::Thread::sleep(1600);
    EXPECT_EQ(device.frames().size(), afterClear);
}

const char* const C_varnKeys = R"(
<KEY_PARAM_ID ID="0" PARAM_ID_D_TYPE="1" NAME="Object" DEFAULT="00 00 00 00"></KEY_PARAM_ID>
<KEY_PARAM_ID ID="1" PARAM_ID_D_TYPE="2" NAME="Unit" DEFAULT="0"></KEY_PARAM_ID>
<KEY_PARAM_ID ID="2" PARAM_ID_D_TYPE="2" NAME="Channel" DEFAULT="0"></KEY_PARAM_ID>
<KEY_PARAM_ID ID="3" PARAM_ID_D_TYPE="2" NAME="Zone" DEFAULT="0"></KEY_PARAM_ID>
<KEY_PARAM_ID ID="4" PARAM_ID_D_TYPE="8" NAME="Group" DEFAULT="0"></KEY_PARAM_ID>)";

juce::String xvarn(int port)
{
    return "REMOTE_PORT=\"" + juce::String(port)
           + "\" TRANSPORT=\"0\" FRAME_TYPE=\"2\" STOP_BYTES=\"02\" VARN_SPECIAL_HANDLE=\"TRUE\"";
}

TEST_F(XGenericDSPServiceTest, VarnFramesFromTheDeviceDeliverTheirUpdates)
{
    XTCPTestDevice device(0x02);
    auto* protocol = keep(xprotocol(xvarn(device.port()), C_startMessages, C_varnKeys));
    ASSERT_TRUE(registerDevice(*protocol));
    ASSERT_TRUE(XwaitUntil([&] { return device.frames().size() == 2; }));
    // The worked frame, then one for channel 3; each frame starts from the protocol's defaults.
    ASSERT_TRUE(device.sendOnLatest(xbytes("0100000b2111212a1f02")));
    ASSERT_TRUE(XwaitUntil([&] { return listener.count() == 1; }));
    ASSERT_TRUE(device.sendOnLatest(xbytes("0100000c2310251f02")));
    ASSERT_TRUE(XwaitUntil([&] { return listener.count() == 2; }));
    EXPECT_EQ(listener.received(), (std::vector<std::string> { "127.0.0.1 [00 00 00 00,1,0,0,0] 106 keep",
                                                               "127.0.0.1 [00 00 00 00,0,3,0,0] 5 keep" }));
}

TEST_F(XGenericDSPServiceTest, VarnDecoderReadsItemsWithinTheFrameOnly)
{
    auto* protocol = keep(xprotocol(xvarn(4000), {}, C_varnKeys));
    struct Case
    {
        const char* name;
        const char* frame;
        std::vector<std::string> updates;
    };
    const Case cases[] = {
        { "worked frame", "0100000b2111212a1f02", { "127.0.0.1 [00 00 00 00,1,0,0,0] 106 keep" } },
        { "first byte not 01", "0200000b2111212a1f02", {} },
        { "shorter than 4 bytes", "010000", {} },
        { "nothing after the end tag", "0100000210211f", {} },
        { "object bytes, zone and channel", "01000003aabbccdd0924 0c22 10 21 1f",
          { "127.0.0.1 [aa bb cc dd,0,2,4,0] 1 keep" } },
        { "an unsigned 8-bit attribute only", "010000 0a25 0b21 1f", { "127.0.0.1 [00 00 00 00,1,0,0,0]  keep" } },
        { "several commits", "010000 1021 1f 0b22 1023 1f 08ff 1f",
          { "127.0.0.1 [00 00 00 00,0,0,0,0] 1 keep", "127.0.0.1 [00 00 00 00,2,0,0,0] 3 keep",
            "127.0.0.1 [00 00 00 00,2,0,0,0] 3 keep" } },
        { "base 96 modulo 2^32", "010000 15212020202020 1f", { "127.0.0.1 [00 00 00 00,0,0,0,0] -436207616 keep" } },
        { "unknown tags are single bytes", "010000 1e 1d 1021 1f", { "127.0.0.1 [00 00 00 00,0,0,0,0] 1 keep" } },
        { "digits past the end", "010000 1021 1f 122121", { "127.0.0.1 [00 00 00 00,0,0,0,0] 1 keep" } },
        { "object bytes past the end", "010000 03aabbcc", {} },
        { "attribute byte past the end", "010000 0b", {} },
    };
    juce::String ip(C_deviceIP);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        XRecordingServiceListener recorder;
        service.XaddListener(&recorder);
        XDSPGenericParameterID identity;
        protocol->XinitializeParameterIDData(&identity);
        identity.deviceIP = ip;
        const std::string frame = xbytes(juce::String(c.frame).removeCharacters(" ").toRawUTF8());
        service.xprocessDormekVarnMessage(protocol, &identity, (const unsigned char*) frame.data(),
                                          (unsigned int) frame.size());
        service.XremoveListener(&recorder);
        EXPECT_EQ(recorder.received(), c.updates);
    }
}

// ------------------------------------------------------------------------------------------------ UDP

TEST_F(XGenericDSPServiceTest, UDPDeviceWithItsOwnServerOnASystemPort)
{
    XDatagramPeer device;
    ASSERT_TRUE(device.bound);
    auto* protocol = keep(xprotocol(xudp(device.port, "NEED_UDP_SERVER=\"TRUE\" UDP_SERVER_PORT=\"0\" LOCAL_UDP_PORT=\"0\""),
                              R"(<UDP_PERIODIC_MESSAGE>
<OUT_MESSAGE MESSAGE_ID="6" PERIODIC_TIME="1000"></OUT_MESSAGE>
</UDP_PERIODIC_MESSAGE>)"));
    ASSERT_TRUE(registerDevice(*protocol));

    // The periodic message carries the server's real port and leaves from it.
    std::string ping;
    int serverPort = 0;
    ASSERT_TRUE(xreceiveFrom(device, ping, serverPort, 10000));
    ASSERT_GT(serverPort, 0);
    EXPECT_EQ(xhex(ping), xhex(std::string { 0x02, 0x50, (char) (serverPort >> 8), (char) (serverPort & 0xff), 0x0d }));

    // What the device sends to that port is turned into values.
    ASSERT_TRUE(device.sendTo(xbytes("024c042a0d"), serverPort));
    ASSERT_TRUE(XwaitUntil([&] { return listener.count() == 1; }));
    EXPECT_EQ(listener.received(), (std::vector<std::string> { "127.0.0.1 [4] 42 create" }));

    // Commands leave from the server too, so that replies reach it; their dynamic-port field
    // carries LOCAL_UDP_PORT, here 0.
    auto identity = xparameter(*protocol, 4);
    ASSERT_TRUE(XGenericDSPService::XsendDSPUDPCommand(protocol, xmessage(*protocol, 6), identity.get(), nullptr,
                                                       juce::var()));
    ASSERT_TRUE(XGenericDSPService::XsendDSPUDPCommand(protocol, xmessage(*protocol, 3), identity.get(), nullptr,
                                                       juce::var(9)));
    std::vector<std::string> received;
    std::string datagram;
    int from = 0;
    while (received.size() < 2 && xreceiveFrom(device, datagram, from, 5000))
    {
        if (xhex(datagram) != xhex(ping)) // periodic messages may come in between
        {
            received.push_back(xhex(datagram));
            EXPECT_EQ(from, serverPort);
        }
    }
    EXPECT_EQ(received, (std::vector<std::string> { "02 50 00 00 0d", "02 57 04 09 00 0d" }));

    // Cleared: the server is gone and nothing goes out any more.
    XGenericDSPService::XclearAllGenericProtocolProcessing();
    while (xreceiveFrom(device, datagram, from, 100)) // what was on its way
        ;
    EXPECT_FALSE(xreceiveFrom(device, datagram, from, 1600));
}

TEST_F(XGenericDSPServiceTest, UDPDevicesWithoutServerEachKeepTheirPeriodicMessages)
{
    XDatagramPeer first, second;
    const char* periodic = R"(<UDP_PERIODIC_MESSAGE>
<OUT_MESSAGE MESSAGE_ID="6" PERIODIC_TIME="1000"></OUT_MESSAGE>
</UDP_PERIODIC_MESSAGE>)";
    auto* one = keep(xprotocol(xudp(first.port), periodic));
    auto* two = keep(xprotocol(xudp(second.port), periodic));
    ASSERT_TRUE(registerDevice(*one));
    ASSERT_TRUE(registerDevice(*two));
    std::string datagram;
    int from = 0;
    // The peers' ports are ephemeral: one just given up by a test running beside this one may
    // still get that test's periodic datagrams for a moment, which are passed over.
    const auto periodicArrives = [&](XDatagramPeer& peer) {
        while (xreceiveFrom(peer, datagram, from, 10000))
            if (xhex(datagram) == "02 50 00 00 0d")
                return true;
        return false;
    };
    EXPECT_TRUE(periodicArrives(first));
    EXPECT_TRUE(periodicArrives(second));

    // A command without a server goes through the UDP client.
    auto identity = xparameter(*two, 1);
    ASSERT_TRUE(XGenericDSPService::XsendDSPUDPCommand(two, xmessage(*two, 3), identity.get(), nullptr,
                                                       juce::var(2)));
    bool found = false;
    while (!found && xreceiveFrom(second, datagram, from, 5000))
        found = xhex(datagram) == "02 57 01 02 00 0d";
    EXPECT_TRUE(found);
    EXPECT_FALSE(XGenericDSPService::XsendDSPUDPCommand(two, nullptr, identity.get(), nullptr, juce::var()));
    EXPECT_EQ(log.count("XGenericDSPService->XsendDSPUDPCommand: Error sending DSP outGoing UDP command. Send Aborted!"),
              1);
}

TEST_F(XGenericDSPServiceTest, RegistrationClearAllFramesAndCleanUpRunSideBySide)
{
    // Devices that need no traffic to register: TCP without start messages, UDP without server.
    std::vector<XGenericProtocolDescription*> protocols;
    for (int i = 0; i < 8; ++i)
        protocols.push_back(keep(xprotocol(i % 2 == 0 ? xtcp(40000 + i) : xudp(40000 + i), R"(<UDP_PERIODIC_MESSAGE>
<OUT_MESSAGE MESSAGE_ID="6" PERIODIC_TIME="200"></OUT_MESSAGE>
</UDP_PERIODIC_MESSAGE>)")));
    std::atomic<bool> running { true };
    std::atomic<int> registrations { 0 }, clears { 0 };
    std::thread registering([&] {
        while (running)
            for (auto& protocol : protocols)
                if (registerDevice(*protocol))
                    ++registrations;
    });
    std::thread clearing([&] {
        while (running)
        {
            XGenericDSPService::XclearAllGenericProtocolProcessing();
            ++clears;
            juce::Thread::sleep(1);
        }
    });
    std::thread receiving([&] {
        juce::String ip(C_deviceIP);
        const std::string level = xbytes("024c052a0d");
        while (running)
            for (int i = 0; i < 8; i += 2)
                service.XgenericMessageHandler(DORMEK_CONTROL_TRANSPORT_TCP, ip, 40000 + i,
                                               (const unsigned char*) level.data(), (unsigned int) level.size());
    });
    XwaitUntil([&] { return registrations > 2000 && clears > 200 && listener.count() > 100; }, 4000);
    running = false;
    registering.join();
    clearing.join();
    receiving.join();
    EXPECT_GT(registrations.load(), 0);
    EXPECT_GT(clears.load(), 0);
    for (auto& update : listener.received())
        EXPECT_EQ(update, "127.0.0.1 [5] 42 create");
}

TEST_F(XGenericDSPServiceTest, StartMessagesCarryTheDeviceAttributesGivenAtRegistration)
{
    XTCPTestDevice device;
    auto* protocol = keep(xprotocol(xtcp(device.port()), R"(<TCP_START_MESSAGE>
<OUT_MESSAGE MESSAGE_ID="8"></OUT_MESSAGE>
</TCP_START_MESSAGE>
<DEVICE_PARAM_ID ID="0" PARAM_ID_D_TYPE="2" NAME="Address" DEFAULT="9"></DEVICE_PARAM_ID>
<MSG ID="8" NAME="Address" IN_OUT="0">
<FIELD ID="0" WIDTH="1" FIELD_D_TYPE="0" DEFINED_V="02"></FIELD>
<FIELD ID="1" WIDTH="1" FIELD_D_TYPE="0" DEFINED_V="41"></FIELD>
<FIELD ID="2" IS_DEVICE_KEY="TRUE" PARAM_NUM="0" WIDTH="1" FIELD_D_TYPE="10"></FIELD>
<FIELD ID="3" WIDTH="1" FIELD_D_TYPE="0" DEFINED_V="0d"></FIELD>
</MSG>)"));
    XDeviceGenericParameterID attributes;
    attributes.XaddDeviceAttr((unsigned char) 0x21);
    juce::String error;
    ASSERT_TRUE(XGenericDSPService::XregisterGenericProtocolProcessing(C_deviceIP, protocol, &attributes, error));
    ASSERT_TRUE(XwaitUntil([&] { return device.frames().size() == 1; }));
    EXPECT_EQ(device.frameTexts(), (std::vector<std::string> { "0: 02 41 21 0d" }));
}

TEST_F(XGenericDSPServiceTest, AFrameArrivingWhileTheDevicesPreviousOneIsHandledIsDropped)
{
    // A listener that holds the first update until let go.
    struct Holding : XGenericDSPServiceListener
    {
        void XDSPGenericDataUpdated(XDSPGenericParameterID*, juce::var& value, bool) override
        {
            values.push_back((int) value);
            inside = true;
            release.wait(10000);
        }
        std::vector<int> values;
        std::atomic<bool> inside { false };
        juce::WaitableEvent release { true }; // stays open once let go
    } holding;
    service.XremoveListener(&listener);
    service.XaddListener(&holding);

    XTCPTestDevice device;
    auto* protocol = keep(xprotocol(xtcp(device.port())));
    ASSERT_TRUE(registerDevice(*protocol));
    juce::String ip(C_deviceIP);
    auto deliver = [&](const char* hex) {
        const std::string frame = xbytes(hex);
        service.XgenericMessageHandler(DORMEK_CONTROL_TRANSPORT_TCP, ip, protocol->remotePort,
                                       (const unsigned char*) frame.data(), (unsigned int) frame.size());
    };
    std::thread first([&] { deliver("024c01010d"); });
    ASSERT_TRUE(XwaitUntil([&] { return holding.inside.load(); }));
    deliver("024c01020d"); // returns at once: the device's list is busy
    holding.release.signal();
    first.join();
    deliver("024c01030d");
    service.XremoveListener(&holding);
    EXPECT_EQ(holding.values, (std::vector<int> { 1, 3 }));
}
