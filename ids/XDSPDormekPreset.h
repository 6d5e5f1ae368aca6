#pragma once
// Preset images: the compiled presets of one DSP device as up to 200 slot records in the form in
// which the device stores them, with one MD5 hash text per slot and the device's preset cache file
// ("_Preset.dat"). Kaltor and Dalmirante slots are an 80-byte header and a text data area; a
// Brivanta slot is a 20,992-byte table of enabled 32-bit values. Used by one thread at a time.

#include <juce_core/juce_core.h>
#include <cstdint>
#include <memory>
#include "ids/XDeviceImageCache.h"

class XDSPDormekPreset : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<XDSPDormekPreset>;

    static constexpr unsigned int C_maxSlot = 200;
    static constexpr unsigned int C_nameSize = 32;
    static constexpr unsigned int C_hashSize = 32;

    ~XDSPDormekPreset() override = default;

    /** Sets the device ID and the family's slot count and length; empties every slot's hash and
        fill size and refills existing buffers with 0xFF. */
    virtual void XinitializePresetHeader(uint64_t deviceID);
    /** Makes the slot enabled: allocates it when absent and writes the family's header fields. */
    virtual bool XenablePreset(unsigned short slot, const juce::String& name, bool noMute) = 0;
    /** The family's test of whether the slot holds a preset. */
    virtual bool XhasPreset(unsigned short slot);
    /** Whether the slot has been enabled (its record exists); false for a slot outside the image. */
    bool XisPresetEnabled(unsigned short slot) const { return slot < slotCount && slots[slot] != nullptr; }
    /** Computes, stores and returns the slot's hash text. */
    virtual juce::String XgenerateHash(unsigned short slot) = 0;
    virtual juce::String XgetPresetName(unsigned short slot) = 0;
    virtual bool XloadFromCacheFile() = 0;
    virtual bool XwriteToCacheFile() = 0;
    virtual bool XwriteNextPresetValue(unsigned short slot, int value);
    virtual bool XwriteNextPresetValue(unsigned short slot, const juce::String& target, int value);
    virtual bool XwriteNextDisabledPresetValue(unsigned short slot);
    /** Bytes of the slot record to send. */
    virtual unsigned int xgetFilledSize(unsigned short slot) = 0;

    /** Sets the slot's fill size after a device read; a size outside 0 to the slot's data capacity
        is refused with a log line. */
    bool XupdatePresetDataSize(unsigned short slot, int size);
    void XclearPreset(unsigned short slot);
    void XclearAllPreset();
    unsigned char* XgetFilledPresetBuffer(unsigned short slot, unsigned int* size);
    unsigned char* XgetEntirePresetBuffer(unsigned short slot, unsigned int* size);
    void XgenerateAllHash();
    juce::String XgetHash(unsigned short slot);

    unsigned int XgetNumOfPreset() const { return slotCount; }
    unsigned int XgetPresetLength() const { return slotLength; }
    int XgetFillSize(unsigned short slot) const { return slot < C_maxSlot ? fillSize[slot] : 0; }

    /** ID of the device; owners set it directly or through XinitializePresetHeader. */
    uint64_t deviceID = 0;

protected:
    XDSPDormekPreset(const char* className, unsigned int slotLength, int dataCapacity);

    /** False with the base's line "XDSPDormekPreset->op: Invalid preset ID:" for a bad slot. */
    bool xisValid(unsigned short slot, const char* op) const;
    /** The same with the family's own class name in the line. */
    bool xisValidFamily(unsigned short slot, const char* op) const;
    /** A new slot record of the slot length, 0xFF throughout. */
    std::unique_ptr<unsigned char[]> xnewRecord() const;
    /** MD5 over the first length bytes with the hash field at hashOffset set to 0xFF first; the
        text goes into the field and the slot. */
    juce::String xhashRecord(unsigned short slot, unsigned int hashOffset, unsigned int length);
    /** XenablePreset's common part: the slot's record (allocated when absent) with hash and fill
        size emptied; null for an invalid slot. */
    unsigned char* xenableSlot(unsigned short slot);
    /** The name field as text, up to the first 0x00 or 0xFF. */
    juce::String xreadName(unsigned short slot, unsigned int offset) const;
    XDeviceImageCacheKind xcacheKind() const { return { className, "preset", "_Preset.dat" }; }

    // Kaltor and Dalmirante slot records: 80-byte header, text data area.
    static constexpr unsigned int C_headerSize = 80;
    static constexpr unsigned int C_dataArea = 1048576;
    static constexpr unsigned int C_textHashOffset = 39;

    const char* const className;
    const int dataCapacity;
    juce::String hashTexts[C_maxSlot];
    std::unique_ptr<unsigned char[]> slots[C_maxSlot];
    int fillSize[C_maxSlot] = {};
    unsigned int slotCount = C_maxSlot;
    unsigned int slotLength;

};

