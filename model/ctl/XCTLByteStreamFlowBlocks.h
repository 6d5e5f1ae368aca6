#pragma once
// The byte-stream blocks that decide where, when and whether a byte stream flows without changing
// its bytes: the if statement (which constant the input equals), the delay, the holder (passes
// inputs on while enabled), the queue (many inputs into one output, one stream per pass) and the
// input and output selectors. Run-time operations as the block base: serialised by processLock.

#include <deque>
#include <vector>
#include "model/ctl/XCTLCompilableComponent.h"

/** Binary Data If Statement: output 0 the 1-based number of the first constant equal to the input,
    output i+1 whether condition i matched. */
class XCTLBIF____CComponent : public XCTLCompilableComponent
{
public:
    ~XCTLBIF____CComponent() override { XcleanupProcessControl(); }
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
    /** 3: a condition's constant (hex); 0, 1 and 2 only ask for a pass. */
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& value) override;

    std::vector<juce::MemoryBlock> constants;
    juce::String inputTarget, matchedTarget;
    juce::OwnedArray<juce::String> stateTargets;
};

/** Binary Data Delay: each stream entered leaves its channel's output the delay later, one per
    channel per pass, the oldest due first. */
class XCTLBDELAY_CComponent : public XCTLCompilableComponent
{
public:
    struct XEntry
    {
        juce::int64 due;
        juce::MemoryBlock bytes;
    };

    ~XCTLBDELAY_CComponent() override { XcleanupProcessControl(); }
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    /** While entries wait; else the base rule. */
    bool XneedToProcessModule(bool* ioChanged) override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
    /** 2: the delay in milliseconds. */
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& value) override;

    int delay = 0;
    std::vector<juce::MemoryBlock> lastInputs;
    std::vector<std::vector<XEntry>> pending;
    juce::OwnedArray<juce::String> inputTargets, outputTargets;
};

/** Binary Data Holder: data inputs pass to their outputs on a rising enable or, in level mode, in
    every pass while enabled. */
class XCTLBBUFFERCComponent : public XCTLCompilableComponent
{
public:
    ~XCTLBBUFFERCComponent() override { XcleanupProcessControl(); }
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
    /** 3: the trigger mode (level for "1"). */
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& value) override;

    bool enabled = false;
    bool levelTrigger = false;
    std::vector<juce::MemoryBlock> lastInputs, heldOutputs;
    juce::String enableTarget;
    juce::OwnedArray<juce::String> inputTargets, outputTargets;
};

/** Binary Data Queue: new streams of every input queue up and leave one per pass. */
class XCTLBQUEUE_CComponent : public XCTLCompilableComponent
{
public:
    ~XCTLBQUEUE_CComponent() override { XcleanupProcessControl(); }
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    /** While the queue holds streams; else the base rule. */
    bool XneedToProcessModule(bool* ioChanged) override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;

    std::vector<juce::MemoryBlock> lastInputs;
    std::deque<juce::MemoryBlock> queue;
    juce::MemoryBlock output;
    juce::OwnedArray<juce::String> inputTargets;
    juce::String outputTarget;
};

/** The selection both selectors read from input 0. */
class XCTLByteSelectorBase : public XCTLCompilableComponent
{
public:
    /** The selection of a selector's numeric input: its integer part, or 0 (nothing) when the value
        is not a number or its integer part lies outside a 32-bit integer. */
    static int XselectionOf(double value);

    /** Kept across initialisations. */
    double lastSelection = 0.0;
    juce::String selectTarget;

protected:
    /** Reads input 0: the selection k (0 when not valid); changed tells whether it moved to another
        integer, which is then remembered and reported. */
    int xreadSelection(juce::var** ioValues, const bool* ioValid, bool& changed,
                       juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues);
};

/** Binary Data Input Selector: the selected data input goes to the output. */
class XCTLBINSEL_CComponent : public XCTLByteSelectorBase
{
public:
    ~XCTLBINSEL_CComponent() override { XcleanupProcessControl(); }
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;

    std::vector<juce::MemoryBlock> lastInputs;
    juce::MemoryBlock output;
    juce::OwnedArray<juce::String> inputTargets;
    juce::String outputTarget;
};

/** Binary Data Output Selector: the input goes to the selected output; the others keep theirs. */
class XCTLBOUTSELCComponent : public XCTLByteSelectorBase
{
public:
    ~XCTLBOUTSELCComponent() override { XcleanupProcessControl(); }
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;

    juce::MemoryBlock lastInput;
    std::vector<juce::MemoryBlock> heldOutputs;
    juce::String inputTarget;
    juce::OwnedArray<juce::String> outputTargets;
};
