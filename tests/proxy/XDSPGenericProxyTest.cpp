// The generic value proxy: writes of a generic-protocol parameter to a device on loopback (with the
// current value of another parameter in a proxy field), a missing protocol or write message, the
// read, and Lua-driver parameters with and without a driver writer.
#include <gtest/gtest.h>

#include <algorithm>

#include "ids/XDSPGenericParameterID.h"
#include "proxy/XDSPGenericProxy.h"
#include "proxy/XDSPProxyManager.h"
#include "object/XDefinitionLibraryManager.h"
#include "net/XGenericDSPService.h"
#include "net/XTCPGenericClient.h"
#include "object/XGenericProtocolDefinition.h"
#include "proxy/XProxyProcessorPool.h"
#include "core/XSystemSetting.h"
#include "tests/ids/XGenericTestSupport.h"
#include "tests/proxy/XResettingDeviceCheck.h"
#include "tests/proxy/XValueProxyTestSupport.h"
#include "tests/support/XKaltorDevicePeer.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

using namespace proxy_test;

namespace
{
constexpr int C_protocolID = 2000777;
constexpr int C_luaDriverID = 4000777;

// The test protocol's messages (3 Set: W, channel, value, sequence; 4 Get; 5 Level: received) and 8 SetPair
// (X, channel, value, value of channel 9).
juce::String protocolXML(int port)
{
    return "<DEFINITION ID=\"" + juce::String(C_protocolID) + "\" NAME=\"TestGeneric\" REMOTE_PORT=\"" + juce::String(port)
           + "\" TRANSPORT=\"0\" FRAME_TYPE=\"1\" START_BYTES=\"02\" STOP_BYTES=\"0d\" PROCESS_MESSAGE_ID_LIST=\"5\">"
           + XGenericTestChannelKey + XGenericTestMessages + R"(
<MSG ID="8" NAME="SetPair" IN_OUT="0">
<FIELD ID="0" WIDTH="1" FIELD_D_TYPE="0" DEFINED_V="02"></FIELD>
<FIELD ID="1" WIDTH="1" FIELD_D_TYPE="0" DEFINED_V="58"></FIELD>
<FIELD ID="2" IS_KEY="TRUE" PARAM_NUM="0" WIDTH="1" FIELD_D_TYPE="10"></FIELD>
<FIELD ID="3" IS_VALUE="TRUE" WIDTH="1" FIELD_D_TYPE="10"></FIELD>
<FIELD ID="4" IS_PROXY="TRUE" WIDTH="1" FIELD_D_TYPE="10"><FIELD_PROXY>
<HARDCODE_PARAM_ID PARAM_KEY_NUM="0" FIELD_D_TYPE="10" HARDCODED_VALUE="09"></HARDCODE_PARAM_ID>
</FIELD_PROXY></FIELD>
<FIELD ID="5" WIDTH="1" FIELD_D_TYPE="0" DEFINED_V="0d"></FIELD>
</MSG>
</DEFINITION>)";
}

std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out.push_back((char) v);
    return out;
}

/** Records the calls a Lua driver would get. */
struct RecordingDriver : XLuaDeviceDriverWriter
{
    bool XcallLuaUIUpdatedCallback(juce::uint32 address, const juce::String& first, const juce::String& value) override
    {
        std::lock_guard<std::mutex> guard(lock);
        calls.push_back(juce::String::toHexString((juce::int64) address) + " [" + first + "] " + value);
        return running;
    }
    std::vector<juce::String> seen()
    {
        std::lock_guard<std::mutex> guard(lock);
        return calls;
    }
    std::mutex lock;
    std::vector<juce::String> calls;
    bool running = true;
};

class GenericValueProxyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
        auto element = XparseGeneric(protocolXML(device.port));
        ASSERT_NE(element, nullptr);
        auto* definition = new XGenericProtocolDefinition();
        ASSERT_NE(definition->XloadXML(element.get()), 0u);
        ASSERT_TRUE(XDefinitionLibraryManager::C_Singleton.genericProtocolLibrary.xaddDefinition(definition));
        protocol = definition;
        XGenericDSPService::XstartClient();
        juce::String error;
        ASSERT_TRUE(XGenericDSPService::XregisterGenericProtocolProcessing("127.0.0.1", &protocol->description,
                                                                           nullptr, error));
        manager = XDSPProxyManager::XgetInstance();
        XGenericDSPService::XgetInstance()->XaddListener(manager);
    }
    void TearDown() override
    {
        XProxyProcessorPool::XdeleteInstance();
        XGenericDSPService::XgetInstance()->XremoveListener(manager);
        XDSPProxyManager::XdeleteInstance();
        XGenericDSPService::XstopClient();
        XDSPGenericProxy::XsetLuaDeviceDriverWriter(nullptr);
        XGenericDSPService::XclearAllGenericProtocolProcessing();
        if (protocol != nullptr)
            XDefinitionLibraryManager::C_Singleton.genericProtocolLibrary.xremoveDefinition(protocol);
    }

    std::unique_ptr<XDSPGenericParameterID> parameter(int channel, int protocolID, unsigned int writeMessage)
    {
        auto id = std::make_unique<XDSPGenericParameterID>();
        protocol->description.XinitializeParameterIDData(id.get());
        id->deviceIP = "127.0.0.1";
        id->keyAttr.positionList[0][0] = (unsigned char) channel;
        id->protocol = (unsigned int) protocolID;
        id->writeMsgID = writeMessage;
        id->readMsgID = 4;
        id->readReplyID = 5;
        id->XregenerateProxyKey();
        return id;
    }
    XDSPGenericProxy* hold(XDSPGenericParameterID& id)
    {
        return holdValueProxy<XDSPGenericProxy>(*manager, (long long) id.XgetDevicePhysicalID(), id);
    }

    XTestAppFolder folder;
    XTestLogCapture log;
    XKaltorDevicePeer device; // frames end in 0d, as this protocol's do
    XGenericProtocolDefinition* protocol = nullptr;
    XDSPProxyManager* manager = nullptr;
};
} // namespace

TEST_F(GenericValueProxyTest, AWriteGoesOutAsTheProtocolsSetFrame)
{
    auto id = parameter(3, C_protocolID, 3);
    auto* proxy = hold(*id);
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->objectID, XDSPProxyManager::C_genericProxyObjectID);
    EXPECT_TRUE(proxy->XisProxyOnline());
    EXPECT_TRUE(proxy->XhasValue()); // resolved protocol
    juce::var value(5);
    proxy->XupdateNetwork(value, false);
    ASSERT_TRUE(waitFor([&] { return !device.frames().empty(); }));
    // 02 57, channel, value, sequence number, 0d.
    const auto frame = device.frames()[0];
    ASSERT_EQ(frame.size(), 6u);
    EXPECT_EQ(frame.substr(0, 4), bytes({ 0x02, 0x57, 0x03, 0x05 }));
    EXPECT_EQ(frame.back(), '\r');
    ASSERT_TRUE(waitIdle(proxy));
}

TEST_F(GenericValueProxyTest, AProxyFieldCarriesTheOtherParametersCurrentValue)
{
    auto id = parameter(3, C_protocolID, 8);
    auto* proxy = hold(*id);
    ASSERT_NE(proxy, nullptr);
    ASSERT_EQ(proxy->XgetDynamicValueCount(), 1);
    // The other parameter (channel 9) reported its value before.
    auto other = parameter(9, C_protocolID, 3);
    juce::var level(0x21);
    manager->XDSPGenericDataUpdated(other.get(), level, true);
    juce::var value(6);
    proxy->XupdateNetwork(value, false);
    ASSERT_TRUE(waitFor([&] { return !device.frames().empty(); }));
    EXPECT_EQ(device.frames()[0], bytes({ 0x02, 0x58, 0x03, 0x06, 0x21, 0x0d }));
}

TEST_F(GenericValueProxyTest, AMissingProtocolOrWriteMessageSendsNothingAndReturnsToIdle)
{
    auto missing = parameter(3, 2000999, 3);
    auto* proxy = hold(*missing);
    ASSERT_NE(proxy, nullptr);
    juce::var value(1);
    proxy->XupdateNetwork(value, false);
    ASSERT_TRUE(waitFor([&] { return log.count("XDSPGenericProxy->xDSPWrite: Invalid protocol.") == 1; }));
    ASSERT_TRUE(waitIdle(proxy));
    EXPECT_FALSE(proxy->xDSPRead());
    EXPECT_EQ(log.count("XDSPGenericProxy->xDSPRead: Invalid protocol."), 1);

    auto noWrite = parameter(4, C_protocolID, 0);
    auto* quiet = hold(*noWrite);
    ASSERT_NE(quiet, nullptr);
    quiet->XupdateNetwork(value, false);
    ASSERT_TRUE(waitIdle(quiet));
    XProxyProcessorPool::XdeleteInstance();
    EXPECT_TRUE(device.frames().empty());
}

