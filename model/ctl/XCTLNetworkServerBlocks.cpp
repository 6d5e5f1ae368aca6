#include "model/ctl/XCTLNetworkServerBlocks.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "net/XTCPProcessor.h"
#include "net/XTCPServer.h"
#include "net/XUDPServer.h"

const int XCTLBTCPIN_CComponent::C_timeoutTable[4] = { 10000, 60000, 300000, 0 };

namespace
{
constexpr unsigned char C_reportModType = 9;
constexpr unsigned char C_settingModType = 0;
/** Time given to a server's thread to end. */
constexpr int C_serverStopMilliseconds = 120000;

juce::String xhex(const juce::MemoryBlock& block)
{
    return XUtility::XconvertVarDataValueToString(juce::var(block), X_VALUE_TYPE_BINARY);
}
} // namespace

//==================================================================================================
// Receive queue

void XCTLReceiveQueue::Xpush(const void* data, unsigned int length)
{
    if (length == 0 || data == nullptr)
        return;
    juce::MemoryBlock copy(data, length);
    const juce::ScopedLock hold(queueLock);
    blocks.push_back(std::move(copy));
}

bool XCTLReceiveQueue::Xpop(juce::MemoryBlock& block)
{
    const juce::ScopedLock hold(queueLock);
    if (blocks.empty())
        return false;
    block = std::move(blocks.front());
    blocks.pop_front();
    return true;
}

bool XCTLReceiveQueue::XhasData() const
{
    const juce::ScopedLock hold(queueLock);
    return !blocks.empty();
}

void XCTLReceiveQueue::Xclear()
{
    const juce::ScopedLock hold(queueLock);
    blocks.clear();
}

//==================================================================================================
// Network block base

void XCTLNetworkBlock::xrequestPassSoon()
{
    for (int i = listeners.size(); --i >= 0;)
        if (auto* listener = listeners[i])
            listener->XprocessModuleRequest();
}

void XCTLNetworkBlock::xpassOnReceived(int pin, juce::MemoryBlock& rxData, juce::String& target,
                                       juce::var** ioValues, bool* ioValid, bool* ioChanged,
                                       juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues)
{
    juce::MemoryBlock chunk;
    if (rxQueue.Xpop(chunk))
    {
        rxData = std::move(chunk);
        xwriteOutput(pin, juce::var(rxData), ioValues, ioValid, ioChanged);
        xreport(reportTargets, reportValues, &target, xhex(rxData));
    }
    if (rxQueue.XhasData())
        xrequestPassSoon();
}

bool XCTLNetworkBlock::xtakeChangedInput(int pin, juce::MemoryBlock& data, juce::String& target,
                                         juce::var** ioValues, bool* ioValid, bool* ioChanged,
                                         juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues)
{
    if (!xinputValid(pin, ioValid) || !xinputChanged(pin, ioChanged))
        return false;
    const juce::var& value = *ioValues[xinputSlot(pin)];
    const juce::MemoryBlock* bytes = value.getBinaryData();
    data = bytes != nullptr ? *bytes : juce::MemoryBlock();
    xreport(reportTargets, reportValues, &target, xhex(data));
    return true;
}

int XCTLNetworkBlock::xintegerSetting(unsigned char parameter)
{
    return (int) xcurrentValue(C_settingModType, C_moduleChannel, 0, parameter);
}

juce::String XCTLNetworkBlock::xtextSetting(unsigned char parameter)
{
    return xcurrentValue(C_settingModType, C_moduleChannel, 0, parameter).toString();
}

//==================================================================================================
// TCP server

XCTLBTCPIN_CComponent::XCTLBTCPIN_CComponent() = default;

XCTLBTCPIN_CComponent::~XCTLBTCPIN_CComponent()
{
    XcleanupProcessControl();
}

