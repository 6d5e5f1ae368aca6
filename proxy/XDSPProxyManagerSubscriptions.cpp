// The value-proxy manager's subscription lists, its cleanup of proxies nobody holds and its
// periodic reads. The tick runs on the message thread: it changes the maps under the lock and
// leaves every network message to the subscription sender's thread.
#include "proxy/XDSPProxyManager.h"

#include <map>

#include "net/XBrivantaService.h"
#include "ids/XDSPDormekParameterID.h"
#include "proxy/XDSPProxySubscriptionSender.h"
#include "ids/XDeviceID.h"
#include "net/XKaltorService.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"

void XDSPProxyManager::xcreateSubscriptionSender()
{
    subscriptionSender = std::make_unique<XDSPProxySubscriptionSender>();
}

void XDSPProxyManager::xdestroySubscriptionSender()
{
    // With the pointer null afterwards, XqueueSubscriptionMessage drops what it is given and
    // XwaitForUnsubscriptions returns true at once.
    subscriptionSender.reset();
}

void XDSPProxyManager::XqueueSubscriptionMessage(std::shared_ptr<XDeviceID> device, const juce::StringArray& targets,
                                                 bool subscribe)
{
    // A null device, an empty target list or a missing sender ends the call silently; callers such
    // as the cleanup pass rely on this and don't check first.
    if (device == nullptr || targets.isEmpty() || subscriptionSender == nullptr)
        return;
    subscriptionSender->Xqueue(std::move(device), targets, subscribe);
}

bool XDSPProxyManager::XwaitForUnsubscriptions(int timeoutMilliseconds)
{
    return subscriptionSender == nullptr || subscriptionSender->XwaitUntilSent(timeoutMilliseconds);
}

// ------------------------------------------------------------------------------ subscription lists

void XDSPProxyManager::XDSPSubscriptionStateChangedHandler(unsigned long long deviceKey, juce::String& controlString,
                                                           bool subscribed)
{
    // The list holds bare addresses, so adding, removing and copying its texts all happen under
    // this lock.
    const juce::ScopedLock sl(managerLock);
    auto* device = xfindDeviceLocked((long long) deviceKey);
    if (device == nullptr)
    {
        // No entry is created here: a device gets its entry with its proxies, so a change for an
        // unknown device is only logged.
        XLogger::Xlog(XLOG_ERROR,
                      "XDSPProxyManager::XDSPSubscriptionStateChangedHandler: Cannot locate device subscription list");
        return;
    }
    // Entries are compared by address: each is the control string inside a subscribed proxy.
    if (subscribed)
    {
        // Subscribing twice leaves one entry, while two proxies with equal texts keep one each,
        // since their strings have different addresses.
        device->subscriptions.addIfNotAlreadyThere(&controlString);
        return;
    }
    if (device->subscriptions.contains(&controlString))
        device->subscriptions.removeAllInstancesOf(&controlString);
    else
        XLogger::Xlog(XLOG_ERROR,
                      "XDSPProxyManager::XDSPSubscriptionStateChangedHandler: Cannot locate target to unsubscribe");
}

juce::StringArray XDSPProxyManager::XgetSubscriptionList(long long deviceKey)
{
    juce::StringArray texts;
    XObtainStartupSubscriptionTexts(deviceKey, texts);
    return texts;
}

void XDSPProxyManager::XObtainStartupSubscriptionTexts(long long deviceKey, juce::StringArray& targets)
{
    const juce::ScopedLock sl(managerLock);
    auto* device = xfindDeviceLocked(deviceKey);
    if (device == nullptr)
        return;
    // Cleared only once the device is found: for an unknown device the caller's list keeps what it
    // held.
    targets.clear();
    for (auto* text : device->subscriptions)
        targets.add(*text);
}

void XDSPProxyManager::XObtainStartupSubscriptionList(long long deviceKey, juce::Array<juce::String*>& targets)
{
    // Copies in a store of the calling thread: no address into a proxy leaves the lock.
    thread_local juce::StringArray copies;
    // Gathered under the lock first, then moved to the thread's store. An unknown device returns
    // before that, leaving both the caller's list and the texts of the thread's previous request
    // as they were.
    juce::StringArray texts;
    {
        const juce::ScopedLock sl(managerLock);
        auto* device = xfindDeviceLocked(deviceKey);
        if (device == nullptr)
            return;
        for (auto* text : device->subscriptions)
            texts.add(*text);
    }
    copies = texts;
    targets.clearQuick();
    // The addresses are taken only after the store has its final size, because growing it could
    // move the strings.
    for (auto& text : copies)
        targets.add(&text);
}

// ------------------------------------------------------------------------------ the tick

