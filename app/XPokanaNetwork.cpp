// The panel on the network: the start of the services in main-loop state 2, suspend, resume and
// the teardown. Message thread.
#include "app/XPokana.h"
#include "core/XLiteral.h"
#include "lua/XLuaDeviceDriverManager.h"
#include "net/X3rdPartyService.h"
#include "net/XBrivantaService.h"
#include "net/XDalmiranteService.h"
#include "net/XGenericDSPService.h"
#include "net/XIP232Service.h"
#include "net/XKaltorService.h"
#include "proxy/XBrivantaDeviceProxyManager.h"
#include "proxy/XDSPProxyManager.h"
#include "proxy/XDalmiranteDeviceProxyManager.h"
#include "proxy/XKaltorDeviceProxyManager.h"

namespace
{
constexpr int C_portsFailedLiteral = 116;
constexpr int C_portsAdviceLiteral = 117;
constexpr int C_serviceStopMilliseconds = 10000;
} // namespace

juce::String XPokana::xfailedPortsText(const juce::Array<int>& failedPorts)
{
    juce::String text = XLiteral::XgetText(C_portsFailedLiteral);
    for (const int port : failedPorts)
        text << "    " << port << "\n";
    return text + XLiteral::XgetText(C_portsAdviceLiteral);
}

void XPokana::xstartNetworkServices()
{
    auto& brivanta = XBrivantaService::C_Singleton;
    brivanta.XstartService();
    if (!brivanta.failedPorts.isEmpty())
        xshowWarning(xfailedPortsText(brivanta.failedPorts));

    auto& kaltor = XKaltorService::C_Singleton;
    kaltor.XaddControlCommandListener(this);
    kaltor.XstartClient();
    const juce::Array<int> failedPorts = kaltor.XstartService();
    if (!failedPorts.isEmpty())
        xshowWarning(xfailedPortsText(failedPorts));
    kaltor.startThread();

    X3rdPartyService::XstartClient();
    X3rdPartyService::C_Singleton.startThread();
    XGenericDSPService::XstartClient();
    XGenericDSPService::C_Singleton.startThread();

    // How the DSP device proxies read values (FULL_PARAM_READ) was set before the window opened.
    brivanta.XaddDeviceServiceListener(XBrivantaDeviceProxyManager::XgetInstance());
    kaltor.XaddDeviceServiceListener(XKaltorDeviceProxyManager::XgetInstance());

    XDalmiranteService::C_Singleton.XaddDeviceServiceListener(XDalmiranteDeviceProxyManager::XgetInstance());
    xstartDiscovery();

    auto* values = XDSPProxyManager::XgetInstance();
    values->XattachToNetwork();
    XLuaDeviceDriverManager::XgetInstance()->XaddListener(values);
    networkStarted = true;
}

void XPokana::xstopNetworkServices()
{
    if (!networkStarted)
        return;
    networkStarted = false;

    auto& brivanta = XBrivantaService::C_Singleton;
    auto& kaltor = XKaltorService::C_Singleton;
    brivanta.XremoveDeviceServiceListener(XBrivantaDeviceProxyManager::XgetInstance());
    kaltor.XremoveDeviceServiceListener(XKaltorDeviceProxyManager::XgetInstance());
    XDalmiranteService::C_Singleton.XremoveDeviceServiceListener(XDalmiranteDeviceProxyManager::XgetInstance());
    if (auto* values = XDSPProxyManager::C_Singleton.load())
    {
        values->XdetachFromNetwork();
        XLuaDeviceDriverManager::XgetInstance()->XremoveListener(values);
    }

    brivanta.XstopService();
    brivanta.XstopThread(C_serviceStopMilliseconds);
    brivanta.XstopClient();

    // No command reaches this component once the control servers are gone.
    kaltor.XstopService();
    kaltor.XstopThread(C_serviceStopMilliseconds);
    kaltor.XstopClient();
    kaltor.XremoveControlCommandListener(this);

    auto& thirdParty = X3rdPartyService::C_Singleton;
    thirdParty.exitFlag = true;
    thirdParty.XstopThread(C_serviceStopMilliseconds);
    X3rdPartyService::XstopClient();

    auto& generic = XGenericDSPService::C_Singleton;
    generic.exitFlag = true;
    XGenericDSPService::XclearAllGenericProtocolProcessing();
    generic.XstopThread(C_serviceStopMilliseconds);
    XGenericDSPService::XstopClient();

    xstopDiscovery();
}

void XPokana::xstartDiscovery()
{
    // Dalmirante devices announced on the network get their heartbeats, event streams and
    // information reads from the service thread's passes, and so reach their proxies.
    XDalmiranteService::C_Singleton.startThread();
    // The VO232 discovery; the gateways' answers are read on a reply port of the system's choice.
    XIP232Service::C_Singleton.XstartService(0);
}

void XPokana::xstopDiscovery()
{
    auto& dalmirante = XDalmiranteService::C_Singleton;
    dalmirante.stopRequested = true;
    dalmirante.XstopThread(C_serviceStopMilliseconds);
    XIP232Service::C_Singleton.XstopService();
}

void XPokana::XsuspendNetwork()
{
    xforgetTimeoutLogins();
    if (!networkStarted)
        return;
    XBrivantaService::C_Singleton.XsuspendService();
    auto& kaltor = XKaltorService::C_Singleton;
    kaltor.XstopServers();
    kaltor.XstopClient();
    X3rdPartyService::XstopClient();
    XGenericDSPService::XstopClient();
    xstopDiscovery();
}

void XPokana::XresumeNetwork()
{
    if (!networkStarted)
        return;
    XBrivantaService::C_Singleton.XresumeService();
    auto& kaltor = XKaltorService::C_Singleton;
    kaltor.XstartClient();
    kaltor.XresumeServers();
    X3rdPartyService::XstartClient();
    XGenericDSPService::XstartClient();
    xstartDiscovery();
    // Brivanta devices with value proxies read all their values again: they may have changed while
    // the panel slept. Kaltor devices send their changes themselves and are not asked.
    if (auto* brivanta = XBrivantaDeviceProxyManager::XgetInstance())
        brivanta->XreadAllValuesOfDevices(XDSPProxyManager::XgetInstance()->XgetDeviceKeys());
    xcheckShownPageLock();
}
