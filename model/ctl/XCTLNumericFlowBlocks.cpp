#include "model/ctl/XCTLNumericFlowBlocks.h"
#include "core/XXMLUtility.h"

namespace
{
constexpr unsigned char C_reportModType = 9;
constexpr unsigned char C_module = XCTLModuleComponent::C_moduleChannel;
} // namespace

//==================================================================================================
// NIF____C

bool XCTLNIF____CComponent::Xholds(double x, int compareOperator, double constant)
{
    juce::int64 scaledX = 0, scaledC = 0;
    return XthousandthsOf(x, scaledX) && XthousandthsOf(constant, scaledC) && Xcompare(scaledX, compareOperator, scaledC);
}

void XCTLNIF____CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    inTarget = xcontrolString(C_reportModType, C_module, 0, 0);
    matchedTarget = xcontrolString(C_reportModType, C_module, 0, 1);
    for (int i = 0; i < xchannels(numOutputPoints, 1); ++i)
    {
        xaddTarget(stateTargets, C_reportModType, (unsigned char) i, 2);
        lastStates.add(false);
        operators.add((int) xcurrentValue(C_settingModType, (unsigned char) i, 0, 3));
        constants.add(xcurrentNumber(C_settingModType, (unsigned char) i, 4));
    }
    lastInput = 0.0;
    lastMatched = 0.0;
    XrequestProcess();
}

void XCTLNIF____CComponent::XcleanupProcessControl()
{
    lastStates.clear();
    operators.clear();
    constants.clear();
    stateTargets.clear();
}

void XCTLNIF____CComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    double x = 0.0;
    bool changed = false;
    if (xreadInput(0, ioValues, ioValid, ioChanged, x, changed))
    {
        xnoteNumber(x, lastInput, &inTarget, reportTargets, reportValues);
        if (changed || updatePending)
        {
            int matched = 0;
            for (int i = 0; i < lastStates.size(); ++i)
            {
                const bool holds = matched == 0 && Xholds(x, operators[i], constants[i]);
                if (holds)
                    matched = i + 1;
                xwriteOutput(i + 1, holds, ioValues, ioValid, ioChanged);
                lastStates.set(i, holds);
                xreport(reportTargets, reportValues, stateTargets[i], xboolText(holds));
            }
            lastMatched = matched;
            xwriteOutput(0, (double) matched, ioValues, ioValid, ioChanged);
            xreport(reportTargets, reportValues, &matchedTarget, XnumberText(matched));
        }
    }
    xfinishPass();
}

void XCTLNIF____CComponent::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char,
                                                          unsigned char parameter, juce::String& value)
{
    const juce::ScopedLock hold(processLock);
    const bool perCondition = parameter >= 2 && parameter <= 4;
    // Per-condition values take a condition's channel only (255 names none of them).
    if (parameter > 4 || !xacceptChannel(channel, perCondition ? lastStates.size() : numOutputPoints, !perCondition, "NIF____C"))
        return;
    switch (parameter)
    {
        case 0: lastInput = XreadNumberText(value); break;
        case 1: lastMatched = XreadNumberText(value); break;
        case 2: lastStates.set(channel, value == "1"); break;
        case 3: operators.set(channel, XXMLUtility::XatoiText(value)); break;
        default: constants.set(channel, XreadNumberText(value)); break;
    }
    updatePending = true;
}

//==================================================================================================
// NDELAY_C

void XCTLNDELAY_CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    const int channels = xchannels(numInputPoints, 0);
    for (int i = 0; i < channels; ++i)
    {
        xaddTarget(inTargets, C_reportModType, (unsigned char) i, 0);
        xaddTarget(outTargets, C_reportModType, (unsigned char) i, 1);
    }
    lastInputs.assign((size_t) channels, 0.0);
    lastOutputs.assign((size_t) channels, 0.0);
    inputSeen.assign((size_t) channels, false);
    pending.assign((size_t) channels, {});
    delay = (int) xcurrentValue(C_settingModType, C_module, 0, 2);
    XrequestProcess();
}

void XCTLNDELAY_CComponent::XcleanupProcessControl()
{
    lastInputs.clear();
    lastOutputs.clear();
    inputSeen.clear();
    pending.clear();
    inTargets.clear();
    outTargets.clear();
}

bool XCTLNDELAY_CComponent::XneedToProcessModule(bool* ioChanged)
{
    {
        const juce::ScopedLock hold(processLock);
        for (const auto& entries : pending)
            if (!entries.empty())
                return true;
    }
    return XCTLNumericBlock::XneedToProcessModule(ioChanged);
}

