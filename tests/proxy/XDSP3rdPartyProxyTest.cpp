// The 3rd-party value proxy and command test: value fields by format, writes over TCP and UDP and
// reads with their reply pattern against devices on loopback, the write-only parameter, and the
// command test's read, write and connection results.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "net/X3rdPartyService.h"
#include "ids/XDSP3rdPartyParameterID.h"
#include "proxy/XDSP3rdPartyProxy.h"
#include "proxy/XDSP3rdPartyTestProcessor.h"
#include "proxy/XDSPProxyManager.h"
#include "proxy/XProxyProcessorPool.h"
#include "core/XSystemSetting.h"
#include "net/XTCPClient.h"
#include "tests/net/X3rdPartyTestSupport.h"
#include "tests/proxy/XResettingDeviceCheck.h"
#include "tests/proxy/XValueProxyTestSupport.h"
#include "tests/support/XDatagramPeer.h"
#include "tests/support/XKaltorDevicePeer.h"
#include "tests/support/XLoopbackListener.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

using namespace proxy_test;

namespace
{
/** The volume parameter, readable or write-only. */
void volumeParameter(XDSP3rdPartyParameterID& id, int port, int transport, bool readable = true)
{
    X3rdPartyVolumeParameter(id, port, transport);
    id.readEnable = readable;
    id.XregenerateProxyKey();
}

class ThirdPartyProxyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
        X3rdPartyService::XstartClient();
        manager = XDSPProxyManager::XgetInstance();
    }
    void TearDown() override
    {
        XProxyProcessorPool::XdeleteInstance();
        XDSPProxyManager::XdeleteInstance();
        X3rdPartyService::XstopClient();
    }

    XDSP3rdPartyProxy* proxyOf(XDSP3rdPartyParameterID& id)
    {
        return holdValueProxy<XDSP3rdPartyProxy>(*manager, (long long) id.XgetDevicePhysicalID(), id);
    }

    XTestAppFolder folder;
    XTestLogCapture log;
    XDSPProxyManager* manager = nullptr;
};

/** The values of the volume's writes the device took, in order. */
std::vector<int> volumesTaken(XKaltorDevicePeer& device)
{
    std::vector<int> values;
    for (const auto& frame : device.frames())
        if (frame.size() == 8 && frame.compare(0, 4, "VOL:") == 0)
            values.push_back(std::stoi(frame.substr(4, 3)));
    return values;
}

std::string fieldOf(const juce::MemoryBlock& frame, int start, int length)
{
    return std::string(static_cast<const char*>(frame.getData()) + start - 1, (size_t) length);
}
} // namespace

TEST(ThirdPartyWriteFrame, TheValueFieldByFormat)
{
    const struct
    {
        Dormek3rdPartyValueFormat format;
        int length, decimals, value;
        std::string field;
    } cases[] = {
        { DORMEK_3RD_VALUE_STRING_DECIMAL, 5, 1, 123, "012.3" },
        { DORMEK_3RD_VALUE_STRING_DECIMAL, 3, 0, 5, "005" },
        { DORMEK_3RD_VALUE_STRING_DECIMAL, 3, 0, 12345, "123" },
        { DORMEK_3RD_VALUE_VARN_DUSK, 2, 0, 100, std::string("\x21\x24") }, // bytes 33 and 36
        { DORMEK_3RD_VALUE_INT16, 2, 0, 0x1234, std::string("\x12\x34") },
        { DORMEK_3RD_VALUE_INT8, 1, 0, 0x41, "A" },
        { DORMEK_3RD_VALUE_INT32, 4, 0, 0x31323334, "1234" },
        { DORMEK_3RD_VALUE_INT32, 2, 0, 0x3132, "##" }, // length 2 does not fit: sent as stored
    };
    for (auto& c : cases)
    {
        XDSP3rdPartyParameterID id;
        id.writeRawString = "S:#####";
        id.valueFormat = c.format;
        id.writeValueStart = 3;
        id.writeValueLength = c.length;
        id.dspDecimal = c.decimals;
        bool changed = false;
        id.XsetEndByteType(DORMEK_3RD_END_CR, changed);
        juce::MemoryBlock frame;
        XDSP3rdPartyProxy::XbuildWriteFrame(id, c.value, frame);
        EXPECT_EQ(fieldOf(frame, 3, c.length), c.field) << c.value;
        EXPECT_EQ(frame.getSize(), 8u);
        EXPECT_EQ(static_cast<const char*>(frame.getData())[7], '\r');
    }
    // A field that would overlap the end byte, a start of 0 or a negative length: nothing inserted.
    for (auto [start, length] : { std::pair<int, int> { 5, 4 }, { 0, 3 }, { 3, -1 } })
    {
        XDSP3rdPartyParameterID id;
        id.writeRawString = "S:#####";
        id.valueFormat = DORMEK_3RD_VALUE_STRING_DECIMAL;
        id.writeValueStart = start;
        id.writeValueLength = length;
        bool changed = false;
        id.XsetEndByteType(DORMEK_3RD_END_CR, changed);
        juce::MemoryBlock frame;
        XDSP3rdPartyProxy::XbuildWriteFrame(id, 99, frame);
        EXPECT_EQ(frame.toString().toStdString(), "S:#####\r") << start << " " << length;
    }
}

