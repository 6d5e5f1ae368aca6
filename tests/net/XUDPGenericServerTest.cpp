// The generic-protocol UDP server: frames of the protocol's framing cut from datagrams (a frame
// may span datagrams) and handed to the listeners with transport 1, the device's address and the
// server's port, on the server's own thread.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "ids/XGenericProtocolDescription.h"
#include "net/XUDPGenericServer.h"
#include "tests/support/XDatagramPeer.h"
#include "tests/support/XLoopbackPeer.h"
#include "tests/support/XPoolTestSupport.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
struct RunningGenericServer
{
    // Port 0 lets the system choose a free port, so parallel runs do not compete for a fixed
    // number. The address, the description and the listener are set before startThread because the
    // server's thread may use them as soon as it runs.
    explicit RunningGenericServer(XGenericProtocolDescription& description)
    {
        bool ok = false;
        server = std::make_unique<XUDPGenericServer>(0, ok);
        EXPECT_TRUE(ok);
        server->deviceAddress = "10.0.0.7";
        // The server gets only a pointer, so the description has to outlive this object; the tests
        // declare it first for that reason.
        server->protocolDescription = &description;
        server->genericListeners.add(&service);
        server->startThread();
        prefix = XRecordingGenericListener::from(1, "10.0.0.7", server->port);
    }
    ~RunningGenericServer()
    {
        server->XstopServer();
        EXPECT_TRUE(server->XstopThread(10000));
    }

    // Declared before server and therefore destroyed after it, so the listener still exists while
    // the server is being deleted.
    XRecordingGenericListener service;
    std::unique_ptr<XUDPGenericServer> server;
    std::string prefix;
};
} // namespace

TEST(XUDPGenericServer, StartAndStopFramesMaySpanDatagrams)
{
    XGenericProtocolDescription description;
    description.transport = DORMEK_CONTROL_TRANSPORT_UDP;
    description.frameType = 1;
    description.startBytes.append("\x02", 1);
    description.stopBytes.append("\x03", 1);
    RunningGenericServer running(description);
    EXPECT_NE(running.server->port, 0);

    XDatagramPeer device;
    // The literals are split because a hex escape swallows the hex digits that follow it: \x02A
    // would be one byte. U lies outside a frame and is dropped, 02 41 03 is complete, and 02 42
    // stays pending until the next datagram brings 43 03.
    ASSERT_TRUE(device.sendTo("U\x02" "A\x03\x02" "B", running.server->port));
    ASSERT_TRUE(device.sendTo("C\x03", running.server->port));
    ASSERT_TRUE(XwaitUntil([&] { return running.service.received().size() == 2; }));
    const std::vector<std::string> expected { running.prefix + "02 41 03", running.prefix + "02 42 43 03" };
    EXPECT_EQ(running.service.received(), expected);
}

TEST(XUDPGenericServer, OneDatagramIsOneFrameCutTo1024Bytes)
{
    XGenericProtocolDescription description; // frame type 4
    RunningGenericServer running(description);
    XDatagramPeer device;
    ASSERT_TRUE(device.sendTo(std::string(1500, 'v'), running.server->port));
    // The last 476 of the 1500 bytes are discarded. A second frame of exactly w shows that they
    // were not kept as the beginning of the next one.
    ASSERT_TRUE(device.sendTo("w", running.server->port));
    ASSERT_TRUE(XwaitUntil([&] { return running.service.received().size() == 2; }));
    EXPECT_EQ(running.service.received()[0], running.prefix + XRecordingGenericListener::hex(std::string(1024, 'v')));
    EXPECT_EQ(running.service.received()[1], running.prefix + XRecordingGenericListener::hex("w"));
}

TEST(XUDPGenericServer, OverlongFrameIsLoggedAndTheNextOneArrives)
{
    XTestLogCapture log;
    XGenericProtocolDescription description;
    description.frameType = 2;
    description.stopBytes.append("\n", 1);
    RunningGenericServer running(description);
    XDatagramPeer device;
    // 1200 bytes and the stop byte make 1201, more than the buffer holds. The frame is skipped up
    // to its stop byte, so the listener gets only the short frame and the log one line.
    ASSERT_TRUE(device.sendTo(std::string(1200, 'x') + "\n", running.server->port));
    ASSERT_TRUE(device.sendTo("ok\n", running.server->port));
    ASSERT_TRUE(XwaitUntil([&] { return running.service.received().size() == 1; }));
    EXPECT_EQ(running.service.received()[0], running.prefix + XRecordingGenericListener::hex("ok\n"));
    EXPECT_EQ(log.count("XUDPGenericServer::xreadNextStopFramingMessage: Error Processing message. Buffer too small "
                        "to hold message. Skipped!"),
              1);
}
