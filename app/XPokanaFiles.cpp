// File requests of a design tool: information, chunked upload and download, deletion of files in
// the application folder, except the panel's own settings and identity. Connection threads of the
// Kaltor control server; each request stands alone (an upload's state is its "temp_" file). An
// upload that does not finish goes with the connection that last wrote to it; what unfinished
// uploads hold together stays within a budget, and so do the files of the folder once uploads
// finish; the start-up sweeps away what a previous run left.
#include "app/XPokana.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "net/XKaltorMessage.h"
#include "net/XTCPProcessor.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int C_codeDone = 0;
constexpr int C_codeLeft = 1;
constexpr int C_codeMissing = 8;
constexpr int C_codeMismatch = 9;
constexpr unsigned int C_longestPath = 4096;
const char* const C_tempPrefix = "temp_";
const char* const C_infoTarget = "/CPU/File/Info";

juce::File applicationFolder() { return juce::File(XSystemSetting::C_Singleton.applicationFolder); }

/** The canonical form of an existing path (links resolved), or empty. */
std::string canonical(const std::string& path)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return {};
    std::string result(real);
    std::free(real);
    return result;
}

bool isInside(const std::string& path, const std::string& root)
{
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

/** The file's status without following a final link; false when nothing is there. */
bool statusOf(const juce::File& file, struct stat& status)
{
    return ::lstat(file.getFullPathName().toRawUTF8(), &status) == 0;
}

bool isRegularFile(const juce::File& file)
{
    struct stat status {};
    return statusOf(file, status) && S_ISREG(status.st_mode);
}

/** Whether the resolved file is one of the panel's own files: its settings (with the pinned keys
    of its HTTPS peers) and its identity, or the temporary copies their saves move into place.
    Compared as files: the same file by device and inode, or, where it does not exist yet, the
    same name in the folder in any case, as a file system that ignores case would match it. */
bool isPanelOwnFile(const juce::File& file)
{
    const std::string root = canonical(applicationFolder().getFullPathName().toStdString());
    struct stat target {};
    const bool exists = ::stat(file.getFullPathName().toRawUTF8(), &target) == 0;
    const bool inRoot = file.getParentDirectory().getFullPathName().toStdString() == root;
    for (const char* own : { XSystemSetting::C_settingsFileName, XSystemSetting::C_systemDeviceFileName })
    {
        for (const juce::String& name : { juce::String(own), juce::String(C_tempPrefix) + own })
        {
            if (inRoot && file.getFileName().equalsIgnoreCase(name))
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
    XLogger::Xlog(XLOG_WARNING, "XPokana: File request for the panel's own file refused: " + file.getFullPathName());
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

/** A chunk that would take the unfinished uploads beyond their budget: nothing is written, the
    sender may go on at the file's present size later. */
int xrefuseOverBudget(const std::string& tempPath)
{
    XLogger::Xlog(XLOG_ERROR, "XPokana: Upload chunk refused: unfinished uploads would hold more than "
                                    + juce::String(XPokana::C_unfinishedUploadBudget) + " bytes: "
                                    + juce::String::fromUTF8(tempPath.c_str()));
    return C_codeMismatch;
}

bool writeAll(int handle, const unsigned char* data, unsigned int length)
{
    while (length > 0)
    {
        const ssize_t written = ::write(handle, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        length -= (unsigned int) written;
    }
    return true;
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

/** The uploads under way, by the path of their temporary file: the connection that last wrote
    to each (null for a caller that is no connection), the file's identity and the bytes it holds.
    The bytes of all of them stay within XPokana::C_unfinishedUploadBudget. When a connection
    ends, the temporary files it was the last to write to are removed, if they are still the files
    it wrote (a later upload of the same target from another connection makes a new file). Any
    connection thread, under the lock. */
class XUnfinishedUploads
{
public:
    /** The one set; never deleted, as connection threads may still end while the program exits. */
    static XUnfinishedUploads& Xget()
    {
        static XUnfinishedUploads& uploads = *new XUnfinishedUploads();
        return uploads;
    }

    /** Whether length more bytes for the temporary file stay within the budget. */
    bool XfitsBudget(unsigned int length)
    {
        const juce::ScopedLock guard(uploadsLock);
        return totalBytes + length <= (juce::uint64) XPokana::C_unfinishedUploadBudget;
    }

    /** The temporary file holds bytes now and the calling connection (if any) wrote them last. */
    void Xrecord(const std::string& path, const struct stat& status)
    {
        XTCPProcessor* connection = XTCPProcessor::XhandlingConnection();
        const juce::ScopedLock guard(uploadsLock);
        xforgetLocked(path);
        entries[path] = { connection, status.st_dev, status.st_ino, (juce::uint64) status.st_size };
        totalBytes += (juce::uint64) status.st_size;
        if (connection != nullptr && watched.insert(connection).second)
            connection->XcallWhenEnded([this, connection] { xremoveUploadsOf(connection); });
    }

    /** The temporary file was completed, removed or replaced. */
    void Xforget(const std::string& path)
    {
        const juce::ScopedLock guard(uploadsLock);
        xforgetLocked(path);
    }

private:
    struct Entry
    {
        XTCPProcessor* connection;
        dev_t device;
        ino_t inode;
        juce::uint64 bytes;
    };

    void xforgetLocked(const std::string& path)
    {
        const auto found = entries.find(path);
        if (found == entries.end())
            return;
        totalBytes -= found->second.bytes;
        entries.erase(found);
    }

    /** At the end of the connection, on its thread: its unfinished uploads are removed. */
    void xremoveUploadsOf(XTCPProcessor* connection)
    {
        int removed = 0;
        {
            const juce::ScopedLock guard(uploadsLock);
            watched.erase(connection);
            for (auto entry = entries.begin(); entry != entries.end();)
            {
                if (entry->second.connection != connection)
                {
                    ++entry;
                    continue;
                }
                struct stat status {};
                if (::lstat(entry->first.c_str(), &status) == 0 && S_ISREG(status.st_mode)
                    && status.st_dev == entry->second.device && status.st_ino == entry->second.inode
                    && ::unlink(entry->first.c_str()) == 0)
                    ++removed;
                totalBytes -= entry->second.bytes;
                entry = entries.erase(entry);
            }
        }
        if (removed > 0)
            XLogger::Xlog(XLOG_INFO, "XPokana: Removed " + juce::String(removed)
                                         + " unfinished uploads of a closed connection");
    }

    juce::CriticalSection uploadsLock;
    std::map<std::string, Entry> entries;
    juce::uint64 totalBytes = 0;
    /** The connections whose end removes their uploads (one action each). */
    std::set<XTCPProcessor*> watched;
};

/** The bytes the regular files of the application folder hold, as uploads change them, within
    XPokana::C_uploadedFilesBudget: counted over the folder (links not followed, temporary files
    of unfinished uploads apart, which have their own budget) at the first upload into it; then
    a finished upload adds its size less that of the file it replaces, a deletion by request
    frees the file's size. What the panel writes itself meanwhile is not counted. Any connection
    thread, under the lock. */
class XUploadedFiles
{
public:
    /** The one count; never deleted, as connection threads may still end while the program exits. */
    static XUploadedFiles& Xget()
    {
        static XUploadedFiles& files = *new XUploadedFiles();
        return files;
    }

    /** Whether a file of size bytes in place of the target stays within the budget. */
    bool XfitsBudget(const juce::File& target, juce::uint64 size)
    {
        const juce::ScopedLock guard(filesLock);
        return xfitsLocked(target, size);
    }

    /** Moves the finished temporary file (of size bytes) over the target when the folder stays
        within the budget; removes it otherwise. The lock is held through the move, so that two
        uploads that finish together cannot both take the last room. The code of the reply. */
    int XplaceUpload(const std::string& tempPath, const juce::File& target, juce::uint64 size)
    {
        const juce::ScopedLock guard(filesLock);
        if (!xfitsLocked(target, size))
        {
            ::unlink(tempPath.c_str());
            return xrefuseLocked(target);
        }
        const juce::uint64 replaced = XsizeOf(target);
        if (::rename(tempPath.c_str(), target.getFullPathName().toRawUTF8()) != 0)
        {
            ::unlink(tempPath.c_str());
            return C_codeMismatch;
        }
        totalBytes = totalBytes - juce::jmin(totalBytes, replaced) + size;
        return C_codeDone;
    }

    /** The refusal of an upload that would take the folder beyond the budget, with its log line. */
    int XrefuseOverBudget(const juce::File& target)
    {
        const juce::ScopedLock guard(filesLock);
        return xrefuseLocked(target);
    }

    /** A file of size bytes was deleted by request. */
    void Xfreed(juce::uint64 size)
    {
        const juce::ScopedLock guard(filesLock);
        if (countedFolder == applicationFolder().getFullPathName())
            totalBytes -= juce::jmin(totalBytes, size);
    }

    /** The size of the regular file there (a link is not followed), 0 for anything else. */
    static juce::uint64 XsizeOf(const juce::File& file)
    {
        struct stat status {};
        return statusOf(file, status) && S_ISREG(status.st_mode) ? (juce::uint64) status.st_size : 0;
    }

private:
    bool xfitsLocked(const juce::File& target, juce::uint64 size)
    {
        xcountFolderLocked();
        const juce::uint64 replaced = XsizeOf(target);
        return totalBytes - juce::jmin(totalBytes, replaced) + size <= (juce::uint64) XPokana::C_uploadedFilesBudget;
    }

    int xrefuseLocked(const juce::File& target)
    {
        XLogger::Xlog(XLOG_ERROR, "XPokana: Upload refused: the application folder's files would hold more than "
                                        + juce::String(XPokana::C_uploadedFilesBudget) + " bytes: "
                                        + target.getFullPathName());
        return C_codeMismatch;
    }

    /** Counts the folder the first time, and again when the application folder changed. */
    void xcountFolderLocked()
    {
        const juce::File folder = applicationFolder();
        if (countedFolder == folder.getFullPathName())
            return;
        countedFolder = folder.getFullPathName();
        totalBytes = 0;
        for (const juce::File& file : folder.findChildFiles(juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
            if (!file.getFileName().startsWith(C_tempPrefix))
                totalBytes += XsizeOf(file);
    }

    juce::CriticalSection filesLock;
    juce::String countedFolder;
    juce::uint64 totalBytes = 0;
};

/** Appends one chunk to the upload's temporary file and, with the last chunk, moves it over the
    target. The code of the reply. */
int uploadChunk(const juce::File& target, const unsigned char* data, unsigned int length, unsigned int start,
                unsigned int end, unsigned int total)
{
    auto& uploads = XUnfinishedUploads::Xget();
    if (target.isDirectory())
        return C_codeMissing;
    const juce::File temp = target.getSiblingFile(C_tempPrefix + target.getFileName());
    const std::string tempPath = temp.getFullPathName().toStdString();
    struct stat status {};
    int handle = -1;
    if (start == 0)
    {
        if (statusOf(temp, status))
        {
            if (S_ISDIR(status.st_mode) || ::unlink(tempPath.c_str()) != 0)
                return C_codeMissing;
            uploads.Xforget(tempPath);
        }
        if (!uploads.XfitsBudget(length))
            return xrefuseOverBudget(tempPath);
        // The size the file will have once finished is known from its first chunk.
        if (!XUploadedFiles::Xget().XfitsBudget(target, total))
            return XUploadedFiles::Xget().XrefuseOverBudget(target);
        if (!XUtility::XcreateFolder(target.getParentDirectory()))
            return C_codeMissing;
        handle = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    else
    {
        // Without an upload under way, a chunk after the last one repeats or skips: a file that
        // stands already keeps its content.
        if (!statusOf(temp, status) || !S_ISREG(status.st_mode))
            return isRegularFile(target) ? C_codeMismatch : C_codeMissing;
        if ((juce::uint64) status.st_size != start)
            return C_codeMismatch;
        if (!uploads.XfitsBudget(length))
            return xrefuseOverBudget(tempPath);
        handle = ::open(tempPath.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    if (handle < 0)
        return C_codeMissing;

    const bool written = writeAll(handle, data, length);
    const bool described = ::fstat(handle, &status) == 0;
    const bool closed = ::close(handle) == 0;
    if (!written || !described || !closed)
    {
        // Nothing half written stays behind: the sender starts again at 0.
        ::unlink(tempPath.c_str());
        uploads.Xforget(tempPath);
        return C_codeMismatch;
    }
    if (end != total)
    {
        uploads.Xrecord(tempPath, status);
        return C_codeDone;
    }
    uploads.Xforget(tempPath);
    return XUploadedFiles::Xget().XplaceUpload(tempPath, target, (juce::uint64) status.st_size);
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
    if (parts.contains(".."))
        return false;

    const std::string root = canonical(folder.getFullPathName().toStdString());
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
        current = canonical(next);
        if (current.empty() || !isInside(current, root))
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
        answerWithCode(reply, C_codeLeft);
        return;
    }
    juce::File file;
    if (requestTarget(target, pathLength, file) != RequestTarget::usable)
    {
        answerWithCode(reply, C_codeMissing);
        return;
    }
    answerWithCode(reply, uploadChunk(file, data, dataLength, offsets[0], offsets[1], offsets[2]));
}

void XPokana::XanswerFileDownloadRequest(unsigned char* target, unsigned int pathLength,
                                         juce::Array<unsigned int>& offsets, XKaltorMessage* reply)
{
    if (dynamic_cast<XKaltorBinaryMessage*>(reply) == nullptr || offsets.size() < 3 || offsets[0] > offsets[1])
    {
        XLogger::Xlog(XLOG_ERROR, "XPokana::XProcessFileDownloadRequest: Invalid reply message type!");
        answerWithCode(reply, C_codeLeft);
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
        answerWithCode(reply, C_codeLeft);
        return;
    }
    juce::File file;
    if (requestTarget(target, targetLength, file) != RequestTarget::usable || !isRegularFile(file))
    {
        answerWithCode(reply, C_codeMissing);
        return;
    }
    const juce::uint64 size = XUploadedFiles::XsizeOf(file);
    if (::unlink(file.getFullPathName().toRawUTF8()) == 0)
        XUploadedFiles::Xget().Xfreed(size);
    answerWithCode(reply, C_codeDone);
}

bool XPokana::XremoveUnfinishedUploads(const juce::File& folder)
{
    bool removedAll = true;
    int removed = 0;
    // Links are not followed: only what lies in the folder itself is swept.
    for (const juce::File& file :
         folder.findChildFiles(juce::File::findFiles, true, juce::String(C_tempPrefix) + "*", juce::File::FollowSymlinks::no))
    {
        if (!isRegularFile(file))
            continue;
        if (::unlink(file.getFullPathName().toRawUTF8()) == 0)
            ++removed;
        else
            removedAll = false;
    }
    if (!removedAll)
        XLogger::Xlog(XLOG_ERROR, "XPokana::XremoveUnfinishedUploads: Cannot remove every unfinished upload in "
                                      + folder.getFullPathName());
    else if (removed > 0)
        XLogger::Xlog(XLOG_INFO, "XPokana::XremoveUnfinishedUploads: Removed " + juce::String(removed)
                                     + " unfinished uploads");
    return removedAll;
}
