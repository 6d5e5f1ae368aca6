// The Brivanta service against a Brivanta device written from the frame layout, on loopback:
// requests with the busy retry, command sequences in segments with their progress, UDP frames
// reaching the listeners, and the application answering as a device (bulk loads and uploads).
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "net/XBrivantaService.h"
#include "ids/XDSPDormekParameterID.h"
#include "ids/XKaltorDeviceID.h"
#include "core/XSystemSetting.h"
#include "net/XTCPServer.h"
#include "net/XUDPServer.h"
#include "tests/net/XBrivantaDevicePeer.h"
#include "tests/support/XConnectStorm.h"
#include "tests/support/XDatagramPeer.h"
#include "tests/support/XLoopbackPeer.h"
#include "tests/support/XTestLogCapture.h"

using namespace brivanta_test;

namespace
{
/** Records what the service tells its listeners. */
struct Recorder : XBrivantaDeviceServiceListener, XBrivantaDSPServiceListener
{
    struct Progress
    {
        bool first, last;
        juce::String label;
        double fraction;
    };

    // Callbacks can arrive on one of the service's threads while the test thread reads the lists,
    // so the list-filling callbacks take the lock. A test that holds the lock must release it
    // before it calls into the service again, because the mutex is not recursive.
    void XDeviceHeartBeatReceived(juce::uint64 key, juce::uint16 flags) override
    {
        std::lock_guard<std::mutex> guard(lock);
        heartbeats.push_back({ key, flags });
    }
    void XDeviceLocalProgressUpdate(juce::uint64, bool first, bool last, const juce::String& label,
                                    double fraction) override
    {
        std::lock_guard<std::mutex> guard(lock);
        progress.push_back({ first, last, label, fraction });
    }
    void XDeviceInfoReceived(juce::uint64 key, XDeviceID* record, bool) override
    {
        std::lock_guard<std::mutex> guard(lock);
        // The name is kept instead of the pointer, so the recorder doesn't depend on how long the
        // service keeps the record.
        infos.push_back({ key, record->name });
    }
    void XDevicePresetRecalled(juce::uint64) override {}
    void XDeviceNetlistRenewed(juce::uint64) override {}
    // The counter is atomic, which lets tests read it without taking the lock.
    void XConfigReLoadReceived() override { ++reloads; }
    void XAndroidFirmwareLoadReceived() override {}
    void XDeviceFlashActionReceived(bool) override {}
    void XDeviceUDPTestResultReceived(juce::uint64) override {}
    void XDSPBrivantaDataUpdated(juce::uint64, XDSPDormekParameterID* parameter, int value) override
    {
        std::lock_guard<std::mutex> guard(lock);
        values.push_back({ parameter->XgetDSPParamID(), value });
    }
    void XDSPQueryInterestedInDevice(juce::uint64, bool& flag) override
    {
        // The flag is raised but not cleared, so an answer already given by another listener
        // stands.
        if (interested)
            flag = true;
    }

    std::mutex lock;
    std::vector<std::pair<juce::uint64, int>> heartbeats;
    std::vector<Progress> progress;
    std::vector<std::pair<juce::uint64, juce::String>> infos;
    std::vector<std::pair<int, int>> values;
    std::atomic<int> reloads { 0 };
    // Off by default, so a test has to switch it on before multiple DSP writes are unpacked for
    // this recorder. It has no lock, as the test that uses it delivers its frames on its own
    // thread.
    bool interested = false;
};

// Goes through the same conversion from MAC to key as the application's code, so expected keys
// compare directly with those given to the listeners.
juce::uint64 keyOf(const Bytes& mac)
{
    return XDeviceID::XdeviceIDFromMac(mac.data());
}

/** The service's clients running and its listeners set, with the device at the peer's port. */
class BrivantaServiceTest : public ::testing::Test
{
protected:
    // The service is a singleton that outlives each test, so what is set here has to be taken back
    // in TearDown. The TCP port is left to the tests: each peer listens on its own port, and a
    // test points deviceTCPPort at it before the first request.
    void SetUp() override
    {
        auto& s = XBrivantaService::C_Singleton;
        s.XaddDeviceServiceListener(&recorder);
        s.XaddDSPServiceListener(&recorder);
        s.XstartClient();
        std::memcpy(device.mac, C_deviceMac.data(), 6);
        device.ipText = "127.0.0.1";
        device.deviceID = keyOf(C_deviceMac);
    }
    void TearDown() override
    {
        auto& s = XBrivantaService::C_Singleton;
        // Service, clients and thread are stopped before the listeners are removed and the
        // fixture's members destroyed; otherwise a late callback could reach a recorder that no
        // longer exists.
        s.XstopService();
        s.XstopClient();
        s.XstopThread(10000);
        s.deviceMode = false;
        s.XremoveDeviceServiceListener(&recorder);
        s.XremoveDSPServiceListener(&recorder);
        // Both plain pointers are cleared before the reset below deletes the record they may point
        // to. Tests that create an own device hand its ownership to systemDevice and leave the
        // deletion to this place.
        XBrivantaMessage::C_systemDevice = nullptr;
        s.ownDevice = nullptr;
        XSystemSetting::C_Singleton.systemDevice.reset();
    }

    XTestLogCapture log;
    Recorder recorder;
    XDeviceID device;
};

/** A netlist-information answer: ID and name. */
Bytes netlistInfoReply(const Request& r, unsigned char result, juce::uint32 id, const std::string& name)
{
    // The data part is 36 bytes: the ID in 4 bytes, most significant first, then the name in a
    // field of 32.
    return cpuReply(r, result, be32(id) + text(name, 32));
}
} // namespace

// ------------------------------------------------------------------------------------------------ requests

