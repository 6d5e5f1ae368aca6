// The log against its baselines: 100,000 lines logged (and flushed to the file) against writing the
// same bytes to a file; a design of 50,000 children that all carry one component ID (two log lines
// each) loaded with file logging on against the same load with logging off.
// Run: build/tests/dozad_bench --benchmark_filter=Log
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>
#include "core/XLogger.h"
#include "core/XLogWriter.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "model/container/XProjectScheduleContainer.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
constexpr int C_lines = 100000;
constexpr int C_children = 50000;

juce::String xmessage(int i)
{
    return "XBench::Xrun: line " + juce::String(i) + " of the benchmark";
}

/** A saved schedule list of C_children entries that all carry component ID 7. */
const std::string& xduplicateFile()
{
    static const std::string text = [] {
        std::string s("<SCHEDULER DEF_ID=\"130017\" WIDTH=\"10\" HEIGHT=\"10\" NAME=\"Schedules\">");
        for (int i = 0; i < C_children; ++i)
            s += "\n<SCHEDULE_OBJECT DEF_ID=\"78103\" COMP_ID=\"7\" DISPLAY_ORDER=\"" + std::to_string(i)
                 + "\" WIDTH=\"10\" HEIGHT=\"10\" NAME=\"Entry " + std::to_string(i) + "\" PRESET_ID=\""
                 + std::to_string(i % 200) + "\" DATETIME=\"1700000000000\" END_DATE=\"1700086400000\" TYPE=\"0\">"
                 + "\n</SCHEDULE_OBJECT>";
        s += "\n</SCHEDULER>";
        return s;
    }();
    return text;
}

void LogLinesFileWriteBaseline(benchmark::State& state)
{
    XTestAppFolder folder;
    std::string bytes;
    const juce::String stamp = XUtility::XgetCurrentTimeStamp();
    for (int i = 0; i < C_lines; ++i)
        bytes += (stamp + " *" + XLogger::C_logName[1] + "* " + xmessage(i) + "\r\n").toStdString();
    const std::string path = folder.file("baseline.log").getFullPathName().toStdString();
    for (auto _ : state)
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
        {
            state.SkipWithError("no file");
            break;
        }
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    state.SetItemsProcessed(state.iterations() * C_lines);
    state.SetBytesProcessed(state.iterations() * (int64_t) bytes.size());
}

void LogLines(benchmark::State& state)
{
    XTestAppFolder folder;
    const bool saved = XLogger::xlogToFile();
    XLogger::XsetLogToFile(true);
    std::vector<juce::String> messages;
    for (int i = 0; i < C_lines; ++i)
        messages.push_back(xmessage(i));
    for (auto _ : state)
    {
        state.PauseTiming();
        XLogger::XresetForNewRun();
        state.ResumeTiming();
        for (const auto& message : messages)
            XLogger::Xlog(XLOG_ERROR, message);
        XLogWriter::XflushLog();
    }
    // A full file becomes the old file: the lines are in both together.
    const juce::File log = folder.file(XLogger::C_logFileName);
    if (log.getSize() + juce::File(XLogWriter::XoldFileOf(log.getFullPathName())).getSize() < (juce::int64) C_lines * 40)
        state.SkipWithError("the lines are not in the file");
    XLogger::XsetLogToFile(saved);
    state.SetItemsProcessed(state.iterations() * C_lines);
}

/** Loads the design of duplicates; with logging on, until its lines are in the file. */
void xloadDuplicates(benchmark::State& state, bool logging)
{
    XTestAppFolder folder;
    const bool saved = XLogger::xlogToFile();
    XLogger::XsetLogToFile(logging);
    const std::string& file = xduplicateFile();
    for (auto _ : state)
    {
        state.PauseTiming();
        XLogger::XresetForNewRun();
        state.ResumeTiming();
        auto root = XXMLUtility::XparseXML(file.data(), file.size(), "bench");
        std::unique_ptr<XProjectScheduleContainer> list(
            dynamic_cast<XProjectScheduleContainer*>(XBaseObject::XcreateObject(130017, nullptr, nullptr)));
        if (root == nullptr || list == nullptr || !list->XloadXML(root.get()) || list->XgetChildren().size() != C_children)
            state.SkipWithError("the design did not load");
        XLogWriter::XflushLog();
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    if (logging && !folder.read(XLogger::C_logFileName).contains("duplicate child compID :7"))
        state.SkipWithError("the duplicates were not logged");
    XLogger::XsetLogToFile(saved);
    state.SetItemsProcessed(state.iterations() * C_children);
}

void LogDuplicateDesignLoggingOffBaseline(benchmark::State& state)
{
    xloadDuplicates(state, false);
}

void LogDuplicateDesignLoggingOn(benchmark::State& state)
{
    xloadDuplicates(state, true);
}
} // namespace

BENCHMARK(LogLinesFileWriteBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(LogLines)->Unit(benchmark::kMillisecond);
BENCHMARK(LogDuplicateDesignLoggingOffBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LogDuplicateDesignLoggingOn)->Unit(benchmark::kMillisecond)->Iterations(3);
