#pragma once
// The combinational logic blocks: AND, OR and XOR fold 2 to 64 logic inputs into one logic output;
// NOT inverts 1 to 64 independent channels. Each reports the "In State" of an input whose state
// changed and the "Out State" it writes. Created by the object factory from their library rows;
// run-time operations as the block base (serialised by processLock).

#include "model/ctl/XCTLCompilableComponent.h"
#include "model/ctl/XCTLValueKinds.h"

/** AND, OR and XOR: one output written whenever all inputs hold values and one of them changed. */
class XCTLCombiningGateComponent : public XCTLCompilableComponent
{
public:
    enum class XOperation
    {
        conjunction,
        disjunction,
        exclusive
    };

    explicit XCTLCombiningGateComponent(XOperation operation) : operation(operation) {}
    ~XCTLCombiningGateComponent() override { XcleanupProcessControl(); }

    /** In State targets and remembered states from the current values, the Out State target. */
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;

    XCTLLogicStateList inStates;
    juce::String outStateTarget;

private:
    const XOperation operation;
};

class XCTLAND____CComponent : public XCTLCombiningGateComponent
{
public:
    XCTLAND____CComponent() : XCTLCombiningGateComponent(XOperation::conjunction) {}
};

class XCTLOR_____CComponent : public XCTLCombiningGateComponent
{
public:
    XCTLOR_____CComponent() : XCTLCombiningGateComponent(XOperation::disjunction) {}
};

class XCTLXOR____CComponent : public XCTLCombiningGateComponent
{
public:
    XCTLXOR____CComponent() : XCTLCombiningGateComponent(XOperation::exclusive) {}
};

/** NOT: per channel, writes the inverted input on every pass in which the input changed. */
class XCTLNOT____CComponent : public XCTLCompilableComponent
{
public:
    ~XCTLNOT____CComponent() override { XcleanupProcessControl(); }

    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;

    XCTLLogicStateList inStates;
    juce::OwnedArray<juce::String> outStateTargets;
};
