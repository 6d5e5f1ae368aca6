// The panel file of a touch panel, written as the design side writes it (header type 3, a control
// device holding KALTOR_PANEL pages) into a real file: its pages read one by one and written back
// to the same bytes, files of other shapes refused, and its own document limit of 128 MiB.
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/XXMLUtility.h"
#include "model/container/XContainerObjectCreators.h"
#include "model/container/XControlPanelFile.h"
#include "core/XPanelPictureFile.h"
#include "model/control/XControlObjectCreators.h"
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