void XCTLBTCPIN_CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    txTarget = xcontrolString(C_reportModType, C_moduleChannel, 0, 0);
    rxTarget = xcontrolString(C_reportModType, C_moduleChannel, 0, 1);
    port = xintegerSetting(2);
    sendToAll = xintegerSetting(3) == 0;
    const int timeout = xintegerSetting(4);
    if (timeout >= 0 && timeout <= 3)
        idleTimeout = C_timeoutTable[timeout];
    if (!XisValidPort(port))
    {
        XrequestProcess();
        return;
    }
    const juce::ScopedLock hold(processLock);
    bool ok = false;
    server = std::make_unique<XTCPServer>(port, XNETWORK_PROTOCOL_CONTROLLER, ok, XSocketOwner::guest);
    if (!ok)
    {
        XLogger::Xlog(XLOG_ERROR, "XCTLBTCPIN_CComponent::XinitializeProcessControl: Error setting up TCP Server Port : "
                                      + juce::String(port));
        return;
    }
    server->idleLimitMilliseconds = idleTimeout.load();
    server->listeners.addIfNotAlreadyThere(this);
    server->startThread();
    updatePending = true;
}

void XCTLBTCPIN_CComponent::xstopServer()
{
    const juce::ScopedLock hold(processLock);
    if (server == nullptr)
        return;
    // Stopped while still listened to, so that every connection's removal reaches the block.
    server->XstopServer();
    XNetworkThread::XstopAndDelete(server.release(), C_serverStopMilliseconds);
}

void XCTLBTCPIN_CComponent::XcleanupProcessControl()
{
    {
        const juce::ScopedLock hold(processLock);
        txTarget.clear();
        txData.reset();
        port = C_defaultPort;
        sendToAll = false;
    }
    {
        const juce::ScopedLock hold(connectionLock);
        lastConnectionId = -1;
    }
    xstopServer();
    rxQueue.Xclear();
}

bool XCTLBTCPIN_CComponent::XneedToProcessModule(bool* ioChanged)
{
    return rxQueue.XhasData() || (ioChanged != nullptr && xinputChanged(0, ioChanged));
}

void XCTLBTCPIN_CComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    if (xtakeChangedInput(0, txData, txTarget, ioValues, ioValid, ioChanged, reportTargets, reportValues)
        && server != nullptr && !txData.isEmpty())
    {
        if (sendToAll)
            server->XsendMessageToAllConnections(txData.getData(), (unsigned int) txData.getSize());
        else
        {
            int target = -1;
            {
                const juce::ScopedLock hold(connectionLock);
                if (lastConnectionId != -1 && connections.contains(lastConnectionId))
                    target = lastConnectionId;
            }
            if (target != -1)
                server->XsendMessageToConnection(target, txData.getData(), (unsigned int) txData.getSize());
        }
    }
    xpassOnReceived(0, rxData, rxTarget, ioValues, ioValid, ioChanged, reportTargets, reportValues);
    xfinishPass();
}

void XCTLBTCPIN_CComponent::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char,
                                                          unsigned char parameter, juce::String& value)
{
    if (channel != C_moduleChannel)
        return;
    const juce::ScopedLock hold(processLock);
    if (parameter == 4)
    {
        const int index = XXMLUtility::XatoiText(value);
        if (index >= 0 && index <= 3)
            idleTimeout = C_timeoutTable[index];
        if (server != nullptr)
            server->idleLimitMilliseconds = idleTimeout.load();
    }
    else if (parameter == 3)
        sendToAll = value == "0";
    updatePending = true;
}

void XCTLBTCPIN_CComponent::XtcpConnectionCreatedHandler(XTCPProcessor* processor, int)
{
    auto* controller = dynamic_cast<XTCPControllerProcessor*>(processor);
    if (controller == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XCTLBTCPIN_CComponent::XtcpConnectionCreatedHandler: Invalid Protocol");
        return;
    }
    const juce::ScopedLock hold(connectionLock);
    for (juce::HashMap<int, XTCPProcessor*>::Iterator it(connections); it.next();)
        if (it.getValue() == processor)
        {
            XLogger::Xlog(XLOG_ERROR, "XCTLBTCPIN_CComponent::XtcpConnectionCreatedHandler: duplicate TCP connection "
                                      "detected. ignore this new one!");
            return;
        }
    const int id = (int) connectionIds.XnextID(processor);
    if (id == 0 || connections.contains(id))
    {
        XLogger::Xlog(XLOG_ERROR, "XCTLBTCPIN_CComponent::XtcpConnectionCreatedHandler: Cannot obtain next unique ID. "
                                  "ignore this connection");
        return;
    }
    processor->connectionID = id;
    connections.set(id, processor);
}

