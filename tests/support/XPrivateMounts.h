#pragma once
// A mount namespace of the calling thread's own, for a test that mounts file systems inside its
// application folder: no other thread or process sees what it mounts, but the threads and
// processes that the calling thread starts meanwhile do. At its end the ending given runs (it ends
// those threads), the mounts go, and the thread goes back to the namespace it came from, in the
// working folder it had. A namespace that cannot be made private is left at once, and none is
// entered where the thread could not go back (a process in a user namespace of its own whose
// mounts belong to the user namespace outside); why tells the reason. Used from the test's main
// thread.

#include <gtest/gtest.h>

#include "tests/support/XThreadNamespaces.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

class XPrivateMounts
{
public:
    explicit XPrivateMounts(std::function<void()> ending) : end(std::move(ending))
    {
        XstartFrameworkTimerThread();
        originalNamespace = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
        originalFolder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (originalNamespace < 0 || originalFolder < 0)
        {
            why = juce::String("the thread's mount namespace cannot be held: ") + juce::String(std::strerror(errno));
            return;
        }
        why = XwhyNoWayBack(originalNamespace, CLONE_NEWNS);
        if (why.isNotEmpty())
            return;
        if (::unshare(CLONE_NEWNS) != 0)
        {
            why = juce::String("no mount namespace can be made: ") + juce::String(std::strerror(errno));
            return;
        }
        // Private from the root down, so that no mount made here reaches the namespace it came from.
        entered = ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        if (!entered)
        {
            why = juce::String("the new mount namespace cannot be made private: ") + juce::String(std::strerror(errno));
            xgoBack();
        }
    }
    ~XPrivateMounts()
    {
        if (entered)
        {
            end();
            for (auto takeDown = takeDowns.rbegin(); takeDown != takeDowns.rend(); ++takeDown)
                (*takeDown)();
            const juce::StringArray left = XothersInThisNamespace("mnt");
            EXPECT_TRUE(left.isEmpty()) << "threads left among the test's mounts: " << left.joinIntoString(", ");
            xgoBack();
        }
        for (const int handle : { originalNamespace, originalFolder })
            if (handle >= 0)
                ::close(handle);
    }
    XPrivateMounts(const XPrivateMounts&) = delete;
    XPrivateMounts& operator=(const XPrivateMounts&) = delete;

    /** Mounts the folder source at the folder at as well. */
    bool bind(const juce::File& source, const juce::File& at)
    {
        return xmounted(at, ::mount(source.getFullPathName().toRawUTF8(), at.getFullPathName().toRawUTF8(), nullptr,
                                    MS_BIND, nullptr));
    }
    /** Mounts an empty file system in memory of the size ("16m", "4m") at the folder. */
    bool memory(const juce::File& at, const char* size = "16m")
    {
        return xmounted(at, ::mount("none", at.getFullPathName().toRawUTF8(), "tmpfs", 0,
                                    (std::string("size=") + size).c_str()));
    }
    /** What takes down a mount that another process made in the namespace (the tool of a file
        system in user space): it runs after the ending, before the mounts made earlier go. */
    void XtakeDownAtEnd(std::function<void()> takeDown) { takeDowns.push_back(std::move(takeDown)); }

    /** True once the calling thread has mounts of its own. */
    bool entered = false;
    /** Why it has none, when it has none. */
    juce::String why;

private:
    bool xmounted(const juce::File& at, int result)
    {
        if (result != 0)
            return false;
        XtakeDownAtEnd([point = at.getFullPathName().toStdString()] {
            if (::umount2(point.c_str(), MNT_DETACH) != 0)
                ADD_FAILURE() << "could not unmount " << point;
        });
        return true;
    }

    /** The thread back in the namespace and working folder it came from. */
    void xgoBack()
    {
        if (::setns(originalNamespace, CLONE_NEWNS) != 0)
            ADD_FAILURE() << "the thread could not go back to its own mounts: " << std::strerror(errno);
        else if (::fchdir(originalFolder) != 0)
            ADD_FAILURE() << "the thread could not go back to its working folder";
    }

    std::function<void()> end;
    std::vector<std::function<void()>> takeDowns;
    int originalNamespace = -1;
    int originalFolder = -1;
};

/** Fills the file system of the folder with one file in it (its name given) until at most left
    bytes are free; the file, which the test removes to make room again. */
inline juce::File XfillLeaving(const juce::File& folder, juce::int64 left, const juce::String& name = "filler")
{
    const juce::File filler = folder.getChildFile(name);
    const int fd = ::open(filler.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return filler;
    const std::vector<char> block(4096, 'f');
    for (;;)
    {
        struct statvfs room {};
        if (::fstatvfs(fd, &room) != 0 || (juce::int64) room.f_bavail * (juce::int64) room.f_frsize <= left)
            break;
        if (::write(fd, block.data(), block.size()) <= 0)
            break;
    }
    ::close(fd);
    return filler;
}
