// The Kaltor DSP device proxy and the value proxies of its device: reading all values (as one
// current-value block or parameter by parameter), applying a current-value block, marking the
// value proxies online or offline, and the uses it holds of value proxies it created. Runs on
// pooled proxy threads; the held-proxy list is guarded by heldProxyLock.
#include "proxy/XKaltorDSPDeviceProxy.h"

#include "ids/XDSPDormekParameterID.h"
#include "proxy/XDSPProxyManager.h"
#include "ids/XKaltorDeviceID.h"
#include "net/XKaltorService.h"
#include "core/XLogger.h"
#include "core/XUtility.h"

bool XKaltorDSPDeviceProxy::XupdateAllDSPValueFromNetwork()
{
    return xreadAllValues(true);
}

bool XKaltorDSPDeviceProxy::xreadAllValues(bool logicApart)
{
    if (pendingValueRead.exchange(true))
        return true;
    bool result = true;
    {
        const XTurnLock::ScopedLockType sl(valueLock); // its release wakes the updates waiting for it
        ++valueReadsBegun;
        juce::OwnedArray<XDSPParameterID> parameters;
        xcollectValueParameters(parameters);
        const int behaviour = C_proxyBehaviour.load();
        if (behaviour == 1)
        {
            juce::Array<XDSPParameterID*, juce::DummyCriticalSection, 0> dsp, logic;
            for (auto* parameter : parameters)
                if (auto* dormek = dynamic_cast<XDSPDormekParameterID*>(parameter))
                    (logicApart && dormek->controlString.startsWith("/CTL/") ? logic : dsp).add(dormek);
            auto address = xaddressCopy();
            const bool dspRead = dsp.isEmpty() || XKaltorService::XsendDeviceDSPMultipleRead(address.get(), dsp);
            const bool logicRead = logic.isEmpty() || XKaltorService::XsendDeviceCTLMultipleRead(address.get(), logic);
            result = dspRead && logicRead;
        }
        else if (behaviour == 0)
            result = xreadValueBlock(!parameters.isEmpty());
        pendingValueRead = false;
    }
    return result;
}

void XKaltorDSPDeviceProxy::XwaitForValueRead()
{
    // A read the device answers ends within a moment, and the update goes after it; a read left
    // unanswered may hold the lock for its whole reply wait, and the device's updates (its
    // meters) are not held that long.
    // The updates after one that waited a read out do not wait for that read again.
    // Every release of the lock (the read's, another update's) wakes the update.
    const auto since = juce::Time::getMillisecondCounter();
    XTurnSignal::XWaiter waiter(valueLock.XturnKey());
    while (!valueLock.tryEnter())
    {
        const int read = valueReadsBegun.load();
        if (read == readWaitedOut.load())
            return;
        const auto waited = juce::Time::getMillisecondCounter() - since;
        if (waited >= (juce::uint32) C_updateWaitMilliseconds)
        {
            readWaitedOut = read;
            XTurnSignal::Xnotify(valueLock.XturnKey()); // the other updates waiting for that read go too
            return;
        }
        waiter.XwaitFor(std::chrono::milliseconds((juce::uint32) C_updateWaitMilliseconds - waited));
    }
    valueLock.exit();
}

bool XKaltorDSPDeviceProxy::xreadValueBlock(bool haveValueProxies)
{
    if (!progressActive.load())
        XsetProgressTotal(1);
    bool read = true;
    if (haveValueProxies)
    {
        juce::HeapBlock<unsigned char> buffer(C_valueBufferSize);
        unsigned int length = C_valueBufferSize;
        auto address = xaddressCopy();
        read = XKaltorService::XreadDeviceCurrentDSPValue(address.get(), buffer.get(), length)
               && xapplyDeviceCurrentValueToDSPProxy(buffer.get(), length);
    }
    progressActive = false;
    XsetProgressTotal(0);
    return read;
}

bool XKaltorDSPDeviceProxy::xapplyDeviceCurrentValueToDSPProxy(unsigned char* data, unsigned int length)
{
    if (data == nullptr)
        return true;
    XDSPDormekParameterID identity;
    identity.dspType = DORMEK_DSP_TYPE_KALTOR;
    identity.XsetDevicePhysicalID(XgetDeviceKey());
    unsigned int position = 0;
    unsigned char* target = nullptr;
    unsigned char* value = nullptr;
    unsigned int targetLength = 0, valueLength = 0;
    while (XUtility::XobtainNextTargetDataPairFromBuffer(data, length, position, target, targetLength, value,
                                                         valueLength))
    {
        if (target == nullptr || targetLength == 0)
            continue;
        juce::String controlString = XUtility::XconvertBytesToString(target, targetLength);
        if (!identity.XdecodeParameterFromControlString(controlString))
            continue;
        identity.XregenerateProxyKey();
        juce::String text = value != nullptr ? XUtility::XconvertBytesToString(value, valueLength) : juce::String();
        xapplyValue(identity, text);
    }
    return true;
}

// ------------------------------------------------------------------- the value-proxy manager's side

void XKaltorDSPDeviceProxy::xcollectValueParameters(juce::OwnedArray<XDSPParameterID>& parameters)
{
    parameters.clear();
    juce::Array<XDSPParameterID*, juce::DummyCriticalSection, 0> listed;
    XDSPProxyManager::XgetInstance()->XgetAllDSPProxyParametersForDevice((long long) XgetDeviceKey(), listed);
    // The listed identities belong to their value proxies; copies are taken at once, so that the
    // reads below never touch a proxy the manager may dispose of meanwhile.
    for (auto* id : listed)
        if (auto* dormek = dynamic_cast<XDSPDormekParameterID*>(id))
        {
            auto copy = std::make_unique<XDSPDormekParameterID>();
            copy->XcopyFromIDObject(dormek);
            parameters.add(copy.release());
        }
}

void XKaltorDSPDeviceProxy::xsetValueProxiesOnline(bool online)
{
    XDSPProxyManager::XgetInstance()->XupdateDSPProxyOnlineStatus((long long) XgetDeviceKey(), online);
}

void XKaltorDSPDeviceProxy::xapplyValue(XDSPDormekParameterID& identity, juce::String& value)
{
    auto* manager = XDSPProxyManager::XgetInstance();
    const auto deviceKey = (long long) XgetDeviceKey();
    if (!manager->XhasDSPProxy(deviceKey, &identity))
    {
        // Created with one use already raised for this device proxy, so that no cleanup pass
        // disposes of it before it is in the held list.
        auto* proxy = manager->XholdDSPProxyObject(deviceKey, &identity);
        if (proxy == nullptr)
            return;
        auto* dormek = dynamic_cast<XDSPDormekProxy*>(proxy);
        bool kept = false;
        {
            const juce::ScopedLock sl(heldProxyLock);
            if (dormek != nullptr && !heldValueProxies.contains(dormek))
            {
                heldValueProxies.add(dormek);
                kept = true;
            }
        }
        if (!kept)
            proxy->XdecreaseUseCount();
    }
    manager->XupdateDSPProxyValueFromNetwork(&identity, value);
}

void XKaltorDSPDeviceProxy::xreleaseHeldValueProxies()
{
    // One use back per held proxy; a proxy nobody else holds asks the manager for its cleanup.
    // Without a manager (it is deleted at quit) the proxies are gone with it.
    if (XDSPProxyManager::C_Singleton.load() != nullptr)
        for (auto* proxy : heldValueProxies)
            proxy->XdecreaseUseCount();
    heldValueProxies.clear();
}
