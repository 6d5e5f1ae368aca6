#pragma once
// The views of the shape items: ellipse, rectangle and line. Each paints its shape itself, the
// outline and the line in the border colour and the filling in the body colour, with the item's
// thickness, and takes the mouse only where its own test says: nowhere in control mode (touches
// pass to what lies behind the shape), everywhere while selected, and otherwise only near the
// outline of a hollow shape or near the line, so the inside of a hollow frame passes clicks on.
// Owned by its display; message thread only.

#include "gui/view/XGUIDrawingComponent.h"

/** The part shared by the ellipse and rectangle views: thickness and filling. */
class XGUIDrawingAreaComponent : public XGUIDrawingInactiveComponent
{
public:
    using XGUIDrawingInactiveComponent::XGUIDrawingInactiveComponent;

    /** The framework's reading, then thickness and filling from an item of the view's class. */
    void XobtainDataFromModel() override;

    int XgetLineThickness() const { return lineThickness; }
    bool XgetFillArea() const { return fillArea; }

protected:
    /** Thickness and filling from the model when it is of the view's item class. */
    virtual void xcopyShape() = 0;
    /** Control mode: never; selected: always; filled: always; else the outline band's test. */
    bool xhitTestDrawing(int x, int y) override;
    virtual bool xhitOutline(int x, int y) const = 0;
    /** Thickness and filling from the model when it is an M. */
    template <class M>
    void xcopyArea()
    {
        if (auto* area = dynamic_cast<M*>(model))
        {
            lineThickness = area->lineThickness;
            fillArea = area->fillArea;
        }
    }

    int lineThickness = 1;
    bool fillArea = false;
};

class XGUIDrawingEllipseComponent : public XGUIDrawingAreaComponent
{
public:
    explicit XGUIDrawingEllipseComponent(XComponent* model);
    void paint(juce::Graphics& g) override;

protected:
    void xcopyShape() override;
    /** A ring of width thickness + 3 inside the outline, the ellipse mapped onto a circle. */
    bool xhitOutline(int x, int y) const override;
};

class XGUIDrawingRectangleComponent : public XGUIDrawingAreaComponent
{
public:
    explicit XGUIDrawingRectangleComponent(XComponent* model);
    /** Fills only the area being repainted; draws the frame only when that area reaches into it. */
    void paint(juce::Graphics& g) override;

protected:
    void xcopyShape() override;
    /** Within thickness + 3 of an edge. */
    bool xhitOutline(int x, int y) const override;
};

class XGUIDrawingLineComponent : public XGUIDrawingInactiveComponent
{
public:
    explicit XGUIDrawingLineComponent(XComponent* model);

    void XobtainDataFromModel() override;
    /** Line types 1 to 16: horizontal, vertical, rising and falling lines, each plain, with a head
        at one end or with two heads from the middle; any other type draws nothing. */
    void paint(juce::Graphics& g) override;

    int XgetLineType() const { return lineType; }
    int XgetLineThickness() const { return lineThickness; }
    /** Arrow heads: 10 wide and 20 long below thickness 5, else 2 and 4 times the thickness. */
    static juce::Point<float> XarrowHead(int thickness);

protected:
    /** Control mode: never; selected or an unknown type: always; else within thickness + 3 of the
        line. */
    bool xhitTestDrawing(int x, int y) override;

private:
    void xcopyLine();

    int lineType = 1;
    int lineThickness = 1;
};
