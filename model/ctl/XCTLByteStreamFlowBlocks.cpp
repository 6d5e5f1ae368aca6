#include "model/ctl/XCTLByteStreamFlowBlocks.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "core/XXMLUtility.h"
#include "model/ctl/XCTLByteStreamBlocks.h"

namespace
{
constexpr unsigned char C_streamModType = 9;
constexpr unsigned char C_settingModType = 0;

/** Channels of a pin side with first pins ahead of the channels, at most the buffered pins. */
size_t xchannels(int points, int first = 0)
{
    return (size_t) juce::jlimit(0, XCTLCompilableComponent::C_maxBufferPins - first, points - first);
}

bool xsettingTrue(const juce::var& value)
{
    return (int) value == 1;
}
} // namespace

int XCTLByteSelectorBase::XselectionOf(double value)
{
    // Only a value whose integer part a 32-bit integer holds is converted (anything else is undefined).
    if (!(value > (double) std::numeric_limits<int>::min() - 1.0 && value < (double) std::numeric_limits<int>::max() + 1.0))
        return 0;
    return (int) value;
}

//==================================================================================================
// If statement

void XCTLBIF____CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    inputTarget = xcontrolString(C_streamModType, C_moduleChannel, 0, 0);
    matchedTarget = xcontrolString(C_streamModType, C_moduleChannel, 0, 1);
    for (size_t i = 0; i < xchannels(numOutputPoints, 1); ++i)
    {
        const auto channel = (unsigned char) i;
        xaddTarget(stateTargets, C_streamModType, channel, 2);
        constants.push_back(XCTLByteStreams::XfromCurrent(xcurrentValue(C_settingModType, channel, 0, 3)));
    }
    XrequestProcess();
}

void XCTLBIF____CComponent::XcleanupProcessControl()
{
    constants.clear();
    stateTargets.clear();
    inputTarget.clear();
    matchedTarget.clear();
}

void XCTLBIF____CComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    const int slot = xinputSlot(0);
    const juce::MemoryBlock* input = XCTLByteStreams::XreadInput(slot, ioValues, ioValid);
    if (input != nullptr)
    {
        xreport(reportTargets, reportValues, &inputTarget, XCTLByteStreams::Xtext(*input));
        if (ioChanged[slot] || updatePending)
        {
            int matched = 0;
            for (size_t i = 0; i < constants.size(); ++i)
            {
                const bool state = matched == 0 && constants[i] == *input;
                if (state)
                    matched = (int) i + 1;
                xwriteOutput((int) i + 1, juce::var(state), ioValues, ioValid, ioChanged);
                xreport(reportTargets, reportValues, stateTargets[(int) i], xboolText(state));
            }
            xwriteOutput(0, juce::var((double) matched), ioValues, ioValid, ioChanged);
            xreport(reportTargets, reportValues, &matchedTarget, XCTLNumericKind::Xtext((double) matched));
        }
    }
    xfinishPass();
}

void XCTLBIF____CComponent::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char,
                                                          unsigned char parameter, juce::String& value)
{
    const juce::ScopedLock hold(processLock);
    const bool blockChannel = channel < constants.size() + 1;
    if (parameter == 3 && channel < constants.size()) // per condition: 255 names none
        constants[channel] = XCTLByteStreams::XfromHex(value);
    else if (!(parameter <= 1 && (blockChannel || channel == C_moduleChannel)) && !(parameter == 2 && blockChannel))
        return;
    updatePending = true;
}

//==================================================================================================
// Delay

void XCTLBDELAY_CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    delay = (int) xcurrentValue(C_settingModType, C_moduleChannel, 0, 2);
    for (size_t i = 0; i < xchannels(numInputPoints); ++i)
    {
        xaddTarget(inputTargets, C_streamModType, (unsigned char) i, 0);
        xaddTarget(outputTargets, C_streamModType, (unsigned char) i, 1);
        lastInputs.emplace_back();
        pending.emplace_back();
    }
    XrequestProcess();
}

void XCTLBDELAY_CComponent::XcleanupProcessControl()
{
    lastInputs.clear();
    pending.clear();
    inputTargets.clear();
    outputTargets.clear();
}

bool XCTLBDELAY_CComponent::XneedToProcessModule(bool* ioChanged)
{
    {
        const juce::ScopedLock hold(processLock);
        for (const auto& entries : pending)
            if (!entries.empty())
                return true;
    }
    return XCTLCompilableComponent::XneedToProcessModule(ioChanged);
}

