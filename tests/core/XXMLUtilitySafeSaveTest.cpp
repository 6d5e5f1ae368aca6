#include <gtest/gtest.h>
#include "core/XXMLUtility.h"
#include "core/XLogWriter.h"
#include "tests/support/XFileSizeLimit.h"
#include "tests/support/XPrivateMounts.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestTools.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iostream>
#include <random>
#include <signal.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
/** The bytes one writer saves: a first line naming it, then its mark up to size. */
std::string writerBytes(char mark, size_t size, int trial)
{
    std::string bytes = std::string("writer ") + mark + " trial " + std::to_string(trial) + "\n";
    bytes.resize(size, mark);
    return bytes;
}

/** Saves the bytes through the safe save in pieces of 4 KiB, as the documents' writers write. */
bool saveInPieces(const juce::File& target, const std::string& bytes)
{
    return XXMLUtility::XsafeSave(target, [&bytes](juce::FileOutputStream* stream) {
        for (size_t at = 0; at < bytes.size(); at += 4096)
            if (!stream->write(bytes.data() + at, std::min<size_t>(4096, bytes.size() - at)))
                return false;
        return true;
    });
}

/** What a reader finds at the path: false when no file is there. */
bool readWhole(const std::string& path, std::string& bytes)
{
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[65536];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, (size_t) got);
    ::close(fd);
    return true;
}

/** The one-line description of what a trial left, for the failure message. */
std::string describe(bool present, const std::string& found, const std::string& a, const std::string& b,
                     const std::string& old)
{
    if (!present)
        return "no file";
    if (found.empty())
        return "empty";
    if (found == old)
        return "the old file";
    if (found.size() > std::max(a.size(), b.size()))
        return "longer than either writer's";
    return "mixed (" + std::to_string(found.size()) + " bytes, first line " + found.substr(0, found.find('\n')) + ")";
}

/** The names in the folder that start with "temp_". */
juce::StringArray temporaries(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles(juce::File::findFilesAndDirectories, false, "temp_*"))
        names.add(file.getFileName());
    return names;
}

/** The names in the folder that start with "temp_", as the file system holds their bytes. */
std::vector<std::string> rawTemporaries(const juce::File& folder)
{
    std::vector<std::string> names;
    if (DIR* listing = ::opendir(folder.getFullPathName().toRawUTF8()))
    {
        while (const dirent* entry = ::readdir(listing))
            if (std::strncmp(entry->d_name, "temp_", 5) == 0)
                names.emplace_back(entry->d_name);
        ::closedir(listing);
    }
    return names;
}

/** A process of its own that saves: it runs save, then ends at once, without the test's clean-up. */
pid_t startSaver(const std::function<void()>& save)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        save();
        ::_exit(0);
    }
    return child;
}

enum class SecondWriter
{
    sameFolder,   // another thread, the same path
    linkedFolder,   // another thread, the path through a link to the folder
    otherProcess    // another process, the same path
};
} // namespace

