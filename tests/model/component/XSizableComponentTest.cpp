/*
 * Checks how XSizableComponent takes edits of its rectangle, colours and font, saves and loads
 * them, and turns them into web script and DXF. Edits go through XupdatePropertyAttributes with a
 * numeric property ID, and position and size edits need a container to measure against. Files are
 * written for real and compared as text or parsed back. The drawing test hands its output to a
 * Python DXF reader and is skipped where that is not installed.
 */
#include <gtest/gtest.h>
#include "model/component/XSizableComponent.h"
#include "object/XObjectDefinition.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/object/XModelTestSupport.h"
#include "tests/support/XTestDxf.h"
#include "tests/support/XTestTools.h"

namespace
{
// One edit and the rectangle expected after it; a refused edit expects the starting values again.
struct XEditCase
{
    DormekPropertyID id;
    juce::var value;
    bool accepted;
    int x, y, width, height; // after the edit; the component starts at (50, 60), 100 x 40
};
} // namespace

// A value is first cut to a multiple of ten, and the lower bound is tested on the result: -15
// becomes -10 and is refused. A start or size inside the container that would push the far edge
// out is pulled back instead: y 1995 becomes 1990, and 1990 + 40 passes 2000, so 2000 - 40 = 1960
// is stored.
TEST(XSizableComponent, PositionAndSizeEditsSnapAndStayInsideTheContainer)
{
    // The container is 3000 x 2000.
    const XEditCase cases[] = {
        { 3, 2995, true, 2900, 60, 100, 40 }, // snapped to 2990, which would overflow: W - width
        { 3, -5, true, 0, 60, 100, 40 },      // -5 / 10 truncates to 0
        { 3, -15, false, 50, 60, 100, 40 },
        { 3, 3010, false, 50, 60, 100, 40 },
        { 4, 1995, true, 50, 1960, 100, 40 },
        { 5, 4, true, 50, 60, 10, 40 },       // below the smallest size
        { 5, 2995, true, 50, 60, 2950, 40 },  // x + 2990 overflows: W - x
        { 5, 3010, false, 50, 60, 100, 40 },
        { 6, 2015, false, 50, 60, 100, 40 },
        { 6, 37, true, 50, 60, 100, 30 },
    };
    XTestComponentContainer container(false);
    for (const auto& c : cases)
    {
        // Each row gets a new component, so that no edit builds on the one before. The container
        // keeps the earlier ones, and their overlapping rectangles do not matter to the edit.
        auto* component = container.add(XmakeTestComponent<XSizableComponent>());
        component->x = 50;
        component->y = 60;
        component->width = 100;
        component->height = 40;
        // The edit works on a copy, which leaves the row's own value for the failure text.
        juce::var value = c.value;
        EXPECT_EQ(component->XupdatePropertyAttributes(c.id, value), c.accepted) << c.id << " " << c.value.toString();
        EXPECT_EQ(juce::Rectangle<int>(component->x, component->y, component->width, component->height),
                  juce::Rectangle<int>(c.x, c.y, c.width, c.height))
            << c.id << " " << c.value.toString();
        // An edit that was pulled back still counts as a change; a refused one must not mark the
        // component.
        EXPECT_EQ(component->modified, c.accepted);
    }

    auto outside = XmakeTestComponent<XSizableComponent>();
    juce::var value(100);
    EXPECT_FALSE(outside->XupdatePropertyAttributes(3, value)); // no container
}

TEST(XSizableComponent, ColourAndFontEditsTakeTheirDefaults)
{
    // The rows share this component, so the second row shows "DEFAULT" replacing the "red" stored
    // by the first.
    auto component = XmakeTestComponent<XSizableComponent>();
    // Properties 7, 8 and 9 are fill, border and text colour, each with its own default. Only the
    // upper-case word is replaced; "default" in lower case is stored like any other text.
    const std::tuple<DormekPropertyID, const char*, const char*> cases[] = {
        { 7, "red", "red" },   { 7, "DEFAULT", "black" }, { 8, "DEFAULT", "darkslategrey" },
        { 9, "DEFAULT", "white" }, { 9, "default", "default" },
    };
    for (const auto& [id, text, stored] : cases)
    {
        juce::var value(text);
        EXPECT_TRUE(component->XupdatePropertyAttributes(id, value));
        juce::String fill, border, textColour;
        component->XgetComponentColourName(fill, border, textColour);
        EXPECT_EQ(id == 7 ? fill : id == 8 ? border : textColour, stored) << id << " " << text;
    }
    juce::var size(31);
    EXPECT_TRUE(component->XupdatePropertyAttributes(22, size));
    EXPECT_EQ(component->fontSize, 31);
    // Property 1 is the name row of XNamedComponent, and this class does not take it.
    EXPECT_FALSE(component->XupdatePropertyAttributes(1, size));
}

