#pragma once
// The three interfaces through which the Kaltor service hands what it learns and receives to the
// rest of the application. The service keeps one array of listeners per interface (not owned,
// filled at start-up) and calls every operation on all listeners of its array, the last
// registered first, on the thread that handled the message: a UDP processor, a TCP processor, a
// client connection thread, a device-information fetch thread or the service thread. Listeners
// must therefore be safe for calls from several threads at once.

#include <juce_core/juce_core.h>

#include "net/XKaltorMessage.h"

class XDeviceID;

/** Other Kaltor devices on the network: implemented by the Kaltor device-proxy manager. */
class XKaltorDeviceServiceListener
{
public:
    virtual ~XKaltorDeviceServiceListener() = default;

    /** A heartbeat of another device was accepted. The listener writes all three flags: duplicate
        when it repeats one that arrived just before and is to be ignored, newDevice when the
        device has no proxy yet, deviceInfoNeeded when its device information is to be fetched
        now. The service reads them after the last listener returned. */
    virtual void XDeviceHeartBeatReceived(unsigned long long deviceID, bool& duplicate, bool& newDevice,
                                          bool& deviceInfoNeeded) = 0;
    /** The heartbeat of a device reported as new, with the values it carried. */
    virtual void XNewDeviceHeartBeatReceived(unsigned long long deviceID, const juce::String& model,
                                             const juce::String& ipAddress, const juce::String& gateway,
                                             const juce::String& subnetMask, bool dhcp) = 0;
    /** Fetching the device's information failed; the addresses are those of its heartbeat. */
    virtual void XUpdateDeviceIPConfigAfterFailed(unsigned long long deviceID, const juce::String& ipAddress,
                                                  const juce::String& gateway, const juce::String& subnetMask,
                                                  bool dhcp) = 0;
    /** The device is alive: every accepted heartbeat that is not a duplicate (with its
        "/Sys/Status"), and keep-alive replies. */
    virtual void XupdateDeviceOnlineCount(unsigned long long deviceID, unsigned int statusFlags) = 0;
    /** Progress of a file transfer to or from the device; fraction from 0 to 1. */
    virtual void XDeviceLocalProgressUpdate(unsigned long long deviceID, bool first, bool last,
                                            const juce::String& label, double fraction) = 0;
    /** The complete device information of another device; the record is valid only during the call. */
    virtual void XDeviceInfoReceived(unsigned long long deviceID, XDeviceID* record, bool online, bool wideArea) = 0;
    /** Part of the interface; the Kaltor service never calls the next five. */
    virtual void XDevicePresetRecalled(unsigned long long deviceID) = 0;
    virtual void XDeviceNetlistRenewed(unsigned long long deviceID) = 0;
    virtual void XConfigReLoadReceived() = 0;
    virtual void XAndroidFirmwareLoadReceived() = 0;
    virtual void XDeviceFlashActionReceived(bool on) = 0;
    /** The device answered a UDP reachability test. */
    virtual void XDeviceUDPTestResultReceived(unsigned long long deviceID) = 0;
    /** Asked before the values of an "Update" message of the device are applied. */
    virtual void XDeviceCheckDSPAllowUpdate(unsigned long long deviceID) = 0;
    /** The device's update connection was lost and has been made again: the device may have
        restarted (with its defaults) or changed values meanwhile, so the values shown are to be
        read again. Once per connection made again; the keeper thread or a client connection
        thread. */
    virtual void XDeviceMayHaveRestarted(unsigned long long deviceID) {}
};

/** Parameter values and subscription lists: implemented by the DSP proxy manager. */
class XKaltorDSPServiceListener
{
public:
    virtual ~XKaltorDSPServiceListener() = default;