void XCTLNDELAY_CComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    const juce::int64 now = xnow();
    for (size_t i = 0; i < pending.size(); ++i)
    {
        double v = 0.0;
        bool changed = false;
        if (xreadInput((int) i, ioValues, ioValid, ioChanged, v, changed))
        {
            if (!inputSeen[i] || XnumberDiffers(v, lastInputs[i]))
            {
                inputSeen[i] = true;
                lastInputs[i] = v;
                xreport(reportTargets, reportValues, inTargets[(int) i], XnumberText(v));
            }
            if (changed || updatePending)
                pending[i].push_back({ now + delay, v });
        }
        auto& entries = pending[i];
        for (auto entry = entries.begin(); entry != entries.end(); ++entry)
            if (entry->due <= now)
            {
                lastOutputs[i] = entry->value;
                xwriteOutput((int) i, entry->value, ioValues, ioValid, ioChanged);
                xreport(reportTargets, reportValues, outTargets[(int) i], XnumberText(entry->value));
                entries.erase(entry);
                break;
            }
    }
    xfinishPass();
}

void XCTLNDELAY_CComponent::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char,
                                                          unsigned char parameter, juce::String& value)
{
    const juce::ScopedLock hold(processLock);
    if (parameter != 2 || !xacceptChannel(channel, (int) pending.size(), true, "NDELAY_C"))
        return;
    delay = XXMLUtility::XatoiText(value);
    updatePending = true;
}

//==================================================================================================
// NBUFFERC

void XCTLNBUFFERCComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    enableTarget = xcontrolString(C_reportModType, C_module, 0, 0);
    lastEnable = (bool) xcurrentValue(C_reportModType, C_module, 0, 0);
    for (int i = 0; i < xchannels(numInputPoints, 1); ++i)
    {
        xaddTarget(inTargets, C_reportModType, (unsigned char) i, 1);
        xaddTarget(outTargets, C_reportModType, (unsigned char) i, 2);
        lastInputs.add(xcurrentNumber(C_reportModType, (unsigned char) i, 1));
        lastOutputs.add(xcurrentNumber(C_reportModType, (unsigned char) i, 2));
    }
    levelTrigger = (int) xcurrentValue(C_settingModType, C_module, 0, 3) == 1;
    XrequestProcess();
}

void XCTLNBUFFERCComponent::XcleanupProcessControl()
{
    lastInputs.clear();
    lastOutputs.clear();
    inTargets.clear();
    outTargets.clear();
}

void XCTLNBUFFERCComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    const int enableSlot = xinputSlot(0);
    const bool enableValid = enableSlot >= 0 && ioValid[enableSlot];
    const bool enableChanged = enableValid && ioChanged[enableSlot];
    const bool enabled = enableValid && (bool) *ioValues[enableSlot];
    if (enabled != lastEnable)
    {
        lastEnable = enabled;
        xreport(reportTargets, reportValues, &enableTarget, xboolText(enabled));
    }
    const bool passes = enabled && (enableChanged || levelTrigger);
    for (int i = 0; i < lastInputs.size(); ++i)
    {
        double v = 0.0;
        bool changed = false;
        if (!xreadInput(i + 1, ioValues, ioValid, ioChanged, v, changed))
            continue;
        xnoteNumber(v, lastInputs.getReference(i), inTargets[i], reportTargets, reportValues);
        if (!passes)
            continue;
        lastOutputs.set(i, v);
        xreport(reportTargets, reportValues, outTargets[i], XnumberText(v));
        xwriteOutput(i, v, ioValues, ioValid, ioChanged);
    }
    xfinishPass();
}

void XCTLNBUFFERCComponent::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char,
                                                          unsigned char parameter, juce::String& value)
{
    const juce::ScopedLock hold(processLock);
    if (parameter != 3 || !xacceptChannel(channel, std::min(numInputPoints, C_maxBufferPins), true, "NBUFFERC"))
        return;
    levelTrigger = value == "1";
    updatePending = true;
}

//==================================================================================================
// NQUEUE_C

void XCTLNQUEUE_CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    for (int i = 0; i < xchannels(numInputPoints, 0); ++i)
    {
        xaddTarget(inTargets, C_reportModType, (unsigned char) i, 0);
        lastInputs.add(xcurrentNumber(C_reportModType, (unsigned char) i, 0));
    }
    outTarget = xcontrolString(C_reportModType, C_module, 0, 1);
    lastOutput = xcurrentNumber(C_reportModType, C_module, 1);
    XrequestProcess();
}

void XCTLNQUEUE_CComponent::XcleanupProcessControl()
{
    // Values still queued belong to the run that ends here.
    lastInputs.clear();
    inTargets.clear();
    queue.clear();
}

bool XCTLNQUEUE_CComponent::XneedToProcessModule(bool* ioChanged)
{
    {
        const juce::ScopedLock hold(processLock);
        if (!queue.empty())
            return true;
    }
    return XCTLNumericBlock::XneedToProcessModule(ioChanged);
}

