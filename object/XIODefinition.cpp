#include "object/XIODefinition.h"

bool XEditorDefinitionLibrary::xloadComponentDefinition(juce::XmlElement* element)
{
    return xloadDefinitionInto(new XEditorDefinition(), element, "XEditorDefinitionLibrary");
}

bool XIODefinitionLibrary::xloadComponentDefinition(juce::XmlElement* element)
{
    return xloadDefinitionInto(new XIODefinition(), element, "XIODefinitionLibrary");
}

bool XLinkDefinitionLibrary::xloadComponentDefinition(juce::XmlElement* element)
{
    return xloadDefinitionInto(new XLinkDefinition(), element, "XLinkDefinitionLibrary");
}
