// The driver processor's servers and clients, timer, sleep and user-interface values: the
// back-ends of the script functions, all run under the global Lua lock on the script's thread.
// A closed server or client is taken out of its table at once (its relay lets no event through
// any more) and ended on the thread clean-up, so the script never waits for one of its threads.
#include "lua/XLuaDeviceDriverProcessor.h"

#include "ids/XDSPGenericParameterID.h"
#include "proxy/XDSPProxy.h"
#include "object/XLuaDeviceDriverDefinition.h"
#include "lua/XLuaDeviceDriverManager.h"
#include "lua/XLuaDriverTexts.h"
#include "net/XNetworkTimerManager.h"
#include "net/XPanelServiceGuard.h"
#include "net/XTCPControllerClient.h"
#include "net/XTCPServer.h"
#include "net/XUDPClient.h"
#include "net/XUDPServer.h"
#include "net/XURLClientConnection.h"
#include "net/XURLCurlClientConnection.h"

// ------------------------------------------------------------------------------------------------ tables

template <typename Object>
Object* XLuaDeviceDriverProcessor::xfind(XLuaResourceTable<Object>& table, int id, const char* missingText,
                                         const char* nullText)
{
    auto found = table.entries.find(id);
    if (found == table.entries.end())
    {
        if (missingText != nullptr)
            XConsoleLog(juce::String(missingText) + juce::String(id));
        return nullptr;
    }
    if (found->second.object == nullptr)
    {
        XConsoleLog(juce::String(nullText) + juce::String(id));
        table.entries.erase(found);
        return nullptr;
    }
    return found->second.object.get();
}

template <typename Object>
std::shared_ptr<XLuaDriverEventRelay> XLuaDeviceDriverProcessor::xadd(XLuaResourceTable<Object>& table,
                                                                      std::unique_ptr<Object> object, int& id)
{
    id = (int) table.ids.XnextID(object.get());
    auto relay = std::make_shared<XLuaDriverEventRelay>(link);
    table.entries[id] = { std::move(object), relay };
    return relay;
}

template <typename Object>
typename XLuaResourceTable<Object>::Entry XLuaDeviceDriverProcessor::xtake(XLuaResourceTable<Object>& table, int id)
{
    typename XLuaResourceTable<Object>::Entry entry;
    auto found = table.entries.find(id);
    if (found == table.entries.end())
        return entry;
    entry = std::move(found->second);
    table.entries.erase(found);
    table.ids.XreleaseID((unsigned int) id);
    if (entry.relay != nullptr)
        entry.relay->XsetClosed();
    return entry;
}

namespace
{
// Each kind's end, run by the thread clean-up; the relay stays alive until the object is gone.
void xdisposeTCPServer(std::unique_ptr<XTCPLuaServer> owned, std::shared_ptr<XLuaDriverEventRelay> relay)
{
    XTCPLuaServer* server = owned.release();
    auto link = relay->XgetLink();
    server->luaListenerHold = std::move(relay);
    XLuaDriverDisposal::Xdispose([server] {
        server->XstopServer();
        XNetworkThread::XstopAndDelete(server, XLuaDeviceDriverManager::C_threadStopMilliseconds);
    }, link);
}

void xdisposeTCPClient(std::unique_ptr<XTCPLuaClient> owned, std::shared_ptr<XLuaDriverEventRelay> relay)
{
    XTCPLuaClient* client = owned.release();
    {
        const juce::ScopedLock guard(client->clientLock);
        for (juce::HashMap<juce::String, XTCPReaderClientConnection*>::Iterator it(client->connections); it.next();)
            if (it.getValue() != nullptr)
                it.getValue()->active = false;
    }
    XLuaDriverDisposal::Xdispose([client, relay] {
        client->XstopClient();
        delete client;
    }, relay->XgetLink());
}

void xdisposeUDPServer(std::unique_ptr<XUDPLuaServer> owned, std::shared_ptr<XLuaDriverEventRelay> relay)
{
    XUDPLuaServer* server = owned.release();
    auto link = relay->XgetLink();
    server->luaListenerHold = std::move(relay);
    server->XstopServer();
    XLuaDriverDisposal::Xdispose([server] {
        XNetworkThread::XstopAndDelete(server, XLuaDeviceDriverManager::C_threadStopMilliseconds);
    }, link);
}

void xdisposeURLClient(std::unique_ptr<XURLClientConnection> owned, std::shared_ptr<XLuaDriverEventRelay> relay)
{
    XURLClientConnection* client = owned.release();
    {
        const juce::ScopedLock guard(client->requestLock);
        client->running = false;
    }
    client->XremoveListener(relay.get());
    XLuaDriverDisposal::Xdispose([client, relay] {
        client->XstopConnection(-1);
        delete client;
    }, relay->XgetLink());
}

void xdisposeHTTPClient(std::unique_ptr<XURLCurlClientConnection> owned, std::shared_ptr<XLuaDriverEventRelay> relay)
{
    XURLCurlClientConnection* client = owned.release();
    client->XremoveListener(relay.get());
    client->XstopAsyncRequest();
    XLuaDriverDisposal::Xdispose([client, relay] {
        client->XstopConnection(-1);
        delete client;
    }, relay->XgetLink());
}
} // namespace

