/*
 * Builds and frees the shared drawing resources that XGUIConstant exposes as static members. Small
 * helpers each return a new path; XinitializeConstant stores those in the path members, sets the
 * colours, then walks the image table and finally makes the cursor from one of the decoded images.
 * XreleaseConstant undoes the paths, images and cursor but leaves the colours set. Both go through
 * xdeletePaths, which nulls what it deletes, so either can be run again.
 */
#include "gui/view/XGUIConstant.h"
#include "object/XObjectDefinitionLibrary.h"

#include <initializer_list>

namespace
{
/** A closed outline through the points, a new path owned by the caller. */
juce::Path* XmakePolygon(std::initializer_list<juce::Point<float>> points)
{
    auto* path = new juce::Path();
    // Non-zero winding fills every region the outline goes round, even where parts of it overlap.
    path->setUsingNonZeroWinding(true);
    bool first = true;
    for (auto p : points)
    {
        // The first point opens the sub-path, so the loop draws one edge fewer than there are
        // points.
        if (first)
            path->startNewSubPath(p);
        else
            path->lineTo(p);
        first = false;
    }
    // Closing draws the last edge, so point lists don't repeat their first point: { 0, 0 }, { 15,
    // 4 }, { 0, 8 } gets its edge from (0, 8) back to (0, 0) here.
    path->closeSubPath();
    return path;
}

juce::Path* XmakeEllipse()
{
    auto* path = new juce::Path();
    path->setUsingNonZeroWinding(true);
    path->addEllipse(0.0f, 0.0f, 15.0f, 8.0f);
    return path;
}

juce::Path* XmakeAudioInput()
{
    auto* path = new juce::Path();
    path->setUsingNonZeroWinding(true);
    path->startNewSubPath(0.0f, 0.0f);
    path->lineTo(11.25f, 0.0f);
    // The control point pulls the curve but is not on it: halfway, x is 11.25 / 4 + 15 / 2 + 11.25
    // / 4 = 13.125, so the bulge stops short of 15.
    path->quadraticTo(15.0f, 4.0f, 11.25f, 8.0f);
    path->lineTo(0.0f, 8.0f);
    path->closeSubPath();
    return path;
}

juce::Path* XmakeAudioOutput()
{
    auto* path = new juce::Path();
    path->setUsingNonZeroWinding(true);
    path->startNewSubPath(15.0f, 0.0f);
    path->lineTo(15.0f, 8.0f);
    path->lineTo(3.75f, 8.0f);
    // Mirror image of the input's curve; its leftmost point is x = 1.875.
    path->quadraticTo(0.0f, 4.0f, 3.75f, 0.0f);
    path->closeSubPath();
    return path;
}

juce::Path* XmakeAudioInputOutput()
{
    auto* path = new juce::Path();
    path->setUsingNonZeroWinding(true);
    path->startNewSubPath(7.5f, 0.0f);
    path->lineTo(11.25f, 0.0f);
    path->quadraticTo(15.0f, 4.0f, 11.25f, 8.0f);
    path->lineTo(3.75f, 8.0f);
    path->quadraticTo(0.0f, 4.0f, 3.75f, 0.0f);
    path->closeSubPath();
    return path;
}

// Each call allocates afresh, because every member that uses this shape is deleted separately.
juce::Path* XmakeRectangle15x8()
{
    return XmakePolygon({ { 0, 0 }, { 15, 0 }, { 15, 8 }, { 0, 8 } });
}

// Takes the pointer by reference so the member itself becomes null; deleting a null pointer does
// nothing.
void XdeletePath(juce::Path*& path)
{
    delete path;
    path = nullptr;
}
} // namespace

