// The acceptance peers' own codec against byte strings of the wire format: stuffing, frames of
// each payload kind, file targets, and the client over a real loopback connection.
#include <gtest/gtest.h>

#include "tests/support/XAcceptanceWire.h"
#include "tests/support/XLoopbackSockets.h"

#include <thread>

namespace
{
// Takes ints because a value such as 0xF2 in a list of signed chars would be a narrowing error.
// Zero bytes are kept, since each value is pushed singly.
std::string bytesOf(std::initializer_list<int> values)
{
    std::string out;
    for (const int v : values)
        out.push_back((char) v);
    return out;
}

// Both ends are included. The int counter can pass 255, so a run up to 255 ends.
std::string run(int from, int to)
{
    std::string out;
    for (int v = from; v <= to; ++v)
        out.push_back((char) v);
    return out;
}

// XOR with 0x0D turns only 0x00 into 0x0D, so data without zero bytes comes out without a CR.
std::string masked(const std::string& data)
{
    std::string out;
    for (const char c : data)
        out.push_back((char) ((unsigned char) c ^ 0x0D));
    return out;
}
} // namespace

TEST(XAcceptanceWireTest, StuffingMatchesTheWorkedExamplesBothWays)
{
    struct Case
    {
        std::string data, encoded;
    };
    // The expected bytes are consistent overhead byte stuffing with every byte then XORed with
    // 0x0D. For 11 00 22 33 00 the stuffed form is 02 11 03 22 33 01, each count giving the
    // distance to the next zero or the end; masked, it is 0F 1C 0E 2F 3E 0C. The 254 and 255 byte
    // runs sit at the limit of one block: count FF (masked F2) covers 254 bytes and stands for no
    // zero, so another count must follow.
    const Case cases[] = {
        { bytesOf({ 0x11, 0x00, 0x22, 0x33, 0x00 }), bytesOf({ 0x0F, 0x1C, 0x0E, 0x2F, 0x3E, 0x0C }) },
        { bytesOf({ 0x00 }), bytesOf({ 0x0C, 0x0C }) },
        { bytesOf({ 0x05 }), bytesOf({ 0x0F, 0x08 }) },
        { run(1, 254), bytesOf({ 0xF2 }) + masked(run(1, 254)) + bytesOf({ 0x0C }) },
        { run(1, 255), bytesOf({ 0xF2 }) + masked(run(1, 254)) + bytesOf({ 0x0F, 0xF2 }) },
        { std::string(), bytesOf({ 0x0C }) },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(XacceptanceStuff(c.data), c.encoded);
        // CR ends a frame, so one inside the payload would cut the frame short.
        EXPECT_EQ(c.encoded.find('\r'), std::string::npos);
        std::string back;
        EXPECT_TRUE(XacceptanceUnstuff(c.encoded, back));
        EXPECT_EQ(back, c.data);
    }
    // A run that reaches past the end is refused.
    std::string partial;
    // The byte is 0x07, which unmasks to a count of 10: nine more bytes are promised and none
    // follow.
    EXPECT_FALSE(XacceptanceUnstuff(bytesOf({ 0x0F ^ 0x0D ^ 0x05 }), partial));
}

