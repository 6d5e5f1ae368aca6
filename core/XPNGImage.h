#pragma once
// The PNG decoder of pictures shown smaller than they are: the rows are averaged down to the shown
// size while they are decoded, so that a large picture is never held whole. Beside the whole-picture
// decoder XUtility::XdecodePNGImage, with the same checks. Any thread; no shared state.

#include <cstddef>
#include "core/XUtility.h"

namespace juce
{
class Image;
}

class XPNGImage
{
public:
    XPNGImage() = delete;

    /** XUtility::XdecodePNGImage with a shown size: a side above 0 is made no larger than it while
        the rows are decoded (each pixel the mean of those it covers); a side of 0 or less keeps
        the picture's own. */
    static DormekImageDecodeResult XdecodeScaled(const void* data, size_t size, int maxWidth, int maxHeight,
                                                 juce::Image& image, int shownWidth, int shownHeight);
};
