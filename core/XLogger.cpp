#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"

#include <cstring>
#include <mutex>

const char* const XLogger::C_logName[6] = { "NONE   ", "ERROR  ", "WARNING", "INFO   ", "DEBUG  ", "TUNING " };
juce::File* XLogger::C_logFilePtr = nullptr;
const char* const XLogger::C_logFileName = "KaltorSystem.log";

namespace
{
// Guards the first-use set-up of the log file and every append, so that lines written by
// several threads at once are neither interleaved nor lost.
std::mutex& logFileLock()
{
    static std::mutex lock;
    return lock;
}

// Every LF becomes CR LF; a CR LF already present stays one CR LF, a lone CR stays.
juce::String withCrLf(const juce::String& text)
{
    juce::String result;
    result.preallocateBytes(text.getNumBytesAsUTF8() + 16);
    juce::juce_wchar previous = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); )
    {
        const auto c = p.getAndAdvance();
        if (c == '\n' && previous != '\r')
            result << '\r';
        result << juce::String::charToString(c);
        previous = c;
    }
    return result;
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
    const juce::String line = XUtility::XgetCurrentTimeStamp() + " *" + C_logName[1] + "* " + message + "\n";

    std::lock_guard<std::mutex> guard(logFileLock());
    xcheckLogFile();
    if (C_logFilePtr == nullptr)
        return;
    juce::FileOutputStream stream(*C_logFilePtr, 16384);
    if (!stream.openedOk())
        return;
    stream.writeText(withCrLf(line), false, false, nullptr);
    stream.flush();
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
    C_logFilePtr->create();
}

void XLogger::XresetForNewRun()
{
    std::lock_guard<std::mutex> guard(logFileLock());
    delete C_logFilePtr;
    C_logFilePtr = nullptr;
}
