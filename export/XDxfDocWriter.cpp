#include "export/XDxfDocWriter.h"
#include "core/XUtility.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#if DZ_HAVE_RESOURCES
 #include "BinaryData.h"
#endif

XDxfDocWriter XDxfDocWriter::C_SingletonDXF;
std::atomic<bool> XDxfDocWriter::C_classDXFInitialized { false };

namespace
{
// Every line is a line feed followed by the line's text; a group is a code line and a value line.
// Numbers are formatted with std::to_chars, which never consults the process locale.

void xline(juce::OutputStream& out, const char* text, size_t length)
{
    out.writeByte('\n');
    out.write(text, length);
}

void xline(juce::OutputStream& out, const char* text)
{
    xline(out, text, std::strlen(text));
}

void xinteger(juce::OutputStream& out, int64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    xline(out, buffer, (size_t) (result.ptr - buffer));
}

void xfloat(juce::OutputStream& out, float value)
{
    // "%g" with six significant digits, trailing zeros and point removed, "." as decimal point.
    char buffer[48];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), (double) value, std::chars_format::general, 6);
    xline(out, buffer, (size_t) (result.ptr - buffer));
}

/** A group whose value is a fixed text. */
void xgroup(juce::OutputStream& out, int code, const char* value)
{
    xinteger(out, code);
    xline(out, value);
}

void xgroupInt(juce::OutputStream& out, int code, int64_t value)
{
    xinteger(out, code);
    xinteger(out, value);
}

void xgroupFloat(juce::OutputStream& out, int code, float value)
{
    xinteger(out, code);
    xfloat(out, value);
}

/** Handles and references are written as signed decimal integers. */
int64_t xhandleValue(unsigned int handle)
{
    return (int64_t) (int32_t) handle;
}

/** The groups every entity starts with; the colour group only for a colour other than "none".
    Takes the entity's handle from the counter. */
void xhead(juce::OutputStream& out, unsigned int& handle, const char* entity, const char* subclass,
           unsigned int colour, bool withColour = true)
{
    xgroup(out, 0, entity);
    xgroupInt(out, 5, xhandleValue(handle));
    ++handle;
    xgroup(out, 100, "AcDbEntity");
    if (withColour && colour != XDxfDocWriter::C_noColour)
        xgroupInt(out, 420, (int64_t) (int32_t) colour);
    xgroup(out, 100, subclass);
}

/** Centre, major-axis end point (relative to the centre) and axis ratio of the ellipse inscribed in
    a box; a horizontal major axis only when the box is wider than high. */
struct XEllipseAxes
{
    float cx = 0, cy = 0;
    bool horizontal = false;
    float major = 0;   ///< cx - x when horizontal, y - cy otherwise
    float ratio = 1;
};

XEllipseAxes xellipseAxes(juce::Point<int> position, int width, int height)
{
    XEllipseAxes axes;
    axes.cx = (float) (position.x + 0.5 * width);
    axes.cy = (float) (position.y - 0.5 * height);
    axes.horizontal = width > height;
    const double numerator = axes.horizontal ? height : width;
    const double denominator = axes.horizontal ? width : height;
    // A box of no size has no defined ratio; 1 keeps the entity readable.
    axes.ratio = denominator != 0 ? (float) (numerator / denominator) : 1.0f;
    axes.major = axes.horizontal ? axes.cx - (float) position.x : (float) position.y - axes.cy;
    return axes;
}

/** Writes the major-axis end point and the ratio as groups 11, 21 and 40. */
void xellipseAxisGroups(juce::OutputStream& out, const XEllipseAxes& axes)
{
    if (axes.horizontal)
    {
        xgroupFloat(out, 11, axes.major);
        xgroup(out, 21, "0.0");
    }
    else
    {
        xgroup(out, 11, "0.0");
        xgroupFloat(out, 21, axes.major);
    }
    xgroupFloat(out, 40, axes.ratio);
}

/** Head and fixed data of a solid HATCH with one boundary path of edgeCount edges. */
void xhatchHead(juce::OutputStream& out, unsigned int& handle, unsigned int colour, int edgeCount)
{
    xhead(out, handle, "HATCH", "AcDbHatch", colour);
    xgroup(out, 10, "0.0");
    xgroup(out, 20, "0.0");
    xgroup(out, 30, "0.0");
    xgroup(out, 210, "0.0");
    xgroup(out, 220, "0.0");
    xgroup(out, 230, "1.0");
    xgroup(out, 2, "SOLID");
    xgroup(out, 70, "1");
    xgroup(out, 71, "1");
    xgroup(out, 91, "1");
    xgroup(out, 92, "1");
    xgroupInt(out, 93, edgeCount);
}

