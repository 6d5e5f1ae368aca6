#pragma once
// The running panel as the design tool knows it once it has found it, for the acceptance tests
// that reach it through the design tool's proxies.

#include "ids/XKaltorDeviceID.h"
#include "net/XKaltorService.h"

#include <cstdint>

/** A record of a touch panel ("Pokana", named "Lobby") with the key, at the address and the
    control port; the caller owns it (a proxy made from it takes it over). */
inline XKaltorDeviceID* XpanelRecord(uint64_t key, const char* address)
{
    auto* id = new XKaltorDeviceID();
    id->deviceID = key;
    id->modelName = "Pokana";
    id->name = "Lobby";
    id->ipText = address;
    id->controlPort = (uint32_t) XKaltorService::C_controlPort;
    return id;
}
