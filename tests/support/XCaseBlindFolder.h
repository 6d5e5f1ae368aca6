#pragma once
// A folder that ignores case, as on a memory card: an exFAT image mounted over the folder through
// FUSE, in a mount namespace of the calling thread's own (XPrivateMounts), for as long as the
// object lives; then the mount is gone, the thread back in the mount namespace and working folder
// it had, and the image and its loop device removed. Threads started meanwhile live in the new
// namespace and share the thread's file system state: ending runs first, on the way out, and must
// end them all there.
// The test thread alone, which also runs the message loop.

#include <gtest/gtest.h>

#include "tests/support/XPrivateMounts.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <linux/loop.h>
#include <memory>
#include <signal.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class XCaseBlindFolder
{
public:
    static constexpr const char* C_mountTool = "/sbin/mount.exfat-fuse";
    static constexpr const char* C_formatTool = "/sbin/mkfs.exfat";

    /** Why this machine cannot mount an exFAT image through FUSE (a tool, a device or the right
        to mount is missing, or the thread could not go back to its mounts), or empty when it can. */
    static juce::String XmissingPart()
    {
        for (const char* tool : { C_mountTool, C_formatTool })
            if (::access(tool, X_OK) != 0)
                return juce::String(tool) + " is missing (packages exfat-fuse and exfatprogs)";
        for (const char* device : { "/dev/fuse", "/dev/loop-control" })
        {
            const int handle = ::open(device, O_RDWR | O_CLOEXEC);
            if (handle < 0)
                return juce::String(device) + " cannot be opened: " + juce::String(std::strerror(errno));
            ::close(handle);
        }
        if (::geteuid() != 0)
            return "mounting needs root";
        const int own = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
        if (own < 0)
            return juce::String("the thread's mount namespace cannot be held: ") + juce::String(std::strerror(errno));
        const juce::String noWayBack = XwhyNoWayBack(own, CLONE_NEWNS);
        ::close(own);
        return noWayBack;
    }

    XCaseBlindFolder(const juce::File& where, std::function<void()> ending) : folder(where)
    {
        struct stat before {};
        if (!xfail(::stat(folder.getFullPathName().toRawUTF8(), &before) == 0, "the folder is missing")
            || !xmakeImage() || !xattachLoop())
            return;
        underlying = before.st_dev;
        mounts = std::make_unique<XPrivateMounts>(std::move(ending));
        if (!xfail(mounts->entered, ("no mount namespace of its own: " + mounts->why).toRawUTF8(), false)
            || !xstartMountTool())
            return;
        mounts->XtakeDownAtEnd([this] { xstopMountTool(); });
        // The tool mounts from its own process: the folder is the image once it shows its device.
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;
        struct stat now {};
        while (::stat(folder.getFullPathName().toRawUTF8(), &now) == 0 && now.st_dev == before.st_dev)
        {
            if (::waitpid(tool, nullptr, WNOHANG) == tool)
            {
                tool = -1;
                failure = "the mount tool ended without mounting";
                return;
            }
            if (juce::Time::getMillisecondCounter() > deadline)
            {
                failure = "the image was not mounted within 20 s";
                return;
            }
            juce::Thread::sleep(5);
        }
        device = now.st_dev;
        mounted = now.st_dev != before.st_dev;
        xfail(mounted, "the folder cannot be read");
    }

    ~XCaseBlindFolder()
    {
        const bool entered = mounts != nullptr && mounts->entered;
        mounts.reset();
        struct stat now {};
        if (entered)
            EXPECT_TRUE(::stat(folder.getFullPathName().toRawUTF8(), &now) == 0 && now.st_dev == underlying)
                << "the folder is not what it was before the mount";
        xdetachLoop();
        if (image != juce::File())
            EXPECT_TRUE(image.deleteFile()) << "the image stays: " << image.getFullPathName();
    }
    XCaseBlindFolder(const XCaseBlindFolder&) = delete;
    XCaseBlindFolder& operator=(const XCaseBlindFolder&) = delete;

    /** True once the image is mounted over the folder, as the calling thread sees it. */
    bool mounted = false;
    /** The device of the mounted image. */
    dev_t device = 0;
    /** What kept the image from being mounted. */
    juce::String failure;

private:
    /** Whether the step passed; else what failed (with the system's error, when asked), if
        nothing failed before. */
    bool xfail(bool passed, const char* what, bool withError = true)
    {
        const int error = errno;
        if (!passed && failure.isEmpty())
            failure = juce::String(what) + (withError ? juce::String(": ") + juce::String(std::strerror(error)) : juce::String());
        return passed;
    }

    /** A new, empty exFAT image of 64 MiB beside the temporary files, taking no disk until written. */
    bool xmakeImage()
    {
        image = juce::File::createTempFile(".exfat");
        if (!xfail(image.create() && ::truncate(image.getFullPathName().toRawUTF8(), 64 << 20) == 0,
                   "no image file can be made"))
            return false;
        juce::ChildProcess format;
        if (!format.start(juce::StringArray { C_formatTool, image.getFullPathName() }))
            return xfail(false, "mkfs.exfat cannot be started", false);
        const juce::String output = format.readAllProcessOutput();
        return xfail(format.waitForProcessToFinish(60000) && format.getExitCode() == 0,
                     ("mkfs.exfat failed: " + output).toRawUTF8(), false);
    }

    /** The image on a free loop device that lets go of it when the last user closes it; the
        device is held open until the end. */
    bool xattachLoop()
    {
        const int backing = ::open(image.getFullPathName().toRawUTF8(), O_RDWR | O_CLOEXEC);
        const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
        // Another program may take the free device between the question and the binding.
        for (int attempt = 0; attempt < 32 && backing >= 0 && control >= 0 && loop < 0; ++attempt)
        {
            const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
            if (number < 0)
                break;
            loopPath = "/dev/loop" + juce::String(number);
            loop = ::open(loopPath.toRawUTF8(), O_RDWR | O_CLOEXEC);
            loop_config config {};
            config.fd = (__u32) backing;
            config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
            if (loop >= 0 && ::ioctl(loop, LOOP_CONFIGURE, &config) != 0)
            {
                ::close(loop);
                loop = -1;
            }
        }
        for (const int handle : { backing, control })
            if (handle >= 0)
                ::close(handle);
        return xfail(loop >= 0, "no loop device for the image");
    }

    /** The loop device closed: it lets go of the image once the mount and the tool have too. */
    void xdetachLoop()
    {
        if (loop < 0)
            return;
        ::close(loop);
        const juce::File bound("/sys/block/" + juce::File(loopPath).getFileName() + "/loop/backing_file");
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;
        while (bound.exists() && bound.loadFileAsString().trim() == image.getFullPathName())
        {
            if (juce::Time::getMillisecondCounter() > deadline)
            {
                ADD_FAILURE() << loopPath << " still holds the image";
                return;
            }
            juce::Thread::sleep(5);
        }
    }

    /** The mount tool in the foreground (its debug lines go nowhere), a child of this thread that
        ends with it. */
    bool xstartMountTool()
    {
        std::string program = C_mountTool, debug = "-d", option = "-o", nonempty = "nonempty",
                    source = loopPath.toStdString(), target = folder.getFullPathName().toStdString();
        // The folder holds the application's files already: the image covers them.
        char* const arguments[] = { program.data(), debug.data(), option.data(), nonempty.data(), source.data(),
                                    target.data(), nullptr };
        tool = ::fork();
        if (tool == 0)
        {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int nothing = ::open("/dev/null", O_RDWR);
            for (int stream = 0; stream < 3 && nothing >= 0; ++stream)
                ::dup2(nothing, stream);
            ::execv(program.c_str(), arguments);
            ::_exit(127);
        }
        return xfail(tool > 0, "the mount tool cannot be started");
    }

    /** The image unmounted, when it was, and the tool ended: it ends by itself once its file
        system is gone, and is killed otherwise. */
    void xstopMountTool()
    {
        if (tool <= 0)
            return;
        if (mounted && ::umount2(folder.getFullPathName().toRawUTF8(), 0) != 0)
        {
            ADD_FAILURE() << "the image could not be unmounted: " << std::strerror(errno);
            ::umount2(folder.getFullPathName().toRawUTF8(), MNT_DETACH);
        }
        if (!mounted || !xreapTool(20000))
        {
            if (mounted)
                ADD_FAILURE() << "the mount tool did not end after the unmount";
            ::kill(tool, SIGKILL);
            xreapTool(20000);
        }
    }

    bool xreapTool(int limitMilliseconds)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) limitMilliseconds;
        while (::waitpid(tool, nullptr, WNOHANG) == 0)
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;
            juce::Thread::sleep(5);
        }
        tool = -1;
        return true;
    }

    juce::File folder;
    /** The device of the folder's own file system, under the image. */
    dev_t underlying = 0;
    juce::File image;
    juce::String loopPath;
    int loop = -1;
    pid_t tool = -1;
    /** The calling thread's mount namespace, while it has one; the image and its tool are taken
        down on its way out. */
    std::unique_ptr<XPrivateMounts> mounts;
};
