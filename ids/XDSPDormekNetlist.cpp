/*
 * Builds and restores the binary image of a DSP netlist: one fixed-size area per core, each with a
 * header and a size trailer, followed by shared sections whose offsets the derived classes set. A
 * build starts with the derived XinitializeNetlistHeader, which allocates the buffer and opens the
 * sections; the writers then append behind counters, and XupdateNetlistSize stamps the write
 * positions. Loading copies bytes from memory or the cache file into the same buffer, and
 * XUpdateCacheFromBuffer rebuilds the lookup maps from them. Multi-byte numbers are written high
 * byte first. Dalmirante also collects its parameters as JSON text outside the buffer.
 */
#include "ids/XDSPDormekNetlist.h"
#include "ids/XDSPDormekParameterID.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include <cstdio>
#include <cstring>

namespace
{
// Joins two bytes high byte first: 0x12, 0x34 gives 0x1234. Nothing is checked, so the caller must
// make sure that both bytes lie inside the buffer.
unsigned int xread16(const unsigned char* p)
{
    return ((unsigned int) p[0] << 8) | p[1];
}

void xwrite16(unsigned char* p, unsigned int v)
{
    p[0] = (unsigned char) (v >> 8);
    p[1] = (unsigned char) v;
}
} // namespace

const XDeviceImageCacheKind XDSPDormekNetlist::C_cacheKind { "XDSPDormekNetlist", "netlist", "_Netlist.dat" };

XDSPDormekNetlist::XDSPDormekNetlist(unsigned int areaSize, unsigned int sections, unsigned int permEntries)
    : coreAreaSize(areaSize), sectionsCapacity(sections), permIDEntries(permEntries)
{
}

//==================================================================================================
// Preparing the buffer

void XDSPDormekNetlist::XinitializeNetlistHeader(uint64_t id, unsigned int cores)
{
    deviceID = id;
    coreCount = cores;
    // An existing buffer must already be sized for this core count, which is why the derived
    // versions reallocate first. Only the headers are cleared; the data behind them in each area
    // stays.
    if (buffer != nullptr)
        for (unsigned int c = 0; c < coreCount && c < C_maxCore; ++c)
            std::memset(buffer + c * coreAreaSize, 0, C_coreHeaderSize);
}

// Puts the core areas first and the shared sections behind them. Returns true only when a new
// block was made, so that the derived classes reset usedLength just then; with an unchanged layout
// the block and its bytes stay in place.
bool XDSPDormekNetlist::xreAllocate(unsigned int cores)
{
    const unsigned int total = cores * coreAreaSize;
    const unsigned int newCapacity = total + sectionsCapacity;
    if (buffer != nullptr && total == coreAreaTotal && newCapacity == capacity)
        return false;
    buffer.free();
    buffer.malloc(newCapacity);
    // 0xFF marks unused space: XobtainParamIDFromIndex takes a perm ID of 0xFFFF as an empty row.
    std::memset(buffer, 0xFF, newCapacity);
    coreAreaTotal = total;
    capacity = newCapacity;
    return true;
}

// Stamps each core's write position into the last four bytes of its area, followed by two zero
// bytes: position 0x0120 gives 01 20 00 00. Call it after the last XwriteBinaryDataArray, because
// later writes do not update the stamp.
void XDSPDormekNetlist::XupdateNetlistSize()
{
    if (buffer == nullptr)
        return;
    for (unsigned int c = 0; c < coreCount && c < C_maxCore; ++c)
    {
        unsigned char* trailer = buffer + c * coreAreaSize + coreAreaSize - 4;
        xwrite16(trailer, writePos[c]);
        xwrite16(trailer + 2, 0);
    }
}

//==================================================================================================
// Module records and core headers

unsigned short XDSPDormekNetlist::XgetNetlistPos(unsigned int core)
{
    if (core >= coreCount || core >= C_maxCore)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPDormekNetlist::XgetNetlistPos: Invalid core number :" + juce::String(core));
        return 0;
    }
    return writePos[core];
}

void XDSPDormekNetlist::XwriteBinaryDataArray(unsigned int core, unsigned short value)
{
    if (coreCount == 0 || buffer == nullptr)
        return;
    if (core >= coreCount || core >= C_maxCore)
    {
        XLogger::Xlog(XLOG_ERROR,
                      "XDSPDormekNetlist::XwriteBinaryDataArray: Invalid core number :" + juce::String(core));
        return;
    }
    // Keeps the word inside this core's area, so that it cannot run into the header of the next
    // core.
    if ((unsigned int) writePos[core] + 2 >= coreAreaSize)
    {
        writePos[core] = (unsigned short) coreAreaSize;
        return;
    }
    xwrite16(buffer + core * coreAreaSize + writePos[core], value);
    writePos[core] = (unsigned short) (writePos[core] + 2);
}

