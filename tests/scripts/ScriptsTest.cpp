// The set-up and build scripts, run with stand-ins for the package query, the user ID and cmake
// placed first on the search path: what a new user sees and what is skipped when nothing changed.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include "tests/support/XTestPaths.h"

namespace
{
class ScriptsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile("dozad-scripts");
        ASSERT_TRUE(folder.createDirectory());
        ASSERT_TRUE(bin().createDirectory());
        // Never root and never a real installation, whatever a test fakes besides.
        fake("id", "echo 1000");
        fake("apt-get", "echo \"$*\" >> '" + file("apt").getFullPathName() + "'");
        juce::ChildProcess id;
        ASSERT_TRUE(id.start(juce::StringArray { bin().getChildFile("id").getFullPathName(), "-u" }));
        ASSERT_EQ(id.readAllProcessOutput().trim(), "1000") << "the stand-ins must run";
    }
    void TearDown() override
    {
        EXPECT_FALSE(file("apt").exists()) << "no script asks to install anything here";
        folder.deleteRecursively();
    }

    juce::File bin() const { return folder.getChildFile("bin"); }
    juce::File file(const char* name) const { return folder.getChildFile(name); }

    /** An executable stand-in for a program. */
    void fake(const char* program, const juce::String& body)
    {
        const juce::File script = bin().getChildFile(program);
        ASSERT_TRUE(script.replaceWithText("#!/usr/bin/env bash\n" + body + "\n", false, false, "\n"));
        ASSERT_TRUE(script.setExecutePermission(true));
    }

    /** A package query that reports every package asked for as installed, and logs each call. */
    void fakeEverythingInstalled()
    {
        fake("dpkg-query", "echo called >> '" + file("dpkg-calls").getFullPathName() + "'\n"
                           "shift 2\nfor p in \"$@\"; do echo \"$p install ok installed\"; done");
    }

    /** The lines a stand-in logged, one per call. */
    static juce::StringArray calls(const juce::File& log)
    {
        juce::StringArray lines;
        lines.addLines(log.loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }

    int queries() const { return calls(file("dpkg-calls")).size(); }

    /** Runs a script of the repository with the stand-ins first on the path, the given variables
        and arguments; its standard and error output land in out and err. Returns the exit status. */
    int run(const char* script, const juce::StringArray& variables = {}, const juce::StringArray& arguments = {})
    {
        juce::StringArray command { "env",
                                    "PATH=" + bin().getFullPathName() + ":/usr/sbin:/usr/bin:/sbin:/bin",
                                    "DOZAD_SANITIZE=", "DOZAD_BUILD_DIR=", "DOZAD_DEPS_STAMP=" };
        command.addArray(variables);
        command.addArray({ "bash", "-c", "bash \"$0\" \"${@:3}\" > \"$1\" 2> \"$2\"",
                           juce::String(DZ_TEST_SOURCE_ROOT) + "/scripts/" + script,
                           file("out").getFullPathName(), file("err").getFullPathName() });
        command.addArray(arguments);
        juce::ChildProcess process;
        if (!process.start(command, 0))
            return -1;
        if (!process.waitForProcessToFinish(60000))
        {
            process.kill();
            return -1;
        }
        out = file("out").loadFileAsString();
        err = file("err").loadFileAsString();
        return (int) process.getExitCode();
    }

    juce::File folder;
    juce::String out, err;
};
} // namespace

TEST_F(ScriptsTest, MissingPackagesGiveTheAptGetLineAndSayItNeedsRoot)
{
    fake("dpkg-query", "exit 1");
    EXPECT_EQ(run("deps.sh"), 1);
    EXPECT_FALSE(err.contains("sudo")) << err;
    EXPECT_TRUE(err.contains("root")) << err;
    EXPECT_TRUE(err.contains("\n  apt-get update && apt-get install -y --no-install-recommends build-essential cmake "))
        << err;
    EXPECT_TRUE(err.contains(" zlib1g-dev")) << err;
    EXPECT_TRUE(err.endsWith("\n")) << err;
}

