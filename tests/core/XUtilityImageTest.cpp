// The one decoder of outside images: PNG files written by Python (every colour type the format
// has), damaged ones, other formats and sizes beyond the limit, the last refused from the header.
#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>
#include "core/XUtility.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestTools.h"

namespace
{
// Writes one file per case into the folder given, with struct and zlib only.
const char* const C_imageWriter = R"PY(
import os, struct, sys, zlib
folder = sys.argv[1]
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
def png(w, h, depth, colour, rows, extra=b'', interlace=0):
    ihdr = chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, depth, colour, 0, 0, interlace))
    return b'\x89PNG\r\n\x1a\n' + ihdr + extra + chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b'')
def scanlines(rows):
    return b''.join(b'\x00' + r for r in rows)
def save(name, data):
    open(os.path.join(folder, name), 'wb').write(data)

rgba = png(3, 2, 8, 6, scanlines([bytes([255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 0]),
                                  bytes([10, 20, 30, 255, 200, 100, 50, 255, 255, 255, 255, 255])]))
save('rgba8.png', rgba)
save('rgb8.png', png(2, 1, 8, 2, scanlines([bytes([1, 2, 3, 250, 251, 252])])))
save('gray8.png', png(2, 1, 8, 0, scanlines([bytes([0, 200])])))
save('gray16.png', png(2, 1, 16, 0, scanlines([bytes([0x12, 0x34, 0xAB, 0xCD])])))
save('gray1.png', png(8, 1, 1, 0, scanlines([bytes([0b10100000])])))
plte = chunk(b'PLTE', bytes([255, 0, 0, 0, 0, 255]))
save('palette_trns.png', png(2, 1, 8, 3, scanlines([bytes([0, 1])]), plte + chunk(b'tRNS', bytes([0]))))
save('rgb_trns.png', png(2, 1, 8, 2, scanlines([bytes([9, 9, 9, 7, 7, 7])]), chunk(b'tRNS', struct.pack('>HHH', 9, 9, 9))))

# Adam7: an 8 x 8 grey image whose pixel value is x + 8y.
passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
data = b''
for (x0, y0, dx, dy) in passes:
    for y in range(y0, 8, dy):
        row = bytes([x + 8 * y for x in range(x0, 8, dx)])
        if row:
            data += b'\x00' + row
save('interlaced.png', png(8, 8, 8, 0, data, interlace=1))

# Damaged: one flipped CRC byte (image data, then header), cut short, data that does not inflate,
# too little data, a zero width.
flipped = bytearray(rgba)
idat = rgba.index(b'IDAT')
length = struct.unpack('>I', rgba[idat - 4:idat])[0]
flipped[idat + 4 + length] ^= 0x01
save('crc_flipped.png', bytes(flipped))
header = bytearray(rgba)
header[8 + 8 + 13] ^= 0x80
save('header_crc_flipped.png', bytes(header))
save('truncated.png', rgba[:idat + 10])
bad = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 2, 2, 8, 6, 0, 0, 0)) + chunk(b'IDAT', b'\x78\x9c\xff\xff\xff\xff') + chunk(b'IEND', b'')
save('bad_deflate.png', bad)
save('short_data.png', png(4, 4, 8, 6, scanlines([bytes(16)])))
save('zero_width.png', png(0, 1, 8, 6, b'\x00'))

# Sizes beyond the limit, with a few bytes of image data only.
save('huge.png', png(100000, 100000, 8, 6, b'\x00' * 8))
save('wide.png', png(113, 1, 8, 6, scanlines([bytes(113 * 4)])))
save('many_pixels.png', png(6000, 6000, 8, 0, b''))