TEST_F(ThirdPartyProxyTest, AWriteGoesOutOverTCPWithTheValueAndAReadAppliesTheReply)
{
    XLoopbackListener device;
    XDSP3rdPartyParameterID id;
    volumeParameter(id, device.port, 0);
    auto* proxy = proxyOf(id);
    ASSERT_NE(proxy, nullptr);
    EXPECT_TRUE(proxy->XisProxyOnline());
    EXPECT_FALSE(proxy->XhasValue());

    juce::var value(42);
    proxy->XupdateNetwork(value, false);
    auto peer = device.accept();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->read(8), "VOL:042\r");
    ASSERT_TRUE(waitFor([&] { return proxy->XgetWriteState() == XDSPProxy::C_stateIdle; }));

    // The read: the device answers with the pattern; a reply that does not match changes nothing.
    std::thread answer([&] {
        if (peer->read(5) == "VOL?\r")
            peer->send("VOL:017\r");
    });
    EXPECT_TRUE(proxy->xDSPRead());
    answer.join();
    EXPECT_EQ((int) proxy->XgetCachedValue(), 17);
    EXPECT_TRUE(proxy->XhasValue());

    std::thread wrong([&] {
        if (peer->read(5) == "VOL?\r")
            peer->send("BAD:099\r");
    });
    EXPECT_FALSE(proxy->xDSPRead());
    wrong.join();
    EXPECT_EQ((int) proxy->XgetCachedValue(), 17);
    EXPECT_EQ(log.count("XDSP3rdPartyProxy->xDSPRead: Error sending DSP read command"), 1);
}

