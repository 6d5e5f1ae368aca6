// The cables of a system diagram on an editing canvas in a real window: cables loaded through the
// safe reader with their type, ID and colour, drawn by the factory's cable views with their yellow
// labels; the label's text, size and place as the texts and the route change, the colours of the
// cable kinds, the selection and loop highlights, and the log lines of a cable outside an editor
// and of an unknown colour name.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include <gtest/gtest.h>
#include "gui/view/XGUISystemLink.h"
#include "model/component/XSystemLink.h"
#include "tests/gui/view/XGUISystemViewTestSupport.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestWindow.h"

namespace
{
// Box 1's outputs start their cables at (100, 40), (100, 50) and (100, 60). The first cable runs
// straight to box 2's first input; the second, saved with its first bend left of its start,
// ends at the third input (y 60); the network cable steps down at x 200 to the fourth (y 70).
const char* const C_diagram = R"(<TEST_DIAGRAM>
<COMPONENT DEF_ID="70000" COMP_ID="1" CH_OFFSET_DONE="TRUE" NAME="Source" X="20" Y="0" WIDTH="80" HEIGHT="90">
  <SA_OUT DEF_ID="280004" IO="1"><SA_LNK DEF_ID="290004" SRCID="1" SRCIDX="0" DSTID="2" DSTIDX="0"
    SX="100" SY="40" EX="300" EY="40" CABLE="12" CABLE_TYPE="CAT5" CABLE_COLOR="red"/></SA_OUT>
  <SA_OUT DEF_ID="280004" IO="1"><SA_LNK DEF_ID="290004" SRCID="1" SRCIDX="1" DSTID="2" DSTIDX="2" CABLE="&lt;7&gt;"
    SX="100" SY="50" EX="300" EY="60" T="2" P0X="60" P0Y="50" P1X="60" P1Y="60"/></SA_OUT>
  <NA_OUT DEF_ID="280002" IO="1"><NA_LNK DEF_ID="290002" SRCID="1" SRCIDX="2" DSTID="2" DSTIDX="3"
    SX="100" SY="60" EX="300" EY="70" T="2" P0X="200" P0Y="60" P1X="200" P1Y="70"/></NA_OUT>
</COMPONENT>
<COMPONENT DEF_ID="70000" COMP_ID="2" CH_OFFSET_DONE="TRUE" NAME="Sink" X="300" Y="0" WIDTH="100" HEIGHT="100">
  <SA_IN DEF_ID="280004"/><SA_IN DEF_ID="280004"/><SA_IN DEF_ID="280004"/><NA_IN DEF_ID="280002"/>
</COMPONENT>
</TEST_DIAGRAM>)";

juce::Colour xstroke(XGUILink* view)
{
    return view->getStrokeFill().colour;
}

float xthickness(XGUILink* view)
{
    return view->getStrokeType().getStrokeThickness();
}
} // namespace

class XGUISystemLinkWindowTest : public XSystemDiagramFixture
{
protected:
    /** The view of the cable that leaves output i of the source box. */
    XGUISystemLink* cable(int i)
    {
        auto* source = box(1);
        if (source == nullptr || i >= source->XgetOutputPoints().size())
            return nullptr;
        auto& views = source->XgetOutputPoints()[i]->outputLinkViews;
        return views.isEmpty() ? nullptr : dynamic_cast<XGUISystemLink*>(views[0]);
    }

    XSystemLink* model(int i) { return cable(i) != nullptr ? dynamic_cast<XSystemLink*>(cable(i)->XgetModel()) : nullptr; }

    /** The cable's model changed (as the property sheet reports it). */
    void changed(int i) { model(i)->sendSynchronousChangeMessage(); }
};

TEST_F(XGUISystemLinkWindowTest, LabelsShowTypeAndIDBesideTheStartAndFollowTheTexts)
{
    DZ_RUN_AS_WINDOW_TEST();
    ASSERT_TRUE(load(C_diagram));
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(cable(i), nullptr) << i;
    ASSERT_TRUE(showCanvas(420, 160));

    // "CAT5 ID:12": 10 bytes, 58 x 9 at (103, 40), on yellow, above the cables.
    juce::Label* first = cable(0)->XgetCableLabel();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cable(0)->XgetStart(), juce::Point<int>(100, 40));
    EXPECT_EQ(cable(0)->XgetBendCount(), 0);
    EXPECT_EQ(first->getText(), "CAT5 ID:12");
    EXPECT_EQ(first->getBounds(), juce::Rectangle<int>(103, 40, 58, 9));
    EXPECT_EQ(first->findColour(juce::Label::backgroundColourId).getARGB(), 0xFFFFFF00u);
    EXPECT_EQ(first->getParentComponent(), editor.get());
    EXPECT_GT(editor->getIndexOfChildComponent(first), editor->getIndexOfChildComponent(cable(0)));

    // The ID alone, as plain text; the first bend lies left of the start, so the label ends 3
    // left of it.
    juce::Label* second = cable(1)->XgetCableLabel();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getText(), "ID:<7>");
    ASSERT_EQ(cable(1)->XgetStart(), juce::Point<int>(100, 50));
    ASSERT_LT(cable(1)->XgetBendX(0), 100) << "the saved route was not kept";
    EXPECT_EQ(second->getBounds(), juce::Rectangle<int>(100 - 38 - 3, 50, 38, 9));
    // Neither text: no label.
    EXPECT_EQ(cable(2)->XgetCableLabel(), nullptr);

    juce::String message;
    EXPECT_TRUE(XmatchesReferencePictureOnceShown(
        [&] { return editor->createComponentSnapshot(editor->getLocalBounds()); },
        "tests/gui/view/XGUISystemCables.png", 40, message))
        << message;

    // A longer text widens the label; left of the start it stops at the canvas's edge.
    model(1)->cableType = "ABCDEFGHIJKLMNOPQRST";
    changed(1);
    ASSERT_EQ(cable(1)->XgetCableLabel(), second);
    EXPECT_EQ(second->getText(), "ABCDEFGHIJKLMNOPQRST ID:<7>");
    EXPECT_EQ(second->getBounds(), juce::Rectangle<int>(0, 50, 5 * 27 + 8, 9));
    // A text of 10,000 characters makes no label wider than the canvas.
    model(0)->cableType = juce::String::repeatedString("W", 10000);
    changed(0);
    EXPECT_EQ(first->getWidth(), editor->getWidth());

    // Moving the source box keeps the width and moves the label with the start.
    const int width = first->getWidth();
    auto* sourceModel = dynamic_cast<XSizableComponent*>(diagram.XgetChildComponent(1));
    sourceModel->y = 20;
    sourceModel->sendSynchronousChangeMessage();
    EXPECT_EQ(cable(0)->XgetStart().y, 60);
    EXPECT_EQ(first->getBounds(), juce::Rectangle<int>(103, 60, width, 9));

    // Clearing both texts deletes the label.
    model(0)->cableType = {};
    model(0)->cableID = {};
    changed(0);
    EXPECT_EQ(cable(0)->XgetCableLabel(), nullptr);
    for (auto* child : editor->getChildren())
        EXPECT_EQ(dynamic_cast<juce::Label*>(child) == nullptr || child == second, true);
}

