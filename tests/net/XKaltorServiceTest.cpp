// The Kaltor service as a device on the network, checked from the wire: heartbeats caught by a
// datagram socket on UDP 19153, requests written by a raw TCP peer to the service's servers, and
// datagrams handed to the service's one datagram reader. Frames are built and read here from the
// wire format (ESC, word, blank, "/target:data" joined by ";", CR; string data ends with a NUL).
// Runs inside the test network namespace; the service's servers use ports the system chooses,
// only the broadcasts go to the fixed port 19153, so tests of other processes may send there too:
// each test process has its own MAC address and reads only its own frames.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <unistd.h>
#include <thread>
#include <utility>
#include <vector>

#include "net/XDatagramSocket.h"
#include "ids/XKaltorDeviceID.h"
#include "net/XKaltorService.h"
#include "net/XNetworkTimerManager.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "net/XTCPKaltorClient.h"
#include "tests/support/XCallRecorder.h"
#include "tests/support/XConnectStorm.h"
#include "tests/support/XDatagramPeer.h"
#include "tests/support/XKaltorWireFrames.h"
#include "tests/support/XLoopbackPeer.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
const std::string ESC = "\x1b";
const std::string CR = "\r";
const std::string NUL(1, '\0');
const char* const C_contained = "198.51.100.2";

using Segments = std::vector<std::pair<std::string, std::string>>;

/** A frame read from the wire: its word and its segments, string data without the closing NUL. */
struct WireFrame
{
    std::string word;
    Segments segments;
};

bool parseFrame(const std::string& bytes, WireFrame& frame)
{
    if (bytes.size() < 3 || bytes.front() != '\x1b' || bytes.back() != '\r')
        return false;
    const auto blank = bytes.find(' ');
    if (blank == std::string::npos)
        return false;
    frame.word = bytes.substr(1, blank - 1);
    frame.segments.clear();
    return XsplitKaltorSegments(bytes.substr(blank + 1, bytes.size() - blank - 2), frame.segments);
}

/** A string-kind frame: every data followed by a NUL. */
std::string stringFrame(const std::string& word, const Segments& segments)
{
    std::string frame = ESC + word + " ";
    for (size_t i = 0; i < segments.size(); ++i)
        frame += (i > 0 ? ";" : "") + segments[i].first + ":" + segments[i].second + NUL;
    return frame + CR;
}

std::string macText(unsigned long long value)
{
    char text[18];
    std::snprintf(text, sizeof(text), "%02X-%02X-%02X-%02X-%02X-%02X", (unsigned) (value >> 40) & 0xff,
                  (unsigned) (value >> 32) & 0xff, (unsigned) (value >> 24) & 0xff, (unsigned) (value >> 16) & 0xff,
                  (unsigned) (value >> 8) & 0xff, (unsigned) value & 0xff);
    return text;
}

bool haveContainedInterface()
{
    return XDatagramSocket::XinterfaceBroadcastAddress(C_contained).isNotEmpty();
}

// ---------------------------------------------------------------- recording listeners

using CallRecorder = XCallRecorder;

class RecordingDevices : public XKaltorDeviceServiceListener, public CallRecorder
{
public:
    bool duplicateAnswer = false;
    bool newDeviceAnswer = false;
    bool infoNeededAnswer = false;

    void XDeviceHeartBeatReceived(unsigned long long id, bool& duplicate, bool& newDevice, bool& infoNeeded) override
    {
        duplicate = duplicateAnswer;
        newDevice = newDeviceAnswer;
        infoNeeded = infoNeededAnswer;
        add("heartbeat " + macText(id));
    }
    void XNewDeviceHeartBeatReceived(unsigned long long id, const juce::String& model, const juce::String& ip,
                                     const juce::String& gateway, const juce::String& mask, bool dhcp) override
    {
        add("new " + macText(id) + " " + (model + " " + ip + " " + gateway + " " + mask).toStdString()
            + (dhcp ? " dhcp" : " static"));
    }
    void XUpdateDeviceIPConfigAfterFailed(unsigned long long id, const juce::String& ip, const juce::String&,
                                          const juce::String&, bool) override
    {
        add("failed " + macText(id) + " " + ip.toStdString());
    }
    void XupdateDeviceOnlineCount(unsigned long long id, unsigned int status) override
    {
        add("online " + macText(id) + " " + std::to_string(status));
    }
    void XDeviceLocalProgressUpdate(unsigned long long, bool, bool, const juce::String&, double) override {}
    void XDeviceInfoReceived(unsigned long long id, XDeviceID* record, bool online, bool) override
    {
        const auto* kaltor = dynamic_cast<XKaltorDeviceID*>(record);
        add("info " + macText(id) + " port " + std::to_string(kaltor != nullptr ? (int) kaltor->controlPort : -1)
            + (online ? " online" : ""));
    }
    void XDevicePresetRecalled(unsigned long long) override {}
    void XDeviceNetlistRenewed(unsigned long long) override {}
    void XConfigReLoadReceived() override {}
    void XAndroidFirmwareLoadReceived() override {}
    void XDeviceFlashActionReceived(bool) override {}
    void XDeviceUDPTestResultReceived(unsigned long long id) override { add("udp test " + macText(id)); }
    void XDeviceCheckDSPAllowUpdate(unsigned long long) override {}

};

