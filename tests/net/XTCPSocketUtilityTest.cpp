// Socket helpers on loopback: a write to a connection the peer has reset returns an error and
// never raises the broken-pipe signal, whatever action the process has for it.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include "net/XTCPSocketUtility.h"
#include "tests/support/XLoopbackPeer.h"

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
