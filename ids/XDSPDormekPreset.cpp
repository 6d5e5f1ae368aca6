#include "ids/XDSPDormekPreset.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include <cstring>
#include <vector>

namespace
{
uint32_t xread32(const unsigned char* p)
{
    return ((uint32_t) p[0] << 24) | ((uint32_t) p[1] << 16) | ((uint32_t) p[2] << 8) | p[3];
}

void xwrite32(unsigned char* p, uint32_t v)
{
    p[0] = (unsigned char) (v >> 24);
    p[1] = (unsigned char) (v >> 16);
    p[2] = (unsigned char) (v >> 8);
    p[3] = (unsigned char) v;
}
} // namespace

XDSPDormekPreset::XDSPDormekPreset(const char* name, unsigned int length, int capacity)
    : className(name), dataCapacity(capacity), slotLength(length)
{
}

//==================================================================================================
// Slot bookkeeping shared by every family

bool XDSPDormekPreset::xisValid(unsigned short slot, const char* op) const
{
    if (slot < slotCount)
        return true;
    XLogger::Xlog(XLOG_ERROR, juce::String("XDSPDormekPreset->") + op + ": Invalid preset ID:" + juce::String(slot));
    return false;
}

bool XDSPDormekPreset::xisValidFamily(unsigned short slot, const char* op) const
{
    if (slot < slotCount)
        return true;
    XLogger::Xlog(XLOG_ERROR, juce::String(className) + "->" + op + ": Invalid preset ID:" + juce::String(slot));
    return false;
}

std::unique_ptr<unsigned char[]> XDSPDormekPreset::xnewRecord() const
{
    std::unique_ptr<unsigned char[]> record(new unsigned char[slotLength]);
    std::memset(record.get(), 0xFF, slotLength);
    return record;
}

void XDSPDormekPreset::XinitializePresetHeader(uint64_t id)
{
    deviceID = id;
    slotCount = C_maxSlot;
    for (unsigned int s = 0; s < slotCount; ++s)
    {
        hashTexts[s].clear();
        fillSize[s] = 0;
        if (slots[s] != nullptr)
            std::memset(slots[s].get(), 0xFF, slotLength);
    }
}

bool XDSPDormekPreset::XhasPreset(unsigned short slot)
{
    if (!xisValid(slot, "XhasPreset"))
        return false;
    return slots[slot] != nullptr && fillSize[slot] > 0;
}

bool XDSPDormekPreset::XwriteNextPresetValue(unsigned short, int)
{
    XLogger::Xlog(XLOG_ERROR, "XDSPDormekPreset::XwriteNextPresetValue: Program error, should not be called");
    return false;
}

bool XDSPDormekPreset::XwriteNextPresetValue(unsigned short, const juce::String&, int)
{
    XLogger::Xlog(XLOG_ERROR, "XDSPDormekPreset::XwriteNextPresetValue: Program error, should not be called");
    return false;
}

bool XDSPDormekPreset::XwriteNextDisabledPresetValue(unsigned short)
{
    XLogger::Xlog(XLOG_ERROR, "XDSPDormekPreset::XwriteNextDisabledPresetValue: Program error, should not be called");
    return false;
}

bool XDSPDormekPreset::XupdatePresetDataSize(unsigned short slot, int size)
{
    if (!xisValid(slot, "XupdatePresetDataSize"))
        return false;
    if (size < 0 || size > dataCapacity)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPDormekPreset->XupdatePresetDataSize: size out of range:" + juce::String(size));
        return false;
    }
    fillSize[slot] = size;
    return true;
}

void XDSPDormekPreset::XclearPreset(unsigned short slot)
{
    if (!xisValid(slot, "XclearPreset"))
        return;
    slots[slot].reset();
    hashTexts[slot].clear();
    fillSize[slot] = 0;
}

void XDSPDormekPreset::XclearAllPreset()
{
    for (unsigned int s = 0; s < slotCount; ++s)
        XclearPreset((unsigned short) s);
}

unsigned char* XDSPDormekPreset::XgetFilledPresetBuffer(unsigned short slot, unsigned int* size)
{
    if (!xisValid(slot, "XgetFilledPresetBuffer"))
        return nullptr;
    if (slots[slot] == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPDormekPreset->XgetFilledPresetBuffer: Null buffer detected");
        return nullptr;
    }
    if (size != nullptr)
        *size = xgetFilledSize(slot);
    return slots[slot].get();
}

