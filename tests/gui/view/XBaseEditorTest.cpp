// The editing canvas over a design project loaded from a fixture in the editor test host: moves
// within the page on the grid as one undo group, outline rectangles for large selections, the
// keyboard map, delete, front and back, the popup's Undo and the container-less canvas.
#include "tests/gui/view/XEditorCanvasTestSupport.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
using XBaseEditorTest = XEditorCanvasFixture;

juce::KeyPress ctrl(char c, int more = 0)
{
    return juce::KeyPress(c, juce::ModifierKeys(juce::ModifierKeys::commandModifier | more), 0);
}

TEST_F(XBaseEditorTest, DragsStopAtThePageEdgesOnTheGrid)
{
    // Mixer (100, 100) and Amp (400, 200, right edge 480) move together. The page keeps a margin
    // around its blocks, so its width W is read rather than assumed.
    const int W = project().XgetContainerWidth();
    struct Case
    {
        int dx, dy;
        int movedX, movedY;
    };
    const Case cases[] = {
        { -250, 7, -100, 0 },      // the left edge stops it at x 0; 7 is below one step
        { 5000, 0, W - 480, 0 },   // the right edge: Amp's right edge lands on W
        { 33, 47, 30, 40 },        // truncated to the grid
        { -38, -19, -30, -10 },    // toward zero, not down
    };
    for (const auto& c : cases)
    {
        select({ C_mixer, C_amp });
        drag(c.dx, c.dy);
        const int gridX = (c.movedX / 10) * 10;
        EXPECT_EQ(at(block(C_mixer)), juce::String(100 + gridX) + "," + juce::String(100 + c.movedY)) << c.dx;
        EXPECT_EQ(at(block(C_amp)), juce::String(400 + gridX) + "," + juce::String(200 + c.movedY)) << c.dx;
        EXPECT_EQ(viewOf(C_amp)->getPosition(), juce::Point<int>(block(C_amp)->x, block(C_amp)->y));
        undo();
        EXPECT_EQ(at(block(C_mixer)), "100,100");
    }
}

TEST_F(XBaseEditorTest, AMoveIsOneUndoGroupTakenBeforeItsFirstStep)
{
    // A press and release without a step records nothing.
    const juce::String before = undoStack();
    select({ C_spare, C_desk, C_rack });
    editor->XguiComponentStartMoveResizeRequestHandler();
    editor->XguiComponentEndMoveResizeRequestHandler();
    EXPECT_EQ(undoStack(), before);

    // One drag of three objects (cable-free) is one group of three modify entries. Rack is marked
    // NON_EDITABLE: recorded, but it stays.
    EXPECT_EQ(drag(50, 60), juce::Rectangle<int>(50, 60, 0, 0));
    EXPECT_EQ(undoStack(), before + "GMMM");
    EXPECT_EQ(at(block(C_spare)), "650,460");
    EXPECT_EQ(at(block(C_rack)), "100,400");
    undo();
    EXPECT_EQ(at(block(C_spare)), "600,400");
    EXPECT_EQ(at(block(C_desk)), "600,5");
}

TEST_F(XBaseEditorTest, AStepStillWaitingInTheFilterAtTheReleaseIsApplied)
{
    // A release comes within the filter's delay of the last drag: the selection lands where the
    // pointer left it, in the move's one undo group, and the filter delivers nothing later.
    for (const bool firstStepDelivered : { true, false })
    {
        select({ C_spare });
        project().XclearUndoBuffer();
        editor->XguiComponentStartMoveResizeRequestHandler();
        if (firstStepDelivered)
        {
            editor->XguiComponentDragRequestHandler(20, 0, 0, 0);
            ASSERT_TRUE(waitForStep({ 20, 0, 0, 0 }));
        }
        editor->XguiComponentDragRequestHandler(57, 33, 0, 0);
        editor->XguiComponentEndMoveResizeRequestHandler();
        EXPECT_EQ(at(block(C_spare)), "650,430") << firstStepDelivered;
        EXPECT_EQ(undoStack(), "GM") << firstStepDelivered;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(3 * XMouseMoveEventFilter::C_deliveryDelayMs);
        EXPECT_EQ(at(block(C_spare)), "650,430") << firstStepDelivered;
        EXPECT_EQ(editor->XgetMoveState(), 0);
        undo();
        EXPECT_EQ(at(block(C_spare)), "600,400");
    }
}