void XCTLNQUEUE_CComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    for (int i = 0; i < lastInputs.size(); ++i)
    {
        double v = 0.0;
        bool changed = false;
        if (!xreadInput(i, ioValues, ioValid, ioChanged, v, changed))
            continue;
        if (!changed && !XnumberDiffers(v, lastInputs[i]))
            continue;
        lastInputs.set(i, v);
        xreport(reportTargets, reportValues, inTargets[i], XnumberText(v));
        queue.push_back(v);
    }
    if (!queue.empty())
    {
        lastOutput = queue.front();
        queue.pop_front();
        xwriteOutput(0, lastOutput, ioValues, ioValid, ioChanged);
        xreport(reportTargets, reportValues, &outTarget, XnumberText(lastOutput));
    }
    xfinishPass();
}

//==================================================================================================
// NINSEL_C, NOUTSELC

bool XCTLNumericSelectorComponent::XselectionOf(double s, int& selection)
{
    const double truncated = std::trunc(s);
    if (!(truncated >= -2147483648.0 && truncated <= 2147483647.0))
        return false;
    selection = (int) truncated;
    return true;
}

void XCTLNumericSelectorComponent::xreadSelection(juce::var** ioValues, const bool* ioValid, int& k,
                                                  bool& selectValid, bool& selectionChanged,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    k = 0;
    selectionChanged = false;
    double s = 0.0;
    bool changed = false;
    selectValid = xreadInput(0, ioValues, ioValid, ioValid, s, changed);
    if (!selectValid)
        return;
    // A selection no 32-bit integer holds selects nothing.
    int last = 0;
    const bool lastHeld = XselectionOf(lastSelection, last);
    if (!XselectionOf(s, k))
    {
        k = 0;
        return;
    }
    if (lastHeld && k == last)
        return;
    lastSelection = s;
    selectionChanged = true;
    xreport(reportTargets, reportValues, &selectTarget, juce::String((juce::uint32) k));
}

void XCTLNINSEL_CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    selectTarget = xcontrolString(C_reportModType, C_module, 0, 0);
    lastSelection = xcurrentNumber(C_reportModType, C_module, 0);
    for (int j = 0; j < xchannels(numInputPoints, 1); ++j)
    {
        xaddTarget(inTargets, C_reportModType, (unsigned char) j, 1);
        lastInputs.add(xcurrentNumber(C_reportModType, (unsigned char) j, 1));
    }
    outTarget = xcontrolString(C_reportModType, C_module, 0, 2);
    lastOutput = xcurrentNumber(C_reportModType, C_module, 2);
    XrequestProcess();
}

void XCTLNINSEL_CComponent::XcleanupProcessControl()
{
    lastInputs.clear();
    inTargets.clear();
}

void XCTLNINSEL_CComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    int k = 0;
    bool selectValid = false, selectionChanged = false;
    xreadSelection(ioValues, ioValid, k, selectValid, selectionChanged, reportTargets, reportValues);
    for (int j = 0; j < lastInputs.size(); ++j)
    {
        double v = 0.0;
        bool changed = false;
        if (xreadInput(j + 1, ioValues, ioValid, ioChanged, v, changed))
            xnoteNumber(v, lastInputs.getReference(j), inTargets[j], reportTargets, reportValues);
    }
    double v = 0.0;
    bool changed = false;
    if (k >= 1 && k <= lastInputs.size() && xreadInput(k, ioValues, ioValid, ioChanged, v, changed) && selectValid
        && (selectionChanged || changed))
    {
        lastOutput = v;
        xwriteOutput(0, v, ioValues, ioValid, ioChanged);
        xreport(reportTargets, reportValues, &outTarget, XnumberText(v));
    }
    xfinishPass();
}

void XCTLNOUTSELCComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    selectTarget = xcontrolString(C_reportModType, C_module, 0, 0);
    lastSelection = xcurrentNumber(C_reportModType, C_module, 0);
    inTarget = xcontrolString(C_reportModType, C_module, 0, 1);
    lastInput = xcurrentNumber(C_reportModType, C_module, 1);
    for (int j = 0; j < xchannels(numOutputPoints, 0); ++j)
    {
        xaddTarget(outTargets, C_reportModType, (unsigned char) j, 2);
        lastOutputs.add(xcurrentNumber(C_reportModType, (unsigned char) j, 2));
    }
    XrequestProcess();
}

void XCTLNOUTSELCComponent::XcleanupProcessControl()
{
    lastOutputs.clear();
    outTargets.clear();
}

void XCTLNOUTSELCComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    int k = 0;
    bool selectValid = false, selectionChanged = false;
    xreadSelection(ioValues, ioValid, k, selectValid, selectionChanged, reportTargets, reportValues);
    double v = 0.0;
    bool changed = false;
    const bool inputValid = xreadInput(1, ioValues, ioValid, ioChanged, v, changed);
    if (inputValid)
        xnoteNumber(v, lastInput, &inTarget, reportTargets, reportValues);
    if (k >= 1 && k <= lastOutputs.size() && inputValid && selectValid && (selectionChanged || changed))
    {
        lastOutputs.set(k - 1, v);
        xwriteOutput(k - 1, v, ioValues, ioValid, ioChanged);
        xreport(reportTargets, reportValues, outTargets[k - 1], XnumberText(v));
    }
    xfinishPass();
}