// Appends one module's pair. Both counters advance together, so the same index in the two sections
// belongs to the same module, which XUpdateCacheFromBuffer relies on. The pair goes only into the
// buffer; XgetDynamicID sees it after a restore has rebuilt the map.
bool XDSPDormekNetlist::XwriteModuleIDs(unsigned short permID, unsigned short dynamicID)
{
    if (!sectionsReady || buffer == nullptr || permIDEntryCount >= permIDEntries || dynamicIDEntryCount >= permIDEntries)
        return false;
    xwrite16(buffer + permIDSection + 2u * permIDEntryCount++, permID);
    xwrite16(buffer + dynamicIDSection + 2u * dynamicIDEntryCount++, dynamicID);
    return true;
}

// Shared by the header setters. The offset counts from the start of the core's area; the setter
// name serves only the log text. Without cores or a buffer the call is dropped silently.
void XDSPDormekNetlist::xsetHeaderField(const char* setter, unsigned int core, unsigned int offset,
                                        unsigned int width, uint32_t value)
{
    if (coreCount == 0 || buffer == nullptr)
        return;
    if (core >= coreCount || core >= C_maxCore)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String("XDSPDormekNetlist::") + setter + ": Invalid core number :"
                                      + juce::String(core));
        return;
    }
    unsigned char* field = buffer + core * coreAreaSize + offset;
    // With width 2 and value 0x0102 the shifts are 8 and 0, giving 01 02; with width 4 they are
    // 24, 16, 8 and 0.
    for (unsigned int i = 0; i < width; ++i)
        field[i] = (unsigned char) (value >> (8 * (width - 1 - i)));
}

// XUpdateCacheFromBuffer reads this field back to learn how many modules a restored core has.
void XDSPDormekNetlist::XsetHeaderNumOfModule(unsigned int core, unsigned short v)
{
    xsetHeaderField("XsetHeaderNumOfModule", core, 0, 2, v);
}
void XDSPDormekNetlist::XsetHeaderNumOfAudioIOBuffer(unsigned int core, unsigned short v)
{
    xsetHeaderField("XsetHeaderNumOfAudioIOBuffer", core, 2, 2, v);
}
void XDSPDormekNetlist::XsetHeaderNumOfIOPin(unsigned int core, unsigned short v)
{
    xsetHeaderField("XsetHeaderNumOfIOPin", core, 4, 2, v);
}
void XDSPDormekNetlist::XsetHeaderNumOfIIR(unsigned int core, unsigned short v)
{
    xsetHeaderField("XsetHeaderNumOfIIR", core, 6, 2, v);
}
void XDSPDormekNetlist::XsetHeaderNumOfEQ(unsigned int core, unsigned short v)
{
    xsetHeaderField("XsetHeaderNumOfEQ", core, 8, 2, v);
}
void XDSPDormekNetlist::XsetHeaderNumOfBand(unsigned int core, unsigned short v)
{
    xsetHeaderField("XsetHeaderNumOfBand", core, 10, 2, v);
}
void XDSPDormekNetlist::XsetHeaderNumOfInterCoreAudioBuffer(unsigned int core, unsigned short v)
{
    xsetHeaderField("XsetHeaderNumOfInterCoreAudioBuffer", core, 14, 2, v);
}
// This count takes four bytes, 16 to 19, so the next field starts at 20.
void XDSPDormekNetlist::XsetHeaderNumOfFIR(unsigned int core, unsigned int v)
{
    xsetHeaderField("XsetHeaderNumOfFIR", core, 16, 4, v);
}
void XDSPDormekNetlist::XsetHeaderNumOfLogicIOBuffer(unsigned int core, unsigned short v)
{
    xsetHeaderField("XsetHeaderNumOfLogicIOBuffer", core, 20, 2, v);
}
void XDSPDormekNetlist::XsetHeaderSamplingRate(unsigned int core, unsigned char v)
{
    xsetHeaderField("XsetHeaderSamplingRate", core, 23, 1, v);
}

//==================================================================================================
// Restoring from bytes

unsigned int XDSPDormekNetlist::xrestoreEntryCount() const
{
    // The number of ID entries to read is the sum of the module counts, capped by the per-core
    // limit, plus three. Two cores with 10 and 20 modules give 33. With two Kaltor cores, counts
    // of 5000 and 0 are cut to 2048, and the section size holds the result there instead of 2051.
    unsigned int sum = 0;
    for (unsigned int c = 0; c < coreCount && c < C_maxCore; ++c)
        sum += moduleCount[c];
    const unsigned int n = juce::jmin(sum, coreCount * modulesPerCoreLimit);
    // The module counts come from the device: never read past the perm ID section.
    return juce::jmin(n + 3, permIDEntries);
}