// Two saves of one file at once, over many trials and each way a second writer can come: the file
// left is one writer's bytes whole, each writer is told true (the later one waits for the earlier),
// and the writer whose bytes stand is the one that saved last.
TEST(XXMLUtilitySafeSave, TwoSavesOfOneFileAtOnceLeaveOneWritersBytesWhole)
{
    XTestAppFolder folder;
    const juce::File target = folder.file("Settings.xml");
    const juce::File link = folder.file("linked");
    ASSERT_TRUE(folder.get().createSymbolicLink(link, false));
    const struct
    {
        SecondWriter way;
        const char* name;
        int trials;
    } ways[] = { { SecondWriter::sameFolder, "two threads", 100 },
                 { SecondWriter::linkedFolder, "two threads, one through a linked folder", 60 },
                 { SecondWriter::otherProcess, "a thread and another process", 40 } };
    for (const auto& way : ways)
    {
        int wrong = 0;
        std::string example;
        for (int trial = 0; trial < way.trials; ++trial)
        {
            const std::string old = writerBytes('o', 1000, trial);
            ASSERT_TRUE(saveInPieces(target, old));
            const std::string a = writerBytes('a', 320 * 1024, trial), b = writerBytes('b', 300 * 1024, trial);
            const juce::File second = way.way == SecondWriter::linkedFolder ? link.getChildFile("Settings.xml") : target;

            std::atomic<int> ready { 0 };
            std::atomic<bool> toldA { false }, toldB { false };
            auto together = [&ready] {
                ++ready;
                while (ready.load() < 2)
                    std::this_thread::yield();
            };
            int pipeEnds[2] = { -1, -1 };
            pid_t child = -1;
            if (way.way == SecondWriter::otherProcess)
            {
                // The other process saves once the test's thread is about to: both go at one go-byte.
                ASSERT_EQ(::pipe(pipeEnds), 0);
                child = startSaver([&] {
                    char go = 0;
                    if (::read(pipeEnds[0], &go, 1) == 1)
                        ::_exit(saveInPieces(second, b) ? 0 : 1);
                    ::_exit(2);
                });
                ASSERT_GT(child, 0);
            }
            std::thread writerA([&] {
                together();
                toldA = saveInPieces(target, a);
            });
            if (way.way == SecondWriter::otherProcess)
            {
                together();
                EXPECT_EQ(::write(pipeEnds[1], "g", 1), 1);
                int status = 0;
                ::waitpid(child, &status, 0);
                toldB = WIFEXITED(status) && WEXITSTATUS(status) == 0;
                ::close(pipeEnds[0]);
                ::close(pipeEnds[1]);
            }
            else
            {
                std::thread writerB([&] {
                    together();
                    toldB = saveInPieces(second, b);
                });
                writerB.join();
            }
            writerA.join();

            std::string found;
            const bool present = readWhole(target.getFullPathName().toStdString(), found);
            const bool isA = present && found == a, isB = present && found == b;
            if (!(isA || isB) || !toldA || !toldB || !temporaries(folder.get()).isEmpty())
            {
                if (++wrong == 1)
                    example = "trial " + std::to_string(trial) + ": A told " + (toldA ? "true" : "false") + ", B told "
                              + (toldB ? "true" : "false") + "; file: "
                              + (isA ? "A" : isB ? "B" : describe(present, found, a, b, old)) + "; temporaries: "
                              + temporaries(folder.get()).joinIntoString(",").toStdString();
            }
        }
        EXPECT_EQ(wrong, 0) << way.name << ", " << way.trials << " trials; first: " << example;
    }
}

// A reader that opens the file again and again while it is saved over and over never finds it
// missing, and always reads one save's bytes whole.
TEST(XXMLUtilitySafeSave, AReaderNeverFindsTheFileMissingOrPartlyWrittenDuringSaves)
{
    XTestAppFolder folder;
    const juce::File target = folder.file("Devices.xml");
    const std::string a = writerBytes('a', 3000, 0), b = writerBytes('b', 5000, 0);
    ASSERT_TRUE(saveInPieces(target, a));

    std::atomic<bool> saving { true };
    std::atomic<int> reads { 0 }, missing { 0 }, wrongBytes { 0 };
    std::thread reader([&] {
        const std::string path = target.getFullPathName().toStdString();
        std::string found;
        while (saving)
        {
            if (!readWhole(path, found))
                ++missing;
            else if (found != a && found != b)
                ++wrongBytes;
            ++reads;
        }
    });
    int told = 0;
    const int saves = 500;
    for (int i = 0; i < saves; ++i)
    {
        told += saveInPieces(target, i % 2 == 0 ? b : a) ? 1 : 0;
        // Each save is met by the reader at least once, so that the reads spread over the saves.
        for (const int before = reads.load(); reads.load() == before;)
            std::this_thread::yield();
    }
    saving = false;
    reader.join();

    EXPECT_EQ(told, saves);
    EXPECT_EQ(missing.load(), 0) << "of " << reads.load() << " reads";
    EXPECT_EQ(wrongBytes.load(), 0) << "of " << reads.load() << " reads";
}