TEST_F(XGUISystemLinkWindowTest, ColoursFollowTheCableAndTheHighlightsTheSelectionAndLoops)
{
    DZ_RUN_AS_WINDOW_TEST();
    ASSERT_TRUE(load(C_diagram));
    ASSERT_TRUE(showCanvas(420, 160));

    // Red by name; a plain cable in its default; a network cable darker.
    EXPECT_EQ(xstroke(cable(0)).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(xstroke(cable(1)).getARGB(), 0xFF2020A0u);
    EXPECT_EQ(xstroke(cable(2)).getARGB(), 0xFF202020u);
    EXPECT_NE(dynamic_cast<XGUISystemNetworkLink*>(cable(2)), nullptr);

    // Selected as a whole (no bends): orange and 4 thick; deselected: its colour at 1.
    cable(0)->XsetSelectState(true);
    EXPECT_EQ(xstroke(cable(0)).getARGB(), 0xFFFFA500u);
    EXPECT_EQ(xthickness(cable(0)), 4.0f);
    cable(0)->XsetSelectState(false);
    EXPECT_EQ(xstroke(cable(0)).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(xthickness(cable(0)), 1.0f);
    // Selected with its bends not selected: its own colour, thin.
    cable(1)->XsetSelectState(true);
    EXPECT_EQ(xstroke(cable(1)).getARGB(), 0xFF2020A0u);
    EXPECT_EQ(xthickness(cable(1)), 1.0f);
    cable(1)->XsetSelectState(false);

    // On a loop: red and 4 thick; off it: its colour at 1.
    cable(2)->XshowLinkLoop(true);
    EXPECT_EQ(xstroke(cable(2)).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(xthickness(cable(2)), 4.0f);
    cable(2)->XshowLinkLoop(false);
    EXPECT_EQ(xstroke(cable(2)).getARGB(), 0xFF202020u);
    EXPECT_EQ(xthickness(cable(2)), 1.0f);

    // A new colour name is taken at the next model change, selected or not.
    cable(1)->XsetSelectState(true);
    model(1)->cableColour = "green";
    changed(1);
    EXPECT_EQ(xstroke(cable(1)).getARGB(), juce::Colours::green.getARGB());
    cable(1)->XsetSelectState(false);
}

TEST_F(XGUISystemLinkWindowTest, AnUnknownColourHidesTheCableAndIsReportedOnceWithoutTheUsersText)
{
    XTestLogCapture log;
    ASSERT_TRUE(load(C_diagram));
    ASSERT_NE(cable(0), nullptr);
    model(0)->cableColour = "reddishh";
    for (int i = 0; i < 3; ++i)
        changed(0);
    EXPECT_EQ(xstroke(cable(0)).getARGB(), 0x00000000u);
    EXPECT_EQ(log.count("Unknown cable colour"), 1) << log.lines().joinIntoString("\n");
    EXPECT_EQ(log.count("Source component:1 Output:0"), 1);
    EXPECT_EQ(log.count("reddishh"), 0);
    // The transparent name the property sheet offers is a colour, not a typo.
    model(1)->cableColour = "TransparentBlack";
    changed(1);
    EXPECT_EQ(log.count("Unknown cable colour"), 1);

    // Outside an editor the cable shows no label and says so at every path update.
    XSystemLink* link = model(2);
    std::unique_ptr<XBaseObject> loose(XBaseObject::XcreateObject(link->guiObjectID, nullptr, link));
    auto* view = dynamic_cast<XGUISystemLink*>(loose.get());
    ASSERT_NE(view, nullptr);
    link->cableID = "9";
    view->XinstantiateGUIChildObject();
    EXPECT_EQ(view->XgetLabelText(), "ID:9");
    EXPECT_EQ(view->XgetCableLabel(), nullptr);
    EXPECT_GE(log.count("XGUISystemLink->xupdateCableLabel : Null container to show label"), 1);
}
