#include "ids/XBrivantaPanelConfig.h"
#include "core/XLogger.h"
#include <cstring>

const XDeviceImageCacheKind XBrivantaPanelConfig::C_cacheKind { "XBrivantaPanelConfig", "netlist", "_Panel.xml" };
const XDeviceImageCacheKind XBrivantaMiniPanelConfig::C_cacheKind { "XBrivantaMiniPanelConfig", "netlist",
                                                                   "_MiniPanel.dat" };

//==================================================================================================
// Panel design

unsigned char* XBrivantaPanelConfig::XcreatePanelConfigBuffer(unsigned int size)
{
    juce::HeapBlock<unsigned char> fresh(juce::jmax(1u, size));
    panelBuffer.swapWith(fresh);
    panelSize = size;
    return panelBuffer.get();
}

unsigned char* XBrivantaPanelConfig::XcreatePanelGenericProtocolBuffer(unsigned int size)
{
    juce::HeapBlock<unsigned char> fresh(juce::jmax(1u, size));
    genericProtocolBuffer.swapWith(fresh);
    genericProtocolSize = size;
    return genericProtocolBuffer.get();
}

void XBrivantaPanelConfig::XclearGenericProtocolBuffer()
{
    genericProtocolBuffer.free();
    genericProtocolSize = 0;
}

juce::String XBrivantaPanelConfig::XgenerateHash()
{
    hash = XDeviceImageCache::XgenerateMD5Text(panelBuffer.get(), panelBuffer != nullptr ? panelSize : 0);
    return hash;
}

bool XBrivantaPanelConfig::XwriteToCacheFile()
{
    return XDeviceImageCache::XwriteCacheFile(C_cacheKind, deviceID, [this](juce::OutputStream& out) {
        return panelSize == 0 || out.write(panelBuffer, panelSize);
    });
}

//==================================================================================================
// Mini panel

XBrivantaMiniPanelConfig::XBrivantaMiniPanelConfig()
{
    std::memset(dataArea, 0xFF, sizeof(dataArea));
}

juce::String XBrivantaMiniPanelConfig::XgenerateHash()
{
    hash = XDeviceImageCache::XgenerateMD5Text(dataArea, juce::jmin(XgetRoundedSize(), C_dataAreaSize));
    return hash;
}

bool XBrivantaMiniPanelConfig::XwriteToCacheFile()
{
    return XDeviceImageCache::XwriteCacheFile(C_cacheKind, deviceID, [this](juce::OutputStream& out) {
        const unsigned int length = juce::jmin(XgetRoundedSize(), C_dataAreaSize);
        return length == 0 || out.write(dataArea, length);
    });
}

bool XBrivantaMiniPanelConfig::XsetDataSize(unsigned int size)
{
    if (size > C_dataAreaSize)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaMiniPanelConfig->XsetDataSize: size too large:" + juce::String(size));
        return false;
    }
    writePosition = dataSize = size;
    return true;
}

bool XBrivantaMiniPanelConfig::XloadFromMemoryBuffer(const void* bytes, size_t length)
{
    if (length > C_dataAreaSize || (bytes == nullptr && length > 0))
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaMiniPanelConfig->XloadFromCacheFile: cache file size too large");
        dataSize = 0;
        return false;
    }
    if (length > 0)
        std::memcpy(dataArea, bytes, length);
    dataSize = (unsigned int) length;
    return true;
}

bool XBrivantaMiniPanelConfig::XloadFromCacheFile()
{
    // A file larger than the area is refused before it is read.
    const juce::File file = XDeviceImageCache::XgetCacheFile(deviceID, C_cacheKind.suffix);
    if (deviceID != 0 && file.existsAsFile() && file.getSize() > (juce::int64) C_dataAreaSize)
        return XloadFromMemoryBuffer(nullptr, C_dataAreaSize + 1);
    juce::MemoryBlock content;
    if (!XDeviceImageCache::XreadCacheFile(C_cacheKind, deviceID, content, C_dataAreaSize))
        return false;
    return XloadFromMemoryBuffer(content.getData(), content.getSize());
}

//==================================================================================================
// Panel images and web files

juce::String XBrivantaPanelImageConfig::XsetNextImage(const juce::MemoryBlock* image)
{
    images.add(image != nullptr ? new juce::MemoryBlock(*image) : nullptr);
    return "PanelImage_" + juce::String(images.size()) + ".img";
}

void XBrivantaWebFileListConfig::XaddFileNameToList(juce::String name, juce::String target)
{
    fileNames.add(name);
    fileTargets.add(target);
}

void XBrivantaWebFileListConfig::XaddResourceNameToList(juce::String name, juce::String target)
{
    resourceNames.add(name);
    resourceTargets.add(target);
}

void XBrivantaWebFileListConfig::XclearArrays()
{
    fileNames.clearQuick();
    fileTargets.clearQuick();
    resourceNames.clearQuick();
    resourceTargets.clearQuick();
    fileNames.minimiseStorageOverheads();
    fileTargets.minimiseStorageOverheads();
    resourceNames.minimiseStorageOverheads();
    resourceTargets.minimiseStorageOverheads();
}
