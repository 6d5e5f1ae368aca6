// The point and link kinds of compilable modules and the hardware points of DSP schematics: made by
// the object factory, written to real files under their kind's names and read back, links of the
// oldest form converted, and the marks they draw read by an independent DXF reader.
#include <gtest/gtest.h>

#include "export/XDxfDocWriter.h"
#include "model/component/XCompilablePointKinds.h"
#include "model/component/XModuleConnectivityComponent.h"
#include "object/XDSPModuleDefinition.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestDxf.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestTools.h"
#include "tests/support/XTestXML.h"

namespace
{
// Asks the object factory for the ID and keeps the result only if it is a typed compilable point.
// The caller owns what comes back, and gets null when the factory made nothing or made some other
// class.
std::unique_ptr<XCompilableTypedIO> xmakePoint(DormekObjectID id, int behavior)
{
    auto* made = XBaseObject::XcreateObject(id, nullptr, nullptr);
    auto* point = dynamic_cast<XCompilableTypedIO*>(made);
    if (point == nullptr)
    {
        // Covers both ways the cast can fail: deleting a null pointer does nothing, and an object
        // of another class would leak without this.
        delete made;
        return nullptr;
    }
    point->ioBehavior = behavior;
    return std::unique_ptr<XCompilableTypedIO>(point);
}

/** The point's element as written to a real file. */
juce::String xwritten(XIO& point, const juce::File& file)
{
    // A juce::FileOutputStream opened on an existing file writes after its old content. Tests
    // write point.xml several times, so without the delete the earlier points would stay in front
    // of the new one.
    file.deleteFile();
    {
        // The inner scope closes the stream, and so flushes its buffer, before the file is read
        // back.
        juce::FileOutputStream stream(file);
        EXPECT_TRUE(point.XupdateXML(&stream, true, false, false));
    }
    return file.loadFileAsString();
}

/** The point element read into a fresh point of the kind. */
std::unique_ptr<XCompilableTypedIO> xread(DormekObjectID id, const juce::String& text, bool& loaded)
{
    auto element = XtestParseXML(text);
    // The point starts as an input whatever the text says, so an output or in-out behaviour seen
    // afterwards can only have come from the IO attribute.
    auto point = xmakePoint(id, DORMEK_IO_INPUT);
    // False when the text does not parse, the point cannot be made or the point refuses the
    // element. The point is returned in each case, so a caller can look at what a failed read left
    // in it.
    loaded = element != nullptr && point != nullptr && point->XloadXML(element.get());
    return point;
}
} // namespace

