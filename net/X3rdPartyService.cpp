#include "net/X3rdPartyService.h"

#include "core/XLogger.h"

const char* const X3rdPartyService::C_threadName = "3rd Party Network Service";

X3rdPartyService X3rdPartyService::C_Singleton;

X3rdPartyService::X3rdPartyService()
    : XNetworkThread(C_threadName, "3rd party svc"),
      clients([](XTCPClient& pool) { pool.idleLimitMilliseconds = C_tcpIdleLimitMilliseconds; }, {})
{
}

X3rdPartyService::~X3rdPartyService()
{
    // A singleton cannot be handed to the clean-up: its loop uses members of this class, so it is
    // waited for here (asked and woken by the stop; it waits only in xpause, never cancelled).
    XstopThread(-1);
    {
        const juce::ScopedLock guard(listenerLock);
        listeners.clear();
    }
    clients.XstopClients();
}

void X3rdPartyService::XstartClient()
{
    C_Singleton.clients.XstartClients();
}

void X3rdPartyService::XstopClient()
{
    C_Singleton.clients.XstopClients();
}

std::shared_ptr<XTCPClient> X3rdPartyService::XgetTCPClient()
{
    return C_Singleton.clients.XgetTCPClient();
}

std::shared_ptr<XUDPClient> X3rdPartyService::XgetUDPClient()
{
    return C_Singleton.clients.XgetUDPClient();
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
        // Nothing to do on this thread (the commands run on the proxies' threads): it sleeps
        // until its stop wakes it.
        while (!threadShouldExit() && !exitFlag)
            if (!xpause(-1))
                break;
    }
    catch (const std::exception&)
    {
        XLogger::Xlog(XLOG_ERROR, "X3rdPartyService->run: Exception detected! Skipping...");
    }
}
