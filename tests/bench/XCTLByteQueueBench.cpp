// The byte-stream queue block fed n streams of 1 KiB (100, 1,000 and 10,000) and drained one per
// pass: n / 10 passes in which each of its 10 inputs brings a new stream (the queue grows by 9 a
// pass, to 9,000 streams of 10,000), then passes with no new input until the queue is empty, each
// pass found due by the block's own rule; against a plain std::deque<juce::MemoryBlock> given the
// same blocks in the same steps. The cost per stream ("per stream", the time per item) stays flat
// from 100 to 10,000 streams when the block's work grows linearly.
// Each also reports the peak memory it held: the growth of the heap bytes in use (malloc's own
// count, mallinfo2: small and mapped chunks) from before the feed to the queue's fullest point, the
// largest over the iterations, in KiB ("peak heap KiB").
// Run: build/tests/dozad_bench --benchmark_filter=ByteQueue
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <algorithm>
#include <deque>
#include <memory>
#include <vector>
#include "model/ctl/XCTLByteStreamFlowBlocks.h"
#include "object/XDefinitionLibraryManager.h"

namespace
{
constexpr size_t C_streamBytes = 1024;
constexpr int C_inputs = 10;
constexpr DormekObjectID C_queueKind = 800409;
// Slots: the inputs 1..10 (slot 0 stands for an unconnected pin), the output 11.
constexpr int C_firstInputSlot = 1;
constexpr int C_outputSlot = C_firstInputSlot + C_inputs;
constexpr int C_slotCount = C_outputSlot + 1;

/** Heap bytes in use, as malloc counts them. */
double xheapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return (double) (info.uordblks + info.hblkhd);
}

/** count distinct streams of 1 KiB. */
std::vector<juce::MemoryBlock> xstreams(int count)
{
    std::vector<juce::MemoryBlock> streams;
    streams.reserve((size_t) count);
    for (int n = 0; n < count; ++n)
    {
        juce::MemoryBlock bytes(C_streamBytes);
        auto* data = static_cast<unsigned char*>(bytes.getData());
        for (size_t b = 0; b < C_streamBytes; ++b)
            data[b] = (unsigned char) ((size_t) n * 31u + b);
        streams.push_back(std::move(bytes));
    }
    return streams;
}

/** The time per stream as a counter of its own. */
void xreportPerStream(benchmark::State& state, int streams)
{
    state.SetItemsProcessed(state.iterations() * streams);
    state.counters["per stream"] = benchmark::Counter((double) state.iterations() * streams,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

static void BM_ByteQueueBlockStreams(benchmark::State& state)
{
    const int streamCount = (int) state.range(0);
    const int feedPasses = streamCount / C_inputs;
    auto& manager = XDefinitionLibraryManager::C_Singleton;
    if (manager.ctlLibrary.XgetDefinition(C_queueKind) == nullptr)
        manager.XloadEmbeddedLibraries();
    std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(C_queueKind, nullptr, nullptr));
    auto* queueBlock = dynamic_cast<XCTLBQUEUE_CComponent*>(made.get());
    if (queueBlock == nullptr)
        std::abort();
    made.release();
    std::unique_ptr<XCTLBQUEUE_CComponent> block(queueBlock);
    block->componentID = 1;
    block->numInGroup = C_inputs;
    block->XreConstructIOPointsFromDefinition();
    if (block->numInputPoints != C_inputs)
        std::abort();
    for (int i = 0; i < C_inputs; ++i)
        block->inputBuffers[i] = C_firstInputSlot + i;
    block->outputBuffers[0] = C_outputSlot;
    block->XsetIOTableSize(C_slotCount);

    std::vector<juce::var> streams;
    for (auto& bytes : xstreams(streamCount))
        streams.emplace_back(bytes);
    std::vector<juce::var> values((size_t) C_slotCount);
    std::vector<juce::var*> pointers((size_t) C_slotCount);
    std::vector<char> validFlags((size_t) C_slotCount, 0), changedFlags((size_t) C_slotCount, 0);
    auto* valid = reinterpret_cast<bool*>(validFlags.data());
    auto* changed = reinterpret_cast<bool*>(changedFlags.data());
    juce::Array<juce::String*> targets;
    juce::StringArray texts;
    double peak = 0.0;
    int64_t passes = 0;
    auto pass = [&]() {
        targets.clearQuick();
        texts.clearQuick();
        if (!block->XneedToProcessModule(changed))
            return false;
        block->XprocessControlModule(pointers.data(), valid, changed, 0, targets, texts);
        ++passes;
        return true;
    };
    for (auto _ : state)
    {
        state.PauseTiming();
        block->XinitializeProcessControl();
        for (size_t s = 0; s < pointers.size(); ++s)
        {
            values[s] = juce::var();
            pointers[s] = &values[s];
        }
        std::fill(validFlags.begin(), validFlags.end(), 0);
        const double before = xheapInUse();
        state.ResumeTiming();
        // Each input slot points at the next stream: the feed itself copies nothing.
        for (int p = 0; p < feedPasses; ++p)
        {
            for (int i = 0; i < C_inputs; ++i)
            {
                const int slot = C_firstInputSlot + i;
                pointers[(size_t) slot] = &streams[(size_t) (p * C_inputs + i)];
                valid[slot] = true;
                changed[slot] = true;
            }
            pass();
            changed[C_outputSlot] = false;
        }
        state.PauseTiming();
        peak = std::max(peak, xheapInUse() - before);
        std::fill(changedFlags.begin(), changedFlags.end(), 0);
        state.ResumeTiming();
        while (pass())
            changed[C_outputSlot] = false;
        benchmark::DoNotOptimize(values[(size_t) C_outputSlot]);
    }
    if (!block->queue.empty() || passes != (int64_t) streamCount * state.iterations())
        state.SkipWithError("not every stream was queued and drained one per pass");
    state.counters["passes"] = benchmark::Counter((double) passes / (double) std::max<int64_t>(1, state.iterations()));
    state.counters["peak heap KiB"] = peak / 1024.0;
    xreportPerStream(state, streamCount);
}
BENCHMARK(BM_ByteQueueBlockStreams)->ArgName("streams")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

static void BM_ByteQueueBaselinePlainDeque(benchmark::State& state)
{
    const int streamCount = (int) state.range(0);
    const int feedPasses = streamCount / C_inputs;
    const std::vector<juce::MemoryBlock> streams = xstreams(streamCount);
    juce::MemoryBlock output;
    double peak = 0.0;
    for (auto _ : state)
    {
        std::deque<juce::MemoryBlock> queue;
        state.PauseTiming();
        output.reset();
        const double before = xheapInUse();
        state.ResumeTiming();
        for (int p = 0; p < feedPasses; ++p)
        {
            for (int i = 0; i < C_inputs; ++i)
                queue.push_back(streams[(size_t) (p * C_inputs + i)]);
            output = std::move(queue.front());
            queue.pop_front();
        }
        state.PauseTiming();
        peak = std::max(peak, xheapInUse() - before);
        state.ResumeTiming();
        while (!queue.empty())
        {
            output = std::move(queue.front());
            queue.pop_front();
        }
        benchmark::DoNotOptimize(output.getData());
    }
    state.counters["peak heap KiB"] = peak / 1024.0;
    xreportPerStream(state, streamCount);
}
BENCHMARK(BM_ByteQueueBaselinePlainDeque)->ArgName("streams")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
