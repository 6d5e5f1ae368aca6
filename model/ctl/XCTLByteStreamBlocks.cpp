/*
 * Runs the control-logic blocks that work on byte streams: one puts out constant bytes, two cut a
 * single input into several outputs, and one joins several inputs into a single output.
 * Initializing clears the old state, fills the per-channel lists side by side and requests a pass;
 * a pass then reads the input slots, writes the outputs and reports their bytes as text. Settings
 * that arrive from the network are stored and raise updatePending, so that a later pass applies
 * them. Passes and network updates take processLock, because both touch the same lists.
 */
#include "model/ctl/XCTLByteStreamBlocks.h"
#include <algorithm>
#include "core/XXMLUtility.h"

namespace
{
constexpr unsigned char C_streamModType = 9;
constexpr unsigned char C_settingModType = 0;

// A block gets no more channels than C_maxBufferPins; a count of zero or less gives none, as the
// loops over it do not run.
int xchannels(int points)
{
    return std::min(points, XCTLCompilableComponent::C_maxBufferPins);
}
} // namespace

//==================================================================================================
// Shared rules

const juce::MemoryBlock* XCTLByteStreams::XreadInput(int slot, juce::var** ioValues,
                                                     const bool* ioValid)
{
    // The slot is tested first because a negative one must not index the arrays.
    if (slot < 0 || !ioValid[slot])
        return nullptr;
    // Null when the value holds no binary data. The block belongs to the value in the slot, so the
    // pointer is good only until that value is replaced.
    return ioValues[slot]->getBinaryData();
}

juce::String XCTLByteStreams::Xtext(const juce::MemoryBlock& bytes)
{
    return XCTLBytesKind::Xtext(bytes);
}

// Copies at most n bytes and stops at the end of the input: offset 3 and n 4 on five bytes give
// the last two. An offset at or past the end gives an empty block; testing this first keeps the
// unsigned subtraction below from wrapping.
juce::MemoryBlock XCTLByteStreams::Xcut(const juce::MemoryBlock& bytes, size_t offset, size_t n)
{
    if (n < 1 || offset >= bytes.getSize())
        return {};
    n = std::min(n, bytes.getSize() - offset);
    return juce::MemoryBlock(static_cast<const char*>(bytes.getData()) + offset, n);
}

juce::MemoryBlock XCTLByteStreams::XfromHex(const juce::String& text)
{
    return XCTLBytesKind::XfromText(text);
}

juce::MemoryBlock XCTLByteStreams::XfromCurrent(const juce::var& value)
{
    return XCTLBytesKind::XfromCurrent(value);
}

//==================================================================================================
// Constant

void XCTLBCONST_CComponent::XinitializeProcessControl()
{
    // Clearing first lets the block be initialized again without a second set of channels;
    // constants[i] and outputTargets[i] must go on describing the same output.
    XcleanupProcessControl();
    for (int i = 0; i < xchannels(numOutputPoints); ++i)
    {
        const auto channel = (unsigned char) i;
        xaddTarget(outputTargets, C_streamModType, channel, 0);
        constants.push_back(XCTLByteStreams::XfromCurrent(xcurrentValue(C_streamModType, channel, 0, 0)));
    }
    XrequestProcess();
}

void XCTLBCONST_CComponent::XcleanupProcessControl()
{
    constants.clear();
    outputTargets.clear();
}

void XCTLBCONST_CComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    for (size_t i = 0; i < constants.size(); ++i)
    {
        const int slot = xoutputSlot((int) i);
        // A constant is written while its output is not yet valid and again after a network
        // update; otherwise the pass leaves it alone. The pending flag covers the whole block, so
        // one changed channel has all constants written again.
        if (slot >= 0 && ioValid[slot] && !updatePending)
            continue;
        xwriteOutput((int) i, juce::var(constants[i]), ioValues, ioValid, ioChanged);
        xreport(reportTargets, reportValues, outputTargets[(int) i], XCTLByteStreams::Xtext(constants[i]));
    }
    xfinishPass();
}

void XCTLBCONST_CComponent::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char,
                                                          unsigned char parameter, juce::String& value)
{
    const juce::ScopedLock hold(processLock);
    // The channel comes from the network and indexes the list directly, so one past the end is
    // dropped here.
    if (parameter != 0 || channel >= constants.size())
        return;
    constants[channel] = XCTLByteStreams::XfromHex(value);
    updatePending = true;
}

