// The compile driver of a schematic and its pre-compile: processing order, I/O buffers, core
// placement (in XSchematicContainerPlacement.cpp) and the multi-core renumbering. The netlist,
// preset and 3rd-party writes follow in XSchematicContainerNetlist.cpp.

#include "model/container/XSchematicContainer.h"

#include <vector>

#include "core/XLiteral.h"
#include "core/XSystemSetting.h"
#include "model/component/XCompileFailure.h"
#include "model/component/XCompilableIO.h"
#include "model/dsp/XDSPCompilableComponent.h"
#include "model/dsp/XDSPFeedbackModuleComponent.h"
#include "model/dsp/XDSPModuleComponent.h"
#include "object/XDSPModuleDefinition.h"
#include "model/dsp/XDSPPhysicalIOCardComponent.h"
#include "model/container/XSortedInsert.h"

namespace
{
constexpr int C_moduleTypeText = 122;
constexpr int C_notSupportedByModelText = 123;
constexpr int C_notSupportedForRateText = 373;
constexpr unsigned short C_noBuffer = 0xFFFF;

/** Fixed module numbers of the CPU, hardware, system and core-2 system modules (0: not set). */
struct XSystemModuleNumbers
{
    unsigned short cpu, hardware, system, core2System;
};
// The last entry is 0, so xsetModuleNumber leaves the core-2 system module's number as it is for
// this type.
const XSystemModuleNumbers C_brivantaSystemNumbers { 0x0202, 0x0201, 0x01FF, 0 };
const XSystemModuleNumbers C_kaltorSystemNumbers { 0x0402, 0x0401, 0x03FF, 0x13FF };

// One linked input is enough. Points that are not compilable IO are passed over, and a module
// without inputs answers false.
bool xhasConnectedInput(const XCompilableComponent& module)
{
    for (auto* point : module.inputPoints)
        if (auto* input = dynamic_cast<XCompilableIO*>(point); input != nullptr && input->hasLink)
            return true;
    return false;
}

// A null module or one of another class is ignored, since the cast then gives null; callers can
// pass modules that may not exist.
void xsetModuleNumber(XCompilableComponent* module, unsigned short number)
{
    if (auto* dsp = dynamic_cast<XDSPCompilableComponent*>(module); dsp != nullptr && number != 0)
        dsp->dynamicID = number;
}
/** Step 7: for hop 1, 2, ... up to the module count, and while fewer modules than that are placed,
    every module of the hop is placed, in child order. Only hop 1 places a module whose hop count
    is another (the output half of a feedback module), so hop 1 asks every module and each later
    hop only the modules with that hop count: the same placements in the same order, without
    asking every module at every hop of a long chain. */
void xfillSequence(const juce::Array<XDSPCompilableComponent*>& modules, unsigned short moduleCount,
                   juce::Array<XDSPCompilableComponent*>& sequence, int& placed, unsigned short& audioMark,
                   unsigned short& logicMark)
{
    const int count = moduleCount;
    if (count == 0)
        return;
    // Hop 1 asks all modules, and only afterwards are the hop counts read for the grouping below.
    for (auto* module : modules)
        module->XfillInSequenceArray(1, sequence, placed, audioMark, logicMark);
    // One entry more than the count lets a hop number serve directly as the index: 5 modules give
    // indexes 0 to 5, of which 0 and 1 stay empty.
    std::vector<std::vector<XDSPCompilableComponent*>> byHop((size_t) count + 1);
    // The upper bound keeps the index inside the table. A module with a larger hop count is not
    // asked again, so it stays unplaced and the caller's check of the placed count reports it.
    for (auto* module : modules)
        if (module->hopCount >= 2 && module->hopCount <= count)
            byHop[(size_t) module->hopCount].push_back(module);
    for (int hop = 2; hop <= count && placed < count; ++hop)
        for (auto* module : byHop[(size_t) hop])
            module->XfillInSequenceArray(hop, sequence, placed, audioMark, logicMark);
}

template <class Card>
bool xis(XBaseObject* child)
{
    // Turns the class test into a plain function, so that the table below can hold it as data.
    return dynamic_cast<Card*>(child) != nullptr;
}

/** Buffer position of each physical I/O card class, in test order. */
struct XCardBufferPosition
{
    bool (*matches)(XBaseObject*);
    unsigned short position;
};
// The first matching row wins. A card class derived from another one in the table must therefore
// stand above it, or it would get the base class's position.
const XCardBufferPosition C_cardBufferPositions[] = {
    { xis<XDSPAudioPhysicalIOCardComponent>, 0 },
    { xis<XDSPNetworkPhysicalIOCardComponent>, 64 },
    { xis<XDSPNetworkLogicPhysicalIOCardComponent>, 64 },
    { xis<XDSPNetworkControlPhysicalIOCardComponent>, 320 },
    { xis<XDSPLogicPhysicalIOCardComponent>, 0 },
    { xis<XDSPRelayPhysicalOutputCardComponent>, 0 },
    { xis<XDSPTriggerActionIOCardComponent>, 128 },
    { xis<XDSPControlPhysicalIOCardComponent>, 256 },
    { xis<XDSPSerialPhysicalIOCardComponent>, 0 },
};
} // namespace