// ------------------------------------------------------------------------------------------------ caps

int XLuaDeviceDriverProcessor::xcountServers() const
{
    return (int) (tcpServers.entries.size() + udpServers.entries.size());
}

int XLuaDeviceDriverProcessor::xcountClients() const
{
    return (int) (tcpClients.entries.size() + urlClients.entries.size() + httpClients.entries.size());
}

int XLuaDeviceDriverProcessor::xcountSockets() const
{
    int pooled = 0;
    if (udpClient != nullptr)
    {
        const juce::ScopedLock guard(udpClient->clientLock);
        pooled = udpClient->connections.size();
    }
    return xcountServers() + xcountClients() + pooled + link->closingObjects.load();
}

bool XLuaDeviceDriverProcessor::xrefuseOverCap(const char* operation, int servers, int clients, int sockets)
{
    const struct
    {
        int count;
        int cap;
        const char* text;
    } caps[] = { { servers, C_maximumServers, XLuaDriverText::C_serverCap },
                 { clients, C_maximumClients, XLuaDriverText::C_clientCap },
                 { sockets, C_maximumSockets, XLuaDriverText::C_socketCap } };
    for (const auto& cap : caps)
    {
        if (cap.count > cap.cap)
        {
            XConsoleLog(juce::String(operation) + cap.text + juce::String(cap.cap));
            return true;
        }
    }
    return false;
}

bool XLuaDeviceDriverProcessor::xrefusePanelDestination(const char* failureText, const juce::String& address, int port,
                                                        juce::String& reached)
{
    if (XPanelServiceGuard::XresolveOutsidePanel(address, port, true, reached))
        return false;
    XConsoleLog(juce::String(failureText) + address + ":" + juce::String(port) + XLuaDriverText::C_reservedPort);
    return true;
}

// ------------------------------------------------------------------------------------------------ clean-up

void XLuaDeviceDriverProcessor::xcleanupAllServersAndClients()
{
    while (!tcpServers.entries.empty())
    {
        auto entry = xtake(tcpServers, tcpServers.entries.begin()->first);
        if (entry.object != nullptr)
            xdisposeTCPServer(std::move(entry.object), entry.relay);
    }
    while (!tcpClients.entries.empty())
    {
        auto entry = xtake(tcpClients, tcpClients.entries.begin()->first);
        if (entry.object != nullptr)
            xdisposeTCPClient(std::move(entry.object), entry.relay);
    }
    while (!udpServers.entries.empty())
    {
        auto entry = xtake(udpServers, udpServers.entries.begin()->first);
        if (entry.object != nullptr)
            xdisposeUDPServer(std::move(entry.object), entry.relay);
    }
    if (udpClient != nullptr)
    {
        XUDPClient* client = udpClient.release();
        XLuaDriverDisposal::Xdispose([client] {
            client->XstopClient();
            delete client;
        }, link);
    }
    while (!urlClients.entries.empty())
    {
        auto entry = xtake(urlClients, urlClients.entries.begin()->first);
        if (entry.object != nullptr)
            xdisposeURLClient(std::move(entry.object), entry.relay);
    }
    while (!httpClients.entries.empty())
    {
        auto entry = xtake(httpClients, httpClients.entries.begin()->first);
        if (entry.object != nullptr)
            xdisposeHTTPClient(std::move(entry.object), entry.relay);
    }
}