# Other formats.
# A 24-byte GIF of 65535 x 65535 pixels and a 29-byte one of 56797 x 56797 (12.9 GB decoded).
gif24 = b'GIF89a' + struct.pack('<HH', 0xFFFF, 0xFFFF) + bytes([0xF7, 0, 0]) + b',' + struct.pack('<HHHH', 0, 0, 0xFFFF, 0xFFFF) + b'\x02\x00'
gif29 = b'GIF89a' + struct.pack('<HH', 56797, 56797) + b'\x80\x00\x00' + b'\x00\x00\x00\xff\xff\xff' + b',' + struct.pack('<HHHH', 0, 0, 56797, 56797) + b'\x02'
assert len(gif24) == 24 and len(gif29) == 29
save('gif24.gif', gif24)
save('gif29.gif', gif29)
save('jpeg.jpg', bytes([0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10]) + b'JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00' + bytes([0xFF, 0xD9]))
save('signature_only.png', b'\x89PNG\r\n\x1a\n')
)PY";

// Each test gets a fresh folder that SetUp fills by running the script, and the helpers then read
// one case at a time by its file name. The image bytes come from Python's struct and zlib, so the
// decoder is checked against a writer that shares no code with it.
class XUtilityImage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder goes to the script as its first argument, which becomes sys.argv[1]. When the
        // script can't be run the test is skipped here, before its body could report missing files
        // as decoder faults.
        juce::String output;
        if (!XrunTestPython(C_imageWriter, { app.get().getFullPathName() }, app.get(), output))
            GTEST_SKIP() << "python3 is not available";
    }

    // A file that can't be read is reported by name, and the helper still returns what the block
    // holds. ASSERT_TRUE can't be used here because it needs a function that returns void.
    juce::MemoryBlock bytes(const char* name) const
    {
        juce::MemoryBlock block;
        EXPECT_TRUE(app.file(name).loadFileAsData(block)) << name;
        return block;
    }

    // One number serves as the limit for both width and height. The default of 112 is the side
    // that the wide.png case passes by a single pixel.
    DormekImageDecodeResult decode(const char* name, juce::Image& image, int maxSide = 112) const
    {
        const juce::MemoryBlock data = bytes(name);
        // An exact copy, so that a read past the end is a fault under the sanitizers.
        std::unique_ptr<char[]> exact(new char[data.getSize()]);
        std::memcpy(exact.get(), data.getData(), data.getSize());
        return XUtility::XdecodePNGImage(exact.get(), data.getSize(), maxSide, maxSide, image);
    }

    /** The pixel as 0xAARRGGBB, as the image gives it back (not premultiplied). */
    static juce::uint32 argb(const juce::Image& image, int x, int y) { return image.getPixelAt(x, y).getARGB(); }

    // Being a member, the folder exists before SetUp runs and lasts until the test is over, so
    // bytes() can read from it at any point in a test.
    XTestAppFolder app;
};
} // namespace

