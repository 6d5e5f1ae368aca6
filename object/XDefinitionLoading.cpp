#include "object/XDefinitionLoading.h"

uint32_t XDefinitionLoading::XreadHexSkippingOthers(const juce::String& text)
{
    // Byte by byte up to the terminating zero: hexadecimal digits are ASCII, and no byte of a
    // multi-byte character (nor of a malformed one) is below 0x80, so none is taken for a digit.
    uint32_t value = 0;
    for (const char* p = text.toRawUTF8(); *p != 0; ++p)
    {
        const int digit = juce::CharacterFunctions::getHexDigitValue((juce::juce_wchar) (unsigned char) *p);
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
