// The Dormek value proxy of a Kaltor parameter against devices that tell a value of the control on
// their update connection some time after answering each Set: the value held before that Set
// (50, 150 or 300 ms late), their own limit, another panel's change, the Set's own value, or
// nothing. After a drag of several Sets, and after the user's next touch, the proxy shows what the
// device holds. All on loopback.
#include <gtest/gtest.h>

#include <algorithm>

#include "proxy/XDSPDormekProxy.h"
#include "tests/proxy/XValueProxyNetworkSupport.h"
#include "tests/proxy/XValueProxyTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

using namespace proxy_test;

namespace
{
/** What the device tells after answering a Set. */
enum class Tells
{
    olderValue, ///< the value it held before that Set (it holds the Set's value)
    ownLimit,   ///< the Set's value kept within 20..60, which it holds
    otherPanel, ///< 50, another panel's change, which it holds from then on
    setValue,   ///< the Set's own value
    nothing
};

/** A Kaltor device that holds what it is set (within its limit, for ownLimit) and, lateMs after
    answering each Set, tells one value of that control on its update connection. */
struct TellingKaltorDevice
{
    TellingKaltorDevice(long long key, Tells what, int lateMs) : answers(key), tells(what), late(lateMs)
    {
        answers.control.setResponder([this](const std::string& frame) { return answer(frame); });
    }

    std::string answer(const std::string& frame)
    {
        if (frame.rfind("\x1bSet ", 0) == 0)
        {
            XKaltorWireSegments set;
            const auto blank = frame.find(' ');
            XsplitKaltorSegments(frame.substr(blank + 1, frame.size() - blank - 2), set);
            for (auto& segment : set)
            {
                const std::string before = held(segment.first);
                int value = std::stoi(segment.second);
                if (tells == Tells::ownLimit)
                    value = std::clamp(value, 20, 60);
                answers.setValue(segment.first, std::to_string(value));
                if (tells != Tells::nothing)
                    tellLater(segment.first, tells == Tells::olderValue   ? before
                                             : tells == Tells::otherPanel ? "50"
                                             : tells == Tells::setValue   ? segment.second
                                                                          : std::to_string(value));
            }
        }
        return answers.answer(frame); // "Ok" for a Set, the value held for a Get
    }

    std::string held(const std::string& target)
    {
        std::lock_guard<std::mutex> guard(answers.lock);
        return answers.values.count(target) != 0 ? answers.values[target] : "0";
    }

    /** The device changes the control itself and tells it at once. */
    void tellNow(const std::string& target, const std::string& value)
    {
        answers.setValue(target, value);
        answers.update.push(kaltor_wire::numericFrame("Update", { { target, value } }));
    }

    /** Nothing is left to tell. */
    bool quiet() { return teller.quiet(); }

    int getsOf(const std::string& target) { return (int) answers.framesOf(answers.control, "Get", target).size(); }
    int setsOf(const std::string& target) { return (int) answers.framesOf(answers.control, "Set", target).size(); }
    bool hasSet(const std::string& target, int value)
    {
        for (auto& frame : answers.framesOf(answers.control, "Set", target))
            if (frame.find(":" + std::to_string(value) + "\r") != std::string::npos)
                return true;
        return false;
    }

    KaltorValueDevice answers;

private:
    void tellLater(const std::string& target, const std::string& value)
    {
        teller.after(late, [this, target, value] {
            if (tells == Tells::otherPanel)
                answers.setValue(target, value);
            answers.update.push(kaltor_wire::numericFrame("Update", { { target, value } }));
        });
    }

    const Tells tells;
    const int late;

public:
    LateTeller teller; // last: it ends before the device
};

class DormekValueProxyKaltorTold : public ::testing::Test
{
protected:
    XTestAppFolder folder;
    XTestLogCapture log;
    KaltorValueNetwork network;
};
} // namespace

