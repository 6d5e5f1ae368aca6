/*
 * Plays drags between the points of two blocks without a window: outputs are selected through the
 * editor's request handlers, then the drag and drop callbacks are called directly. Results are
 * checked on the sides that must agree, which are the links in the model, the link views held at
 * both ends, the editor's selection lists and the saved XML. A drag carries the editor's current
 * point selection, so outputs are selected before they are dragged.
 */
#include <gtest/gtest.h>
#include "tests/gui/view/XGUISchematicTestSupport.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
/** (source index, destination index) of every link element of a saved diagram. */
juce::Array<juce::Point<int>> xsavedLinks(const juce::String& text)
{
    juce::Array<juce::Point<int>> links;
    auto root = juce::XmlDocument::parse(text);
    // Text that does not parse gives an empty list, so the caller's size check fails and prints
    // the text.
    if (root == nullptr)
        return links;
    std::function<void(juce::XmlElement&)> walk = [&](juce::XmlElement& element)
    {
        if (element.hasAttribute("DSTID"))
            links.add({ element.getIntAttribute("SRCIDX"), element.getIntAttribute("DSTIDX") });
        for (auto* child : element.getChildIterator())
            walk(*child);
    };
    walk(*root);
    return links;
}

/** Counts the displays reported selected. */
struct XSelectedCounter : XSelectableDisplayListener
{
    void XdisplaySelectedRequest(XBaseContainer*) override { ++selected; }
    void XdisplayPresetModifiedRequest(unsigned short) override {}
    void XdisplaySwipeRequest(DormekSwipeType) override {}
    void XdisplayZoomChangeRequest(float) override {}
    int selected = 0;
};

class XGUIIOTest : public XSchematicFixture
{
protected:
    /** Selects outputs 2, 3 and 5 of source as a user's presses would. */
    void selectOutputs(XComponent* source, std::initializer_list<int> indexes)
    {
        for (int i : indexes)
            editor->XguiIOMultipleSelectRequestHandler(output(source, i));
    }
};
} // namespace

TEST_F(XGUIIOTest, SelectedOutputsDroppedOnAnInputLinkByTheirDistancesAndSave)
{
    XLoopBox* a = addBox(50, 50, 0, 6);
    XLoopBox* b = addBox(400, 50, 8, 0);
    selectOutputs(a, { 2, 3, 5 });

    // The carried output 2 meets input 4 and the others keep their distance from it: 3 lands on 4
    // + 1 = 5, and 5 on 4 + 3 = 7. Eight inputs, 0 to 7, are just enough.
    ASSERT_TRUE(dragOnto(*output(a, 2), *input(b, 4), true));

    // Offsets 0, 1 and 3 from the first selected output.
    EXPECT_EQ(a->XgetOutputPoint(3)->ioDragOffset, 1);
    EXPECT_EQ(a->XgetOutputPoint(5)->ioDragOffset, 3);
    for (int i : { 2, 3, 5 })
        ASSERT_EQ(a->XgetOutputPoint(i)->outputLinks.size(), 1) << i;
    // Each drawn link has its view on the canvas, attached to both points, and is selected.
    EXPECT_EQ(editor->XgetLinkSelection().size(), 3);
    EXPECT_EQ(input(b, 7)->inputLinkView, output(a, 5)->outputLinkViews[0]);
    // The drop highlight went with the drop.
    EXPECT_TRUE(XGUIIO::C_draggingDestPoints.isEmpty());
    EXPECT_FALSE(input(b, 5)->dropHighlight);

    XTestAppFolder folder;
    const juce::String saved = XwriteTestObject(diagram, folder.file("diagram.xml"));
    const auto links = xsavedLinks(saved);
    ASSERT_EQ(links.size(), 3) << saved;
    EXPECT_TRUE(links.contains({ 2, 4 }));
    EXPECT_TRUE(links.contains({ 3, 5 }));
    EXPECT_TRUE(links.contains({ 5, 7 }));
}

