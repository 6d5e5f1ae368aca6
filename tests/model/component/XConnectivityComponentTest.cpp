/*
 * Checks how connectivity components load, save, print and reconnect their points and cables,
 * using the test boxes and diagram of the support header. A diagram first loads its boxes with
 * their points and outgoing links, and only then joins each link to its destination, so most tests
 * load a whole diagram rather than a single box. Saved text is compared after a round trip, and
 * log lines are counted where a load drops or rejects something.
 */
#include <gtest/gtest.h>
#include "tests/model/component/XConnectivityTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
/** A diagram read from its text through the system's reader. */
std::unique_ptr<XTestDiagram> xloadDiagram(const juce::String& text, bool* loaded = nullptr)
{
    // The diagram is returned even when the text does not parse or the load fails; only loaded
    // tells the difference, so callers check it before using the boxes.
    auto diagram = std::make_unique<XTestDiagram>();
    auto element = XtestParseXML(text);
    const bool result = element != nullptr && diagram->XloadXML(element.get());
    if (loaded != nullptr)
        *loaded = result;
    return diagram;
}

// Gives null when no component has that ID or when it is not a test box.
XTestBox* xbox(XTestDiagram& diagram, unsigned short id)
{
    return dynamic_cast<XTestBox*>(diagram.XgetChildComponent(id));
}

/** An output port element with n identical cables to input 0 of component 2. */
juce::String xoutputWithCables(int n)
{
    // SRCID is fixed at 1, so the element belongs inside component 1. The cables leave out their
    // point indexes, which then count as 0 at both ends.
    juce::String text = "<SA_OUT DEF_ID=\"280004\" IO=\"1\">";
    for (int i = 0; i < n; ++i)
        text << "<SA_LNK DEF_ID=\"290004\" SRCID=\"1\" DSTID=\"2\"/>";
    return text + "</SA_OUT>";
}
} // namespace

TEST(XConnectivityComponent, LoadsPointsByTheirFamilyNamesAndSkipsTheNoneID)
{
    bool loaded = false;
    // Three inputs remain: SA_IN, SUSB_IN and NA_INOUT, since in-out points are kept among the
    // inputs. Passed over are the none ID 9999999, the SA_IN without a DEF_ID, DD_IN, which the
    // system family does not accept, and the lower-case sa_in.
    auto diagram = xloadDiagram("<D><COMPONENT COMP_ID=\"1\" CH_OFFSET_DONE=\"TRUE\">"
                                "<SA_IN DEF_ID=\"280004\"/><SUSB_IN DEF_ID=\"280020\"/>"
                                "<NC_IN DEF_ID=\"9999999\"/><SA_IN/><DD_IN DEF_ID=\"280013\"/><sa_in DEF_ID=\"280004\"/>"
                                "<SUSB_OUT DEF_ID=\"280020\" IO=\"1\"/><NA_INOUT DEF_ID=\"280002\" IO=\"2\"/>"
                                "</COMPONENT></D>",
                                &loaded);
    ASSERT_TRUE(loaded);
    XTestBox* box = xbox(*diagram, 1);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->numInputPoints, 3);
    EXPECT_EQ(box->numOutputPoints, 1);
    EXPECT_NE(dynamic_cast<XSystemUSBIO*>(box->XgetInputPoint(1)), nullptr);
    EXPECT_NE(dynamic_cast<XSystemNetworkAudioIO*>(box->XgetInputPoint(2)), nullptr);
    EXPECT_NE(dynamic_cast<XSystemUSBIO*>(box->XgetOutputPoint(0)), nullptr);
    // A rebuild would also have cut the three inputs back to the two that the diagram's default
    // definition gives.
    EXPECT_EQ(box->rebuilds, 0); // the offsets were saved
}

TEST(XConnectivityComponent, OldLayoutIsChosenByAnyCaseAndItsCountsAreChecked)
{
    struct Case
    {
        const char* points;
        bool loaded;
        const char* message;
    };
    // The definition gives two inputs and no outputs.
    const Case cases[] = {
        { "<in NU=\"7\" LBL=\"A\"/><IN LBL=\"B\"/>", true, nullptr },
        { "<IN/><IN/><IN/>", false, "XConnectivityComponent::XloadXML: Error loading OLD Input point #2" },
        { "<IN/>", false, "XConnectivityComponent::XloadXML: Number of IO IN points not match with definition 2 vs 1" },
    };
    for (const auto& c : cases)
    {
        XTestLogCapture log;
        bool loaded = false;
        // Built here rather than through xloadDiagram because the output count has to be set
        // before the load; the default would define two outputs.
        auto diagram = std::make_unique<XTestDiagram>();
        diagram->defaultOutputs = 0;
        auto element = XtestParseXML("<D><COMPONENT COMP_ID=\"1\" NUM_IN_IO=\"2\">" + juce::String(c.points)
                                     + "</COMPONENT></D>");
        loaded = diagram->XloadXML(element.get());
        EXPECT_EQ(loaded, c.loaded) << c.points;
        if (c.message != nullptr)
        {
            EXPECT_EQ(log.count(c.message), 1) << c.points << "\n" << log.lines().joinIntoString("\n");
            // A box that fails to load is never added to the diagram, so there is none to look at.
            continue;
        }
        XTestBox* box = xbox(*diagram, 1);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->XgetInputPoint(0)->ioLabel, "A");
        EXPECT_EQ(box->XgetInputPoint(0)->ioPointNum, 0); // old points take their place's index
        EXPECT_EQ(box->XgetInputPoint(1)->ioLabel, "B");
    }
}

