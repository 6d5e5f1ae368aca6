// A driver's script runs sandboxed: only harmless libraries, text chunks only, and every entry
// limited in instructions, CPU time and memory. A runaway or greedy script, also one that catches
// errors or hides in a coroutine, and also one entered from its timer on the message thread, is
// stopped and its driver marked failed, while the other drivers keep running. The global lock:
// while a script holds it the message thread keeps going and the timer retries shortly after.
#include "tests/lua/XLuaDriverTestSupport.h"
#include "lua/XLuaDeviceDriverProcessor.h"
#include "core/XUtility.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
// A driver that keeps ticking, to show it survives its neighbour's stop.
const char* const C_tickingScript = R"(
    ticks = 0
    function LuaDriverInitialization(id) driver = id; XStartTimer(id, 50) end
    function LuaTimerCallback() ticks = ticks + 1; XConsoleLog(driver, 'alive ' .. ticks .. '\n') end)";
} // namespace

TEST_F(XLuaDriverTest, SandboxOffersOnlyHarmlessLibrariesAndTextChunks)
{
    const char* script = R"(
        function LuaDriverInitialization(id)
            local checks = {
                io = io == nil, package = package == nil, debug == nil, require = require == nil,
                dofile = dofile == nil, loadfile = loadfile == nil, dump = string.dump == nil,
                execute = os.execute == nil, remove = os.remove == nil, getenv = os.getenv == nil,
                exit = os.exit == nil, time = type(os.time()) == 'number', clock = type(os.clock()) == 'number',
                date = type(os.date('%Y')) == 'string', coroutine = type(coroutine.wrap) == 'function',
                utf8 = utf8.char(72, 105) == 'Hi', math = math.floor(2.5) == 2, text = load('return 5')() == 5,
                binary = select(2, load('\27Lua\83\0', 'x', 'b')) ~= nil,
                binaryMode = select(2, load('\27Lua\83\0')) ~= nil,
                methodDump = ('').dump == nil,
            }
            local failed = {}
            for name, ok in pairs(checks) do if not ok then failed[#failed + 1] = name end end
            table.sort(failed)
            XConsoleLog(id, 'sandbox failed=[' .. table.concat(failed, ',') .. ']\n')
        end)";
    ASSERT_TRUE(start("10.20.0.1", script));
    ASSERT_TRUE(waitFor("sandbox failed=")) << console.last();
    EXPECT_TRUE(console.seen("sandbox failed=[]\n")) << console.last("sandbox");

    // A precompiled script is refused as a load error.
    ASSERT_TRUE(start("10.20.0.2", juce::String::fromUTF8("\x1bLua\x53")));
    EXPECT_TRUE(waitFor("*** Error *** error detected trying to load Lua Script\n"));
}

TEST_F(XLuaDriverTest, RunawayAndGreedyScriptsAreStoppedWhileANeighbourKeepsRunning)
{
    XTestLogCapture log;
    ASSERT_TRUE(start("10.21.0.1", C_tickingScript));
    struct Case
    {
        const char* address;
        const char* script;
        const char* reason;
    };
    const Case cases[] = {
        { "10.21.0.2", "function LuaDriverInitialization(id) while true do end end", "limit of one call exceeded" },
        { "10.21.0.3", "function LuaDriverInitialization(id) while true do pcall(function() while true do end end) end end",
          "limit of one call exceeded" },
        { "10.21.0.4",
          "function LuaDriverInitialization(id) local c = coroutine.wrap(function() while true do end end); "
          "while true do pcall(c) end end",
          "limit of one call exceeded" },
        { "10.21.0.5",
          "function LuaDriverInitialization(id) t = {}; while true do "
          "pcall(function() t[#t + 1] = string.rep('x', 1000) .. #t end) end end",
          "memory limit exceeded" },
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(start(c.address, c.script)) << c.address;
        const int id = manager->XgetProcessorID(XUtility::XconvertStringToIPAddress(c.address));
        const juce::String own = juce::String(" Lua Processor ID : ") + juce::String(id) + "\n";
        EXPECT_TRUE(waitFor(own)) << c.address;
        const juce::String text = console.last(own);
        EXPECT_TRUE(text.contains("*** Error *** Lua driver stopped: ") && text.contains(c.reason)) << text;
    }
    EXPECT_EQ(log.count("XLuaDeviceDriverProcessor->xcheckStopped: Lua driver stopped"), 4);
    const int before = console.count();
    EXPECT_TRUE(XwaitWithMessages([&] { return console.count() > before + 3; }));
    EXPECT_TRUE(console.seen("alive"));
}

