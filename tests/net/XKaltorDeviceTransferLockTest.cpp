// The transfer lock of Kaltor devices: a second transfer to one device waits for the first, a
// transfer to another device never does, the holder may take its device's lock again, and the
// table keeps no device that nobody holds.
#include <gtest/gtest.h>

#include "ids/XDeviceID.h"
#include "ids/XKaltorDeviceID.h"
#include "net/XKaltorDeviceTransferLock.h"
#include "tests/support/XLoopbackPeer.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace
{
/** A thread that holds the lock of one device until told to let it go. */
class XHolder
{
public:
    explicit XHolder(uint64_t key)
        : thread([this, key] {
              const XKaltorDeviceTransferLock held(key);
              holding = true;
              std::unique_lock<std::mutex> guard(lock);
              released.wait(guard, [this] { return letGo; });
          })
    {
    }
    ~XHolder()
    {
        release();
        thread.join();
    }
    void release()
    {
        const std::lock_guard<std::mutex> guard(lock);
        letGo = true;
        released.notify_all();
    }

    std::atomic<bool> holding { false };

private:
    std::mutex lock;
    std::condition_variable released;
    bool letGo = false;
    std::thread thread;
};
} // namespace

TEST(XKaltorDeviceTransferLock, ASecondTransferToOneDeviceWaitsAndOneToAnotherDeviceGoesAtOnce)
{
    const uint64_t panel = 0x001A2B3C4D5EULL, other = 0x001A2B3C4D5FULL;
    auto first = std::make_unique<XHolder>(panel);
    ASSERT_TRUE(XwaitUntil([&] { return first->holding.load(); }));

    // Another device: taken and given back while the first device is held, on another thread.
    std::atomic<bool> otherDone { false };
    std::thread elsewhere([&] {
        const XKaltorDeviceTransferLock held(other);
        otherDone = true;
    });
    EXPECT_TRUE(XwaitUntil([&] { return otherDone.load(); }, 20000)) << "a transfer to another device waited";
    elsewhere.join();

    // The same device, through a record of it: waits until the first lets go.
    std::atomic<bool> secondIn { false };
    std::thread second([&] {
        XKaltorDeviceID record;
        record.deviceID = panel;
        const XKaltorDeviceTransferLock held(&record);
        secondIn = true;
    });
    ASSERT_TRUE(XwaitUntil([&] { return XKaltorDeviceTransferLock::XusersOf(panel) == 2; }, 20000));
    EXPECT_FALSE(secondIn.load());
    first->release();
    EXPECT_TRUE(XwaitUntil([&] { return secondIn.load(); }, 20000));
    second.join();
    first.reset();
    EXPECT_EQ(XKaltorDeviceTransferLock::XdevicesInUse(), 0);
}

TEST(XKaltorDeviceTransferLock, TheHolderTakesItsDeviceAgainAndRecordsOfOtherKindsShareOneLock)
{
    {
        const XKaltorDeviceTransferLock design(7);
        const XKaltorDeviceTransferLock file(7); // a design upload's file transfers, on its thread
        EXPECT_EQ(XKaltorDeviceTransferLock::XusersOf(7), 2);
    }
    EXPECT_EQ(XKaltorDeviceTransferLock::XdevicesInUse(), 0);

    // No Kaltor record: the lock of key 0, which another thread holding key 0 keeps it waiting for.
    XHolder zero(0);
    ASSERT_TRUE(XwaitUntil([&] { return zero.holding.load(); }));
    std::atomic<bool> in { false };
    std::thread foreign([&] {
        XDeviceID record;
        record.deviceID = 9;
        const XKaltorDeviceTransferLock held(&record);
        in = true;
    });
    ASSERT_TRUE(XwaitUntil([] { return XKaltorDeviceTransferLock::XusersOf(0) == 2; }, 20000));
    EXPECT_FALSE(in.load());
    zero.release();
    EXPECT_TRUE(XwaitUntil([&] { return in.load(); }, 20000));
    foreign.join();
}
