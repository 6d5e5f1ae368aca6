#pragma once
// Definition records of kinds with I/O points: the point counts and labels per dimension (group,
// signal type, direction) and the input and output counts a user may choose, read from the IO
// children of a DEFINITION element. Also the container and document kinds, which add nothing.

#include "object/XObjectDefinition.h"

/** A drag definition with an I/O point layout. Writes, clones and initialises only its maker
    and root fields. */
class XConnectivityObjectDefinition : public XDragableDefinition
{
public:
    static constexpr int C_groupCount = 4;
    static constexpr int C_typeCount = 21;
    static constexpr int C_directionCount = 3;
    static constexpr int C_dimensionCount = C_groupCount * C_typeCount * C_directionCount;
    static constexpr int C_groupSlotCount = 256;
    /** Points of one dimension whose labels are read; label keys of a larger count would run
        into those of the next dimension. */
    static constexpr int C_maxLabelledPoints = 256;

    /** Attribute names of the dimensions by dimension index ("G_1_T_0_IN" ...). */
    static const juce::String C_dimensionName[C_dimensionCount];
    /** "IN_1" to "IN_128", then 128 empty texts. */
    static const juce::String C_inGroupName[C_groupSlotCount];
    /** "OUT_1" to "OUT_128", then 128 empty texts. */
    static const juce::String C_outGroupName[C_groupSlotCount];

    /** Reads the drag attributes, then every IO child in document order. */
    unsigned int XloadXML(juce::XmlElement* element) override;

    /** (g * 21 + t) * 3 + d. */
    static int XgetDimensionIndex(int group, int type, int direction)
    {
        return (group * C_typeCount + type) * C_directionCount + direction;
    }
    /** dimension index * 256 + point. */
    static int XgetLabelKey(int dimensionIndex, int point) { return dimensionIndex * 256 + point; }

    /** Points of one dimension, 0 when it declares none. */
    int XgetPointCount(int dimensionIndex) const { return pointCounts.contains(dimensionIndex) ? pointCounts[dimensionIndex] : 0; }
    /** Label of one point, empty when it has none. */
    juce::String XgetPointLabel(int dimensionIndex, int point) const
    {
        const int key = XgetLabelKey(dimensionIndex, point);
        return pointLabels.contains(key) ? pointLabels[key] : juce::String();
    }

    /** Read and stored; nothing interprets it. */
    int ioOffset = 0;
    /** A label given to one point passes on to its matching point; off only for "FALSE". */
    bool propagateLabels = true;
    /** Dimension index -> point count (only counts above 0). */
    juce::HashMap<int, int> pointCounts;
    /** Label key -> label text. */
    juce::HashMap<int, juce::String> pointLabels;
    juce::Array<int> inputCountValues;
    juce::Array<int> outputCountValues;
    juce::StringArray inputCountTexts;
    juce::StringArray outputCountTexts;
    bool groupsUsed[C_groupCount] = {};
    bool typesUsed[C_typeCount] = {};
    bool directionsUsed[C_directionCount] = {};

private:
    void xloadIOElement(const juce::XmlElement& io);
};

/** Definition of a container or document kind (project, schematics, panels, pages, lists,
    editing attributes). */
class XContainerDefinition : public XConnectivityObjectDefinition
{
};