// A save that stops between its steps (a failed write, a process that dies after writing the
// temporary file, a process killed at any moment) leaves the old file or the new one whole; what a
// dead save left beside it is replaced by the next save, which then leaves no temporary file.
TEST(XXMLUtilitySafeSave, ASaveStoppedBetweenItsStepsLeavesTheOldFileOrTheNewOne)
{
    XTestAppFolder folder;
    const juce::File target = folder.file("SystemDevice.xml");
    const std::string path = target.getFullPathName().toStdString();
    const std::string old = writerBytes('o', 20000, 0), fresh = writerBytes('n', 24000, 0);
    std::string found;

    // A write that fails half-way.
    ASSERT_TRUE(saveInPieces(target, old));
    EXPECT_FALSE(XXMLUtility::XsafeSave(target, [&](juce::FileOutputStream* stream) {
        stream->write(fresh.data(), fresh.size() / 2);
        return false;
    }));
    ASSERT_TRUE(readWhole(path, found));
    EXPECT_EQ(found, old) << "after a failed write";
    EXPECT_TRUE(temporaries(folder.get()).isEmpty());

    // A process that dies once the temporary file is written, before it is moved.
    const pid_t died = startSaver([&] {
        XXMLUtility::XsafeSave(target, [&](juce::FileOutputStream* stream) {
            stream->write(fresh.data(), fresh.size());
            stream->flush();
            ::_exit(0);
            return true;
        });
    });
    ASSERT_GT(died, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(died, &status, 0), died);
    ASSERT_TRUE(readWhole(path, found));
    EXPECT_EQ(found, old) << "after a save that died before its move";
    EXPECT_EQ(temporaries(folder.get()), juce::StringArray("temp_SystemDevice.xml"));
    ASSERT_TRUE(saveInPieces(target, fresh));
    ASSERT_TRUE(readWhole(path, found));
    EXPECT_EQ(found, fresh);
    EXPECT_TRUE(temporaries(folder.get()).isEmpty()) << "the dead save's temporary file stays";

    // A process saving over and over, killed at a moment of chance.
    const std::string a = writerBytes('a', 200 * 1024, 1), b = writerBytes('b', 150 * 1024, 1);
    std::mt19937 chance(172);
    int wrong = 0;
    std::string example;
    for (int round = 0; round < 60; ++round)
    {
        int started[2] = { -1, -1 };
        ASSERT_EQ(::pipe(started), 0);
        const pid_t saver = startSaver([&] {
            ::close(started[0]);
            if (::write(started[1], "s", 1) != 1)
                ::_exit(2);
            for (int i = 0;; ++i)
                saveInPieces(target, i % 2 == 0 ? a : b);
        });
        ASSERT_GT(saver, 0);
        ::close(started[1]);
        char byte = 0;
        ASSERT_EQ(::read(started[0], &byte, 1), 1);
        ::close(started[0]);
        // The moment of the kill is the case: anywhere in the first few saves.
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(chance));
        ::kill(saver, SIGKILL);
        ASSERT_EQ(::waitpid(saver, &status, 0), saver);
        const bool present = readWhole(path, found);
        if (!present || (found != a && found != b && found != fresh))
            if (++wrong == 1)
                example = "round " + std::to_string(round) + ": " + describe(present, found, a, b, fresh);
    }
    EXPECT_EQ(wrong, 0) << "first: " << example;
    ASSERT_TRUE(saveInPieces(target, fresh));
    EXPECT_TRUE(temporaries(folder.get()).isEmpty());
}

