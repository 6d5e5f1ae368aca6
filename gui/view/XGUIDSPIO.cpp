/*
 * Draws the connection points of DSP blocks and cards, decides which drops a card channel accepts,
 * and styles the typed links. Both paint methods ask XgetIO for the model point each time, so link
 * state is read fresh and a repaint is enough to show a change. The drop and selection flags held
 * by the view are combined with that state in xpointColour, which local and physical points share.
 * Links have no paint code here: selection and loop changes both go through xsetStroke, which
 * alters the stroke and repaints.
 */
#include "gui/view/XGUIDSPIO.h"
#include "gui/view/XGUIConstant.h"
#include "model/dsp/XDSPPhysicalIOCardComponent.h"

namespace
{
/** Whether the model point has any link. */
bool xisConnected(const XIO& point)
{
    // The input side is a single pointer and the other three are lists, so one null test and three
    // emptiness tests cover a point of any direction without looking at ioBehavior.
    return point.inputLink != nullptr || !point.outputLinks.isEmpty() || !point.inOutSourceLinks.isEmpty()
           || !point.inOutDestLinks.isEmpty();
}

/** The colour of a point by drop target, selection and connection. */
juce::Colour xpointColour(bool dropTarget, bool selected, bool connected, juce::Colour connectedColour,
                          juce::Colour freeColour)
{
    // The order is the priority: a selected, connected point under a drag shows the drop colour,
    // and the connection only shows once neither flag is set.
    if (dropTarget)
        return XGUIConstant::C_allowDropIOColour;
    if (selected)
        return XGUIConstant::C_highlightedIOColour;
    return connected ? connectedColour : freeColour;
}
} // namespace

// ------------------------------------------------------------------------------------------------
// Local points

XGUIDSPIO::XGUIDSPIO(XComponent* model) : XGUIIO(model) {}

// The paths arrive as references to shared pointers and are kept that way, so paint sees the
// pointer's value at that moment, even one assigned after construction. The pointers must outlive
// the view, and a temporary must not be passed.
XGUIDSPLocalIO::XGUIDSPLocalIO(XComponent* model, juce::Path* const& inputPath, juce::Path* const& outputPath,
                               juce::Path* const& inOutPath)
    : XGUIDSPIO(model), inputShape(inputPath), outputShape(outputPath), inOutShape(inOutPath)
{
    // Also the size of the red fallback box. The shapes are filled without scaling, so a different
    // size needs matching paths.
    pointWidth = 15;
    pointHeight = 10;
}

void XGUIDSPLocalIO::paint(juce::Graphics& g)
{
    const XIO* point = XgetIO();
    const juce::Path* shape = nullptr;
    if (point != nullptr)
        switch (point->ioBehavior)
        {
            case DORMEK_IO_INPUT: shape = inputShape; break;
            case DORMEK_IO_OUTPUT: shape = outputShape; break;
            case DORMEK_IO_INPUT_OUTPUT: shape = inOutShape; break;
            default: break;
        }
    // Reached with no model point, with a behaviour outside the three above, or with a shared path
    // that is still null. Past this block point is known to be non-null, since shape is only set
    // when it is.
    if (shape == nullptr)
    {
        g.setColour(juce::Colour(0xFFFF0000u));
        g.fillRect(0, 0, pointWidth, pointHeight);
        return;
    }
    g.setColour(xpointColour(dropHighlight, selectState, xisConnected(*point), XGUIConstant::C_localIOConnectedColour,
                             XGUIConstant::C_localIOColour));
    g.fillPath(*shape);
}

XGUIDSPLocalAudioIO::XGUIDSPLocalAudioIO(XComponent* model)
    : XGUIDSPLocalIO(model, XGUIConstant::C_audioInputPath, XGUIConstant::C_audioOutputPath,
                     XGUIConstant::C_audioInputOutputPath)
{
}

XGUIDSPLocalLogicIO::XGUIDSPLocalLogicIO(XComponent* model)
    : XGUIDSPLocalIO(model, XGUIConstant::C_logicInputPath, XGUIConstant::C_logicOutputPath,
                     XGUIConstant::C_logicInputOutputPath)
{
}

XGUIDSPLocalControlIO::XGUIDSPLocalControlIO(XComponent* model)
    : XGUIDSPLocalIO(model, XGUIConstant::C_controlInputPath, XGUIConstant::C_controlOutputPath,
                     XGUIConstant::C_controlInputOutputPath)
{
}

// ------------------------------------------------------------------------------------------------
// Physical points

const juce::PathStrokeType XGUIDSPPhysicalIO::C_strokeType(0.5f, juce::PathStrokeType::mitered,
                                                           juce::PathStrokeType::butt);
// The labels are static objects in this file, so a view built by another file's static initialiser
// could copy one before it exists.
const juce::String XGUIDSPPhysicalAudioIO::C_labelName("A");
const juce::String XGUIDSPPhysicalLogicIO::C_labelName("G");
const juce::String XGUIDSPPhysicalControlIO::C_labelName("GC");

XGUIDSPPhysicalIO::XGUIDSPPhysicalIO(XComponent* model, const juce::String& label, const juce::String& tooltip)
    : XGUIIO(model), labelName(label)
{
    pointWidth = 15;
    pointHeight = 10;
    setTooltip(tooltip);
}

