#pragma once
// The user-interface blocks: a toggle button, a momentary button, a slider and a radio button in
// the control logic. Each keeps a "current" parameter that a panel shows and sets over the network,
// and passes values between that state, its input and its output. The slider and the radio
// button behave alike. Passes and network values of one block are serialised by processLock.

#include "model/ctl/XCTLCompilableComponent.h"

/** The toggle button: "Pass through" decides whether its input reaches the output or only the
    panel. Runs in every pass. */
class XCTLUIBTN__CComponent : public XCTLCompilableComponent
{
public:
    void XinitializeProcessControl() override;
    bool XneedToProcessModule(bool* ioChanged) override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
    /** Channel 255: 0 inState, 1 outState, 3 currentState, 2 buttonType, 4 uiOnly. */
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& value) override;

    juce::String inTarget, outTarget, currentTarget;
    bool inState = false;
    bool outState = false;
    bool currentState = false;
    /** Kept for the panel; takes no part in a pass. */
    int buttonType = 0;
    bool uiOnly = false;
};

/** The momentary button: the panel's state goes to the output. Runs by the default rule. */
class XCTLUIMBTN_CComponent : public XCTLCompilableComponent
{
public:
    void XinitializeProcessControl() override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
    /** Channel 255: 0 outState, 1 currentState. */
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& value) override;

    juce::String outTarget, currentTarget;
    bool outState = false;
    bool currentState = false;
};

/** The slider (and radio button): "Current Value" is a position in per mille between "Range High
    Value" (0) and "Range Low Value" (1000). Runs in every pass. */
class XCTLUISliderBlock : public XCTLCompilableComponent
{
public:
    static constexpr int C_fullScale = 1000;

    void XinitializeProcessControl() override;
    bool XneedToProcessModule(bool* ioChanged) override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
    /** Channel 255: 0 inValue, 1 outValue, 2 rangeHigh, 3 rangeLow, 4 currentValue, 5 uiOnly. */
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& value) override;

    /** The value at a position. */
    double XpositionValue(int perMille) const;
    /** The position of a value, truncated toward zero and held within 0 to 1000. */
    int XpositionOf(double x) const;

    juce::String inTarget, outTarget, currentTarget;
    double inValue = 0.0;
    double outValue = 0.0;
    double rangeHigh = 0.0;
    double rangeLow = 0.0;
    int currentValue = 0;
    bool uiOnly = false;
};

class XCTLUISLID_CComponent : public XCTLUISliderBlock
{
};

class XCTLUIRBTN_CComponent : public XCTLUISliderBlock
{
};
