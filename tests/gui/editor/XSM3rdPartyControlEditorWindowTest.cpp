// The 3rd-party control list editor in a real window beside the control-panel page editor,
// driven by xdotool: two widgets dragged with Ctrl out of the page in control mode become entries,
// the table as the designer sees it (compared with a picture), a name typed into a cell, and a row
// deleted with its button.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include "gui/control/XGUIControlComponent.h"
#include "gui/editor/XSidePanel.h"
#include "tests/gui/editor/XListEditorsTestSupport.h"
#include "tests/support/XTestWindow.h"

namespace
{
class XSM3rdPartyControlEditorWindowTest : public XListEditorFixture
{
protected:
    void TearDown() override
    {
        XListEditorFixture::TearDown();
        XdeleteSidePanels();
    }

    /** A signal LED on the page (no grey cover: always online) bound to Gain's parameter. */
    XGUIControlComponent* ledView(int x, int channel, int parameter)
    {
        auto* led = dynamic_cast<XControlBaseComponent*>(make(*page, 112006, x, 20, 80, 80));
        if (led == nullptr)
            return nullptr;
        auto identity = gainParameter(channel, 0, parameter);
        identity->XsetModuleDefinitionName(juce::String("GAIN____1"));
        if (!led->XaddDSPParameter(identity.release()))
            return nullptr;
        led->alwaysOnline = true;
        page->XaddChild(led);
        return dynamic_cast<XGUIControlComponent*>(editor->XgetChildComponent(led->componentID));
    }

    /** A point of the view where no part of the widget lies over it. */
    static juce::Point<int> barePoint(juce::Component& view)
    {
        for (int y = 1; y < view.getHeight(); y += 2)
            for (int x = 1; x < view.getWidth(); x += 2)
                if (view.getComponentAt(x, y) == &view)
                    return { x, y };
        return { -1, -1 };
    }

    /** Drags the view with Ctrl held onto the list editor. */
    bool ctrlDragOntoList(juce::Component& view)
    {
        const juce::Point<int> from = barePoint(view);
        const juce::Point<int> to = view.getLocalPoint(listEditor, juce::Point<int>(300, 200));
        if (from.x < 0 || !XpointWhenSeen(view, from) || !Xxdotool({ "keydown", "ctrl" }))
            return false;
        const bool dragged = XdragOnScreen(view, from, to, 8);
        return Xxdotool({ "keyup", "ctrl" }) && dragged;
    }
};

TEST_F(XSM3rdPartyControlEditorWindowTest, WidgetsDraggedInBecomeRowsTheDesignerRenamesAndDeletes)
{
    DZ_RUN_AS_WINDOW_TEST();
    auto* first = ledView(20, 0, 1);
    auto* second = ledView(120, 2, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    editor->XsetEditingState(false);
    // The page stands left of the list in the list's window, as the design window shows both.
    listHost->setSize(1240, 400);
    listHost->XsetLeftSideComponent(editor, 270);
    ASSERT_TRUE(listHost->XshowAt(10, 40));

    // Each widget dragged with Ctrl out of the page in control mode becomes one entry.
    for (auto* view : { first, second })
    {
        const int before = list->XgetChildren().size();
        ASSERT_TRUE(ctrlDragOntoList(*view));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return list->XgetChildren().size() == before + 1; }));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return !editor->isDragAndDropActive(); }));
    }
    EXPECT_EQ(entryNames(), juce::StringArray({ "Gain_P1_1", "Gain_P2_3" }));
    EXPECT_TRUE(presenter.shown.isEmpty());

    // The table: help, order buttons, header and two rows.
    juce::String message;
    const auto area = listHost->getLocalArea(listEditor, juce::Rectangle<int>(0, 0, 940, 2 * 22 + 110));
    EXPECT_TRUE(XmatchesReferencePictureOnceShown([&] { return listHost->XreadWindowPicture(area); },
                                                  "tests/gui/editor/XSM3rdPartyControlEditorTwoRows.png", 400, message))
        << message;

    // A name typed into the first row's cell and confirmed with Return.
    auto& table = listEditor->XgetTable();
    auto* cell = dynamic_cast<XTextEditorTableComponent*>(table.XgetTableList().getCellComponent(2, 0));
    ASSERT_NE(cell, nullptr);
    listHost->toFront(true);
    ASSERT_TRUE(XclickWhenSeen(*cell->XgetUIComponent()));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return cell->XgetUIComponent()->hasKeyboardFocus(true); }));
    ASSERT_TRUE(Xxdotool({ "key", "ctrl+a", "type", "Zone_Level" }));
    ASSERT_TRUE(Xxdotool({ "key", "Return" }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return entryNames().contains("Zone_Level"); }))
        << entryNames().joinIntoString(",");
    EXPECT_TRUE(presenter.shown.isEmpty());

    // The Delete button of the second row asks (answered "Yes") and the row goes.
    auto* button = dynamic_cast<XButtonTableComponent*>(table.XgetTableList().getCellComponent(10, 1));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(XclickWhenSeen(*button->XgetUIComponent()));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return list->XgetChildren().size() == 1; }));
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_TRUE(presenter.shown[0].startsWith(XLiteral::XgetText(185)));
    EXPECT_EQ(table.getHeight(), 22 + 110);
    listHost->removeFromDesktop();
    listHost->XsetLeftSideComponent(nullptr, 0);
}
} // namespace
