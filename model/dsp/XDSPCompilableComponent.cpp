#include "model/dsp/XDSPCompilableComponent.h"
#include "core/XLogger.h"
#include "model/component/XCompilableIO.h"
#include "model/component/XCompilableLink.h"
#include "model/object/XDSPModuleDefinition.h"

bool XDSPCompilableComponent::XisSource()
{
    auto* dsp = XgetDSPModuleDefinition();
    return dsp != nullptr && dsp->signalSource;
}

bool XDSPCompilableComponent::XisOutput()
{
    auto* dsp = XgetDSPModuleDefinition();
    return dsp != nullptr && dsp->signalOutput;
}

int XDSPCompilableComponent::XgetIOPinCount(int inputs, int outputs)
{
    return (inputs != 0 ? inputs : outputs) + (outputs != 0 ? outputs : inputs) + 1;
}

bool XDSPCompilableComponent::xresetPoints(juce::Array<XIO*>& points, int expected, const char* sizeLine)
{
    if (points.size() != expected)
        XLogger::Xlog(XLOG_ERROR, sizeLine);
    for (auto* point : points)
    {
        auto* compilable = dynamic_cast<XCompilableIO*>(point);
        if (compilable == nullptr)
            continue;
        compilable->hopCount = -1;
        compilable->ioBuffer = XCompilableIO::C_noIOBuffer;
        compilable->released = true;
        compilable->destinationsCompiled = false;
        for (auto* link : compilable->outputLinks)
        {
            auto* compilableLink = dynamic_cast<XCompilableLink*>(link);
            if (compilableLink == nullptr)
            {
                XLogger::Xlog(XLOG_ERROR, "XCompilableIO::XcompileInitialization: Error initialize link object");
                return false;
            }
            compilableLink->released = true;
        }
    }
    return true;
}

bool XDSPCompilableComponent::XcompileInitialization(unsigned short& moduleCount, unsigned short& ioPinCount)
{
    if (XgetDSPModuleDefinition() == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPCompilableComponent::XcompileInitialization: Connot obtain module definition!");
        return false;
    }
    ++moduleCount;
    ioPinCount = (unsigned short) (ioPinCount + XgetIOPinCount(numInputPoints, numOutputPoints));

    hopCount = -1;
    highestInputHopCount = 0;
    inputHopKnown = numInputPoints == 0;
    compiled = false;
    readyForAssignment = false;
    buffersReleased = false;

    if (numInputPoints != 0
        && !xresetPoints(inputPoints, numInputPoints,
                         "XDSPCompilableComponent::XcompileInitialization: Input point array size invalid"))
        return false;
    return numOutputPoints == 0
           || xresetPoints(outputPoints, numOutputPoints,
                           "XDSPCompilableComponent::XcompileInitialization: Output point array size invalid");
}

void XDSPCompilableComponent::XfillInSequenceArray(int hop, juce::Array<XDSPCompilableComponent*>& sequence,
                                                   int& count, unsigned short& highestAudioBuffer,
                                                   unsigned short& highestLogicBuffer)
{
    if (hopCount != hop)
        return;
    ++count;
    readyForAssignment = true;
    sequence.add(this);
    XassignIOBuffer(hop, highestAudioBuffer, highestLogicBuffer);
}
