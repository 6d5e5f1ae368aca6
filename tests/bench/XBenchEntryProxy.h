#pragma once
// A value proxy of the benchmarks whose network update ends at its entry: it counts the values
// handed to it, so that a widget's road is timed to the proxy and not to the wire.

#include <benchmark/benchmark.h>
#include "proxy/XDSPProxy.h"

struct EntryProxy : XDSPProxy
{
    XDeviceID* XgetDeviceIDCache() override { return nullptr; }
    void XclearDeviceIDCache() override {}
    bool XupdateNetwork(juce::var& value, bool, int) override
    {
        benchmark::DoNotOptimize(value);
        ++entries;
        return true;
    }
    bool xDSPWrite() override { return true; }
    bool xDSPRead() override { return true; }
    long long entries = 0;
};

