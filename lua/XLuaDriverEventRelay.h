#pragma once
// The listener that a Lua driver's server or client calls instead of the driver itself, one per
// server or client. The network object keeps calling it after the driver closed the object or the
// driver went (its threads may end later, on the thread clean-up): it is owned together with the
// object until both are deleted, and it reaches the driver only through the driver's link, which
// the driver empties when it goes. An event waits for the global Lua lock only while the object is
// open and the driver alive, so a close made under that lock never waits for a thread that waits
// for it; an event for a closed object or a driver that went is dropped.
// Network threads call it; XsetClosed runs under the global Lua lock.

#include <juce_core/juce_core.h>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "net/XLuaNetworkListener.h"
#include "net/XNetworkThread.h"
#include "net/XURLConnectionListener.h"

class XLuaDeviceDriverProcessor;

/** The way from a driver's network objects to the driver; shared by all of them. The driver sets
    processor to null under the global Lua lock before it goes. */
struct XLuaDriverLink
{
    std::atomic<XLuaDeviceDriverProcessor*> processor { nullptr };
    /** Set when the driver is asked to stop or was stopped by its limits: events are dropped. */
    std::atomic<bool> stopping { false };
    /** Events that must not wait for the global lock where they arise (a server announces a removed
        connection under its own lock, which a script may be waiting for); the driver's own thread
        delivers them under the global lock. */
    juce::CriticalSection deferredLock;
    std::vector<std::function<void(XLuaDeviceDriverProcessor&)>> deferred;
    /** Servers and clients of the driver closed but not yet ended on the thread clean-up (their
        sockets and threads still count against the driver's caps). */
    std::atomic<int> closingObjects { 0 };
};

class XLuaDriverEventRelay : public XLuaNetworkListener,
                             public XURLConnectionListener,
                             public std::enable_shared_from_this<XLuaDriverEventRelay>
{
public:
    explicit XLuaDriverEventRelay(std::shared_ptr<XLuaDriverLink> driverLink);
    ~XLuaDriverEventRelay() override = default;

    /** No event passes once this returns (an event already inside the driver has the global lock,
        which the caller holds, so none is). */
    void XsetClosed() { closed = true; }
    /** The driver's link, shared by all its relays. */
    const std::shared_ptr<XLuaDriverLink>& XgetLink() const { return link; }

    /** Calls call(processor) with the global Lua lock held, unless the object is closed or the
        driver gone, also after waiting for the lock. Any thread. */
    void XdeliverToDriver(const std::function<void(XLuaDeviceDriverProcessor&)>& call);

    void XtcpLuaConnectionCreatedHandler(int luaServerID, int connectionID, XTCPProcessor* processor,
                                         int port) override;
    void XtcpLuaConnectionRemovedHandler(int luaServerID, int connectionID, XTCPProcessor* processor,
                                         int port) override;
    void XtcpLuaMessageHandler(int luaServerID, int connectionID, juce::MemoryBlock& message,
                               unsigned int messageLength) override;
    void XtcpLuaClientMessageHandler(int clientID, void* data, int length) override;
    void XudpLuaMessageHandler(int luaServerID, juce::MemoryBlock& message, unsigned int messageLength) override;
    void XURLCompleted(int connectionID, unsigned long long requestValue, juce::String url, bool isGet, int status,
                       bool& jsonParsed, juce::String body) override;
    void XHTTPAsyncMessageHandler(int connectionID, unsigned long long deviceKey, int status,
                                  juce::String data) override;

private:
    bool xpasses() const;

    std::shared_ptr<XLuaDriverLink> link;
    std::atomic<bool> closed { false };

    JUCE_DECLARE_NON_COPYABLE(XLuaDriverEventRelay)
};

/** Ends a closed server or client away from the script's thread: the thread clean-up deletes
    this (a thread that never starts) on its own thread, and the deletion runs the work, which may
    wait for the object's threads. */
class XLuaDriverDisposal : public XNetworkThread
{
public:
    /** Hands the work to the thread clean-up; the driver's link counts it among its closing
        objects until it has run. Any thread. */
    static void Xdispose(std::function<void()> work, std::shared_ptr<XLuaDriverLink> driverLink);
    ~XLuaDriverDisposal() override;

protected:
    void xrun() override {}

private:
    XLuaDriverDisposal(std::function<void()> work, std::shared_ptr<XLuaDriverLink> driverLink);
    std::function<void()> work;
    std::shared_ptr<XLuaDriverLink> link;
};
