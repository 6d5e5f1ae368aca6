#include "model/object/XDefinitionLoading.h"

uint32_t XDefinitionLoading::XreadHexSkippingOthers(const juce::String& text)
{
    uint32_t value = 0;
    for (auto c : text)
    {
        const int digit = juce::CharacterFunctions::getHexDigitValue(c);
        if (digit >= 0)
            value = (value << 4) | static_cast<uint32_t>(digit);
    }
    return value;
}

juce::StringArray XDefinitionLoading::XsplitTokens(const juce::String& text, bool withQuotes)
{
    juce::StringArray tokens;
    if (text.isNotEmpty())
        tokens.addTokens(text, " \n\r\t", withQuotes ? "\"" : "");
    return tokens;
}
