// The running panel with a Kaltor DSP device on its network, as an operator and the device see it:
// the page clears once the device is online, a slider drag becomes Set frames, the device's
// Update frames move the slider and light the meter, a drag while the device holds its replies
// reaches it as its newest value, a broken upload leaves the design that runs,
// a device that falls silent is washed out and back, touches reach a device that answers no read
// (after its restart, or a design run) within half a second, a device that takes two connections
// and reads slowly gets every touch once its read ends, one that reads slowly gets a touch every
// second after a design run with the thumb ending where it holds the slider, one back from offline
// that answered no read
// is clear within two seconds of answering again, drags against a device that tells a
// value after each Set (an older one, late; its limit; another panel's) end with the thumb where the
// device holds it, and a round dial that a design tool puts up
// turns by a drag of its knob, and every thread the panel started shows in the system (ps, top,
// gdb) under a short name of its kind. The application binary runs in a network
// of its own; the simulated device (its own wire codec) joins that network, announces itself to
// the panel's heartbeat port and serves its own control and update ports.
#include <gtest/gtest.h>

#include "tests/support/XAcceptanceDSPDevice.h"
#include "tests/support/XAcceptanceDesignTool.h"
#include "tests/support/XAcceptanceDeviceDesign.h"
#include "tests/support/XRunningPanel.h"
#include "tests/support/XTestWindow.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>

