#include "core/XPanelPictureFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/XLiteral.h"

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

bool XPanelPictureFile::XreadPicture(const juce::File& folder, const juce::String& name, juce::MemoryBlock& data,
                                     juce::String& error)
{
    if (name.isEmpty())
    {
        error = XLiteral::XgetText(C_noNameMessage);
        return false;
    }
    const juce::String shownPath = folder.getFullPathName() + "/" + name;
    auto notFound = [&]() {
        error = XLiteral::XgetText(C_notFoundMessage) + shownPath;
        return false;
    };
    if (!xisPlainName(name))
        return notFound();
    // Links are followed only as far as they stay inside the folder.
    const juce::String root = xrealPath(folder.getFullPathName());
    const juce::String real = xrealPath(shownPath);
    if (root.isEmpty() || real.isEmpty() || !real.startsWith(root + "/"))
        return notFound();

    // Non-blocking, so that a FIFO cannot hold the open; it is refused as no regular file below.
    const int fd = ::open(real.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno == ENOENT || errno == ELOOP)
            return notFound();
        error = XLiteral::XgetText(C_openFailedMessage) + shownPath;
        return false;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
    {
        ::close(fd);
        return notFound();
    }
    if ((unsigned long long) status.st_size > C_maxPictureSize)
    {
        ::close(fd);
        error = XLiteral::XgetText(C_tooLargeMessage) + juce::String((juce::int64) status.st_size);
        return false;
    }
    // The size may change meanwhile: at most one byte beyond the limit is read, whatever it said.
    juce::MemoryBlock bytes(C_maxPictureSize + 1);
    size_t total = 0;
    bool failed = false;
    while (total < bytes.getSize())
    {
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
    {
        error = XLiteral::XgetText(C_openFailedMessage) + shownPath;
        return false;
    }
    if (total > C_maxPictureSize)
    {
        error = XLiteral::XgetText(C_tooLargeMessage) + juce::String((juce::int64) total);
        return false;
    }
    bytes.setSize(total);
    data = std::move(bytes);
    return true;
}

bool XPanelPictureFile::XdecodePictureText(const juce::String& text, juce::MemoryBlock& data)
{
    const int dot = text.indexOfChar('.');
    if (dot <= 0 || dot > 7)
        return false;
    const juce::String count = text.substring(0, dot);
    if (!count.containsOnly("0123456789") || (size_t) count.getLargeIntValue() > C_maxPictureSize)
        return false;
    // Six bits per character: the count and the characters must tell the same size.
    const auto size = (size_t) count.getLargeIntValue();
    if ((size_t) (text.length() - dot - 1) != (8 * size + 5) / 6)
        return false;
    juce::MemoryBlock decoded;
    if (!decoded.fromBase64Encoding(text))
        return false;
    data = std::move(decoded);
    return true;
}
