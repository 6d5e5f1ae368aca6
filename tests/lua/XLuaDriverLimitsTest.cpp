// What a driver's script can call stays within the sandbox's limits: no finaliser (Lua runs them
// with the hook off), a wall-clock budget per entry that sleeps and network waits use up too
// (against real loopback peers: one that reads very slowly, one that never answers), a share of
// the global lock over a time window, memory that Lua's emergency collection frees before a
// driver is stopped, caps on servers, clients, sockets and queued requests, and a start and a
// clearing that wait for the global lock only up to their limits. A neighbour keeps ticking.
#include "tests/lua/XLuaDriverTestSupport.h"
#include "core/XUtility.h"
#include "lua/XLuaDeviceDriverProcessor.h"
#include "proxy/XDSPGenericProxy.h"
#include "tests/support/XDatagramPeer.h"
#include "tests/support/XLoopbackSockets.h"
#include "tests/support/XTestLogCapture.h"

#include <poll.h>

#include <future>
#include <thread>
#include <vector>

namespace
{
/** A device on loopback that accepts every connection and then reads bytesPerStep bytes every
    20 ms (0: never reads, never answers). Its receive buffer is small, so a sender soon waits. */
class XSlowPeer
{
public:
    explicit XSlowPeer(int bytesPerStep) : step(bytesPerStep)
    {
        listener = XlistenOnLoopback(port, 16, 4096);
        worker = std::thread([this] { serve(); });
    }
    ~XSlowPeer()
    {
        stop = true;
        worker.join();
        for (int connection : connections)
            ::close(connection);
        ::close(listener);
    }

    int port = 0;
    std::atomic<int> accepted { 0 };

private:
    void serve()
    {
        std::vector<char> buffer(4096);
        while (!stop)
        {
            pollfd entry { listener, POLLIN, 0 };
            if (::poll(&entry, 1, 20) == 1)
            {
                const int connection = ::accept(listener, nullptr, nullptr);
                if (connection >= 0)
                {
                    connections.push_back(connection);
                    ++accepted;
                }
            }
            for (int connection : connections)
                if (step > 0)
                    ::recv(connection, buffer.data(), (size_t) step, MSG_DONTWAIT);
        }
    }

    const int step;
    int listener = -1;
    std::vector<int> connections;
    std::atomic<bool> stop { false };
    std::thread worker;
};

/** A driver that keeps ticking, to show it survives its neighbours' stops. */
const char* const C_neighbourScript = R"(
    ticks = 0
    function LuaDriverInitialization(id) driver = id; XStartTimer(id, 50) end
    function LuaTimerCallback() ticks = ticks + 1; XConsoleLog(driver, 'neighbour ' .. ticks .. '\n') end)";

/** A stuck holder of the global Lua lock, from its start until release() (or 5 s at most). */
struct XLockHolder
{
    XLockHolder()
        : thread([this] {
              const juce::GenericScopedLock<XLuaScriptLock> lock(XLuaDeviceDriverManager::C_luaSingleThreadLock);
              held = true;
              XwaitUntil([this] { return letGo.load(); }, 5000);
          })
    {
    }
    ~XLockHolder() { release(); }
    /** Waits until the lock is held. */
    bool holding() { return XwaitUntil([this] { return held.load(); }); }
    void release()
    {
        letGo = true;
        if (thread.joinable())
            thread.join();
    }
    std::atomic<bool> held { false }, letGo { false };
    std::thread thread;
};

/** Saves the runtime's limits and puts them back. */
struct XSavedLimits
{
    ~XSavedLimits()
    {
        XLuaDeviceDriverManager::C_entryWallClockMilliseconds = wallClock;
        XLuaDeviceDriverManager::C_lockWindowMilliseconds = window;
        XLuaDeviceDriverManager::C_lockWindowAllowedMilliseconds = allowed;
        XLuaDeviceDriverManager::C_startLockWaitMilliseconds = start;
        XLuaDeviceDriverManager::C_clearLockWaitMilliseconds = clear;
    }
    const int wallClock = XLuaDeviceDriverManager::C_entryWallClockMilliseconds;
    const int window = XLuaDeviceDriverManager::C_lockWindowMilliseconds;
    const int allowed = XLuaDeviceDriverManager::C_lockWindowAllowedMilliseconds;
    const int start = XLuaDeviceDriverManager::C_startLockWaitMilliseconds;
    const int clear = XLuaDeviceDriverManager::C_clearLockWaitMilliseconds;
};

