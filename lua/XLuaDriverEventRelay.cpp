#include "lua/XLuaDriverEventRelay.h"
#include "lua/XLuaDeviceDriverManager.h"
#include "lua/XLuaDeviceDriverProcessor.h"
#include "net/XNetworkThreadCleanupManager.h"

XLuaDriverEventRelay::XLuaDriverEventRelay(std::shared_ptr<XLuaDriverLink> driverLink)
    : link(std::move(driverLink))
{
}

bool XLuaDriverEventRelay::xpasses() const
{
    return !closed && !link->stopping && link->processor.load() != nullptr;
}

void XLuaDriverEventRelay::XdeliverToDriver(const std::function<void(XLuaDeviceDriverProcessor&)>& call)
{
    if (!xpasses())
        return;
    const auto& lock = XLuaDeviceDriverManager::C_luaSingleThreadLock;
    if (!lock.XenterWhile([this] { return xpasses(); }))
        return;
    // Held for the script call (one script runs at a time) and released on every way out.
    const XLuaScriptLock::XExitOnLeave release(lock);
    // The driver empties its link under this lock before it goes.
    if (xpasses())
        call(*link->processor.load());
}

void XLuaDriverEventRelay::XtcpLuaConnectionCreatedHandler(int luaServerID, int connectionID, XTCPProcessor* processor,
                                                           int port)
{
    XdeliverToDriver([&](XLuaDeviceDriverProcessor& driver) {
        driver.XtcpLuaConnectionCreatedHandler(luaServerID, connectionID, processor, port);
    });
}

void XLuaDriverEventRelay::XtcpLuaConnectionRemovedHandler(int luaServerID, int connectionID, XTCPProcessor*, int port)
{
    if (!xpasses())
        return;
    // The connection is gone once this returns: the script gets the IDs, not the processor.
    const auto call = [luaServerID, connectionID, port](XLuaDeviceDriverProcessor& driver) {
        driver.XtcpLuaConnectionRemovedHandler(luaServerID, connectionID, nullptr, port);
    };
    const auto& lock = XLuaDeviceDriverManager::C_luaSingleThreadLock;
    if (lock.tryEnter())
    {
        const XLuaScriptLock::XExitOnLeave release(lock);
        if (xpasses())
            call(*link->processor.load());
        return;
    }
    // The server calls this under its own lock: waiting here for a script that waits for that lock
    // would never end. The driver's thread delivers the event instead.
    const std::weak_ptr<XLuaDriverEventRelay> self = weak_from_this();
    const juce::ScopedLock guard(link->deferredLock);
    link->deferred.push_back([self, call](XLuaDeviceDriverProcessor& driver) {
        if (const auto relay = self.lock())
            if (relay->xpasses())
                call(driver);
    });
}

void XLuaDriverEventRelay::XtcpLuaMessageHandler(int luaServerID, int connectionID, juce::MemoryBlock& message,
                                                 unsigned int messageLength)
{
    XdeliverToDriver([&](XLuaDeviceDriverProcessor& driver) {
        driver.XtcpLuaMessageHandler(luaServerID, connectionID, message, messageLength);
    });
}

void XLuaDriverEventRelay::XtcpLuaClientMessageHandler(int clientID, void* data, int length)
{
    XdeliverToDriver([&](XLuaDeviceDriverProcessor& driver) { driver.XtcpLuaClientMessageHandler(clientID, data, length); });
}

void XLuaDriverEventRelay::XudpLuaMessageHandler(int luaServerID, juce::MemoryBlock& message, unsigned int messageLength)
{
    XdeliverToDriver([&](XLuaDeviceDriverProcessor& driver) {
        driver.XudpLuaMessageHandler(luaServerID, message, messageLength);
    });
}

void XLuaDriverEventRelay::XURLCompleted(int connectionID, unsigned long long requestValue, juce::String url,
                                         bool isGet, int status, bool& jsonParsed, juce::String body)
{
    XdeliverToDriver([&](XLuaDeviceDriverProcessor& driver) {
        driver.XURLCompleted(connectionID, requestValue, url, isGet, status, jsonParsed, body);
    });
}

void XLuaDriverEventRelay::XHTTPAsyncMessageHandler(int connectionID, unsigned long long deviceKey, int status,
                                                    juce::String data)
{
    XdeliverToDriver([&](XLuaDeviceDriverProcessor& driver) {
        driver.XHTTPAsyncMessageHandler(connectionID, deviceKey, status, data);
    });
}

// ------------------------------------------------------------------------------------------------ disposal

XLuaDriverDisposal::XLuaDriverDisposal(std::function<void()> disposalWork, std::shared_ptr<XLuaDriverLink> driverLink)
    : XNetworkThread("LuaDriverDisposal", "Lua disposal"), work(std::move(disposalWork)), link(std::move(driverLink))
{
    if (link != nullptr)
        ++link->closingObjects;
}

XLuaDriverDisposal::~XLuaDriverDisposal()
{
    if (work)
        work();
    if (link != nullptr)
        --link->closingObjects;
}

void XLuaDriverDisposal::Xdispose(std::function<void()> work, std::shared_ptr<XLuaDriverLink> driverLink)
{
    XNetworkThreadCleanupManager::XgetInstance()->XaddThreadToCleanup(
        new XLuaDriverDisposal(std::move(work), std::move(driverLink)));
}
