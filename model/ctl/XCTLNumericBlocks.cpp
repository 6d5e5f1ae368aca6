#include "model/ctl/XCTLNumericBlocks.h"
#include <cmath>
#include "core/XUtility.h"

namespace
{
constexpr unsigned char C_reportModType = 9;
constexpr unsigned char C_module = XCTLModuleComponent::C_moduleChannel;
} // namespace

//==================================================================================================
// Shared

double XCTLNumericBlock::XreadNumberText(const juce::String& text)
{
    return XUtility::XreadDouble(text);
}

bool XCTLNumericBlock::XthousandthsOf(double x, juce::int64& out)
{
    const double scaled = std::trunc(x * 1000.0);
    // 2^63 itself does not fit; a not-a-number fails both comparisons.
    if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0))
        return false;
    out = (juce::int64) scaled;
    return true;
}

bool XCTLNumericBlock::Xcompare(juce::int64 x, int compareOperator, juce::int64 c)
{
    switch (compareOperator)
    {
        case 0: return x == c;
        case 1: return x != c;
        case 2: return x > c;
        case 3: return x >= c;
        case 4: return x < c;
        case 5: return x <= c;
        default: return false;
    }
}

bool XCTLNumericBlock::xreadInput(int index, juce::var** ioValues, const bool* ioValid, const bool* ioChanged,
                                  double& value, bool& changed) const
{
    const int slot = xinputSlot(index);
    if (slot < 0 || !ioValid[slot])
        return false;
    changed = ioChanged[slot];
    value = (double) *ioValues[slot];
    return true;
}

void XCTLNumericBlock::xnoteNumber(double value, double& remembered, juce::String* target,
                                   juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues)
{
    if (!XnumberDiffers(value, remembered))
        return;
    remembered = value;
    xreport(reportTargets, reportValues, target, XnumberText(value));
}

//==================================================================================================
// NCONST_C

void XCTLNCONST_CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    for (int i = 0; i < xchannels(numOutputPoints, 0); ++i)
    {
        xaddTarget(constantTargets, C_reportModType, (unsigned char) i, 0);
        constants.add(xcurrentNumber(C_reportModType, (unsigned char) i, 0));
    }
    XrequestProcess();
}

void XCTLNCONST_CComponent::XcleanupProcessControl()
{
    constants.clear();
    constantTargets.clear();
}

void XCTLNCONST_CComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    for (int i = 0; i < constants.size(); ++i)
    {
        const int slot = xoutputSlot(i);
        if (slot >= 0 && ioValid[slot] && !updatePending)
            continue;
        xwriteOutput(i, constants[i], ioValues, ioValid, ioChanged);
        xreport(reportTargets, reportValues, constantTargets[i], XnumberText(constants[i]));
    }
    xfinishPass();
}

void XCTLNCONST_CComponent::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char, unsigned char parameter,
                                                          juce::String& value)
{
    const juce::ScopedLock hold(processLock);
    // A per-channel constant: channel 255 names none of them and is ignored like any other.
    if (parameter != 0 || !xacceptChannel(channel, constants.size(), false, "NCONST_C"))
        return;
    constants.set(channel, XreadNumberText(value));
    updatePending = true;
}

//==================================================================================================
// NRCONV_C

void XCTLNRCONV_CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    for (int i = 0; i < xchannels(numInputPoints, 0); ++i)
    {
        xaddTarget(inTargets, C_reportModType, (unsigned char) i, 0);
        xaddTarget(outTargets, C_reportModType, (unsigned char) i, 1);
        lastInputs.add(xcurrentNumber(C_reportModType, (unsigned char) i, 0));
        lastOutputs.add(xcurrentNumber(C_reportModType, (unsigned char) i, 1));
    }
    inHigh = xcurrentNumber(C_settingModType, C_module, 2);
    inLow = xcurrentNumber(C_settingModType, C_module, 3);
    outHigh = xcurrentNumber(C_settingModType, C_module, 4);
    outLow = xcurrentNumber(C_settingModType, C_module, 5);
    XrequestProcess();
}

void XCTLNRCONV_CComponent::XcleanupProcessControl()
{
    lastInputs.clear();
    lastOutputs.clear();
    inTargets.clear();
    outTargets.clear();
}

double XCTLNRCONV_CComponent::Xconvert(double a) const
{
    if (inHigh >= a)
        return outHigh;
    if (a >= inLow)
        return outLow;
    return outHigh + (a - inHigh) / (inLow - inHigh) * (outLow - outHigh);
}

void XCTLNRCONV_CComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    for (int i = 0; i < lastInputs.size(); ++i)
    {
        double a = 0.0;
        bool changed = false;
        if (!xreadInput(i, ioValues, ioValid, ioChanged, a, changed))
            continue;
        xnoteNumber(a, lastInputs.getReference(i), inTargets[i], reportTargets, reportValues);
        if (!changed && !updatePending)
            continue;
        const double out = Xconvert(a);
        xwriteOutput(i, out, ioValues, ioValid, ioChanged);
        lastOutputs.set(i, out);
        xreport(reportTargets, reportValues, outTargets[i], XnumberText(out));
    }
    xfinishPass();
}

