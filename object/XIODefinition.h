#pragma once
// Definitions of editors, I/O points and links: plain records (ID, name, description, categories)
// with their libraries. Nothing loads these libraries in this application; look-ups in them find
// nothing and callers go on without a definition.

#include "object/XObjectDefinitionLibrary.h"

class XEditorDefinition : public XObjectDefinition
{
};

class XIODefinition : public XObjectDefinition
{
};

class XLinkDefinition : public XObjectDefinition
{
};

class XEditorDefinitionLibrary : public XObjectDefinitionLibrary
{
public:
    bool xloadComponentDefinition(juce::XmlElement* element) override;
};

class XIODefinitionLibrary : public XObjectDefinitionLibrary
{
public:
    bool xloadComponentDefinition(juce::XmlElement* element) override;
};

class XLinkDefinitionLibrary : public XObjectDefinitionLibrary
{
public:
    bool xloadComponentDefinition(juce::XmlElement* element) override;
};