TEST_F(BrivantaServiceTest, BusyAnswerIsAskedOnceMoreAndTheSecondAnswerCounts)
{
    // The index counts the requests the peer has received. The busy answer carries its own ID and
    // name, so a service that took its values from the first answer would fail the comparisons
    // with 0xC0FFEE and "Hall A".
    DevicePeer peer([](const Request& r, int index) {
        return index == 0 ? netlistInfoReply(r, XBrivantaMessage::C_resultBusy, 1, "busy")
                          : netlistInfoReply(r, 0, 0xC0FFEE, "Hall A");
    });
    XBrivantaService::C_Singleton.deviceTCPPort = peer.listener.port;
    juce::uint32 id = 0;
    juce::String name;
    ASSERT_TRUE(XBrivantaService::XsendNetlistInfoRequest(&device, id, name));
    EXPECT_EQ(id, 0xC0FFEEu);
    EXPECT_EQ(name, "Hall A");

    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests)
    {
        EXPECT_EQ(r.command(), (unsigned) BRIVANTA_CPU_CMD_READ_NETLIST_INFO);
        EXPECT_EQ(r.frame[4], 1); // request flag
        EXPECT_EQ(r.destination(), C_deviceMac);
        EXPECT_EQ(r.source(), Bytes(6, 0)); // no own device record: zero source
    }
    // The retry must repeat the frame byte for byte, with the sequence word and checksum
    // unchanged.
    EXPECT_EQ(requests[0].frame, requests[1].frame);
}

TEST_F(BrivantaServiceTest, RepliesThatFailTheRequest)
{
    // One kind of bad reply with the number of requests it should cause. Busy is the one result
    // that is asked again, so two requests are expected for it; an error code or a damaged frame
    // ends the request after one.
    struct Case
    {
        const char* name;
        std::function<Bytes(const Request&, int)> answer;
        size_t requestsSent;
        const char* logLine; // empty: nothing logged
    };
    const Case cases[] = {
        { "busy twice", [](const Request& r, int) { return cpuReply(r, XBrivantaMessage::C_resultBusy); }, 2, "" },
        { "error code", [](const Request& r, int) { return cpuReply(r, 7); }, 1,
          "XBrivantaService->xtcpSendCommandAndGetReply: Error in reply result code :7" },
        { "wrong checksum",
          [](const Request& r, int) {
              Bytes reply = cpuReply(r);
              // An XOR with a value other than zero changes the byte whatever it held, so the
              // frame is certain to differ from the one the checksum was made for.
              reply[3] ^= 0x5A;
              return reply;
          },
          1, "XBrivantaService->xtcpSendCommandAndGetReply: Error in message length:24 Larger than available buffer:26 Or wrong CRC code" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DevicePeer peer(c.answer);
        XBrivantaService::C_Singleton.deviceTCPPort = peer.listener.port;
        // The run request stands in for simple commands in general: it has no output values, so
        // success or failure is all there is to check.
        EXPECT_FALSE(XBrivantaService::XsendDeviceNetlistRunRequest(&device));
        EXPECT_EQ(peer.requests().size(), c.requestsSent);
        EXPECT_EQ(log.count("Failed after all retry"), 0); // a warning: not in the log file
        // The case with an empty line skips the count. The capture runs across all the cases, and
        // a count of 1 still works because the expected lines differ from one another.
        if (*c.logLine != 0)
            EXPECT_EQ(log.count(c.logLine), 1);
        XBrivantaService::C_Singleton.XstartClient(); // a fresh connection for the next device
    }
}

// ------------------------------------------------------------------------------------------------ sequences

TEST_F(BrivantaServiceTest, LoadOfKSegmentsPlusOneByteGoesInKPlusOneSegments)
{
    DevicePeer peer([](const Request& r, int) { return cpuReply(r); });
    XBrivantaService::C_Singleton.deviceTCPPort = peer.listener.port;
    // 2049 bytes make two full segments of 1024 and a third of one byte. A segment count rounded
    // down would lose that last byte.
    Bytes block = randomBytes(2 * 1024 + 1, 26);
    ASSERT_TRUE(XBrivantaService::XloadNetlistToDevice(&device, block.data(), (juce::uint32) block.size()));

    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 5u); // begin, three segments, end
    EXPECT_EQ(requests.front().command(), 20u);
    EXPECT_EQ(requests.back().command(), 24u);
    Bytes joined;
    for (int i = 1; i <= 3; ++i)
    {
        EXPECT_EQ(requests[i].command(), 22u);
        // Segment numbers start at 0, while the request at index 0 is the begin message; hence i -
        // 1.
        EXPECT_EQ(requests[i].sequence(), (unsigned) (i - 1));
        // The data is joined in order of arrival, so the comparison with the block below proves
        // content and order together.
        joined = joined + requests[i].data();
    }
    EXPECT_EQ(requests[3].data().size(), 1u);
    EXPECT_EQ(joined, block);

    std::lock_guard<std::mutex> guard(recorder.lock);
    // Progress is reported once for each segment and not for the begin and end messages. The first
    // report has fraction 0.0 and the last 1.0, whatever the number of segments.
    ASSERT_EQ(recorder.progress.size(), 3u);
    EXPECT_TRUE(recorder.progress.front().first);
    EXPECT_FALSE(recorder.progress.front().last);
    EXPECT_DOUBLE_EQ(recorder.progress.front().fraction, 0.0);
    EXPECT_TRUE(recorder.progress.back().last);
    EXPECT_DOUBLE_EQ(recorder.progress.back().fraction, 1.0);
    EXPECT_EQ(recorder.progress.back().label, "Loading Netlist");
}

