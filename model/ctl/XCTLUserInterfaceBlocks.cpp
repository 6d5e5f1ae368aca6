/*
 * Moves values between a panel's state, an input and an output for the button and slider blocks.
 * Initialisation loads the stored values and control strings; network updates then only change
 * fields under processLock, and the next pass does the output writes and reports. A pass compares
 * the panel's state with the remembered output. In the toggle button and slider such a difference
 * goes ahead of the input, which otherwise sets both output and panel. With uiOnly set, a valid
 * input updates the panel and leaves the output alone.
 */
#include "model/ctl/XCTLUserInterfaceBlocks.h"
#include <cmath>
#include "core/XUtility.h"
#include "core/XXMLUtility.h"

namespace
{
/** Parameters the panel sees (broadcast on change) and settings of the design. */
constexpr unsigned char C_shownModType = 9;
constexpr unsigned char C_settingModType = 0;
// Inputs and outputs are numbered separately, so both pins can be 0; xinputSlot turns the input
// pin into its index in ioValues.
constexpr int C_inputPin = 0;
constexpr int C_outputPin = 0;

bool xisOne(const juce::String& text)
{
    // Only the exact text "1" counts as true; "01", "1.0" and "true" all give false.
    return text == "1";
}
} // namespace

//==================================================================================================
// Toggle button

void XCTLUIBTN__CComponent::XinitializeProcessControl()
{
    inState = (bool) xcurrentValue(C_shownModType, C_moduleChannel, 0, 0);
    outState = (bool) xcurrentValue(C_shownModType, C_moduleChannel, 0, 1);
    // Parameters 2 and 4 are settings: they are read under the other module type and get no
    // control string, because a pass does not report them.
    buttonType = (int) xcurrentValue(C_settingModType, C_moduleChannel, 0, 2);
    currentState = (bool) xcurrentValue(C_shownModType, C_moduleChannel, 0, 3);
    uiOnly = (int) xcurrentValue(C_settingModType, C_moduleChannel, 0, 4) == 1;
    // Starting with both states equal keeps the first pass from taking a stored difference for a
    // panel change.
    outState = currentState;
    inTarget = xcontrolString(C_shownModType, C_moduleChannel, 0, 0);
    outTarget = xcontrolString(C_shownModType, C_moduleChannel, 0, 1);
    currentTarget = xcontrolString(C_shownModType, C_moduleChannel, 0, 3);
    XrequestProcess();
}

bool XCTLUIBTN__CComponent::XneedToProcessModule(bool*)
{
    return true;
}

void XCTLUIBTN__CComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    // Held for the whole pass, so a network update cannot change a state between the comparison
    // and the write.
    const juce::ScopedLock pass(processLock);
    const bool inputValid = xinputValid(C_inputPin, ioValid);
    bool v = false;
    if (inputValid)
    {
        v = (bool) *ioValues[xinputSlot(C_inputPin)];
        inState = v;
        xreport(reportTargets, reportValues, &inTarget, xboolText(v));
    }
    // With currentState 1 and outState 0, this writes 1 even if the input reads 0. A later pass
    // that still finds a valid 0 takes the next branch and returns output and panel to 0.
    if (currentState != outState && !uiOnly)
    {
        // The panel changed the state.
        xwriteOutput(C_outputPin, currentState, ioValues, ioValid, ioChanged);
        outState = currentState;
        xreport(reportTargets, reportValues, &outTarget, xboolText(outState));
    }
    else if (inputValid)
    {
        if (!uiOnly)
        {
            xwriteOutput(C_outputPin, v, ioValues, ioValid, ioChanged);
            // The output is written on each pass through here, but its report is added only when
            // the value changes.
            if (outState != v)
            {
                outState = v;
                xreport(reportTargets, reportValues, &outTarget, xboolText(v));
            }
        }
        currentState = v;
        xreport(reportTargets, reportValues, &currentTarget, xboolText(v));
    }
    else if (updatePending)
    {
        // Without a valid input, a pending update still drives the output. This covers uiOnly, and
        // an update that set outState and currentState alike, which leaves no difference for the
        // first branch to find.
        xwriteOutput(C_outputPin, currentState, ioValues, ioValid, ioChanged);
        outState = currentState;
        xreport(reportTargets, reportValues, &outTarget, xboolText(outState));
    }
    xfinishPass();
}

void XCTLUIBTN__CComponent::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char,
                                                          unsigned char parameter, juce::String& value)
{
    // Parameters above 4 are turned away here, so the default case below can only be uiOnly.
    if (channel != C_moduleChannel || parameter > 4)
        return;
    const juce::ScopedLock hold(processLock);
    switch (parameter)
    {
        case 0: inState = xisOne(value); break;
        case 1: outState = xisOne(value); break;
        case 2: buttonType = XXMLUtility::XatoiText(value); break;
        case 3: currentState = xisOne(value); break;
        default: uiOnly = xisOne(value); break;
    }
    updatePending = true;
}

//==================================================================================================
// Momentary button

void XCTLUIMBTN_CComponent::XinitializeProcessControl()
{
    // Both states keep their stored values, so a stored difference is written to the output by the
    // first pass.
    outState = (bool) xcurrentValue(C_shownModType, C_moduleChannel, 0, 0);
    currentState = (bool) xcurrentValue(C_shownModType, C_moduleChannel, 0, 1);
    outTarget = xcontrolString(C_shownModType, C_moduleChannel, 0, 0);
    currentTarget = xcontrolString(C_shownModType, C_moduleChannel, 0, 1);
    XrequestProcess();
}

