#pragma once
// What the design project asks of the device models among its children without knowing their
// classes: whether a child is a site manager, whether it holds one of the project-wide roles, and
// the notices the project sends when a child is about to leave it and when a whole project has
// loaded. Device models implement what applies to them; message thread only.

class XBaseObject;

class XProjectMember
{
public:
    /** The project-wide roles a device can hold: scheduler master and controller master. */
    static constexpr int C_schedulerOption = 0;
    static constexpr int C_controllerOption = 1;

    virtual ~XProjectMember() = default;

    /** True for a device with the site manager's scheduling. */
    virtual bool XisSiteManagerDevice() { return false; }
    /** True when this device holds the role (C_schedulerOption or C_controllerOption). */
    virtual bool XhasProjectOption(int) { return false; }
    /** The project is about to remove child (another child, or this one); it is still whole. */
    virtual void XprojectChildLeaving(XBaseObject*) {}
    /** Every child of the project has been read. */
    virtual void XprojectLoaded() {}
};
