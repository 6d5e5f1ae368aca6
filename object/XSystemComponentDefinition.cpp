#include "object/XSystemComponentDefinition.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"

unsigned int XMiniPanelDefinition::XloadXML(juce::XmlElement* element)
{
    const unsigned int id = XConnectivityObjectDefinition::XloadXML(element);
    if (id != 0)
    {
        width = XreadInteger(*element, "WIDTH");
        height = XreadInteger(*element, "HEIGHT");
    }
    return id;
}

unsigned int XIOBoardDefinition::XloadXML(juce::XmlElement* element)
{
    const unsigned int id = XConnectivityObjectDefinition::XloadXML(element);
    if (id == 0)
        return 0;

    ioFixed = XreadFlag(*element, "IOFIX");
    master = XreadFlag(*element, "MASTER");
    cardModuleID = element->hasAttribute("CARD_MODULE_ID") ? XreadInteger(*element, "CARD_MODULE_ID") : C_noCardModuleID;
    numOfPoints = (juce::uint32) XreadInteger(*element, "NUM_OF_POINTS");
    minNumOfPoints = element->hasAttribute("MIN_NUM_OF_POINTS") ? (juce::uint32) XreadInteger(*element, "MIN_NUM_OF_POINTS")
                                                                : numOfPoints;
    supportRate = element->hasAttribute("SUPPORT_RATE") ? XreadInteger(*element, "SUPPORT_RATE") : C_everySamplingRate;

    // Tokens at every blank, line feed, carriage return and tab; two separators in a row give an
    // empty token (read as 0), an empty text gives none.
    const juce::String text = XreadText(*element, "AFFELIATES");
    if (text.isNotEmpty())
    {
        juce::String token;
        for (auto p = text.getCharPointer(); !p.isEmpty();)
        {
            const juce::juce_wchar c = p.getAndAdvance();
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            {
                affiliates.add(XXMLUtility::XatoiText(token));
                token.clear();
            }
            else
            {
                token += juce::String::charToString(c);
            }
        }
        affiliates.add(XXMLUtility::XatoiText(token));
    }

    sku = XreadText(*element, "SKU");

    if (minNumOfPoints != 0 && minNumOfPoints < numOfPoints)
    {
        // The counts come from a file. A card cannot have more points than there are I/O buffer
        // IDs, so the choices end there; counted in 64 bits, the loop always reaches its end
        // (a NUM_OF_POINTS of 4294967295, or -1, would otherwise never let it stop).
        juce::uint64 last = numOfPoints;
        if (last > (juce::uint64) C_maxPointCount)
        {
            XLogger::Xlog(XLOG_ERROR, "XIOBoardDefinition::XloadXML: NUM_OF_POINTS=" + juce::String(numOfPoints)
                                          + " of definition id=" + juce::String(id) + " is beyond "
                                          + juce::String(C_maxPointCount) + "; the point count choices end there");
            last = C_maxPointCount;
        }
        for (juce::uint64 n = minNumOfPoints; n <= last; ++n)
        {
            pointCountChoices.add((int) n);
            pointCountTexts.add(juce::String(n));
        }
    }
    return id;
}

bool XSystemComponentDefinitionLibrary::xloadComponentDefinition(juce::XmlElement* element)
{
    return xloadDefinitionInto(new XSystemComponentDefinition(), element, "XSystemComponentDefinitionLibrary");
}

bool XMiniPanelDefinitionLibrary::xloadComponentDefinition(juce::XmlElement* element)
{
    return xloadDefinitionInto(new XMiniPanelDefinition(), element, "XMiniPanelDefinitionLibrary");
}

bool XIOBoardDefinitionLibrary::xloadComponentDefinition(juce::XmlElement* element)
{
    return xloadDefinitionInto(new XIOBoardDefinition(), element, "XIOBoardDefinitionLibrary");
}
