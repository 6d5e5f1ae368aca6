/*
 * Finds a colour's table index by name, ignoring case, else -1.
 */
#include "core/XUtility.h"

int XUtility::XfindColourIndex(const juce::String& name)
{
    for (int i = 0; i < C_colourCount; ++i)
        if (C_colourNameString[i].equalsIgnoreCase(name))
            return i;
    return -1;
}
