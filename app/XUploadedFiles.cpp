// The budgets of a design tool's uploads and the folders they make and leave.
#include "app/XUploadedFiles.h"
#include "app/XPokana.h"
#include "core/XFileWrite.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "core/XWebText.h"
#include "model/device/XDevicePanelFile.h"
#include "net/XTCPProcessor.h"
#include "object/XAWDSPModuleDefinition.h"
#include "object/XObjectDefinitionLibrary.h"

#include <juce_cryptography/juce_cryptography.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
/** A folder open by handle, closed when it goes. */
class FolderHandle
{
public:
    explicit FolderHandle(int opened = -1) : handle(opened) {}
    FolderHandle(FolderHandle&& other) noexcept : handle(std::exchange(other.handle, -1)) {}
    FolderHandle& operator=(FolderHandle&& other) noexcept
    {
        std::swap(handle, other.handle);
        return *this;
    }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    ~FolderHandle()
    {
        if (handle >= 0)
            ::close(handle);
    }

    int get() const { return handle; }
    bool isOpen() const { return handle >= 0; }

private:
    int handle;
};

/** The folder name in the folder parent (at, or AT_FDCWD for a path), opened unless it is a link
    or no folder. */
FolderHandle openFolderAt(int parent, const char* name)
{
    return FolderHandle(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

/** Renames the folder name in from to the same name in to unless something stands there already
    (a rename would put an empty folder there out of the way); errno says why not. */
bool moveUnlessThere(int from, int to, const char* name)
{
    if (::renameat2(from, name, to, name, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot be told so: looked at first, then renamed.
    struct stat status {};
    if (::fstatat(to, name, &status, AT_SYMLINK_NOFOLLOW) == 0)
    {
        errno = EEXIST;
        return false;
    }
    return ::renameat(from, name, to, name) == 0;
}

/** How many entries of the folder at root bear the name in some case (".." and "." apart). */
int entriesNamedInAnyCase(const std::string& root, const juce::String& name)
{
    DIR* entries = ::opendir(root.c_str());
    if (entries == nullptr)
        return 0;
    int found = 0;
    while (const dirent* entry = ::readdir(entries))
        found += juce::String::fromUTF8(entry->d_name).equalsIgnoreCase(name) ? 1 : 0;
    ::closedir(entries);
    return found;
}

/** Whether the child of the application folder at root named name is one of the panel's own
    folders as the file system at hand finds them: one of their names as it stands, or another
    spelling that the file system takes for the same entry (a folder that ignores case). On a
    folder that tells case, a spelling of its own is another folder, whatever the panel's folder
    beside it. */
bool isPanelFolder(const std::string& root, const std::string& name)
{
    const juce::String child = juce::String::fromUTF8(name.c_str());
    const juce::StringArray& own = XUploadedFiles::XpanelFolderNames();
    if (own.contains(child))
        return true;
    for (const juce::String& panelName : own)
        if (panelName.equalsIgnoreCase(child) && XApplicationPaths::XspellsTheSameEntry(root, name, panelName))
            return true;
    return false;
}

/** What the entry that status describes takes, as the budgets count it. */
juce::uint64 diskCostOf(const struct stat& status)
{
    return XUploadedFiles::XdiskCost((juce::uint64) status.st_size, (juce::uint64) status.st_blocks * 512);
}
} // namespace

// ------------------------------------------------------------------------------------------------
// Paths

juce::File XApplicationPaths::XapplicationFolder() { return juce::File(XSystemSetting::C_Singleton.applicationFolder); }

juce::File XApplicationPaths::XunfinishedUploadsFolder()
{
    return XapplicationFolder().getChildFile(XPokana::C_unfinishedUploadsFolderName);
}

std::string XApplicationPaths::Xcanonical(const std::string& path)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return {};
    std::string result(real);
    std::free(real);
    return result;
}

bool XApplicationPaths::XisInside(const std::string& path, const std::string& root)
{
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

bool XApplicationPaths::XstatusOf(const juce::File& file, struct stat& status)
{
    return ::lstat(file.getFullPathName().toRawUTF8(), &status) == 0;
}

bool XApplicationPaths::XspellsTheSameEntry(const std::string& root, const std::string& spelling, const juce::String& name)
{
    struct stat spelled {}, named {};
    if (::lstat((root + "/" + spelling).c_str(), &spelled) != 0
        || ::lstat((root + "/" + name.toStdString()).c_str(), &named) != 0)
        return false;
    return (spelled.st_dev == named.st_dev && spelled.st_ino == named.st_ino) || entriesNamedInAnyCase(root, name) == 1;
}

bool XApplicationPaths::XignoresCase(const std::string& root)
{
    const juce::String name(XPokana::C_unfinishedUploadsFolderName);
    const std::string folder = root + "/" + name.toStdString();
    struct stat status {};
    if (::mkdir(folder.c_str(), 0700) != 0 && (errno != EEXIST || ::lstat(folder.c_str(), &status) != 0))
        return true;
    juce::String other;
    for (const juce::juce_wchar c : name)
        other += juce::String::charToString(juce::CharacterFunctions::isUpperCase(c) ? juce::CharacterFunctions::toLowerCase(c)
                                                                                        : juce::CharacterFunctions::toUpperCase(c));
    return XspellsTheSameEntry(root, other.toStdString(), name);
}

// ------------------------------------------------------------------------------------------------
// Unfinished uploads

XUnfinishedUploads& XUnfinishedUploads::Xget()
{
    static XUnfinishedUploads& uploads = *new XUnfinishedUploads();
    return uploads;
}

std::string XUnfinishedUploads::XfileFor(const unsigned char* path, unsigned int length)
{
    const std::string key = std::string(reinterpret_cast<const char*>(path), path == nullptr ? 0 : length) + "\n"
                            + std::to_string(xnumberOfCallingConnection());
    const juce::String name = juce::SHA256(key.data(), key.size()).toHexString().substring(0, 32);
    return XApplicationPaths::XunfinishedUploadsFolder().getChildFile(name).getFullPathName().toStdString();
}

juce::uint64 XUnfinishedUploads::xnumberOfCallingConnection()
{
    XTCPProcessor* connection = XTCPProcessor::XhandlingConnection();
    if (connection == nullptr)
        return 0;
    juce::uint64 number = 0;
    bool first = false;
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
    return number;
}

bool XUnfinishedUploads::XtakeRoom(const std::string& path, juce::uint64 size, const juce::File& target)
{
    {
        const juce::ScopedLock guard(uploadsLock);
        auto found = entries.find(path);
        const juce::uint64 held = found == entries.end() ? 0 : found->second.bytes;
        const juce::uint64 taken = juce::jmax(held, XUploadedFiles::XdiskCost(size, 0));
        if (totalBytes - held + taken <= (juce::uint64) XPokana::C_unfinishedUploadBudget)
        {
            // A file not written yet has no identity: a connection's end frees its room alone.
            if (found == entries.end())
                found = entries.emplace(path, Entry { XTCPProcessor::XhandlingConnection(), 0, 0, 0 }).first;
            totalBytes = totalBytes - held + taken;
            found->second.bytes = taken;
            return true;
        }
    }
    XLogger::Xlog(XLOG_ERROR, "XPokana: Upload chunk refused: unfinished uploads would hold more than "
                                    + juce::String(XPokana::C_unfinishedUploadBudget) + " bytes: "
                                    + target.getFullPathName());
    return false;
}

void XUnfinishedUploads::Xrecord(const std::string& path, const struct stat& status)
{
    XTCPProcessor* connection = XTCPProcessor::XhandlingConnection();
    const juce::ScopedLock guard(uploadsLock);
    xforgetLocked(path);
    const juce::uint64 bytes = diskCostOf(status);
    entries[path] = { connection, status.st_dev, status.st_ino, bytes };
    totalBytes += bytes;
}

void XUnfinishedUploads::Xforget(const std::string& path)
{
    const juce::ScopedLock guard(uploadsLock);
    xforgetLocked(path);
}

void XUnfinishedUploads::Xabandon(const std::string& path)
{
    const juce::ScopedLock guard(uploadsLock);
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        ::unlink(path.c_str());
    xforgetLocked(path);
}

void XUnfinishedUploads::XstartRun()
{
    const juce::ScopedLock guard(uploadsLock);
    entries.clear();
    totalBytes = 0;
}

void XUnfinishedUploads::xforgetLocked(const std::string& path)
{
    const auto found = entries.find(path);
    if (found == entries.end())
        return;
    totalBytes -= found->second.bytes;
    entries.erase(found);
}

void XUnfinishedUploads::xremoveUploadsOf(XTCPProcessor* connection)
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
        XLogger::Xlog(XLOG_ERROR, "XPokana: Removed " + juce::String(removed) + " unfinished uploads of a closed connection");
}

// ------------------------------------------------------------------------------------------------
// Finished uploads

XUploadedFiles& XUploadedFiles::Xget()
{
    static XUploadedFiles& files = *new XUploadedFiles();
    return files;
}

juce::uint64 XUploadedFiles::XdiskCost(juce::uint64 size, juce::uint64 allocated)
{
    const juce::uint64 blocks = juce::jmax<juce::uint64>(1, size / C_diskBlock + (size % C_diskBlock != 0 ? 1 : 0));
    return juce::jmax(blocks * C_diskBlock, allocated);
}

bool XUploadedFiles::XrefusesPath(const juce::File& target)
{
    const std::string root = XApplicationPaths::Xcanonical(XApplicationPaths::XapplicationFolder().getFullPathName().toStdString());
    const std::string path = target.getFullPathName().toStdString();
    if (root.empty() || path == root || !XApplicationPaths::XisInside(path, root))
        return false;
    juce::StringArray names;
    names.addTokens(juce::String::fromUTF8(path.c_str() + root.size() + 1), "/", "");
    const auto refuse = [&target](const juce::String& why) {
        XLogger::Xlog(XLOG_ERROR, "XPokana: Upload refused: its path " + why + ": " + target.getFullPathName());
        return true;
    };
    const int folders = names.size() - 1;
    if (folders > XPokana::C_deepestUpload)
        return refuse("goes through " + juce::String(folders) + " folders, more than " + juce::String(XPokana::C_deepestUpload));
    const long nameLimit = ::pathconf(root.c_str(), _PC_NAME_MAX);
    const size_t longestName = nameLimit > 0 ? (size_t) nameLimit : (size_t) NAME_MAX;
    for (const juce::String& name : names)
        if (name.getNumBytesAsUTF8() > longestName)
            return refuse("holds a name of " + juce::String((juce::int64) name.getNumBytesAsUTF8()) + " bytes, more than the "
                          + juce::String((juce::int64) longestName) + " the file system takes");
    if (path.size() >= (size_t) PATH_MAX)
        return refuse("is " + juce::String((juce::int64) path.size()) + " bytes long, more than the "
                      + juce::String(PATH_MAX - 1) + " the system opens");
    return false;
}

int XUploadedFiles::XbeginUpload(const juce::File& target, juce::uint64 size, const std::string& unfinishedPath, int& handle)
{
    const juce::ScopedLock guard(filesLock);
    xcountFolderLocked();
    std::vector<juce::File> missing;
    if (!xfoldersToMakeLocked(target, missing))
        return XPokana::C_fileMissing;
    // Besides the file and its folders, a block of room for each folder that takes a new name
    // (the file's, or its first new folder's, and the unfinished upload's).
    struct stat status {};
    const juce::uint64 names = XApplicationPaths::XstatusOf(target, status) ? 1 : 2;
    if (!xfitsLocked(target, XdiskCost(size, 0) + (missing.size() + names) * C_diskBlock))
        return xrefuseLocked(target);
    const juce::File unfinished = XApplicationPaths::XunfinishedUploadsFolder();
    ::mkdir(unfinished.getFullPathName().toRawUTF8(), 0700);
    handle = ::open(unfinishedPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    xrecordLocked(unfinished);
    return handle < 0 ? XPokana::C_fileMissing : XPokana::C_fileDone;
}

int XUploadedFiles::XplaceUpload(const std::string& unfinishedPath, const juce::File& target, const struct stat& status)
{
    const juce::ScopedLock guard(filesLock);
    xcountFolderLocked();
    std::vector<juce::File> missing;
    if (!xfoldersToMakeLocked(target, missing))
    {
        ::unlink(unfinishedPath.c_str());
        return XPokana::C_fileMissing;
    }
    struct stat replaced {};
    const bool replacing = XApplicationPaths::XstatusOf(target, replaced);
    if (!xfitsLocked(target, diskCostOf(status) + (missing.size() + (replacing ? 0 : 1)) * C_diskBlock))
    {
        ::unlink(unfinishedPath.c_str());
        return xrefuseLocked(target);
    }
    const int code = missing.empty() ? (::rename(unfinishedPath.c_str(), target.getFullPathName().toRawUTF8()) == 0
                                            ? XPokana::C_fileDone
                                            : XPokana::C_fileMismatch)
                                     : xplaceWithFoldersLocked(unfinishedPath, target, missing);
    if (code != XPokana::C_fileDone)
    {
        ::unlink(unfinishedPath.c_str());
        return code;
    }
    if (replacing)
        xfreeLocked(replaced);
    for (const juce::File& folder : missing)
        xrecordLocked(folder);
    if (!missing.empty())
        xrecordLocked(missing.back().getParentDirectory());
    xrecordLocked(target);
    xrecordLocked(target.getParentDirectory());
    // The new names last through a power loss before the sender hears "Done": the file's folder,
    // and each folder the upload made with the one that took the topmost of them.
    juce::String why;
    bool synced = XFileWrite::XsyncFolder(target.getParentDirectory(), why);
    for (const juce::File& folder : missing)
        synced = XFileWrite::XsyncFolder(folder.getParentDirectory(), why) && synced;
    // The file stands whole and synced (it is the one in effect and in the accounting): a folder
    // that cannot be synced is told in the log, and the sender hears what stands.
    if (!synced)
        XLogger::Xlog(XLOG_ERROR, "XPokana: Uploaded file " + target.getFullPathName()
                                      + " stands, but its folder was not synced: " + why);
    return XPokana::C_fileDone;
}

/** Moves the finished upload's file over the target through the folders missing on its way (which
    missing lists from the deepest up): they are made among the unfinished uploads, beside the
    upload's file, with the file in them, and the topmost then goes in place with one rename. No
    moment leaves a folder of the upload in the application folder without its file, and what a
    run cut off meanwhile left among the unfinished uploads goes at the next start. The stage is
    made and moved by handle, so that its longer path does not limit the target's. A target on
    another file system mounted inside the folder takes no upload (a file is not renamed across
    one), and nothing is made there. The code of the reply. */
int XUploadedFiles::xplaceWithFoldersLocked(const std::string& unfinishedPath, const juce::File& target,
                                            const std::vector<juce::File>& missing)
{
    std::vector<std::string> names; // the new folders, the topmost first, and the file
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder)
        names.push_back(folder->getFileName().toStdString());
    names.push_back(target.getFileName().toStdString());
    const juce::File unfinishedFile(unfinishedPath);
    const std::string unfinishedName = unfinishedFile.getFileName().toStdString();
    // The unfinished file's name is the upload's own, so the stage's is too.
    const std::string stageName = unfinishedName + ".folders";
    const FolderHandle unfinished = openFolderAt(AT_FDCWD, unfinishedFile.getParentDirectory().getFullPathName().toRawUTF8());
    FolderHandle into = openFolderAt(AT_FDCWD, missing.back().getParentDirectory().getFullPathName().toRawUTF8());

    // staged[i] holds names[i]: the stage, then each new folder in the one before.
    std::vector<FolderHandle> staged;
    const bool stageMade = unfinished.isOpen() && into.isOpen() && ::mkdirat(unfinished.get(), stageName.c_str(), 0700) == 0;
    bool made = stageMade;
    if (made)
        staged.push_back(openFolderAt(unfinished.get(), stageName.c_str()));
    for (size_t level = 0; made && level + 1 < names.size(); ++level)
    {
        made = staged.back().isOpen() && ::mkdirat(staged.back().get(), names[level].c_str(), 0777) == 0;
        if (made)
            staged.push_back(openFolderAt(staged.back().get(), names[level].c_str()));
    }
    made = made && staged.back().isOpen();
    int code = made ? XPokana::C_fileMismatch : XPokana::C_fileMissing;
    if (made && ::renameat(unfinished.get(), unfinishedName.c_str(), staged.back().get(), names.back().c_str()) == 0)
    {
        // Should a folder of the topmost's name have been made meanwhile (by another program, or a
        // writer of the panel's own), the next one down goes into it instead, and so on down to
        // the file.
        for (size_t level = 0; code != XPokana::C_fileDone; ++level)
        {
            const char* name = names[level].c_str();
            const int from = staged[level].get();
            if (level + 1 == names.size() ? ::renameat(from, name, into.get(), name) == 0 : moveUnlessThere(from, into.get(), name))
                code = XPokana::C_fileDone;
            else if (level + 1 == names.size() || errno != EEXIST || !(into = openFolderAt(into.get(), name)).isOpen())
                break;
        }
    }
    // What stays of the stage: the folders the move emptied, or all the upload made and its file
    // (the removal walks the tree by handle, however long the paths in it).
    if (stageMade)
    {
        std::error_code error;
        std::filesystem::remove_all(unfinishedFile.getSiblingFile(stageName).getFullPathName().toStdString(), error);
    }
    return code;
}

void XUploadedFiles::XstartRun()
{
    const juce::ScopedLock guard(filesLock);
    countedFolder = {};
    counted.clear();
    totalBytes = 0;
}

bool XUploadedFiles::Xdelete(const juce::File& file)
{
    const juce::ScopedLock guard(filesLock);
    struct stat status {};
    if (!XApplicationPaths::XstatusOf(file, status) || ::unlink(file.getFullPathName().toRawUTF8()) != 0)
        return false;
    if (countedFolder == XApplicationPaths::XapplicationFolder().getFullPathName())
        xfreeLocked(status);
    xremoveEmptiedFoldersLocked(file.getParentDirectory());
    return true;
}

const juce::StringArray& XUploadedFiles::XpanelFolderNames()
{
    static const juce::StringArray names { XSystemSetting::C_firmwareCacheFolderName,
                                           XSystemSetting::C_designTemplateFolderName,
                                           XSystemSetting::C_luaDriverCacheFolderName,
                                           XObjectDefinitionLibrary::C_configFolderName,
                                           XDevicePanelFile::C_folderName,
                                           XWebText::C_webFolderName,
                                           XPokana::C_unfinishedUploadsFolderName,
                                           XAWSuperModuleDefinition::C_schematicBinaryDirectory };
    return names;
}

/** Whether bytes more, with the file at the target freed, stay within the budget. */
bool XUploadedFiles::xfitsLocked(const juce::File& target, juce::uint64 bytes)
{
    juce::uint64 freed = 0;
    struct stat status {};
    if (XApplicationPaths::XstatusOf(target, status) && S_ISREG(status.st_mode) && status.st_nlink == 1)
    {
        const auto found = counted.find({ status.st_dev, status.st_ino });
        freed = found == counted.end() ? 0 : found->second;
    }
    return totalBytes - freed + bytes <= (juce::uint64) XPokana::C_uploadedFilesBudget;
}

int XUploadedFiles::xrefuseLocked(const juce::File& target)
{
    XLogger::Xlog(XLOG_ERROR, "XPokana: Upload refused: the application folder's files would hold more than "
                                    + juce::String(XPokana::C_uploadedFilesBudget) + " bytes: " + target.getFullPathName());
    return XPokana::C_fileMismatch;
}

/** The folders to make on the target's way (missing gets them, the deepest first): false when the
    first of its folders that exists is no folder. */
bool XUploadedFiles::xfoldersToMakeLocked(const juce::File& target, std::vector<juce::File>& missing)
{
    struct stat status {};
    juce::File folder = target.getParentDirectory();
    for (; !XApplicationPaths::XstatusOf(folder, status); folder = folder.getParentDirectory())
    {
        missing.push_back(folder);
        if (folder == folder.getParentDirectory())
            return false;
    }
    return S_ISDIR(status.st_mode);
}

/** Takes away the folder and its parents, up to the application folder, for as long as they are
    empty and none is one of the panel's own folders (links are left alone); what was counted of
    them is free. */
void XUploadedFiles::xremoveEmptiedFoldersLocked(const juce::File& from)
{
    const juce::File application = XApplicationPaths::XapplicationFolder();
    const std::string root = XApplicationPaths::Xcanonical(application.getFullPathName().toStdString());
    const bool counting = countedFolder == application.getFullPathName();
    juce::File folder = from;
    for (;; folder = folder.getParentDirectory())
    {
        const std::string path = folder.getFullPathName().toStdString();
        if (root.empty() || path == root || !XApplicationPaths::XisInside(path, root))
            break;
        if (path.rfind('/') == root.size() && isPanelFolder(root, path.substr(root.size() + 1)))
            break;
        struct stat status {};
        if (!XApplicationPaths::XstatusOf(folder, status) || !S_ISDIR(status.st_mode) || ::rmdir(path.c_str()) != 0)
            break;
        if (counting)
            xforgetEntryLocked(status);
    }
    // The folder that kept its entries may hold less now.
    if (counting && folder != from)
        xrecordLocked(folder);
}

/** The entry that status describes takes what XdiskCost says now. */
void XUploadedFiles::xrecordLocked(const struct stat& status)
{
    juce::uint64& held = counted[{ status.st_dev, status.st_ino }];
    totalBytes = totalBytes - held + diskCostOf(status);
    held = diskCostOf(status);
}

/** The same for the entry at the path (a link itself, not what it leads to), if any. */
void XUploadedFiles::xrecordLocked(const juce::File& entry)
{
    struct stat status {};
    if (XApplicationPaths::XstatusOf(entry, status))
        xrecordLocked(status);
}

/** A file left the folder: what was counted of it is free, unless another name still holds it. */
void XUploadedFiles::xfreeLocked(const struct stat& status)
{
    if (S_ISREG(status.st_mode) && status.st_nlink == 1)
        xforgetEntryLocked(status);
}

/** What was counted of the entry that status describes is free. */
void XUploadedFiles::xforgetEntryLocked(const struct stat& status)
{
    const auto found = counted.find({ status.st_dev, status.st_ino });
    if (found == counted.end())
        return;
    totalBytes -= found->second;
    counted.erase(found);
}

/** Counts the folder the first time in a run, and again when the application folder changed: the
    folder itself and every entry below it, the unfinished uploads' folder without what it holds.
    That folder is made here if missing, so that it is counted before the first upload needs it. */
void XUploadedFiles::xcountFolderLocked()
{
    const juce::File folder = XApplicationPaths::XapplicationFolder();
    if (countedFolder == folder.getFullPathName())
        return;
    countedFolder = folder.getFullPathName();
    counted.clear();
    totalBytes = 0;
    const std::string root = folder.getFullPathName().toStdString();
    ::mkdir(XApplicationPaths::XunfinishedUploadsFolder().getFullPathName().toRawUTF8(), 0700);
    xrecordLocked(folder);
    std::vector<std::string> folders { root };
    while (!folders.empty())
    {
        const std::string path = folders.back();
        folders.pop_back();
        // Entered without following a link, and every name but "." and ".." (a folder named only
        // of dots too, which the toolkit's walk leaves out).
        const int handle = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        DIR* entries = handle < 0 ? nullptr : ::fdopendir(handle);
        if (entries == nullptr)
        {
            if (handle >= 0)
                ::close(handle);
            XLogger::Xlog(XLOG_ERROR, "XPokana: Cannot count what the folder holds: " + juce::String::fromUTF8(path.c_str()));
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
