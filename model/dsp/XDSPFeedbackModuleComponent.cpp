/*
 * Compiles one feedback module as two passes over the same object, so that audio from the end of
 * the sequence reaches the modules at its start. Hop counting pins the outputs to hop 1 however
 * deep the inputs lie, and sequence filling at that hop gives them their buffers. Two toggles,
 * reset by XcompileInitialization, pick the half that the next counting or writing call serves, so
 * those calls must come in pairs, output half first. XreMapInterCoreIOBuffers must fill the audio
 * map before a record is written with remap set, because a buffer in the remapped range without an
 * entry is written as 0.
 */
#include "model/dsp/XDSPFeedbackModuleComponent.h"
#include "core/XLogger.h"
#include "ids/XDSPDormekNetlist.h"
#include "model/component/XCompilableIO.h"

namespace
{
// Returns null for a null point, a point of another type and a point without a link alike, so
// callers need a single test.
XCompilableIO* xlinked(XIO* point)
{
    auto* compilable = dynamic_cast<XCompilableIO*>(point);
    return compilable != nullptr && compilable->hasLink ? compilable : nullptr;
}

constexpr unsigned short C_firstRemappedBuffer = 0x1000;
} // namespace

// No argument is read and no linked point is visited, so the check ends at this module instead of
// following its outputs round the loop.
bool XDSPFeedbackModuleComponent::XcheckLinkLoop(XComponent*, bool, unsigned int)
{
    return true;
}

XCompilableComponent::XHopStep XDSPFeedbackModuleComponent::XcompileHopCount()
{
    if (compiled)
        return XHopStep::finished;
    if (XisSource())
    {
        highestInputHopCount = 0;
        inputHopKnown = true;
    }
    else if (!inputHopKnown)
    {
        // The maximum restarts at 0 because an earlier call may have returned waiting with only
        // some of the inputs counted.
        highestInputHopCount = 0;
        for (auto* point : inputPoints)
        {
            XCompilableIO* input = xlinked(point);
            if (input == nullptr)
                continue;
            int hop = 0;
            // Returning before inputHopKnown is set makes the next call walk over all the inputs
            // again.
            if (!input->XgetInputHopCount(hop))
                return XHopStep::waiting;
            highestInputHopCount = juce::jmax(highestInputHopCount, hop);
        }
        inputHopKnown = true;
    }
    // The inputs do not affect this value: with linked inputs at hops 3 and 5,
    // highestInputHopCount becomes 5 while hopCount and the linked outputs still get 1. An
    // ordinary dependency on the inputs would leave a loop without a starting point.
    hopCount = 1;
    compiled = true;
    for (auto* point : outputPoints)
        if (XCompilableIO* output = xlinked(point))
            output->XsetOutputHopCount(1);
    return XHopStep::pushDownstream;
}

void XDSPFeedbackModuleComponent::XassignIOBuffer(int hop, unsigned short& highestAudioBuffer,
                                                  unsigned short& highestLogicBuffer)
{
    if (hop != 1 && hop != hopCount)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPFeedbackModuleComponent::XassignIOBuffer: coding logic issue. Calling assign IO "
                                  "buffer at wrong hop count!");
        return;
    }
    // XfillInSequenceArray sets this flag for the output half just before it calls here; without
    // it no buffer is handed out.
    if (!readyForAssignment)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPFeedbackModuleComponent::XassignIOBuffer: Module not ready for assignment");
        return;
    }
    if (hop == 1)
    {
        for (auto* point : outputPoints)
        {
            auto* output = dynamic_cast<XCompilableIO*>(point);
            if (output == nullptr)
                continue;
            // Unlinked outputs need a buffer too, because the output half's record names the
            // buffer of each channel's output whether or not it is linked.
            output->XassignPointAndLinkIOBuffer(
                output->hasLink ? XgetNextIOBuffer(output->ioPointType, highestAudioBuffer, highestLogicBuffer)
                                : XgetEmptyOutputIOBuffer(output->ioPointType, highestAudioBuffer, highestLogicBuffer));
            buffersReleased = false;
        }
        return;
    }
    // Linked inputs keep the buffer they already have; only the unlinked ones are pointed at the
    // empty input buffer.
    for (auto* point : inputPoints)
        if (auto* input = dynamic_cast<XCompilableIO*>(point); input != nullptr && !input->hasLink)
            input->XassignPointAndLinkIOBuffer(
                XgetEmptyInputIOBuffer(input->ioPointType, highestAudioBuffer, highestLogicBuffer));
    XreleaseAllInputPointIOBuffers();
}

bool XDSPFeedbackModuleComponent::XcompileInitialization(unsigned short& moduleCount, unsigned short& ioPinCount)
{
    // Both toggles are cleared first, since a compile that stopped between the halves would
    // otherwise leave the next one starting with the input half.
    countingInputHalf = false;
    writingInputHalf = false;
    if (!XDSPCompilableComponent::XcompileInitialization(moduleCount, ioPinCount))
        return false;
    return XDSPCompilableComponent::XcompileInitialization(moduleCount, ioPinCount);
}

void XDSPFeedbackModuleComponent::XfillInSequenceArray(int hop, juce::Array<XDSPCompilableComponent*>& sequence,
                                                       int& count, unsigned short& highestAudioBuffer,
                                                       unsigned short& highestLogicBuffer)
{
    if (hop != 1)
    {
        XDSPCompilableComponent::XfillInSequenceArray(hop, sequence, count, highestAudioBuffer, highestLogicBuffer);
        return;
    }
    ++count;
    // The flag must be set before XassignIOBuffer, which otherwise logs and returns, leaving the
    // module in the sequence with no output buffers.
    readyForAssignment = true;
    sequence.add(this);
    XassignIOBuffer(1, highestAudioBuffer, highestLogicBuffer);
}

