#include "model/device/XPhysicalDevice.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "ids/XDanteDeviceID.h"
#include "proxy/XDeviceProxy.h"

const juce::String XPhysicalDevice::C_deviceDefaultImageName("device_default_png");
const juce::String XPhysicalDevice::C_3rdPartyVendorName("Unknown");
const juce::Array<juce::uint64> XPhysicalDevice::C_emptyAvailableList;

XPhysicalDevice::XPhysicalDevice(XDeviceProxy* deviceProxy) : proxy(deviceProxy)
{
    width = C_width;
    height = C_height;
    if (proxy != nullptr)
    {
        proxy->addChangeListener(this);
        proxy->addActionListener(this);
        onlineStatus = proxy->XisProxyOnline();
        readyStatus = proxy->XgetDeviceDataStatus();
    }
}

XPhysicalDevice::~XPhysicalDevice()
{
    xnotifyStatus([this](XPhysicalDeviceStatusListener* l) { l->XdeviceDestroyedHandler(this); });
    xstopListening(proxy);
    xstopListening(danteAuxProxy);
    proxy = nullptr;
    danteAuxProxy = nullptr;
    statusListeners.clear();
    danteStatusListeners.clear();
    danteDetailListeners.clear();
}

void XPhysicalDevice::xstopListening(XDeviceProxy* source)
{
    if (source == nullptr)
        return;
    source->removeChangeListener(this);
    source->removeActionListener(this);
}

void XPhysicalDevice::XobjectInitialize()
{
    XNamedComponent::XobjectInitialize();
    width = C_width;
    height = C_height;
    if (proxy != nullptr)
        XsetName(proxy->XgetDeviceName());
}

void XPhysicalDevice::XobjectClone(XBaseObject*, bool)
{
    XLogger::Xlog(XLOG_ERROR, "XPhysicalDevice::XobjectClone: Does NOT support object clone for Physical Device!");
}

// ------------------------------------------------------------------------------------------ listeners

void XPhysicalDevice::XaddStatusListener(XPhysicalDeviceStatusListener* listener) { statusListeners.addIfNotAlreadyThere(listener); }
void XPhysicalDevice::XremoveStatusListener(XPhysicalDeviceStatusListener* listener) { statusListeners.removeFirstMatchingValue(listener); }
void XPhysicalDevice::XaddDanteStatusListener(XPhysicalDanteDeviceStatusListener* listener) { danteStatusListeners.addIfNotAlreadyThere(listener); }
void XPhysicalDevice::XremoveDanteStatusListener(XPhysicalDanteDeviceStatusListener* listener) { danteStatusListeners.removeFirstMatchingValue(listener); }
void XPhysicalDevice::XaddDanteDetailListener(XPhysicalDanteDeviceStatusListener* listener) { danteDetailListeners.addIfNotAlreadyThere(listener); }
void XPhysicalDevice::XremoveDanteDetailListener(XPhysicalDanteDeviceStatusListener* listener) { danteDetailListeners.removeFirstMatchingValue(listener); }

namespace
{
/** Walks a copy of the list from the last added to the first, calling only listeners that are
    still in the live list: one that removed itself or was removed by another is not called. */
template <class L>
void xwalk(const juce::Array<L*>& live, const std::function<void(L*)>& call)
{
    const juce::Array<L*> snapshot(live);
    for (int i = snapshot.size(); --i >= 0;)
        if (live.contains(snapshot.getUnchecked(i)))
            call(snapshot.getUnchecked(i));
}
} // namespace

void XPhysicalDevice::xnotifyStatus(const std::function<void(XPhysicalDeviceStatusListener*)>& call)
{
    xwalk(statusListeners, call);
}

void XPhysicalDevice::xnotifyDante(const std::function<void(XPhysicalDanteDeviceStatusListener*)>& call, bool detail)
{
    xwalk(detail ? danteDetailListeners : danteStatusListeners, call);
}

void XPhysicalDevice::XsetDanteAuxDeviceProxy(XDanteDeviceProxy* danteProxy)
{
    xstopListening(danteAuxProxy);
    danteAuxProxy = danteProxy;
    if (danteAuxProxy != nullptr)
    {
        danteAuxProxy->addChangeListener(this);
        danteAuxProxy->addActionListener(this);
    }
    xnotifyStatus([this](XPhysicalDeviceStatusListener* l) { l->XdeviceDanteComponentAddedHandler(this); });
}

// ------------------------------------------------------------------------------------------ dispatch

