#pragma once
// The definition of one controllable parameter of a DSP module or control-logic block kind: value
// type, raw range and step, display scaling and format, value texts, duplicate policy and device
// handling. Owned by its module definition; loaded on the message thread at start-up and only read
// afterwards (also from network and proxy threads, without a lock).

#include <juce_core/juce_core.h>
#include "object/XObjectDefinition.h"
#include "core/DormekValueDataType.h"

class XParameterDefinition : public XObjectDefinition
{
public:
    XParameterDefinition();
    ~XParameterDefinition() override;

    /** Reads a DSP_PARAMETER, AW_DSP_PARAMETER or CTL_PARAMETER element. Returns the parameter's ID
        (0 is a valid ID here); the caller keys the parameter by its low 8 bits. */
    unsigned int XloadXML(juce::XmlElement* element) override;

    /** The value text of raw (when value texts are on and one is given for it), otherwise raw scaled
        by the precision and printed with the display format. No unit is added. */
    juce::String XconvertRawValueToDisplayString(int raw) const;
    /** raw scaled by the precision and rounded (halves away from zero) to the display decimals. */
    double XconvertDSPtoDoubleDisplayValueWithCorrectDecimal(int raw) const;

    /** The text a netlist target carries for value: converted from this parameter's own value
        type (a binary value as hex pairs, a real as a real, a text as it stands), and one blank
        when that text is empty. */
    juce::String XnetlistValueText(const juce::var& value) const;

    /** The value text stored for raw, or null. */
    const juce::String* XgetValueText(juce::int64 raw) const;

    /** "STR_0" to "STR_256": the attribute names of the value texts. */
    static const juce::String C_stringMapName[257];
    /** The duplicate-policy names by policy number: "NONE", "MODULE", "CHANNEL", "AUX",
        "AUX_CHNL0", "CHANNEL_AUX". */
    static const juce::String C_policyString[6];

    /** Whether a parameter of the duplicate policy is written in pass (pass, aux) of a module with
        channels channels (pass channels is the module pass), and with which channel byte: MODULE
        once in the module pass (255), CHANNEL once per channel pass (the channel), AUX once per aux
        of the module pass (255), AUX_CHNL0 the same with channel 0, CHANNEL_AUX every aux of every
        channel pass; any other policy never. */
    static bool XpolicyChannel(int policy, int pass, int aux, int channels, unsigned char& channel);

    DormekValueDataType valueType = X_VALUE_TYPE_INT;
    juce::var defaultValue { 0 };
    int maximum = 0;
    int minimum = 0;
    int step = 0;
    bool mapString = false;
    unsigned char modType = 0;
    juce::String unit;
    unsigned short precision = 0;
    bool noRead = false;
    juce::String displayFormat;
    int displayDecimals = 0;
    juce::StringArray optionTexts;
    juce::Array<int> optionIDs;
    /** Raw value -> text, one owned entry for every non-empty STR_n. */
    juce::HashMap<juce::int64, juce::String*> valueMap;
    bool nonCurrentValue = false;
    bool noPreset = false;
    int duplicatePolicy = 0;

private:
    void xbuildOptions(juce::XmlElement* element);
    void xderiveDisplayFormat();

    JUCE_DECLARE_NON_COPYABLE(XParameterDefinition)
};

/** A parameter of a DSP module (DSP_PARAMETER, AW_DSP_PARAMETER): adds the mini-panel control kind,
    the hardware flags and the 3rd-party control attributes. */
class XDSPParameterDefinition : public XParameterDefinition
{
public:
    XDSPParameterDefinition() = default;
    ~XDSPParameterDefinition() override = default;

    unsigned int XloadXML(juce::XmlElement* element) override;

    /** 1 "MINI_CONTROL_DIAL", 2 "MINI_CONTROL_BUTTON", 3 "MINI_CONTROL_DIAL_BUTTON", else 0. */
    int miniControlType = 0;
    bool micPreamp = false;
    bool hardwareLogicOut = false;
    bool usbControl = false;
    bool limitedPower = false;
    bool thirdPartyToggle = false;
    bool thirdPartyIncrement = false;
    /** 0 none, 1 boolean, 2 string, 3 number. */
    unsigned char thirdPartyType = 0;
    /** 0 read-only, 1 filter type, 2 filter slope, 3 AFS sensitivity, 4 AFS type, 5 control ramp
        type, 6 mic/line type. */
    unsigned char thirdPartyStringType = 0;

    static const juce::String C_miniControlName[3];
};

/** A parameter of a control-logic block (CTL_PARAMETER); nothing beyond the common fields. */
class XCTLParameterDefinition : public XParameterDefinition
{
public:
    XCTLParameterDefinition() = default;
    ~XCTLParameterDefinition() override = default;
};
