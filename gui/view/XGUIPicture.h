#pragma once
// The pictures of the drawing views: design picture bytes (PNG or JPEG, decoded by the safe
// decoders and shared through the toolkit's image cache by content), embedded resources, and the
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
    /** Largest side of a picture the views decode (the decoders' pixel limit applies as well). */
    static constexpr int C_maxSide = 65535;

    /** The picture of the bytes (PNG or JPEG): while anyone holds the picture of the same bytes,
        that one, else decoded afresh. Empty when the bytes do not decode. */
    static juce::Image XdecodeData(const void* data, size_t size);
    /** The picture of the embedded resource of that exact name; empty when there is none. */
    static juce::Image XdecodeResource(const juce::String& resourceName);
    /** Lets the image cache drop the pictures nobody holds. */
    static void XreleaseUnused();

    /** Finds the picture of a picture item. With bytes and no pending name change the bytes are
        decoded. Else, for a non-empty name: loadFile(name) reads the file inside the application
        folder into bytes; when it cannot, the embedded resource of the name with '-' and '.'
        turned into '_' is copied into bytes; when there is none either, the blank picture is shown
        and bytes and changed stay as they were. Bytes found clear changed. Bytes that do not
        decode show the blank picture. false (picture unchanged) only when even the blank picture
        is missing. */
    static bool XpreparePicture(juce::MemoryBlock& bytes, bool& changed, const juce::String& name,
                                const std::function<bool(const juce::String&)>& loadFile, juce::Image& picture);

    /** The blank picture into picture; false (picture unchanged) when the resource is missing. */
    static bool XshowBlank(juce::Image& picture);
};