// Gives each card child the buffer position of its class; a child that matches no row is left
// alone. xrunPreCompile calls this before buffers are handed out.
void XSchematicContainer::xupdatePhysicalIOCardIOBufferPosition()
{
    for (auto* child : children)
        for (const auto& row : C_cardBufferPositions)
            if (row.matches(child))
            {
                // The cast is unchecked and relies on the matched row, so a class may enter the
                // table only if it derives from XDSPPhysicalIOCardComponent.
                static_cast<XDSPPhysicalIOCardComponent*>(child)->ioBufferBase = row.position;
                break;
            }
}

// Takes over the limits of a processor and recomputes the resource figures against them. The
// capacities and the rate have to be set before the recomputation at the end.
void XSchematicContainer::XsetDeviceResource(unsigned int maxMIPS, unsigned int* memory, unsigned int maxAudioIO,
                                             unsigned int maxNetworkIO, juce::Array<DormekDSPSamplingRate>& rates)
{
    mipsCapacity = maxMIPS;
    // A null pointer keeps the present capacities; otherwise the array must hold at least
    // C_memoryKinds entries.
    if (memory != nullptr)
        std::copy(memory, memory + C_memoryKinds, memoryCapacity);
    // The caller may pass the container's own list, in which case there is nothing to copy.
    if (&rates != &allowedSamplingRates)
        allowedSamplingRates = rates;
    // A rate the processor does not offer falls back to the first of its list. An empty list sets
    // no restriction and leaves the rate unchanged.
    if (!allowedSamplingRates.isEmpty() && !allowedSamplingRates.contains(samplingRate))
        samplingRate = allowedSamplingRates.getFirst();
    deviceFigures[0] = maxAudioIO;
    deviceFigures[1] = maxNetworkIO;
    // New capacities or a new rate make the held percentages those of another processor.
    resourceStale = true;
    // The totals are local and dropped on return; the arguments are needed just to make the call.
    unsigned int totalMIPS = 0;
    unsigned int memoryTotals[C_memoryKinds] = {};
    xreGenerateSchematicResource(true, 0, 0, totalMIPS, memoryTotals);
}