// ------------------------------------------------------------------------------------------------ TCP

int XLuaDeviceDriverProcessor::XTCPServerSetup(int port, int idleMilliseconds)
{
    const bool panel = XPanelServiceGuard::XisPanelPort(port, false);
    if (port < 1 || port > 65535 || panel)
    {
        XConsoleLog(juce::String(XLuaDriverText::C_tcpServerSetupPort) + juce::String(port)
                    + (panel ? XLuaDriverText::C_reservedPort : ""));
        return 0;
    }
    if (xrefuseOverCap("XTCPServerSetup", xcountServers() + 1, xcountClients(), xcountSockets() + 1))
        return 0;
    bool ok = false;
    auto server = std::make_unique<XTCPLuaServer>(port, XNETWORK_PROTOCOL_CONTROLLER, ok);
    if (!ok)
    {
        XConsoleLog(juce::String(XLuaDriverText::C_tcpServerCreate) + juce::String(port));
        return 0;
    }
    XTCPLuaServer* raw = server.get();
    int id = 0;
    auto relay = xadd(tcpServers, std::move(server), id);
    raw->luaServerID = (unsigned int) id;
    raw->luaListeners.addIfNotAlreadyThere(relay.get());
    raw->idleLimitMilliseconds = idleMilliseconds;
    raw->startThread();
    return id;
}

bool XLuaDeviceDriverProcessor::XTCPServerClose(int serverID)
{
    if (xfind(tcpServers, serverID, XLuaDriverText::C_tcpServerCloseMissing, XLuaDriverText::C_tcpServerCloseNull)
        == nullptr)
        return false;
    auto entry = xtake(tcpServers, serverID);
    xdisposeTCPServer(std::move(entry.object), entry.relay);
    return true;
}

bool XLuaDeviceDriverProcessor::XTCPServerReplyMessage(int serverID, int connectionID, const void* data,
                                                       unsigned int length)
{
    auto* server = xfind(tcpServers, serverID, XLuaDriverText::C_tcpReplyMissing, XLuaDriverText::C_tcpReplyNull);
    if (server == nullptr)
        return false;
    return server->XsendMessageToConnection(connectionID, const_cast<void*>(data), length);
}

int XLuaDeviceDriverProcessor::XTCPClientSetup(const juce::String& address, int port, int idleMilliseconds)
{
    // The panel's own services are refused here when the address is numeric, and for a name when
    // the client resolves it to connect.
    const bool panel = XPanelServiceGuard::XisPanelPort(port, false) && XPanelServiceGuard::XisOwnAddress(address);
    if (port < 1 || port > 65535 || address.isEmpty() || panel)
    {
        XConsoleLog(juce::String(XLuaDriverText::C_tcpClientInvalid) + address + ":" + juce::String(port)
                    + (panel ? XLuaDriverText::C_reservedPort : ""));
        return 0;
    }
    if (xrefuseOverCap("XTCPClientSetup", xcountServers(), xcountClients() + 1, xcountSockets() + 1))
        return 0;
    auto client = std::make_unique<XTCPLuaClient>(address, port, idleMilliseconds);
    XTCPLuaClient* raw = client.get();
    int id = 0;
    auto relay = xadd(tcpClients, std::move(client), id);
    raw->clientID = id;
    raw->luaListeners.addIfNotAlreadyThere(relay.get());
    XNetworkTimerManager::XgetInstance()->XaddTimerListener(raw);
    const juce::ScopedLock guard(raw->clientLock);
    raw->running = true;
    return id;
}

