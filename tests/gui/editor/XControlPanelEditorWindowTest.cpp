// The control-panel editor in the editor test host's real window beside the library panel, driven
// by xdotool: the empty red page with its grid and hint (compared with a picture), a label dragged
// from the library tree onto the grid, a 3rd-party control refused, the label deleted by its key,
// the page saved and read back, and in control mode a DSP widget's default tooltip shown by hovering
// while a drag from the tree adds nothing.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include "gui/editor/XComponentSelectionDisplay.h"
#include "gui/editor/XSidePanel.h"
#include "gui/control/XGUIControlComponent.h"
#include "tests/gui/editor/XControlPanelEditorTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestWindow.h"

namespace
{
class XControlPanelEditorWindowTest : public XControlPanelEditorFixture
{
protected:
    void TearDown() override
    {
        XControlPanelEditorFixture::TearDown();
        XdeleteSidePanels();
    }

    /** The editor's top-left area as the window shows it. */
    juce::Image editorPicture(int w, int h)
    {
        return host->XreadWindowPicture(host->getLocalArea(editor, juce::Rectangle<int>(0, 0, w, h)));
    }
};

TEST_F(XControlPanelEditorWindowTest, DropsHintBackgroundAndTooltipsAsTheUserSeesThem)
{
    DZ_RUN_AS_WINDOW_TEST();
    page->backgroundColour = "red";
    page->XnotifyBackgroundChanged();
    ASSERT_NE(XComponentSelectionPanel::C_Singleton, nullptr) << "the editor's first refresh makes the panels";
    auto& display = XComponentSelectionPanel::C_Singleton->XgetDisplay();
    host->XplaceSidePanels(240, 160);
    ASSERT_TRUE(host->XshowAt(20, 40));

    // The empty page: red under the dark grid tile, and the hint.
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePictureOnceShown([&] { return editorPicture(480, 260); },
                                                  "tests/gui/editor/XControlPanelEditorEmptyPage.png", 300, message))
        << message;

    // A label dragged from the tree to (37, 54) lands at (30, 50).
    auto& tree = display.XgetTreeView();
    auto* labelLeaf = XleafNamed(tree.getRootItem(), "Label");
    auto* thirdPartyLeaf = XleafNamed(tree.getRootItem(), "3rd Party Control Button");
    ASSERT_NE(labelLeaf, nullptr);
    ASSERT_NE(thirdPartyLeaf, nullptr);
    // The rows to drag from, once the tree shows them.
    const auto rowOf = [](XTreeLeafItem* leaf) { return leaf->getItemPosition(true).getCentre(); };
    ASSERT_TRUE(XwaitForWindowMessages([&] {
        return tree.isShowing() && !labelLeaf->getItemPosition(true).isEmpty()
               && tree.getLocalBounds().contains(rowOf(labelLeaf)) && tree.getLocalBounds().contains(rowOf(thirdPartyLeaf));
    }));
    const auto onPage = [&](int x, int y) { return tree.getLocalPoint(editor, juce::Point<int>(x, y)); };
    ASSERT_TRUE(XdragOnScreen(tree, rowOf(labelLeaf), onPage(37, 54), 6));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return page->XgetChildren().size() == 1; }));
    EXPECT_EQ(at(lastChild()), "30,50");
    EXPECT_EQ(editor->XgetComponentSelection().size(), 1);

    // A 3rd-party control is refused with its description; nothing is added.
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !display.isDragAndDropActive(); }));
    ASSERT_TRUE(XdragOnScreen(tree, rowOf(thirdPartyLeaf), onPage(200, 200), 6));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return presenter.shown.size() == 1; }));
    EXPECT_EQ(presenter.shown[0],
              "This control panel does not support the following object type: \n\n    - 3rd Party Control Button");
    EXPECT_EQ(page->XgetChildren().size(), 1);

    // The label on the page and no hint.
    EXPECT_TRUE(XmatchesReferencePictureOnceShown([&] { return editorPicture(480, 260); },
                                                  "tests/gui/editor/XControlPanelEditorWithLabel.png", 300, message))
        << message;

    // Saved and read back: the label where it was dropped.
    XTestAppFolder folder;
    auto saved = host->XsaveAndReadBack(folder.file("page.xml"));
    ASSERT_NE(saved, nullptr);
    auto* element = saved->getChildByName("COMPONENT");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getIntAttribute("DEF_ID"), (int) C_labelID);
    EXPECT_EQ(element->getIntAttribute("X"), 30);
    EXPECT_EQ(element->getIntAttribute("Y"), 50);

    // The refused drop left nothing selected: a click selects the label and Delete takes it away.
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !display.isDragAndDropActive(); }));
    host->toFront(true);
    auto* labelView = dynamic_cast<juce::Component*>(editor->XgetChildComponent(lastChild()->componentID));
    ASSERT_NE(labelView, nullptr);
    ASSERT_TRUE(XclickWhenSeen(*labelView, { 5, 5 }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return editor->XgetComponentSelection().size() == 1; }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return editor->hasKeyboardFocus(true); }));
    ASSERT_TRUE(Xxdotool({ "key", "Delete" }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return page->XgetChildren().isEmpty(); }));

    // Control mode: a DSP widget (a signal LED) on channel 0 of P1 shows "Ch 1 P1" when the pointer
    // rests on it, and a drag from the tree adds nothing.
    auto* dial = dynamic_cast<XControlBaseComponent*>(make(*page, 112006, 300, 120, 80, 80));
    ASSERT_NE(dial, nullptr);
    ASSERT_TRUE(dial->XaddDSPParameter(gainParameter(0, 0, 1).release()));
    dial->alwaysOnline = true; // no device answers here: an offline widget lies under its grey cover
    page->XaddChild(dial);
    editor->XsetEditingState(false);
    auto* view = dynamic_cast<XGUIControlComponent*>(editor->XgetChildComponent(dial->componentID));
    ASSERT_NE(view, nullptr);
    juce::TooltipWindow tips(nullptr, 300);
    // The tip is the view's own: the pointer rests where no part of the widget lies.
    juce::Point<int> bare(-1, -1);
    for (int y = 1; y < view->getHeight() && bare.x < 0; y += 2)
        for (int x = 1; x < view->getWidth() && bare.x < 0; x += 2)
            if (view->getComponentAt(x, y) == view)
                bare = { x, y };
    ASSERT_GE(bare.x, 0);
    ASSERT_TRUE(XpointWhenSeen(*view, bare));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return tips.isVisible(); }, 5000));
    EXPECT_EQ(tips.getTipFor(*view), "Ch 1 P1");
    ASSERT_TRUE(XdragOnScreen(tree, rowOf(labelLeaf), onPage(37, 300), 6));
    // A drop is delivered with the release, before the drag ends.
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !display.isDragAndDropActive(); }));
    EXPECT_EQ(page->XgetChildren().size(), 1);
    host->removeFromDesktop();
}
} // namespace