// One image variable is used for the whole series, so each decode must also replace the picture,
// size and format left by the one before.
TEST_F(XUtilityImage, EveryColourTypeDecodesAsTheToolkitKeepsImages)
{
    juce::Image image;
    // The result and the size are asserted, not just expected, so that a failed decode ends the
    // test before pixels are read from an image that isn't there.
    ASSERT_EQ(decode("rgba8.png", image), DORMEK_IMAGE_DECODED);
    EXPECT_EQ(image.getFormat(), juce::Image::ARGB);
    ASSERT_EQ(image.getWidth(), 3);
    ASSERT_EQ(image.getHeight(), 2);
    EXPECT_EQ(argb(image, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(argb(image, 1, 0), 0xFF00FF00u);
    // The file gives this pixel as blue with alpha 0. Just the alpha is compared, because an ARGB
    // image stores premultiplied colour and a colour multiplied by 0 can't be recovered.
    EXPECT_EQ(argb(image, 2, 0) >> 24, 0u); // transparent
    EXPECT_EQ(argb(image, 0, 1), 0xFF0A141Eu);
    EXPECT_EQ(argb(image, 1, 1), 0xFFC86432u);

    ASSERT_EQ(decode("rgb8.png", image), DORMEK_IMAGE_DECODED);
    // Without an alpha channel or tRNS the result is an RGB image, and getARGB then reports alpha
    // 0xFF. The second pixel, 250, 251, 252, is read back as FAFBFC.
    EXPECT_EQ(image.getFormat(), juce::Image::RGB);
    EXPECT_EQ(argb(image, 0, 0), 0xFF010203u);
    EXPECT_EQ(argb(image, 1, 0), 0xFFFAFBFCu);

    ASSERT_EQ(decode("gray8.png", image), DORMEK_IMAGE_DECODED);
    // A grey sample is repeated in red, green and blue: 200 is 0xC8, hence 0xFFC8C8C8.
    EXPECT_EQ(argb(image, 1, 0), 0xFFC8C8C8u);
    ASSERT_EQ(decode("gray16.png", image), DORMEK_IMAGE_DECODED); // the high byte of each sample
    EXPECT_EQ(argb(image, 0, 0), 0xFF121212u);
    EXPECT_EQ(argb(image, 1, 0), 0xFFABABABu);
    // One-bit samples are stretched to the full range, so 1 becomes 0xFF and not 0x01. The row
    // byte 10100000 is read from its high bit down, which gives white, black, white for the first
    // three pixels.
    ASSERT_EQ(decode("gray1.png", image), DORMEK_IMAGE_DECODED);
    EXPECT_EQ(argb(image, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(argb(image, 1, 0), 0xFF000000u);
    EXPECT_EQ(argb(image, 2, 0), 0xFFFFFFFFu);

    // Transparency from tRNS makes an ARGB image.
    ASSERT_EQ(decode("palette_trns.png", image), DORMEK_IMAGE_DECODED);
    // The tRNS chunk has a single entry, for palette index 0. Index 1 has no entry and must stay
    // opaque, which is why the blue pixel is expected with alpha 0xFF.
    EXPECT_EQ(image.getFormat(), juce::Image::ARGB);
    EXPECT_EQ(argb(image, 0, 0) >> 24, 0u);
    EXPECT_EQ(argb(image, 1, 0), 0xFF0000FFu);
    // For an RGB file tRNS names one colour as transparent, here 9, 9, 9. The first pixel matches
    // it and gets alpha 0, while 7, 7, 7 stays opaque.
    ASSERT_EQ(decode("rgb_trns.png", image), DORMEK_IMAGE_DECODED);
    EXPECT_EQ(image.getFormat(), juce::Image::ARGB);
    EXPECT_EQ(argb(image, 0, 0) >> 24, 0u);
    EXPECT_EQ(argb(image, 1, 0), 0xFF070707u);

    ASSERT_EQ(decode("interlaced.png", image), DORMEK_IMAGE_DECODED);
    // The values x + 8y run from 0 to 63 without repeating, so a pixel put in the wrong place by
    // one of the seven passes can't go unnoticed. At x = 3, y = 2 the value is 19, so 0xFF131313
    // is expected.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const juce::uint32 v = (juce::uint32) (x + 8 * y);
            ASSERT_EQ(argb(image, x, y), 0xFF000000u | (v << 16) | (v << 8) | v) << x << "," << y;
        }
}

// Each refusal must do three things: return the not-decoded result, leave the image invalid and
// write one log line.
TEST_F(XUtilityImage, DamagedImagesAndOtherFormatsAreRefusedWithALogLine)
{
    const char* const refused[] = { "crc_flipped.png", "header_crc_flipped.png", "truncated.png", "bad_deflate.png",
                                    "short_data.png",  "zero_width.png",         "gif24.gif",     "gif29.gif",
                                    "jpeg.jpg",        "signature_only.png" };
    XTestLogCapture log;
    // The log is not cleared between files, so the number of matching lines has to grow by exactly
    // one each time: 1 after the first file, 10 after the last. A silent refusal or a second line
    // for the same file breaks the count.
    int lines = 0;
    for (const char* name : refused)
    {
        SCOPED_TRACE(name);
        // Starting from a valid 1 x 1 image shows that the decoder clears the caller's image on
        // refusal. With an empty image the check below would pass even if the decoder never
        // touched it.
        juce::Image image(juce::Image::RGB, 1, 1, true);
        EXPECT_EQ(decode(name, image), DORMEK_IMAGE_NOT_DECODED);
        EXPECT_FALSE(image.isValid());
        EXPECT_EQ(log.count("XUtility::XdecodePNGImage: "), ++lines);
    }
    juce::Image image;
    // A null pointer is refused even though the length says 100, so the length alone must not lead
    // to a read.
    EXPECT_EQ(XUtility::XdecodePNGImage(nullptr, 100, 112, 112, image), DORMEK_IMAGE_NOT_DECODED);
    // signature_only.png isn't among the four: its eight bytes are the right PNG signature, so it
    // is refused later and with other words.
    EXPECT_EQ(log.count("XUtility::XdecodePNGImage: Not a PNG image"), 4); // both GIFs, the JPEG, no bytes
}

// huge.png carries 8 bytes of pixel data and many_pixels.png none, so decoding either would fail
// as damaged. Getting the too-large result instead shows that the size is judged before the data.
TEST_F(XUtilityImage, SizeBeyondTheLimitIsRefusedFromTheHeader)
{
    XTestLogCapture log;
    juce::Image image;
    // 100000 x 100000 pixels would be 40 GB decoded: refused before anything is decoded.
    EXPECT_EQ(decode("huge.png", image, 8192), DORMEK_IMAGE_TOO_LARGE);
    EXPECT_FALSE(image.isValid());
    // The limit is inclusive. A width of 113 is refused at 112, yet the same file decodes when 113
    // is allowed.
    EXPECT_EQ(decode("wide.png", image), DORMEK_IMAGE_TOO_LARGE);
    EXPECT_EQ(decode("wide.png", image, 113), DORMEK_IMAGE_DECODED);
    // Within the sides asked for, but more pixels than any image the decoder makes.
    EXPECT_EQ(decode("many_pixels.png", image, 8192), DORMEK_IMAGE_TOO_LARGE);
    EXPECT_EQ(log.count("PNG image of 100000 x 100000 pixels is larger than 8192 x 8192"), 1);
    // wide.png was decoded twice, but the count is 1, because the second call with a limit of 113
    // succeeded and logged no refusal.
    EXPECT_EQ(log.count("PNG image of 113 x 1 pixels is larger than 112 x 112"), 1);
}

// The two kinds of refusal must stay distinct for the caller: one leaves the old picture standing,
// the other replaces it with an empty one.
TEST_F(XUtilityImage, DisplayBitmapOfRefusedImages)
{
    // Too large: the caller's bitmap is left as it was. Damaged or not a PNG: a 0 x 0 image, so
    // the bitmap becomes all light.
    for (const char* name : { "huge.png", "wide.png", "crc_flipped.png", "gif29.gif", "jpeg.jpg" })
    {
        SCOPED_TRACE(name);
        const juce::MemoryBlock data = bytes(name);
        // The three bytes of old content differ from a cleared bitmap in both size and value, so
        // it is plain afterwards whether the call wrote to the block.
        juce::MemoryBlock bitmap("old", 3);
        XUtility::XloadPNGImageDataToBitmap(static_cast<const char*>(data.getData()), (int) data.getSize(), bitmap, 112,
                                            112);
        // The first two files are over the limit of 112 and keep the old bytes. The others end as
        // 1568 zero bytes, which is one bit for each pixel: 112 x 112 = 12544 bits, divided by 8.
        if (juce::String(name) == "huge.png" || juce::String(name) == "wide.png")
            EXPECT_EQ(bitmap, juce::MemoryBlock("old", 3));
        else
            EXPECT_EQ(bitmap, juce::MemoryBlock(1568, true));
    }
}