// Rebuilds what is derived from the buffer once its bytes are in place: usedLength, the module
// counts and both maps. It needs the section offsets set by XinitializeNetlistHeader. A refused
// length changes nothing, so the former maps remain.
bool XDSPDormekNetlist::XUpdateCacheFromBuffer(unsigned int length)
{
    if (buffer == nullptr || length < coreAreaTotal || length > capacity)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPDormekNetlist->XUpdateCacheFromBuffer: data less than netlist size or "
                                  "larger than buffer. Length:" + juce::String(length));
        return false;
    }
    usedLength = length;
    for (unsigned int c = 0; c < coreCount && c < C_maxCore; ++c)
        moduleCount[c] = (unsigned short) xread16(buffer + c * coreAreaSize);
    moduleNameMap.clear();
    dynamicIDMap.clear();
    const unsigned int entries = xrestoreEntryCount();
    for (unsigned int i = 0; i < entries; ++i)
    {
        // The first entry wins when a perm ID occurs twice. The Brivanta xrestoreModuleNames
        // follows the same rule, so name and dynamic ID come from the same entry.
        const auto key = (unsigned short) xread16(buffer + permIDSection + 2 * i);
        if (dynamicIDMap.find(key) == dynamicIDMap.end())
            dynamicIDMap[key] = (unsigned short) xread16(buffer + dynamicIDSection + 2 * i);
    }
    xrestoreModuleNames(entries);
    return true;
}

// Common end of both load paths. Reallocating first gives coreAreaTotal and capacity their values
// for the current core count; the length is tested against them before the copy, which could
// otherwise overrun the buffer.
bool XDSPDormekNetlist::xloadBytes(const void* bytes, size_t length, const juce::String& badLengthText)
{
    XreAllocateMemory(coreCount);
    if (buffer == nullptr || length < coreAreaTotal || length > capacity || (bytes == nullptr && length > 0))
    {
        XLogger::Xlog(XLOG_ERROR, badLengthText);
        return false;
    }
    if (length > 0)
        std::memcpy(buffer, bytes, length);
    return XUpdateCacheFromBuffer((unsigned int) length);
}

bool XDSPDormekNetlist::XloadFromMemoryBuffer(const void* bytes, size_t length)
{
    if (deviceID == 0)
    {
        XLogger::Xlog(XLOG_ERROR, XDeviceImageCache::XcannotLoadText(C_cacheKind, "XloadFromMemoryBuffer"));
        return false;
    }
    return xloadBytes(bytes, length,
                      "XDSPDormekNetlist->XloadFromMemoryBuffer: data less than netlist size or larger than buffer.");
}

bool XDSPDormekNetlist::XloadFromCacheFile()
{
    const juce::String badLength = "XDSPDormekNetlist->XloadFromCacheFile: File data less than netlist size or "
                                   "larger than buffer. Invalid netlist file"
                                   + XDeviceImageCache::XgetCacheFile(deviceID, C_cacheKind.suffix).getFileName();
    // A file larger than the buffer is refused before it is read.
    const juce::File file = XDeviceImageCache::XgetCacheFile(deviceID, C_cacheKind.suffix);
    // Allocation comes before the size check, since capacity depends on the core count. With
    // device ID 0 or a missing file this block is skipped and the result of XreadCacheFile
    // decides.
    if (deviceID != 0 && file.existsAsFile())
    {
        XreAllocateMemory(coreCount);
        if (file.getSize() > (juce::int64) capacity)
        {
            XLogger::Xlog(XLOG_ERROR, badLength);
            return false;
        }
    }
    juce::MemoryBlock content;
    if (!XDeviceImageCache::XreadCacheFile(C_cacheKind, deviceID, content, capacity))
        return false;
    return xloadBytes(content.getData(), content.getSize(), badLength);
}

bool XDSPDormekNetlist::XwriteToCacheFile()
{
    // Writes usedLength bytes, not the whole capacity, so after a Kaltor build the file ends
    // behind the last parameter pair. With a usedLength of 0 the lambda writes nothing and still
    // reports success.
    return XDeviceImageCache::XwriteCacheFile(C_cacheKind, deviceID, [this](juce::OutputStream& out) {
        return usedLength == 0 || out.write(buffer, usedLength);
    });
}

// Covers the core areas only: changes in the ID, trigger or parameter sections leave the hash as
// it was. Dalmirante overrides this to hash its parameter text instead.
juce::String XDSPDormekNetlist::XgenerateHash()
{
    hash = XDeviceImageCache::XgenerateMD5Text(buffer.get(), buffer != nullptr ? coreAreaTotal : 0);
    return hash;
}

// Looks only into the map built by the last restore. When the perm ID is unknown, dynamicID keeps
// the value the caller gave it.
bool XDSPDormekNetlist::XgetDynamicID(unsigned short permID, unsigned short& dynamicID) const
{
    const auto it = dynamicIDMap.find(permID);
    if (it == dynamicIDMap.end())
        return false;
    dynamicID = it->second;
    return true;
}

