// The site master's login under a full record of wrong passwords: 1,000 senders and 1,000 browsers
// (each from a sender of its own, with a cookie's ID) each sent one wrong password through the
// shipped scripts (resources/web/lib/XWebSite.php, run by php-cli), and then one wrong password
// from a new sender, which pushes out the sender quiet longest, is timed from the lock taken to the
// record written and let go. Beside it the plain work on the same file: locked, read, decoded,
// encoded and written back, with nothing checked or changed. DZ_BENCH_SITE_SCRIPTS names another
// folder of the scripts to measure (an earlier version of them, say). No sockets are opened. Run:
//   build/tests/dozad_bench --benchmark_filter=SiteMasterLogin_
#include <benchmark/benchmark.h>

#include <juce_core/juce_core.h>

#include "tests/support/XTestPaths.h"

namespace
{
/** Wrong passwords timed by one run of php: its start is not timed, and is paid once for them. */
constexpr int C_passwordsPerRun = 20;

/**
 * The runs of php: "fill" sends the wrong passwords that fill the record, "login" times count wrong
 * passwords from new senders numbered from first on, "plain" the plain work on the record's file as
 * many times; each prints the nanoseconds it timed in all.
 */
const char* const C_driver = R"php(<?php
[, $scripts, $folder, $what, $first, $count] = $argv;
require $scripts . '/XWebSite.php';
ini_set('session.save_path', $folder);
$site = new XWebSite($folder . '/www/cgi');
$address = fn(int $net, int $n) => "10.$net." . (($n >> 8) & 255) . '.' . ($n & 255);
$took = 0;
if ($what === 'fill') {
    for ($n = 0; $n < 1000; ++$n) {
        $_SERVER['REMOTE_ADDR'] = $address(1, $n);
        $site->XtakePassword(2, null);
    }
    for ($n = 0; $n < 1000; ++$n) {
        $_SERVER['REMOTE_ADDR'] = $address(2, $n);
        $site->XtakePassword(2, bin2hex(random_bytes(16)));
    }
} elseif ($what === 'login') {
    for ($n = (int) $first; $n < $first + $count; ++$n) {
        $_SERVER['REMOTE_ADDR'] = '10.' . (3 + intdiv($n, 65536)) . '.' . (($n >> 8) & 255) . '.' . ($n & 255);
        $start = hrtime(true);
        $taken = $site->XtakePassword(3, null);
        $took += hrtime(true) - $start;
        if (!$taken['taken'])
            exit("a new sender's password was not taken\n");
    }
} else {
    $path = glob($folder . '/dzsite-logins-*.json')[0] ?? exit("no record\n");
    for ($n = 0; $n < $count; ++$n) {
        $start = hrtime(true);
        $file = fopen($path, 'c+');
        flock($file, LOCK_EX);
        $kept = json_decode(stream_get_contents($file), true, 5);
        ftruncate($file, 0);
        rewind($file);
        fwrite($file, json_encode($kept));
        fflush($file);
        flock($file, LOCK_UN);
        fclose($file);
        $took += hrtime(true) - $start;
    }
}
echo "took $took\n";
)php";

/** A folder with the filled record and the driver, made once; setupError says why it could not be. */
struct XBenchLoginRecord
{
    XBenchLoginRecord()
    {
        const juce::String named = juce::SystemStats::getEnvironmentVariable("DZ_BENCH_SITE_SCRIPTS", {});
        scripts = named.isNotEmpty() ? juce::File(named)
                                     : juce::File(DZ_TEST_SOURCE_ROOT).getChildFile("resources/web/lib");
        if (!juce::File("/usr/bin/php").existsAsFile() || !scripts.getChildFile("XWebSite.php").existsAsFile())
        {
            setupError = "php-cli and " + scripts.getChildFile("XWebSite.php").getFullPathName() + " are needed";
            return;
        }
        if (!folder.getFile().createDirectory() || !folder.getFile().getChildFile("driver.php").replaceWithText(C_driver))
        {
            setupError = "no folder for the record";
            return;
        }
        juce::String output;
        if (!run("fill", 0, 0, output))
            setupError = "the record could not be filled: " + output;
    }

    /** One run of the driver; the nanoseconds it printed in took. */
    bool run(const juce::String& what, int first, int count, juce::String& output, double* took = nullptr)
    {
        juce::ChildProcess php;
        const juce::String path = folder.getFile().getFullPathName();
        if (!php.start(juce::StringArray { "/usr/bin/php", path + "/driver.php", scripts.getFullPathName(), path, what,
                                           juce::String(first), juce::String(count) }))
            return false;
        output = php.readAllProcessOutput();
        if (php.getExitCode() != 0 || !output.startsWith("took "))
            return false;
        if (took != nullptr)
            *took = output.fromFirstOccurrenceOf("took ", false, false).getDoubleValue();
        return true;
    }

    juce::TemporaryFile folder;
    juce::File scripts;
    juce::String setupError;
    /** The number of the next new sender. */
    int next = 0;
};

XBenchLoginRecord& xrecord()
{
    static XBenchLoginRecord record;
    return record;
}

/** Each iteration's time is that of one wrong password (or one plain round), the mean of a run. */
void xrunTimed(benchmark::State& state, const char* what)
{
    auto& record = xrecord();
    if (record.setupError.isNotEmpty())
    {
        state.SkipWithError(record.setupError.toRawUTF8());
        return;
    }
    for (auto _ : state)
    {
        juce::String output;
        double took = 0;
        if (!record.run(what, record.next, C_passwordsPerRun, output, &took))
        {
            state.SkipWithError(("php failed: " + output).toRawUTF8());
            return;
        }
        record.next += C_passwordsPerRun;
        state.SetIterationTime(took / 1e9 / C_passwordsPerRun);
    }
}
} // namespace

static void SiteMasterLogin_WrongPasswordUnderTheLockWithAFullRecord(benchmark::State& state)
{
    xrunTimed(state, "login");
}
BENCHMARK(SiteMasterLogin_WrongPasswordUnderTheLockWithAFullRecord)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

static void SiteMasterLogin_PlainRoundOfTheSameRecordFile(benchmark::State& state)
{
    xrunTimed(state, "plain");
}
BENCHMARK(SiteMasterLogin_PlainRoundOfTheSameRecordFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
