#pragma once
// The Brivanta site master placed in a design project: a device of the Brivanta family that serves
// the system's web control pages, runs the preset scheduler and translates named 3rd-party control
// requests. As a project member it takes the scheduler role from the devices that hold it. Its
// web site compiler is also the one of the Brivanta console that carries web panels. Message
// thread only.

#include "model/device/XBrivantaBaseDevice.h"
#include "model/device/XWebSiteCompiler.h"

class XBrivantaSMDevice : public XBrivantaDevice
{
public:
    explicit XBrivantaSMDevice(XPhysicalDevice* device) : XBrivantaDevice(device) {}
    ~XBrivantaSMDevice() override = default;

    /** The site master is the project's site manager and scheduler. */
    bool XisSiteManagerDevice() override { return true; }
    bool XtakesSchedulerRole() override { return true; }

    /** The Brivanta web site of the web panels among objects: the pages go through the device's
        login script, and the project's file (when project is given) follows the site; see
        XWebSiteCompiler::XcompileSite. */
    static bool XgenericCompileWebPanels(XProjectContainer* project, XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs,
                                         XGenericKeyMap& genericKeys, XDSPTypeMap& dspTypes,
                                         juce::Array<XBaseObject*>& objects, DormekResultStatus& status,
                                         juce::String& error)
    {
        return XWebSiteCompiler::XcompileSite(XWebSiteCompiler::C_brivantaSite, project, deviceIDs, controlIDs,
                                              genericKeys, dspTypes, objects, status, error);
    }
    /** Deletes every page set of the web control map, then empties it. */
    static void xcleanupControlHash(XWebControlMap& controls) { XWebSiteCompiler::XcleanupControlMap(controls); }

private:
    JUCE_DECLARE_NON_COPYABLE(XBrivantaSMDevice)
};
