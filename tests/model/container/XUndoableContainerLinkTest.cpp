/*
 * Checks that links between components survive undo, using small diagrams of test boxes joined by
 * cables. Changes are pushed on the diagram's undo stack, a single undo takes back a whole group,
 * and the tests then compare both ends of each link, since an output's list and an input's pointer
 * have to agree. Recording listeners and the captured log show what was announced or refused on
 * the way. The last test covers a box loaded from XML while the diagram is recording.
 */
#include <gtest/gtest.h>
#include "tests/model/component/XConnectivityTestSupport.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
/** Three boxes: a feeds b (a.out0 -> b.in0) and b feeds c (b.out0 -> c.in1). */
struct XLinkedDiagram
{
    // The boxes must exist before the cables. The two numbers for a box are its inputs and
    // outputs, so a only sends, c only receives and b does both.
    XLinkedDiagram()
    {
        a = XaddTestBox(diagram, 0, 1);
        b = XaddTestBox(diagram, 1, 1);
        c = XaddTestBox(diagram, 2, 0);
        ab = XdrawTestCable(*a, 0, *b, 0);
        bc = XdrawTestCable(*b, 0, *c, 1);
    }

    // The boxes and links are reached through plain pointers, which stay usable after a removal
    // only as long as the undo stack keeps the objects.
    XTestDiagram diagram;
    XTestBox* a = nullptr;
    XTestBox* b = nullptr;
    XTestBox* c = nullptr;
    XLink* ab = nullptr;
    XLink* bc = nullptr;
};
} // namespace

TEST(XUndoableContainerLinks, DeletedLinkedComponentsComeBackBeforeTheirLinks)
{
    XTestLogCapture log;
    XLinkedDiagram d;
    ASSERT_NE(d.ab, nullptr);
    ASSERT_NE(d.bc, nullptr);
    // The IDs are noted before the removal, because links are announced and found by ID and the
    // boxes must return with the same ones.
    const unsigned short idA = d.a->componentID, idB = d.b->componentID, idC = d.c->componentID;

    // An editor deletes a and b in one group.
    d.diagram.XpushUndoBufferStart();
    // The hold keeps both removals in the group opened above, so one undo brings both boxes back.
    d.diagram.groupHold = true;
    d.diagram.XremoveChild(d.a);
    d.diagram.XremoveChild(d.b);
    d.diagram.groupHold = false;
    EXPECT_EQ(d.diagram.XgetChildren().size(), 1);
    EXPECT_FALSE(d.c->XgetInputPoint(1)->hasLink);

    // The views of the points follow the returning links.
    XRecordingIOListener listenA, listenB;
    // The removed boxes are still alive here, held for the undo, so their points can take
    // listeners.
    d.a->XgetOutputPoint(0)->XaddIOListener(&listenA);
    d.b->XgetOutputPoint(0)->XaddIOListener(&listenB);

    d.diagram.XperformUndoAction();
    ASSERT_EQ(d.diagram.XgetChildren().size(), 3);
    EXPECT_EQ(d.diagram.XgetChildComponent(idA), d.a);
    EXPECT_EQ(d.diagram.XgetChildComponent(idB), d.b);
    EXPECT_EQ(d.b->XgetInputPoint(0)->inputLink, d.ab);
    // Box c was never removed, yet its input lost the cable together with b and has to get the
    // same link object back.
    EXPECT_EQ(d.c->XgetInputPoint(1)->inputLink, d.bc);
    EXPECT_EQ(d.a->XgetOutputPoint(0)->outputLinks.size(), 1);
    EXPECT_EQ(d.b->XgetOutputPoint(0)->outputLinks.size(), 1);
    EXPECT_EQ(listenA.events.joinIntoString("|"),
              "output created " + juce::String(idA) + ":0->" + juce::String(idB) + ":0");
    EXPECT_EQ(listenB.events.joinIntoString("|"),
              "output created " + juce::String(idB) + ":0->" + juce::String(idC) + ":1");
    EXPECT_FALSE(d.ab->deleted);
    // A link restored before both of its boxes are back could not be connected and would leave one
    // of these messages.
    EXPECT_EQ(log.count("Abort undo"), 0) << log.lines().joinIntoString("\n");
    EXPECT_EQ(log.count("Cannot Add link"), 0) << log.lines().joinIntoString("\n");

    d.a->XgetOutputPoint(0)->XremoveIOListener(&listenA);
    d.b->XgetOutputPoint(0)->XremoveIOListener(&listenB);
}