juce::String XDSPDormekNetlist::XgetModuleName(unsigned short permID) const
{
    const auto it = moduleNameMap.find(permID);
    return it == moduleNameMap.end() ? juce::String() : it->second;
}

// Common start for Kaltor and Dalmirante. A core count above C_maxCore is refused before anything
// changes, and the false result keeps the callers from resetting their own parameter state.
bool XDSPDormekNetlist::xinitializeKaltorLayout(uint64_t id, unsigned int cores, const char* text)
{
    if (cores > C_maxCore)
    {
        XLogger::Xlog(XLOG_ERROR, text);
        return false;
    }
    modulesPerCoreLimit = 1024;
    XreAllocateMemory(cores);
    // The qualified name calls the base version directly; a virtual call would land in the derived
    // override, which calls this method again, without end.
    XDSPDormekNetlist::XinitializeNetlistHeader(id, cores);
    permIDEntryCount = 0;
    dynamicIDEntryCount = 0;
    // Offsets behind the core areas: 4096 bytes each for perm and dynamic IDs, which is 2048
    // entries of two bytes, then 16384 bytes of triggers, which is 64 channels of 256 bytes, then
    // the parameters up to the end of the buffer.
    const unsigned int b = coreAreaTotal;
    permIDSection = b;
    dynamicIDSection = b + 4096;
    actionTriggerSection = b + 8192;
    parameterSection = b + 24576;
    usedLength = parameterSection;
    sectionsReady = true;
    return true;
}

//==================================================================================================
// Kaltor and Dalmirante side blocks

void XKaltorNetlistSideBlocks::xresetCards()
{
    cardCount = 0;
    std::memset(cardConfig, 0, sizeof(cardConfig));
}

// Replaces the former buffer, so a pointer from an earlier call is no longer valid. The new bytes
// are not initialised. A size of 0 still allocates one byte, while genericProtocolSize stays 0.
unsigned char* XKaltorNetlistSideBlocks::XcreateGenericProtocolBuffer(unsigned int size)
{
    genericProtocolBuffer.free();
    genericProtocolBuffer.malloc(juce::jmax(1u, size));
    genericProtocolSize = size;
    return genericProtocolBuffer.get();
}

namespace
{
/** Entry index of a 64-entry network block := device ID and point index, both big-endian; a bad
    index is logged under the setter's name and writes nothing. */
void xsetNetworkEntry(unsigned char* block, const char* setter, int index, uint64_t id, int pointIndex)
{
    if (index < 0 || index >= XKaltorNetlistSideBlocks::C_networkEntries)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String("XDSPKaltorNetlist->") + setter + ": Invalid Index : " + juce::String(index));
        return;
    }
    // An entry is 12 bytes, eight of ID and four of point index: entry 2 starts at byte 24 and its
    // point index at byte 32. A point index of -1 is stored as FF FF FF FF.
    unsigned char* entry = block + 12 * index;
    for (int i = 0; i < 8; ++i)
        entry[i] = (unsigned char) (id >> (8 * (7 - i)));
    for (int i = 0; i < 4; ++i)
        entry[8 + i] = (unsigned char) ((uint32_t) pointIndex >> (8 * (3 - i)));
}
} // namespace

void XKaltorNetlistSideBlocks::XsetNetworkLogicConfig(int index, uint64_t id, int pointIndex)
{
    xsetNetworkEntry(networkLogicConfig, "XsetNetworkLogicConfig", index, id, pointIndex);
}

void XKaltorNetlistSideBlocks::XsetNetworkControlConfig(int index, uint64_t id, int pointIndex)
{
    xsetNetworkEntry(networkVoltageConfig, "XsetNetworkControlConfig", index, id, pointIndex);
}

//==================================================================================================
// Kaltor

XDSPKaltorNetlist::XDSPKaltorNetlist() : XDSPDormekNetlist(C_coreAreaSize, C_sectionsCapacity, 2048) {}

void XDSPKaltorNetlist::XreAllocateMemory(unsigned int cores)
{
    if (xreAllocate(cores))
        usedLength = 0;
}

void XDSPKaltorNetlist::XinitializeNetlistHeader(uint64_t id, unsigned int cores)
{
    if (xinitializeKaltorLayout(id, cores, "XDSPKaltorNetlist::XinitializeNetlistHeader: exceed max number of core"))
    {
        parameterTargetLength = 0;
        xresetCards();
    }
}