TEST_F(XGUIIOTest, APressOnASelectedPointKeepsTheSelectionAndOneOnAnotherClearsEveryList)
{
    XLoopBox* a = addBox(50, 50, 0, 3);
    XLoopBox* b = addBox(400, 50, 3, 0);
    XGUILink* wire = draw(*a, 0, *b, 0);
    ASSERT_NE(wire, nullptr);
    XSelectedCounter owner;
    editor->displayListeners.add(&owner);
    editor->XguiComponentMultipleSelectRequestHandler(viewOf(b));
    editor->XguiLinkMultipleSelectRequestHandler(wire);
    selectOutputs(a, { 0, 1 });
    // The selected source point put its wire in the end-point list.
    EXPECT_EQ(editor->XgetLinkEndPoints(), juce::Array<XGUILink*>({ wire }));

    // Selecting block b selected its three inputs with it.
    output(a, 1)->XtriggerContainerSelect();
    EXPECT_EQ(editor->XgetPointSelection().size(), 5);
    EXPECT_EQ(editor->XgetLinkSelection().size(), 1);
    EXPECT_EQ(editor->XgetComponentSelection().size(), 1);
    EXPECT_EQ(owner.selected, 0);

    // Output 2 was not selected, so this press replaces the selection and reports once to the
    // listener; the press above kept the selection and reported nothing.
    output(a, 2)->XtriggerContainerSelect();
    EXPECT_EQ(editor->XgetPointSelection(), juce::Array<XGUIIO*>({ output(a, 2) }));
    EXPECT_TRUE(editor->XgetLinkSelection().isEmpty());
    EXPECT_TRUE(editor->XgetComponentSelection().isEmpty());
    EXPECT_TRUE(editor->XgetLinkEndPoints().isEmpty());
    EXPECT_FALSE(output(a, 0)->XgetSelectState());
    EXPECT_FALSE(wire->XgetSelectState());
    EXPECT_EQ(owner.selected, 1);
    // owner is a local while editor lives until TearDown, so it must leave the listener list here.
    // The checks after add are EXPECT, which does not return early, so a failed one still reaches
    // this line.
    editor->displayListeners.remove(&owner);
}

// Offsets 0, 1 and 3 from input 4 give 4, 5 and 7, but b has inputs 0 to 5. One point out of range
// refuses the whole drag, including the two that would fit.
TEST_F(XGUIIOTest, ADropWhoseLastPointFallsBeyondTheInputsIsRefusedWhole)
{
    XLoopBox* a = addBox(50, 50, 0, 6);
    XLoopBox* b = addBox(400, 50, 6, 0);
    selectOutputs(a, { 2, 3, 5 });

    // The steps of dragOnto are spelled out because that helper ends a refused drag with
    // itemDragExit; stopping after the interest check shows that the check itself lit no input.
    juce::var description;
    ASSERT_TRUE(output(a, 2)->XprepareDrag(description));
    juce::DragAndDropTarget::SourceDetails details(description, output(a, 2), {});
    EXPECT_FALSE(input(b, 4)->isInterestedInDragSource(details));
    for (auto* point : viewOf(b)->XgetInputPoints())
        EXPECT_FALSE(point->dropHighlight);
    EXPECT_EQ(a->XgetOutputPoint(2)->outputLinks.size(), 0);
}

TEST_F(XGUIIOTest, DropRulesFollowTypeBehaviourAndOwner)
{
    XLoopBox* a = addBox(50, 50, 2, 2);
    XLoopBox* b = addBox(400, 50, 2, 2);
    editor->XguiIOSingleSelectRequestHandler(output(a, 0));
    // With drop false, dragOnto asks for interest and then leaves the target, so these checks add
    // no link that could sway the next one.
    EXPECT_FALSE(dragOnto(*output(a, 0), *output(b, 0), false)) << "an output refuses an output";
    EXPECT_FALSE(dragOnto(*output(a, 0), *input(a, 0), false)) << "no link from a block to itself";
    draw(*a, 1, *b, 0);
    EXPECT_FALSE(dragOnto(*output(a, 0), *input(b, 0), false)) << "an input holds one link";
    EXPECT_TRUE(dragOnto(*output(a, 0), *input(b, 1), false));
}

TEST_F(XGUIIOTest, ALinkClosingALoopIsRefusedWithTheWarningAndLeavesNoRedWire)
{
    XLoopBox* a = addBox(50, 50, 1, 1);
    XLoopBox* b = addBox(400, 50, 1, 1);
    XGUILink* ab = draw(*a, 0, *b, 0);
    ASSERT_NE(ab, nullptr);
    editor->XguiIOSingleSelectRequestHandler(output(b, 0));

    // The wire from a to b exists, so following a's outputs reaches b, the source of the new link.
    // The interest check does not refuse loops: the drag is accepted and the drop is what fails,
    // so this answers true.
    EXPECT_TRUE(dragOnto(*output(b, 0), *input(a, 0), true));

    EXPECT_EQ(presenter.shown, juce::StringArray("Signal loop has been detected.  Cannot add in such link."));
    EXPECT_EQ(b->XgetOutputPoint(0)->outputLinks.size(), 0);
    EXPECT_EQ(ab->getStrokeFill().colour, juce::Colours::black);
    EXPECT_FLOAT_EQ(ab->getStrokeType().getStrokeThickness(), 1.0f);
}

TEST_F(XGUIIOTest, HitAreaIncludesBothEdges)
{
    XLoopBox* a = addBox(50, 50, 1, 0);
    XGUIIO* point = input(a, 0);
    // A point is 15 x 10, and a usual JUCE bounds test would leave out x 15 and y 10. Here both
    // count as hits, and misses start at 16 and 11.
    EXPECT_TRUE(point->hitTest(15, 10));
    EXPECT_TRUE(point->hitTest(0, 0));
    EXPECT_FALSE(point->hitTest(16, 0));
    EXPECT_FALSE(point->hitTest(0, 11));
}