TEST(XConnectivityComponent, IdenticalLinksLoadAsOneWithALogLinePerDuplicate)
{
    for (int n : { 1, 2, 3 })
    {
        XTestLogCapture log;
        bool loaded = false;
        // Component 2 comes after the cables that lead to it, so they can be joined only once all
        // the boxes are loaded.
        auto diagram = xloadDiagram("<D><COMPONENT COMP_ID=\"1\" CH_OFFSET_DONE=\"TRUE\">" + xoutputWithCables(n)
                                        + "</COMPONENT><COMPONENT COMP_ID=\"2\" CH_OFFSET_DONE=\"TRUE\">"
                                          "<SA_IN DEF_ID=\"280004\"/></COMPONENT></D>",
                                    &loaded);
        ASSERT_TRUE(loaded) << n;
        XIO* output = xbox(*diagram, 1)->XgetOutputPoint(0);
        ASSERT_EQ(output->outputLinks.size(), 1) << n;
        // One line for each link dropped: three identical cables leave one link and two lines.
        EXPECT_EQ(log.count("XIO::XremoveDuplicateOutputLinks: Detected duplicate links! Removing duplicates"), n - 1);
        // The survivor is connected to its destination after the load.
        EXPECT_EQ(xbox(*diagram, 2)->XgetInputPoint(0)->inputLink, output->outputLinks[0]);
    }
}

