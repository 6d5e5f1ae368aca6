#pragma once
// What the design project asks of the device models among its children without knowing their
// classes: whether a child is a site manager, whether it holds or may take one of the project-wide
// roles, the 3rd-party requests and look-ups the project hands to the device they address, and the
// notices the project sends when a child is about to leave it and when a whole project has loaded.
// Device models implement what applies to them; every answer here is "not this device". Message
// thread only.

#include <juce_core/juce_core.h>
#include "model/control/XControlProjectNames.h"

class XBaseObject;

class XProjectMember
{
public:
    /** The project-wide roles a device can hold: scheduler master and controller master. */
    static constexpr int C_schedulerOption = XControlProjectNames::C_schedulerOption;
    static constexpr int C_controllerOption = XControlProjectNames::C_controllerOption;

    virtual ~XProjectMember() = default;

    /** True for a device with the site manager's scheduling. */
    virtual bool XisSiteManagerDevice() { return false; }
    /** True for a Brivanta site master: placed in a project, it takes the scheduler role from
        every device that holds it. */
    virtual bool XtakesSchedulerRole() { return false; }
    /** True (with its mapped device ID) for a DSP device model, which the project file of a web
        site lists. */
    virtual bool XgetWebProjectDeviceID(juce::uint64&) { return false; }
    /** True when this device holds the role (C_schedulerOption or C_controllerOption). */
    virtual bool XhasProjectOption(int) { return false; }
    /** True while the device was placed new, not read from a file: the project then hands it the
        roles its model supports. */
    virtual bool XisNewProjectMember() { return false; }
    /** True when the device's model supports the role. */
    virtual bool XoffersProjectOption(int) { return false; }
    /** Gives or takes the role. */
    virtual void XsetProjectOption(int, bool) {}
    /** The project is about to remove child (another child, or this one); it is still whole. */
    virtual void XprojectChildLeaving(XBaseObject*) {}
    /** Every child of the project has been read. */
    virtual void XprojectLoaded() {}

    // 3rd-party requests the project routes to the DSP device they name.
    /** True for a DSP device that keeps device-wide 3rd-party control configurations. */
    virtual bool XtakesProject3rdPartyRequests() { return false; }
    /** True when name is still free in this device. */
    virtual bool XcheckProject3rdPartyName(juce::String&) { return false; }
    virtual int XgetProject3rdPartyCount() { return 0; }
    virtual bool XsetProject3rdParty(int, unsigned short, juce::String&) { return false; }
    virtual bool XremoveProject3rdParty(int, unsigned short) { return false; }
    /** True when this device maps control addresses and address is its own (message then says so). */
    virtual bool XcheckProjectConfigIPUsed(juce::String&, juce::String&) { return false; }

    // Look-ups of editors and widget rows; empty names and unchanged ranges for a device that
    // does not name its DSP modules.
    virtual juce::String XgetProjectModuleName(unsigned short) { return {}; }
    virtual juce::String XgetProjectModuleParamName(unsigned short, unsigned char) { return {}; }
    virtual void XgetProjectModuleParamRange(unsigned short, unsigned char, double&, double&, int&, int&,
                                             juce::String&)
    {
    }
};