TEST_F(ThirdPartyProxyTest, LineFeedEndingsGoOutAsLineFeedsAndEndTheReply)
{
    const struct
    {
        const char* name;
        Dormek3rdPartyStringEnd end;
        std::string ending;
    } cases[] = { { "LF", DORMEK_3RD_END_LF, "\n" }, { "CR LF", DORMEK_3RD_END_CR_LF, "\r\n" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        XLoopbackListener device;
        XDSP3rdPartyParameterID id;
        volumeParameter(id, device.port, 0);
        bool changed = false;
        id.XsetEndByteType(c.end, changed);
        id.XregenerateProxyKey();
        auto* proxy = proxyOf(id);
        ASSERT_NE(proxy, nullptr);

        juce::var value(42);
        proxy->XupdateNetwork(value, false);
        auto peer = device.accept();
        ASSERT_NE(peer, nullptr);
        const std::string write = "VOL:042" + c.ending;
        ASSERT_EQ(peer->read(write.size()), write);
        ASSERT_TRUE(waitFor([&] { return proxy->XgetWriteState() == XDSPProxy::C_stateIdle; }));

        // The device answers with the same line end, which ends the reply.
        const std::string read = "VOL?" + c.ending;
        std::thread answer([&] {
            if (peer->read(read.size()) == read)
                peer->send("VOL:017" + c.ending);
        });
        EXPECT_TRUE(proxy->xDSPRead());
        answer.join();
        EXPECT_EQ((int) proxy->XgetCachedValue(), 17);
    }
}

TEST_F(ThirdPartyProxyTest, UDPParametersWriteDatagramsAndRefuseReads)
{
    XDatagramPeer device;
    XDSP3rdPartyParameterID id;
    volumeParameter(id, device.port, 1);
    auto* proxy = proxyOf(id);
    ASSERT_NE(proxy, nullptr);
    juce::var value(7);
    proxy->XupdateNetwork(value, false);
    std::string datagram;
    ASSERT_TRUE(device.receive(datagram, 5000));
    EXPECT_EQ(datagram, "VOL:007\r");
    EXPECT_FALSE(proxy->xDSPRead());
    EXPECT_EQ(log.count("Does not support NON-TCP Read"), 1);
}

TEST_F(ThirdPartyProxyTest, AWriteOnlyParameterIsKnownAtOnceAndReadsSendNothing)
{
    XLoopbackListener device;
    XDSP3rdPartyParameterID id;
    volumeParameter(id, device.port, 0, false);
    auto* proxy = proxyOf(id);
    ASSERT_NE(proxy, nullptr);
    EXPECT_TRUE(proxy->XhasValue());
    EXPECT_TRUE(proxy->xDSPRead());
    EXPECT_EQ(device.accept(300), nullptr);
}

TEST_F(ThirdPartyProxyTest, AWriteWithoutClientsFailsAndReturnsToIdle)
{
    XDSP3rdPartyParameterID id;
    volumeParameter(id, XLoopbackListener::refusedPort(), 0);
    auto* proxy = proxyOf(id);
    ASSERT_NE(proxy, nullptr);
    X3rdPartyService::XstopClient();
    juce::var value(3);
    proxy->XupdateNetwork(value, false);
    ASSERT_TRUE(waitFor([&] { return log.count("XDSP3rdPartyProxy->xDSPWrite: Error sending DSP write command") == 1; }));
    ASSERT_TRUE(waitFor([&] { return proxy->XgetWriteState() == XDSPProxy::C_stateIdle; }));
    EXPECT_EQ(log.count("X3rdPartyService->XsendDSPWriteCommand: Error sending TCP DSP write command. Send Aborted!"), 1);
}

TEST_F(ThirdPartyProxyTest, AWriteToADeviceNotListeningIsOwedAndGoesAsTheNewestOnceItListens)
{
    const int port = XLoopbackListener::refusedPort();
    XDSP3rdPartyParameterID id;
    volumeParameter(id, port, 0);
    auto* proxy = proxyOf(id);
    ASSERT_NE(proxy, nullptr);
    juce::var first(5);
    proxy->XupdateNetwork(first, false);
    ASSERT_TRUE(waitFor([&] { return proxy->XhasOwedWrite() && !proxy->XisWriterActive(); }));
    // A touch while the device is away only replaces the owed value: no writer, no attempt.
    juce::var newer(6);
    proxy->XupdateNetwork(newer, false);
    EXPECT_FALSE(proxy->XisWriterActive());
    EXPECT_EQ(log.count("XDSP3rdPartyProxy->xDSPWrite: Error sending DSP write command"), 1);
    EXPECT_TRUE(proxy->XhasOwedWrite());
    EXPECT_EQ(proxy->XgetWriteState(), XDSPProxy::C_stateWritePending);

    // The device listens; a refused device is held off by nothing, and the manager's tick sends
    // what is owed.
    XLoopbackListener device(port);
    ASSERT_TRUE(device.listening);
    EXPECT_EQ(manager->XretryOwedWrites(), 1);
    auto peer = device.accept();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->read(8), "VOL:006\r");
    ASSERT_TRUE(waitFor([&] { return proxy->XgetWriteState() == XDSPProxy::C_stateIdle; }));
    EXPECT_FALSE(proxy->XhasOwedWrite());
}