void XGUIConstant::XinitializeConstant()
{
    // A second start-up replaces the shapes instead of leaking the first ones.
    xdeletePaths();

    // Point shapes, in the order of the shape table; every one its own object.
    C_audioInputPath = XmakeAudioInput();
    C_audioOutputPath = XmakeAudioOutput();
    C_audioInputOutputPath = XmakeAudioInputOutput();
    C_logicInputPath = XmakePolygon({ { 0, 0 }, { 15, 4 }, { 0, 8 } });
    C_logicOutputPath = XmakePolygon({ { 0, 4 }, { 15, 0 }, { 15, 8 } });
    C_logicInputOutputPath = XmakePolygon({ { 0, 4 }, { 7.5f, 0 }, { 15, 4 }, { 7.5f, 8 } });
    C_controlInputPath = XmakeEllipse();
    C_controlOutputPath = XmakeEllipse();
    C_controlInputOutputPath = XmakePolygon({ { 7.5f, 0 }, { 0, 5 }, { 7.5f, 10 }, { 15, 5 } });
    C_numericInputPath = XmakePolygon({ { 0, 0 }, { 15, 2 }, { 15, 7 }, { 0, 9 } });
    C_numericOutputPath = XmakePolygon({ { 0, 2 }, { 15, 0 }, { 15, 9 }, { 0, 7 } });
    C_numericInputOutputPath = XmakePolygon({ { 7.5f, 0 }, { 0, 5 }, { 7.5f, 10 }, { 15, 5 } });
    C_byteStreamInputPath = XmakeRectangle15x8();
    C_byteStreamOutputPath = XmakeRectangle15x8();
    C_byteStreamInputOutputPath = XmakeRectangle15x8();
    C_physicalInputPath = XmakeRectangle15x8();
    C_physicalOutputPath = XmakeRectangle15x8();
    // Arrow shoulders at two thirds and one third of a length of 20: about 13.33 and 6.67.
    const float third40 = 40.0f / 3.0f, third20 = 20.0f / 3.0f;
    C_danteDetailTransmitPath = XmakePolygon({ { 12, 0 }, { 12, third40 }, { 6, 20 }, { 0, third40 }, { 0, 0 } });
    C_danteDetailReceivePath = XmakePolygon({ { 20, 0 }, { 20, 12 }, { third20, 12 }, { 0, 6 }, { third20, 0 } });

    xsetColours();
    // Unlike the other shapes this one does not start near the origin: it spans x 257 to 267 and y
    // 40 to 60.
    C_danteOverviewIOPath = XmakePolygon({ { 257, 50 }, { 267, 40 }, { 267, 60 } });

    // Images: a name the resources do not hold leaves a null image of size 0.
    for (int i = 0; i < C_imageSlotCount; ++i)
    {
        const XImageSlot& slot = C_imageSlots[i];
        // Starts at 0 so that the check below fails unless the lookup reports a size.
        int size = 0;
        const char* data = XObjectDefinitionLibrary::XgetEmbeddedResource(slot.resourceName, size);
        *slot.image = (data != nullptr && size > 0) ? juce::ImageCache::getFromMemory(data, size) : juce::Image();
        if (slot.width != nullptr && slot.image->isValid())
        {
            *slot.width = slot.image->getWidth();
            *slot.height = slot.image->getHeight();
        }
    }

    // Must follow the image loop, which decodes the picture the cursor is made from.
    delete C_customStopCursorPtr;
    C_customStopCursorPtr = C_customStopCursorImageData.isValid()
                                ? new juce::MouseCursor(C_customStopCursorImageData, 10, 10)
                                : new juce::MouseCursor();
}

void XGUIConstant::XreleaseConstant()
{
    xdeletePaths();
    for (int i = 0; i < C_imageSlotCount; ++i)
    {
        *C_imageSlots[i].image = juce::Image();
        if (C_imageSlots[i].width != nullptr)
            *C_imageSlots[i].width = *C_imageSlots[i].height = 0;
    }
    delete C_customStopCursorPtr;
    C_customStopCursorPtr = nullptr;
}

void XGUIConstant::xdeletePaths()
{
    // Addresses of the members, so each is nulled in place. A path added to XinitializeConstant
    // must be added here too, or it leaks.
    for (juce::Path** path : { &C_audioInputPath, &C_audioOutputPath, &C_audioInputOutputPath, &C_logicInputPath,
                               &C_logicOutputPath, &C_logicInputOutputPath, &C_controlInputPath,
                               &C_controlOutputPath, &C_controlInputOutputPath, &C_numericInputPath,
                               &C_numericOutputPath, &C_numericInputOutputPath, &C_byteStreamInputPath,
                               &C_byteStreamOutputPath, &C_byteStreamInputOutputPath, &C_physicalInputPath,
                               &C_physicalOutputPath, &C_danteDetailTransmitPath, &C_danteDetailReceivePath,
                               &C_danteOverviewIOPath })
        XdeletePath(*path);
}
