/*
 * Turns presses and drags on a graph handle into parameter values for the owner's graph model, and
 * draws the handle. A press registers the handle with the shared mouse filter and records where
 * the drag starts. The first movement is handled at once, later ones come back through the
 * filter's callback, which turns the offset into a gain, frequency, bandwidth or angle, sends it
 * and has the owner replot. Offsets count from the press, not from the last movement, so the
 * recorded start must stay unchanged until the release. Hit test, press and paint share the centre
 * and the side offset and must agree on them.
 */
#include "gui/control/XControlGraphThumb.h"

#include <cmath>

#include "core/XLogger.h"
#include "gui/control/XGUIControlGraphComponent.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "model/control/XControlGraphComponent.h"
#include "object/XParameterDefinition.h"

namespace
{
// The wide area has room for the side discs at their farthest: 30 + 55 = 85 pixels plus the disc's
// radius of 10 is 95, within the half width of 100.
constexpr int C_activeWideSize = 200;
constexpr int C_activeNarrowSize = 42;
const juce::Colour C_lime(0xB200FF00);
const juce::Colour C_arrowColour(0xFF006400);

// Compares squared distances, so no root is needed, and a point on the rim counts as inside: with
// radius 20, an offset of (12, 16) gives 144 + 256 = 400 and hits. The squares are formed in 64
// bits so that they cannot overflow an int.
bool xwithin(int x, int y, int cx, int cy, int radius)
{
    const juce::int64 ddx = x - cx, ddy = y - cy;
    return ddx * ddx + ddy * ddy <= (juce::int64) radius * radius;
}
} // namespace

XControlGraphThumb::XControlGraphThumb(int thumbKind, DormekControlGraphType type, unsigned char bandIndex,
                                       XGUIControlGraphComponent* view, bool isBlocked)
    : kind(thumbKind), graphType(type), band(bandIndex), owner(view), blocked(isBlocked)
{
    // Bands count from 0 but are shown from 1; the two pass filters show letters whatever their
    // band index.
    if (type == DORMEK_GRAPH_HIGH_PASS)
        label = "HP";
    else if (type == DORMEK_GRAPH_LOW_PASS)
        label = "LP";
    else
        label = juce::String((int) band + 1);
    if (blocked)
        setMouseCursor(XGUIConstant::C_customStopCursorPtr != nullptr ? *XGUIConstant::C_customStopCursorPtr
                                                                      : juce::MouseCursor(juce::MouseCursor::NormalCursor));
    else if (kind == 0)
        setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    else if (kind == 1 || kind == 4 || kind == 5)
        setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
    else if (kind == 2 || kind == 3)
        setMouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor);
    else
        XLogger::Xlog(XLOG_ERROR, "XControlGraphThumb->XControlGraphThumb: Invalid thumb type!");
    setInterceptsMouseClicks(true, true);
    // The painted handle is kept as an image, so a change of state that paint reads shows only
    // after repaint().
    setBufferedToImage(true);
}

XControlGraphThumb::~XControlGraphThumb() = default;

void XControlGraphThumb::xplaceAround(int x, int y)
{
    centreX = x;
    centreY = y;
    setBounds(x - width / 2, y - height / 2, width, height);
    relayoutPending = false;
}

void XControlGraphThumb::parentHierarchyChanged()
{
    // Works from the stored centre and leaves relayoutPending as it is, unlike xplaceAround.
    setBounds(centreX - width / 2, centreY - height / 2, width, height);
}

void XControlGraphThumb::xsetActive(bool on)
{
    if (on)
    {
        // Activating twice does nothing, while deactivating always places and repaints the handle.
        // Only the width changes; the height stays, and the centre stays because the area is laid
        // around it again.
        if (active)
            return;
        active = true;
        width = xhasSides() ? C_activeWideSize : C_activeNarrowSize;
    }
    else
    {
        active = false;
        width = C_inactiveSize;
    }
    xplaceAround(centreX, centreY);
    repaint();
}