/** The slot records shared by the Kaltor and Dalmirante families: an 80-byte header and a text
    data area of target:value segments. */
class XDSPDormekTextPreset : public XDSPDormekPreset
{
public:
    static constexpr unsigned int C_slotLength = C_headerSize + C_dataArea;

    bool XenablePreset(unsigned short slot, const juce::String& name, bool noMute) override;
    juce::String XgenerateHash(unsigned short slot) override;
    juce::String XgetPresetName(unsigned short slot) override;
    bool XloadFromCacheFile() override;
    bool XwriteToCacheFile() override;
    using XDSPDormekPreset::XwriteNextPresetValue;
    bool XwriteNextPresetValue(unsigned short slot, const juce::String& target, int value) override;
    unsigned int xgetFilledSize(unsigned short slot) override;

    /** Reads the slot records of a Kaltor or Dalmirante cache file (bytes, length): the one reader
        of those bytes. Every record must be whole, name a slot below the slot count and carry a
        data size within the data area; otherwise nothing is taken and the result is false. */
    bool XloadTextRecords(const void* bytes, size_t length);

protected:
    explicit XDSPDormekTextPreset(const char* className);
};

class XDSPKaltorPreset : public XDSPDormekTextPreset
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<XDSPKaltorPreset>;
    XDSPKaltorPreset();
};

class XDSPDalmirantePreset : public XDSPDormekTextPreset
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<XDSPDalmirantePreset>;

    XDSPDalmirantePreset();
    void XinitializePresetHeader(uint64_t deviceID) override;
    /** True exactly when the slot's preset text is not empty. */
    bool XhasPreset(unsigned short slot) override;

    /** The preset entries of each slot as text, filled by the compiler. */
    juce::String presetTexts[C_maxSlot];
};

class XDSPBrivantaPreset : public XDSPDormekPreset
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<XDSPBrivantaPreset>;
    static constexpr unsigned int C_slotLength = 20992;
    static constexpr unsigned int C_slotCount = 70;
    static constexpr int C_maxValue = 4094;
    static constexpr unsigned int C_enableOffset = 512;
    static constexpr unsigned int C_valueOffset = 4608;

    XDSPBrivantaPreset();
    void XinitializePresetHeader(uint64_t deviceID) override;
    bool XenablePreset(unsigned short slot, const juce::String& name, bool noMute) override;
    bool XhasPreset(unsigned short slot) override;
    juce::String XgenerateHash(unsigned short slot) override;
    juce::String XgetPresetName(unsigned short slot) override;
    bool XloadFromCacheFile() override;
    bool XwriteToCacheFile() override;
    using XDSPDormekPreset::XwriteNextPresetValue;
    bool XwriteNextPresetValue(unsigned short slot, int value) override;
    bool XwriteNextDisabledPresetValue(unsigned short slot) override;
    unsigned int xgetFilledSize(unsigned short slot) override;

    /** Reads a Brivanta cache file (bytes, length): whole 20,992-byte records, no more than the
        slot count; a record whose byte 0 is 0x00 fills its slot, any other leaves it without a
        buffer. Any other length is refused and nothing changes. */
    bool XloadRecords(const void* bytes, size_t length);
};
