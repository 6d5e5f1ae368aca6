// The set-up and build scripts, run with stand-ins for the package query, the user ID and, where a
// test looks only at what the script asks of it, cmake, placed first on the search path: what a new
// user sees and what is skipped when nothing changed. The fuzz script builds and runs the real
// targets.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include "tests/support/XTestFonts.h"
#include "tests/support/XTestPaths.h"
#include "tests/support/XTestTools.h"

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

    /** A package query that reports as installed every package asked for but those named. */
    void fakeInstalledAllBut(const juce::StringArray& missing)
    {
        const juce::File list = file("missing-packages");
        ASSERT_TRUE(list.replaceWithText(missing.joinIntoString("\n") + "\n", false, false, "\n"));
        fake("dpkg-query", "shift 2\nfor p in \"$@\"; do\n"
                           "  grep -qxF -- \"$p\" '" + list.getFullPathName() + "' || echo \"$p install ok installed\"\n"
                           "done");
    }

    /** The packages of the apt-get line that a script printed for a user who is not root. */
    static juce::StringArray askedFor(const juce::String& text)
    {
        const juce::String line = text.fromFirstOccurrenceOf("--no-install-recommends ", false, false)
                                      .upToFirstOccurrenceOf("\n", false, false);
        juce::StringArray packages;
        packages.addTokens(line, " ", "");
        packages.removeEmptyStrings();
        return packages;
    }

    /** The packages that the README's "What the tests need" gives for the test command to install
        as root: every name in the first column of those rows. */
    static juce::StringArray readmeTestPackages()
    {
        const juce::String readme = juce::File(juce::String(DZ_TEST_SOURCE_ROOT) + "/README.md").loadFileAsString();
        const juce::String section = readme.fromFirstOccurrenceOf("\n## What the tests need\n", false, false)
                                         .upToFirstOccurrenceOf("\n## ", false, false);
        juce::StringArray rows, packages;
        rows.addLines(section);
        for (const auto& row : rows)
        {
            juce::StringArray columns;
            columns.addTokens(row, "|", "");
            if (!row.startsWith("| ") || columns.size() != 5 || !columns[3].trim().startsWith("the test command, as root"))
                continue;
            juce::StringArray spans;
            spans.addTokens(columns[1], "`", "");
            for (int i = 1; i < spans.size(); i += 2)
                packages.add(spans[i]);
        }
        return packages;
    }

    /** Runs a script of the repository with the stand-ins first on the path, the given variables
        and arguments; its standard and error output land in out and err. Returns the exit status. */
    int run(const char* script, const juce::StringArray& variables = {}, const juce::StringArray& arguments = {},
            int timeoutMs = 60000)
    {
        return runScript(juce::File(DZ_TEST_SOURCE_ROOT).getChildFile("scripts").getChildFile(script), variables,
                         arguments, timeoutMs);
    }

    /** run, for the script at that path (a copy outside the tree, say). */
    int runScript(const juce::File& script, const juce::StringArray& variables = {},
                  const juce::StringArray& arguments = {}, int timeoutMs = 60000)
    {
        juce::StringArray command { "env",
                                    "PATH=" + bin().getFullPathName() + ":/usr/sbin:/usr/bin:/sbin:/bin",
                                    "DOZAD_SANITIZE=", "DOZAD_BUILD_DIR=", "DOZAD_DEPS_STAMP=" };
        command.addArray(variables);
        command.addArray({ "bash", "-c", "bash \"$0\" \"${@:3}\" > \"$1\" 2> \"$2\"", script.getFullPathName(),
                           file("out").getFullPathName(), file("err").getFullPathName() });
        command.addArray(arguments);
        juce::ChildProcess process;
        if (!process.start(command, 0))
            return -1;
        if (!process.waitForProcessToFinish(timeoutMs))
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

TEST_F(ScriptsTest, ClangAndFirefoxAreAskedForOnlyByTheFuzzersAndTheTests)
{
    fake("dpkg-query", "exit 1");
    EXPECT_EQ(run("deps.sh"), 1);
    EXPECT_FALSE(err.contains("clang")) << err;
    EXPECT_FALSE(err.contains("firefox")) << err;
    for (const auto& [variable, packages] : { std::make_pair("DOZAD_DEPS_FUZZ=1", " clang libclang-rt-14-dev\n"),
                                              std::make_pair("DOZAD_DEPS_FIREFOX=1", " firefox-esr") })
    {
        EXPECT_EQ(run("deps.sh", { variable }), 1);
        EXPECT_TRUE(err.contains(packages)) << variable << ": " << err;
    }
}

TEST_F(ScriptsTest, TheBuildAsksForThePanelsPackagesAloneAndTheTestCommandForTheTestsBeside)
{
    // A machine that has nothing: what each asks for is its apt-get line.
    fake("dpkg-query", "exit 1");
    fake("cmake", "echo \"cmake ran\" >&2");
    const juce::StringArray build { "DOZAD_BUILD_DIR=" + file("build").getFullPathName() };
    ASSERT_EQ(run("deps.sh"), 1);
    const juce::StringArray panel = askedFor(err);
    ASSERT_TRUE(panel.contains("cmake") && panel.contains("juce-modules-source")) << err;
    for (const char* script : { "build.sh", "run.sh" })
    {
        EXPECT_EQ(run(script, build), 1) << script;
        EXPECT_EQ(askedFor(err), panel) << script << ": " << err;
        EXPECT_FALSE(err.contains("cmake ran")) << script << " built without its packages";
    }

    // The tests' packages, as the README gives them, are none of the panel's; the test command asks
    // for the panel's and for those (npm only where node has none, as here it may have).
    const juce::StringArray tests = readmeTestPackages();
    for (const char* named : { "chromium", "webkit2gtk-driver", "python3-selenium", "php-xml", "exfatprogs", "clang" })
        ASSERT_TRUE(tests.contains(named)) << named << " is not in the README's table: " << tests.joinIntoString(" ");
    for (const auto& package : tests)
        EXPECT_FALSE(panel.contains(package)) << package << " is asked for by the panel's build";
    ASSERT_EQ(run("deps.sh", { "DOZAD_DEPS_TESTS=1", "DOZAD_DEPS_FUZZ=1", "DOZAD_DEPS_FIREFOX=1" }), 1);
    juce::StringArray all = askedFor(err), expected(panel);
    expected.addArray(tests);
    for (auto* list : { &all, &expected })
    {
        list->removeString("npm");
        list->sort(false);
    }
    EXPECT_EQ(all, expected) << err;
}

TEST_F(ScriptsTest, AUserWhoLacksOnlyTheTestsPackagesBuildsAndRunsThePanelAndGetsTheOtherTests)
{
    fakeInstalledAllBut(readmeTestPackages());
    fake("cmake", "true");
    fake("npm", "exit 1");
    fake("ctest", "echo \"ctest $*\" >> '" + file("ctest-calls").getFullPathName() + "'");
    const juce::File buildDir = file("build");
    const juce::StringArray build { "DOZAD_BUILD_DIR=" + buildDir.getFullPathName() };
    ASSERT_TRUE(buildDir.createDirectory());
    const juce::File program = buildDir.getChildFile("ZMO Dozad");
    ASSERT_TRUE(program.replaceWithText("#!/usr/bin/env bash\necho \"the panel ran with $*\"\n", false, false, "\n"));
    ASSERT_TRUE(program.setExecutePermission(true));

    EXPECT_EQ(run("build.sh", build), 0) << err;
    EXPECT_EQ(out, buildDir.getFullPathName() + "\n");
    EXPECT_FALSE(err.contains("missing packages")) << err;
    EXPECT_EQ(run("run.sh", build, { "--page", "2" }), 0) << err;
    EXPECT_EQ(out, "the panel ran with --page 2\n") << err;
    EXPECT_FALSE(err.contains("missing packages")) << err;

    // The test command names them with the line to run as root, and runs every test.
    juce::StringArray variables(build);
    variables.addArray({ "DZ_TEST_BUILD_DIR=", "DZ_ISOLATED=1", "DISPLAY=:99" });
    EXPECT_EQ(run("test.sh", variables, { "-R", "Nothing" }), 0) << err;
    juce::StringArray asked = askedFor(err), lacking = readmeTestPackages();
    lacking.removeString("npm"); // node has one here
    asked.sort(false);
    lacking.sort(false);
    EXPECT_EQ(asked, lacking) << err;
    EXPECT_TRUE(err.contains("test: every other test runs; those that need the packages above skip, naming what they lack"))
        << err;
    ASSERT_EQ(calls(file("ctest-calls")).size(), 1) << err;
    EXPECT_TRUE(calls(file("ctest-calls"))[0].endsWith(" -R Nothing"));
}

/** CTest's summary names skipped tests alone: the test command adds the reason each gave, from the
    log of the run that real CTest writes. */
TEST_F(ScriptsTest, TheTestCommandGivesEachSkippedTestsReason)
{
    const juce::File buildDir = file("tests-build");
    ASSERT_TRUE(buildDir.createDirectory());
    // Tests as Google Test reports them, one skipping with a reason of two lines, one without.
    const juce::String skipped = "printf '[ RUN      ] %s\\nx.cpp:1: Skipped\\n%b\\n\\n[  SKIPPED ] %s (0 ms)\\n'";
    const juce::String testFile =
        "add_test([=[Web.NeedsFirefox/Firefox]=] bash -c [=[" + skipped
        + " Web.NeedsFirefox 'for want of firefox-esr\\nand of puppeteer-core' Web.NeedsFirefox]=])\n"
          "add_test([=[Folders.NeedMounts]=] bash -c [=[" + skipped + " Folders.NeedMounts 'no mounts of its own' x]=])\n"
          "add_test([=[Quiet.SkipsSaying]=] bash -c [=[echo '[  SKIPPED ] Quiet.SkipsSaying (0 ms)']=])\n"
          "add_test([=[Plain.Passes]=] true)\n"
          "set_tests_properties([=[Web.NeedsFirefox/Firefox]=] [=[Folders.NeedMounts]=] [=[Quiet.SkipsSaying]=]\n"
          "  PROPERTIES SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n";
    ASSERT_TRUE(buildDir.getChildFile("CTestTestfile.cmake").replaceWithText(testFile, false, false, "\n"));
    const juce::StringArray variables { "DZ_TEST_BUILD_DIR=" + buildDir.getFullPathName(), "DZ_ISOLATED=1",
                                        "DISPLAY=:99" };

    EXPECT_EQ(run("test.sh", variables), 0) << out << err;
    const juce::String list = out.fromFirstOccurrenceOf("Tests that skipped, each with its reason:\n", false, false);
    // Those of one reason stand together.
    EXPECT_TRUE(list.startsWith("  Quiet.SkipsSaying: (no reason given)\n"
                                "  Web.NeedsFirefox/Firefox: for want of firefox-esr and of puppeteer-core\n"
                                "  Folders.NeedMounts: no mounts of its own\n")) << out;
    EXPECT_FALSE(out.contains("Plain.Passes:")) << out;

    // A run where nothing skips lists nothing.
    ASSERT_TRUE(buildDir.getChildFile("CTestTestfile.cmake").replaceWithText("add_test(Plain.Passes true)\n", false,
                                                                             false, "\n"));
    EXPECT_EQ(run("test.sh", variables), 0) << out << err;
    EXPECT_FALSE(out.contains("Tests that skipped")) << out;
}

/** As root: apt-get waits for a package manager that holds its lock, and says so past the wait. */
TEST_F(ScriptsTest, AptGetWaitsForALockAnotherPackageManagerHoldsAndSaysSoPastTheWait)
{
    fake("id", "echo 0");
    fake("dpkg-query", "exit 1");
    const juce::File log = file("apt-calls"), held = file("held");
    // Holds the lock while the file "held" counts above zero, one less at each call.
    fake("apt-get", "echo \"$*\" >> '" + log.getFullPathName() + "'\n"
                    "n=$(cat '" + held.getFullPathName() + "')\n"
                    "if [[ $n -gt 0 ]]; then echo $((n - 1)) > '" + held.getFullPathName() + "'\n"
                    "  echo 'E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)' >&2\n"
                    "  exit 100\nfi");
    struct Case
    {
        int heldFor;
        const char* wait;
        int status;
        int calls;
    };
    for (const Case c : { Case { 0, "300", 0, 2 }, Case { 2, "300", 0, 4 }, Case { 1, "0", 100, 1 } })
    {
        ASSERT_TRUE(held.replaceWithText(juce::String(c.heldFor)));
        log.deleteFile();
        EXPECT_EQ(run("deps.sh", { "DOZAD_APT_LOCK_WAIT=" + juce::String(c.wait) }), c.status) << err;
        const juce::StringArray made = calls(log);
        ASSERT_EQ(made.size(), c.calls) << made.joinIntoString("\n");
        for (const auto& call : made)
            EXPECT_TRUE(call.startsWith("-o DPkg::Lock::Timeout=")
                        && call.fromFirstOccurrenceOf("=", false, false).getIntValue() <= juce::String(c.wait).getIntValue())
                << call;
        EXPECT_TRUE(made[0].endsWith(" update -qq")) << made[0];
        if (c.status == 0)
        {
            EXPECT_TRUE(made[c.calls - 1].contains(" install -y -q --no-install-recommends build-essential "))
                << made[c.calls - 1];
            EXPECT_EQ(err.contains("deps: waiting up to 300 s"), c.heldFor > 0) << err;
        }
        else
        {
            EXPECT_TRUE(err.contains("another package manager (named above) still holds its lock after 0 s")) << err;
        }
    }
    // A failure of another kind is told at once, never waited out.
    fake("apt-get", "echo \"$*\" >> '" + log.getFullPathName() + "'\necho 'E: Unable to locate package x' >&2\nexit 100");
    log.deleteFile();
    EXPECT_EQ(run("deps.sh"), 100);
    EXPECT_EQ(calls(log).size(), 1);
    EXPECT_FALSE(err.contains("waiting")) << err;
}

TEST_F(ScriptsTest, NodePackagesInstallAsPinnedWithoutABrowserAndOnlyWhenThePinsChange)
{
    const juce::File log = file("npm-calls"), target = file("build");
    fake("npm", "echo \"PUPPETEER_SKIP_DOWNLOAD=$PUPPETEER_SKIP_DOWNLOAD $*\" >> '" + log.getFullPathName() + "'\n"
                "[[ ! -e '" + file("npm-fails").getFullPathName() + "' ]] || exit 1\n"
                "mkdir -p \"$3/node_modules/puppeteer-core\"");
    const juce::String node = "--node-packages";
    const juce::File pins = juce::File(DZ_TEST_SOURCE_ROOT).getChildFile("tests/fixtures/http");

    // npm failing leaves nothing marked installed: the next run asks again.
    ASSERT_TRUE(file("npm-fails").create());
    EXPECT_EQ(run("deps.sh", {}, { node, target.getFullPathName() }), 1);
    EXPECT_TRUE(err.contains("npm could not install the tests' node packages")) << err;
    ASSERT_TRUE(file("npm-fails").deleteFile());
    EXPECT_EQ(run("deps.sh", {}, { node, target.getFullPathName() }), 0) << err;
    const juce::StringArray made = calls(log);
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(made[1], "PUPPETEER_SKIP_DOWNLOAD=1 ci --prefix " + target.getFullPathName() + " --ignore-scripts --no-audit --no-fund");
    for (const char* pin : { "package.json", "package-lock.json" })
        EXPECT_EQ(target.getChildFile(pin).loadFileAsString(), pins.getChildFile(pin).loadFileAsString()) << pin;

    // Installed as pinned: nothing is asked; other pins install anew.
    EXPECT_EQ(run("deps.sh", {}, { node, target.getFullPathName() }), 0) << err;
    EXPECT_EQ(calls(log).size(), 2);
    ASSERT_TRUE(target.getChildFile("node_modules/.dozad-installed").replaceWithText("older pins\n"));
    EXPECT_EQ(run("deps.sh", {}, { node, target.getFullPathName() }), 0) << err;
    EXPECT_EQ(calls(log).size(), 3);
}

TEST_F(ScriptsTest, TestCommandRunsEveryTestWithoutTheFuzzersAndHandsOnTheCompilerCache)
{
    // A user who is not root with every package but the fuzzers'; the compiler cache in a folder of
    // its own, which the test command's fresh HOME would otherwise hide from the builds tests make.
    fake("dpkg-query", "shift 2\nfor p in \"$@\"; do\n"
                       "  case $p in clang|libclang-rt-14-dev) ;; *) echo \"$p install ok installed\" ;; esac\n"
                       "done");
    fake("cmake", "true");
    // npm cannot reach its registry: the browser tests in Firefox skip, every other test runs.
    fake("npm", "exit 1");
    const juce::File cache = file("cache"), config = file("ccache.conf");
    fake("ccache", "case \"$*\" in\n"
                   "  '-k cache_dir') echo '" + cache.getFullPathName() + "' ;;\n"
                   "  '--show-stats --verbose') echo 'Cache directory:    " + cache.getFullPathName() + "'\n"
                   "    echo 'Config file:        " + config.getFullPathName() + "' ;;\n"
                   "  *) exit 1 ;;\n"
                   "esac");
    const juce::File seen = file("ctest-saw");
    fake("ctest", "{ echo \"args=$*\"; echo \"HOME=$HOME\"; echo \"CCACHE_DIR=$CCACHE_DIR\";\n"
                  "  echo \"CCACHE_CONFIGPATH=$CCACHE_CONFIGPATH\"; echo \"JUCE_FONT_PATH=$JUCE_FONT_PATH\";\n"
                  "  echo \"FONTCONFIG_FILE=$FONTCONFIG_FILE\"; } > '"
                      + seen.getFullPathName() + "'");
    const juce::StringArray variables { "DOZAD_BUILD_DIR=" + file("build").getFullPathName(), "DZ_TEST_BUILD_DIR=",
                                        "DZ_ISOLATED=1", "DISPLAY=:99", "HOME=" + folder.getFullPathName(),
                                        "CCACHE_DIR=", "CCACHE_CONFIGPATH=", "JUCE_FONT_PATH=/usr/share/fonts",
                                        "FONTCONFIG_FILE=/etc/fonts/fonts.conf" };

    EXPECT_EQ(run("test.sh", variables, { "-R", "Nothing" }), 0) << err;
    EXPECT_TRUE(err.contains("\n  apt-get update && apt-get install -y --no-install-recommends clang libclang-rt-14-dev\n"))
        << err;
    EXPECT_TRUE(err.contains("every other test runs; those that need the packages above skip, naming what they lack"))
        << err;
    EXPECT_TRUE(err.contains("every other test runs; the browser tests in Firefox skip for want of puppeteer-core"))
        << err;
    const juce::StringArray saw = calls(seen);
    ASSERT_EQ(saw.size(), 6) << "the tests ran";
    EXPECT_TRUE(saw[0].endsWith(" -R Nothing")) << saw[0];
    EXPECT_TRUE(saw[1].startsWith("HOME=/tmp/dozad-test-home.")) << saw[1];
    EXPECT_EQ(saw[2], "CCACHE_DIR=" + cache.getFullPathName());
    EXPECT_EQ(saw[3], "CCACHE_CONFIGPATH=" + config.getFullPathName());
    // The programs the tests start see the test fonts' folder alone, whatever the caller's: the
    // toolkit, and the browsers through the tests' own fontconfig configuration.
    EXPECT_EQ(saw[4], juce::String("JUCE_FONT_PATH=") + C_testFontFolder);
    EXPECT_EQ(saw[5], "FONTCONFIG_FILE=" + XtestFontConfiguration().getFullPathName());
}

TEST_F(ScriptsTest, TheTestCommandsDisplayOpensWhateverTheTemporaryFolderHolds)
{
    // The real xvfb-run, display server and ctest, over a build folder whose one test opens the
    // display as each test's window does.
    if (XsystemTool("xvfb-run").isEmpty() || XsystemTool("xprop").isEmpty() || XsystemTool("ctest").isEmpty())
        GTEST_SKIP() << "xvfb-run (xvfb), xprop (x11-utils) and ctest (cmake) are needed (scripts/test.sh installs them)";
    const juce::File seen = file("ctest-saw");
    const juce::File opens = file("opens-the-display");
    ASSERT_TRUE(opens.replaceWithText("#!/usr/bin/env bash\nxprop -root >/dev/null 2>&1\n"
                                      "{ echo \"display $?\"; echo \"TMPDIR=$TMPDIR\"; echo \"XAUTHORITY=$XAUTHORITY\"; } > '"
                                          + seen.getFullPathName() + "'\n",
                                      false, false, "\n"));
    ASSERT_TRUE(opens.setExecutePermission(true));
    ASSERT_TRUE(file("build").createDirectory());
    ASSERT_TRUE(file("build").getChildFile("CTestTestfile.cmake")
                    .replaceWithText("add_test(OpensTheDisplay [==[" + opens.getFullPathName() + "]==])\n", false, false,
                                     "\n"));
    for (const char* name : { "tmp", "my temporary files", "Alice's \"tmp\"" })
    {
        SCOPED_TRACE(name);
        const juce::File temporary = file("temporary").getChildFile(name);
        ASSERT_TRUE(temporary.createDirectory());
        seen.deleteFile();
        EXPECT_EQ(run("test.sh", { "DZ_TEST_BUILD_DIR=" + file("build").getFullPathName(), "DZ_ISOLATED=1", "DISPLAY=",
                                   "TMPDIR=" + temporary.getFullPathName() }),
                  0)
            << out << err;
        const juce::StringArray saw = calls(seen);
        ASSERT_EQ(saw.size(), 3) << out << err;
        EXPECT_EQ(saw[0], "display 0") << "the display opens";
        EXPECT_EQ(saw[1], "TMPDIR=" + temporary.getFullPathName()) << "the tests keep the caller's temporary folder";
        const juce::File authority(saw[2].fromFirstOccurrenceOf("=", false, false));
        EXPECT_TRUE(authority.getFullPathName().startsWith("/tmp/dozad-display.")) << saw[2];
        EXPECT_FALSE(authority.getParentDirectory().exists()) << "the display's folder goes with the run";
    }
}

TEST_F(ScriptsTest, SanitizersReadTheSuppressionsOfACheckoutWhosePathHoldsSpacesOrQuotes)
{
    // Programs built with each sanitizer, as the sanitizer builds are, that ctest itself runs as
    // the tests of a build folder of their own: a leak, whose report reads the leak suppressions;
    // an index out of bounds in a source that ubsan.supp names, suppressed once that file is read;
    // and a program under the race detector, which reads its file at start. Each fails where its
    // options do not parse or name a file it cannot read. A fourth test tells the leak options it
    // was given.
    struct Probe
    {
        const char* name;
        const char* sanitizer;
        const char* source;
        const char* code;
    };
    const Probe probes[] = {
        // Many blocks, each dropped for the next: the newest may still be held in a register or a
        // stack slot when the leak check scans them, the ones before it never do.
        { "leak", "address", "leak.cpp", "#include <cstdlib>\nvoid* volatile kept;\n"
                                         "int main() { for (int i = 0; i < 64; ++i) kept = std::malloc(64); kept = nullptr; }\n" },
        { "bounds", "undefined", "juce_GIFLoader.cpp", "struct { int values[4]; int after; } table;\n"
                                                       "int main(int argc, char**) { return table.values[argc + 3]; }\n" },
        { "race", "thread", "race.cpp", "int main() {}\n" },
    };
    // Each test writes what it saw to a file of its own (ctest runs them side by side).
    const juce::File seen = file("seen");
    ASSERT_TRUE(seen.createDirectory());
    const juce::File runner = file("probes").getChildFile("run-probe.sh");
    ASSERT_TRUE(runner.getParentDirectory().createDirectory());
    ASSERT_TRUE(runner.replaceWithText("said=$(\"$2\" 2>&1); echo \"$1 $? ${said//$'\\n'/ }\" > \"$3/$1\"\n",
                                       false, false, "\n"));
    // A quoted argument of the test file's language: its backslashes, quotes and dollars escaped.
    const auto quoted = [](const juce::String& text) {
        return "\"" + text.replace("\\", "\\\\").replace("\"", "\\\"").replace("$", "\\$") + "\"";
    };
    juce::String tests;
    for (const auto& probe : probes)
    {
        const juce::File source = file("probes").getChildFile(probe.name).getChildFile(probe.source);
        ASSERT_TRUE(source.getParentDirectory().createDirectory());
        ASSERT_TRUE(source.replaceWithText(probe.code));
        const juce::File program = file("probes").getChildFile(juce::String(probe.name) + "-probe");
        juce::ChildProcess compile;
        ASSERT_TRUE(compile.start(juce::StringArray { "c++", juce::String("-fsanitize=") + probe.sanitizer,
                                                      source.getFullPathName(), "-o", program.getFullPathName() }));
        const juce::String said = compile.readAllProcessOutput();
        ASSERT_TRUE(program.existsAsFile()) << said;
        tests << "add_test(" << probe.name << " /bin/bash " << quoted(runner.getFullPathName()) << " " << probe.name
              << " " << quoted(program.getFullPathName()) << " " << quoted(seen.getFullPathName()) << ")\n";
    }
    tests << "add_test(options /bin/bash -c " << quoted("echo \"$LSAN_OPTIONS\" > \"$0/options\"") << " "
          << quoted(seen.getFullPathName()) << ")\n";
    ASSERT_TRUE(file("build").createDirectory());
    ASSERT_TRUE(file("build").getChildFile("CTestTestfile.cmake").replaceWithText(tests, false, false, "\n"));
    const juce::StringArray variables { "DZ_TEST_BUILD_DIR=" + file("build").getFullPathName(), "DZ_ISOLATED=1",
                                        "DISPLAY=:99", "LSAN_OPTIONS=", "UBSAN_OPTIONS=", "TSAN_OPTIONS=" };
    const juce::File tree = juce::File(DZ_TEST_SOURCE_ROOT);
    for (const char* name : { "my work", "Alice's", "the \"new\" one", "Alice's \"new\" one" })
    {
        SCOPED_TRACE(name);
        const juce::File root = file("checkouts").getChildFile(name).getChildFile("dozad");
        ASSERT_TRUE(root.getChildFile("scripts").createDirectory());
        ASSERT_TRUE(tree.getChildFile("scripts/test.sh").copyFileTo(root.getChildFile("scripts/test.sh")));
        ASSERT_TRUE(tree.getChildFile("tests/sanitizer").copyDirectoryTo(root.getChildFile("tests/sanitizer")));
        ASSERT_TRUE(seen.deleteRecursively() && seen.createDirectory());

        // The leak test fails (its report is what it is for); the others pass.
        runScript(root.getChildFile("scripts/test.sh"), variables);
        juce::StringArray saw;
        for (const char* test : { "leak", "bounds", "race", "options" })
            saw.add(seen.getChildFile(test).loadFileAsString().trimEnd());
        ASSERT_EQ(saw.size(), 4);
        ASSERT_TRUE(saw[3].isNotEmpty()) << "the tests ran: " << out << err;
        // The leak is reported, the suppressions read; the other two say nothing.
        EXPECT_TRUE(saw[0].startsWith("leak ") && saw[0].contains("LeakSanitizer: detected memory leaks")
                    && !saw[0].contains("suppressions file") && !saw[0].contains("expected '='"))
            << saw[0];
        EXPECT_EQ(saw[1], "bounds 0");
        EXPECT_EQ(saw[2], "race 0");
        // The checkout's own file, but for a path that holds both quotes: that one is named through
        // a link, which goes with the run.
        const juce::String named = saw[3].fromFirstOccurrenceOf("suppressions=", false, false)
                                       .upToFirstOccurrenceOf("lsan.supp", true, false)
                                       .substring(1);
        if (!juce::String(name).containsChar('\'') || !juce::String(name).containsChar('"'))
            EXPECT_EQ(named, root.getChildFile("tests/sanitizer/lsan.supp").getFullPathName());
        else
        {
            EXPECT_TRUE(named.startsWith("/tmp/dozad-sanitizer.")) << saw[3];
            EXPECT_FALSE(juce::File(named).getParentDirectory().getParentDirectory().exists()) << saw[3];
        }
    }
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
    // The real build and the real targets: clang with its libFuzzer runtime, which the test command
    // installs as root (scripts/test.sh), into a fuzz build folder of the test build's own that stays
    // from run to run. Its objects go through the compiler cache that the test command hands on,
    // so that a fresh checkout builds from the cache what an earlier one built.
    juce::ChildProcess clang;
    juce::String runtime;
    if (clang.start(juce::StringArray { "clang++", "--print-runtime-dir" }))
        runtime = clang.readAllProcessOutput().trim();
    if (runtime.isEmpty() || !juce::File(runtime).getChildFile("libclang_rt.fuzzer-x86_64.a").existsAsFile())
    {
        // The package check names what is missing and the line that installs it.
        run("deps.sh", { "DOZAD_DEPS_FUZZ=1" });
        GTEST_SKIP() << "clang with its libFuzzer runtime is not installed:\n" << err;
    }

    fakeEverythingInstalled();
    const juce::File build = juce::File(DZ_TEST_APPLICATION).getParentDirectory().getChildFile("fuzz-script-test");
    // What the runs of an earlier test left: the inputs found, the failures and the logs.
    for (const char* made : { "corpus", "crashes", "logs" })
        ASSERT_TRUE(build.getChildFile(made).deleteRecursively());
    // The build's progress goes to the error output, whose end a failure shows.
    const juce::StringArray variables { "DOZAD_FUZZ_BUILD_DIR=" + build.getFullPathName() };
    const int building = 3600 * 1000;
    // The source tree is only read: its kept regression inputs are given where a target has them
    // (brivanta_service), and no folder is made for a target without (kaltor_frame).
    const juce::File regressions = juce::File(DZ_TEST_SOURCE_ROOT).getChildFile("tests/fuzz/regressions");
    const bool keptBefore = regressions.getChildFile("kaltor_frame").exists();
    ASSERT_TRUE(regressions.getChildFile("brivanta_service").isDirectory());
    // The inputs a run finds go to the build folder, never among the seeds it read.
    const juce::File seeds = juce::File(DZ_TEST_SOURCE_ROOT).getChildFile("tests/fuzz/corpus");
    const auto seedCount = [&] {
        return seeds.getChildFile("kaltor_frame").getNumberOfChildFiles(juce::File::findFiles)
               + seeds.getChildFile("brivanta_service").getNumberOfChildFiles(juce::File::findFiles)
               + regressions.getChildFile("brivanta_service").getNumberOfChildFiles(juce::File::findFiles);
    };
    const int seedsBefore = seedCount();
    const auto log = [&](const char* target) { return build.getChildFile("logs/" + juce::String(target) + ".log").loadFileAsString(); };
    const auto summary = [](const juce::String& text, const char* target) {
        const juce::String inputs = text.fromFirstOccurrenceOf("fuzz: " + juce::String(target) + ": ", false, false)
                                        .upToFirstOccurrenceOf(" inputs in ", false, false);
        return inputs.isNotEmpty() && inputs.containsOnly("0123456789") && text.endsWith(" s, no fault\n");
    };

    EXPECT_EQ(run("fuzz.sh", variables, { "kaltor_frame", "2" }, building), 0) << err.getLastCharacters(4000);
    EXPECT_TRUE(summary(out, "kaltor_frame")) << out;
    // Built with clang for the fuzzer; the run read the target's seeds.
    const juce::String cache = build.getChildFile("CMakeCache.txt").loadFileAsString();
    EXPECT_TRUE(cache.fromFirstOccurrenceOf("CMAKE_CXX_COMPILER:", false, false)
                    .upToFirstOccurrenceOf("\n", false, false)
                    .endsWith("clang++"));
    EXPECT_TRUE(cache.contains("DOZAD_FUZZ:BOOL=ON"));
    EXPECT_TRUE(log("kaltor_frame").contains(" files found in tests/fuzz/corpus/kaltor_frame\n")) << log("kaltor_frame");
    EXPECT_EQ(log("kaltor_frame").contains(" files found in tests/fuzz/regressions/kaltor_frame\n"), keptBefore);
    EXPECT_EQ(regressions.getChildFile("kaltor_frame").exists(), keptBefore);

    EXPECT_EQ(run("fuzz.sh", variables, { "brivanta_service", "2" }, building), 0) << err.getLastCharacters(4000);
    EXPECT_TRUE(summary(out, "brivanta_service")) << out;
    EXPECT_TRUE(log("brivanta_service").contains(" files found in tests/fuzz/regressions/brivanta_service\n"))
        << log("brivanta_service");
    EXPECT_EQ(seedCount(), seedsBefore);
    EXPECT_GT(build.getChildFile("corpus/kaltor_frame").getNumberOfChildFiles(juce::File::findFiles), 0);

    // A target that fails: the memory limit given after the script's own stops it, and the input it
    // was running is kept among the failures.
    juce::StringArray failing(variables);
    failing.add("DOZAD_FUZZ_ARGS=-rss_limit_mb=1");
    EXPECT_EQ(run("fuzz.sh", failing, { "kaltor_frame", "2" }, building), 1) << err.getLastCharacters(4000);
    EXPECT_TRUE(out.startsWith("fuzz: kaltor_frame: FAILED (status ")) << out;
    EXPECT_TRUE(out.contains(" inputs; see " + build.getFullPathName() + "/logs/kaltor_frame.log and ")) << out;
    EXPECT_TRUE(log("kaltor_frame").contains("out-of-memory")) << log("kaltor_frame");
    EXPECT_EQ(build.getChildFile("crashes/kaltor_frame").getNumberOfChildFiles(juce::File::findFiles), 1);
}
