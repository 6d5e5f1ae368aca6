#pragma once
// The panel's own Kaltor identity for benchmarks that run its services: a MAC, an address and
// the fixed figures the services announce. Returns the installed record for further settings.

#include <memory>
#include <string>

#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "ids/XKaltorDeviceID.h"

inline XKaltorDeviceID* XinstallBenchPanel(const std::string& mac, const unsigned char (&ip)[4],
                                           const unsigned char (&mask)[4])
{
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    auto device = std::make_unique<XKaltorDeviceID>();
    XUtility::XconvertStringToMacAddress(mac, device->mac);
    device->deviceID = XDeviceID::XdeviceIDFromMac(device->mac);
    device->XsetDeviceSubnetMask(mask);
    device->XsetDeviceIP(ip);
    device->modelName = "Pokana";
    device->name = "Bench panel";
    device->version = "4.11.1";
    device->timeZone = "UTC";
    auto* installed = device.get();
    XSystemSetting::C_Singleton.systemDevice = std::move(device);
    return installed;
}
