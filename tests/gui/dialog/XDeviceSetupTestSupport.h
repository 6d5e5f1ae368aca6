#pragma once
// Device setup screens as their dialog shows them: one screen inside a scroll window in a host
// window, set to the dialog's width and bound to a device built from a real family proxy.

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/dialog/XDeviceSetupScreen.h"
#include "gui/toolkit/XScrollWindow.h"
#include "tests/gui/network/XNVTileTestHost.h"

/** A host window showing one screen in a scroll window, as a tab of the setup dialog does. */
class XSetupScreenHost : public juce::Component
{
public:
    static constexpr int C_width = 600;
    static constexpr int C_height = 700;

    explicit XSetupScreenHost(XDeviceSetupScreen& shown) : screen(shown)
    {
        XGUIConstant::XinitializeConstant();
        setOpaque(true);
        screen.setSize(C_width - 12, 10);
        scroll.setViewedComponent(&screen, false);
        addAndMakeVisible(scroll);
        setSize(C_width, C_height);
    }
    ~XSetupScreenHost() override { scroll.setViewedComponent(nullptr, false); }

    void resized() override { scroll.setBounds(getLocalBounds()); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::white); }

    XDeviceSetupScreen& screen;
    XScrollWindow scroll;
};

/** A model definition with the capabilities a setup screen reads. */
inline void XsetCapabilities(XKaltorDeviceDefinition& definition, bool all)
{
    definition.setPassword = definition.remoteReset = definition.setNetwork = all;
    definition.checkClock = definition.networkTest = all;
}
