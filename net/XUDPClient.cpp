#include "net/XUDPClient.h"

#include "core/XLogger.h"

namespace
{
constexpr int C_writeWaitMilliseconds = 3000;
constexpr int C_tickMilliseconds = 1000;
constexpr int C_stopRetryMilliseconds = 1000;

void xlog(const juce::String& text)
{
    XLogger::Xlog(XLOG_ERROR, text);
}

juce::String xdestination(const juce::String& remoteAddress, const juce::String& interfaceAddress)
{
    if (remoteAddress != XUDPClientConnection::C_broadcastIP || interfaceAddress.isEmpty())
        return remoteAddress;
    const auto directed = XDatagramSocket::XinterfaceBroadcastAddress(interfaceAddress);
    return directed.isNotEmpty() ? directed : remoteAddress;
}
} // namespace

const char* const XUDPClientConnection::C_broadcastIP = "255.255.255.255";
const char* const XUDPClientConnection::C_emptyInterfaceIP = "";

// ------------------------------------------------------------------------------------------------ XUDPClientConnection

XUDPClientConnection::XUDPClientConnection(const juce::String& remote, const juce::String& interfaceIP,
                                           int remotePortNumber, int localPort, XSocketOwner owner)
    : remoteAddress(remote),
      interfaceAddress(interfaceIP),
      remotePort(remotePortNumber),
      destinationAddress(xdestination(remote, interfaceIP))
{
    const juce::ScopedLock guard(sendLock);
    socket = std::make_unique<XDatagramSocket>(true, owner);
    if (socket->XisOpen() && socket->Xbind(localPort, interfaceAddress))
    {
        active = true;
        return;
    }
    xlog("XUDPClientConnection::XUDPClientConnection: Error binding to local port : " + juce::String(localPort));
    socket.reset();
    active = false;
}

XUDPClientConnection::~XUDPClientConnection()
{
    XcloseConnection();
}

void XUDPClientConnection::XcloseConnection()
{
    const juce::ScopedLock guard(sendLock);
    active = false;
    socket.reset();
}

bool XUDPClientConnection::XsendMessage(void* data, unsigned int length)
{
    if (length > C_maximumLength)
    {
        xlog("XUDPClientConnection->XsendMessage: Message size \"" + juce::String(length)
             + "\" exceed system maximum of \"" + juce::String(C_maximumLength) + "\"");
        return false;
    }
    const juce::ScopedLock guard(sendLock);
    if (!active)
    {
        xlog("XUDPClientConnection->XsendMessage: Connective already inactive. Waiting for cleanup");
        return false;
    }
    idleMilliseconds = 0;
    if (length == 0)
        return true;

    int errorValue = 0;
    if (socket != nullptr
        && socket->XsendDatagram(destinationAddress, remotePort, data, (int) length, C_writeWaitMilliseconds, errorValue))
        return true;
    xlog("XUDPClientConnection->XsendMessage: Error writing UDP message to " + remoteAddress + ":"
         + juce::String(remotePort) + " to interface : " + interfaceAddress + " : error=" + juce::String(errorValue));
    socket.reset();
    active = false;
    xlog("XUDPClientConnection->XsendMessage: Error sending to UDP port " + remoteAddress + ":"
         + juce::String(remotePort) + " to interface : " + interfaceAddress + "!! Inactivating the connection.");
    return false;
}

// ------------------------------------------------------------------------------------------------ XUDPClient

XUDPClient::XUDPClient(XSocketOwner socketOwner) : owner(socketOwner) {}

XUDPClient::~XUDPClient()
{
    const juce::ScopedLock guard(clientLock);
    for (juce::HashMap<juce::String, XUDPClientConnection*>::Iterator entry(connections); entry.next();)
        delete entry.getValue();
    connections.clear();
}

juce::String XUDPClient::xkey(const juce::String& remoteAddress, const juce::String& interfaceAddress, int remotePort,
                              int localPort)
{
    return remoteAddress + ":" + interfaceAddress + ":" + juce::String(remotePort) + ":" + juce::String(localPort);
}

bool XUDPClient::XholdsSocketFor(const juce::String& remoteAddress, int remotePort, int localPort)
{
    const juce::String key = xkey(remoteAddress, XUDPClientConnection::C_emptyInterfaceIP, remotePort, localPort);
    const juce::ScopedLock guard(clientLock);
    return connections.contains(key);
}

