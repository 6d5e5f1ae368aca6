// The resource side of a schematic: the report of what its DSP modules need of the processor, the
// placement of the modules on the cores within the MIPS budget, the memory capacities and the
// per-core limits of their definitions, and the checks that refuse or question a design the
// processor cannot carry.

#include "model/container/XSchematicContainer.h"

#include <algorithm>
#include <iterator>
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "model/component/XMessageBox.h"
#include "model/dsp/XDSPCompilableComponent.h"
#include "object/XDSPModuleDefinition.h"

namespace
{
constexpr int C_mipsOverMaximumText = 264;
constexpr int C_mipsQuestionText = 265;
constexpr int C_memoryOverMaximumText = 266;
constexpr int C_designTooLargeText = 267;
constexpr int C_cannotLoadText = 268;
constexpr int C_tooManyModulesText = 356;
constexpr int C_reduceModulesText = 357;

/** What the processor of one DSP family keeps for itself and where its MIPS warnings start. */
struct XDSPFamilyBudget
{
    /** The share of every core's maximum MIPS held back (single precision, as the processor
        figures are given). */
    float reserve;
    /** Largest MIPS percentage passed without the alert, normally and for a super user. */
    double threshold;
    double superUserThreshold;
};
// The DSP type is the index, so the order of the rows is fixed. The size of the table also sets
// the range test in xbudget, and an added row is picked up there by itself.
const XDSPFamilyBudget C_familyBudgets[] = {
    { 0.13f, 120.0, 120.0 }, // Brivanta
    { 0.15f, 130.0, 300.0 }, // Kaltor
    { 0.15f, 130.0, 300.0 }, // Dalmirante
};
// With the threshold equal to the question limit, an unknown family is never asked the MIPS
// question: whatever is above 100 percent is refused first.
const XDSPFamilyBudget C_unknownFamilyBudget { 0.0f, 100.0, 100.0 };
/** Largest MIPS percentage passed without the question, largest memory percentage passed. */
constexpr double C_mipsQuestionLimit = 100.0;
constexpr double C_memoryLimit = 100.0;
/** Data memory A taken by every audio and every logic buffer. */
constexpr long long C_audioBufferMemory = 64;
constexpr long long C_logicBufferMemory = 1;
/** What the memory still to place must leave free on the remaining cores before a core is left
    early to spread the MIPS. */
constexpr double C_balancingMargin = 1.1;
/** MIPS every audio buffer crossing cores costs each core. */
constexpr int C_interCoreBufferMIPS = 300;
/** The first module number of a core is the core times this. */
constexpr unsigned int C_moduleNumbersPerCore = 4096;
/** Labels of the memory kinds in the memory warning, capacity order. */
const char* const C_memoryLabels[XSchematicContainer::C_memoryKinds] = {
    "Data Mem A ", "Data Mem B ", "Program Mem A ", "Program Mem B ", "Instruction Mem A ", "Instruction Mem B ",
    "External Mem ",
};

const XDSPFamilyBudget& xbudget(int dspType)
{
    // The size is cast to int so that the comparison stays signed. Types -1 and 3 both get the
    // unknown budget.
    return dspType >= 0 && dspType < (int) std::size(C_familyBudgets) ? C_familyBudgets[dspType]
                                                                       : C_unknownFamilyBudget;
}

/** The module's definition when it has a figure block for the DSP type. */
const XDSPModuleDefinition* xfamilyDefinition(XDSPCompilableComponent* module, int dspType)
{
    // The range test protects the callers, which index the per-family arrays of the definition
    // with the DSP type directly. The result can still be null for a module without a definition,
    // so every caller tests it.
    if (module == nullptr || dspType < 0 || dspType >= XDSPModuleDefinition::C_familyCount)
        return nullptr;
    return module->XgetDSPModuleDefinition();
}

// Shared costs and per-core limits hold for one core, so all three are emptied together when a
// core is left. The next module costed from a group then carries the shared figure again.
void xclearPlacementState(juce::Array<unsigned int>& mipsGroups, juce::Array<unsigned int>& memoryGroups,
                          juce::HashMap<unsigned int, unsigned int>& limits)
{
    mipsGroups.clearQuick();
    memoryGroups.clearQuick();
    limits.clear();
}

// Returns false so that a check can leave with this call as its result. The log gets the precise
// reason, while the user text is the same for every resource refusal.
bool xresourceFailure(DormekResultStatus& status, juce::String& message, const char* log)
{
    XLogger::Xlog(XLOG_ERROR, juce::String("XSchematicContainer::xpreCompileSchematic: ") + log);
    message = XLiteral::XgetText(C_designTooLargeText);
    status = 2;
    return false;
}
} // namespace