unsigned char* XDSPDormekPreset::XgetEntirePresetBuffer(unsigned short slot, unsigned int* size)
{
    if (!xisValid(slot, "XgetEntirePresetBuffer"))
        return nullptr;
    if (slots[slot] == nullptr)
    {
        slots[slot] = xnewRecord();
        fillSize[slot] = 0;
    }
    if (size != nullptr)
        *size = slotLength;
    return slots[slot].get();
}

void XDSPDormekPreset::XgenerateAllHash()
{
    for (unsigned int s = 0; s < slotCount; ++s)
        XgenerateHash((unsigned short) s);
}

juce::String XDSPDormekPreset::XgetHash(unsigned short slot)
{
    if (!xisValid(slot, "XgetHash"))
        return {};
    return hashTexts[slot];
}

juce::String XDSPDormekPreset::xhashRecord(unsigned short slot, unsigned int hashOffset, unsigned int length)
{
    unsigned char* record = slots[slot].get();
    std::memset(record + hashOffset, 0xFF, C_hashSize);
    hashTexts[slot] = XDeviceImageCache::XgenerateMD5Text(record, length);
    std::memcpy(record + hashOffset, hashTexts[slot].toRawUTF8(), C_hashSize);
    return hashTexts[slot];
}

unsigned char* XDSPDormekPreset::xenableSlot(unsigned short slot)
{
    if (!xisValid(slot, "XenablePreset"))
        return nullptr;
    if (slots[slot] == nullptr)
        slots[slot] = xnewRecord();
    hashTexts[slot].clear();
    fillSize[slot] = 0;
    return slots[slot].get();
}

juce::String XDSPDormekPreset::xreadName(unsigned short slot, unsigned int offset) const
{
    return XUtility::XcreateStringFromCharArray(reinterpret_cast<const char*>(slots[slot].get() + offset),
                                                (int) C_nameSize);
}

//==================================================================================================
// Kaltor and Dalmirante slot records

bool XDSPDormekTextPreset::XenablePreset(unsigned short slot, const juce::String& name, bool noMute)
{
    unsigned char* record = xenableSlot(slot);
    if (record == nullptr)
        return false;
    record[0] = (unsigned char) (slot >> 8);
    record[1] = (unsigned char) slot;
    xwrite32(record + 2, 0);
    record[6] = noMute ? 0xFF : 0x00;
    XUtility::XfillCharArrayWithString(reinterpret_cast<char*>(record + 7), (int) C_nameSize, name);
    return true;
}

juce::String XDSPDormekTextPreset::XgenerateHash(unsigned short slot)
{
    if (!xisValidFamily(slot, "XgenerateHash"))
        return {};
    if (slots[slot] == nullptr || fillSize[slot] <= 0)
    {
        hashTexts[slot].clear();
        return hashTexts[slot];
    }
    return xhashRecord(slot, C_textHashOffset, (unsigned int) fillSize[slot] + C_headerSize);
}

bool XDSPDormekTextPreset::XwriteNextPresetValue(unsigned short slot, const juce::String& target, int value)
{
    if (!xisValidFamily(slot, "XwriteNextPresetValue"))
        return false;
    if (slots[slot] == nullptr)
        return false;
    unsigned int position = (unsigned int) fillSize[slot];
    if (!XUtility::XaddNextTargetNumericDataToBuffer(slots[slot].get() + C_headerSize, C_dataArea, position, target,
                                                     value))
        return false;
    fillSize[slot] = (int) position;
    xwrite32(slots[slot].get() + 2, position);
    return true;
}

bool XDSPDormekTextPreset::XwriteToCacheFile()
{
    return XDeviceImageCache::XwriteCacheFile(xcacheKind(), deviceID, [this](juce::OutputStream& out) {
        for (unsigned int s = 0; s < slotCount; ++s)
        {
            const unsigned char* record = slots[s].get();
            if (record == nullptr || (((unsigned int) record[0] << 8) | record[1]) != s)
                continue;
            const uint32_t size = xread32(record + 2);
            if (size == 0)
                continue;
            // The header may come from a device: never write past the slot record.
            if (size > C_dataArea)
            {
                XLogger::Xlog(XLOG_ERROR, juce::String(className)
                                              + "->XwriteToCacheFile: invalid data size in preset:" + juce::String(s));
                continue;
            }
            if (!out.write(record, C_headerSize + size))
                return false;
        }
        return true;
    });
}

