// Replays every kept fuzz input (the seed corpus and every input that once broke a reader) through
// the entry its fuzz target runs, with the ordinary compiler: a fixed fault stays fixed. A reader
// that crashes or breaks a promise stops this test's process.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <cstring>
#include <memory>
#include <set>
#include <string>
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

// Hands the kept input to the entry in an exact-size copy, as the fuzzer hands its inputs over;
// the entry's result (0 as libFuzzer expects).
int xreplay(const XFuzzEntry& entry, const juce::File& file)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE(file.loadFileAsData(bytes)) << file.getFullPathName();
    std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.getSize() + (bytes.getSize() == 0 ? 1 : 0)]);
    std::memcpy(exact.get(), bytes.getData(), bytes.getSize());
    return entry.run(exact.get(), bytes.getSize());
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
            EXPECT_EQ(xreplay(*entry, file), 0);
            ++replayed;
        }
    EXPECT_GE(replayed, seeds.size());
}

INSTANTIATE_TEST_SUITE_P(Targets, XFuzzCorpus, ::testing::ValuesIn(xentryNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(XFuzzTargets, SeedsReachThePNGScalingAndTheClosingOfConnectionsByTheirFirstBytes)
{
    // Mutation seldom makes what the seeds lack (a larger PNG must keep its checksums), so the
    // kept seeds themselves reach these paths.
    XprepareFuzzing();
    const struct
    {
        const char* entry;
        XFuzzPath path;
    } cases[] = {
        { "outside_picture", XFUZZ_PATH_PNG_SCALED },
        { "tcp_framers", XFUZZ_PATH_KALTOR_OPENING_REFUSED },
        { "tcp_framers", XFUZZ_PATH_LINES_OPENING_REFUSED },
        { "tcp_framers", XFUZZ_PATH_BRIVANTA_OPENING_REFUSED },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.entry) + " " + std::to_string(c.path));
        const auto* entry = XfindFuzzEntry(c.entry);
        ASSERT_NE(entry, nullptr);
        const long before = XfuzzPathCount(c.path);
        for (const auto& file : xinputsOf("corpus", c.entry))
            xreplay(*entry, file);
        EXPECT_GT(XfuzzPathCount(c.path), before);
    }
}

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
