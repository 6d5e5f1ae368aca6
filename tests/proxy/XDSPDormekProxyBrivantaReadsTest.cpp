// The Dormek value proxy's reads of a Brivanta device that leaves a read waiting: the device's
// writes and reads share its one pooled connection, and a touch made while a read waits for its
// reply reaches the device at once; the read is asked again after it. All on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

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

class DormekValueProxyBrivantaReads : public ::testing::TestWithParam<ReadPath>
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

        // The device stamps each write as it arrives and leaves its first read unanswered.
        device.setBeforeAnswer([this](const Request& request) {
            if (!isWrite(request))
                return;
            const std::lock_guard<std::mutex> guard(lock);
            writesAt.push_back(Clock::now());
        });
        device.setUnanswered([this](const Request& request) { return isRead(request) && ++reads == 1; });
    }
    void TearDown() override
    {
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

    XTestAppFolder folder;
    XTestLogCapture log;
    TestModels models;
    std::mutex lock;
    std::vector<Clock::time_point> writesAt;
    std::atomic<int> reads { 0 };
    brivanta_test::SimulatedDevice device;
    std::unique_ptr<XBrivantaDeviceID> record;
    int previousPort = 0;
    long long key = 0;
    XDSPProxyManager* manager = nullptr;
    std::vector<XDSPDormekProxy*> held;
};
} // namespace

TEST_P(DormekValueProxyBrivantaReads, AReadTheDeviceLeftWaitingHoldsNoTouchAndIsAskedAgainAfterIt)
{
    using Path = ReadPath;
    const Path path = GetParam();
    {
        XDSPDormekParameterID touchedID, readID;
        auto* touched = control(touchedID, 7);
        auto* other = control(readID, 8);
        ASSERT_NE(touched, nullptr);
        ASSERT_NE(other, nullptr);
        auto* read = path == Path::valueReadOfTheTouchedControl ? touched : other;
        const int readParameter = path == Path::valueReadOfTheTouchedControl ? 7 : 8;

        std::atomic<int> result { -1 };
        std::thread reader([&] {
            if (path == Path::bulkReadOfTheDevice)
            {
                XDSPDormekParameterID* parameters[] = { &readID };
                result = XBrivantaService::XsendDSPReadCommand(record.get(), parameters, 1) ? 1 : 0;
            }
            else
            {
                result = read->xDSPRead() ? 1 : 0;
            }
        });
        struct Join
        {
            std::thread& thread;
            ~Join() { thread.join(); }
        } joined { reader };
        ASSERT_TRUE(waitFor([&] { return reads.load() == 1; }, 5000));
        const auto readAt = Clock::now();
        ASSERT_TRUE(waitFor([&] { return Clock::now() - readAt >= std::chrono::seconds(1); }, 3000));

        juce::var value(77);
        const auto touchedAt = Clock::now();
        touched->XupdateNetwork(value, false);
        EXPECT_TRUE(waitFor([&] { return writeAt(0).has_value(); }, 5000));
        if (const auto at = writeAt(0))
            EXPECT_LE(millisecondsFrom(touchedAt, *at), 500.0) << "the touch reached the device late";
        EXPECT_TRUE(waitFor([&] { return result.load() >= 0; }, 5000)) << "the read was not asked again";
        EXPECT_EQ(result.load(), 1);
        EXPECT_EQ(reads.load(), 2);
        EXPECT_TRUE(waitIdle(touched));
        EXPECT_TRUE(waitFor([&] { return read->XhasValue() && (int) read->XgetCachedValue() == deviceValue(readParameter); }))
            << (int) read->XgetCachedValue() << " read, the device holds " << deviceValue(readParameter);

        // The user's next step: another touch goes at once.
        juce::var again(78);
        const auto againAt = Clock::now();
        touched->XupdateNetwork(again, false);
        EXPECT_TRUE(waitFor([&] { return writeAt(1).has_value(); }, 2000));
        if (const auto at = writeAt(1))
            EXPECT_LE(millisecondsFrom(againAt, *at), 500.0);
        EXPECT_TRUE(waitIdle(touched));
        EXPECT_EQ(deviceValue(7), 78);
        EXPECT_EQ(device.peer.mostOpenAtOnce(), 1) << "the device held two connections from the panel";
        EXPECT_EQ(log.count("Error"), 0) << log.lines().joinIntoString("\n");
        EXPECT_EQ(log.count("Timeout"), 0);
        EXPECT_EQ(log.count("Connection lost"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(ReadPaths, DormekValueProxyBrivantaReads,
                         ::testing::Values(ReadPath::valueReadOfTheTouchedControl, ReadPath::valueReadOfAnotherControl,
                                           ReadPath::bulkReadOfTheDevice),
                         [](const ::testing::TestParamInfo<ReadPath>& info) {
                             switch (info.param)
                             {
                                 case ReadPath::valueReadOfTheTouchedControl: return std::string("ValueReadOfTheTouchedControl");
                                 case ReadPath::valueReadOfAnotherControl: return std::string("ValueReadOfAnotherControl");
                                 default: return std::string("BulkReadOfTheDevice");
                             }
                         });