TEST_F(BrivantaServiceTest, OneSegmentIsCompleteAndAnEmptyBlockSendsNothing)
{
    DevicePeer peer([](const Request& r, int) { return cpuReply(r); });
    XBrivantaService::C_Singleton.deviceTCPPort = peer.listener.port;
    Bytes block = randomBytes(300, 1);
    ASSERT_TRUE(XBrivantaService::XloadSchematicToDevice(&device, block.data(), (juce::uint32) block.size()));
    {
        // The inner scope releases the lock before the next load, whose progress callback would
        // otherwise try to take it again.
        std::lock_guard<std::mutex> guard(recorder.lock);
        ASSERT_EQ(recorder.progress.size(), 1u);
        // With a single segment the same report is both first and last, and its fraction is 1.0
        // and not 0.0. A fraction of index over count minus one would divide by zero here.
        EXPECT_TRUE(recorder.progress[0].first && recorder.progress[0].last);
        EXPECT_DOUBLE_EQ(recorder.progress[0].fraction, 1.0);
    }
    const size_t sent = peer.requests().size();
    // The size is zero while the pointer is valid, so it is the size alone that causes the
    // refusal. The unchanged request count shows that not even a begin message went out.
    EXPECT_FALSE(XBrivantaService::XloadSchematicToDevice(&device, block.data(), 0));
    EXPECT_EQ(peer.requests().size(), sent);
    EXPECT_EQ(log.count("Number of segment is less than or equal zero"), 1);

    // 65536 segments do not fit the 16-bit segment number: refused before anything is read or sent.
    EXPECT_FALSE(XBrivantaService::XloadSchematicToDevice(&device, block.data(), 512u * 65536u));
    // The declared size is 33554432 bytes while the block holds 300, so reading ahead of the check
    // would run past the buffer. At 512 bytes a segment, the largest size that fits is 65535 * 512
    // = 33553920 bytes.
    EXPECT_EQ(peer.requests().size(), sent);
    EXPECT_EQ(log.count("needs more than 65535 segments"), 1);
}

TEST_F(BrivantaServiceTest, ReadTakesEachSegmentAndRefusesAWrongOne)
{
    const Bytes content = randomBytes(1024, 7);
    // The peer answers while this thread waits inside the read, so the flag is shared between
    // threads and must be atomic. It and the content are declared before the peer, which refers to
    // both and so has to be destroyed first.
    std::atomic<bool> wrongSecond { false };
    DevicePeer peer([&](const Request& r, int) {
        if (r.command() != BRIVANTA_CPU_CMD_SCHEMATIC_READ_DATA)
            return cpuReply(r);
        const unsigned segment = r.sequence();
        // Segment 1 takes bytes 512 to 1023. The end needs no clamp, because the content is
        // exactly two segments long.
        const Bytes part(content.begin() + segment * 512, content.begin() + segment * 512 + 512);
        // The last argument is the segment number written into the reply. With the flag set,
        // segment 1 is answered with the right data under number 0, so the number is the only
        // thing wrong with it.
        return cpuReply(r, 0, part, wrongSecond && segment == 1 ? 0 : (int) segment);
    });
    XBrivantaService::C_Singleton.deviceTCPPort = peer.listener.port;
    Bytes block(content.size(), 0);
    ASSERT_TRUE(XBrivantaService::XreadSchematicFromDevice(&device, block.data(), (juce::uint32) block.size()));
    EXPECT_EQ(block, content);
    const auto first = peer.requests();
    // Four requests: begin (27), two data reads (29) and end (31).
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0].command(), 27u);
    EXPECT_EQ(first[3].command(), 31u);

    wrongSecond = true;
    EXPECT_FALSE(XBrivantaService::XreadSchematicFromDevice(&device, block.data(), (juce::uint32) block.size()));
    EXPECT_EQ(log.count("return buffer wrong at segment:1"), 1);
    // The peer's list goes on from the successful read, so the last entry belongs to the refused
    // one.
    const auto all = peer.requests();
    EXPECT_EQ(all.back().command(), 29u); // no end message after the refused segment
}

TEST_F(BrivantaServiceTest, ExactSizeReadTakesAShortLastSegmentAtOnce)
{
    const Bytes content = randomBytes(4096 + 10, 9);
    DevicePeer peer([&](const Request& r, int) {
        if (r.command() != BRIVANTA_CPU_CMD_FIRMWARE_READ_DATA)
            return cpuReply(r);
        // For 4106 bytes, segment 0 covers 0 to 4096 and segment 1 covers 4096 to 4106. The
        // minimum cuts the second one down to 10 bytes instead of reading past the content.
        const size_t from = r.sequence() * 4096u;
        const size_t to = std::min(content.size(), from + 4096);
        return cpuReply(r, 0, Bytes(content.begin() + (long) from, content.begin() + (long) to));
    });
    XBrivantaService::C_Singleton.deviceTCPPort = peer.listener.port;
    Bytes block(content.size(), 0);
    // The block has exactly the content's size, with no room for a padded last segment. The read
    // must accept 10 bytes where 4096 would be a full segment.
    ASSERT_TRUE(XBrivantaService::XreadZipFirmwareFromDevice(&device, block.data(), (juce::uint32) block.size(), 4096));
    EXPECT_EQ(block, content);
}

TEST_F(BrivantaServiceTest, NamedFileLoadCarriesNameHashAndSize)
{
    DevicePeer peer([](const Request& r, int) { return cpuReply(r); });
    XBrivantaService::C_Singleton.deviceTCPPort = peer.listener.port;
    const Bytes content = randomBytes(5000, 3);
    const std::string hash = "0123456789abcdef0123456789abcdef";
    ASSERT_TRUE(XBrivantaService::XloadFileToDevice(&device, "logo.png", hash, content.data(),
                                                    (juce::uint32) content.size()));
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].command(), 61u);
    // The begin message describes the file in 156 bytes: a name field of 120, the hash in 32 and
    // the total size in 4. The segments after it carry content alone.
    EXPECT_EQ(requests[0].data(), text("logo.png", 120) + text(hash, 32) + be32(5000));
    EXPECT_EQ(requests[1].data().size(), 4096u);
    // 5000 - 4096 = 904: the last segment has its real length and is not filled up to 4096.
    EXPECT_EQ(requests[2].data().size(), 904u);
    EXPECT_EQ(requests[3].command(), 65u);
}

// ------------------------------------------------------------------------------------------------ UDP

