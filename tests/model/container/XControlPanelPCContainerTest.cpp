// The page kinds that differ from the control-panel page only in element, paste bit, sizes and
// tree kind (PC, touch, web and Lua-driver pages, and the mini, CAN and expandable pages beside
// them): each made by the factory, written as its own element and read back.
#include <gtest/gtest.h>

#include "model/container/XContainerObjectCreators.h"
#include "model/container/XControlPanelContainer.h"
#include "tests/model/container/XContainerTestSupport.h"
#include "tests/support/XTestAppFolder.h"

TEST(PanelPageKinds, EachKindHasItsElementPasteBitSizesAndTreeKind)
{
    XTestAppFolder folder;
    XContainerObjectCreators::Xregister();
    struct Kind { int id; const char* element; int pasteBit; int width; int height; int sizes; int tree; };
    const Kind kinds[] = {
        { 130003, "PC_PANEL", 4, 800, 600, 3, 4 },      { 130007, "PC_PANEL", 4, 800, 600, 3, 4 },
        { 130010, "PC_PANEL", 4, 800, 600, 3, 4 },      { 130019, "PC_PANEL", 4, 800, 600, 3, 4 },
        { 130009, "DADAZ_PANEL", 3, 800, 430, 1, 4 },   { 130013, "DADAZ_PANEL", 3, 800, 430, 1, 4 },
        { 130015, "WEB_PANEL", 6, 800, 600, 3, 4 },     { 130027, "LUA_PANEL", 7, 656, 369, 10, 6 },
        { 130008, "MINI_PANEL", 5, 800, 600, 3, 4 },    { 210003, "MINI_PANEL", 5, 800, 600, 3, 4 },
        { 130024, "CAN_PANEL", 5, 800, 600, 3, 4 },     { 130021, "EXPANABLE_PANEL", -1, 800, 600, 3, 4 },
    };
    for (const Kind& k : kinds)
    {
        std::unique_ptr<XBaseObject> object(XBaseObject::XcreateObject((DormekObjectID) k.id, nullptr, nullptr));
        auto* page = dynamic_cast<XControlPanelContainer*>(object.get());
        ASSERT_NE(page, nullptr) << k.id;
        EXPECT_EQ(page->XgetContainerWidth(), k.width) << k.id;
        EXPECT_EQ(page->XgetContainerHeight(), k.height) << k.id;
        EXPECT_EQ(page->pageSizeCount, k.sizes) << k.id;
        EXPECT_TRUE(page->pageSizeFlag) << k.id;
        EXPECT_EQ((int) page->treeKind, k.tree) << k.id;
        for (int bit = 0; bit < 10; ++bit)
            EXPECT_EQ(page->XallowComponentPaste(1u << bit), bit == k.pasteBit) << k.id << " bit " << bit;

        const juce::String written = XwriteToFile(*page, folder.file("page.xml"));
        EXPECT_TRUE(written.startsWith(juce::String("\n<") + k.element + " DEF_ID=\"" + juce::String(k.id) + "\"")) << written;
        EXPECT_TRUE(written.endsWith(juce::String(">\n</") + k.element + ">")) << written;
        // Read back into a fresh page of the kind, the element writes the same bytes.
        std::unique_ptr<XBaseObject> again(XBaseObject::XcreateObject((DormekObjectID) k.id, nullptr, nullptr));
        auto parsed = XparseForTest(written);
        ASSERT_TRUE(parsed != nullptr && again->XloadXML(parsed.get())) << k.id;
        EXPECT_EQ(XwriteToFile(*again, folder.file("again.xml")), written) << k.id;
    }
    // The touch page offers its one screen; the Lua page its ten, index 6 being 1024 x 620.
    std::unique_ptr<XBaseObject> touch(XBaseObject::XcreateObject(130013, nullptr, nullptr));
    auto* touchPage = dynamic_cast<XControlPanelContainer*>(touch.get());
    EXPECT_EQ(touchPage->pageSizeNames[0], "800 x 430");
    std::unique_ptr<XBaseObject> lua(XBaseObject::XcreateObject(130027, nullptr, nullptr));
    auto* luaPage = dynamic_cast<XControlPanelContainer*>(lua.get());
    EXPECT_EQ(luaPage->pageSizeWidths[6], 1024);
    EXPECT_EQ(luaPage->pageSizeHeights[6], 620);
    EXPECT_EQ(luaPage->pageSizeNames[2], "Pokana50 Portrait");
}