void XDSPProxyManager::XtimerCallback()
{
    // The static flag and counters let a tick with nothing to do skip the lock and the walk over
    // the devices.
    if (XDSPProxy::C_needDSPProxyCleanup.load())
        XcleanupUnheldProxies();
    if (XDSPProxy::C_owedWriteCount.load() > 0)
        XretryOwedWrites();
    if (XDSPProxy::C_checksOutCount.load() > 0)
        xendOverdueChecks();
    if (periodicReadEnabled.load() && XSystemSetting::C_classInitialized
        && XSystemSetting::C_Singleton.dsp3rdPartyPeriodicRead > 0)
    {
        // Each tick counts as 1000 ms, and fetch_sub returns the value before the subtraction.
        // From 5000 the ticks see 5000, 4000, 3000, 2000 and 1000, so the fifth one reads and the
        // countdown starts again.
        const int before = periodicReadCountdown.fetch_sub(1000);
        if (before <= 1000)
        {
            xrunPeriodicReads();
            periodicReadCountdown = XperiodicReadSeconds() * 1000;
        }
    }
}

int XDSPProxyManager::XcleanupUnheldProxies()
{
    // Cleared before the scan: a holder that lets go during the pass asks for the next one.
    XDSPProxy::C_needDSPProxyCleanup = false;
    // unheld and unheldDevices run in parallel: the same index gives a proxy and the key of its
    // device, which is needed after the maps have let go of both.
    juce::Array<XDSPProxy*> unheld;
    juce::Array<juce::int64> unheldDevices;
    juce::Array<XDeviceProxies*> removedDevices;
    {
        const juce::ScopedLock sl(managerLock);
        juce::Array<juce::int64> emptied;
        for (juce::HashMap<juce::int64, XDeviceProxies*>::Iterator entry(devices); entry.next();)
        {
            auto* device = entry.getValue();
            // Keys are collected first and removed afterwards, because removing from a HashMap
            // while iterating over it would upset the iterator.
            juce::Array<juce::int64> keys;
            for (juce::HashMap<juce::int64, XDSPProxy*>::Iterator proxy(device->proxies); proxy.next();)
                if (proxy.getValue()->XgetUseCount() <= 0)
                {
                    keys.add(proxy.getKey());
                    unheld.add(proxy.getValue());
                    unheldDevices.add(entry.getKey());
                }
            for (auto key : keys)
            {
                auto* proxy = device->proxies[key];
                device->proxies.remove(key);
                // Removed by value, since the alias map files the proxy under the hash of its
                // alias text and not under its proxy key.
                device->aliases.removeValue(proxy);
                if (auto* dormek = dynamic_cast<XDSPDormekProxy*>(proxy))
                {
                    // The listed address points into the proxy's identity, so it must leave the
                    // list before the proxy is deleted; otherwise the next copy of the
                    // subscription list would read freed memory.
                    auto* id = dormek->XgetDormekParameterID();
                    const juce::String* text = id != nullptr ? &id->controlString
                                                             : &XDSPDormekParameterID::C_emptyProtocolString;
                    device->subscriptions.removeAllInstancesOf(const_cast<juce::String*>(text));
                }
            }
            // Runs for every device in the map, also when it lost no proxy in this pass.
            if (device->proxies.size() > 0)
                XBrivantaService::C_Singleton.XaddInterestedDSPBroadcastDeviceID(entry.getKey());
            else
            {
                XBrivantaService::C_Singleton.XremoveInterestedDSPBroadcastDeviceID(entry.getKey());
                emptied.add(entry.getKey());
            }
        }
        for (auto key : emptied)
        {
            // Once out of the map the entry can't be found by other threads, so it can be deleted
            // after the lock is released.
            removedDevices.add(devices[key]);
            devices.remove(key);
        }
    }

    // Outside the lock: the unsubscriptions, one message per device, go to the sender thread.
    std::map<juce::int64, std::pair<std::shared_ptr<XDeviceID>, juce::StringArray>> unsubscriptions;
    for (int i = 0; i < unheld.size(); ++i)
    {
        auto* dormek = dynamic_cast<XDSPDormekProxy*>(unheld.getUnchecked(i));
        if (dormek == nullptr)
            continue;
        dormek->XremoveSubscriptionListener(this);
        if (!dormek->XisSubscribable())
            continue;
        auto& entry = unsubscriptions[unheldDevices.getUnchecked(i)];
        // One identity serves the whole device, taken from the first proxy that has one. If none
        // has, the entry stays empty and XqueueSubscriptionMessage ignores it.
        if (entry.first == nullptr)
            entry.first = dormek->XholdDeviceIDCache();
        if (entry.first != nullptr)
            entry.second.add(dormek->XgetDormekParameterID()->controlString);
    }
    // Must come before the deletions below: the identities and texts were copied out of proxies
    // that are about to go.
    for (auto& [deviceKey, entry] : unsubscriptions)
        XqueueSubscriptionMessage(entry.first, entry.second, false);

    // A proxy still used by a short hold goes when that hold ends.
    for (auto* proxy : unheld)
        proxy->XdeleteWhenIdle();
    for (auto* device : removedDevices)
    {
        device->owedWrites->Xclose(); // a writer still going on a deleted proxy starts nothing more
        delete device;
    }
    return unheld.size();
}

