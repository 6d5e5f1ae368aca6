/*
 * Covers the ports and cables of the system diagram: building them from object IDs, saving and
 * loading them, editing and drawing a cable, and asking an input port what feeds it. A cable is
 * written as a child element of the port it starts from, and loading a diagram connects it to its
 * destination again. Written text is compared character by character, line feeds included, because
 * the kinds differ in them. The last tests use a fixture with device models and shared managers,
 * which has to be taken down in a fixed order.
 */
#include <gtest/gtest.h>
#include "export/XDxfDocWriter.h"
#include "model/component/XSystemComponent.h"
#include "model/device/X3rdPartyDevice.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/model/component/XConnectivityTestSupport.h"
#include "tests/model/device/XDeviceModelTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestDxf.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestTools.h"

namespace
{
// Creates an object through the factory and returns it as T, or null when the ID builds nothing or
// an object of another type. Tests use the null result to check which class an ID stands for.
template <class T>
std::unique_ptr<T> xmake(DormekObjectID id, XBaseObject* parent = nullptr)
{
    return std::unique_ptr<T>(dynamic_cast<T*>(XBaseObject::XcreateObject(id, parent, nullptr)));
}
} // namespace

TEST(XSystemIO, TheFactoryMakesEachPortWithItsTypeElementAndCable)
{
    struct Case
    {
        DormekObjectID port;
        int type;
        const char* output;
        int cable;
        const char* cableElement;
    };
    // A port ID is 280000 plus the port's type, and its cable ID is 290000 plus the same number.
    // Type 20 is the exception: its cable is 290017, not 290020.
    const Case cases[] = {
        { 280002, 2, "NA_OUT", 290002, "NA_LNK" },     { 280003, 3, "NL_OUT", 290003, "NL_LNK" },
        { 280004, 4, "SA_OUT", 290004, "SA_LNK" },     { 280005, 5, "SL_OUT", 290005, "SL_LNK" },
        { 280007, 7, "NC_OUT", 290007, "NC_LNK" },     { 280008, 8, "SC_OUT", 290008, "SC_LNK" },
        { 280009, 9, "SE_OUT", 290009, "SE_LNK" },     { 280010, 10, "S232_OUT", 290010, "S232_LNK" },
        { 280011, 11, "S485_OUT", 290011, "S485_LNK" }, { 280012, 12, "SPOT_OUT", 290012, "SPOT_LNK" },
        { 280013, 13, "DD_OUT", 290013, "DD_LNK" },    { 280020, 20, "SUSB_OUT", 290017, "SUSB_LNK" },
    };
    XTestAppFolder app;
    for (const auto& c : cases)
    {
        auto port = xmake<XSystemTypedIO>(c.port);
        ASSERT_NE(port, nullptr) << c.port;
        EXPECT_EQ(port->ioPointType, c.type);
        EXPECT_EQ(port->XgetLinkObjectID(), c.cable);
        // The ending of the element name follows the behaviour, so it has to be set before the
        // name is asked for.
        port->ioBehavior = DORMEK_IO_OUTPUT;
        EXPECT_EQ(port->XgetElementName(), c.output);
        // The port is the cable's parent and is declared first, so it is destroyed after the
        // cable.
        auto cable = xmake<XSystemTypedLink>(c.cable, port.get());
        ASSERT_NE(cable, nullptr) << c.cable;
        // The blank at the end makes this a test of the whole element name, not just of its
        // beginning.
        EXPECT_TRUE(XwriteTestObject(*cable, app.file("c.xml")).startsWith("\n<" + juce::String(c.cableElement) + " "));
    }
    // The general port and cable are paired by the same pattern, 80002 with 90002.
    auto generic = xmake<XSystemIO>(80002);
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(generic->XgetLinkObjectID(), 90002);
    EXPECT_NE(xmake<XSystemLink>(90002), nullptr);
    EXPECT_NE(xmake<XIO>(80000), nullptr);
    EXPECT_NE(xmake<XLink>(90000), nullptr);
}

