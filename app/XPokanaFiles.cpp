// File requests of a design tool: information, chunked upload and download, deletion of files in
// the application folder, except the panel's own settings and identity. Connection threads of the
// Kaltor control server; each request stands alone (an upload's state is its file among the
// unfinished uploads, in a folder of their own that no request can name). An upload belongs to the
// connection that began it and goes with it when it does not finish; it makes the folders on its
// way only when it finishes, and a deletion takes away the folders it leaves empty (the panel's
// own apart). What unfinished uploads take on disk together stays within a budget, and so does
// what the rest of the folder takes once uploads finish; the start-up sweeps away what a previous
// run left.
#include "app/XPokana.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "net/XKaltorMessage.h"
#include "net/XTCPProcessor.h"

#include <juce_cryptography/juce_cryptography.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
constexpr int C_codeDone = 0;
constexpr int C_codeLeft = 1;
constexpr int C_codeMissing = 8;
constexpr int C_codeMismatch = 9;
constexpr unsigned int C_longestPath = 4096;
const char* const C_tempPrefix = "temp_";
const char* const C_infoTarget = "/CPU/File/Info";
/** The unit in which the budgets count the disk an entry takes. */
constexpr juce::uint64 C_diskBlock = 4096;

juce::File applicationFolder() { return juce::File(XSystemSetting::C_Singleton.applicationFolder); }

juce::File unfinishedUploadsFolder() { return applicationFolder().getChildFile(XPokana::C_unfinishedUploadsFolderName); }

/** The folders of the application folder that the panel makes and reads itself: a deletion never
    takes them away, empty or not. */
const char* const C_panelFolders[] = { "FirmwareCache", "DSPDesignTemplate", "LuaDriverCache", "ConfigXML",
                                       "ThirdPartyControlScreen", "web", XPokana::C_unfinishedUploadsFolderName };

/** What an entry of size bytes, holding allocated bytes of disk, takes as the budgets count it:
    its size rounded up to whole blocks, at least one block (its inode and name are not free), or
    what it holds where that is more. */
juce::uint64 diskCost(juce::uint64 size, juce::uint64 allocated)
{
    const juce::uint64 blocks = juce::jmax<juce::uint64>(1, size / C_diskBlock + (size % C_diskBlock != 0 ? 1 : 0));
    return juce::jmax(blocks * C_diskBlock, allocated);
}

juce::uint64 diskCost(const struct stat& status)
{
    return diskCost((juce::uint64) status.st_size, (juce::uint64) status.st_blocks * 512);
}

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
    of its HTTPS peers) and its identity, or the temporary copies their saves move into place,
    compared as files: the same file by device and inode, or, where it does not exist yet, the
    same name in the folder in any case, as a file system that ignores case would match it. The
    folder of the unfinished uploads and all it holds are the panel's too. */
