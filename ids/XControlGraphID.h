#pragma once
// Which DSP module feeds one kind of response graph and which of its parameter IDs play which
// role (gain, frequency, bandwidth, slope, angle, bypass, filter type), with the band count.
// Held by value by the graph widget model, one per graph kind; message thread only.

#include <juce_core/juce_core.h>

/** The kinds of response graph. */
enum DormekControlGraphType
{
    DORMEK_GRAPH_PEQ = 0,            // parametric equalizer
    DORMEK_GRAPH_HIGH_SHELF = 1,
    DORMEK_GRAPH_LOW_SHELF = 2,
    DORMEK_GRAPH_ALL_PASS_1 = 3,     // first-order all-pass
    DORMEK_GRAPH_ALL_PASS_2 = 4,     // second-order all-pass
    DORMEK_GRAPH_HIGH_PASS = 5,      // crossover high-pass
    DORMEK_GRAPH_LOW_PASS = 6,       // crossover low-pass
    DORMEK_GRAPH_GEQ = 7,            // graphic equalizer
    DORMEK_GRAPH_FIR_DESIGN = 8,     // designed FIR filter
    DORMEK_GRAPH_FIR_COEFFICIENT = 9, // FIR filter from a coefficient block
    DORMEK_GRAPH_ALL = 10            // all kinds, in change notifications
};

class XControlGraphID
{
public:
    XControlGraphID();

    /** Fills the identity from the attributes of a GRAPH_CONTROL element, or, for a GRAPH_TYPE
        above 9 (the older combined form), reads the part that matches the type already held. */
    void XloadControlGraphParamXML(juce::XmlElement* element);
    /** Writes the GRAPH_CONTROL element; false at the first failed write. */
    bool XupdateControlGraphParamXML(juce::FileOutputStream* stream);
    /** Writes the attributes only; false at the first failed write. */
    bool XupdateControlGraphParamXMLAttribute(juce::FileOutputStream* stream);

    static constexpr int C_graphTypeCount = 10;
    static constexpr int C_paramPositionCount = 12;
    static constexpr int C_GEQBandCount = 31;

    // Positions in parameterIDs.
    static constexpr int C_gainPosition = 0;
    static constexpr int C_frequencyPosition = 1;
    static constexpr int C_bandwidthPosition = 2;
    static constexpr int C_slopePosition = 3;
    static constexpr int C_anglePosition = 4;
    static constexpr int C_bypassPosition = 5;
    static constexpr int C_filterTypePosition = 6;

    DormekControlGraphType graphType = DORMEK_GRAPH_PEQ;
    unsigned short modulePermID = 0;
    /** The 8-character name of the DSP module definition. */
    juce::String moduleDefinitionName;
    /** Gain, frequency, bandwidth, slope, angle, bypass, filter type, then five positions that
        only the type sets; -1 means none. */
    short parameterIDs[C_paramPositionCount];
    unsigned char numOfBand = 0;

    /** Which positions each graph type uses. */
    static const bool C_graphTypeValueParam[C_graphTypeCount][C_paramPositionCount];
    static const unsigned char C_minNumOfBand[C_graphTypeCount];
    static const unsigned char C_maxNumOfBand[C_graphTypeCount];
    /** Centre frequencies of the graphic-equalizer bands, in Hz. */
    static const double C_GEQFreqValue[C_GEQBandCount];
    /** Labels of those bands. */
    static const char* const C_GEQFreqString[C_GEQBandCount];

    static const juce::String C_space;      // " "
    static const juce::String C_equalQuote; // "=\""
    static const juce::String C_endQuote;   // "\""
    static const juce::String C_elementTag; // "GRAPH_CONTROL"
};
