#pragma once
// The editing canvas over the design project of tests/fixtures/editor/blocks_project.xml in the
// editor test host: equipment blocks of block_definitions.xml shown by the test block views of the schematic tests, a
// recording message box presenter, the copy buffer emptied and the simplify setting put back after
// each test, and helpers that select, move (through the mouse-move filter) and read the blocks.

#include <gtest/gtest.h>
#include <memory>
#include "core/XSystemSetting.h"
#include "gui/view/XBaseEditor.h"
#include "model/component/XSystemComponent.h"
#include "model/container/XProjectContainer.h"
#include "object/XDefinitionLibraryManager.h"
#include "tests/gui/view/XGUISchematicTestSupport.h"
#include "tests/object/XDefinitionTestSupport.h"
#include "tests/support/XEditorTestHost.h"
#include "tests/support/XTestPaths.h"

/** Component IDs of the fixture's blocks. */
constexpr unsigned short C_mixer = 1, C_amp = 2, C_rack = 3, C_spare = 4, C_desk = 5;

class XEditorCanvasFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        XObjectIDTable::XregisterCreators(C_schematicTestCreators, 3);
        XDefinitionLibraryManager::C_Singleton.XcleanupAllLibraries();
        ASSERT_EQ(XloadFixtureLibraries(juce::File(DZ_TEST_SOURCE_ROOT).getChildFile("tests/fixtures/editor/block_definitions.xml")),
                  "");
        previousPresenter = XMessageBox::XsetPresenter(&presenter);
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
        previousSimplifyCount = XSystemSetting::C_Singleton.consoleEditingSimplifyCount;
        XSystemSetting::C_Singleton.consoleEditingSimplifyCount = 0;
        host = std::make_unique<XEditorTestHost>(1000, 700);
        ASSERT_TRUE(host->XloadFixture("editor/blocks_project.xml")) << host->XgetLastError();
        editor = host->XopenEditor();
        ASSERT_NE(editor, nullptr);
    }

    void TearDown() override
    {
        host.reset();
        XBaseEditor::XclearCopyBuffer();
        XSystemSetting::C_Singleton.consoleEditingSimplifyCount = previousSimplifyCount;
        XMessageBox::XsetPresenter(previousPresenter);
        XViewObjectCreators::Xregister();
        XDefinitionLibraryManager::C_Singleton.XcleanupAllLibraries();
    }

    /** The edited container: the fixture's design project unless a test put another page there. */
    XUndoableContainer& project() { return *dynamic_cast<XUndoableContainer*>(host->XgetContainer()); }

    XSystemComponent* block(unsigned short id)
    {
        return dynamic_cast<XSystemComponent*>(project().XgetChildComponent(id));
    }

    XGUISizableComponent* viewOf(unsigned short id)
    {
        return dynamic_cast<XGUISizableComponent*>(editor->XgetChildComponent(id));
    }

    /** Selects the blocks in this order (the selection made before is dropped). */
    void select(std::initializer_list<unsigned short> ids)
    {
        editor->XdeSelectEverything();
        for (auto id : ids)
            editor->XguiComponentMultipleSelectRequestHandler(viewOf(id));
    }

    /** A block placed by the factory at (x, y), w x h, added to the project. */
    XSystemComponent* addBlock(int x, int y, int w = 40, int h = 40)
    {
        auto* made = dynamic_cast<XSystemComponent*>(XBaseObject::XcreateObject(70000, &project(), nullptr));
        made->x = x;
        made->y = y;
        made->width = w;
        made->height = h;
        project().XaddChild(made);
        return made;
    }

    /** Undoes the newest group and lets the views take the restored models' change messages. */
    void undo()
    {
        project().XperformUndoAction();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }

    /** Runs the message loop until the move step the filter holds has been applied. */
    bool waitForStep(juce::Rectangle<int> step)
    {
        for (int waited = 0; waited < 3000; waited += 10)
        {
            if (editor->XgetMoveState() == 2 && editor->XgetLastAppliedStep() == step)
                return true;
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        }
        return false;
    }

    /** A whole move of the selection as a view's drag asks for it: start, one drag by (dx, dy),
        the filtered step, end. The step applied, or (0, 0, 0, 0) when none came. */
    juce::Rectangle<int> drag(int dx, int dy, int dw = 0, int dh = 0)
    {
        editor->XguiComponentStartMoveResizeRequestHandler();
        editor->XguiComponentDragRequestHandler(dx, dy, dw, dh);
        juce::Rectangle<int> applied;
        for (int waited = 0; waited < 300 && editor->XgetMoveState() != 2; waited += 10)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        if (editor->XgetMoveState() == 2)
            applied = editor->XgetLastAppliedStep();
        editor->XguiComponentEndMoveResizeRequestHandler();
        return applied;
    }

    /** The undo stack as letters, oldest first: G group, A add, M modify, D delete. */
    juce::String undoStack()
    {
        juce::String text;
        for (const auto* entry : project().XgetUndoStack())
            text << (entry->action == DORMEK_UNDO_GROUP_START ? "G"
                     : entry->action == DORMEK_UNDO_ADD      ? "A"
                     : entry->action == DORMEK_UNDO_MODIFY   ? "M"
                                                             : "D");
        return text;
    }

    static juce::String at(const XSizableComponent* c)
    {
        return c == nullptr ? juce::String("<none>") : juce::String(c->x) + "," + juce::String(c->y);
    }

    XRecordingPresenter presenter;
    XMessageBoxPresenter* previousPresenter = nullptr;
    int previousSimplifyCount = 0;
    std::unique_ptr<XEditorTestHost> host;
    XBaseEditor* editor = nullptr;
};
