#include "model/device/XDanteConnectionDetailDevice.h"
#include "core/XLogger.h"
#include "model/device/XPhysicalDevice.h"

XDanteConnectionDetailDevice::XDanteConnectionDetailDevice(XPhysicalDevice* device) : XDanteDevice(device) {}

XDanteConnectionDetailDevice::~XDanteConnectionDetailDevice()
{
    connectionListeners.clear();
    detailListeners.clear();
}

void XDanteConnectionDetailDevice::XobjectInitialize()
{
    detailText = juce::String();
    XDanteDevice::XobjectInitialize();
    nonEditable = true;
}

void XDanteConnectionDetailDevice::XobjectClone(XBaseObject* target, bool deep)
{
    XKaltorBaseDevice::XobjectClone(target, deep);
    if (auto* detail = dynamic_cast<XDanteConnectionDetailDevice*>(target))
        detail->detailText = detailText;
    else
        XLogger::Xlog(XLOG_ERROR, "XDanteConnectionDetailDevice::XobjectClone: Invalid object type!");
}

void XDanteConnectionDetailDevice::XsetNumOfDanteInputOutput(int, int receiveCount, int transmitCount)
{
    xsetDantePoints(0, receiveCount, transmitCount, DORMEK_CARD_DANTE_DETAIL);
}

void XDanteConnectionDetailDevice::XdeviceDanteIdentityChangedHandler(juce::String deviceName, juce::String,
                                                                      juce::String)
{
    name = deviceName;
    sendChangeMessage();
}

void XDanteConnectionDetailDevice::XdeviceDanteDeviceDetailChangedHandler()
{
    for (int i = detailListeners.size(); --i >= 0;)
    {
        if (i >= detailListeners.size())
            continue;
        if (auto* listener = detailListeners.getUnchecked(i))
            listener->XdanteDeviceDetailUpdatedHandler();
    }
}

void XDanteConnectionDetailDevice::xnotifyChannel(bool output, DormekDanteConnectionChangeType change, int channel)
{
    // Last added first; a screen may leave the list while it is told.
    for (int i = connectionListeners.size(); --i >= 0;)
    {
        if (i >= connectionListeners.size())
            continue;
        auto* listener = connectionListeners.getUnchecked(i);
        if (listener == nullptr)
            continue;
        if (output)
            listener->XdanteConnectionOutputModifiedHandler(change, this, channel);
        else
            listener->XdanteConnectionInputModifiedHandler(change, this, channel);
    }
}

void XDanteConnectionDetailDevice::xchannelChanged(bool output, bool second, DormekDanteConnectionChangeType first,
                                                   DormekDanteConnectionChangeType secondKind, int channel,
                                                   bool changeMessage)
{
    xnotifyChannel(output, second ? secondKind : first, channel);
    if (changeMessage)
        sendChangeMessage();
}

void XDanteConnectionDetailDevice::XdeviceDanteTransmitNameChanged(bool second, int channel, juce::String)
{
    xchannelChanged(true, second, DORMEK_DANTE_TX_NAME, DORMEK_DANTE_TX_NAME_2, channel, true);
}

void XDanteConnectionDetailDevice::XdeviceDanteTransmitLabelChanged(bool second, int channel, juce::String)
{
    xchannelChanged(true, second, DORMEK_DANTE_TX_LABEL, DORMEK_DANTE_TX_LABEL_2, channel, true);
}

void XDanteConnectionDetailDevice::XdeviceDanteTransmitEnabledChanged(bool second, int channel, bool)
{
    xchannelChanged(true, second, DORMEK_DANTE_TX_ENABLE, DORMEK_DANTE_TX_ENABLE_2, channel, false);
}

void XDanteConnectionDetailDevice::XdeviceDanteTransmitMuteChanged(bool second, int channel, bool)
{
    xchannelChanged(true, second, DORMEK_DANTE_TX_MUTE, DORMEK_DANTE_TX_MUTE_2, channel, true);
}

void XDanteConnectionDetailDevice::XdeviceDanteTransmitSamplingChanged(int channel, int)
{
    xchannelChanged(true, false, DORMEK_DANTE_TX_SAMPLING, DORMEK_DANTE_TX_SAMPLING, channel, false);
}

void XDanteConnectionDetailDevice::XdeviceDanteReceiveNameChanged(bool second, int channel, juce::String)
{
    xchannelChanged(false, second, DORMEK_DANTE_RX_NAME, DORMEK_DANTE_RX_NAME_2, channel, true);
}

void XDanteConnectionDetailDevice::XdeviceDanteReceiveMuteChanged(bool second, int channel, bool)
{
    xchannelChanged(false, second, DORMEK_DANTE_RX_MUTE, DORMEK_DANTE_RX_MUTE_2, channel, false);
}

void XDanteConnectionDetailDevice::XdeviceDanteReceiveConnectionChanged(bool second, int channel, juce::String)
{
    xchannelChanged(false, second, DORMEK_DANTE_RX_SUBSCRIPTION, DORMEK_DANTE_RX_SUBSCRIPTION_2, channel, false);
}

void XDanteConnectionDetailDevice::XdeviceDanteReceiveSamplingChanged(int channel, int)
{
    xchannelChanged(false, false, DORMEK_DANTE_RX_SAMPLING, DORMEK_DANTE_RX_SAMPLING, channel, false);
}

void XDanteConnectionDetailDevice::XconfigDeviceUnicastPerformance(juce::uint64 latency, juce::uint64 framesPerPacket)
{
    if (XhasBoundDanteDevice())
        mappedPhysicalDevice->XconfigDeviceUnicastPerformance(latency, framesPerPacket);
}

void XDanteConnectionDetailDevice::XconfigConnectDeviceReceiveChannel(unsigned int channel,
                                                                       const juce::String& sourceDevice,
                                                                       const juce::String& sourceChannel)
{
    if (XhasBoundDanteDevice())
        mappedPhysicalDevice->XconfigConnectDeviceReceiveChannel(channel, sourceDevice, sourceChannel);
}
