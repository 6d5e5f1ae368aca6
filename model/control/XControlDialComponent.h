#pragma once
// The model of every continuous control of a control-panel page: round dials, sliders, text and
// up/down dials, option boxes and radio buttons, chosen by the dial type. It may show and take its
// value on a scale of its own (the remap: for example 0 to 100 % over any device range) with its
// own decimals and unit while the device keeps its range. Owned by its page; message thread only.

#include "model/control/XControlBaseComponent.h"

class XControlDialComponent : public XControlBaseComponent
{
public:
    // Attribute texts: a blank, the name, an equals sign and a double quote.
    static const juce::String C_dialTypeTag;            // DIAL_TYPE
    static const juce::String C_maxLabelTag;            // MAX_LABEL
    static const juce::String C_minLabelTag;            // MIN_LABEL
    static const juce::String C_optionLabelTag;         // OPTION_LABEL
    static const juce::String C_radioLabelTag;          // RADIO_LABEL
    static const juce::String C_knobColorNameTag;       // KNOB_COLOR
    static const juce::String C_railColorNameTag;       // RAIL_COLOR
    static const juce::String C_ctlRemapTag;            // CTL_REMAP
    static const juce::String C_ctlRemapMaxTag;         // CTL_REMAP_MAX
    static const juce::String C_ctlRemapMinTag;         // CTL_REMAP_MIN
    static const juce::String C_ctlRemapDecTag;         // CTL_REMAP_DEC
    static const juce::String C_ctlRemapUnitTag;        // CTL_REMAP_UNIT
    static const juce::String C_optionNotextInputTag;   // NO_TEXT_INPUT
    static const juce::String C_brvconsoleDialTypeTag;  // DEF_NAME
    /** The widget's script entry and HTML block on a web page (the common record inside). */
    bool XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script, XWebControlMap& controls,
                           int& pageIndex, int& counter) override;

    /** Presentations (dial types). */
    static constexpr int C_optionBox = 7;
    static constexpr int C_radioButton = 12;
    /** Decimals the remapped text may have; a design's count outside is taken as the nearest. */
    static constexpr int C_maxRemapDecimals = 9;

    /** Empty texts; the factory calls XobjectInitialize afterwards. */
    XControlDialComponent() = default;
    ~XControlDialComponent() override = default;

    /** Vertical slider, no labels or colours, remap off (0 to 0, no decimals, no unit), typed input
        allowed; then the widget defaults; offline, 50 x 100. The console type name stays. */
    void XobjectInitialize() override;
    /** The widget's copy, then (for a dial target) every dial field but the console type name. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The widget's attributes, then the dial's; an older file's DEF_NAME gives the type when
        DIAL_TYPE is missing. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The widget's attributes, then the dial's, each under its condition; DEF_NAME only with the
        third flag. False at the first failed write. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool deviceForm, bool third) override;
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;

    /** With remap on, the remapped text of the current value (recomputed on every call). */
    const juce::String& XgetDisplayString() override;
    juce::String XgetDSPDisplayStringFromDSPValue(int value) override;
    /** With remap on, the argument is on the remapped scale: it is taken back to a device value
        and then converted as the widget converts that value's display double. */
    juce::var& XconvertDisplayDoubleToDSPRawValue(double value) override;
    int XconvertDisplayDoubleToDisplayRawValue(double value) override;
    int XconvertDisplayDoubleToDisplayRawValueWithoutMaxMinCheck(double value) override;
    /** With remap on, raw read as a device value and shown on the remapped scale. */
    double XconvertDisplayRawValueToDisplayDouble(int raw) override;

    /** The remapped value of a device value: the remap minimum when the device range is empty. */
    double XremapFromDevice(int value);
    /** The device value of a value on the remapped scale, truncated toward zero and kept inside
        the 32-bit range: the bottom of the device range when the remap range is empty. */
    int XremapToDevice(double value);
    /** The remap decimals as printed: the count kept to 0 .. C_maxRemapDecimals. */
    int XgetRemapDecimals() const;

    int dialType = 2;
    juce::String maxLabel;
    juce::String minLabel;
    juce::String optionLabel;
    juce::String radioLabel;
    juce::String knobColour;
    juce::String railColour;
    bool noTextInput = false;
    /** DEF_NAME as read from the design; written only into device designs. */
    juce::String consoleTypeName;
    bool remapOn = false;
    double remapMax = 0.0;
    double remapMin = 0.0;
    int remapDecimals = 0;
    juce::String remapUnit;
    /** The last remapped text computed. */
    juce::String remappedDisplayText;

private:
    /** The remapped text of a device value; also stored as remappedDisplayText. */
    const juce::String& xremapText(int value);
    /** A number printed with the remap decimals. */
    juce::String xformatRemapped(double value) const;
    /** The radio button's action-value row (26 or 27). */
    void xaddRadioRows(XPropertyDataList& list, bool locked);
    /** Row 27: the chosen value text of a radio button. */
    bool xapplyRadioOption(const juce::var& value);
    /** The effective range and step of the radio choices; false when it offers no choices (no
        divisor, or the top below the bottom). */
    bool xradioRange(juce::int64& bottom, juce::int64& step, juce::int64& count) const;
    /** The text of one generated radio choice: the value text and the value in parentheses. */
    juce::String xradioChoiceText(int value);

    JUCE_DECLARE_NON_COPYABLE(XControlDialComponent)
};
