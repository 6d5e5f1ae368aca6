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
        scans leave image empty (DORMEK_IMAGE_NOT_DECODED). Every refusal writes a log line. */
    static DormekImageDecodeResult XdecodeJPEGImage(const void* data, size_t size, int maxWidth, int maxHeight,
                                                    juce::Image& image);

    /** A JPEG (its bytes start FF D8 FF) through XdecodeJPEGImage, anything else through
        XUtility::XdecodePNGImage. */
    static DormekImageDecodeResult XdecodePicture(const void* data, size_t size, int maxWidth, int maxHeight,
                                                  juce::Image& image);
};