// Appends one target:data pair as text, closed by a zero byte and 0x0D. When another pair follows,
// that 0x0D becomes ';', so only the last pair keeps it. A 10-byte target with 3 bytes of data
// takes 16 bytes: the next pair starts at offset 16 and byte 15 turns into ';'.
bool XDSPKaltorNetlist::XwriteParameterTarget(const juce::String& target, const juce::String& data)
{
    if (!sectionsReady || buffer == nullptr)
        return false;
    const unsigned int room = capacity - parameterSection;
    const size_t targetBytes = target.getNumBytesAsUTF8();
    const size_t dataBytes = data.getNumBytesAsUTF8();
    // The 3 stands for the ':', the zero byte and the 0x0D. Testing before the first write means
    // that a pair is stored whole or not at all.
    if (targetBytes + dataBytes + parameterTargetLength + 3 > room)
        return false;
    const char* raw = target.toRawUTF8();
    if (std::strncmp(raw, XUtility::C_ctlTargetPrefix, 4) != 0 && std::strncmp(raw, XUtility::C_d_bTargetPrefix, 4) != 0)
        XLogger::Xlog(XLOG_ERROR, "XUtility::XaddNextStringSegmentToBuffer: Detected writing non CTL and D_B target "
                                  "as string. Warning this can cause error !!!!");
    unsigned char* section = buffer + parameterSection;
    if (parameterTargetLength > 0)
        section[parameterTargetLength - 1] = ';';
    unsigned char* p = section + parameterTargetLength;
    std::memcpy(p, raw, targetBytes);
    p += targetBytes;
    *p++ = ':';
    std::memcpy(p, data.toRawUTF8(), dataBytes);
    p += dataBytes;
    *p++ = 0;
    *p++ = 0x0D;
    parameterTargetLength += (unsigned int) (targetBytes + dataBytes + 3);
    // Keeps the cache file in step, as XwriteToCacheFile writes just usedLength bytes.
    usedLength = parameterSection + parameterTargetLength;
    return true;
}

//==================================================================================================
// Dalmirante

XDSPDalmiranteNetlist::XDSPDalmiranteNetlist()
    : XDSPDormekNetlist(XDSPKaltorNetlist::C_coreAreaSize, XDSPKaltorNetlist::C_sectionsCapacity, 2048)
{
}

void XDSPDalmiranteNetlist::XreAllocateMemory(unsigned int cores)
{
    if (xreAllocate(cores))
        usedLength = 0;
}

void XDSPDalmiranteNetlist::XinitializeNetlistHeader(uint64_t id, unsigned int cores)
{
    if (xinitializeKaltorLayout(id, cores,
                                "XDSPDalmiranteNetlist::XinitializeNetlistHeader: exceed max number of core"))
    {
        parameterTargetLength = 0;
        xresetCards();
        // The text lies outside the buffer and must be cleared here, or the objects of the
        // previous build would stay in the list and in the hash.
        parameterText.clear();
    }
}

juce::String XDSPDalmiranteNetlist::XgenerateHash()
{
    hash = XDeviceImageCache::XgenerateMD5Text(parameterText.toRawUTF8(), parameterText.getNumBytesAsUTF8());
    return hash;
}

void XDSPDalmiranteNetlist::XwriteParameterTarget(const juce::String& resource, const juce::String& alias,
                                                  const juce::String& dspString, unsigned int target,
                                                  const juce::String& defaultValue, const juce::String& minimum,
                                                  const juce::String& maximum)
{
    // Values are escaped as JSON strings, so no value can end its string or break the list.
    auto line = [](const char* key, const juce::String& value, bool comma) {
        return juce::String("    \"") + key + "\":\"" + XUtility::XescapeJSONText(value) + "\"" + (comma ? "," : "")
               + "\n";
    };
    juce::String object;
    // The comma goes in front of each object but the first, so the text does not end in one.
    if (parameterText.isNotEmpty())
        object << ",\n";
    object << "  {\n" << line("resource", resource, true) << line("alias", alias, true)
           << line("dsp string", dspString, true);
    // A target of 3 or more leaves the target line out; 1 names "awdsp".
    static const char* const targets[] = { "xdsp1", "awdsp", "xdsp2" };
    if (target < 3)
        object << line("target", targets[target], true);
    object << line("default", defaultValue, true) << line("min", minimum, true) << line("max", maximum, false)
           << "  }";
    parameterText << object;
}

//==================================================================================================
// Brivanta

XDSPBrivantaNetlist::XDSPBrivantaNetlist() : XDSPDormekNetlist(C_coreAreaSize, C_sectionsCapacity, 512) {}

void XDSPBrivantaNetlist::XreAllocateMemory(unsigned int cores)
{
    // The Brivanta tables sit at fixed offsets, so a new block counts as used in full from the
    // start.
    if (xreAllocate(cores))
        usedLength = capacity;
}

void XDSPBrivantaNetlist::XinitializeNetlistHeader(uint64_t id, unsigned int cores)
{
    if (cores != 1)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPBrivantaNetlist::XinitializeNetlistHeader: number of core must be 1");
        return;
    }
    modulesPerCoreLimit = 512;
    XreAllocateMemory(1);
    XDSPDormekNetlist::XinitializeNetlistHeader(id, 1);
    permIDEntryCount = dynamicIDEntryCount = 0;
    moduleNumberCount = channelNumberCount = auxNumberCount = parameterNumberCount = modTypeCount =
        defaultValueCount = 0;
    moduleNameOffset = 0;
    permIDSection = C_permIDSection;
    dynamicIDSection = C_dynamicIDSection;
    parameterSection = C_moduleNumberSection;
    // Offset 0 means that this layout has no trigger section; XhasActionTriggerSection tests for
    // it.
    actionTriggerSection = 0;
    sectionsReady = true;
}

