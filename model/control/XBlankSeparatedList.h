#pragma once
// List values of attributes whose entries are separated by blanks, line feeds, carriage returns or
// tabs (device lists, driver lists). Any thread; no state.

#include <juce_core/juce_core.h>

class XBlankSeparatedList
{
public:
    XBlankSeparatedList() = delete;

    /** The entries of a list value: every separator ends one, so two separators in a row, or one
        at either end, give an empty entry; an empty value gives none. */
    static juce::StringArray Xsplit(const juce::String& value);
};
