#pragma once
// The model behind the Dante detail view and the Dante setup screens: it mirrors one discovered
// Dante device (bound by its constructor), takes the device's Dante name as its own, keeps one
// point per Dante channel, and passes every change of a channel or of the device's settings on to
// the screens that show it. Message thread: the handlers run where the device calls its Dante
// listeners. The listener arrays need no lock; a listener may remove itself while it is called.

#include "model/device/XDanteConnectionListener.h"
#include "model/device/XDanteDevice.h"

class XDanteConnectionDetailDevice : public XDanteDevice
{
public:
    /** Bound to device (may be null). */
    explicit XDanteConnectionDetailDevice(XPhysicalDevice* device);
    /** Empties the detail and connection lists before the component part tells the destroyed
        listeners: a screen told then finds no list of this model to leave. */
    ~XDanteConnectionDetailDevice() override;

    /** Detail text emptied, the Dante device's initialisation, then not editable. */
    void XobjectInitialize() override;
    /** The card component's clone; the detail text from another detail model. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** One connection-detail point per receive and per transmit channel; no Ethernet points. */
    void XsetNumOfDanteInputOutput(int interfaceCount, int receiveCount, int transmitCount) override;

    /** The device's Dante name becomes the model's name as it is, then a change message. */
    void XdeviceDanteIdentityChangedHandler(juce::String name, juce::String vendor, juce::String model) override;
    void XdeviceDanteDeviceDetailChangedHandler() override;
    void XdeviceDanteTransmitNameChanged(bool second, int channel, juce::String text) override;
    void XdeviceDanteTransmitLabelChanged(bool second, int channel, juce::String text) override;
    void XdeviceDanteTransmitEnabledChanged(bool second, int channel, bool enabled) override;
    void XdeviceDanteTransmitMuteChanged(bool second, int channel, bool mute) override;
    void XdeviceDanteTransmitSamplingChanged(int channel, int rate) override;
    void XdeviceDanteReceiveNameChanged(bool second, int channel, juce::String text) override;
    void XdeviceDanteReceiveMuteChanged(bool second, int channel, bool mute) override;
    void XdeviceDanteReceiveConnectionChanged(bool second, int channel, juce::String text) override;
    void XdeviceDanteReceiveSamplingChanged(int channel, int rate) override;

    /** Forwarded to the bound device when it follows Dante; nothing otherwise. */
    void XconfigDeviceUnicastPerformance(juce::uint64 latency, juce::uint64 framesPerPacket);
    void XconfigConnectDeviceReceiveChannel(unsigned int channel, const juce::String& sourceDevice,
                                            const juce::String& sourceChannel);

    /** Not owned: the channel screen while it is active for this device. */
    juce::Array<XDanteConnectionListener*> connectionListeners;
    /** Not owned: the general, network and configuration screens while active. */
    juce::Array<XDanteDetailListener*> detailListeners;
    /** Kept for the Dante views; a clone copies it. */
    juce::String detailText;

private:
    /** Tells every connection listener, the last added first, re-reading the size after each call. */
    void xnotifyChannel(bool output, DormekDanteConnectionChangeType change, int channel);
    /** The change of the flag's kind, told to the listeners; then a change message when asked. */
    void xchannelChanged(bool output, bool second, DormekDanteConnectionChangeType first,
                         DormekDanteConnectionChangeType secondKind, int channel, bool changeMessage);

    JUCE_DECLARE_NON_COPYABLE(XDanteConnectionDetailDevice)
};
