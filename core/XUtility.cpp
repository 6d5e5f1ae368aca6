#include "core/XUtility.h"

#include <sys/time.h>
#include <ctime>
#include <system_error>
#include <filesystem>

juce::String XUtility::XgetCurrentTimeStamp()
{
    struct timeval now {};
    gettimeofday(&now, nullptr);
    const int64_t ms = (int64_t) now.tv_sec * 1000 + (int64_t) now.tv_usec / 1000;
    const time_t seconds = (time_t) (ms / 1000);
    struct tm local {};
    localtime_r(&seconds, &local);
    char text[64];
    snprintf(text, sizeof(text), "%4d-%02d-%02d %02d:%02d:%02d.%03d",
             local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
             (int) ((ms / 1000) % 60), (int) (ms % 1000));
    return juce::String(text);
}

bool XUtility::XcreateFolder(const juce::File& folder)
{
    if (folder == juce::File())
        return false;
    // The standard creator treats a folder that appeared meanwhile as made, where the toolkit's
    // fails when two threads make the same parent at once.
    std::error_code error;
    std::filesystem::create_directories(folder.getFullPathName().toStdString(), error);
    return folder.isDirectory();
}

bool XUtility::XisBareFileName(const juce::String& name)
{
    // A text ends at its first zero character, so none can hide a second name behind it.
    return name.isNotEmpty() && !name.contains("..") && !name.containsAnyOf("/\\");
}
