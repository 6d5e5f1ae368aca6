// The equipment box of the system diagram: the factory rows that make it, its port elements read
// and written through the safe reader, its manufacturer and model rows, its equipment symbol read
// back by ezdxf and its bill-of-materials row.
#include <gtest/gtest.h>

#include "core/XXMLUtility.h"
#include "export/XDxfDocWriter.h"
#include "model/component/XBOMData.h"
#include "model/component/XDrawingComponent.h"
#include "model/component/XSystemComponent.h"
#include "model/component/XSystemIO.h"
#include "model/component/XSystemLink.h"
#include "object/XPropertyDataList.h"
#include "tests/model/component/XConnectivityTestSupport.h"
#include "tests/model/dsp/XEmbeddedLibraryScope.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestDxf.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestTools.h"

namespace
{
// Creates a box without a parent, owned by the returned pointer. The result is null when the ID
// builds no equipment box, which callers that expect one have to check.
std::unique_ptr<XSystemComponent> xbox(DormekObjectID id)
{
    return std::unique_ptr<XSystemComponent>(
        dynamic_cast<XSystemComponent*>(XBaseObject::XcreateObject(id, nullptr, nullptr)));
}

/** The box written under a document header into a real file and its element read back by the
    safe reader. */
std::unique_ptr<juce::XmlElement> xsaved(XSystemComponent& box, const juce::File& file)
{
    // The stream would append to an existing file, and a second document in it would break the
    // parse.
    file.deleteFile();
    {
        juce::FileOutputStream stream(file);
        // Header and footer supply the root element that the box's COMPONENT sits in. The stream
        // closes with the block, so the file is complete before it is parsed.
        EXPECT_TRUE(XXMLUtility::XwriteXMLHeader(&stream, DORMEK_XML_SETTINGS));
        EXPECT_TRUE(box.XupdateXML(&stream, false, false, false));
        EXPECT_TRUE(XXMLUtility::XwriteXMLFooter(&stream));
    }
    auto root = XtestParseXML(file);
    auto* element = root != nullptr ? root->getChildByName("COMPONENT") : nullptr;
    // The parsed root owns its children and is gone when this function returns, so the element is
    // copied out. A file that does not parse, or has no COMPONENT, gives null.
    return element != nullptr ? std::make_unique<juce::XmlElement>(*element) : nullptr;
}

/** "Class:element" of each port, input side first. */
juce::String xports(const XSystemComponent& box)
{
    // Points that are not typed system ports are passed over, so a missing entry in the text means
    // a missing or wrongly typed port.
    juce::StringArray names;
    for (const auto* side : { &box.inputPoints, &box.outputPoints })
        for (XIO* point : *side)
            if (auto* port = dynamic_cast<XSystemTypedIO*>(point))
                names.add(juce::String(port->kind.className) + ":" + port->XgetElementName());
    return names.joinIntoString(",");
}
} // namespace

TEST(XSystemComponent, EveryEquipmentRowOfTheFactoryBuildsABoxAndTheDrawingRowsBuildItems)
{
    // The single IDs here and the ranges below, both ends included, name the equipment boxes. The
    // gaps in the ranges, 70010, 70011 and 70015 to 70017, are exactly the IDs that must build
    // drawing items in the second loop.
    juce::Array<int> boxes { 65532, 65533, 65534, 66000, 78000 };
    const std::pair<int, int> ranges[] = { { 70000, 70009 }, { 70012, 70014 }, { 70018, 70020 },
                                           { 75000, 75014 }, { 76000, 76029 }, { 77000, 77004 } };
    for (const auto& [first, last] : ranges)
        for (int id = first; id <= last; ++id)
            boxes.add(id);
    for (int id : boxes)
    {
        auto box = xbox(id);
        ASSERT_NE(box, nullptr) << id;
        EXPECT_EQ(box->guiObjectID, 501000) << id;
        // Only the lowest flag bit is compared, so the other bits may differ between rows.
        EXPECT_EQ(box->optionFlags & 1u, 1u) << id;
        EXPECT_EQ(box->allowedTagCount, 11) << id;
    }
    for (int id : { 70010, 70011, 70015, 70016, 70017 })
    {
        std::unique_ptr<XBaseObject> item(XBaseObject::XcreateObject(id, nullptr, nullptr));
        EXPECT_NE(dynamic_cast<XDrawingComponent*>(item.get()), nullptr) << id;
    }
}

