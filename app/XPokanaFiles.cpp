// File requests of a design tool: information, chunked upload and download, deletion of files in
// the application folder, except the panel's own settings and identity. Connection threads of the
// Kaltor control server. An upload belongs to the connection that began it: its chunks grow its
// file among the unfinished uploads, in a folder that no request can name, and its last chunk
// moves that file over the target; the room uploads take and the folders they make are kept by
// app/XUploadedFiles.h. The start-up removes what an earlier run left.
#include "app/XPokana.h"
#include "app/XUploadedFiles.h"
#include "core/XFileWrite.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "net/XKaltorMessage.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char* const C_infoTarget = "/CPU/File/Info";
constexpr int C_codeDone = XPokana::C_fileDone;
constexpr int C_codeMalformed = XPokana::C_fileMalformed;
constexpr int C_codeMissing = XPokana::C_fileMissing;
constexpr int C_codeMismatch = XPokana::C_fileMismatch;
constexpr int C_codeNotDeleted = XPokana::C_fileNotDeleted;
/** The longest request path read. */
constexpr unsigned int C_longestPath = 4096;

juce::File applicationFolder() { return XApplicationPaths::XapplicationFolder(); }

bool isRegularFile(const juce::File& file)
{
    struct stat status {};
    return XApplicationPaths::XstatusOf(file, status) && S_ISREG(status.st_mode);
}

/** Whether the child of the application folder at root named child bears the name, as the file
    system there matches names. */
bool spelledAs(const std::string& root, const std::string& child, const juce::String& name)
{
    const juce::String spelling = juce::String::fromUTF8(child.c_str());
    return spelling == name || (spelling.equalsIgnoreCase(name) && XApplicationPaths::XignoresCase(root));
}

/** Whether the resolved file is one of the panel's own files: its settings (with the pinned keys
    of its HTTPS peers) and its identity, or the temporary copies their saves move into place,
    compared as files: the same file by device and inode, or, where it does not exist yet, its
    name in the folder as the file system at hand matches it (in any case where the application
    folder ignores case). The folder of the unfinished uploads and all it holds are the panel's
    too, known by its name and by what it is: the application folder's child on the file's way
    bears that name (in any case where the folder ignores case, whether the child is there or not;
    a file system that ignores case and runs in user space may give two spellings of one folder
    two inodes), or a folder on the way from the file up to the application folder is that folder
    by device and inode. */
bool isPanelOwnFile(const juce::File& file)
{
    const std::string root = XApplicationPaths::Xcanonical(applicationFolder().getFullPathName().toStdString());
    const std::string path = file.getFullPathName().toStdString();
    if (path.size() > root.size() + 1 && XApplicationPaths::XisInside(path, root))
    {
        const size_t first = root.size() + 1;
        const std::string child = path.substr(first, path.find('/', first) - first);
        if (spelledAs(root, child, XPokana::C_unfinishedUploadsFolderName))
            return true;
        struct stat unfinished {};
        if (::stat((root + "/" + XPokana::C_unfinishedUploadsFolderName).c_str(), &unfinished) == 0)
            for (size_t end = path.size(); end > root.size(); end = path.rfind('/', end - 1))
            {
                struct stat status {};
                if (::stat(path.substr(0, end).c_str(), &status) == 0 && status.st_dev == unfinished.st_dev
                    && status.st_ino == unfinished.st_ino)
                    return true;
            }
    }
    struct stat target {};
    const bool exists = ::stat(file.getFullPathName().toRawUTF8(), &target) == 0;
    const bool inRoot = file.getParentDirectory().getFullPathName().toStdString() == root;
    for (const char* own : { XSystemSetting::C_settingsFileName, XSystemSetting::C_systemDeviceFileName })
    {
        for (const juce::String& name : { juce::String(own), juce::String(XSystemSetting::C_tempPrefix) + own })
        {
            if (inRoot && spelledAs(root, file.getFileName().toStdString(), name))
                return true;
            struct stat status {};
            if (exists && ::stat((root + "/" + name.toStdString()).c_str(), &status) == 0
                && status.st_dev == target.st_dev && status.st_ino == target.st_ino)
                return true;
        }
    }
    return false;
}

enum class RequestTarget
{
    usable,
    outside, // no path a peer may name
    own      // one of the panel's own files
};