namespace
{
using namespace acceptance_design;

/** The slider's body, inside its frame; the thumb's centre at value 0 and the pixels per unit. */
const juce::Rectangle<int> C_sliderBody { C_sliderBounds[0] + 6, C_sliderBounds[1] + 6, C_sliderBounds[2] - 12,
                                          C_sliderBounds[3] - 12 };
constexpr int C_thumbAtZero = 372;
constexpr double C_pixelsPerUnit = 8.0 / 3.0;
/** The wash over an offline widget: white at 0xB2 over its black body. */
const juce::Colour C_washed { 0xb2, 0xb2, 0xb2 };

bool washed(const juce::Image& shot)
{
    return XcountPixelsNear(shot, C_sliderBody, C_washed) > C_sliderBody.getWidth() * C_sliderBody.getHeight() * 3 / 4;
}

bool clear(const juce::Image& shot)
{
    return XcountPixelsNear(shot, C_sliderBody, juce::Colours::black)
           > C_sliderBody.getWidth() * C_sliderBody.getHeight() * 3 / 4;
}

/** The whole page clear of the wash: the slider, and the meter once it has its first level. */
bool pageClear(const juce::Image& shot)
{
    const juce::Rectangle<int> meter(C_meterBounds[0] + 4, C_meterBounds[1] + 4, C_meterBounds[2] - 8,
                                     C_meterBounds[3] - 8);
    return clear(shot) && XcountPixelsNear(shot, meter, C_washed) < meter.getWidth() * meter.getHeight() / 10;
}

/** The thumb's centre line: the row of the slider's body with the most light pixels away from its
    rail. */
int thumbRow(const juce::Image& shot)
{
    int best = -1, bestCount = 0;
    for (int y = C_sliderBody.getY(); y < C_sliderBody.getBottom(); ++y)
    {
        int light = 0;
        for (int x = C_sliderBody.getX() + 14; x < C_sliderBody.getCentreX() - 4; ++x)
            light += shot.getPixelAt(x, y).getBrightness() > 0.7f ? 1 : 0;
        if (light > bestCount)
            best = y, bestCount = light;
    }
    return best;
}

/** The panel running the acceptance design, and the device in its network (started on demand). */
class XPanelWithDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!XhaveOwnNetworks())
            GTEST_SKIP() << "needs network namespaces";
    }

    /** Starts the panel with the design as its panel file and finds its window. */
    void startPanel(const std::string& xml)
    {
        designFile = std::make_unique<juce::TemporaryFile>(".xml");
        ASSERT_TRUE(designFile->getFile().replaceWithText(xml));
        panel = std::make_unique<XRunningPanel>("cp '" + designFile->getFile().getFullPathName()
                                                    + "' \"$HOME/.config/ZMODadaz/ControlPanelConfig.xml\";",
                                                XacceptanceSettingsXML());
        ASSERT_TRUE(panel->started);
        window = panel->window();
        ASSERT_TRUE(window.isNotEmpty()) << panel->log();
    }

    /** The device, announcing itself inside the panel's network. */
    void startDevice()
    {
        XAcceptanceDSPDevice::XIdentity who;
        who.mac = C_deviceMac;
        who.namespacePid = panel->pid();
        device = std::make_unique<XAcceptanceDSPDevice>(who);
        device->setValue(C_meterTarget, "-60");
        device->limitConnections(deviceConnectionLimit);
        ASSERT_TRUE(device->start());
    }

    /** The panel and the device, the page shown clear of the wash. */
    void startOnline()
    {
        ASSERT_NO_FATAL_FAILURE(startPanel(XacceptanceDeviceDesignXML()));
        ASSERT_NO_FATAL_FAILURE(startDevice());
        // The page may look clear before it is first painted: the panel has the slider's value
        // once the device has answered its Get and the page shows it, thumb and all.
        ASSERT_TRUE(awaitSliderRead(0, 30000)) << "no value was read\n" << panel->log();
        bool found = false;
        await([](const juce::Image& s) { return pageClear(s) && thumbRow(s) > 0; }, 30000, found);
        ASSERT_TRUE(found) << panel->log();
    }

    /** Waits for a screenshot that satisfies wanted; that one (check found). */
    juce::Image await(const std::function<bool(const juce::Image&)>& wanted, int limitMs, bool& found)
    {
        return panel->awaitScreenshot(window, wanted, limitMs, found);
    }

    /** A touch that presses at from, moves in steps of about 20 px (pausing as a finger does) and
        lifts at to. The pointer arrives first and the press waits until it is there. pressed gets
        when the press was sent, moved when the first move after it was. */
    bool drag(juce::Point<int> from, juce::Point<int> to, std::chrono::steady_clock::time_point* pressed = nullptr,
              std::chrono::steady_clock::time_point* moved = nullptr)
    {
        const auto at = [&](juce::Point<int> p) {
            return juce::StringArray { "mousemove", "--window", window, juce::String(p.x), juce::String(p.y) };
        };
        if (!Xxdotool(at(from)))
            return false;
        juce::Thread::sleep(300);
        if (pressed != nullptr)
            *pressed = std::chrono::steady_clock::now();
        if (!Xxdotool({ "mousedown", "1" }))
            return false;
        const int steps = juce::jmax(1, (int) (from.getDistanceFrom(to) / 20));
        for (int i = 1; i <= steps; ++i)
        {
            juce::Thread::sleep(120);
            if (i == 1 && moved != nullptr)
                *moved = std::chrono::steady_clock::now();
            if (!Xxdotool(at(from + (to - from) * i / steps)))
                return false;
        }
        juce::Thread::sleep(120);
        return Xxdotool({ "mouseup", "1" });
    }

    /** The device sends the meter a level of -20: the screenshot once the meter shows it (its
        segments lit from the bottom up; check found). */
    juce::Image meterLitByTheDevice(bool& found)
    {
        const juce::Rectangle<int> meter(C_meterBounds[0], C_meterBounds[1], C_meterBounds[2], C_meterBounds[3]);
        const juce::Image dark = panel->screenshot(window);
        found = false;
        if (!device->pushUpdate(C_meterTarget, "-20"))
            return dark;
        return await([&](const juce::Image& s) {
            int changed = 0;
            for (int y = meter.getY(); y < meter.getBottom(); ++y)
                for (int x = meter.getX(); x < meter.getRight(); ++x)
                    changed += s.getPixelAt(x, y) != dark.getPixelAt(x, y) ? 1 : 0;
            return changed > 200;
        }, 10000, found);
    }

    /** The thumb's row for a value of the slider. */
    static int rowOf(int value) { return C_thumbAtZero - (int) std::lround(value * C_pixelsPerUnit); }

    /** Waits until the thumb stands where the device's value of the slider is, the finger away. */
    void expectThumbAtDeviceValue(const char* when)
    {
        ASSERT_TRUE(Xxdotool({ "mousemove", "--window", window, "720", "450" }));
        bool found = false;
        int wanted = 0;
        const juce::Image shown = await([&](const juce::Image& s) {
            const std::string held = device->value(C_sliderTarget);
            wanted = rowOf(held.empty() ? 0 : std::stoi(held));
            return std::abs(thumbRow(s) - wanted) <= 3;
        }, 10000, found);
        EXPECT_TRUE(found) << when << ": the thumb is at " << thumbRow(shown) << ", the device's value at " << wanted
                           << "\n" << panel->log().getLastCharacters(4000);
    }

    /** Touches of the slider, up and down from where its thumb is: each one's first Set reaches
        the device within 0.5 s of the first move, its last is where the finger lifted, and the
        thumb then shows the device's value. Each step of a touch waits for its effect (the
        pointer there, the thumb drawn under the finger before it lifts), so that a loaded machine
        cannot move the value where it lifts. */
    void touchesReachTheDevice(int touches)
    {
        for (int touch = 0; touch < touches; ++touch)
        {
            const size_t logged = device->received().size();
            XTouchStep done;
            ASSERT_TRUE(touchOnce(touch % 2 == 0 ? -60 : 30, done)) << "touch " << touch;
            std::chrono::steady_clock::time_point arrived {};
            ASSERT_TRUE(device->waitFor(
                [&](const std::vector<XAcceptanceDSPDevice::XReceived>& frames) {
                    for (size_t i = logged; i < frames.size(); ++i)
                        if (frames[i].frame.word == "Set" && frames[i].time >= done.pressed)
                            return arrived = frames[i].time, true;
                    return false;
                },
                10000))
                << "touch " << touch << " never reached the device\n" << panel->log().getLastCharacters(4000);
            const double late = std::chrono::duration<double, std::milli>(arrived - done.moved).count();
            EXPECT_LE(late, 500.0) << "touch " << touch << " reached the device " << late << " ms after its move";
            ASSERT_TRUE(awaitLiftedSet(done, 10000))
                << "touch " << touch << ": no last Set of " << done.lifted << "; the Sets since its press:"
                << setsSince(done.pressed) << "\n" << panel->log().getLastCharacters(4000);
            ASSERT_NO_FATAL_FAILURE(expectThumbAtDeviceValue("after a touch"));
        }
    }

    /** The slider's values set since a moment, as text. */
    std::string setsSince(std::chrono::steady_clock::time_point since)
    {
        std::string text;
        for (const auto& [value, time] : sliderSets())
            if (time >= since)
                text += " " + std::to_string(value);
        return text;
    }

    /** The step after a device's reads went unanswered: it answers them again, and the screen
        follows what it holds, the slider and the meter both moved by the device's Updates. */
    void theScreenFollowsTheDeviceOnceItReads()
    {
        device->setAnswersNoGet(false);
        ASSERT_TRUE(device->pushUpdate(C_sliderTarget, "80"));
        ASSERT_NO_FATAL_FAILURE(expectThumbAtDeviceValue("after the device's Update"));
        bool found = false;
        meterLitByTheDevice(found);
        EXPECT_TRUE(found) << "the meter did not show the device's level\n" << panel->log().getLastCharacters(4000);
        ASSERT_NO_FATAL_FAILURE(touchesReachTheDevice(1));
    }

    /** A row of a device that answers no read: the page online with the meter subscribed, then the fault while the device answers no Get, until the
        slider's value is asked again (and not answered) and the page is clear; then touches, and
        the step after. */
    void touchesWhileReadsGoUnanswered(const std::function<void()>& fault, const char* what)
    {
        ASSERT_NO_FATAL_FAILURE(startOnline());
        ASSERT_TRUE(device->waitForWord("Subscribe", 30000));
        const size_t logged = device->received().size();
        device->setAnswersNoGet(true);
        ASSERT_NO_FATAL_FAILURE(fault());
        ASSERT_TRUE(awaitSliderRead(logged, 30000)) << what << ": no value was read\n" << panel->log();
        ASSERT_TRUE(device->waitForWord("Subscribe", 30000, logged)) << what << ": no subscription\n" << panel->log();
        bool found = false;
        await(pageClear, 30000, found);
        ASSERT_TRUE(found) << what << ": the page is washed\n" << panel->log().getLastCharacters(4000);

        ASSERT_NO_FATAL_FAILURE(touchesReachTheDevice(4));
        ASSERT_NO_FATAL_FAILURE(theScreenFollowsTheDeviceOnceItReads());
    }

    /** Waits for a Get of the slider's value logged after the given count of frames. */
    bool awaitSliderRead(size_t after, int limitMs)
    {
        return device->waitFor(
            [&](const std::vector<XAcceptanceDSPDevice::XReceived>& frames) {
                for (size_t i = after; i < frames.size(); ++i)
                    if (frames[i].frame.word == "Get" && frames[i].frame.has(C_sliderTarget))
                        return true;
                return false;
            },
            limitMs);
    }

    void TearDown() override
    {
        if (device != nullptr)
            device->stop();
        if (panel != nullptr && window.isNotEmpty())
            EXPECT_EQ(panel->closeWithFault(window), "");
    }

    std::unique_ptr<juce::TemporaryFile> designFile;
    std::unique_ptr<XRunningPanel> panel;
    std::unique_ptr<XAcceptanceDSPDevice> device;
    int deviceConnectionLimit = 0; // connections the device takes (0: any number)
    juce::String window;

    /** One touch of the slider as the screen shows it: the finger presses the thumb, moves it by
        rows (the other way when the rail ends before) in three steps (each once the pointer is
        there) and lifts once the thumb is drawn under
        it. The value where it lifted; when it pressed and lifted. */
    struct XTouchStep
    {
        int lifted = 0;
        std::chrono::steady_clock::time_point pressed, moved, released;
    };
    bool touchOnce(int by, XTouchStep& touch)
    {
        // Away from the slider (no wait: the finger may be there already).
        if (!Xxdotool({ "mousemove", "--window", window, "720", "450" }))
            return false;
        bool found = false;
        const int from = thumbRow(await([](const juce::Image& s) { return thumbRow(s) > 0; }, 5000, found));
        if (!found)
            return false;
        if (from + by < C_sliderBody.getY() + 12 || from + by > C_sliderBody.getBottom() - 12)
            by = -by; // towards the rail's middle, where the thumb can go
        const int to = from + by;
        const auto at = [&](int row) {
            return juce::StringArray { "mousemove", "--sync", "--window", window, "400", juce::String(row) };
        };
        if (!Xxdotool(at(from)))
            return false;
        touch.pressed = std::chrono::steady_clock::now();
        if (!Xxdotool({ "mousedown", "1" }))
            return false;
        for (int step = 1; step <= 3; ++step)
        {
            if (step == 1)
                touch.moved = std::chrono::steady_clock::now();
            if (!Xxdotool(at(from + by * step / 3)))
                return false;
        }
        await([&](const juce::Image& s) { return std::abs(thumbRow(s) - to) <= 2; }, 5000, found);
        touch.released = std::chrono::steady_clock::now();
        touch.lifted = (int) std::lround((C_thumbAtZero - to) / C_pixelsPerUnit);
        return Xxdotool({ "mouseup", "1" }) && found;
    }

    /** Waits for a Set of the value where the touch lifted (within the unit a pixel of the thumb
        may round to), come after its press. */
    bool awaitLiftedSet(const XTouchStep& touch, int limitMs)
    {
        return device->waitFor(
            [&](const std::vector<XAcceptanceDSPDevice::XReceived>& frames) {
                for (const auto& entry : frames)
                    if (entry.frame.word == "Set" && entry.time >= touch.pressed
                        && !entry.frame.valueOf(C_sliderTarget).empty()
                        && std::abs(std::stoi(entry.frame.valueOf(C_sliderTarget)) - touch.lifted) <= 1)
                        return true;
                return false;
            },
            limitMs);
    }

    /** The slider's Sets: value, arrival. */
    std::vector<std::pair<int, std::chrono::steady_clock::time_point>> sliderSets()
    {
        std::vector<std::pair<int, std::chrono::steady_clock::time_point>> sets;
        for (const auto& entry : device->receivedOf("Set"))
            if (!entry.frame.valueOf(C_sliderTarget).empty())
                sets.push_back({ std::stoi(entry.frame.valueOf(C_sliderTarget)), entry.time });
        return sets;
    }

    /** What the device received and the touches, in ms from a moment (for a failure). */
    std::string timeline(const std::vector<XTouchStep>& touches, std::chrono::steady_clock::time_point from)
    {
        const auto ms = [&](std::chrono::steady_clock::time_point t) {
            return std::to_string((long long) std::chrono::duration<double, std::milli>(t - from).count());
        };
        std::string text;
        for (const auto& touch : touches)
            text += "touch " + ms(touch.pressed) + ".." + ms(touch.released) + " -> " + std::to_string(touch.lifted) + "\n";
        for (const auto& reset : device->resetTimes())
            text += "reset " + ms(reset) + "\n";
        for (const auto& entry : device->received())
            if (entry.time >= from - std::chrono::seconds(10))
                text += entry.channel + " " + entry.frame.word + " " + ms(entry.time) + ".." + ms(entry.handled) + " "
                        + (entry.frame.segments.empty() ? "" : entry.frame.segments[0].first + "=" + entry.frame.segments[0].second)
                        + "\n";
        return text;
    }

    /** When the touch was due at the device: half a second after its lift, or after the end of
        the Get the device's reader was busy with at the lift, when that is later. */
    std::chrono::steady_clock::time_point dueAt(const XTouchStep& touch)
    {
        auto readEnd = touch.released;
        for (const auto& get : device->receivedOf("Get"))
            if (get.channel == "control" && get.time <= touch.released && get.handled > readEnd)
                readEnd = get.handled;
        return readEnd + std::chrono::milliseconds(500);
    }

    /** The touch reached the device by its due time: a Set of its lifted value after its press,
        or any Set after its lift (a later touch's newer value). */
    bool reachedInTime(const XTouchStep& touch)
    {
        const auto due = dueAt(touch);
        for (const auto& [value, time] : sliderSets())
            if (time <= due
                && (time >= touch.released || (time >= touch.pressed && std::abs(value - touch.lifted) <= 3)))
                return true;
        return false;
    }
};
} // namespace

