// The scheduler editor in a real window beside the object library, driven by xdotool: a preset
// dragged twice from the library's preset tree gives two entries with distinct names, the table as
// the designer sees it (compared with a picture), a name typed into a cell, a case-only rename
// refused, and a row deleted with its button after the question naming its row.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include "gui/editor/XComponentSelectionDisplay.h"
#include "gui/editor/XSidePanel.h"
#include "tests/gui/editor/XListEditorsTestSupport.h"
#include "tests/support/XTestWindow.h"

namespace
{
class XSchedulerEditorWindowTest : public XSchedulerEditorFixture
{
protected:
    void TearDown() override
    {
        window.reset();
        XSchedulerEditorFixture::TearDown();
        XdeleteSidePanels();
    }

    std::unique_ptr<XEditorTestHost> window;
};

TEST_F(XSchedulerEditorWindowTest, PresetsDraggedInBecomeRowsTheDesignerRenamesAndDeletes)
{
    DZ_RUN_AS_WINDOW_TEST();
    ASSERT_NE(XComponentSelectionPanel::C_Singleton, nullptr) << "the editors' first refresh makes the panels";
    auto& display = XComponentSelectionPanel::C_Singleton->XgetDisplay();
    display.XlistenToPresetContainer(presets);
    display.XpresetModified(presets);
    EXPECT_EQ(display.XgetCurrentTreeKind(), 5) << "the scheduler asks for the preset tree";
    window = std::make_unique<XEditorTestHost>(1250, 300);
    window->XsetLeftSideComponent(XComponentSelectionPanel::C_Singleton, 220);
    window->XsetSideComponent(schedulerEditor.get(), 1010);
    ASSERT_TRUE(window->XshowAt(10, 40));

    // The same preset dragged twice: two entries, distinct names.
    auto& tree = display.XgetTreeView();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
    auto* leaf = XleafNamed(tree.getRootItem(), "Evening");
    ASSERT_NE(leaf, nullptr);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
    const auto onEditor = tree.getLocalPoint(schedulerEditor.get(), juce::Point<int>(500, 200));
    for (int count = 1; count <= 2; ++count)
    {
        ASSERT_TRUE(XdragOnScreen(tree, leaf->getItemPosition(true).getCentre(), onEditor, 6));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return scheduler->XgetChildren().size() == count; }));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return !display.isDragAndDropActive(); }));
        window->toFront(true);
    }
    auto rows = table().XgetRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_NE(rows[0]->name, rows[1]->name);
    EXPECT_EQ(rows[0]->presetID, 4);

    // The table with fixed dates, the second entry daily.
    rows[0]->dateTime = juce::Time(2031, 5, 7, 9, 30, 0, 0, true).toMilliseconds();
    rows[1]->dateTime = juce::Time(2032, 11, 24, 18, 5, 0, 0, true).toMilliseconds();
    rows[1]->XsetRecurringType(DORMEK_SCHEDULE_DAILY);
    table().XupdateScreen();
    juce::String message;
    const auto area = window->getLocalArea(schedulerEditor.get(), juce::Rectangle<int>(0, 0, 1000, 2 * 22 + 110));
    EXPECT_TRUE(XmatchesReferencePictureOnceShown([&] { return window->XreadWindowPicture(area); },
                                                  "tests/gui/editor/XSchedulerEditorTwoRows.png", 400, message))
        << message;

    // A name typed into the first row's cell; then the same name in capitals is refused.
    const auto typeName = [&](const juce::String& text) {
        auto* cell = dynamic_cast<XTextEditorTableComponent*>(table().XgetTableList().getCellComponent(2, 0));
        if (cell == nullptr || !XclickWhenSeen(*cell->XgetUIComponent())
            || !XwaitForWindowMessages([&] { return cell->XgetUIComponent()->hasKeyboardFocus(true); }))
            return false;
        return Xxdotool({ "key", "ctrl+a", "type", text }) && Xxdotool({ "key", "Return" });
    };
    const juce::String first = rows[0]->name;
    ASSERT_TRUE(typeName("Weekday_Morning"));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return rows[0]->name == "Weekday_Morning"; })) << rows[0]->name;
    ASSERT_TRUE(typeName("WEEKDAY_MORNING"));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return presenter.shown.size() == 1; }));
    EXPECT_EQ(presenter.shown[0], XLiteral::XgetText(279));
    EXPECT_EQ(rows[0]->name, "Weekday_Morning");

    // The Delete button of the second row asks with "2" (answered "Yes") and the row goes.
    auto* button = dynamic_cast<XButtonTableComponent*>(table().XgetTableList().getCellComponent(16, 1));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(XclickWhenSeen(*button->XgetUIComponent()));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return scheduler->XgetChildren().size() == 1; }));
    ASSERT_EQ(presenter.shown.size(), 2);
    EXPECT_EQ(presenter.shown[1], XLiteral::XgetText(277) + "2\n\n" + XLiteral::XgetText(36));
    window->removeFromDesktop();
}
} // namespace
