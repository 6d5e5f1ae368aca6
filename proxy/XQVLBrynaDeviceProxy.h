#pragma once
// The device proxy of a Bryna wall panel of the QVL line: a Plavo wall-panel proxy with the QVL
// line's network upgrade (CPU image, and the main-board image whenever its version differs) and
// USB recovery (boot ID 0x6120). Created by the Kaltor device-proxy manager through the object
// factory (300015); commands run on pooled proxy threads.

#include "proxy/XPanelDeviceProxy.h"

class XQVLBrynaDeviceProxy : public XPlavoDeviceProxy
{
public:
    explicit XQVLBrynaDeviceProxy(XDeviceID* id) : XPlavoDeviceProxy(id) {}
    ~XQVLBrynaDeviceProxy() override = default;

    /** A Kaltor package of type 4 staged and run; any other object goes to the Kaltor proxy. */
    bool xloadDeviceFirmware(XDormekFirmware* firmware) override;
    /** The recovery image prepared for boot ID 0x6120 and announced ("j"). */
    bool xloadDeviceUSBFirmware(XDormekFirmware* firmware) override;

    static constexpr unsigned short C_recoveryBootID = 0x6120;

private:
    JUCE_DECLARE_NON_COPYABLE(XQVLBrynaDeviceProxy)
};
