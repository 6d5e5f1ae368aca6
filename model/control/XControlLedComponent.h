#pragma once
// The signal LED of a control-panel page: lit or dark by the display value of its bound parameter
// against a threshold, in a colour of its own, optionally inverted. Owned by its page; message
// thread only.

#include "model/control/XControlBaseComponent.h"

class XControlLedComponent : public XControlBaseComponent
{
public:
    // Attribute texts: a blank, the attribute name, an equals sign and a double quote.
    static const juce::String C_ledThresholdTag; // THRESHOLD
    static const juce::String C_ledledColorTag;  // LED_COLOR
    static const juce::String C_ledReverseTag;   // REVERSE
    static constexpr int C_defaultWidth = 70;
    static constexpr int C_defaultHeight = 30;
    /** The widget's script entry and HTML block on a web page (the common record inside). */
    bool XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script, XWebControlMap& controls,
                           int& pageIndex, int& counter) override;

    XControlLedComponent() = default;
    ~XControlLedComponent() override = default;

    /** Threshold 0, no colour, not inverted; the base's values; offline and 70 x 30. */
    void XobjectInitialize() override;
    /** The base's copy, then (for an LED target) threshold, colour and inversion. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The base attributes, then THRESHOLD, LED_COLOR and REVERSE; the base's result. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The base attributes, then each LED attribute that differs from its default (the colour
        escaped); false at the first failed write. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool deviceForm, bool third) override;
    /** The base rows, then 29 (threshold), 30 (colour) and 32 (invert). */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** The base's rows, then 29, 30 ("DEFAULT" stores no colour) and 32: each taken, even unchanged. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;

    /** Whether the LED shows lit for a display raw value. */
    bool XisLit(int raw) const { return reverse ? raw < threshold : raw >= threshold; }

    int threshold = 0;
    /** Colour name of the lit LED; empty: the view's default. */
    juce::String ledColour;
    bool reverse = false;

private:
    JUCE_DECLARE_NON_COPYABLE(XControlLedComponent)
};