TEST_F(XPanelWithDevice, ThePageIsWashedUntilTheDeviceIsOnlineAndThenClears)
{
    DZ_RUN_AS_WINDOW_TEST();
    startPanel(XacceptanceDeviceDesignXML());
    bool found = false;
    await(washed, 30000, found);
    ASSERT_TRUE(found) << "the slider of an absent device is not washed\n" << panel->log();

    startDevice();
    const juce::Image shot = await(pageClear, 30000, found);
    ASSERT_TRUE(found) << "the slider did not clear once the device was online\n" << panel->log();
    // The device was asked for its information and for the slider's value, and heard about the
    // meter on its update connection.
    EXPECT_FALSE(device->receivedOf("DevInfo").empty());
    EXPECT_TRUE(device->waitFor(
        [](const std::vector<XAcceptanceDSPDevice::XReceived>& frames) {
            for (const auto& entry : frames)
                if (entry.frame.word == "Get" && entry.frame.has(C_sliderTarget))
                    return true;
            return false;
        },
        10000));
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePicture(shot, "tests/acceptance/PageWithDeviceOnline.png", 400, message)) << message;
}

TEST_F(XPanelWithDevice, ASliderDragSetsTheDeviceAndTheDeviceUpdatesMoveTheSliderAndLightTheMeter)
{
    DZ_RUN_AS_WINDOW_TEST();
    startPanel(XacceptanceDeviceDesignXML());
    startDevice();
    bool found = false;
    await([](const juce::Image& s) { return clear(s) && thumbRow(s) >= C_thumbAtZero - 3; }, 30000, found);
    ASSERT_TRUE(found) << panel->log();

    // One subscription, for the meter alone (the slider's value is read, not subscribed).
    ASSERT_TRUE(device->waitForWord("Subscribe", 30000));
    juce::Thread::sleep(1000);
    const auto subscriptions = device->receivedOf("Subscribe");
    ASSERT_EQ(subscriptions.size(), 1u);
    ASSERT_EQ(subscriptions[0].frame.segments.size(), 1u);
    EXPECT_EQ(subscriptions[0].frame.segments[0].first, C_meterTarget);
    EXPECT_EQ(subscriptions[0].channel, "update");

    // A drag up from the thumb: Set frames for the slider's target while it moves, the last one
    // the value where the finger lifted.
    const size_t before = device->received().size();
    const int releaseRow = 200;
    ASSERT_TRUE(drag({ 400, C_thumbAtZero }, { 400, releaseRow }));
    const int expected = (int) std::lround((C_thumbAtZero - releaseRow) / C_pixelsPerUnit);
    ASSERT_TRUE(device->waitFor(
        [&](const std::vector<XAcceptanceDSPDevice::XReceived>& frames) {
            for (size_t i = frames.size(); i-- > before;)
                if (frames[i].frame.word == "Set")
                    return std::abs(std::stoi(frames[i].frame.valueOf(C_sliderTarget)) - expected) <= 3;
            return false;
        },
        10000))
        << "expected a last Set near " << expected;
    juce::Thread::sleep(1000); // no write is still on its way
    std::vector<XAcceptanceFrame> sets;
    for (const auto& entry : device->receivedOf("Set"))
        sets.push_back(entry.frame);
    ASSERT_GE(sets.size(), 2u) << "a drag of many steps wrote only once";
    for (const auto& set : sets)
    {
        ASSERT_EQ(set.segments.size(), 1u);
        EXPECT_EQ(set.segments[0].first, C_sliderTarget);
    }
    for (size_t i = 1; i < sets.size(); ++i)
        EXPECT_GE(std::stoi(sets[i].valueOf(C_sliderTarget)), std::stoi(sets[i - 1].valueOf(C_sliderTarget)));
    const int last = std::stoi(sets.back().valueOf(C_sliderTarget));
    EXPECT_NEAR(last, expected, 3);
    EXPECT_EQ(device->value(C_sliderTarget), std::to_string(last));

    // The device moves the slider to 80: the thumb follows and nothing is written back. The finger
    // is away from the slider, so that the thumb is drawn untouched.
    ASSERT_TRUE(Xxdotool({ "mousemove", "--window", window, "720", "450" }));
    const size_t setsBefore = device->receivedOf("Set").size();
    ASSERT_TRUE(device->pushUpdate(C_sliderTarget, "80"));
    const int row80 = C_thumbAtZero - (int) std::lround(80 * C_pixelsPerUnit);
    const juce::Image moved = await([&](const juce::Image& s) { return std::abs(thumbRow(s) - row80) <= 3; }, 10000, found);
    ASSERT_TRUE(found) << "the slider did not follow the device's update: thumb at " << thumbRow(moved);
    juce::Thread::sleep(1500);
    EXPECT_EQ(device->receivedOf("Set").size(), setsBefore) << "an update from the device was written back";

    // Meter levels from the device light its segments from the bottom up.
    const juce::Image lit = meterLitByTheDevice(found);
    ASSERT_TRUE(found) << "the meter did not show the device's level";
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePicture(lit, "tests/acceptance/PageAfterDeviceUpdates.png", 400, message)) << message;
}