/** The panel as it answers: "/Dev/Name" is read and written, "/Dev/Flash" refused with 4. */
class RecordingPanel : public XKaltorControlCommandListener, public CallRecorder
{
public:
    void XProcessTCPCommandTarget(DormekKaltorCommandID command, unsigned char* target, unsigned int targetLength,
                                  unsigned char* data, unsigned int dataLength, XKaltorMessage* reply) override
    {
        const std::string name(reinterpret_cast<char*>(target), targetLength);
        add("target " + std::to_string((int) command) + " " + name + "="
            + std::string(reinterpret_cast<char*>(data), data != nullptr ? dataLength : 0));
        if (name == "/Dev/Name")
        {
            const std::string value = "Panel";
            reply->XaddSegment(DORMEK_KALTOR_CMD_OK, target, targetLength,
                               reinterpret_cast<const unsigned char*>(value.data()), (unsigned int) value.size());
            if (reply->replyErrorCode == 1)
                reply->replyErrorCode = 0;
        }
        else if (name == "/Dev/Flash")
        {
            reply->replyErrorCode = 4;
        }
    }
    void XProcessFileInfoRequest(unsigned char* target, unsigned int length, XKaltorMessage* reply) override
    {
        add("file info " + std::string(reinterpret_cast<char*>(target), length));
        reply->replyErrorCode = 0;
    }
    void XProcessFileUploadRequest(unsigned char* target, unsigned int pathLength, unsigned char*, unsigned int dataLength,
                                   juce::Array<unsigned int>& offsets, XKaltorMessage*) override
    {
        add("upload " + std::string(reinterpret_cast<char*>(target), pathLength) + " " + std::to_string(dataLength)
            + " " + std::to_string(offsets.size()));
    }
    void XProcessFileDownloadRequest(unsigned char*, unsigned int, unsigned char*, unsigned int,
                                     juce::Array<unsigned int>&, XKaltorMessage*) override
    {
        add("download");
    }
    void XProcessFileDeleteRequest(unsigned char*, unsigned int, XKaltorMessage*) override { add("delete"); }
    void XProcessDeviceReset() override { add("reset"); }
    void XProcessDeviceEthernetSetup(unsigned char* ip, unsigned char* gateway, unsigned char* mask, bool dhcp,
                                     unsigned char* dns) override
    {
        add("ethernet " + XUtility::XconvertIpAddressToString(ip).toStdString() + " "
            + XUtility::XconvertIpAddressToString(gateway).toStdString() + " "
            + XUtility::XconvertIpAddressToString(mask).toStdString() + (dhcp ? " dhcp " : " static ")
            + XUtility::XconvertIpAddressToString(dns).toStdString());
    }
    void XUpdateTCPConnectionDetected(int id) override { add("update connected " + std::to_string(id)); }
    void XUpdateTCPConnectionDisconnected(int id) override { add("update closed " + std::to_string(id)); }
    void XClearAllGroupDeviceRequest() override { add("group cleared"); }
    void XUpdateGroupDeviceRequest(unsigned long long* ids, int count) override
    {
        std::string call = "group";
        for (int i = 0; i < count; ++i)
            call += " " + macText(ids[i]);
        add(call);
    }
    void XProcessUpdateTCPCommandTarget(int id, DormekKaltorCommandID command, unsigned char* target,
                                        unsigned int targetLength, unsigned char*, unsigned int) override
    {
        add("update " + std::to_string(id) + " " + std::to_string((int) command) + " "
            + std::string(reinterpret_cast<char*>(target), targetLength));
    }

};

// ---------------------------------------------------------------- fixture

