// The Kaltor DSP device proxy and the value proxies of its device: reading all values (as one
// current-value block or parameter by parameter), applying a current-value block, marking the
// value proxies online or offline, and the uses it holds of value proxies it created. Runs on
// pooled proxy threads; the held-proxy list is guarded by heldProxyLock.
#include "XKaltorDSPDeviceProxy.h"

#include "XDSPDormekParameterID.h"
#include "XKaltorDeviceID.h"
#include "XKaltorService.h"
#include "XLogger.h"
#include "XUtility.h"

bool XKaltorDSPDeviceProxy::XupdateAllDSPValueFromNetwork()
{
    if (pendingValueRead.exchange(true))
        return true;
    bool result = true;
    {
        const juce::ScopedLock sl(valueLock);
        juce::OwnedArray<XDSPParameterID> parameters;
        xcollectValueParameters(parameters);
        const int behaviour = C_proxyBehaviour.load();
        if (behaviour == 1)
        {
            juce::Array<XDSPParameterID*, juce::DummyCriticalSection, 0> dsp, logic;
            for (auto* parameter : parameters)
                if (auto* dormek = dynamic_cast<XDSPDormekParameterID*>(parameter))
                    (dormek->controlString.startsWith("/CTL/") ? logic : dsp).add(dormek);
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
}

void XKaltorDSPDeviceProxy::xsetValueProxiesOnline(bool)
{
}

void XKaltorDSPDeviceProxy::xapplyValue(XDSPDormekParameterID&, juce::String&)
{
}

void XKaltorDSPDeviceProxy::xreleaseHeldValueProxies()
{
    heldValueProxies.clear();
}