TEST_F(XBaseEditorTest, LargeSelectionsMoveAsOutlinesAboveTheSetting)
{
    for (int i = 0; i < 6; ++i)
        addBlock(100 + i * 60, 600);
    juce::Array<XGUISizableComponent*> all;
    for (auto* child : editor->XgetChildren())
        if (auto* view = dynamic_cast<XGUISizableComponent*>(child))
            all.add(view);
    ASSERT_EQ(all.size(), 11);

    struct Case
    {
        int setting, selected;
        bool outlines;
    };
    const Case cases[] = { { 10, 11, true }, { 10, 10, false }, { 0, 11, false }, { 1, 2, true } };
    for (const auto& c : cases)
    {
        XSystemSetting::C_Singleton.consoleEditingSimplifyCount = c.setting;
        editor->XdeSelectEverything();
        for (int i = 0; i < c.selected; ++i)
            editor->XguiComponentMultipleSelectRequestHandler(all[i]);
        editor->XguiComponentStartMoveResizeRequestHandler();
        editor->XguiComponentDragRequestHandler(0, 10, 0, 0);
        ASSERT_TRUE(waitForStep({ 0, 10, 0, 0 }));
        EXPECT_EQ(editor->XisSimplifiedMove(), c.outlines) << c.setting << "/" << c.selected;
        EXPECT_EQ(editor->XgetOutlineCount(), c.outlines ? c.selected : 0);
        if (c.outlines)
        {
            // The outline moved, the view is hidden until the end.
            EXPECT_FALSE(all[1]->isVisible());
            const auto& outline = *editor->XgetOutline(1);
            EXPECT_EQ(outline.bandY, all[1]->getY());
            EXPECT_EQ(outline.getParentComponent(), editor);
        }
        editor->XguiComponentEndMoveResizeRequestHandler();
        EXPECT_EQ(editor->XgetOutlineCount(), 0);
        EXPECT_TRUE(all[1]->isVisible());
        undo();
    }
}

TEST_F(XBaseEditorTest, ArrowKeysMoveByOneStepWithinThePage)
{
    // Desk's top is at 5: Up applies nothing, yet the move ends and the sheet is refreshed.
    select({ C_desk });
    const juce::String before = undoStack();
    const int refreshes = editor->XgetPropertyRefreshCount();
    editor->keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_EQ(at(block(C_desk)), "600,5");
    EXPECT_EQ(undoStack(), before);
    EXPECT_EQ(editor->XgetMoveState(), 0);
    EXPECT_EQ(editor->XgetPropertyRefreshCount(), refreshes + 1);

    editor->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    editor->keyPressed(juce::KeyPress(juce::KeyPress::rightKey));
    EXPECT_EQ(at(block(C_desk)), "610,15");
    EXPECT_EQ(undoStack(), before + "GMGM") << "each press is a group of its own";

    // Escape deselects; an arrow with nothing selected still opens an (empty) group.
    editor->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(editor->XgetComponentSelection().isEmpty());
    editor->keyPressed(juce::KeyPress(juce::KeyPress::leftKey));
    EXPECT_EQ(undoStack(), before + "GMGMG");
}

TEST_F(XBaseEditorTest, TheCommandKeysCopyCutPasteAndUndo)
{
    // Ctrl+X on a NON_EDITABLE block copies it and leaves it.
    select({ C_rack });
    editor->keyPressed(ctrl('x'));
    EXPECT_EQ(XBaseEditor::C_globalCopyBuffer.size(), 1);
    EXPECT_NE(block(C_rack), nullptr);
    EXPECT_TRUE(host->requests.isEmpty());

    // Ctrl with Shift does nothing: the buffer keeps Rack's copy.
    select({ C_spare });
    editor->keyPressed(ctrl('c', juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(XBaseEditor::C_globalCopyBuffer.getFirst()->componentID, C_rack);

    // Ctrl+X on Spare: copied and deleted, the host told; Ctrl+Z brings it back; Ctrl+V pastes.
    editor->keyPressed(ctrl('X'));
    EXPECT_EQ(XBaseEditor::C_globalCopyBuffer.getFirst()->componentID, C_spare);
    EXPECT_EQ(block(C_spare), nullptr);
    EXPECT_EQ(host->requests.joinIntoString("|"), "child deleted 4");
    editor->keyPressed(ctrl('z'));
    ASSERT_NE(block(C_spare), nullptr);
    EXPECT_EQ(at(block(C_spare)), "600,400");
    const int count = project().XgetChildren().size();
    editor->keyPressed(ctrl('v'));
    EXPECT_EQ(project().XgetChildren().size(), count + 1);

    // With the editing state off only Escape works.
    editor->XsetEditingState(false);
    select({ C_spare });
    editor->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey));
    EXPECT_NE(block(C_spare), nullptr);
    editor->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(editor->XgetComponentSelection().isEmpty());
}

TEST_F(XBaseEditorTest, DeleteRemovesTheSelectedCableAndDeletableBlocksInOneGroup)
{
    auto* output = block(C_mixer)->XgetOutputPoint(0);
    ASSERT_EQ(output->outputLinks.size(), 1);
    XGUILink* cable = nullptr;
    for (auto* child : editor->getChildren())
        if (auto* link = dynamic_cast<XGUILink*>(child))
            cable = link;
    ASSERT_NE(cable, nullptr);

    select({ C_rack, C_spare });
    editor->XguiLinkMultipleSelectRequestHandler(cable);
    editor->keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey));
    EXPECT_TRUE(output->outputLinks.isEmpty());
    EXPECT_EQ(block(C_amp)->XgetInputPoint(0)->inputLink, nullptr);
    EXPECT_EQ(block(C_spare), nullptr);
    EXPECT_NE(block(C_rack), nullptr) << "NON_EDITABLE blocks are never deleted";
    EXPECT_EQ(host->requests.joinIntoString("|"), "child deleted 4");
    EXPECT_TRUE(editor->XgetComponentSelection().isEmpty());
    EXPECT_EQ(editor->XgetSelectedLinkCount(), 0);

    // One undo brings both back.
    undo();
    EXPECT_NE(block(C_spare), nullptr);
    EXPECT_EQ(output->outputLinks.size(), 1);
}

