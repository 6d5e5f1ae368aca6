// The design project against its baselines: loading a project with 200 presets and 5,000 schedule
// entries against the bare parse of the same file; the sorted fill of 10,000 schedule entries (by
// date-time, as the schedule table fills its rows) against a stable sort of the same entries.
// Run: build/tests/dozad_bench --benchmark_filter=Project
#include <benchmark/benchmark.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include "core/XXMLUtility.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/container/XProjectScheduleContainer.h"

namespace
{
constexpr int C_presets = 200;
constexpr int C_scheduleEntries = 5000;
constexpr int C_sortedEntries = 10000;
constexpr DormekObjectID C_projectID = 130001;
constexpr DormekObjectID C_scheduleListID = 130017;
constexpr DormekObjectID C_scheduleEntryID = 78103;

std::unique_ptr<XProjectContainer> xmakeProject()
{
    return std::unique_ptr<XProjectContainer>(
        dynamic_cast<XProjectContainer*>(XBaseObject::XcreateObject(C_projectID, nullptr, nullptr)));
}

/** Adds count entries to the list with date-times in a scattered order, some of them equal. */
void xaddScheduleEntries(XProjectScheduleContainer& list, int count)
{
    juce::uint32 state = 12345;
    for (int i = 0; i < count; ++i)
    {
        auto* entry = dynamic_cast<XProjectScheduleComponent*>(
            XBaseObject::XcreateObject(C_scheduleEntryID, list.XgetContainerObject(), nullptr));
        entry->XsetName("Entry " + juce::String(i));
        state = state * 1664525u + 1013904223u;
        entry->dateTime = 1700000000000LL + (juce::int64) (state % (juce::uint32) count) * 60000;
        entry->presetID = (unsigned short) (i % C_presets);
        list.XaddChild(entry);
    }
}

/** A saved project of C_presets presets and C_scheduleEntries schedule entries, written by the
    project itself. */
const std::string& xprojectFile()
{
    static const std::string text = [] {
        auto project = xmakeProject();
        for (int i = 0; i < C_presets; ++i)
            project->XgetPresetList()->XaddProjectPresetData((unsigned short) i, "Preset " + juce::String(i), i % 2 == 0);
        xaddScheduleEntries(*project->XgetScheduleList(), C_scheduleEntries);
        const juce::File file = juce::File::createTempFile("project-bench.xml");
        {
            juce::FileOutputStream stream(file);
            if (!stream.openedOk() || !project->XupdateXML(&stream, true, false, false))
                return std::string();
        }
        const std::string written = file.loadFileAsString().toStdString();
        file.deleteFile();
        return written;
    }();
    return text;
}

void ProjectParseBaseline(benchmark::State& state)
{
    const std::string& file = xprojectFile();
    for (auto _ : state)
    {
        auto root = XXMLUtility::XparseXML(file.data(), file.size(), "bench");
        benchmark::DoNotOptimize(root.get());
    }
    state.SetItemsProcessed(state.iterations() * (C_presets + C_scheduleEntries));
}

void ProjectLoad(benchmark::State& state)
{
    const std::string& file = xprojectFile();
    for (auto _ : state)
    {
        auto root = XXMLUtility::XparseXML(file.data(), file.size(), "bench");
        auto project = xmakeProject();
        if (root == nullptr || !project->XloadXML(root.get())
            || project->XgetPresetList()->XgetChildren().size() != C_presets
            || project->XgetScheduleList()->XgetChildren().size() != C_scheduleEntries)
            state.SkipWithError("the project did not load");
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (C_presets + C_scheduleEntries));
}

/** A schedule list of C_sortedEntries entries, made once. */
XProjectScheduleContainer& xsortedList()
{
    static const std::unique_ptr<XProjectScheduleContainer> list = [] {
        std::unique_ptr<XProjectScheduleContainer> made(
            dynamic_cast<XProjectScheduleContainer*>(XBaseObject::XcreateObject(C_scheduleListID, nullptr, nullptr)));
        xaddScheduleEntries(*made, C_sortedEntries);
        return made;
    }();
    return *list;
}

void ProjectScheduleStableSortBaseline(benchmark::State& state)
{
    XProjectScheduleContainer& list = xsortedList();
    for (auto _ : state)
    {
        std::vector<XProjectScheduleComponent*> sorted;
        sorted.reserve(C_sortedEntries);
        for (XBaseObject* child : list.XgetChildren())
            if (auto* entry = dynamic_cast<XProjectScheduleComponent*>(child))
                sorted.push_back(entry);
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->dateTime < b->dateTime; });
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * C_sortedEntries);
}

void ProjectScheduleSortedFill(benchmark::State& state)
{
    XProjectScheduleContainer& list = xsortedList();
    for (auto _ : state)
    {
        juce::Array<XProjectScheduleComponent*> sorted;
        list.XfillScheduleList(sorted, false);
        if (sorted.size() != C_sortedEntries)
            state.SkipWithError("the fill lost entries");
        benchmark::DoNotOptimize(sorted.getRawDataPointer());
    }
    state.SetItemsProcessed(state.iterations() * C_sortedEntries);
}
} // namespace

BENCHMARK(ProjectParseBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(ProjectLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(ProjectScheduleStableSortBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(ProjectScheduleSortedFill)->Unit(benchmark::kMillisecond);
