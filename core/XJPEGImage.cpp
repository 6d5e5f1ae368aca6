// XJPEGImage: JPEG pictures from outside the program, decoded through the distribution's libjpeg.
// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to
// the setjmp in xreadJPEG. Nothing with a destructor lives in xreadJPEG's frame or between it and
// the library's calls, so the jump skips no cleanup; the decoder's own memory is released by
// jpeg_destroy_decompress on both paths.

#include "core/XJPEGImage.h"
#include "core/XPNGImage.h"
#include "core/XLogger.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>

namespace
{
/** Most memory the decoder itself may take (a progressive picture at the pixel limit keeps all
    its coefficients: 32 Mi pixels x 4 components x 2 bytes). */
constexpr long C_maxDecoderMemory = 320L << 20;

/** Error manager whose error_exit jumps back to xreadJPEG with the library's message; it also
    holds the decoder's state, so that nothing the library changes lives in xreadJPEG's own frame
    (locals changed after setjmp are not reliable after the jump). */
struct XJPEGErrorManager
{
    jpeg_error_mgr base; // first: the library hands this pointer back to error_exit
    jpeg_decompress_struct info;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX + 64];
};

[[noreturn]] void xjpegErrorExit(j_common_ptr info)
{
    auto* manager = reinterpret_cast<XJPEGErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

/** Warnings (level -1: damaged data, data that ends early) are refused like errors; trace
    messages (level 0 and above) are dropped. */
void xjpegEmitMessage(j_common_ptr info, int level)
{
    if (level < 0)
        xjpegErrorExit(info);
}

void xjpegOutputMessage(j_common_ptr) {}

void xjpegProgress(j_common_ptr info)
{
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->progressive_mode && decompress->input_scan_number > XJPEGImage::C_maxScans)
    {
        auto* manager = reinterpret_cast<XJPEGErrorManager*>(info->err);
        std::snprintf(manager->message, sizeof(manager->message), "more than %d scans", XJPEGImage::C_maxScans);
        std::longjmp(manager->jump, 1);
    }
}

/** Receives the picture's size once the header is read, then its rows as packed RGB. */
class XJPEGTarget
{
public:
    virtual ~XJPEGTarget() = default;
    virtual bool XbeginImage(int width, int height) = 0;
    virtual void XwriteRow(int y, const unsigned char* rgb) = 0;
};

/** The smallest of the decoder's scales (M/8) that still covers the size the picture is shown at
    (a side of 0 or less: the picture's own). */
void xchooseScale(jpeg_decompress_struct& info, int shownWidth, int shownHeight)
{
    const long long width = info.image_width, height = info.image_height;
    info.scale_num = 8;
    info.scale_denom = 8;
    const long long wantedWidth = shownWidth > 0 ? std::min<long long>(width, shownWidth) : width;
    const long long wantedHeight = shownHeight > 0 ? std::min<long long>(height, shownHeight) : height;
    for (unsigned int eighths = 1; eighths < 8; ++eighths)
        if ((width * eighths + 7) / 8 >= wantedWidth && (height * eighths + 7) / 8 >= wantedHeight)
        {
            info.scale_num = eighths;
            break;
        }
}

/** Decodes data into target; without a target only the header is read, and width and height are
    then the size the picture would be decoded at. Only plain data lives in this frame (see the top
    of the file). */