TEST(XSystemIO, AnOutputPortReadsBackItsOwnCablesOnly)
{
    struct Case
    {
        const char* element;
        int cables;
        bool loaded;
    };
    // What is skipped and what fails differ. A cable of another kind, one without a DEF_ID and one
    // with 9999999 are passed over, and an input port ignores cables altogether. DEF_ID 1 is not
    // passed over: the whole port fails to load. The tag sa_lnk is taken in spite of its lower
    // case, which gives the count of 1 in the second row.
    const Case cases[] = {
        { "<SA_OUT IO=\"1\"><SA_LNK DEF_ID=\"290004\" DSTIDX=\"1\"/><SA_LNK DEF_ID=\"290004\" DSTIDX=\"2\"/></SA_OUT>", 2, true },
        { "<SA_OUT IO=\"1\"><sa_lnk DEF_ID=\"290004\"/><SL_LNK DEF_ID=\"290005\"/></SA_OUT>", 1, true },
        { "<SA_OUT IO=\"1\"><SA_LNK/><SA_LNK DEF_ID=\"9999999\"/></SA_OUT>", 0, true },
        { "<SA_IN><SA_LNK DEF_ID=\"290004\"/></SA_IN>", 0, true },
        { "<SA_INOUT IO=\"2\"><SA_LNK DEF_ID=\"290004\"/></SA_INOUT>", 1, true },
        { "<SA_OUT IO=\"1\"><SA_LNK DEF_ID=\"1\"/></SA_OUT>", 0, false },
    };
    for (const auto& c : cases)
    {
        auto port = xmake<XSystemTypedIO>(280004);
        auto element = XtestParseXML(juce::String(c.element));
        EXPECT_EQ(port->XloadXML(element.get()), c.loaded) << c.element;
        // The two lists are added up, so that the count holds for output and in-out ports alike.
        EXPECT_EQ(port->outputLinks.size() + port->inOutSourceLinks.size(), c.cables) << c.element;
    }

    // Written back in the same order, the end tag straight after the last cable.
    XTestAppFolder app;
    auto port = xmake<XSystemTypedIO>(280004);
    port->XloadXML(XtestParseXML(juce::String(cases[0].element)).get());
    // PT repeats the port's type and IO its behaviour. The cables keep their order, as DSTIDX 1
    // and 2 show.
    EXPECT_EQ(XwriteTestObject(*port, app.file("p.xml")),
              "\n<SA_OUT DEF_ID=\"280004\" PT=\"4\" IO=\"1\">\n<SA_LNK DEF_ID=\"290004\" DSTIDX=\"1\">\n</SA_LNK>"
              "\n<SA_LNK DEF_ID=\"290004\" DSTIDX=\"2\">\n</SA_LNK></SA_OUT>");
}

TEST(XSystemIO, NetworkAudioPortsKeepTheirIndexAndEndOnANewLine)
{
    XTestAppFolder app;
    auto port = xmake<XSystemNetworkAudioIO>(280002);
    // A port without an index writes no DANTE_IDX, and an input port writes no IO.
    EXPECT_EQ(XwriteTestObject(*port, app.file("p.xml")), "\n<NA_IN DEF_ID=\"280002\" PT=\"2\">\n</NA_IN>");
    port->danteIndex = 5;
    const juce::String written = XwriteTestObject(*port, app.file("p.xml"));
    EXPECT_EQ(written, "\n<NA_IN DEF_ID=\"280002\" PT=\"2\" DANTE_IDX=\"5\">\n</NA_IN>");
    auto back = xmake<XSystemNetworkAudioIO>(280002);
    ASSERT_TRUE(back->XloadXML(XtestParseXML(written).get()));
    EXPECT_EQ(back->danteIndex, 5);

    XTestLogCapture log;
    auto detail = xmake<XSystemDanteConnectionDetailIO>(280013);
    EXPECT_TRUE(detail->nonEditable);
    EXPECT_EQ(detail->pendingLink, -1);
    auto target = xmake<XSystemDanteConnectionDetailIO>(280013);
    detail->ioLabel = "x";
    // These detail ports refuse to be cloned: the call only logs, and the target's label stays
    // empty although the source has one.
    detail->XobjectClone(target.get(), true);
    EXPECT_TRUE(target->ioLabel.isEmpty());
    EXPECT_EQ(log.count("XSystemDanteConnectionDetailIO::XobjectClone: Does NOT support object clone"), 1);
}

