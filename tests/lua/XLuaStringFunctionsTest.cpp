// String functions that work in C, out of the instruction hook's sight, stay within a driver's
// limits: a pattern that backtracks without end, also called again and again under pcall or from
// gmatch and gsub, stops its driver with the instruction limit's error, a huge repeat fails its
// entry with Lua's memory error (a refused allocation the script could catch, the state goes on),
// while a neighbour keeps ticking; a repeat whose result is empty returns at once.
#include "tests/lua/XLuaDriverTestSupport.h"
#include "core/XUtility.h"

TEST_F(XLuaDriverTest, HostilePatternsAndRepeatsStopTheirDriverWhileANeighbourKeepsTicking)
{
    ASSERT_TRUE(start("10.26.0.1", R"(
        ticks = 0
        function LuaDriverInitialization(id) driver = id; XStartTimer(id, 50) end
        function LuaTimerCallback() ticks = ticks + 1; XConsoleLog(driver, 'alive ' .. ticks .. '\n') end)"));
    struct Case
    {
        const char* address;
        const char* code;
        const char* reason;
        bool stops = true;
    };
    const Case cases[] = {
        { "10.26.0.2", "string.find(string.rep('a', 30000), '.-.-.-.-b')", "limit of one call exceeded" },
        { "10.26.0.3", "string.rep('a', 2^20):find('.-b')", "limit of one call exceeded" },
        { "10.26.0.4", "while true do pcall(string.match, string.rep('a', 3000), '(.-)(.-)%2b') end", "limit of one call exceeded" },
        { "10.26.0.5", "for w in string.rep('a', 30000):gmatch('.-.-.-b') do end", "limit of one call exceeded" },
        { "10.26.0.6", "local s = string.rep('(', 20000) string.gsub(s, '%b()', '') string.gsub(s .. s, '.-.-b', '')",
          "limit of one call exceeded" },
        { "10.26.0.7", "string.rep('x', 2^30)", "not enough memory", false },
        { "10.26.0.8", "string.rep('ab', 2^28, ',')", "not enough memory", false },
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(start(c.address, juce::String("function LuaDriverInitialization(id) ") + c.code + " end")) << c.code;
        const int id = manager->XgetProcessorID(XUtility::XconvertStringToIPAddress(c.address));
        const juce::String own = juce::String(" Lua Processor ID : ") + juce::String(id) + "\n";
        EXPECT_TRUE(waitFor(own)) << c.code;
        const juce::String text = console.last(own);
        EXPECT_TRUE(text.contains("*** Error *** Lua driver stopped: ") == c.stops && text.contains(c.reason))
            << c.code << "\n" << text;
    }
    const int before = console.count();
    EXPECT_TRUE(XwaitWithMessages([&] { return console.count() > before + 3; }));
    EXPECT_TRUE(console.last("alive").contains("alive"));
}

TEST_F(XLuaDriverHarness, RepeatsWithAnEmptyResultReturnAtOnce)
{
    EXPECT_EQ(run("return #string.rep('', math.maxinteger), #string.rep('', math.maxinteger, ''), "
                  "#('x'):rep(math.mininteger), #string.rep('ab', 0, ',')"),
              "0,0,0,0");
    // The same driver goes on: its next entry runs.
    EXPECT_EQ(run("return ('ab'):rep(3, '-'), ('key=1'):match('(%w+)=(%d)')"), "ab-ab-ab,key,1");
}
