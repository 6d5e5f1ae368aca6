// The unit of one device's uploads and stagings: granted in the order the places were drawn,
// whichever thread comes to wait first; other devices never wait; a place given up unused lets the
// next one go; the holder takes its own unit again at once.
#include <gtest/gtest.h>

#include "proxy/XDeviceUploadUnit.h"
#include "tests/proxy/XProxyTestSupport.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace proxy_test;

namespace
{
constexpr uint64_t C_device = 0x001A2B3C4D70ULL;
constexpr uint64_t C_otherDevice = 0x001A2B3C4D71ULL;
} // namespace

TEST(XDeviceUploadUnit, PlacesAreGrantedInTheOrderDrawnWhateverOrderTheirThreadsCome)
{
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<XDeviceUploadUnit::XPlace>> places;
        for (int i = 0; i < 5; ++i)
            places.push_back(std::make_unique<XDeviceUploadUnit::XPlace>(C_device));
        // Place 2 is given up before its turn: the one after it goes next.
        places[2].reset();
        std::mutex lock;
        std::vector<int> order;
        std::atomic<int> inside { 0 }, mostInside { 0 };
        std::vector<std::thread> threads;
        for (int i = 4; i >= 0; --i) // the last place's thread comes first
        {
            if (places[(size_t) i] == nullptr)
                continue;
            threads.emplace_back([&, i, place = std::move(places[(size_t) i])] {
                place->XwaitForTurn();
                const int now = ++inside;
                int seen = mostInside.load();
                while (now > seen && !mostInside.compare_exchange_weak(seen, now)) {}
                {
                    // The holder takes its unit again at once.
                    const XDeviceUploadUnit again(C_device);
                    std::lock_guard<std::mutex> guard(lock);
                    order.push_back(i);
                }
                --inside;
            });
        }
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(order, (std::vector<int> { 0, 1, 3, 4 }));
        EXPECT_EQ(mostInside.load(), 1);
    }
    EXPECT_EQ(XDeviceUploadUnit::XdevicesInUse(), 0);
}

TEST(XDeviceUploadUnit, AnotherDeviceGoesOnWhileOneIsHeldAndTheHeldOneWaitsItsTurn)
{
    std::atomic<bool> secondHeld { false };
    std::thread second;
    {
        const XDeviceUploadUnit holding(C_device);
        {
            const XDeviceUploadUnit other(C_otherDevice); // taken at once on this thread
            EXPECT_EQ(XDeviceUploadUnit::XdevicesInUse(), 2);
        }
        second = std::thread([&] {
            const XDeviceUploadUnit waiting(C_device);
            secondHeld = true;
        });
        // The second holder has drawn its place and waits for it.
        ASSERT_TRUE(waitFor([] { return XDeviceUploadUnit::XplacesOf(C_device) == 2; }));
        EXPECT_FALSE(secondHeld.load());
    }
    EXPECT_TRUE(waitFor([&] { return secondHeld.load(); }));
    second.join();
    EXPECT_EQ(XDeviceUploadUnit::XdevicesInUse(), 0);
}
