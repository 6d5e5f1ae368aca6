#include "proxy/XBrivantaSMDeviceProxy.h"

#include "ids/XBrivantaDeviceID.h"
#include "net/XBrivantaService.h"
#include "ids/XDeviceImageCache.h"
#include "object/XKaltorDeviceDefinition.h"
#include "core/XLogger.h"
#include "core/XUtility.h"

#if DZ_HAVE_RESOURCES
 #include "BinaryData.h"
#endif

namespace
{
void logError(const juce::String& text)
{
    XLogger::Xlog(XLOG_ERROR, text);
}

const juce::String C_prefix = "XBrivantaSMDeviceProxy::xloadDeviceSMConfig: ";

/** The bytes of an embedded resource, or null when the build holds none of that name. */
const char* namedResource(const juce::String& name, int& size)
{
    size = 0;
#if DZ_HAVE_RESOURCES
    return BinaryData::getNamedResource(name.toRawUTF8(), size);
#else
    juce::ignoreUnused(name);
    return nullptr;
#endif
}
} // namespace

bool XBrivantaSMDeviceProxy::XperformRemoteCommand(XProxyCommandType command)
{
    if (command == PROXY_CMD_DEVICE_ONLINE)
    {
        xcheckDeviceClock();
        XsetDeviceDataStatus(1);
        return true;
    }
    if (command == PROXY_CMD_DEVICE_OFFLINE)
        return true;
    return XBrivantaDeviceProxy::XperformRemoteCommand(command);
}

bool XBrivantaSMDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1,
                                                   const juce::var& a2, const juce::var& a3)
{
    if (command != PROXY_CMD_UPLOAD_SITE_MASTER_DESIGN)
        return XBrivantaDeviceProxy::XperformRemoteCommand(command, a1, a2, a3);
    auto* files = dynamic_cast<XBrivantaWebFileListConfig*>(a1.getObject());
    auto* images = dynamic_cast<XBrivantaPanelImageConfig*>(a2.getObject());
    // A design without pictures comes without an image set: nothing to send after the files.
    if (files == nullptr)
        return false;
    return xloadDeviceSMConfig(files, images, a3.toString());
}

void XBrivantaSMDeviceProxy::xcheckDeviceClock()
{
    auto* definition = definitionCache.load();
    if (definition == nullptr || !definition->checkClock)
        return;
    auto device = xaddressCopy();
    if (dynamic_cast<XBrivantaDeviceID*>(device.get()) == nullptr)
        return;
    juce::String clock;
    if (!XBrivantaService::XreadDeviceRTClock(device.get(), clock) || !xcheckDNSTimeZoneFromDevice())
        return;
    bool ahead = false;
    const bool within = XUtility::XvalidateTimeWithSystemClock(clock, ahead);
    xsetLocalFlag(C_clockOutsideFlag, !within);
    xsetLocalFlag(C_clockAheadFlag, ahead);
}

XBrivantaSMDeviceProxy::XSendResult XBrivantaSMDeviceProxy::xsendIfChanged(XDeviceID* device,
                                                                           const juce::String& deviceName,
                                                                           const void* data, size_t size)
{
    const juce::String hash = XDeviceImageCache::XgenerateMD5Text(data, size);
    juce::String deviceHash;
    juce::uint32 deviceSize = 0;
    if (!XBrivantaService::XreadFileInfoFromDevice(device, deviceName, deviceHash, deviceSize))
        return XSendResult::failedInfo;
    if ((size_t) deviceSize == size && deviceHash == hash)
        return XSendResult::sent;
    if (!XBrivantaService::XloadFileToDevice(device, deviceName, hash, static_cast<const unsigned char*>(data),
                                             (juce::uint32) size))
        return XSendResult::failedLoad;
    return XSendResult::sent;
}