TEST_F(XPanelWithDevice, ADragWhileTheDeviceHoldsItsRepliesReachesItAsTheNewestValueAndTheNextDragIsSpaced)
{
    DZ_RUN_AS_WINDOW_TEST();
    startPanel(XacceptanceDeviceDesignXML());
    startDevice();
    bool found = false;
    await([](const juce::Image& s) { return clear(s) && thumbRow(s) >= C_thumbAtZero - 3; }, 30000, found);
    ASSERT_TRUE(found) << panel->log();
    ASSERT_TRUE(device->waitForWord("Subscribe", 30000));

    // The slider's Sets since a moment: value and arrival time of each.
    const auto setsSince = [&](std::chrono::steady_clock::time_point since) {
        std::vector<std::pair<int, std::chrono::steady_clock::time_point>> sets;
        for (const auto& entry : device->receivedOf("Set"))
            if (entry.time >= since && !entry.frame.valueOf(C_sliderTarget).empty())
                sets.push_back({ std::stoi(entry.frame.valueOf(C_sliderTarget)), entry.time });
        return sets;
    };
    const auto lastSetNear = [&](std::chrono::steady_clock::time_point since, int expected) {
        return device->waitFor(
            [&](const std::vector<XAcceptanceDSPDevice::XReceived>& frames) {
                for (size_t i = frames.size(); i-- > 0;)
                    if (frames[i].time >= since && frames[i].frame.word == "Set")
                        return std::abs(std::stoi(frames[i].frame.valueOf(C_sliderTarget)) - expected) <= 3;
                return false;
            },
            15000);
    };
    const auto spacedAndLast = [&](const std::vector<std::pair<int, std::chrono::steady_clock::time_point>>& sets,
                                   int expected) {
        ASSERT_FALSE(sets.empty());
        for (size_t i = 1; i < sets.size(); ++i)
        {
            const double apart = std::chrono::duration<double, std::milli>(sets[i].second - sets[i - 1].second).count();
            EXPECT_GE(apart, 99.0)
                << "Sets " << i - 1 << " and " << i << " of " << sets.size();
        }
        EXPECT_NEAR(sets.back().first, expected, 3);
        EXPECT_EQ(device->value(C_sliderTarget), std::to_string(sets.back().first));
    };

    // The device holds its replies (it still announces itself) while the finger drags the thumb up
    // and a while after it lifted.
    const auto held = std::chrono::steady_clock::now();
    device->holdReplies(true);
    const int upRow = 200;
    ASSERT_TRUE(drag({ 400, C_thumbAtZero }, { 400, upRow }));
    juce::Thread::sleep(2000); // the device's pace: busy two seconds more
    device->holdReplies(false);
    const int up = (int) std::lround((C_thumbAtZero - upRow) / C_pixelsPerUnit);
    ASSERT_TRUE(lastSetNear(held, up)) << "expected a last Set near " << up;
    juce::Thread::sleep(1000); // no write is still on its way
    const auto afterHold = setsSince(held);
    // The Set waiting for its reply, then the newest value once: no burst of the values meanwhile.
    EXPECT_EQ(afterHold.size(), 2u);
    spacedAndLast(afterHold, up);

    // The user's next step: a drag down, written as it moves, spaced, the last where it lifted.
    const auto next = std::chrono::steady_clock::now();
    const int downRow = 300;
    ASSERT_TRUE(drag({ 400, upRow }, { 400, downRow }));
    const int down = (int) std::lround((C_thumbAtZero - downRow) / C_pixelsPerUnit);
    ASSERT_TRUE(lastSetNear(next, down)) << "expected a last Set near " << down;
    juce::Thread::sleep(1000); // no write is still on its way
    spacedAndLast(setsSince(next), down);
    ASSERT_TRUE(Xxdotool({ "mousemove", "--window", window, "720", "450" }));
    const int rowShown = C_thumbAtZero - (int) std::lround(std::stoi(device->value(C_sliderTarget)) * C_pixelsPerUnit);
    const juce::Image shown = await([&](const juce::Image& s) { return std::abs(thumbRow(s) - rowShown) <= 3; }, 10000, found);
    EXPECT_TRUE(found) << "the thumb is not where the device's value is: " << thumbRow(shown) << " for " << rowShown;
}

