#pragma once
// The level meter of a control-panel page: a bar of LED segments, vertical or horizontal, with or
// without a peak-hold mark, showing the value of its bound parameter. Owned by its page; message
// thread only.

#include "model/control/XControlBaseComponent.h"

class XControlMeterComponent : public XControlBaseComponent
{
public:
    // Attribute texts: a blank, the attribute name, an equals sign and a double quote.
    static const juce::String C_numLEDTag;               // NUM_LED
    static const juce::String C_meterTypeTag;            // METER_TYPE
    static const juce::String C_ledColorTag;             // LED_COLOR
    static const juce::String C_ledOffColorTag;          // LED_OFF_COLOR
    static const juce::String C_maxLabelTag;             // MAX_LABEL
    static const juce::String C_minLabelTag;             // MIN_LABEL
    static const juce::String C_brvconsoleMeterTypeTag;  // DEF_NAME
    /** Segments a meter has when NUM_LED is missing, and the most it keeps when loading. */
    static constexpr int C_defaultLEDCount = 16;
    static constexpr int C_maxLEDCount = 32;
    static constexpr int C_defaultWidth = 50;
    static constexpr int C_defaultHeight = 100;
    /** The widget's script entry and HTML block on a web page (the common record inside). */
    bool XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script, XWebControlMap& controls,
                           int& pageIndex, int& counter) override;

    /** The layouts (meter type); 0 is "not given". */
    enum MeterType
    {
        C_meterTypeNone = 0,
        C_verticalMeter = 1,
        C_horizontalMeter = 2,
        C_verticalPeakMeter = 3,
        C_horizontalPeakMeter = 4
    };

    XControlMeterComponent() = default;
    ~XControlMeterComponent() override = default;

    /** 16 segments, no colours or labels, vertical; the base's values; offline and 50 x 100. The
        console type name stays. */
    void XobjectInitialize() override;
    /** The base's copy, then (for a meter target) everything but the console type name. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The base attributes, then the meter's (at most 32 segments; without METER_TYPE the layout
        follows the console type name); the base's result. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The base attributes, then each meter attribute under its condition (texts escaped;
        DEF_NAME only when third is set); false at the first failed write. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool deviceForm, bool third) override;
    /** The base rows, then 87, 75, 76, 77, 90 and 91. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** The base's rows, then the meter's: 75, 76 and 77 are always taken ("DEFAULT" stores no
        colour), 87, 90 and 91 only when they change something. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;

    int meterType = C_verticalMeter;
    int ledCount = C_defaultLEDCount;
    /** Colour names of lit and unlit segments; empty: the default colour. */
    juce::String ledColour;
    juce::String ledOffColour;
    juce::String maxLabel;
    juce::String minLabel;
    /** DEF_NAME: the meter's definition name as older design files and consoles give it. */
    juce::String consoleTypeName;

private:
    JUCE_DECLARE_NON_COPYABLE(XControlMeterComponent)
};