// Gives what is left for modules. With a capacity of 10000, 20 audio and 40 logic buffers take 20
// * 64 + 40 = 1320 of data memory A and leave 8680. The result is signed because the buffers may
// need more than there is, and callers must expect 0 or less.
long long XSchematicContainer::xmoduleMemoryCapacity(int kind, long long bufferMemory) const
{
    // A capacity of 0 is one the processor does not give; only a given one holds the buffers.
    const auto capacity = (long long) memoryCapacity[kind];
    return kind == 0 && capacity != 0 ? capacity - bufferMemory : capacity;
}

namespace
{
/** The share of amount spread over cores in percent of a capacity that is not 0. When the buffers
    alone fill data memory A, the kind is over its capacity by what the buffers and the modules take
    together. */
double xmemoryPercentage(double amount, double cores, long long moduleCapacity, unsigned int capacity,
                         long long bufferMemory)
{
    // An amount of 3000 on 2 cores with 6000 each for modules gives 25 percent.
    if (moduleCapacity > 0)
        return amount * 100.0 / cores / (double) moduleCapacity;
    // Measuring against the full capacity avoids a division by 0 or a negative percentage. With a
    // capacity of 1000, buffers of 1280 and modules of 200 on one core the result is 148 percent.
    return (amount / cores + (double) bufferMemory) * 100.0 / (double) capacity;
}
} // namespace

// Sums the needs of all DSP modules as if they were spread evenly, without deciding where each one
// runs. The totals are handed back only when the resources are marked stale; otherwise the call
// returns at once and leaves the caller's variables as they were.
void XSchematicContainer::xreGenerateSchematicResource(bool recalculate, int audioBuffers, int logicBuffers,
                                                       unsigned int& totalMIPS, unsigned int* memoryTotals)
{
    if (!resourceStale)
        return;
    // Buffer counts of 0 or less mean that none are known. Audio then falls back on the two device
    // figures, and logic counts as 0. The sum is made in 64 bits so that it cannot overflow.
    const long long audio = audioBuffers > 0 ? audioBuffers : (long long) deviceFigures[0] + deviceFigures[1];
    const long long logic = logicBuffers > 0 ? logicBuffers : 0;
    const long long bufferMemory = C_audioBufferMemory * audio + C_logicBufferMemory * logic;
    // The total starts with the reserve of all cores: 2 cores of 1000 MIPS at 0.15 begin with 300
    // before the first module is added.
    totalMIPS = (unsigned int) ((double) (mipsCapacity * numDSPCores) * (double) xbudget(dspType).reserve);
    std::fill(memoryTotals, memoryTotals + C_memoryKinds, 0u);

    juce::Array<unsigned int> mipsGroups, memoryGroups;
    juce::HashMap<unsigned int, unsigned int> limits;
    xinitialObjectPerCoreLimit();
    for (auto* child : children)
    {
        auto* module = dynamic_cast<XDSPCompilableComponent*>(child);
        if (module == nullptr)
            continue;
        // A module over its per-core limit would need another core, so the bookkeeping starts
        // afresh and the shared costs are counted again from this module on.
        if (xcheckOverObjectPerCoreLimit(module, limits))
            xclearPlacementState(mipsGroups, memoryGroups, limits);
        unsigned int mips = 0;
        unsigned int memory[C_memoryKinds] = {};
        xobtainComponentResource(module, recalculate, mips, memory, mipsGroups, memoryGroups);
        totalMIPS += mips;
        for (int kind = 0; kind < C_memoryKinds; ++kind)
            memoryTotals[kind] += memory[kind];
        // Booking comes after costing. The other way round, the first module of a group would find
        // its own group already booked and would count as free.
        xassignObjectPerCoreLimit(module, mipsGroups, memoryGroups, limits);
        // Any earlier placement is dropped; xplaceModulesOnCores sets the real core afterwards.
        module->coreNumber = 0;
    }

    // Every core shows the average of an even spread.
    const unsigned int cores = numDSPCores;
    for (unsigned int core = 0; core < cores && core < (unsigned int) C_maxCores; ++core)
    {
        // A total of 1400 MIPS on 2 cores of 1000 shows 70 percent on each. Without a capacity the
        // former figure stays. A core count of 0 does not reach this division because the loop
        // does not run.
        if (mipsCapacity != 0)
            mipsUse[core] = (double) totalMIPS * 100.0 / (double) cores / (double) mipsCapacity;
        for (int kind = 0; kind < C_memoryKinds; ++kind)
            if (memoryCapacity[kind] != 0)
                memoryUse[core][kind] = xmemoryPercentage((double) memoryTotals[kind], (double) cores,
                                                          xmoduleMemoryCapacity(kind, bufferMemory),
                                                          memoryCapacity[kind], bufferMemory);
    }
    resourceStale = false;
}

