// Copy and paste through the one buffer of the editing canvas, on design projects in the editor
// test host: where the copies land, the page growing, links kept only among the copies, the
// 3rd-party list left behind, the empty copy, refused entries and undo, and a paste after the
// source editor and its document are gone.
#include "model/dsp/XAWDSPModuleComponent.h"
#include "tests/gui/view/XEditorCanvasTestSupport.h"

namespace
{
/** A page of fixed size (unlike a design project, which keeps a margin around its children)
    that takes equipment blocks and grows on a paste only when asked. */
class XTestPage : public XUndoableContainer
{
public:
    explicit XTestPage(bool grows)
    {
        objectID = 130017;
        autoGrow = grows;
        XsetContainerSize(1000, 700);
    }
    bool XallowComponentPaste(unsigned int kindMask) override { return (kindMask & 1u) != 0; }
};

class XBaseEditorCopyPasteTest : public XEditorCanvasFixture
{
protected:
    /** The host shows a new empty page of 1000 x 700 instead of the fixture's project. */
    void usePage(bool grows)
    {
        host = std::make_unique<XEditorTestHost>(1000, 700);
        ASSERT_TRUE(host->XadoptContainer(std::make_unique<XTestPage>(grows)));
        editor = host->XopenEditor();
    }

    /** Positions of the children from index first on, as "x,y x,y". */
    juce::String positionsFrom(int first)
    {
        juce::StringArray found;
        const auto& children = project().XgetChildren();
        for (int i = first; i < children.size(); ++i)
            found.add(at(dynamic_cast<XSizableComponent*>(children[i])));
        return found.joinIntoString(" ");
    }
};

TEST_F(XBaseEditorCopyPasteTest, CopiesLandBesideAColumnBelowARowElseDiagonally)
{
    struct Case
    {
        const char* what;
        std::vector<juce::Rectangle<int>> blocks;
        int pastes;
        juce::String copies;   // every pasted copy, in order
        bool grows;
        juce::String requests; // the host's
    };
    const Case cases[] = {
        { "one block, three pastes", { { 100, 100, 60, 60 } }, 3, "120,120 140,140 160,160", false, "" },
        { "a column, widest 80", { { 200, 100, 60, 60 }, { 200, 200, 80, 60 }, { 200, 300, 70, 60 } }, 1,
          "350,100 350,200 350,300", false, "" },
        { "a row, tallest 80", { { 100, 300, 60, 60 }, { 200, 300, 60, 80 }, { 300, 300, 60, 70 } }, 1,
          "100,390 200,390 300,390", false, "" },
        { "a first block at x 0 makes a column", { { 0, 100, 60, 60 }, { 300, 200, 60, 60 } }, 1,
          "130,100 430,200", false, "" },
        { "scattered blocks", { { 100, 100, 60, 60 }, { 300, 200, 60, 60 } }, 2, "120,120 320,220 140,140 340,240",
          false, "" },
        { "a right edge on the page's", { { 940, 100, 60, 60 } }, 1, "940,120", false, "" },
        { "a bottom edge on the page's", { { 100, 640, 60, 60 } }, 1, "120,640", false, "" },
        { "beyond a fixed page", { { 980, 100, 60, 60 } }, 1, "980,120", false, "" },
        { "beyond a page that grows", { { 980, 100, 60, 60 } }, 1, "980,120", true, "size 1040x700" },
    };
    for (const auto& c : cases)
    {
        usePage(c.grows);
        for (const auto& b : c.blocks)
            addBlock(b.getX(), b.getY(), b.getWidth(), b.getHeight());
        editor->XdeSelectEverything();
        for (auto* child : project().XgetChildren())
            editor->XguiComponentMultipleSelectRequestHandler(viewOf(child->componentID));
        editor->XcopySelectedDataModelComponents();
        for (int i = 0; i < c.pastes; ++i)
            editor->XpasteSelectedDataModelComponents();
        EXPECT_EQ(positionsFrom((int) c.blocks.size()), c.copies) << c.what;
        EXPECT_EQ(host->requests.joinIntoString("|"), c.requests) << c.what;
        EXPECT_EQ(XBaseEditor::C_nextPasteOffset, c.pastes + 1);
    }

    // A new copy (of the copy just pasted) starts again one step away.
    editor->XcopySelectedDataModelComponents();
    EXPECT_EQ(XBaseEditor::C_nextPasteOffset, 1);
    const int count = project().XgetChildren().size();
    editor->XpasteSelectedDataModelComponents();
    EXPECT_EQ(positionsFrom(count), "980,140");
}

TEST_F(XBaseEditorCopyPasteTest, ACopyBeyondADesignProjectsWidthGrowsTheProject)
{
    // Spare moved beyond the width of a new project (3000) in the fixture's project, copied, pasted into a new empty project.
    block(C_spare)->x = 3500;
    select({ C_spare });
    editor->XcopySelectedDataModelComponents();
    host = std::make_unique<XEditorTestHost>(1000, 700);
    std::unique_ptr<XBaseObject> empty(XBaseObject::XcreateObject(130001, nullptr, nullptr));
    ASSERT_TRUE(host->XadoptContainer(std::move(empty)));
    editor = host->XopenEditor();
    const int width = project().XgetContainerWidth(), height = project().XgetContainerHeight();
    ASSERT_LT(width, 3560);
    editor->XpasteSelectedDataModelComponents();
    EXPECT_EQ(positionsFrom(0), "3500,420");
    ASSERT_FALSE(host->requests.isEmpty());
    EXPECT_EQ(host->requests[0], "size 3560x" + juce::String(height));
    EXPECT_GE(project().XgetContainerWidth(), 3560);
}

TEST_F(XBaseEditorCopyPasteTest, LinksArePastedOnlyBetweenCopiesAndUndoRemovesThePaste)
{
    // Mixer and Amp together: their copies are cabled to each other, the originals stay as they were.
    select({ C_mixer, C_amp });
    editor->XcopySelectedDataModelComponents();
    editor->XpasteSelectedDataModelComponents();
    ASSERT_EQ(project().XgetChildren().size(), 7);
    auto* mixerCopy = dynamic_cast<XSystemComponent*>(project().XgetChildren()[5]);
    auto* ampCopy = dynamic_cast<XSystemComponent*>(project().XgetChildren()[6]);
    ASSERT_NE(mixerCopy, nullptr);
    ASSERT_NE(ampCopy, nullptr);
    ASSERT_NE(mixerCopy->XgetOutputPoint(0), nullptr);
    ASSERT_NE(ampCopy->XgetInputPoint(0), nullptr);
    ASSERT_EQ(mixerCopy->XgetOutputPoint(0)->outputLinks.size(), 1);
    EXPECT_EQ(mixerCopy->XgetOutputPoint(0)->outputLinks[0]->dstCompID, ampCopy->componentID);
    EXPECT_EQ(ampCopy->XgetInputPoint(0)->inputLink, mixerCopy->XgetOutputPoint(0)->outputLinks[0]);
    ASSERT_EQ(block(C_mixer)->XgetOutputPoint(0)->outputLinks.size(), 1);
    EXPECT_EQ(block(C_mixer)->XgetOutputPoint(0)->outputLinks[0]->dstCompID, C_amp);
    EXPECT_EQ(block(C_amp)->XgetInputPoint(0)->inputLink, block(C_mixer)->XgetOutputPoint(0)->outputLinks[0]);
    // The copies and their cable are the new selection.
    EXPECT_EQ(editor->XgetComponentSelection().size(), 2);
    EXPECT_EQ(editor->XgetSelectedLinkCount(), 1);

    // One undo takes the whole paste away.
    undo();
    EXPECT_EQ(project().XgetChildren().size(), 5);
    EXPECT_EQ(block(C_mixer)->XgetOutputPoint(0)->outputLinks.size(), 1);

    // Mixer alone: its cable to Amp is not made, and never joined to the original Amp.
    select({ C_mixer });
    editor->XcopySelectedDataModelComponents();
    editor->XpasteSelectedDataModelComponents();
    ASSERT_EQ(project().XgetChildren().size(), 6);
    auto* alone = dynamic_cast<XSystemComponent*>(project().XgetChildren()[5]);
    EXPECT_TRUE(alone->XgetOutputPoint(0)->outputLinks.isEmpty());
    EXPECT_EQ(block(C_amp)->XgetInputPoint(0)->inputLink, block(C_mixer)->XgetOutputPoint(0)->outputLinks[0]);
    EXPECT_TRUE(presenter.shown.isEmpty());
}

TEST_F(XBaseEditorCopyPasteTest, ACopyHoldsWhatWasCopiedNotLaterEditsAndAnEmptyCopyEmptiesTheBuffer)
{
    select({ C_spare });
    editor->XcopySelectedDataModelComponents();
    ASSERT_EQ(XBaseEditor::C_globalCopyBuffer.size(), 1);
    EXPECT_EQ(XBaseEditor::C_globalCopyBuffer[0]->parent, nullptr);
    block(C_spare)->x = 10; // an edit after the copy
    editor->XpasteSelectedDataModelComponents();
    EXPECT_EQ(positionsFrom(5), "620,420");

    // Copying nothing empties the buffer; a paste then changes nothing, not even the selection.
    editor->XdeSelectEverything();
    editor->XcopySelectedDataModelComponents();
    EXPECT_TRUE(XBaseEditor::C_globalCopyBuffer.isEmpty());
    select({ C_desk });
    const juce::String before = undoStack();
    editor->XpasteSelectedDataModelComponents();
    EXPECT_EQ(project().XgetChildren().size(), 6);
    EXPECT_EQ(editor->XgetComponentSelection().size(), 1);
    EXPECT_EQ(undoStack(), before);
}

TEST_F(XBaseEditorCopyPasteTest, AModuleCopyLeavesThe3rdPartyListWithTheOriginal)
{
    const XClassCreator moduleView[] = {
        { "XGUIAWDSPModuleComponent", &XDataCreator<XTestBlockView, XComponent>::C_creator },
    };
    XObjectIDTable::XregisterCreators(moduleView, 1);
    auto* module = dynamic_cast<XAWDSPModuleComponent*>(XBaseObject::XcreateObject(4096, &project(), nullptr));
    ASSERT_NE(module, nullptr);
    XUniqueName names;
    unsigned int count = 0;
    juce::String name("Lobby level");
    ASSERT_TRUE(module->Xset3rdPartyConfig(7, name, names, count));
    project().XaddChild(module);
    ASSERT_NE(viewOf(module->componentID), nullptr);

    select({ module->componentID });
    editor->XcopySelectedDataModelComponents();
    ASSERT_EQ(XBaseEditor::C_globalCopyBuffer.size(), 1);
    auto* copy = dynamic_cast<XAWDSPModuleComponent*>(XBaseEditor::C_globalCopyBuffer[0]);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->XgetNum3rdPartyConfig(), 0);
    EXPECT_EQ(module->XgetNum3rdPartyConfig(), 1);
}

TEST_F(XBaseEditorCopyPasteTest, APasteAfterTheSourceDocumentClosedUsesOnlyTheBuffersOwnCopies)
{
    select({ C_mixer, C_amp });
    editor->XcopySelectedDataModelComponents();
    // The source editor and its project go; a second project from the same fixture takes the paste.
    host.reset();
    host = std::make_unique<XEditorTestHost>(1000, 700);
    ASSERT_TRUE(host->XloadFixture("editor/blocks_project.xml"));
    editor = host->XopenEditor();
    editor->XpasteSelectedDataModelComponents();
    ASSERT_EQ(project().XgetChildren().size(), 7);
    EXPECT_EQ(positionsFrom(5), "120,120 420,220");
    EXPECT_EQ(at(block(C_mixer)), "100,100");
    auto* mixerCopy = dynamic_cast<XSystemComponent*>(project().XgetChildren()[5]);
    EXPECT_EQ(mixerCopy->XgetOutputPoint(0)->outputLinks.size(), 1);
}
} // namespace
