#include "model/component/XCompilableIO.h"
#include "core/XLogger.h"
#include "model/component/XCompilableComponent.h"
#include "model/component/XCompilableLink.h"

void XCompilableIO::XsetOutputHopCount(int hop)
{
    if (ioBehavior != DORMEK_IO_OUTPUT)
    {
        XLogger::Xlog(XLOG_ERROR, "XCompilableIO::XsetOutputHopCount: Invalid IO point behaviour!");
        return;
    }
    hopCount = hop;
    for (auto* link : outputLinks)
        if (auto* compilable = dynamic_cast<XCompilableLink*>(link))
            compilable->XsetDestInputHopCount(hop);
}

bool XCompilableIO::XsetInputHopCount(int hop)
{
    if (ioBehavior != DORMEK_IO_INPUT)
    {
        XLogger::Xlog(XLOG_ERROR, "XCompilableIO::XsetInputHopCount: Invalid IO point behaviour!");
        return false;
    }
    hopCount = hop;
    return true;
}

bool XCompilableIO::XgetInputHopCount(int& hop) const
{
    if (ioBehavior != DORMEK_IO_INPUT)
    {
        XLogger::Xlog(XLOG_ERROR, "XCompilableIO::XgetInputHopCount: Invalid IO point behaviour!");
        return false;
    }
    if (hopCount < 0)
        return false;
    hop = hopCount;
    return true;
}

bool XCompilableIO::XcompileDestinationObject(juce::Array<unsigned short>& compiledIDs)
{
    if (!XbeginDestinationCompile())
        return true;
    int link = 0;
    while (XCompilableComponent* destination = XnextDestinationObject(link, compiledIDs))
        if (!destination->XcompileObject())
            destinationsCompiled = false;
    return destinationsCompiled;
}

bool XCompilableIO::XbeginDestinationCompile()
{
    if (destinationsCompiled)
        return false;
    destinationsCompiled = true;
    return true;
}

XCompilableComponent* XCompilableIO::XnextDestinationObject(int& link, juce::Array<unsigned short>& compiledIDs)
{
    while (link < outputLinks.size())
    {
        auto* compilable = dynamic_cast<XCompilableLink*>(outputLinks[link++]);
        if (compilable == nullptr)
            continue;
        // One module compile reaches each destination once, however many links lead there.
        if (compiledIDs.contains(compilable->dstCompID))
            continue;
        compiledIDs.add(compilable->dstCompID);
        if (auto* destination = dynamic_cast<XCompilableComponent*>(compilable->dstComponent))
            return destination;
        XLogger::Xlog(XLOG_ERROR, "XCompilableLink::XcompileDestinationObject: Non compilable destionation object");
    }
    return nullptr;
}

void XCompilableIO::XassignPointAndLinkIOBuffer(unsigned short buffer)
{
    ioBuffer = buffer;
    released = false;
    if (ioBehavior != DORMEK_IO_OUTPUT)
        return;
    for (auto* link : outputLinks)
        if (auto* compilable = dynamic_cast<XCompilableLink*>(link))
            compilable->XsetLinkIOBuffer(buffer);
}

bool XCompilableIO::XisAllOutputLinkReleased() const
{
    if (ioBehavior != DORMEK_IO_OUTPUT)
    {
        XLogger::Xlog(XLOG_ERROR, "XCompilableIO::XisAllOutputLinkReleased: Invalid IO point behaviour!");
        return true;
    }
    for (auto* link : outputLinks)
        if (auto* compilable = dynamic_cast<XCompilableLink*>(link); compilable != nullptr && !compilable->released)
            return false;
    return true;
}