TEST_F(ThirdPartyProxyTest, AWriteThatWaitedForTheConnectionGoesWithTheNewestValue)
{
    // The device holds its answer to one parameter's read; another parameter of the device is
    // dragged meanwhile, its writes going behind the read on the connection. The device takes
    // them in the order dragged, the newest last, and the user's next change follows it.
    XLoopbackListener device;
    XDSP3rdPartyParameterID volume, bass;
    volumeParameter(volume, device.port, 0);
    bass.deviceIP = "127.0.0.1";
    bass.port = (unsigned int) device.port;
    bass.transport = 0;
    bass.valueFormat = DORMEK_3RD_VALUE_STRING_DECIMAL;
    bass.writeRawString = "BAS:000";
    bass.writeValueStart = 5;
    bass.writeValueLength = 3;
    bool changed = false;
    bass.XsetEndByteType(DORMEK_3RD_END_CR, changed);
    bass.readEnable = false;
    bass.XregenerateProxyKey();
    auto* reading = proxyOf(volume);
    auto* dragged = proxyOf(bass);
    ASSERT_NE(reading, nullptr);
    ASSERT_NE(dragged, nullptr);

    std::thread read([&] { reading->xDSPRead(); });
    auto peer = device.accept();
    ASSERT_NE(peer, nullptr);
    ASSERT_EQ(peer->read(5), "VOL?\r");
    for (int v = 1; v <= 5; ++v)
    {
        juce::var value(v);
        dragged->XupdateNetwork(value, false);
        juce::Thread::sleep(30); // the drag's pace
    }
    peer->send("VOL:017\r");
    read.join();
    std::vector<std::string> writes { peer->read(8) };
    while (writes.back() != "BAS:005\r" && writes.back().size() == 8 && writes.size() < 5)
        writes.push_back(peer->read(8));
    EXPECT_EQ(writes.back(), "BAS:005\r");
    EXPECT_TRUE(std::is_sorted(writes.begin(), writes.end())) << "the drag's values came out of order";
    ASSERT_TRUE(waitFor([&] { return dragged->XgetWriteState() == XDSPProxy::C_stateIdle; }));
    juce::var next(6);
    dragged->XupdateNetwork(next, false);
    EXPECT_EQ(peer->read(8), "BAS:006\r");
    EXPECT_EQ((int) reading->XgetCachedValue(), 17);
}

TEST_F(ThirdPartyProxyTest, AWriteToADeviceThatResetsItsConnectsReachesItSoonAfterItTakesOneAgain)
{
    XKaltorDevicePeer device; // its commands end in CR, as this parameter's do
    XDSP3rdPartyParameterID id;
    volumeParameter(id, device.port, 0, false);
    auto* proxy = proxyOf(id);
    ASSERT_NE(proxy, nullptr);
    expectOwedWriteReachesAResettingDevice(
        proxy, { [&](bool admit) {
                    if (admit)
                        device.limitConnections(1);
                    else
                        device.setAdmission([] { return false; });
                },
                 [&] { return device.resets(); }, [&] { manager->XtimerCallback(); },
                 [&] { return volumesTaken(device); } });
}

