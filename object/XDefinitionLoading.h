#pragma once
// Attribute readers shared by the module, device-model and device-kind definitions: hexadecimal
// texts with other characters skipped, and token lists. Stateless; any thread.

#include <juce_core/juce_core.h>

class XDefinitionLoading
{
public:
    XDefinitionLoading() = delete;

    /** The hexadecimal value of a text in which every character that is not a hexadecimal digit is
        skipped ("0x5020" and "5020" both give 0x5020; no digits give 0), modulo 2^32. */
    static uint32_t XreadHexSkippingOthers(const juce::String& text);

    /** Tokens of a list attribute, split at blank, line feed, carriage return and tab; every single
        break ends a token, so two in a row give an empty token; quoted sections (double quotes) do
        not split when withQuotes is set. An empty text gives no token. */
    static juce::StringArray XsplitTokens(const juce::String& text, bool withQuotes);
};
