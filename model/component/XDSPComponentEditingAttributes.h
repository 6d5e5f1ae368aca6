#pragma once
// The editing attributes of a DSP module: the placement of its editor window and the settings of
// the response graph in that editor (top and bottom of the value scale, whether the magnitude and
// phase curves are shown). Saved as the module's EDIT_ATTR element; owned by the module, which
// makes it on first need. Message thread only.

#include "model/component/XComponentEditingAttributes.h"

/** Whether a curve of the response graph is shown: not yet set (the graph decides), hidden, shown. */
enum DormekBooleanAttribute : int
{
    DORMEK_BOOLEAN_NOT_SET = 0,
    DORMEK_BOOLEAN_FALSE = 1,
    DORMEK_BOOLEAN_TRUE = 2
};

class XDSPComponentEditingAttributes : public XComponentEditingAttributes
{
public:
    static constexpr DormekObjectID C_objectID = 231002;
    static constexpr double C_defaultGraphMax = 40.0;
    static constexpr double C_defaultGraphMin = -40.0;

    // Attribute texts: a blank, the attribute name, an equals sign and a double quote. The name of
    // the minimum is spelled GARPH_MIN in every file; GRAPH_MIN is not read.
    static const juce::String C_graphMaxTag;       // GRAPH_MAX
    static const juce::String C_graphMinTag;       // GARPH_MIN
    static const juce::String C_graphShowMagTag;   // GRAPH_SHOW_MAG
    static const juce::String C_graphShowPhaseTag; // GRAPH_SHOW_PHASE

    XDSPComponentEditingAttributes() = default;
    ~XDSPComponentEditingAttributes() override = default;

    /** The window attributes, then all four graph settings (a missing one takes its initial value;
        text that is no number reads as 0); always true. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The window attributes, then each graph setting that differs from its initial value (a NaN
        scale end counts as different); false at the first failed write. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;

    double graphMax = C_defaultGraphMax;
    double graphMin = C_defaultGraphMin;
    int showMagnitude = DORMEK_BOOLEAN_NOT_SET;
    int showPhase = DORMEK_BOOLEAN_NOT_SET;

private:
    JUCE_DECLARE_NON_COPYABLE(XDSPComponentEditingAttributes)
};