/** The file a request names and whether the peer may touch it. */
RequestTarget requestTarget(const unsigned char* path, unsigned int length, juce::File& file)
{
    if (!XPokana::XresolveFileTarget(path, length, applicationFolder(), file))
        return RequestTarget::outside;
    if (!isPanelOwnFile(file))
        return RequestTarget::usable;
    XLogger::Xlog(XLOG_ERROR, "XPokana: File request for the panel's own file refused: " + file.getFullPathName());
    return RequestTarget::own;
}

/** A request answered with a code other than 0: the reply becomes "Error" with "/Int/Error" and
    the code, as the service answers commands it refuses. */
void answerWithCode(XKaltorMessage* reply, int code)
{
    if (reply == nullptr)
        return;
    reply->replyErrorCode = code;
    if (code == C_codeDone)
        return;
    XKaltorNumericMessage error;
    error.XinitializeMessage(DORMEK_KALTOR_CMD_ERROR, 0);
    error.XaddNumericSystemSegment(DORMEK_KALTOR_CMD_ERROR, DORMEK_TARGET_INT_ERROR, code);
    const juce::ScopedLock sl(reply->frameLock);
    if (reply->bufferSize < error.messageLength)
    {
        reply->messageBuffer.realloc(error.messageLength);
        reply->bufferSize = error.messageLength;
    }
    std::memcpy(reply->messageBuffer.get(), error.messageBuffer.get(), error.messageLength);
    reply->messageLength = error.messageLength;
    reply->segmentCount = error.segmentCount;
    reply->commandID = DORMEK_KALTOR_CMD_ERROR;
}