TEST_F(XPanelWithDevice, AnUploadBrokenOffHalfWayThenRunLeavesTheRunningDesign)
{
    DZ_RUN_AS_WINDOW_TEST();
    ASSERT_NO_FATAL_FAILURE(startOnline());
    bool found = false;
    ASSERT_TRUE(device->waitForWord("Subscribe", 30000));

    // Another design (another label), made longer than four chunks by a comment.
    std::string other = XacceptanceDeviceDesignXML();
    other.replace(other.find(C_labelText), std::strlen(C_labelText), "Broken Upload");
    other.insert(other.find("<DORMEK>"), "<!-- " + std::string(4 * 65536, 'x') + " -->\n");
    const size_t chunk = 65536;
    const int chunks = (int) ((other.size() + chunk - 1) / chunk);
    {
        // The design tool is gone half-way through the transfer.
        XAcceptanceDesignTool tool(panel->pid());
        ASSERT_TRUE(tool.connect("127.0.0.1"));
        ASSERT_TRUE(tool.upload("/./ControlPanelConfig.xml", other, chunk, chunks / 2));
    }

    // Run: the panel loads its panel file again (the page subscribes anew) and shows what ran.
    const size_t subscribes = device->receivedOf("Subscribe").size();
    XAcceptanceDesignTool tool(panel->pid());
    ASSERT_TRUE(tool.connect("127.0.0.1"));
    ASSERT_TRUE(tool.runDesign());
    EXPECT_TRUE(device->waitFor(
        [&](const std::vector<XAcceptanceDSPDevice::XReceived>& frames) {
            size_t n = 0;
            for (const auto& entry : frames)
                n += entry.frame.word == "Subscribe" ? 1 : 0;
            return n > subscribes;
        },
        15000))
        << "the design was not run again\n" << panel->log();
    const juce::Image after = await(pageClear, 15000, found);
    ASSERT_TRUE(found);
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePicture(after, "tests/acceptance/PageWithDeviceOnline.png", 400, message)) << message;
    EXPECT_EQ(panel->appFolder().getChildFile("ControlPanelConfig.xml").loadFileAsString(),
              designFile->getFile().loadFileAsString());
}

TEST_F(XPanelWithDevice, ASilencedDeviceIsWashedWithinTheOfflineTimeAndClearsWhenItReturns)
{
    DZ_RUN_AS_WINDOW_TEST();
    ASSERT_NO_FATAL_FAILURE(startOnline());
    bool found = false;

    // No heartbeat and no answer: offline after the offline tolerance of 3 network ticks past the
    // last heartbeat, so washed within a few seconds.
    device->setSilenced(true);
    const auto silenced = std::chrono::steady_clock::now();
    await(washed, 15000, found);
    ASSERT_TRUE(found) << "a silent device's slider was not washed\n" << panel->log();
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - silenced).count();
    EXPECT_LE(seconds, 3 + 1 + 2.5) << "washed only after " << seconds << " s";

    device->setSilenced(false);
    await(clear, 30000, found);
    ASSERT_TRUE(found) << "the slider did not clear when the device returned\n" << panel->log();
}

TEST_F(XPanelWithDevice, ADeviceThatRestartsAndAnswersNoReadTakesEveryTouchWithinHalfASecond)
{
    DZ_RUN_AS_WINDOW_TEST();
    // The device restarts (its connections reset, its values back to those it started with,
    // half a second without heartbeats, too short to be taken for offline) and then answers no
    // Get: the panel reads its values again and gets no answer.
    touchesWhileReadsGoUnanswered([this] { device->restart(500); }, "the restarted device");
}

TEST_F(XPanelWithDevice, ADesignRunWhileItsDeviceAnswersNoReadTakesEveryTouchWithinHalfASecond)
{
    DZ_RUN_AS_WINDOW_TEST();
    // The design tool puts the design up again and runs it while the device answers no Get: the
    // page's values are read and get no answer.
    touchesWhileReadsGoUnanswered([this] {
        XAcceptanceDesignTool tool(panel->pid());
        ASSERT_TRUE(tool.connect("127.0.0.1"));
        ASSERT_TRUE(tool.putDesign(XacceptanceDeviceDesignXML(), "Lobby")) << tool.lastReply.word;
    }, "the design run");
}

