// Socket helpers on loopback: a write to a connection the peer has reset returns an error and
// never raises the broken-pipe signal, whatever action the process has for it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/socket.h>

#include "net/XTCPSocketUtility.h"
#include "tests/support/XLoopbackPeer.h"
#include "tests/support/XLoopbackSockets.h"

TEST(XTCPSocketUtility, WriteAfterPeerResetFailsWithoutBrokenPipeSignal)
{
    const XDefaultBrokenPipeAction brokenPipeEndsTheProcess;
    juce::StreamingSocket listener;
    ASSERT_TRUE(listener.createListener(0, "127.0.0.1"));
    XLoopbackPeer local(listener.getBoundPort());
    ASSERT_TRUE(local.connected);
    std::unique_ptr<juce::StreamingSocket> remote(listener.waitForNextConnection());
    ASSERT_NE(remote, nullptr);

    // The peer resets the connection (linger 0), and we learn of it.
    const linger reset { 1, 0 };
    setsockopt(remote->getRawSocketHandle(), SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
    remote->close();
    ASSERT_TRUE(local.waitForClose());

    int result = 0;
    for (int i = 0; i < 3; ++i)
        result = XTCPSocketUtility::XsendOnce(local.get(), "data", 4);
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(XTCPSocketUtility::XsendAll(local.get(), "data", 4, 100));
}

TEST(XTCPSocketUtility, WriteToAPeerThatStopsReadingGivesUpAfterTheWait)
{
    juce::StreamingSocket listener;
    ASSERT_TRUE(listener.createListener(0, "127.0.0.1"));
    XLoopbackPeer local(listener.getBoundPort());
    ASSERT_TRUE(local.connected);
    std::unique_ptr<juce::StreamingSocket> remote(listener.waitForNextConnection());
    ASSERT_NE(remote, nullptr); // connected, but never reads

    // Far more than the kernel buffers of both ends hold: once they are full, no send may block.
    const std::vector<char> data(64 * 1024 * 1024, 'x');
    const auto started = juce::Time::getMillisecondCounter();
    EXPECT_FALSE(XTCPSocketUtility::XsendAll(local.get(), data.data(), data.size(), 200));
    EXPECT_LT(juce::Time::getMillisecondCounter() - started, 10000u);
}

// The write of the pooled connections after the device took the connection, ended it as it took
// it, or reset it later: nothing waits for the device after a message went; a connection whose
// device reset it before taking a byte of what went on it was refused, so the message fails for
// the caller's next try without a connect made again at once; one reset after it took its
// message is made again at once for the next message, which goes through.
TEST(XTCPSocketUtility, AWriteFailsForTheNextTryOnlyWhereTheDeviceResetItsConnectionUntaken)
{
    enum class Device
    {
        takes,             ///< reads every message
        resetsAfterTaking, ///< reads the first message, then resets
        resetsAsTaken,     ///< resets the connection before a message came
        resetsUntaken      ///< resets before a message came, the connection counted as having carried one
    };
    struct Case
    {
        const char* what;
        Device device;
        bool firstSent, nextSent;
        int reconnects;
    };
    const Case cases[] = {
        { "a device that takes the connection", Device::takes, true, true, 0 },
        { "a device that resets the connection after taking its first message", Device::resetsAfterTaking, true, true, 1 },
        { "a device that resets the connection as it takes it", Device::resetsAsTaken, false, true, 1 },
        { "a device that reset a connection taking none of what went on it", Device::resetsUntaken, false, true, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        int port = 0;
        const int listener = XlistenOnLoopback(port, 4);
        auto socket = std::make_unique<juce::StreamingSocket>();
        ASSERT_TRUE(socket->connect("127.0.0.1", port, 3000));
        int device = ::accept(listener, nullptr, nullptr);
        ASSERT_GE(device, 0);
        bool carried = c.device == Device::resetsUntaken;
        int reconnects = 0, closes = 0;
        const auto reconnect = [&] {
            ++reconnects;
            carried = false;
            socket = std::make_unique<juce::StreamingSocket>();
            return socket->connect("127.0.0.1", port, 3000);
        };
        const auto close = [&] {
            ++closes;
            socket.reset();
        };
        const auto send = [&](const char* message) {
            return XTCPSocketUtility::XsendWithRetries("XTCPClientConnection", "127.0.0.1", port, socket, carried,
                                                       message, 4, reconnect, close);
        };
        const auto reset = [&] {
            XresetAndClose(device);
            device = -1;
            ASSERT_TRUE(XwaitUntil([&] { return XTCPSocketUtility::XpeerHasClosed(*socket); }, 2000));
        };
        char taken[8] = {};
        if (c.device == Device::resetsAsTaken || c.device == Device::resetsUntaken)
            reset();
        EXPECT_EQ(send("one\n"), c.firstSent);
        if (c.firstSent)
        {
            ASSERT_EQ(::recv(device, taken, 4, MSG_WAITALL), 4);
            EXPECT_EQ(std::string(taken, 4), "one\n");
            if (c.device == Device::resetsAfterTaking)
                reset();
        }
        else
            EXPECT_EQ(closes, 1); // closed for the next try, not connected again at once

        // The next message (the caller's next try, where the first failed): on the connection,
        // or on a new one.
        if (socket == nullptr)
            ASSERT_TRUE(reconnect()) << "the caller's next try";
        EXPECT_EQ(send("two\n"), c.nextSent);
        if (reconnects > 0)
        {
            if (device >= 0)
                ::close(device);
            device = ::accept(listener, nullptr, nullptr);
        }
        ASSERT_GE(device, 0);
        ASSERT_EQ(::recv(device, taken, 4, MSG_WAITALL), 4);
        EXPECT_EQ(std::string(taken, 4), "two\n");
        EXPECT_EQ(reconnects, c.reconnects);
        ::close(device);
        ::close(listener);
    }
}