TEST_F(ScriptsTest, PackageCheckIsSkippedWhileNothingChanged)
{
    fakeEverythingInstalled();
    const juce::File status = file("status");
    ASSERT_TRUE(status.replaceWithText("packages"));
    ASSERT_TRUE(status.setLastModificationTime(juce::Time::getCurrentTime() - juce::RelativeTime::hours(1)));
    const juce::String stamp = file("stamp").getFullPathName();
    const juce::StringArray variables { "DOZAD_DEPS_STAMP=" + stamp, "DOZAD_DPKG_STATUS=" + status.getFullPathName() };

    EXPECT_EQ(run("deps.sh", variables), 0) << err;
    EXPECT_EQ(queries(), 1);
    EXPECT_TRUE(juce::File(stamp).existsAsFile());
    EXPECT_EQ(run("deps.sh", variables), 0) << err;
    EXPECT_EQ(queries(), 1) << "checked already";

    // A change of the installed packages asks again.
    ASSERT_TRUE(status.setLastModificationTime(juce::Time::getCurrentTime() + juce::RelativeTime::hours(1)));
    EXPECT_EQ(run("deps.sh", variables), 0) << err;
    EXPECT_EQ(queries(), 2);

    // So does a stamp older than the script (a new package list).
    ASSERT_TRUE(status.setLastModificationTime(juce::Time::getCurrentTime() - juce::RelativeTime::hours(1)));
    ASSERT_TRUE(juce::File(stamp).setLastModificationTime(juce::Time(2000, 0, 1, 0, 0)));
    EXPECT_EQ(run("deps.sh", variables), 0) << err;
    EXPECT_EQ(queries(), 3);

    // Without a stamp every run checks.
    EXPECT_EQ(run("deps.sh"), 0) << err;
    EXPECT_EQ(run("deps.sh"), 0) << err;
    EXPECT_EQ(queries(), 5);
}

TEST_F(ScriptsTest, BuildShowsItsProgressAndNamesItsFolderAlone)
{
    fakeEverythingInstalled();
    const juce::File cmakeCalls = file("cmake-calls");
    fake("cmake", "echo \"$*\" >> '" + cmakeCalls.getFullPathName() + "'\n"
                  "echo \"[ 42%] Building CXX object $*\"");
    const juce::File buildDir = file("build");
    const juce::StringArray variables { "DOZAD_BUILD_DIR=" + buildDir.getFullPathName() };

    EXPECT_EQ(run("build.sh", variables), 0) << err;
    EXPECT_EQ(out, buildDir.getFullPathName() + "\n") << "the standard output names the folder alone";
    EXPECT_TRUE(err.contains("[ 42%] Building CXX object --build " + buildDir.getFullPathName())) << err;
    auto lines = calls(cmakeCalls);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("-S . -B " + buildDir.getFullPathName())) << lines[0];
    EXPECT_TRUE(lines[1].startsWith("--build " + buildDir.getFullPathName())) << lines[1];

    // A folder configured with the same sanitizer is built without configuring it again, and the
    // packages are not asked for again.
    ASSERT_TRUE(buildDir.getChildFile("CMakeCache.txt").replaceWithText("X:BOOL=ON\nDOZAD_SANITIZE:STRING=\n", false, false, "\n"));
    ASSERT_TRUE(buildDir.getChildFile("CMakeFiles").getChildFile("cmake.check_cache").create());
    ASSERT_TRUE(cmakeCalls.deleteFile());
    EXPECT_EQ(run("build.sh", variables), 0) << err;
    lines = calls(cmakeCalls);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("--build ")) << lines[0];
    EXPECT_EQ(queries(), 1);

    // Another sanitizer configures again.
    ASSERT_TRUE(cmakeCalls.deleteFile());
    juce::StringArray sanitized(variables);
    sanitized.add("DOZAD_SANITIZE=address");
    EXPECT_EQ(run("build.sh", sanitized), 0) << err;
    lines = calls(cmakeCalls);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains("-DDOZAD_SANITIZE=address")) << lines[0];
}

