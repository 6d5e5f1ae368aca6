// Splitting file targets that are all brackets (the hardest input: every "[" starts a candidate)
// against one plain pass over the same bytes, at 64 KiB, 1 MiB and 4 MiB: the ratio stays the same
// when the split takes time in proportion to the length. Run: build/tests/dozad_bench
#include <benchmark/benchmark.h>
#include <algorithm>
#include <string>
#include "net/XKaltorMessage.h"

namespace
{
std::string bracketTarget(size_t size)
{
    return std::string(size, '[') + "]";
}

void CountBracketsPlainPass(benchmark::State& state)
{
    const std::string target = bracketTarget((size_t) state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(std::count(target.begin(), target.end(), '['));
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) target.size());
}

void FileTargetOfBrackets(benchmark::State& state)
{
    const std::string target = bracketTarget((size_t) state.range(0));
    juce::Array<unsigned int> info;
    for (auto _ : state)
    {
        unsigned int nameLength = 0;
        benchmark::DoNotOptimize(XKaltorMessage::XinterpretFileTargetInfo(
            (const unsigned char*) target.data(), (unsigned int) target.size(), nameLength, info));
        benchmark::DoNotOptimize(nameLength);
    }
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) target.size());
}
} // namespace

BENCHMARK(CountBracketsPlainPass)->Arg(64 << 10)->Arg(1 << 20)->Arg(4 << 20);
BENCHMARK(FileTargetOfBrackets)->Arg(64 << 10)->Arg(1 << 20)->Arg(4 << 20);