TEST_F(XGUIIOTest, DeletingALinkInTheModelTakesItsViewOffTheCanvas)
{
    XLoopBox* a = addBox(50, 50, 0, 1);
    XLoopBox* b = addBox(400, 50, 1, 0);
    XGUILink* view = draw(*a, 0, *b, 0);
    ASSERT_NE(view, nullptr);
    // A SafePointer turns null when its component is deleted, so it tells a deleted view from one
    // merely taken off the canvas, without reading a dangling pointer.
    juce::Component::SafePointer<juce::Component> watched(view);
    EXPECT_TRUE(editor->isParentOf(view));

    XLink* link = a->XgetOutputPoint(0)->outputLinks[0];
    a->XgetOutputPoint(0)->XnotifyOutputLinkDeleted(link);

    EXPECT_EQ(watched.getComponent(), nullptr);
    EXPECT_TRUE(output(a, 0)->outputLinkViews.isEmpty());
    EXPECT_EQ(input(b, 0)->inputLinkView, nullptr);
}

TEST_F(XGUIIOTest, ALoadedDocumentsWiresAttachToThePointsAtBothEnds)
{
    // The canvas of the fixture is made again over the loaded diagram.
    editor.reset();
    diagram.defaultInputs = 2;
    diagram.defaultOutputs = 2;
    // Two blocks of two inputs and two outputs, with one link from output 1 of block 1 to input 1
    // of block 2. It starts at the right edge, 50 + 120 = 170, and its stored route turns at (200,
    // 100) and (200, 250).
    auto root = juce::XmlDocument::parse(
        "<TEST_DIAGRAM DEF_ID=\"130017\">"
        "<COMPONENT DEF_ID=\"70000\" COMP_ID=\"1\" X=\"50\" Y=\"50\" WIDTH=\"120\" HEIGHT=\"150\" NUM_IN_IO=\"2\" "
        "NUM_OUT_IO=\"2\" CH_OFFSET_DONE=\"TRUE\">"
        "<SA_IN DEF_ID=\"280004\" PT=\"4\" NU=\"0\"></SA_IN><SA_IN DEF_ID=\"280004\" PT=\"4\" NU=\"1\"></SA_IN>"
        "<SA_OUT DEF_ID=\"280004\" PT=\"4\" IO=\"1\" NU=\"0\"></SA_OUT>"
        "<SA_OUT DEF_ID=\"280004\" PT=\"4\" IO=\"1\" NU=\"1\"><SA_LNK DEF_ID=\"290004\" SRCID=\"1\" DSTID=\"2\" "
        "SRCIDX=\"1\" DSTIDX=\"1\" SX=\"170\" SY=\"100\" EX=\"400\" EY=\"250\" T=\"2\" P0X=\"200\" P0Y=\"100\" "
        "P1X=\"200\" P1Y=\"250\"></SA_LNK></SA_OUT></COMPONENT>"
        "<COMPONENT DEF_ID=\"70000\" COMP_ID=\"2\" X=\"400\" Y=\"200\" WIDTH=\"120\" HEIGHT=\"150\" NUM_IN_IO=\"2\" "
        "NUM_OUT_IO=\"2\" CH_OFFSET_DONE=\"TRUE\">"
        "<SA_IN DEF_ID=\"280004\" PT=\"4\" NU=\"0\"></SA_IN><SA_IN DEF_ID=\"280004\" PT=\"4\" NU=\"1\"></SA_IN>"
        "<SA_OUT DEF_ID=\"280004\" PT=\"4\" IO=\"1\" NU=\"0\"></SA_OUT><SA_OUT DEF_ID=\"280004\" PT=\"4\" IO=\"1\" "
        "NU=\"1\"></SA_OUT></COMPONENT></TEST_DIAGRAM>");
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(diagram.XloadXML(root.get()));
    // addBox sets this on its boxes; loaded blocks need it before the canvas builds their views,
    // so that the test's block view class is the one created.
    for (auto* child : diagram.XgetChildren())
        child->guiObjectID = C_testBlockViewID;

    editor = std::make_unique<XBaseEditor>(&diagram);
    editor->XinstantiateContainerGUIComponent();

    auto* source = dynamic_cast<XComponent*>(diagram.XgetChildComponent(1));
    auto* destination = dynamic_cast<XComponent*>(diagram.XgetChildComponent(2));
    XGUILink* link = linkView(source, 1);
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(editor->isParentOf(link));
    EXPECT_EQ(link->XgetSourceView(), viewOf(source));
    EXPECT_EQ(link->XgetDestinationView(), viewOf(destination));
    EXPECT_EQ(input(destination, 1)->inputLinkView, link);
    EXPECT_EQ(link->XgetLinkType(), 2) << "a stored route is kept";
    EXPECT_EQ(link->XgetBendX(0), 200);
}
