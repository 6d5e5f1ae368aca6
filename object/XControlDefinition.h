#pragma once
// Definitions of control-panel elements (widgets, drawing items, 3rd-party, generic-protocol and
// Lua-driver controls) and their library class, of which the manager holds three: widgets,
// 3rd-party controls and generic controls. Loaded on the message thread, read-only afterwards.

#include "object/XObjectDefinitionLibrary.h"

/** A drag definition with the name of its display template and a flag that restricts the kind
    to Kaltor-family panels. */
class XControlDefinition : public XDragableDefinition
{
public:
    unsigned int XloadXML(juce::XmlElement* element) override;

    /** Name of the kind's display template; stored only. */
    juce::String controlTemplate;
    /** The kind may be placed only on Kaltor-family panels (true only for "TRUE"). */
    bool kaltorOnly = false;
};

class XControlDefinitionLibrary : public XObjectDefinitionLibrary
{
public:
    bool xloadComponentDefinition(juce::XmlElement* element) override;
};
