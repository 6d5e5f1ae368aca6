#pragma once
// The feedback blocks, one per value kind (logic, numeric, byte stream): a value that reaches input
// i during one pass leaves output i during the next, and before any has arrived output i carries
// the channel's initial value. The delay by one pass lets control logic contain loops. Run-time
// operations as the block base (serialised by processLock).

#include <vector>
#include "model/ctl/XCTLCompilableComponent.h"
#include "model/ctl/XCTLValueKinds.h"

template <typename Kind>
class XCTLFeedbackBlock : public XCTLFeedbackModuleComponent
{
public:
    using Value = typename Kind::Value;

    ~XCTLFeedbackBlock() override { XcleanupProcessControl(); }

    /** Input targets, last inputs and initial values from the current values; nothing pending. */
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    /** Gives each output the last input when one was taken after the previous pass, or the initial
        value while its slot holds none. Reports nothing. */
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
    /** Takes each valid and changed input for the next pass; reports one that differs. */
    void XpostProcessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                                   juce::Array<juce::String*>& reportTargets,
                                   juce::StringArray& reportValues) override;
    /** 2 of a channel of the block: the channel's initial value. */
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& value) override;

    juce::OwnedArray<juce::String> inStateTargets;
    std::vector<Value> lastInputs;
    std::vector<Value> initialValues;
    std::vector<bool> feedbackPending;
};

class XCTLLFB____CComponent : public XCTLFeedbackBlock<XCTLLogicKind>
{
};

class XCTLNFB____CComponent : public XCTLFeedbackBlock<XCTLNumericKind>
{
};

class XCTLBFB____CComponent : public XCTLFeedbackBlock<XCTLBytesKind>
{
};

/** The store blocks, one per value kind: a new input value goes to the output and is reported as
    the channel's input and as its stored (persistent) parameter; a stored value from the network
    stays in the block until the next new input replaces it. */
template <typename Kind>
class XCTLStoreBlock : public XCTLCompilableComponent
{
public:
    using Value = typename Kind::Value;

    ~XCTLStoreBlock() override { XcleanupProcessControl(); }

    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
    /** 2 of a channel of the block: the channel's stored value; the output is not written. */
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& value) override;

    juce::OwnedArray<juce::String> inStateTargets;
    juce::OwnedArray<juce::String> storedTargets;
    std::vector<Value> lastInputs;
    std::vector<Value> storedValues;
};

class XCTLLSTORE_CComponent : public XCTLStoreBlock<XCTLLogicKind>
{
};

class XCTLNSTORE_CComponent : public XCTLStoreBlock<XCTLNumericKind>
{
};

class XCTLBSTORE_CComponent : public XCTLStoreBlock<XCTLBytesKind>
{
};

extern template class XCTLFeedbackBlock<XCTLLogicKind>;
extern template class XCTLFeedbackBlock<XCTLNumericKind>;
extern template class XCTLFeedbackBlock<XCTLBytesKind>;
extern template class XCTLStoreBlock<XCTLLogicKind>;
extern template class XCTLStoreBlock<XCTLNumericKind>;
extern template class XCTLStoreBlock<XCTLBytesKind>;
