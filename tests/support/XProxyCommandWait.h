#pragma once
// A proxy that a test keeps on its stack must outlive the pooled commands queued for it: the
// processor thread still runs the finish hook and lets the proxy go after the command's outcome was
// reported. These wait for that, so a proxy is never destroyed under a processor. A device proxy
// that went online is on the network timer's tick, which calls it from the timer thread: it is taken
// off before it goes.

#include <juce_core/juce_core.h>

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