//==================================================================================================
// Extractors

void XCTLByteExtractorBase::xbuildOutputs()
{
    // There is one input for all outputs, so its target uses the module channel, while the outputs
    // below have a target per channel.
    inputTarget = xcontrolString(C_streamModType, C_moduleChannel, 0, 0);
    for (int i = 0; i < xchannels(numOutputPoints); ++i)
    {
        xaddTarget(outputTargets, C_streamModType, (unsigned char) i, 1);
        outputs.emplace_back();
    }
}

void XCTLByteExtractorBase::XcleanupProcessControl()
{
    lastInput.reset();
    inputTarget.clear();
    outputs.clear();
    outputTargets.clear();
}

void XCTLByteExtractorBase::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    const int slot = xinputSlot(0);
    if (const juce::MemoryBlock* input = XCTLByteStreams::XreadInput(slot, ioValues, ioValid))
    {
        // A raised change flag counts as new input even if the bytes are equal, and differing
        // bytes count even without the flag.
        const bool same = !ioChanged[slot] && *input == lastInput;
        if (!same)
        {
            lastInput = *input;
            xreport(reportTargets, reportValues, &inputTarget, XCTLByteStreams::Xtext(lastInput));
        }
        if (!same || updatePending)
        {
            // A changed setting cuts the present input again even if it is not new. All outputs
            // are cut before the first is written, so the input pointer is no longer needed once
            // slots change.
            xcut(*input);
            for (size_t i = 0; i < outputs.size(); ++i)
            {
                xwriteOutput((int) i, juce::var(outputs[i]), ioValues, ioValid, ioChanged);
                xreport(reportTargets, reportValues, outputTargets[(int) i], XCTLByteStreams::Xtext(outputs[i]));
            }
        }
    }
    xfinishPass();
}

void XCTLBEXTRA_CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    // The outputs must exist first, since their number sets the length of both limit lists.
    // Parameters 2 and 3 are the same numbers the network update uses.
    xbuildOutputs();
    for (size_t i = 0; i < outputs.size(); ++i)
    {
        const auto channel = (unsigned char) i;
        fromBytes.push_back((int) xcurrentValue(C_settingModType, channel, 0, 2));
        toBytes.push_back((int) xcurrentValue(C_settingModType, channel, 0, 3));
    }
    XrequestProcess();
}

void XCTLBEXTRA_CComponent::XcleanupProcessControl()
{
    XCTLByteExtractorBase::XcleanupProcessControl();
    fromBytes.clear();
    toBytes.clear();
}

void XCTLBEXTRA_CComponent::xcut(const juce::MemoryBlock& input)
{
    const auto length = (juce::int64) input.getSize();
    for (size_t i = 0; i < outputs.size(); ++i)
    {
        const juce::int64 from = fromBytes[i], to = toBytes[i];
        // The To Byte is included: on ten bytes, 2 to 4 gives end 5 and three bytes, while 2 to 50
        // is held to end 10 and gives eight. From 12 to 15 leaves end - from at -2, which cuts
        // nothing; this needs the signed type.
        const juce::int64 end = to < length ? to + 1 : length;
        // A negative From Byte (possible from the network) cuts nothing.
        if (to < from || from < 0 || end - from < 1)
            outputs[i].reset();
        else
            outputs[i] = XCTLByteStreams::Xcut(input, (size_t) from, (size_t) (end - from));
    }
}

void XCTLBEXTRA_CComponent::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char,
                                                          unsigned char parameter, juce::String& value)
{
    const juce::ScopedLock hold(processLock);
    if ((parameter != 2 && parameter != 3) || !xoutputChannel(channel))
        return;
    (parameter == 2 ? fromBytes : toBytes)[channel] = XXMLUtility::XatoiText(value);
    updatePending = true;
}

void XCTLBEXVAR_CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    xbuildOutputs();
    for (size_t i = 0; i < outputs.size(); ++i)
    {
        const auto channel = (unsigned char) i;
        variableLengths.push_back((bool) xcurrentValue(C_settingModType, channel, 0, 2));
        dataWidths.push_back((int) xcurrentValue(C_settingModType, channel, 0, 3));
        // Only the low eight bits count, so 269 becomes 13, here as in the network update.
        terminateBytes.push_back((juce::uint8) ((int) xcurrentValue(C_settingModType, channel, 0, 4) & 0xff));
    }
    XrequestProcess();
}

