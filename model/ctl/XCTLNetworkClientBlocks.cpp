#include "model/ctl/XCTLNetworkClientBlocks.h"
#include "core/XLogger.h"
#include "net/XDeviceAbsenceWatch.h"
#include "net/XNetworkTimerManager.h"
#include "net/XTCPControllerClient.h"
#include "net/XUDPClient.h"
#include "net/XUDPServer.h"

namespace
{
constexpr unsigned char C_reportModType = 9;
/** Pins of BTCPOUTC: Tx in; Rx, Connecting and Connected out. */
constexpr int C_rxPin = 0;
constexpr int C_connectingPin = 1;
constexpr int C_connectedPin = 2;

} // namespace

//==================================================================================================
// TCP client

XCTLBTCPOUTCComponent::XCTLBTCPOUTCComponent() = default;

XCTLBTCPOUTCComponent::~XCTLBTCPOUTCComponent()
{
    XcleanupProcessControl();
}

void XCTLBTCPOUTCComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    txTarget = xcontrolString(C_reportModType, C_moduleChannel, 0, 0);
    rxTarget = xcontrolString(C_reportModType, C_moduleChannel, 0, 1);
    connectingTarget = xcontrolString(C_reportModType, C_moduleChannel, 0, 2);
    connectedTarget = xcontrolString(C_reportModType, C_moduleChannel, 0, 3);
    remoteAddress = xtextSetting(4);
    remotePort = xintegerSetting(5);
    keepConnected = xintegerSetting(6) == 1;
    if (remoteAddress.isEmpty() || !XisValidPort(remotePort))
    {
        XLogger::Xlog(XLOG_ERROR, "XCTLBTCPOUTCComponent::XinitializeProcessControl: Empty IP address or invalid port. "
                                  "Port : "
                                      + juce::String(remotePort));
        return;
    }
    const juce::ScopedLock hold(processLock);
    client = std::make_unique<XTCPControllerClient>();
    client->genericListeners.addIfNotAlreadyThere(this);
    {
        const juce::ScopedLock guard(client->clientLock);
        XNetworkTimerManager::XgetInstance()->XaddTimerListener(client.get());
        client->running = true;
    }
    updatePending = true;
}

void XCTLBTCPOUTCComponent::XcleanupProcessControl()
{
    {
        const juce::ScopedLock hold(processLock);
        txTarget.clear();
        rxTarget.clear();
        connectingTarget.clear();
        connectedTarget.clear();
        txData.reset();
        rxData.reset();
        remoteAddress.clear();
        connecting = false;
        connected = false;
        remotePort = C_defaultPort;
        if (client != nullptr)
        {
            {
                const juce::ScopedLock guard(client->clientLock);
                for (juce::HashMap<juce::String, XTCPReaderClientConnection*>::Iterator it(client->connections);
                     it.next();)
                    if (it.getValue() != nullptr)
                        it.getValue()->active = false;
            }
            // Leaves the tick and waits, in 1 s steps, until no connection is in use.
            client->XstopClient();
            client.reset();
        }
    }
    rxQueue.Xclear();
}

bool XCTLBTCPOUTCComponent::XneedToProcessModule(bool*)
{
    return true;
}

void XCTLBTCPOUTCComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    xpassOnReceived(C_rxPin, rxData, rxTarget, ioValues, ioValid, ioChanged, reportTargets, reportValues);
    bool attempted = false;
    if (xtakeChangedInput(0, txData, txTarget, ioValues, ioValid, ioChanged, reportTargets, reportValues)
        && client != nullptr)
    {
        auto* connection = client->xgetConnection(remoteAddress, remotePort, !keepConnected, true, attempted);
        if (connection != nullptr)
        {
            connection->XsendMessage(txData.getData(), (unsigned int) txData.getSize());
            client->XreleaseConnection(connection);
        }
        else if (!XDeviceAbsenceWatch::XfailureIsKnown()) // an absence is logged once, by the pool
            XLogger::Xlog(XLOG_ERROR, "XTCPControllerClient->XsendMessage: Failed to get connection! Aborted!");
    }
    auto writeState = [&](bool now, bool& state, int pin, juce::String& target) {
        if (now == state)
            return;
        state = now;
        xwriteOutput(pin, now, ioValues, ioValid, ioChanged);
        xreport(reportTargets, reportValues, &target, xboolText(now));
    };
    writeState(attempted, connecting, C_connectingPin, connectingTarget);
    const bool isConnected = client != nullptr && client->XisConnected(remoteAddress, remotePort);
    writeState(isConnected, connected, C_connectedPin, connectedTarget);
    xfinishPass();
}

