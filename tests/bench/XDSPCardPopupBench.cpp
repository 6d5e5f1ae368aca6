// The pop-up of a Kaltor DSP processor's project card against a plain menu in the same run: the
// card's preparation in a project of 200 named presets with 100 processors of its model on the
// network (each looked up, its cards tested against the design's, its text built), against adding
// the same items with the same texts to a plain menu.
// Run: build/tests/dozad_bench --benchmark_filter=DSPCardPopup
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>
#include "gui/editor/XProjectEditor.h"
#include "gui/network/XKaltorDSPDeviceGUIComponent.h"
#include "gui/view/XGUIConstant.h"
#include "ids/XKaltorDeviceID.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/device/XKaltorDSPDevice.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XKaltorDeviceDefinition.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"

namespace
{
// Sets up a project with one processor card in an editor and a registry of proxies, then times how
// the card fills a menu; a second benchmark fills a menu by hand with fixed texts. XBenchProject
// does the setup in its constructor, outside the timed loop, and takes it down in its destructor.
// The order matters: the editor is made from the project, and the card is looked up after the
// editor has made its components. Both loops count the items, and the counter lets the two menus
// be compared.
constexpr DormekObjectID C_processorID = 701008; // six card slots, mapping, import and export
constexpr int C_presets = 200, C_networkDevices = 100;

struct XBenchProject
{
    XBenchProject()
    {
        XGUIConstant::XinitializeConstant();
        auto& libraries = XDefinitionLibraryManager::C_Singleton;
        // The library singleton outlives the fixture, so a later fixture in the same process finds
        // the definition and skips the load.
        if (libraries.XgetDefinition((unsigned int) C_processorID) == nullptr)
            libraries.XloadEmbeddedLibraries();
        auto* model = dynamic_cast<XKaltorDeviceDefinition*>(libraries.XgetDefinition((unsigned int) C_processorID));

        project.reset(dynamic_cast<XProjectContainer*>(XBaseObject::XcreateObject(130001, nullptr, nullptr)));
        for (int p = 0; p < C_presets; ++p)
            project->XgetPresetList()->XaddProjectPresetData((unsigned short) p, "Preset " + juce::String(p + 1), false);
        device = dynamic_cast<XKaltorDSPDevice*>(XBaseObject::XcreateObject(C_processorID, project.get(), nullptr));
        auto* box = static_cast<XSizableComponent*>(device);
        box->x = box->y = 10;
        box->width = 200;
        box->height = 300;
        project->XaddChild(device);
        device->XcreateDefaultChild();
        // The box ends at 10 + 200 = 210 across and 10 + 300 = 310 down, so it lies inside the 400
        // x 400 container.
        project->XsetContainerSize(400, 400);
        editor = std::make_unique<XProjectEditor>(project.get());
        editor->setSize(400, 400);
        editor->XinstantiateContainerGUIComponent();
        // Stays null if the editor made no component of this type for the device; the benchmark
        // tests for that before its loop.
        card = dynamic_cast<XKaltorDSPDeviceGUIComponent*>(editor->XgetChildComponent(device->componentID));

        auto* registry = XPhysicalDeviceManager::XgetInstance();
        for (int i = 0; i < C_networkDevices; ++i)
        {
            auto* record = new XKaltorDeviceID();
            record->deviceID = 0x0F0000000000ull + (uint64_t) i;
            record->modelName = model != nullptr ? model->physicalModel : juce::String();
            record->name = "Rack " + juce::String(i + 1);
            record->mac[5] = (unsigned char) i;
            record->cardIDs[1 + i % 6] = 600102; // one card each, in some slot
            auto& proxy = *proxies.emplace_back(std::make_unique<XKaltorDSPDeviceProxy>(record));
            proxy.XsetDeviceDefinitionCache(model);
            registry->XproxyAddedHandler(&proxy);
            // Offline when i divides by 3: 34 of the 100 proxies, from 0 to 99, the ones marked
            // [OFF] in the plain menu.
            proxy.XsetProxyOnlineStatus(i % 3 != 0);
        }
    }
    ~XBenchProject()
    {
        // The editor goes before the project whose plain pointer it was given, and the registry
        // before the proxies whose addresses it received. The processor pool is dropped after the
        // proxies are gone.
        editor.reset();
        project.reset();
        XPhysicalDeviceManager::XdeleteInstance();
        proxies.clear();
        XProxyProcessorPool::XdeleteInstance();
    }

