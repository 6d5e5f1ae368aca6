/*
 * Runs the logic blocks whose output depends on time or on earlier inputs: delayed edges, a
 * repeating timer, spaced trigger pulses, a flicker filter and a flip-flop. In the timed blocks a
 * pass turns input changes or settings into absolute due times on the xnow clock and acts once
 * such a time is reached. XneedToProcessModule keeps asking for passes while that work is open.
 * Initialisation clears the old state before it reads seeds and settings, and processLock guards
 * the state during passes and queries.
 */
#include "model/ctl/XCTLLogicTimingBlocks.h"
#include <algorithm>
#include "core/XXMLUtility.h"

namespace
{
constexpr unsigned char C_settingModType = 0;
constexpr unsigned char C_persistentModType = 5;

/** Removes the leading due entries of a queue (t <= now) and hands each to visit. */
template <typename Queue, typename Visit>
void xtakeDue(Queue& queue, juce::int64 now, Visit visit)
{
    // The scan covers the whole queue, because due times need not ascend once a delay has been
    // changed: with 1500 queued before 1200, a pass at 1200 takes the second entry and leaves the
    // first.
    for (auto it = queue.begin(); it != queue.end();)
    {
        if (*it <= now)
        {
            visit(*it);
            it = queue.erase(it);
        }
        else
            ++it;
    }
}

bool xisOne(const juce::String& text)
{
    return text == XUtility::C_string1;
}
} // namespace

//==================================================================================================
// LDELAY

void XCTLLDELAY_CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    xseedStates(inStates, 0);
    xseedStates(outStates, 1);
    const auto channels = (size_t) inStates.states.size();
    onDueTimes.assign(channels, {});
    offDueTimes.assign(channels, {});
    onTime = (int) xcurrentValue(C_settingModType, C_moduleChannel, 0, 2);
    offTime = (int) xcurrentValue(C_settingModType, C_moduleChannel, 0, 3);
    XrequestProcess();
}

void XCTLLDELAY_CComponent::XcleanupProcessControl()
{
    inStates.Xclear();
    outStates.Xclear();
    onDueTimes.clear();
    offDueTimes.clear();
    onTime = offTime = 0;
}

bool XCTLLDELAY_CComponent::XneedToProcessModule(bool* ioChanged)
{
    {
        // Queued events fall due without any input change, so an open queue has to keep the block
        // running. The inner scope frees the lock before the base is asked.
        const juce::ScopedLock hold(processLock);
        for (size_t i = 0; i < onDueTimes.size(); ++i)
            if (!onDueTimes[i].empty() || !offDueTimes[i].empty())
                return true;
    }
    return XCTLCompilableComponent::XneedToProcessModule(ioChanged);
}

void XCTLLDELAY_CComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    const juce::int64 now = xnow();
    // Read once, so the channels of a pass agree on it. When it is set, each valid input queues an
    // event with the current times, even if the input did not change.
    const bool pending = updatePending.load();
    for (int i = 0; i < inStates.states.size(); ++i)
    {
        const int slot = xinputSlot(i);
        if (slot >= 0 && ioValid[slot])
        {
            const bool value = (bool) *ioValues[slot];
            inStates.Xnote(i, value, reportTargets, reportValues);
            if (ioChanged[slot] || pending)
            {
                // A rise waits onTime and a fall offTime: with 200 and 500, a rise at 1000 falls
                // due at 1200 and a fall at 1100 at 1600. A delay of 0 is due at once and is taken
                // further down in the same pass.
                if (value)
                    onDueTimes[(size_t) i].push_back(now + onTime);
                else
                    offDueTimes[(size_t) i].push_back(now + offTime);
            }
        }
        // Among the events due now the latest decides; an on-event wins a tie.
        juce::int64 latest = 0;
        bool fired = false;
        auto apply = [&](bool state) {
            return [&, state](juce::int64 due) {
                // With on at 1200 and off at 1250, both due in a pass at 1300, the channel ends as
                // off; with the times swapped, the off-event is older than latest and is ignored.
                if (due <= latest)
                    return;
                outStates.states.set(i, state);
                fired = true;
                latest = due;
            };
        };
        xtakeDue(onDueTimes[(size_t) i], now, apply(true));
        xtakeDue(offDueTimes[(size_t) i], now, apply(false));
        if (fired)
        {
            xwriteOutput(i, outStates.states[i], ioValues, ioValid, ioChanged);
            outStates.Xreport(i, reportTargets, reportValues);
        }
    }
    xfinishPass();
}

