#pragma once
// The one log of the application: appends time-stamped lines to "KaltorSystem.log" in the
// application folder while the LOG_TO_FILE setting is on; a full file becomes "KaltorSystem.log.1"
// and a flood of lines of one kind is counted (XLogWriter). Called from every thread; a private
// lock keeps lines from different threads whole and in order.

#include <juce_core/juce_core.h>

#include "core/XSystemSetting.h"

/** Level of a log message. Only levels 0 and 1 are written. */
enum XLogLevel
{
    XLOG_NONE = 0,
    XLOG_ERROR = 1,
    XLOG_WARNING = 2,
    XLOG_INFO = 3,
    XLOG_DEBUG = 4,
    XLOG_TUNING = 5
};

class XLogger
{
public:
    /** Appends one line ("time *ERROR  * message" and CR LF); levels above 1 are dropped. */
    static void Xlog(XLogLevel level, const char* message);
    /** The same for a text object. */
    static void Xlog(XLogLevel level, const juce::String& message);

    /** The seven-character level names, indexed by level. */
    static const char* const C_logName[6];
    /** The log file; null until the run's first written line, then fixed for the run. */
    static juce::File* C_logFilePtr;
    /** File name of the log in the application folder. */
    static const char* const C_logFileName;

    /** Forgets the log file of this run, so that the next line starts a new file.
        Used by tests that point the application folder elsewhere. */
    static void XresetForNewRun();

    /** The LOG_TO_FILE setting, read atomically (any thread). */
    static bool xlogToFile();
    /** Switches LOG_TO_FILE with an atomic write (tests switch it while network threads log). */
    static void XsetLogToFile(bool on) { __atomic_store_n(&XSystemSetting::C_Singleton.logToFile, on, __ATOMIC_RELEASE); }

private:
    static void xcheckLogFile();
    static void xwriteLine(const juce::String& message);
};
