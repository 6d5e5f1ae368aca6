// The wall-controller page: its element, its paste rule and the property rows without password or
// logout, while the page still keeps its password in the file.
#include <gtest/gtest.h>

#include "model/container/XPlavoPanelContainer.h"
#include "object/XPropertyDataList.h"
#include "tests/model/control/XWidgetPageTestSupport.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
std::unique_ptr<XPlavoPanelContainer> xmakePlavoPage()
{
    XContainerObjectCreators::Xregister();
    return std::unique_ptr<XPlavoPanelContainer>(dynamic_cast<XPlavoPanelContainer*>(
        XBaseObject::XcreateObject(XPlavoPanelContainer::C_objectID, nullptr, nullptr)));
}
} // namespace

TEST(PlavoPage, ShowsNoPasswordRowsButKeepsThePassword)
{
    XTestAppFolder folder;
    auto page = xmakePlavoPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->treeKind, 5);
    EXPECT_EQ(page->XgetContainerWidth(), 800);
    auto parsed = XparseForTest("<PLAVO_PANEL NAME=\"Wall\" PASSWORD=\"1&amp;2\" AUTO_LOGOUT=\"TRUE\" TIMEOUT_HOME=\"TRUE\"/>");
    ASSERT_TRUE(parsed != nullptr && page->XloadXML(parsed.get()));
    EXPECT_EQ(page->password, "1&2");

    XPropertyDataList list;
    EXPECT_TRUE(page->XloadPropertyAttributes(list, true, true));
    for (int row : { 70, 152, 153 })
        EXPECT_FALSE(list.rows[row].present) << row;
    EXPECT_TRUE(list.rows[201].present);
    EXPECT_TRUE(list.rows[209].present);

    const juce::String written = XwriteToFile(*page, folder.file("page.xml"));
    EXPECT_TRUE(written.startsWith("\n<PLAVO_PANEL DEF_ID=\"130023\"")) << written;
    EXPECT_TRUE(written.contains(" PASSWORD=\"1&amp;2\" AUTO_LOGOUT=\"TRUE\"")) << written;
    EXPECT_TRUE(written.endsWith(">\n</PLAVO_PANEL>")) << written;
}

TEST(PlavoPage, AcceptsAPasteExactlyWithBitNine)
{
    auto page = xmakePlavoPage();
    for (unsigned int mask : { 0u, 1u << 7, 1u << 9, (1u << 9) | 1u, 0xFFFFFDFFu })
        EXPECT_EQ(page->XallowComponentPaste(mask), (mask & 0x200u) != 0) << mask;
}
