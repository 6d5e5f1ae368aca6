#pragma once
// The fuzz entries: one function per reader of outside input (or close family of readers), each
// handing one input to the same functions the network and file paths call. The fuzz targets
// (XFuzzTarget.cpp, built with DOZAD_FUZZ=ON) run one entry each under libFuzzer; the test suite
// replays every kept input (tests/fuzz/corpus/<entry>/ and tests/fuzz/regressions/<entry>/)
// through the same entries with the ordinary compiler. An entry stops the process (abort) when a
// reader breaks a property it promises, so that the fuzzer reports it as it reports a crash.

#include <cstddef>
#include <cstdint>

struct XFuzzEntry
{
    /** The target's name: fuzz_<name> is its program, and the folder of its inputs. */
    const char* name;
    /** Reads one input; returns 0 as libFuzzer expects. */
    int (*run)(const uint8_t* data, size_t size);
};

/** Paths of the readers that entries report reaching, so that the tests can show that the kept
    inputs reach what a change added (the fuzzer's own coverage is not at hand there). */
enum XFuzzPath
{
    XFUZZ_PATH_PNG_SCALED,                 ///< outside_picture: a PNG averaged down to its shown size
    XFUZZ_PATH_KALTOR_OPENING_REFUSED,     ///< tcp_framers: a Kaltor connection closed by its first bytes
    XFUZZ_PATH_LINES_OPENING_REFUSED,      ///< tcp_framers: a 3rd-party control connection closed so
    XFUZZ_PATH_BRIVANTA_OPENING_REFUSED,   ///< tcp_framers: a Brivanta connection closed so
    XFUZZ_PATH_COUNT
};

/** How many inputs reached the path since the process began. */
long XfuzzPathCount(XFuzzPath path);

/** Every entry, ending with one whose name is null. */
extern const XFuzzEntry C_fuzzEntries[];

/** The entry of that name, or null. */
const XFuzzEntry* XfindFuzzEntry(const char* name);

/** Once per process before the first input: points the application folder at a temporary folder
    (so that no reader touches the user's files) and fills the tables every reader needs. */
void XprepareFuzzing();
