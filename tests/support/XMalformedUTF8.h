#pragma once
// Malformed UTF-8 as it reaches the system from outside (a frame, a file, a Lua string), and texts
// that hold such bytes as they stand, the way a text made from raw bytes without the checked
// conversion holds them. The text class steps over such bytes by their lead byte alone, past the
// terminating zero; the cases are chosen so that a reader that steps so reads past the end.

#include <juce_core/juce_core.h>

#include <cstring>
#include <string>

struct XMalformedUTF8Case
{
    const char* name;
    std::string bytes;
    std::string repaired; // UTF-8 of the checked conversion's text: each bad sequence U+FFFD
};

#define DZ_FFFD "\xEF\xBF\xBD"
inline const XMalformedUTF8Case C_malformedUTF8Cases[] = {
    { "three-byte form cut at the end", "Ab\xE2", "Ab" DZ_FFFD },
    { "four-byte form cut at the end", "Gain_7\xF0\x9F\x8E", "Gain_7" DZ_FFFD },
    { "lead byte before digits", "Gain_\xE2" "12", "Gain_" DZ_FFFD "12" },
    { "byte FF before a number", "Out\xFF_9", "Out" DZ_FFFD "_9" },
    { "byte FF at the end", "F\xFF", "F" DZ_FFFD },
    { "lone continuation bytes", "\x80\xBF" "5", DZ_FFFD DZ_FFFD "5" },
    { "overlong forms", "\xC0\x80" "B" "\xE0\x80\x80", DZ_FFFD DZ_FFFD "B" DZ_FFFD DZ_FFFD DZ_FFFD },
};
#undef DZ_FFFD

/** A text holding exactly these bytes, unchecked. */
inline juce::String XrawText(const std::string& bytes)
{
    return juce::String(juce::CharPointer_UTF8(bytes.data()), juce::CharPointer_UTF8(bytes.data() + bytes.size()));
}

/** A text's bytes up to its terminating zero. */
inline std::string XtextBytes(const juce::String& text)
{
    return std::string(text.toRawUTF8(), std::strlen(text.toRawUTF8()));
}
