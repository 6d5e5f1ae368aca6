#pragma once
// The schematic image: the bytes of a device's DSP schematic document, with the device's name,
// project perm ID and project groups, its MD5 hash and its cache file ("_Schematic.xml", the
// document itself). Filled by the compile or by a device proxy; one thread at a time, no lock.

#include <juce_core/juce_core.h>
#include <cstdint>
#include "ids/XDeviceImageCache.h"

class XDSPDormekSchematic : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<XDSPDormekSchematic>;
    static const XDeviceImageCacheKind C_cacheKind;
    static constexpr unsigned short C_defaultProjectPermID = 1000;

    XDSPDormekSchematic() = default;
    ~XDSPDormekSchematic() override = default;

    void XsetDeviceID(uint64_t id, const juce::String& name, unsigned short projectPermID);
    /** Stores a copy of the group IDs; the image's own array changes nothing. */
    void XsetProjectGroupID(const juce::Array<juce::int64>& groups);
    /** A new buffer of size bytes (content undefined) replaces the old one. */
    unsigned char* XcreateSchematicBuffer(unsigned int size);
    /** Replaces the content by a copy of (bytes, length): the one reader of schematic bytes. */
    bool XloadFromMemoryBuffer(const void* bytes, size_t length);
    /** MD5 over the buffer's bytes; stored and returned. */
    juce::String XgenerateHash();
    bool XloadFromCacheFile();
    bool XwriteToCacheFile();

    uint64_t XgetDeviceID() const { return deviceID; }
    const juce::String& XgetDeviceName() const { return deviceName; }
    unsigned short XgetProjectPermID() const { return projectPermID; }
    const juce::Array<juce::int64>& XgetProjectGroupID() const { return projectGroupIDs; }
    const juce::String& XgetHash() const { return hash; }
    unsigned int XgetBufferSize() const { return bufferSize; }
    unsigned char* XgetBuffer() { return buffer.get(); }

private:
    uint64_t deviceID = 0;
    juce::String deviceName;
    unsigned short projectPermID = C_defaultProjectPermID;
    juce::Array<juce::int64> projectGroupIDs;
    juce::String hash;
    unsigned int bufferSize = 0;
    juce::HeapBlock<unsigned char> buffer;
};
