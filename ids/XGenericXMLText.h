#pragma once
// Reading and writing rules shared by the elements of generic protocol descriptions: integers as
// their leading decimal number, booleans only as "TRUE", hexadecimal values from their hex digits,
// token lists split at white space, and the attribute form ' NAME="value"'. Stateless.

#include <juce_core/juce_core.h>

class XGenericXMLText
{
public:
    XGenericXMLText() = delete;

    /** True for an element (not a text node) whose tag equals the name without regard to case. */
    static bool XisTag(const juce::XmlElement* element, const juce::String& name);
    /** The attribute's leading decimal number (blanks, a sign, digits; 0 without digits), kept in
        32 bits; absent when the attribute is missing. */
    static int XreadInt(const juce::XmlElement& element, const juce::String& name, int absent);
    /** The leading decimal number of a text, kept in 32 bits. */
    static int XreadIntText(const juce::String& text);
    /** True only for the exact text "TRUE". */
    static bool XreadBool(const juce::XmlElement& element, const juce::String& name);
    /** The hexadecimal digits of the text read in order, every other character skipped; low 32 bits. */
    static juce::uint32 XreadHexValue(const juce::String& text);
    /** The pieces of a text between blanks, tabs, carriage returns and line feeds; empty pieces are
        dropped. */
    static juce::StringArray XsplitTokens(const juce::String& text);
    /** One byte per token: the low 8 bits of its hexadecimal value. */
    static juce::MemoryBlock XhexTokensToBytes(const juce::String& text);
    /** Writes a blank, the name, "=", a double quote, the value as given and a double quote. */
    static bool XwriteAttribute(juce::FileOutputStream* stream, const juce::String& name, const juce::String& value);
    /** The same with the value in signed decimal. */
    static bool XwriteAttribute(juce::FileOutputStream* stream, const juce::String& name, int value);
    /** The same with "TRUE". */
    static bool XwriteTrue(juce::FileOutputStream* stream, const juce::String& name);
};
