#include <gtest/gtest.h>
#include "core/XLogger.h"
#include "core/XLogWriter.h"
#include "tests/support/XTestAppFolder.h"

#include <regex>
#include <thread>

namespace
{
class XLoggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        XresetSettingsForTest();
        XSystemSetting::C_Singleton.applicationFolder = folder.get().getFullPathName();
        XSystemSetting::C_Singleton.logToFile = true;
    }

    juce::StringArray lines() const
    {
        juce::StringArray result;
        result.addTokens(folder.read("KaltorSystem.log"), "\n", "");
        result.removeEmptyStrings();
        return result;
    }

    XTestAppFolder folder;
};

// "YYYY-MM-DD hh:mm:ss.mmm *ERROR  * " then the message.
const std::regex C_linePrefix(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} \*ERROR  \* )");
} // namespace

TEST_F(XLoggerTest, LineFormatLevelFilterAndCrLf)
{
    XLogger::Xlog(XLOG_ERROR, "XPokana->xchangePage: Invalid Page Number");
    XLogger::Xlog(XLOG_NONE, juce::String("level zero"));
    for (auto level : { XLOG_WARNING, XLOG_INFO, XLOG_DEBUG, XLOG_TUNING })
        XLogger::Xlog(level, "dropped");
    XLogger::Xlog(XLOG_ERROR, "");
    XLogger::Xlog(XLOG_ERROR, "first\nsecond\r\nthird\rsame");

    const juce::String text = folder.read("KaltorSystem.log");
    const auto all = lines();
    ASSERT_EQ(all.size(), 6);
    EXPECT_TRUE(std::regex_search(all[0].toStdString(), C_linePrefix));
    EXPECT_TRUE(all[0].endsWith("* XPokana->xchangePage: Invalid Page Number\r"));
    EXPECT_TRUE(all[1].endsWith("*ERROR  * level zero\r"));
    EXPECT_TRUE(all[2].endsWith("*ERROR  * \r"));
    EXPECT_EQ(all[2].length(), 23 + 2 + 7 + 2 + 1);
    EXPECT_TRUE(all[3].endsWith("* first\r"));
    EXPECT_EQ(all[4], "second\r");
    EXPECT_EQ(all[5], "third\rsame\r");
    EXPECT_FALSE(text.contains("dropped"));
    EXPECT_FALSE(text.contains("\r\r"));
}

TEST_F(XLoggerTest, FileIsEmptiedAtTheFirstLineOfARunOnly)
{
    folder.file("KaltorSystem.log").replaceWithText("line of the previous run\r\n");
    XSystemSetting::C_Singleton.logToFile = false;
    XLogger::Xlog(XLOG_ERROR, "not written");
    EXPECT_EQ(folder.read("KaltorSystem.log"), "line of the previous run\r\n");

    XSystemSetting::C_Singleton.logToFile = true;
    XLogger::Xlog(XLOG_ERROR, "one");
    XSystemSetting::C_Singleton.logToFile = false;
    XLogger::Xlog(XLOG_ERROR, "off");
    XSystemSetting::C_Singleton.logToFile = true;
    XLogger::Xlog(XLOG_ERROR, "two");
    const auto all = lines();
    ASSERT_EQ(all.size(), 2);
    EXPECT_TRUE(all[0].endsWith("one\r"));
    EXPECT_TRUE(all[1].endsWith("two\r"));
}

TEST_F(XLoggerTest, LoggingOffCreatesNoFile)
{
    XSystemSetting::C_Singleton.logToFile = false;
    XLogger::Xlog(XLOG_ERROR, "nothing");
    EXPECT_FALSE(folder.file("KaltorSystem.log").exists());
}

