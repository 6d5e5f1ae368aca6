#pragma once
// A mount namespace of the calling thread's own, for a test that mounts file systems inside its
// application folder: no other thread or process sees what it mounts, but the threads and
// processes that the calling thread starts meanwhile do. At its end the ending given runs (it ends
// those threads), the mounts go, and the thread goes back to the namespace it came from, in the
// working folder it had. Used from the test's main thread.

#include <gtest/gtest.h>

#include "tests/support/XThreadNamespaces.h"

#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

class XPrivateMounts
{
public:
    explicit XPrivateMounts(std::function<void()> ending) : end(std::move(ending))
    {
        XstartFrameworkTimerThread();
        originalNamespace = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
        originalFolder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Private from the root down, so that no mount made here reaches the namespace it came from.
        entered = originalNamespace >= 0 && originalFolder >= 0 && ::unshare(CLONE_NEWNS) == 0
                  && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }
    ~XPrivateMounts()
    {
        if (entered)
        {
            end();
            for (auto point = mounted.rbegin(); point != mounted.rend(); ++point)
                if (::umount2(point->c_str(), MNT_DETACH) != 0)
                    ADD_FAILURE() << "could not unmount " << *point;
            const juce::StringArray left = XothersInThisNamespace("mnt");
            EXPECT_TRUE(left.isEmpty()) << "threads left among the test's mounts: " << left.joinIntoString(", ");
            if (::setns(originalNamespace, CLONE_NEWNS) != 0 || ::fchdir(originalFolder) != 0)
                ADD_FAILURE() << "the thread could not go back to its own mounts";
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
    /** Mounts an empty file system in memory at the folder. */
    bool memory(const juce::File& at)
    {
        return xmounted(at, ::mount("none", at.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=16m"));
    }

    /** True once the calling thread has mounts of its own. */
    bool entered = false;

private:
    bool xmounted(const juce::File& at, int result)
    {
        if (result != 0)
            return false;
        mounted.push_back(at.getFullPathName().toStdString());
        return true;
    }

    std::function<void()> end;
    std::vector<std::string> mounted;
    int originalNamespace = -1;
    int originalFolder = -1;
};