// Numbers and orders the modules, gives out I/O buffers, places the modules on cores and, with
// several cores, renumbers the buffers. The marks must arrive as the allocators set them on
// installation, because the entry values are used again for the renumbering and the resource
// check.
bool XSchematicContainer::xpreCompileSchematic(XBaseDevice* device, juce::Array<XDSPCompilableComponent*>& sequence,
                                               unsigned short& moduleCount, unsigned short& pinCount,
                                               unsigned short& audioMark, unsigned short& logicMark,
                                               unsigned short& interCoreAudioMark, unsigned short& interCoreLogicMark,
                                               bool& multiCore, juce::HashMap<short, short>& audioMap,
                                               juce::HashMap<short, short>& logicMap, bool report,
                                               DormekResultStatus& status, juce::String& message)
{
    if (device == nullptr)
        return XfailCompileInternal(status, message,
                                    "XSchematicContainer::xpreCompileSchematic: Null device passed in. Abort!",
                                    "SCH0001");
    // A type without an allocator family, or a run without installed allocators, never reaches a
    // buffer operation.
    if (!XSchematicIOBufferAllocators::XisKnownDSPType(dspType)
        || XCompilableComponent::C_audioIOBufferSequencePtr == nullptr
        || XCompilableComponent::C_logicIOBufferSequencePtr == nullptr)
        return XfailCompileInternal(status, message,
            "XSchematicContainer::xpreCompileSchematic: No IO buffer allocator for the DSP type. Abort!",
            "SCH0004");

    // Kept because the sequence step moves the marks on, while later steps need the starting
    // values.
    const unsigned short audioMarkAtEntry = audioMark, logicMarkAtEntry = logicMark;
    moduleCount = 0;
    pinCount = 0;
    juce::Array<XDSPCompilableComponent*> modules;
    for (auto* child : children)
        if (auto* module = dynamic_cast<XDSPCompilableComponent*>(child))
            modules.add(module);

    // A pass of its own, since moduleCount has to be final before it serves as hop count and as
    // the limit of the sequence.
    for (auto* module : modules)
        module->XcompileInitialization(moduleCount, pinCount);
    // Compilation starts from the modules that wait for no other: sources and those without a
    // linked input.
    for (auto* module : modules)
        if (module->XisSource() || !xhasConnectedInput(*module))
            module->XcompileObject();
    // Outputs and feedback modules get the highest hop, so in a design of 6 modules they are
    // placed at hop 6, after their feeders. It is set after the compile pass so that this value is
    // the one that stands.
    for (auto* module : modules)
        if (module->XisFeedback() || module->XisOutput())
            module->hopCount = moduleCount;

    int placed = 0;
    xfillSequence(modules, moduleCount, sequence, placed, audioMark, logicMark);

    // The marks must end up above the device's own physical buffers. With 32 audio and 64 network
    // channels the sum is 96: a mark of 40 or of 96 becomes 97, while 120 stays.
    const auto fixedAudio = (unsigned short) (deviceIOFigures.audio + deviceIOFigures.networkAudio);
    const auto fixedLogic = (unsigned short) (deviceIOFigures.logic + deviceIOFigures.control + deviceIOFigures.trigger);
    if (fixedAudio >= audioMark)
        audioMark = (unsigned short) (fixedAudio + 1);
    if (fixedLogic >= logicMark)
        logicMark = (unsigned short) (fixedLogic + 1);

    // Both the running count and the length of the sequence must equal the number of modules,
    // otherwise some module would be missing from the processing order.
    if (placed != (int) moduleCount || placed != sequence.size())
    {
        // With the pointers cleared, another pre-compile is refused at the top of this method
        // until allocators are installed again.
        XCompilableComponent::C_audioIOBufferSequencePtr = nullptr;
        XCompilableComponent::C_logicIOBufferSequencePtr = nullptr;
        return XfailCompileInternal(status, message,
                                    "XSchematicContainer::xpreCompileSchematic: Invalid Sequence!",
                                    "SCH0002");
    }
    // An exhausted allocator answers the no-buffer ID; outputs must never be compiled onto it.
    if (audioMark == C_noBuffer || logicMark == C_noBuffer)
    {
        XCompilableComponent::C_audioIOBufferSequencePtr = nullptr;
        XCompilableComponent::C_logicIOBufferSequencePtr = nullptr;
        return XfailCompileInternal(status, message,
                                    "XSchematicContainer::xpreCompileSchematic: IO buffers exhausted!",
                                    "SCH0012");
    }

    // Type 0 takes the first set; the check at the top has already turned away unknown types, so
    // the rest share the second.
    const auto& numbers = dspType == 0 ? C_brivantaSystemNumbers : C_kaltorSystemNumbers;
    xsetModuleNumber(cpuModule.get(), numbers.cpu);
    xsetModuleNumber(hardwareModule.get(), numbers.hardware);
    xsetModuleNumber(systemModule.get(), numbers.system);
    xsetModuleNumber(core2SystemModule.get(), numbers.core2System);
    // Turns the highest buffer ID into a count. IDs start at 0 for type 0, so a mark of 95 means
    // 96 buffers; for the others they start at 4096, so 4195 means 100.
    audioIOBufferCount = dspType == 0 ? audioMark + 1 : audioMark - 4095;
    logicIOBufferCount = dspType == 0 ? logicMark + 1 : logicMark - 4095;

    // A placement error does not end the run here. It is held and handed to the resource check,
    // which gives the final answer.
    const bool placementError = xplaceModulesOnCores(sequence, message);

    multiCore = false;
    // On a single core nothing is renumbered, so the inter-core marks simply equal the ordinary
    // ones.
    interCoreAudioMark = audioMark;
    interCoreLogicMark = logicMark;
    if (numDSPCores > 1)
    {
        multiCore = true;
        // Renumbering starts again from the entry marks and takes two passes, so that buffers
        // shared between cores get one unbroken range with the others behind it.
        unsigned short nextAudio = audioMarkAtEntry, nextLogic = logicMarkAtEntry;
        for (auto* module : sequence)
            module->XreMapInterCoreIOBuffers(audioMap, nextAudio, logicMap, nextLogic);
        // The next free number less one is the last one taken: 13 gives a mark of 12. It must be
        // read between the passes, before the second one moves the number on.
        interCoreAudioMark = (unsigned short) (nextAudio - 1);
        interCoreLogicMark = (unsigned short) (nextLogic - 1);
        for (auto* module : sequence)
            module->XreMapOtherIOBuffers(audioMap, nextAudio, logicMap, nextLogic);
    }
    return xcheckDesignResources(report, interCoreAudioMark, audioMarkAtEntry, placementError, status, message);
}