DormekImageDecodeResult xreadJPEG(const unsigned char* data, size_t size, int maxWidth, int maxHeight,
                                  int shownWidth, int shownHeight, XJPEGTarget* target, XJPEGErrorManager& manager,
                                  long long& width, long long& height)
{
    jpeg_decompress_struct& info = manager.info;
    std::memset(&info, 0, sizeof(info));
    info.err = jpeg_std_error(&manager.base);
    manager.base.error_exit = xjpegErrorExit;
    manager.base.emit_message = xjpegEmitMessage;
    manager.base.output_message = xjpegOutputMessage;
    manager.message[0] = '\0';
    if (setjmp(manager.jump) != 0)
    {
        jpeg_destroy_decompress(&info);
        return DORMEK_IMAGE_NOT_DECODED;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = C_maxDecoderMemory;
    manager.progress.progress_monitor = xjpegProgress;
    info.progress = &manager.progress;
    jpeg_mem_src(&info, data, (unsigned long) size);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
    {
        std::snprintf(manager.message, sizeof(manager.message), "no picture in the data");
        jpeg_destroy_decompress(&info);
        return DORMEK_IMAGE_NOT_DECODED;
    }

    // The header alone first: the size is checked before any pixel is decoded.
    width = info.image_width;
    height = info.image_height;
    if (target == nullptr)
    {
        xchooseScale(info, shownWidth, shownHeight);
        jpeg_calc_output_dimensions(&info);
        width = info.output_width;
        height = info.output_height;
        jpeg_destroy_decompress(&info);
        return DORMEK_IMAGE_DECODED;
    }
    if (width > (maxWidth > 0 ? maxWidth : 0) || height > (maxHeight > 0 ? maxHeight : 0)
        || width * height > XUtility::C_maxImagePixels)
    {
        jpeg_destroy_decompress(&info);
        return DORMEK_IMAGE_TOO_LARGE;
    }
    if (info.jpeg_color_space != JCS_GRAYSCALE && info.jpeg_color_space != JCS_YCbCr
        && info.jpeg_color_space != JCS_RGB)
    {
        std::snprintf(manager.message, sizeof(manager.message), "colour space %d not shown",
                      (int) info.jpeg_color_space);
        jpeg_destroy_decompress(&info);
        return DORMEK_IMAGE_NOT_DECODED;
    }
    info.out_color_space = JCS_RGB;
    xchooseScale(info, shownWidth, shownHeight);
    jpeg_start_decompress(&info);
    if (info.output_width == 0 || info.output_height == 0 || info.output_width > info.image_width
        || info.output_height > info.image_height || info.output_components != 3
        || !target->XbeginImage((int) info.output_width, (int) info.output_height))
    {
        std::snprintf(manager.message, sizeof(manager.message), "unexpected output");
        jpeg_destroy_decompress(&info);
        return DORMEK_IMAGE_NOT_DECODED;
    }
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * 3, 1);
    while (info.output_scanline < info.output_height)
    {
        const int y = (int) info.output_scanline;
        if (jpeg_read_scanlines(&info, row, 1) != 1)
        {
            std::snprintf(manager.message, sizeof(manager.message), "no rows");
            jpeg_destroy_decompress(&info);
            return DORMEK_IMAGE_NOT_DECODED;
        }
        target->XwriteRow(y, row[0]);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return DORMEK_IMAGE_DECODED;
}

/** Writes the rows straight into an RGB image. */
class XJPEGImageTarget : public XJPEGTarget
{
public:
    bool XbeginImage(int width, int height) override
    {
        image = juce::Image(juce::Image::RGB, width, height, false);
        if (!image.isValid())
            return false;
        pixels = std::make_unique<juce::Image::BitmapData>(image, juce::Image::BitmapData::writeOnly);
        return true;
    }

    void XwriteRow(int y, const unsigned char* rgb) override
    {
        juce::uint8* line = pixels->getLinePointer(y);
        for (int x = 0; x < image.getWidth(); ++x, rgb += 3, line += pixels->pixelStride)
            reinterpret_cast<juce::PixelRGB*>(line)->setARGB(255, rgb[0], rgb[1], rgb[2]);
    }

    juce::Image image;
    std::unique_ptr<juce::Image::BitmapData> pixels;
};
} // namespace

DormekImageDecodeResult XJPEGImage::XdecodeJPEGImage(const void* data, size_t size, int maxWidth, int maxHeight,
                                                     juce::Image& image, int shownWidth, int shownHeight)
{
    image = juce::Image();
    if (!XisJPEG(data, size))
    {
        XLogger::Xlog(XLOG_ERROR, "XJPEGImage::XdecodeJPEGImage: Not a JPEG image ("
                                      + juce::String((juce::int64) size) + " bytes)");
        return DORMEK_IMAGE_NOT_DECODED;
    }
    XJPEGImageTarget target;
    XJPEGErrorManager manager;
    long long width = 0, height = 0;
    const DormekImageDecodeResult result = xreadJPEG(static_cast<const unsigned char*>(data), size, maxWidth,
                                                     maxHeight, shownWidth, shownHeight, &target, manager, width,
                                                     height);
    if (result == DORMEK_IMAGE_TOO_LARGE)
        XLogger::Xlog(XLOG_ERROR, "XJPEGImage::XdecodeJPEGImage: JPEG image of " + juce::String(width) + " x "
                                      + juce::String(height) + " pixels is larger than " + juce::String(maxWidth)
                                      + " x " + juce::String(maxHeight));
    else if (result != DORMEK_IMAGE_DECODED)
        XLogger::Xlog(XLOG_ERROR, juce::String("XJPEGImage::XdecodeJPEGImage: Damaged JPEG image: ")
                                      + juce::String(manager.message));
    else
    {
        target.pixels.reset();
        image = target.image;
    }
    return result;
}

bool XJPEGImage::XreadDecodedSize(const void* data, size_t size, int shownWidth, int shownHeight,
                                  juce::int64& width, juce::int64& height)
{
    if (!XisJPEG(data, size))
        return false;
    XJPEGErrorManager manager;
    long long decodedWidth = 0, decodedHeight = 0;
    if (xreadJPEG(static_cast<const unsigned char*>(data), size, 0, 0, shownWidth, shownHeight, nullptr, manager,
                  decodedWidth, decodedHeight)
        != DORMEK_IMAGE_DECODED)
        return false;
    width = decodedWidth;
    height = decodedHeight;
    return true;
}

DormekImageDecodeResult XJPEGImage::XdecodePicture(const void* data, size_t size, int maxWidth, int maxHeight,
                                                   juce::Image& image, int shownWidth, int shownHeight)
{
    if (XisJPEG(data, size))
        return XdecodeJPEGImage(data, size, maxWidth, maxHeight, image, shownWidth, shownHeight);
    return XPNGImage::XdecodeScaled(data, size, maxWidth, maxHeight, image, shownWidth, shownHeight);
}

bool XJPEGImage::XisJPEG(const void* data, size_t size)
{
    return data != nullptr && size >= 3 && std::memcmp(data, "\xFF\xD8\xFF", 3) == 0;
}
