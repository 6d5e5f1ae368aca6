#pragma once
// The static web control site of a device's built-in web server, written into the folder "web" of
// the application folder while a device model compiles: the home page with one button per web
// panel, the password list, each panel's page (XControlPanelWebContainer) and the web server's
// configuration, which lists every controlled parameter once with the pages that carry it. The
// Brivanta and Dalmirante sites differ only in the points of XWebSiteVariant; their device models
// call it through their own statics. Runs on the caller's thread; keeps nothing between runs.

#include <juce_core/juce_core.h>
#include "model/container/XControlPanelWebContainer.h"
#include "model/device/XBaseDevice.h"

class XProjectContainer;

/** What a Brivanta site and a Dalmirante site do differently. */
struct XWebSiteVariant
{
    /** "{class}::{operation}: ", the start of the compiler's log lines. */
    const char* logPrefix;
    /** The base script the pages load (XWebPanelType). */
    XWebPanelType panelType;
    /** True: a page button goes through the device's login script; false: to the page itself. */
    bool throughLogin;
};

class XWebSiteCompiler
{
public:
    XWebSiteCompiler() = delete;

    /** The Brivanta site (with the project file when project is given) and the Dalmirante site. */
    static const XWebSiteVariant C_brivantaSite;
    static const XWebSiteVariant C_dalmiranteSite;

    /** Compiles the site of the web panels among objects (other entries are passed over), in list
        order, pages numbered from 0; each panel is compiled with the four maps first. True when the
        home page, the password list and the configuration were written whole (a project file that
        cannot be written does not change that). A page or the configuration that fails sets status
        2 and appends its line to error; files already written stay. A page name holding a control
        character, or two pages that would share a page file, refuse the site before anything is
        written: status 2, a line naming the pages appended to error. */
    static bool XcompileSite(const XWebSiteVariant& variant, XProjectContainer* project, XDeviceIDMap& deviceIDs,
                             XControlIDMap& controlIDs, XGenericKeyMap& genericKeys, XDSPTypeMap& dspTypes,
                             juce::Array<XBaseObject*>& objects, DormekResultStatus& status, juce::String& error);

    /** Deletes every page set the web control map still holds, then empties it. */
    static void XcleanupControlMap(XWebControlMap& controls);
};