TEST_F(XPanelWithDevice, DragsAgainstADeviceThatTellsAValueAfterEachSetLeaveTheThumbWhereTheDeviceHoldsIt)
{
    DZ_RUN_AS_WINDOW_TEST();
    ASSERT_NO_FATAL_FAILURE(startOnline());
    // After answering each Set the device tells a value of the slider on its update connection: an
    // older one (what it held before that Set, 50, 150 or 300 ms late), its own limit, another
    // panel's value. A drag up and a drag down each; once the device has told all, the thumb
    // stands at what the device holds and stays there.
    using Rule = XAcceptanceDSPDevice::XAfterSet;
    const auto older = [](const std::string& before, const std::string&) { return before; };
    const auto limited = [](const std::string&, const std::string& set) {
        return std::to_string(std::clamp(std::stoi(set), 20, 60));
    };
    const auto otherPanel = [](const std::string&, const std::string&) { return std::string("50"); };
    const struct
    {
        const char* what;
        Rule rule;
    } cases[] = {
        { "the older value, 50 ms late", Rule { 50, {}, older } },
        { "the older value, 150 ms late", Rule { 150, {}, older } },
        { "the older value, 300 ms late", Rule { 300, {}, older } },
        { "its own limit of 20 to 60", Rule { 50, limited, limited } },
        { "another panel's 50", Rule { 50, {}, otherPanel, true } },
        { "nothing (the step after)", Rule {} },
    };
    const auto heldValue = [&] {
        const std::string held = device->value(C_sliderTarget);
        return held.empty() ? 0 : std::stoi(held);
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        device->setAfterSet(c.rule);
        for (const int towards : { 85, 10 })
        {
            ASSERT_TRUE(Xxdotool({ "mousemove", "--window", window, "720", "450" }));
            bool found = false;
            const juce::Image before = await([](const juce::Image& s) { return thumbRow(s) > 0; }, 5000, found);
            const int from = thumbRow(before);
            const size_t logged = device->received().size();
            ASSERT_TRUE(drag({ 400, from }, { 400, rowOf(towards) }));
            // The last Set is where the finger lifted, and the device has told all it tells.
            const int lifted = (int) std::lround((C_thumbAtZero - rowOf(towards)) / C_pixelsPerUnit);
            ASSERT_TRUE(device->waitFor(
                [&](const std::vector<XAcceptanceDSPDevice::XReceived>& frames) {
                    for (size_t i = frames.size(); i-- > logged;)
                        if (frames[i].frame.word == "Set" && !frames[i].frame.valueOf(C_sliderTarget).empty())
                            return std::abs(std::stoi(frames[i].frame.valueOf(C_sliderTarget)) - lifted) <= 3;
                    return false;
                },
                10000))
                << "towards " << towards << ": no last Set near " << lifted;
            ASSERT_TRUE(device->waitToldAll(10000));
            ASSERT_NO_FATAL_FAILURE(expectThumbAtDeviceValue("after the drag"));
            // It stays there: a second and a half of pictures, each with the thumb where the
            // device's value is.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
            while (std::chrono::steady_clock::now() < until)
            {
                const int row = thumbRow(panel->screenshot(window));
                ASSERT_LE(std::abs(row - rowOf(heldValue())), 3)
                    << "towards " << towards << ": the thumb moved to " << row << ", the device holds "
                    << heldValue() << "\n" << panel->log().getLastCharacters(4000);
            }
        }
    }
}

TEST_F(XPanelWithDevice, ADesignToolPutsUpARoundDialWhoseKnobDragSetsTheDevice)
{
    DZ_RUN_AS_WINDOW_TEST();
    ASSERT_NO_FATAL_FAILURE(startOnline());

    // The design tool replaces the design by one whose widget is a round dial, and runs it.
    std::string design = XacceptanceDeviceDesignXML();
    const std::string slider = "DIAL_TYPE=\"2\"";
    design.replace(design.find(slider), slider.size(), "DIAL_TYPE=\"1\"");
    XAcceptanceDesignTool tool(panel->pid());
    ASSERT_TRUE(tool.connect("127.0.0.1"));
    ASSERT_TRUE(tool.putDesign(design, "Lobby")) << tool.lastReply.word;

    // The knob (74 px, inside the widget's frame) shows with its green indicator, and the page is
    // clear of the wash once the meter has its level again.
    const juce::Rectangle<int> knob(C_sliderBounds[0] + 3, C_sliderBounds[1] + 3, 74, 74);
    bool found = false;
    const juce::Image shot = await([&](const juce::Image& s) {
        return XcountPixelsNear(s, knob, juce::Colours::green) > 20 && XcountPixelsNear(s, knob, C_washed) == 0
               && pageClear(s);
    }, 30000, found);
    ASSERT_TRUE(found) << "no knob on the page\n" << panel->log();
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePicture(shot, "tests/acceptance/PageWithRoundDial.png", 400, message)) << message;

    // A drag up by 100 px turns it from 0 by 100 of the 295 px of its rail over the range 0 to 100.
    const size_t before = device->receivedOf("Set").size();
    ASSERT_TRUE(drag(knob.getCentre(), knob.getCentre() - juce::Point<int>(0, 100)));
    const int expected = 100 * 100 / 295;
    ASSERT_TRUE(device->waitFor(
        [&](const std::vector<XAcceptanceDSPDevice::XReceived>& frames) {
            for (size_t i = frames.size(); i-- > 0;)
                if (frames[i].frame.word == "Set")
                    return std::abs(std::stoi(frames[i].frame.valueOf(C_sliderTarget)) - expected) <= 1;
            return false;
        },
        10000))
        << "expected a last Set near " << expected << "\n" << panel->log();
    juce::Thread::sleep(1000); // no write is still on its way
    const auto sets = device->receivedOf("Set");
    ASSERT_GE(sets.size(), before + 2) << "a drag of many steps wrote only once";
    for (size_t i = before; i < sets.size(); ++i)
    {
        ASSERT_EQ(sets[i].frame.segments.size(), 1u);
        EXPECT_EQ(sets[i].frame.segments[0].first, C_sliderTarget);
    }
    EXPECT_NEAR(std::stoi(device->value(C_sliderTarget)), expected, 1);
}

