// The Lua driver manager and processor with real Lua states: registration by address, the
// arguments of LuaDriverInitialization, start-up errors on the console, console trimming, the
// timer, sleep and console functions, and callbacks called by name.
#include "tests/lua/XLuaDriverTestSupport.h"
#include "core/XUtility.h"
#include "tests/support/XMalformedUTF8.h"

// Runs short Lua scripts as device drivers and judges them by the text that reaches a listening
// console. A test registers a script with start(), waits for a marker with waitFor(), and then
// reads the text through console.last() or console.seen(). The marker has to come last in the
// script's output, or the later checks could run before the text is there. Several tests count on
// the first driver getting ID 1, so the fixture has to hand each test a manager without drivers.
TEST_F(XLuaDriverTest, RegistrationIsOnePerAddressAndRefusesWhatIsNotAnAddress)
{
    EXPECT_TRUE(start("10.1.0.1", "function LuaDriverInitialization(id) XConsoleLog(id, 'first ' .. tostring(id)) end"));
    EXPECT_TRUE(waitFor("first 1.0"));
    EXPECT_EQ(manager->XgetProcessorID(XUtility::XconvertStringToIPAddress("10.1.0.1")), 1);

    // One duplicate, then four texts that give no usable address. All are refused with the same
    // message, which ends in the address text as it was passed, even when that is empty.
    for (const char* address : { "10.1.0.1", "not an address", "0.0.0.0", "10.1.0", "" })
    {
        EXPECT_FALSE(start(address, "")) << address;
        EXPECT_EQ(lastError, juce::String("Device Driver already registered for IP address : ") + address);
    }
    EXPECT_EQ(manager->XgetNumberOfDrivers(), 1);

    // The refused attempts used up no ID: the next driver gets 2, not 7.
    EXPECT_TRUE(start("10.1.0.2", ""));
    EXPECT_EQ(manager->XgetProcessorID(XUtility::XconvertStringToIPAddress("10.1.0.2")), 2);
    manager->XclearAllLuaDeviceDriverProcessing();
    EXPECT_EQ(manager->XgetNumberOfDrivers(), 0);
    EXPECT_TRUE(start("10.1.0.2", ""));
    EXPECT_EQ(manager->XgetProcessorID(XUtility::XconvertStringToIPAddress("10.1.0.2")), 1); // reused
}

TEST_F(XLuaDriverTest, StartUpErrorsGoToTheConsoleAndTheDriverStaysRegistered)
{
    struct Case
    {
        const char* address;
        const char* script;
        const char* expected;
    };
    // Each row gets one stage further: the text does not compile, the chunk compiles but raises an
    // error, and the chunk runs but defines no LuaDriverInitialization. In the last row the
    // function exists and raises a table, which holds no message text, yet the same line is
    // expected.
    const Case cases[] = {
        { "10.2.0.1", "this is not lua", "*** Error *** error detected trying to load Lua Script\n" },
        { "10.2.0.2", "error('chunk failed')", "*** Error *** error detected when trying initialization script by pcall\n" },
        { "10.2.0.3", "x = 1", "*** Error *** error detected when trying to call LuaDriverInitialization\n" },
        { "10.2.0.4", "function LuaDriverInitialization() error({}) end",
          "*** Error *** error detected when trying to call LuaDriverInitialization\n" },
    };
    for (const auto& c : cases)
    {
        // The result tells of the registration, not of the script, so it is true for a script that
        // cannot even be loaded.
        EXPECT_TRUE(start(c.address, c.script)) << c.address;
        EXPECT_TRUE(waitFor(c.expected)) << c.address;
    }
    // Lua's own message is expected besides the fixed line: this one comes from the second row,
    // the nil value from the third.
    EXPECT_TRUE(console.seen("chunk failed"));
    EXPECT_TRUE(console.seen("attempt to call a nil value"));
    EXPECT_EQ(manager->XgetNumberOfDrivers(), 4);
}

