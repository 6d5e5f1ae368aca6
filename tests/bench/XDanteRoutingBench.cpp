// The Dante routing view against plain drawing in the same run: 64 Dante devices with 64 receive
// and 64 transmit channels each (names from their proxies) in the Dante routing editor, painted
// through the editor into a 2048 x 2048 image of the view's top-left corner (the whole matrix is
// 53,248 pixels square, beyond any image), against filling the same 4,096 rows and 4,096 columns
// and writing the strips' channel names plainly into an image of that size.
// Run: build/tests/dozad_bench --benchmark_filter=DanteRouting
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>
#include "core/XXMLUtility.h"
#include "gui/editor/XDanteRoutingEditor.h"
#include "gui/view/XGUIConstant.h"
#include "ids/XDanteDeviceID.h"
#include "model/container/XProjectContainer.h"
#include "model/device/XDanteConnectionDetailDevice.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "object/XDefinitionLibraryManager.h"
#include "proxy/XDanteDeviceProxy.h"

/** Writes the channel names into a Dante proxy as a Dante service reports them. */
class XDanteDeviceProxyTestAccess
{
public:
    // Both arrays are written at the 0-based index n with no range check here, so n must lie
    // inside them. The fixture passes 0 to 63.
    static void setNames(XDanteDeviceProxy& p, int n, const juce::String& transmit, const juce::String& receive)
    {
        p.transmitNames[(size_t) n] = transmit;
        p.receiveNames[(size_t) n] = receive;
    }
};

namespace
{
// 64 devices of 64 channels make 64 x 64 = 4,096 lines on each axis.
constexpr int C_devices = 64, C_channels = 64, C_area = 2048;
// The same number is spelled out as the ID of the second DEFINITION in the XML text below. Change
// both together, or the look-up and the object creation ask for an id that was not loaded.
constexpr DormekObjectID C_detailID = 702000;

struct XBenchRouting
{
    XBenchRouting()
    {
        XGUIConstant::XinitializeConstant();
        auto& libraries = XDefinitionLibraryManager::C_Singleton;
        // The library manager is a process-wide singleton and outlives the fixture, while the
        // benchmark library may call a benchmark function several times to settle its iteration
        // count. The test keeps later fixtures from loading the two definitions again.
        if (libraries.XgetDefinition((unsigned int) C_detailID) == nullptr)
        {
            const juce::String text = "<L><DEFINITION ID=\"600000\" NAME=\"CUSTOM_MASTER\" DESC=\"Custom master card\"/>"
                                      "<DEFINITION ID=\"702000\" NAME=\"BENCH-DANTE-DETAIL\" "
                                      "MASTER_IO_CARD=\"CUSTOM_MASTER\"/></L>";
            // The children are taken by position: child 0 is the master card and goes to the board
            // library, child 1 is the device whose MASTER_IO_CARD names that card. Reordering the
            // text means reordering these calls.
            auto root = XXMLUtility::XparseXML(text.toRawUTF8(), text.getNumBytesAsUTF8(), "bench");
            libraries.ioBoardLibrary.xloadComponentDefinition(root->getChildElement(0));
            libraries.kaltorDeviceLibrary.xloadComponentDefinition(root->getChildElement(1));
        }
        project.reset(dynamic_cast<XProjectContainer*>(XBaseObject::XcreateObject(130001, nullptr, nullptr)));
        auto* registry = XPhysicalDeviceManager::XgetInstance();
        // Cleared before the first proxy is announced, so the setting already holds for all 64 of
        // them.
        registry->writeDeviceList = false;
        for (int d = 0; d < C_devices; ++d)
        {
            // The record is still read after the proxy has been built on it, for the id and name
            // further down, so it has to stay alive through the whole pass.
            auto* record = new XDanteDeviceID();
            // Ids run from 0x0D000000 to 0x0D00003F, one for each device, and serve as the key for
            // the registry look-up below.
            record->deviceID = (juce::uint64) (0x0D000000 + d);
            record->name = "Stage-" + juce::String(d + 1);
            record->numberOfInputs = record->numberOfOutputs = C_channels;
            // Holding the proxies through pointers keeps each one at a fixed address while the
            // vector grows; the registry is handed that raw address.
            proxies.push_back(std::make_unique<XDanteDeviceProxy>(record));
            for (int k = 0; k < C_channels; ++k)
                XDanteDeviceProxyTestAccess::setNames(*proxies.back(), k, "Tx" + juce::String(k + 1),
                                                      "Rx" + juce::String(k + 1));
            // The proxy must be announced before XgetDevice is asked for its device, whose result
            // the model is created with. Its names are already filled in by then.
            registry->XproxyAddedHandler(proxies.back().get());
            auto* model = dynamic_cast<XDanteConnectionDetailDevice*>(
                XBaseObject::XcreateObject(C_detailID, project.get(), registry->XgetDevice((juce::int64) record->deviceID)));
            model->name = record->name;
            project->XaddChild(model);
            model->XdeviceDanteNumberIOChangedHandler(C_channels, C_channels);
        }
        editor = std::make_unique<XDanteRoutingEditor>(project.get());
        editor->setSize(C_area, C_area);
        editor->XinstantiateContainerGUIComponent();
    }
    // Teardown runs against construction: the editor was built on the project, the models on the
    // registry's devices, and the registry was given raw proxy pointers. Default member
    // destruction would not delete the registry singleton between the project and the proxies,
    // hence the explicit order.
    ~XBenchRouting()
    {
        editor.reset();
        project.reset();
        XPhysicalDeviceManager::XdeleteInstance();
        proxies.clear();
    }
    std::vector<std::unique_ptr<XDanteDeviceProxy>> proxies;
    std::unique_ptr<XProjectContainer> project;
    std::unique_ptr<XDanteRoutingEditor> editor;
};
} // namespace

