#pragma once
// The room-control panel: a Kaltor control device that, beside its pages, holds one LED page whose
// widgets are the panel's LEDs. The class the touch panel loads its panel file into. Message thread
// only; no locks.

#include "model/device/XKaltorControlDevice.h"

class XHallvikControlDevice : public XKaltorControlDevice
{
public:
    static const juce::String C_allowedXMLNode[2]; // "DADAZ_LED_PANEL", "KALTOR_PANEL"
    /** Name of the LED page made from the definition's layout. */
    static const juce::String C_ledPageName; // "LED Panel Config"
    /** Object ID of the LED page's editor. */
    static constexpr DormekObjectID C_ledPageEditorID = 220022;

    explicit XHallvikControlDevice(XPhysicalDevice* device);
    ~XHallvikControlDevice() override = default;

    /** An LED page from the layout the definition names (unless one is there already), then a new
        Kaltor page, which is returned. */
    XBaseObject* XcreateDefaultChild() override;
    /** The editor of the first LED page (later ones get none), then one editor per Kaltor page in
        display order; panel type 5. Always true. */
    bool XcreateObjectEditor(XBaseObject* owner, DormekEditingPanelType& panelType,
                             juce::Array<XBaseObject*>& editors) override;

private:
    JUCE_DECLARE_NON_COPYABLE(XHallvikControlDevice)
};
