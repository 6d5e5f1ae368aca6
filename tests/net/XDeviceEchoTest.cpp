// The echo prober of the devices the pools wait for, against the host of a network of the test's
// own: its answers are counted by the echo they answer, its silence from the newest echo answered,
// and a device heard on TCP long after its echo fell silent is taken not to answer echoes.

#include <gtest/gtest.h>

#include <vector>

#include "net/XDeviceEcho.h"
#include "tests/support/XLoopbackPeer.h"
#include "tests/support/XOwnNetwork.h"
#include "tests/support/XPortBlackHole.h"

namespace
{
/** Looks at the device as often as the poll goes (the echoes keep their own pace) until
    done(figures) or the limit; the last figures. */
XDeviceEcho::XFigures lookUntil(const std::function<bool(const XDeviceEcho::XFigures&)>& done, int limitMilliseconds,
                                juce::uint32 sinceAcknowledged = 1500)
{
    XDeviceEcho::XFigures figures;
    XwaitUntil(
        [&] {
            figures = XDeviceEcho::XlookAt("127.0.0.1", 1, sinceAcknowledged);
            return done(figures);
        },
        limitMilliseconds);
    return figures;
}
} // namespace

TEST(XDeviceEcho, AnswersCountFromTheEchoTheyAnswerAndSilenceFromTheNewestAnswered)
{
    XOwnNetwork network;
    if (!network.entered)
        GTEST_SKIP() << network.why;
    const auto noCut = XPortBlackHole::XwhyNoneCanBeCut();
    if (noCut.isNotEmpty())
        GTEST_SKIP() << noCut.toStdString();
    if (!XDeviceEcho::XlookAt("127.0.0.1", 1, 1500).available)
        GTEST_SKIP() << "no echo socket may be opened here (neither a datagram one nor a raw one)";

    auto figures = lookUntil([](const XDeviceEcho::XFigures& f) { return f.answers && f.silentMilliseconds < 500; }, 3000);
    EXPECT_TRUE(figures.answers);
    EXPECT_LT(figures.silentMilliseconds, 500u);

    // The host cut from the network: no echo passes.
    XPortBlackHole hole(9);
    ASSERT_TRUE(hole.open()) << hole.why.toStdString();
    const auto cut = juce::Time::getMillisecondCounter();
    figures = lookUntil(
        [](const XDeviceEcho::XFigures& f) {
            return f.silentMilliseconds >= XDeviceEcho::C_echoSilenceMilliseconds
                   && f.unanswered >= XDeviceEcho::C_unansweredEchoes;
        },
        6000, 60000); // its TCP silent as long
    const auto took = juce::Time::getMillisecondCounter() - cut;
    EXPECT_GE(figures.silentMilliseconds, XDeviceEcho::C_echoSilenceMilliseconds);
    EXPECT_GE(figures.unanswered, XDeviceEcho::C_unansweredEchoes);
    // Counted from the newest echo answered, before the cut: never more than the time since.
    EXPECT_LE(figures.silentMilliseconds, took + 300);
    EXPECT_GE(took, XDeviceEcho::C_echoSilenceMilliseconds - 300);
    EXPECT_TRUE(figures.answers); // known to answer: its silence tells

    // The step after: the echo passes again and is answered within a look or two.
    ASSERT_TRUE(hole.close());
    figures = lookUntil([](const XDeviceEcho::XFigures& f) { return f.silentMilliseconds < 500; }, 2000);
    EXPECT_LT(figures.silentMilliseconds, 500u);
    EXPECT_EQ(figures.unanswered, 0);

    // Heard on TCP a moment ago while its echo has been silent for seconds: the device answers
    // echoes no more, and TCP alone will tell.
    ASSERT_TRUE(hole.open());
    figures = lookUntil([](const XDeviceEcho::XFigures& f) { return !f.answers; }, 8000, 0);
    EXPECT_FALSE(figures.answers);
    ASSERT_TRUE(hole.close());
    XDeviceEcho::XforgetAll();
}

TEST(XDeviceEcho, ReadsAnAnswerOnlyWhenItsWholeHeaderStandsInTheDatagram)
{
    const std::vector<unsigned char> icmp { 0, 0, 0x12, 0x34, 0x56, 0x78, 0x00, 0x2a };
    std::vector<unsigned char> ip { 0x45, 0, 0, 28, 0, 0, 0, 0, 64, 1, 0, 0, 127, 0, 0, 1, 127, 0, 0, 1 };
    auto join = [](std::vector<unsigned char> a, const std::vector<unsigned char>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    auto request = icmp;
    request[0] = 8;
    auto shortHeader = join(ip, icmp);
    shortHeader[0] = 0x44; // a header length below the fixed part's
    auto longHeader = join(ip, icmp);
    longHeader[0] = 0x4f; // a header of 60 bytes, longer than the datagram
    struct Case
    {
        const char* what;
        std::vector<unsigned char> bytes;
        bool withIPHeader;
        bool taken;
    };
    const Case cases[] = {
        { "an answer", icmp, false, true },
        { "an answer behind its IP header", join(ip, icmp), true, true },
        { "an echo request", request, false, false },
        { "an answer cut short", std::vector<unsigned char>(icmp.begin(), icmp.begin() + 7), false, false },
        { "an IP header alone", ip, true, false },
        { "an IP header shorter than its fixed part", shortHeader, true, false },
        { "an IP header longer than the datagram", longHeader, true, false },
        { "nothing", {}, false, false },
    };
    for (const auto& c : cases)
    {
        juce::uint16 identifier = 0, sequence = 0;
        EXPECT_EQ(XDeviceEcho::XreadAnswer(c.bytes.data(), c.bytes.size(), c.withIPHeader, identifier, sequence), c.taken)
            << c.what;
        if (c.taken)
        {
            EXPECT_EQ(identifier, 0x5678) << c.what;
            EXPECT_EQ(sequence, 0x2a) << c.what;
        }
    }
}