TEST(XSystemComponent, LoadsItsSystemPortsOnTheirSidesAndSavesThemBackInOrder)
{
    XTestAppFolder app;
    XTestLogCapture log;
    auto box = xbox(70000);
    // Ports of four kinds; a connection-detail port, a lower-case tag and a skipped DEF_ID are
    // left out without failing the box.
    auto element = XtestParseXML(juce::String(
        "<COMPONENT DEF_ID=\"70000\" COMP_ID=\"4\" NAME=\"Rack\" CH_OFFSET_DONE=\"TRUE\" O_MODEL=\"M &amp; 2\">"
        "<SUSB_IN DEF_ID=\"280020\"/><SUSB_OUT DEF_ID=\"280020\" IO=\"1\"/><DD_IN DEF_ID=\"280013\"/>"
        "<sa_in DEF_ID=\"280004\"/><SA_IN DEF_ID=\"9999999\"/><NC_IN DEF_ID=\"280007\"/>"
        "<NC_INOUT DEF_ID=\"280007\" IO=\"2\"/><SA_OUT DEF_ID=\"280004\" IO=\"1\">"
        "<SA_LNK DEF_ID=\"290004\" SRCIDX=\"1\" CABLE=\"&lt;7&gt;\"/></SA_OUT></COMPONENT>"));
    // Five of the eight port elements stay. The IO attribute picks the side: without it a port is
    // an input, 1 makes it an output, and 2 an in-out port, which is kept with the inputs.
    ASSERT_TRUE(box->XloadXML(element.get()));
    const juce::String expected = "XSystemUSBIO:SUSB_IN,XSystemNetworkControlIO:NC_IN,XSystemNetworkControlIO:NC_INOUT,"
                                  "XSystemUSBIO:SUSB_OUT,XSystemAudioIO:SA_OUT";
    EXPECT_EQ(xports(*box), expected);
    EXPECT_EQ(box->overrideModel, "M & 2");

    // The saved order is by side and then by file order. SUSB_OUT stood second in the source text,
    // but is now written after the three ports of the input side.
    auto saved = xsaved(*box, app.file("diagram.xml"));
    ASSERT_NE(saved, nullptr);
    juce::StringArray tags;
    for (auto* child : saved->getChildIterator())
        tags.add(child->getTagName());
    EXPECT_EQ(tags.joinIntoString(","), "SUSB_IN,NC_IN,NC_INOUT,SUSB_OUT,SA_OUT");
    EXPECT_EQ(saved->getStringAttribute("DEF_ID"), "70000");
    EXPECT_EQ(saved->getStringAttribute("O_MODEL"), "M & 2");

    // A new box is loaded from the saved element, so nothing can be left over from the first load.
    auto back = xbox(70000);
    ASSERT_TRUE(back->XloadXML(saved.get()));
    EXPECT_EQ(xports(*back), expected);
    // Index 1 is SA_OUT, behind SUSB_OUT. Its nested cable must have come along, with the angle
    // brackets of its ID escaped on writing and restored on reading.
    ASSERT_EQ(back->outputPoints[1]->outputLinks.size(), 1);
    EXPECT_EQ(dynamic_cast<XSystemLink*>(back->outputPoints[1]->outputLinks[0])->cableID, "<7>");

    // A port element whose DEF_ID the factory cannot build fails the box.
    auto broken = xbox(70000);
    // Unlike DEF_ID 9999999 above, which is passed over, this one makes the load return false. The
    // parsed element is a temporary that lives until the end of the statement, long enough for the
    // load.
    EXPECT_FALSE(broken->XloadXML(XtestParseXML(juce::String("<COMPONENT><SA_IN DEF_ID=\"1\"/></COMPONENT>")).get()));
}

TEST(XSystemComponent, ManufacturerAndModelRowsAreEditableOnlyWhileEditing)
{
    auto box = xbox(70002);
    box->overrideManufacturer = "Maker";
    for (const bool editing : { false, true })
    {
        // A new list for each pass, so that no row is left from the pass before.
        XPropertyDataList list;
        ASSERT_TRUE(box->XloadPropertyAttributes(list, editing, true));
        EXPECT_EQ(list.rows[20].value.toString(), "Maker");
        EXPECT_TRUE(list.rows[42].present);
        // Both rows are there in either mode, 20 for the manufacturer and 42 for the model; only
        // their read-only state follows the editing flag.
        EXPECT_EQ(list.rows[20].readOnly, !editing);
        EXPECT_EQ(list.rows[42].readOnly, !editing);
    }
    juce::var model("X-200");
    EXPECT_TRUE(box->XupdatePropertyAttributes(42, model));
    EXPECT_EQ(box->overrideModel, "X-200");
}