void XCTLUIMBTN_CComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    // Only a difference causes a write: an update that sets outState to the value of currentState
    // before the pass leaves nothing to send.
    if (currentState != outState)
    {
        xwriteOutput(C_outputPin, currentState, ioValues, ioValid, ioChanged);
        outState = currentState;
        xreport(reportTargets, reportValues, &outTarget, xboolText(outState));
    }
    xfinishPass();
}

void XCTLUIMBTN_CComponent::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char,
                                                          unsigned char parameter, juce::String& value)
{
    if (channel != C_moduleChannel || parameter > 1)
        return;
    const juce::ScopedLock hold(processLock);
    (parameter == 0 ? outState : currentState) = xisOne(value);
    updatePending = true;
}

//==================================================================================================
// Slider and radio button

void XCTLUISliderBlock::XinitializeProcessControl()
{
    inValue = (double) xcurrentValue(C_shownModType, C_moduleChannel, 0, 0);
    outValue = (double) xcurrentValue(C_shownModType, C_moduleChannel, 0, 1);
    rangeHigh = (double) xcurrentValue(C_settingModType, C_moduleChannel, 0, 2);
    rangeLow = (double) xcurrentValue(C_settingModType, C_moduleChannel, 0, 3);
    currentValue = (int) xcurrentValue(C_shownModType, C_moduleChannel, 0, 4);
    uiOnly = (int) xcurrentValue(C_settingModType, C_moduleChannel, 0, 5) == 1;
    inTarget = xcontrolString(C_shownModType, C_moduleChannel, 0, 0);
    outTarget = xcontrolString(C_shownModType, C_moduleChannel, 0, 1);
    currentTarget = xcontrolString(C_shownModType, C_moduleChannel, 0, 4);
    XrequestProcess();
}

bool XCTLUISliderBlock::XneedToProcessModule(bool*)
{
    return true;
}

double XCTLUISliderBlock::XpositionValue(int perMille) const
{
    // Linear between the ends: with rangeHigh 10 and rangeLow 20, position 250 gives 10 + 250 * 10
    // / 1000 = 12.5. The range is a double, so the division keeps its fraction.
    return rangeHigh + perMille * (rangeLow - rangeHigh) / C_fullScale;
}

int XCTLUISliderBlock::XpositionOf(double x) const
{
    // With rangeHigh 0 and rangeLow 8, 3 gives 375, while -1 gives 0 and 9 gives 1000.
    if (x <= rangeHigh)
        return 0;
    if (x >= rangeLow)
        return C_fullScale;
    // Between the two ends (so the range is not empty and x is a number).
    return (int) std::trunc((x - rangeHigh) / (rangeLow - rangeHigh) * C_fullScale);
}

void XCTLUISliderBlock::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                              juce::Array<juce::String*>& reportTargets,
                                              juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    // Taken from the position as it stood at the start of the pass, before a valid input may
    // replace currentValue.
    const double u = XpositionValue(currentValue);
    const bool inputValid = xinputValid(C_inputPin, ioValid);
    double x = 0.0;
    if (inputValid)
    {
        x = (double) *ioValues[xinputSlot(C_inputPin)];
        inValue = x;
        xreport(reportTargets, reportValues, &inTarget, juce::String(x));
    }
    // When this branch runs, a valid input has been recorded in inValue and reported, but does not
    // reach the output in this pass.
    if (XCTLNumericKind::Xdiffers(u, outValue) && !uiOnly)
    {
        outValue = u;
        xwriteOutput(C_outputPin, u, ioValues, ioValid, ioChanged);
        xreport(reportTargets, reportValues, &outTarget, juce::String(u));
    }
    else if (inputValid)
    {
        const int p = XpositionOf(x);
        if (!uiOnly)
        {
            xwriteOutput(C_outputPin, x, ioValues, ioValid, ioChanged);
            outValue = x;
            xreport(reportTargets, reportValues, &outTarget, juce::String(x));
        }
        currentValue = p;
        xreport(reportTargets, reportValues, &currentTarget, juce::String(p));
    }
    else if (updatePending && XpositionOf(outValue) != currentValue)
    {
        // This is how a panel move reaches the output under uiOnly when no input is valid. With
        // ends 0 and 8, outValue 2 is position 250; a new position of 500 sends 4.
        outValue = u;
        xwriteOutput(C_outputPin, u, ioValues, ioValid, ioChanged);
        xreport(reportTargets, reportValues, &outTarget, juce::String(u));
    }
    xfinishPass();
}

void XCTLUISliderBlock::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char, unsigned char parameter,
                                                      juce::String& value)
{
    if (channel != C_moduleChannel || parameter > 5)
        return;
    const juce::ScopedLock hold(processLock);
    switch (parameter)
    {
        case 0: inValue = XUtility::XreadDouble(value); break;
        case 1: outValue = XUtility::XreadDouble(value); break;
        // Moving an end changes the value of an unchanged position: at 500 with rangeHigh 0,
        // raising rangeLow from 8 to 16 turns 4 into 8, which the next pass compares with
        // outValue.
        case 2: rangeHigh = XUtility::XreadDouble(value); break;
        case 3: rangeLow = XUtility::XreadDouble(value); break;
        case 4: currentValue = XXMLUtility::XatoiText(value); break;
        default: uiOnly = xisOne(value); break;
    }
    updatePending = true;
}
