/*
 * Checks how a wire between two blocks is routed, reshaped, hit, tagged and selected. The tests
 * draw links through the model, then compare the bend points of the link view with exact
 * coordinates and, where an edit must last, with the model link or the saved XML. In the routes
 * checked here type 1 has no bends, type 2 has two, type 3 four and type 4 six. A block move
 * passes through a timer, so moveB pumps the message loop before it ends the move.
 */
#include <gtest/gtest.h>
#include "tests/gui/view/XGUISchematicTestSupport.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
/** Block A at (50, 50) with two outputs (start points (170, 90) and (170, 100)); block B below
    and right of it with two inputs (end points (400, 240) and (400, 250) at y 200). */
class XGUILinkTest : public XSchematicFixture
{
protected:
    void SetUp() override
    {
        XSchematicFixture::SetUp();
        a = addBox(50, 50, 0, 2);
        b = addBox(400, 200, 2, 0);
    }

    /** Moves block B by (dx, dy) as a drag on the canvas does (by at least one step). */
    void moveB(int dx, int dy)
    {
        // The move acts on the selected block, so selecting comes first. The wait below runs at
        // most 300 rounds of 10 ms and asserts nothing, so a step that never arrives shows up only
        // in the caller's coordinates.
        editor->XguiComponentSingleSelectRequestHandler(viewOf(b));
        editor->XguiComponentStartMoveResizeRequestHandler();
        editor->XguiComponentDragRequestHandler(dx, dy, 0, 0);
        // The step reaches the canvas through the mouse-move filter's timer.
        for (int waited = 0; waited < 3000 && editor->XgetMoveState() != 2; waited += 10)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        editor->XguiComponentEndMoveResizeRequestHandler();
    }

    /** The bend points of a view as text: "x,y x,y". */
    static juce::String bends(const XGUILink& link)
    {
        juce::StringArray points;
        for (int i = 0; i < link.XgetBendCount(); ++i)
            points.add(juce::String(link.XgetBendX(i)) + "," + juce::String(link.XgetBendY(i)));
        return points.joinIntoString(" ");
    }

    /** Clears the modified flags up the chain of the link. */
    void clearModified(XLink& link)
    {
        // With the flags cleared, a modified diagram afterwards comes from the edit under test and
        // not from drawing the links.
        link.modified = false;
        for (auto* object = link.parent; object != nullptr; object = object->parent)
            if (auto* component = dynamic_cast<XComponent*>(object))
                component->modified = false;
    }

    XLoopBox* a = nullptr;
    XLoopBox* b = nullptr;
};
} // namespace

TEST_F(XGUILinkTest, ANewWireToALowerRowRightOfItsStartJogsAndIsSaved)
{
    // From (170, 90) the wire runs right 30 to x 200, down to the input's row at 240 and on to
    // 400. The two corners are P0 and P1 in the saved element.
    XGUILink* link = draw(*a, 0, *b, 0);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->XgetStart(), juce::Point<int>(170, 90));
    EXPECT_EQ(link->XgetEnd(), juce::Point<int>(400, 240));
    EXPECT_EQ(link->XgetLinkType(), 2);
    EXPECT_EQ(bends(*link), "200,90 200,240");

    XTestAppFolder folder;
    auto saved = juce::XmlDocument::parse(XwriteTestObject(diagram, folder.file("diagram.xml")));
    ASSERT_NE(saved, nullptr);
    const juce::XmlElement* element = nullptr;
    std::function<void(const juce::XmlElement&)> find = [&](const juce::XmlElement& e)
    {
        if (e.hasAttribute("DSTID"))
            element = &e;
        for (auto* child : e.getChildIterator())
            find(*child);
    };
    find(*saved);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getIntAttribute("T"), 2);
    EXPECT_EQ(element->getIntAttribute("P0X"), 200);
    EXPECT_EQ(element->getIntAttribute("P1Y"), 240);
}

TEST_F(XGUILinkTest, ASecondWireFromTheSameOutputTakesTheNextChannel)
{
    draw(*a, 0, *b, 0);
    XGUILink* second = draw(*a, 0, *b, 1);
    EXPECT_EQ(bends(*second), "210,90 210,250");
}

