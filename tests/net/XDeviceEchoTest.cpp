// The echo prober of the devices the pools wait for, against the host of a network of the test's
// own: its answers are counted by the echo they answer, its silence from the newest echo answered,
// and a device heard on TCP long after its echo fell silent is taken not to answer echoes.

#include <gtest/gtest.h>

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
