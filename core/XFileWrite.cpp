/*
 * Every write here goes through one loop that hands bytes to the system until all are taken or a
 * call fails; failures come back as false with a reason in a string that is left alone on success.
 * The stream puts a memory buffer in front of that loop and moves its logical position as it
 * accepts bytes, ahead of the disk. Its first failure is latched, so later writes are refused, and
 * the final sync goes through the same latch.
 */
#include "core/XFileWrite.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

juce::String XFileWrite::XerrorText(int error)
{
    return juce::String(std::strerror(error));
}

bool XFileWrite::XwriteWhole(int fd, const void* data, size_t size, juce::String& why)
{
    const auto* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size)
    {
        // Each pass resumes after what was taken: if 4096 of 10000 bytes go out, the next call
        // offers the remaining 5904. A count of 0 ends the loop as a failure, since retrying it
        // could spin forever.
        const ssize_t written = ::write(fd, bytes + done, size - done);
        if (written > 0)
        {
            done += (size_t) written;
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        why = "written " + juce::String((juce::int64) done) + " of " + juce::String((juce::int64) size) + " bytes ("
              + (written == 0 ? juce::String("no more taken") : XerrorText(errno)) + ")";
        return false;
    }
    return true;
}

bool XFileWrite::XsyncFolder(int folderFd, juce::String& why)
{
    if (::fsync(folderFd) == 0 || errno == EINVAL || errno == EROFS)
        return true;
    why = "cannot sync the folder (" + XerrorText(errno) + ")";
    return false;
}

bool XFileWrite::XsyncFolder(const juce::File& folder, juce::String& why)
{
    const int fd = ::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
    {
        why = "cannot open the folder to sync it (" + XerrorText(errno) + ")";
        return false;
    }
    // The reason is composed before the close, which may itself change errno.
    const bool synced = XsyncFolder(fd, why);
    ::close(fd);
    return synced;
}

bool XFileWrite::XfinishStream(juce::FileOutputStream& stream, juce::String& why)
{
    if (!stream.openedOk())
    {
        why = "not opened (" + stream.getStatus().getErrorMessage() + ")";
        return false;
    }
    stream.flush();
    if (stream.getStatus().failed())
    {
        why = stream.getStatus().getErrorMessage();
        return false;
    }
    // The stream's flush reports a write only when it returns -1: a short count is seen here, in
    // the length the file has.
    struct stat status {};
    if (::stat(stream.getFile().getFullPathName().toRawUTF8(), &status) != 0)
    {
        why = "cannot be checked after writing (" + XerrorText(errno) + ")";
        return false;
    }
    // The position includes every byte the stream accepted, so 10000 accepted against a file of
    // 8192 fails here. A longer file passes, as when old content extends past the position.
    if ((juce::int64) status.st_size < stream.getPosition())
    {
        why = "written " + juce::String((juce::int64) status.st_size) + " of " + juce::String(stream.getPosition())
              + " bytes";
        return false;
    }
    return true;
}

// ------------------------------------------------------------------------------------------------

// The base opens no file: an empty path is refused before anything is created.
XDescriptorOutputStream::XDescriptorOutputStream(int descriptor, size_t bufferSize)
    : juce::FileOutputStream(juce::File(), 16), fd(descriptor), buffer(std::max<size_t>(bufferSize, 16))
{
}

bool XDescriptorOutputStream::xfail(const juce::String& why)
{
    // Only the first reason is kept, as later failures merely follow from it. The constant false
    // lets callers return this call directly.
    if (!failed)
    {
        failed = true;
        failure = why;
    }
    return false;
}

bool XDescriptorOutputStream::xwriteBuffer()
{
    if (failed)
        return false;
    juce::String why;
    const size_t count = buffered;
    // Emptied before the write, so bytes of a failed attempt, some perhaps already written, are
    // never sent twice.
    buffered = 0;
    return count == 0 || XFileWrite::XwriteWhole(fd, buffer.data(), count, why) || xfail(why);
}

bool XDescriptorOutputStream::write(const void* data, size_t size)
{
    if (failed)
        return false;
    if (size == 0)
        return true;
    // With a buffer of 32768 holding 32000, another 1000 does not fit: the 32000 go out first,
    // then the 1000 are buffered. A block at least as large as the buffer bypasses it, after the
    // older bytes to keep the order.
    if (buffered + size <= buffer.size())
    {
        std::memcpy(buffer.data() + buffered, data, size);
        buffered += size;
        position += (juce::int64) size;
        return true;
    }
    if (!xwriteBuffer())
        return false;
    position += (juce::int64) size;
    if (size < buffer.size())
    {
        std::memcpy(buffer.data(), data, size);
        buffered = size;
        return true;
    }
    juce::String why;
    return XFileWrite::XwriteWhole(fd, data, size, why) || xfail(why);
}

bool XDescriptorOutputStream::writeRepeatedByte(juce::uint8 byte, size_t count)
{
    // With that buffer, 70000 repeats go out as 32768, 32768 and 4464.
    const std::vector<char> run(std::min<size_t>(count, buffer.size()), (char) byte);
    for (size_t done = 0; done < count;)
    {
        const size_t part = std::min(run.size(), count - done);
        if (!write(run.data(), part))
            return false;
        done += part;
    }
    return true;
}

void XDescriptorOutputStream::flush()
{
    XfinishWrite();
}

bool XDescriptorOutputStream::XfinishWrite()
{
    if (!xwriteBuffer())
        return false;
    if (::fsync(fd) != 0)
        return xfail("cannot sync (" + XFileWrite::XerrorText(errno) + ")");
    return true;
}

juce::int64 XDescriptorOutputStream::getPosition()
{
    return position;
}

bool XDescriptorOutputStream::setPosition(juce::int64 newPosition)
{
    if (newPosition == position)
        return true;
    // Buffered bytes belong at the old offset, so they must leave before the descriptor moves.
    if (!xwriteBuffer())
        return false;
    if (::lseek(fd, (off_t) newPosition, SEEK_SET) < 0)
        return xfail("cannot move to " + juce::String(newPosition) + " (" + XFileWrite::XerrorText(errno) + ")");
    position = newPosition;
    return true;
}
