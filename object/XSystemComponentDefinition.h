#pragma once
// Definitions of kinds with I/O points beyond DSP modules: system-diagram equipment, wall-panel
// mini panels and I/O boards (option cards), with their libraries. Written and cloned only at the
// maker level. Loaded on the message thread, read-only afterwards.

#include "object/XObjectDefinitionLibrary.h"

/** Equipment of the system diagram: image, I/O points and limits. */
class XSystemComponentDefinition : public XConnectivityObjectDefinition
{
};

/** A wall-panel mini panel and its size. */
class XMiniPanelDefinition : public XConnectivityObjectDefinition
{
public:
    unsigned int XloadXML(juce::XmlElement* element) override;

    int width = 0;
    int height = 0;
};

/** An option card: the DSP module that stands for it, its point counts, sampling rate and flags. */
class XIOBoardDefinition : public XConnectivityObjectDefinition
{
public:
    /** "No module" for cardModuleID. */
    static constexpr int C_noCardModuleID = 9999999;
    /** A supportRate that means every sampling rate. */
    static constexpr int C_everySamplingRate = 4;
    /** Largest point count offered as a choice: every point takes one 16-bit I/O buffer ID. */
    static constexpr juce::uint32 C_maxPointCount = 65535;

    unsigned int XloadXML(juce::XmlElement* element) override;

    bool ioFixed = false;
    /** Marks a master-board card. */
    bool master = false;
    /** Definition ID of the DSP module that stands for the card in a schematic. */
    int cardModuleID = C_noCardModuleID;
    juce::uint32 minNumOfPoints = 0;
    juce::uint32 numOfPoints = 0;
    /** Point counts a user may choose, minNumOfPoints to numOfPoints (at most C_maxPointCount),
        and their texts. */
    juce::Array<int> pointCountChoices;
    juce::StringArray pointCountTexts;
    juce::Array<int> affiliates;
    /** DormekDSPSamplingRate at which the card works, or C_everySamplingRate. */
    int supportRate = C_everySamplingRate;
    juce::String sku;
};

class XSystemComponentDefinitionLibrary : public XObjectDefinitionLibrary
{
public:
    bool xloadComponentDefinition(juce::XmlElement* element) override;
};

class XMiniPanelDefinitionLibrary : public XObjectDefinitionLibrary
{
public:
    bool xloadComponentDefinition(juce::XmlElement* element) override;
};

class XIOBoardDefinitionLibrary : public XObjectDefinitionLibrary
{
public:
    bool xloadComponentDefinition(juce::XmlElement* element) override;
};
