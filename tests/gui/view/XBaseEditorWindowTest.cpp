// The editing canvas in the editor test host's real window under the virtual display, driven by
// xdotool as a user would: a drag on the grid, the command keys, an arrow key and Delete, then the design saved and read back and the canvas compared with its picture.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include "model/dsp/XAWDSPModuleComponent.h"
#include "tests/gui/view/XEditorCanvasTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestWindow.h"

namespace
{
using XBaseEditorWindowTest = XEditorCanvasFixture;

TEST_F(XBaseEditorWindowTest, EditsTheDesignFromRealInputAndSavesIt)
{
    DZ_RUN_AS_WINDOW_TEST();
    const XClassCreator moduleView[] = {
        { "XGUIAWDSPModuleComponent", &XDataCreator<XTestBlockView, XComponent>::C_creator },
    };
    XObjectIDTable::XregisterCreators(moduleView, 1);
    auto* weaver = dynamic_cast<XAWDSPModuleComponent*>(XBaseObject::XcreateObject(4096, &project(), nullptr));
    ASSERT_NE(weaver, nullptr);
    weaver->x = 300;
    weaver->y = 500;
    weaver->width = 100;
    weaver->height = 60;
    project().XaddChild(weaver);
    project().XclearUndoBuffer();

    ASSERT_TRUE(host->XshowAt(40, 40));
    const auto idle = [this] { return editor->XgetMoveState() == 0; };

    // A drag of Spare by (57, 33) lands on the grid: (650, 430), one undo group.
    ASSERT_TRUE(XclickWhenSeen(*viewOf(C_spare), { 30, 20 }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return editor->XgetComponentSelection().size() == 1; }));
    ASSERT_TRUE(XdragOnScreen(*viewOf(C_spare), { 30, 20 }, { 87, 53 }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return block(C_spare)->x == 650 && idle(); }));
    EXPECT_EQ(at(block(C_spare)), "650,430");
    EXPECT_EQ(undoStack(), "GM");

    // Ctrl+C and Ctrl+V: the copy lands 20 further and becomes the selection; Ctrl+Shift+C
    // leaves the buffer as it was.
    ASSERT_TRUE(Xxdotool({ "key", "ctrl+c" }));
    ASSERT_TRUE(XwaitForWindowMessages([] { return XBaseEditor::C_globalCopyBuffer.size() == 1; }));
    ASSERT_TRUE(Xxdotool({ "key", "ctrl+v" }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return project().XgetChildren().size() == 7; }));
    auto* copy = dynamic_cast<XSizableComponent*>(project().XgetChildren().getLast());
    EXPECT_EQ(at(copy), "670,450");
    ASSERT_TRUE(Xxdotool({ "key", "ctrl+shift+c" }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
    EXPECT_EQ(XBaseEditor::C_globalCopyBuffer.getFirst()->componentID, C_spare);

    // Up moves the copy one step; Delete removes it and tells the host.
    ASSERT_TRUE(Xxdotool({ "key", "Up" }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return copy->y == 440; }));
    const unsigned short copyID = copy->componentID;
    ASSERT_TRUE(Xxdotool({ "key", "Delete" }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return project().XgetChildren().size() == 6; }));
    EXPECT_TRUE(host->requests.contains("child deleted " + juce::String(copyID))) << host->requests.joinIntoString("|");

    // The canvas as the user sees it: blocks, the cable and the module.
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePictureOnceShown([&] { return host->XreadWindowPicture({ 0, 0, 760, 600 }); },
                                                  "tests/gui/view/XBaseEditorCanvas.png", 300, message))
        << message;

    // The design written to a file and read back through the safe reader holds the move.
    XTestAppFolder folder;
    auto saved = host->XsaveAndReadBack(folder.file("design.xml"));
    ASSERT_NE(saved, nullptr);
    juce::StringArray blocks;
    for (auto* element : saved->getChildWithTagNameIterator("COMPONENT"))
        blocks.add(element->getStringAttribute("NAME") + " " + element->getStringAttribute("X") + ","
                   + element->getStringAttribute("Y"));
    EXPECT_TRUE(blocks.contains("Spare 650,430")) << blocks.joinIntoString("|");
    EXPECT_EQ(blocks.size(), 6) << blocks.joinIntoString("|"); // the five blocks and the module
    // The cable, saved without its ends, was routed from its points when the canvas opened: a jog
    // from Mixer's output to Amp's input, its ends and bends on the grid.
    const auto* cable = saved->getChildByAttribute("NAME", "Mixer");
    ASSERT_NE(cable, nullptr);
    cable = cable->getChildByName("SA_OUT") != nullptr ? cable->getChildByName("SA_OUT")->getChildByName("SA_LNK")
                                                       : nullptr;
    ASSERT_NE(cable, nullptr);
    EXPECT_EQ(cable->getIntAttribute("T"), 2);
    const int sx = cable->getIntAttribute("SX"), sy = cable->getIntAttribute("SY");
    const int ex = cable->getIntAttribute("EX"), ey = cable->getIntAttribute("EY");
    EXPECT_TRUE(sx >= 170 && sx <= 190 && sy > 100 && sy < 160) << sx << "," << sy;
    EXPECT_TRUE(ex >= 390 && ex <= 410 && ey > 200 && ey < 260) << ex << "," << ey;
    EXPECT_EQ(cable->getIntAttribute("P0Y"), sy);
    EXPECT_EQ(cable->getIntAttribute("P1Y"), ey);
    host->removeFromDesktop();
}
} // namespace