/** The tail of a solid HATCH; a boundary object (the filled ellipse's outline) makes it
    associative to that object. */
void xhatchTail(juce::OutputStream& out, const unsigned int* boundary)
{
    if (boundary != nullptr)
    {
        xgroup(out, 97, "1");
        xgroupInt(out, 330, xhandleValue(*boundary));
        xgroup(out, 75, "1");
    }
    else
    {
        xgroup(out, 97, "0");
        xgroup(out, 75, "0");
    }
    xgroup(out, 76, "1");
    xgroup(out, 98, "1");
    xgroup(out, 10, "0.0");
    xgroup(out, 20, "0.0");
    xgroup(out, 450, "0");
    xgroup(out, 451, "0");
    xgroup(out, 460, "0.0");
    xgroup(out, 461, "0.0");
    xgroup(out, 452, boundary != nullptr ? "0" : "1");
    xgroup(out, 462, "1.0");
    xgroup(out, 453, "2");
    xgroup(out, 463, "0.0");
    xgroup(out, 463, "1.0");
    xgroup(out, 470, "LINEAR");
}

void xlineEdgeInt(juce::OutputStream& out, int64_t x1, int64_t y1, int64_t x2, int64_t y2)
{
    xgroup(out, 72, "1");
    xgroupInt(out, 10, x1);
    xgroupInt(out, 20, y1);
    xgroupInt(out, 11, x2);
    xgroupInt(out, 21, y2);
}

void xlineEdgeFloat(juce::OutputStream& out, juce::Point<float> from, juce::Point<float> to)
{
    xgroup(out, 72, "1");
    xgroupFloat(out, 10, from.x);
    xgroupFloat(out, 20, from.y);
    xgroupFloat(out, 11, to.x);
    xgroupFloat(out, 21, to.y);
}

void xarcEdge(juce::OutputStream& out, int64_t cx, int64_t cy, int64_t radius, int start, int end)
{
    xgroup(out, 72, "2");
    xgroupInt(out, 10, cx);
    xgroupInt(out, 20, cy);
    xgroupInt(out, 40, radius);
    xgroupInt(out, 50, start);
    xgroupInt(out, 51, end);
    xgroup(out, 73, "0");
}

/** The text of MTEXT group 1: every character as "\U+" and the low 16 bits of its code point in
    four upper-case hex digits, so the value is plain ASCII on one line. */
std::string xescapedText(const juce::String& text)
{
    static const char* const digits = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve((size_t) text.length() * 7);
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto code = (uint32_t) p.getAndAdvance() & 0xFFFFu;
        escaped += "\\U+";
        escaped += digits[(code >> 12) & 0xF];
        escaped += digits[(code >> 8) & 0xF];
        escaped += digits[(code >> 4) & 0xF];
        escaped += digits[code & 0xF];
    }
    return escaped;
}

/** Pixel size of a picture given as file bytes; 0 x 0 when there are none or they do not decode. */
juce::Point<float> xpictureSize(const ImageInfo& info)
{
    const void* bytes = nullptr;
    size_t size = 0;
    if (info.imageData != nullptr)
    {
        bytes = info.imageData->getData();
        size = info.imageData->getSize();
    }
    else
    {
#if DZ_HAVE_RESOURCES
        int resourceSize = 0;
        bytes = BinaryData::getNamedResource(info.name.toRawUTF8(), resourceSize);
        size = bytes != nullptr ? (size_t) juce::jmax(0, resourceSize) : 0;
#endif
    }
    if (bytes == nullptr || size == 0)
        return {};
    // Decoded for its size only and released again at once, by the one decoder of outside images
    // (pictures of designs are PNG files).
    juce::Image picture;
    if (XUtility::XdecodePNGImage(bytes, size, std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), picture)
        != DORMEK_IMAGE_DECODED)
        return {};
    return { (float) picture.getWidth(), (float) picture.getHeight() };
}
} // namespace

//==================================================================================================
// A drawing's image list

void XDxfDocWriter::XbeginDrawing()
{
    const juce::ScopedLock lock(C_SingletonDXF.imageListLock);
    C_SingletonDXF.imageList.clear();
}

juce::Array<ImageInfo> XDxfDocWriter::XgetImageList()
{
    const juce::ScopedLock lock(C_SingletonDXF.imageListLock);
    juce::Array<ImageInfo> images;
    for (const auto* record : C_SingletonDXF.imageList)
        images.add(*record);
    return images;
}

ImageInfo* XDxfDocWriter::XaddImage(juce::String name, unsigned int& handle)
{
    const juce::ScopedLock lock(C_SingletonDXF.imageListLock);
    for (auto* record : C_SingletonDXF.imageList)
        if (record->name.equalsIgnoreCase(name))
            return record;

    auto* record = new ImageInfo();
    record->name = name;
    record->handle = handle++;
    return C_SingletonDXF.imageList.add(record);
}