void XCTLNRCONV_CComponent::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char, unsigned char parameter,
                                                          juce::String& value)
{
    const juce::ScopedLock hold(processLock);
    const bool perChannel = parameter <= 1;
    if (parameter > 5 || !xacceptChannel(channel, lastInputs.size(), !perChannel, "NRCONV_C"))
        return;
    const double number = XreadNumberText(value);
    switch (parameter)
    {
        case 0: lastInputs.set(channel, number); break;
        case 1: lastOutputs.set(channel, number); break;
        case 2: inHigh = number; break;
        case 3: inLow = number; break;
        case 4: outHigh = number; break;
        default: outLow = number; break;
    }
    updatePending = true;
}

//==================================================================================================
// NADD___C, NMULT__C

void XCTLNumericFoldComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    for (int i = 0; i < xchannels(numInputPoints, 0); ++i)
    {
        xaddTarget(inTargets, C_reportModType, (unsigned char) i, 0);
        lastInputs.add(xcurrentNumber(C_reportModType, (unsigned char) i, 0));
    }
    resultTarget = xcontrolString(C_reportModType, C_module, 0, 1);
    lastResult = xcurrentNumber(C_reportModType, C_module, 1);
    XrequestProcess();
}

void XCTLNumericFoldComponent::XcleanupProcessControl()
{
    lastInputs.clear();
    inTargets.clear();
}

void XCTLNumericFoldComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                     juce::Array<juce::String*>& reportTargets,
                                                     juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    bool allValid = true;
    bool anyChanged = false;
    double accumulator = multiply ? 1.0 : 0.0;
    for (int i = 0; i < lastInputs.size(); ++i)
    {
        double value = 0.0;
        bool changed = false;
        if (!xreadInput(i, ioValues, ioValid, ioChanged, value, changed))
        {
            allValid = false;
            continue;
        }
        anyChanged = anyChanged || changed;
        accumulator = multiply ? accumulator * value : accumulator + value;
        xnoteNumber(value, lastInputs.getReference(i), inTargets[i], reportTargets, reportValues);
    }
    if (allValid && anyChanged)
    {
        xwriteOutput(0, accumulator, ioValues, ioValid, ioChanged);
        lastResult = accumulator;
        xreport(reportTargets, reportValues, &resultTarget, XnumberText(accumulator));
    }
    xfinishPass();
}

//==================================================================================================
// NSUB___C, NDIV___C

void XCTLNumericOperandsComponent::XcleanupProcessControl()
{
    lastSeconds.clear();
    secondTargets.clear();
}

void XCTLNumericOperandsComponent::xinitializeOperands()
{
    firstTarget = xcontrolString(C_reportModType, C_module, 0, 0);
    lastFirst = xcurrentNumber(C_reportModType, C_module, 0);
    for (int j = 0; j < xchannels(numInputPoints, 1); ++j)
    {
        xaddTarget(secondTargets, C_reportModType, (unsigned char) j, 1);
        lastSeconds.add(xcurrentNumber(C_reportModType, (unsigned char) j, 1));
    }
}

bool XCTLNumericOperandsComponent::xreadOperands(juce::var** ioValues, const bool* ioValid, const bool* ioChanged,
                                                 double& first, double& fold, double (*op)(double, double),
                                                 juce::Array<juce::String*>& reportTargets,
                                                 juce::StringArray& reportValues)
{
    bool allValid = true;
    bool anyChanged = false;
    bool changed = false;
    first = 0.0;
    if (xreadInput(0, ioValues, ioValid, ioChanged, first, changed))
    {
        anyChanged = changed;
        xnoteNumber(first, lastFirst, &firstTarget, reportTargets, reportValues);
    }
    else
    {
        allValid = false;
    }
    for (int j = 0; j < lastSeconds.size(); ++j)
    {
        double value = 0.0;
        if (!xreadInput(j + 1, ioValues, ioValid, ioChanged, value, changed))
        {
            allValid = false;
            continue;
        }
        anyChanged = anyChanged || changed;
        fold = op(fold, value);
        xnoteNumber(value, lastSeconds.getReference(j), secondTargets[j], reportTargets, reportValues);
    }
    return allValid && anyChanged;
}

void XCTLNSUB___CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    xinitializeOperands();
    resultTarget = xcontrolString(C_reportModType, C_module, 0, 2);
    lastResult = xcurrentNumber(C_reportModType, C_module, 2);
    XrequestProcess();
}

void XCTLNSUB___CComponent::XcleanupProcessControl()
{
    XCTLNumericOperandsComponent::XcleanupProcessControl();
}

