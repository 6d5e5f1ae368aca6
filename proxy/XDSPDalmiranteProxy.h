#pragma once
// The value proxies of Dalmirante parameters. XDSPDalmiranteProxy: one parameter whose value lives
// on a Dalmirante device, written with a JSON "set" action and read with a "get" action over
// HTTPS. XDSPDalmiranteLocalProxy: a Dalmirante-style parameter that lives only in the application;
// it holds the value and sends nothing. Created, owned and deleted by XDSPProxyManager; writes and
// reads run on pooled workers, serialised per proxy by its send lock.

#include "proxy/XDSPProxy.h"

class XDSPDalmiranteParameterID;

class XDSPDalmiranteProxy : public XDSPProxy
{
public:
    XDSPDalmiranteProxy();
    ~XDSPDalmiranteProxy() override;

    /** Use count 0; copies a Dalmirante identity (logs any other and stays as it was), then looks
        the device identity up. */
    void XinitializeDSPProxyObject(XDSPParameterID* id) override;
    /** A copy of the identity of the device's proxy in the Dalmirante device-proxy manager, taken
        once and kept; null (looked up again next time) while the device has no proxy. */
    XDeviceID* XgetDeviceIDCache() override;
    void XclearDeviceIDCache() override;
    /** No command text: text is left as it is, or emptied (logged) without identity or device. */
    void XobtainDSPWriteCommandString(juce::var value, juce::String& text) override;
    void XobtainDSPReadCommandString(juce::String& text) override;
    /** Command 100: the pending value written with a set action; a failed write returns to idle. */
    bool xDSPWrite() override;
    /** Command 101: the value read with a get action and applied as text. */
    bool xDSPRead() override;

    /** The owned identity as a Dalmirante identity; null when missing. */
    XDSPDalmiranteParameterID* XgetDalmiranteParameterID() const;

protected:
    /** Makes a copy of id (of class TIdentity) the proxy's identity and looks the device up; an id
        of another class is logged with the refusal text and changes nothing. */
    template <class TIdentity>
    void xadoptIdentity(XDSPParameterID* id, const char* refusal);

    /** Serialises this proxy's requests. Every release wakes a write of this proxy
        waiting for it (XTurnLock). */
    XTurnLock sendLock;

private:
    JUCE_DECLARE_NON_COPYABLE(XDSPDalmiranteProxy)
};

class XDSPDalmiranteLocalProxy : public XDSPDalmiranteProxy
{
public:
    XDSPDalmiranteLocalProxy();
    ~XDSPDalmiranteLocalProxy() override;

    /** The Dalmirante initialisation, then a copy of a local identity (logs any other). */
    void XinitializeDSPProxyObject(XDSPParameterID* id) override;
    /** The value stays in the proxy: the write completes (idle, change message) without sending. */
    bool xDSPWrite() override;
    /** Nothing to read: true. */
    bool xDSPRead() override;
    /** A value from the network is not applied. */
    bool XupdateUIObject(juce::var& value) override;

private:
    JUCE_DECLARE_NON_COPYABLE(XDSPDalmiranteLocalProxy)
};
