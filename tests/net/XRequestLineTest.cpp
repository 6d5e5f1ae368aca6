// The request line over bytes, without sockets: a scripted connection feeds it frames of a small
// family ("Rx" reads x and is answered "Vx=..."; "W..." sets a value, "C..." is a command, both
// answered by a bare "OK" or "ERR", a command "Cq" also by its own "Dq"; the look "K" is answered
// "KA"), callers on their own threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/XRequestLine.h"
#include "tests/support/XLoopbackPeer.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
using Line = XRequestLine;
using Fit = XRequestLine::XFit;
using Kind = XRequestLine::XKind;
using Outcome = XRequestLine::XOutcome;

bool is(const unsigned char* bytes, size_t length, const char* text)
{
    return length == std::strlen(text) && std::memcmp(bytes, text, length) == 0;
}

Fit toyFit(const unsigned char* request, size_t requestLength, const unsigned char* frame, size_t frameLength)
{
    if (requestLength == 0 || frameLength == 0)
        return Fit::fitsNot;
    const bool bare = is(frame, frameLength, "OK") || is(frame, frameLength, "ERR");
    if (request[0] == 'R')
    {
        // "Rx" names "Vx=...".
        const std::string target(reinterpret_cast<const char*>(request) + 1, requestLength - 1);
        const std::string text(reinterpret_cast<const char*>(frame), frameLength);
        if (text.rfind("V" + target + "=", 0) == 0)
            return Fit::names;
        return bare ? Fit::couldBe : Fit::fitsNot;
    }
    if (request[0] == 'C' && frameLength == requestLength && frame[0] == 'D'
        && std::memcmp(frame + 1, request + 1, requestLength - 1) == 0)
        return Fit::names; // "Cq" names "Dq"
    if (request[0] == 'K')
        return is(frame, frameLength, "KA") ? Fit::names : bare ? Fit::couldBe : Fit::fitsNot;
    return bare ? Fit::couldBe : Fit::fitsNot;
}

const char* nameOf(Outcome outcome)
{
    switch (outcome)
    {
        case Outcome::waiting: return "waiting";
        case Outcome::replied: return "replied";
        case Outcome::dropped: return "dropped";
        case Outcome::cut: return "cut";
        case Outcome::unwritten: return "unwritten";
        case Outcome::owed: return "owed";
        case Outcome::failed: return "failed";
        case Outcome::timedOut: return "timedOut";
        case Outcome::stopped: return "stopped";
    }
    return "?";
}

/** The connection's part, scripted: frames the test gives are read by whoever holds the reader's
    part; writes are recorded in the order made. */
class XScriptedWire : public Line::XWire
{
public:
    explicit XScriptedWire(Line& owner) : line(owner) { line.XsetWire(*this); }

    long long XreadStep(int milliseconds) override
    {
        std::unique_lock<std::mutex> guard(lock);
        ++steps;
        changed.wait_for(guard, std::chrono::milliseconds(milliseconds), [&] { return !frames.empty() || lost; });
        if (lost)
            return -1;
        while (!frames.empty())
        {
            const auto frame = frames.front();
            frames.pop_front();
            guard.unlock();
            line.XframeCame(reinterpret_cast<const unsigned char*>(frame.data()), frame.size());
            guard.lock();
        }
        return 0;
    }
    bool XwriteLook(const unsigned char*, size_t, std::vector<unsigned char>& look) override
    {
        look.assign({ 'K' });
        noteWritten("K");
        return true;
    }
    void XgiveUp() override { ++giveUps; }

    void give(const std::string& frame)
    {
        {
            const std::lock_guard<std::mutex> guard(lock);
            frames.push_back(frame);
        }
        changed.notify_all();
    }
    void lose()
    {
        {
            const std::lock_guard<std::mutex> guard(lock);
            lost = true;
        }
        changed.notify_all();
    }
    void noteWritten(const std::string& request)
    {
        const std::lock_guard<std::mutex> guard(lock);
        written.push_back(request);
    }
    std::vector<std::string> writtenSoFar()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return written;
    }
    bool hasWritten(const std::string& request)
    {
        const auto all = writtenSoFar();
        return std::find(all.begin(), all.end(), request) != all.end();
    }

    std::atomic<int> giveUps { 0 };
    std::atomic<long> steps { 0 };

