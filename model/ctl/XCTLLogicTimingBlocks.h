#pragma once
// The logic blocks whose output depends on time or on the history of their inputs: separate on and
// off delays per channel (LDELAY), a free-running one-pass pulse (LTIMER), a queue that turns each
// rising edge into one pulse of fixed width (LTRIG), a flicker filter (LFLICK) and a set, reset and
// toggle flip-flop with a persistent state (LFLIPF). The timed ones read the block clock once at
// the start of a pass and stay due while they hold pending events. Run-time operations as the
// block base (serialised by processLock).

#include <deque>
#include <vector>
#include "model/ctl/XCTLCompilableComponent.h"
#include "model/ctl/XCTLValueKinds.h"

/** Per channel: the output follows the input after On Time (to true) or Off Time (to false). */
class XCTLLDELAY_CComponent : public XCTLCompilableComponent
{
public:
    ~XCTLLDELAY_CComponent() override { XcleanupProcessControl(); }

    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    /** Due while any event is queued, otherwise the base rule. */
    bool XneedToProcessModule(bool* ioChanged) override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
    /** 0 and 1 (per channel, a channel below the count): the remembered in / out state; 2 and 3:
        On Time and Off Time. */
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& value) override;

    XCTLLogicStateList inStates, outStates;
    int onTime = 0;
    int offTime = 0;
    /** Pending events of each channel, in the order they were added. */
    std::vector<std::vector<juce::int64>> onDueTimes, offDueTimes;
};

/** While Start Timer is on: the output is true for one pass every Trigger Time. */
class XCTLLTIMER_CComponent : public XCTLCompilableComponent
{
public:
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    bool XneedToProcessModule(bool* ioChanged) override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
    /** 0: only asks for a pass; 1: Start Timer; 2: Trigger Time. */
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& value) override;

    juce::String outStateTarget;
    bool timerStarted = false;
    int triggerTime = 0;
    /** When the next pulse falls due; 0 = not armed. */
    juce::int64 dueTime = 0;
    /** The output was set true in the previous pass. */
    bool pulseActive = false;
};

/** Every rising input edge queues one output pulse of Pulse Width, pulses W apart. */
class XCTLLTRIG__CComponent : public XCTLCompilableComponent
{
public:
    ~XCTLLTRIG__CComponent() override { XcleanupProcessControl(); }

    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    bool XneedToProcessModule(bool* ioChanged) override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
    /** 2: Pulse Width. */
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& value) override;

    XCTLLogicStateList inStates;
    juce::String outStateTarget;
    bool lastOutState = false;
    int pulseWidth = 0;
    /** Queued pulse starts and ends, shared by all inputs, ascending. */
    std::deque<juce::int64> pulseStartTimes, pulseEndTimes;
    juce::int64 lastPulseEnd = 0;
};

/** Per channel: a new input state reaches the output only after it stayed for Filter Delay Time. */
class XCTLLFLICK_CComponent : public XCTLCompilableComponent
{
public:
    ~XCTLLFLICK_CComponent() override { XcleanupProcessControl(); }

    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    bool XneedToProcessModule(bool* ioChanged) override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
    /** 2: Filter Delay Time. */
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& value) override;

    XCTLLogicStateList inStates, outStates;
    int filterTime = 0;
    /** When a channel's pending state is passed on; 0 = none. */
    juce::Array<juce::int64> filterDeadlines;
    juce::Array<bool> pendingStates;
};

/** Set, Reset and Trigger edges drive one persistent State, reported on every change. */
class XCTLLFLIPF_CComponent : public XCTLCompilableComponent
{
public:
    static constexpr int C_inputCount = 3; // Set, Reset, Trigger

    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
    /** 4: State (true when the text reads as the integer 1); the output is not written. */
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& value) override;

    /** Targets and last seen states of Set, Reset and Trigger. */
    juce::String inputTargets[C_inputCount];
    bool lastInputs[C_inputCount] = {};
    juce::String stateTarget;
    bool flipFlopState = false;
};
