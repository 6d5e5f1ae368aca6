#pragma once
// The base of every live proxy (device proxies and value proxies): the numbered-command entry,
// run at once on the caller's thread or on a pooled "Proxy_Processor" thread, change and action
// broadcasters (messages delivered on the message thread), and the online flag.
// Owned by its manager. A command queued for a proxy holds it: XdeleteWhenIdle() deletes the proxy
// once the last of its queued commands has returned, so no processor ever runs on a deleted proxy.

#include <juce_events/juce_events.h>
#include <atomic>
#include <mutex>

#include "object/XBaseObject.h"
#include "proxy/XDeviceUploadUnit.h"
#include "proxy/XProxyCommandType.h"

class XBaseProxy : public XBaseObject, public juce::ChangeBroadcaster, public juce::ActionBroadcaster
{
public:
    XBaseProxy();
    /** Must not run while a command holds the proxy; managers delete through XdeleteWhenIdle(). */
    ~XBaseProxy() override;

    /** The object base's initialisation, then offline. */
    void XobjectInitialize() override;
    /** Proxies are never cloned: logs and changes nothing. */
    void XobjectClone(XBaseObject* target, bool deep) override;

    /** Called on the processor thread right before and right after it runs a command here. */
    virtual void XpreppareProxyObjectForAsyncProcessing() {}
    virtual void XfinishProxyObjectForAsyncProcessing() {}

    /** Mode 1: the handler of that arity on the caller's thread, its result. Mode 0: the arguments
        copied into a pooled processor that runs the handler; true when it was handed over. Any
        thread, no lock held by the caller's side. */
    bool XprocessRemoteCommand(XProxyProcessingMode mode, XProxyCommandType command);
    bool XprocessRemoteCommand(XProxyProcessingMode mode, XProxyCommandType command, const juce::var& a1);
    bool XprocessRemoteCommand(XProxyProcessingMode mode, XProxyCommandType command, const juce::var& a1,
                               const juce::var& a2);
    bool XprocessRemoteCommand(XProxyProcessingMode mode, XProxyCommandType command, const juce::var& a1,
                               const juce::var& a2, const juce::var& a3);
    bool XprocessRemoteCommand(XProxyProcessingMode mode, XProxyCommandType command, const juce::var& a1,
                               const juce::var& a2, const juce::var& a3, const juce::var& a4);
    bool XprocessRemoteCommand(XProxyProcessingMode mode, XProxyCommandType command, const juce::var& a1,
                               const juce::var& a2, const juce::var& a3, const juce::var& a4, const juce::var& a5);
    bool XprocessRemoteCommand(XProxyProcessingMode mode, XProxyCommandType command, const juce::var& a1,
                               const juce::var& a2, const juce::var& a3, const juce::var& a4, const juce::var& a5,
                               const juce::var& a6);
    bool XprocessRemoteCommand(XProxyProcessingMode mode, XProxyCommandType command, const juce::var& a1,
                               const juce::var& a2, const juce::var& a3, const juce::var& a4, const juce::var& a5,
                               const juce::var& a6, const juce::var& a7);
    bool XprocessRemoteCommand(XProxyProcessingMode mode, XProxyCommandType command, const juce::var& a1,
                               const juce::var& a2, const juce::var& a3, const juce::var& a4, const juce::var& a5,
                               const juce::var& a6, const juce::var& a7, const juce::var& a8);
    bool XprocessRemoteCommand(XProxyProcessingMode mode, XProxyCommandType command, const juce::var& a1,
                               const juce::var& a2, const juce::var& a3, const juce::var& a4, const juce::var& a5,
                               const juce::var& a6, const juce::var& a7, const juce::var& a8, const juce::var& a9);
    bool XprocessRemoteCommand(XProxyProcessingMode mode, XProxyCommandType command, const juce::var& a1,
                               const juce::var& a2, const juce::var& a3, const juce::var& a4, const juce::var& a5,
                               const juce::var& a6, const juce::var& a7, const juce::var& a8, const juce::var& a9,
                               const juce::var& a10);

