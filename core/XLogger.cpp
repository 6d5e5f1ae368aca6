#include "core/XLogger.h"
#include "core/XLogWriter.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"

#include <cstring>
#include <mutex>

const char* const XLogger::C_logName[6] = { "NONE   ", "ERROR  ", "WARNING", "INFO   ", "DEBUG  ", "TUNING " };
juce::File* XLogger::C_logFilePtr = nullptr;
const char* const XLogger::C_logFileName = "KaltorSystem.log";

namespace
{
// Guards the first-use set-up of the log file of a run and the pointer to it.
std::mutex& logFileLock()
{
    static std::mutex lock;
    return lock;
}
} // namespace

bool XLogger::xlogToFile()
{
    // Read on every logging thread while the message thread may switch it: an atomic read.
    return __atomic_load_n(&XSystemSetting::C_Singleton.logToFile, __ATOMIC_ACQUIRE);
}

void XLogger::Xlog(XLogLevel level, const char* message)
{
    if ((int) level > 1)
        return;
    Xlog(level, message != nullptr ? XUtility::XconvertBytesToString(message, std::strlen(message)) : juce::String());
}

void XLogger::Xlog(XLogLevel level, const juce::String& message)
{
    if ((int) level > 1)
        return;
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    if (!xlogToFile())
        return;
    xwriteLine(message);
}

void XLogger::xwriteLine(const juce::String& message)
{
    juce::String path;
    {
        std::lock_guard<std::mutex> guard(logFileLock());
        xcheckLogFile();
        if (C_logFilePtr == nullptr)
            return;
        path = C_logFilePtr->getFullPathName();
    }
    XLogWriter::Xget().Xqueue(path, XUtility::XgetCurrentTimeStamp(), message);
}

void XLogger::xcheckLogFile()
{
    if (C_logFilePtr != nullptr)
        return;
    if (!xlogToFile())
        return;
    const juce::String& folder = XSystemSetting::C_Singleton.applicationFolder;
    if (folder.isEmpty())
        return; // no application folder yet: the line is lost, as any unwritable line
    const juce::String path = folder + "/" + C_logFileName;
    C_logFilePtr = new juce::File(path);
    if (C_logFilePtr->existsAsFile())
        C_logFilePtr->deleteFile();
    // The run's log holds this run's lines only: the full file of the run before goes as well.
    const juce::File old(XLogWriter::XoldFileOf(path));
    if (old.existsAsFile())
        old.deleteFile();
    C_logFilePtr->create();
}

void XLogger::XresetForNewRun()
{
    // The lines of the run so far reach their file before the next run's file replaces it.
    XLogWriter::Xget().Xflush(true);
    std::lock_guard<std::mutex> guard(logFileLock());
    delete C_logFilePtr;
    C_logFilePtr = nullptr;
}