TEST_F(XBaseEditorTest, ToTheTopAndToTheBackKeepTheSelectionOrder)
{
    auto orders = [this] {
        juce::StringArray names;
        for (int order = 0; order < project().XgetChildren().size(); ++order)
            for (auto* child : project().XgetChildren())
                if (child->displayOrder == order)
                    names.add(dynamic_cast<XNamedComponent*>(child)->name);
        return names.joinIntoString(" ");
    };
    auto index = [this](unsigned short id) { return editor->getIndexOfChildComponent(viewOf(id)); };

    project().modified = false;
    select({ C_mixer, C_amp });
    editor->XguiComponentMoveToTopRequestHandler();
    EXPECT_EQ(orders(), "Rack Spare Desk Mixer Amp");
    EXPECT_EQ(project().XgetHighestDisplayOrder(), 4);
    EXPECT_GT(index(C_amp), index(C_mixer));
    EXPECT_GT(index(C_mixer), index(C_desk));
    EXPECT_TRUE(project().modified);

    select({ C_spare, C_desk });
    editor->XguiComponentMoveToBackRequestHandler();
    EXPECT_EQ(orders(), "Desk Spare Rack Mixer Amp");
    EXPECT_LT(index(C_desk), index(C_spare));
    EXPECT_LT(index(C_spare), index(C_rack));
}

TEST_F(XBaseEditorTest, ThePopupOffersUndoOnlyForAGroupThatHoldsSomething)
{
    auto items = [this] {
        juce::PopupMenu menu;
        EXPECT_TRUE(editor->XprepareDisplayPopup(&menu));
        juce::StringArray found;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (!it.getItem().isSeparator)
                found.add(juce::String(it.getItem().itemID) + " " + it.getItem().text
                          + (it.getItem().isEnabled ? "" : " (off)"));
        return found.joinIntoString("|");
    };

    project().XclearUndoBuffer();
    EXPECT_EQ(items(), "44 Paste (off)|45 Undo (off)");

    // A paste of nothing but a NON_EDITABLE copy leaves a lone group marker and one warning.
    select({ C_rack });
    editor->XcopySelectedDataModelComponents();
    editor->XpasteSelectedDataModelComponents();
    EXPECT_EQ(presenter.shown.joinIntoString("|"), "Some components cannot be pasted into this container. Please try again.");
    EXPECT_EQ(undoStack(), "G");
    EXPECT_EQ(items(), "44 Paste|45 Undo (off)");
    EXPECT_EQ(undoStack(), "") << "the lone marker was dropped";
    // An undo after that finds nothing left pointing at the marker.
    undo();

    select({ C_spare });
    drag(10, 0);
    EXPECT_EQ(items(), "44 Paste|45 Undo");
    editor->XperformDisplayPopupAction(XBaseEditor::C_undoItem);
    EXPECT_EQ(at(block(C_spare)), "600,400");

    // Without the editing state the menu stays empty.
    editor->XsetEditingState(false);
    EXPECT_EQ(items(), "");
}

TEST_F(XBaseEditorTest, TheContainerSizeAndDragsOverTheCanvasReachTheHost)
{
    project().XsetContainerSize(1200, 900);
    EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 1200, 900));
    juce::DragAndDropTarget::SourceDetails details(juce::var(), nullptr, { 35, 45 });
    editor->itemDragMove(details);
    EXPECT_FALSE(editor->isInterestedInDragSource(details));
    EXPECT_EQ(host->requests.joinIntoString("|"), "size 1200x900|drag over 35,45");
}

TEST(XBaseEditorWithoutContainer, RefusesDropsAndPastesWithTheLogLine)
{
    XTestLogCapture log;
    XBaseEditor editor(nullptr);
    auto* made = dynamic_cast<XSizableComponent*>(XBaseObject::XcreateObject(70000, nullptr, nullptr));
    std::unique_ptr<XBaseObject> owned(made);
    EXPECT_FALSE(editor.XdropOrPasteComponentToContainer(made));
    EXPECT_EQ(log.count("XBaseEditor::XdropOrPasteComponentToContainer: Errro data Model Container is NULL"), 1);
    EXPECT_EQ(editor.XgetProjectContainer(), nullptr);
    // Moves, deletes and z-order do nothing without a container.
    editor.XguiComponentDeleteRequestHandler();
    editor.XguiComponentMoveToTopRequestHandler();
    editor.keyPressed(juce::KeyPress(juce::KeyPress::upKey));
}
} // namespace
