#include <gtest/gtest.h>
#include "model/component/XDrawingImageComponent.h"
#include "object/XObjectDefinitionLibrary.h"
#include "object/XPropertyDataList.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/support/XTestDrawingItems.h"

TEST(XDrawingImageComponent, PictureBytesAreSavedUnlessTheNameIsAnEmbeddedPicture)
{
    struct XCase
    {
        const char* name;
        bool named, withBytes;
    };
    const XCase cases[] = {
        { "BlankImage_png", true, false }, // the name alone identifies the picture
        { "logo.png", true, true },
        { "", false, true },
    };
    XTestAppFolder app;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto image = XmakeTestComponent<XDrawingImageComponent>(112101);
        image->imageName = c.name;
        image->imageData.append("abc", 3);
        const juce::String saved = XwriteTestDrawingItem(*image, app.file("image.xml"));
        EXPECT_EQ(saved.contains(" IMAGE=\""), c.named);
        EXPECT_EQ(saved.contains(" IMAGE_DATA=\"3."), c.withBytes); // the byte count, a full stop, the groups
        EXPECT_TRUE(saved.contains(" SYS=\"TRUE\""));
        auto loaded = XreloadTestDrawingItem<XDrawingImageComponent>(*image, app);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->imageName, c.name);
        EXPECT_EQ(loaded->imageData.getSize(), c.withBytes ? 3u : 0u);
    }
}

TEST(XDrawingImageComponent, PictureFilesAreReadOnlyFromInsideTheApplicationFolderUpToTheLimit)
{
    XTestAppFolder app;
    juce::MemoryBlock limit(2097152, true);
    ASSERT_TRUE(app.file("big.png").replaceWithData(limit.getData(), limit.getSize()));
    limit.append("x", 1);
    ASSERT_TRUE(app.file("bigger.png").replaceWithData(limit.getData(), limit.getSize()));
    app.file("pictures").createDirectory();

    auto image = XmakeTestComponent<XDrawingImageComponent>(112101);
    juce::String error;
    EXPECT_TRUE(image->XloadImageDataFromFile("big.png", error)) << error;
    EXPECT_EQ(image->imageData.getSize(), 2097152u);

    struct XCase
    {
        const char* name;
        const char* error;
    };
    const XCase refused[] = {
        { "bigger.png", "Image File larger than 2M image size limit, size =2097153" },
        { "pictures", "Image File Not Found:" },
        { "../../etc/hostname", "Image File Not Found:" },
        { "/etc/hostname", "Image File Not Found:" },
    };
    auto button = XmakeTestComponent<XDrawingPageButtonComponent>(112016);
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.name);
        error = {};
        EXPECT_FALSE(image->XloadImageDataFromFile(c.name, error));
        EXPECT_TRUE(error.startsWith(c.error)) << error;
        EXPECT_EQ(image->imageData.getSize(), 2097152u); // untouched
        EXPECT_FALSE(button->XloadImageDataFromFile(c.name, error));
        EXPECT_TRUE(button->imageData.isEmpty());
    }
}

TEST(XDrawingImageComponent, NameEditsAskForAReload)
{
    auto image = XmakeTestComponent<XDrawingImageComponent>(112101);
    image->imageData.append("abc", 3);
    juce::var name("a.png"), none("");
    EXPECT_TRUE(image->XupdatePropertyAttributes(XDrawingImageComponent::C_imageNameRow, name));
    EXPECT_TRUE(image->imageChanged);
    EXPECT_TRUE(image->XupdatePropertyAttributes(XDrawingImageComponent::C_imageNameRow, none));
    EXPECT_FALSE(image->imageChanged);
    EXPECT_TRUE(image->imageData.isEmpty());

    auto button = XmakeTestComponent<XDrawingPageButtonComponent>(112016);
    button->imageData.append("abc", 3);
    EXPECT_TRUE(button->XupdatePropertyAttributes(XDrawingPageButtonComponent::C_buttonImageRow, none));
    EXPECT_TRUE(button->imageChanged); // a page button keeps its bytes
    EXPECT_EQ(button->imageData.getSize(), 3u);
}

TEST(XDrawingPageButtonComponent, TypeRowsSavingAndCopies)
{
    XTestAppFolder app;
    auto button = XmakeTestComponent<XDrawingPageButtonComponent>(112016);
    juce::var same(1), picture(2), none(0);
    EXPECT_FALSE(button->XupdatePropertyAttributes(XDrawingPageButtonComponent::C_buttonTypeRow, same));
    EXPECT_TRUE(button->XupdatePropertyAttributes(XDrawingPageButtonComponent::C_buttonTypeRow, picture));
    XPropertyDataList rows;
    button->XloadPropertyAttributes(rows, true, true);
    EXPECT_TRUE(rows.rows[84].present);
    EXPECT_FALSE(rows.rows[83].present);
    EXPECT_TRUE(rows.rows[21].present);

    EXPECT_TRUE(button->XupdatePropertyAttributes(XDrawingPageButtonComponent::C_buttonTypeRow, none));
    button->pageName = "Zone 2";
    button->buttonText = "Go";
    EXPECT_FALSE(XwriteTestDrawingItem(*button, app.file("b.xml")).contains("BUTTON_TYPE"));
    auto loaded = XreloadTestDrawingItem<XDrawingPageButtonComponent>(*button, app);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->buttonType, 1);
    EXPECT_EQ(loaded->pageName, "Zone 2");
    EXPECT_EQ(loaded->buttonText, "Go");

    auto logout = XmakeTestComponent<XDrawingPageLogoutButtonComponent>(112022);
    logout->pageName = "Kept";
    XPropertyDataList logoutRows;
    logout->XloadPropertyAttributes(logoutRows, true, true);
    EXPECT_FALSE(logoutRows.rows[21].present);
    EXPECT_TRUE(XwriteTestDrawingItem(*logout, app.file("o.xml")).contains(" PAGE_NAME=\"Kept\""));

    // A copy carries the texts and the name, but the type, bytes and flags of a new button.
    button->buttonType = 2;
    button->imageName = "p.png";
    button->imageData.append("abc", 3);
    button->systemImage = false;
    auto copy = XmakeTestComponent<XDrawingPageButtonComponent>(112016);
    button->XobjectClone(copy.get(), false);
    EXPECT_EQ(copy->pageName, "Zone 2");
    EXPECT_EQ(copy->imageName, "p.png");
    EXPECT_EQ(copy->buttonType, 1);
    EXPECT_TRUE(copy->imageData.isEmpty());
    EXPECT_TRUE(copy->systemImage);
}

TEST(XDrawingImageComponent, PictureReadBackByADxfReader)
{
    XTestAppFolder app;
    int size = 0;
    const char* blank = XObjectDefinitionLibrary::XgetEmbeddedResource("BlankImage_png", size);
    if (blank == nullptr)
        GTEST_SKIP() << "the build carries no resources";
    auto image = XmakeTestComponent<XDrawingImageComponent>(112101);
    image->imageName = "pictures/my-logo.jpg";
    image->imageData.append(blank, (size_t) size);
    image->x = 10;
    image->y = 20;
    juce::String why;
    const juce::var found = XprintTestDrawingItem(*image, app, 1, why);
    if (why.startsWith("python3-ezdxf"))
        GTEST_SKIP() << why;
    ASSERT_TRUE(found.isArray()) << why;
    ASSERT_EQ(XtestDxfTypes(found), "IMAGE");
    const auto& records = XDxfDocWriter::XgetImageList();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].name, "my-logo.png");
    EXPECT_EQ(found[0]["def"].toString(), juce::String((int) records[0].handle));
}