class XLuaDriverLimitsTest : public XLuaDriverTest
{
protected:
    void SetUp() override
    {
        XLuaDriverTest::SetUp();
        // Only the wall clock and the window can stop the hostile rows: they wait, they do not count.
        XLuaDeviceDriverManager::C_entryInstructionLimit = 2000000000LL;
        XLuaDeviceDriverManager::C_entryWallClockMilliseconds = C_wallClock;
        XLuaDeviceDriverManager::C_lockWindowMilliseconds = 3000;
        XLuaDeviceDriverManager::C_lockWindowAllowedMilliseconds = 1500;
    }

    /** The console of the driver at the address (its own lines carry its processor ID). */
    juce::String consoleOf(const juce::String& address)
    {
        const int id = manager->XgetProcessorID(XUtility::XconvertStringToIPAddress(address));
        return console.last(juce::String(" Lua Processor ID : ") + juce::String(id) + "\n");
    }
    /** True once the neighbour's tick count has grown by three from now. */
    bool neighbourTicksOn()
    {
        const int before = console.last("neighbour ").fromLastOccurrenceOf("neighbour ", false, false).getIntValue();
        return XwaitWithMessages([&] {
            return console.last("neighbour ").fromLastOccurrenceOf("neighbour ", false, false).getIntValue() >= before + 3;
        });
    }

    static constexpr int C_wallClock = 1000;
    XSavedLimits saved;
};
} // namespace

TEST_F(XLuaDriverLimitsTest, HostileScriptsEndWithinTheBudgetTheyNameWhileANeighbourTicks)
{
    XSlowPeer slowReader(64), silent(0);
    ASSERT_TRUE(start("10.30.0.1", C_neighbourScript));
    ASSERT_TRUE(waitFor("neighbour 1\n"));

    enum Entry
    {
        C_init,  // LuaDriverInitialization, on the message thread
        C_timer, // LuaTimerCallback, on the message thread
        C_write  // LuaUIUpdatedCallback, on a thread of its own (as a value proxy's write)
    };
    struct Row
    {
        const char* address;
        Entry entry;
        const char* body;
        std::vector<const char*> expected;
        /** The entry's wall-clock budget, when not C_wallClock. */
        int wallClock = C_wallClock;
    };
    const char* const wallClock = "Lua driver stopped: wall-clock time limit of one call exceeded";
    const Row rows[] = {
        // A finaliser would run with the hook off, at the collection or at the clearing.
        { "10.30.0.2", C_init, "setmetatable({}, { __gc = function() while true do end end }) collectgarbage()",
          { "a metatable with __gc is not allowed" } },
        { "10.30.0.3", C_init,
          "local call = setmetatable({}, { __call = function() while true do end end }) "
          "keep = {} pcall(setmetatable, keep, { __gc = call }) XConsoleLog(driver, 'gc kept ' .. "
          "tostring(getmetatable(keep)) .. '\\n')",
          { "gc kept nil\n" } },
        // Sleeping costs no instruction: on the message thread it is refused, elsewhere the
        // entry's wall clock ends it.
        { "10.30.0.4", C_timer, "while true do XSleep(driver, 100) end",
          { "*** Warning *** XSleep cannot wait on the message thread (start-up and timer). Ignored!", "Lua driver stopped: " } },
        { "10.30.0.5", C_write, "while true do XSleep(driver, 100) end", { wallClock } },
        { "10.30.0.6", C_write, "XSleep(driver, 60000)", { wallClock } },
        // A device that reads slowly, one that accepts and never answers.
        { "10.30.0.7", C_timer,
          "local c = XTCPClientSetup(driver, '127.0.0.1', %slow%, 0) local chunk = string.rep('x', 65536) "
          "while true do XTCPClientSendMessage(driver, c, chunk) end",
          { wallClock } },
        { "10.30.0.8", C_write,
          "local c = XTCPClientSetup(driver, '127.0.0.1', %slow%, 0) local chunk = string.rep('x', 65536) "
          "while true do XTCPClientSendMessage(driver, c, chunk) end",
          { wallClock } },
        { "10.30.0.9", C_timer, "XURLSendGetRequest(driver, XURLClientSetup(driver), 'http://127.0.0.1:%silent%/')",
          { wallClock } },
        { "10.30.0.10", C_write,
          "XHTTPSendRequest(driver, XHTTPClientSetup(driver), 'http://127.0.0.1:%silent%/', 'GET', '', '')", { wallClock } },
        // Entries within their own budget (however slow the machine) that together keep the lock
        // most of the window.
        { "10.30.0.11", C_timer, "local t = os.clock() while os.clock() - t < 0.2 do end",
          { "Lua driver stopped: script lock held too long within the time window" }, 20000 },
    };
    std::vector<std::thread> writers;
    for (const auto& row : rows)
    {
        const juce::String body = juce::String(row.body)
                                      .replace("%slow%", juce::String(slowReader.port))
                                      .replace("%silent%", juce::String(silent.port));
        juce::String script = "function LuaDriverInitialization(id) driver = id ";
        if (row.entry == C_init)
            script << body << " end";
        else if (row.entry == C_timer)
            script << "XStartTimer(id, 50) end function LuaTimerCallback() " << body << " end";
        else
            script << "end function LuaUIUpdatedCallback() " << body << " end";
        XLuaDeviceDriverManager::C_entryWallClockMilliseconds = row.wallClock;
        ASSERT_TRUE(start(row.address, script)) << row.address;
        XLuaDeviceDriverManager::C_entryWallClockMilliseconds = C_wallClock;
        if (row.entry == C_write)
        {
            const juce::uint32 address = XUtility::XconvertStringToIPAddress(row.address);
            writers.emplace_back([this, address] { manager->XcallLuaUIUpdatedCallback(address, "Volume", "3"); });
        }
        for (const char* expected : row.expected)
            EXPECT_TRUE(XwaitWithMessages([&] { return consoleOf(row.address).contains(expected); }, 10 * C_wallClock))
                << row.address << " " << expected << "\n" << consoleOf(row.address);
        // Every stop names its reason, never the memory error its refused message once gave.
        EXPECT_FALSE(consoleOf(row.address).contains("not enough memory")) << consoleOf(row.address);
        EXPECT_TRUE(neighbourTicksOn()) << row.address;
    }
    for (auto& writer : writers)
        writer.join();

    // The drivers with a refused finaliser are still there: the clearing closes their states,
    // returns, and a new driver starts after it.
    manager->XclearAllLuaDeviceDriverProcessing();
    EXPECT_EQ(manager->XgetNumberOfDrivers(), 0);
    ASSERT_TRUE(start("10.30.0.20", "function LuaDriverInitialization(id) XConsoleLog(id, 'started after\\n') end"));
    EXPECT_TRUE(waitFor("started after\n"));
}