TEST(XSizableComponent, WritesOnlyWhatDiffersFromTheDefaultsAndReadsItBack)
{
    XTestAppFolder app;
    auto component = XmakeTestComponent<XSizableComponent>();
    // X, Y and F_SIZE are missing because they hold their defaults, whereas WIDTH, HEIGHT and the
    // colours are written even with their starting values.
    EXPECT_EQ(XwriteTestElement(*component, app.file("plain.xml"), "S"),
              "<S DEF_ID=\"1234\" WIDTH=\"10\" HEIGHT=\"10\" COMP_COLOR=\"black\" BORDER_COLOR=\"darkslategrey\""
              " TEXT_COLOR=\"white\"></S>");

    component->x = -20;
    component->y = 7;
    component->fontSize = 9;
    component->componentColour = "a\"b&<c>"; // colour names come from files too: escaped
    // An empty colour is not written at all, so it does not survive the round trip: it comes back
    // as the default.
    component->textColour = {};
    const juce::String text = XwriteTestElement(*component, app.file("moved.xml"), "S");
    EXPECT_EQ(text, "<S DEF_ID=\"1234\" X=\"-20\" Y=\"7\" WIDTH=\"10\" HEIGHT=\"10\" COMP_COLOR=\"a&quot;b&amp;&lt;c&gt;\""
                    " BORDER_COLOR=\"darkslategrey\" F_SIZE=\"9\"></S>");

    auto element = XtestParseXML(app.file("moved.xml"));
    ASSERT_NE(element, nullptr);
    XSizableComponent loaded;
    ASSERT_TRUE(loaded.XloadXML(element.get()));
    EXPECT_EQ(juce::Rectangle<int>(loaded.x, loaded.y, loaded.width, loaded.height), juce::Rectangle<int>(-20, 7, 10, 10));
    EXPECT_EQ(loaded.componentColour, component->componentColour);
    EXPECT_EQ(loaded.textColour, "white"); // missing: the default
    EXPECT_EQ(loaded.fontSize, 9);

    // The object loaded before is used again, which shows that missing attributes reset fields and
    // do not keep old values: width and height go from 10 to 0, not to the smallest size an edit
    // allows, and the font goes from 9 to 15.
    auto bare = XtestParseXML(juce::String("<S X=\"5\"/>"));
    ASSERT_TRUE(loaded.XloadXML(bare.get()));
    EXPECT_EQ(juce::Rectangle<int>(loaded.x, loaded.y, loaded.width, loaded.height), juce::Rectangle<int>(5, 0, 0, 0));
    EXPECT_EQ(loaded.fontSize, 15);
}

TEST(XSizableComponent, AContainerWritesItsSizeAndChildrenAndLoadsThemWithUndoSuspended)
{
    XTestAppFolder app;
    XTestComponentContainer container(false);
    container.objectID = 78102;
    // With an empty name no NAME attribute appears in the expected text.
    container.name = {};
    container.containerWidth = 800;
    container.containerHeight = 480;
    EXPECT_EQ(XwriteTestElement(container, app.file("container.xml"), "LIST"),
              "<LIST DEF_ID=\"78102\" WIDTH=\"10\" HEIGHT=\"10\" COMP_COLOR=\"black\" BORDER_COLOR=\"darkslategrey\""
              " TEXT_COLOR=\"white\" CONTAINER_WIDTH=\"800\" CONTAINER_HEIGHT=\"480\"><CHILDREN/></LIST>");

    XTestComponentContainer loaded(false);
    auto element = XtestParseXML(app.file("container.xml"));
    ASSERT_TRUE(loaded.XloadXML(element.get()));
    EXPECT_EQ(loaded.containerWidth, 800);
    EXPECT_EQ(loaded.containerHeight, 480);
    EXPECT_EQ(loaded.childLoads, 1);
    // The test container records this from inside its child loading step, the one moment at which
    // it matters.
    EXPECT_TRUE(loaded.suspendedDuringLoad);

    // A failed child load has to fail the container's load as well, although its own attributes
    // were read.
    loaded.childLoadResult = false;
    EXPECT_FALSE(loaded.XloadXML(element.get()));
}

