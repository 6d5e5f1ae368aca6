#pragma once
// A proxy that a test keeps on its stack must outlive the pooled commands queued for it: the
// processor thread still runs the finish hook and lets the proxy go after the command's outcome was
// reported. These wait for that, so a proxy is never destroyed under a processor. A device proxy
// that went online is on the network timer's tick, which calls it from the timer thread: it is taken
// off before it goes.

#include <juce_core/juce_core.h>

#include <functional>

#include "net/XNetworkTimerManager.h"
#include "proxy/XBaseProxy.h"
#include "proxy/XDeviceProxy.h"

/** Waits (bounded) until no queued or running command holds the proxy; false on time-out. */
inline bool XwaitForProxyCommands(const XBaseProxy& proxy, int timeoutMilliseconds = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
    while (proxy.XgetPendingCommandCount() > 0)
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep(2);
    }
    return true;
}

/** Waits until no queued or running command holds the proxy for as long as the commands move: the
    bound starts again whenever the number of pending commands or the progress given (what the
    commands' peer has received, say) changes, so a loaded machine that runs them slowly does not
    outrun it. False once nothing moved for quietMilliseconds. */
inline bool XwaitForProxyCommandsWhileTheyMove(const XBaseProxy& proxy, const std::function<size_t()>& progress,
                                               int quietMilliseconds = 20000)
{
    int pending = proxy.XgetPendingCommandCount();
    size_t done = progress();
    auto end = juce::Time::getMillisecondCounter() + (juce::uint32) quietMilliseconds;
    while (pending > 0)
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep(5);
        const int pendingNow = proxy.XgetPendingCommandCount();
        const size_t doneNow = progress();
        if (pendingNow != pending || doneNow != done)
            end = juce::Time::getMillisecondCounter() + (juce::uint32) quietMilliseconds;
        pending = pendingNow;
        done = doneNow;
    }
    return true;
}

/** Declared right after a proxy on the stack: on leaving the scope, waits for its commands and takes
    a device proxy off the network timer's tick. */
class XProxyCommandWait
{
public:
    explicit XProxyCommandWait(const XBaseProxy& p) : proxy(p) {}
    ~XProxyCommandWait()
    {
        XwaitForProxyCommands(proxy);
        if (auto* device = dynamic_cast<const XDeviceProxy*>(&proxy))
            XNetworkTimerManager::XremoveFromExistingTick(const_cast<XDeviceProxy*>(device));
    }

private:
    const XBaseProxy& proxy;
};