TEST_F(XPanelWithDevice, EveryThreadThePanelStartedShowsInTheSystemUnderAShortNameOfItsKind)
{
    DZ_RUN_AS_WINDOW_TEST();
    ASSERT_NO_FATAL_FAILURE(startOnline());
    ASSERT_TRUE(device->waitForWord("Subscribe", 30000));
    // A design tool's connection is open as well.
    XAcceptanceDesignTool tool(panel->pid());
    ASSERT_TRUE(tool.connect("127.0.0.1"));

    // The names the system holds for the panel's threads (where ps, top and gdb read them), by
    // thread ID; the program's own name is the main thread's.
    const juce::File tasks("/proc/" + juce::String(panel->pid()) + "/task");
    const juce::String program = juce::File("/proc/" + juce::String(panel->pid()) + "/comm").loadFileAsString().trimEnd();
    const auto names = [&] {
        std::map<juce::String, juce::String> found;
        for (const auto& task : tasks.findChildFiles(juce::File::findDirectories, false))
            found[task.getFileName()] = task.getChildFile("comm").loadFileAsString().trimEnd();
        return found;
    };
    // Threads of one kind share a name; the servers carry the port they listen on (the panel's
    // listeners as its network's socket table shows them, and the port the device announces itself
    // to), the UDP processors their server's, the connections to the device the device's port.
    const juce::String heartbeatPort(XAcceptanceDSPDevice::XIdentity().heartbeatPort);
    std::vector<juce::String> kinds { "Kaltor svc", "Brivanta svc", "Net timer", "TCP proc :19150",
                                      "TCP kal :" + juce::String(device->controlPort()),
                                      "TCP kal :" + juce::String(device->updatePort()),
                                      "UDP srv :" + heartbeatPort, "UDP proc :" + heartbeatPort };
    for (const int port : panel->ports("tcp"))
        if (port != device->controlPort() && port != device->updatePort())
            kinds.push_back("TCP srv :" + juce::String(port));
    ASSERT_GE(kinds.size(), 9u) << "the panel listens on no TCP port";
    // The four device-information threads, alike but for what each fetches, carry their number.
    for (int fetcher = 1; fetcher <= 4; ++fetcher)
        kinds.push_back("Kaltor info " + juce::String(fetcher));
    const auto missing = [&] {
        juce::StringArray shown, absent;
        for (const auto& [tid, name] : names())
            shown.add(name);
        for (const auto& kind : kinds)
            if (!shown.contains(kind))
                absent.add(kind);
        return absent;
    };
    EXPECT_TRUE(XwaitUntil([&] { return missing().isEmpty(); }, 10000))
        << "not running under its name: " << missing().joinIntoString(", ");

    const auto threads = names();
    juce::StringArray all;
    for (const auto& [tid, name] : threads)
        all.add(tid + " " + name);
    EXPECT_EQ(threads.at(juce::String(panel->pid())), program);
    // Under the thread sanitizer its runtime starts a thread of its own before the program's
    // main, which keeps the process's name: the first thread after the main one, and only it.
    juce::String sanitizerThread;
#if defined(__SANITIZE_THREAD__)
    for (const auto& [tid, name] : threads)
        if (tid != juce::String(panel->pid())
            && (sanitizerThread.isEmpty() || tid.getIntValue() < sanitizerThread.getIntValue()))
            sanitizerThread = tid;
#endif
    for (const auto& [tid, name] : threads)
        if (tid != juce::String(panel->pid()) && tid != sanitizerThread)
            EXPECT_NE(name, program) << "thread " << tid << " has no name of its own; all threads:\n"
                                     << all.joinIntoString("\n");
    // Every UDP server and processor, also of a port the system chose, carries a port the panel
    // holds a socket on; so does every processor of an accepted TCP connection, its server's.
    const std::set<int> udpPorts = panel->ports("udp");
    const std::set<int> tcpPorts = panel->ports("tcp");
    for (const auto& [tid, name] : threads)
    {
        const int shownPort = name.fromLastOccurrenceOf(":", false, false).getIntValue();
        if (name.startsWith("UDP "))
            EXPECT_TRUE((name.startsWith("UDP srv :") || name.startsWith("UDP proc :")) && udpPorts.count(shownPort) == 1)
                << "thread " << tid << " " << name << "; all threads:\n" << all.joinIntoString("\n");
        if (name.startsWith("TCP proc"))
            EXPECT_TRUE(name.startsWith("TCP proc :") && tcpPorts.count(shownPort) == 1)
                << "thread " << tid << " " << name << "; all threads:\n" << all.joinIntoString("\n");
    }
}

TEST_F(XPanelWithDevice, ADeviceThatTakesTwoConnectionsAndReadsSlowlyGetsEveryTouchOnceItsReadEnds)
{
    DZ_RUN_AS_WINDOW_TEST();
    // The device takes its control and update connections and no third, each counted until its
    // reader comes to the close; a new design run while its Gets keep its reader busy 6-8 s, then
    // 1-2 s, and touches one after the other for five seconds.
    deviceConnectionLimit = 2;
    ASSERT_NO_FATAL_FAILURE(startOnline());
    ASSERT_TRUE(device->waitForWord("Subscribe", 30000));
    const struct
    {
        int minMs, maxMs;
    } spells[] = { { 6000, 8000 }, { 1000, 2000 } };
    for (const auto& spell : spells)
    {
        SCOPED_TRACE("Gets in " + std::to_string(spell.minMs) + "-" + std::to_string(spell.maxMs) + " ms");
        device->setGetTime(spell.minMs, spell.maxMs);
        const size_t logged = device->received().size();
        {
            XAcceptanceDesignTool tool(panel->pid());
            ASSERT_TRUE(tool.connect("127.0.0.1"));
            ASSERT_TRUE(tool.putDesign(XacceptanceDeviceDesignXML(), "Lobby")) << tool.lastReply.word;
        }
        ASSERT_TRUE(device->waitForWord("Subscribe", 30000, logged)) << "the design was not run\n" << panel->log();
        bool found = false;
        await(pageClear, 30000, found);
        ASSERT_TRUE(found) << "the page is washed\n" << panel->log().getLastCharacters(4000);

        std::vector<XTouchStep> touches;
        const auto began = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - began < std::chrono::seconds(5))
        {
            XTouchStep touch;
            ASSERT_TRUE(touchOnce(touches.size() % 2 == 0 ? -40 : 40, touch)) << "touch " << touches.size();
            touches.push_back(touch);
        }
        const XTouchStep& last = touches.back();
        ASSERT_TRUE(awaitLiftedSet(last, 20000))
            << "the device holds " << device->value(C_sliderTarget) << ", the finger lifted at " << last.lifted << "\n"
            << timeline(touches, began) << panel->log().getLastCharacters(4000);
        EXPECT_NEAR(std::stoi(device->value(C_sliderTarget)), last.lifted, 1);
        int inTime = 0;
        for (size_t i = 0; i < touches.size(); ++i)
        {
            const bool reached = reachedInTime(touches[i]);
            inTime += reached ? 1 : 0;
            EXPECT_TRUE(reached) << "touch " << i << " of " << touches.size() << " (lifted at " << touches[i].lifted
                                 << ") came late";
        }
        if (inTime < (int) touches.size() || device->resets() > 0)
            std::cout << timeline(touches, began);
        std::cout << "[ measured ] " << inTime << " of " << touches.size() << " touches in time, "
                  << device->mostConnections() << " connections at most, " << device->resets() << " resets\n";
        EXPECT_EQ(device->resets(), 0) << panel->log().getLastCharacters(4000);
        EXPECT_LE(device->mostConnections(), 2);
    }

    // The step after: the device reads at once again; once its reader is done with the slow
    // Gets, the next touch reaches it within half a second.
    device->setGetTime(0, 0);
    ASSERT_TRUE(XwaitUntil([&] { return device->getsInService() == 0; }, 20000));
    XTouchStep touch;
    ASSERT_TRUE(touchOnce(-30, touch));
    ASSERT_TRUE(awaitLiftedSet(touch, 10000)) << panel->log().getLastCharacters(4000);
    EXPECT_TRUE(reachedInTime(touch));
    const auto sets = sliderSets();
    const double late = std::chrono::duration<double, std::milli>(sets.back().second - touch.released).count();
    EXPECT_LE(late, 500.0);
    std::cout << "[ measured ] step after: " << late << " ms from lift\n";
    EXPECT_EQ(device->resets(), 0);
    EXPECT_LE(device->mostConnections(), 2);
}