// Name i sits 8 * i bytes into the name table and belongs to perm ID entry i, so the name of entry
// 3 starts at byte 24. Names and IDs must therefore be written in the same order.
void XDSPBrivantaNetlist::xrestoreModuleNames(unsigned int entries)
{
    for (unsigned int i = 0; i < entries && i < 512; ++i)
    {
        const auto key = (unsigned short) xread16(buffer + C_permIDSection + 2 * i);
        if (moduleNameMap.find(key) != moduleNameMap.end())
            continue;
        const char* name = reinterpret_cast<const char*>(buffer + C_moduleNameSection + 8 * i);
        // A full eight-character name has no terminating zero, so the scan also stops at eight.
        size_t n = 0;
        while (n < 8 && name[n] != 0)
            ++n;
        moduleNameMap[key] = XUtility::XconvertBytesToString(name, n);
    }
}

// Fills id from one row of the parallel tables, the reverse of XwriteParameterEntry. On false id
// is untouched. The module name comes from the map of the last restore and is set only when found
// there.
bool XDSPBrivantaNetlist::XobtainParamIDFromIndex(const unsigned int& index, XDSPDormekParameterID& id)
{
    if (index >= C_maxParamIndex)
    {
        unsigned int sum = 0;
        for (unsigned int c = 0; c < coreCount && c < C_maxCore; ++c)
            sum += moduleCount[c];
        const unsigned int n = juce::jmin(sum, coreCount * modulesPerCoreLimit);
        XLogger::Xlog(XLOG_ERROR, juce::String("XDSPBrivantaNetlist->XobtainParamIDFromIndex: Index out of range.")
                                      + " Max number of module:" + juce::String(n) + " index:" + juce::String(index));
        return false;
    }
    if (buffer == nullptr)
        return false;
    const unsigned int permID = xread16(buffer + C_moduleNumberSection + 2 * index);
    // 0xFFFF is what the 0xFF fill leaves in an unwritten row, so a module with that perm ID could
    // not be found here.
    if (permID == 0xFFFF)
        return false;
    id.XsetDevicePhysicalID(deviceID);
    id.XsetModulePermID((unsigned short) permID);
    id.XsetDSPModType(buffer[C_modTypeSection + index]);
    // XwriteParameterEntry stores channel, aux and parameter in 16 bits, high byte first, so the
    // value is in the second byte: channel 5 is 00 05, read at + 1.
    id.XsetDSPChannelID(buffer[C_channelNumberSection + 2 * index + 1]);
    id.XsetDSPAuxID(buffer[C_auxNumberSection + 2 * index + 1]);
    id.XsetDSPParamID(buffer[C_parameterNumberSection + 2 * index + 1]);
    const auto it = moduleNameMap.find((unsigned short) permID);
    if (it != moduleNameMap.end())
        id.XsetModuleDefinitionName(it->second);
    id.XregenerateProxyKey();
    return true;
}

// Appends one row across six tables, each with its own counter. The row's index for
// XobtainParamIDFromIndex is the number of successful calls made before it since initialisation.
bool XDSPBrivantaNetlist::XwriteParameterEntry(unsigned short permID, unsigned char modType, unsigned char channel,
                                               unsigned char aux, unsigned char paramID, int value)
{
    // The six tables fill together; the largest count bounds them all.
    const unsigned short used = juce::jmax(juce::jmax(moduleNumberCount, modTypeCount, channelNumberCount),
                                           juce::jmax(auxNumberCount, parameterNumberCount, defaultValueCount));
    if (!sectionsReady || buffer == nullptr || used >= C_maxParamIndex)
        return false;
    xwrite16(buffer + C_moduleNumberSection + 2u * moduleNumberCount++, permID);
    buffer[C_modTypeSection + modTypeCount++] = modType;
    xwrite16(buffer + C_channelNumberSection + 2u * channelNumberCount++, channel);
    xwrite16(buffer + C_auxNumberSection + 2u * auxNumberCount++, aux);
    xwrite16(buffer + C_parameterNumberSection + 2u * parameterNumberCount++, paramID);
    // The unsigned copy makes the shifts well defined for negative values: -2 is stored as FF FF
    // FF FE.
    const auto v = (uint32_t) value;
    unsigned char* p = buffer + C_defaultValueSection + 4u * defaultValueCount++;
    for (int i = 0; i < 4; ++i)
        p[i] = (unsigned char) (v >> (8 * (3 - i)));
    return true;
}

