// Numbered commands on the proxy base and the pooled processors that run them: concurrency of
// commands queued back to back, hand-out order, the idle budget on the tick, the thread ceiling and
// its queue, the wait at shutdown, argument counts, modes, and the hold that keeps a proxy alive
// until its last command returned.
#include <algorithm>
#include <cstdio>
#include <new>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "proxy/XDeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/proxy/XProxyTestSupport.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestTools.h"

using namespace proxy_test;

namespace
{
/** A pool of its own, off the network tick so that only the test's ticks count. */
struct LocalPool
{
    explicit LocalPool(int threadCeiling = XProxyProcessorPool::C_threadCeiling) : pool(threadCeiling)
    {
        XNetworkTimerManager::XremoveFromExistingTick(&pool);
    }
    XProxyProcessorPool pool;
};

void startOn(XProxyProcessor* processor, XBaseProxy& proxy, XProxyCommandType command = PROXY_CMD_TCP_TEST,
             int arity = 0)
{
    processor->proxy = &proxy;
    processor->command = command;
    processor->arity = arity;
    processor->XstartCommand();
}

/** The processor's command has returned; its thread waits for the next one. */
bool waitIdle(XProxyProcessor* processor)
{
    return waitFor([&] { return !processor->busy.load(); });
}

/** Records the kernel's id of the thread each command ran on (kernel ids are not handed out again
    soon, unlike the library's thread handles). */
struct ThreadRecordingProxy : XBaseProxy
{
    using XBaseProxy::XperformRemoteCommand;
    bool XperformRemoteCommand(XProxyCommandType) override
    {
        std::lock_guard<std::mutex> guard(lock);
        kernelThreads.push_back((long) ::syscall(SYS_gettid));
        return true;
    }
    std::vector<long> seen()
    {
        std::lock_guard<std::mutex> guard(lock);
        return kernelThreads;
    }
    std::mutex lock;
    std::vector<long> kernelThreads;
};
/** A device proxy whose clear (a command that takes a place in its device's line) only counts. */
struct ClearCountingProxy : XDeviceProxy
{
    using XDeviceProxy::XDeviceProxy;
    using XDeviceProxy::XperformRemoteCommand;
    bool XperformRemoteCommand(XProxyCommandType command) override
    {
        if (command != PROXY_CMD_CLEAR_ALL_USER_DATA)
            return XDeviceProxy::XperformRemoteCommand(command);
        ++cleared;
        return true;
    }
    std::atomic<int> cleared { 0 };
};

/** A device proxy whose clear fails as an allocation does, for as many clears as asked. */
struct ThrowingClearProxy : ClearCountingProxy
{
    using ClearCountingProxy::ClearCountingProxy;
    using ClearCountingProxy::XperformRemoteCommand;
    bool XperformRemoteCommand(XProxyCommandType command) override
    {
        if (command == PROXY_CMD_CLEAR_ALL_USER_DATA && throwsLeft.fetch_sub(1) > 0)
            throw std::bad_alloc();
        return ClearCountingProxy::XperformRemoteCommand(command);
    }
    std::atomic<int> throwsLeft { 0 };
};

/** Whether this process runs in a user namespace of its own (the test command's for a user who is
    not root): its root there holds no right over the system's limits, and only that one user is
    mapped, so it cannot become another. */
bool inUserNamespaceOfItsOwn()
{
    std::FILE* map = std::fopen("/proc/self/uid_map", "r");
    if (map == nullptr)
        return false;
    unsigned long inside = 0, outside = 0, count = 0;
    const bool read = std::fscanf(map, "%lu %lu %lu", &inside, &outside, &count) == 3;
    std::fclose(map);
    return read && count != 4294967295UL;
}

/** Run alone in a child process: a command queued while this user may start no thread (its
    process limit held at 0; a child started as the system's root first becomes an unprivileged
    user, whom the limit binds), then one queued once the limit is lifted. 0 when the first was
    told failed, gave its place and hold back and was logged, and the second ran. */
int queueWhileNoThreadCanStart()
{
    if (::geteuid() == 0 && !inUserNamespaceOfItsOwn() && ::setuid(65534) != 0)
        return 10;
    constexpr uint64_t device = 0x001A2B3C4D72ULL;
    // In a folder of its own, removed when this returns, where that user can make it (not in a
    // temporary folder private to the system's root).
    XTestLogCapture log(XtemporaryFolderOfEveryAccount());
    auto* id = new XDeviceID();
    id->deviceID = device;
    ClearCountingProxy proxy(id);
    XProxyProcessorPool::XgetInstance(); // the pool exists before the limit, with no thread yet
    XLogger::Xlog(XLOG_ERROR, "queueWhileNoThreadCanStart: the log's writer runs before the limit");
    rlimit before {};
    if (::getrlimit(RLIMIT_NPROC, &before) != 0)
        return 11;
    rlimit none = before;
    none.rlim_cur = 0;
    if (::setrlimit(RLIMIT_NPROC, &none) != 0)
        return 11;
    const bool queued = proxy.XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_CLEAR_ALL_USER_DATA);
    ::setrlimit(RLIMIT_NPROC, &before);
    if (queued)
        return 12; // the thread started after all, or the refusal was not reported
    if (XDeviceUploadUnit::XplacesOf(device) != 0 || proxy.XgetPendingCommandCount() != 0)
        return 13; // the place or the hold was kept
    if (log.count("a processor thread could not start; command 16 refused") != 1)
        return 16;
    if (!proxy.XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_CLEAR_ALL_USER_DATA)
        || !waitFor([&] { return proxy.cleared.load() == 1 && proxy.XgetPendingCommandCount() == 0; }))
        return 14; // the device's next command did not run
    XProxyProcessorPool::XdeleteInstance();
    return proxy.cleared.load() == 1 && XDeviceUploadUnit::XdevicesInUse() == 0 ? 0 : 15;
}
} // namespace