void XCTLLDELAY_CComponent::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char, unsigned char parameter,
                                                          juce::String& value)
{
    static const char* const where = "XCTLLDELAY_CComponent::XupdateModuleParamFromNetwork";
    const juce::ScopedLock hold(processLock);
    const int channels = inStates.states.size();
    switch (parameter)
    {
        case 0:
        case 1:
            // Per-channel states: only a channel of the block.
            if (!xacceptChannel(channel, channels, false, where))
                return;
            (parameter == 0 ? inStates : outStates).states.set(channel, xisOne(value));
            break;
        case 2:
        case 3:
            if (!xacceptChannel(channel, channels, true, where))
                return;
            (parameter == 2 ? onTime : offTime) = XXMLUtility::XatoiText(value);
            break;
        default: return;
    }
    // Reached only by an accepted update. Due times already queued stay as they are; a new onTime
    // or offTime applies to events queued later.
    updatePending = true;
}

//==================================================================================================
// LTIMER

void XCTLLTIMER_CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    outStateTarget = xcontrolString(C_stateModType, C_moduleChannel, 0, 0);
    timerStarted = (int) xcurrentValue(C_settingModType, C_moduleChannel, 0, 1) == 1;
    triggerTime = (int) xcurrentValue(C_settingModType, C_moduleChannel, 0, 2);
    XrequestProcess();
}

void XCTLLTIMER_CComponent::XcleanupProcessControl()
{
    outStateTarget.clear();
    timerStarted = false;
    triggerTime = 0;
    dueTime = 0;
    pulseActive = false;
}

bool XCTLLTIMER_CComponent::XneedToProcessModule(bool* ioChanged)
{
    {
        const juce::ScopedLock hold(processLock);
        // pulseActive counts too: after a stop during a pulse, one more pass is needed to set the
        // output back to false.
        if (timerStarted || pulseActive || dueTime != 0)
            return true;
    }
    return XCTLCompilableComponent::XneedToProcessModule(ioChanged);
}

void XCTLLTIMER_CComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    const juce::int64 now = xnow();
    // A pulse lasts from the pass that raised it to the next one. This runs before the check for a
    // stopped timer, so a stop cannot leave the output true.
    if (pulseActive)
    {
        pulseActive = false;
        dueTime = 0;
        xwriteOutput(0, false, ioValues, ioValid, ioChanged);
        xreport(reportTargets, reportValues, &outStateTarget, xboolText(false));
    }
    // One step per pass: with triggerTime 1000, a pass at 5000 sets dueTime to 6000, one at 6001
    // raises the output, and one at 6010 lowers it and sets 7010. A dueTime of 0 means that no
    // wait is running, and a triggerTime of 0 or less starts none.
    if (!timerStarted)
        dueTime = 0;
    else if (dueTime != 0 && now > dueTime)
    {
        pulseActive = true;
        dueTime = 0;
        xwriteOutput(0, true, ioValues, ioValid, ioChanged);
        xreport(reportTargets, reportValues, &outStateTarget, xboolText(true));
    }
    else if (dueTime == 0 && triggerTime > 0)
        dueTime = now + triggerTime;
    xfinishPass();
}

void XCTLLTIMER_CComponent::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char, unsigned char parameter,
                                                          juce::String& value)
{
    const juce::ScopedLock hold(processLock);
    if (parameter > 2
        || !xacceptChannel(channel, std::min(numInputPoints, C_maxBufferPins), true,
                           "XCTLLTIMER_CComponent::XupdateModuleParamFromNetwork"))
        return;
    if (parameter == 1)
        timerStarted = xisOne(value);
    else if (parameter == 2)
        triggerTime = XXMLUtility::XatoiText(value);
    updatePending = true;
}

//==================================================================================================
// LTRIG

void XCTLLTRIG__CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    xseedStates(inStates, 0);
    outStateTarget = xcontrolString(C_stateModType, C_moduleChannel, 0, 1);
    lastOutState = (bool) xcurrentValue(C_stateModType, C_moduleChannel, 0, 1);
    pulseWidth = (int) xcurrentValue(C_settingModType, C_moduleChannel, 0, 2);
    XrequestProcess();
}

