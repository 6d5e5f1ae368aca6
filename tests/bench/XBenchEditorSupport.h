#pragma once
// Shared by the editor benchmarks: message boxes that answer at once and show nothing, and the
// embedded definition libraries loaded once for the run.

#include "core/XSystemSetting.h"
#include "model/component/XMessageBox.h"
#include "object/XDefinitionLibraryManager.h"

/** Every box answers "first button" at once; nothing is shown. */
struct XBenchQuietBoxes : XMessageBoxPresenter
{
    bool XpresentModal(const XMessageBoxContent&) override { return true; }
    void XpresentNonModal(const XMessageBoxContent&) override {}
    bool XpresentTextInput(const XMessageBoxContent&, juce::String&) override { return false; }
};

/** The embedded libraries, loaded once; false when they did not load. */
inline bool XloadBenchLibraries()
{
    static const bool loaded = [] {
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
        XDefinitionLibraryManager::C_Singleton.XcleanupAllLibraries();
        return XDefinitionLibraryManager::C_Singleton.XloadEmbeddedLibraries();
    }();
    return loaded;
}
