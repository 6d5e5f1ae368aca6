#pragma once
// The forced-Dante setup tests' devices: Brivanta-family devices whose model carries Dante and
// whose record holds the Dante interface's settings as the device itself reports them.

#include <algorithm>

#include "ids/XBrivantaDeviceID.h"
#include "tests/gui/network/XNVTileTestHost.h"

/** What the device reports of its Dante primary interface before a test: 192.168.10.50/24,
    gateway .1, DHCP off (the family reports the DHCP flag in the second interface's record). */
inline void XholdDanteSettings(XBrivantaDeviceID& r)
{
    const unsigned char ip[4] = { 192, 168, 10, 50 }, mask[4] = { 255, 255, 255, 0 }, gateway[4] = { 192, 168, 10, 1 };
    std::copy(ip, ip + 4, r.dante[0].ip);
    std::copy(mask, mask + 4, r.dante[0].subnetMask);
    std::copy(gateway, gateway + 4, r.dante[0].gateway);
    r.dante[0].dhcp = 0;
    r.dante[1].dhcp = 0;
}

/** A family device (proxy P, physical device D) whose model defines Dante, with the settings above. */
template <class P, class D>
struct XForceDanteDevice : XTileDevice<P, D>
{
    explicit XForceDanteDevice(const juce::String& name) : XTileDevice<P, D>(name)
    {
        this->definition->dante = true;
        this->edit([](XBrivantaDeviceID& r) { XholdDanteSettings(r); });
    }
};
