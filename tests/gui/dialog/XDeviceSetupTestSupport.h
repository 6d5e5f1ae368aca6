#pragma once
// Device setup screens as their dialog shows them: one screen inside a scroll window in a host
// window, set to the dialog's width and bound to a device built from a real family proxy.

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

#include "gui/dialog/XDeviceSetupScreen.h"
#include "gui/toolkit/XScrollWindow.h"
#include "ids/XKaltorDeviceID.h"
#include "net/XKaltorService.h"
#include "net/XTCPKaltorClient.h"
#include "tests/gui/network/XNVTileTestHost.h"
#include "tests/support/XKaltorDSPDeviceModel.h"
#include "tests/support/XProxyCommandWait.h"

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

/** A Kaltor unit (proxy P, physical device D) of a model on the simulated Kaltor device on
    loopback, with the Kaltor service's control connections pointed at it. The simulated device
    answers reads from its tables, keeps what is set and records every frame. */
template <class P, class D>
struct XSimulatedUnit
{
    XSimulatedUnit(const juce::String& name, const juce::String& modelName) : unit(name)
    {
        service.busyPauseMilliseconds = 200;
        service.deviceControlPort = simulated.device.port;
        service.XstartClient();
        unit.edit([&](XKaltorDeviceID& r) {
            r.deviceID = XKaltorService::C_noUpdateDeviceID;
            r.modelName = modelName;
            r.ipText = "127.0.0.1";
            r.controlPort = (uint32_t) simulated.device.port;
        });
    }
    ~XSimulatedUnit()
    {
        XwaitForProxyCommands(*unit.proxy);
        service.XstopClient();
        service.busyPauseMilliseconds = XTCPKaltorClient::C_busyPauseMilliseconds;
        service.deviceControlPort = XKaltorService::C_controlPort;
    }
    /** Waits for the proxy's queued reads and delivers what they announced. */
    void settle()
    {
        XwaitForProxyCommands(*unit.proxy);
        XsettleReports();
    }
    /** The frames of the word received so far (the keep-alives are of their own word). */
    std::vector<std::string> framesOf(const std::string& word) { return simulated.framesOf(word); }
    /** Sets and string sets in arrival order, each as "Set target:value" or "SetStr target:value". */
    std::vector<std::string> writes()
    {
        std::vector<std::string> result;
        for (auto& frame : simulated.frames())
        {
            const bool text = frame.rfind(kaltor_wire::kEsc + "SetStr ", 0) == 0;
            if (!text && frame.rfind(kaltor_wire::kEsc + "Set ", 0) != 0)
                continue;
            std::string body = frame.substr(1, frame.size() - 2);
            body.erase(std::remove(body.begin(), body.end(), '\0'), body.end());
            result.push_back(body);
        }
        return result;
    }
    /** How many reads of a target the device was asked. */
    int readsOf(const std::string& target)
    {
        int n = 0;
        for (auto& frame : simulated.frames())
            if ((frame.rfind(kaltor_wire::kEsc + "Get ", 0) == 0 || frame.rfind(kaltor_wire::kEsc + "GetStr ", 0) == 0)
                && frame.find(target) != std::string::npos)
                ++n;
        return n;
    }

    XKaltorService& service = XKaltorService::C_Singleton;
    XKaltorDSPDeviceModel simulated;
    XTileDevice<P, D, XKaltorDeviceID> unit;
};

/** Closes the window a setup dialog D was shown in, if any, and deletes the dialog. */
template <class D>
void XcloseSetupDialog()
{
    if (D::C_Singleton == nullptr)
        return;
    delete D::C_Singleton->template findParentComponentOfClass<juce::DialogWindow>();
    D::XdeleteInstance();
}
