#include "ids/XGenericXMLText.h"
#include "ids/XDSPParameterID.h"
#include "core/XXMLUtility.h"

bool XGenericXMLText::XisTag(const juce::XmlElement* element, const juce::String& name)
{
    return element != nullptr && !element->isTextElement() && element->getTagName().equalsIgnoreCase(name);
}

int XGenericXMLText::XreadInt(const juce::XmlElement& element, const juce::String& name, int absent)
{
    if (!element.hasAttribute(name))
        return absent;
    return XreadIntText(element.getStringAttribute(name));
}

int XGenericXMLText::XreadIntText(const juce::String& text)
{
    return (int) XDSPParameterID::XreadDecimal(text);
}

bool XGenericXMLText::XreadBool(const juce::XmlElement& element, const juce::String& name)
{
    return element.getStringAttribute(name) == XXMLUtility::C_strue;
}

juce::uint32 XGenericXMLText::XreadHexValue(const juce::String& text)
{
    juce::uint32 value = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const int digit = juce::CharacterFunctions::getHexDigitValue(p.getAndAdvance());
        if (digit >= 0)
            value = (value << 4) | (juce::uint32) digit;
    }
    return value;
}

juce::StringArray XGenericXMLText::XsplitTokens(const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens(text, " \t\r\n", juce::StringRef());
    tokens.removeEmptyStrings(false);
    return tokens;
}

juce::MemoryBlock XGenericXMLText::XhexTokensToBytes(const juce::String& text)
{
    juce::MemoryBlock bytes;
    for (auto& token : XsplitTokens(text))
    {
        const auto b = (unsigned char) XreadHexValue(token);
        bytes.append(&b, 1);
    }
    return bytes;
}

bool XGenericXMLText::XwriteAttribute(juce::FileOutputStream* stream, const juce::String& name,
                                      const juce::String& value)
{
    return XDSPParameterID::XwriteAttribute(stream, name, value);
}

bool XGenericXMLText::XwriteAttribute(juce::FileOutputStream* stream, const juce::String& name, int value)
{
    return XDSPParameterID::XwriteAttribute(stream, name, juce::String(value));
}

bool XGenericXMLText::XwriteTrue(juce::FileOutputStream* stream, const juce::String& name)
{
    return XDSPParameterID::XwriteAttribute(stream, name, XXMLUtility::C_strue);
}
