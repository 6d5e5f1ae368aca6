// Network-view tiles following their devices: 500 tiles each told of a changed status flag word
// (the tile reads the word, shows and hides its indicators and lays itself out), against 500 plain
// components showing the same bits with the same kinds of children.
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "gui/network/XNVDeviceGUIComponent.h"
#include "gui/view/XGUIConstant.h"
#include "ids/XDeviceID.h"
#include "model/device/XPhysicalDevice.h"
#include "proxy/XDeviceProxy.h"

namespace
{
// Used by both benchmarks for the number of tiles and for the items processed, so their rates per
// tile compare directly.
constexpr int C_tileCount = 500;
// Two words that differ in every indicator they drive: busy, mute, amplifier fault, heat info /
// flashing, heat error, amplifier shutdown, heat warning, loading.
constexpr unsigned int C_words[2] = { (1u << 0) | (1u << 2) | (1u << 14) | (1u << 22),
                                      (1u << 1) | (1u << 3) | (1u << 18) | (1u << 23) | (1u << 5) };

// Each member is built on the one before it: the device takes the proxy and the view takes the
// device, both as plain pointers. Members are destroyed in reverse order, so the view goes first
// and the proxy last; keep this order.
struct Tile
{
    std::unique_ptr<XDeviceProxy> proxy;
    std::unique_ptr<XPhysicalDevice> device;
    std::unique_ptr<XNVDeviceGUIComponent> view;
};

// Changes only the word held by the proxy. The benchmark tells the tile itself afterwards.
void setWord(XDeviceProxy& proxy, unsigned int word)
{
    proxy.XchangeDeviceID([word](XDeviceID& id) {
        id.statusFlags = word;
        return true;
    });
}

void BM_500TilesFollowAStatusWordChange(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    // Has to come before the tiles are made, as the GUI constants include the images they draw.
    XGUIConstant::XinitializeConstant();
    std::vector<Tile> tiles(C_tileCount);
    for (auto& t : tiles)
    {
        t.proxy = std::make_unique<XDeviceProxy>(new XDeviceID());
        t.device = std::make_unique<XPhysicalDevice>(t.proxy.get());
        t.device->XobjectInitialize();
        // The object is created by its numeric ID. That ID must belong to an
        // XNVDeviceGUIComponent, since the cast gives null for any other type and the view is used
        // on the next line.
        t.view.reset(dynamic_cast<XNVDeviceGUIComponent*>(XBaseObject::XcreateObject(410000, nullptr, t.device.get())));
        t.view->setBounds(0, 0, 250, 130);
        // Done once here so that the first load from the model stays out of the timing.
        t.view->XobtainDataFromModel();
    }
    int turn = 0;
    for (auto _ : state)
    {
        // The low bit of the counter picks word 0, 1, 0, 1 and so on, so every iteration gives
        // each tile a word that differs from its last one.
        const unsigned int word = C_words[turn++ & 1];
        for (auto& t : tiles)
        {
            // The word is stored before the handler is called, because the handler gets only the
            // device and the tile reads the word from the model.
            setWord(*t.proxy, word);
            t.view->XdeviceStatusFlagChangedHandler(t.device.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * C_tileCount);
    tiles.clear();
}
BENCHMARK(BM_500TilesFollowAStatusWordChange)->Unit(benchmark::kMicrosecond);

/** The plain baseline: a component with the same children, shown and hidden bit by bit. */
struct PlainTile : juce::Component
{
    PlainTile()
    {
        // The children are only given their content here; show() puts them into the tile when
        // their bit is first set.
        for (auto* icon : { &busy, &mute, &fault, &shutdown, &heatInfo, &heatWarning, &heatError })
            icon->setImage(XGUIConstant::C_warningIconImageData);
        loading.setText("Loading ...", juce::dontSendNotification);
        flashing.setText("Flashing", juce::dontSendNotification);
    }
    // Being shown means being a child of the tile, so a call that changes nothing does no work.
    // Removal only detaches the component; it stays a member and can be added again.
    void show(juce::Component& c, bool on)
    {
        if (on && c.getParentComponent() != this)
            addAndMakeVisible(c);
        else if (!on && c.getParentComponent() == this)
            removeChildComponent(&c);
    }
    void follow(unsigned int word)
    {
        const auto bit = [word](int n) { return (word & (1u << n)) != 0; };
        show(busy, bit(0));
        show(mute, bit(2));
        show(flashing, bit(1));
        show(fault, bit(14));
        show(heatInfo, bit(22));
        show(heatWarning, bit(23));
        show(heatError, bit(3));
        show(shutdown, bit(18));
        show(loading, bit(5));
        // Visible icons are packed from the left with no gaps. In a tile 130 high all sit at y =
        // 93: the first word puts mute at x = 8, fault at 38 and heatInfo at 68, the second puts
        // shutdown, heatWarning and heatError at the same three places.
        int x = 8;
        for (auto* icon : { &mute, &fault, &shutdown, &heatInfo, &heatWarning, &heatError })
            if (icon->getParentComponent() == this)
            {
                icon->setBounds(x, getHeight() - 37, 30, 30);
                x += 30;
            }
        flashing.setBounds(getLocalBounds());
        loading.setBounds(getWidth() - 120, 19, 96, 13);
    }
    juce::ImageComponent busy, mute, fault, shutdown, heatInfo, heatWarning, heatError;
    juce::Label loading, flashing;
};

void BM_Baseline500PlainComponentsShowTheSameBits(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    XGUIConstant::XinitializeConstant();
    std::vector<std::unique_ptr<PlainTile>> tiles;
    for (int i = 0; i < C_tileCount; ++i)
    {
        tiles.push_back(std::make_unique<PlainTile>());
        tiles.back()->setBounds(0, 0, 250, 130);
    }
    // Holds one word per tile, so that each update includes a store and a read as with the real
    // tiles. The tiles start without children, which matches a word of 0.
    std::vector<unsigned int> words(C_tileCount, 0);
    int turn = 0;
    for (auto _ : state)
    {
        const unsigned int word = C_words[turn++ & 1];
        for (int i = 0; i < C_tileCount; ++i)
        {
            words[(size_t) i] = word;
            tiles[(size_t) i]->follow(words[(size_t) i]);
        }
    }
    state.SetItemsProcessed(state.iterations() * C_tileCount);
}
BENCHMARK(BM_Baseline500PlainComponentsShowTheSameBits)->Unit(benchmark::kMicrosecond);
} // namespace
