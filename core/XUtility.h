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
    // A choice box filled from one of these tables uses item ID = index + 1 (item 1 is entry 0).

    /** Number of named colours. */
    static constexpr int C_colourCount = 140;
    /** The colour names, looked up ignoring letter case (XfindColourIndex). */
    static const juce::String C_colourNameString[C_colourCount];
    /** The colour of each name, opaque ARGB; "DEFAULT" and "TransparentBlack" are both white. */
    static const uint32_t C_colourARGB[C_colourCount];
    /** The ID of each colour, index + 1 (1 to 140): the item ID of a colour choice box. */
    static const int C_colourID[C_colourCount];
    /** "DEFAULT", the name of entry 0: objects replace it by their own default colour name. */
    static const juce::String C_defaultColourName;
    /** "TransparentBlack", the name of entry 1. */
    static const juce::String C_transparentColourName;

    /** The characters allowed in a Dante device name: ASCII letters, the minus sign and digits. */
    static const juce::String C_validDanteDeviceNameChar;
    /** The characters allowed in a four-character panel password: the digits. */
    static const juce::String C_validSimplePasswordCharacter;
    /** The at sign and the dot, as a character set. */
    static const juce::String C_invalidDanteLabelChar;
    /** Lengths of "TRUE" and "FALSE". */
    static constexpr int32_t C_stringTrueSize = 4;
    static constexpr int32_t C_stringFalseSize = 5;
    /** "255.255.255.255". */
    static const juce::String C_ipBroadcastAddress;

    /** Index of a colour name in C_colourNameString, comparing without regard to letter case and
        taking the first equal entry; -1 when no entry has that name. */
    static int XfindColourIndex(const juce::String& name);

    // ---------------------------------------------------------------- address and text conversion
    // (IP and MAC texts, hex and escape texts, versions, local interface lists)

    // ---------------------------------------------------------------- hashes, CRC-32, signature, zip

    // ---------------------------------------------------------------- control-string buffer codec

    // ---------------------------------------------------------------- data-file loaders

    // ---------------------------------------------------------------- end of helpers
};
