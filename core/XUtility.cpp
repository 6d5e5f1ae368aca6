#include "core/XUtility.h"

#include <cerrno>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <vector>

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
    // The folders missing on the way, the deepest first.
    std::vector<std::string> missing;
    struct stat status {};
    for (juce::File next = folder; ::stat(next.getFullPathName().toRawUTF8(), &status) != 0;
         next = next.getParentDirectory())
    {
        missing.push_back(next.getFullPathName().toStdString());
        if (next == next.getParentDirectory())
            break;
    }
    // Made from the top down; a folder that another thread made meanwhile is no failure. Nothing
    // made is taken away when a later one cannot be made: another thread may be making a path
    // through it at this moment, and a caller that made a folder for a file of its own takes its
    // folders back itself.
    for (auto path = missing.rbegin(); path != missing.rend(); ++path)
        if (::mkdir(path->c_str(), 0777) != 0
            && (errno != EEXIST || ::stat(path->c_str(), &status) != 0 || !S_ISDIR(status.st_mode)))
            break;
    return folder.isDirectory();
}

bool XUtility::XisBareFileName(const juce::String& name)
{
    // A text ends at its first zero character, so none can hide a second name behind it.
    return name.isNotEmpty() && !name.contains("..") && !name.containsAnyOf("/\\");
}
