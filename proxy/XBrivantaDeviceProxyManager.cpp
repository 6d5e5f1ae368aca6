#include "proxy/XBrivantaDeviceProxyManager.h"

#include <climits>

#include "proxy/XBrivantaDSPDeviceProxy.h"
#include "ids/XBrivantaDeviceID.h"
#include "net/XBrivantaService.h"
#include "core/XLogger.h"

std::unique_ptr<XBrivantaDeviceProxyManager> XBrivantaDeviceProxyManager::C_Singleton;

XBrivantaDeviceProxyManager::XBrivantaDeviceProxyManager() : XDeviceProxyManager("XBrivantaDeviceProxyManager") {}

XBrivantaDeviceProxyManager::~XBrivantaDeviceProxyManager() = default;

XBrivantaDeviceProxyManager* XBrivantaDeviceProxyManager::XgetInstance()
{
    // Created once on the message thread during start-up, before any service event can arrive.
    if (C_Singleton == nullptr)
        C_Singleton = std::make_unique<XBrivantaDeviceProxyManager>();
    return C_Singleton.get();
}

void XBrivantaDeviceProxyManager::XdeleteInstance()
{
    C_Singleton.reset();
}

void XBrivantaDeviceProxyManager::xrequestDeviceInfo()
{
    XBrivantaService::XsendDeviceInfoRequest();
}

int XBrivantaDeviceProxyManager::XgetMissedInformationCount(long long key)
{
    const juce::ScopedLock guard(managerLock);
    return missedCounts[(juce::int64) key];
}

void XBrivantaDeviceProxyManager::XDeviceHeartBeatReceived(juce::uint64 key, juce::uint16 statusFlags)
{
    const auto signedKey = (long long) key;
    {
        XHeldProxy proxy(xfindAndHold(signedKey));
        if (proxy && (proxy->XisProxyOnline() || (statusFlags & 1) == 0))
        {
            {
                const juce::ScopedLock guard(managerLock);
                missedCounts.remove((juce::int64) signedKey);
            }
            proxy->XsetDeviceIDStatusFlag(statusFlags);
            proxy->XsetDeviceOnlineStatus(true);
            return;
        }
    }
    int count;
    {
        const juce::ScopedLock guard(managerLock);
        count = missedCounts[(juce::int64) signedKey];
        if (count == INT_MAX)
            return; // run past the largest count: no more requests
        missedCounts.set((juce::int64) signedKey, ++count);
    }
    if (count <= C_requestPeriod && (count & (count - 1)) == 0)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaDeviceProxyManager::XDeviceHeartBeatReceived: *** Sending missed device info request!");
        xrequestDeviceInfo();
    }
    else if (count > C_requestPeriod && count % C_requestPeriod == 0)
        xrequestDeviceInfo();
}

void XBrivantaDeviceProxyManager::XDeviceLocalProgressUpdate(juce::uint64 key, bool start, bool step,
                                                             const juce::String& text, double fraction)
{
    XHeldProxy proxy(xfindAndHold((long long) key));
    if (!proxy)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaDeviceProxyManager::XDeviceLocalProgressUpdate: Error locating device proxy object");
        return;
    }
    proxy->XupdateDeviceIDLocalProgress(start, step, text, fraction);
}

void XBrivantaDeviceProxyManager::XDeviceUDPTestResultReceived(juce::uint64 key)
{
    XHeldProxy proxy(xfindAndHold((long long) key));
    if (proxy)
        proxy->XhandleUDPTestReply();
}

void XBrivantaDeviceProxyManager::XDeviceInfoReceived(juce::uint64 key, XDeviceID* identity, bool online)
{
    if (identity == nullptr)
        return;
    const auto signedKey = (long long) key;
    std::vector<XBrivantaDeviceProxy*> retired;
    XBrivantaDeviceProxy* created = nullptr;
    XBrivantaDeviceProxy* updating = nullptr;
    bool isNew = false;
    {
        const juce::ScopedLock guard(managerLock);
        if (auto* existing = proxyMap[(juce::int64) signedKey])
        {
            if (existing->XisProxyOnline() || existing->XcopyDeviceID()->modelName == identity->modelName)
            {
                existing->XholdForCommand();
                updating = existing;
            }
            else
            {
                // Unlinked now; told and deleted after the lock is released.
                retired.push_back(xunlinkLocked(signedKey));
                missedCounts.remove((juce::int64) signedKey);
            }
        }
        if (updating == nullptr)
        {
            if (auto* definition = xfindDefinition("XDeviceInfoReceived", identity))
            {
                auto copy = std::make_unique<XBrivantaDeviceID>();
                copy->XcopyFromIDObject(identity, false);
                created = xcreateProxyLocked(signedKey, identity, definition, std::move(copy));
                if (created != nullptr)
                {
                    isNew = xinsertLocked(signedKey, created, retired);
                    created->XholdForCommand();
                }
            }
        }
    }
    if (updating != nullptr)
    {
        XHeldProxy proxy(updating);
        proxy->XcheckAndUpdateDeviceID(identity);
        proxy->XsetDeviceOnlineStatus(online);
        return;
    }
    for (auto* proxy : retired)
        xretire(proxy);
    if (created == nullptr)
        return;
    XHeldProxy proxy(created);
    if (isNew)
        xtellAdded(created, true);
    proxy->XsetDeviceOnlineStatus(online);
}

void XBrivantaDeviceProxyManager::XDevicePresetRecalled(juce::uint64 key)
{
    XHeldProxy proxy(xfindAndHold((long long) key));
    if (dynamic_cast<XBrivantaDSPDeviceProxy*>(proxy.get()) != nullptr)
        proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_READ_ALL_VALUES);
}

void XBrivantaDeviceProxyManager::XreadAllValuesOfDevices(const std::vector<long long>& keys)
{
    for (long long key : keys)
    {
        XHeldProxy proxy(xfindAndHold(key));
        if (proxy.get() != nullptr)
            proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_READ_ALL_VALUES);
    }
}

void XBrivantaDeviceProxyManager::XDeviceNetlistRenewed(juce::uint64 key)
{
    XHeldProxy proxy(xfindAndHold((long long) key));
    if (dynamic_cast<XBrivantaDSPDeviceProxy*>(proxy.get()) != nullptr)
        proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_NETLIST_RENEWED);
}
