// The button view on a real button model: what push, toggle and momentary buttons hand to the model
// and when (the momentary timing on a clock the test moves, and its order on the message loop), REVERSE, the
// read-only button, and pictures found by name only.
#include <gtest/gtest.h>

#include "gui/control/XGUIControlButtonComponent.h"
#include "gui/view/XGUIConstant.h"
#include "gui/view/XGUIPicture.h"
#include "model/control/XControlButtonComponent.h"
#include "tests/gui/view/XGUIViewTestSupport.h"
#include "tests/support/XTestAppFolder.h"

#include <vector>

namespace
{
const auto C_left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);

/** A button view whose momentary timing reads a clock the test sets, and whose timer the test
    fires itself at the times it was started for. */
struct XClockedButtonView : XGUIControlButtonComponent
{
    using XGUIControlButtonComponent::XGUIControlButtonComponent;
    juce::int64 xnow() const override { return clock; }
    void fire() { timerCallback(); }
    juce::int64 clock = 1000;
};

/** A value handed to the model, with its time from the press in ms. */
struct Sent
{
    double at;
    int value;
};

class XGUIControlButtonComponentTest : public ::testing::Test
{
protected:
    void SetUp() override { XGUIConstant::XinitializeConstant(); }

    XGUIControlButtonComponent& makeView(int type, int value = 0, int hold = 50, int repeat = 0, bool reverse = false)
    {
        model = std::make_unique<XControlButtonComponent>();
        model->XobjectInitialize();
        model->buttonType = type;
        model->minValue = 0;
        model->maxValue = 10;
        model->stepValue = 1;
        model->minHoldTime = hold;
        model->repeatTime = repeat;
        model->reverse = reverse;
        model->width = 60;
        model->height = 30;
        model->forceSend = false;
        model->displayRawValue = value;
        view = std::make_unique<XGUIControlButtonComponent>(model.get());
        view->XobjectInitialize();
        view->XsetGUIOperatingMode(XGUI_CONTROL_MODE, false);
        view->XinstantiateGUIChildObject();
        return *view;
    }

    void down() { view->xcontrolMouseDown(XmakeMouseEvent(*view, C_left)); }
    void up() { view->xcontrolMouseUp(XmakeMouseEvent(*view, C_left)); }

    /** Presses, releases once releaseAfter ms have passed and count values were handed over, and
        records every change of the model's value until untilMs after the press. */
    std::vector<Sent> pressAndWatch(double releaseAfter, size_t count, double untilMs)
    {
        std::vector<Sent> sent;
        const double start = juce::Time::getMillisecondCounterHiRes();
        int last = model->displayRawValue;
        auto watch = [&] {
            if (model->displayRawValue != last)
            {
                last = model->displayRawValue;
                sent.push_back({ juce::Time::getMillisecondCounterHiRes() - start, last });
            }
        };
        down();
        watch();
        bool released = false;
        while (juce::Time::getMillisecondCounterHiRes() - start < untilMs)
        {
            if (!released && juce::Time::getMillisecondCounterHiRes() - start >= releaseAfter && sent.size() >= count)
            {
                up();
                released = true;
                watch();
            }
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
            watch();
        }
        if (!released)
            up();
        return sent;
    }

    /** The values in order, none handed over before its time after the press (a timer that fired
        late may bring the next value sooner after it, never before that value's own time). Empty
        when they match, else what differs. */
    static juce::String differences(const std::vector<Sent>& sent, const std::vector<Sent>& expected)
    {
        juce::String text;
        for (size_t i = 0; i < sent.size(); ++i)
            text << juce::String(sent[i].at, 1) << "ms:" << sent[i].value << " ";
        if (sent.size() != expected.size())
            return "count differs: " + text;
        for (size_t i = 0; i < sent.size(); ++i)
            if (sent[i].value != expected[i].value || sent[i].at < expected[i].at - 5.0)
                return "value " + juce::String((int) i) + " differs: " + text;
        return {};
    }

    /** A momentary press watched as pressAndWatch does, on the message loop's own timer: the values
        come in order, none before its time; how late a loaded machine lets a timer fire is not
        checked (the exact schedule is MomentaryButtonsHoldAndPulseOnTheirSchedule), and the watch
        goes on two seconds past the last value to see that nothing follows it. */
    void expectTimes(int type, int hold, int repeat, double releaseAfter, size_t count, double untilMs,
                     const std::vector<Sent>& expected)
    {
        makeView(type, 0, hold, repeat);
        const juce::String failure = differences(pressAndWatch(releaseAfter, count, untilMs + 2000.0), expected);
        EXPECT_TRUE(failure.isEmpty()) << failure;
    }

    std::unique_ptr<XControlButtonComponent> model;
    std::unique_ptr<XGUIControlButtonComponent> view;
};
} // namespace

