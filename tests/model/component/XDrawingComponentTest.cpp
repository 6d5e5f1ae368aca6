#include <gtest/gtest.h>
#include "model/component/XComponentObjectCreators.h"
#include "model/component/XDrawingComponent.h"
#include "model/component/XDrawingImageComponent.h"
#include "model/component/XDrawingWebBrowserComponent.h"
#include "object/XPropertyDataList.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/object/XModelTestSupport.h"
#include "tests/support/XTestDrawingItems.h"

namespace
{
struct XShapeReadCase
{
    const char* attributes;
    int thickness;
    bool filled;
};

/** A shape element of the given attributes read into an item of class T. */
template <class T>
std::unique_ptr<T> xreadShape(const juce::String& attributes)
{
    auto element = XtestParseXML("<COMPONENT DEF_ID=\"112104\"" + attributes + "/>");
    auto item = XmakeTestComponent<T>(112104);
    EXPECT_TRUE(item->XloadXML(element.get()));
    return item;
}
} // namespace

TEST(XDrawingComponent, ShapesSaveOneElementWithTheirOwnAttributesLast)
{
    XTestAppFolder app;
    auto ellipse = XmakeTestComponent<XDrawingEllipseComponent>(112104);
    EXPECT_EQ(XwriteTestDrawingItem(*ellipse, app.file("e.xml")),
              "\n<COMPONENT DEF_ID=\"112104\" WIDTH=\"60\" HEIGHT=\"40\" COMP_COLOR=\"black\" BORDER_COLOR=\"darkslategrey\""
              " TEXT_COLOR=\"white\" LINE_THICKNESS=\"1\">\n</COMPONENT>");
    ellipse->fillArea = true;
    EXPECT_TRUE(XwriteTestDrawingItem(*ellipse, app.file("e.xml")).contains(" LINE_THICKNESS=\"1\" FILL_AREA=\"TRUE\">"));

    auto line = XmakeTestComponent<XDrawingLineComponent>(112103);
    line->lineType = 0;
    line->lineThickness = 6;
    EXPECT_TRUE(XwriteTestDrawingItem(*line, app.file("l.xml")).contains(" WIDTH=\"60\" HEIGHT=\"20\"")
                && app.read("l.xml").contains(" LINE_THICKNESS=\"6\" LINE_TYPE=\"0\">"));
    auto reloaded = XreloadTestDrawingItem<XDrawingLineComponent>(*line, app);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->lineType, 0);
    EXPECT_EQ(reloaded->lineThickness, 6);

    auto rectangle = XmakeTestComponent<XDrawingRectangleComponent>(112102);
    EXPECT_EQ(juce::Point<int>(rectangle->width, rectangle->height), juce::Point<int>(60, 60));
    EXPECT_EQ(rectangle->pasteMask, XDrawingComponent::C_shapePasteMask);
}

TEST(XDrawingComponent, ShapeAttributesReadByTheVocabulary)
{
    const XShapeReadCase cases[] = {
        { "", 1, false },                                        // missing: the defaults
        { " FILL_AREA=\"TRUE\" LINE_THICKNESS=\"0\"", 0, true },
        { " FILL_AREA=\"true\"", 1, false },                     // only the exact text is true
        { " LINE_THICKNESS=\"-3px\"", -3, false },               // the leading number
        { " LINE_THICKNESS=\"wide\"", 0, false },
        { " line_thickness=\"5\"", 1, false },                   // names are matched with case
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        auto ellipse = xreadShape<XDrawingEllipseComponent>(c.attributes);
        EXPECT_EQ(ellipse->lineThickness, c.thickness);
        EXPECT_EQ(ellipse->fillArea, c.filled);
        auto line = xreadShape<XDrawingLineComponent>(c.attributes);
        EXPECT_EQ(line->lineThickness, c.thickness);
        EXPECT_EQ(line->lineType, 1);
    }
}

