// The Dormek value proxy's reads and writes of a Brivanta device that takes one connection and
// leaves a read waiting (it drops it, or answers it slowly): the device's writes, commands and
// reads share that one pooled connection, and a touch made while a read waits is written behind
// it, reaching the device at once after a dropped read and as soon as a slow one is answered; a
// dropped read is asked again after it. A read left waiting alone gets one look behind it, the
// device's clock read, whose answer tells a dropped read from a slow one, so that a device that
// answers reads again has its controls read at once. A device that resets every connect for a
// while gets the newest value soon after it takes one again. All on loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "ids/XBrivantaDeviceID.h"
#include "net/XBrivantaService.h"
#include "proxy/XBrivantaDeviceProxyManager.h"
#include "proxy/XDSPDormekProxy.h"
#include "proxy/XDSPProxyManager.h"
#include "tests/net/XBrivantaDevicePeer.h"
#include "tests/proxy/XValueProxyNetworkSupport.h"
#include "tests/proxy/XValueProxyTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

using namespace proxy_test;

namespace
{
using Clock = std::chrono::steady_clock;
using brivanta_test::Bytes;
using brivanta_test::Request;
using brivanta_test::operator+;

/** A single-parameter DSP read (one 14-byte record) or a DSP multi-read (payload type 2). */
bool isRead(const Request& request)
{
    const auto& frame = request.frame;
    return frame.size() > 17 && ((frame[17] == 0 && frame.size() == 2 + 18 + 14) || frame[17] == 2);
}

bool isWrite(const Request& request)
{
    return request.frame.size() == 2 + 18 + 18 && request.frame[17] == 0;
}

double millisecondsFrom(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

/** The read a touch finds waiting: a value read of the touched control itself, a value read of
    another control of the device, or a bulk read of the device's values. */
enum class ReadPath
{
    valueReadOfTheTouchedControl,
    valueReadOfAnotherControl,
    bulkReadOfTheDevice
};

/** What the device does with its first read: never answers it (it dropped it), or answers it
    C_slowReadMilliseconds late, busy with nothing else meanwhile. */
enum class ReadFault
{
    dropped,
    slow
};
constexpr int C_slowReadMilliseconds = 1500;

/** A Brivanta device taking one connection, with the value proxies of its mixer parameters. */
class BrivantaValueDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
        models.add("TB-Value", 300001);
        auto& s = XBrivantaService::C_Singleton;
        previousPort = s.deviceTCPPort;
        s.XstartClient();
        s.deviceTCPPort = device.peer.listener.port;
        record = std::make_unique<XBrivantaDeviceID>();
        std::memcpy(record->mac, brivanta_test::C_deviceMac.data(), 6);
        record->ipText = "127.0.0.1";
        record->deviceID = XDeviceID::XdeviceIDFromMac(brivanta_test::C_deviceMac.data());
        record->modelName = "TB-Value";
        record->name = "Stage";
        key = (long long) record->deviceID;
        XBrivantaDeviceProxyManager::XgetInstance()->XDeviceInfoReceived((juce::uint64) key, record.get(), false);
        manager = XDSPProxyManager::XgetInstance();
        s.XaddDSPServiceListener(manager);

        device.peer.limitConnections(1);
    }

    /** Runs the read on a thread of its own (readResult: 1 read, 0 failed), joined before the
        device goes; true once the device has it. */
    bool startRead(std::function<bool()> read)
    {
        reader = std::thread([this, read] { readResult = read() ? 1 : 0; });
        return waitFor([&] { return reads.load() == 1; }, 5000);
    }

    /** The device stamps each write as it arrives and leaves its first read waiting (a slow one
        for slowMilliseconds). */
    void leaveFirstRead(ReadFault fault, int slowMilliseconds = C_slowReadMilliseconds)
    {
        device.setBeforeAnswer([this, fault, slowMilliseconds](const Request& request) {
            if (isRead(request) && ++reads == 1 && fault == ReadFault::slow)
            {
                device.peer.work(slowMilliseconds); // the device's latency
                const std::lock_guard<std::mutex> guard(lock);
                firstReadAnsweredAt = Clock::now();
            }
            if (!isWrite(request))
                return;
            const std::lock_guard<std::mutex> guard(lock);
            writesAt.push_back(Clock::now());
        });
        if (fault == ReadFault::dropped)
            device.setUnanswered([this](const Request& request) { return isRead(request) && reads.load() == 1; });
    }
    void TearDown() override
    {
        if (reader.joinable())
            reader.join();
        for (auto* proxy : held)
            proxy->XdecreaseUseCount();
        XProxyProcessorPool::XdeleteInstance();
        auto& s = XBrivantaService::C_Singleton;
        s.XremoveDSPServiceListener(manager);
        XDSPProxyManager::XdeleteInstance();
        s.XstopClient();
        s.deviceTCPPort = previousPort;
    }

    /** The value proxy of the device's mixer parameter, held for the test. */
    XDSPDormekProxy* control(XDSPDormekParameterID& id, int parameter)
    {
        id.dspType = DORMEK_DSP_TYPE_BRIVANTA;
        id.XsetDevicePhysicalID((unsigned long long) key);
        id.XsetModuleDefinitionName("Mixer");
        id.XsetModulePermID(0x0123);
        id.XsetDSPModType(4);
        id.XsetDSPChannelID(2);
        id.XsetDSPAuxID(1);
        id.XsetDSPParamID(parameter);
        id.XregenerateProxyKey();
        auto* proxy = holdValueProxy<XDSPDormekProxy>(*manager, key, id);
        if (proxy != nullptr)
        {
            proxy->afterWritePauseMilliseconds = 0;
            held.push_back(proxy);
        }
        return proxy;
    }

    /** The value the device holds for the parameter (its read record). */
    int32_t deviceValue(int parameter)
    {
        const Bytes readRecord = brivanta_test::text("Mixer", 8) + Bytes { 4 } + brivanta_test::be16(0x0123)
                                 + Bytes { 2, 1, (unsigned char) parameter };
        const auto state = device.snapshot();
        const auto heldValue = state.values.find(readRecord);
        return heldValue != state.values.end() ? heldValue->second
                                               : brivanta_test::SimulatedDevice::partialValue(readRecord.data());
    }

