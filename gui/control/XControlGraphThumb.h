#pragma once
// A band handle of the response-graph view: a disc at the band's frequency and gain that is
// selected by a touch and dragged to change the band's frequency, gain or both; the selected handle
// of a band with a bandwidth or a phase angle shows two side discs whose distance from the centre
// sets that value. Drags after the first go through the mouse-move filter (at most one per 40 ms);
// a double press drags 8 times finer. Values go to the graph model as raw parameter values. Owned
// by its graph view; message thread only.

#include "gui/toolkit/XMouseMoveEventFilter.h"
#include "ids/XControlGraphID.h"

#include <juce_gui_basics/juce_gui_basics.h>

class XGUIControlGraphComponent;

class XControlGraphThumb : public XMouseFilterEventListener, public juce::DrawableRectangle
{
public:
    /** Kinds: 0 gain only, 1 frequency only, 2 gain and frequency, 3 gain and frequency with a
        bandwidth, 4 frequency with an angle, 5 frequency with a bandwidth. */
    static constexpr int C_kindCount = 6;
    static constexpr int C_inactiveSize = 40;
    static constexpr int C_hitRadius = 20;
    static constexpr int C_sideBase = 30;
    static constexpr int C_sideRange = 55;
    static constexpr double C_bandwidthRange = 3.990000009536743;
    static constexpr double C_maxAngle = 179.9;

    /** owner: the view, not owned (it deletes its handles before itself). */
    XControlGraphThumb(int kind, DormekControlGraphType type, unsigned char band, XGUIControlGraphComponent* owner,
                       bool blocked);
    ~XControlGraphThumb() override;

    void XmouseFilterEventHandler(DormekMouseEventType type, int dx, int dy, int c, int d) override;
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    bool hitTest(int x, int y) override;
    /** Keeps the handle's area when the view moves into a window (a drawable would shrink to its
        empty path there). */
    void parentHierarchyChanged() override;

    /** Places the area (width x height) around (x, y). */
    void xplaceAround(int x, int y);
    /** Selected: wide area for the side discs; else the inactive size. */
    void xsetActive(bool on);
    /** Side value v (0 to 1): side offset 30 + 55 v; repainted when it changed. */
    void xsetSideValue(double v);
    /** Sends one value of the band (the raw form of the definition, limited to its range). */
    void xsendValue(int slot, double value);

    int kind;
    DormekControlGraphType graphType;
    unsigned char band;
    juce::String label;
    XGUIControlGraphComponent* owner;
    int centreX = 0, centreY = 0;
    int width = C_inactiveSize, height = C_inactiveSize;
    bool pressed = false;
    bool firstDragPending = false;
    bool active = false;
    bool relayoutPending = true;
    double sideValue = -1.0;
    int sideOffset = 50;
    bool sideDrag = false;
    int sideDragStart = 0;
    bool rightSide = false;
    int dragDivisor = 1;
    bool blocked;

private:
    /** Kinds 3 to 5 have side discs. */
    bool xhasSides() const { return kind >= 3 && kind <= 5; }

    JUCE_DECLARE_NON_COPYABLE(XControlGraphThumb)
};
