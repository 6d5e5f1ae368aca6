#pragma once
// The value proxy of a parameter of the maker's own processors (XDSPDormekParameterID): Brivanta
// framed byte messages (DSP type 0), Kaltor text commands (1: numeric "Set" for DSP parameters,
// "SetStr" for control-logic and binary-data parameters) and Dalmirante web requests (2). Carries
// what the page display needs to subscribe Kaltor parameters: a subscription count and the
// subscription listeners. Created and owned by XDSPProxyManager; writes and reads run on pooled
// workers, the subscription bookkeeping on the message thread.

#include <atomic>

#include "core/DormekValueDataType.h"
#include "proxy/XDSPProxy.h"

class XDSPDormekParameterID;

/** Told when a page subscribes or unsubscribes a Kaltor parameter. Implemented by the value-proxy
    manager; called on the message thread (page display). */
class XDSPDormekProxyListener
{
public:
    virtual ~XDSPDormekProxyListener() = default;
    /** controlString is the proxy identity's own text; its address stays valid while the proxy lives. */
    virtual void XDSPSubscriptionStateChangedHandler(unsigned long long deviceKey, juce::String& controlString,
                                                     bool subscribed) = 0;
};

class XDSPDormekProxy : public XDSPProxy
{
public:
    XDSPDormekProxy();
    /** Frees the listener array (listeners not owned), then the value-proxy part. */
    ~XDSPDormekProxy() override;

    /** Use count 0; copies an XDSPDormekParameterID (logs any other), resolves the device identity
        and the control-logic value data type from the manager's table. */
    void XinitializeDSPProxyObject(XDSPParameterID* id) override;
    /** The cached device identity; when none, a copy of the record held by the Brivanta, then the
        Kaltor device-proxy manager (null when neither knows the device). */
    XDeviceID* XgetDeviceIDCache() override;
    void XclearDeviceIDCache() override;
    void XobtainDSPWriteCommandString(juce::var value, juce::String& text) override;
    void XobtainDSPReadCommandString(juce::String& text) override;
    bool xDSPWrite() override;
    bool xDSPRead() override;

    /** The owned identity as a Dormek identity; null when missing. */
    XDSPDormekParameterID* XgetDormekParameterID() const;
    /** DSP type 1 with mod type 1 or 9. */
    static bool XisSubscribable(XDSPDormekParameterID* id);
    bool XisSubscribable() const;

    // ------------------------------------------------------------------ subscriptions (page display)
    /** Raises the subscription count; at 0 -> 1 sends "Subscribe" of the control string on the
        device's update connection (when the device is known) and calls the listeners with true,
        last first. Message thread. */
    void XincreaseSubscriptionCount();
    /** Lowers it; at 1 -> 0 sends the unsubscription (when the device is known) and calls the
        listeners with false. Message thread. */
    void XdecreaseSubscriptionCount();
    int XgetSubscriptionCount() const { return subscriptionCount.load(); }
    void XaddSubscriptionListener(XDSPDormekProxyListener* listener);
    /** Removes the first occurrence. */
    void XremoveSubscriptionListener(XDSPDormekProxyListener* listener);
    bool XhasSubscriptionListener(XDSPDormekProxyListener* listener) const;

    DormekValueDataType XgetValueDataType() const { return valueDataType; }

    /** A copy of the identity of the device proxy held under the key by the Brivanta, else the
        Kaltor device-proxy manager (taken under its identity lock); null when neither knows it. */
    static std::shared_ptr<XDeviceID> XfindDeviceID(long long deviceKey);
    /** Online flag of that device proxy; false when neither manager knows the device. */
    static bool XisDeviceOnline(long long deviceKey);

    /** How many pages subscribe this parameter; changed only on the message thread. */
    std::atomic<int> subscriptionCount { 0 };
    /** Type of control-logic values as text; 0 unless the manager's table lists the parameter. */
    DormekValueDataType valueDataType = X_VALUE_TYPE_INT;

protected:
    /** A fresh copy of the device's identity (also cached); null when no manager knows it. */
    std::shared_ptr<XDeviceID> xresolveDevice();
    /** Sends the value by DSP type and process type; the failure line is logged here. A Kaltor
        device that answered with a refusal is C_writeRefused; no reply, or a Brivanta or
        Dalmirante failure, is C_writeUnreached. */
    XWriteOutcome xsendWrite(XDeviceID* device, XDSPDormekParameterID* id, const juce::var& value);
    /** Reads by DSP type and process type into value. */
    bool xsendRead(XDeviceID* device, XDSPDormekParameterID* id, juce::var& value);
    /** The Kaltor "Get" of the control string; the reply's target must be the proxy key. */
    static bool xsendKaltorDSPRead(XDeviceID* device, XDSPDormekParameterID* id, juce::var& value);
    /** The Brivanta write and read frames through the Brivanta service. */
    static bool xsendBrivantaDSPWrite(XDeviceID* device, XDSPDormekParameterID* id, int value);
    static bool xsendBrivantaDSPRead(XDeviceID* device, XDSPDormekParameterID* id, int& value);

    /** A Kaltor parameter's device is looked at with the keep-alive on its control connection,
        and a read of this parameter that holds its write up is withdrawn there, the write going
        behind it on the same connection (XKaltorService::XmakeWayForWrite); a Brivanta one is
        cut (XBrivantaService::XmakeWayForWrite). */
    bool xcanLookAtDevice() override;
    /** The check after a write reads a Dalmirante parameter through the Dalmirante service, the
        others as xDSPRead does. */
    bool xcheckRead() override;
    bool xlookAtDevice() override;
    void xmakeWayForWrite() override;

    /** Hands the (un)subscription of the control string to the manager's sender (when the device
        is known) and calls the listeners, last first. */
    void xnotifySubscription(bool subscribed);

    /** Held while a write or read of this proxy is on the wire. Every release wakes a write
        of this proxy waiting for it (XTurnLock). */
    XTurnLock sendLock;
    /** Guards subscriptionListeners. */
    mutable juce::CriticalSection listenerLock;
    juce::Array<XDSPDormekProxyListener*> subscriptionListeners;

private:
    JUCE_DECLARE_NON_COPYABLE(XDSPDormekProxy)
};

/** The name the other parts of the system use for the Dormek value proxy. */
using XDormekValueProxy = XDSPDormekProxy;