    std::optional<Clock::time_point> writeAt(size_t index)
    {
        const std::lock_guard<std::mutex> guard(lock);
        return index < writesAt.size() ? std::optional<Clock::time_point>(writesAt[index]) : std::nullopt;
    }
    std::optional<Clock::time_point> readAnsweredAt()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return firstReadAnsweredAt;
    }
    /** The user's next step: a touch of the control (the device's parameter) reaches the device
        at once, as its write number index, and the device holds it. */
    void expectTouchAtOnce(XDSPDormekProxy* proxy, int parameter, int value, size_t index)
    {
        juce::var touch(value);
        const auto touchedAt = Clock::now();
        proxy->XupdateNetwork(touch, false);
        EXPECT_TRUE(waitFor([&] { return writeAt(index).has_value(); }, 2000));
        if (const auto at = writeAt(index))
            EXPECT_LE(millisecondsFrom(touchedAt, *at), 500.0) << "the touch reached the device late";
        EXPECT_TRUE(waitIdle(proxy));
        EXPECT_EQ(deviceValue(parameter), value);
    }
    /** Controls 8 (read) and 7 (touched); the device leaves the first read waiting, and the read
        of control 8 runs on the reader thread (readResult). False when the device did not get it. */
    bool readOneWhileLeft(ReadFault fault, int slowMilliseconds, XDSPDormekProxy*& read, XDSPDormekProxy*& touched)
    {
        leaveFirstRead(fault, slowMilliseconds);
        read = control(readID, 8);
        touched = control(touchedID, 7);
        if (read == nullptr || touched == nullptr)
            return false;
        auto* reading = read;
        return startRead([reading] { return reading->xDSPRead(); });
    }

    /** The device's clock reads the panel asked (the look behind a read left waiting). */
    size_t clockReads()
    {
        size_t count = 0;
        for (const auto& request : device.peer.requests())
            count += request.frame.size() > 17 && request.frame[17] == 1 && request.command() == BRIVANTA_CPU_CMD_READ_RTC;
        return count;
    }
    /** The device took one connection and reset none. */
    void expectOneConnection()
    {
        EXPECT_EQ(device.peer.connectionsAccepted(), 1) << "the panel connected again";
        EXPECT_EQ(device.peer.resets(), 0);
        EXPECT_EQ(device.peer.mostOpenAtOnce(), 1) << "the device held two connections from the panel";
    }

    XTestAppFolder folder;
    XTestLogCapture log;
    TestModels models;
    std::mutex lock;
    std::vector<Clock::time_point> writesAt;
    std::optional<Clock::time_point> firstReadAnsweredAt;
    std::atomic<int> reads { 0 };
    std::thread reader;
    std::atomic<int> readResult { -1 };
    brivanta_test::SimulatedDevice device;
    std::unique_ptr<XBrivantaDeviceID> record;
    int previousPort = 0;
    long long key = 0;
    XDSPProxyManager* manager = nullptr;
    std::vector<XDSPDormekProxy*> held;
    XDSPDormekParameterID readID, touchedID;
};

class DormekValueProxyBrivantaReads : public BrivantaValueDevice,
                                      public ::testing::WithParamInterface<std::tuple<ReadPath, ReadFault>>
{
};

class DormekValueProxyBrivantaCommands : public BrivantaValueDevice,
                                         public ::testing::WithParamInterface<ReadFault>
{
};

class DormekValueProxyBrivantaLooks : public BrivantaValueDevice, public ::testing::WithParamInterface<ReadFault>
{
};

using DormekValueProxyBrivantaResets = BrivantaValueDevice;
using DormekValueProxyBrivantaSilence = BrivantaValueDevice;

/** The touch went at once after a dropped read, and after a slow read as soon as it was answered. */
void expectWriteInTime(ReadFault fault, Clock::time_point askedAt, std::optional<Clock::time_point> readAnswered,
                       std::optional<Clock::time_point> written)
{
    ASSERT_TRUE(written.has_value());
    if (fault == ReadFault::dropped)
    {
        EXPECT_LE(millisecondsFrom(askedAt, *written), 500.0) << "the touch reached the device late";
        return;
    }
    ASSERT_TRUE(readAnswered.has_value());
    EXPECT_GE(millisecondsFrom(*readAnswered, *written), 0.0) << "the device took the write before the read";
    EXPECT_LE(millisecondsFrom(*readAnswered, *written), 500.0) << "the touch waited beyond the device's read";
}
} // namespace