TEST(XSystemLink, CableTextsAreWrittenEscapedOnlyWhenSetAndReadBackByCase)
{
    XTestAppFolder app;
    auto cable = xmake<XSystemLink>(290004);
    const juce::String empty = XwriteTestObject(*cable, app.file("c.xml"));
    EXPECT_EQ(empty, "\n<SA_LNK DEF_ID=\"290004\">\n</SA_LNK>");
    auto emptyBack = xmake<XSystemLink>(290004);
    // Put in so that the load has something to clear; a missing attribute must empty the field.
    emptyBack->cableType = "stale";
    ASSERT_TRUE(emptyBack->XloadXML(XtestParseXML(empty).get()));
    // Joined together, the five texts are empty only if each of them is.
    EXPECT_EQ(emptyBack->cableID + emptyBack->cableType + emptyBack->cableLength + emptyBack->cableDescription
                  + emptyBack->cableColour,
              juce::String());

    cable->cableID = "C-1";
    cable->cableType = "XLR <3>";
    cable->cableLength = "5 m";
    cable->cableDescription = "\"stage\" & 'desk'";
    cable->cableColour = "red";
    const juce::String written = XwriteTestObject(*cable, app.file("c.xml"));
    // All five special characters of XML are written as entities, the apostrophe too, although the
    // attribute is enclosed in double quotes.
    EXPECT_EQ(written, "\n<SA_LNK DEF_ID=\"290004\" CABLE=\"C-1\" CABLE_TYPE=\"XLR &lt;3&gt;\" CABLE_LENGTH=\"5 m\""
                       " CABLE_DESC=\"&quot;stage&quot; &amp; &apos;desk&apos;\" CABLE_COLOR=\"red\">\n</SA_LNK>");
    // Loads the SA_LNK element into a cable of another kind. The texts are read all the same,
    // because they do not depend on the kind.
    auto back = xmake<XSystemLink>(290009);
    ASSERT_TRUE(back->XloadXML(XtestParseXML(written).get()));
    EXPECT_EQ(back->cableDescription, cable->cableDescription);
    EXPECT_EQ(back->cableType, cable->cableType);

    auto lower = xmake<XSystemLink>(290004);
    lower->XloadXML(XtestParseXML(juce::String("<SA_LNK cable=\"x\"/>")).get());
    // Attribute names are matched by case: "cable" is not CABLE, so the ID stays empty.
    EXPECT_TRUE(lower->cableID.isEmpty());

    // Clone into a cable of another kind copies the texts.
    auto other = xmake<XSystemLink>(290009);
    cable->XobjectClone(other.get(), false);
    EXPECT_EQ(other->cableLength, "5 m");
    EXPECT_EQ(other->cableID + "|" + other->cableType + "|" + other->cableDescription + "|" + other->cableColour,
              "C-1|XLR <3>|\"stage\" & 'desk'|red");
}

TEST(XSystemLink, ColourEditsAndTheDrawnLabel)
{
    struct Case
    {
        const char* colour;
        const char* stored;
        unsigned int line;
    };
    // "DEFAULT" and "TransparentBlack" both clear the stored colour, and a cable without one is
    // drawn in 0xFF2020A0. Lower-case "default" is kept as a name, but no colour answers to it, so
    // the line colour becomes 0, fully transparent.
    const Case cases[] = {
        { "DEFAULT", "", 0xFF2020A0u },
        { "TransparentBlack", "", 0xFF2020A0u },
        { "default", "default", 0x00000000u },
        { "red", "red", 0xFFFF0000u },
    };
    for (const auto& c : cases)
    {
        auto cable = xmake<XSystemLink>(290004);
        juce::var value(c.colour);
        EXPECT_TRUE(cable->XupdatePropertyAttributes(41, value));
        EXPECT_EQ(cable->cableColour, juce::String(c.stored));
        EXPECT_EQ(cable->XgetDXFLineColour(), c.line) << c.colour;
    }

    struct Label
    {
        const char* type;
        const char* id;
        const char* label;
    };
    // The type comes first, then "ID:" with the ID. The blank between them appears only when both
    // are set, and with neither the label is empty.
    const Label labels[] = { { "", "", "" }, { "XLR", "", "XLR" }, { "", "7", "ID:7" }, { "Cat5", "12", "Cat5 ID:12" } };
    for (const auto& l : labels)
    {
        auto cable = xmake<XSystemLink>(290004);
        cable->cableType = l.type;
        cable->cableID = l.id;
        EXPECT_EQ(cable->XgetDXFLabel(), juce::String(l.label));
    }
}