    /** The handlers, one per arity. The base logs the unknown number and returns false; a derived
        class handles its numbers and passes every other one to its base of the same arity. */
    virtual bool XperformRemoteCommand(XProxyCommandType command);
    virtual bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1);
    virtual bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2);
    virtual bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                                       const juce::var& a3);
    virtual bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                                       const juce::var& a3, const juce::var& a4);
    virtual bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                                       const juce::var& a3, const juce::var& a4, const juce::var& a5);
    virtual bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                                       const juce::var& a3, const juce::var& a4, const juce::var& a5,
                                       const juce::var& a6);
    virtual bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                                       const juce::var& a3, const juce::var& a4, const juce::var& a5,
                                       const juce::var& a6, const juce::var& a7);
    virtual bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                                       const juce::var& a3, const juce::var& a4, const juce::var& a5,
                                       const juce::var& a6, const juce::var& a7, const juce::var& a8);
    virtual bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                                       const juce::var& a3, const juce::var& a4, const juce::var& a5,
                                       const juce::var& a6, const juce::var& a7, const juce::var& a8,
                                       const juce::var& a9);
    virtual bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                                       const juce::var& a3, const juce::var& a4, const juce::var& a5,
                                       const juce::var& a6, const juce::var& a7, const juce::var& a8,
                                       const juce::var& a9, const juce::var& a10);

    /** Stores the flag; true when it changed. Any thread. */
    virtual bool XsetProxyOnlineStatus(bool online);
    bool XisProxyOnline() const { return proxyOnline.load(); }

    /** The place in its device's line that a command of work spanning several files (a design
        upload, a firmware load) draws when it is queued, on the queuing thread; the command then
        runs as that device's unit, in the order queued. Null for every other command, which keeps
        no order: the base draws none. */
    virtual std::unique_ptr<XDeviceUploadUnit::XPlace> XdrawUnitPlace(XProxyCommandType command);

    /** Runs the handler of the given arity (0 to 10) with the first arity arguments; false and no
        call for any other arity. The processor's and mode 1's one road to the handlers. */
    bool XperformRemoteCommandWithArguments(XProxyCommandType command, const juce::var* arguments, int arity);

    /** A processor takes the proxy before its thread starts and lets it go after the finish hook;
        letting go of the last hold of a proxy whose deletion was asked deletes it. Any thread. */
    void XholdForCommand();
    void XreleaseAfterCommand();
    /** Deletes the proxy now when no command holds it, else as soon as the last one returns (on
        that processor's thread). The caller gives the proxy up. Any thread. */
    void XdeleteWhenIdle();
    /** Commands queued or running on this proxy. */
    int XgetPendingCommandCount() const;

    /** Data: the 42 one-letter action texts, "a" to "z" then "A" to "P". */
    static const juce::String C_actionText[42];
    static constexpr int C_actionTextCount = 42;

protected:
    std::atomic<bool> proxyOnline { false };

    /** Given up for deletion (XdeleteWhenIdle): whatever still calls the proxy from another thread
        lets go of it here, before any part of it is destroyed. */
    virtual void xleaveBeforeDeletion() {}

private:
    bool xqueue(XProxyProcessingMode mode, XProxyCommandType command, const juce::var* arguments, int arity);
    bool xunknown(XProxyCommandType command, int arity);

    /** Guards pendingCommands and deleteRequested. */
    mutable std::mutex commandHoldLock;
    int pendingCommands = 0;
    bool deleteRequested = false;

    JUCE_DECLARE_NON_COPYABLE(XBaseProxy)
};

/** How the device-proxy managers report their proxies (implemented on the design side). */
class XProxyListener
{
public:
    virtual ~XProxyListener() = default;
    virtual void XproxyAddedHandler(XBaseProxy* proxy) = 0;
    virtual void XproxyRemovedHandler(XBaseProxy* proxy) = 0;
    virtual void XproxyUpdatedHandler(XBaseProxy* proxy) = 0;
};
