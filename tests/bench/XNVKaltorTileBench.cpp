// The pop-ups of Kaltor DSP tiles: 200 tiles each building their menu from their device's
// definition and state, against 200 plain menus built with the same items.
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "gui/network/XNVKaltorDSPDeviceGUIComponent.h"
#include "ids/XKaltorDeviceID.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "object/XKaltorDeviceDefinition.h"
#include "proxy/XKaltorDSPDeviceProxy.h"

namespace
{
// Both benchmarks build 200 pop-up menus per iteration and report their rate per menu, so the two
// figures compare directly. The first creates its proxies, devices and views once, before the
// timed loop, which leaves only menu construction, XpreparePopup and menu destruction in the
// measurement. The second fills its menus from a constant table and involves no device objects.
constexpr int C_tileCount = 200;

// Member order matters: the device is built on the raw proxy pointer and the view on the raw
// device pointer. Members are destroyed in reverse, so the view goes first and the proxy last.
struct Tile
{
    std::unique_ptr<XKaltorDSPDeviceProxy> proxy;
    std::unique_ptr<XKaltorDSPPhysicalDevice> device;
    std::unique_ptr<XNVDeviceGUIComponent> view;
};

void BM_200KaltorTilesPreparePopup(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    // One definition serves all 200 proxies by address, so it is declared before the tiles and
    // outlives them.
    XKaltorDeviceDefinition definition;
    definition.mute = definition.flash = definition.clearData = definition.checkClock = true;
    definition.firmwareUpgrade = definition.frontPanelFirmwareUpgrade = definition.ioFirmwareUpgrade = true;
    definition.remoteReset = true;
    definition.firmwareType = 4;
    std::vector<Tile> tiles(C_tileCount);
    for (auto& t : tiles)
    {
        auto* record = new XKaltorDeviceID();
        record->name = "DSP";
        t.proxy = std::make_unique<XKaltorDSPDeviceProxy>(record);
        t.proxy->XsetDeviceDefinitionCache(&definition);
        t.proxy->XsetProxyOnlineStatus(true);
        t.proxy->XsetDeviceDataStatus(1);
        t.device = std::make_unique<XKaltorDSPPhysicalDevice>(t.proxy.get());
        t.device->XobjectInitialize();
        // The timed loop calls through view without a null test, so id 410008 must yield an
        // XNVDeviceGUIComponent.
        t.view.reset(dynamic_cast<XNVDeviceGUIComponent*>(XBaseObject::XcreateObject(410008, nullptr, t.device.get())));
    }
    for (auto _ : state)
        for (auto& t : tiles)
        {
            // A fresh menu per tile keeps items from piling up across iterations.
            juce::PopupMenu menu;
            t.view->XpreparePopup(&menu);
            benchmark::DoNotOptimize(menu.getNumItems());
        }
    state.SetItemsProcessed(state.iterations() * C_tileCount);
    tiles.clear();
}
BENCHMARK(BM_200KaltorTilesPreparePopup)->Unit(benchmark::kMicrosecond);

void BM_Baseline200PlainMenusOfTheSameItems(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    // A null text marks a separator, whose id 0 never reaches addItem. The table holds 12 commands
    // and 7 separators.
    const std::pair<int, const char*> items[] = {
        { 12, "Export Device Design to File ..." }, { 0, nullptr }, { 3, "Device Setup..." }, { 0, nullptr },
        { 8, "Mute Device" }, { 9, "UnMute Device" }, { 0, nullptr }, { 10, "Flash Front Panel" },
        { 11, "Stop Front Panel Flashing" }, { 0, nullptr }, { 13, "Clear All User Data" }, { 0, nullptr },
        { 4, "Firmware update" }, { 7, "Front Panel BIOS Upgrade" }, { 5, "I/O Card Update (All)" },
        { 6, "I/O Card Update (Single)" }, { 0, nullptr }, { 14, "Reboot Device" }, { 0, nullptr },
    };
    for (auto _ : state)
        for (int i = 0; i < C_tileCount; ++i)
        {
            juce::PopupMenu menu;
            for (const auto& item : items)
            {
                // Ids 9 and 11 are added disabled, the other commands enabled, and none is ticked.
                if (item.second == nullptr)
                    menu.addSeparator();
                else
                    menu.addItem(item.first, item.second, item.first != 9 && item.first != 11, false);
            }
            benchmark::DoNotOptimize(menu.getNumItems());
        }
    state.SetItemsProcessed(state.iterations() * C_tileCount);
}
BENCHMARK(BM_Baseline200PlainMenusOfTheSameItems)->Unit(benchmark::kMicrosecond);
} // namespace
