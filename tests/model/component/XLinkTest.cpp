/*
 * Checks a link's file format, its reconnection by component ID, its tag names, its DXF output and
 * its removal together with a box. The format and print tests use a plain link that belongs to no
 * diagram, while the others need boxes whose points can hold it. The number of bends is tied to
 * the link type through XbendPointsOfType, and loading, saving and printing are all measured
 * against that. Printing goes through a shared writer whose origin has to be put back afterwards.
 */
#include <gtest/gtest.h>
#include "export/XDxfDocWriter.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/model/component/XConnectivityTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestDxf.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestTools.h"

namespace
{
// The factory returns a base object, so it is cast here; the caller owns the link.
std::unique_ptr<XLink> xplainLink()
{
    return std::unique_ptr<XLink>(dynamic_cast<XLink*>(XBaseObject::XcreateObject(90000, nullptr, nullptr)));
}

/** The attributes the link writes after its DEF_ID, as written to a real file. */
juce::String xwrittenAttributes(XLink& link, const juce::File& file)
{
    // The plain link writes no element name of its own: the test frames it.
    const juce::String text = XwriteTestElement(link, file, "L");
    // A ">" in a tag name is written as &gt;, so the first plain one closes the start tag.
    return text.fromFirstOccurrenceOf("DEF_ID=\"90000\"", false, false).upToFirstOccurrenceOf(">", false, false);
}
} // namespace

TEST(XLink, WritesOnlyTheValuesThatAreSetAndReadsThemBack)
{
    XTestAppFolder app;
    struct Case
    {
        std::function<void(XLink&)> set;
        const char* written;
    };
    const Case cases[] = {
        { [](XLink&) {}, "" },
        // A link from point 1 of component 3 to point 0 of component 7, routed with two bends.
        { [](XLink& l) {
             // The destination index stays 0 and is therefore missing from the expected text,
             // while the source index 1 is written as SRCIDX.
             l.srcCompID = 3, l.dstCompID = 7, l.srcOutIndex = 1, l.xStart = 200, l.yStart = 30, l.xEnd = 220;
             l.yEnd = 90, l.linkType = 2, l.xPoints[0] = 210, l.yPoints[0] = 40, l.xPoints[1] = 210, l.yPoints[1] = 80;
         },
          " SRCID=\"3\" DSTID=\"7\" SRCIDX=\"1\" SX=\"200\" SY=\"30\" EX=\"220\" EY=\"90\" T=\"2\" P0X=\"210\" P0Y=\"40\""
          " P1X=\"210\" P1Y=\"80\"" },
        { [](XLink& l) { l.yPoints[0] = 5; }, " P0Y=\"5\"" },
        { [](XLink& l) { l.xPoints[5] = -3, l.dstInIndex = -1, l.linkBehavior = 1; }, " B=\"1\" DSTIDX=\"-1\" P5X=\"-3\"" },
        { [](XLink& l) { l.tagName = "a\"<&>'"; }, " TAG_N=\"a&quot;&lt;&amp;&gt;&apos;\"" },
        { [](XLink& l) { l.isTag = true, l.tagName = "T1"; }, " TAG=\"TRUE\" TAG_N=\"T1\"" },
    };
    for (const auto& c : cases)
    {
        auto link = xplainLink();
        c.set(*link);
        EXPECT_EQ(xwrittenAttributes(*link, app.file("l.xml")), juce::String(c.written));

        // Reads the file that the call above has just written. The second write goes to another
        // file, and equal text there shows that no attribute was lost or added on the way.
        auto element = XtestParseXML(app.file("l.xml"));
        ASSERT_NE(element, nullptr);
        auto back = xplainLink();
        ASSERT_TRUE(back->XloadXML(element.get()));
        EXPECT_EQ(xwrittenAttributes(*back, app.file("m.xml")), juce::String(c.written));
        EXPECT_EQ(back->tagName, link->tagName);
        // The attributes hold no bend count, so it has to follow from the type: 2 for the routed
        // case of type 2, even though the test never set numPoints itself.
        EXPECT_EQ(back->numPoints, XLink::XbendPointsOfType(link->linkType));
    }
}