void XDSPProxyManager::xendOverdueChecks()
{
    // Held while called outside the lock: a cleanup pass meanwhile deletes them only afterwards.
    juce::Array<XDSPProxy*> held;
    {
        const juce::ScopedLock sl(managerLock);
        for (juce::HashMap<juce::int64, XDeviceProxies*>::Iterator device(devices); device.next();)
            for (juce::HashMap<juce::int64, XDSPProxy*>::Iterator entry(device.getValue()->proxies); entry.next();)
            {
                entry.getValue()->XholdForCommand();
                held.add(entry.getValue());
            }
    }
    for (auto* proxy : held)
    {
        // The release comes last, as the proxy may be deleted as soon as the hold ends.
        proxy->XendOverdueCheck();
        proxy->XreleaseAfterCommand();
    }
}

int XDSPProxyManager::XretryOwedWrites()
{
    // One look per device, outside the lock (the watch asks the lock for the owed proxies). An
    // offline proxy waits for its device to come back online (XsetProxyOnlineStatus).
    std::vector<std::shared_ptr<XOwedWriteWatch>> owed;
    {
        // The copied shared pointers keep each watch alive even if its device entry is removed
        // once the lock is released.
        const juce::ScopedLock sl(managerLock);
        for (juce::HashMap<juce::int64, XDeviceProxies*>::Iterator device(devices); device.next();)
            if (device.getValue()->owedWrites->XgetOwedCount() > 0)
                owed.push_back(device.getValue()->owedWrites);
    }
    int started = 0;
    // Counts at most one per device: with three devices owed and two looks that start a write, the
    // result is 2.
    for (auto& watch : owed)
        if (watch->XlookAgain())
            ++started;
    return started;
}

void XDSPProxyManager::XDSPKaltorDeviceAnswered(long long deviceKey)
{
    // The watch is called after XgetOwedWriteWatch has released the lock; a device without an
    // entry is ignored.
    if (auto watch = XgetOwedWriteWatch(deviceKey))
        watch->XnoteDeviceAnswers();
}

std::shared_ptr<XOwedWriteWatch> XDSPProxyManager::XgetOwedWriteWatch(long long deviceKey)
{
    const juce::ScopedLock sl(managerLock);
    auto* device = xfindDeviceLocked(deviceKey);
    return device != nullptr ? device->owedWrites : nullptr;
}

// The caller must end every hold with XreleaseAfterCommand, or the proxy could never be deleted.
// An unknown device gives an empty array.
juce::Array<XDSPProxy*> XDSPProxyManager::xholdOwed(long long deviceKey, bool withOffline)
{
    // Held for the watch: a cleanup pass meanwhile deletes them only once the watch lets go.
    juce::Array<XDSPProxy*> owing;
    const juce::ScopedLock sl(managerLock);
    if (auto* device = xfindDeviceLocked(deviceKey))
        for (juce::HashMap<juce::int64, XDSPProxy*>::Iterator entry(device->proxies); entry.next();)
            if (auto* proxy = entry.getValue(); proxy->XhasOwedWrite() && (withOffline || proxy->XisProxyOnline()))
            {
                proxy->XholdForCommand();
                owing.add(proxy);
            }
    return owing;
}

void XDSPProxyManager::xrunPeriodicReads()
{
    juce::Array<XDSPProxy*> due;
    {
        const juce::ScopedLock sl(managerLock);
        for (juce::HashMap<juce::int64, XDeviceProxies*>::Iterator entry(devices); entry.next();)
        {
            // Tests bits 48 to 55 of the key alone. 0x0001000000000005 gives 1 and is read;
            // 0x0100000000000005 shifts to 0x100, masks to 0 and is skipped.
            if ((((juce::uint64) entry.getKey() >> 48) & 0xFF) == 0)
                continue;
            for (juce::HashMap<juce::int64, XDSPProxy*>::Iterator proxy(entry.getValue()->proxies); proxy.next();)
            {
                proxy.getValue()->XholdForCommand();
                due.add(proxy.getValue());
            }
        }
    }
    // Reads run outside the lock, so reported values and lookups on other threads don't wait for
    // them.
    for (auto* proxy : due)
    {
        proxy->XreadProxyDSPValueFromNetwork();
        proxy->XreleaseAfterCommand();
    }
}