TEST_F(XLuaDriverTest, InitialisationGetsAFloatIDTheAddressAndTheParameterTable)
{
    // Values are matched by position with the names given to start(). There are five values and
    // four names, so 2.5 is left without one.
    XDeviceGenericParameterID values;
    values.XaddDeviceAttr(juce::String("Hall"));
    values.XaddDeviceAttr(true);
    values.XaddDeviceAttr((int) 7);
    // The zero in the middle shows that the length is carried along: text cut at the first zero
    // would arrive with 1 byte instead of 3.
    const unsigned char bytes[] = { 0x41, 0x00, 0x42 };
    values.XaddDeviceAttr(bytes, 3);
    values.XaddDeviceAttr(2.5);
    // The keys are sorted because pairs() promises no order. The empty key sorts first, which
    // explains the leading comma in the expected list.
    const char* script = R"(
        function LuaDriverInitialization(id, ip, parameters)
            local keys = {}
            for k in pairs(parameters) do keys[#keys + 1] = k end
            table.sort(keys)
            XConsoleLog(id, string.format('id=%s type=%s ip=%s keys=%s\n', tostring(id), math.type(id), ip,
                                          table.concat(keys, ',')))
            XConsoleLog(id, string.format('room=%s mute=%s gain=%s %s bytes=%d %d empty=%s\n', parameters.Room,
                tostring(parameters.Mute), tostring(parameters.Gain), math.type(parameters.Gain),
                #parameters.Code, parameters.Code:byte(2), tostring(parameters[''])))
        end)";
    ASSERT_TRUE(start("10.3.0.1", script, &values, { "Room", "Mute", "Gain", "Code" }));
    ASSERT_TRUE(waitFor("empty=", 3000)) << console.last();
    const juce::String text = console.last("empty=");
    EXPECT_TRUE(text.contains("id=1.0 type=float ip=10.3.0.1 keys=,Code,Gain,Mute,Room\n")) << text;
    // The fifth value has no name: it arrives under the empty key.
    EXPECT_TRUE(text.contains("room=Hall mute=true gain=7.0 float bytes=3 0 empty=2.5\n")) << text;
    // The line of a complete start-up reaches the listeners only with the driver's next line.
    EXPECT_FALSE(console.seen("Initialization Complete"));
}

TEST_F(XLuaDriverTest, ConsoleKeepsItsLastCharactersAndTakesTextAsGiven)
{
    // The 40 lines hold 99 letters and a line feed each, 4000 characters together, so the 3000
    // that may stay cannot reach back to the start. The number 12 is written as text straight
    // after the mark.
    const char* script = R"(
        function LuaDriverInitialization(id)
            XConsoleLog(id, 'abc')
            XConsoleLog(id, 'def')
            for i = 1, 40 do XConsoleLog(id, string.rep(string.char(64 + i % 26), 99) .. '\n') end
            XConsoleLog(id, 'end-mark')
            XConsoleLog(id, 12)
        end)";
    ASSERT_TRUE(start("10.4.0.1", script));
    ASSERT_TRUE(waitFor("end-mark12"));
    EXPECT_TRUE(console.seen("abcdef")); // no line feed added
    const juce::String last = console.last("end-mark12");
    EXPECT_LE(last.length(), 3000);
    // The lower bound catches a trimming that throws away far more than it has to.
    EXPECT_GT(last.length(), 1500);
    EXPECT_FALSE(last.contains("Start of Lua Driver"));
}

TEST_F(XLuaDriverTest, ConsoleTextsHoldingMalformedUTF8ArriveRepaired)
{
    juce::String script = "function LuaDriverInitialization(id)\n";
    std::string expected;
    for (const auto& c : C_malformedUTF8Cases)
    {
        // Each byte goes in as a Lua escape, 0x0A as \x0a, so the script's source stays plain
        // ASCII and the malformed bytes arise only inside Lua. The padding is needed because Lua
        // wants exactly two hex digits.
        script << "XConsoleLog(id, '<";
        for (unsigned char byte : c.bytes)
            script << "\\x" << juce::String::toHexString((int) byte).paddedLeft('0', 2);
        script << ">\\n')\n";
        // The angle brackets show whether a repair swallowed a character next to the bad bytes.
        expected += "<" + c.repaired + ">\n";
    }
    script << "XConsoleLog(id, 'end-mark') end";
    ASSERT_TRUE(start("10.4.0.2", script));
    ASSERT_TRUE(waitFor("end-mark"));
    const std::string text = XtextBytes(console.last("end-mark"));
    // All cases must stand in one console text, in order and up to the mark, so their total length
    // has to stay below the console's limit.
    EXPECT_NE(text.find(expected + "end-mark"), std::string::npos) << text;
}

TEST_F(XLuaDriverTest, TimerRunsEveryIntervalUntilStoppedAndWarnsAboutBadIntervals)
{
    // 49 is just below the smallest interval and 50 just on it. Ignored intervals still return
    // true, as does stopping when no timer runs. The ID is kept in a global because the timer
    // callback gets no arguments.
    const char* script = R"(
        ticks = 0
        function LuaDriverInitialization(id)
            driver = id
            XConsoleLog(id, 'neg=' .. tostring(XStartTimer(id, -5)) .. '\n')
            XConsoleLog(id, 'short=' .. tostring(XStartTimer(id, 49)) .. '\n')
            XConsoleLog(id, 'stop=' .. tostring(XStopTimer(id)) .. '\n')
            XConsoleLog(id, 'sleep=' .. tostring(XSleep(id, 0)) .. '\n')
            XStartTimer(id, 50)
        end
        function LuaTimerCallback()
            ticks = ticks + 1
            XConsoleLog(driver, 'tick ' .. ticks .. '\n')
            if ticks == 4 then XStopTimer(driver) end
        end)";
    ASSERT_TRUE(start("10.5.0.1", script));
    ASSERT_TRUE(waitFor("tick 4\n"));
    const juce::String text = console.last("tick 4");
    EXPECT_TRUE(text.contains("*** Warning *** XStartTimer called with negative interval. Ignored!neg=true\n"));
    EXPECT_TRUE(text.contains(
        "*** Warning *** XStartTimer inteval cannot be smaller than min interval : 50. Timer ignored!short=true\n"));
    // The first tick follows the completion line, so the timer does not fire while the
    // initialization is still running.
    EXPECT_TRUE(text.contains("stop=true\nsleep=true\n"
                              "------ Lua Driver Initialization Complete Successfully -------\ntick 1\n"));
    // Stopped after the fourth tick: a further wait brings no fifth.
    XwaitWithMessages([] { return false; }, 400);
    EXPECT_FALSE(console.seen("tick 5"));
}

