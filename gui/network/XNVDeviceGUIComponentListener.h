#pragma once
// What a network-view tile asks of the view that owns it: the owner removes devices, opens their
// configuration and identifies them. Called on the message thread, the most recently registered
// listener first.

class XNVDeviceGUIComponent;
class XPhysicalDevice;

class XNVDeviceGUIComponentListener
{
public:
    virtual ~XNVDeviceGUIComponentListener() = default;
    /** Remove this device from the designer. */
    virtual void XnvDeviceRemoveRequest(XNVDeviceGUIComponent* tile) = 0;
    /** Open the DSP configuration of the device; x and y are the tile's position. */
    virtual void XnvDeviceOpenConfigurationRequest(XPhysicalDevice* device, int x, int y) = 0;
    /** Identify the device on the network. */
    virtual void XnvDeviceIdentifyRequest(XPhysicalDevice* device) = 0;
    /** Open the configuration of a QVL I/O unit; x and y are the tile's position. */
    virtual void XnvQVLIOOpenConfigurationRequest(XPhysicalDevice* device, int x, int y) = 0;
};