// Runs the pre-compile, then the netlist, then the device data, and stops at the first that fails,
// with status and message set by the failing step.
bool XSchematicContainer::XcompileSchematic(XBaseDevice* device, XDSPDormekNetlist* netlist, XDSPDormekPreset* preset,
                                            XDSPDormek3rdPartyControlConfig* thirdParty, DormekResultStatus& status,
                                            juce::String& message)
{
    if (device == nullptr || netlist == nullptr)
        return XfailCompileInternal(status, message,
                                    "XSchematicContainer::XcompileSchematic: Null device or netlist passed in. Abort!",
                                    "SCH0003");
    // Set before the allocators, which are built from these figures, and read again by the
    // pre-compile.
    deviceIOFigures = XDeviceIOFigures::XofDevice(device);
    // The allocators clear the compile-wide pointers when they go, on every way out below.
    XSchematicIOBufferAllocators allocators(deviceIOFigures);
    XPreCompileRun run;
    if (!xrunPreCompile(device, allocators, run, true, status, message))
        return false;
    // The netlist step needs both orders: the processing order and this copy sorted by component
    // ID. The device data needs the sorted one only.
    juce::Array<XDSPCompilableComponent*> byID = XsortByComponentID(run.sequence);
    if (!xgenerateSchematicNetlist(device, run.sequence, byID, netlist, numDSPCores, run.audioMark, run.logicMark,
                                   run.interCoreAudioMark, run.interCoreLogicMark, run.multiCore, run.audioMap,
                                   run.logicMap, status, message))
        return false;
    return xgenerateSchematicDeviceData(byID, netlist, preset, thirdParty, status, message);
}

// Common path of compiling and validating, which differ in the report flag passed down to the
// resource check.
bool XSchematicContainer::xrunPreCompile(XBaseDevice* device, XSchematicIOBufferAllocators& allocators,
                                         XPreCompileRun& run, bool report, DormekResultStatus& status,
                                         juce::String& message)
{
    xupdatePhysicalIOCardIOBufferPosition();
    // An unknown type leaves the pointers clear; the pre-compile refuses it.
    allocators.Xinstall(dspType, run.audioMark, run.logicMark, run.audioMap, run.logicMap);
    return xpreCompileSchematic(device, run.sequence, run.moduleCount, run.pinCount, run.audioMark, run.logicMark,
                                run.interCoreAudioMark, run.interCoreLogicMark, run.multiCore, run.audioMap,
                                run.logicMap, report, status, message);
}