TEST_F(XGUILinkTest, LevelEndsStraightenTheJogAndMovingOffBringsItBack)
{
    XGUILink* link = draw(*a, 0, *b, 0);
    moveB(0, -150); // input 0 comes to y 90, level with the start
    EXPECT_EQ(link->XgetLinkType(), 1);
    EXPECT_EQ(link->XgetBendCount(), 0);
    EXPECT_EQ(a->XgetOutputPoint(0)->outputLinks[0]->linkType, 1);

    // B went from y 200 to 50 and now to 150, which puts its input 0 at 190; the jog returns at
    // the same x 200.
    moveB(0, 100); // and down again to y 190
    EXPECT_EQ(link->XgetLinkType(), 2);
    EXPECT_EQ(bends(*link), "200,90 200,190");
}

TEST_F(XGUILinkTest, SplittingTheVerticalSegmentAddsADetourAndAStraightRunLosesItAgain)
{
    XGUILink* link = draw(*a, 0, *b, 0);
    // The first pair is the grab point, on the vertical run from 90 to 240, and the second the
    // place it is dragged to. The wire leaves the run at 150, crosses to x 250 and goes down
    // there.
    ASSERT_TRUE(link->xsplitLink(200, 150, 250, 150));
    EXPECT_EQ(link->XgetLinkType(), 3);
    EXPECT_EQ(bends(*link), "200,90 200,150 250,150 250,240");
    EXPECT_TRUE(link->XisBendSelected(2)) << "the corner at the dragged-to x, the way the wire runs";
    EXPECT_FALSE(link->XisBendSelected(1));

    // The selected corner dragged back onto the first vertical leaves P0 to P3 on one line.
    link->XstartMoveResize();
    // Corner 2 returns from x 250 to 200 and the corner below it follows, so all four share x 200
    // and the inner two no longer shape the wire. View and model must both fall back to two
    // points.
    link->XdragMoveResize(-50, 0, 0, 0, true);
    link->XendMoveResize();
    EXPECT_EQ(link->XgetLinkType(), 2);
    EXPECT_EQ(bends(*link), "200,90 200,240");
    EXPECT_EQ(a->XgetOutputPoint(0)->outputLinks[0]->numPoints, 2);
}

TEST_F(XGUILinkTest, SplitsAreRefusedOffTheWireAndOnSevenSegmentWires)
{
    XGUILink* link = draw(*a, 0, *b, 0);
    EXPECT_FALSE(link->xsplitLink(300, 150, 350, 150)) << "the grab point is on no segment";
    ASSERT_TRUE(link->xsplitLink(200, 150, 250, 150));
    ASSERT_TRUE(link->xsplitLink(250, 200, 300, 200));
    EXPECT_EQ(link->XgetLinkType(), 4);
    // (200, 100) does lie on the first vertical run, so it is the six bends already there that
    // refuse this split, not the position.
    EXPECT_FALSE(link->xsplitLink(200, 100, 220, 100));
    EXPECT_EQ(link->XgetBendCount(), 6);
}

TEST_F(XGUILinkTest, APressThreePixelsBesideAStraightWireHitsItAndFourMisses)
{
    moveB(0, -150);
    XGUILink* link = draw(*a, 0, *b, 0);
    ASSERT_EQ(link->XgetLinkType(), 1);
    // hitTest takes points local to the view, so canvas coordinates are shifted by its position.
    // The wire lies at y 90: 87 and 93 are hits, 86 and 94 misses.
    const int ox = link->getX(), oy = link->getY();
    EXPECT_TRUE(link->hitTest(300 - ox, 93 - oy));
    EXPECT_TRUE(link->hitTest(300 - ox, 87 - oy));
    EXPECT_FALSE(link->hitTest(300 - ox, 94 - oy));
    EXPECT_FALSE(link->hitTest(300 - ox, 86 - oy));
}

TEST_F(XGUILinkTest, ATagSavesItsNameMarksTheDocumentAndADuplicateIsRefused)
{
    draw(*a, 0, *b, 0);
    XGUILink* other = draw(*a, 1, *b, 1);
    XLink* first = a->XgetOutputPoint(0)->outputLinks[0];
    XLink* second = a->XgetOutputPoint(1)->outputLinks[0];
    clearModified(*first);

    // An ampersand and quotes have to be escaped in XML, so this name also checks that the save
    // parses and gives back the same text.
    presenter.answer = "Main & \"left\"";
    linkView(a, 0)->XperformPopupAction(110);
    EXPECT_TRUE(first->isTag);
    EXPECT_EQ(first->tagName, "Main & \"left\"");
    EXPECT_TRUE(diagram.modified) << "a tag is an edit that a save must keep";

    XTestAppFolder folder;
    auto saved = juce::XmlDocument::parse(XwriteTestObject(diagram, folder.file("diagram.xml")));
    ASSERT_NE(saved, nullptr);
    bool found = false;
    std::function<void(const juce::XmlElement&)> find = [&](const juce::XmlElement& e)
    {
        found = found || (e.getStringAttribute("TAG") == "TRUE" && e.getStringAttribute("TAG_N") == first->tagName);
        for (auto* child : e.getChildIterator())
            find(*child);
    };
    find(*saved);
    EXPECT_TRUE(found);

    other->XperformPopupAction(110);
    EXPECT_FALSE(second->isTag);
    ASSERT_EQ(presenter.shown.size(), 3); // the two questions and the warning
    EXPECT_EQ(presenter.shown[2], "\"Main & \"left\"\" has already been used by another wire.\n\nPlease choose a "
                                  "different name.");

    clearModified(*first);
    linkView(a, 0)->XperformPopupAction(111);
    EXPECT_FALSE(first->isTag);
    EXPECT_TRUE(diagram.modified);
}

