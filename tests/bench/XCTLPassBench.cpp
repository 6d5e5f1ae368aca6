// Control-logic passes: one pass over 1,000 blocks of a numbered design (AND, OR, XOR and NOT gates
// with two inputs, delays and flicker filters with one channel) in which 5 % of the 2,000 source
// slots changed, each due block found by its pass rule and run over the value table; against the
// same boolean operations in a plain loop over arrays (each gate's output recomputed when one of
// its inputs changed).
// Run: build/tests/dozad_bench --benchmark_filter=CTLPass
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>
#include "model/ctl/XCTLCompilableComponent.h"
#include "object/XDefinitionLibraryManager.h"

namespace
{
constexpr int C_blockCount = 1000;
constexpr int C_sourceCount = 2000;
constexpr int C_firstSource = 4098;
constexpr int C_firstOutput = C_firstSource + C_sourceCount;
constexpr int C_slotCount = C_firstOutput + C_blockCount;
// AND, OR, XOR, NOT, LDELAY, LFLICK.
constexpr DormekObjectID C_kinds[] = { 800100, 800101, 800103, 800102, 800104, 800107 };
constexpr int C_kindCount = (int) (sizeof(C_kinds) / sizeof(C_kinds[0]));

/** Input a of block i: a fixed scatter over the sources. */
int xsource(int block, int input)
{
    return (block * 7 + input * 1013) % C_sourceCount;
}

/** The value table and the blocks of the design. */
struct XBenchDesign
{
    XBenchDesign() : values((size_t) C_slotCount), pointers((size_t) C_slotCount), valid(C_slotCount), changed(C_slotCount)
    {
        auto& manager = XDefinitionLibraryManager::C_Singleton;
        if (manager.ctlLibrary.XgetDefinition(800100u) == nullptr)
            manager.XloadEmbeddedLibraries();
        for (size_t i = 0; i < values.size(); ++i)
            pointers[i] = &values[i];
        for (int s = 0; s < C_sourceCount; ++s)
        {
            values[(size_t) (C_firstSource + s)] = false;
            valid[(size_t) (C_firstSource + s)] = true;
        }
        for (int i = 0; i < C_blockCount; ++i)
        {
            const DormekObjectID kind = C_kinds[i % C_kindCount];
            std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(kind, nullptr, nullptr));
            auto* block = dynamic_cast<XCTLCompilableComponent*>(made.get());
            if (block == nullptr)
                std::abort();
            made.release();
            blocks.emplace_back(block);
            block->componentID = (unsigned short) (i + 1);
            block->numInGroup = kind == 800102 || kind >= 800104 ? 1 : 2;
            block->XreConstructIOPointsFromDefinition();
            for (int a = 0; a < block->numInputPoints; ++a)
                block->inputBuffers[a] = C_firstSource + xsource(i, a);
            block->outputBuffers[0] = C_firstOutput + i;
            block->XsetIOTableSize(C_slotCount);
            block->XinitializeProcessControl();
        }
    }

    /** The changed flags of the last pass cleared, then 5 % of the sources toggled. */
    void xchangeSources(int round)
    {
        std::fill(changed.begin(), changed.end(), false);
        for (int k = 0; k < C_sourceCount / 20; ++k)
        {
            const size_t slot = (size_t) (C_firstSource + (round * 97 + k * 20) % C_sourceCount);
            values[slot] = !(bool) values[slot];
            changed[slot] = true;
        }
    }

    std::vector<juce::var> values;
    std::vector<juce::var*> pointers;
    std::vector<char> valid, changed;
    std::vector<std::unique_ptr<XCTLCompilableComponent>> blocks;
};
} // namespace

static void BM_CTLPassOver1000Blocks(benchmark::State& state)
{
    XBenchDesign design;
    juce::Array<juce::String*> targets;
    juce::StringArray texts;
    auto* valid = reinterpret_cast<bool*>(design.valid.data());
    auto* changed = reinterpret_cast<bool*>(design.changed.data());
    int round = 0;
    int ran = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        design.xchangeSources(round++);
        targets.clearQuick();
        texts.clearQuick();
        state.ResumeTiming();
        for (auto& block : design.blocks)
            if (block->XneedToProcessModule(changed))
            {
                block->XprocessControlModule(design.pointers.data(), valid, changed, 0, targets, texts);
                ++ran;
            }
    }
    state.counters["due per pass"] = benchmark::Counter((double) ran / (double) std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_CTLPassOver1000Blocks);

static void BM_CTLPassBaselinePlainLoop(benchmark::State& state)
{
    std::vector<char> in((size_t) C_sourceCount), changed((size_t) C_sourceCount), out((size_t) C_blockCount);
    int round = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::fill(changed.begin(), changed.end(), 0);
        for (int k = 0; k < C_sourceCount / 20; ++k)
        {
            const size_t slot = (size_t) ((round * 97 + k * 20) % C_sourceCount);
            in[slot] = !in[slot];
            changed[slot] = 1;
        }
        ++round;
        state.ResumeTiming();
        for (int i = 0; i < C_blockCount; ++i)
        {
            const size_t a = (size_t) xsource(i, 0), b = (size_t) xsource(i, 1);
            switch (i % C_kindCount)
            {
                case 0: if (changed[a] || changed[b]) out[(size_t) i] = in[a] && in[b]; break;
                case 1: if (changed[a] || changed[b]) out[(size_t) i] = in[a] || in[b]; break;
                case 2: if (changed[a] || changed[b]) out[(size_t) i] = in[a] != in[b]; break;
                default: if (changed[a]) out[(size_t) i] = !in[a]; break;
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_CTLPassBaselinePlainLoop);