TEST_F(XLuaDriverLimitsTest, ClearingDuringABlockingSendReturnsAndANewDriverStarts)
{
    XSlowPeer slowReader(0);
    // The send of a value-proxy write blocks on the peer; the clearing comes meanwhile.
    XLuaDeviceDriverManager::C_entryWallClockMilliseconds = 4000;
    const juce::String script = "function LuaDriverInitialization(id) driver = id end "
                                "function LuaUIUpdatedCallback() local c = XTCPClientSetup(driver, '127.0.0.1', "
                                + juce::String(slowReader.port)
                                + ", 0) XConsoleLog(driver, 'sending\\n') local chunk = string.rep('x', 65536) "
                                  "while true do XTCPClientSendMessage(driver, c, chunk) end end";
    ASSERT_TRUE(start("10.31.0.1", script));
    const juce::uint32 address = XUtility::XconvertStringToIPAddress("10.31.0.1");
    std::thread writer([&] { manager->XcallLuaUIUpdatedCallback(address, "Volume", "3"); });
    ASSERT_TRUE(waitFor("sending\n"));
    manager->XclearAllLuaDeviceDriverProcessing();
    writer.join();
    EXPECT_EQ(manager->XgetNumberOfDrivers(), 0);
    ASSERT_TRUE(start("10.31.0.2", "function LuaDriverInitialization(id) XConsoleLog(id, 'next driver\\n') end"));
    EXPECT_TRUE(waitFor("next driver\n"));
}

