#include "model/component/XDSPComponentEditingAttributes.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"

const juce::String XDSPComponentEditingAttributes::C_graphMaxTag(" GRAPH_MAX=\"");
const juce::String XDSPComponentEditingAttributes::C_graphMinTag(" GARPH_MIN=\"");
const juce::String XDSPComponentEditingAttributes::C_graphShowMagTag(" GRAPH_SHOW_MAG=\"");
const juce::String XDSPComponentEditingAttributes::C_graphShowPhaseTag(" GRAPH_SHOW_PHASE=\"");

bool XDSPComponentEditingAttributes::XloadXMLAttribute(juce::XmlElement* element)
{
    XComponentEditingAttributes::XloadXMLAttribute(element);
    if (element == nullptr)
        return true;
    auto number = [element](const char* name, double initial)
    { return element->hasAttribute(name) ? XUtility::XreadDouble(element->getStringAttribute(name)) : initial; };
    graphMax = number("GRAPH_MAX", C_defaultGraphMax);
    graphMin = number("GARPH_MIN", C_defaultGraphMin);
    showMagnitude = XXMLUtility::XatoiText(element->getStringAttribute("GRAPH_SHOW_MAG"));
    showPhase = XXMLUtility::XatoiText(element->getStringAttribute("GRAPH_SHOW_PHASE"));
    return true;
}

bool XDSPComponentEditingAttributes::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XComponentEditingAttributes::XupdateXMLAttribute(stream, second, third))
        return false;
    auto write = [stream](const juce::String& tag, const juce::String& value)
    {
        const juce::String text = tag + value + C_endQuote;
        return stream != nullptr && stream->write(text.toRawUTF8(), text.getNumBytesAsUTF8());
    };
    // "!(a == b)" so that a NaN end of the scale is written too.
    if (!(graphMax == C_defaultGraphMax) && !write(C_graphMaxTag, XUtility::XformatGeneralDouble(graphMax)))
        return false;
    if (!(graphMin == C_defaultGraphMin) && !write(C_graphMinTag, XUtility::XformatGeneralDouble(graphMin)))
        return false;
    if (showMagnitude != DORMEK_BOOLEAN_NOT_SET && !write(C_graphShowMagTag, juce::String(showMagnitude)))
        return false;
    if (showPhase != DORMEK_BOOLEAN_NOT_SET && !write(C_graphShowPhaseTag, juce::String(showPhase)))
        return false;
    return true;
}
