// UDP servers on loopback and on the namespace's contained interface: framing of each kind,
// message filters, sends from the server's socket, processor reuse, retirement and bound, and
// stopping while a frame is being delivered. Peers are raw datagram sockets.
#include <gtest/gtest.h>

#include <dirent.h>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/XLuaNetworkListener.h"
#include "net/XNetworkThreadCleanupManager.h"
#include "net/XUDPClient.h"
#include "net/XUDPServer.h"
#include "tests/support/XDatagramPeer.h"
#include "tests/support/XLoopbackPeer.h"
#include "tests/support/XPoolTestSupport.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XThreadWakeUps.h"

namespace
{
// Kept as a separate string so that text can follow it by concatenation. Written inside one
// literal, a hex digit after \x1b would become part of the escape.
const std::string ESC = "\x1b";
const std::string CR = "\r";
const char* const C_interfaceAddress = "198.51.100.2";

// A service as the server sees it: records every datagram handed on; can hold handlers.
class RecordingListener : public XServerListener, public XDeliveryHold
{
public:
    void XtcpConnectionCreatedHandler(XTCPProcessor*, int) override {}
    void XtcpConnectionRemovedHandler(XTCPProcessor*, int) override {}
    // Answers with a reply length of 0, so the caller gets a defined value and nothing to send
    // back.
    void XtcpMessageHandler(int, juce::MemoryBlock&, unsigned int, juce::MemoryBlock&, unsigned int* replyLength,
                            unsigned char*) override
    {
        *replyLength = 0;
    }
    // Runs on a processor's thread. The frame is recorded before the handler returns, so count()
    // can reach its target while the processor is still busy; tests that need a free processor
    // also wait for allIdle().
    void XudpMessageHandler(juce::MemoryBlock& message, unsigned int length, unsigned char*) override
    {
        XenterDelivery();
        {
            // The lock covers only the recording and is released before XleaveDelivery, so a test
            // can read the frames while a handler is still inside.
            std::lock_guard<std::mutex> guard(lock);
            frames.emplace_back(static_cast<const char*>(message.getData()), length);
        }
        XleaveDelivery();
    }

    std::vector<std::string> received()
    {
        // Returns a copy made under the lock, because a processor may append a frame while the
        // test is still looking at the result.
        std::lock_guard<std::mutex> guard(lock);
        return frames;
    }
    size_t count()
    {
        std::lock_guard<std::mutex> guard(lock);
        return frames.size();
    }
    bool contains(const std::string& frame)
    {
        std::lock_guard<std::mutex> guard(lock);
        return std::find(frames.begin(), frames.end(), frame) != frames.end();
    }
private:
    std::mutex lock;
    std::vector<std::string> frames;
};

// A server of one kind on a port of the system's choice (or a given one), started as its owner
// starts it, and stopped and deleted as its owner does.
template <class Server>
struct RunningServer
{
    // With start set to false a test can add listeners or change limits before the server's thread
    // exists, and then calls startThread itself.
    explicit RunningServer(int fixedPort = 0, bool start = true)
    {
        bool ok = false;
        server = std::make_unique<Server>(fixedPort, ok);
        EXPECT_TRUE(ok);
        // The port is read back from the socket, since a fixedPort of 0 says nothing about the one
        // the system chose. Without a socket it is -1.
        port = server->socket != nullptr ? server->socket->XgetBoundPort() : -1;
        server->serverListeners.add(&listener);
        if (start)
            server->startThread();
    }
    ~RunningServer() { stop(); }
    // Can be called more than once: reset() leaves server null, and the destructor's later call
    // then returns at once. The order matters, as XstopServer ends the receiving, XstopThread
    // waits for the thread, and only then is the object deleted.
    void stop()
    {
        if (server == nullptr)
            return;
        server->XstopServer();
        EXPECT_TRUE(server->XstopThread(10000));
        server.reset();
    }
    int processorCount()
    {
        // The server's own thread and the timer callback change the list of processors, so even
        // reading its size needs serverLock.
        const juce::ScopedLock guard(server->serverLock);
        return server->processors.size();
    }
    // True when no processor is busy, and also when there are none. Tests call it together with a
    // delivery count, because on its own it would be true before the first frame has arrived.
    bool allIdle()
    {
        const juce::ScopedLock guard(server->serverLock);
        for (auto* processor : server->processors)
        {
            // Taken inside serverLock, which keeps the processor in the list while its busy flag
            // is read. Code that needs both locks should take them in this same order, or two
            // threads could wait for each other.
            const juce::ScopedLock processorGuard(processor->processorLock);
            if (processor->busy)
                return false;
        }
        return true;
    }