TEST_F(BrivantaServiceTest, HeartbeatReachesTheListenerAndOwnFramesDoNot)
{
    auto& s = XBrivantaService::C_Singleton;
    auto* own = new XKaltorDeviceID();
    std::memcpy(own->mac, C_ownMac.data(), 6);
    // The service recognises its own frames by this record's MAC, so it has to be in place before
    // the service starts. systemDevice owns the record from here on.
    XSystemSetting::C_Singleton.systemDevice.reset(own);
    // Port 0 lets the system pick a free port, so the test doesn't collide with another program on
    // the protocol's own ports. The port really bound is read from udpServer.
    for (auto& port : s.serverUDPPorts)
        port = 0;
    s.XstartService();
    ASSERT_NE(s.udpServer, nullptr);
    EXPECT_TRUE(s.failedPorts.isEmpty());

    XDatagramPeer peer;
    Header fromOwn = header(C_ownMac, Bytes(6, 0xFF));
    fromOwn.transport = 2;
    const Bytes ownBeat = encodeFrame(fromOwn, cpuPayload(0x8000, 0, 9));
    Header fromDevice = header(C_deviceMac, Bytes(6, 0xFF));
    fromDevice.transport = 2;
    const Bytes beat = encodeFrame(fromDevice, cpuPayload(0x8000, 0, 0x0123));
    // The own frame goes first. When the device's heartbeat has been recorded, one from the own
    // frame would normally be in the list already, so a size of 1 shows that it was dropped.
    ASSERT_TRUE(peer.sendTo(std::string(ownBeat.begin(), ownBeat.end()), s.udpServer->port));
    ASSERT_TRUE(peer.sendTo(std::string(beat.begin(), beat.end()), s.udpServer->port));
    EXPECT_TRUE(XwaitUntil([&] {
        std::lock_guard<std::mutex> guard(recorder.lock);
        return !recorder.heartbeats.empty();
    }));
    std::lock_guard<std::mutex> guard(recorder.lock);
    ASSERT_EQ(recorder.heartbeats.size(), 1u);
    EXPECT_EQ(recorder.heartbeats[0].first, keyOf(C_deviceMac));
    // The sequence word of a heartbeat frame carries the status flags, which reach the listener
    // unchanged.
    EXPECT_EQ(recorder.heartbeats[0].second, 0x0123);
}

TEST_F(BrivantaServiceTest, UDPFramesAndTheirResults)
{
    auto& s = XBrivantaService::C_Singleton;
    // Hands the frame straight to the handler on this thread, with no socket in between. The
    // result starts as 0xEE, a value no check below expects, so a handler that left it unset would
    // be noticed.
    auto deliver = [&](const Bytes& frame) {
        juce::MemoryBlock block(frame.data(), frame.size());
        unsigned char result = 0xEE;
        s.XudpMessageHandler(block, (unsigned int) frame.size(), &result);
        return (int) result;
    };
    Header h = header(C_deviceMac, Bytes(6, 0xFF));
    h.transport = 2;

    // Device information: the record must name its sender.
    Bytes record(1024, 0);
    const Bytes otherMac = mac({ 0x02, 0, 0, 0, 0, 0x99 });
    // In the 1024-byte record the MAC sits at offset 114 and the name at 132. With another
    // device's MAC in the record the result is 0x81, and the listener is not told.
    std::copy(otherMac.begin(), otherMac.end(), record.begin() + 114);
    EXPECT_EQ(deliver(encodeFrame(h, cpuPayload(0x800E, 0, 0, record))), 0x81);
    std::copy(C_deviceMac.begin(), C_deviceMac.end(), record.begin() + 114);
    const Bytes name = text("Stage Rack", 32);
    std::copy(name.begin(), name.end(), record.begin() + 132);
    EXPECT_EQ(deliver(encodeFrame(h, cpuPayload(0x800E, 0, 0, record))), 0);
    {
        std::lock_guard<std::mutex> guard(recorder.lock);
        // One entry after two deliveries: the record with the foreign MAC left nothing behind.
        ASSERT_EQ(recorder.infos.size(), 1u);
        EXPECT_EQ(recorder.infos[0].second, "Stage Rack");
    }

    Header failed = h;
    failed.result = 3;
    // The command is the same heartbeat that is accepted elsewhere; the result byte of 3 in the
    // header is enough to have the frame refused.
    EXPECT_EQ(deliver(encodeFrame(failed, cpuPayload(0x8000, 0, 0))), 0x80);
    EXPECT_EQ(deliver(encodeFrame(h, cpuPayload(0x1234, 0, 0))), 0x83);
    EXPECT_EQ(log.count("Unexpected CPU command received :0x1234"), 1);
    Header odd = h;
    odd.payloadType = 7;
    // An unknown payload type has its own result, 0x82, apart from 0x83 for an unknown command
    // inside a CPU frame.
    EXPECT_EQ(deliver(encodeFrame(odd, {})), 0x82);

    // A multiple DSP write: unpacked only for an interested listener, only as far as the frame holds.
    auto dspRecord = [](unsigned char id, uint32_t value) {
        // One record is 18 bytes: 8 for the name, 1, 2, 3 with the ID in the last of them, and 4
        // for the value. Three records with the 2-byte count in front make 56 bytes.
        return text("EQ1", 8) + Bytes { 5 } + be16(0x0012) + Bytes { 0, 0, id } + be32(value);
    };
    Header multi = h;
    multi.payloadType = 2;
    const Bytes three = be16(3) + dspRecord(1, 10) + dspRecord(2, 20) + dspRecord(3, 30);
    // Nobody is interested yet, so the values are not unpacked, but the frame still counts as
    // handled with result 0.
    EXPECT_EQ(deliver(encodeFrame(multi, three)), 0);
    recorder.interested = true;
    // 70 records would need 1260 bytes and the frame holds 18. The handler must take its limit
    // from the frame's length and not from the count.
    EXPECT_EQ(deliver(encodeFrame(multi, be16(70) + dspRecord(1, 10))), 0); // count beyond the frame
    EXPECT_EQ(deliver(encodeFrame(multi, three)), 0);
    std::lock_guard<std::mutex> guard(recorder.lock);
    // Just the last of the three deliveries leaves values. A record unpacked for want of an
    // interested listener, or from the frame with the count of 70, would show up as an extra { 1,
    // 10 } at the front.
    const std::vector<std::pair<int, int>> expected { { 1, 10 }, { 2, 20 }, { 3, 30 } };
    EXPECT_EQ(recorder.values, expected);
}

