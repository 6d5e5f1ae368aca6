// The real application with a Kaltor DSP device on its network, measured from the outside: a touch
// on the slider to the first Set frame at the simulated device (beside a plain loopback socket send
// of the same frame), and an Update frame from the device to the slider drawn at its new place
// (beside a plain post to a message thread and its delivery). From outside the process a repaint
// is seen when its pixels reach the display, so the second figure bounds the time to the repaint
// being scheduled from above. The application runs in a network of its own; needs a display and
// network namespaces:
//   xvfb-run -a build/tests/dozad_bench --benchmark_filter=PanelDevice_
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/support/XAcceptanceDSPDevice.h"
#include "tests/support/XAcceptanceDeviceDesign.h"
#include "tests/support/XLoopbackSockets.h"
#include "tests/support/XRunningPanel.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace
{
using namespace acceptance_design;
using XClock = std::chrono::steady_clock;

/** The panel running the device design, and the device online in its network. */
struct XPanelAndDevice
{
    explicit XPanelAndDevice(benchmark::State& state)
    {
        if (std::getenv("DISPLAY") == nullptr || !XhaveOwnNetworks())
        {
            state.SkipWithError("needs a display and network namespaces");
            return;
        }
        design.getFile().replaceWithText(XacceptanceDeviceDesignXML());
        panel = std::make_unique<XRunningPanel>("cp '" + design.getFile().getFullPathName()
                                                    + "' \"$HOME/.config/ZMODadaz/ControlPanelConfig.xml\";",
                                                XacceptanceSettingsXML());
        window = panel->started ? panel->window() : juce::String();
        if (window.isEmpty())
        {
            state.SkipWithError("the panel did not start");
            return;
        }
        XAcceptanceDSPDevice::XIdentity who;
        who.mac = C_deviceMac;
        who.namespacePid = panel->pid();
        device = std::make_unique<XAcceptanceDSPDevice>(who);
        bool online = false;
        // Page 0 shows (its label) with the slider clear of the wash.
        const juce::Rectangle<int> body(C_sliderBounds[0] + 6, C_sliderBounds[1] + 6, C_sliderBounds[2] - 12,
                                        C_sliderBounds[3] - 12);
        if (device->start())
            panel->awaitScreenshot(window, [&body](const juce::Image& s) {
                return XcountPixelsNear(s, { C_labelBounds[0], C_labelBounds[1], C_labelBounds[2], C_labelBounds[3] },
                                        juce::Colours::white) > 50
                       && XcountPixelsNear(s, body, juce::Colours::black) > body.getWidth() * body.getHeight() * 3 / 4;
            }, 60000, online);
        online = online && thumbRowIn(sliderColumn()) >= 0;
        if (!online)
            state.SkipWithError("the device did not come online");
        ready = online;
    }
    ~XPanelAndDevice()
    {
        if (device != nullptr)
            device->stop();
        if (panel != nullptr && window.isNotEmpty())
            panel->closeWithFault(window);
    }

    /** The slider's column (its bounds, origin at its top left), read straight from the display:
        a small region, so that it is quick. Grey levels of the green channel. */
    juce::Image sliderColumn() const
    {
        const auto& calls = XRunningPanel::x11();
        juce::Image column;
        if (panel->display == nullptr || calls.getImage == nullptr)
            return column;
        if (XImage* image = calls.getImage(panel->display, (Window) window.getLargeIntValue(), C_sliderBounds[0],
                                           C_sliderBounds[1], (unsigned) C_sliderBounds[2], (unsigned) C_sliderBounds[3],
                                           AllPlanes, ZPixmap))
        {
            const unsigned long mask = image->green_mask;
            int shift = 0;
            while (mask != 0 && ((mask >> shift) & 1) == 0)
                ++shift;
            const unsigned long top = mask != 0 ? mask >> shift : 1;
            column = juce::Image(juce::Image::RGB, image->width, image->height, true);
            for (int y = 0; y < image->height; ++y)
                for (int x = 0; x < image->width; ++x)
                {
                    const auto level = (juce::uint8) (((image->f.get_pixel(image, x, y) & mask) >> shift) * 255 / top);
                    column.setPixelAt(x, y, juce::Colour(level, level, level));
                }
            image->f.destroy_image(image);
        }
        return column;
    }

    /** The row of the thumb's white line in the slider's column; -1 when the slider is washed
        (offline) or no line is found. */
    static int thumbRowIn(const juce::Image& column)
    {
        if (!column.isValid() || column.getHeight() < C_sliderBounds[3])
            return -1;
        int best = -1, bestCount = 2;
        for (int y = 6; y < C_sliderBounds[3] - 6; ++y)
        {
            int light = 0, grey = 0;
            for (int x = 20; x < 36; ++x)
            {
                const int level = column.getPixelAt(x, y).getGreen();
                light += level > 230 ? 1 : 0;
                grey += level > 150 && level < 200 ? 1 : 0;
            }
            if (grey > 8)
                return -1; // washed
            if (light > bestCount)
                best = y, bestCount = light;
        }
        return best;
    }

    /** Runs xdotool with the words; false when it failed. */
    static bool xdotool(const juce::StringArray& words)
    {
        juce::StringArray command { "xdotool" };
        command.addArray(words);
        juce::ChildProcess run;
        return run.start(command) && run.waitForProcessToFinish(10000) && run.getExitCode() == 0;
    }

    juce::TemporaryFile design { ".xml" };
    std::unique_ptr<XRunningPanel> panel;
    std::unique_ptr<XAcceptanceDSPDevice> device;
    juce::String window;
    bool ready = false;
};

/** Waits for a Set frame after the first `after` frames; its arrival time, or none. */
bool awaitSet(XAcceptanceDSPDevice& device, size_t after, XClock::time_point& arrival)
{
    bool seen = false;
    device.waitFor(
        [&](const std::vector<XAcceptanceDSPDevice::XReceived>& frames) {
            for (size_t i = after; i < frames.size(); ++i)
                if (frames[i].frame.word == "Set")
                {
                    arrival = frames[i].time;
                    return seen = true;
                }
            return false;
        },
        10000);
    return seen;
}

std::string setFrame()
{
    XAcceptanceFrame frame;
    frame.word = "Set";
    frame.segments.push_back({ C_sliderTarget, "42" });
    return XacceptanceEncode(frame);
}
} // namespace

