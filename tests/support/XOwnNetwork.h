#pragma once
// A network of the test's own, as the running panel gets one: loopback and a contained interface
// (198.51.100.2/24, broadcast 198.51.100.255) that leads nowhere, the default route through it. A
// holder process keeps the namespace; the calling thread enters it, so that every socket it makes
// from then on (and those of the threads it starts) lives there and meets no other test's sockets:
// a datagram sprayed over the whole port range stays within the test. The thread goes back to its
// own network and the holder is ended when the object goes. None is entered where the thread
// could not go back (a process in a user namespace of its own whose network belongs to the user
// namespace outside); why tells the reason.
// The absence watch's one thread (XDeviceAbsenceWatch) makes its looks in the network it was
// started in, which outlives any test: it is let go on the way in and on the way out, so that the
// next absence starts it again in the network of the thread that notes it. The devices' echo
// probers opened there (XDeviceEcho) are closed on the way out with the network.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "net/XDeviceAbsenceWatch.h"
#include "net/XDeviceEcho.h"
#include "tests/support/XThreadNamespaces.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

/** The commands (sh) that set up such a network inside a fresh namespace. */
inline juce::String XownNetworkSetup()
{
    return "ip link set lo up; ip link add dz0 type veth peer name dz1; "
           "ip addr add 198.51.100.2/24 broadcast 198.51.100.255 dev dz0; ip link set dz1 up; ip link set dz0 up; "
           "ip route add default dev dz0; ";
}

class XOwnNetwork
{
public:
    /** The contained interface's address and its broadcast address. */
    static constexpr const char* C_address = "198.51.100.2";
    static constexpr const char* C_broadcast = "198.51.100.255";

    XOwnNetwork()
    {
        pidFile = juce::File::createTempFile("dozad-own-network");
        const juce::String script = "set -e; " + XownNetworkSetup() + "echo $$ > '" + pidFile.getFullPathName()
                                    + "'; exec sleep 3600";
        original = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        if (original < 0)
        {
            why = juce::String("the thread's network cannot be held: ") + juce::String(std::strerror(errno));
            return;
        }
        why = XwhyNoWayBack(original, CLONE_NEWNET);
        if (why.isNotEmpty())
            return;
        if (!holder.start(juce::StringArray { "unshare", "--net", "--", "sh", "-c", script }))
        {
            why = "unshare cannot be started";
            return;
        }
        int pid = 0;
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;
        while ((pid = pidFile.loadFileAsString().trim().getIntValue()) <= 0 && holder.isRunning()
               && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep(20);
        if (pid <= 0)
        {
            why = "no network was set up"
                  + (holder.isRunning() ? juce::String(" within 20 s") : ": " + holder.readAllProcessOutput().trim());
            return;
        }
        const int target = ::open(("/proc/" + juce::String(pid) + "/ns/net").toRawUTF8(), O_RDONLY | O_CLOEXEC);
        entered = target >= 0 && ::setns(target, CLONE_NEWNET) == 0;
        if (entered)
            XletTheAbsenceWatchGo();
        else
            why = juce::String("the thread could not enter the network: ") + juce::String(std::strerror(errno));
        if (target >= 0)
            ::close(target);
    }

    ~XOwnNetwork()
    {
        if (entered)
        {
            XletTheAbsenceWatchGo();
            XDeviceEcho::XforgetAll();
        }
        if (entered && ::setns(original, CLONE_NEWNET) != 0)
            ADD_FAILURE() << "the thread could not go back to its own network: " << std::strerror(errno);
        if (original >= 0)
            ::close(original);
        if (holder.isRunning())
            holder.kill();
        pidFile.deleteFile();
    }

    /** True once the calling thread is in the network. */
    bool entered = false;
    /** Why it is not, when it is not. */
    juce::String why;

private:
    /** Ends the watch's thread, if it runs; the watch starts it again at its next absence. */
    static void XletTheAbsenceWatchGo()
    {
        if (auto* watch = XDeviceAbsenceWatch::XgetInstance())
            watch->XstopThread(-1);
    }

    juce::ChildProcess holder;
    juce::File pidFile;
    int original = -1;
};