TEST_F(BrivantaServiceTest, BroadcastFilterPassesOnlyInterestingDevices)
{
    auto& s = XBrivantaService::C_Singleton;
    Bytes frame = encodeFrame(header(C_deviceMac, Bytes(6, 0xFF), 2), be16(0));
    auto drops = [&](XNetworkProtocol protocol) {
        // Starts as false, so a result of true can only come from the filter itself.
        bool drop = false;
        s.XcheckMessageFilter(protocol, frame.data(), (unsigned int) frame.size(), &drop);
        return drop;
    };
    EXPECT_TRUE(drops(XNETWORK_PROTOCOL_BRIVANTA));
    // The list takes a signed 64-bit ID while keys are unsigned; the cast keeps the bits, and
    // removal must use the same cast to find the entry again.
    s.XaddInterestedDSPBroadcastDeviceID((juce::int64) keyOf(C_deviceMac));
    EXPECT_FALSE(drops(XNETWORK_PROTOCOL_BRIVANTA));
    // Being interested in the device opens the Brivanta protocol alone; the same frame is still
    // dropped under the other one.
    EXPECT_TRUE(drops(XNETWORK_PROTOCOL_KALTOR));
    // The list belongs to the singleton, so the removal also keeps the entry from reaching later
    // tests.
    s.XremoveInterestedDSPBroadcastDeviceID((juce::int64) keyOf(C_deviceMac));
    EXPECT_TRUE(drops(XNETWORK_PROTOCOL_BRIVANTA));
}

// ------------------------------------------------------------------------------------------------ as a device

namespace
{
/** A connection to the service's device-mode server that sends request frames and reads replies. */
struct DesignTool
{
    explicit DesignTool(int port) : peer(port) {}

    /** Sends a CPU request and returns the reply frame (empty when none came). */
    Bytes ask(unsigned command, unsigned sequence, const Bytes& data = {}, int expectReply = 26)
    {
        const Bytes frame = encodeFrame(header(C_deviceMac, C_ownMac), cpuPayload(command, 0, sequence, data));
        peer.send(frame.data(), frame.size());
        const std::string reply = peer.read((size_t) expectReply, expectReply > 0 ? 5000 : 300);
        return Bytes(reply.begin(), reply.end());
    }
    Bytes send(const Bytes& frame, size_t replyBytes = 26)
    {
        peer.send(frame.data(), frame.size());
        const std::string reply = peer.read(replyBytes, 5000);
        return Bytes(reply.begin(), reply.end());
    }
    /** Sends a PC data upload (an extended frame) with the whole 32-byte name field, the declared
        size (the data's own when negative) and the data; returns the reply frame. */
    Bytes upload(unsigned command, const std::string& name, const Bytes& data, int declared = -1)
    {
        // The declared size can be made to disagree with the data on purpose: 5000 with 3000 bytes
        // of data gives a frame that ends before the upload it announces.
        const uint32_t size = declared < 0 ? (uint32_t) data.size() : (uint32_t) declared;
        const Bytes payload = cpuPayload(command, 0, 0) + text(name, 32) + be32(size) + data;
        return send(encodeFrame(header(C_deviceMac, C_ownMac, 3), payload, true));
    }
    XLoopbackPeer peer;
};

unsigned replyCommand(const Bytes& reply)
{
    // The command is at offsets 19 and 20, high byte first: 0x80 and 0x14 give 0x8014. A missing
    // or short reply gives 0, which no test expects as a command.
    return reply.size() >= 21 ? (unsigned) ((reply[19] << 8) | reply[20]) : 0;
}
int resultOf(const Bytes& reply)
{
    // The result byte is at offset 18. A short reply gives -1, which lies outside a byte's range
    // and so can't pass for a real result.
    return reply.size() >= 19 ? reply[18] : -1;
}
} // namespace

class BrivantaDeviceModeTest : public BrivantaServiceTest
{
protected:
    void SetUp() override
    {
        BrivantaServiceTest::SetUp();
        auto& s = XBrivantaService::C_Singleton;
        // Mode and ports must be set before the resume, which opens the TCP server from them.
        s.deviceMode = true;
        s.deviceTCPPort = 0;
        for (auto& port : s.serverUDPPorts)
            port = 0;
        s.XresumeService();
        // A fatal failure here keeps the test body from running, so port() has a server to read
        // from.
        ASSERT_NE(s.tcpServer, nullptr);
    }
    // The port the system chose, as deviceTCPPort itself stays 0 unless a test sets it.
    int port() const { return XBrivantaService::C_Singleton.tcpServer->port; }
};