private:
    Line& line;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::string> frames;
    std::vector<std::string> written;
    bool lost = false;
};

struct XAnswer
{
    Outcome outcome = Outcome::waiting;
    std::string reply;
};

/** One caller's request on its own thread, written as soon as the line gives it its turn. */
std::future<XAnswer> ask(Line& line, XScriptedWire& wire, Kind kind, const std::string& bytes,
                         unsigned int replyMilliseconds = 30000)
{
    return std::async(std::launch::async, [&line, &wire, kind, bytes, replyMilliseconds] {
        XAnswer answer;
        auto ticket = line.XaskTurn(kind, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                    replyMilliseconds);
        if (!line.XisMyTurn(ticket))
        {
            answer.outcome = line.XoutcomeOf(ticket);
            return answer;
        }
        wire.noteWritten(bytes);
        line.XwriteEnded(ticket, true, true);
        std::vector<unsigned char> reply;
        answer.outcome = line.XawaitReply(ticket, reply);
        answer.reply.assign(reply.begin(), reply.end());
        return answer;
    });
}

/** ask, once the line has had the request written. */
std::future<XAnswer> askWritten(Line& line, XScriptedWire& wire, Kind kind, const std::string& bytes,
                                unsigned int replyMilliseconds = 30000)
{
    auto pending = ask(line, wire, kind, bytes, replyMilliseconds);
    EXPECT_TRUE(XwaitUntil([&] { return wire.hasWritten(bytes); })) << bytes << " not written";
    return pending;
}

XAnswer outcomeOf(std::future<XAnswer>& pending)
{
    if (pending.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
        return {};
    return pending.get();
}

struct XRequestCase
{
    const char* name;
    std::vector<std::pair<Kind, std::string>> requests; ///< asked in order, each once the one before is written
    bool lookFirst;                                     ///< the first (a read) gets its look before the next is asked
    std::vector<std::string> frames;                    ///< what the device answers, in order
    std::vector<std::pair<Outcome, std::string>> expected;
    bool outOfTurn;
};

} // namespace

