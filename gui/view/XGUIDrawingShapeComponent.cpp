/*
 * Paints ellipses, rectangles and lines and decides which points of them take the mouse. Each view
 * copies its values from the model at construction and again at each reading, and both painting
 * and hit testing work on these copies. The two area views share the reading and the first hit
 * checks, and supply xcopyShape and xhitOutline themselves.
 */
#include "gui/view/XGUIDrawingShapeComponent.h"
#include "model/component/XDrawingComponent.h"
#include <cmath>

void XGUIDrawingAreaComponent::XobtainDataFromModel()
{
    XGUIDrawingInactiveComponent::XobtainDataFromModel();
    xcopyShape();
}

bool XGUIDrawingAreaComponent::xhitTestDrawing(int px, int py)
{
    // Checked before the selection, so even a selected shape lets touches through in control mode.
    if (operatingMode == XGUI_CONTROL_MODE)
        return false;
    if (selectState || fillArea)
        return true;
    return xhitOutline(px, py);
}

// ------------------------------------------------------------------------------------------------
// Ellipse

XGUIDrawingEllipseComponent::XGUIDrawingEllipseComponent(XComponent* boundModel) : XGUIDrawingAreaComponent(boundModel)
{
    // Called in each concrete constructor because xcopyShape is still pure while the shared base
    // is being constructed.
    xcopyShape();
}

void XGUIDrawingEllipseComponent::xcopyShape()
{
    xcopyArea<XDrawingEllipseComponent>();
}

void XGUIDrawingEllipseComponent::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight(), t = lineThickness;
    if (fillArea)
    {
        g.setColour(bodyColour);
        g.fillEllipse(0.0f, 0.0f, (float) w, (float) h);
    }
    // The stroke is centred on its path, so the path moves in by half the thickness: with w = 100
    // and t = 6 it runs from 3 to 97 and the stroke covers 0 to 100. For t = 1 the integer half
    // would be 0 and is raised to 1.
    const int inset = t / 2 >= 2 ? t / 2 : 1;
    g.setColour(borderColour);
    g.drawEllipse((float) inset, (float) inset, (float) (w - t), (float) (h - t), (float) t);
}

bool XGUIDrawingEllipseComponent::xhitOutline(int px, int py) const
{
    const int w = getWidth(), h = getHeight();
    // An empty view has no outline, and its zero size would be a divisor below.
    if (w <= 0 || h <= 0)
        return false;
    int r, mx, my;
    // The longer axis is scaled down to the shorter, making the ellipse a circle of radius r. With
    // 200 x 100 and thickness 2, r is 50 and hits need a distance between 45 and 50. The point
    // (195, 50) gives mx = 97 - 50 = 47 and hits; (150, 50) gives 25 and misses.
    if (w > h)
    {
        r = h / 2;
        mx = px * h / w - r;
        my = py - r;
    }
    else
    {
        r = w / 2;
        mx = px - r;
        my = py * w / h - r;
    }
    const double d = std::sqrt((double) mx * mx + (double) my * my);
    return d > r - lineThickness - 3 && d < r;
}

// ------------------------------------------------------------------------------------------------
// Rectangle

XGUIDrawingRectangleComponent::XGUIDrawingRectangleComponent(XComponent* boundModel)
    : XGUIDrawingAreaComponent(boundModel)
{
    xcopyShape();
}

void XGUIDrawingRectangleComponent::xcopyShape()
{
    xcopyArea<XDrawingRectangleComponent>();
}

void XGUIDrawingRectangleComponent::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight(), t = lineThickness;
    const auto clip = g.getClipBounds();
    if (fillArea)
    {
        g.setColour(bodyColour);
        g.fillRect(clip);
    }
    // With w = 100 and t = 4, a clip from x = 10 to 90 stays clear of the left and right frame,
    // while one starting at 3 touches it.
    if (clip.getX() < t || clip.getRight() > w - t || clip.getY() < t || clip.getBottom() > h - t)
    {
        g.setColour(borderColour);
        g.drawRect(0, 0, w, h, t);
    }
}

bool XGUIDrawingRectangleComponent::xhitOutline(int px, int py) const
{
    // With thickness 1, m is 4: in a 100 wide view x from 0 to 4 and from 96 on hits. A view no
    // wider than 8 is hit everywhere.
    const int m = lineThickness + 3;
    return (px >= 0 && px <= m) || px >= getWidth() - m || (py >= 0 && py <= m) || py >= getHeight() - m;
}