TEST(XDrawingComponent, PropertyRowsAndEdits)
{
    XTestComponentContainer page(false);
    auto* ellipse = page.add(XmakeTestComponent<XDrawingEllipseComponent>(112104));
    XPropertyDataList rows;
    ellipse->XloadPropertyAttributes(rows, true, true);
    ASSERT_TRUE(rows.rows[72].present);
    EXPECT_FALSE(rows.rows[72].readOnly);
    EXPECT_FALSE(rows.rows[89].present);
    XPropertyDataList viewing;
    ellipse->XloadPropertyAttributes(viewing, true, false);
    EXPECT_TRUE(viewing.rows[71].readOnly);

    juce::var zero(0), filled(true), lineType(4), text("x");
    EXPECT_TRUE(ellipse->XupdatePropertyAttributes(71, zero)); // no limits
    EXPECT_TRUE(ellipse->XupdatePropertyAttributes(72, filled));
    EXPECT_FALSE(ellipse->XupdatePropertyAttributes(89, lineType));
    EXPECT_FALSE(ellipse->XupdatePropertyAttributes(33, text));
    EXPECT_EQ(ellipse->lineThickness, 0);
    EXPECT_TRUE(ellipse->fillArea);
    EXPECT_TRUE(page.modified);

    auto line = XmakeTestComponent<XDrawingLineComponent>(112103);
    EXPECT_TRUE(line->XupdatePropertyAttributes(89, lineType));
    EXPECT_FALSE(line->XupdatePropertyAttributes(72, filled));
    EXPECT_EQ(line->lineType, 4);
}

TEST(XDrawingComponent, CloneCopiesIntoTheSameShapeOnly)
{
    XLoggingAppFolder logging;
    auto rectangle = XmakeTestComponent<XDrawingRectangleComponent>(112102);
    rectangle->lineThickness = 7;
    rectangle->fillArea = true;
    rectangle->x = 30;
    auto copy = XmakeTestComponent<XDrawingRectangleComponent>(112102);
    rectangle->XobjectClone(copy.get(), false);
    EXPECT_EQ(copy->lineThickness, 7);
    EXPECT_TRUE(copy->fillArea);

    auto ellipse = XmakeTestComponent<XDrawingEllipseComponent>(112104);
    rectangle->XobjectClone(ellipse.get(), false);
    EXPECT_EQ(ellipse->x, 30); // the base parts are copied
    EXPECT_EQ(ellipse->lineThickness, 1);
    EXPECT_FALSE(ellipse->fillArea);
    EXPECT_TRUE(logging.logMessages().contains("XDrawingRectangleComponent::XobjectClone: Invalid object type!"));
}