// The process limit and the user change hold for the whole process: the case runs in a child of its
// own, started afresh, so the test program goes on as it was.
TEST(ProxyProcessorPoolDeathTest, ACommandWhoseThreadCannotStartIsToldFailedAndGivesItsPlaceBack)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(queueWhileNoThreadCanStart()), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(ProxyProcessorPool, TwoCommandsQueuedBackToBackRunAtOnceOnTwoProcessors)
{
    Gate gate;
    GateProxy proxy;
    proxy.gate = &gate;
    EXPECT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_TCP_TEST));
    EXPECT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_UDP_TEST));
    // Both wait at the gate at the same time: they run concurrently, each on its own thread.
    EXPECT_TRUE(waitFor([&] { return proxy.started.load() == 2; }));
    gate.open();
    ASSERT_TRUE(waitFor([&] { return proxy.XgetPendingCommandCount() == 0; }));
    EXPECT_NE(proxy.threads[0], proxy.threads[1]);
    EXPECT_NE(proxy.threads[0], std::this_thread::get_id());
    EXPECT_EQ(proxy.prepared.load(), 2);
    EXPECT_EQ(proxy.finishedHooks.load(), 2);
}

TEST(ProxyProcessorPool, ProcessorsComeBackOnTheTickAndTheFirstBackIsHandedOutFirst)
{
    LocalPool local;
    auto& pool = local.pool;
    Gate gate;
    GateProxy held, quick;
    held.gate = &gate;

    auto* first = pool.XgetProcessor();
    auto* second = pool.XgetProcessor();
    ASSERT_NE(first, second);
    startOn(first, held);
    startOn(second, quick);
    ASSERT_TRUE(waitIdle(second));

    // A finished processor stays busy until the tick: a command queued now gets a new one.
    auto* third = pool.XgetProcessor();
    EXPECT_NE(third, second);
    startOn(third, quick);
    ASSERT_TRUE(waitIdle(third));
    pool.XtimerCallback();
    EXPECT_EQ(pool.XgetIdleCount(), 2);

    gate.open();
    ASSERT_TRUE(waitIdle(first));
    pool.XtimerCallback();
    EXPECT_EQ(pool.XgetIdleCount(), 3);
    EXPECT_EQ(pool.XgetBusyCount(), 0);
    EXPECT_EQ(pool.XgetProcessor(), second); // came back first
    EXPECT_EQ(pool.XgetProcessor(), third);
    EXPECT_EQ(pool.XgetProcessor(), first);
    EXPECT_EQ(pool.XgetPeakProcessorCount(), 3);
    for (auto* p : { second, third, first })
    {
        startOn(p, quick);
        ASSERT_TRUE(waitIdle(p));
    }
    EXPECT_EQ(quick.started.load(), 5);
}

