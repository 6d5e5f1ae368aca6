#pragma once
// The localised messages table: seven texts per entry, looked up by entry number and the current
// language. Read-only tables; the current language is set on the message thread at start-up.
// After start-up any thread reads the table and the current language without a lock.

#include <juce_core/juce_core.h>

class XLiteral
{
public:
    XLiteral() = delete;

    /** Number of message entries, numbered 0 to 495. */
    static constexpr int C_entryCount = 496;
    /** Number of language columns, in the order of XSystemSetting::C_languageName. */
    static constexpr int C_languageCount = 7;
    /** Number of texts in C_Literal. */
    static constexpr int C_textCount = C_entryCount * C_languageCount;

    /** The message texts: the text of entry e in language l is element e * 7 + l; an empty text
        means the entry has no text in that language (the English text is shown instead). */
    static const juce::String C_Literal[C_textCount];

    /** Language number 0 to 6 whose column is read. */
    static int C_CurrentLanguage;

    /** The text of message entry in the current language, or its English text when that one is
        empty. See the two-argument form for numbers outside the table. */
    static const juce::String& XgetText(int entry) { return XgetText(entry, C_CurrentLanguage); }

    /** The text of message entry in language, or its English text when that one is empty.
        A language outside 0 to 6 reads the English column; an entry outside 0 to 495 yields the
        empty text, as an entry without any text does. Never reads outside the table. */
    static const juce::String& XgetText(int entry, int language)
    {
        if (entry < 0 || entry >= C_entryCount)
            return xemptyText();

        const int base = entry * C_languageCount;
        if (language > 0 && language < C_languageCount && C_Literal[base + language].isNotEmpty())
            return C_Literal[base + language];

        return C_Literal[base];
    }

private:
    static const juce::String& xemptyText()
    {
        static const juce::String emptyText;
        return emptyText;
    }
};
