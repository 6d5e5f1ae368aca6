#include "proxy/XKaltorDeviceProxyManager.h"

#include <sys/time.h>

#include "object/XDeviceModelDefinition.h"
#include "object/XKaltorDeviceDefinition.h"
#include "ids/XKaltorDeviceID.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XKaltorDeviceProxy.h"
#include "core/XLogger.h"
#include "core/XUtility.h"

std::unique_ptr<XKaltorDeviceProxyManager> XKaltorDeviceProxyManager::C_Singleton;

XKaltorDeviceProxyManager::XKaltorDeviceProxyManager() : XDeviceProxyManager("XKaltorDeviceProxyManager") {}

XKaltorDeviceProxyManager::~XKaltorDeviceProxyManager() = default;

XKaltorDeviceProxyManager* XKaltorDeviceProxyManager::XgetInstance()
{
    // Created once on the message thread during start-up, before any service event can arrive.
    if (C_Singleton == nullptr)
        C_Singleton = std::make_unique<XKaltorDeviceProxyManager>();
    return C_Singleton.get();
}

void XKaltorDeviceProxyManager::XdeleteInstance()
{
    C_Singleton.reset();
}

juce::int64 XKaltorDeviceProxyManager::xnowMilliseconds()
{
    timeval now {};
    gettimeofday(&now, nullptr);
    return (juce::int64) now.tv_sec * 1000 + now.tv_usec / 1000;
}

void XKaltorDeviceProxyManager::XDeviceHeartBeatReceived(unsigned long long key, bool& duplicate, bool& isNew,
                                                         bool& requestInfo)
{
    const auto now = xnowMilliseconds();
    const auto signedKey = (juce::int64) key;
    const juce::ScopedLock guard(managerLock);
    if (lastHeartBeat.contains(signedKey))
    {
        const auto gap = now - lastHeartBeat[signedKey];
        if (gap < C_duplicateMilliseconds && std::abs(gap) <= C_clockJumpMilliseconds)
        {
            duplicate = true;
            isNew = requestInfo = false;
            return;
        }
    }
    duplicate = false;
    lastHeartBeat.set(signedKey, now);
    auto* proxy = dynamic_cast<XKaltorDeviceProxy*>(proxyMap[signedKey]);
    if (proxy == nullptr)
    {
        isNew = requestInfo = true;
        return;
    }
    // The request time is the proxy's, read and written only under the manager lock.
    isNew = false;
    requestInfo = now - proxy->lastInfoRequestTime > C_infoRequestMilliseconds;
    if (requestInfo)
        proxy->lastInfoRequestTime = now;
}

void XKaltorDeviceProxyManager::XNewDeviceHeartBeatReceived(unsigned long long key, const juce::String& model,
                                                            const juce::String& ip, const juce::String& gateway,
                                                            const juce::String& mask, bool dhcp)
{
    if (model.isEmpty())
        return;
    XKaltorDeviceID heard;
    xfillHeartBeatRecord(heard, key, model, ip, gateway, mask, dhcp);
    XDeviceInfoReceived(key, &heard, false, false);
}

void XKaltorDeviceProxyManager::XUpdateDeviceIPConfigAfterFailed(unsigned long long key, const juce::String& ip,
                                                                 const juce::String& gateway,
                                                                 const juce::String& mask, bool dhcp)
{
    XHeldProxy proxy(xfindAndHold((long long) key));
    if (!proxy)
        return;
    const bool changed = proxy->XchangeDeviceID([&](XDeviceID& held) {
        auto* kaltor = dynamic_cast<XKaltorDeviceID*>(&held);
        if (kaltor == nullptr)
            return false;
        if (kaltor->ipText == ip && XUtility::XconvertIpAddressToString(kaltor->gateway) == gateway
            && XUtility::XconvertIpAddressToString(kaltor->subnetMask) == mask && (kaltor->dhcp != 0) == dhcp)
            return false;
        unsigned char bytes[4];
        if (XUtility::XconvertStringToIPAddress(ip, bytes))
            kaltor->XsetDeviceIP(bytes);
        if (XUtility::XconvertStringToIPAddress(gateway, bytes))
            std::memcpy(kaltor->gateway, bytes, 4);
        if (XUtility::XconvertStringToIPAddress(mask, bytes))
            kaltor->XsetDeviceSubnetMask(bytes);
        kaltor->dhcp = dhcp ? 1 : 0;
        return true;
    });
    if (changed)
        proxy->XsendAction(XDeviceProxy::C_actionIdentity);
    // Out of step until its online action succeeds again.
    proxy->XsetDeviceDataStatus(2);
}