void XSchematicContainer::xobtainComponentResource(XDSPCompilableComponent* module, bool recalculate,
                                                   unsigned int& mips, unsigned int* memory,
                                                   juce::Array<unsigned int>& mipsGroups,
                                                   juce::Array<unsigned int>& memoryGroups)
{
    // The figures are kept in the module, so the placement can read them again without a new
    // calculation once the report has refreshed them.
    if (recalculate)
        module->XcalculateModuleResource(mipsCapacity, memoryCapacity, samplingRate);
    mips = module->mipsFigure;
    std::copy(module->memoryFigures, module->memoryFigures + C_memoryKinds, memory);
    const XDSPModuleDefinition* definition = xfamilyDefinition(module, dspType);
    if (definition == nullptr)
        return;
    const int t = dspType;
    const auto mipsGroup = (unsigned int) definition->singleMIPSGroup[t];
    // Group 0 means no group. For any other group the first module on a core carries the MIPS and
    // the later ones cost nothing.
    if (definition->singleMIPS[t] && mipsGroup != 0 && mipsGroups.contains(mipsGroup))
        mips = 0;
    const auto memoryGroup = (unsigned int) definition->singleMemoryGroup[t];
    if (memoryGroup == 0)
        return;
    // In a memory group the base replaces the module's own figure, once per core. With bases of
    // 500 and 0 and own figures of 700 and 40, the first module costs 500 and 40 and the next one
    // 0 and 40. A kind whose base is 0 is not shared and keeps the module's figure.
    const bool paid = memoryGroups.contains(memoryGroup);
    for (int kind = 0; kind < C_memoryKinds; ++kind)
        if (const int base = definition->singleMemoryBase[t][kind]; base != 0)
            memory[kind] = paid ? 0u : (unsigned int) base;
}

// Books a module on the current core: it uses up one place of its limit and marks its groups as
// paid. Call it after xobtainComponentResource and after any clearing for a new core, otherwise
// the module is booked on the core just left.
void XSchematicContainer::xassignObjectPerCoreLimit(XDSPCompilableComponent* module,
                                                    juce::Array<unsigned int>& mipsGroups,
                                                    juce::Array<unsigned int>& memoryGroups,
                                                    juce::HashMap<unsigned int, unsigned int>& limits)
{
    const XDSPModuleDefinition* definition = xfamilyDefinition(module, dspType);
    if (definition == nullptr)
        return;
    const int t = dspType;
    if (definition->limited && definition->perCoreLimit[t] != 0)
    {
        const auto id = (unsigned int) module->objectID;
        unsigned int left = (unsigned int) definition->perCoreLimit[t];
        if (limits.contains(id))
        {
            if (limits[id] != 0)
                left = limits[id];
            else // a module with nothing left starts a new core before it is booked
                XLogger::Xlog(XLOG_ERROR,
                              "XSchematicContainer::xassignObjectPerCoreLimit: ***** Should not hit this case. Program error!");
        }
        // The map holds the places left for each object ID. A limit of 4 stores 3 after the first
        // module and 0 after the fourth, and an ID not in the map has its full limit.
        limits.set(id, left - 1);
    }
    if (definition->singleMIPS[t] && definition->singleMIPSGroup[t] != 0)
        mipsGroups.addIfNotAlreadyThere((unsigned int) definition->singleMIPSGroup[t]);
    if (definition->singleMemoryBase[t][0] != 0 && definition->singleMemoryGroup[t] != 0)
        memoryGroups.addIfNotAlreadyThere((unsigned int) definition->singleMemoryGroup[t]);
}

