// The web page's panel type: read with its tree kind, written back only when not 0.
#include <gtest/gtest.h>

#include "model/container/XContainerObjectCreators.h"
#include "model/container/XControlPanelWebContainer.h"
#include "tests/model/container/XContainerTestSupport.h"
#include "tests/support/XTestAppFolder.h"

TEST(WebPage, PanelTypeSetsTheTreeKindAndIsWrittenBackUnlessZero)
{
    XTestAppFolder folder;
    XContainerObjectCreators::Xregister();
    struct Case { const char* attribute; int type; int tree; const char* written; };
    const Case cases[] = {
        { "", 0, 4, nullptr },
        { " PANEL_TYPE=\"0\"", 0, 4, nullptr },
        { " PANEL_TYPE=\"1\"", 1, 8, " PANEL_TYPE=\"1\"" },
        { " PANEL_TYPE=\"3\"", 3, 4, " PANEL_TYPE=\"3\"" },
        { " PANEL_TYPE=\"-2\"", -2, 4, " PANEL_TYPE=\"-2\"" },
        { " PANEL_TYPE=\"web\"", 0, 4, nullptr },
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<XControlPanelWebContainer> page(dynamic_cast<XControlPanelWebContainer*>(
            XBaseObject::XcreateObject(XControlPanelWebContainer::C_objectID, nullptr, nullptr)));
        ASSERT_NE(page, nullptr);
        auto parsed = XparseForTest(juce::String("<WEB_PANEL NAME=\"Home\"") + c.attribute + "/>");
        ASSERT_TRUE(parsed != nullptr && page->XloadXML(parsed.get())) << c.attribute;
        EXPECT_EQ(page->panelType, c.type) << c.attribute;
        EXPECT_EQ((int) page->treeKind, c.tree) << c.attribute;
        const juce::String written = XwriteToFile(*page, folder.file("web.xml"));
        if (c.written == nullptr)
            EXPECT_FALSE(written.contains("PANEL_TYPE")) << written;
        else
            EXPECT_TRUE(written.contains(juce::String(c.written) + ">")) << written;
    }
    // A page of a Dalmirante server read again as type 3 keeps its Dalmirante tree.
    XControlPanelWebContainer page;
    page.XsetPanelType(1);
    auto parsed = XparseForTest("<WEB_PANEL PANEL_TYPE=\"3\"/>");
    ASSERT_TRUE(page.XloadXML(parsed.get()));
    EXPECT_EQ((int) page.treeKind, 8);
}