    std::unique_ptr<XProjectContainer> project;
    std::unique_ptr<XProjectEditor> editor;
    std::vector<std::unique_ptr<XKaltorDSPDeviceProxy>> proxies;
    XKaltorDSPDevice* device = nullptr;
    // Comes from the editor's lookup and is not deleted by the destructor; it must not be used
    // once the editor is reset.
    XKaltorDSPDeviceGUIComponent* card = nullptr;
};

int xcount(const juce::PopupMenu& menu)
{
    int n = 0;
    // The second argument makes the iterator enter submenus. Separators and submenu headings are
    // counted too, so the plain menu gives 16 at the top level plus 200 presets and 100 devices,
    // 316.
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        ++n;
    return n;
}
} // namespace

static void BM_DSPCardPopup_CardPreparesItsPopup(benchmark::State& state)
{
    XBenchProject bench;
    if (bench.card == nullptr)
    {
        state.SkipWithError("no card");
        return;
    }
    int items = 0;
    for (auto _ : state)
    {
        juce::PopupMenu menu;
        bench.card->XpreparePopup(&menu);
        items = xcount(menu);
        benchmark::DoNotOptimize(items);
    }
    state.counters["items"] = items;
}
BENCHMARK(BM_DSPCardPopup_CardPreparesItsPopup)->Unit(benchmark::kMillisecond);

static void BM_DSPCardPopup_BaselinePlainMenuOfTheSameItems(benchmark::State& state)
{
    int items = 0;
    for (auto _ : state)
    {
        juce::PopupMenu menu;
        menu.addItem(56, "Edit Project Web Interface Configuration");
        menu.addSeparator();
        juce::PopupMenu presets;
        for (int p = 0; p < C_presets; ++p)
            presets.addItem(200 + p, "(" + juce::String(p + 1) + ") - Preset " + juce::String(p + 1));
        menu.addSubMenu("Copy Device Values to Preset ...", presets);
        // The false adds this item greyed out; it still counts as an item.
        menu.addItem(50, "Remove from Current Preset", false);
        menu.addSeparator();
        menu.addItem(53, "Import Device Design from File ...");
        menu.addItem(54, "Import from Physical Device ...");
        menu.addItem(55, "Export Device Design to File ...");
        menu.addSeparator();
        juce::PopupMenu devices;
        // The texts follow the fixture's records: i = 10 gives Rack 11 with an address ending in
        // 0A, and i = 99 ends in 63 and carries [OFF].
        for (int i = 0; i < C_networkDevices; ++i)
            devices.addItem(1000001 + i, "Rack " + juce::String(i + 1) + " <00-00-00-00-00-"
                                             + juce::String::toHexString(i).paddedLeft('0', 2).toUpperCase() + ">"
                                             + (i % 3 == 0 ? " [OFF]" : ""));
        menu.addSubMenu("Map Physical Device ...", devices);
        menu.addSeparator();
        menu.addItem(41, "Copy");
        menu.addItem(40, "Delete");
        menu.addSeparator();
        menu.addItem(42, "Move to Top");
        menu.addItem(43, "Move to Back");
        items = xcount(menu);
        benchmark::DoNotOptimize(items);
    }
    state.counters["items"] = items;
}
BENCHMARK(BM_DSPCardPopup_BaselinePlainMenuOfTheSameItems)->Unit(benchmark::kMillisecond);