TEST(XCompilablePointKinds, EachKindHasItsTypeTagsAndLinks)
{
    XTestAppFolder app;
    struct XKindCase
    {
        DormekObjectID point;
        int type;
        DormekObjectID link;
        // Indexed directly by behaviour, so the order must stay that of the values 0, 1 and 2
        // written as IO.
        const char* tags[3]; // input, output, in-out
        const char* linkTag;
    };
    // In each row the type is the point ID less 280000, as 280017 gives 17. Link IDs follow no
    // such rule: type 17 goes with 290014, so they have to be listed.
    const XKindCase cases[] = {
        { 280000, 0, 290000, { "LA_IN", "LA_OUT", "LA_INOUT" }, "LA_LNK" },
        { 280001, 1, 290001, { "LL_IN", "LL_OUT", "LL_INOUT" }, "LL_LNK" },
        { 280006, 6, 290006, { "LC_IN", "LC_OUT", "LC_INOUT" }, "LC_LNK" },
        { 280017, 17, 290014, { "CL_IN", "CL_OUT", "CL_INOUT" }, "CL_LNK" },
        { 280018, 18, 290015, { "CN_IN", "CN_OUT", "CN_INOUT" }, "CN_LNK" },
        { 280019, 19, 290016, { "CB_IN", "CB_OUT", "CB_INOUT" }, "CB_LNK" },
        // hardware points join their wires with the local link of their signal kind
        { 280014, 14, 290000, { "PA_IN", "PA_OUT", "PA_INOUT" }, "LA_LNK" },
        { 280015, 15, 290001, { "PL_IN", "PL_OUT", "PL_INOUT" }, "LL_LNK" },
        { 280016, 16, 290006, { "PC_IN", "PC_OUT", "PC_INOUT" }, "LC_LNK" },
    };
    for (const auto& c : cases)
        for (int behavior : { DORMEK_IO_INPUT, DORMEK_IO_OUTPUT, DORMEK_IO_INPUT_OUTPUT })
        {
            auto point = xmakePoint(c.point, behavior);
            ASSERT_NE(point, nullptr) << c.point;
            EXPECT_EQ(point->ioPointType, c.type);
            EXPECT_EQ(point->XgetLinkObjectID(), c.link);
            // The same value that XPlainCompilableModule returns for no buffer: a fresh point has
            // none yet.
            EXPECT_EQ(point->ioBuffer, 0xFFFF);
            EXPECT_EQ(point->hopCount, -1);
            const juce::String tag = c.tags[behavior];
            const juce::String linkTag = juce::String(c.linkTag).toLowerCase(); // any case is read

            // A link child of the kind (lower case), one without DEF_ID and one of 9999999 (both
            // skipped): outputs and in-out points take the first, inputs take none.
            const juce::String text = "<" + tag + " DEF_ID=\"" + juce::String(c.point) + "\" IO=\"" + juce::String(behavior)
                                      + "\"><" + linkTag + " DEF_ID=\"" + juce::String(c.link) + "\" SRCID=\"3\" DSTID=\"4\"/>"
                                      + "<" + linkTag + " SRCID=\"5\"/><" + linkTag + " DEF_ID=\"9999999\"/></" + tag + ">";
            bool loaded = false;
            auto read = xread(c.point, text, loaded);
            ASSERT_TRUE(loaded) << text;
            const int expectedLinks = behavior == DORMEK_IO_INPUT ? 0 : 1;
            // For an input this binds to the in-out list, but nothing is looked up in it, as no
            // link is expected then.
            auto& held = behavior == DORMEK_IO_OUTPUT ? read->outputLinks : read->inOutSourceLinks;
            // Both lists are added up so that a link put into the wrong one, or into both, is
            // noticed. The size check on the held list then tells which one has it.
            EXPECT_EQ(read->outputLinks.size() + read->inOutSourceLinks.size(), expectedLinks) << text;
            // PT and IO are written when not 0.
            juce::String expected = "\n<" + tag + " DEF_ID=\"" + juce::String(c.point) + "\"";
            // A control output, for example, opens as LC_OUT with DEF_ID 280006, PT 6 and IO 1,
            // while an audio input has neither PT nor IO.
            if (c.type != 0)
                expected << " PT=\"" << c.type << "\"";
            if (behavior != 0)
                expected << " IO=\"" << behavior << "\"";
            expected << ">";
            if (expectedLinks == 1)
            {
                ASSERT_EQ(held.size(), 1) << text;
                EXPECT_EQ(held[0]->objectID, c.link);
                // The link was read from a lower-case tag but must be written in capitals. Its end
                // tag stands on a new line, whereas the point's own end tag follows directly; the
                // comparison is exact, so this spacing matters.
                expected << "\n<" << c.linkTag << " DEF_ID=\"" << c.link << "\" SRCID=\"3\" DSTID=\"4\">\n</" << c.linkTag << ">";
            }
            expected << "</" << tag << ">";
            EXPECT_EQ(xwritten(*read, app.file("point.xml")), expected);
        }
}

TEST(XCompilablePointKinds, AnAudioOutputWithTwoLinksRoundTripsAndOldLinksAreConverted)
{
    XTestAppFolder app;
    // The first link leaves out DSTIDX and the second has it as 1, so the round trip also shows
    // that an absent index is not written back as an added attribute.
    const juce::String written = "\n<LA_OUT DEF_ID=\"280000\" IO=\"1\" NU=\"2\">"
                                 "\n<LA_LNK DEF_ID=\"290000\" SRCID=\"3\" DSTID=\"4\" SRCIDX=\"2\">\n</LA_LNK>"
                                 "\n<LA_LNK DEF_ID=\"290000\" SRCID=\"3\" DSTID=\"5\" SRCIDX=\"2\" DSTIDX=\"1\">\n</LA_LNK>"
                                 "</LA_OUT>";
    bool loaded = false;
    auto point = xread(280000, written, loaded);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(point->outputLinks.size(), 2);
    EXPECT_EQ(point->outputLinks[1]->dstCompID, 5);
    EXPECT_EQ(point->outputLinks[1]->dstInIndex, 1);
    // Nothing in the test sets this flag; reading the links has to.
    EXPECT_TRUE(point->hasLink);
    EXPECT_EQ(xwritten(*point, app.file("point.xml")), written);

    // The oldest form: LNK children become links of the point's kind and are written as such.
    auto old = xread(280001, "<LL_OUT IO=\"1\"><LNK SRCID=\"3\" DSTID=\"4\"/></LL_OUT>", loaded);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(old->outputLinks.size(), 1);
    // The old child names no class, so the link's kind can only come from the point that holds it.
    EXPECT_NE(dynamic_cast<XLocalLogicLink*>(old->outputLinks[0]), nullptr);
    EXPECT_TRUE(xwritten(*old, app.file("point.xml"))
                    .contains("\n<LL_LNK DEF_ID=\"290001\" SRCID=\"3\" DSTID=\"4\">\n</LL_LNK></LL_OUT>"));
}

