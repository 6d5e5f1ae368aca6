#pragma once
// A clean account for one test: HOME points at a fresh temporary folder while the object lives,
// with the settings singleton at its first-use values; the folder is removed afterwards.

#include <juce_core/juce_core.h>
#include <cstdlib>
#include <filesystem>

#include "core/XSystemSetting.h"

class XScopedHome
{
public:
    explicit XScopedHome(const char* prefix = "dozad-home")
        : folder(juce::File::createTempFile(prefix)),
          previous(juce::SystemStats::getEnvironmentVariable("HOME", {}))
    {
        folder.createDirectory();
        setenv("HOME", folder.getFullPathName().toRawUTF8(), 1);
        XSystemSetting::XsingletonInitialization();
    }
    ~XScopedHome()
    {
        setenv("HOME", previous.toRawUTF8(), 1);
        // Every name goes, those made only of dots too (the toolkit's walk passes them over); links
        // go, not what they lead to.
        std::error_code error;
        std::filesystem::remove_all(folder.getFullPathName().toStdString(), error);
    }

    const juce::File& get() const { return folder; }
    juce::File getChildFile(const juce::String& path) const { return folder.getChildFile(path); }

private:
    juce::File folder;
    juce::String previous;
};