bool XLuaDeviceDriverProcessor::XTCPClientClose(int clientID)
{
    if (xfind(tcpClients, clientID, XLuaDriverText::C_tcpClientCloseMissing, XLuaDriverText::C_tcpClientCloseNull)
        == nullptr)
        return false;
    auto entry = xtake(tcpClients, clientID);
    xdisposeTCPClient(std::move(entry.object), entry.relay);
    return true;
}

bool XLuaDeviceDriverProcessor::XTCPClientIsConnected(int clientID)
{
    auto* client = xfind(tcpClients, clientID, XLuaDriverText::C_tcpConnectedMissing, XLuaDriverText::C_tcpConnectedNull);
    return client != nullptr && client->XisConnected();
}

bool XLuaDeviceDriverProcessor::XTCPClientSendMessage(int clientID, const void* data, unsigned int length)
{
    auto* client = xfind(tcpClients, clientID, XLuaDriverText::C_tcpSendMissing, XLuaDriverText::C_tcpSendNull);
    return client != nullptr && client->XsendMessage(const_cast<void*>(data), length);
}

// ------------------------------------------------------------------------------------------------ UDP

int XLuaDeviceDriverProcessor::XUDPServerSetup(int port)
{
    const bool panel = XPanelServiceGuard::XisPanelPort(port, true);
    if (port < 1 || port > 65535 || panel)
    {
        XConsoleLog(juce::String(XLuaDriverText::C_udpServerPort) + juce::String(port)
                    + (panel ? XLuaDriverText::C_reservedPort : ""));
        return 0;
    }
    if (xrefuseOverCap("XUDPServerSetup", xcountServers() + 1, xcountClients(), xcountSockets() + 1))
        return 0;
    bool ok = false;
    auto server = std::make_unique<XUDPLuaServer>(port, ok);
    if (!ok)
    {
        XConsoleLog(juce::String(XLuaDriverText::C_udpServerCreate) + juce::String(port));
        return 0;
    }
    XUDPLuaServer* raw = server.get();
    int id = 0;
    auto relay = xadd(udpServers, std::move(server), id);
    raw->luaServerID = (unsigned int) id;
    raw->luaListeners.addIfNotAlreadyThere(relay.get());
    raw->startThread();
    return id;
}

bool XLuaDeviceDriverProcessor::XUDPServerClose(int serverID)
{
    if (xfind(udpServers, serverID, XLuaDriverText::C_udpCloseMissing, XLuaDriverText::C_udpCloseNull) == nullptr)
        return false;
    auto entry = xtake(udpServers, serverID);
    xdisposeUDPServer(std::move(entry.object), entry.relay);
    return true;
}

bool XLuaDeviceDriverProcessor::XUDPServerSendMessage(int serverID, const juce::String& address, int port,
                                                      const void* data, int length)
{
    auto* server = xfind(udpServers, serverID, XLuaDriverText::C_udpSendMissing, XLuaDriverText::C_udpSendNull);
    juce::String reached;
    if (server == nullptr || xrefusePanelDestination(XLuaDriverText::C_udpServerSendFailed, address, port, reached))
        return false;
    if (length < 0 || !server->XsendMessage(reached, port, const_cast<void*>(data), (unsigned int) length))
    {
        XConsoleLog(juce::String(XLuaDriverText::C_udpServerSendFailed) + address + ":" + juce::String(port));
        return false;
    }
    return true;
}