TEST_F(XLuaDriverLimitsTest, AThreadHoldingTheLockHoldsUpStartAndClearingOnlyUpToTheirLimits)
{
    XTestLogCapture log;
    XLuaDeviceDriverManager::C_startLockWaitMilliseconds = 200;
    XLuaDeviceDriverManager::C_clearLockWaitMilliseconds = 200;
    XLockHolder holder;
    ASSERT_TRUE(holder.holding());
    EXPECT_TRUE(start("10.32.0.1", "function LuaDriverInitialization(id) XConsoleLog(id, 'ran anyway\\n') end"));
    EXPECT_EQ(log.count("XLuaDeviceDriverProcessor->XstartProcessor: the global Lua lock was not free within 200 ms"), 1);
    manager->XclearAllLuaDeviceDriverProcessing();
    EXPECT_EQ(manager->XgetNumberOfDrivers(), 0);
    EXPECT_EQ(log.count("XLuaDeviceDriverManager::XclearAllLuaDeviceDriverProcessing: the global Lua lock was not free"), 1);
    holder.release();
    EXPECT_FALSE(console.seen("ran anyway"));

    // Once the lock is free, the next clearing deletes what was left and drivers start again.
    manager->XclearAllLuaDeviceDriverProcessing();
    ASSERT_TRUE(start("10.32.0.2", "function LuaDriverInitialization(id) XConsoleLog(id, 'runs\\n') end"));
    EXPECT_TRUE(waitFor("runs\n"));
}

