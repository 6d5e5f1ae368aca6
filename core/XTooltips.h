#pragma once
// The localised tooltips table: seven texts per entry, looked up by entry number and the current
// language. Read-only tables; the current language is set on the message thread at start-up.

#include <juce_core/juce_core.h>

class XTooltips
{
public:
    XTooltips() = delete;

    /** Language number 0 to 6 whose column is read. */
    static int C_CurrentLanguage;
};