TEST(XSystemComponent, TheBillOfMaterialsRowShowsManufacturerAndModel)
{
    XTestLogCapture log;
    auto box = xbox(70002);
    box->overrideManufacturer = "Maker";
    box->overrideModel = "A1";
    XBOMData row;
    juce::Array<XBOMData*> rows;
    // Starts as false, so the check after the call proves that the box itself reported its row.
    bool added = false;
    int number = 0, count = 0;
    box->XfillBOMList(&row, true, added, rows, true, number, count);
    EXPECT_TRUE(added);
    ASSERT_EQ(rows.size(), 1);
    // The row carries pointers to the texts, so they have to be there before they are read.
    ASSERT_NE(row.manufacturer, nullptr);
    EXPECT_EQ(*row.manufacturer, "Maker");
    EXPECT_EQ(*row.model, "A1");
    EXPECT_EQ(row.connectionText, "None");

    // A null row is logged and skipped: the list keeps the single entry from the call before.
    box->XfillBOMList(nullptr, true, added, rows, true, number, count);
    EXPECT_EQ(rows.size(), 1);
    EXPECT_EQ(log.count("XSystemComponent::XfillBOMList: null bomData"), 1);
}

TEST(XSystemComponent, TheEquipmentSymbolSitsBelowTheNameInsideTheFrameReadByADxfReader)
{
    XTestAppFolder app;
    juce::String output;
    if (!XrunTestPython("import ezdxf", {}, app.get(), output))
        GTEST_SKIP() << "python3-ezdxf is not installed (scripts/deps.sh installs it)";
    // Stays in scope for the whole loop. If the libraries do not load, the test stops here and not
    // at a picture that cannot be found.
    XEmbeddedLibraryScope libraries;
    ASSERT_TRUE(libraries.loaded);

    struct Case
    {
        DormekObjectID id;
        const char* picture;
    };
    // One box with a picture of its own and two without. An empty picture name still has to give
    // an IMAGE entity, so all three go through the same steps up to the measuring.
    for (const Case c : { Case { 70001, "Speaker_Symbol_png" }, Case { 77000, "" }, Case { 70000, "" } })
    {
        SCOPED_TRACE(c.id);
        auto box = xbox(c.id);
        box->x = 100, box->y = 50, box->width = 80, box->height = 60;
        EXPECT_EQ(box->XgetSymbolImageName(), juce::String(c.picture));

        // Begins a new drawing in each pass; the check for exactly one picture below relies on the
        // list not growing from pass to pass.
        XDxfDocWriter::XbeginDrawing();
        unsigned int handle = 10;
        // With the origin at 0 a y value is drawn as its negative: the box's top edge at y 50 lies
        // at -50, and the picture's top at -69 is 19 below it.
        juce::Point<int> origin(0, 0);
        const juce::File file = app.file("entities.dxf");
        file.deleteFile();
        {
            juce::FileOutputStream stream(file);
            ASSERT_TRUE(box->XprintDXFAttribute(&stream, &origin, nullptr, handle, 0xFF000000u));
        }
        const auto images = XDxfDocWriter::XgetImageList();
        ASSERT_EQ(images.size(), 1);
        EXPECT_EQ(images[0].name, juce::String(c.picture));

        app.file("drawing.dxf").replaceWithText(XwrapTestDrawing(file.loadFileAsString(), images));
        ASSERT_TRUE(XrunTestPython(C_dxfReader, { "drawing.dxf" }, app.get(), output)) << output;
        const juce::var found = juce::JSON::parse(output);
        // There must be something besides the symbol, or the loop over the earlier entities would
        // check nothing.
        ASSERT_GT(found.size(), 1) << output;
        // The frame and the name come first, the symbol last.
        const juce::var symbol = found[found.size() - 1];
        EXPECT_EQ(symbol["type"].toString(), "IMAGE");
        for (int i = 0; i < found.size() - 1; ++i)
            EXPECT_NE(found[i]["type"].toString(), "IMAGE");
        if (juce::String(c.picture).isEmpty())
            continue;
        // A 30 x 30 picture is not enlarged: it is centred in the 76 wide place at x 103 and hangs
        // from y -69.
        const double left = symbol["insert"][0], bottom = symbol["insert"][1];
        // A DXF IMAGE stores its lower left corner, the vector of one pixel along each side, and
        // its size in pixels. The drawn width is therefore pixel width times pixel count, and the
        // top edge is the corner plus the height.
        const double width = (double) symbol["u"][0] * (double) symbol["size"][0];
        const double height = (double) symbol["v"][1] * (double) symbol["size"][1];
        EXPECT_DOUBLE_EQ(width, 30.0);
        // The middle is 103 + 38 = 141, so a picture 30 wide starts at 126.
        EXPECT_DOUBLE_EQ(left + width / 2, 103.0 + 76.0 / 2);
        EXPECT_DOUBLE_EQ(bottom + height, -69.0);
    }
}