TEST(XRequestLineTest, EachReplyGoesToTheRequestItNamesAndWhatCannotBeToldEndsUnknown)
{
    const XRequestCase cases[] = {
        { "in turn", { { Kind::read, "Rx" }, { Kind::value, "W1" } }, false, { "Vx=1", "OK" },
          { { Outcome::replied, "Vx=1" }, { Outcome::replied, "OK" } }, false },
        { "write answered before the read: held until the read's named reply", { { Kind::read, "Rx" }, { Kind::value, "W1" } },
          false, { "ERR", "Vx=1" }, { { Outcome::replied, "Vx=1" }, { Outcome::replied, "ERR" } }, false },
        { "two bare answers alike go one to each", { { Kind::read, "Rx" }, { Kind::value, "W1" } }, false, { "OK", "OK" },
          { { Outcome::replied, "OK" }, { Outcome::replied, "OK" } }, false },
        { "two bare answers that differ: the read asked again, the value owed", { { Kind::read, "Rx" }, { Kind::value, "W1" } },
          false, { "ERR", "OK" }, { { Outcome::dropped, "" }, { Outcome::owed, "" } }, true },
        { "a look answered ERR beside a write: the write is never shown refused",
          { { Kind::read, "Rx" }, { Kind::value, "W1" } }, true, { "Vx=1", "ERR", "OK" },
          { { Outcome::replied, "Vx=1" }, { Outcome::owed, "" } }, true },
        { "a look answered by name leaves the bare answer to the write", { { Kind::read, "Rx" }, { Kind::value, "W1" } }, true,
          { "Vx=1", "OK", "KA" }, { { Outcome::replied, "Vx=1" }, { Outcome::replied, "OK" } }, false },
        { "the look's answer before the read's: the read was dropped", { { Kind::read, "Rx" } }, true, { "KA" },
          { { Outcome::dropped, "" } }, false },
        { "a later request's named reply before the read's: the read is dropped, the device out of turn",
          { { Kind::read, "Rx" }, { Kind::command, "Cq" } }, false, { "Dq", "Vx=2" },
          { { Outcome::dropped, "" }, { Outcome::replied, "Dq" } }, true },
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        XTestLogCapture log;
        Line line(toyFit, "device 1");
        XScriptedWire wire(line);
        std::vector<std::future<XAnswer>> pending;
        for (size_t i = 0; i < row.requests.size(); ++i)
        {
            pending.push_back(ask(line, wire, row.requests[i].first, row.requests[i].second));
            ASSERT_TRUE(XwaitUntil([&] { return wire.hasWritten(row.requests[i].second); }));
            if (i == 0 && row.lookFirst)
                ASSERT_TRUE(XwaitUntil([&] { return wire.hasWritten("K"); }));
        }
        for (auto& frame : row.frames)
            wire.give(frame);
        for (size_t i = 0; i < pending.size(); ++i)
        {
            const auto answer = outcomeOf(pending[i]);
            EXPECT_STREQ(nameOf(row.expected[i].first), nameOf(answer.outcome)) << "request " << i;
            EXPECT_EQ(row.expected[i].second, answer.reply) << "request " << i;
        }
        EXPECT_EQ(row.outOfTurn, line.XisOutOfTurn());
        // The step after: the next request goes and gets its own reply.
        auto next = ask(line, wire, Kind::read, "Ry");
        ASSERT_TRUE(XwaitUntil([&] { return wire.hasWritten("Ry"); }));
        wire.give("Vy=7");
        const auto answer = outcomeOf(next);
        EXPECT_STREQ("replied", nameOf(answer.outcome));
        EXPECT_EQ("Vy=7", answer.reply);
    }
}

TEST(XRequestLineTest, AFrameFittingNoneIsDroppedAndTheDeviceIsServedOneAtATime)
{
    XTestLogCapture log;
    Line line(toyFit, "device 1");
    XScriptedWire wire(line);
    auto read = askWritten(line, wire, Kind::read, "Rx");
    wire.give("Vz=3"); // another target's value: nobody's
    ASSERT_TRUE(XwaitUntil([&] { return line.XisOutOfTurn(); }));
    EXPECT_TRUE(XwaitUntil([&] { return log.count("Dropped a frame from device 1 that answers nothing awaited") == 1; }));

    // One at a time now: the write waits for the read's reply.
    auto write = ask(line, wire, Kind::value, "W1");
    // It waits for its turn (a turn is given as it is asked, or at a change of the wire).
    ASSERT_TRUE(XwaitUntil([&] { return line.XwaitingCount() == 1; }));
    EXPECT_FALSE(wire.hasWritten("W1"));
    wire.give("Vx=1");
    EXPECT_EQ("Vx=1", outcomeOf(read).reply);
    ASSERT_TRUE(XwaitUntil([&] { return wire.hasWritten("W1"); }));
    wire.give("OK");
    EXPECT_STREQ("replied", nameOf(outcomeOf(write).outcome));

    // Until the connection is made again.
    line.XrenewConnection();
    EXPECT_FALSE(line.XisOutOfTurn());
}

