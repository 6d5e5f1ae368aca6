// Card blocks of a card-based schematic: placing 24 analog input cards of 64 hardware points into
// slots 1 to 24 of a fresh schematic and rebuilding each with 48 points after the device's slot
// configuration changed, against creating the same points (24 modules of the card's definition
// with 64 points, then rebuilt with 48) on plain modules outside a schematic.
// Run: build/tests/dozad_bench --benchmark_filter=CardBlocks
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <vector>
#include "model/component/XModuleConnectivityComponent.h"
#include "model/container/XSchematicContainer.h"
#include "model/dsp/XDSPPhysicalIOCardComponent.h"
#include "object/XDefinitionLibraryManager.h"

namespace
{
// The object factory must give an XSchematicContainer for this id; any other result becomes null
// in the cast and aborts the run.
constexpr DormekObjectID C_schematicID = 130005;
constexpr DormekObjectID C_analogInputCard = 65527;
constexpr unsigned int C_slots = 24;
constexpr unsigned int C_points = 64;
// Kept different from C_points, so that the second step really changes the point count; both
// benchmarks check for 24 * 48 = 1152 points at the end.
constexpr unsigned int C_rebuiltPoints = 48;

// Looks for the card's definition first, so that the second benchmark to run finds the library
// filled; both call this before their loop, which keeps the load out of the timing.
void xloadLibraries()
{
    auto& manager = XDefinitionLibraryManager::C_Singleton;
    if (manager.dspLibrary.XgetDefinition(C_analogInputCard) == nullptr)
        manager.XloadEmbeddedLibraries();
}
} // namespace

static void BM_CardBlocksPlacedAndRebuilt(benchmark::State& state)
{
    xloadLibraries();
    int points = 0;
    for (auto _ : state)
    {
        std::unique_ptr<XSchematicContainer> schematic(
            dynamic_cast<XSchematicContainer*>(XBaseObject::XcreateObject(C_schematicID, nullptr, nullptr)));
        if (schematic == nullptr)
            std::abort();
        schematic->dspType = 1;
        // Slot numbers start at 1 and include C_slots.
        for (unsigned int slot = 1; slot <= C_slots; ++slot)
            schematic->XreplaceCardModuleToSchematic(C_analogInputCard, slot, C_points);
        // Reset in each round, because the check below expects the sum of one round, and the
        // counter after the loop reports the last one.
        points = 0;
        // Children that are not card blocks fail the cast and are passed over.
        for (auto* child : schematic->XgetChildren())
            if (auto* card = dynamic_cast<XDSPPhysicalIOCardComponent*>(child))
            {
                // The slot passed in is the one the card already has, so only the point count
                // differs.
                card->XsetCardSlotNumber(card->slotNumber, C_rebuiltPoints);
                points += card->numOutputPoints;
            }
        // A wrong total ends the process, so no time is reported for cards that were not rebuilt.
        if (points != (int) (C_slots * C_rebuiltPoints))
            std::abort();
    }
    state.counters["points"] = points;
}
BENCHMARK(BM_CardBlocksPlacedAndRebuilt)->Unit(benchmark::kMillisecond);

static void BM_CardBlocksBaselinePlainModules(benchmark::State& state)
{
    xloadLibraries();
    int points = 0;
    for (auto _ : state)
    {
        // Declared inside the loop, so destroying the modules is timed, as destroying the
        // schematic is in the other benchmark.
        std::vector<std::unique_ptr<XModuleConnectivityComponent>> modules;
        points = 0;
        for (unsigned int slot = 1; slot <= C_slots; ++slot)
        {
            auto module = std::make_unique<XModuleConnectivityComponent>();
            module->objectID = C_analogInputCard;
            module->XobjectInitialize();
            // numInGroup has to be set before each rebuild: the first gives 64 points, the second
            // 48.
            module->numInGroup = (int) C_points;
            module->XreConstructIOPointsFromDefinition();
            module->numInGroup = (int) C_rebuiltPoints;
            module->XreConstructIOPointsFromDefinition();
            // Read only after the second rebuild, so the 64 points of the first are not counted.
            points += module->numOutputPoints;
            modules.push_back(std::move(module));
        }
        if (points != (int) (C_slots * C_rebuiltPoints))
            std::abort();
    }
    state.counters["points"] = points;
}
BENCHMARK(BM_CardBlocksBaselinePlainModules)->Unit(benchmark::kMillisecond);