static void BM_DanteRouting_Paint64DevicesOf64Channels(benchmark::State& state)
{
    // Built ahead of the loop, so making the 64 devices and the editor's views is not timed.
    XBenchRouting bench;
    juce::Image image(juce::Image::ARGB, C_area, C_area, true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        // Paints the editor and its children straight into the image's context, with no window
        // needed. The true tells JUCE to ignore the component's own alpha level.
        bench.editor->paintEntireComponent(g, true);
        benchmark::DoNotOptimize(image.getPixelAt(200, 200));
    }
    state.counters["views"] = bench.editor->getNumChildComponents();
}
BENCHMARK(BM_DanteRouting_Paint64DevicesOf64Channels)->Unit(benchmark::kMillisecond);

static void BM_DanteRouting_BaselinePlainGrid(benchmark::State& state)
{
    juce::Image image(juce::Image::ARGB, C_area, C_area, true);
    const int lines = C_devices * C_channels;
    // One offset serves both axes: columns use it as x and rows as y.
    const int origin = XDanteRoutingEditor::C_matrixLeft + XDanteRoutingEditor::C_first;
    const int extent = XDanteRoutingEditor::C_pitch * lines;
    for (auto _ : state)
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colours::white);
        g.setColour(XGUIConstant::C_danteViewConnectionDetailIOColour);
        for (int i = 0; i < lines; ++i)
        {
            // By the matrix size given at the top, a pitch is 53,248 / 4,096 = 13 pixels, so a
            // 12-pixel bar leaves a one-pixel gap. All 4,096 bars are issued in each direction,
            // though the image clips those past 2,048.
            g.fillRect(origin + XDanteRoutingEditor::C_pitch * i, XDanteRoutingEditor::C_matrixTop, 12, extent);
            g.fillRect(XDanteRoutingEditor::C_matrixLeft, origin + XDanteRoutingEditor::C_pitch * i, extent, 12);
        }
        g.setColour(juce::Colours::black);
        g.setFont(13.0f);
        // Names stop once their offset passes the image. At a pitch of 13, i = 157 gives 2,041 and
        // is drawn, and i = 158 gives 2,054 and ends the loop.
        for (int i = 0; i < lines && XDanteRoutingEditor::C_pitch * i < C_area; ++i)
        {
            // The number restarts with each device: i = 63 gives Rx64 and i = 64 gives Rx1.
            g.drawText("Rx" + juce::String(i % C_channels + 1), 40, origin + XDanteRoutingEditor::C_pitch * i, 100, 13,
                       juce::Justification::right);
            g.drawText("Tx" + juce::String(i % C_channels + 1), origin + XDanteRoutingEditor::C_pitch * i, 40, 13, 100,
                       juce::Justification::left);
        }
        benchmark::DoNotOptimize(image.getPixelAt(200, 200));
    }
}
BENCHMARK(BM_DanteRouting_BaselinePlainGrid)->Unit(benchmark::kMillisecond);