TEST(XSizableComponent, WebScriptMembers)
{
    XTestAppFolder app;
    XLoggingAppFolder logging;
    XObjectDefinition definition;
    // The script's y is 30 more than the component's, while x is passed on unchanged: 40 gives 70
    // and -10 gives 20.
    const std::tuple<int, int, const char*> cases[] = {
        { 20, 40, "x:20, y:70, width:100, height:40,\n" },
        { 20, -10, "x:20, y:20, width:100, height:40,\n" },
    };
    juce::HashMap<int, juce::HashMap<int, int>*> parameters;
    int first = 0, second = 0;
    for (const auto& [x, y, line] : cases)
    {
        auto component = XmakeTestComponent<XSizableComponent>();
        component->definition = &definition;
        component->x = x;
        component->y = y;
        component->width = 100;
        component->height = 40;
        const juce::File html = app.file("page.html"), script = app.file("page.js");
        // A juce::FileOutputStream continues at the end of an existing file, so without these
        // deletions the second row would find the first row's text in front of its own.
        html.deleteFile();
        script.deleteFile();
        {
            juce::FileOutputStream htmlStream(html), scriptStream(script);
            EXPECT_TRUE(component->XgenerateWebFiles(&htmlStream, &scriptStream, parameters, first, second));
        }
        // The members end in a comma and a line feed, so that a derived class can go on with its
        // own, as XNamedComponent does with objLabel.
        EXPECT_EQ(script.loadFileAsString(),
                  juce::String(line) + "fontSize:15, objColor:\"black\", borderColor:\"darkslategrey\", textColor:\"white\",\n");
        // The component adds script members only; the page stream stays untouched.
        EXPECT_EQ(html.getSize(), 0);
    }

    auto noDefinition = XmakeTestComponent<XSizableComponent>();
    juce::FileOutputStream stream(app.file("other.js"));
    // Both stream arguments are valid here, so it is the missing definition that stops the call.
    EXPECT_FALSE(noDefinition->XgenerateWebFiles(&stream, &stream, parameters, first, second));
    EXPECT_TRUE(logging.logMessages().contains("XSizableComponent::XgenerateWebFiles: null file stream! Abort!"));
}

TEST(XSizableComponent, DrawingReadBackByADxfReader)
{
    XTestAppFolder app;
    juce::String output;
    if (!XrunTestPython("import ezdxf", {}, app.get(), output))
        GTEST_SKIP() << "python3-ezdxf is not installed (scripts/deps.sh installs it)";

    // A container that prints as a drawing of its own: it draws no box, only its children.
    XTestComponentContainer sheet(false);
    sheet.sheet = true;
    auto* box = sheet.add(XmakeTestComponent<XSizableComponent>());
    box->x = 20;
    box->y = 40;
    box->width = 100;
    box->height = 40;
    box->borderColour = "NoSuchColour";
    auto* named = sheet.add(XmakeTestComponent<XNamedComponent>());
    named->x = 200;
    named->y = 100;
    named->width = 10;
    named->height = 30;
    named->name = "N";
    named->componentColour = "Red"; // the table is searched ignoring case

    // Has to come before any printing: the writer gathers the pictures of a drawing in shared
    // state, which XgetImageList reads further down.
    XDxfDocWriter::XbeginDrawing();
    const juce::File file = app.file("entities.dxf");
    unsigned int handle = 1;
    // DXF counts y upwards, so a y is drawn as 1000 minus its value. The box reaches from y 40 to
    // 80, which gives 960 down to 920, while x stays 20 to 120.
    juce::Point<int> origin(0, 1000), size(3000, 2000);
    {
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(sheet.XprintDXF(&stream, &origin, &size, handle));
    }
    app.file("drawing.dxf").replaceWithText(XwrapTestDrawing(file.loadFileAsString(), XDxfDocWriter::XgetImageList()));
    ASSERT_TRUE(XrunTestPython(C_dxfReader, { "drawing.dxf" }, app.get(), output)) << output;
    const juce::var found = juce::JSON::parse(output);
    ASSERT_TRUE(found.isArray()) << output;

    juce::StringArray types;
    for (int i = 0; i < found.size(); ++i)
        types.add(found[i]["type"].toString());
    // The first pair is the fill and frame of the box, the next pair those of the named component,
    // then its name bar and its text. The sheet adds nothing. The assert guards the fixed indexes
    // used from here on.
    ASSERT_EQ(types.joinIntoString(" "), "HATCH LWPOLYLINE HATCH LWPOLYLINE HATCH MTEXT") << output;

    // Gives the bounding box of an entity's first outline as one line of JSON, so that four
    // numbers are compared in one string.
    auto bbox = [&](int i, const char* key) { return juce::JSON::toString(found[i][key][0]["bbox"], true); };
    // The box's colour is "black", yet its fill is drawn in 0x808080. The "Red" of the named
    // component is looked for in the name bar, entity 4.
    EXPECT_EQ((int) found[0]["colour"], 0x808080);
    EXPECT_EQ(bbox(0, "outline"), "[20, 920, 120, 960]");
    EXPECT_EQ((int) found[1]["colour"], 0xFFFFFF); // a border colour not in the table
    EXPECT_EQ((int) found[3]["colour"], 0x2F4F4F); // darkslategrey
    EXPECT_EQ((int) found[4]["colour"], 0xFF0000);
    EXPECT_EQ(bbox(4, "outline"), "[203, 883, 207, 898]"); // the name bar of a component 10 wide is 4 wide
    EXPECT_EQ(found[5]["text"].toString(), "N");
    EXPECT_EQ((double) found[5]["height"], 7.0); // font 15 halved, truncated
    EXPECT_EQ((int) found[5]["colour"], 0xFFFFFF);
}
