/*
 * Keeps outgoing TCP connections for control-logic blocks and for Lua drivers in two pools that
 * share their connection type, their send path and the check that keeps them off the panel's own
 * services. A send looks the connection up, creating it when needed, writes, and gives the use
 * back. Bytes received go the other way, from the pool's XgenericMessageHandler to its listeners.
 * The controller pool is told the address and port with each call, whereas the Lua pool is bound
 * to one remote at construction. Every connection that a lookup hands out has to be given back
 * with XreleaseConnection.
 */
#include "net/XTCPControllerClient.h"

#include "ids/XGenericProtocolDescription.h"
#include "core/XLogger.h"
#include "net/XDeviceAbsenceWatch.h"
#include "net/XTCPSocketUtility.h"
#include "net/XPanelServiceGuard.h"

namespace
{
// Whether the pool holds a connected connection for the address and port; creates none.
template <class Pool>
bool xholdsConnected(Pool& pool, const juce::String& ipAddress, int port, bool closeWhenIdle)
{
    // Needed only to fill the parameter: with create false the lookup makes nothing, so its value
    // is of no interest here.
    bool created = false;
    auto* connection = pool.xgetConnection(ipAddress, port, closeWhenIdle, false, created);
    if (connection == nullptr)
        return false;
    // Read while the use is still held: once it is given back, the pool may delete the connection,
    // and the pointer must not be touched again.
    const bool connected = connection->XisConnected();
    pool.XreleaseConnection(connection);
    return connected;
}

// Gets (creating when needed) the pooled connection, writes and gives the use back.
template <class Pool>
bool xsend(Pool& pool, const juce::String& ipAddress, int port, bool closeWhenIdle, void* data, unsigned int length,
           bool& created, const char* failureText)
{
    // The lookup stands inside the repeated step, so a message refused unwritten by a closed
    // connection gets its connection from the pool anew instead of trying the same one again.
    return XTCPSocketUtility::XrepeatWhenUnwritten([&](bool& unwritten) {
        auto* connection = pool.xgetConnection(ipAddress, port, closeWhenIdle, true, created);
        if (connection == nullptr)
        {
            // A failure the absence watch already knows of is not logged, or a device that is away
            // would add an error line with every send.
            if (!XDeviceAbsenceWatch::XfailureIsKnown())
                XLogger::Xlog(XLOG_ERROR, failureText);
            return false;
        }
        // The result is kept in a variable so that the use is given back on success and on failure
        // alike.
        const bool written = connection->XsendMessage(data, length, &unwritten);
        pool.XreleaseConnection(connection);
        return written;
    });
}

// Both pools are guests' (a control-logic block's, a Lua driver's): they never reach the panel's
// own services. The connection goes to the very address that was checked, so a name cannot resolve
// elsewhere between the check and the connect.
XTCPControllerClientConnection* xconnectOutsidePanel(const juce::String& ipAddress, int port, const char* className)
{
    // Filled by the check with the address it approved; the connect below uses this one, while the
    // log line names the address as it was asked for.
    juce::String reached;
    if (!XPanelServiceGuard::XresolveOutsidePanel(ipAddress, port, false, reached))
    {
        XLogger::Xlog(XLOG_ERROR, juce::String(className) + "->xcreateConnection: Refused connection to the panel's own "
                                                            "service at "
                                      + ipAddress + ":" + juce::String(port));
        return nullptr;
    }
    return new XTCPControllerClientConnection(reached, port);
}
} // namespace

// ------------------------------------------------------------------------------------------------ connection

XTCPControllerClientConnection::XTCPControllerClientConnection(const juce::String& ipAddress, int port)
    : XTCPReaderClientConnection("TCP_Controller_", "TCP ctl :" + juce::String(port), "XTCPControllerClientConnection",
                                 ipAddress, port)
{
    // Set in the constructor, so a connection of either pool has its framing before any caller can
    // get hold of it.
    frameReader.XsetFraming(DORMEK_GENERIC_FRAME_ONE_READ, nullptr, 0, nullptr, 0);
    writesOnce = true; // a block's or a driver's string may count or toggle on the device: never written twice
}

XTCPControllerClientConnection::~XTCPControllerClientConnection() = default;

// ------------------------------------------------------------------------------------------------ controller pool

XTCPControllerClient::~XTCPControllerClient()
{
    // Called here and not left to the base class: while this body runs, calls to the virtual
    // methods still reach this class's overrides, which they no longer do once the base destructor
    // runs.
    xendForDestruction();
}