void XCTLBDELAY_CComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    const juce::int64 now = xnow();
    for (size_t i = 0; i < pending.size(); ++i)
    {
        const int slot = xinputSlot((int) i);
        if (const juce::MemoryBlock* input = XCTLByteStreams::XreadInput(slot, ioValues, ioValid))
        {
            if (*input != lastInputs[i])
            {
                lastInputs[i] = *input;
                xreport(reportTargets, reportValues, inputTargets[(int) i], XCTLByteStreams::Xtext(*input));
            }
            if (ioChanged[slot] || updatePending)
                pending[i].push_back({ now + delay, *input });
        }
        auto& entries = pending[i];
        const auto due = std::find_if(entries.begin(), entries.end(), [now](const XEntry& e) { return e.due <= now; });
        if (due != entries.end())
        {
            xwriteOutput((int) i, juce::var(due->bytes), ioValues, ioValid, ioChanged);
            xreport(reportTargets, reportValues, outputTargets[(int) i], XCTLByteStreams::Xtext(due->bytes));
            entries.erase(due);
        }
    }
    xfinishPass();
}

void XCTLBDELAY_CComponent::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char,
                                                          unsigned char parameter, juce::String& value)
{
    const juce::ScopedLock hold(processLock);
    if (parameter != 2 || !(channel < lastInputs.size() || channel == C_moduleChannel))
        return;
    delay = XXMLUtility::XatoiText(value);
    updatePending = true;
}

//==================================================================================================
// Holder

void XCTLBBUFFERCComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    enabled = xsettingTrue(xcurrentValue(C_streamModType, C_moduleChannel, 0, 0));
    levelTrigger = xsettingTrue(xcurrentValue(C_settingModType, C_moduleChannel, 0, 3));
    enableTarget = xcontrolString(C_streamModType, C_moduleChannel, 0, 0);
    for (size_t i = 0; i < xchannels(numInputPoints, 1); ++i)
    {
        xaddTarget(inputTargets, C_streamModType, (unsigned char) i, 1);
        xaddTarget(outputTargets, C_streamModType, (unsigned char) i, 2);
        lastInputs.emplace_back();
        heldOutputs.emplace_back();
    }
    XrequestProcess();
}

void XCTLBBUFFERCComponent::XcleanupProcessControl()
{
    lastInputs.clear();
    heldOutputs.clear();
    inputTargets.clear();
    outputTargets.clear();
    enableTarget.clear();
}

void XCTLBBUFFERCComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    const int enableSlot = xinputSlot(0);
    const bool enableValid = enableSlot >= 0 && ioValid[enableSlot];
    const bool enable = enableValid && (bool) *ioValues[enableSlot];
    if (enable != enabled)
    {
        enabled = enable;
        xreport(reportTargets, reportValues, &enableTarget, xboolText(enable));
    }
    const bool passes = enableValid && enable && (ioChanged[enableSlot] || levelTrigger);
    for (size_t i = 0; i < lastInputs.size(); ++i)
    {
        const juce::MemoryBlock* input = XCTLByteStreams::XreadInput(xinputSlot((int) i + 1), ioValues, ioValid);
        if (input == nullptr)
            continue;
        if (*input != lastInputs[i])
        {
            lastInputs[i] = *input;
            xreport(reportTargets, reportValues, inputTargets[(int) i], XCTLByteStreams::Xtext(*input));
        }
        if (passes)
        {
            heldOutputs[i] = *input;
            xreport(reportTargets, reportValues, outputTargets[(int) i], XCTLByteStreams::Xtext(*input));
            xwriteOutput((int) i, juce::var(heldOutputs[i]), ioValues, ioValid, ioChanged);
        }
    }
    xfinishPass();
}

void XCTLBBUFFERCComponent::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char,
                                                          unsigned char parameter, juce::String& value)
{
    const juce::ScopedLock hold(processLock);
    if (parameter != 3 || !(channel < lastInputs.size() + 1 || channel == C_moduleChannel))
        return;
    levelTrigger = value == "1";
    updatePending = true;
}

//==================================================================================================
// Queue

void XCTLBQUEUE_CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    for (size_t i = 0; i < xchannels(numInputPoints); ++i)
    {
        xaddTarget(inputTargets, C_streamModType, (unsigned char) i, 0);
        lastInputs.emplace_back();
    }
    outputTarget = xcontrolString(C_streamModType, C_moduleChannel, 0, 1);
    XrequestProcess();
}

void XCTLBQUEUE_CComponent::XcleanupProcessControl()
{
    lastInputs.clear();
    queue.clear();
    output.reset();
    inputTargets.clear();
    outputTarget.clear();
}

bool XCTLBQUEUE_CComponent::XneedToProcessModule(bool* ioChanged)
{
    {
        const juce::ScopedLock hold(processLock);
        if (!queue.empty())
            return true;
    }
    return XCTLCompilableComponent::XneedToProcessModule(ioChanged);
}

