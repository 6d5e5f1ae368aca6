// The editors of mini, CAN, wall-controller and LED pages as the factory makes them, in the editor
// test host: they take no drag of any kind (also a real drag from the library tree, by xdotool),
// keep a paste where it falls even partly outside the page or off the grid, and leaving the editing
// state changes no mode; a mode switch reaches the views only and leaves the widgets' values.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include "gui/control/XGUIControlComponent.h"
#include "gui/editor/XComponentSelectionDisplay.h"
#include "gui/editor/XPanelEditorVariants.h"
#include "gui/editor/XSidePanel.h"
#include "tests/gui/editor/XControlPanelEditorTestSupport.h"
#include "tests/support/XTestWindow.h"

namespace
{
class XPanelEditorVariantsTest : public XControlPanelEditorFixture
{
protected:
    void TearDown() override
    {
        XBaseEditor::XclearCopyBuffer();
        XControlPanelEditorFixture::TearDown();
        XdeleteSidePanels();
    }

    /** Puts a page of pageID in the host and opens the editor the factory makes for editorID. */
    XBaseEditor* open(DormekObjectID pageID, DormekObjectID editorID)
    {
        auto made = std::unique_ptr<XBaseObject>(XBaseObject::XcreateObject(pageID, project.get(), nullptr));
        variantPage = dynamic_cast<XUndoableContainer*>(made.get());
        if (variantPage == nullptr || !host->XadoptContainer(std::move(made)))
            return nullptr;
        return host->XopenEditor([this, editorID](XBaseContainer& container) {
            std::unique_ptr<XBaseEditor> editorMade(dynamic_cast<XBaseEditor*>(XBaseObject::XcreateObject(
                editorID, project.get(), container.XgetContainerObject())));
            return editorMade;
        });
    }

    XUndoableContainer* variantPage = nullptr;
};

TEST_F(XPanelEditorVariantsTest, NoDragsPastesWhereTheyFallAndNoModeChangeOfTheirOwn)
{
    struct Case
    {
        DormekObjectID page, editor;
        bool pastes; // the LED page takes no pasted object at all
    };
    const Case cases[] = {
        { 130004, 220005, true }, { 130024, 220019, true }, { 130023, 220018, true }, { 130030, 220022, false }
    };
    XProjectPreset preset;
    for (const auto& c : cases)
    {
        XBaseEditor* variant = open(c.page, c.editor);
        ASSERT_NE(variant, nullptr) << c.editor;
        EXPECT_EQ(dynamic_cast<XControlPanelEditor*>(variant), nullptr) << "a sibling, not a kind of it";
        EXPECT_EQ(variant->XgetModelContainer(), variantPage);

        // No kind of drag is of interest, and a drop adds nothing.
        for (int kind = 0; kind <= 15; ++kind)
        {
            juce::DragAndDropTarget::SourceDetails details(
                XDragAndDropData::XmakeItemDescription((XDragAndDropType) kind,
                                                       kind == XDRAG_PRESET ? (void*) &preset
                                                                            : (void*) definition(C_labelID)),
                nullptr, { 37, 54 });
            EXPECT_FALSE(variant->isInterestedInDragSource(details)) << c.editor << " kind " << kind;
            variant->itemDropped(details);
        }
        EXPECT_TRUE(variantPage->XgetChildren().isEmpty()) << c.editor;

        // A widget partly outside the page, off the grid: its paste stays there.
        const int W = variantPage->XgetContainerWidth(), H = variantPage->XgetContainerHeight();
        auto* widget = dynamic_cast<XControlBaseComponent*>(make(*variantPage, C_dialID, W - 13, H - 7, 45, 25));
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->XaddDSPParameter(gainParameter(0, 0, 1).release()));
        widget->optionFlags |= (1u << 5) | (1u << 9); // the paste kinds of mini, CAN and wall-controller pages
        variantPage->XaddChild(widget);
        variant->XguiComponentMultipleSelectRequestHandler(variant->XgetChildComponent(widget->componentID));
        variant->XcopySelectedDataModelComponents();
        variant->XpasteSelectedDataModelComponents();
        ASSERT_EQ(variantPage->XgetChildren().size(), c.pastes ? 2 : 1) << c.editor;
        if (c.pastes)
            EXPECT_EQ(at(dynamic_cast<XSizableComponent*>(variantPage->XgetChildren()[1])),
                      juce::String(W - 13) + "," + juce::String(H - 7))
                << c.editor;

        // Leaving the editing state keeps edit mode; the display's own switch reaches the views but
        // binds no widget to a device and makes no tooltip.
        auto* view = dynamic_cast<XGUIControlComponent*>(variant->XgetChildComponent(widget->componentID));
        ASSERT_NE(view, nullptr);
        const juce::var before = widget->currentValue;
        variant->XsetEditingState(false);
        EXPECT_FALSE(variant->XisCanvasActive());
        EXPECT_EQ(view->XgetGUIOperatingMode(), XGUI_EDIT_MODE) << c.editor;
        variant->XsetGUIContainerMode(XGUI_CONTROL_MODE);
        EXPECT_EQ(view->XgetGUIOperatingMode(), XGUI_CONTROL_MODE) << c.editor;
        EXPECT_TRUE(widget->proxyList.isEmpty()) << c.editor;
        EXPECT_TRUE(widget->tooltipText.isEmpty()) << c.editor;
        EXPECT_EQ(widget->currentValue, before) << c.editor;
        host->XcloseEditor();
        XBaseEditor::XclearCopyBuffer();
    }
}

TEST_F(XPanelEditorVariantsTest, ADragFromTheLibraryTreeOverAMiniPageAddsNothing)
{
    DZ_RUN_AS_WINDOW_TEST();
    XBaseEditor* mini = open(130004, 220005);
    ASSERT_NE(mini, nullptr);
    ASSERT_NE(XComponentSelectionPanel::C_Singleton, nullptr);
    auto& display = XComponentSelectionPanel::C_Singleton->XgetDisplay();
    // The library shows the page tree of a plain page, as beside the page editor it came from.
    display.XsetSelectionTree(XControlPanelContainer::C_treeKind);
    host->XplaceSidePanels(240, 160);
    ASSERT_TRUE(host->XshowAt(20, 40));
    auto& tree = display.XgetTreeView();
    auto* leaf = XleafNamed(tree.getRootItem(), "Label");
    ASSERT_NE(leaf, nullptr);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
    ASSERT_TRUE(XdragOnScreen(tree, leaf->getItemPosition(true).getCentre(),
                              tree.getLocalPoint(mini, juce::Point<int>(30, 30)), 6));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !display.isDragAndDropActive(); }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
    EXPECT_TRUE(variantPage->XgetChildren().isEmpty());
    EXPECT_TRUE(variantPage->XgetUndoStack().empty());
    host->removeFromDesktop();
}
} // namespace
