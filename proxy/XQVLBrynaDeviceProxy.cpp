/*
 * Hands a firmware object to the shared staging code with this panel's choices, for the network
 * upgrade or for USB recovery.
 */
#include "proxy/XQVLBrynaDeviceProxy.h"

#include "object/XKaltorDeviceDefinition.h"
#include "ids/XKaltorFirmware.h"
#include "proxy/XKaltorFirmwareStaging.h"

bool XQVLBrynaDeviceProxy::xloadDeviceFirmware(XDormekFirmware* firmware)
{
    // Null for a null pointer as well as for another class, so the test below covers both before
    // package is used.
    auto* package = dynamic_cast<XKaltorFirmware*>(firmware);
    if (package == nullptr || package->XgetFirmwareType() != DORMEK_FIRMWARE_KALTOR)
        return XKaltorDeviceProxy::xloadDeviceFirmware(firmware);
    XKaltorFirmwareStaging::XNetworkUpgrade how;
    how.prefix = "XQVLBrynaDeviceProxy::xloadDeviceFirmware: ";
    how.mainBoardWhenDiffers = true;
    // Loaded once, so the null test and the bootID read use the same pointer; with no definition,
    // 0 is passed.
    auto* definition = definitionCache.load();
    return XKaltorFirmwareStaging::XloadQVLNetworkFirmware(*this, package, definition != nullptr ? definition->bootID : 0,
                                                           how);
}

bool XQVLBrynaDeviceProxy::xloadDeviceUSBFirmware(XDormekFirmware* firmware)
{
    // Uses the fixed recovery boot ID, so this works without a loaded definition.
    return XKaltorFirmwareStaging::XprepareUSBRecovery(*this, firmware, "XQVLBrynaDeviceProxy::xloadDeviceUSBFirmware: ",
                                                       C_recoveryBootID);
}