TEST_F(XLoggerTest, ConcurrentWritersNeverInterleaveOrLoseLines)
{
    constexpr int threads = 8, perThread = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i)
                XLogger::Xlog(XLOG_ERROR, "writer " + juce::String(t) + " line " + juce::String(i) + " end");
        });
    for (auto& w : writers)
        w.join();

    const auto all = lines();
    ASSERT_EQ(all.size(), threads * perThread);
    std::vector<int> next(threads, 0);
    for (const auto& line : all)
    {
        ASSERT_TRUE(std::regex_search(line.toStdString(), C_linePrefix)) << line;
        ASSERT_TRUE(line.endsWith(" end\r")) << line;
        const auto body = line.fromFirstOccurrenceOf("writer ", false, false);
        const int t = body.upToFirstOccurrenceOf(" ", false, false).getIntValue();
        const int i = body.fromFirstOccurrenceOf("line ", false, false).getIntValue();
        EXPECT_EQ(i, next[(size_t) t]++) << "lines of one writer stay in order";
    }
}

TEST_F(XLoggerTest, ABurstOfOneLineFoldsWithItsCountAndEveryLineIsOnDiskAfterShutdown)
{
    constexpr int threads = 4, copies = 5000, own = 50;
    const juce::String repeated = "XBaseContainer::XaddChild: duplicate child compID :7";
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([t, &repeated] {
            for (int i = 0; i < copies; ++i)
            {
                XLogger::Xlog(XLOG_ERROR, repeated);
                if (i % (copies / own) == 0)
                    XLogger::Xlog(XLOG_ERROR, "writer " + juce::String(t) + " line " + juce::String(i / (copies / own)));
            }
        });
    for (auto& w : writers)
        w.join();
    XLogWriter::XshutdownLog();

    // Read straight from the disk: no flush of the test's own.
    juce::StringArray all;
    all.addTokens(folder.file("KaltorSystem.log").loadFileAsString(), "\n", "");
    all.removeEmptyStrings();
    int plain = 0, folded = 0, foldedLines = 0, ownLines = 0;
    const std::regex foldedEnd(R"( \((\d+) more times\)\r$)");
    for (const auto& line : all)
    {
        ASSERT_TRUE(std::regex_search(line.toStdString(), C_linePrefix)) << line;
        std::smatch count;
        const std::string text = line.toStdString();
        if (line.endsWith(repeated + "\r"))
            ++plain;
        else if (line.contains(repeated) && std::regex_search(text, count, foldedEnd))
        {
            folded += std::stoi(count[1].str());
            ++foldedLines;
        }
        else if (line.contains("writer "))
            ++ownLines;
        else
            ADD_FAILURE() << line;
    }
    EXPECT_EQ(plain + folded, threads * copies) << "every copy is written or counted";
    EXPECT_GE(foldedLines, 1);
    EXPECT_LT(plain, threads * copies / 4);
    EXPECT_EQ(ownLines, threads * own);

    // A line after the shutdown starts the writer again, in the same file.
    XLogger::Xlog(XLOG_ERROR, "after shutdown");
    EXPECT_TRUE(lines()[lines().size() - 1].endsWith("after shutdown\r"));
}

TEST_F(XLoggerTest, AFloodOfOneKindFoldsIntoACountAndTheFirstLineOfEveryOtherKindIsWritten)
{
    // One kind: the source and first clause, whatever value follows. The first line of another
    // kind of the same source, and of another source, comes in the middle of the flood.
    constexpr int flood = 5000;
    const juce::String kind = "XPokana: Upload refused";
    for (int i = 0; i < flood; ++i)
    {
        XLogger::Xlog(XLOG_ERROR, kind + ": the folder is full: /./" + juce::String(i) + "/a.bin");
        if (i == flood / 2)
        {
            XLogger::Xlog(XLOG_ERROR, "XPokana: Upload chunk refused: /./other.bin");
            XLogger::Xlog(XLOG_ERROR, "XGUIPicture::XdecodeData: Picture refused");
        }
    }
    XLogWriter::XshutdownLog();

    int plain = 0, folded = 0, foldedLines = 0;
    const std::regex foldedEnd(R"( \((\d+) more lines of this kind\)\r$)");
    for (const auto& line : lines())
    {
        ASSERT_TRUE(std::regex_search(line.toStdString(), C_linePrefix)) << line;
        const std::string text = line.toStdString();
        std::smatch count;
        if (line.contains("* " + kind + ": the folder is full: /./"))
            ++plain;
        else if (line.contains("* " + kind + " (") && std::regex_search(text, count, foldedEnd))
        {
            folded += std::stoi(count[1].str());
            ++foldedLines;
        }
    }
    EXPECT_EQ(plain + folded, flood) << "every line of the flood is written or counted";
    EXPECT_GE(foldedLines, 1);
    EXPECT_LT(plain, flood / 4);
    EXPECT_TRUE(lines()[0].endsWith("* " + kind + ": the folder is full: /./0/a.bin\r"));
    for (const char* other : { "* XPokana: Upload chunk refused: /./other.bin\r", "* XGUIPicture::XdecodeData: Picture refused\r" })
    {
        int found = 0;
        for (const auto& line : lines())
            found += line.endsWith(other) ? 1 : 0;
        EXPECT_EQ(found, 1) << other;
    }
}