bool XLuaDeviceDriverProcessor::XUDPClientSendMessage(const juce::String& address, int remotePort, int localPort,
                                                      const void* data, int length)
{
    // A socket of the driver bound to one of the panel's ports, named or taken at run time (with
    // address reuse, as the pool binds), would take datagrams meant for the panel.
    if (XPanelServiceGuard::XisPanelPort(localPort, true))
    {
        XConsoleLog(juce::String(XLuaDriverText::C_udpClientLocalPort) + juce::String(localPort)
                    + XLuaDriverText::C_reservedPort);
        return false;
    }
    juce::String reached;
    if (xrefusePanelDestination(XLuaDriverText::C_udpClientSendFailed, address, remotePort, reached))
        return false;
    if (udpClient == nullptr)
    {
        udpClient = std::make_unique<XUDPClient>(XSocketOwner::guest);
        XNetworkTimerManager::XgetInstance()->XaddTimerListener(udpClient.get());
        const juce::ScopedLock guard(udpClient->clientLock);
        udpClient->running = true;
    }
    const int newSockets = udpClient->XholdsSocketFor(reached, remotePort, localPort) ? 0 : 1;
    if (xrefuseOverCap("XUDPClientSendMessage", xcountServers(), xcountClients(), xcountSockets() + newSockets))
        return false;
    if (length < 0 || !udpClient->XsendMessage(reached, remotePort, localPort, const_cast<void*>(data), (unsigned int) length))
    {
        XConsoleLog(juce::String(XLuaDriverText::C_udpClientSendFailed) + address + ":" + juce::String(remotePort));
        return false;
    }
    return true;
}

// ------------------------------------------------------------------------------------------------ URL

int XLuaDeviceDriverProcessor::XURLClientSetup()
{
    if (xrefuseOverCap("XURLClientSetup", xcountServers(), xcountClients() + 1, xcountSockets() + 1))
        return 0;
    auto client = std::make_unique<XURLClientConnection>();
    XURLClientConnection* raw = client.get();
    int id = 0;
    auto relay = xadd(urlClients, std::move(client), id);
    raw->connectionID = id;
    raw->XsetTimeOuts(XLuaDeviceDriverManager::C_httpConnectMilliseconds, XLuaDeviceDriverManager::C_httpTransferMilliseconds);
    raw->XaddListener(relay.get());
    return id;
}

bool XLuaDeviceDriverProcessor::XURLClientClose(int clientID)
{
    if (xfindURLClient(clientID, "XURLClientClose") == nullptr)
        return false;
    auto entry = xtake(urlClients, clientID);
    xdisposeURLClient(std::move(entry.object), entry.relay);
    return true;
}

XURLClientConnection* XLuaDeviceDriverProcessor::xfindURLClient(int clientID, const juce::String& operation)
{
    return xfind(urlClients, clientID, (operation + XLuaDriverText::C_cannotFindClient).toRawUTF8(),
                 (operation + XLuaDriverText::C_nullURLClient).toRawUTF8());
}

juce::String XLuaDeviceDriverProcessor::XURLSendRequest(int clientID, const juce::String& url, bool isGet,
                                                        const juce::String& method, const juce::String& headers,
                                                        const juce::String& body, int& status, bool& jsonParsed,
                                                        const char* operation)
{
    auto* client = xfindURLClient(clientID, juce::String(XLuaDriverText::C_processorPrefix) + operation);
    jsonParsed = false;
    if (client == nullptr)
    {
        status = 400;
        return {};
    }
    return client->XsendRequest(url, isGet, method, headers, body, status, jsonParsed, client->foregroundJSON);
}

bool XLuaDeviceDriverProcessor::XURLSendBackgroundRequest(int clientID, const juce::String& url, bool isGet,
                                                          const juce::String& method, const juce::String& headers,
                                                          const juce::String& body, const char* operation)
{
    auto* client = xfindURLClient(clientID, juce::String(XLuaDriverText::C_processorPrefix) + operation);
    if (client == nullptr)
        return false;
    int queued = 0;
    for (auto& entry : urlClients.entries)
    {
        if (entry.second.object == nullptr)
            continue;
        const juce::ScopedLock guard(entry.second.object->requestLock);
        queued += entry.second.object->requestURL.size();
    }
    if (queued >= C_maximumQueuedRequests)
    {
        XConsoleLog(juce::String(operation) + XLuaDriverText::C_queuedRequestCap + juce::String(C_maximumQueuedRequests));
        return false;
    }
    return client->XqueueRequest(url, isGet, method, headers, body);
}

