// The Dante channel screen of a device with 128 receive and 128 transmit channels, side by side
// with a plain baseline in the same run:
// - a full notification burst (a new name for every receive channel and a new label for every
//   transmit channel, as the model forwards them from the device) refreshing the screen's rows;
// - the same 256 texts set on 256 plain text editors alone.
// Each text editor posts a message for every change of its text; both take a pass of the message
// loop after each burst, as the panel's loop would.
// Run: build/tests/dozad_bench --benchmark_filter=DanteChannelScreen
#include <benchmark/benchmark.h>

#include <memory>

#include "gui/dialog/XDanteDeviceSetupChannelScreen.h"
#include "ids/XDanteDeviceID.h"
#include "model/device/XDanteConnectionDetailDevice.h"
#include "model/device/XDantePhysicalDevice.h"
#include "proxy/XDanteDeviceProxy.h"
#include "tests/bench/XBenchMessageLoop.h"

namespace
{
constexpr int C_channels = XDanteDeviceProxy::C_channelCount;

/** A Dante proxy whose channel texts the bench rewrites, as a Dante control layer would. */
struct XBenchDanteProxy : XDanteDeviceProxy
{
    using XDanteDeviceProxy::XDanteDeviceProxy;
    /** Every receive name and transmit label, with the round's suffix. */
    void rename(int round)
    {
        for (int j = 0; j < C_channels; ++j)
        {
            receiveNames[(size_t) j] = "Input " + juce::String(j) + (round % 2 == 0 ? "a" : "b");
            transmitLabels[(size_t) j] = "Label " + juce::String(j) + (round % 2 == 0 ? "a" : "b");
        }
    }
};

/** The texts of a round, as the baseline sets them. */
juce::StringArray xtexts(int round)
{
    juce::StringArray texts;
    for (int j = 0; j < C_channels; ++j)
        texts.add("Input " + juce::String(j) + (round % 2 == 0 ? "a" : "b"));
    for (int j = 0; j < C_channels; ++j)
        texts.add("Label " + juce::String(j) + (round % 2 == 0 ? "a" : "b"));
    return texts;
}

void DanteChannelScreenNotificationBurst(benchmark::State& state)
{
    auto* record = new XDanteDeviceID();
    record->name = "Stage";
    record->numberOfInputs = C_channels;
    record->numberOfOutputs = C_channels;
    auto proxy = std::make_unique<XBenchDanteProxy>(record);
    auto device = std::make_unique<XDantePhysicalDevice>(proxy.get());
    device->XobjectInitialize();
    auto model = std::make_unique<XDanteConnectionDetailDevice>(device.get());
    model->XobjectInitialize();
    auto screen = std::make_unique<XDanteDeviceSetupChannelScreen>();
    screen->setSize(576, 10);
    screen->XactivateScreen(model.get(), true);
    int round = 0;
    for (auto _ : state)
    {
        proxy->rename(++round);
        for (int j = 0; j < C_channels; ++j)
        {
            model->XdeviceDanteReceiveNameChanged(false, j, {});
            model->XdeviceDanteTransmitLabelChanged(false, j, {});
        }
        XrunMessageLoopOnce(); // the editors' text-change messages, as the panel's loop takes them
    }
    benchmark::DoNotOptimize(screen->receiveNames[C_channels - 1].XgetField().getText());
    screen->XdeActivateScreen();
    screen.reset();
    model.reset();
    device.reset();
}
BENCHMARK(DanteChannelScreenNotificationBurst)->Unit(benchmark::kMicrosecond);

void DanteChannelScreenPlainTexts(benchmark::State& state)
{
    std::vector<std::unique_ptr<juce::TextEditor>> editors;
    for (int i = 0; i < 2 * C_channels; ++i)
        editors.push_back(std::make_unique<juce::TextEditor>());
    const juce::StringArray rounds[2] = { xtexts(0), xtexts(1) };
    int round = 0;
    for (auto _ : state)
    {
        const auto& texts = rounds[++round % 2];
        for (int i = 0; i < 2 * C_channels; ++i)
            editors[(size_t) i]->setText(texts[i], false);
        XrunMessageLoopOnce();
    }
    benchmark::DoNotOptimize(editors.back()->getText());
}
BENCHMARK(DanteChannelScreenPlainTexts)->Unit(benchmark::kMicrosecond);
} // namespace
