#pragma once
// A Lua driver under test: a driver definition holding the script, registration with the real
// driver manager (a real Lua state), the console as the manager's listeners receive it, and
// bounded waits that keep the message loop running, so that driver timers fire on the message
// thread as they do in the application. The drivers are cleared when the fixture ends.

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "XDeviceGenericParameterID.h"
#include "XLuaDeviceDriverDefinition.h"
#include "XLuaDeviceDriverManager.h"
#include "support/XLoopbackPeer.h"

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
        XLuaDeviceDriverManager::C_memoryLimitBytes = 16LL * 1024 * 1024;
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