bool XLuaDeviceDriverProcessor::XgetURLJson(int clientID, juce::var& json, const char* operation)
{
    auto* client = xfindURLClient(clientID, operation);
    if (client == nullptr)
        return false;
    json = replyCallbackFlag ? client->XgetBackgroundJSON() : client->foregroundJSON;
    return true;
}

juce::var XLuaDeviceDriverProcessor::XfirstURLJsonEntry(const juce::var& json, const juce::String& key)
{
    // An array is an object to the toolkit's var, but has no members.
    auto* object = json.getDynamicObject();
    if (object == nullptr || key.isEmpty())
        return {};
    const juce::var property = object->getProperty(juce::Identifier(key));
    return property.isArray() && property.size() > 0 ? property[0] : juce::var();
}

// ------------------------------------------------------------------------------------------------ HTTP

int XLuaDeviceDriverProcessor::XHTTPClientSetup()
{
    if (xrefuseOverCap("XHTTPClientSetup", xcountServers(), xcountClients() + 1, xcountSockets() + 1))
        return 0;
    auto client = std::make_unique<XURLCurlClientConnection>();
    XURLCurlClientConnection* raw = client.get();
    int id = 0;
    auto relay = xadd(httpClients, std::move(client), id);
    raw->connectionID = id;
    raw->XsetTimeOuts(XLuaDeviceDriverManager::C_httpConnectMilliseconds, XLuaDeviceDriverManager::C_httpTransferMilliseconds);
    raw->XaddListener(relay.get());
    return id;
}

bool XLuaDeviceDriverProcessor::XHTTPClientClose(int clientID)
{
    if (xfind(httpClients, clientID, XLuaDriverText::C_httpCloseMissing, XLuaDriverText::C_httpCloseNull) == nullptr)
        return false;
    auto entry = xtake(httpClients, clientID);
    xdisposeHTTPClient(std::move(entry.object), entry.relay);
    return true;
}

bool XLuaDeviceDriverProcessor::XHTTPSetPassword(int clientID, const juce::String& credentials)
{
    auto* client = xfind(httpClients, clientID, nullptr, XLuaDriverText::C_httpPasswordNull);
    if (client == nullptr)
    {
        if (httpClients.entries.count(clientID) == 0)
            XConsoleLog(juce::String(XLuaDriverText::C_httpPasswordNull) + juce::String(clientID));
        return false;
    }
    client->XsetPassword(credentials);
    return true;
}

juce::MemoryBlock XLuaDeviceDriverProcessor::XHTTPSendRequest(int clientID, const juce::String& url,
                                                              const juce::String& method, const juce::String& header,
                                                              const juce::MemoryBlock& body, int& status)
{
    status = 400;
    auto* client = xfind(httpClients, clientID, XLuaDriverText::C_httpSendMissing, XLuaDriverText::C_httpSendNull);
    if (client == nullptr || client->transfersRunning.load() > 0)
        return {};
    int replyStatus = 0;
    const juce::String reply = client->XsendURLRequestData(url, method, header, body.getData(), body.getSize(), replyStatus);
    if (replyStatus == 0)
        return {}; // no complete reply: 400 and an empty body
    status = replyStatus;
    return juce::MemoryBlock(reply.toRawUTF8(), reply.getNumBytesAsUTF8());
}