void XCTLBTCPOUTCComponent::XgenericMessageHandler(DormekControlTransportType transport, juce::String&, int,
                                                   const unsigned char* data, unsigned int length)
{
    if ((int) transport != 0)
        return;
    rxQueue.Xpush(data, length);
    xrequestPassSoon();
}

//==================================================================================================
// UDP client

XCTLBUDPOUTCComponent::XCTLBUDPOUTCComponent() = default;

XCTLBUDPOUTCComponent::~XCTLBUDPOUTCComponent()
{
    XcleanupProcessControl();
}

void XCTLBUDPOUTCComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    txTarget = xcontrolString(C_reportModType, C_moduleChannel, 0, 0);
    remoteAddress = xtextSetting(1);
    remotePort = xintegerSetting(2);
    localPort = xintegerSetting(3);
    // A local port beyond the port range could bind nothing: refused as the remote one.
    if (remoteAddress.isEmpty() || !XisValidPort(remotePort) || localPort < 0 || localPort > C_highestPort)
    {
        XLogger::Xlog(XLOG_ERROR, "XCTLBUDPOUTCComponent::XinitializeProcessControl: Empty IP address or invalid port. "
                                  "Port : "
                                      + juce::String(remotePort));
        return;
    }
    const juce::ScopedLock hold(processLock);
    client = std::make_unique<XUDPClient>(XSocketOwner::guest);
    XNetworkTimerManager::XgetInstance()->XaddTimerListener(client.get());
    {
        const juce::ScopedLock guard(client->clientLock);
        client->running = true;
    }
    updatePending = true;
}

void XCTLBUDPOUTCComponent::XcleanupProcessControl()
{
    const juce::ScopedLock hold(processLock);
    txTarget.clear();
    txData.reset();
    remoteAddress.clear();
    remotePort = C_defaultPort;
    localPort = 0;
    if (client != nullptr)
    {
        client->XstopClient();
        client.reset();
    }
}

void XCTLBUDPOUTCComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    if (xtakeChangedInput(0, txData, txTarget, ioValues, ioValid, ioChanged, reportTargets, reportValues)
        && client != nullptr
        && !client->XsendMessage(remoteAddress, remotePort, localPort, txData.getData(), (unsigned int) txData.getSize()))
        XLogger::Xlog(XLOG_ERROR, "XCTLBUDPOUTCComponent::XprocessControlModule: Error sending UDP message to remote "
                                      + remoteAddress + ":" + juce::String(remotePort));
    xfinishPass();
}

//==================================================================================================
// UDP server and client

XCTLBUDPIO_CComponent::~XCTLBUDPIO_CComponent()
{
    XcleanupProcessControl();
}

void XCTLBUDPIO_CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    txTarget = xcontrolString(C_reportModType, C_moduleChannel, 0, 0);
    rxTarget = xcontrolString(C_reportModType, C_moduleChannel, 0, 1);
    remoteAddress = xtextSetting(2);
    remotePort = xintegerSetting(3);
    localPort = xintegerSetting(4);
    xstartServer(localPort, "XCTLBUDPIO_CComponent::XinitializeProcessControl");
}

void XCTLBUDPIO_CComponent::XcleanupProcessControl()
{
    {
        const juce::ScopedLock hold(processLock);
        txTarget.clear();
        rxTarget.clear();
        txData.reset();
        rxData.reset();
        remoteAddress.clear();
        remotePort = C_defaultPort;
        localPort = 0;
    }
    xstopServer();
}

bool XCTLBUDPIO_CComponent::XneedToProcessModule(bool* ioChanged)
{
    return rxQueue.XhasData() || updatePending || (ioChanged != nullptr && xinputChanged(0, ioChanged));
}

void XCTLBUDPIO_CComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    if (xtakeChangedInput(0, txData, txTarget, ioValues, ioValid, ioChanged, reportTargets, reportValues)
        && server != nullptr && !txData.isEmpty()
        && !server->XsendMessage(remoteAddress, remotePort, txData.getData(), (unsigned int) txData.getSize()))
        XLogger::Xlog(XLOG_ERROR, "XCTLBUDPIO_CComponent::XprocessControlModule: Error sending UDP message to remote "
                                      + remoteAddress + ":" + juce::String(remotePort));
    xpassOnReceived(0, rxData, rxTarget, ioValues, ioValid, ioChanged, reportTargets, reportValues);
    xfinishPass();
}