TEST(XDrawingComponent, ShapesReadBackByADxfReader)
{
    XTestAppFolder app;
    juce::String why;

    auto ellipse = XmakeTestComponent<XDrawingEllipseComponent>(112104);
    ellipse->x = 20;
    ellipse->y = 40;
    ellipse->fillArea = true;
    ellipse->componentColour = "Red";
    juce::var found = XprintTestDrawingItem(*ellipse, app, 10, why);
    if (why.startsWith("python3-ezdxf"))
        GTEST_SKIP() << why;
    ASSERT_TRUE(found.isArray()) << why;
    ASSERT_EQ(XtestDxfTypes(found), "HATCH ELLIPSE");
    EXPECT_EQ(found[0]["handle"].toString(), "11");
    EXPECT_EQ(found[1]["handle"].toString(), "10"); // reserved before the fill
    EXPECT_EQ(juce::JSON::toString(found[0]["paths"][0]["sources"], true), "[\"10\"]");
    EXPECT_EQ((int) found[0]["colour"], 0xFF0000);
    EXPECT_EQ(juce::JSON::toString(found[1]["center"], true), "[50, 940]");

    struct XLineCase
    {
        int type;
        const char* types;
        const char* start;
        const char* end;
    };
    const XLineCase lines[] = {
        { 4, "HATCH HATCH LINE", "[20, 950]", "[80, 950]" },
        { 3, "HATCH LINE", "[20, 950]", "[80, 950]" },
        { 8, "LINE", "[50, 960]", "[50, 940]" },
        { 9, "LINE", "[20, 940]", "[80, 960]" },
        { 16, "LINE", "[20, 960]", "[80, 940]" },
        { 0, "LINE", "[0, 0]", "[0, 0]" },
    };
    auto line = XmakeTestComponent<XDrawingLineComponent>(112103);
    line->x = 20;
    line->y = 40;
    line->lineThickness = 6;
    for (const auto& c : lines)
    {
        SCOPED_TRACE(c.type);
        line->lineType = c.type;
        found = XprintTestDrawingItem(*line, app, 1, why);
        ASSERT_TRUE(found.isArray()) << why;
        ASSERT_EQ(XtestDxfTypes(found), juce::String(c.types));
        const juce::var& drawn = found[found.size() - 1];
        EXPECT_EQ(juce::JSON::toString(drawn["start"], true), c.start);
        EXPECT_EQ(juce::JSON::toString(drawn["end"], true), c.end);
    }
    line->lineType = 4;
    found = XprintTestDrawingItem(*line, app, 1, why);
    // Arrow heads 15 long and thickness + 10 high, tips outwards at both ends of the line.
    EXPECT_EQ(juce::JSON::toString(found[0]["outline"][0]["bbox"], true), "[20, 942, 35, 958]");
    EXPECT_EQ(juce::JSON::toString(found[1]["outline"][0]["bbox"], true), "[65, 942, 80, 958]");
}

TEST(XDrawingComponent, TheFactoryBuildsEachItemWithItsSizeViewAndPasteMask)
{
    XComponentObjectCreators::Xregister();
    struct XCase
    {
        DormekObjectID id, view;
        int width, height;
        juce::uint32 mask;
    };
    const XCase cases[] = {
        { 112100, 501304, 60, 20, 0x01DB }, { 70010, 501304, 60, 20, 0x01DB }, { 112102, 501311, 60, 60, 0x01DB },
        { 70016, 501314, 60, 20, 0x01DB },  { 112104, 501315, 60, 40, 0x01DB }, { 112101, 501305, 60, 60, 0x00D9 },
        { 112016, 501307, 80, 40, 0x00D9 }, { 112022, 501323, 80, 40, 0x00D9 }, { 112023, 501324, 80, 40, 0x00D9 },
        { 112105, 501316, 300, 200, 0x00D9 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        std::unique_ptr<XBaseObject> object(XBaseObject::XcreateObject(c.id, nullptr, nullptr));
        auto* item = dynamic_cast<XDrawingComponent*>(object.get());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->guiObjectID, c.view);
        EXPECT_EQ(juce::Point<int>(item->width, item->height), juce::Point<int>(c.width, c.height));
        EXPECT_EQ(item->pasteMask, c.mask);
    }
}

TEST(XDrawingComponent, PageButtonsLogoutButtonsAndWebBrowsersLeaveNoTraceInADrawing)
{
    XTestAppFolder app;
    std::unique_ptr<XDrawingComponent> items[] = {
        XmakeTestComponent<XDrawingPageButtonComponent>(112016),
        XmakeTestComponent<XDrawingPageLogoutButtonComponent>(112022),
        XmakeTestComponent<XDrawingPanelLogoutButtonComponent>(112023),
        XmakeTestComponent<XDrawingWebBrowserComponent>(112105),
    };
    for (auto& item : items)
    {
        SCOPED_TRACE((int) item->objectID);
        item->x = 20;
        item->y = 40;
        juce::String why;
        const juce::var found = XprintTestDrawingItem(*item, app, 1, why);
        if (why.startsWith("python3-ezdxf"))
            GTEST_SKIP() << why;
        ASSERT_TRUE(found.isArray()) << why;
        EXPECT_EQ(XtestDxfTypes(found), "");
    }
}