TEST(XSystemIO, EndTagsOfNetworkPortsStartOnANewLine)
{
    XTestAppFolder app;
    struct Case
    {
        DormekObjectID id;
        int behaviour;
        const char* written;
    };
    // Types 2, 3 and 7 put a line feed before the end tag even when there is no cable inside;
    // types 4 and 20 close on the same line. Behaviour 0 is the input default and is not written.
    const Case cases[] = {
        { 280002, 0, "\n<NA_IN DEF_ID=\"280002\" PT=\"2\">\n</NA_IN>" },
        { 280003, 1, "\n<NL_OUT DEF_ID=\"280003\" PT=\"3\" IO=\"1\">\n</NL_OUT>" },
        { 280007, 2, "\n<NC_INOUT DEF_ID=\"280007\" PT=\"7\" IO=\"2\">\n</NC_INOUT>" },
        { 280004, 1, "\n<SA_OUT DEF_ID=\"280004\" PT=\"4\" IO=\"1\"></SA_OUT>" },
        { 280020, 2, "\n<SUSB_INOUT DEF_ID=\"280020\" PT=\"20\" IO=\"2\"></SUSB_INOUT>" },
    };
    for (const auto& c : cases)
    {
        auto port = xmake<XSystemTypedIO>(c.id);
        port->ioBehavior = c.behaviour;
        EXPECT_EQ(XwriteTestObject(*port, app.file("p.xml")), c.written);
    }
}

TEST(XSystemIO, ACableDrawnFromAPortIsOfItsKindAndSavedInsideIt)
{
    XTestAppFolder app;
    XTestDiagram diagram;
    // Set before loading, here and for the second diagram, because the COMPONENT elements have to
    // become equipment boxes for the casts below to succeed.
    diagram.equipmentBoxes = true;
    auto element = XtestParseXML(juce::String(
        "<TEST_DIAGRAM><COMPONENT DEF_ID=\"70000\" COMP_ID=\"1\" CH_OFFSET_DONE=\"TRUE\">"
        "<SUSB_OUT DEF_ID=\"280020\" IO=\"1\"/><SA_OUT DEF_ID=\"280004\" IO=\"1\"/></COMPONENT>"
        "<COMPONENT DEF_ID=\"70000\" COMP_ID=\"2\" CH_OFFSET_DONE=\"TRUE\"><SUSB_IN DEF_ID=\"280020\"/>"
        "<SA_IN DEF_ID=\"280004\"/></COMPONENT></TEST_DIAGRAM>"));
    ASSERT_TRUE(diagram.XloadXML(element.get()));
    ASSERT_EQ(diagram.XgetChildren().size(), 2);
    auto* source = dynamic_cast<XSystemComponent*>(diagram.XgetChildren()[0]);
    auto* destination = dynamic_cast<XSystemComponent*>(diagram.XgetChildren()[1]);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(destination, nullptr);

    // The arguments are the COMP_ID and point index of the source, then those of the destination:
    // box 1, point 0 to box 2, point 0.
    auto* usb = dynamic_cast<XSystemLink*>(source->outputPoints[0]->XcreateNewOutputLink(1, 0, 2, 0));
    ASSERT_NE(usb, nullptr);
    EXPECT_EQ(usb->objectID, 290017);
    // One call connects both ends: the destination's port refers to the very cable that was
    // returned.
    EXPECT_EQ(destination->inputPoints[0]->inputLink, usb);
    auto* audio = dynamic_cast<XSystemLink*>(source->outputPoints[1]->XcreateNewOutputLink(1, 1, 2, 1));
    ASSERT_NE(audio, nullptr);
    // A text of its own lets this cable be recognised after the round trip.
    audio->cableType = "XLR";

    // The diagram saved to a file and read back through the safe reader gives the same cables.
    const juce::File file = app.file("diagram.xml");
    ASSERT_FALSE(XwriteTestObject(diagram, file).isEmpty());
    auto saved = XtestParseXML(file);
    ASSERT_NE(saved, nullptr);
    EXPECT_NE(saved->getChildElement(0)->getChildByName("SUSB_OUT")->getChildByName("SUSB_LNK"), nullptr);
    XTestDiagram back;
    back.equipmentBoxes = true;
    ASSERT_TRUE(back.XloadXML(saved.get()));
    auto* backDestination = dynamic_cast<XSystemComponent*>(back.XgetChildren()[1]);
    // The cable is stored inside the source's port. The destination's input link must therefore be
    // set again while the diagram loads, from the IDs and indexes the cable carries.
    ASSERT_NE(backDestination->inputPoints[0]->inputLink, nullptr);
    EXPECT_EQ(backDestination->inputPoints[0]->inputLink->objectID, 290017);
    auto* backAudio = dynamic_cast<XSystemLink*>(backDestination->inputPoints[1]->inputLink);
    ASSERT_NE(backAudio, nullptr);
    EXPECT_EQ(backAudio->cableType, "XLR");
}