TEST(XCompilablePointKinds, LinksThatCannotBeMadeReadOrHeldFailTheRead)
{
    // One capture serves both rows, and the row expecting no line comes first. Keep that order
    // when adding rows, since lines logged by earlier rows may still be counted.
    XTestLogCapture log;
    struct XBadLink
    {
        const char* child;
        int logged; // "Error Adding OLD Link." lines
    };
    const XBadLink cases[] = {
        { "<CN_LNK DEF_ID=\"45\"/>", 0 },     // no class of that ID
        { "<CN_LNK DEF_ID=\"230000\"/>", 1 }, // a preset, not a link: refused by the point
    };
    for (const auto& c : cases)
    {
        bool loaded = true;
        // A good link stands before the bad child, so the read fails with one link already held.
        auto point = xread(280018, "<CN_OUT IO=\"1\"><CN_LNK DEF_ID=\"290015\"/>" + juce::String(c.child) + "</CN_OUT>",
                           loaded);
        EXPECT_FALSE(loaded) << c.child;
        EXPECT_EQ(point->outputLinks.size(), 1) << c.child; // links read before stay
        EXPECT_EQ(log.count("XCtlNumericIO::XloadXML: Error Adding OLD Link."), c.logged) << c.child;
    }
}

TEST(XCompilablePointKinds, MarksAreDrawnByKindBehaviourAndConnection)
{
    XTestAppFolder app;
    juce::String output;
    // Probes for the Python module first, so a machine without it skips the test instead of
    // failing it.
    if (!XrunTestPython("import ezdxf", {}, app.get(), output))
        GTEST_SKIP() << "python3-ezdxf is not installed (scripts/deps.sh installs it)";

    struct XMarkCase
    {
        DormekObjectID point;
        int behavior;
        bool connected;
        // The filled shapes: "R" rectangle, "<" triangle pointing left, ">" pointing right, with
        // its width; in drawing order.
        juce::StringArray shapes;
    };
    // Widths in a row add up to the 13 units of the point: a control input is a rectangle of 9 and
    // a triangle of 4. Connection changes the colour but not the shapes, as the two 280016 output
    // rows show.
    const XMarkCase cases[] = {
        { 280018, DORMEK_IO_OUTPUT, false, { "<13" } },
        { 280018, DORMEK_IO_INPUT, true, { ">13" } },
        { 280018, DORMEK_IO_INPUT_OUTPUT, false, {} },
        { 280000, DORMEK_IO_INPUT, false, { "R13" } },
        { 280000, DORMEK_IO_OUTPUT, true, { "R13" } },
        { 280000, DORMEK_IO_INPUT_OUTPUT, false, { "R13" } },
        { 280006, DORMEK_IO_INPUT, false, { "R9", ">4" } },
        { 280006, DORMEK_IO_OUTPUT, false, { "<4", "R9" } },
        { 280006, DORMEK_IO_INPUT_OUTPUT, false, {} },
        // hardware points: the same marks in their own colours
        { 280016, DORMEK_IO_OUTPUT, false, { "<4", "R9" } },
        { 280016, DORMEK_IO_OUTPUT, true, { "<4", "R9" } },
        { 280016, DORMEK_IO_INPUT_OUTPUT, true, {} },
        { 280015, DORMEK_IO_INPUT, false, { ">13" } },
        { 280014, DORMEK_IO_INPUT_OUTPUT, true, { "R13" } },
    };
    // All points in one drawing, read once; each case's entities are told by their handles.
    XDxfDocWriter::XbeginDrawing();
    unsigned int handle = 16;
    // Case n owns the handles from entry n up to, but not including, entry n + 1. This relies on
    // each print call moving the handle on through its reference.
    juce::Array<unsigned int> firstHandle;
    const juce::File file = app.file("entities.dxf");
    file.deleteFile();
    {
        juce::FileOutputStream stream(file);
        for (const auto& c : cases)
        {
            auto point = xmakePoint(c.point, c.behavior);
            point->ioBaseLabel = "In";
            point->hasLink = c.connected;
            firstHandle.add(handle);
            // The handle was added just before, so the size is already n + 1: the first point sits
            // at y 50, the second at 100. With a height of 6 the marks stay apart.
            juce::Point<int> at(100, 50 * firstHandle.size()), size(13, 6);
            ASSERT_TRUE(point->XprintDXFAttribute(&stream, &at, &size, handle, 0));
        }
        // Closes the range of the last case, which would otherwise have no upper bound.
        firstHandle.add(handle);
    }
    app.file("drawing.dxf").replaceWithText(XwrapTestDrawing(file.loadFileAsString(), {}));
    ASSERT_TRUE(XrunTestPython(C_dxfReader, { "drawing.dxf" }, app.get(), output)) << output;
    const juce::var found = juce::JSON::parse(output);
    ASSERT_TRUE(found.isArray()) << output;

    for (int n = 0; n < (int) std::size(cases); ++n)
    {
        const auto& c = cases[n];
        juce::StringArray shapes;
        for (int i = 0; i < found.size(); ++i)
        {
            const juce::var& item = found[i];
            const auto entity = (unsigned int) item["handle"].toString().getIntValue(); // written in decimal
            // Entities that are not fills are passed over, so only the marks themselves are
            // compared.
            if (item["type"].toString() != "HATCH" || entity < firstHandle[n] || entity >= firstHandle[n + 1])
                continue;
            const bool hardware = c.point >= 280014 && c.point <= 280016;
            const int colour = hardware ? (c.connected ? 0x2020A0 : 0x0C0C40) : (c.connected ? 0xFFB8C4 : 0x93777B);
            EXPECT_EQ((int) item["colour"], colour) << c.point;
            const juce::var box = item["outline"][0]["bbox"];
            const double left = box[0], bottom = box[1], right = box[2], top = box[3];
            EXPECT_EQ(top - bottom, 6.0) << c.point;
            const double area = item["outline"][0]["area"];
            const int width = juce::roundToInt(right - left);
            // A rectangle fills its box and a triangle half of it: at width 13 the areas are 78
            // and 39.
            if (area == width * 6.0)
            {
                shapes.add("R" + juce::String(width));
                continue;
            }
            // A triangle's apex is the vertex on the middle line of its box.
            const double middle = (top + bottom) / 2;
            // Stays in the result if no vertex lies on the middle line, so such a shape matches no
            // expected entry.
            juce::String pointing = "?";
            // Items 1 and 2 of an edge are its end points as x and y. The base corners lie at the
            // top and bottom of the box, so only the apex matches; it is met on two edges, with
            // the same answer.
            for (auto& edge : *item["paths"][0]["edges"].getArray())
                for (int end : { 1, 2 })
                    if ((double) edge[end][1] == middle)
                        pointing = (double) edge[end][0] == left ? "<" : ">";
            shapes.add(pointing + juce::String(width));
        }
        EXPECT_EQ(shapes, c.shapes) << c.point << " " << c.behavior;
    }
}