TEST(XConnectivityComponent, ADiagramSavedAndReadBackKeepsItsLinksByteForByte)
{
    XTestAppFolder app;
    XTestDiagram diagram;
    XTestBox* a = XaddTestBox(diagram, 1, 2);
    XTestBox* b = XaddTestBox(diagram, 2, 0);
    a->name = "Amp \"A\"";
    // Saved as CH_OFFSET_DONE, which makes the load keep the points as read. A rebuild would give
    // each box the diagram's default of two inputs and two outputs instead of the counts set up
    // here.
    a->channelOffsetDone = true;
    b->channelOffsetDone = true;
    // The two cables cross, output 0 to input 1 and output 1 to input 0, so swapped or lost
    // indexes would join the wrong ends. An index of 0 is not written, so the text expected below
    // has DSTIDX but no source index.
    XLink* first = XdrawTestCable(*a, 0, *b, 1);
    XLink* second = XdrawTestCable(*a, 1, *b, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    dynamic_cast<XSystemLink*>(first)->cableType = "XLR";
    second->linkType = 2;
    second->xPoints[0] = 210, second->yPoints[0] = 40;

    const juce::String written = XwriteTestObject(diagram, app.file("d.xml"));
    ASSERT_TRUE(written.contains("<SA_LNK DEF_ID=\"290004\" SRCID=\"1\" DSTID=\"2\" DSTIDX=\"1\" CABLE_TYPE=\"XLR\">"))
        << written;
    bool loaded = false;
    auto back = xloadDiagram(app.file("d.xml").loadFileAsString(), &loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(XwriteTestObject(*back, app.file("e.xml")), written);
    XTestBox* b2 = xbox(*back, 2);
    ASSERT_NE(b2->XgetInputPoint(1)->inputLink, nullptr);
    EXPECT_EQ(b2->XgetInputPoint(1)->inputLink->srcComponent, xbox(*back, 1));
    EXPECT_TRUE(b2->XgetInputPoint(0)->hasLink);
}

TEST(XConnectivityComponent, CountsAndOffsetsAreWrittenOnlyWhenSet)
{
    XTestAppFolder app;
    XTestDiagram diagram;
    XTestBox* box = XaddTestBox(diagram, 0, 0);
    const juce::String plain = XwriteTestObject(*box, app.file("b.xml"));
    EXPECT_FALSE(plain.contains("NUM_IN_IO") || plain.contains("OFFSET")) << plain;
    box->definedInputs = 1;
    box->XreConstructIOPointsFromDefinition();
    box->channelOffsetDone = true;
    box->outputOffset = -2;
    const juce::String set = XwriteTestObject(*box, app.file("b.xml"));
    // The unbroken string also shows that nothing is written between these three attributes, and
    // the closing bracket that nothing follows them.
    EXPECT_TRUE(set.contains(" NUM_IN_IO=\"1\" CH_OFFSET_DONE=\"TRUE\" OUT_OFFSET=\"-2\">")) << set;
}

TEST(XConnectivityComponent, TheBaseClassHasNoDefinitionPoints)
{
    XTestLogCapture log;
    XConnectivityComponent component;
    component.objectID = C_testBoxID;
    component.XobjectInitialize();
    // The remap goes on to rebuild the points, which the base class answers with a log line and a
    // failure; XTestBox overrides that step for the other tests.
    component.XreMapObjectID(C_testBoxID);
    EXPECT_FALSE(component.XreMapObjectIDResult());
    EXPECT_EQ(log.count("XConnectivityComponent::XreConstructIOPointsFromDefinition: Function NOT IMPLEMENTED"), 1);
}

TEST(XConnectivityComponent, PointsPrintBesideTheBoxTenUnitsApart)
{
    XTestAppFolder app;
    XTestDiagram diagram;
    XTestBox* box = XaddTestBox(diagram, 2, 1);
    box->x = 100, box->y = 50, box->width = 80;
    box->XgetInputPoint(1)->ioBaseLabel = "In 2";
    box->XgetOutputPoint(0)->ioLabel = "Out";

    unsigned int handle = 1;
    juce::Point<int> origin(0, 1000), size(3000, 2000);
    const juce::File file = app.file("box.dxf");
    {
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(box->XprintDXF(&stream, &origin, &size, handle));
    }
    // The labels are the last three texts: inputs at x + 2 + 15, 37 and 47 below the top; the
    // output's right edge (its insertion point) 2 left of x + width - 15.
    juce::StringArray lines;
    lines.addLines(file.loadFileAsString());
    juce::StringArray texts;
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == "MTEXT")
        {
            int j = i;
            // DXF puts a group code and its value on separate lines, so after the code 10 come x,
            // the code 20 and y: x is at j + 1 and y at j + 3.
            while (j + 1 < lines.size() && lines[j] != "10")
                ++j;
            texts.add(lines[j + 1] + "," + lines[j + 3]);
        }
    ASSERT_GE(texts.size(), 3) << file.loadFileAsString();
    texts.removeRange(0, texts.size() - 3);
    // Inputs come first, at x = 100 + 2 + 15 = 117, then the output at 100 + 80 - 15 - 2 = 163.
    // DXF's y grows upwards, so the second input, ten units lower, has 899 after 909.
    EXPECT_EQ(texts.joinIntoString(" "), "117,909 117,899 163,909");
}

TEST(XConnectivityComponent, ABoxReadAgainTakesItsLinksOutOfTheOtherBoxesFirst)
{
    XTestDiagram diagram;
    XTestBox* a = XaddTestBox(diagram, 0, 1);
    XTestBox* b = XaddTestBox(diagram, 1, 0);
    ASSERT_NE(XdrawTestCable(*a, 0, *b, 0), nullptr);
    diagram.loading = true; // as a document load: nothing is recorded, removed links are deleted
    // The new element has the output but no cable, so the cable drawn above has to disappear at
    // both ends.
    auto element = XtestParseXML(juce::String("<COMPONENT CH_OFFSET_DONE=\"TRUE\"><SA_OUT DEF_ID=\"280004\" IO=\"1\"/></COMPONENT>"));
    ASSERT_TRUE(a->XloadXML(element.get()));
    diagram.loading = false;
    // Box b is not read again; if a's old link were deleted without being taken out here, this
    // pointer would be left dangling.
    EXPECT_EQ(b->XgetInputPoint(0)->inputLink, nullptr);
    EXPECT_FALSE(b->XgetInputPoint(0)->hasLink);
    EXPECT_EQ(a->XgetOutputPoint(0)->outputLinks.size(), 0);
}

TEST(XConnectivityComponent, APointElementNamingAnotherKindOfObjectFailsTheLoad)
{
    // The object made for the DEF_ID is no point: the load fails and the object goes at once (the
    // leak checker of the sanitizer builds watches this test).
    bool loaded = true;
    // SA_IN is an accepted point name, but 290004 is the ID of the audio cable, so the factory
    // makes a link where a point is needed.
    auto diagram = xloadDiagram("<D><COMPONENT COMP_ID=\"1\"><SA_IN DEF_ID=\"290004\"/></COMPONENT></D>", &loaded);
    EXPECT_FALSE(loaded);
}
