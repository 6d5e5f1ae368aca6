#pragma once
// The online-action busy flag of a device proxy taken for the length of a scope: an online read,
// or the read-back that verifies an upload. A second online read finds the flag set and gives up
// (its caller reports success at once); a verification read waits until the running one has
// finished and then reads, so that it never passes without reading back. Command threads.

#include "proxy/XDeviceProxy.h"

class XOnlineActionGuard
{
public:
    /** Takes the flag under the device proxy lock. When it is set: gives up at once, or (waitWhenBusy)
        waits in short steps until it is clear; a thread asked to stop gives up. */
    XOnlineActionGuard(XDeviceProxy& owner, bool waitWhenBusy) : proxy(owner)
    {
        for (;;)
        {
            {
                const juce::ScopedLock sl(proxy.deviceProxyLock);
                if (!proxy.onlineActionBusy)
                {
                    proxy.onlineActionBusy = true;
                    held = true;
                    return;
                }
            }
            if (!waitWhenBusy || juce::Thread::currentThreadShouldExit())
                return;
            juce::Thread::sleep(C_pollMilliseconds);
        }
    }
    /** Clears the flag under the lock when this guard took it. */
    ~XOnlineActionGuard()
    {
        if (!held)
            return;
        const juce::ScopedLock sl(proxy.deviceProxyLock);
        proxy.onlineActionBusy = false;
    }

    bool XisTaken() const { return held; }

    static constexpr int C_pollMilliseconds = 10;

private:
    XDeviceProxy& proxy;
    bool held = false;

    JUCE_DECLARE_NON_COPYABLE(XOnlineActionGuard)
};