TEST_F(ScriptsTest, BuildFolderConfiguredForAnotherTreeIsMovedAsideAndConfiguredAnew)
{
    // A tree copied together with its build folder: the cache names the tree it was made in.
    fakeEverythingInstalled();
    const juce::File cmakeCalls = file("cmake-calls");
    fake("cmake", "echo \"$*\" >> '" + cmakeCalls.getFullPathName() + "'");
    const juce::File buildDir = file("build");
    const juce::StringArray variables { "DOZAD_BUILD_DIR=" + buildDir.getFullPathName() };
    const auto configured = [&](const juce::String& home) {
        ASSERT_TRUE(buildDir.getChildFile("CMakeFiles").getChildFile("cmake.check_cache").create());
        ASSERT_TRUE(buildDir.getChildFile("CMakeCache.txt")
                        .replaceWithText("CMAKE_HOME_DIRECTORY:INTERNAL=" + home + "\nDOZAD_SANITIZE:STRING=\n", false,
                                         false, "\n"));
        cmakeCalls.deleteFile();
    };

    for (const juce::String other : { folder.getFullPathName(), folder.getChildFile("moved-away").getFullPathName() })
    {
        SCOPED_TRACE(other.toStdString());
        configured(other);
        EXPECT_EQ(run("build.sh", variables), 0) << err;
        const auto lines = calls(cmakeCalls);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines[0].startsWith("-S . -B " + buildDir.getFullPathName())) << lines[0];
        EXPECT_FALSE(buildDir.getChildFile("CMakeCache.txt").exists()) << "the stale folder is not written to";
        const auto stale = folder.findChildFiles(juce::File::findDirectories, false, "build-stale-*");
        ASSERT_EQ(stale.size(), 1);
        EXPECT_TRUE(stale[0].getChildFile("CMakeCache.txt").loadFileAsString().contains(other));
        EXPECT_EQ(err.indexOf("configured for"), err.lastIndexOf("configured for")) << "one line: " << err;
        EXPECT_TRUE(err.contains("build.sh: " + buildDir.getFullPathName() + " was configured for " + other
                                 + "; moved aside to " + stale[0].getFullPathName() + ", configuring anew\n"))
            << err;
        ASSERT_TRUE(stale[0].deleteRecursively());
    }

    // A folder configured for this tree stays as it is.
    configured(DZ_TEST_SOURCE_ROOT);
    EXPECT_EQ(run("build.sh", variables), 0) << err;
    EXPECT_EQ(calls(cmakeCalls).size(), 1) << "built without configuring";
    EXPECT_TRUE(buildDir.getChildFile("CMakeCache.txt").exists());
    EXPECT_FALSE(err.contains("configured for")) << err;
}

TEST_F(ScriptsTest, ClangIsAskedForOnlyForTheFuzzers)
{
    fake("dpkg-query", "exit 1");
    EXPECT_EQ(run("deps.sh"), 1);
    EXPECT_FALSE(err.contains("clang")) << err;
    EXPECT_EQ(run("deps.sh", { "DOZAD_DEPS_FUZZ=1" }), 1);
    EXPECT_TRUE(err.contains(" clang libclang-rt-14-dev\n")) << err;
}

TEST_F(ScriptsTest, FuzzRefusesUnknownTargetsAndTimesBeforeBuilding)
{
    fakeEverythingInstalled();
    const juce::File cmakeCalls = file("cmake-calls");
    fake("cmake", "echo \"$*\" >> '" + cmakeCalls.getFullPathName() + "'");
    const juce::StringArray variables { "DOZAD_FUZZ_BUILD_DIR=" + file("fuzz").getFullPathName() };
    EXPECT_EQ(run("fuzz.sh", variables, { "no_such_target" }), 2);
    EXPECT_TRUE(err.contains("no target named no_such_target")) << err;
    EXPECT_TRUE(err.contains(" kaltor_frame ")) << "the targets are listed: " << err;
    EXPECT_EQ(run("fuzz.sh", variables, { "kaltor_frame", "0" }), 2);
    EXPECT_EQ(run("fuzz.sh", variables, { "kaltor_frame", "ten" }), 2);
    EXPECT_FALSE(cmakeCalls.exists());
    EXPECT_EQ(queries(), 0);
}