TEST(ProxyProcessorPool, AProcessorHandedOutAgainRunsOnTheThreadItKeptAndEndsWhenItsBudgetIsSpent)
{
    LocalPool local;
    auto& pool = local.pool;
    ThreadRecordingProxy proxy;
    XProxyProcessor* first = nullptr;
    for (int round = 0; round < 3; ++round)
    {
        auto* processor = pool.XgetProcessor();
        if (first == nullptr)
            first = processor;
        ASSERT_EQ(processor, first) << "round " << round;
        processor->proxy = &proxy;
        processor->command = PROXY_CMD_TCP_TEST;
        processor->arity = 0;
        processor->XstartCommand();
        ASSERT_TRUE(waitIdle(processor));
        pool.XtimerCallback();
    }
    const auto threads = proxy.seen();
    ASSERT_EQ(threads.size(), 3u);
    EXPECT_EQ(threads[1], threads[0]);
    EXPECT_EQ(threads[2], threads[0]);
    // Idle for its budget, its waiting thread is asked to end and the processor is deleted (the
    // thread sanitizer and the leak check see the join).
    EXPECT_EQ(pool.XgetIdleCount(), 1);
    EXPECT_EQ(pool.XgetThreadCount(), 1);
    for (int tick = 1; tick <= 30; ++tick)
        pool.XtimerCallback();
    EXPECT_EQ(pool.XgetIdleCount(), 0);
    EXPECT_EQ(pool.XgetBusyCount(), 0);
    EXPECT_EQ(pool.XgetThreadCount(), 0);
}

// A caller that starts its next command as soon as the proxy's hold of the last one is given
// back, as a widget's writes follow each other, finds the thread that ran it waiting: every
// command runs on that one thread, and no second thread is started.
TEST(ProxyProcessorPool, ACommandStartedWhenTheLastOneGaveItsHoldBackRunsOnTheSameThread)
{
    LocalPool local;
    auto& pool = local.pool;
    ThreadRecordingProxy proxy;
    constexpr int C_rounds = 500;
    for (int round = 0; round < C_rounds; ++round)
    {
        startOn(pool.XgetProcessor(), proxy);
        // Spins rather than sleeps, so that the next command follows at once.
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        while (proxy.XgetPendingCommandCount() != 0)
        {
            ASSERT_LT(juce::Time::getMillisecondCounter(), deadline) << "round " << round;
            std::this_thread::yield();
        }
    }
    const auto threads = proxy.seen();
    ASSERT_EQ(threads.size(), (size_t) C_rounds);
    EXPECT_EQ(std::count(threads.begin(), threads.end(), threads[0]), C_rounds);
    EXPECT_EQ(pool.XgetPeakThreadCount(), 1);
}

