/*
 * Builds the message for a file that could not be saved and shows it in an asynchronous warning
 * box; the settings variant only works out the path and goes through the same box.
 */
#include "gui/dialog/XSaveFailedNotice.h"
#include "core/XSystemSetting.h"

juce::String XSaveFailedNotice::XmessageFor(const juce::File& file)
{
    return "The file could not be saved:\n\n" + file.getFullPathName()
           + "\n\nThe file on the disk is unchanged. The disk may be full or not writable.";
}

void XSaveFailedNotice::XshowSaveFailed(const juce::File& file)
{
    juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, "Cannot save", XmessageFor(file));
}

void XSaveFailedNotice::XshowSettingsSaveFailed()
{
    XshowSaveFailed(juce::File(XSystemSetting::C_Singleton.applicationFolder).getChildFile(XSystemSetting::C_settingsFileName));
}