TEST(XCompilablePointKinds, UserPointsOfAModuleAreMadeOfTheKindOfTheirType)
{
    XTestAppFolder app;
    // Declared before the module that points to it, so it is destroyed after it.
    XDSPModuleDefinition dsp;
    dsp.name = "Logic";
    XModuleConnectivityComponent module;
    module.XobjectInitialize();
    module.definition = &dsp;
    module.hasUserPoints = true;
    // The number in the attribute's name is the point type and its value is how many to make:
    // eight logic inputs of type 1 and two control outputs of type 6.
    auto element = XtestParseXML(juce::String("<M U_IN_1=\"8\" U_OUT_6=\"2\"/>"));
    ASSERT_TRUE(module.XloadXMLAttribute(element.get()));
    // Builds the points from the counts just loaded, so it has to come after the attributes are
    // read and the definition is set.
    ASSERT_TRUE(module.XreConstructIOPointsFromDefinition());

    ASSERT_EQ(module.numInputPoints, 8);
    for (auto* point : module.inputPoints)
    {
        EXPECT_NE(dynamic_cast<XLocalLogicIO*>(point), nullptr);
        EXPECT_EQ(point->ioPointType, 1);
        EXPECT_EQ(point->ioBehavior, DORMEK_IO_INPUT);
    }
    ASSERT_EQ(module.numOutputPoints, 2);
    EXPECT_NE(dynamic_cast<XLocalControlIO*>(module.outputPoints[1]), nullptr);
    EXPECT_TRUE(xwritten(*module.inputPoints[7], app.file("point.xml")).startsWith("\n<LL_IN DEF_ID=\"280001\""));
}
