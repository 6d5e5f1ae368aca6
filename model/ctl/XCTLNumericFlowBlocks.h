#pragma once
// The numeric blocks that route values: the if statement (first condition that holds), the delay,
// the value holder, the queue and the input and output selectors. They follow the pass rules of
// the numeric arithmetic blocks. Run-time operations as the block base (serialised by processLock).

#include <deque>
#include <vector>
#include "model/ctl/XCTLNumericBlocks.h"

/** NIF____C: output 0 the number of the first condition that holds, outputs 1 to n one per condition. */
class XCTLNIF____CComponent : public XCTLNumericBlock
{
public:
    ~XCTLNIF____CComponent() override { XcleanupProcessControl(); }
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& value) override;
    /** Whether x compares with constant by the operator, on thousandths; false for an unknown
        operator and for a number whose thousandths a 64-bit integer does not hold. */
    static bool Xholds(double x, int compareOperator, double constant);

    double lastInput = 0.0, lastMatched = 0.0;
    juce::Array<bool> lastStates;
    juce::Array<int> operators;
    juce::Array<double> constants;
    juce::String inTarget, matchedTarget;
    juce::OwnedArray<juce::String> stateTargets;
};

/** NDELAY_C: each value entered comes out the delay later, one per channel and pass. */
class XCTLNDELAY_CComponent : public XCTLNumericBlock
{
public:
    struct XEntry
    {
        juce::int64 due;
        double value;
    };
    ~XCTLNDELAY_CComponent() override { XcleanupProcessControl(); }
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    bool XneedToProcessModule(bool* ioChanged) override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& value) override;

    int delay = 0;
    std::vector<double> lastInputs, lastOutputs;
    std::vector<bool> inputSeen;
    std::vector<std::vector<XEntry>> pending;
    juce::OwnedArray<juce::String> inTargets, outTargets;
};

/** NBUFFERC: passes the values on while enabled (edge or level). */
class XCTLNBUFFERCComponent : public XCTLNumericBlock
{
public:
    ~XCTLNBUFFERCComponent() override { XcleanupProcessControl(); }
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& value) override;

    bool lastEnable = false, levelTrigger = false;
    juce::Array<double> lastInputs, lastOutputs;
    juce::String enableTarget;
    juce::OwnedArray<juce::String> inTargets, outTargets;
};

/** NQUEUE_C: every value entered leaves through the one output, one per pass. */
class XCTLNQUEUE_CComponent : public XCTLNumericBlock
{
public:
    ~XCTLNQUEUE_CComponent() override { XcleanupProcessControl(); }
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    bool XneedToProcessModule(bool* ioChanged) override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;

    juce::Array<double> lastInputs;
    double lastOutput = 0.0;
    std::deque<double> queue;
    juce::OwnedArray<juce::String> inTargets;
    juce::String outTarget;
};

/** NINSEL_C and NOUTSELC: the selection (1-based) of the select input. */
class XCTLNumericSelectorComponent : public XCTLNumericBlock
{
public:
    /** The selection s truncated toward zero, when a 32-bit signed integer holds it. */
    static bool XselectionOf(double s, int& selection);

protected:
    /** Reads and reports the select input; k is 0 when it is not valid or out of range. */
    void xreadSelection(juce::var** ioValues, const bool* ioValid, int& k, bool& selectValid, bool& selectionChanged,
                        juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues);
    double lastSelection = 0.0;
    juce::String selectTarget;
};

class XCTLNINSEL_CComponent : public XCTLNumericSelectorComponent
{
public:
    ~XCTLNINSEL_CComponent() override { XcleanupProcessControl(); }
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;

    juce::Array<double> lastInputs;
    double lastOutput = 0.0;
    juce::OwnedArray<juce::String> inTargets;
    juce::String outTarget;
};

class XCTLNOUTSELCComponent : public XCTLNumericSelectorComponent
{
public:
    ~XCTLNOUTSELCComponent() override { XcleanupProcessControl(); }
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;

    double lastInput = 0.0;
    juce::Array<double> lastOutputs;
    juce::String inTarget;
    juce::OwnedArray<juce::String> outTargets;
};