void XControlGraphThumb::xsetSideValue(double v)
{
    // The start value of -1 lies outside 0 to 1, so the first real value is always applied.
    if (v == sideValue)
        return;
    sideValue = v;
    // The cast cuts off the fraction: 0.5 gives 27.5 + 30 = 57.5, stored as 57.
    sideOffset = (int) (v * C_sideRange + C_sideBase);
    repaint();
}

void XControlGraphThumb::xsendValue(int slot, double v)
{
    auto* graph = owner != nullptr ? owner->XgetGraphModel() : nullptr;
    if (graph == nullptr)
        return;
    int raw;
    if (const auto* definition = graph->graphParameterDefinitions[(int) graphType][slot])
    {
        // Rounds to the nearest raw step, halves upwards: 12.34 with precision 1 becomes 123.4,
        // then 123. The limits are in raw units too and are compared as doubles, before the cast
        // to int.
        const double scaled = std::floor(v * std::pow(10.0, (int) definition->precision) + 0.5);
        // Beyond the int range the limits of the definition apply all the same.
        if (scaled > definition->maximum)
            raw = definition->maximum;
        else if (scaled < definition->minimum)
            raw = definition->minimum;
        else
            raw = (int) scaled;
    }
    else
        raw = (int) juce::jlimit(-2147483647.0, 2147483647.0, (double) std::lround(v));
    graph->XupdateGraphNetworkDSPValue((int) graphType, slot, (int) band, raw);
}

void XControlGraphThumb::XmouseFilterEventHandler(DormekMouseEventType, int dx, int dy, int, int)
{
    if (owner == nullptr || owner->XgetGraphModel() == nullptr)
        return;
    // Dividing in floating point keeps the fractions of a fine drag: 3 pixels at divisor 8 move
    // the value by 0.375 of a pixel.
    const double k = juce::jmax(1, dragDivisor);
    const int w = owner->plotWidth, h = owner->plotHeight;
    if (sideDrag)
    {
        // The sign mirrors the left disc, so pulling either disc outwards raises the value. From a
        // start offset of 30, moving the right disc by 11 gives (11 + 30 - 30) / 55 = 0.2, which
        // as an angle is 35.98.
        const double s = rightSide ? 1.0 : -1.0;
        const double d = juce::jlimit(0.0, 1.0, (s * dx / k + sideDragStart - C_sideBase) / C_sideRange);
        if (kind == 3 || kind == 5)
            xsendValue(XControlGraphID::C_bandwidthPosition, d * C_bandwidthRange + XGUIControlGraphComponent::C_minBandwidth);
        else if (kind == 4)
            xsendValue(XControlGraphID::C_anglePosition, d * C_maxAngle);
    }
    else
    {
        // The top edge of the plot stands for the maximum gain and the bottom edge for the
        // minimum. With gains from 20 to -20 and a height of 400, y = 100 gives 20 - 40 * 100 /
        // 400 = 10. Without a height nothing is sent, which also avoids dividing by zero.
        const auto sendGain = [&] {
            if (h <= 0)
                return;
            const double y = juce::jlimit(0.0, (double) h, dy / k + owner->dragOriginY - XGUIControlGraphComponent::C_plotTop);
            const double top = owner->maximumGain, bottom = owner->minimumGain;
            xsendValue(XControlGraphID::C_gainPosition, top - (top - bottom) * y / h);
        };
        // The axis is logarithmic: x is mapped linearly to the exponent of 10, so equal distances
        // multiply the frequency by equal factors.
        const auto sendFrequency = [&] {
            if (w <= 0)
                return;
            const double x = juce::jlimit(0.0, (double) w, dx / k + owner->dragOriginX - XGUIControlGraphComponent::C_plotLeft);
            xsendValue(XControlGraphID::C_frequencyPosition,
                       std::pow(10.0, x * XGUIControlGraphComponent::C_freqRangeLog10 / w + XGUIControlGraphComponent::C_freqLowLog10));
        };
        if (kind == 0)
            sendGain();
        else if (kind == 1 || kind == 4 || kind == 5)
            sendFrequency();
        else if (kind == 2 || kind == 3)
        {
            sendGain();
            sendFrequency();
        }
    }
    const int t = (int) graphType;
    owner->xplotIndividualGraph(graphType, owner->bandCounts[t], owner->typeMagnitude[t].get(), owner->typePhase[t].get());
    owner->xplotFinalGraph();
    owner->xdrawControlThumb();
    owner->repaint();
}

