#pragma once
// The check of a pool's message that its connection loses after part of it went: written whole
// again on a new connection, or, for a kind whose messages must not reach the device twice (a
// generic or raw string), not written again at all.

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>
#include <utility>

#include "net/XRequestOutcome.h"
#include "tests/support/XLoopbackListener.h"

/** A message far larger than the sockets' buffers (every position tells where in it it is), of
    which the device takes the first 64 KB and then goes away with the rest unread, its close
    resetting the connection. send(port, bytes, length) writes it as the pool's callers of one
    kind do and tells whether it was told sent. once false: it is told sent, written whole from
    its first byte on a new connection. once true: it is told not sent, the calling thread's
    request is marked as one the device may have taken, and no connection is made for it again;
    the step after, the next message goes whole on a new connection. */
inline void XexpectAMessageCutByALostConnection(bool once, const std::function<bool(int, const void*, unsigned int)>& send)
{
    const XDefaultBrokenPipeAction brokenPipeEndsTheProcess;
    XLoopbackListener device;
    std::string message(16u << 20, '\0');
    for (size_t i = 0; i < message.size(); ++i)
        message[i] = (char) ('a' + (i / 4096) % 26);
    auto written = std::async(std::launch::async, [&] {
        XRequestOutcome::XbeginRequest();
        const bool sent = send(device.port, message.data(), (unsigned int) message.size());
        return std::make_pair(sent, XRequestOutcome::XmayHaveReached());
    });
    auto first = device.accept();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->read(65536).size(), 65536u);
    first->close();

    if (!once)
    {
        auto second = device.accept(10000);
        ASSERT_NE(second, nullptr);
        const std::string received = second->read(message.size(), 20000);
        EXPECT_TRUE(written.get().first);
        EXPECT_EQ(received.size(), message.size());
        EXPECT_TRUE(received == message) << "the new connection got something else than the message from its first byte";
        return;
    }
    const auto outcome = written.get();
    EXPECT_FALSE(outcome.first) << "a message cut by its lost connection was told sent";
    EXPECT_TRUE(outcome.second) << "the cut message was not marked as one the device may have taken";
    EXPECT_FALSE(device.hasPendingConnection()) << "the cut message went again on a new connection";

    EXPECT_TRUE(send(device.port, "next\n", 5));
    auto next = device.accept();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->read(5), "next\n");
}