void XCTLLTRIG__CComponent::XcleanupProcessControl()
{
    inStates.Xclear();
    pulseStartTimes.clear();
    pulseEndTimes.clear();
    lastPulseEnd = 0;
}

bool XCTLLTRIG__CComponent::XneedToProcessModule(bool* ioChanged)
{
    {
        const juce::ScopedLock hold(processLock);
        // The queued end of a running pulse needs a pass as well, or the output would stay true.
        if (!pulseStartTimes.empty() || !pulseEndTimes.empty())
            return true;
    }
    return XCTLCompilableComponent::XneedToProcessModule(ioChanged);
}

void XCTLLTRIG__CComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    const juce::int64 now = xnow();
    const juce::int64 width = pulseWidth;
    for (int i = 0; i < inStates.states.size(); ++i)
    {
        const int slot = xinputSlot(i);
        if (slot < 0 || !ioValid[slot])
            continue;
        const bool value = (bool) *ioValues[slot];
        // Xnote has to come first in this condition: testing value first would skip it on a fall,
        // the remembered state would stay true and the next rise would go unnoticed.
        if (!inStates.Xnote(i, value, reportTargets, reportValues) || !value)
            continue;
        // A rising edge: one pulse W long, at least W after the one before.
        juce::int64 start = now;
        // Pulses are lined up, not merged. With W = 100, an edge at 1000 gives 1000 to 1100, and a
        // second at 1050 gives 1200 to 1300. With the queues empty and lastPulseEnd at 1100, an
        // edge at 1150 starts at 1200.
        if (!pulseEndTimes.empty())
            start = pulseEndTimes.back() + width;
        else if (now < lastPulseEnd + width)
            start = lastPulseEnd + width;
        pulseStartTimes.push_back(start);
        pulseEndTimes.push_back(start + width);
    }
    juce::int64 latest = 0;
    bool fired = false;
    xtakeDue(pulseStartTimes, now, [&](juce::int64 due) {
        latest = due;
        fired = true;
    });
    bool state = true;
    // Ends are taken after starts, and only an end later than the last due start lowers the
    // output. Start 1200 and end 1300, both due in a pass at 1350, leave state false.
    xtakeDue(pulseEndTimes, now, [&](juce::int64 due) {
        if (due <= latest)
            return;
        latest = due;
        state = false;
        fired = true;
    });
    if (fired)
    {
        // The planned end, not now, is stored, so a late pass does not lengthen the gap before the
        // next pulse.
        if (!state)
            lastPulseEnd = latest;
        if (state != lastOutState)
        {
            lastOutState = state;
            xwriteOutput(0, state, ioValues, ioValid, ioChanged);
            xreport(reportTargets, reportValues, &outStateTarget, xboolText(state));
        }
    }
    xfinishPass();
}

void XCTLLTRIG__CComponent::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char, unsigned char parameter,
                                                          juce::String& value)
{
    xtakeIntegerSetting(channel, parameter, 2, pulseWidth, value, "XCTLLTRIG__CComponent::XupdateModuleParamFromNetwork");
}

//==================================================================================================
// LFLICK

void XCTLLFLICK_CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    xseedStates(inStates, 0);
    xseedStates(outStates, 1);
    filterDeadlines.insertMultiple(0, 0, inStates.states.size());
    pendingStates.insertMultiple(0, false, inStates.states.size());
    filterTime = (int) xcurrentValue(C_settingModType, C_moduleChannel, 0, 2);
    XrequestProcess();
}

void XCTLLFLICK_CComponent::XcleanupProcessControl()
{
    inStates.Xclear();
    outStates.Xclear();
    filterDeadlines.clear();
    pendingStates.clear();
    filterTime = 0;
}

bool XCTLLFLICK_CComponent::XneedToProcessModule(bool* ioChanged)
{
    {
        const juce::ScopedLock hold(processLock);
        for (auto deadline : filterDeadlines)
            if (deadline > 0)
                return true;
    }
    return XCTLCompilableComponent::XneedToProcessModule(ioChanged);
}