TEST_F(GenericValueProxyTest, AReadSendsTheReadMessageAndTheReplyReachesTheProxy)
{
    device.setResponder([](const std::string& frame) {
        if (frame.size() == 4 && frame[1] == 0x52)
            return bytes({ 0x02, 0x4c, frame[2], 0x2a, 0x0d });
        return std::string();
    });
    auto id = parameter(7, C_protocolID, 3);
    auto* proxy = hold(*id);
    ASSERT_NE(proxy, nullptr);
    EXPECT_TRUE(proxy->xDSPRead());
    EXPECT_EQ(device.frames()[0], bytes({ 0x02, 0x52, 0x07, 0x0d }));
    EXPECT_EQ((int) proxy->XgetCachedValue(), 0x2a);
}

TEST_F(GenericValueProxyTest, LuaDriverWritesGoToTheDriverWriterAndReadsAreRefused)
{
    auto id = std::make_unique<XDSPGenericParameterID>();
    id->deviceIP = "10.1.2.3";
    id->protocol = (unsigned int) C_luaDriverID;
    id->XaddKeyAttr(juce::String("Zone 1"));
    id->XregenerateProxyKey();
    auto* proxy = hold(*id);
    ASSERT_NE(proxy, nullptr);

    // No driver runtime: nothing is sent and the proxy returns to idle.
    juce::var value(12);
    proxy->XupdateNetwork(value, false);
    ASSERT_TRUE(waitIdle(proxy));

    RecordingDriver driver;
    XDSPGenericProxy::XsetLuaDeviceDriverWriter(&driver);
    juce::var next(13);
    proxy->XupdateNetwork(next, false);
    ASSERT_TRUE(waitFor([&] { return driver.seen().size() == 1; }));
    EXPECT_EQ(driver.seen()[0], "a010203 [Zone 1] 13");
    ASSERT_TRUE(waitIdle(proxy));

    EXPECT_FALSE(proxy->xDSPRead());
    EXPECT_EQ(log.count("XDSPGenericProxy->xDSPRead: Does not support DSP read for Lua Driver parameters"), 1);
    XProxyProcessorPool::XdeleteInstance();
    XDSPGenericProxy::XsetLuaDeviceDriverWriter(nullptr);
}

