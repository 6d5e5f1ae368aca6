#pragma once
// The Kaltor-family device-proxy manager: turns the Kaltor service's heartbeats and device
// information into device proxies, tells the service which heartbeats are duplicates, which come
// from new devices and when a known device's information is to be fetched again, repairs a
// device's address record after a failed fetch, and keeps the proxies online. Service threads.

#include "proxy/XDeviceProxyManager.h"
#include "net/XKaltorServiceListener.h"

class XKaltorDeviceID;

class XKaltorDeviceProxyManager : public XDeviceProxyManager, public XKaltorDeviceServiceListener
{
public:
    XKaltorDeviceProxyManager();
    ~XKaltorDeviceProxyManager() override;

    static XKaltorDeviceProxyManager* XgetInstance();
    /** Deletes the singleton, if there is one, with every proxy it holds (each once its last command
        has returned). At exit, after the services that feed it have stopped. Message thread. */
    static void XdeleteInstance();

    void XDeviceHeartBeatReceived(unsigned long long key, bool& duplicate, bool& isNew, bool& requestInfo) override;
    void XNewDeviceHeartBeatReceived(unsigned long long key, const juce::String& model, const juce::String& ip,
                                     const juce::String& gateway, const juce::String& mask, bool dhcp) override;
    void XUpdateDeviceIPConfigAfterFailed(unsigned long long key, const juce::String& ip, const juce::String& gateway,
                                          const juce::String& mask, bool dhcp) override;
    void XupdateDeviceOnlineCount(unsigned long long key, unsigned int statusFlags) override;
    void XDeviceLocalProgressUpdate(unsigned long long key, bool start, bool step, const juce::String& text,
                                    double fraction) override;
    void XDeviceInfoReceived(unsigned long long key, XDeviceID* identity, bool online, bool wideArea) override;
    void XDevicePresetRecalled(unsigned long long) override {}
    void XDeviceNetlistRenewed(unsigned long long) override {}
    void XConfigReLoadReceived() override {}
    void XAndroidFirmwareLoadReceived() override {}
    void XDeviceFlashActionReceived(bool) override {}
    void XDeviceUDPTestResultReceived(unsigned long long key) override;
    /** Waits while the key's Kaltor DSP proxy reads all values (its value lock taken and given
        back, the manager lock not held); at once for other proxies and unknown keys. */
    void XDeviceCheckDSPAllowUpdate(unsigned long long key) override;
    /** An online Kaltor DSP proxy of the key reads all its values again, queued on a pooled
        worker (one read at a time: a read queued while one runs reads nothing twice); an offline
        one reads them when it comes online. Keeper or client connection thread. */
    void XDeviceMayHaveRestarted(unsigned long long key) override;

    /** Two heartbeats of one key closer than this are one. */
    static constexpr juce::int64 C_duplicateMilliseconds = 100;
    /** A clock that went back further than this does not make duplicates. */
    static constexpr juce::int64 C_clockJumpMilliseconds = 4999;
    /** The information of a known device is asked for again after more than this. */
    static constexpr juce::int64 C_infoRequestMilliseconds = 10000;
    /** Ticks a wide-area device stays online without heartbeats, above OFFLINE_TORANCE. */
    static constexpr int C_wideAreaCountdownBase = 10;

protected:
    /** Keeps only Kaltor device proxies. */
    bool xisKeptProxy(XBaseProxy* object) override;
    /** Host time in milliseconds. */
    virtual juce::int64 xnowMilliseconds();

private:
    /** Last accepted heartbeat time of every key that ever sent one. */
    juce::HashMap<juce::int64, juce::int64> lastHeartBeat { C_mapSlots };
    static std::unique_ptr<XKaltorDeviceProxyManager> C_Singleton;

    JUCE_DECLARE_NON_COPYABLE(XKaltorDeviceProxyManager)
};