TEST_F(ScriptsTest, FuzzBuildsWithClangAndReportsEachTarget)
{
    fakeEverythingInstalled();
    const juce::File cmakeCalls = file("cmake-calls");
    fake("cmake", "echo \"CXX=$CXX $*\" >> '" + cmakeCalls.getFullPathName() + "'");
    // Namespaces as a pass-through: the probe ("unshare -r --net true") succeeds, a run goes on.
    fake("unshare", "while [[ $# -gt 0 && $1 != -- ]]; do shift; done\n[[ $# -gt 0 ]] || exit 0\nshift\nexec \"$@\"");
    // Stand-in fuzz programs: each logs its arguments and prints libFuzzer's closing lines; it fails
    // when its input folder says so.
    const juce::File build = file("fuzz");
    for (const char* target : { "kaltor_frame", "brivanta_service" })
    {
        const juce::File program = build.getChildFile("tests/fuzz/fuzz_" + juce::String(target));
        ASSERT_TRUE(program.getParentDirectory().createDirectory());
        ASSERT_TRUE(program.replaceWithText("#!/usr/bin/env bash\necho \"$*\" >> '" + file("fuzz-calls").getFullPathName()
                                                + "'\necho 'Done 1234 runs in 5 second(s)'\n"
                                                  "echo 'stat::number_of_executed_units: 1234'\n"
                                                  "[[ -f '" + file("fail").getFullPathName() + "' ]] && exit 77\nexit 0\n",
                                            false, false, "\n"));
        ASSERT_TRUE(program.setExecutePermission(true));
    }
    const juce::StringArray variables { "DOZAD_FUZZ_BUILD_DIR=" + build.getFullPathName() };
    // The source tree is only read: its kept regression inputs are given where a target has them
    // (brivanta_service), and no folder is made for a target without (kaltor_frame).
    const juce::File regressions = juce::File(DZ_TEST_SOURCE_ROOT).getChildFile("tests/fuzz/regressions");
    const bool keptBefore = regressions.getChildFile("kaltor_frame").exists();
    ASSERT_TRUE(regressions.getChildFile("brivanta_service").isDirectory());

    EXPECT_EQ(run("fuzz.sh", variables, { "kaltor_frame", "5" }), 0) << err;
    EXPECT_EQ(out, "fuzz: kaltor_frame: 1234 inputs in 5 s, no fault\n");
    auto lines = calls(cmakeCalls);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("CXX=clang++ -S . -B " + build.getFullPathName())) << lines[0];
    EXPECT_TRUE(lines[0].contains("-DDOZAD_FUZZ=ON")) << lines[0];
    EXPECT_TRUE(lines[1].contains("--target fuzz_kaltor_frame")) << lines[1];
    EXPECT_EQ(regressions.getChildFile("kaltor_frame").exists(), keptBefore);
    EXPECT_EQ(run("fuzz.sh", variables, { "brivanta_service", "5" }), 0) << err;
    const auto runs = calls(file("fuzz-calls"));
    ASSERT_EQ(runs.size(), 2);
    for (const char* option : { "-max_total_time=5 ", "-rss_limit_mb=2048 ", " tests/fuzz/corpus/kaltor_frame" })
        EXPECT_TRUE(runs[0].contains(option)) << option << " in " << runs[0];
    EXPECT_EQ(runs[0].contains(" tests/fuzz/regressions/kaltor_frame"), keptBefore) << runs[0];
    EXPECT_TRUE(runs[1].endsWith(" tests/fuzz/corpus/brivanta_service tests/fuzz/regressions/brivanta_service")) << runs[1];

    ASSERT_TRUE(file("fail").create());
    EXPECT_EQ(run("fuzz.sh", variables, { "kaltor_frame", "5" }), 1) << err;
    EXPECT_TRUE(out.startsWith("fuzz: kaltor_frame: FAILED (status 77) after 1234 inputs")) << out;
}