XTCPReaderClientConnection* XTCPControllerClient::xcreateConnection(const juce::String& ipAddress, int port,
                                                                    XGenericProtocolDescription*)
{
    return xconnectOutsidePanel(ipAddress, port, "XTCPControllerClient");
}

void XTCPControllerClient::XgenericMessageHandler(DormekControlTransportType transport, juce::String& ipAddress,
                                                  int port, const unsigned char* data, unsigned int length)
{
    // Walks from the last listener to the first; an empty list gives -1 and the loop is skipped.
    int index = genericListeners.size() - 1;
    while (index >= 0)
    {
        genericListeners.getUnchecked(index)->XgenericMessageHandler(transport, ipAddress, port, data, length);
        // A listener may remove itself or others during its call, so the index is cut to the
        // present size before it steps down. With 5 listeners and index 4, a call that leaves only
        // 2 gives min(4, 2) - 1 = 1, the last one still there; without the cut, index 3 would be
        // read beyond the end.
        index = juce::jmin(index, genericListeners.size()) - 1;
    }
}

XTCPControllerClientConnection* XTCPControllerClient::xgetConnection(const juce::String& ipAddress, int port,
                                                                     bool closeWhenIdle, bool create, bool& created)
{
    // The cast holds only as long as the pool contains nothing but what xcreateConnection makes; a
    // null result stays null.
    return static_cast<XTCPControllerClientConnection*>(xlookUp(ipAddress, port, closeWhenIdle, create, created,
                                                                nullptr));
}

bool XTCPControllerClient::XsendMessage(const juce::String& ipAddress, int port, bool closeWhenIdle, void* data,
                                        unsigned int length, bool& created)
{
    return xsend(*this, ipAddress, port, closeWhenIdle, data, length, created,
                 "XTCPControllerClient->XsendMessage: Failed to get connection! Aborted!");
}

bool XTCPControllerClient::XisConnected(const juce::String& ipAddress, int port)
{
    return xholdsConnected(*this, ipAddress, port, true);
}

// ------------------------------------------------------------------------------------------------ Lua pool

XTCPLuaClient::XTCPLuaClient(const juce::String& ipAddress, int port, int idleTimeoutMilliseconds)
    : remoteAddress(ipAddress),
      remotePort(port),
      closeWhenIdleDefault(idleTimeoutMilliseconds > 0)
{
    // A timeout of 5000 gives a limit of 5000 and closeWhenIdleDefault true; 0 or less gives
    // false, which every later send and connection query passes on to the lookup.
    idleLimitMilliseconds = idleTimeoutMilliseconds;
}

XTCPLuaClient::~XTCPLuaClient()
{
    xendForDestruction();
}

XTCPReaderClientConnection* XTCPLuaClient::xcreateConnection(const juce::String& ipAddress, int port,
                                                             XGenericProtocolDescription*)
{
    return xconnectOutsidePanel(ipAddress, port, "XTCPLuaClient");
}

void XTCPLuaClient::XgenericMessageHandler(DormekControlTransportType, juce::String&, int, const unsigned char* data,
                                           unsigned int length)
{
    // The same walk as in the controller pool, with the index cut to the list's size after each
    // call. Transport, address and port are not passed on; the listener gets clientID instead.
    int index = luaListeners.size() - 1;
    while (index >= 0)
    {
        // The driver's interface takes the bytes as they came; it does not write them.
        luaListeners.getUnchecked(index)->XtcpLuaClientMessageHandler(clientID, const_cast<unsigned char*>(data),
                                                                      (int) length);
        index = juce::jmin(index, luaListeners.size()) - 1;
    }
}

XTCPControllerClientConnection* XTCPLuaClient::xgetConnection(const juce::String& ipAddress, int port,
                                                              bool closeWhenIdle, bool create, bool& created)
{
    return static_cast<XTCPControllerClientConnection*>(xlookUp(ipAddress, port, closeWhenIdle, create, created,
                                                                nullptr));
}

bool XTCPLuaClient::XsendMessage(void* data, unsigned int length)
{
    bool created = false;
    // Whether a connection was created is not told to the driver, unlike in the controller pool,
    // whose caller receives the flag.
    return xsend(*this, remoteAddress, remotePort, closeWhenIdleDefault, data, length, created,
                 "XTCPLuaClient->XsendMessage: Failed to get connection! Aborted!");
}

bool XTCPLuaClient::XisConnected()
{
    // Asks with the same address and port as XsendMessage, so the answer is about the connection
    // the driver's sends use; before the first send there may be none, which gives false.
    return xholdsConnected(*this, remoteAddress, remotePort, closeWhenIdleDefault);
}
