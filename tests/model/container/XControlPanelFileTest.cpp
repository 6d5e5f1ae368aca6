// The panel file of a touch panel, written as the design side writes it (header type 3, a control
// device holding KALTOR_PANEL pages) into a real file: its pages read one by one and written back
// to the same bytes, files of other shapes refused, its own document limit of 128 MiB, and its
// bounds on items per page and per design.
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/XXMLUtility.h"
#include "model/container/XContainerObjectCreators.h"
#include "model/container/XControlPanelFile.h"
#include "core/XPanelPictureFile.h"
#include "model/control/XControlObjectCreators.h"
#include "model/device/XDeviceObjectCreators.h"
#include "model/device/XKaltorControlDevice.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
/** Writes a panel file of the given header type around the pages; the page elements' text. */
juce::String xwritePanelFile(const juce::File& file, const juce::OwnedArray<XKaltorControlPanelContainer>& pages,
                             DormekXMLType type = DORMEK_XML_CONTROL_DEVICE,
                             const juce::String& deviceTag = XControlPanelFile::C_deviceTag)
{
    const juce::File pagesOnly = file.getSiblingFile("pages.xml");
    pagesOnly.deleteFile();
    file.deleteFile();
    {
        juce::FileOutputStream stream(file);
        juce::FileOutputStream pageStream(pagesOnly);
        EXPECT_TRUE(XXMLUtility::XwriteXMLHeader(&stream, type));
        EXPECT_TRUE(XXMLUtility::XappendText(&stream, "\n<" + deviceTag + " DEF_ID=\"701046\">"));
        for (auto* page : pages)
            EXPECT_TRUE(page->XupdateXML(&stream, true, false, false) && page->XupdateXML(&pageStream, true, false, false));
        EXPECT_TRUE(XXMLUtility::XappendText(&stream, "\n</" + deviceTag + ">\n"));
        EXPECT_TRUE(XXMLUtility::XwriteXMLFooter(&stream));
    }
    return pagesOnly.loadFileAsString();
}

/** A page from the factory with a name, a password and count widgets. */
XKaltorControlPanelContainer* xmakePage(const juce::String& name, int widgets, const juce::MemoryBlock& picture = {})
{
    auto* page = dynamic_cast<XKaltorControlPanelContainer*>(
        XBaseObject::XcreateObject(XKaltorControlPanelContainer::C_objectID, nullptr, nullptr));
    page->XsetName(name);
    page->password = "pw";
    page->backgroundImageName = name + ".png";
    page->backgroundImageData = picture;
    for (int i = 0; i < widgets; ++i)
        page->XaddChild(XBaseObject::XcreateObject(112015, page, nullptr));
    return page;
}

class PanelFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        XContainerObjectCreators::Xregister();
        XControlObjectCreators::Xregister();
        XDeviceObjectCreators::Xregister();
    }

    XTestAppFolder folder;
    juce::File file = folder.file("ControlPanelConfig.xml");
};
} // namespace

TEST_F(PanelFile, PagesReadOneByOneAndWriteBackByteForByte)
{
    juce::OwnedArray<XKaltorControlPanelContainer> pages;
    pages.add(xmakePage("Home", 2, juce::MemoryBlock("PNG", 3)));
    pages.add(xmakePage("Second", 1));
    const juce::String written = xwritePanelFile(file, pages);

    juce::OwnedArray<XKaltorControlPanelContainer> read;
    juce::String error;
    ASSERT_TRUE(XControlPanelFile::XloadPanelPages(file, read, error)) << error;
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0]->name, "Home");
    EXPECT_EQ(read[0]->XgetChildren().size(), 2);
    EXPECT_EQ(read[1]->XgetChildren().size(), 1);
    EXPECT_EQ(xwritePanelFile(folder.file("again.xml"), read), written);

    // The same bytes from memory give the same pages.
    juce::MemoryBlock bytes;
    ASSERT_TRUE(file.loadFileAsData(bytes));
    juce::OwnedArray<XKaltorControlPanelContainer> fromBytes;
    ASSERT_TRUE(XControlPanelFile::XloadPanelPages(bytes.getData(), bytes.getSize(), fromBytes, error));
    EXPECT_EQ(fromBytes.size(), 2);
}

