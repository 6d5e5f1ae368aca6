#pragma once
// The model of a device that the design reaches over the Dante audio network: its points are the
// bound device's Dante receive and transmit channels and its Ethernet interfaces, its default
// pages come from the panel file its definition names (or from its Lua driver), and a push
// registers its control address with the generic service or starts its Lua driver. Written as the
// element DANTE_DEVICE. Message thread only; no locks.

#include "model/device/XKaltorBaseDevice.h"

class XGenericParameterIDDescription;

class XDanteDevice : public XKaltorBaseDevice
{
public:
    static const juce::String C_deviceTag; // "DANTE_DEVICE"
    static constexpr int C_defaultWidth = 250;
    static constexpr int C_defaultHeight = 120;
    static constexpr int C_networkViewObjectID = 410007;
    /** CTL_DRIVER_TYPE values. */
    static constexpr int C_genericProtocolDriver = 0;
    static constexpr int C_luaDriver = 1;
    /** Definition IDs of Lua drivers. */
    static constexpr DormekObjectID C_firstLuaDriverID = 4000000;
    static constexpr DormekObjectID C_lastLuaDriverID = 5999999;

    explicit XDanteDevice(XPhysicalDevice* device);
    ~XDanteDevice() override = default;

    /** The card-based initialisation, the network audio count rows offered, the default size. */
    void XobjectInitialize() override;
    /** The card-based reader; then the generic control parameter's DEV_ATTR values. */
    bool XloadXML(juce::XmlElement* element) override;
    /** DANTE_DEVICE: the card-based body, the master card, the DEV_ATTR children; false at the
        first failed write. */
    bool XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third) override;
    int XgetNetworkViewGUIObjectID() override { return C_networkViewObjectID; }
    /** The card-based Dante step, then the registration of the control address with the generic
        service or the Lua driver manager; a failed registration fails the push with its text. */
    bool XpushProjectToPhysicalDevice(juce::Array<XPhysicalDevice*>& devices, bool first, bool second,
                                      juce::String& message) override;
    /** Points for the Dante counts: Ethernet inputs (a negative count takes the bound device's
        interfaces), network audio inputs and outputs. Each side keeps within the card's 256. */
    virtual void XsetNumOfDanteInputOutput(int interfaceCount, int receiveCount, int transmitCount);
    /** The pages of the panel file the definition names, or of the Lua driver; the last page made,
        or null. */
    XBaseObject* XcreateDefaultChild() override;
    /** Without configuration mapping always online; otherwise bound and its proxy online. */
    bool XisOnline() override;
    /** The device attributes of the generic protocol or Lua driver, made on the first request. */
    XDeviceGenericParameterID* XgetGenericControlDeviceParameter() override;
    /** The device-parameter descriptions of the generic protocol or Lua driver; null when none. */
    juce::OwnedArray<XGenericParameterIDDescription>* XgetGenericControlDeviceParamDescription() override;
    /** One page display per page, in display order up to the first missing order. True. */
    bool XcreateObjectControlPanel(XBaseObject* listener, juce::Array<XBaseObject*>& displays,
                                   juce::StringArray& names) override;

    /** The bound device's channel counts changed: the points follow, then a change message. */
    void XdeviceDanteNumberIOChangedHandler(int receiveCount, int transmitCount) override;

protected:
    /** Replaces the master card by a custom card with these counts at the card position that
        carries them (network audio, or Dante connection detail), with interfaceCount Ethernet
        inputs; counts are kept within 0 and the card's limit per side. */
    void xsetDantePoints(int interfaceCount, int receiveCount, int transmitCount, int position);

private:
    /** The pages of the cached Lua driver file of that ID; null without a usable file. */
    XBaseObject* xcreateLuaDriverPages(unsigned int driverID);

    JUCE_DECLARE_NON_COPYABLE(XDanteDevice)
};
