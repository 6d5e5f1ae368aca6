// The base of the document editors, through a small editor that turns its title block on: the
// property rows, row 159 and the dialog results (who stays registered, who repaints), an editor
// closed while the document-data dialog is open, the page grown after a move; and in the editor test
// host's real window the title block of a document outside a project and of one inside a project in
// page mode (compared with pictures), opened by an xdotool double-click in the editor's corner.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include <gtest/gtest.h>
#include "core/XLabelText.h"
#include "gui/dialog/XConsoleDocumentDataDialog.h"
#include "gui/editor/XDocumentEditor.h"
#include "model/component/XSizableComponent.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XSchematicContainer.h"
#include "object/XPropertyDataList.h"
#include "tests/support/XEditorTestHost.h"
#include "tests/support/XTestWindow.h"

namespace
{
/** A document editor with its title block on, counting its paints; page mode on demand. */
class XTestDocumentEditor : public XDocumentEditor
{
public:
    explicit XTestDocumentEditor(XBaseContainer* document) : XDocumentEditor(document) { documentFrame = true; }
    void paint(juce::Graphics& g) override
    {
        ++paints;
        XDocumentEditor::paint(g);
    }
    void setPageMode(bool on)
    {
        pageFrame = on;
        repaint();
    }
    int paints = 0;
};

class XDocumentEditorTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        closeDialog(0);
        host.reset();
        project.reset();
        XConsoleDocumentDataDialog::XdeleteInstance();
    }

    /** A schematic document (inside the project when given) in the host with the test editor. */
    void open(XProjectContainer* owner)
    {
        host = std::make_unique<XEditorTestHost>(1020, 820);
        auto made = std::unique_ptr<XBaseObject>(XBaseObject::XcreateObject(130005, owner, nullptr));
        document = dynamic_cast<XSchematicContainer*>(made.get());
        ASSERT_NE(document, nullptr);
        document->documentTitle = "Main hall";
        document->documentNumber = "D-17";
        document->documentDate = "2026-12-15";
        ASSERT_TRUE(host->XadoptContainer(std::move(made)));
        editor = dynamic_cast<XTestDocumentEditor*>(host->XopenEditor(
            [](XBaseContainer& container) { return std::make_unique<XTestDocumentEditor>(&container); }));
        ASSERT_NE(editor, nullptr);
        document->XsetContainerSize(700, 700); // the editor follows
    }

    std::unique_ptr<XProjectContainer> makeProject(const juce::String& company)
    {
        std::unique_ptr<XProjectContainer> made(
            dynamic_cast<XProjectContainer*>(XBaseObject::XcreateObject(130001, nullptr, nullptr)));
        made->name = "Hall A";
        made->companyName = company;
        made->companyAddress = "1 Quay Street";
        made->author = "R. Vance";
        return made;
    }

    static bool registered(XModalDialogResultListener* listener)
    {
        return XModalDialog::C_callbackListener.contains(listener);
    }

    static bool dialogShowing()
    {
        return XConsoleDocumentDataDialog::C_Singleton != nullptr && XConsoleDocumentDataDialog::C_Singleton->isShowing();
    }

    /** Points at the editor's point and waits until the toolkit's pointer is there too, so that
        the next click is taken where it falls. */
    bool pointAt(juce::Point<int> at)
    {
        const auto screen = editor->localPointToGlobal(at).toFloat();
        return XpointWhenSeen(*editor, at) && XwaitForWindowMessages([screen] {
                   return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition() == screen;
               });
    }

    /** Ends the modal dialog with the result, as its buttons do, and lets the result arrive. */
    static void closeDialog(int result)
    {
        if (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState(result);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    }

    std::unique_ptr<XProjectContainer> project;
    std::unique_ptr<XEditorTestHost> host;
    XSchematicContainer* document = nullptr;
    XTestDocumentEditor* editor = nullptr;
};

TEST_F(XDocumentEditorTest, RowDetailsOpensTheDialogAndResultsUnregister)
{
    DZ_RUN_AS_WINDOW_TEST(); // the dialog is a window on the screen
    project = makeProject("Vance Audio");
    open(project.get());

    XPropertyDataList rows;
    ASSERT_TRUE(editor->XloadPropertyAttributes(rows, true, true));
    EXPECT_TRUE(rows.rows[159].present);
    EXPECT_FALSE(rows.rows[159].readOnly);
    EXPECT_EQ(rows.rows[159].value.toString(), "Document Details");
    int present = 0;
    for (const auto& row : rows.rows)
        present += row.present ? 1 : 0;
    EXPECT_GT(present, 1) << "the document's own rows come first";

    // Row 159 never answers true; it opens the dialog for the project and the document.
    juce::var value("anything");
    EXPECT_FALSE(editor->XupdatePropertyAttributes(159, value));
    ASSERT_TRUE(XwaitForWindowMessages([] { return dialogShowing(); }, 5000));
    EXPECT_EQ(XConsoleDocumentDataDialog::C_Singleton->project, project.get());
    EXPECT_EQ(XConsoleDocumentDataDialog::C_Singleton->document, document);
    EXPECT_TRUE(registered(editor));

    // A result of another dialog still unregisters; another row is refused.
    editor->XmodalDialogResultCallback(7, 1);
    EXPECT_FALSE(registered(editor));
    EXPECT_FALSE(editor->XupdatePropertyAttributes(44, value));
    closeDialog(1);

    // An editor closed while its dialog is open leaves the list: the result reaches nobody freed.
    EXPECT_FALSE(editor->XupdatePropertyAttributes(159, value));
    ASSERT_TRUE(XwaitForWindowMessages([] { return dialogShowing(); }, 5000));
    XModalDialogResultListener* gone = editor;
    host->XcloseEditor();
    EXPECT_FALSE(registered(gone));
    closeDialog(1);
}

