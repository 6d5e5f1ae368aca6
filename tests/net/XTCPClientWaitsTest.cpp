// The plain client pool's reads waiting for a write of their device: each sleeps on that device's
// wake-up alone, and whatever ends its wait wakes it at once (the write gone, the pool stopped,
// the reading thread asked to stop), not at the end of its 55 s reply wait.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "net/XTCPClient.h"
#include "net/XTurnSignal.h"
#include "tests/support/XKaltorDevicePeer.h"
#include "tests/support/XLineFramedReplies.h"
#include "tests/support/XLoopbackPeer.h"

namespace
{
enum class XEnd
{
    writeGone,
    poolStopped,
    threadAsked
};

/** A read of the device on a JUCE thread of its own. */
struct XReadThread : juce::Thread
{
    XReadThread(XTCPClient& readPool, int devicePort) : juce::Thread("read"), pool(readPool), port(devicePort) {}
    void run() override
    {
        const std::string get = "\x1bGet /D_1/Gain:\r";
        char reply[64];
        result = pool.XexchangeFramed("127.0.0.1", port, false, get.data(), (unsigned int) get.size(), reply,
                                      sizeof(reply), XTCPClient::XExchangeKind::read, C_lineFramedReplies);
        ended = true;
    }
    XTCPClient& pool;
    const int port;
    std::atomic<int> result { 0 };
    std::atomic<bool> ended { false };
};
} // namespace

TEST(XTCPClientWaits, AReadWaitingForAWriteOfItsDeviceEndsItsWaitAtOnceWhateverEndsIt)
{
    // The write gone, the read goes to the device and is answered; the pool stopped, it fails
    // unsent; the thread asked to stop, it ends (what it does then is the exchange's).
    const XEnd rows[] = { XEnd::writeGone, XEnd::poolStopped, XEnd::threadAsked };
    for (const auto end : rows)
    {
        SCOPED_TRACE((int) end);
        XKaltorDevicePeer device([](const std::string&) { return std::string("\x1bGet /D_1/Gain:-12\r"); });
        XTCPClient pool;
        {
            const juce::ScopedLock sl(pool.poolLock);
            pool.running = true;
        }
        const size_t keysBefore = XTurnSignal::XkeysWaitedFor();
        pool.XnoteWriteComing("127.0.0.1", device.port, true);
        XReadThread read(pool, device.port);
        read.startThread();
        // The read sleeps on its device's key.
        ASSERT_TRUE(XwaitUntil([&] { return XTurnSignal::XkeysWaitedFor() > keysBefore; }));
        EXPECT_TRUE(device.framesOf("Get").empty());

        switch (end)
        {
            case XEnd::writeGone: pool.XnoteWriteComing("127.0.0.1", device.port, false); break;
            case XEnd::poolStopped: pool.XstopClient(); break;
            case XEnd::threadAsked: read.signalThreadShouldExit(); break;
        }
        // Well within the read's 55 s reply wait.
        EXPECT_TRUE(XwaitUntil([&] { return read.ended.load(); }, 10000));
        read.signalThreadShouldExit();
        read.waitForThreadToExit(-1);
        if (end == XEnd::writeGone)
        {
            EXPECT_GT(read.result.load(), 0);
            EXPECT_EQ(device.framesOf("Get").size(), 1u);
        }
        if (end == XEnd::poolStopped)
        {
            EXPECT_EQ(read.result.load(), -1);
            EXPECT_TRUE(device.framesOf("Get").empty());
        }
        pool.XstopClient();
    }
}
