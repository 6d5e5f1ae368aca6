#pragma once
// Tells the person who asked for a save (a file chooser's save, a settings dialog's OK) that the file
// could not be saved: a message box over the windows, naming the file. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class XSaveFailedNotice
{
public:
    XSaveFailedNotice() = delete;

    /** Shows, without waiting, that the file was not saved and the one on the disk is unchanged
        (the save's log line tells why). */
    static void XshowSaveFailed(const juce::File& file);
    /** The same for the settings file of the application folder. */
    static void XshowSettingsSaveFailed();
    /** The message the box shows for the file. */
    static juce::String XmessageFor(const juce::File& file);
};
