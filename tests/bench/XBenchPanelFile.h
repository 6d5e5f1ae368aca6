#pragma once
// The control design of the benchmarks: 50 pages x 20 widgets, added to a control device or written
// once per run into a temporary file as a room-control model (object 701046), which it loads into.

#include <juce_core/juce_core.h>
#include <memory>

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
} // namespace bench_panel
