/*
 * Each test builds one unit, and state and requests pass through it in opposite directions. The
 * constructor fills the device record first and then the proxy's channel arrays, so a screen has
 * values to show from the start. The test changes that state through the proxy, lets a screen act
 * on the model, and reads the resulting requests back as text from the recorder. A recorded
 * request changes neither the proxy nor the record, so a test that needs the device's answer has
 * to write it itself.
 */
#pragma once
// The Dante setup tests' device: a real Dante device proxy whose Dante state a test writes as a
// Dante control layer would, a pure Dante device that records every Dante request instead of
// sending it, and the project model the screens bind to. Message thread only.

#include <memory>

#include "ids/XDanteDeviceID.h"
#include "model/device/XDanteConnectionDetailDevice.h"
#include "model/device/XDantePhysicalDevice.h"
#include "object/XBaseObject.h"
#include "proxy/XDanteDeviceProxy.h"
#include "tests/gui/network/XNVTileTestHost.h"

/** A Dante device proxy whose state the test writes. */
struct XDanteStateProxy : XDanteDeviceProxy
{
    using XDanteDeviceProxy::XDanteDeviceProxy;
    using XDanteDeviceProxy::clockServoState;
    using XDanteDeviceProxy::clockServoStateName;
    using XDanteDeviceProxy::clockState;
    using XDanteDeviceProxy::clockStateName;
    using XDanteDeviceProxy::latencyFramesPerPacket;
    using XDanteDeviceProxy::minimumLatency;
    using XDanteDeviceProxy::receiveErrors;
    using XDanteDeviceProxy::receiveNames;
    using XDanteDeviceProxy::receiveUtilisation;
    using XDanteDeviceProxy::transmitErrors;
    using XDanteDeviceProxy::transmitLabels;
    using XDanteDeviceProxy::transmitMuted;
    using XDanteDeviceProxy::transmitNames;
    using XDanteDeviceProxy::transmitUtilisation;
    using XDanteDeviceProxy::unicastLatency;
};

/** A pure Dante device that writes down each request, in order, as one line. */
class XRecordingDanteDevice : public XDantePhysicalDevice
{
public:
    explicit XRecordingDanteDevice(XDeviceProxy* proxy) : XDantePhysicalDevice(proxy) {}

    void XsendDeviceIdentify() override { calls.add("identify"); }
    void XsendDeviceSoftReset() override { calls.add("soft reset"); }
    void XsendDeviceIfstatClearError() override { calls.add("clear errors"); }
    void XconfigSetDeviceName(const juce::String& name) override { calls.add("name " + name); }
    // The interface number is written as it arrives, with no shift: 1 gives "dynamic 1".
    void XconfigDeviceInterfaceDynamic(unsigned int n) override { calls.add("dynamic " + juce::String(n)); }
    void XconfigDeviceInterfaceStatic(unsigned int n, int ip, int mask, int dns, int gateway) override
    {
        // Address, mask and gateway are in lower-case hex without leading zeros, while dns is in
        // signed decimal. An ip of 0x0A00000A reads "a00000a" and a mask of 0xFFFFFF00 reads
        // "ffffff00", so expected lines must use the same forms.
        calls.add("static " + juce::String(n) + " " + juce::String::toHexString(ip) + " "
                  + juce::String::toHexString(mask) + " " + juce::String(dns) + " " + juce::String::toHexString(gateway));
    }
    void XconfigDeviceSamplingRate(juce::uint64 rate) override { calls.add("rate " + juce::String(rate)); }
    void XconfigDeviceEncodingFormat(juce::uint64 encoding) override { calls.add("encoding " + juce::String(encoding)); }
    // The juce::String around the first literal is needed: without it, + would have two plain C
    // strings to join, which does not compile.
    void XconfigDeviceClockingPerferredMaster(bool on) override { calls.add(juce::String("master ") + (on ? "on" : "off")); }
    void XconfigDeviceUnicastPerformance(juce::uint64 latency, juce::uint64 fpp) override
    {
        calls.add("latency " + juce::String(latency) + " " + juce::String(fpp));
    }
    void XconfigSetDeviceReceiveChannelName(unsigned int n, const juce::String& text) override
    {
        // An empty text still leaves a line, such as "rx name 3=", so clearing a name can be told
        // from sending nothing.
        calls.add("rx name " + juce::String(n) + "=" + text);
    }
    void XconfigSetDeviceTransmitChannelLabel(unsigned int n, const juce::String& text) override
    {
        calls.add("tx label " + juce::String(n) + "=" + text);
    }
    void XconfigSetDeviceTransmitChannelMute(unsigned int n, bool mute) override
    {
        calls.add("mute " + juce::String(n) + (mute ? " true" : " false"));
    }

