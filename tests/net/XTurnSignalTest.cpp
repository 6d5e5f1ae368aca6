// Keyed wake-ups: a notify wakes the threads waiting on its key and no other thread (counted by the
// kernel's context switches of the others), no notify is lost when it comes just as a waiter looks,
// waiters of many keys each wake for their own and the keys' conditions go with their last waiter,
// and a lock whose release wakes its waiters, on a JUCE thread also at its stop request.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

#include "net/XTurnSignal.h"
#include "tests/support/XLoopbackPeer.h"

namespace
{
/** Waiters of one key on threads of their own, each counting the notifies that woke it until
    its key is released. */
class XKeyWaiters
{
public:
    XKeyWaiters(XTurnSignal::XKey waitedFor, int count) : key(std::move(waitedFor)), wakes((size_t) count)
    {
        for (int i = 0; i < count; ++i)
            threads.emplace_back([this, i] {
                tids[(size_t) i] = (int) ::syscall(SYS_gettid);
                XTurnSignal::XWaiter waiter(key);
                ++ready;
                while (!released.load())
                    if (waiter.XwaitFor(std::chrono::seconds(30)))
                        ++wakes[(size_t) i];
            });
        XwaitUntil([this] { return ready.load() == (int) threads.size(); });
    }
    ~XKeyWaiters() { release(); }

    void release()
    {
        released = true;
        XTurnSignal::Xnotify(key);
        for (auto& thread : threads)
            if (thread.joinable())
                thread.join();
    }
    /** True once every waiter has been woken at least count times. */
    bool wokenAtLeast(int count) const
    {
        for (const auto& woken : wakes)
            if (woken.load() < count)
                return false;
        return true;
    }
    int totalWakes() const
    {
        int total = 0;
        for (const auto& woken : wakes)
            total += woken.load();
        return total;
    }
    /** The kernel's count of the times the waiters' threads went to sleep. */
    long sleeps() const
    {
        long total = 0;
        for (const int tid : tids)
        {
            const auto status = juce::File("/proc/self/task/" + juce::String(tid) + "/status").loadFileAsString();
            total += status.fromFirstOccurrenceOf("voluntary_ctxt_switches:", false, false).trim().getLargeIntValue();
        }
        return total;
    }
    /** True once every waiter's thread sleeps. */
    bool asleep() const
    {
        for (const int tid : tids)
        {
            const auto stat = juce::File("/proc/self/task/" + juce::String(tid) + "/stat").loadFileAsString();
            if (!stat.fromLastOccurrenceOf(")", false, false).trimStart().startsWithChar('S'))
                return false;
        }
        return true;
    }

    const XTurnSignal::XKey key;

private:
    std::vector<std::atomic<int>> wakes;
    std::vector<int> tids = std::vector<int>(wakes.size());
    std::vector<std::thread> threads;
    std::atomic<int> ready { 0 };
    std::atomic<bool> released { false };
};
} // namespace

TEST(XTurnSignal, ANotifyWakesTheWaitersOfItsKeyAndNoOtherThread)
{
    int device = 0;
    XKeyWaiters notified({ &device, "10.0.0.1:1234" }, 4);
    // The same object with another name, and another object, in whichever shard they fall.
    XKeyWaiters sameObject({ &device, "10.0.0.2:1234" }, 4), otherObject({ &notified, {} }, 4);
    ASSERT_TRUE(XwaitUntil([&] { return sameObject.asleep() && otherObject.asleep(); }));
    const long sleepsBefore = sameObject.sleeps() + otherObject.sleeps();

    constexpr int notifies = 200;
    for (int i = 1; i <= notifies; ++i)
    {
        XTurnSignal::Xnotify(notified.key);
        ASSERT_TRUE(XwaitUntil([&] { return notified.wokenAtLeast(i); })) << "notify " << i;
    }
    EXPECT_EQ(sameObject.totalWakes() + otherObject.totalWakes(), 0);
    // Not woken by the kernel either (a thread woken for nothing sleeps again, counted here).
    EXPECT_LT(sameObject.sleeps() + otherObject.sleeps() - sleepsBefore, 10);
}