TEST(XLink, ReadsRoutesAndTagsAsTheFileSays)
{
    struct Case
    {
        const char* element;
        int bends;
        bool hasPoints;
        bool isTag;
    };
    // The bend count and hasPoints are independent. Type 1 with a stray P3X has no bends but has
    // points, and type 2 without coordinates has two bends but no points. Tags need the exact name
    // TAG and the exact value TRUE.
    const Case cases[] = {
        { "<L T=\"1\" P3X=\"4\"/>", 0, true, false }, { "<L T=\"2\"/>", 2, false, false },
        { "<L T=\"4\"/>", 6, false, false },          { "<L T=\"5\"/>", 0, false, false },
        { "<L TAG=\"true\"/>", 0, false, false },     { "<L TAG=\"1\"/>", 0, false, false },
        { "<L TAG=\"TRUE\"/>", 0, false, true },      { "<L tag=\"TRUE\"/>", 0, false, false },
    };
    for (const auto& c : cases)
    {
        auto link = xplainLink();
        auto element = XtestParseXML(juce::String(c.element));
        ASSERT_TRUE(link->XloadXML(element.get()));
        EXPECT_EQ(link->numPoints, c.bends) << c.element;
        EXPECT_EQ(link->hasPoints, c.hasPoints) << c.element;
        EXPECT_EQ(link->isTag, c.isTag) << c.element;
    }
}

TEST(XLink, ReconnectsByIDAndRefusesAMissingDestinationPoint)
{
    XTestLogCapture log;
    XTestDiagram diagram;
    XTestBox* a = XaddTestBox(diagram, 0, 1);
    XTestBox* b = XaddTestBox(diagram, 2, 0);
    XIO* output = a->XgetOutputPoint(0);

    struct Case
    {
        int destination; // 0: none, 1: box b, 2: a component not in the diagram
        int index;
        bool connects;
        bool result;
    };
    // No destination, or one that is not in the diagram, leaves the link open and still counts as
    // success. An index outside b's two inputs, -1 or 2, is a failure. The source is found in all
    // five cases.
    const Case cases[] = {
        { 0, 0, false, true }, { 2, 0, false, true }, { 1, -1, false, false }, { 1, 2, false, false }, { 1, 1, true, true },
    };
    for (const auto& c : cases)
    {
        auto link = XmakeTestLink(output);
        link->srcCompID = a->componentID;
        link->dstCompID = c.destination == 0 ? 0 : c.destination == 1 ? b->componentID : (unsigned short) 999;
        link->dstInIndex = c.index;
        EXPECT_EQ(link->XreConnectLinks(), c.result) << c.destination << " " << c.index;
        EXPECT_EQ(link->dstComponent != nullptr, c.connects);
        EXPECT_EQ(link->srcComponent, a);
        if (c.connects)
        {
            // Twice succeeds: the input takes again the link it holds; another link is refused.
            EXPECT_TRUE(link->XreConnectLinks());
            // Input 1 of b is held by the first link at this point, so a second one aimed at the
            // same input must fail and be logged once.
            auto other = XmakeTestLink(output);
            other->dstCompID = b->componentID;
            other->dstInIndex = 1;
            EXPECT_FALSE(other->XreConnectLinks());
            EXPECT_EQ(log.count("XLink::XreConnectLinks: Error connecting inputs for destination object :"
                                + juce::String(b->componentID)),
                      1);
            // The link is destroyed at the end of this pass, so the points must give it up first.
            link->XdisconnectComponent();
        }
    }
    // One line for index -1 and one for index 2.
    EXPECT_EQ(log.count("XLink::XreConnectLinks: Cannot get point. Error connecting inputs for destination object :"
                        + juce::String(b->componentID)),
              2);
}

