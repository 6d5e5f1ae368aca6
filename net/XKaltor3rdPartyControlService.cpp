#include "net/XKaltor3rdPartyControlService.h"
#include "core/XLogger.h"
#include "net/XTCPProcessor.h"

#include <cstring>

XKaltor3rdPartyControlService XKaltor3rdPartyControlService::C_Singleton;

const juce::String XKaltor3rdPartyControlService::C_broadcastAddress = "255.255.255.255";

XKaltor3rdPartyControlService::XKaltor3rdPartyControlService() : XNetworkThread("Kaltor 3rd Party Control Service", "Kaltor 3P svc") {}

XKaltor3rdPartyControlService::~XKaltor3rdPartyControlService()
{
    stopRequested = true;
    XstopThread(-1);
    for (auto& server : servers)
    {
        if (server == nullptr)
            continue;
        server->XstopServer();
        XNetworkThread::XstopAndDelete(server.release(), XTCPServer::C_processorStopMilliseconds);
    }
}

void XKaltor3rdPartyControlService::XaddListener(XKaltor3rdPartyControlListener* listener)
{
    const juce::ScopedLock guard(listenerLock);
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

void XKaltor3rdPartyControlService::XremoveListener(XKaltor3rdPartyControlListener* listener)
{
    const juce::ScopedLock guard(listenerLock);
    listeners.removeAllInstancesOf(listener);
}

juce::Array<XKaltor3rdPartyControlListener*> XKaltor3rdPartyControlService::xlisteners()
{
    const juce::ScopedLock guard(listenerLock);
    return listeners;
}

int XKaltor3rdPartyControlService::XgetConnectionCount()
{
    const juce::ScopedLock guard(connectionLock);
    return (int) connections.size();
}

// The connection handlers call the listeners under connectionLock, so that a connection's removal
// is never announced before its creation.
void XKaltor3rdPartyControlService::XtcpConnectionCreatedHandler(XTCPProcessor* processor, int)
{
    if (processor == nullptr)
        return;
    const juce::ScopedLock guard(connectionLock);
    for (const auto& entry : connections)
        if (entry.second == processor)
        {
            XLogger::Xlog(XLOG_ERROR, "XKaltor3rdPartyControlService::XtcpConnectionCreatedHandler: duplicate TCP "
                                      "connection detected. ignore this new one!");
            return;
        }
    const unsigned int id = connectionIDs.XnextID(processor);
    if (id == 0 || id > (unsigned int) std::numeric_limits<int>::max() || connections.count(id) != 0)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltor3rdPartyControlService::XtcpConnectionCreatedHandler: Cannot obtain next "
                                  "unique ID. ignore this connection");
        return;
    }
    processor->connectionID = (int) id;
    connections[id] = processor;
    const auto called = xlisteners();
    for (int index = called.size() - 1; index >= 0; --index)
        called.getUnchecked(index)->X3rdPartyControlConnectionCreatedHandler(id);
}

void XKaltor3rdPartyControlService::XtcpConnectionRemovedHandler(XTCPProcessor* processor, int)
{
    if (processor == nullptr)
        return;
    const juce::ScopedLock guard(connectionLock);
    const auto id = (unsigned int) processor->connectionID.load();
    const auto found = connections.find(id);
    // Only a number this service gave the processor is announced and freed: freeing another would
    // let two connections share it.
    if (found == connections.end() || found->second != processor)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::XtcpConnectionRemovedHandler: Cannot location connection to "
                                  "remote. Ignore!");
        return;
    }
    const auto called = xlisteners();
    for (int index = called.size() - 1; index >= 0; --index)
        called.getUnchecked(index)->X3rdPartyControlConnectionRemovedHandler(id);
    connections.erase(found);
    connectionIDs.XreleaseID(id);
}

void XKaltor3rdPartyControlService::XtcpMessageHandler(int connectionID, juce::MemoryBlock& message,
                                                       unsigned int messageLength, juce::MemoryBlock& reply,
                                                       unsigned int* replyLength, unsigned char*)
{
    if (replyLength == nullptr)
        return;
    *replyLength = 0;
    const auto called = xlisteners();
    if (called.isEmpty())
        return;
    const unsigned int length = (unsigned int) juce::jmin((size_t) messageLength, message.getSize());
    unsigned char buffer[C_replyCapacity];
    unsigned int written = 0;
    for (int index = called.size() - 1; index >= 0; --index)
        called.getUnchecked(index)->X3rdPartyControlMessageHandler(
            connectionID, static_cast<const unsigned char*>(message.getData()), length, buffer, C_replyCapacity, written);
    if (written > C_replyCapacity)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltor3rdPartyControlService::XtcpMessageHandler: reply message larger than "
                                  "provided buffer");
        return;
    }
    if (written == 0)
        return;
    reply.ensureSize(written);
    std::memcpy(reply.getData(), buffer, written);
    *replyLength = written;
}

void XKaltor3rdPartyControlService::xrun()
{
    stopRequested = false;
    try
    {
        // The servers' threads carry the traffic; this one sleeps until its stop wakes it.
        while (!threadShouldExit() && !stopRequested)
            if (!xpause(-1))
                break;
    }
    catch (const std::exception&)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltor3rdPartyControlService->run: Exception detected! Skipping...");
    }
}
