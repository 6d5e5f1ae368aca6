/*
 * Checks the shared images, colours, cursor and paths that XGUIConstant provides. They are set up
 * before each test and released after it, so a test may use the image references and path pointers
 * only within its own body.
 */
#include <gtest/gtest.h>
#include "gui/view/XGUIConstant.h"

namespace
{
class XGUIConstantTest : public ::testing::Test
{
protected:
    void SetUp() override { XGUIConstant::XinitializeConstant(); }
    void TearDown() override { XGUIConstant::XreleaseConstant(); }
};
} // namespace

TEST_F(XGUIConstantTest, ImagesComeFromTheEmbeddedResourcesAndMissingOnesStayEmpty)
{
    // Holds the image by reference, so the checks read the shared object itself. The separate
    // width and height constants are compared with the same expected size.
    struct Case { const char* name; const juce::Image& image; int width; int height; int expectedW; int expectedH; };
    const Case cases[] = {
        { "RS232", XGUIConstant::C_rs232IOImageData, XGUIConstant::C_rs232IOImageWidth,
          XGUIConstant::C_rs232IOImageHeight, 10, 8 },
        { "USB", XGUIConstant::C_usbIOImageData, XGUIConstant::C_usbIOImageWidth, XGUIConstant::C_usbIOImageHeight, 10, 8 },
        { "busy", XGUIConstant::C_deviceBusyImageData, XGUIConstant::C_deviceBusyImageWidth,
          XGUIConstant::C_deviceBusyImageHeight, 100, 100 },
        { "unlock", XGUIConstant::C_unlockImageData, XGUIConstant::C_unlockImageWidth,
          XGUIConstant::C_unlockImageHeight, 0, 0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.width, c.expectedW) << c.name;
        EXPECT_EQ(c.height, c.expectedH) << c.name;
        // An expected width of 0 stands for a missing resource: the image must be invalid and both
        // size constants 0, as in the unlock row.
        EXPECT_EQ(c.image.isValid(), c.expectedW > 0) << c.name;
        if (c.image.isValid())
            EXPECT_EQ(c.image.getBounds(), juce::Rectangle<int>(c.expectedW, c.expectedH)) << c.name;
    }
    EXPECT_TRUE(XGUIConstant::C_editorTileImageData.isValid());
    ASSERT_NE(XGUIConstant::C_customStopCursorPtr, nullptr);
}

TEST_F(XGUIConstantTest, ColoursAndShapes)
{
    // The top byte is alpha: 0x4C is 76 of 255, about 30 percent opaque, and 0xB2 below is 178,
    // about 70 percent.
    EXPECT_EQ(XGUIConstant::C_controlSelectedColour.getARGB(), 0x4CFFA500u);
    EXPECT_EQ(XGUIConstant::C_controlOffLineColour.getARGB(), 0xB2FFFFFFu);
    EXPECT_EQ(XGUIConstant::C_componentDefaultBorderColour.getARGB(), 0xFF2F4F4Fu);
    EXPECT_EQ(XGUIConstant::C_danteNameTextColour.getARGB(), 0xFFFFFFFFu);

    // The three byte-stream and two physical shapes are each their own 15 x 8 rectangle.
    juce::Path* rectangles[] = { XGUIConstant::C_byteStreamInputPath, XGUIConstant::C_byteStreamOutputPath,
                                 XGUIConstant::C_byteStreamInputOutputPath, XGUIConstant::C_physicalInputPath,
                                 XGUIConstant::C_physicalOutputPath };
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_NE(rectangles[i], nullptr);
        EXPECT_EQ(rectangles[i]->getBounds(), juce::Rectangle<float>(15.0f, 8.0f)) << i;
        // Equal bounds cannot show whether two names share one path, so each pointer is compared
        // with those before it, ten pairs in all.
        for (int j = 0; j < i; ++j)
            EXPECT_NE(rectangles[i], rectangles[j]);
    }
    EXPECT_EQ(XGUIConstant::C_danteDetailTransmitPath->getBounds(), juce::Rectangle<float>(12.0f, 20.0f));
    // Unlike the shapes above, this path does not start at the origin; its offset of 257, 40 is
    // part of the geometry.
    EXPECT_EQ(XGUIConstant::C_danteOverviewIOPath->getBounds(), juce::Rectangle<float>(257.0f, 40.0f, 10.0f, 20.0f));
    // The pair of probes pins the shape's right edge at y 4 to between x 13 and 13.5, which a
    // check of bounds alone would not do.
    EXPECT_TRUE(XGUIConstant::C_audioInputPath->contains(13.0f, 4.0f));
    EXPECT_FALSE(XGUIConstant::C_audioInputPath->contains(13.5f, 4.0f));
}