void XCTLNSUB___CComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    double minuend = 0.0;
    double subtracted = 0.0;
    if (xreadOperands(ioValues, ioValid, ioChanged, minuend, subtracted, [](double a, double b) { return a + b; },
                      reportTargets, reportValues))
    {
        // Subtracting one by one from the minuend, as the subtrahends come.
        double accumulator = minuend;
        for (int j = 0; j < lastSeconds.size(); ++j)
            accumulator -= lastSeconds[j];
        xwriteOutput(0, accumulator, ioValues, ioValid, ioChanged);
        lastResult = accumulator;
        xreport(reportTargets, reportValues, &resultTarget, XnumberText(accumulator));
    }
    xfinishPass();
}

bool XCTLNDIV___CComponent::XtruncatedQuotient(double quotient, int& result)
{
    const double truncated = std::trunc(quotient);
    // Comparisons with a not-a-number are false, so it is refused here too.
    if (!(truncated >= -2147483648.0 && truncated <= 2147483647.0))
        return false;
    result = (int) truncated;
    return true;
}

void XCTLNDIV___CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    xinitializeOperands();
    resultTarget = xcontrolString(C_reportModType, C_module, 0, 2);
    remainderTarget = xcontrolString(C_reportModType, C_module, 0, 3);
    const double seeded = xcurrentNumber(C_reportModType, C_module, 2);
    lastResult = 0;
    XtruncatedQuotient(seeded, lastResult);
    lastRemainder = xcurrentNumber(C_reportModType, C_module, 3);
    XrequestProcess();
}

void XCTLNDIV___CComponent::XcleanupProcessControl()
{
    XCTLNumericOperandsComponent::XcleanupProcessControl();
}

void XCTLNDIV___CComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    double dividend = 0.0;
    double product = 1.0;
    int quotient = 0;
    if (xreadOperands(ioValues, ioValid, ioChanged, dividend, product, [](double a, double b) { return a * b; },
                      reportTargets, reportValues)
        && !(product == 0.0) && XtruncatedQuotient(dividend / product, quotient))
    {
        const double remainder = dividend - (double) quotient * product;
        xwriteOutput(0, quotient, ioValues, ioValid, ioChanged);
        xwriteOutput(1, remainder, ioValues, ioValid, ioChanged);
        lastResult = quotient;
        lastRemainder = remainder;
        xreport(reportTargets, reportValues, &resultTarget, juce::String(quotient));
        xreport(reportTargets, reportValues, &remainderTarget, XnumberText(remainder));
    }
    xfinishPass();
}

//==================================================================================================
// NINC___C

void XCTLNINC___CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    for (unsigned char p = 0; p < C_parameterCount; ++p)
    {
        const unsigned char modType = p < C_step ? C_reportModType : C_settingModType;
        xaddTarget(targets, modType, C_module, p);
        const juce::var current = xcurrentValue(modType, C_module, 0, p);
        if (p < C_result)
            states[p] = (bool) current;
        else
            (p == C_result ? result : p == C_step ? step : p == C_lowerLimit ? lowerLimit : p == C_upperLimit ? upperLimit : initValue) = (double) current;
    }
    XrequestProcess();
}

void XCTLNINC___CComponent::XcleanupProcessControl()
{
    targets.clear();
}

void XCTLNINC___CComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    if (targets.size() == C_parameterCount)
    {
        const auto writeResult = [&] {
            xreport(reportTargets, reportValues, targets[C_result], XnumberText(result));
            xwriteOutput(0, result, ioValues, ioValid, ioChanged);
        };
        const int outSlot = xoutputSlot(0);
        if (outSlot < 0 || !ioValid[outSlot])
        {
            result = initValue;
            writeResult();
        }
        for (unsigned char input = C_resetState; input <= C_decState; ++input)
        {
            const int slot = xinputSlot(input);
            const bool state = slot >= 0 && (bool) *ioValues[slot];
            if (state == states[input])
                continue;
            states[input] = state;
            xreport(reportTargets, reportValues, targets[input], xboolText(state));
            if (state)
                continue;
            if (input == C_resetState)
                result = initValue;
            else if (input == C_incState)
                result = result + step > upperLimit ? upperLimit : result + step;
            else
                result = lowerLimit > result - step ? lowerLimit : result - step;
            writeResult();
        }
    }
    xfinishPass();
}

void XCTLNINC___CComponent::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char, unsigned char parameter,
                                                          juce::String& value)
{
    const juce::ScopedLock hold(processLock);
    if (parameter < C_step || parameter > C_initValue
        || !xacceptChannel(channel, std::min(numInputPoints, C_maxBufferPins), true, "NINC___C"))
        return;
    const double number = XreadNumberText(value);
    (parameter == C_step ? step : parameter == C_lowerLimit ? lowerLimit : parameter == C_upperLimit ? upperLimit : initValue) = number;
    updatePending = true;
}
