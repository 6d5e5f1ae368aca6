// The simulated DSP device of the acceptance tests, spoken to through the acceptance codec alone:
// what it announces, what it answers, what it keeps and pushes, and its silence.
#include <gtest/gtest.h>

#include "tests/support/XAcceptanceDSPDevice.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
XAcceptanceFrame request(const std::string& word, std::vector<XAcceptanceSegment> segments = {})
{
    XAcceptanceFrame frame;
    frame.word = word;
    frame.segments = std::move(segments);
    return frame;
}

/** A UDP socket on a loopback port of the system's choice, standing where the panel listens. */
struct XHeartbeatEar
{
    XHeartbeatEar()
    {
        socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~XHeartbeatEar() { ::close(socket); }
    /** The next datagram within timeoutMs; empty when none came. */
    std::string next(int timeoutMs)
    {
        pollfd entry { socket, POLLIN, 0 };
        if (::poll(&entry, 1, timeoutMs) <= 0)
            return {};
        char buffer[2048];
        const auto n = ::recv(socket, buffer, sizeof(buffer), 0);
        return n > 0 ? std::string(buffer, (size_t) n) : std::string();
    }
    int socket = -1;
    int port = 0;
};

XAcceptanceDSPDevice::XIdentity identityFor(int heartbeatPort)
{
    XAcceptanceDSPDevice::XIdentity who;
    who.heartbeatPort = heartbeatPort;
    return who;
}
} // namespace

TEST(XAcceptanceDSPDevice, AnnouncesItselfAndAnswersWhatAPanelAsksWhenItComesOnline)
{
    XHeartbeatEar ear;
    XAcceptanceDSPDevice device(identityFor(ear.port));
    ASSERT_TRUE(device.start());
    EXPECT_NE(device.controlPort(), device.updatePort());
    for (int port : { device.controlPort(), device.updatePort() })
        EXPECT_TRUE(port < 19150 || port > 19153) << port;

    XAcceptanceFrame heartbeat;
    ASSERT_TRUE(XacceptanceDecode(ear.next(3000), heartbeat));
    EXPECT_EQ(heartbeat.word, "HeartBeat");
    EXPECT_EQ(heartbeat.segments.at(0).first, "/Int/SrcMac");
    EXPECT_EQ(heartbeat.valueOf("/Sys/CtrlPort"), std::to_string(device.controlPort()));
    EXPECT_EQ(heartbeat.valueOf("/Dev/Model"), "KLT-DSP-24");
    EXPECT_EQ(heartbeat.valueOf("/Sys/Ip"), "127.0.0.1");

    XAcceptanceClient control;
    ASSERT_TRUE(control.connect("127.0.0.1", device.controlPort()));
    XAcceptanceFrame reply;
    ASSERT_TRUE(control.request(request("DevInfo"), reply));
    EXPECT_EQ(reply.word, "Ok");
    EXPECT_EQ(reply.valueOf("/Sys/UpdatePort"), std::to_string(device.updatePort()));
    EXPECT_EQ(reply.valueOf("/Dev/Name"), "Stage DSP");

    ASSERT_TRUE(control.request(request("GetStr", { { "/Dev/Netlist/Size", "" }, { "/Dev/Netlist/Hash", "" } }), reply));
    const auto size = std::stoul(reply.valueOf("/Dev/Netlist/Size"));
    EXPECT_EQ(reply.valueOf("/Dev/Netlist/Hash").size(), 32u);
    ASSERT_TRUE(control.request(request("Download", { { "/Dev/Netlist", "" } }), reply));
    EXPECT_EQ(reply.valueOf("/Dev/Netlist").size(), size);

    // Set keeps the value; Get and the current-value block give it back; a parameter never set
    // reads 0, a target that is no parameter stays out.
    ASSERT_TRUE(control.request(request("Set", { { "/DSP/1/2/3", "17" } }), reply));
    EXPECT_EQ(reply.word, "Ok");
    EXPECT_EQ(device.value("/DSP/1/2/3"), "17");
    ASSERT_TRUE(control.request(request("Get", { { "/DSP/1/2/3", "" }, { "/DSP/9/9/9", "" }, { "/Nope", "" } }), reply));
    ASSERT_EQ(reply.segments.size(), 2u);
    EXPECT_EQ(reply.valueOf("/DSP/1/2/3"), "17");
    EXPECT_EQ(reply.valueOf("/DSP/9/9/9"), "0");
    ASSERT_TRUE(control.request(request("Download", { { "/Dev/CurrentValue", "" } }), reply));
    EXPECT_EQ(reply.valueOf("/Dev/CurrentValue"), "/DSP/1/2/3:17;/DSP/9/9/9:0\r");
    std::string keepAlive;
    ASSERT_TRUE(control.send(request("KeepAlive")) && control.receiveBytes(keepAlive));
    ASSERT_TRUE(XacceptanceDecode(keepAlive, reply));
    EXPECT_EQ(reply.word, "KeepAlive");
    EXPECT_EQ(reply.valueOf("/Sys/UpdatePort"), std::to_string(device.updatePort()));

    // Every frame is logged in order, with the connection it came on.
    const auto frames = device.received();
    ASSERT_GE(frames.size(), 6u);
    EXPECT_EQ(frames.front().frame.word, "DevInfo");
    EXPECT_EQ(frames.front().channel, "control");
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_LE(frames[i - 1].time, frames[i].time);
    EXPECT_EQ(device.receivedOf("Set").size(), 1u);
}

