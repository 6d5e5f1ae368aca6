#pragma once
// What every device image shares with its per-device cache file: the file's place (application
// folder, decimal device ID, the kind's suffix), the MD5 hash text, a write that goes to a
// temporary file and is moved into place only when complete, and a read that takes the whole file
// or fails. Stateless; runs on the thread that uses the image.

#include <juce_core/juce_core.h>
#include <cstdint>
#include <functional>

/** How one image kind names itself in its log lines: "XDSPDormekNetlist" with the removal word
    "netlist", for example. */
struct XDeviceImageCacheKind
{
    const char* className;   ///< class name that opens every log line
    const char* removalWord; ///< the word in "error removing old <word> File:"
    const char* suffix;      ///< file-name suffix after the decimal device ID
};

class XDeviceImageCache
{
public:
    XDeviceImageCache() = delete;

    /** The cache file of a device: application folder, "/", the device ID in decimal, the suffix.
        Initialises the settings singleton first when nobody has. */
    static juce::File XgetCacheFile(uint64_t deviceID, const char* suffix);

    /** The MD5 digest (RFC 1321) of the bytes as 32 lower-case hexadecimal digits. */
    static juce::String XgenerateMD5Text(const void* data, size_t length);

    /** Writes the cache file of the device: the content goes through write into "temp_" plus the
        file's name in the same folder and is moved over the cache file only when every byte was
        written and flushed. false with one log line for device ID 0, a folder in the file's place,
        a file that cannot be opened, written or flushed, or an old file that cannot be replaced;
        an earlier cache file then stays as it was and no temporary file is left behind. */
    static bool XwriteCacheFile(const XDeviceImageCacheKind& kind, uint64_t deviceID,
                                const std::function<bool(juce::OutputStream&)>& write);

    /** Reads the whole cache file of the device into content. false with one log line for device
        ID 0, a missing file or a folder in its place, a file that cannot be opened, one longer than
        maxLength, or one whose bytes cannot all be read. */
    static bool XreadCacheFile(const XDeviceImageCacheKind& kind, uint64_t deviceID, juce::MemoryBlock& content,
                               uint64_t maxLength = 0x7FFFFFFFu);

    /** Text of the read failure for a device ID of 0, shared with the memory loaders. */
    static juce::String XcannotLoadText(const XDeviceImageCacheKind& kind, const char* operation);
};
