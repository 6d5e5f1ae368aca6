// The 3rd-party control service behind a real TCP server of the 3rd-party control protocol on
// loopback: connections numbered and announced, each line answered by the listeners (the one
// called last wins), a reply beyond the buffer refused, a connection that opens with an HTTP
// request closed unread, and a removal the service never numbered announced to nobody.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/XKaltor3rdPartyControlService.h"
#include "net/XTCPProcessor.h"
#include "tests/support/XLoopbackPeer.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
const int C_eventWait = 20000;

// A controller's counterpart: answers every line with its own text, or reports a length only.
struct AnsweringListener : public XKaltor3rdPartyControlListener
{
    explicit AnsweringListener(std::string text, int length = -1) : answer(std::move(text)), reportedLength(length) {}

    void X3rdPartyControlConnectionCreatedHandler(unsigned int id) override
    {
        const juce::ScopedLock guard(lock);
        created.add((int) id);
    }
    void X3rdPartyControlConnectionRemovedHandler(unsigned int id) override
    {
        const juce::ScopedLock guard(lock);
        removed.add((int) id);
    }
    void X3rdPartyControlMessageHandler(int id, const unsigned char* frame, unsigned int length, unsigned char* reply,
                                        unsigned int capacity, unsigned int& replyLength) override
    {
        const juce::ScopedLock guard(lock);
        lines.add(juce::String::fromUTF8((const char*) frame, (int) length));
        lineConnections.add(id);
        const size_t written = juce::jmin(answer.size(), (size_t) capacity);
        std::memcpy(reply, answer.data(), written);
        replyLength = reportedLength >= 0 ? (unsigned int) reportedLength : (unsigned int) written;
    }
    /** The answer to the next lines (the server's thread reads it under the lock). */
    void answerWith(std::string text, int length)
    {
        const juce::ScopedLock guard(lock);
        answer = std::move(text);
        reportedLength = length;
    }
    juce::Array<int> createdIDs()
    {
        const juce::ScopedLock guard(lock);
        return created;
    }
    juce::Array<int> removedIDs()
    {
        const juce::ScopedLock guard(lock);
        return removed;
    }
    int lineCount()
    {
        const juce::ScopedLock guard(lock);
        return lines.size();
    }

    juce::CriticalSection lock;
    /** Under lock. */
    std::string answer;
    int reportedLength;
    juce::Array<int> created, removed, lineConnections;
    juce::StringArray lines;
};

// A service of its own (not the program's singleton) behind a 3rd-party control server.
struct RunningService
{
    RunningService()
    {
        bool ok = false;
        server = std::make_unique<XTCPServer>(0, XNETWORK_PROTOCOL_KALTOR_3RD_PARTY, ok);
        EXPECT_TRUE(ok);
        server->listeners.add(&service);
        server->startThread();
    }
    ~RunningService()
    {
        server->XstopServer();
        server->XstopThread(120000);
    }
    XKaltor3rdPartyControlService service;
    std::unique_ptr<XTCPServer> server;
};
} // namespace

TEST(XKaltor3rdPartyControlService, ConnectionsAreNumberedAndEachLineIsAnsweredByTheListenerCalledLast)
{
    XTestLogCapture log;
    AnsweringListener first("FIRST\r"), second("SECOND-LONGER\r");
    RunningService running;
    running.service.XaddListener(&first);
    running.service.XaddListener(&second); // called first; first is called last and has the last word

    XLoopbackPeer a(running.server->port), b(running.server->port);
    ASSERT_TRUE(a.connected && b.connected);
    ASSERT_TRUE(XwaitUntil([&] { return first.createdIDs().size() == 2; }, C_eventWait));
    EXPECT_EQ(second.createdIDs(), first.createdIDs());
    juce::Array<int> ids = first.createdIDs();
    ids.sort();
    EXPECT_EQ(ids, juce::Array<int>({ 1, 2 }));

    ASSERT_TRUE(a.send("VOL?\r"));
    EXPECT_EQ(a.read(6), "FIRST\r");
    ASSERT_TRUE(b.send("\r\rMUTE 1\r"));
    EXPECT_EQ(b.read(6), "FIRST\r");
    EXPECT_EQ(first.lines, juce::StringArray({ "VOL?\r", "MUTE 1\r" }));
    EXPECT_EQ(running.service.XgetConnectionCount(), 2);

    // A closed connection is announced with its number, which is free again for the next one.
    const int closedID = first.lineConnections[0];
    a.close();
    for (int tick = 0; tick < 8 && first.removedIDs().isEmpty(); ++tick)
    {
        XwaitUntil([&] { return !first.removedIDs().isEmpty(); }, 1000);
        running.server->XtimerCallback();
    }
    ASSERT_EQ(first.removedIDs(), juce::Array<int>({ closedID }));
    EXPECT_EQ(second.removedIDs(), juce::Array<int>({ closedID }));
    XLoopbackPeer c(running.server->port);
    ASSERT_TRUE(XwaitUntil([&] { return first.createdIDs().size() == 3; }, C_eventWait));
    EXPECT_EQ(first.createdIDs()[2], closedID);
    EXPECT_EQ(log.count("Cannot location connection"), 0);
}

