#pragma once
// The model of another maker's device that the design controls through pages whose widgets speak
// a generic protocol: a card-based device model whose definition names a panel file with
// ready-made pages. It binds no protocol itself; its widgets' identities name the protocol they
// use. Written as the element GENERIC_DEVICE. Message thread only.

#include "model/device/XKaltorBaseDevice.h"

class XGenericDevice : public XKaltorBaseDevice
{
public:
    static const juce::String C_deviceTag; // "GENERIC_DEVICE"
    static constexpr int C_defaultWidth = 250;
    static constexpr int C_defaultHeight = 120;
    static constexpr int C_networkViewObjectID = 410000;

    explicit XGenericDevice(XPhysicalDevice* device);
    ~XGenericDevice() override = default;

    /** The card-based initialisation, then the default size. */
    void XobjectInitialize() override;
    /** GENERIC_DEVICE: the card-based body and the master card; false at the first failed write. */
    bool XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third) override;
    int XgetNetworkViewGUIObjectID() override { return C_networkViewObjectID; }
    /** The pages of the panel file the definition names (in "ThirdPartyControlScreen" only); the
        last page made, or null. */
    XBaseObject* XcreateDefaultChild() override;
    /** Creates nothing. True. */
    bool XcreateObjectControlPanel(XBaseObject*, juce::Array<XBaseObject*>&, juce::StringArray&) override
    {
        return true;
    }

private:
    JUCE_DECLARE_NON_COPYABLE(XGenericDevice)
};