TEST_F(BrivantaDeviceModeTest, BulkLoadWritesTheSegmentsInOrderAndRefusesOthers)
{
    DesignTool tool(port());
    ASSERT_TRUE(tool.peer.connected);
    const Bytes a = randomBytes(1024, 1), b = randomBytes(1024, 2), c = randomBytes(17, 3);

    Bytes reply = tool.ask(20, 0);
    // The reply's command is the request's with the top bit set: 20 is 0x14 and is answered by
    // 0x8014, and the end command 24 by 0x8018.
    EXPECT_EQ(replyCommand(reply), 0x8014u);
    EXPECT_EQ(resultOf(reply), 0);
    EXPECT_EQ(Bytes(reply.begin() + 11, reply.begin() + 17), C_deviceMac); // back to the sender

    EXPECT_EQ(resultOf(tool.ask(22, 0, a)), 0);
    EXPECT_EQ(resultOf(tool.ask(22, 2, c)), 0x88); // out of order
    EXPECT_EQ(log.count("Invalid sequence with size:17 Expecting sequence:1 Got sequence:2"), 1);
    EXPECT_EQ(resultOf(tool.ask(22, 0, a)), 0x88); // again
    EXPECT_EQ(resultOf(tool.ask(22, 1)), 0x88);    // empty
    // Segment 1 is still accepted after three refusals: a refused segment neither moves the
    // expected number on nor ends the load.
    EXPECT_EQ(resultOf(tool.ask(22, 1, b)), 0);

    // A second connection neither begins the same kind nor continues the first one's load.
    DesignTool other(port());
    // The results tell the cases apart: 0x85 when a load of this kind is already running on
    // another connection, 0x86 when this connection has no such load to continue or end.
    EXPECT_EQ(resultOf(other.ask(20, 0)), 0x85);
    EXPECT_EQ(resultOf(other.ask(22, 2, c)), 0x86);
    EXPECT_EQ(resultOf(other.ask(24, 0)), 0x86);
    EXPECT_EQ(resultOf(other.ask(28, 0)), 0); // another kind beside it
    EXPECT_EQ(resultOf(other.ask(32, 0)), 0);

    // The first connection goes on with segment 2, so the other one's refused messages did not
    // disturb its load.
    EXPECT_EQ(resultOf(tool.ask(22, 2, c)), 0);
    reply = tool.ask(24, 0);
    EXPECT_EQ(replyCommand(reply), 0x8018u);
    EXPECT_EQ(resultOf(reply), 0);
    EXPECT_EQ(resultOf(tool.ask(24, 0)), 0x86); // nothing in progress any more

    juce::MemoryBlock written;
    ASSERT_TRUE(juce::File(XSystemSetting::C_Singleton.applicationFolder).getChildFile("TempNetlistReceiveBuffer")
                    .loadFileAsData(written));
    // The file must hold 1024 + 1024 + 17 = 2065 bytes. Refused data that had been written anyway
    // would make it longer.
    const Bytes expected = a + b + c;
    EXPECT_EQ(Bytes((const unsigned char*) written.getData(), (const unsigned char*) written.getData() + written.getSize()),
              expected);
}

TEST_F(BrivantaDeviceModeTest, CommandsAnsweredAsADevice)
{
    DesignTool tool(port());
    EXPECT_EQ(replyCommand(tool.ask(1, 5)), 0x8001u);
    const Bytes test = tool.ask(54, 6);
    // Command 54 breaks the pattern of the request's number with the top bit set: it is answered
    // with the reset's reply, 0x8001.
    EXPECT_EQ(replyCommand(test), 0x8001u);
    EXPECT_EQ(test[24], 6); // the request's sequence word
    tool.ask(0x0777, 0, {}, 0);
    // Without a reply there is nothing to wait on, so the log line shows when the command has been
    // handled. The number is padded with a space, not a zero, which the expected text has to
    // repeat.
    EXPECT_TRUE(XwaitUntil([&] { return log.count("Unexpected CPU command received :0x 777") == 1; }));
    // The unknown command got no reply: the next answer read is the reset's.
    EXPECT_EQ(replyCommand(tool.ask(1, 0)), 0x8001u);
}

TEST_F(BrivantaDeviceModeTest, SuspendedAgainAndAgainWhileClientsConnectItAnswersTheNextDesignTool)
{
    auto& s = XBrivantaService::C_Singleton;
    // With the port left at 0 a resume could bind a different one, and the storm would go on
    // connecting to the old one.
    s.deviceTCPPort = port(); // the same port at every resume, as the protocol's own
    XConnectStorm storm(s.deviceTCPPort);
    for (int round = 0; round < 20; ++round)
    {
        // Between one and six further connections are awaited before the suspend, for example 2 in
        // round 7, so the server is closed at varying points of the clients' activity.
        EXPECT_TRUE(storm.waitForMore(1 + round % 6)) << "round " << round;
        s.XsuspendService();
        EXPECT_EQ(s.tcpServer, nullptr);
        s.XresumeService();
        // This must be a fatal check, because port() on the next line dereferences the server.
        ASSERT_NE(s.tcpServer, nullptr) << "round " << round;
        EXPECT_EQ(port(), s.deviceTCPPort);
    }
    // The storm ends first, so the last request shows whether the server still works after twenty
    // suspends and resumes, without other clients competing for it.
    storm.stop();
    DesignTool tool(port());
    EXPECT_EQ(replyCommand(tool.ask(1, 5)), 0x8001u);
}

TEST_F(BrivantaDeviceModeTest, AConnectionThatOpensWithAnHTTPRequestIsClosedUnread)
{
    // A page in a browser on the network can send a request whose body is a frame to the port;
    // a connection that does not open with a frame is closed before anything of it is read.
    const Bytes reset = encodeFrame(header(C_deviceMac, C_ownMac), cpuPayload(1, 0, 5));
    const std::string frame(reset.begin(), reset.end());
    const std::string head = "POST / HTTP/1.1\r\nHost: 198.51.100.2:10001\r\nContent-Type: text/plain\r\n"
                             "Content-Length: " + std::to_string(frame.size()) + "\r\n\r\n";
    // Each inner list is one connection, and each string in it one send. The splits cover text and
    // frame arriving together as well as apart, so the decision can't depend on how the bytes are
    // divided.
    const std::vector<std::vector<std::string>> cases = {
        { head + frame },                        // head and frame in one segment
        { head, frame },                         // the frame in a later segment
        { "POST / HT", "TP/1.1\r\n", frame },    // a partial head, then the frame
        { head.substr(0, 40), frame, frame },    // a head cut short
        { "\r\n" + frame },                      // line ends before the frame
    };
    for (const auto& sends : cases)
        EXPECT_TRUE(XclosedWithoutAnswer(port(), sends)) << sends.front().substr(0, 16);
    const juce::String line = "XTCPBrivantaProcessor->run: Connection from 127.0.0.1 does not start with a frame. "
                              "Closing connection on port " + juce::String(port());
    // The client may see the connection close before the line is logged, so the count is awaited
    // and not read at once.
    EXPECT_TRUE(XwaitUntil([&] { return log.count(line) == (int) cases.size(); })) << log.count(line);

    // A design tool that opens with a frame is answered.
    DesignTool tool(port());
    EXPECT_EQ(replyCommand(tool.ask(1, 5)), 0x8001u);
    EXPECT_EQ(replyCommand(tool.ask(1, 6)), 0x8001u);
    // The count is unchanged after two answered requests on one connection, so neither of them was
    // taken for a bad opening.
    EXPECT_EQ(log.count(line), (int) cases.size());
}