bool isPanelOwnFile(const juce::File& file)
{
    const std::string root = canonical(applicationFolder().getFullPathName().toStdString());
    if (isInside(file.getFullPathName().toStdString(), root + "/" + XPokana::C_unfinishedUploadsFolderName))
        return true;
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

/** The uploads under way, by the path of their file in the folder of unfinished uploads: the
    connection that began each (null for a caller that is no connection), the file's identity and
    the disk it takes. What all of them take stays within XPokana::C_unfinishedUploadBudget. Each
    connection has a number of its own in the run, which names its uploads' files, so that one
    connection's chunks never reach another's upload of the same target. When a connection ends,
    its files are removed, if they are still the files it wrote. Any connection thread, under the
    lock. */
class XUnfinishedUploads
{
public:
    /** The one set; never deleted, as connection threads may still end while the program exits. */
    static XUnfinishedUploads& Xget()
    {
        static XUnfinishedUploads& uploads = *new XUnfinishedUploads();
        return uploads;
    }

    /** The file of the calling connection's upload of the target: named by a digest of the
        target's path and the connection's number, so that every chunk of one upload finds it and
        no other upload shares it. The connection's first upload ties the removal of its uploads
        to its end. */
    std::string XpathFor(const juce::File& target)
    {
        XTCPProcessor* connection = XTCPProcessor::XhandlingConnection();
        juce::uint64 number = 0;
        bool first = false;
        if (connection != nullptr)
        {
            const juce::ScopedLock guard(uploadsLock);
            const auto [found, added] = numbers.emplace(connection, 0);
            if (added)
                found->second = ++lastNumber;
            number = found->second;
            first = added;
        }
        if (first)
            connection->XcallWhenEnded([this, connection] { xremoveUploadsOf(connection); });
        const juce::String key = target.getFullPathName() + "\n" + juce::String(number);
        const juce::String name = juce::SHA256(key.toUTF8()).toHexString().substring(0, 32);
        return unfinishedUploadsFolder().getChildFile(name).getFullPathName().toStdString();
    }

    /** Whether the file at path, grown to size bytes, stays within the budget. */
    bool XfitsBudget(const std::string& path, juce::uint64 size)
    {
        const juce::ScopedLock guard(uploadsLock);
        const auto found = entries.find(path);
        const juce::uint64 held = found == entries.end() ? 0 : found->second.bytes;
        return totalBytes - held + diskCost(size, 0) <= (juce::uint64) XPokana::C_unfinishedUploadBudget;
    }

    /** The temporary file holds bytes now, written by the calling connection (if any). */
    void Xrecord(const std::string& path, const struct stat& status)
    {
        XTCPProcessor* connection = XTCPProcessor::XhandlingConnection();
        const juce::ScopedLock guard(uploadsLock);
        xforgetLocked(path);
        entries[path] = { connection, status.st_dev, status.st_ino, diskCost(status) };
        totalBytes += diskCost(status);
    }

    /** The temporary file was completed, removed or replaced. */
    void Xforget(const std::string& path)
    {
        const juce::ScopedLock guard(uploadsLock);
        xforgetLocked(path);
    }

    /** A new run, whose start removed every unfinished upload. */
    void XstartRun()
    {
        const juce::ScopedLock guard(uploadsLock);
        entries.clear();
        totalBytes = 0;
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
            numbers.erase(connection);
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
    /** The number of each connection that began an upload, until it ends (its end removes its
        uploads, one action each); numbers are never given twice in a run of the program. */
    std::map<XTCPProcessor*, juce::uint64> numbers;
    juce::uint64 lastNumber = 0;
};

/** The disk that the application folder's files and folders take, as uploads change it, within
    XPokana::C_uploadedFilesBudget: counted over the whole folder (every entry by diskCost, links
    not followed, every folder entered whatever its name, the unfinished uploads apart, which have
    their own budget) at the first upload into it; then what an upload makes (its file, the
    folders on its way, the growth of the folders that take their names) is added as it is made, a
    file it replaces frees what was counted of it, and a deletion by request frees what was
    counted of the file it removes (nothing for a file that was never counted) and of the folders
    it leaves empty, which go with it. What the panel writes itself meanwhile is not counted. Any
    connection thread, under the lock, which also keeps a deletion from taking away a folder that
    an upload is finishing into. */
class XUploadedFiles
{
public:
    /** The one count; never deleted, as connection threads may still end while the program exits. */
    static XUploadedFiles& Xget()
    {
        static XUploadedFiles& files = *new XUploadedFiles();
        return files;
    }

    /** The first chunk of an upload of size bytes to the target: when the file, the folders it
        still needs and the names they add stay within the budget, makes the upload's file among
        the unfinished uploads (handle gets it open for writing). The folders on the target's way
        are made when the upload finishes, so that an upload that never does leaves none. The lock
        is held throughout, so that two uploads cannot both take the last room. The code of the
        reply. */
    int XbeginUpload(const juce::File& target, juce::uint64 size, const std::string& unfinishedPath, int& handle)
    {
        const juce::ScopedLock guard(filesLock);
        xcountFolderLocked();
        std::vector<juce::File> missing;
        if (!xfoldersToMakeLocked(target, missing))
            return C_codeMissing;
        // Besides the file and its folders, a block of room for each folder that takes a new name
        // (the file's, or its first new folder's, and the unfinished upload's).
        struct stat status {};
        const juce::uint64 names = statusOf(target, status) ? 1 : 2;
        if (!xfitsLocked(target, diskCost(size, 0) + (missing.size() + names) * C_diskBlock))
            return xrefuseLocked(target);
        const juce::File unfinished = unfinishedUploadsFolder();
        ::mkdir(unfinished.getFullPathName().toRawUTF8(), 0700);
        handle = ::open(unfinishedPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        xrecordLocked(unfinished);
        return handle < 0 ? C_codeMissing : C_codeDone;
    }

    /** Moves the finished upload's file (as status describes it) over the target, making the
        folders on its way, when the folder stays within the budget; removes it otherwise, and
        the folders made for it. The lock is held through the move, so that two uploads that
        finish together cannot both take the last room, and no deletion takes a folder away
        between its making and the move. The code of the reply. */
    int XplaceUpload(const std::string& unfinishedPath, const juce::File& target, const struct stat& status)
    {
        const juce::ScopedLock guard(filesLock);
        xcountFolderLocked();
        std::vector<juce::File> missing;
        if (!xfoldersToMakeLocked(target, missing))
        {
            ::unlink(unfinishedPath.c_str());
            return C_codeMissing;
        }
        struct stat replaced {};
        const bool replacing = statusOf(target, replaced);
        if (!xfitsLocked(target, diskCost(status) + (missing.size() + (replacing ? 0 : 1)) * C_diskBlock))
        {
            ::unlink(unfinishedPath.c_str());
            return xrefuseLocked(target);
        }
        const bool made = XUtility::XcreateFolder(target.getParentDirectory());
        for (const juce::File& folder : missing)
            xrecordLocked(folder);
        if (!missing.empty())
            xrecordLocked(missing.back().getParentDirectory());
        if (!made || ::rename(unfinishedPath.c_str(), target.getFullPathName().toRawUTF8()) != 0)
        {
            ::unlink(unfinishedPath.c_str());
            // The folders made for it go again, as far as nothing else took them meanwhile.
            xremoveEmptiedFoldersLocked(target.getParentDirectory(), missing.size());
            return made ? C_codeMismatch : C_codeMissing;
        }
        if (replacing)
            xfreeLocked(replaced);
        xrecordLocked(target);
        xrecordLocked(target.getParentDirectory());
        return C_codeDone;
    }

    /** A new run: the folder is counted anew at its first upload. */
    void XstartRun()
    {
        const juce::ScopedLock guard(filesLock);
        countedFolder = {};
        counted.clear();
        totalBytes = 0;
    }

    /** Deletes the regular file by request: what was counted of it is free, and so are the
        folders that the deletion leaves empty. False when it stays. */
    bool Xdelete(const juce::File& file)
    {
        const juce::ScopedLock guard(filesLock);
        struct stat status {};
        if (!statusOf(file, status) || ::unlink(file.getFullPathName().toRawUTF8()) != 0)
            return false;
        if (countedFolder == applicationFolder().getFullPathName())
            xfreeLocked(status);
        xremoveEmptiedFoldersLocked(file.getParentDirectory(), SIZE_MAX);
        return true;
    }

private:
    using Inode = std::pair<dev_t, ino_t>;

    /** Whether bytes more, with the file at the target freed, stay within the budget. */
    bool xfitsLocked(const juce::File& target, juce::uint64 bytes)
    {
        juce::uint64 freed = 0;
        struct stat status {};
        if (statusOf(target, status) && S_ISREG(status.st_mode) && status.st_nlink == 1)
        {
            const auto found = counted.find({ status.st_dev, status.st_ino });
            freed = found == counted.end() ? 0 : found->second;
        }
        return totalBytes - freed + bytes <= (juce::uint64) XPokana::C_uploadedFilesBudget;
    }

    int xrefuseLocked(const juce::File& target)
    {
        XLogger::Xlog(XLOG_ERROR, "XPokana: Upload refused: the application folder's files would hold more than "
                                        + juce::String(XPokana::C_uploadedFilesBudget) + " bytes: "
                                        + target.getFullPathName());
        return C_codeMismatch;
    }

    /** The folders to make on the target's way (missing gets them, the deepest first): false
        when the first of its folders that exists is no folder. */
    bool xfoldersToMakeLocked(const juce::File& target, std::vector<juce::File>& missing)
    {
        struct stat status {};
        juce::File folder = target.getParentDirectory();
        for (; !statusOf(folder, status); folder = folder.getParentDirectory())
        {
            missing.push_back(folder);
            if (folder == folder.getParentDirectory())
                return false;
        }
        return S_ISDIR(status.st_mode);
    }

    /** Takes away the folder and its parents, at most that many of them and up to the
        application folder, for as long as they are empty and none is the application folder's
        own (links are left alone); what was counted of them is free. */
    void xremoveEmptiedFoldersLocked(const juce::File& from, size_t most)
    {
        const std::string root = canonical(applicationFolder().getFullPathName().toStdString());
        const bool counting = countedFolder == applicationFolder().getFullPathName();
        juce::File folder = from;
        for (size_t removed = 0; removed < most; ++removed, folder = folder.getParentDirectory())
        {
            const std::string path = folder.getFullPathName().toStdString();
            if (root.empty() || path == root || !isInside(path, root) || isPanelFolder(path, root))
                break;
            struct stat status {};
            if (!statusOf(folder, status) || !S_ISDIR(status.st_mode) || ::rmdir(path.c_str()) != 0)
                break;
            if (counting)
                xforgetEntryLocked(status);
        }
        // The folder that kept its entries may hold less now.
        if (counting && folder != from)
            xrecordLocked(folder);
    }

    /** Whether the folder at path, inside root, is one the panel makes and reads itself. */
    static bool isPanelFolder(const std::string& path, const std::string& root)
    {
        for (const char* name : C_panelFolders)
            if (path == root + "/" + name)
                return true;
        return false;
    }

    /** The entry that status describes takes what diskCost says now. */
    void xrecordLocked(const struct stat& status)
    {
        juce::uint64& held = counted[{ status.st_dev, status.st_ino }];
        totalBytes = totalBytes - held + diskCost(status);
        held = diskCost(status);
    }

    /** The same for the entry at the path (a link itself, not what it leads to), if any. */
    void xrecordLocked(const juce::File& entry)
    {
        struct stat status {};
        if (statusOf(entry, status))
            xrecordLocked(status);
    }

    /** A file left the folder: what was counted of it is free, unless another name still holds it. */
    void xfreeLocked(const struct stat& status)
    {
        if (S_ISREG(status.st_mode) && status.st_nlink == 1)
            xforgetEntryLocked(status);
    }

    /** What was counted of the entry that status describes is free. */
    void xforgetEntryLocked(const struct stat& status)
    {
        const auto found = counted.find({ status.st_dev, status.st_ino });
        if (found == counted.end())
            return;
        totalBytes -= found->second;
        counted.erase(found);
    }

    /** Counts the folder the first time in a run, and again when the application folder changed:
        the folder itself and every entry below it, the unfinished uploads' folder without what it
        holds. That folder is made here if missing, so that it is counted before the first upload
        needs it. */
    void xcountFolderLocked()
    {
        const juce::File folder = applicationFolder();
        if (countedFolder == folder.getFullPathName())
            return;
        countedFolder = folder.getFullPathName();
        counted.clear();
        totalBytes = 0;
        const std::string root = folder.getFullPathName().toStdString();
        ::mkdir(unfinishedUploadsFolder().getFullPathName().toRawUTF8(), 0700);
        xrecordLocked(folder);
        std::vector<std::string> folders { root };
        while (!folders.empty())
        {
            const std::string path = folders.back();
            folders.pop_back();
            // Entered without following a link, and every name but "." and ".." (a folder named
            // only of dots too, which the toolkit's walk leaves out).
            const int handle = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            DIR* entries = handle < 0 ? nullptr : ::fdopendir(handle);
            if (entries == nullptr)
            {
                if (handle >= 0)
                    ::close(handle);
                XLogger::Xlog(XLOG_ERROR, "XPokana: Cannot count what the folder holds: "
                                                + juce::String::fromUTF8(path.c_str()));
                continue;
            }
            while (const dirent* entry = ::readdir(entries))
            {
                const std::string name = entry->d_name;
                if (name == "." || name == "..")
                    continue;
                struct stat status {};
                if (::fstatat(::dirfd(entries), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                xrecordLocked(status);
                if (S_ISDIR(status.st_mode) && !(path == root && name == XPokana::C_unfinishedUploadsFolderName))
                    folders.push_back(path + "/" + name);
            }
            ::closedir(entries);
        }
    }

    juce::CriticalSection filesLock;
    juce::String countedFolder;
    /** What was counted of each file and folder, by its identity (a file of several names once). */
    std::map<Inode, juce::uint64> counted;
    juce::uint64 totalBytes = 0;
};

/** The folders between the application folder and the file that a resolved path names. */
int foldersOnTheWay(const juce::File& target)
{
    const std::string root = canonical(applicationFolder().getFullPathName().toStdString());
    const std::string path = target.getFullPathName().toStdString();
    if (root.empty() || !isInside(path, root) || path == root)
        return 0;
    return (int) std::count(path.begin() + (std::ptrdiff_t) root.size() + 1, path.end(), '/');
}

/** Appends one chunk to the calling connection's upload of the target among the unfinished
    uploads and, with the last chunk, moves it over the target. The code of the reply. */
int uploadChunk(const juce::File& target, const unsigned char* data, unsigned int length, unsigned int start,
                unsigned int end, unsigned int total)
{
    auto& uploads = XUnfinishedUploads::Xget();
    if (target.isDirectory())
        return C_codeMissing;
    const std::string tempPath = uploads.XpathFor(target);
    const std::string targetPath = target.getFullPathName().toStdString();
    const juce::File temp(juce::String::fromUTF8(tempPath.c_str()));
    struct stat status {};
    int handle = -1;
    if (start == 0)
    {
        const int folders = foldersOnTheWay(target);
        if (folders > XPokana::C_deepestUpload)
        {
            XLogger::Xlog(XLOG_ERROR, "XPokana: Upload refused: its path goes through " + juce::String(folders)
                                          + " folders, more than " + juce::String(XPokana::C_deepestUpload)
                                          + ": " + target.getFullPathName());
            return C_codeMissing;
        }
        if (statusOf(temp, status))
        {
            if (S_ISDIR(status.st_mode) || ::unlink(tempPath.c_str()) != 0)
                return C_codeMissing;
            uploads.Xforget(tempPath);
        }
        if (!uploads.XfitsBudget(tempPath, length))
            return xrefuseOverBudget(targetPath);
        // The size the file will have once finished is known from its first chunk.
        const int code = XUploadedFiles::Xget().XbeginUpload(target, total, tempPath, handle);
        if (code != C_codeDone)
            return code;
    }
    else
    {
        // Without an upload under way, a chunk after the last one repeats or skips: a file that
        // stands already keeps its content.
        if (!statusOf(temp, status) || !S_ISREG(status.st_mode))
            return isRegularFile(target) ? C_codeMismatch : C_codeMissing;
        if ((juce::uint64) status.st_size != start)
            return C_codeMismatch;
        if (!uploads.XfitsBudget(tempPath, (juce::uint64) status.st_size + length))
            return xrefuseOverBudget(targetPath);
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
    return XUploadedFiles::Xget().XplaceUpload(tempPath, target, status);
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
    XUploadedFiles::Xget().Xdelete(file);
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
        XLogger::Xlog(XLOG_INFO, "XPokana::XremoveUnfinishedUploads: Removed " + juce::String((juce::int64) removed - 1)
                                     + " unfinished uploads");
    return true;
}