TEST_F(ThirdPartyProxyTest, AWriteGoesBehindAReadOnTheDevicesOneConnectionAndADroppedReadHoldsItUpNoLonger)
{
    // The device takes one connection and works on one request at a time. Rows: it is busy with a
    // read for 1.5 s; it drops the read (answers nothing) and is free. A touch of another control
    // of the device meanwhile goes on the one connection behind the read: the device takes it once
    // done with the read, at once when it dropped it, not after the read's whole reply wait. The
    // step after: the read is answered (late, when dropped) and the next touch goes.
    for (const bool busy : { true, false })
    {
        SCOPED_TRACE(busy ? "the device is busy with the read" : "the device dropped the read");
        XKaltorDevicePeer device;
        device.limitConnections(1);
        std::mutex slowLock;
        std::condition_variable slowEnds;
        bool ending = false; // the test is done: the device answers at once
        device.setResponder([&](const std::string& frame) {
            if (frame != "VOL?\r" || !busy)
                return std::string();
            std::unique_lock<std::mutex> guard(slowLock);
            slowEnds.wait_for(guard, std::chrono::milliseconds(1500), [&] { return ending; });
            return std::string("VOL:017\r");
        });
        struct XEndSlowness
        {
            std::mutex& lock;
            std::condition_variable& ends;
            bool& ending;
            ~XEndSlowness()
            {
                {
                    const std::lock_guard<std::mutex> guard(lock);
                    ending = true;
                }
                ends.notify_all();
            }
        } endSlowness { slowLock, slowEnds, ending };

        XDSP3rdPartyParameterID readID;
        volumeParameter(readID, device.port, 0);
        XDSP3rdPartyParameterID writeID; // another control of the device, written only
        writeID.deviceIP = "127.0.0.1";
        writeID.port = (unsigned int) device.port;
        writeID.valueFormat = DORMEK_3RD_VALUE_STRING_DECIMAL;
        writeID.writeRawString = "BAS:000";
        writeID.writeValueStart = 5;
        writeID.writeValueLength = 3;
        writeID.readEnable = false;
        bool changed = false;
        writeID.XsetEndByteType(DORMEK_3RD_END_CR, changed); // converts the string with the framing
        writeID.XregenerateProxyKey();
        auto* read = proxyOf(readID);
        auto* written = proxyOf(writeID);
        ASSERT_NE(read, nullptr);
        ASSERT_NE(written, nullptr);
        const auto basses = [&] {
            std::vector<std::string> values;
            for (const auto& frame : device.frames())
                if (frame.compare(0, 4, "BAS:") == 0)
                    values.push_back(frame);
            return values;
        };

        std::atomic<bool> readDone { false };
        std::thread reading([&] { readDone = read->xDSPRead(); });
        struct XJoin
        {
            std::thread& thread;
            ~XJoin() { thread.join(); }
        } join { reading };
        ASSERT_TRUE(waitFor([&] {
            const auto frames = device.frames();
            return std::find(frames.begin(), frames.end(), "VOL?\r") != frames.end();
        }));
        const int connectionsBefore = device.connections();
        juce::var value(9);
        written->XupdateNetwork(value, false);
        // The write is on the connection while the read waits; the writer is free at once.
        EXPECT_TRUE(waitFor([&] { return written->XgetWriteState() == XDSPProxy::C_stateIdle; }, 1000));
        if (busy)
        {
            EXPECT_TRUE(basses().empty()) << "the busy device took the write before its read";
            ASSERT_TRUE(waitFor([&] { return !basses().empty(); }, 3000));
        }
        else
        {
            ASSERT_TRUE(waitFor([&] { return !basses().empty(); }, 1000))
                << "the write waited out the read the device dropped";
            EXPECT_FALSE(readDone.load());
            device.push("VOL:017\r"); // its answer, late
        }
        EXPECT_EQ(basses(), std::vector<std::string> { "BAS:009\r" });
        ASSERT_TRUE(waitFor([&] { return readDone.load(); }, 2000));
        EXPECT_EQ((int) read->XgetCachedValue(), 17);
        EXPECT_EQ(device.connections(), connectionsBefore) << "a connection was made for the write";
        EXPECT_EQ(device.resets(), 0);

        juce::var next(10);
        written->XupdateNetwork(next, false);
        ASSERT_TRUE(waitFor([&] { return basses().size() == 2; }, 1000));
        EXPECT_EQ(basses().back(), "BAS:010\r");
        ASSERT_TRUE(waitIdle(written));
        EXPECT_EQ(device.connections(), connectionsBefore);
    }
}