TEST_F(BrivantaDeviceModeTest, UploadsStayBareNamesInTheApplicationFolder)
{
    DesignTool tool(port());
    const juce::File folder(XSystemSetting::C_Singleton.applicationFolder);
    const Bytes image = randomBytes(3000, 4);

    Bytes reply = tool.upload(0x8202, "logo.png", image);
    EXPECT_EQ(replyCommand(reply), 0x8203u);
    EXPECT_EQ(resultOf(reply), 0);
    juce::MemoryBlock stored;
    ASSERT_TRUE(folder.getChildFile("logo.png").loadFileAsData(stored));
    EXPECT_EQ(stored.getSize(), image.size());
    // Neither the file nor the counter is waited for, so the image must be stored and the
    // listeners told before the reply is sent.
    EXPECT_EQ(recorder.reloads.load(), 1);

    // Names with a path separator of either kind, or made of dots alone, are refused with 0x87 and
    // not shortened to their last part.
    for (const char* bad : { "../escape.png", "sub/inner.png", "..", "a\\b.png" })
    {
        SCOPED_TRACE(bad);
        EXPECT_EQ(resultOf(tool.upload(0x8202, bad, image)), 0x87);
    }
    EXPECT_FALSE(folder.getParentDirectory().getChildFile("escape.png").exists());
    EXPECT_EQ(resultOf(tool.upload(0x8202, "short.png", image, 5000)), 0x88); // declared beyond the frame
    EXPECT_FALSE(folder.getChildFile("short.png").exists());

    // This command ignores the name in the frame and writes to the fixed file
    // ControlPanelConfig.xml. It also causes a reload, which brings the count to 2.
    reply = tool.upload(0x8200, "ignored", randomBytes(10, 5));
    EXPECT_EQ(replyCommand(reply), 0x8201u);
    EXPECT_TRUE(folder.getChildFile("ControlPanelConfig.xml").existsAsFile());
    EXPECT_EQ(recorder.reloads.load(), 2);
}

TEST_F(BrivantaDeviceModeTest, ImageUploadsWriteOnlyPictureNames)
{
    DesignTool tool(port());
    const juce::File folder(XSystemSetting::C_Singleton.applicationFolder);
    // Every file of the application folder but the log, with its bytes.
    auto everyFile = [&] {
        std::map<juce::String, juce::MemoryBlock> files;
        for (const auto& file : folder.findChildFiles(juce::File::findFiles, true))
            if (!file.hasFileExtension("log"))
                file.loadFileAsData(files[file.getFullPathName()]);
        return files;
    };

    const Bytes image = randomBytes(1500, 21);
    // The extension is matched without regard to case, and spaces in the name are allowed.
    for (const char* name : { "logo.png", "photo.jpg", "photo.jpeg", "wall.bmp", "LOGO.PNG", "Foyer Plan.JpEg", "a.Bmp" })
    {
        SCOPED_TRACE(name);
        const Bytes reply = tool.upload(0x8202, name, image);
        EXPECT_EQ(replyCommand(reply), 0x8203u);
        EXPECT_EQ(resultOf(reply), 0);
        juce::MemoryBlock stored;
        EXPECT_TRUE(folder.getChildFile(name).loadFileAsData(stored));
        EXPECT_EQ(Bytes((const unsigned char*) stored.getData(), (const unsigned char*) stored.getData() + stored.getSize()),
                  image);
    }

    const int reloads = recorder.reloads.load();
    // Taken after the accepted uploads, so their pictures are in both snapshots and any difference
    // comes from the refused names.
    const auto before = everyFile();
    // The two names with zero bytes need an explicit length, since a plain literal would end at
    // the first zero. Read up to that zero they are "a.png" and "b.png"; they are refused for the
    // bytes after it. In "logo.png.xml" the last extension decides, and ".png" has nothing before
    // its extension.
    const std::string refused[] = { "Settings.xml", "SystemDevice.xml", "ControlPanelConfig.xml", "logo", ".png",
                                    "logo.png.xml", std::string("a.png\0../x", 10), std::string("b.png\0\0\0x", 9),
                                    "../up.png", "sub/in.png", "a\\b.png", "tab\t.png" };
    for (const auto& name : refused)
    {
        // PrintToString shows zero bytes and tabs as escapes, which keeps such names readable in a
        // failure message.
        SCOPED_TRACE(::testing::PrintToString(name));
        const Bytes reply = tool.upload(0x8202, name, randomBytes(700, 22));
        EXPECT_EQ(replyCommand(reply), 0x8203u);
        EXPECT_EQ(resultOf(reply), 0x87);
    }
    // Names and contents are both compared, so overwriting an existing file such as the
    // configuration would fail here as well as creating a new one.
    EXPECT_EQ(everyFile(), before);
    EXPECT_FALSE(folder.getParentDirectory().getChildFile("up.png").exists());
    EXPECT_EQ(recorder.reloads.load(), reloads);
}

