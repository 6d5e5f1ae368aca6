/*
 * Checks how connection points hold links, save themselves, pass labels on and reconnect after a
 * paste. Most tests place boxes in an XTestDiagram and work on their points, either with bare
 * links added by hand or with cables drawn by XdrawTestCable. A point keeps input, output, in-out
 * source and in-out destination links in separate holders, and hasLink has to agree with all of
 * them. Refusals are checked by return value and, where a log capture is used, by the exact lines
 * logged.
 */
#include <gtest/gtest.h>
#include "tests/model/component/XConnectivityTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
/** Entries of the diagram's undo stack that are not group markers. */
int xrecordedEntries(const XTestDiagram& diagram)
{
    int n = 0;
    // Null entries are passed over as well, so the result counts real actions only.
    for (auto* entry : diagram.XgetUndoStack())
        if (entry != nullptr && entry->action != DORMEK_UNDO_GROUP_START)
            ++n;
    return n;
}
} // namespace

TEST(XIO, SameOutputLinkTwiceLeavesOneEntryAndOneUndoEntry)
{
    XTestLogCapture log;
    XTestDiagram diagram;
    XTestBox* a = XaddTestBox(diagram, 1, 1);
    XTestBox* b = XaddTestBox(diagram, 1, 1);
    // Clears whatever adding the boxes may have recorded, so that the count below covers the link
    // alone.
    diagram.XclearUndoBuffer();

    XIO* output = a->XgetOutputPoint(0);
    auto link = XmakeTestLink(output);
    // The plain pointer is kept because release() empties the unique_ptr, and the second call has
    // to pass the very same link.
    XLink* raw = link.get();
    ASSERT_TRUE(output->XaddOutputLink(link.release()));
    // Adding a link the point already holds succeeds without doing anything: no second list entry,
    // no second undo entry and no log line.
    ASSERT_TRUE(output->XaddOutputLink(raw));
    EXPECT_EQ(output->outputLinks.size(), 1);
    EXPECT_EQ(xrecordedEntries(diagram), 1);
    EXPECT_EQ(log.lines().size(), 0);
    EXPECT_TRUE(output->hasLink);
    (void) b;
}

TEST(XIO, AHeldInputRefusesASecondLinkAndTakesTheSameAgain)
{
    XTestLogCapture log;
    XTestDiagram diagram;
    XTestBox* box = XaddTestBox(diagram, 4, 1);
    // The fourth input is used so that the index 3 can be recognised at the end of the log
    // message.
    XIO* input = box->XgetInputPoint(3);
    auto first = XmakeTestLink(box->XgetOutputPoint(0));
    auto second = XmakeTestLink(box->XgetOutputPoint(0));

    // The test keeps ownership of both links here and only lends them to the input, which has to
    // let go of the first one before they are destroyed.
    ASSERT_TRUE(input->XaddInputLink(first.get()));
    EXPECT_FALSE(input->XaddInputLink(second.get()));
    EXPECT_EQ(log.count("XIO::XaddInputLink: Input alrady connected, cannot add link: 3"), 1);
    EXPECT_TRUE(input->XaddInputLink(first.get()));
    EXPECT_EQ(input->inputLink, first.get());

    // Removing a link it does not hold: refused, silently; the last removal clears hasLink.
    EXPECT_FALSE(input->XremoveInputLink(second.get()));
    EXPECT_TRUE(input->hasLink);
    EXPECT_TRUE(input->XremoveInputLink(first.get()));
    EXPECT_FALSE(input->hasLink);
    // The one line is the refused second link. The refused removal added none.
    EXPECT_EQ(log.lines().size(), 1);
}

