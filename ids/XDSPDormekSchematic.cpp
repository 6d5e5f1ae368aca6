/*
 * Keeps one schematic document as raw bytes and moves it between memory and the device's cache
 * file. A cache load reads the file into a temporary block and then takes the same copy step as a
 * load from memory. Both cache calls pick the file by the stored device ID, so that ID is set
 * first. The hash is a stored result: new bytes leave the old text in place until it is generated
 * again.
 */
#include "ids/XDSPDormekSchematic.h"
#include <cstring>

const XDeviceImageCacheKind XDSPDormekSchematic::C_cacheKind { "XDSPDormekSchematic", "netlist", "_Schematic.xml" };

void XDSPDormekSchematic::XsetDeviceID(uint64_t id, const juce::String& name, unsigned short permID)
{
    deviceID = id;
    deviceName = name;
    projectPermID = permID;
}

void XDSPDormekSchematic::XsetProjectGroupID(const juce::Array<juce::int64>& groups)
{
    if (&groups == &projectGroupIDs)
        return;
    projectGroupIDs = groups;
    projectGroupIDs.minimiseStorageOverheads();
}

// Pointers from an earlier call or from XgetBuffer end here, because the old block is freed on
// return.
unsigned char* XDSPDormekSchematic::XcreateSchematicBuffer(unsigned int size)
{
    // At least one byte is requested, so size 0 still makes an allocation while bufferSize stays
    // 0.
    juce::HeapBlock<unsigned char> fresh(juce::jmax(1u, size));
    buffer.swapWith(fresh);
    bufferSize = size;
    return buffer.get();
}

bool XDSPDormekSchematic::XloadFromMemoryBuffer(const void* bytes, size_t length)
{
    // bufferSize has 32 bits, so a longer block is refused before the old content is dropped.
    if (length > 0xFFFFFFFFu || (bytes == nullptr && length > 0))
        return false;
    unsigned char* target = XcreateSchematicBuffer((unsigned int) length);
    if (length > 0)
        std::memcpy(target, bytes, length);
    return true;
}

juce::String XDSPDormekSchematic::XgenerateHash()
{
    hash = XDeviceImageCache::XgenerateMD5Text(buffer.get(), buffer != nullptr ? bufferSize : 0);
    return hash;
}

bool XDSPDormekSchematic::XloadFromCacheFile()
{
    juce::MemoryBlock content;
    if (!XDeviceImageCache::XreadCacheFile(C_cacheKind, deviceID, content))
        return false;
    return XloadFromMemoryBuffer(content.getData(), content.getSize());
}

bool XDSPDormekSchematic::XwriteToCacheFile()
{
    return XDeviceImageCache::XwriteCacheFile(C_cacheKind, deviceID, [this](juce::OutputStream& out) {
        return bufferSize == 0 || out.write(buffer, bufferSize);
    });
}
