#include <gtest/gtest.h>
#include "export/XDxfDocWriter.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestDxf.h"
#include "tests/support/XTestTools.h"

#include <clocale>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace
{
using XPrint = std::function<void(juce::FileOutputStream*)>;
using XGroups = std::vector<std::pair<juce::String, juce::String>>;

/** What the writers append to a stream, as text. */
juce::String xprint(const XPrint& print)
{
    XTestAppFolder app;
    const juce::File file = app.file("entities.dxf");
    {
        juce::FileOutputStream stream(file);
        print(&stream);
    }
    return file.loadFileAsString();
}

/** The lines written: every line is preceded by a line feed, so the text starts with one. */
juce::StringArray xlines(const juce::String& text)
{
    EXPECT_TRUE(text.isEmpty() || text.startsWithChar('\n'));
    EXPECT_FALSE(text.containsChar('\r'));
    juce::StringArray lines;
    lines.addTokens(text.substring(1), "\n", {});
    return lines;
}

/** The (code, value) groups of the text. */
XGroups xgroups(const juce::String& text)
{
    const juce::StringArray lines = xlines(text);
    EXPECT_EQ(lines.size() % 2, 0);
    XGroups groups;
    for (int i = 0; i + 1 < lines.size(); i += 2)
        groups.emplace_back(lines[i], lines[i + 1]);
    return groups;
}

/** The values of every group with this code, in order. */
juce::StringArray xvalues(const XGroups& groups, const juce::String& code)
{
    juce::StringArray values;
    for (const auto& g : groups)
        if (g.first == code)
            values.add(g.second);
    return values;
}

juce::String xjoin(std::initializer_list<const char*> lines)
{
    juce::String text;
    for (const char* line : lines)
        text << "\n" << line;
    return text;
}

/** A PNG of the given pixel size. */
juce::MemoryBlock xpng(int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat png;
    EXPECT_TRUE(png.writeImageToStream(image, out));
    return out.getMemoryBlock();
}

class XDxfDrawing : public ::testing::Test
{
protected:
    void SetUp() override { XDxfDocWriter::XbeginDrawing(); }
    void TearDown() override { XDxfDocWriter::XbeginDrawing(); }
};
} // namespace

//==================================================================================================
// Entity heads, handles and colours

TEST(XDxfDocWriter, LineWritesItsGroupsLineByLine)
{
    unsigned int handle = 3;
    const juce::String text = xprint([&](auto* s) { XDxfDocWriter::XwriteLine(s, handle, { 10, 20 }, { 30, -5 }, 0xFF000000u); });
    EXPECT_EQ(text, xjoin({ "0", "LINE", "5", "3", "100", "AcDbEntity", "100", "AcDbLine", "10", "10", "20", "20", "11",
                            "30", "21", "-5" }));
    EXPECT_EQ(handle, 4u);

    struct Case { unsigned int colour; const char* value; };
    const Case cases[] = { { 0x00FF0000u, "16711680" }, { 0xFFFFFFFFu, "-1" }, { 0x00000000u, "0" }, { 0xFF123456u, "-15584170" } };
    for (const auto& c : cases)
    {
        const XGroups groups = xgroups(xprint([&](auto* s) { XDxfDocWriter::XwriteLine(s, handle, { 0, 0 }, { 1, 1 }, c.colour); }));
        ASSERT_GE(groups.size(), 4u);
        EXPECT_EQ(groups[2], std::make_pair(juce::String("100"), juce::String("AcDbEntity")));
        EXPECT_EQ(groups[3], std::make_pair(juce::String("420"), juce::String(c.value))) << c.value;
        EXPECT_EQ(groups[4].second, "AcDbLine");
    }
}

