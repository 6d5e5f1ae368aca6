#pragma once
// Static helpers used everywhere: time stamps, name and colour tables, address and text
// conversion, hashes and CRC-32, zip, the control-string buffer codec and data-file loaders.
// A data module with no instances; every member is static and safe to call from any thread.

#include <juce_core/juce_core.h>
#include <cstdint>

class XUtility
{
public:
    XUtility() = delete;

    // ---------------------------------------------------------------- time stamps
    /** Current local time as "YYYY-MM-DD hh:mm:ss.mmm". */
    static juce::String XgetCurrentTimeStamp();

    // ---------------------------------------------------------------- name and colour tables
    // (named colours, character sets)

    // ---------------------------------------------------------------- address and text conversion
    // (IP and MAC texts, hex and escape texts, versions, local interface lists)

    // ---------------------------------------------------------------- hashes, CRC-32, signature, zip

    // ---------------------------------------------------------------- control-string buffer codec

    // ---------------------------------------------------------------- data-file loaders

    // ---------------------------------------------------------------- end of helpers
};