/** xdotool started once and fed its commands a line at a time on its standard input, so that a
    touch is timed from the moment it is asked for, not from the start of a process. */
class XRunningXdotool
{
public:
    XRunningXdotool() : pipe(::popen("exec xdotool -", "w")) {}
    ~XRunningXdotool()
    {
        if (pipe != nullptr)
            ::pclose(pipe);
    }
    /** Hands xdotool one line of commands; false when it is not running. */
    bool send(const juce::String& line)
    {
        return pipe != nullptr && std::fputs((line + "\n").toRawUTF8(), pipe) >= 0 && std::fflush(pipe) == 0;
    }

private:
    FILE* pipe;
};

/** A press on the slider's thumb and a 30 px move (alternately up and down) through xdotool, to
    the first Set frame the device receives. xdotool runs already, so the clock starts as the
    touch is handed to it; what starting it would cost on this machine at this moment is the
    counter xdotool_start_ms (its start to its end, with one query of the pointer). The pointer
    is on the thumb before the clock starts; each touch waits until the writes of the one before
    are done. */
static void PanelDevice_TouchToFirstSet(benchmark::State& state)
{
    XPanelAndDevice setup(state);
    if (!setup.ready)
        return;
    XRunningXdotool xdotool;
    const juce::String& window = setup.window;
    int direction = -1;
    double startSeconds = 0;
    for (auto _ : state)
    {
        const int thumb = XPanelAndDevice::thumbRowIn(setup.sliderColumn()) + C_sliderBounds[1];
        xdotool.send("mousemove --window " + window + " 400 " + juce::String(thumb));
        const auto startBegin = XClock::now();
        XPanelAndDevice::xdotool({ "getmouselocation" });
        startSeconds += std::chrono::duration<double>(XClock::now() - startBegin).count();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        const size_t before = setup.device->received().size();
        const auto begin = XClock::now();
        const bool touched = xdotool.send("mousedown 1 mousemove --window " + window + " 400 "
                                          + juce::String(thumb + 30 * direction) + " mouseup 1");
        XClock::time_point arrival;
        if (!touched || !awaitSet(*setup.device, before, arrival))
        {
            state.SkipWithError("no Set frame after the touch");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(arrival - begin).count());
        direction = -direction;
        std::this_thread::sleep_for(std::chrono::milliseconds(400)); // the last write of this touch
    }
    state.counters["xdotool_start_ms"] = benchmark::Counter(startSeconds * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(PanelDevice_TouchToFirstSet)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

/** Baseline: the same Set frame sent on a plain loopback TCP connection, to its arrival. */
static void PanelDevice_PlainSendOfTheSetFrame(benchmark::State& state)
{
    int port = 0;
    const int listener = XlistenOnLoopback(port, 1);
    const int sender = XconnectToLoopback(port);
    const int receiver = ::accept(listener, nullptr, nullptr);
    const std::string frame = setFrame();
    char buffer[256];
    for (auto _ : state)
    {
        ::send(sender, frame.data(), frame.size(), MSG_NOSIGNAL);
        size_t got = 0;
        while (got < frame.size())
        {
            const auto n = ::recv(receiver, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            got += (size_t) n;
        }
    }
    ::close(receiver);
    ::close(sender);
    ::close(listener);
}
BENCHMARK(PanelDevice_PlainSendOfTheSetFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

/** An Update frame for the slider from the device (alternately 20 and 80) to the thumb drawn at
    its new row on the display. */
static void PanelDevice_UpdateToSliderRepainted(benchmark::State& state)
{
    XPanelAndDevice setup(state);
    if (!setup.ready)
        return;
    bool high = true;
    for (auto _ : state)
    {
        const int value = high ? 80 : 20;
        const int expectedRow = 372 - C_sliderBounds[1] - (int) std::lround(value * 8.0 / 3.0);
        const auto begin = XClock::now();
        bool moved = false;
        if (setup.device->pushUpdate(C_sliderTarget, std::to_string(value)))
            while (!moved && XClock::now() - begin < std::chrono::seconds(10))
                moved = std::abs(XPanelAndDevice::thumbRowIn(setup.sliderColumn()) - expectedRow) <= 3;
        if (!moved)
        {
            state.SkipWithError("the slider did not move");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(XClock::now() - begin).count());
        high = !high;
    }
}
BENCHMARK(PanelDevice_UpdateToSliderRepainted)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

/** Baseline: a plain post from another thread to the message thread, to its delivery there. */
static void PanelDevice_PlainMessageThreadPost(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    for (auto _ : state)
    {
        std::atomic<bool> delivered { false };
        XClock::time_point posted, ran;
        std::thread poster([&] {
            posted = XClock::now();
            juce::MessageManager::callAsync([&] {
                ran = XClock::now();
                delivered = true;
            });
        });
        while (!delivered.load())
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        poster.join();
        state.SetIterationTime(std::chrono::duration<double>(ran - posted).count());
    }
}
BENCHMARK(PanelDevice_PlainMessageThreadPost)->Unit(benchmark::kMicrosecond)->UseManualTime();