void XDSPFeedbackModuleComponent::XupdateModuleCountAndIOPin(unsigned short* moduleCounts, unsigned short* ioPinCounts,
                                                             int coreCount)
{
    const unsigned int core = countingInputHalf ? C_inputHalfCore : C_outputHalfCore;
    // The toggle flips before the checks, so a refused call still uses up its turn. With two cores
    // the output half is counted on core 0, the input half is refused for core 2, and the next
    // call is for the output half again.
    countingInputHalf = !countingInputHalf;
    if (moduleCounts == nullptr || ioPinCounts == nullptr || (int) core >= coreCount)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPFeedbackModuleComponent::XupdateModuleCountAndIOPin: Invalid core number :"
                                      + juce::String(core));
        return;
    }
    ++moduleCounts[core];
    // Each half is charged with the pins of the whole module plus one: 4 inputs and 4 outputs add
    // 9 on core 0 and 9 more on core 2.
    ioPinCounts[core] = (unsigned short) (ioPinCounts[core] + numInputPoints + numOutputPoints + 1);
}

bool XDSPFeedbackModuleComponent::XvalidateCoreCount(unsigned int coreCount, juce::String* message) const
{
    if (coreCount >= C_requiredCores)
        return true;
    const juce::String need = "needs a device with " + juce::String(C_requiredCores) + " DSP cores, this one has "
                              + juce::String(coreCount);
    XLogger::Xlog(XLOG_ERROR, "XDSPFeedbackModuleComponent::XvalidateCoreCount: module \"" + name + "\" " + need);
    if (message != nullptr)
        *message += "\"" + name + "\" -- " + need + "\n";
    return false;
}

unsigned short XDSPFeedbackModuleComponent::XwriteNetlistData(XDSPDormekNetlist* netlist, bool remap,
                                                              juce::HashMap<short, short>& audioMap,
                                                              juce::HashMap<short, short>&)
{
    if (netlist == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPFeedbackModuleComponent::XwriteNetlistData: null netlist parameter");
        return 0;
    }
    // Both halves or none: a netlist without core 2 would carry one half of the loop.
    if (!XvalidateCoreCount(netlist->XgetNumOfCore()))
        return 0;
    // The early returns above leave writingInputHalf alone, so a refused call does not use up its
    // turn, unlike in XupdateModuleCountAndIOPin.
    const bool inputHalf = writingInputHalf;
    const unsigned int core = inputHalf ? C_inputHalfCore : C_outputHalfCore;
    const int channels = juce::jmax(0, numInGroup);
    netlist->XwriteBinaryDataArray(core, C_feedbackModuleType);
    netlist->XwriteBinaryDataArray(core, (unsigned short) numInputPoints);
    netlist->XwriteBinaryDataArray(core, (unsigned short) numInputPoints);
    netlist->XwriteBinaryDataArray(core, 0);
    // With remap set, a buffer of 0x1000 or above is replaced by its map entry, or by 0 if it has
    // none; 0x0012 is written unchanged. The key is cast to short just as in
    // XreMapInterCoreIOBuffers, so buffers from 0x8000 up turn into the same negative key in both
    // places.
    auto word = [&](const XCompilableIO& point) {
        const unsigned short buffer = point.ioBuffer;
        if (!remap || buffer < C_firstRemappedBuffer)
            return buffer;
        const auto key = (short) buffer;
        return audioMap.contains(key) ? (unsigned short) audioMap[key] : (unsigned short) 0;
    };
    for (int i = 0; i < channels; ++i)
    {
        auto& points = inputHalf ? inputPoints : outputPoints;
        auto* point = dynamic_cast<XCompilableIO*>(i < points.size() ? points[i] : nullptr);
        if (point == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, inputHalf ? "XDSPFeedbackModuleComponent::XwriteNetlistData: null input point. logic error!"
                                                : "XDSPFeedbackModuleComponent::XwriteNetlistData: null output point. logic error!");
            continue;
        }
        // Both halves derive the slot from the channel index alone, so channel 2 uses slot 130 in
        // either record, and that shared number joins them. Each pair names the source first and
        // the destination second, which is why the order of the two words differs between the
        // halves.
        const auto slot = (unsigned short) (C_firstFeedbackSlot + i);
        if (inputHalf)
        {
            netlist->XwriteBinaryDataArray(core, word(*point));
            netlist->XwriteBinaryDataArray(core, slot);
        }
        else
        {
            netlist->XwriteBinaryDataArray(core, slot);
            netlist->XwriteBinaryDataArray(core, word(*point));
        }
    }
    if (netlist->XgetNetlistPos(core) % 4 != 0)
        netlist->XwriteBinaryDataArray(core, 0);
    writingInputHalf = !writingInputHalf;
    return netlist->XgetNetlistPos(core);
}

void XDSPFeedbackModuleComponent::XreMapInterCoreIOBuffers(juce::HashMap<short, short>& audioMap,
                                                           unsigned short& nextAudio, juce::HashMap<short, short>&,
                                                           unsigned short&)
{
    for (auto* point : outputPoints)
    {
        XCompilableIO* output = xlinked(point);
        if (output == nullptr)
            continue;
        const auto key = (short) output->ioBuffer;
        // A buffer already in the map keeps its number and uses up none. Outputs on buffers
        // 0x1003, 0x1005 and 0x1003 with nextAudio at 40 get 40 and 41, and nextAudio ends at 42.
        if (!audioMap.contains(key))
            audioMap.set(key, (short) nextAudio++);
    }
}
