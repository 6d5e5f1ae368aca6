#pragma once
// Shared by the object-model tests: a temporary application folder with logging to file switched
// on, and the messages of the log lines written so far.

#include <juce_core/juce_core.h>
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "tests/support/XTestAppFolder.h"

class XLoggingAppFolder : public XTestAppFolder
{
public:
    XLoggingAppFolder()
    {
        previousLogToFile = XSystemSetting::C_Singleton.logToFile;
        XSystemSetting::C_Singleton.logToFile = true;
    }

    ~XLoggingAppFolder() { XSystemSetting::C_Singleton.logToFile = previousLogToFile; }

    /** The text of every log line so far, without time stamp and level. */
    juce::StringArray logMessages() const
    {
        juce::StringArray lines, messages;
        lines.addLines(read(XLogger::C_logFileName));
        for (const auto& line : lines)
        {
            const int start = line.indexOf("* ");
            if (line.isNotEmpty())
                messages.add(line.substring(start + 2).trimCharactersAtEnd("\r"));
        }
        return messages;
    }

private:
    bool previousLogToFile = false;
};