    // Lives longer than the server, because the destructor runs stop() before the members are
    // destroyed. It can still be read after an explicit stop().
    RecordingListener listener;
    std::unique_ptr<Server> server;
    int port = -1;
};

bool haveContainedInterface()
{
    // An empty broadcast address means that no interface has this address; the broadcast test is
    // then skipped instead of failing.
    return XDatagramSocket::XinterfaceBroadcastAddress(C_interfaceAddress).isNotEmpty();
}

// Linux shows each thread of a process as a directory under /proc/self/task, so counting the
// entries counts the threads. The result is a snapshot, and 0 if the folder cannot be opened.
int threadsOfThisProcess()
{
    int count = 0;
    if (auto* folder = ::opendir("/proc/self/task"))
    {
        while (auto* entry = ::readdir(folder))
            if (entry->d_name[0] != '.')
                ++count;
        ::closedir(folder);
    }
    return count;
}

// Turns (start, length) pairs into readable text, so that a failed comparison shows the frames
// themselves. For the bytes noise, ESC, Ok, space, CR the pair (5, 5) gives the five bytes from
// ESC to CR in brackets; no pairs give an empty string.
std::string framesText(const std::vector<std::pair<unsigned int, unsigned int>>& frames, const std::string& bytes)
{
    std::string text;
    for (auto& frame : frames)
        text += "[" + bytes.substr(frame.first, frame.second) + "]";
    return text;
}
} // namespace

// ------------------------------------------------------------------------------------------------ frame readers

struct KaltorFramingCase
{
    const char* name;
    std::string datagram;
    std::string frames; // each frame in brackets
};

// GoogleTest finds this overload by argument type and prints the case's name with a failure, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const KaltorFramingCase& c, std::ostream* os)
{
    *os << c.name;
}

class XUDPKaltorFraming : public ::testing::TestWithParam<KaltorFramingCase>
{
};

TEST_P(XUDPKaltorFraming, CutsEveryCompleteFrameOfOneDatagram)
{
    const auto& c = GetParam();
    std::vector<std::pair<unsigned int, unsigned int>> frames;
    // position carries the search from one call to the next, so it is set to 0 once per datagram
    // and must not be reset in the loop. start and length are valid only after a call that
    // returned true.
    unsigned int position = 0, start = 0, length = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.datagram.data());
    while (XUDPKaltorServer::XfindNextFrame(bytes, (unsigned int) c.datagram.size(), position, start, length))
        frames.emplace_back(start, length);
    EXPECT_EQ(framesText(frames, c.datagram), c.frames);
}

// A frame runs from the first ESC to the next CR, both included. A CR before the ESC does not
// count, and a second ESC inside a frame is ordinary content: ESC a ESC b CR is one frame of five
// bytes. An ESC with no CR after it gives nothing. The lambda uses the name as the test's suffix,
// so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Datagrams, XUDPKaltorFraming,
    ::testing::Values(
        KaltorFramingCase { "TwoFrames", ESC + "Get /A:1" + CR + ESC + "Ok " + CR,
                            "[" + ESC + "Get /A:1" + CR + "][" + ESC + "Ok " + CR + "]" },
        KaltorFramingCase { "NoCarriageReturn", ESC + "Get /A:1", "" },
        KaltorFramingCase { "SecondWithoutCarriageReturn", ESC + "Ok " + CR + ESC + "Get", "[" + ESC + "Ok " + CR + "]" },
        KaltorFramingCase { "TextBeforeEscape", "noise" + ESC + "Ok " + CR, "[" + ESC + "Ok " + CR + "]" },
        KaltorFramingCase { "CarriageReturnBeforeEscape", CR + "x" + ESC + "Ok " + CR, "[" + ESC + "Ok " + CR + "]" },
        KaltorFramingCase { "EscapeInsideFrame", ESC + "a" + ESC + "b" + CR, "[" + ESC + "a" + ESC + "b" + CR + "]" },
        KaltorFramingCase { "Empty", "", "" }),
    [](const ::testing::TestParamInfo<KaltorFramingCase>& info) { return std::string(info.param.name); });

