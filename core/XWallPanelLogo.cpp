/*
 * Reduces a decoded picture to a centred one-bit bitmap, built apart and moved into the caller's
 * block only at the end.
 */
#include "core/XWallPanelLogo.h"

#include <juce_graphics/juce_graphics.h>

void XWallPanelLogo::XfromImage(const juce::Image& image, juce::MemoryBlock& bitmap)
{
    const int w = image.isValid() ? image.getWidth() : 0;
    const int h = image.isValid() ? image.getHeight() : 0;
    if (w > C_side || h > C_side)
        return;
    // A picture 101 wide starts at column 5, leaving 5 empty columns left and 6 right.
    const int xOffset = (C_side - w) / 2;
    const int yOffset = (C_side - h) / 2;
    juce::MemoryBlock pixels((size_t) (C_rowBytes * C_side), true);
    auto* bytes = static_cast<unsigned char*>(pixels.getData());
    for (int y = yOffset; y < yOffset + h; ++y)
        for (int x = xOffset; x < xOffset + w; ++x)
        {
            const juce::Colour colour = image.getPixelAt(x - xOffset, y - yOffset);
            const int brightest = juce::jmax(colour.getRed(), colour.getGreen(), colour.getBlue());
            // Column 10 sets 0x20 in byte 1 of its row.
            if (brightest <= 127)
                bytes[y * C_rowBytes + x / 8] |= (unsigned char) (0x80 >> (x % 8));
        }
    bitmap = std::move(pixels);
}
