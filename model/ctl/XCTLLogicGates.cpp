/*
 * Computes the combinational gates: one class folds its inputs into a single output by AND, OR or
 * XOR, the other inverts its channels one by one. Initialisation seeds the input states, and their
 * count sets how many inputs a pass visits, so a block that is cleaned up or not yet initialised
 * writes nothing. The passes run under processLock and end with xfinishPass.
 */
#include "model/ctl/XCTLLogicGates.h"
#include <algorithm>

namespace
{
constexpr unsigned char C_inStateParam = 0;
constexpr unsigned char C_outStateParam = 1;
} // namespace

//==================================================================================================
// AND, OR, XOR

void XCTLCombiningGateComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    xseedStates(inStates, C_inStateParam);
    outStateTarget = xcontrolString(C_stateModType, C_moduleChannel, 0, C_outStateParam);
    XrequestProcess();
}

void XCTLCombiningGateComponent::XcleanupProcessControl()
{
    inStates.Xclear();
}

void XCTLCombiningGateComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                       juce::Array<juce::String*>& reportTargets,
                                                       juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    const int inputs = inStates.states.size();
    if (inputs > 0)
    {
        bool allValid = true;
        bool anyChanged = false;
        // The fold starts from the neutral value: true for AND, false for OR and XOR. Starting AND
        // from false would pin its result to false.
        bool result = operation == XOperation::conjunction;
        for (int i = 0; i < inputs; ++i)
        {
            const int slot = xinputSlot(i);
            if (slot < 0 || !ioValid[slot])
            {
                allValid = false;
                // The loop goes on past an input without a value, so that the others still get
                // their In State noted.
                continue;
            }
            anyChanged = anyChanged || ioChanged[slot];
            const bool value = (bool) *ioValues[slot];
            switch (operation)
            {
                case XOperation::conjunction: result = result && value; break;
                case XOperation::disjunction: result = result || value; break;
                // Ends true when an odd number of inputs is true: three true inputs fold to true,
                // false, true.
                case XOperation::exclusive: result = result != value; break;
            }
            inStates.Xnote(i, value, reportTargets, reportValues);
        }
        // One changed input is enough; the result is written and reported even when it equals the
        // earlier one.
        if (allValid && anyChanged)
        {
            xwriteOutput(0, result, ioValues, ioValid, ioChanged);
            xreport(reportTargets, reportValues, &outStateTarget, xboolText(result));
        }
    }
    xfinishPass();
}

//==================================================================================================
// NOT

void XCTLNOT____CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    xseedStates(inStates, C_inStateParam);
    // One target per seeded input keeps index i valid in both lists during a pass.
    for (int i = 0; i < inStates.states.size(); ++i)
        xaddTarget(outStateTargets, C_stateModType, (unsigned char) i, C_outStateParam);
    XrequestProcess();
}

void XCTLNOT____CComponent::XcleanupProcessControl()
{
    inStates.Xclear();
    outStateTargets.clear();
}

void XCTLNOT____CComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    for (int i = 0; i < inStates.states.size(); ++i)
    {
        const int slot = xinputSlot(i);
        if (slot < 0 || !ioValid[slot] || !ioChanged[slot])
            continue;
        const bool value = (bool) *ioValues[slot];
        inStates.Xnote(i, value, reportTargets, reportValues);
        xwriteOutput(i, !value, ioValues, ioValid, ioChanged);
        xreport(reportTargets, reportValues, outStateTargets[i], xboolText(!value));
    }
    xfinishPass();
}
