// Replays every kept fuzz input (the seed corpus and every input that once broke a reader) through
// the entry its fuzz target runs, with the ordinary compiler: a fixed fault stays fixed. A reader
// that crashes or breaks a promise stops this test's process.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <set>
#include "tests/fuzz/XFuzzEntries.h"
#include "tests/support/XTestPaths.h"

namespace
{
juce::File xfuzzFolder()
{
    return juce::File(DZ_TEST_SOURCE_ROOT).getChildFile("tests/fuzz");
}

juce::Array<juce::File> xinputsOf(const char* kind, const juce::String& entry)
{
    juce::Array<juce::File> files =
        xfuzzFolder().getChildFile(kind).getChildFile(entry).findChildFiles(juce::File::findFiles, false, "*");
    files.sort();
    return files;
}

std::vector<std::string> xentryNames()
{
    std::vector<std::string> names;
    for (const auto* entry = C_fuzzEntries; entry->name != nullptr; ++entry)
        names.push_back(entry->name);
    return names;
}

class XFuzzCorpus : public ::testing::TestWithParam<std::string>
{
};
} // namespace

TEST_P(XFuzzCorpus, EveryKeptInputReadsWithoutFault)
{
    const auto* entry = XfindFuzzEntry(GetParam().c_str());
    ASSERT_NE(entry, nullptr);
    XprepareFuzzing();
    const auto seeds = xinputsOf("corpus", GetParam());
    EXPECT_FALSE(seeds.isEmpty()) << "every target has a seed corpus";
    int replayed = 0;
    for (const auto* kind : { "corpus", "regressions" })
        for (const auto& file : xinputsOf(kind, GetParam()))
        {
            SCOPED_TRACE(file.getFullPathName().toStdString());
            juce::MemoryBlock bytes;
            ASSERT_TRUE(file.loadFileAsData(bytes));
            // An exact-size copy, as the fuzzer hands its inputs over.
            std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.getSize() + (bytes.getSize() == 0 ? 1 : 0)]);
            std::memcpy(exact.get(), bytes.getData(), bytes.getSize());
            EXPECT_EQ(entry->run(exact.get(), bytes.getSize()), 0);
            ++replayed;
        }
    EXPECT_GE(replayed, seeds.size());
}

INSTANTIATE_TEST_SUITE_P(Targets, XFuzzCorpus, ::testing::ValuesIn(xentryNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(XFuzzTargets, FoldersAndBuildListNameTheEntries)
{
    const auto names = xentryNames();
    const std::set<std::string> known(names.begin(), names.end());
    // Every folder of inputs belongs to an entry (a misspelt folder would never be replayed).
    for (const auto* kind : { "corpus", "regressions" })
        for (const auto& folder : xfuzzFolder().getChildFile(kind).findChildFiles(juce::File::findDirectories, false))
            EXPECT_EQ(known.count(folder.getFileName().toStdString()), 1u) << kind << "/" << folder.getFileName();

    // The fuzz build makes one program for each entry, and for nothing else.
    const juce::String build = xfuzzFolder().getChildFile("CMakeLists.txt").loadFileAsString();
    const int start = build.indexOf("set(DZ_FUZZ_TARGETS");
    ASSERT_GE(start, 0);
    const juce::String list = build.substring(start + 19, build.indexOfChar(start, ')'));
    juce::StringArray listed;
    listed.addTokens(list, " \n", "");
    listed.removeEmptyStrings();
    std::set<std::string> built;
    for (const auto& name : listed)
        built.insert(name.toStdString());
    EXPECT_EQ(built, known);
    EXPECT_EQ((size_t) listed.size(), names.size());
}
