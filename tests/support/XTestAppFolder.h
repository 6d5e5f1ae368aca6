#pragma once
// A fresh temporary application folder for one test: the settings singleton points at it (and the
// log starts a new file in it) while the fixture lives; everything is removed afterwards.

#include <juce_core/juce_core.h>
#include "core/XLogger.h"
#include "core/XLogWriter.h"
#include "core/XSystemSetting.h"

#include <memory>

class XTestAppFolder
{
public:
    /** The folder made in the system's temporary folder. */
    XTestAppFolder() : XTestAppFolder(juce::File::getSpecialLocation(juce::File::tempDirectory)) {}

    /** The folder made in parent (XtemporaryFolderOfEveryAccount, for a test that acts as another
        account). */
    explicit XTestAppFolder(const juce::File& parent)
        : folder(parent.getNonexistentChildFile(
              "temp_" + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()) + "dozad-app", "", false))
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

/** The settings that the settings file holds (and the own identity), as they were when it was made,
    put back when it ends: a test that resets or changes them leaves the process as it found it.
    firstUse sets the ones the settings' first-use values leave alone (addresses, sizes, counts),
    so that a test starts from the same file whatever ran before it. */
class XKeptSettings
{
public:
    XKeptSettings() : kept(fieldsOf(XSystemSetting::C_Singleton)) {}
    ~XKeptSettings() { putBack(XSystemSetting::C_Singleton, kept); }
    XKeptSettings(const XKeptSettings&) = delete;
    XKeptSettings& operator=(const XKeptSettings&) = delete;

    static void firstUse()
    {
        putBack(XSystemSetting::C_Singleton, Fields {});
        XresetSettingsForTest(); // the first-use values of the fields it sets
    }

private:
    struct Fields
    {
        bool superUser = false, supportMode = false, displayStartup = false, skipDante = false, logToFile = false,
             logDSPDebug = false, advanceProperty = false, fullParamRead = false;
        int32_t language = 0, region = 0, lastControlWidth = 0, lastControlHeight = 0, eulaVersion = 0,
                consoleEditingSimplifyCount = 0, offlineTolerance = 0, dspPeriodicRead = 0,
                dsp3rdPartyPeriodicRead = 0, maxConnectionsPerServer = 0;
        juce::String lastUsedIP, lastUsedMAC, brivantaBrandTree, brivantaTypeTree, dspTree, ctlTree, controlTree;
        std::shared_ptr<XDeviceID> systemDevice;
    };
    /** Copies the fields from one to the other (the settings and Fields name them alike). */
    template <typename To, typename From>
    static void copyFields(To& to, const From& f)
    {
        to.superUser = f.superUser; to.supportMode = f.supportMode; to.displayStartup = f.displayStartup;
        to.skipDante = f.skipDante; to.logToFile = f.logToFile; to.logDSPDebug = f.logDSPDebug;
        to.advanceProperty = f.advanceProperty; to.fullParamRead = f.fullParamRead;
        to.language = f.language; to.region = f.region; to.lastControlWidth = f.lastControlWidth;
        to.lastControlHeight = f.lastControlHeight; to.eulaVersion = f.eulaVersion;
        to.consoleEditingSimplifyCount = f.consoleEditingSimplifyCount; to.offlineTolerance = f.offlineTolerance;
        to.dspPeriodicRead = f.dspPeriodicRead; to.dsp3rdPartyPeriodicRead = f.dsp3rdPartyPeriodicRead;
        to.maxConnectionsPerServer = f.maxConnectionsPerServer;
        to.lastUsedIP = f.lastUsedIP; to.lastUsedMAC = f.lastUsedMAC; to.brivantaBrandTree = f.brivantaBrandTree;
        to.brivantaTypeTree = f.brivantaTypeTree; to.dspTree = f.dspTree; to.ctlTree = f.ctlTree;
        to.controlTree = f.controlTree;
        to.systemDevice = f.systemDevice;
    }
    static Fields fieldsOf(const XSystemSetting& s)
    {
        Fields f;
        copyFields(f, s);
        return f;
    }
    static void putBack(XSystemSetting& s, const Fields& f) { copyFields(s, f); }

    Fields kept;
};
