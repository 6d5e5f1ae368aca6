#include "model/device/XPhysicalDevice.h"
#include "core/XLogger.h"
#include "proxy/XDeviceProxy.h"

const juce::String XPhysicalDevice::C_deviceDefaultImageName("device_default_png");
const juce::String XPhysicalDevice::C_3rdPartyVendorName("Unknown");

XPhysicalDevice::XPhysicalDevice(XDeviceProxy* deviceProxy) : proxy(deviceProxy)
{
    if (proxy != nullptr)
    {
        proxy->addChangeListener(this);
        proxy->addActionListener(this);
        onlineStatus = proxy->XisProxyOnline();
    }
}

XPhysicalDevice::~XPhysicalDevice()
{
    for (int i = statusListeners.size(); --i >= 0;)
    {
        i = juce::jmin(i, statusListeners.size() - 1);
        if (i < 0)
            break;
        statusListeners.getUnchecked(i)->XdeviceDestroyedHandler(this);
    }
    if (proxy != nullptr)
    {
        proxy->removeChangeListener(this);
        proxy->removeActionListener(this);
    }
    proxy = nullptr;
    danteAuxProxy = nullptr;
    statusListeners.clear();
    danteStatusListeners.clear();
    danteDetailListeners.clear();
}

void XPhysicalDevice::XobjectClone(XBaseObject*, bool)
{
    XLogger::Xlog(XLOG_ERROR, "XPhysicalDevice::XobjectClone: Does NOT support object clone for Physical Device!");
}

void XPhysicalDevice::XaddStatusListener(XPhysicalDeviceStatusListener* listener) { statusListeners.addIfNotAlreadyThere(listener); }
void XPhysicalDevice::XremoveStatusListener(XPhysicalDeviceStatusListener* listener) { statusListeners.removeFirstMatchingValue(listener); }
void XPhysicalDevice::XaddDanteStatusListener(XPhysicalDanteDeviceStatusListener* listener) { danteStatusListeners.addIfNotAlreadyThere(listener); }
void XPhysicalDevice::XremoveDanteStatusListener(XPhysicalDanteDeviceStatusListener* listener) { danteStatusListeners.removeFirstMatchingValue(listener); }
void XPhysicalDevice::XaddDanteDetailListener(XPhysicalDanteDeviceStatusListener* listener) { danteDetailListeners.addIfNotAlreadyThere(listener); }
void XPhysicalDevice::XremoveDanteDetailListener(XPhysicalDanteDeviceStatusListener* listener) { danteDetailListeners.removeFirstMatchingValue(listener); }
