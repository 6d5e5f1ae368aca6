// Reading the ten embedded definition libraries into element trees: the system's XML reader
// against the toolkit's own parser (the baseline, given the same bytes as text, as the reader
// before it did). Run: build/tests/dozad_bench --benchmark_filter=EmbeddedLibraries
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>
#include "XDefinitionLibraryManager.h"
#include "XObjectDefinitionLibrary.h"
#include "XXMLUtility.h"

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

void EmbeddedLibrariesToolkitParser(benchmark::State& state)
{
    for (auto _ : state)
        for (const auto& document : libraries())
        {
            juce::XmlDocument parser(juce::String::fromUTF8(document.data, (int) document.size));
            std::unique_ptr<juce::XmlElement> root(parser.getDocumentElement());
            if (root == nullptr)
                state.SkipWithError(document.name);
            benchmark::DoNotOptimize(root.get());
        }
    setBytes(state);
}

void EmbeddedLibrariesSystemReader(benchmark::State& state)
{
    for (auto _ : state)
        for (const auto& document : libraries())
        {
            std::unique_ptr<juce::XmlElement> root = XXMLUtility::XparseXML(document.data, document.size, document.name);
            if (root == nullptr)
                state.SkipWithError(document.name);
            benchmark::DoNotOptimize(root.get());
        }
    setBytes(state);
}
} // namespace

BENCHMARK(EmbeddedLibrariesToolkitParser)->Unit(benchmark::kMillisecond);
BENCHMARK(EmbeddedLibrariesSystemReader)->Unit(benchmark::kMillisecond);