TEST(XKaltor3rdPartyControlService, AReplyBeyondTheBufferIsNotSentAndOneThatFillsItIs)
{
    struct Case
    {
        int reportedLength;
        bool sent;
    };
    for (const Case& c : { Case { 1025, false }, Case { 1024, true } })
    {
        SCOPED_TRACE(c.reportedLength);
        XTestLogCapture log;
        AnsweringListener listener(std::string(1024, 'r'), c.reportedLength);
        RunningService running;
        running.service.XaddListener(&listener);
        XLoopbackPeer peer(running.server->port);
        ASSERT_TRUE(peer.send("STATUS?\r"));
        ASSERT_TRUE(XwaitUntil([&] { return listener.lineCount() == 1; }, C_eventWait));
        if (c.sent)
            EXPECT_EQ(peer.read(1024), std::string(1024, 'r'));
        else
        {
            // The next line is answered normally: nothing of the refused reply came before it.
            listener.answerWith("ok", 2);
            ASSERT_TRUE(peer.send("STATUS?\r"));
            EXPECT_EQ(peer.read(2), "ok");
        }
        EXPECT_EQ(log.count("XKaltor3rdPartyControlService::XtcpMessageHandler: reply message larger than provided "
                            "buffer"),
                  c.sent ? 0 : 1);
    }
}

TEST(XKaltor3rdPartyControlService, AConnectionThatOpensWithAnHTTPRequestIsClosedUnread)
{
    // A page in a browser on the network can send a request whose body holds command lines to
    // the port; its head is no command line, and nothing after it is read as one.
    const std::string head = "POST /control HTTP/1.1\r\nHost: 198.51.100.2:19152\r\nContent-Type: text/plain\r\n"
                             "Content-Length: 18\r\n\r\n";
    const std::vector<std::vector<std::string>> cases = {
        { head + "POWER ON\r" + "VOL 5\r" },                            // head and body in one segment
        { head, "POWER ON\r", "VOL 5\r" },                              // the body in later segments
        { "PO", "ST /control HT", "TP/1.1\r\n", "POWER ON\r" },          // the request line in pieces
        { "GET / HTTP/1.1\r\nHost: 198.51.100.2\r\n", "POWER ON\r" },   // a head never ended
        { "\r\nOPTIONS * HTTP/1.1\r\n" },                                // after line ends
    };
    XTestLogCapture log;
    AnsweringListener listener("OK\r");
    RunningService running;
    running.service.XaddListener(&listener);
    for (const auto& sends : cases)
        EXPECT_TRUE(XclosedWithoutAnswer(running.server->port, sends)) << sends.front().substr(0, 16);
    EXPECT_EQ(listener.lineCount(), 0);
    const juce::String line = "XTCPKaltor3rdPartyControlProcessor->run: Connection from 127.0.0.1 does not start "
                              "with a frame. Closing connection on port " + juce::String(running.server->port);
    EXPECT_TRUE(XwaitUntil([&] { return log.count(line) == (int) cases.size(); })) << log.count(line);

    // A controller that starts with a command line is served, whatever its later lines hold, and
    // so is one whose first word happens to be a method's.
    XLoopbackPeer controller(running.server->port);
    ASSERT_TRUE(controller.send("\r\rVOL?\r"));
    EXPECT_EQ(controller.read(3), "OK\r");
    ASSERT_TRUE(controller.send("POST / HTTP/1.1\r"));
    EXPECT_EQ(controller.read(3), "OK\r");
    XLoopbackPeer getter(running.server->port);
    ASSERT_TRUE(getter.send("GET"));
    ASSERT_TRUE(getter.send(" VOL 5\r"));
    EXPECT_EQ(getter.read(3), "OK\r");
    EXPECT_EQ(listener.lines, juce::StringArray({ "VOL?\r", "POST / HTTP/1.1\r", "GET VOL 5\r" }));
    EXPECT_EQ(log.count(line), (int) cases.size());
}

TEST(XKaltor3rdPartyControlService, WithoutListenersNothingIsAnswered)
{
    RunningService running;
    XLoopbackPeer peer(running.server->port);
    ASSERT_TRUE(peer.send("VOL?\r"));
    EXPECT_EQ(peer.read(1, 300), "");
}

TEST(XKaltor3rdPartyControlService, ARemovalOfAConnectionItNeverNumberedIsLoggedAndAnnouncedToNobody)
{
    XTestLogCapture log;
    XKaltor3rdPartyControlService service;
    AnsweringListener listener("x");
    service.XaddListener(&listener);

    XTCPKaltor3rdPartyControlProcessor numbered(new juce::StreamingSocket(), nullptr);
    XTCPKaltor3rdPartyControlProcessor stranger(new juce::StreamingSocket(), nullptr);
    service.XtcpConnectionCreatedHandler(&numbered, 0);
    service.XtcpConnectionCreatedHandler(&numbered, 0); // the same processor again
    ASSERT_EQ(numbered.connectionID.load(), 1);
    EXPECT_EQ(log.count("duplicate TCP connection detected. ignore this new one!"), 1);

    stranger.connectionID = 1; // claims the number of another connection
    service.XtcpConnectionRemovedHandler(&stranger, 0);
    EXPECT_EQ(log.count("XKaltorService::XtcpConnectionRemovedHandler: Cannot location connection to remote. Ignore!"),
              1);
    EXPECT_TRUE(listener.removedIDs().isEmpty());
    EXPECT_EQ(service.XgetConnectionCount(), 1);

    // The number stays with its connection: a new one gets the next.
    XTCPKaltor3rdPartyControlProcessor next(new juce::StreamingSocket(), nullptr);
    service.XtcpConnectionCreatedHandler(&next, 0);
    EXPECT_EQ(next.connectionID.load(), 2);
    service.XtcpConnectionRemovedHandler(&numbered, 0);
    EXPECT_EQ(listener.removedIDs(), juce::Array<int>({ 1 }));
}
