// XUtility: the one decoder of images that come from outside the program (PNG through libspng),
// whole or scaled down while it is decoded (XPNGImage).

#include "core/XUtility.h"
#include "core/XLogger.h"
#include "core/XPNGImage.h"

#include <juce_graphics/juce_graphics.h>
#include <spng.h>

#include <memory>
#include <vector>

const int64_t XUtility::C_maxImagePixels = 33554432;

namespace
{
/** Largest ancillary chunk, and all ancillary chunks together, that the decoder keeps. */
constexpr size_t C_maxChunkSize = 1 << 20;
constexpr size_t C_maxChunkCache = 8 << 20;

struct SpngContextDeleter
{
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

DormekImageDecodeResult xrefuse(const juce::String& reason, juce::Image& image)
{
    image = juce::Image();
    XLogger::Xlog(XLOG_ERROR, "XUtility::XdecodePNGImage: " + reason);
    return DORMEK_IMAGE_NOT_DECODED;
}

/** Asking for the transparency reads the chunks after the image data up to the end: a damaged
    checksum there, or no end at all, refuses the image as well. hasAlpha: the picture has
    transparency (an alpha channel or a transparency chunk). */
bool xcheckEnd(spng_ctx* context, const spng_ihdr& header, bool& hasAlpha, juce::Image& image)
{
    spng_trns transparency {};
    const int trns = spng_get_trns(context, &transparency);
    if (trns != 0 && trns != SPNG_ECHUNKAVAIL)
    {
        xrefuse(juce::String("Damaged PNG image: ") + spng_strerror(trns), image);
        return false;
    }
    hasAlpha = (header.color_type & 4) != 0 || trns == 0;
    return true;
}

/** Averages the source rows, as they are decoded, into a picture of targetWidth x targetHeight
    (each no larger than the source's side): every target pixel the mean of the premultiplied
    source pixels it covers. Memory: one row of sums and the target, never the whole source. */
class XBoxScaler
{
public:
    XBoxScaler(int64_t sourceWidth, int64_t sourceHeight, int targetWidth, int targetHeight)
        : width(sourceWidth), height(sourceHeight), columns((size_t) sourceWidth), columnCount((size_t) targetWidth),
          rowCount((size_t) targetHeight), sums((size_t) targetWidth * 4),
          target((size_t) targetWidth * (size_t) targetHeight * 4)
    {
        for (int64_t x = 0; x < sourceWidth; ++x)
            ++columnCount[(size_t) (columns[(size_t) x] = (int) (x * targetWidth / sourceWidth))];
        for (int64_t y = 0; y < sourceHeight; ++y)
            ++rowCount[(size_t) (y * targetHeight / sourceHeight)];
    }

    /** Takes source row y (RGBA, 8 bits a sample); the rows come once each, top to bottom. */
    void add(int64_t y, const unsigned char* rgba)
    {
        const int row = (int) (y * (int64_t) rowCount.size() / height);
        if (row != pendingRow)
            flush();
        pendingRow = row;
        for (int64_t x = 0; x < width; ++x, rgba += 4)
        {
            uint64_t* sum = sums.data() + (size_t) columns[(size_t) x] * 4;
            const unsigned a = rgba[3];
            sum[0] += (rgba[0] * a + 127) / 255;
            sum[1] += (rgba[1] * a + 127) / 255;
            sum[2] += (rgba[2] * a + 127) / 255;
            sum[3] += a;
        }
    }

    /** The averaged picture: ARGB (premultiplied) with transparency, else RGB. */
    juce::Image picture(bool hasAlpha)
    {
        flush();
        const int targetWidth = (int) columnCount.size(), targetHeight = (int) rowCount.size();
        juce::Image made(hasAlpha ? juce::Image::ARGB : juce::Image::RGB, targetWidth, targetHeight, false);
        const juce::Image::BitmapData bitmap(made, juce::Image::BitmapData::writeOnly);
        const unsigned char* mean = target.data();
        for (int y = 0; y < targetHeight; ++y)
        {
            juce::uint8* line = bitmap.getLinePointer(y);
            for (int x = 0; x < targetWidth; ++x, mean += 4, line += bitmap.pixelStride)
            {
                if (hasAlpha)
                    reinterpret_cast<juce::PixelARGB*>(line)->setARGB(mean[3], mean[0], mean[1], mean[2]);
                else
                    reinterpret_cast<juce::PixelRGB*>(line)->setARGB(255, mean[0], mean[1], mean[2]);
            }
        }
        return made;
    }

private:
    /** The means of the row summed so far into the target; the sums start again. */
    void flush()
    {
        if (pendingRow < 0)
            return;
        unsigned char* out = target.data() + (size_t) pendingRow * columnCount.size() * 4;
        for (size_t x = 0; x < columnCount.size(); ++x)
        {
            const uint64_t n = (uint64_t) columnCount[x] * rowCount[(size_t) pendingRow];
            for (size_t i = 0; i < 4; ++i, ++out)
            {
                uint64_t& sum = sums[x * 4 + i];
                *out = (unsigned char) (n > 0 ? (sum + n / 2) / n : 0);
                sum = 0;
            }
        }
        pendingRow = -1;
    }