TEST_F(XLuaDriverTest, AMissingCallbackWritesLuasErrorLineAndAnErrorTableTheUnknownLine)
{
    // The count goes up before the error is raised, so only the first tick fails. The second line
    // can appear only if the timer outlives a failed callback.
    const char* script = R"(
        function LuaDriverInitialization(id) driver = id; XStartTimer(id, 50) end
        calls = 0
        function LuaTimerCallback()
            calls = calls + 1
            if calls == 1 then error({}) end
            XStopTimer(driver)
            XConsoleLog(driver, 'second\n')
        end)";
    ASSERT_TRUE(start("10.6.0.1", script));
    EXPECT_TRUE(waitFor("Unknown Error when trying to call LuaTimerHandler\n"));
    EXPECT_TRUE(waitFor("second\n"));

    // No timer callback at all: every tick writes Lua's own error line.
    ASSERT_TRUE(start("10.6.0.2", "function LuaDriverInitialization(id) XStartTimer(id, 50) end"));
    EXPECT_TRUE(waitFor("attempt to call a nil value"));
}

TEST_F(XLuaDriverTest, FunctionsRefuseBadArgumentsAndForeignIDsWithoutAConsoleLine)
{
    // The second driver tries the first one's ID (1), numbers that do not fit and wrong types.
    ASSERT_TRUE(start("10.7.0.1", "function LuaDriverInitialization(id) end"));
    // Results are collected and written as one line at the end. Adding 2^32 to the ID would give
    // the driver's own ID again if it were cut to 32 bits, so false shows that the range is
    // checked. The brackets make an empty status visible, and the last call shows that an ID given
    // as numeric text is accepted.
    const char* script = R"(
        function LuaDriverInitialization(id)
            local r = {}
            r[#r + 1] = tostring(XConsoleLog(1, 'intruder'))
            r[#r + 1] = tostring(XStartTimer(1, 100))
            r[#r + 1] = tostring(XStopTimer(1))
            r[#r + 1] = tostring(XTCPServerClose(1, 1))
            r[#r + 1] = tostring(XUIUpdateRequest(1, 'Volume', 3))
            r[#r + 1] = '[' .. XUIGetStatus(1, 'Volume') .. ']'
            r[#r + 1] = tostring(XConsoleLog(0 / 0, 'x'))
            r[#r + 1] = tostring(XConsoleLog(math.huge, 'x'))
            r[#r + 1] = tostring(XConsoleLog(id + 2 ^ 32, 'x'))
            r[#r + 1] = tostring(XSleep(id, 'soon'))
            r[#r + 1] = tostring(XConsoleLog(id, {}))
            r[#r + 1] = tostring(XTCPServerSetup(id, 2 ^ 40, 0))
            r[#r + 1] = tostring(XConsoleLog(tostring(id), ''))
            XConsoleLog(id, 'results ' .. table.concat(r, ' ') .. '\n')
        end)";
    ASSERT_TRUE(start("10.7.0.2", script));
    ASSERT_TRUE(waitFor("results "));
    EXPECT_TRUE(console.seen("results false false false false false [] false false false false false 0.0 true\n"))
        << console.last("results");
    EXPECT_FALSE(console.seen("intruder"));
}