TEST_F(XLoggerTest, AFullFileBecomesTheOldFileAndTheLogStaysWithinTwiceItsBound)
{
    // Lines of their own kind each (nothing folds), 64 KiB long, three files' worth.
    const juce::String padding = juce::String::repeatedString("x", 65536);
    const int count = (int) (3 * XLogWriter::C_maxFileBytes / 65536);
    for (int i = 0; i < count; ++i)
        XLogger::Xlog(XLOG_ERROR, "XLoggerTest::xfill: line " + juce::String(i) + " " + padding);
    XLogWriter::XflushLog();

    const juce::File current = folder.file("KaltorSystem.log"), old = folder.file("KaltorSystem.log.1");
    ASSERT_TRUE(old.existsAsFile());
    EXPECT_LE(current.getSize(), XLogWriter::C_maxFileBytes);
    EXPECT_LE(old.getSize(), XLogWriter::C_maxFileBytes);
    // The old file holds the lines just before the current file's, every one whole.
    const auto numberOf = [](const juce::String& line) {
        return line.fromFirstOccurrenceOf("line ", false, false).getIntValue();
    };
    juce::StringArray before, after;
    before.addTokens(old.loadFileAsString(), "\n", "");
    before.removeEmptyStrings();
    after = lines();
    ASSERT_FALSE(before.isEmpty());
    ASSERT_FALSE(after.isEmpty());
    for (const auto* file : { &before, &after })
        for (const auto& line : *file)
            ASSERT_TRUE(std::regex_search(line.toStdString(), C_linePrefix) && line.endsWith(padding + "\r"));
    EXPECT_EQ(numberOf(after[after.size() - 1]), count - 1);
    EXPECT_EQ(numberOf(before[before.size() - 1]) + 1, numberOf(after[0]));
    EXPECT_EQ(numberOf(after[0]) + after.size() - 1, count - 1);

    // A line longer than a whole file keeps its start, cut between characters, within the bound.
    const juce::String accent = juce::String::charToString((juce::juce_wchar) 0xE9); // two bytes
    XLogger::Xlog(XLOG_ERROR, "XLoggerTest::xfill: long " + juce::String::repeatedString(accent, (int) XLogWriter::C_maxFileBytes));
    XLogWriter::XflushLog();
    EXPECT_LE(current.getSize(), XLogWriter::C_maxFileBytes);
    ASSERT_EQ(lines().size(), 1);
    EXPECT_TRUE(lines()[0].contains("*ERROR  * XLoggerTest::xfill: long " + accent + accent));
    EXPECT_TRUE(lines()[0].endsWith(accent + "\r"));

    // The next run's first line leaves the old file of this run behind no more.
    XLogger::XresetForNewRun();
    XLogger::Xlog(XLOG_ERROR, "next run");
    XLogWriter::XflushLog();
    EXPECT_FALSE(old.exists());
    EXPECT_EQ(lines().size(), 1);
}
