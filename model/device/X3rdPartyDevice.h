#pragma once
// The model of another maker's device placed in a design: a card-based device model written as
// the element THIRD_PARTY_DEVICE. Everything else is the card-based base's. Message thread only.

#include "model/device/XKaltorBaseDevice.h"

class X3rdPartyDevice : public XKaltorBaseDevice
{
public:
    static const juce::String C_deviceTag; // "THIRD_PARTY_DEVICE"
    static constexpr int C_defaultWidth = 250;
    static constexpr int C_defaultHeight = 120;

    explicit X3rdPartyDevice(XPhysicalDevice* device);
    ~X3rdPartyDevice() override = default;

    /** The card-based initialisation, then the default size (the initialisation resets the size). */
    void XobjectInitialize() override;
    /** The element: tag, the card-based element body and master card, end tag; false at the first
        failed write. */
    bool XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third) override;

private:
    JUCE_DECLARE_NON_COPYABLE(X3rdPartyDevice)
};