void XSchematicContainer::xfinishCore(unsigned int core, unsigned int mips, const unsigned int* memory,
                                      long long bufferMemory)
{
    if (core >= (unsigned int) C_maxCores)
        return; // the report keeps three cores
    // The MIPS passed in already include the reserve: 150 reserved and 700 for modules on a core
    // of 1000 show 85 percent.
    if (mipsCapacity != 0)
        mipsUse[core] = (double) mips * 100.0 / (double) mipsCapacity;
    for (int kind = 0; kind < C_memoryKinds; ++kind)
        if (memoryCapacity[kind] != 0)
            memoryUse[core][kind] = xmemoryPercentage((double) memory[kind], 1.0,
                                                      xmoduleMemoryCapacity(kind, bufferMemory), memoryCapacity[kind],
                                                      bufferMemory);
}

// Makes one pass through the sequence and only moves forward, so the core numbers never fall along
// it. The result is true when a module limit could not be kept, with the text in message; even
// then every module gets a core and a number.
bool XSchematicContainer::xplaceModulesOnCores(const juce::Array<XDSPCompilableComponent*>& sequence,
                                               juce::String& message)
{
    unsigned int totalMIPS = 0;
    unsigned int memoryTotals[C_memoryKinds] = {};
    // Marking the resources stale forces the report to run, as the target and the memory still to
    // place are taken from its results.
    resourceStale = true;
    xreGenerateSchematicResource(true, audioIOBufferCount, logicIOBufferCount, totalMIPS, memoryTotals);

    const long long audio = audioIOBufferCount > 0 ? audioIOBufferCount
                                                   : (long long) deviceFigures[0] + deviceFigures[1];
    const long long logic = logicIOBufferCount > 0 ? logicIOBufferCount : 0;
    const long long bufferMemory = C_audioBufferMemory * audio + C_logicBufferMemory * logic;
    const float reserve = xbudget(dspType).reserve;
    // The fraction is cut off and not rounded. 0.13 in single precision lies slightly below 0.13,
    // so 1000 MIPS reserve 129 and not 130.
    const auto reserveMIPS = (unsigned int) ((double) reserve * (double) mipsCapacity);
    // The report has just put the average load into entry 0, so 70 percent of 1000 gives a target
    // of 700 MIPS per core. This must be read before the loop below overwrites the entry.
    const auto target = (unsigned int) (mipsUse[0] * (double) mipsCapacity / 100.0);
    // A file may give no core count; the modules then run on the one core there is.
    const unsigned int cores = juce::jmax(1u, numDSPCores);
    const unsigned int lastCore = cores - 1;

    for (unsigned int core = 0; core < numDSPCores && core < (unsigned int) C_maxCores; ++core)
    {
        mipsUse[core] = (double) reserve;
        std::fill(memoryUse[core], memoryUse[core] + C_memoryKinds, 0.0);
    }

    message = {};
    juce::Array<unsigned int> mipsGroups, memoryGroups;
    juce::HashMap<unsigned int, unsigned int> limits;
    xinitialObjectPerCoreLimit();

    bool placementError = false;
    unsigned int core = 0;
    unsigned int moduleNumber = 0;
    unsigned int coreMIPS = reserveMIPS;
    unsigned int coreMemory[C_memoryKinds] = {};
    // Signed, because more can be taken off than the report added up: a shared cost is paid again
    // whenever a new core is begun.
    long long toPlace[C_memoryKinds];
    for (int kind = 0; kind < C_memoryKinds; ++kind)
        toPlace[kind] = memoryTotals[kind];

    for (auto* module : sequence)
    {
        bool newCore = false;
        const bool overLimit = xcheckOverObjectPerCoreLimit(module, limits);
        if (overLimit)
        {
            // Clearing before the costing below makes this module carry its shared costs in full
            // on the core it is about to open.
            xclearPlacementState(mipsGroups, memoryGroups, limits);
            if (core == lastCore)
            {
                const XDSPModuleDefinition* definition = module->XgetDSPModuleDefinition();
                message = XLiteral::XgetText(C_tooManyModulesText)
                          + (definition != nullptr ? definition->description : juce::String())
                          + XLiteral::XgetText(C_reduceModulesText);
                // The placement goes on after the error, so the core figures are still complete. A
                // later module over its limit replaces the text.
                placementError = true;
            }
            newCore = true;
        }
        unsigned int mips = 0;
        unsigned int memory[C_memoryKinds] = {};
        xobtainComponentResource(module, false, mips, memory, mipsGroups, memoryGroups);

        if (!overLimit)
        {
            // A module that costs no MIPS does not trigger the early move, since moving it would
            // not relieve the core.
            if (mips != 0 && coreMIPS > target)
            {
                // Leave the core early to spread the MIPS, when the memory still to place fits the
                // cores after this one.
                const double coresAfter = (double) (cores - core - 1);
                // The current module is still part of what is left to place. With 2 cores to come
                // of 5000 each, 9000 to place counts as 9900 and fits, while 9200 counts as 10120
                // and does not.
                bool fits = true;
                for (int kind = 0; kind < C_memoryKinds && fits; ++kind)
                    fits = (double) toPlace[kind] * C_balancingMargin
                           <= (double) xmoduleMemoryCapacity(kind, bufferMemory) * coresAfter;
                // When the rest would not fit, the module stays here in spite of the target, and
                // only the memory test below can still open a new core.
                newCore = fits;
            }
            else if (mipsCapacity > target && (unsigned long long) coreMIPS + mips > mipsCapacity)
                newCore = true;
            // Reaching the module capacity exactly already counts as full. Kinds without a
            // capacity are not tested.
            for (int kind = 0; kind < C_memoryKinds && !newCore; ++kind)
                newCore = memoryCapacity[kind] != 0
                          && (long long) coreMemory[kind] + memory[kind] >= xmoduleMemoryCapacity(kind, bufferMemory);
        }

        const bool output = module->XisOutput();
        // A feedback module stays on the current core whatever the tests say, and on the last core
        // there is nowhere left to go, so both take the other branch. An output module moves even
        // when the current core has room.
        if ((newCore || output) && !module->XisFeedback() && core != lastCore)
        {
            // The core is closed while its sums are intact; the next lines restart them with the
            // current module as the first on the new core.
            xfinishCore(core, coreMIPS, coreMemory, bufferMemory);
            std::copy(memory, memory + C_memoryKinds, coreMemory);
            coreMIPS = reserveMIPS + mips;
            xclearPlacementState(mipsGroups, memoryGroups, limits);
            if (output)
            {
                // An output module runs on the last core; the cores between carry the reserve only.
                const unsigned int none[C_memoryKinds] = {};
                for (unsigned int passed = core + 1; passed < lastCore; ++passed)
                    xfinishCore(passed, reserveMIPS, none, bufferMemory);
                // Since modules never move back, everything after an output module stays on the
                // last core too.
                core = lastCore;
            }
            else
                ++core;
            // Numbers restart with each core, so core 1 begins at 4096 and its third module gets
            // 4098. Numbers skipped at the end of a core stay unused.
            moduleNumber = core * C_moduleNumbersPerCore;
        }
        else
        {
            for (int kind = 0; kind < C_memoryKinds; ++kind)
                coreMemory[kind] += memory[kind];
            coreMIPS += mips;
        }

        // Done after a possible clearing above, so the module counts against the core it really
        // runs on.
        xassignObjectPerCoreLimit(module, mipsGroups, memoryGroups, limits);
        for (int kind = 0; kind < C_memoryKinds; ++kind)
            toPlace[kind] -= memory[kind];
        module->coreNumber = (int) core;
        module->dynamicID = (unsigned short) moduleNumber++;
    }
    // The loop closes a core only on leaving it, so the last one in use is closed here. An empty
    // sequence ends with core 0 showing just the reserve.
    xfinishCore(core, coreMIPS, coreMemory, bufferMemory);
    resourceStale = false;
    return placementError;
}

