#pragma once
// The room that a design tool's uploads take in the application folder, and the folders they make.
// XUnfinishedUploads keeps the uploads under way, one file each among the unfinished uploads, within
// their budget; XUploadedFiles keeps what finished uploads leave in the folder within its budget,
// makes an upload's folders when it finishes and takes away those a deletion leaves empty. The file
// requests call both on the connection threads of the Kaltor control server, each class under its
// own lock; the start-up tells them of a new run.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

class XTCPProcessor;

/** The uploads under way, by the path of their file in the folder of unfinished uploads: the
    connection that began each (null for a caller that is no connection), the file's identity and
    the disk it takes. What all of them take stays within XPokana::C_unfinishedUploadBudget: a chunk
    takes its room before it is written, in the same step as the check. Each connection has a
    number of its own in the run, which names its uploads' files, so that one connection's chunks
    never reach another's upload of the same target. When a connection ends, its files are removed,
    if they are still the files it wrote. Any connection thread, under the lock. */
class XUnfinishedUploads
{
public:
    /** The one set; never deleted, as connection threads may still end while the program exits. */
    static XUnfinishedUploads& Xget();

    /** The file among the unfinished uploads that holds the calling connection's upload to the
        path a request names (length bytes, as sent): named by a digest of the path and the
        connection's number, so that every chunk of one upload finds it, whatever the path
        resolves to meanwhile, and no other upload shares it. */
    std::string XfileFor(const unsigned char* path, unsigned int length);
    /** Takes the room of the file at path grown to size bytes, when all unfinished uploads stay
        within the budget with it; false, with a log line naming the target, and nothing taken when
        they would not. The check and the taking are one step, so that chunks sent at once cannot
        all take the last room. */
    bool XtakeRoom(const std::string& path, juce::uint64 size, const juce::File& target);
    /** The file at path holds what status says now, written by the calling connection (if any):
        the room it took becomes what it holds. */
    void Xrecord(const std::string& path, const struct stat& status);
    /** The file at path was completed, removed or never written: its room is free. */
    void Xforget(const std::string& path);
    /** The calling connection's upload whose file is at path (as XfileFor names it) cannot go on:
        the file is removed, if there, and its room is free at once. */
    void Xabandon(const std::string& path);
    /** A new run, whose start removed every unfinished upload. */
    void XstartRun();

private:
    struct Entry
    {
        XTCPProcessor* connection;
        dev_t device;
        ino_t inode;
        juce::uint64 bytes;
    };

    /** The calling connection's number (0 for a caller that is no connection). Its first upload
        numbers it and ties the removal of its uploads to its end. */
    juce::uint64 xnumberOfCallingConnection();
    void xforgetLocked(const std::string& path);
    /** At the end of the connection, on its thread: its unfinished uploads are removed. */
    void xremoveUploadsOf(XTCPProcessor* connection);

    juce::CriticalSection uploadsLock;
    std::map<std::string, Entry> entries;
    juce::uint64 totalBytes = 0;
    /** The number of each connection that began an upload, until it ends (its end removes its
        uploads, one action each); numbers are never given twice in a run of the program. */
    std::map<XTCPProcessor*, juce::uint64> numbers;
    juce::uint64 lastNumber = 0;
};

/** The disk that the application folder's files and folders take, as uploads change it, within
    XPokana::C_uploadedFilesBudget: counted over the whole folder (every entry by XdiskCost, links
    not followed, every folder entered whatever its name, the unfinished uploads apart, which have
    their own budget) at the first upload into it; then what an upload makes (its file, the
    folders on its way, the growth of the folders that take their names) is added as it is made, a
    file it replaces frees what was counted of it, and a deletion by request frees what was counted
    of the file it removes (nothing for a file that was never counted) and of the folders it leaves
    empty, which go with it. What the panel writes itself meanwhile is not counted. Any connection
    thread, under the lock, which also keeps a deletion from taking away a folder that an upload is
    finishing into. */
class XUploadedFiles
{
public:
    /** The one count; never deleted, as connection threads may still end while the program exits. */
    static XUploadedFiles& Xget();

