#pragma once
// A device model whose hardware a Kaltor device definition describes: a placeable component with a
// master card and option-card slots that is at the same time a device model. Keeps its binding to
// a discovered device in two attributes (MAPPED_DEVICE_ID, MAPPED_CONTROL_IP) and binds to the
// stored ID once its element has been read. Message thread only; no locks.

#include "model/component/XCardConnectivityComponent.h"
#include "model/device/XBaseDevice.h"

class XKaltorBaseDevice : public XCardConnectivityComponent, public XBaseDevice
{
public:
    static const juce::String C_mappedDeviceIDTag;  // MAPPED_DEVICE_ID
    static const juce::String C_mappedControlIPTag; // MAPPED_CONTROL_IP

    explicit XKaltorBaseDevice(XPhysicalDevice* device);
    /** The children go while the component side is whole. */
    ~XKaltorBaseDevice() override;

    /** Binding on load set, then the card component's initialisation; flag bit 0 set. */
    void XobjectInitialize() override;
    /** The card component's clone; a source of another kind is logged. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The card component's reader; then, when it succeeded, binds to a stored ID above 0. */
    bool XloadXML(juce::XmlElement* element) override;
    /** The card component's attributes, then the two binding attributes. Always true. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The card component's attributes, then the binding attributes that are set (escaped). */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;

    /** The card component's rows, then 20 (manufacturer) and 42 (model): from the definition,
        editable only where the definition's maker is "Unknown" (its overrides are then shown). */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;

    /** Both bases mark the design modified after their change. */
    bool XmapPhysicalDevice(juce::int64 deviceID) override;
    bool XunMapPhysicalDevice() override;
    bool XsetControlDeviceID(juce::String& text) override;
    bool XclearControlDeviceID() override;

private:
    JUCE_DECLARE_NON_COPYABLE(XKaltorBaseDevice)
};
