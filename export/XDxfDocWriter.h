#pragma once
// The DXF entity writer: turns drawing primitives (lines, rectangles, ellipses, text boxes, pictures
// and solid fills) into entities of the ASCII DXF format and appends them to a stream that the print
// operations of the model objects are given. It writes entities only, never the sections around
// them. All operations are static; the one instance, C_SingletonDXF, holds the drawing origin and
// the drawing's image list. Drawings are printed by one thread at a time; the image list has its
// own lock and the origin is atomic, so a stray reader never sees them half-written.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>
#include <atomic>
#include <cstdint>

/** The horizontal placement of a text box, written as the MTEXT attachment point. */
enum DormekDXFStringAlignment : int
{
    DXF_ALIGN_MIDDLE_LEFT = 4,
    DXF_ALIGN_MIDDLE_CENTRE = 5,
    DXF_ALIGN_MIDDLE_RIGHT = 6
};

/** One picture of a drawing: the IMAGE entities refer to its definition handle, and the export
    that finishes the file writes one image definition per record. */
struct ImageInfo
{
    /** File name of the picture, or the name of an embedded resource. */
    juce::String name;
    /** Handle reserved for the picture's definition object. */
    uint32_t handle = 0;
    /** The picture file's bytes, owned by the drawing object that registered the record (valid
        only while it exists); null means the embedded resource called name is the picture. */
    juce::MemoryBlock* imageData = nullptr;
};

class XDxfDocWriter
{
public:
    XDxfDocWriter() = default;
    ~XDxfDocWriter() = default;

    /** The writer's shared state. */
    static XDxfDocWriter C_SingletonDXF;
    /** Set by the print operations at their first use; it has no other effect. */
    static std::atomic<bool> C_classDXFInitialized;

    /** Drawing origin of the container being printed: a diagram point (x, y) is drawn at
        (originX + x, originY - y). Set by the container's print operation, read by links. */
    std::atomic<int32_t> originX { 0 };
    std::atomic<int32_t> originY { 0 };

    // ---------------------------------------------------------------- a drawing
    /** Starts a new drawing: its image list is empty. The export that writes a drawing file calls
        this before the first entity, so no record (and no picture pointer) of an earlier drawing,
        whose objects may be gone, is ever found again. */
    static void XbeginDrawing();
    /** Copies of the drawing's image records, in the order of registration, for the image
        definitions of the finished file. */
    static juce::Array<ImageInfo> XgetImageList();

    // ---------------------------------------------------------------- values
    /** One value line: a line feed and the integer in decimal. */
    static void XwriteInt(juce::FileOutputStream* stream, int value);
    /** One value line: a line feed and the float with six significant digits ("%g" form, "." as
        decimal point whatever the locale). */
    static void XwriteFloat(juce::FileOutputStream* stream, float value);

    // ---------------------------------------------------------------- outlines, text and pictures
    // Each writes one entity: its handle is the counter's value, and the counter moves on by one.
    // Colours are ARGB; 0xFF000000 means no colour (no group 420).

    static void XwriteLine(juce::FileOutputStream* stream, unsigned int& handle, juce::Point<int> start,
                           juce::Point<int> end, unsigned int colour);
    /** A closed LWPOLYLINE around the box (top-left corner, width to the right, height downward);
        a radius above 0 rounds the corners with clockwise quarter circles. */
    static void XwriteRectangle(juce::FileOutputStream* stream, unsigned int& handle, juce::Point<int> position,
                                int width, int height, unsigned short radius, unsigned int colour);
    /** The ELLIPSE inscribed in the box. */
    static void XwriteEllipse(juce::FileOutputStream* stream, unsigned int& handle, juce::Point<int> position,
                              int width, int height, unsigned int colour);
    /** An MTEXT in the box at its vertical middle; every character written as "\U+" and four hex digits. */
    static void XwriteString(juce::FileOutputStream* stream, unsigned int& handle, const juce::String& text,
                             juce::Point<int> position, int width, int height, float textHeight,
                             DormekDXFStringAlignment alignment, unsigned int colour);
    /** An IMAGE of the record's picture, shrunk (never enlarged) to the box width, centred across the
        box and hanging down from its top; the height argument is not used. */
    static void XwriteImage(juce::FileOutputStream* stream, unsigned int& handle, juce::Point<int> position,
                            int width, int height, ImageInfo info);
    /** Registers a picture of the drawing and returns its record (owned by the image list): the one
        already registered under that name (ignoring case), or a new one whose definition handle
        is taken from the counter. Writes nothing. */
    static ImageInfo* XaddImage(juce::String name, unsigned int& handle);

    // ---------------------------------------------------------------- solid fills (HATCH)
    /** A rounded rectangle: four arcs and four lines (arcs of radius 0 when the radius is 0). */
    static void XwriteFillRectangle(juce::FileOutputStream* stream, unsigned int& handle, juce::Point<int> position,
                                    int width, int height, unsigned short radius, unsigned int colour);
    /** An ellipse whose boundary is the ELLIPSE entity of handle boundary (group 330); the caller
        reserves that handle before this call and writes the ELLIPSE with it afterwards. */
    static void XwriteFillEllipse(juce::FileOutputStream* stream, unsigned int& handle, unsigned int boundary,
                                  juce::Point<int> position, int width, int height, unsigned int colour);
    /** A triangle in the box: pointsLeft puts the apex at the middle of the left side and the base on
        the right side; otherwise the apex is the middle of the right side. */
    static void XwriteFillTriangle(juce::FileOutputStream* stream, unsigned int& handle, juce::Point<int> position,
                                   int width, int height, bool pointsLeft, unsigned int colour);

    /** The colour value that stands for no colour. */
    static constexpr unsigned int C_noColour = 0xFF000000u;

private:
    juce::CriticalSection imageListLock;
    juce::OwnedArray<ImageInfo> imageList;

    JUCE_DECLARE_NON_COPYABLE(XDxfDocWriter)
};