void XCTLLFLICK_CComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    const juce::int64 now = xnow();
    for (int i = 0; i < inStates.states.size(); ++i)
    {
        const int slot = xinputSlot(i);
        if (slot >= 0 && ioValid[slot])
        {
            const bool value = (bool) *ioValues[slot];
            inStates.Xnote(i, value, reportTargets, reportValues);
            const juce::int64 deadline = filterDeadlines[i];
            // Either a running wait sees yet another value and starts over, or an idle channel
            // (deadline 0) differs from its output and starts one. With filterTime 50, true at
            // 1000 sets 1050, and back to false at 1020 sets 1070. An input that holds still does
            // not move the deadline.
            if ((deadline > 0 && pendingStates[i] != value) || (deadline == 0 && outStates.states[i] != value))
            {
                pendingStates.set(i, value);
                filterDeadlines.set(i, now + filterTime);
            }
        }
        // Read again, since the block above may just have set it; with filterTime 0 the value
        // passes through in the same pass. This stands outside the validity check, so a wait runs
        // out even if the input loses its value.
        const juce::int64 deadline = filterDeadlines[i];
        if (deadline > 0 && deadline <= now)
        {
            // After a short flicker the pending state equals the old output, and it is written and
            // reported all the same.
            outStates.states.set(i, pendingStates[i]);
            xwriteOutput(i, pendingStates[i], ioValues, ioValid, ioChanged);
            outStates.Xreport(i, reportTargets, reportValues);
            filterDeadlines.set(i, 0);
        }
    }
    xfinishPass();
}

void XCTLLFLICK_CComponent::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char, unsigned char parameter,
                                                          juce::String& value)
{
    xtakeIntegerSetting(channel, parameter, 2, filterTime, value, "XCTLLFLICK_CComponent::XupdateModuleParamFromNetwork");
}

//==================================================================================================
// LFLIPF

void XCTLLFLIPF_CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    for (int k = 0; k < C_inputCount; ++k)
    {
        inputTargets[k] = xcontrolString(C_stateModType, C_moduleChannel, 0, (unsigned char) k);
        // Seeding the input memory means that an input whose current value is already true is not
        // taken for a new rising edge.
        lastInputs[k] = (bool) xcurrentValue(C_stateModType, C_moduleChannel, 0, (unsigned char) k);
    }
    stateTarget = xcontrolString(C_persistentModType, C_moduleChannel, 0, 4);
    flipFlopState = (bool) xcurrentValue(C_persistentModType, C_moduleChannel, 0, 4);
    XrequestProcess();
}

void XCTLLFLIPF_CComponent::XcleanupProcessControl()
{
    std::fill(std::begin(lastInputs), std::end(lastInputs), false);
    flipFlopState = false;
}

void XCTLLFLIPF_CComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    const int inputs = std::min(numInputPoints, C_inputCount);
    for (int k = 0; k < inputs; ++k)
    {
        const int slot = xinputSlot(k);
        if (slot < 0 || !ioValid[slot] || !ioChanged[slot])
            continue;
        const bool value = (bool) *ioValues[slot];
        if (value == lastInputs[k])
            continue;
        // Only rising edges act, and in input order: Set and Reset rising together end as false,
        // and with Trigger as well the toggle makes it true again.
        if (value)
        {
            // Set (0), Reset (1), Trigger (2).
            flipFlopState = k == 0 ? true : k == 1 ? false : !flipFlopState;
            xreport(reportTargets, reportValues, &stateTarget, xboolText(flipFlopState));
            xwriteOutput(0, flipFlopState, ioValues, ioValid, ioChanged);
        }
        // Stored on falls too, or the next rise would look like a repeat.
        lastInputs[k] = value;
        xreport(reportTargets, reportValues, &inputTargets[k], xboolText(value));
    }
    xfinishPass();
}

void XCTLLFLIPF_CComponent::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char, unsigned char parameter,
                                                          juce::String& value)
{
    const juce::ScopedLock hold(processLock);
    if (parameter != 4
        || !xacceptChannel(channel, std::min(numInputPoints, C_inputCount), true,
                           "XCTLLFLIPF_CComponent::XupdateModuleParamFromNetwork"))
        return;
    // Only the stored state is replaced here; a later Trigger edge inverts this value.
    flipFlopState = XXMLUtility::XatoiText(value) == 1;
    updatePending = true;
}
