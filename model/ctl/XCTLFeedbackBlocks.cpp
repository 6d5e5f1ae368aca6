/*
 * Implements the feedback and store blocks once per value kind, as templates instantiated at the
 * end. A feedback block splits its work in two: XpostProcessControlModule collects inputs into
 * lastInputs and marks them in feedbackPending, and the next XprocessControlModule writes the
 * marked ones out. A store block does everything in one pass, copying a new input to its stored
 * value and its output. Both need XinitializeProcessControl first, since the lengths of the
 * vectors filled there set how many channels a pass visits.
 */
#include "model/ctl/XCTLFeedbackBlocks.h"
#include <algorithm>

namespace
{
// Mod types 9 and 5 are among those the netlist writer counts as meters; 0, used for the initial
// values, is not.
constexpr unsigned char C_inputModType = 9;
constexpr unsigned char C_initialModType = 0;
constexpr unsigned char C_storedModType = 5;
constexpr unsigned char C_inputParam = 0;
// Holds the initial value in a feedback block and the stored value in a store block.
constexpr unsigned char C_valueParam = 2;
} // namespace

//==================================================================================================
// Feedback

template <typename Kind>
void XCTLFeedbackBlock<Kind>::XinitializeProcessControl()
{
    // The vectors are appended to below, so they must be empty first. All of them get one entry
    // per channel and share its index.
    XcleanupProcessControl();
    const int channels = std::min(this->numInputPoints, this->C_maxBufferPins);
    for (int i = 0; i < channels; ++i)
    {
        const auto channel = (unsigned char) i;
        this->xaddTarget(inStateTargets, C_inputModType, channel, C_inputParam);
        // Seeding from the current value means a first input equal to it is passed on but not
        // reported.
        lastInputs.push_back(Kind::XfromCurrent(this->xcurrentValue(C_inputModType, channel, 0, C_inputParam)));
        initialValues.push_back(
            Kind::XfromCurrentSetting(this->xcurrentValue(C_initialModType, channel, 0, C_valueParam)));
        feedbackPending.push_back(false);
    }
    this->XrequestProcess();
}

template <typename Kind>
void XCTLFeedbackBlock<Kind>::XcleanupProcessControl()
{
    inStateTargets.clear();
    lastInputs.clear();
    initialValues.clear();
    feedbackPending.clear();
}

template <typename Kind>
void XCTLFeedbackBlock<Kind>::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                    juce::Array<juce::String*>&, juce::StringArray&)
{
    const juce::ScopedLock pass(this->processLock);
    for (size_t i = 0; i < feedbackPending.size(); ++i)
    {
        const int slot = this->xoutputSlot((int) i);
        // A pending input wins over the initial value. Example: pass 1 finds the output slot empty
        // and writes the initial value 0; then 5 arrives at the input and is marked; pass 2 writes
        // 5.
        if (feedbackPending[i])
        {
            this->xwriteOutput((int) i, Kind::Xvar(lastInputs[i]), ioValues, ioValid, ioChanged);
            // Cleared so that an input that stays idle is not written again on later passes.
            feedbackPending[i] = false;
        }
        else if (slot >= 0 && !ioValid[slot])
            this->xwriteOutput((int) i, Kind::Xvar(initialValues[i]), ioValues, ioValid, ioChanged);
    }
    this->xfinishPass();
}

template <typename Kind>
void XCTLFeedbackBlock<Kind>::XpostProcessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                        juce::Array<juce::String*>& reportTargets,
                                                        juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(this->processLock);
    for (size_t i = 0; i < feedbackPending.size(); ++i)
    {
        const int slot = this->xinputSlot((int) i);
        Value value {};
        // The slot is tested before it is used as an index. An input whose value XreadSlot cannot
        // take leaves the channel as it was.
        if (slot < 0 || !ioValid[slot] || !ioChanged[slot] || !Kind::XreadSlot(*ioValues[slot], value))
            continue;
        if (Kind::Xdiffers(value, lastInputs[i]))
        {
            lastInputs[i] = value;
            this->xreport(reportTargets, reportValues, inStateTargets[(int) i], Kind::Xtext(value));
        }
        // Set outside the comparison: an input flagged as changed is passed on even if its value
        // equals the last one, and just the report is saved.
        feedbackPending[i] = true;
    }
}

