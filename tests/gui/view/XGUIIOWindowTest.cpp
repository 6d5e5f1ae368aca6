// A schematic canvas in a real window under the virtual display, wired by xdotool as a user would:
// a press selects an output, a drag carries it onto an input of another block, the drop draws the
// wire, and the picture shows it on its route; several selected outputs carried together draw one
// wire each.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include <gtest/gtest.h>
#include "tests/gui/view/XGUISchematicTestSupport.h"
#include "tests/gui/view/XGUIViewTestSupport.h"
#include "tests/support/XTestWindow.h"

class XGUIIOWindowTest : public XSchematicFixture
{
protected:
    /** The bottom-right corner of the screen, clear of the panel windows of other tests. */
    const juce::Point<int> origin { 870, 760 };

    /** Shows the canvas in its own window at origin; false when it did not show. */
    bool showCanvas()
    {
        editor->setBounds(origin.x, origin.y, 400, 260);
        editor->setAlwaysOnTop(true);
        editor->addToDesktop(0);
        editor->setVisible(true);
        if (!XwaitForMessages([&] { return editor->isShowing() && editor->getPeer() != nullptr; }))
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
        return true;
    }

    /** Presses at from (screen), moves in eight steps to to and releases there. */
    bool dragOnScreen(juce::Point<int> from, juce::Point<int> to)
    {
        juce::StringArray words{ "mousedown", "1" };
        for (int step = 1; step <= 8; ++step)
        {
            const auto p = from + (to - from) * step / 8;
            words.addArray({ "mousemove", juce::String(p.x), juce::String(p.y), "sleep", "0.05" });
        }
        words.addArray({ "sleep", "0.2", "mouseup", "1" });
        return Xxdotool(words);
    }
};

TEST_F(XGUIIOWindowTest, DraggingAnOutputOntoAnInputDrawsTheRoutedWire)
{
    DZ_RUN_AS_WINDOW_TEST();
    XLoopBox* a = addBox(20, 20, 0, 2);
    XLoopBox* b = addBox(250, 60, 2, 0);

    ASSERT_TRUE(showCanvas());

    // Output 0 of A sits at (122, 55) in the canvas, input 1 of B at (253, 105); both 15 x 10.
    const auto from = origin + juce::Point<int>(129, 60);
    const auto to = origin + juce::Point<int>(260, 110);
    // A press before the port has seen the pointer would miss it on a busy display.
    ASSERT_TRUE(XpointWhenSeen(*output(a, 0), from - origin - juce::Point<int>(122, 55)));
    ASSERT_TRUE(dragOnScreen(from, to));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return a->XgetOutputPoint(0)->outputLinks.size() == 1; }))
        << "the drop drew no wire";

    XLink* link = a->XgetOutputPoint(0)->outputLinks[0];
    EXPECT_EQ(link->dstCompID, b->componentID);
    EXPECT_EQ(link->dstInIndex, 1);
    XGUILink* view = linkView(a, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(editor->isParentOf(view));
    // From (140, 60) right to the channel at 170, down to 110, on to the input at 250.
    EXPECT_EQ(view->XgetStart(), juce::Point<int>(140, 60));
    EXPECT_EQ(view->XgetBendX(0), 170);
    EXPECT_EQ(view->XgetBendY(1), 110);

    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    const juce::Image picture = editor->createComponentSnapshot(editor->getLocalBounds());
    // The vertical run of the wire at x 170, half way down, is drawn over the canvas beside it.
    const auto canvas = picture.getPixelAt(200, 85);
    EXPECT_TRUE(picture.getPixelAt(170, 85) != canvas || picture.getPixelAt(169, 85) != canvas);
    EXPECT_EQ(picture.getPixelAt(185, 85), canvas);
    editor->removeFromDesktop();
}

