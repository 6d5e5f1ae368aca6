// The scheduler editor against plain work in the same run: the table of 1,000 entries ordered by
// date refreshed whole (its rows refilled and every cell brought up to date), against ordering the
// 1,000 entries by date alone.
// Run: build/tests/dozad_bench --benchmark_filter=SchedulerEditor
#include <benchmark/benchmark.h>
#include <memory>
#include "core/XSystemSetting.h"
#include "gui/editor/XSchedulerEditor.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectScheduleContainer.h"

namespace
{
constexpr int C_entries = 1000;
constexpr DormekObjectID C_project = 130001, C_entry = 78103;

/** A project whose scheduler holds 1,000 entries on scattered dates. */
struct XScheduledProject
{
    XScheduledProject()
    {
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
        project.reset(dynamic_cast<XProjectContainer*>(XBaseObject::XcreateObject(C_project, nullptr, nullptr)));
        scheduler = project != nullptr ? project->XgetScheduleList() : nullptr;
        if (scheduler == nullptr)
            return;
        const juce::int64 start = juce::Time(2030, 0, 1, 8, 0, 0, 0, true).toMilliseconds();
        for (int i = 0; i < C_entries; ++i)
            if (auto* entry = dynamic_cast<XProjectScheduleComponent*>(XBaseObject::XcreateObject(C_entry, scheduler, nullptr)))
            {
                entry->XsetName("Schedule_" + juce::String(i));
                entry->presetID = (unsigned short) (i % 200);
                entry->dateTime = start + (juce::int64) ((i * 7919) % C_entries) * 3600000;
                entry->endDate = entry->dateTime;
                scheduler->XaddChild(entry);
            }
    }

    std::unique_ptr<XProjectContainer> project;
    XProjectScheduleContainer* scheduler = nullptr;
};

void BM_SchedulerEditorRefresh1000EntriesByDate(benchmark::State& state)
{
    XScheduledProject made;
    if (made.scheduler == nullptr || made.scheduler->XgetChildren().size() != C_entries)
    {
        state.SkipWithError("no scheduler");
        return;
    }
    XSchedulerEditor editor(made.scheduler);
    auto& table = editor.XgetTable();
    table.buttonClicked(&table.XgetOtherOrderButton()); // ordered by date; the cells are made here
    if (table.XisSortedByName() || table.getNumRows() != C_entries)
    {
        state.SkipWithError("not ordered by date");
        return;
    }
    for (auto _ : state)
        table.XupdateScreen();
}
BENCHMARK(BM_SchedulerEditorRefresh1000EntriesByDate)->Unit(benchmark::kMillisecond);

void BM_SchedulerEditorBaselineOrder1000EntriesByDate(benchmark::State& state)
{
    XScheduledProject made;
    if (made.scheduler == nullptr)
    {
        state.SkipWithError("no scheduler");
        return;
    }
    juce::Array<XProjectScheduleComponent*> rows;
    for (auto _ : state)
    {
        rows.clearQuick();
        made.scheduler->XfillScheduleList(rows, false);
        benchmark::DoNotOptimize(rows.getRawDataPointer());
    }
}
BENCHMARK(BM_SchedulerEditorBaselineOrder1000EntriesByDate)->Unit(benchmark::kMillisecond);
} // namespace
