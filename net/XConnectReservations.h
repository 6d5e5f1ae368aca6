#pragma once
// The keys of a client pool whose new connection is being connected now, without the pool's lock:
// a device that does not answer costs its connect up to the connect time-out, during which
// requests to other devices and the pool's tick (the message thread's) must not wait. One caller
// connects a key; others asking for the same key meanwhile wait for that connect's outcome
// without the pool's lock, and then look again. Used under the pool's lock, save XwaitOrReserve's
// wait.

#include <juce_core/juce_core.h>
#include <map>
#include <memory>

#include "net/XDeviceAbsenceWatch.h"

class XConnectReservations
{
public:
    /** The look-up of a pool: with lock held, found(connection) tells whether the look-up ends
        there (connection then is what it returns, null for none); otherwise the key is reserved
        for the caller (reserved is set; the caller connects and then calls Xrelease), unless its
        device is away (XDeviceAbsenceWatch: null at once), or it waits at most waitMilliseconds,
        without the lock, for the caller connecting it and looks again. */
    template <class Connection, class Found>
    Connection* XwaitOrReserve(juce::CriticalSection& lock, const juce::String& key, const juce::String& address,
                               int port, int waitMilliseconds, bool& reserved, Found&& found)
    {
        reserved = false;
        for (;;)
        {
            std::shared_ptr<juce::WaitableEvent> pending;
            {
                const juce::ScopedLock guard(lock);
                Connection* connection = nullptr;
                if (found(connection))
                    return connection;
                const auto entry = connecting.find(key);
                if (entry == connecting.end())
                {
                    // A device known away is not connected to: the watch looks at it for every pool.
                    if (!XDeviceAbsenceWatch::XmayConnect(address, port))
                        return nullptr;
                    connecting[key] = std::make_shared<juce::WaitableEvent>(true);
                    reserved = true;
                    return nullptr;
                }
                pending = entry->second;
            }
            pending->wait(waitMilliseconds);
        }
    }

    /** The caller's connect of the key has ended (the connection is in the pool or failed): the
        callers waiting for it look again. With the pool's lock. */
    void Xrelease(const juce::String& key)
    {
        const auto entry = connecting.find(key);
        if (entry == connecting.end())
            return;
        entry->second->signal();
        connecting.erase(entry);
    }

    /** True while a connect runs; with the pool's lock. */
    bool XisConnecting() const { return !connecting.empty(); }

private:
    std::map<juce::String, std::shared_ptr<juce::WaitableEvent>> connecting;
};
