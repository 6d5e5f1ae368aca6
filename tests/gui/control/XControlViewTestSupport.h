#pragma once
// Small real parts for the widget view tests: Kaltor identities, the item IDs of a pop-up menu and
// a display listener that records the requests a view sends, in the order they arrive.

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "gui/view/XGUIComponentListener.h"
#include "gui/view/XGUIConstant.h"
#include "ids/XDSPDormekParameterID.h"
#include "tests/model/control/XControlValueTestSupport.h"
#include "tests/proxy/XValueProxyNetworkSupport.h"

namespace control_view_test
{
/** The shared colours, pictures and paths of the views, as the application sets them up. */
inline void initViewConstants()
{
    static const bool done = [] {
        XGUIConstant::XinitializeConstant();
        return true;
    }();
    (void) done;
}

/** A Kaltor DSP identity on the device, module type modType (1: broadcast periodically), of the
    DSP type. */
inline std::unique_ptr<XDSPDormekParameterID> kaltorParameterOn(long long deviceKey, int paramID,
                                                                unsigned char modType = 0,
                                                                DormekDSPType dspType = DORMEK_DSP_TYPE_KALTOR)
{
    auto id = proxy_test::kaltorParameter(deviceKey, paramID, KALTOR_PROCESS_DSP, modType, "Meter");
    if (dspType != DORMEK_DSP_TYPE_KALTOR)
    {
        id->dspType = dspType;
        id->XupdateDormekControlString();
        id->XregenerateProxyKey();
    }
    return id;
}

/** The IDs of the menu's items, separators left out, sub-menus not entered. */
inline juce::Array<int> itemIDs(const juce::PopupMenu& menu)
{
    juce::Array<int> ids;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (!it.getItem().isSeparator)
            ids.add(it.getItem().itemID);
    return ids;
}

/** Records the requests as "name request" into order. */
struct RequestLog : XGUIComponentListener
{
    void XguiComponentDeleteRequestHandler() override { add("delete"); }
    void XguiComponentCopyRequestHandler() override { add("copy"); }
    void XguiComponentMoveToTopRequestHandler() override { add("top"); }
    void XguiComponentMoveToBackRequestHandler() override { add("back"); }
    void XguiComponentCopyValueToPresetRequestHandler(unsigned short preset) override
    {
        add("preset " + juce::String(preset));
    }
    void XguiStartSelectRequestHandler() override { add("startSelect"); }
    void XguiComponentSingleSelectRequestHandler(XBaseObject*) override { add("single"); }
    void XguiEndSelectRequestHandler() override { add("endSelect"); }
    void add(const juce::String& text)
    {
        if (order != nullptr)
            order->add(name + " " + text);
    }
    juce::String name;
    juce::StringArray* order = nullptr;
};
} // namespace control_view_test
