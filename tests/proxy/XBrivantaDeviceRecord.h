#pragma once
// The record of the simulated Brivanta device of the proxy tests and benchmarks.

#include <cstring>

#include "ids/XBrivantaDeviceID.h"
#include "tests/net/XBrivantaTestSupport.h"

namespace brivanta_test
{
/** The record of the simulated device (loopback address, device ID from its MAC). */
inline XBrivantaDeviceID* deviceRecord()
{
    auto* id = new XBrivantaDeviceID();
    std::memcpy(id->mac, C_deviceMac.data(), 6);
    id->ipText = "127.0.0.1";
    id->deviceID = XDeviceID::XdeviceIDFromMac(C_deviceMac.data());
    id->name = "Device";
    id->version = "1.0.0";
    return id;
}

inline juce::uint64 deviceKey() { return XDeviceID::XdeviceIDFromMac(C_deviceMac.data()); }

} // namespace brivanta_test