template <typename Kind>
void XCTLFeedbackBlock<Kind>::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char,
                                                            unsigned char parameter, juce::String& value)
{
    const juce::ScopedLock hold(this->processLock);
    if (parameter != C_valueParam
        || !this->xacceptChannel(channel, (int) initialValues.size(), false,
                                 "XCTLFeedbackModuleComponent::XupdateModuleParamFromNetwork"))
        return;
    // Shows at the output only while that slot holds no value; an output already written keeps
    // what it has.
    initialValues[channel] = Kind::XfromText(value);
    this->updatePending = true;
}

//==================================================================================================
// Store

template <typename Kind>
void XCTLStoreBlock<Kind>::XinitializeProcessControl()
{
    XcleanupProcessControl();
    const int channels = std::min(this->numInputPoints, this->C_maxBufferPins);
    for (int i = 0; i < channels; ++i)
    {
        const auto channel = (unsigned char) i;
        this->xaddTarget(inStateTargets, C_inputModType, channel, C_inputParam);
        this->xaddTarget(storedTargets, C_storedModType, channel, C_valueParam);
        lastInputs.push_back(Kind::XfromCurrent(this->xcurrentValue(C_inputModType, channel, 0, C_inputParam)));
        // Loaded into the block but not written to the output.
        storedValues.push_back(
            Kind::XfromCurrentSetting(this->xcurrentValue(C_storedModType, channel, 0, C_valueParam)));
    }
    this->XrequestProcess();
}

template <typename Kind>
void XCTLStoreBlock<Kind>::XcleanupProcessControl()
{
    inStateTargets.clear();
    storedTargets.clear();
    lastInputs.clear();
    storedValues.clear();
}

template <typename Kind>
void XCTLStoreBlock<Kind>::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                 juce::Array<juce::String*>& reportTargets,
                                                 juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(this->processLock);
    for (size_t i = 0; i < lastInputs.size(); ++i)
    {
        const int slot = this->xinputSlot((int) i);
        Value value {};
        // Unlike in the feedback block, an input equal to the last one is dropped entirely: no
        // report, no store and no output.
        if (slot < 0 || !ioValid[slot] || !ioChanged[slot] || !Kind::XreadSlot(*ioValues[slot], value)
            || !Kind::Xdiffers(value, lastInputs[i]))
            continue;
        // One text serves both reports, so the input and the stored parameter read the same.
        const juce::String text = Kind::Xtext(value);
        lastInputs[i] = value;
        this->xreport(reportTargets, reportValues, inStateTargets[(int) i], text);
        storedValues[i] = value;
        this->xreport(reportTargets, reportValues, storedTargets[(int) i], text);
        this->xwriteOutput((int) i, Kind::Xvar(value), ioValues, ioValid, ioChanged);
    }
    this->xfinishPass();
}

template <typename Kind>
void XCTLStoreBlock<Kind>::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char, unsigned char parameter,
                                                         juce::String& value)
{
    const juce::ScopedLock hold(this->processLock);
    if (parameter != C_valueParam
        || !this->xacceptChannel(channel, (int) storedValues.size(), false,
                                 "XCTLStoreBlock::XupdateModuleParamFromNetwork"))
        return;
    // lastInputs is left alone, so a repeated input does not overwrite this value. Example: the
    // last input is 5 and the network stores 8; another 5 is skipped and 8 stays, while a 6
    // replaces it and goes to the output.
    storedValues[channel] = Kind::XfromText(value);
    this->updatePending = true;
}

// The member templates are defined in this file and the header declares these instantiations
// extern, so a new value kind needs a line in both places or its blocks will not link.
template class XCTLFeedbackBlock<XCTLLogicKind>;
template class XCTLFeedbackBlock<XCTLNumericKind>;
template class XCTLFeedbackBlock<XCTLBytesKind>;
template class XCTLStoreBlock<XCTLLogicKind>;
template class XCTLStoreBlock<XCTLNumericKind>;
template class XCTLStoreBlock<XCTLBytesKind>;
