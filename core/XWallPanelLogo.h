#pragma once
// The logo of the wall controllers: 112 x 112 pixels, one bit each (set is dark), 14 bytes a row,
// rows from the top, the leftmost pixel in the highest bit; 1568 bytes in all. Any thread.

#include <juce_core/juce_core.h>

namespace juce
{
class Image;
}

class XWallPanelLogo
{
public:
    XWallPanelLogo() = delete;

    static constexpr int C_side = 112;
    static constexpr int C_rowBytes = C_side / 8;

    /** The logo of a decoded picture of at most 112 x 112, centred (offsets rounded down): a pixel
        is dark when its brightest channel is below half. An empty picture gives the
        all-background logo; a larger one leaves bitmap as it was. */
    static void XfromImage(const juce::Image& image, juce::MemoryBlock& bitmap);
};