bool XDSPDormekTextPreset::XloadTextRecords(const void* bytes, size_t length)
{
    const auto* data = static_cast<const unsigned char*>(bytes);
    if (data == nullptr && length > 0)
        return false;
    // Every record of the file is checked before any slot changes. A later record of a slot
    // replaces an earlier one at once, so that the records held never outnumber the slots
    // whatever number of headers the bytes hold (each takes a whole slot's memory).
    std::vector<std::unique_ptr<unsigned char[]>> loaded(slotCount);
    std::vector<uint32_t> loadedSize(slotCount, 0);
    size_t offset = 0;
    while (offset < length)
    {
        if (length - offset < C_headerSize)
        {
            XLogger::Xlog(XLOG_ERROR, juce::String(className)
                                          + "->XloadFromCacheFile: Cannot read in full preset header at offset:"
                                          + juce::String((juce::int64) offset));
            return false;
        }
        const unsigned char* header = data + offset;
        const unsigned int slot = ((unsigned int) header[0] << 8) | header[1];
        const uint32_t size = xread32(header + 2);
        // A header that names no slot or an oversized data segment stops the load: the bytes
        // behind it are data of unknown length and are never read as the next header.
        if (slot >= slotCount || size > C_dataArea)
        {
            XLogger::Xlog(XLOG_ERROR, juce::String(className) + "->XloadFromCacheFile: Invalid preset header, slot:"
                                          + juce::String(slot) + " size:" + juce::String(size));
            return false;
        }
        if (length - offset - C_headerSize < size)
        {
            XLogger::Xlog(XLOG_ERROR, "Cannot read in full data segment of size :" + juce::String(size));
            return false;
        }
        if (loaded[slot] == nullptr)
            loaded[slot] = xnewRecord();
        else
            std::memset(loaded[slot].get(), 0xFF, slotLength);
        std::memcpy(loaded[slot].get(), header, C_headerSize + size);
        loadedSize[slot] = size;
        offset += C_headerSize + size;
    }
    for (unsigned int slot = 0; slot < slotCount; ++slot)
        if (loaded[slot] != nullptr)
        {
            slots[slot] = std::move(loaded[slot]);
            fillSize[slot] = (int) loadedSize[slot];
            XgenerateHash((unsigned short) slot);
        }
    return true;
}

bool XDSPDormekTextPreset::XloadFromCacheFile()
{
    juce::MemoryBlock content;
    if (!XDeviceImageCache::XreadCacheFile(xcacheKind(), deviceID, content))
        return false;
    return XloadTextRecords(content.getData(), content.getSize());
}

juce::String XDSPDormekTextPreset::XgetPresetName(unsigned short slot)
{
    if (!xisValidFamily(slot, "XgetPresetName") || slots[slot] == nullptr)
        return {};
    return xreadName(slot, 7);
}

unsigned int XDSPDormekTextPreset::xgetFilledSize(unsigned short slot)
{
    return slot < C_maxSlot ? (unsigned int) fillSize[slot] + C_headerSize : 0;
}

XDSPDormekTextPreset::XDSPDormekTextPreset(const char* name) : XDSPDormekPreset(name, C_slotLength, (int) C_dataArea)
{
}

//==================================================================================================
// Kaltor and Dalmirante

XDSPKaltorPreset::XDSPKaltorPreset() : XDSPDormekTextPreset("XDSPKaltorPreset") {}

XDSPDalmirantePreset::XDSPDalmirantePreset() : XDSPDormekTextPreset("XDSPDalmirantePreset") {}

void XDSPDalmirantePreset::XinitializePresetHeader(uint64_t id)
{
    XDSPDormekPreset::XinitializePresetHeader(id);
    for (auto& text : presetTexts)
        text.clear();
}

