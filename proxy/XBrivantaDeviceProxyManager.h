#pragma once
// Turns the heartbeats and device-information records the Brivanta service hears into device
// proxies, one per device key, created through the object factory by the device's model; asks
// the network again for the information of devices heard but not known. Service threads.

#include <vector>

#include "net/XBrivantaServiceListener.h"
#include "proxy/XDeviceProxyManager.h"

class XBrivantaDeviceProxyManager : public XDeviceProxyManager, public XBrivantaDeviceServiceListener
{
public:
    XBrivantaDeviceProxyManager();
    ~XBrivantaDeviceProxyManager() override;

    static XBrivantaDeviceProxyManager* XgetInstance();
    /** Deletes the singleton, if there is one, with every proxy it holds (each once its last command
        has returned). At exit, after the services that feed it have stopped. Message thread. */
    static void XdeleteInstance();

    void XDeviceHeartBeatReceived(juce::uint64 key, juce::uint16 statusFlags) override;
    void XDeviceLocalProgressUpdate(juce::uint64 key, bool start, bool step, const juce::String& text,
                                    double fraction) override;
    /** The record stays the caller's; the manager copies it. */
    void XDeviceInfoReceived(juce::uint64 key, XDeviceID* identity, bool online) override;
    /** A Brivanta DSP proxy's values are read again (command 15, queued on a pooled worker, so
        that the service thread goes on with other devices' frames). Other proxies: nothing. */
    void XDevicePresetRecalled(juce::uint64 key) override;
    /** A Brivanta DSP proxy synchronises once (command 8, queued). Other proxies: nothing. */
    void XDeviceNetlistRenewed(juce::uint64 key) override;
    /** Every Brivanta device proxy among the keys reads all its values again (command 15, queued
        on a pooled worker); keys of other devices are passed over. Each proxy is looked up under
        the manager's lock and held while its command is handed over. */
    void XreadAllValuesOfDevices(const std::vector<long long>& keys);
    void XConfigReLoadReceived() override {}
    void XAndroidFirmwareLoadReceived() override {}
    void XDeviceFlashActionReceived(bool) override {}
    void XDeviceUDPTestResultReceived(juce::uint64 key) override;

    /** Heartbeats heard from the key without a usable proxy; 0 when none are counted. */
    int XgetMissedInformationCount(long long key);

    /** The counts at which the information is asked for with a log line; then every 128th. */
    static constexpr int C_requestPeriod = 128;

protected:
    /** Broadcasts the device-information request (the Brivanta service). */
    virtual void xrequestDeviceInfo();

private:
    juce::HashMap<juce::int64, int> missedCounts { C_mapSlots };
    static std::unique_ptr<XBrivantaDeviceProxyManager> C_Singleton;

    JUCE_DECLARE_NON_COPYABLE(XBrivantaDeviceProxyManager)
};