//==================================================================================================
// Values

void XDxfDocWriter::XwriteInt(juce::FileOutputStream* stream, int value)
{
    if (stream != nullptr)
        xinteger(*stream, value);
}

void XDxfDocWriter::XwriteFloat(juce::FileOutputStream* stream, float value)
{
    if (stream != nullptr)
        xfloat(*stream, value);
}

//==================================================================================================
// Outlines, text and pictures

void XDxfDocWriter::XwriteLine(juce::FileOutputStream* stream, unsigned int& handle, juce::Point<int> start,
                               juce::Point<int> end, unsigned int colour)
{
    if (stream == nullptr)
        return;
    auto& out = *stream;
    xhead(out, handle, "LINE", "AcDbLine", colour);
    xgroupInt(out, 10, start.x);
    xgroupInt(out, 20, start.y);
    xgroupInt(out, 11, end.x);
    xgroupInt(out, 21, end.y);
}

void XDxfDocWriter::XwriteRectangle(juce::FileOutputStream* stream, unsigned int& handle, juce::Point<int> position,
                                    int width, int height, unsigned short radius, unsigned int colour)
{
    if (stream == nullptr)
        return;
    auto& out = *stream;
    const int64_t x = position.x, y = position.y, w = width, h = height, r = radius;

    struct Vertex { int64_t x, y; };
    Vertex vertices[8];
    int count = 0;
    if (r == 0)
    {
        vertices[count++] = { x, y };
        vertices[count++] = { x + w, y };
        vertices[count++] = { x + w, y - h };
        vertices[count++] = { x, y - h };
    }
    else
    {
        vertices[count++] = { x, y - r };
        vertices[count++] = { x + r, y };
        vertices[count++] = { x + w - r, y };
        vertices[count++] = { x + w, y - r };
        vertices[count++] = { x + w, y - h + r };
        vertices[count++] = { x + w - r, y - h };
        vertices[count++] = { x + r, y - h };
        vertices[count++] = { x, y - h + r };
    }

    xhead(out, handle, "LWPOLYLINE", "AcDbPolyline", colour);
    xgroupInt(out, 90, count);
    xgroup(out, 70, "1");
    xgroup(out, 43, "0.0");
    for (int i = 0; i < count; ++i)
    {
        xgroupInt(out, 10, vertices[i].x);
        xgroupInt(out, 20, vertices[i].y);
        // The bulge of a clockwise quarter circle to the next vertex: the corner arcs.
        if (r > 0 && i % 2 == 0)
            xgroup(out, 42, "-0.4142135623730951");
    }
}

void XDxfDocWriter::XwriteEllipse(juce::FileOutputStream* stream, unsigned int& handle, juce::Point<int> position,
                                  int width, int height, unsigned int colour)
{
    if (stream == nullptr)
        return;
    auto& out = *stream;
    const XEllipseAxes axes = xellipseAxes(position, width, height);
    xhead(out, handle, "ELLIPSE", "AcDbEllipse", colour);
    xgroupFloat(out, 10, axes.cx);
    xgroupFloat(out, 20, axes.cy);
    xellipseAxisGroups(out, axes);
    xgroup(out, 41, "0");
    xgroupFloat(out, 42, (float) (2.0 * juce::MathConstants<double>::pi));
}

void XDxfDocWriter::XwriteString(juce::FileOutputStream* stream, unsigned int& handle, const juce::String& text,
                                 juce::Point<int> position, int width, int height, float textHeight,
                                 DormekDXFStringAlignment alignment, unsigned int colour)
{
    if (stream == nullptr)
        return;
    auto& out = *stream;

    // The column of the attachment point: left (1, 4, 7), centre (2, 5, 8) or right (3, 6, 9).
    const int64_t x = position.x, y = position.y;
    int64_t insertX = x;
    const int attachment = (int) alignment;
    if (attachment >= 1 && attachment <= 9)
    {
        const int column = (attachment - 1) % 3;
        insertX = column == 0 ? x : column == 1 ? x + width / 2 : x + (int64_t) width;
    }

    xhead(out, handle, "MTEXT", "AcDbMText", colour);
    xgroupInt(out, 10, insertX);
    xgroupInt(out, 20, y - height / 2);
    xgroupFloat(out, 40, textHeight);
    xgroupInt(out, 41, width);
    xgroupInt(out, 71, attachment);
    xgroup(out, 72, "1");
    const std::string escaped = xescapedText(text);
    xinteger(out, 1);
    xline(out, escaped.data(), escaped.size());
    xgroup(out, 73, "1");
    xgroup(out, 44, "1.0");
}

