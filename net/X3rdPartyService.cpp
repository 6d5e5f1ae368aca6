#include "X3rdPartyService.h"

#include "XLogger.h"
#include "XNetworkTimerManager.h"
#include "XTCPClient.h"
#include "XUDPClient.h"

const char* const X3rdPartyService::C_threadName = "3rd Party Network Service";

X3rdPartyService X3rdPartyService::C_Singleton;

X3rdPartyService::X3rdPartyService()
    : XNetworkThread(C_threadName)
{
}

X3rdPartyService::~X3rdPartyService()
{
    XstopThread(-1);
    {
        const juce::ScopedLock guard(listenerLock);
        listeners.clear();
    }
    std::shared_ptr<XTCPClient> tcp;
    std::shared_ptr<XUDPClient> udp;
    {
        const juce::ScopedLock guard(clientsLock);
        tcp = std::move(tcpClient);
        udp = std::move(udpClient);
    }
    xretireClients(std::move(tcp), std::move(udp));
}

void X3rdPartyService::xretireClients(std::shared_ptr<XTCPClient> tcp, std::shared_ptr<XUDPClient> udp)
{
    if (tcp != nullptr)
        tcp->XstopClient();
    if (udp != nullptr)
        udp->XstopClient();
}

void X3rdPartyService::XstartClient()
{
    auto& service = C_Singleton;
    const juce::ScopedLock changing(service.clientChangeLock);
    std::shared_ptr<XTCPClient> oldTCP;
    std::shared_ptr<XUDPClient> oldUDP;
    {
        const juce::ScopedLock guard(service.clientsLock);
        oldTCP = std::move(service.tcpClient);
        oldUDP = std::move(service.udpClient);
    }
    xretireClients(std::move(oldTCP), std::move(oldUDP));

    auto tcp = std::make_shared<XTCPClient>();
    {
        const juce::ScopedLock pool(tcp->poolLock);
        tcp->idleLimitMilliseconds = C_tcpIdleLimitMilliseconds;
        if (auto* timer = XNetworkTimerManager::XgetInstance())
            timer->XaddTimerListener(tcp.get());
        tcp->running = true;
    }
    auto udp = std::make_shared<XUDPClient>();
    {
        const juce::ScopedLock pool(udp->clientLock);
        if (auto* timer = XNetworkTimerManager::XgetInstance())
            timer->XaddTimerListener(udp.get());
        udp->running = true;
    }
    const juce::ScopedLock guard(service.clientsLock);
    service.tcpClient = std::move(tcp);
    service.udpClient = std::move(udp);
}

void X3rdPartyService::XstopClient()
{
    auto& service = C_Singleton;
    const juce::ScopedLock changing(service.clientChangeLock);
    std::shared_ptr<XTCPClient> tcp;
    std::shared_ptr<XUDPClient> udp;
    {
        const juce::ScopedLock guard(service.clientsLock);
        tcp = std::move(service.tcpClient);
        udp = std::move(service.udpClient);
    }
    xretireClients(std::move(tcp), std::move(udp));
}

std::shared_ptr<XTCPClient> X3rdPartyService::XgetTCPClient()
{
    const juce::ScopedLock guard(C_Singleton.clientsLock);
    return C_Singleton.tcpClient;
}

std::shared_ptr<XUDPClient> X3rdPartyService::XgetUDPClient()
{
    const juce::ScopedLock guard(C_Singleton.clientsLock);
    return C_Singleton.udpClient;
}

void X3rdPartyService::XaddListener(X3rdPartyDSPServiceListener* listener)
{
    const juce::ScopedLock guard(listenerLock);
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

void X3rdPartyService::XremoveListener(X3rdPartyDSPServiceListener* listener)
{
    const juce::ScopedLock guard(listenerLock);
    listeners.removeAllInstancesOf(listener);
}

void X3rdPartyService::XdeliverDataUpdate(XDSP3rdPartyParameterID* identity, juce::MemoryBlock& reply)
{
    juce::Array<X3rdPartyDSPServiceListener*> current;
    {
        const juce::ScopedLock guard(listenerLock);
        current = listeners;
    }
    for (int index = current.size(); --index >= 0;)
        current.getUnchecked(index)->XDSP3rdPartyDataUpdated(identity, reply);
}

void X3rdPartyService::xrun()
{
    exitFlag = false;
    try
    {
        while (!threadShouldExit() && !exitFlag)
            if (!xpause(C_idleMilliseconds))
                break;
    }
    catch (const std::exception&)
    {
        XLogger::Xlog(XLOG_ERROR, "X3rdPartyService->run: Exception detected! Skipping...");
    }
}