TEST(XRequestLineTest, AConnectionEndingUnderRequestsEndsEachAsItsKindAsks)
{
    XTestLogCapture log;
    Line line(toyFit, "device 1");
    XScriptedWire wire(line);
    auto read = askWritten(line, wire, Kind::read, "Rx");
    auto write = askWritten(line, wire, Kind::value, "W1");
    auto command = ask(line, wire, Kind::command, "Cq"); // waits: one other request on the wire
    auto secondRead = ask(line, wire, Kind::read, "Ry");
    ASSERT_TRUE(XwaitUntil([&] { return line.XwaitingCount() == 2; })); // both wait for their turn
    EXPECT_FALSE(wire.hasWritten("Cq"));
    wire.lose();
    EXPECT_STREQ("failed", nameOf(outcomeOf(read).outcome));
    EXPECT_STREQ("owed", nameOf(outcomeOf(write).outcome));
    EXPECT_STREQ("unwritten", nameOf(outcomeOf(command).outcome));
    EXPECT_STREQ("unwritten", nameOf(outcomeOf(secondRead).outcome));

    // A command written when its connection ends is told failed, never sent again.
    Line other(toyFit, "device 2");
    XScriptedWire otherWire(other);
    auto written = askWritten(other, otherWire, Kind::command, "Cq");
    other.XendConnection();
    EXPECT_STREQ("failed", nameOf(outcomeOf(written).outcome));
    // Nothing is taken until the connection is made again.
    auto after = ask(other, otherWire, Kind::read, "Rx");
    EXPECT_STREQ("unwritten", nameOf(outcomeOf(after).outcome));
}

TEST(XRequestLineTest, AReplyWaitRunningOutGivesTheConnectionUpAndOwesTheWriteBehindIt)
{
    XTestLogCapture log;
    Line line(toyFit, "device 1");
    XScriptedWire wire(line);
    auto read = askWritten(line, wire, Kind::read, "Rx", 300);
    auto write = askWritten(line, wire, Kind::value, "W1");
    EXPECT_STREQ("timedOut", nameOf(outcomeOf(read).outcome));
    EXPECT_STREQ("owed", nameOf(outcomeOf(write).outcome));
    EXPECT_EQ(1, wire.giveUps.load());
}

TEST(XRequestLineTest, AStopEndsEveryWaiterAtOnceAndNothingReadsOrSpinsAfterIt)
{
    XTestLogCapture log;
    Line line(toyFit, "device 1");
    XScriptedWire wire(line);
    auto read = askWritten(line, wire, Kind::read, "Rx");
    auto write = askWritten(line, wire, Kind::value, "W1");
    auto queued = ask(line, wire, Kind::read, "Ry");
    ASSERT_TRUE(XwaitUntil([&] { return line.XwaitingCount() == 1; })); // the queued read waits for its turn

    const auto started = std::chrono::steady_clock::now();
    line.Xstop();
    for (auto* pending : { &read, &write, &queued })
        EXPECT_STREQ("stopped", nameOf(outcomeOf(*pending).outcome));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    // No reader is left in its part, so none can turn: the wire is read no more.
    EXPECT_TRUE(XwaitUntil([&] { return !line.XisReading(); }, 1000));
    const auto stepsAfterStop = wire.steps.load();
    EXPECT_EQ(line.XwaitingCount(), 0u);
    EXPECT_EQ(wire.steps.load(), stepsAfterStop);
    auto late = ask(line, wire, Kind::value, "W2");
    EXPECT_STREQ("stopped", nameOf(outcomeOf(late).outcome));
    EXPECT_FALSE(wire.hasWritten("W2"));
}

TEST(XRequestLineTest, ACommandNeverGoesBesideALookWhoseBareAnswerItCouldTake)
{
    XTestLogCapture log;
    Line line(toyFit, "device 1");
    XScriptedWire wire(line);
    auto read = askWritten(line, wire, Kind::read, "Rx");
    ASSERT_TRUE(XwaitUntil([&] { return wire.hasWritten("K"); }));
    auto command = ask(line, wire, Kind::command, "Cq");
    ASSERT_TRUE(XwaitUntil([&] { return line.XwaitingCount() == 1; })); // it waits for its turn
    EXPECT_FALSE(wire.hasWritten("Cq"));
    wire.give("Vx=1");
    wire.give("ERR"); // the look's: nobody else awaits a bare answer
    EXPECT_EQ("Vx=1", outcomeOf(read).reply);
    ASSERT_TRUE(XwaitUntil([&] { return wire.hasWritten("Cq"); }));
    wire.give("OK");
    const auto answer = outcomeOf(command);
    EXPECT_STREQ("replied", nameOf(answer.outcome));
    EXPECT_EQ("OK", answer.reply);
}
