// The Kaltor page kind: its screen sizes, its element frame, the paste rule and the background rows
// of the property sheet with what they tell the page's listeners.
#include <gtest/gtest.h>

#include "model/container/XContainerObjectCreators.h"
#include "model/container/XKaltorControlPanelContainer.h"
#include "tests/model/container/XContainerTestSupport.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
std::unique_ptr<XKaltorControlPanelContainer> xmakePage()
{
    XContainerObjectCreators::Xregister();
    return std::unique_ptr<XKaltorControlPanelContainer>(dynamic_cast<XKaltorControlPanelContainer*>(
        XBaseObject::XcreateObject(XKaltorControlPanelContainer::C_objectID, nullptr, nullptr)));
}
} // namespace

TEST(KaltorControlPanelPage, IsMadeAtTheFirstScreenSizeAndWritesItsOwnElement)
{
    XTestAppFolder folder;
    auto page = xmakePage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->XgetContainerWidth(), 699);
    EXPECT_EQ(page->XgetContainerHeight(), 395);
    ASSERT_EQ(page->pageSizeCount, 10);
    EXPECT_TRUE(page->pageSizeFlag);
    EXPECT_EQ(page->pageSizeNames[3], "Pokana80 Portrait");
    EXPECT_EQ(page->pageSizeWidths[3], 601);
    EXPECT_EQ(page->pageSizeHeights[3], 963);
    EXPECT_EQ(page->treeKind, 4);
    EXPECT_EQ(page->backgroundColour, "transparentBlack");
    EXPECT_TRUE(page->imageLocation);

    for (unsigned int mask : { 1u << 7, 0xFFu, 1u << 6, 1u << 9, 0u })
        EXPECT_EQ(page->XallowComponentPaste(mask), (mask & 0x80u) != 0) << mask;

    const juce::String text = XwriteToFile(*page, folder.file("page.xml"));
    EXPECT_TRUE(text.startsWith("\n<KALTOR_PANEL DEF_ID=\"130020\"")) << text;
    EXPECT_TRUE(text.endsWith(">\n</KALTOR_PANEL>")) << text;
}

TEST(KaltorControlPanelPage, BackgroundRowsStoreTellTheListenersAndMarkThePage)
{
    XTestAppFolder folder;
    auto page = xmakePage();
    page->XsetName("Page");
    page->backgroundImageName = "old.png";
    page->backgroundImageData = juce::MemoryBlock("PNG", 3);
    XBackgroundListener display;
    page->XaddContainerListener(&display);

    struct Edit { int row; const char* value; const char* colour; const char* image; bool reload; size_t data; };
    const Edit edits[] = {
        { 155, "new.png", "transparentBlack", "new.png", true, 3 },  // the data waits for a reload
        { 154, "DEFAULT", "", "new.png", true, 3 },                  // no colour
        { 154, "default", "default", "new.png", true, 3 },           // a colour name as it stands
        { 155, "", "default", "", false, 0 },                        // no picture at all
    };
    for (const Edit& e : edits)
    {
        juce::var value(e.value);
        page->modified = false;
        ASSERT_TRUE(page->XupdatePropertyAttributes(e.row, value)) << e.row << e.value;
        EXPECT_EQ(page->backgroundColour, juce::String(e.colour)) << e.value;
        EXPECT_EQ(page->backgroundImageName, juce::String(e.image)) << e.value;
        EXPECT_EQ(page->imageReload, e.reload) << e.value;
        EXPECT_EQ(page->backgroundImageData.getSize(), e.data) << e.value;
        EXPECT_TRUE(page->modified) << e.value;
        EXPECT_EQ(display.told.strings.getLast(), juce::String(e.colour) + "|" + e.image) << e.value;
    }
    EXPECT_EQ(display.told.size(), 4);
    juce::var other(1);
    EXPECT_FALSE(page->XupdatePropertyAttributes(156, other));

    // "DEFAULT" writes no colour, an empty name neither picture attribute.
    juce::var colour("DEFAULT");
    page->XupdatePropertyAttributes(154, colour);
    const juce::String text = XwriteToFile(*page, folder.file("page.xml"));
    for (const char* attribute : { " BG_COLOR=", " BG_IMAGE=", " BG_IMAGE_DATA=" })
        EXPECT_FALSE(text.contains(attribute)) << attribute;
    page->XremoveContainerListener(&display);
}
