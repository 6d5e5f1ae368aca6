#pragma once
// The numeric blocks that compute values: constant, range convertor, add, subtract, multiply,
// divide and increment/decrement. Every one reads its numeric inputs as doubles, reports an input
// whose value differs from the one it reported last, and writes an output only when the inputs it
// needs hold values. Created by the object factory from their library rows; run-time operations as
// the block base (serialised by processLock).

#include "model/ctl/XCTLCompilableComponent.h"

/** What the numeric blocks share: per-parameter report targets and the reading of numeric inputs. */
class XCTLNumericBlock : public XCTLCompilableComponent
{
public:
    /** Modtype of the settings a network update may change. */
    static constexpr unsigned char C_settingModType = 0;

    /** A not-a-number on either side always counts as different. */
    static bool XnumberDiffers(double a, double b) { return std::isnan(a) || std::isnan(b) || a != b; }
    /** The text of a double as reported. */
    static juce::String XnumberText(double value) { return juce::String(value); }
    /** x × 1000 truncated toward zero, when a 64-bit integer holds it (never for a not-a-number). */
    static bool XthousandthsOf(double x, juce::int64& out);
    /** The comparison operator (0 =, 1 ≠, 2 >, 3 ≥, 4 <, 5 ≤) applied to x and c; false for others. */
    static bool Xcompare(juce::int64 x, int compareOperator, juce::int64 c);
    /** A number from the network; text that holds none reads 0. */
    static double XreadNumberText(const juce::String& text);

protected:
    /** Input index as a double when it holds a value; false (and value untouched) otherwise.
        changed tells whether it was written in this pass. */
    bool xreadInput(int index, juce::var** ioValues, const bool* ioValid, const bool* ioChanged, double& value,
                    bool& changed) const;
    /** Reports value under target when it differs from remembered, which then takes it. */
    static void xnoteNumber(double value, double& remembered, juce::String* target,
                            juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues);
    /** Per group-1 channel count (pins of the side minus the group-0 pins). */
    int xchannels(int pins, int fixedPins) const { return juce::jlimit(0, C_maxBufferPins - fixedPins, pins - fixedPins); }
    double xcurrentNumber(unsigned char modType, unsigned char channel, unsigned char parameter)
    {
        return (double) xcurrentValue(modType, channel, 0, parameter);
    }
};

/** NCONST_C: one constant per output, written after initialisation and after every network update. */
class XCTLNCONST_CComponent : public XCTLNumericBlock
{
public:
    ~XCTLNCONST_CComponent() override { XcleanupProcessControl(); }
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
    /** Parameter 0 of an output channel sets its constant; anything else is ignored. */
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& value) override;

    juce::Array<double> constants;
    juce::OwnedArray<juce::String> constantTargets;
};

/** NRCONV_C: maps each input from the input range onto the output range. */
class XCTLNRCONV_CComponent : public XCTLNumericBlock
{
public:
    ~XCTLNRCONV_CComponent() override { XcleanupProcessControl(); }
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
    /** Parameters 0 and 1 of a channel, 2 to 5 of the block; anything else is ignored. */
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& value) override;

    /** The output for input a. */
    double Xconvert(double a) const;

    juce::Array<double> lastInputs, lastOutputs;
    juce::OwnedArray<juce::String> inTargets, outTargets;
    double inHigh = 0.0, inLow = 0.0, outHigh = 0.0, outLow = 0.0;
};

/** NADD___C and NMULT__C: fold every input into one Result when all hold values and one changed. */
class XCTLNumericFoldComponent : public XCTLNumericBlock
{
public:
    explicit XCTLNumericFoldComponent(bool multiply) : multiply(multiply) {}
    ~XCTLNumericFoldComponent() override { XcleanupProcessControl(); }
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;

    juce::Array<double> lastInputs;
    juce::OwnedArray<juce::String> inTargets;
    juce::String resultTarget;
    double lastResult = 0.0;

private:
    const bool multiply;
};

class XCTLNADD___CComponent : public XCTLNumericFoldComponent
{
public:
    XCTLNADD___CComponent() : XCTLNumericFoldComponent(false) {}
};

class XCTLNMULT__CComponent : public XCTLNumericFoldComponent
{
public:
    XCTLNMULT__CComponent() : XCTLNumericFoldComponent(true) {}
};

/** NSUB___C and NDIV___C: a first operand (input 0) and per channel a second one (inputs 1 to n). */
class XCTLNumericOperandsComponent : public XCTLNumericBlock
{
public:
    ~XCTLNumericOperandsComponent() override { XcleanupProcessControl(); }
    void XcleanupProcessControl() override;

    double lastFirst = 0.0;
    juce::Array<double> lastSeconds;
    juce::String firstTarget;
    juce::OwnedArray<juce::String> secondTargets;

protected:
    /** Targets and remembered operands (parameters 0 and 1). */
    void xinitializeOperands();
    /** Reads and reports the operands; the first into first, the seconds folded into fold by op.
        True when all hold values and one changed. */
    bool xreadOperands(juce::var** ioValues, const bool* ioValid, const bool* ioChanged, double& first,
                       double& fold, double (*op)(double, double), juce::Array<juce::String*>& reportTargets,
                       juce::StringArray& reportValues);
};

/** NSUB___C: Result = minuend minus every subtrahend. */
class XCTLNSUB___CComponent : public XCTLNumericOperandsComponent
{
public:
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;

    juce::String resultTarget;
    double lastResult = 0.0;
};

/** NDIV___C: the integer quotient of the dividend by the product of the divisors, and the remainder.
    A zero product or a quotient beyond the 32-bit integers writes nothing. */
class XCTLNDIV___CComponent : public XCTLNumericOperandsComponent
{
public:
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;

    /** The quotient truncated toward zero, when a 32-bit signed integer holds it. */
    static bool XtruncatedQuotient(double quotient, int& result);

    juce::String resultTarget, remainderTarget;
    int lastResult = 0;
    double lastRemainder = 0.0;
};

/** NINC___C: a result stepped up or down (within limits) or reset when a logic input falls. */
class XCTLNINC___CComponent : public XCTLNumericBlock
{
public:
    enum : unsigned char
    {
        C_resetState = 0,
        C_incState,
        C_decState,
        C_result,
        C_step,
        C_lowerLimit,
        C_upperLimit,
        C_initValue,
        C_parameterCount
    };

    ~XCTLNINC___CComponent() override { XcleanupProcessControl(); }
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
    /** Parameters 4 to 7; anything else is ignored. */
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& value) override;

    bool states[3] = {};
    double result = 0.0, step = 0.0, lowerLimit = 0.0, upperLimit = 0.0, initValue = 0.0;
    juce::OwnedArray<juce::String> targets;
};
