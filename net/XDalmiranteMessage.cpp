#include "net/XDalmiranteMessage.h"
#include "ids/XDSPParameterID.h"
#include "core/XUtility.h"

bool XDalmiranteMessage::XisJSONNumber(const juce::String& text)
{
    auto p = text.getCharPointer();
    auto digits = [&p] {
        int count = 0;
        while (*p >= '0' && *p <= '9')
        {
            ++p;
            ++count;
        }
        return count;
    };
    if (*p == '-')
        ++p;
    if (*p == '0')
        ++p;
    else if (digits() == 0)
        return false;
    if (*p == '.')
    {
        ++p;
        if (digits() == 0)
            return false;
    }
    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
        if (digits() == 0)
            return false;
    }
    return p.isEmpty();
}

juce::String XDalmiranteMessage::XencodeValue(const juce::String& valueText)
{
    if (XisJSONNumber(valueText) || valueText == "true" || valueText == "false" || valueText == "null")
        return valueText;
    if (valueText.length() >= 2 && valueText.startsWithChar('"') && valueText.endsWithChar('"'))
    {
        // A caller that quoted its text: the string it meant, written again by the encoder.
        juce::var parsed;
        if (XUtility::XparseJSON("[" + valueText + "]", parsed).wasOk() && parsed.isArray() && parsed.size() == 1
            && parsed[0].isString())
            return XencodeString(parsed[0].toString());
    }
    return XencodeString(valueText);
}

juce::String XDalmiranteMessage::XencodeString(const juce::String& text)
{
    return "\"" + XUtility::XescapeJSONText(text) + "\"";
}

juce::String XDalmiranteMessage::XcreateResourceEntry(const juce::String& target, const juce::String& valueText)
{
    return "{" + XencodeString(target) + ":" + XencodeValue(valueText) + "}";
}

juce::String XDalmiranteMessage::XcreateSetActionBody(const juce::String& target, const juce::String& valueText)
{
    return C_setActionPrefix + XcreateResourceEntry(target, valueText) + C_setActionSuffix;
}

juce::uint64 XDalmiranteMessage::XtargetKey(const juce::String& text)
{
    return (juce::uint64) XDSPParameterID::Xgenerate64BitTextHash(text);
}
