// XUtility: the one decoder of images that come from outside the program (PNG through libspng).

#include "core/XUtility.h"
#include "core/XLogger.h"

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
} // namespace

DormekImageDecodeResult XUtility::XdecodePNGImage(const void* data, size_t size, int maxWidth, int maxHeight,
                                                  juce::Image& image)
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
    if (width > juce::jmax(0, maxWidth) || height > juce::jmax(0, maxHeight) || width * height > C_maxImagePixels)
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
    std::vector<unsigned char> pixels(length);
    if (const int e = spng_decode_image(context.get(), pixels.data(), length, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
        return xrefuse(juce::String("Damaged PNG image: ") + spng_strerror(e), image);

    // Asking for the transparency reads the chunks after the image data up to the end: a damaged
    // checksum there, or no end at all, refuses the image as well.
    spng_trns transparency {};
    const int trns = spng_get_trns(context.get(), &transparency);
    if (trns != 0 && trns != SPNG_ECHUNKAVAIL)
        return xrefuse(juce::String("Damaged PNG image: ") + spng_strerror(trns), image);
    const bool hasAlpha = (header.color_type & 4) != 0 || trns == 0;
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
