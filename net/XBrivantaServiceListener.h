#pragma once
// What the Brivanta service tells the rest of the application: device events (heartbeats, device
// information, progress of segmented transfers, uploads and requests received as a device) and
// DSP values that devices report. Listeners are registered before the service's servers run and
// are called, the last registered first, on the thread that handled the frame: a UDP processor,
// a TCP processor (device mode), or the caller's thread for transfer progress.

#include <juce_core/juce_core.h>

class XDeviceID;
class XDSPDormekParameterID;

class XBrivantaDeviceServiceListener
{
public:
    virtual ~XBrivantaDeviceServiceListener() = default;

    /** A heartbeat (CPU command 0x8000) from a device; the status flags are its sequence word. */
    virtual void XDeviceHeartBeatReceived(juce::uint64 deviceKey, juce::uint16 statusFlags) = 0;
    /** Progress of a segmented transfer to or from a device, once per segment; the label is the
        localised name of the operation and the fraction runs from 0 to 1. */
    virtual void XDeviceLocalProgressUpdate(juce::uint64 deviceKey, bool firstSegment, bool lastSegment,
                                            const juce::String& label, double fraction) = 0;
    /** A device-information frame whose record names its sender. The record is the service's and
        is valid only during the call; the flag is always true. */
    virtual void XDeviceInfoReceived(juce::uint64 deviceKey, XDeviceID* record, bool complete) = 0;
    /** A device recalled a preset (CPU command 0x8002). */
    virtual void XDevicePresetRecalled(juce::uint64 deviceKey) = 0;
    /** A device renewed its netlist (CPU command 0x8035). */
    virtual void XDeviceNetlistRenewed(juce::uint64 deviceKey) = 0;
    /** A panel configuration or an image file was uploaded to the application (device mode). */
    virtual void XConfigReLoadReceived() = 0;
    /** A firmware file was uploaded to the application (device mode). */
    virtual void XAndroidFirmwareLoadReceived() = 0;
    /** The application is asked to start (true) or stop flashing its identification (device mode). */
    virtual void XDeviceFlashActionReceived(bool flash) = 0;
    /** A device answered a UDP test (CPU command 0x8037). */
    virtual void XDeviceUDPTestResultReceived(juce::uint64 deviceKey) = 0;
};

class XBrivantaDSPServiceListener
{
public:
    virtual ~XBrivantaDSPServiceListener() = default;

    /** A device reported the value of one DSP parameter; the identity is valid during the call
        and its proxy key is current. */
    virtual void XDSPBrivantaDataUpdated(juce::uint64 deviceKey, XDSPDormekParameterID* parameter, int value) = 0;
    /** Asked before a multiple DSP write is unpacked: a listener that keeps value proxies of the
        device sets the flag to true (it never sets it back to false). */
    virtual void XDSPQueryInterestedInDevice(juce::uint64 deviceKey, bool& interested) = 0;
};