TEST(XSystemLink, AGenericCableIsSavedAsTheElementItsPortReadsBack)
{
    XTestAppFolder app;
    auto cable = xmake<XSystemLink>(90002);
    cable->dstInIndex = 3;
    cable->cableDescription = "spare <run>";
    const juce::String written = XwriteTestObject(*cable, app.file("c.xml"));
    EXPECT_EQ(written, "\n<LNK DEF_ID=\"90002\" DSTIDX=\"3\" CABLE_DESC=\"spare &lt;run&gt;\">\n</LNK>");

    auto port = xmake<XSystemIO>(80002);
    // The outer tag can be any name, since the port does not check it here. IO="1" is what counts,
    // because an input port would skip the cable.
    auto element = XtestParseXML("<P IO=\"1\">" + written + "</P>");
    ASSERT_NE(element, nullptr);
    ASSERT_TRUE(port->XloadXML(element.get()));
    ASSERT_EQ(port->outputLinks.size(), 1);
    auto* back = dynamic_cast<XSystemLink*>(port->outputLinks[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->objectID, 90002);
    EXPECT_EQ(back->dstInIndex, 3);
    EXPECT_EQ(back->cableDescription, "spare <run>");
}

TEST(XSystemLink, AColourClearedByItsEditIsNotSavedAndConnectionDetailCablesAreNotCloned)
{
    XTestAppFolder app;
    auto cable = xmake<XSystemLink>(290004);
    cable->cableColour = "red";
    juce::var cleared("DEFAULT");
    ASSERT_TRUE(cable->XupdatePropertyAttributes(41, cleared));
    // Clearing the colour empties the text, and empty texts are not written.
    EXPECT_FALSE(XwriteTestObject(*cable, app.file("c.xml")).contains("CABLE_COLOR"));

    XTestLogCapture log;
    auto detail = xmake<XSystemDanteConnectionDetailLink>(290013);
    EXPECT_TRUE(detail->nonEditable);
    detail->cableID = "9";
    // A position is set besides the ID, so that the checks below show the refused clone copying
    // neither texts nor geometry.
    detail->xStart = 40;
    auto target = xmake<XSystemLink>(290004);
    detail->XobjectClone(target.get(), true);
    EXPECT_TRUE(target->cableID.isEmpty());
    EXPECT_EQ(target->xStart, 0);
    EXPECT_EQ(log.count("XSystemDanteConnectionDetailLink::XobjectClone: Does NOT support object clone"), 1);
}

TEST(XSystemLink, TheCableAndItsLabelAreDrawnAsADxfReaderSeesThem)
{
    XTestAppFolder app;
    juce::String output;
    if (!XrunTestPython("import ezdxf", {}, app.get(), output))
        GTEST_SKIP() << "python3-ezdxf is not installed (scripts/deps.sh installs it)";

    struct Case
    {
        const char* type;
        const char* id;
        const char* colour;
        int startX; // the first route point is at X 50
        const char* label;
        int left;   // of the label box, drawn from x 0
        int width;
    };
    // The label box keeps 2 units from the cable's start. On the right that gives 20 + 2 = 22. On
    // the left the width goes off too: 50 - 15 - 2 = 33, and 80 - 48 - 2 = 30. Fractions of the
    // width are dropped, so 15.1 becomes 15. The side depends on whether the start lies left of
    // the first route point.
    const Case cases[] = {
        { "", "", "", 20, nullptr, 0, 0 },          // no label: the line only
        { "XLR", "", "", 20, "XLR", 22, 15 },       // right of the start, 3 x 4.7 + 1
        { "", "7", "red", 20, "ID:7", 22, 19 },     // "ID:" and the ID, 4 x 4.7 + 1
        { "XLR", "", "", 50, "XLR", 33, 15 },       // start X equal to the route's: on the left
        { "Cat6", "12", "", 80, "Cat6 ID:12", 30, 48 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type + juce::String("/") + c.id);
        auto cable = xmake<XSystemLink>(290004);
        cable->cableType = c.type;
        cable->cableID = c.id;
        cable->cableColour = c.colour;
        cable->xStart = c.startX, cable->yStart = 30, cable->xEnd = 200, cable->yEnd = 90;
        cable->linkType = 2;
        // Has to agree with the points filled in on the next line.
        cable->numPoints = 2;
        cable->xPoints[0] = 50, cable->yPoints[0] = 30, cable->xPoints[1] = 50, cable->yPoints[1] = 90;

        XDxfDocWriter::XbeginDrawing();
        unsigned int handle = 1;
        const juce::File file = app.file("entities.dxf");
        // Every row writes the same file name, and leftover entities would spoil the count below.
        file.deleteFile();
        {
            juce::FileOutputStream stream(file);
            // Whatever colour the caller passes, the cable draws in its own.
            ASSERT_TRUE(cable->XprintDXFAttribute(&stream, nullptr, nullptr, handle, 0xFF00FF00u));
        }
        app.file("drawing.dxf").replaceWithText(XwrapTestDrawing(file.loadFileAsString(), {}));
        ASSERT_TRUE(XrunTestPython(C_dxfReader, { "drawing.dxf" }, app.get(), output)) << output;
        const juce::var found = juce::JSON::parse(output);
        // Without a label there is just the line; with one, a filled box and its text follow it.
        // The size is asserted because the entries are then read by index.
        ASSERT_EQ(found.size(), c.label == nullptr ? 1 : 3) << output;
        EXPECT_EQ(found[0]["type"].toString(), "LWPOLYLINE");
        // The true colour as written: ARGB, read back as a signed 32-bit value.
        EXPECT_EQ((juce::uint32) (int) found[0]["colour"], juce::String(c.colour).isEmpty() ? 0xFF2020A0u : 0xFFFF0000u);
        if (c.label == nullptr)
            continue;
        EXPECT_EQ(found[1]["type"].toString(), "HATCH");
        EXPECT_EQ((int) found[1]["colour"], 0xFFFF00);
        const juce::var box = found[1]["outline"][0]["bbox"];
        EXPECT_EQ((int) box[0], c.left);
        EXPECT_EQ((int) box[2] - (int) box[0], c.width);
        EXPECT_EQ(found[2]["type"].toString(), "MTEXT");
        EXPECT_EQ(found[2]["text"].toString(), c.label);
        // The text begins one unit inside its box.
        EXPECT_EQ((int) found[2]["insert"][0], c.left + 1);
    }
}

namespace
{
/** A 3rd-party device model (a card-based device model), bound to device when one is given. */
std::unique_ptr<X3rdPartyDevice> xdeviceModel(XPhysicalDevice* device)
{
    // Built directly and not by the factory, so that a device can be passed in. The object ID must
    // therefore be set by hand, before XobjectInitialize runs.
    auto model = std::make_unique<X3rdPartyDevice>(device);
    model->objectID = 701005;
    model->XobjectInitialize();
    return model;
}

/** Appends a port of that kind to the output side of component, with its pin index. */
void xaddOutputPort(XConnectivityComponent& component, DormekObjectID id, int pin)
{
    auto* port = dynamic_cast<XIO*>(XBaseObject::XcreateObject(id, &component, nullptr));
    port->ioBehavior = DORMEK_IO_OUTPUT;
    // Taken before the port is added, so the number equals the index the port is about to get.
    port->ioPointNum = component.outputPoints.size();
    port->ioPinIndex = pin;
    component.outputPoints.add(port);
    // The count is kept apart from the array and has to follow it by hand after each addition.
    component.numOutputPoints = component.outputPoints.size();
}

// Provides the three kinds of source a cable can come from in these tests: a model bound to a
// device, a model without one, and a plain equipment box. Each test adds the ports it needs to
// them and then asks through an input port made by xfed.
class ConnectionQueries : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Runs while the device is still alive, since members are destroyed after TearDown. The
        // shared manager and pool go last, so that the next test starts with new ones.
        bound->XunMapPhysicalDevice();
        XPhysicalDeviceManager::XdeleteInstance();
        XProxyProcessorPool::XdeleteInstance();
    }

    /** The asking port of that kind and behaviour fed by a cable of that object ID from point
        index of source (an in-out cable when inOut). */
    std::unique_ptr<XSystemTypedIO> xfed(DormekObjectID port, int behaviour, DormekObjectID cableID,
                                         XConnectivityComponent* source, int index, bool inOut = false)
    {
        auto asking = xmake<XSystemTypedIO>(port);
        asking->ioBehavior = behaviour;
        // A cable ID of 0 means the port is left unconnected.
        if (cableID == 0)
            return asking;
        // The port receives a plain pointer, so the fixture keeps the cable alive after this
        // function has returned.
        cables.push_back(xmake<XLink>(cableID));
        XLink* cable = cables.back().get();
        cable->srcComponent = source;
        cable->srcOutIndex = index;
        // For an in-out cable the source index is looked up among the source's input points, not
        // its outputs.
        cable->linkBehavior = inOut ? 1 : 0;
        asking->inputLink = cable;
        return asking;
    }

    // The order of these members matters, as they are destroyed in reverse: the device uses the
    // proxy, and the bound model uses the device. The cables come last and so go first, before the
    // components they point to.
    std::unique_ptr<XDanteDeviceProxy> proxy = device_model_test::xdanteProxy(0x3A01, "Stage-Amp");
    device_model_test::RecordingDanteDevice device { proxy.get() };
    std::unique_ptr<X3rdPartyDevice> bound = xdeviceModel(&device);
    std::unique_ptr<X3rdPartyDevice> unbound = xdeviceModel(nullptr);
    std::unique_ptr<XSystemComponent> box { dynamic_cast<XSystemComponent*>(XBaseObject::XcreateObject(70000, nullptr, nullptr)) };
    std::vector<std::unique_ptr<XLink>> cables;
};
} // namespace