TEST(XAcceptanceDSPDevice, PushesUpdatesOnItsUpdateConnectionAndFallsSilentOnRequest)
{
    XHeartbeatEar ear;
    XAcceptanceDSPDevice device(identityFor(ear.port));
    ASSERT_TRUE(device.start());
    EXPECT_FALSE(device.pushUpdate("/DSP/1/2/3", "1")); // nobody to push to yet
    XAcceptanceClient update;
    ASSERT_TRUE(update.connect("127.0.0.1", device.updatePort()));
    ASSERT_TRUE(update.send(request("Subscribe", { { "/DSP/1/2/3", "" }, { "/DSP/4/5/6", "" } })));
    ASSERT_TRUE(device.waitForWord("Subscribe", 5000));
    EXPECT_EQ(device.subscriptions(), (std::set<std::string> { "/DSP/1/2/3", "/DSP/4/5/6" }));

    // The subscription brings the current values at once (the one pushed before anyone listened
    // is kept), 0 for a parameter never set.
    XAcceptanceFrame frame;
    ASSERT_TRUE(update.receive(frame));
    EXPECT_EQ(frame.word, "Update");
    EXPECT_EQ(frame.valueOf("/DSP/1/2/3"), "1");
    EXPECT_EQ(frame.valueOf("/DSP/4/5/6"), "0");
    EXPECT_EQ(frame.segments.size(), 2u);

    ASSERT_TRUE(device.pushUpdate("/DSP/4/5/6", "-12"));
    ASSERT_TRUE(update.receive(frame));
    EXPECT_EQ(frame.word, "Update");
    EXPECT_EQ(frame.valueOf("/DSP/4/5/6"), "-12");
    EXPECT_EQ(device.value("/DSP/4/5/6"), "-12");

    // Silenced: frames are still logged, nothing is answered, no heartbeat goes out.
    XAcceptanceClient control;
    ASSERT_TRUE(control.connect("127.0.0.1", device.controlPort()));
    device.setSilenced(true);
    while (!ear.next(50).empty()) {}
    const size_t before = device.received().size();
    ASSERT_TRUE(control.send(request("Get", { { "/DSP/4/5/6", "" } })));
    EXPECT_TRUE(device.waitForWord("Get", 5000, before));
    EXPECT_FALSE(control.receive(frame, XAcceptanceKind::numeric, 500));
    EXPECT_TRUE(ear.next(1500).empty());

    // Back again: heartbeats and answers resume.
    device.setSilenced(false);
    EXPECT_FALSE(ear.next(3000).empty());
    XAcceptanceFrame reply;
    ASSERT_TRUE(control.request(request("Get", { { "/DSP/4/5/6", "" } }), reply));
    EXPECT_EQ(reply.valueOf("/DSP/4/5/6"), "-12");
}

TEST(XAcceptanceDSPDevice, AnswersNoGetOnRequestAndRestartsWithItsStartValuesOnTheSamePorts)
{
    XHeartbeatEar ear;
    XAcceptanceDSPDevice device(identityFor(ear.port));
    device.setValue("/DSP/1/2/3", "5");
    ASSERT_TRUE(device.start());
    XAcceptanceClient control;
    ASSERT_TRUE(control.connect("127.0.0.1", device.controlPort()));
    XAcceptanceFrame reply;
    ASSERT_TRUE(control.request(request("Set", { { "/DSP/1/2/3", "17" } }), reply));

    // Answering no Get: the Get is logged and left unanswered, a Set and a keep-alive are answered.
    device.setAnswersNoGet(true);
    const size_t before = device.received().size();
    ASSERT_TRUE(control.send(request("Get", { { "/DSP/1/2/3", "" } })));
    EXPECT_TRUE(device.waitForWord("Get", 5000, before));
    EXPECT_FALSE(control.receive(reply, XAcceptanceKind::numeric, 500));
    ASSERT_TRUE(control.request(request("Set", { { "/DSP/1/2/3", "18" } }), reply));
    EXPECT_EQ(reply.word, "Ok");
    std::string keepAlive;
    ASSERT_TRUE(control.send(request("KeepAlive")) && control.receiveBytes(keepAlive));
    device.setAnswersNoGet(false);

    // A restart: the open connection is reset, connects are reset while it is away and no
    // heartbeat goes out; then it serves on the same port with the value it started with.
    while (!ear.next(50).empty()) {}
    device.restart(1500);
    std::string rest;
    EXPECT_FALSE(control.receiveBytes(rest)) << "the connection outlived the restart";
    XAcceptanceClient early;
    if (early.connect("127.0.0.1", device.controlPort()))
        EXPECT_FALSE(early.request(request("KeepAlive"), reply, 500)) << "a connect was served while away";
    EXPECT_TRUE(ear.next(700).empty());
    EXPECT_FALSE(ear.next(4000).empty()) << "no heartbeat after the restart";
    XAcceptanceClient again;
    ASSERT_TRUE(again.connect("127.0.0.1", device.controlPort()));
    ASSERT_TRUE(again.request(request("Get", { { "/DSP/1/2/3", "" } }), reply));
    EXPECT_EQ(reply.valueOf("/DSP/1/2/3"), "5");
}