TEST_F(PanelFile, FilesOfAnotherShapeAreRefused)
{
    XTestLogCapture log;
    juce::OwnedArray<XKaltorControlPanelContainer> pages;
    pages.add(xmakePage("Home", 0));
    struct Case { DormekXMLType type; const char* deviceTag; const char* error; };
    const Case cases[] = {
        { DORMEK_XML_SCHEMATIC, "KALTOR_CONTROL_DEVICE", "Panel file of type 1" },
        { DORMEK_XML_CONTROL_DEVICE, "OTHER_DEVICE", "Panel file without KALTOR_CONTROL_DEVICE" },
    };
    for (const Case& c : cases)
    {
        xwritePanelFile(file, pages, c.type, c.deviceTag);
        juce::OwnedArray<XKaltorControlPanelContainer> read;
        juce::String error;
        EXPECT_FALSE(XControlPanelFile::XloadPanelPages(file, read, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(read.size(), 0);
    }
    EXPECT_EQ(log.count("XControlPanelFile::XloadPanelPages: Panel file"), 2);
}

TEST_F(PanelFile, ADozenFullSizePicturesLoadAndAFileOverItsLimitIsRefusedUnread)
{
    // Thirteen 2 MiB pictures make a file above the limit of other documents.
    juce::MemoryBlock picture(XPanelPictureFile::C_maxPictureSize);
    juce::Random random(46);
    random.fillBitsRandomly(picture.getData(), picture.getSize());
    juce::OwnedArray<XKaltorControlPanelContainer> pages;
    for (int i = 0; i < 13; ++i)
        pages.add(xmakePage("Page" + juce::String(i), 1, picture));
    xwritePanelFile(file, pages);
    ASSERT_GT((size_t) file.getSize(), XXMLUtility::C_maxDocumentSize);

    juce::OwnedArray<XKaltorControlPanelContainer> read;
    juce::String error;
    ASSERT_TRUE(XControlPanelFile::XloadPanelPages(file, read, error)) << error;
    ASSERT_EQ(read.size(), 13);
    for (auto* page : read)
        EXPECT_TRUE(page->backgroundImageData == picture) << page->name;

    // One byte over the limit (a sparse file: nothing of it is read).
    const juce::File large = folder.file("large.xml");
    large.create();
    ASSERT_EQ(::truncate(large.getFullPathName().toRawUTF8(), (off_t) XControlPanelFile::C_maxDocumentSize + 1), 0);
    read.clear();
    EXPECT_FALSE(XControlPanelFile::XloadPanelPages(large, read, error));
    EXPECT_TRUE(error.endsWith("is larger than 134217728 bytes")) << error;
}

TEST_F(PanelFile, ItemsPastThePageAndDesignBoundsAreLeftOutWithALogLineAndTheRestLoads)
{
    // Page 1 goes 3 past its bound; pages 2 to 10 fill the design's bound; page 11's items are
    // past it. Both readers of the file keep every page and the items before the bounds.
    constexpr int C_page = XControlPanelFile::C_maxItemsPerPage;
    constexpr int C_fullPages = XControlPanelFile::C_maxItemsPerDesign / C_page;
    static_assert(XControlPanelFile::C_maxItemsPerDesign % C_page == 0, "the design bound is whole pages");
    juce::OwnedArray<XKaltorControlPanelContainer> pages;
    pages.add(xmakePage("Crowded", C_page + 3));
    for (int i = 1; i < C_fullPages; ++i)
        pages.add(xmakePage("Full" + juce::String(i), C_page));
    pages.add(xmakePage("Late", 4));
    xwritePanelFile(file, pages);

    const auto expectBounded = [&](const juce::Array<int>& items) {
        ASSERT_EQ(items.size(), C_fullPages + 1);
        EXPECT_EQ(items[0], C_page);
        for (int i = 1; i < C_fullPages; ++i)
            EXPECT_EQ(items[i], C_page) << i;
        EXPECT_EQ(items[C_fullPages], 0);
    };
    {
        XTestLogCapture log;
        juce::OwnedArray<XKaltorControlPanelContainer> read;
        juce::String error;
        ASSERT_TRUE(XControlPanelFile::XloadPanelPages(file, read, error)) << error;
        juce::Array<int> items;
        for (auto* page : read)
            items.add(page->XgetChildren().size());
        expectBounded(items);
        EXPECT_EQ(log.count("XControlPanelFile::XloadPanelPages: Page 1 \"Crowded\" holds "
                            + juce::String(C_page + 3) + " items: 3 left out, past the bound of "
                            + juce::String(C_page) + " items per page"),
                  1);
        EXPECT_EQ(log.count("XControlPanelFile::XloadPanelPages: Page " + juce::String(C_fullPages + 1)
                            + " \"Late\" holds 4 items: 4 left out, past the bound of "
                            + juce::String(XControlPanelFile::C_maxItemsPerDesign) + " items per design"),
                  1);
    }
    {
        // The panel's own load: the room-control model from the factory, as the panel makes it.
        XTestLogCapture log;
        std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(701046, nullptr, nullptr));
        auto* device = dynamic_cast<XKaltorControlDevice*>(made.get());
        ASSERT_NE(device, nullptr);
        device->mapOnLoad = false;
        ASSERT_TRUE(device->XloadKaltorControlDeviceXML(file));
        juce::Array<int> items;
        for (auto* page : device->XgetChildren())
            items.add(dynamic_cast<XBaseContainer*>(page)->XgetChildren().size());
        expectBounded(items);
        EXPECT_EQ(log.count("XKaltorControlDevice::XloadKaltorControlDeviceXML: Page "), 2);
    }
}