void XPhysicalDevice::xonlineChanged()
{
    const bool online = proxy->XisProxyOnline();
    if (online == onlineStatus)
        return;
    onlineStatus = online;
    xnotifyStatus([this, online](XPhysicalDeviceStatusListener* l) { l->XdeviceOnlineStatusChangedHandler(this, online); });
}

void XPhysicalDevice::actionListenerCallback(const juce::String& text)
{
    if (proxy == nullptr)
        return;
    const auto* table = XBaseProxy::C_actionText;
    if (text == table[0] || text == table[9] || text == table[10])
        sendChangeMessage();
    else if (text == table[1])
    {
        const DormekDeviceReadyStatus status = proxy->XgetDeviceDataStatus();
        if (status == readyStatus)
            return;
        readyStatus = status;
        xnotifyStatus([this, status](XPhysicalDeviceStatusListener* l) { l->XdeviceReadyStatusChangedHandler(this, status); });
    }
    else if (text == table[2] || text == table[40])
        xonlineChanged();
    else if (text == table[3])
    {
        const juce::String newName = proxy->XgetDeviceName();
        if (newName != name)
            XsetName(newName);
        sendChangeMessage();
    }
    else if (text == table[4])
        xnotifyStatus([this](XPhysicalDeviceStatusListener* l) { l->XdeviceStatusFlagChangedHandler(this); });
    else if (text == table[5])
        xnotifyStatus([this](XPhysicalDeviceStatusListener* l) { l->XdeviceLocalStatusFlagChangedHandler(this); });
    else if (text == table[6] || text == table[7])
        xnotifyStatus([this](XPhysicalDeviceStatusListener* l) { l->XdeviceNetworkTestResultChangedHandler(this); });
    else if (text == table[8])
        return;
    else if (!xdispatchDante(text))
        XNamedComponent::actionListenerCallback(text);
}

