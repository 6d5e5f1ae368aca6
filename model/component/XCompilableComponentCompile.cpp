// The per-module steps of a compile: hop counts travel downstream point by point, buffers are
// handed out in hop order and travel over the links, and a buffer goes back to its allocator as
// soon as every module it feeds has taken it.

#include <vector>

#include "core/XLogger.h"
#include "model/component/XCompilableComponent.h"
#include "model/component/XCompilableIO.h"
#include "model/component/XCompilableLink.h"

namespace
{
/** The compilable point, when it is one and holds a link. */
XCompilableIO* xlinkedPoint(XIO* point)
{
    auto* compilable = dynamic_cast<XCompilableIO*>(point);
    return compilable != nullptr && compilable->hasLink ? compilable : nullptr;
}

/** The linked compilable input point at index of the module, or null after the caller's log line. */
XCompilableIO* xlinkedInputAt(XCompilableComponent& module, int index, const char* badIndexLine,
                              const char* badPointLine)
{
    if (index < 0 || index >= module.numInputPoints)
    {
        XLogger::Xlog(XLOG_ERROR, badIndexLine);
        return nullptr;
    }
    XCompilableIO* point = xlinkedPoint(module.XgetInputPoint(index));
    if (point == nullptr)
        XLogger::Xlog(XLOG_ERROR, badPointLine);
    return point;
}

/** A module of the compile walk whose linked outputs are being gone through. */
struct XCompileWalkEntry
{
    XCompilableComponent* module;
    /** The destinations this module's walk has reached, shared by all its outputs. */
    juce::Array<unsigned short> compiledIDs {};
    /** The output point being walked (index and point), and its next link. */
    int output = -1;
    XCompilableIO* point = nullptr;
    int link = 0;
};

/** The next destination module of the entry's walk, or null when its outputs are done. A finished
    point whose destinations did not all answer true leaves the module not compiled. */
XCompilableComponent* xnextDestination(XCompileWalkEntry& entry)
{
    for (;;)
    {
        if (entry.point != nullptr)
        {
            if (XCompilableComponent* destination = entry.point->XnextDestinationObject(entry.link, entry.compiledIDs))
                return destination;
            if (!entry.point->destinationsCompiled)
                entry.module->compiled = false;
            entry.point = nullptr;
        }
        if (++entry.output >= entry.module->outputPoints.size())
            return nullptr;
        XCompilableIO* point = xlinkedPoint(entry.module->outputPoints[entry.output]);
        if (point != nullptr && point->XbeginDestinationCompile())
        {
            entry.point = point;
            entry.link = 0;
        }
    }
}
} // namespace

XCompilableComponent::XHopStep XCompilableComponent::XcompileHopCount()
{
    if (compiled)
        return XHopStep::finished;
    if (XisSource())
    {
        inputHopKnown = true;
        highestInputHopCount = 0;
    }
    else if (!inputHopKnown)
    {
        highestInputHopCount = 0;
        inputHopKnown = true;
        for (auto* point : inputPoints)
        {
            XCompilableIO* input = xlinkedPoint(point);
            if (input == nullptr)
                continue;
            int hop = 0;
            if (!input->XgetInputHopCount(hop))
            {
                // Wrong behaviour (logged by the point) or the feeding module is not ordered yet.
                inputHopKnown = false;
                return XHopStep::waiting;
            }
            highestInputHopCount = juce::jmax(highestInputHopCount, hop);
        }
    }
    hopCount = highestInputHopCount + 1;
    if (outputPoints.isEmpty())
    {
        compiled = true;
        return XHopStep::finished;
    }
    for (auto* point : outputPoints)
        if (XCompilableIO* output = xlinkedPoint(point))
            output->XsetOutputHopCount(hopCount);
    compiled = true;
    return XHopStep::pushDownstream;
}

