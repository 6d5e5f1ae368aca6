#pragma once
// Pictures written by the system's JPEG library for the tests of the picture views and of the
// panel's designs.

#include <juce_graphics/juce_graphics.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

/** A w x h progressive JPEG of one colour (a photo camera's or a web page's kind). */
inline juce::MemoryBlock XprogressiveJPEG(int w, int h, juce::Colour colour)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = (JDIMENSION) w;
    info.image_height = (JDIMENSION) h;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row((size_t) w * 3);
    for (int x = 0; x < w; ++x)
        row[(size_t) x * 3] = colour.getRed(), row[(size_t) x * 3 + 1] = colour.getGreen(),
                         row[(size_t) x * 3 + 2] = colour.getBlue();
    JSAMPROW rows[1] = { row.data() };
    while (info.next_scanline < info.image_height)
        jpeg_write_scanlines(&info, rows, 1);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    juce::MemoryBlock bytes(out, size);
    std::free(out);
    return bytes;
}

/** The JPEG with a comment segment of that text after its start marker: other bytes, the same
    picture. */
inline juce::MemoryBlock XwithJPEGComment(const juce::MemoryBlock& jpeg, const juce::String& comment)
{
    const juce::MemoryBlock text(comment.toRawUTF8(), comment.getNumBytesAsUTF8());
    const size_t length = text.getSize() + 2;
    juce::MemoryOutputStream out;
    out.write(jpeg.getData(), 2);
    const juce::uint8 marker[4] = { 0xFF, 0xFE, (juce::uint8) (length >> 8), (juce::uint8) length };
    out.write(marker, 4);
    out << text;
    out.write(static_cast<const char*>(jpeg.getData()) + 2, jpeg.getSize() - 2);
    return out.getMemoryBlock();
}
