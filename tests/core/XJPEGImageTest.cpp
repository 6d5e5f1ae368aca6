// JPEG pictures from outside: one written by the toolkit's own encoder decodes, a header claiming
// more pixels than the limit is refused before decoding, damaged bytes are refused with a log line.
#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>
#include "core/XJPEGImage.h"
#include "tests/support/XTestLogCapture.h"

#include <memory>

namespace
{
/** A 40 x 20 picture, red on the left half and blue on the right, as a JPEG. */
juce::MemoryBlock xredBlueJPEG()
{
    juce::Image picture(juce::Image::RGB, 40, 20, true);
    {
        juce::Graphics g(picture);
        g.fillAll(juce::Colours::red);
        g.setColour(juce::Colours::blue);
        g.fillRect(20, 0, 20, 20);
    }
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat format;
    format.setQuality(1.0f);
    EXPECT_TRUE(format.writeImageToStream(picture, out));
    return out.getMemoryBlock();
}

/** Offset of the first marker FF kind, or -1. */
int xfindMarker(const juce::MemoryBlock& data, juce::uint8 kind)
{
    for (size_t i = 2; i + 1 < data.getSize(); ++i)
        if ((juce::uint8) data[i] == 0xFF && (juce::uint8) data[i + 1] == kind)
            return (int) i;
    return -1;
}

/** Decodes an exact copy, so that a read past the end is a fault under the sanitizers. */
DormekImageDecodeResult xdecode(const juce::MemoryBlock& data, juce::Image& image, int maxSide = 65535)
{
    std::unique_ptr<char[]> exact(new char[juce::jmax((size_t) 1, data.getSize())]);
    if (data.getSize() > 0) // an empty block has no data to copy from
        std::memcpy(exact.get(), data.getData(), data.getSize());
    return XJPEGImage::XdecodeJPEGImage(exact.get(), data.getSize(), maxSide, maxSide, image);
}
} // namespace

TEST(XJPEGImage, ToolkitWrittenPictureDecodesAndEitherFormatIsTakenByItsFirstBytes)
{
    const juce::MemoryBlock jpeg = xredBlueJPEG();
    juce::Image image;
    ASSERT_EQ(xdecode(jpeg, image), DORMEK_IMAGE_DECODED);
    ASSERT_EQ(image.getWidth(), 40);
    ASSERT_EQ(image.getHeight(), 20);
    EXPECT_EQ(image.getFormat(), juce::Image::RGB);
    const auto near = [](juce::Colour a, juce::Colour b)
    { return std::abs(a.getRed() - b.getRed()) + std::abs(a.getGreen() - b.getGreen()) + std::abs(a.getBlue() - b.getBlue()) < 24; };
    EXPECT_TRUE(near(image.getPixelAt(5, 10), juce::Colours::red)) << image.getPixelAt(5, 10).toString();
    EXPECT_TRUE(near(image.getPixelAt(35, 10), juce::Colours::blue)) << image.getPixelAt(35, 10).toString();

    // The picture entry takes a JPEG and a PNG alike.
    juce::MemoryOutputStream pngStream;
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, pngStream));
    const juce::MemoryBlock png = pngStream.getMemoryBlock();
    for (const juce::MemoryBlock* data : { &jpeg, &png })
    {
        juce::Image picture;
        EXPECT_EQ(XJPEGImage::XdecodePicture(data->getData(), data->getSize(), 40, 20, picture), DORMEK_IMAGE_DECODED);
        EXPECT_EQ(picture.getBounds(), juce::Rectangle<int>(0, 0, 40, 20));
    }
}

TEST(XJPEGImage, APictureShownSmallIsDecodedAtTheSmallestScaleThatCoversIt)
{
    const juce::MemoryBlock jpeg = xredBlueJPEG(); // 40 x 20
    struct XCase
    {
        int shownWidth, shownHeight, width, height;
    };
    const XCase cases[] = { { 5, 2, 5, 3 },     { 6, 2, 10, 5 },  { 10, 10, 20, 10 }, { 39, 1, 40, 20 },
                            { 80, 40, 40, 20 }, { 0, 0, 40, 20 }, { 0, 3, 40, 20 } };
    for (const auto& c : cases)
    {
        juce::Image image;
        ASSERT_EQ(XJPEGImage::XdecodeJPEGImage(jpeg.getData(), jpeg.getSize(), 65535, 65535, image, c.shownWidth,
                                               c.shownHeight),
                  DORMEK_IMAGE_DECODED);
        EXPECT_EQ(image.getBounds(), juce::Rectangle<int>(c.width, c.height)) << c.shownWidth << " x " << c.shownHeight;
    }
}