TEST_P(DormekValueProxyBrivantaReads, AReadTheDeviceLeftWaitingHoldsNoTouchAndIsAskedAgainAfterIt)
{
    using Path = ReadPath;
    const Path path = std::get<0>(GetParam());
    const ReadFault fault = std::get<1>(GetParam());
    leaveFirstRead(fault);
    {
        XDSPDormekParameterID touchedID, readID;
        auto* touched = control(touchedID, 7);
        auto* other = control(readID, 8);
        ASSERT_NE(touched, nullptr);
        ASSERT_NE(other, nullptr);
        auto* read = path == Path::valueReadOfTheTouchedControl ? touched : other;
        const int readParameter = path == Path::valueReadOfTheTouchedControl ? 7 : 8;

        auto& result = readResult;
        ASSERT_TRUE(startRead([&] {
            if (path != Path::bulkReadOfTheDevice)
                return read->xDSPRead();
            XDSPDormekParameterID* parameters[] = { &readID };
            return XBrivantaService::XsendDSPReadCommand(record.get(), parameters, 1);
        }));
        // The touch comes once the read has waited, and before the look that a read left alone
        // gets at 1 s, so that the read is asked again once, for the touch.
        const auto readAt = Clock::now();
        ASSERT_TRUE(waitFor([&] { return Clock::now() - readAt >= std::chrono::milliseconds(300); }, 3000));

        juce::var value(77);
        const auto touchedAt = Clock::now();
        touched->XupdateNetwork(value, false);
        EXPECT_TRUE(waitFor([&] { return writeAt(0).has_value(); }, 5000));
        expectWriteInTime(fault, touchedAt, readAnsweredAt(), writeAt(0));
        EXPECT_TRUE(waitFor([&] { return result.load() >= 0; }, 5000)) << "the read did not end";
        // A read of the touched control withdrawn for its write gives way to it, and is not asked
        // again: the write's answer tells what the device holds. A dropped read of another
        // control is asked again; a slow one is answered where it stands.
        const bool withdrawn = path == Path::valueReadOfTheTouchedControl;
        EXPECT_EQ(result.load(), withdrawn ? 0 : 1);
        const bool askedAgain = fault == ReadFault::dropped && !withdrawn;
        EXPECT_EQ(reads.load(), askedAgain ? 2 : 1);
        EXPECT_TRUE(waitIdle(touched));
        EXPECT_TRUE(waitFor([&] { return read->XhasValue() && (int) read->XgetCachedValue() == deviceValue(readParameter); }))
            << (int) read->XgetCachedValue() << " read, the device holds " << deviceValue(readParameter);

        // The user's next step: another touch goes at once.
        expectTouchAtOnce(touched, 7, 78, 1);
        EXPECT_EQ(device.snapshot().writes.size(), 2u) << "a touch reached the device twice, or not at all";
        expectOneConnection();
        EXPECT_EQ(log.count("Error"), 0) << log.lines().joinIntoString("\n");
        EXPECT_EQ(log.count("Timeout"), 0);
        EXPECT_EQ(log.count("Connection lost"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(ReadPaths, DormekValueProxyBrivantaReads,
                         ::testing::Combine(::testing::Values(ReadPath::valueReadOfTheTouchedControl,
                                                              ReadPath::valueReadOfAnotherControl,
                                                              ReadPath::bulkReadOfTheDevice),
                                            ::testing::Values(ReadFault::dropped, ReadFault::slow)),
                         [](const ::testing::TestParamInfo<std::tuple<ReadPath, ReadFault>>& info) {
                             std::string name;
                             switch (std::get<0>(info.param))
                             {
                                 case ReadPath::valueReadOfTheTouchedControl: name = "ValueReadOfTheTouchedControl"; break;
                                 case ReadPath::valueReadOfAnotherControl: name = "ValueReadOfAnotherControl"; break;
                                 default: name = "BulkReadOfTheDevice"; break;
                             }
                             return name + (std::get<1>(info.param) == ReadFault::dropped ? "Dropped" : "Slow");
                         });

TEST_P(DormekValueProxyBrivantaCommands, ACommandAskedWhileAReadWaitsIsAnsweredBehindItOnTheSameConnection)
{
    const ReadFault fault = GetParam();
    XDSPDormekProxy* read = nullptr;
    XDSPDormekProxy* touched = nullptr;
    ASSERT_TRUE(readOneWhileLeft(fault, C_slowReadMilliseconds, read, touched));
    auto& result = readResult;
    const auto readAt = Clock::now();
    ASSERT_TRUE(waitFor([&] { return Clock::now() - readAt >= std::chrono::milliseconds(300); }, 3000));

    // The device's clock, a command like every other the panel sends it.
    juce::String clock;
    const auto askedAt = Clock::now();
    EXPECT_TRUE(XBrivantaService::XreadDeviceRTClock(record.get(), clock));
    const auto answeredAt = Clock::now();
    EXPECT_EQ(clock.length(), 19) << clock;
    if (fault == ReadFault::dropped)
        EXPECT_LE(millisecondsFrom(askedAt, answeredAt), 1000.0) << "the command waited out the dropped read";
    else
        expectWriteInTime(fault, askedAt, readAnsweredAt(), answeredAt);
    EXPECT_TRUE(waitFor([&] { return result.load() >= 0; }, 5000)) << "the read never ended";
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(reads.load(), fault == ReadFault::dropped ? 2 : 1);
    EXPECT_TRUE(waitFor([&] { return read->XhasValue() && (int) read->XgetCachedValue() == deviceValue(8); }));

    // The user's next step: a touch goes at once.
    expectTouchAtOnce(touched, 7, 55, 0);
    expectOneConnection();
    EXPECT_EQ(log.count("Error"), 0) << log.lines().joinIntoString("\n");
}

INSTANTIATE_TEST_SUITE_P(ReadFaults, DormekValueProxyBrivantaCommands,
                         ::testing::Values(ReadFault::dropped, ReadFault::slow),
                         [](const ::testing::TestParamInfo<ReadFault>& info) {
                             return std::string(info.param == ReadFault::dropped ? "Dropped" : "Slow");
                         });

TEST_P(DormekValueProxyBrivantaLooks, AReadLeftWaitingAloneGetsOneLookThatTellsADroppedReadFromASlowOne)
{
    // Nothing is asked behind the read. Rows: the device drops it and answers the look, so the
    // read is asked again at once; the device answers it 3 s late and the look after it, so
    // nothing is asked twice. The step after: a touch goes at once.
    const ReadFault fault = GetParam();
    XDSPDormekProxy* read = nullptr;
    XDSPDormekProxy* touched = nullptr;
    ASSERT_TRUE(readOneWhileLeft(fault, 3000, read, touched));
    auto& result = readResult;
    const auto readAt = Clock::now();
    ASSERT_TRUE(waitFor([&] { return result.load() >= 0; }, 6000)) << "the read never ended";
    const auto endedAt = Clock::now();
    EXPECT_EQ(result.load(), 1);
    if (fault == ReadFault::dropped)
    {
        EXPECT_LE(millisecondsFrom(readAt, endedAt), 1500.0) << "the dropped read waited beyond its look";
        EXPECT_EQ(reads.load(), 2);
    }
    else
    {
        ASSERT_TRUE(readAnsweredAt().has_value());
        EXPECT_LE(millisecondsFrom(*readAnsweredAt(), endedAt), 500.0);
        EXPECT_EQ(reads.load(), 1) << "a read the device was busy with was asked again";
    }
    EXPECT_TRUE(read->XhasValue());
    EXPECT_EQ((int) read->XgetCachedValue(), deviceValue(8));

    expectTouchAtOnce(touched, 7, 66, 0);
    // The device answers in turn: whatever was asked before the touch has come by now.
    EXPECT_EQ(clockReads(), 1u) << "one look per read asked";
    EXPECT_EQ(device.snapshot().writes.size(), 1u);
    expectOneConnection();
    EXPECT_EQ(log.count("Error"), 0) << log.lines().joinIntoString("\n");
    EXPECT_EQ(log.count("Timeout"), 0);
}

INSTANTIATE_TEST_SUITE_P(ReadFaults, DormekValueProxyBrivantaLooks, ::testing::Values(ReadFault::dropped, ReadFault::slow),
                         [](const ::testing::TestParamInfo<ReadFault>& info) {
                             return std::string(info.param == ReadFault::dropped ? "Dropped" : "Slow");
                         });

TEST_F(DormekValueProxyBrivantaSilence, ADeviceThatAnswersReadsAgainHasItsControlsReadWithinTwoSeconds)
{
    // The page shows three controls while the device answers no read for 3 s; then it answers
    // again. The steps after: the controls hold the device's values within 2 s, and a touch
    // reaches the device at once.
    std::atomic<bool> silent { true };
    device.setUnanswered([&silent](const Request& request) { return isRead(request) && silent.load(); });
    device.setBeforeAnswer([this](const Request& request) {
        if (isRead(request))
            ++reads;
        if (!isWrite(request))
            return;
        const std::lock_guard<std::mutex> guard(lock);
        writesAt.push_back(Clock::now());
    });
    std::vector<std::unique_ptr<XDSPDormekParameterID>> ids;
    std::vector<XDSPDormekProxy*> shown;
    for (int parameter = 30; parameter < 33; ++parameter)
    {
        ids.push_back(std::make_unique<XDSPDormekParameterID>());
        shown.push_back(control(*ids.back(), parameter));
        ASSERT_NE(shown.back(), nullptr);
    }
    const auto shownAt = Clock::now();
    for (auto* proxy : shown)
        proxy->XreadProxyDSPValueFromNetwork();
    ASSERT_TRUE(waitFor([&] { return Clock::now() - shownAt >= std::chrono::seconds(3); }, 5000));
    EXPECT_GE(reads.load(), 1);
    for (auto* proxy : shown)
        EXPECT_FALSE(proxy->XhasValue());

    silent = false;
    const auto answeringAt = Clock::now();
    auto allRead = [&] {
        for (size_t at = 0; at < shown.size(); ++at)
            if (!shown[at]->XhasValue() || !shown[at]->XisProxyOnline()
                || (int) shown[at]->XgetCachedValue() != deviceValue(30 + (int) at))
                return false;
        return true;
    };
    EXPECT_TRUE(waitFor(allRead, 5000)) << "the controls stayed unread";
    EXPECT_LE(millisecondsFrom(answeringAt, Clock::now()), 2000.0) << "the controls were read late";

    expectTouchAtOnce(shown[0], 30, 12, 0);
    expectOneConnection();
    EXPECT_EQ(log.count("Timeout"), 0);
}

TEST_F(DormekValueProxyBrivantaSilence, ADevicePausedWholeUnderAWriteEndsAtTheNewestValueWithNoOlderOneAfterIt)
{
    // The device works 5 s on a touch's write, reading and answering nothing meanwhile, and the
    // user touches twice more then. Each value the device takes is one the user set, none after
    // a newer one, the first once, and it ends at the newest; the control is idle and owes
    // nothing, on the one connection. The step after: a touch reaches the device at once.
    std::atomic<bool> pauseNext { true };
    device.setBeforeAnswer([this, &pauseNext](const Request& request) {
        if (!isWrite(request))
            return;
        {
            const std::lock_guard<std::mutex> guard(lock);
            writesAt.push_back(Clock::now());
        }
        if (pauseNext.exchange(false))
            device.peer.work(5000);
    });
    XDSPDormekParameterID id;
    auto* proxy = control(id, 40);
    ASSERT_NE(proxy, nullptr);
    for (const int value : { 201, 202, 203 })
    {
        juce::var touch(value);
        proxy->XupdateNetwork(touch, false);
        if (value == 201)
            ASSERT_TRUE(waitFor([&] { return writeAt(0).has_value(); }, 2000));
    }
    EXPECT_TRUE(waitFor([&] { return deviceValue(40) == 203; }, 15000)) << "the newest value never reached the device";
    EXPECT_TRUE(waitIdle(proxy));
    EXPECT_FALSE(proxy->XhasOwedWrite());
    const Bytes record = brivanta_test::text("Mixer", 8) + Bytes { 4 } + brivanta_test::be16(0x0123) + Bytes { 2, 1, 40 };
    std::vector<int32_t> taken;
    for (const auto& write : device.snapshot().writes)
        if (write.first == record)
            taken.push_back(write.second);
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(taken.front(), 201);
    EXPECT_EQ(std::count(taken.begin(), taken.end(), 201), 1) << "the first value was applied twice";
    EXPECT_TRUE(std::is_sorted(taken.begin(), taken.end())) << "an older value came after a newer one";
    EXPECT_EQ(taken.back(), 203);
    expectOneConnection();
    const size_t next = [&] {
        const std::lock_guard<std::mutex> guard(lock);
        return writesAt.size();
    }();
    expectTouchAtOnce(proxy, 40, 12, next);
}

TEST_F(DormekValueProxyBrivantaSilence, AReadTheDeviceDropsEachTimeIsAskedAtTheLooksPaceAndATouchWithdrawsIt)
{
    // On a connection that has stood a while, the device drops every read of control 60 (it
    // answers the look behind it, and every other request). The read is asked again once, then
    // at the pace of the looks at an absent device, not once a second. A touch of the control
    // meanwhile reaches the device at once, and the read ends (the write's answer tells the
    // value). The step after: once the device answers the read, the control shows its value.
    std::atomic<bool> dropping { true };
    auto isReadOf60 = [](const Request& request) { return isRead(request) && request.frame.size() == 2 + 18 + 14 && request.frame[32] == 60; };
    device.setUnanswered([&](const Request& request) { return dropping.load() && isReadOf60(request); });
    device.setBeforeAnswer([&, isReadOf60](const Request& request) {
        if (isReadOf60(request))
            ++reads;
        if (!isWrite(request))
            return;
        const std::lock_guard<std::mutex> guard(lock);
        writesAt.push_back(Clock::now());
    });
    XDSPDormekParameterID otherID, id;
    auto* other = control(otherID, 61);
    auto* proxy = control(id, 60);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(proxy, nullptr);
    ASSERT_TRUE(other->xDSPRead()); // the connection is made
    const auto connected = Clock::now();
    XwaitUntil([&] { return millisecondsFrom(connected, Clock::now()) > XTCPClient::C_freshConnectionMilliseconds + 200; },
               (int) XTCPClient::C_freshConnectionMilliseconds + 5000);

    ASSERT_TRUE(startRead([proxy] { return proxy->xDSPRead(); }));
    const auto askedAt = Clock::now();
    constexpr int window = 7500;
    XwaitUntil([&] { return millisecondsFrom(askedAt, Clock::now()) >= window; }, window + 2000); // the device's drops
    const int asked = reads.load();
    EXPECT_GE(asked, 2);
    EXPECT_LE(asked, 1 + 1 + window / ((int) XTCPClient::C_droppedAgainMilliseconds + 1000) + 1) << "asked once a second";

    // A touch while the read is paused or on the wire: at once, and the read ends with the write.
    const size_t before = [&] {
        const std::lock_guard<std::mutex> guard(lock);
        return writesAt.size();
    }();
    expectTouchAtOnce(proxy, 60, 33, before);
    EXPECT_TRUE(waitFor([&] { return readResult.load() >= 0; }, 2000)) << "the read held on after the touch";
    EXPECT_EQ((int) proxy->XgetCachedValue(), 33);

    dropping = false;
    proxy->XreadProxyDSPValueFromNetwork();
    EXPECT_TRUE(waitFor([&] { return proxy->XhasValue() && (int) proxy->XgetCachedValue() == deviceValue(60); }, 5000));
    expectOneConnection();
    // The device's answers outlive this row's own state.
    device.setUnanswered({});
    device.setBeforeAnswer({});
}

TEST_F(DormekValueProxyBrivantaResets, AWriteToADeviceThatResetsItsConnectsReachesItSoonAfterItTakesOneAgain)
{
    // The device resets every connect for 3 s, as one at its limit of connections does, then
    // takes one again. Rows: a control whose value is known (read), and one written before any
    // read. The network tick runs once a second: the device is tried about once a second, never
    // in a storm, and the newest value reaches it within 2 s of its next acceptance. The steps
    // after: the next touch goes at once, and the control reads the device's value.
    auto& service = XBrivantaService::C_Singleton;
    int parameter = 20;
    for (const bool known : { true, false })
    {
        SCOPED_TRACE(known ? "a control whose value is known" : "a control not read yet");
        XDSPDormekParameterID id;
        auto* proxy = control(id, ++parameter);
        ASSERT_NE(proxy, nullptr);
        if (known)
            ASSERT_TRUE(proxy->xDSPRead());
        ASSERT_EQ(proxy->XhasValue(), known);
        device.setBeforeAnswer([this](const Request& request) {
            if (!isWrite(request))
                return;
            const std::lock_guard<std::mutex> guard(lock);
            writesAt.push_back(Clock::now());
        });

        device.peer.limitConnections(0);
        service.XstopClient(); // no connection of before stands
        service.XstartClient();
        const int resetsBefore = device.peer.resets();
        const size_t writesBefore = device.snapshot().writes.size();
        auto touch = [&](int value) {
            juce::var v(value);
            proxy->XupdateNetwork(v, false);
        };
        touch(40);
        ASSERT_TRUE(waitFor([&] { return proxy->XhasOwedWrite() && !proxy->XisWriterActive(); }));
        touch(41);
        touch(42);

        const auto refusingUntil = Clock::now() + std::chrono::seconds(3);
        std::optional<Clock::time_point> takenAt;
        auto nextTick = Clock::now();
        const auto deadline = refusingUntil + std::chrono::seconds(10);
        while (device.snapshot().writes.size() == writesBefore && Clock::now() < deadline)
        {
            const auto now = Clock::now();
            if (!takenAt && now >= refusingUntil)
            {
                // One connect for the touch's write, then one for the owed write's look at each
                // tick (0, 1, 2 and perhaps 3 s), with one tick's jitter to spare.
                EXPECT_LE(device.peer.resets() - resetsBefore, 6) << "the refusing device was tried in a storm";
                EXPECT_GE(device.peer.resets() - resetsBefore, 2) << "the refusing device was not tried again";
                device.peer.limitConnections(1);
                takenAt = now;
            }
            if (now >= nextTick)
            {
                manager->XtimerCallback();
                nextTick += std::chrono::seconds(1);
            }
            waitFor([&] { return device.snapshot().writes.size() != writesBefore; }, 10);
        }
        ASSERT_TRUE(takenAt.has_value());
        const auto writes = device.snapshot().writes;
        ASSERT_EQ(writes.size(), writesBefore + 1) << "the owed value never reached the device, or went twice";
        EXPECT_EQ(writes.back().second, 42);
        const auto firstWrite = writeAt(0);
        ASSERT_TRUE(firstWrite.has_value());
        EXPECT_LE(millisecondsFrom(*takenAt, *firstWrite), 2000.0);
        ASSERT_TRUE(waitIdle(proxy));
        EXPECT_FALSE(proxy->XhasOwedWrite());

        touch(43);
        ASSERT_TRUE(waitFor([&] { return device.snapshot().writes.size() == writesBefore + 2; }, 1000));
        EXPECT_EQ(device.snapshot().writes.back().second, 43);
        ASSERT_TRUE(waitIdle(proxy));
        EXPECT_TRUE(proxy->xDSPRead());
        EXPECT_EQ((int) proxy->XgetCachedValue(), 43);
        {
            const std::lock_guard<std::mutex> guard(lock);
            writesAt.clear();
        }
    }
}

namespace
{
/** Controls 7, 8 and 9 of the device; the device works on each read the time given for its
    parameter (on its one connection, one request at a time), and stamps every read (its arrival
    and answer) and every write. */
class DormekValueProxyBrivantaBusyReads : public BrivantaValueDevice,
                                          public ::testing::WithParamInterface<std::vector<int>>
{
protected:
    struct Read
    {
        int parameter;
        Clock::time_point arrived, answered;
    };
    void workOnReads(std::map<int, int> readMilliseconds)
    {
        device.setBeforeAnswer([this, readMilliseconds](const Request& request) {
            if (isWrite(request))
            {
                const std::lock_guard<std::mutex> guard(lock);
                writesAt.push_back(Clock::now());
                return;
            }
            if (!isRead(request) || request.frame.size() < XBrivantaMessage::C_payloadOffset + 14u)
                return;
            const int parameter = request.frame[XBrivantaMessage::C_payloadOffset + 13];
            const auto arrived = Clock::now();
            {
                const std::lock_guard<std::mutex> guard(lock);
                readsSeen.push_back({ parameter, arrived, Clock::time_point::max() });
            }
            const auto found = readMilliseconds.find(parameter);
            if (found != readMilliseconds.end())
                device.peer.work(found->second); // the device's work
            const std::lock_guard<std::mutex> guard(lock);
            for (auto& read : readsSeen)
                if (read.arrived == arrived && read.parameter == parameter)
                    read.answered = Clock::now();
        });
    }
    /** The end of the read the device was busy with at the moment (one that arrived within
        250 ms after it was on its way already), or the moment itself. */
    Clock::time_point busyUntil(Clock::time_point at)
    {
        const std::lock_guard<std::mutex> guard(lock);
        auto until = at;
        for (auto& read : readsSeen)
            if (read.arrived <= at + std::chrono::milliseconds(250) && read.answered > until)
                until = read.answered;
        return until;
    }
    std::vector<Read> readsSoFar()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return readsSeen;
    }
    std::vector<Clock::time_point> writesSoFar()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return writesAt;
    }
    std::vector<Read> readsSeen;
};
} // namespace

TEST_P(DormekValueProxyBrivantaBusyReads, TouchesAfterADesignRunWaitOnlyForTheReadTheDeviceIsBusyWithAndTheOtherControlsAreReadAfterThem)
{
    // A design run asks controls 7 (a slider), 8 and 9 for their values; a second after the
    // device began on the slider's read, the slider is touched once a second, ten times. Each
    // touch reaches the device within 500 ms of the end of the read it was busy with then; the
    // slider's read is not asked again; the slider ends where the device holds it; the other
    // controls are read after the touches.
    const auto& readMilliseconds = GetParam();
    const int parameters[] = { 7, 8, 9 };
    std::map<int, int> times;
    for (size_t i = 0; i < 3; ++i)
        times[parameters[i]] = readMilliseconds[i];
    workOnReads(times);
    std::vector<XDSPDormekParameterID> ids(3);
    std::vector<XDSPDormekProxy*> proxies;
    for (size_t i = 0; i < 3; ++i)
    {
        proxies.push_back(control(ids[i], parameters[i]));
        ASSERT_NE(proxies.back(), nullptr);
        // The panel held a value before the design run that the device no longer holds.
        juce::var held(deviceValue(parameters[i]) + 100);
        proxies.back()->XupdateUIObject(held);
        proxies.back()->XmarkHasValue();
    }
    proxies[0]->afterWritePauseMilliseconds = XDSPProxy::C_afterWritePauseMilliseconds; // as the panel spaces them
    for (auto* proxy : proxies)
        proxy->XreadProxyDSPValueFromNetwork();
    ASSERT_TRUE(waitFor([&] { return !readsSoFar().empty(); }, 5000));
    const auto firstRead = readsSoFar().front().arrived;
    constexpr int C_touches = 10;
    std::vector<Clock::time_point> touches;
    for (int t = 0; t < C_touches; ++t)
    {
        const auto at = firstRead + std::chrono::seconds(1 + t);
        waitFor([&] { return Clock::now() >= at; }, 3000);
        touches.push_back(Clock::now());
        juce::var value(1 + t);
        proxies[0]->XupdateNetwork(value, false);
    }
    ASSERT_TRUE(waitFor([&] { return deviceValue(7) == C_touches; }, 12000)) << "the last touch did not reach the device";
    EXPECT_TRUE(waitIdle(proxies[0]));
    EXPECT_EQ((int) proxies[0]->XgetCachedValue(), C_touches) << "the slider does not show what the device holds";
    EXPECT_TRUE(waitFor([&] {
        for (size_t i = 1; i < 3; ++i)
            if ((int) proxies[i]->XgetCachedValue() != deviceValue(parameters[i]))
                return false;
        return true;
    }, readMilliseconds[1] + readMilliseconds[2] + 15000)) << "a control was not read after the touches";

    const auto writes = writesSoFar();
    int late = 0, withinHalfSecond = 0, sliderReads = 0;
    for (const auto& touched : touches)
    {
        const auto first = std::find_if(writes.begin(), writes.end(), [&](auto at) { return at >= touched; });
        if (first == writes.end())
        {
            ++late;
            continue;
        }
        withinHalfSecond += millisecondsFrom(touched, *first) <= 500.0 ? 1 : 0;
        late += millisecondsFrom(busyUntil(touched), *first) > 500.0 ? 1 : 0;
    }
    for (const auto& read : readsSoFar())
        sliderReads += read.parameter == 7 ? 1 : 0;
    std::cout << "[ measured ] reads of " << readMilliseconds[0] << " ms and more: " << withinHalfSecond << " of "
              << C_touches << " touches reached the device within 500 ms, " << writes.size() << " writes, "
              << sliderReads << " reads of the slider\n";
    EXPECT_EQ(late, 0) << "a touch waited beyond the read the device was busy with";
    EXPECT_EQ(sliderReads, 1) << "the slider's read was asked again after its write";
    expectOneConnection();

    // The user's next step: a touch of another control goes at once.
    expectTouchAtOnce(proxies[1], 8, 999, writes.size());
}

INSTANTIATE_TEST_SUITE_P(ReadTimes, DormekValueProxyBrivantaBusyReads,
                         ::testing::Values(std::vector<int> { 7000, 6000, 8000 }, std::vector<int> { 1500, 2000, 1000 }));

// ------------------------------------------------------------------------------------------------
// Devices that answer out of turn, end a connection under a waiting write, or send a broken frame.

namespace
{
/** Every value the service tells for a parameter of the device, as the controls get them. */
struct ToldValues : XBrivantaDSPServiceListener
{
    void XDSPBrivantaDataUpdated(juce::uint64, XDSPDormekParameterID* parameter, int value) override
    {
        const std::lock_guard<std::mutex> guard(lock);
        told.emplace_back(parameter->XgetDSPParamID(), value);
    }
    void XDSPQueryInterestedInDevice(juce::uint64, bool&) override {}
    std::vector<std::pair<int, int>> all()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return told;
    }
    std::mutex lock;
    std::vector<std::pair<int, int>> told;
};

/** A parameter's value as the device holds it before any write (SimulatedDevice::partialValue). */
int32_t untouchedValue(int parameter)
{
    const Bytes record = brivanta_test::text("Mixer", 8) + Bytes { 4 } + brivanta_test::be16(0x0123)
                         + Bytes { 2, 1, (unsigned char) parameter };
    return brivanta_test::SimulatedDevice::partialValue(record.data());
}

/** What a device answering out of turn answers before a read: whatever comes behind it (the
    touch's write, the look), or the look a read left alone gets, the read coming 1.3 s late. */
enum class EarlyAnswer
{
    theWriteBehindTheRead,
    theLookBehindASlowRead
};

class DormekValueProxyBrivantaOutOfTurn : public BrivantaValueDevice, public ::testing::WithParamInterface<EarlyAnswer>
{
};

/** How the device ends a connection while a write waits: the write alone, or written behind a
    read the device dropped. */
enum class WriteWaits
{
    alone,
    behindADroppedRead
};

/** A device that ends its connections or breaks its frames, with the network tick run by hand. */
class BrivantaEndingDevice : public BrivantaValueDevice
{
protected:
    /** Runs the network tick (which tries owed writes again) until done() or the time is out. */
    bool tickUntil(const std::function<bool()>& done, int milliseconds)
    {
        auto nextTick = Clock::now();
        const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
        while (!done() && Clock::now() < deadline)
        {
            if (Clock::now() >= nextTick)
            {
                manager->XtimerCallback();
                nextTick += std::chrono::seconds(1);
            }
            waitFor(done, 10);
        }
        return done();
    }
    /** Stamps every write as the device takes it. */
    void stampWrites()
    {
        device.setBeforeAnswer([this](const Request& request) {
            if (isRead(request))
                ++reads;
            if (!isWrite(request))
                return;
            const std::lock_guard<std::mutex> guard(lock);
            writesAt.push_back(Clock::now());
        });
    }
    /** The steps after: the control touched again, another control touched, the control read
        again; each reaches the device at once. */
    void expectNextSteps(XDSPDormekProxy* proxy, int parameter, XDSPDormekProxy* other, int otherParameter)
    {
        const size_t before = device.snapshot().writes.size();
        {
            const std::lock_guard<std::mutex> guard(lock);
            writesAt.clear();
        }
        expectTouchAtOnce(proxy, parameter, 301, 0);
        expectTouchAtOnce(other, otherParameter, 302, 1);
        EXPECT_EQ(device.snapshot().writes.size(), before + 2);
        EXPECT_TRUE(proxy->xDSPRead());
        EXPECT_EQ((int) proxy->XgetCachedValue(), 301);
    }
};

/** The broken frame a device sends in front of a read's reply: its length field huge, huge as a
    32-bit extended length, with the sign bit set, or zero. */
struct BrokenLength
{
    const char* name;
    Bytes frame;
};

class DormekValueProxyBrivantaEnded : public BrivantaEndingDevice, public ::testing::WithParamInterface<WriteWaits>
{
};

class DormekValueProxyBrivantaBrokenFrame : public BrivantaEndingDevice,
                                            public ::testing::WithParamInterface<BrokenLength>
{
};
} // namespace

TEST_P(DormekValueProxyBrivantaOutOfTurn, NoControlShowsAnotherControlsValueAndTheWritesKeepGoing)
{
    // Eight controls are read each round. Rows: the device answers the request behind each read
    // before the read (one control touched every 50 ms); the device answers each read 1.3 s late,
    // after the look behind it (nothing touched). The steps after: the touched control and
    // another one take a touch at once, and every control reads its device's value.
    const EarlyAnswer early = GetParam();
    const bool touching = early == EarlyAnswer::theWriteBehindTheRead;
    ToldValues told;
    XBrivantaService::C_Singleton.XaddDSPServiceListener(&told);
    device.setBeforeAnswer([this](const Request& request) {
        if (!isWrite(request))
            return;
        const std::lock_guard<std::mutex> guard(lock);
        writesAt.push_back(Clock::now());
    });
    // Each read takes the device 300 ms, and what comes behind it meanwhile is answered first;
    // or 1.3 s, the look answered first. Served one at a time, a touch waits for that read.
    const int readMilliseconds = touching ? 300 : 1300;
    device.peer.holdReplies(isRead, readMilliseconds);

    std::vector<std::unique_ptr<XDSPDormekParameterID>> ids;
    std::vector<XDSPDormekProxy*> shown;
    for (int parameter = 40; parameter < 48; ++parameter)
    {
        ids.push_back(std::make_unique<XDSPDormekParameterID>());
        shown.push_back(control(*ids.back(), parameter));
        ASSERT_NE(shown.back(), nullptr);
    }
    std::set<int> touchedValues { untouchedValue(40) };
    const auto begun = Clock::now();
    const auto spell = std::chrono::milliseconds(touching ? 3000 : 2600);
    auto nextRound = begun;
    auto nextTouch = begun;
    int value = 1000;
    while (Clock::now() - begun < spell)
    {
        const auto now = Clock::now();
        if (now >= nextRound)
        {
            for (auto* proxy : shown)
                proxy->XreadProxyDSPValueFromNetwork();
            nextRound += std::chrono::milliseconds(touching ? 500 : 1300);
        }
        if (touching && now >= nextTouch)
        {
            juce::var touch(++value);
            touchedValues.insert(value);
            shown[0]->XupdateNetwork(touch, false);
            nextTouch += std::chrono::milliseconds(50);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the user's pace
    }
    if (touching)
    {
        EXPECT_TRUE(waitFor([&] { return deviceValue(40) == value; }, 5000)) << "the newest touch never reached the device";
        // The device took writes all along the spell, not only at its end.
        const std::lock_guard<std::mutex> guard(lock);
        for (auto second = begun; second + std::chrono::seconds(1) <= begun + spell; second += std::chrono::seconds(1))
            EXPECT_TRUE(std::any_of(writesAt.begin(), writesAt.end(),
                                    [&](Clock::time_point at) { return at >= second && at < second + std::chrono::seconds(1); }))
                << "no touch reached the device in second " << (second - begun) / std::chrono::seconds(1);
    }
    EXPECT_TRUE(waitIdle(shown[0]));
    auto allRead = [&] {
        for (size_t at = 0; at < shown.size(); ++at)
            if (!shown[at]->XhasValue() || (int) shown[at]->XgetCachedValue() != deviceValue(40 + (int) at))
                return false;
        return true;
    };
    EXPECT_TRUE(waitFor(allRead, 8 * readMilliseconds + 8000)) << "a control stayed unread or shows a value not its own";

    int wrong = 0;
    for (const auto& [parameter, shownValue] : told.all())
    {
        const bool own = parameter == 40 ? touchedValues.count(shownValue) > 0 : shownValue == untouchedValue(parameter);
        if (!own)
            ADD_FAILURE() << "control " << parameter << " showed " << shownValue << (++wrong > 5 ? " (more follow)" : "");
        if (wrong > 5)
            break;
    }

    // The steps after, the device answering in turn again as it still answers out of it.
    {
        const std::lock_guard<std::mutex> guard(lock);
        writesAt.clear();
    }
    for (const auto& [control, value] : { std::pair<int, int> { 0, 7 }, { 3, 8 } })
    {
        juce::var touch(value);
        const auto touchedAt = Clock::now();
        shown[(size_t) control]->XupdateNetwork(touch, false);
        EXPECT_TRUE(waitFor([&] { return deviceValue(40 + control) == value; }, 3000));
        EXPECT_LE(millisecondsFrom(touchedAt, Clock::now()), readMilliseconds + 500.0)
            << "the touch waited beyond the read the device was busy with";
        EXPECT_TRUE(waitIdle(shown[(size_t) control]));
    }
    for (auto* proxy : shown)
        proxy->XreadProxyDSPValueFromNetwork();
    EXPECT_TRUE(waitFor(allRead, 8 * readMilliseconds + 8000));
    EXPECT_EQ(device.peer.connectionsAccepted(), 1) << "the panel connected again";
    XBrivantaService::C_Singleton.XremoveDSPServiceListener(&told);
}

INSTANTIATE_TEST_SUITE_P(EarlyAnswers, DormekValueProxyBrivantaOutOfTurn,
                         ::testing::Values(EarlyAnswer::theWriteBehindTheRead, EarlyAnswer::theLookBehindASlowRead),
                         [](const ::testing::TestParamInfo<EarlyAnswer>& info) {
                             return std::string(info.param == EarlyAnswer::theWriteBehindTheRead ? "TheWriteBehindTheRead"
                                                                                                 : "TheLookBehindASlowRead");
                         });

TEST_P(DormekValueProxyBrivantaEnded, AWriteWhoseConnectionTheDeviceEndsReachesItOnceItTakesOneAgain)
{
    // The device gets a touch's write and ends the connection (a FIN) without answering it, then
    // restarts: it refuses connects for 1.5 s. Its newest value reaches it within 2 s of it taking
    // a connection again, and the control does not stay in a write state.
    const WriteWaits waits = GetParam();
    stampWrites();
    XDSPDormekParameterID id, otherID;
    auto* proxy = control(id, 50);
    auto* other = control(otherID, 51);
    ASSERT_NE(proxy, nullptr);
    ASSERT_NE(other, nullptr);
    if (waits == WriteWaits::behindADroppedRead)
    {
        device.setUnanswered([this](const Request& request) { return isRead(request) && reads.load() == 1; });
        auto* reading = other;
        ASSERT_TRUE(startRead([reading] { return reading->xDSPRead(); }));
        ASSERT_TRUE(waitFor([&] { return device.peer.requests().size() == 1; }));
    }
    std::atomic<bool> ending { true };
    device.peer.endConnectionOn([&](const Request& request) {
        if (!isWrite(request) || !ending.exchange(false))
            return false;
        device.peer.limitConnections(0); // the restart: connects are refused meanwhile
        return true;
    });
    juce::var first(201);
    proxy->XupdateNetwork(first, false);
    ASSERT_TRUE(waitFor([&] { return device.peer.connectionsEnded() == 1; }, 3000));
    juce::var newest(202);
    proxy->XupdateNetwork(newest, false);

    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the device's restart
    const auto takenAt = Clock::now();
    device.peer.limitConnections(1);
    EXPECT_TRUE(tickUntil([&] { return deviceValue(50) == 202; }, 8000)) << "the newest value never reached the device";
    EXPECT_LE(millisecondsFrom(takenAt, Clock::now()), 2000.0) << "the owed write went late";
    EXPECT_TRUE(tickUntil([&] { return proxy->XgetWriteState() == XDSPProxy::C_stateIdle; }, 3000))
        << "the control stayed in write state " << proxy->XgetWriteState();
    EXPECT_FALSE(proxy->XhasOwedWrite());
    if (waits == WriteWaits::behindADroppedRead)
    {
        EXPECT_TRUE(waitFor([&] { return readResult.load() >= 0; }, 5000)) << "the read never ended";
        other->XreadProxyDSPValueFromNetwork();
        EXPECT_TRUE(waitFor([&] { return other->XhasValue() && (int) other->XgetCachedValue() == deviceValue(51); }, 5000));
    }
    expectNextSteps(proxy, 50, other, 51);
}

INSTANTIATE_TEST_SUITE_P(WritesWaiting, DormekValueProxyBrivantaEnded,
                         ::testing::Values(WriteWaits::alone, WriteWaits::behindADroppedRead),
                         [](const ::testing::TestParamInfo<WriteWaits>& info) {
                             return std::string(info.param == WriteWaits::alone ? "Alone" : "BehindADroppedRead");
                         });

TEST_P(DormekValueProxyBrivantaBrokenFrame, ABrokenLengthBeforeAReadsReplyEndsTheConnectionAndNothingIsLeftUndone)
{
    // Three controls are read, the device busy with the first read until a touch's write comes
    // behind it; it then sends the broken frame in front of the read's reply. The connection
    // ends with one line; the write goes on the next connection, every read is asked again and
    // answered, and the steps after go at once.
    stampWrites();
    std::vector<std::unique_ptr<XDSPDormekParameterID>> ids;
    std::vector<XDSPDormekProxy*> shown;
    for (int parameter = 60; parameter < 63; ++parameter)
    {
        ids.push_back(std::make_unique<XDSPDormekParameterID>());
        shown.push_back(control(*ids.back(), parameter));
        ASSERT_NE(shown.back(), nullptr);
    }
    const Bytes broken = GetParam().frame;
    std::atomic<bool> once { true };
    device.peer.holdReplies([](const Request& request) { return isRead(request); }, 5000, true);
    device.peer.sendBefore([&](const Request& request) { return isRead(request) && once.exchange(false) ? broken : Bytes(); });
    auto* first = shown[1];
    ASSERT_TRUE(startRead([first] { return first->xDSPRead(); }));
    for (auto* proxy : { shown[0], shown[2] })
        proxy->XreadProxyDSPValueFromNetwork();
    juce::var touch(401);
    shown[0]->XupdateNetwork(touch, false);

    EXPECT_TRUE(tickUntil([&] { return deviceValue(60) == 401; }, 6000)) << "the write never reached the device";
    EXPECT_TRUE(waitIdle(shown[0]));
    EXPECT_TRUE(waitFor([&] { return readResult.load() >= 0; }, 6000)) << "the read never ended";
    device.peer.holdReplies({}, 0);
    for (auto* proxy : shown)
        proxy->XreadProxyDSPValueFromNetwork();
    EXPECT_TRUE(waitFor([&] {
        for (size_t at = 0; at < shown.size(); ++at)
            if (!shown[at]->XhasValue() || (int) shown[at]->XgetCachedValue() != deviceValue(60 + (int) at))
                return false;
        return true;
    }, 6000)) << "a value stayed unread";
    EXPECT_EQ(log.count("broken frame"), 1) << log.lines().joinIntoString("\n");
    expectNextSteps(shown[0], 60, shown[2], 62);
}

INSTANTIATE_TEST_SUITE_P(
    BrokenLengths, DormekValueProxyBrivantaBrokenFrame,
    ::testing::Values(BrokenLength { "Huge", Bytes { 0x04, 0xFF, 0xF0, 0x00, 0x01 } },
                      BrokenLength { "HugeExtended", Bytes { 0x04, 0xFF, 0xFF } + Bytes(18, 0x00) + Bytes { 0xFF, 0xFF, 0xFF, 0xF0 } },
                      BrokenLength { "NegativeLooking", Bytes { 0x04, 0x80, 0x01, 0x00, 0x01 } },
                      BrokenLength { "Zero", Bytes { 0x04, 0x00, 0x00, 0x05 } }),
    [](const ::testing::TestParamInfo<BrokenLength>& info) { return std::string(info.param.name); });