void XCTLBEXVAR_CComponent::XcleanupProcessControl()
{
    XCTLByteExtractorBase::XcleanupProcessControl();
    variableLengths.clear();
    dataWidths.clear();
    terminateBytes.clear();
}

// The outputs take their bytes one after another from a shared cursor. With 41 42 0D 43 44, a
// variable output ending at 0D takes 41 42, and a following output of width 2 starts at the 0D and
// takes 0D 43.
void XCTLBEXVAR_CComponent::xcut(const juce::MemoryBlock& input)
{
    const size_t length = input.getSize();
    const auto* bytes = static_cast<const juce::uint8*>(input.getData());
    size_t cursor = 0;
    for (size_t i = 0; i < outputs.size(); ++i)
    {
        size_t n = 0;
        if (variableLengths[i])
        {
            // Without a terminate byte in the rest, the output takes everything up to the end and
            // later outputs are empty.
            size_t end = cursor;
            while (end < length && bytes[end] != terminateBytes[i])
                ++end;
            n = end - cursor;
        }
        else if (dataWidths[i] > 0) // a width below 1 (possible from the network) takes nothing
            n = std::min((size_t) dataWidths[i], length - cursor);
        outputs[i] = XCTLByteStreams::Xcut(input, cursor, n);
        // n never exceeds the bytes left, so the cursor stays within the length and length -
        // cursor cannot wrap.
        cursor += n;
    }
}

void XCTLBEXVAR_CComponent::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char,
                                                          unsigned char parameter, juce::String& value)
{
    const juce::ScopedLock hold(processLock);
    if (parameter < 2 || parameter > 4 || !xoutputChannel(channel))
        return;
    const int number = XXMLUtility::XatoiText(value);
    if (parameter == 2)
        variableLengths[channel] = number == 1;
    else if (parameter == 3)
        dataWidths[channel] = number;
    else
        terminateBytes[channel] = (juce::uint8) (number & 0xff);
    updatePending = true;
}

//==================================================================================================
// Combiner

void XCTLBCOMB__CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    for (int i = 0; i < xchannels(numInputPoints); ++i)
    {
        xaddTarget(inputTargets, C_streamModType, (unsigned char) i, 0);
        lastInputs.emplace_back();
    }
    outputTarget = xcontrolString(C_streamModType, C_moduleChannel, 0, 1);
    XrequestProcess();
}

void XCTLBCOMB__CComponent::XcleanupProcessControl()
{
    lastInputs.clear();
    inputTargets.clear();
    output.reset();
    outputTarget.clear();
}

void XCTLBCOMB__CComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    bool allValid = true, newBytes = false;
    juce::MemoryBlock combined;
    for (size_t i = 0; i < lastInputs.size(); ++i)
    {
        const int slot = xinputSlot((int) i);
        if (slot < 0 || !ioValid[slot])
        {
            // The loop goes on after a missing input so that changes on the other inputs are still
            // stored and reported; only the output is held back.
            allValid = false;
            continue;
        }
        const juce::MemoryBlock* input = ioValues[slot]->getBinaryData();
        // A valid input without binary data adds nothing, yet does not hold back the output.
        if (input == nullptr)
            continue;
        if (ioChanged[slot] || *input != lastInputs[i])
        {
            lastInputs[i] = *input;
            xreport(reportTargets, reportValues, inputTargets[(int) i], XCTLByteStreams::Xtext(*input));
            newBytes = true;
        }
        // Unchanged inputs are appended too, in channel order: 01 02 and 03 give 01 02 03 even if
        // only the second is new.
        combined.append(input->getData(), input->getSize());
    }
    // With no input channels newBytes stays false, so nothing is written; otherwise the last
    // output stands until all inputs are valid and one brings something new.
    if (allValid && newBytes)
    {
        output = combined;
        xwriteOutput(0, juce::var(output), ioValues, ioValid, ioChanged);
        xreport(reportTargets, reportValues, &outputTarget, XCTLByteStreams::Xtext(output));
    }
    xfinishPass();
}
