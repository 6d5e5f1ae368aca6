#pragma once
// What the Dalmirante service tells the proxy managers: devices announced on the network, their
// information and status, and the values their event streams carry. Implemented by the Dalmirante
// device-proxy manager and the value-proxy manager. Called on the service thread (heartbeats,
// device information, online counts) or on the thread of the event-stream connection that
// received the values; listeners must be safe to call from both.

#include <juce_core/juce_core.h>

class XDalmiranteDeviceID;

class XDalmiranteDeviceServiceListener
{
public:
    virtual ~XDalmiranteDeviceServiceListener() = default;

    /** The device announced itself in the last second; once per pass of the service thread. */
    virtual void XDeviceHeartBeatReceived(unsigned long long key, bool& flag) = 0;
    /** Not called by the service; kept for the managers that share this interface's shape. */
    virtual void XNewDeviceHeartBeatReceived(unsigned long long key, const juce::String& model,
                                             const juce::String& ip, const juce::String& gateway,
                                             const juce::String& subnetMask, bool dhcp) = 0;
    /** Once per pass and announced device, after its heartbeat and device-information handling. */
    virtual void XupdateDeviceOnlineCount(unsigned long long key) = 0;
    /** The device reported its status word in its event stream. */
    virtual void XupdateDeviceStatus(unsigned long long key, unsigned int status) = 0;
    /** A device-information reply was read; the record is valid only during the call. */
    virtual void XDeviceInfoReceived(unsigned long long key, XDalmiranteDeviceID* record, bool flag) = 0;
    /** An internal ("/Int/") or device ("/device/") target changed. */
    virtual void XDeviceParameterUpdated(unsigned long long key, juce::String& target, juce::String& value) = 0;
};

class XDalmiranteDSPServiceListener
{
public:
    virtual ~XDalmiranteDSPServiceListener() = default;

    /** A DSP ("/awdsp/", "/xdsp/"), plug-in ("/app/") or remote ("/remote/") target changed. */
    virtual void XDSPDalmiranteDataUpdated(long long key, juce::String& target, juce::String& value) = 0;
};
