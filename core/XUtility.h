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
    // A segment list is "/target:data" segments joined by ";" and ended by CR. Targets that begin
    // with "/CTL" or "/D_B" carry text data ended by a zero byte; every other target carries
    // numeric text. Positions are byte offsets kept by the caller. The buffer belongs to the
    // caller; these helpers take no lock.

    /** "/CTL": first four bytes of a control-logic target, whose segment data are text. */
    static const char* const C_ctlTargetPrefix;
    /** "/D_B": first four bytes of a D_B target, whose segment data are text. */
    static const char* const C_d_bTargetPrefix;

    /** Appends one segment (target bytes, ":", data bytes, CR) at position, turning the CR that
        ends the list so far into ";". False, with nothing written, when buffer is null or the
        segment does not fit in capacity bytes. position moves behind the new CR. */
    static bool XaddNextNumericSegmentToBuffer(unsigned char* buffer, unsigned int capacity,
                                               unsigned int& position,
                                               const unsigned char* target, unsigned int targetLength,
                                               const unsigned char* data, unsigned int dataLength);

    /** Appends the target with the value in decimal ("-" first when negative) as one segment,
        within the capacity given. */
    static bool XaddNextTargetNumericDataToBuffer(unsigned char* buffer, unsigned int capacity,
                                                  unsigned int& position, const juce::String& target,
                                                  int value);

    /** Reads the segment at position in the first end bytes of buffer. target and data point into
        the buffer (data null when empty); position moves to the next segment. False at the end of
        the list or on a malformed segment, with position unchanged. Copies and allocates nothing. */
    static bool XobtainNextTargetDataPairFromBuffer(unsigned char* buffer, unsigned int end,
                                                    unsigned int& position,
                                                    unsigned char*& target, unsigned int& targetLength,
                                                    unsigned char*& data, unsigned int& dataLength);

    // ---------------------------------------------------------------- data-file loaders

    // ---------------------------------------------------------------- end of helpers
};