class KaltorService : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A locally administered MAC of this test process.
        ownID = 0x02D07A000000ULL | ((unsigned long long) ::getpid() & 0xffffff);
        ownMac = macText(ownID);
        auto device = std::make_unique<XKaltorDeviceID>();
        XUtility::XconvertStringToMacAddress(ownMac, device->mac);
        device->deviceID = XDeviceID::XdeviceIDFromMac(device->mac);
        const unsigned char ip[4] = { 198, 51, 100, 2 };
        const unsigned char mask[4] = { 255, 255, 255, 0 };
        device->XsetDeviceSubnetMask(mask);
        device->XsetDeviceIP(ip);
        device->gateway[0] = 198, device->gateway[1] = 51, device->gateway[2] = 100, device->gateway[3] = 1;
        device->dhcp = 0;
        device->modelName = "Pokana";
        device->name = "Lobby";
        device->version = "4.11.1";
        device->cardIDs[2] = 5;
        device->versions[2] = "2.0";
        device->timeZone = "UTC";
        device->password = "secret";
        device->samplingRate = 48000;
        own = device.get();
        XSystemSetting::C_Singleton.systemDevice = std::move(device);
        XSystemSetting::C_Singleton.networkInterfaces.clear();
        if (haveContainedInterface())
            XSystemSetting::C_Singleton.networkInterfaces.add(C_contained);
        XSystemSetting::C_Singleton.offlineTolerance = 3;

        service.controlServerPort = service.updateServerPort = service.groupServerPort = service.udpServerPort = 0;
        service.resetProcessor.delayMilliseconds = 300;
        service.XaddControlCommandListener(&panel);
        service.XaddDeviceServiceListener(&devices);
    }

    void TearDown() override
    {
        service.XstopService();
        service.XstopThread(10000);
        service.XstopClient();
        XSystemSetting::C_Singleton.systemDevice.reset();
        XSystemSetting::C_Singleton.networkInterfaces.clear();
    }

    /** Starts the client side and the device role (and the thread when asked). */
    void start(bool withThread = false)
    {
        service.XstartClient();
        EXPECT_TRUE(service.XstartService().isEmpty());
        if (withThread)
            service.startThread();
    }

    /** One request and the reply frame that comes back (empty when none within the wait). */
    static std::string exchange(XLoopbackPeer& peer, const std::string& request, int waitMilliseconds = 5000)
    {
        return peer.send(request) ? nextFrame(peer, waitMilliseconds) : std::string();
    }

    /** The next frame the other end sends, read a byte at a time so that nothing after it is taken
        (empty when none came within the wait). */
    static std::string nextFrame(XLoopbackPeer& peer, int waitMilliseconds = 5000)
    {
        std::string reply;
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) waitMilliseconds;
        while (reply.empty() || reply.back() != '\r')
        {
            const auto now = juce::Time::getMillisecondCounter();
            if (now >= deadline)
                break;
            const std::string more = peer.read(1, (int) (deadline - now));
            if (more.empty())
                break;
            reply += more;
        }
        return reply;
    }

    /** Hands a datagram to the service's reader, as the UDP server does. */
    void datagram(const std::string& bytes)
    {
        service.XhandleUDPFrame(reinterpret_cast<const unsigned char*>(bytes.data()), (unsigned int) bytes.size());
    }

    /** A heartbeat of another device, as the devices of the family send it. */
    static std::string heartbeat(const std::string& fromMac, const std::string& toMac, int port, const std::string& ip,
                                 int status = 0)
    {
        Segments segments { { "/Int/SrcMac", fromMac }, { "/Int/DestMac", toMac }, { "/Sys/CtrlPort", std::to_string(port) },
                            { "/Sys/Status", std::to_string(status) } };
        if (!ip.empty())
            segments.push_back({ "/Sys/Ip", ip });
        segments.push_back({ "/Dev/Model", "Kaltor-DSP" });
        segments.push_back({ "/Sys/Gateway", "10.0.0.1" });
        segments.push_back({ "/Sys/Subnet", "255.255.255.0" });
        segments.push_back({ "/Sys/Dhcp", "1" });
        return stringFrame("HeartBeat", segments);
    }

    XTestLogCapture log;
    XKaltorService service;
    RecordingPanel panel;
    RecordingDevices devices;
    XKaltorDeviceID* own = nullptr;
    unsigned long long ownID = 0;
    std::string ownMac;
};

const std::string broadcastMac = "00-00-00-00-00-00";
const std::string otherMac = "00-1A-2B-3C-4D-5E";

// ---------------------------------------------------------------- heartbeat

TEST_F(KaltorService, HeartbeatReachesPort19153EverySecondWithItsSegmentsInOrderAndTheNextCarriesAChangedStatus)
{
    if (!haveContainedInterface())
        GTEST_SKIP() << "no contained interface " << C_contained;
    XDatagramPeer listener(XKaltorService::C_udpPort);
    ASSERT_TRUE(listener.bound);
    start(true);

    const std::vector<std::string> order { "/Int/SrcMac", "/Int/DestMac", "/Sys/CtrlPort", "/Sys/Status", "/Sys/Ip",
                                           "/Dev/Model", "/Sys/Gateway", "/Sys/Subnet", "/Sys/Dhcp" };
    // Reads the next heartbeat of this process; every one must carry the segments in order.
    auto nextHeartbeat = [&](WireFrame& frame) {
        for (int attempts = 0; attempts < 200; ++attempts)
        {
            std::string bytes;
            if (!listener.receive(bytes, 5000))
                return false;
            if (!parseFrame(bytes, frame) || frame.word != "HeartBeat" || frame.segments.empty()
                || frame.segments[0].second != ownMac)
                continue;
            std::vector<std::string> targets;
            for (auto& segment : frame.segments)
                targets.push_back(segment.first);
            EXPECT_EQ(targets, order);
            return true;
        }
        return false;
    };

    WireFrame frame;
    ASSERT_TRUE(nextHeartbeat(frame));
    const Segments expected { { "/Int/SrcMac", ownMac }, { "/Int/DestMac", broadcastMac }, { "/Sys/CtrlPort", "19150" },
                              { "/Sys/Status", "0" }, { "/Sys/Ip", "198.51.100.2" }, { "/Dev/Model", "Pokana" },
                              { "/Sys/Gateway", "198.51.100.1" }, { "/Sys/Subnet", "255.255.255.0" },
                              { "/Sys/Dhcp", "0" } };
    EXPECT_EQ(frame.segments, expected);

    // Every pass sends to the interface's broadcast address and to 255.255.255.255: at least four
    // heartbeats arrive within two passes' time and a few more.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(nextHeartbeat(frame));

    // The panel identifies itself: the status flags change, and the next pass carries them (the
    // one pass possibly under way when they changed may still carry the old ones).
    __atomic_store_n(&own->statusFlags, 2u, __ATOMIC_RELAXED);
    bool changed = false;
    for (int i = 0; i < 6 && !changed; ++i)
    {
        ASSERT_TRUE(nextHeartbeat(frame));
        changed = frame.segments[3].second == "2";
    }
    EXPECT_TRUE(changed);
    ASSERT_TRUE(nextHeartbeat(frame));
    ASSERT_TRUE(nextHeartbeat(frame));
    EXPECT_EQ(frame.segments[3].second, "2");
}

