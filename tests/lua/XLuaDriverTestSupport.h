#pragma once
// A Lua driver under test: a driver definition holding the script, registration with the real
// driver manager (a real Lua state), the console as the manager's listeners receive it, and
// bounded waits that keep the message loop running, so that driver timers fire on the message
// thread as they do in the application. The drivers are cleared when the fixture ends.

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "ids/XDeviceGenericParameterID.h"
#include "object/XLuaDeviceDriverDefinition.h"
#include "lua/XLuaDeviceDriverManager.h"
#include "tests/support/XLoopbackPeer.h"

/** Keeps every console text the drivers pass on (each is the whole console of one driver). */
class XConsoleRecorder : public XLuaDeviceDriverListener
{
public:
    void XLuaDeviceDriverDataUpdated(XDSPGenericParameterID*, juce::var&, bool, XDSPProxy*&) override {}
    void XLuaDeviceDriverDataGetState(XDSPGenericParameterID*, juce::var&) override {}
    void XLuaDeviceDriverConsoleLogUpdated(juce::String& text) override
    {
        const juce::ScopedLock guard(lock);
        texts.add(text);
    }

    /** The last console text that holds the marker (a driver's own line). */
    juce::String last(const juce::String& marker = {})
    {
        const juce::ScopedLock guard(lock);
        for (int i = texts.size() - 1; i >= 0; --i)
            if (texts[i].contains(marker))
                return texts[i];
        return {};
    }
    bool seen(const juce::String& text)
    {
        const juce::ScopedLock guard(lock);
        for (auto& t : texts)
            if (t.contains(text))
                return true;
        return false;
    }
    int count()
    {
        const juce::ScopedLock guard(lock);
        return texts.size();
    }

    juce::CriticalSection lock;
    juce::StringArray texts;
};

/** Waits (running the message loop) until the condition holds; false after the limit. */
inline bool XwaitWithMessages(const std::function<bool()>& condition, int timeoutMilliseconds = 20000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}

class XLuaDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = XLuaDeviceDriverManager::XgetInstance();
        manager->XaddListener(&console);
        // Small limits keep a runaway script's test short.
        XLuaDeviceDriverManager::C_entryInstructionLimit = 30000000LL;
        XLuaDeviceDriverManager::C_entryCPUMilliseconds = 1500;
        XLuaDeviceDriverManager::C_memoryLimitBytes = 4LL * 1024 * 1024;
    }
    void TearDown() override
    {
        manager->XclearAllLuaDeviceDriverProcessing();
        manager->XremoveListener(&console);
    }

    /** Registers the script for the address; the definition names the parameters. */
    bool start(const juce::String& address, const juce::String& script, XDeviceGenericParameterID* values = nullptr,
               const juce::StringArray& names = {})
    {
        auto definition = std::make_unique<XLuaDeviceDriverDefinition>();
        definition->script = script;
        definition->definitionID = 4000001;
        for (auto& name : names)
        {
            auto* parameter = definition->deviceParamList.add(new XGenericParameterIDDescription());
            parameter->name = name;
        }
        juce::String ip = address, error;
        const bool ok = manager->XregisterLuaDeviceDriverProcessing(ip, definition.get(), values, error);
        lastError = error;
        return ok;
    }

    /** Waits until a console text holds the text. */
    bool waitFor(const juce::String& text, int timeoutMilliseconds = 20000)
    {
        return XwaitWithMessages([&] { return console.seen(text); }, timeoutMilliseconds);
    }

    XLuaDeviceDriverManager* manager = nullptr;
    XConsoleRecorder console;
    juce::String lastError;
};

/** A driver the test drives from outside: each run() hands Lua code to the driver through the
    value-proxy write path (LuaUIUpdatedCallback, under the global lock, as a value write does) and
    returns what the code returned, results joined by ","; the callbacks write one console line
    each ("created 1 1", "server data 5", ...), byte strings with zero bytes shown as "\0". */
class XLuaDriverHarness : public XLuaDriverTest
{
protected:
    static constexpr const char* C_script = R"(
        function LuaDriverInitialization(id) driver = id end
        function show(...)
            local t = table.pack(...)
            local out = {}
            for i = 1, t.n do
                local v = t[i]
                if type(v) == 'string' then v = v:gsub('%z', '\\0') end
                out[i] = tostring(v)
            end
            return table.concat(out, ',')
        end
        function LuaUIUpdatedCallback(key, code) XConsoleLog(driver, '\n' .. key .. '=' .. show(load(code)()) .. '\n') end
        function LuaTCPServerConnectionCreatedCallback(s, c) XConsoleLog(driver, 'created ' .. show(s, c) .. '\n') end
        function LuaTCPServerConnectionClosedCallback(s, c) XConsoleLog(driver, 'closed ' .. show(s, c) .. '\n') end
        serverBytes = 0
        function LuaTCPServerMessageReceivedCallback(s, c, data)
            serverBytes = serverBytes + #data
            XConsoleLog(driver, 'server data ' .. show(s, c, data) .. '\n')
            if echo then XTCPServerReplyMessage(driver, s, c, data) end
        end
        function LuaTCPClientMessageReceivedCallback(c, data) XConsoleLog(driver, 'client data ' .. show(c, data) .. '\n') end
        function LuaUDPServerMessageReceivedCallback(s, data)
            XConsoleLog(driver, 'datagram ' .. show(s, #data, data:sub(1, 16)) .. '\n')
        end
        function LuaURLReplyCallback(c, body, status, json)
            XConsoleLog(driver, 'url reply ' .. show(c, status, json, XURLJsonGetInteger(driver, c, 'volume')) .. '\n')
        end
        httpText = ''
        function LuaHTTPReplyCallback(c, text, n) httpText = httpText .. text; XConsoleLog(driver, 'http piece ' .. show(c) .. '\n') end
    )";

    void SetUp() override
    {
        XLuaDriverTest::SetUp();
        ASSERT_TRUE(start(C_address, C_script));
    }

    /** Runs the code in the driver and returns its results. */
    juce::String run(const juce::String& code)
    {
        const juce::String key = "r" + juce::String(++runs);
        EXPECT_TRUE(manager->XcallLuaUIUpdatedCallback(driverAddress(), key, code));
        const juce::String text = console.last("\n" + key + "=");
        const int at = text.lastIndexOf("\n" + key + "=");
        if (at < 0)
            return "<no result: " + console.last() + ">";
        return text.substring(at + key.length() + 2).upToFirstOccurrenceOf("\n", false, false);
    }

    static juce::uint32 driverAddress() { return (127u << 24) | 1u; }

    static constexpr const char* C_address = "127.0.0.1";
    int runs = 0;
};