void XDxfDocWriter::XwriteImage(juce::FileOutputStream* stream, unsigned int& handle, juce::Point<int> position,
                                int width, int height, ImageInfo info)
{
    juce::ignoreUnused(height);
    if (stream == nullptr)
        return;
    auto& out = *stream;

    const juce::Point<float> pixels = xpictureSize(info);
    const float boxWidth = (float) width;
    // Shrunk to the box width, never enlarged; a picture without pixels keeps the scale 1.
    const float scale = pixels.x > 0 ? juce::jmin(1.0f, boxWidth / pixels.x) : 1.0f;
    const float insertX = (float) position.x + (boxWidth - scale * pixels.x) * 0.5f;
    const float insertY = (float) position.y - scale * pixels.y;

    xhead(out, handle, "IMAGE", "AcDbRasterImage", C_noColour, false);
    xgroupFloat(out, 10, insertX);
    xgroupFloat(out, 20, insertY);
    xgroupFloat(out, 11, scale);
    xgroup(out, 21, "0.0");
    xgroup(out, 31, "0.0");
    xgroup(out, 12, "0.0");
    xgroupFloat(out, 22, scale);
    xgroup(out, 32, "0.0");
    xgroupInt(out, 13, (int64_t) pixels.x);
    xgroupInt(out, 23, (int64_t) pixels.y);
    xgroupInt(out, 340, xhandleValue(info.handle));
    xgroup(out, 71, "1");
    xgroup(out, 14, "0");
    xgroup(out, 24, "0");
    xgroupInt(out, 14, (int64_t) pixels.x);
    xgroupInt(out, 24, (int64_t) pixels.y);
}

//==================================================================================================
// Solid fills

void XDxfDocWriter::XwriteFillRectangle(juce::FileOutputStream* stream, unsigned int& handle,
                                        juce::Point<int> position, int width, int height, unsigned short radius,
                                        unsigned int colour)
{
    if (stream == nullptr)
        return;
    auto& out = *stream;
    const int64_t x = position.x, y = position.y, w = width, h = height, r = radius;

    // Always eight edges, corner arcs included (of radius 0 for square corners). Each arc starts
    // where the previous one ended; the third runs from 360 to 450.
    xhatchHead(out, handle, colour, 8);
    xarcEdge(out, x + r, y - r, r, 180, 270);
    xlineEdgeInt(out, x + r, y, x + w - r, y);
    xarcEdge(out, x + w - r, y - r, r, 270, 360);
    xlineEdgeInt(out, x + w, y - r, x + w, y - h + r);
    xarcEdge(out, x + w - r, y - h + r, r, 360, 450);
    xlineEdgeInt(out, x + w - r, y - h, x + r, y - h);
    xarcEdge(out, x + r, y - h + r, r, 90, 180);
    xlineEdgeInt(out, x, y - h + r, x, y - r);
    xhatchTail(out, nullptr);
}

void XDxfDocWriter::XwriteFillEllipse(juce::FileOutputStream* stream, unsigned int& handle, unsigned int boundary,
                                      juce::Point<int> position, int width, int height, unsigned int colour)
{
    if (stream == nullptr)
        return;
    auto& out = *stream;
    const XEllipseAxes axes = xellipseAxes(position, width, height);
    xhatchHead(out, handle, colour, 1);
    xgroup(out, 72, "3");
    xgroupFloat(out, 10, axes.cx);
    xgroupFloat(out, 20, axes.cy);
    xellipseAxisGroups(out, axes);
    xgroup(out, 50, "0.0");
    xgroup(out, 51, "360");
    xgroup(out, 73, "1");
    xhatchTail(out, &boundary);
}

void XDxfDocWriter::XwriteFillTriangle(juce::FileOutputStream* stream, unsigned int& handle,
                                       juce::Point<int> position, int width, int height, bool pointsLeft,
                                       unsigned int colour)
{
    if (stream == nullptr)
        return;
    auto& out = *stream;
    const float left = (float) position.x;
    const float right = (float) ((int64_t) position.x + width);
    const float top = (float) position.y;
    const float bottom = (float) ((int64_t) position.y - height);
    const float middle = (float) (position.y - 0.5 * height);

    juce::Point<float> a, b, c;
    if (pointsLeft)
    {
        a = { left, middle };
        b = { right, bottom };
        c = { right, top };
    }
    else
    {
        a = { left, top };
        b = { right, middle };
        c = { left, bottom };
    }

    xhatchHead(out, handle, colour, 3);
    xlineEdgeFloat(out, a, b);
    xlineEdgeFloat(out, b, c);
    xlineEdgeFloat(out, c, a);
    xhatchTail(out, nullptr);
}