TEST_F(KaltorService, StopSendsALastHeartbeatAndASecondStopNone)
{
    if (!haveContainedInterface())
        GTEST_SKIP() << "no contained interface " << C_contained;
    XDatagramPeer listener(XKaltorService::C_udpPort);
    ASSERT_TRUE(listener.bound);
    start(false); // no thread: only the stop sends
    own->statusFlags = 7;

    service.XstopService();
    int mine = 0;
    std::string bytes;
    WireFrame frame;
    while (listener.receive(bytes, mine == 0 ? 5000 : 300))
        if (parseFrame(bytes, frame) && frame.word == "HeartBeat" && frame.segments[0].second == ownMac)
        {
            EXPECT_EQ(frame.segments[3].second, "7");
            ++mine;
        }
    EXPECT_EQ(mine, 2); // one pass: interface broadcast and 255.255.255.255

    service.XstopService();
    EXPECT_EQ(service.XgetControlServerPort(), 0);
    EXPECT_FALSE(listener.receive(bytes, 300) && parseFrame(bytes, frame) && frame.segments[0].second == ownMac);
}

// ---------------------------------------------------------------- TCP requests

TEST_F(KaltorService, DevInfoOverTCPGetsTheReplySegmentsInOrder)
{
    start();
    XLoopbackPeer peer(service.XgetControlServerPort());
    ASSERT_TRUE(peer.connected);

    WireFrame reply;
    ASSERT_TRUE(parseFrame(exchange(peer, stringFrame("DevInfo", { { "/Int/SrcMac", otherMac },
                                                                   { "/Int/DestMac", broadcastMac } })),
                           reply));
    EXPECT_EQ(reply.word, "Ok");
    const Segments expected {
        { "/Int/SrcMac", ownMac }, { "/Int/DestMac", broadcastMac }, { "/Sys/Ip", "198.51.100.2" },
        { "/Sys/Gateway", "198.51.100.1" }, { "/Sys/Subnet", "255.255.255.0" }, { "/Sys/Dhcp", "0" },
        { "/Sys/Mac", ownMac }, { "/Dev/Model", "Pokana" }, { "/Dev/Name", "Lobby" }, { "/Sys/CtrlPort", "19150" },
        { "/Sys/UpdatePort", "19151" }, { "/Sys/Version", "4.11.1" }, { "/Sys/DNSIp", "0.0.0.0" },
        { "/Sys/TimeZone", "UTC" }, { "/Sys/NTPEnable", "0" },
        // no "/Dev/SerialNumber": the serial number is empty
        { "/Dev/Password", "secret" }, { "/Dev/MainBoardVersion", "" }, { "/Dev/CardID/Dante", "0" },
        { "/Dev/CardID/2", "5" }, { "/Sys/Dante1/Mac", "00-00-00-00-00-00" }, { "/Dev/CardVersion/2", "2.0" },
        { "/Dev/SamplingRate", "48000" }
    };
    EXPECT_EQ(reply.segments, expected);
    // The log never holds the reply (it carries the password).
    EXPECT_EQ(log.count("secret"), 0);
}

TEST_F(KaltorService, SegmentRequestsAreAnsweredOkOrWithTheErrorCodeTheListenersLeft)
{
    start();
    XLoopbackPeer peer(service.XgetControlServerPort());
    ASSERT_TRUE(peer.connected);

    const struct
    {
        std::string request;
        std::string reply;
    } cases[] = {
        { ESC + "Get /Int/TcpTest:" + CR, ESC + "Ok " + CR },
        { ESC + "Get /Dev/Name:" + CR, ESC + "Ok /Dev/Name:Panel" + CR },
        // the second target refused: its code, without the segment added for the first
        { ESC + "Get /Dev/Name:;/Dev/Flash:" + CR, ESC + "Error /Int/Error:4" + CR },
        { ESC + "Get /Dev/Unknown:" + CR, ESC + "Error /Int/Error:1" + CR },
        { ESC + "Set " + CR, ESC + "Error /Int/Error:1" + CR },
        { ESC + "HeartBeat /Int/SrcMac:" + otherMac + NUL + CR, ESC + "Error /Int/Error:2" + CR },
        { ESC + "SetEthernet /Sys/Dhcp:1" + NUL + CR, ESC + "Error /Int/Error:2" + CR },
    };
    for (auto& c : cases)
        EXPECT_EQ(exchange(peer, c.request), c.reply) << c.request;

    EXPECT_EQ(log.count("XKaltorService->XtcpMessageHandler: Unexpected Message Command for TCP:5"), 1);
    EXPECT_EQ(log.count("XKaltorService->XtcpMessageHandler: Unexpected Message Command for TCP:25"), 1);
    // Internal targets never reach the panel.
    for (auto& call : panel.calls())
        EXPECT_EQ(call.find("/Int/"), std::string::npos) << call;
}

TEST_F(KaltorService, AFrameThatIsNoKaltorFrameGetsNoReplyAndTheConnectionStaysOpen)
{
    start();
    XLoopbackPeer peer(service.XgetControlServerPort());
    ASSERT_TRUE(peer.connected);

    // Once the connection has begun with a frame, bytes without an ESC before them and a command
    // word that is not in the table get nothing back, and the next request's reply is the first
    // bytes the peer reads after the first one.
    EXPECT_EQ(exchange(peer, ESC + "Get /Int/TcpTest:" + CR), ESC + "Ok " + CR);
    ASSERT_TRUE(peer.send("Get /Int/TcpTest:" + CR));
    ASSERT_TRUE(peer.send(ESC + "Bogus /Int/TcpTest:" + CR));
    EXPECT_EQ(exchange(peer, ESC + "Get /Int/TcpTest:" + CR), ESC + "Ok " + CR);
    EXPECT_EQ(log.count("XKaltorService->XtcpMessageHandler: Invalid command. Skipping message"), 1);

    // A frame without its CR, handed over as one: no reply.
    std::string unterminated = ESC + "Get /Int/TcpTest:";
    juce::MemoryBlock reply;
    unsigned int replyLength = 99;
    service.XhandleTCPFrame(-1, reinterpret_cast<unsigned char*>(unterminated.data()), (unsigned int) unterminated.size(),
                            reply, replyLength);
    EXPECT_EQ(replyLength, 0u);
}