bool XPhysicalDevice::xdispatchDante(const juce::String& text)
{
    auto* dante = dynamic_cast<XDanteDeviceProxy*>(proxy);
    if (dante == nullptr)
        dante = danteAuxProxy;
    if (dante == nullptr)
        return true; // no Dante side: the event ends here, silently
    const auto* table = XBaseProxy::C_actionText;
    using DL = XPhysicalDanteDeviceStatusListener;

    if (text == table[15])
    {
        juce::String deviceName, vendor, model;
        if (const auto record = dante->XcopyDeviceID())
        {
            deviceName = record->name;
            if (const auto* d = dynamic_cast<const XDanteDeviceID*>(record.get()))
            {
                vendor = d->vendor;
                model = d->modelName;
            }
        }
        xnotifyDante([&](DL* l) { l->XdeviceDanteIdentityChangedHandler(deviceName, vendor, model); });
        return true;
    }
    if (text == table[16])
    {
        const bool online = dante->XisProxyOnline();
        xnotifyDante([this, online](DL* l) { l->XdeviceDanteDeviceOnlineStatusChangedHandler(this, online); });
        sendChangeMessage();
        return true;
    }
    if (text == table[17])
    {
        const int count = dante->XgetDanteNumOfInterface();
        for (int i = 0; i < count; ++i)
        {
            auto mac = dante->XgetDanteDeviceMac(i);
            auto ip = dante->XgetDanteDeviceIp(i);
            xnotifyDante([&](DL* l) {
                l->XdeviceDanteInterfaceChangedHandler(count, i, mac ? mac->data() : nullptr, ip ? ip->data() : nullptr);
            });
        }
        return true;
    }
    if (text == table[18])
    {
        const int count = dante->XgetDanteNumOfInterface();
        for (int i = 0; i < count; ++i)
        {
            const int speed = dante->XgetDanteInterfaceSpeed(i);
            xnotifyDante([i, speed](DL* l) { l->XdeviceDanteInterfaceOnlineStatusChangedHandler(i, false, speed); });
        }
        sendChangeMessage();
        return true;
    }
    if (text == table[19] || text == table[37] || text == table[38])
    {
        xnotifyDante([](DL* l) { l->XdeviceDanteDeviceDetailChangedHandler(); }, true);
        return true;
    }
    if (text == table[20])
    {
        const int inputs = dante->XgetDanteNumOfInput(), outputs = dante->XgetDanteNumOfOutput();
        xnotifyDante([inputs, outputs](DL* l) { l->XdeviceDanteNumberIOChangedHandler(inputs, outputs); });
        return true;
    }

    juce::String letter;
    int channel = 0;
    XUtility::XbreakActionEventString(text, letter, channel);
    // Letters with their listener call; the second half of the table repeats the first with true.
    struct ChannelEvent
    {
        int entry;
        bool flag;
        std::function<void(DL*, bool, int, XDanteDeviceProxy*)> call;
    };
    const auto txName = [](DL* l, bool f, int c, XDanteDeviceProxy* p) { l->XdeviceDanteTransmitNameChanged(f, c, p->XgetDanteTransmitChannelName(c)); };
    const auto txLabel = [](DL* l, bool f, int c, XDanteDeviceProxy* p) { l->XdeviceDanteTransmitLabelChanged(f, c, p->XgetDanteTransmitChannelLabel(c)); };
    const auto txMute = [](DL* l, bool f, int c, XDanteDeviceProxy* p) { l->XdeviceDanteTransmitMuteChanged(f, c, p->XgetDanteTransmitChannelMuteState(c)); };
    const auto txEnable = [](DL* l, bool f, int c, XDanteDeviceProxy* p) { l->XdeviceDanteTransmitEnabledChanged(f, c, p->XgetDanteTransmitChannelEnableState(c)); };
    const auto rxName = [](DL* l, bool f, int c, XDanteDeviceProxy* p) { l->XdeviceDanteReceiveNameChanged(f, c, p->XgetDanteReceiveConnectionName(c)); };
    const auto rxMute = [](DL* l, bool f, int c, XDanteDeviceProxy* p) { l->XdeviceDanteReceiveMuteChanged(f, c, p->XgetDanteReceiveChannelMuteState(c)); };
    const auto rxConnection = [](DL* l, bool f, int c, XDanteDeviceProxy* p) { l->XdeviceDanteReceiveConnectionChanged(f, c, p->XgetDanteReceiveConnectionName(c)); };
    const ChannelEvent events[] = {
        { 21, false, txName },   { 22, false, txLabel },  { 24, false, txMute },        { 25, false, txEnable },
        { 26, false, rxName },   { 28, false, rxMute },   { 29, false, rxConnection },
        { 30, true, txName },    { 31, true, txLabel },   { 32, true, txMute },         { 33, true, txEnable },
        { 34, true, rxName },    { 35, true, rxMute },    { 36, true, rxConnection },
        { 23, false, [](DL* l, bool, int c, XDanteDeviceProxy* p) { l->XdeviceDanteTransmitSamplingChanged(c, p->XgetDanteTransmitChannelSamplingRate(c)); } },
        { 27, false, [](DL* l, bool, int c, XDanteDeviceProxy* p) { l->XdeviceDanteReceiveSamplingChanged(c, p->XgetDanteReceiveChannelSamplingRate(c)); } },
    };
    for (const auto& event : events)
        if (letter == table[event.entry])
        {
            xnotifyDante([&](DL* l) { event.call(l, event.flag, channel, dante); });
            return true;
        }
    if (letter == table[39])
    {
        xnotifyDante([](DL* l) { l->XdeviceDanteDeviceDetailChangedHandler(); }, true);
        return true;
    }
    return false;
}

// ------------------------------------------------------------------------------------------ identity

DormekObjectID XPhysicalDevice::XgetNetworkViewGUIObjectID()
{
    return proxy != nullptr ? proxy->XgetNetworkViewGUIObjectID() : XDeviceProxy::C_genericNetworkViewID;
}

juce::String XPhysicalDevice::XgetDeviceVendor() { return C_3rdPartyVendorName; }

juce::String XPhysicalDevice::XgetDeviceImageName()
{
    return proxy != nullptr ? proxy->XgetDeviceImageName() : C_deviceDefaultImageName;
}

juce::String XPhysicalDevice::XgetDeviceSerialNumber() { return proxy != nullptr ? proxy->XgetDeviceSerialNumber() : juce::String(); }
juce::String XPhysicalDevice::XgetDeviceVersionString() { return proxy != nullptr ? proxy->XgetDeviceVersionString() : juce::String(); }
juce::String XPhysicalDevice::XgetDeviceFullVersionString() { return proxy != nullptr ? proxy->XgetDeviceFullVersionString() : juce::String(); }
int XPhysicalDevice::XgetNumIOPoints(int type, int behaviour) { return proxy != nullptr ? proxy->XgetNumIOPoints(type, behaviour) : 0; }

void XPhysicalDevice::XenableDanteIfstatPeriodicQuery(bool enable)
{
    if (auto* dante = xdanteProxy())
        dante->periodicInterfaceQuery = enable;
}