TEST_F(XLuaDriverTest, AScriptThatOnlyLoopsIsStoppedAlsoWhenEnteredFromItsTimer)
{
    const char* script = R"(
        function LuaDriverInitialization(id) driver = id; XStartTimer(id, 50) end
        function LuaTimerCallback() XConsoleLog(driver, 'entered\n'); while true do end end)";
    ASSERT_TRUE(start("10.22.0.1", script));
    ASSERT_TRUE(waitFor("*** Error *** Lua driver stopped: "));
    // The timer is stopped with the driver: no second entry.
    XwaitWithMessages([] { return false; }, 300);
    EXPECT_EQ(console.last("entered").indexOf("entered"), console.last("entered").lastIndexOf("entered"));
}

TEST_F(XLuaDriverTest, WhileAScriptHoldsTheLockTheMessageThreadRunsAndTheTimerRetries)
{
    ASSERT_TRUE(start("10.23.0.1", C_tickingScript));
    ASSERT_TRUE(waitFor("alive 1\n"));

    // Another thread holds the global lock as a callback on a network thread does.
    std::atomic<bool> holding { false }, release { false };
    std::thread holder([&] {
        const juce::GenericScopedLock<XLuaScriptLock> lock(XLuaDeviceDriverManager::C_luaSingleThreadLock);
        holding = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    ASSERT_TRUE(XwaitUntil([&] { return holding.load(); }));
    const int ticksBefore = console.count();
    std::atomic<int> posted { 0 };
    for (int i = 0; i < 20; ++i)
        juce::MessageManager::callAsync([&] { ++posted; });
    EXPECT_TRUE(XwaitWithMessages([&] { return posted.load() == 20; }, 5000)); // the message thread goes on
    XwaitWithMessages([] { return false; }, 200);
    EXPECT_EQ(console.count(), ticksBefore); // no tick while the lock is held
    release = true;
    holder.join();
    EXPECT_TRUE(XwaitWithMessages([&] { return console.count() > ticksBefore; }, 5000));
}

TEST_F(XLuaDriverTest, ClearingDuringASleepingCallbackNeitherDeadlocksNorWaitsForTheSleep)
{
    // The driver sleeps for a minute inside a callback on another thread (the value-proxy write
    // path), holding the global lock; clearing wakes it instead of waiting.
    const char* script = R"(
        function LuaDriverInitialization(id) driver = id end
        function LuaUIUpdatedCallback(key, value) XConsoleLog(driver, 'sleeping\n'); XSleep(driver, 60000) end)";
    ASSERT_TRUE(start("10.24.0.1", script));
    const uint32_t address = XUtility::XconvertStringToIPAddress("10.24.0.1");
    std::thread writer([&] { manager->XcallLuaUIUpdatedCallback(address, "Volume", "3"); });
    ASSERT_TRUE(waitFor("sleeping\n"));
    const auto started = juce::Time::getMillisecondCounter();
    manager->XclearAllLuaDeviceDriverProcessing();
    writer.join();
    EXPECT_LT(juce::Time::getMillisecondCounter() - started, 30000u);
    EXPECT_EQ(manager->XgetNumberOfDrivers(), 0);
}