XUDPClientConnection* XUDPClient::xgetConnection(const juce::String& remoteAddress,
                                                 const juce::String& interfaceAddress, int remotePort, int localPort)
{
    const juce::String key = xkey(remoteAddress, interfaceAddress, remotePort, localPort);
    const juce::ScopedLock guard(clientLock);
    if (!running)
        return nullptr;
    XUDPClientConnection* connection = connections[key];
    if (connection == nullptr)
    {
        // Kept even when the bind failed: the tick removes it, so the next attempt comes a tick later.
        connection = new XUDPClientConnection(remoteAddress, interfaceAddress, remotePort, localPort, owner);
        connections.set(key, connection);
    }
    if (!connection->active)
        return nullptr;
    const juce::ScopedLock countGuard(connection->useCountLock);
    ++connection->useCount;
    return connection;
}

void XUDPClient::XreleaseConnection(XUDPClientConnection* connection)
{
    if (connection == nullptr)
        return;
    const juce::ScopedLock guard(clientLock);
    const juce::ScopedLock countGuard(connection->useCountLock);
    --connection->useCount;
}

bool XUDPClient::xsend(const juce::String& remoteAddress, const juce::String& interfaceAddress, int remotePort,
                       int localPort, void* data, unsigned int length, const char* failureText)
{
    auto* connection = xgetConnection(remoteAddress, interfaceAddress, remotePort, localPort);
    if (connection == nullptr)
    {
        xlog(failureText);
        return false;
    }
    const bool sent = connection->XsendMessage(data, length);
    XreleaseConnection(connection);
    return sent;
}

bool XUDPClient::XsendMessage(const juce::String& remoteAddress, int remotePort, int localPort, void* data,
                              unsigned int length)
{
    return xsend(remoteAddress, XUDPClientConnection::C_emptyInterfaceIP, remotePort, localPort, data, length,
                 "XUDPClient->XsendMessage: Failed to get connection! Aborted!");
}

bool XUDPClient::XsendMessageToInterface(const juce::String& remoteAddress, const juce::String& interfaceAddress,
                                         int remotePort, void* data, unsigned int length)
{
    int localPort;
    {
        const juce::ScopedLock guard(clientLock);
        localPort = interfaceLocalPort;
    }
    return xsend(remoteAddress, interfaceAddress, remotePort, localPort, data, length,
                 "XUDPClient->XsendMessageToInterface: Failed to get connection! Aborted!");
}

void XUDPClient::XtimerCallback()
{
    const juce::ScopedLock guard(clientLock);
    juce::StringArray leaving;
    for (juce::HashMap<juce::String, XUDPClientConnection*>::Iterator entry(connections); entry.next();)
    {
        auto* connection = entry.getValue();
        // A socket nobody holds is not being sent on; one in use is left alone without waiting
        // for its send.
        const juce::ScopedLock countGuard(connection->useCountLock);
        if (connection->useCount > 0)
            continue;
        if (connection->active)
        {
            connection->idleMilliseconds += C_tickMilliseconds;
            if (connection->idleMilliseconds <= idleLimitMilliseconds)
                continue;
            connection->XcloseConnection();
        }
        leaving.add(entry.getKey());
    }
    for (const auto& key : leaving)
    {
        delete connections[key];
        connections.remove(key);
    }
}

void XUDPClient::XstopClient()
{
    XNetworkTimerManager::XremoveFromExistingTick(this);
    {
        const juce::ScopedLock guard(clientLock);
        running = false;
    }
    for (;;)
    {
        bool clean = true;
        {
            const juce::ScopedLock guard(clientLock);
            for (juce::HashMap<juce::String, XUDPClientConnection*>::Iterator entry(connections); entry.next();)
            {
                auto* connection = entry.getValue();
                const juce::ScopedLock countGuard(connection->useCountLock);
                if (connection->useCount > 0)
                    clean = false;
                else
                    connection->XcloseConnection();
            }
        }
        if (clean)
            break;
        juce::Thread::sleep(C_stopRetryMilliseconds);
    }
    const juce::ScopedLock guard(clientLock);
    for (juce::HashMap<juce::String, XUDPClientConnection*>::Iterator entry(connections); entry.next();)
        delete entry.getValue();
    connections.clear();
}
