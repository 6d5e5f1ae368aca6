// Reading the ten embedded definition libraries into element trees: the system's XML reader
// against the toolkit's own parser (the baseline, given the same bytes as text, as the reader
// before it did). Run: build/tests/dozad_bench --benchmark_filter=EmbeddedLibraries
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>
#include "object/XDefinitionLibraryManager.h"
#include "object/XObjectDefinitionLibrary.h"
#include "core/XXMLUtility.h"

namespace
{
struct Document
{
    const char* name;
    const char* data;
    size_t size;
};

const std::vector<Document>& libraries()
{
    static const std::vector<Document> documents = [] {
        std::vector<Document> d;
        for (const char* name : XDefinitionLibraryManager::C_libraryDocumentName)
        {
            int size = 0;
            const char* data = XObjectDefinitionLibrary::XgetEmbeddedResource(name, size);
            if (data != nullptr && size > 0)
                d.push_back({ name, data, std::strlen(data) });
        }
        return d;
    }();
    return documents;
}

void setBytes(benchmark::State& state)
{
    size_t bytes = 0;
    for (const auto& document : libraries())
        bytes += document.size;
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) bytes);
    state.counters["documents"] = (double) libraries().size();
}

/** All ten libraries through the toolkit's parser; false when one does not parse. */
bool xtoolkitParse()
{
    bool all = true;
    for (const auto& document : libraries())
    {
        juce::XmlDocument parser(juce::String::fromUTF8(document.data, (int) document.size));
        std::unique_ptr<juce::XmlElement> root(parser.getDocumentElement());
        all = all && root != nullptr;
        benchmark::DoNotOptimize(root.get());
    }
    return all;
}

/** All ten libraries through the system's reader. */
bool xsystemRead()
{
    bool all = true;
    for (const auto& document : libraries())
    {
        std::unique_ptr<juce::XmlElement> root = XXMLUtility::XparseXML(document.data, document.size, document.name);
        all = all && root != nullptr;
        benchmark::DoNotOptimize(root.get());
    }
    return all;
}

// Both share the process's heap, whose state after one benchmark slows the next one's allocations:
// each first reads the libraries untimed until its own allocations have settled.
constexpr int C_warmUpRounds = 100;

void EmbeddedLibrariesToolkitParser(benchmark::State& state)
{
    for (int i = 0; i < C_warmUpRounds; ++i)
        xtoolkitParse();
    for (auto _ : state)
        if (!xtoolkitParse())
            state.SkipWithError("a library does not parse");
    setBytes(state);
}

void EmbeddedLibrariesSystemReader(benchmark::State& state)
{
    for (int i = 0; i < C_warmUpRounds; ++i)
        xsystemRead();
    for (auto _ : state)
        if (!xsystemRead())
            state.SkipWithError("a library does not parse");
    setBytes(state);
}
} // namespace

BENCHMARK(EmbeddedLibrariesToolkitParser)->Unit(benchmark::kMillisecond);
BENCHMARK(EmbeddedLibrariesSystemReader)->Unit(benchmark::kMillisecond);