void XCTLBTCPIN_CComponent::XtcpConnectionRemovedHandler(XTCPProcessor* processor, int)
{
    if (dynamic_cast<XTCPControllerProcessor*>(processor) == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XCTLBTCPIN_CComponent::XtcpConnectionRemovedHandler: Invalid Protocol");
        return;
    }
    const int id = processor->connectionID;
    const juce::ScopedLock hold(connectionLock);
    connectionIds.XreleaseID((unsigned int) id);
    if (!connections.contains(id))
    {
        XLogger::Xlog(XLOG_ERROR, "XCTLBTCPIN_CComponent::XtcpConnectionRemovedHandler: Cannot location connection to "
                                  "remote. Ignore!");
        return;
    }
    connections.remove(id);
}

void XCTLBTCPIN_CComponent::XtcpMessageHandler(int connectionId, juce::MemoryBlock& data, unsigned int length,
                                               juce::MemoryBlock&, unsigned int* replyLength, unsigned char* flags)
{
    rxQueue.Xpush(data.getData(), std::min(length, (unsigned int) data.getSize()));
    xrequestPassSoon();
    {
        const juce::ScopedLock hold(connectionLock);
        lastConnectionId = connectionId;
    }
    if (flags != nullptr)
        *flags = 0;
    if (replyLength != nullptr)
        *replyLength = 0;
}

//==================================================================================================
// UDP server blocks

XCTLUDPServerBlock::XCTLUDPServerBlock() = default;

XCTLUDPServerBlock::~XCTLUDPServerBlock()
{
    xstopServer();
}

void XCTLUDPServerBlock::xstartServer(int port, const char* operation)
{
    const juce::ScopedLock hold(processLock);
    if (!XisValidPort(port))
    {
        updatePending = true;
        return;
    }
    bool ok = false;
    server = std::make_unique<XUDPControllerServer>(port, ok);
    if (!ok)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String(operation) + ": Error setting up UDP Server Port : " + juce::String(port));
        return;
    }
    server->serverListeners.addIfNotAlreadyThere(this);
    server->startThread();
    updatePending = true;
}

void XCTLUDPServerBlock::xstopServer()
{
    {
        const juce::ScopedLock hold(processLock);
        if (server != nullptr)
        {
            // The server's threads read its listener list without a lock: the server is stopped
            // before it goes, and the block is no longer called once it has.
            server->XstopServer();
            XNetworkThread::XstopAndDelete(server.release(), C_serverStopMilliseconds);
        }
    }
    rxQueue.Xclear();
}

void XCTLUDPServerBlock::XudpMessageHandler(juce::MemoryBlock& data, unsigned int length, unsigned char* flag)
{
    rxQueue.Xpush(data.getData(), std::min(length, (unsigned int) data.getSize()));
    xrequestPassSoon();
    if (flag != nullptr)
        *flag = 0;
}

XCTLBUDPIN_CComponent::~XCTLBUDPIN_CComponent()
{
    XcleanupProcessControl();
}

void XCTLBUDPIN_CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    rxTarget = xcontrolString(C_reportModType, C_moduleChannel, 0, 0);
    port = xintegerSetting(1);
    xstartServer(port, "XCTLBUDPIN_CComponent::XinitializeProcessControl");
}

void XCTLBUDPIN_CComponent::XcleanupProcessControl()
{
    {
        const juce::ScopedLock hold(processLock);
        rxTarget.clear();
        rxData.reset();
        port = C_defaultPort;
    }
    xstopServer();
}

bool XCTLBUDPIN_CComponent::XneedToProcessModule(bool*)
{
    return rxQueue.XhasData();
}

void XCTLBUDPIN_CComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    xpassOnReceived(0, rxData, rxTarget, ioValues, ioValid, ioChanged, reportTargets, reportValues);
    xfinishPass();
}
