// The Lua-driver page's property rows: the background rows in, the password and logout rows out
// (also for a page read with a password), and what the background edits tell the listeners.
#include <gtest/gtest.h>

#include "model/container/XContainerObjectCreators.h"
#include "model/container/XControlPanelLuaContainer.h"
#include "object/XPropertyDataList.h"
#include "tests/model/container/XContainerTestSupport.h"

// Reads a Lua-driver page from XML made in the test, checks which property rows it offers, then
// runs a chain of edits on the same page while a listener records what it is told. Because one
// page and one listener serve all edits, their order matters: each expected text builds on the
// edits before it.
TEST(LuaDriverPage, RowsAndBackgroundEdits)
{
    XContainerObjectCreators::Xregister();
    std::unique_ptr<XControlPanelLuaContainer> page(dynamic_cast<XControlPanelLuaContainer*>(
        XBaseObject::XcreateObject(XControlPanelLuaContainer::C_objectID, nullptr, nullptr)));
    ASSERT_NE(page, nullptr);
    auto parsed = XparseForTest("<LUA_PANEL PASSWORD=\"1234\" AUTO_LOGOUT=\"TRUE\" TIMEOUT_HOME=\"TRUE\" BG_IMAGE=\"a.png\"/>");
    ASSERT_TRUE(parsed != nullptr && page->XloadXML(parsed.get()));
    XPropertyDataList list;
    EXPECT_TRUE(page->XloadPropertyAttributes(list, true, true));
    EXPECT_TRUE(list.rows[154].present);
    EXPECT_EQ(list.rows[155].value.toString(), "a.png");
    for (int row : { 70, 152, 153, 201 })
        EXPECT_FALSE(list.rows[row].present) << row;
    EXPECT_TRUE(list.rows[209].present);

    XBackgroundListener listener;
    page->XaddContainerListener(&listener);
    // Gives the page some picture bytes first; without them the check that clearing the image name
    // empties the data would pass on a page that never held a picture.
    page->backgroundImageData.append("png", 3);
    struct Edit { int row; const char* value; bool taken; const char* told; };
    // "red" from the second edit is still expected in the third and fourth, since those change
    // just the part after the bar.
    const Edit edits[] = {
        { 154, "DEFAULT", true, "|a.png" },
        { 154, "red", true, "red|a.png" },
        { 155, "", true, "red|" },
        { 155, "b.png", true, "red|b.png" },
        { 70, "9", true, nullptr },   // the page's own row: taken by the page
        { 212, "x", false, nullptr },
    };
    for (const Edit& e : edits)
    {
        listener.told.clear();
        juce::var value(e.value);
        EXPECT_EQ(page->XupdatePropertyAttributes(e.row, value), e.taken) << e.row << " " << e.value;
        EXPECT_EQ(listener.told.size(), e.told != nullptr ? 1 : 0) << e.row;
        if (e.told != nullptr)
            EXPECT_EQ(listener.told[0], e.told);
        if (e.row == 155 && juce::String(e.value).isEmpty())
        {
            EXPECT_TRUE(page->backgroundImageData.isEmpty());
            EXPECT_FALSE(page->imageReload);
        }
    }
    // Clearing the name left this flag false, so the true seen here comes from the later "b.png"
    // edit.
    EXPECT_TRUE(page->imageReload);
    page->XremoveContainerListener(&listener);
}