TEST_F(XLuaDriverLimitsTest, ADriverHoldingMostOfItsMemoryWhileChurningFinishes)
{
    // 60 % of the cap stays live while four times the cap goes through as garbage: Lua's emergency
    // collection makes room before a refusal stops the driver. Only memory may stop it here.
    XLuaDeviceDriverManager::C_entryWallClockMilliseconds = 60000;
    XLuaDeviceDriverManager::C_entryCPUMilliseconds = 30000;
    XLuaDeviceDriverManager::C_lockWindowAllowedMilliseconds = XLuaDeviceDriverManager::C_lockWindowMilliseconds.load();
    const char* script = R"(
        function LuaDriverInitialization(id)
            local cap = 4 * 1024 * 1024
            keep = {}
            while true do
                collectgarbage()
                if collectgarbage('count') * 1024 >= 0.6 * cap then break end
                for i = 1, 100 do keep[#keep + 1] = string.rep('k', 1000) .. #keep end
            end
            local churned = 0
            for n = 1, 16000 do churned = churned + #(string.rep('c', 1000) .. n) end
            XConsoleLog(id, 'churned ' .. churned .. ' kept ' .. #keep .. '\n')
        end)";
    ASSERT_TRUE(start("10.33.0.1", script));
    EXPECT_TRUE(waitFor("churned ")) << console.last();
    EXPECT_FALSE(console.seen("Lua driver stopped")) << console.last();

    // Memory that is really used up still stops the driver, and says so.
    ASSERT_TRUE(start("10.33.0.2", "function LuaDriverInitialization(id) t = {} while true do t[#t + 1] = "
                                   "string.rep('m', 1000) .. #t end end"));
    EXPECT_TRUE(waitFor("*** Error *** Lua driver stopped: memory limit exceeded\n"));
}

using XLuaDriverCapsTest = XLuaDriverHarness;

TEST_F(XLuaDriverCapsTest, CapsRefuseTheObjectBeyondThemWithAConsoleLine)
{
    XDatagramPeer peer;
    XSlowPeer silent(0);
    std::vector<int> ports;
    for (int i = 0; i < 17; ++i)
    {
        juce::StreamingSocket probe;
        probe.createListener(0, "127.0.0.1");
        ports.push_back(probe.getBoundPort());
    }
    juce::String list;
    for (int port : ports)
        list << port << ",";
    ASSERT_EQ(run("ports = {" + list + "} return #ports"), "17");
    struct Row
    {
        const char* code;
        const char* result;
        const char* console;
    };
    const Row rows[] = {
        // The panel's own ports.
        { "return XTCPServerSetup(driver, 10004, 0), XUDPServerSetup(driver, 10005), XTCPServerSetup(driver, 19152, 0)",
          "0.0,0.0,0.0", "XTCPServerSetup: Error setup TCP server at Port : 19152 (port used by the panel)" },
        { "return XUDPServerSetup(driver, 10005)", "0.0", "XUDPServerSetup: Invalid UDP Server Port : 10005 (port used by the panel)" },
        // Clients of every kind count together: the 17th is refused.
        { "local n = 0 for i = 1, 6 do if XTCPClientSetup(driver, '127.0.0.1', ports[i], 0) > 0 then n = n + 1 end end "
          "for i = 1, 5 do if XURLClientSetup(driver) > 0 then n = n + 1 end if XHTTPClientSetup(driver) > 0 then n = n + 1 end end "
          "return n",
          "16", nullptr },
        { "return XURLClientSetup(driver), XHTTPClientSetup(driver), XTCPClientSetup(driver, '127.0.0.1', 1, 0)",
          "0.0,0.0,0.0", "XTCPClientSetup: Error the driver has reached its limit of clients : 16" },
        // Servers of both kinds count together: the 17th is refused.
        { "local n = 0 for i = 1, 8 do if XTCPServerSetup(driver, ports[i], 0) > 0 then n = n + 1 end "
          "if XUDPServerSetup(driver, ports[8 + i]) > 0 then n = n + 1 end end return n",
          "16", nullptr },
        { "return XTCPServerSetup(driver, ports[17], 0), XUDPServerSetup(driver, ports[17])", "0.0,0.0",
          "XUDPServerSetup: Error the driver has reached its limit of servers : 16" },
        // 16 servers and 16 clients are 32 sockets: a new pooled datagram socket is one too many.
        { "return XUDPClientSendMessage(driver, '127.0.0.1', %peer%, 0, 'x')", "false",
          "XUDPClientSendMessage: Error the driver has reached its limit of sockets : 32" },
        // Background requests: one in hand at a device that never answers, 64 waiting, the next refused.
        { "c = 1 return XURLSendBackgroundGetRequest(driver, c, 'http://127.0.0.1:%silent%/0')", "true", nullptr },
        { "local n = 0 for i = 1, 70 do if XURLSendBackgroundGetRequest(driver, c, 'http://127.0.0.1:%silent%/' .. i) "
          "then n = n + 1 end end return n",
          "64", "XURLSendBackgroundGetRequest: Error the driver has reached its limit of queued requests : 64" },
    };
    for (const auto& row : rows)
    {
        const juce::String code = juce::String(row.code)
                                      .replace("%peer%", juce::String(peer.port))
                                      .replace("%silent%", juce::String(silent.port));
        EXPECT_EQ(run(code), row.result) << row.code;
        if (row.console != nullptr)
            EXPECT_TRUE(console.seen(row.console)) << row.code << "\n" << console.last();
        if (juce::String(row.code).contains("/0'"))
            ASSERT_TRUE(XwaitUntil([&] { return silent.accepted.load() >= 1; }, 10000)); // the first is in hand
    }
}

TEST_F(XLuaDriverLimitsTest, AtExitTheManagerGoesWithItsDriversButStaysWhileADriverIsStuck)
{
    XTestLogCapture log;
    XLuaDeviceDriverManager::C_clearLockWaitMilliseconds = 200;
    ASSERT_TRUE(start("10.34.0.1", "function LuaDriverInitialization(id) XConsoleLog(id, 'up\\n') end"));
    ASSERT_TRUE(waitFor("up\n"));

    // A holder of the global lock stands for a script stuck in a library call: the driver cannot
    // be deleted under it, and the manager, which such a script may still call, is kept.
    XLockHolder holder;
    ASSERT_TRUE(holder.holding());
    XLuaDeviceDriverManager::XdeleteInstance();
    holder.release();
    EXPECT_EQ(XLuaDeviceDriverManager::C_Singleton, manager);
    EXPECT_EQ(XDSPGenericProxy::XgetLuaDeviceDriverWriter(), manager);
    EXPECT_EQ(log.count("XLuaDeviceDriverManager::XdeleteInstance: drivers still running, manager left to the exit : 1"), 1);

    // Once nothing holds it, the manager goes with its drivers, and with it the writer of the
    // value proxies; a later use makes a new, empty one.
    // (The stopped driver's thread ends on its own a moment after the lock is free.)
    manager->XremoveListener(&console);
    EXPECT_TRUE(XwaitUntil([] {
        XLuaDeviceDriverManager::XdeleteInstance();
        return XLuaDeviceDriverManager::C_Singleton == nullptr;
    }));
    EXPECT_EQ(XDSPGenericProxy::XgetLuaDeviceDriverWriter(), nullptr);
    XLuaDeviceDriverManager::XdeleteInstance(); // none left: nothing happens
    manager = XLuaDeviceDriverManager::XgetInstance();
    manager->XaddListener(&console);
    EXPECT_EQ(manager->XgetNumberOfDrivers(), 0);
    EXPECT_EQ(XDSPGenericProxy::XgetLuaDeviceDriverWriter(), manager);
}