    // Repeated requests stay as separate lines and nothing here empties the list, so a test
    // interested only in later requests clears it first.
    juce::StringArray calls;
};

/** A Dante device found on the network: record, state proxy, recording device. */
struct XDanteUnit : XTileDevice<XDanteStateProxy, XRecordingDanteDevice, XDanteDeviceID>
{
    // The interfaces argument sets only the reported count; both interface entries are filled even
    // when it is 1.
    explicit XDanteUnit(const juce::String& name, int inputs = 8, int outputs = 16, int interfaces = 2)
        : XTileDevice(name, false)
    {
        edit([&](XDanteDeviceID& r) {
            r.vendor = "Acme Audio";
            r.productType = "Stage Box";
            r.productVersion = "1.2";
            r.softwareVersion = "4.1.0";
            r.firmwareVersion = "3.9.2";
            r.capability = 2;
            r.numberOfInputs = inputs;
            r.numberOfOutputs = outputs;
            r.numberOfInterfaces = interfaces;
            // The two rows lie in different networks, so a screen that mixes up the interfaces
            // shows a visibly wrong address.
            const unsigned char ip[2][4] = { { 192, 168, 1, 10 }, { 10, 0, 0, 10 } };
            for (int n = 0; n < 2; ++n)
            {
                auto& i = r.dante[n];
                // The last byte is 0x10 or 0x11, which keeps the two addresses distinct. The cast
                // is required because the sum is an int and braces refuse the narrowing.
                const unsigned char mac[6] = { 0x00, 0x1D, 0xC1, 0x00, 0x00, (unsigned char) (0x10 + n) };
                std::copy(mac, mac + 6, i.mac);
                std::copy(ip[n], ip[n] + 4, i.ip);
                const unsigned char mask[4] = { 255, 255, 255, 0 };
                std::copy(mask, mask + 4, i.subnetMask);
                // Reusing the first three bytes keeps the gateway inside the interface's own
                // subnet under the mask above.
                const unsigned char gateway[4] = { ip[n][0], ip[n][1], ip[n][2], 1 };
                std::copy(gateway, gateway + 4, i.gateway);
                i.dhcp = 0;
            }
        });
        // Runs over the proxy's whole channel range, not just the inputs and outputs given. Index
        // 0 holds "Mic 1", "Out1" and "Bus 1"; the differing words show which array a text came
        // from.
        for (int j = 0; j < XDanteDeviceProxy::C_channelCount; ++j)
        {
            proxy->receiveNames[(size_t) j] = "Mic " + juce::String(j + 1);
            proxy->transmitNames[(size_t) j] = "Out" + juce::String(j + 1);
            proxy->transmitLabels[(size_t) j] = "Bus " + juce::String(j + 1);
            proxy->transmitMuted[(size_t) j] = false;
        }
    }
    /** The project model of the device, made as the dialog makes it. */
    std::unique_ptr<XDanteConnectionDetailDevice> makeModel()
    {
        // The caller owns the model. The result is null when the created object is not of this
        // type, so check it before use.
        return std::unique_ptr<XDanteConnectionDetailDevice>(
            dynamic_cast<XDanteConnectionDetailDevice*>(XBaseObject::XcreateObject(702000, nullptr, device.get())));
    }
    XRecordingDanteDevice& recorder() { return *device; }
};
