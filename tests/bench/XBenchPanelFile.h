#pragma once
// The control design of the benchmarks: 50 pages x 20 widgets, added to a control device or written
// once per run into a temporary file as a room-control model (object 701046), which it loads into;
// and a main component of the panel in a temporary application folder of its own.

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "app/XPokana.h"
#include "core/XSystemSetting.h"
#include "core/XXMLUtility.h"
#include "model/container/XKaltorControlPanelContainer.h"
#include "model/device/XHallvikControlDevice.h"

namespace bench_panel
{
constexpr int C_pages = 50;
constexpr int C_widgetsPerPage = 20;

inline std::unique_ptr<XHallvikControlDevice> xmakeRoomModel()
{
    return std::unique_ptr<XHallvikControlDevice>(
        dynamic_cast<XHallvikControlDevice*>(XBaseObject::XcreateObject(701046, nullptr, nullptr)));
}

/** Adds the 50 pages "Page 0" to "Page 49", each with 20 preset buttons, to a control device. */
inline void xaddPages(XKaltorControlDevice& device)
{
    for (int p = 0; p < C_pages; ++p)
    {
        auto* page = dynamic_cast<XKaltorControlPanelContainer*>(
            XBaseObject::XcreateObject(XKaltorControlPanelContainer::C_objectID, &device, nullptr));
        page->XsetName("Page " + juce::String(p));
        for (int w = 0; w < C_widgetsPerPage; ++w)
            page->XaddChild(XBaseObject::XcreateObject(112015, page, nullptr));
        device.XaddChild(page);
    }
}

/** The file of a room-control model with those pages, written on first use. */
inline const juce::File& xdeviceFile()
{
    static const juce::TemporaryFile temporary(".xml");
    static const bool written = [] {
        auto device = xmakeRoomModel();
        xaddPages(*device);
        juce::FileOutputStream stream(temporary.getFile());
        return XXMLUtility::XwriteXMLHeader(&stream, DORMEK_XML_CONTROL_DEVICE)
               && device->XupdateXML(&stream, false, false, false) && XXMLUtility::XwriteXMLFooter(&stream);
    }();
    juce::ignoreUnused(written);
    return temporary.getFile();
}
/** A main component of the given size in a temporary application folder (no network started);
    the panel file put there is the benchmark's. */
struct XBenchPanel
{
    XBenchPanel(const char* prefix, int width, int height)
    {
        folder = juce::File::createTempFile(prefix);
        folder.createDirectory();
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
        previousFolder = XSystemSetting::C_Singleton.applicationFolder;
        XSystemSetting::C_Singleton.applicationFolder = folder.getFullPathName();
        panel = std::make_unique<XPokana>();
        panel->setSize(width, height);
    }
    ~XBenchPanel()
    {
        panel.reset();
        XSystemSetting::C_Singleton.applicationFolder = previousFolder;
        folder.deleteRecursively();
    }
    juce::File panelFile() const { return folder.getChildFile(XPokana::C_panelFileName); }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::File folder;
    juce::String previousFolder;
    std::unique_ptr<XPokana> panel;
};
} // namespace bench_panel
