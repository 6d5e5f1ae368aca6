#pragma once
// The decoder of JPEG pictures that come from outside the program (design pictures), beside the
// PNG one in XUtility, and the one entry that takes either format by its first bytes.
// Any thread; no shared state.

#include <cstddef>
#include "core/XUtility.h"

namespace juce
{
class Image;
}

class XJPEGImage
{
public:
    XJPEGImage() = delete;

    /** Most scans a progressive JPEG may have; more are refused (each scan is another pass over
        the whole picture). */
    static constexpr int C_maxScans = 500;

    /** Decodes a baseline or progressive JPEG (grey, YCbCr or RGB) into an RGB image. The width
        and height in the frame header are checked against maxWidth x maxHeight and
        XUtility::C_maxImagePixels before any pixel is decoded (DORMEK_IMAGE_TOO_LARGE). Damaged
        data, data that ends early, a decoder warning, other colour spaces or more than C_maxScans
        scans leave image empty (DORMEK_IMAGE_NOT_DECODED). Every refusal writes a log line.
        With a shown size (either side above 0), the picture is decoded at the smallest of the
        decoder's scales (1/8 to 8/8) that is still at least that size on both sides (or the
        picture's own size, where it is smaller): a large photo shown small is never decoded whole. */
    static DormekImageDecodeResult XdecodeJPEGImage(const void* data, size_t size, int maxWidth, int maxHeight,
                                                    juce::Image& image, int shownWidth = 0, int shownHeight = 0);

    /** Reads only the header of a JPEG: the size XdecodeJPEGImage decodes it at for that shown
        size (the picture's own, or the decoder's scale that covers the shown size), whatever the
        limits it is later decoded with. False, and nothing logged, when the bytes are no JPEG or
        its header does not read. Reads no further than the header of the first scan. */
    static bool XreadDecodedSize(const void* data, size_t size, int shownWidth, int shownHeight, juce::int64& width,
                                 juce::int64& height);

    /** A JPEG (XisJPEG) through XdecodeJPEGImage at the shown size, anything else through
        XPNGImage::XdecodeScaled, made no larger than the shown size while its rows are decoded. */
    static DormekImageDecodeResult XdecodePicture(const void* data, size_t size, int maxWidth, int maxHeight,
                                                  juce::Image& image, int shownWidth = 0, int shownHeight = 0);

    /** Whether the bytes start as a JPEG does (FF D8 FF). */
    static bool XisJPEG(const void* data, size_t size);
};