// A save that cannot replace the target leaves what is there as it was and no temporary file;
// one that cannot make its temporary file fails before it writes anything.
TEST(XXMLUtilitySafeSave, ASaveThatCannotReplaceTheTargetLeavesItAsItWas)
{
    XTestAppFolder folder;
    const juce::File target = folder.file("Schematic.xml");
    bool wrote = false;
    auto save = [&] {
        wrote = false;
        return XXMLUtility::XsafeSave(target, [&](juce::FileOutputStream* stream) {
            wrote = true;
            return stream->writeText("new", false, false, nullptr);
        });
    };

    // A folder in the target's place: written, but not moved over it.
    ASSERT_TRUE(target.getChildFile("inside").create());
    EXPECT_FALSE(save());
    EXPECT_TRUE(wrote);
    EXPECT_TRUE(target.getChildFile("inside").existsAsFile());
    EXPECT_TRUE(temporaries(folder.get()).isEmpty());
    ASSERT_TRUE(target.deleteRecursively());

    // A folder, and a link, under the temporary file's name: left alone, nothing written.
    ASSERT_TRUE(target.replaceWithText("old"));
    const juce::File temp = folder.file("temp_Schematic.xml");
    ASSERT_TRUE(temp.createDirectory());
    EXPECT_FALSE(save());
    EXPECT_FALSE(wrote);
    EXPECT_TRUE(temp.isDirectory());
    ASSERT_TRUE(temp.deleteRecursively());
    const juce::File elsewhere = folder.file("elsewhere.txt");
    ASSERT_TRUE(elsewhere.createSymbolicLink(temp, false));
    EXPECT_FALSE(save());
    EXPECT_FALSE(wrote);
    EXPECT_FALSE(elsewhere.exists());
    EXPECT_EQ(target.loadFileAsString(), "old");
}

// A save that meets a full disk (a file-size limit cuts its writes where the disk would fill) at
// its first write, in the middle, or in the last part, which the stream writes only when the save
// ends: told false, with the old file whole and no temporary file left. With room for every byte
// the same save stands.
TEST(XXMLUtilitySafeSave, ASaveCutShortByAFullDiskIsToldFalseAndKeepsTheOldFile)
{
    XTestAppFolder folder;
    const juce::File target = folder.file("Settings.xml");
    const std::string path = target.getFullPathName().toStdString();
    const std::string old = writerBytes('o', 20000, 0), fresh = writerBytes('n', 100000, 0);
    auto saveFresh = [&] { return saveInPieces(target, fresh) ? 0 : 1; };
    // The stream's 32 KiB buffer goes to the file at 32768, 65536 and 98304 bytes; the last 1696
    // bytes go when the save ends.
    const struct
    {
        rlim_t limit;
        const char* where;
    } cuts[] = { { 0, "at the first write, nothing taken" },  { 1000, "at the first write, part of it taken" },
                 { 50000, "in the middle" },                   { 98304, "at the start of the last part" },
                 { 99000, "in the last part" },                { 99999, "at the last byte" } };
    std::string found;
    for (const auto& cut : cuts)
    {
        ASSERT_TRUE(saveInPieces(target, old));
        EXPECT_EQ(XrunWithFileSizeLimit(cut.limit, saveFresh), 1) << cut.where << " (0: told true, 125: no limit)";
        const bool present = readWhole(path, found);
        EXPECT_TRUE(present && found == old) << cut.where << ": " << describe(present, found, fresh, fresh, old);
        EXPECT_TRUE(temporaries(folder.get()).isEmpty()) << cut.where;
    }
    EXPECT_EQ(XrunWithFileSizeLimit(100000, saveFresh), 0);
    ASSERT_TRUE(readWhole(path, found));
    EXPECT_TRUE(found == fresh) << describe(true, found, fresh, fresh, old);
    EXPECT_TRUE(temporaries(folder.get()).isEmpty());
}