TEST_F(KaltorService, KeepAliveIsAnsweredWithTheUpdatePortAndTheCurrentStatus)
{
    start();
    XLoopbackPeer peer(service.XgetGroupServerPort());
    ASSERT_TRUE(peer.connected);
    EXPECT_EQ(exchange(peer, ESC + "KeepAlive " + CR), ESC + "KeepAlive /Sys/UpdatePort:19151;/Sys/Status:0" + CR);
    __atomic_store_n(&own->statusFlags, 258u, __ATOMIC_RELAXED);
    EXPECT_EQ(exchange(peer, ESC + "KeepAlive " + CR), ESC + "KeepAlive /Sys/UpdatePort:19151;/Sys/Status:258" + CR);
}

TEST_F(KaltorService, FileRequestsReachThePanelAndMalformedOnesGetError1)
{
    start();
    XLoopbackPeer peer(service.XgetControlServerPort());
    ASSERT_TRUE(peer.connected);

    EXPECT_EQ(exchange(peer, ESC + "GetFileInfo /ControlPanelConfig.xml:" + NUL + CR), ESC + "Ok " + CR);
    EXPECT_EQ(panel.count("file info /ControlPanelConfig.xml"), 1);
    EXPECT_EQ(exchange(peer, ESC + "GetFileInfo " + CR), ESC + "Error /Int/Error:1" + CR);
    // An upload whose target has no offset list does not split.
    EXPECT_EQ(exchange(peer, ESC + "UploadFile /a.xml:" + CR), ESC + "Error /Int/Error:1" + CR);
    EXPECT_EQ(panel.count("upload"), 0);
}

TEST_F(KaltorService, UpdateConnectionsAreNumberedPassTheirSegmentsOnAndGetNoReply)
{
    start();
    {
        XLoopbackPeer first(service.XgetUpdateServerPort());
        ASSERT_TRUE(first.connected);
        ASSERT_TRUE(XwaitUntil([&] { return panel.count("update connected 1") == 1; }));

        ASSERT_TRUE(first.send(ESC + "Set /Dev/Name:Hall;/Int/TcpTest:" + CR));
        ASSERT_TRUE(XwaitUntil([&] { return panel.count("update 1 9 /Dev/Name") == 1; }));
        // Nothing comes back: the control request after it is answered first on a control port,
        // and the update connection reads nothing.
        EXPECT_TRUE(first.read(1, 300).empty());
        first.close();
        // The server removes a connection whose thread ended on the network tick, given here.
        ASSERT_TRUE(XwaitUntil([&] {
            if (auto* tick = XNetworkTimerManager::XgetInstance())
                tick->timerCallback();
            return panel.count("update closed 1") == 1;
        }));
    }
    // The ID is handed out again.
    XLoopbackPeer second(service.XgetUpdateServerPort());
    ASSERT_TRUE(second.connected);
    ASSERT_TRUE(XwaitUntil([&] { return panel.count("update connected 1") == 2; }));
    EXPECT_EQ(panel.count("target"), 0);
}

TEST_F(KaltorService, ServersStoppedAgainAndAgainWhileClientsConnectCloseEveryUpdateConnectionTheyOpened)
{
    start();
    // The same ports at every resume, as the panel's fixed ones.
    service.controlServerPort = service.XgetControlServerPort();
    service.updateServerPort = service.XgetUpdateServerPort();
    service.groupServerPort = service.XgetGroupServerPort();
    service.udpServerPort = service.XgetUDPServerPort();
    XConnectStorm updates(service.updateServerPort), controls(service.controlServerPort);
    for (int round = 0; round < 20; ++round)
    {
        EXPECT_TRUE(updates.waitForMore(1 + round % 6)) << "round " << round;
        service.XstopServers(); // the panel suspended while its design tool connects
        EXPECT_EQ(panel.count("update closed"), panel.count("update connected")) << "round " << round;
        EXPECT_TRUE(service.XresumeServers().isEmpty()) << "round " << round;
    }
    updates.stop();
    controls.stop();

    // The clients of the last round may still be coming in: the next one is known by its message.
    XLoopbackPeer next(service.updateServerPort);
    ASSERT_TRUE(next.connected);
    ASSERT_TRUE(next.send(ESC + "Set /Dev/Name:Next;/Int/TcpTest:" + CR));
    EXPECT_TRUE(XwaitUntil([&] {
        for (const auto& call : panel.calls())
            if (call.rfind("update ", 0) == 0 && call.find("/Dev/Name") != std::string::npos)
                return true;
        return false;
    }));
    XLoopbackPeer control(service.XgetControlServerPort());
    EXPECT_EQ(exchange(control, ESC + "Reset " + CR), ESC + "Ok " + CR);
}