TEST_F(DormekValueProxyKaltorTold, AfterADragAndAfterTheNextTouchTheControlShowsWhatTheDeviceHolds)
{
    const struct
    {
        const char* what;
        Tells tells;
        int late;
    } cases[] = {
        { "the older value, 50 ms late", Tells::olderValue, 50 },
        { "the older value, 150 ms late", Tells::olderValue, 150 },
        { "the older value, 300 ms late", Tells::olderValue, 300 },
        { "its own limit", Tells::ownLimit, 50 },
        { "another panel's change", Tells::otherPanel, 50 },
        { "the Set's own value", Tells::setValue, 50 },
        { "nothing", Tells::nothing, 0 },
    };
    long long key = 0x0001000000000B10LL;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TellingKaltorDevice device(++key, c.tells, c.late);
        device.answers.announce();
        auto id = kaltorParameter(key, 5);
        auto markerID = kaltorParameter(key, 6);
        auto* proxy = holdValueProxy<XDSPDormekProxy>(*network.manager, key, *id);
        auto* marker = holdValueProxy<XDSPDormekProxy>(*network.manager, key, *markerID);
        ASSERT_NE(proxy, nullptr);
        ASSERT_NE(marker, nullptr);
        proxy->afterWritePauseMilliseconds = XDSPProxy::C_afterWritePauseMilliseconds;
        const std::string target = id->controlString.toStdString();
        const std::string markerTarget = markerID->controlString.toStdString();
        // The update connection opens with the first message the panel writes on it.
        network.manager->XqueueSubscriptionMessage(proxy->XholdDeviceIDCache(), juce::StringArray(id->controlString),
                                                   true);
        ASSERT_TRUE(network.manager->XwaitForUnsubscriptions(10000));
        ASSERT_TRUE(waitFor([&] { return device.answers.update.connections() >= 1; }));

        // Once the device has told all it tells, a change of another control told behind it has
        // reached the panel: so has everything told before it, on the same connection. The
        // screen then ends at what the device holds (a read asked meanwhile answers that).
        int markerValue = 0;
        const auto endsAtTheDevice = [&](const char* when) {
            ASSERT_TRUE(waitFor([&] { return device.quiet(); })) << when;
            device.tellNow(markerTarget, std::to_string(++markerValue));
            ASSERT_TRUE(waitFor([&] { return (int) marker->XgetCachedValue() == markerValue; })) << when;
            // Every read the proxy asked for has reached the device.
            EXPECT_TRUE(waitFor([&] {
                return proxy->XgetWriteState() == XDSPProxy::C_stateIdle
                       && device.getsOf(target) == proxy->XgetCheckReadCount()
                       && proxy->XgetCachedValue().toString().toStdString() == device.held(target);
            }))
                << when << ": shown " << proxy->XgetCachedValue().toString() << ", the device holds "
                << device.held(target) << "; read " << device.getsOf(target) << " times of "
                << proxy->XgetCheckReadCount();
        };

        // A drag: each value is touched once the one before has reached the device, in the
        // pause after it, so that each goes as a Set of its own.
        for (int value = 10; value <= 80; value += 10)
        {
            juce::var touched(value);
            proxy->XupdateNetwork(touched, false);
            ASSERT_TRUE(waitFor([&] { return device.hasSet(target, value); })) << value;
        }
        EXPECT_EQ(device.setsOf(target), 8);
        ASSERT_NO_FATAL_FAILURE(endsAtTheDevice("after the drag"));
        const int dragReads = device.getsOf(target);

        // The user's next touch, a Set of its own.
        juce::var next(35);
        proxy->XupdateNetwork(next, false);
        ASSERT_TRUE(waitFor([&] { return device.hasSet(target, 35); }));
        ASSERT_NO_FATAL_FAILURE(endsAtTheDevice("after the next touch"));
        const int touchReads = device.getsOf(target) - dragReads;

        // The cost to the device: no read while what it tells is what was set; otherwise a read
        // or a few after the drag (one per older value told after the last Set at most), and one
        // after a single touch.
        if (c.tells == Tells::setValue || c.tells == Tells::nothing)
        {
            EXPECT_EQ(dragReads, 0);
            EXPECT_EQ(touchReads, 0);
        }
        else
        {
            EXPECT_GE(dragReads, 1);
            EXPECT_LE(dragReads, 3);
            EXPECT_LE(touchReads, 1);
        }
        XProxyProcessorPool::XdeleteInstance(); // every read started has ended
        proxy->XdecreaseUseCount();
        marker->XdecreaseUseCount();
    }
}