TEST_F(XGUIControlButtonComponentTest, MomentaryButtonsHoldAndPulseOnTheirSchedule)
{
    // The timing on a clock the test moves: the timer fired exactly when it is due, the release at
    // its time. Values handed to the model, with their time after the press.
    struct Case { int type, hold, repeat, releaseAt; std::vector<Sent> expected; };
    const Case cases[] = {
        // Hold 50, repeat 300: on 0, off 250, on 300, off 550; a release in the off phase sends nothing.
        { 13, 50, 300, 575, { { 0, 10 }, { 250, 0 }, { 300, 10 }, { 550, 0 } } },
        // Released after 10 ms with hold 50: off at 50, not at the release.
        { 11, 50, 0, 10, { { 0, 10 }, { 50, 0 } } },
        // Hold 100, repeat 150: on 100, off 100.
        { 12, 100, 150, 330, { { 0, 10 }, { 100, 0 }, { 200, 10 }, { 300, 0 } } },
        // Released 20 ms into an on phase: off once that phase has been held 50 ms.
        { 13, 50, 300, 320, { { 0, 10 }, { 250, 0 }, { 300, 10 }, { 350, 0 } } },
        // Released after the hold time of an on phase: off at once.
        { 13, 50, 300, 400, { { 0, 10 }, { 250, 0 }, { 300, 10 }, { 400, 0 } } },
    };
    for (const auto& c : cases)
    {
        makeView(c.type, 0, c.hold, c.repeat);
        XClockedButtonView clocked(model.get());
        clocked.XobjectInitialize();
        clocked.XsetGUIOperatingMode(XGUI_CONTROL_MODE, false);
        clocked.XinstantiateGUIChildObject();
        const juce::int64 start = clocked.clock;
        std::vector<Sent> sent;
        int last = model->displayRawValue;
        auto watch = [&] {
            if (model->displayRawValue != last)
                sent.push_back({ (double) (clocked.clock - start), last = model->displayRawValue });
        };
        clocked.xcontrolMouseDown(XmakeMouseEvent(clocked, C_left));
        watch();
        bool released = false;
        for (int step = 0; step < 50; ++step)
        {
            const juce::int64 due = clocked.XisTimerRunning() ? clocked.clock + clocked.XgetTimerInterval() : -1;
            if (!released && (due < 0 || start + c.releaseAt <= due))
            {
                clocked.clock = start + c.releaseAt;
                clocked.xcontrolMouseUp(XmakeMouseEvent(clocked, C_left));
                released = true;
            }
            else if (due < 0 || due > start + 1000)
                break;
            else
            {
                clocked.clock = due;
                clocked.fire();
            }
            watch();
        }
        ASSERT_EQ(sent.size(), c.expected.size()) << c.type << " " << c.releaseAt;
        for (size_t i = 0; i < sent.size(); ++i)
        {
            EXPECT_EQ(sent[i].value, c.expected[i].value) << i;
            EXPECT_EQ(sent[i].at, c.expected[i].at) << i;
        }
        EXPECT_FALSE(clocked.XisTimerRunning());
    }
}

TEST_F(XGUIControlButtonComponentTest, MomentaryButtonsHoldAndPulseOnTheMessageLoop)
{
    // The same on the real clock and the message loop's timer.
    expectTimes(13, 50, 300, 0, 4, 700, { { 0, 10 }, { 250, 0 }, { 300, 10 }, { 550, 0 } });
    EXPECT_FALSE(view->XisTimerRunning());
    expectTimes(11, 50, 0, 10, 1, 150, { { 0, 10 }, { 50, 0 } });
}

TEST_F(XGUIControlButtonComponentTest, PushAndToggleButtonsSendOnRelease)
{
    struct Case { int type; int value; bool reverse; bool on; int sent; };
    const Case cases[] = {
        { 4, 5, false, true, 0 },   // strictly between: shows on, release sends the minimum
        { 5, 0, false, false, 10 }, // at the minimum: the maximum
        { 10, 10, false, true, 0 },
        { 8, 0, true, true, 10 },   // REVERSE: on at the minimum
        { 6, 10, true, false, 0 },
    };
    for (const auto& c : cases)
    {
        makeView(c.type, c.value, 50, 0, c.reverse);
        EXPECT_EQ(view->XisOn(), c.on) << c.type;
        down();
        EXPECT_EQ(model->displayRawValue, c.value);
        EXPECT_TRUE(view->XisPressed());
        up();
        EXPECT_EQ(model->displayRawValue, c.sent) << c.type;
    }
    // A push button sends its action value on release.
    makeView(1, 0);
    model->targetValue = 7;
    down();
    up();
    EXPECT_EQ(model->displayRawValue, 7);
}

TEST_F(XGUIControlButtonComponentTest, ReverseMomentaryPressesTheMinimumAndReadOnlyIgnoresPresses)
{
    makeView(13, 10, 50, 0, true);
    down();
    EXPECT_EQ(model->displayRawValue, 0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(60);
    up();
    EXPECT_EQ(model->displayRawValue, 10);

    makeView(11, 0);
    model->nonControllable = true;
    view->XobtainDataFromModel();
    down();
    EXPECT_FALSE(view->XisPressed());
    up();
    EXPECT_EQ(model->displayRawValue, 0);
    EXPECT_FALSE(view->XisTimerRunning());
}

TEST_F(XGUIControlButtonComponentTest, PicturesAreFoundByNameInsideTheApplicationFolderOnly)
{
    XTestAppFolder folder;
    juce::Image picture(juce::Image::ARGB, 12, 7, true);
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream(picture, png);
    ASSERT_TRUE(folder.file("on.png").replaceWithData(png.getData(), png.getDataSize()));
    const juce::File outside = folder.get().getParentDirectory().getChildFile("dozad-outside-off.png");
    ASSERT_TRUE(outside.replaceWithData(png.getData(), png.getDataSize()));

    makeView(8, 0);
    model->onImageName = "on.png";
    model->onImageChanged = true;
    model->offImageName = "../dozad-outside-off.png"; // not inside the folder: the blank picture
    model->offImageChanged = true;
    view->XobtainDataFromModel();
    outside.deleteFile();
    EXPECT_EQ(view->XgetOnImage().getWidth(), 12);
    EXPECT_EQ(view->XgetOnImage().getHeight(), 7);
    const juce::Image blank = XGUIPicture::XdecodeResource(XGUIPicture::C_blankPicture);
    ASSERT_TRUE(blank.isValid());
    EXPECT_EQ(view->XgetOffImage().getWidth(), blank.getWidth());
    EXPECT_TRUE(model->offImageData.isEmpty());
}
