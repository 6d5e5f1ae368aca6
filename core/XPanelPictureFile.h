#pragma once
// Pictures of control-panel pages and their widgets: reading a picture named by a design from the
// application folder, and decoding the base-64 text form a page or widget stores its picture in.
// A design may come from anywhere, so a name is never a path into the machine: it is resolved
// only inside the folder, only regular files are opened and never more than C_maxPictureSize
// bytes are read.
// Any thread; no shared state.

#include <juce_core/juce_core.h>

class XPanelPictureFile
{
public:
    XPanelPictureFile() = delete;

    /** Largest picture a page holds, in bytes. */
    static constexpr size_t C_maxPictureSize = 2097152;

    /** Reads the picture called name inside folder into data. False, with the message in error
        and data untouched, for an empty name (message 83), a name that leaves the folder, a
        missing file or anything but a regular file (message 80 and the folder path), a file
        above the size limit (message 81 and the size read) or one that cannot be opened or read
        (message 82 and the path). */
    static bool XreadPicture(const juce::File& folder, const juce::String& name, juce::MemoryBlock& data,
                             juce::String& error);

    /** Decodes the base-64 text form "<count>.<characters>" into data. Only a count of plain
        decimal digits not above C_maxPictureSize, followed by exactly the characters that many bytes
        make, is decoded; otherwise, and for a text without ".", false and data untouched. */
    static bool XdecodePictureText(const juce::String& text, juce::MemoryBlock& data);
};