TEST(ProxyProcessorPool, CommandsBeyondTheCeilingWaitInTheQueueAndRunAsThreadsFinish)
{
    LocalPool local(2);
    auto& pool = local.pool;
    Gate gate;
    GateProxy proxy;
    proxy.gate = &gate;
    for (int i = 0; i < 5; ++i)
        startOn(pool.XgetProcessor(), proxy);
    ASSERT_TRUE(waitFor([&] { return proxy.started.load() == 2; }));
    EXPECT_EQ(pool.XgetThreadCount(), 2);
    EXPECT_EQ(pool.XgetQueuedCount(), 3);
    EXPECT_EQ(pool.XgetBusyCount(), 5); // queued commands count as handed out

    gate.open();
    ASSERT_TRUE(waitFor([&] { return proxy.finishedHooks.load() == 5; }));
    EXPECT_EQ(pool.XgetQueuedCount(), 0);
    EXPECT_EQ(pool.XgetPeakThreadCount(), 2);
    EXPECT_EQ(pool.XgetPeakProcessorCount(), 5);
}

// Commands started from several threads at once, each as soon as its caller saw the last one
// finish, so that a command often arrives just as a thread goes back to waiting: every one runs,
// whatever the ceiling.
TEST(ProxyProcessorPool, ACommandStartedWhileAThreadGoesIdleIsNeverLeftWaiting)
{
    for (const int ceiling : { 1, 2, 8 })
    {
        LocalPool local(ceiling);
        auto& pool = local.pool;
        constexpr int C_callers = 4;
        constexpr int C_rounds = 300;
        GateProxy proxies[C_callers];
        std::vector<std::thread> callers;
        std::atomic<int> stuck { 0 };
        for (int c = 0; c < C_callers; ++c)
            callers.emplace_back([&, c] {
                for (int round = 1; round <= C_rounds; ++round)
                {
                    startOn(pool.XgetProcessor(), proxies[c]);
                    // Spins rather than sleeps, so that the next command follows at once.
                    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
                    while (proxies[c].finishedHooks.load() != round)
                    {
                        if (juce::Time::getMillisecondCounter() > deadline)
                        {
                            ++stuck;
                            return;
                        }
                        std::this_thread::yield();
                    }
                }
            });
        for (auto& caller : callers)
            caller.join();
        EXPECT_EQ(stuck.load(), 0) << "ceiling " << ceiling;
        EXPECT_LE(pool.XgetPeakThreadCount(), ceiling);
        for (auto& proxy : proxies)
            ASSERT_TRUE(waitFor([&] { return proxy.XgetPendingCommandCount() == 0; }));
    }
}

TEST(ProxyProcessorPool, AHandlerAtTheCeilingQueuesAFollowUpThatRunsAfterIt)
{
    LocalPool local(1);
    auto& pool = local.pool;
    GateProxy followUp;
    struct ChainingProxy : XBaseProxy
    {
        using XBaseProxy::XperformRemoteCommand;
        bool XperformRemoteCommand(XProxyCommandType) override
        {
            startOn(pool->XgetProcessor(), *next);
            return true;
        }
        XProxyProcessorPool* pool = nullptr;
        GateProxy* next = nullptr;
    } first;
    first.pool = &pool;
    first.next = &followUp;
    startOn(pool.XgetProcessor(), first);
    ASSERT_TRUE(waitFor([&] { return followUp.finishedHooks.load() == 1; }));
    EXPECT_EQ(pool.XgetPeakThreadCount(), 1);
    ASSERT_TRUE(waitFor([&] { return first.XgetPendingCommandCount() == 0; }));
}

TEST(ProxyProcessorPool, AnIdleProcessorIsDeletedOnItsThirtiethTickAndReuseRenewsTheBudget)
{
    LocalPool local;
    auto& pool = local.pool;
    GateProxy proxy;
    auto* processor = pool.XgetProcessor();
    startOn(processor, proxy);
    ASSERT_TRUE(waitIdle(processor));
    pool.XtimerCallback(); // taken back with 30000 ms
    for (int tick = 1; tick <= 20; ++tick)
        pool.XtimerCallback();

    // Used again: it comes back with a fresh budget.
    ASSERT_EQ(pool.XgetProcessor(), processor);
    startOn(processor, proxy);
    ASSERT_TRUE(waitIdle(processor));
    pool.XtimerCallback();
    for (int tick = 1; tick <= 29; ++tick)
    {
        pool.XtimerCallback();
        ASSERT_EQ(pool.XgetIdleCount(), 1) << "tick " << tick;
    }
    pool.XtimerCallback(); // the 30th
    EXPECT_EQ(pool.XgetIdleCount(), 0);
}

