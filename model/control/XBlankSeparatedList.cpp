/*
 * Splits in one pass over the characters, so "a b " gives "a", "b" and an empty entry.
 */
#include "model/control/XBlankSeparatedList.h"

juce::StringArray XBlankSeparatedList::Xsplit(const juce::String& value)
{
    juce::StringArray entries;
    if (value.isEmpty())
        return entries;
    juce::String current;
    for (auto p = value.getCharPointer(); !p.isEmpty(); ++p)
    {
        const juce::juce_wchar c = *p;
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
        {
            entries.add(current);
            current.clear();
        }
        else
            current += juce::String::charToString(c);
    }
    // The last entry has no separator after it to close it.
    entries.add(current);
    return entries;
}