bool XBrivantaSMDeviceProxy::xloadDeviceSMConfig(XBrivantaWebFileListConfig* files, XBrivantaPanelImageConfig* images,
                                                 const juce::String& deviceName)
{
    auto device = xaddressCopy();
    if (dynamic_cast<XBrivantaDeviceID*>(device.get()) == nullptr)
    {
        logError(C_prefix + "Invalid Device ID object");
        return false;
    }
    const int fileCount = juce::jmin(files->fileNames.size(), files->fileTargets.size());
    const int resourceCount = juce::jmin(files->resourceNames.size(), files->resourceTargets.size());
    // The list is copied once: the design side may change its set while the transfer runs.
    juce::Array<juce::MemoryBlock*> imageList;
    if (images != nullptr)
        imageList.addArray(images->images.begin(), images->images.size());
    XsetProgressTotal(files->fileNames.size() + files->resourceNames.size() + imageList.size());
    progressActive = true;
    auto fail = [this](const juce::String& line) {
        logError(line);
        progressActive = false;
        return false;
    };

    if (!XBrivantaService::XsendDeviceSiteManagerClearConfigRequest(device.get()))
        return fail(C_prefix + "error sending config clear command!");

    for (int i = 0; i < fileCount; ++i)
    {
        const juce::String path = files->fileNames[i];
        const juce::File file = XresolveLocalFile(path);
        if (file == juce::File())
        {
            if (path.isNotEmpty())
                logError(C_prefix + "local file outside the application folder not sent:" + path);
            continue;
        }
        // A missing, unreadable or oversized local file is left out without a message and a step.
        // A push's list carries the bytes it took when it was queued.
        juce::MemoryBlock content;
        if (files->contentsTaken)
        {
            const auto* taken = i < files->fileContents.size() ? files->fileContents[i] : nullptr;
            if (taken == nullptr)
                continue;
            content = *taken;
        }
        else if (!file.existsAsFile() || file.getSize() > (juce::int64) 0xFFFFFFFFu || !file.loadFileAsData(content))
            continue;
        const auto result = xsendIfChanged(device.get(), files->fileTargets[i], content.getData(), content.getSize());
        if (result == XSendResult::failedInfo)
            return fail(C_prefix + "error reading file info from device!");
        if (result == XSendResult::failedLoad)
            return fail(C_prefix + "error loading files to device!");
        xprogressStep();
    }

    for (int i = 0; i < resourceCount; ++i)
    {
        const juce::String name = XUtility::XconvertFileNameToResourceName(files->resourceNames[i]);
        int size = 0;
        const char* data = namedResource(name, size);
        if (data == nullptr || size < 0)
        {
            logError(C_prefix + "resource not found:" + files->resourceNames[i]);
            continue;
        }
        const auto result = xsendIfChanged(device.get(), files->resourceTargets[i], data, (size_t) size);
        if (result == XSendResult::failedInfo)
            return fail(C_prefix + "error reading resources info from device!");
        if (result == XSendResult::failedLoad)
            return fail(C_prefix + "error loading resources to device!");
        xprogressStep();
    }

    for (int i = 0; i < imageList.size(); ++i)
    {
        auto* image = imageList.getUnchecked(i);
        if (image != nullptr && image->getData() != nullptr && image->getSize() >= 1)
        {
            const auto result = xsendIfChanged(device.get(), "images/PanelImage_" + juce::String(i + 1),
                                               image->getData(), image->getSize());
            if (result == XSendResult::failedInfo)
                return fail(C_prefix + "error reading image file info from device!");
            if (result == XSendResult::failedLoad)
                return fail(C_prefix + "error loading image to device!");
        }
        xprogressStep();
    }
    progressActive = false;

    if (!XBrivantaService::XsendDeviceNameChangeRequest(device.get(), deviceName))
    {
        logError(C_prefix + "error setting device name!");
        return false;
    }
    if (!XBrivantaService::XsendDeviceSiteManagerConfigReloadRequest(device.get()))
    {
        logError(C_prefix + "error sending config reload command!");
        return false;
    }
    XsetDeviceDataStatus(1);
    return true;
}