// Builds a new list by sorted insertion and leaves the processing order in the argument untouched.
juce::Array<XDSPCompilableComponent*> XSchematicContainer::XsortByComponentID(
    const juce::Array<XDSPCompilableComponent*>& sequence)
{
    juce::Array<XDSPCompilableComponent*> byID;
    byID.ensureStorageAllocated(sequence.size());
    for (auto* module : sequence)
        XinsertSorted(byID, module, [](const XDSPCompilableComponent* a, const XDSPCompilableComponent* b) {
            return XcompareOrder(a->componentID, b->componentID);
        });
    return byID;
}

// The same pre-compile as a real compile, but without reporting and without writing a netlist. It
// still changes the modules' numbers, buffers and core placement.
bool XSchematicContainer::XvalidateSchematic(XBaseDevice* device, DormekResultStatus& status, juce::String& message)
{
    deviceIOFigures = XDeviceIOFigures::XofDevice(device);
    XSchematicIOBufferAllocators allocators(deviceIOFigures);
    XPreCompileRun run;
    return xrunPreCompile(device, allocators, run, false, status, message);
}

bool XSchematicContainer::XvalidateDSPModules(XBaseDevice* device, XPhysicalDevice*, juce::String& message)
{
    DormekResultStatus unused = 0; // this check reports through its message only
    if (device == nullptr)
        return XfailCompileInternal(unused, message,
                                    "XSchematicContainer::XvalidateDSPModules: Null device passed in. Abort!",
                                    "SCH0007");
    // The sampling rate is tested for the card-based types only; XreValidateDSPModule tests it for
    // every type.
    return xvalidateModules(processorName, dspType == 1 || dspType == 2, message);
}

// Takes the processor by name, so a design can be checked against a processor other than the one
// it is set to.
bool XSchematicContainer::XreValidateDSPModule(const juce::String& processor, juce::String& message)
{
    return xvalidateModules(processor, true, message);
}

// Does not stop at the first problem: each unsupported module adds its own line to the message, so
// the user sees them all at once.
bool XSchematicContainer::xvalidateModules(const juce::String& processor, bool testRate, juce::String& message)
{
    bool valid = true;
    for (auto* child : children)
    {
        auto* module = dynamic_cast<XDSPModuleComponent*>(child);
        if (module == nullptr)
            continue;
        // Clears the verdict of an earlier run, so a module that fits the new processor or rate
        // becomes valid again.
        module->isValid = true;
        const XDSPModuleDefinition* definition = module->XgetDSPModuleDefinition();
        const juce::String start = "\"" + module->name + "\"" + " -- " + XLiteral::XgetText(C_moduleTypeText) + "\""
                                   + (definition != nullptr ? definition->description : juce::String()) + "\"";
        // A missing definition fails the check as well, and its line shows an empty description.
        if (definition == nullptr || !definition->XisModuleSupportByProcessor(processor))
        {
            if (definition != nullptr)
                module->isValid = false;
            message += start + XLiteral::XgetText(C_notSupportedByModelText) + "\n";
            valid = false;
            // The tests below read the definition, which can be null here, so the module must be
            // left at this point.
            continue;
        }
        // The rate is used as an index into three names; a value outside 0 to 2 gives an empty
        // name in the message.
        const int rate = (int) samplingRate;
        if (testRate && !definition->XisModuleSupportSamplingRate(samplingRate))
        {
            module->isValid = false;
            message += start + XLiteral::XgetText(C_notSupportedForRateText)
                       + (rate >= 0 && rate < 3 ? XSystemSetting::C_samplingRateName[rate] : juce::String()) + "\n";
            valid = false;
        }
        // A feedback loop's input half runs on core 2: a smaller processor cannot close it.
        if (auto* loop = dynamic_cast<XDSPFeedbackModuleComponent*>(module))
            if (!loop->XvalidateCoreCount(numDSPCores, &message))
            {
                module->isValid = false;
                valid = false;
            }
    }
    return valid;
}