TEST(XIO, HasLinkFollowsEveryHolderOfAnInOutPoint)
{
    XTestDiagram diagram;
    XTestBox* box = XaddTestBox(diagram, 1, 1);
    XIO* point = box->XgetInputPoint(0);
    // The behaviour is changed by hand, because a box's input point would not take in-out links as
    // it comes.
    point->ioBehavior = DORMEK_IO_INPUT_OUTPUT;
    auto in = XmakeTestLink(point);
    auto source = XmakeTestLink(point);
    auto destination = XmakeTestLink(point);

    // A point that works in both directions takes no plain output link; its outgoing links go
    // through the in-out source holder.
    EXPECT_FALSE(point->XaddOutputLink(in.get()));
    ASSERT_TRUE(point->XaddInputLink(in.get()));
    ASSERT_TRUE(point->XaddInOutSourceLink(source.get()));
    ASSERT_TRUE(point->XaddInOutDestLink(destination.get()));
    ASSERT_TRUE(point->XaddInOutDestLink(destination.get()));
    EXPECT_EQ(point->inOutDestLinks.size(), 1);

    EXPECT_TRUE(point->XremoveInputLink(in.get()));
    EXPECT_TRUE(point->XremoveInOutDestLink(destination.get()));
    // Two of the three holders are empty by now, but the source link is still there, so the flag
    // may not drop yet.
    EXPECT_TRUE(point->hasLink);
    EXPECT_TRUE(point->XremoveInOutSourceLink(source.get()));
    EXPECT_FALSE(point->hasLink);
    // The source link is held by the undo stack now (its delete entry), the diagram deletes it.
    source.release();
}

TEST(XIO, AttributesKeepTheClassValuesAndWriteOnlyWhatIsSet)
{
    struct Case
    {
        const char* element;
        int type;
        int behavior;
        int index;
        const char* label;
    };
    // The audio port's class type is 4, a new port's behaviour 0.
    const Case cases[] = {
        { "<SA_IN PT=\"21\" IO=\"99\"/>", 4, 0, 0, "" },
        { "<SA_IN PT=\"7\" IO=\"1\" NU=\"5\"/>", 7, 1, 5, "" },
        { "<SA_IN/>", 4, 0, 0, "" },
        { "<SA_IN LBL=\"   \"/>", 4, 0, 0, "   " },
        { "<SA_IN NU=\"x\" LBL=\"a&amp;b\"/>", 4, 0, 0, "a&b" },
    };
    for (const auto& c : cases)
    {
        auto point = std::unique_ptr<XIO>(dynamic_cast<XIO*>(XBaseObject::XcreateObject(C_audioPortID, nullptr, nullptr)));
        auto element = XtestParseXML(juce::String(c.element));
        ASSERT_TRUE(point->XloadXML(element.get())) << c.element;
        EXPECT_EQ(point->ioPointType, c.type) << c.element;
        EXPECT_EQ(point->ioBehavior, c.behavior) << c.element;
        EXPECT_EQ(point->ioPointNum, c.index) << c.element;
        EXPECT_EQ(point->ioLabel, juce::String(c.label)) << c.element;
    }

    XTestAppFolder app;
    auto point = std::unique_ptr<XIO>(dynamic_cast<XIO*>(XBaseObject::XcreateObject(C_audioPortID, nullptr, nullptr)));
    // With type 0 and everything else unset, only the DEF_ID is left to write.
    point->ioPointType = 0;
    EXPECT_EQ(XwriteTestObject(*point, app.file("p.xml")), "\n<SA_IN DEF_ID=\"280004\"></SA_IN>");
    point->ioPointType = 4;
    point->ioBaseLabel = "In \"1\"";
    point->ioGroupIndex = 2;
    point->XsetPointIndex(3);
    // The string fixes the order of the attributes too, and the quotes inside the base label must
    // be escaped.
    EXPECT_EQ(XwriteTestObject(*point, app.file("p.xml")),
              "\n<SA_IN DEF_ID=\"280004\" BLBL=\"In &quot;1&quot;\" GI=\"2\" PT=\"4\" NU=\"3\"></SA_IN>");
}