void XKaltorDeviceProxyManager::XupdateDeviceOnlineCount(unsigned long long key, unsigned int statusFlags)
{
    XHeldProxy proxy(xfindAndHold((long long) key));
    if (!proxy)
        return;
    proxy->XsetDeviceOnlineStatus(true);
    proxy->XsetDeviceIDStatusFlag(statusFlags);
}

void XKaltorDeviceProxyManager::XDeviceLocalProgressUpdate(unsigned long long key, bool start, bool step,
                                                           const juce::String& text, double fraction)
{
    XHeldProxy proxy(xfindAndHold((long long) key));
    if (!proxy)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorDeviceProxyManager::XDeviceLocalProgressUpdate: Error locating device proxy object");
        return;
    }
    proxy->XupdateDeviceIDLocalProgress(start, step, text, fraction);
}

void XKaltorDeviceProxyManager::XDeviceUDPTestResultReceived(unsigned long long key)
{
    XHeldProxy proxy(xfindAndHold((long long) key));
    if (proxy)
        proxy->XhandleUDPTestReply();
}

void XKaltorDeviceProxyManager::XDeviceCheckDSPAllowUpdate(unsigned long long key)
{
    // Found under the manager lock and held; the wait happens outside it.
    XHeldProxy proxy(xfindAndHold((long long) key));
    if (auto* dsp = dynamic_cast<XKaltorDSPDeviceProxy*>(proxy.get()))
        dsp->XwaitForValueRead();
}

void XKaltorDeviceProxyManager::XDeviceMayHaveRestarted(unsigned long long key)
{
    XHeldProxy proxy(xfindAndHold((long long) key));
    if (auto* dsp = dynamic_cast<XKaltorDSPDeviceProxy*>(proxy.get()))
        if (dsp->XisProxyOnline())
            dsp->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_READ_ALL_VALUES);
}

bool XKaltorDeviceProxyManager::xisKeptProxy(XBaseProxy* object)
{
    return dynamic_cast<XKaltorDeviceProxy*>(object) != nullptr;
}

void XKaltorDeviceProxyManager::XDeviceInfoReceived(unsigned long long key, XDeviceID* identity, bool online,
                                                    bool wideArea)
{
    if (identity == nullptr)
        return;
    const auto signedKey = (long long) key;
    if (auto* kaltor = dynamic_cast<XKaltorDeviceID*>(identity))
        kaltor->remote = wideArea;
    bool isNew = false, updating = false;
    auto* proxy = xfindOrCreateHeld(
        signedKey, identity,
        [identity](XKaltorDeviceDefinition* definition) {
            auto copy = std::make_unique<XKaltorDeviceID>();
            copy->XcopyFromIDObject(identity, false);
            XKaltorDeviceProxy::XresolveCardDefinitions(*copy, definition->deviceModelDefinition);
            return std::unique_ptr<XDeviceID>(std::move(copy));
        },
        isNew, updating);
    if (proxy == nullptr)
        return;
    XHeldProxy held(proxy);
    if (wideArea)
    {
        proxy->countdownBase = C_wideAreaCountdownBase;
        if (proxy->XisProxyOnline())
            proxy->XsetDeviceOnlineStatus(true); // re-arms to the wide-area countdown
    }
    if (!isNew)
        proxy->XcheckAndUpdateDeviceID(identity);
    xtellAdded(proxy, isNew);
    if (online && proxy->XisProxyOnline() && proxy->XgetDeviceDataStatus() == 2)
        proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE);
    proxy->XsetDeviceOnlineStatus(online);
}
