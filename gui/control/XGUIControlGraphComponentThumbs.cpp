// The band handles of the graph view: created and removed with the bands, placed at their bands'
// frequencies and gains, and one of them selected. Message thread only.
#include <cmath>

#include "gui/control/XControlGraphThumb.h"
#include "gui/control/XGUIControlGraphComponent.h"

// Scales the displayed value of a handle for xsetSideValue. Kind 4 divides the angle by
// C_maxAngle; the other kinds callers pass, 3 and 5, measure bandwidth from C_minBandwidth, so
// that minimum gives 0 and C_minBandwidth + C_bandwidthRange gives 1. Nothing is clamped here.
double XGUIControlGraphComponent::xsideValueOf(const XControlGraphComponent& graph, const XControlGraphThumb& thumb)
{
    const int t = (int) thumb.graphType, b = thumb.band;
    if (thumb.kind == 4)
        return graph.graphRoundedDisplayValues[t][XControlGraphID::C_anglePosition][b] / XControlGraphThumb::C_maxAngle;
    return (graph.graphRoundedDisplayValues[t][XControlGraphID::C_bandwidthPosition][b] - C_minBandwidth)
           / XControlGraphThumb::C_bandwidthRange;
}

// Matches the handles to typePresent and bandCounts. Handles that still fit are kept as they are,
// so blocked reaches only those created in this pass. If a count drops from 5 to 3, bands 3 and 4
// lose their handles.
void XGUIControlGraphComponent::xregenerateControlThumb(bool blocked)
{
    for (int t = 0; t < C_types; ++t)
    {
        const bool withHandles = t <= DORMEK_GRAPH_GEQ && typePresent[t];
        for (int b = 0; b < C_maxBands; ++b)
        {
            auto& thumb = thumbs[t][b];
            if (!withHandles || b >= bandCounts[t])
            {
                if (thumb != nullptr)
                {
                    // A JUCE parent does not own its children, so the handle is detached here and
                    // then destroyed through thumbs.
                    removeChildComponent(thumb.get());
                    thumb.reset();
                }
            }
            else if (thumb == nullptr)
            {
                thumb = std::make_unique<XControlGraphThumb>(C_graphThumbType[t], (DormekControlGraphType) t,
                                                             (unsigned char) b, this, blocked);
                addAndMakeVisible(thumb.get());
            }
        }
    }
    XGUIControlComponent::xregenerateControlThumb();
}

void XGUIControlGraphComponent::xdrawControlThumb()
{
    auto* graph = XgetGraphModel();
    if (graph == nullptr)
        return;
    const double span = maximumGain - minimumGain;
    for (int t = 0; t < C_types; ++t)
    {
        if (!typePresent[t] || bandCounts[t] == 0)
            continue;
        for (int b = 0; b < bandCounts[t] && b < C_maxBands; ++b)
        {
            XControlGraphThumb* thumb = thumbs[t][b].get();
            if (thumb == nullptr)
                continue;
            int y;
            // This is a reference into the graph model: raising it to 20 below also changes the
            // value other readers of the model see.
            double& shownFrequency = graph->graphRoundedDisplayValues[t][XControlGraphID::C_frequencyPosition][b];
            double frequency = shownFrequency;
            if (thumb->kind == 0 || thumb->kind == 2 || thumb->kind == 3)
            {
                const double gain = graph->graphRoundedDisplayValues[t][XControlGraphID::C_gainPosition][b];
                // Gain runs downwards from maximumGain at the top. With limits +20 and -20 and a
                // plotHeight of 200, a gain of 10 lands 50 pixels below C_plotTop. A zero span
                // would divide by zero, hence the fallback.
                y = span != 0 ? (int) (plotHeight * (maximumGain - gain) / span + C_plotTop) : C_plotTop;
                if (frequency < 20)
                    shownFrequency = frequency = 20;
            }
            else
                y = zeroLine + C_plotTop;
            // A frequency of 0 or less has no place on the axis: it sits at the left edge.
            int x = frequency > 0 ? (int) ((std::log10(frequency) - C_freqLowLog10) * plotWidth / 3 + C_plotLeft) : C_plotLeft;
            // Inactive handles are skipped because xselectControlThumb supplies a current side
            // value when it activates one.
            if (thumb->active && thumb->kind >= 3 && thumb->kind <= 5)
            {
                thumb->xsetSideValue(xsideValueOf(*graph, *thumb));
            }
            // A tenfold rise in frequency moves x by a third of plotWidth; values beyond the axes
            // stop at the plot border.
            x = juce::jlimit(C_plotLeft, plotWidth + C_plotLeft, x);
            y = juce::jlimit(C_plotTop, plotHeight + C_plotTop, y);
            if (x != thumb->centreX || y != thumb->centreY || thumb->relayoutPending)
                thumb->xplaceAround(x, y);
        }
    }
}

void XGUIControlGraphComponent::xselectControlThumb(DormekControlGraphType type, unsigned char band)
{
    auto* graph = XgetGraphModel();
    for (int t = 0; t < C_types; ++t)
    {
        if (!typePresent[t] || bandCounts[t] == 0)
            continue;
        // Runs to C_maxBands, not to the band count, so a leftover handle is deselected too.
        for (int b = 0; b < C_maxBands; ++b)
        {
            XControlGraphThumb* thumb = thumbs[t][b].get();
            if (thumb == nullptr)
                continue;
            if (t != (int) type || b != (int) band)
            {
                if (thumb->active)
                    thumb->xsetActive(false);
                continue;
            }
            // The side value is set before activation; without a graph the handle is still
            // selected but keeps its previous one.
            if (graph != nullptr && thumb->kind >= 3 && thumb->kind <= 5)
                thumb->xsetSideValue(xsideValueOf(*graph, *thumb));
            thumb->xsetActive(true);
        }
    }
}