TEST(ProxyProcessorPool, DeletingThePoolWaitsForTheRunningAndTheQueuedCommands)
{
    struct Case
    {
        int ceiling;
        int commands;
    };
    for (const Case c : { Case { XProxyProcessorPool::C_threadCeiling, 1 }, Case { 1, 3 } })
    {
        auto* pool = new XProxyProcessorPool(c.ceiling);
        XNetworkTimerManager::XremoveFromExistingTick(pool);
        pool->shutdownPollMilliseconds = 5;
        Gate gate;
        GateProxy proxy;
        proxy.gate = &gate;
        for (int i = 0; i < c.commands; ++i)
            startOn(pool->XgetProcessor(), proxy);
        ASSERT_TRUE(waitFor([&] { return proxy.started.load() == 1; }));
        EXPECT_EQ(pool->XgetQueuedCount(), c.commands - 1);

        std::atomic<bool> deleted { false };
        std::atomic<int> finishedWhenDeleted { -1 };
        std::thread deleter([&] {
            delete pool;
            finishedWhenDeleted = proxy.finishedHooks.load();
            deleted = true;
        });
        // The deletion cannot end while the command waits at the gate.
        EXPECT_FALSE(waitFor([&] { return deleted.load(); }, 300));
        gate.open();
        deleter.join();
        EXPECT_EQ(finishedWhenDeleted.load(), c.commands) << "ceiling " << c.ceiling;
    }
}

TEST(ProxyProcessorPool, ArityElevenIsLoggedAndBothHooksStillRun)
{
    XTestLogCapture log;
    LocalPool local;
    GateProxy proxy;
    auto* processor = local.pool.XgetProcessor();
    startOn(processor, proxy, PROXY_CMD_TCP_TEST, 11);
    ASSERT_TRUE(waitIdle(processor));
    EXPECT_EQ(log.count("XProxyProcessor->run: Invalid number of argument :11 Operation Skipped"), 1);
    EXPECT_EQ(proxy.started.load(), 0);
    EXPECT_EQ(proxy.prepared.load(), 1);
    EXPECT_EQ(proxy.finishedHooks.load(), 1);
}

TEST(BaseProxy, ModesArityAndTheBaseHandlers)
{
    XTestLogCapture log;
    GateProxy proxy;
    proxy.XobjectInitialize();

    // Mode 1 runs on the caller's thread and gives the handler's result, without the hooks.
    EXPECT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_UDP_TEST));
    EXPECT_FALSE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_REMOTE_RESET));
    EXPECT_EQ(proxy.threads.front(), std::this_thread::get_id());
    EXPECT_EQ(proxy.prepared.load(), 0);

    EXPECT_FALSE(proxy.XprocessRemoteCommand((XProxyProcessingMode) 2, PROXY_CMD_UDP_TEST));
    EXPECT_EQ(log.count("XBaseProxy->XprocessRemoteCommand: Invalid proxy command mode! command operation aborted!"), 1);

    // A number sent with an arity nobody handles ends in the base line of that arity.
    EXPECT_FALSE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_RECALL_PRESET, 1));
    EXPECT_EQ(log.count("XBaseProxy->XperformRemoteCommand: unknown command with 1 argument :21"), 1);
    EXPECT_FALSE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_SET_TIME_ZONE, 1, 2, 3, 4, 5, 6, 7, 8,
                                             9, 10));
    EXPECT_EQ(log.count("XBaseProxy->XperformRemoteCommand: unknown command with 10 argument :27"), 1);

    GateProxy target;
    target.componentID = 7;
    proxy.XobjectClone(&target, true);
    EXPECT_EQ(target.componentID, 7);
    EXPECT_EQ(log.count("XBaseProxy::XobjectClone: Does NOT support object clone for Proxy!"), 1);

    EXPECT_FALSE(proxy.XisProxyOnline());
    EXPECT_FALSE(proxy.XsetProxyOnlineStatus(false));
    EXPECT_TRUE(proxy.XsetProxyOnlineStatus(true));
    EXPECT_FALSE(proxy.XsetProxyOnlineStatus(true));

    EXPECT_EQ(XBaseProxy::C_actionText[0], "a");
    EXPECT_EQ(XBaseProxy::C_actionText[25], "z");
    EXPECT_EQ(XBaseProxy::C_actionText[26], "A");
    EXPECT_EQ(XBaseProxy::C_actionText[41], "P");
}

