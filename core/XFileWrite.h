#pragma once
// Writes that count as done only once every byte is on the disk: whole writes through a descriptor
// with each count checked, the stream over a descriptor that the safe save hands its writers, and
// the finishing check of the toolkit's buffered file stream (whose flush drops the short count of
// its last write, as a full disk or a file-size limit gives it). Stateless; any thread.

#include <juce_core/juce_core.h>

class XFileWrite
{
public:
    XFileWrite() = delete;

    /** Writes the size bytes at the descriptor's offset, going on after a partial count or a
        signal; false, with the reason in why, once the system takes no more of them. */
    static bool XwriteWhole(int fd, const void* data, size_t size, juce::String& why);

    /** Syncs an open folder so that a rename or a new name in it lasts through a power loss. A file
        system that cannot sync a folder counts as synced; false with the reason on an I/O error. */
    static bool XsyncFolder(int folderFd, juce::String& why);
    /** The same for a folder by its path. */
    static bool XsyncFolder(const juce::File& folder, juce::String& why);

    /** Finishes a toolkit file stream: writes out its buffer and syncs it. true only when its
        status is good and the file on the disk is as long as what the stream took, so a last write
        cut short is a failure; the reason goes to why. */
    static bool XfinishStream(juce::FileOutputStream& stream, juce::String& why);

    /** The text of an errno value, for log lines. */
    static juce::String XerrorText(int error);
};

/** The stream a writer of the safe save is handed: the toolkit file stream's writing interface
    over a descriptor its owner opened and keeps (nothing is opened by name). Buffered; every count
    is checked, and after the first failed write every write fails, with the reason kept. Bytes still
    buffered when it is destroyed are dropped: its owner ends it with XfinishWrite. Its base holds
    no file, so only writing, the position and flush may be used (not openedOk or getStatus). One
    thread at a time. */
class XDescriptorOutputStream : public juce::FileOutputStream
{
public:
    explicit XDescriptorOutputStream(int fd, size_t bufferSize = 32768);
    ~XDescriptorOutputStream() override = default;

    bool write(const void* data, size_t size) override;
    bool writeRepeatedByte(juce::uint8 byte, size_t count) override;
    /** Writes out the buffer and syncs the file. */
    void flush() override;
    juce::int64 getPosition() override;
    bool setPosition(juce::int64 position) override;

    /** Writes out the buffer and syncs the file: true only when every byte taken is on the disk. */
    bool XfinishWrite();
    bool XhasFailed() const { return failed; }
    /** Why the first failed write failed (empty while none failed). */
    const juce::String& XgetFailure() const { return failure; }

private:
    bool xwriteBuffer();
    bool xfail(const juce::String& why);

    int fd;
    std::vector<char> buffer;
    size_t buffered = 0;
    juce::int64 position = 0;
    bool failed = false;
    juce::String failure;

    JUCE_DECLARE_NON_COPYABLE(XDescriptorOutputStream)
};