TEST(XLink, TagNamesBelongToOneOutputPointWithCaseCounting)
{
    XTestDiagram diagram;
    XTestBox* a = XaddTestBox(diagram, 0, 2);
    XTestBox* b = XaddTestBox(diagram, 2, 0);
    XLink* first = XdrawTestCable(*a, 0, *b, 0);
    XLink* second = XdrawTestCable(*a, 1, *b, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->isTag = true;
    // The name is now taken by output 0 of a. The second link starts at output 1, so "Tag" is
    // refused there, while "TAG" and "tag" count as different names.
    first->tagName = "Tag";

    struct Case
    {
        const char* name;
        bool accepted;
    };
    const Case cases[] = { { "Tag", false }, { "TAG", true }, { "tag", true }, { "Other", true }, { "", true } };
    for (const auto& c : cases)
    {
        juce::String name(c.name);
        EXPECT_EQ(second->XcheckLinkTagName(name), c.accepted) << c.name;
        // The same point's own tag links may share it.
        EXPECT_TRUE(first->XcheckLinkTagName(name)) << c.name;
    }
}

TEST(XLink, AKindThreeRouteIsOnePolylineOfSixVerticesReadByADxfReader)
{
    XTestAppFolder app;
    juce::String output;
    if (!XrunTestPython("import ezdxf", {}, app.get(), output))
        GTEST_SKIP() << "python3-ezdxf is not installed (scripts/deps.sh installs it)";

    auto link = xplainLink();
    link->xStart = 10, link->yStart = 20, link->xEnd = 90, link->yEnd = 60;
    link->linkType = 3;
    // The type is assigned directly, without loading, so the bend count must be set by hand to
    // match.
    link->numPoints = XLink::XbendPointsOfType(3);
    // Kind 3 uses four of the six slots. The 999 pairs would show up in the printed points if the
    // unused slots were written too.
    const int bends[6][2] = { { 30, 20 }, { 30, 40 }, { 60, 40 }, { 60, 60 }, { 999, 999 }, { 999, 999 } };
    for (int i = 0; i < 6; ++i)
        link->xPoints[i] = bends[i][0], link->yPoints[i] = bends[i][1];

    XDxfDocWriter::XbeginDrawing();
    // The origin lives in a single shared writer, so it is set just for this print and returned to
    // 0 below; otherwise later prints in the same run would be shifted.
    XDxfDocWriter::C_SingletonDXF.originX = 100;
    XDxfDocWriter::C_SingletonDXF.originY = 1000;
    unsigned int handle = 7;
    const juce::File file = app.file("entities.dxf");
    {
        // The inner block closes the stream, so the entities are completely on disk before the
        // file is read back.
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(link->XprintDXF(&stream, nullptr, nullptr, handle));
    }
    XDxfDocWriter::C_SingletonDXF.originX = 0;
    XDxfDocWriter::C_SingletonDXF.originY = 0;
    // One polyline takes one handle, so 7 moves on to 8.
    EXPECT_EQ(handle, 8u);

    // The print yields only the entities; the reader needs them framed as a whole drawing.
    app.file("drawing.dxf").replaceWithText(XwrapTestDrawing(file.loadFileAsString(), {}));
    ASSERT_TRUE(XrunTestPython(C_dxfReader, { "drawing.dxf" }, app.get(), output)) << output;
    const juce::var found = juce::JSON::parse(output);
    ASSERT_EQ(found.size(), 1) << output;
    EXPECT_EQ(found[0]["type"].toString(), "LWPOLYLINE");
    EXPECT_FALSE((bool) found[0]["closed"]);
    EXPECT_TRUE(found[0]["colour"].isVoid()); // opaque black writes no colour
    // Start, four bends and end make six vertices. The x values are added to the origin and the y
    // values subtracted from it: (10, 20) becomes (100 + 10, 1000 - 20) = (110, 980).
    EXPECT_EQ(juce::JSON::toString(found[0]["points"], true),
              "[[110, 980, 0], [130, 980, 0], [130, 960, 0], [160, 960, 0], [160, 940, 0], [190, 940, 0]]");
}

TEST(XLink, ALinkLeavesTheDestinationHolderThatTookItWhateverItsOwnKind)
{
    // An output link drawn to an in-out point, and an in-out link to an input: each destination
    // takes the link by its own behaviour and must give it back when the source box goes.
    for (int destinationBehavior : { DORMEK_IO_INPUT_OUTPUT, DORMEK_IO_INPUT })
    {
        XTestDiagram diagram;
        XTestBox* a = XaddTestBox(diagram, 1, 1);
        XTestBox* b = XaddTestBox(diagram, 1, 0);
        b->XgetInputPoint(0)->ioBehavior = destinationBehavior;
        XIO* source = a->XgetOutputPoint(0);
        // An in-out link must start at an in-out point, so for this run the input of a is turned
        // into one and used as the source.
        if (destinationBehavior == DORMEK_IO_INPUT)
            source = a->XgetInputPoint(0), source->ioBehavior = DORMEK_IO_INPUT_OUTPUT;
        XBaseObject* link = destinationBehavior == DORMEK_IO_INPUT
                                ? source->XcreateNewInputAndOutputSourceLink(a->componentID, 0, b->componentID, 0)
                                : source->XcreateNewOutputLink(a->componentID, 0, b->componentID, 0);
        ASSERT_NE(link, nullptr);
        // The destination must really hold the link before the box goes, or the checks below would
        // pass without proving anything.
        ASSERT_TRUE(b->XgetInputPoint(0)->hasLink);

        diagram.XremoveChild(a);
        XIO* destination = b->XgetInputPoint(0);
        // Both holders are checked in both runs, because the kind of link alone does not tell
        // which of them took it.
        EXPECT_EQ(destination->inputLink, nullptr) << destinationBehavior;
        EXPECT_TRUE(destination->inOutDestLinks.isEmpty()) << destinationBehavior;
        EXPECT_FALSE(destination->hasLink) << destinationBehavior;
    }
}