TEST_F(GenericValueProxyTest, AValueTheDeviceTellsJustAfterAWriteIsCheckedByOneReadAndTheNextTouchStays)
{
    // The device holds what it is set (kept within 20..60, for its own limit) and, 50 ms after
    // each Set, tells a Level of that channel on its connection: the value it held before that
    // Set, its limit, or another panel's 50 (held from then on). Its Level in answer to a Get is
    // what it holds. After a drag and after the next touch the control shows what it holds.
    enum class Tells
    {
        olderValue,
        ownLimit,
        otherPanel
    };
    const struct
    {
        const char* what;
        Tells tells;
    } cases[] = {
        { "the older value", Tells::olderValue },
        { "its own limit", Tells::ownLimit },
        { "another panel's change", Tells::otherPanel },
    };
    int channel = 20;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ++channel;
        std::mutex lock;
        int held = 0;
        LateTeller teller;
        // The device answers nothing again once the case ends, however it ends.
        struct Quiet
        {
            XKaltorDevicePeer& peer;
            ~Quiet() { peer.setResponder([](const std::string&) { return std::string(); }); }
        } quiet { device };
        const auto holds = [&] {
            std::lock_guard<std::mutex> guard(lock);
            return held;
        };
        device.setResponder([&](const std::string& frame) {
            // 02 57 channel value sequence 0d (a sequence number of 0d ends the frame early).
            if (frame.size() >= 5 && frame[1] == 0x57 && frame[2] == channel)
            {
                int told = 0;
                {
                    std::lock_guard<std::mutex> guard(lock);
                    const int before = held;
                    held = c.tells == Tells::ownLimit ? std::clamp((int) (unsigned char) frame[3], 20, 60)
                                                      : (unsigned char) frame[3];
                    told = c.tells == Tells::olderValue ? before : c.tells == Tells::otherPanel ? 50 : held;
                }
                teller.after(50, [&, told] {
                    if (c.tells == Tells::otherPanel)
                    {
                        std::lock_guard<std::mutex> guard(lock);
                        held = told;
                    }
                    device.push(bytes({ 0x02, 0x4c, channel, told, 0x0d }));
                });
                return std::string(); // a Set has no reply
            }
            if (frame.size() == 4 && frame[1] == 0x52) // 02 52 channel 0d: a Level of what it holds
                return bytes({ 0x02, 0x4c, frame[2], frame[2] == channel ? holds() : 7, 0x0d });
            return std::string();
        });
        auto id = parameter(channel, C_protocolID, 3);
        auto markerID = parameter(9, C_protocolID, 3);
        auto* proxy = hold(*id);
        auto* marker = hold(*markerID);
        ASSERT_NE(proxy, nullptr);
        ASSERT_NE(marker, nullptr);
        proxy->afterWritePauseMilliseconds = XDSPProxy::C_afterWritePauseMilliseconds;
        const auto getsOfChannel = [&] {
            int gets = 0;
            for (auto& frame : device.frames())
                gets += frame.size() == 4 && frame[1] == 0x52 && frame[2] == channel ? 1 : 0;
            return gets;
        };
        // Once the device has told all, a Level of another channel told behind it has arrived,
        // and so has everything before it on the connection.
        int markerValue = 0;
        const auto endsAtTheDevice = [&](const char* when) {
            ASSERT_TRUE(waitFor([&] { return teller.quiet(); })) << when;
            device.push(bytes({ 0x02, 0x4c, 0x09, ++markerValue, 0x0d }));
            ASSERT_TRUE(waitFor([&] { return (int) marker->XgetCachedValue() == markerValue; })) << when;
            EXPECT_TRUE(waitFor([&] {
                return proxy->XgetWriteState() == XDSPProxy::C_stateIdle
                       && getsOfChannel() == proxy->XgetCheckReadCount() && (int) proxy->XgetCachedValue() == holds();
            }))
                << when << ": shown " << (int) proxy->XgetCachedValue() << ", the device holds " << holds();
            EXPECT_GE(proxy->XgetCheckReadCount(), 1) << when;
        };
        const auto setReached = [&](int value) {
            return waitFor([&] {
                for (auto& frame : device.frames())
                    if (frame.size() >= 5 && frame[1] == 0x57 && frame[2] == channel && frame[3] == value)
                        return true;
                return false;
            });
        };
        for (int value = 30; value <= 80; value += 10)
        {
            juce::var touched(value);
            proxy->XupdateNetwork(touched, false);
            ASSERT_TRUE(setReached(value)) << value;
        }
        ASSERT_NO_FATAL_FAILURE(endsAtTheDevice("after the drag"));
        juce::var next(35);
        proxy->XupdateNetwork(next, false);
        ASSERT_TRUE(setReached(35));
        ASSERT_NO_FATAL_FAILURE(endsAtTheDevice("after the next touch"));
        XProxyProcessorPool::XdeleteInstance(); // every read started has ended
        proxy->XdecreaseUseCount();
        marker->XdecreaseUseCount();
    }
}

TEST_F(GenericValueProxyTest, AWriteToADeviceThatResetsItsConnectsReachesItSoonAfterItTakesOneAgain)
{
    auto id = parameter(3, C_protocolID, 3);
    auto* proxy = hold(*id);
    ASSERT_NE(proxy, nullptr);
    expectOwedWriteReachesAResettingDevice(
        proxy, { [&](bool admit) {
                    if (admit)
                    {
                        device.limitConnections(1);
                        return;
                    }
                    device.setAdmission([] { return false; });
                    // The registration's connection (its start messages) stands no more.
                    XGenericDSPService::XgetInstance()->XgetTCPClient()->XreleaseConnection("127.0.0.1", device.port,
                                                                                            &protocol->description);
                },
                 [&] { return device.resets(); }, [&] { manager->XtimerCallback(); },
                 [&] {
                     std::vector<int> values; // the Set frames of channel 3: 02 57 03, value, sequence, 0d
                     for (const auto& frame : device.frames())
                         if (frame.size() == 6 && frame.compare(0, 3, bytes({ 0x02, 0x57, 0x03 })) == 0)
                             values.push_back((unsigned char) frame[3]);
                     return values;
                 } });
}