TEST_F(KaltorService, TwoResetsOverTCPAreBothOkAndResetOnceAfterTheDelay)
{
    start();
    XLoopbackPeer peer(service.XgetControlServerPort());
    ASSERT_TRUE(peer.connected);
    EXPECT_EQ(exchange(peer, ESC + "Reset " + CR), ESC + "Ok " + CR);
    EXPECT_EQ(exchange(peer, ESC + "Reset " + CR), ESC + "Ok " + CR);
    ASSERT_TRUE(XwaitUntil([&] { return panel.count("reset") == 1; }));
    ASSERT_TRUE(XwaitUntil([&] { return !service.resetProcessor.isThreadRunning(); }));
    EXPECT_EQ(panel.count("reset"), 1);
    // A datagram reset afterwards starts nothing and logs nothing.
    datagram(stringFrame("Reset", { { "/Int/SrcMac", otherMac }, { "/Int/DestMac", ownMac } }));
    EXPECT_EQ(panel.count("reset"), 1);
    EXPECT_EQ(log.count("Error processing UDP device reset message"), 0);
}

TEST_F(KaltorService, ProjectGroupReadsWholeBigEndianIDsSkipsItsOwnAndStartsAfresh)
{
    start();
    XLoopbackPeer peer(service.XgetControlServerPort());
    ASSERT_TRUE(peer.connected);

    // Two IDs, the panel's own, and 4 bytes that do not make a whole ID.
    std::vector<unsigned char> ids;
    for (unsigned long long id : { 0x001A2B3C4D5EULL, ownID, 0x001A2B3C4D5FULL })
        for (int shift = 56; shift >= 0; shift -= 8)
            ids.push_back((unsigned char) (id >> shift));
    ids.insert(ids.end(), { 1, 2, 3, 4 });
    std::string encoded(XKaltorBinaryMessage::XencodedLengthBound(ids.size()), '\0');
    encoded.resize(XKaltorBinaryMessage::XencodeBuffer(ids.data(), ids.size(),
                                                       reinterpret_cast<unsigned char*>(encoded.data())));
    const std::string request = ESC + "ProjectGroup /Dev/GroupID:" + encoded + CR;

    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ(exchange(peer, request), ESC + "Ok " + CR);
        EXPECT_EQ(panel.count("group cleared"), round + 1);
        EXPECT_EQ(panel.count("group 00-1A-2B-3C-4D-5E 00-1A-2B-3C-4D-5F"), round + 1);
    }
    int count = 0;
    ASSERT_TRUE(service.XgetGroupDeviceOnlineCount(0x001A2B3C4D5EULL, count));
    EXPECT_EQ(count, -1);
    EXPECT_FALSE(service.XgetGroupDeviceOnlineCount(ownID, count));

    // A heartbeat of a member brings it online; the service thread's passes count it down to -1.
    datagram(heartbeat(otherMac, broadcastMac, 19150, "10.0.0.30"));
    ASSERT_TRUE(service.XgetGroupDeviceOnlineCount(0x001A2B3C4D5EULL, count));
    EXPECT_EQ(count, 3);
    for (int expected : { 2, 1, 0, -1, -1 })
    {
        service.xcountDownGroupDevices();
        service.XgetGroupDeviceOnlineCount(0x001A2B3C4D5EULL, count);
        EXPECT_EQ(count, expected);
    }

    // Another first target: a bare Error, without a log line.
    EXPECT_EQ(exchange(peer, ESC + "ProjectGroup /Dev/ProjectID:" + encoded + CR), ESC + "Error " + CR);
    EXPECT_EQ(log.count("Error processing project group setup message"), 0);
}

// ---------------------------------------------------------------- datagrams

TEST_F(KaltorService, HeartbeatsOfOtherDevicesReachTheDeviceListenersAsAddressed)
{
    start();
    const struct
    {
        const char* what;
        std::string datagram;
        std::vector<std::string> calls;
    } cases[] = {
        { "own heartbeat back", heartbeat(ownMac, broadcastMac, 19150, "198.51.100.2"), {} },
        { "addressed to another device", heartbeat(otherMac, "00-1A-2B-3C-4D-00", 19150, "10.0.0.30"), {} },
        { "lower-case own MAC", heartbeat(otherMac, juce::String(ownMac).toLowerCase().toStdString(), 19150, "10.0.0.30"), {} },
        { "control port 0", heartbeat(otherMac, broadcastMac, 0, "10.0.0.30"), {} },
        { "no IP address", heartbeat(otherMac, broadcastMac, 19150, ""), {} },
        { "another device", heartbeat(otherMac, broadcastMac, 19150, "10.0.0.30", 6),
          { "heartbeat " + otherMac, "new " + otherMac + " Kaltor-DSP 10.0.0.30 10.0.0.1 255.255.255.0 dhcp",
            "online " + otherMac + " 6" } },
        { "addressed to the panel", heartbeat(otherMac, ownMac, 19150, "10.0.0.30"),
          { "heartbeat " + otherMac, "new " + otherMac + " Kaltor-DSP 10.0.0.30 10.0.0.1 255.255.255.0 dhcp",
            "online " + otherMac + " 0" } },
    };
    devices.newDeviceAnswer = true;
    size_t seen = 0;
    for (auto& c : cases)
    {
        datagram(c.datagram);
        const auto calls = devices.calls();
        EXPECT_EQ(std::vector<std::string>(calls.begin() + (long) seen, calls.end()), c.calls) << c.what;
        seen = calls.size();
    }

    // A duplicate: nothing after the heartbeat call.
    devices.duplicateAnswer = true;
    datagram(heartbeat(otherMac, broadcastMac, 19150, "10.0.0.30"));
    const auto calls = devices.calls();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + (long) seen, calls.end()),
              std::vector<std::string> { "heartbeat " + otherMac });
    EXPECT_EQ(log.count("XudpMessageHandler"), 0);
}