// The saved file keeps the permissions of the one it replaces (an owner-only save never widens
// them); a new file gets the new file's mode, owner-only when asked. As root, a file another
// account owns keeps its owner and group.
TEST(XXMLUtilitySafeSave, TheSavedFileKeepsTheModeOfTheFileItReplaces)
{
    XTestAppFolder folder;
    const juce::File target = folder.file("SystemDevice.xml");
    const std::string path = target.getFullPathName().toStdString();
    const mode_t mask = ::umask(022);
    ::umask(mask);
    auto save = [&](bool ownerOnly) {
        return XXMLUtility::XsafeSave(target, [](juce::FileOutputStream* stream) {
            return stream->writeText("new", false, false, nullptr);
        }, ownerOnly);
    };
    auto modeOf = [&path](struct stat& status) { return ::stat(path.c_str(), &status) == 0 ? (int) (status.st_mode & 07777) : -1; };
    const struct
    {
        int old; // -1: no file before
        bool ownerOnly;
        int expected;
    } rows[] = { { 0600, false, 0600 }, { 0640, false, 0640 }, { 0660, false, 0660 }, { 0664, false, 0664 },
                 { 0644, false, 0644 }, { 0400, false, 0400 }, { 0755, false, 0755 }, { 0600, true, 0600 },
                 { 0640, true, 0600 },  { 0644, true, 0600 },  { 0400, true, 0400 },  { -1, false, 0644 & ~(int) mask },
                 { -1, true, 0600 } };
    for (const auto& row : rows)
    {
        target.deleteFile();
        if (row.old >= 0)
        {
            ASSERT_TRUE(target.replaceWithText("old"));
            ASSERT_EQ(::chmod(path.c_str(), (mode_t) row.old), 0);
        }
        EXPECT_TRUE(save(row.ownerOnly)) << std::oct << row.old;
        struct stat status {};
        const int mode = modeOf(status);
        EXPECT_EQ(mode, row.expected) << std::oct << "0" << mode << " against 0" << row.expected << ", old mode 0" << row.old
                                      << (row.ownerOnly ? ", owner-only" : "");
        EXPECT_EQ(target.loadFileAsString(), "new");
    }
    EXPECT_TRUE(temporaries(folder.get()).isEmpty());

    // Only a superuser of the system's accounts gives a file away (not a user, nor the root of a
    // user namespace of its own).
    if (::geteuid() != 0 || ::chown(path.c_str(), 65534, 65534) != 0)
    {
        std::cout << "[   NOTE   ] another account's file keeps its owner: checked as root only (a user cannot give a file away)\n";
        return;
    }
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    EXPECT_TRUE(save(true));
    struct stat status {};
    EXPECT_EQ(modeOf(status), 0600);
    EXPECT_EQ(status.st_uid, (uid_t) 65534);
    EXPECT_EQ(status.st_gid, (gid_t) 65534);
}

// A writer that throws half-way: the old file stays whole, its temporary file goes, and the lock is
// given back, so the next save of the file goes through at once.
TEST(XXMLUtilitySafeSave, AWriterThatThrowsGivesBackTheLockAndTheTemporaryFile)
{
    XTestAppFolder folder;
    const juce::File target = folder.file("Devices.xml");
    const std::string path = target.getFullPathName().toStdString();
    const std::string old = writerBytes('o', 3000, 0), fresh = writerBytes('n', 70000, 0);
    ASSERT_TRUE(saveInPieces(target, old));
    EXPECT_THROW(XXMLUtility::XsafeSave(target, [&](juce::FileOutputStream* stream) -> bool {
                     stream->write(fresh.data(), fresh.size() / 2);
                     throw std::runtime_error("the writer gave up");
                 }),
                 std::runtime_error);
    std::string found;
    bool present = readWhole(path, found);
    EXPECT_TRUE(present && found == old) << describe(present, found, fresh, fresh, old);
    EXPECT_TRUE(temporaries(folder.get()).isEmpty());

    EXPECT_TRUE(saveInPieces(target, fresh));
    present = readWhole(path, found);
    EXPECT_TRUE(present && found == fresh) << describe(present, found, fresh, fresh, old);
    EXPECT_TRUE(temporaries(folder.get()).isEmpty());
}

// Each way a save fails is logged once, with the file and why.
TEST(XXMLUtilitySafeSave, AFailedSaveLogsOneLineNamingTheFileAndWhy)
{
    XTestLogCapture log;
    const juce::File folder(XSystemSetting::C_Singleton.applicationFolder);
    const juce::File stops = folder.getChildFile("stops.xml"), inFolder = folder.getChildFile("folder.xml"),
                     blocked = folder.getChildFile("blocked.xml");
    ASSERT_TRUE(inFolder.getChildFile("inside").create());
    ASSERT_TRUE(folder.getChildFile("temp_blocked.xml").createDirectory());
    const struct
    {
        juce::File target;
        bool writerSays;
        const char* why;
    } rows[] = { { stops, false, "its writer stopped" },
                 { inFolder, true, "cannot move its temporary file over it" },
                 { blocked, true, "something other than a file stands under its temporary name" } };
    for (const auto& row : rows)
    {
        const bool says = row.writerSays;
        EXPECT_FALSE(XXMLUtility::XsafeSave(row.target, [says](juce::FileOutputStream* stream) {
            return stream->writeText("new", false, false, nullptr) && says;
        }));
        EXPECT_EQ(log.count(row.target.getFullPathName() + " not saved: " + row.why), 1) << row.why << "\n"
                                                                                        << log.lines().joinIntoString("\n");
        EXPECT_EQ(log.count(row.target.getFullPathName()), 1) << row.why;
    }
}

