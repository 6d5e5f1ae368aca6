#pragma once
// The pictures of the drawing views: design picture bytes (PNG or JPEG, decoded by the safe
// decoders at the size their items show them, shared by content, and held within one budget of
// decoded pixels), embedded resources, and the
// preparation that finds a picture item's picture: its own bytes, else its file inside the
// application folder, else the embedded resource of its name, else the blank picture.
// Message thread only.

#include <juce_graphics/juce_graphics.h>
#include <functional>

class XGUIPicture
{
public:
    XGUIPicture() = delete;

    /** Reads an embedded resource: its bytes and size, or null. */
    using ResourceReader = const char* (*)(const char* resourceName, int& size);

    /** The embedded resources the views look pictures up in (tests may hand in their own table). */
    static ResourceReader C_resourceReader;
    /** Shown when no picture can be found or decoded. */
    static const char* const C_blankPicture;
    /** Largest side of a JPEG the views decode (the decoders' pixel limit applies as well). */
    static constexpr int C_maxSide = 65535;
    /** Largest side of a PNG the views decode: a PNG cannot be decoded at a smaller scale, so one
        far larger than any screen (twice the widest) is refused before any pixel is decoded. */
    static constexpr int C_maxPNGSide = 16384;
    /** Decoded pixels the design pictures held at once may take together (two pictures of
        8192 x 4096); a picture that would go past it is refused with one log line and shown as
        missing, until pictures nobody holds any more leave room for it. */
    static constexpr juce::int64 C_pixelBudget = (juce::int64) 1 << 26;

    /** The picture of the bytes (PNG or JPEG) as items shown shownWidth x shownHeight need it
        (a side of 0 or less: the picture's own): while anyone holds a picture of the same bytes
        made for at least that size, that one; else decoded afresh for the larger of both sizes,
        never larger than that size (a JPEG through the decoder's scaling, a PNG scaled down after
        decoding). Empty when the bytes do not decode or the picture does not fit C_pixelBudget. */
    static juce::Image XdecodeData(const void* data, size_t size, int shownWidth, int shownHeight);
    /** The decoded pixels of all design pictures the store holds now. */
    static juce::int64 XgetHeldPixels();
    /** The picture of the embedded resource of that exact name (the program's own pictures, shared
        through the toolkit's image cache, outside the budget); empty when there is none. */
    static juce::Image XdecodeResource(const juce::String& resourceName);
    /** Lets the store and the image cache drop the pictures nobody holds. */
    static void XreleaseUnused();

    /** Finds the picture of a picture item. With bytes and no pending name change the bytes are
        decoded. Else, for a non-empty name: loadFile(name) reads the file inside the application
        folder into bytes; when it cannot, the embedded resource of the name with '-' and '.'
        turned into '_' is copied into bytes; when there is none either, the blank picture is shown
        and bytes and changed stay as they were. Bytes found clear changed. Bytes that do not
        decode, or do not fit the budget, show the blank picture; bytes are decoded for the size the
        item is shown at (XdecodeData). false (picture unchanged) only when even the blank picture
        is missing. */
    static bool XpreparePicture(juce::MemoryBlock& bytes, bool& changed, const juce::String& name,
                                const std::function<bool(const juce::String&)>& loadFile, int shownWidth,
                                int shownHeight, juce::Image& picture);

    /** The blank picture into picture; false (picture unchanged) when the resource is missing. */
    static bool XshowBlank(juce::Image& picture);
};
