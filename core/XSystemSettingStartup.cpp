// Application start-up: the application folder, its sub-folders, the settings file, the look and
// feels and the language and font of the current language. Message thread, once, before any other
// thread of the application runs.
#include "core/XSystemSetting.h"
#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XTooltips.h"
#include "core/XXMLUtility.h"
#include "gui/XLookAndFeel.h"
#include "gui/PokanaLookAndFeel.h"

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
    for (const char* sub : { "FirmwareCache", "DSPDesignTemplate", "LuaDriverCache" })
    {
        const juce::File child(s.applicationFolder + "/" + sub);
        if (!child.exists())
            child.createDirectory();
    }

    const juce::File settingsFile(s.applicationFolder + "/" + C_settingsFileName);
    if (settingsFile.existsAsFile())
        if (auto root = XXMLUtility::XparseXMLFile(settingsFile))
            XloadSystemSettingDocument(*root);

    s.designLookAndFeel = std::make_unique<XLookAndFeel>();
    s.dadazLookAndFeel = std::make_unique<PokanaLookAndFeel>();
    s.smallLabelLookAndFeel = std::make_unique<PokanaSmallLabelLookAndFeel>();
    s.mediumLabelLookAndFeel = std::make_unique<PokanaMediumLabelLookAndFeel>();
    s.largeLabelLookAndFeel = std::make_unique<PokanaLargeLabelLookAndFeel>();

    XLiteral::C_CurrentLanguage = XLabelText::C_CurrentLanguage = XTooltips::C_CurrentLanguage = XsafeLanguage();
    xapplyLanguageFont();
}

void XSystemSetting::xapplyLanguageFont()
{
    auto& s = C_Singleton;
    auto* lookAndFeel = s.designLookAndFeel.get();
    if (lookAndFeel == nullptr)
        return;
    const int l = XsafeLanguage();

    if (s.selectedFont[l].isEmpty())
    {
        if (lookAndFeel->XpickPerferredFonts())
        {
            s.selectedFont[l] = lookAndFeel->XgetTypefaceName();
            s.fontSize[l] = lookAndFeel->XgetFontSizeIndex();
        }
        return;
    }
    if (s.selectedFont[l] != lookAndFeel->XgetTypefaceName())
    {
        if (!lookAndFeel->XsetDefaultFontTypeFaceName(s.selectedFont[l]) && lookAndFeel->XpickPerferredFonts())
            s.selectedFont[l] = lookAndFeel->XgetTypefaceName();
    }
    if (s.fontSize[l] != lookAndFeel->XgetFontSizeIndex())
        lookAndFeel->XsetFontSizeIndex(s.fontSize[l]);
}