TEST_F(XPanelWithDevice, ADeviceThatReadsSlowlyGetsATouchEverySecondAfterADesignRunAndTheThumbEndsWhereItHoldsIt)
{
    DZ_RUN_AS_WINDOW_TEST();
    // A device that takes any number of connections and keeps its reader busy 6-8 s with each
    // Get; a new design run, and a touch of the slider every second for six seconds. Each touch
    // reaches the device within half a second of its lift, or of the end of the Get the device
    // was busy with then; the slider's Get withdrawn for the first touch is not asked again after
    // its Set; the thumb ends where the device holds the slider.
    ASSERT_NO_FATAL_FAILURE(startOnline());
    ASSERT_TRUE(device->waitForWord("Subscribe", 30000));
    device->setGetTime(6000, 8000);
    const size_t logged = device->received().size();
    {
        XAcceptanceDesignTool tool(panel->pid());
        ASSERT_TRUE(tool.connect("127.0.0.1"));
        ASSERT_TRUE(tool.putDesign(XacceptanceDeviceDesignXML(), "Lobby")) << tool.lastReply.word;
    }
    ASSERT_TRUE(device->waitForWord("Subscribe", 30000, logged)) << "the design was not run\n" << panel->log();
    bool found = false;
    await(pageClear, 30000, found);
    ASSERT_TRUE(found) << "the page is washed\n" << panel->log().getLastCharacters(4000);
    const auto sliderGets = [&] {
        int count = 0;
        const auto frames = device->received();
        for (size_t i = logged; i < frames.size(); ++i)
            count += frames[i].frame.word == "Get" && frames[i].frame.has(C_sliderTarget) ? 1 : 0;
        return count;
    };

    std::vector<XTouchStep> touches;
    const auto began = std::chrono::steady_clock::now();
    for (int second = 0; second < 6; ++second)
    {
        // The next touch at the next whole second (the finger's pace, not a wait for the panel).
        ASSERT_TRUE(XwaitUntil([&] { return std::chrono::steady_clock::now() >= began + std::chrono::seconds(second); },
                               10000));
        XTouchStep touch;
        ASSERT_TRUE(touchOnce(second % 2 == 0 ? -30 : 30, touch)) << "touch " << second;
        touches.push_back(touch);
    }
    const XTouchStep& last = touches.back();
    ASSERT_TRUE(awaitLiftedSet(last, 20000))
        << "the device holds " << device->value(C_sliderTarget) << ", the finger lifted at " << last.lifted << "\n"
        << timeline(touches, began) << panel->log().getLastCharacters(4000);
    int inTime = 0;
    for (size_t i = 0; i < touches.size(); ++i)
    {
        const bool reached = reachedInTime(touches[i]);
        inTime += reached ? 1 : 0;
        EXPECT_TRUE(reached) << "touch " << i << " of " << touches.size() << " came late";
    }
    if (inTime < (int) touches.size())
        std::cout << timeline(touches, began);
    ASSERT_NO_FATAL_FAILURE(expectThumbAtDeviceValue("after the touches"));
    // Nothing asks the slider again behind its Sets: a second and a half after the last, still
    // no more Gets of it than the design run asked.
    const int gets = sliderGets();
    const auto settled = std::chrono::steady_clock::now();
    XwaitUntil([&] { return sliderGets() > gets || std::chrono::steady_clock::now() - settled >= std::chrono::milliseconds(1500); },
               5000);
    std::cout << "[ measured ] " << inTime << " of " << touches.size() << " touches in time, " << sliderGets()
              << " Gets of the slider since the design run\n";
    EXPECT_LE(sliderGets(), 1) << timeline(touches, began);
    EXPECT_NEAR(std::stoi(device->value(C_sliderTarget)), last.lifted, 1);

    // The step after: the device reads at once again, and the next touch reaches it at once.
    device->setGetTime(0, 0);
    ASSERT_TRUE(XwaitUntil([&] { return device->getsInService() == 0; }, 20000));
    XTouchStep touch;
    ASSERT_TRUE(touchOnce(-20, touch));
    ASSERT_TRUE(awaitLiftedSet(touch, 10000)) << panel->log().getLastCharacters(4000);
    EXPECT_TRUE(reachedInTime(touch));
}

TEST_F(XPanelWithDevice, ADeviceBackFromOfflineThatAnsweredNoReadIsUnwashedWithinTwoSecondsOfAnsweringAndTakesATouch)
{
    DZ_RUN_AS_WINDOW_TEST();
    ASSERT_NO_FATAL_FAILURE(startOnline());
    ASSERT_TRUE(device->waitForWord("Subscribe", 30000));
    // Offline: its heartbeats and answers stop until the page is washed.
    device->setSilenced(true);
    bool found = false;
    await(washed, 15000, found);
    ASSERT_TRUE(found) << "a silent device's slider was not washed\n" << panel->log();
    // Back, its heartbeats and keep-alives answered, but no read, while the slider's value is
    // asked three times.
    device->setAnswersNoGet(true);
    const size_t logged = device->received().size();
    device->setSilenced(false);
    ASSERT_TRUE(device->waitFor(
        [&](const std::vector<XAcceptanceDSPDevice::XReceived>& frames) {
            int asked = 0;
            for (size_t i = logged; i < frames.size(); ++i)
                asked += frames[i].frame.word == "Get" && frames[i].frame.has(C_sliderTarget) ? 1 : 0;
            return asked >= 3;
        },
        30000))
        << "the slider's value was not asked again\n" << panel->log().getLastCharacters(4000);

    // It answers reads again: the page is read and clear within 2 s, and a touch reaches it.
    const size_t unanswered = device->received().size();
    device->setAnswersNoGet(false);
    const auto answering = std::chrono::steady_clock::now();
    ASSERT_TRUE(awaitSliderRead(unanswered, 10000)) << "the slider was not read\n" << panel->log().getLastCharacters(4000);
    const double readAfter
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - answering).count();
    await(pageClear, 10000, found);
    const double clearAfter
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - answering).count();
    ASSERT_TRUE(found) << "the page stayed washed\n" << panel->log().getLastCharacters(4000);
    std::cout << "[ measured ] the slider read " << readAfter << " ms and the page clear " << clearAfter
              << " ms after the device answered reads again\n";
    EXPECT_LE(readAfter, 2000.0);
    EXPECT_LE(clearAfter, 2000.0);
    ASSERT_NO_FATAL_FAILURE(touchesReachTheDevice(1));
}
