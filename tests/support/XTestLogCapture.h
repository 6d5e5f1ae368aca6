#pragma once
// Turns file logging on in a fresh temporary application folder for one test and reads back the
// log lines written meanwhile; the LOG_TO_FILE setting is restored afterwards.

#include <juce_core/juce_core.h>
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "tests/support/XTestAppFolder.h"

class XTestLogCapture
{
public:
    XTestLogCapture() : XTestLogCapture(juce::File::getSpecialLocation(juce::File::tempDirectory)) {}

    /** The application folder made in parent (see XTestAppFolder). */
    explicit XTestLogCapture(const juce::File& parent) : folder(parent)
    {
        previousLogToFile = XSystemSetting::C_Singleton.logToFile;
        XLogger::XsetLogToFile(true);
    }

    /** Network threads of the test may still log: the setting is switched atomically. */
    ~XTestLogCapture() { XLogger::XsetLogToFile(previousLogToFile); }

    /** Every line written to the log so far. */
    juce::StringArray lines() const
    {
        juce::StringArray result;
        result.addLines(folder.read(XLogger::C_logFileName));
        result.removeEmptyStrings();
        return result;
    }

    /** How many lines contain the text. */
    int count(const juce::String& text) const
    {
        int n = 0;
        for (auto& line : lines())
            if (line.contains(text))
                ++n;
        return n;
    }

private:
    XTestAppFolder folder;
    bool previousLogToFile = false;
};
