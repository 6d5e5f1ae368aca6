#pragma once
// A device's slow or jittery link: the device lives in a network of its own (made by the calling
// thread, which goes back to its own at once), reached from the calling thread's network at
// C_deviceAddress over a pair of tunnel interfaces whose packets this object carries between the
// two, each after a delay of its own (the base plus a random part up to the jitter, so that
// packets may pass one another, as a jittery link lets them), in both directions. cut(true) drops
// every packet from then on, as a device that loses its power is cut from the network; cut(false)
// lets them pass again. Make the device's sockets inside inDevice(). The calling thread should be
// in a network of the test's own (XOwnNetwork): the tunnel's address goes there. None is made where
// the process may open no tunnel; why tells the reason.

#include <juce_core/juce_core.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <poll.h>
#include <queue>
#include <random>
#include <sched.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

class XDelayedLink
{
public:
    static constexpr const char* C_panelAddress = "10.77.0.1";
    static constexpr const char* C_deviceAddress = "10.77.0.2";

    /** baseMilliseconds and up to jitterMilliseconds more each way. */
    XDelayedLink(int baseMilliseconds, int jitterMilliseconds) : base(baseMilliseconds), jitter(jitterMilliseconds)
    {
        home = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        if (home < 0)
        {
            why = juce::String("the thread's network cannot be held: ") + juce::String(std::strerror(errno));
            return;
        }
        panelTunnel = xmakeTunnel("dzt0");
        if (panelTunnel < 0 || !xrun("ip addr add " + juce::String(C_panelAddress) + "/30 dev dzt0")
            || !xrun("ip link set dzt0 up"))
            return;
        if (::unshare(CLONE_NEWNET) != 0)
        {
            why = juce::String("no network can be made for the device: ") + juce::String(std::strerror(errno));
            return;
        }
        device = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        deviceTunnel = xmakeTunnel("dzt1");
        const bool deviceReady = device >= 0 && deviceTunnel >= 0 && xrun("ip link set lo up")
                                 && xrun("ip addr add " + juce::String(C_deviceAddress) + "/30 dev dzt1")
                                 && xrun("ip link set dzt1 up");
        if (::setns(home, CLONE_NEWNET) != 0)
        {
            why = juce::String("the thread could not go back to its network: ") + juce::String(std::strerror(errno));
            return;
        }
        if (!deviceReady)
            return;
        if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        carrier = std::thread([this] { xcarry(); });
        ready = true;
    }

    ~XDelayedLink()
    {
        if (carrier.joinable())
        {
            stopping = true;
            const char byte = 1;
            (void) !::write(wake[1], &byte, 1);
            carrier.join();
        }
        for (const int handle : { panelTunnel, deviceTunnel, device, home, wake[0], wake[1] })
            if (handle >= 0)
                ::close(handle);
    }

    /** Runs make() on the calling thread inside the device's network and returns its result. */
    template <class Make>
    auto inDevice(Make&& make)
    {
        ::setns(device, CLONE_NEWNET);
        auto made = make();
        ::setns(home, CLONE_NEWNET);
        return made;
    }

    /** Drops every packet both ways from now on (true), or lets them pass again (false). */
    void cut(bool on) { cutOff = on; }

    bool ready = false;
    juce::String why;

private:
    struct Packet
    {
        std::chrono::steady_clock::time_point due;
        int to;
        std::vector<unsigned char> bytes;
        bool operator>(const Packet& other) const { return due > other.due; }
    };

    int xmakeTunnel(const char* name)
    {
        const int handle = ::open("/dev/net/tun", O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (handle < 0)
        {
            why = juce::String("no tunnel can be opened (/dev/net/tun): ") + juce::String(std::strerror(errno));
            return -1;
        }
        ifreq request {};
        request.ifr_flags = IFF_TUN | IFF_NO_PI;
        std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
        if (::ioctl(handle, TUNSETIFF, &request) != 0)
        {
            why = juce::String("no tunnel can be made: ") + juce::String(std::strerror(errno));
            ::close(handle);
            return -1;
        }
        return handle;
    }

    bool xrun(const juce::String& command)
    {
        juce::ChildProcess child;
        if (!child.start(juce::StringArray::fromTokens(command, " ", "")))
        {
            why = command + ": cannot be started";
            return false;
        }
        const auto output = child.readAllProcessOutput();
        child.waitForProcessToFinish(10000);
        if (child.getExitCode() == 0)
            return true;
        why = command + ": " + output.trim();
        return false;
    }

    void xcarry()
    {
        std::priority_queue<Packet, std::vector<Packet>, std::greater<Packet>> queued;
        std::mt19937 random(20270101u);
        std::uniform_int_distribution<int> spread(0, juce::jmax(0, jitter));
        unsigned char buffer[65536];
        while (!stopping)
        {
            const auto now = std::chrono::steady_clock::now();
            while (!queued.empty() && queued.top().due <= now)
            {
                const auto& next = queued.top();
                if (!cutOff)
                    (void) !::write(next.to, next.bytes.data(), next.bytes.size());
                queued.pop();
            }
            int wait = -1;
            if (!queued.empty())
                wait = (int) juce::jmax((long long) 0, (long long) std::chrono::duration_cast<std::chrono::milliseconds>(
                                                           queued.top().due - now).count()
                                                           + 1);
            pollfd handles[3] = { { panelTunnel, POLLIN, 0 }, { deviceTunnel, POLLIN, 0 }, { wake[0], POLLIN, 0 } };
            if (::poll(handles, 3, wait) <= 0)
                continue;
            for (int side = 0; side < 2; ++side)
            {
                if ((handles[side].revents & POLLIN) == 0)
                    continue;
                for (;;)
                {
                    const auto count = ::read(handles[side].fd, buffer, sizeof(buffer));
                    if (count <= 0)
                        break;
                    if (cutOff)
                        continue;
                    Packet packet;
                    packet.due = std::chrono::steady_clock::now() + std::chrono::milliseconds(base + spread(random));
                    packet.to = side == 0 ? deviceTunnel : panelTunnel;
                    packet.bytes.assign(buffer, buffer + count);
                    queued.push(std::move(packet));
                }
            }
        }
    }

    const int base, jitter;
    int home = -1, device = -1, panelTunnel = -1, deviceTunnel = -1;
    int wake[2] = { -1, -1 };
    std::atomic<bool> stopping { false }, cutOff { false };
    std::thread carrier;
};