TEST(XUndoableContainerLinks, AnUndoneLinkAddIsDisconnectedAndDeleted)
{
    XLinkedDiagram d;
    // This box is added first, so the cable drawn next is the newest entry and a single undo
    // affects nothing else.
    XTestBox* e = XaddTestBox(d.diagram, 1, 0);
    XRecordingIOListener listener;
    XIO* output = d.a->XgetOutputPoint(0);
    output->XaddIOListener(&listener);

    XLink* drawn = XdrawTestCable(*d.a, 0, *e, 0);
    ASSERT_NE(drawn, nullptr);
    ASSERT_EQ(output->outputLinks.size(), 2);

    // After this the drawn pointer must not be used any more; the checks look at the two points
    // instead.
    d.diagram.XperformUndoAction();
    EXPECT_EQ(output->outputLinks.size(), 1);
    EXPECT_EQ(output->outputLinks[0], d.ab);
    EXPECT_EQ(e->XgetInputPoint(0)->inputLink, nullptr);
    EXPECT_FALSE(e->XgetInputPoint(0)->hasLink);
    EXPECT_EQ(listener.events.joinIntoString("|"),
              "output created " + juce::String(d.a->componentID) + ":0->" + juce::String(e->componentID)
                  + ":0|output deleted");
    output->XremoveIOListener(&listener);
}

TEST(XUndoableContainerLinks, AModifiedLinkIsRestoredAndRepeatsAreCollapsed)
{
    XLinkedDiagram d;
    d.diagram.XpushUndoBufferStart();
    d.diagram.XpushUndoBuffer(DORMEK_UNDO_MODIFY, d.ab);
    d.ab->xStart = 40;
    // The second entry for the same link in one group adds nothing, so the modify entry sits
    // directly on the group start. Undo returns to the first recorded state, 0, and not to 40.
    d.diagram.XpushUndoBuffer(DORMEK_UNDO_MODIFY, d.ab);
    d.ab->xStart = 80;
    EXPECT_EQ(d.diagram.XgetUndoStack().back()->action, DORMEK_UNDO_MODIFY);
    EXPECT_EQ(d.diagram.XgetUndoStack()[d.diagram.XgetUndoStack().size() - 2]->action, DORMEK_UNDO_GROUP_START);

    d.diagram.XperformUndoAction();
    EXPECT_EQ(d.ab->xStart, 0);
    EXPECT_EQ(d.b->XgetInputPoint(0)->inputLink, d.ab);
}

TEST(XUndoableContainerLinks, ADuplicateLinkDroppedOnLoadLeavesNoUndoEntryBehind)
{
    // A box read while its diagram records (a paste, not a document load): the identical second
    // cable is deleted, and no entry may lead a later undo to it.
    XTestDiagram diagram;
    XTestBox* target = XaddTestBox(diagram, 1, 0);
    // Clearing the stack makes the target box permanent, so the undo calls at the end can only
    // take back what follows.
    diagram.XclearUndoBuffer();
    auto box = std::make_unique<XTestBox>();
    box->objectID = C_testBoxID;
    // The box knows its diagram before it is added, so links read from the XML can find their
    // target and are recorded there.
    box->parent = &diagram;
    box->XobjectInitialize();
    auto element = XtestParseXML("<COMPONENT CH_OFFSET_DONE=\"TRUE\"><SA_OUT DEF_ID=\"280004\" IO=\"1\">"
                                 "<SA_LNK DEF_ID=\"290004\" DSTID=\"" + juce::String(target->componentID) + "\"/>"
                                 "<SA_LNK DEF_ID=\"290004\" DSTID=\"" + juce::String(target->componentID) + "\"/>"
                                 "</SA_OUT></COMPONENT>");
    ASSERT_TRUE(box->XloadXML(element.get()));
    const juce::Array<XLink*>& held = box->XgetOutputPoint(0)->outputLinks;
    ASSERT_EQ(held.size(), 1);
    for (auto* entry : diagram.XgetUndoStack())
        if (entry->object != nullptr)
            EXPECT_TRUE(held.contains(dynamic_cast<XLink*>(entry->object)));
    // The box passes to the diagram, which from here on decides when it is deleted.
    diagram.XaddChild(box.release());
    diagram.XperformUndoAction(); // the box's own addition
    diagram.XperformUndoAction(); // the survivor's addition
    // Only the target is left. An entry for the dropped duplicate would have sent one of the two
    // undo calls to a deleted link.
    EXPECT_EQ(diagram.XgetChildren().size(), 1);
}
