#include "core/XPanelPictureFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/XLiteral.h"
#include "core/XUtility.h"

namespace
{
constexpr int C_notFoundMessage = 80;
constexpr int C_tooLargeMessage = 81;
constexpr int C_openFailedMessage = 82;
constexpr int C_noNameMessage = 83;

/** The canonical path of an existing file or folder; empty when it cannot be resolved. */
juce::String xrealPath(const juce::String& path)
{
    char resolved[PATH_MAX];
    if (::realpath(path.toRawUTF8(), resolved) == nullptr)
        return {};
    return juce::String::fromUTF8(resolved);
}

/** A name that stays below the folder: relative, and no ".." component. */
bool xisPlainName(const juce::String& name)
{
    if (name.startsWithChar('/') || name.containsChar('\0'))
        return false;
    juce::StringArray parts;
    parts.addTokens(name, "/", "");
    return !parts.contains("..");
}
} // namespace

XPanelPictureFile::XFolderFileResult XPanelPictureFile::XreadFolderFile(const juce::File& folder,
                                                                        const juce::String& name, size_t limit,
                                                                        juce::MemoryBlock& data, juce::int64& size)
{
    if (name.isEmpty() || !xisPlainName(name))
        return XFolderFileResult::C_notFound;
    // Links are followed only as far as they stay inside the folder.
    const juce::String root = xrealPath(folder.getFullPathName());
    const juce::String real = xrealPath(folder.getFullPathName() + "/" + name);
    if (root.isEmpty() || real.isEmpty() || !real.startsWith(root + "/"))
        return XFolderFileResult::C_notFound;

    // Non-blocking, so that a FIFO cannot hold the open; it is refused as no regular file below.
    const int fd = ::open(real.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ELOOP ? XFolderFileResult::C_notFound : XFolderFileResult::C_failed;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
    {
        ::close(fd);
        return XFolderFileResult::C_notFound;
    }
    size = (juce::int64) status.st_size;
    if ((unsigned long long) status.st_size > limit)
    {
        ::close(fd);
        return XFolderFileResult::C_tooLarge;
    }
    // The size may change meanwhile: the buffer grows up to one byte beyond the limit, whatever
    // the size said.
    juce::MemoryBlock bytes((size_t) status.st_size + 1);
    size_t total = 0;
    bool failed = false;
    for (;;)
    {
        if (total == bytes.getSize())
        {
            if (total > limit)
                break;
            bytes.setSize(juce::jmin(limit + 1, total * 2));
        }
        const ssize_t got = ::read(fd, static_cast<char*>(bytes.getData()) + total, bytes.getSize() - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            failed = true;
        if (got <= 0)
            break;
        total += (size_t) got;
    }
    ::close(fd);
    if (failed)
        return XFolderFileResult::C_failed;
    if (total > limit)
    {
        size = (juce::int64) total;
        return XFolderFileResult::C_tooLarge;
    }
    bytes.setSize(total);
    data = std::move(bytes);
    return XFolderFileResult::C_read;
}

bool XPanelPictureFile::XreadPicture(const juce::File& folder, const juce::String& name, juce::MemoryBlock& data,
                                     juce::String& error)
{
    if (name.isEmpty())
    {
        error = XLiteral::XgetText(C_noNameMessage);
        return false;
    }
    const juce::String shownPath = folder.getFullPathName() + "/" + name;
    juce::int64 size = 0;
    switch (XreadFolderFile(folder, name, C_maxPictureSize, data, size))
    {
    case XFolderFileResult::C_read: return true;
    case XFolderFileResult::C_notFound: error = XLiteral::XgetText(C_notFoundMessage) + shownPath; break;
    case XFolderFileResult::C_tooLarge: error = XLiteral::XgetText(C_tooLargeMessage) + juce::String(size); break;
    case XFolderFileResult::C_failed: error = XLiteral::XgetText(C_openFailedMessage) + shownPath; break;
    }
    return false;
}

bool XPanelPictureFile::XdecodePictureText(const juce::String& text, juce::MemoryBlock& data)
{
    const int dot = text.indexOfChar('.');
    if (dot <= 0 || dot > 7)
        return false;
    const juce::String count = text.substring(0, dot);
    if (!count.containsOnly("0123456789") || (size_t) XUtility::XreadInt64(count) > C_maxPictureSize)
        return false;
    // Six bits per character: the count and the characters must tell the same size.
    const auto size = (size_t) XUtility::XreadInt64(count);
    if ((size_t) (text.length() - dot - 1) != (8 * size + 5) / 6)
        return false;
    juce::MemoryBlock decoded;
    if (!decoded.fromBase64Encoding(text))
        return false;
    data = std::move(decoded);
    return true;
}