TEST_F(ThirdPartyProxyTest, AWriteTheDevicePausedWholeOnIsAppliedOnceAndTheNextTouchesFollow)
{
    XKaltorDevicePeer device; // its commands end in CR, as this parameter's do
    XDSP3rdPartyParameterID id;
    volumeParameter(id, device.port, 0, false);
    auto* proxy = proxyOf(id);
    ASSERT_NE(proxy, nullptr);
    std::atomic<int> pauseNext { 0 };
    device.setResponder([&](const std::string& frame) {
        if (frame.compare(0, 4, "VOL:") == 0)
            if (const int pause = pauseNext.exchange(0); pause > 0)
                device.work(pause);
        return std::string();
    });
    expectNoWriteAppliedTwiceAcrossAPause(proxy,
                                          { [&](int milliseconds) { pauseNext = milliseconds; },
                                            [&] { manager->XtimerCallback(); },
                                            [&] { return volumesTaken(device); } },
                                          1500);
    device.setResponder({});
}

TEST_F(ThirdPartyProxyTest, TheCommandTestPublishesItsResultsWhenFinished)
{
    // Connection tests: unusable addresses and ports store 3 without any attempt.
    const struct
    {
        const char* ip;
        unsigned int port;
    } refused[] = { { "0.0.0.0", 80 }, { "127.0.0.1", 0 }, { "127.0.0.1", 70000 }, { "", 80 }, { "300.1.1.1", 80 } };
    for (auto& c : refused)
    {
        XDSP3rdPartyParameterID id;
        id.deviceIP = c.ip;
        id.port = c.port;
        id.connectionTestResult = XDSP3rdPartyTestProcessor::C_resultTesting;
        XDSP3rdPartyTestProcessor test(DORMEK_3RD_TEST_CONNECTION, &id);
        test.startThread();
        ASSERT_TRUE(waitFor([&] { return test.XisFinished(); }));
        EXPECT_EQ(id.connectionTestResult, 3) << c.ip << ":" << c.port;
    }
    {
        XLoopbackListener reachable;
        XDSP3rdPartyParameterID id;
        id.deviceIP = "127.0.0.1";
        id.port = (unsigned int) reachable.port;
        XDSP3rdPartyTestProcessor test(DORMEK_3RD_TEST_CONNECTION, &id);
        test.startThread();
        ASSERT_TRUE(waitFor([&] { return test.XisFinished(); }));
        EXPECT_EQ(id.connectionTestResult, 2);
    }

    // A write test sends the template as stored and keeps the reply up to the end byte.
    XLoopbackListener device;
    XDSP3rdPartyParameterID id;
    volumeParameter(id, device.port, 0);
    XDSP3rdPartyTestProcessor writeTest(DORMEK_3RD_TEST_WRITE, &id);
    writeTest.startThread();
    auto peer = device.accept();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->read(8), "VOL:000\r");
    EXPECT_TRUE(id.testCommandBytes.isEmpty()); // not before the test has finished
    peer->send("OK\r");
    ASSERT_TRUE(waitFor([&] { return writeTest.XisFinished(); }));
    EXPECT_EQ(id.testCommandBytes.toString(), "VOL:000\r");
    EXPECT_EQ(id.testReplyBytes.toString(), "OK\r");

    // A read test of a UDP parameter sends nothing.
    XDSP3rdPartyParameterID udp;
    volumeParameter(udp, device.port, 1);
    XDSP3rdPartyTestProcessor readTest(DORMEK_3RD_TEST_READ, &udp);
    readTest.startThread();
    ASSERT_TRUE(waitFor([&] { return readTest.XisFinished(); }));
    EXPECT_TRUE(udp.testCommandBytes.isEmpty());
    EXPECT_EQ(log.count("X3rdPartyService->XsendDSPTestReadCommand: Error sending DSP Test read command. Does not "
                        "support NON-TCP Read. Send Aborted!"),
              1);
}