TEST_F(XGUIIOWindowTest, DraggingTheMiddleOfAWireSplitsItIntoADetour)
{
    DZ_RUN_AS_WINDOW_TEST();
    XLoopBox* a = addBox(20, 20, 0, 1);
    XLoopBox* b = addBox(250, 60, 1, 0);
    XGUILink* link = draw(*a, 0, *b, 0);
    ASSERT_NE(link, nullptr);
    // (140, 60) right to the channel at 170, down to 100, on to (250, 100).
    ASSERT_EQ(link->XgetLinkType(), 2);
    ASSERT_EQ(link->XgetBendX(0), 170);
    ASSERT_EQ(link->XgetBendY(1), 100);

    ASSERT_TRUE(showCanvas());

    // A press on the vertical run half way down and a drag 50 px to the right.
    const auto from = origin + juce::Point<int>(170, 80);
    ASSERT_TRUE(XpointWhenSeen(*editor, from - origin));
    juce::StringArray words{ "mousedown", "1" };
    for (int step = 1; step <= 5; ++step)
        words.addArray({ "mousemove", juce::String(from.x + 10 * step), juce::String(from.y), "sleep", "0.05" });
    words.addArray({ "sleep", "0.2", "mouseup", "1" });
    ASSERT_TRUE(Xxdotool(words));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !XGUILink::C_splittingLink && link->XgetLinkType() == 3; }))
        << "type " << link->XgetLinkType();

    // The detour leaves the old run at the grab point and comes back on the end's row.
    EXPECT_EQ(link->XgetBendCount(), 4);
    EXPECT_EQ(juce::Point<int>(link->XgetBendX(1), link->XgetBendY(1)), juce::Point<int>(170, 80));
    EXPECT_EQ(link->XgetBendY(2), 80);
    EXPECT_GE(link->XgetBendX(2), 210);
    EXPECT_EQ(link->XgetBendX(3), link->XgetBendX(2));
    EXPECT_EQ(link->XgetBendY(3), 100);
    XLink* model = a->XgetOutputPoint(0)->outputLinks[0];
    EXPECT_EQ(model->linkType, 3);
    EXPECT_EQ(model->xPoints[2], link->XgetBendX(2));
    editor->removeFromDesktop();
}

TEST_F(XGUIIOWindowTest, DraggingThreeSelectedOutputsOntoOneInputDrawsThreeWires)
{
    DZ_RUN_AS_WINDOW_TEST();
    XLoopBox* a = addBox(20, 20, 0, 3);
    XLoopBox* b = addBox(250, 20, 3, 0);

    ASSERT_TRUE(showCanvas());

    // A click on the first output, Ctrl with a click on the two others (each pointed at until
    // the point itself has seen the pointer).
    ASSERT_TRUE(XclickWhenSeen(*output(a, 0)));
    for (int i : { 1, 2 })
    {
        ASSERT_TRUE(XpointWhenSeen(*output(a, i), output(a, i)->getLocalBounds().getCentre()));
        ASSERT_TRUE(Xxdotool({ "keydown", "ctrl", "click", "1", "keyup", "ctrl" }));
    }
    ASSERT_TRUE(XwaitForWindowMessages([&] { return editor->XgetPointSelection().size() == 3; }))
        << editor->XgetPointSelection().size() << " outputs selected";

    // The press that starts the drag lands on a selected output and keeps the other two.
    auto centreOf = [&](XGUIIO* point) { return editor->getLocalPoint(point, point->getLocalBounds().getCentre()); };
    const auto from = origin + centreOf(output(a, 0));
    const auto to = origin + centreOf(input(b, 0));
    ASSERT_TRUE(XpointWhenSeen(*output(a, 0), output(a, 0)->getLocalBounds().getCentre()));
    ASSERT_TRUE(dragOnScreen(from, to));
    auto wires = [&]
    {
        int n = 0;
        for (int i = 0; i < 3; ++i)
            n += a->XgetOutputPoint(i)->outputLinks.size();
        return n;
    };
    ASSERT_TRUE(XwaitForWindowMessages([&] { return wires() == 3; })) << wires() << " wires drawn";

    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(a->XgetOutputPoint(i)->outputLinks.size(), 1) << "output " << i;
        XLink* link = a->XgetOutputPoint(i)->outputLinks[0];
        EXPECT_EQ(link->dstCompID, b->componentID);
        EXPECT_EQ(link->dstInIndex, i);
    }
    // The new wires come up selected as a whole.
    EXPECT_EQ(editor->XgetLinkSelection().size(), 3);
    editor->removeFromDesktop();
}