// ------------------------------------------------------------------------------------------------
// Line

XGUIDrawingLineComponent::XGUIDrawingLineComponent(XComponent* boundModel) : XGUIDrawingInactiveComponent(boundModel)
{
    xcopyLine();
}

void XGUIDrawingLineComponent::xcopyLine()
{
    // A model of another class leaves the values as they were, at first a plain horizontal line of
    // thickness 1.
    if (auto* line = dynamic_cast<XDrawingLineComponent*>(model))
    {
        lineType = line->lineType;
        lineThickness = line->lineThickness;
    }
}

void XGUIDrawingLineComponent::XobtainDataFromModel()
{
    XGUIDrawingInactiveComponent::XobtainDataFromModel();
    xcopyLine();
}

juce::Point<float> XGUIDrawingLineComponent::XarrowHead(int thickness)
{
    // Both rules give 10 x 20 at thickness 5, so the size does not jump there; thickness 6 gives
    // 12 x 24.
    if (thickness < 5)
        return { 10.0f, 20.0f };
    return { 2.0f * (float) thickness, 4.0f * (float) thickness };
}

void XGUIDrawingLineComponent::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const float t = (float) lineThickness;
    const auto head = XarrowHead(lineThickness);
    const float fw = (float) w, fh = (float) h, hw = (float) (w / 2), hh = (float) (h / 2);
    const juce::Point<float> centre(fw * 0.5f, fh * 0.5f);
    using P = juce::Point<float>;
    const auto line = [&](P a, P b) { g.drawLine(juce::Line<float>(a, b), t); };
    const auto arrow = [&](P a, P b) { g.drawArrow(juce::Line<float>(a, b), t, head.x, head.y); };

    g.setColour(borderColour);
    switch (lineType)
    {
        case 1: line({ 0.0f, hh }, { fw, hh }); break;
        case 2: arrow({ 0.0f, hh }, { fw, hh }); break;
        case 3: arrow({ fw, hh }, { 0.0f, hh }); break;
        // drawArrow puts a head only at the end point, so a line with two heads is two arrows
        // starting from the middle.
        case 4: arrow({ fw * 0.5f, hh }, { fw, hh }); arrow({ fw * 0.5f, hh }, { 0.0f, hh }); break;
        case 5: line({ hw, 0.0f }, { hw, fh }); break;
        case 6: arrow({ hw, fh }, { hw, 0.0f }); break;
        case 7: arrow({ hw, 0.0f }, { hw, fh }); break;
        case 8: arrow({ hw, fh * 0.5f }, { hw, 0.0f }); arrow({ hw, fh * 0.5f }, { hw, fh }); break;
        case 9: line({ 0.0f, fh }, { fw, 0.0f }); break;
        case 10: arrow({ 0.0f, fh }, { fw, 0.0f }); break;
        case 11: arrow({ fw, 0.0f }, { 0.0f, fh }); break;
        case 12: arrow(centre, { fw, 0.0f }); arrow(centre, { 0.0f, fh }); break;
        case 13: line({ 0.0f, 0.0f }, { fw, fh }); break;
        case 14: arrow({ 0.0f, 0.0f }, { fw, fh }); break;
        case 15: arrow({ fw, fh }, { 0.0f, 0.0f }); break;
        case 16: arrow(centre, { fw, fh }); arrow(centre, { 0.0f, 0.0f }); break;
        default: break;
    }
}

bool XGUIDrawingLineComponent::xhitTestDrawing(int px, int py)
{
    if (operatingMode == XGUI_CONTROL_MODE)
        return false;
    // An unknown type paints nothing, yet taking every point keeps its view reachable with the
    // mouse.
    if (selectState || lineType < 1 || lineType > 16)
        return true;
    const int w = getWidth(), h = getHeight(), m = lineThickness + 3;
    if (lineType <= 4)
        return py > h / 2 - m && py < h / 2 + m;
    if (lineType <= 8)
        return px > w / 2 - m && px < w / 2 + m;
    if (w <= 0)
        return false;
    // The line's y at px, with y growing downwards. For 200 x 100 and px = 50, a rising line gives
    // 100 - 25 = 75 and a falling one 25. The distance is measured vertically, so on steep lines
    // the band is narrower across the line than m suggests.
    const int e = lineType <= 12 ? h - px * h / w : px * h / w;
    return py > e - m && py < e + m;
}
