#include "proxy/XDalmiranteDeviceProxyManager.h"

#include "ids/XDalmiranteDeviceID.h"
#include "object/XKaltorDeviceDefinition.h"

std::unique_ptr<XDalmiranteDeviceProxyManager> XDalmiranteDeviceProxyManager::C_Singleton;
juce::CriticalSection XDalmiranteDeviceProxyManager::C_createLock;

XDalmiranteDeviceProxyManager::XDalmiranteDeviceProxyManager()
    : XDeviceProxyRegistry<XDalmiranteDeviceProxy>("XDalmiranteDeviceProxyManager")
{
}

XDalmiranteDeviceProxyManager::~XDalmiranteDeviceProxyManager() = default;

XDalmiranteDeviceProxyManager* XDalmiranteDeviceProxyManager::XgetInstance()
{
    const juce::ScopedLock guard(C_createLock);
    if (C_Singleton == nullptr)
        C_Singleton = std::make_unique<XDalmiranteDeviceProxyManager>();
    return C_Singleton.get();
}

void XDalmiranteDeviceProxyManager::XDeviceHeartBeatReceived(unsigned long long key, bool& needsInformation)
{
    const juce::ScopedLock guard(managerLock);
    needsInformation = proxyMap[(juce::int64) key] == nullptr;
}

void XDalmiranteDeviceProxyManager::XNewDeviceHeartBeatReceived(unsigned long long key, const juce::String& model,
                                                                const juce::String& ip, const juce::String& gateway,
                                                                const juce::String& subnetMask, bool dhcp)
{
    if (model.isEmpty())
        return;
    XDalmiranteDeviceID heard;
    xfillHeartBeatRecord(heard, key, model, ip, gateway, subnetMask, dhcp);
    XDeviceInfoReceived(key, &heard, false);
}

void XDalmiranteDeviceProxyManager::XupdateDeviceOnlineCount(unsigned long long key)
{
    XHeldProxy proxy(xfindAndHold((long long) key));
    if (proxy)
        proxy->XsetDeviceOnlineStatus(true);
}

void XDalmiranteDeviceProxyManager::XupdateDeviceStatus(unsigned long long key, unsigned int status)
{
    XHeldProxy proxy(xfindAndHold((long long) key));
    if (proxy)
        proxy->XsetDeviceIDStatusFlag(status);
}

std::unique_ptr<XDeviceID> XDalmiranteDeviceProxyManager::XcopyDeviceIdentity(long long key)
{
    XHeldProxy proxy(xfindAndHold(key));
    return proxy ? proxy->XcopyDeviceID() : nullptr;
}

void XDalmiranteDeviceProxyManager::XDeviceInfoReceived(unsigned long long key, XDalmiranteDeviceID* record,
                                                        bool online)
{
    if (record == nullptr)
        return;
    const auto signedKey = (long long) key;
    bool isNew = false, updating = false;
    auto* proxy = xfindOrCreateHeld(
        signedKey, record,
        [record](XKaltorDeviceDefinition*) {
            auto copy = std::make_unique<XDalmiranteDeviceID>();
            copy->XcopyFromIDObject(record, false);
            return std::unique_ptr<XDeviceID>(std::move(copy));
        },
        isNew, updating);
    if (proxy == nullptr)
        return;
    XHeldProxy held(proxy);
    if (updating)
        proxy->XcheckAndUpdateDeviceID(record);
    xtellAdded(proxy, isNew);
    proxy->XsetDeviceOnlineStatus(online);
}