TEST(XAcceptanceWireTest, FramesOfEachKindMatchTheWorkedExamples)
{
    const std::string esc = "\x1b", cr = "\r", nul(1, '\0');
    struct Case
    {
        XAcceptanceFrame frame;
        std::string bytes;
    };
    // Message ID 0 leaves the "<...>" part out. String values each end in a NUL, which comes
    // before the ";" or CR, while numeric values have none.
    const Case cases[] = {
        { { "Set", 0, { { "/Dev/CurrentPreset", "3" } } }, esc + "Set /Dev/CurrentPreset:3" + cr },
        { { "Set", 12, { { "/Dev/CurrentPreset", "3" } } }, esc + "Set <12>/Dev/CurrentPreset:3" + cr },
        { { "Set", 0, { { "/Dev/Mute", "1" }, { "/Dev/CurrentPreset", "3" } } },
          esc + "Set /Dev/Mute:1;/Dev/CurrentPreset:3" + cr },
        { { "SetStr", 0, { { "/Dev/Name", "Lobby" }, { "/Dev/Model", "X" } } },
          esc + "SetStr /Dev/Name:Lobby" + nul + ";/Dev/Model:X" + nul + cr },
        { { "Ok", 0, {} }, esc + "Ok " + cr },
        { { "Error", 0, { { "/Int/Error", "10" } } }, esc + "Error /Int/Error:10" + cr },
        { { "Upload", 0, { { "/Dev/Netlist", bytesOf({ 0x11, 0x00, 0x22, 0x33, 0x00 }) } } },
          esc + "Upload /Dev/Netlist:" + bytesOf({ 0x0F, 0x1C, 0x0E, 0x2F, 0x3E, 0x0C }) + cr },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(XacceptanceEncode(c.frame), c.bytes);
        XAcceptanceFrame back;
        ASSERT_TRUE(XacceptanceDecode(c.bytes, back)) << c.frame.word;
        EXPECT_EQ(back.word, c.frame.word);
        EXPECT_EQ(back.messageID, c.frame.messageID);
        EXPECT_EQ(back.segments, c.frame.segments);
    }
    // An "Ok" read as the binary answer of a download carries the unstuffed chunk.
    XAcceptanceFrame download;
    // "Ok" alone does not tell how its values are coded, so the caller names the kind. Here "x\ry"
    // travels as 09 75 00 74, without a CR.
    ASSERT_TRUE(XacceptanceDecode(esc + "Ok /a:" + XacceptanceStuff("x\ry") + cr, XAcceptanceKind::binary, download));
    EXPECT_EQ(download.valueOf("/a"), "x\ry");
    // Not frames: no ESC, no CR, a segment without ":".
    XAcceptanceFrame broken;
    for (const std::string& bytes : { std::string("Ok \r"), esc + "Ok ", esc + "Set /Dev/Mute" + cr })
        EXPECT_FALSE(XacceptanceDecode(bytes, broken));
}

TEST(XAcceptanceWireTest, FileTargetsCarryTheChunkRange)
{
    // The numbers are start, end and total size in bytes, with the end one past the last byte:
    // this is the second 1048576-byte chunk of 3000000.
    EXPECT_EQ(XacceptanceFileTarget("/x/file.bin", 1048576, 2097152, 3000000), "/x/file.bin[1048576 2097152 3000000]");
    std::string path;
    uint64_t start = 0, end = 0, total = 0;
    ASSERT_TRUE(XacceptanceSplitFileTarget("hello_world[0 1024 4096]", path, start, end, total));
    EXPECT_EQ(path, "hello_world");
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 1024u);
    EXPECT_EQ(total, 4096u);
    // In turn: a number too few, no range, a part that is no number, and no closing bracket.
    for (const char* bad : { "name[0 10]", "name", "name[0 x 5]", "name[0 1 2" })
        EXPECT_FALSE(XacceptanceSplitFileTarget(bad, path, start, end, total)) << bad;
}

TEST(XAcceptanceWireTest, ClientReadsAnswersSplitAcrossWritesAndSkipsKeepAlives)
{
    int port = 0;
    // Listening starts before the thread does, so the client can connect even if accept has not
    // yet been reached.
    const int listener = XlistenOnLoopback(port, 1);
    std::thread server([listener] {
        const int peer = ::accept(listener, nullptr, nullptr);
        char buffer[256];
        const auto n = ::recv(peer, buffer, sizeof(buffer), 0);
        const std::string request(buffer, n > 0 ? (size_t) n : 0);
        // A request that differs in any byte gets the Error answer, so the test fails on the
        // reply's word. The literal "\x1b" stands apart from "Error" because E is a hex digit and
        // would be read into the escape.
        const std::string answer = request == "\x1bGetStr /Dev/Name:" + std::string(1, '\0') + "\r"
                                       ? "\x1bKeepAlive \r\x1bOk /Dev/Name:Lob" + std::string("by") + std::string(1, '\0')
                                       : "\x1b" "Error /Int/Error:1";
        ::send(peer, answer.data(), answer.size(), 0);
        // The pause lets the client read an answer that still lacks its CR, so it has to keep the
        // partial frame until the rest comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::send(peer, "\r", 1, 0);
        ::close(peer);
    });
    XAcceptanceClient client;
    ASSERT_TRUE(client.connect("127.0.0.1", port));
    XAcceptanceFrame reply;
    ASSERT_TRUE(client.request({ "GetStr", 0, { { "/Dev/Name", "" } } }, reply, 5000));
    EXPECT_EQ(reply.word, "Ok");
    EXPECT_EQ(reply.valueOf("/Dev/Name"), "Lobby");
    // The peer sends nothing after the one answer and closes, so no further frame can be had.
    EXPECT_FALSE(client.receive(reply, XAcceptanceKind::numeric, 500));
    // The thread uses the listener in accept, so it is joined before the socket is closed.
    server.join();
    ::close(listener);
}