TEST(XTurnSignal, NoNotifyIsLostWhenItComesJustAsTheWaiterLooks)
{
    // A ball passed back and forth: each side sets it, then notifies the other's key; the other
    // side looks after making its waiter (the passer's side makes a new one each round, so that
    // its key's condition is made and freed under the race too). A lost notify stalls a round.
    int passerSide = 0, returnerSide = 0;
    const XTurnSignal::XKey toPasser { &passerSide, {} }, toReturner { &returnerSide, {} };
    {
        // In one thread: a notify after the waiter was made and before it waits wakes it at
        // once, once; one before it was made is not its own.
        XTurnSignal::Xnotify(toPasser);
        XTurnSignal::XWaiter waiter(toPasser);
        EXPECT_FALSE(waiter.XwaitFor(std::chrono::milliseconds(0)));
        XTurnSignal::Xnotify(toPasser);
        EXPECT_TRUE(waiter.XwaitFor(std::chrono::seconds(30)));
        EXPECT_FALSE(waiter.XwaitFor(std::chrono::milliseconds(0)));
    }
    constexpr int rounds = 5000;
    std::atomic<int> ball { 0 };
    std::atomic<bool> stalled { false };
    std::thread returner([&] {
        XTurnSignal::XWaiter waiter(toReturner);
        for (int round = 0; round < rounds && !stalled.load(); ++round)
        {
            while (ball.load() != 2 * round + 1)
                if (!waiter.XwaitFor(std::chrono::seconds(5)) && ball.load() != 2 * round + 1)
                {
                    stalled = true;
                    return;
                }
            ball = 2 * round + 2;
            XTurnSignal::Xnotify(toPasser);
        }
    });
    for (int round = 0; round < rounds && !stalled.load(); ++round)
    {
        XTurnSignal::XWaiter waiter(toPasser);
        ball = 2 * round + 1;
        XTurnSignal::Xnotify(toReturner);
        while (ball.load() != 2 * round + 2 && !stalled.load())
            if (!waiter.XwaitFor(std::chrono::seconds(5)) && ball.load() != 2 * round + 2)
                stalled = true;
    }
    XTurnSignal::Xnotify(toReturner);
    returner.join();
    EXPECT_FALSE(stalled.load()) << "stalled at ball " << ball.load();
    EXPECT_EQ(ball.load(), 2 * rounds);
}

TEST(XTurnSignal, WaitersOfManyKeysWakeForTheirOwnAndTheKeysGoWithTheirLastWaiter)
{
    const size_t keysBefore = XTurnSignal::XkeysWaitedFor();
    int pool = 0;
    constexpr int keys = 64;
    std::vector<std::unique_ptr<XKeyWaiters>> devices;
    for (int i = 0; i < keys; ++i)
        devices.push_back(std::make_unique<XKeyWaiters>(XTurnSignal::XKey { &pool, "10.0.1." + juce::String(i) + ":5000" }, 3));
    EXPECT_EQ(XTurnSignal::XkeysWaitedFor(), keysBefore + keys);

    // Each key notified in turn wakes its own three, while the ones notified before stay at one.
    for (int i = 0; i < keys; ++i)
    {
        XTurnSignal::Xnotify(devices[(size_t) i]->key);
        ASSERT_TRUE(XwaitUntil([&] { return devices[(size_t) i]->wokenAtLeast(1); })) << "key " << i;
    }
    for (const auto& device : devices)
        EXPECT_EQ(device->totalWakes(), 3);

    for (auto& device : devices)
        device->release();
    EXPECT_EQ(XTurnSignal::XkeysWaitedFor(), keysBefore);
    // A notify of a key nobody waits for any more makes nothing.
    XTurnSignal::Xnotify(devices.front()->key);
    EXPECT_EQ(XTurnSignal::XkeysWaitedFor(), keysBefore);
}

TEST(XTurnLock, AReleaseWakesAThreadWaitingForItAndAStopRequestWakesAJUCEThreadWaiting)
{
    XTurnLock lock;
    std::atomic<bool> looked { false }, taken { false };
    std::thread waiting;
    {
        const XTurnLock::ScopedLockType held(lock);
        waiting = std::thread([&] {
            XTurnSignal::XWaiter waiter(lock.XturnKey());
            while (!lock.tryEnter())
            {
                looked = true;
                waiter.XwaitFor(std::chrono::seconds(30)); // only the release ends this wait in time
            }
            taken = true;
            lock.exit();
        });
        ASSERT_TRUE(XwaitUntil([&] { return looked.load(); }));
    }
    EXPECT_TRUE(XwaitUntil([&] { return taken.load(); }));
    waiting.join();

    // A JUCE thread waiting on a key nobody notifies ends at its stop request.
    struct XWaitingThread : juce::Thread
    {
        XWaitingThread() : juce::Thread("turn waiter") {}
        void run() override
        {
            int nobody = 0;
            XTurnSignal::XWaiter waiter({ &nobody, {} });
            ++waits;
            while (!threadShouldExit())
                waiter.XwaitFor(std::chrono::seconds(30));
        }
        std::atomic<int> waits { 0 };
    } thread;
    thread.startThread();
    ASSERT_TRUE(XwaitUntil([&] { return thread.waits.load() == 1; }));
    thread.signalThreadShouldExit();
    EXPECT_TRUE(XwaitUntil([&] { return !thread.isThreadRunning(); }));
    thread.waitForThreadToExit(-1);
}