bool readAll(int handle, unsigned char* data, unsigned int length, off_t offset)
{
    while (length > 0)
    {
        const ssize_t got = ::pread(handle, data, length, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        length -= (unsigned int) got;
        offset += got;
    }
    return true;
}

/** Appends one chunk to the calling connection's upload of the target, whose file among the
    unfinished uploads is at unfinishedPath, and, with the last chunk, moves it over the target. The
    code of the reply. */
int uploadChunk(const juce::File& target, const std::string& unfinishedPath, const unsigned char* data,
                unsigned int length, unsigned int start, unsigned int end, unsigned int total)
{
    auto& uploads = XUnfinishedUploads::Xget();
    if (target.isDirectory())
    {
        // No upload can finish over a folder: what this one holds goes with the refusal.
        uploads.Xabandon(unfinishedPath);
        return C_codeMissing;
    }
    const juce::File unfinished(juce::String::fromUTF8(unfinishedPath.c_str()));
    struct stat status {};
    int handle = -1;
    if (start == 0)
    {
        if (XUploadedFiles::XrefusesPath(target))
            return C_codeMissing;
        if (XApplicationPaths::XstatusOf(unfinished, status))
        {
            if (S_ISDIR(status.st_mode) || ::unlink(unfinishedPath.c_str()) != 0)
                return C_codeMissing;
            uploads.Xforget(unfinishedPath);
        }
        if (!uploads.XtakeRoom(unfinishedPath, length, target))
            return C_codeMismatch;
        // The size the file will have once finished is known from its first chunk.
        const int code = XUploadedFiles::Xget().XbeginUpload(target, total, unfinishedPath, handle);
        if (code != C_codeDone)
        {
            uploads.Xforget(unfinishedPath);
            return code;
        }
    }
    else
    {
        // Without an upload under way, a chunk after the last one repeats or skips: a file that
        // stands already keeps its content.
        if (!XApplicationPaths::XstatusOf(unfinished, status) || !S_ISREG(status.st_mode))
            return isRegularFile(target) ? C_codeMismatch : C_codeMissing;
        if ((juce::uint64) status.st_size != start)
            return C_codeMismatch;
        if (!uploads.XtakeRoom(unfinishedPath, (juce::uint64) status.st_size + length, target))
            return C_codeMismatch;
        handle = ::open(unfinishedPath.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (handle < 0)
        {
            uploads.Xrecord(unfinishedPath, status); // the room taken for the chunk goes back
            return C_codeMissing;
        }
    }

    // The last chunk's file is on the disk before it is renamed over the old one: a power loss
    // then leaves the old file or the whole new one.
    juce::String why;
    const bool written = XFileWrite::XwriteWhole(handle, data, length, why) && (end != total || ::fsync(handle) == 0);
    const bool described = ::fstat(handle, &status) == 0;
    const bool closed = ::close(handle) == 0;
    if (!written || !described || !closed)
    {
        // Nothing half written stays behind: the sender starts again at 0.
        uploads.Xabandon(unfinishedPath);
        return C_codeMismatch;
    }
    if (end != total)
    {
        uploads.Xrecord(unfinishedPath, status);
        return C_codeDone;
    }
    uploads.Xforget(unfinishedPath);
    return XUploadedFiles::Xget().XplaceUpload(unfinishedPath, target, status);
}
} // namespace

bool XPokana::XresolveFileTarget(const unsigned char* path, unsigned int length, const juce::File& folder,
                                 juce::File& resolved)
{
    if (path == nullptr || length < 3 || length > C_longestPath || std::memcmp(path, "/./", 3) != 0)
        return false;
    for (unsigned int i = 0; i < length; ++i)
        if (path[i] < 0x20 || path[i] == 0x7F || path[i] == '\\')
            return false;
    if (!juce::CharPointer_UTF8::isValidString(reinterpret_cast<const char*>(path), (int) length))
        return false;

    juce::StringArray parts;
    parts.addTokens(juce::String::fromUTF8(reinterpret_cast<const char*>(path) + 3, (int) length - 3), "/", "");
    parts.removeEmptyStrings();
    parts.removeString(".");
    // "..", and any other name made only of dots, which no upload may make.
    for (const juce::String& part : parts)
        if (part.containsOnly("."))
            return false;

    const std::string root = XApplicationPaths::Xcanonical(folder.getFullPathName().toStdString());
    if (root.empty())
        return false;
    // Every part that exists is resolved (a link anywhere is followed and must stay inside); the
    // parts behind the first missing one are plain names, which the handlers create.
    std::string current = root;
    int part = 0;
    for (; part < parts.size(); ++part)
    {
        const std::string next = current + "/" + parts[part].toStdString();
        struct stat status {};
        if (::lstat(next.c_str(), &status) != 0)
            break;
        current = XApplicationPaths::Xcanonical(next);
        if (current.empty() || !XApplicationPaths::XisInside(current, root))
            return false; // a dangling link, or one that leads out
    }
    for (; part < parts.size(); ++part)
        current += "/" + parts[part].toStdString();
    resolved = juce::File(juce::String::fromUTF8(current.c_str()));
    return true;
}

void XPokana::XanswerFileInfoRequest(unsigned char* target, unsigned int targetLength, XKaltorMessage* reply)
{
    if (dynamic_cast<XKaltorStringMessage*>(reply) == nullptr)
        return;
    juce::File file;
    if (requestTarget(target, targetLength, file) != RequestTarget::usable || !isRegularFile(file))
    {
        answerWithCode(reply, C_codeMissing);
        return;
    }
    const juce::String size(juce::String((juce::uint32) juce::jmin<juce::int64>(file.getSize(), UINT32_MAX)));
    const juce::String hash = XUtility::XgenerateFileHashCode(file);
    reply->replyErrorCode = C_codeDone;
    for (const auto& [name, text] : { std::make_pair(juce::String("/size"), size), std::make_pair(juce::String("/hash"), hash) })
    {
        const juce::String segment = C_infoTarget + name;
        reply->XaddSegment(DORMEK_KALTOR_CMD_OK, reinterpret_cast<const unsigned char*>(segment.toRawUTF8()),
                           (unsigned int) segment.getNumBytesAsUTF8(),
                           reinterpret_cast<const unsigned char*>(text.toRawUTF8()), (unsigned int) text.getNumBytesAsUTF8());
    }
}

void XPokana::XanswerFileUploadRequest(unsigned char* target, unsigned int pathLength, unsigned char* data,
                                       unsigned int dataLength, juce::Array<unsigned int>& offsets,
                                       XKaltorMessage* reply)
{
    if (dynamic_cast<XKaltorBinaryMessage*>(reply) == nullptr || offsets.size() < 3
        || offsets[1] - offsets[0] != dataLength || (dataLength > 0 && data == nullptr))
    {
        XLogger::Xlog(XLOG_ERROR, "XPokana::XProcessFileUploadRequest: Invalid reply message type!.");
        answerWithCode(reply, C_codeMalformed);
        return;
    }
    auto& uploads = XUnfinishedUploads::Xget();
    const std::string unfinishedPath = uploads.XfileFor(target, pathLength);
    juce::File file;
    if (requestTarget(target, pathLength, file) != RequestTarget::usable)
    {
        // A path that no longer resolves where an upload may go (a folder on its way became a
        // link out) ends the upload under way to it, and gives its room back at once.
        uploads.Xabandon(unfinishedPath);
        answerWithCode(reply, C_codeMissing);
        return;
    }
    answerWithCode(reply, uploadChunk(file, unfinishedPath, data, dataLength, offsets[0], offsets[1], offsets[2]));
}

void XPokana::XanswerFileDownloadRequest(unsigned char* target, unsigned int pathLength,
                                         juce::Array<unsigned int>& offsets, XKaltorMessage* reply)
{
    if (dynamic_cast<XKaltorBinaryMessage*>(reply) == nullptr || offsets.size() < 3 || offsets[0] > offsets[1])
    {
        XLogger::Xlog(XLOG_ERROR, "XPokana::XProcessFileDownloadRequest: Invalid reply message type!");
        answerWithCode(reply, C_codeMalformed);
        return;
    }
    juce::File file;
    const RequestTarget kind = requestTarget(target, pathLength, file);
    if (kind != RequestTarget::usable)
    {
        answerWithCode(reply, kind == RequestTarget::own ? C_codeMissing : C_codeMismatch);
        return;
    }
    const unsigned int start = offsets[0], end = offsets[1], total = offsets[2];
    // Opened without waiting: a FIFO or a device there is no file to send and must not hold the
    // connection's thread; only a regular file is read.
    const int handle = ::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    juce::HeapBlock<unsigned char> chunk(juce::jmax(1u, end - start));
    const bool read = handle >= 0 && ::fstat(handle, &status) == 0 && S_ISREG(status.st_mode)
                      && (juce::uint64) status.st_size == total && end <= total
                      && readAll(handle, chunk.get(), end - start, (off_t) start);
    if (handle >= 0)
        ::close(handle);
    if (!read)
    {
        answerWithCode(reply, C_codeMismatch);
        return;
    }
    const juce::String path = file.getFullPathName();
    reply->replyErrorCode = C_codeDone;
    reply->XaddSegment(DORMEK_KALTOR_CMD_OK, reinterpret_cast<const unsigned char*>(path.toRawUTF8()),
                       (unsigned int) path.getNumBytesAsUTF8(), chunk.get(), end - start);
}

void XPokana::XanswerFileDeleteRequest(unsigned char* target, unsigned int targetLength, XKaltorMessage* reply)
{
    if (dynamic_cast<XKaltorStringMessage*>(reply) == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XPokana::XProcessFileDeleteRequest: Invalid reply message type!");
        answerWithCode(reply, C_codeMalformed);
        return;
    }
    juce::File file;
    if (requestTarget(target, targetLength, file) != RequestTarget::usable)
    {
        answerWithCode(reply, C_codeMissing);
        return;
    }
    struct stat status {};
    if (!XApplicationPaths::XstatusOf(file, status))
    {
        // Nothing there is nothing left to delete: a design tool deletes the generic-protocol
        // file with every design that has none, whether the panel holds one or not, and takes
        // any answer but "Ok" for a failed upload. A place the panel cannot look into is no
        // such answer.
        answerWithCode(reply, errno == ENOENT || errno == ENOTDIR ? C_codeDone : C_codeNotDeleted);
        return;
    }
    if (!S_ISREG(status.st_mode))
    {
        answerWithCode(reply, C_codeMissing);
        return;
    }
    if (!XUploadedFiles::Xget().Xdelete(file))
    {
        XLogger::Xlog(XLOG_ERROR, "XPokana::XProcessFileDeleteRequest: Cannot delete " + file.getFullPathName() + ": "
                                      + juce::String(std::strerror(errno)));
        answerWithCode(reply, C_codeNotDeleted);
        return;
    }
    answerWithCode(reply, C_codeDone);
}

bool XPokana::XremoveUnfinishedUploads(const juce::File& folder)
{
    XUnfinishedUploads::Xget().XstartRun();
    XUploadedFiles::Xget().XstartRun();
    // Links are not followed: a link there goes, not what it leads to.
    std::error_code error;
    const auto removed = std::filesystem::remove_all(
        folder.getChildFile(C_unfinishedUploadsFolderName).getFullPathName().toStdString(), error);
    if (error)
    {
        XLogger::Xlog(XLOG_ERROR, "XPokana::XremoveUnfinishedUploads: Cannot remove every unfinished upload in "
                                      + folder.getFullPathName());
        return false;
    }
    if (removed > 1) // the folder itself besides the uploads
        XLogger::Xlog(XLOG_ERROR, "XPokana::XremoveUnfinishedUploads: Removed " + juce::String((juce::int64) removed - 1)
                                     + " unfinished uploads");
    return true;
}