bool XCompilableComponent::XcompileObject()
{
    const XHopStep first = XcompileHopCount();
    if (first != XHopStep::pushDownstream)
        return first == XHopStep::finished;
    // The depth-first walk over linked outputs and links, one entry per module whose outputs are
    // being walked; a module's answer goes to the point of the entry below it, as a call would
    // return it. Pushing an entry where the walk would call keeps the visiting order and results.
    std::vector<XCompileWalkEntry> walk;
    walk.push_back(XCompileWalkEntry { this });
    for (;;)
    {
        XCompileWalkEntry& entry = walk.back();
        XCompilableComponent* destination = xnextDestination(entry);
        if (destination == nullptr)
        {
            const bool answer = entry.module->compiled;
            walk.pop_back();
            if (walk.empty())
                return answer;
            if (!answer)
                walk.back().point->destinationsCompiled = false;
            continue;
        }
        const XHopStep step = destination->XcompileHopCount();
        if (step == XHopStep::waiting)
            entry.point->destinationsCompiled = false;
        else if (step == XHopStep::pushDownstream)
            walk.push_back(XCompileWalkEntry { destination }); // entry is not used past this point
    }
}

void XCompilableComponent::XassignIOBuffer(int hop, unsigned short& highestAudioBuffer,
                                           unsigned short& highestLogicBuffer)
{
    if (hopCount != hop)
        return;
    if (!readyForAssignment)
    {
        XLogger::Xlog(XLOG_ERROR, "XCompilableComponent::XassignIOBuffer: Module not ready for assignment");
        return;
    }
    // Linked inputs already hold what their sources handed over: every source comes earlier.
    for (auto* point : inputPoints)
        if (auto* input = dynamic_cast<XCompilableIO*>(point); input != nullptr && !input->hasLink)
            input->XassignPointAndLinkIOBuffer(
                XgetEmptyInputIOBuffer(input->ioPointType, highestAudioBuffer, highestLogicBuffer));
    for (auto* point : outputPoints)
    {
        auto* output = dynamic_cast<XCompilableIO*>(point);
        if (output == nullptr)
            continue;
        const unsigned short buffer
            = output->hasLink ? XgetNextIOBuffer(output->ioPointType, highestAudioBuffer, highestLogicBuffer)
                              : XgetEmptyOutputIOBuffer(output->ioPointType, highestAudioBuffer, highestLogicBuffer);
        output->XassignPointAndLinkIOBuffer(buffer);
        buffersReleased = false;
    }
    XreleaseAllInputPointIOBuffers();
}

void XCompilableComponent::XreleaseAllInputPointIOBuffers()
{
    if (buffersReleased)
        return;
    buffersReleased = true;
    for (auto* point : outputPoints)
    {
        XCompilableIO* output = xlinkedPoint(point);
        if (output == nullptr || output->released)
            continue;
        if (!output->XisAllOutputLinkReleased())
        {
            // A destination still waits for this buffer; this module runs again when it takes it.
            buffersReleased = false;
            continue;
        }
        XreleaseIOBuffer(output->ioPointType, output->ioBuffer);
        output->released = true;
    }
    for (auto* point : inputPoints)
    {
        XCompilableIO* input = xlinkedPoint(point);
        if (input == nullptr)
            continue;
        input->released = true;
        if (input->ioBehavior != DORMEK_IO_INPUT)
            continue;
        if (auto* link = dynamic_cast<XCompilableLink*>(input->inputLink))
        {
            link->released = true;
            if (auto* source = dynamic_cast<XCompilableComponent*>(link->srcComponent))
                source->XreleaseAllInputPointIOBuffers();
        }
    }
}

void XCompilableComponent::XsetComponentInputHopCount(int index, int hop)
{
    XCompilableIO* input
        = xlinkedInputAt(*this, index, "XCompilableComponent::XsetComponentInputHopCount: Invalid Input point index!",
                         "XCompilableComponent::XsetComponentInputHopCount: Invalid Input point or non connected input point!");
    if (input != nullptr)
        input->XsetInputHopCount(hop);
}

void XCompilableComponent::XsetComponentInputIOBuffer(int index, unsigned short buffer)
{
    XCompilableIO* input
        = xlinkedInputAt(*this, index, "XCompilableComponent::XsetComponentInputIOBuffer: Invalid Input point index!",
                         "XCompilableComponent::XsetComponentInputIOBuffer: Invalid Input point or non connected input point!");
    if (input != nullptr)
        input->XassignPointAndLinkIOBuffer(buffer);
}
