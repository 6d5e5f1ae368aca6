#pragma once
// A response-graph widget and its view for the graph tests: graph types made present with a band
// count, band values set in their display and raw forms, and a view laid out with a plot of a
// given size (the view is W + 150 wide and H + 50 high).

#include <memory>

#include "gui/control/XGUIControlGraphComponent.h"
#include "model/control/XControlGraphComponent.h"
#include "model/dsp/XDSPModuleComponent.h"
#include "object/XParameterDefinition.h"
#include "tests/gui/control/XControlViewTestSupport.h"

namespace graph_view_test
{
struct GraphFixture
{
    GraphFixture()
    {
        control_view_test::initViewConstants();
        graph.XobjectInitialize();
        graph.dataMode = DORMEK_DATA_ONLINE;
        graph.onlineState = true;
        module.XobjectInitialize();
        graph.offlineModule = &module;
    }
    ~GraphFixture()
    {
        view.reset();
        graph.offlineModule = nullptr;
    }

    /** Makes the type present with the band count. */
    void present(int type, int bands)
    {
        auto* id = new XControlGraphID();
        id->graphType = (DormekControlGraphType) type;
        id->numOfBand = (unsigned char) bands;
        delete graph.graphIDs[type];
        graph.graphIDs[type] = id;
        graph.bandCounts[type] = (unsigned char) bands;
    }
    /** The display value (and its raw form, truncated) of a slot of a band. */
    void set(int type, int slot, int band, double display)
    {
        graph.graphRoundedDisplayValues[type][slot][band] = display;
        graph.graphDisplayValues[type][slot][band] = display;
        graph.graphValues[type][slot][band] = (int) display;
    }
    /** The view in control mode with a plot of w x h, the curves computed from the model. */
    XGUIControlGraphComponent& makeView(int w = 300, int h = 400)
    {
        view = std::make_unique<XGUIControlGraphComponent>(&graph);
        graph.width = w + XGUIControlGraphComponent::C_panelWidth;
        graph.height = h + XGUIControlGraphComponent::C_bottomHeight;
        view->XobjectInitialize();
        view->XsetGUIOperatingMode(XGUI_CONTROL_MODE, false);
        view->XinstantiateGUIChildObject();
        return *view;
    }
    /** The point of the axis nearest the frequency. */
    int nearestPoint(double frequency) const
    {
        int best = 0;
        const int w = view->XgetPlotWidth();
        for (int i = 1; i < w; ++i)
            if (std::abs(std::log(XGUIControlGraphComponent::xaxisFrequency(i, w) / frequency))
                < std::abs(std::log(XGUIControlGraphComponent::xaxisFrequency(best, w) / frequency)))
                best = i;
        return best;
    }

    XControlGraphComponent graph;
    XDSPModuleComponent module;
    std::unique_ptr<XGUIControlGraphComponent> view;
};
} // namespace graph_view_test