    int64_t width, height;
    std::vector<int> columns;
    std::vector<uint32_t> columnCount, rowCount;
    std::vector<uint64_t> sums;
    std::vector<unsigned char> target;
    int pendingRow = -1;
};

/** Decodes row by row into the box scaler (an interlaced picture, whose rows come in passes, is
    decoded whole first): the picture at targetWidth x targetHeight. */
DormekImageDecodeResult xdecodeScaled(spng_ctx* context, const spng_ihdr& header, int targetWidth, int targetHeight,
                                      juce::Image& image)
{
    const int64_t width = header.width, height = header.height;
    XBoxScaler scaler(width, height, targetWidth, targetHeight);
    const size_t rowLength = (size_t) width * 4;
    if (header.interlace_method == 0)
    {
        if (const int e = spng_decode_image(context, nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE))
            return xrefuse(juce::String("Damaged PNG image: ") + spng_strerror(e), image);
        std::vector<unsigned char> row(rowLength);
        for (int64_t y = 0; y < height; ++y)
        {
            spng_row_info info {};
            const int e = spng_get_row_info(context, &info);
            const int d = e == 0 ? spng_decode_row(context, row.data(), rowLength) : e;
            if ((d != 0 && d != SPNG_EOI) || info.row_num != (uint32_t) y || (d == SPNG_EOI && y != height - 1))
                return xrefuse(juce::String("Damaged PNG image: ") + spng_strerror(d != 0 ? d : e), image);
            scaler.add(y, row.data());
        }
    }
    else
    {
        std::vector<unsigned char> pixels(rowLength * (size_t) height);
        if (const int e = spng_decode_image(context, pixels.data(), pixels.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
            return xrefuse(juce::String("Damaged PNG image: ") + spng_strerror(e), image);
        for (int64_t y = 0; y < height; ++y)
            scaler.add(y, pixels.data() + (size_t) y * rowLength);
    }
    bool hasAlpha = false;
    if (!xcheckEnd(context, header, hasAlpha, image))
        return DORMEK_IMAGE_NOT_DECODED;
    image = scaler.picture(hasAlpha);
    return DORMEK_IMAGE_DECODED;
}
} // namespace

DormekImageDecodeResult XUtility::XdecodePNGImage(const void* data, size_t size, int maxWidth, int maxHeight,
                                                  juce::Image& image)
{
    return XPNGImage::XdecodeScaled(data, size, maxWidth, maxHeight, image, 0, 0);
}

DormekImageDecodeResult XPNGImage::XdecodeScaled(const void* data, size_t size, int maxWidth, int maxHeight,
                                                 juce::Image& image, int shownWidth, int shownHeight)
{
    static const unsigned char signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    if (data == nullptr || size < sizeof(signature) || std::memcmp(data, signature, sizeof(signature)) != 0)
        return xrefuse("Not a PNG image (" + juce::String((juce::int64) size) + " bytes)", image);

    std::unique_ptr<spng_ctx, SpngContextDeleter> context(spng_ctx_new(0));
    if (context == nullptr)
        return xrefuse("No decoder", image);
    spng_set_crc_action(context.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR);
    spng_set_chunk_limits(context.get(), C_maxChunkSize, C_maxChunkCache);
    if (const int e = spng_set_png_buffer(context.get(), data, size))
        return xrefuse(juce::String("Damaged PNG image: ") + spng_strerror(e), image);

    // The header alone first: the size is checked before any pixel is decoded.
    spng_ihdr header {};
    if (const int e = spng_get_ihdr(context.get(), &header))
        return xrefuse(juce::String("Damaged PNG header: ") + spng_strerror(e), image);
    const int64_t width = header.width, height = header.height;
    if (width > juce::jmax(0, maxWidth) || height > juce::jmax(0, maxHeight) || width * height > XUtility::C_maxImagePixels)
    {
        image = juce::Image();
        XLogger::Xlog(XLOG_ERROR, "XUtility::XdecodePNGImage: PNG image of " + juce::String(width) + " x "
                                      + juce::String(height) + " pixels is larger than " + juce::String(maxWidth)
                                      + " x " + juce::String(maxHeight));
        return DORMEK_IMAGE_TOO_LARGE;
    }

    size_t length = 0;
    if (const int e = spng_decoded_image_size(context.get(), SPNG_FMT_RGBA8, &length))
        return xrefuse(juce::String("Damaged PNG image: ") + spng_strerror(e), image);
    if (length != (size_t) (width * height * 4))
        return xrefuse("Unexpected PNG image size", image);
    const int targetWidth = shownWidth > 0 ? (int) juce::jmin<int64_t>(shownWidth, width) : (int) width;
    const int targetHeight = shownHeight > 0 ? (int) juce::jmin<int64_t>(shownHeight, height) : (int) height;
    if (targetWidth != width || targetHeight != height)
        return xdecodeScaled(context.get(), header, targetWidth, targetHeight, image);

    std::vector<unsigned char> pixels(length);
    if (const int e = spng_decode_image(context.get(), pixels.data(), length, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
        return xrefuse(juce::String("Damaged PNG image: ") + spng_strerror(e), image);

    bool hasAlpha = false;
    if (!xcheckEnd(context.get(), header, hasAlpha, image))
        return DORMEK_IMAGE_NOT_DECODED;
    juce::Image decoded(hasAlpha ? juce::Image::ARGB : juce::Image::RGB, (int) width, (int) height, false);
    {
        const juce::Image::BitmapData target(decoded, juce::Image::BitmapData::writeOnly);
        const unsigned char* source = pixels.data();
        for (int y = 0; y < (int) height; ++y)
        {
            juce::uint8* line = target.getLinePointer(y);
            for (int x = 0; x < (int) width; ++x, source += 4, line += target.pixelStride)
            {
                if (hasAlpha)
                {
                    auto* pixel = reinterpret_cast<juce::PixelARGB*>(line);
                    pixel->setARGB(source[3], source[0], source[1], source[2]);
                    pixel->premultiply();
                }
                else
                    reinterpret_cast<juce::PixelRGB*>(line)->setARGB(255, source[0], source[1], source[2]);
            }
        }
    }
    image = decoded;
    return DORMEK_IMAGE_DECODED;
}
