#pragma once
// A real family proxy whose pooled commands are recorded instead of sent to a device: what the
// physical-device operations queued, read back with bounded waits.

#include <juce_core/juce_core.h>

#include <mutex>
#include <vector>

#include "proxy/XBaseProxy.h"
#include "tests/support/XProxyCommandWait.h"

/** A real family proxy whose pooled commands are recorded instead of sent to a device. */
template <class P>
struct Recording : P
{
    using P::P;
    using P::XperformRemoteCommand;
    /** The processor may still hold the proxy after the recorded command returned. */
    ~Recording() override { XwaitForProxyCommands(*this); }
    struct Command
    {
        int number;
        juce::Array<juce::var> values;
    };
    bool XperformRemoteCommand(XProxyCommandType c) override { return xrecord(c, {}); }
    bool XperformRemoteCommand(XProxyCommandType c, const juce::var& a1) override { return xrecord(c, { a1 }); }
    bool XperformRemoteCommand(XProxyCommandType c, const juce::var& a1, const juce::var& a2) override
    {
        return xrecord(c, { a1, a2 });
    }
    bool XperformRemoteCommand(XProxyCommandType c, const juce::var& a1, const juce::var& a2, const juce::var& a3) override
    {
        return xrecord(c, { a1, a2, a3 });
    }
    bool XperformRemoteCommand(XProxyCommandType c, const juce::var& a1, const juce::var& a2, const juce::var& a3,
                               const juce::var& a4, const juce::var& a5, const juce::var& a6, const juce::var& a7,
                               const juce::var& a8, const juce::var& a9) override
    {
        return xrecord(c, { a1, a2, a3, a4, a5, a6, a7, a8, a9 });
    }
    bool xrecord(XProxyCommandType c, juce::Array<juce::var> values)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            commands.push_back({ (int) c, values });
        }
        ran.signal();
        return true;
    }
    /** The next command a pooled thread ran (bounded wait); number -1 when none came. */
    Command next()
    {
        for (int i = 0; i < 100; ++i)
        {
            {
                std::lock_guard<std::mutex> guard(lock);
                if (taken < commands.size())
                    return commands[taken++];
            }
            ran.wait(100);
        }
        return { -1, {} };
    }
    size_t count()
    {
        std::lock_guard<std::mutex> guard(lock);
        return commands.size();
    }
    std::mutex lock;
    std::vector<Command> commands;
    size_t taken = 0;
    juce::WaitableEvent ran;
};