TEST(XIO, ALabelOfSpacesIsStoredEmptyAndTheLabelIsShownElseTheBaseLabel)
{
    XTestDiagram diagram;
    XTestBox* box = XaddTestBox(diagram, 1, 0);
    XIO* input = box->XgetInputPoint(0);
    input->ioBaseLabel = "Mic";
    juce::var spaces("   ");
    // Row 73 is the point's own label. Three spaces count as no label, so the display falls back
    // to "Mic".
    ASSERT_TRUE(input->XupdatePropertyAttributes(73, spaces));
    EXPECT_TRUE(input->ioLabel.isEmpty());
    EXPECT_EQ(input->XgetDisplayLabel(), "Mic");
    juce::var named("Vocal");
    ASSERT_TRUE(input->XupdatePropertyAttributes(73, named));
    EXPECT_EQ(input->XgetDisplayLabel(), "Vocal");
}

TEST(XIO, ASystemAudioInputListsAsInputOneAudio)
{
    XTestDiagram diagram;
    XTestBox* a = XaddTestBox(diagram, 0, 1);
    XTestBox* b = XaddTestBox(diagram, 2, 0);
    ASSERT_NE(XdrawTestCable(*a, 0, *b, 0), nullptr);

    XBOMData row;
    bool added = false;
    juce::Array<XBOMData*> list;
    int number = 0, count = 0;
    b->XfillBOMList(&row, true, added, list, true, number, count);
    // The text counts inputs from 1, so point 0 is listed as "Input 1". The second input of b has
    // no cable and is not mentioned.
    EXPECT_EQ(row.connectionText, "Input 1(Audio)");
    EXPECT_EQ(list.size(), 1);

    // A box without connected inputs gets "None".
    XBOMData other;
    a->XfillBOMList(&other, false, added, list, true, number, count);
    EXPECT_EQ(other.connectionText, "None");
}

TEST(XIO, ADrawnLinkTellsTheListenersAndAForeignSourceIsRefused)
{
    XTestLogCapture log;
    XTestDiagram diagram;
    XTestBox* a = XaddTestBox(diagram, 0, 1);
    XTestBox* b = XaddTestBox(diagram, 1, 0);
    XRecordingIOListener listener;
    a->XgetOutputPoint(0)->XaddIOListener(&listener);

    // The first ID must be that of the box owning the point. Here b is named as the source on a
    // point of a, so no link is made, and the single event checked below shows that the listener
    // was not told.
    EXPECT_EQ(a->XgetOutputPoint(0)->XcreateNewOutputLink(b->componentID, 0, b->componentID, 0), nullptr);
    EXPECT_EQ(log.count("XIO::XcreateNewOutputLink: Cannot Add link. Expected Comp ID : " + juce::String(b->componentID)), 1);

    XLink* link = XdrawTestCable(*a, 0, *b, 0);
    ASSERT_NE(link, nullptr);
    // The kind of link follows from the points: two system audio points give a system audio link.
    EXPECT_EQ(dynamic_cast<XSystemAudioLink*>(link), link);
    EXPECT_EQ(b->XgetInputPoint(0)->inputLink, link);
    EXPECT_EQ(listener.events.joinIntoString("|"),
              "output created " + juce::String(a->componentID) + ":0->" + juce::String(b->componentID) + ":0");
    // The listener is declared after the diagram and destroyed before it, so the point must not
    // keep its address.
    a->XgetOutputPoint(0)->XremoveIOListener(&listener);
}