TEST(BaseProxy, ArgumentsAreCopiedBeforeTheCommandStarts)
{
    struct EchoProxy : XBaseProxy
    {
        using XBaseProxy::XperformRemoteCommand;
        bool XperformRemoteCommand(XProxyCommandType, const juce::var& a1, const juce::var& a2) override
        {
            std::lock_guard<std::mutex> guard(lock);
            seen = a1.toString() + "/" + a2.toString();
            return true;
        }
        std::mutex lock;
        juce::String seen;
    } proxy;
    {
        juce::var name("studio"), number(42);
        ASSERT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_SET_TIME_ZONE, name, number));
    }
    ASSERT_TRUE(waitFor([&] { return proxy.XgetPendingCommandCount() == 0; }));
    std::lock_guard<std::mutex> guard(proxy.lock);
    EXPECT_EQ(proxy.seen, "studio/42");
}

TEST(BaseProxy, AProxyRemovedWhileItsCommandRunsIsDeletedAfterIt)
{
    std::atomic<bool> destroyed { false };
    Gate gate;
    auto* proxy = new GateProxy();
    proxy->destroyed = &destroyed;
    proxy->gate = &gate;
    ASSERT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_TCP_TEST));
    ASSERT_TRUE(waitFor([&] { return proxy->started.load() == 1; }));
    proxy->XdeleteWhenIdle();
    EXPECT_FALSE(destroyed.load());
    gate.open();
    EXPECT_TRUE(waitFor([&] { return destroyed.load(); }));

    // Without a command in flight the deletion is immediate.
    std::atomic<bool> second { false };
    auto* idle = new GateProxy();
    idle->destroyed = &second;
    idle->XdeleteWhenIdle();
    EXPECT_TRUE(second.load());
}

// A handler that ends by an exception (an allocation that failed) gives its place in its device's
// line back and is logged: the device's next command runs, the pool's thread goes on serving, and
// deleting the pool waits for nothing.
TEST(ProxyProcessorPool, AHandlerEndedByAnExceptionGivesItsDevicesPlaceBackAndIsLogged)
{
    XTestLogCapture log;
    constexpr uint64_t device = 0x001A2B3C4D73ULL;
    auto* id = new XDeviceID();
    id->deviceID = device;
    ThrowingClearProxy proxy(id);
    proxy.throwsLeft = 2;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_CLEAR_ALL_USER_DATA));
    ASSERT_TRUE(waitFor([&] { return proxy.XgetPendingCommandCount() == 0; }));
    EXPECT_EQ(proxy.cleared.load(), 1);
    EXPECT_EQ(XDeviceUploadUnit::XplacesOf(device), 0);
    EXPECT_EQ(log.count("XProxyProcessor->run: Command 16 ended by an exception"), 2);
    EXPECT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_CLEAR_ALL_USER_DATA));
    ASSERT_TRUE(waitFor([&] { return proxy.cleared.load() == 2 && proxy.XgetPendingCommandCount() == 0; }));
    XProxyProcessorPool::XdeleteInstance();
    EXPECT_EQ(XDeviceUploadUnit::XdevicesInUse(), 0);
}