    /** One value of an "Update" or "UpdateStr" message: the 64-bit hash of the segment's target
        (XKaltorMessage::XhashTargetText) and its data as text. */
    virtual void XDSPKaltorDataUpdated(long long deviceID, long long targetHash, juce::String& value) = 0;
    /** A frame of the device was heard after XKaltorService::XawaitAnswerFrom asked for it (once
        per ask): the device answers. */
    virtual void XDSPKaltorDeviceAnswered(long long deviceID) {}
    /** Replaces the array's content with the targets the application is subscribed to on the
        device; the texts stay the listener's and are only read while the array is used. */
    virtual void XObtainStartupSubscriptionList(long long deviceID, juce::Array<juce::String*>& targets) = 0;
    /** The same targets as copies of the texts, taken while the listener guards them; what the
        service asks for when it opens an update connection. By default copied from the list above. */
    virtual void XObtainStartupSubscriptionTexts(long long deviceID, juce::StringArray& targets)
    {
        juce::Array<juce::String*> shared;
        XObtainStartupSubscriptionList(deviceID, shared);
        targets.clear();
        for (auto* target : shared)
            if (target != nullptr)
                targets.add(*target);
    }
};

/** Requests aimed at this application: implemented by the touch-panel main component. */
class XKaltorControlCommandListener
{
public:
    virtual ~XKaltorControlCommandListener() = default;

    /** One segment, not internal, of a request on a control or group connection, in segment order.
        The listener acts on it, adds segments to the reply (reads) and sets its error code. */
    virtual void XProcessTCPCommandTarget(DormekKaltorCommandID command, unsigned char* target, unsigned int targetLength,
                                          unsigned char* data, unsigned int dataLength, XKaltorMessage* reply) = 0;
    /** "GetFileInfo": the target names the file. The listener fills the whole reply. */
    virtual void XProcessFileInfoRequest(unsigned char* target, unsigned int targetLength, XKaltorMessage* reply) = 0;
    /** "UploadFile": one chunk; the path is the first pathLength bytes of the target, the offsets
        already split from it. The listener fills the whole reply. */
    virtual void XProcessFileUploadRequest(unsigned char* target, unsigned int pathLength, unsigned char* data,
                                           unsigned int dataLength, juce::Array<unsigned int>& offsets,
                                           XKaltorMessage* reply) = 0;
    /** "DownloadFile": as the upload, for a chunk to send back. */
    virtual void XProcessFileDownloadRequest(unsigned char* target, unsigned int pathLength, unsigned char* data,
                                             unsigned int dataLength, juce::Array<unsigned int>& offsets,
                                             XKaltorMessage* reply) = 0;
    /** "DeleteFile". The listener fills the whole reply. */
    virtual void XProcessFileDeleteRequest(unsigned char* target, unsigned int targetLength, XKaltorMessage* reply) = 0;
    /** The application is to reset itself: 5 s after the first "Reset" over TCP (reset thread), or
        at once for a "Reset" datagram addressed to it (UDP processor). */
    virtual void XProcessDeviceReset() = 0;
    /** New network settings of a "SetEthernet" datagram; addresses of 4 bytes, first octet first. */
    virtual void XProcessDeviceEthernetSetup(unsigned char* ipAddress, unsigned char* gateway, unsigned char* subnetMask,
                                             bool dhcp, unsigned char* dnsServer) = 0;
    /** An update connection with this ID was accepted. */
    virtual void XUpdateTCPConnectionDetected(int connectionID) = 0;
    /** The update connection with this ID closed. */
    virtual void XUpdateTCPConnectionDisconnected(int connectionID) = 0;
    /** A project-group setup begins; the group is emptied. */
    virtual void XClearAllGroupDeviceRequest() = 0;
    /** Devices that joined the group in this setup. */
    virtual void XUpdateGroupDeviceRequest(unsigned long long* deviceIDs, int count) = 0;
    /** One segment of a request on an update connection; nothing is sent back. */
    virtual void XProcessUpdateTCPCommandTarget(int connectionID, DormekKaltorCommandID command, unsigned char* target,
                                                unsigned int targetLength, unsigned char* data,
                                                unsigned int dataLength) = 0;
};
