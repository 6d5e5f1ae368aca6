#pragma once
// One LED of the LED page of a room-control device: its number on the panel, its label and one of
// eight colours, bound like every widget to device parameters; the touch panel follows the value of
// its first parameter. Owned by the LED page; message thread only.

#include "model/control/XControlBaseComponent.h"

class XControlDadazPanelLEDComponent : public XControlBaseComponent
{
public:
    // Attribute texts: a blank, the attribute name, an equals sign and a double quote.
    static const juce::String C_ledIDTag;     // LED_ID
    static const juce::String C_ledLabelTag;  // LED_LABEL
    static const juce::String C_ledColourTag; // LED_COLOUR
    /** The colour names by colour index; "Green" stands at 3 and again at 7. */
    static constexpr int C_colourCount = 8;
    static const juce::String C_colourName[C_colourCount];
    /** The property row of the colour. */
    static constexpr DormekPropertyID C_colourRow = 212;

    XControlDadazPanelLEDComponent() = default;
    ~XControlDadazPanelLEDComponent() override = default;

    /** LED 0, no label, colour 0; then the base's values. */
    void XobjectInitialize() override;
    /** The base's copy, then (for a touch-panel LED target) number, label and colour. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The base attributes, then LED_ID, LED_LABEL and LED_COLOUR (a colour beyond the table reads
        as 0, logged); the base's result. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The base attributes, then number, label (escaped) and colour when not 0 or empty; false at
        the first failed write. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool deviceForm, bool third) override;
    /** The base rows and the colour row 212, without the unit, range, step and non-controllable rows. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** The base's rows, then 212: a name of the table (the first equal one) becomes the colour,
        even unchanged; any other text is refused. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;

    /** Renews the label after a parameter was bound or cleared: "Priority : " and LED_ID + 1
        without a bound parameter, else the first bound parameter's description. */
    void XupdataLEDLabelName();

    /** The name of the LED's colour. */
    const juce::String& XgetColourName() const;

    juce::uint8 ledID = 0;
    juce::String ledLabel;
    /** Index into C_colourName; always below C_colourCount. */
    juce::uint8 ledColour = 0;

private:
    JUCE_DECLARE_NON_COPYABLE(XControlDadazPanelLEDComponent)
};