TEST_F(KaltorService, ADeviceInformationFetchNeverHoldsTheDatagramReaderAndIsNotStacked)
{
    start();
    // A device that accepts the connection and never answers.
    juce::StreamingSocket silentDevice;
    ASSERT_TRUE(silentDevice.createListener(0, "127.0.0.1"));
    std::unique_ptr<juce::StreamingSocket> accepted;
    std::thread acceptor([&] { accepted.reset(silentDevice.waitForNextConnection()); });

    devices.infoNeededAnswer = true;
    const std::string beat = heartbeat(otherMac, broadcastMac, silentDevice.getBoundPort(), "127.0.0.1");
    datagram(beat);
    // The reader returned; the device is reported alive once its information is in, not before.
    EXPECT_EQ(devices.count("online " + otherMac), 0);
    acceptor.join();
    ASSERT_NE(accepted, nullptr);
    XLoopbackPeer device(accepted.release());
    const std::string request = device.read(1, 5000);
    ASSERT_FALSE(request.empty());
    EXPECT_EQ(service.XgetDeviceInfoFetchesInProgress(), 1);

    // Heartbeats while it waits queue nothing more for the device.
    datagram(beat);
    datagram(beat);
    EXPECT_EQ(devices.count("online " + otherMac), 2);
    EXPECT_EQ(service.XgetDeviceInfoFetchesInProgress(), 1);

    // The device goes away, its listener with it: the fetch fails, the heartbeat's addresses are
    // handed on instead, and the first heartbeat's device is reported alive after them. (On a
    // starved machine the connection's keep-alive can come first and give the connection up; the
    // request then goes on a new connection, which the listener's end refuses.)
    device.close();
    silentDevice.close();
    ASSERT_TRUE(XwaitUntil([&] { return devices.count("failed " + otherMac + " 127.0.0.1") == 1; }, 10000));
    ASSERT_TRUE(XwaitUntil([&] { return service.XgetDeviceInfoFetchesInProgress() == 0; }));
    const auto calls = devices.calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "failed " + otherMac + " 127.0.0.1");
    EXPECT_EQ(calls.back(), "online " + otherMac + " 0");
}

TEST_F(KaltorService, ANewDeviceIsReportedAliveOnlyAfterItsInformationNamedItsPorts)
{
    start();
    juce::StreamingSocket deviceControl;
    ASSERT_TRUE(deviceControl.createListener(0, "127.0.0.1"));
    juce::StreamingSocket deviceUpdate;
    ASSERT_TRUE(deviceUpdate.createListener(0, "127.0.0.1"));
    const int controlPort = deviceControl.getBoundPort();
    std::unique_ptr<juce::StreamingSocket> accepted;
    std::thread acceptor([&] { accepted.reset(deviceControl.waitForNextConnection()); });

    devices.newDeviceAnswer = true;
    devices.infoNeededAnswer = true;
    datagram(heartbeat(otherMac, broadcastMac, controlPort, "127.0.0.1", 6));
    acceptor.join();
    ASSERT_NE(accepted, nullptr);
    XLoopbackPeer device(accepted.release());
    // The connection's first keep-alive may go before the request: answered as the device does.
    std::string request = nextFrame(device);
    while (request.rfind(ESC + "KeepAlive ", 0) == 0)
    {
        ASSERT_TRUE(device.send(ESC + "KeepAlive /Sys/UpdatePort:" + std::to_string(deviceUpdate.getBoundPort())
                                + ";/Sys/Status:6" + CR));
        request = nextFrame(device);
    }
    ASSERT_TRUE(!request.empty() && request.back() == '\r') << request;
    EXPECT_EQ(devices.count("online " + otherMac), 0);
    ASSERT_TRUE(device.send(stringFrame("Ok", { { "/Int/SrcMac", otherMac }, { "/Int/DestMac", ownMac },
                                                { "/Sys/Ip", "127.0.0.1" }, { "/Sys/CtrlPort", std::to_string(controlPort) },
                                                { "/Sys/UpdatePort", std::to_string(deviceUpdate.getBoundPort()) },
                                                { "/Dev/Model", "Kaltor-DSP" }, { "/Sys/Mac", otherMac } })));

    // The proxies learn the device's ports first; the heartbeat's online count, with its status,
    // follows.
    ASSERT_TRUE(XwaitUntil([&] { return devices.count("online " + otherMac) == 1; }, 10000)) << [&] {
        std::string seen;
        for (const auto& call : devices.calls())
            seen += call + "; ";
        return seen;
    }();
    const auto calls = devices.calls();
    const std::vector<std::string> expected { "heartbeat " + otherMac,
                                              "new " + otherMac + " Kaltor-DSP 127.0.0.1 10.0.0.1 255.255.255.0 dhcp",
                                              "info " + otherMac + " port " + std::to_string(controlPort) + " online",
                                              "online " + otherMac + " 6" };
    EXPECT_EQ(calls, expected);
}

