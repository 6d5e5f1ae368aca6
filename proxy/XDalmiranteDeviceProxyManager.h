#pragma once
// The registry of the Dalmirante device proxies: turns the heartbeats, device-information records,
// online re-arms and status words that the Dalmirante service reports into one device proxy per
// device key, created through the object factory by the device's model, and lets the Dalmirante
// value proxies find their device. Service threads, event-stream threads and value-proxy workers
// call in; the registry's rules (lock over the maps only, listeners on the message thread without
// a lock held, replaced proxies removed, deletion after the last command) are XDeviceProxyRegistry's.

#include "proxy/XDalmiranteDeviceProxy.h"
#include "net/XDalmiranteServiceListener.h"
#include "proxy/XDeviceProxyManager.h"

class XDalmiranteDeviceProxyManager : public XDeviceProxyRegistry<XDalmiranteDeviceProxy>,
                                      public XDalmiranteDeviceServiceListener
{
public:
    XDalmiranteDeviceProxyManager();
    ~XDalmiranteDeviceProxyManager() override;

    /** The one manager, created on first use (under a lock: value-proxy workers may be first). */
    static XDalmiranteDeviceProxyManager* XgetInstance();

    /** needsInformation: no proxy is registered under the key. */
    void XDeviceHeartBeatReceived(unsigned long long key, bool& needsInformation) override;
    /** A record built from the heartbeat (MAC from the key's low 48 bits, addresses from the dotted
        texts, broadcast from IP and mask) handed to XDeviceInfoReceived offline; an empty model
        does nothing. */
    void XNewDeviceHeartBeatReceived(unsigned long long key, const juce::String& model, const juce::String& ip,
                                     const juce::String& gateway, const juce::String& subnetMask, bool dhcp) override;
    /** Re-arms the proxy's offline countdown (online). */
    void XupdateDeviceOnlineCount(unsigned long long key) override;
    /** Hands the status word to the proxy. */
    void XupdateDeviceStatus(unsigned long long key, unsigned int status) override;
    /** Creates, updates or replaces the device's proxy; the record stays the caller's. */
    void XDeviceInfoReceived(unsigned long long key, XDalmiranteDeviceID* record, bool online) override;
    /** Nothing. */
    void XDeviceParameterUpdated(unsigned long long, juce::String&, juce::String&) override {}

    /** A copy of the identity of the key's proxy; null when none is registered. Any thread. */
    std::unique_ptr<XDeviceID> XcopyDeviceIdentity(long long key);

private:
    static std::unique_ptr<XDalmiranteDeviceProxyManager> C_Singleton;
    static juce::CriticalSection C_createLock;

    JUCE_DECLARE_NON_COPYABLE(XDalmiranteDeviceProxyManager)
};