TEST_F(BrivantaDeviceModeTest, TransfersToTheApplicationAsADeviceArriveWhole)
{
    // The service's own requests, sent to its own device-mode server.
    auto& s = XBrivantaService::C_Singleton;
    // The server is already bound, so this setting now serves the client side and directs the
    // requests to the application's own server.
    s.deviceTCPPort = port();
    const juce::File folder(XSystemSetting::C_Singleton.applicationFolder);
    auto fileBytes = [&](const char* name) {
        juce::MemoryBlock block;
        folder.getChildFile(name).loadFileAsData(block);
        return Bytes((const unsigned char*) block.getData(), (const unsigned char*) block.getData() + block.getSize());
    };

    // 3077 bytes go out as three full segments and one of 5 bytes, so both ends have to agree on
    // the short last one.
    const Bytes netlist = randomBytes(3 * 1024 + 5, 11);
    ASSERT_TRUE(XBrivantaService::XloadNetlistToDevice(&device, const_cast<unsigned char*>(netlist.data()),
                                                       (juce::uint32) netlist.size()));
    EXPECT_EQ(fileBytes("TempNetlistReceiveBuffer"), netlist);

    const Bytes file = randomBytes(9000, 12);
    ASSERT_TRUE(XBrivantaService::XloadFileToDevice(&device, "show.dat", "0123456789abcdef0123456789abcdef",
                                                    file.data(), (juce::uint32) file.size()));
    // The content lands in the receive buffer file and not under the name "show.dat" given in the
    // request.
    EXPECT_EQ(fileBytes("TempFileReceiveBuffer"), file);

    // 70000 bytes are more than a 16-bit length can express (65535), so this size depends on the
    // extended frame.
    const Bytes image = randomBytes(70000, 13); // one extended frame
    ASSERT_TRUE(XBrivantaService::XloadPCImageFileToDevice(&device, "wall.png", image.data(), (juce::uint32) image.size()));
    EXPECT_EQ(fileBytes("wall.png"), image);
    EXPECT_FALSE(XBrivantaService::XloadPCImageFileToDevice(&device, "../wall.png", image.data(),
                                                            (juce::uint32) image.size()));
    EXPECT_EQ(log.count("XBrivantaService->XloadPCImageFileToDevice: Error sending Image Load Request to device!"), 1);
}

TEST_F(BrivantaDeviceModeTest, NameChangeIsSavedBeforeTheReply)
{
    auto* own = new XKaltorDeviceID();
    std::memcpy(own->mac, C_ownMac.data(), 6);
    XSystemSetting::C_Singleton.systemDevice.reset(own);
    // The service gets a plain pointer to the record that systemDevice owns; TearDown clears it
    // before the record is deleted.
    XBrivantaService::C_Singleton.ownDevice = own;
    DesignTool tool(port());
    const Bytes reply = tool.ask(11, 0, text("Lobby Panel", 32));
    EXPECT_EQ(replyCommand(reply), 0x800Bu);
    EXPECT_EQ(resultOf(reply), 0);
    EXPECT_EQ(Bytes(reply.begin() + 5, reply.begin() + 11), Bytes(6, 0)); // no frame source set: zeros
    EXPECT_EQ(own->name, "Lobby Panel");
    const juce::File saved =
        juce::File(XSystemSetting::C_Singleton.applicationFolder).getChildFile(XSystemSetting::C_systemDeviceFileName);
    // The file is read straight after the reply, so a save that was still pending at that time
    // would fail the check.
    EXPECT_TRUE(saved.loadFileAsString().contains("Lobby Panel"));

    // A name that cannot be saved (a folder holds the temporary file's name) is refused with 0x87
    // and not taken; once it can be saved, the same request is.
    const juce::File obstacle = saved.getSiblingFile("temp_" + saved.getFileName());
    // A file can't be created where a folder of the same name stands, which makes the save fail
    // without changing any access rights.
    ASSERT_TRUE(obstacle.createDirectory());
    const Bytes refused = tool.ask(11, 0, text("Hall B", 32));
    EXPECT_EQ(resultOf(refused), 0x87);
    // The old name must remain both in memory and on disk, so that the two don't disagree after a
    // failed save.
    EXPECT_EQ(own->name, "Lobby Panel");
    EXPECT_TRUE(saved.loadFileAsString().contains("Lobby Panel"));
    ASSERT_TRUE(obstacle.deleteRecursively());
    EXPECT_EQ(resultOf(tool.ask(11, 0, text("Hall B", 32))), 0);
    EXPECT_EQ(own->name, "Hall B");
    EXPECT_TRUE(saved.loadFileAsString().contains("Hall B"));
}

TEST_F(BrivantaServiceTest, DeviceModeBroadcastsHeartbeatsWithTheOwnStatus)
{
    auto& s = XBrivantaService::C_Singleton;
    auto* own = new XKaltorDeviceID();
    std::memcpy(own->mac, C_ownMac.data(), 6);
    own->statusFlags = 5;
    XSystemSetting::C_Singleton.systemDevice.reset(own);
    XDatagramPeer listener;
    // Broadcasts go to the device port, so pointing it at the listener's socket brings them to
    // this test.
    s.deviceUDPPort = listener.port;
    s.deviceTCPPort = 0;
    for (auto& port : s.serverUDPPorts)
        port = 0;
    s.XstartService();
    s.deviceMode = true;
    s.answerDeviceInfoRequests = true;
    s.XresumeService();
    ASSERT_TRUE(s.sendingEnabled.load());

    // The device information goes out once at the thread's start (before the flags were set here,
    // so not in this test); heartbeats follow every second.
    std::string datagram;
    bool heartbeat = false;
    for (int i = 0; i < 10 && !heartbeat; ++i)
    {
        // The wait of 3000 leaves room for a heartbeat every second. If nothing comes, the loop
        // ends with the flag still false, and the check after it reports the failure.
        if (!listener.receive(datagram, 3000))
            break;
        const Bytes frame(datagram.begin(), datagram.end());
        // Other datagrams may arrive first and are passed over, up to ten in all. The length is
        // compared before bytes 19 and 20 are read, so a short datagram isn't indexed past its
        // end.
        heartbeat = frame.size() == 26 && frame[19] == 0x80 && frame[20] == 0x00;
        if (heartbeat)
        {
            // The whole frame is compared: own MAC as source, all 0xFF as destination and the
            // status flags 5 in the sequence word. The lambda is called on the spot just to set
            // the transport within the expression.
            EXPECT_EQ(frame, encodeFrame([] {
                          Header h = header(C_ownMac, Bytes(6, 0xFF));
                          h.transport = 2;
                          return h;
                      }(),
                                         cpuPayload(0x8000, 0, 5)));
        }
    }
    EXPECT_TRUE(heartbeat);
    // TearDown resets deviceMode but not answerDeviceInfoRequests, so the latter has to be cleared
    // here or it would stay set in the singleton for later tests.
    s.deviceMode = false;
    s.answerDeviceInfoRequests = false;
}