void XCTLBQUEUE_CComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    for (size_t i = 0; i < lastInputs.size(); ++i)
    {
        const int slot = xinputSlot((int) i);
        const juce::MemoryBlock* input = XCTLByteStreams::XreadInput(slot, ioValues, ioValid);
        if (input == nullptr || (!ioChanged[slot] && *input == lastInputs[i]))
            continue;
        lastInputs[i] = *input;
        xreport(reportTargets, reportValues, inputTargets[(int) i], XCTLByteStreams::Xtext(*input));
        queue.push_back(*input);
    }
    if (!queue.empty())
    {
        output = std::move(queue.front());
        queue.pop_front();
        xwriteOutput(0, juce::var(output), ioValues, ioValid, ioChanged);
        xreport(reportTargets, reportValues, &outputTarget, XCTLByteStreams::Xtext(output));
    }
    xfinishPass();
}

//==================================================================================================
// Selectors

int XCTLByteSelectorBase::xreadSelection(juce::var** ioValues, const bool* ioValid, bool& changed,
                                         juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues)
{
    changed = false;
    const int slot = xinputSlot(0);
    if (slot < 0 || !ioValid[slot])
        return 0;
    const double selection = (double) *ioValues[slot];
    const int k = XselectionOf(selection);
    if (k != XselectionOf(lastSelection))
    {
        lastSelection = selection;
        xreport(reportTargets, reportValues, &selectTarget, juce::String((juce::uint32) k));
        changed = true;
    }
    return k;
}

void XCTLBINSEL_CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    selectTarget = xcontrolString(C_streamModType, C_moduleChannel, 0, 0);
    for (size_t i = 0; i < xchannels(numInputPoints, 1); ++i)
    {
        xaddTarget(inputTargets, C_streamModType, (unsigned char) i, 1);
        lastInputs.emplace_back();
    }
    outputTarget = xcontrolString(C_streamModType, C_moduleChannel, 0, 2);
    XrequestProcess();
}

void XCTLBINSEL_CComponent::XcleanupProcessControl()
{
    lastInputs.clear();
    output.reset();
    inputTargets.clear();
    selectTarget.clear();
    outputTarget.clear();
}

void XCTLBINSEL_CComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    bool selectionChanged = false;
    const int k = xreadSelection(ioValues, ioValid, selectionChanged, reportTargets, reportValues);
    for (size_t j = 0; j < lastInputs.size(); ++j)
    {
        const juce::MemoryBlock* input = XCTLByteStreams::XreadInput(xinputSlot((int) j + 1), ioValues, ioValid);
        if (input != nullptr && *input != lastInputs[j])
        {
            lastInputs[j] = *input;
            xreport(reportTargets, reportValues, inputTargets[(int) j], XCTLByteStreams::Xtext(*input));
        }
    }
    // k >= 1 implies a valid select input.
    if (k >= 1 && (size_t) k <= lastInputs.size())
    {
        const int slot = xinputSlot(k);
        if (slot >= 0 && ioValid[slot] && (selectionChanged || ioChanged[slot]))
        {
            output = lastInputs[(size_t) k - 1];
            xwriteOutput(0, juce::var(output), ioValues, ioValid, ioChanged);
            xreport(reportTargets, reportValues, &outputTarget, XCTLByteStreams::Xtext(output));
        }
    }
    xfinishPass();
}

void XCTLBOUTSELCComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    selectTarget = xcontrolString(C_streamModType, C_moduleChannel, 0, 0);
    inputTarget = xcontrolString(C_streamModType, C_moduleChannel, 0, 1);
    for (size_t i = 0; i < xchannels(numOutputPoints); ++i)
    {
        xaddTarget(outputTargets, C_streamModType, (unsigned char) i, 2);
        heldOutputs.emplace_back();
    }
    XrequestProcess();
}

void XCTLBOUTSELCComponent::XcleanupProcessControl()
{
    lastInput.reset();
    heldOutputs.clear();
    outputTargets.clear();
    selectTarget.clear();
    inputTarget.clear();
}

void XCTLBOUTSELCComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    bool selectionChanged = false;
    const int k = xreadSelection(ioValues, ioValid, selectionChanged, reportTargets, reportValues);
    const int slot = xinputSlot(1);
    const juce::MemoryBlock* input = XCTLByteStreams::XreadInput(slot, ioValues, ioValid);
    if (input != nullptr && *input != lastInput)
    {
        lastInput = *input;
        xreport(reportTargets, reportValues, &inputTarget, XCTLByteStreams::Xtext(*input));
    }
    if (input != nullptr && k >= 1 && (size_t) k <= heldOutputs.size() && (selectionChanged || ioChanged[slot]))
    {
        heldOutputs[(size_t) k - 1] = *input;
        xwriteOutput(k - 1, juce::var(*input), ioValues, ioValid, ioChanged);
        xreport(reportTargets, reportValues, outputTargets[k - 1], XCTLByteStreams::Xtext(*input));
    }
    xfinishPass();
}
