// Containers against their baselines: loading 10,000 schedule entries against the bare parse of the
// same file; removing 1,000 of 10,000 children one by one against 1,000 look-ups by ID; undoing a
// 1,000-object delete group against the deletion that recorded it.
// Setting up 10,000 children is slow beside one undo: the set-up-heavy cases run 10 iterations.
// Run: build/tests/dozad_bench --benchmark_filter=Container
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include "core/XXMLUtility.h"
#include "model/container/XNamedContainer.h"
#include "model/container/XProjectScheduleContainer.h"

namespace
{
constexpr int C_children = 10000;
constexpr int C_taken = 1000;
constexpr DormekObjectID C_entryID = 78103;
constexpr DormekObjectID C_listID = 130017;

/** A saved schedule list of C_children entries with distinct names, as a file holds it. */
const std::string& xscheduleFile()
{
    static const std::string text = [] {
        std::string s("<SCHEDULER DEF_ID=\"130017\" WIDTH=\"10\" HEIGHT=\"10\" NAME=\"Schedules\">");
        for (int i = 0; i < C_children; ++i)
            s += "\n<SCHEDULE_OBJECT DEF_ID=\"78103\" COMP_ID=\"" + std::to_string(i + 1) + "\" DISPLAY_ORDER=\""
                 + std::to_string(i)
                 + "\" WIDTH=\"10\" HEIGHT=\"10\" COMP_COLOR=\"black\" BORDER_COLOR=\"darkslategrey\" "
                   "TEXT_COLOR=\"white\" NAME=\"Entry "
                 + std::to_string(i) + "\" PRESET_ID=\"" + std::to_string(i % 200) + "\" DATETIME=\""
                 + std::to_string(1700000000000LL + (long long) i * 60000) + "\" END_DATE=\"1700086400000\" TYPE=\""
                 + std::to_string(i % 5) + "\">\n</SCHEDULE_OBJECT>";
        s += "\n</SCHEDULER>";
        return s;
    }();
    return text;
}

std::unique_ptr<XProjectScheduleContainer> xmakeList()
{
    return std::unique_ptr<XProjectScheduleContainer>(
        dynamic_cast<XProjectScheduleContainer*>(XBaseObject::XcreateObject(C_listID, nullptr, nullptr)));
}

/** An undoable container of C_children entries with an empty stack. */
class XBenchPage : public XUndoableContainer
{
public:
    XBenchPage()
    {
        for (int i = 0; i < C_children; ++i)
            XaddChild(XBaseObject::XcreateObject(C_entryID, this, nullptr));
        XclearUndoBuffer();
    }
};

/** Every tenth child of the container, by component ID. */
std::vector<unsigned short> xeveryTenth()
{
    std::vector<unsigned short> ids;
    for (int i = 0; i < C_taken; ++i)
        ids.push_back((unsigned short) (1 + i * (C_children / C_taken)));
    return ids;
}

/** Deletes every tenth child in one held group, as an editor deletes a selection. */
void xdeleteGroup(XBenchPage& page, const std::vector<unsigned short>& ids)
{
    page.XpushUndoBufferStart();
    page.groupHold = true;
    for (unsigned short id : ids)
        page.XremoveChild(id);
    page.groupHold = false;
}

void ContainerScheduleParseBaseline(benchmark::State& state)
{
    const std::string& file = xscheduleFile();
    for (auto _ : state)
    {
        auto root = XXMLUtility::XparseXML(file.data(), file.size(), "bench");
        benchmark::DoNotOptimize(root.get());
    }
    state.SetItemsProcessed(state.iterations() * C_children);
}

void ContainerScheduleLoad(benchmark::State& state)
{
    const std::string& file = xscheduleFile();
    for (auto _ : state)
    {
        auto root = XXMLUtility::XparseXML(file.data(), file.size(), "bench");
        auto list = xmakeList();
        if (root == nullptr || !list->XloadXML(root.get()) || list->XgetChildren().size() != C_children)
        {
            state.SkipWithError("the list did not load");
            break; // nothing may be timed after an error
        }
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * C_children);
}

void ContainerLookUpBaseline(benchmark::State& state)
{
    XBenchPage page;
    const auto ids = xeveryTenth();
    for (auto _ : state)
        for (unsigned short id : ids)
            benchmark::DoNotOptimize(page.XgetChildComponent(id));
    state.SetItemsProcessed(state.iterations() * C_taken);
}

void ContainerRemoveOneByOne(benchmark::State& state)
{
    const auto ids = xeveryTenth();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto list = xmakeList();
        for (int i = 0; i < C_children; ++i)
        {
            auto* entry = dynamic_cast<XNamedComponent*>(XBaseObject::XcreateObject(C_entryID, list.get(), nullptr));
            entry->XsetName("Entry " + juce::String(i));
            list->XaddChild(entry);
        }
        state.ResumeTiming();
        for (unsigned short id : ids)
            list->XremoveChild(id);
        state.PauseTiming();
        if (list->XgetChildren().size() != C_children - C_taken || list->XgetHighestDisplayOrder() != C_children - C_taken - 1)
        {
            state.SkipWithError("the removals went wrong");
            break; // nothing may be timed after an error
        }
        list.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * C_taken);
}

void ContainerDeleteGroupBaseline(benchmark::State& state)
{
    const auto ids = xeveryTenth();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto page = std::make_unique<XBenchPage>();
        state.ResumeTiming();
        xdeleteGroup(*page, ids);
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * C_taken);
}

void ContainerUndoDeleteGroup(benchmark::State& state)
{
    const auto ids = xeveryTenth();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto page = std::make_unique<XBenchPage>();
        xdeleteGroup(*page, ids);
        state.ResumeTiming();
        page->XperformUndoAction();
        state.PauseTiming();
        if (page->XgetChildren().size() != C_children)
        {
            state.SkipWithError("the undo did not give every child back");
            break; // nothing may be timed after an error
        }
        page.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * C_taken);
}
} // namespace

BENCHMARK(ContainerScheduleParseBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(ContainerScheduleLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(ContainerLookUpBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(ContainerRemoveOneByOne)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ContainerDeleteGroupBaseline)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ContainerUndoDeleteGroup)->Unit(benchmark::kMillisecond)->Iterations(10);
