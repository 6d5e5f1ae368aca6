// A page of 500 control widgets (dials, sliders, buttons, meters, LEDs, preset buttons and text
// boxes in turn, each bound to one DSP parameter) written through the page writer, against writing
// its two files' bytes through plain output streams. And a Dalmirante web site of 20 web panels with 200 drawing items each (labels, ellipses, rectangles,
// lines, images and page buttons in turn) compiled into a temporary application folder, against
// writing the same bytes (every file of the site, read once beforehand) through plain output
// streams of the same buffer size. No sockets are opened. Run:
//   build/tests/dozad_bench --benchmark_filter=WebSite_
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/XSystemSetting.h"
#include "ids/XDSPDormekParameterID.h"
#include "model/control/XControlBaseComponent.h"
#include "model/control/XControlDialComponent.h"
#include "core/XWebText.h"
#include "model/component/XDrawingComponent.h"
#include "model/component/XDrawingImageComponent.h"
#include "model/component/XDrawingLabelComponent.h"
#include "model/device/XDalmiranteDSPDevice.h"
#include "object/XDefinitionLibraryManager.h"

namespace
{
constexpr int C_panels = 20;
constexpr int C_itemsPerPanel = 200;
constexpr int C_itemKinds[] = { 112100, 112104, 112102, 112103, 112101, 112016 };

/** The application folder of the benchmarks, made once and pointed at by the settings. */
const juce::File& xappFolder()
{
    static const juce::TemporaryFile temporary;
    static const bool made = [] {
        if (XDefinitionLibraryManager::C_Singleton.XgetDefinition(112100u) == nullptr)
            XDefinitionLibraryManager::C_Singleton.XloadEmbeddedLibraries();
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
        return temporary.getFile().createDirectory().wasOk();
    }();
    juce::ignoreUnused(made);
    XSystemSetting::C_Singleton.applicationFolder = temporary.getFile().getFullPathName();
    return temporary.getFile();
}

/** The web panels of the site, made in memory. */
void xmakePanels(juce::OwnedArray<XControlPanelWebContainer>& panels)
{
    for (int p = 0; p < C_panels; ++p)
    {
        auto* panel = dynamic_cast<XControlPanelWebContainer*>(
            XBaseObject::XcreateObject(XControlPanelWebContainer::C_objectID, nullptr, nullptr));
        panel->XsetName("Page " + juce::String(p));
        panels.add(panel);
        for (int i = 0; i < C_itemsPerPanel; ++i)
        {
            XBaseObject* item = XBaseObject::XcreateObject(C_itemKinds[i % 6], panel, nullptr);
            if (auto* label = dynamic_cast<XDrawingLabelComponent*>(item))
                label->labelText = "Zone " + juce::String(i) + " \"main\"";
            else if (auto* button = dynamic_cast<XDrawingPageButtonComponent*>(item))
            {
                button->buttonText = "Next";
                button->pageName = "Page " + juce::String((p + 1) % C_panels);
            }
            else if (auto* image = dynamic_cast<XDrawingImageComponent*>(item))
                image->imageName = "logo.png";
            panel->XaddChild(item);
        }
    }
}

bool xcompile(juce::OwnedArray<XControlPanelWebContainer>& panels)
{
    XDeviceIDMap devices;
    XControlIDMap controlDevices;
    XGenericKeyMap generic;
    XDSPTypeMap types;
    DormekResultStatus status = 0;
    juce::String error;
    juce::Array<XBaseObject*> objects;
    for (auto* panel : panels)
        objects.add(panel);
    return XDalmiranteDSPDevice::xCompileWebPanels(devices, controlDevices, generic, types, objects, status, error);
}

void WebSite_Compile20PanelsOf200Items(benchmark::State& state)
{
    xappFolder();
    juce::OwnedArray<XControlPanelWebContainer> panels;
    xmakePanels(panels);
    for (auto _ : state)
        if (!xcompile(panels))
            state.SkipWithError("the site did not compile");
    state.counters["files"] = (double) (C_panels * 2 + 3);
}
BENCHMARK(WebSite_Compile20PanelsOf200Items)->Unit(benchmark::kMillisecond);

void WebSite_PlainStreamsOfTheSameBytes(benchmark::State& state)
{
    const juce::File app = xappFolder();
    juce::OwnedArray<XControlPanelWebContainer> panels;
    xmakePanels(panels);
    xcompile(panels);
    // Every file of the site and its bytes, read once; each is written anew per pass.
    std::vector<std::pair<juce::File, juce::MemoryBlock>> files;
    for (const auto& entry : juce::RangedDirectoryIterator(app.getChildFile("web"), true, "*", juce::File::findFiles))
    {
        juce::MemoryBlock bytes;
        entry.getFile().loadFileAsData(bytes);
        files.emplace_back(entry.getFile(), bytes);
    }
    for (auto _ : state)
        for (auto& [file, bytes] : files)
        {
            file.deleteFile();
            juce::FileOutputStream stream(file, XWebText::C_streamBufferSize);
            stream.write(bytes.getData(), bytes.getSize());
        }
    state.counters["files"] = (double) files.size();
}
BENCHMARK(WebSite_PlainStreamsOfTheSameBytes)->Unit(benchmark::kMillisecond);

/** The widget kinds of the control page, by definition ID (dial and slider types set below). */
constexpr int C_controlKinds[] = { 112000, 112000, 112005, 112003, 112006, 112012, 116004 };
constexpr int C_controls = 500;

void xmakeControlPage(std::unique_ptr<XControlPanelWebContainer>& panel)
{
    panel.reset(dynamic_cast<XControlPanelWebContainer*>(
        XBaseObject::XcreateObject(XControlPanelWebContainer::C_objectID, nullptr, nullptr)));
    panel->XsetName("Controls");
    for (int i = 0; i < C_controls; ++i)
    {
        auto* widget = dynamic_cast<XControlBaseComponent*>(XBaseObject::XcreateObject(C_controlKinds[i % 7], panel.get(), nullptr));
        if (auto* dial = dynamic_cast<XControlDialComponent*>(widget))
            dial->dialType = i % 7 == 0 ? 1 : 2;
        auto* id = new XDSPDormekParameterID();
        id->XsetDevicePhysicalID(0x0001000000000C01ULL);
        id->XsetModuleDefinitionName(juce::String("Gain"));
        id->XsetModulePermID((unsigned short) (i / 200 + 1));
        id->XsetDSPParamID((unsigned char) (i % 200));
        widget->XaddDSPParameter(id);
        panel->XaddChild(widget);
    }
}

void WebSite_PageOf500Controls(benchmark::State& state)
{
    xappFolder();
    std::unique_ptr<XControlPanelWebContainer> panel;
    xmakeControlPage(panel);
    XWebControlMap controls;
    for (auto _ : state)
    {
        int index = 0;
        if (!panel->XgenerateContainerWebFiles(controls, index, 1))
            state.SkipWithError("the page was not written");
        XWebSiteCompiler::XcleanupControlMap(controls);
    }
}
BENCHMARK(WebSite_PageOf500Controls)->Unit(benchmark::kMillisecond);

void WebSite_PlainStreamsOfThePage(benchmark::State& state)
{
    const juce::File web = xappFolder().getChildFile("web");
    std::unique_ptr<XControlPanelWebContainer> panel;
    xmakeControlPage(panel);
    XWebControlMap controls;
    int index = 0;
    panel->XgenerateContainerWebFiles(controls, index, 1);
    XWebSiteCompiler::XcleanupControlMap(controls);
    std::vector<std::pair<juce::File, juce::MemoryBlock>> files;
    for (const juce::File& file : { web.getChildFile("Controls.html"), web.getChildFile("javascript/XObjectList_0.js") })
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData(bytes);
        files.emplace_back(file, bytes);
    }
    for (auto _ : state)
        for (auto& [file, bytes] : files)
        {
            file.deleteFile();
            juce::FileOutputStream stream(file, XWebText::C_streamBufferSize);
            stream.write(bytes.getData(), bytes.getSize());
        }
}
BENCHMARK(WebSite_PlainStreamsOfThePage)->Unit(benchmark::kMillisecond);
} // namespace