// Two processes saving one small file over and over, so that one's save often comes right behind
// the other's move: every save is told true (none is told false over a good save because the
// other's file came in behind it), and the file left is one writer's bytes whole.
TEST(XXMLUtilitySafeSave, ManySmallSavesFromTwoProcessesAreEachToldTrue)
{
    XTestAppFolder folder;
    // On a file system in memory, where a sync takes no time, one save goes from its start to its
    // move in the moment the other checks its own: the case the check must not take for a swap.
    XPrivateMounts mounts([] { XLogWriter::XshutdownLog(); });
    if (!mounts.entered || !mounts.memory(folder.get(), "16m"))
        std::cout << "[   NOTE   ] saved on the test folder's own file system: " << mounts.why << "\n";
    const juce::File target = folder.file("Devices.xml");
    constexpr int C_saves = 4000;
    auto saveMany = [&target](char mark) {
        int failed = 0;
        for (int i = 0; i < C_saves; ++i)
            failed += saveInPieces(target, writerBytes(mark, 200, i)) ? 0 : 1;
        return failed;
    };
    int pipeEnds[2] = { -1, -1 };
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = startSaver([&] {
        char go = 0;
        if (::read(pipeEnds[0], &go, 1) != 1)
            ::_exit(255);
        ::_exit(std::min(saveMany('b'), 254));
    });
    ASSERT_GT(child, 0);
    ASSERT_EQ(::write(pipeEnds[1], "g", 1), 1);
    const int failedHere = saveMany('a');
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    EXPECT_EQ(failedHere, 0) << "saves of this process told false";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "saves of the other process told false";
    std::string found;
    ASSERT_TRUE(readWhole(target.getFullPathName().toStdString(), found));
    EXPECT_TRUE(found == writerBytes('a', 200, C_saves - 1) || found == writerBytes('b', 200, C_saves - 1))
        << found.substr(0, found.find('\n'));
    EXPECT_TRUE(temporaries(folder.get()).isEmpty());
}

