#pragma once
// The localised tooltips table: seven texts per entry, looked up by entry number and the current
// language. Read-only tables; the current language is set on the message thread at start-up.

#include <juce_core/juce_core.h>

class XTooltips
{
public:
    XTooltips() = delete;

    /** Number of tooltip entries; entries are numbered 0 to C_entryCount - 1 (236). */
    static constexpr int C_entryCount = 237;
    /** Number of language columns, in the order of XSystemSetting::C_languageName. */
    static constexpr int C_languageCount = 7;
    /** Number of texts in the table: every entry has one slot per language. */
    static constexpr int C_tooltipCount = C_entryCount * C_languageCount;

    /** The texts: entry e in language L is element e * 7 + L. An empty text is an untranslated one. */
    static const juce::String C_Tooltips[C_tooltipCount];

    /** "*** Unknown Message ***": given out for an entry number outside the table. */
    static const juce::String d_TooltipsUnknownMessage;

    /** Language number 0 to 6 whose column is read. */
    static int C_CurrentLanguage;

    /** The text of an entry in the current language, or its English text when that is empty.
        An entry outside 0 to 236 gives d_TooltipsUnknownMessage. The result refers to the table
        itself: no text is copied. */
    static const juce::String& XgetTooltip(int entry) { return XgetTooltip(entry, C_CurrentLanguage); }

    /** The same look-up in the given language column. A language outside 0 to 6 reads English:
        the stored language number reaches the table unchecked. */
    static const juce::String& XgetTooltip(int entry, int language)
    {
        if (entry < 0 || entry >= C_entryCount)
            return d_TooltipsUnknownMessage;

        const juce::String& english = C_Tooltips[entry * C_languageCount];
        if (language <= 0 || language >= C_languageCount)
            return english;

        const juce::String& translated = C_Tooltips[entry * C_languageCount + language];
        return translated.isEmpty() ? english : translated;
    }
};
