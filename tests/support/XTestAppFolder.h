#pragma once
// A fresh temporary application folder for one test: the settings singleton points at it (and the
// log starts a new file in it) while the fixture lives; everything is removed afterwards.

#include <juce_core/juce_core.h>
#include "core/XLogger.h"
#include "core/XLogWriter.h"
#include "core/XSystemSetting.h"

class XTestAppFolder
{
public:
    XTestAppFolder()
        : folder(juce::File::createTempFile("dozad-app"))
    {
        folder.createDirectory();
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
        previousFolder = XSystemSetting::C_Singleton.applicationFolder;
        XSystemSetting::C_Singleton.applicationFolder = folder.getFullPathName();
        XSystemSetting::C_Singleton.fileTransferFolder = folder.getFullPathName();
        XLogger::XresetForNewRun();
    }

    ~XTestAppFolder()
    {
        XLogger::XresetForNewRun();
        XSystemSetting::C_Singleton.applicationFolder = previousFolder;
        XSystemSetting::C_Singleton.fileTransferFolder = previousFolder;
        folder.deleteRecursively();
    }

    const juce::File& get() const { return folder; }
    juce::File file(const juce::String& name) const { return folder.getChildFile(name); }

    /** Text of a file in the folder, empty when it is missing; the log's lines logged so far
        are in it. */
    juce::String read(const juce::String& name) const
    {
        XLogWriter::XflushLog();
        return file(name).loadFileAsString();
    }

private:
    juce::File folder;
    juce::String previousFolder;
};

/** The settings singleton back at its first-use values (tests that change settings call it). */
inline void XresetSettingsForTest()
{
    XSystemSetting::XsingletonInitialization();
}