TEST(XIO, AChainLabelTravelsThroughBoxesThatPassLabelsOn)
{
    // The same chain a to b to c runs twice, and only the setting in b's definition differs.
    for (bool passes : { true, false })
    {
        XTestDiagram diagram;
        XTestBox* a = XaddTestBox(diagram, 0, 1);
        XTestBox* b = XaddTestBox(diagram, 1, 1);
        XTestBox* c = XaddTestBox(diagram, 1, 0);
        XConnectivityObjectDefinition layout;
        layout.propagateLabels = passes;
        b->definition = &layout;
        ASSERT_NE(XdrawTestCable(*a, 0, *b, 0), nullptr);
        ASSERT_NE(XdrawTestCable(*b, 0, *c, 0), nullptr);

        juce::var label("Vox");
        // Row 74 labels the whole chain. "Vox" reaches b's input in both runs, but crosses to b's
        // output and on to c only when b passes labels on.
        ASSERT_TRUE(a->XgetOutputPoint(0)->XupdatePropertyAttributes(74, label));
        EXPECT_EQ(a->XgetOutputPoint(0)->ioLabel, "Vox");
        EXPECT_EQ(b->XgetInputPoint(0)->ioLabel, "Vox");
        EXPECT_EQ(b->XgetOutputPoint(0)->ioLabel, passes ? "Vox" : "") << passes;
        EXPECT_EQ(c->XgetInputPoint(0)->ioLabel, passes ? "Vox" : "") << passes;

        // Row 73 relabels the point alone.
        juce::var own("Mix");
        ASSERT_TRUE(a->XgetOutputPoint(0)->XupdatePropertyAttributes(73, own));
        EXPECT_EQ(b->XgetInputPoint(0)->ioLabel, "Vox");
        // The layout is a local that goes away before the diagram does, so b must stop pointing to
        // it first.
        b->definition = nullptr;
    }
}

TEST(XIO, PastedBoxesGetTheirLinksAmongThemselvesWithTheRouteMoved)
{
    XTestLogCapture log;
    XTestDiagram diagram;
    XTestBox* a = XaddTestBox(diagram, 0, 1);
    XTestBox* b = XaddTestBox(diagram, 1, 0);
    XTestBox* outside = XaddTestBox(diagram, 1, 0);
    XLink* ab = XdrawTestCable(*a, 0, *b, 0);
    // This second link leads to a box that is not pasted. It must not be copied, which is why one
    // output link is expected on the pasted box below.
    ASSERT_NE(XdrawTestCable(*a, 0, *outside, 0), nullptr);
    // With two bends, index 0 belongs to the route and index 5 lies beyond it. Both get a value to
    // show which of them is shifted.
    ab->xStart = 10, ab->yStart = 20, ab->linkType = 2, ab->numPoints = 2, ab->xPoints[0] = 15, ab->xPoints[5] = 9;

    // The editor pastes copies of a and b (not of the outside box) 100 to the right.
    XTestBox* pastedA = XaddTestBox(diagram, 0, 1);
    XTestBox* pastedB = XaddTestBox(diagram, 1, 0);
    // Old and new IDs are matched by position: the box at index 0 of the first list was pasted as
    // the one at index 0 of the second.
    juce::Array<unsigned short> oldIDs { a->componentID, b->componentID };
    juce::Array<unsigned short> newIDs { pastedA->componentID, pastedB->componentID };
    XRecordingIOListener listener;
    pastedA->XgetOutputPoint(0)->XaddIOListener(&listener);
    // Both ends are asked to reconnect, as for a real paste, yet the two calls together may
    // produce only one link and one event.
    EXPECT_TRUE(pastedA->XgetOutputPoint(0)->XreConnectIOLinksFromPastedObjects(a->XgetOutputPoint(0), oldIDs, newIDs, 100, 0));
    EXPECT_TRUE(pastedB->XgetInputPoint(0)->XreConnectIOLinksFromPastedObjects(b->XgetInputPoint(0), oldIDs, newIDs, 100, 0));
    pastedA->XgetOutputPoint(0)->XremoveIOListener(&listener);

    ASSERT_EQ(pastedA->XgetOutputPoint(0)->outputLinks.size(), 1);
    XLink* copy = pastedA->XgetOutputPoint(0)->outputLinks[0];
    EXPECT_EQ(pastedB->XgetInputPoint(0)->inputLink, copy);
    EXPECT_EQ(copy->srcCompID, pastedA->componentID);
    EXPECT_EQ(copy->dstCompID, pastedB->componentID);
    EXPECT_EQ(copy->xStart, 110);
    EXPECT_EQ(copy->xPoints[0], 115); // a bend in use moves
    EXPECT_EQ(copy->xPoints[5], 9);   // one beyond the route stays
    EXPECT_EQ(listener.events.size(), 1);
    // Leaving out the link to the outside box is normal and is not logged.
    EXPECT_EQ(log.lines().size(), 0) << log.lines().joinIntoString("\n");
}