    /** Whether an upload to the target is refused by its path alone, with a log line that says
        why: it passes through more than XPokana::C_deepestUpload folders, holds a name longer than
        the file system takes, or is longer than the system opens. Such a path can never be made,
        so its first chunk is refused before anything is. */
    static bool XrefusesPath(const juce::File& target);
    /** The first chunk of an upload of size bytes to the target: when the file, the folders it
        still needs and the names they add stay within the budget, makes the upload's file among
        the unfinished uploads (handle gets it open for writing). The folders on the target's way
        are made when the upload finishes, so that an upload that never does leaves none. The lock
        is held throughout, so that two uploads cannot both take the last room. The code of the
        reply. */
    int XbeginUpload(const juce::File& target, juce::uint64 size, const std::string& unfinishedPath, int& handle);
    /** Moves the finished upload's file (as status describes it) over the target, making the
        folders on its way, when the folder stays within the budget; removes it otherwise, and the
        folders made for it. The folders are made among the unfinished uploads with the file in
        them and the topmost put in place by one rename, so that no run cut off between them
        leaves an empty tree in the folder, and no failure leaves one. The lock is held through the move, so that two uploads
        that finish together cannot both take the last room, and no deletion takes a folder away
        between its making and the move. The code of the reply. */
    int XplaceUpload(const std::string& unfinishedPath, const juce::File& target, const struct stat& status);
    /** Deletes the regular file by request: what was counted of it is free, and so are the
        folders that the deletion leaves empty. False when it stays. */
    bool Xdelete(const juce::File& file);
    /** A new run: the folder is counted anew at its first upload. */
    void XstartRun();

    /** The names of the folders of the application folder that the panel makes and reads itself,
        as those who use them name them: no deletion takes them away, empty or not, nor another
        spelling of them where the application folder ignores case. */
    static const juce::StringArray& XpanelFolderNames();

    /** What an entry of size bytes, holding allocated bytes of disk, takes as the budgets count
        it: its size rounded up to whole blocks, at least one block (its inode and name are not
        free), or what it holds where that is more. */
    static juce::uint64 XdiskCost(juce::uint64 size, juce::uint64 allocated);
    /** The unit in which the budgets count the disk an entry takes. */
    static constexpr juce::uint64 C_diskBlock = 4096;

private:
    using Inode = std::pair<dev_t, ino_t>;

    bool xfitsLocked(const juce::File& target, juce::uint64 bytes);
    int xrefuseLocked(const juce::File& target);
    bool xfoldersToMakeLocked(const juce::File& target, std::vector<juce::File>& missing);
    int xplaceWithFoldersLocked(const std::string& unfinishedPath, const juce::File& target,
                                const std::vector<juce::File>& missing);
    void xremoveEmptiedFoldersLocked(const juce::File& from);
    void xrecordLocked(const struct stat& status);
    void xrecordLocked(const juce::File& entry);
    void xfreeLocked(const struct stat& status);
    void xforgetEntryLocked(const struct stat& status);
    void xcountFolderLocked();

    juce::CriticalSection filesLock;
    juce::String countedFolder;
    /** What was counted of each file and folder, by its identity (a file of several names once). */
    std::map<Inode, juce::uint64> counted;
    juce::uint64 totalBytes = 0;
};

/** Paths of the application folder as the file requests and the upload budgets see them. Any thread. */
struct XApplicationPaths
{
    /** The application folder, as the settings name it. */
    static juce::File XapplicationFolder();
    /** The folder of the unfinished uploads in it. */
    static juce::File XunfinishedUploadsFolder();
    /** The canonical form of an existing path (links resolved), or empty. */
    static std::string Xcanonical(const std::string& path);
    /** Whether path is root or lies below it. */
    static bool XisInside(const std::string& path, const std::string& root);
    /** The file's status without following a final link; false when nothing is there. */
    static bool XstatusOf(const juce::File& file, struct stat& status);
    /** Whether the file system at hand takes spelling, a child of the folder at root, for its
        child name: both reach an entry, and these are one by identity or (a file system in user
        space may give one entry a number for each spelling) the folder lists one entry alone
        under the name in any case. */
    static bool XspellsTheSameEntry(const std::string& root, const std::string& spelling, const juce::String& name);
    /** Whether the application folder at root ignores case: another spelling of the unfinished
        uploads' folder reaches that folder (made here when missing, as the first upload makes it;
        true when it cannot be made, so that a caller refuses rather than guesses). */
    static bool XignoresCase(const std::string& root);
};