void XControlGraphThumb::mouseDown(const juce::MouseEvent& e)
{
    if (blocked)
        return;
    const int clicks = e.getNumberOfClicks();
    // One click gives 1, two give 8 and three give 16.
    dragDivisor = clicks >= 2 ? 8 * (clicks - 1) : 1;
    if (owner != nullptr && e.mods.isLeftButtonDown())
    {
        XMouseMoveEventFilter::XgetInstance()->XaddMouseFilterListener(this);
        bool select = true;
        if (xhasSides())
        {
            const int x = juce::roundToInt(e.position.x), y = juce::roundToInt(e.position.y);
            const int cx = width / 2, cy = height / 2;
            // The centre is tested first and wins where the areas overlap: at a side offset of 30,
            // a press 15 pixels right of the centre lies in both and drags the centre.
            if (!xwithin(x, y, cx, cy, C_hitRadius))
            {
                select = false;
                if (xwithin(x, y, cx + sideOffset, cy, C_hitRadius))
                    rightSide = true;
                else if (xwithin(x, y, cx - sideOffset, cy, C_hitRadius))
                    rightSide = false;
                else
                {
                    repaint();
                    return;
                }
                sideDrag = true;
                // The start is kept as a pixel offset, since the drag adds pixels to it before
                // converting to a value.
                sideDragStart = sideOffset;
            }
        }
        if (select && owner->XgetGraphModel() != nullptr)
        {
            owner->xselectControlThumb(graphType, band);
            owner->dragOriginX = centreX;
            owner->dragOriginY = centreY;
        }
        pressed = true;
        firstDragPending = true;
        toFront(false);
    }
    repaint();
}

void XControlGraphThumb::mouseDrag(const juce::MouseEvent& e)
{
    if (owner == nullptr || !e.mods.isLeftButtonDown() || !pressed || blocked)
        return;
    // JUCE gives both positions relative to the handle's present place, so their difference stays
    // the full pointer movement although the handle moves along.
    const int dx = juce::roundToInt(e.position.x - e.mouseDownPosition.x);
    const int dy = juce::roundToInt(e.position.y - e.mouseDownPosition.y);
    if (firstDragPending)
    {
        firstDragPending = false;
        XmouseFilterEventHandler(XMOUSE_EVENT_THUMB, dx, dy, 0, 0);
        return;
    }
    XMouseMoveEventFilter::XgetInstance()->XpostMouseEvent(XMOUSE_EVENT_THUMB, dx, dy, 0, 0);
}

void XControlGraphThumb::mouseUp(const juce::MouseEvent& e)
{
    // JUCE passes the modifiers from before the release, so the left button still counts as down.
    // The pressed flag is not tested, because mouseDown can register the listener and return
    // without setting it.
    if (owner == nullptr || !e.mods.isLeftButtonDown())
        return;
    auto* filter = XMouseMoveEventFilter::XgetInstance();
    filter->XcancelMouseEvent(); // a movement not yet delivered is dropped
    filter->XremoveMouseFilterListener(this);
    if (owner->XgetGraphModel() != nullptr)
        owner->dragOriginX = owner->dragOriginY = 0;
    pressed = false;
    firstDragPending = false;
    // A press only ever sets this flag, so without the reset a later drag of the centre would go
    // on changing the side value.
    sideDrag = false;
    dragDivisor = 1;
    repaint();
}