bool XDSPDalmirantePreset::XhasPreset(unsigned short slot)
{
    return slot < slotCount && presetTexts[slot].isNotEmpty();
}

//==================================================================================================
// Brivanta

XDSPBrivantaPreset::XDSPBrivantaPreset() : XDSPDormekPreset("XDSPBrivantaPreset", C_slotLength, C_maxValue) {}

void XDSPBrivantaPreset::XinitializePresetHeader(uint64_t id)
{
    XDSPDormekPreset::XinitializePresetHeader(id);
    slotCount = C_slotCount;
}

bool XDSPBrivantaPreset::XenablePreset(unsigned short slot, const juce::String& name, bool noMute)
{
    unsigned char* record = xenableSlot(slot);
    if (record == nullptr)
        return false;
    record[0] = 0x00;
    XUtility::XfillCharArrayWithString(reinterpret_cast<char*>(record + 1), (int) C_nameSize, name);
    record[65] = noMute ? 0xFF : 0x00;
    return true;
}

bool XDSPBrivantaPreset::XhasPreset(unsigned short slot)
{
    if (!xisValid(slot, "XhasPreset"))
        return false;
    return slots[slot] != nullptr && slots[slot][0] == 0x00;
}

juce::String XDSPBrivantaPreset::XgenerateHash(unsigned short slot)
{
    if (!xisValidFamily(slot, "XgenerateHash"))
        return {};
    if (slots[slot] == nullptr)
    {
        hashTexts[slot].clear();
        return hashTexts[slot];
    }
    return xhashRecord(slot, 33, slotLength);
}

juce::String XDSPBrivantaPreset::XgetPresetName(unsigned short slot)
{
    if (!xisValidFamily(slot, "XgetPresetName") || slots[slot] == nullptr || slots[slot][0] == 0xFF)
        return {};
    return xreadName(slot, 1);
}

bool XDSPBrivantaPreset::XwriteNextPresetValue(unsigned short slot, int value)
{
    if (slot >= slotCount || slots[slot] == nullptr || fillSize[slot] >= C_maxValue)
        return false;
    const int n = fillSize[slot];
    slots[slot][C_enableOffset + n] = 0x00;
    xwrite32(slots[slot].get() + C_valueOffset + 4 * n, (uint32_t) value);
    fillSize[slot] = n + 1;
    return true;
}

bool XDSPBrivantaPreset::XwriteNextDisabledPresetValue(unsigned short slot)
{
    if (slot >= slotCount || slots[slot] == nullptr || fillSize[slot] >= C_maxValue)
        return false;
    ++fillSize[slot];
    return true;
}

unsigned int XDSPBrivantaPreset::xgetFilledSize(unsigned short)
{
    return slotLength;
}

bool XDSPBrivantaPreset::XwriteToCacheFile()
{
    return XDeviceImageCache::XwriteCacheFile(xcacheKind(), deviceID, [this](juce::OutputStream& out) {
        const auto empty = xnewRecord();
        for (unsigned int s = 0; s < slotCount; ++s)
            if (!out.write(slots[s] != nullptr ? slots[s].get() : empty.get(), slotLength))
                return false;
        return true;
    });
}

bool XDSPBrivantaPreset::XloadRecords(const void* bytes, size_t length)
{
    const auto* data = static_cast<const unsigned char*>(bytes);
    if ((data == nullptr && length > 0) || length % slotLength != 0 || length / slotLength > slotCount)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPBrivantaPreset->XloadFromCacheFile: invalid cache file size:"
                                      + juce::String((juce::int64) length));
        return false;
    }
    const auto records = (unsigned int) (length / slotLength);
    for (unsigned int s = 0; s < records; ++s)
    {
        const unsigned char* record = data + (size_t) s * slotLength;
        if (record[0] == 0x00)
        {
            slots[s] = xnewRecord();
            std::memcpy(slots[s].get(), record, slotLength);
        }
        else
            slots[s].reset();
    }
    return true;
}

bool XDSPBrivantaPreset::XloadFromCacheFile()
{
    juce::MemoryBlock content;
    if (!XDeviceImageCache::XreadCacheFile(xcacheKind(), deviceID, content))
        return false;
    return XloadRecords(content.getData(), content.getSize());
}
