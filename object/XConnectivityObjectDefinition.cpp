/*
 * Reads the I/O layout of a definition: how many points each combination of group, type and
 * direction has, their labels, and the input and output counts on offer. XloadXML lets the base
 * read first and, unless that returns 0, passes each IO child to xloadIOElement. All children add
 * to the same maps and lists, so the first count of a dimension wins, whereas the offset and the
 * propagate flag end up with the last child's values.
 */
#include "object/XConnectivityObjectDefinition.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"

unsigned int XConnectivityObjectDefinition::XloadXML(juce::XmlElement* element)
{
    const unsigned int id = XDragableDefinition::XloadXML(element);
    if (id == 0)
        return id;
    for (auto* child : element->getChildIterator())
        if (XhasTag(*child, "IO"))
            xloadIOElement(*child);
    return id;
}

void XConnectivityObjectDefinition::xloadIOElement(const juce::XmlElement& io)
{
    propagateLabels = XreadText(io, "SUPPORT_PROPAGATE") != "FALSE";
    ioOffset = XreadInteger(io, "INPUTOUTPUT_OFFSET");

    for (int g = 0; g < C_groupCount; ++g)
        for (int t = 0; t < C_typeCount; ++t)
            for (int d = 0; d < C_directionCount; ++d)
            {
                // Group 1, type 2, direction 1 gives (21 + 2) * 3 + 1 = 70.
                const int dimension = XgetDimensionIndex(g, t, d);
                const juce::String& dimensionName = C_dimensionName[dimension];
                if (!io.hasAttribute(dimensionName))
                    continue;
                const int count = XreadInteger(io, dimensionName);
                if (count <= 0)
                    continue;
                groupsUsed[g] = true;
                typesUsed[t] = true;
                directionsUsed[d] = true;
                if (pointCounts.contains(dimension))
                {
                    XLogger::Xlog(XLOG_ERROR, "XConnectivityObjectDefinition->XloadXML: Duplicate IO dimension data for :"
                                                  + dimensionName + ". Skipping!");
                    continue;
                }
                pointCounts.set(dimension, count);
                // The full count is stored above; only labels are capped. For dimension 70 the
                // keys start at 17920, and point 256 would get 18176, the key of point 0 in
                // dimension 71.
                const int labelled = juce::jmin(count, C_maxLabelledPoints);
                for (int n = 0; n < labelled; ++n)
                {
                    const juce::String label = XreadText(io, dimensionName + "_" + juce::String(n));
                    const int key = XgetLabelKey(dimension, n);
                    if (label.isNotEmpty() && !pointLabels.contains(key))
                        pointLabels.set(key, label);
                }
            }

    // Value and text are added together so that one index fits both lists.
    auto appendInput = [this](int k) {
        inputCountValues.add(k);
        inputCountTexts.add(juce::String(k));
    };
    auto appendOutput = [this](int k) {
        outputCountValues.add(k);
        outputCountTexts.add(juce::String(k));
    };

    // A range flag overrides the single-count flags, and the range from 1 wins over the one from
    // 2.
    if (XreadFlag(io, "IN_1_TO_64"))
        for (int k = 1; k <= 64; ++k)
            appendInput(k);
    else if (XreadFlag(io, "IN_2_TO_64"))
        for (int k = 2; k <= 64; ++k)
            appendInput(k);
    else
        for (int k = 1; k <= C_groupSlotCount; ++k)
            if (C_inGroupName[k - 1].isNotEmpty() && XreadFlag(io, C_inGroupName[k - 1]))
                appendInput(k);

    if (XreadFlag(io, "OUT_1_TO_64"))
        for (int k = 1; k <= 64; ++k)
            appendOutput(k);
    else
        for (int k = 1; k <= C_groupSlotCount; ++k)
            if (C_outGroupName[k - 1].isNotEmpty() && XreadFlag(io, C_outGroupName[k - 1]))
                appendOutput(k);
}
