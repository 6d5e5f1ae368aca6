/*
 * Adds a control's template name and Kaltor flag to the common drag attributes, leaving both
 * untouched when the base load returns 0.
 */
#include "object/XControlDefinition.h"

unsigned int XControlDefinition::XloadXML(juce::XmlElement* element)
{
    const unsigned int id = XDragableDefinition::XloadXML(element);
    if (id != 0)
    {
        controlTemplate = XreadText(*element, "TEMPLATE");
        kaltorOnly = XreadFlag(*element, "KALTOR_ONLY");
    }
    return id;
}

bool XControlDefinitionLibrary::xloadComponentDefinition(juce::XmlElement* element)
{
    return xloadDefinitionInto(new XControlDefinition(), element, "XControlDefinitionLibrary");
}
