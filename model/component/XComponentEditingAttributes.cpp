/*
 * Saves and restores an editor's view rectangle and scale as one small XML element. Writing starts
 * in XupdateXML, which relies on the base class for the middle of the element and gets the
 * attributes from XupdateXMLAttribute; loading reads those attributes back. Values left out on
 * writing are the ones loading supplies by default.
 */
#include "model/component/XComponentEditingAttributes.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"

const juce::String XComponentEditingAttributes::C_editorXTag(" X=\"");
const juce::String XComponentEditingAttributes::C_editorXYTag(" Y=\"");
const juce::String XComponentEditingAttributes::C_editorWidthTag(" WIDTH=\"");
const juce::String XComponentEditingAttributes::C_editorHeightTag(" HEIGHT=\"");
const juce::String XComponentEditingAttributes::C_editorScaleTag(" SCALE=\"");
const juce::String XComponentEditingAttributes::C_elementName("EDIT_ATTR");

namespace
{
bool xwrite(juce::FileOutputStream* stream, const juce::String& text)
{
    // A null stream counts as a failed write, and the byte count leaves out the terminating zero.
    return stream != nullptr && stream->write(text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace

bool XComponentEditingAttributes::XloadXMLAttribute(juce::XmlElement* element)
{
    // No element is no error: the fields keep their values.
    if (element == nullptr)
        return true;
    // A missing attribute resets its field, so nothing from an earlier load survives.
    editorX = XXMLUtility::XatoiText(element->getStringAttribute("X"));
    editorY = XXMLUtility::XatoiText(element->getStringAttribute("Y"));
    editorWidth = XXMLUtility::XatoiText(element->getStringAttribute("WIDTH"));
    editorHeight = XXMLUtility::XatoiText(element->getStringAttribute("HEIGHT"));
    editorScale = element->hasAttribute("SCALE") ? XUtility::XreadDouble(element->getStringAttribute("SCALE")) : 1.0;
    return true;
}

bool XComponentEditingAttributes::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    if (!xwrite(stream, "\n<" + C_elementName))
        return false;
    // The false stands in for withContent; this call must come between the name and the end tag,
    // as it supplies the attributes and the closing bracket.
    if (!XBaseObject::XupdateXML(stream, false, second, third))
        return false;
    return xwrite(stream, "\n</" + C_elementName + ">");
}

bool XComponentEditingAttributes::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XBaseObject::XupdateXMLAttribute(stream, second, third))
        return false;
    const std::pair<const juce::String*, int> integers[] = {
        { &C_editorXTag, editorX }, { &C_editorXYTag, editorY }, { &C_editorWidthTag, editorWidth },
        { &C_editorHeightTag, editorHeight } };
    // A skipped value is not a failure. With X 12, Y 0 and scale 0.5, only X and SCALE are written
    // here.
    for (const auto& [tag, value] : integers)
        if (value > 0 && !xwrite(stream, *tag + juce::String(value) + C_endQuote))
            return false;
    if (editorScale < 1.0 && !xwrite(stream, C_editorScaleTag + XUtility::XformatGeneralDouble(editorScale) + C_endQuote))
        return false;
    return true;
}
