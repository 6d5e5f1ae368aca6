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

    /** Outcome of reading a file named by a design. */
    enum class XFolderFileResult
    {
        C_read,
        C_notFound, // a name that leaves the folder, nothing there, or anything but a regular file
        C_tooLarge, // above the limit: size tells the size seen
        C_failed    // could not be opened or read
    };

    /** Reads the file called name inside folder into data (untouched on failure): relative names
        without a ".." component only, links followed only while they stay inside the folder, a
        FIFO or device never opened for a blocking read, and never more than limit + 1 bytes read
        (a file that grows past the limit meanwhile is refused too). */
    static XFolderFileResult XreadFolderFile(const juce::File& folder, const juce::String& name, size_t limit,
                                             juce::MemoryBlock& data, juce::int64& size);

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