TEST_F(GenericValueProxyTest, AWriteGoesBehindAReadOnTheDevicesOneConnectionAndADroppedReadHoldsItUpNoLonger)
{
    // The device takes one connection and works on one request at a time. Rows: it is busy with a
    // read until the test lets it answer; it drops the read (answers nothing) and is free. A touch
    // of another control meanwhile goes on the one connection behind the read: the device takes
    // it once done with the read, at once when it dropped it, not after the read's whole reply
    // wait. The step after: the read is answered (late, when dropped) and the next touch goes.
    for (const bool busy : { true, false })
    {
        SCOPED_TRACE(busy ? "the device is busy with the read" : "the device dropped the read");
        auto readID = parameter(7, C_protocolID, 3);
        auto writeID = parameter(3, C_protocolID, 3);
        auto* read = hold(*readID);
        auto* written = hold(*writeID);
        ASSERT_NE(read, nullptr);
        ASSERT_NE(written, nullptr);
        device.limitConnections(1);
        const std::string reply = bytes({ 0x02, 0x4c, 0x07, 0x2a, 0x0d });
        Gate answer;
        device.setResponder([&](const std::string& frame) {
            if (frame.size() != 4 || frame[1] != 0x52)
                return std::string();
            if (!busy)
                return std::string();
            answer.pass();
            return reply;
        });
        const auto setsOfChannel3 = [&] {
            std::vector<int> values;
            for (const auto& frame : device.frames())
                if (frame.size() == 6 && frame.compare(0, 3, bytes({ 0x02, 0x57, 0x03 })) == 0)
                    values.push_back((unsigned char) frame[3]);
            return values;
        };
        const size_t setsBefore = setsOfChannel3().size();

        std::atomic<bool> readDone { false };
        std::thread reading([&] {
            read->xDSPRead();
            readDone = true;
        });
        ASSERT_TRUE(waitFor([&] {
            for (const auto& frame : device.frames())
                if (frame.size() == 4 && frame[1] == 0x52 && frame[2] == 0x07)
                    return true;
            return false;
        }));
        const int connectionsBefore = device.connections();
        juce::var value(9);
        written->XupdateNetwork(value, false);
        // The write is on the connection while the read waits; the writer is free at once.
        EXPECT_TRUE(waitFor([&] { return written->XgetWriteState() == XDSPProxy::C_stateIdle; }, 1000));
        if (busy)
        {
            EXPECT_EQ(setsOfChannel3().size(), setsBefore) << "the busy device read the write before its read";
            answer.open();
        }
        else
        {
            ASSERT_TRUE(waitFor([&] { return setsOfChannel3().size() == setsBefore + 1; }, 1000))
                << "the write waited out the read the device dropped";
            EXPECT_FALSE(readDone.load());
            device.push(reply); // its answer, late
        }
        ASSERT_TRUE(waitFor([&] { return setsOfChannel3().size() == setsBefore + 1; }, 1000));
        EXPECT_EQ(setsOfChannel3().back(), 9);
        ASSERT_TRUE(waitFor([&] { return readDone.load(); }, 2000));
        reading.join();
        EXPECT_EQ(device.connections(), connectionsBefore) << "a connection was made for the write";
        EXPECT_EQ(device.resets(), 0);

        juce::var next(10);
        written->XupdateNetwork(next, false);
        ASSERT_TRUE(waitFor([&] { return setsOfChannel3().size() == setsBefore + 2; }, 1000));
        EXPECT_EQ(setsOfChannel3().back(), 10);
        ASSERT_TRUE(waitIdle(written));
        device.setResponder({});
        answer.open();
        read->XdecreaseUseCount();
        written->XdecreaseUseCount();
    }
}

TEST_F(GenericValueProxyTest, AWriteTheDevicePausedWholeOnIsAppliedOnceAndTheNextTouchesFollow)
{
    // The write awaits its reply (the device answers a Set with the channel's Level), and the
    // device pauses on it beyond the reply wait: the write is given up, never sent again.
    auto id = parameter(3, C_protocolID, 3);
    id->writeReplyID = 5;
    id->XregenerateProxyKey();
    auto* proxy = hold(*id);
    ASSERT_NE(proxy, nullptr);
    std::atomic<int> pauseNext { 0 };
    device.setResponder([&](const std::string& frame) {
        if (frame.size() != 6 || frame[1] != 0x57)
            return std::string();
        if (const int pause = pauseNext.exchange(0); pause > 0)
            device.work(pause);
        return bytes({ 0x02, 0x4c, frame[2], frame[3], 0x0d });
    });
    expectNoWriteAppliedTwiceAcrossAPause(proxy,
                                          { [&](int milliseconds) { pauseNext = milliseconds; },
                                            [&] { manager->XtimerCallback(); },
                                            [&] {
                                                std::vector<int> values; // Set frames of channel 3
                                                for (const auto& frame : device.frames())
                                                    if (frame.size() == 6 && frame.compare(0, 3, bytes({ 0x02, 0x57, 0x03 })) == 0)
                                                        values.push_back((unsigned char) frame[3]);
                                                return values;
                                            } },
                                          XGenericDSPService::C_replyWaitMilliseconds + 500);
    device.setResponder({});
}
