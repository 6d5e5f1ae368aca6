#include "model/dsp/XDSPCompilableComponent.h"
#include "core/XLogger.h"
#include "model/component/XCompilableIO.h"
#include "model/component/XCompilableLink.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "object/XDSPModuleDefinition.h"
#include "object/XPropertyDataList.h"

const juce::String XDSPCompilableComponent::C_compileCoreTag(" CORE=\"");
const juce::String XDSPCompilableComponent::C_compileMIPSTag(" MIPS=\"");
const juce::String XDSPCompilableComponent::C_compileMemoryTag(" Memory=\"");

//==================================================================================================
// Object operations

namespace
{
/** Clears the figures and the percentages of the module's resource needs. */
void xclearResources(XDSPCompilableComponent& module)
{
    module.mipsFigure = 0;
    module.mipsPercentage = 0.0;
    for (int k = 0; k < XDSPCompilableComponent::C_memoryKinds; ++k)
    {
        module.memoryFigures[k] = 0;
        module.memoryPercentages[k] = 0.0;
    }
}
} // namespace

void XDSPCompilableComponent::XobjectInitialize()
{
    coreNumber = 0;
    micPreampChannels = 0;
    hardwareLogicOutputs = 0;
    xclearResources(*this);
    XDSPModuleComponent::XobjectInitialize();
}

void XDSPCompilableComponent::XobjectClone(XBaseObject* target, bool deep)
{
    XDSPModuleComponent::XobjectClone(target, deep);
    auto* module = dynamic_cast<XDSPCompilableComponent*>(target);
    if (module == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPCompilableComponent::XobjectClone: Invalid object type!");
        return;
    }
    module->coreNumber = coreNumber;
    module->mipsPercentage = mipsPercentage;
    for (int k = 0; k < C_memoryKinds; ++k)
        module->memoryPercentages[k] = memoryPercentages[k];
}

bool XDSPCompilableComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    XDSPModuleComponent::XloadXMLAttribute(element);
    if (element == nullptr)
        return true;
    coreNumber = XXMLUtility::XatoiText(element->getStringAttribute("CORE"));
    mipsPercentage = XUtility::XreadDouble(element->getStringAttribute("MIPS"));
    juce::StringArray tokens;
    tokens.addTokens(element->getStringAttribute("Memory"), " \n\r\t", juce::String());
    tokens.removeEmptyStrings();
    // Seven kinds: tokens past the seventh are ignored, kinds without a token keep their value.
    for (int k = 0; k < C_memoryKinds && k < tokens.size(); ++k)
        memoryPercentages[k] = XUtility::XreadDouble(tokens[k]);
    return true;
}

bool XDSPCompilableComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XDSPModuleComponent::XupdateXMLAttribute(stream, second, third))
        return false;
    juce::String text = C_compileCoreTag + juce::String(coreNumber) + C_endQuote;
    text << C_compileMIPSTag << XUtility::XformatGeneralDouble(mipsPercentage) << C_endQuote << C_compileMemoryTag;
    for (double percentage : memoryPercentages)
        text << XUtility::XformatGeneralDouble(percentage) << C_spaceString;
    text << C_endQuote;
    return xwrite(stream, text);
}

bool XDSPCompilableComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XDSPModuleComponent::XloadPropertyAttributes(list, first, second);
    list.XaddPropertyData(C_coreRow, true, coreNumber + 1);
    list.XaddPropertyData(C_mipsRow, true, mipsPercentage);
    for (int k = 0; k < C_memoryKinds; ++k)
        list.XaddPropertyData(C_firstMemoryRow + k, true, memoryPercentages[k]);
    return true;
}

bool XDSPCompilableComponent::XreConstructIOPointsFromDefinition()
{
    const bool rebuilt = XDSPModuleComponent::XreConstructIOPointsFromDefinition();
    if (rebuilt)
        XnotifyResourceUpdateRequest();
    return rebuilt;
}

//==================================================================================================
// Compile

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
    xclearResources(*this); // the hardware counts stay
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

void XDSPCompilableComponent::XupdateModuleCountAndIOPin(unsigned short* moduleCounts, unsigned short* ioPinCounts,
                                                         int coreCount)
{
    // CORE comes from the file: a core the caller has no entry for is counted nowhere.
    if (moduleCounts == nullptr || ioPinCounts == nullptr || coreNumber < 0 || coreNumber >= coreCount)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPCompilableComponent::XupdateModuleCountAndIOPin: Invalid core number :"
                                      + juce::String(coreNumber));
        return;
    }
    ++moduleCounts[coreNumber];
    ioPinCounts[coreNumber] = (unsigned short) (ioPinCounts[coreNumber] + XgetIOPinCount(numInputPoints, numOutputPoints));
}

void XDSPCompilableComponent::XreMapInterCoreIOBuffers(juce::HashMap<short, short>& audioMap, unsigned short& nextAudio,
                                                       juce::HashMap<short, short>& logicMap, unsigned short& nextLogic)
{
    xreMapOutputBuffers(true, audioMap, nextAudio, logicMap, nextLogic);
}

void XDSPCompilableComponent::XreMapOtherIOBuffers(juce::HashMap<short, short>& audioMap, unsigned short& nextAudio,
                                                   juce::HashMap<short, short>& logicMap, unsigned short& nextLogic)
{
    xreMapOutputBuffers(false, audioMap, nextAudio, logicMap, nextLogic);
}

void XDSPCompilableComponent::xreMapOutputBuffers(bool crossCoreOnly, juce::HashMap<short, short>& audioMap,
                                                  unsigned short& nextAudio, juce::HashMap<short, short>& logicMap,
                                                  unsigned short& nextLogic)
{
    const int count = juce::jmin(numOutputPoints, outputPoints.size());
    for (int i = 0; i < count; ++i)
    {
        auto* point = dynamic_cast<XCompilableIO*>(outputPoints[i]);
        if (point == nullptr || !point->hasLink)
            continue;
        if (crossCoreOnly)
        {
            if (point->ioBehavior != DORMEK_IO_OUTPUT)
            {
                XLogger::Xlog(XLOG_ERROR, "XCompilableIO::XisConnectedToDifferentCore: Invalid IO point behaviour!");
                continue;
            }
            bool crosses = false;
            for (auto* link : point->outputLinks)
            {
                if (dynamic_cast<XCompilableLink*>(link) == nullptr)
                    continue;
                // A link without a compilable destination counts as reaching core 0.
                auto* destination = dynamic_cast<XCompilableComponent*>(link->dstComponent);
                if ((destination != nullptr ? destination->XgetCoreNumber() : 0) != coreNumber)
                {
                    crosses = true;
                    break;
                }
            }
            if (!crosses)
                continue;
        }
        const int type = point->ioPointType;
        const bool audio = type == DORMEK_IO_LOCAL_AUDIO;
        if (!audio && type != DORMEK_IO_LOCAL_LOGIC && type != DORMEK_IO_LOCAL_CONTROL)
        {
            XLogger::Xlog(XLOG_ERROR, "XDSPCompilableComponent::XreMapInterCoreIOBuffers: Invalid point type!");
            continue;
        }
        juce::HashMap<short, short>& map = audio ? audioMap : logicMap;
        unsigned short& next = audio ? nextAudio : nextLogic;
        const auto key = (short) point->ioBuffer;
        if (!map.contains(key))
            map.set(key, (short) next++);
    }
}