TEST_F(XGUILinkTest, RenamingATagToAUsedNameAnswersFalseAndChangesNothing)
{
    draw(*a, 0, *b, 0);
    draw(*a, 1, *b, 1);
    XLink* first = a->XgetOutputPoint(0)->outputLinks[0];
    XLink* second = a->XgetOutputPoint(1)->outputLinks[0];
    // The tags are set straight in the model, with no question shown, so the one message counted
    // below is the warning about the used name.
    first->isTag = second->isTag = true;
    first->tagName = "ONE";
    second->tagName = "TWO";

    juce::var used("TWO");
    EXPECT_FALSE(linkView(a, 0)->XupdatePropertyAttributes((DormekPropertyID) 199, used));
    EXPECT_EQ(first->tagName, "ONE");
    EXPECT_EQ(presenter.shown.size(), 1);

    clearModified(*first);
    juce::var fresh("THREE");
    EXPECT_TRUE(linkView(a, 0)->XupdatePropertyAttributes((DormekPropertyID) 199, fresh));
    EXPECT_EQ(first->tagName, "THREE");
    EXPECT_TRUE(diagram.modified);
}

TEST_F(XGUILinkTest, TheMenuOffersTagAndDeleteOnlyForTheOneSelectedOutputToInputWire)
{
    XGUILink* link = draw(*a, 0, *b, 0);
    editor->XdeSelectEverything();
    editor->XguiLinkSingleSelectRequestHandler(link);
    juce::PopupMenu menu;
    ASSERT_TRUE(link->XpreparePopup(&menu));
    juce::Array<int> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (!it.getItem().isSeparator)
            items.add(it.getItem().itemID);
    EXPECT_EQ(items, juce::Array<int>({ 110, 40 }));

    // In control mode the call still answers true but adds no items.
    link->XsetGUIOperatingMode(XGUI_CONTROL_MODE, true);
    juce::PopupMenu control;
    EXPECT_TRUE(link->XpreparePopup(&control));
    EXPECT_EQ(control.getNumItems(), 0);
}

TEST_F(XGUILinkTest, AWireBroughtBackWhileNewViewsAreSelectedComesSelectedWithBothEnds)
{
    // These locals hide the fixture's a and b, whose blocks stay on the canvas.
    XLoopBox* a = addBox(20, 20, 0, 1);
    XLoopBox* b = addBox(250, 60, 1, 0);
    editor->XcontainerUndoOperationStart();
    // Drawn between the start and end of an undo operation, the wire comes up selected without a
    // select request from the test.
    XGUILink* wire = draw(*a, 0, *b, 0);
    editor->XcontainerUndoOperationEnd();
    ASSERT_NE(wire, nullptr);
    // Without a bend the loop below would check nothing.
    ASSERT_GT(wire->XgetBendCount(), 0);

    EXPECT_TRUE(wire->XgetSelectState());
    EXPECT_TRUE(wire->startSelected);
    EXPECT_TRUE(wire->endSelected);
    for (int i = 0; i < wire->XgetBendCount(); ++i)
        EXPECT_TRUE(wire->XisBendSelected(i)) << "bend " << i;
    EXPECT_EQ(editor->XgetLinkSelection(), juce::Array<XGUILink*>({ wire }));
    EXPECT_EQ(editor->XgetLinkEndPoints(), juce::Array<XGUILink*>({ wire }));

    // Cleared, nothing of it stays listed.
    editor->xdeSelectAll();
    EXPECT_TRUE(editor->XgetLinkSelection().isEmpty());
    EXPECT_TRUE(editor->XgetLinkEndPoints().isEmpty());
    EXPECT_FALSE(wire->XgetSelectState());
}