TEST_F(ConnectionQueries, TheDanteQueryNamesTheBoundDeviceAndTheFarLabel)
{
    // Outputs of the bound model: "L", one with only a base label, then a network logic port.
    device_model_test::xaddNetworkAudioPoints(*bound, 1, 2, { "L", "" });
    // The second output was added with an empty label, so its base label is what the query has to
    // fall back on.
    bound->outputPoints[1]->ioBaseLabel = "Out 2";
    xaddOutputPort(*bound, 280003, 0);
    // An in-out network audio port on its input side.
    device_model_test::xaddNetworkAudioPoints(*bound, 0, 1, { "Both" });
    bound->inputPoints[0]->ioBehavior = DORMEK_IO_INPUT_OUTPUT;
    device_model_test::xaddNetworkAudioPoints(*unbound, 1, 1, { "Mic" });
    device_model_test::xaddNetworkAudioPoints(*box, 1, 1, { "Box" });

    struct Case
    {
        const char* what;
        int behaviour;
        DormekObjectID cable;
        XConnectivityComponent* source;
        int index;
        bool inOut;
        const char* device;
        const char* channel;
    };
    // The device name needs a bound model, but the channel label does not: the unbound model still
    // gives "Mic". The equipment box gives neither, although its port is labelled "Box". Index 0
    // leads to "L" with a normal cable and to "Both" with an in-out one. The bound model has three
    // outputs, so index 2 is the logic port and 7 is past the end.
    const Case cases[] = {
        { "bound, label", 0, 290002, bound.get(), 0, false, "Stage-Amp", "L" },
        { "bound, base label", 0, 290002, bound.get(), 1, false, "Stage-Amp", "Out 2" },
        { "in-out cable from the input side", 0, 290002, bound.get(), 0, true, "Stage-Amp", "Both" },
        { "unbound model", 0, 290002, unbound.get(), 0, false, "", "Mic" },
        { "from a box", 0, 290002, box.get(), 0, false, "", "" },
        { "an output port", 1, 290002, bound.get(), 0, false, "", "" },
        { "no cable", 0, 0, nullptr, 0, false, "", "" },
        { "an audio cable", 0, 290004, bound.get(), 0, false, "", "" },
        { "a port of another kind", 0, 290002, bound.get(), 2, false, "", "" },
        { "index beyond the side", 0, 290002, bound.get(), 7, false, "", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto port = xfed(280002, c.behaviour, c.cable, c.source, c.index, c.inOut);
        // Filled beforehand, so that the rows expecting empty texts prove that the query clears
        // them and does not just return early.
        juce::String name = "x", channel = "x";
        dynamic_cast<XSystemNetworkAudioIO&>(*port).XgetConnectedDanteSourceInfo(name, channel);
        EXPECT_EQ(name, c.device);
        EXPECT_EQ(channel, c.channel);
    }
}

TEST_F(ConnectionQueries, PinQueriesGiveTheMappedDeviceAndThePinOfTheFarPort)
{
    // Set by hand to a value that is easy to recognise; the query has to hand back this one.
    bound->mappedDeviceID = 0x1234;
    xaddOutputPort(*bound, 280003, 3); // network logic, pin 3
    xaddOutputPort(*bound, 280007, 1); // network control, pin 1
    xaddOutputPort(*box, 280003, 5);

    struct Case
    {
        const char* what;
        DormekObjectID port;
        DormekObjectID cable;
        XConnectivityComponent* source;
        int index;
        unsigned long long device;
        int pin;
    };
    // The port, the cable and the far port must all be of one kind. Index 0 of the bound model is
    // the logic port with pin 3, and index 1 the control port with pin 1, so the control cable
    // that points to index 0 finds the wrong kind. Any mismatch gives 0 for both device and pin,
    // as does the box, although its port has pin 5.
    const Case cases[] = {
        { "logic", 280003, 290003, bound.get(), 0, 0x1234, 3 },
        { "control", 280007, 290007, bound.get(), 1, 0x1234, 1 },
        { "control cable from a logic port", 280007, 290007, bound.get(), 0, 0, 0 },
        { "logic port fed by a control cable", 280003, 290007, bound.get(), 0, 0, 0 },
        { "index beyond the source's points", 280003, 290003, bound.get(), 9, 0, 0 },
        { "from a box", 280003, 290003, box.get(), 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto port = xfed(c.port, DORMEK_IO_INPUT, c.cable, c.source, c.index);
        // Neither start value is an expected result, so a query that left them alone would fail
        // the rows that expect 0.
        unsigned long long id = 99;
        int pin = 99;
        // The cast is to a reference: a port of the wrong class throws here and does not go on
        // with a null pointer.
        dynamic_cast<XSystemNetworkPinIO&>(*port).XgetConnectedNetworkGPIOInfo(id, pin);
        EXPECT_EQ(id, c.device);
        EXPECT_EQ(pin, c.pin);
    }
}