bool XLuaDeviceDriverProcessor::XHTTPSendAsyncRequest(int clientID, const juce::String& url, const juce::String& method,
                                                      const juce::String& header, const juce::String& body)
{
    auto* client = xfind(httpClients, clientID, nullptr, XLuaDriverText::C_httpAsyncNull);
    if (client == nullptr)
    {
        if (httpClients.entries.count(clientID) == 0)
            XConsoleLog(juce::String(XLuaDriverText::C_httpAsyncNull) + juce::String(clientID));
        return false;
    }
    // A transfer of this client still runs: it goes on undisturbed and the new request is dropped.
    if (client->transfersRunning.load() > 0)
        return true;
    return client->XsendAsyncURLRequest(url, method, header, body);
}

// ------------------------------------------------------------------------------------------------ timer, sleep

bool XLuaDeviceDriverProcessor::XStartTimer(int interval)
{
    if (interval < 0)
    {
        XConsoleLog(XLuaDriverText::C_negativeInterval);
        return true;
    }
    if (interval < C_minimumTimerInterval)
    {
        XConsoleLog(juce::String(XLuaDriverText::C_shortIntervalStart) + juce::String(C_minimumTimerInterval)
                    + XLuaDriverText::C_shortIntervalEnd);
        return true;
    }
    stopTimer();
    timerInterval = interval;
    startTimer(interval);
    return true;
}

bool XLuaDeviceDriverProcessor::XStopTimer()
{
    stopTimer();
    timerInterval = 0;
    return true;
}

bool XLuaDeviceDriverProcessor::XSleep(int milliseconds)
{
    if (milliseconds <= 0 || XisStopping())
        return true;
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // Sleeping here would hold up the whole user interface, not only the other drivers.
        if (!sleepRefusalWritten)
            XConsoleLog(XLuaDriverText::C_sleepOnMessageThread);
        sleepRefusalWritten = true;
        return false;
    }
    // The global lock stays held; clearing the drivers wakes the sleeper. A sleep longer than
    // what is left of the entry's time ends with it, and the script function then raises the
    // limit error.
    const int remaining = XLuaSandbox::XremainingMilliseconds(limits);
    sleepWake.wait(juce::jmin(milliseconds, remaining));
    if (milliseconds >= remaining && !XisStopping() && limits.stop == XLuaStateLimits::C_notStopped)
        limits.stop = XLuaStateLimits::C_tooMuchWallClockTime;
    return true;
}

// ------------------------------------------------------------------------------------------------ user interface

void XLuaDeviceDriverProcessor::xbuildIdentity(XDSPGenericParameterID& identity, const juce::String& key,
                                               bool withDefinition)
{
    XLuaDeviceDriverDefinition::XinitializeLuaDriverParameterIDData(&identity);
    identity.XsetDevicePhysicalID(ipNumber);
    if (withDefinition)
        identity.protocol = definitionID;
    identity.XreplaceKeyAttr(0, key);
    identity.XregenerateProxyKey();
    identity.XregenerateParamKey();
}

void XLuaDeviceDriverProcessor::XUIUpdateRequest(const juce::String& key, const juce::String& value)
{
    XDSPGenericParameterID identity;
    xbuildIdentity(identity, key, true);
    juce::var variant(value);
    XDSPProxy* proxy = nullptr;
    for (int i = listeners.size() - 1; i >= 0; --i)
        listeners.getUnchecked(i)->XLuaDeviceDriverDataUpdated(&identity, variant, true, proxy);
    if (proxy == nullptr)
        return;
    // The proxy comes back held once for this driver; the driver keeps one hold per proxy.
    const juce::ScopedLock guard(proxyListLock);
    if (proxyList.contains(proxy))
        proxy->XdecreaseUseCount();
    else
        proxyList.add(proxy);
}

juce::String XLuaDeviceDriverProcessor::XUIGetStatus(const juce::String& key)
{
    XDSPGenericParameterID identity;
    xbuildIdentity(identity, key, false);
    juce::var value;
    for (int i = listeners.size() - 1; i >= 0; --i)
        listeners.getUnchecked(i)->XLuaDeviceDriverDataGetState(&identity, value);
    return value.isVoid() ? juce::String() : value.toString();
}