// Names are appended without an index, so call this once per XwriteModuleIDs and in the same
// order, or the restored names shift to other modules. A full table gives false and leaves the
// position as it was.
bool XDSPBrivantaNetlist::XwriteModuleName(const juce::String& name)
{
    constexpr unsigned int nameSize = 8, tableSize = C_networkConfigSection - C_moduleNameSection;
    if (!sectionsReady || buffer == nullptr || moduleNameOffset + nameSize > tableSize)
        return false;
    XUtility::XfillCharArrayWithString(reinterpret_cast<char*>(buffer + C_moduleNameSection + moduleNameOffset),
                                       (int) nameSize, name);
    moduleNameOffset = (unsigned short) (moduleNameOffset + nameSize);
    return true;
}

//==================================================================================================
// Debug output of the parameter sections

juce::File XDSPDormekNetlist::xstartDumpFile(const char* name)
{
    // The settings must be initialised before their application folder is used. The old file is
    // deleted because xappendDump only adds to what is there.
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    const juce::File file = juce::File(XSystemSetting::C_Singleton.applicationFolder).getChildFile(name);
    file.deleteFile();
    file.create();
    return file;
}

// Appends a piece with each line feed turned into CR LF. FileOutputStream starts at the end of an
// existing file, so successive calls add up; a file that cannot be opened is skipped silently.
void XDSPDormekNetlist::xappendDump(const juce::File& file, const std::string& piece)
{
    juce::FileOutputStream out(file, 16384);
    if (!out.openedOk())
        return;
    size_t start = 0;
    for (size_t lf; (lf = piece.find('\n', start)) != std::string::npos; start = lf + 1)
    {
        out.write(piece.data() + start, lf - start);
        out.write("\r\n", 2);
    }
    out.write(piece.data() + start, piece.size() - start);
}