// The two bytes after the start byte hold L, high byte first, and the whole frame is L + 2 bytes
// long: 04 00 03 7f 05 has L = 3 and length 5. A result of 0 means that the datagram holds no
// valid frame.
TEST(XUDPBrivantaServer, FrameLengthComesFromTheLengthFieldAndTheEndByte)
{
    struct Case
    {
        std::string datagram;
        unsigned int expected;
    };
    // Each string is built with an explicit size because it contains a zero byte, at which a plain
    // literal would end. In the third case L = 5 asks for 7 bytes and only 5 are there; the last
    // case ends before its length field is complete.
    const std::vector<Case> cases {
        { std::string("\x04\x00\x03\x7f\x05", 5), 5 },          // L = 3
        { std::string("\x04\x00\x03\x7f\x05zz", 7), 5 },        // bytes after the frame are ignored
        { std::string("\x04\x00\x05\x01\x05", 5), 0 },          // too short for its length field
        { std::string("\x04\x00\x03\x7f\x06", 5), 0 },          // wrong end byte
        { std::string("\x05\x00\x03\x7f\x05", 5), 0 },          // wrong start byte
        { std::string("\x04\xff\xff", 3), 0 },                  // extended length never fits a datagram
        { std::string("\x04\x00", 2), 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(XUDPBrivantaServer::XgetFrameLength(reinterpret_cast<const unsigned char*>(c.datagram.data()),
                                                      (unsigned int) c.datagram.size()),
                  c.expected)
            << juce::String::toHexString(c.datagram.data(), (int) c.datagram.size());
}

// ------------------------------------------------------------------------------------------------ servers on loopback

TEST(XUDPKaltorServer, TwoFramesInOneDatagramGiveTwoDeliveriesAndOneWithoutCarriageReturnNone)
{
    RunningServer<XUDPKaltorServer> running;
    XDatagramPeer device;
    const std::string first = ESC + "HeartBeat /Int/SrcMac:00-1A-2B-3C-4D-5E" + CR;
    const std::string second = ESC + "Ok " + CR;
    // Sent first on purpose: if its bytes were kept for the next datagram, they would be joined to
    // the front of the HeartBeat frame, and the exact comparison with first would fail.
    ASSERT_TRUE(device.sendTo(ESC + "Get /Dev/Name", running.port)); // no CR: nothing
    ASSERT_TRUE(device.sendTo("text" + first + second + ESC + "Get", running.port));
    ASSERT_TRUE(XwaitUntil([&] { return running.listener.count() == 2; }));
    // Looked up without regard to order, because two frames can be delivered by two processors at
    // the same time.
    EXPECT_TRUE(running.listener.contains(first));
    EXPECT_TRUE(running.listener.contains(second));

    // The marker is sent after the incomplete texts. Once it has arrived, a total of 3 shows that
    // neither of them was delivered, without waiting for a fixed time.
    const std::string marker = ESC + "Run /Dev/NetlistRun" + CR;
    ASSERT_TRUE(device.sendTo(marker, running.port));
    ASSERT_TRUE(XwaitUntil([&] { return running.listener.contains(marker); }));
    EXPECT_EQ(running.listener.count(), 3u);
}

TEST(XUDPBrivantaServer, FrameIsDeliveredWholeAndFiltersAreAskedOnlyWhenEnabled)
{
    struct DropOwnFrames : XMessageFilterListener
    {
        void XcheckMessageFilter(XNetworkProtocol protocol, void* frame, unsigned int length, bool* drop) override
        {
            ++asked;
            EXPECT_EQ(protocol, XNETWORK_PROTOCOL_BRIVANTA);
            // The length is checked before the fourth byte is read. A frame with 0xAA there is
            // dropped, which fits own (04 00 03 aa 05) and not other, whose fourth byte is 01.
            if (length > 3 && static_cast<unsigned char*>(frame)[3] == 0xAA)
                *drop = true;
        }
        std::atomic<int> asked { 0 };
    } filter;

    const std::string own("\x04\x00\x03\xaa\x05", 5);
    const std::string other("\x04\x00\x04\x01\x02\x05trailing", 13);
    XDatagramPeer device;
    {
        RunningServer<XUDPBrivantaServer> running(0, false);
        running.server->XaddMessageFilterListener(&filter);
        // Adding the same listener twice must leave one entry; otherwise each frame would be put
        // to it twice.
        running.server->XaddMessageFilterListener(&filter);
        EXPECT_EQ(running.server->messageFilterListeners.size(), 1);
        running.server->startThread();
        ASSERT_TRUE(device.sendTo(own, running.port));
        ASSERT_TRUE(XwaitUntil([&] { return running.listener.count() == 1; }));
        // With filtering off, own is delivered although the filter would drop it, and the filter
        // is not asked at all. The counter therefore enters the second block at 0.
        EXPECT_EQ(filter.asked.load(), 0);
    }
    {
        RunningServer<XUDPBrivantaServer> running(0, false);
        running.server->XaddMessageFilterListener(&filter);
        running.server->messageFilterEnabled = true;
        running.server->startThread();
        ASSERT_TRUE(device.sendTo(own, running.port));
        ASSERT_TRUE(device.sendTo(other, running.port));
        ASSERT_TRUE(XwaitUntil([&] { return running.listener.count() == 1; }));
        // L is 4 in this frame, so 6 bytes are delivered and the trailing text is cut off. Both
        // frames were put to the filter, own was dropped, and the one delivery left is other.
        EXPECT_EQ(running.listener.received()[0], other.substr(0, 6));
        EXPECT_EQ(filter.asked.load(), 2);
    }
}

class LuaDriver : public XLuaNetworkListener
{
public:
    void XtcpLuaConnectionCreatedHandler(int, int, XTCPProcessor*, int) override {}
    void XtcpLuaConnectionRemovedHandler(int, int, XTCPProcessor*, int) override {}
    void XtcpLuaMessageHandler(int, int, juce::MemoryBlock&, unsigned int) override {}
    void XtcpLuaClientMessageHandler(int, void*, int) override {}
    // Puts the server's ID in front of the bytes, so that one string comparison checks both the ID
    // and the content.
    void XudpLuaMessageHandler(int serverID, juce::MemoryBlock& message, unsigned int length) override
    {
        std::lock_guard<std::mutex> guard(lock);
        datagrams.push_back(std::to_string(serverID) + ":" + std::string(static_cast<const char*>(message.getData()), length));
    }
    std::vector<std::string> received()
    {
        std::lock_guard<std::mutex> guard(lock);
        return datagrams;
    }

private:
    std::mutex lock;
    std::vector<std::string> datagrams;
};

TEST(XUDPControllerServer, DatagramIsOneMessageCutTo1024BytesAndAnEmptyOneIsNone)
{
    RunningServer<XUDPControllerServer> controller;
    // Not started yet, because the ID and the driver have to be in place before the first datagram
    // can be handed on.
    RunningServer<XUDPLuaServer> lua(0, false);
    LuaDriver driver;
    lua.server->luaServerID = 7;
    lua.server->luaListeners.add(&driver);
    lua.server->startThread();

    XDatagramPeer device;
    std::string large(1500, 'x');
    // Marks the last byte that must survive: index 1023 is byte 1024. A cut one byte too early
    // would lose the y, and one too late would add an x; both fail the comparison.
    large[1023] = 'y';
    for (int port : { controller.port, lua.port })
    {
        // The empty datagram goes first, so a delivery made for it would count towards the two
        // expected ones and show up in the checks below.
        ASSERT_TRUE(device.sendTo("", port));
        ASSERT_TRUE(device.sendTo(large, port));
        // A CR in the middle does not split the message here, unlike with the ESC and CR framing:
        // the whole datagram is one message.
        ASSERT_TRUE(device.sendTo("A\rB", port));
    }
    ASSERT_TRUE(XwaitUntil([&] { return controller.listener.count() == 2 && driver.received().size() == 2; }));
    const auto frames = controller.listener.received();
    EXPECT_TRUE(controller.listener.contains(large.substr(0, 1024)));
    EXPECT_TRUE(controller.listener.contains("A\rB"));
    const auto datagrams = driver.received();
    EXPECT_NE(std::find(datagrams.begin(), datagrams.end(), "7:" + large.substr(0, 1024)), datagrams.end());
    EXPECT_NE(std::find(datagrams.begin(), datagrams.end(), "7:A\rB"), datagrams.end());
    EXPECT_EQ(lua.listener.count(), 0u); // the Lua kind hands datagrams to its drivers only
}

TEST(XUDPServer, SendsUpTo2048BytesFromItsOwnPort)
{
    XTestLogCapture log;
    RunningServer<XUDPKaltorServer> running;
    XDatagramPeer device;
    std::string exact(2048, 'a');
    // 2048 is the largest size accepted, and the comparison below shows that it arrives in one
    // piece.
    EXPECT_TRUE(running.server->XsendMessage("127.0.0.1", device.port, exact.data(), 2048));
    std::string received;
    ASSERT_TRUE(device.receive(received));
    EXPECT_EQ(received, exact);

    std::string tooLong(2049, 'b');
    EXPECT_FALSE(running.server->XsendMessage("127.0.0.1", device.port, tooLong.data(), 2049));
    EXPECT_EQ(log.count("XUDPServer->XsendMessage: Message size \"2049\" exceed system maximum of \"2048\""), 1);
    // A length of 0 is reported as success, yet nothing is sent. The failed receive covers this
    // call and the refused one of 2049 bytes before it.
    EXPECT_TRUE(running.server->XsendMessage("127.0.0.1", device.port, tooLong.data(), 0));
    EXPECT_FALSE(device.receive(received, 100));
}

TEST(XUDPServer, UnboundPortLeavesTheServerWithoutSocket)
{
    XTestLogCapture log;
    // Starts as true, so that the false checked below must come from the constructor. Port 70000
    // cannot be bound, as UDP ports end at 65535.
    bool ok = true;
    XUDPKaltorServer server(70000, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(server.socket, nullptr);
    EXPECT_EQ(log.count("XUDPServer->XUDPServer: Cannot create datagram and bind to port 70000. Abort!"), 1);
    // Starting and stopping must also work without a socket: run() logs the port and returns,
    // XstopThread finds the thread finished, and XstopServer only logs.
    server.startThread();
    EXPECT_TRUE(server.XstopThread(5000));
    EXPECT_EQ(log.count("XUDPKaltorServer->run: Not able to run UDP Server Thread on port 70000"), 1);
    server.XstopServer();
    EXPECT_EQ(log.count("XUDPServer->XstopServer: No socket to stop on port 70000"), 1);
}

// ------------------------------------------------------------------------------------------------ processors

TEST(XUDPServer, ProcessorIsReusedAndRetiredOnTheEleventhIdleTick)
{
    RunningServer<XUDPKaltorServer> running;
    XDatagramPeer device;
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(device.sendTo(ESC + "Ok " + std::to_string(i) + CR, running.port));
        // Waits for the idle processor as well as for the delivery. If the next frame came while
        // the handler was still returning, the server would add a second processor and the count
        // of 1 below would fail.
        ASSERT_TRUE(XwaitUntil([&] { return running.listener.count() == (size_t) i + 1 && running.allIdle(); }));
    }
    EXPECT_EQ(running.processorCount(), 1);

    // The callback is called directly, so the test does not depend on real time. After 10 idle
    // ticks the processor is still there; the eleventh removes it.
    for (int tick = 1; tick <= 10; ++tick)
        running.server->XtimerCallback();
    EXPECT_EQ(running.processorCount(), 1);
    running.server->XtimerCallback();
    EXPECT_EQ(running.processorCount(), 0);

    // A new frame gets a new processor.
    ASSERT_TRUE(device.sendTo(ESC + "Ok again" + CR, running.port));
    ASSERT_TRUE(XwaitUntil([&] { return running.listener.count() == 4; }));
    EXPECT_EQ(running.processorCount(), 1);
}

TEST(XUDPServer, ServersAndTheirProcessorsShowInTheSystemUnderTheirPortAlsoOneTheSystemChose)
{
    // What a debugger lists: each server's thread and the thread that delivers its datagrams, by
    // their system names, for two servers on ports of the system's choice (as the panel's VO232
    // reply port is), running side by side.
    struct NamingListener : RecordingListener
    {
        void XudpMessageHandler(juce::MemoryBlock& message, unsigned int length, unsigned char* flags) override
        {
            // Read inside the handler, so thread-self is the thread that delivers the datagram.
            // The file ends with a newline, hence trimEnd. Linux keeps at most 15 characters of a
            // thread's name: "UDP proc :" has 10, which leaves just enough room for a port of five
            // digits.
            const juce::String name = juce::File("/proc/thread-self/comm").loadFileAsString().trimEnd();
            {
                std::lock_guard<std::mutex> guard(namesLock);
                names.push_back(name);
            }
            // Forwarded only after the name is stored, so a count() of 1 guarantees that seen()
            // already holds the name.
            RecordingListener::XudpMessageHandler(message, length, flags);
        }
        std::vector<juce::String> seen()
        {
            std::lock_guard<std::mutex> guard(namesLock);
            return names;
        }
        std::mutex namesLock;
        std::vector<juce::String> names;
    };
    const auto shown = [] {
        juce::StringArray names;
        for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
            names.add(task.getChildFile("comm").loadFileAsString().trimEnd());
        return names;
    };
    NamingListener naming[2]; // outlives the servers
    RunningServer<XUDPKaltorServer> first(0, false), second(0, false);
    RunningServer<XUDPKaltorServer>* servers[2] = { &first, &second };
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_GT(servers[i]->port, 0);
        EXPECT_EQ(servers[i]->server->XgetSystemName(), "UDP srv :" + juce::String(servers[i]->port));
        servers[i]->server->serverListeners.add(&naming[i]);
        servers[i]->server->startThread();
    }
    ASSERT_NE(first.port, second.port);
    XDatagramPeer device;
    for (int i = 0; i < 2; ++i)
    {
        const juce::String port(servers[i]->port);
        SCOPED_TRACE(port.toStdString());
        // Polled, because a new thread's name may not be visible yet when startThread returns.
        EXPECT_TRUE(XwaitUntil([&] { return shown().contains("UDP srv :" + port); })) << shown().joinIntoString(", ");
        ASSERT_TRUE(device.sendTo(ESC + "Ok" + CR, servers[i]->port));
        ASSERT_TRUE(XwaitUntil([&] { return naming[i].count() == 1; }));
        EXPECT_EQ(naming[i].seen(), std::vector<juce::String> { "UDP proc :" + port });
    }
}

TEST(XUDPServer, BusyProcessorIsNeverRetiredAndTheNextFrameGetsASecondOne)
{
    RunningServer<XUDPKaltorServer> running;
    XDatagramPeer device;
    // Set before the first frame is sent, so that its handler cannot finish early and leave a free
    // processor for the second frame.
    running.listener.hold();
    ASSERT_TRUE(device.sendTo(ESC + "Ok 1" + CR, running.port));
    ASSERT_TRUE(XwaitUntil([&] { return running.listener.inside == 1; }));
    ASSERT_TRUE(device.sendTo(ESC + "Ok 2" + CR, running.port));
    ASSERT_TRUE(XwaitUntil([&] { return running.listener.inside == 2; }));
    EXPECT_EQ(running.processorCount(), 2);
    // 20 ticks are well past the eleven that retire an idle processor, so only the busy state can
    // have kept these two.
    for (int tick = 0; tick < 20; ++tick)
        running.server->XtimerCallback();
    EXPECT_EQ(running.processorCount(), 2);
    running.listener.letGo();
    ASSERT_TRUE(XwaitUntil([&] { return running.listener.count() == 2; }));
}

TEST(XUDPServer, BurstOf1000DatagramsStaysWithinTheProcessorBound)
{
    XTestLogCapture log;
    RunningServer<XUDPKaltorServer> running(0, false);
    running.server->maximumProcessors = 4;
    running.server->startThread();
    XDatagramPeer device;
    // The tick and the clean-up threads exist before the count is taken.
    XNetworkTimerManager::XgetInstance();
    XNetworkThreadCleanupManager::XgetInstance();
    ASSERT_TRUE(XwaitUntil([&] { return running.server->isThreadRunning(); }));
    const int before = threadsOfThisProcess();

    // Held handlers keep each processor busy with its first frame, so the number of processors
    // must climb to its maximum and the frames after that have to be dropped.
    running.listener.hold();
    std::atomic<bool> sending { true };
    std::thread sender([&] {
        for (int i = 0; i < 1000; ++i)
            device.sendTo(ESC + "HeartBeat /Sys/Status:" + std::to_string(i) + CR, running.port);
        sending = false;
    });
    // The peak is sampled during the sending, while waiting for the first drops, and 50 times more
    // afterwards, since a surplus thread might live only briefly.
    int peak = 0;
    while (sending)
        peak = juce::jmax(peak, threadsOfThisProcess());
    sender.join();
    // While the handlers hold every processor, the server drops what it cannot hand on.
    EXPECT_TRUE(XwaitUntil([&] {
        peak = juce::jmax(peak, threadsOfThisProcess());
        return running.processorCount() == 4 && running.server->droppedFrames.load() > 0;
    }, 20000));
    for (int sample = 0; sample < 50; ++sample)
        peak = juce::jmax(peak, threadsOfThisProcess());

    EXPECT_LE(peak, before + 1 + 4); // the sender's thread and the processors

    running.listener.letGo();
    // The backlog in the socket drains; then a new datagram finds room and a free processor.
    auto accounted = [&] { return running.listener.count() + running.server->droppedFrames.load(); };
    auto last = accounted();
    // Two equal readings 100 ms apart count as settled. Without this wait the marker could arrive
    // while all 4 processors are busy and be dropped itself.
    ASSERT_TRUE(XwaitUntil([&] {
        juce::Thread::sleep(100);
        const auto now = accounted();
        const bool settled = now == last;
        last = now;
        return settled;
    }, 20000));
    const std::string marker = ESC + "Run /Dev/NetlistRun" + CR;
    ASSERT_TRUE(device.sendTo(marker, running.port));
    ASSERT_TRUE(XwaitUntil([&] { return running.listener.contains(marker) && running.allIdle(); }, 20000));
    // 1000 datagrams and the marker make 1001. The sum may be smaller, because the system can
    // discard datagrams when the socket's buffer is full, and the server does not see those.
    EXPECT_LE(running.listener.count() + running.server->droppedFrames.load(), 1001u);
    // The 4 frames held by the processors and the marker are the least that must have been
    // delivered.
    EXPECT_GE(running.listener.count(), 5u);
    EXPECT_LE(running.processorCount(), 4);

    running.server->XtimerCallback();
    EXPECT_EQ(log.count("datagrams dropped on port " + juce::String(running.port) + ": all 4 processors busy"), 1)
        << log.lines().joinIntoString("\n");
    // No frame has been dropped since the last report, so this tick must not add another line.
    running.server->XtimerCallback();
    EXPECT_EQ(log.count("datagrams dropped on port"), 1); // reported once
}

TEST(XUDPServer, NoFrameIsHandedOnAfterStopAndDeletionWaitsForADeliveryInProgress)
{
    RunningServer<XUDPKaltorServer> running;
    XDatagramPeer device;
    running.listener.hold();
    ASSERT_TRUE(device.sendTo(ESC + "Ok 1" + CR, running.port));
    ASSERT_TRUE(XwaitUntil([&] { return running.listener.inside == 1; }));

    // Called while the first frame is still held inside the handler. The list of processors is
    // empty at once, although one of them is still delivering.
    running.server->XstopServer();
    EXPECT_EQ(running.processorCount(), 0); // handed to the clean-up, still delivering
    ASSERT_TRUE(device.sendTo(ESC + "Ok 2" + CR, running.port));

    // Runs on another thread because it is expected to block. stop() calls XstopServer again, so
    // that call has to tolerate being repeated.
    auto deletion = std::async(std::launch::async, [&] { running.stop(); });
    // A timeout is the wanted result here: the deletion must not finish while a handler is still
    // using the listener. After letGo() it has to finish.
    EXPECT_EQ(deletion.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    running.listener.letGo();
    EXPECT_EQ(deletion.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // Exactly one frame: the held delivery was completed, and the datagram sent after XstopServer
    // was not handed on.
    EXPECT_EQ(running.listener.received(), std::vector<std::string> { ESC + "Ok 1" + CR });
}

// A receive loop with nothing to read sleeps until a datagram or its stop comes: it hands the next
// datagram on at once, and XstopServer alone (no stop request of the thread) ends it.
template <class Server>
void sleepsAnswersAtOnceAndEndsOnTheStop(const std::string& frame)
{
    // Taken before the server is created, so that the threads found later are those started for
    // this test and not ones left from earlier tests.
    const auto threadsBefore = XwakeUpsByThread();
    RunningServer<Server> running;
    XDatagramPeer device;
    ASSERT_TRUE(device.sendTo(frame, running.port));
    ASSERT_TRUE(XwaitUntil([&] { return running.listener.count() == 1 && running.allIdle(); }));
    // Read after the first delivery, because a processor's thread exists only once a frame has
    // needed it.
    const auto added = XthreadsAddedSince(threadsBefore); // the server's and its processor's
    ASSERT_GE(added.size(), 2u);

    // Half a second without traffic: the loops that looked every 20 ms and 50 ms woke 35 times.
    // The bound leaves room for a sanitizer's own wake-ups.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Polling every 20 ms and every 50 ms would give 25 and 10 wake-ups in this half second, so a
    // return to either loop brings the sum close to or above the limit.
    EXPECT_LE(XwakeUpsSince(added), 10);
    ASSERT_TRUE(device.sendTo(frame, running.port));
    ASSERT_TRUE(XwaitUntil([&] { return running.listener.count() == 2; }));

    // XstopThread is deliberately not called before this check: the thread has to end through
    // XstopServer alone. The destructor makes the complete stop later.
    running.server->XstopServer();
    EXPECT_TRUE(XwaitUntil([&] { return !running.server->isThreadRunning(); }, 10000));
}

TEST(XUDPServer, AnIdleReceiveLoopSleepsAnswersADatagramAtOnceAndEndsOnTheStop)
{
    sleepsAnswersAtOnceAndEndsOnTheStop<XUDPKaltorServer>(ESC + "Ok " + CR);
    sleepsAnswersAtOnceAndEndsOnTheStop<XUDPBrivantaServer>(std::string("\x04\x00\x03\x11\x05", 5));
}

// ------------------------------------------------------------------------------------------------ shared port and broadcasts

TEST(XUDPServer, TwoServersAndAnIndependentSocketOnOnePortEachReceiveABroadcast)
{
    if (!haveContainedInterface())
        GTEST_SKIP() << "no contained interface " << C_interfaceAddress;
    RunningServer<XUDPKaltorServer> first;
    // Binds to the port that first already uses, so the test also shows that the servers' sockets
    // share a port.
    RunningServer<XUDPKaltorServer> second(first.port);
    XDatagramPeer independent(first.port);
    ASSERT_TRUE(independent.bound);

    XUDPClient client;
    {
        const juce::ScopedLock guard(client.clientLock);
        // The flag is set by hand under clientLock, and no start method of the client is called
        // before the send.
        client.running = true;
    }
    const std::string heartbeat = ESC + "HeartBeat /Int/SrcMac:00-1A-2B-3C-4D-5E" + CR;
    // Sent through the contained interface, so the broadcast stays within it. One datagram has to
    // reach three sockets, each with its own copy; if the port were not shared for broadcasts,
    // only some of them would receive it.
    ASSERT_TRUE(client.XsendMessageToInterface(XUDPClientConnection::C_broadcastIP, C_interfaceAddress, first.port,
                                               (void*) heartbeat.data(), (unsigned int) heartbeat.size()));
    ASSERT_TRUE(XwaitUntil([&] { return first.listener.count() == 1 && second.listener.count() == 1; }));
    std::string received;
    ASSERT_TRUE(independent.receive(received));
    EXPECT_EQ(received, heartbeat);
    EXPECT_EQ(first.listener.received()[0], heartbeat);
    client.XstopClient();
}
