// The libFuzzer program of one entry of XFuzzEntries.cpp; the build names the entry in
// DZ_FUZZ_TARGET (tests/fuzz/CMakeLists.txt makes one program per entry).
#include <cstdio>
#include <cstdlib>
#include "tests/fuzz/XFuzzEntries.h"

namespace
{
const XFuzzEntry* C_entry = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    C_entry = XfindFuzzEntry(DZ_FUZZ_TARGET);
    if (C_entry == nullptr)
    {
        std::fprintf(stderr, "fuzz: no entry named %s\n", DZ_FUZZ_TARGET);
        std::abort();
    }
    XprepareFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    return C_entry->run(data, size);
}