TEST_F(XDocumentEditorTest, AMoveGrowsADocumentOfAProjectOnly)
{
    const auto grownAfterMove = [this](XProjectContainer* owner) {
        open(owner);
        auto* block = dynamic_cast<XSizableComponent*>(XBaseObject::XcreateObject(112102, document->XgetContainerObject(), nullptr));
        block->x = block->y = 10;
        block->width = block->height = 10;
        document->XaddChild(block);
        block->x = 900; // moved without the document hearing of it
        block->y = 650;
        editor->XguiComponentEndMoveResizeRequestHandler();
        return juce::String(document->XgetContainerWidth()) + "x" + juce::String(document->XgetContainerHeight());
    };
    EXPECT_EQ(grownAfterMove(nullptr), "700x700");
    project = makeProject({});
    EXPECT_EQ(grownAfterMove(project.get()), "1210x860"); // 900 + 10 + 300, 650 + 10 + 200
}

TEST_F(XDocumentEditorTest, TitleBlocksAndTheDoubleClickAsTheUserSeesThem)
{
    DZ_RUN_AS_WINDOW_TEST();
    // Outside a project: frame, lines and labels only; a double-click in the corner opens the
    // dialog with the document alone.
    open(nullptr);
    ASSERT_TRUE(host->XshowAt(20, 40));
    const auto blockPicture = [this](int x, int y) {
        return host->XreadWindowPicture(host->getLocalArea(editor, juce::Rectangle<int>(x, y, 300, 200)));
    };
    const int w = editor->getWidth(), h = editor->getHeight();
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePictureOnceShown([&] { return blockPicture(w - 300, h - 200); },
                                                  "tests/gui/editor/XDocumentEditorEmptyBlock.png", 200, message))
        << message;
    ASSERT_TRUE(pointAt({ w - 100, h - 50 }));
    ASSERT_TRUE(Xxdotool({ "click", "--repeat", "2", "--delay", "80", "1" }));
    ASSERT_TRUE(XwaitForWindowMessages([] { return dialogShowing(); }, 5000));
    EXPECT_EQ(XConsoleDocumentDataDialog::C_Singleton->project, nullptr);
    EXPECT_EQ(XConsoleDocumentDataDialog::C_Singleton->document, document);
    // The result of the dialog (ID 1) unregisters the editor and repaints it.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
    const int paintsBefore = editor->paints;
    closeDialog(1);
    EXPECT_FALSE(registered(editor));
    EXPECT_TRUE(XwaitForWindowMessages([&] { return editor->paints > paintsBefore; }, 3000));
    host.reset();

    // Inside a project without a company name, in page mode with a page smaller than the editor:
    // the block at the page's corner with the project's name on top; the double-click area at the
    // editor's corner, away from the block drawn.
    project = makeProject({});
    open(project.get());
    editor->setPageMode(true);
    ASSERT_TRUE(host->XshowAt(20, 40));
    editor->setSize(1000, 800);
    ASSERT_EQ(document->XgetContainerWidth(), 700);
    EXPECT_TRUE(XmatchesReferencePictureOnceShown([&] { return blockPicture(400, 500); },
                                                  "tests/gui/editor/XDocumentEditorProjectBlock.png", 200, message))
        << message;
    ASSERT_EQ(editor->getWidth(), 1000);
    ASSERT_TRUE(pointAt({ 950, 750 }));
    ASSERT_TRUE(Xxdotool({ "click", "--repeat", "2", "--delay", "80", "1" }));
    ASSERT_TRUE(XwaitForWindowMessages([] { return dialogShowing(); }, 5000));
    EXPECT_EQ(XConsoleDocumentDataDialog::C_Singleton->project, project.get());
    // A result with another ID unregisters the editor without a repaint.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(400);
    const int paintsBefore2 = editor->paints;
    editor->XmodalDialogResultCallback(2, 1);
    EXPECT_FALSE(registered(editor));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(400);
    EXPECT_EQ(editor->paints, paintsBefore2);
    closeDialog(0);
    host->removeFromDesktop();
}
} // namespace
