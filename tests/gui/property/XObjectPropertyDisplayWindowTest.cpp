// The property sheet beside a real editing canvas in the editor test host's window, driven by
// xdotool: two blocks selected with the mouse and a position typed for both, the sheet compared with its picture; then a title's tooltip shown by resting the pointer on it,
// and none on a title without one.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include "tests/gui/view/XEditorCanvasTestSupport.h"
#include "core/XTooltips.h"
#include "gui/property/XObjectPropertyDisplay.h"
#include "tests/support/XTestWindow.h"

namespace
{
/** A named container whose own rows are the resource rows 44 and 52. */
class XResourceRows : public XUndoableContainer
{
public:
    XResourceRows() { objectID = 130017; }
    bool XloadPropertyAttributes(XPropertyDataList& list, bool, bool) override
    {
        list.XaddPropertyData(44, true, 95.0);
        list.XaddPropertyData(52, true, 12.5);
        return true;
    }
};

using XObjectPropertyDisplayWindowTest = XEditorCanvasFixture;

TEST_F(XObjectPropertyDisplayWindowTest, EditsTwoSelectedBlocksAndShowsTitleTooltips)
{
    DZ_RUN_AS_WINDOW_TEST();
    host = std::make_unique<XEditorTestHost>(1060, 600);
    ASSERT_TRUE(host->XloadFixture("editor/blocks_project.xml"));
    editor = host->XopenEditor();
    XObjectPropertyDisplay sheet;
    juce::Viewport scroll;
    scroll.setViewedComponent(&sheet, false);
    sheet.viewWidth = 260;
    sheet.viewHeight = 600;
    host->XsetSideComponent(&scroll, 260);
    ASSERT_TRUE(host->XshowAt(20, 40));

    // Spare, then Desk with Ctrl: both selected by the user, handed to the sheet.
    ASSERT_TRUE(XclickWhenSeen(*viewOf(C_spare)));
    ASSERT_TRUE(XpointWhenSeen(*viewOf(C_desk), { 20, 20 }));
    ASSERT_TRUE(Xxdotool({ "keydown", "ctrl", "click", "1", "keyup", "ctrl" }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return editor->XgetComponentSelection().size() == 2; }));
    sheet.XloadSelection(editor->XgetComponentSelection(), editor->XgetLinkSelection(), editor->XgetPointSelection(),
                         editor, &project(), true, true);
    ASSERT_TRUE(sheet.XisRowShown(3));
    project().XclearUndoBuffer();

    // X typed: both blocks move there in one group.
    auto* xBox = dynamic_cast<XBaseInputTextBox*>(sheet.XgetWidget(3));
    ASSERT_TRUE(XclickToFocus(xBox->XgetField()));
    ASSERT_TRUE(Xxdotool({ "key", "ctrl+a", "type", "250" }));
    ASSERT_TRUE(Xxdotool({ "key", "Return" }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return block(C_spare)->x == 250 && block(C_desk)->x == 250; }));
    EXPECT_EQ(undoStack(), "GMM");

    juce::String message;
    EXPECT_TRUE(XmatchesReferencePictureOnceShown([&] { return host->XreadWindowPicture({ 800, 0, 260, 420 }); },
                                                  "tests/gui/property/XObjectPropertyDisplaySheet.png", 300, message))
        << message;

    // Resting on a title with a tooltip shows it; on one without, nothing.
    XResourceRows rows;
    XBaseEditor canvas(&rows);
    sheet.XloadSelection({}, {}, {}, &canvas, nullptr, true, true);
    juce::TooltipWindow tips(nullptr, 300);
    const auto rest = [&](int id) {
        auto* label = sheet.XgetTitleLabel(id);
        return XpointWhenSeen(*label, label->getLocalBounds().getCentre());
    };
    ASSERT_TRUE(rest(44));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return tips.isVisible(); }, 5000));
    EXPECT_EQ(tips.getTipFor(*sheet.XgetTitleLabel(44)), XTooltips::XgetTooltip(84, 0) + "1.");
    ASSERT_TRUE(rest(52));
    EXPECT_TRUE(XwaitForWindowMessages([&] { return !tips.isVisible(); }, 5000));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(800);
    EXPECT_FALSE(tips.isVisible()) << "a title without a tooltip shows none";
    host->XsetSideComponent(nullptr, 0);
    host->removeFromDesktop();
}
} // namespace