// A name of 251 to 255 bytes, too long to take "temp_" before it: saved through a temporary name
// of its own that the file system takes (whole characters kept, two names of one start kept apart),
// which a stale copy of does not hold up; no temporary file is left.
TEST(XXMLUtilitySafeSave, ANameTooLongForTheTemporaryPrefixIsSavedThroughAShorterTemporaryName)
{
    XTestAppFolder folder;
    const std::string euro = "\xE2\x82\xAC"; // three bytes
    for (const size_t length : { (size_t) 250, (size_t) 251, (size_t) 253, (size_t) 255 })
        for (const bool multibyte : { false, true })
        {
            SCOPED_TRACE(std::to_string(length) + " bytes" + (multibyte ? ", characters of three bytes" : ""));
            std::string name;
            while (name.size() + (multibyte ? 3 : 1) <= length - 4)
                name += multibyte ? euro : "n";
            name.resize(length - 4, 'x');
            name += ".xml";
            ASSERT_EQ(name.size(), length);
            const juce::File target = folder.file(juce::String::fromUTF8(name.c_str()));
            std::vector<std::string> seen;
            auto saveAs = [&](const std::string& file, const std::string& bytes, std::vector<std::string>& names) {
                return XXMLUtility::XsafeSave(folder.file(juce::String::fromUTF8(file.c_str())),
                                              [&](juce::FileOutputStream* stream) {
                                                  names = rawTemporaries(folder.get());
                                                  return stream->write(bytes.data(), bytes.size());
                                              });
            };
            ASSERT_TRUE(saveAs(name, "first", seen));
            EXPECT_EQ(target.loadFileAsString(), "first");
            ASSERT_EQ(seen.size(), 1u);
            const std::string temporary = seen[0];
            EXPECT_LE(temporary.size(), (size_t) 255);
            EXPECT_EQ(juce::String::fromUTF8(temporary.c_str()).toStdString(), temporary) << "a character cut";
            EXPECT_TRUE(rawTemporaries(folder.get()).empty());
            // A stale temporary file of that name (a save ended early) is replaced; another name of
            // the same start gets another temporary name.
            const std::string stalePath = folder.get().getFullPathName().toStdString() + "/" + temporary;
            const int stale = ::open(stalePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            ASSERT_GE(stale, 0);
            ASSERT_EQ(::write(stale, "stale", 5), 5);
            ::close(stale);
            ASSERT_TRUE(saveAs(name, "second", seen));
            EXPECT_EQ(target.loadFileAsString(), "second");
            EXPECT_TRUE(rawTemporaries(folder.get()).empty());
            if (length > 250)
            {
                std::string sibling = name;
                sibling.back() = 'k'; // the same start: only the digest tells the two apart
                std::vector<std::string> siblingSeen;
                ASSERT_TRUE(saveAs(sibling, "y", siblingSeen));
                ASSERT_EQ(siblingSeen.size(), 1u);
                EXPECT_NE(siblingSeen[0], temporary);
                folder.file(juce::String::fromUTF8(sibling.c_str())).deleteFile();
            }
            target.deleteFile();
        }
}

// A temporary file that another account's save left when it was ended before its move (no save
// holds its lock), which this account cannot open: the next save replaces it at once, where the
// folder lets it remove the file, and fails at once with the reason where it does not (a folder
// only the owners may remove from). The old file stays whole then, and no save waits a minute.
TEST(XXMLUtilitySafeSave, AnotherAccountsTemporaryFileThatNoSaveHoldsIsReplacedWhenItCanBe)
{
    XTestAppFolder folder(XtemporaryFolderOfEveryAccount()); // where the other account can reach it
    {
        // Only a superuser of the system's accounts can give a file away and take another account
        // (not a user, nor the root of a user namespace of its own).
        const juce::File probe = folder.file("probe");
        const bool given = probe.replaceWithText("p") && ::chown(probe.getFullPathName().toRawUTF8(), 65534, 65534) == 0;
        probe.deleteFile();
        if (!given)
            GTEST_SKIP() << "another account's file cannot be made here (a user cannot give a file away)";
    }
    const struct
    {
        const char* what;
        mode_t folderMode;
        bool saved;
    } rows[] = { { "a folder every account may write", 0777, true },
                 { "a folder only the owners may remove from", 01777, false } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        const juce::File shared = folder.file(row.saved ? "shared" : "sticky");
        ASSERT_TRUE(shared.createDirectory());
        ASSERT_EQ(::chmod(folder.get().getFullPathName().toRawUTF8(), 0755), 0);
        ASSERT_EQ(::chmod(shared.getFullPathName().toRawUTF8(), row.folderMode), 0);
        const juce::File target = shared.getChildFile("Settings.xml");
        ASSERT_TRUE(target.replaceWithText("old"));
        ASSERT_EQ(::chown(target.getFullPathName().toRawUTF8(), 65534, 65534), 0);
        const juce::File left = shared.getChildFile("temp_Settings.xml");
        ASSERT_TRUE(left.replaceWithText("left by a save that was killed"));
        ASSERT_EQ(::chmod(left.getFullPathName().toRawUTF8(), 0600), 0);

        const double started = juce::Time::getMillisecondCounterHiRes();
        const pid_t child = startSaver([&] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
            ::_exit(XXMLUtility::XsafeSave(target, [](juce::FileOutputStream* stream) {
                return stream->writeText("new", false, false, nullptr);
            }) ? 0 : 1);
        });
        ASSERT_GT(child, 0);
        int status = 0;
        ::waitpid(child, &status, 0);
        const double took = juce::Time::getMillisecondCounterHiRes() - started;
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), row.saved ? 0 : 1);
        EXPECT_LT(took, 20000.0) << "the save waited for a temporary file no save holds";
        EXPECT_EQ(target.loadFileAsString(), row.saved ? "new" : "old");
        EXPECT_EQ(left.exists(), !row.saved);
    }
}
