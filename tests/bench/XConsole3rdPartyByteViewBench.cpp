// The byte view of the 3rd-party command screen painting a 1,000-character write command and the
// same expected reply (1,001 bytes each with the end byte, every byte under its typed token, the
// value span coloured), beside drawing the same cells plainly: a filled cell and two texts per
// byte in one loop, with no roles, tokens or framing worked out.
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/dialog/XConsole3rdPartyDialog.h"
#include "gui/view/XGUIConstant.h"

namespace
{
constexpr int C_characters = 1000;

XDSP3rdPartyParameterID xlongCommand()
{
    XDSP3rdPartyParameterID id;
    id.deviceIP = "127.0.0.1";
    id.port = 4001;
    id.readEnable = true;
    id.valueFormat = DORMEK_3RD_VALUE_STRING_DECIMAL;
    juce::String text;
    for (int i = 0; i < C_characters; ++i)
        text << juce::String::charToString((juce::juce_wchar) ('a' + i % 26));
    id.writeRawString = text;
    id.readRawString = "LEVEL?";
    id.readResultRawString = text;
    id.writeValueStart = id.readResultValueStart = 5;
    id.writeValueLength = id.readResultValueLength = 3;
    bool changed = false;
    id.XsetEndByteType(DORMEK_3RD_END_CR, changed);
    return id;
}
} // namespace

static void BM_3rdPartyByteViewPaintsA1000ByteCommandWithReply(benchmark::State& state)
{
    juce::MessageManager::getInstance();
    XGUIConstant::XinitializeConstant();
    auto identity = xlongCommand();
    auto* dialog = XConsole3rdPartyDialog::XgetInstance();
    auto* screen = XConsole3rdPartyDialog::C_3rdPartyScreen;
    screen->setSize(825, 965);
    screen->XloadScreen(&identity, nullptr, true, true);
    screen->setSize(825, 2800); // room for every row of both grids
    juce::Image picture(juce::Image::RGB, screen->getWidth(), screen->getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g(picture);
        screen->paint(g);
        benchmark::DoNotOptimize(picture.getPixelAt(262, 500));
    }
    state.counters["bytes"] = (double) screen->writeBytes.getSize();
    juce::ignoreUnused(dialog);
    XConsole3rdPartyDialog::XdeleteInstance();
}
BENCHMARK(BM_3rdPartyByteViewPaintsA1000ByteCommandWithReply)->Unit(benchmark::kMillisecond);

static void BM_PlainCellsOfTheSameBytes(benchmark::State& state)
{
    juce::MessageManager::getInstance();
    auto identity = xlongCommand();
    juce::Image picture(juce::Image::RGB, 825, 2800, true);
    const juce::Font font(14.0f);
    const juce::MemoryBlock* blocks[] = { &identity.writeBytes, &identity.readResultBytes };
    for (auto _ : state)
    {
        juce::Graphics g(picture);
        g.fillAll(juce::Colours::lightgrey);
        g.setFont(font);
        int top = 460;
        for (const auto* block : blocks)
        {
            const auto* data = static_cast<const unsigned char*>(block->getData());
            for (int i = 0; i < (int) block->getSize(); ++i)
            {
                const int x = 262 + 30 * (i % 15), y = top + 30 * (i / 15);
                g.setColour(juce::Colours::cyan);
                g.fillRect(x, y + 14, 30, 14);
                g.setColour(juce::Colours::red);
                g.drawText(juce::String::charToString((juce::juce_wchar) data[i]), x + 1, y, 28, 14,
                           juce::Justification::centred, true);
                g.setColour(juce::Colours::black);
                g.drawText(juce::String::toHexString((int) data[i]), x, y + 14, 30, 14, juce::Justification::centred,
                           true);
            }
            top += 1100;
        }
        benchmark::DoNotOptimize(picture.getPixelAt(262, 500));
    }
}
BENCHMARK(BM_PlainCellsOfTheSameBytes)->Unit(benchmark::kMillisecond);