// Judges the figures left by the placement. The surcharge is added on top of them, so this runs
// once after each placement; a second call would add it again.
bool XSchematicContainer::xcheckDesignResources(bool report, unsigned short interCoreAudioMark,
                                                unsigned short audioMarkAtEntry, bool placementError,
                                                DormekResultStatus& status, juce::String& message)
{
    const unsigned int keptCores = juce::jmin(numDSPCores, (unsigned int) C_maxCores);
    if (numDSPCores > 1 && mipsCapacity != 0)
    {
        const int crossing = (int) interCoreAudioMark - (int) audioMarkAtEntry;
        // One buffer is charged even when none crosses. With 3 crossing buffers each core pays 4 *
        // 300 = 1200 MIPS, which is 2 percent of a capacity of 60000.
        const double surcharge = (double) (crossing * C_interCoreBufferMIPS + C_interCoreBufferMIPS) * 100.0
                                 / (double) mipsCapacity;
        for (unsigned int core = 0; core < keptCores; ++core)
            mipsUse[core] += surcharge;
    }

    double largestMIPS = 0.0;
    double largestMemory[C_memoryKinds] = {};
    for (unsigned int core = 0; core < keptCores; ++core)
    {
        largestMIPS = juce::jmax(largestMIPS, mipsUse[core]);
        // The largest value is kept for each kind separately, so the figures shown together may
        // come from different cores.
        for (int kind = 0; kind < C_memoryKinds; ++kind)
            largestMemory[kind] = juce::jmax(largestMemory[kind], memoryUse[core][kind]);
    }

    // Without the report no box is shown and no percentage refuses the design, but the placement
    // error below still does.
    if (report)
    {
        const XDSPFamilyBudget& budget = xbudget(dspType);
        const double threshold = XSystemSetting::C_Singleton.superUser ? budget.superUserThreshold : budget.threshold;
        // On a Kaltor, 140 percent is refused for a normal user, while a super user gets the
        // question below instead. Exactly 130 percent is not yet over the maximum.
        if (largestMIPS > threshold)
        {
            XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_mipsOverMaximumText)
                                             + XUtility::XformatGeneralDouble(largestMIPS) + "%\n\n"
                                             + XLiteral::XgetText(C_cannotLoadText));
            return xresourceFailure(status, message, "Design MIPS over the device maximum!");
        }
        // The question appears only above 100 percent, because the second operand is evaluated
        // last. Declining refuses the design, and agreeing leads on to the memory check.
        if (largestMIPS > C_mipsQuestionLimit && !XMessageBox::XshowYesNoMessage(XLiteral::XgetText(C_mipsQuestionText)))
            return xresourceFailure(status, message, "Design MIPS over the recommended limit refused!");
        if (std::any_of(std::begin(largestMemory), std::end(largestMemory),
                        [](double percentage) { return percentage > C_memoryLimit; }))
        {
            juce::String text = XLiteral::XgetText(C_memoryOverMaximumText);
            // The percent sign of a kind is written in front of the next label and the one for the
            // last kind after the loop, giving "Data Mem A 80% : Data Mem B 20%" and so on. All
            // kinds are listed, including those within their capacity.
            for (int kind = 0; kind < C_memoryKinds; ++kind)
                text << (kind == 0 ? "" : "% : ") << C_memoryLabels[kind]
                     << XUtility::XformatGeneralDouble(largestMemory[kind]);
            XMessageBox::XshowWarningMessage(text + "%\n\n" + XLiteral::XgetText(C_cannotLoadText));
            return xresourceFailure(status, message, "Design memory over the device maximum!");
        }
    }
    // Only the status is set here; message is left alone so that the text naming the module type,
    // written during the placement, is not lost.
    if (placementError)
    {
        XLogger::Xlog(XLOG_ERROR, "XSchematicContainer::xpreCompileSchematic: Too many DSP modules of one type!");
        status = 2;
        return false;
    }

    // -1 stands for no figure and remains when the device has no limited power capacity. A design
    // refused above returns earlier and keeps the previous value.
    phantomLoad = -1.0;
    if (limitedPowerCapacity != 0)
    {
        const int switchedOn = hardwareModule != nullptr ? hardwareModule->XcheckNumberOfLimitedPowerDSPParameter() : 0;
        // 3 parameters switched on with a capacity of 4 give 75 percent. Without a hardware module
        // the load is 0, which differs from the -1 for no figure.
        phantomLoad = (double) switchedOn * 100.0 / (double) limitedPowerCapacity;
    }
    return true;
}