TEST(XJPEGImage, HeaderBeyondTheLimitsIsRefusedUndecoded)
{
    const juce::MemoryBlock jpeg = xredBlueJPEG();
    const int frame = xfindMarker(jpeg, 0xC0), scan = xfindMarker(jpeg, 0xDA);
    ASSERT_GT(frame, 0);
    ASSERT_GT(scan, frame);
    // Only the headers, up to the end of the scan header: decoding any pixel would run out of data.
    const size_t scanHeaderEnd = (size_t) scan + 2 + (size_t) (((juce::uint8) jpeg[scan + 2] << 8) | (juce::uint8) jpeg[scan + 3]);
    struct Case { int height, width, maxSide; };
    const Case cases[] = {
        { 8192, 8192, 65535 }, // 64 Mi pixels: above the pixel limit whatever the caller allows
        { 4096, 8193, 65535 }, // one column more than 32 Mi pixels
        { 20, 40, 39 },        // wider than the caller allows
    };
    XTestLogCapture log;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(juce::String(c.width) + " x " + juce::String(c.height));
        juce::MemoryBlock headers(jpeg.getData(), scanHeaderEnd);
        headers[frame + 5] = (char) (c.height >> 8);
        headers[frame + 6] = (char) (c.height & 0xFF);
        headers[frame + 7] = (char) (c.width >> 8);
        headers[frame + 8] = (char) (c.width & 0xFF);
        juce::Image image(juce::Image::RGB, 1, 1, true);
        EXPECT_EQ(xdecode(headers, image, c.maxSide), DORMEK_IMAGE_TOO_LARGE);
        EXPECT_FALSE(image.isValid());
    }
    EXPECT_EQ(log.count("JPEG image of 8192 x 8192 pixels is larger than 65535 x 65535"), 1);
    EXPECT_EQ(log.count("XJPEGImage::XdecodeJPEGImage: JPEG image of"), 3);
    EXPECT_EQ(log.count("Damaged JPEG"), 0);
}

TEST(XJPEGImage, DamagedBytesAreRefusedWithALogLine)
{
    const juce::MemoryBlock jpeg = xredBlueJPEG();
    juce::MemoryBlock garbage("\xFF\xD8\xFF", 3);
    for (int i = 0; i < 200; ++i)
        garbage.append("\x13\xA7\x5C\xE1", 4);
    juce::MemoryBlock tablesOnly(jpeg.getData(), (size_t) xfindMarker(jpeg, 0xC0));
    tablesOnly.append("\xFF\xD9", 2);
    const std::pair<const char*, juce::MemoryBlock> refused[] = {
        { "cut in the image data", juce::MemoryBlock(jpeg.getData(), jpeg.getSize() * 2 / 3) },
        { "cut in the headers", juce::MemoryBlock(jpeg.getData(), 40) },
        { "garbage after the start marker", garbage },
        { "tables and no picture", tablesOnly },
        { "start marker only", juce::MemoryBlock("\xFF\xD8\xFF", 3) },
        { "PNG signature", juce::MemoryBlock("\x89PNG\r\n\x1A\n", 8) },
        { "no bytes", juce::MemoryBlock() },
    };
    XTestLogCapture log;
    int lines = 0;
    for (const auto& [name, data] : refused)
    {
        SCOPED_TRACE(name);
        juce::Image image(juce::Image::RGB, 1, 1, true);
        EXPECT_EQ(xdecode(data, image), DORMEK_IMAGE_NOT_DECODED);
        EXPECT_FALSE(image.isValid());
        EXPECT_EQ(log.count("XJPEGImage::XdecodeJPEGImage: "), ++lines);
    }
    juce::Image image;
    EXPECT_EQ(XJPEGImage::XdecodeJPEGImage(nullptr, 100, 64, 64, image), DORMEK_IMAGE_NOT_DECODED);
    EXPECT_EQ(log.count("Not a JPEG image"), 3); // the PNG signature, no bytes, no pointer
}