TEST_F(KaltorService, AUDPTestRequestIsAnsweredByTheResponseBroadcast)
{
    if (!haveContainedInterface())
        GTEST_SKIP() << "no contained interface " << C_contained;
    XDatagramPeer listener(XKaltorService::C_udpPort);
    ASSERT_TRUE(listener.bound);
    start();
    XDatagramPeer tester;
    ASSERT_TRUE(tester.sendTo(stringFrame("Run", { { "/Int/SrcMac", otherMac }, { "/Int/DestMac", ownMac },
                                                   { "/Int/UdpTest", "1" } }),
                              service.XgetUDPServerPort()));

    const std::string expected = stringFrame("Run", { { "/Int/SrcMac", ownMac }, { "/Int/DestMac", otherMac },
                                                      { "/Int/UdpTestResp", "1" } });
    bool answered = false;
    std::string bytes;
    for (int i = 0; i < 100 && !answered && listener.receive(bytes, 5000);)
        answered = bytes == expected;
    EXPECT_TRUE(answered);

    // The answer of a device to the panel's own test.
    datagram(stringFrame("Run", { { "/Int/SrcMac", otherMac }, { "/Int/DestMac", ownMac }, { "/Int/UdpTestResp", "1" } }));
    EXPECT_EQ(devices.count("udp test " + otherMac), 1);
}

TEST_F(KaltorService, DatagramResetsAndEthernetSetupReachThePanelOnlyWhenAddressedToIt)
{
    start();
    // Ethernet set-up: without "/Sys/Dhcp" it is DHCP; a broken address applies nothing.
    datagram(stringFrame("SetEthernet", { { "/Int/SrcMac", otherMac }, { "/Int/DestMac", ownMac },
                                          { "/Sys/Ip", "10.0.0.9" }, { "/Sys/Gateway", "10.0.0.1" },
                                          { "/Sys/Subnet", "255.0.0.0" }, { "/Sys/DNSIp", "10.0.0.2" } }));
    datagram(stringFrame("SetEthernet", { { "/Int/SrcMac", otherMac }, { "/Int/DestMac", ownMac },
                                          { "/Sys/Ip", "10.0.9" }, { "/Sys/Dhcp", "0" } }));
    datagram(stringFrame("SetEthernet", { { "/Int/SrcMac", otherMac }, { "/Int/DestMac", "00-1A-2B-3C-4D-00" },
                                          { "/Sys/Dhcp", "0" } }));
    datagram(stringFrame("SetEthernet", { { "/Int/DestMac", ownMac }, { "/Sys/Dhcp", "0" } })); // no sender
    EXPECT_EQ(panel.calls(), std::vector<std::string> { "ethernet 10.0.0.9 10.0.0.1 255.0.0.0 dhcp 10.0.0.2" });
    EXPECT_EQ(log.count("Error processing UDP device ethernet setup message"), 3);

    // Reset: addressed elsewhere, from the panel itself, then addressed here twice.
    datagram(stringFrame("Reset", { { "/Int/SrcMac", otherMac }, { "/Int/DestMac", "00-1A-2B-3C-4D-00" } }));
    datagram(stringFrame("Reset", { { "/Int/SrcMac", ownMac }, { "/Int/DestMac", broadcastMac } }));
    EXPECT_EQ(panel.count("reset"), 0);
    EXPECT_EQ(log.count("Error processing UDP device reset message"), 2);
    datagram(stringFrame("Reset", { { "/Int/SrcMac", otherMac }, { "/Int/DestMac", broadcastMac } }));
    EXPECT_EQ(panel.count("reset"), 1);
    datagram(stringFrame("Reset", { { "/Int/SrcMac", otherMac }, { "/Int/DestMac", ownMac } }));
    EXPECT_EQ(panel.count("reset"), 1);
    EXPECT_EQ(log.count("Error processing UDP device reset message"), 2);

    // Requests that only TCP carries, and bytes that are no frame.
    datagram(ESC + "DevInfo /Int/SrcMac:" + otherMac + NUL + CR);
    datagram(ESC + "KeepAlive " + CR);
    datagram("HeartBeat /Int/SrcMac:" + otherMac + CR);
    EXPECT_EQ(log.count("Unexpected Message Command for UDP:4"), 1);
    EXPECT_EQ(log.count("Unexpected Message Command for UDP:3"), 1);
    EXPECT_EQ(log.count("XKaltorService->XudpMessageHandler: Invalid command. Skipping message"), 1);
}

TEST_F(KaltorService, SourceMacTextsBecomeBigEndianDeviceIDs)
{
    start();
    const struct
    {
        std::string text;
        bool ok;
        unsigned long long value;
    } cases[] = {
        { "00-1A-2B-3C-4D-5E", true, 0x001A2B3C4D5EULL },
        { "00:1a:2b:3c:4d:5e", true, 0x001A2B3C4D5EULL },
        { std::string("00-1A-2B-3C-4D-5E") + NUL + "junk", true, 0x001A2B3C4D5EULL },
        { "00-1A-2B-3C-4D", false, 7 },
        { "", false, 7 },
    };
    for (auto& c : cases)
    {
        unsigned long long value = 7;
        EXPECT_EQ(service.xcheckUDPSourceMac(reinterpret_cast<const unsigned char*>(c.text.data()),
                                             (unsigned int) c.text.size(), value),
                  c.ok)
            << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    unsigned long long value = 7;
    EXPECT_FALSE(service.xcheckUDPSourceMac(reinterpret_cast<const unsigned char*>(ownMac.data()),
                                            (unsigned int) ownMac.size(), value));
}
} // namespace
