#include "core/XThreadName.h"

#include <pthread.h>

namespace
{
/** The first bytes of text that fit in limit bytes without cutting a character. */
juce::String xcutToBytes(const juce::String& text, int limit)
{
    const char* bytes = text.toRawUTF8();
    int length = (int) text.getNumBytesAsUTF8();
    if (length <= limit)
        return text;
    length = juce::jmax(0, limit);
    // Back to the start of the character the cut would split.
    while (length > 0 && (bytes[length] & 0xC0) == 0x80)
        --length;
    return juce::String::fromUTF8(bytes, length);
}
} // namespace

juce::String XThreadName::XshortForm(const juce::String& name)
{
    if ((int) name.getNumBytesAsUTF8() <= C_longestBytes)
        return name;
    const int lastSpace = name.lastIndexOfChar(' ');
    const juce::String last = lastSpace > 0 ? name.substring(lastSpace) : juce::String();
    const bool numbered = last.length() > 1 && last.length() <= 8
                          && last.trimCharactersAtStart(" :#").containsOnly("0123456789")
                          && last.trimCharactersAtStart(" :#").isNotEmpty();
    if (!numbered)
        return xcutToBytes(name, C_longestBytes).trimEnd();
    const int room = C_longestBytes - (int) last.getNumBytesAsUTF8();
    return xcutToBytes(name.substring(0, lastSpace), room).trimEnd() + last;
}

bool XThreadName::XnameCurrentThread(const juce::String& name)
{
    return ::pthread_setname_np(::pthread_self(), XshortForm(name).toRawUTF8()) == 0;
}
