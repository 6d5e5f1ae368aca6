#include <gtest/gtest.h>
#include "gui/toolkit/XMouseMoveEventFilter.h"

#include <array>
#include <functional>
#include <memory>

namespace
{
/** Runs the message loop until done() or two seconds have passed; done()'s last answer. */
bool XwaitFor(const std::function<bool()>& done)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 2000;
    while (!done() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    return done();
}

struct XRecordingListener : XMouseFilterEventListener
{
    void XmouseFilterEventHandler(DormekMouseEventType type, int a, int b, int c, int d) override
    {
        ++calls;
        last = { (int) type, a, b, c, d };
        deliveredAt = juce::Time::getMillisecondCounterHiRes();
        if (onCall)
            onCall();
    }
    int calls = 0;
    std::array<int, 5> last {};
    double deliveredAt = 0;
    std::function<void()> onCall;
};

class XMouseMoveEventFilterTest : public ::testing::Test
{
protected:
    void TearDown() override { XMouseMoveEventFilter::XdeleteInstance(); }
    XMouseMoveEventFilter* filter = XMouseMoveEventFilter::XgetInstance();
};
} // namespace

TEST_F(XMouseMoveEventFilterTest, BurstOfTenGivesOneDeliveryOfTheNewestAfterTheDelay)
{
    XRecordingListener listener;
    filter->XaddMouseFilterListener(&listener);
    filter->XaddMouseFilterListener(&listener); // twice: still one entry
    const double firstPost = juce::Time::getMillisecondCounterHiRes();
    for (int i = 1; i <= 10; ++i)
        filter->XpostMouseEvent(i == 10 ? XMOUSE_EVENT_SELECTION_RECTANGLE : XMOUSE_EVENT_MOVED, i, 2 * i, -i, 0);
    ASSERT_TRUE(XwaitFor([&] { return listener.calls > 0; }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(150); // nothing more comes
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.last, (std::array<int, 5> { 2, 10, 20, -10, 0 }));
    // Delivered once the delay from the first posting has run, not at a later posting.
    EXPECT_GE(listener.deliveredAt - firstPost, 30.0);
}

TEST_F(XMouseMoveEventFilterTest, CancelAndAnEmptyListDeliverNothing)
{
    XRecordingListener listener;
    filter->XaddMouseFilterListener(&listener);
    filter->XpostMouseEvent(XMOUSE_EVENT_THUMB, 1, 2, 0, 0);
    filter->XcancelMouseEvent();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(150);
    EXPECT_EQ(listener.calls, 0);

    // A posting left pending by a listener that went at its mouse-up reaches the ones still there.
    XRecordingListener staying;
    filter->XaddMouseFilterListener(&staying);
    filter->XpostMouseEvent(XMOUSE_EVENT_SELECTION_RECTANGLE, 5, 6, 7, 8);
    filter->XremoveMouseFilterListener(&listener);
    ASSERT_TRUE(XwaitFor([&] { return staying.calls == 1; }));
    EXPECT_EQ(listener.calls, 0);

    filter->XremoveMouseFilterListener(&staying);
    filter->XpostMouseEvent(XMOUSE_EVENT_MOVED, 1, 1, 1, 1); // nobody registered: no effect
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    EXPECT_EQ(staying.calls, 1);
}

TEST_F(XMouseMoveEventFilterTest, ListenersLeavingOrDeletedDuringDeliveryAreNeverCalledAfter)
{
    // Registered first..last; the delivery runs last first. The last leaves and removes the
    // middle one; the first one is still told, nobody twice, the removed one not at all.
    XRecordingListener first, middle, last;
    for (auto* l : { &first, &middle, &last })
        filter->XaddMouseFilterListener(l);
    last.onCall = [&] {
        filter->XremoveMouseFilterListener(&last);
        filter->XremoveMouseFilterListener(&middle);
    };
    filter->XpostMouseEvent(XMOUSE_EVENT_MOVED, 3, 4, 0, 0);
    ASSERT_TRUE(XwaitFor([&] { return first.calls == 1; }));
    EXPECT_EQ(last.calls, 1);
    EXPECT_EQ(middle.calls, 0);

    // A listener deleted while registered (here by another listener during the delivery) is
    // taken out by its own destructor and receives nothing.
    auto doomed = std::make_unique<XRecordingListener>();
    XRecordingListener killer;
    filter->XaddMouseFilterListener(doomed.get());
    filter->XaddMouseFilterListener(&killer);
    killer.onCall = [&] { doomed.reset(); };
    filter->XpostMouseEvent(XMOUSE_EVENT_MOVED, 9, 9, 0, 0);
    ASSERT_TRUE(XwaitFor([&] { return first.calls == 2; }));
    EXPECT_EQ(killer.calls, 1);
    EXPECT_EQ(doomed, nullptr);
}