// Formats exactly 16 bytes, which the caller must provide. A prefix replaces the offset column;
// without one, offset 32 prints as "000032: ".
std::string XDSPDormekNetlist::xdumpRow(const unsigned char* b, unsigned int offset, const char* prefix)
{
    char text[96];
    if (prefix != nullptr)
        std::snprintf(text, sizeof(text), "%s", prefix);
    else
        std::snprintf(text, sizeof(text), "%06u: ", offset);
    std::string row(text);
    std::snprintf(text, sizeof(text),
                  "%02x %02x %02x %02x  %02x %02x %02x %02x    %02x %02x %02x %02x  %02x %02x %02x %02x", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return row + text;
}

std::string XDSPDormekNetlist::xdumpRows(const unsigned char* bytes, unsigned int size)
{
    std::string rows;
    for (unsigned int offset = 0; offset + 16 <= size; offset += 16)
        rows += xdumpRow(bytes + offset, offset) + " \n";
    return rows;
}

// Reaches the dynamic IDs and triggers as distances from permIDSection, so the numbers here must
// change together with xinitializeKaltorLayout. The caller checks buffer and sectionsReady first.
void XDSPDormekNetlist::xdumpKaltorSections(const juce::File& file, unsigned int parameterTargetLength) const
{
    xappendDump(file, "\n\n******** Perm ID Section *********** \n" + xdumpRows(buffer + permIDSection, 4096));
    xappendDump(file, "\n\n******** Dynamic ID Section *********** \n" + xdumpRows(buffer + permIDSection + 4096, 4096));
    std::string triggers = "******** Action Trigger section *********** \n";
    for (unsigned int n = 0; n < 64; ++n)
    {
        triggers += "     * Channel : " + std::to_string(n) + "\n";
        const unsigned char* entry = buffer + permIDSection + 8192 + 256 * n;
        for (unsigned int r = 0; r < 16; ++r)
            triggers += xdumpRow(entry + 16 * r, 0, "        ") + "\n";
    }
    xappendDump(file, triggers);
    std::string parameters = "******** Parameter section *********** \n";
    unsigned char* section = buffer + parameterSection;
    unsigned int position = 0;
    unsigned char *target = nullptr, *data = nullptr;
    unsigned int targetLength = 0, dataLength = 0;
    while (position < XDSPKaltorNetlist::C_parameterRoom
           && XUtility::XobtainNextTargetDataPairFromBuffer(section, parameterTargetLength, position, target,
                                                            targetLength, data, dataLength))
    {
        parameters += targetLength > 0 ? std::string((const char*) target, targetLength) : "Null Target";
        parameters += " : ";
        parameters += dataLength > 0 ? std::string((const char*) data, dataLength) : "Null Data";
        parameters += "\n";
    }
    xappendDump(file, parameters);
}

void XDSPKaltorNetlist::XdumpParamSection()
{
    // The file is started before the checks, so a netlist without a buffer leaves an empty file in
    // place of an old dump.
    const juce::File file = xstartDumpFile("DSP_paramDebug.txt");
    if (buffer == nullptr || !sectionsReady)
        return;
    xdumpKaltorSections(file, parameterTargetLength);
}

void XDSPDalmiranteNetlist::XdumpParamSection()
{
    const juce::File file = xstartDumpFile("DSP_DalmiranteParam.txt");
    const std::string text(parameterText.toRawUTF8(), parameterText.getNumBytesAsUTF8());
    xappendDump(file, text + "]");
}

void XDSPBrivantaNetlist::XdumpParamSection()
{
    const juce::File file = xstartDumpFile("DSP_paramDebug.txt");
    if (buffer == nullptr)
        return;
    struct Table
    {
        const char* name;
        unsigned int offset, size;
    };
    static const Table tables[] = { { "Module Number Section", C_moduleNumberSection, 8192 },
                                    { "Channel Number Section", C_channelNumberSection, 8192 },
                                    { "Aux Number Section", C_auxNumberSection, 8192 },
                                    { "Parameter Number Section", C_parameterNumberSection, 8192 },
                                    { "Mod Type Section", C_modTypeSection, 4096 },
                                    { "Default Value Section", C_defaultValueSection, 16384 },
                                    { "Module Name Section", C_moduleNameSection, 4096 },
                                    { "Network Config Section", C_networkConfigSection, 1024 },
                                    { "Perm ID Section", C_permIDSection, 1024 },
                                    { "Dynamic ID Section", C_dynamicIDSection, 1024 } };
    for (const auto& t : tables)
    {
        std::string piece = t.offset == C_moduleNumberSection ? "" : "\n\n";
        piece += std::string("******** ") + t.name + " *********** \n";
        const unsigned char* bytes = buffer + t.offset;
        if (t.offset == C_defaultValueSection || t.offset == C_moduleNameSection)
        {
            for (unsigned int offset = 0; offset + 16 <= t.size; offset += 16)
            {
                const unsigned char* b = bytes + offset;
                char tail[96];
                if (t.offset == C_defaultValueSection)
                {
                    int v[4];
                    // Reverses the byte order of XwriteParameterEntry, so FF FF FF FE prints as
                    // -2.
                    for (int i = 0; i < 4; ++i)
                        v[i] = (int) (((uint32_t) b[4 * i] << 24) | ((uint32_t) b[4 * i + 1] << 16)
                                      | ((uint32_t) b[4 * i + 2] << 8) | b[4 * i + 3]);
                    std::snprintf(tail, sizeof(tail), "     (%10d, %10d, %10d, %10d)", v[0], v[1], v[2], v[3]);
                    piece += xdumpRow(b, offset) + tail + "\n";
                }
                else
                {
                    // Two names fill one row. They are appended by length because an
                    // eight-character name has no terminating zero.
                    std::string names = "     (";
                    names.append((const char*) b, 8);
                    names += " ";
                    names.append((const char*) b + 8, 8);
                    piece += xdumpRow(b, offset) + names + ")\n";
                }
            }
        }
        else
            piece += xdumpRows(bytes, t.size);
        xappendDump(file, piece);
    }
}

//==================================================================================================
// Compile support: core section dump and action-trigger table

void XDSPDormekNetlist::XdumpCoreSection(unsigned int core) const
{
    if (buffer == nullptr || core >= coreCount || core >= C_maxCore)
        return;
    const juce::File file = xstartDumpFile(("DSP_debug_" + std::to_string(core) + ".txt").c_str());
    const unsigned char* section = buffer + core * coreAreaSize;
    std::string text;
    text.reserve(coreAreaSize / 4 * 12);
    char line[16];
    for (unsigned int offset = 0; offset + 4 <= coreAreaSize; offset += 4)
    {
        std::snprintf(line, sizeof(line), "0x%02x%02x%02x%02x,\n", section[offset], section[offset + 1],
                      section[offset + 2], section[offset + 3]);
        text += line;
    }
    xappendDump(file, text);
}

// Needs initialised sections, a layout that has triggers and room for the whole table in the
// buffer. Brivanta fails the second test by its offset 0.
bool XDSPDormekNetlist::XhasActionTriggerSection() const
{
    return sectionsReady && buffer != nullptr && actionTriggerSection != 0
           && actionTriggerSection + C_actionTriggerEntries * C_actionTriggerEntrySize <= capacity;
}

// Overwrites one channel's entry: value 0x0203 gives 01 02 03 and 0xFF up to the end. Nothing of
// an earlier entry stays, so a second call for the same channel replaces the first.
bool XDSPDormekNetlist::XwriteActionTrigger(unsigned int channel, unsigned short value)
{
    if (channel >= C_actionTriggerEntries || !XhasActionTriggerSection())
        return false;
    unsigned char* entry = buffer + actionTriggerSection + channel * C_actionTriggerEntrySize;
    entry[0] = 1;
    xwrite16(entry + 1, value);
    std::memset(entry + 3, 0xFF, C_actionTriggerEntrySize - 3);
    return true;
}
