// Application start-up: the application folder, its sub-folders, the settings file, the look and
// feels (through the hooks the GUI layer hands in) and the language and font of the current
// language. Message thread, once, before any other thread of the application runs.
#include "core/XSystemSetting.h"
#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XTooltips.h"
#include "core/XXMLUtility.h"

#include <sys/stat.h>

namespace
{
/** Creates the missing parents as usual and the folder itself with mode 0700 from the start. */
void xcreateOwnerOnlyFolder(const juce::File& folder)
{
    folder.getParentDirectory().createDirectory();
    ::mkdir(folder.getFullPathName().toRawUTF8(), S_IRWXU);
}
} // namespace

XSystemSetting::XLookAndFeelHooks XSystemSetting::C_lookAndFeelHooks;

void XSystemSetting::XsetLookAndFeelHooks(const XLookAndFeelHooks& hooks)
{
    C_lookAndFeelHooks = hooks;
}

juce::File XSystemSetting::XuserApplicationSupportFolder()
{
    // The per-user application-data folder of this system (~/.config on Linux).
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory);
}

void XSystemSetting::XinitializeApplication(const char* name, const char* title, bool runtime, bool nativeMenu)
{
    auto& s = C_Singleton;
    s.applicationName = juce::String::fromUTF8(name);
    s.applicationTitle = juce::String::fromUTF8(title);
    s.runtimeMode = runtime;
    s.nativeControlStringMenu = nativeMenu;

    const juce::File folder = XuserApplicationSupportFolder().getChildFile(s.applicationName);
    s.applicationFolder = folder.getFullPathName();
    s.fileTransferFolder = s.applicationFolder;

    // The folder holds the settings, the identity with its passwords and the log: a new one is
    // created for its owner alone (an existing one keeps the permissions it has).
    if (!folder.exists())
        xcreateOwnerOnlyFolder(folder);
    if (!juce::File(s.fileTransferFolder).exists())
        xcreateOwnerOnlyFolder(juce::File(s.fileTransferFolder));
    for (const char* sub : { C_firmwareCacheFolderName, C_designTemplateFolderName, C_luaDriverCacheFolderName })
    {
        const juce::File child(s.applicationFolder + "/" + sub);
        if (!child.exists())
            child.createDirectory();
    }

    const juce::File settingsFile(s.applicationFolder + "/" + C_settingsFileName);
    if (settingsFile.existsAsFile())
        if (auto root = XXMLUtility::XparseXMLFile(settingsFile))
            XloadSystemSettingDocument(*root);

    if (C_lookAndFeelHooks.make != nullptr)
        C_lookAndFeelHooks.make(s);

    XLiteral::C_CurrentLanguage = XLabelText::C_CurrentLanguage = XTooltips::C_CurrentLanguage = XsafeLanguage();
    if (C_lookAndFeelHooks.applyLanguageFont != nullptr)
        C_lookAndFeelHooks.applyLanguageFont(s);
}
