#pragma once
// The localised labels table: seven texts per entry, looked up by entry number and the current
// language. Read-only tables; the current language is set on the message thread at start-up.
// Built by static initialisation before main and only read afterwards, without locks, from any
// thread: screens on the message thread, progress captions on service and proxy threads.

#include <juce_core/juce_core.h>

#include "core/XLabelTextID.h"

/** The text a reader shows for an entry number past the table: "*** Unknown ***". */
extern const juce::String d_UnknownLabel;

class XLabelText
{
public:
    XLabelText() = delete;

    /** Number of entries; entry numbers run from 0 to 1009. */
    static constexpr int C_entryCount = 1010;
    /** Number of language columns: 0 English, 1 Simplified Chinese, 2 Traditional Chinese,
        3 German, 4 Italian, 5 French, 6 Spanish (the order of the settings' language names). */
    static constexpr int C_languageCount = 7;

    /** The texts, entry after entry: the text of entry e in language l is element e * 7 + l.
        An empty text means the entry has no text in that language. */
    static const juce::String C_LabelText[C_entryCount * C_languageCount];

    /** Language number 0 to 6 whose column is read. */
    static int C_CurrentLanguage;

    /** The text of an entry in the current language, or its English text when that one is empty.
        An entry number outside 0 to 1009 gives d_UnknownLabel; a current language outside 0 to 6
        reads the English column, so no look-up reads past the table. */
    static const juce::String& XgetText(int entry) noexcept
    {
        if (entry < 0 || entry >= C_entryCount)
            return d_UnknownLabel;

        const auto language = static_cast<unsigned int>(C_CurrentLanguage);
        const int column = language < static_cast<unsigned int>(C_languageCount) ? static_cast<int>(language) : 0;

        const juce::String& text = C_LabelText[entry * C_languageCount + column];
        return text.isNotEmpty() ? text : C_LabelText[entry * C_languageCount];
    }
};
