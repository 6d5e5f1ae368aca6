#pragma once
// The Dalmirante DSP device placed in a design project: its web site compiler, whose pages load
// the Dalmirante base script and whose page buttons lead to the pages themselves. Message thread
// only.

#include "model/device/XWebSiteCompiler.h"

class XDalmiranteDSPDevice
{
public:
    XDalmiranteDSPDevice() = delete;

    /** The Dalmirante web site of the web panels among objects; see XWebSiteCompiler::XcompileSite. */
    static bool xCompileWebPanels(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs, XGenericKeyMap& genericKeys,
                                  XDSPTypeMap& dspTypes, juce::Array<XBaseObject*>& objects, DormekResultStatus& status,
                                  juce::String& error)
    {
        return XWebSiteCompiler::XcompileSite(XWebSiteCompiler::C_dalmiranteSite, nullptr, deviceIDs, controlIDs,
                                              genericKeys, dspTypes, objects, status, error);
    }
    /** Deletes every page set of the web control map, then empties it. */
    static void xcleanupControlHash(XWebControlMap& controls) { XWebSiteCompiler::XcleanupControlMap(controls); }
};
