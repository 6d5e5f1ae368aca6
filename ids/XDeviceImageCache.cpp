#include "ids/XDeviceImageCache.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"

#include <juce_cryptography/juce_cryptography.h>

juce::File XDeviceImageCache::XgetCacheFile(uint64_t deviceID, const char* suffix)
{
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    return juce::File(XSystemSetting::C_Singleton.applicationFolder + "/" + juce::String((juce::uint64) deviceID)
                      + suffix);
}

juce::String XDeviceImageCache::XgenerateMD5Text(const void* data, size_t length)
{
    static const char* const digits = "0123456789abcdef";
    const juce::MD5 md5(data != nullptr ? data : "", data != nullptr ? length : 0);
    const auto raw = md5.getRawChecksumData();
    const auto* bytes = static_cast<const unsigned char*>(raw.getData());
    char text[33];
    for (size_t i = 0; i < 16; ++i)
    {
        text[2 * i] = digits[bytes[i] >> 4];
        text[2 * i + 1] = digits[bytes[i] & 0x0F];
    }
    text[32] = 0;
    return juce::String(text);
}

juce::String XDeviceImageCache::XcannotLoadText(const XDeviceImageCacheKind& kind, const char* operation)
{
    return juce::String(kind.className) + "->" + operation + ": Cannot load, device ID 0";
}

bool XDeviceImageCache::XwriteCacheFile(const XDeviceImageCacheKind& kind, uint64_t deviceID,
                                        const std::function<bool(juce::OutputStream&)>& write)
{
    const juce::String prefix = juce::String(kind.className) + "->XwriteToCacheFile: ";
    if (deviceID == 0)
    {
        XLogger::Xlog(XLOG_ERROR, prefix + "Cannot read, device ID 0");
        return false;
    }
    const juce::File file = XgetCacheFile(deviceID, kind.suffix);
    // A folder in the file's place is left alone: the old "file" cannot be replaced.
    if (file.isDirectory())
    {
        XLogger::Xlog(XLOG_ERROR, prefix + "error removing old " + kind.removalWord + " File:" + file.getFileName());
        return false;
    }
    XUtility::XcreateFolder(file.getParentDirectory());

    if (!XXMLUtility::XsafeSave(file, [&write](juce::FileOutputStream* stream) { return write(*stream); }))
    {
        XLogger::Xlog(XLOG_ERROR, prefix + "cannot write cache File:" + file.getFileName());
        return false;
    }
    return true;
}

bool XDeviceImageCache::XreadCacheFile(const XDeviceImageCacheKind& kind, uint64_t deviceID,
                                       juce::MemoryBlock& content, uint64_t maxLength)
{
    const juce::String prefix = juce::String(kind.className) + "->XloadFromCacheFile: ";
    if (deviceID == 0)
    {
        XLogger::Xlog(XLOG_ERROR, prefix + "Cannot load, device ID 0");
        return false;
    }
    const juce::File file = XgetCacheFile(deviceID, kind.suffix);
    if (!file.existsAsFile())
    {
        XLogger::Xlog(XLOG_ERROR, prefix + "File Not Found" + file.getFileName());
        return false;
    }
    juce::FileInputStream stream(file);
    if (!stream.openedOk())
    {
        XLogger::Xlog(XLOG_ERROR, prefix + "cannot open File:" + file.getFileName());
        return false;
    }
    const juce::int64 length = stream.getTotalLength();
    if (length < 0 || (uint64_t) length > maxLength)
    {
        XLogger::Xlog(XLOG_ERROR, prefix + "cache file size too large:" + file.getFileName());
        return false;
    }
    content.setSize((size_t) length, false);
    if (length > 0 && stream.read(content.getData(), (int) length) != (int) length)
    {
        XLogger::Xlog(XLOG_ERROR, prefix + "short read of File:" + file.getFileName());
        content.reset();
        return false;
    }
    return true;
}