TEST(XDxfDocWriter, OneCounterRunsThroughTheEntitiesInDecimal)
{
    unsigned int handle = 7;
    const XGroups groups = xgroups(xprint([&](auto* s) {
        XDxfDocWriter::XwriteLine(s, handle, { 0, 0 }, { 1, 1 }, XDxfDocWriter::C_noColour);
        XDxfDocWriter::XwriteEllipse(s, handle, { 0, 0 }, 4, 2, XDxfDocWriter::C_noColour);
        handle = 10;
        XDxfDocWriter::XwriteRectangle(s, handle, { 0, 0 }, 4, 2, 0, XDxfDocWriter::C_noColour);
    }));
    EXPECT_EQ(xvalues(groups, "5"), juce::StringArray({ "7", "8", "10" }));
    EXPECT_EQ(handle, 11u);
}

//==================================================================================================
// Numbers

TEST(XDxfDocWriter, FloatsUseSixSignificantDigits)
{
    struct Case { float value; const char* text; };
    const Case cases[] = {
        { 1000000.0f, "1e+06" }, { 12.5f, "12.5" }, { 100.0f, "100" }, { 2.5e-05f, "2.5e-05" }, { 0.0001f, "0.0001" },
        { 123456.0f, "123456" }, { 1234567.0f, "1.23457e+06" }, { -3.25f, "-3.25" }, { 0.0f, "0" }, { 0.1f, "0.1" },
        { 6.2831855f, "6.28319" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(xprint([&](auto* s) { XDxfDocWriter::XwriteFloat(s, c.value); }), juce::String("\n") + c.text) << c.text;
    EXPECT_EQ(xprint([](auto* s) { XDxfDocWriter::XwriteInt(s, -2147483647 - 1); XDxfDocWriter::XwriteInt(s, 42); }),
              "\n-2147483648\n42");
}

TEST(XDxfDocWriter, NumbersIgnoreTheProcessLocale)
{
    // A locale whose decimal point is a comma, built for this test.
    XTestAppFolder app;
    juce::String output;
    if (!XrunTestTool({ "localedef", "-i", "de_DE", "-f", "UTF-8", app.file("de_DE.UTF-8").getFullPathName() }, app.get(),
                      output))
        GTEST_SKIP() << "cannot build a German locale";
    const char* previousPath = std::getenv("LOCPATH");
    const juce::String savedPath = previousPath != nullptr ? previousPath : "";
    ::setenv("LOCPATH", app.get().getFullPathName().toRawUTF8(), 1);
    const juce::String previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "cannot select the German locale";
    char probe[16];
    std::snprintf(probe, sizeof(probe), "%g", 12.5);
    EXPECT_STREQ(probe, "12,5"); // the locale is really in force

    unsigned int handle = 1;
    const juce::String text = xprint([&](auto* s) {
        XDxfDocWriter::XwriteFloat(s, 12.5f);
        XDxfDocWriter::XwriteEllipse(s, handle, { 0, 0 }, 5, 3, XDxfDocWriter::C_noColour);
        XDxfDocWriter::XwriteString(s, handle, "x", { 0, 0 }, 4, 4, 7.5f, DXF_ALIGN_MIDDLE_LEFT, XDxfDocWriter::C_noColour);
    });
    std::setlocale(LC_ALL, previous.toRawUTF8());
    if (savedPath.isEmpty())
        ::unsetenv("LOCPATH");
    else
        ::setenv("LOCPATH", savedPath.toRawUTF8(), 1);

    EXPECT_FALSE(text.containsChar(','));
    const XGroups groups = xgroups(text.fromFirstOccurrenceOf("\n12.5", false, false));
    EXPECT_TRUE(text.startsWith("\n12.5\n"));
    EXPECT_EQ(xvalues(groups, "10")[0], "2.5");
    EXPECT_EQ(xvalues(groups, "40"), juce::StringArray({ "0.6", "7.5" }));
}

//==================================================================================================
// Outlines and text

TEST(XDxfDocWriter, RectangleVerticesAndCornerBulges)
{
    unsigned int handle = 1;
    const juce::String square = xprint([&](auto* s) { XDxfDocWriter::XwriteRectangle(s, handle, { 10, 100 }, 50, 20, 0, 0x00112233u); });
    EXPECT_EQ(square, xjoin({ "0", "LWPOLYLINE", "5", "1", "100", "AcDbEntity", "420", "1122867", "100", "AcDbPolyline", "90",
                              "4", "70", "1", "43", "0.0", "10", "10", "20", "100", "10", "60", "20", "100", "10", "60",
                              "20", "80", "10", "10", "20", "80" }));

    const XGroups rounded = xgroups(xprint([&](auto* s) { XDxfDocWriter::XwriteRectangle(s, handle, { 10, 100 }, 50, 20, 5, XDxfDocWriter::C_noColour); }));
    EXPECT_EQ(xvalues(rounded, "90"), juce::StringArray({ "8" }));
    EXPECT_EQ(xvalues(rounded, "10"), juce::StringArray({ "10", "15", "55", "60", "60", "55", "15", "10" }));
    EXPECT_EQ(xvalues(rounded, "20"), juce::StringArray({ "95", "100", "100", "95", "85", "80", "80", "85" }));
    EXPECT_EQ(xvalues(rounded, "42").size(), 4);
    // The bulge follows vertices 0, 2, 4 and 6.
    int vertex = -1;
    juce::StringArray bulged;
    for (const auto& g : rounded)
    {
        if (g.first == "10")
            ++vertex;
        if (g.first == "42")
        {
            EXPECT_EQ(g.second, "-0.4142135623730951");
            bulged.add(juce::String(vertex));
        }
    }
    EXPECT_EQ(bulged, juce::StringArray({ "0", "2", "4", "6" }));
}

TEST(XDxfDocWriter, EllipseMajorAxisFollowsTheLongerSide)
{
    struct Case { int w, h; const char* cx; const char* cy; const char* x11; const char* y21; const char* ratio; };
    const Case cases[] = {
        { 40, 20, "20", "90", "20", "0.0", "0.5" },
        { 20, 40, "10", "80", "0.0", "20", "0.5" },
        { 30, 30, "15", "85", "0.0", "15", "1" },
        { 5, 3, "2.5", "98.5", "2.5", "0.0", "0.6" },
    };
    for (const auto& c : cases)
    {
        unsigned int handle = 1;
        const XGroups groups = xgroups(xprint([&](auto* s) { XDxfDocWriter::XwriteEllipse(s, handle, { 0, 100 }, c.w, c.h, 0x0000FF00u); }));
        EXPECT_EQ(xvalues(groups, "0"), juce::StringArray({ "ELLIPSE" }));
        EXPECT_EQ(xvalues(groups, "100"), juce::StringArray({ "AcDbEntity", "AcDbEllipse" }));
        EXPECT_EQ(xvalues(groups, "10")[0], c.cx) << c.w << "x" << c.h;
        EXPECT_EQ(xvalues(groups, "20")[0], c.cy) << c.w << "x" << c.h;
        EXPECT_EQ(xvalues(groups, "11")[0], c.x11) << c.w << "x" << c.h;
        EXPECT_EQ(xvalues(groups, "21")[0], c.y21) << c.w << "x" << c.h;
        EXPECT_EQ(xvalues(groups, "40")[0], c.ratio) << c.w << "x" << c.h;
        EXPECT_EQ(xvalues(groups, "41")[0], "0");
        EXPECT_EQ(xvalues(groups, "42")[0], "6.28319");
    }
}

TEST(XDxfDocWriter, TextBoxPlacementAndEscapes)
{
    struct Case { DormekDXFStringAlignment alignment; const char* x; };
    const Case cases[] = { { DXF_ALIGN_MIDDLE_LEFT, "10" }, { DXF_ALIGN_MIDDLE_CENTRE, "13" }, { DXF_ALIGN_MIDDLE_RIGHT, "17" } };
    for (const auto& c : cases)
    {
        unsigned int handle = 5;
        const juce::String text = xprint([&](auto* s) {
            XDxfDocWriter::XwriteString(s, handle, "AB", { 10, 50 }, 7, 9, 7.0f, c.alignment, XDxfDocWriter::C_noColour);
        });
        EXPECT_EQ(text, "\n0\nMTEXT\n5\n5\n100\nAcDbEntity\n100\nAcDbMText\n10\n" + juce::String(c.x)
                            + "\n20\n46\n40\n7\n41\n7\n71\n" + juce::String((int) c.alignment)
                            + "\n72\n1\n1\n\\U+0041\\U+0042\n73\n1\n44\n1.0");
    }

    unsigned int handle = 1;
    const juce::String empty = xprint([&](auto* s) { XDxfDocWriter::XwriteString(s, handle, {}, { 0, 0 }, 1, 1, 1.0f, DXF_ALIGN_MIDDLE_LEFT, 0u); });
    EXPECT_TRUE(empty.contains("\n1\n\n73\n1\n44\n1.0"));

    const juce::String mixed = juce::String::fromUTF8("a\xc3\xa9\n") + juce::String::charToString((juce::juce_wchar) 0x1F600);
    const XGroups groups = xgroups(xprint([&](auto* s) { XDxfDocWriter::XwriteString(s, handle, mixed, { 0, 0 }, 1, 1, 1.0f, DXF_ALIGN_MIDDLE_LEFT, 0u); }));
    EXPECT_EQ(xvalues(groups, "1"), juce::StringArray({ "\\U+0061\\U+00E9\\U+000A\\U+F600" }));
}

//==================================================================================================
// Pictures

TEST_F(XDxfDrawing, ImageNamesAreRegisteredOncePerDrawing)
{
    unsigned int handle = 20;
    ImageInfo* logo = XDxfDocWriter::XaddImage("Logo.png", handle);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->handle, 20u);
    EXPECT_EQ(logo->imageData, nullptr);
    EXPECT_EQ(XDxfDocWriter::XaddImage("logo.PNG", handle), logo);
    EXPECT_EQ(handle, 21u);
    EXPECT_EQ(XDxfDocWriter::XaddImage("other.png", handle)->handle, 21u);
    const juce::Array<ImageInfo> images = XDxfDocWriter::XgetImageList();
    ASSERT_EQ(images.size(), 2);
    EXPECT_EQ(images[0].name, "Logo.png");
    EXPECT_EQ(images[1].name, "other.png");

    // A new drawing starts with an empty list: no record (or picture pointer) of the last one.
    juce::MemoryBlock picture = xpng(2, 2);
    logo->imageData = &picture;
    XDxfDocWriter::XbeginDrawing();
    EXPECT_TRUE(XDxfDocWriter::XgetImageList().isEmpty());
    handle = 1;
    ImageInfo* again = XDxfDocWriter::XaddImage("logo.png", handle);
    EXPECT_EQ(again->handle, 1u);
    EXPECT_EQ(again->imageData, nullptr);
    EXPECT_EQ(handle, 2u);
}

TEST_F(XDxfDrawing, ImageIsShrunkToTheBoxWidthButNeverEnlarged)
{
    juce::MemoryBlock picture = xpng(200, 100);
    unsigned int handle = 1;
    ImageInfo* record = XDxfDocWriter::XaddImage("picture.png", handle);
    record->imageData = &picture;

    struct Case { int width; const char* x; const char* y; const char* scale; };
    const Case cases[] = { { 100, "10", "450", "0.5" }, { 400, "110", "400", "1" }, { 300, "60", "400", "1" } };
    for (const auto& c : cases)
    {
        const juce::String text = xprint([&](auto* s) { XDxfDocWriter::XwriteImage(s, handle, { 10, 500 }, c.width, 999, *record); });
        const XGroups groups = xgroups(text);
        EXPECT_EQ(xvalues(groups, "0"), juce::StringArray({ "IMAGE" }));
        EXPECT_EQ(xvalues(groups, "420").size(), 0);
        EXPECT_EQ(xvalues(groups, "100"), juce::StringArray({ "AcDbEntity", "AcDbRasterImage" }));
        EXPECT_EQ(xvalues(groups, "10")[0], c.x) << c.width;
        EXPECT_EQ(xvalues(groups, "20")[0], c.y) << c.width;
        EXPECT_EQ(xvalues(groups, "11")[0], c.scale) << c.width;
        EXPECT_EQ(xvalues(groups, "22")[0], c.scale) << c.width;
        EXPECT_EQ(xvalues(groups, "13")[0], "200");
        EXPECT_EQ(xvalues(groups, "23")[0], "100");
        EXPECT_EQ(xvalues(groups, "340")[0], "1");
        EXPECT_EQ(xvalues(groups, "14"), juce::StringArray({ "0", "200" }));
        EXPECT_EQ(xvalues(groups, "24"), juce::StringArray({ "0", "100" }));
    }

    // A picture that is missing or does not decode (other formats than PNG, a PNG cut short):
    // pixel size 0, scale 1.
    juce::MemoryBlock garbage("not a picture", 13);
    ImageInfo broken;
    broken.name = "broken.png";
    broken.imageData = &garbage;
    ImageInfo missing;
    missing.name = "No_Such_Resource_png";
    juce::MemoryBlock jpeg;
    {
        juce::MemoryOutputStream out(jpeg, false);
        juce::Image image(juce::Image::RGB, 20, 10, true);
        EXPECT_TRUE(juce::JPEGImageFormat().writeImageToStream(image, out));
    }
    ImageInfo notPNG;
    notPNG.name = "photo.jpg";
    notPNG.imageData = &jpeg;
    juce::MemoryBlock cut(picture.getData(), picture.getSize() - 20);
    ImageInfo damaged;
    damaged.name = "cut.png";
    damaged.imageData = &cut;
    for (const ImageInfo& info : { broken, missing, notPNG, damaged })
    {
        const XGroups groups = xgroups(xprint([&](auto* s) { XDxfDocWriter::XwriteImage(s, handle, { 10, 500 }, 80, 10, info); }));
        EXPECT_EQ(xvalues(groups, "11")[0], "1");
        EXPECT_EQ(xvalues(groups, "13")[0], "0");
        EXPECT_EQ(xvalues(groups, "14"), juce::StringArray({ "0", "0" }));
        EXPECT_EQ(xvalues(groups, "10")[0], "50");
        EXPECT_EQ(xvalues(groups, "20")[0], "500");
    }
}

//==================================================================================================
// Solid fills

TEST(XDxfDocWriter, FilledRectangleBoundary)
{
    unsigned int handle = 1;
    const XGroups groups = xgroups(xprint([&](auto* s) { XDxfDocWriter::XwriteFillRectangle(s, handle, { 10, 100 }, 50, 20, 5, 0x00C0C0C0u); }));
    EXPECT_EQ(xvalues(groups, "0"), juce::StringArray({ "HATCH" }));
    EXPECT_EQ(xvalues(groups, "420"), juce::StringArray({ "12632256" }));
    EXPECT_EQ(xvalues(groups, "93"), juce::StringArray({ "8" }));
    EXPECT_EQ(xvalues(groups, "72"), juce::StringArray({ "2", "1", "2", "1", "2", "1", "2", "1" }));
    // Seed point and fixed data first, then arc centres and line starts in edge order.
    EXPECT_EQ(xvalues(groups, "10"), juce::StringArray({ "0.0", "15", "15", "55", "60", "55", "55", "15", "10", "0.0" }));
    EXPECT_EQ(xvalues(groups, "20"), juce::StringArray({ "0.0", "95", "100", "95", "95", "85", "80", "85", "85", "0.0" }));
    EXPECT_EQ(xvalues(groups, "11"), juce::StringArray({ "55", "60", "15", "10" }));
    EXPECT_EQ(xvalues(groups, "21"), juce::StringArray({ "100", "85", "80", "95" }));
    EXPECT_EQ(xvalues(groups, "50"), juce::StringArray({ "180", "270", "360", "90" }));
    EXPECT_EQ(xvalues(groups, "51"), juce::StringArray({ "270", "360", "450", "180" }));
    EXPECT_EQ(xvalues(groups, "40"), juce::StringArray({ "5", "5", "5", "5" }));
    EXPECT_EQ(xvalues(groups, "97"), juce::StringArray({ "0" }));
    EXPECT_EQ(xvalues(groups, "452"), juce::StringArray({ "1" }));
    EXPECT_EQ(groups.back(), std::make_pair(juce::String("470"), juce::String("LINEAR")));

    const XGroups square = xgroups(xprint([&](auto* s) { XDxfDocWriter::XwriteFillRectangle(s, handle, { 0, 0 }, 5, 5, 0, XDxfDocWriter::C_noColour); }));
    EXPECT_EQ(xvalues(square, "93"), juce::StringArray({ "8" }));
    EXPECT_EQ(xvalues(square, "40"), juce::StringArray({ "0", "0", "0", "0" }));
    EXPECT_EQ(xvalues(square, "420").size(), 0);
}

TEST(XDxfDocWriter, FilledTriangleVertices)
{
    struct Case { bool left; juce::StringArray x10, y20, x11, y21; };
    const Case cases[] = {
        { true, { "0.0", "0", "15", "15", "0.0" }, { "0.0", "0", "-10", "10", "0.0" }, { "15", "15", "0" }, { "-10", "10", "0" } },
        { false, { "0.0", "0", "15", "0", "0.0" }, { "0.0", "10", "0", "-10", "0.0" }, { "15", "0", "0" }, { "0", "-10", "10" } },
    };
    for (const auto& c : cases)
    {
        unsigned int handle = 1;
        const XGroups groups = xgroups(xprint([&](auto* s) { XDxfDocWriter::XwriteFillTriangle(s, handle, { 0, 10 }, 15, 20, c.left, 0u); }));
        EXPECT_EQ(xvalues(groups, "93"), juce::StringArray({ "3" }));
        EXPECT_EQ(xvalues(groups, "10"), c.x10) << c.left;
        EXPECT_EQ(xvalues(groups, "20"), c.y20) << c.left;
        EXPECT_EQ(xvalues(groups, "11"), c.x11) << c.left;
        EXPECT_EQ(xvalues(groups, "21"), c.y21) << c.left;
    }
}

TEST(XDxfDocWriter, FilledEllipseRefersToItsOutline)
{
    unsigned int handle = 40;
    const juce::String text = xprint([&](auto* s) {
        const unsigned int boundary = handle++;
        XDxfDocWriter::XwriteFillEllipse(s, handle, boundary, { 0, 100 }, 40, 20, 0x000000FFu);
        unsigned int outline = boundary;
        XDxfDocWriter::XwriteEllipse(s, outline, { 0, 100 }, 40, 20, 0x000000FFu);
    });
    EXPECT_EQ(handle, 42u);
    const XGroups groups = xgroups(text);
    EXPECT_EQ(xvalues(groups, "0"), juce::StringArray({ "HATCH", "ELLIPSE" }));
    EXPECT_EQ(xvalues(groups, "5"), juce::StringArray({ "41", "40" }));
    EXPECT_EQ(xvalues(groups, "330"), juce::StringArray({ "40" }));
    EXPECT_EQ(xvalues(groups, "93"), juce::StringArray({ "1" }));
    EXPECT_EQ(xvalues(groups, "97"), juce::StringArray({ "1" }));
    EXPECT_EQ(xvalues(groups, "75"), juce::StringArray({ "1" }));
    EXPECT_EQ(xvalues(groups, "452"), juce::StringArray({ "0" }));
    const juce::String edge = text.fromFirstOccurrenceOf("\n72\n3", true, false).upToFirstOccurrenceOf("\n97\n", false, false);
    EXPECT_EQ(edge, "\n72\n3\n10\n20\n20\n90\n11\n20\n21\n0.0\n40\n0.5\n50\n0.0\n51\n360\n73\n1");
}

//==================================================================================================
// A whole drawing read back by a DXF reader

TEST_F(XDxfDrawing, WholeDrawingReadsBackInADxfReader)
{
    XTestAppFolder app;
    juce::String output;
    if (!XrunTestPython("import ezdxf", {}, app.get(), output))
        GTEST_SKIP() << "python3-ezdxf is not installed (scripts/deps.sh installs it)";

    juce::MemoryBlock picture = xpng(200, 100);
    unsigned int handle = 1;
    const juce::String entities = xprint([&](auto* s) {
        XDxfDocWriter::XwriteLine(s, handle, { 10, 20 }, { 30, -5 }, 0x00FF0000u);
        XDxfDocWriter::XwriteRectangle(s, handle, { 0, 100 }, 50, 20, 0, 0x0000FF00u);
        XDxfDocWriter::XwriteRectangle(s, handle, { 100, 100 }, 50, 20, 5, XDxfDocWriter::C_noColour);
        XDxfDocWriter::XwriteEllipse(s, handle, { 200, 100 }, 40, 20, 0x000000FFu);
        XDxfDocWriter::XwriteString(s, handle, juce::String::fromUTF8("Zone \xc3\xa9t\xc3\xa9"), { 10, 50 }, 80, 20, 7.0f,
                                    DXF_ALIGN_MIDDLE_CENTRE, 0x00123456u);
        ImageInfo* record = XDxfDocWriter::XaddImage("picture.png", handle);
        record->imageData = &picture;
        XDxfDocWriter::XwriteImage(s, handle, { 300, 100 }, 100, 50, *record);
        XDxfDocWriter::XwriteFillRectangle(s, handle, { 10, 200 }, 50, 20, 5, 0x00C0C0C0u);
        const unsigned int boundary = handle++;
        XDxfDocWriter::XwriteFillEllipse(s, handle, boundary, { 100, 200 }, 40, 20, 0x00FFFF00u);
        unsigned int outline = boundary;
        XDxfDocWriter::XwriteEllipse(s, outline, { 100, 200 }, 40, 20, 0x00FFFF00u);
        XDxfDocWriter::XwriteFillTriangle(s, handle, { 0, 10 }, 15, 20, true, 0x00FF00FFu);
        XDxfDocWriter::XwriteFillTriangle(s, handle, { 20, 10 }, 15, 20, false, 0x00FF00FFu);
    });
    app.file("drawing.dxf").replaceWithText(XwrapTestDrawing(entities, XDxfDocWriter::XgetImageList()));

    ASSERT_TRUE(XrunTestPython(C_dxfReader, { "drawing.dxf" }, app.get(), output)) << output;
    const juce::var found = juce::JSON::parse(output);
    ASSERT_TRUE(found.isArray()) << output;
    ASSERT_EQ(found.size(), 11) << output;
    auto item = [&](int i) { return found[i]; };
    auto text = [](const juce::var& v) { return juce::JSON::toString(v, true); };

    juce::StringArray types;
    for (int i = 0; i < found.size(); ++i)
        types.add(item(i)["type"].toString());
    EXPECT_EQ(types, juce::StringArray({ "LINE", "LWPOLYLINE", "LWPOLYLINE", "ELLIPSE", "MTEXT", "IMAGE", "HATCH", "HATCH",
                                         "ELLIPSE", "HATCH", "HATCH" }));

    EXPECT_EQ(text(item(0)["start"]), "[10, 20]");
    EXPECT_EQ(text(item(0)["end"]), "[30, -5]");
    EXPECT_EQ((int) item(0)["colour"], 0xFF0000);

    EXPECT_TRUE((bool) item(1)["closed"]);
    EXPECT_EQ(text(item(1)["points"]), "[[0, 100, 0], [50, 100, 0], [50, 80, 0], [0, 80, 0]]");
    EXPECT_EQ((int) item(1)["colour"], 0x00FF00);
    EXPECT_EQ(text(item(2)["points"]), "[[100, 95, -0.414214], [105, 100, 0], [145, 100, -0.414214], [150, 95, 0], "
                                       "[150, 85, -0.414214], [145, 80, 0], [105, 80, -0.414214], [100, 85, 0]]");
    EXPECT_TRUE(item(2)["colour"].isVoid());

    EXPECT_EQ(text(item(3)["center"]), "[220, 90]");
    EXPECT_EQ(text(item(3)["major"]), "[20, 0]");
    EXPECT_EQ((double) item(3)["ratio"], 0.5);
    EXPECT_EQ((int) item(3)["colour"], 0x0000FF);

    EXPECT_EQ(text(item(4)["insert"]), "[50, 40]");
    EXPECT_EQ((int) item(4)["attachment"], 5);
    EXPECT_EQ(item(4)["text"].toString(), juce::String::fromUTF8("Zone \xc3\xa9t\xc3\xa9"));
    EXPECT_EQ((int) item(4)["colour"], 0x123456);

    EXPECT_EQ(text(item(5)["insert"]), "[300, 50]");
    EXPECT_EQ(text(item(5)["u"]), "[0.5, 0]");
    EXPECT_EQ(text(item(5)["v"]), "[0, 0.5]");
    EXPECT_EQ(text(item(5)["size"]), "[200, 100]");
    EXPECT_EQ(item(5)["def"].toString(), juce::String((int) XDxfDocWriter::XgetImageList()[0].handle));
    EXPECT_EQ(item(5)["def"].toString(), "6");

    // The rounded rectangle's boundary: four corner arcs and four sides, one closed outline whose
    // corners are rounded outward (area 50 x 20 less 4 r^2 - pi r^2).
    EXPECT_EQ((int) item(6)["solid"], 1);
    EXPECT_EQ(item(6)["pattern"].toString(), "SOLID");
    EXPECT_EQ((int) item(6)["colour"], 0xC0C0C0);
    EXPECT_EQ(text(item(6)["paths"][0]["edges"]),
              "[[\"arc\", [15, 195], 5], [\"line\", [15, 200], [55, 200]], [\"arc\", [55, 195], 5], "
              "[\"line\", [60, 195], [60, 185]], [\"arc\", [55, 185], 5], [\"line\", [55, 180], [15, 180]], "
              "[\"arc\", [15, 185], 5], [\"line\", [10, 185], [10, 195]]]");
    const double roundedArea = 1000.0 - (100.0 - juce::MathConstants<double>::pi * 25.0);
    for (int i : { 2, 6 })
    {
        const juce::var shape = item(i)["outline"][0];
        EXPECT_TRUE((bool) shape["closed"]) << i;
        EXPECT_NEAR((double) shape["area"], roundedArea, 0.2) << i;
    }
    EXPECT_EQ(text(item(2)["outline"][0]["bbox"]), "[100, 80, 150, 100]");
    EXPECT_EQ(text(item(6)["outline"][0]["bbox"]), "[10, 180, 60, 200]");
    EXPECT_NEAR((double) item(1)["outline"][0]["area"], 1000.0, 0.01);

    // The filled ellipse names its outline, which carries the reserved handle.
    EXPECT_EQ(text(item(7)["paths"][0]["edges"]), "[[\"ellipse\", [120, 190], [20, 0], 0.5]]");
    EXPECT_EQ(text(item(7)["outline"][0]["bbox"]), "[100, 180, 140, 200]");
    EXPECT_NEAR((double) item(7)["outline"][0]["area"], juce::MathConstants<double>::pi * 20 * 10, 0.5);
    EXPECT_EQ(text(item(7)["paths"][0]["sources"]), "[\"" + item(8)["handle"].toString() + "\"]");
    EXPECT_EQ((int) item(7)["colour"], 0xFFFF00);
    EXPECT_EQ(item(7)["handle"].toString(), "10");
    EXPECT_EQ(item(8)["handle"].toString(), "9");

    EXPECT_EQ(text(item(9)["paths"][0]["edges"]),
              "[[\"line\", [0, 0], [15, -10]], [\"line\", [15, -10], [15, 10]], [\"line\", [15, 10], [0, 0]]]");
    EXPECT_EQ(text(item(10)["paths"][0]["edges"]),
              "[[\"line\", [20, 10], [35, 0]], [\"line\", [35, 0], [20, -10]], [\"line\", [20, -10], [20, 10]]]");
    for (int i : { 9, 10 })
    {
        EXPECT_TRUE((bool) item(i)["outline"][0]["closed"]) << i;
        EXPECT_NEAR((double) item(i)["outline"][0]["area"], 150.0, 0.01) << i;
        EXPECT_EQ((int) item(i)["colour"], 0xFF00FF) << i;
    }
}