// Equality is tested first, so two null parents are refused as the same one, while a single null
// parent is accepted. Otherwise a card and a module pass, and only two cards fail.
bool XGUIDSPPhysicalIO::XisDropParentOkay(XBaseObject* a, XBaseObject* b)
{
    if (a == b)
        return false;
    if (a == nullptr || b == nullptr)
        return true;
    return dynamic_cast<XDSPPhysicalIOCardComponent*>(a) == nullptr
           || dynamic_cast<XDSPPhysicalIOCardComponent*>(b) == nullptr;
}

bool XGUIDSPPhysicalIO::XisDropOkay(XIO* other)
{
    const XIO* point = XgetIO();
    // The null tests must come first, because the link and type tests read both points.
    if (point == nullptr || other == nullptr || xisConnected(*point) || other->ioPointType != point->ioPointType)
        return false;
    // An in-out channel, or any behaviour not listed, falls to the default and takes no drop.
    switch (behavior)
    {
        case DORMEK_IO_OUTPUT: return other->ioBehavior == DORMEK_IO_INPUT || other->ioBehavior == DORMEK_IO_INPUT_OUTPUT;
        case DORMEK_IO_INPUT: return other->ioBehavior == DORMEK_IO_OUTPUT || other->ioBehavior == DORMEK_IO_INPUT_OUTPUT;
        default: return false;
    }
}

void XGUIDSPPhysicalIO::paint(juce::Graphics& g)
{
    const XIO* point = XgetIO();
    if (point == nullptr)
    {
        g.setColour(juce::Colour(0xFFFF0000u));
        g.fillRect(0, 0, pointWidth, pointHeight);
        return;
    }
    const bool input = point->ioBehavior == DORMEK_IO_INPUT;
    // Any point that is not an input gets the output shape and label area.
    const juce::Path* shape = input ? XGUIConstant::C_physicalInputPath : XGUIConstant::C_physicalOutputPath;
    // In a view 15 wide the input label spans x 0 to 13 and the output label x 1 to 15, both in
    // the top 8 of the 10 rows.
    const juce::Rectangle<int> labelArea = input ? juce::Rectangle<int>(0, 0, 13, 8) : juce::Rectangle<int>(1, 0, 14, 8);
    // Only the outline depends on the path; the letter below is drawn even when the path is null.
    if (shape != nullptr)
    {
        g.setColour(xpointColour(dropHighlight, selectState, xisConnected(*point),
                                 XGUIConstant::C_physicalIOConnectedColour, XGUIConstant::C_physicalIOColour));
        g.fillPath(*shape);
        g.setColour(juce::Colour(0xFF000000u));
        // Stroked after the fill, which would otherwise cover the inner half of the outline.
        g.strokePath(*shape, C_strokeType);
    }
    g.setColour(juce::Colour(0xFFD3D3D3u));
    g.setFont(10.0f);
    g.drawText(labelName, labelArea, juce::Justification::centred, true);
}

XGUIDSPPhysicalAudioIO::XGUIDSPPhysicalAudioIO(XComponent* model)
    : XGUIDSPPhysicalIO(model, C_labelName, "Physical Audio I/O")
{
}

XGUIDSPPhysicalLogicIO::XGUIDSPPhysicalLogicIO(XComponent* model)
    : XGUIDSPPhysicalIO(model, C_labelName, "Physical GPIO I/O")
{
}

XGUIDSPPhysicalControlIO::XGUIDSPPhysicalControlIO(XComponent* model)
    : XGUIDSPPhysicalIO(model, C_labelName, "Physical GPIO Voltage I/O")
{
}

// ------------------------------------------------------------------------------------------------
// Links

XGUIDSPLink::XGUIDSPLink(XComponent* model) : XGUILink(model) {}

XGUIDSPLocalLink::XGUIDSPLocalLink(XComponent* model) : XGUIDSPLink(model)
{
    // Sets the resting colour only; the thickness stays as the base class left it until a
    // selection or loop change calls xsetStroke.
    setStrokeFill(juce::FillType(XGUIConstant::C_localLinkColour));
    repaint();
}

void XGUIDSPLocalLink::xsetStroke(juce::Colour colour, float thickness)
{
    if (getStrokeFill().colour != colour)
        setStrokeFill(juce::FillType(colour));
    setStrokeThickness(thickness);
    repaint();
}

void XGUIDSPLocalLink::XsetSelectState(bool selected)
{
    // Besides saving a repaint, this keeps a red loop stroke in place when an unselected link is
    // deselected again.
    if (selected == selectState)
        return;
    // The base runs first, so the stroke follows allCornersSelected as it stands after the change.
    // A link that is selected without all its corners gets the thin resting stroke.
    XGUILink::XsetSelectState(selected);
    xsetStroke(allCornersSelected ? XGUIConstant::C_highlightedLinkColour : XGUIConstant::C_localLinkColour,
               allCornersSelected ? 4.0f : 1.0f);
}

void XGUIDSPLocalLink::XshowLinkLoop(bool on)
{
    xsetStroke(on ? juce::Colour(0xFFFF0000u) : XGUIConstant::C_localLinkColour, on ? 4.0f : 1.0f);
}