bool XControlGraphThumb::hitTest(int x, int y)
{
    const int cx = width / 2, cy = height / 2;
    if (!active)
        return xwithin(x, y, cx, cy, height / 2);
    if (xwithin(x, y, cx, cy, C_hitRadius))
        return true;
    // Clicks in the gaps of the wide area miss the handle: at a side offset of 57, the points 21
    // to 36 pixels beside the centre on its middle line belong to no disc. The touch radius of a
    // side disc is twice its drawn radius.
    return xhasSides()
           && (xwithin(x, y, cx + sideOffset, cy, C_hitRadius) || xwithin(x, y, cx - sideOffset, cy, C_hitRadius));
}

void XControlGraphThumb::paint(juce::Graphics& g)
{
    const float cx = (float) (width / 2), cy = (float) (height / 2);
    const auto disc = [&g](float x, float y, float diameter) {
        g.fillEllipse(x - diameter / 2, y - diameter / 2, diameter, diameter);
    };
    if (!active)
    {
        g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x33));
        disc(cx, cy, 40.0f);
        g.setColour(juce::Colours::lightgrey);
        disc(cx, cy, 16.0f);
    }
    else
    {
        // Colours follow the divisor: one click, two clicks (8), then more.
        const juce::Colour pressedColour = dragDivisor <= 1   ? XGUIConstant::C_controlButtonPressedCoverColour
                                           : dragDivisor <= 8 ? XGUIConstant::C_controlButtonPressedCoverColour2x
                                                              : XGUIConstant::C_controlButtonPressedCoverColour4x;
        g.setColour(pressed && !sideDrag ? pressedColour : C_lime);
        disc(cx, cy, 40.0f);
        if (xhasSides())
        {
            const float side = (float) sideOffset;
            g.setColour(pressed && sideDrag ? pressedColour : C_lime);
            disc(cx + side, cy, 20.0f);
            disc(cx - side, cy, 20.0f);
            g.setColour(juce::Colours::white.withAlpha((juce::uint8) (pressed ? 0x80 : 0xB2)));
            // The condition reduces to side > 30: at 30 the discs touch and no line is drawn, at
            // 50 it is 20 pixels long.
            if (cx - 20 - (cx - side + 10) > 0)
                g.drawLine(cx - side + 10, cy, cx - 20, cy, 1.0f);
            if (cx + side - 10 - (cx + 20) > 0)
                g.drawLine(cx + 20, cy, cx + side - 10, cy, 1.0f);
        }
        g.setColour(C_arrowColour);
        if (kind == 0 || kind == 2 || kind == 3)
        {
            g.drawLine(cx - 4, cy - 10, cx, cy - 14, 1.0f);
            g.drawLine(cx + 4, cy - 10, cx, cy - 14, 1.0f);
            g.drawLine(cx - 4, cy + 10, cx, cy + 14, 1.0f);
            g.drawLine(cx + 4, cy + 10, cx, cy + 14, 1.0f);
        }
        if (kind >= 1 && kind <= 5)
        {
            g.drawLine(cx - 14, cy, cx - 10, cy - 4, 1.0f);
            g.drawLine(cx - 14, cy, cx - 10, cy + 4, 1.0f);
            g.drawLine(cx + 14, cy, cx + 10, cy - 4, 1.0f);
            g.drawLine(cx + 14, cy, cx + 10, cy + 4, 1.0f);
        }
        if (xhasSides())
        {
            const juce::String word = kind == 4 ? "Angle" : "Bandwidth";
            g.setColour(juce::Colours::lightgrey);
            g.setFont(XLookAndFeel::C_fontSizeTinny);
            g.drawText(word, juce::Rectangle<float>(cx - sideOffset - 20, cy + 10, 40, 10), juce::Justification::centred);
            g.drawText(word, juce::Rectangle<float>(cx + sideOffset - 20, cy + 10, 40, 10), juce::Justification::centred);
        }
    }
    g.setColour(juce::Colours::red);
    g.setFont(XLookAndFeel::C_fontSizeLarge);
    g.drawText(label, juce::Rectangle<float>(cx - 15, cy - 10, 30, 20), juce::Justification::centred);
}
